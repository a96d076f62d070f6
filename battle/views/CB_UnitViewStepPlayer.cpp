#include "battle/views/CB_UnitViewStepPlayer.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "battle/animation/CB_AA_General.h"
#include "battle/animation/CB_AnimationSequence.h"
#include "battle/animation/CB_AnimationSequenceUtility.h"
#include "battle/buffs/CB_Buff.h"
#include "battle/buffs/CB_BuffData.h"
#include "battle/buffs/CB_Buff_General.h"
#include "battle/core/CB_Camera.h"
#include "battle/core/CB_Manager.h"
#include "core/math/CGridVector.h"
#include "battle/core/CB_TurnData.h"
#include "battle/core/CB_WorldData.h"
#include "battle/hud/CBFI_HUD.h"
#include "battle/hud/CBUI_UnitQueue.h"
#include "battle/input/CBUI_ViewControl.h"
#include "battle/units/CB_Damage.h"
#include "battle/units/CB_UnitObject.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "battle/views/CB_AnimationHelper.h"
#include "battle/views/CB_UnitView.h"
#include "battle/views/CB_ViewRoutine.h"
#include "core/cson/CSON.h"
#include "core/tasks/CB_Coroutine.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/base/EnumNames.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenShortcuts.h"
#include "assets/loading/CSpriteAsset.h"

using Kind = CB_BuffStepRecorder::EKind;
CLIENT_ENUM(CB_BuffStepRecorder::EKind, Effect, HudRefresh, BuffText, Hit, Death, TimeChange, SkillCharge, HideView,
            ShowView, ActionAnimation, UnitReset, ActionIdle, Move, StandingPose, CameraFocus, CameraFollow);

namespace {

using UnitPtr = std::shared_ptr<CB_UnitObject>;

// The played list is for reading what happened lately; older lines go first.
constexpr size_t kMaxPlayed = 512;

std::vector<std::string>& PlayedList() {
  static std::vector<std::string> played;
  return played;
}

const engine::ResetRegistry::Registration kReset_CB_UnitViewStepPlayer{"CB_UnitViewStepPlayer", &CB_UnitViewStepPlayer::Reset};

std::string KindName(Kind kind) { return std::string(enumnames::NameOf(kind).value_or("?")); }

void Note(std::string line, bool log) {
  auto& played = PlayedList();
  if (played.size() >= kMaxPlayed) played.erase(played.begin(), played.begin() + static_cast<std::ptrdiff_t>(kMaxPlayed / 2));
  if (log) engine::Debug::Log("Step " + line + " (frame " + std::to_string(engine::Time::frameCount()) + ")");
  played.push_back(std::move(line));
}

void Skip(Kind kind, int32_t unitId, const std::string& why) {
  Note("skipped " + KindName(kind) + " " + std::to_string(unitId) + ": " + why, true);
}

float Now() { return engine::Time::timeSinceLevelLoad(); }

float RootSizeOf(const UnitPtr& unit) {
  if (!unit || !unit->m_status) return 1.0f;
  return unit->GetStatusFloat("AA_RootSize", 1.0f);
}

// The effects of one buff instance, from its first effect step until its detach has played: the
// buff's own spawn sequences placed at its owner at their phase, and the callback sequences of every
// copy it placed, each run once at the first announcement of its phase after the copy was placed
// (a shield's reaction to a trigger, its fade at the detach), driven like an action animation's.
class BuffEffectDriver final : public IB_AnimationSequenceDriver, public std::enable_shared_from_this<BuffEffectDriver> {
 public:
  BuffEffectDriver(UnitPtr owner, std::vector<CB_SequenceTemplate> sequences, std::shared_ptr<CSON> param,
                   std::optional<CGridVector> actionPosition)
      : owner_(std::move(owner)),
        sequences_(std::move(sequences)),
        param_(param ? std::move(param) : std::make_shared<CSON>()),
        actionPosition_(actionPosition) {
    if (owner_) {
      ids_.push_back(owner_->m_id);
      targets_.push_back(owner_);
    }
    aaSize_ = RootSizeOf(owner_);
    // The phases the placed copies may wait for, read from the templates' stored objects.
    std::unordered_set<const void*> seen;
    for (const CB_SequenceTemplate& s : sequences_) {
      if (!s.asset || !seen.insert(s.asset.get()).second) continue;
      for (const auto& node : s.asset->nodes())
        for (const auto& c : node.components)
          if (auto* q = dynamic_cast<const CB_AnimationSequence*>(c.prototype.get()); q && !q->IsSpawnMode())
            callbackPhases_.insert(q->GetTimePhase());
    }
  }

  int32_t UnitId() const override { return owner_ ? owner_->m_id : -1; }
  UnitPtr UnitBefore() const override { return owner_; }
  UnitPtr UnitAfter() const override { return owner_; }
  const std::vector<int32_t>& TargetIds() const override { return ids_; }
  const std::vector<UnitPtr>& TargetsBefore() const override { return targets_; }
  const std::vector<UnitPtr>& TargetsAfter() const override { return targets_; }
  std::shared_ptr<CB_ActionNode> ActionNode() const override { return nullptr; }
  std::shared_ptr<CB_TurnData> BeforeTurnData() const override { return nullptr; }
  std::shared_ptr<CB_TurnData> AfterTurnData() const override { return nullptr; }
  const std::string& TimePhaseNow() const override { return timePhaseNow_; }
  std::shared_ptr<CSON> AnimationParam() const override { return param_; }

  // Whether the buff's templates have anything for the phase: a spawn sequence, or a callback
  // sequence that a placed copy may be waiting with.
  bool MayShow(const std::string& phase) const {
    for (const CB_SequenceTemplate& s : sequences_)
      if (s->GetTimePhase() == phase) return true;
    return callbackPhases_.count(phase) > 0;
  }
  // Whether a copy placed at the phase still stands (a lasting effect shown already).
  bool Shows(const std::string& phase) {
    auto it = copies_.find(phase);
    if (it == copies_.end()) return false;
    std::erase_if(it->second, [](const engine::Ref<engine::GameObject>& r) { return !r; });
    return !it->second.empty();
  }
  const std::vector<std::string>& PhasesPlayed() const { return played_; }

  // Starts a phase: what it placed or ran, so the step knows whether it has an end to wait for.
  struct Started {
    bool spawned = false;
    bool announcesEnd = false;
    std::vector<std::shared_ptr<CB_AnimationSequence::SubEventEnd>> runs;
    bool Any() const { return spawned || !runs.empty() || announcesEnd; }
  };
  Started Begin(const std::string& phase) {
    started_ = Started{};
    timePhaseNow_ = CB_AnimationSequence::TimePhase::NONE;
    SetTimePhase(phase, nullptr);
    return std::move(started_);
  }

  void SetTimePhase(const std::string& timephase, const UnitPtr& target) override {
    timePhaseNow_ = timephase;
    if (std::find(played_.begin(), played_.end(), timephase) == played_.end()) played_.push_back(timephase);
    std::shared_ptr<BuffEffectDriver> self = shared_from_this();
    std::erase_if(callbacks_, [](const auto& r) { return !r; });
    const auto waiting = callbacks_;
    for (const auto& ref : waiting) {
      CB_AnimationSequence* s = ref.Get();
      if (!s || s->GetTimePhase() != timephase) continue;
      callbacks_.erase(std::find(callbacks_.begin(), callbacks_.end(), ref));
      started_.announcesEnd = started_.announcesEnd || AnnouncesEnd(*s);
      if (auto run = CB_AnimationSequence::StartAndContinue(s->Run(self))) started_.runs.push_back(std::move(run));
    }
    for (const CB_SequenceTemplate& s : sequences_) {
      if (s->GetTimePhase() != timephase) continue;
      switch (s->m_Position) {
        case EAA_Position::SELF:
          Keep(timephase, CB_AnimationSequenceUtility::SpawnSequenceAtUnit(self, owner_, s, aaSize_));
          break;
        case EAA_Position::ALL_TARGETS: {
          const UnitPtr& at = target ? target : owner_;
          Keep(timephase, CB_AnimationSequenceUtility::SpawnSequenceAtUnit(self, at, s, RootSizeOf(at)));
          break;
        }
        // The place the action that attached the buff aimed at; a buff attached by no action has none.
        case EAA_Position::ACTION_POSITION:
          if (actionPosition_) Keep(timephase, CB_AnimationSequenceUtility::SpawnSequenceAt(self, *actionPosition_, s));
          break;
        // A buff's effect has no line of its own.
        default: break;
      }
    }
  }

  void PlayUnitDamageAnimation(const UnitPtr& unit, bool) override {
    CB_UnitView* view = unit ? CB_UnitView::OfUnit(unit->m_id) : nullptr;
    CB_UnitViewRef* ref = view ? view->reference() : nullptr;
    if (CB_AnimationHelper* helper = ref ? ref->animationHelper.Get() : nullptr) helper->PlayDamage(nullptr, true);
  }

 private:
  static bool AnnouncesEnd(const CB_AnimationSequence& s) {
    for (const auto& t : s.m_TimeSequence)
      if (t.TimePhase == CB_AnimationSequence::TimePhase::END) return true;
    return false;
  }
  void Keep(const std::string& phase, CB_AnimationSequence* asq) {
    if (!asq || !asq->gameObject()) return;
    started_.spawned = true;
    copies_[phase].emplace_back(asq->gameObject());
    for (CB_AnimationSequence* s : asq->gameObject()->GetComponentsInChildren<CB_AnimationSequence>(true))
      if (s->m_mode == CB_AnimationSequence::Mode::CallbackOnPhase) callbacks_.emplace_back(s);
  }

  UnitPtr owner_;
  std::vector<int32_t> ids_;
  std::vector<UnitPtr> targets_;
  std::vector<CB_SequenceTemplate> sequences_;
  std::unordered_set<std::string> callbackPhases_;
  std::shared_ptr<CSON> param_;
  std::optional<CGridVector> actionPosition_;
  std::string timePhaseNow_ = CB_AnimationSequence::TimePhase::NONE;
  std::vector<engine::Ref<CB_AnimationSequence>> callbacks_;
  std::unordered_map<std::string, std::vector<engine::Ref<engine::GameObject>>> copies_;
  std::vector<std::string> played_;
  Started started_;
  float aaSize_ = 1.0f;
};

// The drivers of the buff instances whose effects are showing, by instance id. The map outlives
// the program's static teardown on purpose: its drivers hold engine objects' handles, which must
// not be let go after the engine itself has gone.
std::unordered_map<int32_t, std::shared_ptr<BuffEffectDriver>>& Drivers() {
  static auto* drivers = new std::unordered_map<int32_t, std::shared_ptr<BuffEffectDriver>>();
  return *drivers;
}

// What a step shows, taken when it was queued.
struct Prepared {
  CB_BuffStepRecorder::Step step;
  UnitPtr unit;      // the unit of the true world
  UnitPtr snapshot;  // a HUD refresh's picture of the unit
  bool dead = false;
  std::shared_ptr<const engine::Sprite> icon;
  std::shared_ptr<BuffEffectDriver> driver;
  engine::Vector3 place;
  engine::Vector3 facing;
};

// The kinds that show a change of a living unit: a dead one shows none of them.
bool LivingOnly(Kind kind) {
  switch (kind) {
    case Kind::BuffText:
    case Kind::TimeChange:
    case Kind::SkillCharge:
    case Kind::ShowView:
    case Kind::ActionIdle:
    case Kind::Move:
    case Kind::Hit: return true;
    default: return false;
  }
}

std::shared_ptr<CB_BuffData> RecordOf(const UnitPtr& unit, int32_t instanceId) {
  if (!unit || instanceId < 0) return nullptr;
  for (const auto& record : unit->m_buff)
    if (record && record->m_buffInstanceID == instanceId) return record;
  return nullptr;
}

// The buff instance's driver, made at its first effect step from the buff's animation data; whether
// the buff's templates have anything for the step's phase.
bool PrepareEffect(Prepared& p) {
  auto& drivers = Drivers();
  // A new battle's effects start afresh: the drivers of the battle before go with it.
  static const void* battle = nullptr;
  const void* now = CB_Manager::IsInstanceExist() ? static_cast<const void*>(CB_Manager::Instance()) : nullptr;
  if (now != battle) {
    drivers.clear();
    battle = now;
  }
  auto found = drivers.find(p.step.buffInstanceId);
  // A driver of another battle's unit under the same instance id (a new battle, a resume) is stale.
  if (found != drivers.end() && found->second->UnitAfter() != p.unit) {
    drivers.erase(found);
    found = drivers.end();
  }
  if (found == drivers.end()) {
    std::shared_ptr<CB_BuffData> record = RecordOf(p.unit, p.step.buffInstanceId);
    if (!record || !record->m_param || !record->m_param->ContainsKey("Animation")) return false;
    CB_ActionAnimationData animation = CB_AA_GeneralDriver::LoadActionAnimationData(*record->m_param);
    if (!animation.HasSequence) return false;
    std::vector<CB_SequenceTemplate> sequences;
    for (const std::string& id : animation.Sequence)
      for (CB_SequenceTemplate& s :
           CB_AnimationSequenceUtility::LoadAnimationSequence(CB_AnimationSequenceUtility::FindTemplate(id)))
        if (s && s->IsSpawnMode()) sequences.push_back(std::move(s));
    std::optional<CGridVector> actionPosition;
    if (auto* general = record->HasBuff() ? dynamic_cast<CB_Buff_General*>(record->m_buff().get()) : nullptr)
      if (const auto& node = general->ActionNode()) actionPosition = node->m_actionPosition;
    found = drivers
                .emplace(p.step.buffInstanceId,
                         std::make_shared<BuffEffectDriver>(p.unit, std::move(sequences), animation.Param, actionPosition))
                .first;
  }
  p.driver = found->second;
  return p.driver->MayShow(p.step.text);
}

std::shared_ptr<const engine::Sprite> IconOf(const UnitPtr& unit, int32_t instanceId) {
  std::shared_ptr<CB_BuffData> record = RecordOf(unit, instanceId);
  if (!record || !record->HasBuff()) return nullptr;
  std::shared_ptr<CB_Buff::CIcon> icon = record->m_buff()->GetIcon();
  return icon && icon->Icon ? icon->Icon->Image : nullptr;
}

CB_AnimationHelper* HelperOf(CB_UnitView& view) {
  CB_UnitViewRef* ref = view.reference();
  return ref ? ref->animationHelper.Get() : nullptr;
}

// The model's object, unless the model sits on the view's own object (hiding that stops the view).
engine::GameObject* ModelOf(CB_UnitView& view) {
  CB_UnitViewRef* ref = view.reference();
  engine::GameObject* model = ref ? ref->gameObject() : nullptr;
  return model && model != view.gameObject() ? model : nullptr;
}

void RefreshTurnOrder() {
  CBUI_UnitQueue* bar = CBUI_UnitQueue::Instance();
  CB_Manager* manager = CB_Manager::IsInstanceExist() ? CB_Manager::Instance() : nullptr;
  if (!bar || !manager) return;
  if (auto turn = manager->m_currentTurnData()) {
    bar->SetTurnQueue(turn);
    return;
  }
  for (engine::IEnumerator draw = bar->SetWorldQueue(manager->TrueWorldData()); draw && draw.MoveNext();) {
  }
}

engine::IEnumerator Play(Prepared p) {
  const CB_BuffStepRecorder::Step& step = p.step;
  const std::string who = KindName(step.kind) + " " + std::to_string(step.unitId);
  CB_UnitView* view = CB_UnitView::OfUnit(step.unitId);
  if (!view || !view->gameObject()) {
    Skip(step.kind, step.unitId, "the unit has no view");
    co_return;
  }
  if (p.dead && LivingOnly(step.kind)) {
    Skip(step.kind, step.unitId, "the unit is dead");
    co_return;
  }
  CB_AnimationHelper* helper = HelperOf(*view);
  switch (step.kind) {
    case Kind::Effect: {
      std::shared_ptr<BuffEffectDriver> driver = p.driver;
      // A lasting effect played again while its copy still stands would stand twice.
      if (step.replay && driver->Shows(step.text)) {
        Skip(step.kind, step.unitId, step.text + " shows already");
        break;
      }
      Note(who + " " + step.text, true);
      const BuffEffectDriver::Started started = driver->Begin(step.text);
      if (step.text == CB_AnimationSequence::TimePhase::ON_BUFF_DETACH)
        Drivers().erase(step.buffInstanceId);
      // Nothing left to show for the phase (the copies went before it came): done.
      if (!started.Any()) break;
      const float start = Now();
      const auto ended = [&] {
        if (driver->TimePhaseNow() == CB_AnimationSequence::TimePhase::END) return true;
        // Callbacks alone with no end to announce are done once their runs are.
        if (started.spawned || started.announcesEnd) return false;
        return std::all_of(started.runs.begin(), started.runs.end(), [](const auto& r) { return r->ended; });
      };
      while (!ended() && Now() - start < CB_UnitViewStepPlayer::kMaxWait) co_yield nullptr;
      if (!ended())
        engine::Debug::LogWarning("Step Effect " + std::to_string(step.unitId) + " " + step.text +
                                  ": no END after " + std::to_string(static_cast<int>(CB_UnitViewStepPlayer::kMaxWait)) +
                                  " s, left");
      break;
    }
    case Kind::HudRefresh:
      view->UpdateHud(p.snapshot ? p.snapshot : p.unit);
      Note(who + " hp " + std::to_string(step.hp), true);
      break;
    case Kind::BuffText:
      if (helper) helper->PlayText(step.text, p.icon);
      Note(who + " " + step.text, true);
      break;
    case Kind::TimeChange:
      if (helper) helper->PlayTimeChange(step.number);
      RefreshTurnOrder();
      Note(who + " " + std::to_string(step.number), true);
      break;
    case Kind::SkillCharge:
      if (helper) helper->PlaySkillCharge(step.number);
      if (CBFI_HUD* hud = view->hud()) hud->UpdateSkillBar(p.unit);
      Note(who + " " + std::to_string(step.number), true);
      break;
    case Kind::Hit:
    case Kind::Death: {
      const bool dead = step.kind == Kind::Death;
      if (dead && helper && helper->DeadCount > 0) {
        Skip(step.kind, step.unitId, "its death was shown already");
        break;
      }
      std::optional<CB_DamageInfo> info;
      if (step.number >= 0)
        info = CB_DamageInfo(CB_Damage(-1, step.number, static_cast<EB_DamageType>(step.damageType), false), nullptr,
                             static_cast<EB_EffectSource>(step.source));
      if (helper) {
        if (dead) helper->PlayDead(info ? &*info : nullptr);
        else helper->PlayDamage(info ? &*info : nullptr, true);
      }
      Note(who + (step.number >= 0 ? " " + std::to_string(step.number) : std::string()), dead);
      break;
    }
    case Kind::HideView: {
      if (engine::GameObject* model = ModelOf(*view)) model->SetActive(false);
      if (CBFI_HUD* hud = view->hud()) hud->Show(false);
      Note(who, true);
      // The hidden view goes where its unit now stands (a vanished unit's parking place), a frame
      // after the model went off, so that nothing drawn in that frame shows it moving.
      engine::Ref<engine::Transform> root(view->transform());
      co_yield nullptr;
      if (engine::Transform* t = root.Get()) t->position(p.place);
      break;
    }
    case Kind::ShowView: {
      // Put in place first; shown a frame later, so the model never appears where it was hidden.
      view->transform()->position(p.place);
      co_yield nullptr;
      view = CB_UnitView::OfUnit(step.unitId);
      if (!view || !view->gameObject()) break;
      if (engine::GameObject* model = ModelOf(*view)) model->SetActive(true);
      if (CBFI_HUD* hud = view->hud()) hud->Show(true);
      // A unit back on the field stands in the pose its statuses give it now.
      if (CB_AnimationHelper* shown = HelperOf(*view)) shown->CheckDeadly();
      Note(who, true);
      break;
    }
    case Kind::StandingPose:
      if (helper) helper->CheckDeadly();
      Note(who, true);
      break;
    case Kind::ActionIdle:
      if (helper) helper->SetActionIdle(step.number != 0);
      Note(who + " " + std::to_string(step.number), false);
      break;
    case Kind::Move: {
      const CB_BuffStepRecorder::MoveLook& look = step.look;
      engine::Ref<engine::Transform> root(view->transform());
      const float time = std::max(0.0f, look.time);
      const float delay = std::max(0.0f, look.delay);
      // A lift raises the whole view where it stands; otherwise the view slides to its place.
      const bool lift = look.raise != 0.0f;
      if (!lift)
        if (auto tween = engine::DOMove(root.Get(), p.place, time)) tween->SetEase(look.ease).SetDelay(delay);
      // The turn the step makes, from where the view faces now.
      if (step.degrees != 0.0f)
        if (auto tween = engine::DOLocalRotate(root.Get(), root->localEulerAngles() + engine::Vector3(0.0f, step.degrees, 0.0f), time))
          tween->SetEase(look.turnEase).SetDelay(delay);
      Note(who + " to " + std::to_string(step.x) + " " + std::to_string(step.y) +
               (step.degrees != 0.0f ? " turn " + std::to_string(step.degrees) : std::string()),
           true);
      // The hop of the model above its root (or the lift of the view): up over half the time, down over the other half.
      engine::GameObject* model = ModelOf(*view);
      engine::Ref<engine::Transform> hopping(lift ? root.Get() : model ? model->transform() : nullptr);
      const float height = lift ? look.raise : look.hop;
      const engine::Vector3 rest = hopping ? hopping->localPosition() : engine::Vector3();
      if (hopping && height != 0.0f) {
        co_yield engine::WaitForSeconds(delay);
        if (auto tween = engine::DOLocalMove(hopping.Get(), rest + engine::Vector3(0.0f, height, 0.0f), time / 2.0f))
          tween->SetEase(look.enterEase);
        co_yield engine::WaitForSeconds(time / 2.0f);
        if (hopping)
          if (auto tween = engine::DOLocalMove(hopping.Get(), rest, time / 2.0f)) tween->SetEase(look.exitEase);
        co_yield engine::WaitForSeconds(time / 2.0f + 0.05f);
      } else {
        co_yield engine::WaitForSeconds(delay + time + 0.05f);
      }
      if (engine::Transform* t = hopping.Get(); t && height != 0.0f) t->localPosition(rest);
      if (engine::Transform* t = root.Get()) {
        t->position(p.place);
        t->eulerAngles(p.facing);
      }
      break;
    }
    case Kind::CameraFocus: {
      Note(who, true);
      CB_Camera* rig = CB_Camera::Instance();
      if (!rig) break;
      // The focus move has its own bound (five seconds at most).
      for (engine::IEnumerator focus = rig->FocusCenterPointCoroutine(view->transform()->position(), 6.0f, 0.1f);
           focus.MoveNext();)
        co_yield focus.Current();
      break;
    }
    case Kind::CameraFollow:
      if (CBUI_ViewControl* control = CBUI_ViewControl::Instance()) {
        if (step.number != 0) control->CameraStartFollows(view->transform());
        else control->CameraStopFollows();
      }
      Note(who + " " + std::to_string(step.number), true);
      break;
    case Kind::ActionAnimation:
    case Kind::UnitReset: break;
  }
}

}  // namespace

void CB_UnitViewStepPlayer::Install() { CB_BuffStepRecorder::OnStep() = &CB_UnitViewStepPlayer::Queue; }

void CB_UnitViewStepPlayer::Uninstall() { CB_BuffStepRecorder::OnStep() = nullptr; }

void CB_UnitViewStepPlayer::Queue(const CB_BuffStepRecorder::Step& step, const std::shared_ptr<CB_UnitObject>& snapshot) {
  if (step.kind == Kind::ActionAnimation || step.kind == Kind::UnitReset) return;
  CB_Manager* manager = CB_Manager::IsInstanceExist() ? CB_Manager::Instance() : nullptr;
  if (!manager || manager->WorldMode() != CB_Manager::EWorldMode::TRUE || !manager->TrueWorldData()) return;
  // Without the battle's scheduler nothing is presented (a battle computed without its scene).
  if (!CB_Coroutine::Instance()) return;
  Prepared p;
  p.step = step;
  p.snapshot = snapshot;
  p.unit = manager->TrueWorldData()->GetUnitObject(step.unitId);
  if (!p.unit) {
    Skip(step.kind, step.unitId, "the unit is gone");
    return;
  }
  p.dead = p.unit->GetStatusString("Health") == "Dead";
  switch (step.kind) {
    case Kind::Effect:
      // A phase the buff has no sequence for shows nothing: no step at all.
      if (!PrepareEffect(p)) return;
      break;
    case Kind::BuffText: p.icon = IconOf(p.unit, step.buffInstanceId); break;
    case Kind::HideView:
    case Kind::ShowView: p.place = p.unit->m_position.ToVector3(); break;
    case Kind::Move:
      p.place = CGridVector(step.x, step.y).ToVector3();
      // The move is queued before the battle turns the unit: where it faces once the turn is made.
      p.facing = CRotation(p.unit->m_rotation.degree + step.degrees).ToEuler();
      break;
    default: break;
  }
  CB_Coroutine_Utility::Next(Play(std::move(p)));
}

const std::vector<std::string>& CB_UnitViewStepPlayer::Played() { return PlayedList(); }

void CB_UnitViewStepPlayer::Reset() {
  PlayedList().clear();
  Drivers().clear();
}

std::vector<std::string> CB_UnitViewStepPlayer::EffectPhases(int32_t buffInstanceId) {
  auto it = Drivers().find(buffInstanceId);
  return it == Drivers().end() ? std::vector<std::string>() : it->second->PhasesPlayed();
}
