#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

#include "engine/testing/EngineFixture.h"
#include "engine/ui/GUI.h"

namespace engine {
namespace {

class UiFrameTest : public testing::EngineFixture {};

TEST_F(UiFrameTest, RebuildHookRunsEachFrameUntilTakenAway) {
  const int32_t before = Canvas::rebuildCount();
  StepFrames(2);
  EXPECT_EQ(Canvas::rebuildCount(), before + 2);
  auto kept = Canvas::willRenderCanvases();
  Canvas::willRenderCanvases(nullptr);
  StepFrames(2);
  EXPECT_EQ(Canvas::rebuildCount(), before + 2);
  Canvas::willRenderCanvases(kept);
  Step();
  EXPECT_EQ(Canvas::rebuildCount(), before + 3);
}

TEST_F(UiFrameTest, GuiPassKeepsTheLastFramesBoxes) {
  int frames = 0;
  const int32_t id = GUI::AddHandler([&] {
    if (++frames == 1) GUI::Box({0, 0, 10, 20}, "");
  });
  Step();
  ASSERT_EQ(GUI::drawnBoxes().size(), 1u);
  EXPECT_EQ(GUI::drawnBoxes()[0].position, (Rect{0, 0, 10, 20}));
  Step();
  EXPECT_TRUE(GUI::drawnBoxes().empty());
  GUI::RemoveHandler(id);
  Step();
  EXPECT_EQ(frames, 2);
}

}  // namespace
}  // namespace engine
