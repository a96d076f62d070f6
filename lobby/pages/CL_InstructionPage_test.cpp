/*
 * Drives the help page through a headless lobby and checks what its web view was asked to load,
 * when it is shown and how its tabs open, close and stack. The fixture writes the help structure
 * and the packaged files of five languages into temporary folders, then builds a page and runs its
 * set-up coroutine. The tests open pages by category and name, step some frames so that the load
 * coroutines can run, and read the page's state afterwards. Two tests build a second page of their
 * own, one from the shipped template and one with a laid-out tab column.
 */
#include "lobby/pages/CL_InstructionPage.h"
#include "lobby/pages/CNewsPage.h"
#include "engine/native/WebView.h"
#include "engine/base/Debug.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <yaml-cpp/yaml.h>

#include "data/CGameSetting.h"
#include "data/TablePartCodec.h"
#include "engine/app/Application.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "lobby/shell/CL_BottomMenu.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/LobbyShellTestSupport.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "engine/app/Resources.h"
#include "engine/assets/ObjectTemplate.h"
#include "core/device/CPlayerSetting.h"

namespace {

namespace fs = std::filesystem;

// Each entry stands for a case the tests rely on: a packaged page with a picture, a web address, a
// path that climbs out of the help folder, a file name with a space, and a category with no pages.
// DefaultUrl is what the view goes back to when the selected page is closed.
constexpr const char* kStructure = R"({
  Instruction: {
    ShouldShowEntry: true,
    Folder: [{SubFolder: img}],
    Pages: [
      {Category: Battle, LzIds: [Help, Battle], SubItem: [
        {PageName: Basics, LzIds: [Help, Basics], Content: Instruction/battle.html, SubContent: [Instruction/img/a.png]},
        {PageName: Online, LzIds: [Help, Online], Content: "https://help.example.org/online"},
        {PageName: Escape, LzIds: [Help, Escape], Content: ../../secret.html}]},
      {Category: Menu, LzIds: [Help, Menu], SubItem: [
        {PageName: Storage, LzIds: [Help, Storage], Content: Instruction/storage page.html}]},
      {Category: Empty, LzIds: [Help, Empty], SubItem: []}]},
  InstructionPage: {DefaultUrl: "https://help.example.org/"}
})";

// One main tab with one sub tab, as the page's template gives it.
constexpr const char* kTabTemplate = R"(name: Tab
components:
  - type: CUI_InstructionPage_TabObject
    fields: {subTabButton: [Sub]}
children:
  - name: Sub
    components: [{type: CUI_InstructionPage_TabItem}]
)";

// Every test starts with a page already set up in Japanese, so a test that needs other settings
// must write them and run a set-up of its own.
class InstructionPageTest : public lobby_testing::LobbyShellFixture {
 protected:
  // The order matters: the settings and the packaged files must exist before the page's set-up
  // runs, because that is when the tabs are built and the files copied.
  void SetUp() override {
    LobbyShellFixture::SetUp();
    engine::Application::SetStreamingAssetsPath(packaged_.path());
    CGameSetting::Init();
    WriteSettings(kStructure);
    // Each language's battle page holds its own language code as text, and the picture is there
    // because the structure names it as sub content.
    for (const char* lang : {"def", "en", "zh-tw", "zh-cn", "ja-jp"}) {
      Packaged(std::string(lang) + "_Instruction/battle.html", lang);
      Packaged(std::string(lang) + "_Instruction/img/a.png", "png");
      Packaged(std::string(lang) + "_Instruction/storage page.html", lang);
    }
    // Chosen before the page is set up, so the addresses the tests expect begin with "ja-jp_".
    CPlayerSetting::Language("ja-jp");
    manager = EnterLobby();
    GameObject* go = engine::GameObject::CreateUI("Instruction");
    // The object stays off until its tab template is assigned, so the component is never switched
    // on without one.
    go->SetActive(false);
    page = go->AddComponent<CL_InstructionPage>();
    std::string error;
    page->tabObjectPrefabs = engine::ObjectTemplate::Parse("Tab", kTabTemplate, "tab.yaml", error);
    ASSERT_TRUE(page->tabObjectPrefabs) << error;
    go->SetActive(true);
    // The lobby manager runs the coroutine, and the step after it lets the set-up go on before a
    // test begins.
    manager->StartCoroutine(page->SetUp());
    Step();
  }
  // The settings and the streaming path are process-wide, so they are set again here rather than
  // left pointing at this test's folders.
  void TearDown() override {
    CGameSetting::Init();
    engine::Application::SetStreamingAssetsPath("");
    LobbyShellFixture::TearDown();
  }
  using GameObject = engine::GameObject;
  // The parent folders are made first, since an output stream creates a file but no missing folder
  // such as "en_Instruction/img".
  void Packaged(const std::string& name, const std::string& text) {
    fs::path p = fs::path(packaged_.path()) / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  // Takes the structure through the same form the game reads: YAML to CSON, encoded as a table
  // part, wrapped in an asset and written to the resources folder. The one name "_db_gamesetting"
  // serves as asset, part, encoding and file name, and they have to agree.
  void WriteSettings(const std::string& yaml) {
    engine::DataAsset a;
    a.name = "_db_gamesetting";
    a.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{
        "_db_gamesetting",
        TablePartCodec::Encode(CSON::LoadCSONByYaml(YAML::Load(yaml))->ToStored(), "_db_gamesetting")}));
    // Binary mode keeps the encoded bytes as they are, where text mode could translate line ends
    // on Windows.
    std::ofstream(fs::path(resources_.path()) / "_db_gamesetting.asset", std::ios::binary)
        << engine::Resources::Encode(a);
    // The settings are loaded again here, because the file has only now been written.
    CGameSetting::Init();
  }
  // Gives null for a category without a tab, such as "Empty". The tests use the result unchecked,
  // so they ask only for "Battle" and "Menu".
  CUI_InstructionPage_TabObject* Tab(const std::string& category) {
    for (auto& t : page->TabObjects())
      if (t->Category == category) return t.Get();
    return nullptr;
  }
  // Escapes nothing, so it fits only names without spaces; the storage page's address is spelled
  // out with %20 in its test.
  std::string Persistent(const std::string& name) {
    return "file://" + (fs::path(engine::Application::persistentDataPath()) / name).string();
  }

  engine::TempDir packaged_;
  CLobbyManager* manager = nullptr;
  CL_InstructionPage* page = nullptr;
};

// Needs no fixture, since the check is a static function of the path and the flag alone.
TEST(InstructionPaths, OnlyRelativeHtmlPagesInsideTheHelpFolder) {
  struct Case {
    const char* path;
    bool page, safe;
  };
  // The same picture path appears twice: accepted as a page's sub content, refused as the page
  // itself, because a page must end in ".html". The other refusals cover "..", ".", a leading
  // slash, a backslash, a drive letter, a bare folder and a foreign folder.
  const Case cases[] = {
      {"Instruction/battle.html", true, true},      {"Instruction/a/b c.html", true, true},
      {"Instruction/img/a.png", false, true},       {"Instruction/img/a.png", true, false},
      {"Instruction/../../x.html", true, false},    {"../Instruction/x.html", true, false},
      {"/etc/Instruction/x.html", true, false},     {"Instruction\\x.html", true, false},
      {"Instruction/", true, false},                {"Other/x.html", true, false},
      {"C:/Instruction/x.html", true, false},       {"Instruction/./x.html", true, false},
  };
  // The path is printed on failure, as the line number alone would not tell which case broke.
  for (const Case& c : cases) EXPECT_EQ(CL_InstructionPage::IsPackagedPathSafe(c.path, c.page), c.safe) << c.path;
}

TEST_F(InstructionPageTest, SetUpCopiesEveryLanguageAndLoadsThePlayersLanguage) {
  for (const char* lang : {"def", "en", "zh-tw", "zh-cn", "ja-jp"}) {
    EXPECT_TRUE(fs::exists(fs::path(engine::Application::persistentDataPath()) / (std::string(lang) + "_Instruction/battle.html"))) << lang;
    EXPECT_TRUE(fs::exists(fs::path(engine::Application::persistentDataPath()) / (std::string(lang) + "_Instruction/img/a.png"))) << lang;
  }
  // The refused path was not followed out of the data folder.
  EXPECT_FALSE(fs::exists(fs::path(engine::Application::persistentDataPath()).parent_path().parent_path() / "secret.html"));
  ASSERT_EQ(page->TabObjects().size(), 2u);  // a category without pages gets no tab
  // The refused "Escape" page still counts: its tab is built and only its loading is refused. The
  // template has a single sub tab, so the other two are added at set-up.
  EXPECT_EQ(Tab("Battle")->UsedTabs(), 3u);
  EXPECT_EQ(Tab("Battle")->subTabButton.size(), 3u);

  page->OpenPage("Battle", "Basics");
  StepFrames(3);
  EXPECT_TRUE(Tab("Battle")->tabOpen());
  EXPECT_EQ(page->currentSelectedTab()->pageName, "Basics");
  EXPECT_EQ(page->WebView().loadedUrl, Persistent("ja-jp_Instruction/battle.html"));
  EXPECT_TRUE(page->WebView().visible);

  page->OpenPage("Menu", "Storage");
  StepFrames(3);
  // The space in "storage page.html" has to arrive as %20, since the view is given an address and
  // not a file path.
  EXPECT_EQ(page->WebView().loadedUrl, "file://" + (fs::path(engine::Application::persistentDataPath()) /
                                                   "ja-jp_Instruction/storage%20page.html").string());
  EXPECT_FALSE(Tab("Battle")->tabOpen());  // the category of the selected page closed first
  EXPECT_FALSE(Tab("Battle")->isSelected);
  EXPECT_TRUE(Tab("Menu")->isSelected);
}

// Follows a web load from the request to the moment the view is shown, then raises the view's
// other reports by hand to see each one logged.
TEST_F(InstructionPageTest, AWebPageShowsOnceWholeAndTheViewsReportsAreLogged) {
  engine::WebView* view = page->NativeWebView();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->Initialised()) << "set-up gives the view its reports";
  EXPECT_TRUE(view->GetCallbacks().transparent);
  EXPECT_TRUE(view->GetCallbacks().enableNewerWebEngine);

  // Capturing starts after the set-up and before the page is opened, so the start and loaded
  // reports of this load are caught.
  engine::LogCapture log;
  page->OpenPage("Battle", "Online");
  // Three frames are enough to send the address but fewer than the 15 of kStalePageFrames, so the
  // view must still be hidden.
  StepFrames(3);
  EXPECT_EQ(view->Url(), "https://help.example.org/online");
  // The view answers at once with a whole page, which may be the last one: the page waits.
  EXPECT_FALSE(page->WebView().visible) << "shown before its page was whole";
  // With the three frames before, 15 + 2 more make 20, past the wait for a stale report.
  StepFrames(CL_InstructionPage::kStalePageFrames + 2);
  EXPECT_TRUE(page->WebView().visible);
  EXPECT_EQ(page->LoadProgress(), 100);
  EXPECT_TRUE(log.Contains("CallOnStarted[https://help.example.org/online]"));
  EXPECT_TRUE(log.Contains("CallOnLoaded[https://help.example.org/online]"));
  // Stops the test when no script ran, because back() on an empty vector is undefined.
  ASSERT_FALSE(view->EvaluatedScripts().empty());
  EXPECT_EQ(view->EvaluatedScripts().back(), CNewsPage::kUserAgentScript) << "the page tells its browser";
  view->RaiseMessage("ua=Test");
  view->RaiseError("offline");
  view->RaiseHTTPError("404");
  for (const char* line : {"CallFromJS[ua=Test]", "CallOnError[offline]", "CallOnHTTPError[404]"})
    EXPECT_TRUE(log.Contains(line)) << line;
}

// The shipped page shows its loading bar while a web page comes and hides it once the page is
// whole, the bar run to its end; a packaged page shows at once without it.
TEST_F(InstructionPageTest, TheShippedPagesLoadingBarShowsWhileAWebPageComes) {
  // Puts the shipped template into the test's resources folder, where the load on the next line
  // looks for it.
  lobby_testing::WriteContentTemplate(resources_.path(), "Lobby_InstructionPage");
  auto tpl = engine::Resources::Load<engine::ObjectTemplate>("Lobby_InstructionPage");
  ASSERT_TRUE(tpl);
  GameObject* go = tpl->Instantiate();
  ASSERT_NE(go, nullptr);
  go->SetActive(false);
  auto* shipped = go->GetComponent<CL_InstructionPage>();
  ASSERT_NE(shipped, nullptr);
  // These three parts come from the template's own fields; the checks below dereference them, so
  // the test stops here if one is unset.
  ASSERT_TRUE(shipped->LoadingGroup && shipped->LoadingAnimation && shipped->ProgressAnimation);
  engine::Transform* fill = shipped->ProgressAnimation->transform()->Find("Bar/Fill");
  ASSERT_NE(fill, nullptr);
  std::string error;
  // The shipped layout is kept, but its tabs come from the small test template, so the test does
  // not depend on the shipped tab.
  shipped->tabObjectPrefabs = engine::ObjectTemplate::Parse("Tab", kTabTemplate, "tab.yaml", error);
  ASSERT_TRUE(shipped->tabObjectPrefabs) << error;
  go->SetActive(true);
  manager->StartCoroutine(shipped->SetUp());
  StepFrames(3);

  shipped->OpenPage("Battle", "Online");
  StepFrames(3);
  EXPECT_FLOAT_EQ(shipped->LoadingGroup->alpha(), 1.0f) << "shown while the page comes";
  EXPECT_TRUE(shipped->LoadingAnimation->activeSelf());
  // The bar is filled by sliding: its fill stands more than 100 units to the left at the start and
  // at about 0 when full.
  EXPECT_LT(fill->localPosition().x, -100.0f) << "the bar starts empty";
  StepFrames(CL_InstructionPage::kStalePageFrames + 2);
  ASSERT_TRUE(shipped->WebView().visible);
  EXPECT_FLOAT_EQ(shipped->LoadingGroup->alpha(), 0.0f) << "hidden once the page is whole";
  EXPECT_FALSE(shipped->LoadingAnimation->activeSelf());
  EXPECT_NEAR(fill->localPosition().x, 0.0f, 0.5f) << "the bar run to its end";

  // Opened straight after a web page, so this also shows that the loading group stays hidden for a
  // file from the data folder.
  shipped->OpenPage("Battle", "Basics");
  StepFrames(3);
  EXPECT_TRUE(shipped->WebView().visible);
  EXPECT_FLOAT_EQ(shipped->LoadingGroup->alpha(), 0.0f) << "a packaged page needs no bar";
}

// One sequence on a single page, where each step starts from the state the last one left: the
// default address loaded in the first part is still the loaded one at the end.
TEST_F(InstructionPageTest, TabsToggleAndClosingTheSelectedOneReturnsToTheDefaultPage) {
  page->OpenPage("Battle", "Online");
  StepFrames(3);
  EXPECT_EQ(page->WebView().loadedUrl, "https://help.example.org/online");
  CUI_InstructionPage_TabObject* battle = Tab("Battle");
  battle->tabOpen(false);
  StepFrames(3);
  EXPECT_EQ(page->currentSelectedTab(), nullptr);
  EXPECT_EQ(page->WebView().loadedUrl, "https://help.example.org/");
  battle->tabOpen(true);
  // Index 1 is "Online", the page that was selected before: opening the category again shows its
  // button but selects nothing.
  EXPECT_TRUE(battle->subTabButton[1]->gameObject()->activeSelf());

  // Names match case-sensitively; a missing page opens its category only.
  page->OpenPage("battle", "Basics");
  StepFrames(3);
  EXPECT_EQ(page->currentSelectedTab(), nullptr);
  page->OpenPage("Menu", "Nothing");
  StepFrames(3);
  EXPECT_TRUE(Tab("Menu")->tabOpen());
  EXPECT_EQ(page->currentSelectedTab(), nullptr);
  // A refused packaged path loads nothing.
  page->OpenPage("Battle", "Escape");
  StepFrames(3);
  // Still the default address from before, which shows that the refused path neither loaded nor
  // cleared anything.
  EXPECT_EQ(page->WebView().loadedUrl, "https://help.example.org/");
}

// Category and page name travel in the CSON, as they do when another page sends the player here.
TEST_F(InstructionPageTest, GoOpensTheRequestedPageAndHidesTheShell) {
  page->Go("Lobby/Instruction", "", [] {
    auto c = std::make_shared<CSON>();
    c->SetString("Category", "Battle");
    c->SetString("PageName", "Basics");
    return c;
  }());
  StepFrames(3);
  EXPECT_EQ(page->currentSelectedTab()->pageName, "Basics");
  EXPECT_FALSE(manager->TopMenu->IsShowed());
  EXPECT_FALSE(manager->TopMenu->BackButton->IsShowed());
  EXPECT_FALSE(manager->BottomMenu->IsShowMenuButton());
  // Hiding takes the native view away too, and showing again brings it back without another Go.
  page->Show(false, false);
  EXPECT_FALSE(page->WebView().visible);
  EXPECT_FALSE(page->gameObject()->activeSelf()) << "a page without its transition is switched off";
  page->Show(true, false);
  EXPECT_TRUE(page->WebView().visible);
  EXPECT_TRUE(page->gameObject()->activeSelf());
}

// A main tab laid out as the shipped one is: its button, then its pages' buttons under it.
constexpr const char* kLaidOutTabTemplate = R"(name: Tab
rect: {anchorMin: [0, 1], anchorMax: [1, 1], pivot: [0.5, 1], sizeDelta: [0, 90]}
components:
  - type: CUI_InstructionPage_TabObject
    fields: {mainTabButton: Main, subTabButton: [Sub], _defaultValue: true}
children:
  - name: Main
    rect: {anchorMin: [0, 1], anchorMax: [1, 1], pivot: [0.5, 1], sizeDelta: [0, 90]}
    components: [{type: Image}, {type: CUI_UGUIButton}]
  - name: Sub
    rect: {anchorMin: [0, 1], anchorMax: [1, 1], pivot: [0.5, 1], sizeDelta: [-30, 76], anchoredPosition: [15, -96]}
    components: [{type: Image}, {type: CUI_UGUIButton}, {type: CUI_InstructionPage_TabItem, fields: {button: Sub}}]
)";

// The categories stand one under the other down the column, each as tall as its shown pages make
// it: no page's button lies on another's, and closing a category draws the next one up.
TEST_F(InstructionPageTest, CategoriesStackDownTheColumnAndCloseUp) {
  // A second page beside the fixture's, because that one has neither a content column nor tabs
  // with rectangles to measure.
  GameObject* go = engine::GameObject::CreateUI("Instruction2");
  go->SetActive(false);
  CL_InstructionPage* laid = go->AddComponent<CL_InstructionPage>();
  GameObject* column = engine::GameObject::CreateUI("Content", go->transform());
  laid->content = engine::Ref<engine::Transform>(column->transform());
  std::string error;
  laid->tabObjectPrefabs = engine::ObjectTemplate::Parse("Tab", kLaidOutTabTemplate, "tab.yaml", error);
  ASSERT_TRUE(laid->tabObjectPrefabs) << error;
  go->SetActive(true);
  manager->StartCoroutine(laid->SetUp());
  Step();
  ASSERT_EQ(laid->TabObjects().size(), 2u);
  auto top = [](CUI_InstructionPage_TabObject* t) {
    // The tabs hang from the top of the column, so a position further down is a more negative y.
    // The cast is used unchecked and relies on the template giving its objects rectangles.
    return dynamic_cast<engine::RectTransform*>(t->transform())->anchoredPosition().y;
  };
  auto height = [](CUI_InstructionPage_TabObject* t) { return dynamic_cast<engine::RectTransform*>(t->transform())->sizeDelta().y; };
  CUI_InstructionPage_TabObject* battle = laid->TabObjects()[0].Get();
  CUI_InstructionPage_TabObject* menu = laid->TabObjects()[1].Get();
  // The button, then three pages of 76 with a gap of 6 over each.
  EXPECT_FLOAT_EQ(height(battle), 90.0f + 3 * 82.0f);
  EXPECT_FLOAT_EQ(top(battle), 0.0f);
  // With 90 + 3 * 82 = 336 for the open category and a gap of 14, the second one starts at -350.
  EXPECT_FLOAT_EQ(top(menu), -(height(battle) + 14.0f));
  std::vector<float> pageTops;
  for (size_t i = 0; i < battle->UsedTabs(); ++i)
    pageTops.push_back(dynamic_cast<engine::RectTransform*>(battle->subTabButton[i]->transform())->anchoredPosition().y);
  // The first button keeps the template's -96, and each further one lies 76 + 6 = 82 lower: -178,
  // then -260.
  EXPECT_EQ(pageTops, (std::vector<float>{-96.0f, -178.0f, -260.0f}));

  // No frame is stepped before the checks, so closing must lay the column out at once; the second
  // category moves from -350 to -104.
  battle->tabOpen(false);
  EXPECT_FLOAT_EQ(height(battle), 90.0f);
  EXPECT_FLOAT_EQ(top(menu), -(90.0f + 14.0f)) << "the next category comes up under the closed one";
}

}  // namespace
