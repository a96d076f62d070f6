#pragma once
// The weapon inventory ("Lobby/WeaponInventory", the warehouse's and the forge's sub page
// "WeaponInventory"): the player's weapon copies stacked by weapon and quality, best rarity
// first, as cards with their count ("x∞" for a weapon of unlimited stock), and the number of
// copies held against the weapon slots.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/CB_ActionData.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "lobby/weapons/WeaponPageRows.h"
#include "player/CPlayerInfo_CWeaponInventory.h"

class CL_WeaponInventoryPage : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "WeaponInventory";
  static constexpr int32_t kUnlimitedCount = 2147483647;
  static constexpr int32_t kCardsPerLine = 4;
  static constexpr int32_t kShownCards = 24;

  // One card: the copies of one weapon in one quality.
  struct Stack {
    std::string ActionId;
    std::shared_ptr<CB_ActionData> ActionData;
    EWeaponQuality Quality = EWeaponQuality::POOR;
    int32_t Count = 0;
    std::vector<std::string> InvIds;
  };
  // Counts add up to the unlimited count at most, which stays unlimited.
  static int32_t AddCount(int32_t a, int32_t b);
  // Stacks the copies whose action has a row (a copy without is left out with one log line),
  // ordered by rarity (highest first), then quality (best first), then the action table's order.
  static std::vector<Stack> StackWeapons(const std::vector<std::shared_ptr<CPlayerInfo::CWeaponInventory::Weapon>>& weapons);
  static std::string CountText(int32_t count);

  // Runs before the page's template is loaded.
  static engine::IEnumerator PreSetUp();
  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  // Rebuilds the cards from the player's weapons.
  void BuildWeaponList();

  const std::vector<Stack>& Stacks() const { return stacks_; }
  const WeaponPageRows& Cards() const { return cards_; }

 private:
  std::vector<Stack> stacks_;
  WeaponPageRows cards_;
};
