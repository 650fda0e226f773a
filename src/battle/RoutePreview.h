#pragma once

// The route preview: while the pointer rests on a tile of a walkable platform,
// the route creeps would take across that platform if a tower stood on the
// tile, drawn as dashes just above the ground; over a tile whose tower would
// cut every route, no route but a "blocked" sign. The routes are worked out
// when the tile changes (or the platform's routes do), never per frame, and
// the dashes are a pool that only grows, so hovering costs nothing once warm.
// The indicator control owns one and tells it which tile is hovered.

#include <vector>

#include "platform/core/Event.h"
#include "platform/math/Vector3.h"
#include "platform/scene/GameObject.h"

namespace engine {
class LineRenderer;
}

namespace game {

class PlatformTD;
class SubPath;

class RoutePreview : public engine::Behaviour {
    ENGINE_COMPONENT(RoutePreview)
  public:
    // The dash prototype (a two-point line, kept hidden) and the sign shown
    // over a blocking tile; both children of this object.
    engine::Ref<engine::LineRenderer> dash;
    engine::Ref<engine::GameObject> blockedSign;
    // World units along the route.
    float dashLength = 0.45f;
    float gapLength = 0.25f;
    // Height of the dashes above the route, so they lie over the path line.
    float lift = 0.12f;
    // Height of the sign's centre over the tile, and its diameter, in tiles.
    float signHeight = 1.1f;
    float signSize = 0.8f;
    // Holds the preview over a world point whatever the pointer does (a
    // screenshot or a level author's look at one tile); the indicator control
    // reads it.
    bool pinned = false;
    engine::Vector3 pinnedPoint;

    // Run time: one route per sub-path of the previewed platform, in the
    // platform's order, each as creeps would walk it with the tower standing;
    // all empty when blocked.
    std::vector<std::vector<engine::Vector3>> routes;
    bool blocked = false;
    // How often the routes were worked out; the tests read it.
    int computeCount = 0;

    void Fields(engine::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // The pointer is over the tile centred at `tile` on the platform. A
    // tower that creeps walk over (a mine) leaves the routes as they are.
    void Preview(PlatformTD* platform, const engine::Vector3& tile, bool cutsRoutes = true);
    void Hide();
    bool IsShown() const { return shown_; }
    // The dashes drawn now, in route order.
    std::vector<engine::LineRenderer*> ShownDashes() const;

  private:
    void Compute(PlatformTD& platform, const engine::Vector3& tile, bool cutsRoutes);
    void Draw(const PlatformTD& platform);
    void DrawDashes(const std::vector<engine::Vector3>& route, std::size_t& used);
    engine::LineRenderer* DashAt(std::size_t index);
    void ShowSign(const PlatformTD& platform, bool show);
    void OnRoutesChanged(const SubPath* subPath);

    // The tile the routes were worked out for; stale when the routes or the
    // grid under them changed since.
    engine::Ref<PlatformTD> platform_;
    engine::Vector3 tile_;
    bool cutsRoutes_ = true;
    bool stale_ = true;
    bool shown_ = false;
    std::vector<engine::Ref<engine::LineRenderer>> dashes_;
    std::size_t dashesShown_ = 0;
    engine::Subscription pathChanged_;
    engine::Subscription towerBuilt_;
};

}  // namespace game
