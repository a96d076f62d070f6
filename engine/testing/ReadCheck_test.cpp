#include "engine/testing/ReadCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/object/RectTransform.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Outline.h"
#include "engine/ui/PreserveAspect.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// A small page of a 1000 x 500 screen, built element by element, that breaks each rule of the
// check once beside elements that keep them.
class ReadCheckTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Screen::SetResolution(1000, 500);
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    canvas_ = GameObject::CreateUI("Page")->AddComponent<Canvas>();
  }
  void TearDown() override {
    Screen::ResetForTests();
    EngineFixture::TearDown();
  }
  GameObject* Node(const char* name, Transform* parent, Vector2 size, Vector2 pos) {
    GameObject* go = GameObject::CreateUI(name, parent ? parent : canvas_->transform());
    auto* rt = dynamic_cast<RectTransform*>(go->transform());
    rt->sizeDelta(size);
    rt->anchoredPosition(pos);
    return go;
  }
  Text* Label(const char* name, Transform* parent, Vector2 size, Vector2 pos, const char* text,
              TextAnchor anchor = TextAnchor::MiddleCenter) {
    auto* t = Node(name, parent, size, pos)->AddComponent<Text>();
    t->text(text);
    t->fontSize(20);
    t->alignment(anchor);
    t->raycastTarget(false);
    return t;
  }
  GameObject* ButtonAt(const char* name, Vector2 size, Vector2 pos) {
    GameObject* go = Node(name, nullptr, size, pos);
    go->AddComponent<Image>();
    go->AddComponent<Button>();
    return go;
  }
  // The page's faults as rule and object name.
  std::set<std::pair<std::string, std::string>> Faults(const testing::ReadCheckOptions& o = {}) {
    std::set<std::pair<std::string, std::string>> out;
    for (const testing::ReadFault& f : testing::CheckReadable(o))
      out.emplace(f.rule, f.path.substr(f.path.rfind('/') + 1));
    return out;
  }
  // Elements that keep every rule: a centred button label, a title, a picture with its sprite.
  void AGoodPage() {
    GameObject* ok = ButtonAt("Ok", {200, 80}, {-300, 150});
    Label("Label", ok->transform(), {200, 80}, {0, 0}, "OK");
    Label("Title", nullptr, {400, 60}, {100, 200}, "Settings", TextAnchor::MiddleLeft);
    Node("Icon", nullptr, {64, 64}, {300, 150})->AddComponent<Image>()->sprite(std::make_shared<Sprite>());
    // A panel slid wholly off the screen is not shown, its texts neither.
    GameObject* away = Node("SlidAway", nullptr, {400, 100}, {0, 600});
    away->AddComponent<Image>();
    Label("Caption", away->transform(), {400, 100}, {0, 0}, "QUEST");
    // A banner that is no button, its label centred in it.
    GameObject* banner = Node("Banner", nullptr, {120, 40}, {-50, 60});
    banner->AddComponent<Image>();
    Label("Name", banner->transform(), {120, 40}, {0, 0}, "NEW");
  }
  Canvas* canvas_ = nullptr;
};

TEST_F(ReadCheckTest, AGoodPageHasNoFaultAndABadOneBreaksEachRuleOnce) {
  AGoodPage();
  EXPECT_EQ(Faults(), (std::set<std::pair<std::string, std::string>>{})) << testing::Describe(testing::CheckReadable({}));

  // A long line in a small box that may overflow it.
  Text* spill = Label("Spill", nullptr, {100, 30}, {-300, 50}, "a line much longer than its box");
  spill->horizontalOverflow(HorizontalWrapMode::Overflow);
  // Three lines in a mask one line high.
  GameObject* window = Node("Window", nullptr, {300, 30}, {200, 50});
  window->AddComponent<Image>();
  window->AddComponent<Mask>();
  Label("Lines", window->transform(), {300, 90}, {0, -30}, "one\ntwo\nthree", TextAnchor::UpperLeft);
  // Two texts in one place.
  Label("Price", nullptr, {200, 30}, {-300, -20}, "100 coins", TextAnchor::MiddleLeft);
  Label("Stock", nullptr, {200, 30}, {-300, -20}, "3 left", TextAnchor::MiddleLeft);
  // A Chinese text on an English page.
  Label("Greeting", nullptr, {200, 30}, {100, -20}, "\xE4\xBD\xA0\xE5\xA5\xBD");
  // A button whose label takes the default place, its top left.
  GameObject* go = ButtonAt("Go", {300, 80}, {-300, -120});
  Label("Label", go->transform(), {300, 80}, {0, 0}, "GO", TextAnchor::UpperLeft);
  // A strip laid over the middle of a button.
  ButtonAt("Start", {200, 100}, {300, -120});
  Node("Strip", nullptr, {400, 30}, {300, -120})->AddComponent<Image>();
  // A picture without its sprite, a star mark and a card's art without theirs.
  Node("ItemIcon", nullptr, {64, 64}, {100, -200})->AddComponent<Image>();
  Node("Star2", nullptr, {30, 30}, {200, -200})->AddComponent<Image>();
  GameObject* card = Node("StageCard", nullptr, {80, 80}, {400, -200});
  Node("Art", card->transform(), {60, 60}, {0, 0})->AddComponent<Image>();
  Node("Start", nullptr, {60, 30}, {-430, -220})->AddComponent<Image>();  // a plain plate, a bar
  // A selected tab or a tag, no button, whose text fills it at the default place.
  GameObject* tag = Node("Selected", nullptr, {120, 40}, {-50, 130});
  tag->AddComponent<Image>();
  Label("Tag", tag->transform(), {120, 40}, {0, 0}, "HOT", TextAnchor::UpperLeft);
  // Small print no player reads.
  Label("Fine", nullptr, {200, 30}, {300, 100}, "terms apply")->fontSize(4);

  EXPECT_EQ(Faults(), (std::set<std::pair<std::string, std::string>>{{"spills", "Spill"},
                                                                      {"cut", "Lines"},
                                                                      {"overlap", "Price"},
                                                                      {"language", "Greeting"},
                                                                      {"label", "Label"},
                                                                      {"label", "Tag"},
                                                                      {"covered", "Start"},
                                                                      {"no picture", "ItemIcon"},
                                                                      {"no picture", "Star2"},
                                                                      {"no picture", "Art"},
                                                                      {"small", "Fine"}}))
      << testing::Describe(testing::CheckReadable({}));
}

// A text is held to the size its glyphs are drawn at on the screen: its font size after best fit,
// through the canvas's scale (a layout made for a wider screen drawn on a phone's) and the scale
// of the objects above it (a panel drawn larger than its layout).
TEST_F(ReadCheckTest, ATextIsReadAtTheSizeItIsDrawnAtOnTheScreen) {
  struct Case {
    const char* what;
    int32_t fontSize;
    float canvasScale, panelScale;
    bool bestFitInASmallBox;  // best fit down to 6 in a box 8 high
    float least;  // under 0: the options' own least size
    bool small;
  } cases[] = {
      {"a plain line", 20, 1.0f, 1.0f, false, 10.0f, false},
      {"a size under the least", 9, 1.0f, 1.0f, false, 10.0f, true},
      {"a reference layout drawn at 0.375", 20, 0.375f, 1.0f, false, 10.0f, true},
      {"the same at 0.6", 20, 0.6f, 1.0f, false, 10.0f, false},
      {"a small font in a panel drawn twice its size", 9, 1.0f, 2.0f, false, 10.0f, false},
      {"a plain font in a panel drawn at 0.4", 20, 1.0f, 0.4f, false, 10.0f, true},
      {"best fit shrinks it to what its box holds", 40, 1.0f, 1.0f, true, 10.0f, true},
      {"no least size", 9, 1.0f, 1.0f, false, 0.0f, false},
      // A lobby's layout on the phone, its reference scaled to 0.3: 28 draws at 8.4 px, 30 at 9.
      {"the lobby's 28 under the default least", 28, 0.3f, 1.0f, false, -1.0f, true},
      {"the lobby's 30 at the default least", 30, 0.3f, 1.0f, false, -1.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    canvas_->scaleFactor(c.canvasScale);
    GameObject* panel = Node("Panel", nullptr, {400, 100}, {0, 0});
    panel->transform()->localScale({c.panelScale, c.panelScale, 1.0f});
    Text* line = Label("Line", panel->transform(), {400, c.bestFitInASmallBox ? 8.0f : 100.0f}, {0, 0}, "Story progress");
    line->fontSize(c.fontSize);
    if (c.bestFitInASmallBox) {
      line->resizeTextForBestFit(true);
      line->resizeTextMinSize(6);
      line->resizeTextMaxSize(c.fontSize);
    }
    testing::ReadCheckOptions o;
    if (c.least >= 0.0f) o.leastReadablePixels = c.least;
    EXPECT_EQ(Faults(o).count({"small", "Line"}) == 1, c.small) << testing::Describe(testing::CheckReadable(o));
    Object::DestroyImmediate(panel);
  }
  canvas_->scaleFactor(1.0f);
  // Glyphs drawn larger under a scaled panel reach as far as they are drawn: over a caption beside
  // the panel that their unscaled layout would leave clear.
  GameObject* panel = Node("Panel", nullptr, {200, 40}, {-200, 0});
  panel->transform()->localScale({2.0f, 2.0f, 1.0f});
  Label("Name", panel->transform(), {200, 40}, {0, 0}, "Quartermaster Ysolde", TextAnchor::MiddleLeft)
      ->horizontalOverflow(HorizontalWrapMode::Overflow);
  Label("Caption", nullptr, {100, 40}, {10, 0}, "Level", TextAnchor::MiddleLeft);
  const auto faults = Faults();
  EXPECT_EQ(faults.count({"overlap", "Name"}), 1u) << testing::Describe(testing::CheckReadable({}));
}

// An image the game fetches a named picture for is a plain block without it, whatever its name
// and shape: a tall book cover is no small square and its name names no picture.
TEST_F(ReadCheckTest, AnImageTheGameAsksAPictureForIsAPlainBlockWithoutIt) {
  Node("Book0", nullptr, {200, 280}, {-200, 0})->AddComponent<Image>();
  Node("Book1", nullptr, {200, 280}, {100, 0})->AddComponent<Image>()->sprite(std::make_shared<Sprite>());
  Node("Shelf", nullptr, {200, 280}, {400, 0})->AddComponent<Image>();
  EXPECT_EQ(Faults(), (std::set<std::pair<std::string, std::string>>{})) << "by its name alone, no picture belongs there";
  testing::ReadCheckOptions asks;
  asks.asksForPicture = [](const GameObject& go) { return go.name().rfind("Book", 0) == 0; };
  EXPECT_EQ(Faults(asks), (std::set<std::pair<std::string, std::string>>{{"no picture", "Book0"}}))
      << testing::Describe(testing::CheckReadable(asks));
}

// A button's labels that do not fill it are held to the middle of their own boxes too: a price
// under the button's caption, a tab's name in the room left of its icon.
TEST_F(ReadCheckTest, AButtonsLabelsThatDoNotFillItAreHeldToTheMiddleOfTheirOwnBoxes) {
  struct Case {
    const char* what;
    bool caption;     // a caption above it in the button's upper part, the label its second text
    Vector2 size;     // the label's box, in a 360 x 150 button
    Vector2 at;
    TextAnchor anchor;
    bool fault;
  };
  const Case cases[] = {
      {"a price under the caption at the default place", true, {360, 40}, {0, -30}, TextAnchor::UpperLeft, true},
      {"a price under the caption, centred", true, {360, 40}, {0, -30}, TextAnchor::MiddleCenter, false},
      {"a tab's name left of its icon at the default place", false, {200, 110}, {-55, 0}, TextAnchor::UpperLeft, true},
      {"a tab's name centred in the room left of its icon", false, {200, 110}, {-55, 0}, TextAnchor::MiddleCenter, false},
      {"a name its template sets to the left", false, {200, 110}, {-55, 0}, TextAnchor::MiddleLeft, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* tab = ButtonAt("Tab", {360, 150}, {0, 0});
    if (c.caption) Label("Caption", tab->transform(), {360, 40}, {0, 30}, "BUY");
    Label("Name", tab->transform(), c.size, c.at, "Daily", c.anchor);
    const auto faults = Faults();
    EXPECT_EQ(faults.count({"label", "Name"}) == 1, c.fault) << testing::Describe(testing::CheckReadable({}));
    EXPECT_EQ(faults.count({"label", "Caption"}), 0u);
    Object::DestroyImmediate(tab);
  }
}

TEST_F(ReadCheckTest, ATagsTextAtTheDefaultPlaceIsHeldToThePlateUnderItBeItItsParentOrItsSibling) {
  struct Case {
    const char* what;
    bool sibling;      // the plate beside the text under one parent (a row's backer), not its parent
    float plateH;      // a plate barely taller than its text's glyphs still frames its label
    Vector2 plateAt;   // where the plate stands, the text standing at the row's origin
    TextAnchor anchor;
    bool fault;
  };
  const Case cases[] = {
      {"a text filling its parent plate", false, 40, {0, 0}, TextAnchor::UpperLeft, true},
      {"a tall text on a plate its own height", false, 26, {0, 0}, TextAnchor::UpperLeft, true},
      {"a backer beside the text, covering it", true, 40, {0, 0}, TextAnchor::UpperLeft, true},
      {"a backer a little off the text still frames it", true, 40, {-5, 0}, TextAnchor::UpperLeft, true},
      {"a centred text on its backer", true, 40, {0, 0}, TextAnchor::MiddleCenter, false},
      {"a backer away from the text", true, 40, {0, 80}, TextAnchor::UpperLeft, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* row = Node("Row", nullptr, {400, 200}, {0, 0});
    Transform* plateParent = row->transform();
    GameObject* plate = Node("Backer", plateParent, {200, c.plateH}, c.plateAt);
    plate->AddComponent<Image>()->color(Color(0.75f, 0.9f, 0.75f, 1.0f));
    Text* tag = Label("Public", c.sibling ? row->transform() : plate->transform(), {200, c.plateH},
                      c.sibling ? Vector2{0, 0} : Vector2{0, 0}, "Public", c.anchor);
    tag->color(Color(0.2f, 0.4f, 0.3f, 1.0f));
    const auto faults = Faults();
    EXPECT_EQ(faults.count({"label", "Public"}) == 1, c.fault) << testing::Describe(testing::CheckReadable({}));
    Object::DestroyImmediate(row);
  }
}

TEST_F(ReadCheckTest, AScrollViewLetsItsRowsPassItsMaskOnlyTheWayItScrolls) {
  struct Case {
    const char* what;
    bool across, down;  // the ways the view scrolls
    bool carousel;      // no scroll view: a carousel the caller names pages its cards across
    Vector2 lineAt;     // where the line stands in the view's 300 x 100 mask
    Vector2 lineSize;
    bool cut;
  };
  const Case cases[] = {
      {"a row scrolled half below a list's foot", false, true, false, {0, -50}, {280, 30}, false},
      {"a line too wide for a list that scrolls down", false, true, false, {60, 0}, {400, 30}, true},
      {"a line past the side of a strip that scrolls across", true, false, false, {120, 0}, {400, 30}, false},
      {"a row half below a strip that scrolls across", true, false, false, {0, -50}, {280, 30}, true},
      {"a line inside the mask", false, true, false, {0, 0}, {280, 30}, false},
      {"a card's line past the side of a carousel paging", false, false, true, {120, 0}, {400, 30}, false},
      {"a card's line half below a carousel's mask", false, false, true, {0, -50}, {280, 30}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* view = Node("View", nullptr, {300, 100}, {0, 0});
    view->AddComponent<Image>()->color(Color(0.1f, 0.1f, 0.1f, 1.0f));
    view->AddComponent<Mask>();
    if (!c.carousel) {
      ScrollRect* scroll = view->AddComponent<ScrollRect>();
      scroll->horizontal(c.across);
      scroll->vertical(c.down);
    }
    Text* line = Label("Line", view->transform(), c.lineSize, c.lineAt,
                       "defence rises by five in every turn of the battle", TextAnchor::MiddleLeft);
    line->horizontalOverflow(HorizontalWrapMode::Wrap);
    line->color(Color::white());
    testing::ReadCheckOptions o;
    o.slidesAcross = [](const GameObject& go) { return go.name() == "View"; };
    // The mask's cut, not the lines the line's own low box drops.
    const auto faults = testing::CheckReadable(o);
    const bool masked = std::any_of(faults.begin(), faults.end(), [](const testing::ReadFault& f) {
      return f.rule == "cut" && f.path.ends_with("/Line") && f.detail == "a mask cuts the glyphs";
    });
    EXPECT_EQ(masked, c.cut) << testing::Describe(faults);
    Object::DestroyImmediate(view);
  }
}

// A card's line halfway out of a carousel's mask as it pages: what the mask cuts away is not
// drawn, so neither the frame's bar beyond the mask covers it nor does it leave the screen. The
// same line with no mask is drawn under the bar and past the screen's edge.
TEST_F(ReadCheckTest, WhatAMaskCutsAwayIsNeitherCoveredNorOffTheScreen) {
  using Found = std::set<std::pair<std::string, std::string>>;
  struct Case {
    const char* what;
    bool masked;
    Found faults;
  } cases[] = {
      {"under the carousel's mask", true, {}},
      {"with no mask", false, {{"cut", "Line"}, {"spills", "Line"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The view's right edge stands at 950 of the 1000 wide screen; the bar just beyond it.
    GameObject* view = Node("View", nullptr, {300, 100}, {300, 0});
    view->AddComponent<Image>()->color(Color(0.1f, 0.1f, 0.1f, 1.0f));
    if (c.masked) view->AddComponent<Mask>();
    Text* line = Label("Line", view->transform(), {400, 30}, {250, 0}, "defence rises by five", TextAnchor::MiddleLeft);
    line->color(Color::white());
    GameObject* bar = Node("Bar", nullptr, {30, 120}, {465, 0});
    bar->AddComponent<Image>()->color(Color(0.85f, 0.62f, 0.25f, 1.0f));
    testing::ReadCheckOptions o;
    o.slidesAcross = [](const GameObject& go) { return go.name() == "View"; };
    EXPECT_EQ(Faults(o), c.faults) << testing::Describe(testing::CheckReadable(o));
    Object::DestroyImmediate(view);
    Object::DestroyImmediate(bar);
  }
}

TEST_F(ReadCheckTest, AnOpaqueStripOverPartOfATextCutsItAndTheRootsLimitTheCheck) {
  // The dim behind a popup closes it when pressed: it lies under the page by design.
  ButtonAt("Dim", {1000, 500}, {0, 0})->GetComponent<Image>()->color(Color(0, 0, 0, 0.5f));
  GameObject* page = Node("Content", nullptr, {1000, 500}, {0, 0});
  page->AddComponent<Image>()->color(Color(0.9f, 0.9f, 0.8f, 1.0f));
  Label("PageTitle", page->transform(), {400, 60}, {0, 200}, "Profile");
  // The top strip, drawn after the page, over the upper half of its title.
  Node("TopStrip", nullptr, {1000, 40}, {0, 222})->AddComponent<Image>();
  EXPECT_EQ(Faults(), (std::set<std::pair<std::string, std::string>>{{"cut", "PageTitle"}}));
  // A translucent strip lets the title be read.
  GameObject::Find("TopStrip")->GetComponent<Image>()->color(Color(0, 0, 0, 0.5f));
  EXPECT_TRUE(Faults().empty());
  GameObject::Find("TopStrip")->GetComponent<Image>()->color(Color::white());
  testing::ReadCheckOptions other;
  other.roots = {Node("Elsewhere", nullptr, {10, 10}, {0, 0})};
  EXPECT_TRUE(Faults(other).empty()) << "only what is under the roots is checked";
}

TEST_F(ReadCheckTest, AnItemTileKeepsItsIconsAspectAndItsCountBesideTheIconInAColourThatReads) {
  auto square = std::make_shared<Sprite>();
  square->rect = Rect(0, 0, 64, 64);
  // A tile as an item view draws it: a light plate, a square icon that keeps its aspect in a tall
  // box, its count in a dark colour under the icon.
  auto tile = [&](const char* name, Vector2 pos) {
    GameObject* t = Node(name, nullptr, {100, 160}, pos);
    t->AddComponent<Image>()->color(Color(0.95f, 0.95f, 0.9f, 1.0f));
    Image* icon = Node("Icon", t->transform(), {80, 110}, {0, 20})->AddComponent<Image>();
    icon->sprite(square);
    icon->gameObject()->AddComponent<PreserveAspect>();
    Text* count = Label("Count", t->transform(), {100, 30}, {0, -60}, "x 10");
    count->color(Color(0.2f, 0.12f, 0.1f, 1.0f));
    return std::pair{icon, count};
  };
  tile("Good", {-300, 0});
  EXPECT_EQ(Faults(), (std::set<std::pair<std::string, std::string>>{})) << testing::Describe(testing::CheckReadable({}));

  // The same tile's faults: the icon stretched over its tall box, the count white on the white
  // tile, and the count moved up over the icon.
  auto [stretchedIcon, whiteCount] = tile("Stretched", {0, 0});
  Object::DestroyImmediate(stretchedIcon->gameObject()->GetComponent<PreserveAspect>());
  whiteCount->color(Color::white());
  auto [icon, overCount] = tile("Covered", {300, 0});
  dynamic_cast<RectTransform*>(overCount->transform())->anchoredPosition({0, 0});
  // A resources bar's entry too narrow for its count: the count's first digits on its icon.
  GameObject* entry = Node("Entry", nullptr, {160, 60}, {0, -200});
  Image* coin = Node("Sprite", entry->transform(), {56, 56}, {-40, 0})->AddComponent<Image>();
  coin->sprite(square);
  Label("Count", entry->transform(), {200, 50}, {0, 0}, "10100");
  auto faults = testing::CheckReadable({});
  std::set<std::pair<std::string, std::string>> got;
  for (const testing::ReadFault& f : faults) got.emplace(f.rule, f.path.substr(f.path.find('/') + 1));
  EXPECT_EQ(got, (std::set<std::pair<std::string, std::string>>{
                     {"stretched", "Stretched/Icon"}, {"unreadable", "Stretched/Count"}, {"over icon", "Covered/Count"},
                     {"over icon", "Entry/Count"}}))
      << testing::Describe(faults);
}

TEST_F(ReadCheckTest, ASmallSquareDrawnAsAFlatBlockWithNothingOnItIsABlankPictureWhateverItsName) {
  auto textured = std::make_shared<Sprite>();
  textured->rect = Rect(0, 0, 32, 32);
  textured->texture = std::make_shared<Texture2D>(32, 32);
  auto bare = std::make_shared<Sprite>();  // a sprite whose picture never came
  bare->rect = Rect(0, 0, 32, 32);
  struct Case {
    const char* name;
    Vector2 size;
    std::shared_ptr<Sprite> sprite;
    const char* label;  // a text laid on it, or none
    bool blank;
    bool checkBox = false;  // the box of a check box, not ticked
    float alpha = 1.0f;
    bool overPicture = false;  // laid over a picture drawn before it
  } cases[] = {
      {"Crystal", {40, 40}, nullptr, nullptr, true},     // a map's mark drawn as a square
      {"Bubble", {36, 36}, bare, nullptr, true},          // a sprite with no picture behind it
      {"Marker", {40, 48}, nullptr, nullptr, true},       // nearly square
      {"Chest", {40, 40}, textured, nullptr, false},      // its picture
      {"RankPlate", {40, 40}, nullptr, "1", false},       // the plate under its number
      {"Bar", {120, 30}, nullptr, nullptr, false},        // a bar, not a square
      {"Panel", {400, 400}, nullptr, nullptr, false},     // a panel, not a mark
      {"Speck", {6, 6}, nullptr, nullptr, false},         // too small to read as a square
      {"AgreeBox", {40, 40}, nullptr, nullptr, false, true},  // an empty box to tick
      {"Veil", {40, 40}, nullptr, nullptr, false, false, 0.6f, true},   // a picture greyed out under it
      {"Mist", {40, 40}, nullptr, nullptr, true, false, 0.6f},          // see-through, over nothing
  };
  // Side by side along the bottom, the panel above them.
  float left = -480.0f;
  std::set<std::pair<std::string, std::string>> want;
  for (const Case& c : cases) {
    const bool panel = c.size.y > 100;
    const Vector2 at = panel ? Vector2{250, 120} : Vector2{left + c.size.x / 2, -200};
    if (c.overPicture) Node("Under", nullptr, c.size, at)->AddComponent<Image>()->sprite(textured);
    GameObject* go = Node(c.name, nullptr, c.size, at);
    go->AddComponent<Image>()->sprite(c.sprite);
    if (c.alpha < 1.0f) go->GetComponent<Image>()->color(Color(0.1f, 0.1f, 0.1f, c.alpha));
    if (c.checkBox) go->AddComponent<Toggle>();
    if (c.label) Label("Number", go->transform(), c.size, {0, 0}, c.label);
    if (c.blank) want.emplace("no picture", c.name);
    if (!panel) left += c.size.x + 20;
  }
  EXPECT_EQ(Faults(), want) << testing::Describe(testing::CheckReadable({}));
}

// A box too low for the lines its text wraps to drops the last ones: the line a player never
// reads is a cut, whether the box is a line short, a best fit cannot shrink far enough, or the
// wrap is broken and the line runs out of its box.
TEST_F(ReadCheckTest, ALineTheBoxIsTooLowForIsCut) {
  const char* kSkill = "Raises the defence of every ally in the row behind by a fifth for two turns";
  struct Case {
    const char* name;
    float height;  // of the 300 wide box, lines of size 20
    bool bestFit = false;
    bool overflow = false;  // the wrap broken: one line across
    const char* rule = nullptr;
  } cases[] = {
      {"Room", 140},
      {"LineShort", 50, false, false, "cut"},
      {"Shrinks", 50, true},
      {"Unwrapped", 140, false, true, "spills"},
  };
  std::set<std::pair<std::string, std::string>> want;
  float top = 170.0f;
  for (const Case& c : cases) {
    GameObject* panel = Node(c.name, nullptr, {320, c.height + 10}, {-200, top - c.height / 2});
    panel->AddComponent<Image>()->color(Color(0.2f, 0.12f, 0.26f, 1.0f));
    Text* line = Label("Desc", panel->transform(), {300, c.height}, {0, 0}, kSkill, TextAnchor::UpperLeft);
    line->color(Color::white());
    if (c.bestFit) {
      line->resizeTextForBestFit(true);
      line->resizeTextMinSize(9);
      line->resizeTextMaxSize(20);
    }
    if (c.overflow) line->horizontalOverflow(HorizontalWrapMode::Overflow);
    if (c.rule) want.emplace(c.rule, std::string(c.name) + "/Desc");
    top -= c.height + 20;
  }
  std::set<std::pair<std::string, std::string>> got;
  const auto faults = testing::CheckReadable({});
  for (const testing::ReadFault& f : faults) got.emplace(f.rule, f.path.substr(f.path.find('/') + 1));
  EXPECT_EQ(got, want) << testing::Describe(faults);
}

// A text drawn on a picture reads against the picture's pixels under its glyphs: white on a pale
// poster is a fault; a dark ink, a contrasting outline, a strip laid between, a dark tint of the
// picture or a poster whose picture leaves the text's place bare let it read.
TEST_F(ReadCheckTest, ATextOnAPictureKeepsItsContrastToThePixelsUnderItsGlyphs) {
  // A poster: its left half pale, its right half dark, so where the caption stands tells.
  auto texture = std::make_shared<Texture2D>(16, 8);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 16; ++x) texture->SetPixel(x, y, x < 8 ? Color(0.95f, 0.92f, 0.85f) : Color(0.08f, 0.06f, 0.1f));
  auto poster = std::make_shared<Sprite>();
  poster->rect = Rect(0, 0, 16, 8);
  poster->texture = texture;
  const Color white = Color::white(), ink{0.12f, 0.1f, 0.1f, 1.0f};
  struct Case {
    const char* name;
    Color text;
    float captionX;  // the caption's middle across the 400 wide poster
    bool outline = false;
    float stripAlpha = 0.0f;  // a black strip laid between the poster and the caption
    Color tint = Color::white();
    bool fault = false;
  } cases[] = {
      {"WhiteOnPale", white, -100, false, 0.0f, Color::white(), true},
      {"InkOnPale", ink, -100},
      {"InkOnDark", ink, 100, false, 0.0f, Color::white(), true},
      {"WhiteOnDark", white, 100},
      {"OutlinedOnPale", white, -100, true},
      {"OnAVeil", white, -100, false, 0.7f},
      {"OnAStrip", white, -100, false, 1.0f},
      {"OnADimmedPoster", white, -100, false, 0.0f, Color(0.25f, 0.25f, 0.25f, 1.0f)},
  };
  std::set<std::pair<std::string, std::string>> want;
  float top = 200.0f;
  for (const Case& c : cases) {
    GameObject* holder = Node(c.name, nullptr, {400, 50}, {0, top});
    Image* picture = Node("Poster", holder->transform(), {400, 50}, {0, 0})->AddComponent<Image>();
    picture->sprite(poster);
    picture->color(c.tint);
    if (c.stripAlpha > 0.0f)
      Node("Strip", holder->transform(), {180, 40}, {c.captionX, 0})->AddComponent<Image>()->color(Color(0, 0, 0, c.stripAlpha));
    Text* caption = Label("Caption", holder->transform(), {180, 40}, {c.captionX, 0}, "Summer Festival");
    caption->color(c.text);
    if (c.outline) caption->gameObject()->AddComponent<Outline>()->effectColor(Color(0, 0, 0, 1));
    if (c.fault) want.emplace("unreadable", std::string(c.name) + "/Caption");
    top -= 55.0f;
  }
  std::set<std::pair<std::string, std::string>> got;
  const auto faults = testing::CheckReadable({});
  for (const testing::ReadFault& f : faults) got.emplace(f.rule, f.path.substr(f.path.find('/') + 1));
  EXPECT_EQ(got, want) << testing::Describe(faults);
}

// An outline lets a text read on a ground its ink is lost on only as the painter draws it: an
// enabled ring, opaque enough, moved off the glyphs, in a colour that stands out from the flat
// plate or from the picture's pixels under the text.
TEST_F(ReadCheckTest, OnlyAnOutlineThatIsDrawnAndStandsOutFromTheGroundLetsATextInItsColourRead) {
  auto pale = std::make_shared<Texture2D>(8, 8);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) pale->SetPixel(x, y, Color(0.95f, 0.92f, 0.85f));
  auto poster = std::make_shared<Sprite>();
  poster->rect = Rect(0, 0, 8, 8);
  poster->texture = pale;
  const Color black{0, 0, 0, 1}, grey{0.85f, 0.85f, 0.85f, 1}, none{0, 0, 0, 0};
  struct Case {
    const char* name;
    Color outline;  // none: no outline
    bool enabled = true;
    Vector2 distance{1.0f, -1.0f};
    bool reads = false;
  } cases[] = {
      {"Bare", none},
      {"Dark", black, true, {1.0f, -1.0f}, true},
      {"DarkOffToOneSide", black, true, {2.0f, 0.0f}, true},
      {"Disabled", black, false},
      {"PaleAsTheGround", grey},
      {"Faint", Color(0, 0, 0, 0.3f)},
      {"OnTheGlyphs", black, true, {0.0f, 0.0f}},
  };
  std::set<std::pair<std::string, std::string>> want;
  float top = 210.0f;
  for (const bool picture : {false, true}) {
    for (const Case& c : cases) {
      const std::string name = std::string(picture ? "Poster" : "Plate") + c.name;
      GameObject* holder = Node(name.c_str(), nullptr, {300, 26}, {picture ? 250.0f : -250.0f, top});
      Image* ground = Node("Ground", holder->transform(), {300, 26}, {0, 0})->AddComponent<Image>();
      if (picture) ground->sprite(poster);
      Text* caption = Label("Caption", holder->transform(), {280, 24}, {0, 0}, "Summer Festival");
      caption->color(Color::white());
      if (c.outline.a > 0.0f) {
        auto* ring = caption->gameObject()->AddComponent<Outline>();
        ring->effectColor(c.outline);
        ring->effectDistance(c.distance);
        ring->enabled(c.enabled);
      }
      if (!c.reads) want.emplace("unreadable", name + "/Caption");
      top -= 30.0f;
    }
    top = 210.0f;
  }
  std::set<std::pair<std::string, std::string>> got;
  const auto faults = testing::CheckReadable({});
  for (const testing::ReadFault& f : faults) got.emplace(f.rule, f.path.substr(f.path.find('/') + 1));
  EXPECT_EQ(got, want) << testing::Describe(faults);
}

// A title keeps its room from the screen's top edge when the caller asks for it: one pressed
// against the edge is a fault, one standing clear below it is not.
TEST_F(ReadCheckTest, ATextKeepsTheRoomAskedForFromTheScreensTopEdge) {
  struct Case {
    const char* name;
    float gap;  // between the screen's top edge and the top of the text's box
    bool fault;
  } cases[] = {{"Pressed", 0.0f, true}, {"Near", 2.0f, true}, {"Clear", 20.0f, false}};
  float x = -300.0f;
  std::set<std::pair<std::string, std::string>> want;
  for (const Case& c : cases) {
    Label(c.name, nullptr, {200, 24}, {x, 250.0f - 12.0f - c.gap}, "Units");
    if (c.fault) want.emplace("edge", c.name);
    x += 300.0f;
  }
  testing::ReadCheckOptions asked;
  asked.textTopMargin = 6.0f;
  EXPECT_EQ(Faults(asked), want) << testing::Describe(testing::CheckReadable(asked));
  EXPECT_TRUE(Faults().empty()) << "no room is asked by default";
}

// A notice mark keeps its room from the screen's edges: one the top edge cuts or touches is a
// fault, one standing a little inside is not, and a large bubble (a speech bubble) is no mark.
TEST_F(ReadCheckTest, ANoticeMarkStaysInsideTheScreenClearOfItsEdges) {
  auto sprite = std::make_shared<Sprite>();
  sprite->rect = Rect(0, 0, 28, 28);
  sprite->texture = std::make_shared<Texture2D>(28, 28);
  struct Case {
    const char* name;
    Vector2 size;
    Vector2 at;  // its middle, from the screen's middle (the screen is 1000 x 500)
    bool fault;
  } cases[] = {
      {"MailBubble", {28, 28}, {-300, 245}, true},     // cut by the top edge
      {"QuestBubble", {28, 28}, {-200, 233}, true},    // 3 px under the top edge
      {"EventBubble", {28, 28}, {-100, 220}, false},   // 16 px inside
      {"RedDot", {20, 20}, {495, 0}, true},            // past the right edge
      {"Badge", {24, 24}, {0, -220}, false},           // 18 px above the bottom edge
      {"SpeechBubble", {300, 120}, {300, 200}, false},  // a speech bubble at the edge is no mark
  };
  std::set<std::pair<std::string, std::string>> want;
  for (const Case& c : cases) {
    Node(c.name, nullptr, c.size, c.at)->AddComponent<Image>()->sprite(sprite);
    if (c.fault) want.emplace("edge", c.name);
  }
  EXPECT_EQ(Faults(), want) << testing::Describe(testing::CheckReadable({}));
  // A caller that keeps no margin lets the marks stand where they are.
  testing::ReadCheckOptions none;
  none.noticeMarkMargin = 0.0f;
  EXPECT_EQ(Faults(none), (std::set<std::pair<std::string, std::string>>{}));
}

TEST_F(ReadCheckTest, ANumberIsShownWithWhatItCountsBesideIt) {
  auto square = std::make_shared<Sprite>();
  square->rect = Rect(0, 0, 64, 64);
  auto wide = std::make_shared<Sprite>();
  wide->rect = Rect(0, 0, 400, 100);
  // Each case is a row of its own: its number, and what stands beside it in the row. Rows stand
  // 180 apart on a tall screen, beyond the reach of one another's icons and captions.
  Screen::SetResolution(1000, 2000);
  struct Case {
    const char* row;
    const char* number;
    const char* label;      // a text of the row, or none
    float labelX;           // where the label stands, from the number
    float labelY;
    float iconX;            // where the row's icon stands, from the number (none when 0)
    bool plate;             // a wide picture under the whole row
    bool medal;             // the number stands on a small picture of its own
    bool gauge;             // the number stands on a bar it counts
    bool bare;
  } cases[] = {
      {"Coins", "10000", nullptr, 0, 0, -90, false, false, false, false},     // a count beside its coin
      {"Away", "300", nullptr, 0, 0, -260, false, false, false, true},        // the count far from its coin
      {"Level", "12", "Lv", -60, 0, 0, false, false, false, false},          // a label before it
      {"Stat", "680", "Attack", -280, 0, 0, false, false, false, false},     // a label at the row's start
      {"Stamina", "2/2", "Stamina", 0, 32, 0, false, false, false, false},   // a caption over it
      {"Lone", "1", nullptr, 0, 0, 0, false, false, false, true},             // a figure alone
      {"Bonus", "+ 60", nullptr, 0, 0, 0, true, false, false, true},          // only a panel under it
      {"Rank", "1", nullptr, 0, 0, 0, false, true, false, false},             // a rank on its medal
      {"Rate", "35%", "Drop rate", 120, 0, 0, false, false, false, false},    // a label after it
      {"Digits", "1,250.5", "x", -80, 0, 0, false, false, false, true},       // a sign is no label
      {"Progress", "1 / 3", nullptr, 0, 0, 0, false, false, true, false},     // the amount of its gauge
      {"Posted", "2027/01/03", nullptr, 0, 0, 0, false, false, false, false}, // a date
      {"Members", "2/30", "Public", 260, 0, 0, false, false, false, true},    // a tag further on is another thing's
      {"PageNumber", "1 / 1", nullptr, 0, 0, 0, false, false, false, false},  // a pager's page
      {"Unranked", "--", nullptr, 0, 0, 0, false, false, false, true},        // a figure not known yet, alone
      {"Unscored", "--", "Points", 0, 32, 0, false, false, false, false},     // the same under its caption
      {"Dash", "-", nullptr, 0, 0, 0, false, false, false, false},            // one dash is a mark, no figure
  };
  std::set<std::pair<std::string, std::string>> want;
  int index = 0;
  for (const Case& c : cases) {
    // Two columns of rows, far enough apart that one column's labels are not the other's.
    const Vector2 at{index % 2 == 0 ? -300.0f : 380.0f, 500.0f - 180.0f * static_cast<float>(index / 2)};
    ++index;
    GameObject* row = Node(c.row, nullptr, {400, 60}, at);
    if (c.plate) row->AddComponent<Image>()->sprite(wide);
    Transform* holder = row->transform();
    if (c.gauge) {
      Image* bar = Node("Gauge", holder, {300, 30}, {0, 0})->AddComponent<Image>();
      bar->color(Color(0.3f, 0.6f, 0.3f, 1.0f));
      holder = bar->transform();
    }
    if (c.medal) {
      Image* medal = Node("Medal", holder, {48, 48}, {0, 0})->AddComponent<Image>();
      medal->sprite(square);
      holder = medal->transform();
    }
    Label("Count", holder, {c.medal ? 48.0f : 130.0f, 30}, {0, 0}, c.number);
    if (c.label) Label("Caption", row->transform(), {110, 24}, {c.labelX, c.labelY}, c.label);
    if (c.iconX != 0) Node("Icon", row->transform(), {40, 40}, {c.iconX, 0})->AddComponent<Image>()->sprite(square);
    if (c.bare) want.emplace("bare number", std::string(c.row) + "/" + (c.medal ? "Medal/" : "") + (c.gauge ? "Gauge/" : "") + "Count");
  }
  std::set<std::pair<std::string, std::string>> got;
  const auto faults = testing::CheckReadable({});
  for (const testing::ReadFault& f : faults) got.emplace(f.rule, f.path.substr(f.path.find('/') + 1));
  EXPECT_EQ(got, want) << testing::Describe(faults);
}

TEST_F(ReadCheckTest, APlayersOwnNameOnTheRowTellsNothingOfTheNumberBesideIt) {
  // A profile card's row: the player's name, then a level with no caption of its own.
  GameObject* card = Node("Card", nullptr, {400, 60}, {0, 0});
  Label("Name", card->transform(), {200, 30}, {-100, 0}, "Traveller", TextAnchor::MiddleLeft);
  Label("Level", card->transform(), {60, 30}, {150, 0}, "1");
  testing::ReadCheckOptions named;
  named.ownName = [](const Text& t) { return t.text() == "Traveller"; };
  const auto faults = [&](const testing::ReadCheckOptions& o) {
    std::set<std::pair<std::string, std::string>> out;
    for (const testing::ReadFault& f : testing::CheckReadable(o)) out.emplace(f.rule, f.path.substr(f.path.rfind('/') + 1));
    return out;
  };
  EXPECT_EQ(faults(named).count({"bare number", "Level"}), 1u) << "the name is the player's, no label of the level";
  EXPECT_EQ(faults({}).count({"bare number", "Level"}), 0u) << "a word of the game's on the row labels it";
  Label("Caption", card->transform(), {50, 30}, {100, 0}, "Lv", TextAnchor::MiddleRight);
  EXPECT_EQ(faults(named).count({"bare number", "Level"}), 0u) << "its own caption tells it";
}

TEST_F(ReadCheckTest, EveryShownPopupShowsItsCloseControlOnTheScreenAndUncovered) {
  struct Case {
    const char* name;
    Vector2 size, pos;       // the window
    const char* control;     // its one button's name
    Vector2 controlPos;      // where it stands in the window
    bool dimsTheScreen;      // a dimmed backdrop over the whole screen comes with it
    bool fault;
  } cases[] = {
      {"Fine", {300, 200}, {-300, 0}, "CloseBtn", {130, 80}, false, false},
      {"Dimmed", {200, 100}, {-300, -180}, "BackButton", {80, 0}, true, false},  // its backdrop covers nothing
      {"Hidden", {300, 200}, {100, 0}, "CloseBtn", {130, 80}, false, true},       // the next one covers its close
      {"Over", {300, 200}, {250, 50}, "OK", {0, -70}, false, false},
      {"NoClose", {200, 100}, {0, -180}, "Background", {0, 0}, false, true},      // a backdrop is no close control
      {"OffScreen", {200, 100}, {420, -180}, "Close", {150, 0}, false, true},
      {"SlidAway", {200, 100}, {0, 900}, "Buy", {0, 0}, false, false},  // not shown: nothing to close
  };
  std::vector<GameObject*> popups;
  std::set<std::pair<std::string, std::string>> want;
  for (const Case& c : cases) {
    GameObject* popup = Node(c.name, nullptr, {0, 0}, {0, 0});
    if (c.dimsTheScreen) {
      auto* dim = Node("Dim", popup->transform(), {1000, 500}, {0, 0})->AddComponent<Image>();
      dim->color(Color(0, 0, 0, 0.95f));
    }
    GameObject* window = Node("Window", popup->transform(), c.size, c.pos);
    window->AddComponent<Image>();
    GameObject* control = Node(c.control, window->transform(), {40, 40}, c.controlPos);
    control->AddComponent<Image>();
    control->AddComponent<Button>();
    popups.push_back(popup);
    if (c.fault) want.emplace("close", c.name);
  }
  // Handed in any order: the one drawn later stands above.
  std::reverse(popups.begin(), popups.end());
  std::set<std::pair<std::string, std::string>> got;
  const auto faults = testing::CheckPopupsClosable(popups);
  for (const testing::ReadFault& f : faults) got.emplace(f.rule, f.path.substr(f.path.rfind('/') + 1));
  EXPECT_EQ(got, want) << testing::Describe(faults);
}

TEST(ReadCheckScript, ACloseControlIsNamedByItsWholeWord) {
  for (const auto& [name, close] : std::vector<std::pair<std::string, bool>>{
           {"CloseBtn", true}, {"BackButton", true}, {"OK", true}, {"NoBtn", true}, {"btnClose", true}, {"Background", false},
           {"Notice", false}, {"OKish", false}, {"Feedback", false}, {"Buy", false}})
    EXPECT_EQ(testing::readcheck::NamesAClose(name), close) << name;
}

TEST(ReadCheckScript, TheScriptOfAShownTextIsThePagesLanguage) {
  testing::ReadCheckOptions en;
  testing::ReadCheckOptions zh;
  zh.language = "zh-cn";
  zh.allowedLatinWords = {"HP", "Lv"};
  zh.playerWords = {"Rook"};
  en.playerWords = {"\xE5\xB0\x8F\xE6\x98\x8E"};
  struct Case {
    const testing::ReadCheckOptions* page;
    const char* text;
    bool fault;
  } cases[] = {
      {&en, "Story progress Chapter 1-1", false},
      {&en, "Story progress \xE7\xAB\xA0\xE8\x8A\x82 1-1", true},
      {&en, "100 / 200", false},
      {&zh, "\xE7\xAC\xAC""1\xE9\x98\x9F", false},
      {&zh, "Team 1", true},
      {&zh, "HP 120 Lv 3", false},
      {&zh, "<color=#ff0000>100</color>", false},  // tags are not shown
      {&zh, "x 10", false},                        // a single letter is a sign, not a word
      // a player's name within a line is theirs; the rest of the line is the page's
      {&zh, "[\xE4\xB8\x96\xE7\x95\x8C 1] Rook: \xE4\xBD\xA0\xE5\xA5\xBD", false},
      {&zh, "[World 1] Rook: \xE4\xBD\xA0\xE5\xA5\xBD", true},
      {&zh, "Rooks", true},  // only the name itself
      {&en, "[World 1] \xE5\xB0\x8F\xE6\x98\x8E: Hello", false},
      {&en, "\xE5\xB0\x8F\xE6\x98\x8E\xE7\x9A\x84", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(!testing::readcheck::ScriptFault(c.text, *c.page).empty(), c.fault) << c.text;
}

}  // namespace
}  // namespace engine
