#pragma once

// Plays one scripted battle without a window: loads the scenario's scene on a
// fresh process state, steps the frame loop on a fixed frame time, performs
// the scripted actions through the same operations a player's taps reach,
// and reports what happened. The same scenario gives the same report, byte
// for byte.

#include <functional>
#include <iosfwd>
#include <string>

#include "app/BattleReport.h"
#include "app/Scenario.h"

namespace game {

struct ScenarioOutcome {
    // 0: played; 1: the run could not go on (a scene file that does not load);
    // 2: the scenario is wrong (an unknown scene or tower, a run that would
    // take more than kMaxScenarioFrames) or the scene's content failed (an
    // exception escaped a component; the line names its file and object).
    int exitCode = 0;
    std::string error;  // one line when exitCode is not 0
    BattleReport report;
};

// Plays the scenario. The loaded scene stays for the caller to look at until
// the engine is reset. `lastFrame`, when given, runs once after the last
// scripted frame and before the report is made, so that what it does (the
// screenshot draws one frame there) is what the report describes.
ScenarioOutcome PlayScenario(const Scenario& scenario,
                             const std::function<void()>& lastFrame = nullptr);

// The program's --run: reads the scenario file, plays it and writes the
// report to reportPath (to `out` when the path is empty). Mistakes go to
// `err` as one line. Returns the exit code (2 for a bad scenario).
int RunScenario(const std::string& scenarioPath, const std::string& reportPath, std::ostream& out,
                std::ostream& err);

// Writes a report's text to the file; a file that cannot be written is one
// line on `err` and exit code 1, else 0.
int WriteReportFile(const std::string& text, const std::string& reportPath, std::ostream& err);

// Back to a fresh process for a battle: the engine, then the battle code's
// process-wide state (ResetBattleProcessState) and the battle sound's.
void ResetBattleProcess();

}  // namespace game
