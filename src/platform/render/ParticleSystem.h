#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/render/Material.h"
#include "platform/scene/GameObject.h"

namespace engine {

// Camera-facing particles. Particles live in world space once emitted and are
// simulated on the game clock in Update (a paused game freezes them), whether
// or not anything is drawn. Emission directions fan out in a cone of
// shapeAngle degrees about the object's forward axis, from a sphere of
// shapeRadius around the object.
//
// With playOnAwake, activating the object clears what is left and plays
// from the start: a pooled effect replays each time it is taken from the pool.
class ParticleSystem : public Behaviour {
    ENGINE_COMPONENT(ParticleSystem)
  public:
    ParticleSystem();

    bool playOnAwake = true;
    bool looping = true;
    float duration = 5;  // seconds of emission when not looping
    float startLifetime = 1;
    float startSpeed = 2;
    float startSize = 0.3f;
    Color startColor = Color::white();
    float startRotation = 0;  // radians
    float emissionRate = 10;  // particles per second while playing; 0 emits only on Emit
    int maxParticles = 500;
    float gravityModifier = 0;  // times 9.81 units/s² downwards
    float shapeAngle = 25;      // degrees
    float shapeRadius = 0;
    // Size and colour at the end of a particle's life, as factors of its start.
    float endSizeFactor = 1;
    Color endColorFactor = Color(1, 1, 1, 0);

    // One particle's starting values for Emit; unset ones come from the fields above.
    struct EmitParams {
        std::optional<Vector3> position;  // world
        std::optional<Vector3> velocity;
        std::optional<float> startSize;
        std::optional<float> startLifetime;
        std::optional<Color> startColor;
        std::optional<float> rotation;  // radians
    };

    struct Particle {
        Vector3 position;
        Vector3 velocity;
        Color color;
        float size = 1;
        float rotation = 0;
        float lifetime = 1;
        float age = 0;
    };

    void Fields(FieldVisitor& visitor) override;
    void OnEnable() override;
    void Update() override;

    void Play();
    // Stops emitting; live particles finish their lives.
    void Stop();
    void Clear();
    void Emit(int count);
    void Emit(const EmitParams& params, int count);
    // Advances the simulation (Update does this with the frame's game time).
    void Simulate(float seconds);

    bool isPlaying() const { return playing_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    Material& material() { return material_; }
    const Material& material() const { return material_; }

  private:
    float NextRandom();  // uniform in [0, 1)
    void EmitOne(const EmitParams& params);

    Material material_;
    // Run time only: a clone starts stopped, empty, with the same seed.
    std::vector<Particle> particles_;
    bool playing_ = false;
    float playTime_ = 0;
    float emitDebt_ = 0;
    // Its own random sequence, so effects never shift the game's random draws.
    std::uint32_t randomState_ = 0x9E3779B9u;
};

}  // namespace engine
