// The value widgets: progress bar, page indicator and slider control.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/testing/EngineFixture.h"
#include "ui/widgets/CUI_PageIndicator.h"
#include "ui/widgets/CUI_ProgressBar.h"
#include "ui/widgets/CUI_SliderControl.h"

namespace {

using engine::RectTransform;

// Gives null when the object's transform is not a RectTransform; the tests here pass objects made
// by CreateUI.
RectTransform* Rect(engine::GameObject* go) { return dynamic_cast<RectTransform*>(go->transform()); }

class ValueWidgetsTest : public engine::testing::EngineFixture {};

// Covers the three ways the fill gets its width: set at once, moved over several frames, and
// recomputed after the maximum width changes.
TEST_F(ValueWidgetsTest, ProgressIsClampedToTheBar) {
  auto* go = engine::GameObject::CreateUI("Bar");
  auto* bar = go->AddComponent<CUI_ProgressBar>();
  RectTransform* fill = Rect(engine::GameObject::CreateUI("Fill", go->transform()));
  fill->sizeDelta({0, 12});
  bar->ProgressTransform = fill;
  bar->MaxWidth = 200;
  struct Case {
    float in, progress, width;
  };
  // The width is progress times the maximum of 200, so 0.25 gives 50. NaN counts as no progress.
  // The last case leaves the bar full, and the smooth change below starts from there.
  const Case cases[] = {{-0.5f, 0, 0},
                        {2.0f, 1, 200},
                        {0.25f, 0.25f, 50},
                        {std::numeric_limits<float>::quiet_NaN(), 0, 0},
                        {std::numeric_limits<float>::infinity(), 1, 200}};
  for (const Case& c : cases) {
    bar->Progress(c.in);
    EXPECT_EQ(bar->Progress(), c.progress) << c.in;
    EXPECT_EQ(fill->sizeDelta(), (engine::Vector2{c.width, 12})) << c.in;
  }
  // The new progress can be read back at once, while the drawn width is still travelling from 200
  // down to 0.5 * 200 = 100.
  bar->UpdateProgressSmooth(0.5f, 0.5f);
  EXPECT_EQ(bar->Progress(), 0.5f);
  Step();
  EXPECT_GT(fill->sizeDelta().x, 100.0f) << "on its way down from the full bar";
  EXPECT_LT(fill->sizeDelta().x, 200.0f);
  StepFrames(40);
  EXPECT_FLOAT_EQ(fill->sizeDelta().x, 100.0f);

  // The bar's own rectangle becomes the base. At 400 wide and with progress still 0.5, the fill
  // has to grow from 100 to 200 without a new Progress call.
  RectTransform* base = Rect(go);
  base->sizeDelta({400, 12});
  bar->BaseTransform = base;
  bar->UpdateMaxWidth();
  EXPECT_FLOAT_EQ(fill->sizeDelta().x, 200.0f);
}

class PageIndicatorTest : public engine::testing::EngineFixture {
 protected:
  // Builds a row with two dots and a marker. The tests ask for three or more pages, so the
  // indicator has to add dots of its own.
  void SetUp() override {
    EngineFixture::SetUp();
    auto* row = engine::GameObject::CreateUI("Row");
    for (int i = 0; i < 2; ++i) {
      auto* dot = engine::GameObject::CreateUI("Page", row->transform());
      // The y of 7 is there to show that the layout moves dots along x and leaves their height
      // alone.
      dot->transform()->localPosition({0, 7, 1});
      dots_.push_back(dot->AddComponent<CUI_UGUIButton>());
    }
    marker_ = engine::GameObject::CreateUI("Marker", row->transform())->transform();
    indicator_ = row->AddComponent<CUI_PageIndicator>();
    for (auto* d : dots_) indicator_->PageIndex.push_back(d);
    indicator_->Dot = marker_;
    indicator_->Width = 20;
    indicator_->OnPressed.Add([this](int32_t page) { pressed_.push_back(page); });
  }
  float X(size_t i) const { return indicator_->PageIndex[i]->transform()->localPosition().x; }
  bool Shown(size_t i) const { return indicator_->PageIndex[i]->gameObject()->activeSelf(); }

  std::vector<CUI_UGUIButton*> dots_;
  engine::Transform* marker_ = nullptr;
  CUI_PageIndicator* indicator_ = nullptr;
  std::vector<int32_t> pressed_;
};

// With three dots 20 apart, Middle centres the row on 0, Right puts the last dot on 0 and Left
// puts the first one there.
TEST_F(PageIndicatorTest, LaysOutDotsByAlignment) {
  struct Case {
    CUI_PageIndicator::Align align;
    float x0, x1, x2;
  };
  const Case cases[] = {{CUI_PageIndicator::Align::Middle, -20, 0, 20},
                        {CUI_PageIndicator::Align::Right, -40, -20, 0},
                        {CUI_PageIndicator::Align::Left, 0, 20, 40}};
  for (const Case& c : cases) {
    indicator_->_Align = c.align;
    indicator_->Set(1, 3);
    EXPECT_EQ(X(0), c.x0);
    EXPECT_EQ(X(1), c.x1);
    EXPECT_EQ(X(2), c.x2);
    // SetUp made two dots, so this third one was added by Set and must sit at the same y as the
    // others.
    EXPECT_EQ(indicator_->PageIndex[2]->transform()->localPosition().y, 7.0f);
    EXPECT_EQ(marker_->localPosition().x, c.x1) << "the marker jumps to the current dot";
  }
}

TEST_F(PageIndicatorTest, GrowsHidesAndReportsTaps) {
  Step();  // start: every dot reports its own index
  indicator_->Set(0, 5);
  ASSERT_EQ(indicator_->PageIndex.size(), 5u);
  // Three of these five dots were added after the start, so this also checks that a late dot
  // reports its own index and not that of the dot it follows.
  for (size_t i = 0; i < 5; ++i) indicator_->PageIndex[i]->SimulateClickOnce();
  EXPECT_EQ(pressed_, (std::vector<int32_t>{0, 1, 2, 3, 4}));

  indicator_->Set(1, 3);
  EXPECT_EQ(indicator_->PageIndex.size(), 5u) << "kept for later";
  EXPECT_TRUE(Shown(2));
  EXPECT_FALSE(Shown(3));
  EXPECT_FALSE(Shown(4));

  struct Case {
    int32_t current, count, expected;
  };
  // The current page is pulled into 0 to count - 1, so page 7 of 3 becomes 2 and page -1 becomes
  // 0. With a count of 0 or less there is no current page, which reads as -1. The last case also
  // leaves the count at 0 for the checks below.
  const Case cases[] = {{7, 3, 2}, {-1, 3, 0}, {1, 1, 0}, {0, 0, -1}, {3, -2, -1}};
  for (const Case& c : cases) {
    indicator_->Set(c.current, c.count);
    EXPECT_EQ(indicator_->Current(), c.expected) << c.current << " of " << c.count;
  }
  EXPECT_EQ(indicator_->PageCount(), 0);
  for (size_t i = 0; i < 5; ++i) EXPECT_FALSE(Shown(i)) << "no pages, no dots";
  Step();  // nothing addressed outside the list
}

TEST_F(PageIndicatorTest, AnimatedMarkerGlides) {
  indicator_->_Align = CUI_PageIndicator::Align::Left;
  indicator_->Animated = true;
  indicator_->Set(0, 3);
  // Puts the marker back on the first dot by hand, so the glide starts from a known place whatever
  // the first Set did with it.
  marker_->localPosition({0, 7, 1});
  indicator_->Set(2, 3);  // dot at 40
  EXPECT_EQ(marker_->localPosition().x, 0.0f) << "no jump when animated";
  // One frame of 1/60 second covers a third of the 40 units, about 13.33.
  Step(1.0f / 60.0f);
  EXPECT_NEAR(marker_->localPosition().x, 40.0f / 3, 1e-4) << "a third of the way at 60 fps";
  Step(1.0f);  // a long frame never overshoots
  EXPECT_EQ(marker_->localPosition().x, 40.0f);
}

class SliderControlTest : public engine::testing::EngineFixture {
 protected:
  // Wires up a picker drawn from 0 to 10 but selectable from 1 to 10. The gap at the low end lets
  // a test drag the slider to a value that may be drawn but not kept.
  void SetUp() override {
    EngineFixture::SetUp();
    auto* root = engine::GameObject::CreateUI("Picker");
    control_ = root->AddComponent<CUI_SliderControl>();
    control_->Slider = engine::GameObject::CreateUI("Slider", root->transform())->AddComponent<engine::Slider>();
    control_->Slider->wholeNumbers(true);
    control_->PlusButton = Button("Plus", root);
    control_->MinusButton = Button("Minus", root);
    control_->MaxButton = Button("Max", root);
    control_->DisabledPlusButton = engine::GameObject::CreateUI("PlusOff", root->transform());
    control_->DisabledMinusButton = engine::GameObject::CreateUI("MinusOff", root->transform());
    control_->ValueText = engine::GameObject::CreateUI("Value", root->transform())->AddComponent<engine::Text>();
    control_->OnValueChanged.Add([this](CUI_SliderControl*, int32_t v) { reported_.push_back(v); });
    // The pages' order: display bounds, selectable bounds, value.
    control_->SliderDisplayMin(0);
    control_->SliderDisplayMax(10);
    control_->MinValue(1);
    control_->MaxValue(10);
    Step();
    control_->Value(1);
    // Drops whatever was reported during the setup, so each test sees just its own changes.
    reported_.clear();
  }
  static CUI_UGUIButton* Button(const char* name, engine::GameObject* root) {
    return engine::GameObject::CreateUI(name, root->transform())->AddComponent<CUI_UGUIButton>();
  }
  bool Shown(const engine::Ref<IUI_Button>& b) const { return b->gameObject()->activeSelf(); }
  CUI_SliderControl* control_ = nullptr;
  std::vector<int32_t> reported_;
};

TEST_F(SliderControlTest, KeepsTheValueInTheSelectableRange) {
  EXPECT_FALSE(Shown(control_->MinusButton));
  EXPECT_TRUE(control_->DisabledMinusButton->activeSelf());
  // The drag is reported as it happened, 0, and then again as corrected to the minimum, 1. A
  // listener therefore has to accept a passing value outside the selectable range.
  control_->Slider->value(0);  // dragged to the drawn minimum
  EXPECT_EQ(reported_, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(control_->Value(), 1);
  EXPECT_EQ(control_->ValueText->text(), "1");
  EXPECT_FALSE(Shown(control_->MinusButton)) << "greyed at the minimum";

  reported_.clear();
  // Each click moves the value by one and reports once: from 1 to 2, then to 3.
  control_->PlusButton->SimulateClickOnce();
  control_->PlusButton->SimulateClickOnce();
  EXPECT_EQ(reported_, (std::vector<int32_t>{2, 3}));
  EXPECT_TRUE(Shown(control_->MinusButton));
  // At the maximum the plus button gives way to its disabled twin, just as the minus button did at
  // the minimum.
  control_->MaxButton->SimulateClickOnce();
  EXPECT_EQ(control_->Value(), 10);
  EXPECT_FALSE(Shown(control_->PlusButton));
  EXPECT_TRUE(control_->DisabledPlusButton->activeSelf());
  EXPECT_TRUE(Shown(control_->MaxButton)) << "the maximum button stays";
  control_->MinusButton->SimulateClickOnce();
  EXPECT_EQ(control_->ValueText->text(), "9");
}

TEST_F(SliderControlTest, BadValuesEndInTheRange) {
  struct Case {
    float set;
    int32_t expected;
  };
  // These go in through the slider itself, not the control. Values too low, NaN and negative
  // infinity end at the minimum 1, a huge one at the maximum 10, and 4.7 is rounded to 5 because
  // the slider takes whole numbers.
  const Case cases[] = {{-5, 1}, {std::nanf(""), 1}, {1e12f, 10}, {-std::numeric_limits<float>::infinity(), 1}, {4.7f, 5}};
  for (const Case& c : cases) {
    control_->Slider->value(c.set);
    EXPECT_EQ(control_->Value(), c.expected) << c.set;
  }
  // The control's own setter has to hold the same lower bound as the slider.
  control_->Value(-3);
  EXPECT_EQ(control_->Value(), 1);
  // An empty selectable range settles on its minimum instead of swinging between the ends.
  control_->MinValue(6);
  control_->MaxValue(4);
  control_->Value(9);
  EXPECT_EQ(control_->Value(), 9);  // above the maximum, but the minimum wins an empty range
  // 2 is below both ends of the empty range, and it is raised to the minimum 6, not to the maximum
  // 4.
  control_->Value(2);
  EXPECT_EQ(control_->Value(), 6);
}

}  // namespace
