#pragma once

// The upgrade screen (scene "Upgrade"): the store of permanent upgrades. One
// tab per tower kind and one for the special ability; in each, one row of
// cells per upgrade line, a cell per item of the catalogue showing the level
// it grants, its effect and its price in Gear. A tap on a cell shows the item
// below with its numbers per tier and a Buy button; a purchase spends "coins"
// through the currency store, whose success report saves the level.
//
// A line is bought level by level: owned levels show as owned, the next one
// with its price, later ones locked until the one before is bought.

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/scene/ComponentType.h"
#include "platform/scene/GameObject.h"
#include "shell/UpgradeItems.h"
#include "ui/UIObject.h"

namespace engine::ui {
class Text;
}

namespace game {

class UIUpgradeScreen : public engine::Behaviour {
    ENGINE_COMPONENT(UIUpgradeScreen)
  public:
    static inline engine::Ref<UIUpgradeScreen> instance;
    static constexpr const char* kSceneName = "Upgrade";
    // Cells per row; a line of more levels (the ability's damage) takes
    // further rows.
    static constexpr int kCellsPerRow = 5;

    // Where the Back button goes: a scene name, or empty for the first scene
    // of the scene index. Open sets it to the scene it leaves.
    static inline std::string returnScene;

    // Scene content. The tabs in tab order (the seven kinds, then the
    // ability); the first page, holding the first row ("Line", with "Label",
    // "LabelAlt" and the first cell "Cells/Cell"), which the screen copies
    // for every tab, row and item.
    std::vector<UIButton> tabList;
    engine::Ref<engine::GameObject> pageObj;
    engine::Ref<engine::ui::Text> lbCoins;
    engine::Ref<engine::ui::Text> lbInfoName;
    engine::Ref<engine::ui::Text> lbInfoEffect;
    engine::Ref<engine::ui::Text> lbInfoState;
    // The outcome of the last purchase: a success, or a refusal.
    engine::Ref<engine::ui::Text> lbMessage;
    engine::Ref<engine::ui::Text> lbRefusal;
    UIButton butBuy;
    engine::Ref<engine::GameObject> butBackObj;

    // Run time: every item of the catalogue that is an upgrade, in catalogue
    // order, with its cell.
    struct Entry {
        std::string name;  // the catalogue's item name, also the cell's name
        UpgradeItem item;
        int price = 0;
        int tab = 0;
        UIButton cell;
    };
    std::vector<Entry> entries;
    std::vector<engine::Ref<engine::GameObject>> pageList;
    int currentTab = 0;
    // The entry shown below the cells; -1 for none.
    int selected = -1;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Opens the screen from the active scene, which Back then returns to.
    static void Open();
    // Leaves the screen for returnScene (the scene index's first when empty).
    static void GoBack();
    static void ShowTab(int tab);
    // Shows the item below the cells; false for a name the screen has not.
    static bool Select(const std::string& itemName);
    // Buys the item: refused, with the reason, unless it is the next level of
    // its line and the Gear suffices. Empty when bought. The outcome shows
    // on the screen either way.
    static std::string Purchase(const std::string& itemName);
    static void OnBuyButton();

    // The entry of an item, or nullptr.
    const Entry* FindEntry(const std::string& itemName) const;

  private:
    void BuildPages();
    void Refresh();
    void ShowInfo();
    void ShowOutcome(const std::string& message, bool refused);
    int IndexOf(const std::string& itemName) const;

    // Each line's "n of m" label, on its first row.
    struct LineProgress {
        std::string key;
        int levels = 0;
        engine::Ref<engine::ui::Text> label;
    };
    std::vector<LineProgress> lineProgress_;
    std::vector<engine::Subscription> buttonSubscriptions_;
    int purchaseListener_ = 0;
};

}  // namespace game
