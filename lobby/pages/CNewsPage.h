#pragma once
// The news panel: downloads the news list document, builds one tab per tab button from the
// language's group, marks changed tabs with a bubble, lists a tab's visible items and opens the
// selected item's page in the web view. The web view is a platform component: the panel keeps its
// state (the address it was sent to, its visibility and margins) and tests read it.
//
// One panel exists at a time (Instance()); its step tasks run on the global manager, so they
// outlive the lobby page that shows it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/base/InsertionOrderedMap.h"
#include "engine/anim/Animator.h"
#include "engine/base/RecordFields.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"
#include "engine/native/WebView.h"
#include "engine/object/RectTransform.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "lobby/pages/CL_NewsPage_NewsItem.h"
#include "lobby/pages/CL_NewsPage_NewsModel.h"
#include "lobby/pages/CL_NewsPage_TabButton.h"
#include "lobby/pages/LobbyWebView.h"
#include "ui/widgets/CUI_UGUIButton.h"

class CWebBase;

class CNewsPage : public engine::MonoBehaviour {
 public:
  // One tab: its caption (also its identity), its items and when it last changed (Unix seconds).
  struct NewsData {
    std::string Title;
    std::vector<CL_NewsPage_NewsModel> Data;
    int64_t LastUpdated = 0;
  };
  using NewsTab = NewsData;
  // The tabs of one language in display order.
  struct NewsDataGroup {
    std::vector<NewsTab> NewsData;
    int64_t LastUpdated = 0;
  };
  // The document: groups by language code in document order.
  struct LocalizedNewData {
    InsertionOrderedMap<NewsDataGroup> LocalizedData;
    int64_t LastUpdated = 0;
  };
  // What a tab button shows.
  struct TabButtonState {
    std::string Id;
    std::string Title;
    bool ShowBubble = false;
    bool Active = false;
  };
  using Margins = engine::WebView::Margins;

  static constexpr const char* kPrefsCategory = "NewsPage";
  static constexpr const char* kDefaultLanguage = "zh-cn";
  // Packaged news pages lie under this folder of the application's assets.
  static constexpr const char* kPackagedFolder = "News/";
  static constexpr const char* kBuiltInDefaultUrl = "https://localhost/pl/news_list_00";
  static constexpr double kRefreshSeconds = 60.0;

  // The number of tab buttons of the panel's template.
  int32_t TabButtonCount = 4;
  // The rectangle the web view is placed over (the panel's own when none) and the web view (made
  // on the panel when none).
  engine::Ref<engine::RectTransform> WebContentPlaceHolder;
  engine::Ref<engine::WebView> webViewObject;

  // The views of the panel's template: the exit button and the backdrop (both leave the panel),
  // the tab buttons, the item view copied for every item of the tab under the list's root, and
  // the loading indicator, shown while the list or a page loads.
  engine::Ref<CUI_UGUIButton> ExitBtn;
  engine::Ref<CUI_UGUIButton> Block;
  std::vector<engine::Ref<CL_NewsPage_TabButton>> TabButtons;
  engine::Ref<CL_NewsPage_NewsItem> NewsItemTemplate;
  engine::Ref<engine::Transform> NewsListRoot;
  engine::Ref<engine::CanvasGroup> LoadingGroup;
  // The progress bar of a page's download: its animation runs one state from 0 to 1 at a speed
  // the download sets, and the bar's fill shows where it stands.
  engine::Ref<engine::Animator> ProgressAnimation;
  engine::Ref<engine::Image> ProgressBar;
  static constexpr const char* kProgressState = "Progress";
  // The object template the lobby's news page makes the panel from.
  static constexpr const char* kTemplateId = "_Prefab_NewsPage";

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CNewsPage, TabButtonCount), CLIENT_FIELD(CNewsPage, WebContentPlaceHolder),
                             CLIENT_FIELD(CNewsPage, webViewObject),  CLIENT_FIELD(CNewsPage, ExitBtn),
                             CLIENT_FIELD(CNewsPage, Block),          CLIENT_FIELD(CNewsPage, TabButtons),
                             CLIENT_FIELD(CNewsPage, NewsItemTemplate), CLIENT_FIELD(CNewsPage, NewsListRoot),
                             CLIENT_FIELD(CNewsPage, LoadingGroup), CLIENT_FIELD(CNewsPage, ProgressAnimation),
                             CLIENT_FIELD(CNewsPage, ProgressBar)};
  }
  // The item views on display, one per visible item of the tab, in order.
  const std::vector<engine::Ref<CL_NewsPage_NewsItem>>& ItemViews() const { return itemViews_; }
  bool LoadingShown() const { return LoadingGroup && LoadingGroup->alpha() > 0.0f; }

  static CNewsPage* Instance();

  // Reads a news list document; false (with the reason) when the text is not one. Members that
  // are missing or of the wrong type keep their defaults; an item with an unreadable time is
  // kept with that side unbounded and the reason logged.
  static bool ParseDocument(std::string_view json, LocalizedNewData& out, std::string& error);
  // The group of the language, else of "zh-cn", else the document's first; none when empty.
  static const NewsDataGroup* GroupFor(const LocalizedNewData& data, const std::string& language);
  // A tab shows its bubble when its stored read mark is a number below its last change.
  static bool ShowsBubble(const std::string& readMark, int64_t lastUpdated);
  // The items of a tab shown at the given server time, in order.
  static std::vector<CL_NewsPage_NewsModel> VisibleItems(const std::vector<CL_NewsPage_NewsModel>& items,
                                                         Converter::Instant now);
  // A packaged page's address: a relative ".html" name under the packaged folder, with no "..",
  // no absolute, drive or scheme part.
  static bool IsPackagedPathSafe(const std::string& path);
  // The web view's margins in device pixels for a placeholder rectangle in UI coordinates (origin
  // top left) on a UI screen of uiW x uiH shown on a native view of nativeW x nativeH; halves round
  // to even.
  static Margins WebViewMargins(float xMin, float yMin, float xMax, float yMax, float uiW, float uiH, float nativeW,
                                float nativeH);
  // The progress bar animation's speed at normalised time t towards target p.
  static float ProgressSpeed(float t, float p);

  // Set-up: resolves the news list address and runs the first refresh.
  engine::IEnumerator SetUp();
  void Show(bool show, bool anim);
  void SetTabAndItem(const std::string& tabId, int32_t itemIndex);
  void SetupTabs(const std::string& tabId);
  void SelectTab(std::string id, int32_t itemIndex);
  void SelectItem(int32_t index);
  engine::IEnumerator CoRefreshNews();
  engine::IEnumerator CoFetchNews();
  void LoadUrlSafe(const std::string& url);
  void ShowWebview(bool show);
  // Places the web view over the placeholder rectangle.
  void UpdateWebViewMargin();
  void Exit();

  bool IsShow() const { return _show; }
  bool IsReady() const { return _ready; }
  const std::string& CurrentPage() const { return _currentPage; }
  const std::string& DefaultUrl() const { return _defaultUrl; }
  static constexpr const char* kUserAgentScript = LobbyWebView::kUserAgentScript;
  void SetDefaultUrl(std::string url) { _defaultUrl = std::move(url); }
  const std::optional<LocalizedNewData>& Data() const { return _data; }
  // Takes a document as if it had been downloaded (the panel's refresh reads the same way).
  void SetData(LocalizedNewData data) { _data = std::move(data); }
  const std::vector<TabButtonState>& Tabs() const { return tabs_; }
  int32_t ActiveTab() const { return activeTab_; }
  const std::optional<std::vector<CL_NewsPage_NewsModel>>& NewsModels() const { return _newsModels; }
  int32_t ItemIndex() const { return _itemIndex; }
  // The last page requested and the address the web view was sent to ("file://..." for a
  // packaged page); empty when a page was refused.
  const std::string& Url() const { return _url; }
  const std::string& WebViewAddress() const { return webViewAddress_; }
  // A web page's load in percent: the download is the first half, the web view's own load the
  // second.
  int32_t Progress() const { return _progress; }
  bool WebViewShown() const { return _showWebView; }
  engine::WebView* WebView() { return webView_.View(gameObject()); }
  int32_t FetchCount() const { return fetchCount_; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::IEnumerator LoadURL(std::string url);
  // Sets the web view up with its callbacks: each is logged, and a finished load asks the page for
  // its browser's user agent ("ua=" and the text, sent back through the message bridge).
  void InitWebView();
  std::string Language() const;
  void StopCoroutine();
  // The tab buttons and item views show the panel's state.
  void RefreshViews();

  std::string _currentPage;
  std::optional<LocalizedNewData> _data;
  std::optional<std::vector<CL_NewsPage_NewsModel>> _newsModels;
  bool _showWebView = false;
  engine::Coroutine _coroutine;
  std::string _url;
  bool _forceStopped = false;
  bool _loadedOnce = false;
  std::string _previousUILanguage;
  std::string _defaultUrl;
  std::optional<double> _lastUpdate;
  bool _ready = false;
  bool _show = false;
  int32_t _itemIndex = 0;
  std::string _currentLoadedPage;
  int32_t _loadedItemIndex = -1;

  LobbyWebView webView_;
  std::vector<TabButtonState> tabs_;
  int32_t activeTab_ = -1;
  std::string webViewAddress_;
  int32_t _progress = 0;
  engine::IEnumerator Loading(std::string url);
  int32_t fetchCount_ = 0;
  std::vector<engine::Ref<CL_NewsPage_NewsItem>> itemViews_;
};
