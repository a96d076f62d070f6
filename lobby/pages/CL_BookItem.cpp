#include "lobby/pages/CL_BookItem.h"

#include <algorithm>

#include "core/app/CGlobalManager.h"
#include "core/tasks/CB_Coroutine.h"
#include "lobby/pages/CL_BookshelfPage.h"
#include "lobby/pages/TemplateViews.h"
#include "assets/loading/SpriteAtlasExManager.h"
#include "data/CLocalizationManager.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"

void CL_BookItem::BindViews() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  if (!_button) _button = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "."));
  if (!_bookSprite) _bookSprite = engine::Ref<engine::GameObject>(root->gameObject());
  TemplateViews::BindObject(_greyOverlay, root, "Grey");
  TemplateViews::BindObject(_counter, root, "Counter");
  TemplateViews::Bind(_bookName, root, "Name");
  TemplateViews::Bind(_pageCount, root, "Counter/Count");
  if (IUI_Button* b = _button.Get()) pressSubscription_ = b->OnPressed.Add([this](IUI_Button*) { OnPressed(); });
}

void CL_BookItem::OnDestroy() {
  if (IUI_Button* b = _button.Get()) b->OnPressed.Remove(pressSubscription_);
}

void CL_BookItem::SetData(const BookData& book) {
  BindViews();
  _bookData = book;
  _ownedCount = static_cast<int32_t>(book.OwnedBookPages.size());
  _totalCount = static_cast<int32_t>(book.TotalBookPages.size());
  _allCollected = _ownedCount == _totalCount;
  _redeemed = CL_BookshelfPage::Owns(book.Id);
  coverSprite_ = CoverOf(book, _redeemed);
  ShowCover(_bookSprite.Get());
  ShowCover(_greyOverlay.Get());
  if (engine::GameObject* grey = _greyOverlay.Get()) grey->SetActive(_ownedCount == 0);
  if (engine::GameObject* counter = _counter.Get()) counter->SetActive(_ownedCount > 0);
  if (engine::Text* t = _bookName.Get()) t->text(CLocalizationManager::GetString("BookShelf." + book.Id + ".Name"));
  if (engine::Text* t = _pageCount.Get())
    t->text(CUI_Utility::FormatText("{0}/{1}", {std::to_string(_ownedCount), std::to_string(_totalCount)}));
}

// The cover and its grey overlay draw the book's sprite of the item atlas; an object without a
// sprite assigner keeps the plain colour its template gives. The covers are packed in the item
// atlas, which only comes once somebody asks for it: a shelf opened before any item icon was shown
// asks itself and sets its covers once the atlas is there, rather than asking for sprites that
// are not there yet.
void CL_BookItem::ShowCover(engine::GameObject* go) {
  auto* assigner = go ? go->GetComponent<CUI_UGUIAtlasSpriteAssigner>() : nullptr;
  if (!assigner || coverSprite_.empty()) return;
  assigner->SelectedSpriteName = coverSprite_;
  const auto& atlases = SpriteAtlasExManager::Instance();
  if (atlases && atlases->AtlasMayArrive(SpriteAtlasExManager::ItemAtlasName)) {
    CB_Coroutine::StartNewCoroutine(AssignCoverOnceTheAtlasCame(engine::Ref<CL_BookItem>(this), engine::Ref<engine::GameObject>(go)));
    return;
  }
  AssignCover(go);
}

engine::IEnumerator CL_BookItem::AssignCoverOnceTheAtlasCame(engine::Ref<CL_BookItem> self, engine::Ref<engine::GameObject> go) {
  co_yield SpriteAtlasExManager::Instance()->LoadAtlas(SpriteAtlasExManager::ItemAtlasName);
  if (CL_BookItem* book = self.Get())
    if (engine::GameObject* target = go.Get()) book->AssignCover(target);
}

void CL_BookItem::AssignCover(engine::GameObject* go) {
  auto* assigner = go->GetComponent<CUI_UGUIAtlasSpriteAssigner>();
  if (!assigner || coverSprite_.empty()) return;
  assigner->SelectedSpriteName = coverSprite_;
  CUI_UGUIAtlasSpriteAssigner::ShowFromAtlas(go, coverAtlas_, SpriteAtlasExManager::ItemAtlasName.c_str());
  assigner->SetSpriteByName(coverSprite_);
}

void CL_BookItem::OnPressed() {
  if (_ownedCount == 0) {
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxLocalizationKey("Lobby.Bookshelf.PageNotCollected");
    return;
  }
  if (CL_BookshelfPage* page = _bookshelfPage.Get()) page->GoToBookDetailPage(_bookData.Id);
}
