#pragma once

#include <cstdint>

#include "platform/runtime/Routine.h"
#include "platform/scene/Component.h"

namespace engine {

// A component with lifecycle callbacks and timed routines. The callbacks run
// in this order: Awake once when the object is first active in the hierarchy
// (inside Instantiate/AddComponent for an active object), OnEnable after it and
// at each later activation or enable, Start once before the first Update (held
// back while the object is inactive or the behaviour disabled), then every
// fixed step FixedUpdate, every frame Update and LateUpdate; OnDisable at
// deactivation, disable, destruction and scene unload; OnDestroy last.
// `enabled` stops the per-frame and per-step callbacks only, not routines.
class Behaviour : public Component {
  public:
    Behaviour() = default;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Runs the routine at once up to its first wait; it then belongs to this
    // behaviour. Refused (with a warning) while the object is inactive.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    void Fields(FieldVisitor& visitor) override;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // A collider of this object, marked as a trigger, began touching another.
    virtual void OnTriggerEnter(Collider&) {}

    bool hasAwoken() const { return awoken_; }
    bool hasStarted() const { return started_; }

  private:
    friend class World;

    bool enabled_ = true;
    // Lifecycle bookkeeping, owned by the world; not in Fields, so a clone starts fresh.
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool inUpdateLists_ = false;
    std::uint64_t sequence_ = 0;  // creation order, breaks execution-order ties
    int routineCount_ = 0;        // kept by the routine scheduler
};

}  // namespace engine
