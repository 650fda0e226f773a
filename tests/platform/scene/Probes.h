#pragma once

// Behaviours and components the engine tests build scenes from. Probes record
// every lifecycle callback in the shared call log; the data probes carry one
// field of every kind the data files and the clone remapping handle.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/FieldVisitor.h"
#include "platform/scene/GameObject.h"
#include "support/EngineFixture.h"

namespace enginetest {

// Records "<name>.<Callback>" for each callback, where the name is the label
// when set and the object's name otherwise. A test may hook any callback.
class Probe : public engine::Behaviour {
    ENGINE_COMPONENT(Probe)
  public:
    using Hook = std::function<void(Probe&, std::string_view callback)>;

    std::string label;
    // Not in Fields: a clone has no hook.
    Hook hook;

    void Fields(engine::FieldVisitor& v) override {
        Behaviour::Fields(v);
        v.Field("label", label);
    }

    std::string Label() const { return label.empty() ? std::string(gameObject()->name()) : label; }

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

  private:
    void Note(std::string_view callback) {
        Record(Label() + "." + std::string(callback));
        if (hook) {
            hook(*this, callback);
        }
    }
};

// The same probe ahead of and behind the default execution order.
class EarlyProbe : public Probe {
    ENGINE_COMPONENT(EarlyProbe)
  public:
    static constexpr int executionOrder = -100;
};

class LateProbe : public Probe {
    ENGINE_COMPONENT(LateProbe)
  public:
    static constexpr int executionOrder = 50;
};

// A plain component (no callbacks) that other fields point at.
class Marker : public engine::Component {
    ENGINE_COMPONENT(Marker)
  public:
    int id = 0;
    void Fields(engine::FieldVisitor& v) override { v.Field("id", id); }
};

enum class GunKind { Turret = 0, Mine = 1, Support = 2 };

// A nested record with a list and a reference of its own.
struct GunStat {
    int damage = 1;
    float cooldown = 1.0f;
    std::vector<int> cost;
    engine::Ref<engine::GameObject> effect;

    void Fields(engine::FieldVisitor& v) {
        v.Field("damage", damage);
        v.Field("cooldown", cooldown);
        v.Field("cost", cost);
        v.Field("effect", effect);
    }
};

// A tower-like behaviour with every kind of field.
class Gun : public engine::Behaviour {
    ENGINE_COMPONENT(Gun)
  public:
    std::string unitName = "unnamed";
    GunKind kind = GunKind::Turret;
    int level = 1;
    float range = 5.0f;
    double reload = 0.5;
    bool flying = false;
    engine::Vector3 offset = engine::Vector3::zero();
    engine::Color tint = engine::Color::white();
    std::vector<std::string> tags;
    GunStat baseStat;
    std::vector<GunStat> stats;
    engine::Ref<engine::GameObject> self;
    engine::Ref<engine::GameObject> turretObject;
    engine::Ref<engine::Transform> muzzle;
    engine::Ref<Marker> marker;
    std::vector<engine::Ref<engine::Transform>> shootPoints;
    engine::Ref<Gun> nextLevel;
    engine::Ref<engine::GameObject> prevLevel;

    void Fields(engine::FieldVisitor& v) override {
        Behaviour::Fields(v);
        v.Field("unitName", unitName);
        v.Field("type", kind);
        v.Field("level", level);
        v.Field("range", range);
        v.Field("reload", reload);
        v.Field("flying", flying);
        v.Field("offset", offset);
        v.Field("tint", tint);
        v.Field("tags", tags);
        v.Field("baseStat", baseStat);
        v.Field("stats", stats);
        v.Field("self", self);
        v.Field("turretObject", turretObject);
        v.Field("muzzle", muzzle);
        v.Field("marker", marker);
        v.Field("shootPoints", shootPoints);
        v.Field("nextLevel", nextLevel);
        v.Field("prevLevel", prevLevel);
    }
};

}  // namespace enginetest

ENGINE_ENUM(enginetest::GunKind, {"Turret", 0}, {"Mine", 1}, {"Support", 2})
