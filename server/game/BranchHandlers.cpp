// The "UserBranch" module of the local game server: each player's branches (level and running
// level-up) and the works of the units sent out, in the server's database, with the level-up,
// send (one or several), collect or cancel (one or several) and boost requests. The branches and
// work schemes are the sample game's branch table, read through the client's own table reader.
// Every check runs before anything is written, so a refused request (the game's error code)
// changes nothing: a level-up needs the next level's conditions and materials and no level-up
// running; a send needs a scheme within the branch level, a free work place, an owned unit that
// is not out, of the scheme's minimum level and with the stamina the scheme costs; a collect needs
// an ended work, a cancel a running one, and a boost a running work and the magic bars it costs.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <random>

#include <nlohmann/json.hpp>

#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "data/CB_Database_Branch.h"
#include "engine/app/Resources.h"
#include "engine/base/ResetRegistry.h"
#include "player/CPlayerInfo.h"
#include "server/GameHandlers.h"
#include "server/game/BranchStore.h"
#include "server/game/ForgeDesign.h"
#include "server/game/PlayerStore.h"
#include "server/game/RaisingDesign.h"
#include "server/game/StageDesign.h"
#include "server/game/TeamStore.h"
#include "server/game/UnitStore.h"

namespace server {
namespace {

using Request = GameHandlers::Request;
using Reply = GameHandlers::Reply;
using Json = nlohmann::json;
using BranchRow = BranchStore::BranchRow;
using Work = BranchStore::Work;
using WorkItem = BranchStore::WorkItem;



// Work places of branch levels 1 to 7, as the client's pages count them.
constexpr int32_t kSlots[] = {2, 2, 3, 3, 4, 4, 5};
// Works one send2 or collect2 may name at once.
constexpr size_t kMaxMultiple = 20;

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// ---- the branch table ----

// The requirement kinds of a work scheme, in the order the client's list filter tries a
// requirement's keys.
constexpr const char* kRequirementKeys[] = {"Class",           "Race",          "MinLevel",        "MinSkillLevel", "MinPassive1Level",
                                            "MinPassive2Level", "MinBreakLevel", "MinDefenseLevel", "MinStar"};
struct Requirement {
  std::string key, text;
  int32_t value = 0;
};
struct Scheme {
  std::string id, branchId;
  int32_t level = 0, stamina = 0, exp = 0, minUnitLevel = 0;
  int64_t timeMs = 0;
  Json drops;
  std::vector<Requirement> requirements{};
};

// Whether the unit meets every requirement of the scheme (the level is checked on its own).
bool FitsRequirements(const Scheme& scheme, const UnitStore::Unit& unit) {
  if (scheme.requirements.empty()) return true;
  const auto raising = RaisingDesign::Get();
  const RaisingDesign::UnitRow* row = raising ? raising->Unit(unit.unitId) : nullptr;
  if (!row) return false;
  for (const Requirement& r : scheme.requirements) {
    const std::string& k = r.key;
    if (k == "Class") {
      if (std::find(row->classes.begin(), row->classes.end(), r.text) == row->classes.end()) return false;
    } else if (k == "Race") {
      if (row->race != r.text) return false;
    } else if (k == "MinLevel") {
      continue;
    } else {
      const int32_t have = k == "MinSkillLevel"      ? unit.skillLevel
                           : k == "MinPassive1Level" ? unit.passive1Level
                           : k == "MinPassive2Level" ? unit.passive2Level
                           : k == "MinBreakLevel"    ? unit.breakLevel
                           : k == "MinDefenseLevel"  ? unit.defenseLevel
                                                     : RaisingDesign::Star(*row, unit.extraStarLevel);
      if (have < r.value) return false;
    }
  }
  return true;
}
struct LevelStep {
  int64_t timeMs = 0;
  std::vector<std::pair<std::string, int32_t>> materials;
  std::vector<std::string> clearedStages;
  bool readable = true;
};
struct Design {
  std::map<std::string, std::vector<LevelStep>> levels;  // by branch id; index 0 is level 1
  std::map<std::string, Scheme> schemes;
};

struct DesignState {
  std::mutex mutex;
  std::shared_ptr<const Design> design;
};
DesignState& DS() {
  static DesignState s;
  return s;
}
const engine::ResetRegistry::Registration kReset_BranchHandlers{"server.BranchDesign", [] {
  std::lock_guard lock(DS().mutex);
  DS().design.reset();
}};

Json ToJson(const std::shared_ptr<CSON>& c) {
  return c ? Json::parse(CSON::ToJsonString(*c), nullptr, false) : Json();
}
// A drop table is a list.
Json ToJsonList(const std::shared_ptr<CSON>& c) {
  return c ? Json::parse(CSON::ToJsonArrayString(*c), nullptr, false) : Json();
}

std::shared_ptr<const Design> ReadDesign() {
  auto design = std::make_shared<Design>();
  auto data = engine::Resources::LoadData(CB_Database_Branch::kAssetId, CB_Database_Branch::kMaxResourceSize);
  auto table = data ? CB_Database_Branch::FromDataAsset(*data) : nullptr;
  if (table) table->Load();
  if (!table || table->LoadFailed()) {
    CLog::Error("The game server found no branch table: no branch can be raised or worked");
    return design;
  }
  for (const auto& row : table->AllRows) {
    if (!row) continue;
    auto& steps = design->levels[row->Id.str()];
    for (const auto& l : row->Level) {
      LevelStep step;
      if (!l) {
        step.readable = false;
        steps.push_back(step);
        continue;
      }
      step.timeMs = ForgeDesign::ParseTime(l->Time.str());
      step.readable = step.timeMs >= 0;
      for (const auto& m : l->Material) {
        if (m.Item.empty() || m.Quantity <= 0) step.readable = false;
        step.materials.emplace_back(m.Item.str(), m.Quantity);
      }
      for (const auto& u : l->Unlocked) {
        const Json cond = ToJson(u);
        if (cond.is_object() && cond.size() == 1 && cond.contains("Clear") && cond["Clear"].is_string())
          step.clearedStages.push_back(cond["Clear"].get<std::string>());
        else
          step.readable = false;  // a condition the server cannot check keeps the level closed
      }
      steps.push_back(std::move(step));
    }
    for (const auto& w : row->WorkScheme) {
      if (!w) continue;
      Scheme s{w->Id.str(), row->Id.str(), w->Level, w->Stamina, w->Exp, 0, ForgeDesign::ParseTime(w->Time.str()), ToJsonList(w->_drops)};
      bool readable = s.timeMs >= 0;
      for (const auto& r : w->UnitRequirement) {
        const Json req = ToJson(r);
        if (!req.is_object()) continue;
        if (req.contains("MinLevel") && req["MinLevel"].is_number_integer())
          s.minUnitLevel = std::max(s.minUnitLevel, req["MinLevel"].get<int32_t>());
        // The first key the client's list filter knows decides what the requirement asks.
        for (const char* key : kRequirementKeys) {
          if (!req.contains(key)) continue;
          Requirement q{key, "", 0};
          if (req[key].is_string()) q.text = req[key].get<std::string>();
          else if (req[key].is_number_integer()) q.value = req[key].get<int32_t>();
          s.requirements.push_back(std::move(q));
          break;
        }
      }
      if (!readable) {
        CLog::Error("Work scheme " + w->Id + " cannot be read (time \"" + w->Time + "\"); it is not offered");
        continue;
      }
      design->schemes.emplace(s.id, std::move(s));
    }
  }
  return design;
}

std::shared_ptr<const Design> TheDesign() {
  std::lock_guard lock(DS().mutex);
  if (!DS().design) DS().design = ReadDesign();
  return DS().design;
}

std::string WithSections(Json reply, const std::vector<std::pair<std::string, std::string>>& raw) {
  std::string json = reply.dump();
  json.pop_back();
  for (const auto& [key, section] : raw) json += ",\"" + key + "\":" + section;
  return json + "}";
}

// The rewards of a work, drawn when it starts: each plain entry gives one of its item, each
// "OneItem" entry one of its choices at random (an empty choice gives nothing).
std::vector<WorkItem> DrawItems(const Json& drops) {
  std::mt19937 rng = StageDesign::DrawGenerator();
  std::vector<WorkItem> out;
  if (!drops.is_array()) return out;
  auto add = [&out](const Json& entry) {
    if (!entry.is_object() || !entry.contains("Item") || !entry["Item"].is_string()) return;
    const std::string id = entry["Item"].get<std::string>();
    if (id.empty()) return;
    const int32_t quantity = entry.contains("Quantity") && entry["Quantity"].is_number_integer() ? entry["Quantity"].get<int32_t>() : 1;
    if (quantity > 0) out.push_back({id, "item", quantity});
  };
  for (const auto& d : drops) {
    if (d.is_object() && d.contains("OneItem") && d["OneItem"].is_array() && !d["OneItem"].empty()) {
      const auto& choices = d["OneItem"];
      add(choices[std::uniform_int_distribution<size_t>(0, choices.size() - 1)(rng)]);
    } else {
      add(d);
    }
  }
  return out;
}

int32_t SlotsOf(int32_t level) {
  if (level < 1 || level > static_cast<int32_t>(std::size(kSlots))) return 0;
  return kSlots[level - 1];
}

// The magic bars that finish a work now: three a minute of the time left, rounded up, as the
// client's boost button shows them.
int32_t BoostPrice(const Work& w, int64_t nowMs) {
  const float minutes = static_cast<float>(w.startMs + w.needMs - nowMs) / 60000.0f;
  return static_cast<int32_t>(std::ceil(minutes * 3.0f));
}

// A JSON array of texts from a form field; none when it is not one.
std::optional<std::vector<std::string>> TextArray(const Request& request, const std::string& key) {
  Json a = Json::parse(request.Text(key), nullptr, false);
  if (!a.is_array() || a.size() > kMaxMultiple) return std::nullopt;
  std::vector<std::string> out;
  for (const auto& e : a) {
    if (!e.is_string()) return std::nullopt;
    out.push_back(e.get<std::string>());
  }
  return out;
}

// ---- requests ----

Reply LevelUp(const Request& request) {
  const std::string branchId = request.Text("branchId");
  const auto design = TheDesign();
  auto steps = design->levels.find(branchId);
  if (steps == design->levels.end()) return Reply::Error("ERROR_BRANCH_NOT_FOUND");
  std::string err, json;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t pid = request.PlayerId(), now = NowMs();
    PlayerStore::Load(t, pid, now);
    BranchRow b = BranchStore::LoadBranch(t, pid, branchId, now);
    if (b.levelUpStart != 0) {
      err = "ERROR_BRANCH_LEVEL_UP_IN_PROGRESS";
      return;
    }
    if (b.level < 0 || static_cast<size_t>(b.level) >= steps->second.size()) {
      err = "ERROR_BRANCH_LEVEL_MAX";
      return;
    }
    const LevelStep& next = steps->second[static_cast<size_t>(b.level)];
    if (!next.readable) {
      err = "ERROR_BRANCH_LOCKED";
      return;
    }
    for (const auto& stage : next.clearedStages) {
      auto cleared = PlayerStore::FindItem(t, pid, stage, "flag");
      if (!cleared || cleared->quantity <= 0) {
        err = "ERROR_BRANCH_LOCKED";
        return;
      }
    }
    for (const auto& [item, quantity] : next.materials) {
      auto held = PlayerStore::FindItem(t, pid, item, "item");
      if (!held || held->quantity < quantity) {
        err = "ERROR_MATERIAL_NOT_ENOUGH";
        return;
      }
    }
    std::vector<PlayerStore::Item> changed;
    for (const auto& [item, quantity] : next.materials) {
      PlayerStore::Item stored;
      PlayerStore::AddItem(t, pid, item, "item", -quantity, &stored);
      changed.push_back(stored);
    }
    b.levelUpStart = now;
    b.levelUpNeed = next.timeMs;
    BranchStore::StoreBranch(t, pid, b);
    json = WithSections(Json{{"mess", Json::object()}},
                        {{"_branch", BranchStore::BranchSection(t, pid, {branchId}, now)}, {"_inventory", PlayerStore::InventorySection(changed, -1, -1, false)}});
  });
  if (!err.empty()) return Reply::Error(err);
  return Reply::Ok(json);
}

// Sends the units, all or none.
Reply SendAll(const Request& request, const std::vector<std::string>& schemeIds, const std::vector<std::string>& unitIds) {
  if (schemeIds.empty() || schemeIds.size() != unitIds.size()) throw GameHandlers::BadField("workSchemeId");
  const auto design = TheDesign();
  std::string err, json;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t pid = request.PlayerId(), now = NowMs();
    PlayerStore::Load(t, pid, now);
    auto works = BranchStore::Works(t, pid);
    std::map<std::string, BranchRow> branches;
    std::vector<UnitStore::Unit> units;
    std::vector<std::string> touched;
    for (size_t i = 0; i < schemeIds.size(); ++i) {
      auto s = design->schemes.find(schemeIds[i]);
      if (s == design->schemes.end()) {
        err = "ERROR_WORK_SCHEME_NOT_FOUND";
        return;
      }
      const Scheme& scheme = s->second;
      auto b = branches.find(scheme.branchId);
      if (b == branches.end()) b = branches.emplace(scheme.branchId, BranchStore::LoadBranch(t, pid, scheme.branchId, now)).first;
      if (b->second.level < scheme.level) {
        err = "ERROR_BRANCH_LEVEL_NOT_ENOUGH";
        return;
      }
      const auto inBranch = std::count_if(works.begin(), works.end(), [&](const Work& w) { return w.branchId == scheme.branchId; });
      if (inBranch >= SlotsOf(b->second.level)) {
        err = "ERROR_BRANCH_SLOT_FULL";
        return;
      }
      auto unit = UnitStore::FindUnit(t, pid, unitIds[i]);
      if (!unit) {
        err = "ERROR_UNIT_NOT_FOUND";
        return;
      }
      if (std::any_of(works.begin(), works.end(), [&](const Work& w) { return w.unitInvId == unit->invId; })) {
        err = "ERROR_UNIT_IN_WORK";
        return;
      }
      if (CPlayerInfo::GetUnitLevelFromTotalExp(unit->totalExp) < scheme.minUnitLevel) {
        err = "ERROR_UNIT_LEVEL_NOT_ENOUGH";
        return;
      }
      if (!FitsRequirements(scheme, *unit)) {
        err = "ERROR_UNIT_NOT_FIT";
        return;
      }
      const int32_t stamina = UnitStore::StaminaNow(*unit, now / 1000);
      if (stamina < scheme.stamina) {
        err = "ERROR_UNIT_STAMINA_NOT_ENOUGH";
        return;
      }
      unit->stamina = stamina - scheme.stamina;
      unit->staminaSetS = now / 1000;
      unit->explore = 1;
      unit->exploreTimeEnd = (now + scheme.timeMs) / 1000;
      works.push_back({unit->invId, scheme.branchId, scheme.id, now, scheme.timeMs, DrawItems(scheme.drops)});
      units.push_back(*unit);
      touched.push_back(scheme.branchId);
    }
    for (const auto& u : units) UnitStore::StoreUnit(t, pid, u);
    for (size_t i = works.size() - units.size(); i < works.size(); ++i) BranchStore::StoreWork(t, pid, works[i]);
    // A unit sent out leaves every battle and support team it stood in, in the same write, as
    // the client's question tells the player.
    std::vector<std::string> sent;
    for (const auto& u : units) sent.push_back(u.invId);
    std::vector<TeamStore::Team> changed[2];
    for (int support = 0; support < 2; ++support)
      for (auto team : TeamStore::Teams(t, pid, support != 0)) {
        bool left = false;
        for (auto& place : team.units)
          if (!place.unitInvId.empty() && std::find(sent.begin(), sent.end(), place.unitInvId) != sent.end()) {
            place = TeamStore::Place{};
            left = true;
          }
        if (!left) continue;
        TeamStore::Store(t, pid, support != 0, team);
        changed[support].push_back(std::move(team));
      }
    std::vector<std::pair<std::string, std::string>> sections = {
        {"_branch", BranchStore::BranchSection(t, pid, touched, now)}, {"_unit", UnitStore::UnitSection(units, false)}};
    if (!changed[0].empty() || !changed[1].empty())
      sections.emplace_back("_teamFormation", TeamStore::Section(changed[0], changed[1], false));
    json = WithSections(Json{{"mess", Json::object()}}, sections);
  });
  if (!err.empty()) return Reply::Error(err);
  return Reply::Ok(json);
}

// Collects or cancels the works, all or none: a collect gives the work's items and the scheme's
// experience to the unit, a cancel gives nothing; both bring the unit back.
Reply CollectAll(const Request& request, const std::vector<std::string>& schemeIds, const std::vector<std::string>& unitIds,
                 const std::vector<std::string>& types) {
  if (schemeIds.empty() || schemeIds.size() != unitIds.size() || schemeIds.size() != types.size())
    throw GameHandlers::BadField("workSchemeId");
  for (const auto& type : types)
    if (type != "NORMAL" && type != "CANCEL") throw GameHandlers::BadField("collectType");
  const auto design = TheDesign();
  std::string err, json;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t pid = request.PlayerId(), now = NowMs();
    PlayerStore::Load(t, pid, now);
    const auto works = BranchStore::Works(t, pid);
    std::vector<Work> chosen;
    for (size_t i = 0; i < schemeIds.size(); ++i) {
      auto w = BranchStore::FindWork(works, schemeIds[i], unitIds[i]);
      if (!w || std::any_of(chosen.begin(), chosen.end(), [&](const Work& c) { return c.unitInvId == w->unitInvId; })) {
        err = "ERROR_WORK_NOT_FOUND";
        return;
      }
      if (types[i] == "NORMAL" && !w->Ended(now)) {
        err = "ERROR_WORK_NOT_ENDED";
        return;
      }
      if (types[i] == "CANCEL" && w->Ended(now)) {
        err = "ERROR_WORK_ENDED";
        return;
      }
      chosen.push_back(*w);
    }
    Json gets = Json::array();
    std::vector<PlayerStore::Item> changed;
    std::vector<UnitStore::Unit> units;
    std::vector<std::string> touched;
    for (size_t i = 0; i < chosen.size(); ++i) {
      const Work& w = chosen[i];
      auto unit = UnitStore::FindUnit(t, pid, w.unitInvId);
      if (unit) {
        unit->explore = 0;
        unit->exploreTimeEnd = 0;
      }
      if (types[i] == "NORMAL") {
        for (const auto& item : w.items) {
          PlayerStore::Item stored;
          PlayerStore::AddItem(t, pid, item.itemId, item.type, item.quantity, &stored);
          changed.push_back(stored);
          gets.push_back({{"invId", stored.invId}, {"itemId", item.itemId}, {"type", item.type}, {"quantity", item.quantity}});
        }
        auto s = design->schemes.find(w.schemeId);
        if (unit && s != design->schemes.end())
          unit->totalExp = static_cast<int32_t>(std::min<int64_t>(int64_t{unit->totalExp} + s->second.exp, 10000000));
      }
      if (unit) {
        UnitStore::StoreUnit(t, pid, *unit);
        units.push_back(*unit);
      }
      BranchStore::DeleteWork(t, pid, w.unitInvId);
      touched.push_back(w.branchId);
    }
    json = WithSections(Json{{"mess", {{"itemGets", gets}}}},
                        {{"_branch", BranchStore::BranchSection(t, pid, touched, now)}, {"_inventory", PlayerStore::InventorySection(changed, -1, -1, false)},
                         {"_unit", UnitStore::UnitSection(units, false)}});
  });
  if (!err.empty()) return Reply::Error(err);
  return Reply::Ok(json);
}

Reply Send(const Request& request) {
  return SendAll(request, {request.Text("workSchemeId")}, {request.Text("unitInvId")});
}
Reply Send2(const Request& request) {
  auto schemes = TextArray(request, "workSchemeId");
  auto units = TextArray(request, "unitInvId");
  if (!schemes || !units) throw GameHandlers::BadField("workSchemeId");
  return SendAll(request, *schemes, *units);
}
Reply Collect(const Request& request) {
  return CollectAll(request, {request.Text("workSchemeId")}, {request.Text("unitInvId")}, {request.Text("collectType")});
}
Reply Collect2(const Request& request) {
  auto schemes = TextArray(request, "workSchemeId");
  auto units = TextArray(request, "unitInvId");
  auto types = TextArray(request, "collectType");
  if (!schemes || !units || !types) throw GameHandlers::BadField("workSchemeId");
  return CollectAll(request, *schemes, *units, *types);
}

constexpr const char* kBoostCountFlag = "_Flag_ExploreBoostCount";

// Finishes a running work at once: its end moves to just before now.
Reply Boost(const Request& request) {
  const std::string schemeId = request.Text("workSchemeId"), unitInvId = request.Text("unitInvId");
  const int64_t offered = request.Int("boostMagicBarCount");
  std::string err, json;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t pid = request.PlayerId(), now = NowMs();
    PlayerStore::Load(t, pid, now);
    auto w = BranchStore::FindWork(BranchStore::Works(t, pid), schemeId, unitInvId);
    if (!w) {
      err = "ERROR_WORK_NOT_FOUND";
      return;
    }
    if (w->Ended(now)) {
      err = "ERROR_WORK_ENDED";
      return;
    }
    // The first boost is free, as the client's question tells the player: it is the one made
    // while the player holds no boost flag, and it grants the flag.
    const auto flag = PlayerStore::FindItem(t, pid, kBoostCountFlag, "flag");
    const bool free = !flag || flag->quantity < 1;
    const int32_t price = free ? 0 : BoostPrice(*w, now);
    if (offered < price || offered < 0) {
      err = "ERROR_BAD_FIELD";
      return;
    }
    if (price > 0 && !PlayerStore::SpendMagicBars(t, pid, price)) {
      err = "ERROR_MAGICBAR_NOT_ENOUGH";
      return;
    }
    std::vector<PlayerStore::Item> granted;
    if (free) {
      PlayerStore::Item stored;
      PlayerStore::AddItem(t, pid, kBoostCountFlag, "flag", 1 - (flag ? flag->quantity : 0), &stored);
      granted.push_back(stored);
    }
    w->needMs = std::max<int64_t>(0, now - w->startMs - 1);
    BranchStore::StoreWork(t, pid, *w);
    if (auto unit = UnitStore::FindUnit(t, pid, unitInvId)) {
      unit->exploreTimeEnd = (w->startMs + w->needMs) / 1000;
      UnitStore::StoreUnit(t, pid, *unit);
    }
    json = WithSections(Json{{"mess", Json::object()}},
                        {{"_branch", BranchStore::BranchSection(t, pid, {w->branchId}, now)}, {"_inventory", PlayerStore::InventorySection(granted, PlayerStore::MagicBars(t, pid, false),
                                                                      PlayerStore::MagicBars(t, pid, true), false)}});
  });
  if (!err.empty()) return Reply::Error(err);
  return Reply::Ok(json);
}

}  // namespace

SERVER_GAME_HANDLER("UserBranch/API_levelUp", LevelUp);
SERVER_GAME_HANDLER("UserBranch/API_send", Send);
SERVER_GAME_HANDLER("UserBranch/API_send2", Send2);
SERVER_GAME_HANDLER("UserBranch/API_collect", Collect);
SERVER_GAME_HANDLER("UserBranch/API_collect2", Collect2);
SERVER_GAME_HANDLER("UserBranch/API_boost", Boost);

}  // namespace server
