// The "UserStage" module of the local game server. An entry names a stage of the design data
// (StageDesign) that the player has opened, and opens one attempt, named by a random stage pass
// (a newer entry closes the older attempt); a result, a revival and a stage-state question must
// bring the pass of an open attempt of the same stage, and a result closes it. What a won result
// grants comes from the design data alone: the stage's own clear flag (with its first-time
// rewards the first time) and its rewards; the client names neither. A win is believed only when
// the battle's recorder reported it while it ran, and crowns only where that report allows them. A paid revival takes its
// premium currency. A skip needs the stage open, cleared with every crown and not marked
// unskippable, pays with what its type says (free skips of the day, tickets, stamina) and grants
// the stage's rewards once a skip. A request that breaks a rule changes nothing. An entry takes
// the play's stamina.
//
// The arena's ranked battles go through the same requests, naming their match in the stage
// parameters ("ArenaPVP"): an entry needs the player's own running match within its time limit
// and a team without the season's banned attackers, and binds the attempt to the match; the
// attempt's result wins or loses it (lost when its time limit has passed, or when the result does
// not show a won battle that the recorder reported), a free skip resigns it.
#include <algorithm>
#include <charconv>
#include <limits>
#include <map>
#include <chrono>
#include <optional>
#include <random>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "core/base/CLog.h"
#include "player/CPlayerInfo.h"
#include "server/GameHandlers.h"
#include "server/game/BattlePassCalendar.h"
#include "server/game/FriendStore.h"
#include "server/game/GuildStore.h"
#include "server/game/HitBounds.h"
#include "server/game/PlayerStore.h"
#include "server/game/PvpStore.h"
#include "server/game/RaisingDesign.h"
#include "server/game/SampleEvents.h"
#include "server/game/StageDesign.h"
#include "server/game/WantedBossBoards.h"
#include "server/game/WantedBossCalendar.h"
#include "server/game/TeamStore.h"
#include "server/game/UnitStore.h"
#include "server/game/UserJson.h"

namespace server {
namespace {

using Request = GameHandlers::Request;
using Reply = GameHandlers::Reply;
using Json = nlohmann::json;

SERVER_GAME_TABLES(R"(
CREATE TABLE IF NOT EXISTS user_stage_passes (
  player_id INTEGER NOT NULL REFERENCES players(id), pass TEXT NOT NULL, chapter_stage_id TEXT NOT NULL,
  level_id TEXT NOT NULL, state INTEGER NOT NULL, PRIMARY KEY (player_id, pass));
CREATE TABLE IF NOT EXISTS user_stage_pvp_matches (
  player_id INTEGER NOT NULL, pass TEXT NOT NULL, match_id INTEGER NOT NULL, PRIMARY KEY (player_id, pass));
CREATE TABLE IF NOT EXISTS user_stage_team_units (
  player_id INTEGER NOT NULL, pass TEXT NOT NULL, unit_inv_id TEXT NOT NULL, PRIMARY KEY (player_id, pass, unit_inv_id));
CREATE TABLE IF NOT EXISTS user_stage_battle_status (
  player_id INTEGER NOT NULL, pass TEXT NOT NULL, field_buff_name TEXT NOT NULL, param TEXT NOT NULL,
  received_ms INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS user_stage_battle_status_pass ON user_stage_battle_status(player_id, pass);
CREATE TABLE IF NOT EXISTS user_stage_supports (
  player_id INTEGER NOT NULL, pass TEXT NOT NULL, support_id INTEGER NOT NULL, PRIMARY KEY (player_id, pass));
CREATE TABLE IF NOT EXISTS user_stage_support_units (
  player_id INTEGER NOT NULL, pass TEXT NOT NULL, units TEXT NOT NULL, PRIMARY KEY (player_id, pass));
CREATE TABLE IF NOT EXISTS user_stage_drops (
  player_id INTEGER NOT NULL, pass TEXT NOT NULL, drops TEXT NOT NULL, PRIMARY KEY (player_id, pass));
CREATE TABLE IF NOT EXISTS user_stage_pages (
  player_id INTEGER NOT NULL, pass TEXT NOT NULL, page_id TEXT NOT NULL, unit_id TEXT NOT NULL, unit_level INTEGER NOT NULL,
  asked INTEGER NOT NULL DEFAULT 0, fell INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (player_id, pass, page_id, unit_id, unit_level));
CREATE TABLE IF NOT EXISTS user_stage_settled (
  player_id INTEGER NOT NULL, pass TEXT NOT NULL, reply TEXT NOT NULL, PRIMARY KEY (player_id, pass));
)");

constexpr int32_t kActive = 1, kInactive = 2, kInvalid = 3;
constexpr const char* kSkipTicket = "_Item_SkipTicket";
constexpr const char* kSkipCountFlag = "_Flag_SkipStage_Count";
// The wanted boss's entries of the day, and the ticket an entry past the free ones takes.
constexpr const char* kBossEntryFlag = "_Flag_DailyWantedBoss_Count";
constexpr const char* kBossPaidTicket = "_Item_WantedBossTicketPaid";
constexpr int32_t kRevivalMagicBars = 50;
// The battle pass points a ranked match fought to its result earns.
constexpr int32_t kPassPointsPerMatch = 20;
constexpr int64_t kMaxSkipCount = 10;
// What a won stage teaches, per point of the stage's stamina cost (before event bonuses, so a
// cheaper play during an event earns as much; the table counts hundredths of a point): the
// player's experience, and each of the team's own units' experience and favourability.
constexpr int64_t kPlayerExpPerStamina = 10;
constexpr int64_t kUnitExpPerStamina = 100;
constexpr int64_t kFavorabilityPerStamina = 50;
constexpr int32_t kMaxUnitExp = 10000000;
constexpr int32_t kMaxFavorabilityLevel = 10;

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string NewPass() {
  static thread_local std::random_device device;
  static const char* kHex = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 8; ++i) {
    uint32_t v = device();
    for (int k = 0; k < 4; ++k, v >>= 8) {
      out += kHex[(v >> 4) & 0xF];
      out += kHex[v & 0xF];
    }
  }
  return out;
}

struct Attempt {
  std::string chapterStageId, levelId;
  int32_t state = kInvalid;
};
std::optional<Attempt> FindAttempt(GameDatabase::Transaction& t, int64_t playerId, const std::string& pass) {
  auto q = t.Prepare("SELECT chapter_stage_id, level_id, state FROM user_stage_passes WHERE player_id = ? AND pass = ?");
  q.Bind(1, playerId).Bind(2, pass);
  if (!q.Step()) return std::nullopt;
  return Attempt{q.Text(0), q.Text(1), static_cast<int32_t>(q.Int(2))};
}
void SetState(GameDatabase::Transaction& t, int64_t playerId, const std::string& pass, int32_t state) {
  t.Prepare("UPDATE user_stage_passes SET state = ? WHERE player_id = ? AND pass = ?")
      .Bind(1, int64_t{state})
      .Bind(2, playerId)
      .Bind(3, pass)
      .Run();
}
// The open attempt of the pass, when the stage sent is the attempt's stage.
bool IsOpenAttempt(const std::optional<Attempt>& a, const std::string& chapterStageId, const std::string& levelId) {
  return a && a->state == kActive && a->chapterStageId == chapterStageId && a->levelId == levelId;
}

// The ranked match the stage parameters name ("ArenaPVP" with its "MatchId", not in practice);
// none for other stages and for practice. A parameter text that is not an object names none.
struct ArenaParam {
  bool named = false;  // an "ArenaPVP" member is there
  std::optional<int64_t> matchId;
};
ArenaParam ArenaOf(const std::string& paramText) {
  ArenaParam out;
  if (paramText.empty()) return out;
  Json param = Json::parse(paramText, nullptr, false);
  if (!param.is_object() || !param.contains("ArenaPVP")) return out;
  out.named = true;
  const Json& arena = param["ArenaPVP"];
  if (!arena.is_object()) return out;
  const bool practice = arena.value("PracticeMode", false) == true;
  auto id = arena.find("MatchId");
  if (!practice && id != arena.end() && id->is_number_integer()) out.matchId = id->get<int64_t>();
  return out;
}
std::optional<int64_t> MatchOfAttempt(GameDatabase::Transaction& t, int64_t playerId, const std::string& pass) {
  auto q = t.Prepare("SELECT match_id FROM user_stage_pvp_matches WHERE player_id = ? AND pass = ?");
  q.Bind(1, playerId).Bind(2, pass);
  if (!q.Step()) return std::nullopt;
  return q.Int(0);
}

// What a mode's recorder (the wave mode's, the arena's, the wanted boss's) reported of an
// attempt's battle: a summary every ten world ticks and one at its end (a summary may be lost on
// the way, and a battle resumed after a crash sends the ticks since its save again), each naming
// its tick and the previous summary's, with the hits it kept.
constexpr int64_t kMaxBattleTick = 10000000;
// The recorder uploads every ten ticks (and at the battle's end).
constexpr int64_t kUploadTicks = 10;
struct BattleReport {
  bool readable = true;
  int64_t summaries = 0, lastTick = 0;
  std::set<int64_t> ticks;
  // The player's side's units the hits name, as the hit or as the damager, and each with the
  // level the hit gives it.
  std::set<std::string> playerUnits;
  std::set<std::pair<std::string, int64_t>> playerLevels;
  // The units of the other side (the enemy's, or the arena's defence) the player's side was
  // reported to have hurt, and each of those hits' unit and that unit's level.
  std::set<std::string> enemiesHurt;
  std::set<std::pair<std::string, int64_t>> enemyLevelsHurt;
  // Whether the summaries are the pass's own report: one of them starts the battle (at tick 0),
  // and each follows on from the ticks before it: from a tick an earlier one named (a battle
  // resumed after a crash starts again from its save's last summary), or past all of them (a
  // summary lost on the way). Summaries that continue a report the pass never began belong to
  // another pass.
  bool startsInPass = false;
  bool followsOn = true;
  // Every hit of the player's side on the other, as the recorder named it (a damage it left out
  // or gave as no whole number reads as -1).
  struct Hit {
    std::string damagerId, actionId, damageType, unitId;
    int64_t damagerLevel = 1, unitLevel = 1, damage = -1;
    int64_t tick = -1;  // the world tick the recorder names (-1 when it names none)
  };
  std::vector<Hit> playerHits;
  // The blows of the player's side on the other that each summary lists whole ("blows"), with the
  // summary they came in: its index among the summaries and its stretch of ticks (the previous
  // summary's tick and its own), and that summary's entry among `windows`. They are among
  // `playerHits` too.
  struct Listed {
    size_t summary = 0;
    std::pair<int64_t, int64_t> stretch;
    Hit blow;
    size_t window = 0;
  };
  std::vector<Listed> blows;
  // Every hit the player's side took from the other (damage -1 as above).
  std::vector<Hit> hitsTaken;
  // Each summary's stretch of ticks, and the blows of the player's side on the other that it
  // reports: every damager of the stretch, with its largest blow there and that blow's level.
  struct Window {
    int64_t lastTick = 0, tick = 0;
    std::map<std::string, std::pair<int64_t, int64_t>> largest;
  };
  std::vector<Window> windows;
  // How each unit of both sides ended the battle, as the recorder's last upload at the battle's
  // end names it (a battle revived after a loss ends twice: the later end holds); none when no
  // summary names them.
  struct EndState {
    std::string unitId, team;
    int64_t level = 1, hp = 0;
    bool alive = false;
    bool summoned = false;  // brought in during the battle, by the recorder's word
  };
  std::optional<std::vector<EndState>> endStates;
  int64_t endStatesTick = -1;
  // Whether the summaries' stretches cannot all be the recorder's: two that overlap without
  // starting at the same tick (a stretch sent again after a resumed battle starts where it did),
  // or more battle's ends (a stretch of no ticks, a tick off the upload's beat, or the units'
  // states) than a battle and its one revival make.
  bool stretchesClash = false;
  // The stretches of ticks whose summary the report lacks: each from the last tick the report
  // holds before a summary's previous tick to that previous tick.
  std::set<std::pair<int64_t, int64_t>> lost;
};
BattleReport ReadReport(GameDatabase::Transaction& t, int64_t playerId, const std::string& pass, const char* mode) {
  BattleReport out;
  auto q = t.Prepare(
      "SELECT param FROM user_stage_battle_status WHERE player_id = ? AND pass = ? AND field_buff_name = ? ORDER BY rowid");
  q.Bind(1, playerId).Bind(2, pass).Bind(3, std::string(mode));
  auto whole = [](const Json& o, const char* key, int64_t low, int64_t high) -> std::optional<int64_t> {
    auto v = o.find(key);
    if (v == o.end() || !v->is_number_integer() || v->get<int64_t>() < low || v->get<int64_t>() > high) return std::nullopt;
    return v->get<int64_t>();
  };
  // A hit's names as texts; a name of another kind (a forged summary) reads as empty.
  auto text = [](const Json& o, const char* key) {
    auto v = o.find(key);
    return v != o.end() && v->is_string() ? v->get<std::string>() : std::string();
  };
  std::set<int64_t> endTicks;
  while (q.Step()) {
    ++out.summaries;
    const Json summary = Json::parse(q.Text(0), nullptr, false);
    // A summary at the battle's end may come at its first tick, 0.
    const auto tick = summary.is_object() ? whole(summary, "tick", 0, kMaxBattleTick) : std::nullopt;
    const auto lastTick = tick ? whole(summary, "lastTick", 0, *tick) : std::nullopt;
    if (!lastTick) {
      out.readable = false;
      continue;
    }
    if (*lastTick == 0) out.startsInPass = true;
    else if (!out.ticks.count(*lastTick) && !out.ticks.empty() && *lastTick < *out.ticks.rbegin()) out.followsOn = false;
    out.ticks.insert(*tick);
    out.lastTick = std::max(out.lastTick, *tick);
    out.windows.push_back({*lastTick, *tick, {}});
    BattleReport::Window& window = out.windows.back();
    // Only a battle's end is sent between the ten-tick uploads, or at the tick of one.
    if (*lastTick == *tick || summary.contains("units") || *tick % kUploadTicks != 0) endTicks.insert(*tick);
    if (auto units = summary.find("units"); units != summary.end()) {
      std::vector<BattleReport::EndState> states;
      bool complete = units->is_array();
      for (const auto& u : complete ? *units : Json::array()) {
        auto level = u.is_object() ? whole(u, "unitLevel", 0, std::numeric_limits<int32_t>::max()) : std::nullopt;
        auto hp = u.is_object() ? whole(u, "hp", std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())
                                : std::nullopt;
        if (!level || !hp || !u.value("unitId", Json()).is_string() || !u.value("team", Json()).is_string() ||
            !u.value("alive", Json()).is_boolean()) {
          complete = false;
          break;
        }
        const Json summoned = u.value("summoned", Json(false));
        if (!summoned.is_boolean()) {
          complete = false;
          break;
        }
        states.push_back({u["unitId"].get<std::string>(), u["team"].get<std::string>(), *level, *hp, u["alive"].get<bool>(),
                          summoned.get<bool>()});
      }
      if (!complete) {
        out.readable = false;
        continue;
      }
      if (*tick >= out.endStatesTick) {
        out.endStates = std::move(states);
        out.endStatesTick = *tick;
      }
    }
    auto damage = summary.find("unitDamage");
    if (damage == summary.end()) continue;
    if (!damage->is_object()) {
      out.readable = false;
      continue;
    }
    std::vector<const Json*> hits;
    for (const char* list : {"maxDamage", "random"})
      if (auto l = damage->find(list); l != damage->end() && l->is_array())
        for (const auto& h : *l) hits.push_back(&h);
    if (auto h = damage->find("maxBeingDamage"); h != damage->end()) hits.push_back(&*h);
    // The whole list of the stretch's blows; one that is there but no list spoils the summary.
    const size_t listedFrom = hits.size();
    if (auto l = damage->find("blows"); l != damage->end()) {
      if (!l->is_array()) {
        out.readable = false;
        continue;
      }
      for (const auto& h : *l) hits.push_back(&h);
    }
    for (size_t at = 0; at < hits.size(); ++at) {
      const Json* hit = hits[at];
      const bool listed = at >= listedFrom;
      // A hit comes before the summary that carries it.
      if (!hit->is_object() || (hit->contains("tick") && !whole(*hit, "tick", 0, *tick))) {
        out.readable = false;
        continue;
      }
      const std::string side = text(*hit, "team"), damagerSide = text(*hit, "damagerTeam");
      // The recorder writes every field of a hit; a level it leaves out is its record's default.
      auto levelOf = [&](const char* key) {
        return hit->contains(key) ? whole(*hit, key, 0, std::numeric_limits<int32_t>::max()) : std::optional<int64_t>(1);
      };
      const auto unitLevel = levelOf("unitLevel"), damagerLevel = levelOf("damagerLevel");
      if (!unitLevel || !damagerLevel) {
        out.readable = false;
        continue;
      }
      if (side == "Player1") {
        out.playerUnits.insert(text(*hit, "unitId"));
        out.playerLevels.insert({text(*hit, "unitId"), *unitLevel});
      }
      if (damagerSide == "Player1") {
        out.playerUnits.insert(text(*hit, "damagerId"));
        out.playerLevels.insert({text(*hit, "damagerId"), *damagerLevel});
      }
      if (side == "Player1" && (damagerSide == "Enemy" || damagerSide == "Player2"))
        out.hitsTaken.push_back({text(*hit, "damagerId"), text(*hit, "actionId"), text(*hit, "damageType"),
                                 text(*hit, "unitId"), *damagerLevel, *unitLevel,
                                 whole(*hit, "damage", 0, std::numeric_limits<int32_t>::max()).value_or(-1),
                                 whole(*hit, "tick", 0, *tick).value_or(-1)});
      if (damagerSide == "Player1" && (side == "Enemy" || side == "Player2")) {
        out.playerHits.push_back({text(*hit, "damagerId"), text(*hit, "actionId"), text(*hit, "damageType"),
                                  text(*hit, "unitId"), *damagerLevel, *unitLevel,
                                  whole(*hit, "damage", 0, std::numeric_limits<int32_t>::max()).value_or(-1),
                                  whole(*hit, "tick", 0, *tick).value_or(-1)});
        // A listed blow is added up, so its damage and tick must be whole numbers, its tick within
        // the stretch that lists it (from the upload before, whose tick it may share, to this one).
        if (listed && (out.playerHits.back().damage < 0 || out.playerHits.back().tick < *lastTick)) {
          out.readable = false;
          continue;
        }
        if (listed)
          out.blows.push_back(
              {static_cast<size_t>(out.summaries - 1), {*lastTick, *tick}, out.playerHits.back(), out.windows.size() - 1});
        auto [it, added] = window.largest.try_emplace(out.playerHits.back().damagerId, 0, *damagerLevel);
        if (out.playerHits.back().damage > it->second.first) it->second = {out.playerHits.back().damage, *damagerLevel};
      }
      if (damagerSide == "Player1" && (side == "Enemy" || side == "Player2") &&
          whole(*hit, "damage", 1, std::numeric_limits<int32_t>::max())) {
        out.enemiesHurt.insert(text(*hit, "unitId"));
        out.enemyLevelsHurt.insert({text(*hit, "unitId"), *unitLevel});
      }
    }
  }
  if (endTicks.size() > 2) out.stretchesClash = true;
  for (size_t a = 0; a < out.windows.size(); ++a)
    for (size_t b = a + 1; b < out.windows.size(); ++b) {
      const auto &x = out.windows[a], &y = out.windows[b];
      const bool sameStart = x.lastTick == y.lastTick && (x.lastTick == x.tick) == (y.lastTick == y.tick);
      if (!sameStart && x.lastTick < y.tick && y.lastTick < x.tick) out.stretchesClash = true;
    }
  for (const auto& w : out.windows) {
    if (w.lastTick == 0 || out.ticks.count(w.lastTick)) continue;
    const auto before = out.ticks.lower_bound(w.lastTick);
    out.lost.insert({before == out.ticks.begin() ? 0 : *std::prev(before), w.lastTick});
  }
  return out;
}

// The recorder uploads every ten ticks: a lost upload leaves a gap of ten ticks. The server
// believes one such gap in a report; a longer gap, or more of them, is what a client claims to
// hide blows it never dealt.
std::optional<int64_t> BelievedLostTicks(const BattleReport& report) {
  if (report.lost.empty()) return 0;
  if (report.lost.size() > 1) return std::nullopt;
  const auto [from, to] = *report.lost.begin();
  if (to - from > kUploadTicks) return std::nullopt;
  return to - from;
}

// What the listed blows dealt to the units `on` names: each stretch of ticks counted once, by the
// summary of it that lists the most (a summary sent again, or a stretch a resumed battle sends
// again, tells of the same blows). A blow may carry the tick of the summary before its own (it
// came after that upload within the same tick), so the stretch, not the blow's tick, says which
// blows two summaries share.
template <typename On>
int64_t BlowsDealt(const BattleReport& report, On on) {
  // A stretch sent again after a resumed battle starts where it did but may end elsewhere (the
  // battle ended at another tick): stretches of one start are one. Stretches that overlap with
  // other starts spoil the report (`stretchesClash`).
  std::map<std::pair<int64_t, bool>, std::map<size_t, int64_t>> byStretch;
  for (const auto& listed : report.blows)
    if (on(listed.blow.unitId, listed.blow.unitLevel))
      byStretch[{listed.stretch.first, listed.stretch.first == listed.stretch.second}][listed.summary] += listed.blow.damage;
  int64_t total = 0;
  for (const auto& [stretch, bySummary] : byStretch) {
    int64_t most = 0;
    for (const auto& [summary, dealt] : bySummary) most = std::max(most, dealt);
    total += most;
  }
  return total;
}

// Why the battle's end contradicts the blows the report lists, or empty when it does not: every
// unit of the other side the end names fallen (one it fielded from the start, not one summoned in
// the battle) took listed blows that add up to at least the least health it can have, as many
// times over as units of its kind and level fell. A report without the battle's end names no
// fall. The blows of one lost upload are unknown: `lostReach` gives the most the team can have
// dealt a fighter over that many ticks, which stands in for them; a gap the server does not
// believe (`BelievedLostTicks`) stands in for nothing. `fighterOf` gives the fighter of a
// unit the side fields, or none for a unit it does not (whose fall decides nothing here).
template <typename FighterOf, typename LostReach>
std::string EndRefusal(const BattleReport& report, FighterOf fighterOf, LostReach lostReach) {
  if (!report.endStates) return {};
  const int64_t lostTicks = BelievedLostTicks(report).value_or(0);
  std::map<std::pair<std::string, int64_t>, int64_t> fallen;
  for (const auto& state : *report.endStates)
    if (state.team != "Player1" && !state.alive && !state.summoned) ++fallen[{state.unitId, state.level}];
  const auto bounds = HitBounds::Get();
  for (const auto& entry : fallen) {
    // A lambda may not capture a structured binding in every compiler this builds with.
    const std::pair<std::string, int64_t>& unit = entry.first;
    const int64_t count = entry.second;
    const std::optional<HitBounds::Fighter> fighter = fighterOf(unit.first, unit.second);
    if (!fighter) continue;
    const auto health = bounds->LeastHealth(*fighter);
    if (!health) continue;
    int64_t dealt = BlowsDealt(report, [&](const std::string& id, int64_t level) {
      return id == unit.first && level == unit.second;
    });
    if (dealt < *health * count && lostTicks > 0) dealt += lostReach(*fighter, lostTicks);
    if (dealt < *health * count) return "a unit named fallen that the reported blows did not bring down";
  }
  return {};
}

// The unit level of a unit record as the server keeps it (and as another player is shown it).
std::optional<int32_t> KeptUnitLevel(const UnitStore::Unit& unit) {
  const RaisingDesign::UnitRow* row = RaisingDesign::Get()->Unit(unit.unitId);
  if (!row) return std::nullopt;
  return RaisingDesign::UnitLevel(*row, {unit.totalExp, unit.skillLevel, unit.passive1Level, unit.passive2Level,
                                         unit.defenseLevel, unit.breakLevel, unit.extraStarLevel});
}

// A unit another player is shown (its public record's "unit"), as a unit record; none when the
// record is not one.
std::optional<UnitStore::Unit> ShownUnitOf(const Json& shown) {
  if (!shown.is_object() || !shown.value("unitId", Json()).is_string()) return std::nullopt;
  UnitStore::Unit unit;
  unit.unitId = shown["unitId"].get<std::string>();
  auto number = [&](const char* key, int32_t otherwise) {
    auto v = shown.find(key);
    return v != shown.end() && v->is_number_integer() ? v->get<int32_t>() : otherwise;
  };
  unit.totalExp = number("totalExp", 0);
  unit.skillLevel = number("skillLevel", 1);
  unit.passive1Level = number("passive1Level", 1);
  unit.passive2Level = number("passive2Level", 1);
  unit.defenseLevel = number("defenseLevel", 1);
  unit.breakLevel = number("breakLevel", 0);
  unit.extraStarLevel = number("extraStarLevel", 0);
  return unit;
}

// The units a support player lends as the server shows it to others: its shown unit and the
// first unit of each of its support teams, each with the levels it is shown at.
std::vector<Json> LentUnitsOf(GameDatabase::Transaction& t, int64_t supportId) {
  std::vector<Json> out;
  const auto user = PublicUser(t, supportId);
  if (!user || !user->contains("unit")) return out;
  const Json& units = (*user)["unit"];
  if (units.contains("unit")) out.push_back(units["unit"]);
  if (auto support = units.find("supportUnits"); support != units.end() && support->is_array())
    for (const auto& lent : *support)
      if (lent.is_object() && lent.contains("unit")) out.push_back(lent["unit"]);
  return out;
}

// Whether the unit the client says it borrows is one the support player lends, at the levels the
// server shows it with.
bool LendsUnit(const Json& lent, const Json& borrowed) {
  if (!borrowed.is_object()) return false;
  for (const char* key : {"unitId", "totalExp", "skillLevel", "passive1Level", "passive2Level", "defenseLevel",
                          "breakLevel", "extraStarLevel"})
    if (!lent.contains(key) || !borrowed.contains(key) || lent[key] != borrowed[key]) return false;
  return true;
}

// The support units an attempt may field: each with the unit level the server showed it at when
// the attempt was entered.
std::map<std::string, std::set<int64_t>> SupportLevelsOf(GameDatabase::Transaction& t, int64_t playerId,
                                                         const std::string& pass) {
  std::map<std::string, std::set<int64_t>> out;
  auto q = t.Prepare("SELECT units FROM user_stage_support_units WHERE player_id = ? AND pass = ?");
  q.Bind(1, playerId).Bind(2, pass);
  if (!q.Step()) return out;
  const Json units = Json::parse(q.Text(0), nullptr, false);
  for (const auto& shown : units.is_array() ? units : Json::array())
    if (auto unit = ShownUnitOf(shown))
      if (auto level = KeptUnitLevel(*unit)) out[unit->unitId].insert(*level);
  return out;
}

// Why a mode's report of an attempt's battle does not show a battle the server can believe, or
// empty when it does: the battle reported itself past its first tick, every summary reads, no
// more summaries than its ticks give, and the units on the player's side are those the attempt
// entered with, each at its level: the team's own at the levels the server keeps for them, a
// support unit at the level the server showed it with when the attempt was entered.
// A unit of the level's own team (fought with in place of the player's) counts as entered, at the
// level the level fields it at.
std::string ReportRefusal(GameDatabase::Transaction& t, int64_t playerId, const std::string& pass, const BattleReport& report,
                          const std::vector<StageDesign::Stage::LevelTeamUnit>& levelTeam = {}) {
  if (report.summaries == 0) return "no battle report";
  if (!report.readable) return "an unreadable battle report";
  if (report.lastTick < 1) return "no tick of the battle reported";
  if (!report.startsInPass || !report.followsOn) return "a battle report that does not follow from its pass's start";
  if (report.stretchesClash) return "battle reports whose stretches of ticks clash";
  // One summary each ten ticks, the end's, and one more end after a revival.
  if (static_cast<int64_t>(report.ticks.size()) > report.lastTick / 10 + 2) return "more battle reports than its ticks give";
  std::set<std::string> team;
  // The team's own units at the levels the server keeps for them (a level team's units fight at
  // the levels its level gives them), and the support unit at the levels it was lent with.
  std::map<std::string, std::set<int64_t>> levels = SupportLevelsOf(t, playerId, pass);
  for (const auto& [unit, lentAt] : levels) team.insert(unit);
  auto q = t.Prepare("SELECT unit_inv_id FROM user_stage_team_units WHERE player_id = ? AND pass = ?");
  q.Bind(1, playerId).Bind(2, pass);
  while (q.Step())
    if (auto unit = UnitStore::FindUnit(t, playerId, q.Text(0))) {
      team.insert(unit->unitId);
      if (auto level = KeptUnitLevel(*unit)) levels[unit->unitId].insert(*level);
    }
  for (const auto& unit : levelTeam) {
    team.insert(unit.unitId);
    levels[unit.unitId].insert(unit.level);
  }
  for (const auto& unit : report.playerUnits)
    if (!team.count(unit)) return "a unit the team did not enter with";
  // A battle of the team as it stands: a report of an earlier battle, before the team rose,
  // names the levels it had then.
  for (const auto& [unit, level] : report.playerLevels)
    if (auto kept = levels.find(unit); kept != levels.end() && !kept->second.count(level))
      return "a unit at another level than the team's";
  return {};
}

// The attempt's own team units with every level the server keeps for them (a friend's support
// unit is not among them: the server keeps no levels of it for this player).
std::map<std::string, CUnitLevel> TeamLevelsOf(GameDatabase::Transaction& t, int64_t playerId, const std::string& pass) {
  std::map<std::string, CUnitLevel> out;
  const auto raising = RaisingDesign::Get();
  auto q = t.Prepare("SELECT unit_inv_id FROM user_stage_team_units WHERE player_id = ? AND pass = ?");
  q.Bind(1, playerId).Bind(2, pass);
  while (q.Step())
    if (auto unit = UnitStore::FindUnit(t, playerId, q.Text(0)))
      if (const RaisingDesign::UnitRow* row = raising->Unit(unit->unitId)) {
        const int32_t level = RaisingDesign::UnitLevel(
            *row, {unit->totalExp, unit->skillLevel, unit->passive1Level, unit->passive2Level, unit->defenseLevel,
                   unit->breakLevel, unit->extraStarLevel});
        out[unit->unitId] = CUnitLevel(level, unit->skillLevel, unit->passive1Level, unit->passive2Level, unit->breakLevel,
                                       unit->extraStarLevel, 1, unit->defenseLevel);
      }
  return out;
}

// The cards the attempt's own team units entered with: by unit id, the actions of the weapons the
// unit carries and of those any of the player's teams gives it (its deck is one of them).
std::map<std::string, std::vector<std::string>> TeamCardsOf(GameDatabase::Transaction& t, int64_t playerId,
                                                            const std::string& pass) {
  std::map<std::string, std::vector<std::string>> out;
  const auto teams = TeamStore::Teams(t, playerId, false);
  auto q = t.Prepare("SELECT unit_inv_id FROM user_stage_team_units WHERE player_id = ? AND pass = ?");
  q.Bind(1, playerId).Bind(2, pass);
  while (q.Step()) {
    const std::string invId = q.Text(0);
    auto unit = UnitStore::FindUnit(t, playerId, invId);
    if (!unit) continue;
    std::vector<std::string> weapons = unit->weaponInvIds;
    for (const auto& team : teams)
      for (const auto& place : team.units)
        if (place.unitInvId == invId) weapons.insert(weapons.end(), place.weaponInvIds.begin(), place.weaponInvIds.end());
    std::vector<std::string>& cards = out[unit->unitId];
    for (const auto& weaponInvId : weapons)
      if (auto weapon = UnitStore::FindWeapon(t, playerId, weaponInvId))
        if (std::find(cards.begin(), cards.end(), weapon->actionId) == cards.end()) cards.push_back(weapon->actionId);
  }
  return out;
}

// The stage's wave unit a hit landed on, as a fighter at the level the hit names: its wave's own,
// or in a dungeon one the rooms that open its wave field it at.
std::optional<HitBounds::Fighter> TargetOf(const StageDesign::Stage& stage, const std::string& unitId, int64_t level) {
  for (const auto& u : stage.waveUnits)
    if (u.unitId == unitId && u.FieldedAt(level))
      return HitBounds::Fighter{unitId,
                                CUnitLevel(static_cast<int32_t>(level), 1, 1, 1, u.breakLevel, u.extraStar, 1, 1),
                                stage.dungeonRooms == 0};
  return std::nullopt;
}

// The player's side's unit that dealt a hit: a unit of the team at the levels the server keeps,
// or another (a friend's, a level's own team) at the unit level the hit names, which
// `ReportRefusal` holds to the level it was lent with or the level fields it at.
HitBounds::Fighter AttackerOf(const std::map<std::string, CUnitLevel>& team, const std::string& unitId, int64_t level) {
  if (auto kept = team.find(unitId); kept != team.end()) return {unitId, kept->second, true};
  return {unitId, CUnitLevel(static_cast<int32_t>(level)), false};
}

// A damager of the report with its largest blow of a stretch (its damage and the level it dealt it
// at): the entered team's units at the levels the server keeps, with the cards they entered with.
HitBounds::Attacker StretchAttacker(const std::map<std::string, CUnitLevel>& teamLevels,
                                    const std::map<std::string, std::vector<std::string>>& teamCards, const std::string& unit,
                                    const std::pair<int64_t, int64_t>& blow) {
  HitBounds::Attacker attacker{AttackerOf(teamLevels, unit, blow.second), blow.first, {}};
  if (auto cards = teamCards.find(unit); cards != teamCards.end() && teamLevels.count(unit)) attacker.cards = cards->second;
  return attacker;
}

// The team's cards and levels as the attempt entered with them: what bounds its units' hits.
struct EnteredTeam {
  std::map<std::string, CUnitLevel> levels;
  std::map<std::string, std::vector<std::string>> cards;
};
EnteredTeam EnteredTeamOf(GameDatabase::Transaction& t, int64_t playerId, const std::string& pass) {
  return {TeamLevelsOf(t, playerId, pass), TeamCardsOf(t, playerId, pass)};
}

// Why a hit names an action its dealer cannot have used, or empty when it may have: a unit of
// the entered team acts with its cards and its own actions, any other with those of its classes
// and its own (`HitBounds::MayUse`). A hit of no action (a buff's) names none.
std::string ActionRefusal(const HitBounds& bounds, const EnteredTeam& team, const BattleReport::Hit& hit) {
  if (hit.actionId.empty()) return {};
  const HitBounds::Attacker attacker = StretchAttacker(team.levels, team.cards, hit.damagerId, {0, hit.damagerLevel});
  if (!bounds.MayUse(attacker, hit.actionId)) return "a hit by an action its unit does not have";
  return {};
}

// Why a hit of the report deals what no battle of the design deals, or empty when none does:
// each hit is by an action its unit may use, and its damage lies within what its unit, at its
// levels, can deal with that action on the target at the level the stage fields it with.
std::string DamageRefusal(const BattleReport& report, const StageDesign::Stage& stage, const EnteredTeam& entered) {
  if (stage.waveUnits.empty()) return {};
  const auto bounds = HitBounds::Get();
  const std::map<std::string, CUnitLevel>& team = entered.levels;
  for (const auto& hit : report.playerHits) {
    const auto target = TargetOf(stage, hit.unitId, hit.unitLevel);
    if (!target) return "a hit on a unit the stage does not field";
    if (std::string why = ActionRefusal(*bounds, entered, hit); !why.empty()) return why;
    const auto range = bounds->Hit(AttackerOf(team, hit.damagerId, hit.damagerLevel), hit.actionId, hit.damageType, *target);
    if (!range) return "a hit by a unit or an action the design data does not have";
    if (!range->Holds(hit.damage)) return "a hit of more or less damage than its unit and action deal";
  }
  return {};
}

// Why the enemies a report shows hurt do not make a won battle of the stage, or empty when they
// do: every hit lands on a unit the stage's waves field, at the level they field it with, deals
// what its unit and action can deal there, and every enemy the waves must lose was hurt (a battle
// cannot be won past an enemy never fought).
std::string EnemiesRefusal(const BattleReport& report, const StageDesign::Stage& stage, const EnteredTeam& team) {
  if (!stage.waveUnits.empty())
    for (const auto& [unit, level] : report.enemyLevelsHurt)
      if (!stage.Fields(unit, static_cast<int32_t>(level))) return "a hit on a unit the stage does not field";
  if (std::string why = DamageRefusal(report, stage, team); !why.empty()) return why;
  for (const auto& unit : stage.mustLose)
    if (!report.enemiesHurt.count(unit)) return "an enemy of the stage's waves never fought";
  return {};
}

// A fight's reported blows as stretches of its ticks, each tick in one stretch only: the fight
// runs from its first tick to its last reported one, and no further than `mostTicks`. Every part
// of it counts the damagers of the summaries that cover it (the entered team's at the levels the
// server keeps, any other at the level it names), none harder than its largest blow among them: a
// summary sent again, or a stretch a resumed battle sends again, adds no ticks. A part no summary
// covers (a summary lost on the way) counts every damager of the report at its largest blow of
// the fight.
std::vector<HitBounds::Window> FightWindows(GameDatabase::Transaction& t, int64_t playerId, const std::string& pass,
                                            const BattleReport& report, int64_t mostTicks) {
  const auto teamLevels = TeamLevelsOf(t, playerId, pass);
  const auto teamCards = TeamCardsOf(t, playerId, pass);
  const int64_t end = std::clamp<int64_t>(report.lastTick, 0, std::max<int64_t>(mostTicks, 0));
  auto attackerOf = [&](const std::string& unit, const std::pair<int64_t, int64_t>& blow) {
    return StretchAttacker(teamLevels, teamCards, unit, blow);
  };
  std::map<std::string, std::pair<int64_t, int64_t>> fightLargest;
  std::set<int64_t> bounds{0, end};
  for (const auto& w : report.windows) {
    for (const auto& [unit, blow] : w.largest)
      if (auto [it, added] = fightLargest.try_emplace(unit, blow); blow.first > it->second.first) it->second = blow;
    bounds.insert(std::clamp<int64_t>(w.lastTick, 0, end));
    bounds.insert(std::clamp<int64_t>(w.tick, 0, end));
  }
  std::vector<HitBounds::Window> windows;
  // A summary of no ticks (a battle's end at the tick of the summary before it) still tells of a
  // turn's blows; summaries of the same tick tell of the same turn.
  std::map<int64_t, std::map<std::string, std::pair<int64_t, int64_t>>> instants;
  for (const auto& w : report.windows)
    if (w.tick == w.lastTick) {
      auto& largest = instants[std::clamp<int64_t>(w.tick, 0, end)];
      for (const auto& [unit, blow] : w.largest)
        if (auto [it, added] = largest.try_emplace(unit, blow); blow.first > it->second.first) it->second = blow;
    }
  for (const auto& [tick, largest] : instants) {
    HitBounds::Window window{0, {}};
    for (const auto& [unit, blow] : largest) window.attackers.push_back(attackerOf(unit, blow));
    windows.push_back(std::move(window));
  }
  HitBounds::Window gaps{0, {}};
  for (auto from = bounds.begin(), to = std::next(from); to != bounds.end(); from = to++) {
    std::map<std::string, std::pair<int64_t, int64_t>> largest;
    bool covered = false;
    for (const auto& w : report.windows) {
      if (w.lastTick > *from || w.tick < *to) continue;
      covered = true;
      for (const auto& [unit, blow] : w.largest)
        if (auto [it, added] = largest.try_emplace(unit, blow); blow.first > it->second.first) it->second = blow;
    }
    if (!covered) {
      gaps.ticks += *to - *from;
      continue;
    }
    HitBounds::Window window{*to - *from, {}};
    for (const auto& [unit, blow] : largest) window.attackers.push_back(attackerOf(unit, blow));
    windows.push_back(std::move(window));
  }
  if (gaps.ticks > 0) {
    for (const auto& [unit, blow] : fightLargest) gaps.attackers.push_back(attackerOf(unit, blow));
    windows.push_back(std::move(gaps));
  }
  return windows;
}

// The most the team can have dealt `target` over `ticks` ticks whose summary was lost: every
// attacker the report shows, with its largest reported blow.
int64_t LostStretchReach(GameDatabase::Transaction& t, int64_t playerId, const std::string& pass,
                         const BattleReport& report, const HitBounds::Fighter& target, int64_t ticks) {
  // A report of those ticks alone, one summary naming every attacker of the fight.
  BattleReport alone;
  alone.lastTick = ticks;
  std::map<std::string, std::pair<int64_t, int64_t>> largest;
  for (const auto& w : report.windows)
    for (const auto& [unit, blow] : w.largest)
      if (auto [it, added] = largest.try_emplace(unit, blow); blow.first > it->second.first) it->second = blow;
  alone.windows.push_back({0, ticks, largest});
  std::vector<HitBounds::Window> windows = FightWindows(t, playerId, pass, alone, ticks);
  return HitBounds::Get()->Reachable(windows, {target});
}
auto LostReachOf(GameDatabase::Transaction& t, int64_t playerId, const std::string& pass, const BattleReport& report) {
  return [&t, playerId, &pass, &report](const HitBounds::Fighter& target, int64_t ticks) {
    return LostStretchReach(t, playerId, pass, report, target, ticks);
  };
}

// `PaceRefusal` of one run of a battle: the summaries of its stretches, by stretch.
template <typename TargetsOf>
std::string RunPaceRefusal(const std::map<std::pair<int64_t, bool>, size_t>& run,
                           const std::map<size_t, std::vector<const BattleReport::Listed*>>& bySummary,
                           const HitBounds& bounds, const std::map<std::string, CUnitLevel>& teamLevels,
                           const std::map<std::string, std::vector<std::string>>& teamCards, int64_t turnSp,
                           TargetsOf targetsOf) {
  using Target = std::pair<std::string, int64_t>;
  // By dealer (its id and level), tick and action: the blows on each target.
  std::map<std::pair<std::string, int64_t>, std::map<int64_t, std::map<std::string, std::map<Target, int64_t>>>> uses;
  for (const auto& [stretch, summary] : run)
    for (const BattleReport::Listed* listed : bySummary.at(summary))
      ++uses[{listed->blow.damagerId, listed->blow.damagerLevel}][listed->blow.tick][listed->blow.actionId]
            [{listed->blow.unitId, listed->blow.unitLevel}];
  for (const auto& [dealer, byTick] : uses) {
    const HitBounds::Attacker attacker = StretchAttacker(teamLevels, teamCards, dealer.first, {0, dealer.second});
    std::map<std::string, HitBounds::UsePace> paces;
    std::optional<int64_t> nextTurnAt;
    for (const auto& [tick, byAction] : byTick) {
      if (nextTurnAt && tick < *nextTurnAt) return "a unit's blows closer together than its actions' delays allow";
      int64_t spent = 0, setBack = 0;
      for (const auto& [actionId, onTargets] : byAction) {
        auto pace = paces.find(actionId);
        if (pace == paces.end()) {
          const auto found = bounds.PaceOfUse(attacker, actionId);
          if (!found) return "a listed blow by an action its unit does not have or the design data lacks";
          pace = paces.emplace(actionId, *found).first;
        }
        int64_t count = 0;
        for (const auto& [target, blows] : onTargets) {
          if (pace->second.singleTarget) {
            count += blows;
            continue;
          }
          const auto copies = static_cast<int64_t>(targetsOf(target.first, target.second).size());
          count = std::max(count, copies > 0 ? (blows + copies - 1) / copies : blows);
        }
        spent += count * pace->second.sp;
        setBack += count * pace->second.delay;
      }
      if (spent > turnSp) return "more of a unit's actions at one tick than a turn's SP pays for";
      nextTurnAt = tick + setBack;
    }
  }
  return {};
}

// Why the listed blows ask more of a unit of the player's side than its actions allow, or empty
// when they do not. A unit deals its blows in its turns: the actions of one turn cost no more SP
// than a turn gives, and each sets its next turn back by its delay, so the next tick it deals
// blows at is no sooner than the delays of the actions before it add up to. An action whose area is
// one unit's hits one target per use, so its blows at one tick, on every target together, are as
// many uses; an area action hits each unit under it once per use, so its uses at a tick are the
// most blows it lists on one target there (a unit the other side fields several times over may
// be under it as often). A blow of no action is paced as `HitBounds::PaceOfUse` says. A battle resumed
// after a crash sends the ticks since its save again and goes on from there: each run's own
// stretches are checked as the battle stood when it ended (the stretches before it, and its own
// from the one it sent again), so a stretch sent again neither hides nor joins the one it
// replaces. `targetsOf` is `ReachRefusal`'s.
template <typename TargetsOf>
std::string PaceRefusal(GameDatabase::Transaction& t, int64_t playerId, const std::string& pass, const BattleReport& report,
                        TargetsOf targetsOf) {
  std::map<size_t, std::vector<const BattleReport::Listed*>> bySummary;
  for (const auto& listed : report.blows)
    bySummary[listed.summary].push_back(&listed);
  if (bySummary.empty()) return {};
  // Each run's stretches, by their first tick and whether they are a battle's end of no ticks.
  using Stretch = std::pair<int64_t, bool>;
  std::vector<std::map<Stretch, size_t>> runs(1);
  for (const auto& [summary, listed] : bySummary) {
    const Stretch stretch{listed.front()->stretch.first, listed.front()->stretch.first == listed.front()->stretch.second};
    std::map<Stretch, size_t> timeline = runs.back();
    const bool again = timeline.count(stretch) ||
                       (!timeline.empty() && timeline.rbegin()->first.first > stretch.first);
    if (again) {
      std::erase_if(timeline, [&](const auto& kept) { return kept.first.first > stretch.first || kept.first == stretch; });
      runs.push_back(timeline);
    }
    runs.back()[stretch] = summary;
  }
  const auto bounds = HitBounds::Get();
  const auto teamLevels = TeamLevelsOf(t, playerId, pass);
  const auto teamCards = TeamCardsOf(t, playerId, pass);
  const int64_t turnSp = bounds->TurnSp();
  for (const auto& run : runs)
    if (std::string why = RunPaceRefusal(run, bySummary, *bounds, teamLevels, teamCards, turnSp, targetsOf); !why.empty())
      return why;
  return {};
}

// Why the blows the summaries list add up to more than the team can have dealt, or empty when
// they do not. A fall, a page or a win stands on the listed blows, each of which may be as large
// as its unit and action allow: their number is what a forged report inflates. So the blows on
// each unit reach no further than the reported damagers can on it over the whole fight's ticks
// (no more than `mostTicks`, `FightWindows`), nor those of one summary further than the damagers
// it names can over that summary's own ticks. `targetsOf` gives, for a unit and level a blow
// names, the fighter it is as many times as the other side fields it (each action may hit every
// one of them; none for a unit the side does not field).
template <typename TargetsOf>
std::string ReachRefusal(GameDatabase::Transaction& t, int64_t playerId, const std::string& pass, const BattleReport& report,
                         TargetsOf targetsOf, int64_t mostTicks) {
  if (report.blows.empty()) return {};
  if (std::string why = PaceRefusal(t, playerId, pass, report, targetsOf); !why.empty()) return why;
  using Unit = std::pair<std::string, int64_t>;
  std::map<Unit, std::map<size_t, int64_t>> dealtIn;
  for (const auto& listed : report.blows) dealtIn[{listed.blow.unitId, listed.blow.unitLevel}][listed.window] += listed.blow.damage;
  const auto bounds = HitBounds::Get();
  const auto teamLevels = TeamLevelsOf(t, playerId, pass);
  const auto teamCards = TeamCardsOf(t, playerId, pass);
  const std::vector<HitBounds::Window> fight = FightWindows(t, playerId, pass, report, mostTicks);
  for (const auto& entry : dealtIn) {
    // A lambda may not capture a structured binding in every compiler this builds with.
    const Unit& unit = entry.first;
    const std::vector<HitBounds::Fighter> copies = targetsOf(unit.first, unit.second);
    if (copies.empty()) return "a listed blow on a unit the other side does not field";
    const int64_t dealt =
        BlowsDealt(report, [&](const std::string& id, int64_t level) { return id == unit.first && level == unit.second; });
    if (dealt > bounds->Reachable(fight, copies)) return "listed blows on a unit beyond what the team can deal over the fight";
    for (const auto& [at, dealtHere] : entry.second) {
      const BattleReport::Window& w = report.windows[at];
      HitBounds::Window stretch{w.tick - w.lastTick, {}};
      for (const auto& [damager, blow] : w.largest)
        stretch.attackers.push_back(StretchAttacker(teamLevels, teamCards, damager, blow));
      if (dealtHere > bounds->Reachable({stretch}, copies))
        return "listed blows on a unit beyond what the team can deal over their summary's ticks";
    }
  }
  return {};
}

// The fighters a stage's waves field as the unit at the level a blow names, one for each time
// they field it (in a dungeon, at a level the rooms that open its wave field it at).
std::vector<HitBounds::Fighter> StageTargetsOf(const StageDesign::Stage& stage, const std::string& unitId, int64_t level) {
  const auto fighter = TargetOf(stage, unitId, level);
  if (!fighter) return {};
  const auto copies = std::count_if(stage.waveUnits.begin(), stage.waveUnits.end(), [&](const StageDesign::Stage::WaveUnit& u) {
    return u.unitId == unitId && u.FieldedAt(level);
  });
  return std::vector<HitBounds::Fighter>(static_cast<size_t>(copies), *fighter);
}
// The most ticks a battle of the stage runs: it is over past its tick limit.
int64_t MostTicksOf(const StageDesign::Stage& stage) { return stage.tickLimit > 0 ? stage.tickLimit + 1 : kMaxBattleTick; }

// Whether an arena attempt's result shows a battle the server can believe was won: the result's
// own section "ArenaPVP" reports a win with plausible figures, and the battle's recorder reported
// its hits for this attempt while it ran. A bare "gameClear" is a flag any client can set.
constexpr size_t kMaxArenaBattleStatus = 16 * 1024;
constexpr int64_t kMaxArenaUnits = 32;
// The defence a match was made against, as the server keeps it with the match: the ids and
// levels of its stronghold and its units.
struct ArenaDefence {
  std::vector<std::pair<std::string, int64_t>> units;
  // The same units as fighters at every level the match keeps for them.
  std::vector<HitBounds::Fighter> fighters;
  size_t defenders = 0;  // the units besides the stronghold
  std::optional<std::pair<std::string, int64_t>> strongHold;
};
ArenaDefence DefenceOf(const PvpStore::MatchRow& m) {
  ArenaDefence out;
  const Json house = Json::parse(m.house, nullptr, false);
  if (!house.is_object()) return out;
  auto numberOf = [](const Json& u, const char* key, int64_t otherwise) {
    auto v = u.find(key);
    return v != u.end() && v->is_number_integer() ? v->get<int64_t>() : otherwise;
  };
  auto levelOf = [&](const Json& u) { return numberOf(u, "Level", 1); };
  // The battle fields a unit at the levels its record names, and at a record's defaults else.
  auto fighterOf = [&](const Json& u) {
    auto level = [&](const char* key, int64_t otherwise) {
      return static_cast<int32_t>(std::clamp<int64_t>(numberOf(u, key, otherwise), 0, std::numeric_limits<int32_t>::max()));
    };
    return HitBounds::Fighter{u["Id"].get<std::string>(),
                              CUnitLevel(level("Level", 1), level("SkillLevel", 1), level("Passive1Level", 1),
                                         level("Passive2Level", 1), level("LevelBreak", 0), level("ExtraStarLevel", 0), 1,
                                         level("DefenseLevel", 1)),
                              true};
  };
  if (auto hold = house.find("StrongHold"); hold != house.end() && hold->is_object() && hold->value("Id", Json()).is_string()) {
    out.strongHold = {(*hold)["Id"].get<std::string>(), levelOf(*hold)};
    out.units.push_back(*out.strongHold);
    out.fighters.push_back(fighterOf(*hold));
  }
  if (auto units = house.find("Units"); units != house.end() && units->is_array())
    for (const auto& u : *units)
      if (u.is_object() && u.value("Id", Json()).is_string()) {
        out.units.push_back({u["Id"].get<std::string>(), levelOf(u)});
        out.fighters.push_back(fighterOf(u));
        ++out.defenders;
      }
  return out;
}

bool ArenaWinShown(GameDatabase::Transaction& t, int64_t playerId, const std::string& pass, const std::string& battleStatus,
                   const PvpStore::MatchRow& match) {
  if (battleStatus.empty() || battleStatus.size() > kMaxArenaBattleStatus) return false;
  const Json status = Json::parse(battleStatus, nullptr, false);
  if (!status.is_object()) return false;
  auto arena = status.find("ArenaPVP");
  if (arena == status.end() || !arena->is_object()) return false;
  auto number = [&](const char* key, int64_t low, int64_t high) {
    auto v = arena->find(key);
    return v != arena->end() && v->is_number_integer() && v->get<int64_t>() >= low && v->get<int64_t>() <= high;
  };
  // No fight lasts longer than the arena's design lets it: a win claimed, or a report sent, past
  // that is no fight the server can believe.
  const int64_t mostTicks = StageDesign::Get()->ArenaFightTicks();
  if (arena->value("Status", "") != "Win" || !number("EndTick", 1, mostTicks) ||
      !number("SurviveAlly", 1, kMaxArenaUnits) || !number("SurviveEnemy", 0, kMaxArenaUnits))
    return false;
  // The battle ends no sooner than the last tick it reported.
  const BattleReport report = ReadReport(t, playerId, pass, "ArenaPVP");
  if (!ReportRefusal(t, playerId, pass, report).empty() || report.enemiesHurt.empty() ||
      arena->at("EndTick").get<int64_t>() < report.lastTick)
    return false;
  // The battle was fought against the match's own defence, not another's: every unit the report
  // shows hurt is one of it at the level it defends with, and no more of its units are left
  // standing than it has.
  const ArenaDefence defence = DefenceOf(match);
  for (const auto& hurt : report.enemyLevelsHurt)
    if (std::find(defence.units.begin(), defence.units.end(), hurt) == defence.units.end()) return false;
  const int64_t standing = arena->at("SurviveEnemy").get<int64_t>();
  if (standing > static_cast<int64_t>(defence.defenders)) return false;
  // The win is the stronghold's fall: the report shows it hurt.
  if (!defence.strongHold || !report.enemyLevelsHurt.count(*defence.strongHold)) return false;
  // The client always sends the battle's end: an arena win without it shows no defence fallen.
  if (!report.endStates) return false;
  // The battle's end names how each unit ended it: every unit of the match's defence, and no
  // defender besides (but those summoned in the battle); the stronghold fallen, as many of the
  // defence's units standing as the result says, and as many of the attacking team.
  std::vector<std::pair<std::string, int64_t>> unnamed = defence.units;
  int64_t enemiesStanding = 0, alliesStanding = 0;
  bool holdFell = false;
  for (const auto& state : *report.endStates) {
    if (state.team == "Player1") {
      alliesStanding += state.alive ? 1 : 0;
      continue;
    }
    if (state.summoned) continue;
    const std::pair<std::string, int64_t> unit{state.unitId, state.level};
    const auto named = std::find(unnamed.begin(), unnamed.end(), unit);
    if (named == unnamed.end()) return false;
    unnamed.erase(named);
    if (unit == *defence.strongHold) holdFell = holdFell || !state.alive;
    else enemiesStanding += state.alive ? 1 : 0;
  }
  if (!unnamed.empty() || !holdFell || enemiesStanding != standing ||
      alliesStanding != arena->at("SurviveAlly").get<int64_t>())
    return false;
  // And the defence's units it names fallen took the listed blows that bring them down.
  const auto defenceFighter = [&](const std::string& unit, int64_t level) -> std::optional<HitBounds::Fighter> {
    const auto at = std::find(defence.units.begin(), defence.units.end(), std::pair{unit, level});
    if (at == defence.units.end()) return std::nullopt;
    return defence.fighters[static_cast<size_t>(at - defence.units.begin())];
  };
  if (!EndRefusal(report, defenceFighter, LostReachOf(t, playerId, pass, report)).empty()) return false;
  // No more of those blows than the team can deal over the fight's ticks and each summary's.
  const auto defenceCopies = [&](const std::string& unit, int64_t level) {
    std::vector<HitBounds::Fighter> out;
    for (size_t n = 0; n < defence.units.size(); ++n)
      if (defence.units[n] == std::pair{unit, level}) out.push_back(defence.fighters[n]);
    return out;
  };
  if (!ReachRefusal(t, playerId, pass, report, defenceCopies, mostTicks).empty()) return false;
  // Every blow is by an action its unit may use and lies within what its unit (the attacking
  // team's at the levels the server keeps) can deal with it on the defence's unit it landed on.
  const EnteredTeam entered = EnteredTeamOf(t, playerId, pass);
  const auto& teamLevels = entered.levels;
  const auto bounds = HitBounds::Get();
  for (const auto& hit : report.playerHits) {
    const auto target = std::find(defence.units.begin(), defence.units.end(), std::pair{hit.unitId, hit.unitLevel});
    if (target == defence.units.end() || !ActionRefusal(*bounds, entered, hit).empty()) return false;
    const auto range = bounds->Hit(AttackerOf(teamLevels, hit.damagerId, hit.damagerLevel), hit.actionId, hit.damageType,
                                   defence.fighters[static_cast<size_t>(target - defence.units.begin())]);
    if (!range || !range->Holds(hit.damage)) return false;
  }
  // And the blows the team can have dealt over the fight bring the stronghold down.
  const HitBounds::Fighter& hold = defence.fighters.front();
  const auto health = bounds->LeastHealth(hold);
  return health && bounds->Reachable(FightWindows(t, playerId, pass, report, mostTicks), {hold}) >= *health;
}

// The most a wanted boss's fight can score by its report: the damage its reported blows can add
// up to on the boss's level, over no more ticks than the level lets a battle run (it is over past
// its tick limit), and no more than the level's units can lose before the fight ends with their
// fall (unless they can heal).
int64_t ReachableScore(GameDatabase::Transaction& t, int64_t playerId, const std::string& pass, const BattleReport& report,
                       const StageDesign::Stage& stage) {
  const int64_t mostTicks = MostTicksOf(stage);
  std::vector<HitBounds::Fighter> targets;
  for (const auto& u : stage.waveUnits)
    targets.push_back({u.unitId, CUnitLevel(u.level, 1, 1, 1, u.breakLevel, u.extraStar, 1, 1), true});
  return HitBounds::Get()->Reachable(FightWindows(t, playerId, pass, report, mostTicks), targets, true);
}

// A wanted-boss attempt's fight, from the result's section "WantedBoss": kept valid (it counts on
// the boards) only when its score is a whole number that the boss's level allows and the battle's
// recorder reported hits for the attempt; else kept as invalid. A result without the section
// records no fight.
//
// A score is the damage the boss's level took: no more than the blows the battle's summaries list
// dealt to the level's units (each blow one the design allows its unit and action, and no more of
// them than the team can deal over the fight and over each summary's ticks), nor than what the
// reported blows could add up to over the fight's ticks (`ReachableScore`).
void RecordBossFight(GameDatabase::Transaction& t, int64_t playerId, const std::string& pass,
                     const std::string& battleStatus, int64_t now, const StageDesign::Stage* stage) {
  if (battleStatus.empty() || battleStatus.size() > kMaxArenaBattleStatus) return;
  const Json status = Json::parse(battleStatus, nullptr, false);
  if (!status.is_object()) return;
  auto boss = status.find("WantedBoss");
  if (boss == status.end() || !boss->is_object()) return;
  // The client writes a long number as its decimal text; a JSON integer serves too.
  auto score = boss->find("Score");
  bool whole = false;
  int64_t value = 0;
  if (score != boss->end() && score->is_number_integer()) {
    whole = true;
    value = score->get<int64_t>();
  } else if (score != boss->end() && score->is_string()) {
    const std::string& text = score->get_ref<const std::string&>();
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    whole = ec == std::errc() && end == text.data() + text.size() && !text.empty();
  }
  bool valid = whole && value >= 0 && value <= StageDesign::kWantedBossMaxScore;
  if (valid) {
    const BattleReport report = ReadReport(t, playerId, pass, "WantedBoss");
    // A score is made of the boss's wounds: a fight in which the player's side hurt no enemy
    // scores nothing.
    bool hurt = false;
    for (const auto& unit : stage ? stage->waveUnits : std::vector<StageDesign::Stage::WaveUnit>{})
      hurt = hurt || report.enemiesHurt.count(unit.unitId) > 0;
    const int64_t dealt =
        BlowsDealt(report, [&](const std::string& unit, int64_t level) { return stage && stage->Fields(unit, static_cast<int32_t>(level)); });
    valid = ReportRefusal(t, playerId, pass, report).empty() &&
            (value == 0 || (hurt && DamageRefusal(report, *stage, EnteredTeamOf(t, playerId, pass)).empty() &&
                            ReachRefusal(
                                t, playerId, pass, report,
                                [&](const std::string& unit, int64_t level) { return StageTargetsOf(*stage, unit, level); },
                                MostTicksOf(*stage)).empty() &&
                            value <= dealt && value <= ReachableScore(t, playerId, pass, report, *stage)));
  }
  t.Prepare("INSERT INTO wanted_boss_fight (boss_id, player_id, guild_id, score, time, valid) VALUES (?, ?, ?, ?, ?, ?)")
      .Bind(1, StageDesign::kRunningWantedBoss)
      .Bind(2, playerId)
      .Bind(3, GuildStore::GuildOf(t, playerId))
      .Bind(4, valid ? value : int64_t{0})
      .Bind(5, now)
      .Bind(6, std::string(valid ? "valid" : "invalid"))
      .Run();
  // The boards show each fight with the team that made it.
  WantedBossBoards::RecordTeam(t, t.LastInsertId(), playerId, pass);
}

// Whether a dungeon attempt's claimed clear shows a run the server can believe: the result's own
// section "Dungeon" reports a whole number of rooms beaten that the stage's level has and that its
// win target asks for, and the battle's recorder reported the run for this attempt, hits on its
// enemies included: only on units its waves field, and on every enemy of the waves each run meets.
// As a stage's win, the run ends with the battle's end in its report, which names every foe of
// the rooms it met fallen (those every run meets among them), each brought down by the listed
// blows, no more of those blows than the team can deal over the run's ticks.
bool DungeonClearShown(GameDatabase::Transaction& t, int64_t playerId, const std::string& pass,
                       const std::string& battleStatus, const StageDesign::Stage& stage) {
  if (battleStatus.empty() || battleStatus.size() > kMaxArenaBattleStatus) return false;
  const Json status = Json::parse(battleStatus, nullptr, false);
  if (!status.is_object()) return false;
  auto dungeon = status.find("Dungeon");
  if (dungeon == status.end() || !dungeon->is_object()) return false;
  auto rooms = dungeon->find("RoomBeaten");
  if (rooms == dungeon->end() || !rooms->is_number_integer()) return false;
  const int64_t beaten = rooms->get<int64_t>();
  if (beaten < stage.dungeonRoomsToWin || beaten > stage.dungeonRooms) return false;
  // The run's rooms are one battle whose wave mode reports it as an ordinary stage's, and whose
  // report is checked the same way.
  const BattleReport report = ReadReport(t, playerId, pass, "Wave");
  if (!report.endStates) return false;
  // A room's foes fall before the next room opens: a foe of the waves named standing is a room
  // not beaten. A unit the waves do not field (the recorder's own) decides nothing.
  // Fallen foes are told apart by their levels too: each counts only for a room that fields it there.
  StageDesign::Stage::FallenFoes fallen;
  std::unordered_set<std::string> fallenIds;
  for (const auto& state : *report.endStates) {
    if (state.team == "Player1" || state.summoned || !TargetOf(stage, state.unitId, state.level)) continue;
    if (state.alive) return false;
    ++fallen[{state.unitId, state.level}];
    fallenIds.insert(state.unitId);
  }
  for (const auto& foe : stage.mustLose)
    if (!fallenIds.count(foe)) return false;
  // The rooms beaten are rooms of the level's map met one after another from its first, and the
  // end names the foes of each fallen: a room claimed whose foes the end does not name was never
  // met.
  if (!stage.DungeonRoomsFell(fallen, static_cast<int32_t>(beaten))) return false;
  return ReportRefusal(t, playerId, pass, report).empty() && !report.enemiesHurt.empty() &&
         EnemiesRefusal(report, stage, EnteredTeamOf(t, playerId, pass)).empty() &&
         EndRefusal(
             report, [&](const std::string& unit, int64_t level) { return TargetOf(stage, unit, level); },
             LostReachOf(t, playerId, pass, report)).empty() &&
         ReachRefusal(
             t, playerId, pass, report, [&](const std::string& unit, int64_t level) { return StageTargetsOf(stage, unit, level); },
             MostTicksOf(stage)).empty();
}

// The stage an entry or a skip names, and whether the player may play it now.
struct Named {
  std::shared_ptr<const StageDesign> design;
  const StageDesign::Stage* stage = nullptr;
};
Named NameStage(const std::string& chapterStageId, const std::string& levelId) {
  Named n{StageDesign::Get()};
  n.stage = n.design->Find(chapterStageId, levelId);
  return n;
}

struct Grant {
  PlayerStore::Item item;
  int32_t quantity = 0;
  bool newItem = false;
};
// Adds the drops to the player's items, one grant an item id in the order they first come.
std::vector<Grant> GrantDrops(GameDatabase::Transaction& t, int64_t playerId, const std::vector<StageDesign::Drop>& drops) {
  std::vector<Grant> out;
  for (const auto& d : drops) {
    auto it = std::find_if(out.begin(), out.end(), [&](const Grant& g) { return g.item.itemId == d.itemId; });
    const bool held = it != out.end() || PlayerStore::FindItem(t, playerId, d.itemId, "item").value_or(PlayerStore::Item{}).quantity > 0;
    PlayerStore::Item item;
    if (!PlayerStore::AddItem(t, playerId, d.itemId, "item", d.count, &item)) continue;
    if (it == out.end()) {
      out.push_back({item, d.count, !held});
    } else {
      it->item = item;
      it->quantity += d.count;
    }
  }
  return out;
}

// A drop that names a unit brings the unit to the player's units, once: a unit the player holds
// already is not given again, nor is it kept as an item. The other drops are returned, to be
// granted as items; each unit that joins is listed as the result's reply lists units.
std::vector<StageDesign::Drop> JoinDroppedUnits(GameDatabase::Transaction& t, int64_t playerId, std::vector<StageDesign::Drop> drops,
                                                int64_t nowS, const char* rewardType, std::vector<UnitStore::Unit>& joined,
                                                Json& listed) {
  std::vector<StageDesign::Drop> items;
  const std::shared_ptr<const RaisingDesign> design = RaisingDesign::Get();
  for (auto& d : drops) {
    if (!design || !design->Unit(d.itemId)) {
      items.push_back(std::move(d));
      continue;
    }
    bool held = false;
    for (const auto& u : UnitStore::Units(t, playerId)) held = held || u.unitId == d.itemId;
    if (held) continue;
    joined.push_back(UnitStore::AddUnit(t, playerId, d.itemId, nowS));
    listed.push_back({{"unitId", d.itemId}, {"fromBreakLevel", 0}, {"toBreakLevel", 0}, {"rewardType", rewardType}});
  }
  return items;
}

std::mt19937 Random() { return StageDesign::DrawGenerator(); }

// The drops of an attempt's wave units, drawn when it is entered: one entry a unit, in the order
// the battle walks its waves, as the entry's reply lists them.
Json DrawUnitDrops(const StageDesign::Stage& stage, std::mt19937& random) {
  Json out = Json::array();
  for (const auto& unit : stage.waveUnits) {
    Json items = Json::array();
    for (const auto& d : StageDesign::Draw(unit.drops, random))
      items.push_back({{"itemId", d.itemId}, {"type", "item"}, {"quantity", d.count}});
    out.push_back({{"unitId", unit.unitId}, {"items", std::move(items)}});
  }
  return out;
}

// What the attempt's units carry, as the entry drew it.
std::vector<StageDesign::Drop> PreparedDrops(GameDatabase::Transaction& t, int64_t playerId, const std::string& pass) {
  std::vector<StageDesign::Drop> out;
  auto row = t.Prepare("SELECT drops FROM user_stage_drops WHERE player_id = ? AND pass = ?");
  row.Bind(1, playerId).Bind(2, pass);
  if (!row.Step()) return out;
  const Json drops = Json::parse(row.Text(0), nullptr, false);
  for (const auto& unit : drops.is_array() ? drops : Json::array()) {
    const Json items = unit.is_object() ? unit.value("items", Json::array()) : Json::array();
    for (const auto& item : items.is_array() ? items : Json::array()) {
      if (!item.is_object()) continue;
      auto id = item.find("itemId");
      auto quantity = item.find("quantity");
      if (id == item.end() || !id->is_string() || quantity == item.end() || !quantity->is_number_integer()) continue;
      if (quantity->get<int32_t>() > 0) out.push_back({id->get<std::string>(), quantity->get<int32_t>()});
    }
  }
  return out;
}

// The crowns the result claims: for each extra target of the stage, whether the result names its
// 1-based position (anything else it names is left out).
std::vector<bool> CrownsMet(const std::string& starText, int32_t targets) {
  std::vector<bool> met(static_cast<size_t>(std::max(targets, 0)), false);
  Json stars = Json::parse(starText, nullptr, false);
  if (!stars.is_array()) return met;
  for (const auto& s : stars)
    if (s.is_number_integer() && s.get<int64_t>() >= 1 && s.get<int64_t>() <= targets) met[s.get<size_t>() - 1] = true;
  return met;
}

int32_t Crowns(const std::string& starText, int32_t targets) {
  const std::vector<bool> met = CrownsMet(starText, targets);
  return static_cast<int32_t>(std::count(met.begin(), met.end(), true));
}

// How many units of the player's side the report shows falling (at the levels the server keeps
// for the team's own): each took a single blow at least as large as the most health it can have.
// The recorder takes a blow's damage as its own watcher sees it, which may be before other
// effects cut it, so blows short of a unit's health are never added up into a fall: the battle's
// end says which units fell.
size_t FallsShown(const BattleReport& report, const std::map<std::string, CUnitLevel>& team) {
  const auto bounds = HitBounds::Get();
  std::set<std::string> fallen;
  for (const auto& hit : report.hitsTaken) {
    if (hit.damage < 1 || fallen.count(hit.unitId)) continue;
    const auto health = bounds->MostHealth(AttackerOf(team, hit.unitId, hit.unitLevel));
    if (health && hit.damage >= *health) fallen.insert(hit.unitId);
  }
  return fallen.size();
}

// How many of the player's team the battle's end names fallen, or none when the report names no
// end the server can take: every unit the team entered with stands among them (the battle keeps
// its fallen units; a level that fights with a team of its own may leave the player's out), and
// each unit left standing has hit points, no more than it can have.
std::optional<size_t> EndFallsShown(const BattleReport& report, const std::map<std::string, CUnitLevel>& team,
                                    bool levelTeam) {
  if (!report.endStates) return std::nullopt;
  const auto bounds = HitBounds::Get();
  size_t fallen = 0;
  std::set<std::string> named;
  for (const auto& state : *report.endStates) {
    if (state.team != "Player1") continue;
    named.insert(state.unitId);
    if (!state.alive) {
      ++fallen;
      continue;
    }
    const auto health = bounds->MostHealth(AttackerOf(team, state.unitId, state.level));
    if (state.hp < 1 || (health && state.hp > *health)) return std::nullopt;
  }
  for (const auto& [unit, levels] : team)
    if (!levelTeam && !named.count(unit)) return std::nullopt;
  return fallen;
}

// Why the crowns a won battle's claim names contradict its report, or empty when none does: no
// crown claimed for ending under a tick is contradicted by a tick the battle reported. A crown for
// the team's few falls that the battle's end cannot confirm is withheld instead (`withheld` names
// each crown's position), and with it what hangs on it.
std::string CrownsRefusal(GameDatabase::Transaction& t, int64_t playerId, const std::string& pass,
                          const StageDesign::Stage& stage, const BattleReport& report, const std::string& starText,
                          std::vector<bool>& withheld) {
  const std::vector<bool> crowns = CrownsMet(starText, stage.extraTargets);
  withheld.assign(crowns.size(), false);
  for (size_t n = 0; n < crowns.size() && n < stage.tickUnder.size(); ++n)
    if (crowns[n] && stage.tickUnder[n] > 0 && report.lastTick >= stage.tickUnder[n]) return "a crown the battle's ticks deny";
  // A crown for the team's few falls stands on the battle's end: the units it names fallen, and
  // each unit of the team that took a single blow as large as the most health it can have. A
  // report without an end the server can take confirms no such crown.
  std::optional<std::optional<size_t>> falls;
  for (size_t n = 0; n < crowns.size() && n < stage.fallsAllowed.size(); ++n) {
    if (!crowns[n] || stage.fallsAllowed[n] < 0) continue;
    if (!falls) {
      const auto team = TeamLevelsOf(t, playerId, pass);
      const auto ended = EndFallsShown(report, team, !stage.levelTeamUnits.empty());
      falls = ended ? std::optional<size_t>(std::max(*ended, FallsShown(report, team))) : std::nullopt;
    }
    if (!*falls || **falls > static_cast<size_t>(stage.fallsAllowed[n])) withheld[n] = true;
  }
  if (std::find(withheld.begin(), withheld.end(), true) != withheld.end())
    CLog::Info("A crown for the team's falls of player " + std::to_string(playerId) + " is withheld: the battle's end " +
                   (*falls ? "shows more falls" : "does not name the team whole"),
               "StageHandlers");
  return {};
}

// Why a claimed win of a stage whose battle the wave mode's recorder reports does not fit the
// report, or empty when it fits: the report shows the battle, fought against this stage's own
// enemies (every one its waves must lose, each at the level they field it with), ended with each
// of them named fallen by the battle's end and brought down by the blows the summaries list, no
// more of those blows than the team can deal over the ticks reported; and no crown claimed for
// ending under a tick is contradicted by a tick the battle reported.
// A crown for the team's few falls that the battle's end cannot confirm (it leaves a unit of the
// team out, or names one standing with more health than it has) does not cost the win: it is
// withheld instead (`withheld` names each crown's position), and with it what hangs on it.
std::string WinRefusal(GameDatabase::Transaction& t, int64_t playerId, const std::string& pass,
                       const StageDesign::Stage& stage, const std::string& starText, std::vector<bool>& withheld) {
  const BattleReport report = ReadReport(t, playerId, pass, "Wave");
  if (std::string why = ReportRefusal(t, playerId, pass, report, stage.levelTeamUnits); !why.empty()) return why;
  // Every battle unit reports the hits it takes, so a battle won against the stage's enemies
  // shows the player's side hurting at least one of them; summaries with ticks alone are not a
  // battle.
  const bool fought = std::any_of(report.enemiesHurt.begin(), report.enemiesHurt.end(), [&](const std::string& id) {
    return stage.waveUnits.empty() || std::any_of(stage.waveUnits.begin(), stage.waveUnits.end(),
                                                  [&](const StageDesign::Stage::WaveUnit& u) { return u.unitId == id; });
  });
  if (!fought) return "no hit on the stage's enemies reported";
  if (std::string why = EnemiesRefusal(report, stage, EnteredTeamOf(t, playerId, pass)); !why.empty()) return why;
  // A won battle ends with the stage's enemies fallen, and the battle's end names them: without
  // it (its upload lost or never sent) the report does not show the win.
  if (!report.endStates) return "no battle's end reported";
  std::map<std::pair<std::string, int64_t>, int64_t> fallen;
  for (const auto& state : *report.endStates)
    if (state.team != "Player1" && !state.alive && !state.summoned) ++fallen[{state.unitId, state.level}];
  for (const auto& u : stage.waveUnits)
    if (std::find(stage.mustLose.begin(), stage.mustLose.end(), u.unitId) != stage.mustLose.end() &&
        fallen[{u.unitId, u.level}]-- <= 0)
      return "an enemy of the stage's waves the battle's end does not name fallen";
  if (std::string why = EndRefusal(
             report, [&](const std::string& unit, int64_t level) { return TargetOf(stage, unit, level); },
             LostReachOf(t, playerId, pass, report));
      !why.empty())
    return why;
  if (std::string why = ReachRefusal(
          t, playerId, pass, report, [&](const std::string& unit, int64_t level) { return StageTargetsOf(stage, unit, level); },
          MostTicksOf(stage));
      !why.empty())
    return why;
  return CrownsRefusal(t, playerId, pass, stage, report, starText, withheld);
}

// The crowns of a claim, as the text the result names them in, less those withheld.
std::string StarsGranted(const std::string& starText, int32_t targets, const std::vector<bool>& withheld) {
  const std::vector<bool> met = CrownsMet(starText, targets);
  Json out = Json::array();
  for (size_t n = 0; n < met.size(); ++n)
    if (met[n] && (n >= withheld.size() || !withheld[n])) out.push_back(n + 1);
  return out.dump();
}

// Settles the attempt's book pages by its battle's report: a carrier fell when the report, one
// the server believes of this attempt, names the carrier hurt by the player's side and fallen at
// the battle's end, and its blows bring it down. Each page asked for in the battle whose carrier
// fell is granted (once: a page held stays as it is); one asked for later, of this settled
// attempt, is granted on its asking. The pages granted now, as stored.
std::vector<PlayerStore::Item> SettlePages(GameDatabase::Transaction& t, int64_t playerId, const std::string& pass,
                                           const StageDesign::Stage& stage) {
  struct Carried {
    std::string page, unit;
    int64_t level = 0;
    bool asked = false;
  };
  std::vector<Carried> carried;
  auto q = t.Prepare("SELECT page_id, unit_id, unit_level, asked FROM user_stage_pages WHERE player_id = ? AND pass = ?");
  q.Bind(1, playerId).Bind(2, pass);
  while (q.Step()) carried.push_back({q.Text(0), q.Text(1), q.Int(2), q.Int(3) != 0});
  std::vector<PlayerStore::Item> granted;
  if (carried.empty()) return granted;
  const BattleReport report = ReadReport(t, playerId, pass, "Wave");
  const bool believed =
      ReportRefusal(t, playerId, pass, report, stage.levelTeamUnits).empty() && report.endStates &&
      DamageRefusal(report, stage, EnteredTeamOf(t, playerId, pass)).empty() &&
      EndRefusal(
             report, [&](const std::string& unit, int64_t level) { return TargetOf(stage, unit, level); },
             LostReachOf(t, playerId, pass, report)).empty() &&
      ReachRefusal(
          t, playerId, pass, report, [&](const std::string& unit, int64_t level) { return StageTargetsOf(stage, unit, level); },
          MostTicksOf(stage)).empty();
  for (const Carried& c : carried) {
    const bool fell = believed && report.enemyLevelsHurt.count({c.unit, c.level}) > 0 &&
                      std::any_of(report.endStates->begin(), report.endStates->end(), [&](const BattleReport::EndState& s) {
                        return s.team != "Player1" && !s.summoned && !s.alive && s.unitId == c.unit && s.level == c.level;
                      });
    if (!fell) continue;
    t.Prepare("UPDATE user_stage_pages SET fell = 1 WHERE player_id = ? AND pass = ? AND page_id = ? AND unit_id = ? AND unit_level = ?")
        .Bind(1, playerId)
        .Bind(2, pass)
        .Bind(3, c.page)
        .Bind(4, c.unit)
        .Bind(5, c.level)
        .Run();
    if (!c.asked) continue;
    const auto held = PlayerStore::FindItem(t, playerId, c.page, "flag");
    if (held && held->quantity > 0) continue;
    PlayerStore::Item page;
    if (PlayerStore::AddItem(t, playerId, c.page, "flag", 1, &page)) granted.push_back(page);
  }
  return granted;
}

Reply Enter(const Request& request) {
  const std::string chapterStageId = request.Text("chapterStageId", "");
  const std::string levelId = request.Text("levelId", "");
  if (chapterStageId.empty() && levelId.empty()) return Reply::Error("ERROR_STAGE_NOT_FOUND");
  const Named named = NameStage(chapterStageId, levelId);
  // Only a battle is entered: a story, a cinematic or a way into another chapter has no battle
  // whose result could be sent.
  if (!named.stage || named.stage->type != "Regular") return Reply::Error("ERROR_STAGE_NOT_FOUND");
  const ArenaParam arena = ArenaOf(request.Text("param", ""));
  // A ranked match is fought on the arena's own stage.
  if (arena.matchId && named.stage->id != StageDesign::kArenaStage) return Reply::Error("ERROR_STAGE_NOT_FOUND");
  // And the arena's stage holds nothing but a ranked match: without one it has no defence to meet.
  if (!arena.matchId && named.stage->id == StageDesign::kArenaStage) return Reply::Error("ERROR_PVP_MATCH_NOT_FOUND");
  const std::string teamText = request.Text("teamIndex", "");
  int64_t teamIndex = -1;
  try {
    teamIndex = teamText.empty() ? -1 : std::stoll(teamText);
  } catch (...) {
    teamIndex = -1;
  }
  std::string err, json;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t now = NowMs();
    PlayerStore::Account account = PlayerStore::Load(t, request.PlayerId(), now);
    if (!named.design->Open(t, request.PlayerId(), *named.stage, now)) {
      err = "ERROR_STAGE_LOCKED";
      return;
    }
    if (named.stage->dailyLimit >= 1 &&
        PlayerStore::DailyQuantity(t, request.PlayerId(), named.stage->id, "flag", now) >= named.stage->dailyLimit) {
      err = "ERROR_DAILY_EVENT_COUNT_EXPIRED";
      return;
    }
    UnitStore::EnsureStarting(t, request.PlayerId(), now / 1000);
    TeamStore::EnsureStarting(t, request.PlayerId());
    const TeamStore::Team* team = nullptr;
    const auto teams = TeamStore::Teams(t, request.PlayerId(), false);
    for (const auto& candidate : teams)
      if (candidate.teamIndex == teamIndex) team = &candidate;
    Json status = Json::array();
    if (team)
      for (const auto& place : team->units)
        if (auto unit = UnitStore::FindUnit(t, request.PlayerId(), place.unitInvId))
          status.push_back({{"unitId", unit->unitId}, {"stamina", UnitStore::StaminaNow(*unit, now / 1000)}});
    if (status.empty()) {
      err = "ERROR_TEAM_INVALID";
      return;
    }
    int64_t supportId = 0;
    // A support unit comes from a friend or from one of the players offered beside the friends;
    // before the wanted boss, from a member of the player's own guild alone. Never from the player
    // itself or anyone else the client names.
    if (const std::string support = request.Text("friendId", "Empty"); !support.empty() && support != "Empty") {
      int64_t other = 0;
      try {
        size_t used = 0;
        other = std::stoll(support, &used);
        if (used != support.size()) other = 0;
      } catch (...) {
        other = 0;
      }
      bool offered = false;
      if (named.stage->id == StageDesign::kWantedBossStage) {
        const int64_t guild = GuildStore::GuildOf(t, request.PlayerId());
        offered = other > 0 && other != request.PlayerId() && guild != 0 && GuildStore::GuildOf(t, other) == guild;
      } else {
        offered = other > 0 && other != request.PlayerId() &&
                  FriendStore::Has(t, request.PlayerId(), other, FriendStore::Relation::Friend);
        if (!offered && other > 0 && other != request.PlayerId())
          for (const auto& stranger : FriendStore::Strangers(t, request.PlayerId(), now))
            offered = offered || stranger.otherId == other;
      }
      // A ranked match is fought by the player's own team alone: its formation offers no support.
      if (!offered || arena.matchId) {
        err = "ERROR_FRIEND_NOT_FOUND";
        return;
      }
      supportId = other;
    }
    // The support units the attempt may field: the one the client names, when it is one the
    // support player lends at the levels the server shows it with, else each it lends.
    std::vector<Json> lent = supportId > 0 ? LentUnitsOf(t, supportId) : std::vector<Json>{};
    if (supportId > 0) {
      if (const std::string named = request.Text("friendUnitData", ""); !named.empty()) {
        const Json borrowed = Json::parse(named, nullptr, false);
        auto it = std::find_if(lent.begin(), lent.end(), [&](const Json& unit) { return LendsUnit(unit, borrowed); });
        if (it == lent.end()) {
          err = "ERROR_FRIEND_NOT_FOUND";
          return;
        }
        lent = {*it};
      }
      if (lent.empty()) {
        err = "ERROR_FRIEND_NOT_FOUND";
        return;
      }
    }
    Json arenaBattle;
    if (arena.matchId) {
      bool expired = false;
      auto running = PvpStore::Running(t, request.PlayerId(), *arena.matchId, now, &expired);
      if (!running) {
        err = expired ? "ERROR_PVP_MATCH_EXPIRED" : "ERROR_PVP_MATCH_NOT_FOUND";
        return;
      }
      const auto& banned = PvpStore::AttackBanList();
      for (const auto& s : status)
        if (std::find(banned.begin(), banned.end(), s["unitId"].get<std::string>()) != banned.end()) {
          err = "ERROR_PVP_UNIT_BANNED";
          return;
        }
      arenaBattle = PvpStore::BattleParam(*running);
    }
    // The wanted boss is entered freely a few times a game day, then with a paid ticket each.
    const bool bossEntry = named.stage->id == StageDesign::kWantedBossStage;
    std::optional<PlayerStore::Item> ticket;
    // A boss is fought only while its event runs: outside it no ticket is spent and no fight opens.
    if (bossEntry && !WantedBossCalendar::RunningBoss(t, now)) {
      err = "ERROR_WANTED_BOSS_NOT_FOUND";
      return;
    }
    if (bossEntry &&
        PlayerStore::DailyQuantity(t, request.PlayerId(), kBossEntryFlag, "flag", now) >= named.design->dailyFreeBossEntries) {
      ticket = PlayerStore::FindItem(t, request.PlayerId(), kBossPaidTicket, "item");
      if (!ticket || ticket->quantity < 1) {
        err = "ERROR_MATERIAL_NOT_ENOUGH";
        return;
      }
    }
    // The play's stamina is the server's to take, once every other rule has passed.
    const int32_t cost = named.design->StaminaCost(*named.stage, now);
    const int32_t have = PlayerStore::StaminaNow(account, now / 1000);
    if (have < cost) {
      err = "ERROR_USER_STAMINA_NOT_ENOUGH";
      return;
    }
    std::vector<PlayerStore::Item> spent;
    if (bossEntry) {
      if (ticket) {
        ticket->quantity -= 1;
        spent.push_back(PlayerStore::Put(t, request.PlayerId(), *ticket));
      }
      spent.push_back(PlayerStore::AddDaily(t, request.PlayerId(), kBossEntryFlag, "flag", 1, now));
    }
    Json user;
    if (cost > 0) {
      account.stamina = have - cost;
      account.staminaSetS = now / 1000;
      PlayerStore::Store(t, account);
      user = {{"stamina", account.stamina}, {"staminaSetTime", account.staminaSetS}};
    }
    t.Prepare("UPDATE user_stage_passes SET state = ? WHERE player_id = ? AND state = ?")
        .Bind(1, int64_t{kInactive})
        .Bind(2, request.PlayerId())
        .Bind(3, int64_t{kActive})
        .Run();
    // The older attempts are closed: their battle summaries can never be read again.
    t.Prepare("DELETE FROM user_stage_battle_status WHERE player_id = ?").Bind(1, request.PlayerId()).Run();
    t.Prepare("DELETE FROM user_stage_drops WHERE player_id = ?").Bind(1, request.PlayerId()).Run();
    t.Prepare("DELETE FROM user_stage_pages WHERE player_id = ?").Bind(1, request.PlayerId()).Run();
    const std::string pass = NewPass();
    t.Prepare("INSERT INTO user_stage_passes (player_id, pass, chapter_stage_id, level_id, state) VALUES (?, ?, ?, ?, ?)")
        .Bind(1, request.PlayerId())
        .Bind(2, pass)
        .Bind(3, chapterStageId)
        .Bind(4, levelId)
        .Bind(5, int64_t{kActive})
        .Run();
    // The team's own units, which a won result raises (a friend's support unit is not the player's).
    if (team)
      for (const auto& place : team->units)
        if (UnitStore::FindUnit(t, request.PlayerId(), place.unitInvId))
          t.Prepare("INSERT OR IGNORE INTO user_stage_team_units (player_id, pass, unit_inv_id) VALUES (?, ?, ?)")
              .Bind(1, request.PlayerId())
              .Bind(2, pass)
              .Bind(3, place.unitInvId)
              .Run();
    if (supportId > 0)
      t.Prepare("INSERT INTO user_stage_supports (player_id, pass, support_id) VALUES (?, ?, ?)")
          .Bind(1, request.PlayerId())
          .Bind(2, pass)
          .Bind(3, supportId)
          .Run();
    if (supportId > 0)
      t.Prepare("INSERT INTO user_stage_support_units (player_id, pass, units) VALUES (?, ?, ?)")
          .Bind(1, request.PlayerId())
          .Bind(2, pass)
          .Bind(3, Json(lent).dump())
          .Run();
    if (arena.matchId)
      t.Prepare("INSERT INTO user_stage_pvp_matches (player_id, pass, match_id) VALUES (?, ?, ?)")
          .Bind(1, request.PlayerId())
          .Bind(2, pass)
          .Bind(3, *arena.matchId)
          .Run();
    // The wave units' drops are drawn now, kept with the attempt and granted by a won result.
    Json itemDrops = Json::array();
    if (!named.stage->mode) {
      std::mt19937 random = Random();
      itemDrops = DrawUnitDrops(*named.stage, random);
      t.Prepare("INSERT INTO user_stage_drops (player_id, pass, drops) VALUES (?, ?, ?)")
          .Bind(1, request.PlayerId())
          .Bind(2, pass)
          .Bind(3, itemDrops.dump())
          .Run();
      // The book pages its foes carry, which a page asked for in the battle must be one of.
      for (const auto& unit : named.stage->waveUnits)
        if (!unit.bookPage.empty())
          t.Prepare("INSERT OR IGNORE INTO user_stage_pages (player_id, pass, page_id, unit_id, unit_level) VALUES (?, ?, ?, ?, ?)")
              .Bind(1, request.PlayerId())
              .Bind(2, pass)
              .Bind(3, unit.bookPage)
              .Bind(4, unit.unitId)
              .Bind(5, int64_t{unit.level})
              .Run();
    }
    Json reply{{"mess", {{"stagePass", pass}, {"teamStatus", status}, {"itemDrops", std::move(itemDrops)}}}};
    // The defence the match is fought against comes from the server's own match, never from the
    // client's parameters.
    if (!arenaBattle.is_null()) reply["mess"]["ArenaPVP"] = std::move(arenaBattle);
    if (!user.is_null()) reply["_user"] = user;
    json = reply.dump();
    if (!spent.empty()) {
      json.pop_back();
      json += R"(,"_inventory":)" + PlayerStore::InventorySection(spent, -1, -1, false) + "}";
    }
  });
  if (!err.empty()) return Reply::Error(err);
  return Reply::Ok(json);
}

// What a won stage teaches its player and the team's own units (the units the attempt's entry
// recorded, as they stand now). Favourability levels passed grant their rewards.
struct Raised {
  int64_t exp = 0, favorability = 0;
  std::vector<UnitStore::Unit> units;
  std::vector<Grant> items;
};
// The player's experience for plays worth that many stamina points, up to the level cap; what it
// gained.
int64_t RaisePlayer(PlayerStore::Account& account, const StageDesign& design, int64_t points, int64_t nowS) {
  const int64_t exp = std::min<int64_t>(std::max<int64_t>(points, 0), std::numeric_limits<int32_t>::max()) * kPlayerExpPerStamina;
  return PlayerStore::GainExp(account, exp, design.maxAccountLevel, nowS);
}

Raised RaiseTeam(GameDatabase::Transaction& t, int64_t playerId, const std::string& pass, const StageDesign& design,
                 const StageDesign::Stage& stage, int64_t now) {
  Raised out;
  const int64_t points = std::max<int64_t>(stage.stamina, 0) / 100;
  PlayerStore::Account account = PlayerStore::Load(t, playerId, now);
  out.exp = RaisePlayer(account, design, points, now / 1000);
  if (out.exp > 0) PlayerStore::Store(t, account);
  std::vector<std::string> invIds;
  auto q = t.Prepare("SELECT unit_inv_id FROM user_stage_team_units WHERE player_id = ? AND pass = ? ORDER BY unit_inv_id");
  q.Bind(1, playerId).Bind(2, pass);
  while (q.Step()) invIds.push_back(q.Text(0));
  const int32_t maxFavorability = CPlayerInfo::GetFavorabilityFromFavorabilityLevel(kMaxFavorabilityLevel);
  out.favorability = points * kFavorabilityPerStamina;
  for (const auto& invId : invIds) {
    auto unit = UnitStore::FindUnit(t, playerId, invId);
    if (!unit) continue;
    unit->totalExp = static_cast<int32_t>(std::clamp<int64_t>(int64_t{unit->totalExp} + points * kUnitExpPerStamina, 0, kMaxUnitExp));
    const int32_t levelBefore = std::min(CPlayerInfo::GetFavorabilityLevelFromFavorability(unit->favorability), kMaxFavorabilityLevel);
    unit->favorability =
        static_cast<int32_t>(std::clamp<int64_t>(int64_t{unit->favorability} + out.favorability, 0, std::max(maxFavorability, unit->favorability)));
    const int32_t levelAfter = std::min(CPlayerInfo::GetFavorabilityLevelFromFavorability(unit->favorability), kMaxFavorabilityLevel);
    if (levelAfter > levelBefore) {
      auto grants = GrantDrops(t, playerId, design.FavorabilityItems(unit->unitId, levelBefore, levelAfter));
      out.items.insert(out.items.end(), grants.begin(), grants.end());
    }
    UnitStore::StoreUnit(t, playerId, *unit);
    out.units.push_back(*unit);
  }
  return out;
}

Reply Result(const Request& request) {
  const std::string chapterStageId = request.Text("chapterStageId", "");
  const std::string levelId = request.Text("levelId", "");
  const std::string pass = request.Text("stagePass");
  const std::string clear = request.Text("gameClear");
  const std::string claimedStar = request.Text("star", "[]");
  const std::string battleStatus = request.Text("battleStatus", "");
  if (clear != "TRUE" && clear != "FALSE") throw GameHandlers::BadField("gameClear");
  std::string err, json;
  request.Write([&](GameDatabase::Transaction& t) {
    const auto attempt = FindAttempt(t, request.PlayerId(), pass);
    // A result sent again for an attempt it settled (its answer was lost on the way) gets the
    // answer the grant was made with, and nothing is granted twice.
    if (attempt && attempt->state != kActive && attempt->chapterStageId == chapterStageId && attempt->levelId == levelId) {
      auto settled = t.Prepare("SELECT reply FROM user_stage_settled WHERE player_id = ? AND pass = ?");
      settled.Bind(1, request.PlayerId()).Bind(2, pass);
      if (settled.Step()) {
        json = settled.Text(0);
        return;
      }
    }
    if (!IsOpenAttempt(attempt, chapterStageId, levelId)) {
      err = "ERROR_STAGE_PASS_INVALID";
      return;
    }
    // The stage the attempt entered, as the design data has it.
    const Named named = NameStage(attempt->chapterStageId, attempt->levelId);
    // A win is the battle's word, not the client's: one its report does not show is refused, and
    // the attempt stays open.
    // The crowns granted: those claimed, less any the report cannot confirm.
    std::string star = claimedStar;
    // A battle stage whose level the wave mode's recorder does not report (no wave battle, or a
    // level the level table lacks) has no report to show its win by: the win is not believed.
    if (clear == "TRUE" && named.stage && !named.stage->reported && !named.stage->mode) {
      CLog::Warn("The game server refused a stage result of player " + std::to_string(request.PlayerId()) +
                     ": a stage whose battle reports nothing to the server",
                 "StageHandlers");
      err = "ERROR_STAGE_RESULT_INVALID";
      return;
    }
    if (clear == "TRUE" && named.stage && named.stage->reported && !named.stage->mode && named.stage->dungeonRooms <= 0) {
      std::vector<bool> withheld;
      if (const std::string why = WinRefusal(t, request.PlayerId(), pass, *named.stage, star, withheld); !why.empty()) {
        CLog::Warn("The game server refused a stage result of player " + std::to_string(request.PlayerId()) + ": " + why,
                   "StageHandlers");
        err = "ERROR_STAGE_RESULT_INVALID";
        return;
      }
      star = StarsGranted(claimedStar, named.stage->extraTargets, withheld);
    }
    SetState(t, request.PlayerId(), pass, kInactive);
    Json items = Json::array();
    // The units the drops brought, as the reply lists them and as they are stored.
    Json units = Json::array();
    std::vector<UnitStore::Unit> joined;
    std::vector<PlayerStore::Item> changed;
    // The book pages the player picked up in the battle are granted now that it is over, for the
    // carriers its report shows fallen (judged with the team as it fought, before a win raises it).
    if (named.stage && !named.stage->mode) changed = SettlePages(t, request.PlayerId(), pass, *named.stage);
    const int64_t now = NowMs();
    auto list = [&](const std::vector<Grant>& grants, const char* rewardType) {
      for (const auto& g : grants) {
        changed.push_back(g.item);
        items.push_back({{"itemId", g.item.itemId}, {"invId", g.item.invId}, {"quantity", g.quantity}, {"type", "item"},
                         {"rewardType", rewardType}, {"newItem", g.newItem}});
      }
    };
    auto grantFlag = [&](const std::string& flag) {
      PlayerStore::Item item;
      if (PlayerStore::AddItem(t, request.PlayerId(), flag, "flag", 1, &item)) changed.push_back(item);
    };
    // The ranked match the attempt was entered for: won only by a clear within its time limit.
    Json fieldBuffResult = Json::object();
    if (auto matchId = MatchOfAttempt(t, request.PlayerId(), pass)) {
      auto m = PvpStore::FindMatch(t, "id = ?1 AND attack_player = ?2", *matchId, request.PlayerId());
      if (m && m->status == "playing") {
        const bool late = now > m->timeStart + PvpStore::kMatchMs;
        const bool won = clear == "TRUE" && !late && ArenaWinShown(t, request.PlayerId(), pass, battleStatus, *m);
        const auto outcome = won ? PvpStore::Outcome::Win : PvpStore::Outcome::Loss;
        fieldBuffResult["ArenaPVP"] =
            Json::parse(PvpStore::End(t, *m, outcome, late ? "timeout" : "battle", now).dump());
        // A match fought to its result counts for every PvP battle pass still collecting points.
        if (!late)
          for (const auto& p : BattlePassCalendar::Passes(t, now)) {
            if (!BattlePassCalendar::Collects(p, now)) continue;
            PlayerStore::Item points;
            if (PlayerStore::AddItem(t, request.PlayerId(), p.progressItem.itemId, p.progressItem.type,
                                     kPassPointsPerMatch, &points))
              changed.push_back(points);
          }
      }
    }
    if (attempt->chapterStageId == StageDesign::kWantedBossStage)
      RecordBossFight(t, request.PlayerId(), pass, battleStatus, now, named.stage);
    // A dungeon's clear is granted only for a run the result shows, and its crowns as a stage's
    // win grants them: none its ticks deny (that claim shows no run), none for few falls that
    // its end does not confirm.
    bool believed = clear == "TRUE" && (!named.stage || named.stage->dungeonRooms <= 0 ||
                                       DungeonClearShown(t, request.PlayerId(), pass, battleStatus, *named.stage));
    if (believed && named.stage && named.stage->dungeonRooms > 0) {
      std::vector<bool> withheld;
      const BattleReport report = ReadReport(t, request.PlayerId(), pass, "Wave");
      if (const std::string why = CrownsRefusal(t, request.PlayerId(), pass, *named.stage, report, claimedStar, withheld);
          !why.empty()) {
        CLog::Warn("The game server refused a dungeon's clear of player " + std::to_string(request.PlayerId()) + ": " + why,
                   "StageHandlers");
        believed = false;
      } else {
        star = StarsGranted(claimedStar, named.stage->extraTargets, withheld);
      }
    }
    Raised raised;
    if (believed && named.stage && !named.stage->mode) {
      const StageDesign::Stage& stage = *named.stage;
      std::mt19937 random = Random();
      auto cleared = PlayerStore::FindItem(t, request.PlayerId(), stage.id, "flag");
      auto grant = [&](std::vector<StageDesign::Drop> drops, const char* rewardType) {
        list(GrantDrops(t, request.PlayerId(), JoinDroppedUnits(t, request.PlayerId(), std::move(drops), now / 1000, rewardType, joined, units)),
             rewardType);
      };
      if (!cleared || cleared->quantity <= 0) {
        grantFlag(stage.id);
        grant(StageDesign::Draw(stage.firstTimeReward, random), "firstTime");
      }
      grant(StageDesign::Draw(stage.reward, random), "normal");
      // What the defeated units dropped in the battle, as the entry drew it.
      grant(PreparedDrops(t, request.PlayerId(), pass), "normal");
      // Each crown met is kept as the flag "<stage>_Star<n>" (the stage pages and the result show them).
      const std::vector<bool> crowns = CrownsMet(star, stage.extraTargets);
      for (size_t n = 0; n < crowns.size(); ++n) {
        if (!crowns[n]) continue;
        const std::string flag = stage.id + "_Star" + std::to_string(n + 1);
        auto held = PlayerStore::FindItem(t, request.PlayerId(), flag, "flag");
        if (!held || held->quantity <= 0) grantFlag(flag);
      }
      // The full clear: every extra target met.
      if (!stage.clearFlag.empty() && stage.clearFlag != stage.id && Crowns(star, stage.extraTargets) >= stage.extraTargets) {
        auto full = PlayerStore::FindItem(t, request.PlayerId(), stage.clearFlag, "flag");
        if (!full || full->quantity <= 0) grantFlag(stage.clearFlag);
      }
      if (stage.dailyLimit >= 1) changed.push_back(PlayerStore::AddDaily(t, request.PlayerId(), stage.id, "flag", 1, now));
      raised = RaiseTeam(t, request.PlayerId(), pass, *named.design, stage, now);
      // The favourability rewards are shown by the favourability level-ups, not in the reward list.
      for (const auto& g : raised.items) changed.push_back(g.item);
    }
    json = Json{{"mess", {{"exp", raised.exp}, {"favorability", raised.favorability}, {"items", items}, {"units", units},
                          {"fieldBuffResult", fieldBuffResult}}}}
               .dump();
    json.pop_back();
    json += R"(,"_inventory":)" + PlayerStore::InventorySection(changed, -1, -1, false);
    if (raised.exp > 0) {
      const PlayerStore::Account account = PlayerStore::Load(t, request.PlayerId(), now);
      json += R"(,"_user":)" +
              Json{{"exp", account.exp}, {"stamina", account.stamina}, {"staminaSetTime", account.staminaSetS}}.dump();
    }
    raised.units.insert(raised.units.end(), joined.begin(), joined.end());
    if (!raised.units.empty()) json += R"(,"_unit":)" + UnitStore::UnitSection(raised.units, false);
    json += "}";
    // The attempt is settled: its summaries have been read, and only its answer is kept (the
    // player's last one), for a retry.
    t.Prepare("DELETE FROM user_stage_battle_status WHERE player_id = ? AND pass = ?").Bind(1, request.PlayerId()).Bind(2, pass).Run();
    t.Prepare("DELETE FROM user_stage_settled WHERE player_id = ?").Bind(1, request.PlayerId()).Run();
    t.Prepare("INSERT INTO user_stage_settled (player_id, pass, reply) VALUES (?, ?, ?)")
        .Bind(1, request.PlayerId())
        .Bind(2, pass)
        .Bind(3, json)
        .Run();
  });
  if (!err.empty()) return Reply::Error(err);
  return Reply::Ok(json);
}

// A revival the player pays for: the attempt must be open, and it takes its premium currency.
Reply Revival(const Request& request) {
  const std::string pass = request.Text("stagePass");
  std::string err, json;
  request.Write([&](GameDatabase::Transaction& t) {
    auto a = FindAttempt(t, request.PlayerId(), pass);
    if (!a || a->state != kActive) {
      err = "ERROR_STAGE_PASS_INVALID";
      return;
    }
    if (!PlayerStore::SpendMagicBars(t, request.PlayerId(), kRevivalMagicBars)) {
      err = "ERROR_MAGIC_BAR_NOT_ENOUGH";
      return;
    }
    json = R"({"mess":{},"_inventory":)" +
           PlayerStore::InventorySection({}, PlayerStore::MagicBars(t, request.PlayerId(), false),
                                         PlayerStore::MagicBars(t, request.PlayerId(), true), false) +
           "}";
  });
  if (!err.empty()) return Reply::Error(err);
  return Reply::Ok(json);
}

Reply StageState(const Request& request) {
  const std::string levelId = request.Text("levelId");
  const std::string pass = request.Text("stagePass");
  int32_t state = kInvalid;
  request.Read([&](GameDatabase::Transaction& t) {
    auto a = FindAttempt(t, request.PlayerId(), pass);
    if (a && a->levelId == levelId) state = a->state;
  });
  return Reply::Ok(Json{{"mess", {{"state", state}}}}.dump());
}

// The arena's resign: a free skip of the arena stage, once, for the player's running match.
Reply Resign(const Request& request, const StageDesign::Stage& stage, int64_t matchId) {
  if (stage.id != StageDesign::kArenaStage || request.Text("skipType") != "FREE" || request.Int("count") != 1)
    return Reply::Error("ERROR_BAD_FIELD");
  std::string err, json;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t now = NowMs();
    bool expired = false;
    auto m = PvpStore::Running(t, request.PlayerId(), matchId, now, &expired);
    if (!m) {
      err = expired ? "ERROR_PVP_MATCH_EXPIRED" : "ERROR_PVP_MATCH_NOT_FOUND";
      return;
    }
    Json arena = Json::parse(PvpStore::End(t, *m, PvpStore::Outcome::Loss, "resign", now).dump());
    json = Json{{"mess", {{"exp", 0}, {"items", Json::array()}, {"units", Json::array()},
                          {"fieldBuffResult", Json::array({{{"ArenaPVP", std::move(arena)}}})}}}}
               .dump();
  });
  if (!err.empty()) return Reply::Error(err);
  return Reply::Ok(json);
}

Reply Skip(const Request& request) {
  const std::string levelId = request.Text("levelId");
  const std::string chapterStageId = request.Text("chapterStageId", "");
  const int64_t count = request.Int("count");
  const std::string type = request.Text("skipType");
  if (count < 1 || count > kMaxSkipCount) return Reply::Error("ERROR_SKIP_COUNT");
  const Named named = NameStage(chapterStageId, levelId);
  if (!named.stage) return Reply::Error("ERROR_STAGE_NOT_FOUND");
  const StageDesign::Stage& stage = *named.stage;
  // The arena's resign is a free skip of one in every edition, whatever the edition charges for
  // the skips of other stages; it has its own checks.
  if (const ArenaParam arena = ArenaOf(request.Text("param", "")); arena.matchId) return Resign(request, stage, *arena.matchId);
  // Each edition pays for skips in its own way: a type its mode does not use is refused.
  const bool withTicketAndStamina = request.EditionRules().skipWithTicketAndStamina;
  if (withTicketAndStamina ? type != "TICKET_WITH_STAMINA" : type != "FREE" && type != "TICKET" && type != "STAMINA")
    throw GameHandlers::BadField("skipType");
  const bool tickets = type == "TICKET" || type == "TICKET_WITH_STAMINA";
  const bool stamina = type == "STAMINA" || type == "TICKET_WITH_STAMINA";
  std::string err, json;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t now = NowMs();
    PlayerStore::Account account = PlayerStore::Load(t, request.PlayerId(), now);
    auto cleared = PlayerStore::FindItem(t, request.PlayerId(), stage.id, "flag");
    if (stage.mode || !cleared || cleared->quantity <= 0) {
      err = "ERROR_STAGE_NOT_CLEARED";
      return;
    }
    if (!named.design->Open(t, request.PlayerId(), stage, now)) {
      err = "ERROR_STAGE_LOCKED";
      return;
    }
    // A skip is for a stage fully cleared: every crown of its extra targets held.
    bool crowned = stage.skippable;
    for (int32_t n = 1; crowned && n <= stage.extraTargets; ++n) {
      auto crown = PlayerStore::FindItem(t, request.PlayerId(), stage.id + "_Star" + std::to_string(n), "flag");
      crowned = crown && crown->quantity > 0;
    }
    if (!crowned) {
      err = "ERROR_STAGE_CANNOT_SKIP";
      return;
    }
    if (stage.dailyLimit >= 1 &&
        PlayerStore::DailyQuantity(t, request.PlayerId(), stage.id, "flag", now) + count > stage.dailyLimit) {
      err = "ERROR_DAILY_EVENT_COUNT_EXPIRED";
      return;
    }
    // The day's skips: free ones within the free count, and every skip of the daily-free mode
    // within the daily maximum (the ticket-and-stamina mode has none).
    const int32_t used = PlayerStore::DailyQuantity(t, request.PlayerId(), kSkipCountFlag, "flag", now);
    if ((type == "FREE" && used + count > named.design->dailyFreeSkips) ||
        (!withTicketAndStamina && used + count > named.design->dailyMaxSkips)) {
      err = "ERROR_NO_SKIP_COUNT";
      return;
    }
    // Everything is checked before anything is spent.
    const int64_t cost = stamina ? int64_t{named.design->StaminaCost(stage, now)} * count : 0;
    const int32_t have = PlayerStore::StaminaNow(account, now / 1000);
    if (have < cost) {
      err = "ERROR_USER_STAMINA_NOT_ENOUGH";
      return;
    }
    auto held = PlayerStore::FindItem(t, request.PlayerId(), kSkipTicket, "item");
    if (tickets && (!held || held->quantity < count)) {
      err = "ERROR_MATERIAL_NOT_ENOUGH";
      return;
    }
    std::vector<PlayerStore::Item> changed;
    if (tickets) {
      held->quantity -= static_cast<int32_t>(count);
      changed.push_back(PlayerStore::Put(t, request.PlayerId(), *held));
    }
    Json user;
    if (stamina) {
      account.stamina = static_cast<int32_t>(have - cost);
      account.staminaSetS = now / 1000;
      user = {{"stamina", account.stamina}, {"staminaSetTime", account.staminaSetS}};
    }
    // A skip teaches the player what its plays would (no team fights in it).
    const int32_t staminaBefore = account.stamina;
    const int64_t exp = RaisePlayer(account, *named.design, std::max<int64_t>(stage.stamina, 0) * count / 100, now / 1000);
    if (exp > 0) user["exp"] = account.exp;
    if (account.stamina != staminaBefore) {
      user["stamina"] = account.stamina;
      user["staminaSetTime"] = account.staminaSetS;
    }
    if (stamina || exp > 0) PlayerStore::Store(t, account);
    changed.push_back(PlayerStore::AddDaily(t, request.PlayerId(), kSkipCountFlag, "flag", static_cast<int32_t>(count), now));
    if (stage.dailyLimit >= 1)
      changed.push_back(PlayerStore::AddDaily(t, request.PlayerId(), stage.id, "flag", static_cast<int32_t>(count), now));
    std::mt19937 random = Random();
    std::vector<StageDesign::Drop> drops;
    for (int64_t i = 0; i < count; ++i)
      for (auto& d : StageDesign::Draw(stage.reward, random)) drops.push_back(std::move(d));
    Json items = Json::array();
    for (const auto& g : GrantDrops(t, request.PlayerId(), drops)) {
      changed.push_back(g.item);
      items.push_back({{"itemId", g.item.itemId}, {"invId", g.item.invId}, {"quantity", g.quantity}, {"type", "item"}});
    }
    Json reply{{"mess", {{"exp", exp}, {"items", items}, {"units", Json::array()}, {"fieldBuffResult", Json::array()}}}};
    if (!user.is_null()) reply["_user"] = user;
    json = reply.dump();
    json.pop_back();
    json += R"(,"_inventory":)" + PlayerStore::InventorySection(changed, -1, -1, false) + "}";
  });
  if (!err.empty()) return Reply::Error(err);
  return Reply::Ok(json);
}

// A battle's hit summary, kept with the player's open attempt; a summary that is no JSON object,
// is too large, or comes without an open attempt is refused and nothing is kept.
constexpr size_t kMaxBattleStatus = 64 * 1024;
constexpr int64_t kMaxBattleStatusPerAttempt = 1000;
// A player keeps the summaries of one open attempt (older attempts' go at the next entry, a
// settled one's with its result), and no more than this of them.
constexpr int64_t kMaxBattleStatusBytes = int64_t{2} << 20;

Reply BattleStatus(const Request& request) {
  const std::string name = request.Text("fieldBuffName");
  if (name.empty() || name.size() > 64) throw GameHandlers::BadField("fieldBuffName");
  const std::string text = request.Text("param");
  if (text.size() > kMaxBattleStatus) throw GameHandlers::BadField("param");
  const Json param = Json::parse(text, nullptr, false);
  if (param.is_discarded() || !param.is_object()) throw GameHandlers::BadField("param");
  std::string err;
  request.Write([&](GameDatabase::Transaction& t) {
    auto open = t.Prepare("SELECT pass FROM user_stage_passes WHERE player_id = ? AND state = ?");
    open.Bind(1, request.PlayerId()).Bind(2, int64_t{kActive});
    if (!open.Step()) {
      err = "ERROR_STAGE_PASS_INVALID";
      return;
    }
    const std::string pass = open.Text(0);
    const std::string kept = param.dump();
    auto count = t.Prepare(
        "SELECT COUNT(*), COALESCE(SUM(LENGTH(param)), 0) FROM user_stage_battle_status WHERE player_id = ?");
    count.Bind(1, request.PlayerId());
    if (count.Step() && (count.Int(0) >= kMaxBattleStatusPerAttempt ||
                         count.Int(1) + static_cast<int64_t>(kept.size()) > kMaxBattleStatusBytes))
      return;
    t.Prepare("INSERT INTO user_stage_battle_status (player_id, pass, field_buff_name, param, received_ms) VALUES (?, ?, ?, ?, ?)")
        .Bind(1, request.PlayerId())
        .Bind(2, pass)
        .Bind(3, name)
        .Bind(4, kept)
        .Bind(5, NowMs())
        .Run();
  });
  if (!err.empty()) return Reply::Error(err);
  return Reply::Ok(R"({"mess":{}})");
}

}  // namespace

SERVER_GAME_HANDLER("UserStage/API_enter", Enter);
SERVER_GAME_HANDLER("UserStage/API_result", Result);
SERVER_GAME_HANDLER("UserStage/API_revival", Revival);
SERVER_GAME_HANDLER("UserStage/API_stageState", StageState);
SERVER_GAME_HANDLER("UserStage/API_skipStage2", Skip);
SERVER_GAME_HANDLER("UserStage/API_battleStatus", BattleStatus);

}  // namespace server

