// The action banner of the shipped battle HUD: its cost dial, the plain and the rare banner, and
// the ids that keep one caller from hiding another's showing.
#include "battle/input/CBUI_ActionNotification.h"

#include <gtest/gtest.h>

#include "battle/core/BattleTestSupport.h"
#include "battle/core/SampleBattleTestSupport.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/hud/CBUI_ModePresentation.h"
#include "battle/modes/CB_FieldBuff_ArenaPVP.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/assets/ObjectTemplate.h"

namespace {

class ActionNotificationTest : public tabletest::SampleFixture {
 protected:
  void SetUp() override {
    SampleFixture::SetUp();
    LoadSample();
    const std::string file = std::string(CLIENT_SOURCE_DIR) + "/content/bundles/ui_battle/_prefab_BattleHUD.template.yaml";
    std::string error;
    auto tpl = engine::ObjectTemplate::Parse(CBUI_Manager::HUD_TEMPLATE_ID, battletest::ReadFile(file), file, error);
    ASSERT_TRUE(tpl) << error;
    ASSERT_TRUE(tpl->Instantiate());
    Step();
    banner = CBUI_ActionNotification::Instance();
    ASSERT_TRUE(banner);
  }
  bool Active(const engine::Ref<engine::GameObject>& go) const { return go && go->activeSelf(); }

  CBUI_ActionNotification* banner = nullptr;
};

TEST_F(ActionNotificationTest, TheBannerStartsHiddenAndShowsItsCostOnlyWhenThereIsOne) {
  EXPECT_FALSE(banner->gameObject()->activeSelf());
  ASSERT_TRUE(banner->CostView && banner->defaultNotification && banner->rarityNotification);
  EXPECT_EQ(banner->Show(-1, CBUI_ActionNotification::ECostType::Normal, "Wait"), 1);
  EXPECT_TRUE(banner->gameObject()->activeSelf());
  EXPECT_TRUE(banner->Shown());
  EXPECT_FALSE(banner->CostView->gameObject()->activeSelf());
  EXPECT_EQ(banner->ActionName->text(), "Wait");
  EXPECT_TRUE(Active(banner->defaultNotification));
  EXPECT_FALSE(Active(banner->rarityNotification));
  EXPECT_EQ(banner->Show(0, CBUI_ActionNotification::ECostType::Delay, "Channel"), 2);
  EXPECT_TRUE(banner->CostView->gameObject()->activeSelf());
  EXPECT_EQ(banner->CostType(), CBUI_ActionNotification::ECostType::Delay);
  banner->Hide();
  EXPECT_FALSE(banner->Shown());
  EXPECT_TRUE(banner->gameObject()->activeSelf());
}

TEST_F(ActionNotificationTest, RareActionsShowTheirBadgeAndTheQualityAndOthersThePlainBanner) {
  struct Case {
    const char* actionId;
    EWeaponQuality quality;
    bool rare;
    const char* badge;
  };
  const Case cases[] = {
      {"_Action_SlashPlus", EWeaponQuality::GOOD, true, "UI_ActionNotification_Rare_3"},     // a skill
      {"_Action_SlashGuard", EWeaponQuality::NORMAL, true, "UI_ActionNotification_Rare_char"},  // a character weapon
      {"_Action_Move", EWeaponQuality::GOOD, false, nullptr},                                  // no rarity
      {"", EWeaponQuality::GREAT, false, nullptr},                                             // no action
  };
  for (const Case& c : cases) {
    banner->Show(3, CBUI_ActionNotification::ECostType::Normal, "Name", c.actionId, c.quality);
    EXPECT_EQ(Active(banner->rarityNotification), c.rare) << c.actionId;
    EXPECT_EQ(Active(banner->defaultNotification), !c.rare) << c.actionId;
    if (c.rare) {
      EXPECT_EQ(banner->rarity->SelectedSpriteName, c.badge);
      EXPECT_EQ(banner->quality->SelectedSpriteName,
                "WeaponCard_Quality" + std::to_string(static_cast<int32_t>(c.quality)));
      EXPECT_EQ(banner->rarityActionName->text(), "Name");
      // Both are looked up in an atlas.
      EXPECT_TRUE(banner->rarity->AtlasCache && banner->quality->AtlasCache) << c.actionId;
    } else {
      EXPECT_EQ(banner->ActionName->text(), "Name");
    }
  }
}

TEST_F(ActionNotificationTest, ACallerHidesOnlyItsOwnShowing) {
  const int32_t first = banner->Show(1, CBUI_ActionNotification::ECostType::Normal, "One");
  const int32_t second = banner->Show(2, CBUI_ActionNotification::ECostType::Normal, "Two");
  EXPECT_EQ(second, first + 1);
  // The first caller's time is up: the banner now shows the second showing, so it stays.
  if (banner->Id() == first) banner->Hide();
  EXPECT_TRUE(banner->Shown());
  if (banner->Id() == second) banner->Hide();
  EXPECT_FALSE(banner->Shown());
}

// The arena's result page opens over the banner of the match's last blow: the banner goes at
// once, knows it is hidden, is not brought back by its caller's late hide, and shows again.
TEST_F(ActionNotificationTest, TheArenaResultPagePutsTheLastBlowsBannerAwayAsItsOwnHidingDoes) {
  auto* group = banner->gameObject()->GetComponent<engine::CanvasGroup>();
  ASSERT_TRUE(group);
  // What the screen shows of it: nothing while its object is off.
  const auto alpha = [&] { return banner->gameObject()->activeInHierarchy() ? group->alpha() : 0.0f; };
  CBUI_Manager* ui = CBUI_Manager::Instance();
  ASSERT_TRUE(ui);
  auto* presentation = ui->gameObject()->GetComponent<CBUI_ModePresentation>();
  ASSERT_TRUE(presentation) << "the battle HUD's presentation";
  const int32_t blow = banner->Show(2, CBUI_ActionNotification::ECostType::Normal, "Slash");
  for (int frame = 0; frame < 30; ++frame) Step(0.016f);
  ASSERT_TRUE(banner->Shown());
  ASSERT_GT(alpha(), 0.99f);
  CB_FieldBuff_ArenaPVP arena;
  engine::IEnumerator page = presentation->OpenPvPResult(arena);
  EXPECT_FALSE(banner->Shown());
  EXPECT_LT(alpha(), 0.01f) << "gone in the frame the page opens";
  // The blow's own caller hides its showing two seconds on: the banner stays away.
  if (banner->Id() == blow) banner->Hide();
  for (int frame = 0; frame < 20; ++frame) {
    Step(0.016f);
    EXPECT_LT(alpha(), 0.01f) << "frame " << frame;
  }
  EXPECT_FALSE(banner->Shown());
  // The next showing fades in as any does.
  banner->Show(1, CBUI_ActionNotification::ECostType::Normal, "Shot");
  for (int frame = 0; frame < 30; ++frame) Step(0.016f);
  EXPECT_TRUE(banner->Shown());
  EXPECT_GT(alpha(), 0.99f);
}

}  // namespace
