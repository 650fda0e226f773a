#pragma once

// The battle screen's controller opens and closes panels that other
// components own (the build buttons, the tower panel, the ability buttons, the
// perk menu) and moves the camera. Those components set these hooks when they
// wake and clear them when they go; a hook that is not set does nothing, so a
// scene without a panel simply has none. Hooks are process state: reset them
// with the battle screen (UIMainControl::ResetProcessState).

#include <functional>

#include "platform/math/Vector3.h"

namespace game {

struct BuildInfo;
class UnitTower;

struct BattlePanels {
    // Build buttons for a build point (nullptr: none, only the drag-and-drop row).
    static inline std::function<void(BuildInfo*)> showBuildButtons;
    static inline std::function<void()> hideBuildButtons;
    static inline std::function<void(UnitTower*)> showTowerPanel;
    static inline std::function<void()> hideTowerPanel;
    // Whether the tower panel shows a tower.
    static inline std::function<bool()> towerPanelOn;

    static inline std::function<void()> showAbilityButtons;
    static inline std::function<void()> hideAbilityButtons;
    static inline std::function<void()> showPerkMenu;
    static inline std::function<void()> hidePerkMenu;
    // A scene that is only the perk menu: the build buttons, ability buttons
    // and tower panel switch themselves off, and the perk menu loses its close
    // button.
    static inline std::function<void()> enterPerkMenuOnly;

    // The battle camera: centre on a point; blur behind the perk menu (fade
    // from a blur size to another, then on or off).
    static inline std::function<void(const engine::Vector3&)> centerCamera;
    static inline std::function<void(float from, float to)> fadeBlur;
    static inline std::function<void(bool on)> setBlur;

    static void Reset() {
        showBuildButtons = nullptr;
        hideBuildButtons = nullptr;
        showTowerPanel = nullptr;
        hideTowerPanel = nullptr;
        towerPanelOn = nullptr;
        showAbilityButtons = nullptr;
        hideAbilityButtons = nullptr;
        showPerkMenu = nullptr;
        hidePerkMenu = nullptr;
        enterPerkMenuOnly = nullptr;
        centerCamera = nullptr;
        fadeBlur = nullptr;
        setBlur = nullptr;
    }

    // Calls a hook when it is set (copied first: a hook may replace itself).
    template <class F, class... A>
    static void Call(const F& hook, A&&... args) {
        if (F copy = hook) {
            copy(std::forward<A>(args)...);
        }
    }
    static bool TowerPanelOn() {
        std::function<bool()> hook = towerPanelOn;
        return hook ? hook() : false;
    }
};

}  // namespace game
