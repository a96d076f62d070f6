/*
 * Filters, searches and pages a weapon catalogue and draws the current page as cards. SetUp stores
 * the catalogue in origin_, DoFilter derives weapons_ from it by filter and then by keyword, and
 * SetPageNumber cuts out the visible slice and hands the cards their entries. SetUp, Show and
 * SetPageNumber call Bind first, because the filter panel, the model card and the buttons are
 * connected there. A press travels back from the card's button through OnClick and
 * WeaponItem_OnClick to the callback in param_. Once a card's drawings are lifted into the shared
 * layer they no longer follow the card, so the card places, shows, hides and destroys them itself.
 */
#include "lobby/weapons/CL_WeaponFieldGuidePage_WeaponSelect.h"

#include "assets/loading/CUI_SpriteAtlasCache.h"
#include "data/CLocalizationManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/EventSystem.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/weapons/CWeaponSelectPage.h"
#include "lobby/weapons/WeaponListControls.h"
#include "ui/views/CB_WeaponView.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_WeaponFieldGuidePage_WeaponSelect);
CLIENT_REGISTER_COMPONENT(CL_WeaponFieldGuidePage_WeaponItem);
CLIENT_REGISTER_COMPONENT(CL_WeaponFieldGuidePage_WeaponFilter);

// ---- the filter panel ----

CL_WeaponFieldGuidePage_WeaponFilter* CL_WeaponFieldGuidePage_WeaponFilter::AttachTo(CL_WeaponFieldGuidePage_WeaponSelect* list) {
  if (!list) return nullptr;
  engine::Transform* holder = list->transform();
  CL_WeaponFieldGuidePage_WeaponFilter* filter = nullptr;
  // A "Filter" child that already carries this class is reused, and just its owner and callbacks
  // are set again below.
  if (engine::Transform* made = holder->Find("Filter")) filter = made->gameObject()->GetComponent<CL_WeaponFieldGuidePage_WeaponFilter>();
  if (!filter) {
    // The panel's template carries the shared class; the list's panel is this one, bound anew.
    CWeaponSelectPage_WeaponFilter* shared = CWeaponSelectPage_WeaponFilter::AttachTo(holder);
    if (!shared) return nullptr;
    // The object is fetched first because shared must not be touched once it is destroyed. The
    // destruction is immediate, so the object does not hold two filter components when the new one
    // is added; as this class derives from the shared one, a lookup by the shared type could
    // otherwise find either.
    engine::GameObject* go = shared->gameObject();
    engine::Object::DestroyImmediate(shared);
    filter = go->AddComponent<CL_WeaponFieldGuidePage_WeaponFilter>();
  }
  filter->FGWeaponSelectPage = engine::Ref<CL_WeaponFieldGuidePage_WeaponSelect>(list);
  // The callbacks hold a Ref and look the list up when they run, so one that arrives after the
  // list is gone does nothing.
  engine::Ref<CL_WeaponFieldGuidePage_WeaponSelect> owner(list);
  filter->OnFilterChanged = [owner] {
    if (auto* l = owner.Get()) l->DoFilter();
  };
  filter->OnDefaultPressed = [owner] {
    if (auto* l = owner.Get()) l->ApplyDefaultFilter();
  };
  filter->OnFinishPressed = [owner] {
    if (auto* l = owner.Get()) l->FilterActive(false);
  };
  return filter;
}

// ---- the card ----

void CL_WeaponFieldGuidePage_WeaponItem::BindParts() {
  // The parts are searched once per card, and a ref that is already set is kept. HolderLayer is
  // resolved first because the other paths start at the holder, not at the card. A part that is
  // not found leaves its ref empty, and SetUp tests for that.
  if (partsBound_) return;
  partsBound_ = true;
  engine::Transform* card = transform();
  // A template without "Holder" makes the card its own holder. LiftHolder, OnEnable, OnDisable and
  // OnDestroy compare the holder with transform() and leave such a card alone.
  if (!HolderLayer) HolderLayer = engine::Ref<engine::Transform>(card->Find("Holder") ? card->Find("Holder") : card);
  engine::Transform* holder = HolderLayer.Get();
  auto part = [holder](const char* path) -> engine::GameObject* {
    engine::Transform* t = holder ? holder->Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
  };
  auto bind = [&part]<typename T>(engine::Ref<T>& ref, const char* path) {
    if (!ref)
      if (engine::GameObject* go = part(path)) ref = engine::Ref<T>(go->GetComponent<T>());
  };
  if (!WeaponWrap)
    if (engine::GameObject* go = part("WeaponWrap")) WeaponWrap = engine::Ref<engine::Transform>(go->transform());
  bind(WeaponView, "WeaponWrap/WeaponView");
  bind(WeaponImage, "WeaponWrap/WeaponView/Icon");
  bind(WeaponImageUnknown, "WeaponWrap/UnknownImage");
  bind(WeaponName, "Name");
  bind(WeaponBase, "Base");
  bind(WeaponFrame, "Frame");
}

// Runs on each SetUp and places the holder again even when it is already in the layer, since a
// reused card may have moved or changed size. Without a layer the drawings stay below the card.
void CL_WeaponFieldGuidePage_WeaponItem::LiftHolder() {
  engine::Transform* holder = HolderLayer.Get();
  engine::Transform* layer = TargetedHolderLayer.Get();
  if (!holder || !layer || holder == transform()) return;
  if (holder->parent() != layer) holder->SetParent(layer, false);
  auto* itemRect = dynamic_cast<engine::RectTransform*>(transform());
  auto* holderRect = dynamic_cast<engine::RectTransform*>(holder);
  auto* layerRect = dynamic_cast<engine::RectTransform*>(layer);
  if (itemRect && holderRect && layerRect) {
    // Placed by the drawn rectangles, which count the anchors: the holder's pivot goes over the
    // card's, lifted, at the card's size.
    const engine::Rect item = engine::CanvasLayout::CanvasRectOf(itemRect);
    const engine::Rect into = engine::CanvasLayout::CanvasRectOf(layerRect);
    // unit is the drawn size of one of the layer's own units, and dividing by it turns canvas
    // lengths into layer lengths. A layer 1000 wide that is drawn 500 wide gives 0.5, so a card
    // drawn 120 wide needs a sizeDelta of 240. A layer without width falls back to 1, which avoids
    // a division by zero.
    const float own = layerRect->rect().width;
    const float unit = own > 0.0f && into.width > 0.0f ? into.width / own : 1.0f;
    const engine::Vector2 pivot = itemRect->pivot();
    const engine::Vector2 at{item.x + item.width * pivot.x, item.y + item.height * pivot.y};
    // With both anchors on the layer's corner, sizeDelta is the plain size and anchoredPosition
    // the pivot's distance from that corner. For the layer above at x 100 and a card pivot at x
    // 300, the holder goes to (300 - 100) / 0.5 = 400.
    holderRect->anchorMin(engine::Vector2(0.0f, 0.0f));
    holderRect->anchorMax(engine::Vector2(0.0f, 0.0f));
    holderRect->pivot(pivot);
    holderRect->sizeDelta(engine::Vector2(item.width / unit, item.height / unit));
    holderRect->anchoredPosition(engine::Vector2((at.x - into.x) / unit, (at.y - into.y) / unit + kHolderLift));
  }
  const engine::Vector3 local = holder->localPosition();
  holder->localPosition(engine::Vector3(local.x, local.y, 0.0f));
  holder->localRotation(engine::Quaternion::identity());
  holder->localScale(engine::Vector3::one());
}

// Cards are reused from page to page, so a call has to overwrite what the last entry left:
// activity, texts, stars, colours and the wrap's place. An absent entry, or one without a weapon
// row, hides the drawings and returns before the row is read.
void CL_WeaponFieldGuidePage_WeaponItem::SetUp(CL_WeaponFieldGuidePage_WeaponSelect* list, const std::optional<WeaponData>& entry) {
  list_ = engine::Ref<CL_WeaponFieldGuidePage_WeaponSelect>(list);
  data_ = entry;
  BindParts();
  engine::GameObject* card = gameObject();
  // The button is subscribed on the first SetUp that finds it, and not again while subscriptions_
  // holds entries. The handlers read data_ at the time of the press, so a reused card answers for
  // its present entry.
  if (subscriptions_.empty())
    if (auto* button = card->GetComponent<CUI_UGUIButton>()) {
      engine::Ref<CL_WeaponFieldGuidePage_WeaponItem> self(this);
      subscriptions_.emplace_back(engine::Ref<IUI_Button>(button), button->OnDown.Add([self](IUI_Button*) {
        if (auto* item = self.Get()) item->OnMouseDown();
      }));
      subscriptions_.emplace_back(engine::Ref<IUI_Button>(button), button->OnUp.Add([self](IUI_Button*) {
        if (auto* item = self.Get()) item->OnMouseUp();
      }));
      subscriptions_.emplace_back(engine::Ref<IUI_Button>(button), button->OnPressed.Add([self](IUI_Button*) {
        if (auto* item = self.Get()) item->OnClick();
      }));
    }
  card->SetActive(entry.has_value());
  const bool shown = entry && entry->ActionData && entry->ActionData->m_desc;
  // The wrap starts from its own place, as a press may have left it elsewhere.
  if (wrapReturn_) wrapReturn_->Kill(false);
  // The return tween has to be stopped before this reset, or its next step would move the wrap
  // away from zero again.
  if (engine::Transform* wrap = WeaponWrap.Get()) {
    wrap->localPosition(engine::Vector3::zero());
    wrap->localRotation(engine::Quaternion::identity());
    wrap->localScale(engine::Vector3::one());
    wrap->gameObject()->SetActive(shown);
  }
  if (engine::Text* name = WeaponName.Get()) name->gameObject()->SetActive(shown);
  if (!TargetedHolderLayer && list)
    if (engine::GameObject* layer = list->TargetedHolderLayer.Get()) TargetedHolderLayer = engine::Ref<engine::Transform>(layer->transform());
  LiftHolder();
  // A lifted holder does not inherit the card's activity, so the card's state in the hierarchy is
  // asked here. OnEnable and OnDisable keep the two in step afterwards.
  if (engine::Transform* holder = HolderLayer.Get()) holder->gameObject()->SetActive(shown && card->activeInHierarchy());
  if (!shown) return;
  const WeaponData& e = *entry;
  // The card of the weapon at its quality, its icon only once obtained, without the quality mark.
  if (CB_WeaponView* view = WeaponView.Get()) {
    view->GeneralSet(e.ActionData, e.Quality, e.Obtained);
    view->ShowWeaponQuality(false);
    view->SetActiveMode(e.Count > 0);
  }
  engine::GameObject* holder = HolderLayer ? HolderLayer->gameObject() : card;
  const std::string name = e.ActionData->m_name();
  if (engine::Text* label = WeaponName.Get())
    label->text(e.Obtained ? (name.empty() ? e.ActionData->m_desc->m_id : name) : CLocalizationManager::GetString("WeaponFieldGuide.NotObtained"));
  // The range 0 to 6 fits the six objects Star0 to Star5. Rarity 4 turns on Star0 to Star3 and
  // turns off Star4 and Star5.
  const int32_t rarity = std::clamp(e.ActionData->m_desc->m_rarity, 0, 6);
  for (int32_t s = 0; s < 6; ++s) {
    engine::Transform* star = holder->transform()->Find("Rarity/Star" + std::to_string(s));
    if (!star) continue;
    star->gameObject()->SetActive(s < rarity);
    if (s < rarity && list) CUI_UGUIAtlasSpriteAssigner::ShowFromAtlas(star->gameObject(), list->StarSprites(), CL_WeaponFieldGuidePage_WeaponSelect::kSpriteAtlas);
  }
  // Obtained, the weapon's own picture; otherwise a grey frame and base round the placeholder of
  // the weapon's rarity.
  const engine::Color grey(0.6f, 0.6f, 0.6f, 1.0f);
  if (engine::Image* image = WeaponImage.Get()) image->enabled(e.Obtained);
  for (engine::Image* plate : {WeaponFrame.Get(), WeaponBase.Get()}) {
    if (!plate) continue;
    plate->enabled(!e.Obtained);
    if (!e.Obtained) plate->color(grey);
  }
  WeaponPageRows::SetActive(holder, "WeaponWrap/Unknown", !e.Obtained);
  if (CUI_UGUIAtlasSpriteAssigner* unknown = WeaponImageUnknown.Get()) {
    unknown->gameObject()->SetActive(!e.Obtained);
    if (!e.Obtained && list) {
      // The assigner gets the list's shared cache before a sprite is asked for by name. With the
      // default prefix, rarity 3 asks for "_wicon_unknown_R3".
      unknown->AtlasCache = list->UnknownSprites();
      unknown->SetSpriteByName(UnknownSpriteName(WeaponImageUnknownSpriteNamePrefix, e.ActionData->m_desc->m_rarity));
    }
  }
  // The weapon's card settles at its own size a tenth of a second after it is dealt.
  ScaleTo(1.0f);
}

// The running scale is killed where it stands, so a quick press and release do not leave two
// tweens pulling at one view, and the new tween starts from the size reached so far.
void CL_WeaponFieldGuidePage_WeaponItem::ScaleTo(float to) {
  if (scale_) scale_->Kill(false);
  engine::Transform* view = WeaponView ? WeaponView->transform() : transform();
  scale_ = engine::DOScale(view, to, 0.1f);
  scale_->SetTarget(view->gameObject());
}

void CL_WeaponFieldGuidePage_WeaponItem::OnMouseDown() {
  if (!data_ || data_->Count <= 0) return;
  isDown_ = true;
  ScaleTo(1.2f);
}

void CL_WeaponFieldGuidePage_WeaponItem::OnMouseUp() {
  // Cleared before the data is checked, so a card that was emptied while held does not remain
  // marked as down.
  isDown_ = false;
  if (!data_ || data_->Count <= 0) return;
  ScaleTo(1.0f);
  if (engine::Transform* wrap = WeaponWrap.Get()) {
    if (wrapReturn_) wrapReturn_->Kill(false);
    wrapReturn_ = engine::DOLocalMove(wrap, engine::Vector3::zero(), 0.15f);
    wrapReturn_->SetTarget(wrap->gameObject());
  }
}

void CL_WeaponFieldGuidePage_WeaponItem::OnClick() {
  if (!data_) return;
  if (CL_WeaponFieldGuidePage_WeaponSelect* list = list_.Get()) list->WeaponItem_OnClick(this);
}

void CL_WeaponFieldGuidePage_WeaponItem::OnEnable() {
  engine::Transform* holder = HolderLayer.Get();
  if (holder && holder != transform() && !holder->IsChildOf(transform())) holder->gameObject()->SetActive(data_.has_value());
}

void CL_WeaponFieldGuidePage_WeaponItem::OnDisable() {
  engine::Transform* holder = HolderLayer.Get();
  if (holder && holder != transform() && !holder->IsChildOf(transform())) holder->gameObject()->SetActive(false);
}

void CL_WeaponFieldGuidePage_WeaponItem::OnDestroy() {
  // The tweens are stopped before the holder is destroyed, since they move transforms inside it.
  if (scale_) scale_->Kill(false);
  if (wrapReturn_) wrapReturn_->Kill(false);
  if (engine::Transform* holder = HolderLayer.Get(); holder && holder != transform() && !holder->IsChildOf(transform()))
    engine::Object::Destroy(holder->gameObject());
  WeaponListControls::ReleasePresses(subscriptions_);
}

std::vector<CL_WeaponFieldGuidePage_WeaponItem*> CL_WeaponFieldGuidePage_WeaponList::SetItemCount(int32_t count) {
  std::vector<CL_WeaponFieldGuidePage_WeaponItem*> items;
  for (engine::GameObject* row : rows_.Fill(count, CL_WeaponFieldGuidePage_WeaponSelect::kCardsPerLine, engine::Vector2(240.0f, -300.0f))) {
    // A row that already carries the item component keeps it, along with its bound parts and
    // subscriptions.
    auto* item = row->GetComponent<CL_WeaponFieldGuidePage_WeaponItem>();
    items.push_back(item ? item : row->AddComponent<CL_WeaponFieldGuidePage_WeaponItem>());
  }
  return items;
}

// ---- the list ----

void CL_WeaponFieldGuidePage_WeaponSelect::Bind() {
  // The flag is set before any lookup, so a call that comes back into Bind while the parts are
  // being connected returns at once.
  if (bound_) return;
  bound_ = true;
  list_.Bind(transform(), "List/Card");
  // The actions capture this directly, so subscriptions_ has to be released in OnDestroy.
  auto button = [this](const char* path, std::function<void()> action) {
    WeaponListControls::OnPress(transform(), path, std::move(action), subscriptions_);
  };
  filter_ = engine::Ref<CWeaponSelectPage_WeaponFilter>(CL_WeaponFieldGuidePage_WeaponFilter::AttachTo(this));
  button("FilterBtn", [this] { FilterActive(!isFilterOpen_); });
  button("LeftArrow", [this] { SetPageNumber(pageNumber_ - 1); });
  button("RightArrow", [this] { SetPageNumber(pageNumber_ + 1); });
  WeaponListControls::BindSearchInput(*this, searchInput_, searchSub_);
  if (CWeaponSelectPage_WeaponFilter* filter = filter_.Get()) filter->Show(false, false);
}

void CL_WeaponFieldGuidePage_WeaponSelect::Awake() { Bind(); }

void CL_WeaponFieldGuidePage_WeaponSelect::OnDestroy() {
  WeaponListControls::ReleaseSearchInput(searchInput_, searchSub_);
  WeaponListControls::ReleasePresses(subscriptions_);
}

std::shared_ptr<CUI_SpriteAtlasCache>& CL_WeaponFieldGuidePage_WeaponSelect::UnknownSprites() {
  if (!unknownSprites_) unknownSprites_ = std::make_shared<CUI_SpriteAtlasCache>(std::make_shared<engine::SpriteAtlas>(kSpriteAtlas));
  return unknownSprites_;
}

std::vector<CL_WeaponFieldGuidePage_WeaponSelect::WeaponData> CL_WeaponFieldGuidePage_WeaponSelect::Search(
    const std::vector<WeaponData>& entries, const std::string& keyword) {
  return WeaponListControls::Search(entries, keyword, [](const WeaponData& e) { return e.ActionData.get(); });
}

std::vector<CL_WeaponFieldGuidePage_WeaponSelect::WeaponData> CL_WeaponFieldGuidePage_WeaponSelect::FilterEntries(
    const CWeaponSelectPage_WeaponFilter* filter, const std::vector<WeaponData>& entries) {
  if (!filter) return entries;
  // The filter orders weapon entries; each names its catalogue entry by its place in the input.
  std::vector<CWeaponSelectPage::WeaponData> weapons;
  weapons.reserve(entries.size());
  // Entry i goes in under the InvId "i", so a weapon that comes out leads back to its whole
  // catalogue entry, Count and Obtained included. If the filter returns "2" and then "0", the
  // result is entries[2], entries[0]. This relies on the InvId coming through unchanged.
  for (size_t i = 0; i < entries.size(); ++i)
    weapons.push_back(CWeaponSelectPage::WeaponData{std::to_string(i), entries[i].ActionData, EWeaponQuality::PREFECT, 1});
  CWeaponSelectPage::FilterUse use;
  use.WeaponType = true;
  use.Quality = false;
  std::vector<WeaponData> out;
  for (const auto& w : CWeaponSelectPage::FilterAndSort(*filter, weapons, use)) out.push_back(entries[std::stoul(w.InvId)]);
  return out;
}

void CL_WeaponFieldGuidePage_WeaponSelect::SetUp(SetUpParam param) {
  Bind();
  if (CWeaponSelectPage_WeaponFilter* filter = filter_.Get()) filter->Setup(true);
  param_ = std::move(param);
  origin_ = param_.Weapons;
  // The page is reset before DoFilter, which shows whatever page is set. A page number that is
  // kept is clamped there if the new catalogue is shorter.
  if (param_.ResetPageNumber) pageNumber_ = 0;
  DoFilter();
  if (engine::GameObject* background = Background.Get()) background->SetActive(false);
}

void CL_WeaponFieldGuidePage_WeaponSelect::Show(bool show, bool anim) {
  Bind();
  show_ = show;
  // The panel is closed and the flag cleared together, so the next press of the filter button
  // opens the panel.
  isFilterOpen_ = false;
  if (CWeaponSelectPage_WeaponFilter* filter = filter_.Get()) filter->Show(false, false);
  if (CUI_Transition* transition = Transition.Get()) transition->Show(show, anim);
  if (engine::GameObject* wrap = Wrap.Get()) wrap->SetActive(show);
  if (show) DoFilter();
}

void CL_WeaponFieldGuidePage_WeaponSelect::SearchKeyword(const std::string& keyword) {
  searchKeyword_ = keyword;
  DoFilter();
}

void CL_WeaponFieldGuidePage_WeaponSelect::ClearSearchInput() {
  if (engine::InputField* input = searchInput_.Get()) input->text("");
  // Called directly, so the keyword is cleared even when there is no input field.
  SearchKeyword("");
}

void CL_WeaponFieldGuidePage_WeaponSelect::DoFilter() {
  // Filtering starts from origin_ each time, so a wider filter or a shorter keyword brings entries
  // back. The page number is passed on to be clamped: on page 3 with 30 entries left, page 1 is
  // shown.
  weapons_ = Search(GetFilteredWeaponData(origin_), searchKeyword_);
  SetPageNumber(pageNumber_);
}

void CL_WeaponFieldGuidePage_WeaponSelect::FilterActive(bool active) {
  isFilterOpen_ = active;
  if (WeaponListControls::ShowFilter(filter_.Get(), active)) DoFilter();
}

void CL_WeaponFieldGuidePage_WeaponSelect::ApplyDefaultFilter() {
  if (CWeaponSelectPage_WeaponFilter* filter = filter_.Get()) filter->ResetToDefaultFilter();
  DoFilter();
}

void CL_WeaponFieldGuidePage_WeaponSelect::SetPageNumber(int32_t n) {
  Bind();
  const int32_t count = static_cast<int32_t>(weapons_.size());
  // Pages count from 0, and an arrow past either end is clamped. With 45 weapons the last page is
  // 44 / 21 = 2, where first is 42 and three cards are dealt. An empty list gives page 0 and no
  // cards.
  pageNumber_ = std::clamp(n, 0, LastPage(count));
  const int32_t first = pageNumber_ * PAGE_ITEM_COUNT;
  const auto items = list_.SetItemCount(std::clamp(count - first, 0, PAGE_ITEM_COUNT));
  for (size_t i = 0; i < items.size(); ++i) items[i]->SetUp(this, weapons_[static_cast<size_t>(first) + i]);
  WeaponListControls::ShowPageControls(transform(), pageNumber_, LastPage(count));
  if (engine::Transform* none = transform()->Find("NoResult")) none->gameObject()->SetActive(weapons_.empty());
  if (engine::GameObject* layer = TargetedHolderLayer.Get()) layer->SetActive(!weapons_.empty());
}

void CL_WeaponFieldGuidePage_WeaponSelect::WeaponItem_OnClick(CL_WeaponFieldGuidePage_WeaponItem* item) {
  if (!item || !item->Data() || !item->Data()->Obtained || !param_.OnClickCallback) return;
  // Copied before the call, because the callback may set the list up again and overwrite the data
  // of this card.
  const WeaponData entry = *item->Data();
  param_.OnClickCallback(param_, this, entry);
}
