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
};

}  // namespace game
