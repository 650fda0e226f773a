#include "battle/Rsc.h"

namespace game {

void Rsc::Fields(engine::FieldVisitor& v) {
    RampartItem::Fields(v);
    v.Field("value", value);
}

Rsc Rsc::Clone() const {
    return *this;
}

bool Rsc::IsMatch(const Rsc& other) const {
    return ID == other.ID && name == other.name && icon == other.icon;
}

}  // namespace game
