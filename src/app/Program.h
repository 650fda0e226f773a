#pragma once

#include <string>
#include <vector>

namespace game {

// The whole program after the name it was called by: reads the command line,
// runs what it asks (the window, a screenshot, a headless run or a scripted
// battle) and returns the exit code, as UsageText lists them. Debug-level log
// lines reach stderr only with --verbose; warnings and errors always do.
int RunProgram(const std::vector<std::string>& args);

}  // namespace game
