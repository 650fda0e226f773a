/*
 * Keeps currency balances in the player database and an item catalogue in memory, and sells
 * catalogue items against those balances. Balances are read from and written to the database on
 * each call, with no cached copy here, while the catalogue, its currency and the purchase
 * listeners live in one shared state. A purchase looks up the price, deducts it inside a
 * transaction and notifies the listeners only after the commit. LoadCatalogue has to succeed
 * before an item can be bought, since the catalogue starts empty.
 */
#include "platform/store/CurrencyStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/core/Debug.h"
#include "platform/data/JsonFile.h"
#include "platform/store/PlayerDatabase.h"

namespace engine {

namespace {

// Balances are stored as 64-bit integers but handed out as int, so writes are capped here to keep
// the cast in GetBalance lossless.
constexpr std::int64_t kMaxBalance = std::numeric_limits<int>::max();

struct State {
    std::string currency = CurrencyStore::kCoins;
    std::vector<CurrencyStore::Item> items;
    std::vector<std::pair<int, CurrencyStore::PurchaseListener>> listeners;
    int nextListenerId = 1;
};

// Built on first use, so it is ready even when called during static initialisation elsewhere.
State& S() {
    static State state;
    return state;
}

Result<void> Fail(const Error& error) {
    Debug::LogError("Currency could not be saved: " + error.ToString());
    return Result<void>(error);
}

// Keeps "no row yet" apart from "could not read": a currency never written yields 0, while a
// database failure yields nullopt and fills the error if one was passed. Buy depends on the
// difference, so that a failed read is not reported as too little money.
std::optional<std::int64_t> ReadBalance(std::string_view currency, Error* error) {
    auto statement = PlayerDatabase::Prepare("SELECT amount FROM currency WHERE name = ?1");
    if (!statement) {
        if (error != nullptr) {
            *error = statement.error();
        }
        return std::nullopt;
    }
    statement->Bind(1, currency);
    if (statement->Step()) {
        return statement->ColumnInt64(0);
    }
    // Step returns false both when there is no row and when it fails, so the failure has to be
    // ruled out before answering 0.
    if (statement->Failed()) {
        if (error != nullptr) {
            *error = PlayerDatabase::LastError("reading a balance");
        }
        return std::nullopt;
    }
    return 0;
}

Result<void> WriteBalance(std::string_view currency, std::int64_t amount) {
    auto statement =
        PlayerDatabase::Prepare("INSERT OR REPLACE INTO currency (name, amount) VALUES (?1, ?2)");
    if (!statement) {
        return statement.error();
    }
    statement->Bind(1, currency);
    // Out-of-range amounts are stored at the nearest limit and not rejected: -5 is written as 0.
    statement->Bind(2, std::clamp<std::int64_t>(amount, 0, kMaxBalance));
    if (statement->Run() != SQLITE_DONE) {
        return PlayerDatabase::LastError("writing a balance");
    }
    return Result<void>::Success();
}

// Listeners may add or remove listeners while they run, so the loop walks a snapshot of ids and
// looks each one up again. One removed by an earlier listener is skipped, and one added during the
// round first hears of the next purchase.
void NotifyPurchase(const std::string& itemName) {
    std::vector<int> ids;
    for (const auto& [id, listener] : S().listeners) {
        ids.push_back(id);
    }
    for (int id : ids) {
        auto& live = S().listeners;
        const auto found = std::find_if(live.begin(), live.end(),
                                        [id](const auto& entry) { return entry.first == id; });
        if (found != live.end()) {
            // A copy, so the listener may remove itself while it runs.
            const CurrencyStore::PurchaseListener listener = found->second;
            listener(itemName);
        }
    }
}

// Items of one upgrade line: the line's name followed by each level it grants,
// priced by level from the catalogue's price table.
void AddUpgradeLine(const nlohmann::json& line, const std::vector<int>& prices,
                    const std::string& where, std::vector<CurrencyStore::Item>& items) {
    if (!line.is_object() || !line.contains("name") || !line["name"].is_string() ||
        !line.contains("levels") || !line["levels"].is_number_integer()) {
        Debug::LogWarning(where +
                          ": an upgrade line needs a \"name\" and a number of "
                          "\"levels\"; skipped");
        return;
    }
    const std::string name = line["name"].get<std::string>();
    const auto levels = line["levels"].get<std::int64_t>();
    // Guarantees that the price index below stays in range. With an empty price list every line is
    // skipped here.
    if (levels < 1 || levels > static_cast<std::int64_t>(prices.size())) {
        Debug::LogWarning(where + ": \"" + name + "\" has " + std::to_string(levels) +
                          " levels, but prices are given for 1 to " +
                          std::to_string(prices.size()) + "; skipped");
        return;
    }
    for (std::int64_t level = 1; level <= levels; ++level) {
        std::string item = name + std::to_string(level);
        // Names can collide across lines as well as within repeated ones: "A" at level 11 and "A1"
        // at level 1 both give "A11". The first keeps its price, and the rest of the line is still
        // added.
        const bool duplicate = std::any_of(items.begin(), items.end(),
                                           [&](const auto& other) { return other.name == item; });
        if (duplicate) {
            Debug::LogWarning(where + ": item \"" + item + "\" is listed twice; skipped");
            continue;
        }
        // Levels count from 1 and prices from 0: with prices 10, 20, 40, a line "A" of 3 levels
        // gives A1 at 10, A2 at 20 and A3 at 40.
        items.push_back({std::move(item), prices[static_cast<std::size_t>(level - 1)]});
    }
}

}  // namespace

// A failed read also comes back as 0 and is not logged here, so callers cannot tell it from an
// empty balance.
int CurrencyStore::GetBalance(std::string_view currency) {
    return static_cast<int>(ReadBalance(currency, nullptr).value_or(0));
}

Result<void> CurrencyStore::SetBalance(std::string_view currency, int amount) {
    if (auto written = WriteBalance(currency, amount); !written) {
        return Fail(written.error());
    }
    return Result<void>::Success();
}

// A negative amount lowers the balance, stopping at 0: 5 with -8 gives max(0, -3) = 0. A currency
// without a row starts from the clamped amount itself. The conflict clause needs a unique name
// column.
Result<void> CurrencyStore::Increase(std::string_view currency, int amount) {
    // One statement, so the read and the write cannot be torn apart.
    auto statement = PlayerDatabase::Prepare(
        "INSERT INTO currency (name, amount) VALUES (?1, max(0, min(?2, ?3))) "
        "ON CONFLICT (name) DO UPDATE SET amount = max(0, min(amount + ?2, ?3))");
    if (!statement) {
        return Fail(statement.error());
    }
    statement->Bind(1, currency);
    statement->Bind(2, std::int64_t{amount});
    statement->Bind(3, kMaxBalance);
    if (statement->Run() != SQLITE_DONE) {
        return Fail(PlayerDatabase::LastError("increasing a balance"));
    }
    return Result<void>::Success();
}

// Everything is parsed into locals and stored only at the end, so a failed load leaves the
// previous catalogue in force. A malformed upgrade line is merely skipped, but a bad price rejects
// the file, because dropping it would shift the price of every later level.
Result<void> CurrencyStore::LoadCatalogue(const std::string& catalogueJsonPath) {
    auto document = JsonFile::Read(catalogueJsonPath);
    if (!document) {
        Debug::LogError("Item catalogue: " + document.error().ToString());
        return Result<void>(document.error());
    }
    const nlohmann::json& root = document.value();
    const bool shaped = root.is_object() && root.contains("priceByLevel") &&
                        root["priceByLevel"].is_array() && root.contains("upgrades") &&
                        root["upgrades"].is_array();
    if (!shaped) {
        const Error error{"expected an object with \"priceByLevel\" and \"upgrades\" lists",
                          catalogueJsonPath};
        Debug::LogError("Item catalogue: " + error.ToString());
        return Result<void>(error);
    }
    std::vector<int> prices;
    for (const auto& price : root["priceByLevel"]) {
        if (!price.is_number_integer() || price.get<std::int64_t>() < 0 ||
            price.get<std::int64_t>() > kMaxBalance) {
            const Error error{"every price must be a whole number of at least 0",
                              catalogueJsonPath};
            Debug::LogError("Item catalogue: " + error.ToString());
            return Result<void>(error);
        }
        prices.push_back(price.get<int>());
    }
    std::vector<Item> items;
    const auto& lines = root["upgrades"];
    for (std::size_t i = 0; i < lines.size(); ++i) {
        AddUpgradeLine(lines[i], prices, catalogueJsonPath + " upgrades[" + std::to_string(i) + "]",
                       items);
    }
    const auto currency = root.find("currency");
    S().currency = currency != root.end() && currency->is_string() ? currency->get<std::string>()
                                                                   : std::string(kCoins);
    S().items = std::move(items);
    return Result<void>::Success();
}

// The reference stays bound to the shared list, whose contents are replaced by a later
// LoadCatalogue or Reset, so don't keep pointers to its items across those calls.
const std::vector<CurrencyStore::Item>& CurrencyStore::GetItems() {
    return S().items;
}

std::optional<int> CurrencyStore::GetPrice(std::string_view itemName) {
    for (const Item& item : S().items) {
        if (item.name == itemName) {
            return item.price;
        }
    }
    return std::nullopt;
}

std::string CurrencyStore::GetCatalogueCurrency() {
    return S().currency;
}

// Returns an empty string on success and otherwise a message saying why nothing was bought.
std::string CurrencyStore::Buy(std::string_view itemName) {
    const std::optional<int> price = GetPrice(itemName);
    if (!price) {
        const std::string message = "Unknown item: " + std::string(itemName);
        Debug::LogWarning("Item catalogue: " + message);
        return message;
    }
    const std::string& currency = S().currency;
    // The balance is read and written back within one transaction, so the deduction rests on the
    // amount that was checked.
    auto transaction = PlayerDatabase::Transaction::Begin();
    Error error;
    if (!transaction) {
        error = transaction.error();
    } else if (const auto balance = ReadBalance(currency, &error)) {
        // A balance equal to the price is enough: 30 against a price of 30 leaves 0. Nothing has
        // been written yet when this returns.
        if (*balance < *price) {
            return "Insufficient " + currency;
        }
        if (auto written = WriteBalance(currency, *balance - *price); !written) {
            error = written.error();
        } else if (auto committed = transaction->Commit(); !committed) {
            error = committed.error();
        } else {
            // Comes after the commit, so a listener that reads the balance sees the reduced
            // amount.
            NotifyPurchase(std::string(itemName));
            return {};
        }
    }
    // Failures to begin, read, write or commit all end up here, with the error of whichever step
    // stopped the purchase.
    Debug::LogError("Purchase of " + std::string(itemName) + " failed: " + error.ToString());
    return "Purchase failed: " + error.message;
}

int CurrencyStore::AddPurchaseListener(PurchaseListener listener) {
    const int id = S().nextListenerId++;
    S().listeners.emplace_back(id, std::move(listener));
    return id;
}

void CurrencyStore::RemovePurchaseListener(int id) {
    auto& live = S().listeners;
    live.erase(std::remove_if(live.begin(), live.end(),
                              [id](const auto& entry) { return entry.first == id; }),
               live.end());
}

// Forgets the catalogue and listeners but leaves stored balances alone. Ids start at 1 again, so
// an id from before the reset may then belong to a different listener.
void CurrencyStore::Reset() {
    S() = State{};
}

}  // namespace engine
