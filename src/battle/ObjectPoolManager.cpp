/*
 * Hands out instances of templates and takes them back for reuse. A spawn finds the template's
 * pool, or makes one, then reuses the instance that has been idle longest or clones a new one, and
 * may start a timed return. A return offers the object to the pools in turn and destroys it when
 * none claims it. Each pool keeps an idle and a live list plus a record per instance of its list
 * and place, and the two must change together. Activating, parking and cloning can run component
 * code that calls back into the manager, so the order of these steps matters.
 */
#include "battle/ObjectPoolManager.h"

#include "platform/core/Debug.h"

namespace game {

ENGINE_REGISTER_COMPONENT(ObjectPoolManager)

namespace {

// Parks an instance: inactive, under the manager.
void Park(engine::GameObject& object) {
    object.SetActive(false);
    if (ObjectPoolManager* manager = ObjectPoolManager::instance.get()) {
        object.transform()->SetParent(manager->transform());
    }
}

}  // namespace

// Places are slots in nodes_, while the order is kept by the links. After places 0, 1 and 2 are
// filled and 1 is erased, the next instance reuses place 1 but is linked behind 2, so the list
// reads 0, 2, 1.
PoolList::Place PoolList::PushBack(engine::GameObject* object) {
    Place place = kNone;
    if (freePlaces_.empty()) {
        place = static_cast<Place>(nodes_.size());
        nodes_.emplace_back();
        // Room for every place to be free at once, taken while the list
        // grows, so that returning instances never allocates.
        if (freePlaces_.capacity() < nodes_.capacity()) {
            freePlaces_.reserve(nodes_.capacity());
        }
    } else {
        place = freePlaces_.back();
        freePlaces_.pop_back();
    }
    // Taken only after the vector may have grown, since growth would leave an earlier reference
    // dangling.
    Node& node = nodes_[Index(place)];
    node.object = object;
    node.previous = tail_;
    node.next = kNone;
    if (tail_ != kNone) {
        nodes_[Index(tail_)].next = place;
    } else {
        head_ = place;
    }
    tail_ = place;
    ++count_;
    return place;
}

// The place must be one that is occupied now: it goes onto the free list unchecked, and PopFront
// therefore needs a list that is not empty.
void PoolList::Erase(Place place) {
    Node& node = nodes_[Index(place)];
    if (node.previous != kNone) {
        nodes_[Index(node.previous)].next = node.next;
    } else {
        head_ = node.next;
    }
    if (node.next != kNone) {
        nodes_[Index(node.next)].previous = node.previous;
    } else {
        tail_ = node.previous;
    }
    // Cleared only after both neighbours have been relinked from its previous and next; clearing
    // also drops the reference to the instance.
    node = Node{};
    freePlaces_.push_back(place);
    --count_;
}

// Records are not removed when an instance is destroyed. If its handle index later goes to another
// object, the recorded generation no longer resolves to that object and the old record is ignored.
Pool::Membership* Pool::MembershipOf(const engine::GameObject& object) {
    auto it = members_.find(object.handleIndex());
    if (it == members_.end() || it->second.list == Listed::None ||
        engine::ObjectRegistry::Resolve(object.handleIndex(), it->second.generation) != &object) {
        return nullptr;
    }
    return &it->second;
}

void Pool::Record(engine::GameObject& object, Listed list, PoolList::Place place) {
    // A record is made once per instance; moving between the lists rewrites it.
    members_[object.handleIndex()] = Membership{object.handleGeneration(), list, place};
}

engine::GameObject* Pool::Spawn(const engine::Vector3& pos, const engine::Quaternion& rot) {
    engine::GameObject* object = nullptr;
    // Idle instances destroyed by someone else are dropped on the way.
    while (!inactiveList.empty() && object == nullptr) {
        // An instance destroyed elsewhere reads as null here, its entry is popped, and the loop
        // tries the next one.
        object = inactiveList.front().get();
        inactiveList.PopFront();
    }
    if (object != nullptr) {
        // In neither list until it is live: it is being handed out.
        if (Membership* member = MembershipOf(*object)) {
            member->list = Listed::None;
        }
        object->transform()->SetParent(nullptr);
        // Placed before it is activated, so that code run on enabling already sees the final
        // position and rotation.
        object->transform()->SetPositionAndRotation(pos, rot);
        object->SetActive(true);
    } else if (engine::GameObject* source = scaffold.get()) {
        object = engine::Instantiate(*source, pos, rot);
    }
    if (object != nullptr) {
        Record(*object, Listed::Live, activeList.PushBack(object));
    }
    return object;
}

bool Pool::Unspawn(engine::GameObject* object) {
    // The object must not be null here; the manager filters that out before asking the pools.
    Membership* member = MembershipOf(*object);
    if (member == nullptr) {
        return false;
    }
    if (member->list == Listed::Idle) {
        return true;
    }
    // Copied out because the record may be rewritten while the object is being parked.
    const PoolList::Place live = member->place;
    Park(*object);
    // Parking runs OnDisable, which may have returned or destroyed it already.
    member = MembershipOf(*object);
    // A nested return has already moved the instance to the idle list, and erasing it again here
    // would free the same place twice.
    if (member == nullptr || member->list != Listed::Live || member->place != live) {
        return true;
    }
    activeList.Erase(live);
    Record(*object, Listed::Idle, inactiveList.PushBack(object));
    return true;
}

void Pool::MatchObjectCount(int count) {
    // A count above cap creates nothing rather than being cut down to it: with the default cap,
    // 1000 is filled up and 1001 is ignored.
    if (count > cap) {
        return;
    }
    engine::GameObject* source = scaffold.get();
    // Live instances count too: with 3 live and 1 idle, a count of 6 adds two clones.
    while (source != nullptr && GetTotalObjectCount() < count) {
        engine::GameObject* clone = engine::Instantiate(*source, source->transform()->position(),
                                                        source->transform()->rotation());
        if (clone == nullptr) {
            return;
        }
        Park(*clone);
        Record(*clone, Listed::Idle, inactiveList.PushBack(clone));
    }
}

int Pool::GetTotalObjectCount() const {
    // Entries whose object was destroyed elsewhere still count until they leave their list.
    return static_cast<int>(inactiveList.size() + activeList.size());
}

// Destroys idle and live instances alike but leaves the lists and records filled; ClearAll
// discards the pools straight afterwards.
void Pool::Clear() {
    for (const PoolList* list : {&inactiveList, &activeList}) {
        for (const auto& ref : *list) {
            if (engine::GameObject* object = ref.get()) {
                engine::Destroy(object);
            }
        }
    }
}

void ObjectPoolManager::Awake() {
    if (!instance) {
        instance = this;
    }
}

void ObjectPoolManager::Init() {
    if (instance) {
        return;
    }
    engine::GameObject* host = engine::GameObject::Create("ObjectPoolManager");
    ObjectPoolManager* manager = host->AddComponent<ObjectPoolManager>();
    instance = manager;
}

int ObjectPoolManager::New(engine::GameObject* scaffold, int count) {
    if (!instance) {
        Init();
    }
    if (scaffold == nullptr) {
        engine::Debug::Log("NullReferenceException: obj unspecified");
        return -1;
    }
    // A known template keeps its id, and its pool is only topped up, not replaced.
    if (int id = GetPoolID(scaffold); id >= 0) {
        instance->poolList[static_cast<std::size_t>(id)].MatchObjectCount(count);
        return id;
    }
    // With four pools listed, this one gets id 4. If its clones then add a pool of their own, that
    // one gets 5, and an id read from the size afterwards would point at the wrong pool.
    Pool pool;
    pool.scaffold = scaffold;
    instance->poolList.push_back(pool);
    // The id is taken first: the clones made next may list pools of their own
    // (a shoot object pre-creates its effects when it wakes).
    const int id = static_cast<int>(instance->poolList.size()) - 1;
    instance->poolList[static_cast<std::size_t>(id)].MatchObjectCount(count);
    return id;
}

int ObjectPoolManager::New(engine::Transform* scaffold, int count) {
    return New(scaffold != nullptr ? scaffold->gameObject() : nullptr, count);
}

void ObjectPoolManager::SpawnEffect(engine::GameObject* effect, const engine::Vector3& pos,
                                    const engine::Quaternion& rot, bool autoReturn,
                                    float duration) {
    if (effect != nullptr) {
        // The -1 fails the test for a positive duration in Spawn, so no return is scheduled. A
        // duration of 0 has the same effect even with autoReturn set.
        Spawn(effect, pos, rot, autoReturn ? duration : -1.0f);
    }
}

engine::GameObject* ObjectPoolManager::Spawn(engine::GameObject* scaffold, float activeDuration) {
    return Spawn(scaffold, engine::Vector3::zero(), engine::Quaternion::identity(), activeDuration);
}

engine::GameObject* ObjectPoolManager::Spawn(engine::GameObject* scaffold,
                                             const engine::Vector3& pos,
                                             const engine::Quaternion& rot, float activeDuration) {
    if (scaffold == nullptr) {
        engine::Debug::Log("NullReferenceException: obj unspecified");
        return nullptr;
    }
    int id = GetPoolID(scaffold);
    if (id < 0) {
        id = New(scaffold, 2);
    }
    // Read only now, because without a manager GetPoolID gives -1 and New has just created one.
    ObjectPoolManager* manager = instance.get();
    engine::GameObject* object = manager->poolList[static_cast<std::size_t>(id)].Spawn(pos, rot);
    if (object != nullptr && activeDuration > 0) {
        // The routine runs on the manager and holds a reference rather than a pointer, so an
        // object destroyed during the wait reads as null and the return does nothing.
        manager->StartRoutine(
            manager->UnspawnAfter(engine::Ref<engine::GameObject>(object), activeDuration));
    }
    return object;
}

engine::Transform* ObjectPoolManager::Spawn(engine::Transform* scaffold, float activeDuration) {
    engine::GameObject* object =
        Spawn(scaffold != nullptr ? scaffold->gameObject() : nullptr, activeDuration);
    return object != nullptr ? object->transform() : nullptr;
}

engine::Transform* ObjectPoolManager::Spawn(engine::Transform* scaffold, const engine::Vector3& pos,
                                            const engine::Quaternion& rot, float activeDuration) {
    engine::GameObject* object =
        Spawn(scaffold != nullptr ? scaffold->gameObject() : nullptr, pos, rot, activeDuration);
    return object != nullptr ? object->transform() : nullptr;
}

void ObjectPoolManager::Unspawn(engine::GameObject* object) {
    if (object == nullptr) {
        return;
    }
    if (ObjectPoolManager* manager = instance.get()) {
        for (Pool& pool : manager->poolList) {
            // A pool that answers false has parked nothing and so run no component code. The loop
            // stops at the pool that did, so pools added meanwhile do not upset the iteration.
            if (pool.Unspawn(object)) {
                return;
            }
        }
    }
    engine::Destroy(object);
}

void ObjectPoolManager::Unspawn(engine::Transform* object) {
    Unspawn(object != nullptr ? object->gameObject() : nullptr);
}

void ObjectPoolManager::Unspawn(engine::GameObject* object, float delay) {
    ObjectPoolManager* manager = instance.get();
    if (manager == nullptr) {
        // Without a manager there is nothing to run the wait on, so the delay is dropped and the
        // object is destroyed at once.
        Unspawn(object);
        return;
    }
    manager->StartRoutine(manager->UnspawnAfter(engine::Ref<engine::GameObject>(object), delay));
}

void ObjectPoolManager::Unspawn(engine::Transform* object, float delay) {
    Unspawn(object != nullptr ? object->gameObject() : nullptr, delay);
}

engine::Routine ObjectPoolManager::UnspawnAfter(engine::Ref<engine::GameObject> object,
                                                float delay) {
    co_await engine::WaitSeconds(delay);
    Unspawn(object.get());
}

void ObjectPoolManager::ClearAll() {
    ObjectPoolManager* manager = instance.get();
    if (manager == nullptr) {
        return;
    }
    for (Pool& pool : manager->poolList) {
        pool.Clear();
    }
    // Ids given out earlier are void from here on, and an instance returned later is claimed by no
    // pool and is destroyed.
    manager->poolList = {};
}

engine::Transform* ObjectPoolManager::GetOPMTransform() {
    ObjectPoolManager* manager = instance.get();
    return manager != nullptr ? manager->transform() : nullptr;
}

// The id is the pool's index in poolList. It holds until ClearAll, because pools are only
// appended.
int ObjectPoolManager::GetPoolID(engine::GameObject* scaffold) {
    ObjectPoolManager* manager = instance.get();
    if (manager == nullptr) {
        return -1;
    }
    for (std::size_t i = 0; i < manager->poolList.size(); ++i) {
        if (manager->poolList[i].scaffold == scaffold) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace game
