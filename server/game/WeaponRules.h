#pragma once
// The local game server's weapon rules, read from the action and unit tables of the design data
// through the client's own table readers: the rule the client's team views keep (a unit carries
// only weapons of its classes, an exclusive weapon only on its own unit, each limited action at
// most its team limit in one team) decided by the client's own check, so an upload that the
// client would have had to repair is refused. Read once; tests that change the resources reset
// it through the reset registry. Safe to use from several handler threads.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace server {

class WeaponRules {
 public:
  // One place of a team: the design id of its unit and the action ids of its weapons in deck order.
  struct Place {
    std::string unitId;
    std::vector<std::string> weaponActionIds;
  };
  static constexpr const char* kNotAllowed = "ERROR_WEAPON_NOT_ALLOWED";

  // "" when every weapon of the places keeps the rule, in place and deck order as the client
  // counts them; kNotAllowed otherwise. A weapon whose action has no row, and the unit's own
  // default weapon at its deck position (what the client puts in place of a refused one), pass
  // uncounted, as on the client.
  std::string Check(const std::vector<Place>& places) const;

  // What disintegrating one copy of a weapon action gives: refused when the action has no row or
  // its "Disintegrable" parameter is false; otherwise the game constant
  // "WeaponDisintegrationItem" of its first unit class and its rarity, as the client shows it.
  struct Disintegration {
    bool allowed = false;
    std::vector<std::pair<std::string, int32_t>> items;
  };
  Disintegration DisintegrationOf(const std::string& actionId) const;

  // A weapon action's limits as the client reads them: copies in one deck, and whether its stock
  // never runs out (one weapon may then sit in several decks). The defaults for an unknown action.
  struct Limits {
    int32_t deckLimit = 4;
    bool unlimitedStock = false;
  };
  Limits LimitsOf(const std::string& actionId) const;

  static std::shared_ptr<const WeaponRules> Get();

  WeaponRules();
  ~WeaponRules();

 private:
  struct Tables;
  std::unique_ptr<Tables> tables_;
};

}  // namespace server
