// The battle system object as the battle loader makes it from the shipped template: the battle
// manager and its object pool beside it from its first frame, so the first aim already has its
// pooled previews and the pre-load has a pool to fill.
#include "battle/core/CB_BattleLoader.h"

#include <gtest/gtest.h>

#include "assets/CAssetLoader.h"
#include "battle/core/CAssetPreloader.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_ObjectPool.h"
#include "engine/app/Resources.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"

namespace {

class BattleSystemTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    engine::Resources::ClearCache();
  }
  void TearDown() override {
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
    EngineFixture::TearDown();
  }
};

TEST_F(BattleSystemTest, TheShippedBattleSystemCarriesTheManagerAndItsObjectPool) {
  auto tpl = CAssetLoader::GetAsset<engine::ObjectTemplate>("_BattleSystem");
  ASSERT_TRUE(tpl);
  engine::GameObject* system = tpl->Instantiate();
  ASSERT_NE(system, nullptr);
  EXPECT_NE(system->GetComponent<CB_Manager>(), nullptr);
  EXPECT_NE(system->GetComponent<CB_ObjectPool>(), nullptr);
  EXPECT_NE(system->GetComponent<CAssetPreloader>(), nullptr);
  engine::Object::DestroyImmediate(system);
}

}  // namespace
