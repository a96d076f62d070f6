#pragma once
// The local game server's store of each player's raised units and weapons, in the server's
// database, and the "_unit" and "_weapon" sections it answers with. A player met for the first
// time is given the sample game's starting units, each with the weapon of its default deck, two
// spare weapons, and experience potions to raise the units. Used inside the handlers' transactions.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/GameDatabase.h"

namespace server {

class UnitStore {
 public:
  static constexpr int32_t kMaxStamina = 10000;

  struct Unit {
    std::string invId, unitId;
    int32_t totalExp = 0, skillLevel = 1, passive1Level = 1, passive2Level = 1, defenseLevel = 1, breakLevel = 0;
    int32_t extraStarLevel = 0, favorability = 0;
    int32_t stamina = kMaxStamina;
    int64_t staminaSetS = 0;  // seconds since 1970 UTC
    int32_t explore = 0;      // the client's saved mode: 1 exploring, 0 not
    int32_t exploreStamina = 0;
    int64_t exploreTimeEnd = 0;
    std::vector<std::string> weaponInvIds, accessoryIds;
  };
  struct Weapon {
    std::string invId, actionId;
    int32_t quality = 1;
  };

  // The starting units and weapons, once per player.
  static void EnsureStarting(GameDatabase::Transaction& t, int64_t playerId, int64_t nowS);

  static std::vector<Unit> Units(GameDatabase::Transaction& t, int64_t playerId);
  static std::optional<Unit> FindUnit(GameDatabase::Transaction& t, int64_t playerId, const std::string& invId);
  static void StoreUnit(GameDatabase::Transaction& t, int64_t playerId, const Unit& unit);
  // Stamina recovers a third of a point a second up to the maximum while the unit is not out.
  static int32_t StaminaNow(const Unit& unit, int64_t nowS);

  static std::vector<Weapon> Weapons(GameDatabase::Transaction& t, int64_t playerId);
  static std::optional<Weapon> FindWeapon(GameDatabase::Transaction& t, int64_t playerId, const std::string& invId);
  static void RemoveWeapon(GameDatabase::Transaction& t, int64_t playerId, const std::string& invId);
  // A new weapon of the action under the next free inventory id.
  static Weapon AddWeapon(GameDatabase::Transaction& t, int64_t playerId, const std::string& actionId, int32_t quality);
  // A new unit under the next free inventory id, at full stamina.
  static Unit AddUnit(GameDatabase::Transaction& t, int64_t playerId, const std::string& unitId, int64_t nowS);

  static std::string UnitSection(const std::vector<Unit>& units, bool clear);
  static std::string WeaponSection(const std::vector<Weapon>& weapons, const std::vector<std::string>& removed, bool clear);
};

}  // namespace server
