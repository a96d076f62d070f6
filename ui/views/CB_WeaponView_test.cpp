/*
 * Checks the weapon card by building it from bare objects and reading back its state, texts,
 * colours and sprites. One fixture makes a card with just the text widgets and glyph sets its
 * tests read; the other adds a battle whose units get strength from buffs, to show whose damage is
 * drawn. The glow layer and the icon's size are tested on objects made inside their own tests.
 * Several tests set the same card repeatedly, so a later step also shows what an earlier one left
 * behind.
 */
#include "ui/views/CB_WeaponView.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "battle/units/UnitTestSupport.h"
#include "core/cson/CSON.h"
#include "assets/loading/CUI_SpriteAtlasCache.h"
#include "engine/assets/Asset.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/testing/EngineFixture.h"
#include "root/PresentationHooks.h"

namespace {

using engine::GameObject;

class WeaponViewTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    engine::testing::EngineFixture::SetUp();
    GameObject* root = GameObject::CreateUI("Card");
    card_ = root->AddComponent<CB_WeaponView>();
    card_->DamageText = GameObject::CreateUI("Damage", root->transform())->AddComponent<CUI_UGUITextView>();
    card_->Quality = GameObject::CreateUI("Quality", root->transform())->AddComponent<CUI_UGUITextView>();
    // Each glyph set is a separate object, so comparing pointers is enough to tell which one the
    // card chose.
    for (auto* glyphs : {&card_->DamageTextRed, &card_->DamageTextBlue, &card_->DamageTextGreen, &card_->DamageTextWhite})
      *glyphs = std::make_shared<CUI_UGUITextViewAsset>();
  }
  // Makes a row costing 4 SP. The id matters when one card is set twice: a row with the id already
  // shown does not replace the stored one.
  static std::shared_ptr<CB_ActionData> Weapon(int32_t rarity, const char* id = "_Action_Test") {
    auto ad = std::make_shared<CB_ActionData>();
    ad->m_desc->m_id = id;
    ad->m_desc->m_rarity = rarity;
    ad->m_SP = 4;
    return ad;
  }
  CB_WeaponView* card_ = nullptr;
};

TEST_F(WeaponViewTest, DamageNumbersByFamily) {
  // A value of 0 hides the number whatever its family, and asking to show it afterwards must not
  // bring it back.
  card_->SetDamageNumber(0, EB_DamageType::PHYISCAL_DAMAGE);
  card_->ShowDamageNumber(true);
  EXPECT_FALSE(card_->IsDamageNumberShown());
  EXPECT_FALSE(card_->DamageText->gameObject()->activeSelf());

  struct Row {
    int32_t value;
    EB_DamageType type;
    const char* text;
    std::shared_ptr<CUI_UGUITextViewAsset> CB_WeaponView::*glyphs;
  };
  // Elements share the white glyphs and differ by letter, while the other families have their own
  // glyphs and no letter. The rows run on one card, so each must also replace the glyphs of the
  // row before it.
  const Row rows[] = {{120, EB_DamageType::FIRE_DAMAGE, "120F", &CB_WeaponView::DamageTextWhite},
                      {50, EB_DamageType::HEAL, "50", &CB_WeaponView::DamageTextGreen},
                      {7, EB_DamageType::PHYISCAL_DAMAGE, "7", &CB_WeaponView::DamageTextRed},
                      {8, EB_DamageType::MAGICAL_DAMAGE, "8", &CB_WeaponView::DamageTextBlue},
                      {9, EB_DamageType::EROSION_DAMAGE, "9R", &CB_WeaponView::DamageTextWhite}};
  for (const Row& r : rows) {
    card_->SetDamageNumber(r.value, r.type);
    EXPECT_EQ(card_->DamageText->m_text(), r.text);
    EXPECT_EQ(card_->DamageText->TextViewAsset, card_->*r.glyphs) << r.text;
    EXPECT_TRUE(card_->IsDamageNumberShown());
  }
}

TEST_F(WeaponViewTest, RarityMarksQualityAndCost) {
  // Rarity 0 takes both fallbacks: the frame mark rises to "1" and the quality reads "5" although
  // GOOD was passed.
  card_->GeneralSet(Weapon(0), EWeaponQuality::GOOD, false);
  EXPECT_EQ(card_->FrameMark(), "1");
  EXPECT_EQ(card_->Quality->m_text(), "5");
  EXPECT_TRUE(card_->IsWeaponQualityShown());
  EXPECT_FALSE(card_->IsDamageNumberShown());

  // Needs its own id. With the first one the card would keep the stored row of rarity 0 and go on
  // showing "5" instead of the "2" of GOOD.
  card_->GeneralSet(Weapon(4, "_Action_Other"), EWeaponQuality::GOOD, false);
  EXPECT_EQ(card_->Quality->m_text(), "2");
  // Both flags are set to show that the personal mark comes before the other one and before rarity
  // 3.
  card_->SetWeaponData(3, false, "Sword", true, true);
  EXPECT_EQ(card_->FrameMark(), "C");

  // Against a row cost of 4, paying 3 is drawn green and paying 5 red.
  card_->SetCost(3, 0, 4);
  EXPECT_EQ(card_->CostColor(), engine::Color(0.3f, 1.0f, 0.3f, 1.0f));
  card_->SetCost(5, 0, 4);
  EXPECT_EQ(card_->CostColor(), engine::Color(0.85f, 0.15f, 0.05f, 1.0f));

  engine::LogCapture logs;
  // The null row is refused before anything is stored, so the action set above must still be
  // there.
  card_->GeneralSet(nullptr, EWeaponQuality::GOOD);
  EXPECT_TRUE(logs.Contains("ad == null"));
  EXPECT_EQ(card_->ActionId(), "_Action_Other");
}

// A card whose template names no face and no base assigner draws the face of its mark on its own
// image, greyed while inactive; a skill, or a mark the atlas has no face for, gives the image its
// template colour back.
TEST_F(WeaponViewTest, ACardWithoutABaseAssignerDrawsItsFaceOnItsOwnImage) {
  engine::Image* own = card_->gameObject()->AddComponent<engine::Image>();
  const engine::Color templateColour(0.3f, 0.32f, 0.42f, 1.0f);
  // Has to be set before the first face is shown, because that is when the card records the colour
  // to give back.
  own->color(templateColour);
  auto atlas = std::make_shared<engine::SpriteAtlas>("cards");
  // Only marks 3 and C have a face, so the case with rarity 5 finds none.
  for (const char* name : {"WeaponCard_Base_3", "WeaponCard_Base_C"}) atlas->Add(engine::Sprite{name, {0, 0, 36, 48}});
  card_->SpriteAtlas = std::make_shared<CUI_SpriteAtlasCache>(atlas);
  struct Case {
    const char* what;
    int32_t rarity;
    bool skill, personal;
    const char* face;  // null: the template colour
  };
  // Cases with and without a face alternate. Each one without follows one that painted the image
  // white, so the template colour must really be restored and not merely left untouched.
  for (const Case& c : {Case{"rarity 3", 3, false, false, "WeaponCard_Base_3"}, Case{"a skill", 3, true, false, nullptr},
                        Case{"a character's weapon", 2, false, true, "WeaponCard_Base_C"},
                        Case{"a mark without a face", 5, false, false, nullptr}}) {
    SCOPED_TRACE(c.what);
    card_->SetWeaponData(c.rarity, c.skill, "Sword", c.personal, false);
    if (c.face) {
      ASSERT_TRUE(own->sprite());
      EXPECT_EQ(own->sprite()->name, c.face);
      EXPECT_EQ(own->color(), engine::Color::white());
    } else {
      EXPECT_FALSE(own->sprite());
      EXPECT_EQ(own->color(), templateColour);
    }
  }
  // The last case left the image without a face, and only an image with a face is dimmed, so one
  // is shown again first.
  card_->SetWeaponData(3, false, "Sword", false, false);
  card_->SetActiveMode(false);
  EXPECT_EQ(own->color(), engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
  // The damage and the quality dim with the card, and brighten with it again.
  EXPECT_EQ(card_->DamageText->Color(), engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
  EXPECT_EQ(card_->Quality->Color(), engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
  card_->SetActiveMode(true);
  EXPECT_EQ(card_->DamageText->Color(), engine::Color::white());
  EXPECT_EQ(card_->Quality->Color(), engine::Color::white());
}

// The card for a unit: the damage its effect deals for that unit, and the SP it costs the unit.
class WeaponCardForUnitTest : public unittest::BattleFixture {
 protected:
  void SetUp() override {
    unittest::BattleFixture::SetUp();
    // The card reads its unit through the battle's reader, wired at start-up.
    PresentationHooks::Install();
    GameObject* root = GameObject::CreateUI("Card");
    card_ = root->AddComponent<CB_WeaponView>();
    card_->DamageText = GameObject::CreateUI("Damage", root->transform())->AddComponent<CUI_UGUITextView>();
    card_->DamageTextWhite = std::make_shared<CUI_UGUITextViewAsset>();
  }
  // A fire card of base 3 that scales with strength; `channel` adds a channel buff after another.
  static std::shared_ptr<CB_ActionData> FireCard(bool channel) {
    // The damage comes to 3 + 1.0 x strength, so 100 strength gives 103.
    auto ad = std::make_shared<CB_ActionData>();
    ad->m_desc->m_id = "_Action_Fire";
    ad->m_desc->m_rarity = 3;
    ad->m_SP = 4;
    auto effect = std::make_shared<CSON>();
    effect->SetString("DamageType", "Fir");
    effect->SetInt("BaseStat", 3);
    effect->SetFloat("StrMul", 1.0f);
    effect->SetBoolean("QualityModifier", false);
    ad->m_param()->SetObject("Effect", effect);
    auto buffs = std::make_shared<CSON>();
    // "Channel" is put after "Stun", so the search has to go past the first buff to find it.
    for (const char* type : channel ? std::vector<const char*>{"Stun", "Channel"} : std::vector<const char*>{"Stun"}) {
      auto buff = std::make_shared<CSON>();
      buff->SetString("Type", type);
      buffs->PushObject(buff);
    }
    ad->m_param()->SetArray("Buff", buffs);
    return ad;
  }
  // Raises the unit's strength by attaching a status buff, so the damage read for that unit shows
  // whose strength was used.
  static void AddStr(const CB_UnitObject::UnitPtr& unit, int32_t value) {
    auto p = std::make_shared<CSON>();
    p->SetString("Key", "Str");
    p->SetInt("Add", value);
    unit->AttachBuff(unit, "TestAddStatus", p);
  }
  CB_WeaponView* card_ = nullptr;
};

TEST_F(WeaponCardForUnitTest, DamageIsTheDamagersAndChannelComesFromTheBuffs) {
  auto holder = Spawn(EB_Team::Player1);
  auto damager = Spawn(EB_Team::Player1);
  // The two strengths differ so that the result names the unit: 103 can only be the holder's and
  // 203 only the damager's.
  AddStr(holder, 100);
  AddStr(damager, 200);
  card_->GeneralSet(FireCard(false), holder, EWeaponQuality::GOOD);
  EXPECT_EQ(card_->Damage, 103);
  EXPECT_EQ(card_->DamageText->m_text(), "103F");
  EXPECT_TRUE(card_->IsDamageNumberShown());
  EXPECT_EQ(card_->Cost(), 4);

  // The card has the same id as the one before, so the stored row stays, yet the damage must still
  // be worked out anew.
  card_->GeneralSet(FireCard(true), holder, EWeaponQuality::GOOD, true, damager);
  EXPECT_EQ(card_->DamageText->m_text(), "203F");

  engine::LogCapture logs;
  card_->GeneralSet(nullptr, holder, EWeaponQuality::GOOD);
  EXPECT_TRUE(logs.Contains("ad == null, GeneralSet(CB_ActionData ad, CB_UnitObject unit"));
  // The refused call must leave the last number in place and not clear it.
  EXPECT_EQ(card_->DamageText->m_text(), "203F");
}

// Before the battle's reader is wired (a program without the global manager), a card set for a
// unit shows what a card set for no unit shows, and nothing breaks.
TEST_F(WeaponCardForUnitTest, WithoutTheBattlesReaderTheCardShowsTheRowsOwnNumbers) {
  auto holder = Spawn(EB_Team::Player1);
  AddStr(holder, 100);
  // Replaces the reader that SetUp installed. It is shared by all cards, and the next test of this
  // fixture gets it back through its own SetUp.
  CB_WeaponView::SetUnitReader({});
  card_->GeneralSet(FireCard(false), holder, EWeaponQuality::GOOD);
  // The holder has 100 strength, so with a reader the number would be 103; 0 shows that no damage
  // was read at all.
  EXPECT_EQ(card_->Damage, 0);
  EXPECT_FALSE(card_->IsDamageNumberShown());
  EXPECT_EQ(card_->Cost(), 4);
  EXPECT_EQ(card_->ActionId(), "_Action_Fire");
}

TEST_F(WeaponViewTest, GlowLayerTouchesTheImageOnlyOnChange) {
  GameObject* root = GameObject::CreateUI("Glow");
  auto* glow = root->AddComponent<CWeaponViewConditionVFXLayerController>();
  glow->image = root->AddComponent<engine::Image>();
  glow->GamePlayOnConditionMat = std::make_shared<engine::Material>("OnCondition");
  glow->WeaponCraftStartedMat = std::make_shared<engine::Material>("CraftStarted");

  // The colour it already holds leaves the image alone.
  glow->image->color(engine::Color(0, 0, 1, 1));
  // White is the colour the layer already holds, so the blue written straight to the image must
  // survive. Red is a change and does reach the image.
  glow->Color(engine::Color::white());
  EXPECT_EQ(glow->image->color(), engine::Color(0, 0, 1, 1));
  glow->Color(engine::Color(1, 0, 0, 1));
  EXPECT_EQ(glow->image->color(), engine::Color(1, 0, 0, 1));

  glow->ShouldRender(true);
  EXPECT_TRUE(glow->image->enabled());
  glow->ShouldRender(false);
  EXPECT_FALSE(glow->image->enabled());

  // The layer is drawn somewhat larger than the scale asked for: 2.0 gives 2.15, checked on x and
  // z.
  glow->Scale(2.0f);
  EXPECT_FLOAT_EQ(glow->image->transform()->localScale().x, 2.15f);
  EXPECT_FLOAT_EQ(glow->image->transform()->localScale().z, 2.15f);

  // Switches to one mode and back to the other, so the material has to follow in both directions.
  glow->RenderMode(CWeaponViewConditionVFXLayerController::Mode::WeaponCraftStarted);
  EXPECT_EQ(glow->RenderMaterial()->name(), "CraftStarted");
  glow->RenderMode(CWeaponViewConditionVFXLayerController::Mode::GamePlayOnCondition);
  EXPECT_EQ(glow->RenderMaterial()->name(), "OnCondition");
  EXPECT_EQ(glow->image->material().get(), glow->RenderMaterial().get()) << "the layer draws with the chosen material";
  engine::LogCapture logs;
  // A mode the layer does not handle is logged, and the mode set before it stays in force.
  glow->RenderMode(static_cast<CWeaponViewConditionVFXLayerController::Mode>(3));
  EXPECT_TRUE(logs.Contains("not implemented"));
  EXPECT_EQ(glow->RenderMode(), CWeaponViewConditionVFXLayerController::Mode::GamePlayOnCondition);
}

}  // namespace

namespace {

// The card's icon takes its sprite's size only where the card places it at a point; an icon the
// card stretches over part of itself keeps that area, so it never reaches the next card.
TEST_F(WeaponViewTest, TheIconTakesItsSpritesSizeOnlyWherePlacedAtAPoint) {
  struct Case {
    const char* what;
    engine::Vector2 anchorMin, anchorMax, sizeDelta, want;
  };
  // Equal anchors mark a point, so the size goes from 10 x 10 to the sprite's 96 x 96. Anchors
  // that differ mean a stretched icon, whose size delta must stay at 0.
  for (const Case& c : {Case{"at a point", {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10}, {96, 96}},
                        Case{"stretched over the card's right part", {0.5f, 0.3f}, {0.97f, 0.97f}, {0, 0}, {0, 0}}}) {
    SCOPED_TRACE(c.what);
    // Each case gets a new icon object, so no anchors or size carry over from the case before.
    GameObject* go = GameObject::CreateUI("Icon", card_->transform());
    auto* rt = dynamic_cast<engine::RectTransform*>(go->transform());
    ASSERT_NE(rt, nullptr);
    rt->anchorMin(c.anchorMin);
    rt->anchorMax(c.anchorMax);
    rt->sizeDelta(c.sizeDelta);
    card_->ActionImage = engine::Ref<engine::Image>(go->AddComponent<engine::Image>());
    card_->SetWeaponIcon(std::make_shared<engine::Sprite>(engine::Sprite{"_wicon_test", {0, 0, 96, 96}}), false);
    EXPECT_EQ(rt->sizeDelta(), c.want);
  }
}

}  // namespace
