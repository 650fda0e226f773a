#pragma once

#include "platform/scene/GameObject.h"
#include "toolkit/LoomQueue.h"

namespace sdk {

// The main-thread queue's place in the scene: an object "Loom", kept across
// scene loads, whose per-frame call runs the work other threads handed back.
class Loom : public engine::Behaviour {
    ENGINE_COMPONENT(Loom)
  public:
    static engine::Ref<Loom> instance;

    // Creates the object on the main thread, once, and connects the queue to
    // the game clock. Worker threads must never create scene objects, so the
    // program calls this during start-up.
    static Loom* Initialize();

    static void QueueOnMainThread(LoomQueue::Action action, float time = 0.0f) {
        LoomQueue::QueueOnMainThread(std::move(action), time);
    }
    static void RunAsync(LoomQueue::Action action) { LoomQueue::RunAsync(std::move(action)); }

    void Awake() override;
    void Update() override;
};

}  // namespace sdk
