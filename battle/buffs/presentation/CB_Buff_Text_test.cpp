// The text and notification buffs with a recording battle presentation: the line a speech bubble
// chooses, the text over a unit, the action banner with its bounded hide that leaves a later
// banner alone, and the area drawn from a copy of the action row (the row every unit shares is
// never written), which previews register for and leave.
#include "battle/buffs/presentation/CB_Buff_Text.h"

#include <gtest/gtest.h>

#include "battle/actions/ActionTestSupport.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/buffs/presentation/PresentationBuffTestSupport.h"
#include "data/CDatabase.h"

namespace {

using unittest::BuffOf;
using unittest::Params;

// Each test gets one speaker of team Player1 as owner and a small text table. The battle
// presentation records what reaches the screen in ui, so the tests attach a buff, step frames and
// read the records.
class TextBuffTest : public presentationtest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    // Each text sits under a path of keys. _Act_Slash has a Name and a Shout here, while
    // _Act_Nameless, used further down, has none.
    WriteTexts({{{"A", "B"}, "text of A/B"},
                {{"Talk", "_Act_Slash", "Shout"}, "Take this!"},
                {{"Action", "_Act_Slash", "Name"}, "Slash"},
                {{"Banner", "Title"}, "Wave 2"},
                {{"Hud", "Warn"}, "Watch out"}});
    owner = Speaker(EB_Team::Player1);
  }
  // The area test puts a row into the shared action cache, so the cache is emptied before the base
  // tears down; otherwise the row would still be there for later tests.
  void TearDown() override {
    CDatabase::Action().CleanCache();
    Fixture::TearDown();
  }
  // Parameters with the node of a card of the action, as an action leaves them in its buffs.
  std::shared_ptr<CSON> WithAction(const std::string& json, const std::string& actionId) {
    auto row = actiontest::Row(actionId, EB_ActionType::Hit, "{}");
    // The fixture holds each row for the length of the test, whatever else lets go of it.
    rows.push_back(row);
    auto node = CB_ActionNode::Build(row, owner.get(), EWeaponQuality::GREAT, false);
    auto param = Params(json);
    node->ReplaceElement(*param);
    return param;
  }
  CB_UnitObject::UnitPtr owner;
  std::vector<std::shared_ptr<CB_ActionData>> rows;
};

// The cases fix the order of choice: LocalizationIds win over Line, and the category path Talk,
// action id, Shout gives "Take this!" only with an action. Without one the last case falls back to
// its Line.
TEST_F(TextBuffTest, TheSpeechBubbleChoosesItsLine) {
  struct Case {
    const char* param;
    const char* actionId;
    const char* line;
  };
  const Case cases[] = {
      {R"({"Line":"verbatim","LocalizationIds":["A","B"]})", "", "text of A/B"},
      {R"({"Line":"verbatim"})", "", "verbatim"},
      {R"({"LocalizationCategory":"Talk","LocalizationId":"Shout"})", "_Act_Slash", "Take this!"},
      {R"({"Line":"no action","LocalizationCategory":"Talk","LocalizationId":"Shout"})", "", "no action"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.param);
    ui.dialogs.clear();
    auto param = *c.actionId ? WithAction(c.param, c.actionId) : Params(c.param);
    owner->AttachBuff(owner, "Dialog", param);
    // The buff is gone from the unit as soon as it is attached, yet its bubble appears only once
    // frames have run the queue.
    EXPECT_EQ(CB_Buff::GetBuffCount(*owner, "Dialog"), 0);
    StepFrames(2);
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0], std::string(":") + c.line);
  }
}

// Three attaches leave two records: a missing TimeToDismiss is passed on as -1, a given 3 stays 3,
// and the empty id adds no entry.
TEST_F(TextBuffTest, TheTextOverTheUnitKeepsItsTimeAndAnEmptyTextShowsNothing) {
  owner->AttachBuff(owner, "HudText", Params(R"({"LocalizationId":"Hud.Warn"})"));
  owner->AttachBuff(owner, "HudText", Params(R"({"LocalizationId":"Hud.Warn","TimeToDismiss":3})"));
  owner->AttachBuff(owner, "HudText", Params(R"({"LocalizationId":""})"));
  EXPECT_EQ(CB_Buff::GetBuffCount(*owner, "HudText"), 0);
  StepFrames(2);
  const std::string id = std::to_string(owner->m_id);
  EXPECT_EQ(ui.unitTexts, (std::vector<std::string>{id + ":Watch out:-1", id + ":Watch out:3"}));
}

// At about 60 frames a second the second banner comes roughly one second after the first. After
// the 70 frames the first is about 2.2 seconds old and the second about 1.2, so only the first
// hide is due. The last 60 frames take the second past its two seconds.
TEST_F(TextBuffTest, ABannersHideLeavesALaterBannerAndTheLaterHidesTwoSecondsAfterItWasShown) {
  owner->AttachBuff(owner, "ShowActionNotification", Params(R"({"LocalizationIds":["Banner","Title"]})"));
  StepFrames(2);
  ASSERT_EQ(ui.banners.size(), 1u);
  EXPECT_EQ(ui.banners[0].text, "Wave 2");
  EXPECT_EQ(ui.banners[0].cost, -1) << "no SP: no cost is shown";
  EXPECT_EQ(ui.banners[0].delayType, 0);
  StepFrames(60);  // a second later
  owner->AttachBuff(owner, "ShowActionNotification", WithAction(R"({"Category":"Action"})", "_Act_Slash"));
  StepFrames(2);
  ASSERT_EQ(ui.banners.size(), 2u);
  EXPECT_EQ(ui.banners[1].text, "Slash");
  // These parameters name no SP either, so the cost, like the id and the quality, comes with the
  // action's node.
  EXPECT_EQ(ui.banners[1].cost, 2);
  EXPECT_EQ(ui.banners[1].actionId, "_Act_Slash");
  EXPECT_EQ(ui.banners[1].quality, static_cast<int32_t>(EWeaponQuality::GREAT));
  StepFrames(70);  // the first banner's two seconds have passed
  EXPECT_EQ(ui.hides, 0) << "the first hide finds a later banner";
  EXPECT_TRUE(ui.bannerShown);
  StepFrames(60);
  EXPECT_EQ(ui.hides, 1);
  EXPECT_FALSE(ui.bannerShown);
}

TEST_F(TextBuffTest, ASimulatedActionShowsNoBannerBubbleOrText) {
  manager->WorldMode(CB_Manager::EWorldMode::MOCK);
  owner->AttachBuff(owner, "ShowActionNotification", WithAction(R"({"Category":"Action"})", "_Act_Slash"));
  owner->AttachBuff(owner, "Dialog", Params(R"({"Line":"previewed"})"));
  owner->AttachBuff(owner, "HudText", Params(R"({"LocalizationId":"Hud.Warn"})"));
  // The world is real again before any frame runs, so a step wrongly queued while attaching in
  // MOCK would still reach the recorder and fail the test.
  manager->WorldMode(CB_Manager::EWorldMode::TRUE);
  StepFrames(5);
  EXPECT_TRUE(ui.banners.empty());
  EXPECT_TRUE(ui.dialogs.empty());
  EXPECT_TRUE(ui.unitTexts.empty());
}

TEST_F(TextBuffTest, ABannerOnlyForNamedCardsShowsNothingForAnUnnamedAction) {
  owner->AttachBuff(owner, "ShowActionNotification",
                    WithAction(R"({"Category":"Action","OnlyShowCardWithName":true})", "_Act_Nameless"));
  // 200 frames are over three seconds, longer than SHOW_TIME, so a hide queued without a banner
  // would be counted too.
  StepFrames(200);
  EXPECT_TRUE(ui.banners.empty());
  EXPECT_EQ(ui.hides, 0);
}

TEST_F(TextBuffTest, TheAreaIsDrawnFromTheBuffsOwnCopyOfTheRowAndItsPreviewerLeavesWithIt) {
  auto shared = actiontest::Row("_Act_Aura", EB_ActionType::Hit, R"({"Area":{"ActionTime":"INSTANT"}})");
  rows.push_back(shared);
  // Both buffs name the action only by its id and find this one row through the cache, which is
  // what makes the check for separate copies meaningful.
  CDatabase::Action().Cache.Put("_Act_Aura", shared);
  auto other = Speaker(EB_Team::Player1);
  auto first = owner->AttachBuff(owner, "ShowArea", Params(R"({"ActionId":"_Act_Aura"})"));
  auto second = other->AttachBuff(other, "ShowArea", Params(R"({"ActionId":"_Act_Aura"})"));
  auto& area = BuffOf<CB_Buff_ShowArea>(first);
  ASSERT_TRUE(area.row);
  EXPECT_EQ(area.row->m_param()->GetObject("Area")->GetString("ActionTime", ""), "AURA");
  EXPECT_EQ(shared->m_param()->GetObject("Area")->GetString("ActionTime", ""), "INSTANT");
  EXPECT_NE(BuffOf<CB_Buff_ShowArea>(second).row, area.row);
  EXPECT_EQ(ui.previewers.size(), 2u);
  StepFrames(3);
  owner->DetachBuff(first);
  // The previewer must be gone right after the detach, before another frame runs.
  EXPECT_EQ(ui.previewers.size(), 1u);
  StepFrames(3);
}

}  // namespace
