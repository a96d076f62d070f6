/*
 * Checks the loading screen of a booted manager by stepping frames and reading its alpha, its
 * words and its progress line. The fades run as coroutines on the manager, whose object stays
 * active when FadeOut switches the screen's object off. Most progress tests write the shared
 * download map directly instead of fetching anything, so they decide what the screen counts. The
 * flip-book is tested on an object of its own.
 */
#include "core/app/CLoadingScreen.h"

#include "assets/bundles/AssetBundleDownloader.h"

#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <vector>

#include "assets/bundles/CAssetBundleManager.h"
#include "assets/bundles/CDownloadManager.h"
#include "core/app/GlobalTestSupport.h"
#include "engine/loop/Time.h"
#include "ui/widgets/CUI_UGUITextView.h"

namespace {

class CLoadingScreenTest : public client_testing::GlobalManagerFixture {
 protected:
  void SetUp() override {
    GlobalManagerFixture::SetUp();
    gm_ = Boot();
    ASSERT_NE(gm_, nullptr);
    screen_ = CGlobalManager::Loading();
    ASSERT_NE(screen_, nullptr);
    download_ = CGlobalManager::Download();
  }

  // The three numbers of the progress line "(a=b) c".
  static std::vector<std::string> Numbers(const std::string& line) {
    // Each run of digits becomes one entry, so "(7=12) 1" gives 7, 12 and 1. The last run has no
    // character after it to close it and is added behind the loop.
    std::vector<std::string> out;
    std::string current;
    for (char c : line) {
      if (c >= '0' && c <= '9') {
        current += c;
      } else if (!current.empty()) {
        out.push_back(current);
        current.clear();
      }
    }
    if (!current.empty()) out.push_back(current);
    return out;
  }

  CGlobalManager* gm_ = nullptr;
  CLoadingScreen* screen_ = nullptr;
  CDownloadManager* download_ = nullptr;
};

TEST_F(CLoadingScreenTest, FadesTakeFifteenFramesWhateverTheFrameTime) {
  for (float dt : {0.016f, 0.1f}) {
    SCOPED_TRACE(dt);
    auto fadeIn = gm_->StartCoroutine(screen_->FadeIn(CLoadingScreen::EMode::LIGHT));
    EXPECT_TRUE(screen_->IsShowing());
    EXPECT_TRUE(screen_->gameObject()->activeSelf());
    std::vector<float> alphas;
    int frames = 0;
    while (!fadeIn.IsDone() && frames < 40) {
      Step(dt);
      alphas.push_back(screen_->Alpha());
      ++frames;
    }
    // Fifteen samples ending at 15/15 show that the waiting coroutine resumes after Update within
    // a frame; resumed before it, FadeIn would end on the sixteenth. Both frame times must give
    // the same count, since a fade goes by frames and not by seconds.
    ASSERT_EQ(alphas.size(), 15u);
    for (size_t i = 0; i < alphas.size(); ++i) EXPECT_FLOAT_EQ(alphas[i], static_cast<float>(i + 1) / 15.0f);

    auto fadeOut = gm_->StartCoroutine(screen_->FadeOut());
    frames = 0;
    while (screen_->gameObject()->activeSelf() && frames < 40) {
      Step(dt);
      ++frames;
    }
    EXPECT_EQ(frames, 15);
    EXPECT_FLOAT_EQ(screen_->Alpha(), 0.0f);
    EXPECT_FALSE(screen_->IsShowing());
    EXPECT_FALSE(fadeOut.IsDone());
    Step(dt);
    EXPECT_TRUE(fadeOut.IsDone());
  }
}

TEST_F(CLoadingScreenTest, TipsShowOnlyInFullModeAndASecondFadeInResetsNothing) {
  struct Case {
    CLoadingScreen::EMode mode;
    bool tips;
  };
  for (Case c : {Case{CLoadingScreen::EMode::FULL, true}, Case{CLoadingScreen::EMode::LIGHT, false},
                 Case{CLoadingScreen::EMode::FULL_IF_TOO_LONG, false}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    gm_->StartCoroutine(screen_->FadeIn(c.mode));
    EXPECT_EQ(screen_->Tips->activeSelf(), c.tips);
    StepFrames(5);
    // Already showing: no new fade, no change of mode; it ends with the running fade.
    auto second = gm_->StartCoroutine(screen_->FadeIn(CLoadingScreen::EMode::FULL));
    EXPECT_EQ(screen_->Mode(), c.mode);
    EXPECT_EQ(screen_->Tips->activeSelf(), c.tips);
    EXPECT_FLOAT_EQ(screen_->Alpha(), 5.0f / 15.0f);
    // Five frames have passed and these ten complete the fifteen of the first fade. Had the second
    // call started over, it would still be running here.
    StepFrames(10);
    EXPECT_TRUE(second.IsDone());
    gm_->StartCoroutine(screen_->FadeOut());
    // Fifteen frames of fading, one for the coroutine's last step and one to spare.
    StepFrames(17);
    ASSERT_FALSE(screen_->IsShowing());
  }
}

TEST_F(CLoadingScreenTest, ProgressLineSumsTheDownloadMap) {
  struct Case {
    const char* name;
    std::map<std::string, CDownloadManager::DownloadState> map;
    double progress;
    int32_t total;
    std::vector<std::string> numbers;
  };
  // In "two entries" 0.5 + 0.75 = 1.25 rounds to 1, and 1048576 + 2097152 bytes are 3 MB. In "set
  // counts win" the 7 and 12 come from the caller while the 1 MB still comes from the map. A value
  // of -1 leaves a count to the map.
  std::vector<Case> cases = {
      {"empty map", {}, -1.0, -1, {"0", "0", "0"}},
      {"two entries", {{"a", {1048576, 0.5f, false}}, {"b", {2097152, 0.75f, false}}}, -1.0, -1, {"1", "2", "3"}},
      {"set counts win", {{"a", {1048576, 0.5f, false}}}, 7.0, 12, {"7", "12", "1"}},
      {"half a megabyte rounds to even", {{"a", {524288, 0.0f, false}}}, -1.0, -1, {"0", "1", "0"}},
      {"one and a half megabytes rounds to even", {{"a", {1572864, 0.0f, false}}}, -1.0, -1, {"0", "1", "2"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    download_->DownloadDictionary = c.map;
    screen_->DownloadProgress = c.progress;
    screen_->DownloadTotal = c.total;
    EXPECT_EQ(Numbers(screen_->BuildProgressLine()), c.numbers);
  }
  download_->DownloadDictionary.clear();
  screen_->DownloadProgress = -1.0;
  screen_->DownloadTotal = -1;
  EXPECT_EQ(screen_->BuildProgressLine(), "(0=0) 0");
}

TEST_F(CLoadingScreenTest, DownloadCaptionShowsOnlyForCachedBundlesOrGroupFilesWhileDownloading) {
  screen_->ShowDownloadingText = true;
  gm_->StartCoroutine(screen_->FadeIn(CLoadingScreen::EMode::LIGHT));
  download_->IsDownloading(true);
  download_->DownloadDictionary["plain_bundle"] = {100, 0.1f, false};
  Step();
  EXPECT_FALSE(screen_->DownloadingWord->activeSelf()) << "no cached bundle, no group file";
  EXPECT_TRUE(screen_->LoadingWord->activeSelf());

  download_->DownloadDictionary["AbGroupFile_3"] = {100, 0.1f, false};
  Step();
  EXPECT_TRUE(screen_->DownloadingWord->activeSelf());
  EXPECT_FALSE(screen_->LoadingWord->activeSelf());

  // With the group file gone, only the entry in LocalMap can keep the caption up: it makes
  // plain_bundle count as cached.
  download_->DownloadDictionary.erase("AbGroupFile_3");
  AssetBundleDownloader::LocalMap->Set("plain_bundle", 0, 100);  // packaged with the app
  Step();
  EXPECT_TRUE(screen_->DownloadingWord->activeSelf());

  // The download ends: after 1.5 s of unscaled time the map is cleared and the caption returns.
  download_->IsDownloading(false);
  engine::Time::timeScale(0.0f);  // unscaled time runs on
  Step(1.0f);
  EXPECT_TRUE(screen_->DownloadingWord->activeSelf());
  EXPECT_FALSE(download_->DownloadDictionary.empty());
  // 1.0 + 0.6 = 1.6 s since the last downloading frame passes the limit of 1.5 s, which the first
  // second alone did not.
  Step(0.6f);
  EXPECT_FALSE(screen_->DownloadingWord->activeSelf());
  EXPECT_TRUE(screen_->LoadingWord->activeSelf());
  EXPECT_TRUE(download_->DownloadDictionary.empty());
}

TEST_F(CLoadingScreenTest, TheProgressLineStandsOnlyWhileSomethingIsFetchedOrCounted) {
  struct Case {
    const char* what;
    bool entry;      // the download map holds an entry
    double progress; // the caller's own progress count
    int32_t total;   // the caller's own total
    bool shown;
  };
  const Case cases[] = {
      {"nothing loads: no \"(0=0) 0\"", false, -1.0, -1, false},
      {"a bundle in the download map", true, -1.0, -1, true},
      {"a total the caller counts", false, -1.0, 12, true},
      {"a progress the caller counts", false, 3.0, -1, true},
  };
  gm_->StartCoroutine(screen_->FadeIn(CLoadingScreen::EMode::LIGHT));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The map is set up anew for each case, because a frame without a download may clear it. The
    // entry still counts in that frame, as the line's visibility is settled before the clearing.
    download_->DownloadDictionary.clear();
    if (c.entry) download_->DownloadDictionary["plain_bundle"] = {1048576, 0.5f, false};
    screen_->DownloadProgress = c.progress;
    screen_->DownloadTotal = c.total;
    Step();
    EXPECT_EQ(screen_->DownloadingTextView->gameObject()->activeSelf(), c.shown);
  }
  download_->DownloadDictionary.clear();
  screen_->DownloadProgress = -1.0;
  screen_->DownloadTotal = -1;
}

TEST_F(CLoadingScreenTest, FadeOutAfterADownloadClearsTheMap) {
  gm_->StartCoroutine(screen_->FadeIn(CLoadingScreen::EMode::LIGHT));
  download_->IsDownloading(true);
  download_->DownloadDictionary["b"] = {1, 0.5f, false};
  // Sixteen frames carry the fade-in past its end. Downloading stays switched on to the last, so
  // the 1.5 s limit never applies and the map can only be emptied by the end of FadeOut.
  StepFrames(16);
  auto out = gm_->StartCoroutine(screen_->FadeOut());
  while (!out.IsDone()) Step();
  EXPECT_TRUE(download_->DownloadDictionary.empty());
}

TEST_F(CLoadingScreenTest, LongLinesShiftTheCaptionsLeft) {
  CUI_UGUITextView* view = screen_->DownloadingTextView.Get();
  view->TextViewAsset = std::make_shared<CUI_UGUITextViewAsset>();
  view->TextViewAsset->TextSpace = 10.0f;
  engine::Transform* parent = view->transform()->parent();
  std::vector<engine::Vector3> start;
  // Read before the first FadeIn wakes the screen, so these are the same rest positions that the
  // screen records for itself.
  for (int i = 0; i < parent->childCount(); ++i) start.push_back(parent->GetChild(i)->localPosition());
  // The screen records the siblings before the text view when it first wakes.
  gm_->StartCoroutine(screen_->FadeIn(CLoadingScreen::EMode::LIGHT));

  screen_->UpdateDownloadingTextView("(10=20) 300");  // 11 characters
  EXPECT_EQ(view->m_text(), "(10=20) 300");
  for (int i = 0; i < 2; ++i) EXPECT_EQ(parent->GetChild(i)->localPosition(), start[i]);

  // Three glyphs of 10 units times 0.75 give 22.5. The line is set twice to show that the shift is
  // measured from the rest position; added to the last one it would come to 45.
  screen_->UpdateDownloadingTextView("(100=200) 3000");  // 14 characters: 3 glyphs
  screen_->UpdateDownloadingTextView("(100=200) 3000");
  EXPECT_EQ(view->m_text(), "(100=200) 3000");
  for (int i = 0; i < 2; ++i) EXPECT_FLOAT_EQ(parent->GetChild(i)->localPosition().x, start[i].x - 22.5f);
}

TEST_F(CLoadingScreenTest, SpriteFlipBookChangesEverySeventhFrameAtSixtyFps) {
  engine::GameObject* go = engine::GameObject::Create("Flip");
  go->SetActive(false);
  auto* flip = go->AddComponent<CLoadingScreen_SpriteAnimation>();
  for (int i = 0; i < 3; ++i) {
    engine::GameObject* s = engine::GameObject::Create("S" + std::to_string(i));
    s->SetActive(i == 0);
    flip->Sprites.emplace_back(s);
  }
  engine::Application::targetFrameRate(60);
  go->SetActive(true);
  std::vector<int> changes;
  int last = flip->index;
  for (int frame = 1; frame <= 21; ++frame) {
    Step();
    if (flip->index != last) changes.push_back(frame);
    last = flip->index;
  }
  // Three changes over three sprites lead through 1 and 2 back to 0, which is why the first sprite
  // is active again.
  EXPECT_EQ(changes, (std::vector<int>{7, 14, 21}));
  EXPECT_TRUE(flip->Sprites[0]->activeSelf());
  EXPECT_FALSE(flip->Sprites[1]->activeSelf());

  // A target of -1 makes the frame threshold negative, so a single step is enough for a change.
  // Switching the object off and on runs OnEnable, which sets index and both counters back to 0.
  engine::Application::targetFrameRate(-1);
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_EQ(flip->index, 0);
  Step();
  EXPECT_EQ(flip->index, 1);
  EXPECT_TRUE(flip->Sprites[1]->activeSelf());
}

}  // namespace
