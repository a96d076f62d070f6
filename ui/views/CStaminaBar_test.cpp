/*
 * Checks the stamina bar and the stamina view against a unit whose stamina and recovery time are
 * set by hand. Each fixture builds a small object tree, wires the parts into the component and
 * leaves a fresh unit; the tests then change the unit, call SetUnit and read the texts, fills and
 * active flags back. The expected numbers depend on the ranges chosen in the SetUp methods, so
 * changing those means working the numbers out again.
 */
#include "ui/views/CStaminaBar.h"
#include "ui/views/CStaminaView.h"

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
  // In stored units, 10000 being full, not in points.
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
    // Kept inactive until every part is assigned: the bar's Awake notes which parts exist, and
    // running it earlier would leave the fills and the marker untouched.
    root->SetActive(false);
    bar_ = root->AddComponent<CStaminaBar>();
    bar_->staminaNumber = GameObject::CreateUI("Number", root->transform())->AddComponent<engine::Text>();
    bar_->FillImage = GameObject::CreateUI("Fill", root->transform())->AddComponent<engine::Image>();
    bar_->FillUsingImage = GameObject::CreateUI("Using", root->transform())->AddComponent<engine::Image>();
    bar_->overStamina = GameObject::CreateUI("Over", root->transform());
    bar_->StaminaMarker = GameObject::CreateUI("Marker", root->transform());
    // Runs from x = -50 to 50, so an empty bar puts the marker at -50.
    bar_->CurveRect = engine::Rect(-50, 0, 100, 20);
    root->SetActive(true);
    unit_ = std::make_shared<FixedUnit>();
  }
  CStaminaBar* bar_ = nullptr;
  std::shared_ptr<FixedUnit> unit_;
};

TEST_F(StaminaBarTest, PreviewOfStaminaAboutToBeSpent) {
  // 43.21 points with 50 to spend: more than the unit has, so the remainder is negative.
  unit_->stamina = 4321;
  unit_->left = std::chrono::seconds(3 * 3600);
  bar_->SetUnit(unit_, 50.0f);
  // The number ignores the preview and is rounded down; only its colour tells that the cost is too
  // high.
  EXPECT_EQ(bar_->staminaNumber->text(), "43");
  EXPECT_EQ(bar_->staminaNumber->color(), engine::Color(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(bar_->NormalizedCurveX, 0.0f);
  EXPECT_FLOAT_EQ(bar_->FillImage->fillAmount(), 0.0f);
  EXPECT_TRUE(bar_->FillUsingImage->gameObject()->activeSelf());
  // The overlay shows the stamina held now, 43.21 of 100, while the main fill below it is empty.
  EXPECT_FLOAT_EQ(bar_->FillUsingImage->fillAmount(), 0.4321f);
  EXPECT_FALSE(bar_->overStamina->activeSelf());
  EXPECT_EQ(bar_->StaminaRecoverTimeLeft(), std::chrono::seconds(3 * 3600));
  // The marker rides the curve's rectangle at the fill.
  EXPECT_FLOAT_EQ(bar_->StaminaMarker->transform()->localPosition().x, -50.0f);

  // Without a preview the number is white and the overlay hidden.
  bar_->SetUnit(unit_, 0.0f);
  EXPECT_EQ(bar_->staminaNumber->color(), engine::Color::white());
  // With nothing to spend the main fill takes over the value the overlay had.
  EXPECT_FLOAT_EQ(bar_->FillImage->fillAmount(), 0.4321f);
  EXPECT_FALSE(bar_->FillUsingImage->gameObject()->activeSelf());
}

// The two sides of the full threshold, one stored unit apart.
TEST_F(StaminaBarTest, FullAndAlmostFull) {
  unit_->stamina = 10000;
  bar_->SetUnit(unit_, 0.0f);
  EXPECT_EQ(bar_->staminaNumber->text(), "100");
  EXPECT_TRUE(bar_->overStamina->activeSelf());
  EXPECT_FALSE(bar_->FillImage->gameObject()->activeSelf());
  // The unit still reports a time of zero, but a full bar drops it and holds no value.
  EXPECT_FALSE(bar_->StaminaRecoverTimeLeft().has_value());

  unit_->stamina = 9999;
  unit_->left = std::chrono::seconds(3);
  bar_->SetUnit(unit_, 0.0f);
  // 99.99 points must not round up to 100 while the unit is still recovering.
  EXPECT_EQ(bar_->staminaNumber->text(), "99");
  EXPECT_FALSE(bar_->overStamina->activeSelf());
  EXPECT_EQ(bar_->StaminaRecoverTimeLeft(), std::chrono::seconds(3));
}

// A scene object under a parent.
GameObject* Child(const char* name, engine::Transform* parent) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetParent(parent, false);
  return go;
}

class StaminaViewTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    engine::testing::EngineFixture::SetUp();
    auto* root = GameObject::Create("Stamina");
    view_ = root->AddComponent<CStaminaView>();
    view_->UnderStamina = Child("Under", root->transform());
    view_->OverStamina = Child("Over", root->transform());
    auto* bar = Child("Bar", root->transform())->AddComponent<engine::MeshRenderer>();
    // Kept by the fixture so that a test can tell whether the view wrote to this material or to
    // one of its own.
    shared_ = std::make_shared<engine::Material>("StaminaCutOut");
    bar->sharedMaterial(shared_);
    view_->Bar = bar;
    view_->Line = Child("Line", root->transform())->transform();
    view_->StaminaTextWrap = Child("Wrap", root->transform())->transform();
    view_->StaminaNumber = Child("Number", view_->StaminaTextWrap->transform())->AddComponent<engine::Text>();
    view_->StaminaLeftTime = Child("Clock", view_->StaminaTextWrap->transform())->AddComponent<engine::Text>();
    // The cut-out at empty and at full; 25 points give 0.2 + 0.25 * 0.6 = 0.35.
    view_->BarMaterialCutOutRange = {0.2f, 0.8f};
    // The line's y at empty and at full; 25 points give -10 + 0.25 * 40 = 0.
    view_->LinePositionRange = {-10.0f, 30.0f};
    unit_ = std::make_shared<FixedUnit>();
  }
  // Reads through the renderer, so it sees whichever material the bar uses now, which need not be
  // shared_.
  float CutOut() { return view_->Bar->sharedMaterial()->GetFloat("_CutOutValue"); }
  CStaminaView* view_ = nullptr;
  std::shared_ptr<engine::Material> shared_;
  std::shared_ptr<FixedUnit> unit_;
};

TEST_F(StaminaViewTest, BarLineNumberAndClock) {
  unit_->stamina = 2500;
  unit_->left = std::chrono::hours(2) + std::chrono::minutes(5) + std::chrono::seconds(9);
  view_->SetUnit(unit_);
  EXPECT_EQ(view_->StaminaNumber->text(), "25");
  EXPECT_TRUE(view_->UnderStamina->activeSelf());
  EXPECT_FALSE(view_->OverStamina->activeSelf());
  EXPECT_FLOAT_EQ(CutOut(), 0.35f);
  // The renderer reports 0.35 while the original still reads 0, so the value went to a different
  // material.
  EXPECT_EQ(shared_->GetFloat("_CutOutValue"), 0.0f) << "the bars' shared material stays as it was";
  EXPECT_FLOAT_EQ(view_->Line->localPosition().y, 0.0f);
  EXPECT_TRUE(view_->StaminaLeftTime->gameObject()->activeSelf());
  EXPECT_EQ(view_->StaminaLeftTime->text(), "2:05:09");
  // The number moves up by 6 while the clock is shown.
  EXPECT_EQ(view_->StaminaTextWrap->localPosition(), engine::Vector3(0, 6, 0));

  // Hours are not padded; minutes and seconds are.
  unit_->left = std::chrono::hours(8) + std::chrono::minutes(20);
  view_->SetUnit(unit_);
  EXPECT_EQ(view_->StaminaLeftTime->text(), "8:20:00");

  // Full: the over part, no clock, the number back in the middle; the bar keeps its last fill.
  unit_->stamina = 10000;
  view_->SetUnit(unit_);
  EXPECT_EQ(view_->StaminaNumber->text(), "100");
  EXPECT_TRUE(view_->OverStamina->activeSelf());
  EXPECT_FALSE(view_->UnderStamina->activeSelf());
  EXPECT_FALSE(view_->StaminaLeftTime->gameObject()->activeSelf());
  EXPECT_EQ(view_->StaminaTextWrap->localPosition(), engine::Vector3::zero());
  // Still the value for 2500, although the unit is now full.
  EXPECT_FLOAT_EQ(CutOut(), 0.35f);

  // The view follows the unit every fifth frame.
  unit_->stamina = 0;
  // No SetUnit here: five frames are enough to include one refresh, wherever the frame count
  // stands.
  StepFrames(5);
  EXPECT_EQ(view_->StaminaNumber->text(), "0");
  // Empty stamina lands on the lower end of both ranges.
  EXPECT_FLOAT_EQ(CutOut(), 0.2f);
  EXPECT_FLOAT_EQ(view_->Line->localPosition().y, -10.0f);
}

TEST_F(StaminaViewTest, RarityParts) {
  auto* root = view_->gameObject()->transform();
  view_->GoldParts = Child("Gold", root);
  view_->SilverParts = Child("Silver", root);
  view_->BronzeParts = Child("Bronze", root);
  struct Row {
    int32_t rarity;
    bool gold, silver, bronze;
  };
  // Rarity 2 switches every part off, unlike CStaminaBar, where anything below 4 gets the bronze
  // frame.
  for (const Row& r : {Row{5, true, false, false}, Row{4, false, true, false}, Row{3, false, false, true}, Row{2, false, false, false}}) {
    view_->SetRarity(r.rarity);
    // The streamed rarity names the failing row, since all rows share these three lines.
    EXPECT_EQ(view_->GoldParts->activeSelf(), r.gold) << r.rarity;
    EXPECT_EQ(view_->SilverParts->activeSelf(), r.silver) << r.rarity;
    EXPECT_EQ(view_->BronzeParts->activeSelf(), r.bronze) << r.rarity;
  }
}

}  // namespace
