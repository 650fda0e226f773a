#include "app/Program.h"

#include <cstdio>
#include <iostream>

#include "app/CommandLine.h"
#include "app/ContentCheck.h"
#include "app/HeadlessRun.h"
#include "app/IconRender.h"
#include "app/ScenarioRun.h"
#include "app/Session.h"
#include "app/WindowRun.h"
#include "platform/core/Debug.h"
#include "platform/data/Assets.h"
#include "platform/scene/Scene.h"
#include "platform/store/SettingsStore.h"
#include "ui/UIMainControl.h"

namespace game {

namespace {

// Settles the scene the run starts at: the one asked for, or the first of the
// scene index. Returns 0, or the exit code with the reason printed: a scene
// that is nowhere is a mistake in the arguments.
int ChooseStartScene(CommandLine& line) {
    if (line.scene.empty()) {
        const auto& index = engine::SceneManager::index();
        if (index.empty()) {
            std::fprintf(stderr, "rampart: the scene index is empty; name a scene with --scene\n");
            return 1;
        }
        line.scene = index.front().name;
        return 0;
    }
    if (engine::SceneManager::ResolveSceneFile(line.scene).empty()) {
        std::fprintf(stderr,
                     "rampart: unknown scene '%s' (neither a name in the scene index nor a scene "
                     "file)\n",
                     line.scene.c_str());
        return 2;
    }
    return 0;
}

int RunParsed(CommandLine& line) {
    if (line.check) {
        // Like a scripted run, the check touches none of the player's stores.
        if (!line.assetsDir.empty()) {
            engine::Assets::SetRoot(line.assetsDir);
        }
        return RunContentCheck(std::cout);
    }
    if (line.renderIcons) {
        if (!line.assetsDir.empty()) {
            engine::Assets::SetRoot(line.assetsDir);
        }
        return RunRenderIcons(std::cout);
    }
    // Touch mode holds for every battle of the run, scripted ones included.
    UIMainControl::forceTouchMode = line.touch;
    if (!line.runPath.empty()) {
        // A scripted battle starts from a fresh process state of its own and
        // touches none of the player's stores.
        if (!line.assetsDir.empty()) {
            engine::Assets::SetRoot(line.assetsDir);
        }
        if (!line.screenshotPath.empty()) {
            return RunScenarioScreenshot(line);
        }
        return RunScenario(line.runPath, line.reportPath, std::cout, std::cerr);
    }
    if (!StartSession(line)) {
        return 1;
    }
    if (line.uiScale) {
        engine::SettingsStore::SetInt(UIMainControl::kUIScaleKey, *line.uiScale);
        if (auto saved = engine::SettingsStore::Save(); !saved.ok()) {
            std::fprintf(stderr, "rampart: the interface scale was not kept: %s\n",
                         saved.error().ToString().c_str());
        }
    }
    int code = ChooseStartScene(line);
    if (code == 0) {
        if (line.headless) {
            code = RunHeadless(line);
        } else if (!line.screenshotPath.empty()) {
            code = RunScreenshot(line);
        } else {
            code = RunWindow(line);
        }
    }
    EndSession();
    return code;
}

}  // namespace

int RunProgram(const std::vector<std::string>& args) {
    std::string error;
    auto line = ParseCommandLine(args, error);
    if (!line) {
        std::fprintf(stderr, "rampart: %s\n", error.c_str());
        return 2;
    }
    if (line->help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (line->version) {
        std::printf("rampart %s\n", RAMPART_VERSION);
        return 0;
    }
    // The spawner logs every wave and every creep it sends: worth reading
    // while working on content, noise in a run that only wants the result.
    const engine::LogLevel echoBefore = engine::Debug::EchoLevel();
    engine::Debug::SetEchoLevel(line->verbose ? engine::LogLevel::Log : engine::LogLevel::Warning);
    const int code = RunParsed(*line);
    engine::Debug::SetEchoLevel(echoBefore);
    return code;
}

}  // namespace game
