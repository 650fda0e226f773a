#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/HeadlessRun.h"
#include "app/ScenarioRun.h"
#include "app/Session.h"
#include "app/WindowRun.h"
#include "platform/data/Assets.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto line = game::ParseCommandLine(args, error);
    if (!line) {
        std::fprintf(stderr, "rampart: %s\n", error.c_str());
        return 2;
    }
    if (line->help) {
        std::fputs(game::UsageText(), stdout);
        return 0;
    }
    if (line->version) {
        std::printf("rampart %s\n", RAMPART_VERSION);
        return 0;
    }
    if (!line->runPath.empty()) {
        // A scripted battle starts from a fresh process state of its own and
        // touches none of the player's stores.
        if (!line->assetsDir.empty()) {
            engine::Assets::SetRoot(line->assetsDir);
        }
        return game::RunScenario(line->runPath, line->reportPath, std::cout, std::cerr);
    }
    if (!game::StartSession(*line)) {
        return 1;
    }
    int code = 0;
    if (line->headless) {
        code = game::RunHeadless(*line);
    } else if (!line->screenshotPath.empty()) {
        code = game::RunScreenshot(*line);
    } else {
        code = game::RunWindow(*line);
    }
    game::EndSession();
    return code;
}
