/*
 * Runs the upgrade shop: it builds tabs of items from the catalogue, shows what is owned, buyable
 * or locked, and carries out purchases. Start wires the buttons, has BuildPages fill `entries` and
 * clone the page, row and cell templates, and then shows the first tab. Later actions change
 * `currentTab` or `selected` and call Refresh, which redraws everything from the stored levels and
 * the balance. The static methods reach the live screen through `instance`, which Awake sets and
 * OnDestroy clears, and do nothing to a screen that is not there. A purchase records its level
 * through the listener added in OnEnable, and Purchase reads that level back before it reports
 * success.
 */
#include "shell/UIUpgradeScreen.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>

#include "platform/core/Debug.h"
#include "platform/core/Format.h"
#include "platform/data/Assets.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "platform/store/CurrencyStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "shell/KeySave.h"
#include "ui/UI.h"
#include "ui/UIItemCallback.h"

namespace game {

ENGINE_REGISTER_COMPONENT(UIUpgradeScreen)

namespace {

// An empty reference is passed over, so a scene that lacks one of the labels still works.
void SetText(const engine::Ref<engine::ui::Text>& label, const std::string& text) {
    if (engine::ui::Text* t = label.get()) {
        t->text = text;
    }
}

// A part of an item switched by its object, so that whatever it holds goes with it.
void SetShown(engine::GameObject* object, bool on) {
    // Leaves an object alone when it is already in the wanted state, so the frequent calls from
    // Refresh do not switch it again.
    if (object != nullptr && object->activeSelf() != on) {
        object->SetActive(on);
    }
}

template <class T>
void SetShown(const engine::Ref<T>& part, bool on) {
    if (T* component = part.get()) {
        SetShown(component->gameObject(), on);
    }
}

// Null in gives null out, so lookups can be chained without a check at each step.
engine::GameObject* ChildAt(engine::GameObject* root, std::string_view path) {
    if (root == nullptr) {
        return nullptr;
    }
    engine::Transform* found = root->transform()->Find(path);
    return found != nullptr ? found->gameObject() : nullptr;
}

// Null covers both a missing child and a child that has no Text.
engine::ui::Text* TextAt(engine::GameObject* root, std::string_view path) {
    engine::GameObject* child = ChildAt(root, path);
    return child != nullptr ? child->GetComponent<engine::ui::Text>() : nullptr;
}

std::string Gear(int amount) {
    return engine::Format::Int(amount) + " Gear";
}

// The name a player reads for an item: "GunJet Range, level 3".
std::string ItemTitle(const UIUpgradeScreen::Entry& entry) {
    return std::string(UpgradeTabName(entry.tab)) + " " + UpgradeStatName(entry.item.key) +
           ", level " + std::to_string(entry.item.level);
}

// The rows of a page stand one above the other in equal slots, as many as
// the fullest page needs, so rows line up from one tab to the next.
void PlaceRow(engine::GameObject* row, int index, int rows) {
    auto* rect = dynamic_cast<engine::ui::RectTransform*>(row->transform());
    if (rect == nullptr || rows <= 0) {
        return;
    }
    // Anchors run from 0 at the bottom to 1 at the top, so row 0 gets the highest slot. With 4
    // rows, row 1 spans 0.5 to 0.75.
    const float top = 1.0f - static_cast<float>(index) / static_cast<float>(rows);
    const float bottom = 1.0f - static_cast<float>(index + 1) / static_cast<float>(rows);
    rect->anchorMin = {0, bottom};
    rect->anchorMax = {1, top};
}

}  // namespace

void UIUpgradeScreen::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("tabList", tabList);
    v.Field("pageObj", pageObj);
    v.Field("lbCoins", lbCoins);
    v.Field("lbInfoName", lbInfoName);
    v.Field("lbInfoEffect", lbInfoEffect);
    v.Field("lbInfoState", lbInfoState);
    v.Field("lbMessage", lbMessage);
    v.Field("lbRefusal", lbRefusal);
    v.Field("butBuy", butBuy);
    v.Field("butBackObj", butBackObj);
}

void UIUpgradeScreen::Awake() {
    // Has to be set before Start, whose ShowTab(0) finds the screen through it.
    instance = this;
    // A scripted run or a test may open the screen without the program's
    // session, which reads the catalogue.
    if (engine::CurrencyStore::GetItems().empty()) {
        // The store logs what is wrong with the file; the screen then shows no items.
        static_cast<void>(
            engine::CurrencyStore::LoadCatalogue(engine::Assets::Root() + "/catalogue.json"));
    }
}

void UIUpgradeScreen::OnDestroy() {
    // Another screen's Awake may already have put itself here; clearing without this check would
    // cut off that newer one.
    if (instance.get() == this) {
        instance = nullptr;
    }
}

void UIUpgradeScreen::OnEnable() {
    // This listener is what stores a bought level. Without it, Purchase would find the old level
    // after paying and give the Gear back.
    purchaseListener_ = engine::CurrencyStore::AddPurchaseListener(
        [](const std::string& itemName) { RecordUpgradePurchase(itemName); });
}

void UIUpgradeScreen::OnDisable() {
    engine::CurrencyStore::RemovePurchaseListener(purchaseListener_);
    purchaseListener_ = 0;
}

void UIUpgradeScreen::Start() {
    // An object that is missing or has no Button is skipped, and that control simply does nothing.
    auto wire = [this](engine::GameObject* object, std::function<void()> handler) {
        if (object == nullptr) {
            return;
        }
        if (auto* button = object->GetComponent<engine::ui::Button>()) {
            buttonSubscriptions_.push_back(button->onClick.Subscribe(std::move(handler)));
        }
    };
    for (std::size_t i = 0; i < tabList.size(); ++i) {
        tabList[i].Init();
        // Copied into the handler by value, since the loop counter is gone by the time of a click.
        const int tab = static_cast<int>(i);
        wire(tabList[i].rootObj.get(), [tab] { ShowTab(tab); });
    }
    butBuy.Init();
    wire(butBuy.rootObj.get(), &UIUpgradeScreen::OnBuyButton);
    wire(butBackObj.get(), &UIUpgradeScreen::GoBack);
    BuildPages();
    // ShowTab clears the message too, but returns early when there are no pages, so it is cleared
    // here for that case as well. ShowTab itself has to follow BuildPages, because it checks the
    // tab against pageList.
    ShowOutcome("", false);
    ShowTab(0);
}

void UIUpgradeScreen::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        GoBack();
    }
}

void UIUpgradeScreen::BuildPages() {
    engine::GameObject* firstPage = pageObj.get();
    // Returning here leaves `entries` and `pageList` empty, so ShowTab, Select and Purchase find
    // nothing to act on.
    if (firstPage == nullptr) {
        engine::Debug::LogWarning("UIUpgradeScreen '" + std::string(gameObject()->name()) +
                                  "': no pageObj; the screen shows no upgrades");
        return;
    }
    // The catalogue's upgrade items, and per tab its lines (keys) in the
    // catalogue's order, each with its items by level.
    std::array<std::vector<std::string>, kUpgradeTabCount> lineKeys;
    // Holds indexes into `entries` and not pointers, because `entries` is still growing and may
    // move its elements.
    std::map<std::string, std::vector<int>> lineItems;
    for (const engine::CurrencyStore::Item& item : engine::CurrencyStore::GetItems()) {
        std::optional<UpgradeItem> upgrade = ParseUpgradeItem(item.name);
        if (!upgrade) {
            engine::Debug::LogWarning("Item catalogue: '" + item.name +
                                      "' is no upgrade; the upgrade screen leaves it out");
            continue;
        }
        const int tab = UpgradeTabOf(upgrade->key);
        auto& keys = lineKeys[static_cast<std::size_t>(tab)];
        // A key is added the first time it is met, which fixes the order of the lines on the page.
        if (std::find(keys.begin(), keys.end(), upgrade->key) == keys.end()) {
            keys.push_back(upgrade->key);
        }
        // The size before the push is the index the new entry will have. This must also stay ahead
        // of the next line, which moves the key out of `upgrade`.
        lineItems[upgrade->key].push_back(static_cast<int>(entries.size()));
        entries.push_back(Entry{item.name, std::move(*upgrade), item.price, tab, {}});
    }
    for (auto& [key, items] : lineItems) {
        // The catalogue may list levels in any order, while the cells run from the lowest level
        // up; items of equal level keep their catalogue order.
        std::stable_sort(items.begin(), items.end(), [this](int a, int b) {
            return entries[static_cast<std::size_t>(a)].item.level <
                   entries[static_cast<std::size_t>(b)].item.level;
        });
    }
    auto rowsOf = [&](int tab) {
        std::size_t rows = 0;
        for (const std::string& key : lineKeys[static_cast<std::size_t>(tab)]) {
            // Rounds up, so a part-filled row counts as a whole one: with 5 cells to a row, 7
            // items take (7 + 4) / 5 = 2 rows.
            rows += (lineItems[key].size() + kCellsPerRow - 1) / kCellsPerRow;
        }
        return static_cast<int>(rows);
    };
    // Starts at 1, so an empty catalogue does not give PlaceRow zero slots to divide by.
    int rowsPerPage = 1;
    for (int tab = 0; tab < kUpgradeTabCount; ++tab) {
        rowsPerPage = std::max(rowsPerPage, rowsOf(tab));
    }

    // Every page is a copy of the first as the template holds it.
    pageList.clear();
    for (int tab = 0; tab < kUpgradeTabCount; ++tab) {
        const std::string name = "Page" + std::string(UpgradeTabName(tab));
        engine::GameObject* page = tab == 0 ? firstPage : UI::Clone(firstPage, name);
        page->SetName(name);
        pageList.emplace_back(page);
    }
    // A loop of its own, because filling the first page before the others are cloned would copy
    // its finished rows into them.
    for (int tab = 0; tab < kUpgradeTabCount; ++tab) {
        engine::GameObject* page = pageList[static_cast<std::size_t>(tab)].get();
        engine::GameObject* firstRow = ChildAt(page, "Line");
        if (firstRow == nullptr) {
            continue;
        }
        // The rows first, copies of the untouched first row, then their cells.
        struct Row {
            // One row on the page: its object, the line it belongs to, and the position in that
            // line's sorted items where its cells begin. A `from` of 0 marks the first row of a
            // line.
            engine::GameObject* object;
            std::string key;
            std::size_t from;
        };
        std::vector<Row> rows;
        for (const std::string& key : lineKeys[static_cast<std::size_t>(tab)]) {
            // A line with more items than fit in a row goes on in further rows under the same key.
            for (std::size_t from = 0; from < lineItems[key].size(); from += kCellsPerRow) {
                const std::string rowName = "Line" + std::to_string(rows.size() + 1);
                engine::GameObject* row = rows.empty() ? firstRow : UI::Clone(firstRow, rowName);
                row->SetName(rowName);
                rows.push_back(Row{row, key, from});
            }
        }
        // A tab without items has no use for the template row, so it is hidden.
        SetShown(firstRow, !rows.empty());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const Row& row = rows[r];
            PlaceRow(row.object, static_cast<int>(r), rowsPerPage);
            if (engine::ui::Text* label = TextAt(row.object, "Label")) {
                label->text = UpgradeStatName(row.key);
            }
            // The line's progress shows on its first row.
            engine::ui::Text* progress = TextAt(row.object, "LabelAlt");
            if (progress != nullptr) {
                // Cleared on every row, since clones carry the template's text. Only a line's
                // first row is registered in lineProgress_, where Refresh will find it.
                progress->text.clear();
                if (row.from == 0) {
                    lineProgress_.push_back(LineProgress{
                        row.key, static_cast<int>(lineItems[row.key].size()), progress});
                }
            }
            engine::GameObject* firstCell = ChildAt(row.object, "Cells/Cell");
            if (firstCell == nullptr) {
                continue;
            }
            const std::vector<int>& items = lineItems[row.key];
            // The last row of a line may be short: with 7 items and 5 cells to a row, the second
            // row runs from 5 to 7 and has two cells.
            const std::size_t end = std::min(items.size(), row.from + kCellsPerRow);
            for (std::size_t i = row.from; i < end; ++i) {
                Entry& entry = entries[static_cast<std::size_t>(items[i])];
                // The first item takes over the template cell and the rest get clones of it, so no
                // unused cell is left over.
                engine::GameObject* cell =
                    i == row.from ? firstCell : UI::Clone(firstCell, entry.name);
                cell->SetName(entry.name);
                entry.cell = UIButton(cell);
            }
        }
    }
    // Handlers are attached once all the cloning is done, so no cell is copied with another item's
    // handler on it. An entry whose page or row had no place for it has no cell and is passed
    // over.
    for (Entry& entry : entries) {
        engine::GameObject* cell = entry.cell.rootObj.get();
        if (cell == nullptr) {
            continue;
        }
        // The handler keeps its own copy of the name and not a reference into `entries`.
        const std::string name = entry.name;
        if (auto* button = cell->GetComponent<engine::ui::Button>()) {
            buttonSubscriptions_.push_back(button->onClick.Subscribe([name] { Select(name); }));
        }
        if (UIItemCallback* callback = entry.cell.itemCallback.get()) {
            // The callbacks hold the image reference itself, so they need neither the entry nor
            // the screen.
            const engine::Ref<engine::ui::Image> hover = entry.cell.imgHoverHighlight;
            callback->SetEnterCallback([hover](engine::GameObject*) { SetShown(hover, true); });
            callback->SetExitCallback([hover](engine::GameObject*) { SetShown(hover, false); });
        }
        SetShown(entry.cell.imgHoverHighlight, false);
    }
}

void UIUpgradeScreen::ShowTab(int tab) {
    UIUpgradeScreen* self = instance.get();
    if (self == nullptr || tab < 0 || tab >= static_cast<int>(self->pageList.size())) {
        return;
    }
    self->currentTab = tab;
    for (std::size_t i = 0; i < self->pageList.size(); ++i) {
        SetShown(self->pageList[i].get(), static_cast<int>(i) == tab);
    }
    for (std::size_t i = 0; i < self->tabList.size(); ++i) {
        SetShown(self->tabList[i].imgHighlight, static_cast<int>(i) == tab);
    }
    // A selection on another tab is dropped; otherwise the buy button would act on an item the
    // player no longer sees.
    if (self->selected >= 0 && self->entries[static_cast<std::size_t>(self->selected)].tab != tab) {
        self->selected = -1;
    }
    self->ShowOutcome("", false);
    self->Refresh();
}

// True when the item exists and is now selected. An unknown name changes nothing, which Purchase
// relies on when it tries for a next level.
bool UIUpgradeScreen::Select(const std::string& itemName) {
    UIUpgradeScreen* self = instance.get();
    if (self == nullptr) {
        return false;
    }
    const int index = self->IndexOf(itemName);
    if (index < 0) {
        return false;
    }
    const int tab = self->entries[static_cast<std::size_t>(index)].tab;
    // The item's own page comes up first, so a selection can cross tabs.
    if (tab != self->currentTab) {
        ShowTab(tab);
    }
    self->selected = index;
    self->ShowOutcome("", false);
    self->Refresh();
    return true;
}

void UIUpgradeScreen::OnBuyButton() {
    UIUpgradeScreen* self = instance.get();
    if (self == nullptr || self->selected < 0) {
        return;
    }
    // No check of state or price here: Purchase makes them all, whether it is called from the
    // button or directly.
    Purchase(self->entries[static_cast<std::size_t>(self->selected)].name);
}

// Returns an empty string on success and otherwise the reason, which it also shows on the screen.
// The steps run in order (state, balance, payment, reading back the level), each only while
// `refusal` is empty, so the first reason found is the one given.
std::string UIUpgradeScreen::Purchase(const std::string& itemName) {
    UIUpgradeScreen* self = instance.get();
    if (self == nullptr) {
        return "No upgrade screen";
    }
    const int index = self->IndexOf(itemName);
    if (index < 0) {
        const std::string refusal = "Unknown upgrade: " + itemName;
        self->ShowOutcome(refusal, true);
        return refusal;
    }
    // A copy, as it is still read after Buy has run and Select has redrawn the screen.
    const Entry entry = self->entries[static_cast<std::size_t>(index)];
    const int stored = StoredUpgradeLevel(entry.item.key);
    std::string refusal;
    switch (UpgradeStateOf(entry.item.level, stored)) {
        case UpgradeItemState::Owned:
            refusal = "Already bought";
            break;
        case UpgradeItemState::Locked:
            // With level 2 stored, trying level 4 gives "Buy level 3 first".
            refusal = "Buy level " + std::to_string(stored + 1) + " first";
            break;
        case UpgradeItemState::Buyable:
            break;
    }
    const std::string currency = engine::CurrencyStore::GetCatalogueCurrency();
    const int balance = engine::CurrencyStore::GetBalance(currency);
    if (refusal.empty() && balance < entry.price) {
        refusal = "Not enough Gear: " + Gear(entry.price) + " needed, " + Gear(balance) + " held";
    }
    if (refusal.empty()) {
        // An empty answer means the store took the payment; any other text is its own reason and
        // is shown as it is.
        refusal = engine::CurrencyStore::Buy(entry.name);
    }
    // The level is written by the purchase listener and not here, so reading it back is the only
    // sign that the write worked.
    if (refusal.empty() && StoredUpgradeLevel(entry.item.key) != entry.item.level) {
        // Paid for but not recorded (the save store refused the write): the
        // player keeps the Gear rather than losing it for nothing.
        refusal = engine::CurrencyStore::Increase(currency, entry.price).ok()
                      ? "The upgrade could not be saved; the Gear was given back"
                      : "The upgrade could not be saved";
    }
    if (!refusal.empty()) {
        self->ShowOutcome(refusal, true);
        // Needed after a refusal too, since a payment and its return may have passed through the
        // balance.
        self->Refresh();
        return refusal;
    }
    // The next level of the line comes up at once, so it is one more tap away.
    const std::string next = entry.item.key == KeySave::KeyBeamStun ? "BeamStuns" : entry.item.key;
    // Item names are the line's key followed by the level. After the last level there is no such
    // item, so Select returns false, the bought item stays selected, and Refresh has to be called
    // here.
    if (!Select(next + std::to_string(entry.item.level + 1))) {
        self->Refresh();
    }
    // Must come after Select, which clears the outcome message.
    self->ShowOutcome("Bought " + ItemTitle(entry), false);
    return {};
}

// The pointer leads into `entries` and holds only as long as that vector is not changed.
const UIUpgradeScreen::Entry* UIUpgradeScreen::FindEntry(const std::string& itemName) const {
    const int index = IndexOf(itemName);
    return index < 0 ? nullptr : &entries[static_cast<std::size_t>(index)];
}

int UIUpgradeScreen::IndexOf(const std::string& itemName) const {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].name == itemName) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Nothing about ownership is kept between calls: levels and balance are read again each time. Any
// change to `selected`, the levels or the balance needs a call here to become visible.
void UIUpgradeScreen::Refresh() {
    const std::string currency = engine::CurrencyStore::GetCatalogueCurrency();
    SetText(lbCoins, engine::Format::Int(engine::CurrencyStore::GetBalance(currency)));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Entry& entry = entries[i];
        engine::GameObject* cell = entry.cell.rootObj.get();
        if (cell == nullptr) {
            continue;
        }
        const UpgradeItemState state =
            UpgradeStateOf(entry.item.level, StoredUpgradeLevel(entry.item.key));
        SetText(entry.cell.labelAlt, "Level " + std::to_string(entry.item.level));
        SetText(entry.cell.label, UpgradeEffectShort(entry.item.key, entry.item.level));
        // An owned item shows the word in place of its price, and the icon beside it is hidden to
        // match.
        SetText(entry.cell.labelAlt2, state == UpgradeItemState::Owned
                                          ? std::string("Owned")
                                          : engine::Format::Int(entry.price));
        SetShown(entry.cell.imgIcon, state != UpgradeItemState::Owned);
        SetShown(ChildAt(cell, "OwnedBack"), state == UpgradeItemState::Owned);
        SetShown(entry.cell.imgDisHighlight, state == UpgradeItemState::Locked);
        SetShown(entry.cell.imgHighlight, static_cast<int>(i) == selected);
    }
    for (const LineProgress& line : lineProgress_) {
        if (engine::ui::Text* label = line.label.get()) {
            // Keeps the text sensible when the stored level lies beyond the catalogue: 7 stored
            // with 5 items reads "5 of 5". A line is registered with at least one item, so the
            // upper bound is never below the lower one.
            const int stored = std::clamp(StoredUpgradeLevel(line.key), 0, line.levels);
            label->text = std::to_string(stored) + " of " + std::to_string(line.levels);
        }
    }
    ShowInfo();
}

void UIUpgradeScreen::ShowInfo() {
    engine::ui::Button* buy = butBuy.button.get();
    // Nothing is selected, so the panel explains the rules and the buy button is dimmed and
    // disabled.
    if (selected < 0) {
        SetText(lbInfoName, "Choose an upgrade");
        SetText(lbInfoEffect,
                "Each line is bought level by level: the next level shows its price, the "
                "later ones stay locked until then.");
        SetText(lbInfoState, "");
        SetText(butBuy.label, "");
        SetShown(butBuy.imgDisHighlight, true);
        if (buy != nullptr) {
            buy->interactable = false;
        }
        return;
    }
    const Entry& entry = entries[static_cast<std::size_t>(selected)];
    const int stored = StoredUpgradeLevel(entry.item.key);
    const UpgradeItemState state = UpgradeStateOf(entry.item.level, stored);
    SetText(lbInfoName, ItemTitle(entry));
    SetText(lbInfoEffect, UpgradeEffectDescription(entry.item.key, entry.item.level));
    switch (state) {
        case UpgradeItemState::Owned:
            SetText(lbInfoState, "Owned");
            break;
        case UpgradeItemState::Buyable:
            SetText(lbInfoState, "Price: " + Gear(entry.price));
            break;
        case UpgradeItemState::Locked:
            SetText(lbInfoState, "Locked: buy level " + std::to_string(stored + 1) + " first");
            break;
    }
    // Depends on the level alone and not on the balance. With too little Gear the button still
    // answers, and Purchase then tells the player how much is needed.
    const bool buyable = state == UpgradeItemState::Buyable;
    SetText(butBuy.label, buyable ? engine::Format::Int(entry.price) : std::string());
    SetShown(butBuy.imgDisHighlight, !buyable);
    if (buy != nullptr) {
        buy->interactable = buyable;
    }
}

// A message goes to one of two labels and the other is emptied, so an old refusal cannot stand
// beside a new success. An empty message hides both.
void UIUpgradeScreen::ShowOutcome(const std::string& message, bool refused) {
    SetText(lbMessage, refused ? std::string() : message);
    SetText(lbRefusal, refused ? message : std::string());
    SetShown(lbMessage, !refused && !message.empty());
    SetShown(lbRefusal, refused && !message.empty());
}

void UIUpgradeScreen::Open() {
    const std::string from = engine::SceneManager::activeSceneName();
    // Remembers the scene to return to. The upgrade scene itself is not recorded, or opening it
    // again from within would make GoBack lead nowhere.
    if (!from.empty() && from != kSceneName) {
        returnScene = from;
    }
    engine::SceneManager::LoadScene(kSceneName);
}

void UIUpgradeScreen::GoBack() {
    std::string target = returnScene;
    // With no remembered scene, as when the program starts on this screen, the first scene of the
    // index is the target.
    if (target.empty() && !engine::SceneManager::index().empty()) {
        target = engine::SceneManager::index().front().name;
    }
    // If the target is this very screen, loading it would only open it again, so the call warns
    // and stays.
    if (target.empty() || target == kSceneName) {
        engine::Debug::LogWarning("Upgrade screen: no scene to go back to");
        return;
    }
    engine::SceneManager::LoadScene(target);
}

}  // namespace game
