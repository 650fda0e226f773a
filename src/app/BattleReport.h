#pragma once

// What a scripted run reports: the result, the clock, life and resources,
// wave and creep counts, the towers standing at the end, what became of each
// scripted action and every hub event; with the battle interface, its labels
// and open panels. Written as JSON, the same bytes for
// the same run.

#include <string>
#include <vector>

#include "app/EventRecorder.h"
#include "app/InterfaceReport.h"
#include "platform/math/Vector3.h"

namespace game {

struct ReportTower {
    std::string unitName;
    int scaffoldID = -1;
    int instanceID = -1;
    engine::Vector3 pos;
    int level = 1;
    std::vector<int> value;
};

struct ReportAction {
    int index = 0;
    double t = 0;         // the scripted time
    std::string what;     // the scenario's "do" word
    bool ran = false;     // false when the run ended before its turn
    double ranAt = 0;     // game time it ran at
    std::string message;  // empty when the game accepted it
    std::string status;   // build only: the placement check's answer
};

struct BattleReport {
    std::string scene;
    unsigned long long seed = 1;
    std::string result = "unfinished";  // "won", "lost" or "unfinished"
    double time = 0;
    long long frames = 0;
    int life = 0;
    int lifeCap = -1;
    std::vector<int> resources;
    int wavesTotal = 0;
    int wavesCurrent = 0;
    int wavesCleared = 0;
    int creepsSpawned = 0;
    int creepsKilled = 0;
    int creepsReachedGoal = 0;
    // Written only when the scene has the battle interface.
    ReportInterface ui;
    std::vector<ReportTower> towers;
    std::vector<ReportAction> actions;
    std::vector<RecordedEvent> events;

    // The report as indented JSON text ending in a newline.
    std::string ToJson() const;
};

}  // namespace game
