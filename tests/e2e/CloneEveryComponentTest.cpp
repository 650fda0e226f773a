#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/FieldVisitor.h"
#include "platform/data/SceneFile.h"
#include "platform/scene/ComponentType.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "support/EngineFixture.h"

// Every component type the game registers, given a value other than its
// default in every field it lists, clones into an object that dumps exactly
// as its source. This suite links every layer, so a component type added
// anywhere is covered without naming it here.

namespace {

using engine::Component;
using engine::ComponentType;
using engine::GameObject;
using engine::Object;
using engine::Transform;
using engine::World;

// Writes a value different from the one there into every field it visits, a
// different one for each field (so two fields swapped on copy show too):
// bools flipped, numbers moved, text set, enums to their next member,
// references to an object of the hierarchy that the field accepts, and every
// list one element longer, the elements themselves visited in turn.
class DistinctValues final : public engine::FieldVisitor {
  public:
    explicit DistinctValues(std::vector<Object*> candidates) : candidates_(std::move(candidates)) {}

    int fieldsSet = 0;

    void Visit(const char*, bool& v) override {
        Next();
        v = !v;
    }
    void Visit(const char*, int& v) override { v += Next(); }
    void Visit(const char*, float& v) override { v += static_cast<float>(Next()) + 0.5f; }
    void Visit(const char*, double& v) override { v += Next() + 0.25; }
    void Visit(const char*, std::string& v) override { v = "text" + std::to_string(Next()); }
    void Visit(const char*, engine::Vector2& v) override {
        const float n = static_cast<float>(Next());
        v = {v.x + n, v.y + n + 1};
    }
    void Visit(const char*, engine::Vector3& v) override {
        const float n = static_cast<float>(Next());
        v = {v.x + n, v.y + n + 1, v.z + n + 2};
    }
    void Visit(const char*, engine::Vector4& v) override {
        const float n = static_cast<float>(Next());
        v = {v.x + n, v.y + n + 1, v.z + n + 2, v.w + n + 3};
    }
    void Visit(const char*, engine::Quaternion& v) override {
        const float n = static_cast<float>(Next() % 50);
        v = engine::Quaternion::Euler(n + 5, n + 10, n + 15);
    }
    void Visit(const char*, engine::Color& v) override {
        const float n = static_cast<float>(Next() % 9) / 10.0f;
        v = engine::Color(n + 0.01f, n + 0.02f, n + 0.03f, n + 0.04f);
    }
    void VisitEnum(const char*, int& v, const engine::EnumInfo& info) override {
        Next();
        const auto& members = info.members;
        auto it = std::find_if(members.begin(), members.end(),
                               [&](const auto& member) { return member.second == v; });
        if (it != members.end() && members.size() > 1) {
            ++it;
            v = (it == members.end() ? members.front() : *it).second;
        }
    }
    void VisitRef(const char*, engine::RefBase& ref, const engine::RefTarget& target) override {
        Next();
        for (Object* candidate : candidates_) {
            if (Object* accepted = target.accept(candidate)) {
                ref.Assign(accepted);
                return;
            }
        }
    }
    void VisitRecord(const char*, engine::RecordAccess& record) override { record.Visit(*this); }
    void VisitList(const char*, engine::ListAccess& list) override {
        Next();
        list.Resize(list.Size() + 1);
        for (std::size_t i = 0; i < list.Size(); ++i) {
            list.VisitElement(*this, i);
        }
    }

  private:
    int Next() { return ++fieldsSet; }

    std::vector<Object*> candidates_;
};

class CloneEveryComponent : public enginetest::EngineFixture {
  protected:
    // A dormant object carrying one component of the type (as its transform,
    // for kinds of Transform) and a child its references can point at. It is
    // inactive, so neither it nor its clone ever wakes with these values.
    static Component* MakeSource(const ComponentType& type) {
        std::unique_ptr<Component> made = type.create();
        const bool isTransform = dynamic_cast<Transform*>(made.get()) != nullptr;
        GameObject* source = World::NewObject("Source", isTransform ? &type : nullptr);
        Component* component =
            isTransform ? source->transform() : World::AttachComponentRaw(*source, std::move(made));
        GameObject* part = World::NewObject("Part");
        World::Attach(*part, source->transform(), nullptr);
        source->SetActive(false);
        source->SetLayer(9);
        source->SetTag("Clone" + type.name);
        Transform* t = source->transform();
        t->SetLocalPosition({1, 2, 3});
        t->SetLocalRotation(engine::Quaternion::Euler(10, 20, 30));
        t->SetLocalScale({2, 3, 4});
        return component;
    }
};

TEST_F(CloneEveryComponent, ACloneWithEveryFieldSetDumpsAsItsSource) {
    Quiet();  // text fields name sounds and meshes that do not exist
    std::vector<std::string> covered;
    for (const ComponentType* type : engine::ComponentTypes::All()) {
        if (!type->create) {
            continue;  // abstract
        }
        SCOPED_TRACE(type->name);
        Component* component = MakeSource(*type);
        GameObject* source = component->gameObject();
        const std::string defaults = engine::SceneFile::Dump(*source);
        DistinctValues values({source->transform()->GetChild(0)->gameObject(), source});
        component->Fields(values);
        const std::string dump = engine::SceneFile::Dump(*source);
        if (values.fieldsSet > 0) {
            ASSERT_NE(dump, defaults) << "the values set must show in the dump";
        }

        GameObject* clone = engine::Instantiate(*source);
        ASSERT_NE(clone, nullptr);
        EXPECT_NE(clone, source);
        EXPECT_EQ(engine::SceneFile::Dump(*clone), dump);
        covered.push_back(type->name);
    }
    // The suite must see the engine's and the game's types alike.
    for (const char* name : {"RectTransform", "ParticleSystem", "AudioSource", "Text", "UnitTower",
                             "PlatformTD", "ShootObject", "SpawnManager"}) {
        EXPECT_NE(std::find(covered.begin(), covered.end(), name), covered.end()) << name;
    }
}

}  // namespace
