#pragma once

// Reuse of short-lived battle objects (creeps, shoot objects, effects): one
// pool per template keeps idle instances under the manager and the live ones
// it handed out. The battle control creates the manager at start-up; it and
// every instance end with the scene.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/GameObject.h"

namespace game {

// The instances of one list of a pool, in the order they joined it. Taking
// the first, appending, and removing any one by its place all take constant
// time, and the room of removed places is reused: a pool of thousands of
// creeps costs what a pool of two does, and a running battle allocates nothing.
class PoolList {
  public:
    using Place = int;  // where an instance stands in the list

    class Iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = engine::Ref<engine::GameObject>;
        using difference_type = std::ptrdiff_t;
        using pointer = const value_type*;
        using reference = const value_type&;

        Iterator() = default;
        Iterator(const PoolList* list, Place at) : list_(list), at_(at) {}
        reference operator*() const { return list_->nodes_[Index(at_)].object; }
        pointer operator->() const { return &**this; }
        Iterator& operator++() {
            at_ = list_->nodes_[Index(at_)].next;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.at_ == b.at_; }

      private:
        const PoolList* list_ = nullptr;
        Place at_ = kNone;
    };

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const engine::Ref<engine::GameObject>& front() const { return nodes_[Index(head_)].object; }
    Iterator begin() const { return {this, head_}; }
    Iterator end() const { return {this, kNone}; }

    Place PushBack(engine::GameObject* object);
    void Erase(Place place);
    void PopFront() { Erase(head_); }

  private:
    static constexpr Place kNone = -1;
    static std::size_t Index(Place place) { return static_cast<std::size_t>(place); }

    struct Node {
        engine::Ref<engine::GameObject> object;
        Place previous = kNone;
        Place next = kNone;
    };
    std::vector<Node> nodes_;
    std::vector<Place> freePlaces_;
    Place head_ = kNone;
    Place tail_ = kNone;
    std::size_t count_ = 0;
};

class Pool {
  public:
    engine::Ref<engine::GameObject> scaffold;
    PoolList inactiveList;
    PoolList activeList;
    int cap = 1000;

    engine::GameObject* Spawn(const engine::Vector3& pos, const engine::Quaternion& rot);
    // True when the object belongs to this pool (an idle one is accepted as it is).
    bool Unspawn(engine::GameObject* object);
    // Pre-creates idle instances until there are `count`, unless count is above cap.
    void MatchObjectCount(int count);
    int GetTotalObjectCount() const;
    void Clear();

  private:
    enum class Listed { None, Idle, Live };
    // Which list of this pool holds an instance and where, by the instance's
    // handle: the lists are never searched. A record counts only while its
    // generation is the live object's, as a reference would.
    struct Membership {
        std::uint32_t generation = 0;
        Listed list = Listed::None;
        PoolList::Place place = 0;
    };
    Membership* MembershipOf(const engine::GameObject& object);
    void Record(engine::GameObject& object, Listed list, PoolList::Place place);
    std::unordered_map<std::uint32_t, Membership> members_;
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
