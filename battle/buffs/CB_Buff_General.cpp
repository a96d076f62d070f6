/*
 * Gives parameter-driven buffs their shared behaviour: typed parameter reads, counting of
 * durations and uses, stacking, child trees, phase effects, HUD texts and saving. Set-up turns the
 * parameters into GeneralBuffInfo, BuffDescData and the action node, which the later steps read.
 * Attach checks the tree and the stacking rule before an effect plays; the turn and tick hooks
 * count down and may detach; detach can take back children and hands on a last list. The ids of
 * attached children and the announced phases are gathered meanwhile and go through the parameters
 * on save and resume.
 */
#include "battle/buffs/CB_Buff_General.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <unordered_map>

#include "assets/CAssetLoader.h"
#include "battle/actions/CB_Action.h"
#include "battle/buffs/CB_BuffStepRecorder.h"
#include "battle/core/CB_Manager.h"
#include "battle/units/CB_UnitObject.h"
#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CParametricString.h"
#include "data/CDatabase.h"
#include "engine/base/ResetRegistry.h"
#include "graphics/boards/CSpriteBoard.h"
#include "core/device/CPlayerSetting.h"
#include "services/localization/CLanguageManager.h"
#include "assets/loading/CSpriteAsset.h"
#include "data/CLocalizationManager.h"

namespace {

using Target = CBuffDescData::Target;
using EType = CSON::Element::EElementType;

// May be null when no battle runs, so the helpers below test it before use.
CB_Manager* Manager() { return CB_Manager::Instance(); }

// While the battle is in preview mode this is the preview's data, so ids looked up through
// UnitById then give the preview's copies of the units.
CB_WorldData* World() {
  CB_Manager* manager = Manager();
  return manager ? manager->WorldData() : nullptr;
}

bool MockWorld() {
  CB_Manager* manager = Manager();
  return manager && manager->WorldMode() == CB_Manager::EWorldMode::MOCK;
}

CB_Buff::UnitPtr UnitById(int32_t id) {
  CB_WorldData* world = World();
  return world ? world->GetUnitObject(id) : nullptr;
}

// The names of the child lists, in the order the tree queries walk them.
const std::array<const char*, 3> kChildLists{"Buff", CB_Buff_General::ELSE_BUFF, CB_Buff_General::DETACHED_BUFF};
// The trees some buffs keep under lists of their own, walked after those: a buff condition's trees
// for the units lacking the buff, a moving platform's station and move trees, and the "Buff" tree
// of each range of a count condition or a stat switch ("ConditionBuff").
const std::array<const char*, 5> kOwnChildLists{"AnyNotExistBuff", "StationBuff", "OtherStationBuff", "BeforeMoveBuff",
                                                "AfterMoveBuff"};
// Kept apart from the lists above because its entries are not buffs but ranges, each with a "Buff"
// list one level further down.
constexpr const char* kRangeTrees = "ConditionBuff";

}  // namespace

// Builds a throwaway buff from an entry so that it can be asked about itself without being
// attached. The record goes back to the pool straight after the question, so ask must not keep the
// buff or its record. An entry without a type is skipped.
void CB_Buff_General::Probe(CSON& entry, const std::function<void(const std::shared_ptr<CB_Buff>&)>& ask) {
  CBuffDescData desc = CActionReader::ReadBuffDescData(entry);
  if (!desc.type || desc.type->empty()) return;
  std::shared_ptr<CB_Buff> buff = CB_Buff::Create(*desc.type);
  std::shared_ptr<CB_BuffData> record = CB_BuffData::Pool().Get();
  record->m_casterID = -1;
  record->m_buffClassName = buff->GetBuffClassName();
  record->m_param = desc.param;
  record->m_buffInstanceID = -1;
  record->m_buff(buff);
  // Set-up has to come before the question, since tags and icon data are read from the parameters
  // there. The unit is null, so set-up code must cope without an owner.
  buff->Setup(nullptr, record);
  ask(buff);
  CB_BuffData::Pool().Release(record);
}

// The parameter keys that together hold an action node. The same list serves to detect a node, to
// copy it to children and to strip it from them, so a new key added here takes part in all three.
const std::vector<std::string>& CB_Buff_General::ActionNodeKeys() {
  static const std::vector<std::string> keys{"m_actionPosition", "m_TargetUnitIds", "m_HitUnitIds", "actionContainer"};
  return keys;
}

// ---- Typed reads of the parameters ----

std::shared_ptr<CSON> CB_Buff_General::Params() const {
  // Null when the buff has no record or the record has no parameters; the typed readers then
  // answer with their defaults.
  BuffDataPtr record = buffData();
  return record ? record->m_param : nullptr;
}

// Finds a value by key and treats a missing key and a value of kind NONE alike, as absent. The
// returned pointer belongs to the object searched, so a caller has to hold that object while using
// it.
const CSON::Element* CB_Buff_General::Element(const CSON* from, std::string_view key) const {
  if (!from) return nullptr;
  const int32_t index = from->IndexOfKey(key);
  if (index < 0) return nullptr;
  const CSON::Element* e = from->Elements()[static_cast<size_t>(index)].get();
  if (!e || e->ElementType() == EType::NONE) return nullptr;
  return e;
}

std::string CB_Buff_General::LogName() const {
  std::shared_ptr<CSON> params = Params();
  if (params) {
    // Read by hand and not through ParamString: a wrong kind there is logged through WrongKind,
    // which asks for this name again and would recurse without end.
    const CSON::Element* id = Element(params.get(), "Id");
    if (id && id->ElementType() == EType::STRING && !id->StringIsNull()) return std::string(id->RawString());
  }
  return GetBuffClassName();
}

void CB_Buff_General::WrongKind(std::string_view key, std::string_view wanted) const {
  CLog::Warn("Buff " + LogName() + ": parameter \"" + std::string(key) + "\" is not " + std::string(wanted) +
             "; its default is used");
}

// Remembers what was reported for this buff instance, so a buff that needs the same missing thing
// on each tick logs it once.
void CB_Buff_General::LogMissingOnce(std::string_view what) {
  if (loggedMissing_.emplace(what).second)
    CLog::Warn("Buff " + LogName() + ": no " + std::string(what) + " in the battle; the step that needs it is skipped");
}

// Only a real integer is taken. A fractional value is not rounded: "Duration": 2.5 is logged and
// the default is used.
int32_t CB_Buff_General::ParamInt(std::string_view key, int32_t defaultValue) const {
  std::shared_ptr<CSON> params = Params();
  const CSON::Element* e = Element(params.get(), key);
  if (!e) return defaultValue;
  if (e->ElementType() == EType::INTEGER) return e->RawInt();
  WrongKind(key, "an integer");
  return defaultValue;
}

// An integer is accepted as well, so 2 and 2.0 read the same.
float CB_Buff_General::ParamFloat(std::string_view key, float defaultValue) const {
  std::shared_ptr<CSON> params = Params();
  const CSON::Element* e = Element(params.get(), key);
  if (!e) return defaultValue;
  if (e->ElementType() == EType::FLOAT) return e->RawFloat();
  if (e->ElementType() == EType::INTEGER) return static_cast<float>(e->RawInt());
  WrongKind(key, "a number");
  return defaultValue;
}

// Plain numbers count as lengths too, next to the grid kind.
CGridUnit CB_Buff_General::ParamGridUnit(std::string_view key, float defaultValue) const {
  std::shared_ptr<CSON> params = Params();
  const CSON::Element* e = Element(params.get(), key);
  if (!e) return CGridUnit(defaultValue);
  if (e->ElementType() == EType::GRID || e->ElementType() == EType::FLOAT || e->ElementType() == EType::INTEGER)
    return e->GridUnit();
  WrongKind(key, "a length");
  return CGridUnit(defaultValue);
}

bool CB_Buff_General::ParamBool(std::string_view key, bool defaultValue) const {
  std::shared_ptr<CSON> params = Params();
  const CSON::Element* e = Element(params.get(), key);
  if (!e) return defaultValue;
  if (e->ElementType() == EType::BOOLEAN) return e->Boolean();
  WrongKind(key, "a boolean");
  return defaultValue;
}

// Absent and wrong kind both end as nullopt; they differ just in the warning.
std::optional<std::string> CB_Buff_General::ParamString(std::string_view key) const {
  std::shared_ptr<CSON> params = Params();
  const CSON::Element* e = Element(params.get(), key);
  if (!e) return std::nullopt;
  if (e->ElementType() == EType::STRING) return e->String();
  WrongKind(key, "a text");
  return std::nullopt;
}

std::string CB_Buff_General::ParamString(std::string_view key, std::string_view defaultValue) const {
  return ParamString(key).value_or(std::string(defaultValue));
}

// Null means absent or not an array, so callers can test the result and loop. An empty array is
// returned as such, which lets a caller tell the two apart.
std::shared_ptr<CSON> CB_Buff_General::ParamArray(std::string_view key) const {
  std::shared_ptr<CSON> params = Params();
  const CSON::Element* e = Element(params.get(), key);
  if (!e) return nullptr;
  if (e->ElementType() == EType::ARRAY) return params->GetArray(key);
  WrongKind(key, "an array");
  return nullptr;
}

std::shared_ptr<CSON> CB_Buff_General::ParamObject(std::string_view key) const {
  std::shared_ptr<CSON> params = Params();
  const CSON::Element* e = Element(params.get(), key);
  if (!e) return nullptr;
  if (e->ElementType() == EType::OBJECT) return params->GetObject(key);
  WrongKind(key, "an object");
  return nullptr;
}

// Entries that are not texts, and null texts, are left out without a warning, so the result can be
// shorter than the array.
std::vector<std::string> CB_Buff_General::ParamStrings(std::string_view key) const {
  std::vector<std::string> out;
  if (std::shared_ptr<CSON> list = ParamArray(key))
    for (int32_t i = 0; i < list->Count(); ++i)
      if (CSON::ElementPtr e = list->Item(i); e && e->ElementType() == EType::STRING && !e->StringIsNull())
        out.emplace_back(e->RawString());
  return out;
}

// A null target makes the attach fall back to the hit targets of the action node, and a null list
// to the "Buff" parameter.
void CB_Buff_General::AttachWithNode(const UnitPtr& target, const std::shared_ptr<CSON>& list,
                                     const CB_ActionNode* node, BuffList* attached) {
  AttachBuffToTargets(target, list, node ? ActionNodeToCSON(*node) : nullptr, attached);
}

CB_Buff::BuffList CB_Buff_General::AttachBranch(bool holds, const std::vector<UnitPtr>& units) {
  BuffList attached;
  // A null list stands for the "Buff" tree. The else list is therefore checked before it is passed
  // on: if it is absent, nothing may be attached, whereas passing null would hand out the tree of
  // the other branch.
  if (holds) AttachBuffToTargets(units, nullptr, nullptr, &attached);
  else if (std::shared_ptr<CSON> elseList = ParamArray(ELSE_BUFF)) AttachBuffToTargets(units, elseList, nullptr, &attached);
  return attached;
}

// The bounds are inclusive: 0 and kMaxRepeat itself pass, while a negative or larger count is
// logged as an error.
bool CB_Buff_General::RepeatAllowed(int64_t count) const {
  if (count >= 0 && count <= kMaxRepeat) return true;
  CLog::Error("Buff " + LogName() + " refused: it would hand its tree on " + std::to_string(count) +
              " times (at most " + std::to_string(kMaxRepeat) + ")");
  return false;
}

// Zero and negative counts do nothing and are not logged. A count above the limit is refused as a
// whole, not cut down to the limit.
void CB_Buff_General::AttachRepeated(int64_t count, const std::vector<UnitPtr>& units) {
  if (count <= 0 || !RepeatAllowed(count)) return;
  for (int64_t i = 0; i < count; ++i) AttachBuffToTargets(units);
}

// The generator belongs to the battle manager, so draws made here advance the sequence other users
// of it see. Null without a manager.
CMath::Random* CB_Buff_General::BattleRandom() {
  CB_Manager* manager = Manager();
  return manager ? &manager->Random() : nullptr;
}

// Lets a condition buff go once it has been evaluated: either the caller insists, or the
// parameters ask for it with "DetachOnAttach".
void CB_Buff_General::DetachAfterCondition(bool always) {
  if (always || (GeneralBuffInfo && GeneralBuffInfo->DetachOnAttach)) Detach();
}

// A named grade wins over a distance. Without a grade the distance is read as a length, with the
// plain number under the same key as fallback and 0 when there is neither.
CGridUnit CB_Buff_General::DistanceOrGrade(std::string_view distanceKey, std::string_view gradeKey) const {
  const std::string grade = ParamString(gradeKey, "");
  if (!grade.empty()) return CActionReader::AREA_CONSTANT().GetActionDistanceByGrade(grade);
  std::shared_ptr<CSON> params = Params();
  if (!params) return CGridUnit(0.0f);
  return params->GetGridUnit(distanceKey, CGridUnit(params->GetFloat(distanceKey, 0.0f)));
}

// ---- Set-up ----

void CB_Buff_General::OnSetup() { Setup_Buff_General(); }

// Fills what the rest of the class reads. A buff that is merely probed has no owner, so its unit
// id and root size keep the values they had.
void CB_Buff_General::Setup_Buff_General() {
  ReadActionNode();
  if (UnitPtr owner = unitObject()) {
    _unitid = owner->m_id;
    // Falls back to 1 when the unit has no data or no parameters.
    AA_RootSize = owner->unitData && owner->unitData->m_param
                      ? owner->unitData->m_param->GetFloat("AA_RootSize", 1.0f)
                      : 1.0f;
  }
  // The effect data: the sequence steps come with the action animations; until they exist a buff
  // has no steps of its own, and its queued effects are recorded for the presentation.
  ReadGeneralInfo();
  if (std::shared_ptr<CSON> params = Params()) BuffDescData = CActionReader::ReadBuffDescData(*params);
}

// Drops the old node first, so parameters without node keys leave none behind. One of the keys is
// enough to build a node.
void CB_Buff_General::ReadActionNode() {
  _actionNode.reset();
  std::shared_ptr<CSON> params = Params();
  if (!params) return;
  bool any = false;
  for (const std::string& key : ActionNodeKeys()) any = any || params->ContainsKey(key);
  if (!any) return;
  _actionNode = CB_ActionNode::FromCSON(*params);
}

// Builds a new info object and puts it in place at the end. Enum fields pass their current value
// as the default, so an absent key keeps the default of the struct.
void CB_Buff_General::ReadGeneralInfo() {
  auto info = std::make_shared<CGeneralBuffInfo>();
  std::shared_ptr<CSON> params = Params();
  const CSON* p = params.get();
  info->DurationType = ReadEnum(p, "DurationType", info->DurationType);
  info->TriggerTime = ReadEnum(p, "TriggerTime", info->TriggerTime);
  info->ReplaceType = ReadEnum(p, "ReplaceType", info->ReplaceType);
  info->ReplaceMethod = ReadEnum(p, "ReplaceMethod", info->ReplaceMethod);
  info->DetachMode = ReadEnum(p, "DetachMode", info->DetachMode);
  info->DetachOnAttach = ParamBool("DetachOnAttach", false);
  info->Duration = ParamInt("Duration", 0);
  info->TimesLimit = ParamBool("TimesLimit", false);
  // "Times" is both the field and its shortcut: read once, below.
  info->Id = ParamString("Id");
  // Both tag lists are read alike; entries that are not texts are skipped.
  for (auto [key, list] : {std::pair{"Tag", &info->Tag}, std::pair{"RemoveTag", &info->RemoveTag}}) {
    if (std::shared_ptr<CSON> tags = ParamArray(key))
      for (int32_t i = 0; i < tags->Count(); ++i) {
        CSON::ElementPtr e = tags->Item(i);
        if (e && e->ElementType() == EType::STRING && !e->StringIsNull()) list->emplace_back(e->RawString());
      }
  }
  info->Priority = ParamInt("Priority", 0);
  // The shortcut keys the design tables use, and under which a save writes the counters back. A
  // value that is not an integer counts as 0.
  if (Element(p, "Tick")) {
    // The shortcuts are read after the long keys and so override them. A buff given
    // "DurationType": "Tick" and "Duration": 3 is saved after one tick with "Tick": 2, and reading
    // it again gives 2, not 3.
    info->DurationType = EDurationType::Tick;
    info->Duration = ParamInt("Tick", 0);
  }
  // Comes after "Tick", so "Turn" decides when both keys are present.
  if (Element(p, "Turn")) {
    info->DurationType = EDurationType::Turn;
    info->Duration = ParamInt("Turn", 0);
  }
  // The mere presence of "Times" switches the limit on, whatever "TimesLimit" says.
  if (Element(p, "Times")) {
    info->Times = ParamInt("Times", 0);
    info->TimesLimit = true;
  }
  GeneralBuffInfo = std::move(info);
}

// Asks whether there is a limit at all, not whether anything is left of it.
bool CB_Buff_General::HasDurationOrTimes() {
  if (!GeneralBuffInfo) return false;
  if (GeneralBuffInfo->DurationType == EDurationType::Tick || GeneralBuffInfo->DurationType == EDurationType::Turn)
    return true;
  return GeneralBuffInfo->TimesLimit;
}

// ---- Attach: the tree check and the stacking rule ----

bool CB_Buff_General::CheckTree() {
  std::shared_ptr<CSON> params = Params();
  if (!params) return true;
  // Walks the children depth first; the path holds the rows named on the way down, so a row that
  // names itself again (directly or through others) is found, while two siblings naming the same
  // row are fine. The number of entries looked at is bounded too, so a wide tree cannot stall.
  std::vector<std::string> path;
  // The buff's own row starts the path, so a child that names it is caught at once. With row A
  // holding B and B holding A, the walk stops with the path A > B > A, which the error then
  // prints.
  if (auto id = ParamString("BuffId")) path.push_back(*id);
  int32_t visited = 0;
  constexpr int32_t kMaxEntries = 20000;
  std::string fault;
  std::function<bool(const CSON&, int32_t)> walk = [&](const CSON& node, int32_t depth) -> bool {
    for (const char* list : kChildLists) {
      const CSON::Element* e = Element(&node, list);
      if (!e || e->ElementType() != EType::ARRAY) continue;
      std::shared_ptr<CSON> entries = node.GetArray(list);
      for (int32_t i = 0; i < entries->Count(); ++i) {
        // The counter runs over the whole walk and is not reset per list, so it bounds the total
        // work.
        if (++visited > kMaxEntries) {
          fault = "more than " + std::to_string(kMaxEntries) + " entries";
          return false;
        }
        CSON::ElementPtr item = entries->Item(i);
        if (!item || item->ElementType() != EType::OBJECT) continue;
        std::shared_ptr<CSON> entry = item->Object();
        if (!entry) continue;
        std::shared_ptr<CSON> child = entry;
        std::optional<std::string> rowId = entry->GetString("BuffId");
        bool pushed = false;
        if (rowId && !rowId->empty()) {
          if (std::find(path.begin(), path.end(), *rowId) != path.end()) {
            path.push_back(*rowId);
            fault = "a \"BuffId\" chain that leads back to itself";
            return false;
          }
          // A child given by row id is checked as the row's data with the entry's own elements
          // laid over it, so the children the row brings are walked too. Clones are used so that
          // neither the database row nor the entry changes.
          if (auto row = CDatabase::Buff().GetData(*rowId); row && row->m_buffData) {
            child = row->m_buffData->Clone();
            std::shared_ptr<CSON> given = entry->Clone();
            child->RepaceElement(*given);
          }
          // An id without a row goes on the path as well; the entry is then walked as it stands.
          path.push_back(*rowId);
          pushed = true;
        }
        // The entries of the buff itself are level 1. Level kMaxTreeDepth is still accepted, the
        // next one is refused.
        if (depth + 1 > kMaxTreeDepth) {
          fault = "a tree deeper than " + std::to_string(kMaxTreeDepth) + " levels";
          return false;
        }
        if (!walk(*child, depth + 1)) return false;
        // Popped when the child turned out fine. A failed walk returns before this, which leaves
        // the path in place for the message below.
        if (pushed) path.pop_back();
      }
    }
    return true;
  };
  if (walk(*params, 0)) return true;
  std::string ids;
  for (const std::string& id : path) ids += (ids.empty() ? "" : " > ") + id;
  CLog::Error("Buff " + LogName() + " refused: its child buffs form " + fault +
              (ids.empty() ? std::string() : " (" + ids + ")"));
  return false;
}

bool CB_Buff_General::ApplyStacking() {
  // Applies this buff's own ReplaceType and ReplaceMethod to the owner's other buffs of the same
  // class name. Returns true when this buff has to give way. Without an owner, a record or the
  // general info nothing competes.
  UnitPtr owner = unitObject();
  BuffDataPtr self = buffData();
  if (!owner || !self || !GeneralBuffInfo) return false;
  const CGeneralBuffInfo& info = *GeneralBuffInfo;
  BuffList records = GetBuffOnUnit(*owner, GetBuffClassName());
  for (const BuffDataPtr& r : records) r->m_buff();
  const auto sameId = [&info](const BuffDataPtr& r) {
    // A buff without an Id never counts as the same as another one under the id rules.
    if (!info.Id) return false;
    std::string other = r->m_param ? r->m_param->GetString("Id", "") : std::string();
    return other == *info.Id;
  };
  bool rejected = false;
  for (const BuffDataPtr& r : records) {
    // The search may also find this buff's own record, which must not compete with itself.
    if (r->m_buffInstanceID == self->m_buffInstanceID) continue;
    bool competes = false;
    // Example: two casters put a buff with the Id "burn" on one unit. By id the second competes
    // with the first; by id and caster both stay, until one of the casters applies it again.
    switch (info.ReplaceType) {
      case EReplaceType::ByBuffId: competes = sameId(r); break;
      case EReplaceType::ByType: competes = true; break;
      case EReplaceType::ByBuffIdWithCaster: competes = sameId(r) && r->m_casterID == self->m_casterID; break;
      case EReplaceType::None: competes = false; break;
    }
    if (!competes) continue;
    // RemoveOld clears every competitor and this buff stays. Otherwise one competitor is enough to
    // reject it. The loop runs over its own list, so these detaches do not disturb it.
    if (info.ReplaceMethod == EReplaceMethod::RemoveOld) {
      if (const auto& buff = r->m_buff()) buff->Detach();
    } else {
      rejected = true;
    }
  }
  return rejected;
}

// The tree check comes before the stacking rule, so a buff with a refused tree does not push out
// an older one. refusedTree_ must be set before Detach, because OnDetach reads it to hold back the
// detached children.
void CB_Buff_General::OnAttach() {
  if (!CheckTree()) {
    refusedTree_ = true;
    detachedOnAttach = true;
    Detach();
    return;
  }
  // A buff that loses here differs from a refused tree: refusedTree_ stays unset, so OnDetach
  // still hands on its detached list. detachedOnAttach just spares the HUD a refresh for a buff it
  // never showed.
  if (ApplyStacking()) {
    detachedOnAttach = true;
    Detach();
    return;
  }
  // Detaching an older buff may run code that ends this one as well, hence the test.
  if (!dead) SpawnEffect();
}

// ---- Hooks that play the phase effect ----

void CB_Buff_General::OnDiscard(const std::shared_ptr<CB_ActionContainer>&) { SpawnEffect(); }
// These hooks share one call because SpawnEffect() picks the effect from BuffPhase, which must
// already be set for the hook. A subclass that overrides a hook without calling the base loses the
// phase effect.
void CB_Buff_General::OnBeforeDamagerBeforeDamage(const UnitPtr&, CB_DamageInfo&) { SpawnEffect(); }
void CB_Buff_General::OnBeforeDamage(const UnitPtr&, CB_DamageInfo&) { SpawnEffect(); }
void CB_Buff_General::OnBeforeBeingDamage(const UnitPtr&, CB_DamageInfo&) { SpawnEffect(); }
void CB_Buff_General::OnBeingDamage(const UnitPtr&, CB_DamageInfo&) { SpawnEffect(); }
void CB_Buff_General::OnAfterBeingDamage(const UnitPtr&, CB_DamageInfo&) { SpawnEffect(); }
void CB_Buff_General::OnAfterDamage(const UnitPtr&, CB_DamageInfo&) { SpawnEffect(); }

// The effect is raised during the call itself and no task is returned, so there is nothing left to
// step.
engine::IEnumerator CB_Buff_General::OnBeforeSelfAction(const NodePtr&) {
  SpawnEffect();
  return nullptr;
}
engine::IEnumerator CB_Buff_General::OnAfterSelfAction(const NodePtr&) {
  SpawnEffect();
  return nullptr;
}
engine::IEnumerator CB_Buff_General::OnBeforeAnyUnitAction(const UnitPtr&, const NodePtr&) {
  SpawnEffect();
  return nullptr;
}
engine::IEnumerator CB_Buff_General::OnAfterAnyUnitAction(const UnitPtr&, const NodePtr&) {
  SpawnEffect();
  return nullptr;
}
engine::IEnumerator CB_Buff_General::OnTurnStart() {
  SpawnEffect();
  return nullptr;
}
engine::IEnumerator CB_Buff_General::OnTurnEnd() {
  SpawnEffect();
  return nullptr;
}
// The effect comes before the count, since counting may detach the buff. Subclasses that override
// this must call it or their duration stops running.
engine::IEnumerator CB_Buff_General::OnSelfTurnStart() {
  SpawnEffect();
  CountDuration(EBuffPhase::SELF_TURN_START);
  return nullptr;
}
engine::IEnumerator CB_Buff_General::OnSelfTurnEnd() {
  SpawnEffect();
  CountDuration(EBuffPhase::SELF_TURN_END);
  return nullptr;
}
// Ticks count only for buffs with a Tick duration; CountDuration makes that choice.
engine::IEnumerator CB_Buff_General::OnTick() {
  SpawnEffect();
  CountDuration(EBuffPhase::TICK);
  return nullptr;
}

// ---- Durations and times ----

void CB_Buff_General::CountDuration(EBuffPhase phase) {
  // A buff that has already ended, perhaps through its own effect or a subclass, is not counted
  // again.
  if (!GeneralBuffInfo || dead) return;
  CGeneralBuffInfo& info = *GeneralBuffInfo;
  const bool start = info.TriggerTime == ETriggerPeriod::Start;
  // Only buffs shown in the HUD ask for a refresh, and the check behind it joins those of similar
  // buffs.
  const auto refresh = [this] {
    if (IsBuffCategory()) CheckAndWaitUpdateHud();
  };
  // Counts one and detaches when the value drops to the limit, else refreshes the HUD.
  const auto count = [&](bool belowZeroOnly) {
    // Example with Duration 2: a Turn buff and a Tick/Start buff show 1 after the first count and
    // go at the second. A Tick/End buff reaches 0 at the second tick, stays, and goes at the third
    // tick at the latest, when the value falls to -1.
    --info.Duration;
    if (belowZeroOnly ? info.Duration < 0 : info.Duration <= 0) Detach();
    else refresh();
  };
  switch (info.DurationType) {
    case EDurationType::Turn:
      // One of the two turn hooks counts, chosen by TriggerTime, so a turn takes away one and not
      // two.
      if ((start && phase == EBuffPhase::SELF_TURN_START) || (!start && phase == EBuffPhase::SELF_TURN_END))
        count(false);
      break;
    case EDurationType::Tick:
      if (phase == EBuffPhase::TICK) {
        count(!start);
      } else if (!start && phase == EBuffPhase::SELF_TURN_END) {
        // A Tick/End buff outlives the tick that brings it to 0 and goes at the owner's next turn
        // end, if that comes before the next tick.
        if (info.Duration <= 0) Detach();
        else refresh();
      }
      break;
    case EDurationType::None: break;
  }
}

// Called when the buff has done its work: plays the trigger effect, then settles the limits. The
// duration is not lowered here, only tested, while a use is spent. With Times 2 the first trigger
// leaves 1 and the second detaches the buff.
void CB_Buff_General::Triggered(bool doVisualEffect, const UnitPtr& clonedUnit, bool updateHud) {
  if (doVisualEffect) {
    // A trigger can happen inside another hook, so the phase is borrowed for the effect and put
    // back for the code that follows.
    const EBuffPhase saved = BuffPhase;
    BuffPhase = EBuffPhase::ON_TRIGGER;
    SpawnEffect();
    BuffPhase = saved;
  }
  if (!GeneralBuffInfo) return;
  CGeneralBuffInfo& info = *GeneralBuffInfo;
  const auto refresh = [&] {
    if (!updateHud || !IsBuffCategory()) return;
    // A given clone gets the refresh in place of the owner.
    if (clonedUnit) WaitUpdateHud(clonedUnit);
    else if (UnitPtr owner = unitObject()) WaitUpdateHud(owner);
  };
  // A Tick/End buff waiting at 0 goes here, without waiting for the next turn end.
  if (info.DurationType == EDurationType::Tick || info.DurationType == EDurationType::Turn) {
    if (info.Duration <= 0) Detach();
    else refresh();
  }
  if (info.TimesLimit) {
    --info.Times;
    if (info.Times <= 0) Detach();
    else refresh();
  }
}

// ---- Child trees ----

std::shared_ptr<CSON> CB_Buff_General::ActionNodeData() const {
  // Collects the node keys to pass on to children. Without "m_actionPosition" in the parameters,
  // or without a node, the result is an empty object and never null, so callers can merge into it.
  // Elements are cloned because the result is changed afterwards.
  auto data = std::make_shared<CSON>();
  std::shared_ptr<CSON> params = Params();
  if (params && params->ContainsKey("m_actionPosition") && _actionNode) {
    std::shared_ptr<CSON> form = _actionNode->ToCSON();
    for (const std::string& key : ActionNodeKeys()) {
      const int32_t index = form->IndexOfKey(key);
      if (index >= 0) data->Item(key, form->Elements()[static_cast<size_t>(index)]->Clone());
    }
  }
  return data;
}

// Appends to the given list and returns it. A node passed in takes precedence over the buff's own
// one.
std::vector<CB_Buff::UnitPtr> CB_Buff_General::_GetHitTargets(std::vector<UnitPtr> listToAppend,
                                                               const NodePtr& actionnode) {
  const NodePtr& node = actionnode ? actionnode : _actionNode;
  if (!node) return listToAppend;
  // A hit list that is present but empty means nobody was hit, so it does not fall through to the
  // card's own targeting. Ids whose unit no longer exists are skipped.
  if (node->m_HitUnitIds) {
    for (int32_t id : *node->m_HitUnitIds)
      if (UnitPtr unit = UnitById(id)) listToAppend.push_back(unit);
    return listToAppend;
  }
  // A node without a hit list: the targets that its card's action picks for the owner.
  if (!node->actionContainer || !node->actionContainer->m_actionData) return listToAppend;
  std::shared_ptr<CB_Action> action = node->actionContainer->m_actionData->m_action();
  UnitPtr owner = unitObject();
  if (!action || !owner) return listToAppend;
  for (const UnitPtr& unit : action->GetTarget(owner, node, nullptr)) listToAppend.push_back(unit);
  return listToAppend;
}

// Keeps the instance ids by unit, so that OnDetach can find the children again even after a save
// and resume.
void CB_Buff_General::AddAttachedBuffInstanceId(int32_t unitId, int32_t buffInstanceId) {
  _attachedBuffIdsByUnitId[unitId].push_back(buffInstanceId);
}

// Collects candidates without looking at teams; the team check follows separately. The
// INCLUDE_NON_TARGET modes take everything the world lists, so dead or untargetable units are not
// filtered out there.
std::vector<CB_Buff::UnitPtr>& CB_Buff_General::_fillAttachBuffUnitPool(Target mode, std::vector<UnitPtr>& units) {
  CB_WorldData* world = World();
  if (!world) return units;
  switch (mode) {
    case Target::ENEMY:
    case Target::ALLY:
    case Target::ALLY_NO_SELF:
    case Target::ALL:
    case Target::ALL_NO_SELF:
    case Target::ENEMY_OF_SPAWNER:
    case Target::ALLY_OF_SPAWNER: {
      // The healthy targetable units: units whose "Targetable" status holds and who are alive.
      std::vector<UnitPtr> all;
      world->GetAllUnits(all);
      for (const UnitPtr& u : all)
        if (u && u->unitData && u->unitData->m_isUnit && u->GetStatusBool("Targetable") && u->IsAlive())
          units.push_back(u);
      break;
    }
    case Target::ENEMY_INCLUDE_NON_TARGET:
    case Target::ALLY_INCLUDE_NON_TARGET:
    case Target::ALL_INCLUDE_NON_TARGET: world->GetAllUnits(units); break;
    default: CLog::Error("Buff Target Error: UnHandled Pool " + enumnames::Text(mode)); break;
  }
  return units;
}

// self is the unit that teams are compared with: the owner, or its spawner for the OF_SPAWNER
// modes. ALLY includes that unit itself; ALLY_NO_SELF leaves it out.
bool CB_Buff_General::_checkAttachBuffUnitTeamValid(const CB_UnitObject& self, const CB_UnitObject& unit, Target mode) {
  switch (mode) {
    case Target::SELF: return self.m_id == unit.m_id;
    case Target::ENEMY:
    case Target::ENEMY_INCLUDE_NON_TARGET:
    case Target::ENEMY_OF_SPAWNER: return self.m_team != unit.m_team;
    case Target::ALLY:
    case Target::ALLY_INCLUDE_NON_TARGET:
    case Target::ALLY_OF_SPAWNER: return self.m_team == unit.m_team;
    case Target::ALLY_NO_SELF: return self.m_team == unit.m_team && self.m_id != unit.m_id;
    case Target::ALL_NO_SELF: return self.m_id != unit.m_id;
    case Target::ALL:
    case Target::ALL_INCLUDE_NON_TARGET: return true;
    default: CLog::Error("Buff Target Error: UnHandled Target " + enumnames::Text(mode)); return false;
  }
}

// A given target is used alone; null means the hit targets of the buff's action node.
void CB_Buff_General::AttachBuffToTargets(const UnitPtr& target, const std::shared_ptr<CSON>& BuffArrays,
                                          const std::shared_ptr<CSON>& Param, BuffList* buffDataAttachedFromThis) {
  std::vector<UnitPtr> targets;
  if (target) targets.push_back(target);
  else targets = _GetHitTargets();
  AttachBuffToTargets(targets, BuffArrays, Param, buffDataAttachedFromThis);
}

void CB_Buff_General::AttachBuffToTargets(const std::vector<UnitPtr>& targets, const std::shared_ptr<CSON>& BuffArrays,
                                          const std::shared_ptr<CSON>& Param, BuffList* buffDataAttachedFromThis) {
  // A refused tree must not be attached in part by a later hook either.
  if (refusedTree_) return;
  std::shared_ptr<CSON> list = BuffArrays ? BuffArrays : ParamArray("Buff");
  if (!list || list->Count() == 0) return;
  // The buff's own node data is the base and Param is laid over it, so a node handed in for this
  // call wins.
  std::shared_ptr<CSON> nodeData = ActionNodeData();
  if (Param) nodeData->RepaceElement(*Param);
  bool stop = false;
  // The count is read again after each entry: a child's attach may run before the next entry.
  for (int32_t i = 0; i < list->Count() && !stop; ++i) {
    // Entries that are not objects are passed over; the rest of the list goes on.
    CSON::ElementPtr item = list->Item(i);
    if (!item || item->ElementType() != EType::OBJECT) continue;
    std::shared_ptr<CSON> entry = item->Object();
    if (entry) AttachEntry(*entry, targets, nodeData, buffDataAttachedFromThis, stop);
  }
}

// Reports the record to the caller in either case but remembers only live ones. A child that
// removed itself while attaching, as a one-shot does, needs no taking back later.
void CB_Buff_General::Attached(const BuffDataPtr& record, BuffList* attached) {
  if (!record) return;
  if (attached) attached->push_back(record);
  if (!record->IsBuffDead()) AddAttachedBuffInstanceId(record->m_ownerID, record->m_buffInstanceID);
}

// Handles one child entry in three steps: choose the caster, prepare the parameters, then find the
// units by target mode. Sets stop when the remaining entries of the list must not be attached.
void CB_Buff_General::AttachEntry(CSON& entry, const std::vector<UnitPtr>& targets,
                                  const std::shared_ptr<CSON>& nodeData, BuffList* attached, bool& stop) {
  CBuffDescData desc = CActionReader::ReadBuffDescData(entry);
  UnitPtr owner = unitObject();
  BuffDataPtr self = buffData();
  // By default the owner of this buff counts as the child's caster. CASTER passes on the unit that
  // cast this buff; if that unit is missing, the entry is skipped rather than credited to the
  // owner.
  UnitPtr caster = owner;
  if (desc.caster == CBuffDescData::Caster::CASTER) {
    caster = self ? self->CasterUnitObject() : nullptr;
    if (!caster) {
      LogMissingOnce("caster");
      return;
    }
  }
  if (!desc.type || desc.type->empty()) return;
  const std::string& type = *desc.type;
  // Cloned because the node keys are added or removed next, and the entry must stay unchanged for
  // the next time the tree is handed on.
  std::shared_ptr<CSON> param = desc.param ? desc.param->Clone() : std::make_shared<CSON>();
  switch (desc.AttachActionNode) {
    case CBuffDescData::AttachActionNodeMode::ATTACH: param->AddCSON(*nodeData); break;
    case CBuffDescData::AttachActionNodeMode::REMOVE:
      for (const std::string& key : ActionNodeKeys()) param->RemoveKey(key);
      break;
    case CBuffDescData::AttachActionNodeMode::NONE: break;
  }
  // Ignores null units, so the cases below can pass on a lookup that found nothing.
  const auto attachTo = [&](const UnitPtr& unit) {
    if (unit) Attached(unit->AttachBuff(caster, type, param), attached);
  };
  switch (desc.target) {
    case Target::SELF: attachTo(owner); break;
    case Target::TARGET:
      for (const UnitPtr& t : targets) attachTo(t);
      break;
    case Target::BUFF_CASTER: {
      UnitPtr buffCaster = self ? self->CasterUnitObject() : nullptr;
      if (!buffCaster) LogMissingOnce("caster");
      attachTo(buffCaster);
      break;
    }
    case Target::SPAWNER: {
      // A unit without a spawner receives the child itself.
      UnitPtr spawner = owner ? owner->Spawner() : nullptr;
      attachTo(spawner ? spawner : owner);
      break;
    }
    case Target::UNIT_NAME: {
      CB_WorldData* world = World();
      if (!world || !desc.targetCondition) break;
      std::vector<UnitPtr> all;
      world->GetAllUnits(all);
      // Only the first unit with the name gets the child, even if several share it.
      for (const UnitPtr& u : all)
        if (u && u->m_name && *u->m_name == *desc.targetCondition) {
          attachTo(u);
          break;
        }
      break;
    }
    case Target::ACTION_CONTAINER_OWNER: {
      // The unit that holds the card of the buff's action node; the child gets the entry's own
      // parameters, is not reported to the caller, and ends the list.
      std::shared_ptr<CB_ActionContainer> container = _actionNode ? _actionNode->actionContainer : nullptr;
      CB_WorldData* world = World();
      if (!container || !world) {
        LogMissingOnce("card container");
        break;
      }
      // The holder is identified by team and index within the team. Should several units match,
      // the last one in the list is taken.
      const EB_Team team = container->m_ownerTeam;
      const int32_t index = container->m_ownerTeamUnitIndex;
      std::vector<UnitPtr> all;
      world->GetAllUnits(all);
      UnitPtr holder;
      for (const UnitPtr& u : all)
        if (u && u->m_team == team && u->m_teamIndex == index) holder = u;
      if (!holder) break;
      BuffDataPtr record = holder->AttachBuff(caster, type, desc.param);
      if (record && !record->IsBuffDead()) AddAttachedBuffInstanceId(record->m_ownerID, record->m_buffInstanceID);
      // Entries after this one are not attached. When no holder was found the list does go on.
      stop = true;
      break;
    }
    case Target::ENEMY:
    case Target::ENEMY_INCLUDE_NON_TARGET:
    case Target::ALLY:
    case Target::ALLY_NO_SELF:
    case Target::ALLY_INCLUDE_NON_TARGET:
    case Target::ALL:
    case Target::ALL_NO_SELF:
    case Target::ALL_INCLUDE_NON_TARGET:
    case Target::ENEMY_OF_SPAWNER:
    case Target::ALLY_OF_SPAWNER: {
      if (!owner) break;
      // The pool is filled before the first attach, so units that a child brings into the battle
      // do not receive it in the same pass.
      std::vector<UnitPtr> pool;
      _fillAttachBuffUnitPool(desc.target, pool);
      // The order matters because attaching runs the child at once: DESCEND lets the last unit of
      // the world go first.
      if (desc.targetOrder == CBuffDescData::TargetOrder::DESCEND) std::reverse(pool.begin(), pool.end());
      // Teams are compared with the spawner in these two modes, or with the owner if it has no
      // spawner.
      UnitPtr reference = owner;
      if (desc.target == Target::ENEMY_OF_SPAWNER || desc.target == Target::ALLY_OF_SPAWNER)
        if (UnitPtr spawner = owner->Spawner()) reference = spawner;
      for (const UnitPtr& u : pool)
        if (u && _checkAttachBuffUnitTeamValid(*reference, *u, desc.target)) attachTo(u);
      break;
    }
    default: CLog::Error("Buff Target Error: UnHandled Target " + enumnames::Text(desc.target)); break;
  }
}

// Gives the buff the data of a new action. Without a node or a record the old data stays as it is.
void CB_Buff_General::RefreshActionNode(const NodePtr& node) {
  BuffDataPtr record = buffData();
  if (!node || !record) return;
  std::shared_ptr<CSON> data = ActionNodeToCSON(*node);
  record->ChangeParam([&data](CSON& p) {
    // A plain merge would keep an old hit list if the new node has none, so these keys go first.
    // "m_actionPosition" is left and changes only when the new data carries it.
    for (const char* key : {"m_TargetUnitIds", "m_HitUnitIds", "actionContainer"}) p.RemoveKey(key);
    p.RepaceElement(*data);
  });
  ReadActionNode();
  // Makes the buff's node point to the same card container as the given node, in place of whatever
  // was read back from the parameters.
  if (_actionNode) _actionNode->actionContainer = node->actionContainer;
}

std::shared_ptr<CSON> CB_Buff_General::ActionNodeToCSON(const CB_ActionNode& node) { return node.ToCSON(); }

CB_Buff::NodePtr CB_Buff_General::ActionNodeFromCSON(const CSON& data) { return CB_ActionNode::FromCSON(data); }

// ---- Detach ----

void CB_Buff_General::OnDetach() {
  // The effect plays first, before children are taken back and the last list is handed on.
  SpawnEffect();
  if (GeneralBuffInfo && GeneralBuffInfo->DetachMode == EDetachMode::RemoveAttachedBuff) {
    // Detaching a child can run code that changes the member map, so the loop goes over a copy.
    const auto attachedByUnit = _attachedBuffIdsByUnitId;
    for (const auto& [unitId, ids] : attachedByUnit) {
      UnitPtr unit = UnitById(unitId);
      if (!unit) continue;
      // A copy again, since each detach alters the unit's own list.
      const BuffList snapshot = unit->m_buff;
      for (const BuffDataPtr& r : snapshot) {
        // Looks in the member map, not in the copy, and erases the id before detaching. A child
        // that a nested detach has dealt with is therefore not detached twice.
        auto& mine = _attachedBuffIdsByUnitId[unitId];
        auto it = std::find(mine.begin(), mine.end(), r->m_buffInstanceID);
        if (it == mine.end()) continue;
        mine.erase(it);
        if (const auto& buff = r->m_buff()) buff->Detach();
      }
    }
  }
  if (IsBuffCategory() && !detachedOnAttach)
    if (UnitPtr owner = unitObject()) WaitUpdateHud(owner);
  // A refused tree attaches nothing, not even its detached children.
  if (!refusedTree_)
    if (std::shared_ptr<CSON> detached = ParamArray(DETACHED_BUFF)) AttachBuffToTargets(UnitPtr(), detached);
}

// ---- Tags, assets and rows over the tree ----

void CB_Buff_General::ForEachChild(const std::function<void(const std::shared_ptr<CB_Buff>&)>& ask) {
  std::shared_ptr<CSON> params = Params();
  if (!params) return;
  // The probes of a tree that names itself through its rows would ask one another without end:
  // the walk stops at the depth a tree may have.
  static thread_local int32_t depth = 0;
  // The depth counts nested calls on this thread: asking a probe usually makes it walk its own
  // children through this method, one level deeper.
  if (depth >= kMaxTreeDepth) {
    CLog::Error("Buff " + LogName() + ": its child tree goes deeper than " + std::to_string(kMaxTreeDepth) +
                " levels; the rest is not asked");
    return;
  }
  ++depth;
  // Lowers the depth on every way out, an exception included. Otherwise the count would stay
  // raised and later walks on this thread would end too early.
  struct Leave {
    ~Leave() { --depth; }
  } leave;
  const auto walk = [&](const std::shared_ptr<CSON>& entries) {
    for (int32_t i = 0; entries && i < entries->Count(); ++i) {
      CSON::ElementPtr item = entries->Item(i);
      if (!item || item->ElementType() != EType::OBJECT) continue;
      if (std::shared_ptr<CSON> entry = item->Object()) Probe(*entry, ask);
    }
  };
  // Reads a list without the warning of ParamArray, because most buffs lack most of these lists
  // and a wrong kind is simply not walked.
  const auto listAt = [&](const CSON& from, const char* key) -> std::shared_ptr<CSON> {
    const CSON::Element* e = Element(&from, key);
    return e && e->ElementType() == EType::ARRAY ? from.GetArray(key) : nullptr;
  };
  for (const char* list : kChildLists) walk(listAt(*params, list));
  for (const char* list : kOwnChildLists) walk(listAt(*params, list));
  // One level more than the lists above: first the ranges, then the "Buff" tree inside each.
  if (std::shared_ptr<CSON> ranges = listAt(*params, kRangeTrees))
    for (int32_t i = 0; i < ranges->Count(); ++i) {
      CSON::ElementPtr range = ranges->Item(i);
      if (range && range->ElementType() == EType::OBJECT)
        if (std::shared_ptr<CSON> object = range->Object()) walk(listAt(*object, "Buff"));
    }
}

// Gathers tags from the class, the parameters, the children and the linked action rows into one
// shared set.
void CB_Buff_General::GetBuffTag(std::unordered_set<std::string>& output) {
  if (const std::vector<std::string>* defaults = DefaultBuffTag())
    for (const std::string& t : *defaults) output.insert(t);
  if (GeneralBuffInfo)
    for (const std::string& t : GeneralBuffInfo->Tag) output.insert(t);
  ForEachChild([&output](const std::shared_ptr<CB_Buff>& child) { child->GetBuffTag(output); });
  if (auto rows = GetSubDatabaseRowIds())
    for (const CDatabaseRow& row : *rows) {
      if (row.Database != EDatabaseType::ACTION) continue;
      if (auto action = CDatabase::Action().GetData(row.RowId))
        if (action->m_bakedData)
          for (const CompactString& t : action->m_bakedData->m_ActionTag) output.insert(t.str());
    }
  // Removal comes last, so it also takes out tags brought by children. As the set is shared, it
  // reaches earlier siblings too: if one child adds "fire" and the next removes it, the tag is
  // gone, while in the reverse order it stays.
  if (GeneralBuffInfo)
    for (const std::string& t : GeneralBuffInfo->RemoveTag) output.erase(t);
}

void CB_Buff_General::GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& output_assets) {
  (void)mode;
  // Only a board named by the buff is listed; one that relies on the default board adds nothing
  // here.
  if (BuffDescData.IconSpriteBoard && !BuffDescData.IconSpriteBoard->empty()) {
    output_assets.insert(*BuffDescData.IconSpriteBoard);
    AddIconBoardSprites(output_assets);
  }
  if (std::shared_ptr<CSON> animation = ParamObject("Animation")) {
    output_assets.insert(animation->GetString("AssetId", ""));
    if (std::shared_ptr<CSON> sequence = animation->GetArray("Sequence"))
      for (int32_t i = 0; i < sequence->Count(); ++i)
        if (CSON::ElementPtr e = sequence->Item(i); e && e->ElementType() == EType::STRING && !e->StringIsNull())
          output_assets.emplace(e->RawString());
  }
  // Children are asked in FULL mode, whatever mode this buff was asked in.
  ForEachChild([&output_assets](const std::shared_ptr<CB_Buff>& child) {
    child->GetAssetIds(EDependencyMode::FULL, output_assets);
  });
}

// Each row appears once, in the order first found, which is why a list is searched here instead of
// using a set. With no rows the answer is nullopt, never an empty list.
std::optional<std::vector<CDatabaseRow>> CB_Buff_General::GetSubDatabaseRowIds() {
  std::vector<CDatabaseRow> rows;
  const auto add = [&rows](const CDatabaseRow& row) {
    if (std::find(rows.begin(), rows.end(), row) == rows.end()) rows.push_back(row);
  };
  if (std::shared_ptr<CSON> animation = ParamObject("Animation"))
    if (auto id = animation->GetString("ActionAnimationId")) add(CDatabaseRow{EDatabaseType::ACTION_ANIMATION, *id});
  ForEachChild([&add](const std::shared_ptr<CB_Buff>& child) {
    if (auto childRows = child->GetSubDatabaseRowIds())
      for (const CDatabaseRow& row : *childRows) add(row);
  });
  if (rows.empty()) return std::nullopt;
  return rows;
}

// ---- Save and resume ----

void CB_Buff_General::OnGetState() {
  // Writes the running values into the parameters, so that they alone are enough to rebuild the
  // buff.
  BuffDataPtr record = buffData();
  if (!record) return;
  record->ChangeParam([this](CSON& p) {
    p.SetBoolean("_dead", dead);
    if (GeneralBuffInfo) {
      // The counters go under the shortcut keys, which ReadGeneralInfo lets win over the original
      // "Duration". Without a duration both keys are removed, or reading them back would bring one
      // to life.
      switch (GeneralBuffInfo->DurationType) {
        case EDurationType::Tick: p.SetInt("Tick", GeneralBuffInfo->Duration); break;
        case EDurationType::Turn: p.SetInt("Turn", GeneralBuffInfo->Duration); break;
        case EDurationType::None:
          p.RemoveKey("Tick");
          p.RemoveKey("Turn");
          break;
      }
      if (GeneralBuffInfo->TimesLimit) p.SetInt("Times", GeneralBuffInfo->Times);
      else p.RemoveKey("Times");
    }
    // Saved as plain texts in the order announced, which is the order the resume replays them in.
    auto phases = std::make_shared<CSON>();
    for (const std::string& phase : _buffAniPhaseRecord) {
      CSON::ElementPtr e = CSON::Element::New();
      e->String(phase);
      phases->Push(e);
    }
    p.SetArray("_buffAniPhase", phases);
    p.SetObject("_aBIBUI", IdListsByUnitParam(_attachedBuffIdsByUnitId));
  });
}

std::shared_ptr<CSON> CB_Buff_General::IdListParam(const std::vector<int32_t>& ids) {
  auto list = std::make_shared<CSON>();
  for (int32_t id : ids) {
    CSON::ElementPtr e = CSON::Element::New();
    e->Int(id);
    list->Push(e);
  }
  return list;
}

// Object keys are texts, so unit ids are written as such: unit 12 with the children 3 and 7
// becomes "12": [3, 7]. OnResumeState turns the keys back into numbers.
std::shared_ptr<CSON> CB_Buff_General::IdListsByUnitParam(const std::map<int32_t, std::vector<int32_t>>& lists) {
  auto byUnit = std::make_shared<CSON>();
  for (const auto& [unitId, ids] : lists) byUnit->SetArray(std::to_string(unitId), IdListParam(ids));
  return byUnit;
}

void CB_Buff_General::OnResumeState() {
  CB_Buff::OnResumeState();
  // Cleared first, so resuming replaces the ids and does not add to those already held.
  _attachedBuffIdsByUnitId.clear();
  if (std::shared_ptr<CSON> attached = ParamObject("_aBIBUI"))
    for (const CSON::ElementPtr& e : attached->Elements()) {
      if (!e || e->ElementType() != EType::ARRAY) continue;
      int32_t unitId = 0;
      const std::string& key = e->Key();
      // A key that does not start with a number is skipped, and the other units are still
      // restored.
      if (std::from_chars(key.data(), key.data() + key.size(), unitId).ec != std::errc()) continue;
      std::shared_ptr<CSON> ids = e->Array();
      auto& list = _attachedBuffIdsByUnitId[unitId];
      for (int32_t i = 0; ids && i < ids->Count(); ++i)
        if (CSON::ElementPtr id = ids->Item(i); id && id->ElementType() == EType::INTEGER) list.push_back(id->RawInt());
    }
  std::vector<std::string> phases;
  if (std::shared_ptr<CSON> saved = ParamArray("_buffAniPhase"))
    for (int32_t i = 0; i < saved->Count(); ++i)
      if (CSON::ElementPtr e = saved->Item(i); e && e->ElementType() == EType::STRING && !e->StringIsNull())
        phases.emplace_back(e->RawString());
  // The phases were read into a local list, so the record can be emptied; each replayed
  // SpawnEffect then enters its phase again.
  _buffAniPhaseRecord.clear();
  for (const std::string& phase : phases) SpawnEffect(phase, true);
}

void CB_Buff_General::ResumeEffect() {
  CB_Buff::ResumeEffect();
  // Copied before clearing because SpawnEffect refills the record while the loop runs.
  const std::vector<std::string> phases = _buffAniPhaseRecord;
  _buffAniPhaseRecord.clear();
  for (const std::string& phase : phases) SpawnEffect(phase, true);
}

// ---- Effects ----

const std::string* CB_Buff_General::TimePhaseOf(EBuffPhase phase) {
  // A phase missing from this table has no effect name, and SpawnEffect() then does nothing. Note
  // that the names for the action phases leave out the word self.
  static const std::unordered_map<EBuffPhase, std::string> map{
      {EBuffPhase::ATTACH, "ON_BUFF_ATTACH"},
      {EBuffPhase::DETACH, "ON_BUFF_DETACH"},
      {EBuffPhase::BEFORE_UNIT_DEAD, "ON_BUFF_BEFORE_UNIT_DEAD"},
      {EBuffPhase::AFTER_UNIT_DEAD, "ON_BUFF_AFTER_UNIT_DEAD"},
      {EBuffPhase::TICK, "ON_BUFF_TICK"},
      {EBuffPhase::TURN_START, "ON_BUFF_TURN_START"},
      {EBuffPhase::TURN_END, "ON_BUFF_TURN_END"},
      {EBuffPhase::SELF_TURN_START, "ON_BUFF_SELF_TURN_START"},
      {EBuffPhase::SELF_TURN_END, "ON_BUFF_SELF_TURN_END"},
      {EBuffPhase::BEFORE_DAMAGER_BEFORE_DAMAGE, "ON_BUFF_BEFORE_DAMAGER_BEFORE_DAMAGE"},
      {EBuffPhase::BEFORE_DAMAGE, "ON_BUFF_BEFORE_DAMAGE"},
      {EBuffPhase::BEFORE_BEING_DAMAGE, "ON_BUFF_BEFORE_BEING_DAMAGE"},
      {EBuffPhase::BEING_DAMAGE, "ON_BUFF_BEING_DAMAGE"},
      {EBuffPhase::AFTER_BEING_DAMAGE, "ON_BUFF_AFTER_BEING_DAMAGE"},
      {EBuffPhase::AFTER_DAMAGE, "ON_BUFF_AFTER_DAMAGE"},
      {EBuffPhase::BEFORE_SELF_ACTION, "ON_BUFF_BEFORE_ACTION"},
      {EBuffPhase::AFTER_SELF_ACTION, "ON_BUFF_AFTER_ACTION"},
      {EBuffPhase::ON_TRIGGER, "ON_BUFF_TRIGGER"},
  };
  auto it = map.find(phase);
  return it == map.end() ? nullptr : &it->second;
}

// Plays the effect of the current phase. In a preview nothing is announced.
void CB_Buff_General::SpawnEffect() {
  if (MockWorld()) return;
  if (const std::string* timePhase = TimePhaseOf(BuffPhase)) SpawnEffect(*timePhase);
}

void CB_Buff_General::SpawnEffect(const std::string& customPhase, bool replay) {
  // Tested here as well, because resuming and outside callers reach this overload directly.
  if (MockWorld()) return;
  BuffDataPtr record = buffData();
  // The phases a buff with effects has announced, each once, in first-announced order: saved with
  // the buff, they bring its lasting effects back after a resume. Which of them shows anything is
  // the presentation's matter, so what is saved never depends on whether the battle is shown.
  if (record && record->m_param && record->m_param->ContainsKey("Animation") &&
      std::find(_buffAniPhaseRecord.begin(), _buffAniPhaseRecord.end(), customPhase) == _buffAniPhaseRecord.end())
    _buffAniPhaseRecord.push_back(customPhase);
  // Recorded for buffs without an "Animation" too; that parameter decides only whether the phase
  // is remembered for a resume.
  CB_BuffStepRecorder::Effect(_unitid, record ? record->m_buffInstanceID : -1, customPhase, replay);
}

// ---- HUD ----

void CB_Buff_General::WaitUpdateHud(const UnitPtr& unit) {
  if (unit) CB_BuffStepRecorder::HudRefresh(*unit);
}

// Joins the refreshes of buffs that count down together. It looks from the end of the list for the
// last live HUD buff with the same duration type and trigger time, and only that one refreshes. Of
// three Turn/Start buffs the third one does, when the counts of the other two are already done.
void CB_Buff_General::CheckAndWaitUpdateHud() {
  UnitPtr owner = unitObject();
  if (!owner || !GeneralBuffInfo) return;
  const BuffList records = owner->m_buff;
  for (auto it = records.rbegin(); it != records.rend(); ++it) {
    // HasBuff is asked before m_buff(), so a record without a buff object is passed over.
    if (!(*it)->HasBuff() || (*it)->IsBuffDead()) continue;
    auto* general = dynamic_cast<CB_Buff_General*>((*it)->m_buff().get());
    if (!general || !general->IsBuffCategory() || !general->GeneralBuffInfo) continue;
    if (general->GeneralBuffInfo->DurationType != GeneralBuffInfo->DurationType ||
        general->GeneralBuffInfo->TriggerTime != GeneralBuffInfo->TriggerTime)
      continue;
    if (general == this) WaitUpdateHud(owner);
    return;
  }
}

// The same search from the end for a whole phase: true only if this buff is the last live one that
// says it updates the HUD then.
bool CB_Buff_General::IsTheLastUpdateHudBuffOnPhase(EBuffPhase phase) {
  UnitPtr owner = unitObject();
  BuffDataPtr self = buffData();
  if (!owner || !self) return false;
  const BuffList records = owner->m_buff;
  for (auto it = records.rbegin(); it != records.rend(); ++it) {
    if (!(*it)->HasBuff() || (*it)->IsBuffDead()) continue;
    if ((*it)->m_buff()->IsUpdateHudOnPhase(phase)) return *it == self;
  }
  return false;
}

void CB_Buff_General::WaitShowBuffText() {
  std::shared_ptr<CIcon> icon = GetIcon();
  std::string name = GetNameText().value_or(std::string());
  // A buff with neither an icon nor a name has nothing to show. One with an icon alone is still
  // announced, with an empty name.
  if (!icon && name.empty()) return;
  BuffDataPtr record = buffData();
  CB_BuffStepRecorder::BuffText(_unitid, record ? record->m_buffInstanceID : -1, name);
}

// ---- Texts and icon ----

std::string CB_Buff_General::Text(const std::vector<std::string>& path) const {
  return CLocalizationManager::GetString(path);
}

// A broken text from the language data must not stop the display, so the raw format is returned
// and logged.
std::string CB_Buff_General::FormatText(const std::string& format, std::span<const CompositeFormat::Value> args) const {
  if (std::optional<std::string> text = CompositeFormat::TryFormat(format, args)) return *text;
  CLog::Warn("Buff " + LogName() + ": the text \"" + format + "\" is not a valid format; shown as it stands");
  return format;
}

// The name entry is preferred over the description id. Having neither gives an empty text and not
// nullopt.
std::optional<std::string> CB_Buff_General::GetNameText() {
  std::string id = BuffDescData.BuffDescName.value_or(std::string());
  if (id.empty()) id = BuffDescData.BuffDescId.value_or(std::string());
  if (id.empty()) return std::string();
  return Text({"BuffDesc", id, "Name"});
}

std::optional<std::string> CB_Buff_General::GetDurationText() {
  if (!GeneralBuffInfo) return std::string();
  const CGeneralBuffInfo& info = *GeneralBuffInfo;
  std::string key;
  std::vector<CompositeFormat::Value> args;
  switch (info.DurationType) {
    case EDurationType::Turn:
      // Example: 2 turns and 3 uses left give the key "TimeTurn" with the arguments 2 and 3; at 0
      // turns the key is "TimeTurnZero". The duration always comes before the uses, and the texts
      // depend on that order.
      key = info.TimesLimit ? (info.Duration != 0 ? "TimeTurn" : "TimeTurnZero") : (info.Duration != 0 ? "Turn" : "TurnZero");
      args.emplace_back(info.Duration);
      if (info.TimesLimit) args.emplace_back(info.Times);
      break;
    case EDurationType::Tick:
      key = info.TimesLimit ? "TimeTick" : "Tick";
      args.emplace_back(info.Duration);
      if (info.TimesLimit) args.emplace_back(info.Times);
      break;
    case EDurationType::None:
      // Without a duration and without limited uses there is nothing to say; the empty text makes
      // GetTitleText show the name alone.
      if (!info.TimesLimit) return std::string();
      key = "Time";
      args.emplace_back(info.Times);
      break;
  }
  return FormatText(Text({"BuffDesc", "Buff", key}), args);
}

// Name first, duration second, in the arguments of the title format.
std::optional<std::string> CB_Buff_General::GetTitleText() {
  const std::string duration = GetDurationText().value_or(std::string());
  const std::string name = GetNameText().value_or(std::string());
  if (duration.empty()) return name;
  const CompositeFormat::Value args[] = {name, duration};
  return FormatText(Text({"BuffDesc", "Buff", "Title"}), args);
}

std::optional<std::string> CB_Buff_General::GetRawDescText() {
  const std::string id = BuffDescData.BuffDescId.value_or(std::string());
  if (id.empty()) return std::string();
  const std::string raw = Text({"BuffDesc", id, "Desc"});
  std::shared_ptr<CSON> params = Params();
  if (!params) return raw;
  // The placeholders read through inserting lookups: fill them from a copy, so reading a text
  // never changes what the buff will save.
  std::shared_ptr<CSON> copy = params->Clone();
  return CParametricString::ReadParametricString(raw, *copy);
}

// Uses take precedence over the duration on the icon: 3 uses and 2 turns left show "x3". Buffs
// outside the HUD category have no icon.
std::shared_ptr<CB_Buff::CIcon> CB_Buff_General::GetIcon() {
  if (!IsBuffCategory()) return nullptr;
  auto icon = std::make_shared<CIcon>();
  icon->Icon = IconSprite();
  if (GeneralBuffInfo) {
    const CGeneralBuffInfo& info = *GeneralBuffInfo;
    if (info.TimesLimit) {
      icon->DurationType = CIcon::EDurationType::Times;
      icon->text = "x" + std::to_string(info.Times);
    } else if (info.DurationType == EDurationType::Turn) {
      icon->DurationType = CIcon::EDurationType::Turn;
      icon->text = std::to_string(info.Duration);
    } else if (info.DurationType == EDurationType::Tick) {
      icon->DurationType = CIcon::EDurationType::Tick;
      icon->text = std::to_string(info.Duration);
    }
  }
  return icon;
}

namespace {
// State shared by the icons of all buffs. boardRead is separate from the board pointer so that a
// missing default board is not looked up again and again.
struct SharedIcons {
  bool boardRead = false;
  std::shared_ptr<CSpriteBoard> board;
  std::unordered_map<std::string, std::shared_ptr<CSpriteAsset>> pictures;
};
SharedIcons& Shared() {
  static SharedIcons icons;
  return icons;
}
// Empties the shared icons at an engine reset, so that no board or picture from before it is
// handed out afterwards.
const engine::ResetRegistry::Registration kResetIcons{"CB_Buff_General icons", [] { Shared() = SharedIcons(); }};
}  // namespace

// Boards other than the default are fetched on each call and not kept here.
std::shared_ptr<CSpriteBoard> CB_Buff_General::IconBoard() const {
  const std::string id = BuffDescData.IconSpriteBoard.value_or(DEFAULT_BUFF_ICON_SPRITE_BOARD_ASSET_ID);
  if (id != DEFAULT_BUFF_ICON_SPRITE_BOARD_ASSET_ID) return CAssetLoader::GetAsset<CSpriteBoard>(id);
  // The default board serves every buff: read once (also when it is missing) until the engine resets.
  SharedIcons& shared = Shared();
  if (!shared.boardRead) {
    shared.boardRead = true;
    shared.board = CAssetLoader::GetAsset<CSpriteBoard>(DEFAULT_BUFF_ICON_SPRITE_BOARD_ASSET_ID);
  }
  return shared.board;
}

// Listing the sprites as assets of the buff gets them loaded with the battle, which IconSprite
// relies on.
void CB_Buff_General::AddIconBoardSprites(std::unordered_set<std::string>& output_assets) const {
  std::shared_ptr<CSpriteBoard> board = IconBoard();
  if (!board) return;
  for (const CSpriteBoard::SpriteboardData& entry : board->SpriteBoard)
    if (!entry.Sprite.empty()) output_assets.insert(entry.Sprite);
}

std::shared_ptr<CSpriteAsset> CB_Buff_General::IconSprite() const {
  if (!BuffDescData.Icon || BuffDescData.Icon->empty()) return nullptr;
  auto board = IconBoard();
  if (!board) return nullptr;
  // The stored setting is the fallback; a running language manager decides when there is one.
  std::string language = CPlayerSetting::Language();
  if (CLanguageManager* lm = CGlobalManager::IsInstanceExist() ? CGlobalManager::Language() : nullptr)
    language = lm->CurrentLanguage();
  // Tries the picture for the language first, then the common one: with the icon "burn" and the
  // language "en" that is "burn_en", then "burn".
  std::optional<std::string> spriteId = board->GetASpriteById(*BuffDescData.Icon + "_" + language);
  if (!spriteId) spriteId = board->GetASpriteById(*BuffDescData.Icon);
  if (!spriteId || spriteId->empty()) return nullptr;
  // One picture per sprite, so a HUD that compares icons sees the same one.
  auto& picture = Shared().pictures[*spriteId];
  if (!picture) {
    // The board holds its pictures: they came with it into the battle's cache (its assets bring
    // them), so the sprite is looked up, never loaded here; a picture the battle did not load
    // leaves the icon without one, as a missing sprite does.
    auto sprite = std::dynamic_pointer_cast<engine::SpriteAsset>(CAssetLoader::FindLoaded(*spriteId));
    // The map slot stays null in this case, so a later call looks again and finds the picture if
    // it has been loaded by then.
    if (!sprite) return nullptr;
    picture = std::make_shared<CSpriteAsset>();
    picture->name = *spriteId;
    picture->Image = sprite->sprite();
  }
  return picture;
}
