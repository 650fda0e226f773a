#pragma once

#include <string>

namespace engine {

// Every number text of the game comes from here, so that one rule decides how
// numbers look everywhere.
//
// Halves: a value lying exactly halfway between two results (2.5 at no
// decimals, 0.25 at one) rounds away from zero: 2.5 → "3", -2.5 → "-3",
// 0.25 → "0.3". Halfway means halfway in binary: 0.15 as a double is
// 0.1499999999999999944…, so F1(0.15) is "0.1", while the float 0.15f is
// 0.1500000059604644…, so F1(0.15f) is "0.2". (printf rounds exact halves to
// even instead; these functions correct that case.)
//
// No text is ever "-0": a negative value that rounds to zero prints as "0"
// (or "0.0" and so on). Infinities print as "Infinity" and "-Infinity", a NaN as "NaN".
class Format {
  public:
    // Fixed point without decimals (the "f0" and "F0" formats): 2.5 → "3", 1234.4 → "1234".
    static std::string F0(double value);
    // Fixed point with one decimal ("f1"): 1.25 → "1.3", 2 → "2.0".
    static std::string F1(double value);
    // Fixed point with the given number of decimals (0 to 30), always all of them.
    static std::string Fixed(double value, int decimals);

    // The default text of a float: rounded to 7 significant digits, then written
    // as shortly as possible: no trailing zeros, no decimal point for whole
    // numbers (100 − 0.7f × 100 → "30", 0.1f → "0.1", 1e-3f → "0.001").
    // Exponent form when the decimal exponent is 7 or more, or below −4:
    // 1e7f → "1E+07", 1.5e-5f → "1.5E-05".
    static std::string Float(float value);
    // The same with 15 significant digits, for doubles.
    static std::string Double(double value);

    static std::string Bool(bool value);  // "True" or "False"
    static std::string Int(long long value);
};

}  // namespace engine
