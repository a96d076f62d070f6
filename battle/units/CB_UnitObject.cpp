#include "battle/units/CB_UnitObject.h"

#include <cmath>
#include <unordered_map>

#include "battle/core/CB_Manager.h"
#include "battle/core/CB_TeamStatus.h"
#include "battle/core/IB_UnitView.h"
#include "data/CB_UnitAssetDatabase.h"
#include "core/base/CLog.h"
#include "core/math/CCollision2D_Circle.h"
#include "data/CGameSetting.h"

namespace {

// The battle's seeded generator, so a random skill charge replays in a resumed battle; the shared
// generator serves outside a battle.
CMath::Random* BattleRandom() {
  CB_Manager* manager = CB_Manager::Instance();
  return manager ? &manager->Random() : nullptr;
}

// The keys whose base value the unit computes; every other key starts from the status object.
enum class EBaseKey {
  Hp, RawHpMax, HpMax, HpPercent, RawHpPercent, SP, MaxSP, Str, Int, Def, Res, FirRes, WatRes, ToxRes, EleRes,
  EroRes, FaiRes, FaintPoint, RawFaintThreshold, FaintMultiple, Fainted, Health, Active, BaseDelay, Delay,
  DelayRecoverRate, CurrentDelayDeduct, DelayDeductResistance, MoveCount, MaxMoveCount, ActionCount,
  MaxActionCount, MoveDistance, MoveActionId, Radius, Block, Hole, SpawnBlock, Queueable, Targetable, UnitObjectId,
  TeamDiversity, DiscardSP,
};

const std::unordered_map<std::string_view, EBaseKey>& BaseKeys() {
  static const std::unordered_map<std::string_view, EBaseKey> keys = {
      {"Hp", EBaseKey::Hp},
      {"RawHpMax", EBaseKey::RawHpMax},
      {"HpMax", EBaseKey::HpMax},
      {"HpPercent", EBaseKey::HpPercent},
      {"RawHpPercent", EBaseKey::RawHpPercent},
      {"SP", EBaseKey::SP},
      {"MaxSP", EBaseKey::MaxSP},
      {"Str", EBaseKey::Str},
      {"Int", EBaseKey::Int},
      {"Def", EBaseKey::Def},
      {"Res", EBaseKey::Res},
      {"FirRes", EBaseKey::FirRes},
      {"WatRes", EBaseKey::WatRes},
      {"ToxRes", EBaseKey::ToxRes},
      {"EleRes", EBaseKey::EleRes},
      {"EroRes", EBaseKey::EroRes},
      {"FaiRes", EBaseKey::FaiRes},
      {"FaintPoint", EBaseKey::FaintPoint},
      {"RawFaintThreshold", EBaseKey::RawFaintThreshold},
      {"FaintMultiple", EBaseKey::FaintMultiple},
      {"Fainted", EBaseKey::Fainted},
      {"Health", EBaseKey::Health},
      {"Active", EBaseKey::Active},
      {"BaseDelay", EBaseKey::BaseDelay},
      {"Delay", EBaseKey::Delay},
      {"DelayRecoverRate", EBaseKey::DelayRecoverRate},
      {"CurrentDelayDeduct", EBaseKey::CurrentDelayDeduct},
      {"DelayDeductResistance", EBaseKey::DelayDeductResistance},
      {"MoveCount", EBaseKey::MoveCount},
      {"MaxMoveCount", EBaseKey::MaxMoveCount},
      {"ActionCount", EBaseKey::ActionCount},
      {"MaxActionCount", EBaseKey::MaxActionCount},
      {"MoveDistance", EBaseKey::MoveDistance},
      {"MoveActionId", EBaseKey::MoveActionId},
      {"Radius", EBaseKey::Radius},
      {"Block", EBaseKey::Block},
      {"Hole", EBaseKey::Hole},
      {"SpawnBlock", EBaseKey::SpawnBlock},
      {"Queueable", EBaseKey::Queueable},
      {"Targetable", EBaseKey::Targetable},
      {"UnitObjectId", EBaseKey::UnitObjectId},
      {"TeamDiversity", EBaseKey::TeamDiversity},
      {"DiscardSP", EBaseKey::DiscardSP},
  };
  return keys;
}

// The record a unit without one reads: every stat at its default.
const CB_UnitData& EmptyRecord() {
  static const CB_UnitData record;
  return record;
}

// A percentage of two status values; an empty maximum gives 0 rather than a non-number.
float Ratio(int32_t value, int32_t maximum) {
  return maximum == 0 ? 0.0f : static_cast<float>(value) / static_cast<float>(maximum);
}

std::shared_ptr<CSON> GameConstants() {
  auto settings = CGameSetting::Get();
  return settings ? settings->GameConstant : nullptr;
}

}  // namespace

CB_UnitObject::CB_UnitObject() = default;

CB_UnitObject::CB_UnitObject(std::shared_ptr<CB_UnitData> ud, const std::shared_ptr<CSON>& param)
    : unitData(std::move(ud)) {
  if (!unitData) CLog::Error("CB_UnitObject: made without a unit record; its stats read as the defaults");
  const CB_UnitData& record = Record();
  m_block = record.m_block;
  m_spawnBlock = record.m_spawnBlock;
  m_hole = record.m_hole;
  m_radius = CGridUnit(record.m_radius);
  m_hp = record.m_hpMax;
  m_faintPoint = 0;

  m_status = record.m_param ? record.m_param->Clone() : std::make_shared<CSON>();
  if (param) m_status->RepaceElement(*param);
  m_status->SortElement();

  m_delay.AtlerDelayToTail(record.m_baseDelay);
  if (m_status->IndexOfKey("Skill") >= 0)
    if (auto skills = m_status->GetArray("Skill"))
      for (const auto& e : skills->Elements())
        if (e && e->ElementType() == CSON::Element::EElementType::OBJECT) AddSkill(*e->RawObject());
  m_rotation = CRotation(m_status->GetFloat("StartRotation", m_rotation.degree));
  SetUp();
}

CB_UnitObject::~CB_UnitObject() { CleanAllCachedStatus(); }

const CB_UnitData& CB_UnitObject::Record() const { return unitData ? *unitData : EmptyRecord(); }

CB_UnitObject::UnitPtr CB_UnitObject::Self() {
  UnitPtr self = weak_from_this().lock();
  // A unit not held by a shared pointer (on the stack of a test) is handed on without an owner.
  if (!self) self = UnitPtr(UnitPtr(), this);
  return self;
}

void CB_UnitObject::OnCreate() {
  m_hp = GetStatusInt("RawHpMax");
  m_faintPoint = 0;
  if (m_status->IndexOfKey("Buff") < 0) return;
  auto buffs = m_status->GetArray("Buff");
  const UnitPtr self = Self();
  for (int32_t i = 0; i < buffs->Count(); ++i) {
    auto entry = buffs->Item(i);
    if (!entry) continue;
    auto object = entry->Object();
    if (!object) continue;
    CBuffDescData desc = CActionReader::ReadBuffDescData(*object);
    if (!desc.type || desc.type->empty()) continue;
    AttachBuff(self, *desc.type, desc.param);
  }
}

void CB_UnitObject::SetUp() {
  if (!collision_) collision_ = std::make_shared<CCollision2D_Circle>(m_radius);
}

std::shared_ptr<CCollision2D> CB_UnitObject::m_Collision() { return collision_; }

void CB_UnitObject::ReplaceUnitData(std::shared_ptr<CB_UnitData> ud) {
  unitData = std::move(ud);
  if (unitData) {
    auto levels = std::make_shared<CSON>();
    const CUnitLevel& level = unitData->m_level;
    levels->SetInt("Level", level.m_UnitLevel);
    levels->SetInt("SkillLevel", level.m_SkillLevel);
    levels->SetInt("Passive1Level", level.m_Passive1Level);
    levels->SetInt("Passive2Level", level.m_Passive2Level);
    levels->SetInt("BreakLevel", level.LevelBreak);
    levels->SetInt("ExtraStarLevel", level.m_ExtraStarLevel);
    levels->SetInt("FavorabilityLevel", level.m_FavorabilityLevel);
    levels->SetInt("DefenseLevel", level.m_DefenseLevel);
    m_status->RepaceElement(*levels);
    if (unitData->m_param) CB_Skill::MergeSkills(m_skill, *unitData->m_param, unitData->m_id, BattleRandom());
  }
  CleanAllCachedStatus();
}

void CB_UnitObject::AddSkill(CSON& param) {
  if (auto skill = CB_Skill::FromParam(param, unitData ? unitData->m_id : std::string(), BattleRandom()))
    m_skill.push_back(std::move(skill));
}

int32_t CB_UnitObject::AddSkill(const std::string& actionId, EWeaponQuality quality, int32_t coolDown, int32_t maxCharge,
                                int32_t currentCharge, const CSON* param) {
  m_skill.push_back(CB_Skill::FromValues(actionId, quality, coolDown, maxCharge, currentCharge, param));
  return static_cast<int32_t>(m_skill.size()) - 1;
}

// ---- Status queries ----

CSON::ElementPtr CB_UnitObject::GetStatus(std::string_view key, CSON::ElementPtr objectToAssign,
                                          const CSON::Element* defaultValue) {
  CSON::ElementPtr result = objectToAssign ? std::move(objectToAssign) : CSON::Element::GetPooledObject(true);
  // A cached answer overwrites the whole result, so the default need not be copied first.
  if (auto it = statusCache_.find(key); it != statusCache_.end()) {
    it->second->Clone(*result);
    return result;
  }
  if (defaultValue) defaultValue->Clone(*result);

  CSON::ElementPtr e = CSON::Element::GetPooledObject(true);
  if (defaultValue) defaultValue->Clone(*e);
  e->SetKey(std::string(key));
  BaseValue(key, *e);

  // The buffs see the value in list order; the walk is over a copy, so a hook that attaches or
  // detaches buffs meanwhile changes nothing of this walk.
  auto buffs = CStaticListPool<BuffDataPtr>::Get(m_buff);
  for (const BuffDataPtr& record : *buffs) {
    if (const auto& buff = record->m_buff()) buff->GetStatus(*e);
  }
  CStaticListPool<BuffDataPtr>::Release(buffs);

  e->Clone(*result);
  if (auto it = statusCache_.find(key); it != statusCache_.end()) {
    it->second->ReturnPool();
    it->second = std::move(e);
  } else {
    statusCache_.emplace(std::string(key), std::move(e));
  }
  return result;
}

int32_t CB_UnitObject::GetStatusInt(std::string_view key, int32_t defaultValue) {
  // A cached answer is read in place: the same value the copy would hold, without the copy.
  if (auto it = statusCache_.find(key); it != statusCache_.end()) return it->second->Int();
  CSON::ElementPtr def = CSON::Element::GetPooledObject(true);
  def->Int(defaultValue);
  CSON::ElementPtr r = GetStatus(key, nullptr, def.get());
  const int32_t value = r->Int();
  r->ReturnPool();
  def->ReturnPool();
  return value;
}

float CB_UnitObject::GetStatusFloat(std::string_view key, float defaultValue) {
  if (auto it = statusCache_.find(key); it != statusCache_.end()) return it->second->Float();
  CSON::ElementPtr def = CSON::Element::GetPooledObject(true);
  def->Float(defaultValue);
  CSON::ElementPtr r = GetStatus(key, nullptr, def.get());
  const float value = r->Float();
  r->ReturnPool();
  def->ReturnPool();
  return value;
}

CGridUnit CB_UnitObject::GetStatusGridUnit(std::string_view key, CGridUnit defaultValue) {
  if (auto it = statusCache_.find(key); it != statusCache_.end()) return it->second->GridUnit();
  CSON::ElementPtr def = CSON::Element::GetPooledObject(true);
  def->GridUnit(defaultValue);
  CSON::ElementPtr r = GetStatus(key, nullptr, def.get());
  const CGridUnit value = r->GridUnit();
  r->ReturnPool();
  def->ReturnPool();
  return value;
}

bool CB_UnitObject::GetStatusBool(std::string_view key, bool defaultValue) {
  if (auto it = statusCache_.find(key); it != statusCache_.end()) return it->second->Boolean();
  CSON::ElementPtr def = CSON::Element::GetPooledObject(true);
  def->Boolean(defaultValue);
  CSON::ElementPtr r = GetStatus(key, nullptr, def.get());
  const bool value = r->Boolean();
  r->ReturnPool();
  def->ReturnPool();
  return value;
}

std::string CB_UnitObject::GetStatusString(std::string_view key, std::string_view defaultValue) {
  if (auto it = statusCache_.find(key); it != statusCache_.end()) return it->second->String().value_or(std::string());
  CSON::ElementPtr def = CSON::Element::GetPooledObject(true);
  def->String(std::optional<std::string>(std::string(defaultValue)));
  CSON::ElementPtr r = GetStatus(key, nullptr, def.get());
  std::string value = r->String().value_or(std::string());
  r->ReturnPool();
  def->ReturnPool();
  return value;
}

void CB_UnitObject::CleanAllCachedStatus() {
  if (statusCache_.empty()) return;
  for (auto& [key, element] : statusCache_)
    if (element) element->ReturnPool();
  statusCache_.clear();
}

void CB_UnitObject::CleanCachedStatus(std::string_view key) {
  // The kept asset follows the status that names it.
  if (key == "UnitAssetId") UnitAsset_.reset();
  auto it = statusCache_.find(key);
  if (it == statusCache_.end()) return;
  if (it->second) it->second->ReturnPool();
  statusCache_.erase(it);
}

bool CB_UnitObject::CopyStatus(std::string_view key, CSON::Element& e) const {
  const int32_t index = m_status->IndexOfKey(key);
  if (index < 0) return false;
  auto element = m_status->Item(index);
  if (!element) return false;
  element->Clone(e);
  return true;
}

void CB_UnitObject::BaseValue(std::string_view key, CSON::Element& e) {
  const auto& keys = BaseKeys();
  auto found = keys.find(key);
  if (found == keys.end()) {
    CopyStatus(key, e);
    return;
  }
  const CB_UnitData& record = Record();
  switch (found->second) {
    case EBaseKey::Hp: e.Int(m_hp); break;
    case EBaseKey::RawHpMax: e.Int(record.m_hpMax); break;
    case EBaseKey::HpMax: e.Int(GetStatusInt("RawHpMax")); break;
    case EBaseKey::HpPercent: e.Float(Ratio(GetStatusInt("Hp"), GetStatusInt("HpMax"))); break;
    case EBaseKey::RawHpPercent: e.Float(Ratio(GetStatusInt("Hp"), GetStatusInt("RawHpMax"))); break;
    case EBaseKey::SP: e.Int(Sp); break;
    case EBaseKey::MaxSP:
      if (!CopyStatus(key, e)) e.Int(12);
      break;
    case EBaseKey::Str: e.Int(record.m_physicalAttackPower); break;
    case EBaseKey::Int: e.Int(record.m_magicalAttackPower); break;
    case EBaseKey::Def: e.Int(record.m_physicalDefence); break;
    case EBaseKey::Res: e.Int(record.m_magicalDefence); break;
    case EBaseKey::FirRes: e.Int(record.m_fireResistance); break;
    case EBaseKey::WatRes: e.Int(record.m_waterResistance); break;
    case EBaseKey::ToxRes: e.Int(record.m_toxicResistance); break;
    case EBaseKey::EleRes: e.Int(record.m_electricResistance); break;
    case EBaseKey::EroRes: e.Int(record.m_erosionResistance); break;
    case EBaseKey::FaiRes: e.Int(record.m_faintResistance); break;
    case EBaseKey::FaintPoint: e.Int(m_faintPoint); break;
    case EBaseKey::RawFaintThreshold: {
      const float hpMax = static_cast<float>(GetStatusInt("RawHpMax"));
      const float resistance = static_cast<float>(GetStatusInt("FaiRes"));
      const float threshold = hpMax / 10000.0f * resistance;
      e.Int(std::isfinite(threshold) ? static_cast<int32_t>(std::trunc(threshold)) : 0);
      break;
    }
    case EBaseKey::FaintMultiple: e.Int(0); break;
    case EBaseKey::Fainted: e.Boolean(false); break;
    case EBaseKey::Health:
      if (m_hp < 1)
        e.String("Dead");
      else
        e.String(std::optional<std::string>(m_status->GetString("Health", "Healthy")));
      break;
    case EBaseKey::Active: e.String(std::optional<std::string>(m_status->GetString("Active", "Active"))); break;
    case EBaseKey::BaseDelay: e.Int(record.m_baseDelay); break;
    case EBaseKey::Delay:
      e.Float(static_cast<float>(m_delay.m_delay()) + static_cast<float>(m_delay.m_offset) / 10000.0f);
      break;
    case EBaseKey::DelayRecoverRate: e.Float(1.0f); break;
    case EBaseKey::CurrentDelayDeduct:
      if (!CopyStatus(key, e)) e.Int(0);
      break;
    case EBaseKey::DelayDeductResistance:
      if (!CopyStatus(key, e)) {
        int32_t resistance = 6;
        if (auto constants = GameConstants(); constants && constants->IndexOfKey("GameConst") >= 0)
          resistance = constants->GetObject("GameConst")->GetInt("DefDelayDeductResis", 6);
        e.Int(resistance);
      }
      break;
    case EBaseKey::MoveCount: e.Int(MoveCount); break;
    case EBaseKey::MaxMoveCount:
      if (!CopyStatus(key, e)) e.Int(1);
      break;
    case EBaseKey::ActionCount: e.Int(ActionCount); break;
    case EBaseKey::MaxActionCount:
      if (!CopyStatus(key, e)) e.Int(1);
      break;
    case EBaseKey::MoveDistance: e.GridUnit(CGridUnit(record.m_moveDistance)); break;
    case EBaseKey::MoveActionId:
      if (!CopyStatus(key, e)) {
        std::string move;
        if (auto constants = GameConstants()) move = constants->GetObject("ActionId")->GetString("Move", "");
        e.String(std::optional<std::string>(move));
      }
      break;
    case EBaseKey::Radius: e.GridUnit(m_radius); break;
    case EBaseKey::Block: e.Boolean(m_block); break;
    case EBaseKey::Hole: e.Boolean(m_hole); break;
    case EBaseKey::SpawnBlock: e.Boolean(m_spawnBlock); break;
    case EBaseKey::Queueable: e.Boolean(record.m_queueable); break;
    case EBaseKey::Targetable: e.Boolean(record.m_targetable); break;
    case EBaseKey::UnitObjectId: e.Int(m_id); break;
    case EBaseKey::TeamDiversity: {
      int32_t diversity = 0;
      if (CB_Manager* manager = CB_Manager::Instance())
        diversity = manager->TrueWorldData()->GetTeamStatus(m_team)->m_teamDiversity;
      e.Int(diversity);
      break;
    }
    case EBaseKey::DiscardSP: {
      int32_t diversity = 0;
      if (CB_Manager* manager = CB_Manager::Instance())
        if (CB_WorldData* world = manager->WorldData()) diversity = world->GetTeamStatus(m_team)->m_teamDiversity;
      e.Int(diversity == 2 || diversity == 3 ? 3 : diversity == 4 ? 2 : 4);
      break;
    }
  }
}

bool CB_UnitObject::IsAlive() { return GetStatusString("Health") != "Dead"; }

// ---- Spawner, asset, equality ----

std::shared_ptr<CB_UnitAsset> CB_UnitObject::UnitAsset() {
  if (UnitAsset_) return UnitAsset_;
  const std::string id = GetStatusString("UnitAssetId");
  if (!id.empty()) {
    if (auto database = CB_UnitAssetDatabase::Get()) UnitAsset_ = database->GetUnitAsset(id);
  } else if (unitData) {
    UnitAsset_ = unitData->unitAsset;
  }
  return UnitAsset_;
}

std::shared_ptr<IB_UnitView> CB_UnitObject::UnitView() {
  if (auto kept = unitView_.lock()) return kept;
  CB_Manager* manager = CB_Manager::Instance();
  auto view = manager ? manager->UnitView(m_id) : nullptr;
  if (view) unitView_ = view;
  return view;
}

bool CB_UnitObject::IsPlayerControlable() {
  auto view = UnitView();
  return view && view->IsPlayerControlable();
}

CB_UnitObject::UnitPtr CB_UnitObject::Spawner() {
  const int32_t id = m_status->GetInt("Spawner", -1);
  if (id == -1) return nullptr;
  CB_Manager* manager = CB_Manager::Instance();
  CB_WorldData* world = manager ? manager->WorldData() : nullptr;
  return world ? world->GetUnitObject(id) : nullptr;
}

EB_Team CB_UnitObject::SpawnerTeam() {
  if (SpawnerTeam_) return *SpawnerTeam_;
  UnitPtr spawner = Spawner();
  SpawnerTeam_ = spawner ? spawner->m_team : EB_Team::NotSet;
  return *SpawnerTeam_;
}

EB_Team CB_UnitObject::GetTargetingSelfTeam(ETargetType targetType) {
  if (targetType == ETargetType::ENEMY_OF_SPAWNER || targetType == ETargetType::ALLY_OF_SPAWNER) {
    const EB_Team team = SpawnerTeam();
    if (team != EB_Team::NotSet) return team;
  }
  return m_team;
}

std::string CB_UnitObject::ToString() const {
  return "[UnitObject:" + std::to_string(m_id) + "] " + Record().m_id;
}

void CB_UnitObject::OnRelease() {
  UnitAsset_.reset();
  m_buff.clear();
  CleanAllCachedStatus();
}
