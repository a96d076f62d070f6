/*
 * Checks the loading box that requests share, mostly through the UI utility that hands out an id
 * per request. The box stays while an id is outstanding and closes with the last one. The tests
 * step time by hand to get past the 2 s delay of the delayed mode and the second a closed box
 * takes to go away.
 */
#include "ui/popups/CUI_LoadingBox.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/anim/Animator.h"
#include "ui/popups/PopupTestSupport.h"

namespace {

using Mode = CUI_LoadingBox::EMode;

class LoadingBoxTest : public popuptest::PopupFixture {
 protected:
  // The box's look after a frame: playing, the blocker, the animator's state.
  struct Look {
    bool shown, playing, blocking;
    std::string state;
    bool operator==(const Look&) const = default;
  };
  // A missing box reads as not shown with the rest empty, so a comparison fails with a readable
  // difference instead of crashing.
  Look Now(CUI_LoadingBox* box) {
    if (!box) return {false, false, false, ""};
    return {true, box->playing(), box->Block->activeSelf(), box->anim->currentStateName()};
  }
};

// Before the setup a request gets no id and leaves the counter at 0, and giving back that empty id
// does nothing.
TEST_F(LoadingBoxTest, NoIdBeforeSetUp) {
  EXPECT_EQ(ui->ShowLoadingBox(Mode::Instant), std::nullopt);
  ui->DismissLoadingBox(std::nullopt);
  EXPECT_FALSE(ui->IsLoadingBoxShown());
  EXPECT_EQ(ui->LoadingBoxId, 0);
}

TEST_F(LoadingBoxTest, IdsAndModesShareOneBox) {
  RunSetup();
  struct Case {
    const char* name;
    Mode first;
    double giveBackAfter;  // real seconds
    Look whileOpen, afterClose;
  } cases[] = {
      {"instant animates at once", Mode::Instant, 0.5, {true, true, true, "LoadingBoxIn"}, {true, true, false, "LoadingBoxOut"}},
      {"delayed given back after 1 s never animates", Mode::Delayed, 1.0, {true, false, true, "Idle"},
       {true, false, false, "Idle"}},
      {"delayed animates after 2 s", Mode::Delayed, 2.5, {true, true, true, "LoadingBoxIn"},
       {true, true, false, "LoadingBoxOut"}},
      {"silent blocks and never animates", Mode::Slient, 3.0, {true, false, true, "Idle"}, {true, false, false, "Idle"}},
  };
  for (const Case& c : cases) {
    auto id = ui->ShowLoadingBox(c.first);
    ASSERT_TRUE(id) << c.name;
    CUI_LoadingBox* box = ui->LoadingBox.Get();
    // Steps of 0.1 s: a delayed box given back after 1 s has not reached its 2 s wait, while one
    // given back after 2.5 s has.
    for (double t = 0.0; t < c.giveBackAfter; t += 0.1) Step(0.1f, 0.1);
    EXPECT_EQ(Now(box), c.whileOpen) << c.name;
    ui->DismissLoadingBox(id);
    Step();
    EXPECT_EQ(Now(box), c.afterClose) << c.name;
    EXPECT_FALSE(ui->IsLoadingBoxShown());
    // Outlasts the closing second, so that the next case does not meet this box.
    StepFrames(70);
    EXPECT_EQ(engine::GameObject::Find("CUI_LoadingBox"), nullptr) << c.name << ": gone 1 s after closing";
  }
}

TEST_F(LoadingBoxTest, TheSpinnerShowsOnlyWhileTheBoxAnimates) {
  RunSetup();
  struct Case {
    Mode mode;
    bool afterAFrame, afterThreeSeconds;
  } cases[] = {{Mode::Instant, true, true}, {Mode::Delayed, false, true}, {Mode::Slient, false, false}};
  for (const Case& c : cases) {
    auto id = ui->ShowLoadingBox(c.mode);
    CUI_LoadingBox* box = ui->LoadingBox.Get();
    ASSERT_TRUE(box && box->Spinner);
    Step();
    EXPECT_EQ(box->Spinner->activeInHierarchy(), c.afterAFrame) << static_cast<int>(c.mode);
    // 30 steps of 0.1 s make 3 s, enough for the delayed spinner to appear and for the silent one
    // to prove that it stays hidden.
    for (int i = 0; i < 30; ++i) Step(0.1f, 0.1);
    EXPECT_EQ(box->Spinner->activeInHierarchy(), c.afterThreeSeconds) << static_cast<int>(c.mode);
    ui->DismissLoadingBox(id);
    StepFrames(70);
  }
}

TEST_F(LoadingBoxTest, TheBoxClosesWithTheLastIdAndRequestsWhileClosingOpenANewOne) {
  RunSetup();
  int start = ui->LoadingBoxId;
  auto first = ui->ShowLoadingBox(Mode::Instant);
  auto second = ui->ShowLoadingBox(Mode::Slient);
  EXPECT_EQ(*first, start + 1);
  EXPECT_EQ(*second, start + 2);
  CUI_LoadingBox* box = ui->LoadingBox.Get();
  EXPECT_TRUE(box->playing()) << "the second request's mode is ignored";
  ui->DismissLoadingBox(first);
  EXPECT_EQ(ui->LoadingBox.Get(), box);
  ui->DismissLoadingBox(first);
  EXPECT_EQ(ui->LoadingBox.Get(), box) << "an id given back twice does nothing";
  // Pausing hides the whole box object and gives back no id, so resuming brings the same box back
  // with its blocker.
  ui->PauseAllLoadingBox();
  EXPECT_FALSE(box->gameObject()->activeInHierarchy());
  EXPECT_FALSE(box->Block->activeInHierarchy()) << "input reaches the page";
  ui->ResumeAllLoadingBox();
  EXPECT_TRUE(box->Block->activeInHierarchy());
  ui->DismissLoadingBox(second);
  EXPECT_FALSE(ui->IsLoadingBoxShown());
  EXPECT_TRUE(box->dismissed());
  // The old box still exists for its closing second but is already dismissed, so it cannot serve a
  // new request.
  auto third = ui->ShowLoadingBox(Mode::Delayed);
  ASSERT_TRUE(third);
  EXPECT_NE(ui->LoadingBox.Get(), box) << "a request while the old box closes makes a new one";
  ui->DismissAllLoadingBox();
  EXPECT_TRUE(ui->LoadingBoxIdList.empty());
  // An id given back after everything was dismissed is no longer in the list and must do no harm.
  ui->DismissLoadingBox(third);
  EXPECT_FALSE(ui->IsLoadingBoxShown());
}

TEST_F(LoadingBoxTest, TappingTheBlockerRunsTheClickCallback) {
  RunSetup();
  int clicks = 0;
  ui->ShowLoadingBox(Mode::Slient, [&](IUI_Button*) { ++clicks; });
  // The box hooks up its button in Start, so frames have to run before a tap can reach the
  // callback.
  StepFrames(3);
  es->Click({640, 360});
  EXPECT_EQ(clicks, 1);
}

}  // namespace
