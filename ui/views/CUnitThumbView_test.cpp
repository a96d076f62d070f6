/*
 * Checks the unit thumbnail by building it in code with only the parts a test needs, feeding it
 * units through SetUnitData and reading back which objects are active, which sprites and texts
 * they carry and what they log. The plain fixture covers the empty slot and a friend's unit. The
 * badge fixture first boots the global manager, because events and accessories are looked up
 * there, and registers its events before showing a unit. The tooltip fixture drives real clicks
 * and frames. One further test needs no view and reads frame descriptions straight from text.
 */
#include "ui/views/CUnitThumbView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/app/GlobalTestSupport.h"
#include "core/cson/CSON.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "lobby/events/CGameEventManager.h"
#include "data/AccessoryDataCache.h"
#include "ui/views/UnitFrameData.h"
#include "engine/testing/EngineFixture.h"
#include "player/CPlayerInfo_CFriendList.h"
#include "engine/input/InputSystem.h"
#include "ui/popups/PopupTestSupport.h"
#include "ui/widgets/CUI_Tooltip.h"
#include "ui/widgets/CUI_TooltipHolder.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace {

using engine::GameObject;

// Parts that SetUp leaves unset, such as the class icon, the stars and the badge, stay null
// references, so these tests also require SetUnitData to cope with a template that lacks them.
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
    // One icon for each of the four moods in HappinessOrder.
    for (int i = 0; i < 4; ++i) view_->HappinessIcons.emplace_back(part("MoodIcon"));
  }
  CUnitThumbView* view_ = nullptr;
};

// The same view goes from empty to filled, so the second half also proves that a filled slot
// undoes what the empty one switched off.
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
  // Break levels are shown as Roman numerals, so 3 must read "III".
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
  // The test gives the friend's unit no stamina of its own; 99 is what the view reports for it.
  EXPECT_EQ(view_->StaminaShowing(), 99);
}

}  // namespace

namespace {

// The event badges and skin frames read the running events and the accessories of the global
// manager.
class UnitThumbBadgeTest : public client_testing::GlobalManagerFixture {
 protected:
  // The manager has to be up before any test body runs, since RunEvent and the accessory cache go
  // through it. A failed assertion here makes the framework skip the body, so nothing touches a
  // manager that did not boot.
  void SetUp() override {
    client_testing::GlobalManagerFixture::SetUp();
    ASSERT_NE(Boot(), nullptr);
    GameObject* root = GameObject::CreateUI("Thumb");
    view_ = root->AddComponent<CUnitThumbView>();
    auto part = [&](const char* name) { return GameObject::CreateUI(name, root->transform()); };
    view_->BonusHolder = part("BonusHolder");
    view_->BonusText = part("BonusText")->AddComponent<engine::Text>();
    GameObject* badge = part("Badge");
    // The badge gets its Image before the assigner, whose Target() the cycling test reads as an
    // Image.
    badge->AddComponent<engine::Image>();
    view_->Bonus.emplace_back(badge->AddComponent<CUI_UGUIAtlasSpriteAssigner>());
    view_->RarityFrameGroup = part("RarityFrame");
    view_->SkinFrameGroup = part("SkinFrame");
  }
  // The event window is built around the server's clock. A running event spans from one hour ago
  // to one hour ahead; the other kind starts in an hour and ends in two, so it is known but not
  // yet active.
  void RunEvent(const std::string& id, bool running) {
    auto ev = std::make_shared<GameEvent>();
    ev->EventId = id;
    const auto now = CGameServer::ServerNow();
    const auto hour = std::chrono::hours(1);
    ev->TimeStart = running ? now - hour : now + hour;
    ev->TimeEnd = running ? now + hour : now + 2 * hour;
    CGlobalManager::GameEvent()->GameEventCache().Add(ev);
  }
  // A held unit whose design data lists the bonuses.
  void Show(const std::vector<std::pair<const char*, std::string>>& bonuses) {
    // Each bonus is an event id and a "key=value" string, and the list keeps the order given,
    // which lets a test put an inactive event first.
    auto data = std::make_shared<CB_UnitData>();
    data->m_rarity = 4;
    auto list = std::make_shared<CSON>();
    for (const auto& [eventId, field] : bonuses) {
      auto entry = std::make_shared<CSON>();
      entry->SetString("EventId", std::string(eventId));
      // The split is at the first '='. For "BonusType=badge_summer" eq is 9, giving the key
      // "BonusType" and the value "badge_summer".
      const auto eq = field.find('=');
      entry->SetString(field.substr(0, eq), field.substr(eq + 1));
      list->PushObject(entry);
    }
    data->m_param->SetArray("EventBonus", list);
    auto unit = std::make_shared<CPlayerInfo::CFriendList::CFriendUnit>();
    view_->SetUnitData(data, unit, CUnitThumbView::EFrameSize::SMALL);
  }
  CUnitThumbView* view_ = nullptr;
};

TEST_F(UnitThumbBadgeTest, OnlyRunningEventsGiveBadges) {
  RunEvent("_Event_Summer", true);
  RunEvent("_Event_Winter", false);
  // The winter entry comes first on purpose: a view that took the first entry without asking
  // whether its event runs would show badge_winter.
  Show({{"_Event_Winter", "BonusType=badge_winter"}, {"_Event_Summer", "BonusType=badge_summer"}});
  EXPECT_EQ(view_->Bonus[0]->SpriteName(), "badge_summer");
  EXPECT_TRUE(view_->Bonus[0]->gameObject()->activeSelf());
  EXPECT_TRUE(view_->BonusHolder->activeSelf());
  // A BonusType names the badge's sprite directly, so it does not join the list of icons that
  // cycle; that list is filled from IconAssetId entries.
  EXPECT_TRUE(view_->BonusIcons().empty());

  // Hidden bonuses keep the holder hidden whatever the events say.
  view_->ShowBonus(false);
  // Showing a unit again must not reset the switch, so this second call checks that
  // ShowBonus(false) outlives new unit data.
  Show({{"_Event_Summer", "BonusType=badge_summer"}});
  EXPECT_FALSE(view_->BonusHolder->activeSelf());
}

TEST_F(UnitThumbBadgeTest, SeveralIconBadgesTakeTurnsEveryFourSeconds) {
  RunEvent("_Event_A", true);
  RunEvent("_Event_B", true);
  Show({{"_Event_A", "IconAssetId=icon_a"}, {"_Event_B", "IconAssetId=icon_b"}});
  ASSERT_EQ(view_->BonusIcons().size(), 2u);
  // The entry carries no percent, and -1 stands for that in the pair.
  EXPECT_EQ(view_->BonusIcons()[0], (std::pair<std::string, int32_t>{"icon_a", -1}));
  engine::Image* badge = view_->Bonus[0]->Target();
  // Line the clock up with the start of a cycle, then watch the badge fade in and out.
  const double phase = std::fmod(engine::Time::realtimeSinceStartupAsDouble(), 4.0);
  // With the clock at 10.5 s the phase is 2.5, so it moves on by 1.501 s to 12.001, just past a
  // multiple of four. The extra millisecond keeps rounding from leaving it on the wrong side of
  // the boundary.
  AdvanceRealtime(4.0 - phase + 0.001);
  Step(0.016f, 0.0);
  // The starting index is read rather than assumed to be 0, because it depends on what the view
  // did before the clock was lined up. The later checks are relative to it.
  const int32_t start = view_->BonusAnimIndex();
  Step(0.016f, 2.0);  // mid-cycle
  EXPECT_GE(badge->color().a, 1.0f);
  EXPECT_EQ(view_->BonusAnimIndex(), start);
  // The cycle is now 0.001 + 2.0 + 1.99 = 3.991 s old, so the badge is almost transparent and the
  // index has already moved on. Swapping while it is faded out hides the change of picture.
  Step(0.016f, 1.99);  // the end of the cycle: the swap
  EXPECT_LT(badge->color().a, 0.05f);
  EXPECT_EQ(view_->BonusAnimIndex(), (start + 1) % 2);
  Step(0.016f, 2.0);
  // Another 4 s lead to the same point of the next cycle, and with two icons the second swap
  // returns to the first index.
  Step(0.016f, 2.0);  // a whole cycle later: the next swap
  EXPECT_EQ(view_->BonusAnimIndex(), start);
}

TEST_F(UnitThumbBadgeTest, UnknownAccessoriesAreLoggedAndTheRarityFrameStays) {
  auto skin = std::make_shared<AccessoryData>();
  skin->Id = "acc_skin";
  skin->Type = "Skin2D";
  // This accessory is found but is not a frame, so the two ids cover both ways of ending without a
  // skin frame: one unknown, one of another type.
  CGlobalManager::AccessoryDataCache()->Put(skin);
  // The capture must exist before the call whose messages it is to collect.
  engine::LogCapture logs;
  view_->SetAccessoryFrame({"acc_missing", "acc_skin"});
  EXPECT_TRUE(logs.Contains("Accessory with id acc_missing not found, ignoring"));
  EXPECT_TRUE(view_->RarityFrameGroup->activeSelf());
  EXPECT_FALSE(view_->SkinFrameGroup->activeSelf());
}

TEST(UnitFrameDataTest, ReadsItsThumbnailsAndTheFullCardsSkins) {
  engine::TextFile good("frame_gold", "ThumbTall: frame_gold_tall\nThumbDefault: frame_gold_square\n"
                                      "FullFront: frame_gold_front\nFullBack: frame_gold_back\nFullBar: frame_gold_bar\n");
  auto frame = UnitFrameData::FromText(&good);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->ThumbTall, "frame_gold_tall");
  EXPECT_EQ(frame->ThumbDefault, "frame_gold_square");
  EXPECT_EQ(frame->FullFront, "frame_gold_front");
  EXPECT_EQ(frame->FullBack, "frame_gold_back");
  EXPECT_EQ(frame->FullBar, "frame_gold_bar");
  // Only the two thumbnail keys are given; the absent full card names must come back as empty
  // strings instead of failing the whole read.
  engine::TextFile thumbsOnly("frame_thumbs", "ThumbTall: t\nThumbDefault: d\n");
  auto older = UnitFrameData::FromText(&thumbsOnly);
  ASSERT_NE(older, nullptr) << "a frame without the full card's skins is still read";
  EXPECT_EQ(older->FullFront, "");
  engine::LogCapture logs;
  // The bracket is never closed, so parsing fails. The result must be null, with the text's name
  // in the log so that the broken asset can be found.
  engine::TextFile bad("frame_bad", "ThumbTall: [1, 2\n");
  EXPECT_EQ(UnitFrameData::FromText(&bad), nullptr);
  EXPECT_EQ(UnitFrameData::FromText(nullptr), nullptr);
  EXPECT_TRUE(logs.Contains("frame_bad"));
}

}  // namespace

namespace {

// An own unit whose stamina the test sets.
class ThumbOwnUnit : public CPlayerInfo::CUnitInventory::UnitConcrete {
 public:
  // Deriving from the inventory's own unit class matters, because a friend's unit gets no stamina
  // button. The fixed value keeps the stamina from changing during the test.
  int32_t Stamina() override { return 10000; }
};

// The stamina tooltip of a thumbnail opens on its button and, like every tooltip, stays closed
// once a new tap closed it: the view's stamina refresh does not bring it back.
class UnitThumbTooltipTest : public popuptest::PopupFixture {
 protected:
  void SetUp() override {
    PopupFixture::SetUp();
    RunSetup();
    GameObject* root = GameObject::CreateUI("Thumb");
    view_ = root->AddComponent<CUnitThumbView>();
    view_->StaminaBtn = root->AddComponent<CUI_UGUIButton>();
    view_->StaminaTooltipHolder = root->AddComponent<CUI_TooltipHolder>();
  }
  CUnitThumbView* view_ = nullptr;
};

TEST_F(UnitThumbTooltipTest, ATapClosesTheStaminaTooltipForGood) {
  auto data = std::make_shared<CB_UnitData>();
  data->m_rarity = 4;
  view_->SetUnitData(data, std::make_shared<ThumbOwnUnit>(), CUnitThumbView::EFrameSize::SMALL);
  StepFrames(2);
  view_->StaminaBtn->SimulateClickOnce();
  CUI_Tooltip* tip = view_->StaminaTooltipHolder->tooltip();
  // A null here would crash the checks below, so the test stops at once if the click made no
  // tooltip.
  ASSERT_TRUE(tip);
  Step();
  ASSERT_TRUE(tip->gameObject()->activeInHierarchy());
  engine::Mouse& mouse = engine::InputSystem::mouse();
  mouse.Press("leftButton");
  // Press and release fall in separate frames, so the input is seen as going down and then up.
  Step();
  mouse.Release("leftButton");
  // Thirty frames hold at least four of the refreshes that come every seventh frame, enough to
  // catch one reopening the tooltip. The pointer is used again afterwards, so closing has to hide
  // the tooltip, not destroy it.
  StepFrames(30);
  EXPECT_FALSE(tip->gameObject()->activeInHierarchy()) << "the refresh every seventh frame does not reopen it";
}

}  // namespace
