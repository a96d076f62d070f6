#include "battle/hud/CBUI_ScreenHelpers.h"

#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include "graphics/blur/QvCameraPauseBlurRenderer.h"

#include <cmath>
#include <limits>
#include <vector>

#include "battle/core/CB_Camera.h"
#include "engine/object/GameObject.h"
#include "engine/object/LayerMask.h"
#include "engine/testing/EngineFixture.h"

namespace {

class ScreenHelpersTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    auto* battleGo = engine::GameObject::Create("BattleCamera");
    battleCamera = battleGo->AddComponent<CB_Camera>();
    battleCamera->mainCamera = battleGo->AddComponent<engine::Camera>();
    auto* uiGo = engine::GameObject::Create("UICamera");
    uiCamera = uiGo->AddComponent<CBUI_Camera>();
    uiCamera->mainCamera = uiGo->AddComponent<engine::Camera>();
    follower = engine::GameObject::Create("Follower")->AddComponent<CBUI_TransformFollower>();
  }
  engine::Transform* Object(const char* name, engine::Vector3 at) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->position(at);
    return go->transform();
  }

  CB_Camera* battleCamera = nullptr;
  CBUI_Camera* uiCamera = nullptr;
  CBUI_TransformFollower* follower = nullptr;
};

TEST_F(ScreenHelpersTest, FollowersKeepTheirApparentSizeAndSkipInactiveOrBrokenRecords) {
  engine::Transform* nearUnit = Object("Near", {0.0f, 0.0f, 5.0f});
  engine::Transform* farUnit = Object("Far", {0.0f, 0.0f, 10.0f});
  engine::Transform* nearMark = Object("NearMark", {});
  engine::Transform* farMark = Object("FarMark", {});
  engine::Transform* fixedMark = Object("FixedMark", {});
  engine::Transform* hiddenMark = Object("HiddenMark", {7.0f, 7.0f, 7.0f});
  fixedMark->localScale({2.0f, 2.0f, 2.0f});
  hiddenMark->gameObject()->SetActive(false);
  follower->ToUI = {{nullptr, nearMark, true},  // a broken record is skipped
                    {nearUnit, nearMark, true},
                    {farUnit, farMark, true},
                    {farUnit, fixedMark, false},
                    {farUnit, hiddenMark, true}};
  follower->UpdateTransforms();
  EXPECT_FLOAT_EQ(nearMark->localScale().x, 0.2f);
  EXPECT_FLOAT_EQ(farMark->localScale().x, 0.1f);
  EXPECT_FLOAT_EQ(farMark->localScale().z, 1.0f);
  EXPECT_FLOAT_EQ(fixedMark->localScale().x, 2.0f);
  EXPECT_FLOAT_EQ(hiddenMark->position().x, 7.0f);
}

TEST_F(ScreenHelpersTest, ConversionsLeaveAPointAloneWithoutBothCameras) {
  const engine::Vector3 point{1.0f, 2.0f, 3.0f};
  engine::Object::DestroyImmediate(uiCamera->gameObject());
  const engine::Vector3 same = CBUI_Utility::WorldToUIPosition(point);
  EXPECT_EQ(same.x, point.x);
  EXPECT_EQ(same.y, point.y);
  EXPECT_EQ(same.z, point.z);
}

TEST_F(ScreenHelpersTest, TheFlagRebuildsOnlyOnAChange) {
  auto* flag = engine::GameObject::Create("Flag")->AddComponent<CBUI_UnitFlagBase>();
  flag->_baseUp = engine::GameObject::Create("Up")->AddComponent<engine::SpriteRenderer>();
  flag->_baseDown = engine::GameObject::Create("Down")->AddComponent<engine::SpriteRenderer>();
  flag->_frameUp = Object("FrameUp", {});
  flag->_frameDown = Object("FrameDown", {});
  flag->_baseDown->color(engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
  flag->FlagColor(engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
  EXPECT_EQ(flag->_baseDown->color(), engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
  flag->FlagColor(engine::Color(1.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(flag->_baseDown->color(), engine::Color(1.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(flag->_baseUp->color(), engine::Color(1.0f, 0.0f, 0.0f, 1.0f));

  flag->Length(100.0f);
  EXPECT_FLOAT_EQ(flag->_frameUp->localScale().y, 1.0f);
  flag->Length(40.0f);
  EXPECT_FLOAT_EQ(flag->_frameUp->localScale().y, 40.0f);
  EXPECT_FLOAT_EQ(flag->_baseDown->transform()->localPosition().y, -40.0f);
  EXPECT_FLOAT_EQ(flag->_frameDown->localPosition().z, -1.0f);
}

}  // namespace

namespace {

// Without a battle camera the field HUD stands on a plan of the floor, fitted between the turn
// bar and the turn panel with its shape kept, turned so the camera's heading points up.
TEST(FieldPlanView, TheFloorFitsTheMiddleOfTheScreenTurnedByTheHeading) {
  const engine::Rect floor(-12.0f, -8.0f, 24.0f, 16.0f);
  struct Case {
    engine::Vector3 world;
    float yaw;
    engine::Vector2 pixels;
  };
  // Heading 90 looks along world +x: far x is up, world +z is to the left. The long side (24)
  // fills the 704 pixels of height, so the 16 across take 469.3 of the 576 available.
  const float s = 704.0f / 24.0f;
  const Case cases[] = {
      {{12.0f, 0.0f, 0.0f}, 90.0f, {360.0f, 1024.0f}},
      {{-12.0f, 0.0f, 0.0f}, 90.0f, {360.0f, 320.0f}},
      {{0.0f, 0.0f, 8.0f}, 90.0f, {360.0f - 8.0f * s, 672.0f}},
      {{0.0f, 5.0f, -8.0f}, 90.0f, {360.0f + 8.0f * s, 672.0f}},
      // Heading 0 looks along +z: x runs to the right and the 24 wide side is the width's limit.
      {{12.0f, 0.0f, 0.0f}, 0.0f, {72.0f + 576.0f, 672.0f}},
      {{0.0f, 0.0f, 8.0f}, 0.0f, {360.0f, 672.0f + 8.0f * 576.0f / 24.0f}},
  };
  for (const Case& c : cases) {
    const engine::Vector2 at = CBUI_Utility::PlanViewPixels(c.world, floor, c.yaw, 720.0f, 1280.0f);
    EXPECT_NEAR(at.x, c.pixels.x, 0.05f) << c.world.x << "," << c.world.z << " yaw " << c.yaw;
    EXPECT_NEAR(at.y, c.pixels.y, 0.05f) << c.world.x << "," << c.world.z << " yaw " << c.yaw;
  }
}

TEST_F(ScreenHelpersTest, TheBattleCameraPlacesFieldPointsAndNothingStandsBehindIt) {
  battleCamera->mainCamera->transform()->position({0.0f, 0.0f, -10.0f});
  const auto ahead = CBUI_Utility::WorldToScreenPixels({0.0f, 0.0f, 0.0f});
  ASSERT_TRUE(ahead);
  const engine::Vector3 expected = battleCamera->mainCamera->WorldToScreenPoint({0.0f, 0.0f, 0.0f});
  EXPECT_NEAR(ahead->x, expected.x, 1e-3f);
  EXPECT_NEAR(ahead->y, expected.y, 1e-3f);
  EXPECT_FALSE(CBUI_Utility::WorldToScreenPixels({0.0f, 0.0f, -20.0f}));
  engine::Object::DestroyImmediate(battleCamera->gameObject());
  EXPECT_FALSE(CBUI_Utility::WorldToScreenPixels({0.0f, 0.0f, 0.0f}));
}

}  // namespace

// The limit keeps only the numbers' layer and gives back the mask the camera had, whether it drew
// every layer (-1, the mask the "not yet kept" mark also uses) or a few.
TEST_F(ScreenHelpersTest, TheNumbersOnlyLimitGivesBackTheCamerasOwnMask) {
  engine::Camera* camera = uiCamera->mainCamera.Get();
  const int32_t numbers = engine::LayerMask::GetMask({"UIDamageNumber"});
  ASSERT_NE(numbers, 0) << "the game names the numbers' layer";
  for (const int32_t original : {-1, (1 << 5) | numbers}) {
    SCOPED_TRACE(original);
    uiCamera->originalCullingMaskKept = false;
    camera->cullingMask(original);
    uiCamera->limitRenderingTo_UIDamageNumber_Only(true);
    EXPECT_EQ(camera->cullingMask(), numbers);
    uiCamera->limitRenderingTo_UIDamageNumber_Only(true);
    uiCamera->limitRenderingTo_UIDamageNumber_Only(false);
    EXPECT_EQ(camera->cullingMask(), original);
  }
}

namespace {

// Labels over units that stand close together are lifted apart, the lowest keeping its place.
TEST(SeparateLabelsTest, OverlappingLabelsAreStackedAndOthersKeepTheirPlace) {
  using engine::Rect;
  struct Case {
    const char* what;
    std::vector<Rect> labels;
    float gap;
    std::vector<float> lifts;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<Case> cases = {
      {"none", {}, 4.0f, {}},
      {"apart side by side", {Rect(0, 0, 90, 56), Rect(100, 0, 90, 56)}, 4.0f, {0, 0}},
      {"touching edges are apart", {Rect(0, 0, 90, 56), Rect(0, 56, 90, 56)}, 4.0f, {0, 0}},
      // The wave's three enemies a little behind one another, given from the back.
      {"a column of three",
       {Rect(300, 56, 90, 56), Rect(300, 28, 90, 56), Rect(300, 0, 90, 56)},
       4.0f,
       {64, 32, 0}},
      {"same place, the first given stays",
       {Rect(10, 10, 90, 56), Rect(10, 10, 90, 56), Rect(10, 10, 90, 56)},
       0.0f,
       {0, 56, 112}},
      // Lifted above the first, the third meets the second beside it, and goes above that too.
      {"lifted into another",
       {Rect(0, 0, 90, 56), Rect(100, 10, 90, 56), Rect(50, 20, 90, 56)},
       2.0f,
       {0, 0, 48}},
      // A lifted label pushes the one above it further up.
      {"a push upwards",
       {Rect(0, 0, 90, 56), Rect(40, 20, 90, 56), Rect(100, 70, 90, 56)},
       2.0f,
       {0, 38, 46}},
      {"partly over to the side",
       {Rect(0, 0, 90, 56), Rect(80, 10, 90, 56)},
       4.0f,
       {0, 50}},
      {"a negative gap counts as none", {Rect(0, 0, 10, 10), Rect(0, 5, 10, 10)}, -3.0f, {0, 5}},
      {"a broken label is left alone", {Rect(0, 0, 10, 10), Rect(inf, 0, 10, 10), Rect(0, 0, 10, 10)}, 0.0f, {0, 0, 10}},
  };
  for (const Case& c : cases) {
    const std::vector<float> lifts = CBUI_Utility::SeparateLabels(c.labels, c.gap);
    ASSERT_EQ(lifts.size(), c.lifts.size()) << c.what;
    for (size_t i = 0; i < lifts.size(); ++i) EXPECT_FLOAT_EQ(lifts[i], c.lifts[i]) << c.what << " #" << i;
    // Whatever the case, no two finite labels overlap once lifted.
    for (size_t i = 0; i < lifts.size(); ++i)
      for (size_t j = i + 1; j < lifts.size(); ++j) {
        const Rect a = c.labels[i], b = c.labels[j];
        if (!std::isfinite(a.x) || !std::isfinite(b.x)) continue;
        const float ay = a.y + lifts[i], by = b.y + lifts[j];
        const bool overlap = a.x < b.x + b.width && b.x < a.x + a.width && ay < by + b.height && by < ay + a.height;
        EXPECT_FALSE(overlap) << c.what << " #" << i << " #" << j;
      }
  }
}

}  // namespace

namespace {

// The UI camera brings the pause blur's trigger along, and Caps Lock switches it off and on.
TEST_F(ScreenHelpersTest, CapsLockSwitchesTheUiCameraAndThePauseBlurTriggerComesWithIt) {
  EXPECT_TRUE(uiCamera->GetComponent<QvCameraPauseBlurRenderTrigger>());
  engine::Camera* camera = uiCamera->mainCamera.Get();
  ASSERT_TRUE(camera && camera->enabled());
  engine::InputSystem::keyboard().Tap("capsLock");
  Step();
  EXPECT_FALSE(camera->enabled());
  StepFrames(3);
  EXPECT_FALSE(camera->enabled()) << "a tap is one switch";
  engine::InputSystem::keyboard().Tap("capsLock");
  Step();
  EXPECT_TRUE(camera->enabled());
}

}  // namespace
