/*
 * Turns the game's setting, unit, level and chapter tables into one shared, read-only design of
 * stages, and answers the server's questions about it. The first Get runs Read under a mutex and
 * keeps the result; later calls share it until the registered reset drops it. Read goes through
 * the tables in a fixed order, because levels need the units' hit points and stages copy what was
 * gathered per level. Lock, unlock, reward and drop lists are kept as JSON text and parsed again
 * when Open or Draw needs them. Malformed or oddly typed JSON mostly falls back to defaults or
 * empty lists.
 */
#include "server/game/StageDesign.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <cmath>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <tuple>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "data/CB_UnitData.h"
#include "data/CUnitLevel.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "core/math/CMath.h"
#include "data/CB_Database_Chapter.h"
#include "data/CB_Database_Level.h"
#include "data/CB_Database_Unit.h"
#include "data/CGameSetting.h"
#include "engine/app/Resources.h"
#include "engine/base/EnumNames.h"
#include "engine/base/ResetRegistry.h"
#include "player/CPlayerInfo.h"
#include "server/game/PlayerStore.h"
#include "server/game/SampleEvents.h"
#include "server/game/UnitStore.h"

namespace server {
namespace {

using Json = nlohmann::json;

// The one state the process shares. The mutex guards all the other fields, so they are read and
// written only while it is held.
struct State {
  std::mutex mutex;
  std::shared_ptr<const StageDesign> design;
  std::optional<uint32_t> drawSeed;  // fixed by a local server that must repeat itself
  uint32_t drawsHandedOut = 0;
};
// Built at the first call, which the language makes thread-safe, so static initializers in other
// places may use it whatever order they run in.
State& S() {
  static State s;
  return s;
}
// Drops the kept design, so that the next Get reads the tables again. Callers that still hold the
// old shared pointer keep a valid design, since only this reference to it goes.
const engine::ResetRegistry::Registration kReset_StageDesign{"server.StageDesign", [] {
  std::lock_guard lock(S().mutex);
  S().design.reset();
  S().drawSeed.reset();
  S().drawsHandedOut = 0;
}};

constexpr int64_t kDayMs = 24LL * 3600 * 1000;
// The server answers its times in "Asia/Shanghai" (no daylight saving); a game day turns at 04:00.
constexpr int64_t kZoneOffsetMs = 8LL * 3600 * 1000;
constexpr int64_t kDayTurnMs = 4LL * 3600 * 1000;
// Drop lists nest "AllItem" and "OneItem" lists; data deeper than this is refused, not followed.
constexpr int32_t kMaxDropDepth = 8;

// Parameters that hold no object are left out. An empty list becomes "[]", which ParseList reads
// back as no conditions or no drops.
std::string ListJson(const ParamList& list) {
  Json out = Json::array();
  for (const KeptParam& p : list)
    if (const auto& o = p.Object()) out.push_back(Json::parse(o->ToJsonString(), nullptr, false));
  return out.dump();
}

// Parsing does not throw here: text that is no JSON, or JSON that is no array, gives an empty
// array, so callers can loop over the result without checking it.
Json ParseList(const std::string& text) {
  Json j = Json::parse(text, nullptr, false);
  return j.is_array() ? j : Json::array();
}

// Only whole numbers count: a missing key, a string or a fraction such as 2.5 gives the fallback.
int32_t IntOf(const Json& o, const char* key, int32_t fallback) {
  auto it = o.find(key);
  return it != o.end() && it->is_number_integer() ? it->get<int32_t>() : fallback;
}
std::string TextOf(const Json& o, const char* key, const std::string& fallback = "") {
  auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : fallback;
}
// A missing or unknown comparison means "at least", so a condition that names just an amount reads
// as a minimum.
CMath::ECompareType CompareOf(const Json& o) {
  return enumnames::Parse<CMath::ECompareType>(TextOf(o, "Compare", "GreaterEqual")).value_or(CMath::ECompareType::GreaterEqual);
}

// The player's state that conditions read, found once a check.
class Player {
 public:
  // Holds the transaction by reference, so a Player must not outlive it. Items, units and events
  // are fetched when a condition first asks for them, and later conditions of the same check reuse
  // them; what is written in between is not seen.
  Player(GameDatabase::Transaction& t, int64_t playerId, int64_t nowMs) : t_(t), playerId_(playerId), nowMs_(nowMs) {}

  // Sums the rows that match on id, type and period alike. A row whose end time has been reached
  // no longer counts, even at that very millisecond; one without an end time does.
  int32_t Quantity(const std::string& itemId, const std::string& type, int32_t period) {
    if (!items_) items_ = PlayerStore::Items(t_, playerId_);
    int32_t n = 0;
    for (const auto& i : *items_)
      if (i.itemId == itemId && i.type == type && i.period == period && (!i.timeEnd || *i.timeEnd > nowMs_))
        n += i.quantity;
    return n;
  }
  // Looked up afresh at each call, unlike items and units. A player without an account row is
  // taken to have no experience.
  int32_t AccountLevel() {
    auto account = PlayerStore::Find(t_, playerId_);
    return CPlayerInfo::GetAccountLevelFromTotalExp(account ? account->exp : 0);
  }
  std::optional<UnitStore::Unit> UnitOf(const std::string& unitId) {
    if (!units_) units_ = UnitStore::Units(t_, playerId_);
    for (const auto& u : *units_)
      if (u.unitId == unitId) return u;
    return std::nullopt;
  }
  // Null marks events not read yet. Whatever is parsed, the result ends up an array, so a failed
  // parse is not repeated and callers can loop over it.
  const Json& Events() {
    if (events_.is_null()) {
      events_ = Json::parse(SampleEvents::EventsJson(nowMs_), nullptr, false);
      if (!events_.is_array()) events_ = Json::array();
    }
    return events_;
  }
  int64_t NowMs() const { return nowMs_; }

 private:
  GameDatabase::Transaction& t_;
  int64_t playerId_, nowMs_;
  std::optional<std::vector<PlayerStore::Item>> items_;
  std::optional<std::vector<UnitStore::Unit>> units_;
  Json events_;
};

// Gives 0 for Sunday to 6 for Saturday. At time 0 it is 08:00 in the server's zone; less the 4
// hours of the day turn that is 04:00 on day 0, and (0 + 7 + 4) % 7 = 4, a Thursday. At 03:59
// local time the weekday is still that of the day before.
int32_t GameWeekday(int64_t nowMs) {
  const int64_t local = nowMs + kZoneOffsetMs - kDayTurnMs;
  // Integer division rounds toward zero, so negative times are shifted first to round down: a
  // local value of -1 gives day -1, not day 0.
  const int64_t day = local >= 0 ? local / kDayMs : (local - kDayMs + 1) / kDayMs;
  return static_cast<int32_t>(((day % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
}

// "UnitLevel" and any type not named here end at the last line, the level worked out from total
// experience. Favorability is likewise stored as a running total and turned into a level here,
// while the other levels are stored as they are.
int32_t UnitLevelOf(const UnitStore::Unit& u, const std::string& type) {
  if (type == "SkillLevel") return u.skillLevel;
  if (type == "Passive1Level") return u.passive1Level;
  if (type == "Passive2Level") return u.passive2Level;
  if (type == "BreakLevel") return u.breakLevel;
  if (type == "ExtraStarLevel") return u.extraStarLevel;
  if (type == "FavorabilityLevel") return CPlayerInfo::GetFavorabilityLevelFromFavorability(u.favorability);
  return CPlayerInfo::GetUnitLevelFromTotalExp(u.totalExp);
}

// Whether one condition object holds; none for an object of no known kind, which decides
// nothing. Kinds are tried in the client's order.
std::optional<bool> Holds(const Json& c, Player& player) {
  // The first kind found decides, and keys of later kinds in the same object are ignored. The
  // empty result differs from false on purpose: Available reads it so that an unknown kind closes
  // a stage in neither list.
  if (!c.is_object()) return std::nullopt;
  // A cleared stage is remembered as an inventory row of type "flag" with period 0, so owning at
  // least one is the test.
  if (c.contains("Clear")) return player.Quantity(TextOf(c, "Clear"), "flag", 0) > 0;
  // Takes one weekday number or a list of them, of which one has to match. A value of another
  // shape holds on no day.
  if (auto w = c.find("Weekday"); w != c.end()) {
    const int32_t today = GameWeekday(player.NowMs());
    if (w->is_number_integer()) return w->get<int32_t>() == today;
    if (w->is_array())
      for (const auto& d : *w)
        if (d.is_number_integer() && d.get<int32_t>() == today) return true;
    return false;
  }
  // Never holds, whatever its value, so in an unlock list this one entry is enough to keep the
  // stage shut.
  if (c.contains("Locked")) return false;
  if (c.contains("Event")) {
    const std::string id = TextOf(c, "Event");
    // Events may share an id: one that is not running is passed over, so that a later one with the
    // same id can still answer. Start and end times both belong to the event.
    for (const auto& e : player.Events()) {
      if (!e.is_object() || TextOf(e, "eventId") != id) continue;
      const int64_t start = e.value("timeStart", int64_t{0}), end = e.value("timeEnd", int64_t{0});
      if (player.NowMs() < start || player.NowMs() > end) continue;
      auto after = c.find("_AfterDayStart");
      if (after == c.end() || !after->is_number()) return true;
      // The delay is counted in days from the event's start and may be a fraction: 1.5 means
      // 129,600,000 ms. The condition holds only once that moment has passed, not at it.
      return player.NowMs() > start + static_cast<int64_t>(after->get<double>() * static_cast<double>(kDayMs));
    }
    return false;
  }
  if (auto it = c.find("Item"); it != c.end()) {
    // With all defaults the condition asks for at least one item of the regular inventory. A value
    // that is no object is treated as an empty one, and an unknown "InvType" counts as REGULAR.
    const Json o = it->is_object() ? *it : Json::object();
    const std::string type = TextOf(o, "Type", "item");
    const auto period = enumnames::Parse<CPlayerInfo::CInventory::EInventoryType>(TextOf(o, "InvType", "REGULAR"));
    const int32_t owned = player.Quantity(TextOf(o, "ItemId"), type, static_cast<int32_t>(period.value_or(CPlayerInfo::CInventory::EInventoryType::REGULAR)));
    return CMath::Compare(owned, CompareOf(o), IntOf(o, "Quantity", 1));
  }
  if (auto it = c.find("UnitLevel"); it != c.end()) {
    const Json o = it->is_object() ? *it : Json::object();
    auto unit = player.UnitOf(TextOf(o, "UnitId"));
    // A unit the player does not own fails the condition whatever the comparison, even one such as
    // "less than" that a level of 0 would meet.
    if (!unit) return false;
    return CMath::Compare(UnitLevelOf(*unit, TextOf(o, "LevelType", "UnitLevel")), CompareOf(o), IntOf(o, "Value", 0));
  }
  if (auto it = c.find("UserLevel"); it != c.end()) {
    // The object form names a level and a comparison; a bare number n is short for "at least n".
    // Another shape asks for level 0.
    if (it->is_object()) return CMath::Compare(player.AccountLevel(), CompareOf(*it), IntOf(*it, "Level", 0));
    return CMath::Compare(player.AccountLevel(), CMath::ECompareType::GreaterEqual, it->is_number_integer() ? it->get<int32_t>() : 0);
  }
  return std::nullopt;
}

// A lock list closes when one of its conditions holds; an unlock list when one does not.
bool Available(const std::string& lock, const std::string& unlock, Player& player) {
  // Undecided conditions fall to the open side in both lists: false here, true below. Two empty
  // lists therefore leave the stage open, while a lock list of {"Weekday": 0} shuts it for the
  // whole of a Sunday.
  for (const auto& c : ParseList(lock))
    if (Holds(c, player).value_or(false)) return false;
  for (const auto& c : ParseList(unlock))
    if (!Holds(c, player).value_or(true)) return false;
  return true;
}

// Appends to `out` in list order and does not merge repeated items. Each nested list is one step
// deeper; a list beyond the limit adds nothing, while its neighbours are still drawn. An entry is
// read as "Item" first, then "AllItem", then "OneItem".
void DrawInto(const Json& entries, std::mt19937& random, int32_t depth, std::vector<StageDesign::Drop>& out) {
  if (!entries.is_array() || depth > kMaxDropDepth) return;
  for (const auto& e : entries) {
    if (!e.is_object()) continue;
    if (auto item = e.find("Item"); item != e.end() && item->is_string()) {
      const int32_t count = IntOf(e, "Count", 1);
      // Entries with an empty id or a count of zero or less give nothing, so callers see only
      // positive counts.
      if (count > 0 && !item->get<std::string>().empty()) out.push_back({item->get<std::string>(), count});
    } else if (auto all = e.find("AllItem"); all != e.end()) {
      DrawInto(*all, random, depth + 1, out);
    } else if (auto one = e.find("OneItem"); one != e.end() && one->is_array() && !one->empty()) {
      // Each place in the list has the same chance, so repeating an entry gives it more weight: A,
      // A, B yields A two times in three.
      std::uniform_int_distribution<size_t> pick(0, one->size() - 1);
      // The picked entry is wrapped in a list of its own so that it goes through the same reading
      // as any other, and may itself be a nested list.
      DrawInto(Json::array({(*one)[pick(random)]}), random, depth + 1, out);
    }
  }
}

// A wave unit's hit points as the battle gives them: its row at the entry's levels.
int64_t StageDesignHitPointsOf(CB_Database_Unit* units, const Json& entry, const std::string& unitId) {
  // Without a table, an id or a row the unit counts 0 hit points, so that it still has a place in
  // the wave list and adds nothing to the stage's total.
  if (!units || unitId.empty()) return 0;
  auto row = units->Item(unitId);
  if (!row) return 0;
  auto level = [&entry](const char* key, int32_t fallback) {
    auto v = entry.find(key);
    return v != entry.end() && v->is_number_integer() ? v->get<int32_t>() : fallback;
  };
  // Levels the entry leaves out start at 1, break and extra star levels at 0. A negative break
  // level is raised to 0.
  const CUnitLevel levels(level("Level", 1), level("SkillLevel", 1), level("Passive1Level", 1), level("Passive2Level", 1),
                          std::max(level("LevelBreak", 0), 0), level("ExtraStarLevel", 0), 1, level("DefenseLevel", 1));
  auto data = CB_Database_UnitData::GetUnitDataByLevel(row, &levels, nullptr, false, false, true);
  return data ? std::max<int64_t>(data->m_hpMax, 0) : 0;
}

// A wave unit that stands on the player's side (a run's artifact box) is none of the enemies the
// battle fields against the player.
bool StageDesignStandsWithThePlayer(const Json& unit) {
  // The search is pinned to position 0, so the team's name has to begin with "Player";
  // "EnemyPlayer" would not count. A unit without a team is an enemy.
  auto team = unit.find("Team");
  return team != unit.end() && team->is_string() && team->get<std::string>().rfind("Player", 0) == 0;
}

// The units of a wave level in the order the battle walks them, each with its drop list.
// The levels a dungeon's rooms field each wave of its level at, by the wave's place in the list:
// a room entered through a wave set with a level of its own ("Level" of 1 or more) fields the
// wave it opens, and the waves that follow on in the same scene (up to the next naming a scene of
// its own), from "Level" less "LevelRandom" (no lower than 1) to "Level" plus "LevelRandom". The
// run's first wave and a wave a room without a level opens (or no room opens) keep their own.
// The levels a dungeon room with a level of its own ("Level" of 1 or more) fields the waves it
// opens at: "Level" less "LevelRandom" (no lower than 1) to "Level" plus "LevelRandom"; none for
// a room that sets no level.
std::optional<std::pair<int32_t, int32_t>> StageDesignRoomSpanOf(const Json& room) {
  if (!room.is_object()) return std::nullopt;
  const Json base = room.value("Level", Json()), spread = room.value("LevelRandom", Json());
  if (!base.is_number_integer() || base.get<int64_t>() < 1) return std::nullopt;
  // Worked out in 64 bits and clamped at the end, so that large table values cannot overflow.
  // Level 10 with a spread of 3 gives 7 to 13; level 2 with a spread of 5 gives 1 to 7. A negative
  // or missing spread counts as 0, which leaves a single level.
  const int64_t at = std::min<int64_t>(base.get<int64_t>(), INT32_MAX);
  const int64_t by = spread.is_number_integer() ? std::clamp<int64_t>(spread.get<int64_t>(), 0, INT32_MAX) : 0;
  return std::pair<int32_t, int32_t>(static_cast<int32_t>(std::max<int64_t>(at - by, 1)),
                                     static_cast<int32_t>(std::min<int64_t>(at + by, INT32_MAX)));
}

// Says for one wave at which levels its units may be met. `spans` gets one entry each time a room
// with a level opens the wave, so the same span may appear twice; `own` says that the units'
// written levels are valid as well. Both can apply to one wave.
struct DungeonWaveLevels {
  std::vector<std::pair<int32_t, int32_t>> spans;
  bool own = false;
};
// The result has one entry per wave, at the wave's own index, which WaveUnitsOf relies on. `level`
// has to be a JSON object, as its caller makes sure.
std::vector<DungeonWaveLevels> DungeonWaveLevelsOf(const Json& level) {
  const Json wave = level.is_object() ? level.value("Wave", Json::object()) : Json::object();
  const Json waves = wave.is_object() ? wave.value("Wave", Json::array()) : Json::array();
  if (!waves.is_array()) return {};
  std::vector<DungeonWaveLevels> out(waves.size());
  const Json dungeon = level.value("Dungeon", Json::object());
  const Json rooms = dungeon.is_object() ? dungeon.value("RoomList", Json::array()) : Json::array();
  const Json sets = dungeon.is_object() ? dungeon.value("WaveSet", Json::array()) : Json::array();
  std::vector<bool> opened(waves.size(), false);
  const auto sceneOf = [&](size_t i) { return waves[i].is_object() && waves[i].contains("SceneName"); };
  // Marks the wave at `from` and those after it, up to the next that names a scene. With scenes
  // named at waves 0 and 2 of four, starting at 0 marks 0 and 1, and starting at 2 marks 2 and 3.
  // The starting wave's own scene does not stop it.
  const auto field = [&](size_t from, const std::optional<std::pair<int32_t, int32_t>>& span) {
    for (size_t i = from; i < waves.size(); ++i) {
      if (i > from && sceneOf(i)) break;
      opened[i] = true;
      if (span) out[i].spans.push_back(*span);
      else out[i].own = true;
    }
  };
  // The run's first wave and its followers may be met at their written levels, even when a room
  // opens the same waves at a span as well.
  field(0, std::nullopt);
  for (const auto& room : rooms.is_array() ? rooms : Json::array()) {
    const Json start = room.is_object() ? room.value("StartWaveSetId", Json()) : Json();
    if (!start.is_string()) continue;
    const std::optional<std::pair<int32_t, int32_t>> span = StageDesignRoomSpanOf(room);
    for (const auto& set : sets.is_array() ? sets : Json::array()) {
      if (!set.is_object() || set.value("SetId", Json()) != start) continue;
      const Json ids = set.value("WaveId", Json::array());
      for (const auto& id : ids.is_array() ? ids : Json::array())
        for (size_t i = 0; i < waves.size(); ++i)
          if (waves[i].is_object() && waves[i].value("Id", Json()) == id) field(i, span);
    }
  }
  // Without this, a wave that nothing opens would have neither a span nor its own level, and
  // FieldedAt would refuse its units at all levels.
  for (size_t i = 0; i < waves.size(); ++i)
    if (!opened[i]) out[i].own = true;
  return out;
}

std::vector<StageDesign::Stage::WaveUnit> WaveUnitsOf(const CSON& param, CB_Database_Unit* unitTable) {
  std::vector<StageDesign::Stage::WaveUnit> out;
  const Json level = Json::parse(param.ToJsonString(), nullptr, false);
  const Json wave = level.is_object() ? level.value("Wave", Json::object()) : Json::object();
  if (!wave.is_object()) return out;
  const bool dungeon = level.contains("Dungeon");
  const std::vector<DungeonWaveLevels> roomLevels = dungeon ? DungeonWaveLevelsOf(level) : std::vector<DungeonWaveLevels>{};
  // Points at the levels of the wave being added and is captured by reference, so setting it
  // before a call to addUnits is what ties the two together. Null means that the level is no
  // dungeon or the wave has no entry.
  const DungeonWaveLevels* fielded = nullptr;
  const auto addUnits = [&out, unitTable, &fielded](const Json& w) {
    if (!w.is_object()) return;
    const Json units = w.value("Units", Json::array());
    for (const auto& unit : units.is_array() ? units : Json::array()) {
      // A unit without an id is still listed, with no hit points, so that the units after it keep
      // their order.
      if (!unit.is_object() || StageDesignStandsWithThePlayer(unit)) continue;
      StageDesign::Stage::WaveUnit entry;
      if (auto id = unit.find("Id"); id != unit.end() && id->is_string()) entry.unitId = id->get<std::string>();
      if (auto drops = unit.find("Drops"); drops != unit.end() && drops->is_array()) entry.drops = drops->dump();
      // Taken from the levels written in the entry; a room's span does not change this figure.
      entry.hitPoints = StageDesignHitPointsOf(unitTable, unit, entry.unitId);
      if (auto level = unit.find("Level"); level != unit.end() && level->is_number_integer()) entry.level = level->get<int32_t>();
      if (auto v = unit.find("LevelBreak"); v != unit.end() && v->is_number_integer()) entry.breakLevel = v->get<int32_t>();
      if (auto v = unit.find("ExtraStarLevel"); v != unit.end() && v->is_number_integer()) entry.extraStar = v->get<int32_t>();
      if (auto v = unit.find("BookPageId"); v != unit.end() && v->is_string()) entry.bookPage = v->get<std::string>();
      if (fielded) {
        entry.roomLevels = fielded->spans;
        entry.ownLevel = fielded->own;
      }
      out.push_back(std::move(entry));
    }
  };
  const Json waves = wave.value("Wave", Json::array());
  for (size_t i = 0; waves.is_array() && i < waves.size(); ++i) {
    fielded = i < roomLevels.size() ? &roomLevels[i] : nullptr;
    addUnits(waves[i]);
  }
  // The pre-spawned wave is not part of the list and no room opens it, so it must not take over
  // the levels of the last wave. Its units come last in the result.
  fielded = nullptr;
  addUnits(wave.value("PreSpawnWave", Json::object()));
  return out;
}

// The enemies a won battle of a wave level has fought: every unit of its waves, but for the waves
// a dungeon's rooms choose among ("Dungeon" > "WaveSet" entries of more than one wave), of which a
// run meets only some.
std::vector<std::string> MustLoseOf(const CSON& param) {
  std::vector<std::string> out;
  const Json level = Json::parse(param.ToJsonString(), nullptr, false);
  if (!level.is_object()) return out;
  // Ids of the waves that stand in a set with others. A set of "a" and "b" puts both here, since a
  // run may meet either; a set of "c" alone does not. A wave in both kinds of set stays left out.
  std::unordered_set<std::string> chosen;
  const Json dungeon = level.value("Dungeon", Json::object());
  const Json sets = dungeon.is_object() ? dungeon.value("WaveSet", Json::array()) : Json::array();
  for (const auto& set : sets.is_array() ? sets : Json::array()) {
    const Json ids = set.is_object() ? set.value("WaveId", Json::array()) : Json::array();
    if (ids.is_array() && ids.size() > 1)
      for (const auto& id : ids)
        if (id.is_string()) chosen.insert(id.get<std::string>());
  }
  const Json wave = level.value("Wave", Json::object());
  if (!wave.is_object()) return out;
  const auto add = [&](const Json& w) {
    if (!w.is_object()) return;
    // A wave without an id cannot be named by a set, so its units always count.
    if (auto id = w.find("Id"); id != w.end() && id->is_string() && chosen.count(id->get<std::string>())) return;
    const Json units = w.value("Units", Json::array());
    // Each unit id is listed once, in the order first met, however many of that unit the waves
    // hold.
    for (const auto& unit : units.is_array() ? units : Json::array())
      if (unit.is_object() && !StageDesignStandsWithThePlayer(unit))
        if (auto id = unit.find("Id"); id != unit.end() && id->is_string() &&
                                       std::find(out.begin(), out.end(), id->get<std::string>()) == out.end())
          out.push_back(id->get<std::string>());
  };
  const Json waves = wave.value("Wave", Json::array());
  for (const auto& w : waves.is_array() ? waves : Json::array()) add(w);
  add(wave.value("PreSpawnWave", Json::object()));
  return out;
}

// A dungeon level's map: its room list ("Dungeon" > "RoomList") in order, each room with the rooms
// it leads on to ("NextRoom") and the foes of each wave it may open with: the waves of the wave
// set it starts with ("StartWaveSetId", "Dungeon" > "WaveSet"), or the level's first wave.
std::vector<StageDesign::Stage::DungeonRoom> DungeonMapOf(const CSON& param) {
  std::vector<StageDesign::Stage::DungeonRoom> out;
  const Json level = Json::parse(param.ToJsonString(), nullptr, false);
  if (!level.is_object()) return out;
  const Json dungeon = level.value("Dungeon", Json::object());
  const Json rooms = dungeon.is_object() ? dungeon.value("RoomList", Json::array()) : Json::array();
  const Json sets = dungeon.is_object() ? dungeon.value("WaveSet", Json::array()) : Json::array();
  const Json wave = level.value("Wave", Json::object());
  const Json waves = wave.is_object() ? wave.value("Wave", Json::array()) : Json::array();
  using Foes = std::vector<StageDesign::Stage::DungeonFoe>;
  // With a span all foes of the wave get it. Without one a foe's written level serves as both
  // lowest and highest, and a foe with no level written keeps the type's defaults.
  const auto foesOf = [](const Json& w, const std::optional<std::pair<int32_t, int32_t>>& span) {
    Foes foes;
    const Json units = w.is_object() ? w.value("Units", Json::array()) : Json::array();
    for (const auto& unit : units.is_array() ? units : Json::array())
      if (unit.is_object() && !StageDesignStandsWithThePlayer(unit))
        if (auto id = unit.find("Id"); id != unit.end() && id->is_string()) {
          StageDesign::Stage::DungeonFoe foe{id->get<std::string>()};
          if (span) {
            foe.lowest = span->first;
            foe.highest = span->second;
          } else if (auto own = unit.find("Level"); own != unit.end() && own->is_number_integer()) {
            foe.lowest = foe.highest = own->get<int32_t>();
          }
          foes.push_back(std::move(foe));
        }
    // Foes alike lie side by side, so that the run's check takes fallen ones for them in one order.
    std::sort(foes.begin(), foes.end(), [](const auto& a, const auto& b) {
      return std::tie(a.unitId, a.lowest, a.highest) < std::tie(b.unitId, b.lowest, b.highest);
    });
    return foes;
  };
  // An unknown wave id gives no result, which is not the same as a wave without foes: that one is
  // an empty list, a way to open the room with nothing to beat.
  const auto waveFoes = [&](const std::string& id, const std::optional<std::pair<int32_t, int32_t>>& span) -> std::optional<Foes> {
    for (const auto& w : waves.is_array() ? waves : Json::array())
      if (w.is_object() && w.value("Id", Json()).is_string() && w["Id"].get<std::string>() == id) return foesOf(w, span);
    return std::nullopt;
  };
  for (const auto& room : rooms.is_array() ? rooms : Json::array()) {
    // `foes` holds alternatives: each inner list is one wave the room may open with, and all foes
    // of one such list must fall. `next` holds places in the room list.
    StageDesign::Stage::DungeonRoom r;
    const Json next = room.is_object() ? room.value("NextRoom", Json::array()) : Json::array();
    // Places outside the room list are dropped here, because DungeonRoomsFell uses these numbers
    // as indexes into the map without checking them again.
    for (const auto& n : next.is_array() ? next : Json::array())
      if (n.is_number_integer() && n.get<int64_t>() >= 0 && n.get<int64_t>() < static_cast<int64_t>(rooms.size()))
        r.next.push_back(n.get<int32_t>());
    const Json start = room.is_object() ? room.value("StartWaveSetId", Json()) : Json();
    if (start.is_string()) {
      const auto span = StageDesignRoomSpanOf(room);
      for (const auto& set : sets.is_array() ? sets : Json::array()) {
        if (!set.is_object() || set.value("SetId", Json()) != start) continue;
        const Json ids = set.value("WaveId", Json::array());
        for (const auto& id : ids.is_array() ? ids : Json::array())
          if (id.is_string())
            if (auto foes = waveFoes(id.get<std::string>(), span)) r.foes.push_back(std::move(*foes));
      }
    } else if (waves.is_array() && !waves.empty()) {
      r.foes.push_back(foesOf(waves.front(), std::nullopt));
    }
    // Added even when the room's entry is unreadable. Skipping it would shift the rooms behind it,
    // and the numbers in `next` would point at the wrong ones.
    out.push_back(std::move(r));
  }
  return out;
}

// The units of a wave level's own team, each at the level the level fields it at.
std::vector<StageDesign::Stage::LevelTeamUnit> LevelTeamUnitsOf(const CSON& param) {
  std::vector<StageDesign::Stage::LevelTeamUnit> out;
  const Json level = Json::parse(param.ToJsonString(), nullptr, false);
  const Json team = level.is_object() ? level.value("Team", Json::object()) : Json::object();
  const Json units = team.is_object() ? team.value("Units", Json::array()) : Json::array();
  for (const auto& unit : units.is_array() ? units : Json::array())
    if (unit.is_object())
      if (auto id = unit.find("Id"); id != unit.end() && id->is_string()) {
        auto level = unit.find("Level");
        // A unit with no whole-number level counts as level 1.
        out.push_back({id->get<std::string>(), level != unit.end() && level->is_number_integer() ? level->get<int32_t>() : 1});
      }
  return out;
}

// Runs while Get holds the state's mutex, which is not recursive, so nothing in here may call Get,
// FixDrawSeed or DrawGenerator. A table that fails to load does not stop the reading: what depends
// on it keeps its defaults.
std::shared_ptr<StageDesign> Read() {
  auto design = std::make_shared<StageDesign>();
  auto settingData = engine::Resources::LoadData(CGameSetting::kAssetId, CGameSetting::kMaxResourceSize);
  std::shared_ptr<CGameSetting> settings = settingData ? CGameSetting::FromDataAsset(*settingData) : nullptr;
  if (settings) settings->Load();
  if (settings && settings->GameConstant && settings->GameConstant->ContainsKey("SkipStage")) {
    auto skip = settings->GameConstant->GetObject("SkipStage");
    // The present value is passed as the fallback, so a setting the table leaves out keeps the
    // default the design was built with.
    design->dailyFreeSkips = skip->GetInt("DailyFreeSkipCount", design->dailyFreeSkips);
    design->dailyMaxSkips = skip->GetInt("DailyMaxSkipCount", design->dailyMaxSkips);
  }
  if (settings && settings->GameConstant && settings->GameConstant->ContainsKey("WantedBoss"))
    design->dailyFreeBossEntries =
        settings->GameConstant->GetObject("WantedBoss")->GetInt("DailyFreeTicket", design->dailyFreeBossEntries);
  if (settings && settings->GameConstant && settings->GameConstant->ContainsKey("PVP"))
    design->dailyFreePvpMatches =
        settings->GameConstant->GetObject("PVP")->GetInt("DailyFreeTicket", design->dailyFreePvpMatches);
  if (settings && settings->GameConstant && settings->GameConstant->ContainsKey("User"))
    design->maxAccountLevel = settings->GameConstant->GetObject("User")->GetInt("MaxLevel", 0);
  if (settings && settings->GameConstant && settings->GameConstant->ContainsKey("FavorabilityItem"))
    for (const auto& e : settings->GameConstant->GetArray("FavorabilityItem")->Elements()) {
      if (!e || e->ElementType() != CSON::Element::EElementType::OBJECT || !e->RawObject()) continue;
      const CSON& entry = *e->RawObject();
      if (!entry.ContainsKey("Level")) continue;
      StageDesign::FavorabilityReward reward{entry.GetInt("Level", 0), 0, 0};
      // An entry gives one kind of reward: magic bars win when both keys are there, and an entry
      // with neither is skipped.
      if (entry.ContainsKey("MagicBar")) reward.magicBars = entry.GetInt("MagicBar", 0);
      else if (entry.ContainsKey("CharWeaponBlueprint")) reward.blueprints = entry.GetInt("CharWeaponBlueprint", 0);
      else continue;
      design->favorabilityRewards.push_back(reward);
    }
  auto unitData = engine::Resources::LoadData(CB_Database_Unit::kAssetId, CB_Database_Unit::kMaxResourceSize);
  std::shared_ptr<CB_Database_Unit> units = unitData ? CB_Database_Unit::FromDataAsset(*unitData) : nullptr;
  if (units) units->Load();
  if (units && !units->LoadFailed())
    for (const auto& unit : units->AllRows) {
      if (!unit || !unit->m_param()->ContainsKey("SelfWeaponBlueprint")) continue;
      const std::string blueprint = unit->m_param()->GetString("SelfWeaponBlueprint", "");
      if (!blueprint.empty()) design->unitBlueprints.emplace(unit->m_id, blueprint);
    }
  // The dungeon levels' rooms, by level id, and the levels whose battles the wave mode's recorder
  // reports (the arena's and the wanted boss's report their own).
  std::unordered_map<std::string, int32_t> dungeonRooms;
  std::unordered_map<std::string, std::vector<StageDesign::Stage::DungeonRoom>> dungeonMaps;
  std::unordered_map<std::string, std::vector<StageDesign::Stage::WaveUnit>> waveUnits;
  std::unordered_map<std::string, std::vector<std::string>> mustLose;
  std::unordered_map<std::string, std::vector<StageDesign::Stage::LevelTeamUnit>> levelTeams;
  std::unordered_set<std::string> reportedLevels;
  std::unordered_map<std::string, int64_t> tickLimits;
  auto levelData = engine::Resources::LoadData(CB_Database_Level::kAssetId, CB_Database_Level::kMaxResourceSize);
  std::shared_ptr<CB_Database_Level> levels = levelData ? CB_Database_Level::FromDataAsset(*levelData) : nullptr;
  if (levels) levels->Load();
  if (levels && !levels->LoadFailed())
    for (const auto& level : levels->AllRows) {
      if (!level) continue;
      const auto& types = level->m_type;
      auto typed = [&](const char* type) { return std::find(types.begin(), types.end(), type) != types.end(); };
      if (typed("Wave") && !typed("ArenaPVP") && !typed("WantedBoss")) reportedLevels.insert(level->m_id);
      // Read for levels of all types, since the modes' levels need it too. A negative limit
      // becomes 0, which ArenaFightTicks takes as no limit given.
      if (level->m_param() && level->m_param()->ContainsKey("TickLimit"))
        tickLimits[level->m_id] = std::max<int64_t>(0, level->m_param()->GetInt("TickLimit", 0));
      if (typed("Wave") && level->m_param()) {
        // Without a usable unit table the units are still listed, each with 0 hit points.
        waveUnits[level->m_id] = WaveUnitsOf(*level->m_param(), units && !units->LoadFailed() ? units.get() : nullptr);
        levelTeams[level->m_id] = LevelTeamUnitsOf(*level->m_param());
        mustLose[level->m_id] = MustLoseOf(*level->m_param());
      }
      if (!typed("Dungeon")) continue;
      auto param = level->m_param();
      auto dungeon = param && param->ContainsKey("Dungeon") ? param->GetObject("Dungeon") : nullptr;
      auto rooms = dungeon && dungeon->ContainsKey("RoomList") ? dungeon->GetArray("RoomList") : nullptr;
      // A dungeon level without a room list gets an entry of 0, so that its stages are still known
      // as dungeon stages further down.
      dungeonRooms[level->m_id] = rooms ? rooms->Count() : 0;
      if (param) dungeonMaps[level->m_id] = DungeonMapOf(*param);
    }
  auto data = engine::Resources::LoadData(CB_Database_Chapter::kAssetId, CB_Database_Chapter::kMaxResourceSize);
  std::shared_ptr<CB_Database_Chapter> table = data ? CB_Database_Chapter::FromDataAsset(*data) : nullptr;
  if (table) table->Load();
  if (!table || table->LoadFailed()) {
    // Not fatal: the reading goes on to the modes' stages at the end, which do not need a chapter.
    CLog::Error("The game server found no chapter table: only its modes' stages can be entered");
  } else {
    for (const auto& chapter : table->AllRows) {
      if (!chapter) continue;
      design->chapters.push_back({chapter->m_id, ListJson(chapter->m_lock), ListJson(chapter->m_unlock), chapter->m_type.str()});
      for (const auto& row : chapter->m_stage) {
        if (!row || row->m_id.empty()) continue;
        StageDesign::Stage s;
        s.id = row->m_id;
        s.chapterId = chapter->m_id;
        s.levelId = row->m_levelId.str();
        s.type = row->m_type.str();
        s.clearFlag = row->m_clearFlag.str();
        s.levelName = enumnames::Text(row->m_stageLevelName);
        s.levelNameValue = static_cast<int32_t>(row->m_stageLevelName);
        for (const auto& tag : row->m_tag) s.tags.emplace_back(tag.view());
        s.stamina = row->m_stamina;
        s.extraTargets = static_cast<int32_t>(row->m_extraTarget.size());
        s.reported = reportedLevels.count(s.levelId) > 0;
        for (const KeptParam& kept : row->m_extraTarget) {
          // For each extra target one value goes into tickUnder and one into fallsAllowed, even if
          // the target limits neither, so that both stay in step with m_extraTarget. A target
          // without a tick limit gives 0; one without a limit on falls gives -1, as 0 there means
          // that nobody may fall.
          int32_t under = 0;
          const Json target = kept.Object() ? Json::parse(kept.Object()->ToJsonString(), nullptr, false) : Json();
          const Json limit = target.is_object() ? target.value("TickLimit", Json()) : Json();
          if (limit.is_object() && limit.contains("Under") && limit["Under"].is_number_integer())
            under = std::max(limit["Under"].get<int32_t>(), 0);
          s.tickUnder.push_back(under);
          int32_t falls = -1;
          if (target.is_object() && target.contains("NoTeammateDead")) falls = 0;
          // Read after "NoTeammateDead", so a target with both keys goes by its "DeathLimit". A
          // negative limit counts as 0.
          if (target.is_object() && target.value("DeathLimit", Json()).is_number_integer())
            falls = std::max(target["DeathLimit"].get<int32_t>(), 0);
          s.fallsAllowed.push_back(falls);
        }
        if (const auto& param = row->m_param.Object()) {
          s.dailyLimit = param->GetInt("DailyLimit", -1);
          s.skippable = param->GetBoolean("Skippable", true);
        }
        s.lock = ListJson(row->m_lock);
        s.unlock = ListJson(row->m_unlock);
        s.reward = ListJson(row->m_reward);
        s.firstTimeReward = ListJson(row->m_firstTimeReward);
        // Copied rather than moved, because several stages may use the same level. The maps
        // themselves go away when Read returns.
        if (auto units = waveUnits.find(s.levelId); units != waveUnits.end()) s.waveUnits = units->second;
        if (auto limit = tickLimits.find(s.levelId); limit != tickLimits.end()) s.tickLimit = limit->second;
        if (auto lose = mustLose.find(s.levelId); lose != mustLose.end()) s.mustLose = lose->second;
        if (auto team = levelTeams.find(s.levelId); team != levelTeams.end()) s.levelTeamUnits = team->second;
        if (auto rooms = dungeonRooms.find(s.levelId); rooms != dungeonRooms.end()) {
          s.dungeonRooms = rooms->second;
          if (auto map = dungeonMaps.find(s.levelId); map != dungeonMaps.end()) s.dungeonMap = map->second;
          // Beyond the rooms there are, a target counts as every room.
          s.dungeonRoomsToWin = rooms->second;
          // The last target that names "RoomBeaten" decides. In a dungeon of 8 rooms a value of 3
          // asks for 3 rooms and a value of 12 for all 8; a value that is no whole number is taken
          // as 10 before the cut.
          for (const auto& target : ParseList(ListJson(row->m_win)))
            if (auto it = target.find("RoomBeaten"); it != target.end())
              s.dungeonRoomsToWin = std::min(it->is_number_integer() ? it->get<int32_t>() : 10, rooms->second);
        }
        design->stages.push_back(std::move(s));
      }
    }
  }
  for (auto [stage, level] : {std::pair{StageDesign::kArenaStage, StageDesign::kArenaLevel},
                              std::pair{StageDesign::kWantedBossStage, StageDesign::kWantedBossLevel}}) {
    // A mode's stage that the chapter table lists keeps its row, and the mode grants its result.
    auto known = std::find_if(design->stages.begin(), design->stages.end(), [&stage = stage](const auto& k) { return k.id == stage; });
    if (known != design->stages.end()) {
      known->mode = true;
      continue;
    }
    // A mode's stage without a row belongs to no chapter and gets no conditions or rewards here.
    // Its `mode` flag is what lets Open accept it straight away.
    StageDesign::Stage s;
    s.id = stage;
    s.levelId = level;
    s.type = "Regular";
    s.mode = true;
    if (auto units = waveUnits.find(s.levelId); units != waveUnits.end()) s.waveUnits = units->second;
    if (auto limit = tickLimits.find(s.levelId); limit != tickLimits.end()) s.tickLimit = limit->second;
    if (auto lose = mustLose.find(s.levelId); lose != mustLose.end()) s.mustLose = lose->second;
    design->stages.push_back(std::move(s));
  }
  return design;
}

}  // namespace

int64_t StageDesign::ArenaFightTicks() const {
  // Asks for the stage and the level together, so an arena row that points at another level is not
  // used. A limit of 1800 ticks gives 1801; without a limit the design's own default stands.
  const Stage* arena = Find(kArenaStage, kArenaLevel);
  return arena && arena->tickLimit > 0 ? arena->tickLimit + 1 : arenaFightTicks;
}

// Sums all the listed units, so for a dungeon it includes waves that a single run may never meet.
int64_t StageDesign::Stage::HitPoints() const {
  int64_t total = 0;
  for (const auto& unit : waveUnits) total += unit.hitPoints;
  return total;
}

// Tells whether the fallen foes can account for a way of `rooms` rooms through the map, beginning
// at room 0. It is a depth-first search with backtracking: walk tries each wave a room may open
// with, take matches that wave's foes one by one, and then walk goes on to each following room.
// Rooms that lead back to one another do no harm, as each step lowers the number still to go.
bool StageDesign::Stage::DungeonRoomsFell(const FallenFoes& fallen, int32_t rooms) const {
  if (rooms <= 0) return true;
  if (dungeonMap.empty()) return false;
  // A copy to count down during the search, so the caller's record stays as it was.
  FallenFoes left = fallen;
  // Each step tries one fallen foe for one foe of a room's wave; a map that would take more tries
  // than this is not believed rather than searched for long.
  int64_t tries = 100000;
  std::function<bool(int32_t, int32_t)> walk;
  // Takes a fallen foe for each of the wave's foes from `k` on, each at a level its room fields it
  // at, then walks on to the rooms that follow. A foe like the one before it takes its fallen one
  // from where that one's was taken on, so that the same choice is not tried in every order.
  std::function<bool(const std::vector<DungeonFoe>&, size_t, FallenFoes::iterator, int32_t, int32_t)> take =
      [&](const std::vector<DungeonFoe>& foes, size_t k, FallenFoes::iterator from, int32_t room, int32_t toGo) {
        if (--tries < 0) return false;
        // All foes of this wave have their fallen ones. `toGo` includes the present room, so 1
        // means the way is complete. The foes taken so far stay taken while later rooms are tried,
        // which keeps one fallen foe from counting for two rooms.
        if (k == foes.size()) {
          if (toGo <= 1) return true;
          for (int32_t next : dungeonMap[static_cast<size_t>(room)].next)
            if (walk(next, toGo - 1)) return true;
          return false;
        }
        const DungeonFoe& foe = foes[k];
        // Comparing with just the foe before is enough because DungeonMapOf sorts the foes of each
        // wave.
        const bool likeBefore = k > 0 && foes[k - 1].unitId == foe.unitId && foes[k - 1].lowest == foe.lowest &&
                                foes[k - 1].highest == foe.highest;
        // The map is ordered by unit id and then level, so the search starts at the lowest level
        // allowed and ends at the first entry past the highest. For two foes "a" at 7 to 13 and
        // two fallen at level 8, the second foe starts at the same entry, finds one left and takes
        // it; with one fallen it fails.
        auto it = likeBefore ? from : left.lower_bound({foe.unitId, foe.lowest});
        for (; it != left.end() && it->first.first == foe.unitId && it->first.second <= foe.highest; ++it) {
          if (it->first.second < foe.lowest || it->second <= 0) continue;
          // Entries are counted down to 0 and not erased, since the calls further out hold
          // iterators into the map.
          --it->second;
          const bool met = take(foes, k + 1, it, room, toGo);
          // Put back before the result is looked at, so the counts are whole again on each way out
          // of the call.
          ++it->second;
          if (met) return true;
          if (tries < 0) return false;
        }
        return false;
      };
  walk = [&](int32_t room, int32_t toGo) {
    // One wave that works is enough. A room without any wave to open with cannot be passed, while
    // a wave with no foes passes at once. The end iterator is a mere filler: the first foe has
    // none before it, so it is not used.
    for (const auto& foes : dungeonMap[static_cast<size_t>(room)].foes)
      if (take(foes, 0, left.end(), room, toGo)) return true;
    return false;
  };
  // Room 0 exists, because an empty map was turned away above.
  return walk(0, rooms);
}

bool StageDesign::Stage::WaveUnit::FieldedAt(int64_t unitLevel) const {
  // Both ends of a span belong to it. With a written level of 5 that counts and a span of 7 to 13,
  // levels 5 and 9 are accepted and 6 is not.
  if (ownLevel && unitLevel == level) return true;
  return std::any_of(roomLevels.begin(), roomLevels.end(),
                     [&](const auto& span) { return unitLevel >= span.first && unitLevel <= span.second; });
}

bool StageDesign::Stage::Fields(const std::string& unitId, int32_t unitLevel) const {
  // Id and level have to match in the same entry: a unit listed twice does not lend one entry's
  // levels to the other.
  return std::any_of(waveUnits.begin(), waveUnits.end(),
                     [&](const WaveUnit& u) { return u.unitId == unitId && u.FieldedAt(unitLevel); });
}

// A stage id decides by itself: if it is found with another level than the one asked for, the
// answer is null and no other stage is tried. Without a stage id the first stage that uses the
// level is taken, and two empty ids find nothing. The pointer leads into `stages`, so it is valid
// only as long as the design is held.
const StageDesign::Stage* StageDesign::Find(const std::string& chapterStageId, const std::string& levelId) const {
  for (const auto& s : stages) {
    if (!chapterStageId.empty()) {
      if (s.id == chapterStageId) return levelId.empty() || levelId == s.levelId ? &s : nullptr;
    } else if (!levelId.empty() && s.levelId == levelId) {
      return &s;
    }
  }
  return nullptr;
}

const StageDesign::Chapter* StageDesign::FindChapter(const std::string& id) const {
  for (const auto& c : chapters)
    if (c.id == id) return &c;
  return nullptr;
}

bool StageDesign::Open(GameDatabase::Transaction& t, int64_t playerId, const Stage& stage, int64_t nowMs) const {
  if (stage.mode) return true;
  // One Player serves all the checks below, so the inventory and the units are loaded at most
  // once.
  Player player(t, playerId, nowMs);
  // The chapter's conditions come before the stage's own. A chapter id that is not in the table
  // closes nothing.
  if (const Chapter* chapter = FindChapter(stage.chapterId); chapter && !Available(chapter->lock, chapter->unlock, player))
    return false;
  if (!Available(stage.lock, stage.unlock, player)) return false;
  // A stage of this type carries a chapter id in its levelId, so the chapter it leads to must be
  // open as well.
  if (stage.type == "Chapter")
    if (const Chapter* target = FindChapter(stage.levelId); target && !Available(target->lock, target->unlock, player))
      return false;
  return true;
}

std::vector<StageDesign::Drop> StageDesign::FavorabilityItems(const std::string& unitId, int32_t levelFrom,
                                                             int32_t levelTo) const {
  std::vector<Drop> out;
  const auto blueprint = unitBlueprints.find(unitId);
  // The level started from is left out and the one reached is included: going from 3 to 5 gives
  // the rewards of 4 and 5. If the level has not risen, nothing is given.
  for (int32_t level = levelFrom + 1; level <= levelTo; ++level)
    for (const auto& reward : favorabilityRewards) {
      if (reward.level != level) continue;
      if (reward.magicBars > 0) out.push_back({"_Item_Bar_MagicFree", reward.magicBars});
      else if (reward.blueprints > 0 && blueprint != unitBlueprints.end()) out.push_back({blueprint->second, reward.blueprints});
      // Only the first reward entry for a level counts.
      break;
    }
  return out;
}

int32_t StageDesign::StaminaCost(const Stage& stage, int64_t nowMs) const {
  float factor = 1.0f;
  const Json events = Json::parse(SampleEvents::EventsJson(nowMs), nullptr, false);
  for (const auto& e : events.is_array() ? events : Json::array()) {
    // An event without an end time is read as ending at 0, so it has no effect on the cost.
    if (!e.is_object() || nowMs < e.value("timeStart", int64_t{0}) || nowMs > e.value("timeEnd", int64_t{0})) continue;
    const Json types = e.value("type", Json::array());
    if (std::find(types.begin(), types.end(), "StageStaminaBonus") == types.end()) continue;
    const Json bonus = e.value("param", Json::object()).value("stageStaminaBonus", Json::object());
    const Json names = bonus.value("levelName", Json::array()), tags = bonus.value("stageTag", Json::array());
    // An empty list of level names or tags sets no limit. When both are given the stage must pass
    // both, though a single shared tag is enough for the second.
    if (!names.empty() && std::find(names.begin(), names.end(), stage.levelName) == names.end()) continue;
    if (!tags.empty()) {
      bool shared = false;
      for (const auto& tag : stage.tags) shared = shared || std::find(tags.begin(), tags.end(), tag) != tags.end();
      if (!shared) continue;
    }
    // Replaces the factor instead of multiplying it, so if several events fit, the last in the
    // list decides.
    factor = bonus.value("bonus", 1.0f);
  }
  // Rounded up, so a reduced cost never loses a fraction in the player's favour: 15 stamina at a
  // factor of 0.5 is 7.5 and costs 8.
  return static_cast<int32_t>(std::ceil(factor * static_cast<float>(stage.stamina)));
}

void StageDesign::FixDrawSeed(uint32_t seed) {
  std::lock_guard lock(S().mutex);
  S().drawSeed = seed;
  // The count starts over as well, so fixing the same seed again repeats the same series of
  // generators.
  S().drawsHandedOut = 0;
}

std::mt19937 StageDesign::DrawGenerator() {
  {
    std::lock_guard lock(S().mutex);
    if (S().drawSeed) {
      // Seeds each generator with the fixed seed and its number in the series: for seed 7 the
      // first gets {7, 0} and the next {7, 1}. They differ from one another, yet a run that asks
      // in the same order gets the same draws. The count goes up under the lock, so no two callers
      // share a number.
      std::seed_seq seq{*S().drawSeed, S().drawsHandedOut++};
      return std::mt19937(seq);
    }
  }
  // One device per thread, so it can be used after the lock is released.
  static thread_local std::random_device device;
  return std::mt19937(device());
}

// The caller owns the generator and each draw moves it on, so drawing several lists with it gives
// repeatable results only if they are drawn in the same order. Text that cannot be read gives no
// drops.
std::vector<StageDesign::Drop> StageDesign::Draw(const std::string& drops, std::mt19937& random) {
  std::vector<Drop> out;
  DrawInto(ParseList(drops), random, 0, out);
  return out;
}

std::shared_ptr<const StageDesign> StageDesign::Get() {
  std::lock_guard lock(S().mutex);
  // The lock is held for the whole reading, so callers that arrive meanwhile wait for the one
  // result instead of reading the tables twice. The shared pointer returned keeps the design alive
  // for its holder even after a reset.
  if (!S().design) S().design = Read();
  return S().design;
}

}  // namespace server
