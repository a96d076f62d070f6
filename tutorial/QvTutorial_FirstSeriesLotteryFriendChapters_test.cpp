// The first series' lottery and support-unit chapters on the lobby with the sample content's
// tutorial layer, pages and texts: the way from the stage page to the lottery, and the way from
// the stage page to the friend page's support entry; and the place the support-unit chapter
// points at once a friend's unit is chosen, named by the team of the current page.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/cson/CSON.h"
#include "ui/tutorial/QvTutorialCUIButtonRef.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "tutorial/QvTutorial_SetFriendUseFriend.h"
#include "tutorial/TutorialChapterTestSupport.h"

namespace first_series_lottery_friend_chapters_test {

using tutorial_testing::LiveOne;

class FirstSeriesLotteryFriendChaptersTest : public tutorial_testing::ChapterFixture {
 protected:
  bool At(const std::string& url) {
    return StepFramesUntil([&] { return History().CurrentUrl().url == url; });
  }
};

TEST_F(FirstSeriesLotteryFriendChaptersTest, TheStagePagesLinesLeadOutThroughTheMenuToTheLotterysSingleDraw) {
  Start("LotteryChapterV1");
  tutorial_testing::ChapterPlayer player = Player("LotteryChapterV1");
  for (const char* id : {"Dialog_00100", "Dialog_00200", "Dialog_00300"}) {
    ASSERT_FALSE(player.Line(id).empty()) << id;
    EXPECT_EQ(player.ReadLine(), player.Line(id)) << id;
    EXPECT_EQ(History().CurrentUrl().url.rfind("Lobby/StageSelect", 0), 0u) << id;
  }
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIButtonRef>("TopLeftExit", ""));
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIButtonRef>("LotteryButton", "Dialog_00600"));
  ASSERT_TRUE(At("Lobby/Lottery"));
  // Without the server's pools the page has no draw button: the step waits with the skip
  // question within reach.
  StepFrames(60, 1.0f / 60.0f);
  EXPECT_EQ(tutorials->PlayingChapter(), std::optional<std::string>("LotteryChapterV1"));
  EXPECT_TRUE(tutorials->nowAllowEarlyExitLogic());
  tutorials->FinishChapter();
  Step();
  EXPECT_EQ(finishes, 1);
}

TEST_F(FirstSeriesLotteryFriendChaptersTest, TheSupportUnitChapterLeadsFromTheStagePageToTheFriendPagesSupportEntry) {
  lobby_testing::WriteContentTemplate(resources_.path(), "Lobby_FriendPage");
  Start("SetFriendUseFriend");
  tutorial_testing::ChapterPlayer player = Player("SetFriendUseFriend");
  ASSERT_TRUE(At("Lobby/StageSelect/Main"));
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIButtonRef>("TopLeftExit", "Dialog_00300"));
  ASSERT_TRUE(At("Lobby"));
  for (const char* id : {"Dialog_00100", "Dialog_00200"}) {
    ASSERT_FALSE(player.Line(id).empty()) << id;
    EXPECT_EQ(player.ReadLine(), player.Line(id)) << id;
  }
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIButtonRef>("FriendTab", "Dialog_00400"));
  ASSERT_TRUE(At("Lobby/Friend"));
  EXPECT_EQ(player.ReadLine(), player.Line("Dialog_00500"));
  // The friend page's list gives its support entry the reference; its copy's press opens the
  // support page as the entry's own press does.
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIButtonRef>("SetSupportUnitButton", "Dialog_00600"));
  ASSERT_TRUE(At("Lobby/Friend/FriendSupport"));
  EXPECT_EQ(tutorials->PlayingChapter(), std::optional<std::string>("SetFriendUseFriend"));
  tutorials->FinishChapter();
  Step();
  EXPECT_EQ(finishes, 1);
}

// The friend list is opened for one team: its index in the current page's parameters names the
// overlay copy of that team's fourth place; without an integer there the team number stays empty.
TEST_F(FirstSeriesLotteryFriendChaptersTest, TheFriendsPlaceIsNamedByTheCurrentPagesTeamIndex) {
  struct Case {
    const char* params;
    const char* id;
  } cases[] = {
      {R"({"TeamIndex":1})", "TeamUnitThumb_1_3_Overlay"},
      {R"({"TeamIndex":0})", "TeamUnitThumb_0_3_Overlay"},
      {R"({"TeamIndex":12})", "TeamUnitThumb_12_3_Overlay"},
      {R"({})", "TeamUnitThumb__3_Overlay"},
      {R"({"TeamIndex":"one"})", "TeamUnitThumb__3_Overlay"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    History().AddHistory(CUI_URL::URL("Lobby/StageSelect/Main/StageDetail/TeamFormation/FriendSelect", CSON::FromJSON(c.params)));
    EXPECT_EQ(QvTutorial_SetFriendUseFriend::FriendSlotID(), c.id);
  }
}

}  // namespace first_series_lottery_friend_chapters_test
