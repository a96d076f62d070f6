/*
 * Builds a star level-up announcement out of bare UI objects and plays it on simulated frames. The
 * fixture wires each part by hand, so a test can read the state of banners, stars, texts and
 * lights directly from the component. A typical test calls PlayNow, waits until the layer has
 * faded in, runs a fixed number of seconds to reach a known moment, and then closes the
 * announcement so that the same object can play again. The second fixture adds sample content for
 * tests that need a unit's own data.
 */
#include "ui/presentations/QvCharStarLevelUpPrefab.h"

#include <gtest/gtest.h>

#include "engine/base/Debug.h"
#include "data/CLocalizationManager.h"
#include "ui/presentations/AnnouncementTestSupport.h"

namespace {

using namespace announcetest;

class StarLevelUpTest : public AnnouncementFixture {
 protected:
  void SetUp() override {
    AnnouncementFixture::SetUp();
    frame = MakeFrame("StarLevelUp");
    a = frame.root->AddComponent<QvCharStarLevelUpPrefab>();
    a->abstractBase = frame.sequencer;
    content = engine::GameObject::CreateUI("Content", frame.root->transform());
    a->canvasGroup = content->AddComponent<engine::CanvasGroup>();
    a->anticipationAnimator = MakeAnimator(content, "Anticipation");
    engine::GameObject* group = engine::GameObject::CreateUI("Char", content->transform());
    a->charAnimTransform = group->transform();
    a->charRealImageRenderer = Image("Real", group);
    a->charOverlayImageRenderer = Image("Overlay", group);
    a->charShadowImageRenderer = Image("Shadow", group);
    a->glowStampCanvasGroup = engine::GameObject::CreateUI("Glow", content->transform())->AddComponent<engine::CanvasGroup>();
    a->Star3RarityRotateLight = Image("Light3", content);
    a->Star4RarityRotateLight = Image("Light4", content);
    a->Star5RarityRotateLight = Image("Light5", content);
    a->charName = Text("Name");
    engine::GameObject* icon = engine::GameObject::CreateUI("Class", content->transform());
    a->classIconScript = icon->AddComponent<CClassIcon>();
    for (auto* slot : {&a->classIconScript->Sword, &a->classIconScript->Bow, &a->classIconScript->Book,
                       &a->classIconScript->Wand})
      *slot = engine::GameObject::CreateUI("Icon", icon->transform());
    for (auto* banner : {&a->bannerBGBefore, &a->bannerBGAfter}) {
      engine::GameObject* go = engine::GameObject::CreateUI("Banner", content->transform());
      *banner = go->AddComponent<QvCharStarLvelUpPrefab_BannerPrefab>();
      // Position in each list stands for a star count: index 0 is the banner of one star, index 4
      // that of five.
      for (int i = 0; i < 5; ++i) {
        (*banner)->fiveBannerL.push_back(Image("L", go));
        (*banner)->fiveBannerR.push_back(Image("R", go));
      }
    }
    engine::GameObject* mask = engine::GameObject::CreateUI("Mask", content->transform());
    a->bannerRectMask2D = dynamic_cast<engine::RectTransform*>(mask->transform());
    // The tests expect the mask to reach this width of 600 once the banner is open, and the two
    // particle objects to end at -600 and 600.
    a->bannerRectMask2D->sizeDelta({600, 1080});
    a->particleL = engine::GameObject::CreateUI("ParticleL", content->transform());
    a->particleR = engine::GameObject::CreateUI("ParticleR", content->transform());
    a->bannerTextBefore = Text("BannerBefore");
    a->bannerTextAfter = Text("BannerAfter");
    a->particleCanvasGroup = engine::GameObject::CreateUI("Particles", content->transform())->AddComponent<engine::CanvasGroup>();
    a->bannerGroupBefore = engine::GameObject::CreateUI("Before", content->transform())->AddComponent<engine::CanvasGroup>();
    a->firstLineText = Text("First");
    // Six lines match the longest case below, which fills them all.
    for (int i = 0; i < 6; ++i) a->extraLineTexts.push_back(Text("Small"));
    engine::GameObject* row = engine::GameObject::CreateUI("Row", content->transform());
    for (int i = 0; i < 5; ++i) {
      engine::Image* star = Image("Star", row);
      // The slots stand at x = -200, -100, 0, 100 and 200, all at y = -300, so the slot of star 4
      // (index 3) is at (100, -300).
      dynamic_cast<engine::RectTransform*>(star->transform())->anchoredPosition({100.0f * i - 200.0f, -300.0f});
      a->onoffableStarList.push_back(star);
    }
    a->movingStar = dynamic_cast<engine::RectTransform*>(engine::GameObject::CreateUI("Moving", content->transform())->transform());
    a->movingStar->anchoredPosition(kStart);
    a->movingStarArriveLoopVFX =
        dynamic_cast<engine::RectTransform*>(engine::GameObject::CreateUI("Loop", content->transform())->transform());
    a->movingStarArriveBurstRing = Image("Ring", content);
    NoHits(content);
  }
  engine::Image* Image(const char* name, engine::GameObject* parent) {
    return engine::GameObject::CreateUI(name, parent->transform())->AddComponent<engine::Image>();
  }
  engine::Text* Text(const char* name) {
    return engine::GameObject::CreateUI(name, content->transform())->AddComponent<engine::Text>();
  }
  // Gives the index of the one enabled image, -1 if none is enabled and 99 if several are.
  // Comparing the result with an index below five therefore also proves that no second image is
  // lit.
  static int LitIndex(const std::vector<engine::Ref<engine::Image>>& images) {
    int lit = -1;
    for (size_t i = 0; i < images.size(); ++i)
      if (images[i]->enabled()) lit = lit == -1 ? static_cast<int>(i) : 99;
    return lit;
  }
  // Counts enabled stars wherever they stand, so the test of the landing checks the new slot
  // separately.
  int LitStars() const {
    int lit = 0;
    for (const auto& star : a->onoffableStarList) lit += star->enabled() ? 1 : 0;
    return lit;
  }
  // A failed ASSERT leaves only this helper, not the test that called it, so the checks after it
  // still run.
  void WaitFadedIn() {
    ASSERT_GE(RunUntil([&] { return frame.layer->currentStat == Layer::CurrentStat::WaitingFadeout; }), 0.0f);
  }
  // Four seconds are more than the 3.1 s expected below for the earliest close, so the tap comes
  // late enough to count. The further second leaves time for the end of the play, which has to be
  // over before the next PlayNow of a loop.
  void Close() {
    Run(4.0f);
    TapScreen();
    Run(1.0f);
    ASSERT_FALSE(a->IsRunning());
  }
  static constexpr engine::Vector2 kStart{-500.0f, 200.0f};
  Frame frame;
  QvCharStarLevelUpPrefab* a = nullptr;
  engine::GameObject* content = nullptr;
};

// Checks the two static curve functions alone, with no play running.
TEST_F(StarLevelUpTest, TheFlightGrowsFromNothingAndBulgesRightHalfway) {
  const engine::Vector2 from{-500, 200}, to{200, -300};
  struct Sample {
    float t;
    engine::Vector2 at;
    float scale;
  };
  // Halfway, the straight path is at (-150, -50); the star is expected 150 further right, at x =
  // 0, with y unchanged. The scale there, 0.8408964, is the fourth root of 0.5, so the star grows
  // fast at first and slowly towards the end.
  const Sample samples[] = {
      {0.0f, {-500.0f, 200.0f}, 0.0f},
      {0.5f, {-150.0f + 150.0f, -50.0f}, 0.8408964f},
      {1.0f, {200.0f, -300.0f}, 1.0f},
  };
  for (const Sample& s : samples) {
    SCOPED_TRACE(s.t);
    const engine::Vector2 at = QvCharStarLevelUpPrefab::FlyingStarPosition(s.t, from, to);
    EXPECT_NEAR(at.x, s.at.x, 1e-3f);
    EXPECT_NEAR(at.y, s.at.y, 1e-3f);
    EXPECT_NEAR(QvCharStarLevelUpPrefab::FlyingStarScale(s.t), s.scale, 1e-5f);
  }
  // Between the ends the star always stands right of the straight path.
  const engine::Vector2 quarter = QvCharStarLevelUpPrefab::FlyingStarPosition(0.25f, from, to);
  // The straight path is at x = -325 after a quarter of the way, so the star must be right of
  // -225.
  EXPECT_GT(quarter.x, -500.0f + 0.25f * 700.0f + 100.0f);
}

// The same object plays all three cases, so whatever the five-star play lit or wrote has to be
// reset by the two-star play that follows.
TEST_F(StarLevelUpTest, BannersStarRowAndLinesFollowTheNewStarCount) {
  struct Case {
    int32_t n;
    std::vector<std::string> small;
  };
  // Five is the highest count, two leaves a single star before the upgrade, and three comes with a
  // text for every extra line.
  const Case cases[] = {{5, {"HP +120", "ATK +30"}}, {2, {}}, {3, {"a", "b", "c", "d", "e", "f"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    // The checks below follow without a frame in between, so for this unit PlayNow itself has to
    // set up the opening state.
    a->PlayNow({"_Unit_NotOwned", c.n, "Max level 80", c.small});
    EXPECT_EQ(LitIndex(a->bannerBGBefore->fiveBannerL), c.n - 2);
    EXPECT_EQ(LitIndex(a->bannerBGBefore->fiveBannerR), c.n - 2);
    EXPECT_EQ(LitIndex(a->bannerBGAfter->fiveBannerL), c.n - 1);
    EXPECT_EQ(LitIndex(a->bannerBGAfter->fiveBannerR), c.n - 1);
    // Only the ending is compared, because this test does not set the title text that stands
    // before the number.
    EXPECT_TRUE(a->bannerTextBefore->text().ends_with(std::to_string(c.n - 1)));
    EXPECT_TRUE(a->bannerTextAfter->text().ends_with(std::to_string(c.n)));
    EXPECT_EQ(a->firstLineText->text(), "Max level 80");
    for (size_t i = 0; i < a->extraLineTexts.size(); ++i) {
      // Lines without a text must be switched off, not just left empty; with no small lines all
      // six are off.
      EXPECT_EQ(a->extraLineTexts[i]->enabled(), i < c.small.size()) << i;
      if (i < c.small.size()) EXPECT_EQ(a->extraLineTexts[i]->text(), c.small[i]);
    }
    EXPECT_EQ(LitStars(), c.n - 1) << "the stars before the upgrade";
    EXPECT_FLOAT_EQ(a->bannerRectMask2D->sizeDelta().x, 0.0f) << "the mask starts closed";
    EXPECT_FALSE(a->movingStar->gameObject()->activeSelf());
    EXPECT_FALSE(a->movingStarArriveBurstRing->enabled());

    WaitFadedIn();
    // The two runs bracket the flight: the star must be under way 2.2 s after the fade-in and have
    // landed by 3.3 s.
    Run(2.2f);  // the flight has started
    EXPECT_TRUE(a->movingStar->gameObject()->activeSelf());
    // The new slot stays dark during the flight, so the star is never shown twice.
    EXPECT_EQ(LitStars(), c.n - 1);
    Run(1.1f);  // and has landed
    EXPECT_FALSE(a->movingStar->gameObject()->activeSelf());
    EXPECT_EQ(LitStars(), c.n);
    EXPECT_TRUE(a->onoffableStarList[static_cast<size_t>(c.n - 1)]->enabled()) << "the new slot";
    EXPECT_TRUE(a->movingStarArriveBurstRing->enabled());
    EXPECT_TRUE(a->movingStarArriveLoopVFX->gameObject()->activeSelf());
    const engine::Vector2 slot =
        dynamic_cast<engine::RectTransform*>(a->onoffableStarList[static_cast<size_t>(c.n - 1)]->transform())->anchoredPosition();
    // The loop effect has to move to the slot of this play: x = -100 for two stars, 200 for five.
    EXPECT_FLOAT_EQ(a->movingStarArriveLoopVFX->anchoredPosition().x, slot.x);
    EXPECT_NEAR(a->bannerRectMask2D->sizeDelta().x, 600.0f, 1e-3f) << "the banner is open";
    EXPECT_NEAR(a->particleL->transform()->localPosition().x, -600.0f, 1e-3f);
    EXPECT_NEAR(a->particleR->transform()->localPosition().x, 600.0f, 1e-3f);
    Close();
  }
}

// The flight moves the star object itself, so its position after one play is no valid start for
// the next. The component has to remember the place it had at the first play.
TEST_F(StarLevelUpTest, EverySecondPlayFliesFromTheTemplatePlace) {
  for (int play = 0; play < 2; ++play) {
    SCOPED_TRACE(play);
    a->movingStar->anchoredPosition({999.0f, 999.0f});  // where a play may leave it
    if (play == 0) a->movingStar->anchoredPosition(kStart);
    a->PlayNow({"_Unit_NotOwned", 4, "", {}});
    WaitFadedIn();
    Run(2.2f);
    const engine::Vector2 at = a->movingStar->anchoredPosition();
    // With the remembered start the star is still left of x = -100 here; a flight from (999, 999)
    // to the slot at (100, -300) would fail these bounds.
    EXPECT_LT(at.x, kStart.x + 400.0f) << "early in the flight it is near the start";
    EXPECT_GT(at.y, -300.0f);
    EXPECT_LT(at.y, kStart.y + 1.0f);
    ASSERT_TRUE(a->movingStarStartPos.has_value());
    EXPECT_FLOAT_EQ(a->movingStarStartPos->x, kStart.x);
    Close();
  }
}

// The expected 3.1 s lies between the two moments checked above, 2.2 s with the star in flight and
// 3.3 s with it landed.
TEST_F(StarLevelUpTest, TheEarliestCloseIsAboutWhenTheStarLands) {
  a->PlayNow({"_Unit_NotOwned", 3, "", {}});
  ExpectEarliestClose(frame, a->OnAllFinished, 3.1f);
}

class OwnedUnitStarLevelUpTest : public StarLevelUpTest {
 protected:
  void SetUp() override {
    StarLevelUpTest::SetUp();
    LoadSampleContent();
  }
};

TEST_F(OwnedUnitStarLevelUpTest, TheUnitsRarityNameClassAndPictureFillTheAnnouncement) {
  // With the title prefix fixed here, the whole banner texts can be compared.
  WriteTexts(CLocalizationManager::DefaultLanguage,
             {{"Unit._Unit_Aria.Name", "Aria"}, {"CharStarLevelUpUI.BannerTitle.Star", "Star "}});
  OwnUnit("_Unit_Aria");
  a->PlayNow({"_Unit_Aria", 4, "", {}});
  // The picture loads over frames before the announcement fills in.
  WaitFadedIn();
  EXPECT_EQ(a->bannerTextBefore->text(), "Star 3");
  EXPECT_EQ(a->bannerTextAfter->text(), "Star 4");
  EXPECT_FALSE(a->Star3RarityRotateLight->enabled());
  EXPECT_FALSE(a->Star4RarityRotateLight->enabled());
  // The light follows the unit's own rarity, not the star count of 4 passed to PlayNow.
  EXPECT_TRUE(a->Star5RarityRotateLight->enabled());
  EXPECT_EQ(a->charName->text(), "Aria");
  EXPECT_TRUE(a->classIconScript->Sword->activeSelf());
  EXPECT_FALSE(a->classIconScript->Bow->activeSelf());
  // Fatal on purpose, since the next line reads through this pointer.
  ASSERT_NE(a->charRealImageRenderer->sprite(), nullptr);
  EXPECT_EQ(a->charRealImageRenderer->sprite()->name, "full_Unit_Aria");
  EXPECT_FLOAT_EQ(a->charRealImageRenderer->transform()->localPosition().y, -34.0f);
  EXPECT_FLOAT_EQ(a->glowStampCanvasGroup->alpha(), 1.0f);
  Run(2.1f);
  EXPECT_FLOAT_EQ(a->glowStampCanvasGroup->alpha(), 0.0f) << "the stamp has faded";
  Close();
}

TEST_F(OwnedUnitStarLevelUpTest, AUnitNotOwnedIsReportedAndStillEndsWithItsFinish) {
  // Has to exist before PlayNow, or the error logged during the play would not be counted.
  engine::LogCapture capture;
  int finished = 0;
  a->OnAllFinished.Add([&] { ++finished; });
  a->PlayNow({"_Unit_Nobody", 3, "", {}});
  WaitFadedIn();
  EXPECT_EQ(capture.Count(engine::LogType::Error, "No rotating light for rarity 0"), 1u);
  EXPECT_FALSE(a->Star3RarityRotateLight->enabled());
  EXPECT_FALSE(a->Star5RarityRotateLight->enabled());
  Close();
  // The missing unit must not swallow the finish event, nor raise it twice.
  EXPECT_EQ(finished, 1);
}

}  // namespace
