#pragma once

// A test fixture that gives every engine test a fresh process: no objects,
// scenes, routines or loaded assets, the clocks at zero, assets read from the
// test data folder and an empty active scene to build in.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/data/Assets.h"
#include "platform/input/InputFeed.h"
#include "platform/loop/Engine.h"
#include "platform/runtime/Time.h"
#include "platform/scene/Scene.h"

namespace enginetest {

// What test behaviours did, in order, as "name.Callback" lines.
inline std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

inline void Record(std::string line) {
    Calls().push_back(std::move(line));
}

inline int CountCalls(std::string_view line) {
    return static_cast<int>(std::count(Calls().begin(), Calls().end(), line));
}

// Position of the first occurrence of the line, or -1.
inline int IndexOfCall(std::string_view line) {
    auto it = std::find(Calls().begin(), Calls().end(), line);
    return it == Calls().end() ? -1 : static_cast<int>(it - Calls().begin());
}

// The recorded lines that end with the suffix, in order (".Awake" gives the
// wake order).
inline std::vector<std::string> CallsEndingWith(std::string_view suffix) {
    std::vector<std::string> found;
    for (const std::string& line : Calls()) {
        if (line.size() >= suffix.size() &&
            std::string_view(line).substr(line.size() - suffix.size()) == suffix) {
            found.push_back(line);
        }
    }
    return found;
}

class EngineFixture : public ::testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override { Restart(); }

    // The fresh state every test starts from; table-driven tests call it
    // again between cases that need their own clock.
    void Restart() {
        engine::Engine::Reset();
        engine::Assets::SetRoot(RAMPART_TEST_DATA_DIR "/assets");
        // The game's physics step; the engine's own default differs.
        engine::Time::SetFixedDeltaTime(0.015f);
        Calls().clear();
        scene_ = engine::SceneManager::CreateScene("Test");
    }

    void TearDown() override {
        engine::Engine::Reset();
        engine::Debug::SetEcho(true);
        Calls().clear();
    }

    // Tests that provoke warnings on purpose keep them off the terminal.
    static void Quiet() { engine::Debug::SetEcho(false); }

    static void Frame(double seconds = kFrame) { engine::Engine::Step(seconds); }
    static void Frames(int count, double seconds = kFrame) {
        for (int i = 0; i < count; ++i) {
            engine::Engine::Step(seconds);
        }
    }

    // A left click at the screen point (pixels from the bottom-left): the
    // button goes down in one frame and up in the next.
    static void Click(engine::Vector2 at) {
        engine::InputFeed::MoveMouse(at);
        engine::InputFeed::PressMouse(0);
        Frame();
        engine::InputFeed::ReleaseMouse(0);
        Frame();
    }

    engine::Scene* scene_ = nullptr;
};

}  // namespace enginetest
