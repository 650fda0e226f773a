#include "app/Program.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

// The program as a command line runs it: exit codes, what it prints, and
// what reaches stderr.

namespace {

namespace fs = std::filesystem;

const std::string kAssets = RAMPART_SOURCE_ASSET_DIR;
const std::string kTestData = RAMPART_TEST_DATA_DIR;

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

}  // namespace
