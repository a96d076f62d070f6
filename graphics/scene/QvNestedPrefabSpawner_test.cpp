/*
 * Checks that a spawner copies its listed templates under its own object in list order, and that a
 * template holding itself comes to an end. Templates are written as asset files into a temporary
 * resources folder, and each holder is switched on once its list is filled, which makes Awake do
 * the copying.
 */
#include "graphics/scene/QvNestedPrefabSpawner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/app/Resources.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/TempDir.h"

namespace {

class NestedPrefabTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Resources::SetRoot(dir_.path());
    engine::Resources::ClearCache();
  }
  void TearDown() override {
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
    EngineFixture::TearDown();
  }
  // A built-in template of that id, as the packer writes one.
  void Template(const std::string& id, const std::string& text) {
    engine::DataAsset asset{id, {std::make_shared<engine::TextAsset>(engine::TextAsset{id, text})}};
    std::ofstream(std::filesystem::path(dir_.path()) / (id + ".asset"), std::ios::binary) << engine::Resources::Encode(asset);
  }
  engine::TempDir dir_;
};

TEST_F(NestedPrefabTest, NestedTemplatesAreCopiedUnderTheirHolderInOrderAndASelfHoldingOneStops) {
  Template("fx_spark", "name: Spark\n");
  Template("fx_smoke", "name: Smoke\n");
  Template("fx_loop", "name: Loop\ncomponents: [{type: QvNestedPrefabSpawner, fields: {allNestedPrefabsToSpawn: [fx_loop]}}]\n");
  engine::GameObject* holder = engine::GameObject::Create("Holder");
  // Awake reads the list once, so the object stays inactive until the list is set.
  holder->SetActive(false);
  holder->AddComponent<QvNestedPrefabSpawner>()->allNestedPrefabsToSpawn = {engine::AssetRef<engine::ObjectTemplate>{"fx_spark"},
                                                                           engine::AssetRef<engine::ObjectTemplate>{"fx_smoke"}};
  holder->SetActive(true);
  ASSERT_EQ(holder->transform()->childCount(), 2);
  EXPECT_EQ(holder->transform()->GetChild(0)->gameObject()->name(), "Spark");
  EXPECT_EQ(holder->transform()->GetChild(1)->gameObject()->name(), "Smoke");

  // Capturing starts after the first half, so the count covers the looping template alone.
  engine::LogCapture log;
  engine::GameObject* loop = engine::GameObject::Create("LoopHolder");
  loop->SetActive(false);
  loop->AddComponent<QvNestedPrefabSpawner>()->allNestedPrefabsToSpawn = {engine::AssetRef<engine::ObjectTemplate>{"fx_loop"}};
  loop->SetActive(true);
  // LoopHolder enters Awake at depth 0 and the copies at depths 1 to 15 each make one more; the
  // sixteenth copy finds depth 16, logs the error and copies nothing. One chain gives one error.
  EXPECT_EQ(log.Count(engine::LogType::Error, "nested too deep"), 1u);
}

}  // namespace
