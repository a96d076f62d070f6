// The "User" module of the local game server: the game login's reply (with the whole account and
// inventory when the client asks for all saves), the fetch, logout, profile changes (checked by the
// client's own validators; a title must be held; a rename takes a name-change card unless the
// edition renames for free; a title is a held item of type "Title"; the profile message changes
// a few times a game day, counted in a daily flag), the stamina refill (limits and potions checked
// here again) and other players' public data (with the unit they show and the units they lend).
#include <algorithm>
#include <chrono>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/cson/CSON.h"
#include "data/CB_Database_Item.h"
#include "data/CGameSetting.h"
#include "engine/app/Resources.h"
#include "player/CPlayerInfo.h"
#include "server/GameHandlers.h"
#include "server/game/BranchStore.h"
#include "server/game/ChatStore.h"
#include "server/game/ForgeStore.h"
#include "server/game/MailStore.h"
#include "server/game/FriendStore.h"
#include "server/game/GuildStore.h"
#include "server/game/PlayerStore.h"
#include "server/game/PvpStore.h"
#include "server/game/TeamStore.h"
#include "server/game/UnitStore.h"
#include "server/game/UserJson.h"
#include "server/game/WantedBossBoards.h"

namespace server {
namespace {

using Request = GameHandlers::Request;
using Reply = GameHandlers::Reply;
using Account = PlayerStore::Account;

constexpr const char* kStaminaPotion = "_Item_StaminaPotion_001";
constexpr const char* kDefaultNameChangeCard = "_Item_NameChangeCard";
constexpr const char* kMessageChangeFlag = "_Flag_MessageChange";
constexpr int32_t kStaminaRefillMax = CPlayerInfo::CAccountInfo_Self::STAMINA_REFILL_MAX;

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The reply members of the player's weapons, units and teams.
std::string UnitSections(GameDatabase::Transaction& t, int64_t playerId) {
  return std::string(R"(,"_weapon":)") + UnitStore::WeaponSection(UnitStore::Weapons(t, playerId), {}, true) +
         R"(,"_unit":)" + UnitStore::UnitSection(UnitStore::Units(t, playerId), true) + R"(,"_teamFormation":)" +
         TeamStore::Section(TeamStore::Teams(t, playerId, false), TeamStore::Teams(t, playerId, true), true);
}

// The player's whole friend list, with other players offered as support.
std::string FriendSection(GameDatabase::Transaction& t, int64_t playerId) {
  return FriendStore::SectionJson(FriendStore::Whole(t, playerId, NowMs()));
}

// The reply members of the whole account and inventory.
std::string AllSections(GameDatabase::Transaction& t, const Account& account) {
  UnitStore::EnsureStarting(t, account.playerId, NowMs() / 1000);
  TeamStore::EnsureStarting(t, account.playerId);
  // The guild and its join requests as the guild module keeps them.
  nlohmann::json user = nlohmann::json::parse(PlayerStore::UserSection(account, true));
  user.update(nlohmann::json::parse(GuildStore::SyncUser(t, account.playerId)));
  return std::string(R"("_user":)") + user.dump() + R"(,"_inventory":)" +
         PlayerStore::InventorySection(PlayerStore::Items(t, account.playerId),
                                       PlayerStore::MagicBars(t, account.playerId, false),
                                       PlayerStore::MagicBars(t, account.playerId, true), true) +
         UnitSections(t, account.playerId) + R"(,"_friendList":)" + FriendSection(t, account.playerId) +
         R"(,"_branch":)" + BranchStore::WholeSection(t, account.playerId, NowMs()) + R"(,"_forge":)" +
         ForgeStore::WholeSection(t, account.playerId);
}

// The regular flag that counts the game days on which the player logged in (the profile's
// "Days logged in"); the game day turns at 04:00.
constexpr const char* kLoginDaysFlag = "_Flag_Login";
constexpr int64_t kLoginDayMs = 24LL * 3600 * 1000;
constexpr int64_t kLoginDayRolloverMs = 4LL * 3600 * 1000;
int64_t LoginGameDay(int64_t ms) { return (ms - kLoginDayRolloverMs) / kLoginDayMs; }

// Counts this login's day once: the first login of an account counts as its first day.
void CountLoginDay(GameDatabase::Transaction& t, int64_t playerId, int64_t previousLoginMs, int64_t nowMs) {
  PlayerStore::Item days = PlayerStore::FindItem(t, playerId, kLoginDaysFlag, "flag")
                               .value_or(PlayerStore::Item{"", kLoginDaysFlag, "flag", 0, 0, std::nullopt});
  if (days.quantity > 0 && LoginGameDay(previousLoginMs) == LoginGameDay(nowMs)) return;
  ++days.quantity;
  PlayerStore::Put(t, playerId, days);
}

Reply Login(const Request& request) {
  const bool all = request.Bool("fetchAllSave", false);
  std::string json;
  request.Write([&](GameDatabase::Transaction& t) {
    bool isNew = false;
    Account account = PlayerStore::Load(t, request.PlayerId(), NowMs(), &isNew);
    const int64_t now = NowMs();
    CountLoginDay(t, account.playerId, account.lastLoginMs, now);
    account.lastLoginMs = now;
    PlayerStore::Store(t, account);
    // The welcome mail reads in the language the player logs in with.
    EnsureWelcomeMail(t, account.playerId, request.Text("lang", ""));
    // The sample rival asks every new player to be friends, so the friend page has a request to answer.
    if (isNew) {
      const int64_t rival = PvpStore::EnsureSampleRival(t, NowMs());
      if (rival != account.playerId && !FriendStore::Has(t, account.playerId, rival, FriendStore::Relation::Friend))
        FriendStore::Put(t, account.playerId, rival, FriendStore::Relation::Request, NowMs());
      // And the running wanted-boss event's board has hunters ranked before the player's first fight.
      WantedBossBoards::EnsureSampleFights(t, NowMs());
    }
    nlohmann::json mess = {{"debug", false}, {"isTest", false}, {"isNewPlayer", isNew}, {"recommendedAppVersion", "0"}};
    // The chat's address, a token for this player and its rooms (none when the set runs no chat).
    mess.update(nlohmann::json::parse(
        ChatStore::ReplyMembers(t, account.playerId, NowMs(), request.EditionRules().chatUrl, 0,
                                request.Text("lang", ""))));
    json = "{\"mess\":" + mess.dump() + (all ? "," + AllSections(t, account) : std::string()) + "}";
  });
  return Reply::Ok(json);
}

Reply Fetch(const Request& request) {
  std::string json;
  request.Write([&](GameDatabase::Transaction& t) {
    Account account = PlayerStore::Load(t, request.PlayerId(), NowMs());
    json = "{\"mess\":{}," + AllSections(t, account) + "}";
  });
  return Reply::Ok(json);
}

Reply Logout(const Request& request) {
  request.Write([&](GameDatabase::Transaction& t) {
    Account account = PlayerStore::Load(t, request.PlayerId(), NowMs());
    account.lastLogoutMs = NowMs();
    PlayerStore::Store(t, account);
  });
  return Reply::Ok(R"({"mess":{}})");
}

// The card a rename takes: the game constant "SpecialItem"."NameChangeCard", as the client's
// profile page reads it.
std::string NameChangeCard() {
  auto data = engine::Resources::LoadData(CGameSetting::kAssetId, CGameSetting::kMaxResourceSize);
  std::shared_ptr<CGameSetting> settings = data ? CGameSetting::FromDataAsset(*data) : nullptr;
  if (settings) settings->Load();
  if (!settings || !settings->GameConstant || !settings->GameConstant->ContainsKey("SpecialItem"))
    return kDefaultNameChangeCard;
  return settings->GameConstant->GetObject("SpecialItem")->GetString("NameChangeCard", kDefaultNameChangeCard);
}

// Whether the item table lists the id as a title.
bool IsTitleItem(const std::string& id) {
  auto data = engine::Resources::LoadData(CB_Database_Item::kAssetId, CB_Database_Item::kMaxResourceSize);
  std::shared_ptr<CB_Database_Item> table = data ? CB_Database_Item::FromDataAsset(*data) : nullptr;
  if (table) table->Load();
  if (!table || table->LoadFailed()) return false;
  auto row = table->Item(id);
  return row && row->m_type.str() == CItemData::ITEM_TYPE_TITLE;
}

Reply Modify(const Request& request) {
  using Validators = CPlayerInfo::CAccountInfo;
  const std::string name = request.Text("name", ""), message = request.Text("message", ""),
                    title = request.Text("title", ""), favUnit = request.Text("favUnit", "");
  if (request.Has("name") && !Validators::NameValid(name)) return Reply::Error("ERROR_PLAYER_NAME_NOT_ALLOWED");
  if (request.Has("message") && !Validators::MessageValid(message)) return Reply::Error("ERROR_TEXT_NOT_ALLOWED");
  Reply reply;
  request.Write([&](GameDatabase::Transaction& t) {
    Account account = PlayerStore::Load(t, request.PlayerId(), NowMs());
    // Only what the player holds can be shown.
    if (!title.empty()) {
      auto held = PlayerStore::FindItem(t, request.PlayerId(), title, "item");
      if (!held || held->quantity <= 0 || !IsTitleItem(title)) {
        reply = Reply::Error("ERROR_ITEM_NOT_FOUND");
        return;
      }
    }
    if (!favUnit.empty()) {
      // The units a player owns are kept in the unit inventory, by unit id.
      const auto units = UnitStore::Units(t, request.PlayerId());
      const bool owned = std::any_of(units.begin(), units.end(), [&](const UnitStore::Unit& u) { return u.unitId == favUnit; });
      if (!owned) {
        reply = Reply::Error("ERROR_UNIT_NOT_FOUND");
        return;
      }
    }
    // The message changes as often a game day as the edition allows.
    const int64_t now = NowMs();
    if (!message.empty() && PlayerStore::DailyQuantity(t, request.PlayerId(), kMessageChangeFlag, "flag", now) >=
                                request.EditionRules().dailyMessageCount) {
      reply = Reply::Error("ERROR_MESSAGE_CHANGE_EXPIRED");
      return;
    }
    // A rename takes one card, unless the edition renames for free.
    std::optional<PlayerStore::Item> card;
    if (!name.empty() && !request.EditionRules().freeRename) {
      card = PlayerStore::FindItem(t, request.PlayerId(), NameChangeCard(), "item");
      if (!card || card->quantity < 1) {
        reply = Reply::Error("ERROR_MATERIAL_NOT_ENOUGH");
        return;
      }
      card->quantity -= 1;
      card = PlayerStore::Put(t, request.PlayerId(), *card);
    }
    std::optional<PlayerStore::Item> changes;
    if (!message.empty()) changes = PlayerStore::AddDaily(t, request.PlayerId(), kMessageChangeFlag, "flag", 1, now);
    std::vector<PlayerStore::Item> changed;
    if (card) changed.push_back(*card);
    if (changes) changed.push_back(*changes);
    nlohmann::json user = nlohmann::json::object();
    if (!name.empty()) user["name"] = account.name = name;
    if (!message.empty()) user["message"] = account.message = message;
    if (!title.empty()) user["title"] = account.title = title;
    if (!favUnit.empty()) user["favUnit"] = account.favUnit = favUnit;
    PlayerStore::Store(t, account);
    reply = Reply::Ok(R"({"mess":{},"_user":)" + user.dump() +
                      (!changed.empty() ? R"(,"_inventory":)" + PlayerStore::InventorySection(changed, -1, -1, false)
                                        : std::string()) +
                      "}");
  });
  return reply;
}

Reply StaminaRefill(const Request& request) {
  const int64_t count = request.Int("count");
  if (count < 1) return Reply::Error("ERROR_BAD_FIELD");
  Reply reply;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t nowMs = NowMs();
    Account account = PlayerStore::Load(t, request.PlayerId(), nowMs);
    const int32_t stamina = PlayerStore::StaminaNow(account, nowMs / 1000);
    const int32_t max = PlayerStore::StaminaMax(account);
    if (stamina >= kStaminaRefillMax) {
      reply = Reply::Error("ERROR_USER_STAMINA_FULL");
      return;
    }
    // The most the refill box offers: enough to reach the refill limit, one potion beyond it.
    if (count > (kStaminaRefillMax - stamina) / max + 1) {
      reply = Reply::Error("ERROR_USER_STAMINA_FULL");
      return;
    }
    auto potion = PlayerStore::FindItem(t, request.PlayerId(), kStaminaPotion, "item");
    if (!potion || potion->quantity < count) {
      reply = Reply::Error("ERROR_MATERIAL_NOT_ENOUGH");
      return;
    }
    potion->quantity -= static_cast<int32_t>(count);
    PlayerStore::Put(t, request.PlayerId(), *potion);
    account.stamina = static_cast<int32_t>(stamina + count * max);
    account.staminaSetS = nowMs / 1000;
    PlayerStore::Store(t, account);
    nlohmann::json user = {{"stamina", account.stamina}, {"staminaSetTime", account.staminaSetS}};
    reply = Reply::Ok(R"({"mess":{},"_user":)" + user.dump() + R"(,"_inventory":)" +
                      PlayerStore::InventorySection({*potion}, -1, -1, false) + "}");
  });
  return reply;
}

// A unit as another player sees it: its levels and the weapons it carries.
nlohmann::json PublicUnit(GameDatabase::Transaction& t, int64_t playerId, const UnitStore::Unit& unit,
                          const std::vector<std::string>& weaponInvIds) {
  nlohmann::json weapons = nlohmann::json::array();
  for (const auto& id : weaponInvIds)
    if (auto w = UnitStore::FindWeapon(t, playerId, id)) weapons.push_back({{"actionId", w->actionId}, {"quality", w->quality}});
  return {{"unit",
           {{"unitId", unit.unitId},
            {"totalExp", unit.totalExp},
            {"skillLevel", unit.skillLevel},
            {"passive1Level", unit.passive1Level},
            {"passive2Level", unit.passive2Level},
            {"breakLevel", unit.breakLevel},
            {"defenseLevel", unit.defenseLevel},
            {"extraStarLevel", unit.extraStarLevel},
            {"accessoryIds", unit.accessoryIds},
            {"favorability", unit.favorability}}},
          {"weapon", std::move(weapons)}};
}

// The player's shown unit (the favourite one when held, else the first) and the first unit of
// each support team, each with its weapons; none for a player without units.
std::optional<nlohmann::json> PublicUnits(GameDatabase::Transaction& t, int64_t playerId, const std::string& favUnit,
                                          int32_t& unitCount) {
  const auto units = UnitStore::Units(t, playerId);
  unitCount = static_cast<int32_t>(units.size());
  if (units.empty()) return std::nullopt;
  const UnitStore::Unit* shown = &units.front();
  for (const auto& u : units)
    if (u.unitId == favUnit) {
      shown = &u;
      break;
    }
  nlohmann::json out = PublicUnit(t, playerId, *shown, shown->weaponInvIds);
  nlohmann::json support = nlohmann::json::array();
  for (const auto& team : TeamStore::Teams(t, playerId, true)) {
    std::optional<UnitStore::Unit> lent;
    std::vector<std::string> weapons;
    if (!team.units.empty() && !team.units.front().unitInvId.empty()) {
      lent = UnitStore::FindUnit(t, playerId, team.units.front().unitInvId);
      weapons = team.units.front().weaponInvIds;
    }
    if (!lent) {
      support.push_back(nullptr);
      continue;
    }
    support.push_back(PublicUnit(t, playerId, *lent, weapons.empty() ? lent->weaponInvIds : weapons));
  }
  out["supportUnits"] = std::move(support);
  return out;
}

Reply GetUser(const Request& request) {
  nlohmann::json ids = nlohmann::json::parse(request.Text("userIds"), nullptr, false);
  if (!ids.is_array()) return Reply::Error("ERROR_BAD_FIELD");
  nlohmann::json users = nlohmann::json::array();
  request.Read([&](GameDatabase::Transaction& t) {
    for (const auto& id : ids) {
      if (!id.is_string()) continue;
      int64_t playerId = 0;
      try {
        size_t used = 0;
        playerId = std::stoll(id.get<std::string>(), &used);
        if (used != id.get<std::string>().size()) continue;
      } catch (const std::exception&) {
        continue;
      }
      if (auto user = PublicUser(t, playerId)) users.push_back(std::move(*user));
    }
  });
  return Reply::Ok(R"({"mess":{"users":)" + users.dump() + "}}");
}

Reply Time(const Request&) { return Reply::Ok(R"({"mess":{}})"); }

// The sample game keeps no per-player list of assets to fetch ahead.
Reply AssetIdList(const Request&) { return Reply::Ok(R"({"mess":{"assetIdList":[]}})"); }

}  // namespace

std::optional<nlohmann::json> PublicUser(GameDatabase::Transaction& t, int64_t playerId) {
  auto account = PlayerStore::Find(t, playerId);
  if (!account) return std::nullopt;
  int32_t unitCount = 0;
  const auto units = PublicUnits(t, playerId, account->favUnit, unitCount);
  nlohmann::json user{{"id", std::to_string(account->playerId)},
                      {"name", account->name},
                      {"title", account->title},
                      {"status", nlohmann::json::array()},
                      {"message", account->message},
                      {"exp", account->exp},
                      {"lastLoginTime", std::to_string(account->lastLoginMs)},
                      {"lastLogoutTime", account->lastLogoutMs ? std::to_string(account->lastLogoutMs) : ""},
                      {"createdAt", ""},
                      {"favUnit", account->favUnit},
                      {"favUnitAccessoryIds", nlohmann::json::array()},
                      {"guild", account->guild},
                      {"unitLen", unitCount},
                      {"flag", nlohmann::json::array()}};
  if (units) user["unit"] = *units;
  return user;
}

SERVER_GAME_HANDLER("user/API_login", Login);
SERVER_GAME_HANDLER("User/API_fetch", Fetch);
SERVER_GAME_HANDLER("User/API_logout", Logout);
SERVER_GAME_HANDLER("User/API_modify", Modify);
SERVER_GAME_HANDLER("User/API_staminaRefill", StaminaRefill);
SERVER_GAME_HANDLER("user/API_getUser", GetUser);
SERVER_GAME_HANDLER("user/API_time", Time);
SERVER_GAME_HANDLER("User/API_assetIdList", AssetIdList);

}  // namespace server
