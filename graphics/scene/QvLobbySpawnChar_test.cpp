/*
 * Checks the lobby spawner in two parts: the random draw alone, over several spot and pool sizes
 * and fixed seeds, and a full spawn with a real unit model beside an unknown unit.
 * LobbySpawnerWithSpots builds the scene for both, and the tests fill the pool themselves.
 */
#include "graphics/scene/QvLobbySpawnChar.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "graphics/characters/CB_UnitViewRef.h"
#include "engine/base/Debug.h"
#include "engine/base/Random.h"
#include "engine/object/Transform.h"
#include "ui/presentations/AnnouncementTestSupport.h"

namespace {

using Spawner = QvLobbySpawnChar;

Spawner* LobbySpawnerWithSpots(size_t spots) {
  engine::GameObject* go = engine::GameObject::Create("LobbyChars");
  auto* spawner = go->AddComponent<Spawner>();
  for (size_t i = 0; i < spots; ++i) {
    engine::GameObject* spot = engine::GameObject::Create("Spot" + std::to_string(i));
    // Spots stand 2 apart along x, so a character at the wrong spot shows up in its position.
    spot->transform()->position({static_cast<float>(i) * 2.0f, 0, 0});
    spawner->allSpawnPos.emplace_back(spot->AddComponent<QvLobbySpawnChar_SingleCharInfo>());
  }
  return spawner;
}

class LobbySpawnCharTest : public announcetest::AnnouncementFixture {};

TEST_F(LobbySpawnCharTest, EachSpotGetsAnotherPoolUnitAndSpotsBeyondThePoolStayEmpty) {
  struct Case {
    size_t spots, pool, chosen;
    size_t warnings;
  };
  // With 3 spots and 2 units, 2 are chosen and one warning is logged; with no spots there is
  // nothing to leave empty, hence no warning. Three spots for three units forces the draw to use
  // up the whole pool.
  const Case cases[] = {{3, 4, 3, 0}, {3, 3, 3, 0}, {3, 2, 2, 1}, {2, 0, 0, 1}, {0, 4, 0, 0}};
  for (const Case& c : cases) {
    Spawner* spawner = LobbySpawnerWithSpots(c.spots);
    for (size_t i = 0; i < c.pool; ++i) spawner->spawnRandomCharPool.push_back({"_Unit_" + std::to_string(i), Spawner::ESex::Male});
    // Fixed seeds vary the draws, repeats included, yet keep a failure repeatable.
    for (int seed = 1; seed <= 20; ++seed) {
      engine::Random::InitState(seed);
      engine::LogCapture log;
      const auto chosen = spawner->get3UniqueCharID();
      ASSERT_EQ(chosen.size(), c.chosen) << c.spots << " spots, " << c.pool << " units";
      std::set<std::string> ids;
      for (const auto& unit : chosen) ids.insert(unit.unitID);
      EXPECT_EQ(ids.size(), chosen.size()) << "a unit stands at two spots";
      EXPECT_EQ(log.Count(engine::LogType::Warning, "spots, the other spots stay empty"), c.warnings);
    }
  }
}

TEST_F(LobbySpawnCharTest, AUnitWithAModelStandsAtItsSpotCulledAsTheSpotSaysAndOneWithoutIsSkipped) {
  LoadSampleContent();
  std::ifstream in(std::string(CLIENT_SOURCE_DIR) + "/content/bundles/units_models/_prefab_Unit_Aria.template.yaml");
  std::stringstream text;
  text << in.rdbuf();
  engine::DataAsset model{"_prefab_Unit_Aria", {}};
  model.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{"template", text.str()}));
  WriteAsset(model);
  // The model was written after the sample content was loaded, so the cache is cleared for the
  // next lookup to see it.
  engine::Resources::ClearCache();

  Spawner* spawner = LobbySpawnerWithSpots(2);
  // The draw decides which spot Aria gets, so both carry the same mode, one that differs from the
  // default CullUpdateTransforms.
  spawner->allSpawnPos[0]->animatorCullingMode = engine::AnimatorCullingMode::CullCompletely;
  spawner->allSpawnPos[1]->animatorCullingMode = engine::AnimatorCullingMode::CullCompletely;
  spawner->spawnRandomCharPool = {{"_Unit_Aria", Spawner::ESex::Female}, {"_Unit_NoSuchUnit", Spawner::ESex::Male}};
  spawner->spawnAllChar();
  ASSERT_EQ(spawner->allSpawnedGO.size(), 1u) << "the unit the table does not know stands nowhere";
  engine::GameObject* aria = spawner->allSpawnedGO[0].Get();
  ASSERT_NE(aria, nullptr);
  // The spot is taken from the parent for the same reason: it may be either of the two.
  engine::Transform* spot = aria->transform()->parent();
  ASSERT_NE(spot, nullptr);
  EXPECT_EQ(aria->transform()->position(), spot->position());
  auto* view = aria->GetComponent<CB_UnitViewRef>();
  ASSERT_TRUE(view && view->animator);
  EXPECT_EQ(view->animator->cullingMode, engine::AnimatorCullingMode::CullCompletely);
}

}  // namespace
