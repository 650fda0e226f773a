/*
 * Turns the waypoint list into sections, one per waypoint, which callers then read by index to
 * walk the path, measure it or find the spawn point. Init has to run first, since the queries and
 * the drawn line work from the sections. A fixed waypoint's section stores its own points, while a
 * platform's section stores the platform and a sub-path index, so its points follow the route as
 * it changes. Indices outside the list give empty or zero results.
 */
#include "battle/PathTD.h"

#include <optional>
#include <string>

#include "battle/PlatformTD.h"
#include "battle/Rampart.h"
#include "battle/WPSubPath.h"
#include "platform/core/Debug.h"
#include "platform/data/Assets.h"
#include "platform/render/LineRenderer.h"

namespace game {

ENGINE_REGISTER_COMPONENT(PathTD)

void PathTD::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("wpList", wpList);
    v.Field("isLinearPath", isLinearPath);
    v.Field("createPathLine", createPathLine);
    v.Field("dynamicOffset", dynamicOffset);
    v.Field("loop", loop);
    v.Field("loopPoint", loopPoint);
    v.Field("wpSectionList", wpSectionList);
}

void PathTD::Init() {
    wpSectionList.clear();
    // Deleted waypoints go first, so that a platform's neighbours are the
    // waypoints creeps really walk from and to.
    std::erase_if(wpList, [](const engine::Ref<engine::Transform>& wp) { return !wp; });
    // Counted after the deleted entries are gone, so that i is at once the waypoint index, the
    // section index and the waypoint ID handed to the platform.
    const int count = static_cast<int>(wpList.size());
    for (int i = 0; i < count; ++i) {
        engine::Transform* wp = wpList[static_cast<std::size_t>(i)].get();
        WPSection section(wp);
        // The layer decides first: a PlatformTD on an object outside the platform layer is treated
        // as an ordinary waypoint.
        PlatformTD* platform = wp->gameObject()->layer() == Rampart::GetLayerPlatform()
                                   ? wp->GetComponent<PlatformTD>()
                                   : nullptr;
        // Guarantees that both neighbours read below exist. With four waypoints, only 1 and 2
        // qualify.
        const bool inside = i > 0 && i < count - 1;
        if (platform != nullptr && !inside) {
            // A platform stretch runs between two waypoints; at an end of the
            // list it has nothing to connect, so it counts as a plain point.
            engine::Debug::LogWarning("Path '" + gameObject()->Path() + "': platform waypoint '" +
                                      wp->gameObject()->Path() +
                                      "' stands at an end of the path and is used as a point");
            platform = nullptr;
        }
        if (platform != nullptr) {
            section.isPlatform = true;
            section.platform = platform;
            // The platform creates the sub-path and returns its index, which is how this section
            // finds its route later. AddSubPath appends, so each run of Init registers another
            // one.
            section.pathIDOnPlatform =
                platform->AddSubPath(this, i, wpList[static_cast<std::size_t>(i - 1)].get(),
                                     wpList[static_cast<std::size_t>(i + 1)].get());
            // One platform is enough to make the whole path non-linear, and nothing here sets it
            // back.
            isLinearPath = false;
        } else if (WPSubPath* polyline = wp->GetComponent<WPSubPath>()) {
            // A waypoint can carry a whole polyline, in which case its own position is not added
            // to the points.
            section.posList = polyline->posList;
        } else {
            section.posList = {wp->position()};
        }
        wpSectionList.push_back(std::move(section));
    }
    // Keeps the loop target on an existing section: with five waypoints, a loop point of 9 becomes
    // 4.
    if (loop && loopPoint > count - 1) {
        loopPoint = count - 1;
    }
}

// Returns a copy, which the caller may keep when the platform's route changes.
std::vector<engine::Vector3> PathTD::GetWPSectionPath(int ID) {
    if (ID < 0 || ID >= GetPathWPCount()) {
        return {};
    }
    return wpSectionList[static_cast<std::size_t>(ID)].GetPosList();
}

const std::vector<engine::Vector3>& PathTD::GetWPSectionPoints(int ID) const {
    // Static, so that a reference to it stays valid after the call when there are no points to
    // refer to.
    static const std::vector<engine::Vector3> none;
    if (ID < 0 || ID >= GetPathWPCount()) {
        return none;
    }
    const std::vector<engine::Vector3>* points =
        wpSectionList[static_cast<std::size_t>(ID)].Points();
    return points != nullptr ? *points : none;
}

// Without sections the path object's own position stands in for the spawn point.
engine::Vector3 PathTD::GetSpawnPoint() {
    return wpSectionList.empty() ? transform()->position() : wpSectionList.front().GetStartPos();
}

engine::Quaternion PathTD::GetSpawnDirection() {
    // The first waypoint may have been destroyed since Init, so it is checked as well as the list.
    if (wpSectionList.empty() || !wpSectionList.front().waypointT) {
        return transform()->rotation();
    }
    return wpSectionList.front().waypointT->rotation();
}

// Adds up the straight pieces inside each section and the gaps between sections. For single points
// at (0,0,0), (3,0,0) and (3,0,4), wpID 1 gives 3 + 4 = 7 and wpID 2 gives 4. A wpID equal to the
// count is accepted and gives 0, as nothing is left to walk.
float PathTD::GetPathDistance(int wpID) {
    const int count = GetPathWPCount();
    if (wpID < 1 || wpID > count) {
        return 0;
    }
    engine::Vector3 prev = wpSectionList[static_cast<std::size_t>(wpID - 1)].GetEndPos();
    float total = 0;
    for (int i = wpID; i < count; ++i) {
        const std::vector<engine::Vector3>* points =
            wpSectionList[static_cast<std::size_t>(i)].Points();
        // A platform without a route yet adds nothing; the walk resumes from
        // where it stood.
        if (points == nullptr || points->empty()) {
            continue;
        }
        total += engine::Vector3::Distance(prev, points->front());
        for (std::size_t p = 1; p < points->size(); ++p) {
            total += engine::Vector3::Distance((*points)[p - 1], (*points)[p]);
        }
        prev = points->back();
    }
    return total;
}

void PathTD::Start() {
    if (createPathLine) {
        CreatePathLine();
    }
}

namespace {

// Where a section starts and ends as the path line draws it: the fixed points,
// or the entry and exit nodes of a platform (whose route changes in play).
struct SectionEnds {
    engine::Vector3 start;
    engine::Vector3 end;
};

// Gives nothing for a section that can't be placed: a point section without points, or a platform
// whose sub-path or either end node is missing.
std::optional<SectionEnds> EndsOf(const WPSection& section) {
    if (!section.isPlatform) {
        if (section.posList.empty()) {
            return std::nullopt;
        }
        return SectionEnds{section.posList.front(), section.posList.back()};
    }
    PlatformTD* platform = section.platform.get();
    SubPath* subPath =
        platform != nullptr ? platform->GetSubPath(section.pathIDOnPlatform) : nullptr;
    if (subPath == nullptr || subPath->startN == nullptr || subPath->endN == nullptr) {
        return std::nullopt;
    }
    return SectionEnds{subPath->startN->pos, subPath->endN->pos};
}

}  // namespace

void PathTD::CreatePathLine() {
    engine::GameObject* holder = engine::GameObject::Create("PathLine");
    holder->transform()->SetPosition(transform()->position());
    holder->transform()->SetParent(transform());
    engine::GameObject* lineTemplate = engine::Assets::Load("SceneScaffold/PathLine");
    engine::GameObject* pointTemplate = engine::Assets::Load("SceneScaffold/PathPoint");

    // A template that failed to load only leaves its part of the drawing out, so the lines and the
    // points don't depend on each other.
    auto line = [&](const engine::Vector3& from, const engine::Vector3& to) {
        if (lineTemplate == nullptr) {
            return;
        }
        engine::GameObject* clone = engine::Instantiate(*lineTemplate, holder->transform());
        if (auto* renderer = clone->GetComponentInChildren<engine::LineRenderer>(true)) {
            // The ends are world positions, so the holder's transform must not be applied to them
            // again.
            renderer->useWorldSpace = true;
            renderer->positions = {from, to};
        }
    };
    auto point = [&](const engine::Vector3& at) {
        if (pointTemplate == nullptr) {
            return;
        }
        engine::Instantiate(*pointTemplate, at, engine::Quaternion::identity(),
                            holder->transform());
    };

    std::optional<SectionEnds> previous;
    for (const WPSection& section : wpSectionList) {
        const std::optional<SectionEnds> ends = EndsOf(section);
        // A platform gets markers at its entry and exit but no line between them, because the
        // route there can change after this is drawn.
        if (section.isPlatform) {
            if (ends) {
                point(ends->start);
                point(ends->end);
            }
        } else {
            // Starts at 1 to pair each point with the one before: three points give two lines, a
            // single point none.
            for (std::size_t p = 1; p < section.posList.size(); ++p) {
                line(section.posList[p - 1], section.posList[p]);
            }
        }
        if (previous && ends) {
            line(previous->end, ends->start);
        }
        // Assigned even when empty, so a section without ends breaks the line on both sides
        // instead of being bridged by a line from the section before it to the one after.
        previous = ends;
    }
}

}  // namespace game
