/*
 * Lays out a battle report as JSON text by hand and uses the JSON library for the values alone.
 * ToJson builds one string from top to bottom: single fields through one helper, then towers,
 * actions and events, whose entries are first made into lines and then joined by a second helper.
 * The fixed key order and the rounding in TwoDecimals keep reports comparable.
 */
#include "app/BattleReport.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace game {

namespace {

using ordered_json = nlohmann::ordered_json;

// Times and positions are written with two decimals: enough to read, and
// free of the float noise that would make reports hard to compare by eye.
double TwoDecimals(double value) {
    // 1.236 becomes 123.6, rounds to 124 and gives 1.24. -0.004 becomes -0.4 and rounds to
    // negative zero, which equals 0 and is replaced by plain 0.0.
    double rounded = std::round(value * 100.0) / 100.0;
    return rounded == 0 ? 0.0 : rounded;  // never "-0.0"
}

ordered_json Point(const engine::Vector3& p) {
    return ordered_json::array({TwoDecimals(p.x), TwoDecimals(p.y), TwoDecimals(p.z)});
}

}  // namespace

std::string BattleReport::ToJson() const {
    // One line per field, and one line per entry of the long lists, so that
    // reports read well and compare well line by line.
    std::string out = "{\n";
    // Both helpers add a comma unless last is set. JSON allows none after the final member, so
    // exactly one call, the events list, passes true; a member added after it must take that over.
    auto field = [&out](const char* key, const std::string& valueText, bool last = false) {
        out += "  \"";
        out += key;
        out += "\": ";
        out += valueText;
        out += last ? "\n" : ",\n";
    };
    auto list = [&out](const char* key, const std::vector<std::string>& lines, bool last) {
        out += "  \"";
        out += key;
        out += "\": [";
        // Each separator comes before its entry, so none trails; an empty list closes at once as
        // [].
        for (std::size_t i = 0; i < lines.size(); ++i) {
            out += i == 0 ? "\n    " : ",\n    ";
            out += lines[i];
        }
        out += lines.empty() ? "]" : "\n  ]";
        out += last ? "\n" : ",\n";
    };
    // Going through ordered_json also quotes and escapes the text, so a quote or backslash in a
    // name can't break the report.
    field("scene", ordered_json(scene).dump());
    field("seed", ordered_json(seed).dump());
    field("result", ordered_json(result).dump());
    field("time", ordered_json(TwoDecimals(time)).dump());
    field("frames", ordered_json(frames).dump());
    field("life", ordered_json(life).dump());
    field("lifeCap", ordered_json(lifeCap).dump());
    field("resources", ordered_json(resources).dump());
    field("waves",
          ordered_json{{"total", wavesTotal}, {"current", wavesCurrent}, {"cleared", wavesCleared}}
              .dump());
    field("creeps", ordered_json{{"spawned", creepsSpawned},
                                 {"killed", creepsKilled},
                                 {"reachedGoal", creepsReachedGoal}}
                        .dump());
    if (ui.present) {
        field("ui", ordered_json{{"life", ui.life},
                                 {"wave", ui.wave},
                                 {"levelName", ui.levelName},
                                 {"timer", ui.timer},
                                 {"resources", ui.resources},
                                 {"panels", ui.panels},
                                 {"messages", ui.messages}}
                        .dump());
    }
    std::vector<std::string> lines;
    for (const ReportTower& tower : towers) {
        lines.push_back(ordered_json{
            {"unitName", tower.unitName},
            {"scaffoldID", tower.scaffoldID},
            {"instanceID", tower.instanceID},
            {"pos", Point(tower.pos)},
            {"level", tower.level},
            {"value",
             tower.value}}.dump());
    }
    list("towers", lines, false);
    lines.clear();
    for (const ReportAction& action : actions) {
        ordered_json entry = {{"index", action.index},
                              {"t", TwoDecimals(action.t)},
                              {"do", action.what},
                              {"message", action.message}};
        if (action.ran) {
            entry["ranAt"] = TwoDecimals(action.ranAt);
        }
        if (!action.status.empty()) {
            entry["status"] = action.status;
        }
        lines.push_back(entry.dump());
    }
    list("actions", lines, false);
    lines.clear();
    lines.reserve(events.size());
    for (const RecordedEvent& event : events) {
        // The payload is already JSON text.
        std::string line = "{\"t\":" + ordered_json(TwoDecimals(event.t)).dump() +
                           ",\"event\":" + ordered_json(event.event).dump();
        // Spliced in as it stands, since dumping it would turn it into a quoted string. It must
        // therefore be one valid JSON value, or the whole report stops being JSON.
        if (!event.valueJson.empty()) {
            line += ",\"value\":" + event.valueJson;
        }
        lines.push_back(line + "}");
    }
    list("events", lines, true);
    out += "}\n";
    return out;
}

}  // namespace game
