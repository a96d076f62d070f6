/*
 * Plays the difficulty announcement on a frame built in code and checks what it shows at each
 * stage, from preparation to the close. The fixture wires every widget to the component with
 * values that differ per difficulty, and the tests then advance time and tap. One test covers the
 * content of both difficulties, the other the earliest moment a tap may close the play.
 */
#include "ui/presentations/QvChapterDifficultyUnlockedPrefab.h"

#include <gtest/gtest.h>

#include "ui/presentations/AnnouncementTestSupport.h"

namespace {

using namespace announcetest;
using Difficulty = QvChapterDifficultyUnlockedPrefab::Data::Difficulty;

class ChapterDifficultyTest : public AnnouncementFixture {
 protected:
  void SetUp() override {
    AnnouncementFixture::SetUp();
    // The Nightmare text sits under "Lunatic", the key the component looks up.
    WriteTexts("zh-cn", {{"Lobby.StageSelect.Hard", "困难"}, {"Lobby.StageSelect.Lunatic", "噩梦"}});
    frame = MakeFrame("ChapterDifficulty");
    a = frame.root->AddComponent<QvChapterDifficultyUnlockedPrefab>();
    a->abstractBase = frame.sequencer;
    engine::GameObject* content = engine::GameObject::CreateUI("Content", frame.root->transform());
    a->canvasGroup = content->AddComponent<engine::CanvasGroup>();
    auto image = [&](const char* name) {
      return engine::GameObject::CreateUI(name, content->transform())->AddComponent<engine::Image>();
    };
    // Two Hard images against one Nightmare image, so a list of more than one entry is covered
    // too.
    for (const char* name : {"Hard1", "Hard2"}) a->HardOnlyImages.push_back(image(name));
    a->NightMareOnlyImages.push_back(image("Nightmare1"));
    a->chapterSlotText = engine::GameObject::CreateUI("Chapter", content->transform())->AddComponent<engine::Text>();
    a->difficuliltyText = engine::GameObject::CreateUI("Difficulty", content->transform())->AddComponent<engine::Text>();
    a->animator = MakeAnimator(content, "Main");
    a->anticipationAnimator = MakeAnimator(content, "Anticipation");
    a->smokePS = engine::GameObject::CreateUI("Smoke", content->transform())->AddComponent<engine::ParticleSystem>();
    a->SmokeImage = image("SmokeImage");
    // Six different colours, so a mix-up of difficulty, image and particles, or lower and upper
    // end shows up in the comparison.
    a->hardSmokeImageColor = {1, 0, 0, 1};
    a->hardSmokePSColor = {0.9f, 0, 0, 1};
    a->hardSmokePSColor2 = {0.8f, 0, 0, 1};
    a->nightmareSmokeImageColor = {0, 0, 1, 1};
    a->nightmareSmokePSColor = {0, 0, 0.9f, 1};
    a->nightmareSmokePSColor2 = {0, 0, 0.8f, 1};
    NoHits(content);
  }
  Frame frame;
  QvChapterDifficultyUnlockedPrefab* a = nullptr;
};

// Nightmare and then Hard run on the same component, so the second round also proves that the
// images, colours and scale of the first are replaced.
TEST_F(ChapterDifficultyTest, EachDifficultyShowsItsTextImagesAndSmoke) {
  struct Case {
    Difficulty difficulty;
    const char* text;
    bool hardImages;
    engine::Color imageColor, psMin, psMax;
    float scale;
  };
  const Case cases[] = {
      {Difficulty::Nightmare, "噩梦", false, {0, 0, 1, 1}, {0, 0, 0.8f, 1}, {0, 0, 0.9f, 1}, 1.0f},
      {Difficulty::Hard, "困难", true, {1, 0, 0, 1}, {0.8f, 0, 0, 1}, {0.9f, 0, 0, 1}, 0.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(enumnames::Text(c.difficulty));
    a->PlayNow({"第一章", c.difficulty});
    // Checked without advancing time: with the sequencer idle, the preparation step has run by the
    // time PlayNow returns.
    EXPECT_EQ(a->chapterSlotText->text(), "第一章");
    EXPECT_EQ(a->difficuliltyText->text(), c.text);
    for (auto& i : a->HardOnlyImages) EXPECT_EQ(i->enabled(), c.hardImages);
    for (auto& i : a->NightMareOnlyImages) EXPECT_EQ(i->enabled(), !c.hardImages);
    EXPECT_EQ(a->SmokeImage->color(), c.imageColor);
    const auto& start = a->smokePS->startColor();
    EXPECT_EQ(start.mode, engine::ParticleSystem::MinMaxGradient::Mode::TwoColors);
    EXPECT_EQ(start.colorMin, c.psMin);
    EXPECT_EQ(start.colorMax, c.psMax);
    engine::Vector3 s = a->smokePS->transform()->localScale();
    EXPECT_FLOAT_EQ(s.x, c.scale);
    EXPECT_FLOAT_EQ(s.y, c.scale);
    EXPECT_FLOAT_EQ(s.z, 1.0f);
    EXPECT_FALSE(a->smokePS->gameObject()->activeSelf()) << "hidden until the animation";
    EXPECT_FLOAT_EQ(a->canvasGroup->alpha(), 0.0f);
    EXPECT_FALSE(a->animator->enabled());

    // A negative result means the state was not reached.
    ASSERT_GE(RunUntil([&] { return frame.layer->currentStat == Layer::CurrentStat::WaitingFadeout; }), 0.0f);
    EXPECT_NEAR(frame.tint->color().r, 27.0f / 255.0f, 1e-6f);
    // 1.2 s passes the 1.0 s lead-in, so the smoke, main animator and content must now be on.
    Run(1.2f);
    EXPECT_TRUE(a->smokePS->gameObject()->activeSelf());
    EXPECT_TRUE(a->animator->enabled());
    EXPECT_FLOAT_EQ(a->canvasGroup->alpha(), 1.0f);
    // 1.2 + 2.0 = 3.2 s lies beyond the 3.0 s before which taps are ignored, so the next tap
    // closes the play.
    Run(2.0f);
    TapScreen();
    // Leaves room for the 0.5 s fade of the content.
    Run(1.0f);
    EXPECT_FALSE(a->smokePS->gameObject()->activeSelf());
    EXPECT_FALSE(a->anticipationAnimator->enabled());
    // The sequencer has to be idle here, or the next round would be queued and its immediate
    // checks would fail.
    ASSERT_FALSE(frame.sequencer->IsRunning());
  }
}

TEST_F(ChapterDifficultyTest, TapsInTheFirstThreeSecondsDoNothing) {
  a->PlayNow({"Chapter 2", Difficulty::Hard});
  // 3.0 s is the 1.0 s lead-in plus the 2.0 s the content is shown before the wait for a tap.
  ExpectEarliestClose(frame, a->OnAllFinished, 3.0f);
  EXPECT_FLOAT_EQ(a->canvasGroup->alpha(), 0.0f);
}

}  // namespace
