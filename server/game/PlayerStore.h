#pragma once
// The local game server's store of each player's account and held items (items, units and
// weapons held as items, flags; regular, daily and weekly), in the server's database, and the
// save-data sections ("_user", "_inventory") it answers with. A player met for the first time is
// given the sample game's starting account and items. Used by the handlers of the user and
// inventory modules, inside their transactions.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/GameDatabase.h"

namespace server {

class PlayerStore {
 public:
  struct Account {
    int64_t playerId = 0;
    std::string name, title, message, favUnit;
    int32_t exp = 0;
    int32_t stamina = 0;
    int64_t staminaSetS = 0;  // seconds since 1970 UTC
    int32_t guild = 0;
    int64_t createdMs = 0, lastLoginMs = 0, lastLogoutMs = 0;
  };
  struct Item {
    std::string invId, itemId, type;  // type: "item", "unit", "weapon" or "flag"
    int32_t period = 0;               // 0 regular, 1 daily, 2 weekly
    int32_t quantity = 0;
    std::optional<int64_t> timeEnd;
  };

  // The account, made with the starting items when the player has none yet; true in isNew then.
  static Account Load(GameDatabase::Transaction& t, int64_t playerId, int64_t nowMs, bool* isNew = nullptr);
  static std::optional<Account> Find(GameDatabase::Transaction& t, int64_t playerId);
  static void Store(GameDatabase::Transaction& t, const Account& account);

  static std::vector<Item> Items(GameDatabase::Transaction& t, int64_t playerId);
  // The regular item of that id and type, or none.
  static std::optional<Item> FindItem(GameDatabase::Transaction& t, int64_t playerId, const std::string& itemId,
                                      const std::string& type);
  // Stores the item (by its inventory id; a new one gets the next id).
  static Item Put(GameDatabase::Transaction& t, int64_t playerId, Item item);

  // The current stamina: recovering one unit every 3 s up to the maximum, kept above it.
  static int32_t StaminaNow(const Account& account, int64_t nowS);
  static int32_t StaminaMax(const Account& account);
  // Adds experience to the account, up to the total of the level cap (none below level 1); what
  // it gained. Each level reached restores that level's stamina maximum, as the level-up
  // announcement tells the player.
  static int64_t GainExp(Account& account, int64_t exp, int32_t maxAccountLevel, int64_t nowS);

  // The sections: the whole account or inventory (with "clear"), or the given entries only.
  static std::string UserSection(const Account& account, bool clear);
  static std::string InventorySection(const std::vector<Item>& items, int32_t magicBarFree, int32_t magicBarPaid,
                                      bool clear);
  static int32_t MagicBars(GameDatabase::Transaction& t, int64_t playerId, bool paid);
  // Spends free bars first, then paid ones; false (nothing spent) when the player holds too few.
  static bool SpendMagicBars(GameDatabase::Transaction& t, int64_t playerId, int32_t amount);
  static void AddMagicBars(GameDatabase::Transaction& t, int64_t playerId, int32_t free, int32_t paid);
  // Adds to (or, with a negative count, takes from) the regular item; false (nothing changed)
  // when that would leave fewer than none. Returns the item as stored in out.
  static bool AddItem(GameDatabase::Transaction& t, int64_t playerId, const std::string& itemId, const std::string& type,
                      int32_t count, Item* out = nullptr);

  // Daily entries last until the game day turns (04:00 in the server's time zone). The quantity
  // of today's entry (0 when there is none or it has ended), and the same after adding count to
  // it (a new day's entry starts again from none).
  static int64_t GameDayEndMs(int64_t nowMs);
  static int32_t DailyQuantity(GameDatabase::Transaction& t, int64_t playerId, const std::string& itemId,
                               const std::string& type, int64_t nowMs);
  static Item AddDaily(GameDatabase::Transaction& t, int64_t playerId, const std::string& itemId, const std::string& type,
                       int32_t count, int64_t nowMs);
};

}  // namespace server
