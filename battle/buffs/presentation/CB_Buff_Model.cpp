/*
 * Each look change is made in two parts. A hook such as OnAttach runs at once, forgets the cached
 * statuses the buff answers and, outside a mock world, queues a coroutine with
 * CB_Coroutine_Utility::Next; the coroutine later looks up the view or mode presentation and
 * changes what is seen. PrefabChange and UnitAssetChange answer statuses while they are on the
 * unit and queue a second step at detach to bring back what is left without them. The clip, pose,
 * part and spawn effect buffs are one-shot and detach at the end of OnAttach. The two effect buffs
 * queue nothing themselves: they write an effect id into their own parameters before the general
 * set-up.
 */
#include "battle/buffs/presentation/CB_Buff_Model.h"

#include <algorithm>
#include <cctype>

#include "assets/CAssetLoader.h"
#include "battle/core/CB_Manager.h"
#include "data/CB_UnitData.h"
#include "battle/core/IB_UnitLook.h"
#include "battle/modes/IB_ModePresentation.h"
#include "battle/core/IB_UnitView.h"
#include "data/CB_UnitAsset.h"
#include "data/CB_UnitAssetDatabase.h"
#include "battle/units/CB_UnitObject.h"
#include "battle/units/CB_Weapon.h"
#include "core/base/CLog.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"

namespace {

using UnitPtr = std::shared_ptr<CB_UnitObject>;

// A simulated action (a preview, the enemy's search) changes no look.
bool InMockWorld() {
  // With no manager the answer is false, so looks then change as in the real battle.
  CB_Manager* manager = CB_Manager::Instance();
  return manager && manager->WorldMode() == CB_Manager::EWorldMode::MOCK;
}

// Gives null for a null unit, so callers such as SpawnModel need a single null test on the result.
IB_UnitLook* LookOf(const UnitPtr& unit) { return unit ? IB_UnitLook::Of(unit->UnitView()) : nullptr; }

// Waits the delay when it is 0 or more (0: one frame).
engine::IEnumerator Delay(float seconds) {
  // A negative value, the default of the delay parameters, ends the coroutine without any wait.
  if (seconds >= 0.0f) co_yield engine::WaitForSeconds(seconds);
}

// An empty id still calls the view, with a null prefab; a unit without a look is left alone and
// nothing is loaded for it.
void SpawnModel(const UnitPtr& owner, const std::string& prefabId) {
  IB_UnitLook* view = LookOf(owner);
  if (!view) return;
  std::shared_ptr<engine::ObjectTemplate> prefab =
      prefabId.empty() ? nullptr : CAssetLoader::GetAsset<engine::ObjectTemplate>(prefabId);
  view->SpawnUnitModel(prefab);
}

// Reads the UnitAssetId status at the moment of the call, so a caller that has just removed a buff
// must forget the cached status first, as DetachAnimate does.
void ShowLook(const UnitPtr& unit) {
  IB_ModePresentation* ui = IB_ModePresentation::Current();
  if (ui && unit) ui->ShowUnitLook(unit, unit->GetStatusString("UnitAssetId"));
}

void ForgetUnitAsset(const UnitPtr& owner) {
  if (owner) owner->CleanCachedStatus("UnitAssetId");
}

// Lets the timing be matched whatever its case: False_On_Start becomes false_on_start. The
// unsigned char parameter matters because std::tolower is undefined for negative char values.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Names the unit data's effect as the buff's own animation, before the general set-up reads it.
void OverrideAnimation(CB_BuffData& record, const std::string& effectId) {
  // Missing parameter and Animation objects are made on the way, so a buff attached with empty
  // parameters gets its effect too. The id is written into the record itself, where holders of the
  // record can read it after the attach.
  if (!record.m_param) record.m_param = std::make_shared<CSON>();
  std::shared_ptr<CSON> animation =
      record.m_param->ContainsKey("Animation") ? record.m_param->GetObject("Animation") : nullptr;
  if (!animation) {
    animation = std::make_shared<CSON>();
    record.m_param->SetObject("Animation", animation);
  }
  animation->SetString("ActionAnimationId", effectId);
}

// The default stands in for a null owner, unit data or parameter object as well as for an absent
// key.
std::string UnitDataParam(const UnitPtr& owner, const char* key, const char* defaultValue) {
  if (!owner || !owner->unitData || !owner->unitData->m_param) return defaultValue;
  return owner->unitData->m_param->GetString(key, defaultValue);
}

}  // namespace

// ---- PrefabChange

std::string CB_Buff_PrefabChange::PrefabId() const { return ParamString("PrefabId", ""); }
// An omitted value still counts as an answer: a buff without ShowWeapon says true, even over an
// earlier buff that said false.
bool CB_Buff_PrefabChange::ShowWeapon() const { return ParamBool("ShowWeapon", true); }
float CB_Buff_PrefabChange::MeshSize() const { return ParamFloat("MeshSize", 1.0f); }
float CB_Buff_PrefabChange::TimeDelay() const { return ParamFloat("TimeDelay", -1.0f); }
float CB_Buff_PrefabChange::DetachTimeDelay() const { return ParamFloat("DetachTimeDelay", -1.0f); }

void CB_Buff_PrefabChange::OnAttach() {
  CB_Buff_General::OnAttach();
  if (IsDead()) return;
  // These are the statuses OnGetStatus answers. Values cached before the attach would hide the new
  // ones until something else cleaned them.
  if (UnitPtr owner = unitObject()) {
    owner->CleanCachedStatus("PrefabId");
    owner->CleanCachedStatus("ShowWeapon");
    owner->CleanCachedStatus("MeshSize");
  }
  // A mock world still gets the changed statuses above; just the visible swap is left out.
  if (!InMockWorld()) CB_Coroutine_Utility::Next(Animate());
}

// Runs after the general answer and overwrites it. When several of these buffs are on a unit, the
// one asked last wins: with priorities 1 and 2, the buff of priority 2 names the model.
void CB_Buff_PrefabChange::OnGetStatus(CSON::Element& output) {
  CB_Buff_General::OnGetStatus(output);
  const std::string& key = output.Key();
  if (key == "PrefabId") {
    output.String(PrefabId());
  } else if (key == "ShowWeapon") {
    output.Boolean(ShowWeapon());
  } else if (key == "MeshSize") {
    output.Float(MeshSize());
  }
}

// The statuses are cleaned by the queued step, right before it reads them.
void CB_Buff_PrefabChange::OnDetach() {
  if (!InMockWorld()) CB_Coroutine_Utility::Next(DetachAnimate());
  CB_Buff_General::OnDetach();
}

// A plain function that starts a coroutine lambda. The lambda captures nothing, as its closure is
// gone once this returns; the shared pointer is passed as a parameter instead, lives in the
// coroutine's frame and keeps the buff alive through the delay, even if it is detached meanwhile.
engine::IEnumerator CB_Buff_PrefabChange::Animate() {
  auto self = std::static_pointer_cast<CB_Buff_PrefabChange>(shared_from_this());
  return [](std::shared_ptr<CB_Buff_PrefabChange> buff) -> engine::IEnumerator {
    co_yield Delay(buff->TimeDelay());
    // Owner and id are read after the wait. The id is this buff's own, not the unit's PrefabId
    // status.
    SpawnModel(buff->unitObject(), buff->PrefabId());
  }(std::move(self));
}

engine::IEnumerator CB_Buff_PrefabChange::DetachAnimate() {
  auto self = std::static_pointer_cast<CB_Buff_PrefabChange>(shared_from_this());
  return [](std::shared_ptr<CB_Buff_PrefabChange> buff) -> engine::IEnumerator {
    co_yield Delay(buff->DetachTimeDelay());
    UnitPtr owner = buff->unitObject();
    if (!owner) co_return;
    // Cleaned after the delay, since the statuses may have been read and cached again while it
    // ran. The reads below then get the answers of the buffs that are still there.
    owner->CleanCachedStatus("PrefabId");
    owner->CleanCachedStatus("ShowWeapon");
    owner->CleanCachedStatus("MeshSize");
    // A dead unit keeps the changed model.
    if (owner->GetStatusString("Health", "Dead") == "Dead") co_return;
    // If an earlier PrefabChange is still on the unit, its model comes back; if the status is
    // empty, the view gets a null prefab.
    SpawnModel(owner, owner->GetStatusString("PrefabId"));
  }(std::move(self));
}

// Adds the model to the assets collected for the buff; an empty id adds nothing.
void CB_Buff_PrefabChange::GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& output_assets) {
  CB_Buff_General::GetAssetIds(mode, output_assets);
  if (std::string id = PrefabId(); !id.empty()) output_assets.insert(std::move(id));
}

// ---- UnitAssetChange

std::string CB_Buff_UnitAssetChange::UnitAssetId() const { return ParamString("UnitAssetId", ""); }
float CB_Buff_UnitAssetChange::TimeDelay() const { return ParamFloat("TimeDelay", -1.0f); }
float CB_Buff_UnitAssetChange::DetachTimeDelay() const { return ParamFloat("DetachTimeDelay", -1.0f); }

void CB_Buff_UnitAssetChange::OnAttach() {
  CB_Buff_General::OnAttach();
  if (IsDead()) return;
  UnitPtr owner = unitObject();
  if (!owner) return;
  ForgetUnitAsset(owner);
  // The clone is taken now, at the attach, so the queued step shows this snapshot and not the
  // owner as it is by then.
  if (!InMockWorld()) CB_Coroutine_Utility::Next(Animate(owner->Clone(EUnitCloneMode::ANIMATION)));
}

void CB_Buff_UnitAssetChange::OnGetStatus(CSON::Element& output) {
  CB_Buff_General::OnGetStatus(output);
  if (output.Key() == "UnitAssetId") output.String(UnitAssetId());
}

void CB_Buff_UnitAssetChange::OnDetach() {
  if (!InMockWorld()) CB_Coroutine_Utility::Next(DetachAnimate());
  CB_Buff_General::OnDetach();
  // Comes after the general detach, so that an id cached while the buff was still answering does
  // not outlast it.
  ForgetUnitAsset(unitObject());
}

// The snapshot moves into the coroutine's frame beside the buff, which keeps both alive through
// the delay. Without a mode presentation nothing is shown or logged.
engine::IEnumerator CB_Buff_UnitAssetChange::Animate(UnitPtr snapshot) {
  auto self = std::static_pointer_cast<CB_Buff_UnitAssetChange>(shared_from_this());
  return [](std::shared_ptr<CB_Buff_UnitAssetChange> buff, UnitPtr unit) -> engine::IEnumerator {
    co_yield Delay(buff->TimeDelay());
    IB_ModePresentation* ui = IB_ModePresentation::Current();
    if (unit && ui) {
      ui->ShowUnitLook(unit, buff->UnitAssetId());
      CLog::Info("unit " + std::to_string(unit->m_id) + " shows the look " + buff->UnitAssetId() +
                     " in the turn panel and the turn-order bar", "Buff");
    }
  }(std::move(self), std::move(snapshot));
}

// Works on the live owner rather than a snapshot. The status is forgotten a second time because it
// may have been cached again during the delay, and ShowLook reads it next.
engine::IEnumerator CB_Buff_UnitAssetChange::DetachAnimate() {
  auto self = std::static_pointer_cast<CB_Buff_UnitAssetChange>(shared_from_this());
  return [](std::shared_ptr<CB_Buff_UnitAssetChange> buff) -> engine::IEnumerator {
    co_yield Delay(buff->DetachTimeDelay());
    UnitPtr owner = buff->unitObject();
    ForgetUnitAsset(owner);
    ShowLook(owner);
    if (owner) CLog::Info("unit " + std::to_string(owner->m_id) + " shows its own look again", "Buff");
  }(std::move(self));
}

// The assets are the queue icon and the large thumb the unit asset names, not the asset's own id.
// An empty or unknown id, or no database, adds nothing of its own.
void CB_Buff_UnitAssetChange::GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& output_assets) {
  CB_Buff_General::GetAssetIds(mode, output_assets);
  std::shared_ptr<CB_UnitAssetDatabase> database = CB_UnitAssetDatabase::Get();
  const std::string id = UnitAssetId();
  std::shared_ptr<CB_UnitAsset> asset = database && !id.empty() ? database->GetUnitAsset(id) : nullptr;
  if (!asset) return;
  if (!asset->QueueIconId.empty()) output_assets.insert(asset->QueueIconId);
  if (!asset->LargeThumbId.empty()) output_assets.insert(asset->LargeThumbId);
}

// ---- AnimationClipChange

void CB_Buff_AnimationClipChange::Change(const UnitPtr& owner, const BuffInfo& info) {
  IB_UnitLook* view = LookOf(owner);
  if (!view) return;
  for (const AnimInfo& entry : info.AnimationClip) {
    if (entry.Key.empty()) continue;
    // An entry with a key but no clip passes nullopt, which takes the override for that key away
    // instead of setting one.
    view->SetAnimationClip(entry.Key,
                           entry.AnimationClip.empty() ? std::nullopt : std::optional<std::string>(entry.AnimationClip),
                           info.ResetAnimator);
  }
}

void CB_Buff_AnimationClipChange::OnAttach() {
  CB_Buff_General::OnAttach();
  if (IsDead()) return;
  // Starts from the defaults, so keys absent from the parameters do not keep values of an earlier
  // attach.
  buffInfo = BuffInfo();
  if (auto record = buffData(); record && record->m_param) CSON::ToObject(*record->m_param, buffInfo);
  UnitPtr owner = unitObject();
  const bool shown = !InMockWorld();
  if (shown && buffInfo.DelayChange) {
    // Next is called while the number is raised, which files the step under a later action; the
    // number is then lowered by the same amount for whatever is queued afterwards. With
    // ActionNumber 5 and a count of 2, the step is queued under 7 and the number is 5 again.
    CB_Coroutine_Utility::ActionNumber += buffInfo.DelayActionCount;
    // Holds the unit weakly: if it is gone when the step runs, lock gives null and Change does
    // nothing.
    CB_Coroutine_Utility::Next([](std::weak_ptr<CB_UnitObject> unit, BuffInfo info) -> engine::IEnumerator {
      Change(unit.lock(), info);
      co_return;
    }(owner, buffInfo));
    CB_Coroutine_Utility::ActionNumber -= buffInfo.DelayActionCount;
  } else if (shown) {
    // Without DelayChange the clips change inside the attach itself, with no queued step.
    Change(owner, buffInfo);
  }
  Detach();
}

void CB_Buff_AnimationClipChange::GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& output_assets) {
  CB_Buff_General::GetAssetIds(mode, output_assets);
  // Reads the parameters afresh, since buffInfo is filled by OnAttach and assets can be asked of a
  // buff that has only been set up.
  BuffInfo info;
  if (auto record = buffData(); record && record->m_param) CSON::ToObject(*record->m_param, info);
  for (const AnimInfo& entry : info.AnimationClip) output_assets.insert(entry.AnimationClip);
}

// ---- AnimatorState

void CB_Buff_AnimatorState::OnAttach() {
  CB_Buff_General::OnAttach();
  if (IsDead()) return;
  buffParam = CBuffParam();
  if (auto record = buffData(); record && record->m_param) CSON::ToObject(*record->m_param, buffParam);
  // The view object is activated first and the pose played after a yield, so that the pose meets
  // an object that is already active.
  if (!InMockWorld()) CB_Coroutine_Utility::Next([](std::weak_ptr<CB_UnitObject> weak, EAnimationState state) -> engine::IEnumerator {
    UnitPtr unit = weak.lock();
    std::shared_ptr<IB_UnitView> view = unit ? unit->UnitView() : nullptr;
    if (!view) co_return;
    if (engine::GameObject* object = view->ViewObject()) object->SetActive(true);
    co_yield nullptr;
    // The cast relies on both enums numbering their poses alike: a state of 2 is DEAD on both
    // sides.
    if (IB_UnitLook* look = IB_UnitLook::Of(view)) look->PlayPose(static_cast<IB_UnitLook::EPose>(state));
  }(unitObject(), buffParam.AnimationState));
  Detach();
}

// ---- WeaponShow

void CB_Buff_WeaponShow::OnAttach() {
  CB_Buff_General::OnAttach();
  if (IsDead()) return;
  buffInfo = BuffInfo();
  if (auto record = buffData(); record && record->m_param) CSON::ToObject(*record->m_param, buffInfo);
  if (!InMockWorld()) CB_Coroutine_Utility::Next([](std::weak_ptr<CB_UnitObject> weak, BuffInfo info) -> engine::IEnumerator {
    IB_UnitLook* view = LookOf(weak.lock());
    engine::GameObject* attached = view ? view->GetAttachment(static_cast<int32_t>(info.Part)) : nullptr;
    if (!attached) co_return;
    // A weapon shows or hides itself through its component; any other attached object is switched
    // on or off whole. A part with nothing attached has ended the step above.
    if (CB_Weapon* weapon = attached->GetComponent<CB_Weapon>()) {
      weapon->Show(info.Show);
    } else {
      attached->SetActive(info.Show);
    }
  }(unitObject(), buffInfo));
  Detach();
}

// ---- UnitSpawnEffect and UnitDeadEffect

void CB_Buff_UnitSpawnEffect::OnSetup() {
  UnitPtr owner = unitObject();
  std::shared_ptr<CB_BuffData> record = buffData();
  if (owner && record) {
    // Any text other than the two forms of false applies the effect, and so does an absent key.
    const std::string timing = Lower(UnitDataParam(owner, "SpawnEffectTiming", "TRUE"));
    bool apply = timing != "false";
    // Holds the effect back while the battle is being set up: FORMATION gives none, UNIT_TURN
    // gives one. Without a manager the phase counts as SETUP, so there is none either.
    if (timing == "false_on_start") {
      CB_Manager* manager = CB_Manager::Instance();
      const auto phase = manager ? manager->gamePhase() : CB_Manager::EGamePhase::SETUP;
      apply = phase != CB_Manager::EGamePhase::SETUP && phase != CB_Manager::EGamePhase::FORMATION;
    }
    if (apply) OverrideAnimation(*record, UnitDataParam(owner, "SpawnEffect", DEFAULT_EFFECT));
  }
  // Must stay after the override, because the general set-up reads the Animation written there.
  CB_Buff_General::OnSetup();
}

void CB_Buff_UnitSpawnEffect::OnAttach() {
  CB_Buff_General::OnAttach();
  Detach();
}

// Has no timing to check, so an owner and a record are enough for the effect to be named.
void CB_Buff_UnitDeadEffect::OnSetup() {
  UnitPtr owner = unitObject();
  std::shared_ptr<CB_BuffData> record = buffData();
  if (owner && record) OverrideAnimation(*record, UnitDataParam(owner, "DeadEffect", DEFAULT_EFFECT));
  CB_Buff_General::OnSetup();
}
