#include "app/Session.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/loop/Engine.h"
#include "platform/store/CurrencyStore.h"
#include "platform/store/LevelStore.h"
#include "platform/store/PlayerDatabase.h"
#include "platform/store/SaveStore.h"
#include "platform/store/SettingsStore.h"

namespace fs = std::filesystem;

namespace {

void ResetStores() {
    engine::PlayerDatabase::Reset();
    engine::SettingsStore::Reset();
    engine::LevelStore::Reset();
    engine::CurrencyStore::Reset();
}

std::uintmax_t SizeOrZero(const fs::path& path) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

}  // namespace

// A clean exit leaves the player's data in the database file alone, with no
// write-ahead log beside it that a copy of the file would miss.
TEST(Session, TheEndOfASessionClosesThePlayerDatabase) {
    ResetStores();
    std::string pattern = (fs::temp_directory_path() / "rampart-session-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    game::CommandLine line;
    line.dataDir = folder.string();

    ASSERT_TRUE(game::StartSession(line));
    ASSERT_TRUE(engine::SaveStore::Save("Gear", 4).ok());
    const fs::path log = folder / (std::string(engine::PlayerDatabase::kFileName) + "-wal");
    EXPECT_GT(SizeOrZero(log), 0u);

    game::EndSession();
    EXPECT_FALSE(engine::PlayerDatabase::IsOpen());
    EXPECT_EQ(SizeOrZero(log), 0u);
    EXPECT_EQ(engine::SaveStore::LoadInt("Gear"), 4);  // reopened: nothing was lost

    ResetStores();
    engine::Engine::Reset();
    std::error_code ec;
    fs::remove_all(folder, ec);
}
