#include "server/game/HitBounds.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "core/math/CB_Setting.h"
#include "data/CActionReader.h"
#include "data/CB_ActionData.h"
#include "data/CB_Database_Action.h"
#include "data/CB_Database_Buff.h"
#include "data/CB_Database_BuffData.h"
#include "data/CB_Database_Unit.h"
#include "data/CB_UnitData.h"
#include "engine/app/Resources.h"
#include "engine/base/ResetRegistry.h"

namespace server {
namespace {

using Json = nlohmann::json;

struct BoundsState {
  std::mutex mutex;
  std::shared_ptr<const HitBounds> bounds;
};
BoundsState& SharedBounds() {
  static BoundsState s;
  return s;
}
const engine::ResetRegistry::Registration kReset_HitBounds{"server.HitBounds", [] {
  std::lock_guard lock(SharedBounds().mutex);
  SharedBounds().bounds.reset();
}};

// The largest break and extra-star levels a unit's stats can be read at.
constexpr int32_t kMaxBreakLevel = 10;
constexpr int32_t kMaxExtraStar = 4;

// Buff kinds that change damage in ways the bounds do not follow: the first raise it past them,
// the second lower it below them. A table holding one leaves that side unbounded.
const std::unordered_set<std::string> kRaisesUnfollowed = {
    "StatSet", "StatSwitch", "StatChangeBonus", "DamageBonus", "OnBeingDamageBonus", "LevelChange", "SetLevel",
    "SkillChargePercent", "TimeSet"};
const std::unordered_set<std::string> kLowersUnfollowed = {
    "StatSet", "StatSwitch", "StatChangeBonus", "Protect", "DamageLimit", "OnBeingDamageFraction", "LevelChange",
    "SetLevel"};
// Buff kinds that deal damage of their own (as a buff, not through a card), up to the health of
// the unit they are on, at most once for each card hit it takes; and a shock, which deals its
// fixed amount when it lands and on each card hit its unit takes.
const std::unordered_set<std::string> kDealsHealth = {"DamageOverTime", "Damage", "DamagePercent", "DamageToPercent",
                                                      "Flame",          "Toxin",  "FlameTrigger"};
// Buff kinds whose damage is the target's whole health or more.
const std::unordered_set<std::string> kDealsAnyDamage = {"Kill", "SetHp"};
// Buff kinds that give hit points back.
const std::unordered_set<std::string> kHeals = {"Heal",    "HealPercent", "HealChange", "OverHeal",
                                                "CB_Buff_Regen", "Regen",  "SetHp"};

// The hit record's damage type names, in the type's order.
int32_t DamageTypeOf(const std::string& name) {
  static const char* const names[] = {"REAL_DAMAGE",  "PHYISCAL_DAMAGE",   "MAGICAL_DAMAGE",  "FIRE_DAMAGE", "WATER_DAMAGE",
                                      "TOXIC_DAMAGE", "ELECTRICAL_DAMAGE", "EROSION_DAMAGE", "HEAL",        "NONE"};
  for (int32_t i = 0; i < 10; ++i)
    if (name == names[i]) return i;
  return -1;
}

const char* ResistKey(int32_t type) {
  switch (static_cast<EB_DamageType>(type)) {
    case EB_DamageType::PHYISCAL_DAMAGE: return "Def";
    case EB_DamageType::MAGICAL_DAMAGE: return "Res";
    case EB_DamageType::FIRE_DAMAGE: return "FirRes";
    case EB_DamageType::WATER_DAMAGE: return "WatRes";
    case EB_DamageType::TOXIC_DAMAGE: return "ToxRes";
    case EB_DamageType::ELECTRICAL_DAMAGE: return "EleRes";
    case EB_DamageType::EROSION_DAMAGE: return "EroRes";
    default: return nullptr;
  }
}

// An action's effect parameters as the hit action reads them: "Effect", or its first object.
std::shared_ptr<CSON> EffectOf(CB_ActionData& action) {
  const std::shared_ptr<CSON>& param = action.m_param();
  if (!param || !param->ContainsKey("Effect")) return nullptr;
  CSON::ElementPtr e = param->Item("Effect");
  if (e && e->ElementType() == CSON::Element::EElementType::OBJECT) return e->Object();
  if (e && e->ElementType() == CSON::Element::EElementType::ARRAY)
    for (const CSON::ElementPtr& item : e->Array()->Elements())
      if (item && item->ElementType() == CSON::Element::EElementType::OBJECT) return item->Object();
  return nullptr;
}

bool Damaging(int32_t type) { return type >= 0 && type <= static_cast<int32_t>(EB_DamageType::EROSION_DAMAGE); }

int64_t Saturate(double v) {
  if (std::isnan(v) || v <= 0.0) return 0;
  if (v >= 9.0e18) return HitBounds::kUnbounded;
  return static_cast<int64_t>(v);
}

template <class Table>
std::shared_ptr<Table> ReadTable() {
  auto data = engine::Resources::LoadData(Table::kAssetId, Table::kMaxResourceSize);
  std::shared_ptr<Table> table = data ? Table::FromDataAsset(*data) : nullptr;
  if (table) table->Load();
  if (!table || table->LoadFailed()) {
    CLog::Error(std::string("The game server found no table ") + Table::kAssetId + ": battle reports are not bounded by it");
    return nullptr;
  }
  return table;
}

}  // namespace

// A unit's stats as a hit reads them, by name.
struct HitBounds::Stats {
  std::unordered_map<std::string, double> values;
  int32_t maxActions = 1;
  double Of(const std::string& name) const {
    auto it = values.find(name);
    return it == values.end() ? 0.0 : it->second;
  }
  bool Has(const std::string& name) const { return values.count(name) > 0; }
};

HitBounds::HitBounds(std::shared_ptr<CB_Database_Unit> units, std::shared_ptr<CB_Database_Action> actions,
                     const std::vector<std::string>& buffParamJson, const std::vector<std::string>& buffIds)
    : units_(std::move(units)), actions_(std::move(actions)) {
  for (size_t index = 0; index < buffParamJson.size(); ++index) {
    const std::string& text = buffParamJson[index];
    const Json row = Json::parse(text, nullptr, false);
    if (!row.is_object()) continue;
    const std::string type = row.value("Type", Json()).is_string() ? row["Type"].get<std::string>() : "";
    // A buff row names its kind and holds its parameters beside it or under "Param".
    const Json& p = row.contains("Param") && row["Param"].is_object() ? row["Param"] : row;
    auto number = [&p](const char* key) {
      auto v = p.find(key);
      return v != p.end() && v->is_number() ? v->get<double>() : 0.0;
    };
    auto text_ = [&p](const char* key) {
      auto v = p.find(key);
      return v != p.end() && v->is_string() ? v->get<std::string>() : std::string();
    };
    if (kRaisesUnfollowed.count(type)) highUnbounded_ = true;
    if (kLowersUnfollowed.count(type)) lowUnbounded_ = true;
    if (type == "StatChangePercent") {
      const double percent = number("Percent");
      (percent > 0 ? percentUp_ : percentDown_)[text_("StatType")] += percent;
    } else if (type == "StatChange") {
      const double amount = number("BaseStat") + number("BaseStatFloat");
      (amount > 0 ? flatUp_ : flatDown_)[text_("StatType")] += amount;
    } else if (type == "AttackChange") {
      const double percent = number("Percent");
      if (percent > 0) attackUp_ *= 1.0 + percent / 100.0;
      else attackDown_ *= std::max(0.0, 1.0 + percent / 100.0);
    } else if (type == "DamageReduction") {
      const double percent = number("Percent");
      if (percent > 0) takenUp_ *= 1.0 + percent / 100.0;
      else takenDown_ *= std::max(0.0, 1.0 + percent / 100.0);
    } else if (type == "TimeChange") {
      haste_ += std::max<int64_t>(0, static_cast<int64_t>(std::ceil(number("BaseStat"))));
    }
    if (type == "EleShock") {
      const int64_t amount = Saturate(std::ceil(number("BaseStat")));
      buffAmount_ = std::max(buffAmount_, amount);
      shockPerHit_ += 2 * amount;
    }
    if (type == "Erosion") ++erosions_;
    if (kDealsHealth.count(type)) {
      ++healthPerHit_;
      buffAmount_ = std::max(buffAmount_, Saturate(std::ceil(number("Damage"))));
    }
    if (kDealsAnyDamage.count(type)) buffAmount_ = kUnbounded;
    const bool deals = type == "EleShock" || type == "Erosion" || kDealsHealth.count(type) || kDealsAnyDamage.count(type);
    dealsDamage_ = dealsDamage_ || deals;
    if (index < buffIds.size() && !buffIds[index].empty()) {
      BuffEffects& e = buffsById_[buffIds[index]];
      if (type == "TimeChange") e.haste += std::max<int64_t>(0, static_cast<int64_t>(std::ceil(number("BaseStat"))));
      if (type == "StatChangePercent" && text_("StatType") == "Delay" && number("Percent") < 0)
        e.delayDown = std::max(0.0, 1.0 + number("Percent") / 100.0);
      if (type == "EleShock") e.shockPerHit += 2 * Saturate(std::ceil(number("BaseStat")));
      if (type == "Erosion") ++e.erosions;
      if (kDealsHealth.count(type)) ++e.healthPerHit;
      e.heals = kHeals.count(type) > 0;
      e.dealsDamage = deals;
    }
  }
  if (takenDown_ <= 0.0 || attackDown_ <= 0.0) lowUnbounded_ = true;
}

std::shared_ptr<const HitBounds> HitBounds::Get() {
  std::lock_guard lock(SharedBounds().mutex);
  if (SharedBounds().bounds) return SharedBounds().bounds;
  std::vector<std::string> buffs, ids;
  if (auto table = ReadTable<CB_Database_Buff>())
    for (const auto& row : table->AllRows)
      if (row && row->m_buffData.Object()) {
        buffs.push_back(row->m_buffData.Object()->ToJsonString());
        ids.push_back(row->RowId());
      }
  SharedBounds().bounds =
      std::make_shared<HitBounds>(ReadTable<CB_Database_Unit>(), ReadTable<CB_Database_Action>(), buffs, ids);
  return SharedBounds().bounds;
}

double HitBounds::Up(const std::string& stat) const {
  auto it = percentUp_.find(stat);
  return 1.0 + (it == percentUp_.end() ? 0.0 : it->second / 100.0);
}
double HitBounds::Down(const std::string& stat) const {
  auto it = percentDown_.find(stat);
  return std::max(0.0, 1.0 + (it == percentDown_.end() ? 0.0 : it->second / 100.0));
}
double HitBounds::FlatUp(const std::string& stat) const {
  auto it = flatUp_.find(stat);
  return it == flatUp_.end() ? 0.0 : it->second;
}
double HitBounds::FlatDown(const std::string& stat) const {
  auto it = flatDown_.find(stat);
  return it == flatDown_.end() ? 0.0 : it->second;
}

std::optional<HitBounds::Stats> HitBounds::StatsOf(const Fighter& f, bool largest) const {
  if (!units_ || f.unitId.empty()) return std::nullopt;
  auto row = units_->Item(f.unitId);
  if (!row) return std::nullopt;
  CUnitLevel levels = f.levels;
  if (!f.levelsKnown) {
    levels.LevelBreak = largest ? kMaxBreakLevel : 0;
    levels.m_ExtraStarLevel = largest ? kMaxExtraStar : 0;
  }
  auto data = CB_Database_UnitData::GetUnitDataByLevel(row, &levels, nullptr, false, false, true);
  if (!data) return std::nullopt;
  Stats s;
  const std::pair<const char*, int32_t> base[] = {
      {"Str", data->m_physicalAttackPower}, {"Int", data->m_magicalAttackPower}, {"Def", data->m_physicalDefence},
      {"Res", data->m_magicalDefence},      {"HpMax", data->m_hpMax},            {"FirRes", data->m_fireResistance},
      {"WatRes", data->m_waterResistance},  {"ToxRes", data->m_toxicResistance}, {"EleRes", data->m_electricResistance},
      {"EroRes", data->m_erosionResistance}};
  for (const auto& [name, value] : base) {
    const double v = static_cast<double>(value);
    // A negative stat grows more negative by the same percent that shrinks a positive one.
    const double scaled = largest ? (v >= 0 ? v * Up(name) : v * Down(name)) : (v >= 0 ? v * Down(name) : v * Up(name));
    s.values[name] = scaled + (largest ? FlatUp(name) : FlatDown(name));
  }
  const int32_t actions = data->m_param ? data->m_param->GetInt("MaxActionCount", 1) : 1;
  s.maxActions = std::max<int32_t>(1, actions + static_cast<int32_t>(std::ceil(FlatUp("MaxActionCount"))));
  return s;
}

// The hit of a card's effect: the attacker's stats by the effect's multiples plus its base, less
// the target's defence (at least 1) or by its resistance, then the attack and incoming factors.
std::optional<HitBounds::Range> HitBounds::CardHit(const Stats& hi, const Stats& lo, const std::string& actionId,
                                                   int32_t reportedType, const Stats& targetHi,
                                                   const Stats& targetLo) const {
  if (!actions_) return std::nullopt;
  auto action = actions_->Item(actionId);
  if (!action) return std::nullopt;
  std::shared_ptr<CSON> effectParam = EffectOf(*action);
  if (!effectParam) return std::nullopt;
  auto best = CActionReader::ReadActionEffectInfo(*effectParam, EWeaponQuality::PREFECT);
  auto worst = CActionReader::ReadActionEffectInfo(*effectParam, EWeaponQuality::POOR);
  if (!best || !worst) return std::nullopt;
  const int32_t ownType = static_cast<int32_t>(best->GetDamageType());
  if (!Damaging(ownType)) return std::nullopt;
  bool highOpen = highUnbounded_;
  auto raw = [&highOpen](const CActionEffectInfo& e, const Stats& s) {
    double custom = 0.0;
    if (!e.__CUS_MultipleStat.empty()) {
      if (!s.Has(e.__CUS_MultipleStat)) highOpen = true;
      custom = static_cast<double>(e.GetMultiple(e.__CUS_MultipleStat)) * s.Of(e.__CUS_MultipleStat);
    }
    return static_cast<double>(e.GetMultiple("Str")) * s.Of("Str") + static_cast<double>(e.BaseStat()) +
           static_cast<double>(e.GetMultiple("Int")) * s.Of("Int") + custom;
  };
  const double rawHigh = std::trunc(raw(*best, hi)), rawLow = std::trunc(raw(*worst, lo));
  // What the target's defence leaves of an amount of a damage type.
  auto mitigated = [](double amount, int32_t type, const Stats& target) {
    const char* key = ResistKey(type);
    if (type == static_cast<int32_t>(EB_DamageType::PHYISCAL_DAMAGE) ||
        type == static_cast<int32_t>(EB_DamageType::MAGICAL_DAMAGE)) {
      return amount == 0.0 ? 0.0 : std::max(1.0, amount - target.Of(key));
    }
    if (!key) return std::max(0.0, amount);
    const double r = target.Of(key);
    if (r >= 10001.0) return 0.0;  // healed, not hurt
    return std::max(0.0, std::ceil(amount + r * amount / -10000.0));
  };
  // A buff may turn the hit's type: both its own and the reported type bound it.
  std::vector<int32_t> types{ownType};
  if (Damaging(reportedType) && reportedType != ownType) types.push_back(reportedType);
  // The buffs' factors may scale the amount before the defence takes its share or after it: the
  // bounds hold for either order (a raise is worth more before the defence takes its share, a cut
  // less).
  const double up = attackUp_ * takenUp_, down = attackDown_ * takenDown_;
  double high = 0.0, low = 1e300;
  for (int32_t type : types) {
    high = std::max({high, mitigated(rawHigh, type, targetLo) * up, mitigated(std::trunc(rawHigh * up), type, targetLo)});
    low = std::min({low, mitigated(rawLow, type, targetHi) * down, mitigated(std::trunc(rawLow * down), type, targetHi)});
  }
  Range r;
  // The battle works in single precision and truncates at each of its three steps (the raw
  // amount, the defence's share, the factors): one point of slack for each.
  r.high = highOpen ? kUnbounded : Saturate(std::ceil(high)) + 3;
  r.low = lowUnbounded_ ? 1 : std::max<int64_t>(1, Saturate(std::floor(low)) - 3);
  return r;
}

// A buff's hit: no more than the target's whole health, the largest amount a damage buff of the
// table names, or the most the attacker's own cards deal, whichever is larger, by the factors.
int64_t HitBounds::BuffHitHigh(const Fighter& attacker, const Stats& targetHi) const {
  if (highUnbounded_ || buffAmount_ == kUnbounded) return kUnbounded;
  double high = std::max(targetHi.Of("HpMax"), static_cast<double>(buffAmount_));
  const auto hi = StatsOf(attacker, true);
  const auto lo = StatsOf(attacker, false);
  if (hi && lo && actions_)
    for (const auto& action : actions_->AllRows)
      if (action)
        if (auto r = CardHit(*hi, *lo, action->RowId(), -1, targetHi, targetHi)) {
          if (r->high == kUnbounded) return kUnbounded;
          high = std::max(high, static_cast<double>(r->high));
        }
  return Saturate(std::ceil(high * attackUp_ * takenUp_)) + 1;
}

std::optional<HitBounds::Range> HitBounds::Hit(const Fighter& attacker, const std::string& actionId,
                                               const std::string& damageType, const Fighter& target) const {
  std::lock_guard lock(mutex_);
  const auto hi = StatsOf(attacker, true), lo = StatsOf(attacker, false);
  const auto targetHi = StatsOf(target, true), targetLo = StatsOf(target, false);
  if (!hi || !lo || !targetHi || !targetLo) return std::nullopt;
  if (!actionId.empty()) return CardHit(*hi, *lo, actionId, DamageTypeOf(damageType), *targetHi, *targetLo);
  Range r;
  r.high = BuffHitHigh(attacker, *targetHi);
  return r;
}

std::optional<int64_t> HitBounds::MostHealth(const Fighter& unit) const {
  std::lock_guard lock(mutex_);
  if (highUnbounded_) return std::nullopt;
  const auto hi = StatsOf(unit, true);
  if (!hi) return std::nullopt;
  return Saturate(std::ceil(hi->Of("HpMax")));
}

std::optional<int64_t> HitBounds::LeastHealth(const Fighter& unit) const {
  std::lock_guard lock(mutex_);
  const auto lo = StatsOf(unit, false);
  if (!lo) return std::nullopt;
  if (lowUnbounded_) return int64_t{0};
  return std::max<int64_t>(0, Saturate(std::floor(lo->Of("HpMax"))));
}

bool HitBounds::Usable(const Fighter& unit, CB_ActionData& action) const {
  if (!units_) return false;
  auto row = units_->Item(unit.unitId);
  if (!row) return false;
  const std::shared_ptr<CSON>& param = action.m_param();
  if (param && param->ContainsKey("OwnerUnitId") && param->GetString("OwnerUnitId", "") != unit.unitId) return false;
  if (action.m_desc)
    for (const auto& c : action.m_desc->m_unitClass)
      if (std::find(row->m_class.begin(), row->m_class.end(), c) != row->m_class.end()) return true;
  // A unit's own skills and weapon are its whatever their classes, and an action of no class
  // (an enemy's token) is only for the units that name it.
  const std::string text = row->m_param() ? row->m_param()->ToJsonString() : std::string();
  return text.find("\"" + action.RowId() + "\"") != std::string::npos;
}

HitBounds::BuffEffects HitBounds::EffectsOf(const Fighter& unit, const std::vector<CB_ActionData*>& actions) const {
  BuffEffects out;
  if (buffsById_.empty()) {
    // A table without ids: every buff of it may be on every unit.
    out.haste = haste_;
    out.delayDown = Down("Delay");
    out.shockPerHit = shockPerHit_;
    out.healthPerHit = healthPerHit_;
    out.erosions = erosions_;
    out.heals = true;
    out.dealsDamage = dealsDamage_;
    return out;
  }
  std::vector<std::string> texts;
  if (units_)
    if (auto row = units_->Item(unit.unitId); row && row->m_param()) texts.push_back(row->m_param()->ToJsonString());
  for (CB_ActionData* action : actions)
    if (action && action->m_param()) texts.push_back(action->m_param()->ToJsonString());
  for (const auto& [id, effects] : buffsById_) {
    const std::string quoted = "\"" + id + "\"";
    if (std::none_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(quoted) != std::string::npos; }))
      continue;
    out.haste += effects.haste;
    out.delayDown = std::min(out.delayDown, effects.delayDown);
    out.shockPerHit += effects.shockPerHit;
    out.healthPerHit += effects.healthPerHit;
    out.erosions += effects.erosions;
    out.heals = out.heals || effects.heals;
    out.dealsDamage = out.dealsDamage || effects.dealsDamage;
  }
  return out;
}

bool HitBounds::MayHeal(const std::vector<Fighter>& side) const {
  std::lock_guard lock(mutex_);
  if (!actions_ || !units_) return true;
  for (const Fighter& unit : side) {
    std::vector<CB_ActionData*> usable;
    for (const auto& action : actions_->AllRows) {
      if (!action || !Usable(unit, *action)) continue;
      usable.push_back(action.get());
      auto effect = EffectOf(*action);
      auto info = effect ? CActionReader::ReadActionEffectInfo(*effect, EWeaponQuality::NORMAL) : nullptr;
      if (info && info->GetDamageType() == EB_DamageType::HEAL) return true;
    }
    if (EffectsOf(unit, usable).heals) return true;
  }
  return false;
}

void HitBounds::ActionsOf(const Attacker& attacker, std::vector<CB_ActionData*>& usable,
                          std::vector<std::pair<CB_ActionData*, EB_DamageType>>& damaging) const {
  const Fighter& unit = attacker.unit;
  const std::string rowText = [&] {
    auto row = units_->Item(unit.unitId);
    return row && row->m_param() ? row->m_param()->ToJsonString() : std::string();
  }();
  // With its cards known, a unit acts with them and with what its own row names; cards of which
  // none deals damage say nothing of the blows it was reported dealing, and every action of its
  // classes counts then.
  for (const bool ownCards : {!attacker.cards.empty(), false}) {
    usable.clear();
    damaging.clear();
    for (const auto& action : actions_->AllRows) {
      if (!action) continue;
      if (ownCards && std::find(attacker.cards.begin(), attacker.cards.end(), action->RowId()) == attacker.cards.end() &&
          rowText.find("\"" + action->RowId() + "\"") == std::string::npos)
        continue;
      if (!Usable(unit, *action)) continue;
      usable.push_back(action.get());
      auto effect = EffectOf(*action);
      auto info = effect ? CActionReader::ReadActionEffectInfo(*effect, EWeaponQuality::NORMAL) : nullptr;
      if (info && Damaging(static_cast<int32_t>(info->GetDamageType())))
        damaging.push_back({action.get(), info->GetDamageType()});
    }
    if (!damaging.empty() || !ownCards) break;
  }
}

bool HitBounds::MayUse(const Attacker& attacker, const std::string& actionId) const {
  std::lock_guard lock(mutex_);
  if (!actions_ || !units_) return false;
  std::vector<CB_ActionData*> usable;
  std::vector<std::pair<CB_ActionData*, EB_DamageType>> damaging;
  ActionsOf(attacker, usable, damaging);
  return std::any_of(usable.begin(), usable.end(), [&](CB_ActionData* a) { return a->RowId() == actionId; });
}

std::optional<HitBounds::UsePace> HitBounds::PaceOfUse(const Attacker& attacker, const std::string& actionId) const {
  std::lock_guard lock(mutex_);
  if (!actions_ || !units_) return std::nullopt;
  std::vector<CB_ActionData*> usable;
  std::vector<std::pair<CB_ActionData*, EB_DamageType>> damaging;
  ActionsOf(attacker, usable, damaging);
  const BuffEffects buffs = EffectsOf(attacker.unit, usable);
  auto delayOf = [&](const CB_ActionData& action) {
    return std::max<int64_t>(
        static_cast<int64_t>(std::floor(static_cast<double>(action.m_Delay) * buffs.delayDown)) - buffs.haste, 0);
  };
  UsePace out;
  if (actionId.empty()) {
    // A blow no card named, by a unit whose buffs deal none: it is a use of one of its damaging
    // actions at the least, the cheapest and the quickest of them, hitting all it is listed on.
    if (buffs.dealsDamage || damaging.empty()) return UsePace{};
    out.sp = out.delay = kUnbounded;
    for (const auto& [action, type] : damaging) {
      out.sp = std::min<int64_t>(out.sp, std::max<int64_t>(action->m_SP, 0));
      out.delay = std::min(out.delay, delayOf(*action));
    }
    return out;
  }
  const auto own = std::find_if(usable.begin(), usable.end(), [&](CB_ActionData* a) { return a->RowId() == actionId; });
  if (own == usable.end()) return std::nullopt;
  CB_ActionData* action = *own;
  out.sp = std::max<int64_t>(action->m_SP, 0);
  out.delay = delayOf(*action);
  const std::shared_ptr<CSON>& param = action->m_param();
  const auto area = param ? param->GetObject("Area") : nullptr;
  out.singleTarget = area && area->GetString("Type", "") == "SINGLE";
  return out;
}

int64_t HitBounds::TurnSp() const {
  std::lock_guard lock(mutex_);
  return static_cast<int64_t>(std::floor((static_cast<double>(CB_Setting::MAX_SP()) + FlatUp("MaxSP")) * Up("MaxSP")));
}

int64_t HitBounds::Reachable(const std::vector<Window>& windows, const std::vector<Fighter>& targets,
                             bool endsWhenFelled) const {
  // A side that heals can take more than its health over a fight.
  const bool felledEnds = endsWhenFelled && !targets.empty() && !MayHeal(targets);
  std::lock_guard lock(mutex_);
  if (highUnbounded_ || buffAmount_ == kUnbounded || !actions_ || !units_) return kUnbounded;
  // The targets' most health, and how many there are to hit.
  double targetHealth = 0.0;
  size_t hitTargets = 0;
  for (const Fighter& target : targets) {
    const auto targetHi = StatsOf(target, true);
    if (!targetHi) continue;
    ++hitTargets;
    targetHealth += targetHi->Of("HpMax");
  }
  // By unit: the shortest delay and the least SP of the damaging actions it can use, and what each
  // of its hits may set off besides the blow.
  struct Pace {
    int64_t shortest = kUnbounded, cheapest = kUnbounded;
    double extras = 0.0;
  };
  std::unordered_map<std::string, Pace> paces;
  auto paceOf = [&](const Attacker& attacker) -> const Pace& {
    const Fighter& unit = attacker.unit;
    auto [it, added] = paces.try_emplace(unit.unitId);
    if (!added) return it->second;
    std::vector<CB_ActionData*> usable;
    std::vector<std::pair<CB_ActionData*, EB_DamageType>> damaging;
    ActionsOf(attacker, usable, damaging);
    const BuffEffects buffs = EffectsOf(unit, usable);
    bool erodes = false;
    for (const auto& [action, type] : damaging) {
      const double delay = std::floor(static_cast<double>(action->m_Delay) * buffs.delayDown) - static_cast<double>(buffs.haste);
      it->second.shortest = std::min<int64_t>(it->second.shortest, static_cast<int64_t>(delay));
      it->second.cheapest = std::min<int64_t>(it->second.cheapest, action->m_SP);
      erodes = erodes || type == EB_DamageType::EROSION_DAMAGE;
    }
    // An erosion bursts only on a card hit of its own kind.
    it->second.extras = static_cast<double>(hitTargets) * static_cast<double>(buffs.shockPerHit) * attackUp_ * takenUp_ +
                        static_cast<double>(buffs.healthPerHit + (erodes ? buffs.erosions : 0)) * targetHealth;
    return it->second;
  };
  const double maxSp = static_cast<double>(CB_Setting::MAX_SP()) + FlatUp("MaxSP");
  // The fight's ticks: the stretches are its parts, each once (a caller merges the stretches a
  // report sends twice or that overlap).
  int64_t fightTicks = 0;
  for (const Window& window : windows) {
    if (window.ticks < 0) return kUnbounded;
    fightTicks += window.ticks;
  }
  // By unit, the stretches it dealt blows in: the most actions there and what each is worth.
  struct Share {
    double actions = 0.0, worth = 0.0;
  };
  std::unordered_map<std::string, std::vector<Share>> shares;
  std::unordered_map<std::string, double> budgets;
  for (const Window& window : windows)
    for (const Attacker& attacker : window.attackers) {
      const Pace& pace = paceOf(attacker);
      if (pace.shortest == kUnbounded) continue;  // it deals no card's damage
      if (pace.shortest < 1 || pace.cheapest < 1) return kUnbounded;
      const double lastTurn = std::floor(maxSp * Up("MaxSP") / static_cast<double>(pace.cheapest));
      const double shortest = static_cast<double>(pace.shortest);
      budgets.try_emplace(attacker.unit.unitId, std::floor(static_cast<double>(fightTicks) / shortest) + lastTurn);
      shares[attacker.unit.unitId].push_back(
          {std::floor(static_cast<double>(window.ticks) / shortest) + lastTurn,
           static_cast<double>(hitTargets) * static_cast<double>(std::max<int64_t>(attacker.largestHit, 0)) + pace.extras});
    }
  double total = 0.0, mostOneAction = 0.0;
  for (auto& [unit, list] : shares) {
    for (const Share& share : list) mostOneAction = std::max(mostOneAction, share.worth);
    std::stable_sort(list.begin(), list.end(), [](const Share& a, const Share& b) { return a.worth > b.worth; });
    double left = budgets[unit];
    for (const Share& share : list) {
      const double actions = std::min(share.actions, left);
      total += actions * share.worth;
      left -= actions;
      if (left <= 0.0) break;
    }
  }
  // Every target's most health known (a target without stats takes no blow in the sum either).
  if (felledEnds && hitTargets == targets.size()) total = std::min(total, std::ceil(targetHealth) + mostOneAction);
  return std::min<int64_t>(Saturate(total), kUnbounded);
}

}  // namespace server
