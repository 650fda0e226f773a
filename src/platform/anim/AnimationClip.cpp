/*
 * Turns seconds of play into a pose. ClipTime folds the elapsed time into the clip's length, and
 * Apply samples the tracks at the time it is given and writes the results to transforms or
 * material colours. Apply does not wrap the time itself, so a looping clip needs ClipTime first; a
 * raw time past the end just holds the last keys.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Quaternion.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace engine {

namespace {

// The pair of keys around the time and how far between them it lies. Before
// the first key both are the first; after the last both are the last.
struct Span {
    const AnimationKey* from;
    const AnimationKey* to;
    float t;
};

// Needs at least one key, which both samplers check before calling, and keys in time order.
Span Locate(const std::vector<AnimationKey>& keys, float time) {
    if (time <= keys.front().time) {
        return {&keys.front(), &keys.front(), 0};
    }
    for (std::size_t i = 1; i < keys.size(); ++i) {
        // Two keys sharing a time make a step: at that time the earlier one is reached, just after
        // it the later one is the start of the next pair.
        if (time <= keys[i].time) {
            const AnimationKey& a = keys[i - 1];
            const AnimationKey& b = keys[i];
            float gap = b.time - a.time;
            // Keys at 1 and 3 seconds give t = 0.25 at 1.5 seconds. The gap test keeps the
            // division away from zero.
            return {&a, &b, gap > 0 ? (time - a.time) / gap : 1};
        }
    }
    return {&keys.back(), &keys.back(), 0};
}

// Colours the renderer of the object and of everything below it: a model's
// parts are separate meshes, and a unit's flash should tint all of them.
// False when there was no renderer at all.
bool Tint(Transform& target, const Color& color) {
    bool found = false;
    if (auto* renderer = target.gameObject()->GetComponent<MeshRenderer>()) {
        renderer->material().color = color;
        found = true;
    }
    for (int i = 0; i < target.childCount(); ++i) {
        // The recursive call stands left of the ||, so children after the first match are still
        // coloured.
        found = Tint(*target.GetChild(i), color) || found;
    }
    return found;
}

}  // namespace

void AnimationTrack::Fields(FieldVisitor& v) {
    v.Field("path", path);
    v.Field("property", property);
    v.Field("keys", keys);
}

Vector3 AnimationTrack::SampleValue(float time) const {
    if (keys.empty()) {
        return {};
    }
    Span s = Locate(keys, time);
    return Vector3::LerpUnclamped(s.from->value, s.to->value, s.t);
}

Color AnimationTrack::SampleColor(float time) const {
    if (keys.empty()) {
        return Color::white();
    }
    Span s = Locate(keys, time);
    return Color::LerpUnclamped(s.from->color, s.to->color, s.t);
}

float AnimationClip::duration() const {
    if (length > 0) {
        return length;
    }
    float last = 0;
    for (const AnimationTrack& track : tracks) {
        if (!track.keys.empty()) {
            // Reads only the last key of each track, which is its latest because keys are in time
            // order.
            last = std::max(last, track.keys.back().time);
        }
    }
    return last;
}

float AnimationClip::ClipTime(float elapsed) const {
    float span = duration();
    // A clip without length stays at 0; fmod by zero would give NaN.
    if (span <= 0) {
        return 0;
    }
    if (loop) {
        // With a span of 2, 4.5 seconds becomes 0.5, and exactly 2 becomes 0, the start of the
        // next round.
        return std::fmod(std::max(elapsed, 0.0f), span);
    }
    return std::clamp(elapsed, 0.0f, span);
}

// Tracks are applied in order, so a later one wins over an earlier one on the same property.
// Indices are appended to the list without clearing it, and a track without keys is passed over
// unreported.
void AnimationClip::Apply(Transform& root, float time, std::vector<std::size_t>& missing) const {
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const AnimationTrack& track = tracks[i];
        if (track.keys.empty()) {
            continue;
        }
        Transform* target = track.path.empty() ? &root : root.Find(track.path);
        if (target == nullptr) {
            missing.push_back(i);
            continue;
        }
        switch (track.property) {
            case AnimatedProperty::LocalPosition:
                target->SetLocalPosition(track.SampleValue(time));
                break;
            case AnimatedProperty::LocalRotation:
                target->SetLocalRotation(Quaternion::Euler(track.SampleValue(time)));
                break;
            case AnimatedProperty::LocalScale:
                target->SetLocalScale(track.SampleValue(time));
                break;
            case AnimatedProperty::MaterialColor:
                if (!Tint(*target, track.SampleColor(time))) {
                    missing.push_back(i);
                }
                break;
        }
    }
}

}  // namespace engine
