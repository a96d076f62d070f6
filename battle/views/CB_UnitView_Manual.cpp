/*
 * Runs a player-steered unit's turn and points the camera at the fight. The turn start queues the
 * camera routine, the turn itself hands over to the action selection, and the turn end takes the
 * start's set-up back. The cameraSet flag links the two ends: a queued routine that begins after
 * the turn end finds it false and leaves.
 */
#include "battle/views/CB_UnitView_Manual.h"

#include <cmath>

#include "battle/core/CB_Camera.h"
#include "battle/core/CB_Manager.h"
#include "core/math/CB_Setting.h"
#include "data/CB_UnitData.h"
#include "battle/core/CB_WorldData.h"
#include "battle/hud/CBFI_HUD.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/input/CBUI_ActionSelection.h"
#include "battle/input/CBUI_CardBar.h"
#include "battle/units/CB_UnitObject.h"
#include "battle/views/CB_ViewRoutine.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "engine/object/Transform.h"
#include "core/device/CPlayerSetting.h"

namespace {
CB_Manager* Manager() { return CB_Manager::IsInstanceExist() ? CB_Manager::Instance() : nullptr; }

// The card bar is laid out for the unit at the turn's start and for nobody at its end, while the
// hand passed in is the unit's both times.
void FillAndLayOut(CB_Manager* manager, const CB_UnitView::UnitPtr& unit, bool forUnit) {
  if (!manager || !unit) return;
  manager->FillGauge(unit->m_team, CB_Setting::CARD_GAUGE_TURN_ENDED(), true);
  if (CBUI_CardBar* bar = CBUI_CardBar::Instance())
    bar->SetCardUI(forUnit ? unit : nullptr, manager->GetCardsInHand(unit), true);
}

// Takes a Ref because the routine runs later; if the view is gone by then, nothing happens.
engine::IEnumerator SetCameraOf(engine::Ref<CB_UnitView_Manual> view) {
  if (CB_UnitView_Manual* v = view.Get()) CB_VIEW_RUN(v->SetCamera());
}
}  // namespace

engine::IEnumerator CB_UnitView_Manual::OnUnitTurnStart(TurnPtr turnData) {
  UnitPtr unit = unitObject();
  // A missing design value counts as true. The move precedes the base turn start, so what runs
  // there sees the new position.
  if (unit && unit->unitData && unit->unitData->m_param->GetBoolean("ValidPosOnTurnStart", true)) MoveToValidPos();
  CB_VIEW_RUN(CB_UnitViewBasic::OnUnitTurnStart(turnData));
  // Must be true before the routine is queued, or SetCamera would return at once.
  cameraSet = true;
  CB_Coroutine_Utility::Next(SetCameraOf(engine::Ref<CB_UnitView_Manual>(this)));
  FillAndLayOut(Manager(), unitObject(), true);
}

engine::IEnumerator CB_UnitView_Manual::OnTurn(TurnPtr turnData) {
  if (CBUI_ActionSelection* selection = CBUI_ActionSelection::Instance())
    CB_VIEW_RUN(selection->ActionSelection(turnData));
}

engine::IEnumerator CB_UnitView_Manual::OnUnitTurnEnd(TurnPtr turnData) {
  // Cleared before the base turn end, which may take frames in which a queued routine could start.
  cameraSet = false;
  FillAndLayOut(Manager(), unitObject(), false);
  if (CBUI_Manager* ui = CBUI_Manager::Instance()) ui->SetUIState(CBUI_Manager::EUIState::NoUnitTurn, true, 0.0f);
  if (CBFI_HUD* h = hud()) h->ShowLocator(false);
  CB_VIEW_RUN(CB_UnitViewBasic::OnUnitTurnEnd(turnData));
}

engine::Vector3 CB_UnitView_Manual::CameraPoint(engine::Vector3 unitCentre, engine::Vector3 enemyCentre) {
  const engine::Vector3 target{0.3f * unitCentre.x + 0.7f * enemyCentre.x, 0.3f * unitCentre.y + 0.7f * enemyCentre.y,
                               0.3f * unitCentre.z + 0.7f * enemyCentre.z};
  const engine::Vector3 d{target.x - unitCentre.x, target.y - unitCentre.y, target.z - unitCentre.z};
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (length <= 1e-5f) return unitCentre;
  if (length <= kMaxCameraOffset) return target;
  // With the unit at 0 and enemies at x = 10, the target is 7 away, k is 1.8 / 7 and the point
  // lands at 1.8.
  const float k = kMaxCameraOffset / length;
  return {unitCentre.x + d.x * k, unitCentre.y + d.y * k, unitCentre.z + d.z * k};
}

engine::IEnumerator CB_UnitView_Manual::SetCamera() {
  using Setting = CPlayerSetting::GameSetting;
  const int32_t speed = Setting::GameSpeed();
  const bool autoMode = Setting::GameAutoMode() == Setting::EAutoMode::AUTO;
  if (!cameraSet || !Setting::AutoCameraInPlayerTurn() || (speed >= 4 && autoMode)) co_return;

  const engine::Vector3 unitCentre = transform()->position();
  CB_Camera* camera = CB_Camera::Instance();
  if (speed <= 3) {
    if (camera) CB_VIEW_RUN(camera->FocusCenterPointCoroutine(unitCentre, 6.0f, 0.1f));
    if (CBFI_HUD* h = hud()) h->ShowLocator(true);
    co_yield engine::WaitForSeconds(0.4f);
  } else if (CBFI_HUD* h = hud()) {
    h->ShowLocator(true);
  }

  CB_Manager* manager = Manager();
  UnitPtr self = unitObject();
  CB_WorldData* world = manager ? manager->WorldData() : nullptr;
  if (!self || !world) co_return;
  CB_WorldData::UnitList units;
  world->GetHealthyTargetableUnits(units);
  CGridVector sum;
  int32_t count = 0;
  for (const auto& unit : units)
    if (unit && unit->m_team != self->m_team) {
      sum = sum + unit->m_position;
      ++count;
    }
  // Without this exit the average below would divide by zero.
  if (count == 0) co_return;
  const engine::Vector3 enemyCentre = (sum / static_cast<float>(count)).ToVector3();
  const engine::Vector3 point = CameraPoint(unitCentre, enemyCentre);
  const float dx = point.x - unitCentre.x, dy = point.y - unitCentre.y, dz = point.z - unitCentre.z;
  // Enemies 0.5 away give a point 0.35 away, which is too small a move to make.
  if (std::sqrt(dx * dx + dy * dy + dz * dz) < kMinCameraMove) co_return;
  if (camera) CB_VIEW_RUN(camera->FocusCenterPointCoroutine(point, 6.0f, 0.1f));
}
