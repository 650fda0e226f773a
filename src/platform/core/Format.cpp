#include "platform/core/Format.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace engine {

namespace {

std::string Print(const char* format, int precision, double value) {
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, format, precision, value);
    if (length < static_cast<int>(sizeof buffer)) {
        return std::string(buffer, static_cast<std::size_t>(length));
    }
    // Only huge fixed-point values need more room.
    std::string text(static_cast<std::size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, format, precision, value);
    return text;
}

// True when the value lies exactly halfway between two multiples of 10^q.
//
// For q <= 0 (d = −q decimals) a halfway value is (2n + 1) / (2 · 10^d); being
// a binary fraction, its odd factor 5^d must cancel, which leaves
// value · 2^(d+1) an odd integer. For q > 0 the value is an integer equal to
// (2n + 1) · 5^q · 2^(q−1); a double's odd part has at most 53 bits, so q > 22
// never qualifies. Scaling by powers of two and fmod are exact, so this check is too.
bool IsHalfwayAt(double value, int q) {
    if (q <= 0) {
        const double scaled = std::ldexp(value, 1 - q);
        if (!std::isfinite(scaled) || scaled != std::trunc(scaled)) {
            return false;
        }
        return std::fabs(std::fmod(scaled, 2.0)) == 1.0;
    }
    if (q > 22) {
        return false;
    }
    const double scaled = std::ldexp(value, 1 - q);
    if (scaled != std::trunc(scaled)) {
        return false;
    }
    double powerOfFive = 1.0;
    for (int i = 0; i < q; ++i) {
        powerOfFive *= 5.0;
    }
    if (std::fmod(scaled, powerOfFive) != 0.0) {
        return false;
    }
    return std::fabs(std::fmod(scaled / powerOfFive, 2.0)) == 1.0;
}

// Moves an exact half one step away from zero, so that printf's correct
// rounding of the neighbour gives the away-from-zero result.
double PushHalfAwayFromZero(double value) {
    return std::nextafter(value, std::copysign(std::numeric_limits<double>::infinity(), value));
}

// The decimal exponent printf uses for the value at this many significant digits.
int DecimalExponent(double value, int digits) {
    const std::string text = Print("%.*e", digits - 1, std::fabs(value));
    return std::atoi(text.c_str() + text.find('e') + 1);
}

void DropNegativeZero(std::string& text) {
    if (text.empty() || text[0] != '-') {
        return;
    }
    if (text.find_first_not_of("0.", 1) == std::string::npos) {
        text.erase(0, 1);
    }
}

std::string NonFinite(double value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    return value > 0 ? "Infinity" : "-Infinity";
}

std::string General(double value, int digits) {
    if (!std::isfinite(value)) {
        return NonFinite(value);
    }
    if (value == 0.0) {
        return "0";
    }
    // A carry into a new leading digit (9.9999995 → 10.00000) cannot hide a
    // half: that half would have been rounded up by printf already.
    const int lastDigit = DecimalExponent(value, digits) - digits + 1;
    if (IsHalfwayAt(value, lastDigit)) {
        value = PushHalfAwayFromZero(value);
    }
    // %G drops trailing zeros and switches to "1E+07" style for exponents
    // below −4 or from `digits` up.
    return Print("%.*G", digits, value);
}

}  // namespace

std::string Format::F0(double value) {
    return Fixed(value, 0);
}

std::string Format::F1(double value) {
    return Fixed(value, 1);
}

std::string Format::Fixed(double value, int decimals) {
    assert(decimals >= 0 && decimals <= 30 && "Format::Fixed takes 0 to 30 decimals");
    if (!std::isfinite(value)) {
        return NonFinite(value);
    }
    if (IsHalfwayAt(value, -decimals)) {
        value = PushHalfAwayFromZero(value);
    }
    std::string text = Print("%.*f", decimals, value);
    DropNegativeZero(text);
    return text;
}

std::string Format::Float(float value) {
    return General(static_cast<double>(value), 7);
}

std::string Format::Double(double value) {
    return General(value, 15);
}

std::string Format::Bool(bool value) {
    return value ? "True" : "False";
}

std::string Format::Int(long long value) {
    return std::to_string(value);
}

}  // namespace engine
