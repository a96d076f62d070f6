/*
 * Drives the input manager end to end against a small actions asset and simulated keyboard and
 * mouse. The fixture builds a fresh object with a player input and the manager, and its Start
 * doubles as a restart, dropping what is only in memory so that whatever comes back must have
 * reached the disk. A test simulates input, steps a frame and then checks the manager's answers or
 * the asset's own maps and bindings. The expected binding indices depend on the order in which the
 * asset declares its bindings, so the two must be changed together.
 */
#include "core/device/CInputManager.h"

#include "core/device/CPlayerPrefs.h"

#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/base/Debug.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/EventSystem.h"
#include "engine/object/GameObject.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/testing/TempDir.h"

using engine::InputActionAsset;
using engine::InputActionType;
using engine::InputSystem;
using engine::LogCapture;
using engine::LogType;

namespace {

// The scheme the player input is switched to. The group given to a binding below decides whether a
// rebind can find it.
const char* kKbm = "Keyboard&Mouse";

// Builds a new asset at each call, so overrides made on one do not reach the asset of a later
// Start.
std::shared_ptr<InputActionAsset> MakeAsset() {
  auto asset = std::make_shared<InputActionAsset>("Client");
  asset->AddControlScheme(kKbm);
  auto& battle = asset->AddActionMap("BattleControl");
  // Both bindings are in the scheme, and the tests expect the first, index 0, to be the one
  // rebound.
  battle.AddAction("Cancel").AddBinding("<Keyboard>/escape", kKbm).AddBinding("<Mouse>/rightButton", kKbm);
  // With the touch binding at index 0 the keyboard one sits at 1, so a lookup that ignored the
  // scheme would give the wrong index.
  battle.AddAction("EndTurn").AddBinding("<Touchscreen>/press", "Touch").AddBinding("<Keyboard>/e", kKbm);
  // A composite whose head carries the scheme, followed by a plain binding.
  battle.AddAction("CameraPan", InputActionType::Value)
      .AddCompositeBinding("2DVector", kKbm)
      .With("up", "<Keyboard>/w", kKbm)
      .With("down", "<Keyboard>/s", kKbm)
      .With("left", "<Keyboard>/a", kKbm)
      .With("right", "<Keyboard>/d", kKbm);
  // The head at 0 and the parts at 1 to 4 come before it, so this binding gets index 5; the tests
  // use it to see that work on the composite stops at 4.
  battle.FindAction("CameraPan")->AddBinding("<Mouse>/delta", kKbm);
  // A composite whose head carries no scheme: the first part resolves.
  battle.AddAction("CameraZoom", InputActionType::Value)
      .AddCompositeBinding("1DAxis")
      .With("negative", "<Keyboard>/minus", kKbm)
      .With("positive", "<Keyboard>/equals", kKbm);
  // Its one binding is in a group other than the active scheme, so a rebind of it must fail.
  battle.AddAction("Gamepad").AddBinding("<Keyboard>/g", "Gamepad");
  // Neither the default map nor registered by a test, so it can be switched on directly to play a
  // stray map.
  asset->AddActionMap("Story").AddAction("NextDialog").AddBinding("<Keyboard>/space", kKbm);
  asset->AddActionMap("LobbyUI").AddAction("MouseScroll", InputActionType::Value).AddBinding("<Mouse>/scroll/y", kKbm);
  return asset;
}

// Each Start replaces the raw pointers held here, so a test must not keep a pointer or reference
// from before it.
class CInputManagerTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // Has to come before Start, which already reads the prefs from this folder.
    engine::Application::SetPersistentDataPath(dir_.path());
    Start();
  }
  // A fresh asset, player input and manager, as after a restart: the store is read back from disk.
  void Start() {
    // Both layers are dropped, the engine's store and the typed caches above it, or a cached value
    // would hide what is on disk.
    engine::PlayerPrefs::Reload();
    CPlayerPrefs::ResetCachesForTests();
    if (global_) engine::Object::DestroyImmediate(global_);
    global_ = engine::GameObject::Create("Global");
    // The object stays inactive while it is put together, because the manager needs its player
    // input and the asset when it awakens and loads the rebinds.
    global_->SetActive(false);
    playerInput_ = global_->AddComponent<engine::PlayerInput>();
    playerInput_->defaultActionMap("LobbyUI");
    playerInput_->SwitchCurrentControlScheme(kKbm);
    playerInput_->actions(MakeAsset());
    manager_ = global_->AddComponent<CInputManager>();
    manager_->DefaultPlayerInput = playerInput_;
    global_->SetActive(true);
  }
  // Reads the map's own state and not the manager's idea of it. The map must exist, as the result
  // is dereferenced.
  bool On(const char* map) { return playerInput_->actions()->FindActionMap(map)->enabled(); }
  // Looks in the current asset each time, so a call after Start gives the new action; the name
  // must exist here too.
  engine::InputAction& Action(const char* name) { return *playerInput_->actions()->FindAction(name); }
  void Frame() { Step(); }

  engine::TempDir dir_;
  engine::GameObject* global_ = nullptr;
  engine::PlayerInput* playerInput_ = nullptr;
  CInputManager* manager_ = nullptr;
};

TEST_F(CInputManagerTest, MapStatesFollowRegistrationMaskAndPause) {
  EXPECT_EQ(CInputManager::Instance(), manager_);
  CInputManager& m = *manager_;
  struct Step {
    const char* what;
    std::function<void()> run;
    bool battle;
    // Defaults to true because LobbyUI goes off only in the paused rows.
    bool lobby = true;
  };
  // Each row starts from the state the one before it left, so the order matters. The manager turns
  // a map on only when it is registered, not masked and nothing is paused. The mask holds names
  // and not counts, so a map masked twice is freed by one unmask. It also outlives an unregister:
  // the re-registered map stays off until the mask is lifted.
  const std::vector<Step> steps = {
      {"created", [] {}, false},
      {"registered", [&] { m.RegisterActionMap("BattleControl"); }, true},
      {"masked", [&] { m.MaskActionMap({"BattleControl"}); }, false},
      {"registered again while masked", [&] { m.RegisterActionMap("BattleControl"); }, false},
      {"unmasked", [&] { m.UnmaskActionMap({"BattleControl"}); }, true},
      {"paused", [&] { m.PauseAllActions(); }, false, false},
      {"registered while paused", [&] { m.RegisterActionMap("BattleControl"); }, false, false},
      {"resumed", [&] { m.ResumeAllActions(); }, true},
      {"masked twice", [&] { m.MaskActionMap({"BattleControl", "BattleControl"}); }, false},
      {"unmasked once", [&] { m.UnmaskActionMap({"BattleControl"}); }, true},
      {"masked and unregistered", [&] { m.MaskActionMap({"BattleControl"}); m.UnregisterActionMap("BattleControl"); }, false},
      {"re-registered, still masked", [&] { m.RegisterActionMap("BattleControl"); }, false},
      {"unmasked at last", [&] { m.UnmaskActionMap({"BattleControl"}); }, true},
      {"unregistered", [&] { m.UnregisterActionMap("BattleControl"); }, false},
  };
  for (const auto& step : steps) {
    step.run();
    EXPECT_EQ(On("BattleControl"), step.battle) << step.what;
    // The player input's current map is registered at creation.
    EXPECT_EQ(On("LobbyUI"), step.lobby) << step.what;
  }

  // Unregistering disables at once without a refresh, and pausing leaves unregistered maps alone:
  // a map switched on behind the manager's back shows both.
  playerInput_->actions()->FindActionMap("Story")->Enable();
  m.RegisterActionMap("BattleControl");
  EXPECT_FALSE(On("Story")) << "a refresh switches unregistered maps off";
  playerInput_->actions()->FindActionMap("Story")->Enable();
  m.UnregisterActionMap("BattleControl");
  EXPECT_TRUE(On("Story"));
  m.PauseAllActions();
  EXPECT_TRUE(On("Story"));
  EXPECT_FALSE(On("LobbyUI"));
  // Resuming refreshes, so the unregistered Story goes off while the registered LobbyUI comes
  // back.
  m.ResumeAllActions();
  EXPECT_FALSE(On("Story"));
  EXPECT_TRUE(On("LobbyUI"));
}

TEST_F(CInputManagerTest, MissingActionsAndMapsLogAndAnswerNeutrally) {
  LogCapture capture;
  // Two rounds of four queries must log eight errors: a missing action is reported at each query,
  // even when the same name was asked for before.
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(manager_->IsActionInProgress("Nope"));
    EXPECT_FALSE(manager_->IsActionPressedThisFrame("Nope"));
    EXPECT_FALSE(manager_->IsActionReleasedThisFrame("Nope"));
    EXPECT_FALSE(manager_->IsActionPerformedThisFrame("Nope"));
  }
  EXPECT_EQ(capture.Count(LogType::Error, "Action Nope not found"), 8u);
  EXPECT_EQ(manager_->ReadActionValue<float>("Nope"), 0.0f);
  EXPECT_EQ(manager_->ReadActionValue<engine::Vector2>("Nope"), engine::Vector2{});
  EXPECT_EQ(capture.Count(LogType::Error, "Reading value of an action Nope that does not exist!"), 2u);

  // A register of a missing map still refreshes: a stray enabled map is switched off.
  playerInput_->actions()->FindActionMap("Story")->Enable();
  manager_->RegisterActionMap("Missing");
  manager_->UnregisterActionMap("Missing");
  // One from the register call and one from the unregister call.
  EXPECT_EQ(capture.Count(LogType::Error, "Action map Missing not found"), 2u);
  EXPECT_FALSE(On("Story"));
  EXPECT_TRUE(capture.Contains("[CInputManager] Registering action map Missing"));
}

TEST_F(CInputManagerTest, QueriesReadTheFrameState) {
  // Needed for Cancel and CameraPan, whose map is off at start; MouseScroll is in LobbyUI, which
  // is already on.
  manager_->RegisterActionMap("BattleControl");
  InputSystem::keyboard().Press("escape");
  InputSystem::keyboard().Press("d");
  InputSystem::mouse().Scroll({0, 2});
  Frame();
  EXPECT_TRUE(manager_->IsActionPerformedThisFrame("Cancel"));
  EXPECT_TRUE(manager_->IsActionPressedThisFrame("Cancel"));
  EXPECT_TRUE(manager_->IsActionInProgress("CameraPan"));
  // Only the right part is held, so the composite gives x 1 and y 0.
  EXPECT_EQ(manager_->ReadActionValue<engine::Vector2>("CameraPan"), (engine::Vector2{1, 0}));
  EXPECT_EQ(manager_->ReadActionValue<float>("MouseScroll"), 2.0f);
  InputSystem::keyboard().Release("escape");
  Frame();
  EXPECT_TRUE(manager_->IsActionReleasedThisFrame("Cancel"));
  // The scroll lasted one frame, so without a new one the action is at rest again.
  EXPECT_FALSE(manager_->IsActionInProgress("MouseScroll"));
  // The lookup is cached: the same action comes back.
  EXPECT_EQ(manager_->GetAction("Cancel"), manager_->GetAction("Cancel"));
  EXPECT_EQ(manager_->GetAction("Nope"), nullptr);
}

TEST_F(CInputManagerTest, CompositeIndicesAddressTheRightBinding) {
  // The composite index counts parts from 0, while the target is a place in the action's flat
  // binding list, where the head has an entry of its own. Part 3 of CameraPan is thus 0 + 1 + 3 =
  // 4, and part 1 of CameraZoom, which resolves to 1, is 1 + 1 = 2.
  struct Case {
    const char* action;
    int32_t compositeIndex;
    int32_t target;
  };
  // CameraPan resolves to its composite head (0); CameraZoom to its first part (1); Cancel to its
  // plain first binding, where the index is ignored.
  const Case cases[] = {
      {"CameraPan", 0, 1}, {"CameraPan", 1, 2}, {"CameraPan", 3, 4},
      {"CameraZoom", 0, 1}, {"CameraZoom", 1, 2},
      {"Cancel", 0, 0}, {"Cancel", 5, 0},
  };
  for (const auto& c : cases) {
    // Neither a binding index nor the -1 of a failed rebind, so a -2 left here means that onStart
    // did not run.
    int32_t started = -2;
    manager_->PerformInteractiveRebind(c.action, c.compositeIndex,
                                       [&](engine::RebindingOperation*, engine::InputAction*, int32_t index) { started = index; },
                                       nullptr, nullptr);
    // Checked before a frame passes, so onStart must run inside the call.
    EXPECT_EQ(started, c.target) << c.action << " " << c.compositeIndex;
    // The tap is picked up in the next frame and completes the rebind, so the next row has no
    // running one to cancel.
    InputSystem::keyboard().Tap("k");
    Frame();
    EXPECT_EQ(Action(c.action).bindings()[c.target].effectivePath(), "<Keyboard>/k") << c.action << " " << c.compositeIndex;

    // The direct override addresses the same binding.
    manager_->OverrideActionBinding(c.action, InputSystem::FindControl("<Keyboard>/j"), c.compositeIndex);
    EXPECT_EQ(Action(c.action).bindings()[c.target].effectivePath(), "<Keyboard>/j") << c.action;
    manager_->ResetToDefault(c.action, c.compositeIndex);
    EXPECT_FALSE(Action(c.action).bindings()[c.target].overridePath.has_value()) << c.action;
  }
  // An override never lands on a composite head or past the composite.
  manager_->OverrideActionBinding("CameraPan", InputSystem::FindControl("<Keyboard>/j"), -1);
  // Index 2 aims at 1 + 2 = 3, past the last binding at 2, while the -1 above aims at the head, 0
  // + 1 - 1 = 0.
  manager_->OverrideActionBinding("CameraZoom", InputSystem::FindControl("<Keyboard>/j"), 2);
  EXPECT_FALSE(Action("CameraPan").bindings()[0].overridePath.has_value());
  EXPECT_FALSE(Action("CameraPan").bindings()[5].overridePath.has_value());
  EXPECT_FALSE(Action("CameraZoom").bindings()[0].overridePath.has_value());
}

TEST_F(CInputManagerTest, ResetOfAllPartsStopsAtTheCompositesEnd) {
  auto& pan = Action("CameraPan");
  // Covers the four parts and the plain binding at 5, so that each reset below shows how far it
  // reached.
  for (int32_t i = 1; i <= 5; ++i) pan.ApplyBindingOverride(i, "<Keyboard>/x");
  // Part 2 is binding 0 + 1 + 2 = 3, so its neighbour at 2 keeps the override.
  manager_->ResetToDefault("CameraPan", 2);
  EXPECT_FALSE(pan.bindings()[3].overridePath.has_value());
  EXPECT_TRUE(pan.bindings()[2].overridePath.has_value());
  manager_->ResetToDefault("CameraPan", -1);
  for (int32_t i = 1; i <= 4; ++i) EXPECT_FALSE(pan.bindings()[i].overridePath.has_value()) << i;
  EXPECT_EQ(pan.bindings()[5].effectivePath(), "<Keyboard>/x") << "the binding after the composite keeps its override";
}

TEST_F(CInputManagerTest, RebindIsSavedRestoredAfterRestartAndReset) {
  manager_->RegisterActionMap("BattleControl");
  std::vector<std::string> events;
  // Makes a callback that notes its label, the action and the index. It holds the list by
  // reference, so the list must outlive the rebind.
  auto record = [&](const char* what) {
    return [&events, what](engine::RebindingOperation* op, engine::InputAction* action, int32_t index) {
      events.push_back(std::string(what) + " " + (action ? action->name() : "-") + " " + std::to_string(index));
    };
  };
  manager_->PerformInteractiveRebind("Cancel", 0, record("start"), record("complete"), record("cancel"));
  EXPECT_TRUE(manager_->IsRebinding());
  EXPECT_FALSE(On("BattleControl")) << "nothing fires while the player picks a key";
  EXPECT_FALSE(On("LobbyUI"));
  InputSystem::keyboard().Press("q");
  Frame();
  EXPECT_EQ(events, (std::vector<std::string>{"start Cancel 0", "complete Cancel 0"}));
  EXPECT_FALSE(manager_->IsRebinding());
  EXPECT_TRUE(On("BattleControl"));
  EXPECT_FALSE(manager_->IsActionPressedThisFrame("Cancel")) << "the chosen key does not fire the action as it is chosen";
  // Released before the restart, so that the later press of q is a new one and can perform the
  // action.
  InputSystem::keyboard().Release("q");
  Frame();
  EXPECT_FALSE(CPlayerPrefs::HasDevicePrefs("InputManager", "Rebinds")) << "nothing is saved without SaveRebinds";
  manager_->SaveRebinds();

  Start();  // restart: a new asset with default bindings, the stored text applied
  manager_->RegisterActionMap("BattleControl");
  EXPECT_EQ(Action("Cancel").bindings()[0].effectivePath(), "<Keyboard>/q");
  InputSystem::keyboard().Press("q");
  Frame();
  EXPECT_TRUE(manager_->IsActionPerformedThisFrame("Cancel"));
  InputSystem::keyboard().Release("q");

  // The reset has to be saved like a rebind, or the stored q would return at the next Start.
  manager_->ResetToDefault("Cancel", 0);
  manager_->SaveRebinds();
  Start();
  EXPECT_EQ(Action("Cancel").bindings()[0].effectivePath(), "<Keyboard>/escape");
}

TEST_F(CInputManagerTest, NewRebindCancelsTheRunningOneAndFailuresCancel) {
  std::vector<std::string> events;
  // Notes whether an operation was passed, since a rebind that could not start has none to give.
  auto record = [&](const char* what) {
    return [&events, what](engine::RebindingOperation* op, engine::InputAction* action, int32_t index) {
      events.push_back(std::string(what) + " " + (op ? "op" : "null") + " " + std::to_string(index));
    };
  };
  // Pausing first makes the end of the rebind visible: it must go back to paused and not switch
  // LobbyUI on.
  manager_->PauseAllActions();
  manager_->PerformInteractiveRebind("Cancel", 0, nullptr, nullptr, record("first-cancel"));
  // Cancels the running rebind inside this call, so its callback is in the list before a frame
  // passes.
  manager_->PerformInteractiveRebind("EndTurn", 0, nullptr, record("second-complete"), nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"first-cancel op 0"}));
  // Only the running operation may take this key; Cancel keeps escape.
  InputSystem::keyboard().Tap("z");
  Frame();
  EXPECT_EQ(events.back(), "second-complete op 1") << "EndTurn's keyboard binding is its second";
  EXPECT_EQ(Action("Cancel").bindings()[0].effectivePath(), "<Keyboard>/escape");
  EXPECT_FALSE(On("LobbyUI")) << "the pause held before the rebind is restored";
  manager_->ResumeAllActions();

  LogCapture capture;
  events.clear();
  // Three ways to fail: no binding in the scheme, no such action, and a part past the composite, 1
  // + 7 = 8 where the last binding is 2. Each runs onCancel inside the call.
  manager_->PerformInteractiveRebind("Gamepad", 0, nullptr, nullptr, record("cancel"));
  manager_->PerformInteractiveRebind("Nope", 0, nullptr, nullptr, record("cancel"));
  manager_->PerformInteractiveRebind("CameraZoom", 7, nullptr, nullptr, record("cancel"));
  EXPECT_EQ(events, (std::vector<std::string>(3, "cancel null -1")));
  // Gamepad alone logs the scheme error, on top of the general one that all three log.
  EXPECT_EQ(capture.Count(LogType::Error, "Cannot find binding in Keyboard&Mouse on 'Gamepad'"), 1u);
  EXPECT_EQ(capture.Count(LogType::Error, "Cannot find binding on '"), 3u);
  EXPECT_TRUE(On("LobbyUI")) << "a failed rebind leaves the maps as they were";
}

TEST_F(CInputManagerTest, BadStoredRebindsLeaveTheDefaults) {
  // The first text is not JSON; the second is, but names an action the asset does not have.
  // Neither may change a binding.
  const char* texts[] = {"not json", R"({"bindings":[{"action":"Gone/Action","id":"x","path":"<Keyboard>/q"}]})", ""};
  for (const char* text : texts) {
    CPlayerPrefs::SetDevicePrefs("InputManager", "Rebinds", text);
    // The text has to be on disk, because Start throws away what is only in memory.
    CPlayerPrefs::WriteToDisk();
    LogCapture capture;
    Start();
    EXPECT_EQ(Action("Cancel").bindings()[0].effectivePath(), "<Keyboard>/escape") << text;
    EXPECT_TRUE(capture.Contains(*text ? "Applying rebinds" : "No rebinds found")) << text;
  }
}

TEST_F(CInputManagerTest, TextFieldFocusTurnsTheKeyboardOff) {
  auto* events = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  auto* field = engine::GameObject::CreateUI("NameField");
  field->AddComponent<engine::InputField>();
  auto* button = engine::GameObject::CreateUI("OkButton");
  auto& keyboard = InputSystem::keyboard();
  struct Step {
    engine::GameObject* selected;
    bool keyboardOn;
  };
  // Nothing is selected at first, so all four rows are changes, the last one back to nothing
  // included; hence the four log lines below.
  const Step steps[] = {{field, false}, {button, true}, {field, false}, {nullptr, true}};
  LogCapture capture;
  for (const auto& step : steps) {
    events->SetSelectedGameObject(step.selected);
    Frame();
    EXPECT_EQ(keyboard.enabled(), step.keyboardOn) << (step.selected ? step.selected->name() : "nothing");
  }
  EXPECT_TRUE(capture.Contains("Selected object changed to NameField"));
  EXPECT_EQ(capture.Count(LogType::Log, "Selected object changed to"), 4u);
  // Frames without a change of selection touch nothing: a keyboard switched off elsewhere stays off.
  InputSystem::DisableDevice(keyboard);
  Frame();
  EXPECT_FALSE(keyboard.enabled());
  // Put back by hand, so that the field selected next is what turns it off.
  InputSystem::EnableDevice(keyboard);

  // A selected field that is destroyed gives the keyboard back.
  events->SetSelectedGameObject(field);
  Frame();
  EXPECT_FALSE(keyboard.enabled());
  // The test does not change the selection itself here; the next frame must notice that the field
  // is gone.
  engine::Object::DestroyImmediate(field);
  Frame();
  EXPECT_TRUE(keyboard.enabled());
}

}  // namespace
