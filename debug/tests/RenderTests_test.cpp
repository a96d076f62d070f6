#include "debug/tests/RenderTests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/base/Debug.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/object/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/GUI.h"
#include "graphics/scene/QvPerSceneSettingManager.h"

namespace {

using engine::GameObject;

class RenderTestsTest : public engine::testing::EngineFixture {
 protected:
  // A debugger whose starts and fade-outs are written down with the frame they came in.
  QvCameraPauseBlurDebugger* Debugger(bool frameWait) {
    auto* d = GameObject::Create("Debugger")->AddComponent<QvCameraPauseBlurDebugger>();
    d->insertOneFrameWait = frameWait;
    d->start = [this] { calls.push_back("start@" + std::to_string(frame)); };
    d->fadeOut = [this] { calls.push_back("fade@" + std::to_string(frame)); };
    return d;
  }
  void Press(std::vector<std::string> keys) {
    engine::Keyboard& k = engine::InputSystem::keyboard();
    for (const auto& key : keys) k.Press(key);
    Tick();
    for (const auto& key : keys) k.Release(key);
  }
  void Tick(float dt = 0.1f) {
    ++frame;
    Step(dt);
  }
  std::vector<std::string> calls;
  int frame = 0;
};

TEST_F(RenderTestsTest, PauseBlurDebuggerKeysActInTheirOrderInOneFrame) {
  Debugger(false);
  Press({"upArrow", "downArrow"});
  EXPECT_EQ(calls, (std::vector<std::string>{"fade@1", "start@1", "start@1", "fade@1"}));
  calls.clear();
  Press({"leftArrow", "rightArrow"});
  EXPECT_EQ(calls, (std::vector<std::string>{"start@2", "fade@2"})) << "right before left";
}

TEST_F(RenderTestsTest, PauseBlurDebuggerCasesFollowTheirTimetable) {
  const struct {
    const char* key;
    bool frameWait;
    // At 0.1 s a frame, the key's frame being 1; three frames of 0.1 fall just short of 0.3 s in
    // single precision, so a 0.3 s wait ends in the fourth frame after it began.
    std::vector<std::string> expected;
  } cases[] = {
      {"a", false, {"start@1", "fade@5", "start@5", "start@14", "fade@18", "start@18"}},
      {"a", true, {"start@1", "fade@5", "start@6", "start@15", "fade@19", "start@20"}},
      {"b", false, {"start@1", "fade@21", "start@21", "fade@30", "start@30"}},
      {"c", true, {"start@1", "fade@9", "start@10"}},
  };
  for (const auto& c : cases) {
    calls.clear();
    frame = 0;
    GameObject* go = Debugger(c.frameWait)->gameObject();
    Press({c.key});
    while (frame < 40) Tick();
    EXPECT_EQ(calls, c.expected) << c.key << (c.frameWait ? " with" : " without") << " the frame wait";
    GameObject::DestroyImmediate(go);
  }
}

TEST_F(RenderTestsTest, TheIslandDemoSwapsTheSceneSettingInAndPutsTheSceneBackWhenDisabled) {
  auto* manager = GameObject::Create("Scene")->AddComponent<QvPerSceneSettingManager>();
  auto own = std::make_shared<QvPerSceneSettingScriptableObject>();
  manager->sceneSetting = own;
  manager->shouldEnableSceneFadeout = true;
  GameObject* go = GameObject::Create("Demo");
  go->SetActive(false);
  auto* demo = go->AddComponent<InBattleShow3DIslandDemoCode>();
  demo->cleanLightingSettingSO = std::make_shared<QvPerSceneSettingScriptableObject>();
  go->SetActive(true);
  EXPECT_FALSE(manager->shouldEnableSceneFadeout);
  EXPECT_EQ(manager->CurrentSceneSetting(), demo->cleanLightingSettingSO);
  go->SetActive(false);
  EXPECT_TRUE(manager->shouldEnableSceneFadeout);
  EXPECT_EQ(manager->CurrentSceneSetting(), own);

  // Without a manager it says so and does nothing else.
  GameObject::DestroyImmediate(manager->gameObject());
  engine::LogCapture logs;
  go->SetActive(true);
  EXPECT_EQ(logs.Count(engine::LogType::Warning, "no QvPerSceneSettingManager"), 1u);
}

TEST_F(RenderTestsTest, TheColourMaskButtonSwapsTheRenderersMaterialBackAndForth) {
  engine::Screen::SetResolution(1280, 720);
  auto* renderer = GameObject::Create("Mesh")->AddComponent<engine::MeshRenderer>();
  auto normal = std::make_shared<engine::Material>();
  auto masked = std::make_shared<engine::Material>();
  renderer->sharedMaterial(normal);
  auto* test = GameObject::Create("Test")->AddComponent<ColorMaskPerformanceTest>();
  test->normalMat = normal;
  test->colorMaskMat = masked;
  test->targetRenderer = engine::Ref<engine::Renderer>(renderer);
  engine::LogCapture logs;
  engine::Mouse& mouse = engine::InputSystem::mouse();
  mouse.MoveTo({150.0f, 720.0f - 150.0f});
  for (auto* expected : {masked.get(), normal.get()}) {
    mouse.Press("leftButton");
    Step();
    mouse.Release("leftButton");
    Step();
    EXPECT_EQ(renderer->sharedMaterial().get(), expected);
  }
  EXPECT_EQ(logs.Count(engine::LogType::Log, "switch"), 2u);
  ASSERT_FALSE(engine::GUI::drawnBoxes().empty());
  EXPECT_EQ(engine::GUI::drawnBoxes()[0].content, "Switch colormask mat");
}

}  // namespace
