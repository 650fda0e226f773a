#pragma once

// Reuse of short-lived battle objects (creeps, shoot objects, effects): one
// pool per template keeps idle instances under the manager and the live ones
// it handed out. The battle control creates the manager at start-up; it and
// every instance end with the scene.

#include <deque>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/GameObject.h"

namespace game {

class Pool {
  public:
    engine::Ref<engine::GameObject> scaffold;
    std::vector<engine::Ref<engine::GameObject>> inactiveList;
    std::vector<engine::Ref<engine::GameObject>> activeList;
    int cap = 1000;

    engine::GameObject* Spawn(const engine::Vector3& pos, const engine::Quaternion& rot);
    // True when the object belongs to this pool (an idle one is accepted as it is).
    bool Unspawn(engine::GameObject* object);
    // Pre-creates idle instances until there are `count`, unless count is above cap.
    void MatchObjectCount(int count);
    int GetTotalObjectCount() const;
    void Clear();
};

class ObjectPoolManager : public engine::Behaviour {
    ENGINE_COMPONENT(ObjectPoolManager)
  public:
    static inline engine::Ref<ObjectPoolManager> instance;

    // A deque, so that a pool stays where it is while a clone it is making
    // (a shoot object pre-creating its effects) adds pools of its own.
    std::deque<Pool> poolList;

    void Awake() override;

    static void Init();
    static int New(engine::GameObject* scaffold, int count = 2);
    static int New(engine::Transform* scaffold, int count = 2);
    static engine::GameObject* Spawn(engine::GameObject* scaffold, float activeDuration = -1);
    static engine::GameObject* Spawn(engine::GameObject* scaffold, const engine::Vector3& pos,
                                     const engine::Quaternion& rot, float activeDuration = -1);
    static engine::Transform* Spawn(engine::Transform* scaffold, float activeDuration = -1);
    static engine::Transform* Spawn(engine::Transform* scaffold, const engine::Vector3& pos,
                                    const engine::Quaternion& rot, float activeDuration = -1);
    // An effect from its template when there is one (nothing for null),
    // returning by itself after `duration` seconds when autoReturn is set.
    static void SpawnEffect(engine::GameObject* effect, const engine::Vector3& pos,
                            const engine::Quaternion& rot, bool autoReturn, float duration);
    static void Unspawn(engine::GameObject* object);
    static void Unspawn(engine::Transform* object);
    static void Unspawn(engine::GameObject* object, float delay);
    static void Unspawn(engine::Transform* object, float delay);
    static void ClearAll();
    static engine::Transform* GetOPMTransform();
    static int GetPoolID(engine::GameObject* scaffold);

  private:
    engine::Routine UnspawnAfter(engine::Ref<engine::GameObject> object, float delay);
};

}  // namespace game
