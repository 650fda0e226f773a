#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// The game's one global uniform random source.
//
// Every call below takes exactly one draw: a number u in [0, 1] (both ends
// included) that is mapped onto the asked range. Draws come from a fixed
// xoshiro256** generator seeded through splitmix64, written out in Random.cpp,
// so a seed gives the same sequence with every compiler and standard library.
//
// Tests can replace the generator with a script: SetScript makes the following
// draws return the given values of u in order. Scripted draws leave the
// generator's state alone, so once the script is used up (an error is logged)
// the generator continues where it was.
//
// Main thread only: there is no locking.
class Random {
  public:
    // Restarts the generator from the seed, drops any script and sets DrawCount to 0.
    static void InitState(std::uint64_t seed);
    // Seed 0, no script: the state of a fresh process, for test fixtures.
    static void Reset();

    // A float in [0, 1], both ends included.
    static float value();
    // A float from a to b, both ends included (a + u·(b − a); b > a is not required).
    static float Range(float a, float b);
    // An int from a (included) to b (excluded); a when b <= a.
    static int Range(int a, int b);
    // True when a draw in [0, 1] is strictly below p: never for p <= 0, always for p > 1.
    static bool Chance(float p);

    // The following draws consume these values of u, in order (each in [0, 1]).
    // A float draw maps u to a + u·(b − a); an int draw to a + floor(u·(b − a)),
    // at most b − 1.
    static void SetScript(std::vector<double> unitValues);
    static void ClearScript();
    // Scripted values not yet consumed.
    static std::size_t ScriptRemaining();

    // Draws taken since the last InitState or Reset, scripted ones included.
    static std::uint64_t DrawCount();

  private:
    // The next u in [0, 1]: the script's next value, else the generator's.
    static double NextUnit();
};

}  // namespace engine
