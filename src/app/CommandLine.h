#pragma once

#include <optional>
#include <string>
#include <vector>

namespace game {

// A headless run without --seconds waits for the battle's end this long at
// most (game clock), as a scenario does by default.
constexpr double kHeadlessMaxSeconds = 3600;

// What the player or a script asked the program to do.
struct CommandLine {
    bool headless = false;
    bool help = false;
    bool version = false;
    // Debug-level log lines (each creep spawned, each wave) reach stderr too.
    bool verbose = false;
    // Check the content of the asset folder instead of running a scene.
    bool check = false;
    // Render the tower and creep icons into the asset folder instead of
    // running a scene.
    bool renderIcons = false;
    std::string scene;
    // With --headless: seconds of game clock to run; without, the run lasts
    // until the battle ends, at most kHeadlessMaxSeconds. With --screenshot
    // and --run: the game-clock time of the picture.
    std::optional<double> seconds;
    std::optional<unsigned long long> seed;
    std::string dataDir;
    std::string dumpPath;
    std::string assetsDir;
    // Window mode: the size of the window (or of the screenshot).
    int windowWidth = 1280;
    int windowHeight = 720;
    bool windowGiven = false;  // a scenario's picture takes the scenario's screen size else
    bool fullscreen = false;
    // The battle interface in touch mode, the mouse acting as finger 0.
    bool touch = false;
    // Interface scale in percent, stored in the settings store before the
    // game starts (75 to 200); unset leaves the stored value.
    std::optional<int> uiScale;
    // With a path (ending in .png): render `frames` frames on a fixed step,
    // save the last as PNG, quit.
    std::string screenshotPath;
    int frames = 60;
    bool framesGiven = false;  // without --screenshot, the window closes after them
    // Window mode: after a few frames of warm-up, time this many frames, print
    // their mean and median frame time, and close the window (0 = off).
    int benchmarkFrames = 0;
    // With --headless: play the scenario file and write the report (to stdout
    // when no report path is given). With --screenshot: play it, save the
    // picture of its last moment, and write the report only to a given path.
    std::string runPath;
    std::string reportPath;
};

// Parses the arguments after the program name. On a mistake, `error` holds a
// one-line message and the result is empty.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error);

// The --help text, exit codes included: 0 done, 1 the run failed, 2 the
// arguments (or the scene, scenario or object they name) are wrong.
const char* UsageText();

}  // namespace game
