#pragma once

// One resource kind and an amount of it. The database holds the kinds with
// their default amounts; the resource manager holds clones with the live ones.

#include "battle/RampartItem.h"

namespace game {

class Rsc : public RampartItem {
  public:
    int value = 0;

    void Fields(engine::FieldVisitor& v);
    Rsc Clone() const;
    // Same kind: id, name and icon agree (the amount does not matter).
    bool IsMatch(const Rsc& other) const;

    // Amount arithmetic that stays within an int. Content may hold any int
    // (a cost of 2147483647, a gain of -2147483648) and any multiplier, and
    // sums, negations and scaled gains of such values would overflow: results
    // saturate at the ends of the int range instead. A NaN scale gives 0.
    static int Clamp(double amount);
    static int Add(int a, int b);
    static int Negate(int amount);
};

}  // namespace game
