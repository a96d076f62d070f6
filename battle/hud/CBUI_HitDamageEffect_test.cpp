#include "battle/hud/CBUI_HitDamageEffect.h"

#include <gtest/gtest.h>

#include "engine/render/SpriteRenderer.h"
#include "ui/widgets/CUI_TextView.h"

#include <algorithm>
#include <array>
#include <optional>
#include <functional>
#include <string>
#include <vector>

#include "battle/core/CB_Camera.h"
#include "battle/hud/HudTestSupport.h"
#include "battle/hud/CBFI_HUD.h"
#include "battle/hud/CBFI_HUD_Text.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/hud/CBUI_ScreenHelpers.h"
#include "engine/ui/Canvas.h"
#include "battle/units/CB_Damage.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "battle/views/CB_AnimationHelper.h"
#include "battle/views/ViewTestSupport.h"
#include "battle/core/CAssetPreloader.h"
#include "engine/base/Debug.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/CPlayerSetting_GameSetting.h"

namespace {

using hudtest::Part;

CB_DamageInfo Damage(int32_t amount, EB_DamageType type) { return CB_DamageInfo(CB_Damage(0, amount, type, false), nullptr, EB_EffectSource::CARD); }

// Floating numbers as a running battle makes them: the shipped effect template in the battle's
// pool, numbers spawned through a unit's animation helper over the shipped HUD.
class HitEffectTest : public viewtest::ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    hud = hudtest::MakeShippedHud();
    ASSERT_TRUE(hud);
    auto* setting = engine::GameObject::Create("CameraSetting")->AddComponent<CB_CameraPerSceneSetting>();
    setting->CameraBound = engine::Rect(-12.0f, -8.0f, 24.0f, 16.0f);
    const std::string file = std::string(CLIENT_SOURCE_DIR) + "/content/bundles/ui_battle/_effect_HitEffect.template.yaml";
    std::string error;
    auto tpl = engine::ObjectTemplate::Parse(CBUI_HitDamageEffect::POOL_ID, battletest::ReadFile(file), file, error);
    ASSERT_TRUE(tpl) << error;
    pool = manager->gameObject()->AddComponent<CB_ObjectPool>();
    pool->AddPoolPrefab(CBUI_HitDamageEffect::POOL_ID, tpl);
    // The numbers at their full size, as a phone draws them.
    CPlayerSetting_GameSetting::ReduceUIScale(false);
    // A unit without named passives: their texts at the start would stack with the hits.
    unit = Spawn("A", EB_Team::Enemy, IB_UnitView::EBehaviourType::NONE, "_Enemy_Slime");
    ASSERT_TRUE(unit && ViewOf(unit) && ViewOf(unit)->reference());
    helper = ViewOf(unit)->reference()->gameObject()->GetComponent<CB_AnimationHelper>();
    if (!helper) helper = ViewOf(unit)->reference()->gameObject()->AddComponent<CB_AnimationHelper>();
    Step();
  }
  void TearDown() override {
    CPlayerSetting_GameSetting::ReduceUIScale(false);
    ViewFixture::TearDown();
  }
  CBUI_HitDamageEffect* Hit(int32_t amount, EB_DamageType type = EB_DamageType::PHYISCAL_DAMAGE) {
    CBUI_HitDamageEffect* effect = CBUI_HitDamageEffect::Spawn();
    if (!effect) return nullptr;
    effect->SetUnitFollow(ViewOf(unit));
    effect->SetDamage(Damage(amount, type));
    return effect;
  }

  engine::GameObject* hud = nullptr;
  CB_ObjectPool* pool = nullptr;
  CB_UnitObject::UnitPtr unit;
  CB_AnimationHelper* helper = nullptr;
};

TEST_F(HitEffectTest, SizesFollowTheAmountAndTheReducedUi) {
  struct Case {
    int32_t amount;
    bool reduced;
    float size;
  };
  const Case cases[] = {{100, false, 0.9f},  {101, false, 1.125f}, {100, true, 0.72f},   {101, true, 0.9f},
                        {1000, false, 1.35f}, {2501, false, 1.8f}, {10000, false, 2.025f}, {10001, false, 2.25f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    CPlayerSetting_GameSetting::ReduceUIScale(c.reduced);
    CBUI_HitDamageEffect* effect = Hit(c.amount);
    ASSERT_TRUE(effect);
    EXPECT_FLOAT_EQ(effect->size(), c.size);
    EXPECT_FLOAT_EQ(effect->transform()->localScale().x, c.size);
  }
}

TEST_F(HitEffectTest, EachKindTakesItsLookAndAKindWithoutOneTakesTheFirst) {
  struct Case {
    EB_DamageType type;
    CBUI_HitDamageEffect::EHitEffectType look;
    std::string text;
  };
  const Case cases[] = {{EB_DamageType::REAL_DAMAGE, CBUI_HitDamageEffect::EHitEffectType::REAL_DAMAGE, "12"},
                        {EB_DamageType::FIRE_DAMAGE, CBUI_HitDamageEffect::EHitEffectType::FIRE_DAMAGE, "12"},
                        {EB_DamageType::HEAL, CBUI_HitDamageEffect::EHitEffectType::HEAL, "+12"},
                        {EB_DamageType::NONE, CBUI_HitDamageEffect::EHitEffectType::NONE, "12"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    CBUI_HitDamageEffect* effect = Hit(12, c.type);
    ASSERT_TRUE(effect);
    ASSERT_GE(effect->StyleIndex(), 0);
    EXPECT_EQ(effect->HitEffectTypeData[static_cast<size_t>(effect->StyleIndex())].Type, c.look);
    EXPECT_EQ(effect->numberText->text(), c.text);
  }
  // A look list without the kind falls back to its first entry.
  CBUI_HitDamageEffect* effect = CBUI_HitDamageEffect::Spawn();
  ASSERT_TRUE(effect);
  effect->HitEffectTypeData.resize(2);
  effect->SetUnitFollow(ViewOf(unit));
  effect->SetTime(3);
  EXPECT_EQ(effect->StyleIndex(), 0);
  EXPECT_EQ(effect->numberText->text(), "3");
}

TEST_F(HitEffectTest, ThreeHitsStackWithTheNewestLowestAndTheOldestFaintest) {
  CBUI_HitDamageEffect* first = Hit(50);
  CBUI_HitDamageEffect* second = Hit(50);
  CBUI_HitDamageEffect* third = Hit(50);
  ASSERT_TRUE(first && second && third);
  EXPECT_NE(first, second);
  EXPECT_FLOAT_EQ(helper->HitEffectCount, 2.7f);
  StepFrames(60);
  // The newest sits at -60; each later number of size 0.9 lifts an earlier one by 54.
  EXPECT_NEAR(third->yOffset().y, -60.0f, 0.5f);
  EXPECT_NEAR(second->yOffset().y, -6.0f, 0.5f);
  EXPECT_NEAR(first->yOffset().y, 48.0f, 0.5f);
  EXPECT_EQ(first->transform()->parent(), hud->transform());
  EXPECT_LT(first->Alpha(), second->Alpha());
  EXPECT_LT(second->Alpha(), third->Alpha());
  // 7.5 units of later size leave three quarters; from 14.25 on almost nothing.
  EXPECT_NEAR(CBUI_HitDamageEffect::StackFade(7.5f), 0.75f, 1e-5f);
  EXPECT_NEAR(CBUI_HitDamageEffect::StackFade(14.25f), 0.0975f, 1e-5f);
}

// A number is read as its unit's: it stands on the unit's own centre as the field's perspective
// shows it, for a unit at the front and for one far behind, never at a fixed height over the feet
// (which on a far unit lands among the labels of the units around it). The unit's own plate, which
// a number rises off (below), is hidden here so that only where the unit puts it counts.
TEST_F(HitEffectTest, ANumberStandsOnItsOwnUnitsCentreNearAndFar) {
  CB_UnitView* view = ViewOf(unit);
  ASSERT_TRUE(view && view->hud() && view->hud()->UnitCenter.Get()) << "the shipped unit HUD marks the unit's centre";
  view->hud()->Show(false);
  CBUI_Manager* manager = CBUI_Manager::Instance();
  ASSERT_TRUE(manager);
  const engine::Canvas* canvas = manager->GetComponent<engine::Canvas>();
  const float scale = canvas && canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
  struct Place {
    const char* name;
    engine::Vector3 at;
  };
  const Place places[] = {{"front", {0.0f, 0.0f, -4.0f}}, {"far behind", {2.0f, 0.0f, 6.0f}}};
  for (const Place& p : places) {
    SCOPED_TRACE(p.name);
    view->transform()->position(p.at);
    Step();
    CBUI_HitDamageEffect* effect = Hit(40);
    ASSERT_TRUE(effect);
    StepFrames(3);
    const std::optional<engine::Vector2> centre = CBUI_Utility::WorldToScreenPixels(view->hud()->UnitCenter->position());
    ASSERT_TRUE(centre);
    auto* rt = dynamic_cast<engine::RectTransform*>(effect->transform());
    ASSERT_TRUE(rt);
    EXPECT_NEAR(rt->anchoredPosition().x - effect->yOffset().x, centre->x / scale, 0.5f);
    EXPECT_NEAR(rt->anchoredPosition().y - effect->yOffset().y, centre->y / scale, 0.5f);
  }
}

// A number over one unit leaves the hit points of the units round it readable: wherever a
// neighbour's plate or bars stand where the number would be, it rises above them, and above its
// own unit's if it would land on those; with the neighbour off to the side it stays where its own
// unit puts it.
TEST_F(HitEffectTest, ANumberRisesOffANeighboursHitPointsAndStaysPutWithoutOne) {
  auto neighbour = Spawn("B", EB_Team::Player1, IB_UnitView::EBehaviourType::NONE, "_Enemy_Slime");
  ASSERT_TRUE(neighbour && ViewOf(neighbour));
  CB_UnitView* view = ViewOf(unit);
  CB_UnitView* other = ViewOf(neighbour);
  CBUI_Manager* manager = CBUI_Manager::Instance();
  ASSERT_TRUE(manager);
  const engine::Canvas* canvas = manager->GetComponent<engine::Canvas>();
  const float scale = canvas && canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
  view->transform()->position({0.0f, 0.0f, 0.0f});
  const char* labelParts[] = {"HpNumBack", "Hud/HpBarBase", "Hud/SkillBarBase"};
  // The neighbour walks from beside the unit to behind it, through the places where its plate
  // stands at the unit's centre height.
  bool everLifted = false;
  for (float behind = -1.0f; behind <= 4.01f; behind += 0.25f)
   for (const bool message : {false, true}) {
    SCOPED_TRACE(testing::Message() << "neighbour " << behind << " behind, " << (message ? "a buff's name" : "a number"));
    other->transform()->position({0.2f, 0.0f, behind});
    Step();
    CBUI_HitDamageEffect* effect = message ? CBUI_HitDamageEffect::Spawn() : Hit(140);
    ASSERT_TRUE(effect);
    if (message) {
      effect->SetUnitFollow(view);
      effect->SetText("Keen Mind", nullptr);
    }
    StepFrames(3);
    const std::optional<engine::Rect> shown = effect->ShownScreenRect();
    ASSERT_TRUE(shown) << "its characters show";
    // Neither the neighbour's labels nor, once raised, its own unit's.
    for (CB_UnitView* owner : {other, view}) {
      ASSERT_TRUE(owner->hud() && owner->hud()->ScreenPiece());
      for (const char* path : labelParts) {
        const std::optional<engine::Rect> label =
            CBUI_HitDamageEffect::ScreenRectOf(owner->hud()->ScreenPiece()->transform()->Find(path));
        if (!label) continue;
        const bool covers = shown->xMax() > label->xMin() && shown->xMin() < label->xMax() &&
                            shown->yMax() > label->yMin() && shown->yMin() < label->yMax();
        EXPECT_FALSE(covers) << (owner == view ? "own " : "neighbour's ") << path;
      }
    }
    const std::optional<engine::Vector2> centre = CBUI_Utility::WorldToScreenPixels(view->hud()->UnitCenter->position());
    ASSERT_TRUE(centre);
    auto* rt = dynamic_cast<engine::RectTransform*>(effect->transform());
    const float lifted = rt->anchoredPosition().y - effect->yOffset().y - centre->y / scale;
    EXPECT_GE(lifted, -0.5f) << "a number only ever rises";
    EXPECT_NEAR(rt->anchoredPosition().x - effect->yOffset().x, centre->x / scale, 0.5f) << "and keeps to its unit's column";
    everLifted = everLifted || lifted > 0.5f;
  }
  EXPECT_TRUE(everLifted) << "somewhere on the walk the neighbour's plate stood where the number would be";

  other->transform()->position({6.0f, 0.0f, 0.0f});
  Step();
  CBUI_HitDamageEffect* alone = Hit(140);
  ASSERT_TRUE(alone);
  StepFrames(3);
  const std::optional<engine::Vector2> centre = CBUI_Utility::WorldToScreenPixels(view->hud()->UnitCenter->position());
  ASSERT_TRUE(centre);
  auto* rt = dynamic_cast<engine::RectTransform*>(alone->transform());
  // Nothing else to clear: the unit's own place, or, where its own plate lies there, just over the
  // plate and no higher.
  const float lifted = rt->anchoredPosition().y - alone->yOffset().y - centre->y / scale;
  EXPECT_GE(lifted, -0.5f);
  if (lifted > 0.5f) {
    const std::optional<engine::Rect> shown = alone->ShownScreenRect();
    const std::optional<engine::Rect> reach = alone->ReachScreenRect();
    ASSERT_TRUE(shown && reach);
    bool justOver = false;
    for (const char* path : {"HpNumBack", "HpNum", "Hud/HpBarBase", "Hud/SkillBarBase", "Hud/Circle"})
      if (const std::optional<engine::Rect> label = CBUI_HitDamageEffect::ScreenRectOf(view->hud()->ScreenPiece()->transform()->Find(path)))
        justOver = justOver || std::abs(reach->yMin() - (label->yMax() + shown->height * CBUI_HitDamageEffect::kLabelGap)) < 1.0f;
    EXPECT_TRUE(justOver) << "nothing to clear but its own plate, yet it rose " << lifted;
  }
}

// A buff's words over a neighbour, the HUD's line or a buff's name rising over it ("Edge"), are
// words a number must not lie on nor run on from: wherever the neighbour stands, a number that
// rises over its unit on the words' row keeps a space off their ends, or it reads as "Edge 143",
// a part of the buff's words.
TEST_F(HitEffectTest, ANumberKeepsASpaceOffTheEndsOfANeighboursBuffWords) {
  auto neighbour = Spawn("B", EB_Team::Player1, IB_UnitView::EBehaviourType::NONE, "_Enemy_Slime");
  ASSERT_TRUE(neighbour && ViewOf(neighbour));
  CB_UnitView* view = ViewOf(unit);
  CB_UnitView* other = ViewOf(neighbour);
  ASSERT_TRUE(other->hud() && other->hud()->ScreenPiece());
  // The HUD's line, as the buff that shows one adds it.
  CBFI_HUD_Text* line = other->hud()->gameObject()->GetComponent<CBFI_HUD_Text>();
  if (!line) line = other->hud()->gameObject()->AddComponent<CBFI_HUD_Text>();
  engine::Transform* lineAt = other->hud()->ScreenPiece()->transform()->Find("HudText");
  ASSERT_TRUE(lineAt);
  view->transform()->position({0.0f, 0.0f, 0.0f});
  // At the reduced scale the client draws its interface at, where the numbers pop the least.
  CPlayerSetting_GameSetting::ReduceUIScale(true);
  for (const bool rising : {false, true}) {
    SCOPED_TRACE(rising ? "a buff's name rising over the neighbour" : "the line over the neighbour's HUD");
    int32_t beside = 0;
    for (float behind = -4.0f; behind <= 4.01f; behind += 0.25f)
      for (float aside = -4.0f; aside <= 4.01f; aside += 0.1f) {
        SCOPED_TRACE(testing::Message() << "neighbour " << aside << " aside, " << behind << " behind");
        other->transform()->position({aside, 0.0f, behind});
        CBUI_HitDamageEffect* name = nullptr;
        if (rising) {
          line->SetText("", 0.0f);
          name = CBUI_HitDamageEffect::Spawn();
          ASSERT_TRUE(name);
          name->SetUnitFollow(other);
          name->SetText("Edge", nullptr);
        } else {
          line->SetText("Edge", -1.0f);
        }
        Step();
        // Each number on its own, not stacked over the ones before it.
        helper->HitEffectCount = 0.0f;
        CBUI_HitDamageEffect* effect = Hit(140);
        ASSERT_TRUE(effect);
        StepFrames(3);
        const std::optional<engine::Rect> shown = effect->ShownScreenRect();
        ASSERT_TRUE(shown);
        std::optional<engine::Rect> said;
        if (name) {
          said = name->ShownScreenRect();
        } else if (const std::optional<engine::Rect> box = CBUI_HitDamageEffect::ScreenRectOf(lineAt)) {
          engine::Text* words = lineAt->gameObject()->GetComponent<engine::Text>();
          ASSERT_TRUE(words);
          const float width = std::min(box->width, words->preferredWidth() * box->height / std::max(1.0f, words->rectTransform()->rect().height));
          if (!words->text().empty()) said = engine::Rect(box->x, box->y, width, box->height);
        }
        if (said) {
          const float space = shown->height * CBUI_HitDamageEffect::kWordSpace;
          if (shown->xMin() >= said->xMax() - space && shown->xMin() - said->xMax() < space) ++beside;
          const bool row = shown->yMax() > said->yMin() && shown->yMin() < said->yMax();
          if (row) {
            const float apart = std::max(said->xMin() - shown->xMax(), shown->xMin() - said->xMax());
            EXPECT_GE(apart, space - 1.0f) << "the number stands " << apart << " px from the words on its row";
          }
        }
        effect->ReturnToPool();
        if (name) name->ReturnToPool();
        StepFrames(2);
      }
    EXPECT_GT(beside, 0) << "somewhere the words ended right before the number's column";
  }
}

// A number rises off a neighbour's number only while that number is there to read: whatever
// becomes of the neighbour's number between frames (switched off and on, moved under an object
// that is off and back, sent back to the pool, a new one taken, destroyed), the unit's number
// follows it at once: the two stand clear of each other while it shows, and the unit's number
// stands where its unit puts it otherwise.
TEST_F(HitEffectTest, ANumberFollowsWhatBecomesOfANeighboursNumber) {
  auto neighbour = Spawn("B", EB_Team::Player1, IB_UnitView::EBehaviourType::NONE, "_Enemy_Slime");
  ASSERT_TRUE(neighbour && ViewOf(neighbour));
  CB_UnitView* view = ViewOf(unit);
  CB_UnitView* other = ViewOf(neighbour);
  ASSERT_TRUE(view->hud() && other->hud());
  // Only the numbers count: the plates are hidden, the two units stand in one place.
  view->hud()->Show(false);
  other->hud()->Show(false);
  view->transform()->position({0.0f, 0.0f, 0.0f});
  other->transform()->position({0.0f, 0.0f, 0.0f});
  Step();
  auto theirsOnNeighbour = [&]() {
    CBUI_HitDamageEffect* effect = CBUI_HitDamageEffect::Spawn();
    if (effect) {
      effect->SetUnitFollow(other);
      effect->SetDamage(Damage(140, EB_DamageType::PHYISCAL_DAMAGE));
    }
    return effect;
  };
  auto liftOf = [](CBUI_HitDamageEffect* effect) {
    auto* rt = dynamic_cast<engine::RectTransform*>(effect->transform());
    return rt ? rt->anchoredPosition().y - effect->yOffset().y : 0.0f;
  };
  // Where a number stands with nothing to rise off: the two units share one place.
  CBUI_HitDamageEffect* theirs = theirsOnNeighbour();
  ASSERT_TRUE(theirs);
  StepFrames(2);
  const float alone = liftOf(theirs);
  // A number made after it, over the unit: one of the two rises off the other.
  CBUI_HitDamageEffect* ours = Hit(140);
  ASSERT_TRUE(ours && ours != theirs);
  StepFrames(2);
  EXPECT_TRUE(liftOf(theirs) > alone + 1.0f || liftOf(ours) > alone + 1.0f) << "neither number rose off the other";
  engine::GameObject* off = engine::GameObject::Create("off");
  off->SetActive(false);
  engine::Transform* home = theirs->transform()->parent();
  struct Case {
    const char* what;
    std::function<void()> act;
    bool shows;
  };
  const Case cases[] = {
      {"shown", [] {}, true},
      {"switched off", [&] { theirs->gameObject()->SetActive(false); }, false},
      {"switched on again", [&] { theirs->gameObject()->SetActive(true); }, true},
      {"moved under an object that is off", [&] { theirs->transform()->SetParent(off->transform(), false); }, false},
      {"moved back", [&] { theirs->transform()->SetParent(home, false); }, true},
      {"sent back to the pool", [&] { theirs->ReturnToPool(); }, false},
      {"a new one taken", [&] { theirs = theirsOnNeighbour(); }, true},
      {"copied in its place", [&] {
         CBUI_HitDamageEffect* copy = engine::Object::Instantiate(theirs, home);
         engine::Object::DestroyImmediate(theirs->gameObject());
         theirs = copy;
       }, true},
      {"destroyed", [&] { engine::Object::DestroyImmediate(theirs->gameObject()); }, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    k.act();
    StepFrames(2);
    ASSERT_TRUE(ours->IsAlive && ours->Placed());
    const std::optional<engine::Rect> shown = ours->ShownScreenRect();
    ASSERT_TRUE(shown);
    if (k.shows) {
      ASSERT_TRUE(theirs && theirs->IsAlive && theirs->gameObject()->activeInHierarchy());
      const std::optional<engine::Rect> risen = theirs->ShownScreenRect();
      ASSERT_TRUE(risen);
      const bool covers = shown->xMax() > risen->xMin() && shown->xMin() < risen->xMax() &&
                          shown->yMax() > risen->yMin() && shown->yMin() < risen->yMax();
      EXPECT_FALSE(covers) << "the two numbers lie on each other";
    } else {
      EXPECT_NEAR(liftOf(ours), alone, 1.0f) << "the number rose off one no longer shown";
    }
  }
}

// A buff's name rising over its unit reads whole on one line, never broken between its words.
TEST_F(HitEffectTest, ABuffsNameRisesOnOneLine) {
  CB_UnitView* view = ViewOf(unit);
  ASSERT_TRUE(view);
  for (const char* written : {"Keen Mind", "Iron Skin", "Spell Ward", "Stout Heart", "Focus Lv.1", "法术护壁"}) {
    CBUI_HitDamageEffect* effect = CBUI_HitDamageEffect::Spawn();
    ASSERT_TRUE(effect);
    effect->SetUnitFollow(view);
    effect->SetText(written, nullptr);
    StepFrames(3);
    engine::Text* text = effect->uiText.Get();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->cachedTextGenerator().lineCount(), 1) << written;
    StepFrames(130);
  }
}

TEST_F(HitEffectTest, EffectsGoBackToThePoolAfterTheirTimeEvenWhenTheirUnitIsGone) {
  CBUI_HitDamageEffect* effect = CBUI_HitDamageEffect::Spawn();
  ASSERT_TRUE(effect);
  effect->SetUnitFollow(nullptr);
  effect->SetDamage(Damage(30, EB_DamageType::PHYISCAL_DAMAGE));
  EXPECT_FALSE(effect->Placed());
  const float before = helper->HitEffectCount;
  StepFrames(60);
  EXPECT_TRUE(effect->IsAlive);
  StepFrames(70);
  EXPECT_FALSE(effect->IsAlive);
  EXPECT_FLOAT_EQ(helper->HitEffectCount, before);
  // A refill restarts the wait: taken again and refilled halfway, it stays its whole time.
  CBUI_HitDamageEffect* again = Hit(10);
  EXPECT_EQ(again, effect);
  StepFrames(60);
  again->SetDamage(Damage(10, EB_DamageType::PHYISCAL_DAMAGE));
  StepFrames(80);
  EXPECT_TRUE(again->IsAlive);
  StepFrames(60);
  EXPECT_FALSE(again->IsAlive);
}

TEST_F(HitEffectTest, ATextWithoutIconHidesTheImageAndFadesIn) {
  CBUI_HitDamageEffect* effect = CBUI_HitDamageEffect::Spawn();
  ASSERT_TRUE(effect);
  effect->SetUnitFollow(ViewOf(unit));
  effect->SetText("Stunned", nullptr);
  EXPECT_TRUE(effect->uiText->gameObject()->activeInHierarchy());
  EXPECT_FALSE(effect->uiImage->gameObject()->activeSelf());
  EXPECT_FALSE(effect->numberText->gameObject()->activeSelf());
  EXPECT_EQ(effect->uiText->text(), "Stunned");
  EXPECT_FLOAT_EQ(effect->canvasGroup->alpha(), 0.0f);
  StepFrames(6);
  EXPECT_GT(effect->canvasGroup->alpha(), 0.0f);
  EXPECT_LT(effect->canvasGroup->alpha(), 1.0f);
  StepFrames(10);
  EXPECT_FLOAT_EQ(effect->canvasGroup->alpha(), 1.0f);
}

TEST_F(HitEffectTest, TheHelperShowsNoNumberForDamageWithoutAType) {
  helper->PlayDamage(Damage(40, EB_DamageType::NONE), false);
  EXPECT_FLOAT_EQ(helper->HitEffectCount, 0.0f);
  helper->PlayDamage(Damage(40, EB_DamageType::MAGICAL_DAMAGE), false);
  EXPECT_FLOAT_EQ(helper->HitEffectCount, 0.9f);
}

}  // namespace

namespace {

// The shipped number is drawn with its look's glyph sprites, one sprite renderer a character from
// the last to the first, centred and tinted in the look's colour; they spring, the first character
// first, and settle back in a line. A shorter number hides the spare glyphs.
TEST_F(HitEffectTest, TheNumberIsDrawnWithItsLooksGlyphSpritesThatSpringAndSettle) {
  CBUI_HitDamageEffect* effect = Hit(1234);
  ASSERT_TRUE(effect);
  ASSERT_TRUE(effect->DrawnWithSprites());
  CUI_TextView* view = effect->textViewScript.Get();
  ASSERT_TRUE(view);
  ASSERT_TRUE(view->TextAsset()) << "the look's glyph set";
  EXPECT_TRUE(effect->Glyphs().empty()) << "the font's row is not drawn";
  EXPECT_FALSE(effect->numberText->enabled());
  EXPECT_EQ(effect->numberText->text(), "1234") << "the text still says what the number is";
  ASSERT_GE(view->Digit.size(), 4u);
  const char* names[] = {"HitPhysical_4", "HitPhysical_3", "HitPhysical_2", "HitPhysical_1"};
  std::vector<float> rest;
  for (size_t i = 0; i < 4; ++i) {
    engine::SpriteRenderer* digit = view->Digit[i].Get();
    ASSERT_TRUE(digit && digit->sprite()) << i;
    EXPECT_TRUE(digit->gameObject()->activeInHierarchy()) << i;
    EXPECT_EQ(digit->sprite()->name, names[i]);
    EXPECT_EQ(digit->color().r, 1.0f) << "the look's glyphs carry its colour, untinted";
    EXPECT_EQ(digit->color().b, 1.0f) << "the look's glyphs carry its colour, untinted";
    EXPECT_FLOAT_EQ(digit->transform()->localPosition().x, 56.0f * (1.5f - static_cast<float>(i))) << "centred, 56 apart";
    rest.push_back(digit->transform()->localPosition().y);
  }
  StepFrames(3, 0.05f);
  EXPECT_GT(view->Digit[3]->transform()->localPosition().y, view->Digit[0]->transform()->localPosition().y)
      << "the first character is ahead of the last";
  StepFrames(20, 0.05f);  // 1.15 s: past the spring, before the return
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(view->Digit[i]->transform()->localPosition().y, rest[i]) << i;
    EXPECT_FLOAT_EQ(view->Digit[i]->transform()->localScale().x, 1.0f) << i;
  }
  effect->SetUnitFollow(ViewOf(unit));
  effect->SetTime(7);
  EXPECT_EQ(view->Digit[0]->sprite()->name, "HitTime_7");
  EXPECT_FALSE(view->Digit[1]->gameObject()->activeSelf());
}

// Each kind of number has its own glyph set and, for damage and healing, its own plate behind it,
// drawn as the sprites are (the plate white but for the fade); a look without a plate hides it.
TEST_F(HitEffectTest, EachLookDrawsItsOwnGlyphSetOverItsOwnBackgroundSprite) {
  struct Case {
    const char* name;
    std::function<void(CBUI_HitDamageEffect*)> fill;
    const char* firstGlyph;  // the sprite of the number's first character
    const char* background;  // none: no plate
  };
  const Case cases[] = {
      {"true damage", [this](CBUI_HitDamageEffect* e) { e->SetDamage(Damage(5, EB_DamageType::REAL_DAMAGE)); }, "HitReal_5", "HitBG_Real"},
      {"fire", [this](CBUI_HitDamageEffect* e) { e->SetDamage(Damage(5, EB_DamageType::FIRE_DAMAGE)); }, "HitFire_5", "HitBG_Fire"},
      {"water", [this](CBUI_HitDamageEffect* e) { e->SetDamage(Damage(5, EB_DamageType::WATER_DAMAGE)); }, "HitWater_5", "HitBG_Water"},
      {"healing", [this](CBUI_HitDamageEffect* e) { e->SetDamage(Damage(5, EB_DamageType::HEAL)); }, "HitHeal_+", "HitBG_Heal"},
      {"time", [](CBUI_HitDamageEffect* e) { e->SetTime(5); }, "HitTime_5", "HitBG_Time"},
      {"skill charge", [](CBUI_HitDamageEffect* e) { e->SetSkillCharge(5); }, "HitSkill_5", "HitBG_Skill"},
      {"no kind", [](CBUI_HitDamageEffect* e) { e->SetDamageInner(5, CBUI_HitDamageEffect::EHitEffectType::NONE, 1.0f); }, "Hit_5",
       "HitBG_None"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CBUI_HitDamageEffect* effect = CBUI_HitDamageEffect::Spawn();
    ASSERT_TRUE(effect);
    effect->SetUnitFollow(ViewOf(unit));
    c.fill(effect);
    ASSERT_TRUE(effect->DrawnWithSprites());
    CUI_TextView* view = effect->textViewScript.Get();
    ASSERT_TRUE(view && !view->Digit.empty() && view->Digit[0]->sprite());
    // The glyphs stand from the last character to the first.
    const size_t first = effect->numberText->text().size() - 1;
    ASSERT_LT(first, view->Digit.size());
    EXPECT_EQ(view->Digit[first]->sprite()->name, c.firstGlyph);
    engine::Image* plate = effect->numberBackground.Get();
    ASSERT_TRUE(plate);
    if (c.background) {
      EXPECT_TRUE(plate->gameObject()->activeSelf());
      ASSERT_TRUE(plate->sprite());
      EXPECT_EQ(plate->sprite()->name, c.background);
      EXPECT_EQ(plate->color().g, 1.0f) << "the plate's sprite is drawn as it is";
    } else {
      EXPECT_FALSE(plate->gameObject()->activeSelf());
    }
  }
}

// A look that names no glyph set draws its number with the font instead: one text a character,
// springing the last first, settling back in a line before the number goes back to its pool.
TEST_F(HitEffectTest, ALookWithoutGlyphsDrawsItsCharactersWithTheFontAndSpringsThem) {
  CBUI_HitDamageEffect* effect = CBUI_HitDamageEffect::Spawn();
  ASSERT_TRUE(effect);
  for (auto& look : effect->HitEffectTypeData) look.TextAsset.id.clear();
  effect->SetUnitFollow(ViewOf(unit));
  effect->SetDamage(Damage(1234, EB_DamageType::PHYISCAL_DAMAGE));
  EXPECT_FALSE(effect->DrawnWithSprites());
  EXPECT_FALSE(effect->textViewScript->gameObject()->activeSelf()) << "the glyph sprites are not drawn";
  const std::vector<engine::Text*> glyphs = effect->Glyphs();
  ASSERT_EQ(glyphs.size(), 4u);
  std::string read;
  for (engine::Text* g : glyphs) read += g->text();
  EXPECT_EQ(read, "1234");
  EXPECT_FALSE(effect->numberText->enabled()) << "the whole text is not drawn over its characters";
  std::vector<float> rest;
  for (engine::Text* g : glyphs) rest.push_back(g->transform()->localPosition().y);
  StepFrames(3, 0.05f);
  EXPECT_GT(glyphs[3]->transform()->localPosition().y, glyphs[0]->transform()->localPosition().y)
      << "the last character is ahead of the first";
  for (size_t i = 1; i < glyphs.size(); ++i)
    EXPECT_LT(glyphs[i - 1]->transform()->localPosition().x, glyphs[i]->transform()->localPosition().x);
  StepFrames(20, 0.05f);  // 1.15 s: past the spring, before the return
  for (size_t i = 0; i < glyphs.size(); ++i) {
    EXPECT_FLOAT_EQ(glyphs[i]->transform()->localPosition().y, rest[i]) << i;
    EXPECT_FLOAT_EQ(glyphs[i]->transform()->localScale().x, 1.0f) << i;
  }
  // A shorter number later on the same effect hides the spare characters.
  effect->SetUnitFollow(ViewOf(unit));
  effect->SetTime(7);
  ASSERT_EQ(effect->Glyphs().size(), 1u);
  EXPECT_EQ(effect->Glyphs()[0]->text(), "7");
  EXPECT_FALSE(effect->numberGlyphs->GetChild(1)->gameObject()->activeSelf());
}

}  // namespace

namespace {

// The battle's throw-away copy of the shipped effect, before the first turn: it shows every glyph
// sprite of its looks' glyph sets once (or, for looks without one, writes every character its
// numbers can show in each type size) and lays each plate colour once, says so, and takes it all
// away at the end, leaving the copy as it was.
TEST_F(HitEffectTest, ThePreloadCopyDrawsEveryGlyphAndPlateOnceAndCleansUp) {
  for (const bool withGlyphs : {true, false}) {
    SCOPED_TRACE(withGlyphs ? "glyph sprites" : "the font");
    const std::string file = std::string(CLIENT_SOURCE_DIR) + "/content/bundles/ui_battle/_effect_HitEffect.template.yaml";
    std::string error;
    auto tpl = engine::ObjectTemplate::Parse(CBUI_HitDamageEffect::POOL_ID, battletest::ReadFile(file), file, error);
    ASSERT_TRUE(tpl) << error;
    engine::GameObject* copy = tpl->Instantiate();
    ASSERT_TRUE(copy);
    auto* effect = copy->GetComponent<CBUI_HitDamageEffect>();
    ASSERT_TRUE(effect);
    if (!withGlyphs)
      for (auto& look : effect->HitEffectTypeData) look.TextAsset.id.clear();
    auto* hooks = dynamic_cast<CAssetPreloader::Preloader*>(effect);
    ASSERT_TRUE(hooks) << "the asset preloader finds the hooks on the copy's root";
    const int32_t children = copy->transform()->childCount();

    engine::LogCapture logs;
    hooks->OnPreLoadStart();
    EXPECT_TRUE(logs.Contains("Preload HitEffect all texture to GPU"));
    std::vector<engine::Color> plates;
    std::vector<std::string> glyphs;
    std::vector<std::string> sprites;
    for (const auto& made : effect->preloadGO()) {
      ASSERT_TRUE(made.Get());
      EXPECT_EQ(made->name(), "sprite BG text preload");
      EXPECT_EQ(made->transform()->parent(), copy->transform());
      if (auto* text = made->GetComponent<engine::Text>()) glyphs.push_back(text->text());
      else if (auto* image = made->GetComponent<engine::Image>()) plates.push_back(image->color());
      else if (auto* sprite = made->GetComponent<engine::SpriteRenderer>(); sprite && sprite->sprite())
        sprites.push_back(sprite->sprite()->name);
    }
    // The sample's looks: with their glyphs, each look's twelve glyph sprites and its plate,
    // once each; without them twelve plates of their own colours and one type size (the
    // number's).
    std::vector<engine::Color> expectedPlates;
    for (const auto& look : effect->HitEffectTypeData)
      if (look.BackgroundColor.a > 0.0f && std::find(expectedPlates.begin(), expectedPlates.end(), look.BackgroundColor) == expectedPlates.end())
        expectedPlates.push_back(look.BackgroundColor);
    EXPECT_EQ(expectedPlates.size(), 12u);
    if (withGlyphs) {
      EXPECT_TRUE(plates.empty()) << "the plates are sprites";
      EXPECT_TRUE(glyphs.empty());
      std::vector<std::string> expected;
      for (const char* look : {"", "Real", "Physical", "Magical", "Fire", "Water", "Toxic", "Electrical", "Erosion", "Heal", "Time", "Skill"}) {
        for (const char* c : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "+", "-"})
          expected.push_back(std::string("Hit") + look + "_" + c);
        expected.push_back(std::string("HitBG_") + (*look ? look : "None"));
      }
      std::sort(expected.begin(), expected.end());
      std::sort(sprites.begin(), sprites.end());
      EXPECT_EQ(sprites, expected);
    } else {
      EXPECT_EQ(plates, expectedPlates);
      EXPECT_TRUE(sprites.empty());
      ASSERT_EQ(glyphs.size(), 1u);
      for (char c : std::string("0123456789-+")) EXPECT_NE(glyphs[0].find(c), std::string::npos) << c;
      EXPECT_EQ(glyphs[0].find('{'), std::string::npos) << "a placeholder is no character";
    }

    hooks->OnPreLoadEnd();
    EXPECT_TRUE(effect->preloadGO().empty());
    Step();
    EXPECT_EQ(copy->transform()->childCount(), children);
    engine::Object::Destroy(copy);
  }
}

}  // namespace
