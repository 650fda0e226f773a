/*
 * Feeds faulty JSON to the scene, template and asset loaders and checks both what is reported and
 * what is left behind. Faults in the content give a warning with file and object path while the
 * rest loads; a file that is missing or cannot be parsed makes the whole load fail. Some tests
 * load prepared files by name, others write their JSON into a temporary folder that teardown
 * removes. Where messages are checked, the LogCapture is created before the load.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/data/Assets.h"
#include "platform/data/SceneFile.h"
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

    void TearDown() override {
        EngineFixture::TearDown();
        // Folder() creates the folder when it is absent, so this also works for tests that never
        // wrote a file.
        std::filesystem::remove_all(Folder());
    }

    static std::string Folder() {
        // The process id keeps test processes that run at the same time out of each other's files,
        // which teardown would otherwise delete.
        const auto folder = std::filesystem::temp_directory_path() /
                            ("rampart-bad-content-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        return folder.string();
    }
    static std::string Repeat(const std::string& text, int times) {
        std::string out;
        for (int i = 0; i < times; ++i) {
            out += text;
        }
        return out;
    }
    static void WriteFile(const std::string& path, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a loader opens the file. Truncating matters because the cases of a test reuse one path.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }

    // True when one warning names the file, the place and the problem.
    static bool Warned(const LogCapture& log, const std::string& file, const std::string& where,
                       const std::string& what) {
        for (const engine::LogLine& line : log.Lines()) {
            // All three texts must occur in the same line; matches spread over several messages do
            // not count. Levels ranked above Warning are accepted as well.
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
    // Both texts are fragments of one message. Places are written as object, component in
    // brackets, then field, with nested fields added after a dot, as in Keeper(Gun).baseStat. The
    // enum is reported under its JSON key "type", although the member is called kind.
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
    // The missing asset must also show up in an entry at Error level, besides the message that
    // names the field.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Towers/Missing"));

    GameObject* keeper = GameObject::Find("Keeper");
    ASSERT_NE(keeper, nullptr);
    const Gun* gun = keeper->GetComponent<Gun>();
    ASSERT_NE(gun, nullptr);
    // A fresh Gun has level 1, as the range test below relies on, so 4 shows that good fields are
    // still read next to refused ones.
    EXPECT_EQ(gun->level, 4);
    EXPECT_EQ(gun->baseStat.damage, 2);
    EXPECT_FLOAT_EQ(gun->range, 5.0f) << "a field of the wrong type keeps its value";
    EXPECT_EQ(gun->kind, GunKind::Turret);
    EXPECT_TRUE(Near(gun->offset, engine::Vector3::zero()));
    EXPECT_EQ(gun->unitName, "unnamed");
    // A reference that cannot be resolved stays unset, which WasSet tells apart from one that was
    // assigned.
    EXPECT_FALSE(gun->turretObject.WasSet());
    EXPECT_FALSE(gun->nextLevel.WasSet());
    EXPECT_FALSE(gun->marker.WasSet());
    // The unknown component type and the entry that is no JSON object must add nothing, not even
    // an empty placeholder.
    EXPECT_EQ(keeper->componentCount(), 3u) << "Transform, Gun and Probe";
    EXPECT_EQ(keeper->transform()->childCount(), 0);
    // An object whose template is missing is not created at all, while a sibling such as After
    // still is.
    EXPECT_EQ(GameObject::Find("Ghost"), nullptr);
    EXPECT_NE(GameObject::Find("After"), nullptr);

    Frames(2);
    // One Update per frame shows that the objects run normally despite the reports.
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
    // The old scene may only be replaced once the new file has been parsed, so a failed load must
    // leave the active scene as it was.
    EXPECT_EQ(SceneManager::GetActiveScene(), scene_) << "the scene that was there stays";

    EXPECT_EQ(Assets::Load("Towers/Broken"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Broken.json"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "line 3"));
    // The count is taken after the first failed load. The second must return null again without
    // adding an error, so the failure has to be remembered.
    const std::size_t errors = log.Count(LogLevel::Error);
    EXPECT_EQ(Assets::Load("Towers/Broken"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), errors) << "a broken asset is reported once";
}

// Values no field can hold are refused with a warning naming file, object
// and field; the field keeps its value and the rest of the file loads.
TEST_F(BadContent, ValuesOutsideTheirFieldsRangeAreRefusedAndNamed) {
    // The members text is pasted into the Gun's JSON and may hold several fields separated by
    // commas. The kept check then looks at the loaded Gun to see that the refused field still has
    // its default.
    struct Case {
        const char* members;  // of the Gun component
        const char* where;
        const char* what;
        std::function<bool(const Gun&)> kept;
    };
    // Several numbers would look valid if merely cut to 32 bits: 4294967297 is 2^32 + 1 and would
    // become 1, a possible enum value. So the range must be checked before any conversion. The
    // value 1e300 is refused for the float range but accepted for the double reload.
    const Case cases[] = {
        {R"("level": 1e30)", "Keeper(Gun).level", "a whole number from -2147483648",
         [](const Gun& g) { return g.level == 1; }},
        {R"("level": -5000000000)", "Keeper(Gun).level", "a whole number from -2147483648",
         [](const Gun& g) { return g.level == 1; }},
        {R"("level": 18446744073709551615)", "Keeper(Gun).level", "a whole number",
         [](const Gun& g) { return g.level == 1; }},
        {R"("range": 1e300)", "Keeper(Gun).range", "within a float's range",
         [](const Gun& g) { return g.range == 5.0f; }},
        {R"("offset": [1e300, 0, 0])", "Keeper(Gun).offset", "within a float's range",
         [](const Gun& g) { return g.offset == engine::Vector3::zero(); }},
        {R"("offset": { "x": 1, "y": -1e39, "z": 0 })", "Keeper(Gun).offset",
         "within a float's range",
         [](const Gun& g) { return g.offset == engine::Vector3::zero(); }},
        {R"("type": 7)", "Keeper(Gun).type", "7 is no member of",
         [](const Gun& g) { return g.kind == GunKind::Turret; }},
        {R"("type": 4294967297)", "Keeper(Gun).type", "is no member of",
         [](const Gun& g) { return g.kind == GunKind::Turret; }},
        {R"("baseStat": { "cost": [1, 1e10] })", "Keeper(Gun).baseStat.cost[1]", "a whole number",
         [](const Gun& g) {
             // The list keeps its length: entry 0 is read as 1, and the refused entry 1 stays at
             // 0.
             return g.baseStat.cost == std::vector<int>({1, 0});
         }},
        {R"("reload": 1e300, "tags": [1])", "Keeper(Gun).tags[0]", "expected a text",
         [](const Gun& g) { return g.reload == 1e300; }},
    };
    const std::string file = Folder() + "/range.json";
    for (const Case& c : cases) {
        // Each case needs a fresh engine, or Find could return the Keeper of the case before.
        Restart();
        LogCapture log;
        WriteFile(file, std::string(R"({ "objects": [ { "name": "Keeper", "components": [
            { "class": "Gun", )") +
                            c.members + " } ] } ] }");
        // LoadSceneNow is given a file path here, where other tests pass a scene name.
        auto loaded = SceneManager::LoadSceneNow(file);
        ASSERT_TRUE(loaded.ok()) << loaded.error().ToString();
        EXPECT_TRUE(Warned(log, file, c.where, c.what)) << c.members;
        const GameObject* keeper = GameObject::Find("Keeper");
        ASSERT_NE(keeper, nullptr) << c.members;
        EXPECT_TRUE(c.kept(*keeper->GetComponent<Gun>())) << c.members;
    }
}

// An object header the loader cannot use is a warning naming file and place,
// in scenes and templates alike; the object still loads.
TEST_F(BadContent, AnObjectHeaderOfTheWrongTypeIsNamedAndTheObjectLoads) {
    struct Case {
        const char* header;
        const char* where;
        const char* what;
        const char* name;  // the object's name afterwards
    };
    // Without a usable name the child falls back to "GameObject", and the report names only its
    // parent. Once the name is read, the path includes the child, as in Parent/Child.layer. The
    // layer 4294967300 is 2^32 + 4, which would pass as layer 4 if cut to 32 bits.
    const Case cases[] = {
        {R"("name": 12)", "Parent", "\"name\" is number, not a text", "GameObject"},
        {R"("name": [ "a" ])", "Parent", "\"name\" is array, not a text", "GameObject"},
        {R"("name": null)", "Parent", "\"name\" is null, not a text", "GameObject"},
        {R"("name": "Child", "layer": 4294967300)", "Parent/Child.layer", "from 0 to 31", "Child"},
        {R"("name": "Child", "layer": 1e30)", "Parent/Child.layer", "from 0 to 31", "Child"},
        {R"("name": "Child", "tag": 3)", "Parent/Child.tag", "expected a text", "Child"},
        {R"("name": "Child", "active": "yes")", "Parent/Child.active", "true or false", "Child"},
    };
    const std::string file = Folder() + "/header.json";
    for (const Case& c : cases) {
        // The faulty header sits on a child, so the test also shows that the parent survives and
        // appears in the reported path.
        const std::string object =
            std::string(R"({ "name": "Parent", "children": [ { )") + c.header + " } ] }";
        // The same object text is loaded twice: inside an "objects" list as a scene, then on its
        // own as a template, where the object is the root of the file.
        for (bool isScene : {true, false}) {
            Restart();
            LogCapture log;
            WriteFile(file, isScene ? R"({ "objects": [ )" + object + " ] }" : object);
            const GameObject* parent = nullptr;
            if (isScene) {
                auto loaded = SceneManager::LoadSceneNow(file);
                ASSERT_TRUE(loaded.ok()) << loaded.error().ToString();
                parent = GameObject::Find("Parent");
            } else {
                auto loaded = engine::SceneFile::LoadTemplate(file);
                ASSERT_TRUE(loaded.ok()) << loaded.error().ToString();
                parent = loaded.value();
            }
            EXPECT_TRUE(Warned(log, file, c.where, c.what)) << c.header;
            ASSERT_NE(parent, nullptr);
            // This has to stop the test on failure, because GetChild(0) below needs a child.
            ASSERT_EQ(parent->transform()->childCount(), 1) << c.header;
            EXPECT_EQ(parent->transform()->GetChild(0)->gameObject()->name(), c.name);
            if (!isScene) {
                // The test destroys the template tree itself. The cast is needed because parent is
                // a pointer to const, shared with the scene branch.
                engine::DestroyImmediate(const_cast<GameObject*>(parent));
            }
        }
    }
}

// Nesting is bounded: objects deeper than 256 levels are skipped with a
// warning, JSON deeper than 1000 levels and numbers beyond a double are
// errors naming the file, and a list longer than 100000 entries is refused.
TEST_F(BadContent, NestingNumbersAndListsBeyondTheBoundsAreRefused) {
    const std::string file = Folder() + "/deep.json";
    std::string nested;
    // Each object opens two JSON levels, its braces and its children list. With the two outer
    // levels, 300 objects reach 602, which stays under the JSON bound of 1000, so only the object
    // bound of 256 is tested.
    for (int i = 0; i < 300; ++i) {
        nested += R"({ "name": "L)" + std::to_string(i + 1) + R"(", "children": [ )";
    }
    for (int i = 0; i < 300; ++i) {
        nested += " ] }";
    }
    {
        LogCapture log;
        WriteFile(file, R"({ "objects": [ )" + nested + " ] }");
        auto loaded = SceneManager::LoadSceneNow(file);
        ASSERT_TRUE(loaded.ok()) << loaded.error().ToString();
        // L256 is the last object kept, so the path must reach it; L257 and everything inside it
        // are skipped.
        EXPECT_TRUE(Warned(log, file, "/L256", "nested deeper than 256 levels"));
        const engine::Transform* t = GameObject::Find("L1")->transform();
        // The count starts at 1 for L1 itself, so the walk down the single chain ends at exactly
        // 256.
        int depth = 1;
        while (t->childCount() > 0) {
            t = t->GetChild(0);
            ++depth;
        }
        EXPECT_EQ(depth, 256);
    }
    struct Case {
        std::string text;
        const char* what;
    };
    // Lines and columns count from 1, and column 47 is the first character of 1e400, a number
    // above the largest double of about 1.8e308. The last text is never closed, so the depth bound
    // must stop the parser while it descends, before it can notice the missing end.
    const Case errors[] = {
        {R"({ "objects": [ )" + std::string(100000, '[') + std::string(100000, ']') + " ] }",
         "nested deeper than 1000 levels"},
        {R"({ "objects": [ { "name": "A", "position": [0, 1e400, 0] } ] })",
         "a number out of range at line 1, column 47"},
        {std::string(R"({ "objects": [ { "name": "A", "children": [ )") +
             Repeat(R"({ "a": )", 50000),
         "nested deeper than 1000 levels"},
    };
    for (const Case& c : errors) {
        WriteFile(file, c.text);
        auto loaded = SceneManager::LoadSceneNow(file);
        ASSERT_FALSE(loaded.ok());
        // Searching backwards from position 0 can only match at the start, so this checks that the
        // message begins with the file path.
        EXPECT_EQ(loaded.error().ToString().rfind(file + ": ", 0), 0u) << loaded.error().ToString();
        EXPECT_NE(loaded.error().ToString().find(c.what), std::string::npos)
            << loaded.error().ToString();
        // Templates must keep the same bounds as scenes, so each text goes through both loaders.
        auto asTemplate = engine::SceneFile::LoadTemplate(file);
        ASSERT_FALSE(asTemplate.ok());
        EXPECT_NE(asTemplate.error().ToString().find(c.what), std::string::npos);
    }
    {
        Restart();
        LogCapture log;
        std::string list = "0";
        // The list already holds one 0, so 100000 more make 100001 entries, one above the bound.
        for (int i = 0; i < 100000; ++i) {
            list += ",0";
        }
        WriteFile(file, R"({ "objects": [ { "name": "Keeper", "components": [
            { "class": "Gun", "stats": [ )" +
                            list + " ] } ] } ] }");
        auto loaded = SceneManager::LoadSceneNow(file);
        ASSERT_TRUE(loaded.ok()) << loaded.error().ToString();
        EXPECT_TRUE(Warned(log, file, "Keeper(Gun).stats", "at most 100000 entries"));
        // A list that is too long is refused as a whole, not cut to its first 100000 entries.
        EXPECT_TRUE(GameObject::Find("Keeper")->GetComponent<Gun>()->stats.empty());
    }
}

TEST_F(BadContent, AMissingSceneFileIsAnErrorAndChangesNothing) {
    // Survivor is created before the load, so finding it afterwards shows that the failed load did
    // not clear the active scene.
    GameObject::Create("Survivor");
    auto scene = SceneManager::LoadSceneNow("Missing File");
    ASSERT_FALSE(scene.ok());
    // The error must name the file that the scene name leads to, not just the name that was asked
    // for.
    EXPECT_NE(scene.error().ToString().find("noSuchFile.json"), std::string::npos);
    EXPECT_NE(GameObject::Find("Survivor"), nullptr);
    // A missing asset is reported to the caller as a null pointer, so callers of Load have to
    // check the result.
    EXPECT_EQ(Assets::Load("Towers/Nothing"), nullptr);
}

}  // namespace
