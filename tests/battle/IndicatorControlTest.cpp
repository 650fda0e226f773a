/*
 * Checks the markers shown in a battle: one on the selected or targeted tile, a hover cursor, and
 * a disc or cone for a tower's range. Most tests create platforms, then the battle with its tower
 * templates, and then call Markers(), which needs the control that the battle created. They drive
 * it by selecting towers, turning scan angles, moving the pointer or dragging, and judge the
 * result by visibility, colour, parent and scale. The last test does the same with the shipped
 * marker assets in a loaded scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/BuildManager.h"
#include "battle/GameControl.h"
#include "battle/IndicatorControl.h"
#include "battle/PathIndicator.h"
#include "battle/PlacementFixture.h"
#include "battle/PlatformTD.h"
#include "battle/Rampart.h"
#include "battle/UnitTower.h"
#include "platform/data/Assets.h"
#include "platform/input/InputFeed.h"
#include "platform/mesh/MeshLibrary.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Scene.h"

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using game::_TileStatus;
using game::_TowerType;
using game::BuildInfo;
using game::BuildManager;
using game::GameControl;
using game::IndicatorControl;
using game::UnitTower;

namespace {

const Color kGreen(0, 1, 0, 1);
const Color kRed(1, 0, 0, 1);

// Values that have passed through parent rotations and scales, or through a screen projection,
// pick up rounding, so they are compared by distance instead of exactly.
bool Near(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
    return Vector3::Distance(a, b) < tolerance;
}

// The yaw (degrees, 0 to 360) a rotation turns the forward axis to.
float Yaw(const Quaternion& rotation) {
    return rotation.eulerAngles().y;
}

// The placement fixture's battle with marker templates made in code: each a
// root with one child that carries a renderer, waiting inactive in the scene.
class IndicatorControlTest : public placementtest::PlacementFixture {
  protected:
    // The renderer belongs on the first child, because that is where the control looks for the one
    // it tints. The root is switched off last, so the template itself is never seen in the scene.
    static engine::Transform* MarkerTemplate(const std::string& name) {
        GameObject* root = GameObject::Create(name + "Template");
        GameObject* child = GameObject::Create("Mesh");
        child->transform()->SetParent(root->transform(), false);
        child->AddComponent<engine::MeshRenderer>()->mesh = "Plane";
        root->SetActive(false);
        return root->transform();
    }

    // The battle's control, given templates and started again as the battle
    // control starts it.
    IndicatorControl* Markers() {
        // The lookup is used unchecked, so Battle must have run first. After Init the four fields
        // hold the clones instead of the templates, which is why the selected template is also
        // kept in selectedTemplate for comparison.
        IndicatorControl* control = engine::FindObjectOfType<IndicatorControl>();
        selectedTemplate = MarkerTemplate("Selected");
        control->indicatorSelected = selectedTemplate;
        control->indicatorCursor = MarkerTemplate("Cursor");
        control->rangeIndicator = MarkerTemplate("Disc");
        control->rangeIndicatorCone = MarkerTemplate("Cone");
        control->Init();
        return control;
    }

    // Takes ground coordinates but asks by screen point, as a pointer would, so tests can name
    // tiles by where they lie.
    BuildInfo Check(float x, float z, int towerID = -1) const {
        return BuildManager::CheckBuildPoint(Screen(x, z), towerID);
    }

    // Builds the manager's first tower on the tile under (x, z).
    UnitTower* BuildAt(float x, float z) {
        // These checks do not stop the test, so a refused build is reported here and callers still
        // have to test the result. An empty string from BuildTower means success. Taking the last
        // entry relies on BuiltTowers() ending with the newest tower.
        const BuildInfo info = Check(x, z, 0);
        EXPECT_EQ(info.status, _TileStatus::Available);
        EXPECT_EQ(BuildManager::BuildTower(0, &info), "");
        std::vector<UnitTower*> built = BuiltTowers();
        return built.empty() ? nullptr : built.back();
    }

    // Only feeds the mouse position; a frame must run before the markers react to it.
    void PointAt(float x, float z) const {
        const Vector3 point = Screen(x, z);
        engine::InputFeed::MoveMouse({point.x, point.y});
    }

    // A reference that is empty or whose object is gone counts as hidden, and so does a marker
    // under an inactive parent.
    static bool Shown(const engine::Ref<GameObject>& object) {
        return object && object->activeInHierarchy();
    }
    // Reads the renderer unchecked, so it may be used only once Markers() has given the control
    // its templates.
    static Color MarkerColor(const IndicatorControl* control) {
        return control->indicatorSelectedRenderer->material().GetColor("_Color");
    }

    engine::Transform* selectedTemplate = nullptr;
};

TEST_F(IndicatorControlTest, StartUpClonesTheTemplatesUnderTheControlScaledToTheGrid) {
    Platform("Platform", {0, 0, 0}, {6, 1, 6});
    Battle({Template("Gun", 0)});
    IndicatorControl* control = Markers();

    engine::Transform* selected = control->indicatorSelected.get();
    ASSERT_NE(selected, nullptr);
    EXPECT_NE(selected, selectedTemplate);
    EXPECT_EQ(selected->gameObject()->name(), "TileIndicator_Selected");
    EXPECT_EQ(control->indicatorCursor->gameObject()->name(), "TileIndicator_Cursor");
    // The renderer must come from the clone's child. If it were the template's, tinting would
    // colour an object that is not on screen.
    EXPECT_EQ(control->indicatorSelectedRenderer.get(),
              selected->GetChild(0)->GetComponent<engine::MeshRenderer>());
    for (engine::Transform* marker : {selected, control->indicatorCursor.get()}) {
        EXPECT_EQ(marker->parent(), control->transform());
        EXPECT_EQ(marker->localScale(), Vector3(kGrid, kGrid, kGrid));
        EXPECT_FALSE(marker->gameObject()->activeSelf());
    }
    // Scale is left out here because it depends on the range of the tower being shown, unlike the
    // tile markers, which are sized to the grid at start-up.
    for (engine::Transform* range :
         {control->rangeIndicator.get(), control->rangeIndicatorCone.get()}) {
        EXPECT_EQ(range->parent(), control->transform());
        EXPECT_FALSE(range->gameObject()->activeSelf());
    }
    // The templates themselves stay where they were.
    EXPECT_EQ(selectedTemplate->parent(), nullptr);
    EXPECT_EQ(control->indicatorSelectedObj.get(), selected->gameObject());
}

TEST_F(IndicatorControlTest, OnlyTowersWithARangeShowMarkersAndTheDiscSpansTwiceTheRange) {
    Platform("Platform", {0, 0, 0}, {9, 1, 9});
    UnitTower* gun = Template("Gun", 0);
    gun->stats[0].range = 7;
    Battle({gun});
    IndicatorControl* control = Markers();
    UnitTower* turret = BuildAt(-3, -3);
    ASSERT_NE(turret, nullptr);

    for (_TowerType silent : {_TowerType::Resource, _TowerType::Block}) {
        // The turret's markers are shown first, so the checks below prove that selecting a silent
        // type hides them and not merely that they never appeared. The type is set back at the end
        // so the next round can show them again.
        IndicatorControl::ShowTowerRangeIndicator(turret);
        turret->towerType = silent;
        GameControl::SelectTower(turret);
        EXPECT_EQ(control->currentTower.get(), nullptr);
        EXPECT_FALSE(Shown(control->indicatorSelectedObj));
        EXPECT_FALSE(Shown(control->rangeIndicatorObj));
        EXPECT_FALSE(Shown(control->rangeIndicatorConeObj));
        turret->towerType = _TowerType::Turret;
    }

    // A red tile answer before must not tint the selection.
    IndicatorControl::SetBuildTileIndicator(Check(3, 3, 5));
    EXPECT_EQ(MarkerColor(control), kRed);
    GameControl::SelectTower(turret);
    EXPECT_EQ(control->currentTower.get(), turret);
    EXPECT_TRUE(Shown(control->indicatorSelectedObj));
    EXPECT_EQ(MarkerColor(control), kGreen);
    // The selection marker is placed at the tower's position, while the disc is made its child.
    // That is why only the disc is expected to follow when the tower moves.
    EXPECT_EQ(control->indicatorSelected->position(), turret->transform()->position());
    EXPECT_TRUE(Shown(control->rangeIndicatorObj));
    EXPECT_FALSE(Shown(control->rangeIndicatorConeObj));
    engine::Transform* disc = control->rangeIndicator.get();
    EXPECT_EQ(disc->parent(), turret->transform());
    // A range of 7 is a radius, so the disc is 14 across. The height stays 1. World scale is
    // compared, so the result holds whatever the parent's own scale.
    EXPECT_TRUE(Near(disc->lossyScale(), Vector3(14, 1, 14)));
    // It follows the tower.
    turret->transform()->SetPosition({1, 0, 2});
    EXPECT_TRUE(Near(disc->position(), Vector3(1, 0, 2)));

    GameControl::SelectTower(nullptr);
    EXPECT_EQ(control->currentTower.get(), nullptr);
    EXPECT_FALSE(Shown(control->indicatorSelectedObj));
    EXPECT_FALSE(Shown(control->rangeIndicatorObj));
    // Hidden, the disc goes back under the control and keeps its world size of 14, since changing
    // the parent must not rescale it.
    EXPECT_EQ(disc->parent(), control->transform());
    EXPECT_TRUE(Near(disc->lossyScale(), Vector3(14, 1, 14)));
}

TEST_F(IndicatorControlTest, TheConeTurnsByTheScanAngleFromTheTowersForwardOnARotatedPlatform) {
    Platform("Platform", {0, 0, 0}, {9, 1, 9}, 45);
    UnitTower* gun = Template("Gun", 0);
    gun->directionalTargeting = true;
    gun->stats[0].range = 4;
    Battle({gun});
    IndicatorControl* control = Markers();
    UnitTower* tower = BuildAt(0, 0);
    ASSERT_NE(tower, nullptr);
    // The tower takes over the platform's yaw of 45, which the cone's world angles below build on.
    ASSERT_NEAR(Yaw(tower->transform()->rotation()), 45, 1e-3);
    tower->ChangeScanAngle(30);

    GameControl::SelectTower(tower);
    engine::Transform* cone = control->rangeIndicatorCone.get();
    EXPECT_TRUE(Shown(control->rangeIndicatorConeObj));
    EXPECT_FALSE(Shown(control->rangeIndicatorObj));
    EXPECT_EQ(cone->parent(), tower->transform());
    // The scan angle is local to the tower: 30 on the cone itself, 45 + 30 = 75 in the world.
    // After the change to 90 the world yaw is 135. The range of 4 gives a scale of 8.
    EXPECT_NEAR(Yaw(cone->localRotation()), 30, 1e-3);
    EXPECT_NEAR(Yaw(cone->rotation()), 75, 1e-3);
    EXPECT_TRUE(Near(cone->lossyScale(), Vector3(8, 1, 8)));

    // The panel's slider: the tower tells the battle control.
    tower->ChangeScanAngle(90);
    EXPECT_NEAR(Yaw(cone->localRotation()), 90, 1e-3);
    EXPECT_NEAR(Yaw(cone->rotation()), 135, 1e-3);

    // Another tower's change leaves the shown cone alone.
    UnitTower* other = BuildAt(3, 0);
    ASSERT_NE(other, nullptr);
    // This tower is built but not selected, so its angle of 10 must not reach the cone, which
    // stays at 90.
    other->ChangeScanAngle(10);
    EXPECT_NEAR(Yaw(cone->localRotation()), 90, 1e-3);
}

TEST_F(IndicatorControlTest, RemovingTheSelectedTowerHidesItsMarkersAndKeepsThemForTheNext) {
    Platform("Platform", {0, 0, 0}, {9, 1, 9});
    UnitTower* gun = Template("Gun", 0);
    // With no time needed for taking the tower down, the sale can finish within the frames run
    // below.
    gun->stats[0].unBuildDuration = 0;
    Battle({gun});
    IndicatorControl* control = Markers();
    UnitTower* first = BuildAt(-3, 0);
    UnitTower* second = BuildAt(3, 0);
    ASSERT_NE(second, nullptr);
    Frames(5);

    GameControl::SelectTower(first);
    // Another tower going leaves the selection as it is.
    IndicatorControl::TowerRemoved(second);
    EXPECT_EQ(control->currentTower.get(), first);
    EXPECT_EQ(control->rangeIndicator->parent(), first->transform());

    // The range markers are children of the selected tower, and destroying an object destroys its
    // children. They have to be moved back under the control before the tower goes, or the next
    // selection would have no disc to show.
    first->Sell();
    Frames(60);  // long enough for the sold tower to be gone
    ASSERT_EQ(BuiltTowers(), std::vector<UnitTower*>{second});
    EXPECT_EQ(control->currentTower.get(), nullptr);
    EXPECT_FALSE(Shown(control->indicatorSelectedObj));
    EXPECT_FALSE(Shown(control->rangeIndicatorObj));
    // Still set after the tower is gone, so both markers survived it.
    ASSERT_TRUE(control->rangeIndicatorObj);
    ASSERT_TRUE(control->rangeIndicatorConeObj);
    EXPECT_EQ(control->rangeIndicator->parent(), control->transform());

    GameControl::SelectTower(second);
    EXPECT_TRUE(Shown(control->rangeIndicatorObj));
    EXPECT_EQ(control->rangeIndicator->parent(), second->transform());
}

TEST_F(IndicatorControlTest, DuringADragTheCursorStaysHiddenAndTheTileShowsGreenOrRed) {
    Platform("Open", {-3, 0, 0}, {4.5f, 1, 4.5f});
    game::PlatformTD* closed = Platform("Closed", {3, 0, 0}, {4.5f, 1, 4.5f});
    // Tower 0 is barred from this platform only, so the same dragged tower is green on one side
    // and red on the other.
    closed->unavailableTowerIDList = {0};
    Battle({Template("Gun", 0)},
           [](BuildManager& manager) { manager.buildMode = game::_BuildMode::DragNDrop; });
    IndicatorControl* control = Markers();

    // The pointer over a free tile moves the hover cursor there every frame.
    PointAt(-3, 0);
    Frame();
    EXPECT_TRUE(Shown(control->indicatorCursorObj));
    EXPECT_TRUE(Near(control->indicatorCursor->position(), Check(-3, 0).position));
    // Leaves both platforms, so the hover cursor is already hidden when the drag begins and must
    // stay that way.
    PointAt(-10, 0);
    Frame();
    EXPECT_FALSE(Shown(control->indicatorCursorObj));

    ASSERT_EQ(BuildManager::StartDragNDrop(0, -1), "");
    struct Case {
        float x;
        bool shown;
        Color color;
    };
    // The platforms are centred at x -3 and 3. Dragging over the first gives green, over the
    // second red, and -10 is off both, so the marker hides and its colour is not compared. The
    // last case, at -1.5, returns to the open platform and proves that neither the red nor the
    // hiding sticks.
    for (const Case& c : {Case{-3, true, kGreen}, Case{3, true, kRed}, Case{-10, false, kGreen},
                          Case{-1.5f, true, kGreen}}) {
        PointAt(c.x, 0);
        Frames(2);
        EXPECT_TRUE(IndicatorControl::InDragNDropPhase());
        EXPECT_FALSE(Shown(control->indicatorCursorObj)) << c.x;
        EXPECT_EQ(Shown(control->indicatorSelectedObj), c.shown) << c.x;
        if (c.shown) {
            EXPECT_EQ(MarkerColor(control), c.color) << c.x;
            EXPECT_TRUE(Near(control->indicatorSelected->position(), Check(c.x, 0).position));
        }
    }

    // Escape ends the drag: the phase and the tile marker are cleared within that frame. The
    // pointer still rests on a free tile at -1.5, so the hover cursor is back after one more frame
    // without a new mouse move.
    engine::InputFeed::PressKey(engine::KeyCode::Escape);
    Frame();
    engine::InputFeed::ReleaseKey(engine::KeyCode::Escape);
    EXPECT_FALSE(IndicatorControl::InDragNDropPhase());
    EXPECT_FALSE(Shown(control->indicatorSelectedObj));
    Frame();
    EXPECT_TRUE(Shown(control->indicatorCursorObj));
}

TEST_F(IndicatorControlTest, FirstPersonModeLeavesTheCursorWhereItWas) {
    Platform("Platform", {0, 0, 0}, {4.5f, 1, 4.5f});
    Battle({Template("Gun", 0)});
    IndicatorControl* control = Markers();
    PointAt(-10, 0);
    Frame();
    ASSERT_FALSE(Shown(control->indicatorCursorObj));

    game::Rampart::OnFPSMode(true);
    // The pointer moves onto a free tile while the mode is on, and the cursor stays hidden. Once
    // the mode is off, one frame is enough to show it, though the pointer has not moved again.
    PointAt(0, 0);
    Frames(2);
    EXPECT_FALSE(Shown(control->indicatorCursorObj));
    game::Rampart::OnFPSMode(false);
    Frame();
    EXPECT_TRUE(Shown(control->indicatorCursorObj));
}

TEST_F(IndicatorControlTest, WithoutTemplatesOrAControlNothingIsShownAndNothingFails) {
    // No control exists yet, so these static calls must do nothing. The drag phase is not
    // remembered either: it still reads false after being set to true.
    IndicatorControl::ShowTowerRangeIndicator(nullptr);
    IndicatorControl::SetDragNDropPhase(true);
    EXPECT_FALSE(IndicatorControl::InDragNDropPhase());

    Platform("Platform", {0, 0, 0}, {4.5f, 1, 4.5f});
    Battle({Template("Gun", 0)});
    // The control is used as the battle left it, without Markers(), so it has no templates and
    // every marker call must cope with empty references.
    IndicatorControl* control = engine::FindObjectOfType<IndicatorControl>();
    UnitTower* tower = BuildAt(0, 0);
    GameControl::SelectTower(tower);
    IndicatorControl::SetBuildTileIndicator(Check(0, 0));
    IndicatorControl::SetIndicatorCursor({0, 0, 0}, Quaternion::identity());
    tower->ChangeScanAngle(20);
    // The selection is tracked even without markers to show, and no clone was made under the
    // control.
    EXPECT_EQ(control->currentTower.get(), tower);
    EXPECT_EQ(control->transform()->childCount(), 0);
}

// The packaged markers, loaded by the game's own loading with the shipped
// asset folder, in a small scene of the test data.
class PackagedIndicatorsTest : public combattest::CombatFixture {
  protected:
    void SetUp() override {
        CombatFixture::SetUp();
        // The root must be set before the scene is loaded, because the scene's markers come from
        // the shipped folder. A fatal failure in SetUp makes the test framework skip the test
        // body, so the test can rely on control being set.
        engine::Assets::SetRoot(RAMPART_SOURCE_ASSET_DIR);
        auto loaded = engine::SceneManager::LoadSceneNow(RAMPART_TEST_DATA_DIR
                                                         "/assets/scenes/indicators.json");
        ASSERT_TRUE(loaded.ok()) << loaded.error().ToString();
        Frame();
        control = IndicatorControl::instance.get();
        ASSERT_NE(control, nullptr);
    }

    // Null stands both for an object that is not in the scene and for one without a tower
    // component, so callers check the result before use.
    static UnitTower* Tower(const char* name) {
        GameObject* object = GameObject::Find(name);
        return object != nullptr ? object->GetComponent<UnitTower>() : nullptr;
    }

    IndicatorControl* control = nullptr;
};

TEST_F(PackagedIndicatorsTest, TheMarkersAndTheTrailWorkFromTheShippedTemplates) {
    ASSERT_TRUE(control->indicatorSelected && control->indicatorCursor && control->rangeIndicator &&
                control->rangeIndicatorCone);
    EXPECT_EQ(control->indicatorSelected->localScale(), Vector3(1.5f, 1.5f, 1.5f));
    ASSERT_TRUE(control->indicatorSelectedRenderer);
    EXPECT_EQ(control->indicatorSelectedRenderer->gameObject()->name(), "Tile");
    EXPECT_TRUE(control->indicatorSelectedRenderer->material().isTransparent());

    UnitTower* turret = Tower("Turret");
    ASSERT_NE(turret, nullptr);
    GameControl::SelectTower(turret);
    EXPECT_TRUE(control->rangeIndicatorObj->activeInHierarchy());
    EXPECT_TRUE(Near(control->rangeIndicator->lossyScale(),
                     Vector3(2 * turret->GetRange(), 1, 2 * turret->GetRange())));
    EXPECT_EQ(control->indicatorSelectedRenderer->material().GetColor("_Color"), kGreen);

    UnitTower* watch = Tower("Watch");
    ASSERT_NE(watch, nullptr);
    // Selecting this tower directly after the turret also covers the switch: the cone appears and
    // the disc of the previous selection has to go.
    GameControl::SelectTower(watch);
    EXPECT_TRUE(control->rangeIndicatorConeObj->activeInHierarchy());
    EXPECT_FALSE(control->rangeIndicatorObj->activeInHierarchy());
    EXPECT_NEAR(Yaw(control->rangeIndicatorCone->localRotation()), 30, 1e-3);
    // The wedge reaches 0.5 along +Z, so the scale gives it the tower's range.
    const engine::Mesh* wedge = engine::MeshLibrary::Get("meshes/FovWedge.mesh");
    ASSERT_NE(wedge, nullptr);
    Vector3 min, max;
    wedge->Bounds(min, max);
    EXPECT_NEAR(max.z, 0.5f, 1e-4);
    EXPECT_NEAR(min.z, 0, 1e-4);
    EXPECT_NEAR(max.y - min.y, 0, 1e-6);

    // The pointer over a free tile of the Field shows the cursor there.
    const Vector3 tile(0.75f, 0, 3.75f);
    // The tile centre lies half a cell from the origin in x and two and a half cells in z, with
    // cells of 1.5: 0.75 and 3.75. It is projected to screen pixels because the mouse feed takes
    // those.
    const Vector3 point = engine::Camera::main()->WorldToScreenPoint(tile);
    engine::InputFeed::MoveMouse({point.x, point.y});
    Frame();
    EXPECT_TRUE(control->indicatorCursorObj->activeInHierarchy());
    // The looser tolerance allows for the way through screen pixels and back to the ground.
    EXPECT_TRUE(Near(control->indicatorCursor->position(), tile, 1e-3f));

    auto* trail = engine::FindObjectOfType<game::PathIndicator>();
    ASSERT_NE(trail, nullptr);
    ASSERT_TRUE(trail->pSystem);
    // At a rate of 0 the particle system adds nothing by itself, so the particles counted after 60
    // frames must have been emitted by the moving trail.
    EXPECT_EQ(trail->pSystem->emissionRate, 0);
    Frames(60);
    EXPECT_TRUE(trail->moving);
    EXPECT_GT(trail->pSystem->particleCount(), 3);
}

}  // namespace
