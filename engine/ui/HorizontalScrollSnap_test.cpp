// The paging carousel under a real pointer: a swipe moves the screens with it and settles on a
// whole screen, reporting it; a short swipe snaps back, one past a fifth of a screen turns the page,
// and the ends hold.
#include "engine/ui/HorizontalScrollSnap.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/app/Screen.h"

namespace engine {
namespace {

// Builds three pages 400 wide under a frame without a scroll view, so the snap's own OnDrag has to
// move them. Every settled page the event reports is collected in settled_.
class ScrollSnapSwipeTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Screen::SetResolution(1000, 500);
    es_ = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    auto* canvas = GameObject::CreateUI("Canvas")->AddComponent<Canvas>();
    GameObject* frame = GameObject::CreateUI("Frame", canvas->transform());
    dynamic_cast<RectTransform*>(frame->transform())->sizeDelta({400, 100});
    GameObject* pages = GameObject::CreateUI("Pages", frame->transform());
    content_ = dynamic_cast<RectTransform*>(pages->transform());
    content_->sizeDelta({400, 100});
    for (int i = 0; i < 3; ++i) {
      GameObject* page = GameObject::CreateUI("Page", pages->transform());
      dynamic_cast<RectTransform*>(page->transform())->sizeDelta({400, 100});
      page->AddComponent<Image>();
    }
    snap_ = frame->AddComponent<HorizontalScrollSnap>();
    // Content is set only after the component is added, so the container has to be picked up by
    // Start's second lookup if Awake has already run. The Step below lets the layout happen before
    // a test reads it.
    snap_->Content = Ref<RectTransform>(content_);
    snap_->OnSelectionPageChangedEvent.Add([this](int32_t page) { settled_.push_back(page); });
    Step();
  }
  void TearDown() override {
    // The resolution is set through a static call, so it is reset here rather than left for later
    // tests.
    Screen::ResetForTests();
    EngineFixture::TearDown();
  }
  EventSystem* es_ = nullptr;
  HorizontalScrollSnap* snap_ = nullptr;
  RectTransform* content_ = nullptr;
  std::vector<int32_t> settled_;
};

TEST_F(ScrollSnapSwipeTest, ASwipeSettlesOnAWholeScreenAndReportsIt) {
  ASSERT_EQ(snap_->ScreenCount(), 3);
  ASSERT_FLOAT_EQ(snap_->ChildSize(), 400.0f);
  // The order matters, as each swipe starts from the page the last one left. The final case drags
  // from -800 to -700, which still rounds to page 2, yet 100 is past the 80 threshold and turns
  // back to page 1.
  struct Case {
    const char* what;
    float fromX, toX;
    int32_t page;
  } cases[] = {
      {"a swipe left past a fifth turns to the next screen", 600, 500, 1},
      {"a short swipe snaps back", 500, 470, 1},
      {"a long swipe lands on the nearest screen", 700, 300, 2},
      {"the last screen holds", 600, 300, 2},
      {"a swipe right goes back", 400, 500, 1},
  };
  for (const Case& c : cases) {
    settled_.clear();
    es_->Drag(0, {c.fromX, 250}, {c.toX, 250}, 6);
    Step();
    EXPECT_EQ(snap_->CurrentPage(), c.page) << c.what;
    EXPECT_FLOAT_EQ(content_->anchoredPosition().x, -400.0f * static_cast<float>(c.page)) << c.what;
    // Exactly one report is expected per swipe, even when the page stays the same.
    EXPECT_EQ(settled_, std::vector<int32_t>{c.page}) << c.what;
  }
  // The one entry left from the last swipe must still be alone after this direct move.
  snap_->GoToScreen(0);
  EXPECT_FLOAT_EQ(content_->anchoredPosition().x, 0.0f);
  EXPECT_TRUE(settled_.size() == 1) << "going to a screen reports nothing";
}

}  // namespace
}  // namespace engine
