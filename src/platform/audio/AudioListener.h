#pragma once

#include "platform/scene/GameObject.h"

namespace engine {

// The ears of the scene: one per scene, on the active camera. Its global
// volume scales every source that does not ignore it.
class AudioListener : public Behaviour {
    ENGINE_COMPONENT(AudioListener)
  public:
    static float volume();
    static void SetVolume(float volume);  // clamped to [0, 1]
    static void Reset();
};

}  // namespace engine
