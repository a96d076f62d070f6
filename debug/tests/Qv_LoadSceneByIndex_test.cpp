/*
 * Checks that a listed index changes the active scene and logs its stage attempt, and that an
 * index outside the list logs one error instead. Both halves share one log capture, cleared in
 * between so that the first half's messages don't count in the second.
 */
#include "debug/tests/Qv_LoadSceneByIndex.h"

#include <gtest/gtest.h>

#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/EngineFixture.h"

namespace {

class LoadSceneByIndexTest : public engine::testing::EngineFixture {};

// A button loads its build scene and tries the stage of that index; an index without a level id
// is said and tries no stage.
TEST_F(LoadSceneByIndexTest, AButtonLoadsItsSceneAndTriesItsStage) {
  const int32_t first = engine::SceneManager::RegisterScene("LoaderTestA", [](engine::Scene) {});
  const int32_t second = engine::SceneManager::RegisterScene("LoaderTestB", [](engine::Scene) {});
  auto* loader = engine::GameObject::Create("Loader")->AddComponent<Qv_LoadSceneByIndex>();
  // The list is indexed by the numbers RegisterScene returned, so it needs second + 1 slots for
  // second itself to be valid.
  loader->scenesID.resize(static_cast<size_t>(second) + 1);
  loader->scenesID[static_cast<size_t>(first)] = "STAGE_A";
  loader->scenesID[static_cast<size_t>(second)] = "STAGE_B";
  engine::LogCapture logs;
  loader->LoadScene(second);
  StepFrames(3);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "LoaderTestB");
  EXPECT_TRUE(logs.Contains("Try to load battleID: STAGE_B"));

  logs.Clear();
  // This loader's list stays empty, so the bounds check turns away whatever index it gets.
  auto* stray = engine::GameObject::Create("Loader")->AddComponent<Qv_LoadSceneByIndex>();
  stray->LoadScene(second + 5);
  StepFrames(2);
  EXPECT_FALSE(logs.Contains("Try to load battleID"));
  EXPECT_EQ(logs.Count(engine::LogType::Error, "no level id for scene index"), 1u);
}

}  // namespace
