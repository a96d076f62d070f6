/*
 * Plays the level-up announcement over the shared test frame and checks what is on screen at which
 * moment. The fixture builds by hand the object tree that the component's references point at and
 * hands it the frame's sequencer, so a play goes through the darkening layer's fade-in, the
 * animation, a tap and the fade-out. The tests advance simulated time between those stages, and
 * the durations they run are chosen to land before or after a particular one.
 */
#include "ui/presentations/QvPlayerAcLevelUpPrefab.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/base/Debug.h"
#include "ui/presentations/AnnouncementTestSupport.h"

namespace {

using namespace announcetest;

class PlayerLevelUpTest : public AnnouncementFixture {
 protected:
  void SetUp() override {
    AnnouncementFixture::SetUp();
    frame = MakeFrame("PlayerLevelUp");
    a = frame.root->AddComponent<QvPlayerAcLevelUpPrefab>();
    // The play runs through this reference; with a null one it ends at once, as the last test
    // shows.
    a->abstractBase = frame.sequencer;
    engine::GameObject* content = engine::GameObject::CreateUI("Content", frame.root->transform());
    a->canvasGroup = content->AddComponent<engine::CanvasGroup>();
    auto text = [&](const char* name) {
      return engine::GameObject::CreateUI(name, content->transform())->AddComponent<engine::Text>();
    };
    a->messageTex = text("Message");
    a->acLevelFromTex = text("From");
    a->acLevelToTex = text("To");
    a->secondLineGORoot = engine::GameObject::CreateUI("SecondLine", content->transform());
    a->extraDataNameTex = text("ExtraName");
    a->extraDataFromTex = text("ExtraFrom");
    a->extraDataToTex = text("ExtraTo");
    a->mainAnimator = MakeAnimator(content, "Main");
    a->anticipationAnimator = MakeAnimator(content, "Anticipation");
    WriteClip("levelup");
    a->sfxAudioClip = {"levelup"};
    a->tamselImage = engine::GameObject::CreateUI("Tamsel", content->transform())->AddComponent<engine::Image>();
    a->corvaleImage = engine::GameObject::CreateUI("Corvale", content->transform())->AddComponent<engine::Image>();
    // Two systems, so that the loops over allFadeinoutPS notice a fade that reaches only the first
    // entry.
    for (const char* name : {"PS1", "PS2"})
      a->allFadeinoutPS.push_back(engine::GameObject::Create(name)->AddComponent<engine::ParticleSystem>());
    number = engine::GameObject::CreateUI("Number", content->transform())->AddComponent<CUI_UGUITextView>();
    a->acLevelSpecialFontRenderer = number;
    a->acLevelSpecialFontBurstFlare = engine::GameObject::CreateUI("Burst", content->transform())->AddComponent<engine::Image>();
    a->unlockThingsRootCanvasGroup =
        engine::GameObject::CreateUI("Unlocks", content->transform())->AddComponent<engine::CanvasGroup>();
    NoHits(content);
  }
  // Level 9 to 10 and extra value 60 to 62, with only the label left to the test. For the two
  // flags at the end, true and false, the preparation test expects tamselImage on and corvaleImage
  // off.
  static QvPlayerAcLevelUpPrefab::Data Record(const std::string& label) {
    return {"Welcome", 9, 10, label, 60, 62, true, false};
  }
  Frame frame;
  QvPlayerAcLevelUpPrefab* a = nullptr;
  CUI_UGUITextView* number = nullptr;
};

TEST_F(PlayerLevelUpTest, PreparationFillsTheRecordAndHidesWhatComesLater) {
  struct Case {
    std::string label;
    bool secondLine;
  };
  // The cases differ in the label alone. With the empty one the texts 60 and 62 are still filled
  // in, although the line that holds them is hidden.
  for (const Case& c : {Case{"Stamina", true}, Case{"", false}}) {
    SCOPED_TRACE(c.label);
    a->PlayNow(Record(c.label));
    EXPECT_FLOAT_EQ(a->canvasGroup->alpha(), 0.0f);
    EXPECT_FALSE(a->mainAnimator->enabled());
    EXPECT_FALSE(a->anticipationAnimator->enabled());
    EXPECT_EQ(a->messageTex->text(), "Welcome");
    EXPECT_EQ(a->acLevelFromTex->text(), "9");
    EXPECT_EQ(a->acLevelToTex->text(), "10");
    EXPECT_EQ(a->extraDataFromTex->text(), "60");
    EXPECT_EQ(a->extraDataToTex->text(), "62");
    EXPECT_EQ(a->secondLineGORoot->activeSelf(), c.secondLine) << "the label alone decides the second line";
    EXPECT_TRUE(a->tamselImage->enabled());
    EXPECT_FALSE(a->corvaleImage->enabled());
    for (auto& ps : a->allFadeinoutPS) EXPECT_EQ(ps->materialColor(), engine::Color::clear());
    // The number starts at the old level; it turns to 10 only at the burst, which the next test
    // times.
    EXPECT_EQ(number->m_text(), "9");
    EXPECT_FLOAT_EQ(a->unlockThingsRootCanvasGroup->alpha(), 0.0f);
    EXPECT_EQ(a->acLevelSpecialFontBurstFlare->color(), engine::Color::clear());
    EXPECT_EQ(a->_DataCache.secondLineStringText, c.label);
    // PlayNow has already run the preparation and begun the fade-in without a frame in between, so
    // none of these checks needs a Run first.
    EXPECT_EQ(frame.layer->currentStat, Layer::CurrentStat::Fadeining);
    // Close it to play the next case.
    Run(5.0f);
    TapScreen();
    Run(1.0f);
    // This has to stop the test: while a play is still running, the PlayNow of the next case would
    // only be queued and its checks would read the old record.
    ASSERT_FALSE(frame.sequencer->IsRunning());
  }
}

TEST_F(PlayerLevelUpTest, TheNumberChangesAtTheBurstAndTheTapGateOpensAfterIt) {
  a->PlayNow(Record("Stamina"));
  ASSERT_GE(RunUntil([&] { return frame.layer->currentStat == Layer::CurrentStat::WaitingFadeout; }), 0.0f);
  // The layer reaches WaitingFadeout inside its own task, and the sequencer's task may be resumed
  // only a frame later to start the animation, hence one more step.
  Step(kDt);
  // The announcement brings its own tint: red 7/255 and alpha 0.85, where the layer's defaults are
  // black and 0.75.
  EXPECT_NEAR(frame.tint->color().r, 7.0f / 255.0f, 1e-6f);
  EXPECT_NEAR(frame.tint->color().a, 0.85f, 1e-5f);
  EXPECT_TRUE(a->anticipationAnimator->enabled());
  ASSERT_FALSE(gm == nullptr);
  const auto& played = CGlobalManager::AudioManager()->PlayedEffects();
  ASSERT_EQ(played.size(), 1u);
  ASSERT_TRUE(played[0].clip);
  EXPECT_EQ(played[0].clip->name, "levelup");

  Run(1.2f);
  EXPECT_FLOAT_EQ(a->canvasGroup->alpha(), 1.0f);
  EXPECT_TRUE(a->mainAnimator->enabled());
  Run(2.1f);  // 3.3 s: the particles are in, the burst has not come
  EXPECT_EQ(number->m_text(), "9");
  EXPECT_GT(a->allFadeinoutPS[0]->materialColor().a, 0.5f);
  // The checks at 3.3 s and 3.6 s bracket the moment at which the number goes from 9 to 10.
  Run(0.3f);  // 3.6 s
  EXPECT_EQ(number->m_text(), "10");
  EXPECT_GT(a->acLevelSpecialFontBurstFlare->transform()->localScale().x, 1.0f);
  EXPECT_GT(a->unlockThingsRootCanvasGroup->alpha(), 0.0f);
}

TEST_F(PlayerLevelUpTest, TapsInTheFirstThreeAndAHalfSecondsDoNothing) {
  a->PlayNow(Record(""));
  ExpectEarliestClose(frame, a->OnAllFinished, 3.5f);
  // Closing has put the content back into its hidden state, so the next play does not start with
  // leftovers of this one.
  EXPECT_FALSE(a->mainAnimator->enabled());
  EXPECT_FLOAT_EQ(a->canvasGroup->alpha(), 0.0f);
  for (auto& ps : a->allFadeinoutPS) EXPECT_FLOAT_EQ(ps->materialColor().a, 0.0f);
}

TEST_F(PlayerLevelUpTest, ASecondPlayAskedForDuringTheFirstFollowsWithItsOwnRecord) {
  int finished = 0;
  a->OnAllFinished.Add([&] { ++finished; });
  a->PlayNow(Record("first"));
  // Levels, label, extra values and flags all differ from the first record, so a mix-up of the two
  // would show.
  a->PlayNow({"", 10, 11, "second", 1, 2, false, true});
  EXPECT_EQ(a->_DataCache.secondLineStringText, "first") << "the running play keeps its record";
  Run(5.0f);
  TapScreen();
  // One second covers the 0.6 s fade-out and the start of the queued play, whose preparation has
  // by then loaded the second record.
  Run(1.0f);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(a->_DataCache.secondLineStringText, "second");
  EXPECT_EQ(a->acLevelToTex->text(), "11");
  Run(5.0f);
  TapScreen();
  Run(1.0f);
  EXPECT_EQ(finished, 2);
}

TEST_F(PlayerLevelUpTest, AnAnnouncementRemovedDuringItsFadeOutIsNotReachedAfterwards) {
  int finished = 0;
  // Counted on the sequencer, because the announcement and its own event are gone by the time the
  // fade-out ends.
  frame.sequencer->OnAllFinished.Add([&] { ++finished; });
  a->PlayNow(Record(""));
  Run(5.0f);
  TapScreen();
  // Falls between the tap and the end of the 0.6 s fade-out. The sequencer's handler for that end
  // refers to the sequencer alone, so the play can still finish.
  engine::Object::Destroy(a);
  Run(1.0f);
  EXPECT_EQ(finished, 1) << "the frame itself still ends";
  EXPECT_FALSE(frame.sequencer->IsRunning());
}

TEST_F(PlayerLevelUpTest, WithoutASequencerThePlayEndsAtOnce) {
  engine::LogCapture capture;
  a->abstractBase = nullptr;
  int finished = 0;
  a->OnAllFinished.Add([&] { ++finished; });
  a->PlayNow(Record(""));
  // No frame has run since PlayNow: the finish is raised from inside the call.
  EXPECT_EQ(finished, 1);
}

}  // namespace
