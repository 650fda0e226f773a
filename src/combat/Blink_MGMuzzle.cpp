/*
 * Flickers a muzzle flash through a routine that lives exactly as long as the component is
 * enabled. Enabling shows the renderer and starts the routine; disabling stops it, so a reused
 * flash never runs two.
 */
#include "combat/Blink_MGMuzzle.h"

#include "platform/core/Debug.h"
#include "platform/core/Random.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TrailRenderer.h"

namespace game {

ENGINE_REGISTER_COMPONENT(Blink_MGMuzzle)

namespace {

constexpr double kBlinkInterval = 0.05;
// The flash sits this far ahead of the muzzle it is attached to.
constexpr float kForward = 0.5f;

}  // namespace

void Blink_MGMuzzle::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("posOffset", posOffset);
}

engine::Behaviour* Blink_MGMuzzle::FlashRenderer() const {
    if (auto* mesh = GetComponent<engine::MeshRenderer>()) {
        return mesh;
    }
    if (auto* line = GetComponent<engine::LineRenderer>()) {
        return line;
    }
    return GetComponent<engine::TrailRenderer>();
}

void Blink_MGMuzzle::Awake() {
    if (FlashRenderer() == nullptr) {
        engine::Debug::LogWarning("Blink_MGMuzzle on " + gameObject()->Path() +
                                  ": no renderer to blink");
    }
}

void Blink_MGMuzzle::OnEnable() {
    if (engine::Behaviour* renderer = FlashRenderer()) {
        // The last blink may have left the renderer hidden, so each enabling starts from shown.
        renderer->SetEnabled(true);
    }
    StartRoutine(BlinkRoutine());
}

void Blink_MGMuzzle::OnDisable() {
    // The blinking belongs to the time the flash is enabled.
    StopAllRoutines();
}

engine::Routine Blink_MGMuzzle::BlinkRoutine() {
    // Has no exit of its own; OnDisable ends it.
    while (true) {
        co_await engine::WaitSeconds(kBlinkInterval);
        // Drawn in this order: sideways, upward, forward.
        const float x = engine::Random::Range(-posOffset, posOffset);
        const float y = engine::Random::Range(-posOffset, posOffset);
        const float z = kForward + engine::Random::Range(-posOffset, posOffset);
        // The three draws are separate statements because C++ doesn't fix the order in which
        // constructor arguments are evaluated. With an offset of 0.025, z lies between 0.475 and
        // 0.525.
        transform()->SetLocalPosition(engine::Vector3(x, y, z));
        if (engine::Behaviour* renderer = FlashRenderer()) {
            renderer->SetEnabled(!renderer->enabled());
        }
    }
}

}  // namespace game
