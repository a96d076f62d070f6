#pragma once
// The weapon inventory ("Lobby/WeaponInventory", the warehouse's and the forge's sub page
// "WeaponInventory"): the player's weapon copies stacked by weapon and quality, best rarity
// first, as cards with their count ("x∞" for a weapon of unlimited stock), and the number of
// copies held against the weapon slots.
#include <cstdint>
#include <functional>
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

  // ---- disintegration ----
  // One copy of a weapon with where it is used.
  struct CopyUse {
    std::string InvId;
    EWeaponQuality Quality = EWeaponQuality::POOR;
    bool UsedInTeam = false, UsedInSupportTeam = false, UsedInPvpDefense = false;
    bool Used() const { return UsedInTeam || UsedInSupportTeam || UsedInPvpDefense; }
  };
  // Copies a player keeps of a weapon: min(1 for a character weapon, else 4; "TeamLimit") times
  // "DeckLimit".
  static int32_t KeptCopies(CB_ActionData& action);
  // The excess copies past the kept ones (best quality first, used before unused within one
  // quality), and those of them that nothing uses, in the same order.
  static std::pair<std::vector<std::string>, std::vector<std::string>> FilterWeaponsForExcessiveAndExcessiveUnused(
      std::vector<CopyUse> copies, int32_t kept);
  // The teams' names joined by the connector, every space a no-break space.
  static std::string JoinTeamNames(const std::vector<std::string>& names, const std::string& connector);
  // Only decimal inventory ids are sent; anything else ends the disintegration with a log line.
  static bool SendableIds(const std::vector<std::string>& ids);
  // Asks the server to disintegrate the copies, then rebuilds the list; success or failure (with
  // the error code) is called after the reply.
  engine::IEnumerator Disintegrate(std::vector<std::string> ids, std::function<void()> success,
                                   std::function<void(const std::string&)> failure);
  // Where the player's teams use the copy (the PvP defence is not held on the device: the server
  // takes a disintegrated copy out of it).
  static CopyUse UsageOf(const CPlayerInfo::CWeaponInventory::Weapon& weapon);
  // The all-excess button: the unused excess copies of every listed weapon, after a cost box
  // naming their yield.
  void DisintegrateAllExcessive();

  // Runs before the page's template is loaded.
  static engine::IEnumerator PreSetUp();
  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  // Rebuilds the cards from the player's weapons.
  void BuildWeaponList();

  const std::vector<Stack>& Stacks() const { return stacks_; }
  const WeaponPageRows& Cards() const { return cards_; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::vector<Stack> stacks_;
  WeaponPageRows cards_;
  int allExcessSub_ = 0;
};
