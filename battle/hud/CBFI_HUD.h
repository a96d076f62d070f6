#pragma once
// The field HUD of one unit, on the unit's field root: its circle and hit points, the locator
// over the acting unit, its move mark, its voice and its turn and action hooks.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "player/EB_Team.h"
#include "battle/hud/IBUI_Component.h"
#include "data/CUnitReader.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/object/GameObject.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

class CB_UnitView;
class CB_UnitObject;
class CBFI_HUD_Text;
class CBFI_HUD_ActionArea;
class CBFI_HUD_Circle;
class CBFI_Locator;
class CGeo2D_Cricle;
class CB_ActionContainer;
class CB_TurnData;
class CB_ActionNode;

class CBFI_HUD : public engine::MonoBehaviour, public IBFI_Component {
 public:
  // The pointer events on the unit that other parts may take over.
  enum class EHudEvent : int32_t { MOUSE_DOWN = 0, MOUSE_UP = 1 };
  // Where (screen pixels) and when (real seconds since start-up) the last press began.
  struct HUDEventData {
    engine::Vector3 downMousePos;
    float downMousetime = 0.0f;
  };
  // A listener of the unit's pointer events; false means it handled the event, and neither later
  // listeners nor the HUD's own handling run.
  using DOnHudEvent = std::function<bool(EHudEvent, const HUDEventData&, CB_UnitView*)>;
  // A listener is held once: registering it again moves it to the end. Ids name listeners.
  int32_t RegisterOnHudEvent(int32_t id, DOnHudEvent listener);
  void UnRegisterOnHudEvent(int32_t id);
  // Runs the listeners in registration order; true when all of them (or none) agreed.
  bool HudEventCallBack(EHudEvent event);
  // A press on the unit began at the pointer's screen position (recorded when at most one touch
  // is down): the listeners hear of it, and a press on the acting unit, while the player is not
  // already choosing, starts its move. Answers whether the listeners agreed.
  bool PressBegan(engine::Vector3 screenPosition, int32_t touchCount);
  // The press ended with the pointer there: the card bar comes back, and unless a listener takes
  // the release, a tap (at most 0.3 s, and under 50 pixels on another unit or at most 150 on the
  // acting one) opens the info-button panel; a longer press or a drag gives the camera back.
  // Answers whether the listeners agreed.
  bool PressEnded(engine::Vector3 screenPosition, int32_t touchCount);
  // The press started the unit's move.
  bool calledMoveCard() const { return m_calledMoveCard; }
  // Seconds and screen pixels that still make a press a tap.
  static constexpr float TAP_SECONDS = 0.3f;
  static constexpr float TAP_PIXELS_OTHER = 50.0f;
  static constexpr float TAP_PIXELS_CURRENT = 150.0f;
  const HUDEventData& hudEventData() const { return m_hudEventData; }
  size_t HudEventListenerCount() const { return _OnHudEvent.size(); }

  // Registers with the battle UI manager as a field overlay while it exists.
  void Start() override;
  void OnDestroy() override;
  void ShowAllGraphics(bool show) override;
  bool GraphicsShown() const { return m_graphics; }
  // The info-button panel over the unit, and the unit's mark in the turn-order bar with it.
  void ShowShowUnitInfoBtn(bool show);
  bool UnitInfoBtnShown() const { return m_infoBtn; }
  void SetUp(CB_UnitView* view);
  // Refreshes from the unit's state: team, hit points and their number, buff icons, skill charge.
  void UpdateHud(const std::shared_ptr<CB_UnitObject>& unit);
  void Update() override;
  // Draws the HUD on the battle screen's field layer, over the unit.
  void LateUpdate() override;
  // Where the HUD's piece stands this frame over its unit, in the field layer's units, and its
  // size there; nothing while the HUD is not drawn.
  std::optional<engine::Rect> ScreenRect() const;
  // Where the hit-point plate (the number on its plate, the bars and the marks beside them, in
  // front of the unit's feet) stands this frame with the circle at the feet over it, before the
  // plate is moved off other units', in the field layer's units; nothing while it is not drawn.
  std::optional<engine::Rect> PlateRect() const;
  // Puts the look and its plate where they stand this frame, before the HUD draws the rest of it:
  // what is placed over the units measures the plates there, whichever runs first in the frame.
  // Returns where the look stands, as ScreenRect.
  std::optional<engine::Rect> PlacePiece();
  // The HUD's look on the field layer (made from the layer's template on first draw).
  engine::GameObject* ScreenPiece() const { return m_piece.Get(); }
  // Hit points after a previewed action, shown until the preview stops.
  void ShowHpPreview(int32_t hp);
  void StopHpPreview();
  void UpdateSkillBar(const std::shared_ptr<CB_UnitObject>& unit);
  void UpdateMoveCount(bool canMove) { m_moveable = canMove; }
  // The skill arc's colour now: flickering towards the full colour while the skill is charged.
  engine::Color SkillBarColorNow() const;
  bool SkillBarShown() const { return m_skillShown; }

  int32_t unitid() const { return m_unitid; }
  int32_t Hp() const { return _hp; }
  int32_t HpMax() const { return _hpMax; }
  const std::string& HpText() const { return m_hpText; }
  // The half-ring arcs: a full bar is 0.5.
  float HpBarFraction() const { return _hpMax > 0 ? _lastHP * 0.5f / static_cast<float>(_hpMax) : 0.0f; }
  float HpPreviewFraction() const {
    return showHpPreview && _hpMax > 0 ? (static_cast<float>(_hp) - _lastHP) * 0.5f / static_cast<float>(_hpMax) : 0.0f;
  }
  float SkillBarFraction() const { return m_skillFraction; }
  bool HpPreviewShown() const { return showHpPreview; }
  bool HpPreviewDead() const { return showHpPreview && _hpPreview < 1; }
  bool Moveable() const { return m_moveable; }
  int32_t buffCount() const { return m_buffCount; }
  void _InnerSelect(int32_t selectionMode);
  // Plays the clip on the HUD's voice source, cutting off a voice in progress; null does nothing.
  void PlayVoice(const std::shared_ptr<engine::AudioClip>& clip);
  // The unit's own voice source, sent to the mixer's voice group: one line at a time.
  const engine::AudioSource& VoiceSource() const { return m_voiceSource; }
  // The move mark of the acting player unit.
  void UpdateMoveCount(const std::shared_ptr<CB_UnitObject>& unit, int32_t extraSp);
  // The locator arrow over the unit (and the wider click area of the acting player unit).
  void ShowLocator(bool show);
  // The locator on the HUD's screen piece; null before the piece is made.
  CBFI_Locator* loactor() const;
  // The unit's circle and hit-point number (hidden once the unit has died). The battle UI
  // manager's hiding of the field overlays goes through the field face's Show instead, which
  // hides the number and the buff row only.
  void Show(bool show);
  // The floating text over the unit (made on the HUD's object on first use).
  CBFI_HUD_Text* HudText();
  // The reach of the given cards round the unit (of its whole usable hand when none is given),
  // after a delay of real time when one is asked; a newer call or a hide replaces a pending one.
  void ShowActionRange(std::vector<std::shared_ptr<CB_ActionContainer>> actionContainers,
                       std::vector<std::shared_ptr<CB_ActionContainer>> filter = {}, float timeDelay = 0.0f);
  void HideActionRange();
  // The HUD parts a move preview carries to where the unit would stand, back under the HUD.
  void RestoreMovableParts();

  // Puts another screen's object under the HUD's unit-info panel, keeping its local placement;
  // false when the HUD has no look to hold it (no battle UI).
  bool AttachToUnitInfoPanel(engine::GameObject* attachment);
  engine::GameObject* UnitInfoPanel() const;
  // Shrinks the listed parts while the player's reduced-UI setting is on.
  void ApplyReducedUIScale();

  // From the field root's template: the range rings and the parts a move preview carries.
  engine::Ref<CBFI_HUD_ActionArea> ActionArea;
  engine::Ref<engine::GameObject> MovableParts;
  // Parts that turn to face the battle camera each frame; the first leads, the others copy it.
  std::vector<engine::Ref<engine::Transform>> TowardsCam;
  // Parts shrunk under the player's reduced-UI setting.
  std::vector<engine::Ref<engine::Transform>> UIReduceTrs;
  // The rings on the ground round the unit, from the field root's template: the circle in team
  // colours, the hit-point and skill arcs with their dark bases, the focus-ring segments, and the
  // anchors at the unit's centre and top. Each may be absent.
  engine::Ref<engine::Transform> unitCircle;
  engine::Ref<CBFI_HUD_Circle> hudCircle;
  engine::Ref<CGeo2D_Cricle> hpbar, hpPreviewBar, hpbarBase, hpbarTop;
  engine::Ref<CGeo2D_Cricle> skillbar, skillbarBase, skillbarTop;
  std::vector<engine::Ref<CGeo2D_Cricle>> focusRing;
  engine::Ref<engine::Transform> UnitCenter, UnitTop;
  // The HUD's radius in world units: setting it lays the rings and anchors out for it; 0 or less
  // hides the rings and keeps their old geometry. −1 until the first refresh.
  float Size() const { return m_size; }
  void Size(float value);
  engine::Color SkillBarColor{1.0f, 0.8f, 0.2f, 1.0f};
  engine::Color SkillBarFullFlickColor{1.0f, 1.0f, 1.0f, 1.0f};
  float SkillBarFlickTimeFactor = 5.0f;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CBFI_HUD, ActionArea), CLIENT_FIELD(CBFI_HUD, MovableParts),
                             CLIENT_FIELD(CBFI_HUD, SkillBarColor), CLIENT_FIELD(CBFI_HUD, SkillBarFullFlickColor),
                             CLIENT_FIELD(CBFI_HUD, SkillBarFlickTimeFactor), CLIENT_FIELD(CBFI_HUD, TowardsCam),
                             CLIENT_FIELD(CBFI_HUD, UIReduceTrs), CLIENT_FIELD(CBFI_HUD, unitCircle),
                             CLIENT_FIELD(CBFI_HUD, hudCircle), CLIENT_FIELD(CBFI_HUD, hpbar),
                             CLIENT_FIELD(CBFI_HUD, hpPreviewBar), CLIENT_FIELD(CBFI_HUD, hpbarBase),
                             CLIENT_FIELD(CBFI_HUD, hpbarTop), CLIENT_FIELD(CBFI_HUD, skillbar),
                             CLIENT_FIELD(CBFI_HUD, skillbarBase), CLIENT_FIELD(CBFI_HUD, skillbarTop),
                             CLIENT_FIELD(CBFI_HUD, focusRing), CLIENT_FIELD(CBFI_HUD, UnitCenter),
                             CLIENT_FIELD(CBFI_HUD, UnitTop)};
  }

  engine::IEnumerator OnSelfTurnStarted(std::shared_ptr<CB_TurnData> turn);
  engine::IEnumerator OnSelfTurnEnded(std::shared_ptr<CB_TurnData> turn);
  engine::IEnumerator OnBeforeAnyUnitAction(std::shared_ptr<CB_UnitObject> unit, std::shared_ptr<CB_ActionNode> node);
  engine::IEnumerator OnAfterAnyUnitAction(std::shared_ptr<CB_UnitObject> unit, std::shared_ptr<CB_ActionNode> node);
  engine::IEnumerator OnTick();

  // The unit's HUD settings from its "UI" parameters, read at each refresh.
  const CUnitReader::CUnitUISetting& UnitUISetting() const { return m_uiSetting; }
  // The unit's circle and bars (hidden for an untargetable unit, a unit of no size or one whose
  // settings hide its circle), and the hit-point bar and number (hidden by the settings).
  bool UnitCircleShown() const { return m_unitCircle; }
  bool HpBarShown() const { return m_uiSetting.ShowHpBar; }
  // The pointer target: off for a HUD radius of 0; the setting's radius, or the unit's own.
  bool ClickEnabled() const { return m_clickEnabled; }
  float ClickRadius() const { return m_clickRadius; }
  float ClickHeight() const { return m_clickHeight; }
  // The mark over an enemy more than two levels above the player's strongest unit.
  bool LevelWarningShown() const { return m_levelWarning; }
  // The buff icon slot shown now while several cycle (each for 1.5 s), or -1 for none.
  int32_t ShownBuffSlot() const { return m_buffCount <= 0 ? -1 : (m_buffCount == 1 ? 0 : m_buffIndex); }
  // Seconds each icon shows while several cycle.
  static constexpr float BUFF_CYCLE_TIME = 1.5f;

  CB_UnitView* view() const { return m_view; }
  bool LocatorShown() const { return m_locator; }
  bool Shown() const { return m_shown; }
  // The field overlays are shown (the number and the buff row follow it).
  bool FieldShown() const { return fiShow; }

 protected:
  void FieldShow(bool show) override;

 private:
  bool fiShow = true;
  CB_UnitView* m_view = nullptr;
  bool m_locator = false;
  bool m_shown = true;
  bool m_graphics = true;
  bool m_infoBtn = false;
  bool m_registered = false;
  int32_t m_unitid = -1;
  int32_t _hp = 0;
  int32_t _hpMax = 0;
  int32_t _hpPreview = 0;
  float _lastHP = 0.0f;
  bool _firstHud = true;
  bool showHpPreview = false;
  bool m_showHpNumber = true;
  bool m_isUnit = true;  // false for the battle's own units (system, recorder): they stand nowhere and show no HUD
  std::string m_hpText;
  float m_skillFraction = 0.0f;
  bool m_moveable = false;
  int32_t m_buffCount = 0;
  EB_Team m_team = EB_Team::NotSet;
  CUnitReader::CUnitUISetting m_uiSetting;
  bool m_unitCircle = true;
  float m_clickRadius = 0.0f;
  float m_clickHeight = 0.8f;
  bool m_clickEnabled = false;
  float m_size = -1.0f;
  float lastSkillCharge = -1.0f;
  bool m_skillShown = false;
  int32_t _lastHpMax = 0;
  void WireInfoButtons(engine::GameObject* piece);
  void FaceCamera();
  engine::IEnumerator ShowInfoButtonAtEndOfFrame();
  bool m_calledMoveCard = false;
  // The facing faults already logged by this HUD (one bit each), so a missing camera or part is
  // said once, not every frame.
  uint32_t m_facingReported = 0;
  bool m_levelWarning = false;
  int32_t m_buffIndex = 0;
  float m_buffTimer = 0.0f;
  void ReadMoveKey();
  // UnitTop at the model's head height, or at the model's own top point.
  void PlaceUnitTop(CB_UnitView* view);
  // The locator's place in the piece: on the unit's top.
  void PlaceLocator(const engine::Rect& at);
  // The plate's parts at their places in the look, raised by `lift` (field layer units).
  void PlacePlate(float lift);
  void ReadUISetting(const std::shared_ptr<CB_UnitObject>& unit);
  void UpdateLevelWarning(const std::shared_ptr<CB_UnitObject>& unit);
  void CycleBuffs();
  void DrawPiece();
  // The ground rings this frame: which show, the arcs' fractions, turns and colours.
  void DrawRings();
  engine::GameObject* EnsurePiece();
  engine::IEnumerator ShowActionRangeAfter(std::vector<std::shared_ptr<CB_ActionContainer>> containers,
                                           std::vector<std::shared_ptr<CB_ActionContainer>> filter, float delay);
  // The screen piece's parts by path, found once per piece: the piece is drawn every frame and its
  // parts come from its template, so walking its tree by name each time is wasted work.
  engine::GameObject* PiecePart(size_t part) const;
  engine::AudioSource m_voiceSource;
  engine::Ref<engine::GameObject> m_piece;
  std::vector<engine::Ref<engine::GameObject>> m_pieceParts;
  engine::Coroutine WaitShowActionRange;
  std::vector<std::pair<int32_t, DOnHudEvent>> _OnHudEvent;
  HUDEventData m_hudEventData;
};
