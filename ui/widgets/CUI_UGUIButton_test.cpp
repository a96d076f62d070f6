/*
 * Drives buttons through simulated pointers and compares the order of their events, the frame
 * locks on presses and holds, and the state objects with fixed expectations. The fixture builds a
 * small screen with an event system and a canvas, and its buttons write what they raise into one
 * shared log. Time moves only when a test steps frames, so several pointer calls in a row fall
 * into the same frame, which the lock tests depend on.
 */
#include "ui/widgets/CUI_UGUIButton.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/Time.h"
#include "engine/object/RectTransform.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "ui/widgets/CUI_Button.h"

namespace {

using engine::Vector2;

class UGUIButtonTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The frame locks are static and outlive a test, so they are reset on both sides: a frame
    // number left by an earlier test could refuse a press here.
    IUI_Button::EditorStaticReset();
    engine::Screen::SetResolution(1000, 500);
    es_ = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    canvas_ = engine::GameObject::CreateUI("Canvas")->AddComponent<engine::Canvas>();
  }
  void TearDown() override {
    IUI_Button::EditorStaticReset();
    engine::Screen::ResetForTests();
    EngineFixture::TearDown();
  }
  // Builds a 100 by 100 button whose handlers log "name:event". The suffix "(P)" is added when the
  // button is in the PRESSED state at the moment of the call, so the log shows state changes as
  // well as order.
  CUI_UGUIButton* MakeButton(const std::string& name, Vector2 pos) {
    engine::GameObject* go = engine::GameObject::CreateUI(name, canvas_->transform());
    auto* rt = dynamic_cast<engine::RectTransform*>(go->transform());
    rt->sizeDelta({100, 100});
    rt->anchoredPosition(pos);
    go->AddComponent<engine::Image>();
    auto* b = go->AddComponent<CUI_UGUIButton>();
    // The name and the button pointer are captured by value, because the handlers run long after
    // this method has returned.
    auto note = [this, name, b](const char* what) {
      log_.push_back(name + ":" + what + (b->ButtonState() == CUI_UGUIButton::EButtonState::PRESSED ? "(P)" : ""));
    };
    b->OnDown.Add([note](IUI_Button*) { note("down"); });
    b->OnUp.Add([note](IUI_Button*) { note("up"); });
    b->OnExit.Add([note](IUI_Button*) { note("exit"); });
    b->OnPressed.Add([note](IUI_Button*) { note("pressed"); });
    // Reads holdResult_ when the hold fires, not when the button is made, so a test can change the
    // answer between presses.
    b->OnHold.Add([this, note](IUI_Button*) {
      note("hold");
      return holdResult_;
    });
    b->OnCapturableMouseDown.Add([note](CUI_UGUIButton*, engine::PointerEventData&) { note("cdown"); return false; });
    b->OnCapturableMouseUp.Add([note](CUI_UGUIButton*, engine::PointerEventData&) { note("cup"); return false; });
    b->OnCapturableMouseClick.Add([note](CUI_UGUIButton*, engine::PointerEventData&) { note("cclick"); return false; });
    return b;
  }
  Vector2 At(IUI_Button* b) { return engine::EventSystem::CenterOf(b->gameObject()); }

  engine::EventSystem* es_ = nullptr;
  engine::Canvas* canvas_ = nullptr;
  std::vector<std::string> log_;
  bool holdResult_ = false;
};

TEST_F(UGUIButtonTest, EventOrderOfTapsHoldsDragsDisabledSecondaryAndTwoFingers) {
  CUI_UGUIButton* a = MakeButton("a", {0, 0});
  CUI_UGUIButton* b = MakeButton("b", {300, 0});
  StepFrames(3);
  // The cases run in order on the same two buttons, so each must leave them enabled and with no
  // finger down.
  struct Case {
    const char* name;
    std::function<void()> act;
    std::vector<std::string> expected;
  } cases[] = {
      {"tap", [&] { es_->Tap(a->gameObject()); },
       {"a:down(P)", "a:cdown(P)", "a:up", "a:cup", "a:pressed", "a:cclick", "a:exit"}},
      {"hold returning true cancels the click",
       [&] {
         holdResult_ = true;
         es_->PointerDown(0, At(a));
         // The thirty frames have to outlast HoldTime, or no hold would be logged. The hold's true
         // answer removes "pressed" from the release, while "cclick" still comes.
         StepFrames(30);
         es_->PointerUp(0, At(a));
       },
       {"a:down(P)", "a:cdown(P)", "a:hold(P)", "a:up", "a:cup", "a:cclick", "a:exit"}},
      {"hold returning false still clicks",
       [&] {
         // Set explicitly, since the case before left it true.
         holdResult_ = false;
         es_->PointerDown(0, At(a));
         StepFrames(30);
         es_->PointerUp(0, At(a));
       },
       {"a:down(P)", "a:cdown(P)", "a:hold(P)", "a:up", "a:cup", "a:pressed", "a:cclick", "a:exit"}},
      {"dragging off ends the click, also when the finger comes back",
       [&] {
         es_->PointerDown(0, At(a));
         // This point lies off the button, so the first exit is logged while it is still pressed.
         // Coming back does not restore the click: "pressed" is missing, and a second exit follows
         // the release.
         es_->PointerMove(0, {500, 400});
         es_->PointerMove(0, At(a));
         es_->PointerUp(0, At(a));
       },
       {"a:down(P)", "a:cdown(P)", "a:exit(P)", "a:up", "a:cup", "a:cclick", "a:exit"}},
      {"disabled: only the exit", [&] {
         a->SetEnable(false);
         es_->Tap(a->gameObject());
         // Enabled again within the case, because the two-finger case below needs a to click.
         a->SetEnable(true);
       },
       {"a:exit"}},
      {"secondary button with the defaults", [&] { es_->Click(At(a), engine::EventSystem::kMouseRight); }, {}},
      {"two fingers in one frame: the second press is refused",
       [&] {
         // No frame passes between these calls. The release of a takes the press lock for this
         // frame, so b gets its up and exit but neither "pressed" nor "cclick".
         es_->PointerDown(0, At(a));
         es_->PointerDown(1, At(b));
         es_->PointerUp(0, At(a));
         es_->PointerUp(1, At(b));
       },
       {"a:down(P)", "a:cdown(P)", "b:down(P)", "b:cdown(P)", "a:up", "a:cup", "a:pressed", "a:cclick", "a:exit",
        "b:up", "b:cup", "b:exit"}},
  };
  for (auto& c : cases) {
    log_.clear();
    // Three frames let the press lock of the previous case run out, since a press in frame N still
    // blocks N + 1. The log is cleared first, so a stray event during these frames would fail the
    // comparison.
    StepFrames(3);
    engine::LogCapture capture;
    c.act();
    EXPECT_EQ(log_, c.expected) << c.name;
    // Matches the start of the case's name, so renaming that case would skip the warning check
    // without a failure. The capture is made anew for each case and counts only its own warnings.
    if (std::string(c.name).rfind("two fingers", 0) == 0) {
      EXPECT_EQ(capture.Count(engine::LogType::Warning, "Failed to acquire button Pressed frame lock on " +
                                                            std::to_string(engine::Time::frameCount())),
                1u);
    }
  }
}

// Walks the press lock frame by frame. A press in frame N refuses N and N + 1, and a refused press
// does not stamp the lock: after the refusal in frame 0, frame 1 is accepted.
TEST_F(UGUIButtonTest, PressLockRefusesFrameZeroAndTheFrameAfterAPress) {
  CUI_UGUIButton* a = MakeButton("a", {0, 0});
  CUI_UGUIButton* b = MakeButton("b", {300, 0});
  int pressed = 0;
  a->OnPressed.Add([&](IUI_Button*) { ++pressed; });
  b->OnPressed.Add([&](IUI_Button*) { ++pressed; });
  // The numbers below count from here, so the setup must not have stepped a frame.
  ASSERT_EQ(engine::Time::frameCount(), 0);
  engine::LogCapture capture;
  es_->Tap(a->gameObject());
  EXPECT_EQ(pressed, 0) << "the locks start at -1: frame 0 is refused";
  EXPECT_EQ(capture.Count(engine::LogType::Warning, "Failed to acquire button Pressed frame lock on -1"), 1u);
  Step();  // frame 1
  es_->Tap(a->gameObject());
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(IUI_Button::OnPressFrameLock, 1);
  Step();  // frame 2
  es_->Tap(b->gameObject());
  EXPECT_EQ(pressed, 1) << "N + 1 is still locked";
  // Still frame 2, where the tap just above was refused; only the flag differs.
  b->IgnorePressFrameLock = true;
  es_->Tap(b->gameObject());
  EXPECT_EQ(pressed, 2) << "a button that ignores the lock";
  EXPECT_EQ(IUI_Button::OnPressFrameLock, 2) << "it still stamps it";
  b->IgnorePressFrameLock = false;
  // Frame 3 is refused because the lock was stamped with 2 by the button that ignored it; with the
  // older stamp of 1 it would have been accepted.
  Step();
  es_->Tap(a->gameObject());
  EXPECT_EQ(pressed, 2);
  Step();
  es_->Tap(a->gameObject());
  EXPECT_EQ(pressed, 3) << "N + 2 is accepted";
  // Both calls fall into frame 4, the frame of the accepted tap, so a real tap would be refused
  // here. The count goes from 3 to 5.
  a->SimulateClickOnce();
  a->SetEnable(false);
  a->SimulateClickOnce();
  EXPECT_EQ(pressed, 5) << "a simulated click skips the lock and the enable test";
}

// Presses in frame 3, resets, and presses in frame 3 of the next world. Had the lock kept its 3,
// the second press would be refused as one in the same frame.
TEST_F(UGUIButtonTest, ANewWorldStartsThePressLockAfresh) {
  for (int i = 0; i < 3; ++i) Step();
  CUI_UGUIButton* a = MakeButton("a", {0, 0});
  int pressed = 0;
  a->OnPressed.Add([&](IUI_Button*) { ++pressed; });
  es_->Tap(a->gameObject());
  ASSERT_EQ(pressed, 1);
  ASSERT_EQ(IUI_Button::OnPressFrameLock, 3);
  // The next world counts its frames from 0 again: its first press on frame 3 must go through.
  engine::ResetRegistry::ResetAll();
  EXPECT_EQ(IUI_Button::OnPressFrameLock, -1);
  EXPECT_EQ(IUI_Button::OnHoldFrameLock, -1);
  // MakeButton parents to canvas_ and the taps go through es_, so both must be replaced before the
  // new world's button is made.
  es_ = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  canvas_ = engine::GameObject::CreateUI("Canvas")->AddComponent<engine::Canvas>();
  engine::Screen::SetResolution(1000, 500);
  for (int i = 0; i < 3; ++i) Step();
  CUI_UGUIButton* b = MakeButton("b", {0, 0});
  b->OnPressed.Add([&](IUI_Button*) { ++pressed; });
  es_->Tap(b->gameObject());
  EXPECT_EQ(pressed, 2);
}

TEST_F(UGUIButtonTest, HoldLockDelaysASecondHoldAndSingleTouchIgnoresSecondFingers) {
  CUI_UGUIButton* a = MakeButton("a", {0, 0});
  CUI_UGUIButton* b = MakeButton("b", {300, 0});
  StepFrames(2);
  // With equal hold times and presses in the same frame, both holds fall due together and have to
  // compete for the lock.
  b->HoldTime = a->HoldTime;
  es_->PointerDown(0, At(a));
  es_->PointerDown(1, At(b));
  log_.clear();
  std::vector<int> holdFrames;
  a->OnHold.Add([&](IUI_Button*) { holdFrames.push_back(engine::Time::frameCount()); return false; });
  b->OnHold.Add([&](IUI_Button*) { holdFrames.push_back(engine::Time::frameCount()); return false; });
  StepFrames(40);
  // An assertion that ends the test, since the next line indexes both entries. If the first hold
  // fires in frame N, the lock refuses N and N + 1, so the second comes in N + 2.
  ASSERT_EQ(holdFrames.size(), 2u) << "each hold fires once";
  EXPECT_EQ(holdFrames[1] - holdFrames[0], 2) << "the second waits out the lock";
  es_->PointerUp(0, At(a));
  es_->PointerUp(1, At(b));

  a->SingleTouchOnly = true;
  StepFrames(3);
  log_.clear();
  // Finger 1 goes down on b first, which makes finger 0 the second touch when it reaches a.
  es_->PointerDown(1, At(b));
  es_->PointerDown(0, At(a));
  es_->PointerUp(0, At(a));
  es_->PointerUp(1, At(b));
  // Only lines that start with "a:" are searched for "down", so "a:down(P)" or "a:cdown(P)" fails
  // while the same events of b pass.
  for (const std::string& line : log_) EXPECT_EQ(line.rfind("a:", 0) == 0 ? line.find("down") : std::string::npos,
                                                 std::string::npos) << line;
}

TEST_F(UGUIButtonTest, StateObjectsFollowTheStateAndADestroyedButtonIsSafe) {
  CUI_UGUIButton* a = MakeButton("a", {0, 0});
  engine::GameObject* on = engine::GameObject::CreateUI("On", a->transform());
  engine::GameObject* off = engine::GameObject::CreateUI("Off", a->transform());
  // Nothing else in this test hands the two children to the button, so they must exist before this
  // call.
  a->Reset();
  StepFrames(3);
  EXPECT_TRUE(on->activeSelf());
  EXPECT_FALSE(off->activeSelf());
  es_->PointerDown(0, At(a));
  EXPECT_TRUE(off->activeSelf());
  EXPECT_FALSE(on->activeSelf());
  // The finger is still down here, so the normal object has to return without a release.
  a->SetEnable(false);
  EXPECT_TRUE(on->activeSelf()) << "disabling shows the normal object";
  a->SetEnable(true);
  es_->PointerUp(0, At(a));

  // A button destroyed by its own press handler.
  a->OnPressed.Add([](IUI_Button* self) { engine::Object::Destroy(self->gameObject()); });
  StepFrames(3);
  // In a plain tap "cclick" and the exit come after "pressed", so the button still has events to
  // go through when its handler asks for its destruction.
  es_->Tap(a->gameObject());
  StepFrames(2);
  EXPECT_EQ(engine::GameObject::Find("a"), nullptr);
  // Nothing is asserted after this click; it only has to run through once the button is gone.
  es_->Click({500, 250});
}

// Calls the mouse methods directly, without the event system. The first round gives a plain click;
// in the second, the hold answers true and the final OnMouseUpAsButton therefore adds no
// "pressed".
TEST_F(UGUIButtonTest, ColliderButtonHoldsOnlyWhileOverAndClicksWithoutLocks) {
  auto* go = engine::GameObject::Create("cube");
  auto* b = go->AddComponent<CUI_Button>();
  std::vector<std::string> log;
  b->OnDown.Add([&](IUI_Button*) { log.push_back("down"); });
  b->OnUp.Add([&](IUI_Button*) { log.push_back("up"); });
  b->OnPressed.Add([&](IUI_Button*) { log.push_back("pressed"); });
  b->OnHold.Add([&](IUI_Button*) { log.push_back("hold"); return true; });
  Step();
  b->OnMouseDown();
  b->OnMouseUp();
  b->OnMouseUpAsButton();
  b->OnMouseDown();
  StepFrames(30);
  // Called twice to show that one press gives a single hold.
  b->OnMouseOver();
  b->OnMouseOver();
  b->OnMouseUp();
  b->OnMouseUpAsButton();
  EXPECT_EQ(log, (std::vector<std::string>{"down", "up", "pressed", "down", "hold", "up"}));
}

}  // namespace
