/*
 * Drives the page base and its two kinds of sub-page host inside a lobby shell set up afresh for
 * each test. Small page classes count or record the calls they receive, and the tests compare
 * those records with the addresses they navigated to. Loading and delayed blurs run over frames,
 * so these tests alternate requests with steps and check the state both during the wait and after
 * it.
 */
#include "lobby/shell/CLobbyPageBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "graphics/blur/PauseBlurTestSupport.h"
#include "lobby/shell/CLobbyPage_SimpleSubPage.h"
#include "lobby/shell/CLobbyPage_SubPageAsync.h"
#include "lobby/shell/LobbyShellTestSupport.h"
#include "ui/popups/CUI_Utility.h"

// A page that records what the shell asked of it.
class RecordingPage : public CLobbyPageBase {
 public:
  engine::IEnumerator SetUp() override {
    // Counted inside the coroutine body, so the number tells how often set-up really ran.
    ++setUps;
    co_return;
  }
  void Show(bool show, bool) override { shown = show; }
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override {
    // The base goes first so that the address fields are already updated when the call is
    // recorded.
    CLobbyPageBase::Go(parent, url, std::move(cson));
    // The bar keeps the two arguments apart: "Lobby/Forge|B" and "Lobby|Forge/B" would look the
    // same if joined with a slash.
    gos.push_back(parent + "|" + url);
    shown = true;
  }
  int setUps = 0;
  bool shown = false;
  std::vector<std::string> gos;
};
// The template written by the fixture names its component "RecordingPage", so the class has to be
// registered under that name to be loadable.
CLIENT_REGISTER_COMPONENT(RecordingPage);

// Exposes which way the host resolved an address: its own view, the plain OnGo hook, or a freshly
// loaded sub-page.
class TestHostPage : public CLobbyPage_SimpleSubPage {
 public:
  engine::IEnumerator SetUp() override { co_return; }
  bool selfShown = false;
  int onGo = 0;
  int loaded = 0;

 protected:
  void SelfShow(bool show, bool) override { selfShown = show; }
  void OnGo(const std::string&, const std::string&, const std::shared_ptr<CSON>&) override { ++onGo; }
  engine::IEnumerator OnSubPageLoaded(CLobbyPageBase*, std::string, std::shared_ptr<CSON>) override {
    ++loaded;
    co_return;
  }
};

// Fills in just the pure virtual methods, since the tests call the loading coroutine directly.
class TestAsyncHost : public CLobbyPage_SubPageAsync {
 public:
  engine::IEnumerator SetUp() override { co_return; }
  void Show(bool, bool) override {}
};

namespace {

using Blur = CLobbyPage_SimpleSubPage::CSubPageSetting::ECameraBlurMode;
using graphics_testing::AskedToBlur;

class LobbyPageBaseTest : public lobby_testing::LobbyShellFixture {
 protected:
  void SetUp() override {
    LobbyShellFixture::SetUp();
    WriteTemplate("Test_RecordingPage", "RecordingPage");
    manager = EnterLobby();
    blur = engine::GameObject::Create("Blur")->AddComponent<QvCameraPauseBlurRenderer>();
  }
  template <class T>
  T* Make(const char* name, engine::Transform* parent = nullptr) {
    return engine::GameObject::Create(name)->AddComponent<T>();
  }
  RecordingPage* Child(const char* name, engine::Component* host) {
    auto* page = Make<RecordingPage>(name);
    page->transform()->SetParent(host->transform());
    return page;
  }
  // A null page with a loader describes a sub-page to be loaded on demand; a null page without one
  // leaves the host nothing to navigate but itself.
  static CLobbyPage_SimpleSubPage::CSubPageSetting Setting(std::string url, CLobbyPageBase* page, Blur blur,
                                                          std::string loader = {}) {
    CLobbyPage_SimpleSubPage::CSubPageSetting s;
    s.PageUrl = std::move(url);
    s.Page = engine::Ref<CLobbyPageBase>(page);
    s.CameraBlur = blur;
    s.Loader = std::move(loader);
    return s;
  }

  CLobbyManager* manager = nullptr;
  QvCameraPauseBlurRenderer* blur = nullptr;
};

TEST_F(LobbyPageBaseTest, GoToSubPageReplacesThePageAddressAndAsksTheVetoWithItAppended) {
  auto* page = Make<RecordingPage>("Page");
  page->Go("Lobby/Forge", "Main", nullptr);
  std::vector<std::string> asked, followed;
  // Captured by reference below, so the same registered callback can start refusing later in the
  // test.
  bool allow = true;
  int pre = manager->AddPrePageChangeCallback([&](const std::string& url, const std::shared_ptr<CSON>&) {
    asked.push_back(url);
    return allow;
  });
  int post = manager->AddPostPageChangeCallback([&](const std::string& url, const std::shared_ptr<CSON>&) {
    // The page's address is read when the callback runs, so "after B" proves that Go came first;
    // called earlier, it would read "after Main".
    followed.push_back(url + " after " + page->Url());
  });

  page->GoToSubPage("B", nullptr);
  // From parent "Lobby/Forge" and address "Main", the veto sees "B" appended, while the navigation
  // itself puts "B" in the place of "Main".
  EXPECT_EQ(asked, (std::vector<std::string>{"Lobby/Forge/Main/B"}));
  EXPECT_EQ(page->gos.back(), "Lobby/Forge|B");
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/Forge/B");
  EXPECT_EQ(followed, (std::vector<std::string>{"Lobby/Forge/B after B"}));

  // An empty sub-address navigates the current one again and records it again.
  page->GoToSubPage("", nullptr);
  EXPECT_EQ(asked.back(), "Lobby/Forge/B");
  EXPECT_EQ(page->gos.back(), "Lobby/Forge|B");
  // Two entries for the same address: history does not fold the repeat into the first.
  EXPECT_EQ(History().Urls.size(), 2u);

  allow = false;
  page->GoToSubPage("C", nullptr);
  EXPECT_EQ(page->Url(), "B");
  EXPECT_EQ(History().Urls.size(), 2u);
  EXPECT_EQ(followed.size(), 2u);
  // Both callbacks hold references to locals of this test, so they must leave the manager before
  // the body ends.
  manager->RemovePrePageChangeCallback(pre);
  manager->RemovePostPageChangeCallback(post);
}

TEST_F(LobbyPageBaseTest, SimpleSubPageChoosesBySegment) {
  auto* host = Make<TestHostPage>("Host");
  RecordingPage* main = Child("Main", host);
  RecordingPage* detail = Child("Detail", host);
  host->SubPageSetting = {Setting("", main, Blur::UNCHANGED), Setting("Detail", detail, Blur::BLUR),
                          Setting("Plain", nullptr, Blur::UNCHANGED)};
  struct Case {
    const char* url;
    RecordingPage* page;  // the sub-page navigated, or none
    const char* go;
    bool selfShown;
    int onGo;
  };
  // Only the first segment picks the setting: "Detail/Unit/3" matches "Detail", which moves into
  // the parent address, and "Unit/3" is passed on. The empty setting adds no segment, so its page
  // gets "Lobby/Team" and an empty address.
  const Case cases[] = {
      {"", main, "Lobby/Team|", false, 0},
      {"Detail/Unit/3", detail, "Lobby/Team/Detail|Unit/3", false, 0},
      {"Nope", nullptr, "", true, 0},
      {"Plain", nullptr, "", false, 1},
  };
  for (const Case& c : cases) {
    // The records are cleared for each row but selfShown is not. The "Nope" row leaves it true, so
    // the "Plain" row after it passes only if the host hides its own view again.
    main->gos.clear();
    detail->gos.clear();
    host->onGo = 0;
    host->Go("Lobby/Team", c.url, nullptr);
    EXPECT_EQ(host->selfShown, c.selfShown) << c.url;
    EXPECT_EQ(host->onGo, c.onGo) << c.url;
    // Both pages are checked in each row, so navigating the wrong one as well as the right one
    // also fails.
    for (RecordingPage* p : {main, detail}) {
      if (p == c.page)
        EXPECT_EQ(p->gos, (std::vector<std::string>{c.go})) << c.url;
      else
        EXPECT_TRUE(p->gos.empty()) << c.url;
    }
  }
  // The sub-page already there applied its blur at once, without a loading box.
  EXPECT_TRUE(AskedToBlur(blur));
  EXPECT_TRUE(CGlobalManager::UIUtility()->LoadingBoxIdList.empty());

  // Without an empty setting an empty address shows the host's own view.
  auto* bare = Make<TestHostPage>("Bare");
  bare->SubPageSetting = {Setting("Detail", Child("D", bare), Blur::UNCHANGED)};
  bare->Go("Lobby/Team", "", nullptr);
  EXPECT_TRUE(bare->selfShown);
}

TEST_F(LobbyPageBaseTest, SimpleSubPageLoadsALazySubPageOnceForOverlappingRequests) {
  auto* host = Make<TestHostPage>("Host");
  host->Go("Lobby/Team", "", nullptr);
  host->SubPageSetting = {Setting("Lazy", nullptr, Blur::UNCHANGED, "Test_RecordingPage")};
  host->Go("Lobby/Team", "Lazy/First", nullptr);
  // One step leaves the load in progress, so the second request arrives while the first is still
  // waiting.
  Step();
  EXPECT_TRUE(host->SubPageSetting[0].IsLoading());
  host->Go("Lobby/Team", "Lazy/Second", nullptr);
  StepFrames(60);
  auto* page = dynamic_cast<RecordingPage*>(host->GetSubPageByUrl("Lazy"));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->transform()->parent(), host->transform());
  // A second load would show up here as another child, even if the lookup returned just one page.
  EXPECT_EQ(host->transform()->childCount(), 1);
  EXPECT_EQ(page->setUps, 1);
  EXPECT_EQ(host->loaded, 1);
  // Neither request is dropped: the single loaded page is navigated for both, in the order they
  // were made.
  EXPECT_EQ(page->gos, (std::vector<std::string>{"Lobby/Team/Lazy|First", "Lobby/Team/Lazy|Second"}));
  EXPECT_TRUE(CGlobalManager::UIUtility()->LoadingBoxIdList.empty());
}

TEST_F(LobbyPageBaseTest, SubPageAsyncCachesLoadedPagesAndRetriesAFailedLoad) {
  auto* host = Make<TestAsyncHost>("Async");
  host->Go("Lobby/StageSelect", "", nullptr);
  auto* parent = engine::GameObject::Create("SubPages");
  parent->transform()->SetParent(host->transform());
  host->SubPageParent = engine::Ref<engine::Transform>(parent->transform());
  std::vector<std::string> calls;
  // The callbacks run in later frames, after this helper has returned, so the text pointer is
  // copied and only the test's own list is held by reference.
  auto note = [&](const char* what) { return [&calls, what](CLobbyPageBase*) { calls.push_back(what); }; };

  // No template of this name is written by the fixture, so the load fails.
  manager->StartCoroutine(host->LoadSubPageAndGoAsync("Chapter/1", "Test_Missing", nullptr, note("before set-up"),
                                                      note("after set-up"), note("before go")));
  StepFrames(60);
  EXPECT_EQ(host->GetSubPage("Chapter"), nullptr);
  // The failed load leaves its cache entry behind without a page, and the retry has to fill that
  // entry instead of adding another.
  ASSERT_EQ(host->PageCaches.size(), 1u);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(CGlobalManager::UIUtility()->LoadingBoxIdList.empty());

  // The cache goes by the first segment, so "Chapter/2" retries the entry of "Chapter/1", this
  // time with a template that exists.
  manager->StartCoroutine(host->LoadSubPageAndGoAsync("Chapter/2", "Test_RecordingPage", nullptr, note("before set-up"),
                                                      note("after set-up"), note("before go")));
  StepFrames(60);
  auto* page = host->GetSubPage<RecordingPage>("Chapter");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->transform()->parent(), parent->transform());
  EXPECT_EQ(page->gos, (std::vector<std::string>{"Lobby/StageSelect/Chapter|2"}));
  EXPECT_EQ(calls, (std::vector<std::string>{"before set-up", "after set-up", "before go"}));

  // Cached: navigated in the same step, without loading.
  calls.clear();
  manager->StartCoroutine(host->LoadSubPageAndGoAsync("Chapter/3", "Test_RecordingPage", nullptr));
  // Checked without stepping a frame, so it holds only if the coroutine reaches Go while it is
  // being started.
  EXPECT_EQ(page->gos.back(), "Lobby/StageSelect/Chapter|3");
  EXPECT_EQ(host->PageCaches.size(), 1u);
  EXPECT_EQ(page->setUps, 1);
}

TEST_F(LobbyPageBaseTest, AFadeOutCancelsAPendingDelayedBlur) {
  auto* host = Make<TestHostPage>("Host");
  host->CameraBlur(2.0f);
  StepFrames(30);
  EXPECT_TRUE(host->IsCameraTaskPending());
  // Cancelling is immediate: the pending flag is checked before another step runs.
  host->CameraBlurFadeOut(0.0f);
  EXPECT_FALSE(host->IsCameraTaskPending());
  EXPECT_FLOAT_EQ(blur->fadeOutDuration, 0.3f);
  // The second half of this test shows that a delay of 0.5 ends between 20 and 40 frames, so 2.0
  // would end within 160. With the 30 already stepped, 200 more go well past that. Checking at
  // each step also catches a blur that starts and stops again.
  for (int i = 0; i < 200; ++i) {
    Step();
    ASSERT_FALSE(AskedToBlur(blur));
  }

  // Uncancelled, the delayed blur starts after its delay with the frames asked for.
  host->CameraBlur(0.5f, 12);
  // Twenty frames fall short of the 0.5 delay and forty exceed it, which brackets the start.
  StepFrames(20);
  EXPECT_FALSE(AskedToBlur(blur));
  StepFrames(20);
  EXPECT_TRUE(AskedToBlur(blur));
  EXPECT_EQ(blur->totalBlurFrameNum, 12);
  EXPECT_FALSE(host->IsCameraTaskPending());
}

}  // namespace
