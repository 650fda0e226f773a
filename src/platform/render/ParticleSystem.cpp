/*
 * Emits particles, moves and ages them, and drops the expired ones. Update feeds the frame's time
 * to Simulate, which treats the living particles first and then turns the elapsed time into a
 * whole number of new ones. Both Emit overloads and timed emission end in EmitOne, so manual
 * bursts obey the same cap, and they work while stopped too. Play resets the emission clock but
 * leaves living particles alone.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/runtime/Time.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(ParticleSystem)

ParticleSystem::ParticleSystem() {
    material_.shader = ShaderKind::Additive;
    material_.mainTexture = "builtin/soft";
}

void ParticleSystem::Fields(FieldVisitor& visitor) {
    Behaviour::Fields(visitor);
    visitor.Field("playOnAwake", playOnAwake);
    visitor.Field("looping", looping);
    visitor.Field("duration", duration);
    visitor.Field("startLifetime", startLifetime);
    visitor.Field("startSpeed", startSpeed);
    visitor.Field("startSize", startSize);
    visitor.Field("startColor", startColor);
    visitor.Field("startRotation", startRotation);
    visitor.Field("emissionRate", emissionRate);
    visitor.Field("maxParticles", maxParticles);
    visitor.Field("gravityModifier", gravityModifier);
    visitor.Field("shapeAngle", shapeAngle);
    visitor.Field("shapeRadius", shapeRadius);
    visitor.Field("endSizeFactor", endSizeFactor);
    visitor.Field("endColorFactor", endColorFactor);
    visitor.Field("material", material_);
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) {
        Clear();
        Play();
    }
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime());
}

void ParticleSystem::Play() {
    playing_ = true;
    playTime_ = 0;
    emitDebt_ = 0;
}

void ParticleSystem::Stop() {
    playing_ = false;
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::Emit(int count) {
    Emit(EmitParams{}, count);
}

void ParticleSystem::Emit(const EmitParams& params, int count) {
    for (int i = 0; i < count; ++i) {
        EmitOne(params);
    }
}

float ParticleSystem::NextRandom() {
    // xorshift32: small, fast and the same on every platform.
    randomState_ ^= randomState_ << 13;
    randomState_ ^= randomState_ >> 17;
    randomState_ ^= randomState_ << 5;
    return static_cast<float>(randomState_ >> 8) / 16777216.0f;
}

void ParticleSystem::EmitOne(const EmitParams& params) {
    // At the cap the new particle is dropped; no living one is replaced.
    if (static_cast<int>(particles_.size()) >= maxParticles) {
        return;
    }
    Particle p;
    Transform* t = transform();
    // A direction in the cone about the forward axis.
    float spread = shapeAngle * Mathf::Deg2Rad * std::sqrt(NextRandom());
    float around = NextRandom() * 2 * Mathf::PI;
    // A unit vector, so startSpeed alone sets the speed. With shapeAngle 25 and a first draw of
    // 0.25, the root gives 0.5 and spread is 12.5 degrees; without the root, directions would
    // crowd the axis.
    Vector3 local(std::sin(spread) * std::cos(around), std::sin(spread) * std::sin(around),
                  std::cos(spread));
    Vector3 direction = t->rotation() * local;
    // value_or evaluates its argument even when params.position is set, so each particle takes
    // three random draws either way.
    p.position = params.position.value_or(t->position() + direction * (shapeRadius * NextRandom()));
    p.velocity = params.velocity.value_or(direction * startSpeed);
    p.size = params.startSize.value_or(startSize);
    // A zero or negative lifetime becomes a millisecond.
    p.lifetime = std::max(params.startLifetime.value_or(startLifetime), 1e-3f);
    p.color = params.startColor.value_or(startColor);
    p.rotation = params.rotation.value_or(startRotation);
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float seconds) {
    if (seconds <= 0) {
        return;
    }
    const Vector3 gravity = Vector3(0, -9.81f * gravityModifier, 0);
    for (Particle& p : particles_) {
        p.age += seconds;
        p.velocity = p.velocity + gravity * seconds;
        p.position = p.position + p.velocity * seconds;
    }
    // Runs before emission, so particles born in this step start at age 0 and first move in the
    // next.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (!playing_) {
        return;
    }
    playTime_ += seconds;
    if (!looping && playTime_ >= duration) {
        playing_ = false;
        return;
    }
    // Carries the fraction between steps: at rate 10, a step of 0.25 s gives 2.5, emits 2 and
    // keeps 0.5; the next reaches 3 and emits 3.
    emitDebt_ += emissionRate * seconds;
    int whole = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(whole);
    Emit(whole);
}

}  // namespace engine
