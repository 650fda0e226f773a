/*
 * Checks the coin store against the game's own catalogue and a database file: item prices, balance
 * limits, purchases and the listeners told about them. The fixture loads the catalogue before each
 * test, since a purchase needs a price to take from the balance. Buy answers with an empty string
 * on success and with the reason when it refuses. Some tests reopen the database to see what was
 * really written, and one locks it from a second connection to make a write fail.
 */
#include "platform/store/CurrencyStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/store/StoreFixture.h"

using engine::CurrencyStore;
using engine::Debug;
using engine::LogCapture;
using engine::LogLevel;

namespace {

const std::string kCatalogueFile = std::string(RAMPART_SOURCE_ASSET_DIR) + "/catalogue.json";

// The upgrade screen's item lines: each tower upgrade key (Beam's stun line is
// sold as "BeamStuns") with levels 1 to 5, and the ability lines.
std::vector<std::pair<std::string, int>> UpgradeLines() {
    // Each entry pairs a line with its highest level, and an item's name is the line followed by a
    // level, such as "GunJetRange1". That makes 6 kinds * 5 lines * 5 levels = 150 items, plus 4 *
    // 5 = 20 for Slow, 3 * 5 = 15 and 10 for Atom: the 195 that the catalogue must hold.
    std::vector<std::pair<std::string, int>> lines;
    const char* kinds[] = {"GunJet", "Cannon", "Laser", "Bomb", "Sunray", "Beam"};
    for (const char* kind : kinds) {
        const std::string k = kind;
        for (const char* stat : {"Range", "Damage", "Cooldown", "Crift"}) {
            lines.emplace_back(k + stat, 5);
        }
        lines.emplace_back(k == "Beam" ? "BeamStuns" : k + "Stun", 5);
    }
    for (const char* slow : {"SlowRange", "SlowCooldown", "SlowDamage", "SlowTime"}) {
        lines.emplace_back(slow, 5);
    }
    for (const char* atom : {"AtomRange", "AtomCooldown", "AtomStun"}) {
        lines.emplace_back(atom, 5);
    }
    lines.emplace_back("AtomDamage", 10);
    return lines;
}

}  // namespace

class CurrencyStoreTest : public StoreTest {
  protected:
    // The base fixture goes first. A catalogue that fails to load stops the test before its body
    // runs, as a failed ASSERT in SetUp does in GoogleTest.
    void SetUp() override {
        StoreTest::SetUp();
        ASSERT_TRUE(CurrencyStore::LoadCatalogue(kCatalogueFile).ok());
    }
};

TEST_F(CurrencyStoreTest, TheCatalogueSellsEveryUpgradeLevelAtRisingPrices) {
    EXPECT_EQ(CurrencyStore::GetCatalogueCurrency(), "coins");
    EXPECT_EQ(CurrencyStore::GetItems().size(), 195u);
    for (const auto& [line, levels] : UpgradeLines()) {
        // Starting from 0 means that level 1 must cost something; each later level must cost more
        // than the one before.
        int previous = 0;
        for (int level = 1; level <= levels; ++level) {
            const auto price = CurrencyStore::GetPrice(line + std::to_string(level));
            ASSERT_TRUE(price.has_value()) << line << level;
            EXPECT_GT(*price, previous) << line << level;
            previous = *price;
        }
        EXPECT_FALSE(CurrencyStore::GetPrice(line + std::to_string(levels + 1)).has_value())
            << line;
    }
    EXPECT_FALSE(CurrencyStore::GetPrice("BeamStun1").has_value());
    EXPECT_FALSE(CurrencyStore::GetPrice("GunJetRange0").has_value());
}

TEST_F(CurrencyStoreTest, BalancesStayWithinZeroAndTheIntRangeAndPersistAtOnce) {
    constexpr int kMax = std::numeric_limits<int>::max();
    EXPECT_EQ(CurrencyStore::GetBalance("coins"), 0);
    struct Step {
        bool set;
        int amount;
        int balance;
    };
    // The balance carries over from step to step. Taking 80 from 50 stops at 0 instead of -30, and
    // setting -5 gives 0 too. Adding kMax twice stays at kMax instead of wrapping round. The last
    // two steps, 340 + 60, leave the 400 that is read after the reopen.
    const Step steps[] = {
        {true, 50, 50},   {false, -80, 0},     {false, 30, 30},     {true, -5, 0},
        {false, -1, 0},   {false, kMax, kMax}, {false, kMax, kMax}, {false, -kMax, 0},
        {true, 340, 340}, {false, 60, 400},
    };
    for (const Step& step : steps) {
        const auto changed = step.set ? CurrencyStore::SetBalance("coins", step.amount)
                                      : CurrencyStore::Increase("coins", step.amount);
        ASSERT_TRUE(changed.ok());
        EXPECT_EQ(CurrencyStore::GetBalance("coins"), step.balance)
            << (step.set ? "set " : "increase ") << step.amount;
    }
    // A name with both kinds of quote must reach the database as data and not break the statement.
    // Taking 3 from 0 is clamped, yet still counts as a success.
    ASSERT_TRUE(CurrencyStore::Increase("odd name's \"currency\"", -3).ok());
    Reopen();
    EXPECT_EQ(CurrencyStore::GetBalance("coins"), 400);
    EXPECT_EQ(CurrencyStore::GetBalance("odd name's \"currency\""), 0);
    EXPECT_EQ(CurrencyStore::GetBalance("gems"), 0);
}

TEST_F(CurrencyStoreTest, BuyingSpendsThePriceOnlyWhenItCanBePaid) {
    Debug::SetEcho(false);
    std::vector<std::string> bought;
    CurrencyStore::AddPurchaseListener([&](const std::string& item) { bought.push_back(item); });
    ASSERT_TRUE(CurrencyStore::SetBalance("coins", 250).ok());
    const int price = *CurrencyStore::GetPrice("LaserRange2");
    // Prices live in the catalogue file, so the test first makes sure that 250 coins cover this
    // one.
    ASSERT_LE(price, 250);

    EXPECT_EQ(CurrencyStore::Buy("LaserRange2"), "");
    EXPECT_EQ(CurrencyStore::GetBalance("coins"), 250 - price);
    EXPECT_EQ(bought, std::vector<std::string>{"LaserRange2"});

    // Short: refused, nothing spent, nobody told.
    ASSERT_GT(*CurrencyStore::GetPrice("AtomDamage10"), 250 - price);
    EXPECT_EQ(CurrencyStore::Buy("AtomDamage10"), "Insufficient coins");
    EXPECT_EQ(CurrencyStore::GetBalance("coins"), 250 - price);

    LogCapture log;
    EXPECT_EQ(CurrencyStore::Buy("LaserRange6"), "Unknown item: LaserRange6");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Unknown item: LaserRange6"));
    EXPECT_EQ(bought.size(), 1u);

    // An exact balance is enough.
    ASSERT_TRUE(CurrencyStore::SetBalance("coins", *CurrencyStore::GetPrice("BeamStuns3")).ok());
    EXPECT_EQ(CurrencyStore::Buy("BeamStuns3"), "");
    EXPECT_EQ(CurrencyStore::GetBalance("coins"), 0);
    Reopen();
    EXPECT_EQ(CurrencyStore::GetBalance("coins"), 0);
    EXPECT_EQ(bought, (std::vector<std::string>{"LaserRange2", "BeamStuns3"}));
}

TEST_F(CurrencyStoreTest, APurchaseThatCannotBeWrittenSpendsNothingAndTellsNobody) {
    Debug::SetEcho(false);
    int reports = 0;
    CurrencyStore::AddPurchaseListener([&](const std::string&) { ++reports; });
    // This has to be written before the other connection takes its lock, because the store cannot
    // write afterwards.
    ASSERT_TRUE(CurrencyStore::SetBalance("coins", 1000).ok());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(DatabaseFile().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's single write lock and holds it until the ROLLBACK below. With
    // the busy timeout at 0 the store's write fails straight away instead of waiting.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    engine::PlayerDatabase::SetBusyTimeout(0);
    {
        LogCapture log;
        const std::string refusal = CurrencyStore::Buy("GunJetRange1");
        // Searching backwards from position 0 can only match at the start, so this tests for a
        // prefix.
        EXPECT_EQ(refusal.rfind("Purchase failed", 0), 0u) << refusal;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "GunJetRange1"));
        EXPECT_FALSE(CurrencyStore::Increase("coins", 5).ok());
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(CurrencyStore::GetBalance("coins"), 1000);
}

TEST_F(CurrencyStoreTest, ListenersRemovedDuringAReportAreSkippedAndNewOnesWaitForTheNext) {
    ASSERT_TRUE(CurrencyStore::SetBalance("coins", 100000).ok());
    std::vector<std::string> calls;
    // Both ids are assigned after the first listener has been built, so it captures them by
    // reference. A late of 0 means that the extra listener has not been added yet, which keeps it
    // to one.
    int second = 0;
    int late = 0;
    const int first = CurrencyStore::AddPurchaseListener([&](const std::string&) {
        calls.push_back("first");
        CurrencyStore::RemovePurchaseListener(second);
        if (late == 0) {
            late = CurrencyStore::AddPurchaseListener(
                [&](const std::string&) { calls.push_back("late"); });
        }
    });
    second =
        CurrencyStore::AddPurchaseListener([&](const std::string&) { calls.push_back("second"); });

    ASSERT_EQ(CurrencyStore::Buy("GunJetRange1"), "");
    // The first listener removes the second before its turn and adds late, so only "first" is
    // noted. The next purchase reaches first and late, and removing second once more does no harm.
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    ASSERT_EQ(CurrencyStore::Buy("GunJetRange2"), "");
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "late"}));
    CurrencyStore::RemovePurchaseListener(first);
    ASSERT_EQ(CurrencyStore::Buy("GunJetRange3"), "");
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "late", "late"}));
}
