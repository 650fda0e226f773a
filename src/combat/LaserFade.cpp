#include "combat/LaserFade.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/render/LineRenderer.h"
#include "platform/runtime/Time.h"

namespace game {

ENGINE_REGISTER_COMPONENT(LaserFade)

namespace {

// The beam starts at half grey and half alpha; 4 per second of fade brings the
// alpha from 0.5 to 0 in 0.25 s.
constexpr float kTint = 0.5f;
constexpr float kFadeRate = 4.0f;

}  // namespace

void LaserFade::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("uvAnimationRate", uvAnimationRate);
}

void LaserFade::Awake() {
    if (GetComponent<engine::LineRenderer>() == nullptr) {
        engine::Debug::LogWarning("LaserFade on " + gameObject()->Path() +
                                  ": no line renderer to fade");
    }
}

void LaserFade::OnEnable() {
    SetAlpha(kTint);
    StartRoutine(FadeRoutine());
}

void LaserFade::OnDisable() {
    // A fade left running would fight the next one when the beam is reused.
    StopAllRoutines();
}

void LaserFade::SetAlpha(float alpha) {
    if (engine::LineRenderer* line = GetComponent<engine::LineRenderer>()) {
        line->material().SetColor("_TintColor", engine::Color(kTint, kTint, kTint, alpha));
    }
}

engine::Routine LaserFade::FadeRoutine() {
    float t = 0;
    while (t < 1) {
        co_await engine::NextFixedStep();
        t += kFadeRate * engine::Time::fixedDeltaTime();
        SetAlpha(std::max(1 - t, 0.0f) * kTint);
    }
}

void LaserFade::Update() {
    uvOffset += uvAnimationRate * engine::Time::deltaTime();
    if (engine::LineRenderer* line = GetComponent<engine::LineRenderer>()) {
        line->material().SetTextureOffset("_MainTex", uvOffset);
    }
}

}  // namespace game
