#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <type_traits>

namespace engine {

// Scalar helpers shared by the whole game. Angles are in degrees wherever a
// function speaks of angles; the trigonometric wrappers take radians, like the
// standard library they forward to.
struct Mathf {
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // The smallest positive float. Tolerances that need a practical size use
    // Approximately instead.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

    static float Abs(float value) { return std::fabs(value); }
    static int Abs(int value) { return value < 0 ? -value : value; }

    // Mixed int and float arguments (Max(speed, 0), Clamp(t, 0, 1)) would be
    // ambiguous between the int and float overloads; they work in float.
    template <class... T>
    static constexpr bool kMixed = (std::is_arithmetic_v<T> && ...) &&
                                   !(std::is_same_v<T, int> && ...) &&
                                   !(std::is_same_v<T, float> && ...);

    static float Min(float a, float b) { return a < b ? a : b; }
    static int Min(int a, int b) { return a < b ? a : b; }
    static float Max(float a, float b) { return a > b ? a : b; }
    static int Max(int a, int b) { return a > b ? a : b; }
    template <class A, class B>
    requires kMixed<A, B>
    static float Min(A a, B b) { return Min(float(a), float(b)); }
    template <class A, class B>
    requires kMixed<A, B>
    static float Max(A a, B b) { return Max(float(a), float(b)); }
    // An empty list gives 0, so a formula over an empty set reads as nothing.
    static float Min(std::initializer_list<float> values) {
        return values.size() == 0 ? 0.0f : std::min(values);
    }
    static int Min(std::initializer_list<int> values) {
        return values.size() == 0 ? 0 : std::min(values);
    }
    static float Max(std::initializer_list<float> values) {
        return values.size() == 0 ? 0.0f : std::max(values);
    }
    static int Max(std::initializer_list<int> values) {
        return values.size() == 0 ? 0 : std::max(values);
    }

    static float Clamp(float value, float min, float max) {
        if (value < min) {
            return min;
        }
        return value > max ? max : value;
    }
    static int Clamp(int value, int min, int max) {
        if (value < min) {
            return min;
        }
        return value > max ? max : value;
    }
    template <class V, class L, class H>
    requires kMixed<V, L, H>
    static float Clamp(V value, L min, H max) {
        return Clamp(float(value), float(min), float(max));
    }
    static float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Where value lies between a and b, as a factor in [0, 1]; 0 when a == b.
    static float InverseLerp(float a, float b, float value) {
        return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
    }

    // t wrapped into [0, length); length must be positive.
    static float Repeat(float t, float length) {
        float result = t - std::floor(t / length) * length;
        // A tiny negative t lands on length itself after rounding; that is 0 again.
        return result >= length || result < 0.0f ? 0.0f : result;
    }
    // Goes 0 -> length -> 0 as t grows by 2 * length.
    static float PingPong(float t, float length) {
        t = Repeat(t, length * 2.0f);
        return length - std::fabs(t - length);
    }
    // The shortest turn from current to target, in (-180, 180].
    static float DeltaAngle(float current, float target) {
        float delta = Repeat(target - current, 360.0f);
        return delta > 180.0f ? delta - 360.0f : delta;
    }
    // Interpolates along the shortest turn; the result is not wrapped.
    static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

    static float MoveTowards(float current, float target, float maxDelta) {
        if (std::fabs(target - current) <= maxDelta) {
            return target;
        }
        return current + Sign(target - current) * maxDelta;
    }
    // Turns by at most maxDelta degrees along the shortest way; lands exactly on
    // current + DeltaAngle(current, target) when within reach.
    static float MoveTowardsAngle(float current, float target, float maxDelta) {
        float delta = DeltaAngle(current, target);
        if (-maxDelta < delta && delta < maxDelta) {
            return target;
        }
        return MoveTowards(current, current + delta, maxDelta);
    }

    // True when a and b differ by less than a millionth of the larger magnitude
    // (or by a few of the smallest floats near zero).
    static bool Approximately(float a, float b) {
        return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
    }

    // 1 for zero: the game's formulas multiply by the sign and must not lose the term.
    static float Sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

    static float Floor(float value) { return std::floor(value); }
    static float Ceil(float value) { return std::ceil(value); }
    // A whole number held in a double, as an int: values beyond the int range
    // stop at its ends and NaN reads as 0. Content can drive the game's
    // formulas anywhere, and a plain cast of an out-of-range value is
    // undefined behaviour.
    static int SaturateToInt(double value) {
        if (std::isnan(value)) {
            return 0;
        }
        constexpr double kMin = std::numeric_limits<int>::min();
        constexpr double kMax = std::numeric_limits<int>::max();
        return static_cast<int>(std::clamp(value, kMin, kMax));
    }
    // Truncates toward zero, as a cast does, but saturating.
    static int TruncateToInt(double value) { return SaturateToInt(std::trunc(value)); }
    static int FloorToInt(float value) { return SaturateToInt(std::floor(value)); }
    static int CeilToInt(float value) { return SaturateToInt(std::ceil(value)); }

    // Rounds to the nearest integer, halves to the even one (2.5 -> 2, 3.5 -> 4,
    // -2.5 -> -2). Written out rather than left to the floating-point
    // environment's rounding mode, so the answer never depends on global state.
    static float Round(float value) { return RoundHalfEven(value); }
    static double Round(double value) { return RoundHalfEven(value); }
    static int RoundToInt(float value) { return SaturateToInt(RoundHalfEven(value)); }
    static int RoundToInt(double value) { return SaturateToInt(RoundHalfEven(value)); }

    static float Sqrt(float value) { return std::sqrt(value); }
    static float Pow(float base, float exponent) { return std::pow(base, exponent); }
    static float Exp(float power) { return std::exp(power); }
    static float Log(float value) { return std::log(value); }
    static float Sin(float radians) { return std::sin(radians); }
    static float Cos(float radians) { return std::cos(radians); }
    static float Tan(float radians) { return std::tan(radians); }
    static float Asin(float value) { return std::asin(value); }
    static float Acos(float value) { return std::acos(value); }
    static float Atan(float value) { return std::atan(value); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }

    // Eases from `from` to `to` with zero slope at both ends; t is clamped.
    static float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        t = t * t * (3.0f - 2.0f * t);
        return from + (to - from) * t;
    }

    // Moves current toward target like a critically damped spring that takes
    // about smoothTime seconds to settle, never faster than maxSpeed, and never
    // past the target. currentVelocity carries the spring's state between calls.
    // A step of no time (a paused game) leaves both the value and the velocity
    // unchanged.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime);

  private:
    template <class T>
    static T RoundHalfEven(T value) {
        T lower = std::floor(value);
        T fraction = value - lower;
        if (fraction > T(0.5)) {
            return lower + T(1);
        }
        if (fraction < T(0.5)) {
            return lower;
        }
        return std::fmod(lower, T(2)) == T(0) ? lower : lower + T(1);
    }
};

}  // namespace engine
