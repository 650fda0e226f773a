#include "platform/core/Random.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>
#include <utility>

#include "platform/core/Debug.h"

namespace engine {

namespace {

// splitmix64 spreads a seed over the generator's four words; xoshiro256** must
// not start from all zeros, which splitmix64 never produces for four outputs.
std::uint64_t SplitMix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::uint64_t RotateLeft(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

struct RandomState {
    std::uint64_t words[4] = {};
    std::uint64_t drawCount = 0;
    std::vector<double> script;
    std::size_t scriptPosition = 0;
    bool scripted = false;

    RandomState() { Seed(0); }

    void Seed(std::uint64_t seed) {
        std::uint64_t s = seed;
        for (std::uint64_t& word : words) {
            word = SplitMix64(s);
        }
        drawCount = 0;
        script.clear();
        scriptPosition = 0;
        scripted = false;
    }

    std::uint64_t Next() {
        const std::uint64_t result = RotateLeft(words[1] * 5, 7) * 9;
        const std::uint64_t t = words[1] << 17;
        words[2] ^= words[0];
        words[3] ^= words[1];
        words[1] ^= words[2];
        words[0] ^= words[3];
        words[2] ^= t;
        words[3] = RotateLeft(words[3], 45);
        return result;
    }
};

RandomState& State() {
    static RandomState state;
    return state;
}

}  // namespace

void Random::InitState(std::uint64_t seed) {
    State().Seed(seed);
}

void Random::Reset() {
    State().Seed(0);
}

double Random::NextUnit() {
    RandomState& state = State();
    ++state.drawCount;
    if (state.scripted) {
        if (state.scriptPosition < state.script.size()) {
            return state.script[state.scriptPosition++];
        }
        Debug::LogError("Random: the scripted sequence ran out after " +
                        std::to_string(state.script.size()) +
                        " values; drawing from the generator from now on");
        state.scripted = false;
        state.script.clear();
        state.scriptPosition = 0;
    }
    // The top 53 bits over 2^53 − 1 spread evenly over [0, 1] with both ends reachable.
    constexpr double kScale = 1.0 / 9007199254740991.0;
    return static_cast<double>(state.Next() >> 11) * kScale;
}

float Random::value() {
    return static_cast<float>(NextUnit());
}

float Random::Range(float a, float b) {
    const double u = NextUnit();
    // Computed in double so that u = 1 lands on b itself; the clamp keeps the
    // rounding to float from stepping outside the range.
    const double wide = static_cast<double>(a) + u * (static_cast<double>(b) - a);
    const float low = std::min(a, b);
    const float high = std::max(a, b);
    return std::clamp(static_cast<float>(wide), low, high);
}

int Random::Range(int a, int b) {
    const double u = NextUnit();
    if (b <= a) {
        return a;
    }
    const long long span = static_cast<long long>(b) - a;
    const long long offset = static_cast<long long>(std::floor(u * static_cast<double>(span)));
    return static_cast<int>(a + std::min(offset, span - 1));
}

bool Random::Chance(float p) {
    // Compared as floats so that a draw equal to p (say 0.3 against 0.3f) counts as equal.
    return value() < p;
}

void Random::SetScript(std::vector<double> unitValues) {
    for ([[maybe_unused]] double u : unitValues) {
        assert(u >= 0.0 && u <= 1.0 && "Random::SetScript takes values of u in [0, 1]");
    }
    RandomState& state = State();
    state.script = std::move(unitValues);
    state.scriptPosition = 0;
    state.scripted = true;
}

void Random::ClearScript() {
    RandomState& state = State();
    state.script.clear();
    state.scriptPosition = 0;
    state.scripted = false;
}

std::size_t Random::ScriptRemaining() {
    const RandomState& state = State();
    return state.scripted ? state.script.size() - state.scriptPosition : 0;
}

std::uint64_t Random::DrawCount() {
    return State().drawCount;
}

}  // namespace engine
