/*
 * Routes an address to one of three sub-pages. Go splits off the first segment and hands the rest
 * to the matching page, or shows the menu when none matches; the menu buttons lead there through
 * GoToSubPage. Entries() is asked afresh each time and must keep its order, since subscriptions_
 * is indexed by it.
 */
#include "lobby/pages/CLobbyHubPage.h"

#include "engine/object/Transform.h"
#include "graphics/blur/QvCameraPauseBlurManager.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_TopMenu.h"

void CLobbyHubPage::Start() {
  auto entries = Entries();
  for (size_t i = 0; i < entries.size(); ++i)
    if (IUI_Button* button = entries[i].button) {
      std::string name = entries[i].name;
      subscriptions_[i] = button->OnPressed.Add([this, name](IUI_Button*) {
        auto cson = std::make_shared<CSON>();
        cson->SetBoolean("Animated", true);
        GoToSubPage(name, cson);
      });
    }
}

void CLobbyHubPage::OnDestroy() {
  auto entries = Entries();
  // A subscription of 0 marks a button that was absent at Start.
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].button && subscriptions_[i]) entries[i].button->OnPressed.Remove(subscriptions_[i]);
  subscriptions_ = {};
}

engine::IEnumerator CLobbyHubPage::SetUp() {
  engine::Ref<CLobbyHubPage> self(this);
  for (size_t i = 0; i < 3; ++i) {
    if (!self) co_return;
    // Entries is read again on each round, because the hub or a page may have gone while the last
    // set-up ran.
    engine::Ref<CLobbyPageBase> page(self->Entries()[i].page);
    if (page) co_yield page->SetUp();
  }
}

void CLobbyHubPage::ShowMainPage(bool show, bool animated) {
  mainShown_ = show;
  if (CUI_Transition* main = Main.Get()) {
    main->Show(show, animated);
    return;
  }
  // Without a transition the menu panel, the hub's child "Main", is switched on and off.
  if (engine::Transform* t = transform()->Find("Main")) t->gameObject()->SetActive(show);
}

void CLobbyHubPage::Show(bool show, bool animated) {
  ShowMainPage(show, animated);
  if (engine::GameObject* block = Block.Get()) block->SetActive(show);
  if (show)
    if (engine::GameObject* go = gameObject()) go->SetActive(true);
  for (const Entry& e : Entries())
    if (e.page) e.page->Show(false, animated);
}

void CLobbyHubPage::OnMenuShown(bool) {}

void CLobbyHubPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, std::move(cson));
  const bool animated = _PageCson->GetBoolean("Animated", false);
  auto [name, rest] = CUI_URL::UrlSeparateFirst(url);
  for (const Entry& e : Entries()) {
    if (name != e.name || !e.page) continue;
    // Show hides every sub-page, so it has to come before the chosen page's Go. For
    // FieldGuide/Bookshelf, FieldGuide is matched here and Bookshelf passed on.
    Show(true, animated);
    e.page->Go(CUI_URL::CombineUrl(parent, name), rest, _PageCson);
    if (engine::GameObject* go = gameObject()) go->SetActive(true);
    ShowMainPage(false, animated);
    // A page that is a hub itself can leave blurs false and decide in its own Go.
    if (e.blurs) QvCameraPauseBlurManager::StartPauseCameraAndBlur(kBlurFrames, kBlurMemoryBudget, std::nullopt);
    return;
  }
  if (CLobbyManager* manager = CLobbyManager::Instance())
    if (CL_TopMenu* top = manager->TopMenu.Get()) top->Show(true, animated);
  Show(true, animated);
  QvCameraPauseBlurManager::FadeoutBlurAndRestoreToNormal(kFadeOutSeconds);
  OnMenuShown(animated);
}
