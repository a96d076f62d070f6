/*
 * Shows help pages in a web view next to tabs built from the game constants. SetUp copies the
 * packaged help files of each listed language to the persistent folder, builds the tabs and
 * prepares the view. A chosen address then goes through LoadUrlSafe, which keeps to one load at a
 * time, and LoadURL either fetches it from the web with a progress bar or finds the copied file in
 * the current language. webView_ keeps the wanted address and visibility, and ShowWebview brings
 * the native view in line with them.
 */
#include "lobby/pages/CL_InstructionPage.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <fstream>
#include <system_error>

#include "assets/CAssetLoader.h"
#include "core/app/CGlobalManager.h"
#include "lobby/pages/CNewsPage.h"
#include "data/CGameSetting.h"
#include "engine/app/Application.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_BottomMenu.h"
#include "lobby/shell/CL_TopMenu.h"
#include "services/localization/CLanguageManager.h"

CLIENT_REGISTER_COMPONENT(CL_InstructionPage);

namespace {

namespace fs = std::filesystem;

// Encodes spaces and nothing else: "a b" becomes "a%20b", while an address that is already encoded
// passes through unchanged.
std::string Blanks(std::string s) {
  std::string out;
  for (char c : s) out += c == ' ' ? std::string("%20") : std::string(1, c);
  return out;
}

bool IsWebAddress(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

// Copies under the same relative name and overwrites, so the files of a newer package replace
// those copied before. copy_file sets ec anew, so only its outcome is reported; a folder that
// could not be made shows up as a failed copy.
bool CopyPackaged(const std::string& name) {
  const fs::path from = fs::path(engine::Application::streamingAssetsPath()) / name;
  const fs::path to = fs::path(engine::Application::persistentDataPath()) / name;
  std::error_code ec;
  fs::create_directories(to.parent_path(), ec);
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  if (ec) engine::Debug::LogError("[CL_InstructionPage] cannot copy the help file " + name + ": " + ec.message());
  return !ec;
}

}  // namespace

// These are the prefixes of the help files' names; LoadURL falls back to "def" when there is no
// language manager.
const std::vector<std::string>& CL_InstructionPage::AllLz() {
  static const std::vector<std::string> all{"def", "en", "zh-tw", "zh-cn", "ja-jp"};
  return all;
}

// Accepts a relative path that starts with the packaged folder and goes on after it, without
// backslashes, colons or "." and ".." parts. Parts are compared whole, so a file called "a..b"
// passes while "../b" does not. A page must also end in ".html" with something before it; other
// files may have any ending.
bool CL_InstructionPage::IsPackagedPathSafe(const std::string& path, bool page) {
  if (path.rfind(kPackagedFolder, 0) != 0 || path.size() == std::string(kPackagedFolder).size()) return false;
  if (path.find('\\') != std::string::npos || path.find(':') != std::string::npos) return false;
  for (const auto& part : fs::path(path))
    if (part == ".." || part == ".") return false;
  if (fs::path(path).is_absolute()) return false;
  return !page || (path.size() > 5 && path.compare(path.size() - 5, 5, ".html") == 0);
}

// Gives an empty structure when the settings, the constants or the "Instruction" node is absent,
// so callers loop over nothing and need no check of their own.
CL_InstructionPage::CInstructionData CL_InstructionPage::ReadStructure() {
  CInstructionData data;
  auto setting = CGameSetting::Get();
  if (!setting || !setting->GameConstant) return data;
  if (auto node = setting->GameConstant->GetObject("Instruction")) CSON::ToObject(*node, data);
  return data;
}

// Opens this page from elsewhere in the lobby through the address system; Go reads the same three
// keys back.
void CL_InstructionPage::GoToInstructionPage(const std::string& category, const std::string& pageName) {
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  cson->SetString("Category", category);
  cson->SetString("PageName", pageName);
  CUI_URL::Go(CUI_URL::CombineUrl(CLobbyManager::URL, URL), cson);
}

engine::IEnumerator CL_InstructionPage::PreSetUp() { co_return; }

void CL_InstructionPage::LoadStreamingAssets(const std::string& language) {
  const CInstructionData data = ReadStructure();
  const fs::path folder = fs::path(engine::Application::persistentDataPath()) / (language + "_Instruction");
  std::error_code ec;
  fs::create_directories(folder, ec);
  for (const auto& f : data.m_Folder) {
    // A refused folder is logged and skipped, and the rest are still made.
    if (f.m_subFolder.empty() || f.m_subFolder.find("..") != std::string::npos || fs::path(f.m_subFolder).is_absolute()) {
      engine::Debug::LogError("[CL_InstructionPage] help folder refused: " + f.m_subFolder);
      continue;
    }
    fs::create_directories(folder / f.m_subFolder, ec);
  }
  for (const auto& page : data.m_Pages)
    for (const auto& sub : page.m_SubItem) {
      // Web pages have nothing to copy, and their extra files are passed over with them.
      if (sub.m_Content.rfind("http", 0) == 0) continue;
      if (!IsPackagedPathSafe(sub.m_Content, true)) {
        engine::Debug::LogError("[CL_InstructionPage] help page refused: " + sub.m_Content);
        continue;
      }
      // The result is not used: CopyPackaged has logged a failure by then, and one missing file
      // must not hold up the others.
      CopyPackaged(language + "_" + sub.m_Content);
      for (const auto& extra : sub.m_subContent) {
        if (!IsPackagedPathSafe(extra, false)) {
          engine::Debug::LogError("[CL_InstructionPage] help file refused: " + extra);
          // A refused extra file drops only itself, whereas a refused page above drops its extra
          // files too.
          continue;
        }
        CopyPackaged(language + "_" + extra);
      }
    }
}

engine::IEnumerator CL_InstructionPage::SetUp() {
  // All languages are copied, not just the current one, so a later change of language finds its
  // files in place.
  for (const std::string& lang : AllLz()) LoadStreamingAssets(lang);
  if (auto setting = CGameSetting::Get(); setting && setting->GameConstant)
    if (auto node = setting->GameConstant->GetObject("InstructionPage"))
      _defaultUrl = node->GetString("DefaultUrl", _defaultUrl);
  // Gives the first Show an address to load when no tab has been chosen by then.
  _url = _defaultUrl;
  auto back = [](IUI_Button*) {
    if (CLobbyManager* manager = CLobbyManager::Instance()) manager->UrlBack();
  };
  if (IUI_Button* b = ExitButton.Get()) exitSubscription_ = b->OnPressed.Add(back);
  if (IUI_Button* b = BlockButton.Get()) blockSubscription_ = b->OnPressed.Add(back);
  SetupTabObjects();
  InitWebView();
  UpdateWebViewMargin();
  ShowWebview(true);
  co_return;
}

// The placeholder is handed over before the view is asked for. When there is no view the method
// just leaves, and the tabs work without it.
void CL_InstructionPage::InitWebView() {
  nativeView_.Placeholder(WebContentPlaceholder.Get());
  engine::WebView* view = nativeView_.View(gameObject());
  if (!view) return;
  view->Init(LobbyWebView::LoggingCallbacks(view, true));
}

void CL_InstructionPage::SetupTabObjects() {
  const CInstructionData data = ReadStructure();
  // The template is loaded once and kept. If it is missing, that is logged and each page is
  // skipped below, so the page opens without tabs.
  if (!tabObjectPrefabs) {
    tabObjectPrefabs = CAssetLoader::GetAsset<engine::ObjectTemplate>(kTabTemplateId);
    if (!tabObjectPrefabs) engine::Debug::LogError(std::string("The help page's tab template ") + kTabTemplateId + " is missing");
  }
  for (size_t p = 0; p < data.m_Pages.size(); ++p) {
    const auto& page = data.m_Pages[p];
    std::vector<CUI_InstructionPage_TabObject::TabItem> rows;
    for (const auto& sub : page.m_SubItem)
      rows.push_back({static_cast<int32_t>(p), page.m_Category, page.m_LzIds, sub.m_PageName, sub.m_lzIds, sub.m_Content});
    if (rows.empty() || !tabObjectPrefabs) continue;
    engine::GameObject* made = tabObjectPrefabs->Instantiate(content ? content.Get() : transform());
    auto* tab = made ? made->GetComponent<CUI_InstructionPage_TabObject>() : nullptr;
    if (!tab) continue;
    tab->instructionPage = engine::Ref<CL_InstructionPage>(this);
    tab->Setup(page.m_LzIds, page.m_Category, rows);
    tabObjects.push_back(engine::Ref<CUI_InstructionPage_TabObject>(tab));
  }
  // Heights are known only once each tab has its rows, so the layout comes last.
  LayOutTabs();
}

// Stacks the tabs downwards and fits the column to them. Heights of 40 and 60 put the tabs at 0
// and -54 and give a column of 114, as the gap after the last tab is taken off. With no tabs the
// height is held at 0 instead of falling to -14.
void CL_InstructionPage::LayOutTabs() {
  constexpr float kGap = 14.0f;
  float y = 0.0f;
  for (auto& ref : tabObjects) {
    CUI_InstructionPage_TabObject* tab = ref.Get();
    if (!tab) continue;
    const float height = tab->LayOut();
    if (auto* rt = dynamic_cast<engine::RectTransform*>(tab->transform())) rt->anchoredPosition({rt->anchoredPosition().x, -y});
    y += height + kGap;
  }
  if (auto* column = content ? dynamic_cast<engine::RectTransform*>(content.Get()) : nullptr)
    column->sizeDelta({column->sizeDelta().x, std::max(0.0f, y - kGap)});
}

// The old tab is cleared before the new one is marked, so choosing another entry under the same
// owner leaves that owner selected. A null tab clears the selection altogether.
void CL_InstructionPage::currentSelectedTab(CUI_InstructionPage_TabItem* tab, CUI_InstructionPage_TabObject* owner) {
  if (auto* old = _CurrentSelectedMainTab.Get()) old->isSelected = false;
  _currentSelectedTab = engine::Ref<CUI_InstructionPage_TabItem>(tab);
  _CurrentSelectedMainTab = engine::Ref<CUI_InstructionPage_TabObject>(tab ? owner : nullptr);
  if (tab && owner) owner->isSelected = true;
}

// Closes the open tab, then opens the first one whose category matches, and its entry by name. An
// unknown category opens nothing; an unknown page name still unfolds the tab but opens no entry.
void CL_InstructionPage::OpenPage(const std::string& category, const std::string& pageName) {
  engine::Debug::Log("GOTO: " + category + "/" + pageName);
  if (auto* open = _CurrentSelectedMainTab.Get()) open->tabOpen(false);
  CUI_InstructionPage_TabObject* target = nullptr;
  for (auto& ref : tabObjects)
    if (ref && ref->Category == category) {
      target = ref.Get();
      break;
    }
  if (!target) {
    engine::Debug::Log("[CL_InstructionPage] Target Tab not found!");
    return;
  }
  CUI_InstructionPage_TabItem* sub = nullptr;
  // The search stops at UsedTabs, so buttons beyond the ones in use are not matched.
  for (size_t i = 0; i < target->UsedTabs() && !sub; ++i)
    if (auto* tab = target->subTabButton[i].Get(); tab && tab->pageName == pageName) sub = tab;
  target->tabOpen(true);
  if (!sub) {
    engine::Debug::Log("[CL_InstructionPage] Target Sub Page not found!");
    return;
  }
  sub->Open();
}

void CL_InstructionPage::SelectedSubTab(const std::string& url) {
  if (url.empty()) {
    engine::Debug::Log("URL == null");
    return;
  }
  LoadUrlSafe(url);
}

// Goes back to the default page when no entry is selected.
void CL_InstructionPage::UnselectSubPage() {
  if (_defaultUrl.empty()) {
    engine::Debug::Log("The Default Url is null!");
    return;
  }
  LoadUrlSafe(_defaultUrl);
}

// Stops the load in progress before starting another, as two at once would both write the address,
// the progress and the visibility. The lobby manager runs the load when there is one, and this
// page otherwise.
void CL_InstructionPage::LoadUrlSafe(const std::string& url) {
  CLobbyManager* manager = CLobbyManager::Instance();
  engine::MonoBehaviour* runner = manager ? static_cast<engine::MonoBehaviour*>(manager) : this;
  if (_coroutine) runner->StopCoroutine(_coroutine);
  _coroutine = runner->StartCoroutine(LoadURL(url));
}

engine::IEnumerator CL_InstructionPage::LoadURL(std::string url) {
  // Noted before anything can wait, so that Show can start the same address again if hiding the
  // page cuts the load short.
  _url = url;
  // The loose test catches whatever begins with "http" and the strict one inside then decides.
  // Something like "httpx" is therefore refused as a web address and not tried as a packaged file.
  if (url.rfind("http", 0) == 0) {
    // Only web addresses reach the web view.
    if (!IsWebAddress(url)) {
      engine::Debug::LogWarning("[CL_InstructionPage] not a web address, not loaded: " + url);
    } else {
      co_yield Loading(url);
    }
  } else if (!IsPackagedPathSafe(url, true)) {
    engine::Debug::LogWarning("[CL_InstructionPage] help page refused: " + url);
  } else {
    CLanguageManager* language = CGlobalManager::Language();
    // The same naming as in LoadStreamingAssets: language, underscore, path. With "en" the name
    // starts with "en_".
    const std::string name = (language ? language->CurrentLanguage() : std::string("def")) + "_" + url;
    const fs::path html = fs::path(engine::Application::persistentDataPath()) / name;
    // These companion files are only logged; whether they exist does not change what is loaded.
    for (const char* ext : {".jpg", ".js"}) {
      fs::path other = html;
      other.replace_extension(ext);
      if (fs::exists(other)) engine::Debug::Log("[CL_InstructionPage] found " + other.string());
    }
    if (fs::exists(html)) {
      engine::Debug::Log("[CL_InstructionPage] found " + html.string());
      // Setting the address is enough here, because ShowWebview loads it when the view has a
      // different one.
      webView_.loadedUrl = Blanks("file://" + html.string());
      ShowWebview(true);
    }
  }
  // The load is over, so the next LoadUrlSafe has nothing to stop.
  _coroutine = engine::Coroutine();
}

engine::IEnumerator CL_InstructionPage::Loading(std::string url) {
  ShowWebview(false);
  _progress = 0;
  // Sets the bar's speed, and moves it only when a position is given: 0 is its start and 1 its
  // end.
  auto animate = [this](float speed, std::optional<float> at = std::nullopt) {
    engine::Animator* anim = ProgressAnimation.Get();
    if (!anim) return;
    anim->speed(speed);
    if (at) anim->Play(engine::Animator::StringToHash(CNewsPage::kProgressState), 0, *at);
  };
  animate(1.0f, 0.0f);
  // Waits one frame with the loading display up before the request is made.
  co_yield nullptr;
  webView_.loadedUrl = Blanks(url);
  // Held as a reference because the view may go away during the waits; progress then reads as 100,
  // which ends both loops.
  engine::Ref<engine::WebView> view(nativeView_.View(gameObject()));
  if (engine::WebView* v = view.Get()) v->LoadURL(webView_.loadedUrl);
  auto progress = [&view] {
    engine::WebView* v = view.Get();
    return v ? v->Progress() : 100;
  };
  // The view may still report the previous page whole for a few frames.
  for (int32_t frame = 0; frame < kStalePageFrames && progress() >= 100; ++frame) co_yield nullptr;
  while (progress() < 100) {
    _progress = progress();
    // The bar runs ahead of the load and crawls near its end, as the news page's does.
    if (const engine::Animator* anim = ProgressAnimation.Get())
      animate(CNewsPage::ProgressSpeed(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, static_cast<float>(_progress) / 100.0f));
    co_yield nullptr;
  }
  _progress = 100;
  animate(1.0f, 1.0f);
  ShowWebview(true);
  // From now on Show can reveal the view without loading again. Only a web load sets this; the
  // packaged branch of LoadURL does not.
  _loadedOnce = true;
}

// The web view and the loading display are opposites: showing one hides the other.
void CL_InstructionPage::ShowWebview(bool show) {
  webView_.visible = show;
  if (engine::CanvasGroup* loading = LoadingGroup.Get()) loading->alpha(show ? 0.0f : 1.0f);
  if (engine::GameObject* moving = LoadingAnimation.Get()) moving->SetActive(!show);
  nativeView_.Placeholder(WebContentPlaceholder.Get());
  // Loads only when the view's address differs from the wanted one, so showing the same page again
  // does not start it over.
  if (engine::WebView* view = nativeView_.View(gameObject()); view && show && view->Url() != webView_.loadedUrl)
    view->LoadURL(webView_.loadedUrl);
  nativeView_.Show(gameObject(), show);
}

void CL_InstructionPage::UpdateWebViewMargin() {
  nativeView_.Placeholder(WebContentPlaceholder.Get());
  nativeView_.UpdateMargin(gameObject(), true);
}

void CL_InstructionPage::Update() {
  // Only while the page shows: a popup hides the web view, and it follows its placeholder.
  if (!_show) return;
  nativeView_.Tick(gameObject(), URL);
  // Tick may have hidden or shown the view, so the stored state is taken from the view again.
  webView_.visible = nativeView_.Shown();
}

// Hiding stops a running load and remembers that it did; showing then picks one of three ways on:
// restart the load that was cut, reveal what is loaded, or load the current address for the first
// time.
void CL_InstructionPage::Show(bool show, bool animated) {
  _show = show;
  nativeView_.ClearReShow();
  if (CUI_Transition* t = transition.Get()) t->Show(show, animated);
  if (engine::GameObject* go = gameObject(); go && show) go->SetActive(true);
  if (!show) {
    // The handle may belong to a load that has already ended, so IsDone is asked too; only a load
    // that was really cut needs restarting.
    if (_coroutine && !_coroutine.IsDone()) {
      if (CLobbyManager* manager = CLobbyManager::Instance()) manager->StopCoroutine(_coroutine);
      _forceStopped = true;
    }
    ShowWebview(false);
    // A page without its transition would stay drawn over the next page: it is switched off.
    if (engine::GameObject* go = gameObject(); go && !transition) go->SetActive(false);
    return;
  }
  if (_forceStopped) {
    _forceStopped = false;
    LoadUrlSafe(_url);
  } else if (_loadedOnce) {
    ShowWebview(true);
  } else if (!_url.empty()) {
    LoadUrlSafe(_url);
  }
}

void CL_InstructionPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, std::move(cson));
  const bool animated = _PageCson->GetBoolean("Animated", false);
  const std::string category = _PageCson->GetString("Category", "");
  // Without a category the tabs are left as they are and the page shows its current address.
  if (category.empty())
    engine::Debug::Log("No category and pageName set!");
  else
    OpenPage(category, _PageCson->GetString("PageName", ""));
  Show(true, animated);
  // Help takes over the lobby's frame: the top menu, its bar, its back button and the bottom
  // menu's button are all hidden, and leaving goes through the page's own exit and block buttons.
  if (CLobbyManager* manager = CLobbyManager::Instance()) {
    if (CL_TopMenu* top = manager->TopMenu.Get()) {
      top->Show(false, animated);
      top->ShowBar(false, animated);
      if (auto* back = top->BackButton.Get()) back->Show(false, animated);
    }
    if (CL_BottomMenu* bottom = manager->BottomMenu.Get()) bottom->ShowMenuButton(false, animated);
  }
}
