/*
 * Drives the presentation of one performed action. Setup takes the snapshots before and after it,
 * resolves the action's animation through its row chain and collects the sequence templates to
 * play. From then on control runs by phase names: SetTimePhase marks a phase as passed and
 * SpawnSequence starts what belongs to it, while WaitForTimePhase polls the same set of passed
 * phases. Placed sequences hold the driver and can announce further phases or ask for a unit's
 * damage reaction through it. Setup must run first, as it clears and refills all the state the
 * others use.
 */
#include "battle/animation/CB_AA_General.h"

#include "battle/actions/CB_ActionContainer.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/core/CB_TurnData.h"
#include "data/CB_UnitData.h"
#include "battle/core/CB_WorldData.h"
#include "battle/units/CB_UnitObject.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "battle/views/CB_AnimationHelper.h"
#include "battle/views/CB_UnitView.h"
#include "core/cson/CSON.h"
#include "data/CActionReader.h"
#include "data/CDatabase.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "core/device/CPlayerSetting.h"

namespace {

using Kind = CSON::Element::EElementType;

// Brings both forms of the Animation entry to one object, so the caller can treat a bare row id
// like an object that holds only ActionAnimationId. A missing entry or one of another type gives
// null. The cast is there because the lookups used here are not called on a const CSON.
std::shared_ptr<CSON> AnimationObjectOf(const CSON& cson) {
  CSON& c = const_cast<CSON&>(cson);
  if (!c.ContainsKey("Animation")) return nullptr;
  CSON::ElementPtr e = c.Item(std::string_view("Animation"));
  if (!e) return nullptr;
  if (e->ElementType() == Kind::OBJECT) return e->Object();
  if (e->ElementType() == Kind::STRING) {
    // A row may name its animation row directly.
    auto object = std::make_shared<CSON>();
    object->SetString("ActionAnimationId", e->String());
    return object;
  }
  return nullptr;
}

// The scale for sequences placed at a unit; a missing unit, unit data or parameter object counts
// as 1.0, so callers may pass null.
float RootSizeOf(const std::shared_ptr<CB_UnitObject>& unit) {
  if (!unit || !unit->unitData || !unit->unitData->m_param) return 1.0f;
  return unit->unitData->m_param->GetFloat("AA_RootSize", 1.0f);
}

// Any missing link between the unit and its model's helper gives null. Callers then skip the
// visible part only, and the reaction is still recorded.
CB_AnimationHelper* HelperOf(const std::shared_ptr<CB_UnitObject>& unit) {
  CB_UnitView* view = unit ? CB_UnitView::OfUnit(unit->m_id) : nullptr;
  CB_UnitViewRef* ref = view ? view->reference() : nullptr;
  engine::GameObject* model = ref ? ref->gameObject() : nullptr;
  return model ? model->GetComponent<CB_AnimationHelper>() : nullptr;
}

}  // namespace

// ActionAnimationId is the exception among the typed fields: it becomes empty when the key is
// missing, and that is what ends the chain in LoadActionAnimationData. The other fields keep what
// they had.
void CB_ActionAnimationData::Read(const CSON& level) {
  CSON& c = const_cast<CSON&>(level);
  if (c.ContainsKey("Sequence")) {
    HasSequence = true;
    Sequence.clear();
    auto list = c.GetArray("Sequence");
    for (const auto& e : list->Elements()) {
      // Null elements are left out, but an element without a readable id stays as an empty string,
      // so Setup reports it as a sequence that was not found.
      if (!e) continue;
      std::optional<std::string> id = e->ElementType() == Kind::ASSET ? e->GetAssetId() : e->String();
      Sequence.push_back(id.value_or(std::string()));
    }
  }
  ActionAnimationId = c.GetString("ActionAnimationId", "");
  StartTimePhase = c.GetString("StartTimePhase", StartTimePhase);
  EnableCutinSetting = c.GetBoolean("EnableCutinSetting", EnableCutinSetting);
}

// Follows ActionAnimationId from row to row until a level names none, a row is missing or an id
// repeats. For an action with {ActionAnimationId: A, X: 1} and a row A with {Sequence: [...], X:
// 2}, the result has the Sequence of A and a Param whose X is 1. A StartTimePhase or
// EnableCutinSetting written beside the reference therefore survives only in Param, not in the
// typed field.
CB_ActionAnimationData CB_AA_GeneralDriver::LoadActionAnimationData(const CSON& cson) {
  CB_ActionAnimationData d;
  std::shared_ptr<CSON> animation = AnimationObjectOf(cson);
  d.Param = animation ? animation->Clone() : std::make_shared<CSON>();
  d.Read(*d.Param);
  std::unordered_set<std::string> seen;
  while (!d.ActionAnimationId.empty()) {
    const std::string id = d.ActionAnimationId;
    if (!seen.insert(id).second) {
      engine::Debug::LogError("Action animation " + id + " refers back to itself through its chain");
      break;
    }
    auto row = CDatabase::ActionAnimation().GetData(id);
    if (!row || !row->m_ActionAnimationData) break;
    std::shared_ptr<CSON> referring = d.Param;
    // Cloned because the referring level is merged into it below; the row in the table must stay
    // as it was loaded.
    auto next = row->m_ActionAnimationData->Clone();
    // The typed fields come from the row alone; its parameters lose to the referring levels.
    CB_ActionAnimationData level;
    // Must come before the merge. The referring level's ActionAnimationId wins in the merged
    // object, so reading afterwards would find the id just followed instead of the row's own next
    // one.
    level.Read(*next);
    auto given = referring->Clone();
    next->RepaceElement(*given);
    level.Param = next;
    d = std::move(level);
  }
  return d;
}

bool CB_AA_GeneralDriver::PlayerCutinSetting() { return CPlayerSetting::GameSetting::PlayCharActiveCutinAnim(); }

// Before Setup has run, Param is still null, so an empty object is made on first use and kept;
// callers always get an object.
std::shared_ptr<CSON> CB_AA_GeneralDriver::AnimationParam() const {
  if (!animation_.Param) const_cast<CB_ActionAnimationData&>(animation_).Param = std::make_shared<CSON>();
  return animation_.Param;
}

std::string CB_AA_GeneralDriver::ActionId() const {
  if (!actionNode_ || !actionNode_->actionContainer || !actionNode_->actionContainer->m_actionData) return std::string();
  return actionNode_->actionContainer->m_actionData->RowId();
}

// Builds everything later phases need, so nothing is looked up in the worlds again while the
// animation plays. targetsBefore_ and targetsAfter_ keep the same places as targetIds_, with null
// where a snapshot or the unit in it is missing.
void CB_AA_GeneralDriver::Setup(int32_t unitId, const std::vector<int32_t>& targetIds,
                                std::shared_ptr<CB_DamageInfoMap> damageInfos,
                                std::shared_ptr<CB_ActionNode> actionNode, std::shared_ptr<CB_TurnData> before,
                                std::shared_ptr<CB_TurnData> after) {
  passed_.clear();
  unitId_ = unitId;
  targetIds_ = targetIds;
  actionNode_ = std::move(actionNode);
  before_ = std::move(before);
  after_ = std::move(after);
  unitDamageInfo_ = std::move(damageInfos);
  CB_WorldData* wb = before_ ? before_->m_worldData() : nullptr;
  CB_WorldData* wa = after_ ? after_->m_worldData() : nullptr;
  unitBefore_ = wb ? wb->GetUnitObject(unitId) : nullptr;
  unitAfter_ = wa ? wa->GetUnitObject(unitId) : nullptr;
  aaSize_ = RootSizeOf(unitAfter_);
  targetsBefore_.clear();
  targetsAfter_.clear();
  for (int32_t id : targetIds_) {
    targetsBefore_.push_back(wb ? wb->GetUnitObject(id) : nullptr);
    targetsAfter_.push_back(wa ? wa->GetUnitObject(id) : nullptr);
  }
  sequences_.clear();
  callbacks_.clear();
  std::shared_ptr<CB_ActionData> data =
      actionNode_ && actionNode_->actionContainer ? actionNode_->actionContainer->m_actionData : nullptr;
  std::shared_ptr<CSON> param = data ? data->m_param() : nullptr;
  animation_ = param ? LoadActionAnimationData(*param) : CB_ActionAnimationData();
  if (!animation_.Param) animation_.Param = std::make_shared<CSON>();
  // An action that gives no Sequence leaves here with no phase marked as passed, unlike one with
  // an empty list, which goes on and is ended below.
  if (!animation_.HasSequence) return;
  const bool cutin = PlayerCutinSetting();
  for (size_t i = 0; i < animation_.Sequence.size(); ++i) {
    const std::string& id = animation_.Sequence[i];
    auto tpl = CB_AnimationSequenceUtility::FindTemplate(id);
    auto found = CB_AnimationSequenceUtility::LoadAnimationSequence(tpl);
    if (found.empty()) {
      engine::Debug::LogError("CB_AA_General_Sequence or CB_AA_General_Sequence_Group not set in Animation Sequence (" +
                              ActionId() + "[" + std::to_string(i) + "]) : " + (tpl ? tpl->name() : std::string()));
      continue;
    }
    for (auto& s : found) {
      // Only templates placed by a phase are kept here. Those that wait as callbacks are found
      // later, in the placed copies, by CheckAndSaveCallback.
      if (!s->IsSpawnMode()) continue;
      bool keep = true;
      // CUTIN and NON_CUTIN are exact opposites, so one of a pair is kept whatever the settings.
      // With EnableCutinSetting true and the player's setting off, the CUTIN one is dropped and
      // the NON_CUTIN one plays.
      switch (s->CutinSetting) {
        case CB_AnimationSequence::ECutinSetting::ALWAYS: keep = true; break;
        case CB_AnimationSequence::ECutinSetting::CUTIN: keep = animation_.EnableCutinSetting && cutin; break;
        case CB_AnimationSequence::ECutinSetting::NON_CUTIN: keep = !animation_.EnableCutinSetting || !cutin; break;
      }
      if (keep) sequences_.push_back(std::move(s));
    }
  }
  // With nothing to play, no sequence would ever announce END, so it is marked as passed at once
  // and a wait for it does not run into its time limit. This goes straight into the set, so no
  // phase is recorded and nothing is spawned.
  if (sequences_.empty()) {
    timePhaseNow_ = CB_AnimationSequence::TimePhase::END;
    passed_.insert(timePhaseNow_);
  }
}

// The phase is marked before anything is spawned, so a sequence started by it already finds it as
// passed and current.
void CB_AA_GeneralDriver::SetTimePhase(const std::string& timePhaseNow, const UnitPtr& target) {
  timePhaseNow_ = timePhaseNow;
  passed_.insert(timePhaseNow);
  CB_AnimationRecorder::Record(CB_AnimationRecorder::EKind::Phase, timePhaseNow);
  SpawnSequence(timePhaseNow, target);
}

void CB_AA_GeneralDriver::SpawnSequence(const std::string& timephase, const UnitPtr& target) {
  // Kept alive while the sequences it starts run their first steps.
  std::shared_ptr<CB_AA_GeneralDriver> self = shared_from_this();
  // Walks a copy because the loop erases from callbacks_. Each entry leaves the list before its
  // sequence starts, so a later announcement of the phase does not start it a second time.
  const auto snapshot = callbacks_;
  for (const auto& ref : snapshot) {
    CB_AnimationSequence* s = ref.Get();
    if (!s || s->GetTimePhase() != timephase) continue;
    callbacks_.erase(std::find(callbacks_.begin(), callbacks_.end(), ref));
    CB_AnimationSequence::StartAndContinue(s->Run(self));
  }
  // Drops references whose sequence is gone, so they do not pile up over a long play.
  callbacks_.erase(std::remove_if(callbacks_.begin(), callbacks_.end(), [](const auto& r) { return !r; }),
                   callbacks_.end());
  // The line is worked out at most once per call and only if a sequence needs it; its start and
  // end then come from the same reading. When no line can be read, both keep their default value.
  bool lineRead = false;
  CGridVector lineStart, lineEnd;
  // A copy again, so sequences started inside the loop cannot disturb it by changing sequences_.
  const auto sequences = sequences_;
  for (const auto& s : sequences) {
    if (s->GetTimePhase() != timephase) continue;
    switch (s->m_Position) {
      case EAA_Position::SELF:
        CheckAndSaveCallback(CB_AnimationSequenceUtility::SpawnSequenceAtUnit(self, unitAfter_, s, aaSize_));
        break;
      case EAA_Position::ACTION_POSITION:
        if (actionNode_)
          CheckAndSaveCallback(CB_AnimationSequenceUtility::SpawnSequenceAt(self, actionNode_->m_actionPosition, s));
        break;
      case EAA_Position::ALL_TARGETS:
        // A phase announced for one target places the sequence at that unit alone, scaled by its
        // own size; without a target, each unit in the after snapshot gets a copy.
        if (target) {
          CheckAndSaveCallback(CB_AnimationSequenceUtility::SpawnSequenceAtUnit(self, target, s, RootSizeOf(target)));
        } else {
          for (const auto& t : targetsAfter_)
            CheckAndSaveCallback(CB_AnimationSequenceUtility::SpawnSequenceAtUnit(self, t, s, RootSizeOf(t)));
        }
        break;
      case EAA_Position::NONE: break;
      case EAA_Position::LINE_START:
      case EAA_Position::LINE_END: {
        if (!lineRead) {
          lineRead = true;
          std::shared_ptr<CB_ActionData> data =
              actionNode_ && actionNode_->actionContainer ? actionNode_->actionContainer->m_actionData : nullptr;
          std::shared_ptr<CSON> param = data ? data->m_param() : nullptr;
          if (param && unitBefore_ && actionNode_) {
            auto area = param->GetObject("Area");
            auto line = CActionReader::ReadLineInfo(*area);
            if (line) {
              auto ends = line->GetLastPosStartAndEndByActionNode(unitBefore_, actionNode_);
              lineStart = ends.first;
              lineEnd = ends.second;
            }
          }
        }
        CheckAndSaveCallback(CB_AnimationSequenceUtility::SpawnSequenceAt(
            self, s->m_Position == EAA_Position::LINE_START ? lineStart : lineEnd, s));
        break;
      }
    }
  }
}

// Accepts null, so spawn results can be passed in unchecked. Callbacks saved here are not started
// by the announcement that placed them, because SpawnSequence handles the waiting ones first; they
// start at the next announcement of their phase.
void CB_AA_GeneralDriver::CheckAndSaveCallback(CB_AnimationSequence* asq) {
  if (!asq || !asq->gameObject()) return;
  // The copy's whole tree: a template names each of its sequences by the object it sits on.
  for (CB_AnimationSequence* s : asq->gameObject()->GetComponentsInChildren<CB_AnimationSequence>(true))
    if (s->m_mode == CB_AnimationSequence::Mode::CallbackOnPhase) callbacks_.emplace_back(s);
}

// The coroutine holds the driver itself, so the wait stays valid if the component goes away. It
// looks through all phases passed since Setup, not just the current one, so a phase already
// overtaken by a later one ends the wait without a frame's delay.
engine::IEnumerator CB_AA_GeneralDriver::WaitForTimePhase(std::string timePhaseNow, float timeWait) {
  std::shared_ptr<CB_AA_GeneralDriver> self = shared_from_this();
  const float start = engine::Time::timeSinceLevelLoad();
  while (!self->passed_.count(timePhaseNow) && engine::Time::timeSinceLevelLoad() - start < timeWait)
    co_yield engine::WaitForEndOfFrame();
  if (engine::Time::timeSinceLevelLoad() - start >= timeWait)
    engine::Debug::LogWarning("Wait End too long (" + self->ActionId() + ", waiting for " + timePhaseNow + ")");
}

// Only the unit's first damage record decides the reaction. The call without a number plays the
// bare reaction, and also works when there is no record; the call with a number needs one and does
// nothing otherwise.
void CB_AA_GeneralDriver::PlayUnitDamageAnimation(const UnitPtr& unit, bool showDamageNumber) {
  if (!unit) return;
  const CB_DamageInfo* first = nullptr;
  if (unitDamageInfo_) {
    auto it = unitDamageInfo_->find(unit->m_id);
    if (it != unitDamageInfo_->end() && !it->second.empty()) first = &it->second.front();
  }
  CB_AnimationHelper* helper = HelperOf(unit);
  std::string reaction;
  if (!showDamageNumber) {
    // A damaging hit that came to 0 leaves the unit still. A record of 0 whose type is not damage,
    // or no record at all, still gives a reaction.
    const bool suppressed = first && CActionReader::DamageType_IsDamage(first->damage.damageType) &&
                            first->damage.damage == 0;
    reaction = suppressed ? "still" : "react";
    if (helper) helper->PlayDamage(nullptr, !suppressed);
  } else {
    if (!first) return;
    // The health is that of the snapshot passed in, so it is the caller's choice of unit that
    // decides between the hit and the death. Any other health state plays and records nothing.
    const std::string health = unit->GetStatusString("Health", "");
    if (health == "Healthy") {
      reaction = "damage " + std::to_string(first->damage.damage);
      if (helper) helper->PlayDamage(first, true);
    } else if (health == "Dead") {
      reaction = "dead";
      if (helper) helper->PlayDead(first);
    } else {
      return;
    }
  }
  // Recorded even when the unit has no view or helper, so the play can be followed without a model
  // on screen.
  CB_AnimationRecorder::Record(CB_AnimationRecorder::EKind::Damage, std::to_string(unit->m_id) + " " + reaction);
}

// The arguments are taken by value because a coroutine can outlive the caller's temporaries. It
// never yields, so once it runs, the driver is ready within that same step.
engine::IEnumerator CB_AA_General::Setup_AA_General(int32_t unitId, std::vector<int32_t> targetIds,
                                                    std::shared_ptr<CB_DamageInfoMap> damageInfos,
                                                    std::shared_ptr<CB_ActionNode> actionNode,
                                                    std::shared_ptr<CB_TurnData> before,
                                                    std::shared_ptr<CB_TurnData> after) {
  driver_->Setup(unitId, targetIds, std::move(damageInfos), std::move(actionNode), std::move(before), std::move(after));
  co_return;
}
