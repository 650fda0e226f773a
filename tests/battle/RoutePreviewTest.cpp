#include "battle/RoutePreview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/BattleProcessState.h"
#include "battle/BuildManager.h"
#include "battle/IndicatorControl.h"
#include "battle/PlacementFixture.h"
#include "battle/PlatformTD.h"
#include "battle/SpawnManager.h"
#include "battle/SubPath.h"
#include "battle/UnitCreep.h"
#include "battle/UnitTower.h"
#include "platform/core/Debug.h"
#include "platform/data/Assets.h"
#include "platform/input/InputFeed.h"
#include "platform/loop/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"

using engine::Color;
using engine::Vector3;
using game::_TileStatus;
using game::BuildInfo;
using game::BuildManager;
using game::IndicatorControl;
using game::RoutePreview;

namespace {

const Color kGreen(0, 1, 0, 1);
const Color kRed(1, 0, 0, 1);

bool Near(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
    return Vector3::Distance(a, b) < tolerance;
}

::testing::AssertionResult SameRoute(const std::vector<Vector3>& a, const std::vector<Vector3>& b) {
    if (a.size() != b.size()) {
        return ::testing::AssertionFailure() << a.size() << " points against " << b.size();
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!Near(a[i], b[i], 1e-3f)) {
            return ::testing::AssertionFailure() << "point " << i << " differs";
        }
    }
    return ::testing::AssertionSuccess();
}

// Every shown dash lies on the route, lifted by the preview's lift, and the
// dashes together cover a good share of it.
void ExpectDashesAlong(const RoutePreview& preview, const std::vector<Vector3>& route) {
    const std::vector<engine::LineRenderer*> dashes = preview.ShownDashes();
    ASSERT_FALSE(dashes.empty());
    float drawn = 0;
    for (const engine::LineRenderer* dash : dashes) {
        ASSERT_NE(dash, nullptr);
        EXPECT_TRUE(dash->gameObject()->activeInHierarchy());
        ASSERT_EQ(dash->positionCount(), 2);
        for (int end = 0; end < 2; ++end) {
            const Vector3 p = dash->GetPosition(end) - Vector3(0, preview.lift, 0);
            float nearest = 1e9f;
            for (std::size_t i = 1; i < route.size(); ++i) {
                const Vector3 ab = route[i] - route[i - 1];
                const float t =
                    std::clamp(Vector3::Dot(p - route[i - 1], ab) / ab.sqrMagnitude(), 0.0f, 1.0f);
                nearest = std::min(nearest, Vector3::Distance(p, route[i - 1] + ab * t));
            }
            EXPECT_LT(nearest, 1e-3f);
        }
        drawn += Vector3::Distance(dash->GetPosition(0), dash->GetPosition(1));
    }
    float length = 0;
    for (std::size_t i = 1; i < route.size(); ++i) {
        length += Vector3::Distance(route[i - 1], route[i]);
    }
    const float share = preview.dashLength / (preview.dashLength + preview.gapLength);
    EXPECT_NEAR(drawn / length, share, 0.15f);
}

// The placement fixture's battle with the shipped markers and route preview:
// a 6 × 6 tile platform at the origin crossed by one path along z = 0.75.
class RoutePreviewTest : public placementtest::PlacementFixture {
  protected:
    void SetUp() override {
        PlacementFixture::SetUp();
        engine::Assets::SetRoot(RAMPART_SOURCE_ASSET_DIR);
    }

    void Build(game::_BuildMode mode = game::_BuildMode::PointNBuild) {
        field = Platform("Field", {0, 0, 0}, {9, 1, 9});
        PathAcross(field, {-10, 0.5f, 0.75f}, {10, 0.5f, 0.75f});
        Battle({Template("Gun", 0), Template("Mine", 1, game::_TowerType::Mine)},
               [mode](BuildManager& manager) { manager.buildMode = mode; });
        control = IndicatorControl::instance.get();
        ASSERT_NE(control, nullptr);
        control->indicatorSelected = engine::Assets::Load("Indicators/TileSelected")->transform();
        control->Init();
        preview = control->preview.get();
        ASSERT_NE(preview, nullptr);
        ASSERT_EQ(field->subPathList.size(), 1u);
        crossing = field->subPathList.front().get();
        Frames(2);  // the first route search
        ASSERT_GE(crossing->path.size(), 2u);
    }

    void PointAt(float x, float z) const {
        const Vector3 point = Screen(x, z);
        engine::InputFeed::MoveMouse({point.x, point.y});
    }

    bool Refused() const {
        return control->indicatorRefusedObj && control->indicatorRefusedObj->activeInHierarchy();
    }
    bool SignShown() const {
        return preview->blockedSign && preview->blockedSign->activeInHierarchy();
    }

    game::PlatformTD* field = nullptr;
    game::SubPath* crossing = nullptr;
    IndicatorControl* control = nullptr;
    RoutePreview* preview = nullptr;
};

TEST_F(RoutePreviewTest, HoverShowsTheDetourTheCreepsThenTakeAndHidesOffThePlatform) {
    Build();
    const std::vector<Vector3> open = crossing->path;
    // (-0.75, 0.75) is on the straight route: a tower there makes a detour.
    PointAt(-0.75f, 0.75f);
    Frame();
    ASSERT_TRUE(preview->IsShown());
    EXPECT_FALSE(preview->blocked);
    EXPECT_FALSE(SignShown());
    ASSERT_EQ(preview->routes.size(), 1u);
    const std::vector<Vector3> detour = preview->routes.front();
    EXPECT_FALSE(SameRoute(detour, open));
    ExpectDashesAlong(*preview, detour);
    // The route in force is untouched by the preview.
    EXPECT_TRUE(SameRoute(crossing->path, open));

    // Off the route, a tower changes nothing: the preview is the route as it is.
    PointAt(-0.75f, -2.25f);
    Frame();
    ASSERT_TRUE(preview->IsShown());
    EXPECT_TRUE(SameRoute(preview->routes.front(), open));

    // Off the platform, nothing.
    PointAt(-8, 0);
    Frame();
    EXPECT_FALSE(preview->IsShown());
    EXPECT_TRUE(preview->ShownDashes().empty());
    for (engine::LineRenderer* line : engine::FindObjectsOfType<engine::LineRenderer>()) {
        EXPECT_NE(line->gameObject()->transform()->parent(), preview->transform());
    }

    // Built there, the tower sends the route, and a creep, the previewed way.
    const BuildInfo info = BuildManager::CheckBuildPoint(Screen(-0.75f, 0.75f), 0);
    ASSERT_EQ(info.status, _TileStatus::Available);
    ASSERT_EQ(BuildManager::BuildTower(0, &info), "");
    EXPECT_TRUE(SameRoute(crossing->path, detour));
    // The tile now holds a tower: no preview over it.
    PointAt(-0.75f, 0.75f);
    Frame();
    EXPECT_FALSE(preview->IsShown());
}

TEST_F(RoutePreviewTest, ABlockingTileShowsTheSignAndNoRoute) {
    Build();
    ASSERT_NE(crossing->startN, nullptr);
    const Vector3 entry = crossing->startN->pos;
    PointAt(entry.x, entry.z);
    Frame();
    ASSERT_TRUE(preview->IsShown());
    EXPECT_TRUE(preview->blocked);
    EXPECT_TRUE(SignShown());
    EXPECT_TRUE(preview->ShownDashes().empty());
    for (const auto& route : preview->routes) {
        EXPECT_TRUE(route.empty());
    }
    const Vector3 tile = BuildManager::CheckBuildPoint(Screen(entry.x, entry.z)).position;
    EXPECT_TRUE(Near(Vector3(preview->blockedSign->transform()->position().x, 0,
                             preview->blockedSign->transform()->position().z),
                     Vector3(tile.x, 0, tile.z), 1e-3f));
    EXPECT_GT(preview->blockedSign->transform()->position().y, tile.y);

    // To an open tile the sign goes and the route comes back.
    PointAt(2.25f, -2.25f);
    Frame();
    EXPECT_FALSE(preview->blocked);
    EXPECT_FALSE(SignShown());
    EXPECT_FALSE(preview->ShownDashes().empty());
}

TEST_F(RoutePreviewTest, RoutesAreWorkedOutOncePerTileAndAgainWhenTheGridChanges) {
    Build();
    PointAt(-0.75f, 0.75f);
    Frame();
    ASSERT_EQ(preview->computeCount, 1);
    const std::vector<engine::LineRenderer*> dashes = preview->ShownDashes();
    // Resting on the tile, and moving within it, works nothing out again and
    // draws with the same dashes.
    Frames(30);
    PointAt(-0.4f, 0.4f);
    Frames(30);
    EXPECT_EQ(preview->computeCount, 1);
    EXPECT_EQ(preview->ShownDashes(), dashes);

    // Away and back: the tile is the one worked out last, so no new search.
    PointAt(-8, 0);
    Frame();
    PointAt(-0.75f, 0.75f);
    Frame();
    EXPECT_EQ(preview->computeCount, 1);
    EXPECT_TRUE(preview->IsShown());

    PointAt(2.25f, 0.75f);
    Frames(10);
    EXPECT_EQ(preview->computeCount, 2);

    // A tower elsewhere changes the detours: the hovered tile is worked out
    // once more, then rests again.
    const BuildInfo info = BuildManager::CheckBuildPoint(Screen(0.75f, 2.25f), 0);
    ASSERT_EQ(BuildManager::BuildTower(0, &info), "");
    Frames(10);
    EXPECT_EQ(preview->computeCount, 3);
}

TEST_F(RoutePreviewTest, TheRefusedShapeShowsExactlyWhenTheMarkerIsRed) {
    Build();
    ASSERT_TRUE(control->indicatorRefusedObj);
    // The coloured fill stays the first child; the shape is the second.
    EXPECT_EQ(control->indicatorSelected->GetChild(1)->gameObject(),
              control->indicatorRefusedObj.get());
    BuildInfo info = BuildManager::CheckBuildPoint(Screen(2.25f, -2.25f), 0);
    ASSERT_EQ(info.status, _TileStatus::Available);
    for (_TileStatus status :
         {_TileStatus::Available, _TileStatus::Blocked, _TileStatus::Unavailable,
          _TileStatus::NotInBuildPhase, _TileStatus::Available}) {
        info.status = status;
        IndicatorControl::SetBuildTileIndicator(info);
        const Color color = control->indicatorSelectedRenderer->material().GetColor("_Color");
        EXPECT_EQ(color, status == _TileStatus::Available ? kGreen : kRed);
        EXPECT_EQ(Refused(), color == kRed) << static_cast<int>(status);
    }
    info.status = _TileStatus::Blocked;
    IndicatorControl::SetBuildTileIndicator(info);
    ASSERT_TRUE(Refused());
    // The same marker on a selected tower is never refused.
    const BuildInfo free = BuildManager::CheckBuildPoint(Screen(2.25f, 2.25f), 0);
    ASSERT_EQ(BuildManager::BuildTower(0, &free), "");
    game::UnitTower* tower = engine::FindObjectsOfType<game::UnitTower>().back();
    tower->stats[0].range = 3;
    IndicatorControl::ShowTowerRangeIndicator(tower);
    EXPECT_TRUE(control->indicatorSelectedObj->activeInHierarchy());
    EXPECT_FALSE(Refused());
}

TEST_F(RoutePreviewTest, ADragPreviewsTheDraggedTowersTile) {
    Build(game::_BuildMode::DragNDrop);
    ASSERT_EQ(BuildManager::StartDragNDrop(0, -1), "");
    const Vector3 entry = crossing->startN->pos;
    struct Case {
        float x, z;
        bool shown, blocked;
    };
    for (const Case& c : {Case{-0.75f, 0.75f, true, false}, Case{entry.x, entry.z, true, true},
                          Case{-8, 0, false, false}, Case{-0.75f, 0.75f, true, false}}) {
        PointAt(c.x, c.z);
        Frames(2);
        EXPECT_EQ(preview->IsShown(), c.shown) << c.x << ", " << c.z;
        if (!c.shown) {
            continue;
        }
        EXPECT_EQ(preview->blocked, c.blocked);
        EXPECT_EQ(SignShown(), c.blocked);
        EXPECT_EQ(preview->ShownDashes().empty(), c.blocked);
        // The refusal is the red marker with its shape as well as the sign.
        EXPECT_EQ(Refused(), c.blocked);
    }
    // A mine is walked over: on the route it previews the route as it is.
    engine::InputFeed::PressKey(engine::KeyCode::Escape);
    Frame();
    engine::InputFeed::ReleaseKey(engine::KeyCode::Escape);
    Frame();
    ASSERT_EQ(BuildManager::StartDragNDrop(1, -1), "");
    PointAt(entry.x, entry.z);
    Frames(2);
    ASSERT_TRUE(preview->IsShown());
    EXPECT_FALSE(preview->blocked);
    EXPECT_TRUE(SameRoute(preview->routes.front(), crossing->path));
}

// The shipped sample battle, loaded as the game loads it: the preview over
// the Field is the route the first creep then walks.
TEST(RoutePreviewSandbox, ThePreviewedDetourIsTheRouteTheCreepWalks) {
    engine::Engine::Reset();
    game::ResetBattleProcessState();
    engine::Debug::SetEcho(false);
    engine::Assets::SetRoot(RAMPART_SOURCE_ASSET_DIR);
    auto loaded = engine::SceneManager::LoadSceneNow("Sandbox");
    ASSERT_TRUE(loaded.ok()) << loaded.error().ToString();
    engine::Engine::Step(1.0 / 60.0);
    engine::Engine::Step(1.0 / 60.0);
    game::PlatformTD* field = nullptr;
    for (game::PlatformTD* platform : engine::FindObjectsOfType<game::PlatformTD>()) {
        if (platform->gameObject()->name() == "Field") {
            field = platform;
        }
    }
    ASSERT_NE(field, nullptr);
    IndicatorControl* control = IndicatorControl::instance.get();
    ASSERT_NE(control, nullptr);
    RoutePreview* preview = control->preview.get();
    ASSERT_NE(preview, nullptr);
    const game::SubPath& crossing = *field->subPathList.front();

    // Hover the route's tile nearest the Field's middle.
    Vector3 onRoute = crossing.path[crossing.path.size() / 2];
    onRoute = BuildManager::GetTilePos(field, onRoute);
    const Vector3 screen = engine::Camera::main()->WorldToScreenPoint(onRoute);
    engine::InputFeed::MoveMouse({screen.x, screen.y});
    engine::Engine::Step(1.0 / 60.0);
    ASSERT_TRUE(preview->IsShown());
    ASSERT_FALSE(preview->blocked);
    const std::vector<Vector3> detour = preview->routes.front();
    EXPECT_FALSE(SameRoute(detour, crossing.path));
    ExpectDashesAlong(*preview, detour);

    // A tap builds the first tower the tile takes.
    const BuildInfo info = BuildManager::CheckBuildPoint(screen);
    ASSERT_EQ(info.status, _TileStatus::Available);
    ASSERT_FALSE(info.availableTowerIDList.empty());
    ASSERT_EQ(BuildManager::BuildTower(info.availableTowerIDList.front(), &info), "");
    EXPECT_TRUE(SameRoute(crossing.path, detour));

    game::SpawnManager::Spawn();
    const game::UnitCreep* walker = nullptr;
    for (int frame = 0; frame < 60 * 30 && walker == nullptr; ++frame) {
        engine::Engine::Step(1.0 / 60.0);
        for (const game::UnitCreep* creep : engine::FindObjectsOfType<game::UnitCreep>()) {
            // Walking the Field's section: its points are the crossing's route.
            if (!creep->flying && creep->waypointID == crossing.wpIDPlatform) {
                walker = creep;
            }
        }
    }
    ASSERT_NE(walker, nullptr);
    EXPECT_TRUE(SameRoute(walker->subPath, detour));

    engine::Engine::Reset();
    game::ResetBattleProcessState();
    engine::Debug::SetEcho(true);
}

}  // namespace
