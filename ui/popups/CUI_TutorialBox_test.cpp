// The tutorial box: paging and the last-page rule, the page dots, page layouts, videos that
// prepare and videos that never do.
#include "ui/popups/CUI_TutorialBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assets/CAssetPackage.h"
#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/RuntimeServices.h"
#include "engine/app/Application.h"
#include "engine/base/Debug.h"
#include "engine/app/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/testing/ReadCheck.h"
#include "engine/testing/TempDir.h"
#include "ui/popups/PopupTestSupport.h"

namespace {

using Page = CUI_TutorialBox::TutorialPageData;

// Builds a page that has a picture but no video id. The text is derived from the title, so "Page
// 1" gets "Page 1 text". With the language "en" the default id becomes "tut_en", the one sprite
// that SetUp writes.
Page Picture(const std::string& title, const std::string& imageId = "tut_{0}", bool full = false) {
  Page p;
  p.title = title;
  p.message = title + " text";
  p.displayImageId = imageId;
  p.fullPage = full;
  return p;
}

// Opens tutorial boxes through the UI utility, as the game does, and counts in closed how often
// their close callback runs.
class TutorialBoxTest : public popuptest::PopupFixture {
 protected:
  // The language has to match the sprite written here: the pages' "tut_{0}" resolves to "tut_en"
  // only while the language is "en".
  void SetUp() override {
    PopupFixture::SetUp();
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    engine::Application::SetStreamingAssetsPath(videos_.path());
    CPlayerSetting::Language("en");
    WriteAsset(CAssetPackage::ToDataAsset("tut_en", engine::AssetKind::Sprite, "rect: [0, 0, 640, 360]\n"));
    RunSetup();
    Step();
  }
  // The data folder's path belongs to the application, not to the fixture, so it is cleared here.
  // The temporary folder itself goes later, when the fixture's members are destroyed.
  void TearDown() override {
    engine::Application::SetStreamingAssetsPath("");
    PopupFixture::TearDown();
  }
  // Opens a box and finds it again among the overlay's items, which also proves that it was put
  // there. The last tutorial box that is not dismissed wins, so a closed one from an earlier round
  // of a loop is not returned. Null if there is none.
  CUI_TutorialBox* Open(std::vector<Page> pages) {
    // Every box opened in one test adds to the same counter, so a test that opens several must
    // reset it where the count matters.
    ui->TutorialBox(std::move(pages), [this](CUI_TutorialBox*) { ++closed; });
    CUI_TutorialBox* box = nullptr;
    for (const auto& item : overlay->AllItems)
      if (auto* found = dynamic_cast<CUI_TutorialBox*>(item.Get()); found && !found->isDismissed()) box = found;
    Step();  // the box takes its buttons' presses from its start
    return box;
  }
  // Reads the button's own active flag, not whether its parents are active too.
  static bool Shown(const engine::Ref<IUI_Button>& b) { return b->gameObject()->activeSelf(); }
  // Gives an empty string while no sprite is set. Pictures load over several frames, so tests poll
  // this until it is no longer empty.
  std::string PictureShown(CUI_TutorialBox* box) {
    engine::Image* image = box->Display->Target();
    return image->sprite() ? image->sprite()->name : "";
  }
  // Writes a short text with a length and a size in place of real film data. The width given here
  // is what a test later expects as the width of the video display.
  void WriteVideo(const std::string& name, int width, int height) {
    std::ofstream(std::filesystem::path(videos_.path()) / (name + ".mp4"))
        << "length: 3\nwidth: " << width << "\nheight: " << height << "\n";
  }

  int closed = 0;
  engine::TempDir videos_;
};

// Each case opens a fresh box, and after every step the index, dots, arrows, close button,
// callback count and title are compared, so a step that changes too much fails as well.
TEST_F(TutorialBoxTest, TheBoxClosesOnlyOnceTheLastPageWasShown) {
  // An empty action only checks the state reached so far, which makes it the first step after
  // opening. The closed field is the total of callbacks up to that step, not the callbacks of the
  // step alone.
  struct Step_ {
    const char* action;  // "R" next, "L" previous, "=n" set the index, "back", "exit", "bg"
    int32_t index;
    bool left, right, exit;
    int closed;
  };
  // The second case shows the whole rule. On page 0 of 3 the background does nothing and back
  // turns the page, 0 to 1 to 2. Index 9 is clamped to 2 and -4 to 0, yet the close button stays,
  // because the last page was reached once. The background then closes the box from page 0.
  struct Case {
    int pages;
    std::vector<Step_> steps;
  } cases[] = {
      {1, {{"", 0, false, false, true, 0}, {"back", 0, false, false, true, 1}}},
      {3,
       {{"", 0, false, true, false, 0},
        {"bg", 0, false, true, false, 0},
        {"back", 1, true, true, false, 0},
        {"back", 2, true, false, true, 0},
        {"=9", 2, true, false, true, 0},
        {"=-4", 0, false, true, true, 0},
        {"bg", 0, false, true, true, 1}}},
      {3, {{"R", 1, true, true, false, 0}, {"R", 2, true, false, true, 0}, {"L", 1, true, true, true, 0},
           {"exit", 1, true, true, true, 1}}},
  };
  for (const Case& c : cases) {
    // The fixture lives through all cases, so the count of the box before must not carry over.
    closed = 0;
    std::vector<Page> pages;
    for (int i = 0; i < c.pages; ++i) pages.push_back(Picture("Page " + std::to_string(i + 1)));
    CUI_TutorialBox* box = Open(pages);
    ASSERT_NE(box, nullptr);
    for (const Step_& s : c.steps) {
      const std::string a = s.action;
      SCOPED_TRACE(std::to_string(c.pages) + " pages, " + a);
      if (a == "R") box->PageBtnR->SimulateClickOnce();
      if (a == "L") box->PageBtnL->SimulateClickOnce();
      // rfind with position 0 tests whether the action starts with "="; the rest is read as a
      // signed number, so "=-4" sets -4.
      if (a.rfind("=", 0) == 0) box->currentIndex(std::stoi(a.substr(1)));
      if (a == "back") box->OnBackBtn();
      if (a == "exit") box->ExitBtn->SimulateClickOnce();
      if (a == "bg") box->BgExitBtn->SimulateClickOnce();
      EXPECT_EQ(box->currentIndex(), s.index);
      EXPECT_EQ(box->PageDotList->getCurrentPage(), s.index);
      EXPECT_EQ(Shown(box->PageBtnL), s.left);
      EXPECT_EQ(Shown(box->PageBtnR), s.right);
      EXPECT_EQ(Shown(box->ExitBtn), s.exit);
      EXPECT_EQ(closed, s.closed);
      EXPECT_EQ(box->Title->text(), "Page " + std::to_string(s.index + 1));
    }
    // Taken while the box still exists: the reference turns false once the box is destroyed, which
    // a plain pointer could not tell.
    engine::Ref<CUI_TutorialBox> ref(box);
    // The last step of each case has already closed the box, so these are repeated dismissals and
    // the count has to stay at 1.
    box->Dismiss();
    box->Dismiss();
    EXPECT_EQ(closed, 1) << "the callback runs once";
    EXPECT_FALSE(overlay->IsItemInManage(box));
    // The second argument is real time. 0.5 s is still short of the 1 s delay, and the 0.6 s below
    // brings the total to 1.1 s.
    Step(0.016f, 0.5);
    EXPECT_TRUE(ref) << "destroyed only after 1 s of real time";
    Step(0.016f, 0.6);
    Step();
    EXPECT_FALSE(ref);
  }
}

TEST_F(TutorialBoxTest, TheBuiltInBoxShowsADotForEachPageSideBySideWithTheShownPageFilled) {
  CUI_TutorialBox* box = Open({Picture("Page 1"), Picture("Page 2"), Picture("Page 3")});
  ASSERT_NE(box, nullptr);
  box->PageBtnR->SimulateClickOnce();
  Step();
  // The positions compared below come out of the layout, so it has to run before they are read.
  engine::Canvas::ForceUpdateCanvases();
  CUI_PageDotList* dots = box->PageDotList.Get();
  ASSERT_NE(dots, nullptr);
  ASSERT_EQ(dots->DotEmptyList.size(), 3u);
  std::vector<float> xs;
  for (const auto& dot : dots->DotEmptyList) {
    ASSERT_TRUE(dot);
    EXPECT_TRUE(dot->activeInHierarchy()) << "a page's dot is drawn";
    xs.push_back(engine::CanvasLayout::ScreenRectOf(dot->GetComponent<engine::RectTransform>()).center().x);
  }
  EXPECT_LT(xs[0], xs[1]);
  EXPECT_LT(xs[1], xs[2]);
  // With three dots the second one is the middle of the row, so its centre must match the centre
  // of the list within one unit.
  EXPECT_NEAR(xs[1], engine::CanvasLayout::ScreenRectOf(dots->GetComponent<engine::RectTransform>()).center().x, 1.0f)
      << "the row of dots stands in the middle";
  ASSERT_NE(dots->DotFilled(), nullptr);
  EXPECT_TRUE(dots->DotFilled()->activeInHierarchy());
  // The filled dot marks a page by becoming a child of that page's empty dot. After one press to
  // the right that is the dot at index 1.
  EXPECT_EQ(dots->DotFilled()->transform()->parent(), dots->DotEmptyList[1]->transform());
}

TEST_F(TutorialBoxTest, WithoutPagesTheBoxHasNoPageAndMayCloseAtOnce) {
  engine::LogCapture log;
  // TutorialBox2 uses only a template that is already set, and TutorialBox is what sets it. This
  // check therefore has to come before Open.
  EXPECT_EQ(ui->TutorialBox2({}, nullptr), nullptr) << "no template loaded yet";
  CUI_TutorialBox* box = Open({});
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->currentIndex(), -1);
  // Without pages there is nothing to clamp to, so the index stays at -1 instead of becoming 0.
  box->currentIndex(2);
  EXPECT_EQ(box->currentIndex(), -1);
  EXPECT_FALSE(Shown(box->PageBtnL));
  EXPECT_FALSE(Shown(box->PageBtnR));
  EXPECT_TRUE(Shown(box->ExitBtn));
  box->ExitBtn->SimulateClickOnce();
  EXPECT_EQ(closed, 1);
}

TEST_F(TutorialBoxTest, FullPagesHideTheTextAndMoveThePictureAndTheLine) {
  CUI_TutorialBox* box = Open({Picture("Normal"), Picture("Full", "tut_{0}", true)});
  // The picture is loaded by id over several frames, so its name and alpha can only be checked
  // after this wait.
  ASSERT_TRUE(StepUntil([&] { return !PictureShown(box).empty(); }));
  EXPECT_EQ(PictureShown(box), "tut_en") << "the picture id is formatted with the language";
  EXPECT_FLOAT_EQ(box->Display->Target()->color().a, 1.0f);
  EXPECT_TRUE(box->Message->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(box->LineDown->localPosition().y, box->LineDownPosY_NotFullPage);
  // No frame is stepped between this and the checks below: the layout of the new page has to be
  // applied at once.
  box->currentIndex(1);
  EXPECT_FALSE(box->Message->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(box->LineDown->localPosition().y, box->LineDownPosY_FullPage);
  EXPECT_FLOAT_EQ(box->Display->transform()->localPosition().y, box->ImagePosY_FullPage);
}

TEST_F(TutorialBoxTest, AMissingPictureIdIsLoggedAndLeavesThePictureEmpty) {
  engine::LogCapture log;
  CUI_TutorialBox* box = Open({Picture("No picture", "")});
  StepFrames(5);
  // Exactly one entry after five frames shows that the missing id is reported once and not on each
  // frame.
  EXPECT_EQ(log.Count(engine::LogType::Error, "data.displayImageId == null"), 1u);
  EXPECT_EQ(PictureShown(box), "");
  // An image without a sprite is kept fully transparent, so that no blank rectangle is drawn.
  EXPECT_FLOAT_EQ(box->Display->Target()->color().a, 0.0f);
}

TEST_F(TutorialBoxTest, AVideoThatNeverPreparesGivesWayToThePictureAfterFiveSeconds) {
  Page page = Picture("Video");
  // The name is a valid plain file name, but no such file is written, so the player never reports
  // the video as prepared.
  page.displayVideoId = "never_there";
  CUI_TutorialBox* box = Open({page});
  ASSERT_TRUE(box->loadingBoxId().has_value());
  EXPECT_TRUE(ui->IsLoadingBoxShown());
  EXPECT_EQ(PictureShown(box), "");
  // Four seconds lie below LOAD_TIMEOUT, which is 5, so the picture must not have replaced the
  // video yet.
  StepFrames(4 * 60);  // four seconds
  EXPECT_EQ(PictureShown(box), "");
  ASSERT_TRUE(StepUntil([&] { return !PictureShown(box).empty(); }));
  EXPECT_EQ(PictureShown(box), "tut_en");
  EXPECT_FALSE(box->loadingBoxId().has_value());
  EXPECT_TRUE(ui->LoadingBoxIdList.empty()) << "its loading request was dismissed";
}

TEST_F(TutorialBoxTest, APreparedVideoWaitsForTheTemplateToAllowPlaying) {
  WriteVideo("intro", 640, 360);
  Page page = Picture("Video");
  page.displayVideoId = "intro";
  CUI_TutorialBox* box = Open({page});
  Step();
  // Being prepared and playing are separate states: the file is read and the display sized before
  // TryPlayVideo is called, but the display stays transparent until then.
  engine::VideoPlayer* player = box->VideoPlayer.Get();
  ASSERT_TRUE(player->isPrepared());
  EXPECT_EQ(player->url(), (std::filesystem::path(videos_.path()) / "intro.mp4").string());
  EXPECT_FALSE(player->isPlaying()) << "videos wait for the template's go-ahead";
  EXPECT_FLOAT_EQ(box->VideoDisplay->rectTransform()->sizeDelta().x, 640.0f);
  EXPECT_FLOAT_EQ(box->VideoDisplay->color().a, 0.0f);

  box->TryPlayVideo();
  Step();
  EXPECT_TRUE(player->isPlaying());
  EXPECT_FALSE(box->loadingBoxId().has_value());
  // Seventy frames at sixty a second are about 1.17 s, a little more than the fade needs.
  StepFrames(70);  // the 1 s fade
  EXPECT_FLOAT_EQ(box->VideoDisplay->color().a, 1.0f);
  // Six more seconds pass the five-second limit, so a timer that was still running would have
  // brought up the picture by now.
  StepFrames(6 * 60);
  EXPECT_EQ(PictureShown(box), "") << "a playing video is not given up";
}

// The built-in box gives the go-ahead itself once its opening has played.
TEST_F(TutorialBoxTest, TheBuiltInBoxPlaysItsVideoOnceItsOpeningHasPlayed) {
  WriteVideo("intro", 640, 360);
  Page page = Picture("Video");
  page.displayVideoId = "intro";
  CUI_TutorialBox* box = Open({page});
  engine::VideoPlayer* player = box->VideoPlayer.Get();
  ASSERT_TRUE(player);
  Step();
  EXPECT_FALSE(player->isPlaying()) << "not while the box opens";
  ASSERT_TRUE(StepUntil([&] { return player->isPlaying(); })) << "the end of the opening starts the video";
}

TEST_F(TutorialBoxTest, AVideoIdThatIsNoPlainFileNameIsNotOpened) {
  // The test above opens this file by its plain id "intro", so the empty url below comes from the
  // form of the id and not from a missing file.
  WriteVideo("intro", 640, 360);
  for (const char* id : {"../intro", "sub/intro", "..", "C:intro"}) {
    SCOPED_TRACE(id);
    engine::LogCapture log;
    Page page = Picture("Video");
    page.displayVideoId = id;
    CUI_TutorialBox* box = Open({page});
    EXPECT_EQ(box->VideoPlayer->url(), "");
    EXPECT_EQ(log.Count(engine::LogType::Error, "not a plain file name"), 1u);
    ASSERT_TRUE(StepUntil([&] { return !PictureShown(box).empty(); })) << "the picture instead";
    // Open skips dismissed boxes, so the next id gets its own box.
    box->Dismiss();
  }
}

TEST_F(TutorialBoxTest, EveryPartOfTheBoxStaysOnScreenWhateverItsShape) {
  // A portrait phone (the game's own screen), a narrower one and a landscape window.
  const std::pair<int, int> screens[] = {{720, 1280}, {540, 960}, {1280, 720}};
  // At 1920 the video is wider than each of the screens below, the widest of which is 1280, so it
  // only fits if something clips it.
  WriteVideo("wide", 1920, 1080);
  for (auto [width, height] : screens) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    engine::Screen::SetResolution(width, height);
    Page video = Picture("A wide video");
    video.displayVideoId = "wide";
    CUI_TutorialBox* box = Open({Picture("A title that is long enough to fill the row"), video});
    ASSERT_NE(box, nullptr);
    for (int page : {0, 1}) {
      box->currentIndex(page);
      Step();
      if (page == 1)
        ASSERT_FLOAT_EQ(box->VideoDisplay->rectTransform()->sizeDelta().x, 1920.0f) << "the video took its own size";
      auto* canvas = overlay->Root()->gameObject()->GetComponent<engine::Canvas>();
      ASSERT_NE(canvas, nullptr);
      std::vector<engine::UIElement> elements;
      engine::CanvasLayout::Build(*canvas, elements);
      // Elements are measured in canvas units, so the pixel size is divided by the scale factor. A
      // width of 720 pixels at a factor of 0.5 would be 1440 units.
      const engine::Rect screen(0.0f, 0.0f, static_cast<float>(width) / canvas->scaleFactor(),
                                static_cast<float>(height) / canvas->scaleFactor());
      int drawn = 0;
      for (const engine::UIElement& e : elements) {
        bool inBox = false;
        // Climbs from the element to the root. Elements that never meet the box on the way belong
        // to something else on the overlay and are skipped below.
        for (engine::Transform* t = e.gameObject->transform(); t && !inBox; t = t->parent())
          inBox = t == box->transform();
        if (!inBox || !e.graphic) continue;
        ++drawn;
        SCOPED_TRACE(e.gameObject->name());
        // What is drawn: the element's rectangle inside the masks above it.
        const float x0 = std::max(e.rect.xMin(), e.clip.xMin()), x1 = std::min(e.rect.xMax(), e.clip.xMax());
        const float y0 = std::max(e.rect.yMin(), e.clip.yMin()), y1 = std::min(e.rect.yMax(), e.clip.yMax());
        // Half a unit of tolerance absorbs rounding in the layout.
        EXPECT_GE(x0, screen.xMin() - 0.5f);
        EXPECT_LE(x1, screen.xMax() + 0.5f);
        EXPECT_GE(y0, screen.yMin() - 0.5f);
        EXPECT_LE(y1, screen.yMax() + 0.5f);
      }
      // Without this the loop above would also pass if nothing of the box had been laid out.
      EXPECT_GT(drawn, 5) << "the box's panel, texts, picture and buttons were laid out";
    }
    box->Dismiss();
    // More than the 1 s after which a dismissed box is destroyed, so that it is gone before the
    // next screen size is tried.
    Step(0.016f, 1.1);
    Step();
  }
}

// A page's title and a text as long as the shipped pages' longest read whole: no line is dropped,
// none runs past the panel or onto the arrows.
TEST_F(TutorialBoxTest, APageWithALongTextShowsEveryLine) {
  const std::pair<int, int> screens[] = {{720, 1280}, {540, 960}, {1280, 720}};
  const char* texts[] = {
      "A short text.",
      "A few challenges a day are free, later ones take a paid ticket. When the round ends, the ranks of players and "
      "guilds earn rewards by mail, and the best of them keep their place on the board for the next round.",
  };
  for (auto [width, height] : screens)
    for (const char* text : texts) {
      SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + ": " + text);
      engine::Screen::SetResolution(width, height);
      Page page = Picture("Tickets and rewards");
      page.message = text;
      CUI_TutorialBox* box = Open({page, Picture("Next")});
      ASSERT_NE(box, nullptr);
      StepFrames(25);
      ASSERT_TRUE(StepUntil([&] { return !PictureShown(box).empty(); }));
      engine::testing::ReadCheckOptions options;
      // Limits the check to this box, so that other objects of the scene cannot cause a fault
      // here.
      options.roots = {box->gameObject()};
      std::vector<engine::testing::ReadFault> faults;
      for (const auto& f : engine::testing::CheckReadable(options))
        if (f.rule != "no picture") faults.push_back(f);  // the fixture ships no atlas for the arrows' marks
      EXPECT_TRUE(faults.empty()) << engine::testing::Describe(faults);
      // The second page is the last one, so the box has met its rule for closing when it is
      // dismissed.
      box->currentIndex(1);
      box->Dismiss();
      Step(0.016f, 1.1);
      Step();
    }
}

// Tests the dot list by itself, without the popup layer.
class PageDotListTest : public engine::testing::EngineFixture {};

TEST_F(PageDotListTest, DotsFollowThePageCountAndTheFilledDotTheClampedPage) {
  auto* list = engine::GameObject::Create("Dots")->AddComponent<CUI_PageDotList>();
  list->DotEmptyPrefab = engine::GameObject::Create("Empty");
  list->DotFilledPrefab = engine::GameObject::Create("Filled");
  engine::LogCapture log;
  list->SetPage(0);
  EXPECT_EQ(log.Count(engine::LogType::Error, "SetPage(int page) cannot set an empty CUI_PageDotList."), 1u);

  list->SetList(5);
  ASSERT_EQ(list->DotEmptyList.size(), 5u);
  EXPECT_EQ(list->getCurrentPage(), 0);
  // Page 4 is the last of five. Shrinking the list to three then has to pull the page back to 2,
  // and the filled dot with it.
  list->SetPage(4);
  list->SetList(3);
  Step();
  ASSERT_EQ(list->DotEmptyList.size(), 3u);
  EXPECT_EQ(list->getCurrentPage(), 2);
  ASSERT_NE(list->DotFilled(), nullptr);
  EXPECT_EQ(list->DotFilled()->transform()->parent(), list->DotEmptyList[2]->transform());
  list->SetPage(-7);
  EXPECT_EQ(list->DotFilled()->transform()->parent(), list->DotEmptyList[0]->transform());

  // A negative count is refused as a whole: the error is logged and the three dots stay. Zero is a
  // valid count and leaves no page, which reads as -1.
  list->SetList(-1);
  EXPECT_EQ(log.Count(engine::LogType::Error, "SetList(int pageCount) cannot handle negative value."), 1u);
  EXPECT_EQ(list->DotEmptyList.size(), 3u);
  list->SetList(0);
  EXPECT_EQ(list->getCurrentPage(), -1);
}

}  // namespace
