#include "app/Program.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Session.h"
#include "platform/render/Image.h"
#include "platform/render/Renderer.h"
#include "platform/store/SettingsStore.h"
#include "platform/window/Window.h"
#include "ui/UIMainControl.h"

// The program as a command line runs it: exit codes, what it prints, and
// what reaches stderr.

namespace {

namespace fs = std::filesystem;

const std::string kAssets = RAMPART_SOURCE_ASSET_DIR;
const std::string kScenarios = RAMPART_SOURCE_ASSET_DIR "/../docs/scenarios/";
const std::string kTestData = RAMPART_TEST_DATA_DIR;
// A battle that ends by itself, lost, a few seconds in.
const std::string kShortBattle = kTestData + "/app/shortBattle.json";
// A headless run that waits for a battle which never ends stops after this many frames.
constexpr long long kCapFrames = static_cast<long long>(game::kHeadlessMaxSeconds * 60);

struct Ran {
    int code = -1;
    std::string out;
    std::string err;
};

class Program : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("rampart-program-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // The player's data goes to the test's folder, the assets come from the
    // shipped ones; a scripted run (which touches no stores) takes only the
    // assets.
    Ran Run(std::vector<std::string> args) const {
        const bool scripted = std::find(args.begin(), args.end(), "--run") != args.end();
        args.insert(args.end(), {"--assets", kAssets});
        if (!scripted) {
            args.insert(args.end(), {"--data-dir", (folder_ / "data").string()});
        }
        Ran ran;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        ran.code = game::RunProgram(args);
        ran.err = ::testing::internal::GetCapturedStderr();
        ran.out = ::testing::internal::GetCapturedStdout();
        return ran;
    }

    std::string Path(const char* name) const { return (folder_ / name).string(); }

    fs::path folder_;
};

std::string Joined(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& arg : args) {
        line += (line.empty() ? "" : " ") + arg;
    }
    return line;
}

// A hidden GL window kept open for the life of the process: the program
// closes its own, and a GL driver unloaded with the last window leaves
// allocations that the leak checker would blame on the test.
struct KeptGl {
    engine::Window* window = nullptr;
    engine::Renderer* renderer = nullptr;
};

void KeepGlDriverLoaded() {
    static const KeptGl kept = [] {
        KeptGl gl;
        engine::WindowOptions options;
        options.width = 16;
        options.height = 16;
        options.hidden = true;
        options.vsync = false;
        if (auto window = engine::Window::Open(options); window.ok()) {
            gl.window = window.value().release();
            if (auto renderer = engine::Renderer::Create(); renderer.ok()) {
                gl.renderer = renderer.value().release();
            }
        }
        return gl;
    }();
    (void)kept;
}

// The frame count of a headless run's summary line, or -1.
long long FramesOf(const std::string& summary) {
    long long frames = -1;
    const std::size_t colon = summary.find("\": ");
    if (colon == std::string::npos ||
        std::sscanf(summary.c_str() + colon + 3, "%lld frames", &frames) != 1) {
        return -1;
    }
    return frames;
}

TEST_F(Program, ExitCodesSayWhoIsToBlame) {
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* err;  // a part of what stderr says
    };
    const Case cases[] = {
        {{"--bogus"}, 2, "unknown option '--bogus'"},
        {{"--screenshot", Path("shot.jpg")}, 2, "ending in .png"},
        // A scene that is nowhere is refused before any window opens.
        {{"--headless", "--scene", "NoSuchScene"}, 2, "unknown scene 'NoSuchScene'"},
        {{"--screenshot", Path("shot.png"), "--scene", "NoSuchScene"}, 2, "unknown scene"},
        {{"--headless", "--seconds", "0", "--scene", "EngineSample", "--dump", "Nowhere"},
         2,
         "no object at 'Nowhere'"},
        {{"--headless", "--run", Path("none.json")}, 2, "none.json"},
        // A scene file that exists but does not load is a failed run.
        {{"--headless", "--scene", kTestData + "/assets/scenes/broken.json"}, 1, "not valid JSON"},
        {{"--headless", "--seconds", "0.5", "--scene", "EngineSample"}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        const Ran ran = Run(c.args);
        EXPECT_EQ(ran.code, c.code) << ran.err;
        EXPECT_NE(ran.err.find(c.err), std::string::npos) << ran.err;
    }
    const Ran help = Run({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("exit codes: 0 done; 1 the run failed"), std::string::npos);
    EXPECT_NE(help.out.find("2 bad arguments"), std::string::npos);
}

TEST_F(Program, HeadlessWithoutSecondsRunsUntilTheBattleEnds) {
    struct Case {
        std::vector<std::string> args;
        long long frames;  // -1: fewer than the cap
        const char* ending;
    };
    const Case cases[] = {
        {{"--headless", "--scene", kShortBattle}, -1, "; the battle was lost\n"},
        // --seconds runs its length, past the battle's end.
        {{"--headless", "--scene", kShortBattle, "--seconds", "20"}, 1200, "wall time\n"},
        {{"--headless", "--scene", "Sandbox"},
         kCapFrames,
         "; the battle did not end within 3600 s\n"},
        {{"--headless", "--scene", "EngineSample"}, kCapFrames, "; no battle in the scene\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        const Ran ran = Run(c.args);
        ASSERT_EQ(ran.code, 0) << ran.err;
        const long long frames = FramesOf(ran.out);
        if (c.frames < 0) {
            EXPECT_GT(frames, 0) << ran.out;
            EXPECT_LT(frames, kCapFrames) << ran.out;
        } else {
            EXPECT_EQ(frames, c.frames) << ran.out;
        }
        EXPECT_TRUE(ran.out.ends_with(c.ending)) << ran.out;
    }
}

TEST_F(Program, DebugLinesReachStderrOnlyWithVerbose) {
    const std::string idle = kScenarios + "sandbox-idle.json";
    const std::string badContent = kTestData + "/assets/scenes/badContent.json";
    struct Case {
        std::vector<std::string> args;
        bool debugLines;
    };
    const Case cases[] = {
        {{"--headless", "--run", idle, "--report", Path("r.json")}, false},
        {{"--headless", "--run", idle, "--report", Path("r.json"), "--verbose"}, true},
        {{"--headless", "--scene", kShortBattle, "--verbose"}, true},
        {{"--headless", "--scene", kShortBattle}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        const Ran ran = Run(c.args);
        ASSERT_EQ(ran.code, 0) << ran.err;
        // The spawner logs each wave it starts and each creep it sends.
        EXPECT_EQ(ran.err.find("spawning wave1\n") != std::string::npos, c.debugLines) << ran.err;
        EXPECT_EQ(ran.err.find("Runner-Path-0-0\n") != std::string::npos, c.debugLines) << ran.err;
    }
    // Warnings and errors show without it.
    const Ran warned = Run({"--headless", "--seconds", "0", "--scene", badContent});
    EXPECT_EQ(warned.code, 0);
    EXPECT_NE(warned.err.find("warning: " + badContent + ": Keeper: unknown component type"),
              std::string::npos)
        << warned.err;
    EXPECT_NE(warned.err.find("error: Asset 'Towers/NotThere'"), std::string::npos) << warned.err;
}

// The picture of a scripted battle comes from the same battle as the
// headless report: the same report, byte for byte, at the picture's moment.
TEST_F(Program, AScenarioPictureShowsTheBattleTheHeadlessRunReports) {
    KeepGlDriverLoaded();
    const auto write = [&](const char* name, const std::string& top) {
        std::ofstream(Path(name)) << "{ \"scene\": \"Sandbox\", \"seed\": 3, " << top
                                  << R"(, "actions": [
            { "t": 0.5, "do": "build", "tower": "GunJet1", "pos": [-2.25, 0, 0.75] },
            { "t": 0.5, "do": "spawn" },
            { "t": 1.0, "do": "select", "pos": [-2.25, 0, 0.75] },
            { "t": 1.0, "do": "pointer", "pos": [0.75, 0, -0.75] },
            { "t": 9.0, "do": "select", "pos": [0.75, 0, -0.75] } ] })";
        return Path(name);
    };
    const std::string longer = write("long.json", "\"maxSeconds\": 60");
    const std::string headless = write("short.json", R"("maxSeconds": 4, "screen": [320, 180])");

    const Ran shot = Run({"--screenshot", Path("shot.png"), "--run", longer, "--seconds", "4",
                          "--window", "320x180", "--report", Path("shot.json")});
    ASSERT_EQ(shot.code, 0) << shot.err;
    EXPECT_NE(shot.out.find("320x180, 1 frames"), std::string::npos) << shot.out;
    // The PNG header's size fields: width and height, big-endian.
    std::ifstream png(Path("shot.png"), std::ios::binary);
    unsigned char header[24] = {};
    png.read(reinterpret_cast<char*>(header), sizeof header);
    ASSERT_TRUE(png) << "no picture";
    EXPECT_EQ((header[18] << 8) | header[19], 320);
    EXPECT_EQ((header[22] << 8) | header[23], 180);

    ASSERT_EQ(Run({"--headless", "--run", headless, "--report", Path("headless.json")}).code, 0);
    const auto read = [&](const char* name) {
        std::ifstream in(Path(name));
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string report = read("shot.json");
    EXPECT_EQ(report, read("headless.json"));
    EXPECT_NE(report.find("\"time\": 4.0,"), std::string::npos) << report;
    // The action after the picture's moment did not run.
    EXPECT_NE(report.find("Not run"), std::string::npos) << report;

    // A scenario that is wrong is refused before anything is drawn.
    const Ran bad = Run({"--screenshot", Path("bad.png"), "--run", Path("none.json")});
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("none.json"), std::string::npos) << bad.err;
    EXPECT_FALSE(fs::exists(Path("bad.png")));
}

// The icon renderer draws each tower and creep of a tiny asset folder alone:
// a 128 px square with the model in the middle and nothing in the corners.
TEST_F(Program, RenderIconsDrawsEachUnitOfTheDatabasesOnATransparentSquare) {
    KeepGlDriverLoaded();
    const fs::path assets = folder_ / "icons";
    fs::copy(kTestData + "/icons", assets, fs::copy_options::recursive);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int code = game::RunProgram({"--render-icons", "--assets", assets.string()});
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string out = ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, 0) << err;
    for (const char* icon : {"ui/icons/towers/Block1.png", "ui/icons/creeps/Ball.png"}) {
        SCOPED_TRACE(icon);
        EXPECT_NE(out.find(icon), std::string::npos) << out;
        auto image = engine::Image::LoadPng((assets / icon).string());
        ASSERT_TRUE(image.ok()) << image.error().ToString();
        ASSERT_EQ(image.value().width, 128);
        ASSERT_EQ(image.value().height, 128);
        int solid = 0, clear = 0;
        for (int y = 0; y < 128; ++y) {
            for (int x = 0; x < 128; ++x) {
                const std::uint8_t alpha = image.value().Pixel(x, y)[3];
                solid += alpha == 255;
                clear += alpha == 0;
            }
        }
        // The model fills a good part of the square, framed: it touches no corner.
        EXPECT_GT(solid, 128 * 128 / 10);
        EXPECT_GT(clear, 128 * 128 / 4);
        for (int corner = 0; corner < 4; ++corner) {
            EXPECT_EQ(image.value().Pixel(corner & 1 ? 127 : 0, corner & 2 ? 127 : 0)[3], 0);
        }
        EXPECT_GT(image.value().Pixel(64, 64)[3], 0);
    }

    // A file where a folder of icons should go: the write fails, and says so.
    fs::remove_all(assets / "ui/icons/creeps");
    std::FILE* blocker = std::fopen((assets / "ui/icons/creeps").string().c_str(), "w");
    ASSERT_NE(blocker, nullptr);
    std::fclose(blocker);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int failed = game::RunProgram({"--render-icons", "--assets", assets.string()});
    const std::string failure = ::testing::internal::GetCapturedStderr();
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(failed, 1);
    EXPECT_NE(failure.find("Ball.png"), std::string::npos) << failure;
}

}  // namespace

// The interface scale given once is the player's setting for later runs.
TEST_F(Program, TheInterfaceScaleIsKeptInThePlayersSettings) {
    ASSERT_EQ(Run({"--headless", "--scene", "Sandbox", "--seconds", "0", "--ui-scale", "150"}).code,
              0);
    game::CommandLine line;
    line.dataDir = (folder_ / "data").string();
    ASSERT_TRUE(game::StartSession(line));
    EXPECT_EQ(engine::SettingsStore::GetInt(game::UIMainControl::kUIScaleKey, 0), 150);
    EXPECT_FLOAT_EQ(game::UIMainControl::GetUIScaleSetting(), 1.5f);
    game::EndSession();
}
