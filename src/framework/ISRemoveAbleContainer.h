#pragma once

namespace game {

// Who a registration belongs to: any object, compared by address only. The key is
// never dereferenced, so an owner may be destroyed before it removes its callbacks
// (they then stay registered, which is the owner's bug to fix, not a crash).
using OwnerKey = const void*;

// A container of owner-keyed registrations that can drop all of one owner's entries.
class ISRemoveAbleContainer {
  public:
    virtual ~ISRemoveAbleContainer() = default;
    virtual void Remove(OwnerKey owner) = 0;
};

}  // namespace game
