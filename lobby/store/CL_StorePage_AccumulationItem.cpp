/*
 * Draws one reward entry of the accumulation list and turns a press of its button into a redeem
 * request. OnSetData keeps the bound reward and its callback, then derives the mode, the item row,
 * the progress bar and the state from that reward. Update does the work spread over frames: it
 * starts an icon load that SetMode only flagged, marks two texts for layout and rewrites the
 * countdown. The button and the countdown both read the bound reward, so a binding without one
 * silences them.
 */
#include "lobby/store/CL_StorePage_AccumulationItem.h"

#include <algorithm>

#include "core/text/CompositeFormat.h"
#include "assets/loading/SpriteAtlasExManager.h"
#include "engine/ui/LayoutRebuilder.h"
#include "lobby/store/CL_StorePage_ProductItem.h"
#include "net/CGameServer.h"
#include "data/CLocalizationManager.h"

CLIENT_REGISTER_COMPONENT(CL_StorePage_AccumulationItem);
CLIENT_REGISTER_COMPONENT(CL_StorePage_AccumulationScrollView);

namespace {
// A reference that resolves to nothing is skipped, so the setters below can name optional views
// without checking them.
void AccuShow(const engine::Ref<engine::GameObject>& go, bool show) {
  if (engine::GameObject* g = go.Get()) g->SetActive(show);
}
void AccuText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.Get()) t->text(value);
}
// The result is the tail of localization keys: SetMode builds "RequiredPaidToken" and
// "TitlePaidToken" from it, so changing a name here changes which texts are looked up.
const char* AccuModeName(CL_StorePage_AccumulationItem::AccumulationMode mode) {
  return mode == CL_StorePage_AccumulationItem::AccumulationMode::PaidToken ? "PaidToken" : "MagicBar";
}
}  // namespace

std::optional<CL_StorePage_AccumulationItem::AccumulationMode> CL_StorePage_AccumulationItem::ModeOf(const std::string& text) {
  if (text == "MagicBar" || text == "0") return AccumulationMode::MagicBar;
  if (text == "PaidToken" || text == "1") return AccumulationMode::PaidToken;
  return std::nullopt;
}

// The redeemed flag outranks the counts. Otherwise reaching the amount is enough: 120 of 120 is
// Redeem, 119 of 120 is Required.
CL_StorePage_AccumulationItem::EState CL_StorePage_AccumulationItem::StateOf(int32_t current, int32_t required, bool redeemed) {
  if (redeemed) return EState::Redeemed;
  return current < required ? EState::Required : EState::Redeem;
}

// With 30 of 120 and a width of 355 the bar is 88.75 wide. The clamp keeps 150 of 120 at 355, and
// the early return avoids dividing by zero.
float CL_StorePage_AccumulationItem::FillWidth(int32_t current, int32_t required, float maxWidth) {
  if (required <= 0) return maxWidth;
  return std::clamp(static_cast<float>(current) / static_cast<float>(required), 0.0f, 1.0f) * maxWidth;
}

// The count is capped at the requirement, so 150 of 120 reads "120/120" and agrees with the full
// bar.
std::string CL_StorePage_AccumulationItem::ProgressText(int32_t current, int32_t required) {
  return std::to_string(std::min(current, required)) + "/" + std::to_string(required);
}

void CL_StorePage_AccumulationItem::Start() {
  // Subscribed once for the life of the entry; the handler reads data and callback at the moment
  // of the press, so it follows later bindings.
  if (IUI_Button* b = PurchaseButton.Get())
    pressSubscription_ = b->OnPressed.Add([this](IUI_Button*) {
      // The server decides; the button only asks for a reward not redeemed yet.
      if (data && !data->redeemed && callback) callback(data);
    });
}

void CL_StorePage_AccumulationItem::OnDestroy() {
  // The handler captured this, so it has to leave the button before the entry is gone.
  if (IUI_Button* b = PurchaseButton.Get()) b->OnPressed.Remove(pressSubscription_);
  if (iconLoad_ && !iconLoad_.IsDone()) StopCoroutine(iconLoad_);
  // One unload for each load that LoadItemIcon counted; without a manager there is nothing to give
  // back to and the count is just cleared.
  if (const auto atlases = SpriteAtlasExManager::Instance())
    for (; iconAtlasRefs_ > 0; --iconAtlasRefs_) atlases->UnloadItemAtlas(itemIconSprite_);
  iconAtlasRefs_ = 0;
}

// An empty model drops the reward and its callback and leaves before any view is touched.
void CL_StorePage_AccumulationItem::OnSetData(const std::shared_ptr<AccumulationItemData>& model, int32_t) {
  data = model ? model->productData : nullptr;
  callback = model ? model->callback : nullptr;
  if (!data) return;
  AccuText(TitleValue, std::to_string(data->requiredProgress));
  rebuildRect = true;
  if (data->item && data->item->Param->ContainsKey("AccumulationMode"))
    if (auto mode = ModeOf(data->item->Param->GetString("AccumulationMode", ""))) currentMode = *mode;
  SetMode(currentMode);
  SetItemView(data->products);
  SetProgress(data->currentProgress, data->requiredProgress);
  SetState(data->currentProgress, data->requiredProgress, data->redeemed);
}

void CL_StorePage_AccumulationItem::SetMode(AccumulationMode mode) {
  AccuShow(MagicBarIcon, mode == AccumulationMode::MagicBar);
  AccuShow(PaidTokenIcon, mode == AccumulationMode::PaidToken);
  const std::string sprite = mode == AccumulationMode::PaidToken ? "_Item_PaidToken" : "_Item_Bar_MagicAny";
  // Binding the same sprite again starts no second load, which also keeps the atlas reference
  // count from growing with each rebind.
  if (CUI_UGUIAtlasSpriteAssigner* icon = itemIcon.Get(); icon && sprite != itemIconSprite_) {
    itemIconSprite_ = sprite;
    // Loaded from the next frame the entry is shown: a pooled entry may be bound while hidden.
    iconPending_ = true;
  }
  const std::string name = AccuModeName(mode);
  AccuText(RequireText, CLocalizationManager::GetString(std::vector<std::string>{"Lobby", "Store", "AccumulationMode", "Required" + name}));
  AccuText(TitleText, CLocalizationManager::GetString(std::vector<std::string>{"Lobby", "Store", "AccumulationMode", "Title" + name}));
}

// The first view is the template for the others. Views are added when a reward has more products
// than any before it and are hidden, not destroyed, when a later reward has fewer.
void CL_StorePage_AccumulationItem::SetItemView(const std::vector<AccumulationData::Products>& products) {
  if (itemViews.empty() || !itemViews.front()) return;
  engine::Transform* parent = parentTransform.Get() ? parentTransform.Get() : itemViews.front()->transform()->parent();
  while (itemViews.size() < products.size()) {
    engine::GameObject* copy = engine::Object::Instantiate(itemViews.front()->gameObject(), parent);
    itemViews.emplace_back(copy ? copy->GetComponent<CItemView>() : nullptr);
    // A copy without the component ends the growth; the vector would otherwise never reach the
    // wanted size. Products beyond the last view are not drawn.
    if (!itemViews.back()) {
      itemViews.pop_back();
      break;
    }
  }
  for (size_t i = 0; i < itemViews.size(); ++i) {
    CItemView* view = itemViews[i].Get();
    if (!view) continue;
    view->gameObject()->SetActive(i < products.size());
    // The views stand in a row after the first one.
    auto* first = dynamic_cast<engine::RectTransform*>(itemViews.front()->transform());
    auto* rect = dynamic_cast<engine::RectTransform*>(view->transform());
    if (first && rect && i > 0) {
      engine::Vector2 at = first->anchoredPosition();
      // The step is the first view's width plus a gap of 12: with the first at x 10 and 100 wide,
      // the third stands at 10 + 2 * 112 = 234.
      at.x += static_cast<float>(i) * (first->sizeDelta().x + 12.0f);
      rect->anchoredPosition(at);
    }
    if (i < products.size()) {
      view->Set(products[i].itemId);
      view->SetText(std::to_string(products[i].itemAmount));
    }
  }
}

void CL_StorePage_AccumulationItem::SetProgress(int32_t current, int32_t required) {
  if (engine::RectTransform* mask = ProgressMask.Get()) {
    engine::Vector2 size = mask->sizeDelta();
    size.x = FillWidth(current, required, ProgressMaskMaxWidth);
    mask->sizeDelta(size);
  }
  AccuText(Progress, ProgressText(current, required));
}

void CL_StorePage_AccumulationItem::SetState(int32_t current, int32_t required, bool redeemed) {
  // Everything is hidden first because a reused entry may still show the state of its previous
  // reward.
  AccuShow(AccumulationRequired, false);
  AccuShow(AccumulationRedeem, false);
  AccuShow(AccumulationRedeemed, false);
  AccuShow(BaseUnaffordable, false);
  AccuShow(BaseAffordable, false);
  switch (StateOf(current, required, redeemed)) {
    case EState::Redeemed:
      AccuShow(AccumulationRedeemed, true);
      AccuShow(BaseAffordable, true);
      // The flag lets the 0.5 tint be applied once per change of state; a redeemed entry bound
      // again would otherwise be tinted a second time.
      if (!colorAltered) {
        CL_StorePage_ProductItem::Tint(ColorTintToAlter.Get(), 0.5f);
        colorAltered = true;
      }
      // Returns instead of breaking, as the code after the switch would undo the tint just
      // applied.
      return;
    case EState::Required:
      AccuShow(AccumulationRequired, true);
      AccuShow(BaseUnaffordable, true);
      AccuText(RemainingAmount, std::to_string(required - current));
      rebuildRect = true;
      break;
    case EState::Redeem:
      AccuShow(AccumulationRedeem, true);
      AccuShow(BaseAffordable, true);
      break;
  }
  // Reached only by the two states that are not redeemed: the factor 2.0 reverses the earlier 0.5
  // when the entry last showed a redeemed reward.
  if (colorAltered) {
    CL_StorePage_ProductItem::Tint(ColorTintToAlter.Get(), 2.0f);
    colorAltered = false;
  }
}

void CL_StorePage_AccumulationItem::LoadItemIcon() {
  // Cleared before the checks, so a missing icon or manager means no load until SetMode flags
  // another sprite.
  iconPending_ = false;
  CUI_UGUIAtlasSpriteAssigner* icon = itemIcon.Get();
  const auto atlases = SpriteAtlasExManager::Instance();
  if (!icon || !atlases) return;
  // An unfinished load of the former sprite is stopped, so it cannot arrive late and replace the
  // new one.
  if (iconLoad_ && !iconLoad_.IsDone()) StopCoroutine(iconLoad_);
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> target(icon);
  engine::Ref<CL_StorePage_AccumulationItem> self(this);
  iconLoad_ = StartCoroutine(atlases->LoadItemSprite(itemIconSprite_, [target, self](SpriteAtlasExManager::SpritePtr loaded) {
    // The load can finish after the entry or its icon has gone, hence references instead of raw
    // pointers. The entry counts a reference only for a sprite that really arrived.
    if (CL_StorePage_AccumulationItem* item = self.Get(); item && loaded) ++item->iconAtlasRefs_;
    if (CUI_UGUIAtlasSpriteAssigner* i = target.Get(); i && loaded) i->SetSprite(loaded);
  }));
}

void CL_StorePage_AccumulationItem::Update() {
  if (iconPending_) LoadItemIcon();
  if (rebuildRect) {
    if (engine::Text* t = TitleValue.Get()) engine::LayoutRebuilder::MarkLayoutForRebuild(dynamic_cast<engine::RectTransform*>(t->transform()));
    if (engine::Text* t = RemainingAmount.Get())
      engine::LayoutRebuilder::MarkLayoutForRebuild(dynamic_cast<engine::RectTransform*>(t->transform()));
  }
  // CTime::MinValue marks an offer without a deadline, which gets no countdown.
  if (!data || data->deadline == CTime::MinValue) return;
  const auto now = CGameServer::ServerTime();
  // A deadline already passed counts as zero, so the text never shows negative time.
  const auto span = data->deadline > now ? data->deadline - now : CTime::LocalDateTime::duration::zero();
  const auto totalMinutes = std::chrono::duration_cast<std::chrono::minutes>(span).count();
  // Whole minutes are split up: 1565 gives 1 day, 26 % 24 = 2 hours and 5 minutes. Seconds are
  // dropped, so the last minute reads as 0.
  const int64_t days = totalMinutes / (24 * 60), hours = totalMinutes / 60 % 24, minutes = totalMinutes % 60;
  const std::string inner = CompositeFormat::Format(
      CLocalizationManager::GetString(std::vector<std::string>{"Lobby", "Store", "EndingTimeFormat"}), days, hours, minutes);
  // The duration is formatted first and then inserted as the single argument of the surrounding
  // "Ending" sentence.
  AccuText(RemainingTime, CompositeFormat::Format(CLocalizationManager::GetString(std::vector<std::string>{"Lobby", "Store", "Ending"}), inner));
}

void CL_StorePage_AccumulationScrollView::SetList(const std::vector<std::shared_ptr<CL_StorePage_AccumulationItemData>>& models) {
  SetData(models);
  AccuShow(EmptyContent, models.empty());
}
