#pragma once

// A clip as data: a name, a length in seconds, a loop flag and keyframe tracks.
// Each track drives one property of one object below the animator (by child
// path) and is interpolated linearly between its keys.

#include <string>
#include <vector>

#include "platform/core/FieldVisitor.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace engine {

class Transform;

enum class AnimatedProperty {
    LocalPosition = 0,
    LocalRotation = 1,  // keyed as Euler degrees, interpolated per angle
    LocalScale = 2,
    MaterialColor = 3,  // the base colour of the MeshRenderers of the target and below it
};

struct AnimationKey {
    float time = 0;                // seconds from the start of the clip
    Vector3 value;                 // position, Euler degrees or scale
    Color color = Color::white();  // colour tracks only
    void Fields(FieldVisitor& v) {
        v.Field("time", time);
        v.Field("value", value);
        v.Field("color", color);
    }
};

struct AnimationTrack {
    // Path below the animator's object ("Turret/Barrel"); empty for the object itself.
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    std::vector<AnimationKey> keys;  // in time order
    void Fields(FieldVisitor& v);

    // The keyed value at the time: the first key before it, the last key after it.
    Vector3 SampleValue(float time) const;
    Color SampleColor(float time) const;
};

struct AnimationClip {
    std::string name;  // empty: no clip
    float length = 0;  // seconds; 0 takes the time of the last key
    bool loop = false;
    // The empty initializer lets short brace forms such as {"Hit", 0.2f} leave
    // the tracks out without a missing-initializer warning.
    std::vector<AnimationTrack> tracks = {};

    bool IsSet() const { return !name.empty(); }
    void Fields(FieldVisitor& v) {
        v.Field("name", name);
        v.Field("length", length);
        v.Field("loop", loop);
        v.Field("tracks", tracks);
    }

    // The playing length: the authored length, or the last key's time when none is given.
    float duration() const;
    // The time within the clip after this many seconds of play: wrapped when
    // it loops, held at the end when it does not.
    float ClipTime(float elapsed) const;
    // Poses the objects below `root` as the clip stands at the clip time. A
    // track whose target is missing (no such child, or no MeshRenderer at or
    // below it for a colour) is skipped and its index added to `missing`.
    void Apply(Transform& root, float time, std::vector<std::size_t>& missing) const;
};

}  // namespace engine

ENGINE_ENUM(engine::AnimatedProperty, {"LocalPosition", 0}, {"LocalRotation", 1}, {"LocalScale", 2},
            {"MaterialColor", 3})
