#pragma once
// The local game server's store catalogue: the game constant "StoreProducts" of the design data,
// read through the client's own settings reader from the built-in resources the server is given,
// so the server sells exactly the products, prices and rules the content names. A record that
// cannot be read (a key missing, an unknown type or category, a price line without quantity) is
// left out with a log line, so a broken record is never sold for nothing.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace server {

class StoreCatalogue {
 public:
  // A price in magic bars is paid from free and paid bars alike; a content of kMagicBar is bars.
  static constexpr const char* kAnyMagicBar = "_Item_Bar_MagicAny";
  static constexpr const char* kMagicBar = "_Item_Bar_Magic";

  struct Line {
    std::string itemId, type;
    int32_t quantity = 0;
  };
  // One cost line: a held item (iap empty) or money through the store product iap, in fen.
  struct PriceLine {
    std::string itemId, iap;
    int32_t quantity = 0;
    bool IsMoney() const { return !iap.empty(); }
  };
  // A counter item of the parameters ("stockItem", "requiredItem", "priceStepFlag").
  struct Counter {
    std::string itemId, type = "item";
    int32_t quantity = 0;
  };
  struct Product {
    std::string id, category, productType;  // "Regular" or "PriceStep"
    int64_t saleStartMs = 0, saleEndMs = 0;  // 0: open on that side
    std::vector<std::vector<PriceLine>> steps;
    std::vector<Line> contents;
    std::string paramJson = "{}";  // the parameters the client reads, as a JSON object text
    std::optional<Counter> stock, required, priceStepFlag;
    int32_t max1TimeBoughtCount = -1, paidTokenCount = 0;
    // Rules only the server keeps: sold while the player holds none of the first content (once)
    // or fewer than maxHeld of it; a step of the step-up event is sold once the player's draws
    // (the flag stepFlag) reach stepAt and the step before (stepAfter) was bought.
    bool once = false;
    int32_t maxHeld = 0;
    std::string stepFlag, stepAfter;
    int32_t stepAt = 0;

    // A reward of another category, such as a level pass's: claimed for nothing, like the above.
    bool claim = false;

    // An accumulation reward or the first-purchase offer: claimed, never bought.
    bool IsReward() const { return category == "Accu" || category == "FirstTimeIAP" || claim; }
    // The price at that held quantity of the step flag (capped at the last step).
    const std::vector<PriceLine>& PriceAt(int32_t stepFlagHeld) const;
    bool IsMoney() const;  // priced through the store, never a reward
    bool OnSale(int64_t nowMs) const {
      return (saleStartMs == 0 || nowMs >= saleStartMs) && (saleEndMs == 0 || nowMs < saleEndMs);
    }
  };

  std::vector<Product> products;  // in the content's order
  const Product* Find(const std::string& id) const;

  // Reads a JSON array text of product records (the form of the game constant); bad records are
  // logged and left out.
  static StoreCatalogue Parse(const std::string& productsJson);
  // The catalogue of the built-in resources, read once (empty, logged, without "StoreProducts").
  static std::shared_ptr<const StoreCatalogue> Get();
  // Sells this JSON array text instead (tests that bring their own products); an empty text goes
  // back to the built-in resources.
  static void Use(const std::string& productsJson);
};

}  // namespace server
