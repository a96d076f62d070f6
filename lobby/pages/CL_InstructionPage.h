#pragma once
// The help pages: collapsible categories of help pages beside a web view. A help page is a web
// address or an HTML page that comes with the application in every language; the packaged pages
// are copied into the writable data folder at set-up and shown from there. The structure is the
// game constant "Instruction". The web view is a platform component: the page keeps its state.
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/assets/ObjectTemplate.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/anim/Animator.h"
#include "engine/native/WebView.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/CanvasGroup.h"
#include "lobby/pages/CUI_InstructionPage_TabObject.h"
#include "lobby/pages/LobbyWebView.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/IUI_Button.h"

class CL_InstructionPage : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "Instruction";
  static constexpr const char* kDefaultUrl = "https://www.bing.com";
  static constexpr const char* kPackagedFolder = "Instruction/";

  class CInstructionDataSubPage {
   public:
    std::string m_PageName;
    std::vector<std::string> m_lzIds;
    std::string m_Content;
    std::vector<std::string> m_subContent;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(CInstructionDataSubPage, m_PageName).Key("PageName"),
                        CLIENT_FIELD(CInstructionDataSubPage, m_lzIds).Key("LzIds"),
                        CLIENT_FIELD(CInstructionDataSubPage, m_Content).Key("Content"),
                        CLIENT_FIELD(CInstructionDataSubPage, m_subContent).Key("SubContent")};
    }
  };
  class CInstructionDataPage {
   public:
    std::string m_Category;
    std::vector<std::string> m_LzIds;
    std::vector<CInstructionDataSubPage> m_SubItem;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(CInstructionDataPage, m_Category).Key("Category"),
                        CLIENT_FIELD(CInstructionDataPage, m_LzIds).Key("LzIds"),
                        CLIENT_FIELD(CInstructionDataPage, m_SubItem).Key("SubItem")};
    }
  };
  class CInstructionDataFolder {
   public:
    std::string m_subFolder;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CInstructionDataFolder, m_subFolder).Key("SubFolder")}; }
  };
  class CInstructionData {
   public:
    std::vector<CInstructionDataPage> m_Pages;
    std::vector<CInstructionDataFolder> m_Folder;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(CInstructionData, m_Pages).Key("Pages"),
                        CLIENT_FIELD(CInstructionData, m_Folder).Key("Folder")};
    }
  };

  // What the native web view was last asked to do.
  struct WebViewState {
    bool visible = false;
    std::string loadedUrl;
  };

  engine::Ref<IUI_Button> ExitButton;
  engine::Ref<IUI_Button> BlockButton;
  // Builds one main tab (with at least one sub tab) under the given parent.
  std::shared_ptr<const engine::ObjectTemplate> tabObjectPrefabs;
  engine::Ref<engine::Transform> content;
  engine::Ref<CUI_Transition> transition;
  // The loading indicator while a web page comes: its group (shown exactly while the web view is
  // hidden), its moving part, and the progress animation that runs ahead of the load.
  engine::Ref<engine::CanvasGroup> LoadingGroup;
  engine::Ref<engine::GameObject> LoadingAnimation;
  engine::Ref<engine::Animator> ProgressAnimation;
  // The rectangle the web view is placed over (the page's own when none).
  engine::Ref<engine::RectTransform> WebContentPlaceholder;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_InstructionPage, ExitButton),        CLIENT_FIELD(CL_InstructionPage, BlockButton),
                             CLIENT_FIELD(CL_InstructionPage, content),           CLIENT_FIELD(CL_InstructionPage, transition),
                             CLIENT_FIELD(CL_InstructionPage, LoadingGroup),      CLIENT_FIELD(CL_InstructionPage, LoadingAnimation),
                             CLIENT_FIELD(CL_InstructionPage, ProgressAnimation), CLIENT_FIELD(CL_InstructionPage, WebContentPlaceholder)};
  }

  static const std::vector<std::string>& AllLz();
  // Whether a relative path from the help structure may be read and written as a packaged file:
  // inside the packaged help folder, no "..", no absolute or drive part; a page must be ".html".
  static bool IsPackagedPathSafe(const std::string& path, bool page);
  // The help structure of the game settings (empty without them).
  static CInstructionData ReadStructure();
  static void GoToInstructionPage(const std::string& category, const std::string& pageName);

  static engine::IEnumerator PreSetUp();
  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;

  // Copies the packaged help files of one language into the persistent data folder.
  static void LoadStreamingAssets(const std::string& language);
  void OpenPage(const std::string& category, const std::string& pageName);
  void SelectedSubTab(const std::string& url);
  void UnselectSubPage();
  void LoadUrlSafe(const std::string& url);

  CUI_InstructionPage_TabItem* currentSelectedTab() const { return _currentSelectedTab.Get(); }
  void currentSelectedTab(CUI_InstructionPage_TabItem* tab, CUI_InstructionPage_TabObject* owner);
  const std::vector<engine::Ref<CUI_InstructionPage_TabObject>>& TabObjects() const { return tabObjects; }
  // Stacks the main tabs down the tab column, each as tall as its shown sub tabs make it.
  void LayOutTabs();
  // The main tab's template of the shipped content, used when none is given.
  static constexpr const char* kTabTemplateId = "_Prefab_InstructionTab";
  const WebViewState& WebView() const { return webView_; }
  engine::WebView* NativeWebView() { return nativeView_.View(gameObject()); }
  // Places the web view over the placeholder rectangle.
  void UpdateWebViewMargin();
  const std::string& CurrentUrl() const { return _url; }
  int32_t LoadProgress() const { return _progress; }
  // Frames a new load waits for the view to stop reporting the previous page whole.
  static constexpr int32_t kStalePageFrames = 15;

 protected:
  void Update() override;

 private:
  void SetupTabObjects();
  // Gives the web view its reports (logged), its user-agent script and its look.
  void InitWebView();
  engine::IEnumerator LoadURL(std::string url);
  // A web page: the view hidden while it loads, shown once it is whole.
  engine::IEnumerator Loading(std::string url);
  void ShowWebview(bool show);

  std::vector<engine::Ref<CUI_InstructionPage_TabObject>> tabObjects;
  engine::Coroutine _coroutine;
  std::string _url;
  std::string _defaultUrl = kDefaultUrl;
  bool _forceStopped = false;
  bool _loadedOnce = false;
  // The load's progress in percent.
  int32_t _progress = 0;
  engine::Ref<CUI_InstructionPage_TabObject> _CurrentSelectedMainTab;
  engine::Ref<CUI_InstructionPage_TabItem> _currentSelectedTab;
  WebViewState webView_;
  LobbyWebView nativeView_;
  bool _show = false;
  int exitSubscription_ = 0, blockSubscription_ = 0;
};
