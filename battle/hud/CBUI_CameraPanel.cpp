/*
 * Steps two setting indexes through 0, 1 and 2 on button presses, stores each step as a player
 * setting and writes the matching number to the battle camera. Start wires the buttons and applies
 * the stored settings, at once if the camera exists and otherwise from a coroutine that polls for
 * it every frame. Visibility is separate: OnUIState derives it from the level and the UI state and
 * passes it to Show.
 */
#include "battle/hud/CBUI_CameraPanel.h"

#include "battle/core/CB_Camera.h"
#include "battle/hud/CBUI_AutoBtn.h"
#include "battle/hud/CBUI_ScreenHelpers.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "services/CPlayerSetting_GameSetting.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CBUI_CameraPanel);

namespace {
// A stored setting outside 0..2 (an older or edited store) reads as the first.
int32_t Setting(int32_t value) { return value >= 0 && value <= 2 ? value : 0; }
}  // namespace

// Takes the zoom setting, whatever the parameter is called. The values are not in order of size:
// pressing on from setting 0 gives 1, then -1, then 0.3 again. The default is 0, not setting 0's
// 0.3, but the calls in this class pass only 0 to 2.
float CBUI_CameraPanel::realCameraZoom(int32_t camRot) {
  switch (camRot) {
    case 0: return 0.3f;
    case 1: return 1.0f;
    case 2: return -1.0f;
    default: return 0.0f;
  }
}

float CBUI_CameraPanel::realCameraRot(int32_t camRot) {
  switch (camRot) {
    case 1: return -1.0f;
    case 2: return 1.0f;
    default: return 0.0f;
  }
}

// A part without a button component is given one, so null stands for a missing part.
CUI_UGUIButton* CBUI_CameraPanel::ButtonAt(const char* name) const {
  engine::GameObject* part = CBUI_Utility::Part<engine::GameObject>(this, name);
  if (!part) return nullptr;
  CUI_UGUIButton* button = part->GetComponent<CUI_UGUIButton>();
  return button ? button : part->AddComponent<CUI_UGUIButton>();
}

void CBUI_CameraPanel::Start() {
  CBUI_Component_Genernal::Start();
  // The base call above may repeat, but the wiring must not: with two handlers on a button, one
  // press would step from 0 straight to 2.
  if (m_wired) return;
  m_wired = true;
  if (CUI_UGUIButton* zoom = ButtonAt("CameraZoomBtn")) zoom->OnPressed.Add([this](IUI_Button*) { OnZoomPressed(); });
  if (CUI_UGUIButton* rot = ButtonAt("CameraRotBtn")) rot->OnPressed.Add([this](IUI_Button*) { OnRotPressed(); });
  if (CB_Camera::Instance()) Apply();
  else StartCoroutine(ApplyWhenCameraExists());
}

engine::IEnumerator CBUI_CameraPanel::ApplyWhenCameraExists() {
  // The battle camera comes with the field scene, which may load after the HUD; the panel lives
  // as long as the battle scene, so this ends with it.
  while (!CB_Camera::Instance()) co_yield nullptr;
  Apply();
}

void CBUI_CameraPanel::Apply() {
  cameraRot = Setting(CPlayerSetting_GameSetting::CameraRot());
  cameraZoom = Setting(CPlayerSetting_GameSetting::CameraHeight());
  if (CB_Camera* camera = CB_Camera::Instance()) {
    camera->m_cameraRotOffset = realCameraRot(cameraRot);
    camera->m_cameraZoomLevel = realCameraZoom(cameraZoom);
    // Set only after a camera has taken both values.
    m_applied = true;
  }
}

void CBUI_CameraPanel::OnZoomPressed() {
  // Setting() guards the public field before the step: 2 wraps to 0, while a stray 7 counts as 0
  // and steps to 1.
  cameraZoom = (Setting(cameraZoom) + 1) % 3;
  CPlayerSetting_GameSetting::CameraHeight(cameraZoom);
  if (CB_Camera* camera = CB_Camera::Instance()) camera->m_cameraZoomLevel = realCameraZoom(cameraZoom);
}

void CBUI_CameraPanel::OnRotPressed() {
  cameraRot = (Setting(cameraRot) + 1) % 3;
  CPlayerSetting_GameSetting::CameraRot(cameraRot);
  if (CB_Camera* camera = CB_Camera::Instance()) camera->m_cameraRotOffset = realCameraRot(cameraRot);
}

void CBUI_CameraPanel::Show(bool show, bool anim) {
  // Recorded before the fade, so IsShown() gives the state being faded to.
  m_shown = show;
  CBUI_Utility::FadeGroup(this, show, anim);
  // The blocks keep pointer presses on the panel from reaching the field while it is shown.
  if (engine::Transform* blocks = CBUI_Utility::Part<engine::Transform>(this, "Blocks"))
    for (int32_t i = 0; i < blocks->childCount(); ++i) CBUI_Utility::SetActive(blocks->GetChild(i)->gameObject(), show);
}

void CBUI_CameraPanel::OnUIState(IB_BattleUI::EUIState state, bool anim) {
  // The level's veto comes first and hides the panel in any state.
  if (!CBUI_AutoBtn::LevelAllows("ShowCameraPanel")) {
    Show(false, anim);
    return;
  }
  // An empty result means this state has no say, and the panel stays as it is.
  if (auto shown = CBUI_AutoBtn::ShownInState(state)) Show(*shown, anim);
}
