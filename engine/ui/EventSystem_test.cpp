/*
 * Drives the UI through synthetic pointer calls and through the device mouse and touchscreen, and
 * checks the order of the messages objects hear as well as layout, controls, rich text, typing and
 * scroll glide. The UIToolkitTest fixture gives each of its tests a 1000 × 500 screen with one
 * canvas and one event system; Box fills the canvas and Hit asks what lies in front. Recording
 * components append to the fixture's log_, so a whole sequence is compared at once. Boxes placed
 * straight on the canvas are offset from the screen's centre at (500, 250), with y upwards.
 */
#include "engine/ui/EventSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/MouseEvents.h"
#include "engine/object/RectTransform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/MaskClipping.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {
namespace {

// Records every pointer event it gets, as "<object>:<event>".
class Recorder : public MonoBehaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IScrollHandler {
 public:
  // Not owned, and must be set before the first event, since Note uses it without a check.
  std::vector<std::string>* log = nullptr;
  void Note(const char* what) { log->push_back(gameObject()->name() + ":" + what); }
  void OnPointerDown(PointerEventData&) override { Note("down"); }
  void OnPointerUp(PointerEventData&) override { Note("up"); }
  void OnPointerClick(PointerEventData&) override { Note("click"); }
  void OnPointerEnter(PointerEventData&) override { Note("enter"); }
  void OnPointerExit(PointerEventData&) override { Note("exit"); }
  void OnBeginDrag(PointerEventData&) override { Note("begindrag"); }
  void OnDrag(PointerEventData&) override { Note("drag"); }
  void OnEndDrag(PointerEventData&) override { Note("enddrag"); }
  void OnScroll(PointerEventData&) override { Note("scroll"); }
};

class UIToolkitTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Screen::SetResolution(1000, 500);
    es_ = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    canvas_ = GameObject::CreateUI("Canvas")->AddComponent<Canvas>();
  }
  void TearDown() override {
    Screen::ResetForTests();
    EngineFixture::TearDown();
  }
  // Makes a UI object with an Image, which is what lets the raycast hit it. A null parent puts it
  // on the canvas; pos is measured from the anchors, at the parent's centre unless a test moves
  // them. With record it also gets pointer handlers, which changes where events go.
  GameObject* Box(const char* name, Transform* parent, Vector2 size, Vector2 pos, bool record = false) {
    GameObject* go = GameObject::CreateUI(name, parent ? parent : canvas_->transform());
    auto* rt = dynamic_cast<RectTransform*>(go->transform());
    rt->sizeDelta(size);
    rt->anchoredPosition(pos);
    go->AddComponent<Image>();
    if (record) go->AddComponent<Recorder>()->log = &log_;
    return go;
  }
  GameObject* Hit(Vector2 p) {
    std::vector<RaycastResult> hits;
    // RaycastAll reads the last layout, so changes made since then must be laid out first.
    Canvas::ForceUpdateCanvases();
    es_->RaycastAll(p, hits);
    return hits.empty() ? nullptr : hits[0].gameObject.Get();
  }
  EventSystem* es_ = nullptr;
  Canvas* canvas_ = nullptr;
  std::vector<std::string> log_;
};

// Fitting a 2000 × 1000 reference on 1000 × 500 pixels gives factor 0.5. The panel's centre is
// then (1000 + 100, 500 + 50), and its half scale shrinks 400 × 200 to 200 × 100, so its corner is
// (1000, 500).
TEST_F(UIToolkitTest, LayoutPlacesRectsByAnchorsPivotsOffsetsAndScaler) {
  auto* scaler = canvas_->gameObject()->AddComponent<CanvasScaler>();
  scaler->uiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler->referenceResolution({2000.0f, 1000.0f});
  GameObject* panel = Box("panel", nullptr, {400.0f, 200.0f}, {100.0f, 50.0f});
  // With anchors at the parent's corners the size is an addition to the parent's: 400 − 20 by 200
  // − 20, then halved to 190 × 90.
  GameObject* stretch = Box("stretch", panel->transform(), {-20.0f, -20.0f}, {0.0f, 0.0f});
  auto* srt = dynamic_cast<RectTransform*>(stretch->transform());
  srt->anchorMin({0.0f, 0.0f});
  srt->anchorMax({1.0f, 1.0f});
  GameObject* corner = Box("corner", panel->transform(), {50.0f, 40.0f}, {0.0f, 0.0f});
  auto* crt = dynamic_cast<RectTransform*>(corner->transform());
  crt->anchorMin({1.0f, 1.0f});
  crt->anchorMax({1.0f, 1.0f});
  // Pivot and anchors all at the top right pin that corner to the panel's, at (1200, 600); 25 × 20
  // units back from it is (1175, 580).
  crt->pivot({1.0f, 1.0f});
  panel->transform()->localScale(Vector3(0.5f, 0.5f, 1.0f));
  Canvas::ForceUpdateCanvases();
  EXPECT_FLOAT_EQ(canvas_->scaleFactor(), 0.5f);
  // Canvas is 2000 × 1000 units; the panel's pivot at the centre plus its offset.
  EXPECT_EQ(CanvasLayout::CanvasRectOf(dynamic_cast<RectTransform*>(panel->transform())), Rect(1000, 500, 200, 100));
  EXPECT_EQ(CanvasLayout::CanvasRectOf(srt), Rect(1005, 505, 190, 90));
  EXPECT_EQ(CanvasLayout::CanvasRectOf(crt), Rect(1175, 580, 25, 20));
  EXPECT_EQ(CanvasLayout::ScreenRectOf(crt), Rect(587.5f, 290, 12.5f, 10));
  // The pass and the single-element computation agree.
  for (const UIElement& e : canvas_->elements())
    EXPECT_EQ(e.rect, CanvasLayout::CanvasRectOf(e.rectTransform)) << e.gameObject->name();
}

TEST_F(UIToolkitTest, RaycastTakesTheFrontElementBySiblingCanvasOrderGroupsAndMasks) {
  GameObject* back = Box("back", nullptr, {400, 400}, {0, 0});
  GameObject* front = Box("front", nullptr, {100, 100}, {0, 0});
  EXPECT_EQ(Hit({500, 250}), front);
  // The first sibling is drawn first and so lies behind.
  front->transform()->SetAsFirstSibling();
  EXPECT_EQ(Hit({500, 250}), back);
  auto* top = GameObject::CreateUI("Top")->AddComponent<Canvas>();
  top->sortingOrder(5);
  GameObject* over = Box("over", top->transform(), {50, 50}, {0, 0});
  EXPECT_EQ(Hit({500, 250}), over);
  // The group takes over out of the raycast, so the pointer falls through to back, which now
  // covers front.
  over->AddComponent<CanvasGroup>()->blocksRaycasts(false);
  EXPECT_EQ(Hit({500, 250}), back);
  // A mask clips its children's hits to its own rectangle.
  GameObject* mask = Box("mask", nullptr, {100, 100}, {-300, 0});
  mask->AddComponent<Mask>();
  // The child spans x 50 to 350 but its mask 150 to 250, so 120 is on the child and still misses.
  GameObject* child = Box("child", mask->transform(), {300, 50}, {0, 0});
  EXPECT_EQ(Hit({200, 250}), child);
  EXPECT_EQ(Hit({120, 250}), nullptr) << "outside the mask";
  // With the child out of the way the mask's own Image takes the hit.
  child->GetComponent<Image>()->raycastTarget(false);
  EXPECT_EQ(Hit({200, 250}), mask);
}

// A canvas object without a graphic takes presses over its 2D box: the box's size around its
// offset from the object's pivot, scaled as the object is; a box switched off takes none.
TEST_F(UIToolkitTest, ABoxColliderOnACanvasObjectTakesPressesOverItsBox) {
  // Covers every point tested, so a miss on the box shows as back rather than null.
  GameObject* back = Box("back", nullptr, {800, 400}, {0, 0});
  GameObject* area = GameObject::CreateUI("area", canvas_->transform());
  dynamic_cast<RectTransform*>(area->transform())->sizeDelta({100, 100});
  auto* box = area->AddComponent<BoxCollider2D>();
  // The pivot is at (500, 250), so the box is centred at (500, 200) and covers x 450 to 550 and y
  // 180 to 220.
  box->size = {100, 40};
  box->offset = {0, -50};
  area->AddComponent<Recorder>()->log = &log_;
  struct Case {
    const char* what;
    Vector2 at;
    GameObject* expected;
  } cases[] = {
      {"the box's middle, below the object's", {500, 200}, area},
      {"the box's lower edge", {500, 181}, area},
      {"the object's own middle lies outside its box", {500, 250}, back},
      {"beside the box", {560, 200}, back},
  };
  for (const Case& c : cases) EXPECT_EQ(Hit(c.at), c.expected) << c.what;
  // Doubling x widens the box to x 400 to 600 about the same centre, so 590 is now inside; the
  // offset's x is 0 and does not move it.
  area->transform()->localScale(Vector3(2.0f, 1.0f, 1.0f));
  EXPECT_EQ(Hit({590, 200}), area) << "scaled with the object";
  // The default pointer is touch 0, so lifting it also raises the exit.
  es_->Click({590, 200});
  EXPECT_EQ(log_, (std::vector<std::string>{"area:enter", "area:down", "area:up", "area:click", "area:exit"}));
  box->enabled(false);
  EXPECT_EQ(Hit({500, 200}), back);
}

TEST_F(UIToolkitTest, PointerEventOrderForTapDragOffDragAndTwoFingers) {
  // The list covers x 200 to 800, the item 450 to 550 and other 750 to 850. The item is the list's
  // child, so entering it enters the list too; other is not, so the second finger leaves the
  // list's hover alone.
  GameObject* list = Box("list", nullptr, {600, 400}, {0, 0}, true);
  GameObject* item = Box("item", list->transform(), {100, 100}, {0, 0}, true);
  GameObject* other = Box("other", nullptr, {100, 100}, {300, 0}, true);
  // The cases share these objects and run in order, so each act must leave its pointers lifted. In
  // the long drag the moves land at 520, 540 and 560: the first is past the 10 pixel threshold and
  // begins the drag, the third is off the item, which is why its exit comes before the last drag.
  // The release over the list finds a different click handler, so there is no click.
  struct Case {
    const char* name;
    std::function<void()> act;
    std::vector<std::string> expected;
  } cases[] = {
      {"tap", [&] { es_->Tap(item); },
       {"item:enter", "list:enter", "item:down", "item:up", "item:click", "item:exit", "list:exit"}},
      {"drag off before the threshold counts as no drag",
       [&] {
         es_->PointerDown(0, {500, 250});
         // Five pixels are 25 squared against a threshold of 100, and 505 is still on the item, so
         // this ends as a click.
         es_->PointerMove(0, {505, 250});
         es_->PointerUp(0, {505, 250});
       },
       {"item:enter", "list:enter", "item:down", "item:up", "item:click", "item:exit", "list:exit"}},
      {"drag beyond the threshold: no click, and the drag goes on off the object",
       [&] { es_->Drag(0, {500, 250}, {560, 250}, 3); },
       {"item:enter", "list:enter", "item:down", "item:begindrag", "item:drag", "item:drag", "item:exit",
        "item:drag", "item:up", "item:enddrag", "list:exit"}},
      {"two fingers on two objects", [&] {
         es_->PointerDown(0, {500, 250});
         es_->PointerDown(1, {800, 250});
         EXPECT_EQ(es_->touchCount(), 2);
         es_->PointerUp(1, {800, 250});
         es_->PointerUp(0, {500, 250});
       },
       {"item:enter", "list:enter", "item:down", "other:enter", "other:down", "other:up", "other:click",
        "other:exit", "item:up", "item:click", "item:exit", "list:exit"}},
      {"scroll goes to the nearest scroll handler", [&] { es_->Scroll({500, 250}, {0, 1}); }, {"item:scroll"}},
  };
  for (auto& c : cases) {
    log_.clear();
    c.act();
    EXPECT_EQ(log_, c.expected) << c.name;
  }
  (void)other;
}

TEST_F(UIToolkitTest, ControlsTakeClicksDragsAndValues) {
  auto* group = canvas_->gameObject()->AddComponent<ToggleGroup>();
  GameObject* ta = Box("ta", nullptr, {50, 50}, {-400, 0});
  GameObject* tb = Box("tb", nullptr, {50, 50}, {-300, 0});
  auto* a = ta->AddComponent<Toggle>();
  auto* b = tb->AddComponent<Toggle>();
  a->group(group);
  b->group(group);
  a->isOn(true);
  es_->Tap(tb);
  EXPECT_TRUE(b->isOn());
  EXPECT_FALSE(a->isOn());
  es_->Tap(tb);
  EXPECT_TRUE(b->isOn()) << "the last one on stays on";

  // The slider covers x 400 to 600 with its centre at (500, 100), so with a maximum of 10 each 20
  // pixels are worth 1.
  GameObject* sg = Box("slider", nullptr, {200, 20}, {0, -150});
  auto* slider = sg->AddComponent<Slider>();
  auto* handle = dynamic_cast<RectTransform*>(Box("handle", sg->transform(), {20, 30}, {0, 0})->transform());
  slider->handleRect = Ref<RectTransform>(handle);
  slider->maxValue(10.0f);
  slider->wholeNumbers(true);
  std::vector<float> values;
  slider->onValueChanged.Add([&](float v) { values.push_back(v); });
  es_->Drag(0, {450, 100}, {560, 100}, 2);  // from 2.5 to 8
  EXPECT_EQ(slider->value(), 8.0f);
  // The press at 450 already sets a value: 2.5, which whole numbers make 2.
  EXPECT_EQ(values.front(), 2.0f);
  EXPECT_FLOAT_EQ(handle->anchorMin().x, 0.8f) << "the handle stands at the value";
  EXPECT_FLOAT_EQ(handle->anchorMax().x, 0.8f);
  slider->direction(Slider::Direction::BottomToTop);
  slider->value(3.0f);
  EXPECT_FLOAT_EQ(handle->anchorMin().y, 0.3f) << "along the slider's direction";
  EXPECT_FLOAT_EQ(handle->anchorMin().x, 0.8f);
  slider->direction(Slider::Direction::LeftToRight);
  slider->value(8.0f);
  // A tap at the slider's centre would otherwise set 5, so the unchanged 8 shows the block.
  sg->AddComponent<CanvasGroup>()->interactable(false);
  es_->Tap(sg);
  EXPECT_EQ(slider->value(), 8.0f) << "a group that is not interactable blocks it";

  GameObject* view = Box("view", nullptr, {100, 100}, {300, 100});
  // The view spans y 300 to 400 and the content 100 to 400, so their tops meet. The travel is 300
  // − 100 = 200 units.
  GameObject* content = Box("content", view->transform(), {100, 300}, {0, -100});
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->content(dynamic_cast<RectTransform*>(content->transform()));
  scroll->horizontal(false);
  EXPECT_NEAR(scroll->normalizedPosition().y, 1.0f, 1e-4f) << "top of the content shown";
  // The press lands on the content and the drag goes to the ScrollRect above it, which keeps
  // following the pointer after it leaves the view at 400.
  es_->Drag(0, {800, 320}, {800, 520}, 4);  // up by 200: to the bottom and no further
  EXPECT_NEAR(scroll->normalizedPosition().y, 0.0f, 1e-4f);
  EXPECT_EQ(dynamic_cast<RectTransform*>(content->transform())->anchoredPosition(), Vector2(0, 100));

  GameObject* dg = Box("dropdown", nullptr, {100, 40}, {0, 200});
  auto* dropdown = dg->AddComponent<Dropdown>();
  // The caption covers the whole dropdown, so the tap lands on it and has to climb to the control.
  GameObject* caption = Box("caption", dg->transform(), {100, 40}, {0, 0});
  dropdown->captionText(caption->AddComponent<Text>());
  dropdown->options({"zh-tw", "en", "ja-jp"});
  es_->Tap(dg);
  EXPECT_TRUE(dropdown->IsExpanded());
  dropdown->Choose(5);
  EXPECT_EQ(dropdown->value(), 2);
  EXPECT_EQ(dropdown->captionText()->text(), "ja-jp");
}

TEST(RichTextTest, TagsTakeNoRoomAndColourTheirCharacters) {
  TextGenerator plain, rich;
  TextGenerationSettings s;
  s.fontSize = 20.0f;
  s.generationExtents = {1000.0f, 100.0f};
  plain.Populate("ab", s);
  // Indices into colors and hasColor count the source's characters, tags included: a is 0, the 15
  // characters of the colour tag are 1 to 15, and b is 16.
  rich.Populate("a<color=#ff0000>b</color><b></b>", s);
  EXPECT_EQ(rich.preferredWidth(), plain.preferredWidth());
  ASSERT_EQ(rich.hasColor().size(), rich.characters().size());
  EXPECT_FALSE(rich.hasColor()[0]);
  EXPECT_TRUE(rich.hasColor()[16]);
  EXPECT_EQ(rich.colors()[16], Color(1, 0, 0, 1));
  // With rich text off the tag is drawn as ordinary characters and so takes room.
  s.richText = false;
  rich.Populate("a<b>", s);
  EXPECT_GT(rich.preferredWidth(), plain.preferredWidth());
}

TEST(RichTextTest, ColourTagsTakeNamesAndQuotedValues) {
  TextGenerator rich;
  TextGenerationSettings s;
  s.fontSize = 20.0f;
  s.generationExtents = {1000.0f, 100.0f};
  const struct {
    const char* tag;
    Color colour;
  } cases[] = {{"<color=\"orange\">", Color(1, 165.0f / 255.0f, 0, 1)},
               {"<color=red>", Color(1, 0, 0, 1)},
               {"<color=\"#00ff00\">", Color(0, 1, 0, 1)}};
  for (const auto& c : cases) {
    const std::string text = std::string("a") + c.tag + "b</color>";
    rich.Populate(text, s);
    // The a takes index 0 and the tag the next size() places, so b comes right after.
    const size_t b = 1 + std::string(c.tag).size();
    ASSERT_LT(b, rich.hasColor().size()) << c.tag;
    EXPECT_FALSE(rich.hasColor()[0]) << c.tag;
    EXPECT_TRUE(rich.hasColor()[b]) << c.tag;
    EXPECT_EQ(rich.colors()[b], c.colour) << c.tag;
  }
  // A name the tag does not know opens no colour.
  rich.Populate("a<color=\"sunset\">b</color>", s);
  // The quoted tag is 16 characters long, so b is at 17.
  EXPECT_FALSE(rich.hasColor()[17]);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(UIToolkitTest, TypedUnitsPassTheInputValidationsInOrderAndBrokenPairsAreDropped) {
  // The order shows in the result: with the filter first, the small x would pass it and "axb"
  // would end as "AXB" instead of "AB".
  auto upperThenDropX = [](InputField& input) {
    input.AddValidateInput([](const std::string&, int32_t, char16_t c) -> char16_t {
      return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
    });
    input.AddValidateInput([](const std::string&, int32_t, char16_t c) -> char16_t { return c == u'X' ? 0 : c; });
  };
  // Removes the second half of each surrogate pair, leaving a lone high half for Type to discard
  // when b arrives.
  auto dropLowSurrogates = [](InputField& input) {
    input.AddValidateInput([](const std::string&, int32_t, char16_t c) -> char16_t {
      return c >= 0xDC00 && c < 0xE000 ? 0 : c;
    });
  };
  struct Case {
    const char* name;
    std::function<void(InputField&)> validations;
    std::string before, typed, after;
    int32_t limit;
  } cases[] = {
      {"no validation", nullptr, "a", "b\xE5\x90\x8D\xF0\x9F\x98\x80", "ab\xE5\x90\x8D\xF0\x9F\x98\x80", 0},
      {"in order", upperThenDropX, "", "axb", "AB", 0},
      {"half a pair", dropLowSurrogates, "", "a\xF0\x9F\x98\x80" "b", "ab", 0},
      {"limit", nullptr, "ab", "cde", "abc", 3},
      {"broken byte", nullptr, "", "\xFF", "\xEF\xBF\xBD", 0},
  };
  for (const Case& c : cases) {
    // A new field for each case, because validations can be added but not removed.
    InputField& input = *GameObject::Create("Input")->AddComponent<InputField>();
    if (c.validations) c.validations(input);
    input.characterLimit(c.limit);
    // Set after the limit, which is applied when text is set; the "limit" case then cuts "abcde"
    // to "abc".
    input.text(c.before);
    input.Type(c.typed);
    EXPECT_EQ(input.text(), c.after) << c.name;
  }
  // The validation sees the text so far and the insert position in UTF-16 units.
  InputField& input = *GameObject::Create("Input")->AddComponent<InputField>();
  std::vector<int32_t> positions;
  input.AddValidateInput([&](const std::string&, int32_t at, char16_t c) {
    positions.push_back(at);
    return c;
  });
  // One emoji: four UTF-8 bytes but two UTF-16 units, so the typed letters go in at 2 and 3.
  input.text("\xF0\x9F\x98\x80");
  input.Type("ab");
  EXPECT_EQ(positions, (std::vector<int32_t>{2, 3}));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Records the mouse messages its object gets, as "<object>:<message>".
class MouseRecorder : public MonoBehaviour, public IMouseHandler {
 public:
  std::vector<std::string>* log = nullptr;
  void Note(const char* what) { log->push_back(gameObject()->name() + ":" + what); }
  void OnMouseDown() override { Note("down"); }
  void OnMouseDrag() override { Note("drag"); }
  void OnMouseUp() override { Note("up"); }
  void OnMouseEnter() override { Note("enter"); }
  void OnMouseExit() override { Note("exit"); }
};

// The device's pointer reaches the area an object covers, as a collider would: through the UI
// objects drawn over it, but not through a button's own press.
TEST_F(UIToolkitTest, TheDevicePointerSendsMouseMessagesToTheAreaUnderItUnlessAButtonTakesThePress) {
  GameObject* area = Box("area", nullptr, {400.0f, 400.0f}, {0.0f, 0.0f});
  area->AddComponent<MouseRecorder>()->log = &log_;
  // Drawn over the whole area with no handlers of its own, so messages have to reach the area
  // through it.
  Box("ground", area->transform(), {400.0f, 400.0f}, {0.0f, 0.0f});
  // The Recorder gives this box the down and click handlers a button has. It writes to the same
  // log, so an empty log later means neither it nor the area heard anything.
  Box("button", area->transform(), {50.0f, 50.0f}, {100.0f, 100.0f}, true);
  log_.clear();
  Canvas::ForceUpdateCanvases();
  Mouse& mouse = InputSystem::mouse();
  Touchscreen& touch = InputSystem::touchscreen();
  const Vector2 centre{500.0f, 250.0f};
  const Vector2 onButton = CanvasLayout::ScreenRectOf(dynamic_cast<RectTransform*>(area->transform()->Find("button"))).center();

  // Over the ground: enter, down, a drag each frame held (also off the area), up where released.
  mouse.MoveTo(centre);
  Step();
  mouse.Press("leftButton");
  Step();
  // The press frame gives only the down; this frame gives the first drag.
  Step();
  // Far off the area: the held press still drags there, then the exit follows.
  mouse.MoveTo({990.0f, 10.0f});
  Step();
  mouse.Release("leftButton");
  Step();
  EXPECT_EQ(log_, (std::vector<std::string>{"area:enter", "area:down", "area:drag", "area:drag", "area:exit", "area:up"}));

  // On the button: the button's press alone.
  log_.clear();
  mouse.MoveTo(onButton);
  Step();
  mouse.Press("leftButton");
  Step();
  mouse.Release("leftButton");
  Step();
  EXPECT_TRUE(log_.empty()) << "a button takes its own press";

  // The first touch presses as the mouse does; an inactive area hears nothing.
  log_.clear();
  // A touch brings no enter, unlike the mouse.
  touch.BeginTouch(3, centre);
  Step();
  touch.EndTouch(3);
  Step();
  Step();
  EXPECT_EQ(log_, (std::vector<std::string>{"area:down", "area:up"}));
  log_.clear();
  area->SetActive(false);
  touch.BeginTouch(4, centre);
  Step();
  touch.EndTouch(4);
  Step();
  EXPECT_TRUE(log_.empty());
}

// Records the frames the pointer is over its object and a release over the object pressed.
class MouseOverRecorder : public MonoBehaviour, public IMouseHandler {
 public:
  std::vector<std::string>* log = nullptr;
  void OnMouseUp() override { log->push_back("up"); }
  void OnMouseOver() override { log->push_back("over"); }
  void OnMouseUpAsButton() override { log->push_back("upAsButton"); }
};

// A scene button hears each frame the pointer rests on it, and a click only when the release
// happens over the object the press went down on.
TEST_F(UIToolkitTest, TheDevicePointerSendsOverEachFrameAndUpAsButtonOnlyForAReleaseOverThePressedObject) {
  GameObject* area = Box("area", nullptr, {400.0f, 400.0f}, {0.0f, 0.0f});
  area->AddComponent<MouseOverRecorder>()->log = &log_;
  Canvas::ForceUpdateCanvases();
  Mouse& mouse = InputSystem::mouse();
  const Vector2 centre{500.0f, 250.0f};
  mouse.MoveTo({990.0f, 10.0f});
  Step();
  log_.clear();
  mouse.MoveTo(centre);
  Step();
  Step();
  EXPECT_EQ(log_, (std::vector<std::string>{"over", "over"})) << "a resting pointer is over the area each frame";
  log_.clear();
  mouse.Press("leftButton");
  Step();
  mouse.Release("leftButton");
  Step();
  // The first over belongs to the press frame; in the release frame up and upAsButton come before
  // over.
  EXPECT_EQ(log_, (std::vector<std::string>{"over", "up", "upAsButton", "over"}));
  log_.clear();
  mouse.Press("leftButton");
  Step();
  mouse.MoveTo({990.0f, 10.0f});
  Step();
  mouse.Release("leftButton");
  Step();
  // The up still goes to the object pressed, but with the pointer away there is neither an over
  // nor an upAsButton.
  EXPECT_EQ(log_, (std::vector<std::string>{"over", "up"})) << "released elsewhere: no click";
}

// A culled graphic takes no pointer hit, so the one behind it does; unculled it takes them again.
// A mask's clipping list holds the graphics registered with it until they are taken out.
TEST_F(UIToolkitTest, ACulledGraphicLetsThePointerThroughAndAMaskListsWhatItClips) {
  // Both boxes cover the same place and front is the later sibling, so only culling can change the
  // answer.
  GameObject* back = Box("back", nullptr, {200.0f, 200.0f}, {0.0f, 0.0f});
  GameObject* front = Box("front", nullptr, {200.0f, 200.0f}, {0.0f, 0.0f});
  auto* frontImage = front->GetComponent<Image>();
  const Vector2 centre{500.0f, 250.0f};
  EXPECT_EQ(Hit(centre), front);
  MaskClipping::SetCulled(frontImage, true);
  EXPECT_EQ(Hit(centre), back);
  MaskClipping::SetCulled(frontImage, false);
  EXPECT_EQ(Hit(centre), front);

  auto* mask = back->AddComponent<Mask>();
  EXPECT_FALSE(MaskClipping::IsRegistered(mask, frontImage));
  MaskClipping::Register(mask, frontImage);
  EXPECT_TRUE(MaskClipping::IsRegistered(mask, frontImage));
  MaskClipping::Unregister(mask, frontImage);
  EXPECT_FALSE(MaskClipping::IsRegistered(mask, frontImage));
}

// Where no UI lies under the pointer, a scene object is touched through the camera that shows the
// point: the nearest collider along its ray, within its far plane, on a layer the camera shows.
TEST_F(UIToolkitTest, ThePointerTouchesTheNearestColliderTheFrontCameraSeesWhereNoUILies) {
  GameObject* eye = GameObject::Create("Eye");
  eye->transform()->position({0.0f, 0.0f, -10.0f});
  auto* camera = eye->AddComponent<Camera>();
  // From z −10 a far plane of 30 reaches z 20, so the ball at 40 is out of range.
  camera->farClipPlane(30.0f);
  auto place = [&](const char* name, Vector3 at, bool sphere, int32_t layer = 0) {
    GameObject* go = GameObject::Create(name);
    go->layer(layer);
    go->transform()->position(at);
    if (sphere)
      go->AddComponent<SphereCollider>()->radius = 1.0f;
    else
      go->AddComponent<BoxCollider>();
    go->AddComponent<MouseRecorder>()->log = &log_;
    return go;
  };
  // The nearest of all lies on a layer the camera leaves out.
  camera->cullingMask(~(1 << 5));
  GameObject* nearBox = place("near", {0.0f, 0.0f, 0.0f}, false);
  GameObject* farBall = place("far", {0.0f, 0.0f, 6.0f}, true);
  place("hidden", {0.0f, 0.0f, -5.0f}, true, 5);
  place("beyond", {0.0f, 0.0f, 40.0f}, true);
  Canvas::ForceUpdateCanvases();
  const Vector2 centre{500.0f, 250.0f};
  // The cases build on one another: an object switched off in one stays off for those after it.
  struct Case {
    const char* what;
    std::function<void()> arrange;
    GameObject* touched;
  } cases[] = {
      {"the nearest shown of those on the ray", [] {}, nearBox},
      {"the one behind once the nearer goes", [&] { nearBox->SetActive(false); }, farBall},
      {"none beyond the far plane", [&] { farBall->SetActive(false); }, nullptr},
  };
  for (const Case& c : cases) {
    c.arrange();
    EXPECT_EQ(MouseEvents::TargetAt(centre), c.touched) << c.what;
  }
  nearBox->SetActive(true);
  EXPECT_EQ(MouseEvents::TargetAt({20.0f, 20.0f}), nullptr) << "off the collider's side";
  // A press there reaches the object's handlers as a UI area's would.
  log_.clear();
  Mouse& mouse = InputSystem::mouse();
  mouse.MoveTo(centre);
  Step();
  mouse.Press("leftButton");
  Step();
  mouse.Release("leftButton");
  Step();
  EXPECT_EQ(log_, (std::vector<std::string>{"near:enter", "near:down", "near:up"}));
  // A UI element over the point comes first, as the UI lies in front of the scene.
  Box("cover", nullptr, {2000.0f, 1000.0f}, {0.0f, 0.0f});
  Canvas::ForceUpdateCanvases();
  // The cover has no mouse handler, so the target is null rather than the box behind it.
  EXPECT_EQ(MouseEvents::TargetAt(centre), nullptr);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A released drag glides on at the drag's speed, slowing each frame, and ends at the bounds;
// without inertia, or once stopped, the content stays where it is.
TEST_F(UIToolkitTest, AReleasedDragGlidesOnSlowingDownUntilItStopsOrMeetsTheBounds) {
  GameObject* view = Box("view", nullptr, {100, 100}, {0, 0});
  GameObject* content = Box("content", view->transform(), {100, 3000}, {0, 0});
  auto* rt = dynamic_cast<RectTransform*>(content->transform());
  // With pivot and anchors at the top, anchoredPosition.y is the distance scrolled, from 0 to 3000
  // − 100 = 2900.
  rt->pivot({0.5f, 1.0f});
  rt->anchorMin({0.5f, 1.0f});
  rt->anchorMax({0.5f, 1.0f});
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->content(rt);
  scroll->horizontal(false);
  // Calls the ScrollRect's handlers directly, without the event system or its threshold. Each drag
  // is followed by one frame, so the speed has a time to be measured over.
  auto drag = [&](int frames, float perFrame) {
    PointerEventData e;
    e.button = PointerEventData::InputButton::Left;
    scroll->OnBeginDrag(e);
    for (int i = 0; i < frames; ++i) {
      e.delta = {0.0f, perFrame};
      scroll->OnDrag(e);
      Step();
    }
    scroll->OnEndDrag(e);
  };
  ASSERT_TRUE(scroll->inertia());
  drag(10, 10.0f);
  const float released = rt->anchoredPosition().y;
  // 10 / 0.016 is 625 units a second; the bound leaves wide room below that.
  EXPECT_GT(scroll->velocity().y, 300.0f) << "about 10 units a frame of 16 ms";
  Step();
  const float first = rt->anchoredPosition().y - released;
  EXPECT_GT(first, 2.0f) << "it glides on";
  StepFrames(5);
  const float before = rt->anchoredPosition().y;
  Step();
  EXPECT_LT(rt->anchoredPosition().y - before, first) << "slower frame by frame";
  StepSeconds(5.0);
  EXPECT_EQ(scroll->velocity().y, 0.0f) << "and it comes to rest";
  const float rest = rt->anchoredPosition().y;
  StepFrames(3);
  EXPECT_EQ(rt->anchoredPosition().y, rest);

  // A fast fling ends at the bottom and goes no further.
  drag(5, 400.0f);
  StepSeconds(3.0);
  EXPECT_NEAR(scroll->normalizedPosition().y, 0.0f, 1e-4f);
  EXPECT_EQ(scroll->velocity().y, 0.0f);

  // Without inertia, or once stopped, nothing glides.
  scroll->normalizedPosition({0.0f, 1.0f});
  // The first run releases without inertia, the second with it but stops straight after the
  // release.
  for (bool off : {true, false}) {
    SCOPED_TRACE(off ? "inertia off" : "stopped");
    scroll->inertia(!off);
    drag(10, 10.0f);
    if (!off) scroll->StopMovement();
    const float at = rt->anchoredPosition().y;
    StepFrames(10);
    EXPECT_EQ(rt->anchoredPosition().y, at);
  }
}

}  // namespace
}  // namespace engine
