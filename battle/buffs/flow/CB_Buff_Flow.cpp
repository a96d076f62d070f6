/*
 * Ends battles and turns hits on a unit into custom events. The two battle-ending buffs act once
 * while attaching and detach. The two reporting buffs stay on and act in the being-damaged hook:
 * they drop hits that do not count, copy facts about both units into a record, serialise it and
 * hand it to Send, which starts a coroutine on the manager. The hit is only read, so reporting
 * does not change the damage.
 */
#include "battle/buffs/flow/CB_Buff_Flow.h"

#include "battle/actions/CB_ActionContainer.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/buffs/CB_BuffData.h"
#include "battle/core/CB_Manager.h"
#include "data/CB_UnitData.h"
#include "battle/modes/CB_BattleRecorder.h"
#include "battle/units/CB_Damage.h"
#include "battle/units/CB_UnitObject.h"
#include "core/tasks/CB_Coroutine.h"
#include "core/text/NumberText.h"
#include "data/CActionReader.h"
#include "data/CB_ActionData.h"

namespace {
using Kind = CSON::Element::EElementType;

std::string RowId(const CB_UnitObject& unit) { return unit.unitData ? unit.unitData->m_id : std::string(); }
// A unit without data counts as level 1, while its row id is empty.
int32_t LevelOf(const CB_UnitObject& unit) { return unit.unitData ? unit.unitData->m_level.m_UnitLevel : 1; }

// Only hits that deal damage count, at their amount when the hook runs.
bool Counts(const CB_DamageInfo& info) {
  // The amount is read as it stands at this moment, so a hit already reduced to 0 is not reported.
  return CActionReader::DamageType_IsDamage(info.damage.damageType) && info.damage.damage >= 1;
}

// Without a manager the event is dropped silently. The sending runs as a coroutine, so callers
// must not rely on listeners having heard it when this returns.
void Send(const char* eventName, std::shared_ptr<CSON> payload) {
  if (CB_Manager* manager = CB_Manager::Instance())
    CB_Coroutine::StartNewCoroutine(manager->SendCustomMessage(eventName, std::move(payload)));
}

// Names the status that resists a damage type. Null stands for a type with no such status, such as
// real damage, and callers must test for it before asking for a status.
const char* ResistKey(EB_DamageType type) {
  switch (type) {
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
}  // namespace

void CB_Buff_WinGame::OnAttach() {
  CB_Buff_General::OnAttach();
  // The phase check is what lets the first result stand: once the battle has ended, a later
  // WinGame or LoseGame changes nothing and merely detaches.
  if (CB_Manager* manager = CB_Manager::Instance(); manager && manager->gamePhase() != CB_Manager::EGamePhase::ENDED)
    manager->Win();
  Detach();
}

void CB_Buff_LoseGame::OnAttach() {
  CB_Buff_General::OnAttach();
  if (CB_Manager* manager = CB_Manager::Instance(); manager && manager->gamePhase() != CB_Manager::EGamePhase::ENDED)
    manager->Lose();
  Detach();
}

std::vector<std::string> CB_Buff_UnitBattleRecord::BuffIds(const CB_UnitObject& unit) {
  std::vector<std::string> ids;
  for (const auto& record : unit.m_buff) {
    // A buff without the key adds no entry, whereas one whose Id is a list or an object adds an
    // empty text below. Repeated ids are kept, so two buffs with the same Id give two entries.
    if (!record || !record->m_param || !record->m_param->ContainsKey("Id")) continue;
    auto e = record->m_param->Item(std::string_view("Id"));
    // Any single value as its text (a number, a truth value, a name); a list or an object as none.
    std::string text;
    if (e)
      switch (e->ElementType()) {
        case Kind::STRING:
        case Kind::ASSET:
        case Kind::INTEGER:
        case Kind::FLOAT:
        case Kind::BOOLEAN: text = e->String().value_or(""); break;
        case Kind::GRID: text = numbertext::Float(e->GridUnit().unit); break;
        default: break;
      }
    ids.push_back(std::move(text));
  }
  return ids;
}

// Builds the full report of one hit. The base hook runs first, and the amount is read after it.
void CB_Buff_UnitBattleRecord::OnBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) {
  CB_Buff_General::OnBeingDamage(damager, info);
  UnitPtr owner = unitObject();
  CB_Manager* manager = CB_Manager::Instance();
  if (!owner || !manager || !Counts(info)) return;
  CB_BattleRecorder::CUnitDamageRecord record;
  record.unitId = RowId(*owner);
  record.unitLevel = LevelOf(*owner);
  record.team = owner->m_team;
  record.damageSource = info.source;
  record.damage = info.damage.damage;
  record.damageType = info.damage.damageType;
  // The tick comes from the true world, whatever world mode the manager is in.
  record.tick = static_cast<int32_t>(manager->TrueWorldData()->TimeTick());
  record.unitBuffs = BuffIds(*owner);
  const char* resist = ResistKey(info.damage.damageType);
  // The resistance is the owner's current status value; 0 also stands for a type that has none.
  record.unitResist = resist ? owner->GetStatusInt(resist, 0) : 0;
  // A hit may have no damager. Its fields then keep the record's defaults, and the report is still
  // sent.
  if (damager) {
    record.damagerId = RowId(*damager);
    record.damagerTeam = damager->m_team;
    record.damagerLevel = LevelOf(*damager);
    record.actionCount = damager->ActionCount;
    // Strength and intelligence are packed into one text, for example "20|5".
    record.damagerStat = std::to_string(damager->GetStatusInt("Str", 0)) + "|" + std::to_string(damager->GetStatusInt("Int", 0));
    record.damagerUnitBuffs = BuffIds(*damager);
  }
  // Each link can be missing, so the node, its container and the action data are tested in turn
  // before the row id is read.
  const bool withAction = info.actionNode && info.actionNode->actionContainer && info.actionNode->actionContainer->m_actionData;
  if (withAction) record.actionId = info.actionNode->actionContainer->m_actionData->RowId();
  auto payload = CSON::FromObject(record);
  // A hit without an action's card names no action.
  if (!withAction) payload->SetString("actionId", std::nullopt);
  Send(EVENT, payload);
}

// Uses the same filter and buff id lists as UnitBattleRecord, but sends a smaller record without
// tick, resistance or action.
void CB_Buff_WantedBoss_DamageScore::OnBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) {
  CB_Buff_General::OnBeingDamage(damager, info);
  UnitPtr owner = unitObject();
  if (!owner || !CB_Manager::Instance() || !Counts(info)) return;
  ScoreParam score;
  score.unitId = RowId(*owner);
  score.unitLevel = LevelOf(*owner);
  score.damageSource = std::string(enumnames::Text(info.source));
  score.unitBuffs = CB_Buff_UnitBattleRecord::BuffIds(*owner);
  // Without a damager its id stays unset and its level 0, a value LevelOf does not give for a unit
  // lacking data.
  if (damager) {
    score.damagerUnitId = RowId(*damager);
    score.damagerUnitLevel = LevelOf(*damager);
    score.damagerUnitBuffs = CB_Buff_UnitBattleRecord::BuffIds(*damager);
  }
  auto payload = CSON::New();
  // The score is the damage itself, one point for each hit point of the amount, and sits beside
  // "param" and not inside it.
  payload->SetInt("_Score", info.damage.damage);
  payload->SetObject("param", CSON::FromObject(score));
  Send(EVENT, payload);
}
