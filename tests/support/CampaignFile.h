#pragma once

// A campaign for tests that depend on how far the player has come: 40
// levels, "Level 1" to "Level 40" of the group "Campaign Level", the first
// `lastUnlocked` of them open, written to `file` and read by the level store.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/store/LevelStore.h"

namespace testsupport {

inline ::testing::AssertionResult UseCampaign(const std::filesystem::path& file, int lastUnlocked) {
    std::ofstream out(file);
    out << "{ \"levels\": [";
    for (int i = 1; i <= 40; ++i) {
        out << (i > 1 ? "," : "") << "{ \"name\": \"Level " << i
            << "\", \"group\": \"Campaign Level\", \"locked\": "
            << (i <= lastUnlocked ? "false" : "true") << " }";
    }
    out << "] }";
    out.close();
    auto read = engine::LevelStore::Init(file.string());
    if (!read.ok()) {
        return ::testing::AssertionFailure() << read.error().ToString();
    }
    return ::testing::AssertionSuccess();
}

}  // namespace testsupport
