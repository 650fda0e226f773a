/*
 * Turns the JSON text of a scenario into a Scenario, or into an error that names the file and,
 * where known, the action. ReadScenarioFile loads the text and hands it to ParseScenario, which
 * parses the JSON and lets ReadTop check the top-level fields and pass the entries of the action
 * list to ReadAction. The readers return a problem as text, with an empty text for success, and
 * reading stops at the first problem. Optional fields that are left out keep the defaults of
 * Scenario and ScenarioAction. A Scenario filled halfway is dropped on failure and does not reach
 * the caller.
 */
#include "app/Scenario.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/TextFile.h"
#include "platform/data/JsonFile.h"

namespace game {

namespace {

using nlohmann::json;

struct DoWord {
    const char* word;
    ScenarioDo what;
};

// Read in both directions: ReadAction looks up the word and ScenarioDoName the value, so a word
// and a value may stand here only once. A new action needs a row here, its fields in FieldsOf and
// a case in ReadAction.
constexpr DoWord kDoWords[] = {
    {"build", ScenarioDo::Build},
    {"upgrade", ScenarioDo::Upgrade},
    {"sell", ScenarioDo::Sell},
    {"targetPriority", ScenarioDo::TargetPriority},
    {"scanAngle", ScenarioDo::ScanAngle},
    {"spawn", ScenarioDo::Spawn},
    {"fastForward", ScenarioDo::FastForward},
    {"pause", ScenarioDo::Pause},
    {"resume", ScenarioDo::Resume},
    {"select", ScenarioDo::Select},
    {"pointer", ScenarioDo::Pointer},
    {"tap", ScenarioDo::Tap},
    {"key", ScenarioDo::Key},
};

// A problem found while reading; `where` is "" or "action N".
struct Problem {
    std::string where;
    std::string what;
};

// A whole number that fits an int (2.0 counts; 2.5 and 3e9 do not).
bool IsWhole(const json& value) {
    constexpr auto kMin = std::numeric_limits<int>::min();
    constexpr auto kMax = std::numeric_limits<int>::max();
    // Asked first because is_number_integer holds for unsigned values too: read as a signed 64-bit
    // number, 18446744073709551615 would turn into -1 and pass. Here 2147483647 passes and
    // 2147483648 does not.
    if (value.is_number_unsigned()) {
        return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(kMax);
    }
    if (value.is_number_integer()) {
        return value.get<std::int64_t>() >= kMin && value.get<std::int64_t>() <= kMax;
    }
    // The bound of 2e9 lies inside the range of int, so the cast in ToInt is defined. The notation
    // matters near the limit: 2100000000 is taken as an integer, while 2.1e9 is refused.
    return value.is_number_float() && std::isfinite(value.get<double>()) &&
           std::floor(value.get<double>()) == value.get<double>() &&
           std::abs(value.get<double>()) < 2e9;
}

// Call only after IsWhole has said yes: a double outside the range of int has no defined cast, and
// a value that is not a number makes get throw.
int ToInt(const json& value) {
    return value.is_number_integer() ? value.get<int>() : static_cast<int>(value.get<double>());
}

bool IsFiniteNumber(const json& value) {
    return value.is_number() && std::isfinite(value.get<double>());
}

// The keys an object may hold; anything else is most likely a misspelling,
// which would otherwise be skipped without a word.
std::string UnknownKey(const json& object, const std::vector<std::string>& known) {
    // The json type keeps its keys sorted, so of two unknown keys the one first in byte order is
    // named: with "zoom" and "colour" it is "colour".
    for (const auto& item : object.items()) {
        bool found = false;
        for (const std::string& key : known) {
            found = found || item.key() == key;
        }
        if (!found) {
            return item.key();
        }
    }
    return {};
}

// Writes out only once all three parts have passed, so a failed read leaves it as it was.
bool ReadPoint(const json& value, engine::Vector3& out) {
    if (!value.is_array() || value.size() != 3) {
        return false;
    }
    for (const json& part : value) {
        if (!IsFiniteNumber(part)) {
            return false;
        }
    }
    out = engine::Vector3(value[0].get<float>(), value[1].get<float>(), value[2].get<float>());
    return true;
}

// A screen point: two finite numbers of pixels, neither below 0. Whether it
// lies on the screen is for the run to say, since a picture's --window may
// change the screen's size.
bool ReadScreenPoint(const json& value, engine::Vector2& out) {
    if (!value.is_array() || value.size() != 2) {
        return false;
    }
    for (const json& part : value) {
        if (!IsFiniteNumber(part) || part.get<double>() < 0) {
            return false;
        }
    }
    out = engine::Vector2(value[0].get<float>(), value[1].get<float>());
    return true;
}

// The fields each action may carry; `onScreen` picks the screen form of a
// pointer action.
std::vector<std::string> FieldsOf(ScenarioDo what, bool onScreen) {
    // The lists serve twice: UnknownKey refuses what is not in them, and UsesPos takes from them
    // whether "pos" is required. A field ReadAction learns to read must be added here too, or it
    // is refused before it is reached.
    switch (what) {
        case ScenarioDo::Pointer:
            if (onScreen) {
                return {"t", "do", "phase", "screen", "id"};
            }
            return {"t", "do", "pos"};
        case ScenarioDo::Tap:
            return {"t", "do", "screen"};
        case ScenarioDo::Key:
            return {"t", "do", "key"};
        case ScenarioDo::Build:
            return {"t", "do", "tower", "pos"};
        case ScenarioDo::Upgrade:
            return {"t", "do", "pos", "option"};
        case ScenarioDo::Sell:
        case ScenarioDo::Select:
            return {"t", "do", "pos"};
        case ScenarioDo::TargetPriority:
            return {"t", "do", "pos", "step"};
        case ScenarioDo::ScanAngle:
            return {"t", "do", "pos", "angle"};
        case ScenarioDo::FastForward:
            return {"t", "do", "on"};
        case ScenarioDo::Spawn:
        case ScenarioDo::Pause:
        case ScenarioDo::Resume:
            break;
    }
    return {"t", "do"};
}

// Asks FieldsOf instead of keeping a second list, so the two cannot disagree. A pointer needs
// "pos" in its world form and not in its screen form.
bool UsesPos(ScenarioDo what, bool onScreen) {
    const std::vector<std::string> fields = FieldsOf(what, onScreen);
    return std::find(fields.begin(), fields.end(), "pos") != fields.end();
}

// Reads an optional whole-number field into out; false when present but not whole.
bool ReadOptionalInt(const json& object, const char* key, int& out) {
    auto it = object.find(key);
    // Absent is fine: out keeps the default it came with.
    if (it == object.end()) {
        return true;
    }
    if (!IsWhole(*it)) {
        return false;
    }
    out = ToInt(*it);
    return true;
}

// The screen form's fields: "screen" always; for a pointer also "phase" and
// the optional finger "id" (without it the pointer is the mouse).
std::string ReadScreenFields(const json& item, ScenarioAction& action) {
    auto screenIt = item.find("screen");
    if (screenIt == item.end()) {
        return "missing \"screen\"";
    }
    if (!ReadScreenPoint(*screenIt, action.screen)) {
        return "\"screen\" must be [x, y]: two numbers of pixels from the top-left corner, 0 or "
               "more";
    }
    if (action.what != ScenarioDo::Pointer) {
        return {};
    }
    auto phaseIt = item.find("phase");
    if (phaseIt == item.end()) {
        return "missing \"phase\"";
    }
    const std::string phase = phaseIt->is_string() ? phaseIt->get<std::string>() : "";
    if (phase == "down") {
        action.phase = PointerPhase::Down;
    } else if (phase == "move") {
        action.phase = PointerPhase::Move;
    } else if (phase == "up") {
        action.phase = PointerPhase::Up;
    } else {
        return "\"phase\" must be \"down\", \"move\" or \"up\"";
    }
    // The sign is judged only when "id" is present, so the default that stands for the mouse may
    // be negative.
    if (!ReadOptionalInt(item, "id", action.fingerId) ||
        (item.contains("id") && action.fingerId < 0)) {
        return "\"id\" must be a finger's id, a whole number, 0 or more";
    }
    return {};
}

// Reads "do" first, because it decides which fields are allowed and required. Unknown fields are
// refused before missing ones are looked for, so a build with "position" is told about that field
// and not about a missing "pos". On failure the action may be partly filled, and ReadTop drops it.
std::string ReadAction(const json& item, ScenarioAction& action) {
    if (!item.is_object()) {
        return "an action must be an object";
    }
    auto doIt = item.find("do");
    if (doIt == item.end()) {
        return "missing \"do\"";
    }
    if (!doIt->is_string()) {
        return "\"do\" must be a text";
    }
    const std::string word = doIt->get<std::string>();
    bool known = false;
    for (const DoWord& entry : kDoWords) {
        if (word == entry.word) {
            action.what = entry.what;
            known = true;
        }
    }
    if (!known) {
        return "unknown \"do\" '" + word + "'";
    }
    auto tIt = item.find("t");
    if (tIt == item.end()) {
        return "missing \"t\"";
    }
    if (!IsFiniteNumber(*tIt) || tIt->get<double>() < 0) {
        return "\"t\" must be a number of seconds, 0 or more";
    }
    action.t = tIt->get<double>();
    // A pointer action is either the world form (the mouse moves over a world
    // point) or the screen form (a press, move or release at a screen point).
    const bool screenForm = item.contains("screen") || item.contains("phase");
    // Asked ahead of UnknownKey, which would refuse "pos" without saying that there are two forms
    // to choose from. Either of "phase" and "screen" picks the screen form, so a pointer with
    // "phase" alone is told that "screen" is missing.
    if (action.what == ScenarioDo::Pointer && screenForm && item.contains("pos")) {
        return "\"pointer\" takes either \"pos\" (a world point) or \"phase\" and \"screen\", "
               "not both";
    }
    action.onScreen =
        action.what == ScenarioDo::Tap || (action.what == ScenarioDo::Pointer && screenForm);
    if (std::string key = UnknownKey(item, FieldsOf(action.what, action.onScreen)); !key.empty()) {
        return "\"" + word + "\" takes no field \"" + key + "\"";
    }
    if (action.onScreen) {
        if (std::string problem = ReadScreenFields(item, action); !problem.empty()) {
            return problem;
        }
    }
    if (UsesPos(action.what, action.onScreen)) {
        auto posIt = item.find("pos");
        if (posIt == item.end()) {
            return "missing \"pos\"";
        }
        if (!ReadPoint(*posIt, action.pos)) {
            return "\"pos\" must be a list of three numbers";
        }
    }
    switch (action.what) {
        case ScenarioDo::Build: {
            auto towerIt = item.find("tower");
            if (towerIt == item.end()) {
                return "missing \"tower\"";
            }
            // A text is taken as a name even when it looks like a number: "2" is a name, 2 is an
            // index. Whether such a tower exists is not checked here.
            if (towerIt->is_string()) {
                action.towerName = towerIt->get<std::string>();
            } else if (IsWhole(*towerIt) && ToInt(*towerIt) >= 0) {
                action.towerIndex = ToInt(*towerIt);
            } else {
                return "\"tower\" must be an index (0 or more) or a tower's unitName";
            }
            break;
        }
        case ScenarioDo::Upgrade:
            // The default is judged along with a given value, so ScenarioAction's option must
            // start at 0 or more, or an upgrade without the field would fail.
            if (!ReadOptionalInt(item, "option", action.option) || action.option < 0) {
                return "\"option\" must be a whole number, 0 or more";
            }
            break;
        case ScenarioDo::TargetPriority:
            if (!ReadOptionalInt(item, "step", action.step)) {
                return "\"step\" must be a whole number";
            }
            break;
        case ScenarioDo::ScanAngle: {
            auto angleIt = item.find("angle");
            if (angleIt == item.end()) {
                return "missing \"angle\"";
            }
            if (!IsWhole(*angleIt)) {
                return "\"angle\" must be a whole number of degrees";
            }
            action.angle = ToInt(*angleIt);
            break;
        }
        case ScenarioDo::FastForward: {
            auto onIt = item.find("on");
            if (onIt == item.end()) {
                return "missing \"on\"";
            }
            if (!onIt->is_boolean()) {
                return "\"on\" must be true or false";
            }
            action.on = onIt->get<bool>();
            break;
        }
        case ScenarioDo::Key: {
            auto keyIt = item.find("key");
            if (keyIt == item.end()) {
                return "missing \"key\"";
            }
            // Stays empty for a value that is not a text, so a wrong type and an unknown name end
            // in the same message.
            std::optional<engine::KeyCode> key;
            if (keyIt->is_string()) {
                key = engine::KeyCodeFromName(keyIt->get<std::string>());
            }
            if (!key) {
                return "\"key\" must be a key's name, such as \"escape\", \"space\" or \"a\"";
            }
            action.key = *key;
            break;
        }
        // With no default label, a compiler can warn here when ScenarioDo gains a value. These
        // words have all their fields by now.
        case ScenarioDo::Sell:
        case ScenarioDo::Spawn:
        case ScenarioDo::Pause:
        case ScenarioDo::Resume:
        case ScenarioDo::Select:
        case ScenarioDo::Pointer:
        case ScenarioDo::Tap:
            break;
    }
    return {};
}

// The largest frame the engine takes whole (longer frames are cut short).
constexpr double kLongestFrame = 1.0 / 3.0;

Problem ReadTop(const json& doc, Scenario& scenario) {
    if (!doc.is_object()) {
        return {"", "a scenario must be an object"};
    }
    if (std::string key = UnknownKey(doc, {"scene", "seed", "frameTime", "maxSeconds", "stopWhen",
                                           "screen", "touch", "coins", "actions"});
        !key.empty()) {
        return {"", "unknown field \"" + key + "\""};
    }
    auto scene = doc.find("scene");
    if (scene == doc.end()) {
        return {"", "missing \"scene\""};
    }
    if (!scene->is_string() || scene->get<std::string>().empty()) {
        return {"", "\"scene\" must be a scene name or a scene file"};
    }
    scenario.scene = scene->get<std::string>();
    if (auto seed = doc.find("seed"); seed != doc.end()) {
        // An integer seed may use the full unsigned 64-bit range. Written with a point or an
        // exponent it must pass IsWhole, so 7.0 is 7 and 5e9 is refused, while -1 fails the sign
        // test.
        if (!seed->is_number_unsigned() && !(IsWhole(*seed) && seed->get<double>() >= 0)) {
            return {"", "\"seed\" must be a whole number, 0 or more"};
        }
        scenario.seed = seed->is_number_unsigned()
                            ? seed->get<unsigned long long>()
                            : static_cast<unsigned long long>(seed->get<double>());
    }
    if (auto frame = doc.find("frameTime"); frame != doc.end()) {
        if (!IsFiniteNumber(*frame) || frame->get<double>() < kShortestScenarioFrame ||
            frame->get<double>() > kLongestFrame) {
            return {"", "\"frameTime\" must be a number of seconds from 1/1000 to 1/3"};
        }
        scenario.frameTime = frame->get<double>();
    }
    // frameTime has been read by now, so the frame count below judges the values that will be
    // used, defaults included.
    if (auto max = doc.find("maxSeconds"); max != doc.end()) {
        if (!IsFiniteNumber(*max) || max->get<double>() <= 0) {
            return {"", "\"maxSeconds\" must be a number of seconds above 0"};
        }
        scenario.maxSeconds = max->get<double>();
    }
    // Paused frames count toward maxSeconds too, so this bounds every run.
    if (scenario.maxSeconds / scenario.frameTime > static_cast<double>(kMaxScenarioFrames)) {
        // A maxSeconds of 600 with a frameTime of 0.001, for example, asks for 600000 frames.
        return {"", "\"maxSeconds\" / \"frameTime\" is more than " +
                        std::to_string(kMaxScenarioFrames) +
                        " frames; shorten the run or lengthen the frame"};
    }
    if (auto stop = doc.find("stopWhen"); stop != doc.end()) {
        if (!stop->is_string() ||
            (stop->get<std::string>() != "gameOver" && stop->get<std::string>() != "never")) {
            return {"", "\"stopWhen\" must be \"gameOver\" or \"never\""};
        }
        scenario.stopAtGameOver = stop->get<std::string>() == "gameOver";
    }
    if (auto screen = doc.find("screen"); screen != doc.end()) {
        bool good = screen->is_array() && screen->size() == 2;
        // good is part of the loop's condition, so a wrong size never indexes the list and a bad
        // width ends the loop before the height. ToInt is reached only for values that IsWhole
        // accepted.
        for (std::size_t i = 0; good && i < 2; ++i) {
            good =
                IsWhole((*screen)[i]) && ToInt((*screen)[i]) >= 1 && ToInt((*screen)[i]) <= 16384;
            if (good) {
                scenario.screen[i] = ToInt((*screen)[i]);
            }
        }
        if (!good) {
            return {"", "\"screen\" must be [width, height] in pixels, each 1 to 16384"};
        }
    }
    if (auto touch = doc.find("touch"); touch != doc.end()) {
        if (!touch->is_boolean()) {
            return {"", "\"touch\" must be true or false"};
        }
        scenario.touch = touch->get<bool>();
    }
    if (auto coins = doc.find("coins"); coins != doc.end()) {
        // IsWhole comes first because get<double> would throw for a text; 20.0 passes and is
        // stored as 20.
        if (!IsWhole(*coins) || coins->get<double>() < 0 ||
            coins->get<double>() > std::numeric_limits<int>::max()) {
            return {"", "\"coins\" must be a whole number of Gear, 0 or more"};
        }
        scenario.coins = static_cast<int>(coins->get<double>());
    }
    auto actions = doc.find("actions");
    if (actions == doc.end()) {
        return {};
    }
    if (!actions->is_array()) {
        return {"", "\"actions\" must be a list"};
    }
    for (std::size_t i = 0; i < actions->size(); ++i) {
        ScenarioAction action;
        // Counted from 0, the same number the "action N" messages use.
        action.index = static_cast<int>(i);
        if (std::string problem = ReadAction((*actions)[i], action); !problem.empty()) {
            return {"action " + std::to_string(i), problem};
        }
        // Kept in the order of the file; the times are not sorted or compared here.
        scenario.actions.push_back(action);
    }
    return {};
}

// "action N" for a place inside the action list (a JSON pointer), else "".
std::string ActionOf(const std::string& pointer) {
    constexpr std::string_view kActions = "/actions/";
    if (pointer.rfind(kActions, 0) != 0) {
        return {};
    }
    const std::string rest = pointer.substr(kActions.size());
    // "/actions/3/pos/1" leaves "3/pos/1" and gives "action 3". For "/actions/3" find returns npos
    // and substr takes the whole rest.
    return "action " + rest.substr(0, rest.find('/'));
}

}  // namespace

// The reverse of the lookup in ReadAction; a value without a row in kDoWords gives "?".
const char* ScenarioDoName(ScenarioDo what) {
    for (const DoWord& entry : kDoWords) {
        if (entry.what == what) {
            return entry.word;
        }
    }
    return "?";
}

engine::Result<Scenario> ParseScenario(const std::string& text, const std::string& file) {
    // A scenario is written by hand: a second value for a key is a mistake.
    engine::JsonOptions options;
    options.rejectDuplicateKeys = true;
    std::string where;
    // On failure where receives the place of the error as a JSON pointer, which ActionOf turns
    // into an action's number when it lies in the action list.
    auto parsed = engine::JsonFile::Parse(text, file, options, &where);
    if (!parsed.ok()) {
        const std::string action = ActionOf(where);
        return engine::Result<Scenario>::Fail(engine::TextFile::OneLine(parsed.error().message),
                                              action.empty() ? file : file + ": " + action);
    }
    const json& doc = parsed.value();
    Scenario scenario;
    scenario.file = file;
    Problem problem = ReadTop(doc, scenario);
    if (!problem.what.empty()) {
        // The context reads "run.json: action 2" for a problem in an action and "run.json" for one
        // at the top level.
        std::string context = problem.where.empty() ? file : file + ": " + problem.where;
        return engine::Result<Scenario>::Fail(engine::TextFile::OneLine(problem.what), context);
    }
    return scenario;
}

engine::Result<Scenario> ReadScenarioFile(const std::string& path) {
    auto text = engine::TextFile::Read(path);
    if (!text.ok()) {
        return engine::Result<Scenario>(text.error());
    }
    return ParseScenario(text.value(), path);
}

}  // namespace game
