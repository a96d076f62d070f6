/*
 * Shows one costume in full and previews it on a made-up unit. SetCostumePackage fills the texts,
 * picks the starting mode from the category and hands over to SetPreviewData, which finds the
 * skin's record and builds the unit; from there the path splits into a 2D portrait and a 3D model.
 * The mode buttons enter the same path at SetPreviewData. Portrait, icons and model arrive later
 * through loaders and a coroutine, so their callbacks hold a Ref to the page or image and check it
 * before use.
 */
#include "lobby/store/CL_CostumeStore_DetailPage.h"

#include <algorithm>

#include "data/CB_UnitData.h"
#include "data/CUnitLevel.h"
#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/RectTransform.h"
#include "engine/tween/TweenShortcuts.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/store/CPurchaseManager.h"
#include "lobby/team/CL_Unit3DStageController.h"
#include "lobby/units/CL_UnitDetail_3DController.h"
#include "data/AccessoryData.h"
#include "data/AccessoryDataCache.h"
#include "player/CPlayerInfo.h"
#include "data/CLocalizationManager.h"

CLIENT_REGISTER_COMPONENT(CL_CostumeStore_DetailPage);

namespace {
void DetailShow(const engine::Ref<engine::GameObject>& object, bool show) {
  if (engine::GameObject* o = object.Get()) o->SetActive(show);
}
void DetailShow(engine::Component* component, bool show) {
  if (component) component->gameObject()->SetActive(show);
}
void DetailText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.Get()) t->text(value);
}
void DetailRelease(std::shared_ptr<CLoadHelper<engine::SpriteAsset>>& loader) {
  if (loader) loader->Unload();
  loader.reset();
}
// Loads a sprite into an image, which turns opaque white once it has it.
void DetailLoadSprite(std::shared_ptr<CLoadHelper<engine::SpriteAsset>>& loader, const std::string& assetId,
                      const engine::Ref<engine::Image>& target) {
  // The earlier load is ended first, so its sprite cannot land in the image after the new one.
  DetailRelease(loader);
  engine::Ref<engine::Image> icon = target;
  loader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(assetId, [icon](std::shared_ptr<engine::SpriteAsset> asset) {
    engine::Image* image = icon.Get();
    if (!image || !asset) return;
    image->sprite(asset->sprite());
    image->color(engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
  });
  loader->Load();
}
}  // namespace

void CL_CostumeStore_DetailPage::Awake() { Bind(); }

void CL_CostumeStore_DetailPage::Bind() {
  // Awake, SetCostumePackage, Go and Show call this, whichever comes first. The flag keeps the
  // buttons from being subscribed twice, which would make one press run Buy twice.
  if (bound_) return;
  bound_ = true;
  engine::Ref<CL_CostumeStore_DetailPage> self(this);
  auto modeButton = [self](int mode) {
    return [self, mode](IUI_Button*) {
      if (CL_CostumeStore_DetailPage* page = self.Get()) {
        // The mode is set before the preview is rebuilt, because SetPreviewData fades the
        // spotlights by the stored mode.
        page->CurrentMode(mode);
        page->SetPreviewData(mode);
      }
    };
  };
  if (IUI_Button* b = button2DMode.Get()) subscriptions_[0] = b->OnPressed.Add(modeButton(preview2D));
  if (IUI_Button* b = button3DMode.Get()) subscriptions_[1] = b->OnPressed.Add(modeButton(preview3D));
  if (IUI_Button* b = buyButton.Get())
    subscriptions_[2] = b->OnPressed.Add([self](IUI_Button*) {
      if (CL_CostumeStore_DetailPage* page = self.Get()) page->Buy();
    });
  // The 3D group stays in the page's layout: the headless viewer draws the model inside its own
  // rectangle, so the group is only reset to sit straight under its parent.
  if (engine::GameObject* group = unit3DWarp.Get()) {
    group->transform()->localRotation(engine::Quaternion());
    group->transform()->localScale(engine::Vector3(1.0f, 1.0f, 1.0f));
  }
  // The viewer's world origin is put back to zero position, no rotation and scale 1, so that
  // offsets saved in the layout do not shift the model.
  if (CL_UnitDetail_3DController* viewer = unit3DController.Get())
    if (engine::GameObject* zero = viewer->WorldZeroObject.Get()) {
      zero->transform()->localPosition(engine::Vector3());
      zero->transform()->localRotation(engine::Quaternion());
      zero->transform()->localScale(engine::Vector3(1.0f, 1.0f, 1.0f));
    }
}

void CL_CostumeStore_DetailPage::OnDestroy() {
  if (IUI_Button* b = button2DMode.Get()) b->OnPressed.Remove(subscriptions_[0]);
  if (IUI_Button* b = button3DMode.Get()) b->OnPressed.Remove(subscriptions_[1]);
  if (IUI_Button* b = buyButton.Get()) b->OnPressed.Remove(subscriptions_[2]);
  DetailRelease(priceIconLoader);
  DetailRelease(unitCircleIconLoader);
  if (_fullImageLoader) _fullImageLoader->Stop();
  // The coroutine runs on the lobby manager and would outlive the page, so it has to be stopped
  // here by hand.
  if (CLobbyManager* lobby = CLobbyManager::Instance(); lobby && _load3DTask) lobby->StopCoroutine(_load3DTask);
}

void CL_CostumeStore_DetailPage::CurrentMode(int mode) {
  // The mode is stored even if it is neither of the two known values; in that case the buttons
  // stay as they are.
  _previewMode = mode;
  if (mode != preview2D && mode != preview3D) return;
  // The button shown is the one that switches to the other mode.
  DetailShow(button2DMode.Get(), mode == preview3D);
  DetailShow(button3DMode.Get(), mode == preview2D);
}

void CL_CostumeStore_DetailPage::SetCostumePackage(const std::shared_ptr<CostumeItemData>& costume) {
  Bind();
  if (!costume) return;
  // Buy turns the viewer off while the purchase runs. Opening a costume turns it on again.
  if (CL_UnitDetail_3DController* viewer = unit3DController.Get(); viewer && !viewer->enabled()) viewer->enabled(true);
  _costumeData = costume;
  _productData = std::make_shared<ProductData>(costume->ProductInfo);
  DetailText(costumeName, costume->costumeName);
  DetailText(costumeDesc, costume->costumeDesc);
  DetailText(priceLabel, costume->priceAmount.value_or(std::string()));

  // The icon starts transparent and turns opaque when its sprite arrives, so the currency of the
  // costume shown before is not seen next to the new price.
  if (engine::Image* icon = priceIcon.Get()) icon->color(engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
  if (costume->priceItemId && !costume->priceItemId->empty()) DetailLoadSprite(priceIconLoader, *costume->priceItemId, priceIcon);

  if (PaidTokenGameObject) {
    const int32_t paid = costume->ProductInfo->PaidTokenCount();
    // The group needs both a paid part of at least 1 and a costume still for sale. A bought
    // costume with a paid part of 300 keeps the group hidden.
    DetailShow(PaidTokenGameObject, paid >= 1 && costume->isAvailable);
    if (paid >= 1) DetailText(PaidTokenAmount, std::to_string(paid));
  }
  DetailShow(buyButtonDisable, !costume->isAvailable);

  // The category decides which skins are listed and the mode to start in: a costume with both
  // skins opens on its portrait and offers the switch, a look-only one opens in 3D without it.
  if (costume->category == CPurchaseManager::PRODUCT_CATEGORY_SKIN3D2D) {
    DetailShow(itemView2D.Get(), true);
    DetailShow(itemView3D.Get(), true);
    DetailShow(previewMode, true);
    CurrentMode(preview2D);
  } else if (costume->category == CPurchaseManager::PRODUCT_CATEGORY_SKIN3DONLY) {
    DetailShow(itemView2D.Get(), false);
    DetailShow(itemView3D.Get(), true);
    DetailShow(previewMode, false);
    CurrentMode(preview3D);
  } else {
    DetailShow(itemView2D.Get(), false);
    DetailShow(itemView3D.Get(), false);
    DetailShow(previewMode, false);
  }

  // A costume without its display record shows no skins, no unit and no preview.
  if (!costume->costumeStoreDisplayData) {
    CLog::Warn("costume " + costume->ProductInfo->ProductId + " has no display record", "CL_CostumeStore_DetailPage");
    DetailShow(itemView2D.Get(), false);
    DetailShow(itemView3D.Get(), false);
    DetailText(unitName, "");
    DetailShow(unit2DWarp, false);
    DetailShow(unit3DWarp, false);
    return;
  }
  const auto& display = *costume->costumeStoreDisplayData;
  // A costume without one of the skins keeps the id the previous costume gave.
  if (!display.skin2D.empty()) {
    if (CItemView* view = itemView2D.Get()) view->Set(display.skin2D);
    _skin2DId = display.skin2D;
  }
  if (!display.skin3D.empty()) {
    if (CItemView* view = itemView3D.Get()) view->Set(display.skin3D);
    _skin3DId = display.skin3D;
  }
  // The unit is looked up for its icon and name. The name is found by key parts, for example
  // "Unit", "_Unit_Cael", "Name"; an unknown unit gets an empty name, so the one before does not
  // stay.
  if (auto unit = CDatabase::Unit().GetUnitDataWithLevel(display.unitId, nullptr)) {
    if (engine::Image* icon = unitCircleIcon.Get()) icon->color(engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
    if (auto asset = unit->UnitAsset()) DetailLoadSprite(unitCircleIconLoader, asset->CircleThumbId, unitCircleIcon);
    DetailText(unitName, CLocalizationManager::GetString(std::vector<std::string>{"Unit", display.unitId, "Name"}));
  } else {
    DetailText(unitName, "");
  }
  // Runs last, because it reads the skin ids, the costume and the mode set above.
  SetPreviewData(_previewMode);
}

void CL_CostumeStore_DetailPage::SetPreviewData(int mode) {
  // An unknown mode gives an empty skin id. This leads to the early return below, without a
  // warning and without a change of mode.
  const std::string skin = mode == preview3D ? _skin3DId : mode == preview2D ? _skin2DId : std::string();
  AccessoryDataCache* cache = CGlobalManager::AccessoryDataCache();
  std::shared_ptr<AccessoryData> accessory = cache && !skin.empty() ? cache->GetData(skin) : nullptr;
  if (!accessory) {
    if (!skin.empty()) CLog::Warn("skin " + skin + " has no accessory record", "CL_CostumeStore_DetailPage");
    // Nothing to preview in this mode: the other mode is offered instead.
    if (mode == preview3D) CurrentMode(preview2D);
    else if (mode == preview2D) CurrentMode(preview3D);
    return;
  }
  const std::string unitId =
      _costumeData && _costumeData->costumeStoreDisplayData ? _costumeData->costumeStoreDisplayData->unitId : std::string();
  // The preview unit is made up with each level at 1, so the page works for units the player does
  // not own.
  CUnitLevel level;
  level.m_UnitLevel = level.m_SkillLevel = level.m_Passive1Level = level.m_Passive2Level = 1;
  level.m_DefenseLevel = level.m_FavorabilityLevel = 1;
  const std::vector<std::string> none;
  auto unit = CPlayerInfo::CUnitInventory::CreateFakeUnitRecord(unitId, level, CPlayerInfo::EOwnership::SELF, &none);
  if (unit) SetPreview(unit, accessory);
  // The lights follow the stored mode, not the argument. In 2D the portrait's light goes to alpha
  // 1 and the model's to 0, each over one second.
  if (engine::Image* light = spotLight2D.Get()) engine::DOFade(light, _previewMode == preview2D ? 1.0f : 0.0f, 1.0f);
  if (engine::Image* light = spotLight3D.Get()) engine::DOFade(light, _previewMode == preview3D ? 1.0f : 0.0f, 1.0f);
}

void CL_CostumeStore_DetailPage::SetPreview(const std::shared_ptr<Unit>& unit, const std::shared_ptr<AccessoryData>& accessory) {
  _invUnit = unit;
  _accessoryData = accessory;
  // The skin is put on a copy, so the unit kept in _invUnit stays without it. The search before
  // adding keeps the id from being listed twice.
  auto copy = unit->Clone();
  auto& ids = copy->AccessoryIds;
  if (std::find(ids.begin(), ids.end(), accessory->Id) == ids.end()) ids.push_back(accessory->Id);
  SetPreviewUnit(copy, accessory);
}

std::shared_ptr<CB_UnitData> CL_CostumeStore_DetailPage::UnitDataOf(const std::shared_ptr<Unit>& unit) const {
  return unit ? CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(unit->UnitId, unit.get(), nullptr, false) : nullptr;
}

void CL_CostumeStore_DetailPage::SetPreviewUnit(const std::shared_ptr<Unit>& unit, const std::shared_ptr<AccessoryData>& accessory) {
  // The skin's own category chooses the path here, not the page's mode. Anything other than
  // "Skin2D", a missing accessory included, goes to the 3D model.
  if (accessory && accessory->Category == "Skin2D") {
    DetailShow(unit3DWarp, false);
    DetailShow(unit2DWarp, true);
    Set2DUnit(UnitDataOf(unit));
    return;
  }
  DetailShow(unit2DWarp, false);
  Set3DUnit(unit);
}

void CL_CostumeStore_DetailPage::Set2DUnit(const std::shared_ptr<CB_UnitData>& unitData) {
  // The old portrait is emptied and made transparent at once, so it is not seen during the load.
  // If the unit has no asset, the image stays that way.
  if (engine::Image* image = unit2DFullImage.Get()) {
    image->sprite(nullptr);
    image->color(engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
  }
  // Stopping the earlier loader keeps the answer for a costume that has been left from replacing
  // the new portrait.
  if (_fullImageLoader) _fullImageLoader->Stop();
  _fullImageLoader.reset();
  auto asset = unitData ? unitData->UnitAsset() : nullptr;
  if (!asset) return;
  engine::Ref<CL_CostumeStore_DetailPage> self(this);
  engine::Ref<engine::Image> target = unit2DFullImage;
  _fullImageLoader = std::make_shared<CPerSceneCacheQueueHelper<CSpriteAsset>>(
      asset->FullImageAssetId, [self, target](std::shared_ptr<CSpriteAsset> sprite) {
        // A late answer for a page or portrait that is gone is dropped.
        CL_CostumeStore_DetailPage* page = self.Get();
        engine::Image* image = target.Get();
        if (!page || !page->gameObject() || !sprite || !image) return;
        image->sprite(sprite->Image);
        const bool placed = std::any_of(sprite->Points.begin(), sprite->Points.end(), [](const CSpriteAsset::PointData& p) {
          return p.Key == CSpriteAsset::COSTUME_STORE_TRANSFORM;
        });
        // Without a point for this page the default placement is used. The transform is written in
        // both cases, so the placement of the picture before does not carry over.
        const CSpriteAsset::PointData point =
            placed ? sprite->GetPointTransform(CSpriteAsset::COSTUME_STORE_TRANSFORM) : CSpriteAsset::PointData{};
        image->transform()->localPosition(point.Position);
        image->transform()->localEulerAngles(point.Rotation);
        image->transform()->localScale(point.Scale);
        // The portrait takes its picture's own size, and the point's scale does the rest; a
        // picture without pixels of its own keeps the layout's size.
        if (const engine::Sprite* shown = image->sprite().get(); shown && shown->rect.width > 0 && shown->rect.height > 0)
          if (auto* rect = dynamic_cast<engine::RectTransform*>(image->transform()))
            rect->sizeDelta({shown->rect.width, shown->rect.height});
        image->color(engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
        image->enabled(true);
        QvGenericRTRenderer* renderer = page->live2DRenderer.Get();
        engine::RawImage* display = page->live2DDisplayUI.Get();
        // The animated form is switched off for each new picture and turned on again below just
        // for pictures that ask for it. This is how a still portrait takes over from a rig.
        if (renderer) renderer->enabled(false);
        if (display) display->enabled(false);
        if (!sprite->useLive2DForFullImage || !renderer) return;
        image->enabled(false);
        renderer->enabled(true);
        if (display) display->enabled(true);
        renderer->loadGOPrefab({sprite->live2DPrefabLoadID, sprite->livePrefab2DTransformPosition, sprite->livePrefab2DTransformScale});
        const bool livePlaced = std::any_of(sprite->Points.begin(), sprite->Points.end(), [](const CSpriteAsset::PointData& p) {
          return p.Key == CSpriteAsset::COSTUME_STORE_LIVE2D_TRANSFORM;
        });
        // Without a point of its own the display keeps its current placement.
        if (!livePlaced) return;
        const CSpriteAsset::PointData live = sprite->GetPointTransform(CSpriteAsset::COSTUME_STORE_LIVE2D_TRANSFORM);
        // The point moves the images that show the texture, not the rig. The rig's own placement
        // was handed to loadGOPrefab above.
        for (const auto& target : renderer->targetDisplayerRawImages)
          if (engine::RawImage* shownLive = target.Get()) {
            shownLive->transform()->localPosition(live.Position);
            shownLive->transform()->localScale(live.Scale);
            shownLive->transform()->localEulerAngles(live.Rotation);
          }
      });
  _fullImageLoader->Load();
}

void CL_CostumeStore_DetailPage::Set3DUnit(const std::shared_ptr<Unit>& unit) {
  DetailShow(unit3DWarp, true);
  auto data = UnitDataOf(unit);
  // Without unit data there is no model to build, so the question mark takes its place and no
  // coroutine is started.
  if (!data) {
    DetailShow(questionMark3D, true);
    return;
  }
  CLobbyManager* lobby = CLobbyManager::Instance();
  // A setup still running for the costume before is stopped, so that two setups do not work on the
  // one viewer.
  if (lobby && _load3DTask) lobby->StopCoroutine(_load3DTask);
  _load3DTask = {};
  // The step runs on the lobby manager so that hiding the page does not cut it off.
  if (lobby && unit3DController) _load3DTask = lobby->StartCoroutine(Setup3DController(unit, data));
  // The stage is picked by rarity and the unit's first class; a unit without classes passes an
  // empty string.
  if (CL_Unit3DStageController* stage = stageController.Get())
    stage->SetVisualForUnit(data->m_rarity, data->m_class.empty() ? std::string() : data->m_class.front());
  DetailShow(questionMark3D, false);
}

// Unit and data are taken by value, because the coroutine goes on after Set3DUnit has returned and
// must hold them itself.
engine::IEnumerator CL_CostumeStore_DetailPage::Setup3DController(std::shared_ptr<Unit> unit, std::shared_ptr<CB_UnitData> unitData) {
  engine::Ref<CL_CostumeStore_DetailPage> self(this);
  if (CL_UnitDetail_3DController* viewer = unit3DController.Get()) {
    engine::IEnumerator setUp = viewer->SetUp(unitData, unit);
    co_yield std::move(setUp);
  }
  // The page may have gone during the yield, so it is reached through the Ref. Clearing the handle
  // tells Set3DUnit and OnDestroy that there is nothing left to stop.
  if (CL_CostumeStore_DetailPage* page = self.Get()) page->_load3DTask = {};
}

void CL_CostumeStore_DetailPage::Buy() {
  // Before a costume has been set there is no product, and the press does nothing.
  if (!_productData) return;
  // The viewer is off while the purchase runs and comes back on in the callback, whether the
  // purchase succeeded or not.
  if (CL_UnitDetail_3DController* viewer = unit3DController.Get()) viewer->enabled(false);
  engine::Ref<CL_CostumeStore_DetailPage> self(this);
  CPurchaseManager::PurchaseWithUI(_productData, [self](bool success, const std::vector<CPurchaseManager::CPurchasedItem>*) {
    CL_CostumeStore_DetailPage* page = self.Get();
    if (!page) return;
    // After a successful purchase the cover goes over the buy button and the paid part is hidden,
    // the same look SetCostumePackage gives a costume that is no longer for sale.
    if (success) {
      DetailShow(page->buyButtonDisable, true);
      DetailShow(page->PaidTokenGameObject, false);
    }
    if (CL_UnitDetail_3DController* viewer = page->unit3DController.Get()) viewer->enabled(true);
  });
}

engine::IEnumerator CL_CostumeStore_DetailPage::SetUp() { co_return; }

void CL_CostumeStore_DetailPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, cson);
  Bind();
  // Read after the base class has handled the address. Without the "Animated" entry the page
  // appears at once.
  _animated = _PageCson->GetBoolean("Animated", false);
  Show(true, _animated);
}

void CL_CostumeStore_DetailPage::Show(bool show, bool animated) {
  Bind();
  if (CUI_Transition* t = Transition.Get()) t->Show(show, animated);
  else gameObject()->SetActive(show);
  // Hiding the page also hides both preview groups. Show(true) does not bring them back;
  // SetPreviewUnit does, once a costume is set again.
  if (!show) {
    DetailShow(unit3DWarp, false);
    DetailShow(unit2DWarp, false);
  }
}
