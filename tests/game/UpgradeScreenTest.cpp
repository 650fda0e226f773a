/*
 * Runs the upgrade store from saved player data to the screen: the first start writes the keys,
 * item names are parsed into a key and a level, purchases store that level, and the screen shows
 * it. The engine, the stores and the screen keep their state in statics, so the fixture resets
 * them around each test, and tests that loop over cases reset them again in between. Save data has
 * to be in place before the screen loads, and scene changes are read after an engine step.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/data/Assets.h"
#include "platform/host/Screen.h"
#include "platform/loop/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/store/CurrencyStore.h"
#include "platform/store/LevelStore.h"
#include "platform/store/PlayerDatabase.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shell/AtomUpgrades.h"
#include "shell/KeySave.h"
#include "shell/StartControl.h"
#include "shell/TowerUpgrades.h"
#include "shell/UIUpgradeScreen.h"
#include "shell/UnlockShopBtn.h"
#include "shell/UpgradeItems.h"
#include "support/CampaignFile.h"

// The player profile and the upgrade store on the shipped content: the item
// catalogue, the scene "Upgrade" and its template, loaded as the game loads
// them, over player data in memory.

using engine::CurrencyStore;
using engine::SaveStore;
using game::KeySave;
using game::UIUpgradeScreen;

namespace {

// Gives each test an empty in-memory player database, the shipped assets and, on request, a
// campaign file in a temporary folder.
class Profile : public ::testing::Test {
  protected:
    void SetUp() override { Fresh(); }
    // Resets first and then drops the database that Fresh has just opened, so nothing carries over
    // to tests outside this fixture.
    void TearDown() override {
        Fresh();
        engine::PlayerDatabase::Reset();
        engine::Debug::SetEcho(true);
        // With an error code, remove_all reports a failure there instead of throwing out of
        // TearDown.
        std::error_code ec;
        if (!folder_.empty()) {
            std::filesystem::remove_all(folder_, ec);
        }
    }

    // Static state goes back to its starting point and a new empty database is opened, so a save
    // made before this call is gone. A failed ASSERT leaves this function alone and does not end
    // the caller.
    static void Fresh() {
        engine::Engine::Reset();
        engine::LevelStore::Reset();
        CurrencyStore::Reset();
        // The instance and the return scene are static and outlive the scene that set them, so
        // they are cleared by hand.
        UIUpgradeScreen::instance = nullptr;
        UIUpgradeScreen::returnScene.clear();
        ASSERT_TRUE(engine::PlayerDatabase::OpenInMemory().ok());
        engine::Assets::SetRoot(RAMPART_SOURCE_ASSET_DIR);
        engine::Screen::SetSize(1280, 720);
    }

    // The shipped upgrade screen, after its first frame.
    static UIUpgradeScreen& LoadScreen() {
        auto loaded = engine::SceneManager::LoadSceneNow(UIUpgradeScreen::kSceneName);
        EXPECT_TRUE(loaded.ok()) << loaded.error().ToString();
        // One frame runs before the screen is handed out, so the tests see it after its start-up
        // work.
        engine::Engine::Step(1.0 / 60.0);
        EXPECT_NE(UIUpgradeScreen::instance.get(), nullptr);
        // The reference is valid while this scene stays loaded. A test that calls Fresh has to
        // load the screen again.
        return *UIUpgradeScreen::instance;
    }

    // A campaign of 40 levels whose first `lastUnlocked` are open.
    void UseCampaign(int lastUnlocked) {
        // The folder is made once per test. Later calls write the same levels.json again with
        // another unlock count.
        if (folder_.empty()) {
            std::string pattern =
                (std::filesystem::temp_directory_path() / "rampart-profile-XXXXXX").string();
            // mkdtemp replaces the XXXXXX in place, so it needs a writable string and not a
            // temporary or a constant.
            ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
            // Set after the folder exists: if mkdtemp fails, the ASSERT returns first and TearDown
            // finds nothing to remove.
            folder_ = pattern;
        }
        ASSERT_TRUE(testsupport::UseCampaign(folder_ / "levels.json", lastUnlocked));
    }

    // A missing label gives a readable text, so the comparison fails instead of the test crashing
    // on a null reference.
    static std::string TextOf(const engine::Ref<engine::ui::Text>& text) {
        return text ? text->text : std::string("<none>");
    }
    // True when the label exists and it and its parents are active.
    static bool Shown(const engine::Ref<engine::ui::Text>& text) {
        return text && text->gameObject()->activeInHierarchy();
    }

    std::filesystem::path folder_;
};

// ---------------------------------------------------------------- first start

TEST_F(Profile, FirstStartWritesEveryKeyOnceAndLastDayAsTheInstant) {
    // A time with nanoseconds, which a store rounding to seconds would lose.
    const auto now = std::chrono::system_clock::time_point(
        std::chrono::nanoseconds(1'766'000'123'456'789'123LL));
    // The time is passed in, so the test can compare the stored instant exactly. True means that
    // this call did the first start.
    ASSERT_TRUE(game::StartControl::InitFirstStart(now));

    EXPECT_EQ(SaveStore::LoadDateTime(KeySave::KeyLastDay), now);
    for (const game::TowerUpgradeKey& upgrade : game::kTowerUpgradeKeys) {
        EXPECT_TRUE(SaveStore::Exists(upgrade.key)) << upgrade.key;
        // The fallback -1 tells a missing key from a stored 0.
        EXPECT_EQ(SaveStore::LoadInt(upgrade.key, -1), 0) << upgrade.key;
    }
    for (const game::AtomUpgradeKey& upgrade : game::kAtomUpgradeKeys) {
        EXPECT_EQ(SaveStore::LoadInt(upgrade.key, -1), 0) << upgrade.key;
    }
    for (std::string_view key : {KeySave::KeyGear, KeySave::KeyTutorial, KeySave::KeyHighScore}) {
        EXPECT_EQ(SaveStore::LoadInt(key, -1), 0) << key;
    }
    for (std::string_view key : {KeySave::KeydayCurrent, KeySave::KeyFirstPlay, KeySave::KeyHack}) {
        EXPECT_TRUE(SaveStore::Exists(key)) << key;
        // The fallback is true, so a missing key would fail here and not pass for a stored false.
        EXPECT_FALSE(SaveStore::LoadBool(key, true)) << key;
    }
    // The sound toggle and the rating panel write their own keys.
    EXPECT_FALSE(SaveStore::Exists(KeySave::KeyAudio));
    EXPECT_FALSE(SaveStore::Exists(KeySave::KeyFacebook));

    // A second start finds "Gear" and writes nothing: what the player has
    // since done stays.
    ASSERT_TRUE(SaveStore::Save(KeySave::KeyGunJetRange, 3).ok());
    ASSERT_TRUE(SaveStore::Save(KeySave::KeyFirstPlay, true).ok());
    // Thirty hours later is another day, yet the call returns false and KeyLastDay keeps the first
    // instant.
    EXPECT_FALSE(game::StartControl::InitFirstStart(now + std::chrono::hours(30)));
    EXPECT_EQ(SaveStore::LoadInt(KeySave::KeyGunJetRange), 3);
    EXPECT_TRUE(SaveStore::LoadBool(KeySave::KeyFirstPlay));
    EXPECT_EQ(SaveStore::LoadDateTime(KeySave::KeyLastDay), now);
}

TEST_F(Profile, TheStartControlDoesTheFirstStartAsItWakes) {
    engine::SceneManager::CreateScene("Start");
    const auto before = std::chrono::system_clock::now();
    // No engine step runs between the two clock readings, so the first start has to happen inside
    // AddComponent, as the component wakes.
    engine::GameObject::Create("StartControl")->AddComponent<game::StartControl>();
    const auto after = std::chrono::system_clock::now();
    ASSERT_TRUE(SaveStore::Exists(KeySave::KeyGear));
    const auto lastDay = SaveStore::LoadDateTime(KeySave::KeyLastDay);
    EXPECT_GE(lastDay, before);
    EXPECT_LE(lastDay, after);
    // The battle then finds the levels the first start wrote.
    EXPECT_TRUE(SaveStore::Exists(KeySave::KeyBeamRange));
}

TEST_F(Profile, WithGearPresentTheFirstStartWritesNothing) {
    // Gear alone marks a profile as started. With this one key present, the call writes none of
    // the others, even though they are missing.
    ASSERT_TRUE(SaveStore::Save(KeySave::KeyGear, 12).ok());
    EXPECT_FALSE(game::StartControl::InitFirstStart());
    EXPECT_FALSE(SaveStore::Exists(KeySave::KeyLastDay));
    EXPECT_FALSE(SaveStore::Exists(KeySave::KeyBeamRange));
    EXPECT_EQ(SaveStore::LoadInt(KeySave::KeyGear), 12);
}

TEST_F(Profile, TheTutorialMarkerOnlyRaisesTheStoredValue) {
    struct Case {
        int stored;  // -1: never written
        int numUnlock;
        int expected;
    };
    // The larger value wins: a stored 0 with a marker of 2 becomes 2, and a stored 3 with a marker
    // of 1 stays 3. A key that was never written takes the marker's value.
    const Case cases[] = {{-1, 1, 1}, {0, 2, 2}, {2, 2, 2}, {3, 1, 3}, {1, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " " + std::to_string(c.numUnlock));
        // Each case needs a new database, or the value stored by the case before would count as
        // this one's.
        Fresh();
        if (c.stored >= 0) {
            ASSERT_TRUE(SaveStore::Save(KeySave::KeyTutorial, c.stored).ok());
        }
        engine::SceneManager::CreateScene("Upgrade");
        auto* marker = engine::GameObject::Create("Marker")->AddComponent<game::UnlockShopBtn>();
        // Set after the component has woken and before the first frame, so the marker has to read
        // it in that frame and not as it wakes.
        marker->NumUnlock = c.numUnlock;
        engine::Engine::Step(1.0 / 60.0);
        // Falls back to -1, so a marker that stored nothing shows up as such.
        EXPECT_EQ(SaveStore::LoadInt(KeySave::KeyTutorial, -1), c.expected);
    }
}

// ------------------------------------------------------------ store items

TEST_F(Profile, ItemNamesStandForAKeyAndTheLevelTheyGrant) {
    struct Case {
        const char* item;
        const char* key;  // nullptr: no upgrade item
        int level;
    };
    // An item name is a stem followed by a level. BeamStuns is the item spelling of the key
    // BeamStun, and the name without the s is refused. Tower levels run from 1 to 5, and
    // AtomDamage goes to 10, so two digits have to be read. A leading zero, a missing level, an
    // unknown stem and a level past the maximum give no item.
    const Case cases[] = {
        {"GunJetRange1", "GunJetRange", 1},
        {"LaserCooldown5", "LaserCooldown", 5},
        {"BeamStuns3", "BeamStun", 3},
        {"AtomDamage10", "AtomDamage", 10},
        {"AtomStun5", "AtomStun", 5},
        {"SlowTime2", "SlowTime", 2},
        {"GunJetRange6", nullptr, 0},
        {"GunJetRange0", nullptr, 0},
        {"GunJetRange03", nullptr, 0},
        {"AtomDamage11", nullptr, 0},
        {"AtomRange6", nullptr, 0},
        {"BeamStun3", nullptr, 0},
        {"SlowCrift1", nullptr, 0},
        {"GunJetRange", nullptr, 0},
        {"coins", nullptr, 0},
    };
    for (const Case& c : cases) {
        const std::optional<game::UpgradeItem> item = game::ParseUpgradeItem(c.item);
        if (c.key == nullptr) {
            EXPECT_FALSE(item.has_value()) << c.item;
            // There is no item to look into, so the row ends here.
            continue;
        }
        ASSERT_TRUE(item.has_value()) << c.item;
        EXPECT_EQ(item->key, c.key) << c.item;
        EXPECT_EQ(item->level, c.level) << c.item;
    }
}

TEST_F(Profile, APurchaseReportSetsTheLevelItGrants) {
    ASSERT_TRUE(CurrencyStore::LoadCatalogue(RAMPART_SOURCE_ASSET_DIR "/catalogue.json").ok());
    // Enough coins for the purchases below, so a refusal for lack of money cannot hide what is
    // tested.
    ASSERT_TRUE(CurrencyStore::SetBalance(CurrencyStore::kCoins, 100000).ok());
    // The listener carries a purchase over to the save data. The tests below read the level it
    // stored.
    CurrencyStore::AddPurchaseListener(
        [](const std::string& item) { game::RecordUpgradePurchase(item); });
    // Set, not added: level 3 over level 1 is 3.
    ASSERT_TRUE(SaveStore::Save(KeySave::KeyLaserRange, 1).ok());
    // Buy answers with an empty text on success, and the listener has already run when it returns.
    ASSERT_EQ(CurrencyStore::Buy("LaserRange3"), "");
    EXPECT_EQ(SaveStore::LoadInt(KeySave::KeyLaserRange), 3);
    // And down again when the store reports a lower level.
    ASSERT_EQ(CurrencyStore::Buy("LaserRange2"), "");
    EXPECT_EQ(SaveStore::LoadInt(KeySave::KeyLaserRange), 2);
    ASSERT_EQ(CurrencyStore::Buy("BeamStuns3"), "");
    EXPECT_EQ(SaveStore::LoadInt(KeySave::KeyBeamStun), 3);
    // The level goes under the parsed key and not under the item's own spelling.
    EXPECT_FALSE(SaveStore::Exists("BeamStuns"));
    // The ability's damage goes to 10, the towers' keys stop at 5.
    ASSERT_EQ(CurrencyStore::Buy("AtomDamage10"), "");
    EXPECT_EQ(SaveStore::LoadInt(KeySave::KeyAtomDamage), 10);
    // A name that does not parse returns false and leaves the save data as it was.
    EXPECT_FALSE(game::RecordUpgradePurchase("GunJetRange6"));
    EXPECT_FALSE(SaveStore::Exists(KeySave::KeyGunJetRange));
}

TEST_F(Profile, EffectsReadFromTheBattlesTables) {
    struct Case {
        const char* key;
        int level;
        const char* text;
    };
    // A factor is shown as its distance from 1: 1.07 reads +7% and 0.86 reads -14%. Values set
    // outright show the value itself, as with 0.93 s. For SlowDamage a smaller multiplier is a
    // stronger slow, so the sign is turned and the text shows a plus. A level past the table gives
    // an empty text.
    const Case cases[] = {
        {"GunJetRange", 1, "Range +7%"},
        {"BeamDamage", 5, "Damage +120%"},
        {"CannonCooldown", 2, "Cooldown -14%"},
        {"SunrayCooldown", 4, "Cooldown -34%"},
        {"GunJetCooldown", 1, "Cooldown 0.93 s"},
        {"GunJetCooldown", 2, "Cooldown 0.87 s"},
        {"GunJetCrift", 3, "Critical 13%"},
        {"BombCrift", 3, "Critical 11%"},
        {"GunJetStun", 5, "Stun 10%"},
        {"SlowDamage", 1, "Strength +5%"},
        {"SlowTime", 3, "Duration 1.32 s"},
        {"AtomRange", 2, "Radius 4.92"},
        {"AtomDamage", 10, "Damage 7000-7100"},
        {"AtomCooldown", 5, "Cooldown 42 s"},
        {"AtomStun", 1, "Stun 10%"},
        {"GunJetRange", 6, ""},
        {"AtomDamage", 11, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game::UpgradeEffectText(c.key, c.level), c.text) << c.key << " " << c.level;
    }
    // Multiplied stats give every tier's value as the towers will hold it;
    // those set outright are one value for all.
    EXPECT_EQ(game::UpgradeEffectValues("GunJetRange", 1), "3.745 / 4.066 / 4.387 / 4.815");
    // Level 4 is the factor 1.85, applied to both ends of the damage range: tier 1 goes from 3-4
    // to 5.55-7.4, and tier 4 from 20-26 to 37-48.1.
    EXPECT_EQ(game::UpgradeEffectValues("CannonDamage", 4),
              "5.55-7.4 / 11.1-14.8 / 20.35-27.75 / 37-48.1");
    // The bases 0.7, 0.65, 0.6 and 0.55 times 0.7, printed without trailing zeros.
    EXPECT_EQ(game::UpgradeEffectValues("SlowDamage", 5), "0.49 / 0.455 / 0.42 / 0.385");
    EXPECT_EQ(game::UpgradeEffectDescription("GunJetCooldown", 1), "Cooldown 0.93 s on every tier");
    EXPECT_EQ(game::UpgradeEffectDescription("AtomDamage", 6),
              "Damage 2950-3050 for the special ability");
}

TEST_F(Profile, ALineIsBoughtLevelByLevel) {
    using game::UpgradeItemState;
    struct Case {
        int item;
        int stored;
        UpgradeItemState state;
    };
    // An item at or below the stored level is owned, the one right above it is buyable, and
    // anything higher is locked. With 3 stored, item 5 stays locked because level 4 comes first.
    const Case cases[] = {{1, 0, UpgradeItemState::Buyable}, {2, 0, UpgradeItemState::Locked},
                          {1, 1, UpgradeItemState::Owned},   {2, 1, UpgradeItemState::Buyable},
                          {5, 5, UpgradeItemState::Owned},   {3, 5, UpgradeItemState::Owned},
                          {5, 3, UpgradeItemState::Locked}};
    for (const Case& c : cases) {
        EXPECT_EQ(game::UpgradeStateOf(c.item, c.stored), c.state) << c.item << " " << c.stored;
    }
}

// ------------------------------------------------------------------ screen

TEST_F(Profile, TheScreenHasACellForEveryCatalogueItemInItsTab) {
    UIUpgradeScreen& screen = LoadScreen();
    // The test does not load the catalogue itself, so this count also shows that loading the
    // screen does. 195 is seven tabs of 25 and one of 20.
    ASSERT_EQ(CurrencyStore::GetItems().size(), 195u);
    ASSERT_EQ(screen.entries.size(), 195u);
    std::vector<int> perTab(game::kUpgradeTabCount, 0);
    for (const UIUpgradeScreen::Entry& entry : screen.entries) {
        ++perTab[static_cast<std::size_t>(entry.tab)];
        engine::GameObject* cell = entry.cell.rootObj.get();
        ASSERT_NE(cell, nullptr) << entry.name;
        EXPECT_EQ(cell->name(), entry.name);
        // Under its tab's page: Page<Tab>/Line<n>/Cells/<item>.
        EXPECT_EQ(cell->transform()->parent()->parent()->parent()->gameObject()->name(),
                  "Page" + std::string(game::UpgradeTabName(entry.tab)))
            << entry.name;
        EXPECT_EQ(entry.cell.label->text,
                  game::UpgradeEffectShort(entry.item.key, entry.item.level));
        // The fallback -1 keeps an item without a price from matching a price of 0 on the screen.
        EXPECT_EQ(entry.price, CurrencyStore::GetPrice(entry.name).value_or(-1));
    }
    // Five lines of five levels per kind (four lines for the Slow), and the
    // ability's three lines of five and its ten damage levels.
    EXPECT_EQ(perTab, (std::vector<int>{25, 20, 25, 25, 25, 25, 25, 25}));
    // The entry is found by its item name, while the key inside it is the one used in the save
    // data.
    EXPECT_EQ(screen.FindEntry("BeamStuns3")->item.key, "BeamStun");
    EXPECT_EQ(screen.FindEntry("AtomDamage10")->tab, game::kAtomTab);
}

TEST_F(Profile, TheCellsShowOwnedBuyableAndLockedLevels) {
    // A profile past its first start (else the screen makes that first).
    ASSERT_TRUE(game::StartControl::InitFirstStart());
    // Saved after the first start, which would otherwise write 0 over it, and before the screen
    // loads and reads the levels.
    ASSERT_TRUE(SaveStore::Save(KeySave::KeyCannonDamage, 2).ok());
    ASSERT_TRUE(CurrencyStore::SetBalance(CurrencyStore::kCoins, 1234).ok());
    UIUpgradeScreen& screen = LoadScreen();
    EXPECT_EQ(TextOf(screen.lbCoins), "1234");
    auto cell = [&](const char* name) { return screen.FindEntry(name)->cell; };
    // Reads the part's own flag, so the result does not depend on whether the tab page around it
    // is showing.
    auto shown = [](const engine::Ref<engine::ui::Image>& part) {
        return part && part->gameObject()->activeSelf();
    };
    EXPECT_EQ(TextOf(cell("CannonDamage2").labelAlt2), "Owned");
    EXPECT_FALSE(shown(cell("CannonDamage2").imgDisHighlight));
    // With level 2 stored, level 3 is next, so its cell shows the price and no lock. Level 4 shows
    // its price too, but under the lock.
    EXPECT_EQ(TextOf(cell("CannonDamage3").labelAlt2), "400");
    EXPECT_FALSE(shown(cell("CannonDamage3").imgDisHighlight));
    EXPECT_EQ(TextOf(cell("CannonDamage4").labelAlt2), "800");
    EXPECT_TRUE(shown(cell("CannonDamage4").imgDisHighlight)) << "a later level shows locked";
    EXPECT_EQ(TextOf(cell("CannonDamage4").labelAlt), "Level 4");
    // The short text leaves out the stat's name. The factor 1.85 gives +85%.
    EXPECT_EQ(TextOf(cell("CannonDamage4").label), "+85%");

    // A locked item says what comes first and cannot be bought.
    ASSERT_TRUE(UIUpgradeScreen::Select("CannonDamage5"));
    EXPECT_EQ(TextOf(screen.lbInfoName), "Cannon Damage, level 5");
    // The text names the next level to buy, 3, and not level 4, which comes right before the
    // selected one.
    EXPECT_EQ(TextOf(screen.lbInfoState), "Locked: buy level 3 first");
    EXPECT_FALSE(screen.butBuy.button->interactable);
    // Purchase returns the reason for a refusal. The state is checked before any coins move, as
    // the unchanged balance below shows.
    EXPECT_EQ(UIUpgradeScreen::Purchase("CannonDamage5"), "Buy level 3 first");
    EXPECT_EQ(UIUpgradeScreen::Purchase("CannonDamage1"), "Already bought");
    EXPECT_TRUE(Shown(screen.lbRefusal));
    EXPECT_EQ(CurrencyStore::GetBalance(CurrencyStore::kCoins), 1234) << "nothing was spent";
    EXPECT_EQ(SaveStore::LoadInt(KeySave::KeyCannonDamage), 2);

    ASSERT_TRUE(UIUpgradeScreen::Select("CannonDamage3"));
    // Tier 1 goes from 3-4 to 4.5-6 at the factor 1.5, and tier 4 from 20-26 to 30-39.
    EXPECT_EQ(TextOf(screen.lbInfoEffect),
              "Damage +50%, tiers 1 to 4: 4.5-6 / 9-12 / 16.5-22.5 / 30-39");
    EXPECT_EQ(TextOf(screen.lbInfoState), "Price: 400 Gear");
    // The Buy button follows the selection: it was off for level 5 and is on for the level that is
    // next.
    EXPECT_TRUE(screen.butBuy.button->interactable);
}

TEST_F(Profile, TabsOfTheLateKindsFollowTheCampaign) {
    struct Case {
        int lastUnlocked;
        std::vector<bool> shown;  // GunJet ... Beam, Atom
    };
    // The rows sit on both sides of each limit: the fourth tab is hidden at 3 and shown at 4, and
    // the next ones open at 7, 10 and 15. The first three tabs and the Atom tab are shown
    // throughout.
    const std::vector<Case> cases = {
        {1, {true, true, true, false, false, false, false, true}},
        {3, {true, true, true, false, false, false, false, true}},
        {4, {true, true, true, true, false, false, false, true}},
        {6, {true, true, true, true, false, false, false, true}},
        {7, {true, true, true, true, true, false, false, true}},
        {9, {true, true, true, true, true, false, false, true}},
        {10, {true, true, true, true, true, true, false, true}},
        {14, {true, true, true, true, true, true, false, true}},
        {15, {true, true, true, true, true, true, true, true}},
        {40, {true, true, true, true, true, true, true, true}},
        // Without a campaign (no level list) every kind is open, as in battle.
        {0, {true, true, true, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("last unlocked level " + std::to_string(c.lastUnlocked));
        // Drops the campaign and the screen of the row before. The last row needs this to run with
        // no level list at all.
        Fresh();
        if (c.lastUnlocked > 0) {
            UseCampaign(c.lastUnlocked);
        }
        UIUpgradeScreen& screen = LoadScreen();
        // The sizes have to match before the flags are compared, so a missing tab is told apart
        // from a hidden one.
        ASSERT_EQ(screen.tabList.size(), c.shown.size());
        std::vector<bool> shown;
        for (const game::UIButton& tab : screen.tabList) {
            // Asks for the whole chain of parents, so a tab under a hidden parent counts as hidden
            // too.
            shown.push_back(tab.rootObj->activeInHierarchy());
        }
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(Profile, BackGoesWhereTheScreenWasOpenedFrom) {
    // Opened from another scene, Back returns there.
    auto loaded = engine::SceneManager::LoadSceneNow("WidgetGallery");
    ASSERT_TRUE(loaded.ok());
    // Notes the scene that is active now, so it has to be called while WidgetGallery is still
    // loaded. The new scene is checked after the next step.
    UIUpgradeScreen::Open();
    engine::Engine::Step(1.0 / 60.0);
    ASSERT_EQ(engine::SceneManager::activeSceneName(), "Upgrade");
    // A further step gives the new scene its first frame before the instance is used.
    engine::Engine::Step(1.0 / 60.0);
    ASSERT_TRUE(UIUpgradeScreen::instance.get() != nullptr);
    // Goes through the real button, so its wiring to GoBack is tested as well. The second half
    // calls GoBack directly.
    UIUpgradeScreen::instance->butBackObj->GetComponent<engine::ui::Button>()->Press();
    engine::Engine::Step(1.0 / 60.0);
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "WidgetGallery");

    // Opened directly, Back leads to the scene index's first scene.
    UIUpgradeScreen::returnScene.clear();
    // Loads the scene without Open, so no return scene is noted and the cleared one stays empty.
    LoadScreen();
    UIUpgradeScreen::GoBack();
    engine::Engine::Step(1.0 / 60.0);
    // The name comes from the scene index, so the test holds when another scene is put first.
    EXPECT_EQ(engine::SceneManager::activeSceneName(), engine::SceneManager::index().front().name);
}

}  // namespace
