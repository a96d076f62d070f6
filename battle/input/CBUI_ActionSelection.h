#pragma once
// The turn of a unit the player controls: the choice of actions, by the player or by auto mode,
// and their execution through the unit's view. The manual unit view runs ActionSelection and
// waits for it; its end is the end of the unit's turn from the input side. Every HUD widget that
// takes player input reports it through the UI entry points here.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/math/CGridVector.h"
#include "data/CActionReader.h"
#include "core/base/CSingleton.h"
#include "engine/base/EnumNames.h"
#include "engine/base/Event.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"

class CB_TurnData;
class CB_UnitObject;
class CB_ActionNode;
class CB_ActionNodeView;
class CB_ActionContainer;
class CB_ActionData;
class CB_WorldData;
class CB_Action;
class CCircleInfo;
class CActionEffectInfo;

class CBUI_ActionSelection : public CSingleton<CBUI_ActionSelection> {
 public:
  using UnitPtr = std::shared_ptr<CB_UnitObject>;
  using ContainerPtr = std::shared_ptr<CB_ActionContainer>;
  using NodePtr = std::shared_ptr<CB_ActionNode>;

  static constexpr const char* EVENT_MOVE_CONFIRM = "MoveConfirm";
  static constexpr const char* EVENT_MOVE_CANCEL = "MoveCancel";
  static constexpr const char* EVENT_MOVE_START = "MoveStart";
  static constexpr const char* EVENT_MOVE_END = "MoveEnd";

  enum class UIActionType : int32_t { NONE = 0, CARD = 1, END = 2 };

  // One element of a chosen chain.
  struct CActionChainViewData {
    std::shared_ptr<CB_ActionNodeView> ActionNodeView;
    std::vector<std::shared_ptr<CB_ActionNodeView>> ExtraActionNodeView;
    NodePtr ActionNode;
    UIActionType ActionType = UIActionType::NONE;
  };
  using Chain = std::vector<std::shared_ptr<CActionChainViewData>>;

  class CActionSelectionState;

  // Turns a pointer position on the field (in grid units) into a filled action node for one
  // action of the acting unit.
  class TypeController {
   public:
    virtual ~TypeController() = default;
    // Called before SetUnit.
    virtual void SetActionNode(const NodePtr& node);
    virtual void SetUnit(const UnitPtr& unit);
    // Fills the node for the position; true when the result is usable.
    virtual bool NearestControl(CGridVector pos, bool useCache) = 0;
    virtual void OnReset() {}

    const NodePtr& ActionNode() const { return _ActionNode; }
    std::shared_ptr<CB_Action> Action() const;

    NodePtr _ActionNode;
    std::shared_ptr<CB_ActionData> ActionData;
    UnitPtr UnitObject;
  };

  // Exact float keys, as the grid's own hash code gives them.
  struct GridKeyHash {
    size_t operator()(const CGridVector& v) const { return static_cast<size_t>(static_cast<uint32_t>(v.GetHashCode())); }
  };
  struct GridKeyEqual {
    bool operator()(const CGridVector& a, const CGridVector& b) const { return a.Equals(b); }
  };
  using GridSet = std::unordered_set<CGridVector, GridKeyHash, GridKeyEqual>;
  template <class V>
  using GridMap = std::unordered_map<CGridVector, V, GridKeyHash, GridKeyEqual>;

  // Finds the grid point the unit should walk to. Validity of end positions and the list of valid
  // end positions are kept for the selection: the acting unit does not move during it.
  class TypeMoveController : public TypeController {
   public:
    void SetUnit(const UnitPtr& unit) override;
    bool LocationValid(CGridVector pos, bool useCache);
    void GetAllPossiblePoint(std::vector<CGridVector>& output, bool useCache);
    void FinalizeActionNode(CGridVector pos);
    bool NearestControl(CGridVector pos, bool useCache) override;

    CGridUnit MoveDistance;
    GridMap<bool> _posCache;
    std::vector<CGridVector> allPossiblePoints;
    bool allPossiblePointsReady = false;
    // What the caches saved: questions to the field marker and validity tests made.
    int32_t fieldMarkerQueries = 0;
    int32_t validityTests = 0;
  };

  // The base of the card target controllers: the card's area and distances, and the move
  // controller that walks the unit first when the card may move it.
  class TypeCardWithMoveContoller : public TypeController {
   public:
    void SetActionNode(const NodePtr& node) override;
    void SetUnit(const UnitPtr& unit) override;
    void SetMoveController(std::shared_ptr<TypeMoveController> controller) { typeMoveController = std::move(controller); }

    bool ShouldMove = false;
    std::shared_ptr<CCircleInfo> _CircleInfo;
    CGridUnit _MaxDistance;
    CGridUnit _MinDistance;
    CGridUnit _Radius;
    std::shared_ptr<TypeMoveController> typeMoveController;
    bool SnapNearestTarget = true;

   protected:
    void ReadRadius();
  };

  // Single targets (areas SINGLE, SINGLE_LINE and NONE): a pointer near a target snaps onto it.
  class TypeCircleSingleWithMoveController : public TypeCardWithMoveContoller {
   public:
    static constexpr float SNAP_TARGET_RANGE = 8.0f;
    bool NearestControl(CGridVector pos, bool useCache) override;

    std::unordered_map<int32_t, bool> targetCache;
    bool stayFirst = true;
  };

  // Areas (CIRCLE, LINE): the area is pulled to the nearest point where it hits something.
  class TypeCircleWithMoveController : public TypeCardWithMoveContoller {
   public:
    static constexpr float SNAP_TARGET_RANGE = 4.0f;
    struct TryControlData {
      CGridVector form;
      CGridVector target;
      CGridVector unit;
      bool operator==(const TryControlData& o) const {
        return form.Equals(o.form) && target.Equals(o.target) && unit.Equals(o.unit);
      }
    };
    struct TryControlDataHash {
      size_t operator()(const TryControlData& d) const {
        const uint32_t a = static_cast<uint32_t>(d.form.GetHashCode());
        const uint32_t b = static_cast<uint32_t>(d.target.GetHashCode());
        const uint32_t c = static_cast<uint32_t>(d.unit.GetHashCode());
        return static_cast<size_t>((a * 31u + b) * 31u + c);
      }
    };

    bool NearestControl(CGridVector pos, bool useCache) override;
    bool Valid(bool checkMustTargetSomething);
    bool CheckPlayerShouldTargetSomething(bool check);
    bool TryControl(CGridVector form, CGridVector target);

    std::unordered_map<TryControlData, CGridVector, TryControlDataHash> TryControlAP;
    GridSet posNotValidList;
    GridMap<bool> nonMoveApMap;
  };

  // Turns aimed field points into a planned action of the acting unit and ends with a result.
  class CActionViewController {
   public:
    enum class EResult : int32_t { UNFINISHED = 0, SUCCESS = 1, FAILED = 2, CANCEL = 3 };

    virtual ~CActionViewController() = default;
    virtual void SetUp(CActionSelectionState* state);
    virtual void OnSetUp() {}
    virtual engine::IEnumerator Control();
    virtual void OnUpdate() {}
    // Whether the aimed floor point gives a valid action.
    virtual bool OnControlMove(engine::Vector3 target) {
      (void)target;
      return false;
    }
    virtual void OnConfirm() {}
    virtual void OnCancel() {}
    virtual void OnRemoved() {}
    virtual void Reset();

    void Remove();
    void CallResultCallback();
    // Whether a finished chain element would be performed.
    static bool Valid(const UnitPtr& unit, const CActionChainViewData& entry);

    bool IsDead() const { return isDead; }
    bool IsEnded() const { return isEnded; }

    bool isDead = false;
    bool isEnded = false;
    std::shared_ptr<CB_TurnData> TurnData;
    ContainerPtr ActionContainer;
    UnitPtr UnitObject;
    Chain Actions;
    EResult Result = EResult::UNFINISHED;
    CActionSelectionState* actionSelectionState = nullptr;
    engine::Event<EResult> OnResult;
  };

  // One card, with a move of the unit first when the card cannot reach its target from where the
  // unit stands.
  class CActionViewController_SingleCardWithMove : public CActionViewController {
   public:
    void OnSetUp() override;
    engine::IEnumerator Control() override;
    bool OnControlMove(engine::Vector3 target) override;
    void OnConfirm() override;
    void OnCancel() override;
    void OnRemoved() override;

    std::shared_ptr<CActionChainViewData> _MoveViewData;
    std::shared_ptr<CActionChainViewData> _ActionViewData;
    std::shared_ptr<TypeCardWithMoveContoller> TypeTarget;
    std::shared_ptr<TypeMoveController> TypeMove = std::make_shared<TypeMoveController>();
    bool AutoMove = true;
    bool SnapNearestTarget = false;
    bool ShowAnvIfError = true;
    bool canMove = false;
    bool nodeValid = false;
    bool shouldMove = false;
    int32_t lastDelayPreview = -1;
    int32_t lastSpPreview = -1;

   private:
    void StopViewTasks();
    std::shared_ptr<CB_ActionData> _moveAction;
  };

  // The unit's move by itself, targeted by a move controller. The selection keeps one while a
  // chosen move waits for its confirmation and may set it up again, reusing its chain entry.
  class CActionViewController_Move : public CActionViewController {
   public:
    void OnSetUp() override;
    engine::IEnumerator Control() override;
    bool OnControlMove(engine::Vector3 target) override;
    void OnConfirm() override;
    void OnCancel() override;
    void OnRemoved() override;

    std::shared_ptr<TypeMoveController> typeMoveController = std::make_shared<TypeMoveController>();
    std::shared_ptr<CActionChainViewData> actionChainViewData;
    bool nodeValid = false;
  };

  // Keeps view controllers and the target preview of one selection.
  class CActionSelectionState {
   public:
    explicit CActionSelectionState(CBUI_ActionSelection* owner) : ActionSelection(owner) {}
    virtual ~CActionSelectionState() = default;
    virtual void OnUpdate() {}
    virtual void OnRemove() {}
    virtual void ShowPreview(const UnitPtr& unit, const NodePtr& node);
    virtual void StopPreview();
    // The hit points a unit would have after a hit, as the HUD previews them: within 0 and the
    // unit's "HpMax".
    static int32_t PreviewHp(const UnitPtr& unit, int32_t damage, EB_DamageType type);

    void SubscribeViewController(const std::shared_ptr<CActionViewController>& controller);
    void UnsubscribeViewController(CActionViewController* controller);
    void CallViewControllerConfirm();
    void CallViewControllerControlMove(engine::Vector3 point);
    void CallViewControllerUpdate();
    void CallViewControllerCancel();
    void RemoveUnendedViewControllers();
    void RemoveAllViewControllers();

    bool IsPlayerControlling() const { return isPlayerControlling; }
    bool IsMoving() const { return isMoving; }

    bool isPlayerControlling = false;
    bool isMoving = false;
    std::vector<std::shared_ptr<CActionViewController>> ViewControllers;
    CBUI_ActionSelection* ActionSelection;
    Chain Actions;
    std::vector<int32_t> targetsId;
    std::vector<int32_t> possibleTargetsId;
    std::shared_ptr<CActionEffectInfo> actionEffectInfo;

   private:
    template <class F>
    void Broadcast(F&& call);
  };

  // One cycle of the turn: waits for the player's choice or runs auto play, and collects the chain.
  class State_Selection : public CActionSelectionState {
   public:
    using EResult = CActionViewController::EResult;
    explicit State_Selection(CBUI_ActionSelection* owner) : CActionSelectionState(owner) {}

    UnitPtr TrueUnit() const;
    UnitPtr CurrentUnit() const { return MockUnit ? MockUnit : TrueUnit(); }

    engine::IEnumerator UserSelect();
    void OnUpdate() override;
    void OnRemove() override;
    bool UIAddCard(const ContainerPtr& card);
    bool UIClearCard();
    bool UIEvent_Discard(const ContainerPtr& card);
    void UIEvent_TurnEnded();
    bool UIEvent_MoveCard();
    void UIEvent_MoveConfirm();
    void UIEvent_MoveCancel();
    void UISkipConfirmThisFrame() { _skipConfirmThisFrame = true; }
    void UITriggerConfirmThisFrame() { _triggerConfirmThisFrame = true; }
    engine::IEnumerator MoveSelectCor(std::shared_ptr<CActionViewController> controller, ContainerPtr container);
    engine::IEnumerator WaitMoveConfrim();
    // Charges a unit of a world with an action's SP and delay and re-sorts that world's queue.
    static void SimulateCost(const std::shared_ptr<CB_ActionData>& actionData, const UnitPtr& unit,
                             CB_WorldData* worldData);
    bool ValidateAction(const ContainerPtr& container, bool showError);
    void ResetUI(EResult result);
    engine::IEnumerator CardSelectCor(std::shared_ptr<CActionViewController> controller, ContainerPtr container,
                                      bool resetUIOnResult, bool switchBackToTrueWorld);

    // Auto play.
    engine::IEnumerator AutoPass();
    engine::IEnumerator AutoOnce(std::function<void(bool)> callback);
    engine::IEnumerator AutoMoveOnce(std::function<void(bool)> callback);
    void GetAutoPossibleTarget(const ContainerPtr& card, std::vector<UnitPtr>& listToFill);
    engine::IEnumerator Notification(UnitPtr unitCopy, ContainerPtr card);

    bool inSelection = false;
    UnitPtr MockUnit;
    engine::Vector3 targetO{9999.0f, 9999.0f, 9999.0f};
    bool waitingMoveConfrim = false;
    std::shared_ptr<CActionViewController_Move> moveAVC;
    // A move's selection task is running.
    bool moveSelecting = false;
    bool _skipConfirmThisFrame = false;
    bool _triggerConfirmThisFrame = false;
  };

  void Start() override;
  void LateUpdate() override;

  // The step task that plays the turn of turnData's current unit.
  engine::IEnumerator ActionSelection(std::shared_ptr<CB_TurnData> turnData);

  bool InActionSelection() const { return m_inActionSelection; }
  bool IsWaitingNextAction() const { return m_isWaitingNextAction; }
  bool IsPlayerControlling() const { return state_selection && state_selection->IsPlayerControlling(); }
  bool IsMoving() const { return state_selection && state_selection->IsMoving(); }
  const std::shared_ptr<State_Selection>& StateSelection() const { return state_selection; }
  const std::shared_ptr<CB_TurnData>& TurnData() const { return turnData; }

  // UI entry points.
  bool UIAddCard(const ContainerPtr& card);
  bool UIClearCard();
  bool UIEvent_Discard(const ContainerPtr& card);
  void UIEvent_TurnEnded();
  bool UIEvent_MoveCard();
  void UIEvent_MoveConfirm();
  void UIEvent_MoveCancel();
  void UIEvent_Auto(int32_t autoMode);
  void UISkipConfirmThisFrame();
  void UITriggerConfirmThisFrame();

  // Tells the end-turn button whether the current unit can still act.
  void UpdateAnythingCanDo();
  bool AnythingCanDo() const { return m_anythingCanDo; }

  // The grid cursor shown while the player aims.
  engine::Ref<engine::GameObject> cursor;

  // The refusal text of a battle error code.
  static std::string ErrorText(const std::string& code);
  static void ShowError(const std::string& code);
  // The action id the game constants name under "ActionId" (Skip, Discard, Move).
  static std::string ConstantActionId(const std::string& key);

 private:
  bool Blocked(bool showMessage);
  engine::IEnumerator PerformChain(Chain chain, bool* endTurn);
  void RefreshAfterElement(const UnitPtr& unit);

  std::shared_ptr<CB_TurnData> turnData;
  bool m_inActionSelection = false;
  bool m_isWaitingNextAction = false;
  bool m_anythingCanDo = false;
  std::shared_ptr<State_Selection> state_selection;
};

CLIENT_ENUM(CBUI_ActionSelection::UIActionType, NONE, CARD, END);
CLIENT_ENUM(CBUI_ActionSelection::CActionViewController::EResult, UNFINISHED, SUCCESS, FAILED, CANCEL);
