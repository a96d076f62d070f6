#pragma once
// The step-up event of a lottery pool: a track of steps that fills as the player draws in the
// pool, each reached step offering one product of the store's "Event" category, bought once and
// in order. The track's fills and the steps' locks follow from the draw count and the products
// bought; the store sells the steps, the panel sends no request of its own.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "ui/views/CItemView.h"
#include "ui/views/CUnitThumbView.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/IUI_Button.h"

class CSON;
class CL_Lottery_StepEventObject;

class CL_Lottery_StepEvent : public engine::MonoBehaviour {
 public:
  enum class StepType : int32_t { Begin = 0, Normal = 1, Highlight = 2, End = 3 };
  // The reward a step shows.
  struct StepItemInfo {
    std::string ItemId;
    std::string ItemType;  // "item" or "unit"
    int32_t ItemQuantity = 0;
  };
  struct StepItem {
    float GachaRequireBuffer = 0.0f;  // draw count at which the step's bar is full
    std::function<void()> callBack;   // starts the purchase of the step's product
    int32_t GachaRequire = 0;
    int32_t ZCoinPrice = 0;
    std::string StepType = "Normal";
    std::string RequireProductId;
    StepItemInfo Item;
    std::string productId;  // empty: the step has nothing to buy
  };
  struct LockState {
    bool locked = false;
    std::string text;  // the lock text's id, empty when unlocked
    bool operator==(const LockState&) const = default;
  };
  // One step's bar: full, or filling by amount (reached: past the step's own count), or empty.
  struct BarState {
    bool full = false;
    float amount = 0.0f;
    bool reached = false;
    bool filling = false;
  };

  static constexpr const char* kCategory = "Event";
  static constexpr const char* kTextPrefix = "Lobby.Lottery.GachaEventStep.";

  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<engine::RectTransform> stepRewardPanel;
  engine::Ref<engine::RectTransform> content;
  std::vector<engine::Ref<CL_Lottery_StepEventObject>> StepObjectList;
  std::function<void()> onExit;
  engine::Ref<CUI_Transition> Transition;
  engine::Ref<engine::GameObject> leftIndicator, rightIndicator;
  engine::Ref<engine::Text> TitleText, DescText, EnergyCountText;
  engine::Ref<IUI_Button> CloseBtn, BGCloseBtn;
  std::vector<StepItem> _stepItemList;
  std::string _stepFlagId;

  static constexpr auto Fields() {
    using C = CL_Lottery_StepEvent;
    return record::FieldList{CLIENT_FIELD(C, stepRewardPanel), CLIENT_FIELD(C, content),        CLIENT_FIELD(C, StepObjectList),
                             CLIENT_FIELD(C, Transition),      CLIENT_FIELD(C, leftIndicator),  CLIENT_FIELD(C, rightIndicator),
                             CLIENT_FIELD(C, TitleText),       CLIENT_FIELD(C, DescText),       CLIENT_FIELD(C, EnergyCountText)};
  }

  // Fills the panel from the event data and opens it: the "Event" catalogue, the steps, their
  // objects, fills and locks. PreSetup does the same.
  engine::IEnumerator Setup(std::shared_ptr<const CSON> eventData);
  engine::IEnumerator PreSetup(std::shared_ptr<const CSON> eventData) { return Setup(std::move(eventData)); }
  void Show(bool show, bool animated);
  bool Showing() const { return showing_; }
  // Recomputes every step's lock from the draw count and the products bought.
  void RefreshPage();
  void SetFillbar(int32_t draws);
  void OnScrollViewValueChange(engine::Vector2 position);
  // The player's draws in this event: the quantity of the event's flag item.
  int32_t DrawCount() const;
  // The steps in use: one object per step, the first the template.
  int32_t ActiveStepCount() const { return static_cast<int32_t>(_stepItemList.size()); }

  // The steps of the event data's "StepParam", with the first made "Begin", the last "End" and the
  // bar-full counts of the steps between set halfway to the next step (truncated).
  static std::vector<StepItem> ReadSteps(const CSON& eventData);
  static void PrepareSteps(std::vector<StepItem>& steps);
  // Each step's bar for the draw count.
  static std::vector<BarState> Bars(const std::vector<StepItem>& steps, int32_t draws);
  // Each step's bar fill for the draw count as its type draws it (above 1 shows full).
  static std::vector<float> Fills(const std::vector<StepItem>& steps, int32_t draws);
  // Each step's lock; bought tells whether the product's bought flag is held. A step without a
  // product is passed over (its entry stays unlocked; the panel leaves its object as it is).
  static std::vector<LockState> Locks(const std::vector<StepItem>& steps, int32_t draws,
                                      const std::function<bool(const std::string&)>& bought);
  // Turns "\n" written as two characters into line breaks.
  static std::string LineBreaks(std::string text);

 protected:
  void Awake() override;

 private:
  bool Wider() const;
  void BindViews();
  bool bound_ = false;
  bool showing_ = false;
};

class CL_Lottery_StepEventObject : public engine::Cloneable<CL_Lottery_StepEventObject, engine::MonoBehaviour> {
 public:
  using StepType = CL_Lottery_StepEvent::StepType;

  StepType _currentType = StepType::Normal;
  engine::Ref<engine::Text> GachaCountText, TradeCostText, TradeCostDisableText, LockText;
  engine::Ref<CItemView> ItemView;
  engine::Ref<CUnitThumbView> UnitView;
  engine::Ref<engine::RectTransform> NormalTypeRect, HighlightTypeRect, EndTypeRect;
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> BackgroundSpriteAssigner, FillBarSpriteAssigner, FrameSpriteAssigner;
  engine::Ref<engine::Image> FillbarImage;
  engine::Ref<engine::GameObject> GachaCountDeco;
  std::string BaseSpriteId, FrameSpriteId, MainSpriteId;
  engine::Ref<IUI_Button> TradeButton, TradeDisabledButton;
  std::function<void()> _callBack;

  static constexpr auto Fields() {
    using C = CL_Lottery_StepEventObject;
    return record::FieldList{CLIENT_FIELD(C, GachaCountText),        CLIENT_FIELD(C, TradeCostText),
                             CLIENT_FIELD(C, TradeCostDisableText),  CLIENT_FIELD(C, LockText),
                             CLIENT_FIELD(C, ItemView),              CLIENT_FIELD(C, UnitView),
                             CLIENT_FIELD(C, NormalTypeRect),        CLIENT_FIELD(C, HighlightTypeRect),
                             CLIENT_FIELD(C, EndTypeRect),           CLIENT_FIELD(C, BackgroundSpriteAssigner),
                             CLIENT_FIELD(C, FillBarSpriteAssigner), CLIENT_FIELD(C, FrameSpriteAssigner),
                             CLIENT_FIELD(C, FillbarImage),          CLIENT_FIELD(C, GachaCountDeco),
                             CLIENT_FIELD(C, BaseSpriteId),          CLIENT_FIELD(C, FrameSpriteId),
                             CLIENT_FIELD(C, MainSpriteId)};
  }

  void Setup(const CL_Lottery_StepEvent::StepItem& item);
  StepType CurrentType() const { return _currentType; }
  void CurrentType(StepType type);
  void SetTradeState(bool locked, const std::string& text);
  bool Locked() const;
  void SetFillbar(bool full);
  void SetFillbar(float amount, bool reached);
  float Fill() const;
  void Redraw(StepType type);
  void ReActive(StepType type);
  void Reposition(engine::RectTransform* rect);
  std::unique_ptr<engine::Component> Clone() const override;

  // The image's fill for a bar amount and reached flag as a step of the type draws it.
  static float FillAmount(StepType type, float amount, bool reached);
  static const char* TypeName(StepType type);
  // The type a data text names; Normal for none.
  static bool ParseType(const std::string& name, StepType& out);

 protected:
  void Awake() override;

 private:
  void BindViews();
};
