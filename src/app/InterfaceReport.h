#pragma once

// What a scripted run's report says of the battle interface: the HUD's
// labels as the player reads them, and which of the interface's panels are
// open.

#include <string>
#include <vector>

namespace game {

struct ReportInterface {
    bool present = false;  // false: the scene has no battle interface
    std::string life;      // the HUD's labels: txtLife, txtWave, txtLvname, txtTimer
    std::string wave;
    std::string levelName;
    std::string timer;
    std::vector<std::string> resources;  // each resource item's label, in order
    std::vector<std::string> panels;     // the names of the open panels' objects
    // The texts of the message stack's items on screen, top first.
    std::vector<std::string> messages;
};

// The panel classes the report looks for, in the order it lists them. They
// are found by their registered names, so a panel class that a build does
// not hold is simply never open.
inline const char* const kReportedPanelClasses[] = {"UIBuildButton", "UITowerView", "UIPauseMenu",
                                                    "UIGameOver"};

// The interface of the loaded scene as it stands now. A scene has one when it
// holds a HUD (UIHUD) or the battle screen's controller (UIMainControl).
//
// A panel is open when its component is on an object that is active in the
// hierarchy and the panel's root (its "thisObj" field when it has one and it
// is set, else its own object) is active, its canvas group (the "canvasGroup"
// field, else a group on the root) has an alpha above 0, and its rectangle,
// as laid out for the current screen, meets the screen: a panel parked out of
// sight is closed.
//
// A message (an item of UIMessage's stack) is on screen while its object is
// active in the hierarchy and its canvas group's alpha is above 0: from the
// start of its fade-in to the end of its fade-out.
ReportInterface ReadInterface();

}  // namespace game
