#include "lobby/pages/CNewsPage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "assets/CAssetLoader.h"
#include "core/device/CPlayerPrefs.h"
#include "engine/app/Resources.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/app/Application.h"
#include "engine/native/AndroidActivity.h"
#include "engine/app/Screen.h"
#include "engine/native/WebView.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "engine/net/WebRequest.h"
#include "engine/object/GameObject.h"
#include "lobby/pages/BannerModel.h"
#include "lobby/pages/CL_LobbyBannerController.h"
#include "lobby/pages/CL_NewsPage.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/LobbyShellTestSupport.h"
#include "data/CGameSetting.h"
#include "lobby/pages/CL_InstructionPage.h"
#include "net/CLoginServer.h"
#include "publish/kits/CPublishKitFactory.h"
#include "publish/kits/CPublishKitHooks.h"
#include "publish/kits/CPublishManager.h"
#include "net/CWebBase.h"
#include "server/ContentServer.h"
#include "core/device/CPlayerSetting.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kContent = std::string(CLIENT_SOURCE_DIR) + "/content/lobby";

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

Converter::Instant At(const char* iso) { return *Converter::ParseDateTime(iso); }

TEST(NewsDocument, ReadsTabsItemsAndTimesAndRefusesWhatIsNoNewsList) {
  CNewsPage::LocalizedNewData doc;
  std::string error;
  ASSERT_TRUE(CNewsPage::ParseDocument(R"({"LocalizedData": {
      "ja-jp": {"NewsData": [{"Title": "A", "LastUpdated": 7, "Data": [
        {"ContentText": "x", "Url": "News/a.html", "TimeStart": "2026-12-01T08:00:00+08:00", "TimeEnd": null},
        {"HeaderText": 5, "TimeEnd": "not a time"}, 3]}, "junk"]},
      "en": {}}})",
                                       doc, error))
      << error;
  ASSERT_EQ(doc.LocalizedData.Size(), 2u);
  EXPECT_EQ(doc.LocalizedData.begin()->first, "ja-jp");  // the text's order, not sorted
  const auto& tabs = doc.LocalizedData.Find("ja-jp")->NewsData;
  ASSERT_EQ(tabs.size(), 1u);
  EXPECT_EQ(tabs[0].LastUpdated, 7);
  ASSERT_EQ(tabs[0].Data.size(), 2u);
  EXPECT_EQ(tabs[0].Data[0].TimeStart, At("2026-12-01T00:00:00Z"));
  EXPECT_FALSE(tabs[0].Data[0].TimeEnd);
  // Members of the wrong type keep their defaults; an unreadable time leaves that side open.
  EXPECT_EQ(tabs[0].Data[1].HeaderText, "");
  EXPECT_EQ(tabs[0].Data[1].Url, CL_NewsPage_NewsModel().Url);
  EXPECT_FALSE(tabs[0].Data[1].TimeEnd);
  EXPECT_TRUE(doc.LocalizedData.Find("en")->NewsData.empty());

  for (const char* bad : {"", "<html>502</html>", "[]", "{}", R"({"LocalizedData": []})"}) {
    error.clear();
    EXPECT_FALSE(CNewsPage::ParseDocument(bad, doc, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

TEST(NewsDocument, LanguageGroupFallsBackToTheDefaultThenTheFirst) {
  CNewsPage::LocalizedNewData doc;
  std::string error;
  ASSERT_TRUE(CNewsPage::ParseDocument(
      R"({"LocalizedData": {"ja-jp": {"NewsData": [{"Title": "J"}]}, "zh-cn": {"NewsData": [{"Title": "C"}]}}})", doc,
      error));
  CNewsPage::LocalizedNewData noDefault;
  ASSERT_TRUE(CNewsPage::ParseDocument(
      R"({"LocalizedData": {"zh-tw": {"NewsData": [{"Title": "T"}]}, "en": {"NewsData": [{"Title": "E"}]}}})",
      noDefault, error));
  struct Case {
    const CNewsPage::LocalizedNewData* doc;
    const char* language;
    const char* title;
  } cases[] = {{&doc, "ja-jp", "J"}, {&doc, "en", "C"}, {&doc, "", "C"}, {&noDefault, "ja-jp", "T"},
               {&noDefault, "en", "E"}};
  for (const auto& c : cases) {
    const auto* group = CNewsPage::GroupFor(*c.doc, c.language);
    ASSERT_NE(group, nullptr) << c.language;
    EXPECT_EQ(group->NewsData.at(0).Title, c.title) << c.language;
  }
  EXPECT_EQ(CNewsPage::GroupFor(CNewsPage::LocalizedNewData(), "en"), nullptr);
}

TEST(NewsDocument, ItemWindowBubblesAndPagePaths) {
  const auto now = At("2026-12-27T12:00:00Z");
  CL_NewsPage_NewsModel open, endsNow, startsNow, later;
  endsNow.TimeEnd = now;
  startsNow.TimeStart = now;
  later.TimeStart = now + 1ms;
  open.ContentText = "open";
  startsNow.ContentText = "starts";
  const auto visible = CNewsPage::VisibleItems({open, endsNow, startsNow, later}, now);
  ASSERT_EQ(visible.size(), 2u);
  EXPECT_EQ(visible[0].ContentText, "open");
  EXPECT_EQ(visible[1].ContentText, "starts");

  struct Bubble {
    const char* mark;
    int64_t lastUpdated;
    bool shows;
  } bubbles[] = {{"-1", 0, true}, {"-1", -1, false}, {"100", 101, true}, {"100", 100, false},
                 {"abc", 5, false}, {"12x", 50, false}, {"", 5, false}};
  for (const auto& b : bubbles) EXPECT_EQ(CNewsPage::ShowsBubble(b.mark, b.lastUpdated), b.shows) << b.mark << " " << b.lastUpdated;

  struct Path {
    const char* path;
    bool safe;
  } paths[] = {{"News/a.html", true},       {"News/sub/b c.html", true}, {"News/../secret.html", false},
               {"/etc/News/a.html", false}, {"News/a.htm", false},       {"News/.html", false},
               {"Other/a.html", false},     {"News\\a.html", false},     {"file://News/a.html", false},
               {"News/./a.html", false}};
  for (const auto& p : paths) EXPECT_EQ(CNewsPage::IsPackagedPathSafe(p.path), p.safe) << p.path;
}

TEST(NewsDocument, WebViewMarginsRoundHalvesToEvenAndProgressSpeeds) {
  // A native view twice the UI's width and height: 1.25 * 2 = 2.5 -> 2, 1.75 * 2 = 3.5 -> 4.
  const auto m = CNewsPage::WebViewMargins(1.25f, 1.75f, 100.0f - 2.25f, 50.0f - 0.75f, 100.0f, 50.0f, 200.0f, 100.0f);
  EXPECT_EQ(m.left, 2);
  EXPECT_EQ(m.top, 4);
  EXPECT_EQ(m.right, 4);   // 4.5 -> 4
  EXPECT_EQ(m.bottom, 2);  // 1.5 -> 2
  struct Speed {
    float t, p, speed;
  } speeds[] = {{0.0f, 0.5f, 5.0f}, {0.3f, 0.5f, 2.5f}, {0.5f, 0.5f, 0.1f}, {0.96f, 0.5f, 0.01f}, {0.95f, 0.9f, 0.1f}};
  for (const auto& s : speeds) EXPECT_FLOAT_EQ(CNewsPage::ProgressSpeed(s.t, s.p), s.speed) << s.t << " " << s.p;
}

TEST(NewsPageUrl, TabTitleAndItemIndexOfTheAddress) {
  struct Case {
    const char* url;
    const char* tab;
    int32_t index;
  } cases[] = {{"", "", 0},       {"Events", "Events", 0}, {"Events/2", "Events", 2}, {"Events/x", "Events", 0},
               {"Events/2x", "Events", 0}, {"Events/-1", "Events", -1}, {"Events/3/more", "Events", 3}};
  for (const auto& c : cases) {
    const auto [tab, index] = CL_NewsPage::ParseUrl(c.url);
    EXPECT_EQ(tab, c.tab) << c.url;
    EXPECT_EQ(index, c.index) << c.url;
  }
}

// The lobby's documents as the local content server serves them from the sample content, read
// by the client's own web client and readers.
class LobbyContentTest : public lobby_testing::LobbyShellFixture {
 protected:
  void SetUp() override {
    LobbyShellFixture::SetUp();
    ASSERT_TRUE(srv.Start());
    engine::WebRequest::SetTrustedCaFile(srv.Tls().caCert);
    // What the local server serves: the content network folder the build writes.
    srv.LoadFolder(CLIENT_CONTENT_NETWORK_DIR);
    engine::Application::SetStreamingAssetsPath(kContent + "/pages");
    CPlayerSetting::Language("en");
  }
  void TearDown() override {
    engine::WebRequest::SetTrustedCaFile("");
    srv.Stop();
    LobbyShellFixture::TearDown();
  }
  // Steps the engine until done() or 20 s. While a transfer runs, the game's real-time clock moves
  // no faster than the wall's, so a transfer's time limit is not spent before a busy machine
  // answers.
  void RunUntil(const std::function<bool()>& done) {
    WaitBudget budget(20s);
    while (!done() && !budget.Spent()) {
      StepWaiting();
      budget.Frame();
      std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(done());
  }
  CNewsPage* MakePanel() {
    auto* panel = engine::GameObject::CreateUI("_Prefab_NewsPage")->AddComponent<CNewsPage>();
    panel->SetDefaultUrl(srv.BaseUrl() + "lobby/news_list.json");
    return panel;
  }

  server::ContentServer srv;
};

// The shipped panel template: its tab buttons show the tabs with their bubbles, its list one item
// view per visible item of the tab, the loading indicator while the list comes, and a press on a
// tab, an item or the exit button does what the player asks.
TEST_F(LobbyContentTest, ThePanelIsMadeOnceUnderTheUpperCanvasAndHidden) {
  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
  engine::Resources::ClearCache();
  CLobbyManager* manager = EnterLobby();
  ASSERT_TRUE(manager && manager->UpperCanvasWrap);
  ASSERT_EQ(CNewsPage::Instance(), nullptr);
  bool done = false;
  manager->StartCoroutine([](bool* d) -> engine::IEnumerator {
    co_yield CL_NewsPage::PreSetUp();
    *d = true;
  }(&done));
  // Made at once (the router shows the page before this ends), far outside every camera.
  ASSERT_NE(CNewsPage::Instance(), nullptr);
  EXPECT_EQ(CNewsPage::Instance()->transform()->localPosition().x, CL_NewsPage::kFarAway);
  RunUntil([&] { return done; });
  CNewsPage* panel = CNewsPage::Instance();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->transform()->parent(), manager->UpperCanvasWrap.Get());
  EXPECT_EQ(panel->transform()->localPosition(), engine::Vector3(0.0f, 0.0f, 0.0f)) << "back in place once hidden";
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  // A second call makes nothing.
  done = false;
  manager->StartCoroutine([](bool* d) -> engine::IEnumerator {
    co_yield CL_NewsPage::PreSetUp();
    *d = true;
  }(&done));
  Step();
  EXPECT_TRUE(done);
  EXPECT_EQ(CNewsPage::Instance(), panel);
}

TEST_F(LobbyContentTest, ThePanelFromItsTemplateShowsTabsItemsAndItsExits) {
  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
  engine::Resources::ClearCache();
  auto tpl = CAssetLoader::GetAsset<engine::ObjectTemplate>(CNewsPage::kTemplateId);
  ASSERT_TRUE(tpl);
  CNewsPage* panel = tpl->Instantiate()->GetComponent<CNewsPage>();
  ASSERT_TRUE(panel);
  ASSERT_EQ(panel->TabButtons.size(), 4u);
  panel->SetDefaultUrl(srv.BaseUrl() + "lobby/news_list.json");
  CPlayerPrefs::SetPlayerPrefs(CNewsPage::kPrefsCategory, "Events_LastChecked", std::string("1766700000"));
  Step();
  bool done = false;
  CGlobalManager::Instance()->StartCoroutine([](CNewsPage* p, bool* d) -> engine::IEnumerator {
    co_yield p->CoRefreshNews();
    *d = true;
  }(panel, &done));
  Step();
  EXPECT_TRUE(panel->LoadingShown()) << "the list is on its way";
  RunUntil([&] { return done; });
  // Then the first item's page is on its way, and the indicator goes once it has come.
  RunUntil([&] { return panel->WebViewShown(); });
  Step();
  EXPECT_FALSE(panel->LoadingShown());

  const auto& tabs = panel->Tabs();
  for (size_t i = 0; i < 4; ++i) {
    CL_NewsPage_TabButton* button = panel->TabButtons[i].Get();
    ASSERT_TRUE(button) << i;
    EXPECT_EQ(button->Title(), tabs[i].Title) << i;
    EXPECT_EQ(button->ShowBubble(), tabs[i].ShowBubble) << i;
  }
  EXPECT_TRUE(panel->TabButtons[2]->ShowBubble());
  ASSERT_EQ(panel->ItemViews().size(), panel->NewsModels()->size());
  ASSERT_EQ(panel->ItemViews().size(), 2u);
  EXPECT_TRUE(panel->ItemViews()[0]->Active());
  EXPECT_FALSE(panel->ItemViews()[1]->Active());
  EXPECT_FLOAT_EQ(panel->ItemViews()[1]->transform()->localPosition().y - panel->ItemViews()[0]->transform()->localPosition().y,
                  -panel->ItemViews()[0]->_step)
      << "items stand one under the other";

  // A press on the second item selects it; a press on another tab shows that tab's items.
  panel->ItemViews()[1]->_button->CallOnPressed();
  EXPECT_TRUE(panel->ItemViews()[1]->Active());
  EXPECT_FALSE(panel->ItemViews()[0]->Active());
  panel->TabButtons[1]->_button->CallOnPressed();
  EXPECT_EQ(panel->CurrentPage(), tabs[1].Title);
  Step();
  EXPECT_EQ(panel->ItemViews().size(), panel->NewsModels()->size());

  // The exit button leaves the news.
  panel->Show(true, false);
  ASSERT_TRUE(panel->IsShow());
  panel->ExitBtn->CallOnPressed();
  EXPECT_FALSE(panel->IsShow());
}

TEST_F(LobbyContentTest, NewsPanelReadsTheServedListBuildsTabsAndOpensItems) {
  CNewsPage* panel = MakePanel();
  ASSERT_EQ(CNewsPage::Instance(), panel);
  CPlayerPrefs::SetPlayerPrefs(CNewsPage::kPrefsCategory, "Events_LastChecked", std::string("1766700000"));
  bool done = false;
  CGlobalManager::Instance()->StartCoroutine([](CNewsPage* p, bool* d) -> engine::IEnumerator {
    co_yield p->CoRefreshNews();
    *d = true;
  }(panel, &done));
  RunUntil([&] { return done; });
  ASSERT_TRUE(panel->Data());
  EXPECT_EQ(srv.RequestCount("lobby/news_list.json"), 1);

  // One tab per button, from the player's language; a bubble where the read mark is older.
  const auto& tabs = panel->Tabs();
  ASSERT_EQ(tabs.size(), 4u);
  EXPECT_EQ(tabs[0].Title, "Notices");
  EXPECT_EQ(tabs[3].Title, "Guides");
  EXPECT_FALSE(tabs[0].ShowBubble);  // shown now, so marked read
  EXPECT_FALSE(tabs[1].ShowBubble);
  EXPECT_TRUE(tabs[2].ShowBubble);
  EXPECT_NE(CPlayerPrefs::GetPlayerPrefs(CNewsPage::kPrefsCategory, "Notices_LastChecked", "-1"), "-1");

  // The first tab's ended item is left out; item 0 opens its web page.
  ASSERT_TRUE(panel->NewsModels());
  ASSERT_EQ(panel->NewsModels()->size(), 2u);
  EXPECT_TRUE(panel->NewsModels()->at(0).Selected);
  RunUntil([&] { return panel->WebViewAddress() == "https://localhost/news/winter.html"; });

  // A packaged page is shown from the data folder once its companions lie beside it.
  panel->SelectItem(1);
  RunUntil([&] { return panel->WebViewAddress().rfind("file://", 0) == 0; });
  const fs::path data = engine::Application::persistentDataPath();
  for (const char* f : {"News/maintenance.jpg", "News/maintenance.js", "News/maintenance.html"})
    EXPECT_EQ(ReadText(data / f), ReadText(fs::path(kContent) / "pages" / f)) << f;

  // A title no tab has ends on the first tab; a known one opens at its visible item.
  panel->SelectTab("Nowhere", 0);
  EXPECT_EQ(panel->CurrentPage(), "Notices");
  EXPECT_EQ(panel->ActiveTab(), 0);
  panel->SelectTab("Events", 0);
  EXPECT_EQ(panel->ActiveTab(), 1);
  RunUntil([&] { return panel->WebViewAddress() == "https://localhost/news/drops.html"; });
  // An index past the visible items loads nothing and keeps the last page.
  panel->SelectItem(5);
  StepFrames(3);
  EXPECT_EQ(panel->WebViewAddress(), "https://localhost/news/drops.html");

  // Showing again within the minute reuses the document.
  panel->Show(false, false);
  panel->Show(true, false);
  StepFrames(3);
  EXPECT_EQ(srv.RequestCount("lobby/news_list.json"), 1);
}

TEST_F(LobbyContentTest, NewsPanelKeepsItsDocumentWhenTheReplyIsNoNewsList) {
  CNewsPage* panel = MakePanel();
  CNewsPage::LocalizedNewData kept;
  kept.LocalizedData.Set("en", CNewsPage::NewsDataGroup{{CNewsPage::NewsData{"Kept", {}, 0}}, 0});
  panel->SetData(kept);
  srv.PutFile("lobby/news_list.json", std::string("<html>maintenance</html>"));
  bool done = false;
  CGlobalManager::Instance()->StartCoroutine([](CNewsPage* p, bool* d) -> engine::IEnumerator {
    co_yield p->CoRefreshNews();
    *d = true;
  }(panel, &done));
  RunUntil([&] { return done; });
  EXPECT_EQ(panel->Tabs().at(0).Title, "Kept");
  EXPECT_EQ(panel->CurrentPage(), "Kept");
}

TEST_F(LobbyContentTest, ATabAskedForAfterALanguageChangeEndsOnTheNewLanguagesTabs) {
  CNewsPage* panel = MakePanel();
  using Tab = CNewsPage::NewsData;
  CNewsPage::LocalizedNewData data;
  data.LocalizedData.Set("en", CNewsPage::NewsDataGroup{{Tab{"Notices", {}, 0}, Tab{"Events", {}, 0}}, 0});
  data.LocalizedData.Set("ja-jp", CNewsPage::NewsDataGroup{{Tab{"Oshirase", {}, 0}, Tab{"Ibento", {}, 0}}, 0});
  panel->SetData(data);
  panel->SetupTabs("");
  EXPECT_EQ(panel->CurrentPage(), "Notices");
  // The player switches language, then a banner's link asks for a tab by its caption in the old
  // language: the same tab opens, under the new language's caption.
  CPlayerSetting::Language("ja-jp");
  panel->SelectTab("Events", 0);
  EXPECT_EQ(panel->CurrentPage(), "Ibento");
  EXPECT_EQ(panel->Tabs().at(0).Title, "Oshirase");
  EXPECT_EQ(panel->Tabs().at(1).Title, "Ibento");
  EXPECT_EQ(panel->ActiveTab(), 1);
  // A caption no language has ends on the first tab.
  panel->SelectTab("Nowhere", 0);
  EXPECT_EQ(panel->CurrentPage(), "Oshirase");
  EXPECT_EQ(panel->ActiveTab(), 0);
}

TEST_F(LobbyContentTest, ANetworkFailureTellsThePlayerAndRetriesWhenTheyCloseTheBox) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  ASSERT_TRUE(ui);
  ui->StartCoroutine(ui->Setup());
  CNewsPage* panel = MakePanel();
  srv.SetFault(0, "lobby/news_list.json", server::Fault{server::Fault::Kind::Error500, 0, 1, 0, -1});
  bool done = false;
  CGlobalManager::Instance()->StartCoroutine([](CNewsPage* p, bool* d) -> engine::IEnumerator {
    co_yield p->CoRefreshNews();
    *d = true;
  }(panel, &done));
  RunUntil([&] { return !ui->OpenBoxes().empty(); });
  const int32_t asked = srv.RequestCount("lobby/news_list.json");
  EXPECT_GE(asked, 1);
  // While the box is open nothing is asked again, however long the player waits.
  for (int i = 0; i < 300; ++i) Step(0.016f, 0.016);
  EXPECT_EQ(srv.RequestCount("lobby/news_list.json"), asked);
  EXPECT_FALSE(done);
  srv.ClearFaults();
  CUI_MessageBox* box = ui->OpenBoxes().front();
  for (int i = 0; i < 25; ++i) Step(0.016f, 0.016);  // past the box's opening
  box->Ok->SimulateClickOnce();
  RunUntil([&] { return done; });
  EXPECT_EQ(srv.RequestCount("lobby/news_list.json"), asked + 1);
  ASSERT_TRUE(panel->Data());
  EXPECT_EQ(panel->Tabs().at(0).Title, "Notices");
}

TEST_F(LobbyContentTest, ServedBannerListReadsAndFilters) {
  auto reply = std::make_shared<CWebBase::WebRespond>();
  reply->IgnoreQueue = true;
  bool done = false;
  CGlobalManager::Instance()->StartCoroutine(
      [](std::shared_ptr<CWebBase::WebRespond> r, std::string url, bool* d) -> engine::IEnumerator {
        co_yield CGlobalManager::LoginServer()->WebRequestGet(r, url);
        *d = true;
      }(reply, srv.BaseUrl() + "lobby/banner_list.json", &done));
  RunUntil([&] { return done; });
  ASSERT_FALSE(reply->isError()) << reply->err;
  BannerModel::Lists lists;
  std::string error;
  ASSERT_TRUE(BannerModel::ParseDocument(reply->text, lists, error)) << error;
  const auto* en = CL_LobbyBannerController::ListFor(lists, "en");
  ASSERT_NE(en, nullptr);
  ASSERT_EQ(en->size(), 3u);
  EXPECT_EQ(en->at(0).UrlType, BannerModel::URLType::LobbyURL);
  EXPECT_EQ(en->at(0).LobbyUrl, "News/Notices/0");
  // On 2026-12-27: the permanent and the open banner show, the ended one does not.
  const int64_t now = At("2026-12-27T00:00:00Z").time_since_epoch().count();
  const auto shown = CL_LobbyBannerController::FilteredBannerModels(en, 1000000, 1000000, now);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].WebUrl, "https://localhost/shop");
  EXPECT_EQ(CL_LobbyBannerController::ListFor(lists, "ja-jp"), en);  // the first list
}

// The server list the kit fetches when it holds no news address yet: the one the test names, or
// a failed download.
std::string g_listedNewsUrl;
engine::IEnumerator ListWithNews(std::shared_ptr<CPublishKitHooks::ServerListReply> out) {
  if (g_listedNewsUrl.empty()) {
    out->err = "ERROR_NETWORK";
    co_return;
  }
  out->server = std::make_shared<CPublishKitHooks::ServerList>();
  out->server->newsList = g_listedNewsUrl;
  co_return;
}

TEST_F(LobbyContentTest, WithoutANewsAddressThePanelAsksForTheServerListAndFallsBackWhenItFails) {
  auto kit = CPublishKitFactory::Make(CPublisher::NoPublisher);
  ASSERT_TRUE(kit);
  CGlobalManager::Publish()->publishKit = kit;
  WriteAllPageTemplates();
  EnterLobby();
  ASSERT_TRUE(kit->NewsListUrl.empty());
  CPublishKitHooks::Game game;
  game.FetchServerList = &ListWithNews;
  CPublishKitHooks::Install(game);
  g_listedNewsUrl = srv.BaseUrl() + "lobby/news_list.json";
  CUI_URL::Go("Lobby/News/Events/0", nullptr);
  RunUntil([] { return CNewsPage::Instance() && CNewsPage::Instance()->IsReady(); });
  CNewsPage* panel = CNewsPage::Instance();
  EXPECT_EQ(kit->NewsListUrl, g_listedNewsUrl);
  EXPECT_EQ(panel->DefaultUrl(), g_listedNewsUrl);
  // The web view was set up with its callbacks, and a finished load asked for the user agent: the
  // load finishes some frames after the address is set, later on a busy machine.
  auto* view = panel->gameObject()->GetComponentInChildren<engine::WebView>(true);
  ASSERT_NE(view, nullptr);
  RunUntil([&] {
    return panel->WebViewAddress() == "https://localhost/news/drops.html" && !view->EvaluatedScripts().empty();
  });
  EXPECT_TRUE(view->Initialised());
  EXPECT_TRUE(view->GetCallbacks().transparent);
  EXPECT_TRUE(view->GetCallbacks().message && view->GetCallbacks().error && view->GetCallbacks().started);
  ASSERT_FALSE(view->EvaluatedScripts().empty());
  EXPECT_EQ(view->EvaluatedScripts().back(), CNewsPage::kUserAgentScript);
  const size_t asked = view->EvaluatedScripts().size();
  view->RaiseLoaded("https://localhost/news/drops.html");
  EXPECT_EQ(view->EvaluatedScripts().size(), asked + 1);

  // A list that cannot be fetched leaves the panel on the design's default address.
  const std::string listed = g_listedNewsUrl;
  kit->NewsListUrl.clear();
  g_listedNewsUrl.clear();
  const engine::Ref<CNewsPage> ref(panel);
  CGlobalManager::Instance()->StartCoroutine([](engine::Ref<CNewsPage> p) -> engine::IEnumerator {
    if (CNewsPage* n = p.Get()) co_yield n->SetUp();
  }(ref));
  // The default address lies on the publisher's server, out of reach here: only its choice is seen.
  RunUntil([&] { return panel->DefaultUrl() != listed; });
  EXPECT_NE(panel->DefaultUrl().find("/pl/news_list_00"), std::string::npos);
  EXPECT_TRUE(kit->NewsListUrl.empty());
  CPublishKitHooks::Reset();
  CGlobalManager::Publish()->publishKit.reset();
}

TEST_F(LobbyContentTest, NewsUrlOpensThePanelAtTheTabAndItemOfTheAddress) {
  auto kit = CPublishKitFactory::Make(CPublisher::NoPublisher);
  ASSERT_TRUE(kit);
  kit->NewsListUrl = srv.BaseUrl() + "lobby/news_list.json";
  CGlobalManager::Publish()->publishKit = kit;
  WriteAllPageTemplates();
  EnterLobby();
  CUI_URL::Go("Lobby/News/Events/0", nullptr);
  RunUntil([] { return CNewsPage::Instance() && CNewsPage::Instance()->IsReady(); });
  CNewsPage* panel = CNewsPage::Instance();
  EXPECT_EQ(panel->DefaultUrl(), kit->NewsListUrl);
  RunUntil([&] { return panel->WebViewAddress() == "https://localhost/news/drops.html"; });
  EXPECT_TRUE(panel->IsShow());
  EXPECT_EQ(panel->CurrentPage(), "Events");
  CLobbyPageBase* page = CLobbyManager::Instance()->getPage("News");
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->gameObject()->activeInHierarchy());

  // A page opened over the news leaves the news page shown under it; the web view, which lies over
  // every page, hides until the news is the current page again.
  RunUntil([&] { return panel->WebView() && panel->WebView()->GetVisibility(); });
  ASSERT_TRUE(panel->WebView()->GetVisibility());
  CUI_URL::Go("Lobby/Mission", nullptr);
  StepFrames(10);
  EXPECT_TRUE(page->gameObject()->activeInHierarchy());
  EXPECT_FALSE(panel->WebView()->GetVisibility()) << "the news article would lie over the mission page";
  CLobbyManager::Instance()->UrlBack();
  RunUntil([&] { return panel->WebView()->GetVisibility(); });
  EXPECT_TRUE(panel->WebView()->GetVisibility()) << "back on the news, its article shows again";

  // Left with the back key, the page's own frame goes with the panel.
  CLobbyManager::Instance()->UrlBack();
  RunUntil([&] { return !panel->IsShow(); });
  EXPECT_FALSE(page->gameObject()->activeSelf());
  CGlobalManager::Publish()->publishKit.reset();
}

// The help structure of the sample game's settings, with its packaged pages for every language.
TEST_F(LobbyContentTest, SampleHelpStructureAndPackagedPagesRead) {
  fs::copy_file(fs::path(CLIENT_RESOURCES_DIR) / "_db_gamesetting.asset",
                fs::path(resources_.path()) / "_db_gamesetting.asset", fs::copy_options::overwrite_existing);
  CGameSetting::Init();
  const auto help = CL_InstructionPage::ReadStructure();
  ASSERT_EQ(help.m_Pages.size(), 2u);
  EXPECT_EQ(help.m_Pages[0].m_Category, "Menu");
  ASSERT_EQ(help.m_Pages[1].m_SubItem.size(), 2u);
  for (const auto& page : help.m_Pages)
    for (const auto& sub : page.m_SubItem)
      if (sub.m_Content.rfind("http", 0) != 0) EXPECT_TRUE(CL_InstructionPage::IsPackagedPathSafe(sub.m_Content, true)) << sub.m_Content;
  const fs::path data = engine::Application::persistentDataPath();
  for (const std::string& lang : CL_InstructionPage::AllLz()) {
    CL_InstructionPage::LoadStreamingAssets(lang);
    for (const char* page : {"storage.html", "battle.html"}) {
      const std::string name = lang + "_Instruction/" + page;
      EXPECT_EQ(ReadText(data / name), ReadText(fs::path(kContent) / "pages" / name)) << name;
    }
  }
  // A server list that names no news list: the sample's settings name no default either, so the
  // panel says so in one line and shows no news, fetching nothing (an address nobody serves would
  // bring the network box back after every retry).
  CNewsPage* panel = engine::GameObject::CreateUI("_Prefab_NewsPage")->AddComponent<CNewsPage>();
  panel->SetDefaultUrl("");
  engine::LogCapture logs;
  panel->StartCoroutine(panel->SetUp());
  RunUntil([&] { return panel->IsReady(); });
  StepFrames(10);
  EXPECT_EQ(panel->DefaultUrl(), "");
  EXPECT_EQ(panel->FetchCount(), 0);
  EXPECT_EQ(logs.Count(engine::LogType::Warning, "names no news list (newsList)"), 1u);
  EXPECT_EQ(logs.Count(engine::LogType::Warning, "ERROR_NETWORK_RETRY"), 0u);
}

// The native web view covers everything drawn by the UI: it is placed over the page's content
// rectangle by device pixels and hides itself while a popup is open, on the news panel and on
// the help page alike.
TEST_F(LobbyContentTest, WebViewsSitOverTheirPlaceholderAndHideUnderAPopup) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  ASSERT_TRUE(ui);
  ui->StartCoroutine(ui->Setup());
  StepFrames(2);
  // A UI drawn at half the native resolution: every margin doubles, halves rounding to even.
  struct TwiceTheUiContentView : engine::AndroidActivity {
    bool HasActivity() override { return true; }
    ViewSize GetViewSize(int32_t) override { return {1440, 2560}; }
  };
  engine::AndroidActivity::Install(std::make_shared<TwiceTheUiContentView>());
  engine::GameObject* canvasGo = engine::GameObject::CreateUI("Canvas");
  canvasGo->AddComponent<engine::Canvas>();
  auto* holder = static_cast<engine::RectTransform*>(
      engine::GameObject::CreateUI("Holder", canvasGo->transform())->transform());
  holder->sizeDelta({100, 200});
  // Laid out on the screen from x 1.25 to 101.25 and from 1.75 below the top (the canvas's centre
  // is the screen's).
  const engine::Vector2 centre(static_cast<float>(engine::Screen::width()) / 2.0f, static_cast<float>(engine::Screen::height()) / 2.0f);
  holder->anchoredPosition({51.25f - centre.x, static_cast<float>(engine::Screen::height()) - 101.75f - centre.y});
  const engine::WebView::Margins expected{2, 4, 1238, 2156};

  CNewsPage* panel = MakePanel();
  panel->WebContentPlaceHolder = engine::Ref<engine::RectTransform>(holder);
  CNewsPage::LocalizedNewData data;
  CL_NewsPage_NewsModel item;
  item.Url = "https://localhost/news/winter.html";
  data.LocalizedData.Set("en", CNewsPage::NewsDataGroup{{CNewsPage::NewsData{"Notices", {item}, 0}}, 0});
  panel->Show(true, false);
  panel->SetData(data);
  panel->SetupTabs("");
  // The page is downloaded before the view shows it.
  RunUntil([&] { return panel->WebViewShown(); });
  ASSERT_TRUE(panel->WebViewShown());
  engine::WebView* view = panel->WebView();
  ASSERT_TRUE(view);
  EXPECT_TRUE(view->GetVisibility());
  EXPECT_EQ(view->Url(), "https://localhost/news/winter.html");
  EXPECT_EQ(view->GetMargins(), expected);
  EXPECT_FALSE(view->MarginsRelative());

  CL_InstructionPage* help = engine::GameObject::CreateUI("Help")->AddComponent<CL_InstructionPage>();
  help->WebContentPlaceholder = engine::Ref<engine::RectTransform>(holder);
  help->Show(true, false);
  help->LoadUrlSafe("https://localhost/help/index.html");
  // A web page shows once whole, after the frames a new load gives the view to leave the last one.
  StepFrames(CL_InstructionPage::kStalePageFrames + 3);
  ASSERT_TRUE(help->WebView().visible);
  EXPECT_EQ(help->NativeWebView()->GetMargins(), expected);

  // A popup opens: both views are gone within five frames and nothing else hides them.
  bool answered = false;
  CUI_MessageBox* box = ui->MessageBox("hello", CUI_MessageBox::MessageBoxType::OK,
                                       [&](CUI_MessageBox* b, CUI_MessageBox::Result) {
                                         answered = true;
                                         b->Dismiss();
                                       });
  ASSERT_TRUE(box);
  StepFrames(5);
  EXPECT_FALSE(view->GetVisibility());
  EXPECT_FALSE(panel->WebViewShown());
  EXPECT_FALSE(help->NativeWebView()->GetVisibility());
  // They stay hidden while it is open, and come back within five frames of its closing.
  for (int i = 0; i < 25; ++i) Step(0.016f, 0.016);
  EXPECT_FALSE(view->GetVisibility());
  box->Ok->SimulateClickOnce();
  for (int i = 0; i < 120 && CGlobalManager::UIOverlay()->HasOverlayItem(); ++i) Step(0.016f, 0.016);
  ASSERT_FALSE(CGlobalManager::UIOverlay()->HasOverlayItem());
  EXPECT_TRUE(answered);
  StepFrames(5);
  EXPECT_TRUE(view->GetVisibility());
  EXPECT_TRUE(help->NativeWebView()->GetVisibility());

  // The placeholder moves: the view follows; a hidden panel does not bring its view back.
  holder->anchoredPosition(holder->anchoredPosition() + engine::Vector2(10.0f, 0.0f));
  StepFrames(5);
  EXPECT_EQ(view->GetMargins().left, 22);
  panel->Show(false, false);
  ui->MessageBox("again", CUI_MessageBox::MessageBoxType::OK, nullptr);
  StepFrames(10);
  EXPECT_FALSE(view->GetVisibility());
}

// A web page is downloaded by the panel and handed to the view as text with its address as the
// base, the progress bar running its first half with the download and its second with the view's
// own load; a page that cannot be fetched at all shows empty once the bar is full.
TEST_F(LobbyContentTest, AWebPageIsDownloadedWithItsProgressAndHandedToTheViewAsText) {
  CNewsPage* panel = MakePanel();
  panel->Show(true, false);
  engine::GameObject* loading = engine::GameObject::CreateUI("Loading", panel->transform());
  auto* anim = loading->AddComponent<engine::Animator>();
  anim->AddState(CNewsPage::kProgressState, 1.0f);
  panel->ProgressAnimation = engine::Ref<engine::Animator>(anim);
  auto* bar = engine::GameObject::CreateUI("Fill", loading->transform())->AddComponent<engine::Image>();
  panel->ProgressBar = engine::Ref<engine::Image>(bar);
  struct Case {
    std::string url;
    std::string page;  // what the view is given
    bool failureLogged;
  };
  const Case cases[] = {{srv.BaseUrl() + "lobby/news_list.json", ReadText(fs::path(kContent) / "news_list.json"), false},
                        {"http://127.0.0.1:1/news/gone page.html", "", true}};
  for (const Case& c : cases) {
    engine::LogCapture logs;
    panel->LoadUrlSafe(c.url);
    StepFrames(1);
    EXPECT_FALSE(panel->WebViewShown()) << c.url << ": hidden while it loads";
    EXPECT_LT(panel->Progress(), 51) << c.url;
    RunUntil([&] { return panel->WebViewShown(); });
    Step();  // the bar is drawn where the animation ended
    engine::WebView* view = panel->WebView();
    ASSERT_TRUE(view);
    std::string address = c.url;
    for (size_t at = address.find(' '); at != std::string::npos; at = address.find(' ')) address.replace(at, 1, "%20");
    EXPECT_EQ(view->Url(), address);
    EXPECT_EQ(view->Html(), c.page) << c.url;
    EXPECT_EQ(panel->Progress(), 100);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1.0f) << "the bar ends full";
    EXPECT_EQ(logs.Contains("gone%20page.html: Error: "), c.failureLogged) << c.url;
  }
}

}  // namespace
