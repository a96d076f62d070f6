/*
 * Routes an address to one of the sub-pages in SubPageSetting, or shows the host itself when no
 * setting matches the first segment. Go navigates a sub-page that is ready at once and leaves one
 * still to be made to LoadSubPageAndGoAsync, which instantiates it, sets it up, stores it in its
 * setting and navigates it. The loading_ flag of a setting makes later requests for the same
 * sub-page wait for the running load.
 */
#include "lobby/shell/CLobbyPage_SimpleSubPage.h"

#include "assets/CAssetLoader.h"
#include "core/app/CGlobalManager.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "lobby/shell/CLobbyManager.h"
#include "ui/popups/CUI_Utility.h"

namespace {
// Lower bound for a load: one done after 0.1 s still waits about 0.4 s more before its loading box
// closes.
constexpr float kMinSubPageLoadSeconds = 0.5f;
}

// The show value reaches only the host's own view. Sub-pages are hidden for either value, so
// Show(true) leaves the host alone on screen.
void CLobbyPage_SimpleSubPage::Show(bool show, bool animated) {
  SelfShow(show, animated);
  for (auto& setting : SubPageSetting)
    if (CLobbyPageBase* page = setting.Page.Get()) page->Show(false, animated);
}

// A missing PageUrl reads as the empty text, so an empty segment finds it too.
CLobbyPage_SimpleSubPage::CSubPageSetting* CLobbyPage_SimpleSubPage::FindSetting(const std::string& segment) {
  for (auto& setting : SubPageSetting)
    if (setting.PageUrl == segment) return &setting;
  return nullptr;
}

void CLobbyPage_SimpleSubPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, cson);
  const bool animated = _PageCson->GetBoolean("Animated", false);
  auto [first, rest] = CUI_URL::UrlSeparateFirst(url);
  CSubPageSetting* setting = FindSetting(first);
  if (!setting) {
    Show(true, animated);
    return;
  }
  Show(false, animated);
  // loading_ is tested beside Page because a load stores the page before its minimum time is over;
  // such a request has to queue in the coroutine too.
  if ((!setting->Page || setting->loading_) && !setting->Loader.empty()) {
    // On the page manager, so that the load continues while the host is inactive.
    if (CLobbyManager* manager = CLobbyManager::Instance())
      manager->StartCoroutine(LoadSubPageAndGoAsync(url, _PageCson));
    else
      StartCoroutine(LoadSubPageAndGoAsync(url, _PageCson));
    return;
  }
  if (CLobbyPageBase* page = setting->Page.Get()) {
    DoCameraBlur(setting->CameraBlur);
    page->Go(CUI_URL::CombineUrl(parent, first), rest, _PageCson);
    return;
  }
  OnGo(parent, url, _PageCson);
}

// Null for an unknown name and also for a sub-page that is not made yet. The first setting with
// the name decides, even if a later duplicate has a page.
CLobbyPageBase* CLobbyPage_SimpleSubPage::GetSubPageByUrl(const std::string& urlName) {
  for (auto& setting : SubPageSetting)
    if (setting.PageUrl == urlName) return setting.Page.Get();
  return nullptr;
}

void CLobbyPage_SimpleSubPage::DoCameraBlur(CSubPageSetting::ECameraBlurMode mode) {
  switch (mode) {
    case CSubPageSetting::ECameraBlurMode::BLUR:
      CameraBlur(0.0f);
      break;
    case CSubPageSetting::ECameraBlurMode::UNBLUR:
      CameraBlurFadeOut(0.0f);
      break;
    case CSubPageSetting::ECameraBlurMode::UNCHANGED:
      break;
  }
}

CLobbyPageBase* CLobbyPage_SimpleSubPage::InstantiateSubPageTemplate(const std::string& templateId) {
  auto tpl = CAssetLoader::GetAsset<engine::ObjectTemplate>(templateId);
  if (!tpl) return nullptr;
  engine::GameObject* made = tpl->Instantiate(transform());
  if (!made) return nullptr;
  CLobbyPageBase* page = made->GetComponent<CLobbyPageBase>();
  // The object is already under the host here, so it is destroyed rather than left there without a
  // page to control it.
  if (!page) {
    engine::Debug::LogError("[CLobbyPage_SimpleSubPage] template " + templateId + " holds no lobby page");
    engine::Object::Destroy(made);
  }
  return page;
}

engine::IEnumerator CLobbyPage_SimpleSubPage::LoadSubPageAndGoAsync(std::string url, std::shared_ptr<CSON> cson) {
  // Named copies, not a structured binding: the lambdas below capture them.
  auto [firstPart, restPart] = CUI_URL::UrlSeparateFirst(url);
  const std::string first = firstPart;
  const std::string rest = restPart;
  // The host may go while this waits: hold it by a weak reference.
  engine::Ref<CLobbyPage_SimpleSubPage> self(this);
  // The index is looked up again after the waits, since the list may have changed meanwhile; -1
  // also stands for a host that is gone.
  auto findIndex = [&]() -> int {
    if (!self) return -1;
    for (size_t i = 0; i < self->SubPageSetting.size(); ++i)
      if (self->SubPageSetting[i].PageUrl == first) return static_cast<int>(i);
    return -1;
  };
  int index = findIndex();
  if (index < 0) co_return;
  // Once the other load ends, this request finds Page set and goes straight to navigation; if that
  // load failed, it tries one itself.
  while (self && index < static_cast<int>(self->SubPageSetting.size()) && self->SubPageSetting[index].loading_)
    co_yield nullptr;
  if (!self || (index = findIndex()) < 0) co_return;
  if (!self->SubPageSetting[index].Page) {
    const float start = engine::Time::time();
    CUI_Utility* ui = CGlobalManager::UIUtility();
    std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
    // Other requests for this sub-page wait until it is set up and this one has navigated it.
    self->SubPageSetting[index].loading_ = true;
    engine::Ref<CLobbyPageBase> page(self->InstantiateSubPageTemplate(self->SubPageSetting[index].Loader));
    if (page) {
      page->Show(true, false);
      page->Show(false, false);
      co_yield page->SetUp();
      if (self && page) co_yield self->OnSubPageLoaded(page.Get(), url, cson);
      // Stored only after SetUp and OnSubPageLoaded, so GetSubPageByUrl does not hand out a
      // half-prepared page.
      if (self && (index = findIndex()) >= 0) self->SubPageSetting[index].Page = page;
    }
    while (engine::Time::time() - start < kMinSubPageLoadSeconds) co_yield nullptr;
    // Not tied to self or to success, so the box closes after a failed load or when the host has
    // gone. The utility is fetched anew because it may have gone during the waits.
    if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
    // No yield lies between here and the Go below, so this request navigates before the waiting
    // ones resume.
    if (self && (index = findIndex()) >= 0) self->SubPageSetting[index].loading_ = false;
  }
  if (!self || (index = findIndex()) < 0) co_return;
  CSubPageSetting& setting = self->SubPageSetting[index];
  CLobbyPageBase* page = setting.Page.Get();
  if (!page) co_return;  // the template could not be made: logged by the loader
  self->DoCameraBlur(setting.CameraBlur);
  page->Go(CUI_URL::CombineUrl(self->ParentUrl(), first), rest, cson);
}

engine::IEnumerator CLobbyPage_SimpleSubPage::OnSubPageLoaded(CLobbyPageBase*, std::string, std::shared_ptr<CSON>) {
  co_return;
}

void CLobbyPage_SimpleSubPage::OnGo(const std::string&, const std::string&, const std::shared_ptr<CSON>&) {}
