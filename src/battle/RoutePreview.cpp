/*
 * Draws the creeps' routes over a platform as dashed lines, as they would run with a tower on the
 * given tile, or a sign when that tower would cut a route. Preview is the entry: it hides
 * everything for an unusable platform, returns early when nothing changed, and otherwise runs
 * Compute, which fills the routes, and Draw, which turns them into dashes. The event handlers only
 * mark the cached result stale, so new searches wait for the next Preview. Dash lines are pooled
 * and switched off rather than destroyed.
 */
#include "battle/RoutePreview.h"

#include <algorithm>
#include <cmath>

#include "battle/BuildManager.h"
#include "battle/PathFinder.h"
#include "battle/PlatformTD.h"
#include "battle/SubPath.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"

namespace game {

ENGINE_REGISTER_COMPONENT(RoutePreview)

namespace {

// Tile centres come from the same snapping every frame, so a hair's breadth
// apart is the same tile.
bool SameTile(const engine::Vector3& a, const engine::Vector3& b) {
    return engine::Vector3::Distance(a, b) < 1e-3f;
}

}  // namespace

// Visits the settings only; the computed routes, the cached tile and the dash pool are working
// state and stay out.
void RoutePreview::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("dash", dash);
    v.Field("blockedSign", blockedSign);
    v.Field("dashLength", dashLength);
    v.Field("gapLength", gapLength);
    v.Field("lift", lift);
    v.Field("signHeight", signHeight);
    v.Field("signSize", signSize);
    v.Field("pinned", pinned);
    v.Field("pinnedPoint", pinnedPoint);
}

void RoutePreview::OnEnable() {
    pathChanged_ =
        SubPath::onPathChangedE.Subscribe([this](SubPath* subPath) { OnRoutesChanged(subPath); });
    // A tower beside the route changes no route yet changes every detour.
    towerBuilt_ = BuildManager::OnbuildTower.Subscribe([this] { stale_ = true; });
}

// Both handlers capture this object, so the subscriptions must not outlive its enabled time.
void RoutePreview::OnDisable() {
    pathChanged_.Reset();
    towerBuilt_.Reset();
}

void RoutePreview::OnRoutesChanged(const SubPath* subPath) {
    // Changes on other platforms are ignored, as they cannot alter the routes cached here.
    if (subPath != nullptr && subPath->parentPlatform.get() == platform_.get()) {
        stale_ = true;
    }
}

void RoutePreview::Preview(PlatformTD* platform, const engine::Vector3& tile, bool cutsRoutes) {
    if (platform == nullptr || !platform->IsWalkable() || platform->GetNodeGraph() == nullptr) {
        Hide();
        return;
    }
    // The cached result holds only while platform, tile, cutting flag and routes are all
    // unchanged; a stale mark forces a new search even on the same tile.
    const bool sameTile = platform_.get() == platform && SameTile(tile_, tile) &&
                          cutsRoutes_ == cutsRoutes && !stale_;
    if (sameTile && shown_) {
        return;
    }
    // Reached with the same tile only after Hide, when the cached routes are still good and just
    // need drawing again.
    if (!sameTile) {
        Compute(*platform, tile, cutsRoutes);
    }
    Draw(*platform);
}

void RoutePreview::Compute(PlatformTD& platform, const engine::Vector3& tile, bool cutsRoutes) {
    ++computeCount;
    platform_ = &platform;
    tile_ = tile;
    cutsRoutes_ = cutsRoutes;
    stale_ = false;
    blocked = false;
    // Route i belongs to subPathList[i]; clearing instead of replacing the inner vectors lets them
    // keep their memory between tiles.
    routes.resize(platform.subPathList.size());
    for (std::vector<engine::Vector3>& route : routes) {
        route.clear();
    }
    // The placement check's rules, without its side effects: a tower on an
    // entry or exit cuts the route, and a tower on the route turns it onto
    // the detour the build will switch to, smoothed as the switch smooths it.
    if (cutsRoutes && platform.StandsOnARouteEnd(tile)) {
        blocked = true;
        return;
    }
    NodeTD* node = platform.GetNearestNode(tile);
    for (std::size_t i = 0; i < platform.subPathList.size(); ++i) {
        const SubPath& subPath = *platform.subPathList[i];
        // A route that the tower leaves alone is shown as it is, so the search runs just for
        // routes passing through the node.
        if (!cutsRoutes || !subPath.IsNodeInPath(node)) {
            routes[i] = subPath.path;
            continue;
        }
        routes[i] =
            PathFinder::ForceSearch(subPath.startN, subPath.endN, node, *platform.GetNodeGraph());
        // One route without a detour blocks the whole tile: if route 0 finds a way and route 1
        // does not, both are cleared, so the sign stands alone with no dashes.
        if (routes[i].empty()) {
            blocked = true;
            for (std::vector<engine::Vector3>& route : routes) {
                route.clear();
            }
            return;
        }
        PathFinder::SmoothPath(routes[i]);
    }
}

void RoutePreview::Draw(const PlatformTD& platform) {
    std::size_t used = 0;
    for (const std::vector<engine::Vector3>& route : routes) {
        DrawDashes(route, used);
    }
    // Switches off what the last drawing used beyond this one: after 12 dashes, a drawing of 8
    // hides indices 8 to 11. A blocked tile has empty routes, so it hides them all.
    for (std::size_t i = used; i < dashesShown_; ++i) {
        if (engine::LineRenderer* line = dashes_[i].get()) {
            line->gameObject()->SetActive(false);
        }
    }
    dashesShown_ = used;
    ShowSign(platform, blocked);
    shown_ = true;
}

void RoutePreview::DrawDashes(const std::vector<engine::Vector3>& route, std::size_t& used) {
    // The floor keeps each period above zero; with both lengths at 0 the loop below would
    // otherwise never advance.
    const float period = std::max(dashLength + gapLength, 0.01f);
    const engine::Vector3 up(0, lift, 0);
    // Distance walked into the current dash-and-gap period; it runs on over
    // the corners, so the pattern does not restart at every node.
    float phase = 0;
    for (std::size_t p = 1; p < route.size(); ++p) {
        const engine::Vector3 from = route[p - 1] + up;
        const engine::Vector3 to = route[p] + up;
        const float length = engine::Vector3::Distance(from, to);
        float along = 0;
        while (along < length) {
            // Stops at the end of the period or of the segment, whichever is nearer. With dash 0.3
            // and gap 0.2, a first segment of 0.4 draws 0.3 and leaves phase at 0.4; the next
            // segment then walks the remaining 0.1 of gap before its first dash.
            const float step = std::min(period - phase, length - along);
            if (phase < dashLength) {
                // A dash that meets a corner is split into two lines: with dash 0.3 and a segment
                // ending after 0.2, the next segment draws the missing 0.1.
                const float dashEnd = std::min(dashLength - phase, step);
                if (engine::LineRenderer* line = DashAt(used)) {
                    // Dividing by length is sound here because the loop is not entered for two
                    // coinciding points.
                    line->SetPosition(0, engine::Vector3::Lerp(from, to, along / length));
                    line->SetPosition(1,
                                      engine::Vector3::Lerp(from, to, (along + dashEnd) / length));
                    ++used;
                }
            }
            along += step;
            phase += step;
            // The tolerance absorbs float rounding, which could otherwise leave a sliver of a
            // period to walk as a step of its own.
            if (phase >= period - 1e-5f) {
                phase = 0;
            }
        }
    }
}

// Returns the pooled line at the index, growing the pool by cloning the prototype until it reaches
// that far, and switches it on. Without a prototype it returns nullptr, and the caller then draws
// nothing and does not count the dash.
engine::LineRenderer* RoutePreview::DashAt(std::size_t index) {
    engine::LineRenderer* prototype = dash.get();
    if (prototype == nullptr) {
        return nullptr;
    }
    while (dashes_.size() <= index) {
        engine::GameObject* clone = engine::Instantiate(*prototype->gameObject(), transform());
        auto* line = clone != nullptr ? clone->GetComponent<engine::LineRenderer>() : nullptr;
        if (line == nullptr) {
            return nullptr;
        }
        // The clone hangs under this object, but DrawDashes gives it world positions, so the
        // parent's transform must not be applied to them.
        line->useWorldSpace = true;
        line->SetPositionCount(2);
        dashes_.emplace_back(line);
    }
    engine::LineRenderer* line = dashes_[index].get();
    if (line != nullptr && !line->gameObject()->activeSelf()) {
        line->gameObject()->SetActive(true);
    }
    return line;
}

void RoutePreview::ShowSign(const PlatformTD& platform, bool show) {
    engine::GameObject* sign = blockedSign.get();
    if (sign == nullptr) {
        return;
    }
    if (show) {
        // Height and size are given in tiles, so the sign keeps its proportions on any grid:
        // signHeight 0.5 on a grid of 2 lifts it by 1.
        const float g = platform.gridSize;
        engine::Transform* t = sign->transform();
        t->SetPosition(tile_ + engine::Vector3(0, signHeight * g, 0));
        t->SetLocalScale({signSize * g, signSize * g, signSize * g});
        // The sign's face is its up side: turned to the camera it reads as
        // a road sign standing over the tile.
        if (engine::Camera* camera = engine::Camera::main()) {
            t->SetRotation(engine::Quaternion::FromToRotation(engine::Vector3::up(),
                                                              -camera->transform()->forward()));
        }
    }
    if (sign->activeSelf() != show) {
        sign->SetActive(show);
    }
}

// Keeps the routes and the cached tile, so a later Preview of the same tile can draw without
// searching.
void RoutePreview::Hide() {
    if (!shown_) {
        return;
    }
    for (std::size_t i = 0; i < dashesShown_; ++i) {
        if (engine::LineRenderer* line = dashes_[i].get()) {
            line->gameObject()->SetActive(false);
        }
    }
    dashesShown_ = 0;
    if (engine::GameObject* sign = blockedSign.get()) {
        sign->SetActive(false);
    }
    shown_ = false;
}

std::vector<engine::LineRenderer*> RoutePreview::ShownDashes() const {
    std::vector<engine::LineRenderer*> shown;
    // The dashes in use are always the front of the pool, since Draw hands out indices from 0
    // upward.
    for (std::size_t i = 0; i < dashesShown_; ++i) {
        shown.push_back(dashes_[i].get());
    }
    return shown;
}

}  // namespace game
