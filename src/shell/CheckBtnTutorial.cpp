/*
 * Switches four upgrade-screen tabs on or off once, at Start, from the campaign level that
 * UIBuildButton reports.
 */
#include "shell/CheckBtnTutorial.h"

#include <array>

#include "ui/UIBuildButton.h"

namespace game {

ENGINE_REGISTER_COMPONENT(CheckBtnTutorial)

namespace {
// The four kinds the campaign opens one by one, of the seven.
constexpr int kLateKinds = 4;
}  // namespace

void CheckBtnTutorial::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("btnLaser", btnLaser);
    v.Field("btnBomb", btnBomb);
    v.Field("btnSunray", btnSunray);
    v.Field("btnBeam", btnBeam);
}

// Locked kinds are subtracted from four: at level 5 three are still locked, so one tab shows.
int CheckBtnTutorial::ShownLateTabs(int lastUnlockedLevel) {
    return kLateKinds - UIBuildButton::LockedKindsFor(lastUnlockedLevel);
}

void CheckBtnTutorial::Start() {
    const int shown = ShownLateTabs(UIBuildButton::CheckLevelComplete());
    // The array must keep the unlocking order, because the first `shown` entries are activated and
    // the rest hidden. An unset tab is skipped but still takes its place in the count.
    const std::array<engine::GameObject*, kLateKinds> tabs = {btnLaser.get(), btnBomb.get(),
                                                              btnSunray.get(), btnBeam.get()};
    for (int i = 0; i < kLateKinds; ++i) {
        if (engine::GameObject* tab = tabs[static_cast<std::size_t>(i)]) {
            tab->SetActive(i < shown);
        }
    }
}

}  // namespace game
