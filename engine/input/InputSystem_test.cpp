/*
 * Drives the input system through its devices and checks what controls, actions, assets and
 * rebinding operations report. The fixture resets the shared state before and after a test and
 * builds one enabled map with a button action, a 2D composite and an axis action. Tests queue
 * input, call Update to start a frame, then read the results. Edge flags last one frame, so adding
 * or removing an Update between steps changes what is expected.
 */
#include "engine/input/InputSystem.h"

#include <gtest/gtest.h>

#include "engine/base/Debug.h"

using namespace engine;

namespace {

class InputSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The devices are static and shared between tests, so the reset comes before the actions are
    // created and enabled; they then start from released controls.
    InputSystem::ResetForTests();
    InputSystem::Update();
    auto& map = asset_.AddActionMap("Battle");
    fire_ = &map.AddAction("Fire", InputActionType::Button);
    fire_->AddBinding("<Keyboard>/space", "Keyboard&Mouse").AddBinding("<Mouse>/leftButton", "Keyboard&Mouse");
    move_ = &map.AddAction("Move", InputActionType::Value);
    // The head takes index 0 and the parts follow it: up 1, down 2, left 3, right 4. The override
    // tests address parts by these indexes.
    move_->AddCompositeBinding("2DVector")
        .With("up", "<Keyboard>/w", "Keyboard&Mouse")
        .With("down", "<Keyboard>/s", "Keyboard&Mouse")
        .With("left", "<Keyboard>/a", "Keyboard&Mouse")
        .With("right", "<Keyboard>/d", "Keyboard&Mouse");
    zoom_ = &map.AddAction("Zoom", InputActionType::Value);
    zoom_->AddBinding("<Mouse>/scroll/y");
    zoom_->AddCompositeBinding("1DAxis").With("negative", "<Keyboard>/minus").With("positive", "<Keyboard>/equals");
    map.Enable();
  }
  void TearDown() override { InputSystem::ResetForTests(); }

  static Keyboard& kb() { return InputSystem::keyboard(); }
  InputActionAsset asset_{"Test"};
  InputAction* fire_ = nullptr;
  InputAction* move_ = nullptr;
  InputAction* zoom_ = nullptr;
};

// Groups the four flags so one comparison checks them together. Read fills them by position, so
// the field order must match its initializer.
struct Flags {
  bool pressed, released, performed, inProgress;
  bool operator==(const Flags&) const = default;
};
Flags Read(const InputAction& a) {
  return {a.WasPressedThisFrame(), a.WasReleasedThisFrame(), a.WasPerformedThisFrame(), a.IsInProgress()};
}

TEST_F(InputSystemTest, ButtonFlagsFollowFramesAndEvents) {
  kb().Press("space");
  EXPECT_EQ(Read(*fire_), (Flags{false, false, false, false})) << "events wait for the next update";
  InputSystem::Update();
  EXPECT_EQ(Read(*fire_), (Flags{true, false, true, true}));
  InputSystem::Update();
  EXPECT_EQ(Read(*fire_), (Flags{false, false, false, true}));
  // A second binding held while the first is released keeps the action down.
  InputSystem::mouse().Press("leftButton");
  // The order matters: actions re-evaluate after each event, so releasing space before the mouse
  // press was applied would show a release edge and a new press.
  kb().Release("space");
  InputSystem::Update();
  EXPECT_EQ(Read(*fire_), (Flags{false, false, false, true}));
  InputSystem::mouse().Release("leftButton");
  InputSystem::Update();
  EXPECT_EQ(Read(*fire_), (Flags{false, true, false, false}));
  // A tap inside one frame shows both edges in that frame.
  kb().Tap("space");
  InputSystem::Update();
  // Both edges are kept for the frame, while IsInProgress tells the state after the last event,
  // which is released.
  EXPECT_EQ(Read(*fire_), (Flags{true, true, true, false}));
}

TEST_F(InputSystemTest, DevicesTellWhetherAButtonWentDownThisFrame) {
  auto& mouse = InputSystem::mouse();
  mouse.MoveTo({10, 10});
  mouse.Scroll({0, 1});
  // The scroll reaches the press point with a magnitude of 1, but AnyButtonPressedThisFrame looks
  // only at controls of kind Button.
  InputSystem::Update();
  EXPECT_FALSE(mouse.AnyButtonPressedThisFrame()) << "pointer moves and scrolls are no presses";
  kb().Tap("a");
  InputSystem::Update();
  // The press stamps the frame and the release leaves that stamp in place, so the tap is still
  // seen.
  EXPECT_TRUE(kb().AnyButtonPressedThisFrame()) << "a tap inside one frame counts";
  EXPECT_FALSE(mouse.AnyButtonPressedThisFrame());
  kb().Press("b");
  InputSystem::Update();
  EXPECT_TRUE(kb().AnyButtonPressedThisFrame());
  InputSystem::Update();
  EXPECT_FALSE(kb().AnyButtonPressedThisFrame()) << "held is not pressed again";
  mouse.Press("rightButton");
  InputSystem::Update();
  EXPECT_TRUE(mouse.AnyButtonPressedThisFrame());
}

TEST_F(InputSystemTest, DisabledActionsAndDevicesReadAsIdle) {
  fire_->Disable();
  kb().Press("space");
  // Events reach the controls even when no action listens, so the key is down by the time the
  // action is enabled.
  InputSystem::Update();
  EXPECT_EQ(Read(*fire_), (Flags{false, false, false, false}));
  // A key already held when the action comes on is its starting state, not a new press.
  fire_->Enable();
  EXPECT_TRUE(fire_->IsPressed());
  EXPECT_FALSE(fire_->WasPressedThisFrame());

  // Disabling the keyboard releases what it held and drops its later events.
  InputSystem::DisableDevice(kb());
  // No Update is needed before these reads, since DisableDevice clears the values and re-evaluates
  // the actions itself.
  EXPECT_FALSE(fire_->IsPressed());
  EXPECT_FALSE(kb().IsKeyPressed("space"));
  kb().Press("w");
  // This Update has to run before EnableDevice: draining the queue while the keyboard is off is
  // what loses the press.
  InputSystem::Update();
  EXPECT_FALSE(move_->IsInProgress());
  InputSystem::EnableDevice(kb());
  InputSystem::Update();
  EXPECT_FALSE(move_->IsInProgress()) << "the press made while disabled is lost";
  kb().Press("w");
  InputSystem::Update();
  EXPECT_TRUE(move_->IsInProgress());
}

TEST_F(InputSystemTest, CompositeAndAxisValues) {
  struct Case {
    std::vector<const char*> keys;
    Vector2 move;
    float zoom;
  };
  // Two perpendicular keys give a vector of length 1, so d and s together read about (0.7071,
  // -0.7071) rather than (1, -1).
  const float d = 1.0f / std::sqrt(2.0f);
  const Case cases[] = {
      {{}, {0, 0}, 0},
      {{"w"}, {0, 1}, 0},
      {{"w", "s"}, {0, 0}, 0},
      {{"d", "s"}, {d, -d}, 0},
      {{"a", "equals"}, {-1, 0}, 1},
      {{"minus"}, {0, 0}, -1},
  };
  for (const auto& c : cases) {
    for (const char* k : c.keys) kb().Press(k);
    InputSystem::Update();
    Vector2 v = move_->ReadValue<Vector2>();
    EXPECT_NEAR(v.x, c.move.x, 1e-6f) << c.keys.size();
    EXPECT_NEAR(v.y, c.move.y, 1e-6f) << c.keys.size();
    // Progress follows the combined value, not the keys: w and s are both held in the third case,
    // yet they cancel to zero and the action is idle.
    EXPECT_EQ(move_->IsInProgress(), !(c.move == Vector2{}));
    EXPECT_EQ(zoom_->ReadValue<float>(), c.zoom);
    for (const char* k : c.keys) kb().Release(k);
    // Applies the releases so the next case starts from idle controls.
    InputSystem::Update();
  }
}

// Composite and part names are read without case when the binding is added; an unknown composite
// reads its strongest part and an unknown part feeds only that.
TEST_F(InputSystemTest, CompositeNamesAreReadOnceWithoutCase) {
  auto& map = asset_.AddActionMap("Names");
  InputAction& mixed = map.AddAction("Mixed", InputActionType::Value);
  mixed.AddCompositeBinding("2dvector").With("UP", "<Keyboard>/i").With("Left", "<Keyboard>/j");
  InputAction& other = map.AddAction("Other", InputActionType::Value);
  other.AddCompositeBinding("ButtonWithModifier").With("modifier", "<Keyboard>/k").With("up", "<Keyboard>/l");
  EXPECT_EQ(mixed.bindings()[0].compositeKind, InputBinding::CompositeKind::Vector2D);
  EXPECT_EQ(mixed.bindings()[1].compositePart, InputBinding::CompositePart::Up);
  EXPECT_EQ(other.bindings()[0].compositeKind, InputBinding::CompositeKind::Other);
  EXPECT_EQ(other.bindings()[1].compositePart, InputBinding::CompositePart::None);
  map.Enable();
  kb().Press("i");
  kb().Press("j");
  kb().Press("k");
  InputSystem::Update();
  const float d = 1.0f / std::sqrt(2.0f);
  // i is up and j is left, so the raw (-1, 1) is scaled to about (-0.7071, 0.7071).
  EXPECT_NEAR(mixed.ReadValue<Vector2>().x, -d, 1e-6f);
  EXPECT_NEAR(mixed.ReadValue<Vector2>().y, d, 1e-6f);
  // k is held at 1 and l is at 0, so the strongest part is k, which also becomes the active
  // control.
  EXPECT_EQ(other.ReadValue<float>(), 1.0f);
  EXPECT_EQ(other.activeControl(), InputSystem::FindControl("<Keyboard>/k"));
}

TEST_F(InputSystemTest, ScrollAndPointerLastOneFrame) {
  InputSystem::mouse().Scroll({0, -120});
  InputSystem::mouse().MoveTo({10, 20});
  InputSystem::Update();
  EXPECT_TRUE(zoom_->IsInProgress());
  EXPECT_TRUE(zoom_->WasPerformedThisFrame());
  // The scroll amount arrives unscaled and unclamped, and a negative value counts as progress just
  // as a positive one does.
  EXPECT_EQ(zoom_->ReadValue<float>(), -120);
  // The reset put the last queued position back to zero, so the first move's delta equals its
  // target.
  EXPECT_EQ(InputSystem::FindControl("<Mouse>/delta")->ReadVector2(), (Vector2{10, 20}));
  // A frame without events: Update zeroes delta and scroll before draining the queue, but leaves
  // the position alone.
  InputSystem::Update();
  EXPECT_FALSE(zoom_->IsInProgress());
  EXPECT_EQ(zoom_->ReadValue<float>(), 0);
  EXPECT_EQ(InputSystem::mouse().position(), (Vector2{10, 20}));
  EXPECT_EQ(InputSystem::FindControl("<Mouse>/delta")->ReadVector2(), (Vector2{}));
}

TEST_F(InputSystemTest, TouchPhasesAndPrimaryTouch) {
  auto& ts = InputSystem::touchscreen();
  ts.BeginTouch(1, {5, 5});
  ts.BeginTouch(2, {50, 60});
  InputSystem::Update();
  ASSERT_EQ(ts.touches().size(), 2u);
  EXPECT_EQ(ts.touches()[0].phase, TouchPhase::Began);
  EXPECT_TRUE(InputSystem::FindControl("<Touchscreen>/press")->IsPressed());
  ts.MoveTouch(2, {55, 70});
  ts.EndTouch(1);
  InputSystem::Update();
  // An ended touch stays in the list for the frame in which it ends, so finger 2 is still at index
  // 1.
  EXPECT_EQ(ts.touches()[0].phase, TouchPhase::Ended);
  EXPECT_EQ(ts.touches()[1].phase, TouchPhase::Moved);
  // From (50, 60) to (55, 70) is a move of (5, 10).
  EXPECT_EQ(ts.touches()[1].deltaPosition, (Vector2{5, 10}));
  // With finger 1 ended, the position control follows finger 2.
  EXPECT_EQ(InputSystem::FindControl("<Touchscreen>/position")->ReadVector2(), (Vector2{55, 70}));
  // Finger 1 is dropped as this frame begins, which moves finger 2 to index 0; without an event of
  // its own it turns Stationary.
  InputSystem::Update();
  ASSERT_EQ(ts.touches().size(), 1u);
  EXPECT_EQ(ts.touches()[0].phase, TouchPhase::Stationary);
  ts.MoveTouch(9, {0, 0});  // never began: ignored
  ts.EndTouch(2);
  InputSystem::Update();
  // The first update reports the touch as Ended and the second removes it.
  InputSystem::Update();
  EXPECT_TRUE(ts.touches().empty());
  EXPECT_FALSE(InputSystem::FindControl("<Touchscreen>/press")->IsPressed());
}

TEST_F(InputSystemTest, OverridesRoundTripAsText) {
  fire_->ApplyBindingOverride(0, "<Keyboard>/f");
  move_->ApplyBindingOverride(1, "<Keyboard>/upArrow");
  kb().Press("f");
  kb().Press("upArrow");
  InputSystem::Update();
  EXPECT_TRUE(fire_->WasPressedThisFrame());
  EXPECT_EQ(move_->ReadValue<Vector2>(), (Vector2{0, 1}));
  // Taken while just two overrides are in force, so the one put on index 2 later is not in the
  // text and has to be gone after the load.
  const std::string text = asset_.SaveBindingOverridesAsJson();
  kb().Release("f");
  kb().Release("upArrow");
  InputSystem::Update();

  asset_.RemoveAllBindingOverrides();
  EXPECT_FALSE(fire_->bindings()[0].overridePath.has_value());
  move_->ApplyBindingOverride(2, "<Keyboard>/x");  // dropped by the load below
  ASSERT_TRUE(asset_.LoadBindingOverridesFromJson(text));
  EXPECT_EQ(fire_->bindings()[0].effectivePath(), "<Keyboard>/f");
  EXPECT_EQ(move_->bindings()[1].effectivePath(), "<Keyboard>/upArrow");
  EXPECT_EQ(move_->bindings()[2].effectivePath(), "<Keyboard>/s");
}

TEST_F(InputSystemTest, MalformedOrForeignOverrideTextNeverBreaksTheAsset) {
  fire_->ApplyBindingOverride(0, "<Keyboard>/f");
  const std::string good = asset_.SaveBindingOverridesAsJson();
  // These cover broken syntax, a wrong top-level type, a bindings value that is no array, an entry
  // that is no object, an id of the wrong type, a missing id, and bytes that are not JSON.
  const char* malformed[] = {
      "{", "[]", "null", "42", "{\"bindings\":{}}", "{\"bindings\":[1]}",
      "{\"bindings\":[{\"action\":\"Battle/Fire\",\"id\":7,\"path\":\"x\"}]}",
      "{\"bindings\":[{\"action\":\"Battle/Fire\",\"path\":\"x\"}]}", "\xff\xfe garbage",
  };
  LogCapture capture;
  for (const char* text : malformed) {
    // The override set before the loop must survive, so a load may not drop old overrides until
    // the new text has proved well formed.
    EXPECT_FALSE(asset_.LoadBindingOverridesFromJson(text)) << text;
    EXPECT_EQ(fire_->bindings()[0].effectivePath(), "<Keyboard>/f") << "malformed text changes nothing: " << text;
  }
  // One error is expected per text, nine in all.
  EXPECT_EQ(capture.Count(LogType::Error, "malformed"), std::size(malformed));

  // Unknown actions and bindings are skipped, the rest applies.
  const std::string mixed =
      R"({"bindings":[{"action":"Nope/Fire","id":"x","path":"<Keyboard>/q"},)"
      R"({"action":"Battle/Fire","id":"no-such-id","path":"<Keyboard>/q"},)"
      R"({"action":"Battle/Fire","id":"Battle/Fire#1","path":"<Keyboard>/g"}]})";
  EXPECT_TRUE(asset_.LoadBindingOverridesFromJson(mixed));
  // One warning is for the action "Nope/Fire" and one for the id "no-such-id".
  EXPECT_EQ(capture.Count(LogType::Warning, "unknown"), 2u);
  // A successful load replaces the whole set, so the earlier override on binding 0 goes although
  // the text does not name that binding.
  EXPECT_FALSE(fire_->bindings()[0].overridePath.has_value());
  EXPECT_EQ(fire_->bindings()[1].effectivePath(), "<Keyboard>/g");
  EXPECT_TRUE(asset_.LoadBindingOverridesFromJson(good));
  EXPECT_EQ(fire_->bindings()[0].effectivePath(), "<Keyboard>/f");
  EXPECT_TRUE(asset_.LoadBindingOverridesFromJson(""));
  EXPECT_FALSE(fire_->bindings()[0].overridePath.has_value());
}

TEST_F(InputSystemTest, InteractiveRebindTakesTheNextButton) {
  fire_->Disable();
  int completed = 0, canceled = 0;
  auto op = fire_->PerformInteractiveRebinding(1);
  op->OnComplete([&](RebindingOperation& o) {
    ++completed;
    o.Dispose();
    // Apply's snapshot and the self pointer in Offer keep the operation alive until the handler
    // has returned.
    op.reset();  // the handler may drop the last reference
  });
  op->OnCancel([&](RebindingOperation&) { ++canceled; });
  kb().Press("k");  // before Start: not taken
  InputSystem::Update();
  op->Start();
  InputSystem::mouse().MoveTo({3, 4});  // pointer motion is not a choice
  InputSystem::mouse().Scroll({0, 1});  // nor is a non-button control
  kb().Release("k");
  // r completes the operation and removes it from the list, so t, applied later in the same
  // update, finds nothing to fill and completed stays at 1.
  kb().Press("r");
  kb().Press("t");
  InputSystem::Update();
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(canceled, 0);
  EXPECT_EQ(op, nullptr);
  EXPECT_EQ(fire_->bindings()[1].effectivePath(), "<Keyboard>/r");
  EXPECT_EQ(fire_->bindings()[0].effectivePath(), "<Keyboard>/space");

  auto second = fire_->PerformInteractiveRebinding(0);
  second->OnCancel([&](RebindingOperation& o) { ++canceled; }).Start();
  second->Cancel();
  // The second call returns early because canceled_ is already set, so the handler has run once.
  second->Cancel();
  // The canceled operation is still registered, but Offer turns the key down and the binding keeps
  // its path.
  kb().Press("y");
  InputSystem::Update();
  EXPECT_EQ(canceled, 1);
  EXPECT_TRUE(second->canceled());
  EXPECT_EQ(fire_->bindings()[0].effectivePath(), "<Keyboard>/space");
}

}  // namespace
