#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vector4.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/ComponentType.h"

namespace engine::ui {

enum class UiAnimatedProperty { Alpha, Scale, Position, Color };

struct UiKey {
    float time = 0;
    // Alpha uses x; scale x, y, z; position (anchored) x, y; colour x, y, z, w as r, g, b, a.
    Vector4 value = {0, 0, 0, 0};
    void Fields(FieldVisitor& visitor) {
        visitor.Field("time", time);
        visitor.Field("value", value);
    }
};

// One property of one object (by path below the animator; empty for its own
// object), keyed over time and interpolated linearly.
struct UiTrack {
    std::string path;
    UiAnimatedProperty property = UiAnimatedProperty::Alpha;
    std::vector<UiKey> keys;
    void Fields(FieldVisitor& visitor);
};

struct UiClip {
    std::string name;
    bool loop = false;
    std::vector<UiTrack> tracks;
    void Fields(FieldVisitor& visitor) {
        visitor.Field("name", name);
        visitor.Field("loop", loop);
        visitor.Field("tracks", tracks);
    }
    // The time of the last key of any track.
    float length() const;
};

// Plays interface clips by name on real time, so pop-ups open and close while
// the game is paused. Alpha drives a CanvasGroup on the target (a graphic's
// colour alpha when there is none), scale the local scale, position the
// anchored position, colour the graphic's colour. A clip that does not loop
// holds its last frame once done.
class UiAnimator : public Behaviour {
    ENGINE_COMPONENT(UiAnimator)
  public:
    void Fields(FieldVisitor& visitor) override;
    void OnEnable() override;
    void Update() override;

    std::vector<UiClip> clips;
    // Played whenever the object is enabled; empty for none.
    std::string playOnEnable;

    // Starts a clip from its beginning and applies its first frame at once;
    // false (with a warning) when there is no clip of that name.
    bool Play(std::string_view name);
    void Stop();
    bool IsPlaying() const { return playing_ >= 0; }
    bool IsPlaying(std::string_view name) const;
    // Name of the clip playing or last played, or empty.
    std::string currentClip() const;
    // The clip of that name, or nullptr.
    const UiClip* GetClip(std::string_view name) const;
    float normalizedTime() const;

  private:
    void Apply(const UiClip& clip, float time);

    int playing_ = -1;
    int last_ = -1;
    float time_ = 0;
};

}  // namespace engine::ui

ENGINE_ENUM(engine::ui::UiAnimatedProperty, {"Alpha", 0}, {"Scale", 1}, {"Position", 2},
            {"Color", 3})
