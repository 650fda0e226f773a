#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/HeadlessRun.h"
#include "app/Session.h"
#include "app/WindowRun.h"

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
