/*
 * Tests the component on a model that carries just a graphics controller and the component itself.
 * The tests set colours and widths through the component and read the result back from the
 * controller, directly for the multiply and add colours and after stepped frames for the pulses.
 */
#include "graphics/characters/CB_UnitViewRef.h"

#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"

namespace {

class UnitViewRefTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::GameObject* model = engine::GameObject::Create("Model");
    // The controller is added before the component, whose OnEnable looks for the parts already on
    // the model; the tests never assign the reference themselves.
    look = model->AddComponent<Qv_CharGraphicsController>();
    ref = model->AddComponent<CB_UnitViewRef>();
  }
  Qv_CharGraphicsController* look = nullptr;
  CB_UnitViewRef* ref = nullptr;
};

TEST_F(UnitViewRefTest, WhiteSwitchesTheMultiplyAndAddColoursOffAndAnyOtherColourOn) {
  ASSERT_EQ(ref->graphicController.Get(), look) << "the reference finds the model's look";
  struct Case {
    engine::Color colour;
    bool on;
  };
  // An alpha of 0.99 is enough to stop a colour counting as white, so alpha takes part in the
  // comparison.
  const Case cases[] = {{{1, 1, 1, 1}, false}, {{1, 1, 1, 0.99f}, true}, {{0.5f, 0.2f, 1, 1}, true}};
  for (const Case& c : cases) {
    ref->SetMulAddColor(c.colour);
    EXPECT_EQ(look->shouldEnableColorMul, c.on);
    EXPECT_EQ(look->shouldEnableColorAdd, c.on);
    if (c.on) {
      EXPECT_EQ(look->colorMultiply, c.colour);
      EXPECT_EQ(look->colorAdd, c.colour);
    }
  }
}

TEST_F(UnitViewRefTest, TheOutlinePulsesBetweenHalfAndFullWidthAndTheOverlayBetweenNoneAndItsMaximum) {
  ref->Select(true);
  ref->SetMaxSelectHighlightWidth(2.0f, true);
  ref->ShowOverlayColor(true);
  ref->SetOverlayColor({1, 0, 0, 1}, 0.8f);
  float thinnest = 10.0f, widest = 0.0f, least = 10.0f, most = 0.0f;
  // 200 steps of 0.013 cover 2.6 of pulse time.
  for (int frame = 0; frame < 200; ++frame) {
    Step(0.013f);
    thinnest = std::min(thinnest, look->selectionOutlineThickness);
    widest = std::max(widest, look->selectionOutlineThickness);
    least = std::min(least, look->colorLerpRatio);
    most = std::max(most, look->colorLerpRatio);
  }
  EXPECT_GE(thinnest, 1.0f - 1e-5f);
  EXPECT_LE(widest, 2.0f + 1e-5f);
  // The spread is checked too, since a constant width of 1.5 would pass both bounds above.
  EXPECT_GT(widest - thinnest, 0.5f);
  EXPECT_GE(least, 0.0f);
  EXPECT_LE(most, 0.8f + 1e-5f);
  EXPECT_GT(most - least, 0.2f);

  // A fixed width is set at once and no longer pulses.
  ref->SetMaxSelectHighlightWidth(0.85f, false);
  Step();
  EXPECT_FLOAT_EQ(look->selectionOutlineThickness, 0.85f);
}

}  // namespace
