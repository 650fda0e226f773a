#pragma once

// What every listed battle item (a resource, an ability, a perk) shows the
// player: an id, a name and an icon.

#include <string>

#include "platform/core/FieldVisitor.h"

namespace game {

class RampartItem {
  public:
    int ID = 0;
    std::string name;
    // The sprite's asset path; two items show the same icon when the paths match.
    std::string icon;

    void Fields(engine::FieldVisitor& v) {
        v.Field("ID", ID);
        v.Field("name", name);
        v.Field("icon", icon);
    }
};

}  // namespace game
