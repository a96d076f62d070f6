/*
 * Binds one store product to a list row and keeps the row's picture, price, stock and grey-out in
 * step with it. OnSetData turns the product and the server time into a plain Shown value, picks
 * the ordinary or the plan view by category, and Fill writes that value into the view. Fill calls
 * back into the entry's SetTimer, which reads the stored shown_, so shown_ must be set before Fill
 * runs. The buy button and the timer live in layers that are re-parented out of the row, so each
 * late frame moves them back over their owner, and enable, disable and destroy are passed on to
 * them by hand.
 */
#include "lobby/store/CL_StorePage_ProductItem.h"

#include <cmath>

#include "core/base/CLog.h"
#include "core/math/CColorExtension.h"
#include "core/text/CompositeFormat.h"
#include "data/CDatabase.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Outline.h"
#include "net/CGameServer.h"
#include "data/CLocalizationManager.h"
#include "ui/views/CUnitThumbView.h"

CLIENT_REGISTER_COMPONENT(CL_StorePage_ProductItemView);
CLIENT_REGISTER_COMPONENT(CL_StorePage_ProductItemTypeOrdinary);
CLIENT_REGISTER_COMPONENT(CL_StorePage_ProductItemTypePlan);
CLIENT_REGISTER_COMPONENT(CL_StorePage_ProductItem);
CLIENT_REGISTER_COMPONENT(CL_StorePage_ProductScrollView);

namespace {

// The small helpers skip a reference that holds nothing. Fill relies on this, since both kinds of
// view share one set of fields and a template sets just those its kind uses.
void StoreItemShow(const engine::Ref<engine::GameObject>& go, bool show) {
  if (engine::GameObject* g = go.Get()) g->SetActive(show);
}
void StoreItemText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.Get()) t->text(value);
}
std::string StoreText(std::initializer_list<const char*> path) {
  return CLocalizationManager::GetString(std::vector<std::string>(path.begin(), path.end()));
}

}  // namespace

void CL_StorePage_ProductItemView::Start() {
  // The handler reads callback and data at the moment of the press, so binding another product
  // needs no new subscription. A remaining stock of -1 passes like a positive one; 0 is the
  // sold-out value, as in Describe. The handler captures this, which is why OnDestroy removes it
  // by the stored id.
  if (IUI_Button* b = PurchaseButton.Get())
    pressSubscription_ = b->OnPressed.Add([this](IUI_Button*) {
      // A sold-out product does nothing.
      if (callback && data && (data->stockRemaining > 0 || data->stockRemaining == -1)) callback(data);
    });
}

void CL_StorePage_ProductItemView::SetUnit(const ProductData& product) {
  // One view can show an item picture for one product and a unit for the next, so the previous
  // product's picture loaders go first. The thumbnail's own loader is handed to the thumbnail
  // below and is not among those released here.
  ReleaseLoaders();
  if (!UnitThumbView)
    if (engine::GameObject* holder = UnitThumbHolder.Get()) {
      // A thumbnail component already on the holder is reused, and one is added only when there is
      // none. The reference is then kept, so later units skip this step.
      CUnitThumbView* made = holder->GetComponent<CUnitThumbView>();
      if (!made) made = holder->AddComponent<CUnitThumbView>();
      made->UnitIcon = UnitThumbIcon;
      UnitThumbView = engine::Ref<CUnitThumbView>(made);
    }
  CUnitThumbView* thumb = UnitThumbView.Get();
  // The thumbnail sits on the buy button's row: presses go through it to the button.
  if (thumb)
    for (engine::Image* image : {thumb->BaseIcon.Get(), thumb->UnitIcon.Get()})
      if (image) image->raycastTarget(false);

  const std::string unitId = product.item && !product.item->Product.empty() ? product.item->Product.front().ItemId : "";
  std::shared_ptr<CB_UnitData> unit = unitId.empty() ? nullptr : CDatabase::Unit().GetUnitDataWithLevel(unitId, nullptr);
  const int32_t rarity = unit ? unit->m_rarity : 0;
  // At most one frame is on: rarity 3 shows bronze, 4 silver, 5 gold. With no unit all three are
  // off, although the fallback rarity of 0 would fit the bronze test; the check on unit is what
  // prevents that.
  StoreItemShow(FrameBronze, unit && rarity < 4);
  StoreItemShow(FrameSilver, unit && rarity == 4);
  StoreItemShow(FrameGold, unit && rarity == 5);
  if (!unit) {
    CLog::Warn("The unit product " + (product.item ? product.item->ProductId : std::string()) + " names no unit: '" + unitId + "'",
               "Store");
    // Clears the thumbnail, so a recycled row does not go on showing the unit of its previous
    // product.
    if (thumb) thumb->SetUnitData(nullptr, nullptr, CUnitThumbView::EFrameSize::SMALL);
    return;
  }
  if (!thumb) return;
  // The view's own picture load is left out: the entry loads the thumbnail and fades it in itself.
  CUnitThumbView::CUnitThumbViewData shown;
  shown.Rarity = unit->m_rarity;
  shown.Star = unit->dbData ? unit->dbData->DefualtStar() : 1;
  if (unit->dbData) shown.Text = unit->dbData->m_name();
  shown.Class = unit->m_class;
  shown.FrameSize = CUnitThumbView::EFrameSize::SMALL;
  shown.UnitData = unit;
  thumb->SetUnitData(shown);
  const auto asset = unit->UnitAsset();
  const std::string quadId = asset ? asset->QuadThumbId : std::string();
  if (quadId.empty()) return;
  // The load may finish after the row has gone, so the callback holds references and asks for the
  // image again instead of keeping raw pointers.
  engine::Ref<engine::Image> icon = thumb->UnitIcon;
  engine::Ref<engine::Text> tint = ItemCount;
  thumb->SetQuadSpriteLoader(
      std::make_shared<CLoadHelper<engine::SpriteAsset>>(quadId, [icon, tint](std::shared_ptr<engine::SpriteAsset> loaded) {
        engine::Image* image = icon.Get();
        if (!image) return;
        image->sprite(loaded ? loaded->sprite() : nullptr);
        // The colour is read when the sprite arrives, not when it is requested. By then Fill has
        // applied the grey-out, so the picture fades to the same shade as the count text; without
        // a count text it fades to white.
        const engine::Color to = tint ? tint->color() : engine::Color(1, 1, 1, 1);
        engine::DOColor(image, to, 0.3f);
      }));
}

// Declared in the header, so it stays outside the unnamed namespaces around it. A layer whose
// direct parent is not the target is left alone, which makes the call harmless before the layer
// has been moved.
void StoreLayerFollow(engine::RectTransform* layer, engine::Transform* target, const engine::RectTransform& owner) {
  if (!layer || !target || layer->parent() != target) return;
  // Positions are compared where the two are drawn, in the canvas's units: the layer and its
  // owner sit under different parents.
  auto pivotAt = [](const engine::RectTransform& rt) {
    const engine::Rect r = engine::CanvasLayout::CanvasRectOf(&rt);
    return engine::Vector2(r.x + rt.pivot().x * r.width, r.y + rt.pivot().y * r.height);
  };
  const engine::Vector2 d = pivotAt(owner) - pivotAt(*layer);
  // The squared distance is compared, so offsets below about 0.00001 canvas units write nothing
  // and a row at rest does not touch its layer's position each frame.
  if (d.x * d.x + d.y * d.y >= 1e-10f) {
    // Converts canvas units to the target's local units, in which anchoredPosition is written. If
    // the target is 800 wide locally and 400 on the canvas, perUnit is 0.5, and an offset of 10
    // canvas units becomes 20 local ones. A target without a positive width keeps the factor 1.
    float perUnit = 1.0f;
    if (const auto* parent = dynamic_cast<const engine::RectTransform*>(target)) {
      const float local = parent->rect().width;
      if (local > 0.0f) perUnit = engine::CanvasLayout::CanvasRectOf(parent).width / local;
    }
    if (perUnit > 0.0f) layer->anchoredPosition(layer->anchoredPosition() + engine::Vector2(d.x / perUnit, d.y / perUnit));
  }
  const engine::Vector3 scale = owner.localScale(), had = layer->localScale();
  const engine::Vector3 ds = scale - had;
  if (ds.x * ds.x + ds.y * ds.y + ds.z * ds.z >= 1e-10f) layer->localScale(scale);
}

namespace {

// Gives null when the component's transform is not a RectTransform; the callers check for that
// before they use it.
const engine::RectTransform* StoreRectOf(const engine::Component& c) {
  return dynamic_cast<const engine::RectTransform*>(c.transform());
}

// Moves a layer into its target, onto owner at scale 1; a layer already there stays.
void StoreMoveLayer(engine::RectTransform* layer, engine::Transform* target, const engine::RectTransform* owner) {
  if (!layer || !target || !owner || layer->parent() == target) return;
  // The parent must change first, because StoreLayerFollow ignores a layer that is not yet in its
  // target. That call also copies the owner's scale, so the scale of 1 has to be set after it.
  layer->SetParent(target, false);
  StoreLayerFollow(layer, target, *owner);
  layer->localScale(engine::Vector3(1, 1, 1));
}
// A layer that has not been moved is skipped, as it still sits under its first parent.
void StoreShowLayer(const engine::Ref<engine::RectTransform>& layer, const engine::Ref<engine::RectTransform>& target, bool show) {
  engine::RectTransform* l = layer.Get();
  if (l && target && l->parent() == target.Get()) l->gameObject()->SetActive(show);
}
// A moved layer is no longer a child of its owner and would outlive it in the page, so it is
// destroyed by hand. A layer that was never moved is left to its own parent.
void StoreDestroyLayer(const engine::Ref<engine::RectTransform>& layer, const engine::Ref<engine::RectTransform>& target) {
  engine::RectTransform* l = layer.Get();
  if (l && target && l->parent() == target.Get()) engine::Object::Destroy(l->gameObject());
}

}  // namespace

void CL_StorePage_ProductItemView::MoveButtonLayerToTarget() {
  StoreMoveLayer(PurchaseButtonLayer.Get(), TargetPurchaseButtonLayer.Get(), StoreRectOf(*this));
}

void CL_StorePage_ProductItemView::Update() {
  if (!rebuildRect) return;
  if (engine::Text* amount = PriceItemAmount.Get()) engine::LayoutRebuilder::MarkLayoutForRebuild(amount->rectTransform());
}

void CL_StorePage_ProductItemView::LateUpdate() {
  if (const engine::RectTransform* own = StoreRectOf(*this)) StoreLayerFollow(PurchaseButtonLayer.Get(), TargetPurchaseButtonLayer.Get(), *own);
}

void CL_StorePage_ProductItemView::OnEnable() { StoreShowLayer(PurchaseButtonLayer, TargetPurchaseButtonLayer, true); }
void CL_StorePage_ProductItemView::OnDisable() { StoreShowLayer(PurchaseButtonLayer, TargetPurchaseButtonLayer, false); }

void CL_StorePage_ProductItemView::OnDestroy() {
  if (IUI_Button* b = PurchaseButton.Get()) b->OnPressed.Remove(pressSubscription_);
  ReleaseLoaders();
  StoreDestroyLayer(PurchaseButtonLayer, TargetPurchaseButtonLayer);
}

// Each setter calls this before it starts a new load. Both slots are emptied, because a plan fills
// two while the other kinds fill one or none, and a slot left over would keep the previous
// product's picture.
void CL_StorePage_ProductItemView::ReleaseLoaders() {
  for (auto* loader : {&spLoader, &spLoader2}) {
    if (*loader) (*loader)->Unload();
    loader->reset();
  }
}

void CL_StorePage_ProductItemView::SetSprite(const std::string& spriteId) {
  ReleaseLoaders();
  engine::Image* icon = Icon.Get();
  if (!icon) return;
  // Hides the previous product's picture until the new one arrives. With an empty sprite id the
  // icon simply stays transparent and no loader is made.
  icon->color(engine::Color(0, 0, 0, 0));
  if (spriteId.empty()) return;
  engine::Ref<engine::Image> target = Icon;
  engine::Ref<engine::Text> tint = ItemCount;
  spLoader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(spriteId, [target, tint](std::shared_ptr<engine::SpriteAsset> asset) {
    engine::Image* shown = target.Get();
    if (!shown) return;
    shown->sprite(asset ? asset->sprite() : nullptr);
    // Takes the count text's colour at load time. That text may already be greyed, so a picture
    // that arrives late comes out as dark as the rest of the view.
    if (engine::Text* count = tint.Get()) shown->color(count->color());
  });
  spLoader->Load();
}

// Starts the load but leaves it to the caller to keep the returned loader, since a plan needs two
// at once. Returns null when the view has no such image, which ReleaseLoaders accepts.
std::shared_ptr<CLoadHelper<engine::SpriteAsset>> CL_StorePage_ProductItemView::LoadPlanSprite(const std::string& spriteId,
                                                                                             engine::Ref<engine::Image> image) {
  engine::Image* picture = image.Get();
  if (!picture) return nullptr;
  picture->color(engine::Color(0, 0, 0, 0));
  engine::Ref<CL_StorePage_ProductItemView> self(this);
  auto loader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(spriteId, [self, image](std::shared_ptr<engine::SpriteAsset> asset) {
    CL_StorePage_ProductItemView* view = self.Get();
    engine::Image* shown = image.Get();
    if (!view || !shown || !asset || !asset->sprite()) {
      CLog::Error("Null ref when setting sprite", "Store");
      return;
    }
    shown->sprite(asset->sprite());
    // The buy button's first image serves as the colour reference, because SetTimer darkens and
    // restores it together with the view. Inactive images count too, and white is used when there
    // is no button or image.
    engine::Color colour(1, 1, 1, 1);
    if (IUI_Button* button = view->PurchaseButton.Get())
      if (engine::Image* first = button->gameObject()->GetComponentInChildren<engine::Image>(true)) colour = first->color();
    shown->color(colour);
  });
  loader->Load();
  return loader;
}

void CL_StorePage_ProductItemView::SetSpritePack(const std::string& spriteId) {
  ReleaseLoaders();
  spLoader = LoadPlanSprite(spriteId, IconPack);
}

void CL_StorePage_ProductItemView::SetSpritePlan(const std::string& spriteId, const std::string& cardSpriteId) {
  ReleaseLoaders();
  spLoader = LoadPlanSprite(spriteId, IconPlanItem);
  spLoader2 = LoadPlanSprite(cardSpriteId, IconPlanCard);
}

// The match is exact and case-sensitive. Any other category gives None, and OnSetData then leaves
// the row's views as they are, so a new category has to be added here before it can appear.
CL_StorePage_ProductItem::EViewKind CL_StorePage_ProductItem::KindOf(const std::string& category) {
  if (category == "Unit" || category == "Item" || category == "IAP") return EViewKind::Ordinary;
  if (category == "Pack" || category == "MonthCard" || category == "MonthBattleCard" || category == "LifeCard")
    return EViewKind::Plan;
  return EViewKind::None;
}

std::string CL_StorePage_ProductItem::PlanTimerText(CTime::LocalDateTime expiry, CTime::LocalDateTime serverNow, bool soldOut) {
  const auto span = expiry - serverNow;
  // The cast drops the fraction: 2 days 5 hours gives 2, exactly 24 hours gives 1, and 23 hours 30
  // minutes gives 0 and falls through to the hours branch.
  const auto days = std::chrono::duration_cast<std::chrono::days>(span).count();
  std::string inner;
  if (days >= 1) {
    inner = CompositeFormat::Format(StoreText({"Lobby", "Store", "RemainingDayFormat"}), static_cast<int64_t>(days));
  } else {
    // For 23 hours 30 minutes this is 23.5. A sold-out plan passes 23.5 to the format, one that
    // can still be bought passes the integer 23. The result is then wrapped in the outer
    // "ActivatedAndRemaining" text.
    const double hours = std::chrono::duration<double, std::ratio<3600>>(span).count();
    if (soldOut)
      inner = CompositeFormat::Format(StoreText({"Lobby", "Store", "RemainingHourFormat"}), hours);
    else
      inner = CompositeFormat::Format(StoreText({"Lobby", "Store", "RemainingHourFormat"}), static_cast<int64_t>(std::floor(hours)));
  }
  return CompositeFormat::Format(StoreText({"Lobby", "Store", "ActivatedAndRemaining"}), inner);
}

// Works only from its arguments and touches no view, so the same product and time give the same
// result. A product without an item, or of an unknown category, returns early with kind None,
// which the caller must check before it uses the rest.
CL_StorePage_ProductItem::Shown CL_StorePage_ProductItem::Describe(const ProductData& data, CTime::LocalDateTime serverNow) {
  Shown s;
  if (!data.item) return s;
  s.kind = KindOf(data.item->Category);
  if (s.kind == EViewKind::None) return s;
  s.tag = data.recommended;
  s.doubled = s.kind == EViewKind::Ordinary && data.doubled;
  // Visibility hangs on the total, not on what remains: 0 left of 5 still shows "0/5", while a
  // total of 0 hides the stock whatever the remaining number is.
  s.stockShown = data.stockTotal >= 1;
  if (s.stockShown) s.stock = std::to_string(data.stockRemaining) + "/" + std::to_string(data.stockTotal);
  // A single item shows no count: 1 leaves the string empty, which Fill takes as hidden, and 2
  // gives "x2".
  if (s.kind == EViewKind::Ordinary && data.itemCount >= 2) s.itemCount = "x" + std::to_string(data.itemCount);
  s.name = data.name;
  // The bonus text replaces the normal description only for an ordinary product that is doubled
  // and has such a text; otherwise the normal one stays.
  s.desc = s.kind == EViewKind::Ordinary && data.doubled && !data.bonusDesc.empty() ? data.bonusDesc : data.desc;
  s.currency = data.priceCurrency;
  s.price = data.priceAmount.value_or("");
  s.discountShown = !data.discountedAmount.empty();
  const int32_t tokens = data.item->PaidTokenCount();
  s.paidTokenShown = tokens > 0;
  if (s.paidTokenShown) s.paidToken = std::to_string(tokens);
  // Only exactly 0 is sold out. The value -1 is not, which agrees with the check in the press
  // handler.
  s.soldOut = data.stockRemaining == 0;
  s.greyed = s.soldOut;
  s.timerShown = s.soldOut || data.isMonthCard;
  if (s.timerShown) {
    // An expiry equal to the server time already counts as over, so PlanTimerText is called only
    // with a positive span.
    s.timerTextShown = data.subscriptionExpireDate > serverNow;
    if (s.timerTextShown && data.isMonthCard) s.timerText = PlanTimerText(data.subscriptionExpireDate, serverNow, s.soldOut);
  }
  return s;
}

void CL_StorePage_ProductItem::Tint(engine::Transform* root, float factor) {
  if (!root) return;
  engine::GameObject* go = root->gameObject();
  for (engine::Graphic* g : go->GetComponentsInChildren<engine::Graphic>(true))
    g->color(CColorExtension::toTint(g->color(), factor));
  // Outlines keep their colour in effectColor, which the pass over the graphics does not reach, so
  // they need one of their own.
  for (engine::Outline* o : go->GetComponentsInChildren<engine::Outline>(true))
    o->effectColor(CColorExtension::toTint(o->effectColor(), factor));
}

void CL_StorePage_ProductItem::Fill(CL_StorePage_ProductItemView& view, const Shown& s) {
  using C = ProductData::ECurrency;
  view.data = _data;
  // The button's layer goes to its target before anything is greyed, so that a layer is darkened
  // and restored with its view alike from the first binding on.
  view.MoveButtonLayerToTarget();
  StoreItemShow(view.Tag, s.tag);
  StoreItemShow(view.Doubled, s.doubled);
  StoreItemShow(view.StockBase, s.stockShown);
  StoreItemText(view.Stock, s.stock);
  // Runs before the pictures are requested further down. They copy their colour from the count
  // text or the buy button once loaded, so those must already have their final shade.
  if (view.SetTimer) view.SetTimer(view.ColorTintToAlter.Get(), view.PurchaseButtonLayer.Get(), view.TargetPurchaseButtonLayer.Get());
  StoreItemShow(view.PricePayment, s.currency == C::PAYMENT);
  StoreItemShow(view.PriceItem, s.currency != C::PAYMENT);
  StoreItemShow(view.PriceItem_Coin, s.currency == C::COIN);
  StoreItemShow(view.PriceItem_ZCoin, s.currency == C::ZCOIN);
  StoreItemShow(view.PriceItem_MagicBar, s.currency == C::MAGICBAR || s.currency == C::MAGICBAR_PAID);
  // Only the amount that belongs to the visible price block is written. The other keeps its old
  // text, which is not seen because its block was switched off above.
  StoreItemText(s.currency == C::PAYMENT ? view.PricePaymentAmount : view.PriceItemAmount, s.price);
  if (s.currency != C::PAYMENT) view.rebuildRect = true;
  StoreItemShow(view.PriceDiscount, s.discountShown);
  if (s.discountShown) {
    StoreItemText(view.DiscountedAmount, _data->discountedAmount);
    StoreItemText(view.Discount, _data->discount);
  }
  StoreItemShow(view.PaidTokenGameObject, s.paidTokenShown);
  StoreItemText(view.PaidTokenAmount, s.paidToken);
  const bool unit = _data->item->Category == "Unit";
  const bool pack = _data->item->Category == "Pack";
  StoreItemShow(view.ProductData_item, !unit);
  StoreItemShow(view.ProductData_char, unit);
  StoreItemShow(view.ProductData_pack, pack);
  StoreItemShow(view.ProductData_plan, !pack);
  StoreItemText(view.CharName, unit ? s.name : std::string());
  // The count is a text, so its object has to be fetched for the show helper; a view without one
  // passes an empty reference, which the helper ignores.
  StoreItemShow(view.ItemCount.Get() ? engine::Ref<engine::GameObject>(view.ItemCount->gameObject()) : engine::Ref<engine::GameObject>(),
                !s.itemCount.empty());
  StoreItemText(view.ItemCount, s.itemCount);
  StoreItemText(view.ItemName, s.name);
  StoreItemText(view.Desc, s.desc);
  const std::string& category = _data->item->Category;
  if (s.kind == EViewKind::Ordinary) {
    // A unit's entry shows the unit's block instead of the item picture.
    if (unit) view.SetUnit(*_data);
    else view.SetSprite(_data->spriteId);
  } else if (pack) {
    view.SetSpritePack(_data->spriteId);
  } else {
    view.SetSpritePlan(_data->spriteId, category == "LifeCard" ? "_StoreItem_Plan_Life" : "_StoreItem_Plan_Month");
  }
  StoreItemShow(view.SoldOutSet, s.soldOut);
}

void CL_StorePage_ProductItem::SetTimer(engine::Transform* tintRoot, engine::Transform* buttonLayer, engine::Transform* targetLayer) {
  if (!_data) return;
  // Once moved, the button's layer is no longer under the view, so tinting the view does not reach
  // it and it is tinted separately. While it is not in its target, this second pass is left out.
  const bool withButton = buttonLayer && targetLayer && buttonLayer->parent() == targetLayer;
  auto tint = [&](float factor) {
    Tint(tintRoot, factor);
    if (withButton)
      for (engine::Image* image : buttonLayer->gameObject()->GetComponentsInChildren<engine::Image>(true))
        image->color(CColorExtension::toTint(image->color(), factor));
  };
  StoreItemShow(Timer, shown_.timerShown);
  // The flag makes each change happen once. A channel at 1.0 goes to 0.5 and comes back with the
  // factor 2.0; without the flag, a second sold-out product in the same row would take it to 0.25.
  // The two factors must stay each other's inverse.
  if (shown_.greyed && !colorAltered) {
    tint(0.5f);
    colorAltered = true;
  } else if (!shown_.greyed && colorAltered) {
    tint(2.0f);
    colorAltered = false;
  }
  if (engine::Text* t = TimerText.Get()) {
    t->gameObject()->SetActive(shown_.timerTextShown);
    t->text(shown_.timerText);
  }
}

// Called for each product the row is given, including when a pooled row is reused. A missing model
// or product clears _data and leaves the views untouched.
void CL_StorePage_ProductItem::OnSetData(const std::shared_ptr<ProductItemData>& model, int32_t) {
  _data = model ? model->productData : nullptr;
  if (!_data) return;
  const Shown s = Describe(*_data, CGameServer::ServerTime());
  if (s.kind == EViewKind::None) return;  // a category the entry has no view for changes nothing
  // Stored before Fill, because SetTimer takes its timer and grey-out values from shown_ and not
  // from an argument.
  shown_ = s;
  engine::Ref<CL_StorePage_ProductItem> self(this);
  for (const auto* v : {&productItemTypeOrdinary, &productItemTypePlan})
    if (CL_StorePage_ProductItemView* each = v->Get())
      each->SetTimer = [self](engine::Transform* tintRoot, engine::Transform* layer, engine::Transform* target) {
        if (CL_StorePage_ProductItem* entry = self.Get()) entry->SetTimer(tintRoot, layer, target);
      };
  CL_StorePage_ProductItemView* view = (s.kind == EViewKind::Ordinary ? productItemTypeOrdinary : productItemTypePlan).Get();
  CL_StorePage_ProductItemView* other = (s.kind == EViewKind::Ordinary ? productItemTypePlan : productItemTypeOrdinary).Get();
  if (!view) return;
  // The timer's layers are the entry's own: they go above the list with its first product.
  StoreMoveLayer(TimerLayer.Get(), TargetTimerLayer.Get(), StoreRectOf(*this));
  StoreMoveLayer(TimerTextLayer.Get(), TargetTimerTextLayer.Get(), StoreRectOf(*this));
  // The greyed state is read back from the view's reference text, so a pooled entry that showed
  // a sold-out product is restored once and never darkened twice.
  engine::Text* reference = (s.kind == EViewKind::Ordinary ? view->ItemCount : view->Stock).Get();
  if (reference) {
    const engine::Color c = reference->color();
    // Squared distance from opaque white: white gives 0, and (0.5, 0.5, 0.5, 1) gives 0.75 and
    // counts as greyed. The reference texts must therefore be plain white in the template, or an
    // untouched view would be taken for a darkened one.
    const float d = (c.r - 1) * (c.r - 1) + (c.g - 1) * (c.g - 1) + (c.b - 1) * (c.b - 1) + (c.a - 1) * (c.a - 1);
    colorAltered = d >= 1e-10f;
  }
  view->callback = model->callback;
  Fill(*view, s);
  // The view is activated only after it has been filled. Switching the other one off also hides
  // its buy button, through that view's OnDisable.
  view->gameObject()->SetActive(true);
  if (other) other->gameObject()->SetActive(false);
}

void CL_StorePage_ProductItem::LateUpdate() {
  // The base class goes first, so that whatever it does to the row this frame is done before the
  // timer layers are lined up with it.
  BaseScrollViewItem<CL_StorePage_ProductItemData>::LateUpdate();
  if (const engine::RectTransform* own = StoreRectOf(*this)) {
    StoreLayerFollow(TimerLayer.Get(), TargetTimerLayer.Get(), *own);
    StoreLayerFollow(TimerTextLayer.Get(), TargetTimerTextLayer.Get(), *own);
  }
}

// The timer layers sit in the page and not under the row, so a row that is switched off would
// otherwise leave its timer on the screen.
void CL_StorePage_ProductItem::OnEnable() {
  StoreShowLayer(TimerLayer, TargetTimerLayer, true);
  StoreShowLayer(TimerTextLayer, TargetTimerTextLayer, true);
}
void CL_StorePage_ProductItem::OnDisable() {
  StoreShowLayer(TimerLayer, TargetTimerLayer, false);
  StoreShowLayer(TimerTextLayer, TargetTimerTextLayer, false);
}
void CL_StorePage_ProductItem::OnDestroy() {
  StoreDestroyLayer(TimerLayer, TargetTimerLayer);
  StoreDestroyLayer(TimerTextLayer, TargetTimerTextLayer);
}

void CL_StorePage_ProductScrollView::LateUpdate() {
  CUI_ScrollViewLayout<CL_StorePage_ProductItem, CL_StorePage_ProductItemData>::LateUpdate();
  // After the layout has placed this frame's rows, the kept objects go back after them.
  for (const auto& keep : stayAsLastSiblings)
    if (engine::Transform* t = keep.Get()) t->SetAsLastSibling();
}

void CL_StorePage_ProductScrollView::SetList(const std::vector<std::shared_ptr<CL_StorePage_ProductItemData>>& models) {
  SetData(models);
  // The placeholder follows the list on every call, so it also disappears again when a filled list
  // replaces an empty one.
  StoreItemShow(EmptyContent, models.empty());
}
