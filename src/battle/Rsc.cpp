/*
 * Add and Negate work in double, where every int and every sum of two ints is exact, and narrow
 * through Clamp last, so negating -2147483648 gives 2147483647.
 */
#include "battle/Rsc.h"

#include "platform/math/Mathf.h"

namespace game {

void Rsc::Fields(engine::FieldVisitor& v) {
    RampartItem::Fields(v);
    v.Field("value", value);
}

Rsc Rsc::Clone() const {
    return *this;
}

int Rsc::Clamp(double amount) {
    return engine::Mathf::SaturateToInt(amount);
}

int Rsc::Add(int a, int b) {
    return Clamp(static_cast<double>(a) + static_cast<double>(b));
}

int Rsc::Negate(int amount) {
    return Clamp(-static_cast<double>(amount));
}

bool Rsc::IsMatch(const Rsc& other) const {
    return ID == other.ID && name == other.name && icon == other.icon;
}

}  // namespace game
