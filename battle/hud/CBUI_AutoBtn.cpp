/*
 * Runs a battle HUD button that switches auto mode on and off, with separate faces for on, off and
 * locked. State changes arrive through OnUIState, which checks the level's setting, picks the face
 * from the manager's current mode and then decides visibility. Clicks wired in Start and the input
 * action polled in Update end in the same two handlers, one asking for the switch and one
 * explaining the lock. Update also drives a looping halo from three curves that share one clock.
 */
#include "battle/hud/CBUI_AutoBtn.h"

#include "battle/core/CB_Manager.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/hud/CBUI_ScreenHelpers.h"
#include "battle/input/CBUI_ActionSelection.h"
#include "battle/input/CBUI_InputController.h"
#include "core/app/CGlobalManager.h"
#include "core/device/CInputManager.h"
#include "data/CB_LevelData.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/ui/Image.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CBUI_AutoBtn);

using EState = IB_BattleUI::EUIState;
using EAutoMode = IB_BattleUI::EAutoMode;

// The curves span 0 to 1.2 on the time axis. With these defaults, t = 0.6 gives radius 1.3, alpha
// 0.4 and thickness 0.11, so the ring grows as it fades out.
CBUI_AutoBtn::CBUI_AutoBtn()
    : radiusCurve(engine::AnimationCurve::Linear(0.0f, 1.0f, 1.2f, 1.6f)),
      alphaCurve(engine::AnimationCurve::Linear(0.0f, 0.8f, 1.2f, 0.0f)),
      thicknessCurve(engine::AnimationCurve::Linear(0.0f, 0.2f, 1.2f, 0.02f)) {}

// An empty result means "leave visibility as it is", which differs from false, which hides the
// button.
std::optional<bool> CBUI_AutoBtn::ShownInState(EState state) {
  switch (state) {
    case EState::None: return std::nullopt;
    case EState::PlayerTurn:
    case EState::NoUnitTurn:
    case EState::EnemyTurn:
    case EState::Formation: return true;
    // During card control the button stays up only while auto mode is running; a missing manager
    // counts as hidden.
    case EState::PlayerTurn_CardControl: {
      CBUI_Manager* ui = CBUI_Manager::Instance();
      return ui && ui->GetGameAutoMode() == EAutoMode::AUTO;
    }
    case EState::Setup:
    case EState::GameEnd:
    case EState::Menu: return false;
  }
  return std::nullopt;
}

// Permissive by default: without a manager, level data or the key itself, the answer is true, so a
// level has to opt out explicitly.
bool CBUI_AutoBtn::LevelAllows(const char* key) {
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager || !manager->levelData()) return true;
  return manager->levelData()->m_param()->GetBoolean(key, true);
}

CUI_UGUIButton* CBUI_AutoBtn::Face(const char* name) const {
  engine::GameObject* part = CBUI_Utility::Part<engine::GameObject>(this, name);
  if (!part) return nullptr;
  CUI_UGUIButton* button = part->GetComponent<CUI_UGUIButton>();
  // Adds the button component when the part lacks one, so null comes back only if the part itself
  // isn't found.
  return button ? button : part->AddComponent<CUI_UGUIButton>();
}

void CBUI_AutoBtn::Start() {
  CBUI_Component_Genernal::Start();
  // A second Start must not subscribe again, or one click would call the handler twice and toggle
  // the mode back.
  if (m_wired) return;
  m_wired = true;
  for (const char* name : {"Off", "On"})
    if (CUI_UGUIButton* face = Face(name)) face->OnPressed.Add([this](IUI_Button*) { OnButtonPress(); });
  if (CUI_UGUIButton* lock = Face("Lock")) lock->OnPressed.Add([this](IUI_Button*) { OnLockBtnPressed(); });
  SetFaces();
}

// A missing manager reads as locked, so nothing can be toggled before it exists.
bool CBUI_AutoBtn::IsAutoModeLocked() const {
  CBUI_Manager* ui = CBUI_Manager::Instance();
  if (!ui || !ui->GameAutoModeAvailable()) return true;
  return !ui->GameAutoModeUnlocked();
}

namespace {
bool FaceActive(const CBUI_AutoBtn* owner, const char* name) {
  engine::GameObject* part = CBUI_Utility::Part<engine::GameObject>(owner, name);
  return part && part->activeSelf();
}
}  // namespace

bool CBUI_AutoBtn::OnFaceShown() const { return FaceActive(this, "On"); }
bool CBUI_AutoBtn::OffFaceShown() const { return FaceActive(this, "Off"); }
bool CBUI_AutoBtn::LockFaceShown() const { return FaceActive(this, "Lock"); }

void CBUI_AutoBtn::OnButtonPress() {
  CBUI_Manager* ui = CBUI_Manager::Instance();
  if (!ui) return;
  // Read once before the request, because both the faces and the argument below depend on the mode
  // being left: from AUTO it shows Off and sends 0, from NON_AUTO it shows On and sends 1.
  const EAutoMode mode = ui->GetGameAutoMode();
  // The faces of the mode about to start; a refused switch is put right by the next state.
  CBUI_Utility::SetActive(CBUI_Utility::Part<engine::GameObject>(this, "On"), mode == EAutoMode::NON_AUTO);
  CBUI_Utility::SetActive(CBUI_Utility::Part<engine::GameObject>(this, "Off"), mode == EAutoMode::AUTO);
  if (CBUI_ActionSelection* selection = CBUI_ActionSelection::Instance())
    selection->UIEvent_Auto(mode == EAutoMode::AUTO ? 0 : 1);
}

void CBUI_AutoBtn::OnLockBtnPressed() {
  CBUI_Manager* ui = CBUI_Manager::Instance();
  const bool available = ui && ui->GameAutoModeAvailable();
  // Checked afresh at press time, so a Lock face that is out of date brings up no message.
  if (available && ui->GameAutoModeUnlocked()) return;
  const char* code = available ? "AutoLocked" : "AutoNotAvailable";
  if (!CGlobalManager::IsInstanceExist()) return;
  if (CUI_Utility* utility = CGlobalManager::UIUtility())
    utility->MessageBoxOk(CLocalizationManager::GetString({"Battle", "Error", code}));
}

void CBUI_AutoBtn::Update() {
  if (CGlobalManager::IsInstanceExist())
    if (CInputManager* input = CGlobalManager::InputManager();
        input && input->IsActionPerformedThisFrame(CBUI_InputController::ActionAutoMode)) {
      // The shortcut follows the same lock rule as the faces, since it doesn't go through
      // whichever face is active.
      if (IsAutoModeLocked()) OnLockBtnPressed();
      else OnButtonPress();
    }
  m_haloRadius = radiusCurve.Evaluate(t);
  m_haloAlpha = alphaCurve.Evaluate(t);
  m_haloThickness = thicknessCurve.Evaluate(t);
  if (engine::Image* halo = CBUI_Utility::Part<engine::Image>(this, "Halo")) {
    halo->color(engine::Color{1.0f, 1.0f, 1.0f, m_haloAlpha});
    halo->transform()->localScale(engine::Vector3{m_haloRadius, m_haloRadius, 1.0f});
  }
  const float dt = engine::Time::deltaTime();
  // Wrapping restarts at exactly zero and drops the overshoot. If length were 1.2, t = 1.19 with a
  // 0.02 step would give 0, not 0.01.
  if (t + dt >= length) t = 0.0f;
  else t += dt;
}

void CBUI_AutoBtn::Show(bool show, bool anim) {
  m_shown = show;
  CBUI_Utility::FadeGroup(this, show, anim);
  CBUI_Utility::SetActive(CBUI_Utility::Part<engine::GameObject>(this, "Halo"), show);
}

void CBUI_AutoBtn::SetFaces() {
  const bool locked = IsAutoModeLocked();
  CBUI_Manager* ui = CBUI_Manager::Instance();
  // Locked takes priority over the mode, so exactly one of the three faces is asked to be active.
  const bool on = !locked && ui && ui->GetGameAutoMode() == EAutoMode::AUTO;
  CBUI_Utility::SetActive(CBUI_Utility::Part<engine::GameObject>(this, "Lock"), locked);
  CBUI_Utility::SetActive(CBUI_Utility::Part<engine::GameObject>(this, "On"), !locked && on);
  CBUI_Utility::SetActive(CBUI_Utility::Part<engine::GameObject>(this, "Off"), !locked && !on);
}

void CBUI_AutoBtn::OnUIState(EState state, bool anim) {
  if (!LevelAllows("ShowAutoBtn")) {
    Show(false, anim);
    return;
  }
  // Faces are refreshed even when the state leaves visibility alone, which is how a button already
  // on screen picks up a mode or lock change.
  SetFaces();
  if (auto shown = ShownInState(state)) Show(*shown, anim);
}
