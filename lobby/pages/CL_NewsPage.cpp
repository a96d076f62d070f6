#include "lobby/pages/CL_NewsPage.h"

#include <charconv>

#include "assets/CAssetLoader.h"
#include "core/app/CGlobalManager.h"
#include "core/cson/CSON.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/loop/IEnumerator.h"
#include "engine/loop/YieldInstruction.h"
#include "lobby/CUI_URL.h"
#include "lobby/pages/CNewsPage.h"
#include "lobby/shell/CLobbyManager.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(CL_NewsPage);

engine::IEnumerator CL_NewsPage::PreSetUp() {
  if (CNewsPage::Instance()) co_return;
  // Making the panel takes a few frames: a loading box comes up should they run long. The panel
  // is made at once: the router shows the page before this preparation ends, and the page finds
  // its panel then or never sets up.
  CUI_Utility* ui = CGlobalManager::UIUtility();
  const std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  co_yield CreateInstance();
  co_yield engine::WaitForSeconds(kCreateWait);
  if (CUI_Utility* now = CGlobalManager::UIUtility()) now->DismissLoadingBox(box);
}

engine::IEnumerator CL_NewsPage::CreateInstance() {
  if (CNewsPage::Instance()) co_return;
  // The panel lives under the lobby's upper canvas, so it goes with the lobby scene.
  engine::Transform* parent = nullptr;
  if (CLobbyManager* manager = CLobbyManager::Instance()) parent = manager->UpperCanvasWrap.Get();
  engine::GameObject* go = nullptr;
  if (auto tpl = CAssetLoader::GetAsset<engine::ObjectTemplate>(CNewsPage::kTemplateId)) go = tpl->Instantiate(parent);
  if (!go) {
    engine::Debug::LogError(std::string("The news panel's template ") + CNewsPage::kTemplateId + " is missing: the panel is bare");
    go = engine::GameObject::CreateUI(CNewsPage::kTemplateId, parent);
  }
  if (!go->GetComponent<CNewsPage>()) go->AddComponent<CNewsPage>();
  // Far outside every camera until it is hidden: its first frames show nothing.
  engine::Ref<engine::GameObject> made(go);
  go->transform()->localPosition({kFarAway, kFarAway, 0.0f});
  co_yield nullptr;
  co_yield engine::WaitForEndOfFrame();
  if (engine::GameObject* panel = made.Get()) {
    panel->transform()->localPosition({0.0f, 0.0f, 0.0f});
    panel->transform()->localRotation(engine::Quaternion::identity());
    panel->transform()->localScale({1.0f, 1.0f, 1.0f});
  }
  if (CNewsPage* panel = CNewsPage::Instance()) panel->Show(false, false);
  co_yield engine::WaitForEndOfFrame();
}

std::pair<std::string, int32_t> CL_NewsPage::ParseUrl(const std::string& subUrl) {
  auto [tab, rest] = CUI_URL::UrlSeparateFirst(subUrl);
  const std::string item = CUI_URL::UrlSeparateFirst(rest).first;
  int32_t index = 0;
  if (!item.empty()) {
    const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), index);
    if (ec != std::errc() || end != item.data() + item.size()) index = 0;
  }
  return {tab, index};
}

engine::IEnumerator CL_NewsPage::SetUp() {
  if (_setup || _settingUp) co_return;
  _settingUp = true;
  _newsPage = CNewsPage::Instance();
  if (!_newsPage) {
    // The mark stays: the page stays not set up and later requests end at once.
    engine::Debug::LogError("_newsPage instance don't exist");
    co_return;
  }
  if (!_newsPage->WebContentPlaceHolder && WebContentPlaceHolder) _newsPage->WebContentPlaceHolder = WebContentPlaceHolder;
  co_yield _newsPage->SetUp();
  _setup = true;
  _settingUp = false;
}

engine::IEnumerator CL_NewsPage::DoSetUp(std::function<void()> callback) {
  if (_doingSetUp) co_return;
  _doingSetUp = true;
  co_yield SetUp();
  if (callback) callback();
  _doingSetUp = false;
}

void CL_NewsPage::Show(bool show, bool animated) {
  _wantShown = show;
  // The page's own frame goes with the panel: a page left with the back key hides both.
  if (engine::GameObject* go = gameObject()) go->SetActive(show);
  if (_setup) {
    if (_newsPage != CNewsPage::Instance() || !_newsPage) {
      engine::Debug::LogError("_newsPage is null");
      return;
    }
    _newsPage->SetTabAndItem(_tabId, _itemIndex);
    if (show) {
      // Over every page of the upper canvas (one still sliding away among them), and this page's
      // heading over the panel's header.
      engine::Transform* panel = _newsPage->transform();
      engine::Transform* own = transform();
      if (panel && own && panel->parent() == own->parent()) {
        panel->SetAsLastSibling();
        own->SetAsLastSibling();
      }
    }
    _newsPage->Show(show, false);
    return;
  }
  if (!show) return;
  if (CGlobalManager* global = CGlobalManager::Instance())
    // The set-up runs on the global manager; the page may be gone by its end.
    global->StartCoroutine(DoSetUp([page = engine::Ref<CL_NewsPage>(this), animated] {
      if (CL_NewsPage* p = page.Get(); p && p->_setup && p->_wantShown) p->Show(true, animated);
    }));
}

void CL_NewsPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, std::move(cson));
  const bool animated = _PageCson->GetBoolean("Animated", false);
  std::tie(_tabId, _itemIndex) = ParseUrl(url);
  Show(true, animated);
}
