/*
 * Sets a made-up screen size and safe area, lets the helper fit rectangles to it and checks the
 * anchors, the reported ratio and the number of reports. The fits are driven both by frames,
 * through Start and LateUpdate, and by direct calls to ApplySafeArea. A scaler that follows the
 * helper is checked along the way.
 */
#include "ui/widgets/CUI_iPhoneX_SafeAreaHelper.h"

#include <gtest/gtest.h>

#include "core/base/CLog.h"
#include "engine/app/Screen.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "ui/widgets/CUI_SafeAreaScaler.h"

namespace {

using engine::RectTransform;
using engine::Vector2;

class SafeAreaTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Screen::SetResolution(2400, 1080);
  }
  void TearDown() override {
    // The screen size and safe area are shared by the whole process, so they are put back before
    // the next test.
    engine::Screen::ResetForTests();
    EngineFixture::TearDown();
  }
  static RectTransform* MakeRect(const char* name, Vector2 amin = {0, 0}, Vector2 amax = {1, 1}) {
    auto* rt = dynamic_cast<RectTransform*>(engine::GameObject::CreateUI(name)->transform());
    rt->anchorMin(amin);
    rt->anchorMax(amax);
    return rt;
  }
};

TEST_F(SafeAreaTest, FitsToTheCutOut) {
  struct Case {
    const char* name;
    engine::Rect area;
    float exactMinX, cappedMinX, cappedMaxY, ratio;
  };
  // The cut-out of 100 pixels is capped at 60, and 60 / 2400 = 0.025. In the last case the area
  // ends at 40 + 960 = 1000 of 1080, an inset of 80, and the cap of 54 gives 0.95. The other two
  // cases leave the top flag cleared, so the top stays at 0.9.
  const Case cases[] = {
      {"whole screen", {0, 0, 2400, 1080}, 0.0f, 0.0f, 0.9f, 1.0f},
      {"100-pixel cut-out on the left", {100, 0, 2300, 1080}, 100.0f / 2400, 0.025f, 0.9f, 2300.0f / 2400},
      {"top inset of 80 pixels capped at 54", {0, 40, 2400, 960}, 0.0f, 0.0f, 1.0f - 54.0f / 1080, 1.0f},
  };
  for (const Case& c : cases) {
    engine::Screen::SetSafeArea(c.area);
    RectTransform* exact = MakeRect("Exact");
    // The starting anchors are neither 0 nor 1, so an edge that should be left alone can be told
    // from one that was fitted.
    RectTransform* capped = MakeRect("Capped", {0.2f, 0.1f}, {0.8f, 0.9f});
    auto* helper = engine::GameObject::Create("Helper")->AddComponent<CUI_iPhoneX_SafeAreaHelper>();
    helper->safeAreaTransform.push_back(exact);
    CUI_iPhoneX_SafeAreaHelper::CTransformSetting s;
    s.RectTransform = capped;
    s.SetLeft = true;
    s.LeftMax = 60;
    // The top: with the cap 54 the anchor goes no lower than 54 pixels below the top edge.
    s.SetTop = c.area.y > 0;
    s.TopMax = 54;
    helper->safeAreaTransformWithSetting.push_back(s);
    float reported = -1;
    helper->OnApplySafeArea.Add([&](CUI_iPhoneX_SafeAreaHelper* sender, const auto& args) {
      EXPECT_EQ(sender, helper);
      reported = args.ScalingRatio;
    });
    // The first fit comes from Start during this step, which is why the rectangles and the
    // subscriber are in place before it.
    Step();
    EXPECT_NEAR(exact->anchorMin().x, c.exactMinX, 1e-6) << c.name;
    EXPECT_NEAR(exact->anchorMax().x, (c.area.x + c.area.width) / 2400, 1e-6) << c.name;
    EXPECT_NEAR(capped->anchorMin().x, c.cappedMinX, 1e-6) << c.name;
    EXPECT_NEAR(capped->anchorMax().y, c.cappedMaxY, 1e-6) << c.name;
    EXPECT_EQ(capped->anchorMin().y, 0.1f) << "bottom flag cleared: " << c.name;
    EXPECT_EQ(capped->anchorMax().x, 0.8f) << "right flag cleared: " << c.name;
    EXPECT_NEAR(reported, c.ratio, 1e-6) << c.name;
    EXPECT_NEAR(helper->scalingRatio(), c.ratio, 1e-6) << c.name;
    // The subscriber refers to locals of this pass of the loop. Left alive, the helper would see
    // the next case's safe area change and call it after they are gone.
    engine::GameObject::DestroyImmediate(helper->gameObject());
  }
}

TEST_F(SafeAreaTest, RefitsWhenTheScreenChanges) {
  RectTransform* exact = MakeRect("Exact");
  auto* helper = engine::GameObject::Create("Helper")->AddComponent<CUI_iPhoneX_SafeAreaHelper>();
  helper->safeAreaTransform.push_back(exact);
  auto* scaled = engine::GameObject::CreateUI("Scaled");
  scaled->transform()->localScale({2, 2, 1});
  auto* scaler = scaled->AddComponent<CUI_SafeAreaScaler>();
  scaler->SafeAreaHelper(helper);
  int reports = 0;
  helper->OnApplySafeArea.Add([&](CUI_iPhoneX_SafeAreaHelper*, const auto&) { ++reports; });
  Step();
  // One report, from Start: Awake had already recorded the screen, so LateUpdate finds no
  // difference.
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(scaled->transform()->localScale().x, 2.0f) << "a full safe area keeps the size";

  engine::Screen::SetSafeArea({100, 0, 2300, 1080});
  Step();
  EXPECT_EQ(reports, 2);
  EXPECT_NEAR(exact->anchorMin().x, 0.0417f, 1e-4);
  // The covered share is 2300 / 2400, about 0.958, and it multiplies the original scale of 2 on y
  // and 1 on z.
  EXPECT_NEAR(scaled->transform()->localScale().y, 2 * 0.958f, 1e-3);
  EXPECT_EQ(scaled->transform()->localScale().z, 1 * 2300.0f / 2400);

  // Rotating: the size and the safe area change in the same frame, and both refit.
  engine::Screen::SetResolution(1080, 2400);
  Step();
  // Two more reports in one frame, one for the area and one for the size. The new safe area is the
  // whole screen, so the anchors return to the corners.
  EXPECT_EQ(reports, 4);
  EXPECT_EQ(exact->anchorMin(), (Vector2{0, 0}));
  EXPECT_EQ(exact->anchorMax(), (Vector2{1, 1}));
  Step();
  EXPECT_EQ(reports, 4) << "nothing changed";
}

TEST_F(SafeAreaTest, ReportsOnlyToSubscribersAndSkipsMissingRects) {
  engine::LogCapture log;
  auto* holder = engine::GameObject::Create("Root");
  auto* go = engine::GameObject::Create("Helper");
  // The parent gives the helper the path "Root/Helper", which the warning must name.
  go->transform()->SetParent(holder->transform());
  auto* helper = go->AddComponent<CUI_iPhoneX_SafeAreaHelper>();
  // The missing rectangle comes first, so the fit of the one behind it proves that the loop goes
  // on after the warning.
  helper->safeAreaTransform.push_back(nullptr);
  RectTransform* exact = MakeRect("Exact");
  helper->safeAreaTransform.push_back(exact);
  engine::Screen::SetSafeArea({100, 0, 2300, 1080});
  helper->ApplySafeArea();
  EXPECT_NEAR(exact->anchorMin().x, 100.0f / 2400, 1e-6);
  EXPECT_EQ(helper->scalingRatio(), 0.0f) << "no subscribers: no ratio";
  EXPECT_TRUE(log.Contains("rectTransform is null for one of the safeAreaTransform in Root/Helper"));

  // Nothing to fit: no report at all; a screen without pixels fits nothing.
  auto* empty = engine::GameObject::Create("Empty")->AddComponent<CUI_iPhoneX_SafeAreaHelper>();
  int reports = 0;
  empty->OnApplySafeArea.Add([&](CUI_iPhoneX_SafeAreaHelper*, const auto&) { ++reports; });
  // Both lists are empty, so the call ends before it reaches the event, although there is a
  // subscriber.
  empty->ApplySafeArea();
  helper->OnApplySafeArea.Add([&](CUI_iPhoneX_SafeAreaHelper*, const auto&) { ++reports; });
  // This helper now has a rectangle and a subscriber, so it is the zero screen size alone that
  // stops the fit and keeps the count at 0.
  engine::Screen::SetResolution(0, 0);
  helper->ApplySafeArea();
  EXPECT_EQ(reports, 0);
}

}  // namespace
