/*
 * Checks how ParseCommandLine turns arguments into options and which combinations it refuses. A
 * success yields a value whose fields the tests read; a refusal yields none and leaves a message
 * in error. The refusals stand in tables, where a row gives the arguments and, in two of the
 * three, a piece of text the message must hold. Fields such as seconds and seed are tested for
 * presence apart from their value, because a given 0 is not the same as nothing given.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

using game::ParseCommandLine;

TEST(CommandLine, ReadsEveryOption) {
    std::string error;
    auto line =
        ParseCommandLine({"--headless", "--scene", "Level 1", "--seconds", "12.5", "--seed", "42",
                          "--data-dir", "/tmp/x", "--dump", "GameControl", "--verbose"},
                         error);
    ASSERT_TRUE(line) << error;
    EXPECT_TRUE(line->headless);
    EXPECT_TRUE(line->verbose);
    EXPECT_EQ(line->scene, "Level 1");
    ASSERT_TRUE(line->seconds);
    EXPECT_DOUBLE_EQ(*line->seconds, 12.5);
    ASSERT_TRUE(line->seed.has_value());
    EXPECT_EQ(*line->seed, 42u);
    EXPECT_EQ(line->dataDir, "/tmp/x");
    EXPECT_EQ(line->dumpPath, "GameControl");

    // Without --seconds a headless run waits for the battle's end; 0 runs no frame.
    line = ParseCommandLine({"--headless"}, error);
    ASSERT_TRUE(line) << error;
    EXPECT_FALSE(line->seconds);
    EXPECT_FALSE(line->verbose);
    line = ParseCommandLine({"--headless", "--seconds", "0"}, error);
    ASSERT_TRUE(line && line->seconds) << error;
    EXPECT_EQ(*line->seconds, 0);
}

TEST(CommandLine, RefusesMistakesWithOneLine) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    // The message must name what the user has to look at: the bad value for "ten" or "-1", the
    // option itself where its value is missing, and the absent partner for --seconds without
    // --headless. The row with --scene before --headless shows that an option is not taken as
    // another one's value. 74 and 201 try the two ends of the scale's range.
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--headless", "--seconds"}, "--seconds"},
        {{"--headless", "--seconds", "ten"}, "ten"},
        {{"--headless", "--seconds", "-1"}, "-1"},
        {{"--headless", "--seed", "1.5"}, "1.5"},
        {{"--scene", "--headless"}, "--scene"},
        {{"--seconds", "3"}, "--headless"},
        {{"--seconds", "0"}, "--headless"},
        // The check runs nothing but itself.
        {{"--check", "--headless"}, "--check"},
        {{"--check", "--scene", "Sandbox"}, "--check"},
        {{"--window", "800x600", "--check"}, "--check"},
        // So does the icon renderer.
        {{"--render-icons", "--screenshot", "a.png"}, "--render-icons"},
        {{"--render-icons", "--check"}, "--render-icons"},
        // The interface scale is a stored setting within its range.
        {{"--ui-scale", "74"}, "74"},
        {{"--ui-scale", "201"}, "201"},
        {{"--ui-scale", "1.5"}, "1.5"},
        {{"--ui-scale", "150", "--headless", "--run", "a.json"}, "--run"},
        {{"--touch", "--check"}, "--check"},
    };
    for (const Case& c : cases) {
        // Fresh for each row, so a message left from the row before can't satisfy the checks.
        std::string error;
        EXPECT_FALSE(ParseCommandLine(c.args, error)) << c.args.front();
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        // Not even a closing newline may be in the message.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(CommandLine, ReadsWindowAndScreenshotOptions) {
    std::string error;
    auto line = ParseCommandLine(
        {"--screenshot", "out.png", "--frames", "5", "--window", "160x120", "--fullscreen"}, error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->screenshotPath, "out.png");
    EXPECT_EQ(line->frames, 5);
    EXPECT_EQ(line->windowWidth, 160);
    EXPECT_EQ(line->windowHeight, 120);
    EXPECT_TRUE(line->fullscreen);
    EXPECT_FALSE(line->touch);
    line = ParseCommandLine({"--touch", "--ui-scale", "150", "--scene", "Sandbox"}, error);
    ASSERT_TRUE(line) << error;
    EXPECT_TRUE(line->touch);
    EXPECT_EQ(line->uiScale, 150);
    // With no arguments the defaults show, such as 60 frames and a width of 1280.
    auto plain = ParseCommandLine({}, error);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->uiScale);
    EXPECT_EQ(plain->frames, 60);
    EXPECT_EQ(plain->windowWidth, 1280);
    // The ending is accepted in capitals too.
    EXPECT_TRUE(ParseCommandLine({"--screenshot", "shots/OUT.PNG"}, error)) << error;
    // 0 means that no benchmark was asked for; given as an argument, 0 is refused below.
    EXPECT_EQ(plain->benchmarkFrames, 0);
    line = ParseCommandLine({"--scene", "BattleDemo", "--benchmark-frames", "300"}, error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->benchmarkFrames, 300);

    // Sizes need two positive numbers: "1280" lacks the height, "0x720" has a width of 0 and "axb"
    // holds no numbers. The benchmark excludes headless, screenshot, --frames and --check, each
    // tried alone so that one rule can't hide another. The screenshot's ending counts with its
    // dot, so "png" fails, and it must come last, so "out.png.bak" fails too.
    const std::vector<std::string> bad[] = {
        {"--window", "1280"},
        {"--window", "0x720"},
        {"--window", "axb"},
        {"--frames", "0"},
        {"--frames", "-3"},
        {"--headless", "--screenshot", "a.png"},
        {"--headless", "--frames", "3"},
        {"--benchmark-frames", "0"},
        {"--benchmark-frames", "many"},
        {"--benchmark-frames", "10", "--headless"},
        {"--benchmark-frames", "10", "--screenshot", "a.png"},
        {"--benchmark-frames", "10", "--frames", "20"},
        {"--benchmark-frames", "10", "--check"},
        // The screenshot is PNG data, so its name must say so.
        {"--screenshot", "out.jpg"},
        {"--screenshot", "out"},
        {"--screenshot", "png"},
        {"--screenshot", "out.png.bak"},
    };
    for (const auto& args : bad) {
        EXPECT_FALSE(ParseCommandLine(args, error)) << args.back();
        EXPECT_FALSE(error.empty());
    }
}

TEST(CommandLine, ReadsAScenarioRunAndRefusesItsConflicts) {
    std::string error;
    auto line = ParseCommandLine(
        {"--headless", "--run", "win.json", "--report", "out.json", "--assets", "/a"}, error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->runPath, "win.json");
    EXPECT_EQ(line->reportPath, "out.json");
    EXPECT_EQ(line->assetsDir, "/a");

    // Without --report the report goes to the standard output.
    line = ParseCommandLine({"--headless", "--run", "win.json"}, error);
    ASSERT_TRUE(line) << error;
    EXPECT_TRUE(line->reportPath.empty());

    // The picture of a scripted battle: at a moment, a size and with a report.
    line = ParseCommandLine({"--screenshot", "shot.png", "--run", "win.json", "--seconds", "42.5",
                             "--window", "640x360", "--report", "out.json"},
                            error);
    ASSERT_TRUE(line) << error;
    // A scenario needs either --headless or --screenshot: the table below refuses it with neither
    // and with both.
    EXPECT_FALSE(line->headless);
    EXPECT_EQ(line->screenshotPath, "shot.png");
    EXPECT_EQ(line->runPath, "win.json");
    ASSERT_TRUE(line->seconds);
    EXPECT_DOUBLE_EQ(*line->seconds, 42.5);
    EXPECT_TRUE(line->windowGiven);
    EXPECT_EQ(line->windowWidth, 640);
    EXPECT_EQ(line->reportPath, "out.json");
    line = ParseCommandLine({"--screenshot", "shot.png", "--run", "win.json"}, error);
    ASSERT_TRUE(line) << error;
    // Neither option was given, so both must read as absent; windowWidth alone could not tell a
    // default from a chosen size.
    EXPECT_FALSE(line->seconds);
    EXPECT_FALSE(line->windowGiven);

    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    // A scenario run refuses --scene and --seed in both forms. --seconds depends on its company:
    // it is accepted above with --screenshot and --run together, where it picks the moment, but
    // refused for a headless scenario and for a screenshot without one. The expected text is the
    // option at odds or the one that is needed, so --run alone must bring up --headless.
    const Case cases[] = {
        {{"--run", "win.json"}, "--headless"},
        {{"--headless", "--report", "out.json"}, "--run"},
        {{"--headless", "--run"}, "--run"},
        {{"--headless", "--run", "win.json", "--scene", "Sandbox"}, "--scene"},
        {{"--headless", "--run", "win.json", "--seed", "3"}, "--seed"},
        {{"--headless", "--run", "win.json", "--seconds", "3"}, "--seconds"},
        // A scenario's picture: drawn, so not headless; its frames are the battle's.
        {{"--headless", "--run", "win.json", "--screenshot", "a.png"}, "--headless"},
        {{"--screenshot", "a.png", "--run", "win.json", "--frames", "3"}, "--frames"},
        {{"--screenshot", "a.png", "--run", "win.json", "--scene", "Sandbox"}, "--scene"},
        {{"--screenshot", "a.png", "--run", "win.json", "--seed", "3"}, "--seed"},
        {{"--screenshot", "a.png", "--run", "win.json", "--dump", "X"}, "--dump"},
        {{"--screenshot", "a.jpg", "--run", "win.json"}, ".png"},
        {{"--screenshot", "a.png", "--seconds", "3"}, "--seconds"},
        {{"--screenshot", "a.png", "--report", "out.json"}, "--run"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ParseCommandLine(c.args, error)) << c.args.back();
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    // Parsing an option does not show that users are told of it, so the usage text is searched
    // too.
    EXPECT_NE(std::string(game::UsageText()).find("--run SCENARIO.json"), std::string::npos);
    EXPECT_NE(std::string(game::UsageText()).find("--report REPORT.json"), std::string::npos);
}
