// The "UserMission" module of the local game server. The missions are the game settings'
// "Missions", the same definitions the client lists, judged from the server's own stores: a
// mission is refused when it is unknown, locked (its "Clear" missions not yet rewarded), past its
// deadline, already rewarded or not finished by its kind's count over the player's account,
// items, units and their levels, weapons, stage and star flags, branches and forge (a photo's
// completion mission also by its treasure box, which must be empty); one bad id refuses the whole request and changes nothing. A kind the
// server cannot count is never finished. A rewarded mission's flag is the player's (a daily one
// until the game day turns at 04:00 server time, a weekly one until Sunday 04:00), which is how the client
// tells a done mission. The book pages picked up on the field are sent as missions of the page's
// id: each grants the page itself once.
#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "data/CGameSetting.h"
#include "engine/app/Resources.h"
#include "engine/base/ResetRegistry.h"
#include "net/CGameServer_User.h"
#include "player/CPlayerInfo.h"
#include "player/missions/CMissionGoal.h"
#include "player/missions/CMissionGoal_BranchLevel.h"
#include "player/missions/CMissionGoal_CharLevel.h"
#include "player/missions/CMissionGoal_ClearStageCount.h"
#include "player/missions/CMissionGoal_ForgeCollect.h"
#include "player/missions/CMissionGoal_ForgeLevel.h"
#include "player/missions/CMissionGoal_StageStarCount.h"
#include "server/GameHandlers.h"
#include "server/game/BranchStore.h"
#include "server/game/ForgeDesign.h"
#include "server/game/PhotoEventDesign.h"
#include "server/game/RaisingDesign.h"
#include "server/game/PlayerStore.h"
#include "server/game/StageDesign.h"
#include "server/game/TreasureBoxStore.h"
#include "server/game/UnitStore.h"

namespace server {
namespace {

using Request = GameHandlers::Request;
using Reply = GameHandlers::Reply;
using Json = nlohmann::json;

constexpr int64_t kMissionDayMs = 24LL * 3600 * 1000;
constexpr int64_t kMissionRolloverMs = 4LL * 3600 * 1000;
// The server's zone (Asia/Shanghai, no daylight saving): deadlines are written in its local time.
constexpr int64_t kMissionZoneOffsetMs = 8LL * 3600 * 1000;
// Mission ids a submit may name at once.
constexpr size_t kMaxSubmit = 50;

// The book pages picked up on the field.
constexpr const char* kBookPages[] = {"_Item_Book_Legends_P1", "_Item_Book_Legends_P2", "_Item_Book_Legends_P3"};
// The state of a stage attempt whose battle is still open, as the stage module keeps it.
constexpr int64_t kOpenAttempt = 1;

struct MissionReward {
  std::string itemId, type;
  int32_t quantity = 0;
};
struct MissionDefinition {
  std::string id, type, category;
  int32_t period = 0;  // the inventory of its flag: 0 regular, 1 daily, 2 weekly
  std::vector<std::string> unlockClear;
  std::optional<int64_t> validBeforeMs;
  std::shared_ptr<CSON> goal;  // the definition's "Mission" object, or none
  std::vector<MissionReward> rewards;
};
using MissionTable = std::map<std::string, MissionDefinition>;

struct MissionTableState {
  std::mutex mutex;
  std::shared_ptr<const MissionTable> table;
};
MissionTableState& MissionState() {
  static MissionTableState s;
  return s;
}
const engine::ResetRegistry::Registration kReset_MissionTable{"server.MissionTable", [] {
  std::lock_guard lock(MissionState().mutex);
  MissionState().table.reset();
}};

int32_t PeriodOfCategory(const std::string& category) { return category == "DAILY" ? 1 : category == "WEEKLY" ? 2 : 0; }
int32_t PeriodOfInventory(const std::string& name) { return name == "DAILY" ? 1 : name == "WEEKLY" ? 2 : 0; }

std::shared_ptr<const MissionTable> LoadMissionTable() {
  auto table = std::make_shared<MissionTable>();
  auto data = engine::Resources::LoadData(CGameSetting::kAssetId, CGameSetting::kMaxResourceSize);
  std::shared_ptr<CGameSetting> settings = data ? CGameSetting::FromDataAsset(*data) : nullptr;
  if (settings) settings->Load();
  if (!settings || !settings->GameConstant || !settings->GameConstant->ContainsKey("Missions")) return table;
  auto list = settings->GameConstant->GetArray("Missions");
  for (int32_t i = 0; list && i < list->Count(); ++i) {
    auto e = list->Item(i);
    if (!e || e->ElementType() != CSON::Element::EElementType::OBJECT) continue;
    CSON& row = *e->Object();
    MissionDefinition m;
    m.id = row.GetString("Id", "");
    m.type = row.GetString("Type", "");
    m.category = row.GetString("Category", "");
    if (m.id.empty()) continue;
    m.period = PeriodOfCategory(m.category);
    if (auto text = row.GetString("ValidBeforeDateTime")) {
      auto at = CGameServer::CUser::ParseDateTimeText(*text);
      if (!at) {
        CLog::Error("Mission " + m.id + " has an unreadable deadline: left out");
        continue;
      }
      m.validBeforeMs = at->time_since_epoch().count() - kMissionZoneOffsetMs;
    }
    if (auto unlock = row.GetArray("Unlock"))
      for (const auto& u : unlock->Elements())
        if (u && u->ElementType() == CSON::Element::EElementType::OBJECT && u->Object()->ContainsKey("Clear"))
          m.unlockClear.push_back(u->Object()->GetString("Clear", ""));
    if (CMissionGoal::HasGoal(row)) m.goal = row.GetObject("Mission");
    // As the client, which does not offer it: a counting kind without its goal is no mission.
    if (!m.goal && CMissionGoal::NeedsGoal(m.type)) {
      CLog::Warn("Mission " + m.id + " of kind " + m.type + " has no \"Mission\" object: left out");
      continue;
    }
    if (auto reward = row.GetArray("Reward"))
      for (const auto& r : reward->Elements()) {
        if (!r || r->ElementType() != CSON::Element::EElementType::OBJECT) continue;
        MissionReward item{r->Object()->GetString("ItemId", ""), r->Object()->GetString("Type", "item"),
                           r->Object()->GetInt("Quantity", 1)};
        if (!item.itemId.empty() && item.quantity > 0) m.rewards.push_back(std::move(item));
      }
    table->emplace(m.id, std::move(m));
  }
  return table;
}

std::shared_ptr<const MissionTable> Missions() {
  std::lock_guard lock(MissionState().mutex);
  if (!MissionState().table) MissionState().table = LoadMissionTable();
  return MissionState().table;
}

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}
// Sunday 04:00 in the server's zone after ms (1970-01-04, day 3 of the epoch, was a Sunday).
int64_t NextGameWeekMs(int64_t ms) {
  const int64_t week = 7 * kMissionDayMs;
  const int64_t origin = 3 * kMissionDayMs + kMissionRolloverMs - kMissionZoneOffsetMs;
  return origin + ((ms - origin) / week + 1) * week;
}

// The live flag of that id and period, or none.
std::optional<PlayerStore::Item> LiveFlag(const std::vector<PlayerStore::Item>& items, const std::string& id,
                                          int32_t period, int64_t nowMs) {
  for (const auto& i : items)
    if (i.itemId == id && i.type == "flag" && i.period == period && i.quantity > 0 && (!i.timeEnd || nowMs < *i.timeEnd))
      return i;
  return std::nullopt;
}

int32_t HeldQuantity(const std::vector<PlayerStore::Item>& items, const std::string& id, const std::string& type,
                     int32_t period, int64_t nowMs) {
  int32_t sum = 0;
  for (const auto& i : items)
    if (i.itemId == id && i.type == type && i.period == period && (!i.timeEnd || nowMs < *i.timeEnd)) sum += std::max(i.quantity, 0);
  return sum;
}

// What the server knows of the player for counting.
struct MissionFacts {
  const std::vector<PlayerStore::Item>& items;
  int32_t accountExp = 0;
  std::vector<UnitStore::Unit> units;
  std::vector<UnitStore::Weapon> weapons;
  int64_t nowMs = 0;
  int32_t forgeLevel = 0;
  std::vector<int32_t> branchLevels;
  // What the forge has made, a summary per recipe for all time, in the order it was first made.
  struct ForgeSummary {
    std::string recipeId, product;
    int64_t count = 0;
    int64_t byQuality[5] = {};  // POOR to PREFECT
  };
  std::vector<ForgeSummary> forged;
};

std::vector<MissionFacts::ForgeSummary> ForgedOf(GameDatabase::Transaction& t, int64_t playerId) {
  auto q = t.Prepare(
      "SELECT recipe_id, product, count, q0, q1, q2, q3, q4 FROM user_forge_summaries WHERE player_id = ? ORDER BY rowid");
  q.Bind(1, playerId);
  std::vector<MissionFacts::ForgeSummary> out;
  while (q.Step()) {
    MissionFacts::ForgeSummary s{q.Text(0), q.Text(1), q.Int(2), {}};
    for (int i = 0; i < 5; ++i) s.byQuality[i] = q.Int(3 + i);
    out.push_back(std::move(s));
  }
  return out;
}

// The forge's level from the experience the server keeps (none forged yet: level of no experience).
int32_t ForgeLevelOf(GameDatabase::Transaction& t, int64_t playerId) {
  auto q = t.Prepare("SELECT exp FROM user_forge WHERE player_id = ?");
  q.Bind(1, playerId);
  const int32_t exp = q.Step() ? static_cast<int32_t>(q.Int(0)) : 0;
  return ForgeDesign::Get()->Level(exp);
}

// The count and the goal of a mission's kind, as the client counts them; none for a kind the
// server cannot count.
std::optional<std::pair<int32_t, int32_t>> MissionCount(const MissionDefinition& m, const MissionFacts& facts) {
  CSON empty;
  CSON& goal = m.goal ? *m.goal : empty;
  if (m.type == "Login" || m.type == "None") return std::pair{1, 1};
  if (m.type == "Item") {
    const int32_t period = PeriodOfInventory(goal.GetString("InvType", "REGULAR"));
    int32_t sum = 0, total = 0;
    if (auto list = goal.GetArray("Items"))
      for (const auto& e : list->Elements()) {
        if (!e || e->ElementType() != CSON::Element::EElementType::OBJECT) continue;
        const std::string id = e->Object()->GetString("ItemId", "");
        const int32_t wanted = e->Object()->GetInt("Quantity", 1);
        total += wanted;
        sum += std::min(HeldQuantity(facts.items, id, e->Object()->GetString("Type", "item"), period, facts.nowMs), wanted);
      }
    const int32_t count = goal.GetInt("Count", -1);
    if (count >= 0) total = count;
    return std::pair{std::min(sum, total), total};
  }
  if (m.type == "UserLevel")
    return std::pair{CPlayerInfo::GetAccountLevelFromTotalExp(facts.accountExp), goal.GetInt("Level", 0)};
  if (m.type == "UnitCount" || m.type == "WeaponCount") {
    const bool unique = goal.GetBoolean("Unique", false);
    std::unordered_set<std::string> kinds;
    size_t all = 0;
    if (m.type == "UnitCount")
      for (const auto& u : facts.units) kinds.insert(u.unitId), ++all;
    else
      for (const auto& w : facts.weapons) kinds.insert(w.actionId), ++all;
    const int32_t total = goal.GetInt("Count", 0);
    return std::pair{static_cast<int32_t>(std::min<size_t>(unique ? kinds.size() : all, static_cast<size_t>(std::max(total, 0)))),
                     total};
  }
  if (m.type == CMissionGoal_CharLevel::TYPE) {
    // The units the unit table knows, filtered by class and rarity; each gives the level the goal
    // names, counted one by one or summed.
    using Kind = CMissionGoal_CharLevel;
    Kind::CData data;
    CSON::ToObject(goal, data);
    const int32_t total = CMissionGoal::IndividualTotal(data.Level, data.IndividualCount);
    const auto design = RaisingDesign::Get();
    std::vector<int32_t> levels;
    for (const auto& u : facts.units) {
      const RaisingDesign::UnitRow* row = design->Unit(u.unitId);
      if (!row) continue;
      if (data.Filter_Class != "Any" && std::find(row->classes.begin(), row->classes.end(), data.Filter_Class) == row->classes.end())
        continue;
      if (data.Filter_Rarity != Kind::ANY_RARITY && data.Filter_Rarity != row->rarity) continue;
      switch (data.LevelType) {
        case Kind::ELevelType::UNIT: {
          RaisingDesign::Levels held;
          held.totalExp = u.totalExp;
          held.breakLevel = u.breakLevel;
          held.extraStar = u.extraStarLevel;
          levels.push_back(RaisingDesign::UnitLevel(*row, held));
          break;
        }
        case Kind::ELevelType::SKILL: levels.push_back(u.skillLevel); break;
        case Kind::ELevelType::PASSIVE: levels.push_back(u.passive1Level); break;
        case Kind::ELevelType::BREAK: levels.push_back(u.breakLevel); break;
        default: levels.push_back(0);
      }
    }
    return std::pair{Kind::CountLevels(data, levels, total), total};
  }
  if (m.type == CMissionGoal_ForgeCollect::TYPE) {
    // The weapons forged, by the client's filters; the server keeps its summaries for all time
    // only, so a daily or weekly goal cannot be counted.
    using Kind = CMissionGoal_ForgeCollect;
    Kind::CData d;
    CSON::ToObject(goal, d);
    if (d.InvType != CPlayerInfo::CInventory::EInventoryType::REGULAR) return std::nullopt;
    const auto design = ForgeDesign::Get();
    std::unordered_set<std::string> products;
    int64_t count = 0;
    for (const auto& summary : facts.forged) {
      if (d.Filter_MinFurnaceLevel > 0)
        if (const auto* recipe = design->Find(summary.recipeId); recipe && recipe->furnaceLevel < d.Filter_MinFurnaceLevel) continue;
      auto weapon = design->weapons.find(summary.product);
      if (weapon == design->weapons.end()) continue;
      const auto& classes = weapon->second.classes;
      if (d.Filter_Class != "Any" && std::find(classes.begin(), classes.end(), d.Filter_Class) == classes.end()) continue;
      const auto minRarity = static_cast<int32_t>(d.Filter_MinRarity);
      if (minRarity >= 1 && minRarity <= 4 && weapon->second.rarity < minRarity + 1) continue;
      if (d.Unique) {
        products.insert(summary.product);
        count = static_cast<int64_t>(products.size());
      } else if (d.Filter_MinQuality == Kind::EMinQuality::ANY) {
        count += summary.count;
      } else if (const auto quality = static_cast<int32_t>(d.Filter_MinQuality); quality >= 1 && quality <= 4) {
        for (int32_t q = quality; q <= 4; ++q) count += summary.byQuality[q];
      }
      if (count >= d.Count) break;
    }
    return std::pair{static_cast<int32_t>(std::min<int64_t>(count, std::max(d.Count, 0))), d.Count};
  }
  if (m.type == CMissionGoal_ForgeLevel::TYPE) {
    CMissionGoal_ForgeLevel::CData data;
    CSON::ToObject(goal, data);
    return std::pair{std::min(facts.forgeLevel, data.Level), data.Level};
  }
  if (m.type == CMissionGoal_BranchLevel::TYPE) {
    // The client's own rule: one branch reaching the level, or how many reach it.
    CMissionGoal_BranchLevel::CData data;
    CSON::ToObject(goal, data);
    const int32_t total = CMissionGoal::IndividualTotal(data.Level, data.IndividualCount);
    return std::pair{CMissionGoal::IndividualProgress(facts.branchLevels, data.Level, data.IndividualCount, total), total};
  }
  if (m.type == CMissionGoal_ClearStageCount::TYPE) {
    // The stage flags the player holds in the goal's inventory, over the chapters of its stage
    // type and the stages of its difficulty, story stages left out, in the design's own order.
    using Kind = CMissionGoal_ClearStageCount;
    Kind::CData data;
    CSON::ToObject(goal, data);
    const auto design = StageDesign::Get();
    const auto period = static_cast<int32_t>(data.InventoryType);
    int64_t sum = 0;
    for (const auto& chapter : design->chapters) {
      if (!Kind::PassesStageType(data.StageType, chapter.type)) continue;
      for (const auto& stage : design->stages) {
        if (stage.mode || stage.chapterId != chapter.id || stage.type == "Story") continue;
        if (!Kind::PassesLevel(data.StageLv, static_cast<EStageLevelName>(stage.levelNameValue))) continue;
        sum += HeldQuantity(facts.items, stage.id, "flag", period, facts.nowMs);
      }
    }
    return std::pair{static_cast<int32_t>(std::min<int64_t>(sum, std::max(data.Count, 0))), data.Count};
  }
  if (m.type == CMissionGoal_StageStarCount::TYPE) {
    // One for each star flag ("<stage>_Star1" to "_Star3") of the listed stages the player holds.
    CMissionGoal_StageStarCount::CMissionData data;
    CSON::ToObject(goal, data);
    int32_t stars = 0;
    for (const std::string& stage : data.StageIds)
      for (int32_t star = 3; star >= 1; --star)
        if (HeldQuantity(facts.items, stage + "_Star" + std::to_string(star), "flag", 0, facts.nowMs) > 0) ++stars;
    return std::pair{std::min(stars, std::max(data.Count, 0)), data.Count};
  }
  return std::nullopt;
}

bool IsBookPage(const std::string& id) {
  return std::any_of(std::begin(kBookPages), std::end(kBookPages), [&](const char* page) { return id == page; });
}

Reply Submit(const Request& request) {
  Json ids = Json::parse(request.Text("missionId"), nullptr, false);
  if (!ids.is_array() || ids.empty() || ids.size() > kMaxSubmit) throw GameHandlers::BadField("missionId");
  const std::shared_ptr<const MissionTable> table = Missions();
  std::vector<const MissionDefinition*> missions;
  std::vector<std::string> pages;
  std::set<std::string> seen;
  for (const auto& id : ids) {
    if (!id.is_string()) throw GameHandlers::BadField("missionId");
    const std::string text = id.get<std::string>();
    if (!seen.insert(text).second) continue;
    if (IsBookPage(text)) {
      pages.push_back(text);
      continue;
    }
    auto found = table->find(text);
    if (found == table->end()) return Reply::Error("ERROR_MISSION_NOT_FOUND");
    missions.push_back(&found->second);
  }
  std::string err, json;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t now = NowMs();
    const int64_t player = request.PlayerId();
    const PlayerStore::Account account = PlayerStore::Load(t, player, now);
    const std::vector<PlayerStore::Item> held = PlayerStore::Items(t, player);
    MissionFacts facts{held, account.exp, UnitStore::Units(t, player), UnitStore::Weapons(t, player), now,
                       ForgeLevelOf(t, player), {}, ForgedOf(t, player)};
    for (const auto& branch : BranchStore::AllBranches(t, player, now)) facts.branchLevels.push_back(branch.level);
    for (const MissionDefinition* m : missions) {
      if (LiveFlag(held, m->id, m->period, now)) {
        err = "ERROR_MISSION_DONE";
        return;
      }
      for (const std::string& clear : m->unlockClear)
        if (!LiveFlag(held, clear, m->period, now)) {
          err = "ERROR_MISSION_NOT_AVAILABLE";
          return;
        }
      if (m->validBeforeMs && now >= *m->validBeforeMs) {
        err = "ERROR_MISSION_EXPIRED";
        return;
      }
      const auto count = MissionCount(*m, facts);
      if (!count) CLog::Warn("Mission " + m->id + " of kind " + m->type + " cannot be counted by the server: refused");
      if (!count || count->first < count->second) {
        err = "ERROR_MISSION_NOT_FINISHED";
        return;
      }
      // A photo's completion mission: finished once every piece of its box is drawn.
      if (const auto photo = PhotoEventDesign::PhotoOfMission(m->id)) {
        const auto left = TreasureBoxStore::PrizesLeft(t, player, photo->treasureBoxId);
        if (!left || *left > 0) {
          err = "ERROR_MISSION_NOT_FINISHED";
          return;
        }
      }
    }
    // A page is the reward of felling the foe that carries it, and the client asks for it the
    // moment that foe falls, before anything it has uploaded shows the fall. So a page is taken
    // only from the player's attempt whose foes carry it (as its entry recorded them): asked for
    // while that attempt is open, it waits for the attempt's result, which grants it when the
    // battle's report shows its carrier fallen; asked for once the attempt is settled, it is
    // granted when the report showed that. Any other page is refused.
    std::vector<std::string> grantNow;
    for (const std::string& page : pages) {
      bool open = false, fell = false;
      auto q = t.Prepare(
          "SELECT s.state, p.fell FROM user_stage_pages p JOIN user_stage_passes s ON s.player_id = p.player_id AND "
          "s.pass = p.pass WHERE p.player_id = ? AND p.page_id = ?");
      q.Bind(1, player).Bind(2, page);
      while (q.Step()) {
        open = open || q.Int(0) == kOpenAttempt;
        fell = fell || (q.Int(0) != kOpenAttempt && q.Int(1) != 0);
      }
      if (!open && !fell) {
        err = "ERROR_MISSION_NOT_AVAILABLE";
        return;
      }
      if (fell) grantNow.push_back(page);
    }
    for (const std::string& page : pages)
      t.Prepare(
           "UPDATE user_stage_pages SET asked = 1 WHERE player_id = ? AND page_id = ? AND pass IN (SELECT pass FROM "
           "user_stage_passes WHERE player_id = ? AND state = ?)")
          .Bind(1, player)
          .Bind(2, page)
          .Bind(3, player)
          .Bind(4, int64_t{kOpenAttempt})
          .Run();
    std::vector<PlayerStore::Item> changed;
    Json gets = Json::array();
    for (const std::string& page : grantNow) {
      if (LiveFlag(held, page, 0, now)) continue;
      changed.push_back(PlayerStore::Put(t, player, PlayerStore::Item{"", page, "flag", 0, 1, std::nullopt}));
      gets.push_back({{"itemId", page}, {"type", "flag"}, {"quantity", 1}});
    }
    for (const MissionDefinition* m : missions) {
      for (const MissionReward& r : m->rewards) {
        PlayerStore::Item reward;
        PlayerStore::AddItem(t, player, r.itemId, r.type, r.quantity, &reward);
        changed.push_back(reward);
        gets.push_back({{"itemId", r.itemId}, {"type", r.type}, {"quantity", r.quantity}});
      }
      PlayerStore::Item flag{"", m->id, "flag", m->period, 1, std::nullopt};
      if (m->period == 1) flag.timeEnd = PlayerStore::GameDayEndMs(now);
      if (m->period == 2) flag.timeEnd = NextGameWeekMs(now);
      // A spent flag of an earlier day or week is renewed in place.
      for (const auto& i : held)
        if (i.itemId == m->id && i.type == "flag" && i.period == flag.period) flag.invId = i.invId;
      changed.push_back(PlayerStore::Put(t, player, flag));
    }
    json = Json{{"mess", {{"itemGets", gets}}}}.dump();
    json.pop_back();
    json += R"(,"_inventory":)" + PlayerStore::InventorySection(changed, -1, -1, false) + "}";
  });
  if (!err.empty()) return Reply::Error(err);
  return Reply::Ok(json);
}

}  // namespace

SERVER_GAME_HANDLER("UserMission/API_submit", Submit);

}  // namespace server
