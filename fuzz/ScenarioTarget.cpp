/*
 * Parses an input as a scenario from memory. A refusal must be one line starting with the file
 * name given to the parser; an accepted scenario must keep the limits checked below.
 */
#include <cmath>

#include "FuzzCheck.h"
#include "app/Scenario.h"

namespace fuzz {

std::string CheckScenario(std::string_view input) {
    const std::string file = "fuzz.json";
    auto scenario = game::ParseScenario(std::string(input), file);
    if (!scenario.ok()) {
        return CheckFailureLine(scenario.error().ToString(), file, "scenario");
    }
    const game::Scenario& s = scenario.value();
    // What the runner relies on: a bounded run and actions in time.
    if (!(s.frameTime >= game::kShortestScenarioFrame && s.frameTime <= 1.0 / 3.0)) {
        return "scenario: frameTime out of bounds was accepted";
    }
    // Asked as "not within the limits" so that NaN, for which these comparisons are false, is
    // caught as well.
    if (!(s.maxSeconds > 0 &&
          s.maxSeconds / s.frameTime <= static_cast<double>(game::kMaxScenarioFrames))) {
        return "scenario: a run beyond the frame cap was accepted";
    }
    for (const game::ScenarioAction& action : s.actions) {
        if (!std::isfinite(action.t) || action.t < 0) {
            return "scenario: an action time that is no time was accepted";
        }
    }
    return {};
}

}  // namespace fuzz

RAMPART_FUZZ_TARGET(fuzz::CheckScenario)
