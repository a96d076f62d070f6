/*
 * Lists the books of the item table on shelf rows and hands a chosen book over to the detail page.
 * SetUp has to run first: it caches the book rows and then fetches a reward for each, and until
 * the cache is there RefreshBookModels returns at once. Each Show(true) rebuilds the books from
 * the cached rows, the fetched rewards and the player's current inventory, so page counts are as
 * fresh as the last showing. Go decides by the sub-address whether the shelf or the detail is
 * seen.
 */
#include "lobby/pages/CL_BookshelfPage.h"

#include "core/app/CGlobalManager.h"
#include "core/cson/CSON.h"
#include "core/tasks/CB_Coroutine.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "lobby/events/CMissionManager.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_TopMenu.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"

CLIENT_REGISTER_COMPONENT(CL_BookshelfPage);

void CL_BookshelfPage::Awake() {
  engine::Transform* root = transform();
  TemplateViews::BindObject(_shelf, root, "Shelf");
  TemplateViews::Bind(_bookDetailPage, root, "BookDetail");
  if (CL_BookDetailPage* detail = _bookDetailPage.Get()) detail->_bookshelfPage = engine::Ref<CL_BookshelfPage>(this);
  TemplateViews::Bind(_rowTemplate, root, "Shelf/Row");
  // A parent that is already set wins over the one looked up by path.
  if (!_rowParent)
    if (engine::Transform* t = root->Find("Shelf/Content")) _rowParent = engine::Ref<engine::Transform>(t);
  // The template row is only a source for clones, so it stays hidden; BindRows switches each clone
  // on or off itself.
  if (CL_BookshelfScrollViewItem* row = _rowTemplate.Get()) row->gameObject()->SetActive(false);
}

bool CL_BookshelfPage::Owns(const std::string& flagId) {
  return CPlayerInfo::CurrentInventory().ItemExist(flagId, CPlayerInfo::CInventory::EItemType::flag,
                                                   CPlayerInfo::CInventory::EInventoryType::REGULAR);
}

// The result goes out through a shared pointer because a coroutine cannot return it, and bookId is
// taken by value so that it outlives the caller's argument while the fetch waits.
engine::IEnumerator CL_BookshelfPage::BookReward(std::string bookId, std::shared_ptr<std::optional<Reward>> reward) {
  CMissionManager* missions = CGlobalManager::Mission();
  if (!missions) co_return;
  auto found = std::make_shared<CMissionManager::GetMissionClass>();
  co_yield CB_Coroutine::StartSeamlessCoroutine(missions->GetMission(std::move(bookId), found));
  if (!found->allMission || found->allMission->empty() || !found->allMission->front()) co_return;
  const auto& rewards = found->allMission->front()->GetRewards();
  if (!rewards.empty()) *reward = rewards.front();
}

engine::IEnumerator CL_BookshelfPage::SetUp() {
  // The page may be destroyed while a fetch waits, so this reference is tested after each wait
  // before a member is touched.
  engine::Ref<CL_BookshelfPage> self(this);
  engine::Ref<CL_BookDetailPage> detail = _bookDetailPage;
  if (detail) co_yield detail->SetUp();
  if (!self) co_return;
  std::vector<std::shared_ptr<CItemData>> books;
  for (const auto& row : CDatabase::Item().GetAllData())
    if (row && row->m_type == kBookType) books.push_back(row);
  // The books are stored before their rewards are fetched, so a page shown in the meantime already
  // lists them, only without rewards.
  _allBookshelfItems = std::move(books);
  if (detail) co_yield detail->SetUp();
  if (!self) co_return;
  if (engine::GameObject* shelf = _shelf.Get()) shelf->SetActive(false);
  if (CUI_Transition* t = _booksPageTransition.Get()) t->Show(false, false);
  if (CL_BookDetailPage* d = detail.Get()) d->Show(false, false);
  _bookShelfReward.clear();
  // The books are copied first: the rows may be replaced while a fetch waits.
  const std::vector<std::shared_ptr<CItemData>> rows = *_allBookshelfItems;
  for (const auto& row : rows) {
    auto reward = std::make_shared<std::optional<Reward>>();
    co_yield BookReward(row->m_id, reward);
    if (!self) co_return;
    // A book without a reward gets no entry, and MakeBook then leaves its reward fields as
    // BookData sets them.
    if (*reward) _bookShelfReward[row->m_id] = **reward;
  }
}

BookData CL_BookshelfPage::MakeBook(CItemData& row, const std::map<std::string, Reward>& rewards) {
  BookData book;
  book.Id = row.m_id;
  const auto& param = row.m_param();
  book.BookSpriteId = param->GetString("BookColor", "");
  book.PageSpriteId = param->GetString("PageColor", "");
  if (auto pages = param->GetArray("Page"))
    for (int32_t i = 0; i < pages->Count(); ++i)
      if (auto e = pages->Item(i))
        if (auto text = e->String()) book.TotalBookPages.push_back(*text);
  // The owned pages are picked out of the full list, so they keep its order and cannot outnumber
  // it.
  for (const std::string& page : book.TotalBookPages)
    if (Owns(page)) book.OwnedBookPages.push_back(page);
  if (auto it = rewards.find(book.Id); it != rewards.end()) {
    book.RewardItemId = it->second.ItemId;
    book.RewardItemCount = it->second.Quantity;
  }
  return book;
}

void CL_BookshelfPage::RefreshBookModels() {
  if (!_allBookshelfItems) return;
  _bookDatas.clear();
  for (const auto& row : *_allBookshelfItems) _bookDatas.push_back(MakeBook(*row, _bookShelfReward));
  std::vector<std::vector<BookData>> models;
  for (size_t i = 0; i < _bookDatas.size(); ++i) {
    // A new row opens at each multiple of four: nine books open rows at 0, 4 and 8 and make rows
    // of 4, 4 and 1.
    if (i % kBooksPerRow == 0) models.emplace_back();
    models.back().push_back(_bookDatas[i]);
  }
  BindRows(models);
}

void CL_BookshelfPage::BindRows(const std::vector<std::vector<BookData>>& models) {
  CL_BookshelfScrollViewItem* tpl = _rowTemplate.Get();
  if (!tpl) return;
  engine::Transform* parent = _rowParent ? _rowParent.Get() : tpl->transform()->parent();
  // Rows whose objects are gone are dropped first, so that the count below is of live rows and the
  // loop can use each without a check.
  std::erase_if(rows_, [](const auto& r) { return !r; });
  while (rows_.size() < models.size()) {
    CL_BookshelfScrollViewItem* made = engine::Object::Instantiate(tpl, parent);
    rows_.emplace_back(made);
  }
  // Rows are added but not removed when books get fewer. Going from nine books to five leaves
  // three rows, the third hidden and ready for reuse.
  for (size_t i = 0; i < rows_.size(); ++i) {
    CL_BookshelfScrollViewItem* row = rows_[i].Get();
    row->gameObject()->SetActive(i < models.size());
    if (i < models.size()) row->SetData(models[i], this);
  }
}

void CL_BookshelfPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  // The base runs first, as the code below reads _PageCson and ThisUrl() rather than the
  // arguments.
  CLobbyPageBase::Go(parent, url, cson);
  URLParam param;
  CSON::ToObject(*_PageCson, param);
  if (CLobbyManager* manager = CLobbyManager::Instance())
    if (CL_TopMenu* top = manager->TopMenu.Get()) {
      top->SetTitle(std::vector<std::string>{"Lobby", "Setting", "Database"});
      top->Show(false, param.Animated);
      top->ShowBar(true, param.Animated);
    }
  CL_BookDetailPage* detail = _bookDetailPage.Get();
  if (ThisUrl() == CL_BookDetailPage::URL) {
    // The detail lies under this page's own object, so the page is shown, and its books rebuilt,
    // before the detail is opened.
    Show(true, param.Animated);
    if (engine::GameObject* shelf = _shelf.Get()) shelf->SetActive(false);
    if (CUI_Transition* t = _booksPageTransition.Get()) t->Show(false, param.Animated);
    if (detail) detail->Go(CUI_URL::CombineUrl(parent, CL_BookDetailPage::URL), SubUrl(), _PageCson);
  } else {
    if (detail) detail->Show(false, false);
    Show(true, param.Animated);
    if (engine::GameObject* shelf = _shelf.Get()) shelf->SetActive(true);
    if (CUI_Transition* t = _booksPageTransition.Get()) t->Show(true, param.Animated);
  }
}

void CL_BookshelfPage::Show(bool show, bool animated) {
  gameObject()->SetActive(true);
  // With a transition the hiding is left to it and the object stays active here; without one the
  // object itself is switched.
  if (CUI_Transition* t = _transition.Get()) t->Show(show, animated);
  else gameObject()->SetActive(show);
  if (show) RefreshBookModels();
}

void CL_BookshelfPage::GoToBookDetailPage(const std::string& bookId) {
  CL_BookDetailPage::URLParam param{true, bookId, ""};
  std::shared_ptr<CSON> cson = CSON::FromObject(param);
  GoToSubPage(CL_BookDetailPage::URL, cson);
}
