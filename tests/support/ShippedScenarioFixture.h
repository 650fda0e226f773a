#pragma once

#include <gtest/gtest.h>

#include "app/ScenarioRun.h"
#include "platform/core/Debug.h"
#include "platform/data/Assets.h"

// Scenarios played on the shipped assets: quiet while they play, and a fresh
// battle process afterwards for the next test.
class ShippedScenarioFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Assets::SetRoot(RAMPART_SOURCE_ASSET_DIR);
        engine::Debug::SetEcho(false);
    }
    void TearDown() override {
        game::ResetBattleProcess();
        engine::Debug::SetEcho(true);
    }
};
