// The "Guild" module of the local game server. Names, introductions and notices follow the same
// rules as the client's pages (and a name is unique); a player is in one guild at most; only the
// master and vice masters handle applications and members, only the master renames, hands over,
// appoints and dismisses; a guild is never left without its master.
#include <chrono>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/cson/CSON.h"
#include "data/CGameSetting.h"
#include "engine/app/Resources.h"
#include "net/Guild.h"
#include "server/GameHandlers.h"
#include "server/game/GuildStore.h"
#include "server/game/PlayerStore.h"
#include "server/game/PvpStore.h"
#include "server/game/UnitStore.h"

namespace server {
namespace {

using Request = GameHandlers::Request;
using Reply = GameHandlers::Reply;
using Tx = GameDatabase::Transaction;

// player_id alone is the key of guild_members, so the schema itself holds a player to one guild.
// guild_requests keeps one row per guild and player, whose status moves between pending, joined,
// rejected and cancelled. Both refer to guilds, so their rows have to go before the guild's own.
SERVER_GAME_TABLES(R"(
CREATE TABLE IF NOT EXISTS guilds (
  id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, message TEXT NOT NULL, notice TEXT NOT NULL,
  auto_accept INTEGER NOT NULL, public INTEGER NOT NULL, type TEXT NOT NULL, icon TEXT NOT NULL,
  member_limit INTEGER NOT NULL, created_ms INTEGER NOT NULL, updated_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS guild_members (
  player_id INTEGER PRIMARY KEY REFERENCES players(id), guild_id INTEGER NOT NULL REFERENCES guilds(id),
  role TEXT NOT NULL, joined_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS guild_requests (
  guild_id INTEGER NOT NULL REFERENCES guilds(id), player_id INTEGER NOT NULL REFERENCES players(id),
  request_ms INTEGER NOT NULL, status TEXT NOT NULL, PRIMARY KEY (guild_id, player_id));
)");

// Copied into member_limit when a guild is made, so a guild already stored keeps the number it was
// founded with.
constexpr int32_t kMemberLimit = 30;
// Stands in when the settings, their "Guild" group or the limit's own key is missing.
constexpr int32_t kDefaultRequestLimit = 10;

// What founding or renaming a guild takes, and how many applications a player may have waiting:
// the game constants' "Guild" group, the same the client's pages show.
struct GuildCostItem {
  // An inventory entry is found by id and type together; the same id under another type is a
  // different holding.
  std::string itemId, type;
  // Above zero in whatever ReadGuildCost returns; TakeGuildCost negates it to take the items away.
  int32_t count = 0;
};
struct GuildRules {
  // An empty list means the action is free, which is also what missing settings lead to.
  std::vector<GuildCostItem> createCost, renameCost;
  int32_t requestLimit = kDefaultRequestLimit;
};

// Reads one cost list leniently: a missing group, key or array gives an empty cost, and a
// malformed entry is skipped without failing the rest. For example {"ItemId": "_Item_Gold",
// "Count": 100} becomes 100 of _Item_Gold with type "item".
std::vector<GuildCostItem> ReadGuildCost(const std::shared_ptr<CSON>& group, const char* key) {
  std::vector<GuildCostItem> out;
  if (!group || !group->ContainsKey(key)) return out;
  auto array = group->GetArray(key);
  if (!array) return out;
  const nlohmann::ordered_json list = CSON::ToJsonArray(*array);
  if (!list.is_array()) return out;
  for (const auto& e : list) {
    if (!e.is_object() || !e.contains("ItemId") || !e["ItemId"].is_string()) continue;
    // The type falls back to "item" and the count starts at 0, so an entry with no whole-number
    // Count is dropped by the check below.
    GuildCostItem item{e["ItemId"].get<std::string>(), "item", 0};
    if (e.contains("ItemType") && e["ItemType"].is_string()) item.type = e["ItemType"].get<std::string>();
    if (e.contains("Count") && e["Count"].is_number_integer()) item.count = e["Count"].get<int32_t>();
    if (item.count > 0) out.push_back(std::move(item));
  }
  return out;
}

// Loads the settings asset anew on each call and keeps nothing between calls. Every failure on the
// way returns the defaults: no costs and the default request limit.
GuildRules ReadGuildRules() {
  GuildRules rules;
  auto data = engine::Resources::LoadData(CGameSetting::kAssetId, CGameSetting::kMaxResourceSize);
  std::shared_ptr<CGameSetting> settings = data ? CGameSetting::FromDataAsset(*data) : nullptr;
  if (settings) settings->Load();
  if (!settings || !settings->GameConstant || !settings->GameConstant->ContainsKey("Guild")) return rules;
  auto group = settings->GameConstant->GetObject("Guild");
  rules.createCost = ReadGuildCost(group, "CreateGuildCost");
  rules.renameCost = ReadGuildCost(group, "RenameGuildCost");
  rules.requestLimit = group->GetInt("UserGuildRequestLimit", kDefaultRequestLimit);
  return rules;
}

// Takes the whole cost or nothing; the changed items, or none when the player holds too little.
std::optional<std::vector<PlayerStore::Item>> TakeGuildCost(Tx& t, int64_t pid, const std::vector<GuildCostItem>& cost) {
  // The first pass only checks and the second takes, so a player short of the last item loses none
  // of the earlier ones.
  for (const auto& c : cost) {
    auto held = PlayerStore::FindItem(t, pid, c.itemId, c.type);
    int64_t need = 0;
    // An item may be listed more than once, so its entries are summed before comparing. With
    // entries of 30 and 50 of one item, a player holding 60 covers either alone but not the 80
    // needed, and is refused.
    for (const auto& other : cost)
      if (other.itemId == c.itemId && other.type == c.type) need += other.count;
    if (!held || held->quantity < need) return std::nullopt;
  }
  std::vector<PlayerStore::Item> changed;
  for (const auto& c : cost) {
    PlayerStore::Item out;
    if (!PlayerStore::AddItem(t, pid, c.itemId, c.type, -c.count, &out)) return std::nullopt;
    changed.push_back(std::move(out));
  }
  // For a free action this is an empty list, which callers must tell apart from the nullopt of a
  // player who cannot pay.
  return changed;
}

// The reply with the inventory entries a cost changed.
Reply WithInventory(const std::vector<PlayerStore::Item>& changed, Reply reply) {
  // An error is passed on before its body is parsed, and a free action leaves the reply without an
  // "_inventory" member.
  if (!reply.err.empty() || changed.empty()) return reply;
  nlohmann::json body = nlohmann::json::parse(reply.json);
  body["_inventory"] = nlohmann::json::parse(PlayerStore::InventorySection(changed, -1, -1, false));
  reply.json = body.dump();
  return reply;
}

// Counts the player's waiting applications across all guilds; joined, rejected and cancelled rows
// do not use up the limit.
int64_t PendingRequests(Tx& t, int64_t pid) {
  auto q = t.Prepare("SELECT COUNT(*) FROM guild_requests WHERE player_id = ? AND status = 'pending'");
  q.Bind(1, pid);
  return q.Step() ? q.Int(0) : 0;
}

// Wall-clock milliseconds since the Unix epoch, the unit of every *_ms column here.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Formats epoch milliseconds as UTC text: 0 gives 1970-01-01T00:00:00.000Z and 1500 gives
// 1970-01-01T00:00:01.500Z.
std::string IsoText(int64_t ms) {
  using namespace std::chrono;
  const sys_time<milliseconds> at{milliseconds(ms)};
  // floor rounds towards the earlier day even before 1970, so the time of day left over is never
  // negative: -1 ms is 23:59:59.999 on 1969-12-31.
  const sys_days day = floor<days>(at);
  const year_month_day ymd(day);
  const hh_mm_ss<milliseconds> hms(at - day);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                static_cast<int>(hms.seconds().count()), static_cast<int>(hms.subseconds().count()));
  return buf;
}

// Builds the guild as replies carry it, or none when the id has no row. It reads through the
// caller's transaction, so a handler that calls it after its writes reports the new state.
std::optional<nlohmann::json> GuildJson(Tx& t, int64_t id) {
  auto q = t.Prepare(
      "SELECT name, message, notice, auto_accept, public, type, icon, member_limit, created_ms, updated_ms FROM guilds "
      "WHERE id = ?");
  q.Bind(1, id);
  if (!q.Step()) return std::nullopt;
  // The numbers are column positions in the SELECT above, so the two lists have to change
  // together. The guild's own times go out as ISO text, while the join and request dates below
  // stay in milliseconds.
  nlohmann::json g = {{"createdAt", IsoText(q.Int(8))}, {"updatedAt", IsoText(q.Int(9))}, {"id", id},
                      {"name", q.Text(0)},             {"message", q.Text(1)},           {"notice", q.Text(2)},
                      {"autoAccept", q.Int(3) != 0},   {"public", q.Int(4) != 0},        {"type", q.Text(5)},
                      {"icon", nlohmann::json::parse(q.Text(6), nullptr, false)},          {"active", true},
                      {"memberLimit", q.Int(7)}};
  nlohmann::json members = nlohmann::json::array(), requests = nlohmann::json::array();
  // Members who joined in the same millisecond still get a fixed order: player_id is the table's
  // integer primary key, so rowid is the player id and the lower id comes first.
  auto m = t.Prepare("SELECT player_id, role, joined_ms FROM guild_members WHERE guild_id = ? ORDER BY joined_ms, rowid");
  m.Bind(1, id);
  while (m.Step()) members.push_back({{"id", m.Int(0)}, {"dateJoined", m.Int(2)}, {"role", m.Text(1)}});
  // Oldest application first. Join replaces the row when a player applies again, which gives it a
  // new rowid and moves it to the end.
  auto r = t.Prepare("SELECT player_id, request_ms FROM guild_requests WHERE guild_id = ? AND status = 'pending' ORDER BY rowid");
  r.Bind(1, id);
  while (r.Step()) requests.push_back({{"id", r.Int(0)}, {"requestDate", r.Int(1)}});
  // The count has to be read before the move on the next line empties the array.
  g["memberCount"] = members.size();
  g["members"] = std::move(members);
  g["requests"] = std::move(requests);
  return g;
}

// A player's one place in a guild; role is "guildMaster", "viceGuildMaster" or "member".
struct Membership {
  int64_t guildId;
  std::string role;
};
// One Step is enough, since the table's key allows a single row per player; none means the player
// is in no guild.
std::optional<Membership> MembershipOf(Tx& t, int64_t pid) {
  auto q = t.Prepare("SELECT guild_id, role FROM guild_members WHERE player_id = ?");
  q.Bind(1, pid);
  if (!q.Step()) return std::nullopt;
  return Membership{q.Int(0), q.Text(1)};
}

int64_t MemberCount(Tx& t, int64_t guildId) {
  auto q = t.Prepare("SELECT COUNT(*) FROM guild_members WHERE guild_id = ?");
  q.Bind(1, guildId);
  return q.Step() ? q.Int(0) : 0;
}

// Callers check first that the player has no guild, because a second row for the same player would
// break the primary key and fail the insert.
void AddMember(Tx& t, int64_t guildId, int64_t pid, const char* role) {
  t.Prepare("INSERT INTO guild_members (player_id, guild_id, role, joined_ms) VALUES (?, ?, ?, ?)")
      .Bind(1, pid)
      .Bind(2, guildId)
      .Bind(3, std::string(role))
      .Bind(4, NowMs())
      .Run();
  // Joining one guild withdraws the player's waiting applications to all the others, so no other
  // officer can still accept them.
  t.Prepare("UPDATE guild_requests SET status = 'cancelled' WHERE player_id = ? AND status = 'pending'").Bind(1, pid).Run();
  // Comes last, so the guild number stored in the account is taken from the new membership row.
  GuildStore::SyncUser(t, pid);
}

// The reply with the "_user" members of the player's guild and join requests added.
Reply WithUser(Tx& t, int64_t pid, Reply reply) {
  if (!reply.err.empty()) return reply;
  nlohmann::json body = nlohmann::json::parse(reply.json);
  body["_user"] = nlohmann::json::parse(GuildStore::SyncUser(t, pid));
  reply.json = body.dump();
  return reply;
}

// The usual answer of a change: the guild as it now stands, read back under "mess".
Reply GuildReply(Tx& t, int64_t guildId) {
  auto g = GuildJson(t, guildId);
  if (!g) return Reply::Error("ERROR_GUILD_NOT_FOUND");
  return Reply::Ok(nlohmann::json{{"mess", *g}}.dump());
}

// The texts of a create or update; the error code of the first rule they break, or none.
std::optional<std::string> CheckTexts(const Request& request) {
  // The order of the checks decides which error is reported when several texts are bad.
  if (!Guild::NameValid(request.Text("name"))) return "ERROR_GUILD_NAME_INVALID";
  if (!Guild::IntroductionValid(request.Text("message"))) return "ERROR_GUILD_INTRO_INVALID";
  if (!Guild::NoticeValid(request.Text("notice"))) return "ERROR_GUILD_NOTICE_INVALID";
  // Parsing without exceptions turns broken JSON into a value that is not an object. Having passed
  // here, the icon can be parsed again by Create and Update without this guard.
  auto icon = nlohmann::json::parse(request.Text("icon"), nullptr, false);
  if (!icon.is_object()) return "ERROR_BAD_FIELD";
  return std::nullopt;
}

// except is the guild allowed to hold the name already. Update and Rename pass their own id;
// Create passes 0, which matches no guild because SQLite numbers the rows from 1.
bool NameTaken(Tx& t, const std::string& name, int64_t except) {
  auto q = t.Prepare("SELECT 1 FROM guilds WHERE name = ? AND id != ?");
  q.Bind(1, name).Bind(2, except);
  return q.Step();
}

// Runs fn for the player's guild when the player holds one of the roles; the reply otherwise.
template <class Fn>
Reply AsOfficer(const Request& request, bool masterOnly, Fn fn) {
  // The role check and fn run inside one Write, so the role that was checked is still the one in
  // force when fn makes its change.
  Reply reply;
  request.Write([&](Tx& t) {
    auto me = MembershipOf(t, request.PlayerId());
    if (!me) {
      reply = Reply::Error("ERROR_GUILD_NOT_JOINED");
      return;
    }
    // The master passes in either mode and a vice master only when masterOnly is false; a plain
    // member is refused in both.
    if (me->role != "guildMaster" && (masterOnly || me->role != "viceGuildMaster")) {
      reply = Reply::Error("ERROR_GUILD_PERMISSION_DENIED");
      return;
    }
    // The guild id comes from the caller's own membership and not from the request, so an officer
    // can act on no other guild.
    reply = fn(t, me->guildId);
  });
  return reply;
}

// The sample guild's own texts in each sample language, English first.
struct SampleGuildTexts {
  const char* name;
  const char* message;
  const char* notice;
};
constexpr SampleGuildTexts kSampleGuildEnglish{"Lantern Circle", "Friendly explorers", "Welcome! We clear the weekly stages together."};
constexpr SampleGuildTexts kSampleGuildChinese{"提灯同盟", "友善的探险者", "欢迎！我们每周一起通关。"};
// The key by which the sample member is found again, so a second account is not made for it.
constexpr const char* kSampleMemberAccount = "sample:guild-member";
constexpr const char* kSampleMemberName = "Wren";
// Starting units of the sample players.
constexpr const char* kSampleRivalFavUnit = "_Unit_Cael";
constexpr const char* kSampleMemberFavUnit = "_Unit_Bram";

// The sample game's own guild, so a new player finds one to join: led by the arena's sample
// rival, with one more member, public and open to join at once. Made once, the first time guilds
// are recommended, in the server's sample language.
void EnsureSampleGuild(Tx& t, const std::string& language) {
  // Any language other than "zh-cn" gets the English texts.
  const SampleGuildTexts& texts = language == "zh-cn" ? kSampleGuildChinese : kSampleGuildEnglish;
  const int64_t now = NowMs();
  const int64_t rival = PvpStore::EnsureSampleRival(t, now);
  // The usual way out: Fetch and Recommend both call this each time, and once the rival is in a
  // guild there is nothing left to make.
  if (MembershipOf(t, rival)) return;
  // The sample players were last seen when their guild was made, and show one of their own units
  // in the guild's member list.
  if (auto account = PlayerStore::Find(t, rival); account && (account->lastLoginMs == 0 || account->favUnit.empty())) {
    // Only blank fields are filled in; a login time or unit already set is kept.
    if (account->lastLoginMs == 0) account->lastLoginMs = now;
    if (account->favUnit.empty()) account->favUnit = kSampleRivalFavUnit;
    PlayerStore::Store(t, *account);
  }
  // Guild names are unique, so if a player's guild already has this one the insert would fail; the
  // sample guild is then left out.
  auto taken = t.Prepare("SELECT 1 FROM guilds WHERE name = ?");
  taken.Bind(1, std::string(texts.name));
  if (taken.Step()) return;
  int64_t member = 0;
  auto found = t.Prepare("SELECT id FROM players WHERE account = ?");
  found.Bind(1, std::string(kSampleMemberAccount));
  if (found.Step()) {
    member = found.Int(0);
  } else {
    // Takes the next id after the highest one. With no players at all, the fallback 100100099
    // makes the first id 100100100.
    t.Prepare("INSERT INTO players (id, account, created_ms) VALUES ((SELECT COALESCE(MAX(id), 100100099) + 1 FROM players), ?, ?)")
        .Bind(1, std::string(kSampleMemberAccount))
        .Bind(2, now)
        .Run();
    member = t.LastInsertId();
    PlayerStore::Account account = PlayerStore::Load(t, member, now);
    account.name = kSampleMemberName;
    account.favUnit = kSampleMemberFavUnit;
    account.lastLoginMs = now;
    PlayerStore::Store(t, account);
    // now is in milliseconds; this call is given whole seconds.
    UnitStore::EnsureStarting(t, member, now / 1000);
  }
  // An account found above may already belong to a guild, and AddMember must not be called for it
  // then.
  if (MembershipOf(t, member)) return;
  // auto_accept and public are written as literal 1s and take no placeholder, so bind 4 is the
  // type and not auto_accept.
  t.Prepare(
       "INSERT INTO guilds (name, message, notice, auto_accept, public, type, icon, member_limit, created_ms, updated_ms) "
       "VALUES (?, ?, ?, 1, 1, ?, ?, ?, ?, ?)")
      .Bind(1, std::string(texts.name))
      .Bind(2, std::string(texts.message))
      .Bind(3, std::string(texts.notice))
      .Bind(4, std::string("WelcomeNewbie,Causal,Hardcore"))
      .Bind(5, std::string(R"({"flagColorId":"fc0002","baseId":"bs0002","baseColorId":"bc0002","emblemId":"es0002"})"))
      .Bind(6, int64_t{kMemberLimit})
      .Bind(7, now)
      .Bind(8, now)
      .Run();
  // Read before AddMember, whose insert into guild_members would replace the last id with a
  // player's.
  const int64_t id = t.LastInsertId();
  AddMember(t, id, rival, "guildMaster");
  AddMember(t, id, member, "member");
}

// Answers the guilds in the order asked. Entries that are not integers and ids without a guild are
// skipped, so the list can be shorter than the request.
Reply Fetch(const Request& request) {
  auto ids = nlohmann::json::parse(request.Text("ids"), nullptr, false);
  if (!ids.is_array()) return Reply::Error("ERROR_BAD_FIELD");
  nlohmann::json list = nlohmann::json::array();
  // A Write although it looks like a read, because the sample guild may have to be inserted first.
  request.Write([&](Tx& t) {
    EnsureSampleGuild(t, request.EditionRules().sampleLanguage);
    for (const auto& id : ids)
      if (id.is_number_integer())
        if (auto g = GuildJson(t, id.get<int64_t>())) list.push_back(std::move(*g));
  });
  return Reply::Ok(nlohmann::json{{"mess", std::move(list)}}.dump());
}

Reply Recommend(const Request& request) {
  nlohmann::json list = nlohmann::json::array();
  request.Write([&](Tx& t) {
    EnsureSampleGuild(t, request.EditionRules().sampleLanguage);
    // Up to ten public guilds with room, as bare ids, the latest edited first. updated_ms is set
    // by founding, Update and Rename, so a new member does not move a guild up. One with 30 of 30
    // places taken is left out.
    auto q = t.Prepare(
        "SELECT g.id FROM guilds g WHERE g.public = 1 AND (SELECT COUNT(*) FROM guild_members m WHERE m.guild_id = g.id) "
        "< g.member_limit ORDER BY g.updated_ms DESC LIMIT 10");
    while (q.Step()) list.push_back(q.Int(0));
  });
  return Reply::Ok(nlohmann::json{{"mess", std::move(list)}}.dump());
}

Reply Create(const Request& request) {
  // The texts need no database, so they are refused before a transaction is opened.
  if (auto bad = CheckTexts(request)) return Reply::Error(*bad);
  const bool autoAccept = request.Bool("autoAccept"), open = request.Bool("public");
  Reply reply;
  request.Write([&](Tx& t) {
    const int64_t pid = request.PlayerId();
    if (MembershipOf(t, pid)) {
      reply = Reply::Error("ERROR_GUILD_ALREADY_JOINED");
      return;
    }
    if (NameTaken(t, request.Text("name"), 0)) {
      reply = Reply::Error("ERROR_GUILD_NAME_USED");
      return;
    }
    // Payment is the last check: a player refused for being in a guild or for a used name has not
    // been charged.
    auto paid = TakeGuildCost(t, pid, ReadGuildRules().createCost);
    if (!paid) {
      reply = Reply::Error("ERROR_MATERIAL_NOT_ENOUGH");
      return;
    }
    const int64_t now = NowMs();
    // The icon is stored as re-serialised JSON, not as the text that was sent, and a missing type
    // is stored as an empty string.
    t.Prepare(
         "INSERT INTO guilds (name, message, notice, auto_accept, public, type, icon, member_limit, created_ms, updated_ms) "
         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .Bind(1, request.Text("name"))
        .Bind(2, request.Text("message"))
        .Bind(3, request.Text("notice"))
        .Bind(4, int64_t{autoAccept})
        .Bind(5, int64_t{open})
        .Bind(6, request.Text("type", ""))
        .Bind(7, nlohmann::json::parse(request.Text("icon")).dump())
        .Bind(8, int64_t{kMemberLimit})
        .Bind(9, now)
        .Bind(10, now)
        .Run();
    // Has to be read before AddMember does its own insert, which changes the last id.
    const int64_t id = t.LastInsertId();
    AddMember(t, id, pid, "guildMaster");
    // Works from the inside out: the guild, then the player's "_user" part, then the items paid.
    // Each wrapper lets an error through unchanged.
    reply = WithInventory(*paid, WithUser(t, pid, GuildReply(t, id)));
  });
  return reply;
}

Reply Update(const Request& request) {
  if (auto bad = CheckTexts(request)) return Reply::Error(*bad);
  // Editing the guild is the master's alone.
  return AsOfficer(request, true, [&](Tx& t, int64_t id) {
    // Checked before the name comparison, so another guild's name answers "used" while any other
    // new name answers "permission denied".
    if (NameTaken(t, request.Text("name"), id)) return Reply::Error("ERROR_GUILD_NAME_USED");
    auto q = t.Prepare("SELECT name FROM guilds WHERE id = ?");
    q.Bind(1, id);
    // The name changes only through a rename, which is the master's.
    if (q.Step() && q.Text(0) != request.Text("name")) return Reply::Error("ERROR_GUILD_PERMISSION_DENIED");
    // Every editable field is overwritten, so the request has to carry them all; a type left out
    // becomes an empty string.
    t.Prepare("UPDATE guilds SET message = ?, notice = ?, auto_accept = ?, public = ?, type = ?, icon = ?, updated_ms = ? "
              "WHERE id = ?")
        .Bind(1, request.Text("message"))
        .Bind(2, request.Text("notice"))
        .Bind(3, int64_t{request.Bool("autoAccept")})
        .Bind(4, int64_t{request.Bool("public")})
        .Bind(5, request.Text("type", ""))
        .Bind(6, nlohmann::json::parse(request.Text("icon")).dump())
        .Bind(7, NowMs())
        .Bind(8, id)
        .Run();
    return GuildReply(t, id);
  });
}

Reply Rename(const Request& request) {
  const std::string name = request.Text("name");
  if (!Guild::NameValid(name)) return Reply::Error("ERROR_GUILD_NAME_INVALID");
  // Under this edition rule the cost is skipped, changed stays empty and the reply has no
  // "_inventory" part.
  const bool free = request.EditionRules().freeRename;
  return AsOfficer(request, true, [&](Tx& t, int64_t id) {
    if (NameTaken(t, name, id)) return Reply::Error("ERROR_GUILD_NAME_USED");
    std::vector<PlayerStore::Item> changed;
    if (!free) {
      // The master pays from their own inventory, and only after the name has been found valid and
      // free.
      auto paid = TakeGuildCost(t, request.PlayerId(), ReadGuildRules().renameCost);
      if (!paid) return Reply::Error("ERROR_MATERIAL_NOT_ENOUGH");
      changed = std::move(*paid);
    }
    t.Prepare("UPDATE guilds SET name = ?, updated_ms = ? WHERE id = ?").Bind(1, name).Bind(2, NowMs()).Bind(3, id).Run();
    return WithInventory(changed, GuildReply(t, id));
  });
}

Reply Dismiss(const Request& request) {
  return AsOfficer(request, true, [&](Tx& t, int64_t id) {
    // A guild is dismissed only by a master left alone in it: the others are not put out.
    if (MemberCount(t, id) > 1) return Reply::Error("ERROR_GUILD_NOT_EMPTY");
    // Taken before the deletes, since the reply still shows the guild as it was, marked inactive.
    auto g = GuildJson(t, id);
    (*g)["active"] = false;
    std::vector<int64_t> members;
    // Everyone whose account or request list refers to the guild, collected while the rows still
    // exist. UNION drops duplicates, such as a member whose accepted application is still on file.
    auto m = t.Prepare("SELECT player_id FROM guild_members WHERE guild_id = ? UNION SELECT player_id FROM guild_requests WHERE guild_id = ?");
    m.Bind(1, id).Bind(2, id);
    while (m.Step()) members.push_back(m.Int(0));
    // Members and requests refer to the guild, so they are deleted before it.
    t.Prepare("DELETE FROM guild_members WHERE guild_id = ?").Bind(1, id).Run();
    t.Prepare("DELETE FROM guild_requests WHERE guild_id = ?").Bind(1, id).Run();
    t.Prepare("DELETE FROM guilds WHERE id = ?").Bind(1, id).Run();
    // After the deletes there is no membership left to find, so a former member's account goes
    // back to guild 0.
    for (int64_t member : members) GuildStore::SyncUser(t, member);
    return WithUser(t, request.PlayerId(), Reply::Ok(nlohmann::json{{"mess", *g}}.dump()));
  });
}

Reply Join(const Request& request) {
  const int64_t guildId = request.Int("guildId");
  Reply reply;
  request.Write([&](Tx& t) {
    const int64_t pid = request.PlayerId();
    auto g = GuildJson(t, guildId);
    if (!g) {
      reply = Reply::Error("ERROR_GUILD_NOT_FOUND");
      return;
    }
    if (MembershipOf(t, pid)) {
      reply = Reply::Error("ERROR_GUILD_ALREADY_JOINED");
      return;
    }
    // Compares with the limit stored for this guild: at 30 members of 30 the next player is
    // refused, even if the guild accepts automatically.
    if (MemberCount(t, guildId) >= (*g)["memberLimit"].get<int64_t>()) {
      reply = Reply::Error("ERROR_GUILD_FULL");
      return;
    }
    std::string status = "pending";
    if (!(*g)["autoAccept"].get<bool>()) {
      // Applying again to the same guild only renews the waiting row, so it is not held against
      // the limit. With a limit of 10 and ten waiting, a repeat to one of them passes and an
      // eleventh guild is refused.
      auto again = t.Prepare("SELECT 1 FROM guild_requests WHERE guild_id = ? AND player_id = ? AND status = 'pending'");
      again.Bind(1, guildId).Bind(2, pid);
      if (!again.Step() && PendingRequests(t, pid) >= ReadGuildRules().requestLimit) {
        reply = Reply::Error("ERROR_GUILD_REQUEST_LIMIT");
        return;
      }
    }
    // An open guild takes the player at once and writes no application row for it.
    if ((*g)["autoAccept"].get<bool>()) {
      AddMember(t, guildId, pid, "member");
      status = "joined";
    } else {
      // REPLACE rather than a plain insert, because a rejected or cancelled row for the same guild
      // and player would otherwise block a new application.
      t.Prepare("INSERT OR REPLACE INTO guild_requests (guild_id, player_id, request_ms, status) VALUES (?, ?, ?, 'pending')")
          .Bind(1, guildId)
          .Bind(2, pid)
          .Bind(3, NowMs())
          .Run();
    }
    // The guild is read again here because g was taken before the change and lacks the new member
    // or application.
    reply = WithUser(t, pid, Reply::Ok(nlohmann::json{{"mess", {{"status", status}, {"guild", *GuildJson(t, guildId)}}}}.dump()));
  });
  return reply;
}

Reply Quit(const Request& request) {
  Reply reply;
  request.Write([&](Tx& t) {
    const int64_t pid = request.PlayerId();
    auto me = MembershipOf(t, pid);
    if (!me) {
      reply = Reply::Error("ERROR_GUILD_NOT_JOINED");
      return;
    }
    if (me->role == "guildMaster") {
      reply = Reply::Error("ERROR_GUILD_MASTER_CANNOT_QUIT");  // hand over or dismiss first
      return;
    }
    t.Prepare("DELETE FROM guild_members WHERE player_id = ?").Bind(1, pid).Run();
    // Built after the delete, so the guild is shown without the player and WithUser resets the
    // account's guild to 0.
    reply = WithUser(t, pid, Reply::Ok(nlohmann::json{{"mess", {{"status", "quited"}, {"guild", *GuildJson(t, me->guildId)}}}}.dump()));
  });
  return reply;
}

// Withdraws the listed applications and answers with all of the player's rows, whatever their
// status. Ids with nothing waiting change nothing, and a joined or rejected row keeps its status.
Reply CancelRequest(const Request& request) {
  auto ids = nlohmann::json::parse(request.Text("guildIds"), nullptr, false);
  if (!ids.is_array()) return Reply::Error("ERROR_BAD_FIELD");
  nlohmann::json list = nlohmann::json::array();
  std::string user;
  request.Write([&](Tx& t) {
    for (const auto& id : ids) {
      if (!id.is_number_integer()) continue;
      t.Prepare("UPDATE guild_requests SET status = 'cancelled' WHERE guild_id = ? AND player_id = ? AND status = 'pending'")
          .Bind(1, id.get<int64_t>())
          .Bind(2, request.PlayerId())
          .Run();
    }
    auto q = t.Prepare("SELECT guild_id, request_ms, status FROM guild_requests WHERE player_id = ? ORDER BY rowid");
    q.Bind(1, request.PlayerId());
    while (q.Step()) list.push_back({{"guildId", q.Int(0)}, {"requestDate", q.Int(1)}, {"status", q.Text(2)}});
    user = GuildStore::SyncUser(t, request.PlayerId());
  });
  return Reply::Ok(nlohmann::json{{"mess", std::move(list)}, {"_user", nlohmann::json::parse(user)}}.dump());
}

// The id arrives as text. Text that is no number and a number too large for 64 bits both make
// stoll throw, and both are reported as a bad "id" field.
int64_t UserId(const Request& request) {
  try {
    return std::stoll(request.Text("id"));
  } catch (const std::exception&) {
    throw GameHandlers::BadField("id");
  }
}

Reply Accept(const Request& request) {
  const int64_t user = UserId(request);
  const bool accept = request.Bool("accept");
  return AsOfficer(request, false, [&](Tx& t, int64_t id) {
    // Looks only in the officer's own guild and only at waiting rows, so an application already
    // answered cannot be answered twice.
    auto q = t.Prepare("SELECT 1 FROM guild_requests WHERE guild_id = ? AND player_id = ? AND status = 'pending'");
    q.Bind(1, id).Bind(2, user);
    if (!q.Step()) return Reply::Error("ERROR_GUILD_REQUEST_NOT_FOUND");
    if (accept) {
      if (MembershipOf(t, user)) {
        // Marks the application cancelled so that it leaves the guild's waiting list.
        t.Prepare("UPDATE guild_requests SET status = 'cancelled' WHERE guild_id = ? AND player_id = ?").Bind(1, id).Bind(2, user).Run();
        return Reply::Error("ERROR_GUILD_ALREADY_JOINED");
      }
      // A full guild leaves the application waiting, so it can still be accepted once a place is
      // free.
      if (MemberCount(t, id) >= kMemberLimit) return Reply::Error("ERROR_GUILD_FULL");
      // Set before AddMember, which cancels whatever is still pending: this row ends as joined and
      // the player's other applications as cancelled.
      t.Prepare("UPDATE guild_requests SET status = 'joined' WHERE guild_id = ? AND player_id = ?").Bind(1, id).Bind(2, user).Run();
      AddMember(t, id, user, "member");
    } else {
      // The row is kept, so the player can see the refusal in their request list; it no longer
      // counts towards the limit and a new application may replace it.
      t.Prepare("UPDATE guild_requests SET status = 'rejected' WHERE guild_id = ? AND player_id = ?").Bind(1, id).Bind(2, user).Run();
    }
    return GuildReply(t, id);
  });
}

// Changes a member's role (or removes the member) after the officer checks.
Reply ChangeMember(const Request& request, bool masterOnly, const char* from, const char* to) {
  // from is the role the member must hold now, or null for any; to is the new role, or null to
  // remove the member.
  const int64_t user = UserId(request);
  return AsOfficer(request, masterOnly, [&](Tx& t, int64_t id) {
    auto them = MembershipOf(t, user);
    // A player of another guild gets the same answer as one with no guild.
    if (!them || them->guildId != id) return Reply::Error("ERROR_GUILD_MEMBER_NOT_FOUND");
    // Keeps a master in place. If a master could hand over to themselves, the two updates below
    // would make them master and then a plain member, leaving the guild with none.
    if (user == request.PlayerId() || them->role == "guildMaster") return Reply::Error("ERROR_GUILD_PERMISSION_DENIED");
    if (from && them->role != from) return Reply::Error("ERROR_GUILD_PERMISSION_DENIED");
    if (!to) {
      // A vice master may remove plain members but not another vice master; that is left to the
      // master. The membership is sure to exist, as AsOfficer found it in this same transaction.
      auto me = MembershipOf(t, request.PlayerId());
      if (me->role == "viceGuildMaster" && them->role == "viceGuildMaster") return Reply::Error("ERROR_GUILD_PERMISSION_DENIED");
      t.Prepare("DELETE FROM guild_members WHERE player_id = ?").Bind(1, user).Run();
      // A removal changes the member's guild, so the account has to follow; a change of role does
      // not and needs no sync.
      GuildStore::SyncUser(t, user);
    } else {
      t.Prepare("UPDATE guild_members SET role = ? WHERE player_id = ?").Bind(1, std::string(to)).Bind(2, user).Run();
      // A handover is two updates in one transaction: the new master is raised and the old one
      // becomes a plain member, not a vice master.
      if (std::string(to) == "guildMaster")
        t.Prepare("UPDATE guild_members SET role = 'member' WHERE player_id = ?").Bind(1, request.PlayerId()).Run();
    }
    return GuildReply(t, id);
  });
}

// Open to vice masters too, within the limits ChangeMember sets.
Reply Kick(const Request& request) { return ChangeMember(request, false, nullptr, nullptr); }
// The new master may be a plain member or a vice master.
Reply Transfer(const Request& request) { return ChangeMember(request, true, nullptr, "guildMaster"); }
// Only a plain member can be raised, so appointing a vice master again is refused.
Reply Appoint(const Request& request) { return ChangeMember(request, true, "member", "viceGuildMaster"); }
// The reverse of Appoint: the target must be a vice master now and stays in the guild as a plain
// member.
Reply Revoke(const Request& request) { return ChangeMember(request, true, "viceGuildMaster", "member"); }

Reply FetchRequests(const Request& request) {
  nlohmann::json list = nlohmann::json::array();
  Reply reply = AsOfficer(request, false, [&](Tx& t, int64_t id) {
    auto q = t.Prepare("SELECT player_id, request_ms FROM guild_requests WHERE guild_id = ? AND status = 'pending' ORDER BY rowid");
    q.Bind(1, id);
    while (q.Step()) list.push_back({{"id", q.Int(0)}, {"requestDate", q.Int(1)}});
    // This empty reply only signals that the officer check passed; the real body is built from
    // list once the transaction is over.
    return Reply::Ok("");
  });
  if (!reply.err.empty()) return reply;
  return Reply::Ok(nlohmann::json{{"mess", std::move(list)}}.dump());
}

}  // namespace

// 0 stands for no guild and cannot clash with a real one, as guild ids start at 1.
int64_t GuildStore::GuildOf(Tx& t, int64_t playerId) {
  auto me = MembershipOf(t, playerId);
  return me ? me->guildId : 0;
}

// Lists the player's applications of every status in rowid order. requestDate is text here, while
// CancelRequest and GuildJson send it as a number.
std::string GuildStore::RequestListJson(Tx& t, int64_t playerId) {
  nlohmann::json list = nlohmann::json::array();
  auto q = t.Prepare("SELECT guild_id, request_ms, status FROM guild_requests WHERE player_id = ? ORDER BY rowid");
  q.Bind(1, playerId);
  while (q.Step()) list.push_back({{"guildId", q.Int(0)}, {"requestDate", std::to_string(q.Int(1))}, {"status", q.Text(2)}});
  return list.dump();
}

// guild_members decides which guild a player is in; the account's guild field is a copy brought
// into line here, so this must run after each change of membership. The account is stored only
// when the number differs, and a player without an account still gets the JSON.
std::string GuildStore::SyncUser(Tx& t, int64_t playerId) {
  const int64_t guild = GuildOf(t, playerId);
  if (auto account = PlayerStore::Find(t, playerId); account && account->guild != guild) {
    account->guild = static_cast<int32_t>(guild);
    PlayerStore::Store(t, *account);
  }
  return nlohmann::json{{"guild", guild}, {"guildRequestList", nlohmann::json::parse(RequestListJson(t, playerId))}}.dump();
}

SERVER_GAME_HANDLER("Guild/API_fetch", Fetch);
SERVER_GAME_HANDLER("Guild/API_recommend", Recommend);
SERVER_GAME_HANDLER("Guild/API_create", Create);
SERVER_GAME_HANDLER("Guild/API_update", Update);
SERVER_GAME_HANDLER("Guild/API_rename", Rename);
SERVER_GAME_HANDLER("Guild/API_dismiss", Dismiss);
SERVER_GAME_HANDLER("Guild/API_join", Join);
SERVER_GAME_HANDLER("Guild/API_quit", Quit);
SERVER_GAME_HANDLER("Guild/API_cancelRequest", CancelRequest);
SERVER_GAME_HANDLER("Guild/API_acceptRequest", Accept);
SERVER_GAME_HANDLER("Guild/API_kick", Kick);
SERVER_GAME_HANDLER("Guild/API_transferGuildMaster", Transfer);
SERVER_GAME_HANDLER("Guild/API_appointViceGuildMaster", Appoint);
SERVER_GAME_HANDLER("Guild/API_revokeViceGuildMaster", Revoke);
SERVER_GAME_HANDLER("Guild/API_fetchGuildRequests", FetchRequests);

}  // namespace server
