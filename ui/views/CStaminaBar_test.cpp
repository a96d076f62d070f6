#include "ui/views/CStaminaBar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"

namespace {

using engine::GameObject;

// A held unit whose stamina and recovery time the test sets.
class FixedUnit : public CPlayerInfo::CUnitInventory::UnitConcrete {
 public:
  int32_t stamina = 0;
  std::chrono::seconds left{0};
  int32_t Stamina() override { return stamina; }
  std::chrono::seconds TimeToRecoverFullStamina() override { return left; }
};

class StaminaBarTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    engine::testing::EngineFixture::SetUp();
    auto* root = GameObject::CreateUI("Stamina");
    root->SetActive(false);
    bar_ = root->AddComponent<CStaminaBar>();
    bar_->staminaNumber = GameObject::CreateUI("Number", root->transform())->AddComponent<engine::Text>();
    bar_->FillImage = GameObject::CreateUI("Fill", root->transform())->AddComponent<engine::Image>();
    bar_->FillUsingImage = GameObject::CreateUI("Using", root->transform())->AddComponent<engine::Image>();
    bar_->overStamina = GameObject::CreateUI("Over", root->transform());
    bar_->StaminaMarker = GameObject::CreateUI("Marker", root->transform());
    bar_->CurveRect = engine::Rect(-50, 0, 100, 20);
    root->SetActive(true);
    unit_ = std::make_shared<FixedUnit>();
  }
  CStaminaBar* bar_ = nullptr;
  std::shared_ptr<FixedUnit> unit_;
};

TEST_F(StaminaBarTest, PreviewOfStaminaAboutToBeSpent) {
  unit_->stamina = 4321;
  unit_->left = std::chrono::seconds(3 * 3600);
  bar_->SetUnit(unit_, 50.0f);
  EXPECT_EQ(bar_->staminaNumber->text(), "43");
  EXPECT_EQ(bar_->staminaNumber->color(), engine::Color(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(bar_->NormalizedCurveX, 0.0f);
  EXPECT_FLOAT_EQ(bar_->FillImage->fillAmount(), 0.0f);
  EXPECT_TRUE(bar_->FillUsingImage->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(bar_->FillUsingImage->fillAmount(), 0.4321f);
  EXPECT_FALSE(bar_->overStamina->activeSelf());
  EXPECT_EQ(bar_->StaminaRecoverTimeLeft(), std::chrono::seconds(3 * 3600));
  // The marker rides the curve's rectangle at the fill.
  EXPECT_FLOAT_EQ(bar_->StaminaMarker->transform()->localPosition().x, -50.0f);

  // Without a preview the number is white and the overlay hidden.
  bar_->SetUnit(unit_, 0.0f);
  EXPECT_EQ(bar_->staminaNumber->color(), engine::Color::white());
  EXPECT_FLOAT_EQ(bar_->FillImage->fillAmount(), 0.4321f);
  EXPECT_FALSE(bar_->FillUsingImage->gameObject()->activeSelf());
}

TEST_F(StaminaBarTest, FullAndAlmostFull) {
  unit_->stamina = 10000;
  bar_->SetUnit(unit_, 0.0f);
  EXPECT_EQ(bar_->staminaNumber->text(), "100");
  EXPECT_TRUE(bar_->overStamina->activeSelf());
  EXPECT_FALSE(bar_->FillImage->gameObject()->activeSelf());
  EXPECT_FALSE(bar_->StaminaRecoverTimeLeft().has_value());

  unit_->stamina = 9999;
  unit_->left = std::chrono::seconds(3);
  bar_->SetUnit(unit_, 0.0f);
  EXPECT_EQ(bar_->staminaNumber->text(), "99");
  EXPECT_FALSE(bar_->overStamina->activeSelf());
  EXPECT_EQ(bar_->StaminaRecoverTimeLeft(), std::chrono::seconds(3));
}

}  // namespace
