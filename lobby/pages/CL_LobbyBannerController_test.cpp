/*
 * Checks the lobby banner carousel at two levels. The plain tests call static rules directly:
 * which banners show at a given time and version, how the banner document is read, which
 * language's list is chosen and how an image address names its sprite. The fixture tests put a
 * carousel into a stepped lobby shell and drive it through Setup, Show, page changes and frame
 * time, then read back its page, its active state and its views. The longest one wires a real
 * scroll view and banner pool, so that paging, dragging and the reuse of views are seen together.
 */
#include "lobby/pages/CL_LobbyBannerController.h"

#include <gtest/gtest.h>

#include "engine/object/RectTransform.h"

#include "engine/ui/PointerEventData.h"

#include "engine/ui/HorizontalScrollSnap.h"

#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"
#include "lobby/pages/CL_LobbyBanner.h"
#include "ui/widgets/CUI_HorizontalScrollViewLayoutSnap.h"
#include "lobby/shell/LobbyShellTestSupport.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace {

// A fixed present in milliseconds, passed to the filter as its clock, so the window cases give the
// same result whenever the tests run.
constexpr int64_t kNow = 1'700'000'000'000;

// With the default minimums of 0 a banner still needs an app version and a patch of at least 1,
// because the filter wants each minimum to be strictly below the actual value.
BannerModel Banner(int64_t start, int64_t end, int64_t minApp = 0, int64_t minBundle = 0) {
  BannerModel b;
  b.StartTime = start;
  b.EndTime = end;
  b.MinAppVersion = minApp;
  b.MinBundleVersion = minBundle;
  return b;
}

TEST(LobbyBannerRules, FilterByWindowAndVersions) {
  struct Case {
    const char* name;
    BannerModel banner;
    int64_t version, patch;
    bool shown;
  };
  // Both ends of the window are exclusive: a banner starting or ending exactly at kNow is hidden,
  // and 0 for both means permanent. An unset time behaves as one already past, so a missing start
  // lets the banner show while a missing end hides it. The version checks are strict too: a
  // minimum of 309 passes on build 310, but 310 does not.
  const Case cases[] = {
      {"permanent", Banner(0, 0), 310, 5, true},
      {"open window", Banner(kNow - 1, kNow + 1), 310, 5, true},
      {"ends now", Banner(kNow - 1, kNow), 310, 5, false},
      {"starts now", Banner(kNow, kNow + 1), 310, 5, false},
      {"no end", Banner(kNow - 1, BannerModel::kNoTime), 310, 5, false},
      {"no start, future end", Banner(BannerModel::kNoTime, kNow + 1), 310, 5, true},
      {"app version equal", Banner(0, 0, 310), 310, 5, false},
      {"app version 0 needs 1", Banner(0, 0, 0), 0, 5, false},
      {"app version below", Banner(0, 0, 309), 310, 5, true},
      {"no recorded patch", Banner(0, 0, 0, 0), 310, 0, false},
      {"patch above", Banner(0, 0, 0, 4), 310, 5, true},
  };
  for (const Case& c : cases) {
    std::vector<BannerModel> list{c.banner};
    EXPECT_EQ(CL_LobbyBannerController::FilteredBannerModels(&list, c.version, c.patch, kNow).size(),
              c.shown ? 1u : 0u)
        << c.name;
  }
  // A missing list is accepted and gives no banners, which matters because ListFor returns null
  // when there are no lists at all.
  EXPECT_TRUE(CL_LobbyBannerController::FilteredBannerModels(nullptr, 1, 1, kNow).empty());
}

TEST(LobbyBannerRules, DocumentReadsEveryMemberAndKeepsItsListOrder) {
  BannerModel::Lists lists;
  std::string error;
  ASSERT_TRUE(BannerModel::ParseDocument(R"({
    "ja-jp": [{"imageURL": "https://cdn/a.png", "urlType": "LobbyURL", "lobbyURL": "Store/Pack",
               "lobbyURLParam": [{"key": "Tab", "value": "2", "type": 1}], "start": 5, "end": 10,
               "minAppVersion": 3, "minBundleVersion": 4}],
    "en": [{"webURL": "https://example.org", "start": "soon", "end": null}, 7]
  })", lists, error)) << error;
  ASSERT_EQ(lists.Size(), 2u);
  // The order is the document's, not alphabetical: "en" would sort before "ja-jp". The fallback to
  // the first list depends on this.
  EXPECT_EQ(lists.begin()->first, "ja-jp");
  const BannerModel& ja = lists.Find("ja-jp")->front();
  EXPECT_EQ(ja.UrlType, BannerModel::URLType::LobbyURL);
  EXPECT_EQ(ja.LobbyUrl, "Store/Pack");
  ASSERT_EQ(ja.LobbyUrlParam.size(), 1u);
  // The numeric type 1 in the document is read as the INT parameter kind.
  EXPECT_EQ(ja.LobbyUrlParam[0].type, CL_BottomMenu_MenuBtn::ExtraParamType::INT);
  EXPECT_EQ(ja.StartTime, 5);
  EXPECT_EQ(ja.EndTime, 10);
  EXPECT_EQ(ja.MinAppVersion, 3);
  EXPECT_EQ(ja.MinBundleVersion, 4);
  const auto& en = *lists.Find("en");
  ASSERT_EQ(en.size(), 1u);  // a non-object entry is skipped
  // The entry names no urlType, so a web address is the default kind. Its unusable start and end
  // below become kNoTime without costing the whole entry.
  EXPECT_EQ(en[0].UrlType, BannerModel::URLType::WebURL);
  EXPECT_EQ(en[0].StartTime, BannerModel::kNoTime);
  EXPECT_EQ(en[0].EndTime, BannerModel::kNoTime);

  // No list of the language: the document's first list, not a fixed language's.
  EXPECT_EQ(CL_LobbyBannerController::ListFor(lists, "zh-cn"), lists.Find("ja-jp"));
  // Pointers are compared here, so ListFor must return the list held inside the given lists and
  // not a copy. Its result is therefore usable only as long as those lists live.
  EXPECT_EQ(CL_LobbyBannerController::ListFor(lists, "en"), lists.Find("en"));
  EXPECT_EQ(CL_LobbyBannerController::ListFor(BannerModel::Lists(), "en"), nullptr);

  // The top level must be an object and each language's value an array. At the first round lists
  // still holds the two languages read above, so the Empty check also proves that a failed read
  // clears its output.
  for (const char* bad : {"", "[1]", "{\"en\": 3}", "{broken"}) {
    EXPECT_FALSE(BannerModel::ParseDocument(bad, lists, error)) << bad;
    EXPECT_TRUE(lists.Empty()) << bad;
  }
}

class BannerCarouselTest : public lobby_testing::LobbyShellFixture {
 protected:
  // The carousel is given no scroll view, banner view or page dots here, so tests using it as it
  // stands cover only its own paging and visibility state.
  void SetUp() override {
    LobbyShellFixture::SetUp();
    engine::GameObject* go = engine::GameObject::CreateUI("Banners");
    carousel = go->AddComponent<CL_LobbyBannerController>();
    Step();
  }
  // Minimums of -1 stay below any version from 0 up, so these banners pass the strict checks even
  // when no patch version is recorded. The single list is found whatever the player's language is,
  // by name or as the first list.
  static BannerModel::Lists Permanent(int count) {
    BannerModel::Lists lists;
    std::vector<BannerModel> list(count, Banner(0, 0, -1, -1));
    lists.Set("en", list);
    return lists;
  }
  CL_LobbyBannerController* carousel = nullptr;
};

TEST_F(BannerCarouselTest, PagesEveryEightSecondsAndRestartsOnASwipe) {
  carousel->Setup(Permanent(3));
  carousel->Show(true);
  ASSERT_TRUE(carousel->gameObject()->activeSelf());
  std::vector<int> pages;
  for (int i = 0; i < 4; ++i) {
    pages.push_back(carousel->PageIndex());
    // 81 frames of 0.1 s make 8.1 s, just past the 8 s of a slide, so each round turns exactly one
    // page. The page is noted before the frames run, which gives 0, 1, 2 and then the wrap to 0.
    StepFrames(81, 0.1f);
  }
  EXPECT_EQ(pages, (std::vector<int>{0, 1, 2, 0}));
  StepFrames(40, 0.1f);
  carousel->SetPageIndex(2);  // a swipe settled on page 2: the 8 s start again
  // Only 6 s have passed since the swipe, so page 2 stays. Had the 4 s before it still counted,
  // the total of 10 s would have turned the page. Another 2.5 s bring it to 8.5 s and wrap it to
  // 0.
  StepFrames(60, 0.1f);
  EXPECT_EQ(carousel->PageIndex(), 2);
  StepFrames(25, 0.1f);
  EXPECT_EQ(carousel->PageIndex(), 0);
  carousel->SetPageView(1);
  EXPECT_EQ(carousel->ScrollPage(), 1);
}

// The carousel is active only while it is both asked to show and has banners. The request from
// Show(true) outlives the empty list, so the second Setup reactivates the object without another
// Show call, and Show(false) hides it although two banners remain. Setup therefore has to work on
// an inactive object.
TEST_F(BannerCarouselTest, AnEmptyListHidesTheCarouselUntilBannersComeBack) {
  carousel->Show(true);
  carousel->Setup(BannerModel::Lists());
  EXPECT_FALSE(carousel->gameObject()->activeSelf());
  EXPECT_FALSE(carousel->ShouldShow());
  carousel->Setup(Permanent(2));
  EXPECT_TRUE(carousel->gameObject()->activeSelf());
  carousel->Show(false);
  EXPECT_FALSE(carousel->gameObject()->activeSelf());
}

TEST_F(BannerCarouselTest, APressOpensOnlyWebAddressesOrTheLobbyPage) {
  engine::GameObject* go = engine::GameObject::CreateUI("Banner");
  // The object stays inactive until its button and menu button are assigned, so that the banner
  // finds both when it wakes.
  go->SetActive(false);
  auto* banner = go->AddComponent<CL_LobbyBanner>();
  banner->_button = engine::Ref<IUI_Button>(go->AddComponent<CUI_UGUIButton>());
  banner->_menuButton = engine::Ref<CL_BottomMenu_MenuBtn>(go->AddComponent<CL_BottomMenu_MenuBtn>());
  go->SetActive(true);
  Step();
  // The log of opened addresses is shared by the application and may already hold entries, so the
  // checks below count from this size.
  const size_t opened = engine::Application::OpenedURLs().size();
  // Four presses must open two addresses: the scheme is matched without regard to case, and
  // anything but http or https is dropped.
  for (const char* url : {"https://example.org/sale", "HTTP://example.org", "file:///etc/passwd", "javascript:x"}) {
    BannerModel model;
    model.WebUrl = url;
    banner->SetData(model);
    banner->_button->CallOnPressed();
  }
  const auto& urls = engine::Application::OpenedURLs();
  ASSERT_EQ(urls.size(), opened + 2);
  EXPECT_EQ(urls[opened], "https://example.org/sale");
  EXPECT_FALSE(banner->_menuButton->enabled());

  BannerModel lobby;
  lobby.UrlType = BannerModel::URLType::LobbyURL;
  lobby.LobbyUrl = "Store";
  // A web address is filled in as well, to show that UrlType alone decides: the press leaves the
  // count of opened addresses unchanged and the enabled menu button carries the lobby page.
  lobby.WebUrl = "https://ignored";
  banner->SetData(lobby);
  banner->_button->CallOnPressed();
  EXPECT_EQ(engine::Application::OpenedURLs().size(), opened + 2);
  EXPECT_TRUE(banner->_menuButton->enabled());
  EXPECT_EQ(banner->_menuButton->SubUrl, "Store");
}

// The carousel's banners are the pages of its scroll view: the view's pool holds one banner view
// per banner (its template is the first), each bound to its banner and laid out side by side, so a
// swipe draws the next banner coming into the frame before the swipe settles.
TEST_F(BannerCarouselTest, EachBannerHasItsOwnViewFromThePoolAndASwipeDrawsTheNextOneComingIn) {
  // A carousel of its own, wired before it starts, as the template wires it.
  engine::GameObject* frameGo = engine::GameObject::CreateUI("Carousel");
  frameGo->SetActive(false);
  carousel = frameGo->AddComponent<CL_LobbyBannerController>();
  auto* frame = dynamic_cast<engine::RectTransform*>(carousel->transform());
  ASSERT_TRUE(frame);
  frame->sizeDelta({600, 150});
  engine::GameObject* pages = engine::GameObject::CreateUI("Pages", carousel->transform());
  auto* pagesRect = dynamic_cast<engine::RectTransform*>(pages->transform());
  // Anchors at opposite corners with a zero size delta stretch the pages over the whole 600 by 150
  // frame.
  pagesRect->anchorMin({0, 0});
  pagesRect->anchorMax({1, 1});
  pagesRect->sizeDelta({0, 0});
  engine::GameObject* tpl = engine::GameObject::CreateUI("Banner", pages->transform());
  tpl->SetActive(false);
  auto* tplRect = dynamic_cast<engine::RectTransform*>(tpl->transform());
  // With anchor and pivot both at the top left, a view's anchored x is its left edge, which
  // leftEdgeInFrame relies on further down.
  tplRect->anchorMin({0, 1});
  tplRect->anchorMax({0, 1});
  tplRect->pivot({0, 1});
  tplRect->sizeDelta({600, 150});
  auto* item = tpl->AddComponent<CL_LobbyBanner>();
  item->_image = engine::Ref<engine::Image>(tpl->AddComponent<engine::Image>());
  auto* view = pages->AddComponent<CL_BannerView>();
  auto* snap = frameGo->AddComponent<CUI_HorizontalScrollViewLayoutSnap>();
  snap->Content = engine::Ref<engine::RectTransform>(pagesRect);
  carousel->_scrollSnap = engine::Ref<engine::HorizontalScrollSnap>(snap);
  carousel->_bannerView = engine::Ref<CL_BannerView>(view);
  frameGo->SetActive(true);
  Step();
  ASSERT_EQ(view->Prefab.Get(), item) << "the view's first banner view is its template";

  BannerModel::Lists lists;
  std::vector<BannerModel> list(3, Banner(0, 0, -1, -1));
  // Distinct addresses let the checks below tell which banner each view is bound to.
  for (int i = 0; i < 3; ++i) list[i].ImageUrl = "https://localhost/banners/b" + std::to_string(i) + ".png";
  lists.Set("en", list);
  carousel->Setup(lists);
  carousel->Show(true);
  Step();
  EXPECT_EQ(view->BufferPoolSize, 3) << "the pool holds a view for every banner";
  EXPECT_EQ(snap->ScreenCount(), 3) << "one page per banner";
  const auto views = carousel->Views();
  ASSERT_EQ(views.size(), 3u);
  for (size_t i = 0; i < views.size(); ++i) {
    ASSERT_TRUE(views[i]) << i;
    EXPECT_TRUE(views[i]->gameObject()->activeSelf()) << i;
    EXPECT_EQ(views[i]->Model().ImageUrl, list[i].ImageUrl) << i;
    for (size_t j = 0; j < i; ++j) EXPECT_NE(views[i].Get(), views[j].Get()) << "pages " << i << " and " << j << " share a view";
  }
  // Starting from the last page makes the next automatic step the one that has to wrap.
  carousel->SetPageView(2);
  Step();
  EXPECT_EQ(snap->CurrentPage(), 2);
  StepFrames(81, 0.1f);
  EXPECT_EQ(carousel->PageIndex(), 0) << "the automatic step wraps to the first";

  // Where a view is drawn within the frame's width: its place plus the moving pages' offset.
  auto leftEdgeInFrame = [&](size_t i) {
    auto* r = dynamic_cast<engine::RectTransform*>(carousel->Views()[i]->transform());
    return r->anchoredPosition().x + pagesRect->anchoredPosition().x;
  };
  EXPECT_FLOAT_EQ(leftEdgeInFrame(0), 0.0f);
  EXPECT_FLOAT_EQ(leftEdgeInFrame(1), 600.0f) << "the next banner waits just right of the frame";
  // A swipe to the left, a third of the way, not yet let go.
  engine::PointerEventData drag;
  snap->OnBeginDrag(drag);
  // The second view starts at 600, so a drag of -200 must put its left edge at 400, inside the
  // frame.
  drag.delta = {-200.0f, 0.0f};
  snap->OnDrag(drag);
  EXPECT_NEAR(leftEdgeInFrame(1), 400.0f, 1.0f);
  EXPECT_TRUE(carousel->Views()[1]->gameObject()->activeInHierarchy()) << "the next banner is drawn as it comes in";
  // No frame is stepped after the release, so the carousel must learn the new page during
  // OnEndDrag itself.
  snap->OnEndDrag(drag);
  EXPECT_EQ(carousel->PageIndex(), 1) << "the carousel hears the page the swipe settled on";

  // A shorter list gives the views it no longer needs back to the pool.
  lists.Set("en", std::vector<BannerModel>(list.begin(), list.begin() + 1));
  carousel->Setup(lists);
  Step();
  ASSERT_EQ(carousel->Views().size(), 1u);
  EXPECT_EQ(carousel->Views()[0]->Model().ImageUrl, list[0].ImageUrl);
  EXPECT_EQ(snap->ScreenCount(), 1);
  int live = 0;
  // Pooled views stay as inactive children, so active ones are counted instead of children. The
  // template is among them, being the first view.
  for (int i = 0; i < pages->transform()->childCount(); ++i) live += pages->transform()->GetChild(i)->gameObject()->activeSelf();
  EXPECT_EQ(live, 1) << "only the page on display holds a live view";
}

// The sprite name is "banner_" plus the file name after the last slash, without extension, query
// or fragment: ".../a/b/shop.jpg?v=3#x" gives "banner_shop".
TEST(LobbyBannerRules, AnImageAddressNamesItsSpriteByItsFileName) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://localhost/banners/winter.png", "banner_winter"},
      {"https://cdn.example/a/b/shop.jpg?v=3#x", "banner_shop"},
      {"spring", "banner_spring"},
      {"https://localhost/banners/", ""},
      {"https://localhost/banners/../x y.png", ""},
      {"", ""},
  };
  for (const auto& [url, id] : cases) EXPECT_EQ(CL_LobbyBanner::ImageAssetId(url), id) << url;
}

}  // namespace
