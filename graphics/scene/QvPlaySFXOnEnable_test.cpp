/*
 * Checks the component by what the audio manager records as played, across enablings outside a
 * battle, in its set-up and in a unit's turn. A second fixture without the popup set-up covers the
 * case where there is no global manager.
 */
#include "graphics/scene/QvPlaySFXOnEnable.h"

#include <gtest/gtest.h>

#include "assets/CAssetPackage.h"
#include "battle/core/CB_Manager.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "services/audio/CAudioManager.h"
#include "ui/popups/PopupTestSupport.h"

namespace {

class PlaySFXOnEnableTest : public popuptest::PopupFixture {
 protected:
  void SetUp() override {
    PopupFixture::SetUp();
    // The asset is written before the cache is cleared, so the look-up cannot use an answer kept
    // from before.
    WriteAsset(CAssetPackage::ToDataAsset("sfx_chime", engine::AssetKind::AudioClip, "length: 0.3\n"));
    engine::Resources::ClearCache();
  }
  // The object stays inactive until the test enables it, so the sound is set before the first
  // OnEnable.
  QvPlaySFXOnEnable* Chime() {
    engine::GameObject* go = engine::GameObject::Create("Chime");
    go->SetActive(false);
    auto* sfx = go->AddComponent<QvPlaySFXOnEnable>();
    sfx->audioToPlay = {"sfx_chime"};
    return sfx;
  }
  // Counts by clip name, so other effects do not disturb the result. The count runs on through the
  // test: 1, 2, still 2 after set-up, then 3.
  size_t Chimes() const {
    size_t n = 0;
    for (const auto& shot : CGlobalManager::AudioManager()->PlayedEffects())
      if (shot.clip && shot.clip->name == "sfx_chime") ++n;
    return n;
  }
};

// Each enabling plays the sound, except while a battle is being set up.
TEST_F(PlaySFXOnEnableTest, EachEnablePlaysTheSoundButNotDuringABattlesSetUp) {
  QvPlaySFXOnEnable* sfx = Chime();
  sfx->gameObject()->SetActive(true);
  EXPECT_EQ(Chimes(), 1u);
  sfx->gameObject()->SetActive(false);
  Step();
  sfx->gameObject()->SetActive(true);
  EXPECT_EQ(Chimes(), 2u);

  auto* battle = engine::GameObject::Create("Battle")->AddComponent<CB_Manager>();
  ASSERT_EQ(battle->gamePhase(), CB_Manager::EGamePhase::SETUP);
  sfx->gameObject()->SetActive(false);
  sfx->gameObject()->SetActive(true);
  EXPECT_EQ(Chimes(), 2u) << "set-up plays nothing";
  battle->_gamePhase(CB_Manager::EGamePhase::UNIT_TURN);
  sfx->gameObject()->SetActive(false);
  Step();
  sfx->gameObject()->SetActive(true);
  EXPECT_EQ(Chimes(), 3u);
}

using PlaySFXWithoutGlobalTest = engine::testing::EngineFixture;

TEST_F(PlaySFXWithoutGlobalTest, WithoutTheGlobalManagerItSaysSoAndPlaysNothing) {
  // The capture starts before the enabling that logs.
  engine::LogCapture log;
  engine::GameObject* go = engine::GameObject::Create("Chime");
  go->SetActive(false);
  go->AddComponent<QvPlaySFXOnEnable>()->audioToPlay = {"sfx_chime"};
  go->SetActive(true);
  EXPECT_EQ(log.Count(engine::LogType::Log, "CGlobalManager not found, abort play SFX"), 1u);
}

}  // namespace
