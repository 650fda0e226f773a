/*
 * Holds a four-channel float colour as a plain value, with blending, per-channel arithmetic and
 * conversion to and from Vector4. The operators treat alpha like the other channels, so adding two
 * opaque colours gives alpha 2. Results are returned as computed, so a caller that needs [0, 1]
 * has to limit them itself; Lerp clamps only its factor.
 */
#pragma once

#include <cassert>
#include <string>

#include "platform/math/Mathf.h"
#include "platform/math/Vector4.h"

namespace engine {

// A linear RGBA colour, each channel a float normally in [0, 1] (arithmetic
// may leave that range; nothing clamps it implicitly).
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    // Opaque by default: Color() equals black(), not clear().
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r, float g, float b) : r(r), g(g), b(b), a(1.0f) {}
    constexpr Color(float r, float g, float b, float a) : r(r), g(g), b(b), a(a) {}
    // Explicit, so that a Vector4 never turns into a colour unasked.
    explicit constexpr Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}

    float& operator[](int i) {
        assert(i >= 0 && i < 4 && "Color index must be 0 (r), 1 (g), 2 (b) or 3 (a)");
        // Picks the member by comparison, because indexing from &r past a single float would be
        // undefined behaviour.
        return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a));
    }
    float operator[](int i) const {
        assert(i >= 0 && i < 4 && "Color index must be 0 (r), 1 (g), 2 (b) or 3 (a)");
        return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a));
    }

    static constexpr Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color yellow() { return {1.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
    // Its hidden colour is black, so Lerp(clear(), white(), 0.5f) gives half-transparent gray, not
    // half-transparent white.
    static constexpr Color clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

    // A t outside [0, 1] extrapolates: a channel going from 0.2 to 0.6 reaches 0.2 + 0.4 * 2 = 1.0
    // at t = 2.
    static Color LerpUnclamped(const Color& from, const Color& to, float t) {
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
                from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
    }
    // t is clamped to [0, 1].
    static Color Lerp(const Color& from, const Color& to, float t) {
        return LerpUnclamped(from, to, Mathf::Clamp01(t));
    }

    Vector4 ToVector4() const { return {r, g, b, a}; }

    // "RGBA(1.000, 0.500, 0.000, 1.000)": for debug output.
    std::string ToString() const;
};

inline Color operator+(const Color& x, const Color& y) {
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
}
inline Color operator-(const Color& x, const Color& y) {
    return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
}
// Channel by channel, as a tint.
inline Color operator*(const Color& x, const Color& y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
}
inline Color operator*(const Color& c, float s) {
    return {c.r * s, c.g * s, c.b * s, c.a * s};
}
inline Color operator*(float s, const Color& c) {
    return {c.r * s, c.g * s, c.b * s, c.a * s};
}
inline Color operator/(const Color& c, float s) {
    return {c.r / s, c.g / s, c.b / s, c.a / s};
}
// Approximate, like the vectors: squared channel distance below 1e-10.
inline bool operator==(const Color& x, const Color& y) {
    float dr = x.r - y.r, dg = x.g - y.g, db = x.b - y.b, da = x.a - y.a;
    // One channel off by 0.000005 squares to 2.5e-11 and still counts as equal; off by 0.00002 it
    // gives 4e-10 and does not. Such equality is not transitive, so it does not suit keys or
    // grouping.
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}
inline bool operator!=(const Color& x, const Color& y) {
    return !(x == y);
}

}  // namespace engine
