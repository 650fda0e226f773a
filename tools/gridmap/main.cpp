// gridmap MAP SCEN [--compare]
//
// Checks the game's own A* against grid maps whose shortest routes are known:
// every problem of the ".scen" file is searched with PathFinder::ForceSearch
// on a node graph built straight from the ".map" file, and the route's length
// is compared with the optimum the file gives, within the precision the file
// prints it with. An optimum of 0 between two different cells says there is no
// route: the game finding none is then the right answer. With --compare,
// Boost.Graph's A* searches the same graph in the same run, as a check on the
// lengths and a yardstick for the speed: the time ratio counts the searches
// alone, and what either side prepares once per graph is printed apart.
//
// The output ends with one line
//   optimal: K/N, worst error: E, total: T s, mean: M ms
// and the exit code is 0 when every route is optimal (and, with --compare,
// Boost agrees), 1 when not, 2 for a bad command line or bad input files.
//
// gridmap --generate W H BLOCKED SEED PROBLEMS OUT
//
// Writes a made-up map and its problems to OUT.map and OUT.map.scen, for
// timing on sizes no published map has: W x H cells of which BLOCKED percent
// are blocked at random by SEED (0 for an open map), the four corner-to-corner
// problems and PROBLEMS more between random open cells.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "BoostAStar.h"
#include "MapMaker.h"
#include "battle/PathFinder.h"
#include "platform/loop/Engine.h"
#include "platform/scene/Scene.h"
#include "support/GridMapFile.h"

namespace {

// Published optima are sums made with a rounded square root of 2, so their last
// printed digits can be off by more than the printing says: those of arena2,
// printed to 1e-8, lie up to 5e-8 (a billionth of the length) from the exact
// sums. A length is therefore never held closer than this part of itself. It is
// still far below the gap between two different route lengths on such maps.
constexpr double kPublishedArithmetic = 1e-8;
constexpr int kExitNotOptimal = 1;
constexpr int kExitBadInput = 2;

using Clock = std::chrono::steady_clock;
// Lengths per problem; none where no route was found.
using Lengths = std::vector<std::optional<double>>;

struct Options {
    std::filesystem::path map, scen;
    bool compare = false;
};

std::optional<Options> ParseArguments(int argc, char** argv) {
    Options options;
    std::vector<std::string_view> files;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--compare") {
            options.compare = true;
        } else if (argument.starts_with("-")) {
            return std::nullopt;
        } else {
            files.push_back(argument);
        }
    }
    if (files.size() != 2) {
        return std::nullopt;
    }
    options.map = files[0];
    options.scen = files[1];
    return options;
}

// The command line of --generate, when it is one; none when it is bad.
std::optional<std::pair<gridmap::MapRecipe, std::filesystem::path>> ParseGenerate(int argc,
                                                                                  char** argv) {
    if (argc != 8) {
        return std::nullopt;
    }
    gridmap::MapRecipe recipe;
    const auto number = [&](int index, auto& value) {
        return gridmap::detail::ParseNumber(std::string_view(argv[index]), value);
    };
    if (!number(2, recipe.width) || !number(3, recipe.height) ||
        !number(4, recipe.blockedPercent) || !number(5, recipe.seed) ||
        !number(6, recipe.randomProblems) || recipe.width < 2 || recipe.height < 2 ||
        recipe.blockedPercent < 0 || recipe.blockedPercent > 90 || recipe.randomProblems < 0) {
        return std::nullopt;
    }
    return std::pair{recipe, std::filesystem::path(argv[7])};
}

int Generate(int argc, char** argv) {
    const auto parsed = ParseGenerate(argc, argv);
    if (!parsed) {
        std::fprintf(stderr,
                     "usage: gridmap --generate W H BLOCKED SEED PROBLEMS OUT (W, H at least 2, "
                     "BLOCKED a percentage up to 90)\n");
        return kExitBadInput;
    }
    const auto& [recipe, prefix] = *parsed;
    const gridmap::MadeMap made = gridmap::MakeMap(recipe);
    if (engine::Result<void> written = gridmap::WriteMap(made, prefix); !written) {
        std::fprintf(stderr, "gridmap: %s\n", written.error().ToString().c_str());
        return kExitBadInput;
    }
    std::printf("wrote %s.map and %s.map.scen: %d x %d cells, %zu problems\n",
                prefix.string().c_str(), prefix.string().c_str(), recipe.width, recipe.height,
                made.problems.size());
    return 0;
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Measured in doubles from the node positions, so that the length says which
// moves the route makes, whatever rounding the search's own scores carry.
double RouteLength(const std::vector<engine::Vector3>& route) {
    double length = 0;
    for (std::size_t i = 1; i < route.size(); ++i) {
        const double dx = double(route[i].x) - route[i - 1].x;
        const double dy = double(route[i].y) - route[i - 1].y;
        const double dz = double(route[i].z) - route[i - 1].z;
        length += std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    return length;
}

bool ExpectsNoRoute(const gridmap::Problem& p) {
    return p.optimal == 0 && p.start != p.goal;
}

// Two lengths of one problem are the same when they are within the precision
// its optimum is printed with (or the published arithmetic's, when that is
// coarser). Our own lengths are sums of doubles, far more exact than either.
bool SameLength(double a, double b, const gridmap::Problem& p) {
    return std::abs(a - b) <= std::max(p.precision, kPublishedArithmetic * p.optimal);
}

bool Matches(const std::optional<double>& length, const gridmap::Problem& p) {
    if (ExpectsNoRoute(p)) {
        return !length.has_value();
    }
    return length.has_value() && SameLength(*length, p.optimal, p);
}

// How far a result is from the file's answer: 0 for the right "no route",
// infinite for a route where there is none or none where there is one.
double Error(const std::optional<double>& length, const gridmap::Problem& p) {
    if (ExpectsNoRoute(p) || !length) {
        return ExpectsNoRoute(p) == !length ? 0 : std::numeric_limits<double>::infinity();
    }
    return std::abs(*length - p.optimal);
}

void PrintResult(const char* who, const std::optional<double>& length) {
    if (length) {
        std::printf("%s has length %.8f", who, *length);
    } else {
        std::printf("%s found no route", who);
    }
}

void PrintMiss(const std::filesystem::path& scen, const gridmap::Problem& p, const char* who,
               const std::optional<double>& length) {
    std::printf("%s:%d: (%d, %d) to (%d, %d): ", scen.string().c_str(), p.line, p.startX, p.startY,
                p.goalX, p.goalY);
    PrintResult(who, length);
    if (ExpectsNoRoute(p)) {
        std::printf(", the file says there is no route\n");
    } else {
        std::printf(", the optimum is %.8f\n", p.optimal);
    }
}

// Lengths and total search times of both searches, problem by problem.
struct Runs {
    Lengths game, boost;
    double gameSeconds = 0, boostSeconds = 0;
    double gameSetUpSeconds = 0, boostSetUpSeconds = 0;
};

// Searches every problem with the game's path finder, smoothing off so that
// the route is the one the search found, and with Boost's when asked. The two
// take turns on each problem, so that a change in the machine's load between
// the two passes cannot tilt their time ratio.
Runs Run(game::NodeGraph& graph, const std::vector<gridmap::Problem>& problems, bool compare) {
    game::PathFinder::GetOrCreate()->pathSmoothing = game::_PathSmoothing::Off;
    Runs runs;
    // What each side does once per graph stays out of the search times and
    // is reported on its own: Boost copies the graph into its own form, the
    // game copies it for its search on the first search of a grid (asked
    // here with a search that starts at its goal, so that it expands
    // nothing).
    Clock::time_point begin = Clock::now();
    if (!problems.empty()) {
        game::NodeTD* first = &graph[static_cast<std::size_t>(problems.front().start)];
        game::PathFinder::ForceSearch(first, first, nullptr, graph);
    }
    runs.gameSetUpSeconds = Seconds(Clock::now() - begin);
    std::optional<gridmap::BoostAStar> boost;
    if (compare) {
        begin = Clock::now();
        boost.emplace(graph);
        runs.boostSetUpSeconds = Seconds(Clock::now() - begin);
    }
    Clock::duration gameTime{}, boostTime{};
    for (const gridmap::Problem& p : problems) {
        begin = Clock::now();
        const std::vector<engine::Vector3> route =
            game::PathFinder::ForceSearch(&graph[static_cast<std::size_t>(p.start)],
                                          &graph[static_cast<std::size_t>(p.goal)], nullptr, graph);
        gameTime += Clock::now() - begin;
        runs.game.push_back(route.empty() ? std::nullopt : std::optional(RouteLength(route)));
        if (boost) {
            begin = Clock::now();
            runs.boost.push_back(boost->Search(p.start, p.goal));
            boostTime += Clock::now() - begin;
        }
    }
    runs.gameSeconds = Seconds(gameTime);
    runs.boostSeconds = Seconds(boostTime);
    return runs;
}

// The game's lengths against the optima: how many match, and the worst
// difference (infinite when a route is missing or should not be there).
int CheckGame(const Options& options, const std::vector<gridmap::Problem>& problems,
              const Lengths& game, double& worstError) {
    int optimal = 0;
    worstError = 0;
    for (std::size_t i = 0; i < problems.size(); ++i) {
        const gridmap::Problem& p = problems[i];
        worstError = std::max(worstError, Error(game[i], p));
        if (Matches(game[i], p)) {
            ++optimal;
        } else {
            PrintMiss(options.scen, p, "the game's route", game[i]);
        }
    }
    return optimal;
}

// Boost's lengths against the game's; returns whether they all agree.
bool CheckBoost(const Options& options, const std::vector<gridmap::Problem>& problems,
                const Runs& runs) {
    const Lengths& game = runs.game;
    const Lengths& boost = runs.boost;
    int agree = 0, optimal = 0;
    for (std::size_t i = 0; i < problems.size(); ++i) {
        const gridmap::Problem& p = problems[i];
        optimal += Matches(boost[i], p) ? 1 : 0;
        if (game[i].has_value() == boost[i].has_value() &&
            (!game[i] || SameLength(*game[i], *boost[i], p))) {
            ++agree;
        } else {
            std::printf("%s:%d: (%d, %d) to (%d, %d): ", options.scen.string().c_str(), p.line,
                        p.startX, p.startY, p.goalX, p.goalY);
            PrintResult("Boost's route", boost[i]);
            std::printf(", ");
            PrintResult("the game's", game[i]);
            std::printf("\n");
        }
    }
    const auto n = static_cast<int>(problems.size());
    std::printf(
        "boost: agrees with the game on %d/%d, optimal: %d/%d, total: %.3f s, mean: %.3f ms\n",
        agree, n, optimal, n, runs.boostSeconds, n > 0 ? 1000 * runs.boostSeconds / n : 0.0);
    std::printf("time ratio (game / boost): %.3f\n",
                runs.boostSeconds > 0 ? runs.gameSeconds / runs.boostSeconds : 0.0);
    std::printf("set-up once per graph, not in the times: game %.3f ms, boost %.3f ms\n",
                1000 * runs.gameSetUpSeconds, 1000 * runs.boostSetUpSeconds);
    return agree == n;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "--generate") {
        return Generate(argc, argv);
    }
    const std::optional<Options> options = ParseArguments(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: gridmap MAP SCEN [--compare]\n");
        return kExitBadInput;
    }
    engine::Result<gridmap::Map> map = gridmap::ReadMap(options->map);
    if (!map) {
        std::fprintf(stderr, "gridmap: %s\n", map.error().ToString().c_str());
        return kExitBadInput;
    }
    engine::Result<std::vector<gridmap::Problem>> problems = gridmap::ReadProblems(options->scen);
    if (!problems) {
        std::fprintf(stderr, "gridmap: %s\n", problems.error().ToString().c_str());
        return kExitBadInput;
    }
    if (engine::Result<void> fits = gridmap::FitsMap(options->scen, problems.value(), map.value());
        !fits) {
        std::fprintf(stderr, "gridmap: %s\n", fits.error().ToString().c_str());
        return kExitBadInput;
    }

    // The path finder is a behaviour, so it needs a scene to live in.
    engine::Engine::Reset();
    engine::SceneManager::CreateScene("gridmap");
    const game::NodeGraphPtr graph = gridmap::BuildGraph(map.value());
    const Runs runs = Run(*graph, problems.value(), options->compare);
    double worstError = 0;
    const int optimal = CheckGame(*options, problems.value(), runs.game, worstError);
    const bool agree = !options->compare || CheckBoost(*options, problems.value(), runs);
    engine::Engine::Reset();

    const auto n = static_cast<int>(problems->size());
    std::printf("optimal: %d/%d, worst error: %.6f, total: %.3f s, mean: %.3f ms\n", optimal, n,
                worstError, runs.gameSeconds, n > 0 ? 1000 * runs.gameSeconds / n : 0.0);
    return optimal == n && agree ? 0 : kExitNotOptimal;
}
