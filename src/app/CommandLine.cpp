/*
 * Turns the program's arguments into a CommandLine, or into one error text for the user.
 * ParseCommandLine first walks the arguments in order, with small parsers that refuse a number
 * unless the whole text is one, and only then checks which options may stand together, so their
 * order doesn't matter to those checks. The first problem found ends the parse with an empty
 * result. Nothing is opened or run here: a path or scene name is accepted without a look at the
 * disk.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <utility>

namespace game {

namespace {

// True only when the whole text is one finite number. from_chars takes no leading space or plus
// sign, the end test refuses "5s", and isfinite refuses "inf" and "nan", which from_chars reads. A
// minus sign passes, so callers must check the range. After "5s" out already holds 5, so use it
// only on true.
bool ParseNumber(const std::string& text, double& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Takes digits only: "-1" is refused and can't wrap to a huge value, and a number too large for
// the type gives an error code. An empty text fails too.
bool ParseUnsigned(const std::string& text, unsigned long long& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end;
}

// "1280x720": both sides from 1 to 16384.
bool ParseSize(const std::string& text, int& width, int& height) {
    // Splits at the first "x": "1280x720" gives "1280" and "720", while "1280x720x2" leaves
    // "720x2" for the height, which ParseUnsigned refuses. "x720" fails on its empty width.
    const auto x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    unsigned long long w = 0, h = 0;
    if (!ParseUnsigned(text.substr(0, x), w) || !ParseUnsigned(text.substr(x + 1), h)) {
        return false;
    }
    // The limits are checked before the casts, so both values fit an int, and the caller's width
    // and height stay as they were when the text is refused.
    if (w == 0 || h == 0 || w > 16384 || h > 16384) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// "shot.png", "SHOT.PNG"; not "shot.jpg", "png" or ".png".
bool HasPngExtension(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    // tolower is undefined for negative values other than EOF, so each char goes in as unsigned.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".png";
}

// Options that choose what to run, where or how; --assets, --verbose and
// --help are not among them.
bool AsksForARun(const CommandLine& line) {
    // Frame count and window size are judged by their Given flags, not their numbers, so "--window
    // 1280x720" counts although it names the default. A new option for a run belongs in this list,
    // or --check and --render-icons would accept it in silence.
    return line.headless || !line.scene.empty() || line.seconds || line.seed ||
           !line.dataDir.empty() || !line.dumpPath.empty() || !line.screenshotPath.empty() ||
           !line.runPath.empty() || !line.reportPath.empty() || line.fullscreen || line.touch ||
           line.uiScale.has_value() || line.framesGiven || line.windowGiven ||
           line.benchmarkFrames > 0;
}

}  // namespace

// Adjacent literals join into one text, so each printed line needs its own \n. The limits in it
// are typed by hand: 75 to 200 for --ui-scale is also tested in ParseCommandLine and worded in its
// errors, and these must change together.
const char* UsageText() {
    return "usage: rampart [options]\n"
           "  --headless            run without a window, as fast as possible\n"
           "  --scene NAME          start at this scene (a name from the scene index or a file)\n"
           "  --seconds S           with --headless: run S seconds of game clock (default: until\n"
           "                        the battle ends, at most 3600 s); with --screenshot and\n"
           "                        --run: take the picture at game-clock time S (default: the\n"
           "                        scenario's end)\n"
           "  --seed N              seed the random source\n"
           "  --data-dir DIR        keep the player's data in DIR\n"
           "  --assets DIR          load assets from DIR\n"
           "  --run SCENARIO.json   with --headless: play a scripted battle (see README); with\n"
           "                        --screenshot: play it undrawn and save its last moment\n"
           "  --report REPORT.json  with --run: write the battle report here (default: stdout,\n"
           "                        none with --screenshot)\n"
           "  --dump PATH           print the object at PATH (e.g. \"Blocks/Block A\") after the "
           "run\n"
           "  --window WxH          open the window at this size (default 1280x720; for\n"
           "                        --screenshot --run, the scenario's \"screen\")\n"
           "  --fullscreen          fill the screen\n"
           "  --touch               play by touch: the interface in touch mode, the mouse\n"
           "                        as finger 0\n"
           "  --ui-scale PERCENT    interface scale from 75 to 200, kept for later runs\n"
           "  --screenshot OUT.png  render frames without showing them, save the last, quit\n"
           "  --frames N            frames to render (default 60 for --screenshot; not with\n"
           "                        --run)\n"
           "  --benchmark-frames N  in the window: time N frames after a short warm-up, without\n"
           "                        the frame-rate cap, print their mean and median frame\n"
           "                        time, quit\n"
           "  --verbose             also print the debug log (every wave and creep) on stderr\n"
           "  --check               check the content of the asset folder (every scene of the\n"
           "                        index, every template and database) and list its problems\n"
           "  --render-icons        render every tower and creep of the databases alone into\n"
           "                        ui/icons/towers/ and ui/icons/creeps/ of the asset folder\n"
           "                        (128 px PNG, transparent background), then quit\n"
           "  --help                show this text\n"
           "  --version             show the version\n"
           "exit codes: 0 done; 1 the run failed (no display, a scene file that does not load,\n"
           "  a file that cannot be written, nothing to render); 2 bad arguments (an unknown\n"
           "  option or scene, a wrong scenario, no object at the --dump path) or content that\n"
           "  fails while running;\n"
           "  with --check: 0 no problem, 1 problems found (listed, one per line)\n";
}

// args must not include the program's own name, since the first entry is read as an option too.
// error is written only on failure. An option given twice keeps the last value, and --help doesn't
// stop the walk: an unknown option after it is still an error.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
    CommandLine line;
    // Options that take a text as it stands.
    const std::pair<const char*, std::string CommandLine::*> textOptions[] = {
        {"--scene", &CommandLine::scene},
        {"--data-dir", &CommandLine::dataDir},
        {"--assets", &CommandLine::assetsDir},
        {"--dump", &CommandLine::dumpPath},
        {"--screenshot", &CommandLine::screenshotPath},
        {"--run", &CommandLine::runPath},
        {"--report", &CommandLine::reportPath},
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Hands out the argument after the option and moves i onto it, so the loop doesn't read it
        // again as an option. "--seconds --headless" is reported as a missing value rather than
        // taking "--headless" for one. A single dash passes, so "-5" reaches the option's own
        // parser. On null, error is already set and the caller only has to return.
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = arg + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        // The table pairs an option with a pointer to the field it fills, so a new one that takes
        // plain text needs only a row there and no branch below.
        auto text = std::find_if(std::begin(textOptions), std::end(textOptions),
                                 [&](const auto& option) { return arg == option.first; });
        if (text != std::end(textOptions)) {
            const std::string* v = value("a value");
            if (v == nullptr) {
                return std::nullopt;
            }
            line.*(text->second) = *v;
        } else if (arg == "--headless") {
            line.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else if (arg == "--version") {
            line.version = true;
        } else if (arg == "--verbose") {
            line.verbose = true;
        } else if (arg == "--check") {
            line.check = true;
        } else if (arg == "--render-icons") {
            line.renderIcons = true;
        } else if (arg == "--seconds") {
            const std::string* v = value("a number of seconds");
            if (v == nullptr) {
                return std::nullopt;
            }
            double seconds = 0;
            // ParseNumber reads "-5" as a number, so the sign is refused here; 0 and fractions
            // such as 2.5 are allowed.
            if (!ParseNumber(*v, seconds) || seconds < 0) {
                error = "--seconds needs a number of seconds, not '" + *v + "'";
                return std::nullopt;
            }
            line.seconds = seconds;
        } else if (arg == "--fullscreen") {
            line.fullscreen = true;
        } else if (arg == "--touch") {
            line.touch = true;
        } else if (arg == "--ui-scale") {
            const std::string* v = value("a percentage from 75 to 200");
            if (v == nullptr) {
                return std::nullopt;
            }
            unsigned long long percent = 0;
            if (!ParseUnsigned(*v, percent) || percent < 75 || percent > 200) {
                error = "--ui-scale needs a whole percentage from 75 to 200, not '" + *v + "'";
                return std::nullopt;
            }
            line.uiScale = static_cast<int>(percent);
        } else if (arg == "--window") {
            const std::string* v = value("a size like 1280x720");
            if (v == nullptr) {
                return std::nullopt;
            }
            if (!ParseSize(*v, line.windowWidth, line.windowHeight)) {
                error = "--window needs a size like 1280x720, not '" + *v + "'";
                return std::nullopt;
            }
            line.windowGiven = true;
        } else if (arg == "--frames") {
            const std::string* v = value("a number of frames");
            if (v == nullptr) {
                return std::nullopt;
            }
            unsigned long long frames = 0;
            if (!ParseUnsigned(*v, frames) || frames == 0 || frames > 1000000) {
                error = "--frames needs a whole number from 1 to 1000000, not '" + *v + "'";
                return std::nullopt;
            }
            line.frames = static_cast<int>(frames);
            line.framesGiven = true;
        } else if (arg == "--benchmark-frames") {
            const std::string* v = value("a number of frames");
            if (v == nullptr) {
                return std::nullopt;
            }
            unsigned long long frames = 0;
            // A count of 0 must not get through: the checks below take benchmarkFrames > 0 as the
            // sign that the option was given.
            if (!ParseUnsigned(*v, frames) || frames == 0 || frames > 1000000) {
                error =
                    "--benchmark-frames needs a whole number from 1 to 1000000, not '" + *v + "'";
                return std::nullopt;
            }
            line.benchmarkFrames = static_cast<int>(frames);
        } else if (arg == "--seed") {
            const std::string* v = value("a whole number");
            if (v == nullptr) {
                return std::nullopt;
            }
            unsigned long long seed = 0;
            if (!ParseUnsigned(*v, seed)) {
                error = "--seed needs a whole number, not '" + *v + "'";
                return std::nullopt;
            }
            line.seed = seed;
        } else {
            error = "unknown option '" + arg + "' (try --help)";
            return std::nullopt;
        }
    }
    // From here on the options are judged together, after all have been read, so "--check
    // --headless" and "--headless --check" fail alike.
    if (line.check && AsksForARun(line)) {
        error = "--check reads the asset folder and runs nothing: give it --assets only";
        return std::nullopt;
    }
    // --check alone gets past the test above, so the pair of --check and --render-icons has to be
    // caught here.
    if (line.renderIcons && (AsksForARun(line) || line.check)) {
        error =
            "--render-icons writes into the asset folder and runs nothing: give it --assets only";
        return std::nullopt;
    }
    // A scenario played for its picture: the one case without --headless in which --seconds and
    // --run are allowed.
    const bool scenarioPicture = !line.runPath.empty() && !line.screenshotPath.empty();
    if (line.seconds && !line.headless && !scenarioPicture) {
        error = "--seconds works with --headless, or with --screenshot and --run";
        return std::nullopt;
    }
    // Later rules build on this one: once it has passed, --headless and --screenshot aren't both
    // given, so a valid --run is either headless or a picture.
    if (line.headless && (!line.screenshotPath.empty() || line.fullscreen)) {
        error = "--headless draws nothing: leave out --screenshot and --fullscreen";
        return std::nullopt;
    }
    // The screenshot is PNG data whatever the name says, so the name must say it.
    if (!line.screenshotPath.empty() && !HasPngExtension(line.screenshotPath)) {
        error = "--screenshot writes PNG: give a file name ending in .png, not '" +
                line.screenshotPath + "'";
        return std::nullopt;
    }
    if (line.headless && line.framesGiven) {
        error = "--frames works with the window or --screenshot, not --headless";
        return std::nullopt;
    }
    // --run needs no mention here: without --headless or --screenshot it is refused further down,
    // and with either of them this test stops it.
    if (line.benchmarkFrames > 0 &&
        (line.headless || !line.screenshotPath.empty() || line.framesGiven)) {
        error =
            "--benchmark-frames times frames in the window: leave out --headless, --screenshot "
            "and --frames";
        return std::nullopt;
    }
    if (line.uiScale && !line.runPath.empty()) {
        error =
            "--ui-scale is kept in the player's settings, which a scripted battle never "
            "touches: leave it out with --run";
        return std::nullopt;
    }
    if (!line.runPath.empty()) {
        if (!line.headless && !scenarioPicture) {
            error = "--run works with --headless or --screenshot";
            return std::nullopt;
        }
        // The scenario names its own scene, seed and length; a picture may
        // only be taken earlier than the length.
        if (!line.scene.empty() || (line.seconds && line.headless) || line.seed ||
            !line.dumpPath.empty()) {
            // --seconds is refused only with --headless: "--run a.json --headless --seconds 12"
            // stops here, while "--run a.json --screenshot b.png --seconds 12" goes on, its 12
            // choosing the moment of the picture.
            error =
                "--run takes its scene, seed and length from the scenario: leave out --scene, "
                "--seed and --dump (and --seconds, but with --screenshot)";
            return std::nullopt;
        }
        // The battle's own frames lead to the picture; only one is drawn.
        if (scenarioPicture && line.framesGiven) {
            error =
                "--screenshot with --run draws the battle's last moment: leave out --frames "
                "(--seconds chooses the moment)";
            return std::nullopt;
        }
    } else if (!line.reportPath.empty()) {
        error = "--report works with --run only";
        return std::nullopt;
    }
    return line;
}

}  // namespace game
