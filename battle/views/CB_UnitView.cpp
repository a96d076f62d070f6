/*
 * Builds and drives the scene object that stands for a battle unit. InstallViewFactory gives the
 * battle side a way to make views; Create assembles the root, HUD, behaviour component and model,
 * and the caller gets back a UnitViewHandle that forwards to the component while it lives. The
 * turn and tick routines set a phase, then run the unit object's hooks together with the view's
 * own. The view finds its unit by id through the manager's world, so a unit that is gone reads as
 * dead. SetColor and Select store targets that Update eases the graphics towards.
 */
#include "battle/views/CB_UnitView.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "assets/CAssetLoader.h"
#include "battle/core/CB_Manager.h"
#include "data/CB_UnitData.h"
#include "battle/core/CB_WorldData.h"
#include "battle/core/IB_UnitLook.h"
#include "battle/hud/CBFI_HUD.h"
#include "battle/input/CBUI_CardBar.h"
#include "data/CB_UnitAsset.h"
#include "battle/units/CB_UnitHitRelay.h"
#include "battle/units/CB_UnitObject.h"
#include "services/audio/CB_UnitSoundboard.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "battle/views/CB_AnimationHelper.h"
#include "battle/views/CB_UnitView_ActiveTurn.h"
#include "battle/views/CB_UnitView_Manual.h"
#include "battle/views/CB_UnitView_None.h"
#include "battle/views/CB_UnitViewStepPlayer.h"
#include "battle/views/CB_ViewRoutine.h"
#include "data/CActionReader.h"
#include "data/CDatabase.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "graphics/characters/Qv_CharGraphicsController.h"

namespace {

// The field root is shared by every view and loaded again once it is gone.
std::shared_ptr<engine::ObjectTemplate>& FieldUnitViewRoot() {
  // A function-local static is built on first use, so it is ready even when reached during another
  // file's static initialisation.
  static std::shared_ptr<engine::ObjectTemplate> root;
  return root;
}

// Makers for the AI behaviours, indexed by the EBehaviourType value, so valid indices run from 0
// to 6. A null entry means no maker was registered for that type. The mutex guards byType for
// reads as well as writes.
struct BehaviourMakers {
  std::mutex mutex;
  std::array<CB_UnitView::Maker, 7> byType{};
};
BehaviourMakers& Makers() {
  static BehaviourMakers makers;
  return makers;
}

// The reset drops the loaded root and detaches the skin lookup, the hit relay and the step player,
// while the registered makers stay. Afterwards InstallViewFactory has to run again before hits
// reach the views.
const engine::ResetRegistry::Registration kReset_CB_UnitView{"CB_UnitView", [] {
                                                   FieldUnitViewRoot().reset();
                                                   CB_UnitView::SkinPrefabLookup() = nullptr;
                                                   CB_UnitHitRelay::OnAfterBeingDamage() = nullptr;
                                                   CB_UnitViewStepPlayer::Uninstall();
                                                 }};

// Asks for the instance only when one exists, so callers get null when there is no manager and
// must test for it.
CB_Manager* Manager() { return CB_Manager::IsInstanceExist() ? CB_Manager::Instance() : nullptr; }

// What the battle manager holds of a view: every call reaches the view while its field root
// lives, and does nothing once it is gone. A routine of the view stops when the view goes.
class UnitViewHandle final : public IB_UnitView, public IB_UnitLook {
 public:
  explicit UnitViewHandle(CB_UnitView* view) : view_(view) {}
  CB_UnitView* view() const { return view_.Get(); }

  // Once the view is gone the getters answer with neutral values: NONE, an empty State, false or
  // null. A caller that needs the last state must take it while the view lives.
  EBehaviourType behaviourType() const override {
    CB_UnitView* v = view();
    return v ? v->BehaviourType() : EBehaviourType::NONE;
  }
  State GetCurrentState() const override {
    CB_UnitView* v = view();
    return v ? v->GetCurrentState() : State{};
  }
  void ResumeState(const State& state) override {
    if (CB_UnitView* v = view()) v->ResumeState(state);
  }
  void _BaseOnCreate() override {
    if (CB_UnitView* v = view()) v->_BaseOnCreate();
  }
  // The view is asked for its routine at once, and Guard then watches the view for the rest of the
  // run. If the view is already gone, the inner routine is null and the result ends without
  // yielding.
  engine::IEnumerator _BaseOnTick() override { return Guard(view_, view() ? view()->_BaseOnTick() : nullptr); }
  engine::IEnumerator _BaseOnTickEnd() override {
    return Guard(view_, view() ? view()->_BaseOnTickEnd() : nullptr);
  }
  engine::IEnumerator _BaseSelfTurnStart(std::shared_ptr<CB_TurnData> turn) override {
    return Guard(view_, view() ? view()->_BaseSelfTurnStart(std::move(turn)) : nullptr);
  }
  engine::IEnumerator _BaseSelfTurnEnd(std::shared_ptr<CB_TurnData> turn) override {
    return Guard(view_, view() ? view()->_BaseSelfTurnEnd(std::move(turn)) : nullptr);
  }
  engine::IEnumerator _Turn(std::shared_ptr<CB_TurnData> turn) override {
    return Guard(view_, view() ? view()->_Turn(std::move(turn)) : nullptr);
  }
  engine::IEnumerator OnSingleAction(std::shared_ptr<CB_TurnData> turn, std::shared_ptr<CB_ActionNode> node,
                                     std::shared_ptr<CB_Skill> skill) override {
    return Guard(view_, view() ? view()->OnSingleAction(std::move(turn), std::move(node), std::move(skill)) : nullptr);
  }
  EUnitPhase unitPhase() const override {
    CB_UnitView* v = view();
    return v ? v->UnitPhase() : EUnitPhase::NONE;
  }
  void UpdateHud(const std::shared_ptr<CB_UnitObject>& unit) override {
    if (CB_UnitView* v = view()) v->UpdateHud(unit);
  }
  bool IsPlayerControlable() const override {
    CB_UnitView* v = view();
    return v && v->IsPlayerControlable();
  }
  engine::GameObject* ViewObject() const override {
    CB_UnitView* v = view();
    return v ? v->gameObject() : nullptr;
  }
  void PlayVoice(const std::shared_ptr<const engine::AudioClip>& clip) override {
    if (CB_UnitView* v = view()) v->PlayVoice(clip);
  }
  void SpawnUnitModel(const std::shared_ptr<engine::ObjectTemplate>& prefab) override {
    if (CB_UnitView* v = view()) v->SpawnUnitPrefab(prefab);
  }
  void SetAnimationClip(const std::string& key, const std::optional<std::string>& clip, bool resetAnimator) override {
    if (CB_AnimationHelper* helper = Helper()) helper->SetAction(key, clip, resetAnimator);
  }
  void PlayPose(EPose pose) override {
    CB_AnimationHelper* helper = Helper();
    if (!helper) return;
    switch (pose) {
      case EPose::IDLE: helper->PlayIdle(); break;
      case EPose::DAMAGE: helper->PlayDamage(true); break;
      case EPose::DEAD: helper->PlayDead(); break;
    }
  }
  engine::GameObject* GetAttachment(int32_t part) const override {
    CB_AnimationHelper* helper = Helper();
    return helper ? helper->GetAttachment(static_cast<CB_HierarchyHelper::Part>(part)) : nullptr;
  }

 private:
  // Both arguments are taken by value, so the coroutine owns them and does not depend on the
  // handle. The view is tested before every MoveNext, so a routine that was waiting when the view
  // went is not resumed into a destroyed component. A null inner, which the default hooks of
  // CB_UnitView return, counts as finished.
  static engine::IEnumerator Guard(engine::Ref<CB_UnitView> view, engine::IEnumerator inner) {
    if (!inner) co_return;
    while (view && inner.MoveNext()) co_yield inner.Current();
  }
  // The helper is reached through the model reference, so it is null while there is no model; clip
  // and pose calls then do nothing and GetAttachment returns null.
  CB_AnimationHelper* Helper() const {
    CB_UnitView* v = view();
    CB_UnitViewRef* ref = v ? v->reference() : nullptr;
    return ref ? ref->animationHelper.Get() : nullptr;
  }
  engine::Ref<CB_UnitView> view_;
};

// MANUAL and ACTIVE_TURN have fixed classes, the AI types need a registered maker, and the rest
// get CB_UnitView_None. An AI type with no maker, or whose maker returns null, also ends up with
// CB_UnitView_None, so Create uses the result without a null test.
CB_UnitView* AddBehaviour(engine::GameObject& root, IB_UnitView::EBehaviourType type) {
  using T = IB_UnitView::EBehaviourType;
  switch (type) {
    case T::MANUAL: return root.AddComponent<CB_UnitView_Manual>();
    case T::ACTIVE_TURN: return root.AddComponent<CB_UnitView_ActiveTurn>();
    case T::AI_SIMPLE:
    case T::AI_SMART:
    case T::AI_ARENA_PVP: {
      CB_UnitView::Maker maker = nullptr;
      {
        // The maker is copied out under the lock and called after its release. The mutex is not
        // recursive, so a maker that called RegisterBehaviour with the lock held would deadlock.
        BehaviourMakers& m = Makers();
        std::lock_guard lock(m.mutex);
        maker = m.byType[static_cast<size_t>(type)];
      }
      if (maker)
        if (CB_UnitView* view = maker(root)) return view;
      engine::Debug::LogWarning(std::string("No unit view for the behaviour ") + std::string(enumnames::NameOf(type).value_or("?")) +
                                "; the unit skips its turns");
      return root.AddComponent<CB_UnitView_None>();
    }
    default: return root.AddComponent<CB_UnitView_None>();
  }
}

}  // namespace

// Registering a type again replaces its maker. Views that already exist keep their component, so a
// maker has to be registered before the view is created.
bool CB_UnitView::RegisterBehaviour(EBehaviourType type, Maker maker) {
  const auto index = static_cast<size_t>(type);
  // The cast to size_t turns a negative enum value into a huge index, so one comparison rejects
  // both ends. The 7 must match the size of byType.
  if (index >= 7 || !maker) return false;
  BehaviourMakers& m = Makers();
  std::lock_guard lock(m.mutex);
  m.byType[index] = maker;
  return true;
}

// Maps a skin id to a model template id. While it is unset, or returns no value, Create keeps the
// template named by the unit data.
std::function<std::optional<std::string>(const std::string&)>& CB_UnitView::SkinPrefabLookup() {
  static std::function<std::optional<std::string>(const std::string&)> lookup;
  return lookup;
}

void CB_UnitView::InstallViewFactory() {
  IB_UnitView::ViewFactory() = [](int32_t id, EBehaviourType behaviour,
                                  const std::shared_ptr<CSON>& param) -> std::shared_ptr<IB_UnitView> {
    // A failed Create is passed on as null instead of being wrapped, so a handle from this factory
    // starts out with a view behind it.
    CB_UnitView* view = Create(id, behaviour, param);
    return view ? std::make_shared<UnitViewHandle>(view) : nullptr;
  };
  // The target's view hears of each hit the true world takes.
  CB_UnitHitRelay::OnAfterBeingDamage() = [](const UnitPtr& target, const UnitPtr& damager, const CB_DamageInfo& info) {
    // The relay carries units, so the view is found by id through the manager; a hit on a unit
    // without a view there is ignored.
    if (CB_UnitView* view = target ? OfUnit(target->m_id) : nullptr) view->OnAfterBeingDamage(damager, info);
  };
  // The views play what the buffs queue for them.
  CB_UnitViewStepPlayer::Install();
}

CB_UnitView* CB_UnitView::Of(const std::shared_ptr<IB_UnitView>& handle) {
  // The cast yields null for a null handle and for any other implementation of IB_UnitView, so
  // both come back as null, as does a handle whose view is gone.
  auto* h = dynamic_cast<UnitViewHandle*>(handle.get());
  return h ? h->view() : nullptr;
}

// Works only once the manager holds the handle. The factory makes the handle after Create returns,
// so code that runs during Create cannot reach the new view this way.
CB_UnitView* CB_UnitView::OfUnit(int32_t unitId) {
  CB_Manager* manager = Manager();
  return manager ? Of(manager->UnitView(unitId)) : nullptr;
}

// The unit must already be in the manager's world; otherwise nothing is built and null is
// returned. The steps build on each other: root and HUD, behaviour component, model, then set-up.
CB_UnitView* CB_UnitView::Create(int32_t id, EBehaviourType behaviourType, const std::shared_ptr<CSON>& param) {
  CB_Manager* manager = Manager();
  CB_WorldData* world = manager ? manager->WorldData() : nullptr;
  UnitPtr unit = world ? world->GetUnitObject(id) : nullptr;
  if (!unit) {
    engine::Debug::LogError("CB_UnitView.Create: no unit " + std::to_string(id) + " in the battle world");
    return nullptr;
  }
  auto& rootTemplate = FieldUnitViewRoot();
  if (!rootTemplate) rootTemplate = CAssetLoader::GetAsset<engine::ObjectTemplate>(FIELD_ROOT_ID);

  const std::string name = std::to_string(id) + " " + (unit->unitData ? unit->unitData->m_id : std::string());
  engine::GameObject* root = rootTemplate ? rootTemplate->Instantiate(nullptr) : nullptr;
  if (!root) {
    // Without its template the unit still gets a root, so the battle plays on without its HUD look.
    engine::Debug::LogError(std::string("CB_UnitView.Create: the field root ") + FIELD_ROOT_ID + " is missing");
    root = engine::GameObject::Create(name);
  }
  root->name(name);
  // The battle manager holds the view only through its interface: the view stands itself where
  // its unit stands.
  root->transform()->position(unit->m_position.ToVector3());
  root->transform()->eulerAngles(unit->m_rotation.ToEuler());
  CBFI_HUD* hud = root->GetComponent<CBFI_HUD>();
  // A bare root has no HUD, and the code below uses hud without a null test, so one is added here.
  if (!hud) hud = root->AddComponent<CBFI_HUD>();

  CB_UnitView* view = AddBehaviour(*root, behaviourType);
  view->_hud = engine::Ref<CBFI_HUD>(hud);
  // Set before the model is spawned, because unitObject(), and with it UnitAsset and IsDead, looks
  // the unit up by m_id.
  view->m_id = id;

  // The model: the unit data's template, or the template of the unit's skin.
  std::string prefabId = unit->unitData ? unit->unitData->m_prefabId : std::string();
  // The status starts from the unit data's template and a skin may then replace it. With
  // m_prefabId "A" and a lookup that maps the skin to "B", the status goes from "A" to "B" and the
  // unit data is rewritten to "B" as well.
  unit->m_status->SetString("PrefabId", prefabId);
  if (unit->m_status->IndexOfKey("SkinId") >= 0) {
    const std::string skinId = unit->m_status->GetString("SkinId").value_or("");
    auto& lookup = SkinPrefabLookup();
    if (std::optional<std::string> skinPrefab = lookup ? lookup(skinId) : std::nullopt) {
      prefabId = *skinPrefab;
      if (unit->unitData) unit->unitData->m_prefabId = prefabId;
      unit->m_status->SetString("PrefabId", prefabId);
    }
  }
  // Cached values may predate the writes above, so they are dropped before PrefabId is read back.
  // The value read back decides the model, with prefabId as the fallback.
  unit->CleanAllCachedStatus();
  const std::string modelId = unit->GetStatusString("PrefabId", prefabId);
  // An empty id skips the loader and hands on a null template.
  view->SpawnUnitPrefab(modelId.empty() ? nullptr : CAssetLoader::GetAsset<engine::ObjectTemplate>(modelId));

  view->_BaseSetUp(id, behaviourType, param ? param : std::make_shared<CSON>());
  hud->UpdateHud(unit);
  hud->SetUp(view);
  return view;
}

void CB_UnitView::_BaseSetUp(int32_t id, EBehaviourType behaviourType, const std::shared_ptr<CSON>& param) {
  // The view keeps a clone, so the flag set below does not appear in the caller's object. OnSetUp
  // is given the caller's object, not the clone.
  _param = param ? param->Clone() : std::make_shared<CSON>();
  m_id = id;
  _unitPhase = EUnitPhase::SETUP;
  _behaviourType = behaviourType;
  OnSetUp(behaviourType, param);
  // The flag travels in _param, so a view made from parameters that already hold it, such as those
  // of a saved State, does not attach the unit buff a second time. It is set even when the unit or
  // the row was not found, so there is no later retry.
  if (!_param->GetBoolean("_addedUnitBuff", false)) {
    if (UnitPtr unit = unitObject()) {
      auto row = CDatabase::Buff().GetData(UNIT_BUFF_ID);
      std::shared_ptr<CSON> data = row && row->m_buffData ? row->m_buffData->Clone() : nullptr;
      if (data) {
        CBuffDescData desc = CActionReader::ReadBuffDescData(*data);
        if (desc.type && !desc.type->empty()) unit->AttachBuff(unit, *desc.type, desc.param);
      } else {
        engine::Debug::LogWarning(std::string("The unit buff row ") + UNIT_BUFF_ID + " is missing");
      }
    }
    _param->SetBoolean("_addedUnitBuff", true);
  }
  _unitPhase = EUnitPhase::NONE;
  // Runs last so that the HUD is drawn with the buff already attached.
  UpdateHud();
}

void CB_UnitView::_BaseOnCreate() { OnCreate(); }

// The state shares _param with the view and does not copy it, so a later change to the parameters
// shows in a state taken earlier.
CB_UnitView::State CB_UnitView::GetCurrentState() const {
  State state;
  state.id = m_id;
  state._behaviourType = _behaviourType;
  state._param = _param;
  state.UnitPhase = _unitPhase;
  return state;
}

// Restores the fields only: it does not run OnSetUp, attach the unit buff or refresh the HUD. A
// state without _param leaves the current parameters in place.
void CB_UnitView::ResumeState(const State& state) {
  m_id = state.id;
  _behaviourType = state._behaviourType;
  if (state._param) _param = state._param;
  _unitPhase = state.UnitPhase;
}

engine::GameObject* CB_UnitView::SpawnUnitPrefab(const std::shared_ptr<engine::ObjectTemplate>&) { return nullptr; }
// The default hooks do no work; a null routine stands for nothing to play.
engine::IEnumerator CB_UnitView::OnUnitTurnStart(TurnPtr) { return nullptr; }
engine::IEnumerator CB_UnitView::OnUnitPreTurnStart(TurnPtr) { return nullptr; }
engine::IEnumerator CB_UnitView::OnUnitTurnEnd(TurnPtr) { return nullptr; }
engine::IEnumerator CB_UnitView::OnAfterAnyUnitAction(UnitPtr, NodePtr) { return nullptr; }
engine::IEnumerator CB_UnitView::OnTick() { return nullptr; }
engine::IEnumerator CB_UnitView::OnBeforeAnyUnitAction(UnitPtr, NodePtr) { return nullptr; }
void CB_UnitView::OnAfterBeingDamage(const UnitPtr&, const CB_DamageInfo&) {}
engine::IEnumerator CB_UnitView::OnSingleAction(TurnPtr, NodePtr, SkillPtr) { return nullptr; }
engine::IEnumerator CB_UnitView::OnTurn(TurnPtr) { return nullptr; }

CBFI_HUD* CB_UnitView::hud() const { return _hud.Get(); }
CB_UnitViewRef* CB_UnitView::reference() const { return _reference.Get(); }

// Looks the unit up afresh on each call and may return null, so callers must test the result and
// should not keep it across a wait.
CB_UnitView::UnitPtr CB_UnitView::unitObject() const {
  CB_Manager* manager = Manager();
  CB_WorldData* world = manager ? manager->WorldData() : nullptr;
  return world ? world->GetUnitObject(m_id) : nullptr;
}

std::shared_ptr<CB_UnitAsset> CB_UnitView::UnitAsset() const {
  UnitPtr unit = unitObject();
  return unit ? unit->UnitAsset() : nullptr;
}

// A unit that cannot be found counts as dead, which keeps the routines below from running hooks
// for a unit that has left the world.
bool CB_UnitView::IsDead() const {
  UnitPtr unit = unitObject();
  return !unit || unit->GetStatusString("Health") == "Dead";
}

// ---- Hooks ----

engine::IEnumerator CB_UnitView::_Turn(TurnPtr turnData) {
  // While OnTurn is waiting, unitPhase() reports TURN; the phase returns to NONE when the routine
  // ends, also for a dead unit.
  _unitPhase = EUnitPhase::TURN;
  if (!IsDead()) CB_VIEW_RUN(OnTurn(turnData));
  _unitPhase = EUnitPhase::NONE;
}

// Runs the view's preparation, then the unit's own turn start, then the view's turn start, so
// OnUnitTurnStart sees what the unit's hook changed. Death is tested once on entry, not between
// the three.
engine::IEnumerator CB_UnitView::_BaseSelfTurnStart(TurnPtr turnData) {
  _unitPhase = EUnitPhase::TURN_START;
  if (!IsDead()) {
    CB_VIEW_RUN(OnUnitPreTurnStart(turnData));
    // Fetched only now, because frames may have passed in the pre-turn routine and the unit may
    // have left the world.
    if (UnitPtr unit = unitObject()) CB_VIEW_RUN(unit->OnSelfTurnStart());
    CB_VIEW_RUN(OnUnitTurnStart(turnData));
  }
  _unitPhase = EUnitPhase::NONE;
}

// The reverse of the start: the view's hook runs first, so it still sees the unit as it was before
// OnSelfTurnEnd.
engine::IEnumerator CB_UnitView::_BaseSelfTurnEnd(TurnPtr turnData) {
  _unitPhase = EUnitPhase::TURN_END;
  if (!IsDead()) {
    CB_VIEW_RUN(OnUnitTurnEnd(turnData));
    if (UnitPtr unit = unitObject()) CB_VIEW_RUN(unit->OnSelfTurnEnd());
  }
  _unitPhase = EUnitPhase::NONE;
}

// The unit ticks before the view, so the view's OnTick works on the state that tick left behind.
engine::IEnumerator CB_UnitView::_BaseOnTick() {
  _unitPhase = EUnitPhase::TICK;
  if (!IsDead()) {
    if (UnitPtr unit = unitObject()) CB_VIEW_RUN(unit->OnTick());
    CB_VIEW_RUN(OnTick());
  }
  _unitPhase = EUnitPhase::NONE;
}

engine::IEnumerator CB_UnitView::_BaseOnTickEnd() {
  _unitPhase = EUnitPhase::TICK_END;
  if (!IsDead())
    if (UnitPtr unit = unitObject()) CB_VIEW_RUN(unit->OnTickEnd());
  _unitPhase = EUnitPhase::NONE;
}

// Here unit is the one that acts and self is this view's own unit; they can be the same. The
// pointers are taken by value so the coroutine keeps them across waits. The phase is left as it
// is.
engine::IEnumerator CB_UnitView::_BaseOnBeforeAnyUnitAction(UnitPtr unit, NodePtr actionNode) {
  if (IsDead()) co_return;
  if (UnitPtr self = unitObject()) CB_VIEW_RUN(self->OnBeforeAnyUnitAction(unit, actionNode));
  CB_VIEW_RUN(OnBeforeAnyUnitAction(unit, actionNode));
}

engine::IEnumerator CB_UnitView::_BaseOnAfterAnyUnitAction(UnitPtr unit, NodePtr actionNode) {
  if (IsDead()) co_return;
  if (UnitPtr self = unitObject()) CB_VIEW_RUN(self->OnAfterAnyUnitAction(unit, actionNode));
  CB_VIEW_RUN(OnAfterAnyUnitAction(unit, actionNode));
}

// ---- HUD ----

void CB_UnitView::UpdateHud() {
  UnitPtr unit = unitObject();
  if (!unit) return;
  CB_Manager* manager = Manager();
  // The card bar is refreshed only for a Player1 unit that is also the current one; a change to
  // another unit reaches its own HUD alone.
  if (unit->m_team == EB_Team::Player1 && manager && manager->WorldData()) {
    UnitPtr current = manager->m_currentUnit();
    if (current && current->m_id == unit->m_id)
      if (CBUI_CardBar* bar = CBUI_CardBar::Instance()) bar->ReFresh(false);
  }
  if (CBFI_HUD* h = hud()) h->UpdateHud(unit);
}

// Shows the unit handed in, not the one looked up by m_id, so the caller decides which unit object
// is drawn.
void CB_UnitView::UpdateHud(const UnitPtr& unit) {
  if (!unit) return;
  CB_Manager* manager = Manager();
  if (unit->m_team == EB_Team::Player1 && manager && manager->WorldData()) {
    UnitPtr current = manager->m_currentUnit();
    if (current && current->m_id == unit->m_id)
      if (CBUI_CardBar* bar = CBUI_CardBar::Instance()) bar->ReFresh(false);
  }
  CBFI_HUD* h = hud();
  if (!h) return;
  h->UpdateHud(unit);
  // A missing manager counts as being outside FORMATION, so the move count is updated then too.
  if (!manager || manager->gamePhase() != CB_Manager::EGamePhase::FORMATION) h->UpdateMoveCount(unit, 0);
}

// ---- Look ----

void CB_UnitView::SetColor(EUnitColorMode mode) {
  // Without a model the mode is not recorded, so the same call still takes effect once a model is
  // there.
  if (!reference() || mode == _colorMode) return;
  _colorMode = mode;
  switch (mode) {
    case EUnitColorMode::None:
      charTargetMulColor = {1.0f, 1.0f, 1.0f, 1.0f};
      // Update uses this one rate for both the colour and the light probe easing, and the last
      // writer wins. SetColor(Selectable) sets 6, and Select then lowers it to 3 if the selection
      // mode changes.
      darkenSpeed = 6.0f;
      break;
    case EUnitColorMode::Inactive:
      charTargetMulColor = {0.35f, 0.35f, 0.35f, 1.0f};
      darkenSpeed = 3.0f;
      break;
    case EUnitColorMode::Selectable:
      charTargetMulColor = {1.0f, 1.0f, 1.0f, 1.0f};
      darkenSpeed = 6.0f;
      // Select reads _colorMode to choose its outline, so the new mode has to be stored before
      // this call.
      Select(ESelectionMode::Selectable);
      break;
  }
}

void CB_UnitView::Select(ESelectionMode mode) {
  CB_UnitViewRef* ref = reference();
  if (!ref) return;
  // The HUD is told before the test for a repeated mode, so it hears of each call; the outline and
  // overlay below change only with the mode.
  if (CBFI_HUD* h = hud()) h->_InnerSelect(static_cast<int32_t>(mode));
  if (mode == _inSelect) return;
  _inSelect = mode;
  auto outline = [ref](bool on) { ref->Select(on); };
  // Each case sets both outline and overlay, since nothing else here clears what the previous mode
  // left, such as the red overlay of Target.
  switch (mode) {
    case ESelectionMode::None:
      charTargetIgnoreLightProbePercentage = 0.0f;
      darkenSpeed = 6.0f;
      outline(false);
      ref->ShowOverlayColor(false);
      break;
    case ESelectionMode::Target:
      charTargetIgnoreLightProbePercentage = 1.0f;
      darkenSpeed = 3.0f;
      outline(true);
      ref->SetSelectColor({1.0f, 0.0f, 0.0f, 1.0f});
      ref->SetMaxSelectHighlightWidth(1.5f, true);
      ref->ShowOverlayColor(true);
      ref->SetOverlayColor({1.0f, 0.0f, 0.0f, 1.0f}, 0.8f);
      break;
    case ESelectionMode::Highlight:
      charTargetIgnoreLightProbePercentage = 0.0f;
      darkenSpeed = 6.0f;
      outline(true);
      ref->SetSelectColor({1.0f, 0.0f, 0.0f, 1.0f});
      ref->SetMaxSelectHighlightWidth(2.0f, true);
      ref->ShowOverlayColor(false);
      break;
    case ESelectionMode::Selectable:
      darkenSpeed = 3.0f;
      // The green outline and the light probe override appear only on a unit whose colour mode is
      // Selectable too; on others the outline is switched off.
      if (_colorMode == EUnitColorMode::Selectable) {
        charTargetIgnoreLightProbePercentage = 1.0f;
        outline(true);
        ref->SetSelectColor({0.1f, 0.8f, 0.1f, 1.0f});
        ref->SetMaxSelectHighlightWidth(1.0f, false);
      } else {
        charTargetIgnoreLightProbePercentage = 0.0f;
        outline(false);
      }
      ref->ShowOverlayColor(false);
      break;
    case ESelectionMode::CurrentTurn:
      charTargetIgnoreLightProbePercentage = 1.0f;
      darkenSpeed = 3.0f;
      outline(true);
      ref->SetSelectColor({1.0f, 1.0f, 0.1f, 1.0f});
      ref->SetMaxSelectHighlightWidth(0.85f, false);
      ref->ShowOverlayColor(false);
      break;
  }
}

void CB_UnitView::Update() {
  // A view without its model says so once while it lasts, not every frame: a log of one line per
  // frame buries every other line. The battle's own units (system, recorder) stand nowhere and have
  // no model by design: nothing is missing there.
  CB_UnitViewRef* ref = reference();
  if (!ref) {
    if (!missingModelLogged_) {
      auto unit = unitObject();
      // A unit that cannot be found or has no data is logged as well; only data with m_isUnit
      // false stays quiet.
      if (!unit || !unit->unitData || unit->unitData->m_isUnit)
        engine::Debug::LogError("reference is null, abort update");
    }
    // Set even when nothing was logged, so the unit lookup is not repeated each frame.
    missingModelLogged_ = true;
    return;
  }
  Qv_CharGraphicsController* graphics = ref->graphicController.Get();
  if (!graphics) {
    if (!missingModelLogged_) engine::Debug::LogError("graphicController is null, abort update");
    missingModelLogged_ = true;
    return;
  }
  // Cleared once model and controller are both present, so losing either later is logged again.
  missingModelLogged_ = false;
  // The share of the remaining distance covered this frame. At speed 3 a frame of 0.02 s gives
  // 0.06, so a red of 1.0 heading for 0.35 becomes 0.961. A frame of 0.5 s would give 1.5 and
  // overshoot to 0.025; the clamp to 1 lands it on 0.35.
  const float t = std::clamp(engine::Time::deltaTime() * darkenSpeed, 0.0f, 1.0f);
  graphics->shouldEnableColorMul = true;
  engine::Color& c = graphics->colorMultiply;
  c.r += (charTargetMulColor.r - c.r) * t;
  c.g += (charTargetMulColor.g - c.g) * t;
  c.b += (charTargetMulColor.b - c.b) * t;
  c.a += (charTargetMulColor.a - c.a) * t;
  graphics->ignoreLightProbePercentage +=
      (charTargetIgnoreLightProbePercentage - graphics->ignoreLightProbePercentage) * t;
}

// ---- Voices ----

namespace {
// Null when the unit has no asset or names no soundboard; the voice methods take that as a unit
// without a voice.
std::shared_ptr<CB_UnitSoundboard> Soundboard(const std::shared_ptr<CB_UnitAsset>& asset) {
  if (!asset || asset->SoundBoardId.empty()) return nullptr;
  return CAssetLoader::GetAsset<CB_UnitSoundboard>(asset->SoundBoardId);
}
}  // namespace

void CB_UnitView::PlayRandomVoiceByID(const std::string& id, bool forceStopCurrentIfStillPlaying) {
  auto board = Soundboard(UnitAsset());
  CBFI_HUD* h = hud();
  if (!board || !h) return;
  // A line still playing is cut off only when the caller says so.
  if (!forceStopCurrentIfStillPlaying && h->VoiceSource().isPlaying()) return;
  // If the board has no clip for the id, a voice already playing is left alone, even with the
  // force flag set.
  if (ClipPtr clip = board->GetRandomClipById(id)) h->PlayVoice(std::const_pointer_cast<engine::AudioClip>(clip));
}

void CB_UnitView::PlayVoice(const ClipPtr& clip) {
  // A unit without a soundboard stays silent even when handed a clip. Testing this before the null
  // clip means such a unit causes no warning.
  if (!Soundboard(UnitAsset())) return;
  if (!clip) {
    engine::Debug::LogWarning("Attemp to play a null AudioClip - " + std::to_string(m_id));
    return;
  }
  if (CBFI_HUD* h = hud()) h->PlayVoice(std::const_pointer_cast<engine::AudioClip>(clip));
}

CB_UnitView::ClipPtr CB_UnitView::GetVoiceById(const std::string& id) {
  auto board = Soundboard(UnitAsset());
  return board ? board->GetRandomClipById(id) : nullptr;
}
