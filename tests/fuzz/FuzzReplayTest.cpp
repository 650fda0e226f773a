/*
 * Replays stored fuzz inputs as an ordinary test: each target pairs a folder with a check that
 * takes a file's bytes and returns an empty string on success or a complaint otherwise.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "FuzzCheck.h"
#include "platform/core/Debug.h"

namespace {

// Every input kept in tests/data/fuzz/<target>/ (each once crashed a reader
// or broke one of its promises) still passes its target's check.
TEST(FuzzReplay, KeptInputsPassTheirTargetsCheck) {
    struct Target {
        const char* folder;
        std::function<std::string(std::string_view)> check;
    };
    const Target targets[] = {
        {"scenario", fuzz::CheckScenario},
        {"scene", fuzz::CheckSceneFile},
        {"data", fuzz::CheckDataFiles},
        {"gltf", fuzz::CheckModelFile},
    };
    engine::Debug::SetEcho(false);
    for (const Target& target : targets) {
        const auto folder = std::filesystem::path(RAMPART_TEST_DATA_DIR) / "fuzz" / target.folder;
        int replayed = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            // Binary mode keeps the bytes as stored, without newline translation, so the check
            // sees the exact input.
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            // The complaint is compared rather than asserted, so one bad input does not hide the
            // others.
            EXPECT_EQ(target.check(bytes.str()), "") << entry.path();
            ++replayed;
        }
        // An empty folder would otherwise pass without checking anything.
        EXPECT_GT(replayed, 0) << folder;
    }
    engine::Debug::SetEcho(true);
}

}  // namespace
