#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/Debug.h"
#include "platform/store/CurrencyStore.h"
#include "platform/store/LevelStore.h"
#include "platform/store/PlayerDatabase.h"
#include "platform/store/SettingsStore.h"

// Every store test gets a fresh player data folder of its own and fresh store
// state, and leaves neither behind.
class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetStores();
        std::string pattern = (std::filesystem::temp_directory_path() / "rampart-store-XXXXXX");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        folder_ = (root_ / "data").string();
        // Nothing a test does may reach the player's real data folder.
        if (const char* xdg = std::getenv("XDG_DATA_HOME")) {
            oldXdg_ = xdg;
        }
        ::setenv("XDG_DATA_HOME", (root_ / "xdg").c_str(), 1);
        ASSERT_TRUE(engine::PlayerDatabase::Open(folder_).ok());
    }

    void TearDown() override {
        ResetStores();
        engine::Debug::SetEcho(true);
        if (oldXdg_) {
            ::setenv("XDG_DATA_HOME", oldXdg_->c_str(), 1);
        } else {
            ::unsetenv("XDG_DATA_HOME");
        }
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    // Closes the database and opens it again, as a restart of the game would
    // (without the Save a clean exit makes).
    void Reopen() {
        engine::PlayerDatabase::Close();
        ASSERT_TRUE(engine::PlayerDatabase::Open(folder_).ok());
    }

    std::string DatabaseFile() const { return folder_ + "/" + engine::PlayerDatabase::kFileName; }

    static void ResetStores() {
        engine::PlayerDatabase::Reset();
        engine::SettingsStore::Reset();
        engine::LevelStore::Reset();
        engine::CurrencyStore::Reset();
    }

    std::optional<std::string> oldXdg_;
    std::filesystem::path root_;
    std::string folder_;
};
