/*
 * Drives the bar through its setters with a real label and mask, then compares text and mask
 * position for each case.
 */
#include "assets/loading/CUI_DownloadBar.h"

#include <gtest/gtest.h>

#include "engine/testing/EngineFixture.h"

namespace {

class DownloadBarTest : public engine::testing::EngineFixture {};

TEST_F(DownloadBarTest, TextAndBarFollowProgressOverItsBase) {
  struct Case {
    int32_t base;
    int32_t progress;
    const char* text;
    float x;
  };
  // The label shows the raw numbers while the mask is clamped: 5/10 gives 0.5 * 1840 = 920, 9/4
  // stops at 1840 and -2/4 at 0.
  const Case cases[] = {
      {10, 5, "5/10", 920.0f}, {0, 3, "3/0", 1840.0f}, {1, 0, "0/1", 0.0f}, {4, 9, "9/4", 1840.0f}, {4, -2, "-2/4", 0.0f},
  };
  auto* go = engine::GameObject::Create("bar");
  auto* bar = go->AddComponent<CUI_DownloadBar>();
  auto* mask = engine::GameObject::Create("mask");
  auto* label = engine::GameObject::Create("label")->AddComponent<engine::Text>();
  bar->BarMask = mask->transform();
  bar->downloadProgress = label;
  for (const Case& c : cases) {
    bar->SetProgressBase(c.base);
    bar->SetProgress(c.progress);
    EXPECT_EQ(label->text(), c.text);
    EXPECT_FLOAT_EQ(mask->transform()->localPosition().x, c.x) << c.text;
  }
  // Hiding acts on the bar's own game object.
  bar->Show(false, true);
  EXPECT_FALSE(go->activeSelf());
}

}  // namespace
