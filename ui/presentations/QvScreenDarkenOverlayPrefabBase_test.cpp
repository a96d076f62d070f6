/*
 * Checks the darkening layer and its sequencer together, from the first PlayNow to the last
 * OnAllFinished. Each play is given two small steps that write to a shared log, one for the
 * preparation and one that waits for a tap and closes, so the order of the log shows the order of
 * the stages. Simulated time is then run past or just short of the 0.6 s fades. The tests cover
 * normal plays, refused calls, queued plays, the blur and frame request, and a frame switched off
 * halfway.
 */
#include "ui/presentations/QvScreenDarkenOverlayPrefabBase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Debug.h"
#include "graphics/blur/PauseBlurTestSupport.h"
#include "graphics/blur/QvCameraPauseBlurManager.h"
#include "graphics/framerate/Qv_Force60FpsWhenNeeded.h"
#include "ui/presentations/AnnouncementTestSupport.h"
#include "ui/presentations/QvAnnouncementSteps.h"

namespace {

using namespace announcetest;
using Stat = Layer::CurrentStat;
using Log = std::shared_ptr<std::vector<std::string>>;

// Writes its entry and ends without a wait, so the preparation takes no frame. The log is passed
// as a shared pointer because the coroutine may live longer than the call that made it.
engine::IEnumerator Note(Log log, std::string what) {
  log->push_back(what);
  co_return;
}

// The animation step of an announcement reduced to its frame: wait for a tap, then close.
engine::IEnumerator TapThenClose(engine::Ref<Sequencer> seq, Log log, std::string name) {
  log->push_back(name + ":anim");
  co_yield QvAnnouncementSteps::WaitForTap(seq);
  log->push_back(name + ":close");
  // Only asks for the fade-out; the step ends here and the finish comes later from the layer's
  // event.
  seq->FadeoutNow();
}

class DarkenFrameTest : public AnnouncementFixture {
 protected:
  void SetUp() override {
    AnnouncementFixture::SetUp();
    frame = MakeFrame("Announcement");
    log = std::make_shared<std::vector<std::string>>();
  }
  // Sets the steps for the next PlayNow. The sequencer copies them when PlayNow is called, so
  // arming again during a run leaves the running and the queued plays alone.
  void Arm(const std::string& name) {
    // The lambdas take copies of the log and the sequencer reference, not the fixture, since a
    // queued play calls them much later.
    Log l = log;
    engine::Ref<Sequencer> seq = frame.sequencer;
    frame.sequencer->InitAndLoadDataAndOnPreFadein = [l, name] { return Note(l, name + ":prepare"); };
    frame.sequencer->RealAnimation = [seq, l, name] { return TapThenClose(seq, l, name); };
  }
  Frame frame;
  Log log;
};

TEST_F(DarkenFrameTest, StatesOfOnePlayWithTheirWarningsAndOneFinish) {
  engine::LogCapture capture;
  int finished = 0;
  std::vector<bool> runningInside;
  frame.sequencer->OnAllFinished.Add([&] {
    ++finished;
    runningInside.push_back(frame.sequencer->IsRunning());
  });
  Arm("a");
  // The call itself gets as far as the first wait of the tint fade: preparation done, frame
  // request made, alpha still 0.
  frame.sequencer->PlayNow();
  EXPECT_TRUE(frame.sequencer->IsRunning());
  EXPECT_TRUE(frame.allRoot->activeSelf()) << "the root blocks touches from the start";
  EXPECT_EQ(frame.layer->currentStat, Stat::Fadeining);
  EXPECT_FLOAT_EQ(frame.tint->color().a, 0.0f);
  EXPECT_EQ(*log, (std::vector<std::string>{"a:prepare"}));
  EXPECT_TRUE(Qv_Force60FpsWhenNeeded::Instance().IsListed("ScreenOverlayUIPrefabBase"));

  // A tap while the tint comes in does nothing.
  Run(0.3f);
  TapScreen();
  // 0.3 + 0.4 = 0.7 s, just past the 0.6 s fade-in. The animation step begins only now, so the
  // earlier tap had nobody waiting for it.
  Run(0.4f);
  EXPECT_EQ(frame.layer->currentStat, Stat::WaitingFadeout);
  EXPECT_NEAR(frame.tint->color().a, 0.75f, 1e-5f);
  EXPECT_EQ(*log, (std::vector<std::string>{"a:prepare", "a:anim"}));

  // A refused call must also leave the state alone, or the tap below could no longer close the
  // play.
  frame.layer->FadeIn(nullptr);
  EXPECT_EQ(capture.Count(engine::LogType::Warning,
                          "Should not call FadeInAndBlockInput, when current stat is WaitingFadeout, abort call"),
            1u);
  EXPECT_EQ(frame.layer->currentStat, Stat::WaitingFadeout);

  TapScreen();
  EXPECT_EQ(log->back(), "a:close");
  EXPECT_EQ(frame.layer->currentStat, Stat::Fadeouting);
  frame.sequencer->FadeoutNow();  // a second close request leaves the running fade-out alone
  EXPECT_EQ(capture.Count(engine::LogType::Warning, "Should not call FadeOut, when current stat is Fadeouting, abort call"),
            1u);

  // 0.05 s short of the 0.6 s fade-out, so a finish raised at the close and not at its end would
  // be caught here.
  Run(0.55f);
  EXPECT_EQ(finished, 0) << "the tint still fades out";
  float t = RunUntil([&] { return finished > 0; });
  EXPECT_GE(t, 0.0f);
  EXPECT_LE(t, 0.1f) << "the finish comes 0.6 s after the close";
  Run(1.0f);
  EXPECT_EQ(finished, 1);
  // The finish handlers run before the running flag is cleared; a play started from one therefore
  // joins the queue.
  EXPECT_EQ(runningInside, (std::vector<bool>{true}));
  EXPECT_FALSE(frame.sequencer->IsRunning());
  EXPECT_EQ(frame.layer->currentStat, Stat::Stopped);
  EXPECT_FALSE(frame.allRoot->activeSelf());
  EXPECT_FALSE(Qv_Force60FpsWhenNeeded::Instance().IsListed("ScreenOverlayUIPrefabBase"));
  EXPECT_EQ(capture.Count(engine::LogType::Error), 0u);
}

TEST_F(DarkenFrameTest, FadeOutBeforeTheFadeInIsRefused) {
  engine::LogCapture capture;
  // First refusal: the layer has not been shown at all, so its state is Stopped.
  frame.layer->FadeOut(nullptr);
  EXPECT_EQ(capture.Count(engine::LogType::Warning, "Should not call FadeOut, when current stat is Stopped, abort call"), 1u);
  frame.layer->InitBlock();
  frame.layer->FadeIn(nullptr);
  // The finish event of the fade-in runs while the state is still fading in: a fade-out asked
  // for from inside it is refused.
  frame.layer->OnFadeInFinished.Add([&] { frame.layer->FadeOut(nullptr); });
  Run(1.0f);
  EXPECT_EQ(capture.Count(engine::LogType::Warning, "Should not call FadeOut, when current stat is Fadeining, abort call"),
            1u);
  // The refused call did not disturb the fade-in, which still moves on to its waiting state.
  EXPECT_EQ(frame.layer->currentStat, Stat::WaitingFadeout);
}

TEST_F(DarkenFrameTest, BlurIsLeftOnOnlyWhenItWasOnBefore) {
  QvCameraPauseBlurRenderer* blur = graphics_testing::PauseBlurRig::Make().renderer;
  struct Case {
    bool blurredBefore;
  };
  // The order matters: the second case leaves the blur on, so the case that needs it off has to
  // come first.
  for (Case c : {Case{false}, Case{true}}) {
    SCOPED_TRACE(c.blurredBefore);
    if (c.blurredBefore) {
      // Started ahead of the play, so that the layer's fade-in finds a blur it did not start.
      QvCameraPauseBlurManager::StartPauseCameraAndBlur(1, 0.25f, std::nullopt);
      Run(0.1f);
    }
    Arm("b");
    frame.sequencer->PlayNow();
    // The sequencer has no FadeInParam here, so the layer uses its fallback of 60 frames and 0.5.
    // In the second case these replace the 1 and 0.25 set above.
    EXPECT_EQ(blur->totalBlurFrameNum, 60);
    EXPECT_FLOAT_EQ(blur->memoryMBAllocateToCache, 0.5f);
    Run(1.0f);
    EXPECT_TRUE(QvCameraPauseBlurManager::isBlurring());
    TapScreen();
    // Already true in the frame of the tap, because the fade-out asks for the restore before it
    // waits for the tint.
    EXPECT_EQ(graphics_testing::AskedToRestore(blur), !c.blurredBefore);
    if (!c.blurredBefore) {
      EXPECT_FLOAT_EQ(blur->fadeOutDuration, 0.25f);
    }
    Run(1.5f);
    EXPECT_EQ(QvCameraPauseBlurManager::isBlurring(), c.blurredBefore);
    EXPECT_FALSE(frame.sequencer->IsRunning());
  }
}

TEST_F(DarkenFrameTest, AFadeInRecordWithoutTheFrameRequestRemovesIt) {
  engine::LogCapture capture;
  Arm("c");
  auto param = std::make_shared<Layer::AllFadeinParam>();
  param->shouldForce60FPS = false;
  param->bottomImageFadeinParam.toColor = {0.1f, 0.2f, 0.3f, 0.5f};
  // The sequencer calls this source when the fade-in starts, after the preparation, and not at
  // PlayNow for a play that has to wait.
  frame.sequencer->FadeInParam = [param] { return param; };
  frame.sequencer->PlayNow();
  EXPECT_EQ(capture.Count(engine::LogType::Error,
                          "You want to turn off force 60fps, but ID (ScreenOverlayUIPrefabBase) does not exist in list"),
            1u);
  Run(1.0f);
  EXPECT_FLOAT_EQ(frame.tint->color().r, 0.1f);
  EXPECT_NEAR(frame.tint->color().a, 0.5f, 1e-5f);
  TapScreen();
  Run(1.0f);
  // The count takes in the error of the fade-in, so 2 means that the fade-out added exactly one
  // more.
  EXPECT_EQ(capture.Count(engine::LogType::Error, "does not exist in list"), 2u) << "the fade-out removes it again";
}

TEST_F(DarkenFrameTest, PlaysAskedForDuringARunFollowInOrderEachWithItsFinish) {
  std::vector<std::string> finishes;
  // Notes the last log entry at each finish. It reads first:close because the second play's
  // preparation runs only after the handlers have returned.
  frame.sequencer->OnAllFinished.Add([&] { finishes.push_back(log->back()); });
  Arm("first");
  frame.sequencer->PlayNow();
  Arm("second");
  frame.sequencer->PlayNow();
  EXPECT_EQ(frame.sequencer->QueuedPlays(), 1u);
  Run(1.0f);
  EXPECT_EQ(*log, (std::vector<std::string>{"first:prepare", "first:anim"}));
  TapScreen();
  Run(1.0f);
  EXPECT_EQ(finishes, (std::vector<std::string>{"first:close"}));
  EXPECT_TRUE(frame.sequencer->IsRunning()) << "the queued play runs";
  // Of the second before, about 0.6 s went to the first fade-out and 0.4 s to the next fade-in.
  // This half second completes that fade-in, without which the tap would have no effect.
  Run(0.5f);
  EXPECT_EQ(frame.layer->currentStat, Stat::WaitingFadeout);
  TapScreen();
  Run(1.0f);
  EXPECT_EQ(finishes, (std::vector<std::string>{"first:close", "second:close"}));
  EXPECT_EQ(*log, (std::vector<std::string>{"first:prepare", "first:anim", "first:close", "second:prepare",
                                            "second:anim", "second:close"}));
  EXPECT_FALSE(frame.sequencer->IsRunning());
}

TEST_F(DarkenFrameTest, AFinishHandlerThatStartsTheNextPlayIsServedAfterItReturns) {
  int finished = 0;
  frame.sequencer->OnAllFinished.Add([&] {
    // Only the first finish starts another play; without the condition each finish would start the
    // next and the chain would not end.
    if (++finished == 1) {
      Arm("again");
      frame.sequencer->PlayNow();
    }
  });
  Arm("once");
  frame.sequencer->PlayNow();
  Run(1.0f);
  TapScreen();
  Run(1.0f);
  // Still 1: the play asked for inside the handler was queued and has begun, but it has not
  // finished.
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(frame.sequencer->IsRunning());
  EXPECT_TRUE(frame.allRoot->activeSelf());
  Run(0.5f);
  TapScreen();
  Run(1.0f);
  EXPECT_EQ(finished, 2);
  EXPECT_FALSE(frame.allRoot->activeSelf());
}

TEST_F(DarkenFrameTest, RefusedPlaysEndAtOnceWithTheirFinish) {
  engine::LogCapture capture;
  struct Case {
    const char* name;
    std::function<void(Frame&)> spoil;
  };
  // The two cases end in different places. Without a layer the play's task starts and gives up
  // before its first wait; on an inactive object no coroutine starts and the sequencer ends the
  // play itself.
  for (const Case& c : std::vector<Case>{{"no darkening layer", [](Frame& f) { f.sequencer->baseDarkenScript = nullptr; }},
                                         {"inactive object", [](Frame& f) { f.root->SetActive(false); }}}) {
    SCOPED_TRACE(c.name);
    Frame f = MakeFrame(c.name);
    c.spoil(f);
    int finished = 0;
    f.sequencer->OnAllFinished.Add([&] { ++finished; });
    f.sequencer->PlayNow();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(f.sequencer->IsRunning());
    // Neither case gets as far as InitBlock, so the root that blocks touches is not shown.
    EXPECT_FALSE(f.allRoot->activeSelf());
  }
  EXPECT_EQ(capture.Count(engine::LogType::Error, "ends at once"), 2u);
}

TEST_F(DarkenFrameTest, SwitchedOffMidPlayTheFrameGivesBackWhatItHeld) {
  Arm("cut");
  frame.sequencer->PlayNow();
  Arm("queued");
  frame.sequencer->PlayNow();
  // Halfway through the 0.6 s fade-in, with the frame request held and one play in the queue.
  Run(0.3f);
  frame.root->SetActive(false);
  EXPECT_FALSE(frame.sequencer->IsRunning());
  EXPECT_EQ(frame.sequencer->QueuedPlays(), 0u);
  EXPECT_EQ(frame.layer->currentStat, Stat::Stopped);
  EXPECT_FALSE(Qv_Force60FpsWhenNeeded::Instance().IsListed("ScreenOverlayUIPrefabBase"));
  frame.root->SetActive(true);
  // Switching the frame off resets the state but does not hide the overlay root, so the test does
  // it before the next play.
  frame.allRoot->SetActive(false);
  int finished = 0;
  // Added after the cut, so the 1 expected below belongs to the play named next alone.
  frame.sequencer->OnAllFinished.Add([&] { ++finished; });
  Arm("next");
  frame.sequencer->PlayNow();
  Run(1.0f);
  TapScreen();
  Run(1.0f);
  EXPECT_EQ(finished, 1) << "the next play runs as usual";
}

}  // namespace
