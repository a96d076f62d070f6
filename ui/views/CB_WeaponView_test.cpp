#include "ui/views/CB_WeaponView.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"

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
    for (auto* glyphs : {&card_->DamageTextRed, &card_->DamageTextBlue, &card_->DamageTextGreen, &card_->DamageTextWhite})
      *glyphs = std::make_shared<CUI_UGUITextViewAsset>();
  }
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
  const Row rows[] = {{120, EB_DamageType::FIRE_DAMAGE, "120F", &CB_WeaponView::DamageTextWhite},
                      {50, EB_DamageType::HEAL, "50", &CB_WeaponView::DamageTextGreen},
                      {7, EB_DamageType::PHYISCAL_DAMAGE, "7", &CB_WeaponView::DamageTextRed},
                      {8, EB_DamageType::MAGICAL_DAMAGE, "8", &CB_WeaponView::DamageTextBlue},
                      {9, EB_DamageType::EROSION_DAMAGE, "9R", &CB_WeaponView::DamageTextWhite}};
  for (const Row& r : rows) {
    card_->SetDamageNumber(r.value, r.type);
    EXPECT_EQ(card_->DamageText->text(), r.text);
    EXPECT_EQ(card_->DamageGlyphs(), card_->*r.glyphs) << r.text;
    EXPECT_TRUE(card_->IsDamageNumberShown());
  }
}

TEST_F(WeaponViewTest, RarityMarksQualityAndCost) {
  card_->GeneralSet(Weapon(0), EWeaponQuality::GOOD, false);
  EXPECT_EQ(card_->FrameMark(), "1");
  EXPECT_EQ(card_->Quality->text(), "5");
  EXPECT_TRUE(card_->IsWeaponQualityShown());
  EXPECT_FALSE(card_->IsDamageNumberShown());

  card_->GeneralSet(Weapon(4, "_Action_Other"), EWeaponQuality::GOOD, false);
  EXPECT_EQ(card_->Quality->text(), "2");
  card_->SetWeaponData(3, false, "Sword", true, true);
  EXPECT_EQ(card_->FrameMark(), "C");

  card_->SetCost(3, 0, 4);
  EXPECT_EQ(card_->CostColor(), engine::Color(0.3f, 1.0f, 0.3f, 1.0f));
  card_->SetCost(5, 0, 4);
  EXPECT_EQ(card_->CostColor(), engine::Color(0.85f, 0.15f, 0.05f, 1.0f));

  engine::LogCapture logs;
  card_->GeneralSet(nullptr, EWeaponQuality::GOOD);
  EXPECT_TRUE(logs.Contains("ad == null"));
  EXPECT_EQ(card_->ActionId(), "_Action_Other");
}

}  // namespace
