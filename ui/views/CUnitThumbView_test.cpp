#include "ui/views/CUnitThumbView.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "player/CPlayerInfo_CFriendList.h"

namespace {

using engine::GameObject;

class UnitThumbViewTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    engine::testing::EngineFixture::SetUp();
    GameObject* root = GameObject::CreateUI("Thumb");
    view_ = root->AddComponent<CUnitThumbView>();
    auto part = [&](const char* name) { return GameObject::CreateUI(name, root->transform()); };
    view_->EmptyGroup = part("Empty");
    view_->NonEmptyGroup = part("NonEmpty");
    view_->UnitIcon = part("Icon")->AddComponent<engine::Image>();
    view_->Rarity3 = part("R3");
    view_->Rarity4 = part("R4");
    view_->Rarity5 = part("R5");
    view_->HappinessHolder = part("Mood");
    view_->LevelHolder = part("LevelHolder");
    view_->BreakLevelHolder = part("BreakHolder");
    view_->Level = part("Level")->AddComponent<engine::Text>();
    view_->BreakLevel = part("Break")->AddComponent<engine::Text>();
    for (int i = 0; i < 4; ++i) view_->HappinessIcons.emplace_back(part("MoodIcon"));
  }
  CUnitThumbView* view_ = nullptr;
};

TEST_F(UnitThumbViewTest, EmptySlotAndAFriendsUnit) {
  view_->SetUnitData(nullptr, nullptr, CUnitThumbView::EFrameSize::SMALL);
  EXPECT_TRUE(view_->EmptyGroup->activeSelf());
  EXPECT_FALSE(view_->NonEmptyGroup->activeSelf());
  // No icon to show: no sprite, transparent.
  EXPECT_EQ(view_->UnitIcon->sprite(), nullptr);
  EXPECT_EQ(view_->UnitIcon->color().a, 0.0f);

  auto data = std::make_shared<CB_UnitData>();
  data->m_rarity = 4;
  auto friendUnit = std::make_shared<CPlayerInfo::CFriendList::CFriendUnit>();
  friendUnit->_breakLevel = 3;
  view_->SetUnitData(data, friendUnit, CUnitThumbView::EFrameSize::SMALL);
  EXPECT_TRUE(view_->NonEmptyGroup->activeSelf());
  EXPECT_TRUE(view_->Rarity4->activeSelf());
  EXPECT_FALSE(view_->Rarity3->activeSelf());
  // A friend's unit shows its levels but neither its mood nor the stamina button.
  EXPECT_TRUE(view_->LevelHolder->activeSelf());
  EXPECT_TRUE(view_->BreakLevelHolder->activeSelf());
  EXPECT_EQ(view_->BreakLevel->text(), "III");
  EXPECT_FALSE(view_->HappinessHolder->activeSelf());
  EXPECT_EQ(view_->StaminaShowing(), 99);
}

}  // namespace
