/*
 * Plays keyed clips on a hierarchy of interface objects. Play selects a clip by name and applies
 * time 0; Update then advances the clock, wraps or ends the clip, and calls Apply, which samples
 * each track and writes the value to its target. The playing index is cleared when a clip ends or
 * is stopped, while the last index and the time remain for currentClip and normalizedTime.
 */
#include "platform/ui/UiAnimator.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/runtime/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(UiAnimator)

void UiTrack::Fields(FieldVisitor& visitor) {
    visitor.Field("path", path);
    visitor.Field("property", property);
    visitor.Field("keys", keys);
}

float UiClip::length() const {
    // A clip without keys has length 0.
    float end = 0;
    for (const UiTrack& track : tracks) {
        for (const UiKey& key : track.keys) {
            end = std::max(end, key.time);
        }
    }
    return end;
}

void UiAnimator::Fields(FieldVisitor& visitor) {
    Behaviour::Fields(visitor);
    visitor.Field("clips", clips);
    visitor.Field("playOnEnable", playOnEnable);
}

void UiAnimator::OnEnable() {
    if (!playOnEnable.empty()) {
        Play(playOnEnable);
    }
}

const UiClip* UiAnimator::GetClip(std::string_view name) const {
    for (const UiClip& clip : clips) {
        if (clip.name == name) {
            return &clip;
        }
    }
    return nullptr;
}

bool UiAnimator::Play(std::string_view name) {
    // The first clip with the name wins, and playing the current clip again restarts it. An
    // unknown name leaves whatever is playing untouched.
    for (std::size_t i = 0; i < clips.size(); ++i) {
        if (clips[i].name == name) {
            playing_ = last_ = static_cast<int>(i);
            time_ = 0;
            Apply(clips[i], 0);
            return true;
        }
    }
    Debug::LogWarning("UiAnimator on '" + gameObject()->Path() + "': no clip named '" +
                      std::string(name) + "'");
    return false;
}

void UiAnimator::Stop() {
    playing_ = -1;
}

bool UiAnimator::IsPlaying(std::string_view name) const {
    return playing_ >= 0 && clips[static_cast<std::size_t>(playing_)].name == name;
}

std::string UiAnimator::currentClip() const {
    return last_ >= 0 && last_ < static_cast<int>(clips.size())
               ? clips[static_cast<std::size_t>(last_)].name
               : std::string();
}

float UiAnimator::normalizedTime() const {
    if (last_ < 0 || last_ >= static_cast<int>(clips.size())) {
        return 0;
    }
    float length = clips[static_cast<std::size_t>(last_)].length();
    // A clip of length 0 counts as finished, which also avoids dividing by zero.
    return length > 0 ? time_ / length : 1;
}

void UiAnimator::Update() {
    // The clip list is public and may have shrunk since Play, so the index is checked before use.
    if (playing_ < 0 || playing_ >= static_cast<int>(clips.size())) {
        playing_ = -1;
        return;
    }
    const UiClip& clip = clips[static_cast<std::size_t>(playing_)];
    float length = clip.length();
    time_ += Time::unscaledDeltaTime();
    if (time_ >= length) {
        if (clip.loop && length > 0) {
            // Keeps the overshoot so that loops don't drift: with length 2, a time of 2.1
            // continues at 0.1.
            time_ = std::fmod(time_, length);
        } else {
            // Clamped so that the Apply below still writes the exact last frame after playback has
            // ended.
            time_ = length;
            playing_ = -1;
        }
    }
    Apply(clip, time_);
}

namespace {

Vector4 Sample(const std::vector<UiKey>& keys, float time) {
    // Needs at least one key, which Apply ensures, and keys in ascending time. Times outside the
    // keys hold the first or last value. Between keys 0 at time 0 and 10 at time 1, time 0.25
    // gives 2.5. Two keys at the same time make a step: the earlier value applies at that instant,
    // the later one after it.
    if (time <= keys.front().time) {
        return keys.front().value;
    }
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (time <= keys[i].time) {
            const UiKey& a = keys[i - 1];
            const UiKey& b = keys[i];
            float span = b.time - a.time;
            float t = span > 0 ? (time - a.time) / span : 1;
            return a.value + (b.value - a.value) * t;
        }
    }
    return keys.back().value;
}

}  // namespace

void UiAnimator::Apply(const UiClip& clip, float time) {
    for (const UiTrack& track : clip.tracks) {
        if (track.keys.empty()) {
            continue;
        }
        // The path is looked up on every call, so children added or renamed during playback are
        // picked up; a track whose target isn't found is skipped.
        Transform* target = track.path.empty() ? transform() : transform()->Find(track.path);
        if (target == nullptr) {
            continue;
        }
        Vector4 v = Sample(track.keys, time);
        GameObject* object = target->gameObject();
        switch (track.property) {
            case UiAnimatedProperty::Alpha:
                if (auto* group = object->GetComponent<CanvasGroup>()) {
                    group->alpha = v.x;
                } else if (auto* graphic = object->GetComponent<Graphic>()) {
                    graphic->color.a = v.x;
                }
                break;
            case UiAnimatedProperty::Scale:
                target->SetLocalScale({v.x, v.y, v.z});
                break;
            case UiAnimatedProperty::Position:
                // Targets with a plain Transform ignore position tracks.
                if (auto* rt = dynamic_cast<RectTransform*>(target)) {
                    rt->SetAnchoredPosition({v.x, v.y});
                }
                break;
            case UiAnimatedProperty::Color:
                if (auto* graphic = object->GetComponent<Graphic>()) {
                    // Replaces alpha too. Tracks apply in list order, so on a graphic without a
                    // CanvasGroup a later colour track overrides an earlier alpha track.
                    graphic->color = Color(v.x, v.y, v.z, v.w);
                }
                break;
        }
    }
}

}  // namespace engine::ui
