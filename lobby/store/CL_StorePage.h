#pragma once
// The lobby's main store ("Lobby/Store"): the server catalogue sorted into six tabs (recommended
// products, magic bars, packs and plans, items, characters, accumulation rewards) and the store
// packs of the running game events. A product is bought, and a reward redeemed, through the
// purchase flow; after either the page rebuilds every list.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/object/GameObject.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "lobby/store/CL_StorePage_AccumulationItem.h"
#include "lobby/store/CL_StorePage_ProductItem.h"
#include "lobby/store/CL_StorePage_StorePackItem.h"
#include "lobby/store/IProductPurchaseHandler.h"
#include "ui/widgets/CUI_Tab.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/IUI_Button.h"

namespace engine {
class ScrollRect;
}

class CL_StorePage : public CLobbyPageBase, public IProductPurchaseHandler {
 public:
  static constexpr const char* URL = "Store";
  static constexpr const char* kSetupedKey = "CL_StorePage_Setuped";
  enum class StoreMenuIndex : int32_t {
    RecommendationList = 0,
    MagicBarList = 1,
    PackageList = 2,
    ItemList = 3,
    CharacterList = 4,
    AccumulationList = 5
  };
  // The catalogue categories the page loads before it is made, in this order.
  static const std::vector<std::string>& Categories();

  // The page's lists, sorted from the catalogue in its order.
  struct Lists {
    std::vector<std::shared_ptr<ProductData>> currency, package, item, character, recommended;
    std::vector<std::shared_ptr<AccumulationData>> accumulation;
  };
  // knownSku tells whether the platform lists a store item; ownsUnit whether the player owns a
  // valid unit of that id (its product is then sold out).
  static Lists SortProducts(const std::vector<std::shared_ptr<const CPurchaseManager::ProductInfo>>& products,
                            const std::function<bool(const std::string&)>& knownSku,
                            const std::function<bool(const std::string&)>& ownsUnit);
  // The store packs of those sales whose product the catalogue has, available ones first.
  static std::vector<std::shared_ptr<CL_StorePage_StorePackItemData>> StorePacks(
      const std::vector<std::shared_ptr<BundleSale>>& sales, const CPurchaseManager& catalogue,
      IProductPurchaseHandler* handler, engine::Ref<CAccessoryPreview> accessoryPreview = {});

  static engine::IEnumerator PreSetUp();
  engine::IEnumerator SetUp() override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  void Show(bool show, bool animated) override;
  void OnPurchase(const ProductData& product, const BundleSale& sale) override;

  engine::Ref<CUI_Transition> Transition;
  engine::Ref<CUI_Tab> StoreMenu;
  engine::Ref<engine::GameObject> StoreContents;
  engine::Ref<CL_StorePage_StorePackScrollView> StorePackList;
  engine::Ref<CL_StorePage_ProductScrollView> RecommendationList, MagicBarList, PackageList, ItemList, CharacterList;
  engine::Ref<CL_StorePage_AccumulationScrollView> AccumulationList;
  engine::Ref<CAccessoryPreview> AccessoryPreview;
  engine::Ref<engine::GameObject> jpLawDescription;
  // The two legal notices of the Japanese publisher's edition, each opening its content box.
  engine::Ref<IUI_Button> jpLawSpecified, jpLawBasedFund;
  engine::Ref<IUI_Button> SpecialSaleButton;
  std::string SpecialSaleURL;

  static constexpr auto Fields() {
    using C = CL_StorePage;
    return record::FieldList{CLIENT_FIELD(C, Transition),      CLIENT_FIELD(C, StoreMenu),       CLIENT_FIELD(C, StoreContents),
                             CLIENT_FIELD(C, StorePackList),   CLIENT_FIELD(C, RecommendationList),
                             CLIENT_FIELD(C, MagicBarList),    CLIENT_FIELD(C, PackageList),
                             CLIENT_FIELD(C, ItemList),        CLIENT_FIELD(C, CharacterList),
                             CLIENT_FIELD(C, AccumulationList), CLIENT_FIELD(C, AccessoryPreview),
                             CLIENT_FIELD(C, jpLawDescription), CLIENT_FIELD(C, jpLawSpecified), CLIENT_FIELD(C, jpLawBasedFund),
                             CLIENT_FIELD(C, SpecialSaleButton), CLIENT_FIELD(C, SpecialSaleURL)};
  }

  const Lists& CurrentLists() const { return lists_; }
  const std::vector<std::shared_ptr<CL_StorePage_StorePackItemData>>& CurrentStorePacks() const { return packs_; }
  // How many set-ups have finished (a rebuild after a purchase adds one).
  int32_t SetUpCount() const { return setUpCount_; }
  bool SetUpRunning() const { return setUpRunning_; }
  // The scroll view a set-up found showing, whose place it puts back once the lists are rebuilt.
  engine::ScrollRect* RememberedScroll() const;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void BindViews();
  void StartPurchase(std::shared_ptr<const ProductData> product);
  void StartRedeem(std::shared_ptr<const AccumulationData> reward);
  static engine::IEnumerator PurchaseTask(engine::Ref<CL_StorePage> page, std::shared_ptr<const ProductData> product);
  static engine::IEnumerator RedeemTask(engine::Ref<CL_StorePage> page, std::shared_ptr<const AccumulationData> reward);
  static engine::IEnumerator RebuildWithLoadingBox(engine::Ref<CL_StorePage> page);
  engine::IEnumerator BlurLater();
  void SetUpJPLaw();
  // Half a second after the lists are rebuilt the remembered list stands where it stood.
  static engine::IEnumerator RestoreScroll(engine::Ref<CL_StorePage> page, engine::Ref<engine::ScrollRect> scroll,
                                           engine::Vector2 position);

  bool setUpCalled = false;
  bool _setupJPLaw = false;
  engine::Ref<engine::ScrollRect> rememberedScroll_;
  bool setUpRunning_ = false;
  int32_t setUpCount_ = 0;
  engine::Coroutine BlurCor;
  Lists lists_;
  std::vector<std::shared_ptr<CL_StorePage_StorePackItemData>> packs_;
  std::vector<std::pair<engine::Ref<IUI_Button>, int>> pressSubscriptions_;
};
