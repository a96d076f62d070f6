#include "battle/hud/CBFI_HUD.h"

#include <typeinfo>

#include "graphics/characters/CB_UnitViewRef.h"
#include "graphics/characters/CB_HierarchyHelper.h"
#include "battle/hud/CBFI_HUD_ActionArea.h"
#include "battle/hud/CBFI_HUD_Buff.h"
#include "engine/render/RendererBounds.h"
#include "battle/hud/CBFI_HUD_Circle.h"
#include "graphics/geo/CGeo2D_Cricle.h"
#include "battle/hud/CBFI_HUD_Marks.h"
#include "battle/hud/CBFI_HUD_Text.h"

#include "battle/actions/CB_ActionNode.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>
#include <vector>

#include "battle/actions/CB_Action.h"
#include "battle/buffs/CB_Buff.h"
#include "battle/buffs/CB_BuffData.h"
#include "battle/core/CB_Camera.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_TurnData.h"
#include "data/CB_UnitData.h"
#include "battle/core/CB_WorldData.h"
#include "data/CDatabase.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/hud/CBUI_ScreenHelpers.h"
#include "battle/hud/CBUI_UnitQueue.h"
#include "battle/input/CBUI_ActionSelection.h"
#include "battle/input/CBUI_CardBar.h"
#include "battle/input/CBUI_InputController.h"
#include "battle/input/CBUI_ViewControl.h"
#include "battle/units/CB_Skill.h"
#include "battle/views/CB_UnitView.h"
#include "core/base/CLog.h"
#include "ui/widgets/CUI_UGUIButton.h"
#include "engine/object/HierarchyChanges.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "battle/units/CB_UnitObject.h"
#include "core/app/CGlobalManager.h"
#include "core/device/CInputManager.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "engine/assets/ComponentRegistry.h"
#include "services/CPlayerSetting_GameSetting.h"
#include "services/audio/CAudioManager.h"
#include "assets/loading/CSpriteAsset.h"

namespace {
void FillBuffSlots(std::vector<engine::Ref<engine::GameObject>>& parts,
                   const std::vector<std::shared_ptr<CB_Buff::CIcon>>& icons);
size_t BuffSlotCount(const std::vector<engine::Ref<engine::GameObject>>& parts);
size_t BuffSlotPart(size_t slot);
}  // namespace

CLIENT_REGISTER_COMPONENT(CBFI_HUD);

void CBFI_HUD::Start() {
  ApplyReducedUIScale();
  if (m_registered) return;
  if (CBUI_Manager* manager = CBUI_Manager::Instance()) {
    manager->AddBattleFIComponent(this);
    m_registered = true;
  }
}

void CBFI_HUD::OnDestroy() {
  if (engine::GameObject* piece = m_piece.Get()) engine::Object::Destroy(piece);
  m_piece = {};
  if (!m_registered) return;
  if (CBUI_Manager* manager = CBUI_Manager::Instance()) manager->RemoveBattleFIComponent(this);
  m_registered = false;
}

void CBFI_HUD::SetUp(CB_UnitView* view) {
  m_view = view;
  PlaceUnitTop(view);
  CB_Manager* manager = CB_Manager::Instance();
  auto unit = manager && manager->WorldData() ? manager->WorldData()->GetUnitObject(m_unitid) : nullptr;
  if (!unit) return;
  ReadUISetting(unit);
  UpdateLevelWarning(unit);
}

void CBFI_HUD::PlaceUnitTop(CB_UnitView* view) {
  engine::Transform* top = UnitTop.Get();
  if (!top || !view) return;
  // The model's head gives the height; the model's own top point, when it names one, wins.
  CB_UnitViewRef* ref = view->reference();
  CB_HierarchyHelper* parts = ref ? ref->hierarchyHelper.Get() : nullptr;
  if (engine::Transform* head = parts ? parts->getParts(CB_HierarchyHelper::Part::Head) : nullptr)
    top->position(head->position());
  top->localPosition(engine::Vector3(0.0f, top->localPosition().y, 0.0f));
  if (engine::GameObject* own = ref ? ref->UnitTop.Get() : nullptr) top->position(own->transform()->position());
}

void CBFI_HUD::ReadUISetting(const std::shared_ptr<CB_UnitObject>& unit) {
  m_uiSetting.Reset();
  if (unit->unitData && unit->unitData->m_param && unit->unitData->m_param->ContainsKey("UI") &&
      unit->unitData->m_param->GetObject("UI"))
    CUnitReader::ReadUnitUISetting(*unit->unitData, m_uiSetting);
}

void CBFI_HUD::UpdateLevelWarning(const std::shared_ptr<CB_UnitObject>& unit) {
  m_levelWarning = false;
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager || !manager->WorldData() || !unit->unitData || unit->m_team == EB_Team::Player1) return;
  if (!unit->GetStatusBool("Targetable", true) || !m_uiSetting.ShowLevelWarning) return;
  int32_t highest = -100;
  CB_WorldData::UnitList units;
  for (const auto& other : manager->WorldData()->GetAllUnits(units))
    if (other && other->m_team == EB_Team::Player1 && other->unitData)
      highest = std::max(highest, other->unitData->m_level.m_UnitLevel);
  m_levelWarning = highest > 0 && unit->unitData->m_level.m_UnitLevel - highest > 2;
}

int32_t CBFI_HUD::RegisterOnHudEvent(int32_t id, DOnHudEvent listener) {
  UnRegisterOnHudEvent(id);
  if (listener) _OnHudEvent.emplace_back(id, std::move(listener));
  return id;
}

void CBFI_HUD::UnRegisterOnHudEvent(int32_t id) {
  std::erase_if(_OnHudEvent, [id](const auto& entry) { return entry.first == id; });
}

bool CBFI_HUD::HudEventCallBack(EHudEvent event) {
  // A copy: a listener may remove itself or another while it runs.
  const auto listeners = _OnHudEvent;
  for (const auto& [id, listener] : listeners)
    if (!listener(event, m_hudEventData, m_view)) return false;
  return true;
}

bool CBFI_HUD::PressBegan(engine::Vector3 screenPosition, int32_t touchCount) {
  m_calledMoveCard = false;
  if (touchCount <= 1) {
    m_hudEventData.downMousePos = screenPosition;
    m_hudEventData.downMousetime = engine::Time::realtimeSinceStartup();
  }
  CBUI_ActionSelection* selection = CBUI_ActionSelection::Instance();
  if (selection && selection->IsPlayerControlling()) return true;
  const bool agreed = HudEventCallBack(EHudEvent::MOUSE_DOWN);
  CB_Manager* manager = CB_Manager::Instance();
  if (agreed && touchCount <= 1 && selection && manager && manager->IsCurrentUnit(m_unitid)) {
    m_calledMoveCard = true;
    selection->UIEvent_MoveCard();
  }
  return agreed;
}

bool CBFI_HUD::PressEnded(engine::Vector3 screenPosition, int32_t touchCount) {
  CBUI_ActionSelection* selection = CBUI_ActionSelection::Instance();
  // A press the player made while already choosing belongs to that choice.
  if (!m_calledMoveCard && selection && selection->IsPlayerControlling()) return true;
  if (CBUI_CardBar* bar = CBUI_CardBar::Instance()) bar->ShowCardInAction(true, true);
  if (!HudEventCallBack(EHudEvent::MOUSE_UP)) return false;
  const float held = engine::Time::realtimeSinceStartup() - m_hudEventData.downMousetime;
  const float dx = screenPosition.x - m_hudEventData.downMousePos.x;
  const float dy = screenPosition.y - m_hudEventData.downMousePos.y;
  const float moved = std::sqrt(dx * dx + dy * dy);
  CB_Manager* manager = CB_Manager::Instance();
  const bool current = manager && manager->IsCurrentUnit(m_unitid);
  CBUI_ViewControl* control = CBUI_ViewControl::Instance();
  if (current && touchCount < 2) {
    if (held > TAP_SECONDS || moved > TAP_PIXELS_CURRENT) {
      if (control) control->StartViewControl();
      return true;
    }
    StartCoroutine(ShowInfoButtonAtEndOfFrame());
  } else if (!current) {
    if (touchCount > 1 || held > TAP_SECONDS || moved >= TAP_PIXELS_OTHER) return true;
    StartCoroutine(ShowInfoButtonAtEndOfFrame());
  }
  if (control) control->StartViewControl();
  if (selection) {
    selection->UIClearCard();
    selection->UIEvent_MoveCancel();
  }
  return true;
}

engine::IEnumerator CBFI_HUD::ShowInfoButtonAtEndOfFrame() {
  // After the clear and the cancel of this frame have hidden the other units' extra HUD.
  co_yield engine::WaitForEndOfFrame();
  ShowShowUnitInfoBtn(true);
}

void CBFI_HUD::UpdateHud(const std::shared_ptr<CB_UnitObject>& unit) {
  if (!unit) return;
  ApplyReducedUIScale();
  m_unitid = unit->m_id;
  m_team = unit->m_team;
  m_isUnit = unit->unitData && unit->unitData->m_isUnit;
  ReadUISetting(unit);
  m_showHpNumber = m_uiSetting.ShowHpNumber;
  const float radius = unit->m_radius.engineUnit();
  if (CBFI_HUD_Circle* circle = hudCircle.Get()) circle->SetTeam(unit->m_team);
  Size(radius);
  m_clickEnabled = m_uiSetting.HudRadius != 0.0f;
  if (!m_clickEnabled) m_clickRadius = 0.0f;
  else m_clickRadius = m_uiSetting.HudRadius > 0.0f ? m_uiSetting.HudRadius : radius;
  m_unitCircle = unit->unitData && unit->unitData->m_targetable && radius > 0.0f && m_uiSetting.ShowUnitCircle;
  if (CBFI_HUD_Circle* circle = hudCircle.Get()) {
    circle->ShowFront(m_uiSetting.ShowFront);
    circle->SetTransparent(m_uiSetting.Transparent);
  }
  _hpMax = unit->GetStatusInt("HpMax", 0);
  _hp = m_showHpNumber ? unit->m_hp : _hpMax;
  if (!showHpPreview) m_hpText = m_showHpNumber ? std::to_string(_hp) : std::string("?????");
  if (_firstHud) {
    _lastHP = static_cast<float>(_hp);
    _firstHud = false;
  }
  // One icon per distinct look; the same icon of two buffs shows once.
  std::vector<std::tuple<const void*, int32_t, std::string>> taken;
  std::vector<std::shared_ptr<CB_Buff::CIcon>> icons;
  m_buffCount = 0;
  for (const auto& record : unit->m_buff) {
    if (!record || !record->m_buff()) continue;
    auto icon = record->m_buff()->GetIcon();
    if (!icon) continue;
    auto key = std::make_tuple(static_cast<const void*>(icon->Icon.get()), static_cast<int32_t>(icon->DurationType), icon->text);
    if (std::find(taken.begin(), taken.end(), key) != taken.end()) continue;
    taken.push_back(key);
    icons.push_back(icon);
    ++m_buffCount;
  }
  if (EnsurePiece()) FillBuffSlots(m_pieceParts, icons);
  UpdateSkillBar(unit);
}

void CBFI_HUD::ReadMoveKey() {
  // The acting unit's HUD owns the move key: pressing it anywhere on the field starts the unit's
  // move, and letting go places the aim where the pointer is.
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager || m_unitid < 0 || !manager->IsCurrentUnit(m_unitid)) return;
  CInputManager* input = CGlobalManager::InputManager();
  CBUI_InputController* controller = CBUI_InputController::Instance();
  CBUI_ActionSelection* selection = CBUI_ActionSelection::Instance();
  if (!input || !controller || !selection) return;
  if (input->IsActionPressedThisFrame(CBUI_InputController::ActionMove) && controller->CanMoveThisFrame())
    selection->UIEvent_MoveCard();
  if (input->IsActionReleasedThisFrame(CBUI_InputController::ActionMove) && controller->CanMoveThisFrame()) {
    selection->UITriggerConfirmThisFrame();
    // The same release must not also read as a cancel of what it confirmed.
    controller->SkipCancelThisFrame(true);
  }
}

void CBFI_HUD::Update() {
  ReadMoveKey();
  // The arc eases towards the hit points (or the preview) in game time.
  const float k = std::clamp(engine::Time::deltaTime() * 5.0f, 0.0f, 1.0f);
  if (showHpPreview) {
    _lastHP += (static_cast<float>(_hpPreview) - _lastHP) * k;
  } else {
    const float hp = static_cast<float>(_hp);
    const float tolerance = std::max(1e-6f * std::max(std::fabs(_lastHP), std::fabs(hp)),
                                     8.0f * std::numeric_limits<float>::min());
    if (std::fabs(_lastHP - hp) >= tolerance || _lastHpMax != _hpMax) {
      _lastHP += (hp - _lastHP) * k;
      if (std::fabs(hp - _lastHP) < 1.0f) _lastHP = hp;
      _lastHpMax = _hpMax;
      // Outside the player's choice the number counts along with the arc; while choosing, the
      // player reads the exact value at once.
      if (m_showHpNumber) {
        const CBUI_ActionSelection* selection = CBUI_ActionSelection::Instance();
        m_hpText = !selection || selection->InActionSelection()
                       ? std::to_string(_hp)
                       : std::to_string(static_cast<int32_t>(std::nearbyint(_lastHP)));
      }
    }
  }
  CycleBuffs();
}

void CBFI_HUD::CycleBuffs() {
  // Several icons take turns, one at a time, in slot order from the second; on unscaled time so
  // they keep their pace in a paused or sped-up battle.
  auto slot = [this](int32_t i) -> CBFI_HUD_Buff* {
    engine::GameObject* part = PiecePart(BuffSlotPart(static_cast<size_t>(i)));
    return part ? part->GetComponent<CBFI_HUD_Buff>() : nullptr;
  };
  if (m_buffCount <= 1) {
    m_buffIndex = 0;
    m_buffTimer = 0.0f;
    // A single icon stands still, fully shown.
    if (m_buffCount == 1)
      if (CBFI_HUD_Buff* only = slot(0); only && only->timer <= 0.0f) only->Show();
    return;
  }
  if (m_buffIndex >= m_buffCount) m_buffIndex %= m_buffCount;
  m_buffTimer -= engine::Time::unscaledDeltaTime();
  if (m_buffTimer > 0.0f) return;
  m_buffIndex = (m_buffCount + m_buffIndex + 1) % m_buffCount;
  m_buffTimer = BUFF_CYCLE_TIME;
  // The others go; the one whose turn it is fades in and out over its time.
  for (int32_t i = 0; i < m_buffCount && static_cast<size_t>(i) < BuffSlotCount(m_pieceParts); ++i)
    if (CBFI_HUD_Buff* other = slot(i); other && i != m_buffIndex) other->Hide();
  if (CBFI_HUD_Buff* shown = slot(m_buffIndex)) {
    // Drawn this frame, so the fade runs on an active slot from its first frame.
    CBUI_Utility::SetActive(shown->gameObject(), true);
    // While the unit's marks are hidden the turn passes on without a fade.
    if (shown->gameObject()->activeInHierarchy()) shown->StartCoroutine(shown->Animate());
  }
}

void CBFI_HUD::LateUpdate() {
  FaceCamera();
  DrawRings();
  DrawPiece();
}

namespace {
void TurnRing(CGeo2D_Cricle* ring, float degrees) {
  if (ring) ring->transform()->localRotation(engine::Quaternion::Euler(0.0f, degrees, 0.0f));
}
engine::Color Towards(engine::Color a, engine::Color b, float k) {
  return engine::Color(a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k);
}
}  // namespace

void CBFI_HUD::Size(float v) {
  if (v == m_size) return;
  const bool shown = v > 0.0f;
  if (engine::Transform* root = unitCircle.Get()) root->gameObject()->SetActive(shown);
  if (!shown) {
    m_size = v;
    return;
  }
  struct Ring {
    CGeo2D_Cricle* ring;
    float radius, thickness, fraction;
    engine::Color color;
  };
  const Ring rings[] = {
      {hpbar.Get(), v - 0.07f, 0.05f, 0.5f, {0.2f, 1.0f, 0.2f, 0.7f}},
      {hpPreviewBar.Get(), v - 0.07f, 0.05f, 0.5f, {0.2f, 1.0f, 0.2f, 0.7f}},
      {hpbarBase.Get(), v - 0.07f, 0.05f, 0.5f, {0.0f, 0.0f, 0.0f, 0.7f}},
      {hpbarTop.Get(), v - 0.07f, 0.05f, 0.5f, {1.0f, 1.0f, 1.0f, 1.0f}},
      {skillbar.Get(), v - 0.12f, 0.03f, 0.5f, SkillBarColor},
      {skillbarBase.Get(), v - 0.12f, 0.03f, 0.5f, {0.0f, 0.0f, 0.0f, 0.7f}},
      {skillbarTop.Get(), v - 0.12f, 0.03f, 0.5f, {1.0f, 1.0f, 1.0f, 1.0f}},
  };
  for (const Ring& r : rings)
    if (r.ring) r.ring->Init(r.radius, r.thickness, r.fraction, r.color);
  for (size_t k = 0; k < focusRing.size(); ++k)
    if (CGeo2D_Cricle* ring = focusRing[k].Get()) {
      ring->Init(v + 0.12f, 0.4f, 0.21f, engine::Color::white());
      TurnRing(ring, 45.0f + 90.0f * static_cast<float>(k));
    }
  if (CBFI_HUD_Circle* circle = hudCircle.Get()) circle->SetSize(v);
  if (engine::Transform* center = UnitCenter.Get()) center->localPosition(engine::Vector3(0.0f, v, 0.0f));
  if (engine::Transform* top = UnitTop.Get()) top->localPosition(engine::Vector3(0.0f, 1.2f * v, 0.0f));
  m_size = v;
}

void CBFI_HUD::DrawRings() {
  engine::Transform* root = unitCircle.Get();
  if (!root) return;
  const bool bars = m_unitCircle && m_shown && m_graphics && m_size > 0.0f && m_isUnit;
  root->gameObject()->SetActive(bars);
  if (!bars) return;
  const bool hpBar = m_uiSetting.ShowHpBar;
  for (CGeo2D_Cricle* ring : {hpbar.Get(), hpbarBase.Get(), hpbarTop.Get()})
    if (ring) ring->gameObject()->SetActive(hpBar);
  if (CGeo2D_Cricle* preview = hpPreviewBar.Get()) preview->gameObject()->SetActive(hpBar && showHpPreview);
  for (CGeo2D_Cricle* ring : {skillbar.Get(), skillbarBase.Get(), skillbarTop.Get()})
    if (ring) ring->gameObject()->SetActive(m_skillShown);
  const float k = std::clamp(engine::Time::deltaTime() * 5.0f, 0.0f, 1.0f);
  if (CGeo2D_Cricle* arc = hpbar.Get()) {
    arc->m_fraction(HpBarFraction());
    arc->m_color(Towards(arc->m_color(), showHpPreview ? engine::Color(0.0f, 1.0f, 0.0f, 0.75f)
                                                       : engine::Color(0.2f, 1.0f, 0.2f, 0.8f), k));
    TurnRing(arc, -90.0f);
  }
  if (CGeo2D_Cricle* base = hpbarBase.Get()) {
    base->m_fraction(0.5f);
    TurnRing(base, -90.0f);
  }
  if (CGeo2D_Cricle* preview = hpPreviewBar.Get(); preview && showHpPreview) {
    // The part a previewed action would take, from where the arc ends, pulsing red to green.
    preview->m_fraction(HpPreviewFraction());
    TurnRing(preview, -360.0f * HpBarFraction() - 90.0f);
    const float b = std::fabs(std::sin(5.0f * engine::Time::timeSinceLevelLoad()));
    preview->m_color(engine::Color((1.0f - b) * 0.6f, 0.2f + 0.8f * b, 0.0f, 0.8f));
  }
  if (CGeo2D_Cricle* arc = skillbar.Get(); arc && m_skillShown) {
    arc->m_fraction(m_skillFraction);
    arc->m_color(SkillBarColorNow());
    TurnRing(arc, -90.0f);
  }
  if (CGeo2D_Cricle* base = skillbarBase.Get()) {
    base->m_fraction(0.5f);
    TurnRing(base, -90.0f);
  }
}

void CBFI_HUD::FaceCamera() {
  auto report = [this](uint32_t bit, const char* message) {
    if (m_facingReported & bit) return;
    m_facingReported |= bit;
    CLog::Error(message, "CBFI_HUD");
  };
  CB_Camera* camera = CB_Camera::Instance();
  if (!camera) return report(1u, "CBFI_HUD: CB_Camera not exist");
  engine::Transform* lead = TowardsCam.empty() ? nullptr : TowardsCam.front().Get();
  if (!lead) return report(2u, "CBFI_HUD: TowardsCam[0] null");
  const engine::Camera* main = camera->mainCamera.Get();
  const engine::Transform* eye = main ? main->transform() : camera->transform();
  // Only the camera's yaw, turned about: the parts stand upright and show their front to it.
  const float yaw = eye->rotation().eulerAngles().y;
  lead->rotation(engine::Quaternion::Euler(0.0f, yaw + 180.0f, 0.0f));
  const engine::Quaternion facing = lead->rotation();
  for (size_t i = 1; i < TowardsCam.size(); ++i)
    if (engine::Transform* part = TowardsCam[i].Get()) part->rotation(facing);
}

namespace {

// The transform as a rect transform. Asked of the HUD's parts many times a frame: a transform
// of that very class needs no walk of the class tree.
engine::RectTransform* HudPieceRect(engine::Transform* t) {
  if (t && &typeid(*t) == &typeid(engine::RectTransform)) return static_cast<engine::RectTransform*>(t);
  return dynamic_cast<engine::RectTransform*>(t);
}
const engine::RectTransform* HudPieceRect(const engine::Transform* t) { return HudPieceRect(const_cast<engine::Transform*>(t)); }

// The piece is placed again each time a floating number measures the plates, mostly where it
// already stands: a value written as it is would only mark the piece's world places to be
// composed again, so only a value that differs in its bits is written.
bool HudSameBits(engine::Vector3 a, engine::Vector3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }
void HudMoveTo(engine::RectTransform* rt, engine::Vector2 at) {
  const engine::Vector3 now = rt->localPosition();
  if (!HudSameBits(now, engine::Vector3(at.x, at.y, now.z))) rt->anchoredPosition(at);
}
void HudScaleTo(engine::Transform* t, engine::Vector3 scale) {
  if (!HudSameBits(t->localScale(), scale)) t->localScale(scale);
}

// The parts of the screen piece the HUD draws, by their path in the piece.
enum HudPiecePart : size_t {
  kHpBar, kHpPreviewBar, kSkillBar, kCircle, kMoveable, kBuff0, kSkillBarBase = kBuff0 + 5, kHpBarBase, kHpNum,
  kHpNumBack, kLevelWarning, kCircleFront, kHpPreviewDead, kLocator, kShowUnitInfo, kHudText, kUnitInfoPanel, kBuffRow,
  kHudPieceParts
};
// Kept as strings: the paths are looked up many times a frame.
const std::string kHudPiecePaths[kHudPieceParts] = {
    "Hud/HpBar", "Hud/HpPreviewBar", "Hud/SkillBar", "Hud/Circle", "Hud/Moveable", "Hud/Buffs/Buff0", "Hud/Buffs/Buff1",
    "Hud/Buffs/Buff2", "Hud/Buffs/Buff3", "Hud/Buffs/Buff4", "Hud/SkillBarBase", "Hud/HpBarBase", "HpNum", "HpNumBack",
    "LevelWarning", "Hud/Circle/Front", "HpPreviewDead", "Locator", "ShowUnitInfo", "HudText", "UnitInfoPanel", "Hud/Buffs"};

// A part of the look every piece copies, as a look-up of its path would find it. Every HUD asks for
// the look's parts each frame; they are kept until objects are made, moved or destroyed (the look's
// part names are those its template gave, and nothing renames them).
const engine::Transform* HudLookPart(const engine::GameObject* look, size_t part) {
  thread_local const engine::GameObject* keptLook = nullptr;
  thread_local uint64_t keptAt = ~uint64_t{0};
  thread_local std::array<const engine::Transform*, kHudPieceParts> kept{};
  if (keptLook != look || keptAt != engine::HierarchyChangeCount()) {
    keptLook = look;
    keptAt = engine::HierarchyChangeCount();
    for (size_t i = 0; i < kHudPieceParts; ++i) kept[i] = look ? look->transform()->Find(kHudPiecePaths[i]) : nullptr;
  }
  return kept[part];
}

constexpr size_t kTemplateBuffSlots = 5;

// The buff slots are the template's five, then the copies made for more icons, kept after the
// named parts.
size_t BuffSlotCount(const std::vector<engine::Ref<engine::GameObject>>& parts) {
  return parts.size() < kHudPieceParts ? 0 : kTemplateBuffSlots + (parts.size() - kHudPieceParts);
}
size_t BuffSlotPart(size_t slot) {
  return slot < kTemplateBuffSlots ? kBuff0 + slot : kHudPieceParts + (slot - kTemplateBuffSlots);
}

// Each distinct icon gets its own slot with the buff's picture and its count (turns, ticks or
// times left); more icons than slots add a slot copied from the first, in its place.
void FillBuffSlots(std::vector<engine::Ref<engine::GameObject>>& parts,
                   const std::vector<std::shared_ptr<CB_Buff::CIcon>>& icons) {
  engine::GameObject* first = parts.size() > kBuff0 ? parts[kBuff0].Get() : nullptr;
  if (!first) return;
  for (size_t slot = BuffSlotCount(parts); slot < icons.size(); ++slot) {
    engine::GameObject* copy = engine::Object::Instantiate(first, first->transform()->parent());
    if (!copy) break;
    copy->name("Buff" + std::to_string(slot));
    CBUI_Utility::SetActive(copy, false);
    parts.emplace_back(copy);
  }
  for (size_t slot = 0; slot < icons.size() && slot < BuffSlotCount(parts); ++slot) {
    engine::GameObject* shown = parts[BuffSlotPart(slot)].Get();
    if (!shown) continue;
    const CB_Buff::CIcon& icon = *icons[slot];
    if (auto* buff = shown->GetComponent<CBFI_HUD_Buff>()) {
      buff->Set(icon);
      continue;
    }
    if (auto* image = shown->GetComponent<engine::Image>()) {
      std::shared_ptr<const engine::Sprite> picture = icon.Icon ? icon.Icon->Image : nullptr;
      // A buff without a picture keeps the slot's own colour; a picture is drawn as it is.
      if (picture) image->color(engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
      image->sprite(std::move(picture));
    }
    if (engine::Transform* label = shown->transform()->Find("Text"))
      if (auto* text = label->gameObject()->GetComponent<engine::Text>()) text->text(icon.text);
  }
}

}  // namespace

engine::GameObject* CBFI_HUD::PiecePart(size_t part) const {
  return part < m_pieceParts.size() ? m_pieceParts[part].Get() : nullptr;
}

std::optional<engine::Rect> CBFI_HUD::ScreenRect() const {
  if (!m_shown || !m_graphics || m_unitid < 0 || !m_isUnit) return std::nullopt;
  CBUI_Manager* manager = CBUI_Manager::Instance();
  engine::GameObject* look = manager ? manager->UnitHudTemplate() : nullptr;
  if (!look) return std::nullopt;
  const std::optional<engine::Vector2> at = CBUI_Utility::WorldToScreenPixels(transform()->position());
  if (!at) return std::nullopt;
  const engine::Canvas* canvas = manager->ScreenCanvas();
  const float scale = canvas && canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
  // Smaller under the player's reduced-UI setting.
  const float reduce = CPlayerSetting_GameSetting::ReduceUIScale() ? 0.8f : 1.0f;
  const auto* rt = HudPieceRect(look->transform());
  const engine::Vector2 size = rt ? rt->sizeDelta() : engine::Vector2(0.0f, 0.0f);
  const engine::Vector2 pivot = rt ? rt->pivot() : engine::Vector2(0.5f, 0.0f);
  const float w = size.x * reduce, h = size.y * reduce;
  // The piece hangs from its pivot, which stands over the unit.
  return engine::Rect(at->x / scale - w * pivot.x, at->y / scale - h * pivot.y, w, h);
}

namespace {

// The parts of the hit-point plate, which is moved off the plates of units standing close by while
// the circle and the marks at the feet stay with the unit.
constexpr size_t kPlateParts[] = {kHpNumBack, kHpNum, kHpBarBase, kSkillBarBase, kLevelWarning,
                                  kHpBar, kHpPreviewBar, kSkillBar, kHpPreviewDead};
// What a unit's plate is kept off: the plate with its bars, and the circle at the unit's feet just
// over it, which shows where the unit stands.
constexpr size_t kPlateCover[] = {kHpNumBack, kHpNum, kHpBarBase, kSkillBarBase, kLevelWarning, kCircle};

// The rectangle a part of the look covers, in the look's own units from its pivot, from the
// anchors, sizes and places the template gives (the template is never laid out: it is not drawn).
std::optional<engine::Rect> HudLookLocalRect(const engine::Transform* look, const engine::Transform* part) {
  const auto* rt = HudPieceRect(part);
  if (!look || !rt) return std::nullopt;
  if (part == look) {
    const engine::Vector2 size = rt->sizeDelta();
    return engine::Rect(-size.x * rt->pivot().x, -size.y * rt->pivot().y, size.x, size.y);
  }
  const std::optional<engine::Rect> p = HudLookLocalRect(look, part->parent());
  if (!p) return std::nullopt;
  const float ax0 = p->width * rt->anchorMin().x, ax1 = p->width * rt->anchorMax().x;
  const float ay0 = p->height * rt->anchorMin().y, ay1 = p->height * rt->anchorMax().y;
  const float w = ax1 - ax0 + rt->sizeDelta().x, h = ay1 - ay0 + rt->sizeDelta().y;
  const float px = p->x + ax0 + (ax1 - ax0) * rt->pivot().x + rt->anchoredPosition().x;
  const float py = p->y + ay0 + (ay1 - ay0) * rt->pivot().y + rt->anchoredPosition().y;
  if (!(w > 0.0f) || !(h > 0.0f)) return std::nullopt;
  return engine::Rect(px - w * rt->pivot().x, py - h * rt->pivot().y, w, h);
}

}  // namespace

std::optional<engine::Rect> CBFI_HUD::PlateRect() const {
  if (!m_unitCircle || !m_uiSetting.ShowHpBar || !fiShow) return std::nullopt;
  const std::optional<engine::Rect> at = ScreenRect();
  CBUI_Manager* manager = CBUI_Manager::Instance();
  engine::GameObject* look = manager ? manager->UnitHudTemplate() : nullptr;
  if (!at || !look) return std::nullopt;
  std::optional<engine::Rect> plate;
  for (size_t covered : kPlateCover) {
    const engine::Transform* part = HudLookPart(look, covered);
    // A level warning takes room only while it shows.
    if (!part || (covered == kLevelWarning && !m_levelWarning)) continue;
    const std::optional<engine::Rect> r = HudLookLocalRect(look->transform(), part);
    if (!r) continue;
    if (!plate) {
      plate = r;
      continue;
    }
    const float x0 = std::min(plate->xMin(), r->xMin()), y0 = std::min(plate->yMin(), r->yMin());
    plate = engine::Rect(x0, y0, std::max(plate->xMax(), r->xMax()) - x0, std::max(plate->yMax(), r->yMax()) - y0);
  }
  if (!plate) return std::nullopt;
  const auto* rt = HudPieceRect(look->transform());
  const engine::Vector2 pivot = rt ? rt->pivot() : engine::Vector2(0.5f, 0.0f);
  const float reduce = CPlayerSetting_GameSetting::ReduceUIScale() ? 0.8f : 1.0f;
  const float px = at->x + at->width * pivot.x, py = at->y + at->height * pivot.y;
  return engine::Rect(px + plate->x * reduce, py + plate->y * reduce, plate->width * reduce, plate->height * reduce);
}

void CBFI_HUD::PlacePlate(float lift) {
  CBUI_Manager* manager = CBUI_Manager::Instance();
  engine::GameObject* look = manager ? manager->UnitHudTemplate() : nullptr;
  if (!look) return;
  const float reduce = CPlayerSetting_GameSetting::ReduceUIScale() ? 0.8f : 1.0f;
  for (size_t part : kPlateParts) {
    engine::GameObject* shown = PiecePart(part);
    const engine::Transform* home = HudLookPart(look, part);
    auto* rt = shown ? HudPieceRect(shown->transform()) : nullptr;
    const auto* homeRt = HudPieceRect(home);
    if (!rt || !homeRt) continue;
    const engine::Vector2 at = homeRt->anchoredPosition();
    HudMoveTo(rt, engine::Vector2(at.x, at.y + lift / reduce));
  }
}

engine::GameObject* CBFI_HUD::EnsurePiece() {
  if (engine::GameObject* piece = m_piece.Get()) return piece;
  CBUI_Manager* manager = CBUI_Manager::Instance();
  engine::Transform* layer = manager ? manager->FieldHudLayer() : nullptr;
  engine::GameObject* look = manager ? manager->UnitHudTemplate() : nullptr;
  if (!layer || !look) return nullptr;
  engine::GameObject* made = engine::Object::Instantiate(look, layer);
  if (!made) return nullptr;
  made->name("Hud " + std::to_string(m_unitid));
  WireInfoButtons(made);
  m_piece = engine::Ref<engine::GameObject>(made);
  m_pieceParts.assign(kHudPieceParts, {});
  for (size_t i = 0; i < kHudPieceParts; ++i)
    if (engine::Transform* t = made->transform()->Find(kHudPiecePaths[i])) m_pieceParts[i] = engine::Ref<engine::GameObject>(t->gameObject());
  return made;
}

bool CBFI_HUD::AttachToUnitInfoPanel(engine::GameObject* attachment) {
  if (!attachment) return false;
  // The piece is made on first draw; a screen may attach its panel before that.
  if (!EnsurePiece()) return false;
  engine::GameObject* panel = PiecePart(kUnitInfoPanel);
  if (!panel) return false;
  attachment->transform()->SetParent(panel->transform(), false);
  return true;
}

engine::GameObject* CBFI_HUD::UnitInfoPanel() const { return PiecePart(kUnitInfoPanel); }

void CBFI_HUD::ApplyReducedUIScale() {
  const float scale = CPlayerSetting_GameSetting::ReduceUIScale() ? 0.8f : 1.0f;
  for (const auto& part : UIReduceTrs)
    if (engine::Transform* t = part.Get()) t->localScale(engine::Vector3(scale, scale, 1.0f));
}

std::optional<engine::Rect> CBFI_HUD::PlacePiece() {
  CBUI_Manager* manager = CBUI_Manager::Instance();
  engine::GameObject* piece = EnsurePiece();
  if (!piece || !manager) return std::nullopt;
  const std::optional<engine::Rect> at = ScreenRect();
  CBUI_Utility::SetActive(piece, at.has_value());
  if (!at) return std::nullopt;
  // The piece stands on its unit; units standing close together would draw their plates over
  // each other, so the manager lays the plates out for the frame and says how far this one rises.
  if (auto* rt = HudPieceRect(piece->transform()))
    HudMoveTo(rt, engine::Vector2(at->x + at->width * rt->pivot().x, at->y + at->height * rt->pivot().y));
  PlacePlate(manager->UnitHudLift(this));
  const float reduce = CPlayerSetting_GameSetting::ReduceUIScale() ? 0.8f : 1.0f;
  HudScaleTo(piece->transform(), engine::Vector3(reduce, reduce, 1.0f));
  return at;
}

void CBFI_HUD::DrawPiece() {
  const std::optional<engine::Rect> at = PlacePiece();
  if (!at) return;

  auto object = [this](size_t part) { return PiecePart(part); };
  auto image = [this](size_t part) -> engine::Image* {
    engine::GameObject* found = PiecePart(part);
    return found ? found->GetComponent<engine::Image>() : nullptr;
  };
  // The arcs are half rings (a full bar is 0.5); the screen bars draw them whole.
  if (engine::Image* hp = image(kHpBar)) hp->fillAmount(HpBarFraction() * 2.0f);
  if (engine::Image* preview = image(kHpPreviewBar)) {
    CBUI_Utility::SetActive(preview->gameObject(), showHpPreview);
    preview->fillAmount(_hpMax > 0 ? static_cast<float>(_hp) / static_cast<float>(_hpMax) : 0.0f);
  }
  if (engine::Image* skill = image(kSkillBar)) {
    skill->fillAmount(m_skillFraction * 2.0f);
    skill->color(SkillBarColorNow());
  }
  if (engine::Image* circle = image(kCircle))
    circle->color(m_team == EB_Team::Player1 || m_team == EB_Team::Player2 ? engine::Color(0.3f, 0.6f, 1.0f, 0.8f)
                                                                           : engine::Color(1.0f, 0.35f, 0.3f, 0.8f));
  CBUI_Utility::SetActive(object(kMoveable), m_moveable);
  const int32_t shownBuff = ShownBuffSlot();
  for (size_t i = 0; i < BuffSlotCount(m_pieceParts); ++i)
    CBUI_Utility::SetActive(object(BuffSlotPart(i)), static_cast<int32_t>(i) == shownBuff);
  const bool bars = m_unitCircle;
  const bool hpBar = bars && m_uiSetting.ShowHpBar;
  CBUI_Utility::SetActive(object(kCircle), bars);
  for (size_t ring : {kSkillBarBase, kSkillBar}) CBUI_Utility::SetActive(object(ring), bars && m_skillShown);
  for (size_t ring : {kHpBarBase, kHpBar}) CBUI_Utility::SetActive(object(ring), hpBar);
  if (!hpBar) CBUI_Utility::SetActive(object(kHpPreviewBar), false);
  // The number and the buff row are the field overlay proper: the manager hides them for panels
  // and presentations while the circle and the bars stay under the unit.
  for (size_t number : {kHpNum, kHpNumBack}) CBUI_Utility::SetActive(object(number), hpBar && fiShow);
  CBUI_Utility::SetActive(object(kBuffRow), fiShow && m_buffCount > 0);
  CBUI_Utility::SetActive(object(kLevelWarning), m_levelWarning);
  // The facing marks on the circle, and a thinner circle for a see-through unit.
  CBUI_Utility::SetActive(object(kCircleFront), m_uiSetting.ShowFront);
  if (engine::GameObject* circle = object(kCircle))
    if (auto* ring = dynamic_cast<engine::RectTransform*>(circle->transform()))
      ring->sizeDelta(engine::Vector2(ring->sizeDelta().x, m_uiSetting.Transparent ? 7.0f : 14.0f));
  if (engine::GameObject* t = object(kHpNum))
    if (auto* text = t->GetComponent<engine::Text>(); text && text->text() != m_hpText) text->text(m_hpText);
  CBUI_Utility::SetActive(object(kHpPreviewDead), HpPreviewDead());
  // A locator of its own plays its start and end and switches itself; a bare mark follows the flag.
  if (engine::GameObject* mark = object(kLocator); mark && !mark->GetComponent<CBFI_Locator>())
    CBUI_Utility::SetActive(mark, m_locator);
  PlaceLocator(*at);
  CBUI_Utility::SetActive(object(kShowUnitInfo), m_infoBtn);
  const CBFI_HUD_Text* line = gameObject()->GetComponent<CBFI_HUD_Text>();
  const bool lineShown = line && line->Shown() && !line->text().empty();
  CBUI_Utility::SetActive(object(kHudText), lineShown);
  if (lineShown)
    if (engine::GameObject* t = object(kHudText))
      if (auto* text = t->GetComponent<engine::Text>(); text && text->text() != line->text())
        text->text(line->text());
}

void CBFI_HUD::PlaceLocator(const engine::Rect& at) {
  // The locator stands on the unit's top, pointing down at it: its foot at the top anchor's place
  // on the screen.
  engine::GameObject* mark = PiecePart(kLocator);
  engine::Transform* top = UnitTop.Get();
  CBUI_Manager* manager = CBUI_Manager::Instance();
  if (!mark || !top || !manager || !mark->activeSelf()) return;
  auto* rt = dynamic_cast<engine::RectTransform*>(mark->transform());
  engine::GameObject* piece = m_piece.Get();
  auto* pieceRt = piece ? dynamic_cast<engine::RectTransform*>(piece->transform()) : nullptr;
  // The top anchor, or the top of what the model draws when that stands higher (a rig whose head
  // bone keeps its place at the feet would put the mark on the unit's face).
  engine::Vector3 over = top->position();
  if (CB_UnitViewRef* ref = m_view ? m_view->reference() : nullptr)
    for (engine::Renderer* body : ref->gameObject()->GetComponentsInChildren<engine::Renderer>())
      if (std::optional<engine::Bounds> box = body && body->enabled() ? engine::RendererWorldBounds(*body) : std::nullopt)
        over.y = std::max(over.y, box->max().y);
  const std::optional<engine::Vector2> head = CBUI_Utility::WorldToScreenPixels(over);
  if (!rt || !pieceRt || !head) return;
  const engine::Canvas* canvas = manager->ScreenCanvas();
  const float scale = canvas && canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
  const float reduce = CPlayerSetting_GameSetting::ReduceUIScale() ? 0.8f : 1.0f;
  const engine::Vector2 pivot = pieceRt->pivot();
  // The piece's pivot in canvas units, and the locator's anchor (the piece's top middle) above it.
  const float pivotX = at.x + at.width * pivot.x, pivotY = at.y + at.height * pivot.y;
  const float anchorY = pieceRt->sizeDelta().y * (rt->anchorMin().y - pivot.y);
  const float anchorX = pieceRt->sizeDelta().x * (rt->anchorMin().x - pivot.x);
  constexpr float kGap = 6.0f;
  rt->anchoredPosition(engine::Vector2((head->x / scale - pivotX) / reduce - anchorX, (head->y / scale - pivotY) / reduce - anchorY + kGap));
}

void CBFI_HUD::ShowAllGraphics(bool show) {
  m_graphics = show;
  if (engine::GameObject* parts = MovableParts.Get()) parts->SetActive(show);
}

void CBFI_HUD::ShowActionRange(std::vector<std::shared_ptr<CB_ActionContainer>> actionContainers,
                               std::vector<std::shared_ptr<CB_ActionContainer>> filter, float timeDelay) {
  if (WaitShowActionRange) StopCoroutine(WaitShowActionRange);
  WaitShowActionRange = StartCoroutine(ShowActionRangeAfter(std::move(actionContainers), std::move(filter), timeDelay));
}

engine::IEnumerator CBFI_HUD::ShowActionRangeAfter(std::vector<std::shared_ptr<CB_ActionContainer>> containers,
                                                   std::vector<std::shared_ptr<CB_ActionContainer>> filter, float delay) {
  if (delay > 0.0f) co_yield engine::WaitForSecondsRealtime(delay);
  WaitShowActionRange = {};
  CBFI_HUD_ActionArea* area = ActionArea.Get();
  CB_Manager* manager = CB_Manager::Instance();
  auto unit = manager && manager->WorldData() ? manager->WorldData()->GetUnitObject(m_unitid) : nullptr;
  if (area && unit) area->ShowArea(nullptr, unit, containers, filter);
}

void CBFI_HUD::HideActionRange() {
  if (WaitShowActionRange) StopCoroutine(WaitShowActionRange);
  WaitShowActionRange = {};
  if (CBFI_HUD_ActionArea* area = ActionArea.Get()) area->HideArea();
}

void CBFI_HUD::RestoreMovableParts() {
  engine::GameObject* parts = MovableParts.Get();
  if (!parts || !transform()) return;
  parts->transform()->SetParent(transform(), false);
  parts->transform()->localPosition(engine::Vector3::zero());
  parts->transform()->localRotation(engine::Quaternion::identity());
  parts->transform()->localScale(engine::Vector3::one());
}

CBFI_HUD_Text* CBFI_HUD::HudText() {
  CBFI_HUD_Text* line = gameObject()->GetComponent<CBFI_HUD_Text>();
  return line ? line : gameObject()->AddComponent<CBFI_HUD_Text>();
}

void CBFI_HUD::ShowHpPreview(int32_t hp) {
  if (!m_showHpNumber) {
    showHpPreview = false;
    m_hpText = "?????";
    _hpPreview = _hpMax;
    return;
  }
  showHpPreview = true;
  _hpPreview = hp;
  m_hpText = std::to_string(hp);
}

void CBFI_HUD::StopHpPreview() {
  showHpPreview = false;
  m_hpText = m_showHpNumber ? std::to_string(_hp) : std::string("?????");
}

void CBFI_HUD::UpdateSkillBar(const std::shared_ptr<CB_UnitObject>& unit) {
  std::shared_ptr<CB_UnitObject> u = unit;
  CB_Manager* manager = CB_Manager::Instance();
  if (!u && manager && manager->WorldData()) u = manager->WorldData()->GetUnitObject(m_unitid);
  if (!u) return;
  std::optional<std::string> lockedBy;
  if (manager && manager->LevelParam()) lockedBy = manager->LevelParam()->GetString("PlayerSkillLockedBy", "OWNER");
  const bool skillLocked =
      CB_Skill::Locked(u->GetStatusBool("SkillLocked", false), u->Ownership, u->IsOwnerGuildMember, lockedBy);
  // The arc shows the first usable skill proper; other unlocked entries (cards kept as skills)
  // are passed over.
  std::shared_ptr<CB_Skill> shown;
  if (!skillLocked)
    for (const auto& skill : u->m_skill) {
      if (!skill) continue;
      auto data = CDatabase::Action().GetData(skill->Actionid);
      if (!data) {
        CLog::Info("Cannot found skill: " + skill->Actionid, "CBFI_HUD");
        return;
      }
      if (data->m_category == EActionCategory::SKILL) {
        shown = skill;
        break;
      }
    }
  m_skillShown = shown != nullptr;
  if (!shown) return;
  const float c = shown->FullCoolDown == 0 ? 1.0f
                                           : static_cast<float>(shown->Charge()) / static_cast<float>(shown->FullCoolDown);
  lastSkillCharge = c;
  m_skillFraction = std::clamp(c, 0.0f, 1.0f) * 0.5f;
}

engine::Color CBFI_HUD::SkillBarColorNow() const {
  if (lastSkillCharge < 1.0f) return SkillBarColor;
  const float t = std::clamp(std::sin(SkillBarFlickTimeFactor * engine::Time::unscaledTime()), 0.0f, 1.0f);
  const engine::Color& a = SkillBarColor;
  const engine::Color& b = SkillBarFullFlickColor;
  return engine::Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

void CBFI_HUD::_InnerSelect(int32_t selectionMode) { (void)selectionMode; }

void CBFI_HUD::PlayVoice(const std::shared_ptr<engine::AudioClip>& clip) {
  // The unit's lines (hits, death, its voice buff) go out on its own source in the voice group, so
  // a new line replaces the unit's line in progress and leaves the other units' lines alone.
  if (!clip) return;
  if (CAudioManager* audio = CGlobalManager::IsInstanceExist() ? CGlobalManager::AudioManager() : nullptr)
    audio->SetMatchGroup(&m_voiceSource, CAudioManager::kVoiceGroup);
  m_voiceSource.Stop();
  m_voiceSource.PlayOneShot(clip, 1.0f);
}

void CBFI_HUD::UpdateMoveCount(const std::shared_ptr<CB_UnitObject>& unit, int32_t extraSp) {
  m_moveable = false;
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager || !unit || unit->m_id != m_unitid || unit->m_team != EB_Team::Player1) return;
  auto current = manager->m_currentUnit();
  if (!current || current->m_id != unit->m_id) return;
  const std::string moveId = unit->GetStatusString("MoveActionId", "");
  auto data = moveId.empty() ? nullptr : CDatabase::Action().GetData(moveId);
  auto action = data ? data->m_action() : nullptr;
  if (!action) return;
  m_moveable = unit->GetStatusInt("MoveCount", 0) < unit->GetStatusInt("MaxMoveCount", 1) &&
               unit->GetStatusInt("SP", 0) - extraSp - action->SPCost(unit) >= 0;
}

CBFI_Locator* CBFI_HUD::loactor() const {
  engine::GameObject* mark = PiecePart(kLocator);
  return mark ? mark->GetComponent<CBFI_Locator>() : nullptr;
}

void CBFI_HUD::ShowLocator(bool show) {
  m_locator = show;
  EnsurePiece();
  if (CBFI_Locator* locator = loactor()) locator->Show(show, m_team);
  if (!show) {
    m_clickHeight = 0.8f;
    m_clickRadius = 0.7f * m_size;
    return;
  }
  // The acting player unit is easier to grab: its whole size, and taller.
  CB_Manager* manager = CB_Manager::Instance();
  if (manager && manager->IsCurrentUnit(m_unitid) && m_team == EB_Team::Player1 && m_size > 0.0f) {
    m_clickHeight = 1.2f;
    m_clickRadius = m_size;
  }
}

void CBFI_HUD::ShowShowUnitInfoBtn(bool show) {
  m_infoBtn = show;
  if (!m_view || !m_view->unitObject()) {
    CLog::Error("UnitView.unitObject == null!!", "CBFI_HUD");
    return;
  }
  if (CBUI_UnitQueue* queue = CBUI_UnitQueue::Instance()) queue->SetTargetedUnit(show, m_unitid);
}

void CBFI_HUD::WireInfoButtons(engine::GameObject* piece) {
  auto button = [piece](const char* path) -> CUI_UGUIButton* {
    engine::Transform* part = piece->transform()->Find(path);
    return part ? part->gameObject()->GetComponent<CUI_UGUIButton>() : nullptr;
  };
  if (CUI_UGUIButton* hide = button("ShowUnitInfo/HideUnitInfoBtn"))
    hide->OnDown.Add([this](IUI_Button*) {
      m_infoBtn = false;
      if (CBUI_UnitQueue* queue = CBUI_UnitQueue::Instance()) queue->SetTargetedUnit(false, m_unitid);
    });
  CUI_UGUIButton* open = button("ShowUnitInfo/ShowUnitInfoBtn");
  if (!open) return;
  // Holding the button keeps the camera still, so the press is not taken for a drag of the view.
  open->OnDown.Add([](IUI_Button*) {
    if (CBUI_ViewControl* control = CBUI_ViewControl::Instance()) control->StopViewControl();
  });
  open->OnUp.Add([](IUI_Button*) {
    if (CBUI_ViewControl* control = CBUI_ViewControl::Instance()) control->StartViewControl();
  });
  open->OnPressed.Add([this](IUI_Button*) {
    m_infoBtn = false;
    if (CBUI_UnitQueue* queue = CBUI_UnitQueue::Instance()) queue->SetTargetedUnit(false, m_unitid);
    if (CBUI_ViewControl* control = CBUI_ViewControl::Instance()) control->StartViewControl();
    CB_Manager* manager = CB_Manager::Instance();
    auto unit = manager && manager->WorldData() ? manager->WorldData()->GetUnitObject(m_unitid) : nullptr;
    if (CBUI_Manager* ui = CBUI_Manager::Instance(); ui && unit) ui->ShowUnitInfo(true, unit);
  });
}

void CBFI_HUD::Show(bool show) { m_shown = show; }

void CBFI_HUD::FieldShow(bool show) { fiShow = show; }

engine::IEnumerator CBFI_HUD::OnSelfTurnStarted(std::shared_ptr<CB_TurnData> turn) {
  if (m_view) m_view->Select(CB_UnitView::ESelectionMode::CurrentTurn);
  if (turn) UpdateMoveCount(turn->m_currentUnit(), 0);
  co_return;
}

engine::IEnumerator CBFI_HUD::OnSelfTurnEnded(std::shared_ptr<CB_TurnData> turn) {
  (void)turn;
  if (m_view) m_view->Select(CB_UnitView::ESelectionMode::None);
  m_moveable = false;
  co_return;
}

engine::IEnumerator CBFI_HUD::OnBeforeAnyUnitAction(std::shared_ptr<CB_UnitObject> unit,
                                                   std::shared_ptr<CB_ActionNode> node) {
  (void)unit;
  (void)node;
  co_return;
}

engine::IEnumerator CBFI_HUD::OnAfterAnyUnitAction(std::shared_ptr<CB_UnitObject> unit,
                                                  std::shared_ptr<CB_ActionNode> node) {
  (void)unit;
  (void)node;
  CB_Manager* manager = CB_Manager::Instance();
  if (manager && manager->gamePhase() != CB_Manager::EGamePhase::FORMATION) {
    UpdateMoveCount(manager->m_currentUnit(), 0);
    RestoreMovableParts();
  }
  co_return;
}

engine::IEnumerator CBFI_HUD::OnTick() {
  // The arc follows the charge in the order the battle's steps are shown, not when the tick
  // changed the true world.
  engine::Ref<CBFI_HUD> self(this);
  CB_Coroutine_Utility::Next(CB_Coroutine_Utility::InnerWaitAnim([self] {
    if (CBFI_HUD* hud = self.Get()) hud->UpdateSkillBar(nullptr);
  }));
  co_return;
}
