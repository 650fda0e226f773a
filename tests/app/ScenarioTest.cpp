/*
 * Checks how the text of a scenario becomes a Scenario value, without playing any battle. Three
 * tests hand JSON literals to ParseScenario and compare the resulting fields: the world actions
 * with the defaults, then screen and key input, then the run settings at ordinary and extreme
 * values. A table of broken texts then goes through one loop that checks the form and content of
 * the error line. ReadScenarioFile is tried only on a path that cannot be opened. The tests share
 * no state, and the second argument of ParseScenario is just a label that error messages start
 * with, so no such file has to exist.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "app/Scenario.h"

using game::ParseScenario;
using game::ScenarioDo;

// One long text covers the actions that act on the battle, and its top level holds nothing but the
// scene and the actions, so the other settings show their defaults. The checks below go by
// position in the list: inserting an action in the middle shifts the indices after it. Tap and key
// are left to the next test.
TEST(Scenario, ReadsEveryActionAndTheDefaults) {
    auto scenario = ParseScenario(R"({
        // Comments are allowed, as in every authored file.
        "scene": "Sandbox",
        "actions": [
          { "t": 0, "do": "build", "tower": 2, "pos": [3, 0, 4.5] },
          { "t": 0.5, "do": "build", "tower": "Gun", "pos": [1, 0, 1] },
          { "t": 1, "do": "spawn" },
          { "t": 20, "do": "upgrade", "pos": [3, 0, 4.5] },
          { "t": 21, "do": "upgrade", "pos": [3, 0, 4.5], "option": 1 },
          { "t": 40, "do": "sell", "pos": [3, 0, 4.5] },
          { "t": 41, "do": "fastForward", "on": true },
          { "t": 42, "do": "pause" },
          { "t": 43, "do": "resume" },
          { "t": 44, "do": "targetPriority", "pos": [3, 0, 4.5], "step": -1 },
          { "t": 45, "do": "scanAngle", "pos": [3, 0, 4.5], "angle": 90 },
          { "t": 46, "do": "select", "pos": [3, 0, 4.5] },
          { "t": 47, "do": "pointer", "pos": [-1.5, 0.5, 2] }
        ] })",
                                  "a.json");
    // Fatal on purpose: the lines below read through the result, which holds a scenario only when
    // parsing succeeded.
    ASSERT_TRUE(scenario.ok()) << scenario.error().ToString();
    EXPECT_EQ(scenario->scene, "Sandbox");
    // Nothing in the text sets these, so the values up to the screen size are the defaults.
    // Together they allow 3600 s at 60 frames a second, or 216000 frames, well under the limit of
    // 10000000.
    EXPECT_EQ(scenario->seed, 1u);
    EXPECT_DOUBLE_EQ(scenario->frameTime, 1.0 / 60.0);
    EXPECT_DOUBLE_EQ(scenario->maxSeconds, 3600);
    EXPECT_TRUE(scenario->stopAtGameOver);
    EXPECT_EQ(scenario->screen[0], 1280);
    EXPECT_EQ(scenario->screen[1], 720);
    // Fatal as well, since indexing up to a[12] in a shorter list would read past its end.
    ASSERT_EQ(scenario->actions.size(), 13u);
    const auto& a = scenario->actions;
    EXPECT_EQ(a[0].what, ScenarioDo::Build);
    // A tower can be given by number or by name. The number 2 lands in towerIndex; the string
    // "Gun" lands in towerName and leaves towerIndex at -1, which cannot be mistaken for the valid
    // index 0.
    EXPECT_EQ(a[0].towerIndex, 2);
    EXPECT_FLOAT_EQ(a[0].pos.z, 4.5f);
    EXPECT_EQ(a[1].towerName, "Gun");
    EXPECT_EQ(a[1].towerIndex, -1);
    EXPECT_EQ(a[2].what, ScenarioDo::Spawn);
    // The first upgrade leaves "option" out and gets 0, the second gives 1 and keeps it.
    EXPECT_EQ(a[3].option, 0);
    EXPECT_EQ(a[4].option, 1);
    EXPECT_EQ(a[5].what, ScenarioDo::Sell);
    EXPECT_TRUE(a[6].on);
    EXPECT_EQ(a[7].what, ScenarioDo::Pause);
    EXPECT_EQ(a[8].what, ScenarioDo::Resume);
    // Steps may be negative, unlike "option", where -1 is refused in the table of mistakes below.
    EXPECT_EQ(a[9].step, -1);
    EXPECT_EQ(a[10].angle, 90);
    // The index is the action's place in the list, counted from 0, and not its time: scanAngle is
    // the eleventh entry, so it has index 10 and t 45. Error lines number actions the same way.
    EXPECT_EQ(a[10].index, 10);
    EXPECT_DOUBLE_EQ(a[10].t, 45);
    // The way back from the enum gives the same spelling the file uses after "do", capital letter
    // included.
    EXPECT_STREQ(game::ScenarioDoName(a[9].what), "targetPriority");
    EXPECT_EQ(a[11].what, ScenarioDo::Select);
    EXPECT_FLOAT_EQ(a[11].pos.x, 3);
    EXPECT_EQ(a[12].what, ScenarioDo::Pointer);
    EXPECT_FLOAT_EQ(a[12].pos.y, 0.5f);
    EXPECT_STREQ(game::ScenarioDoName(a[11].what), "select");
    EXPECT_STREQ(game::ScenarioDoName(a[12].what), "pointer");
    EXPECT_FALSE(a[12].onScreen) << "the world form of pointer";
}

// Input given in screen coordinates instead of world positions. Pointer has both forms: with "pos"
// it takes no phase or id, while with "screen" a phase is required and an id is optional. onScreen
// records which form was read.
TEST(Scenario, ReadsScreenInput) {
    auto scenario = ParseScenario(R"({ "scene": "Sandbox", "actions": [
          { "t": 3, "do": "tap", "screen": [640, 360.5] },
          { "t": 4, "do": "pointer", "phase": "down", "screen": [10, 20] },
          { "t": 4, "do": "pointer", "phase": "move", "screen": [0, 0], "id": 3 },
          { "t": 5, "do": "pointer", "phase": "up", "screen": [11, 21], "id": 0 },
          { "t": 6, "do": "key", "key": "escape" },
          { "t": 6, "do": "key", "key": "Left Shift" }
        ] })",
                                  "s.json");
    ASSERT_TRUE(scenario.ok()) << scenario.error().ToString();
    const auto& a = scenario->actions;
    ASSERT_EQ(a.size(), 6u);
    EXPECT_EQ(a[0].what, ScenarioDo::Tap);
    EXPECT_TRUE(a[0].onScreen);
    // Screen coordinates may be fractions, so the half pixel has to survive.
    EXPECT_FLOAT_EQ(a[0].screen.y, 360.5f);
    EXPECT_EQ(a[1].what, ScenarioDo::Pointer);
    EXPECT_TRUE(a[1].onScreen);
    EXPECT_EQ(a[1].phase, game::PointerPhase::Down);
    EXPECT_EQ(a[1].fingerId, -1) << "without an id the pointer is the mouse";
    EXPECT_FLOAT_EQ(a[1].screen.x, 10);
    EXPECT_EQ(a[2].phase, game::PointerPhase::Move);
    // This entry also points at [0, 0], so zero is an accepted coordinate; the first refused value
    // is a negative one.
    EXPECT_EQ(a[2].fingerId, 3);
    EXPECT_EQ(a[3].phase, game::PointerPhase::Up);
    // An explicit 0 is a finger of its own and must stay apart from the -1 that stands for a
    // missing id.
    EXPECT_EQ(a[3].fingerId, 0);
    EXPECT_EQ(a[4].what, ScenarioDo::Key);
    EXPECT_EQ(a[4].key, engine::KeyCode::Escape);
    // Key names may contain a space, as "Left Shift" does, and "escape" is accepted in lower case.
    // Abbreviations are not: "esc" is among the mistakes below.
    EXPECT_EQ(a[5].key, engine::KeyCode::LeftShift);
    EXPECT_STREQ(game::ScenarioDoName(a[0].what), "tap");
    EXPECT_STREQ(game::ScenarioDoName(a[4].what), "key");
}

// Each setting gets a value that differs from its default, so a field that was read but not stored
// would show up here.
TEST(Scenario, ReadsTheRunSettings) {
    auto scenario = ParseScenario(R"({ "scene": "levels/x.json", "seed": 7, "frameTime": 0.02,
        "maxSeconds": 90, "stopWhen": "never", "screen": [640, 360], "touch": true,
        "coins": 2500 })",
                                  "b.json");
    ASSERT_TRUE(scenario.ok()) << scenario.error().ToString();
    EXPECT_EQ(scenario->seed, 7u);
    EXPECT_DOUBLE_EQ(scenario->frameTime, 0.02);
    EXPECT_DOUBLE_EQ(scenario->maxSeconds, 90);
    // "stopWhen": "never" is what clears the flag, which is true when the field is absent.
    EXPECT_FALSE(scenario->stopAtGameOver);
    EXPECT_EQ(scenario->screen[0], 640);
    EXPECT_EQ(scenario->screen[1], 360);
    EXPECT_TRUE(scenario->touch);
    EXPECT_EQ(scenario->coins, 2500);
    // The text has no "actions" at all, and that is a valid scenario with an empty list.
    EXPECT_TRUE(scenario->actions.empty());
    // The frame bounds: 1/1000 s, and exactly the most frames a run may take.
    auto longest = ParseScenario(
        R"({ "scene": "S", "frameTime": 0.001, "maxSeconds": 10000, "seed": 18446744073709551615 })",
        "c.json");
    // 10000 s at 0.001 s a frame is exactly 10000000 frames, so the limit itself must still be
    // accepted; only more than that is refused.
    ASSERT_TRUE(longest.ok()) << longest.error().ToString();
    // This is the largest 64-bit unsigned value. A double would round it up to 2^64, so the seed
    // has to be read as an integer to come through exactly.
    EXPECT_EQ(longest->seed, 18446744073709551615ull);
    EXPECT_FALSE(longest->touch);
    EXPECT_EQ(longest->coins, 0);
}

// Every mistake is one line naming the file, the action (where there is
// one) and the problem.
TEST(Scenario, RefusesMistakesWithOneLineNamingFileAndAction) {
    struct Case {
        const char* text;
        const char* where;  // "" for mistakes outside the actions
        // A part of the message, kept short enough that its wording can change around it.
        const char* mentions;
    };
    // Plain mistakes, first at the top level and then inside actions. Most texts are otherwise
    // complete, so that the expected complaint is the one that is reached. The coins value
    // 3000000000 is there because it is above 2147483647, the largest 32-bit signed integer.
    const Case cases[] = {
        {"{ \"scene\": \"S\", ", "", "not valid JSON"},
        {"[1, 2]", "", "must be an object"},
        {"{ \"seed\": 3 }", "", "missing \"scene\""},
        {"{ \"scene\": 4 }", "", "\"scene\""},
        {"{ \"scene\": \"S\", \"seed\": -1 }", "", "\"seed\""},
        {"{ \"scene\": \"S\", \"seed\": 1.5 }", "", "\"seed\""},
        {"{ \"scene\": \"S\", \"frameTime\": 0 }", "", "\"frameTime\""},
        {"{ \"scene\": \"S\", \"frameTime\": 1 }", "", "\"frameTime\""},
        {"{ \"scene\": \"S\", \"maxSeconds\": \"long\" }", "", "\"maxSeconds\""},
        {"{ \"scene\": \"S\", \"stopWhen\": \"later\" }", "", "\"stopWhen\""},
        {"{ \"scene\": \"S\", \"screen\": [1280] }", "", "\"screen\""},
        {"{ \"scene\": \"S\", \"screen\": [0, 720] }", "", "\"screen\""},
        {"{ \"scene\": \"S\", \"touch\": 1 }", "", "\"touch\" must be true or false"},
        {"{ \"scene\": \"S\", \"coins\": -5 }", "", "\"coins\""},
        {"{ \"scene\": \"S\", \"coins\": 2.5 }", "", "\"coins\""},
        {"{ \"scene\": \"S\", \"coins\": 3000000000 }", "", "\"coins\""},
        {"{ \"scene\": \"S\", \"maxSecond\": 5 }", "", "unknown field \"maxSecond\""},
        {"{ \"scene\": \"S\", \"actions\": {} }", "", "\"actions\""},
        {"{ \"scene\": \"S\", \"actions\": [ 5 ] }", "action 0", "object"},
        {"{ \"scene\": \"S\", \"actions\": [ { \"t\": 1, \"do\": \"spawn\" }, "
         "{ \"t\": 2, \"do\": \"jump\" } ] }",
         "action 1", "unknown \"do\" 'jump'"},
        {"{ \"scene\": \"S\", \"actions\": [ { \"t\": 1 } ] }", "action 0", "missing \"do\""},
        {"{ \"scene\": \"S\", \"actions\": [ { \"do\": \"spawn\" } ] }", "action 0",
         "missing \"t\""},
        {"{ \"scene\": \"S\", \"actions\": [ { \"t\": -1, \"do\": \"spawn\" } ] }", "action 0",
         "\"t\""},
        {"{ \"scene\": \"S\", \"actions\": [ { \"t\": 1, \"do\": \"build\", \"pos\": [0, 0, 0] } "
         "] }",
         "action 0", "missing \"tower\""},
        {"{ \"scene\": \"S\", \"actions\": [ { \"t\": 1, \"do\": \"build\", \"tower\": 1.5, "
         "\"pos\": [0, 0, 0] } ] }",
         "action 0", "\"tower\""},
        {"{ \"scene\": \"S\", \"actions\": [ { \"t\": 1, \"do\": \"build\", \"tower\": 0 } ] }",
         "action 0", "missing \"pos\""},
        {"{ \"scene\": \"S\", \"actions\": [ { \"t\": 1, \"do\": \"sell\", \"pos\": [0, 0] } ] }",
         "action 0", "\"pos\""},
        {"{ \"scene\": \"S\", \"actions\": [ { \"t\": 1, \"do\": \"upgrade\", \"pos\": [0, 0, 0], "
         "\"option\": -1 } ] }",
         "action 0", "\"option\""},
        {"{ \"scene\": \"S\", \"actions\": [ { \"t\": 1, \"do\": \"scanAngle\", \"pos\": [0, 0, "
         "0] } ] }",
         "action 0", "missing \"angle\""},
        {"{ \"scene\": \"S\", \"actions\": [ { \"t\": 1, \"do\": \"fastForward\", \"on\": 1 } ] "
         "}",
         "action 0", "\"on\""},
        {"{ \"scene\": \"S\", \"actions\": [ { \"t\": 1, \"do\": \"spawn\", \"pos\": [0, 0, 0] } "
         "] }",
         "action 0", "no field \"pos\""},
        {"{ \"scene\": \"S\", \"actions\": [ { \"t\": 1, \"do\": \"select\" } ] }", "action 0",
         "missing \"pos\""},
        {"{ \"scene\": \"S\", \"actions\": [ { \"t\": 1, \"do\": \"pointer\", \"pos\": [0, "
         "\"a\", 0] } ] }",
         "action 0", "\"pos\""},
        {"{ \"scene\": \"S\", \"actions\": [ { \"t\": 1, \"do\": \"select\", \"pos\": [0, 0, "
         "0], \"tower\": 1 } ] }",
         "action 0", "no field \"tower\""},
    };
    // Nesting beyond the reader's bound, in the top object and in an action.
    const std::string deep = "{ \"scene\": \"S\", \"x\": " + std::string(100000, '[');
    // 5000 open brackets inside an action, against a bound of 1000 levels. The case expects no
    // action label, although the nesting sits in action 0. Neither this text nor the one above is
    // ever closed, yet the depth must be what gets reported.
    const std::string deepAction =
        "{ \"scene\": \"S\", \"actions\": [ { \"t\": " + std::string(5000, '[');
    // Limits and odd input. 1e308 s divided by 0.001 overflows a double and must still count as
    // too many frames. The option 4294967296 is 2^32, which would turn into a valid 0 if cut to 32
    // bits. In the duplicate "do" case action 0 is empty, yet action 1 is blamed: repeated keys
    // are reported before missing fields. The line break in the key "a\nb" must come back escaped.
    const Case more[] = {
        {"{ \"scene\": \"S\", \"frameTime\": 0.0009 }", "", "\"frameTime\""},
        {"{ \"scene\": \"S\", \"maxSeconds\": 1e308, \"frameTime\": 0.001 }", "",
         "more than 10000000 frames"},
        {"{ \"scene\": \"S\", \"seed\": -1e400 }", "", "a number out of range"},
        {"{ \"scene\": \"S\", \"scene\": \"T\" }", "", "duplicate key \"scene\""},
        {"{ \"scene\": \"S\", \"actions\": [ { \"t\": 1, \"do\": \"upgrade\", \"pos\": [0, 0, "
         "0], \"option\": 4294967296 } ] }",
         "action 0", "\"option\""},
        {"{ \"scene\": \"S\", \"actions\": [ { \"t\": 1, \"do\": \"scanAngle\", \"pos\": [0, 0, "
         "0], \"angle\": 18446744073709551615 } ] }",
         "action 0", "\"angle\""},
        {"{ \"scene\": \"S\", \"actions\": [ {}, { \"t\": 1, \"do\": \"spawn\", \"do\": \"pause\" "
         "} ] }",
         "action 1", "duplicate key \"do\""},
        {"{ \"scene\": \"S\", \"a\\nb\": 1 }", "", "unknown field \"a\\nb\""},
        {deep.c_str(), "", "nested deeper than 1000 levels"},
        // Screen input.
        {"{ \"scene\": \"S\", \"actions\": [ { \"t\": 1, \"do\": \"tap\" } ] }", "action 0",
         "missing \"screen\""},
        {"{ \"scene\": \"S\", \"actions\": [ { \"t\": 1, \"do\": \"tap\", \"screen\": [1, 2, "
         "3] } ] }",
         "action 0", "\"screen\" must be [x, y]"},
        {"{ \"scene\": \"S\", \"actions\": [ { \"t\": 1, \"do\": \"tap\", \"screen\": [-1, "
         "2] } ] }",
         "action 0", "\"screen\" must be [x, y]"},
        {"{ \"scene\": \"S\", \"actions\": [ { \"t\": 1, \"do\": \"tap\", \"screen\": [\"a\", "
         "2] } ] }",
         "action 0", "\"screen\" must be [x, y]"},
        {"{ \"scene\": \"S\", \"actions\": [ { \"t\": 1, \"do\": \"tap\", \"screen\": [1, 2], "
         "\"id\": 0 } ] }",
         "action 0", "\"tap\" takes no field \"id\""},
        {"{ \"scene\": \"S\", \"actions\": [ { \"t\": 1, \"do\": \"pointer\", \"screen\": [1, "
         "2] } ] }",
         "action 0", "missing \"phase\""},
        {"{ \"scene\": \"S\", \"actions\": [ { \"t\": 1, \"do\": \"pointer\", \"phase\": "
         "\"down\" } ] }",
         "action 0", "missing \"screen\""},
        {"{ \"scene\": \"S\", \"actions\": [ { \"t\": 1, \"do\": \"pointer\", \"phase\": "
         "\"drag\", \"screen\": [1, 2] } ] }",
         "action 0", "\"phase\" must be"},
        {"{ \"scene\": \"S\", \"actions\": [ { \"t\": 1, \"do\": \"pointer\", \"phase\": "
         "\"up\", \"screen\": [1, 2], \"id\": -1 } ] }",
         "action 0", "\"id\" must be"},
        {"{ \"scene\": \"S\", \"actions\": [ { \"t\": 1, \"do\": \"pointer\", \"phase\": "
         "\"up\", \"screen\": [1, 2], \"id\": 0.5 } ] }",
         "action 0", "\"id\" must be"},
        {"{ \"scene\": \"S\", \"actions\": [ { \"t\": 1, \"do\": \"pointer\", \"phase\": "
         "\"down\", \"screen\": [1, 2], \"pos\": [0, 0, 0] } ] }",
         "action 0", "either \"pos\""},
        {"{ \"scene\": \"S\", \"actions\": [ { \"t\": 1, \"do\": \"pointer\", \"pos\": [0, 0, "
         "0], \"id\": 1 } ] }",
         "action 0", "no field \"id\""},
        {"{ \"scene\": \"S\", \"actions\": [ { \"t\": 1, \"do\": \"key\" } ] }", "action 0",
         "missing \"key\""},
        {"{ \"scene\": \"S\", \"actions\": [ { \"t\": 1, \"do\": \"key\", \"key\": \"esc\" } "
         "] }",
         "action 0", "\"key\" must be a key's name"},
        {"{ \"scene\": \"S\", \"actions\": [ { \"t\": 1, \"do\": \"key\", \"key\": 27 } ] }",
         "action 0", "\"key\" must be a key's name"},
        {deepAction.c_str(), "", "nested deeper than 1000 levels"},
    };
    // Copying a Case copies only its pointers, so the two long strings above must outlive the
    // loop.
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.insert(all.end(), std::begin(more), std::end(more));
    for (const Case& c : all) {
        auto scenario = ParseScenario(c.text, "bad.json");
        // An accepted text ends the whole test here, because the checks below need an error to
        // read.
        ASSERT_FALSE(scenario.ok()) << c.text;
        const std::string line = scenario.error().ToString();
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the line begins with the label.
        EXPECT_EQ(line.rfind("bad.json", 0), 0u) << line;
        if (*c.where != '\0') {
            // For a mistake in the second action the line must contain "bad.json: action 1: ",
            // label and colons included.
            EXPECT_NE(line.find(std::string("bad.json: ") + c.where + ": "), std::string::npos)
                << line;
        } else {
            // The space after the word matters: a message that quotes the field "actions" passes,
            // while one that blames a numbered action does not.
            EXPECT_EQ(line.find("action "), std::string::npos) << line;
        }
        EXPECT_NE(line.find(c.mentions), std::string::npos) << line;
        // Holds for texts that contain a line break themselves, such as the key "a\nb".
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    }
}

// A file that cannot be opened comes back as an error result like a parsing mistake does, and it
// carries the path so the user can tell which file was meant.
TEST(Scenario, AnUnreadableFileNamesItself) {
    auto scenario = game::ReadScenarioFile("/nonexistent/dir/x.json");
    ASSERT_FALSE(scenario.ok());
    EXPECT_NE(scenario.error().ToString().find("/nonexistent/dir/x.json"), std::string::npos);
}
