/*
 * Loads template files through Assets and checks each kind of field, references between templates,
 * caching, and the JSON that SceneFile::Dump writes back. Assets hands out one shared, live object
 * per path, so a change made through one pointer is seen by later loads until Restart resets the
 * process state. References are compared by address, which shows that they lead to the real
 * objects of a tree and not to copies.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/data/Assets.h"
#include "platform/data/SceneFile.h"
#include "platform/math/MathTestUtil.h"
#include "platform/scene/ContentFault.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Probes.h"
#include "support/EngineFixture.h"

using engine::Assets;
using engine::Color;
using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using enginetest::Gun;
using enginetest::GunKind;
using enginetest::Marker;
using mathtest::Near;

namespace {

class TemplateFiles : public enginetest::EngineFixture {
  protected:
    // Gives null when the path leads nowhere; root itself must not be null.
    static GameObject* At(GameObject* root, const char* path) {
        Transform* t = root->transform()->Find(path);
        return t != nullptr ? t->gameObject() : nullptr;
    }
};

TEST_F(TemplateFiles, ATemplateFileFillsEveryKindOfField) {
    LogCapture log;
    GameObject* tower = Assets::Load("Towers/Gun1");
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u);
    EXPECT_EQ(tower->name(), "Gun1");
    EXPECT_EQ(tower->layer(), 9);
    EXPECT_EQ(tower->tag(), "Tower");
    EXPECT_TRUE(
        mathtest::SameRotation(tower->transform()->localRotation(), Quaternion::Euler(0, 90, 0)));
    EXPECT_TRUE(Near(tower->transform()->localScale(), {2, 2, 2}));
    GameObject* turret = At(tower, "Turret");
    ASSERT_NE(turret, nullptr);
    EXPECT_TRUE(Near(turret->transform()->localPosition(), {0, 0.8f, 0}));
    // The object is switched off in the file but is still built and can be found by its path.
    EXPECT_FALSE(At(tower, "Base")->activeSelf());

    const Gun* gun = tower->GetComponent<Gun>();
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->unitName, "Gunner");
    EXPECT_EQ(gun->kind, GunKind::Mine);
    EXPECT_EQ(gun->level, 1);
    EXPECT_FLOAT_EQ(gun->range, 7.5f);
    EXPECT_DOUBLE_EQ(gun->reload, 0.25);
    EXPECT_TRUE(gun->flying);
    EXPECT_TRUE(Near(gun->offset, {1, 2, 3}));
    EXPECT_FLOAT_EQ(gun->tint.r, 1.0f);
    // The expected value is written as a fraction of 255 because 128 / 255 is about 0.50196, which
    // a plain 0.5 would not match.
    EXPECT_FLOAT_EQ(gun->tint.g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(gun->tint.b, 0.0f);
    EXPECT_FLOAT_EQ(gun->tint.a, 1.0f);
    EXPECT_EQ(gun->tags, (std::vector<std::string>{"ground", "fast"}));

    EXPECT_EQ(gun->baseStat.damage, 4);
    EXPECT_FLOAT_EQ(gun->baseStat.cooldown, 0.5f);
    EXPECT_EQ(gun->baseStat.cost, (std::vector<int>{10, 20}));
    // References are resolved inside nested structs and lists as well, not just in the component's
    // own fields.
    EXPECT_EQ(gun->baseStat.effect.get(), At(tower, "Turret/Barrel"));
    ASSERT_EQ(gun->stats.size(), 2u);
    EXPECT_EQ(gun->stats[0].damage, 5);
    EXPECT_FLOAT_EQ(gun->stats[0].cooldown, 1.0f)
        << "a field the file leaves out keeps its default";
    EXPECT_EQ(gun->stats[0].cost, (std::vector<int>{25}));
    // Asks whether a reference was given at all, as the file leaves this one out.
    EXPECT_FALSE(gun->stats[0].effect.WasSet());
    EXPECT_EQ(gun->stats[1].cost, (std::vector<int>{40, 5}));
    EXPECT_EQ(gun->stats[1].effect.get(), tower);

    EXPECT_EQ(gun->self.get(), tower);
    EXPECT_EQ(gun->turretObject.get(), turret);
    EXPECT_EQ(gun->muzzle.get(), tower->transform()->Find("Turret/Barrel/Muzzle"));
    EXPECT_EQ(gun->marker.get(), turret->GetComponent<Marker>()) << "an object stands for its "
                                                                    "component of the field's type";
    EXPECT_EQ(gun->marker->id, 7);
    ASSERT_EQ(gun->shootPoints.size(), 2u);
    EXPECT_EQ(gun->shootPoints[0].get(), tower->transform()->Find("Turret/Barrel/Muzzle"));
    // The field holds a transform, so a reference to the Turret object yields that object's
    // transform.
    EXPECT_EQ(gun->shootPoints[1].get(), turret->transform());
    EXPECT_FALSE(gun->prevLevel.WasSet());
    EXPECT_TRUE(gun->enabled());
}

TEST_F(TemplateFiles, TemplatesThatReferToEachOtherPointAtEachOther) {
    GameObject* first = Assets::Load("Towers/Gun1");
    ASSERT_NE(first, nullptr);
    // Gun1 names Gun2 as its next level and Gun2 names Gun1 as its previous one. Loading each
    // reference to the end before finishing its owner would never stop here, so this also shows
    // that such a ring can be loaded.
    Gun* next = first->GetComponent<Gun>()->nextLevel.get();
    ASSERT_NE(next, nullptr);
    GameObject* second = Assets::Load("Towers/Gun2");
    // Gun2 was already loaded through Gun1's reference, and asking for it by path must give that
    // same object.
    EXPECT_EQ(next->gameObject(), second);
    EXPECT_TRUE(second->isTemplate());
    EXPECT_EQ(next->prevLevel.get(), first);
    EXPECT_EQ(next->kind, GunKind::Support) << "an enum given by number";
    EXPECT_FLOAT_EQ(next->tint.g, 0.25f);
    EXPECT_FLOAT_EQ(next->tint.a, 1.0f) << "a colour of three numbers is opaque";
    EXPECT_EQ(next->marker->id, 8) << "a reference naming its component class";
    EXPECT_FALSE(next->nextLevel.WasSet());
    EXPECT_EQ(Assets::PathOf(second), "Towers/Gun2");
    // Only the template's root answers to the asset path; an object below it has none of its own.
    EXPECT_EQ(Assets::PathOf(At(second, "Turret")), "");
}

// The asset loader tells content faults where a template came from.
TEST_F(TemplateFiles, AFaultInATemplatesObjectNamesTheTemplateFile) {
    GameObject* tower = Assets::Load("Towers/Gun2");
    ASSERT_NE(tower, nullptr);
    LogCapture log;
    // The fault is reported on a child, so the file has to be found from the template the child
    // belongs to.
    engine::ContentFaults::Report(*At(tower, "Turret")->transform(), "Awake", "boom");
    const engine::ContentFault* fault = engine::ContentFaults::First();
    ASSERT_NE(fault, nullptr);
    EXPECT_EQ(fault->file, "template 'Towers/Gun2'");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "template 'Towers/Gun2': "));
}

TEST_F(TemplateFiles, LoadAnswersTheSameLiveObjectEveryTime) {
    GameObject* tower = Assets::Load("Towers/Gun1");
    ASSERT_NE(tower, nullptr);
    // Writes straight into the shared template, not into an instance of it.
    tower->GetComponent<Gun>()->range = 30;
    EXPECT_EQ(Assets::Load("Towers/Gun1"), tower);
    Gun* typed = Assets::Load<Gun>("Towers/Gun1");
    ASSERT_NE(typed, nullptr);
    EXPECT_FLOAT_EQ(typed->range, 30) << "a change to a template lasts";

    // Pointers taken before this call must not be used after it, so the template is loaded again.
    Restart();
    Gun* fresh = Assets::Load<Gun>("Towers/Gun1");
    ASSERT_NE(fresh, nullptr);
    EXPECT_FLOAT_EQ(fresh->range, 7.5f) << "a reset process reads the file again";
}

TEST_F(TemplateFiles, TextAssetsAreReadOnceAndCached) {
    const std::string* text = Assets::LoadText("Text/notes");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text, "Rampart test text\nsecond line\n");
    // The same address means the second call was answered from the cache.
    EXPECT_EQ(Assets::LoadText("Text/notes"), text);
    // With the extension spelled out only the contents are compared, as a second spelling need not
    // share the cached string.
    EXPECT_EQ(*Assets::LoadText("Text/notes.txt"), *text);
    ASSERT_NE(Assets::LoadText("Towers/Gun2"), nullptr) << "found with .json appended";

    Quiet();
    LogCapture log;
    EXPECT_EQ(Assets::LoadText("Text/absent"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Text/absent"));
}

TEST_F(TemplateFiles, DumpWritesFieldsAndReferencesAsTheFileWouldSayThem) {
    GameObject* tower = Assets::Load("Towers/Gun1");
    ASSERT_NE(tower, nullptr);
    // Parsing the dump makes the checks independent of its spacing and of the order of its
    // members.
    const nlohmann::json dump = nlohmann::json::parse(engine::SceneFile::Dump(*tower));
    EXPECT_EQ(dump["name"], "Gun1");
    EXPECT_EQ(dump["layer"], 9);
    const nlohmann::json& gun = dump["components"][0];
    EXPECT_EQ(gun["class"], "Gun");
    // The component's field is called kind, but its key in the file is "type", and the enum is
    // written by name.
    EXPECT_EQ(gun["type"], "Mine");
    EXPECT_EQ(gun["stats"][1]["damage"], 9);
    // Within one template, ref is a path counted from the root. A reference to an object needs
    // nothing more, while one to a component, like marker below, also names the class.
    EXPECT_EQ(gun["turretObject"], nlohmann::json({{"ref", "Turret"}}));
    EXPECT_EQ(gun["self"], nlohmann::json({{"ref", ""}}));
    EXPECT_EQ(gun["marker"], nlohmann::json({{"ref", "Turret"}, {"class", "Marker"}}));
    EXPECT_EQ(gun["shootPoints"][0]["ref"], "Turret/Barrel/Muzzle");
    // The target lies in another template, so it is named by its asset path where the references
    // above use a path in the tree.
    EXPECT_EQ(gun["nextLevel"], nlohmann::json({{"asset", "Towers/Gun2"}, {"class", "Gun"}}));
    // A reference that was never set is written as null and not left out.
    EXPECT_TRUE(gun["prevLevel"].is_null());
    EXPECT_EQ(dump["children"][0]["name"], "Turret");
    EXPECT_EQ(dump["children"][1]["active"], false);

    // An object inside another template is that template plus its path; the
    // members of a reference are written in name order.
    Gun* typed = tower->GetComponent<Gun>();
    GameObject* otherTurret = At(Assets::Load("Towers/Gun2"), "Turret");
    ASSERT_NE(otherTurret, nullptr);
    // Points the marker at an object inside the other template, which neither a ref nor an asset
    // path alone can name.
    typed->marker = otherTurret->GetComponent<Marker>();
    // Uses ordered_json because plain json sorts members by name while parsing, which would hide
    // the order the dump wrote them in. The "in" path starts with the root's own name, Gun2,
    // unlike the ref paths above.
    const auto ordered = nlohmann::ordered_json::parse(engine::SceneFile::Dump(*tower));
    EXPECT_EQ(ordered["components"][0]["marker"].dump(),
              R"({"asset":"Towers/Gun2","class":"Marker","in":"Gun2/Turret"})");
}

}  // namespace
