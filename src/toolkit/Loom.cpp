#include "toolkit/Loom.h"

#include "platform/runtime/Time.h"

namespace sdk {

ENGINE_REGISTER_COMPONENT(Loom)

engine::Ref<Loom> Loom::instance;

namespace {
double GameClock() {
    return engine::Time::GameClockFromAnyThread();
}
}  // namespace

Loom* Loom::Initialize() {
    LoomQueue::SetGameClock(&GameClock);
    if (Loom* existing = instance.get()) {
        return existing;
    }
    engine::GameObject* object = engine::GameObject::Create("Loom");
    engine::DontDestroyOnLoad(object);
    return object->AddComponent<Loom>();
}

void Loom::Awake() {
    // The first Loom wins; a second copy (a scene that carries one) retires.
    if (instance && instance.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
}

void Loom::Update() {
    LoomQueue::PumpFrame();
}

}  // namespace sdk
