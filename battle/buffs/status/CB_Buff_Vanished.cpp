/*
 * Takes a unit off the field and puts it back, with the flag vanished deciding which half is in
 * force. OnAttach removes the owner from the queue, remembers its position in OPos and parks it,
 * and while the flag is set OnGetStatus answers false for four statuses. Return undoes this from
 * either of two ways in: DoTrigger, when a tick finds the duration spent, and OnDetach, when the
 * buff ends early. Return clears the flag, so the two cannot both bring the unit back. The flag
 * and OPos travel through the parameters for saving and copying.
 */
#include "battle/buffs/status/CB_Buff_Vanished.h"
#include "engine/loop/YieldInstruction.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "core/tasks/CB_Coroutine.h"

#include <algorithm>
#include <vector>

#include "battle/buffs/CB_BuffStepRecorder.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_Utility.h"
#include "battle/core/CB_WorldData.h"
#include "battle/field/CBS_Manager.h"
#include "battle/field/CB_Manager_Collision.h"
#include "battle/units/CB_UnitObject.h"

namespace {

// The statuses OnGetStatus forces to false while the unit is vanished. CleanStatuses drops the
// same list from the cache, so a key added here is covered in both places.
constexpr const char* kStatuses[] = {"Targetable", "Queueable", "Block", "SpawnBlock"};

CB_WorldData* CurrentWorld() {
  CB_Manager* manager = CB_Manager::Instance();
  return manager ? manager->WorldData() : nullptr;
}

}  // namespace

void CB_Buff_Vanished::CleanStatuses() {
  if (UnitPtr owner = unitObject())
    for (const char* key : kStatuses) owner->CleanCachedStatus(key);
}

void CB_Buff_Vanished::OnAttach() {
  CB_Buff_General::OnAttach();
  if (IsDead()) return;
  UnitPtr owner = unitObject();
  if (!owner) return;
  CleanStatuses();
  vanished = true;
  if (CB_WorldData* world = CurrentWorld()) {
    CB_WorldData::UnitList queue;
    world->GetUnitQueue(queue);
    // The queue is fetched into a local list, edited and set again. Units are matched by id, and
    // empty entries stay.
    std::erase_if(queue, [&](const UnitPtr& u) { return u && u->m_id == owner->m_id; });
    world->SetUnitQueue(queue);
  }
  // The position must be saved before parking, or the return would aim at the parking spot. Unit
  // 7, for example, waits at x = 7000.
  OPos = owner->m_position;
  owner->m_position = ParkingPosition(owner->m_id);
  // The view leaves after its HUD refresh, its name text and a second of real time, each in turn.
  CB_Manager* manager = CB_Manager::Instance();
  // The steps are spaced out only in the TRUE world with a coroutine runner present. Elsewhere
  // next does nothing and the one-second wait is left out.
  const bool shown = manager && manager->WorldMode() == CB_Manager::EWorldMode::TRUE && CB_Coroutine::Instance();
  const auto next = [shown] {
    if (shown) CB_Coroutine_Utility::SubAction(CB_Coroutine_Utility::SubAction() + 1);
  };
  WaitUpdateHud(owner);
  next();
  WaitShowBuffText();
  next();
  if (shown)
    CB_Coroutine_Utility::Next([]() -> engine::IEnumerator { co_yield engine::WaitForSecondsRealtime(1.0f); }());
  next();
  CB_BuffStepRecorder::Show(CB_BuffStepRecorder::EKind::HideView, owner->m_id);
}

void CB_Buff_Vanished::OnGetStatus(CSON::Element& output) {
  if (!vanished) return;
  for (const char* key : kStatuses)
    if (output.Key() == key) {
      output.Boolean(false);
      return;
    }
}

engine::IEnumerator CB_Buff_Vanished::OnTick() {
  // The return comes before the general tick, so it happens as a proper return with children. If
  // the general tick then ends the buff, OnDetach finds the flag cleared and does nothing more.
  if (vanished && GeneralBuffInfo && GeneralBuffInfo->Duration < 1) DoTrigger();
  engine::IEnumerator general = CB_Buff_General::OnTick();
  if (UnitPtr owner = unitObject()) WaitUpdateHud(owner);
  return general;
}

void CB_Buff_Vanished::DoTrigger() {
  if (!vanished) return;
  Return(true);
}

void CB_Buff_Vanished::Return(bool withChildren) {
  UnitPtr owner = unitObject();
  // The flag and the cached statuses must be cleared before "Queueable" is read below. Otherwise
  // this buff would still answer false and the unit would not rejoin the queue.
  vanished = false;
  CleanStatuses();
  if (!owner) return;
  if (CB_WorldData* world = CurrentWorld(); world && owner->GetStatusBool("Queueable", false)) {
    CB_WorldData::UnitList queue;
    world->GetUnitQueue(queue);
    // Guards against a second entry for a unit that is already queued.
    if (std::none_of(queue.begin(), queue.end(), [&](const UnitPtr& u) { return u && u->m_id == owner->m_id; })) {
      queue.push_back(owner);
      world->SetUnitQueue(queue);
    }
  }
  std::vector<CGridVector> candidates;
  CBS_Manager* scene = CBS_Manager::Instance();
  if (CBS_FieldMarker* marker = scene ? scene->m_fieldMarker.Get() : nullptr)
    if (auto points = marker->GetAllPoints(OPos, owner->m_radius, CGridUnit(kReturnSearchRadius))) candidates = *points;
  CB_Utility::SortGridVectorList_NearestPosition(candidates, OPos, false);
  // The fallback: without a field marker, a collision manager or a free point, the unit returns to
  // exactly where it left.
  owner->m_position = OPos;
  CB_Manager* manager = CB_Manager::Instance();
  if (manager && manager->Collision) {
    // The candidates are sorted by distance from OPos, so the first one that collides with nothing
    // is the nearest free point.
    for (const CGridVector& point : candidates) {
      if (manager->Collision->IsObjectCollides(owner->m_id, point, owner->m_radius, false, false,
                                               CB_Manager_Collision::EUnitCollideMode::BLOCK))
        continue;
      owner->m_position = point;
      break;
    }
  }
  CB_BuffStepRecorder::Show(CB_BuffStepRecorder::EKind::ShowView, owner->m_id);
  // A forced return from OnDetach stops here: the unit is back, but the buff's children are not
  // attached and nothing is triggered.
  if (!withChildren) return;
  AttachBuffToTargets(owner);
  Triggered(true, owner, true);
}

void CB_Buff_Vanished::OnDetach() {
  // A vanish that ends before its return still brings the unit back.
  if (vanished && unitObject()) Return(false);
  // Runs after Return, which still needs the buff's owner.
  CB_Buff_General::OnDetach();
}

void CB_Buff_Vanished::OnGetState() {
  CB_Buff_General::OnGetState();
  if (BuffDataPtr record = buffData())
    record->ChangeParam([this](CSON& p) {
      // Saved so that a resumed buff knows whether the unit is still away and where it stood. The
      // unit's own position is the parking spot at that time.
      p.SetBoolean("_vanished", vanished);
      p.SetGridVector("_OPos", OPos);
    });
}

void CB_Buff_Vanished::ReadSavedState() {
  std::shared_ptr<CSON> params = Params();
  if (!params) return;
  // A new buff has no "_vanished" and counts as vanished. Without "_OPos" the position is left as
  // it is, and OnAttach fills it in.
  vanished = ParamBool("_vanished", true);
  if (params->IndexOfKey("_OPos") >= 0) OPos = params->GetGridVector("_OPos", OPos);
}

void CB_Buff_Vanished::OnSetup() {
  CB_Buff_General::OnSetup();
  ReadSavedState();
}

void CB_Buff_Vanished::OnResumeState() {
  CB_Buff_General::OnResumeState();
  ReadSavedState();
}
