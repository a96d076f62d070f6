/*
 * Runs the shared item detail popup from opening to stage jump. Open makes or reuses the instance
 * and hands the item to SetItem, which fills the texts, gathers the dropping stages, lets
 * ChooseDropStages pick which to offer and then shows the popup. The arrows change the current
 * page through setPagingCurrentPage, and ShowStagePage redraws name and jump button from it. The
 * dismissed flag pairs each registration with the overlay manager with one removal.
 */
#include "lobby/pages/CL_ItemInventoryPage_ItemDetail.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "engine/app/Resources.h"
#include "engine/assets/ObjectTemplate.h"
#include "core/cson/CSON.h"
#include "data/CB_ChapterData.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "lobby/CUI_URL.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CLobbyManager.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_ItemInventoryPage_ItemDetail);

// Three passes, each used only if the one before found nothing: cleared and open stages, open
// stages, then the first stage whatever its state. Each push to levels is matched by one to
// levelUnlocked, so one page index fits both lists.
CL_ItemInventoryPage_ItemDetail::Choice CL_ItemInventoryPage_ItemDetail::ChooseDropStages(
    const std::vector<DropStage>& dropping) {
  Choice c;
  // Cleared ones first: the later of equal team levels starts.
  int32_t best = -1;
  for (const DropStage& s : dropping) {
    if (!s.exists || !s.open || !s.cleared) continue;
    c.levels.push_back(s);
    c.levelUnlocked.push_back(true);
    const int32_t index = static_cast<int32_t>(c.levels.size()) - 1;
    // The >= lets a later stage win a tie: cleared team levels 10, 30, 30 move best from 0 to 1 to
    // 2, so page 2 starts. The -1 marks that nothing is chosen yet and must be tested before it is
    // used as an index.
    if (best < 0 || s.teamLevel >= c.levels[best].teamLevel) best = index;
  }
  if (!c.levels.empty()) {
    c.startPage = best;
    return c;
  }
  for (const DropStage& s : dropping)
    if (s.exists && s.open) {
      c.levels.push_back(s);
      c.levelUnlocked.push_back(true);
    }
  // Reached with an empty list only when no stage both exists and is open, so the flag pushed here
  // comes out false: the player sees where the item drops but gets no jump.
  if (c.levels.empty() && !dropping.empty()) {
    const DropStage& first = dropping.front();
    c.levels.push_back(first);
    c.levelUnlocked.push_back(first.exists && first.open);
  }
  c.startPage = 0;
  return c;
}

// Wraps by one end only, not by modulo: with 3 pages, -1 gives 2 and 3 gives 0, but 7 also gives
// 0. A count of 0 gives 0, which is then no valid index, so callers test for an empty list first.
int32_t CL_ItemInventoryPage_ItemDetail::WrapPage(int32_t page, int32_t count) {
  if (count <= 0) return 0;
  if (page < 0) return count - 1;
  if (page >= count) return 0;
  return page;
}

void CL_ItemInventoryPage_ItemDetail::SetStages(const std::vector<DropStage>& dropping) {
  Choice c = ChooseDropStages(dropping);
  levels = std::move(c.levels);
  levelUnlocked = std::move(c.levelUnlocked);
  // Set before paging, because setPagingCurrentPage draws the page at once from the new lists.
  dropPanelShown_ = !levels.empty();
  setPagingCurrentPage(c.startPage);
}

void CL_ItemInventoryPage_ItemDetail::setPagingCurrentPage(int32_t page) {
  // With no stages currentStagePage keeps its old value, so code that indexes levels has to check
  // for an empty list itself.
  if (levels.empty()) {
    dropPanelShown_ = false;
    return;
  }
  currentStagePage = WrapPage(page, static_cast<int32_t>(levels.size()));
  ShowStagePage();
}

bool CL_ItemInventoryPage_ItemDetail::CanGoToStage() const {
  // The bounds test also covers an empty list, where a page left from an earlier item could still
  // be set.
  return currentStagePage >= 0 && static_cast<size_t>(currentStagePage) < levelUnlocked.size() &&
         levelUnlocked[currentStagePage];
}

namespace {

using EItemType = CPlayerInfo::CInventory::EItemType;
using EInventoryType = CPlayerInfo::CInventory::EInventoryType;

template <class T>
void SetActive(const engine::Ref<T>& view, bool active) {
  if (T* v = view.Get()) v->gameObject()->SetActive(active);
}
// Plain overload for references to the object itself; the template above goes through a
// component's gameObject().
void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
  if (engine::GameObject* g = go.Get()) g->SetActive(active);
}

}  // namespace

// References the template already set are kept, and only empty ones are looked up by path.
// StageGotoDisabled gets no press handler, since it is only shown in place of StageGoto.
void CL_ItemInventoryPage_ItemDetail::Awake() {
  engine::Transform* root = transform();
  auto button = [root](engine::Ref<IUI_Button>& ref, const char* path) {
    if (!ref) ref = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, path));
  };
  button(Exit, "Exit");
  button(StagePagingL, "Main/Drop/Left");
  button(StagePagingR, "Main/Drop/Right");
  button(StageGoto, "Main/Drop/Goto");
  button(StageGotoDisabled, "Main/Drop/GotoDisabled");
  TemplateViews::Bind(ItemNameText, root, "Main/Name");
  TemplateViews::Bind(ItemDescriptionText, root, "Main/Description");
  TemplateViews::Bind(ItemCountText, root, "Main/Count");
  TemplateViews::Bind(ItemExpireDateText, root, "Main/Expiry");
  TemplateViews::Bind(StageName, root, "Main/Drop/StageName");
  if (!MainPanel)
    if (engine::Transform* t = root->Find("Main"))
      MainPanel = engine::Ref<engine::RectTransform>(dynamic_cast<engine::RectTransform*>(t));
  TemplateViews::BindObject(DropPanel, root, "Main/Drop");
  auto on = [this](engine::Ref<IUI_Button>& ref, std::function<void()> action) {
    // The action is captured by value because the handler outlives this call.
    if (IUI_Button* b = ref.Get()) subscriptions_.push_back(b->OnPressed.Add([action](IUI_Button*) { action(); }));
  };
  on(Exit, [this] { Show(false, true); });
  on(StagePagingL, [this] { PageLeft(); });
  on(StagePagingR, [this] { PageRight(); });
  on(StageGoto, [this] { GoToStage(); });
}

void CL_ItemInventoryPage_ItemDetail::OnDestroy() {
  // Same order as the on() calls in Awake, since tokens are paired with buttons by index.
  const engine::Ref<IUI_Button>* buttons[] = {&Exit, &StagePagingL, &StagePagingR, &StageGoto};
  for (size_t i = 0; i < subscriptions_.size() && i < std::size(buttons); ++i)
    if (IUI_Button* b = buttons[i]->Get()) b->OnPressed.Remove(subscriptions_[i]);
  CUI_OverlayItem::OnDestroy();
}

// Made on first use and then kept. Without a "Main/ItemView" node the view goes on the popup's
// root.
CItemView* CL_ItemInventoryPage_ItemDetail::ItemView() {
  if (!_itemView) {
    engine::Transform* parent = transform()->Find("Main/ItemView");
    if (!parent) parent = transform();
    CItemView* view = TemplateViews::On<CItemView>(parent, ".");
    view->UseSelfCanvas(false);
    view->showDropPanelIfAvailable = false;
    _itemView = engine::Ref<CItemView>(view);
  }
  return _itemView.Get();
}

std::vector<CL_ItemInventoryPage_ItemDetail::DropStage> CL_ItemInventoryPage_ItemDetail::DroppingStages(
    const CItemData& item) {
  std::unordered_set<std::string> ids;
  item.GetDroppedChapterStage(ids);
  // Table order of the stage ids keeps the offer reproducible.
  std::vector<std::string> sorted(ids.begin(), ids.end());
  // The set has no order of its own. This is plain text order, so "A10" comes before "A2"; it also
  // decides which of two equal team levels counts as the later one.
  std::sort(sorted.begin(), sorted.end());
  const CPlayerInfo::CInventory& inventory = CPlayerInfo::CurrentInventory();
  std::vector<DropStage> out;
  for (const std::string& id : sorted) {
    auto row = CDatabase::Chapter().GetChapterStageData(id);
    if (!row) continue;
    DropStage s;
    s.id = id;
    auto chapter = row->ChapterData();
    // A stage counts as open only if its chapter row is found and both chapter and stage are
    // available.
    s.open = chapter && chapter->Available() && row->Available();
    // Clearing is read from the inventory: a flag entry whose id is the stage id, with a count
    // other than 0.
    s.cleared = inventory.ItemCount(id, EItemType::flag, EInventoryType::REGULAR) != 0;
    s.teamLevel = row->m_teamLevel;
    out.push_back(std::move(s));
  }
  return out;
}

std::string CL_ItemInventoryPage_ItemDetail::StageNameText(const std::shared_ptr<CB_ChapterStageData>& stage) {
  if (!stage) return "-";
  auto chapter = stage->ChapterData();
  if (chapter && chapter->m_type == "Event") return stage->Name();
  std::string difficulty;
  const char* level = nullptr;
  switch (stage->m_stageLevelName) {
    case EStageLevelName::NORMAL: level = "Normal"; break;
    case EStageLevelName::HARD: level = "Hard"; break;
    case EStageLevelName::LUNATIC: level = "Lunatic"; break;
    // Any other level leaves the difficulty text empty, and the name is still built.
    default: break;
  }
  if (level)
    difficulty = CUI_Utility::FormatText(CLocalizationManager::GetString({"Lobby", "Inventory", "StageDifficulty"}),
                                         {CLocalizationManager::GetString({"Lobby", "StageSelect", level})});
  // The translated pattern receives four values in this order: name, chapter number, stage number,
  // difficulty. The difficulty is itself already formatted from its own pattern.
  return CUI_Utility::FormatText(CLocalizationManager::GetString({"Lobby", "Inventory", "StageName"}),
                                 {stage->Name(), chapter ? chapter->ChapterNumber() : std::string(),
                                  stage->m_stageNumber.str(), difficulty});
}

std::optional<std::string> CL_ItemInventoryPage_ItemDetail::AmountText(CItemData& item) {
  if (item.m_id.empty() || item.m_id == kFreeWantedBossTicket) return std::nullopt;
  if (item.m_param() && item.m_param()->GetBoolean("HideOwnedCount", false)) return std::nullopt;
  // An owned count of 0 still yields a text; only the checks above hide the amount.
  const int32_t owned = CPlayerInfo::CurrentInventory().ItemCount(item.m_id, EItemType::item, EInventoryType::REGULAR);
  return CUI_Utility::FormatText(CLocalizationManager::GetString("Lobby.ItemDetail.AmountFormat"),
                                 {std::to_string(owned)});
}

std::string CL_ItemInventoryPage_ItemDetail::ShortDateTime(CTime::LocalDateTime time) {
  const auto day = std::chrono::floor<std::chrono::days>(time);
  const std::chrono::year_month_day ymd{day};
  // Subtracting the day leaves the time since midnight, and the floor drops the seconds: 07:09:59
  // prints as 07:09.
  const std::chrono::hh_mm_ss hms{std::chrono::floor<std::chrono::minutes>(time - day)};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02u/%02u/%04d %02d:%02d", static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()), static_cast<int>(ymd.year()), static_cast<int>(hms.hours().count()),
                static_cast<int>(hms.minutes().count()));
  return buf;
}

std::optional<std::string> CL_ItemInventoryPage_ItemDetail::ExpiryText(const std::string& itemId) {
  auto held = CPlayerInfo::CurrentInventory().GetAItemByItemId(itemId, EItemType::item, EInventoryType::REGULAR);
  // No text when the player holds no such entry or when the entry has no end time.
  if (!held || !held->TimeEndTimestamp) return std::nullopt;
  return CUI_Utility::FormatText(CLocalizationManager::GetString("Lobby.ItemDetail.ItemExpiryDateFormat"),
                                 {ShortDateTime(CTime::DateTimeParseFromJsTime(*held->TimeEndTimestamp))});
}

// Ordered so that the popup appears last, once texts, stages, layout and callback belong to the
// new item. A null item only hides the popup and leaves the previous item_ in place.
void CL_ItemInventoryPage_ItemDetail::SetItem(std::shared_ptr<CItemData> item, std::function<void()> stageGotoCallback) {
  if (!item) {
    Show(false, false);
    return;
  }
  item_ = item;
  if (CItemView* view = ItemView()) {
    view->Set(item->m_id);
    view->SetText("");
  }
  if (engine::Text* t = ItemNameText.Get()) t->text(item->m_name());
  if (engine::Text* t = ItemDescriptionText.Get()) t->text(item->m_descLong());
  const auto amount = AmountText(*item);
  SetActive(ItemCountText, amount.has_value());
  if (engine::Text* t = ItemCountText.Get(); t && amount) t->text(*amount);
  const auto expiry = ExpiryText(item->m_id);
  SetActive(ItemExpireDateText, expiry.has_value());
  if (engine::Text* t = ItemExpireDateText.Get(); t && expiry) t->text(*expiry);

  SetStages(showDropPanelIfAvailable ? DroppingStages(*item) : std::vector<DropStage>{});
  // Must follow SetStages: the panel sits higher when there is a drop section to make room for,
  // else in the centre.
  if (engine::RectTransform* panel = MainPanel.Get())
    panel->anchoredPosition(levels.empty() ? MainPanelAncPosCenter : MainPanelAncPosUpper);
  // A single stage needs no arrows, as WrapPage would lead back to the same page.
  SetActive(StagePagingL, levels.size() > 1);
  SetActive(StagePagingR, levels.size() > 1);
  // Needed for the empty case: setPagingCurrentPage then returns before ShowStagePage, so a drop
  // panel left from an earlier item would stay visible.
  SetActive(DropPanel, !levels.empty());
  StageGotoCallback = std::move(stageGotoCallback);
  Show(true, true);
}

// Exactly one of StageGoto and its disabled twin is active for a page, chosen by CanGoToStage. The
// stage row is looked up again by id, since DropStage carries no name.
void CL_ItemInventoryPage_ItemDetail::ShowStagePage() {
  dropPanelShown_ = !levels.empty();
  SetActive(DropPanel, dropPanelShown_);
  if (levels.empty()) return;
  const bool jump = CanGoToStage();
  SetActive(StageGoto, jump);
  SetActive(StageGotoDisabled, !jump);
  if (engine::Text* t = StageName.Get())
    t->text(StageNameText(CDatabase::Chapter().GetChapterStageData(levels[currentStagePage].id)));
}

void CL_ItemInventoryPage_ItemDetail::GoToStage() {
  if (levels.empty()) return;
  // Runs from a copy, so the function stays alive even if it replaces StageGotoCallback while
  // running.
  if (auto callback = StageGotoCallback) callback();
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  cson->SetString("ChapterStageId", levels[currentStagePage].id);
  CUI_URL::Go(CUI_URL::CombineUrl(CLobbyManager::URL, kStageDetailUrl), cson);
  Show(false, true);
}

void CL_ItemInventoryPage_ItemDetail::Show(bool show, bool) {
  if (show) {
    gameObject()->SetActive(true);
    Enable();
  } else {
    Dismiss();
    gameObject()->SetActive(false);
  }
}

void CL_ItemInventoryPage_ItemDetail::Enable() {
  // The popup starts dismissed, so the first call registers it. Showing another item while it is
  // open returns here and does not register it twice.
  if (!dismissed) return;
  dismissed = false;
  if (CUI_OverlayManager* overlay = CGlobalManager::UIOverlay()) overlay->AddOverlayItem(this);
  transform()->SetAsLastSibling();
}

void CL_ItemInventoryPage_ItemDetail::Dismiss() {
  if (dismissed) return;
  // Set before the removal, so a nested call to Dismiss during it returns at once. Hiding the
  // object is left to Show.
  dismissed = true;
  if (CUI_OverlayManager* overlay = UIOverlayManager.Get()) overlay->RemoveOverlayItem(this);
}

CL_ItemInventoryPage_ItemDetail* CL_ItemInventoryPage_ItemDetail::Open(std::shared_ptr<CItemData> item,
                                                                       bool showDropPanelIfAvailable,
                                                                       std::function<void()> stageGotoCallback) {
  // Kept between calls, so the template is loaded again only while this reference is empty.
  static engine::Ref<CL_ItemInventoryPage_ItemDetail> shared;
  if (!shared) {
    auto tpl = engine::Resources::Load<engine::ObjectTemplate>(kTemplateId);
    engine::GameObject* made = tpl ? tpl->Instantiate(nullptr) : nullptr;
    CL_ItemInventoryPage_ItemDetail* popup = made ? made->GetComponent<CL_ItemInventoryPage_ItemDetail>() : nullptr;
    if (!popup) {
      // An instance without the popup component is of no use and would otherwise be left behind.
      if (made) engine::Object::Destroy(made);
      CLog::L(CLog::LogLevel::Error, std::string("The item detail popup could not be made: ") + kTemplateId, "Lobby");
      return nullptr;
    }
    shared = engine::Ref<CL_ItemInventoryPage_ItemDetail>(popup);
  }
  CL_ItemInventoryPage_ItemDetail* popup = shared.Get();
  // Set before SetItem, which reads it to decide whether to look up stages at all.
  popup->showDropPanelIfAvailable = showDropPanelIfAvailable;
  popup->SetItem(std::move(item), std::move(stageGotoCallback));
  return popup;
}
