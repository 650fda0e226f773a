/*
 * Gives one interface to two kinds of path stretch: a fixed point list, or the route a platform
 * currently holds. Points picks the source on each call, and the position getters all go through
 * it, so a rerouted platform shows up at the next read.
 */
#include "battle/WPSection.h"

#include "battle/PlatformTD.h"
#include "platform/core/FieldVisitor.h"

namespace game {

void WPSection::Fields(engine::FieldVisitor& v) {
    v.Field("waypointT", waypointT);
    v.Field("posList", posList);
    v.Field("isPlatform", isPlatform);
    v.Field("platform", platform);
    v.Field("pathIDOnPlatform", pathIDOnPlatform);
}

// The pointer leads into this section or into the platform's sub-path, so it's for immediate
// reading; GetPosList gives a copy to keep.
const std::vector<engine::Vector3>* WPSection::Points() const {
    if (!isPlatform) {
        return &posList;
    }
    PlatformTD* owner = platform.get();
    SubPath* subPath = owner != nullptr ? owner->GetSubPath(pathIDOnPlatform) : nullptr;
    return subPath != nullptr ? &subPath->path : nullptr;
}

std::vector<engine::Vector3> WPSection::GetPosList() const {
    const std::vector<engine::Vector3>* points = Points();
    return points != nullptr ? *points : std::vector<engine::Vector3>();
}

engine::Vector3 WPSection::GetStartPos() const {
    // A missing or empty route yields the zero vector, which looks like any other position.
    const std::vector<engine::Vector3>* points = Points();
    return points != nullptr && !points->empty() ? points->front() : engine::Vector3::zero();
}

engine::Vector3 WPSection::GetEndPos() const {
    const std::vector<engine::Vector3>* points = Points();
    return points != nullptr && !points->empty() ? points->back() : engine::Vector3::zero();
}

}  // namespace game
