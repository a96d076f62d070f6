#pragma once
// The base of the event shop pages: the trade tab's list of the event's products, each row's
// press buying its product (asked in a cost box, the list refreshed after the trade), one draw or
// trade at a time on the lobby manager, the draw currency's icons faded in once their sprite has
// loaded, and the button presses the page lets go of when it goes. A page names its event's
// products and the list that shows them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "assets/loading/CLoadHelper.h"
#include "engine/assets/Asset.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "lobby/events/pages/CL_StageSelect_EventShopList.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "lobby/store/CPurchaseManager.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/IUI_Button.h"

class CL_StageSelect_EventShopPageGeneral : public CLobbyPageBase {
 public:
  using Icons = std::vector<engine::Ref<CUI_UGUIAtlasSpriteAssigner>>;

  engine::IEnumerator _SetProductList();
  engine::IEnumerator BuyProduct(std::shared_ptr<CL_StageSelect_EventShopListItemModel> model);

  bool IsBusy() const { return busy_; }
  const std::vector<std::shared_ptr<CL_StageSelect_EventShopListItemModel>>& ProductModels() const { return models_; }

 protected:
  // maxCount: the most trades one request asks for when the product has no limit of its own.
  explicit CL_StageSelect_EventShopPageGeneral(int32_t maxCount) : maxCount_(maxCount) {}

  // The products the page's event trades, and the list that shows them (none without one).
  virtual std::vector<std::shared_ptr<const CPurchaseManager::ProductInfo>> PageProducts() const = 0;
  virtual CL_StageSelect_EventShopList* ProductList() const = 0;

  // Runs a draw or a trade on the lobby manager unless one is running already.
  void StartExclusive(engine::IEnumerator task);
  // Each press of the button calls act with the page while the page lives; OnDestroy lets go.
  template <class Page>
  void OnPress(const engine::Ref<IUI_Button>& ref, std::function<void(Page&)> act) {
    IUI_Button* button = ref.Get();
    if (!button) return;
    engine::Ref<Page> self(static_cast<Page*>(this));
    const int32_t handle = button->OnPressed.Add([self, act](IUI_Button*) {
      if (Page* page = self.Get()) act(*page);
    });
    subscriptions_.emplace_back(ref, handle);
  }
  // The draw currency's icons: faded out at once, and back in with the item's sprite once it has
  // loaded (a later load replaces an earlier one; nothing more once the page is gone).
  static void FadeOutIcons(const Icons& icons);
  void LoadCurrencyIcons(const std::string& iconId, Icons icons);
  void OnDestroy() override;

  bool busy_ = false;

 private:
  void SetProductModels();
  static engine::IEnumerator RunExclusive(engine::Ref<CL_StageSelect_EventShopPageGeneral> self, engine::IEnumerator task);

  int32_t maxCount_;
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> itemIconLoader;
  std::vector<std::shared_ptr<CL_StageSelect_EventShopListItemModel>> models_;
  std::vector<std::pair<engine::Ref<IUI_Button>, int32_t>> subscriptions_;
};
