#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace game {

// What a check of the asset folder found.
struct ContentCheckResult {
    int scenes = 0;     // scenes of the index that were checked
    int templates = 0;  // template files, databases not included
    int databases = 0;  // template files holding a database component
    // "file: object path: message", sorted, each once.
    std::vector<std::string> problems;

    // "check: 5 scenes, 23 templates, 4 databases: no problems" (or "2 problems").
    std::string Summary() const;
};

// Checks the content of the asset folder (Assets::Root()): every scene of the
// scene index, every template file outside scenes/, and what they refer to.
// Loads the scenes as the game does and runs each for one frame to let its
// routes form, so it starts from, and leaves, a fresh battle process.
ContentCheckResult CheckContent();

// The program's --check: the problems one per line, then the summary, to
// `out`. Returns the exit code: 0 when there is no problem, else 1.
int RunContentCheck(std::ostream& out);

}  // namespace game
