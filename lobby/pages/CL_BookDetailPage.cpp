/*
 * Fills the detail view of one book from the shelf's data and lets the player claim its reward.
 * Navigation enters through Go, which sets the book, then the page, then shows the view. SetBook
 * copies the book and rebuilds the page list, while SetBookPage changes only the texts and the
 * selection, and is also what a press on a list row calls. Ownership of pages and the redeemed
 * state both come from CL_BookshelfPage::Owns, so Redeem refreshes the view by running SetBook
 * again.
 */
#include "lobby/pages/CL_BookDetailPage.h"

#include <algorithm>

#include "core/app/CGlobalManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "lobby/events/CMissionManager.h"
#include "lobby/pages/CL_BookshelfPage.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_TopMenu.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_BookDetailPage);

namespace {

void SetText(const engine::Ref<engine::Text>& text, std::string value) {
  if (engine::Text* t = text.Get()) t->text(std::move(value));
}
void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
  if (engine::GameObject* g = go.Get()) g->SetActive(active);
}

}  // namespace

void CL_BookDetailPage::Awake() {
  engine::Transform* root = transform();
  TemplateViews::Bind(_bookName, root, "BookName");
  TemplateViews::Bind(_author, root, "Author");
  TemplateViews::Bind(_pageCount, root, "PageCount");
  TemplateViews::Bind(_pageName, root, "PageName");
  TemplateViews::Bind(_pageContent, root, "PageContent");
  TemplateViews::Bind(_rewardText, root, "RewardText");
  TemplateViews::BindObject(_rewardLight, root, "RewardLight");
  TemplateViews::BindObject(_rewardRedeemedOverlay, root, "Redeemed");
  TemplateViews::Bind(_reward, root, "Reward");
  if (!_rewardButton) _rewardButton = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "RewardButton"));
  TemplateViews::Bind(_bookPageScrollViewLayout, root, "Pages");
  // The list passes this reference to each row at the moment it makes the row, so it has to be set
  // before the first book is shown; rows made earlier would have no page to report their presses
  // to.
  if (CL_BookPageScrollViewLayout* pages = _bookPageScrollViewLayout.Get())
    pages->Page = engine::Ref<CL_BookDetailPage>(this);
  if (IUI_Button* b = _rewardButton.Get())
    rewardSubscription_ = b->OnPressed.Add([this](IUI_Button*) {
      // The coroutine runs on the global manager, not on this page, and gets a copy of the book as
      // it is at the press. Showing another book meanwhile does not change which reward is
      // claimed.
      if (CGlobalManager* global = CGlobalManager::Instance())
        global->StartCoroutine(Redeem(engine::Ref<CL_BookDetailPage>(this), _bookData));
    });
}

void CL_BookDetailPage::OnDestroy() {
  if (IUI_Button* b = _rewardButton.Get()) b->OnPressed.Remove(rewardSubscription_);
}

engine::IEnumerator CL_BookDetailPage::SetUp() {
  gameObject()->SetActive(true);
  SetText(_pageName, CLocalizationManager::GetString(kUnknownPageName));
  SetText(_pageContent, CLocalizationManager::GetString(kUnknownPageName));
  co_return;
}

void CL_BookDetailPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, cson);
  URLParam param;
  CSON::ToObject(*_PageCson, param);
  SetBook(param.BookId);
  // SetBook has already selected the book's first page; an empty page id returns at once and
  // leaves that choice standing.
  SetBookPage(param.PageId);
  Show(true, param.Animated);
}

void CL_BookDetailPage::Show(bool show, bool animated) {
  // The object is activated even when hiding, so that a transition has an active object to run on.
  // Without a transition the line below settles the final state directly.
  gameObject()->SetActive(true);
  if (CUI_Transition* t = _transition.Get()) t->Show(show, animated);
  else gameObject()->SetActive(show);
}

void CL_BookDetailPage::SetBook(const std::string& bookId) {
  CL_BookshelfPage* shelf = _bookshelfPage.Get();
  if (!shelf) return;
  const auto& books = shelf->BookDatas();
  auto found = std::find_if(books.begin(), books.end(), [&](const BookData& b) { return b.Id == bookId; });
  // An unknown id returns before anything is changed, so the book shown earlier stays in place.
  if (found == books.end()) return;
  _bookData = *found;
  const size_t owned = _bookData.OwnedBookPages.size(), total = _bookData.TotalBookPages.size();
  const bool redeemed = CL_BookshelfPage::Owns(bookId);
  // Owning 5 of 5 pages with the reward unclaimed makes this true; 4 of 5, or a book already
  // redeemed, makes it false. It drives the button, the light and the reward text together.
  const bool redeemable = owned == total && !redeemed;
  SetText(_rewardText, CLocalizationManager::GetString(redeemable ? "Lobby.Bookshelf.RedeemReward" : "Lobby.Bookshelf.Reward"));
  if (IUI_Button* b = _rewardButton.Get()) b->gameObject()->SetActive(redeemable);
  SetActive(_rewardLight, redeemable);
  SetActive(_rewardRedeemedOverlay, !redeemable && redeemed);

  coverSprite_ = CL_BookItem::CoverOf(_bookData, redeemed);
  SetText(_bookName, CLocalizationManager::GetString("BookShelf." + bookId + ".Name"));
  if (CLobbyManager* manager = CLobbyManager::Instance())
    if (CL_TopMenu* top = manager->TopMenu.Get()) top->SetTitle(std::vector<std::string>{"BookShelf", bookId, "Name"});
  SetText(_author, CLocalizationManager::GetString("BookShelf." + bookId + ".Author"));
  SetText(_pageCount, CUI_Utility::FormatText("{0}/{1}", {std::to_string(owned), std::to_string(total)}));

  std::vector<CL_BookPageScrollViewModel> models;
  for (const std::string& page : _bookData.TotalBookPages) models.push_back({page, false, CL_BookshelfPage::Owns(page)});
  // The models go in before SetBookPage runs, because that method looks the page up among the
  // models the list holds.
  if (CL_BookPageScrollViewLayout* pages = _bookPageScrollViewLayout.Get()) pages->SetDataAndSelect(std::move(models), 0);
  SetBookPage(_bookData.TotalBookPages.empty() ? std::string() : _bookData.TotalBookPages.front());

  if (CItemView* reward = _reward.Get()) {
    reward->Set(_bookData.RewardItemId);
    // A count is written only above one: 3 shows "3", while 1 leaves the text empty.
    reward->SetText(_bookData.RewardItemCount > 1 ? std::to_string(_bookData.RewardItemCount) : std::string());
  }
}

void CL_BookDetailPage::SetBookPage(const std::string& pageId) {
  if (pageId.empty()) return;
  const bool owned = CL_BookshelfPage::Owns(pageId);
  // The placeholder key stands in for both name and content of a page not owned, so its text stays
  // hidden though it can be selected.
  SetText(_pageName, CLocalizationManager::GetString(owned ? "BookPage." + pageId + ".Name" : std::string(kUnknownPageName)));
  SetText(_pageContent,
          CLocalizationManager::GetString(owned ? "BookPage." + pageId + ".Content" : std::string(kUnknownPageName)));
  pageContentScrollY_ = -1.0f;
  if (CL_BookPageScrollViewLayout* pages = _bookPageScrollViewLayout.Get()) {
    const auto& models = pages->Models();
    auto it = std::find_if(models.begin(), models.end(), [&](const auto& m) { return m.PageId == pageId; });
    // An id that is not in the list gives -1, which the list logs and otherwise ignores, keeping
    // its selection.
    pages->UpdateSelected(it == models.end() ? -1 : static_cast<int32_t>(it - models.begin()));
  }
}

// Both parameters are taken by value because they must outlive the caller across the waits. The
// page may be destroyed in the meantime, hence the test of its reference before use.
engine::IEnumerator CL_BookDetailPage::Redeem(engine::Ref<CL_BookDetailPage> page, BookData book) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::optional<int32_t> box;
  if (ui) box = ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed);
  // Shared with GetMission, which delivers its result through it, as a coroutine cannot return one
  // to the waiting code.
  auto found = std::make_shared<CMissionManager::GetMissionClass>();
  if (CMissionManager* missions = CGlobalManager::Mission()) co_yield missions->GetMission(book.Id, found);
  // The utility is fetched again after the wait instead of reusing the old pointer, which may no
  // longer be valid.
  if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
  std::shared_ptr<CMission> mission =
      found->allMission && !found->allMission->empty() ? found->allMission->front() : nullptr;
  if (mission && mission->isAvailable() && !mission->isDone()) {
    // The submit tells of a refusal itself; the book is read again either way and shows redeemed
    // only once the server's reply has brought the book's flag.
    co_yield mission->Submit(true, nullptr);
    if (page) page->SetBook(book.Id);
  } else if ((ui = CGlobalManager::UIUtility())) {
    ui->MessageBoxErrorCode("");
  }
}
