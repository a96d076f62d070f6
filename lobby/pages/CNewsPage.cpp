/*
 * Downloads the news list as JSON, picks the group for the player's language and shows its tabs,
 * its items and the selected item's page in a web view. SetUp finds the list's address and runs
 * the first fetch; then SetupTabs, SelectTab, SelectItem and LoadURL follow, each narrowing what
 * the one before chose. RefreshViews redraws buttons and rows from tabs_ and _newsModels. The list
 * download and the page load share the handle _coroutine, so starting one ends the other. Both run
 * on CGlobalManager, not on the panel, and must be stopped by hand.
 */
#include "lobby/pages/CNewsPage.h"

#include "engine/net/WebRequest.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <cmath>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "core/app/CGlobalManager.h"
#include "core/cson/CSON.h"
#include "core/device/CPlayerPrefs.h"
#include "data/CGameSetting.h"
#include "engine/app/Application.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/base/Ref.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "lobby/pages/CL_NewsPage.h"
#include "lobby/shell/CLobbyManager.h"
#include "net/CGameServer.h"
#include "net/CLoginServer.h"
#include "net/CWebBase.h"
#include "publish/kits/CPublishManager.h"
#include "services/localization/CLanguageManager.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(CNewsPage);

namespace {

namespace fs = std::filesystem;

// A weak reference: a panel destroyed with its scene is no instance any more.
engine::Ref<CNewsPage> g_instance;

// This reader and Integer leave out untouched when the key is missing or has another type, so the
// model's defaults survive: a Url given as a number keeps the default address.
void Text(const nlohmann::ordered_json& j, const char* key, std::string& out) {
  if (auto it = j.find(key); it != j.end() && it->is_string()) out = it->get<std::string>();
}

void Integer(const nlohmann::ordered_json& j, const char* key, int64_t& out) {
  if (auto it = j.find(key); it != j.end() && it->is_number_integer()) out = it->get<int64_t>();
}

// A missing key and null both mean no bound and pass silently; a value of another type or an
// unreadable string is logged and leaves the bound unset as well.
void Time(const nlohmann::ordered_json& j, const char* key, std::optional<Converter::Instant>& out) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  if (it->is_string())
    if (auto t = Converter::ParseDateTime(it->get<std::string>())) {
      out = *t;
      return;
    }
  engine::Debug::LogWarning(std::string("[CNewsPage] unreadable ") + key + ": " + it->dump());
}

CL_NewsPage_NewsModel ReadItem(const nlohmann::ordered_json& j) {
  CL_NewsPage_NewsModel m;
  Text(j, "HeaderText", m.HeaderText);
  Text(j, "ContentText", m.ContentText);
  if (auto it = j.find("Selected"); it != j.end() && it->is_boolean()) m.Selected = it->get<bool>();
  Integer(j, "LastUpdated", m.LastUpdated);
  Text(j, "Id", m.Id);
  Text(j, "Url", m.Url);
  Time(j, "TimeStart", m.TimeStart);
  Time(j, "TimeEnd", m.TimeEnd);
  return m;
}

// Entries of the wrong type are dropped one by one, so a broken tab does not cost its neighbours.
// A dropped tab moves the later ones up, which counts where SelectTab matches tabs across
// languages by position.
CNewsPage::NewsDataGroup ReadGroup(const nlohmann::ordered_json& j) {
  CNewsPage::NewsDataGroup g;
  if (!j.is_object()) return g;
  Integer(j, "LastUpdated", g.LastUpdated);
  if (auto tabs = j.find("NewsData"); tabs != j.end() && tabs->is_array())
    for (const auto& t : *tabs) {
      if (!t.is_object()) continue;
      CNewsPage::NewsData tab;
      Text(t, "Title", tab.Title);
      Integer(t, "LastUpdated", tab.LastUpdated);
      if (auto items = t.find("Data"); items != t.end() && items->is_array())
        for (const auto& item : *items)
          if (item.is_object()) tab.Data.push_back(ReadItem(item));
      g.NewsData.push_back(std::move(tab));
    }
  return g;
}

// Sorts by prefix only: httpx:page passes here too and is then refused by the stricter test in
// LoadURL.
bool IsWebAddress(const std::string& url) { return url.rfind("http", 0) == 0; }

// Escapes spaces and nothing else: a b.html becomes a%20b.html, and parts that are already escaped
// are not escaped twice.
std::string Blanks(const std::string& s) {
  std::string out;
  for (char c : s) out += c == ' ' ? std::string("%20") : std::string(1, c);
  return out;
}

// copy_file sets ec afresh, so a folder that could not be made shows up as the copy's failure. An
// older copy at the target is overwritten.
bool CopyPackaged(const std::string& name) {
  const fs::path from = fs::path(engine::Application::streamingAssetsPath()) / name;
  const fs::path to = fs::path(engine::Application::persistentDataPath()) / name;
  std::error_code ec;
  fs::create_directories(to.parent_path(), ec);
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  if (ec) engine::Debug::LogError("[CNewsPage] cannot copy the news file " + name + ": " + ec.message());
  return !ec;
}

// Needs a url that ends in .html, which LoadURL has checked through IsPackagedPathSafe by then:
// cutting five characters turns a.html with .jpg into a.jpg.
std::string Replaced(const std::string& url, const char* ext) { return url.substr(0, url.size() - 5) + ext; }

int64_t UnixSecondsNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The web client the news list is downloaded with.
CWebBase* NewsWebClient() { return CGlobalManager::LoginServer(); }

}  // namespace

CNewsPage* CNewsPage::Instance() { return g_instance.Get(); }

void CNewsPage::Awake() {
  // The first panel to wake keeps the role; a later one takes it only when the reference has gone
  // empty.
  if (!g_instance.Get()) g_instance = engine::Ref<CNewsPage>(this);
}

void CNewsPage::Start() {
  const engine::Ref<CNewsPage> self(this);
  // The handlers hold a weak reference instead of this, so a press after the panel's end does
  // nothing.
  auto exit = [self](IUI_Button*) {
    if (CNewsPage* page = self.Get()) page->Exit();
  };
  if (CUI_UGUIButton* b = ExitBtn.Get()) b->OnPressed.Add(exit);
  if (CUI_UGUIButton* b = Block.Get()) b->OnPressed.Add(exit);
  for (const auto& ref : TabButtons)
    if (CL_NewsPage_TabButton* tab = ref.Get())
      if (CUI_UGUIButton* b = tab->_button.Get())
        b->OnPressed.Add([self, tabRef = ref](IUI_Button*) {
          CNewsPage* page = self.Get();
          CL_NewsPage_TabButton* t = tabRef.Get();
          // The id is read at the press and not when subscribing, because Setup can give the same
          // button another tab later.
          if (page && t && !t->Id().empty()) page->SelectTab(t->Id(), 0);
        });
  RefreshViews();
}

// Brings the screen in line with tabs_ and _newsModels. Buttons without a tab get an empty id,
// which hides them; rows are destroyed or copied from the template until there is one for each
// model. With five rows and three models, two go from the back.
void CNewsPage::RefreshViews() {
  for (size_t i = 0; i < TabButtons.size(); ++i)
    if (CL_NewsPage_TabButton* tab = TabButtons[i].Get()) {
      if (i < tabs_.size())
        tab->Setup(tabs_[i].Id, tabs_[i].Title, tabs_[i].ShowBubble, tabs_[i].Active);
      else
        tab->Setup(std::string(), std::string(), false, false);
    }
  CL_NewsPage_NewsItem* tpl = NewsItemTemplate.Get();
  engine::Transform* root = NewsListRoot.Get();
  if (!tpl || !root) return;
  const size_t count = _newsModels ? _newsModels->size() : 0;
  // Rows destroyed elsewhere leave empty references; they go first so that the size comparisons
  // below count living rows.
  itemViews_.erase(std::remove_if(itemViews_.begin(), itemViews_.end(), [](const auto& v) { return !v; }),
                   itemViews_.end());
  while (itemViews_.size() > count) {
    if (CL_NewsPage_NewsItem* v = itemViews_.back().Get()) engine::Object::Destroy(v->gameObject());
    itemViews_.pop_back();
  }
  const engine::Ref<CNewsPage> self(this);
  while (itemViews_.size() < count) {
    CL_NewsPage_NewsItem* copy = engine::Object::Instantiate(tpl, root);
    if (!copy) break;
    // The template itself may be switched off, so the copy is switched on explicitly.
    copy->gameObject()->SetActive(true);
    const int32_t index = static_cast<int32_t>(itemViews_.size());
    if (CUI_UGUIButton* b = copy->_button.Get())
      b->OnPressed.Add([self, index](IUI_Button*) {
        if (CNewsPage* page = self.Get()) page->SelectItem(index);
      });
    itemViews_.emplace_back(copy);
  }
  // There are never more rows than models at this point, so _newsModels is set whenever the loop
  // body runs and i stays inside it; a failed copy only leaves fewer rows.
  for (size_t i = 0; i < itemViews_.size(); ++i)
    if (CL_NewsPage_NewsItem* v = itemViews_[i].Get()) v->SetData((*_newsModels)[i], static_cast<int32_t>(i));
}

void CNewsPage::Update() {
  // The loading indicator shows while the list or a page is on its way.
  if (engine::CanvasGroup* loading = LoadingGroup.Get()) loading->alpha(_coroutine && !_coroutine.IsDone() ? 1.0f : 0.0f);
  // The bar stands where its animation is.
  if (engine::Image* bar = ProgressBar.Get())
    if (const engine::Animator* anim = ProgressAnimation.Get())
      bar->fillAmount(std::clamp(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f, 1.0f));
  // Only while the panel shows: a popup hides the web view, and it follows its placeholder.
  if (!_show) return;
  // In the lobby the panel is the news page's; the title's panel has no page over it.
  CLobbyManager* lobby = CLobbyManager::Instance();
  const bool lobbyPage = lobby && lobby->Ready() && lobby->getPage(CL_NewsPage::URL);
  webView_.Tick(gameObject(), lobbyPage ? CL_NewsPage::URL : "");
  // Tick can change whether the view shows, so the flag is taken back from it.
  _showWebView = webView_.Shown();
}

// The running load uses this panel's members and would go on without it, so it is stopped here.
// The shared instance is cleared only by its holder; a second panel's end leaves the first in
// place.
void CNewsPage::OnDestroy() {
  StopCoroutine();
  if (g_instance.Get() == this) g_instance = engine::Ref<CNewsPage>();
}

// out is emptied first and stays empty on failure, so a caller that wants to keep older data
// passes a fresh object, as CoFetchNews does. The false argument makes the parser return a
// discarded value instead of throwing.
bool CNewsPage::ParseDocument(std::string_view json, LocalizedNewData& out, std::string& error) {
  out = LocalizedNewData();
  const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "not a JSON object";
    return false;
  }
  auto groups = doc.find("LocalizedData");
  if (groups == doc.end() || !groups->is_object()) {
    error = "no \"LocalizedData\" object";
    return false;
  }
  Integer(doc, "LastUpdated", out.LastUpdated);
  // Groups keep the text's order: the first one is the last fallback.
  for (const auto& [language, group] : groups->items()) out.LocalizedData.Set(language, ReadGroup(group));
  return true;
}

// Tries the given language, then kDefaultLanguage, then the first group of the document; null
// comes back only when there is no group at all. The pointer leads into data and must not be kept
// once _data is replaced.
const CNewsPage::NewsDataGroup* CNewsPage::GroupFor(const LocalizedNewData& data, const std::string& language) {
  if (const auto* g = data.LocalizedData.Find(language)) return g;
  if (const auto* g = data.LocalizedData.Find(kDefaultLanguage)) return g;
  return data.LocalizedData.Empty() ? nullptr : &data.LocalizedData.begin()->second;
}

// The mark is the Unix second at which SelectTab last opened the tab. Mark 100 against an update
// at 200 gives a bubble, 200 against 200 none; the -1 of a tab not opened yet lies below every
// update from 0 up. Text that is not wholly a number gives none: stoll throws on an empty string
// and reads only two of the three characters of 12x.
bool CNewsPage::ShowsBubble(const std::string& readMark, int64_t lastUpdated) {
  int64_t mark = 0;
  size_t used = 0;
  try {
    mark = std::stoll(readMark, &used);
  } catch (const std::exception&) {
    return false;
  }
  return used == readMark.size() && mark < lastUpdated;
}

std::vector<CL_NewsPage_NewsModel> CNewsPage::VisibleItems(const std::vector<CL_NewsPage_NewsModel>& items,
                                                           Converter::Instant now) {
  std::vector<CL_NewsPage_NewsModel> out;
  for (const auto& m : items)
    if (m.IsVisibleAt(now)) out.push_back(m);
  return out;
}

// Accepts a relative path that starts with kPackagedFolder, ends in .html and has at least one
// character between the two, which the length test ensures. Backslash and colon are refused
// because Windows reads them as separator and drive mark. The segment test keeps .. from leading
// out of the folder, since LoadURL appends the path to both the source and the target directory.
bool CNewsPage::IsPackagedPathSafe(const std::string& path) {
  const std::string folder = kPackagedFolder;
  if (path.size() <= folder.size() + 5 || path.rfind(folder, 0) != 0) return false;
  if (path.find('\\') != std::string::npos || path.find(':') != std::string::npos) return false;
  if (fs::path(path).is_absolute()) return false;
  for (const auto& part : fs::path(path))
    if (part == ".." || part == ".") return false;
  return path.compare(path.size() - 5, 5, ".html") == 0;
}

CNewsPage::Margins CNewsPage::WebViewMargins(float xMin, float yMin, float xMax, float yMax, float uiW, float uiH,
                                             float nativeW, float nativeH) {
  return LobbyWebView::MarginsFor(xMin, yMin, xMax, yMax, uiW, uiH, nativeW, nativeH);
}

// t is where the bar's animation stands, p where it should be. Behind by 0.3 or more it runs at 5
// (0.2 towards 0.6), closer than that at 2.5 (0.5 towards 0.6). Once level or ahead it creeps at
// 0.1, and past 0.95 at 0.01, so it still moves while waiting.
float CNewsPage::ProgressSpeed(float t, float p) {
  if (t < p) return p - t < 0.3f ? 2.5f : 5.0f;
  return t > 0.95f ? 0.01f : 0.1f;
}

std::string CNewsPage::Language() const {
  CLanguageManager* language = CGlobalManager::Language();
  return language ? language->CurrentLanguage() : std::string();
}

// CGlobalManager started the coroutine and has to stop it. Emptying the handle also lets Update
// turn the loading indicator off.
void CNewsPage::StopCoroutine() {
  if (!_coroutine || _coroutine.IsDone()) return;
  if (CGlobalManager* global = CGlobalManager::Instance()) global->StopCoroutine(_coroutine);
  _coroutine = engine::Coroutine();
}

// Takes the list's address from the first source that has one: the publish kit, the kit again
// after requesting the server list, then the game setting, where a missing entry leaves the
// built-in address. _ready is set only after the first refresh, and until then Show starts no
// refresh of its own.
engine::IEnumerator CNewsPage::SetUp() {
  std::shared_ptr<IPublishKit> kit;
  if (CPublishManager* publish = CGlobalManager::Publish()) kit = publish->GetPublishKit();
  if (kit) _defaultUrl = kit->NewsListUrl;
  if (_defaultUrl.empty() && kit) {
    // The address comes with the server list: fetch the list when nothing has yet.
    auto list = kit->GetGameServerList();
    if (list) {
      const engine::Ref<CNewsPage> self(this);
      co_yield list->Request();
      // The panel may be gone when the request returns, so the reference is checked before a
      // member is touched.
      if (!self) co_return;
      if (list->isError()) {
        engine::Debug::LogError("Get Server List Error");
        if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxErrorCode(list->err);
      }
    }
    _defaultUrl = kit->NewsListUrl;
  }
  if (_defaultUrl.empty()) {
    _defaultUrl = kBuiltInDefaultUrl;
    if (auto setting = CGameSetting::Get(); setting && setting->GameConstant)
      if (auto node = setting->GameConstant->GetObject("NewsPage"))
        _defaultUrl = node->GetString("DefaultUrl", _defaultUrl);
    // Design data that names no default either leaves the panel without news: nothing is
    // fetched, so no retry box can follow.
    if (_defaultUrl.empty())
      engine::Debug::LogWarning("[NewsPage] the server list names no news list (newsList) and the game setting no default: no news");
    else
      engine::Debug::LogWarning("Failed to get news list from server list, fallback to default one");
  }
  InitWebView();
  UpdateWebViewMargin();
  co_yield CoRefreshNews();
  _ready = true;
}

engine::IEnumerator CNewsPage::CoRefreshNews() {
  if (_defaultUrl.empty()) co_return;
  // Stamped before the download, so the interval that Show measures counts from the start of an
  // attempt, even one that fails.
  _lastUpdate = engine::Time::realtimeSinceStartupAsDouble();
  CGlobalManager* global = CGlobalManager::Instance();
  if (!global) co_return;
  StopCoroutine();
  _coroutine = global->StartCoroutine(CoFetchNews());
  // Waits on a copy of the handle, because CoFetchNews empties _coroutine at its end.
  const engine::Coroutine fetch = _coroutine;
  while (!fetch.IsDone()) co_yield nullptr;
  SetupTabs("");
}

engine::IEnumerator CNewsPage::CoFetchNews() {
  if (_defaultUrl.empty()) co_return;
  // Only a network error goes round again; any other reply, readable or not, ends the loop.
  for (;;) {
    auto reply = std::make_shared<CWebBase::WebRespond>();
    reply->IgnoreQueue = true;
    engine::Debug::Log("Loading news data: " + _defaultUrl);
    ++fetchCount_;
    if (CWebBase* web = NewsWebClient()) co_yield web->WebRequestGet(reply, _defaultUrl);
    else reply->err = CWebBase::ERROR_NETWORK;
    if (reply->err == CWebBase::ERROR_NETWORK) {
      // The player is told and the download is retried once they close the box, without limit
      // while the panel shows; hiding it cuts the download off.
      engine::Debug::LogWarning("[NewsPage] ERROR_NETWORK_RETRY");
      // Shared with the box's callback, which may still run after this coroutine has been stopped;
      // a local captured by reference would be gone by then.
      auto closed = std::make_shared<bool>(false);
      CUI_Utility* ui = CGlobalManager::UIUtility();
      engine::Ref<CUI_MessageBox> box(
          ui ? ui->MessageBoxErrorCode("ERROR_NETWORK_RETRY", std::nullopt,
                                       [closed](CUI_MessageBox*, CUI_MessageBox::Result) { *closed = true; })
             : nullptr);
      // The wait also ends when the box is destroyed or dismissed without its callback having run.
      if (box) {
        while (!*closed && box && !box->isDismissed()) co_yield nullptr;
      } else {
        // No box to show (before the UI is set up): a pause, so the retries do not spin.
        co_yield engine::WaitForSeconds(2.0f);
      }
      continue;
    }
    // Other errors are only logged: the reply's text is parsed all the same, and the parser
    // decides whether _data is replaced.
    if (reply->isError()) engine::Debug::LogWarning("[NewsPage] Web request error: " + reply->err);
    LocalizedNewData data;
    std::string error;
    if (ParseDocument(reply->text, data, error)) {
      _data = std::move(data);
    } else {
      // The panel keeps the document it had; without one it shows no tabs.
      engine::Debug::LogError("[NewsPage] the news list cannot be read: " + error);
    }
    break;
  }
  _coroutine = engine::Coroutine();
}

// Records the choice without loading anything; Show later sees that it differs from the loaded tab
// and item and calls SelectTab.
void CNewsPage::SetTabAndItem(const std::string& tabId, int32_t itemIndex) {
  _currentPage = tabId;
  _itemIndex = itemIndex;
}

// Lays out TabButtonCount button states from the language's group; with four states and three tabs
// the fourth stays blank and its button hidden. The title serves as the tab's id and as part of
// its read mark's key, so a renamed tab counts as unread. The closing RefreshViews is needed
// because SelectTab can return before its own.
void CNewsPage::SetupTabs(const std::string& tabId) {
  _previousUILanguage = Language();
  const NewsDataGroup* group = _data ? GroupFor(*_data, _previousUILanguage) : nullptr;
  tabs_.assign(static_cast<size_t>(std::max(TabButtonCount, 0)), TabButtonState());
  for (size_t i = 0; i < tabs_.size(); ++i) {
    if (!group || i >= group->NewsData.size()) continue;
    const NewsData& tab = group->NewsData[i];
    tabs_[i].Id = tabs_[i].Title = tab.Title;
    tabs_[i].ShowBubble =
        ShowsBubble(CPlayerPrefs::GetPlayerPrefs(kPrefsCategory, tab.Title + "_LastChecked", "-1"), tab.LastUpdated);
  }
  SelectTab(tabId, -1);
  RefreshViews();
}

// An empty id stands for the current tab and -1 for the current item. The tab is looked up by
// title in the player's language, then by that title's position in another language. Its visible
// items become _newsModels, and SelectItem opens one of them.
void CNewsPage::SelectTab(std::string id, int32_t itemIndex) {
  if (id.empty()) id = _currentPage;
  if (itemIndex == -1) itemIndex = _itemIndex;
  if (!_data) return;
  const NewsDataGroup* group = GroupFor(*_data, Language());
  if (!group) {
    engine::Debug::LogWarning("news data == null");
    return;
  }
  int32_t index = 0;
  bool found = false;
  if (!id.empty()) {
    for (size_t i = 0; i < group->NewsData.size(); ++i)
      if (group->NewsData[i].Title == id) {
        index = static_cast<int32_t>(i);
        found = true;
        break;
      }
    // Addresses elsewhere in the game name a tab once, by its title in one language; in another
    // language the same tab stands at the same place under its own caption, so the address finds
    // it by its position there.
    if (!found) {
      // If the second tab of another language bears the title, the second tab of this group is
      // taken. A position beyond this group's last tab is passed over and the search goes on.
      for (const auto& [language, other] : _data->LocalizedData) {
        if (&other == group) continue;
        for (size_t i = 0; i < other.NewsData.size() && !found; ++i)
          if (other.NewsData[i].Title == id && i < group->NewsData.size()) {
            index = static_cast<int32_t>(i);
            found = true;
          }
        if (found) break;
      }
    }
  } else if (!group->NewsData.empty()) {
    found = true;
  }
  if (found) {
    _currentPage = group->NewsData[index].Title;
    _newsModels = group->NewsData[index].Data;
  } else {
    _currentPage.clear();
    _newsModels.reset();
  }
  // The tab switcher: the active button shows its active state; a button that becomes active for
  // another tab than the current one selects its own tab (a title no tab has ends on the first).
  for (size_t i = 0; i < tabs_.size(); ++i) tabs_[i].Active = static_cast<int32_t>(i) == index;
  // -1 marks a tab without a button: with four buttons, the tab at index 5 opens but no button is
  // active.
  activeTab_ = index < static_cast<int32_t>(tabs_.size()) ? index : -1;
  if (activeTab_ >= 0 && _currentPage != tabs_[activeTab_].Id && !tabs_[activeTab_].Id.empty()) {
    const std::string own = tabs_[activeTab_].Id;
    const bool inGroup = std::any_of(group->NewsData.begin(), group->NewsData.end(),
                                     [&](const NewsData& tab) { return tab.Title == own; });
    if (inGroup) {
      // The nested call does the remaining work, the page load and the read mark included, hence
      // the return.
      SelectTab(own, 0);
      return;
    }
    // The buttons still carry another language's tabs (the language changed since they were laid
    // out): lay out this language's tabs, which selects again. Anything else would go round for ever.
    if (_previousUILanguage != Language()) {
      SetupTabs(id);
      return;
    }
  }
  if (!_newsModels) return;
  // Filters the copy and not the group in _data, so an item whose window opens later can appear at
  // the next selection. From here on item indices count visible items only: if the first of three
  // is hidden, index 0 is the second.
  _newsModels = VisibleItems(*_newsModels, CGameServer::ServerNow());
  SelectItem(itemIndex < 0 ? _itemIndex : itemIndex);
  // Written under the key that SetupTabs reads, so the bubble stays away until the tab's
  // LastUpdated is later than this second.
  CPlayerPrefs::SetPlayerPrefs(kPrefsCategory, _currentPage + "_LastChecked", std::to_string(UnixSecondsNow()));
  for (auto& tab : tabs_)
    if (tab.Id == _currentPage) tab.ShowBubble = false;
  _currentLoadedPage = _currentPage;
  RefreshViews();
}

// Marks the row and loads its page. An index outside the list, as when no item is visible, leaves
// the rows unselected and loads nothing, but is still stored as both the chosen and the loaded
// item, so the two agree when Show compares them.
void CNewsPage::SelectItem(int32_t index) {
  if (!_newsModels) {
    engine::Debug::LogWarning("[CNewsPage] _newsModels == null");
    return;
  }
  _itemIndex = index;
  for (size_t i = 0; i < _newsModels->size(); ++i) (*_newsModels)[i].Selected = static_cast<int32_t>(i) == index;
  _loadedItemIndex = index;
  if (index >= 0 && index < static_cast<int32_t>(_newsModels->size())) LoadUrlSafe((*_newsModels)[index].Url);
  RefreshViews();
}

// Stopping first keeps to one load at a time; it also cuts off a list download that still holds
// the handle.
void CNewsPage::LoadUrlSafe(const std::string& url) {
  StopCoroutine();
  if (CGlobalManager* global = CGlobalManager::Instance()) _coroutine = global->StartCoroutine(LoadURL(url));
}

// url is taken by value because the coroutine outlives the caller's string, which may be _url
// itself or a field of a model that a refresh replaces.
engine::IEnumerator CNewsPage::LoadURL(std::string url) {
  engine::Debug::Log("Loading " + url);
  _url = url;
  if (IsWebAddress(url)) {
    // Only http(s) addresses go to the web view.
    if (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0) {
      // Must be set before Loading, whose closing ShowWebview compares the view's address with it;
      // LoadHTML is given the same escaped address.
      webViewAddress_ = Blanks(url);
      co_yield Loading(url);
    } else {
      engine::Debug::LogError("[CNewsPage] news page refused: " + url);
      webViewAddress_.clear();
    }
  } else if (!IsPackagedPathSafe(url)) {
    engine::Debug::LogError("[CNewsPage] news page refused: " + url);
    webViewAddress_.clear();
  } else {
    // The page is shown only once its picture and script lie beside it.
    const bool copied = CopyPackaged(Replaced(url, ".jpg")) && CopyPackaged(Replaced(url, ".js")) && CopyPackaged(url);
    if (copied) {
      // generic_string gives forward slashes on Windows too, as a file address needs.
      webViewAddress_ = "file://" + Blanks((fs::path(engine::Application::persistentDataPath()) / url).generic_string());
      _loadedOnce = true;
      ShowWebview(true);
    } else {
      webViewAddress_.clear();
    }
  }
  _coroutine = engine::Coroutine();
  co_return;
}

// Drives the bar in two halves: 0 to 50 follows the download, 50 to 100 the web view's own
// progress. A download at 0.4 gives 20, a view at 60 gives 80. The view stays hidden until both
// are through.
engine::IEnumerator CNewsPage::Loading(std::string url) {
  if (url.empty()) {
    engine::Debug::Log("inputUrl == null, Loading, CNewsPage");
    co_return;
  }
  ShowWebview(false);
  _progress = 0;
  auto animate = [this](float speed, std::optional<float> at = std::nullopt) {
    engine::Animator* anim = ProgressAnimation.Get();
    if (!anim) return;
    anim->speed(speed);
    if (at) anim->Play(engine::Animator::StringToHash(kProgressState), 0, *at);
  };
  animate(1.0f, 0.0f);
  co_yield nullptr;
  // The page is fetched here and handed to the web view as text, so the bar can follow the
  // download.
  const std::string address = Blanks(url);
  std::string page;
  {
    auto request = engine::WebRequest::Get(address);
    request->SendWebRequest();
    while (!request->isDone()) {
      _progress = static_cast<int32_t>(request->downloadProgress() * 50.0f);
      co_yield nullptr;
    }
    _progress = 50;
    // After either of these errors page stays empty, and loading goes on with the empty text so
    // that the bar can finish.
    if (request->result() == engine::WebRequest::Result::ConnectionError ||
        request->result() == engine::WebRequest::Result::DataProcessingError) {
      const size_t slash = address.find_last_of('/');
      engine::Debug::Log((slash == std::string::npos ? address : address.substr(slash + 1)) + ": Error: " + request->error());
    } else {
      page = request->text();  // an error status's page is shown as it came
    }
  }
  engine::Ref<engine::WebView> view(webView_.View(gameObject()));
  if (engine::WebView* v = view.Get()) v->LoadHTML(page, address);
  // Ends only when the view reports 100: a report of 99 gives 50 + 49 = 99 and goes round again. A
  // view that has vanished counts as 100, so the loop does not wait on it for ever.
  while (_progress <= 99) {
    engine::WebView* v = view.Get();
    _progress = 50 + (v ? v->Progress() : 100) / 2;
    if (const engine::Animator* anim = ProgressAnimation.Get())
      animate(ProgressSpeed(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, static_cast<float>(_progress) / 100.0f));
    co_yield nullptr;
  }
  engine::Debug::Log("Progress: " + std::to_string(_progress));
  animate(1.0f, 1.0f);
  ShowWebview(true);
  _loadedOnce = true;
}

// The web view object and its placeholder are handed over before the view is asked for.
void CNewsPage::InitWebView() {
  webView_.Use(webViewObject.Get());
  webView_.Placeholder(WebContentPlaceHolder.Get());
  engine::WebView* view = webView_.View(gameObject());
  if (!view) return;
  view->Init(LobbyWebView::LoggingCallbacks(view, false));
}

// The address is loaded only when the view stands elsewhere, so showing the panel again does not
// reload its page. webViewAddress_ therefore has to be set before a call with true.
void CNewsPage::ShowWebview(bool show) {
  if (show != _showWebView) engine::Debug::Log(std::string("ShowWebview: ") + (_showWebView ? "True" : "False") + " -> " + (show ? "True" : "False"));
  _showWebView = show;
  webView_.Use(webViewObject.Get());
  webView_.Placeholder(WebContentPlaceHolder.Get());
  if (engine::WebView* view = webView_.View(gameObject()); view && show && view->Url() != webViewAddress_)
    view->LoadURL(webViewAddress_);
  webView_.Show(gameObject(), show);
}

void CNewsPage::UpdateWebViewMargin() {
  webView_.Use(webViewObject.Get());
  webView_.Placeholder(WebContentPlaceHolder.Get());
  webView_.UpdateMargin(gameObject(), true);
}

// Hiding cuts off a running load and notes it in _forceStopped. Showing then takes one of three
// paths: take up the load that was cut off, fetch the list again once more than kRefreshSeconds
// have passed, or bring back the page, selecting anew if the choice has changed.
void CNewsPage::Show(bool show, bool) {
  _show = show;
  webView_.ClearReShow();
  gameObject()->SetActive(show);
  if (!show) {
    if (_coroutine && !_coroutine.IsDone()) {
      StopCoroutine();
      _forceStopped = true;
    }
    ShowWebview(false);
    return;
  }
  // False when SetTabAndItem chose another tab or item since the last load.
  const bool sameAsLoaded = _currentPage == _currentLoadedPage && _loadedItemIndex == _itemIndex;
  if (_forceStopped) {
    if (_currentPage.empty() || sameAsLoaded) LoadUrlSafe(_url);
    else SelectTab(_currentPage, _itemIndex);
    _forceStopped = false;
  } else if (_lastUpdate && engine::Time::realtimeSinceStartupAsDouble() - *_lastUpdate > kRefreshSeconds) {
    if (_ready)
      if (CGlobalManager* global = CGlobalManager::Instance()) global->StartCoroutine(CoRefreshNews());
  } else {
    if (!_loadedOnce && _url.empty()) return;
    // The empty id keeps the current tab, which SelectTab then finds in the new language by its
    // position.
    if (_previousUILanguage != Language()) SetupTabs("");
    if (_currentPage.empty() || sameAsLoaded) {
      if (_loadedOnce) ShowWebview(true);
      else LoadUrlSafe(_url);
    } else {
      SelectTab(_currentPage, _itemIndex);
    }
  }
}

// With a lobby the panel closes by stepping back in the address history, which keeps the address
// in step with the screen; without one it hides itself.
void CNewsPage::Exit() {
  if (CLobbyManager* manager = CLobbyManager::Instance()) manager->UrlBack();
  else Show(false, false);
}
