#pragma once
// Battles of the wave mode over the sample game: the sample tables, a battle manager, scripted
// unit views, and the battle scene of the level built from the content network's own bundle.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "assets/bundles/Utility.h"
#include "battle/core/SampleBattleTestSupport.h"
#include "data/CB_LevelData.h"
#include "data/CDatabase.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/SceneAsset.h"
#include "engine/base/Random.h"

namespace modestest {

using UnitPtr = CB_UnitObject::UnitPtr;

class WaveBattleFixture : public battletest::SampleBattleFixture {
 protected:
  void SetUp() override {
    SampleBattleFixture::SetUp();
    manager->gameSpeed = CB_Manager::EGameSpeed::S4;
    manager->ResetCardRandom(20260101);
    engine::Random::InitState(7);
  }

  // Builds the battle scene as the stage loads it, from its bundle.
  void BuildScene(const std::string& name) {
    const std::string path = std::string(CLIENT_CONTENT_NETWORK_DIR) + "/1android/" +
                             AssetBundles::Utility::GetPlatformName() + "/scenes_battle";
    std::string error;
    bundle = engine::AssetBundle::LoadFromFile("scenes_battle", path, 0, error);
    ASSERT_NE(bundle, nullptr) << error;
    auto scene = bundle->LoadAsset<engine::SceneAsset>(name);
    ASSERT_NE(scene, nullptr) << name;
    scene->Build();
  }

  // Replaces the level's parameters by a YAML object read as the tables read it.
  void LevelParam(const std::string& level, const std::string& yaml) {
    auto row = CDatabase::Level().GetData(level);
    ASSERT_TRUE(row) << level;
    row->m_param(CSON::LoadCSONByYaml(YAML::Load(yaml)));
  }

  std::shared_ptr<CB_Manager::CBattleParam> Param(const std::string& stage = "_Stage_C1S1",
                                                  const std::string& level = "_Level_C1S1") {
    auto param = std::make_shared<CB_Manager::CBattleParam>();
    param->levelId = level;
    param->chapterStageId = stage;
    // The test has built the level's scene itself.
    param->loadscene = false;
    param->teamData = {battletest::Team(
        EB_Team::Player1, {{"_Unit_Aria", {"_Action_Slash", "_Action_SlashPlus", "_Action_Slash"}, CGridVector(-7, -2)},
                           {"_Unit_Cael", {"_Action_Shot", "_Action_ShotPlus", "_Action_Shot"}, CGridVector(-7, 2)}})};
    return param;
  }

  // Every unit's turn: the winning side strikes down the first foe standing in hitsToKill hits.
  void Script(EB_Team winner, int32_t hitsToKill) {
    views.configure = [this, winner, hitsToKill](battletest::ScriptedView& view, int32_t) {
      view.actionDelay = 0;
      view.script = [winner, hitsToKill](CB_Manager& m, const UnitPtr& unit) {
        auto* world = m.TrueWorldData();
        if (unit->m_team == winner || (winner == EB_Team::Enemy && unit->m_team != EB_Team::Player1)) {
          CB_WorldData::UnitList all;
          for (const auto& target : world->GetHealthyTargetableUnits(all)) {
            if (!target || !target->IsAlive() || target->m_team == EB_Team::World) continue;
            const bool foe = winner == EB_Team::Player1 ? target->m_team != EB_Team::Player1
                                                         : target->m_team == EB_Team::Player1;
            if (!foe) continue;
            const int32_t damage = target->GetStatusInt("HpMax") / hitsToKill + 1;
            target->Damage(std::make_shared<CB_DamageInfo>(CB_Damage(unit->m_id, damage, EB_DamageType::REAL_DAMAGE, false),
                                                           nullptr, EB_EffectSource::CARD));
            battletest::SharedTrace().Add("hit " + battletest::UnitLabel(target) + (target->IsAlive() ? "" : " dead"));
            break;
          }
        }
        // Each scripted act sets its unit back a hundred whole delays, far more than a played
        // act, so that turns come some hundred loop passes apart and the modes' presentations
        // between them (banners, stories, maps) run to their end before the next turn.
        unit->m_delay.AtlerDelayToTail(kScriptedActDelay);
      };
    };
  }
  static constexpr int32_t kScriptedActDelay = 100;

  // Runs the battle until it ends, for at most the given number of frames.
  void RunBattle(const std::shared_ptr<CB_Manager::CBattleParam>& param, int frames = 3000) {
    manager->StartCoroutine(manager->Setup(param));
    for (int frame = 0; frame < frames && manager->gamePhase() != CB_Manager::EGamePhase::ENDED; ++frame) Step();
    StepFrames(3);
  }

  std::shared_ptr<engine::AssetBundle> bundle;
};

}  // namespace modestest
