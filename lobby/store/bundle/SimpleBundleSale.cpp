#include "lobby/store/bundle/SimpleBundleSale.h"

#include <algorithm>
#include <unordered_set>

#include "data/CB_UnitData.h"
#include "core/app/CGlobalManager.h"
#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "core/text/CompositeFormat.h"
#include "data/CDatabase.h"
#include "engine/loop/Time.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/store/CPurchaseManager.h"
#include "lobby/store/StorePictures.h"
#include "lobby/store/bundle/DefaultBundleStoreController.h"
#include "lobby/weapons/accessories/CAccessoryPreview.h"
#include "net/CGameServer.h"
#include "data/CLocalizationManager.h"
#include "assets/loading/CSpriteAsset.h"
#include "ui/widgets/CUI_Transition.h"

CLIENT_REGISTER_COMPONENT(SimpleBundleSale);

namespace {

std::string SaleParamText(const std::shared_ptr<BundleSale>& sale, std::string_view key) {
  return sale && sale->param ? sale->param->GetString(key, "") : std::string();
}

}  // namespace

void SimpleBundleSale::Init(std::shared_ptr<DefaultBundleStoreController> controller, std::shared_ptr<BundleSale> sale) {
  if (CUI_Transition* t = _transition.Get()) t->Show(false, false);
  // The store's menus make way for the preview while it shows.
  if (CAccessoryPreview* preview = _accessoryPreview.Get()) {
    std::weak_ptr<DefaultBundleStoreController> weak = controller;
    preview->SetOnShow([weak](bool show, bool animate) {
      if (auto c = weak.lock()) c->HideMenu(show, animate);
    });
  }
  SetBackgroundSprite(SaleParamText(sale, "BackgroundSpriteId"));
  SetUnitSetSprite(SaleParamText(sale, "BackgroundUnitId"));
  _countdownFormatLocalizationId = SaleParamText(sale, "CountdownFormatLocalizationId");
}

engine::IEnumerator SimpleBundleSale::SetUp(std::shared_ptr<DefaultBundleStoreController> controller, std::shared_ptr<BundleSale> sale) {
  _bundleStoreController = std::move(controller);
  _sale = std::move(sale);
  if (!_sale) co_return;
  if (engine::Text* name = _name.Get()) name->text(CLocalizationManager::GetString("BundleSale." + _sale->id + ".Name"));
  _products.clear();
  CPurchaseManager* manager = CGlobalManager::IAPManager();
  std::unordered_set<std::string> seen;
  for (const std::string& id : _sale->productIds) {
    // A product listed twice is shown once, at its first place.
    if (!seen.insert(id).second) {
      CLog::L(CLog::LogLevel::Warn, "The sale " + _sale->id + " lists " + id + " twice; it is shown once", "BundleSale");
      continue;
    }
    auto info = manager ? manager->GetProductInfo(id) : nullptr;
    if (!info) continue;
    _products.push_back(std::make_shared<const ProductData>(info));
  }
  std::weak_ptr<IProductPurchaseHandler> handler = _bundleStoreController;
  for (size_t i = 0; i < _productItems.size(); ++i)
    if (BundleProductItem* card = _productItems[i].Get()) {
      if (i < _products.size())
        card->SetData(_products[i], _sale, handler, _accessoryPreview);
      else
        card->Clear();
    }
  co_return;
}

void SimpleBundleSale::Show(bool show, bool) {
  if (show) _expiryHandled = false;
  if (CUI_Transition* t = _transition.Get()) t->Show(show, show);
  if (CAccessoryPreview* preview = _accessoryPreview.Get()) preview->Show(false, false);
}

std::array<std::string, 4> SimpleBundleSale::CountdownArguments(std::chrono::milliseconds left) {
  using namespace std::chrono;
  if (left < milliseconds::zero()) left = milliseconds::zero();
  const auto days = duration_cast<std::chrono::days>(left);
  const auto hours = duration_cast<std::chrono::hours>(left - days);
  const auto minutes = duration_cast<std::chrono::minutes>(left - days - hours);
  const auto seconds = duration_cast<std::chrono::seconds>(left - days - hours - minutes);
  return {std::to_string(days.count()), CompositeFormat::Format("{0:D2}", hours.count()),
          CompositeFormat::Format("{0:D2}", minutes.count()), CompositeFormat::Format("{0:D2}", seconds.count())};
}

std::chrono::milliseconds SimpleBundleSale::UpdateCountDown() {
  if (!_sale) return std::chrono::milliseconds::zero();
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(_sale->EndDate - CGameServer::ServerNow());
  if (engine::Text* countdown = _countdown.Get()) {
    const auto a = CountdownArguments(left);
    const CompositeFormat::Value args[] = {a[0], a[1], a[2], a[3]};
    countdown->text(CompositeFormat::FormatLenient(CLocalizationManager::GetString(_countdownFormatLocalizationId), args));
  }
  if (left <= std::chrono::milliseconds::zero() && !_expiryHandled) {
    // Once per showing: the page object stays active while hidden, and going back again at every
    // check would walk back through the lobby's history.
    _expiryHandled = true;
    if (CUI_Transition* t = _transition.Get()) t->Show(false, false);
    if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->UrlBack();
  }
  return left;
}

void SimpleBundleSale::Update() {
  if (engine::Time::frameCount() % 30 == 0) UpdateCountDown();
}

void SimpleBundleSale::SetBackgroundSprite(const std::string& spriteId) {
  if (_bgSpLoader) _bgSpLoader->Unload();
  _bgSpLoader = storepictures::LoadBackground(_backgroundImage, spriteId);
}

void SimpleBundleSale::SetUnitSetSprite(const std::string& unitId) {
  if (_unitLoadAlive) *_unitLoadAlive = false;
  _unitLoadAlive.reset();
  if (unitId.empty() || !_unitImage.Get()) return;
  auto unit = CDatabase::Unit().GetUnitDataWithLevel(unitId, nullptr);
  std::shared_ptr<CB_UnitAsset> unitAsset = unit ? unit->UnitAsset() : nullptr;
  if (!unitAsset) return;
  engine::Ref<SimpleBundleSale> self(this);
  _unitLoadAlive = storepictures::ShowPlacedPicture(
      _unitImage, unitAsset->FullImageAssetId, "UnitDetailTransform", {}, [self](const std::shared_ptr<CSpriteAsset>& asset) {
        SimpleBundleSale* page = self.Get();
        if (!page) return;
        QvGenericRTRenderer* renderer = page->_live2DRenderer.Get();
        engine::RawImage* display = page->_live2DDisplayUI.Get();
        if (renderer) renderer->enabled(false);
        if (display) display->enabled(false);
        if (!asset->useLive2DForFullImage || !renderer || !display) return;
        if (engine::Image* still = page->_unitImage.Get()) still->enabled(false);
        renderer->enabled(true);
        display->enabled(true);
        renderer->loadGOPrefab({asset->live2DPrefabLoadID, asset->livePrefab2DTransformPosition, asset->livePrefab2DTransformScale});
      });
}

void SimpleBundleSale::OnDestroy() {
  if (_bgSpLoader) _bgSpLoader->Unload();
  _bgSpLoader.reset();
  if (_unitLoadAlive) *_unitLoadAlive = false;
}
