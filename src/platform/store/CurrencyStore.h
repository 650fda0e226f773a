#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

namespace engine {

// The player's virtual goods: currency balances by name (the game uses "coins")
// and a catalogue of items priced in one currency, read from a catalogue file
// (assets/catalogue.json). Balances never fall below 0 nor rise above the int
// range, and every change is on disk before the call returns.
//
// A purchase spends the price and then tells every purchase listener the item's
// name; what the item grants is the listeners' business.
//
// Main thread only.
class CurrencyStore {
  public:
    static constexpr const char* kCoins = "coins";

    struct Item {
        std::string name;
        int price = 0;  // in the catalogue's currency
    };
    using PurchaseListener = std::function<void(const std::string& itemName)>;

    // 0 for a currency never set.
    static int GetBalance(std::string_view currency);
    static Result<void> SetBalance(std::string_view currency, int amount);
    // A negative amount spends; the balance stops at 0.
    static Result<void> Increase(std::string_view currency, int amount);

    // Reads the catalogue, replacing any loaded before. A file that cannot be
    // read is an error (logged); bad entries are skipped with a warning.
    static Result<void> LoadCatalogue(const std::string& catalogueJsonPath);
    static const std::vector<Item>& GetItems();
    static std::optional<int> GetPrice(std::string_view itemName);
    // The currency the catalogue's prices are in.
    static std::string GetCatalogueCurrency();

    // Spends the item's price and reports the purchase to the listeners. Returns
    // an empty string when bought, otherwise why not (nothing is then spent):
    // "Insufficient coins", an unknown item (also logged) or a failed write.
    static std::string Buy(std::string_view itemName);

    // Listeners are called in the order they were added. One removed while a
    // purchase is being reported is not called; one added then is called from
    // the next purchase on.
    static int AddPurchaseListener(PurchaseListener listener);
    static void RemovePurchaseListener(int id);

    // Forgets the catalogue and the listeners; for test fixtures.
    static void Reset();
};

}  // namespace engine
