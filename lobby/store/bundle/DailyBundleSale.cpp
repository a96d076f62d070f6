#include "lobby/store/bundle/DailyBundleSale.h"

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
#include "lobby/store/CPurchaseManager.h"
#include "lobby/store/StorePictures.h"
#include "lobby/store/bundle/DefaultBundleStoreController.h"
#include "lobby/store/bundle/SimpleBundleSale.h"
#include "net/CGameServer.h"
#include "data/CLocalizationManager.h"
#include "assets/loading/CSpriteAsset.h"
#include "ui/widgets/CUI_Transition.h"

CLIENT_REGISTER_COMPONENT(BundleGroupItem);
CLIENT_REGISTER_COMPONENT(DailyBundleSale);

void BundleGroupItem::Awake() {
  pressSubscription_ = 0;
  if (IUI_Button* b = _button.Get()) pressSubscription_ = b->OnPressed.Add([this](IUI_Button*) { Press(); });
}

void BundleGroupItem::OnDestroy() {
  if (pressSubscription_)
    if (IUI_Button* b = _button.Get()) b->OnPressed.Remove(pressSubscription_);
  if (_iconLoader) _iconLoader->Unload();
  _iconLoader.reset();
}

void BundleGroupItem::Press() {
  if (_data.OnPressed) _data.OnPressed(this);
}

void BundleGroupItem::ShowSelectedMarker(bool show) {
  if (engine::GameObject* marker = _selectedMarker.Get()) marker->SetActive(show);
}

void BundleGroupItem::SetData(BundleGroupData data) {
  _data = std::move(data);
  if (engine::Text* name = _name.Get()) name->text(CLocalizationManager::GetString("BundleSale.DailyBundleSale." + _data.Id + ".Name"));
  if (_iconLoader) _iconLoader->Unload();
  _iconLoader.reset();
  engine::Image* icon = _icon.Get();
  if (!icon) return;
  engine::TweenManager::Kill(icon);
  engine::DOFade(icon, 0.0f, 0.0f);
  engine::Ref<engine::Image> target = _icon;
  _iconLoader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(_data.SpriteId, [target](std::shared_ptr<engine::SpriteAsset> asset) {
    engine::Image* shown = target.Get();
    if (!shown || !asset || !asset->sprite()) return;
    shown->sprite(asset->sprite());
    engine::DOFade(shown, 1.0f, 0.3f);
  });
  _iconLoader->Load();
}

void DailyBundleSale::Init(std::shared_ptr<DefaultBundleStoreController>, std::shared_ptr<BundleSale> sale) {
  if (CUI_Transition* t = _transition.Get()) t->Show(false, false);
  SetBackgroundSprite(sale && sale->param ? sale->param->GetString("BackgroundSpriteId", "") : std::string());
  SetUnitSetSprite(sale && sale->param ? sale->param->GetString("BackgroundUnitId", "") : std::string());
}

engine::IEnumerator DailyBundleSale::SetUp(std::shared_ptr<DefaultBundleStoreController> controller, std::shared_ptr<BundleSale> sale) {
  _bundleStoreController = std::move(controller);
  _sale = std::move(sale);
  if (!_sale) co_return;
  if (engine::Text* name = _name.Get()) name->text(CLocalizationManager::GetString("BundleSale." + _sale->id + ".Name"));
  _allProductDataMap.clear();
  _groupMap.clear();
  CPurchaseManager* manager = CGlobalManager::IAPManager();
  auto productOf = [&](const std::string& id) -> std::shared_ptr<const ProductData> {
    if (auto it = _allProductDataMap.find(id); it != _allProductDataMap.end()) return it->second;
    auto info = manager ? manager->GetProductInfo(id) : nullptr;
    if (!info) return nullptr;
    auto data = std::make_shared<const ProductData>(info);
    _allProductDataMap[id] = data;
    return data;
  };
  for (const std::string& id : _sale->productIds)
    if (!productOf(id)) CLog::L(CLog::LogLevel::Error, "productInfo == null", "BundleSale");
  CSON::CSONPtr groups = _sale->param ? _sale->param->GetArray("Groups") : nullptr;
  size_t k = 0;
  if (groups)
    for (const auto& element : groups->Elements()) {
      CSON::CSONPtr group = element && element->ElementType() == CSON::Element::EElementType::OBJECT ? element->Object() : nullptr;
      if (!group) continue;
      const std::string groupId = group->GetString("Id", "");
      engine::Ref<DailyBundleSale> self(this);
      BundleGroupData data{groupId, group->GetString("SpriteId", ""), [self, groupId](BundleGroupItem*) {
                             if (DailyBundleSale* page = self.Get()) page->SetSelectedGroup(groupId);
                           }};
      if (k < _groupButtons.size())
        if (BundleGroupItem* button = _groupButtons[k].Get()) {
          button->SetData(data);
          _groupButtonMap[groupId] = _groupButtons[k];
        }
      ++k;
      std::vector<std::shared_ptr<const ProductData>> products;
      std::unordered_set<std::string> seen;
      if (CSON::CSONPtr ids = group->GetArray("ProductIds"))
        for (const auto& e : ids->Elements()) {
          const std::string id = e ? e->String().value_or("") : std::string();
          if (!seen.insert(id).second) continue;
          if (auto p = productOf(id)) products.push_back(std::move(p));
        }
      auto it = std::find_if(_groupMap.begin(), _groupMap.end(), [&](const auto& g) { return g.first == groupId; });
      if (it != _groupMap.end())
        it->second = std::move(products);
      else
        _groupMap.emplace_back(groupId, std::move(products));
    }
  if (_groupMap.empty()) {
    CLog::L(CLog::LogLevel::Warn, "The daily sale " + _sale->id + " has no groups; no product is shown", "BundleSale");
    for (const auto& card : _productItems)
      if (BundleProductItem* c = card.Get()) c->Clear();
    co_return;
  }
  // A kept group the sale no longer has falls back to the first one.
  const bool kept = _selectedGroupId && std::any_of(_groupMap.begin(), _groupMap.end(),
                                                    [&](const auto& g) { return g.first == *_selectedGroupId; });
  SetSelectedGroup(kept ? *_selectedGroupId : _groupMap.front().first);
}

std::vector<std::shared_ptr<const ProductData>> DailyBundleSale::GroupProducts(const std::string& groupId) const {
  for (const auto& [id, products] : _groupMap)
    if (id == groupId) return products;
  return {};
}

void DailyBundleSale::SetSelectedGroup(const std::string& groupId) {
  const auto products = GroupProducts(groupId);
  std::weak_ptr<IProductPurchaseHandler> handler = _bundleStoreController;
  for (size_t i = 0; i < _productItems.size(); ++i)
    if (BundleProductItem* card = _productItems[i].Get()) {
      if (i < products.size())
        card->SetData(products[i], _sale, handler);
      else
        card->Clear();
    }
  for (const auto& [id, button] : _groupButtonMap)
    if (BundleGroupItem* b = button.Get()) b->ShowSelectedMarker(id == groupId);
  _selectedGroupId = groupId;
}

void DailyBundleSale::Show(bool show, bool) {
  if (CUI_Transition* t = _transition.Get()) t->Show(show, show);
}

void DailyBundleSale::Start() {
  _previousNextGameWeek = CGameServer::ServerNextGameWeek();
  _weekSeen = true;
}

void DailyBundleSale::UpdateCountDown() {
  const CTime::LocalDateTime next = CGameServer::ServerNextGameWeek();
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next - CGameServer::ServerTime());
  if (engine::Text* countdown = _countdown.Get()) {
    const auto a = SimpleBundleSale::CountdownArguments(left);
    const CompositeFormat::Value args[] = {a[0], a[1], a[2], a[3]};
    countdown->text(CompositeFormat::FormatLenient(CLocalizationManager::GetString("Lobby.Sales.DailySale.CountDownFormat"), args));
  }
  if (!_weekSeen) {
    _previousNextGameWeek = next;
    _weekSeen = true;
  } else if (next != _previousNextGameWeek) {
    _previousNextGameWeek = next;
    if (_bundleStoreController && _sale) StartCoroutine(_bundleStoreController->RefreshDataAndPage(_sale));
  }
}

void DailyBundleSale::Update() {
  if (engine::Time::frameCount() % 30 == 0) UpdateCountDown();
}

void DailyBundleSale::SetBackgroundSprite(const std::string& spriteId) {
  if (_bgSpLoader) _bgSpLoader->Unload();
  _bgSpLoader = storepictures::LoadBackground(_backgroundImage, spriteId);
}

void DailyBundleSale::SetUnitSetSprite(const std::string& unitId) {
  if (_unitLoadAlive) *_unitLoadAlive = false;
  _unitLoadAlive.reset();
  engine::Image* image = _unitImage.Get();
  if (!image) return;
  image->color(engine::Color(1, 1, 1, 0));
  auto unit = CDatabase::Unit().GetUnitDataWithLevel(unitId, nullptr);
  std::shared_ptr<CB_UnitAsset> unitAsset = unit ? unit->UnitAsset() : nullptr;
  if (!unitAsset) {
    CLog::L(CLog::LogLevel::Error, "unitData == null || unitData.UnitAsset == null", "BundleSale");
    return;
  }
  // A picture without its placement keeps the image where the layout put it.
  _unitLoadAlive = storepictures::ShowPlacedPicture(_unitImage, unitAsset->FullImageAssetId, "UnitDetailTransform");
}

void DailyBundleSale::OnDestroy() {
  if (_bgSpLoader) _bgSpLoader->Unload();
  _bgSpLoader.reset();
  if (_unitLoadAlive) *_unitLoadAlive = false;
}
