/*
 * Connects a standing unit with the camera and the dialog. SetUp hangs the model on the spot and
 * starts its idle motion; press, drag and release go on to the camera control, while a full click
 * asks the dialog for a line. Each handler does nothing when the singleton it needs is absent.
 */
#include "lobby/scene3d/CL_Tarnwick_Teammate.h"

#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "lobby/scene3d/CL_Tarnwick_CameraControl.h"
#include "lobby/scene3d/CL_Tarnwick_Dialog.h"

CLIENT_REGISTER_COMPONENT(CL_Tarnwick_Teammate);

void CL_Tarnwick_Teammate::SetUp(const std::string& unitId, CB_UnitViewRef* unitView) {
  Unitview = engine::Ref<CB_UnitViewRef>(unitView);
  if (!unitId.empty()) UnitData = CDatabase::Unit().GetUnitDataWithLevel(unitId, nullptr);
  if (unitView) {
    engine::Transform* model = unitView->transform();
    model->SetParent(transform(), false);
    model->localPosition(engine::Vector3::zero());
    model->localEulerAngles(engine::Vector3::zero());
    // "Male" stands when the record or its "Info" is missing; a gender other than "Male" plays
    // FemaleIdle.
    std::string gender = "Male";
    if (UnitData && UnitData->m_param)
      if (CSON::CSONPtr info = UnitData->m_param->GetObject("Info")) gender = info->GetString("Gender", "Male");
    if (engine::Animator* animator = unitView->animator.Get()) animator->Play(gender == "Male" ? MaleIdle : FemaleIdle);
  }
  gameObject()->SetActive(unitView != nullptr);
}

void CL_Tarnwick_Teammate::OnMouseDown() {
  if (auto* camera = CL_Tarnwick_CameraControl::Instance()) camera->OnPress();
}
void CL_Tarnwick_Teammate::OnMouseDrag() {
  if (auto* camera = CL_Tarnwick_CameraControl::Instance()) camera->OnDrag();
}
void CL_Tarnwick_Teammate::OnMouseUp() {
  if (auto* camera = CL_Tarnwick_CameraControl::Instance()) camera->OnRelease();
}

void CL_Tarnwick_Teammate::OnMouseUpAsButton() {
  if (!UnitData) return;
  CL_Tarnwick_Dialog* dialog = CL_Tarnwick_Dialog::Instance();
  if (!dialog) return;
  // Stays empty when there is no target or the target has no unit record, so the dialog is still
  // asked.
  std::string target;
  if (CL_Tarnwick_Teammate* other = targetUnit.Get(); other && other->UnitData) target = other->UnitData->m_id;
  dialog->ShowDialog(this, target);
}
