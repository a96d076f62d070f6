#pragma once
// The level pass sale page: one pass product bought with money, then a row of rewards, each a
// catalogue product of magic bars tied to a player level and claimed in row order. Whether the
// pass is owned and which reward comes next is read from one flag item: 100 once bought, plus one
// per reward claimed.
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Text.h"
#include "lobby/store/ProductData.h"
#include "lobby/store/bundle/BundleSalePageView.h"

class CUI_Transition;
class IUI_Button;
namespace engine {
class Animator;
class ScrollRect;
}

class BundleStore_LevelPassItem : public engine::Cloneable<BundleStore_LevelPassItem, engine::MonoBehaviour> {
 public:
  struct RewardData {
    std::string productId;
    int32_t level = 0;
    int32_t magicbarAmount = 0;
    std::function<void()> callback;
  };

  engine::Ref<engine::GameObject> EnableSetOn, EnableSetOff, LightOn, LightOff, Highlight;
  // The reward's idle animation: it plays only while the reward can be claimed.
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::Text> LevelRequireOn, LevelRequireOff, LabelOn, LabelOff;
  engine::Ref<engine::Text> magicbarAmountOn, magicbarAmountCanGetOn, magicbarAmountOff, magicbarAmountCanGetOff;
  engine::Ref<IUI_Button> button;

  static constexpr auto Fields() {
    using C = BundleStore_LevelPassItem;
    return record::FieldList{CLIENT_FIELD(C, EnableSetOn),      CLIENT_FIELD(C, EnableSetOff),
                             CLIENT_FIELD(C, LightOn),          CLIENT_FIELD(C, LightOff),
                             CLIENT_FIELD(C, Highlight),        CLIENT_FIELD(C, anim),
                             CLIENT_FIELD(C, LevelRequireOn),
                             CLIENT_FIELD(C, LevelRequireOff),  CLIENT_FIELD(C, LabelOn),
                             CLIENT_FIELD(C, LabelOff),         CLIENT_FIELD(C, magicbarAmountOn),
                             CLIENT_FIELD(C, magicbarAmountCanGetOn), CLIENT_FIELD(C, magicbarAmountOff),
                             CLIENT_FIELD(C, magicbarAmountCanGetOff), CLIENT_FIELD(C, button)};
  }

  void Setup(RewardData reward, bool passOwned);
  // Whether the reward's product can be claimed now (missing from the catalogue: no).
  bool CheckState() const;
  void SetState(bool outOfReach);
  const RewardData& Reward() const { return _rewardData; }
  // The amount text: "x" and the amount with thousands separators; an amount below 1 shows 1000.
  static std::string AmountText(int32_t amount);

 protected:
  void Awake() override;

 private:
  std::function<void()> _callback;
  RewardData _rewardData;
  bool bound_ = false;
};

class BundleStore_LevelPass : public engine::Cloneable<BundleStore_LevelPass, BundleSalePageView> {
 public:
  static constexpr const char* kFlag = "_flag_levelpass_01";
  // The row's inner margins and spacing, as the layout places the rewards, when the content has no
  // horizontal layout group of its own to give them.
  static constexpr float kPaddingLeft = 20.0f, kPaddingRight = 20.0f, kSpacing = 20.0f;

  engine::Ref<CUI_Transition> transition;
  engine::Ref<IUI_Button> BuyPassButton;
  engine::Ref<engine::Text> BuyPassText;
  std::vector<engine::Ref<BundleStore_LevelPassItem>> ButtonList;
  engine::Ref<engine::GameObject> parentTransform, OffButton;
  engine::Ref<engine::RectTransform> Content;
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<engine::GameObject> PaidTokenGameObject;
  engine::Ref<engine::Text> PaidTokenAmount;
  int32_t _index = 0;

  static constexpr auto Fields() {
    using C = BundleStore_LevelPass;
    return record::FieldList{CLIENT_FIELD(C, transition),  CLIENT_FIELD(C, BuyPassButton),      CLIENT_FIELD(C, BuyPassText),
                             CLIENT_FIELD(C, ButtonList),  CLIENT_FIELD(C, parentTransform),    CLIENT_FIELD(C, OffButton),
                             CLIENT_FIELD(C, Content),     CLIENT_FIELD(C, scrollRect),         CLIENT_FIELD(C, PaidTokenGameObject),
                             CLIENT_FIELD(C, PaidTokenAmount)};
  }

  void Init(std::shared_ptr<DefaultBundleStoreController> controller, std::shared_ptr<BundleSale> sale) override;
  engine::IEnumerator SetUp(std::shared_ptr<DefaultBundleStoreController> controller, std::shared_ptr<BundleSale> sale) override;
  void Show(bool show, bool animate) override;
  void CheckButtonState(bool passAvailable);
  // The flag's quantity, or none when the player holds no flag.
  static std::optional<int32_t> FlagQuantity();

 protected:
  void Awake() override;

 private:
  void LayOutRow();
  // The row's left and right margins and its spacing: the content's layout group's, else ours.
  std::tuple<float, float, float> RowSpacing() const;
  std::shared_ptr<DefaultBundleStoreController> _bundleStoreController;
  std::shared_ptr<BundleSale> _sale;
  std::shared_ptr<ProductData> _productData;
  bool bound_ = false;
};
