/*
 * Steps the item flash through time in frames of 20 ms and checks scale, colour and visibility at
 * chosen moments of its tweens. The fixture builds an object with four images and an icon root for
 * each test. The last test leaves that object alone and checks the separate component that
 * switches flares on and off.
 */
#include "graphics/vfx/QvUGUI_RectItemVfxPrefab.h"

#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "graphics/vfx/QvUGUI_RotateFlareVfx.h"

namespace {

class ItemRevealTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    auto* go = engine::GameObject::CreateUI("Reveal", nullptr);
    vfx = go->AddComponent<QvUGUI_RectItemVfxPrefab>();
    auto image = [go](const char* name) {
      return engine::Ref<engine::Image>(engine::GameObject::CreateUI(name, go->transform())->AddComponent<engine::Image>());
    };
    vfx->anyItemEffectImage = image("Glow");
    vfx->anyItemEffectFlareImage = image("Flare");
    vfx->importantItemEffectImage = image("BigGlow");
    vfx->importantItemEffectFlareImage = image("BigFlare");
    vfx->animRoot = engine::Ref<engine::Transform>(engine::GameObject::CreateUI("Icon", go->transform())->transform());
  }
  // Turns seconds into whole frames, rounding to the nearest: 0.12 s gives 6. Without the added
  // 0.5, a quotient just under 6 would be cut to 5.
  void Seconds(float s) { StepFrames(static_cast<int>(s / 0.02f + 0.5f), 0.02f); }
  engine::Image* Glow() { return vfx->anyItemEffectImage.Get(); }
  engine::Image* BigFlare() { return vfx->importantItemEffectFlareImage.Get(); }
  QvUGUI_RectItemVfxPrefab* vfx = nullptr;
};

TEST_F(ItemRevealTest, ANormalItemPopsInAndFlashesTwoImages) {
  vfx->SetUp(false, false);
  EXPECT_FLOAT_EQ(vfx->BlockTime(), 0.1f);
  vfx->PlayAnim();
  // No frame has passed since the play began, so the icon is still at its zero starting scale.
  EXPECT_EQ(vfx->animRoot->localScale(), engine::Vector3());
  EXPECT_TRUE(Glow()->enabled());
  EXPECT_EQ(Glow()->color(), engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
  EXPECT_FALSE(BigFlare()->enabled()) << "the important images stay hidden";
  Seconds(0.1f);
  EXPECT_GT(vfx->animRoot->localScale().x, 0.0f);
  // Brings the time to 0.22 s, just past the 0.2 s pop-in of a normal item.
  Seconds(0.12f);
  EXPECT_FLOAT_EQ(vfx->animRoot->localScale().x, 1.0f) << "in place after 0.2 s";
  // At 0.42 s the glow has finished its growth of 0.33 s, while its fade runs until 1.1 s, so the
  // full size can still be seen.
  Seconds(0.2f);
  EXPECT_NEAR(Glow()->transform()->localScale().x, 2.0f, 1e-4f);
  EXPECT_EQ(Glow()->transform()->localScale().z, 0.0f);
  // At 1.42 s both fades are over: the flare's ended at 0.66 s and the glow's at 1.1 s.
  Seconds(1.0f);
  EXPECT_FALSE(Glow()->enabled()) << "faded out and hidden";
  EXPECT_FALSE(vfx->anyItemEffectFlareImage->enabled());
}

TEST_F(ItemRevealTest, AnImportantFlareKeepsTurningFaintlyOrFadesAway) {
  for (bool fade : {false, true}) {
    SCOPED_TRACE(fade);
    vfx->SetUp(true, fade);
    EXPECT_FLOAT_EQ(vfx->BlockTime(), 0.4f);
    vfx->PlayAnim();
    EXPECT_TRUE(vfx->importantItemEffectImage->enabled());
    // The important glow fades from 0.2 s to 0.5 s, so it is hidden well before this second is up.
    Seconds(1.0f);
    EXPECT_FALSE(vfx->importantItemEffectImage->enabled());
    // From rest the turn covers 180 / 8 = 22.5 degrees a second, so readings one second apart
    // differ clearly.
    const float turned = BigFlare()->transform()->localEulerAngles().z;
    Seconds(1.0f);
    EXPECT_NE(BigFlare()->transform()->localEulerAngles().z, turned) << "the flare turns on";
    if (!fade) {
      EXPECT_TRUE(BigFlare()->enabled());
      // The first fade left the flare at 0.2 after 0.5 s, and with the flag off nothing fades it
      // further.
      EXPECT_NEAR(BigFlare()->color().a, 0.2f, 1e-5f);
    } else {
      // The second fade ends at 0.6 + 1.0 = 1.6 s, inside the two seconds stepped so far.
      EXPECT_FALSE(BigFlare()->enabled());
    }
  }
  // Set up again before a play: everything hidden and transparent.
  vfx->SetUp(false, false);
  for (engine::Image* image : {Glow(), BigFlare()}) {
    EXPECT_FALSE(image->enabled());
    EXPECT_EQ(image->color(), engine::Color(0, 0, 0, 0));
  }
}

TEST_F(ItemRevealTest, TheFlaresBehindARevealAreEachSwitchedOnOrOff) {
  auto* go = engine::GameObject::CreateUI("Flares", nullptr);
  auto* flares = go->AddComponent<QvUGUI_RotateFlareVfx>();
  engine::GameObject* white = engine::GameObject::CreateUI("White", go->transform());
  engine::GameObject* gold = engine::GameObject::CreateUI("Gold", go->transform());
  engine::GameObject* blue = engine::GameObject::CreateUI("Blue", go->transform());
  flares->whiteFlare = engine::Ref<engine::GameObject>(white);
  flares->goldFlare = engine::Ref<engine::GameObject>(gold);
  flares->blueFlare = engine::Ref<engine::GameObject>(blue);
  // The arguments come white, blue, gold.
  flares->Set(false, true, false);
  EXPECT_FALSE(white->activeSelf());
  EXPECT_FALSE(gold->activeSelf());
  EXPECT_TRUE(blue->activeSelf());
  // The opposite of the first call, so each flare is seen both on and off.
  flares->Set(true, false, true);
  EXPECT_TRUE(white->activeSelf() && gold->activeSelf());
  EXPECT_FALSE(blue->activeSelf());
  // The getter reports the flag kept by Set, not the state of the object.
  EXPECT_TRUE(flares->Gold());
}

}  // namespace
