// The class icons, the class shield and the cost dial of action cards.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/CB_UnitData.h"
#include "data/CB_Database_UnitData.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "ui/views/CB_CostView.h"
#include "ui/views/CClassIcon.h"
#include "ui/views/CClassShield.h"

namespace {

using engine::GameObject;

class ClassViewsTest : public engine::testing::EngineFixture {};

// The active state of five icons as one value, so that a single comparison checks the shown icon
// and the hidden ones together.
struct Shown {
  bool sword, bow, book, wand, any;
  bool operator==(const Shown&) const = default;
};

TEST_F(ClassViewsTest, ClassIconsShowTheNamedClassOrEveryClassOfAUnit) {
  // The icons are assigned to the fields and not parented to the view. With withAny false, the
  // child lookup therefore finds no "Any" object either, and the case of a missing icon is really
  // tested.
  auto make = [](bool withAny) {
    auto* icon = GameObject::Create("ClassIcon")->AddComponent<CClassIcon>();
    icon->Sword = GameObject::Create("Sword");
    icon->Bow = GameObject::Create("Bow");
    icon->Book = GameObject::Create("Book");
    icon->Wand = GameObject::Create("Wand");
    if (withAny) icon->Any = GameObject::Create("Any");
    return icon;
  };
  // Any is checked before it is dereferenced, since some cases leave it unset; a missing icon
  // counts as hidden.
  auto shown = [](CClassIcon* i) {
    return Shown{i->Sword->activeSelf(), i->Bow->activeSelf(), i->Book->activeSelf(), i->Wand->activeSelf(),
                 i->Any ? i->Any->activeSelf() : false};
  };
  // The expected flags follow the member order of Shown: sword, bow, book, wand, any. The
  // lower-case "sword" expects nothing, because names compare exactly.
  struct Case {
    const char* name;
    bool withAny;
    Shown expected;
  } byName[] = {
      {"Sword", true, {true, false, false, false, false}}, {"sword", true, {false, false, false, false, false}},
      {"Any", true, {false, false, false, false, true}},   {"Any", false, {false, false, false, false, false}},
      {"Wand", false, {false, false, false, true, false}}, {"", true, {false, false, false, false, false}},
  };
  for (const Case& c : byName) {
    // A new view for each case keeps the icons of an earlier case from affecting the result.
    CClassIcon* icon = make(c.withAny);
    icon->SetClassIcon(c.name);
    EXPECT_EQ(shown(icon), c.expected) << c.name << (c.withAny ? " with" : " without") << " an any icon";
  }

  // {"Any", "Sword"} lists its names against the field order, so the result must not depend on the
  // order of a unit's classes.
  struct UnitCase {
    std::vector<std::string> classes;
    Shown expected;
  } units[] = {
      {{"Bow", "Book"}, {false, true, true, false, false}},
      {{"Any", "Sword"}, {true, false, false, false, true}},
      {{}, {false, false, false, false, false}},
  };
  for (const UnitCase& c : units) {
    // The same class list goes through both unit overloads, each with its own view, and must give
    // the same icons.
    CB_UnitData battleUnit;
    battleUnit.m_class = c.classes;
    CClassIcon* icon = make(true);
    icon->SetClassIcon(battleUnit);
    EXPECT_EQ(shown(icon), c.expected);
    CB_Database_UnitData row;
    row.m_class.assign(c.classes.begin(), c.classes.end());
    icon = make(true);
    icon->SetClassIcon(row);
    EXPECT_EQ(shown(icon), c.expected);
  }
}

// A view whose template names no icon takes its children named after the classes, the design
// data's further classes among them.
TEST_F(ClassViewsTest, UnsetIconsAreTheChildrenNamedAfterTheirClasses) {
  GameObject* holder = GameObject::Create("ClassIcon");
  auto* icon = holder->AddComponent<CClassIcon>();
  // The children must be in place before the first SetClassIcon, which searches below the view's
  // own transform. No field is assigned here, so that search is the only way to an icon.
  for (const std::string& name : CClassIcon::ClassNames()) GameObject::Create(name)->transform()->SetParent(holder->transform());
  // One view serves all five names, so each round also checks that the icon of the round before is
  // hidden again.
  for (const char* cls : {"Staff", "Spear", "Shield", "Dagger", "Sword"}) {
    icon->SetClassIcon(cls);
    for (const std::string& name : CClassIcon::ClassNames())
      EXPECT_EQ(holder->transform()->Find(name)->gameObject()->activeSelf(), name == cls) << cls << ": " << name;
  }
}

TEST_F(ClassViewsTest, TheShieldShowsOneClassAndOneRarityBoard) {
  auto* shield = GameObject::Create("Shield")->AddComponent<CClassShield>();
  shield->Base = shield->gameObject()->AddComponent<engine::SpriteRenderer>();
  // The order must match the CLASS_ICON constants, because Set compares the position in ClassIcon
  // with the mapped index. "Book" has to be at 0 and "Wand" at 3.
  for (const char* n : {"Book", "Bow", "Sword", "Wand"}) {
    // Each renderer gets an object of its own, since Set switches the whole object: on a shared
    // one, hiding one icon would hide the others.
    GameObject* icon = GameObject::Create(n);
    icon->transform()->SetParent(shield->transform());
    shield->ClassIcon.emplace_back(icon->AddComponent<engine::SpriteRenderer>());
  }
  shield->Rarity3Broad = GameObject::Create("R3");
  shield->Rarity4Broad = GameObject::Create("R4");
  shield->Rarity5Broad = GameObject::Create("R5");

  // "Any" expects -1 because the shield's map has no entry for it, unlike the fields of
  // CClassIcon.
  struct Case {
    const char* name;
    int shown;  // index of the one icon shown; -1 for none
  } names[] = {{"Book", 0}, {"Bow", 1}, {"Sword", 2}, {"Wand", 3}, {"Any", -1}, {"", -1}, {"bow", -1}};
  for (const Case& c : names) {
    shield->Set(c.name);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(shield->ClassIcon[i]->gameObject()->activeSelf(), i == c.shown) << c.name << " " << i;
  }
  // 2 and 6 lie just outside the range of boards and must hide all three.
  for (int rarity : {2, 3, 4, 5, 6}) {
    shield->SetRarityBoard(rarity);
    EXPECT_EQ(shield->Rarity3Broad->activeSelf(), rarity == 3);
    EXPECT_EQ(shield->Rarity4Broad->activeSelf(), rarity == 4);
    EXPECT_EQ(shield->Rarity5Broad->activeSelf(), rarity == 5);
  }
  // The four channels differ, so a mixed-up channel would show. One check reads the base and one
  // the last icon, to cover both ends of the tinting.
  shield->SetColor({0.2f, 0.3f, 0.4f, 0.5f});
  EXPECT_FLOAT_EQ(shield->Base->color().g, 0.3f);
  EXPECT_FLOAT_EQ(shield->ClassIcon[3]->color().a, 0.5f);
}

class CostViewTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    auto atlas = std::make_shared<engine::SpriteAtlas>("CardAtlas");
    // The names are BarSpriteName joined to a suffix: "Bar" and "_D" give "Bar_D". A change to
    // either side must be made on both.
    for (const char* s : {"Bar_N", "Bar_D"}) atlas->Add(engine::Sprite{s, {0, 0, 32, 32}, {0.5f, 0.5f}, nullptr});
    GameObject* root = GameObject::CreateUI("Cost");
    view = root->AddComponent<CB_CostView>();
    view->SpriteAtlas = std::make_shared<CUI_SpriteAtlasCache>(atlas);
    view->BarSpriteName = "Bar";
    view->NormalSpriteSuffix = "_N";
    view->DelaySpriteSuffix = "_D";
    view->Canvas = root->AddComponent<engine::Canvas>();
    GameObject* pointer = Part("Pointer", view->PointerSpriteAssigner);
    view->Pointer = pointer->transform();
    Part("Base", view->BaseSpriteAssigner);
    Part("Bar", view->BarSpriteAssigner);
    Part("DelayFlag", view->DelayFlagSpriteAssigner);
    Part("DelayFlagIcon", view->DelayFlagIconSpriteAssigner);
    view->cost = GameObject::CreateUI("Number", root->transform())->AddComponent<CUI_UGUITextView>();
  }
  // Builds one child with an image and an assigner, and stores the assigner in the field passed
  // in. The view must already be set, as the child is parented to it; the object is returned so
  // that the pointer's transform can be taken.
  GameObject* Part(const char* name, engine::Ref<CUI_UGUIAtlasSpriteAssigner>& into) {
    GameObject* go = GameObject::CreateUI(name, view->transform());
    go->AddComponent<engine::Image>();
    into = go->AddComponent<CUI_UGUIAtlasSpriteAssigner>();
    return go;
  }
  // The image an assigner draws into; the tests read sprite, fill and colour from it.
  engine::Image* Image(const engine::Ref<CUI_UGUIAtlasSpriteAssigner>& a) { return a->Target(); }
  CB_CostView* view = nullptr;
};

TEST_F(CostViewTest, TheNumberFillsTheBarAndTurnsThePointer) {
  // The dial spans twelve: the fill is n / 12 and the angle 360 - 30 * n. For 3 that is 0.25 and
  // 270 degrees.
  struct Case {
    int32_t n;
    float fill;
    float angle;
  } cases[] = {{0, 0.0f, 360.0f}, {3, 0.25f, 270.0f}, {6, 0.5f, 180.0f}, {12, 1.0f, 0.0f}};
  for (const Case& c : cases) {
    view->SetNumber(c.n);
    EXPECT_FLOAT_EQ(Image(view->BarSpriteAssigner)->fillAmount(), c.fill) << c.n;
    // The same turn whichever way the angle is written back.
    const float z = view->Pointer->localEulerAngles().z;
    // Adding 720 makes a moderately negative angle positive before fmod: -90 becomes 630 and then
    // 270. The expected 360 for zero is reduced to 0 in the same way.
    EXPECT_NEAR(std::fmod(z + 720.0f, 360.0f), std::fmod(c.angle, 360.0f), 1e-3f) << c.n;
    EXPECT_EQ(view->cost->m_text(), std::to_string(c.n));
  }
}

TEST_F(CostViewTest, TypeDimmingAndTheOwnCanvas) {
  view->SetType(CB_CostView::ColorType::Delay);
  EXPECT_EQ(Image(view->BarSpriteAssigner)->sprite()->name, "Bar_D");
  EXPECT_TRUE(view->DelayFlagSpriteAssigner->gameObject()->activeSelf());
  EXPECT_TRUE(view->DelayFlagIconSpriteAssigner->gameObject()->activeSelf());
  view->SetType(CB_CostView::ColorType::Normal);
  EXPECT_EQ(Image(view->BarSpriteAssigner)->sprite()->name, "Bar_N");
  EXPECT_FALSE(view->DelayFlagSpriteAssigner->gameObject()->activeSelf());

  // Inactive mode halves red, green and blue and keeps alpha: (1, 0.8, 0.2, 1) becomes (0.5, 0.4,
  // 0.1, 1).
  view->SetSPColor({1.0f, 0.8f, 0.2f, 1.0f});
  view->SetActiveMode(false);
  const engine::Color dim = view->numberColor;
  EXPECT_FLOAT_EQ(dim.r, 0.5f);
  EXPECT_FLOAT_EQ(dim.g, 0.4f);
  EXPECT_FLOAT_EQ(dim.b, 0.1f);
  EXPECT_FLOAT_EQ(dim.a, 1.0f);
  EXPECT_FLOAT_EQ(view->cost->Color().g, 0.4f) << "the number is drawn in it";
  EXPECT_FLOAT_EQ(Image(view->BaseSpriteAssigner)->color().r, 0.5f);
  view->SetActiveMode(true);
  // Back in active mode the number has its full 0.8 green again, so the dimming must not have
  // replaced the colour that was set.
  EXPECT_FLOAT_EQ(view->numberColor.g, 0.8f);
  EXPECT_FLOAT_EQ(Image(view->PointerSpriteAssigner)->color().g, 1.0f);

  // Taken before the switch, this separate reference tells whether the canvas component itself
  // still exists, whatever the view does with its own field.
  engine::Ref<engine::Canvas> own(view->Canvas.Get());
  view->UseSelfCanvase(true);
  Step();
  EXPECT_TRUE(own);
  view->UseSelfCanvase(false);
  Step();
  EXPECT_FALSE(own);
}

// A dial its template places gives its bar no atlas cache of the dial's own: the bar's assigner
// takes the look's sprite from its own atlas, and a dial that names no bar sprite keeps the one
// its template shows.
TEST_F(CostViewTest, ADialWithoutAnAtlasTakesTheBarsSpriteFromTheBarsOwnAtlas) {
  auto atlas = std::make_shared<engine::SpriteAtlas>("DialAtlas");
  for (const char* s : {"Bar_N", "Bar_D"}) atlas->Add(engine::Sprite{s, {0, 0, 32, 32}, {0.5f, 0.5f}, nullptr});
  // With the dial's cache gone, the bar's own cache is the only source left for the sprite.
  view->SpriteAtlas = nullptr;
  view->BarSpriteAssigner->AtlasCache = std::make_shared<CUI_SpriteAtlasCache>(atlas);
  view->SetType(CB_CostView::ColorType::Delay);
  // A missing sprite ends the test here, before the next line dereferences it.
  ASSERT_TRUE(Image(view->BarSpriteAssigner)->sprite());
  EXPECT_EQ(Image(view->BarSpriteAssigner)->sprite()->name, "Bar_D");
  view->SetType(CB_CostView::ColorType::Normal);
  EXPECT_EQ(Image(view->BarSpriteAssigner)->sprite()->name, "Bar_N");
  // The bar shows "Bar_N" at this point. Switching to Delay without a sprite name must leave that
  // sprite alone, while the delay flag still appears.
  view->BarSpriteName.clear();
  view->SetType(CB_CostView::ColorType::Delay);
  ASSERT_TRUE(Image(view->BarSpriteAssigner)->sprite()) << "the template's sprite is kept";
  EXPECT_EQ(Image(view->BarSpriteAssigner)->sprite()->name, "Bar_N");
  EXPECT_TRUE(view->DelayFlagSpriteAssigner->gameObject()->activeSelf());
}

}  // namespace
