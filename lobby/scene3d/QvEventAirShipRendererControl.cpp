/*
 * Start hides the object of an unowned unit once; Update reapplies the flat colour to the graphics
 * controller every frame.
 */
#include "lobby/scene3d/QvEventAirShipRendererControl.h"

#include "core/app/CGlobalManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CUnitInventory.h"

CLIENT_REGISTER_COMPONENT(QvEventAirShipRendererControl);

void QvEventAirShipRendererControl::Start() {
  if (!shouldDoHideCheck) return;
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  // A missing player or inventory counts as not owned, so the model is hidden.
  const bool owned = info && info->UnitInventory() && info->UnitInventory()->GetUnitByUnitId(hideCheckUnitID, true);
  if (!owned) gameObject()->SetActive(false);
}

void QvEventAirShipRendererControl::Update() {
  // Looked up again each frame until a controller turns up, then kept.
  if (!controller) controller = engine::Ref<Qv_CharGraphicsController>(GetComponent<Qv_CharGraphicsController>());
  Qv_CharGraphicsController* c = controller.Get();
  if (!c) return;
  c->ignoreLightProbePercentage = 1.0f;
  c->ignoreVertexLightPercentage = 1.0f;
  c->shouldEnableColorMul = true;
  c->colorMultiply = mulColor;
}
