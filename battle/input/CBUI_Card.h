#pragma once
// One card of the acting unit's hand: shows the card's weapon face and answers the pointer through
// a small state machine (off, on, using, blank). Its drag controller reports presses, drags out of
// the card bar's region and back, releases and hovers; dragging a card out asks the player's turn
// to use it, dragging it back cancels it. Listeners of the pointer events may veto them in order.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
#include "engine/anim/Animator.h"
#include "engine/particles/ParticleSystem.h"
#include "ui/views/CB_WeaponView.h"

class CB_ActionContainer;
class CB_UnitObject;
class CB_WeaponView;
class CBUI_CardController;
class CUI_AnimatorController;

class CBUI_Card : public engine::MonoBehaviour {
 public:
  enum class EMode : int32_t { OFF = 0, ON = 1, BLANK = 2, USING = 3 };
  // Takes the card; true lets the event through.
  using DUICallback = std::function<bool(CBUI_Card*)>;

  // A list of listeners called in order; the first that returns false stops the rest and the event.
  class CCardEvent {
   public:
    int32_t Add(DUICallback listener) {
      listeners_.emplace_back(++lastId_, std::move(listener));
      return lastId_;
    }
    void Remove(int32_t id);
    bool Invoke(CBUI_Card* card) const;
    bool Empty() const { return listeners_.empty(); }

   private:
    std::vector<std::pair<int32_t, DUICallback>> listeners_;
    int32_t lastId_ = 0;
  };

  // The card bar's region: a held card whose pointer is at or above RegionY, or at or beyond
  // either side limit, has left the bar; OverlayZ is the depth a held card is drawn at.
  struct CCardRegion {
    engine::Ref<engine::Transform> RegionY;
    engine::Ref<engine::Transform> RegionX1;
    engine::Ref<engine::Transform> RegionX2;
    engine::Ref<engine::Transform> OverlayZ;
  };

  class CCardState {
   public:
    explicit CCardState(CBUI_Card* card) : Card(card) {}
    virtual ~CCardState() = default;
    virtual void OnStarted(CBUI_Card* card) { Card = card; }
    virtual void OnUpdate() {}
    virtual void OnEnded() {}
    virtual void OnCallMouseEnter() {}
    virtual void OnCallMouseExit() {}
    virtual void OnCallMouseHoverEnter() {}
    virtual void OnCallMouseHoverExit() {}
    virtual void OnCallMouseUp() {}
    virtual void OnCallMouseDown() {}
    CBUI_Card* Card;
  };
  class CCardState_Off;
  class CCardState_On;
  class CCardState_Blank;
  class CCardState_Using;

  CBUI_Card();
  CBUI_Card(const CBUI_Card& other);
  CBUI_Card& operator=(const CBUI_Card&) = delete;
  ~CBUI_Card() override;

  EMode m_Mode() const { return _mode; }
  void m_Mode(EMode mode) { SetMode(mode); }
  void SetMode(EMode mode);

  // Sets the card up again for its unit and card; a card being aimed is left alone.
  void ReSetUp(bool resetCon);
  void ReSetUp(const std::shared_ptr<CB_UnitObject>& unit, const std::shared_ptr<CB_ActionContainer>& actionContainer,
               bool resetCon);
  void resetControl();

  void OnCallMouseDown();
  void OnCallMouseUp();
  void OnCallMouseEnter();
  void OnCallMouseExit();
  void OnCallMouseHoverEnter();
  void OnCallMouseHoverExit();

  void SetCardRegion(std::shared_ptr<CCardRegion> region);
  void SetCardIndex(int32_t index);
  void SelectCard();
  void CancelCard();
  bool IsSelecting() const;
  void ShowWeaponCost(bool show);
  // Hides the weapon face after that many seconds of real time.
  engine::IEnumerator WaitCardDisappear(float seconds);
  std::string _editor_ActionId() const;

  CCardState* CurrentCardState() const { return _currentCardState; }
  // How many times the drag-out effect was started.
  int32_t DragOutEffectPlays() const { return dragOutPlays_; }

  std::shared_ptr<CB_ActionContainer> ActionContainer;
  CCardEvent OnMouseDownEvent, OnMouseUpEvent, OnMouseExitEvent, OnMouseEnterEvent;
  std::shared_ptr<CB_UnitObject> unitObj;
  engine::Ref<engine::Animator> DragOutEffect;
  engine::Ref<engine::Transform> innerWrap;
  engine::Ref<CBUI_CardController> Controller;
  engine::Ref<engine::ParticleSystem> ParticleSystem;
  std::shared_ptr<CUI_AnimatorController> animControl;
  engine::Ref<CB_WeaponView> WeaponView;
  std::shared_ptr<CCardRegion> CardRegion;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CBUI_Card, DragOutEffect), CLIENT_FIELD(CBUI_Card, innerWrap),
                      CLIENT_FIELD(CBUI_Card, Controller), CLIENT_FIELD(CBUI_Card, ParticleSystem),
                      CLIENT_FIELD(CBUI_Card, WeaponView)};
  }

 protected:
  void Start() override;
  void Update() override;

 private:
  friend class CCardState_Off;
  friend class CCardState_On;
  friend class CCardState_Using;
  void BuildStates();
  // The state handlers shared by the modes.
  void PressShared();
  // The pointer over the card without a press: its weapon information shows or hides.
  void ShowHoverInfo(bool show);
  void ReleaseShared();
  void UseCard();
  void HoverLift(bool lift);
  void PlayDragOut();

  std::array<std::unique_ptr<CCardState>, 4> AllCardState;
  CCardState* _currentCardState = nullptr;
  EMode _mode = EMode::BLANK;
  int32_t dragOutPlays_ = 0;
};

CLIENT_ENUM(CBUI_Card::EMode, OFF, ON, BLANK, USING);
