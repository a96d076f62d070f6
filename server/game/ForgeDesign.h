#pragma once
// The local game server's view of the forge's design data: the furnace recipes of the recipe
// table and the forge-level curve's constants ("UserForge" of the game constants), read through
// the client's own table and settings readers from the built-in resources the server is given,
// so the server forges exactly what the client's pages offer. Read once; tests that change the
// resources reset it through the reset registry.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace server {

class ForgeDesign {
 public:
  struct Recipe {
    std::string id;
    std::string product;
    int32_t furnaceLevel = 0;
    int32_t coin = 0;
    int64_t timeMs = 0;
    std::vector<std::pair<std::string, int32_t>> materials;
    int32_t rarity = 0;  // of the weapon it makes (the action table's), 0 when the table lacks it
    std::string category, type, blueprintId;
    // A plain furnace recipe is open to everyone; any other needs its blueprint or an earlier
    // forging of its weapon.
    bool Plain() const { return category == "Furnace" && type == "Furnace"; }
  };

  // The recipes of the three forge tabs (furnace, repair and character weapons) in table order;
  // rows whose time or materials cannot be read are left out with a log line, so a broken row is
  // never forged for free.
  std::vector<Recipe> recipes;
  // Each recipe's weapon as the action table describes it: its rarity and the unit classes that
  // may wield it (what forging missions filter by).
  struct Weapon {
    int32_t rarity = 0;
    std::vector<std::string> classes;
  };
  std::map<std::string, Weapon> weapons;
  // The level curve's constants, the client's defaults where the settings do not name them.
  float expA = 5000.0f, expB = 2.0f, expC = 9.0f;
  // What premium and top forging cost a weapon in dust ("ForgeSetting"): premium dust by the
  // weapon's rarity, top dust one item; the client's defaults where the settings are silent.
  static constexpr const char* kDefaultDust = "_Item_ForgePowder_max";
  int32_t premiumDustCost = 3, topDustCost = 1;
  std::string topDustItem = kDefaultDust;
  std::vector<std::pair<std::string, std::string>> premiumDustByRarity;
  std::string PremiumDustItem(int32_t rarity) const;
  // Premium forging takes 80 % of the recipe's time, top forging 40 %.
  static int64_t TimeOf(const Recipe& recipe, const std::string& forgeType);

  const Recipe* Find(const std::string& id) const;
  // The forge level of that much experience, by the client's own curve.
  int32_t Level(int32_t exp) const;
  // Forge slots at that experience: three, and one more every second level.
  int32_t Slots(int32_t exp) const { return 3 + Level(exp) / 2; }
  // The store's product of one extra forge slot ("ForgeSetting"."ForgeSlotProductId"), held by
  // the player as an item of that id, and how many of them one player may buy.
  static constexpr const char* kDefaultSlotProduct = "service_ForgeSlotStore";
  static constexpr int32_t kMaxBoughtSlots = 4;
  std::string slotProductId = kDefaultSlotProduct;

  // The design read from the built-in resources (empty, logged, when they hold no recipe table).
  static std::shared_ptr<const ForgeDesign> Get();
  // A recipe time "H:MM", "H:MM:SS" or "D.HH:MM:SS" in milliseconds; -1 for anything else.
  static int64_t ParseTime(const std::string& text);
};

}  // namespace server
