/*
 * Checks the number formatting on its own, then opens a panel without a font and steps frames to
 * see its label go from the placeholder to the figures.
 */
#include "debug/tools/ProfilerPopup.h"

#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Text.h"

namespace {

class ProfilerPopupTest : public engine::testing::EngineFixture {};

// The two ties go opposite ways: 12.5 hundredths fall to the even 12 and 13.5 rise to the even 14.
TEST(ProfilerPopupNumbers, RoundToTwoDecimalsWithTiesToEvenInTheShortestForm) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {{60.0, "60"}, {59.9401, "59.94"}, {512.5, "512.5"}, {0.125, "0.12"}, {0.135, "0.14"}, {0.0, "0"}};
  for (const Case& c : cases) EXPECT_EQ(ProfilerPopup::Rounded(c.value), c.text) << c.value;
  EXPECT_EQ(ProfilerPopup::Megabytes(1572864), "1.5");
}

TEST_F(ProfilerPopupTest, ShowsTestUntilItStartsThenTheFiguresTwiceASecond) {
  engine::GameObject* area = engine::GameObject::CreateUI("Area");
  ProfilerPopup* popup = ProfilerPopup::Open(area, nullptr);
  ASSERT_TRUE(popup->txt);
  EXPECT_EQ(popup->txt->text(), "test");
  Step(1.0f / 60.0f);
  const std::string first = popup->txt->text();
  EXPECT_EQ(first.rfind("FPS: 60\n", 0), 0u) << first;
  EXPECT_NE(first.find("   * Draw Calls: 0, SetPass:0\n"), std::string::npos);
  EXPECT_NE(first.find("   * CacheABNum: "), std::string::npos);
  EXPECT_EQ(popup->Figures(1.0 / 60.0).rfind("FPS: 60\n", 0), 0u);
  // A pass every half second of game time.
  for (int i = 0; i < 40; ++i) Step(1.0f / 60.0f);
  // The 40 steps cover about 0.67 s, more than the half-second wait, so the text has been
  // rewritten at least once since the first pass.
  EXPECT_EQ(popup->txt->text().rfind("FPS: 60\n", 0), 0u);
}

}  // namespace
