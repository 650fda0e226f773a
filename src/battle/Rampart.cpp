/*
 * Implements the hub's parts that need more than a one-line raise: loading the tower templates,
 * finding units by distance, reading touches by finger id, and emptying the events. The template
 * getters read only the list InitDB fills, so they find nothing until it has run. The range
 * overloads end in the one that fills a caller's vector, and the touch queries share FindTouch.
 * All state is static, so it outlives any scene until Reset.
 */
#include "battle/Rampart.h"

#include <set>

#include "battle/TowerDB.h"
#include "battle/UnitTower.h"
#include "combat/Unit.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace game {

namespace {

// The first touch of the frame with this finger id, if any.
bool FindTouch(int pointerID, engine::Touch& found) {
    for (int i = 0; i < engine::Input::touchCount(); ++i) {
        engine::Touch touch = engine::Input::GetTouch(i);
        if (touch.fingerId == pointerID) {
            found = touch;
            return true;
        }
    }
    return false;
}

}  // namespace

void Rampart::InitDB() {
    if (init) {
        return;
    }
    // Set before loading, so even a load that yields no towers is not tried again until Reset
    // clears the flag.
    init = true;
    towerDBList = TowerDB::Load();
    // The ability, perk and first-person weapon databases load here, in that
    // order, once their content types exist; until then they stay empty.
}

std::vector<UnitTower*> Rampart::GetTowerDBList() {
    std::vector<UnitTower*> towers;
    for (const engine::Ref<UnitTower>& ref : towerDBList) {
        if (UnitTower* tower = ref.get()) {
            towers.push_back(tower);
        }
    }
    return towers;
}

// A linear scan in database order, so with duplicate ids the earlier template wins; empty
// references are skipped.
UnitTower* Rampart::GetDBTower(int scaffoldID) {
    for (const engine::Ref<UnitTower>& ref : towerDBList) {
        if (UnitTower* tower = ref.get(); tower != nullptr && tower->scaffoldID == scaffoldID) {
            return tower;
        }
    }
    return nullptr;
}

std::vector<Unit*> Rampart::GetUnitInRange(const engine::Vector3& pos, float range,
                                           engine::LayerMask mask) {
    std::vector<Unit*> units;
    // A minimum of 0 switches the inner cut off, so even a unit standing exactly at pos is kept.
    GetUnitInRange(pos, range, 0, mask, units);
    return units;
}

std::vector<Unit*> Rampart::GetUnitInRange(const engine::Vector3& pos, float range, float minRange,
                                           engine::LayerMask mask) {
    std::vector<Unit*> units;
    GetUnitInRange(pos, range, minRange, mask, units);
    return units;
}

void Rampart::GetUnitInRange(const engine::Vector3& pos, float range, float minRange,
                             engine::LayerMask mask, std::vector<Unit*>& units) {
    units.clear();
    // The overlap's own list: nothing below calls game code, so one serves.
    static std::vector<engine::Collider*> colliders;
    engine::Physics::OverlapSphere(pos, range, colliders, mask);
    for (engine::Collider* collider : colliders) {
        Unit* unit = collider->gameObject()->GetComponent<Unit>();
        // Not every collider on the mask has to carry a Unit, and a unit already marked destroyed
        // must not be returned.
        if (unit == nullptr || unit->destroyed) {
            continue;
        }
        // The overlap tests collider surfaces, this tests the unit's own position: with range 5, a
        // unit at distance 6 whose collider reaches in to 4.5 is reported by the overlap but
        // dropped here.
        if (engine::Vector3::Distance(pos, unit->transform()->position()) <= range) {
            units.push_back(unit);
        }
    }
    if (minRange > 0) {
        // Both bounds are inclusive in their test, so a unit at exactly range stays while one at
        // exactly minRange goes.
        std::erase_if(units, [&](Unit* unit) {
            return engine::Vector3::Distance(pos, unit->transform()->position()) <= minRange;
        });
    }
}

engine::Vector3 Rampart::GetTouchPosition(int pointerID) {
    engine::Touch touch;
    if (FindTouch(pointerID, touch)) {
        return engine::Vector3(touch.position.x, touch.position.y, 0);
    }
    // Zero also stands for a missing finger, so a caller cannot tell that from a touch at the
    // origin.
    return engine::Vector3::zero();
}

bool Rampart::IsTouchStarting(int pointerID) {
    engine::Touch touch;
    return FindTouch(pointerID, touch) && touch.phase == engine::TouchPhase::Began;
}

bool Rampart::IsTouchEnding(int pointerID) {
    engine::Touch touch;
    return FindTouch(pointerID, touch) && touch.phase == engine::TouchPhase::Ended;
}

void Rampart::ClearAllEvents() {
    ForEachEvent([](auto& event) { event.Clear(); });
}

std::size_t Rampart::HandlerCount() {
    std::size_t count = 0;
    ForEachEvent([&](auto& event) { count += event.Count(); });
    return count;
}

void Rampart::Reset() {
    ClearAllEvents();
    towerDBList.clear();
    init = false;
}

}  // namespace game
