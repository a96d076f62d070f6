#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "battle/core/SampleBattleTestSupport.h"
#include "battle/hud/CBFI_HUD_Buff.h"
#include "battle/hud/CBFI_HUD_Marks.h"
#include "battle/hud/HudTestSupport.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "assets/loading/CSpriteAsset.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/widgets/CUI_UGUINamedAtlasSpriteAssigner.h"

namespace {

using hudtest::Part;

// The field HUD's pieces as the shipped battle HUD carries them: the unit look's buff slots,
// level warning, move mark and locator, and the placement's grid cursor.
class FieldHudPiecesTest : public battletest::SampleBattleFixture {
 protected:
  void SetUp() override {
    SampleBattleFixture::SetUp();
    hud = hudtest::MakeShippedHud();
    ASSERT_TRUE(hud);
    // The unit look is a template the HUDs copy; a copy stands in the running battle.
    engine::GameObject* look = Part(hud, "FieldHUD/UnitHudTemplate");
    ASSERT_TRUE(look);
    unitLook = engine::Object::Instantiate(look, look->transform()->parent());
    unitLook->SetActive(true);
    Step();
  }
  template <class T>
  T* Piece(const std::string& path) {
    return Part<T>(unitLook, path);
  }
  engine::GameObject* hud = nullptr;
  engine::GameObject* unitLook = nullptr;
};

TEST_F(FieldHudPiecesTest, ABuffSlotPutsTickCountsInTheirOwnTextAndOtherCountsInTheMainOne) {
  auto* slot = Piece<CBFI_HUD_Buff>("Hud/Buffs/Buff0");
  ASSERT_TRUE(slot);
  ASSERT_TRUE(slot->icon && slot->Text && slot->TickText);
  EXPECT_EQ(slot->icon.Get()->gameObject(), slot->gameObject()) << "the copy's references point into the copy";
  using D = CB_Buff::CIcon::EDurationType;
  struct Case {
    D duration;
    const char* count;
    bool inTickText;
  };
  for (const Case& c : {Case{D::Turn, "3", false}, Case{D::Tick, "120", true}, Case{D::Times, "2", false}, Case{D::Turn, "5", false}}) {
    CB_Buff::CIcon icon;
    icon.DurationType = c.duration;
    icon.text = c.count;
    slot->Set(icon);
    engine::Text* shown = c.inTickText ? slot->TickText.Get() : slot->Text.Get();
    engine::Text* hidden = c.inTickText ? slot->Text.Get() : slot->TickText.Get();
    EXPECT_EQ(shown->text(), c.count);
    EXPECT_TRUE(shown->gameObject()->activeSelf()) << c.count;
    EXPECT_FALSE(hidden->gameObject()->activeSelf()) << c.count;
  }
}

// A slot stands for a sprite renderer: an icon without a picture draws nothing (never a blank
// block in the slot's colour) while its count still shows; a picture brings the slot back.
TEST_F(FieldHudPiecesTest, ABuffSlotWithoutAPictureDrawsNothingButItsCount) {
  auto* slot = Piece<CBFI_HUD_Buff>("Hud/Buffs/Buff0");
  ASSERT_TRUE(slot && slot->icon && slot->Text);
  auto pictured = std::make_shared<CSpriteAsset>();
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->rect = engine::Rect(0, 0, 2, 2);
  sprite->texture = std::make_shared<engine::Texture2D>(2, 2, engine::TextureFormat::RGBA32, false);
  pictured->Image = sprite;
  struct Case {
    std::shared_ptr<CSpriteAsset> picture;
    bool drawn;
    const char* why;
  };
  for (const Case& c : {Case{nullptr, false, "no sprite asset"}, Case{std::make_shared<CSpriteAsset>(), false, "an asset without an image"},
                        Case{pictured, true, "a picture"}, Case{nullptr, false, "the picture gone again"}}) {
    CB_Buff::CIcon icon;
    icon.Icon = c.picture;
    icon.DurationType = CB_Buff::CIcon::EDurationType::Turn;
    icon.text = "2";
    slot->Set(icon);
    slot->Show();
    engine::Image* image = slot->icon.Get();
    EXPECT_EQ(image->enabled(), c.drawn) << c.why;
    EXPECT_EQ(image->sprite() != nullptr, c.drawn) << c.why;
    EXPECT_EQ(slot->Text.Get()->text(), "2") << c.why;
    EXPECT_TRUE(slot->Text.Get()->gameObject()->activeSelf()) << c.why << ": the count shows";
  }
}

// A fade runs 1.5 s of real time whatever the game speed: invisible at both ends, at least fully
// visible through the middle, and its task ends with it. Show and Hide stop a fade at once.
TEST_F(FieldHudPiecesTest, ABuffSlotFadesInAndOutInRealTime) {
  engine::GameObject* slotObject = Piece<engine::GameObject>("Hud/Buffs/Buff0");
  slotObject->SetActive(true);
  auto* slot = slotObject->GetComponent<CBFI_HUD_Buff>();
  auto* image = slotObject->GetComponent<engine::Image>();
  engine::Time::timeScale(0.0f);
  engine::Coroutine fade = slot->StartCoroutine(slot->Animate());
  float first = -1.0f, peak = 0.0f;
  int litFrames = 0, frames = 0;
  while (slot->timer > 0.0f && frames < 200) {
    Step();
    ++frames;
    const float a = image->color().a;
    if (first < 0.0f) first = a;
    peak = std::max(peak, a);
    litFrames += a >= 1.0f;
    EXPECT_FLOAT_EQ(slot->Text.Get()->color().a, a);
  }
  engine::Time::timeScale(1.0f);
  EXPECT_LT(first, 0.1f);
  EXPECT_NEAR(peak, 2.0f, 0.05f);
  EXPECT_NEAR(image->color().a, 0.0f, 1e-4f);
  EXPECT_NEAR(frames * 0.016f, 1.5f, 0.02f);
  // About 71 % of the fade is at full alpha or more.
  EXPECT_NEAR(static_cast<float>(litFrames) / static_cast<float>(frames), 0.707f, 0.03f);
  Step();
  EXPECT_TRUE(fade.IsDone());

  slot->StartCoroutine(slot->Animate());
  StepFrames(20);
  slot->Show();
  StepFrames(5);
  EXPECT_FLOAT_EQ(image->color().a, 1.0f);
  slot->Hide();
  StepFrames(5);
  EXPECT_FLOAT_EQ(image->color().a, 0.0f);
}

// The level warning blinks: lit most of the time, dipping briefly twice a period, in its own red.
TEST_F(FieldHudPiecesTest, TheLevelWarningBlinksInItsOwnColour) {
  engine::GameObject* mark = Piece<engine::GameObject>("LevelWarning");
  ASSERT_TRUE(mark->GetComponent<CBFI_HUD_LevelWarning>());
  mark->SetActive(true);
  auto* image = mark->GetComponent<engine::Image>();
  const engine::Color red = image->color();
  float low = 1.0f;
  int lit = 0;
  const int frames = 200;  // 3.2 s, two periods of |sin 2t|
  for (int i = 0; i < frames; ++i) {
    Step();
    low = std::min(low, image->color().a);
    lit += image->color().a >= 1.0f;
  }
  EXPECT_LT(low, 0.3f);
  EXPECT_GT(lit, frames * 3 / 4);
  EXPECT_FLOAT_EQ(image->color().r, red.r);
  EXPECT_FLOAT_EQ(image->color().g, red.g);
}

// The move mark's tint: the first renderer's material becomes a copy that every renderer shares,
// and the tint is set on it only when it changes.
TEST_F(FieldHudPiecesTest, TheMoveMarkTintsOneSharedCopyOfItsMaterial) {
  auto original = std::make_shared<engine::Material>("MoveMark");
  auto* go = engine::GameObject::Create("Mark");
  auto* a = go->AddComponent<engine::MeshRenderer>();
  engine::GameObject* other = engine::GameObject::Create("Other");
  other->transform()->SetParent(go->transform(), false);
  auto* b = other->AddComponent<engine::MeshRenderer>();
  a->sharedMaterial(original);
  b->sharedMaterial(std::make_shared<engine::Material>("Another"));
  auto* tint = go->AddComponent<CBFI_HUD_Movable>();
  tint->MeshRenderers.emplace_back(a);
  tint->MeshRenderers.emplace_back(b);
  tint->tintColor = engine::Color(0.2f, 0.9f, 1.0f, 1.0f);
  Step();
  const int32_t id = CBFI_HUD_Movable::TintColorPropertyId();
  ASSERT_NE(a->sharedMaterial(), original);
  EXPECT_NE(a->sharedMaterial()->name().find("Clone"), std::string::npos);
  EXPECT_EQ(b->sharedMaterial(), a->sharedMaterial());
  EXPECT_FLOAT_EQ(a->sharedMaterial()->GetColor(id).g, 0.9f);
  EXPECT_FLOAT_EQ(original->GetColor(id).a, 0.0f) << "the original is left alone";
  // An unchanged tint is not set again; a change is.
  a->sharedMaterial()->SetColor(id, engine::Color(0, 0, 0, 0));
  Step();
  EXPECT_FLOAT_EQ(a->sharedMaterial()->GetColor(id).g, 0.0f);
  tint->tintColor = engine::Color(1.0f, 0.5f, 0.5f, 1.0f);
  Step();
  EXPECT_FLOAT_EQ(a->sharedMaterial()->GetColor(id).g, 0.5f);

  // The shipped mark's image takes its tint.
  engine::GameObject* moveable = Piece<engine::GameObject>("Hud/Moveable");
  ASSERT_TRUE(moveable->GetComponent<CBFI_HUD_Movable>());
  moveable->SetActive(true);
  moveable->GetComponent<CBFI_HUD_Movable>()->tintColor = engine::Color(0.1f, 0.2f, 0.3f, 1.0f);
  Step();
  EXPECT_FLOAT_EQ(moveable->GetComponent<engine::Image>()->color().b, 0.3f);
}

// Shown, the locator grows in through "Start"; hidden, it shrinks through "End" and goes a second
// of game time later, unless it is shown again meanwhile.
TEST_F(FieldHudPiecesTest, TheLocatorPlaysItsStartAndEndAndGoesASecondAfterHiding) {
  auto* locator = Piece<CBFI_Locator>("Locator");
  ASSERT_TRUE(locator && locator->anim);
  engine::GameObject* mark = locator->gameObject();
  // What it shows is the locator's own picture from the menu atlas, not a plain coloured block.
  ASSERT_TRUE(mark->GetComponent<engine::Image>());
  auto* named = mark->GetComponent<CUI_UGUINamedAtlasSpriteAssigner>();
  ASSERT_TRUE(named);
  EXPECT_EQ(named->AtlasName, "MenuAtlas");
  EXPECT_EQ(named->SelectedSpriteName, "UI_BattleLocator");
  EXPECT_FALSE(mark->activeSelf());
  locator->Show(true, EB_Team::Player1);
  EXPECT_TRUE(mark->activeSelf());
  Step();
  EXPECT_EQ(locator->anim.Get()->currentStateName(), "Start");
  EXPECT_LT(mark->transform()->localScale().x, 0.5f) << "growing in";
  StepFrames(40);
  EXPECT_EQ(locator->anim.Get()->currentStateName(), "Idle");
  EXPECT_FLOAT_EQ(mark->transform()->localScale().x, 1.0f);

  struct Case {
    const char* what;
    float showAgainAfter;  // seconds after the hide; negative: never
    bool shownAfterTwoSeconds;
  };
  for (const Case& c : {Case{"hidden for good", -1.0f, false}, Case{"shown again at 0.5 s", 0.5f, true},
                        Case{"shown again at 0.9 s", 0.9f, true}}) {
    locator->Show(true, EB_Team::Player1);
    StepFrames(40);
    locator->Show(false, EB_Team::Player1);
    Step();
    EXPECT_EQ(locator->anim.Get()->currentStateName(), "End") << c.what;
    if (c.showAgainAfter >= 0.0f) {
      StepSeconds(c.showAgainAfter - 0.016);
      EXPECT_TRUE(mark->activeSelf()) << c.what;
      locator->Show(true, EB_Team::Player1);
    } else {
      StepSeconds(0.5);
      EXPECT_TRUE(mark->activeSelf()) << c.what << ": still shrinking away";
    }
    StepSeconds(1.5);
    EXPECT_EQ(mark->activeSelf(), c.shownAfterTwoSeconds) << c.what;
  }
}

// The placement's cursor, placed directly and never given a target, stays put; its first target
// clears the grid particles, later ones do not, and it glides to the target.
TEST_F(FieldHudPiecesTest, TheGridCursorStaysWithoutATargetAndGlidesToOne) {
  auto* cursor = Part<CBFI_Cursor>(hud, "Formation/Cursor");
  ASSERT_TRUE(cursor && cursor->gridps);
  cursor->gameObject()->SetActive(true);
  cursor->transform()->position({1.0f, 0.0f, 2.0f});
  StepFrames(10);
  EXPECT_FLOAT_EQ(cursor->transform()->position().x, 1.0f);
  EXPECT_EQ(cursor->gridps.Get()->ClearCount(), 0);
  cursor->setLoc({3.0f, 0.0f, 2.0f});
  EXPECT_EQ(cursor->gridps.Get()->ClearCount(), 1);
  Step();
  // 0.016 × 30 = 0.48 of the way.
  EXPECT_NEAR(cursor->transform()->position().x, 1.0f + 2.0f * 0.48f, 1e-4f);
  StepFrames(20);
  EXPECT_NEAR(cursor->transform()->position().x, 3.0f, 1e-3f);
  cursor->setLoc({0.0f, 0.0f, 0.0f});
  EXPECT_EQ(cursor->gridps.Get()->ClearCount(), 1);
}

}  // namespace
