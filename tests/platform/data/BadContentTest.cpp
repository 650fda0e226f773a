#include <gtest/gtest.h>

#include <string>

#include "platform/core/Debug.h"
#include "platform/data/Assets.h"
#include "platform/math/MathTestUtil.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Probes.h"
#include "platform/scene/Scene.h"
#include "support/EngineFixture.h"

using engine::Assets;
using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;
using engine::SceneManager;
using enginetest::CountCalls;
using enginetest::Gun;
using enginetest::GunKind;
using mathtest::Near;

namespace {

class BadContent : public enginetest::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Quiet();
    }

    // True when one warning names the file, the place and the problem.
    static bool Warned(const LogCapture& log, const std::string& file, const std::string& where,
                       const std::string& what) {
        for (const engine::LogLine& line : log.Lines()) {
            if (line.level >= LogLevel::Warning && line.text.find(file) != std::string::npos &&
                line.text.find(where) != std::string::npos &&
                line.text.find(what) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

// Each problem is reported with the file and the object path, the rest of
// the file still loads, and the scene runs.
TEST_F(BadContent, ProblemsAreReportedWithFileAndPathAndSkipped) {
    LogCapture log;
    auto loaded = SceneManager::LoadSceneNow("Bad Content");
    ASSERT_TRUE(loaded.ok()) << loaded.error().ToString();

    const std::string file = "badContent.json";
    struct Expected {
        const char* where;
        const char* what;
    };
    const Expected reports[] = {
        {"Keeper", "unknown field 'bogusField'"},
        {"Keeper(Gun).baseStat", "unknown field 'junk'"},
        {"type", "'Laser' is no member of"},
        {"Keeper(Gun).range", "expected a number"},
        {"Keeper(Gun).offset", "expected a list of 3 numbers"},
        {"Keeper(Gun).turretObject", "'Nowhere/Thing' does not exist"},
        {"Keeper(Gun).nextLevel", "asset 'Towers/Missing' does not exist"},
        {"Keeper(Gun).marker", "not of the field's type"},
        {"Keeper", "unknown component type 'NoSuchComponent'"},
        {"Keeper", "not a JSON object"},
        {"Ghost", "template 'Towers/NotThere' is missing"},
    };
    for (const Expected& e : reports) {
        EXPECT_TRUE(Warned(log, file, e.where, e.what)) << e.where << ": " << e.what;
    }
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Towers/Missing"));

    GameObject* keeper = GameObject::Find("Keeper");
    ASSERT_NE(keeper, nullptr);
    const Gun* gun = keeper->GetComponent<Gun>();
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->level, 4);
    EXPECT_EQ(gun->baseStat.damage, 2);
    EXPECT_FLOAT_EQ(gun->range, 5.0f) << "a field of the wrong type keeps its value";
    EXPECT_EQ(gun->kind, GunKind::Turret);
    EXPECT_TRUE(Near(gun->offset, engine::Vector3::zero()));
    EXPECT_EQ(gun->unitName, "unnamed");
    EXPECT_FALSE(gun->turretObject.WasSet());
    EXPECT_FALSE(gun->nextLevel.WasSet());
    EXPECT_FALSE(gun->marker.WasSet());
    EXPECT_EQ(keeper->componentCount(), 3u) << "Transform, Gun and Probe";
    EXPECT_EQ(keeper->transform()->childCount(), 0);
    EXPECT_EQ(GameObject::Find("Ghost"), nullptr);
    EXPECT_NE(GameObject::Find("After"), nullptr);

    Frames(2);
    EXPECT_EQ(CountCalls("Keeper.Update"), 2);
    EXPECT_EQ(CountCalls("After.Update"), 2);
}

TEST_F(BadContent, InvalidJsonIsAnErrorNamingTheFileAndLine) {
    LogCapture log;
    auto scene = SceneManager::LoadSceneNow("Broken");
    ASSERT_FALSE(scene.ok());
    const std::string message = scene.error().ToString();
    EXPECT_NE(message.find("broken.json"), std::string::npos) << message;
    EXPECT_NE(message.find("line 5"), std::string::npos) << message;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "line 5"));
    EXPECT_EQ(SceneManager::GetActiveScene(), scene_) << "the scene that was there stays";

    EXPECT_EQ(Assets::Load("Towers/Broken"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Broken.json"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "line 3"));
    const std::size_t errors = log.Count(LogLevel::Error);
    EXPECT_EQ(Assets::Load("Towers/Broken"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), errors) << "a broken asset is reported once";
}

TEST_F(BadContent, AMissingSceneFileIsAnErrorAndChangesNothing) {
    GameObject::Create("Survivor");
    auto scene = SceneManager::LoadSceneNow("Missing File");
    ASSERT_FALSE(scene.ok());
    EXPECT_NE(scene.error().ToString().find("noSuchFile.json"), std::string::npos);
    EXPECT_NE(GameObject::Find("Survivor"), nullptr);
    EXPECT_EQ(Assets::Load("Towers/Nothing"), nullptr);
}

}  // namespace
