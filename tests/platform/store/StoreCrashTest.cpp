#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <random>

#include "platform/core/Debug.h"
#include "platform/store/PlayerDatabase.h"
#include "platform/store/SaveStore.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/StoreFixture.h"

using engine::Debug;
using engine::LogCapture;
using engine::LogLevel;
using engine::PlayerDatabase;
using engine::SaveStore;
using engine::SettingsStore;

namespace {

// The child: counts upwards from what is stored, saving each number in the
// save store and then in the settings store, and reports each number through
// the pipe only after both saves have returned. Runs until it is killed.
[[noreturn]] void CountUntilKilled(const std::string& folder, int report) {
    std::int32_t failed = -1;
    if (!PlayerDatabase::Open(folder).ok()) {
        (void)!::write(report, &failed, sizeof failed);
        ::_exit(1);
    }
    // A bound, so a child whose parent has gone cannot run for ever.
    const int first = SaveStore::LoadInt("counter") + 1;
    for (std::int32_t i = first; i < first + 1'000'000; ++i) {
        SettingsStore::SetInt("counter", i);
        if (!SaveStore::Save("counter", i).ok() || !SettingsStore::Save().ok()) {
            (void)!::write(report, &failed, sizeof failed);
            ::_exit(1);
        }
        if (::write(report, &i, sizeof i) != sizeof i) {
            ::_exit(1);
        }
    }
    ::_exit(2);
}

bool ReadReport(int fd, std::int32_t& value) {
    return ::read(fd, &value, sizeof value) == static_cast<ssize_t>(sizeof value);
}

}  // namespace

class StoreCrashTest : public StoreTest {};

// A value whose save had returned is on disk however the program dies: the
// child is killed with SIGKILL at seeded moments, and every number it reported
// as saved must be there when the database is opened again.
TEST_F(StoreCrashTest, EveryValueWhoseSaveReturnedSurvivesSigkill) {
    Debug::SetEcho(false);
    std::mt19937 random(20261223);
    std::uniform_int_distribution<int> reportsBeforeKill(1, 8);
    std::uniform_int_distribution<int> spinBeforeKill(0, 200'000);
    std::int32_t confirmed = 0;
    constexpr int kKills = 30;

    for (int round = 0; round < kKills; ++round) {
        SCOPED_TRACE("kill #" + std::to_string(round));
        // Neither the connection nor its locks may be shared with the child.
        PlayerDatabase::Close();
        SettingsStore::Reset();
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            CountUntilKilled(folder_, pipeFds[1]);
        }
        ::close(pipeFds[1]);

        std::int32_t reported = confirmed;
        bool childFailed = false;
        for (int n = reportsBeforeKill(random); n > 0 && !childFailed; --n) {
            childFailed = !ReadReport(pipeFds[0], reported) || reported < 0;
        }
        // Kill at a moment inside the child's next writes, not just after a report.
        volatile int spin = spinBeforeKill(random);
        while (spin > 0) {
            spin = spin - 1;
        }
        ::kill(child, SIGKILL);
        // Numbers the child reported before it died still count as saved.
        std::int32_t late = 0;
        while (!childFailed && ReadReport(pipeFds[0], late)) {
            childFailed = late < 0;
            reported = late;
        }
        ::close(pipeFds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_FALSE(childFailed) << "the child could not save";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        ASSERT_GT(reported, confirmed) << "the child saved nothing before the kill";

        LogCapture log;
        ASSERT_TRUE(PlayerDatabase::Open(folder_).ok());
        EXPECT_FALSE(log.Contains(LogLevel::Warning, "could not be used"));
        // Each store holds the last reported number, or the one the child was
        // saving when it died.
        const int saved = SaveStore::LoadInt("counter");
        const int setting = SettingsStore::GetInt("counter");
        EXPECT_GE(saved, reported);
        EXPECT_LE(saved, reported + 1);
        EXPECT_GE(setting, reported);
        EXPECT_LE(setting, saved);
        confirmed = reported;
    }
    EXPECT_GE(confirmed, kKills);
}
