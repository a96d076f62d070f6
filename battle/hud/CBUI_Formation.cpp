/*
 * Lets the player place units before the battle and draws the area they may stand in.
 * StartFormationSetting finds that area, gathers its grid points and has PlaceUnits snap each unit
 * to one and listen to its HUD. Update passes presses to the HUDs, whose events come back through
 * hudEventCallback and start a drag; LateUpdate then moves the view and writes the position on
 * release. The list of units with their start positions is shared by dragging, reset, return and
 * confirm, and confirming hands offsets from the default slots to the callback. The border keeps
 * its rectangle over the area on screen and tells the camera which floor corners to frame.
 */
#include "battle/hud/CBUI_Formation.h"

#include <algorithm>
#include <cmath>

#include "battle/core/CB_Camera.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_TeamStatus.h"
#include "battle/core/CB_WorldData.h"
#include "battle/field/CBS_FieldAreaData.h"
#include "battle/field/CBS_FieldMarker.h"
#include "battle/field/CBS_Manager.h"
#include "battle/field/CB_FormationSet.h"
#include "battle/field/CB_Manager_Collision.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/hud/CBUI_PreparationScreens.h"
#include "battle/hud/CBUI_ScreenHelpers.h"
#include "battle/input/CBUI_InputController.h"
#include "battle/input/CBUI_ViewControl.h"
#include "battle/units/CB_UnitObject.h"
#include "battle/views/CB_UnitView.h"
#include "core/app/CGlobalManager.h"
#include "core/device/CInputManager.h"
#include "core/tasks/CB_Coroutine.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "data/CB_LevelData.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/input/InputControl.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CBUI_Formation);
CLIENT_REGISTER_COMPONENT(CBUI_Formation_Border);

using EState = IB_BattleUI::EUIState;

namespace {
float SignedRem(float a, float b) { return std::fmod(a, b); }  // keeps the sign of the dividend

engine::InputControl* LeftButton() {
  return engine::InputSystem::mouse().TryGetControl("leftButton");
}

engine::Vector2 PointerPixels() { return engine::InputSystem::mouse().position(); }

float Distance3(engine::Vector3 a, engine::Vector3 b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}
}  // namespace

// ---- border

void CBUI_Formation_Border::Start() {
  // Registers once. Without a manager the flag stays false, and OnDestroy then has nothing to
  // remove.
  if (m_registered) return;
  if (CBUI_Manager* manager = CBUI_Manager::Instance()) {
    manager->AddBattleFIComponent(this);
    m_registered = true;
  }
}

void CBUI_Formation_Border::OnDestroy() {
  // An empty corner list drops this border's hold on the camera. It comes before the registration
  // check because framing does not depend on being registered.
  if (CB_Camera::IsInstanceExist()) CB_Camera::Instance()->KeepFloorAreaFramed(this, {});
  if (!m_registered) return;
  if (CBUI_Manager* manager = CBUI_Manager::Instance()) manager->RemoveBattleFIComponent(this);
  m_registered = false;
}

std::vector<engine::GameObject*> CBUI_Formation_Border::BorderGO() const {
  std::vector<engine::GameObject*> parts;
  for (int32_t i = 0; i < transform()->childCount(); ++i)
    if (engine::Transform* child = transform()->GetChild(i)) parts.push_back(child->gameObject());
  return parts;
}

// Scales the border from the size it was drawn at and tiles the grid by the same ratio, so its
// cells keep their size as the area grows.
void CBUI_Formation_Border::SetSize(float sy, float sx) {
  m_sizeY = sy;
  m_sizeX = sx;
  transform()->localScale(engine::Vector3(sy / kDrawnSizeY, 1.0f, sx / kDrawnSizeX));
  const float u = sy / kDrawnSizeY, v = sx / kDrawnSizeX;
  m_tiling = engine::Vector2(u, v);
  // Keeps the middle of the texture in the middle of the area. With u = 2 the offset is 0.5 - 1 =
  // -0.5, and the centre samples 0.5 * 2 - 0.5 = 0.5. With u = 4 it is -1.5, cut to -0.5, which
  // samples 1.5, the same spot on a repeating texture.
  m_offset = engine::Vector2(SignedRem(0.5f - u * 0.5f, 1.0f), SignedRem(0.5f - v * 0.5f, 1.0f));
  if (engine::Transform* grid = transform()->Find("Grid"))
    if (auto* renderer = grid->gameObject()->GetComponent<engine::MeshRenderer>())
      if (const auto& material = renderer->material())
        material->SetVector("_MainTex_ST", engine::Vector4(m_tiling.x, m_tiling.y, m_offset.x, m_offset.y));
}

// Centre, rotation and size must be set before DrawLook, which reads them through FloorCorners and
// also needs the scale that SetSize writes.
void CBUI_Formation_Border::SetArea(CGridVector center, float rotationDegrees, float sy, float sx) {
  m_center = center;
  m_rotation = rotationDegrees;
  SetSize(sy, sx);
  DrawLook();
  KeepFramed();
}

// Switches the children and leaves the border's own object active, so LateUpdate goes on running;
// KeepFramed then sees whether a part is still on.
void CBUI_Formation_Border::FieldShow(bool show) {
  for (engine::GameObject* part : BorderGO()) part->SetActive(show);
  KeepFramed();
}

void CBUI_Formation_Border::ShowAllGraphics(bool show) { Show(show); }

// LateUpdate stops once the border is disabled, so the camera has to be released here.
void CBUI_Formation_Border::OnDisable() {
  if (CB_Camera::IsInstanceExist()) CB_Camera::Instance()->KeepFloorAreaFramed(this, {});
}

// Redone each frame because the rectangle depends on where the camera is looking.
void CBUI_Formation_Border::LateUpdate() {
  DrawLook();
  KeepFramed();
}

void CBUI_Formation_Border::KeepFramed() {
  CB_Camera* camera = CB_Camera::IsInstanceExist() ? CB_Camera::Instance() : nullptr;
  if (!camera) return;
  const std::vector<engine::GameObject*> parts = BorderGO();
  // The area counts as drawn when the border is active in the hierarchy and at least one child is
  // switched on. Otherwise the empty list releases the camera.
  const bool drawn = gameObject()->activeInHierarchy() &&
                     std::any_of(parts.begin(), parts.end(), [](engine::GameObject* p) { return p->activeSelf(); });
  camera->KeepFloorAreaFramed(this, drawn ? FloorCorners() : std::vector<engine::Vector3>{});
}

// Takes half the size to each side of the centre and turns it by the area's rotation. For m_sizeX
// 8 and m_sizeY 4 the offsets are (-4, -2), (4, -2), (-4, 2), (4, 2): row by row, not in order
// around the outline.
std::vector<engine::Vector3> CBUI_Formation_Border::FloorCorners() const {
  std::vector<engine::Vector3> corners;
  for (float sy : {-0.5f, 0.5f})
    for (float sx : {-0.5f, 0.5f}) {
      const CGridVector offset(CGridUnit(sx * m_sizeX), CGridUnit(sy * m_sizeY));
      corners.push_back((m_center + CGridVector::Rotate(offset, CRotation::FromDegree(m_rotation))).ToVector3());
    }
  return corners;
}

// The area on the battle screen: the border's rectangle over the area's corners as the battle
// camera sees them, its width undoing the scale that SetSize gives it.
void CBUI_Formation_Border::DrawLook() {
  auto* rt = dynamic_cast<engine::RectTransform*>(transform());
  if (!rt) return;
  CBUI_Manager* manager = CBUI_Manager::Instance();
  const engine::Canvas* canvas = manager ? manager->ScreenCanvas() : nullptr;
  // Screen pixels divided by this give canvas units; 1 stands in when there is no canvas or its
  // factor is not positive.
  const float scale = canvas && canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  bool any = false;
  for (const engine::Vector3& corner : FloorCorners())
    if (auto at = CBUI_Utility::WorldToScreenPixels(corner)) {
      any = true;
      minX = std::min(minX, at->x), maxX = std::max(maxX, at->x);
      minY = std::min(minY, at->y), maxY = std::max(maxY, at->y);
    }
  // Corners without a screen point are skipped. If none has one, the rectangle stays as it was
  // instead of taking the 1e30 start values.
  if (!any) return;
  const engine::Vector3 s = transform()->localScale();
  rt->anchoredPosition(engine::Vector2((minX + maxX) * 0.5f / scale, (minY + maxY) * 0.5f / scale));
  // With 600 px of width, a canvas scale of 2 and s.x of 1.5 the width is 600 / 2 / 1.5 = 200,
  // which the transform draws as 300 canvas units. The height needs no such division because
  // SetSize leaves the y scale at 1.
  rt->sizeDelta(engine::Vector2((maxX - minX) / scale / (s.x != 0.0f ? s.x : 1.0f), (maxY - minY) / scale));
}

// ---- panel

void CBUI_Formation::Awake() {
  if (CBUI_Manager* manager = CBUI_Manager::Instance()) manager->Reference.Formation = this;
}

void CBUI_Formation::OnDestroy() {
  // Clears the reference only while it still points here, so a panel that has taken over keeps its
  // place.
  if (CBUI_Manager* manager = CBUI_Manager::Instance())
    if (manager->Reference.Formation.Get() == this) manager->Reference.Formation = {};
}

// Returns null when the part is absent; a part without a button component is given one, so a
// caller that finds the part can always wire it.
CUI_UGUIButton* CBUI_Formation::Button(const char* name) const {
  engine::GameObject* part = CBUI_Utility::Part<engine::GameObject>(this, name);
  if (!part) return nullptr;
  CUI_UGUIButton* button = part->GetComponent<CUI_UGUIButton>();
  return button ? button : part->AddComponent<CUI_UGUIButton>();
}

CUI_UGUIButton* CBUI_Formation::ConfirmButton() const { return Button("ConfirmBtn"); }
CUI_UGUIButton* CBUI_Formation::ResetButton() const { return Button("ResetBtn"); }
CUI_UGUIButton* CBUI_Formation::ReturnButton() const { return Button("ReturnBtn"); }

// Searches under the HUD manager, not under this panel, and includes inactive objects, because the
// border is switched off between placements and must still be found.
CBUI_Formation_Border* CBUI_Formation::Border() const {
  CBUI_Manager* manager = CBUI_Manager::Instance();
  if (!manager) return nullptr;
  return manager->gameObject()->GetComponentInChildren<CBUI_Formation_Border>(true);
}

engine::GameObject* CBUI_Formation::Cursor() const { return CBUI_Utility::Part<engine::GameObject>(this, "Cursor"); }

// The view reference doubles as the drag flag: _StartMoveUnit sets it and LateUpdate empties it on
// release.
bool CBUI_Formation::IsDragging() const { return _unitView.Get() != nullptr; }

bool CBUI_Formation::BorderShown() const {
  CBUI_Formation_Border* border = Border();
  return border && border->gameObject()->activeSelf();
}

void CBUI_Formation::Start() {
  CBUI_Component_Genernal::Start();
  // The handlers are added once; a second round would make each press act twice.
  if (m_wired) return;
  m_wired = true;
  // Hides the border unless a set-up has already been stored, since StartFormationSetting may run
  // before Start and has then decided whether the border shows.
  if (CBUI_Formation_Border* border = Border(); border && !_param) border->gameObject()->SetActive(false);
  if (CUI_UGUIButton* b = ConfirmButton()) b->OnPressed.Add([this](IUI_Button*) { ConfirmBtnCB(); });
  if (CUI_UGUIButton* b = ResetButton()) b->OnPressed.Add([this](IUI_Button*) { ResetBtnCB(); });
  if (CUI_UGUIButton* b = ReturnButton()) b->OnPressed.Add([this](IUI_Button*) { ReturnBtnCB(); });
}

void CBUI_Formation::Show(bool show, bool anim) {
  m_shown = show;
  // Hidden, the panel takes no presses; its content fades in through the set-up's transition.
  if (auto* group = GetComponent<engine::CanvasGroup>()) group->blocksRaycasts(show);
  if (show) {
    gameObject()->SetActive(true);
    return;
  }
  CBUI_Utility::FadeGroup(this, false, anim);
}

void CBUI_Formation::OnUIState(EState state, bool anim) { Show(state == EState::Formation, anim); }

std::vector<std::shared_ptr<CB_UnitObject>> CBUI_Formation::PlacedUnits() const {
  std::vector<std::shared_ptr<CB_UnitObject>> units;
  for (const auto& [unit, start] : originalUnitPos) units.push_back(unit);
  return units;
}

// Copies the unit's position and rotation to its view. Code that changes the unit must call this
// for the change to be seen; a unit without a view is skipped.
void CBUI_Formation::PutView(const std::shared_ptr<CB_UnitObject>& unit) {
  if (!unit) return;
  if (CB_UnitView* view = CB_UnitView::OfUnit(unit->m_id)) {
    view->transform()->position(unit->m_position.ToVector3());
    view->transform()->eulerAngles(unit->m_rotation.ToEuler());
  }
}

// Begins a placement, dropping what the last one left: the confirmed flag, a drag under way, the
// HUD listeners and the candidate points. A null setting changes nothing.
void CBUI_Formation::StartFormationSetting(std::shared_ptr<CFormationParamSetting> setting) {
  if (!setting) return;
  m_confirmed = false;
  m_bannerDone = false;
  _unitView = {};
  _unitObject.reset();
  // Hidden at once; the show transition comes once the panel is ready to be used.
  gameObject()->SetActive(true);
  CBUI_Utility::FadeGroup(this, false, false);
  if (setting->Mode == EMode::GAME && CB_Coroutine::Instance()) {
    const int32_t saved = CB_Coroutine_Utility::ActionNumber;
    // The number is raised by 2 for this one Next call and put back right after, so steps queued
    // later are not affected.
    CB_Coroutine_Utility::ActionNumber = saved + 2;
    CB_Coroutine_Utility::Next(Animation());
    CB_Coroutine_Utility::ActionNumber = saved;
  } else if (setting->Mode == EMode::GAME) {
    // Without the battle's step queue the banner wait runs on this component instead.
    StartCoroutine(Animation());
  } else {
    CBUI_Utility::FadeGroup(this, true, true);
  }

  // Must come before the list is cleared, as the list is the record of which HUDs hold this
  // panel's listener.
  for (const auto& [unit, start] : originalUnitPos)
    if (CB_UnitView* view = unit ? CB_UnitView::OfUnit(unit->m_id) : nullptr)
      if (CBFI_HUD* hud = view->hud()) hud->UnRegisterOnHudEvent(kListenerId);
  originalUnitPos.clear();
  for (const char* name : {"FormationGO", "GameGO"})
    if (engine::GameObject* group = CBUI_Utility::Part<engine::GameObject>(this, name))
      group->SetActive(std::string(name) == "FormationGO" ? setting->Mode == EMode::FORMATION
                                                          : setting->Mode == EMode::GAME);

  CB_Manager* manager = CB_Manager::Instance();
  std::shared_ptr<CB_FormationSet> set;
  if (CBS_Manager* scene = CBS_Manager::Instance()) {
    const std::string name =
        manager && manager->levelData() ? manager->levelData()->m_param()->GetString("FormationSet", "Player1") : "Player1";
    set = scene->GetFormationSet(name);
  }
  // A null area means that units stand at markers. Then no grid points are gathered and
  // SnapToPossiblePos finds nothing.
  spawnPoint = set ? set->GetAreaData() : nullptr;
  allAvaGrid.clear();
  CBUI_Formation_Border* border = Border();
  if (spawnPoint) {
    if (border) {
      border->gameObject()->SetActive(true);
      border->Show(true);
      border->SetArea(spawnPoint->GridPosition(), spawnPoint->Rotation, spawnPoint->Size.y, spawnPoint->Size.x);
    }
    CBS_Manager* scene = CBS_Manager::Instance();
    if (CBS_FieldMarker* marker = scene ? scene->m_fieldMarker.Get() : nullptr) {
      // The longer side exceeds half the diagonal, so it reaches the corners however the area is
      // turned: 8 by 6 has corners 5 from the centre, and the reach is 8.
      const float reach = std::max(spawnPoint->Size.y, spawnPoint->Size.x);
      auto points = marker->GetAllPoints(spawnPoint->GridPosition(), CGridUnit::zero(), CGridUnit(reach));
      // Points are tested here with radius zero because the list serves units of different sizes;
      // SnapToPossiblePos tests each unit's own radius.
      if (points)
        for (const CGridVector& p : *points)
          if (spawnPoint->Inscribe(p, CGridUnit::zero())) allAvaGrid.push_back(p);
    }
  } else if (border) {
    // Placement at unit markers: no area to draw.
    border->gameObject()->SetActive(false);
  }

  bool fallback = false;
  PlaceUnits(true, fallback);
  // If even one unit found no point with its saved offset, the whole team is placed again from the
  // plain slots. The second result is final, so its flag is not read.
  if (fallback && !originalUnitPos.empty()) {
    bool again = false;
    PlaceUnits(false, again);
  }
  // Moved last because the mode is still read from the setting above.
  _param = std::move(setting);
}

// Puts each controllable player unit on its slot and rebuilds the list of start positions. It can
// run twice in one set-up, so it first takes its listeners off the HUDs. fallback is only ever set
// to true here; the caller clears it.
void CBUI_Formation::PlaceUnits(bool withCustomOffset, bool& fallback) {
  for (const auto& [unit, start] : originalUnitPos)
    if (CB_UnitView* view = unit ? CB_UnitView::OfUnit(unit->m_id) : nullptr)
      if (CBFI_HUD* hud = view->hud()) hud->UnRegisterOnHudEvent(kListenerId);
  originalUnitPos.clear();
  CB_Manager* manager = CB_Manager::Instance();
  CB_WorldData* world = manager ? manager->TrueWorldData() : nullptr;
  auto status = world ? world->GetTeamStatus(EB_Team::Player1) : nullptr;
  if (!status) return;
  std::shared_ptr<CB_FormationSet> set;
  if (CBS_Manager* scene = CBS_Manager::Instance())
    set = scene->GetFormationSet(manager->levelData() ? manager->levelData()->m_param()->GetString("FormationSet", "Player1")
                                                      : std::string("Player1"));
  const std::vector<int32_t> ids = status->m_units;
  // The index in the team list is also the slot number. Units that are skipped still use up their
  // index, so the others keep their own slots.
  for (size_t i = 0; i < ids.size(); ++i) {
    auto unit = world->GetUnitObject(ids[i]);
    if (!unit || !unit->IsPlayerControlable()) continue;
    // The saved offset comes from the unit's own status values and is zero where none is stored.
    // The second pass leaves it empty.
    std::optional<CGridVector> custom;
    if (withCustomOffset)
      custom = CGridVector(CGridUnit(unit->GetStatusFloat("FormationPosX", 0.0f)),
                           CGridUnit(unit->GetStatusFloat("FormationPosY", 0.0f)));
    auto slot = set ? set->GetLocation(static_cast<int32_t>(i), custom, unit->m_radius) : std::nullopt;
    // Without a formation set or a slot the unit starts from where it already stands.
    const CGridVector slotPos = slot ? slot->first : unit->m_position;
    const CRotation slotRot = slot ? slot->second : unit->m_rotation;
    CGridVector pos;
    if (auto snapped = SnapToPossiblePos(slotPos, unit)) {
      pos = *snapped;
    } else {
      // The nearest grid point is taken without testing the area or other units. With no area this
      // happens for every unit, so fallback is set and the second pass follows.
      pos = CGridVector::NearestGrid(slotPos);
      fallback = true;
    }
    unit->m_position = pos;
    unit->m_rotation = slotRot;
    // The start recorded is the snapped position, not the slot; reset and return go back to it.
    originalUnitPos.emplace_back(unit, pos);
    PutView(unit);
    if (CB_UnitView* view = CB_UnitView::OfUnit(unit->m_id))
      if (CBFI_HUD* hud = view->hud()) {
        hud->UpdateMoveCount(true);
        hud->RegisterOnHudEvent(kListenerId, [this](CBFI_HUD::EHudEvent e, const CBFI_HUD::HUDEventData& d,
                                                    CB_UnitView* v) { return hudEventCallback(e, d, v); });
      }
  }
}

// Finds the point nearest to target where the unit fits. It sorts the shared list in place, so the
// order of allAvaGrid changes with each call and must not be relied on. Returns nothing without an
// area, without points, or when every point is refused.
std::optional<CGridVector> CBUI_Formation::SnapToPossiblePos(CGridVector target, const std::shared_ptr<CB_UnitObject>& unit) {
  if (!unit || !spawnPoint || allAvaGrid.empty()) return std::nullopt;
  auto sq = [&](const CGridVector& p) {
    const float dx = p.x.unit - target.x.unit, dy = p.y.unit - target.y.unit;
    return dx * dx + dy * dy;
  };
  // Squared distances are enough for ordering. For target (2.2, 1) the point (2, 1) scores 0.04
  // and (3, 1) scores 0.64, so (3, 1) is tried only after (2, 1) is refused. Equal distances keep
  // their former order.
  std::stable_sort(allAvaGrid.begin(), allAvaGrid.end(),
                   [&](const CGridVector& a, const CGridVector& b) { return sq(a) < sq(b); });
  CB_Manager* manager = CB_Manager::Instance();
  CB_Manager_Collision* collision = manager ? manager->Collision.get() : nullptr;
  for (const CGridVector& p : allAvaGrid) {
    // Tested with the unit's radius, so the whole unit has to lie inside the area and not just its
    // centre.
    if (!spawnPoint->Inscribe(p, unit->m_radius)) continue;
    if (collision && collision->IsObjectCollides(unit->m_id, p, unit->m_radius, false, false,
                                                 CB_Manager_Collision::EUnitCollideMode::BLOCK, false, nullptr))
      continue;
    return p;
  }
  return std::nullopt;
}

// Waits for the preparation banner to hand over, then fades the panel in. With no banner the wait
// ends at once.
engine::IEnumerator CBUI_Formation::Animation() {
  engine::Ref<CBUI_Formation> self(this);
  // Shared with the banner's callback, which may still fire after the time limit has ended this
  // coroutine.
  auto waiting = std::make_shared<bool>(true);
  CB_PreparationScreen* banner = nullptr;
  if (CBUI_Manager* manager = CBUI_Manager::Instance())
    banner = manager->gameObject()->GetComponentInChildren<CB_PreparationScreen>(true);
  if (banner) {
    banner->Show([waiting] { *waiting = false; });
  } else {
    *waiting = false;
  }
  // The banner hands over within its own play; a banner gone with its scene ends the wait.
  const float limit = engine::Time::realtimeSinceStartup() + CBUI_Manager::END_SCREEN_WAIT_LIMIT;
  while (*waiting && engine::Time::realtimeSinceStartup() < limit) co_yield nullptr;
  // The panel may have been destroyed during the wait, so this is checked before a member is
  // touched.
  if (!self) co_return;
  m_bannerDone = true;
  CBUI_Utility::FadeGroup(this, true, true);
}

// Reports where the units stand as offsets from the default slots. The border is hidden even when
// the rest of the call is ignored.
void CBUI_Formation::ConfirmBtnCB(CUI_UGUIButton*) {
  if (CBUI_Formation_Border* border = Border()) border->gameObject()->SetActive(false);
  // The callback runs at most once per set-up; StartFormationSetting clears the flag.
  if (!_param || m_confirmed) return;
  // One entry per team index from 0 to 3; an index without a unit keeps the default vector.
  std::vector<CGridVector> result(4);
  const CGridVector center = spawnPoint ? spawnPoint->GridPosition() : CGridVector();
  const float degrees = spawnPoint ? spawnPoint->Rotation : 0.0f;
  for (const auto& [unit, start] : originalUnitPos) {
    if (!unit) continue;
    // Turns the position back by the area's rotation so the offset does not depend on how the area
    // lies. With centre (10, 5), no rotation and a unit at (12, 6), rel is (2, 1); a slot default
    // of (1, 0) would leave (1, 1).
    CGridVector rel = CGridVector::Rotate(unit->m_position - center, CRotation::FromDegree(-degrees));
    const size_t slot = unit->m_teamIndex >= 0 && static_cast<size_t>(unit->m_teamIndex) < CB_FormationSet::DEFAULT_POS.size()
                            ? static_cast<size_t>(unit->m_teamIndex)
                            : 0;
    rel = rel - CB_FormationSet::DEFAULT_POS[slot];
    if (unit->m_teamIndex >= 0 && unit->m_teamIndex < 4) result[static_cast<size_t>(unit->m_teamIndex)] = rel;
    if (CB_UnitView* view = CB_UnitView::OfUnit(unit->m_id))
      if (CBFI_HUD* hud = view->hud()) hud->UnRegisterOnHudEvent(kListenerId);
  }
  // Set before the callback, so a confirm made from inside it does nothing.
  m_confirmed = true;
  if (_param->Callback) _param->Callback(result);
}

// Works in two stages: if a unit has moved, the press puts the units back at their starts; if none
// has, it asks whether to go to the formation's default slots.
void CBUI_Formation::ResetBtnCB() {
  bool untouched = true;
  for (const auto& [unit, start] : originalUnitPos) {
    if (!unit) continue;
    if (!(unit->m_position == start)) untouched = false;
    unit->m_position = start;
    PutView(unit);
  }
  if (!untouched) return;
  CUI_Utility* utility = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr;
  if (!utility) return;
  // The message box can outlive the panel, so the answer goes through a reference that can be
  // tested.
  engine::Ref<CBUI_Formation> self(this);
  utility->MessageBox(CLocalizationManager::GetString({"Lobby", "TeamFormation", "FieldFormation", "ResetMess"}),
                      CUI_MessageBox::MessageBoxType::YES_NO,
                      [self](CUI_MessageBox* box, CUI_MessageBox::Result answer) {
                        if (box) box->Dismiss();
                        if (!self || answer != CUI_MessageBox::Result::YES) return;
                        CBS_Manager* scene = CBS_Manager::Instance();
                        CB_Manager* manager = CB_Manager::Instance();
                        std::shared_ptr<CB_FormationSet> set;
                        if (scene)
                          set = scene->GetFormationSet(manager && manager->levelData()
                                                           ? manager->levelData()->m_param()->GetString("FormationSet", "Player1")
                                                           : std::string("Player1"));
                        for (const auto& [unit, start] : self->originalUnitPos) {
                          if (!unit || !set) continue;
                          // Uses the slot without the saved offset and without snapping. The
                          // recorded start is left alone, so a later reset still compares with the
                          // positions from the set-up.
                          if (auto slot = set->GetLocation(unit->m_teamIndex)) {
                            unit->m_position = slot->first;
                            unit->m_rotation = slot->second;
                            PutView(unit);
                          }
                        }
                        if (manager) manager->TriggerSpawnEvent(nullptr);
                      });
}

// Leaves by way of confirm with the starts restored, so the callback receives the placement as it
// was set up and the player's moves are dropped.
void CBUI_Formation::ReturnBtnCB() {
  for (const auto& [unit, start] : originalUnitPos)
    if (unit) unit->m_position = start;
  ConfirmBtnCB();
}

// Starts a drag only for a unit in the placed list, matched by id. View control is stopped so that
// the same pointer movement does not also steer the view; LateUpdate starts it again on release.
void CBUI_Formation::_StartMoveUnit(CB_UnitView* view) {
  if (!view) return;
  auto unit = view->unitObject();
  if (!unit) return;
  for (const auto& [placed, start] : originalUnitPos)
    if (placed && placed->m_id == unit->m_id) {
      _unitView = engine::Ref<CB_UnitView>(view);
      _unitObject = placed;
      if (CBUI_ViewControl* control = CBUI_ViewControl::Instance()) control->StopViewControl();
      return;
    }
}

// Returns false for the press and release it handles and true for everything else, including
// events outside the formation phase or with more than one touch.
bool CBUI_Formation::hudEventCallback(CBFI_HUD::EHudEvent event, const CBFI_HUD::HUDEventData& data, CB_UnitView* view) {
  CB_Manager* manager = CB_Manager::Instance();
  const bool placing = manager && manager->gamePhase() == CB_Manager::EGamePhase::FORMATION;
  const int32_t touches = engine::EventSystem::CurrentTouchCount();
  if (!placing || touches > 1 || !view) return true;
  auto unit = view->unitObject();
  if (!unit) return true;
  if (event == CBFI_HUD::EHudEvent::MOUSE_DOWN) {
    // Kept so that a press which turns out to be a tap can put the unit back where it stood.
    mouseDownPos[unit->m_id] = unit->m_position;
    _StartMoveUnit(view);
    return false;
  }
  if (event != CBFI_HUD::EHudEvent::MOUSE_UP) return true;
  const engine::Vector2 now = PointerPixels();
  // A tap has to be both short in distance and short in time; a slow press without movement counts
  // as a drag.
  const bool near = Distance3(engine::Vector3(now.x, now.y, 0.0f), data.downMousePos) < kTapPixels;
  const bool quick = engine::Time::realtimeSinceStartup() - data.downMousetime < kTapSeconds;
  if (near && quick) {
    // A tap: the drag's commit later this frame is undone on the next, and the unit's
    // information button opens.
    if (auto found = mouseDownPos.find(unit->m_id); found != mouseDownPos.end())
      StartCoroutine(WaitSetUnitPos(engine::Ref<CB_UnitView>(view), found->second));
    if (CBFI_HUD* hud = view->hud()) hud->ShowShowUnitInfoBtn(true);
    manager->TriggerSpawnEvent(nullptr);
  }
  return false;
}

engine::IEnumerator CBUI_Formation::WaitSetUnitPos(engine::Ref<CB_UnitView> view, CGridVector position) {
  co_yield nullptr;
  CB_UnitView* v = view.Get();
  // The view may have gone during the frame of waiting.
  if (!v) co_return;
  if (auto unit = v->unitObject()) {
    unit->m_position = position;
    PutView(unit);
  }
}

// Picks the placed unit nearest to the floor point under the pointer, or null if none is within
// reach.
std::shared_ptr<CB_UnitObject> CBUI_Formation::UnitAtScreen(engine::Vector2 screenPosition) const {
  CB_Camera* camera = CB_Camera::Instance();
  if (!camera) return nullptr;
  const CGridVector floor = CGridVector::From(camera->ToFloorPosition(screenPosition));
  std::shared_ptr<CB_UnitObject> best;
  float bestSq = 0.0f;
  for (const auto& [unit, start] : originalUnitPos) {
    if (!unit) continue;
    const float sq = (unit->m_position - floor).sqrMagnitudeFloat();
    // Small units get a reach of at least 0.5. With radius 0.3, a press 0.4 away hits (0.16 <=
    // 0.25) and one 0.6 away misses (0.36).
    const float r = std::max(unit->m_radius.unit, 0.5f);
    if (sq <= r * r && (!best || sq < bestSq)) {
      best = unit;
      bestSq = sq;
    }
  }
  return best;
}

// The pointer on the placed units: a press on one goes to its HUD, whose listeners decide.
void CBUI_Formation::PointerInput() {
  engine::InputControl* button = LeftButton();
  const bool down = button && button->IsPressed();
  // The release is found by comparing with the last frame. This runs before the IsPlacing check so
  // the stored button state stays current outside placement too.
  m_releasedThisFrame = m_pointerWasDown && !down;
  const bool pressedNow = button && button->wasPressedThisFrame();
  m_pointerWasDown = down;
  if (!IsPlacing()) return;
  const int32_t touches = engine::EventSystem::CurrentTouchCount();
  if (pressedNow) {
    const engine::Vector2 at = PointerPixels();
    // The unit is remembered because the release must go to the HUD that got the press, even if
    // the pointer is elsewhere by then.
    m_pressedUnit = UnitAtScreen(at);
    if (m_pressedUnit)
      if (CB_UnitView* view = CB_UnitView::OfUnit(m_pressedUnit->m_id))
        if (CBFI_HUD* hud = view->hud()) hud->PressBegan(engine::Vector3(at.x, at.y, 0.0f), touches);
  }
  if (m_releasedThisFrame && m_pressedUnit) {
    if (CB_UnitView* view = CB_UnitView::OfUnit(m_pressedUnit->m_id))
      if (CBFI_HUD* hud = view->hud()) {
        const engine::Vector2 at = PointerPixels();
        hud->PressEnded(engine::Vector3(at.x, at.y, 0.0f), touches);
      }
    m_pressedUnit.reset();
  }
}

void CBUI_Formation::Update() {
  // Comes first in the frame because LateUpdate reads the release flag it sets.
  PointerInput();
  if (!IsPlacing()) return;
  if (CInputManager* input = CGlobalManager::IsInstanceExist() ? CGlobalManager::InputManager() : nullptr;
      input && input->IsActionPerformedThisFrame(CBUI_InputController::ActionEndTurn))
    ConfirmBtnCB();
}

// Carries the dragged unit. Until the release only the view moves; the unit keeps its old
// position, so nothing has to be undone while the pointer travels.
void CBUI_Formation::LateUpdate() {
  CB_UnitView* view = _unitView.Get();
  if (!view || !_unitObject) return;
  CB_Camera* camera = CB_Camera::Instance();
  const CGridVector g =
      camera ? CGridVector::From(camera->ToFloorPosition(PointerPixels())) : _unitObject->m_position;
  // The view goes to the nearest point that fits, or to the plain nearest grid point when there is
  // none.
  const CGridVector target = SnapToPossiblePos(g, _unitObject).value_or(CGridVector::NearestGrid(g));
  view->transform()->position(target.ToVector3());
  engine::GameObject* cursor = Cursor();
  if (cursor) {
    cursor->SetActive(true);
    // The cursor marks the grid point under the pointer, which can differ from the view's place:
    // over a blocked point the cursor stays there while the view moves to the next point that
    // fits.
    if (auto at = CBUI_Utility::WorldToScreenPixels(CGridVector::NearestGrid(g).ToVector3())) {
      CBUI_Manager* manager = CBUI_Manager::Instance();
      const engine::Canvas* canvas = manager ? manager->ScreenCanvas() : nullptr;
      const float scale = canvas && canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
      if (auto* rt = dynamic_cast<engine::RectTransform*>(cursor->transform()))
        rt->anchoredPosition(engine::Vector2(at->x / scale, at->y / scale));
    }
  }
  if (!m_releasedThisFrame) return;
  if (cursor) cursor->SetActive(false);
  // The position is written before PutView, which reads it, and before the spawn event.
  _unitObject->m_position = target;
  PutView(_unitObject);
  if (CB_Manager* manager = CB_Manager::Instance()) manager->TriggerSpawnEvent(_unitObject);
  // Emptying both ends the drag, so the next LateUpdate returns early.
  _unitView = {};
  _unitObject.reset();
  if (CBUI_ViewControl* control = CBUI_ViewControl::Instance()) control->StartViewControl();
}
