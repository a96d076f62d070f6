#include "lobby/weapons/CL_WeaponFieldGuidePage_WeaponSelect.h"

#include "assets/loading/CUI_SpriteAtlasCache.h"
#include "data/CLocalizationManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/tween/TweenShortcuts.h"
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
  if (engine::Transform* made = holder->Find("Filter")) filter = made->gameObject()->GetComponent<CL_WeaponFieldGuidePage_WeaponFilter>();
  if (!filter) {
    // The panel's template carries the shared class; the list's panel is this one, bound anew.
    CWeaponSelectPage_WeaponFilter* shared = CWeaponSelectPage_WeaponFilter::AttachTo(holder);
    if (!shared) return nullptr;
    engine::GameObject* go = shared->gameObject();
    engine::Object::DestroyImmediate(shared);
    filter = go->AddComponent<CL_WeaponFieldGuidePage_WeaponFilter>();
  }
  filter->FGWeaponSelectPage = engine::Ref<CL_WeaponFieldGuidePage_WeaponSelect>(list);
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

void CL_WeaponFieldGuidePage_WeaponItem::SetUp(CL_WeaponFieldGuidePage_WeaponSelect* list, const std::optional<WeaponData>& entry) {
  list_ = engine::Ref<CL_WeaponFieldGuidePage_WeaponSelect>(list);
  data_ = entry;
  engine::GameObject* card = gameObject();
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
  if (!entry || !entry->ActionData || !entry->ActionData->m_desc) return;
  const WeaponData& e = *entry;
  if (!WeaponView)
    if (engine::Transform* view = card->transform()->Find("WeaponView"))
      WeaponView = engine::Ref<CB_WeaponView>(view->gameObject()->GetComponent<CB_WeaponView>());
  // The card of the weapon at its quality, its icon only once obtained, without the quality mark.
  if (CB_WeaponView* view = WeaponView.Get()) {
    view->GeneralSet(e.ActionData, e.Quality, e.Obtained);
    view->ShowWeaponQuality(false);
    view->SetActiveMode(e.Count > 0);
  }
  const std::string name = e.ActionData->m_name();
  WeaponPageRows::SetText(card, "Name", e.Obtained ? (name.empty() ? e.ActionData->m_desc->m_id : name)
                                                   : CLocalizationManager::GetString("WeaponFieldGuide.NotObtained"));
  const int32_t rarity = std::clamp(e.ActionData->m_desc->m_rarity, 0, 6);
  for (int32_t s = 0; s < 6; ++s) {
    engine::Transform* star = card->transform()->Find("Rarity/Star" + std::to_string(s));
    if (!star) continue;
    star->gameObject()->SetActive(s < rarity);
    if (s < rarity && list) CUI_UGUIAtlasSpriteAssigner::ShowFromAtlas(star->gameObject(), list->StarSprites(), CL_WeaponFieldGuidePage_WeaponSelect::kSpriteAtlas);
  }
  WeaponPageRows::SetActive(card, "Unknown", !e.Obtained);
  WeaponPageRows::SetActive(card, "UnknownImage", !e.Obtained);
  if (engine::Transform* image = card->transform()->Find("UnknownImage"); image && !e.Obtained && list) {
    auto* assigner = TemplateViews::On<CUI_UGUIAtlasSpriteAssigner>(image, ".");
    assigner->AtlasCache = list->UnknownSprites();
    assigner->SetSpriteByName(UnknownSpriteName(WeaponImageUnknownSpriteNamePrefix, e.ActionData->m_desc->m_rarity));
  }
  // A card settles at its own size a tenth of a second after it is dealt.
  ScaleTo(1.0f);
  // An unobtained weapon's frame and base are greyed.
  WeaponPageRows::SetColor(card, ".", e.Obtained ? engine::Color(0.45f, 0.4f, 0.6f, 1.0f) : engine::Color(0.6f, 0.6f, 0.6f, 1.0f));
}

void CL_WeaponFieldGuidePage_WeaponItem::ScaleTo(float to) {
  if (scale_) scale_->Kill(false);
  scale_ = engine::DOScale(transform(), to, 0.1f);
  scale_->SetTarget(gameObject());
}

void CL_WeaponFieldGuidePage_WeaponItem::OnMouseDown() {
  if (!data_ || data_->Count <= 0) return;
  isDown_ = true;
  ScaleTo(1.2f);
}

void CL_WeaponFieldGuidePage_WeaponItem::OnMouseUp() {
  isDown_ = false;
  if (data_ && data_->Count > 0) ScaleTo(1.0f);
}

void CL_WeaponFieldGuidePage_WeaponItem::OnClick() {
  if (!data_) return;
  if (CL_WeaponFieldGuidePage_WeaponSelect* list = list_.Get()) list->WeaponItem_OnClick(this);
}

void CL_WeaponFieldGuidePage_WeaponItem::OnDestroy() {
  if (scale_) scale_->Kill(false);
  WeaponListControls::ReleasePresses(subscriptions_);
}

std::vector<CL_WeaponFieldGuidePage_WeaponItem*> CL_WeaponFieldGuidePage_WeaponList::SetItemCount(int32_t count) {
  std::vector<CL_WeaponFieldGuidePage_WeaponItem*> items;
  for (engine::GameObject* row : rows_.Fill(count, CL_WeaponFieldGuidePage_WeaponSelect::kCardsPerLine, engine::Vector2(240.0f, -300.0f))) {
    auto* item = row->GetComponent<CL_WeaponFieldGuidePage_WeaponItem>();
    items.push_back(item ? item : row->AddComponent<CL_WeaponFieldGuidePage_WeaponItem>());
  }
  return items;
}

// ---- the list ----

void CL_WeaponFieldGuidePage_WeaponSelect::Bind() {
  if (bound_) return;
  bound_ = true;
  list_.Bind(transform(), "List/Card");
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
  if (param_.ResetPageNumber) pageNumber_ = 0;
  DoFilter();
}

void CL_WeaponFieldGuidePage_WeaponSelect::Show(bool show, bool) {
  Bind();
  show_ = show;
  isFilterOpen_ = false;
  if (CWeaponSelectPage_WeaponFilter* filter = filter_.Get()) filter->Show(false, false);
  if (show) DoFilter();
}

void CL_WeaponFieldGuidePage_WeaponSelect::SearchKeyword(const std::string& keyword) {
  searchKeyword_ = keyword;
  DoFilter();
}

void CL_WeaponFieldGuidePage_WeaponSelect::ClearSearchInput() {
  if (engine::InputField* input = searchInput_.Get()) input->text("");
  SearchKeyword("");
}

void CL_WeaponFieldGuidePage_WeaponSelect::DoFilter() {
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
  const WeaponData entry = *item->Data();
  param_.OnClickCallback(param_, this, entry);
}
