#pragma once

#include <vector>

#include "platform/math/Vector3.h"
#include "platform/scene/GameObject.h"

namespace game {

class PlatformTD;

enum class _TileStatus {
    NoPlatform = 0,
    Available = 1,
    Unavailable = 2,
    Blocked = 3,
    NotInBuildPhase = 4
};

// The answer of a placement check.
struct BuildInfo {
    _TileStatus status = _TileStatus::Available;
    // The tile centre.
    engine::Vector3 position;
    engine::Ref<PlatformTD> platform;
    // Indices in the build manager's tower list of the towers that may stand here.
    std::vector<int> availableTowerIDList;
};

}  // namespace game

ENGINE_ENUM(game::_TileStatus, {"NoPlatform", 0}, {"Available", 1}, {"Unavailable", 2},
            {"Blocked", 3}, {"NotInBuildPhase", 4})
