#pragma once
// The guidance a scripted battle lesson lays over the battle HUD, and the tells with which a
// lesson asks the player for exactly one kind of input: a hand card on a target, the skill card,
// a move, or the end of the turn. Every other press is swallowed and reported to the lesson's
// error callback, so the lesson can say what was expected instead.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/math/CGridVector.h"
#include "battle/hud/CBUI_TurnControls.h"
#include "battle/input/CBUI_Card.h"
#include "battle/modes/CB_FieldBuffView.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/LiveCount.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/object/GameObject.h"
#include "engine/render/Sprite.h"
#include "ui/tutorial/QvTutorialBounds.h"

class CUI_Transition;
class IUI_AtlasSpriteAssigner_Single;
class IUI_Button;
class QvTutorial2DRingHintParticleController;
class QvTutorialDragLineController;
namespace engine {
class Animator;
class Text;
}  // namespace engine

// The hooks a tell puts on the battle input, remembered so that exactly those come off again.
class CB_TutorialInputHooks {
 public:
  void OnCard(CBUI_Card* card, CBUI_Card::CCardEvent CBUI_Card::*event, CBUI_Card::DUICallback handler);
  void OnEndTurn(CBUI_EndTurnButton* button, CBUI_EndTurnButton::DUICallback handler);
  // Every hand card of the card bar (press, release and leave) gets the handler.
  void OnEveryHandCard(const CBUI_Card::DUICallback& handler);
  void RemoveAll();
  bool Empty() const { return cards_.empty() && buttons_.empty(); }

 private:
  struct CardHook {
    engine::Ref<CBUI_Card> card;
    CBUI_Card::CCardEvent CBUI_Card::*event;
    int32_t id;
  };
  struct ButtonHook {
    engine::Ref<CBUI_EndTurnButton> button;
    int32_t id;
  };
  std::vector<CardHook> cards_;
  std::vector<ButtonHook> buttons_;
};

// A refused card press: the card's controller lets go of the press (holding, selection and
// pressed state), and the lesson hears of it.
bool CB_TutorialRefuseCard(CBUI_Card* card, const std::function<void()>& onError, bool callbackBetween);
// The offset factor of the HUD hints: the square of the UI scale factor (0.64 reduced, else 1).
float CB_TutorialOffsetScale();
// Where a unit's view stands on the battle UI layer; none while the unit has no view.
std::optional<engine::Vector3> CB_TutorialUnitUIPosition(const CB_UnitObject* unit);
// Where a point of the battle UI layer shows on the screen (pixels from the bottom left).
engine::Vector2 CB_TutorialUIToScreen(engine::Vector3 ui);
// Where a HUD element's pivot shows on the screen, by its canvas's layout.
engine::Vector2 CB_TutorialScreenPositionOf(const engine::Transform* t);
// Draws the guide's line from one screen point to another: started when it is not up yet, else
// moved.
void CB_TutorialDrawLine(QvTutorialDragLineController* line, engine::Vector2 fromScreen, engine::Vector2 toScreen);

class CB_Tutorial_Hand : public engine::Cloneable<CB_Tutorial_Hand, engine::MonoBehaviour> {
 public:
  enum class EPointerDirection : int32_t { POINTING_UP = 0, POINTING_DOWN = 1 };
  std::vector<engine::Ref<engine::GameObject>> Hand;

  void Show(EPointerDirection direction);
  void Hide();

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CB_Tutorial_Hand, Hand)}; }

 protected:
  void Start() override;

 private:
  bool shown_ = false;
};

// The lesson's speech box: one text (and picture) at a time, closed by its small button, by a tap
// anywhere, or by itself after a time, as the lesson asks.
class CB_Tutorial_Dialog : public engine::Cloneable<CB_Tutorial_Dialog, CB_FieldBuffView> {
 public:
  enum class EDialogSkipType : int32_t { HIT_DIALOG = 0, HIT_SCREEN = 1, TIME_ESCAPE = 2 };
  struct CDialogParam {
    std::string Text;
    // None hides the picture.
    std::shared_ptr<const engine::Sprite> Icon;
    EDialogSkipType SkipType = EDialogSkipType::HIT_DIALOG;
    float TimeEscape = -1.0f;
  };

  engine::Ref<engine::GameObject> Dialog;
  engine::Ref<engine::Text> Text;
  engine::Ref<IUI_AtlasSpriteAssigner_Single> Icon;
  engine::Ref<engine::GameObject> NextBtn;
  engine::Ref<IUI_Button> SkipBtnSmall;
  engine::Ref<IUI_Button> SkipBtnFullScreen;
  engine::Ref<engine::Animator> Animator;
  std::optional<CDialogParam> _param;
  bool skip = false;
  bool showing = false;

  // How many boxes exist: a player's run looks for a shown one only while there is any.
  static size_t LiveCount() { return engine::LiveCount<CB_Tutorial_Dialog>::Count(); }

  // Runs inside the caller's task and ends once the box has closed; a box still on display is
  // taken down first.
  engine::IEnumerator ShowDialog(CDialogParam param);

  static constexpr auto Fields() {
    using D = CB_Tutorial_Dialog;
    return record::FieldList{CLIENT_FIELD(D, Dialog),      CLIENT_FIELD(D, Text),
                             CLIENT_FIELD(D, Icon),        CLIENT_FIELD(D, NextBtn),
                             CLIENT_FIELD(D, SkipBtnSmall), CLIENT_FIELD(D, SkipBtnFullScreen),
                             CLIENT_FIELD(D, Animator)};
  }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::LiveCount<CB_Tutorial_Dialog> live_;
  engine::IEnumerator Display(CDialogParam param);
  void PlayState(const char* state);
  void OnSkipPressed(EDialogSkipType by);

  int32_t smallHook_ = -1;
  int32_t screenHook_ = -1;
};

// A banner over the battle with a short hint.
class CB_Tutorial_Tips : public engine::Cloneable<CB_Tutorial_Tips, engine::MonoBehaviour> {
 public:
  engine::Ref<engine::Text> TipsText;
  engine::Ref<CUI_Transition> Transistion;
  engine::Ref<engine::Animator> Animator;

  void ShowTips(const std::string& text);
  void HideTips();

  static constexpr auto Fields() {
    using T = CB_Tutorial_Tips;
    return record::FieldList{CLIENT_FIELD(T, TipsText), CLIENT_FIELD(T, Transistion), CLIENT_FIELD(T, Animator)};
  }

 protected:
  void Start() override;

 private:
  bool shown_ = false;
};

// An arrow with a caption, drawn pointing up or right; the lesson places it.
class CB_Tutorial_Arrow : public engine::Cloneable<CB_Tutorial_Arrow, engine::MonoBehaviour> {
 public:
  enum class EPointerDirection : int32_t { POINTING_UP = 0, POINTING_RIGHT = 1 };
  struct CArrowRef {
    engine::Ref<engine::GameObject> Arrow;
    engine::Ref<engine::Text> Text;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(CArrowRef, Arrow), CLIENT_FIELD(CArrowRef, Text)};
    }
  };
  // Indexed by the direction.
  std::vector<CArrowRef> Arrows;

  void Show(const std::string& caption, EPointerDirection direction);
  void Hide();

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CB_Tutorial_Arrow, Arrows)}; }

 protected:
  void Start() override;

 private:
  bool shown_ = false;
};

class CB_Tutorial_FocusRing : public engine::Cloneable<CB_Tutorial_FocusRing, engine::MonoBehaviour> {
 public:
  engine::Ref<QvTutorial2DRingHintParticleController> Ring;

  void Show(const QvTutorialBounds& bounds);
  void Hide();

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CB_Tutorial_FocusRing, Ring)}; }
};

class CB_Tutorial_UseCard : public engine::Cloneable<CB_Tutorial_UseCard, CB_FieldBuffView> {
 public:
  // The line from the card to the target: shown while the guide draws it.
  engine::Ref<QvTutorialDragLineController> dragLine;
  engine::Ref<engine::GameObject> Block;
  bool tellUseCardFlag = false;
  bool tellUseSkillFlag = false;
  std::shared_ptr<CB_UnitObject> targetUnitObject;
  int32_t actionConatiner = 0;
  bool waitUseCard = false;
  bool usingCard = false;
  std::function<void()> onErrorCallback;

  engine::IEnumerator TellUseCard(std::shared_ptr<CB_UnitObject> target, int32_t containerId,
                                  std::function<void()> onError);
  engine::IEnumerator TellUseSkill(std::shared_ptr<CB_UnitObject> target, std::function<void()> onError);
  engine::IEnumerator OnAfterAnyUnitAction(const UnitPtr& unit, const NodePtr& node) override;

  bool OnWaitBtn(CBUI_EndTurnButton::EMode mode);
  bool OnCardMouseDown(CBUI_Card* card);
  bool OnCardMouseUp(CBUI_Card* card);
  bool OnCardSkillMouseDown(CBUI_Card* card);
  bool OnSkillCardMouseDown(CBUI_Card* card);
  bool OnSkillCardMouseUp(CBUI_Card* card);
  bool OnSkillCardCardMouseDown(CBUI_Card* card);

  static constexpr auto Fields() {
    using U = CB_Tutorial_UseCard;
    return record::FieldList{CLIENT_FIELD(U, dragLine), CLIENT_FIELD(U, Block)};
  }

 protected:
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  engine::IEnumerator ReShowLine(bool skill);
  void StopReShow(bool skill);
  void HideLine();

  CB_TutorialInputHooks hooks_;
  engine::Coroutine waitShowCardCor;
  engine::Coroutine waitShowSkillCardCor;
};

class CB_Tutorial_Move : public engine::Cloneable<CB_Tutorial_Move, CB_FieldBuffView> {
 public:
  engine::Ref<QvTutorialDragLineController> dragLine;
  engine::Ref<engine::GameObject> Block;
  engine::Ref<CB_Tutorial_FocusRing> FocusRing;
  engine::Ref<CB_Tutorial_Hand> Hand;
  bool updateDragLine = false;
  std::shared_ptr<CB_UnitObject> targetUnitObject;
  CGridVector position;
  bool waitMove = false;
  std::function<void()> _OnErrorCallback;

  engine::IEnumerator TellMove(std::shared_ptr<CB_UnitObject> unit, CGridVector goal, std::function<void()> onError);
  engine::IEnumerator OnAfterAnyUnitAction(const UnitPtr& unit, const NodePtr& node) override;
  engine::IEnumerator OnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param) override;

  bool OnWaitBtn(CBUI_EndTurnButton::EMode mode);
  bool OnCardMouseDown(CBUI_Card* card);

  static constexpr auto Fields() {
    using M = CB_Tutorial_Move;
    return record::FieldList{CLIENT_FIELD(M, dragLine), CLIENT_FIELD(M, Block), CLIENT_FIELD(M, FocusRing),
                             CLIENT_FIELD(M, Hand)};
  }

 protected:
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  CB_TutorialInputHooks hooks_;
};

class CB_Tutorial : public engine::Cloneable<CB_Tutorial, CB_FieldBuffView> {
 public:
  engine::Ref<CB_Tutorial_UseCard> UseCard;
  engine::Ref<CB_Tutorial_Move> Move;
  engine::Ref<CB_Tutorial_Dialog> Dialog;
  engine::Ref<CB_Tutorial_FocusRing> FocusRing;
  // The dimming behind the lesson's boxes; the lesson shows and hides it.
  engine::Ref<CUI_Transition> BlackScreen;
  engine::Ref<CB_Tutorial_Tips> Tips;
  engine::Ref<CB_Tutorial_Arrow> Arrow;
  engine::Ref<CB_Tutorial_Hand> Hand;
  engine::Ref<engine::GameObject> Block;
  std::function<void()> onTellEndTurnError;

  void OnAttach(CB_FieldBuff_General* fieldBuff) override;
  void OnDetech() override;
  engine::IEnumerator TellEndTurn(std::function<void()> onError);
  bool OnCardMouseDown(CBUI_Card* card);

  // Where the end-turn hint goes for a cost meter at c: the hand and the ring's bounds.
  static engine::Vector3 EndTurnHandPosition(engine::Vector3 c, float s);
  static QvTutorialBounds EndTurnRingBounds(engine::Vector3 c, float s);

  static constexpr auto Fields() {
    using T = CB_Tutorial;
    return record::FieldList{CLIENT_FIELD(T, UseCard),     CLIENT_FIELD(T, Move),  CLIENT_FIELD(T, Dialog),
                             CLIENT_FIELD(T, FocusRing),   CLIENT_FIELD(T, BlackScreen), CLIENT_FIELD(T, Tips),
                             CLIENT_FIELD(T, Arrow),       CLIENT_FIELD(T, Hand),  CLIENT_FIELD(T, Block)};
  }

 protected:
  void OnDestroy() override;

 private:
  CB_TutorialInputHooks hooks_;
};
