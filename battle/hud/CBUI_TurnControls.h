#pragma once
// The turn controls of the acting player unit: the SP meter, the end-turn button, the turn panel
// that shows the unit, and the battle error line on which refused input is explained.
#include "engine/anim/Animator.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/hud/IBUI_Component.h"
#include "battle/input/CBUI_Card.h"
#include "core/base/CSingleton.h"
#include "engine/base/EnumNames.h"
#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/views/CClassIcon.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/CUI_InPhaseAnimation.h"
#include "ui/widgets/CUI_UGUIButton.h"

class CB_TurnData;
class CB_UnitObject;

// The SP meter: the true SP of the acting unit, or the SP that would remain while an action is aimed.
class CBUI_CostMeter : public CSingleton<CBUI_CostMeter> {
 public:
  // The true SP of the turn's unit; a preview value shows what would remain.
  void SetSP(const std::shared_ptr<CB_TurnData>& turnData, std::optional<int32_t> preview = std::nullopt);
  void SetSP(const std::shared_ptr<CB_UnitObject>& unit, int32_t preview);
  int32_t Subscribe(int32_t extraSp);
  void Unsubscribe(int32_t id);
  void UnsubscribeAllExtraSPUsing();
  // The sum of the SP reserved now.
  int32_t ExtraSPUsing() const;
  // Plays the not-enough-SP flash: the meter's "NotEnough" mark lights up and fades in real time.
  void ShowError();
  // Red digits above a half, white below; exactly a half changes nothing.
  void SetCostNumberColor(float r);
  // Eases the drawn value towards the SP to show and blinks the true SP behind a preview, in
  // real time so the meter keeps its pace at every game speed.
  void Update() override;
  // The value the bar draws now.
  float DrawnSP() const { return SpBuff; }

  int32_t TurnSP() const { return _turnSp; }
  int32_t CurrentSP() const { return _currentSp; }
  int32_t MaxSP() const { return _maxSP; }
  bool Previewing() const { return _currentSp != _turnSp; }
  // How often the not-enough flash was played, and how often the drawn value passed a whole SP.
  int32_t errorCount = 0;
  int32_t tickCount = 0;
  // The tick played as the drawn value passes a whole SP.
  engine::AssetRef<engine::AudioClip> ticksfx;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CBUI_CostMeter, ticksfx)}; }

 private:
  void Bind();
  // The parts that follow the values at once: the number and the true SP behind a preview.
  void DrawValues();
  void DrawBar(float value);

  bool _bound = false;
  engine::Ref<engine::Transform> Pointer;
  engine::Ref<engine::Image> SPBar;
  engine::Ref<engine::Image> SPBarOver;
  engine::Ref<engine::Image> SPBarUsing;
  engine::Ref<engine::Image> SPBarUsingOver;
  engine::Ref<engine::Text> SPNumber;
  engine::Ref<engine::Image> NotEnough;
  std::shared_ptr<engine::Tween> errorTween;
  float SpBuff = 12.0f;
  std::vector<std::pair<int32_t, int32_t>> keyExtraSP;
  int32_t subscribeNum = 0;
  int32_t _maxSP = 12;
  int32_t _currentSp = 12;
  int32_t _turnSp = 12;
  int32_t lastcost = -1;
};

// The button that waits, confirms a move or ends the turn; listeners may veto a press.
class CBUI_EndTurnButton : public CSingleton<CBUI_EndTurnButton>, public engine::IPointerClickHandler {
 public:
  enum class EMode : int32_t { WAIT = 0, MOVE_CONFIRM = 1, END = 2 };
  using DUICallback = std::function<bool(EMode mode)>;

  EMode Mode() const { return _mode; }
  // Shows the face of the mode: wait, confirm the move, or end the turn.
  void Mode(EMode mode);
  // False grows the hint that nothing is left to do (once until it is taken away); true removes it.
  void AnythingCanDoNow(bool can);
  void OnPointerClick(engine::PointerEventData& eventData) override;
  bool AnythingCanDo() const { return _anythingCanDo; }
  int32_t AddPressListener(DUICallback listener);
  void RemovePressListener(int32_t id);
  // The press: every listener in order may veto; then the move is confirmed or the turn ended
  // (with its sound).
  bool OnPress();
  // The wait-to-end-turn animation's event: its sound.
  void _Anim_WaitToEndTurnSFX();
  void Awake() override;
  // The keyboard's end-turn key presses the button in the frame it is performed.
  void Update() override;
  void OnDestroy() override;
  engine::AssetRef<engine::AudioClip> EndTurnSFX;
  engine::AssetRef<engine::AudioClip> ToEndTurnSFX;
  // Plays the button's states "Wait", "WaitToEndTurn" and "EndTurn" (the button's own when the
  // template names none).
  engine::Ref<engine::Animator> Animator;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CBUI_EndTurnButton, EndTurnSFX), CLIENT_FIELD(CBUI_EndTurnButton, ToEndTurnSFX),
                             CLIENT_FIELD(CBUI_EndTurnButton, Animator)};
  }

 private:
  void PlayState(const char* state);
  int32_t m_animEventId = 0;
  engine::Ref<engine::Animator> m_listened;
  EMode _mode = EMode::WAIT;
  bool _anythingCanDo = true;
  std::shared_ptr<engine::Tween> tween;
  std::vector<std::pair<int32_t, DUICallback>> _listeners;
  int32_t _nextId = 1;
};

// The full-charge effect over the skill bar: the full image, a shine and three bursts that play
// half a second (game time) after the charge is full, on unscaled time from then on.
class CBUI_PlayerTurnPanel_SkillBarMax_Vfx : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Image> fullImage;
  engine::Ref<engine::GameObject> Shining;
  engine::Ref<engine::Image> shiningVFXColor;
  engine::Ref<engine::GameObject> burstFlareVFX, burstCircleVFX, burstCenterVFX;
  engine::Ref<engine::Image> burstFlareVFXColor, burstCircleVFXColor, burstCenterVFXColor;
  // The sound of the bursts.
  engine::AssetRef<engine::AudioClip> sfx;

  static constexpr auto Fields() {
    using V = CBUI_PlayerTurnPanel_SkillBarMax_Vfx;
    return record::FieldList{CLIENT_FIELD(V, fullImage),          CLIENT_FIELD(V, Shining),
                             CLIENT_FIELD(V, shiningVFXColor),    CLIENT_FIELD(V, burstFlareVFX),
                             CLIENT_FIELD(V, burstCircleVFX),     CLIENT_FIELD(V, burstCenterVFX),
                             CLIENT_FIELD(V, burstFlareVFXColor), CLIENT_FIELD(V, burstCircleVFXColor),
                             CLIENT_FIELD(V, burstCenterVFXColor), CLIENT_FIELD(V, sfx)};
  }

  void Awake() override;
  // On once: a second call while it is on does nothing.
  void OnMax();
  void OnNonMax();
  void Show(bool show);
  void _editor_Show() { Show(true); }
  void _editor_Hide() { Show(false); }
  bool IsShow() const { return isShow; }
  // How many times the bursts were played.
  int32_t Plays() const { return plays_; }

 private:
  engine::IEnumerator PlayAfterWait();
  void KillTweens();
  void HideSteps();
  void PlaySteps();
  bool isShow = false;
  int32_t plays_ = 0;
  engine::Coroutine waitTask_;
};

// The panel of the acting player unit: its portrait and class, its first skill as a charge bar
// with a card that rises when the skill is ready, the SP meter and the end-turn button.
class CBUI_PlayerTurnPanel : public CSingleton<CBUI_PlayerTurnPanel>, public IBUI_Component {
 public:
  engine::Ref<engine::GameObject> Block;
  engine::Ref<CUI_UGUIButton> ResetCameraBtn;
  engine::Ref<engine::Transform> CharIconTransition;
  // The portrait: the unit asset's large thumbnail, in the template's tint.
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> CharIcon;
  engine::Ref<CClassIcon> ClassIcon;
  engine::Ref<engine::GameObject> SkillBarGameObject;
  engine::Ref<engine::GameObject> SkillNotAvaGameObject;
  engine::Ref<engine::Image> SkillBar;
  engine::Ref<engine::Text> SkillCoolDownText;
  engine::Ref<CBUI_PlayerTurnPanel_SkillBarMax_Vfx> SkillCoolDownOver;
  engine::Ref<engine::Transform> SkillCardOnTrs;
  engine::Ref<engine::Transform> SkillCardOffTrs;
  engine::Ref<CBUI_Card> SkillCard;
  // The card region's markers handed to the skill card.
  engine::Ref<engine::Transform> RegionY, RegionX1, RegionX2;
  engine::Ref<CUI_UGUIButton> SkillPreviewBtn;
  engine::Ref<engine::GameObject> SkillReadyEffect;
  engine::Ref<CUI_InPhaseAnimation> CardOnAnimation;

  static constexpr auto Fields() {
    using P = CBUI_PlayerTurnPanel;
    return record::FieldList{CLIENT_FIELD(P, Block),           CLIENT_FIELD(P, ResetCameraBtn),
                             CLIENT_FIELD(P, CharIconTransition), CLIENT_FIELD(P, CharIcon),
                             CLIENT_FIELD(P, ClassIcon),
                             CLIENT_FIELD(P, SkillBarGameObject), CLIENT_FIELD(P, SkillNotAvaGameObject),
                             CLIENT_FIELD(P, SkillBar),        CLIENT_FIELD(P, SkillCoolDownText),
                             CLIENT_FIELD(P, SkillCoolDownOver), CLIENT_FIELD(P, SkillCardOnTrs),
                             CLIENT_FIELD(P, SkillCardOffTrs), CLIENT_FIELD(P, SkillCard),
                             CLIENT_FIELD(P, RegionY),         CLIENT_FIELD(P, RegionX1),
                             CLIENT_FIELD(P, RegionX2),        CLIENT_FIELD(P, SkillPreviewBtn),
                             CLIENT_FIELD(P, SkillReadyEffect), CLIENT_FIELD(P, CardOnAnimation)};
  }

  void Start() override;
  void Show(bool show, bool anim) override;
  void OnUIState(IB_BattleUI::EUIState state, bool anim) override;
  void SetChar(const std::shared_ptr<CB_UnitObject>& unit);
  // Redraws the skill bar, its text and the card from the unit's first skill; resetcon rebuilds a
  // card that is being aimed too and lets the full-charge effect start.
  void ResetSkill(bool resetcon);
  // Raises the skill card as ready, or lowers it.
  void SetCardState(bool on);
  // The press-and-hold preview of a skill that is not ready.
  void SkillPreviewDown();
  void SkillPreviewUp();
  // Recentres the camera on the acting player unit while a selection runs.
  void ResetCamera();
  // Scales the portrait group up under the reduced-UI setting.
  void UpdateUISize();

  bool Shown() const { return _show; }
  bool CharIconShown() const { return _charIcon; }
  const std::shared_ptr<CB_UnitObject>& Unit() const { return _Unit; }
  bool SkillReady() const { return _skillReady; }
  bool SkillMaxed() const { return skillMaxed; }
  bool SmallUI() const { return smallUI; }

 private:
  engine::IEnumerator WaitAnimation();
  bool Locked() const;
  void KillCardTweens();
  std::shared_ptr<CB_UnitObject> _Unit;
  std::shared_ptr<CBUI_Card::CCardRegion> CardRegion = std::make_shared<CBUI_Card::CCardRegion>();
  engine::Coroutine WaitAnimationCor;
  bool _show = false;
  bool _charIcon = false;
  bool _skillReady = false;
  std::optional<engine::Color> portraitTint_;
  bool skillMaxed = false;
  bool smallUI = false;
  bool _registered = false;
};

// The battle error line.
class CBUI_ErrorMessage : public CSingleton<CBUI_ErrorMessage> {
 public:
  // Seconds of real time a line stays before it fades.
  static constexpr float SHOW_TIME = 0.8f;
  void Show(const std::string& text);
  void Hide();
  void Update() override;
  bool Shown() const { return _shown; }
  const std::string& Text() const { return _text; }

 private:
  std::string _text;
  bool _shown = false;
  float _shownAt = 0.0f;
};

CLIENT_ENUM(CBUI_EndTurnButton::EMode, WAIT, MOVE_CONFIRM, END);
