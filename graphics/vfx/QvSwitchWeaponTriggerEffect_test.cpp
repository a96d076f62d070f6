/*
 * Plays the reveal twice on one weapon by switching the effect object on and off, with frames of
 * 20 ms. No particle template is set, so the coroutine ends after its threshold part.
 */
#include "graphics/vfx/QvSwitchWeaponTriggerEffect.h"

#include <gtest/gtest.h>

#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/render/Material.h"
#include "engine/testing/EngineFixture.h"

namespace {

class WeaponRevealTest : public engine::testing::EngineFixture {};

TEST_F(WeaponRevealTest, TheWeaponIsUncoveredOverItsDurationAndEndsAtTheFinishDistanceEachTimeItIsEnabled) {
  engine::LogCapture log;
  engine::GameObject* weapon = engine::GameObject::Create("Weapon");
  auto* renderer = weapon->AddComponent<engine::MeshRenderer>();
  renderer->sharedMaterial(std::make_shared<engine::Material>("weapon"));
  engine::GameObject* fx = engine::GameObject::Create("Reveal");
  // Inactive during the set-up, so that OnEnable does not run before WeaponRenderer is named.
  fx->SetActive(false);
  auto* reveal = fx->AddComponent<QvSwitchWeaponTriggerEffect>();
  reveal->WeaponRenderer = engine::Ref<engine::MeshRenderer>(renderer);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    fx->SetActive(true);
    const auto threshold = [&] { return renderer->material()->GetFloat("_WorldSpaceThresholdDistance"); };
    float last = -1.0f;
    int frames = 0;
    // Exact comparison works because the coroutine ends by writing the target itself. In the
    // second round the property still holds 0.6 until enabling resets it, so without that reset
    // the loop would not run and the frame count would fail. The limit of 100 ends the loop if the
    // target is never reached.
    while (threshold() != 0.6f && frames < 100) {
      EXPECT_GE(threshold(), last) << "the threshold only grows";
      last = threshold();
      Step(0.02f);
      ++frames;
    }
    EXPECT_EQ(threshold(), 0.6f);
    EXPECT_GE(frames, 15) << "about 0.3 s of 20 ms frames";
    EXPECT_LE(frames, 17);
    fx->SetActive(false);
  }
  EXPECT_EQ(log.Count(engine::LogType::Log, "burst particle once"), 2u);
  EXPECT_EQ(reveal->spawnedParticle.Get(), nullptr) << "no burst without its template";
}

}  // namespace
