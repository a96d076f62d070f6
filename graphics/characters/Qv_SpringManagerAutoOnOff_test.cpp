/*
 * Checks how a spring manager is switched on and off from two inputs: the character manager's
 * spring-bone choice and whether the body's renderer is to be seen. The first test sets the inputs
 * by hand and calls SetCorrectValue directly. The second steps frames while a needed object is
 * absent and counts the log lines. The third loads a model template and lets Step drive the
 * switch.
 */
#include "graphics/characters/Qv_SpringManagerAutoOnOff.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/testing/EngineFixture.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"

namespace {

// A character: its spring manager and switch on the root, its body's renderer below.
class SpringAutoOnOffTest : public engine::testing::EngineFixture {
 protected:
  // No Qv_CharGraphicsManager is created here, so a test decides for itself whether and when one
  // exists.
  void SetUp() override {
    EngineFixture::SetUp();
    root = engine::GameObject::Create("Model");
    springs = root->AddComponent<SpringManager>();
    body = engine::GameObject::Create("Body");
    body->transform()->SetParent(root->transform(), false);
    renderer = body->AddComponent<engine::MeshRenderer>();
    autoOnOff = root->AddComponent<Qv_SpringManagerAutoOnOff>();
  }
  engine::GameObject* root = nullptr;
  engine::GameObject* body = nullptr;
  SpringManager* springs = nullptr;
  engine::MeshRenderer* renderer = nullptr;
  Qv_SpringManagerAutoOnOff* autoOnOff = nullptr;
};

TEST_F(SpringAutoOnOffTest, SpringsFollowTheManagersChoiceAndWhetherTheCharacterIsSeen) {
  auto* chars = engine::GameObject::Create("Graphics")->AddComponent<Qv_CharGraphicsManager>();
  Step();
  EXPECT_EQ(autoOnOff->springManager.Get(), springs) << "found on its own object";
  EXPECT_EQ(autoOnOff->charRenderer.Get(), renderer) << "found among its children";
  struct Case {
    const char* name;
    bool springBones;
    bool cull;
    bool bodyShown;
    bool rendererOn;
    // The state forced just before the call. It is the opposite of springsAfter in the rows where
    // the switch must act, and equal to it in the two disabled-renderer rows, where it must leave
    // the state alone.
    bool springsBefore;
    bool springsAfter;
  };
  const Case cases[] = {
      {"wanted and seen", true, true, true, true, false, true},
      {"not wanted", false, true, true, true, true, false},
      {"hidden character", true, true, false, true, true, false},
      {"hidden but not culled", true, false, false, true, false, true},
      {"disabled renderer keeps the state on", true, true, true, false, true, true},
      {"disabled renderer keeps the state off", true, true, true, false, false, false},
  };
  // The rows share the same objects, so a round sets every input anew and does not depend on the
  // row before it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chars->EnableSpringBones(c.springBones);
    autoOnOff->shouldCullSpringBoneUpdate = c.cull;
    body->SetActive(c.bodyShown);
    renderer->enabled(c.rendererOn);
    springs->enabled(c.springsBefore);
    autoOnOff->SetCorrectValue();
    EXPECT_EQ(springs->enabled(), c.springsAfter);
  }
}

TEST_F(SpringAutoOnOffTest, AMissingPieceIsReportedOnceAndLeavesTheSpringsAlone) {
  engine::LogCapture logs;
  StepFrames(3);
  // Three frames ran without the manager; a message logged per frame would count 3 here.
  EXPECT_EQ(logs.Count(engine::LogType::Error, "Qv_CharGraphicsManager.Instance is null"), 1u);
  EXPECT_TRUE(springs->enabled());
  engine::GameObject::Create("Graphics")->AddComponent<Qv_CharGraphicsManager>();
  // With the manager present, the renderer is the next thing to be missing. Clearing the reference
  // is not enough, as the body could be found again among the children, so the body is destroyed
  // too.
  autoOnOff->charRenderer = {};
  engine::Object::DestroyImmediate(body);
  StepFrames(3);
  EXPECT_EQ(logs.Count(engine::LogType::Error, "charRenderer is null"), 1u);
  EXPECT_TRUE(springs->enabled());
}

TEST_F(SpringAutoOnOffTest, TheShippedModelSwitchesItsPonytailWithTheManagerAndItsBody) {
  const std::string file = std::string(CLIENT_CONTENT_DIR) + "/bundles/units_models/_prefab_Unit_Aria.template.yaml";
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto model = engine::ObjectTemplate::Parse("_prefab_Unit_Aria", text.str(), file, error);
  ASSERT_TRUE(model) << error;
  auto* chars = engine::GameObject::Create("Graphics")->AddComponent<Qv_CharGraphicsManager>();
  engine::GameObject* aria = model->Instantiate();
  ASSERT_TRUE(aria);
  auto* ponytail = aria->GetComponent<SpringManager>();
  auto* onOff = aria->GetComponent<Qv_SpringManagerAutoOnOff>();
  ASSERT_TRUE(ponytail && onOff);
  Step();
  ASSERT_TRUE(onOff->charRenderer);
  EXPECT_EQ(onOff->charRenderer->gameObject()->name(), "Body");
  EXPECT_TRUE(ponytail->enabled());
  chars->EnableSpringBones(false);
  Step();
  EXPECT_FALSE(ponytail->enabled());
  // The choice is restored before the body is hidden, so the disabled springs below can come only
  // from the body.
  chars->EnableSpringBones(true);
  onOff->charRenderer->gameObject()->SetActive(false);
  Step();
  EXPECT_FALSE(ponytail->enabled()) << "a body out of sight does not swing its hair";
  onOff->charRenderer->gameObject()->SetActive(true);
  Step();
  EXPECT_TRUE(ponytail->enabled());
}

}  // namespace
