#pragma once
// Asks the player to confirm a trade that consumes items (or, for an exchange, gives them): one row
// per item with the player's possession, an amount chosen with a slider and minus, plus and
// maximum buttons up to what the possessions allow, and an optional summary of the first cost.
// Confirming more than the possessions allow shows the not-enough error, or offers to buy the
// missing item with magic bars and then refreshes the rows. The caller dismisses the box.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "player/CPlayerInfo_CInventory.h"
#include "ui/popups/CUI_OverlayItem.h"

namespace engine {
class Text;
class Image;
class Animator;
class Slider;
}  // namespace engine
class IUI_Button;
class CUI_CostBox_Cost;
class ILoadHelper;

class CUI_CostBox : public CUI_OverlayItem {
 public:
  enum class Result : int32_t { YES = 0, NO = 1, GO_TO_STAGE = 2 };
  using Callback = std::function<void(CUI_CostBox*, Result, int32_t)>;
  // Builds one cost row (inactive) under the given parent.
  using RowTemplate = std::function<CUI_CostBox_Cost*(engine::Transform*)>;

  struct ItemConsume {
    std::string itemId;
    int32_t possession = 0;
    int32_t usage = 0;
    // With an inventory item: its id and quantity; without: the given id and 0.
    static ItemConsume FromInvItem(const CPlayerInfo::CInventory::Item* item, int32_t usage, const std::string& itemId);
  };

  engine::Ref<engine::RectTransform> Base;
  engine::Ref<engine::GameObject> Ribbon;
  engine::Ref<engine::Text> Title;
  engine::Ref<engine::Text> Message;
  engine::Ref<IUI_Button> Yes;
  engine::Ref<IUI_Button> No;
  engine::Ref<engine::GameObject> costListWrap;
  engine::Ref<engine::Transform> costListItemParent;
  RowTemplate costListItemPrefab;
  std::vector<engine::Ref<CUI_CostBox_Cost>> costList;
  engine::Ref<engine::GameObject> TradeAmount;
  engine::Ref<engine::Text> TradeAmountFraction;
  engine::Ref<engine::Slider> TradeAmountSlider;
  engine::Ref<IUI_Button> Minus;
  engine::Ref<IUI_Button> Plus;
  engine::Ref<IUI_Button> Max;
  engine::Ref<engine::GameObject> MinusDisabled;
  engine::Ref<engine::GameObject> PlusDisabled;
  engine::Ref<engine::GameObject> MaxDisabled;
  int32_t maxAffordableTradeAmount = 0;
  engine::Ref<engine::GameObject> Summary;
  engine::Ref<engine::Image> SumIcon;
  engine::Ref<engine::Text> SumValue;
  engine::Ref<engine::Image> PossessionIcon;
  engine::Ref<engine::Text> PossessionValue;
  engine::Ref<engine::Animator> anim;
  // When true, YES is reported without checking the possessions.
  bool ignoreAmountCheck = false;

  void Set(const std::string& text, const std::vector<ItemConsume>& itemConsumeList, Callback callback,
           int32_t maxTradeAmount, const std::string& title, bool showSummary,
           const std::optional<std::vector<ItemConsume>>& itemGainList, bool showGain,
           const std::optional<std::string>& productToBuyIfInsufficient, const std::optional<std::string>& itemToBuy);
  void Dismiss() override;
  void OnBackBtn() override;
  void RefreshCostList();
  void RefreshMaxAffordTradeAmount(const std::vector<ItemConsume>& itemConsumeList);
  void FillCostList(const std::vector<ItemConsume>& itemConsumeList,
                    const std::optional<std::vector<ItemConsume>>& itemGainList);

  // The offer to buy the missing item (with magic bars) when the player confirms more than they
  // can afford: a step task the box runs, which calls onSuccess once the product was bought. The
  // store stands above the boxes and installs it at start-up; until then the box offers nothing, as
  // without a store.
  using PurchaseOfferTask = std::function<engine::IEnumerator(CUI_CostBox& box, std::string productId,
                                                              std::optional<std::string> itemToBuy,
                                                              std::function<void()> onSuccess)>;
  static void SetPurchaseOffer(PurchaseOfferTask offer);
  void SetSummarySprite(const std::string& spriteId);
  void OnGoToStage();

  bool canPress() const { return canPress_; }
  bool isDismissed() const { return dismissed; }
  const std::vector<ItemConsume>& itemConsumeList() const { return _itemConsumeList; }
  // The amount the callback hears: the slider value truncated.
  int32_t Amount() const;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::IEnumerator Opening();
  engine::IEnumerator PurchaseOffer(std::string productId, std::optional<std::string> itemToBuy,
                                    std::function<void()> onSuccess);
  void OnYes();
  void Answer(Result result, bool needsPress);
  void OnAmountChanged(float v);
  void StepAmount(float by);
  void SetFraction(float v);
  void ClearRows();

  Callback _callback;
  std::vector<ItemConsume> _itemConsumeList;
  std::optional<std::vector<ItemConsume>> _itemGainList;
  bool canPress_ = false;
  bool dismissed = false;
  std::optional<std::string> _productToBuyIfInsufficient;
  std::optional<std::string> _itemToBuy;
  int32_t _maxTradeAmount = 1;
  std::shared_ptr<ILoadHelper> spLoader_Summary;
  bool subscribed_ = false;
};
