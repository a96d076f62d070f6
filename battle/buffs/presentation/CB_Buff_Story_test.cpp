// The story buff with the battle's story player (which ends its story as soon as it starts): the
// hand-back matrix of its queue and block flags, the final and the event buffs, the bounded waits
// that let the battle go on when nothing releases the story, and a resumed battle without it.
#include "battle/buffs/presentation/CB_Buff_Story.h"

#include <gtest/gtest.h>

#include "battle/buffs/presentation/PresentationBuffTestSupport.h"
#include "data/CDatabase.h"
#include "data/CB_StoryData.h"
#include "story/player/QvStory_BattleStoryPlayer.h"

namespace {

using unittest::BuffOf;
using unittest::Params;

// The bound a single move's animation gets: a story outlasts it.
constexpr float kMoveBound = 10.0f;

class StoryBuffTest : public presentationtest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    auto story = std::make_shared<CB_StoryData>();
    story->m_id = "_Story_Test";
    CDatabase::Story().Cache.Put(story->m_id, story);
    owner = Speaker(EB_Team::Player1);
  }
  void TearDown() override {
    CDatabase::Story().CleanCache();
    Fixture::TearDown();
  }
  // Game time passes while the machine's clock stands still (a fast-stepped client).
  void StepGameTime(double seconds) {
    for (double t = 0.0; t < seconds; t += 0.5) Step(0.5f, 0.0);
  }
  CB_UnitObject::BuffDataPtr Attach(const std::string& extra) {
    return owner->AttachBuff(owner, "Story",
                             Params(R"({"StoryId":"_Story_Test","Buff":[{"Type":"TestProbe"}])" + extra + "}"));
  }
  bool OnUnit(const CB_UnitObject::BuffDataPtr& record) const {
    for (const auto& b : owner->m_buff)
      if (b == record) return true;
    return false;
  }
  int Probes() const { return CB_Buff::GetBuffCount(*owner, "TestProbe"); }

  CB_UnitObject::UnitPtr owner;
};

TEST_F(StoryBuffTest, TheBattleIsHandedBackByTheQueueFlagAndTheBlockFlags) {
  struct Case {
    const char* name;
    const char* flags;
    // Seconds of game time after attach at which the UI is back, and whether a turn end must run.
    float handBackBy;
    bool needsTurnEnd;
  };
  const Case cases[] = {
      {"the queue goes on behind the story", R"(,"BlockAnimationQueue":false)", 0.4f, false},
      {"the queue is held, no block flag", "", 0.7f, false},
      {"the queue is held until a turn end", R"(,"BlockAt_TurnEnd":true)", 0.7f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.calls.clear();
    auto record = Attach(c.flags);
    auto& story = BuffOf<CB_Buff_Story>(record);
    EXPECT_TRUE(ui.blocked);
    StepFrames(10);
    EXPECT_FALSE(ui.shown) << "the story hides the battle UI";
    StepFrames(static_cast<int>(c.handBackBy / 0.016f) + 2);
    EXPECT_TRUE(story.storyEnded);
    EXPECT_TRUE(ui.battleInput) << "the story's end gives the input back";
    EXPECT_EQ(Probes(), 1) << "the final buffs come with the story's end";
    if (c.needsTurnEnd) {
      EXPECT_FALSE(story.handedBack);
      EXPECT_FALSE(ui.shown);
      unittest::RunToEnd(story.TurnEnd());
      EXPECT_TRUE(story.waitBlockEnded);
      StepFrames(25);
    }
    EXPECT_TRUE(story.handedBack);
    EXPECT_TRUE(ui.shown);
    EXPECT_FALSE(ui.blocked);
    EXPECT_TRUE(ui.viewControl);
    EXPECT_FALSE(OnUnit(record));
    for (const auto& b : std::vector<CB_UnitObject::BuffDataPtr>(owner->m_buff)) owner->DetachBuff(b);
  }
}

TEST_F(StoryBuffTest, AStoryNoHookReleasesHandsTheBattleBackAfterTheBound) {
  engine::LogCapture log;
  auto record = Attach(R"(,"BlockAt_TurnStart":true)");
  auto& story = BuffOf<CB_Buff_Story>(record);
  // Far more game time than a move's bound: a player still reading holds the battle.
  StepFrames(static_cast<int>(3 * kMoveBound / 0.016f));
  EXPECT_FALSE(story.handedBack);
  // The machine's clock counts for nothing: a slow machine plays the same battle.
  AdvanceRealtime(2 * CB_Buff_Story::STORY_BOUND);
  StepFrames(5);
  EXPECT_FALSE(story.handedBack);
  StepGameTime(CB_Buff_Story::STORY_BOUND - 3 * kMoveBound - 2);
  EXPECT_FALSE(story.handedBack);
  StepGameTime(3);
  StepFrames(30);
  EXPECT_TRUE(story.handedBack);
  EXPECT_TRUE(log.Contains("no block hook released the story"));
}

TEST_F(StoryBuffTest, ABlockHookWaitsForTheStoryUntilTheGameTimeBound) {
  engine::LogCapture log;
  auto record = Attach(R"(,"BlockAnimationQueue":false,"BlockAt_TurnStart":true)");
  auto& story = BuffOf<CB_Buff_Story>(record);
  StepFrames(40);
  story.storyEnded = false;  // stands for a story the player is still reading
  engine::IEnumerator hook = story.OnTurnStart();
  ASSERT_TRUE(hook);
  for (int i = 0; i < static_cast<int>(3 * kMoveBound / 0.016f); ++i) {
    Step();
    ASSERT_TRUE(hook.MoveNext()) << "the turn start gave up after " << i << " frames of game time";
  }
  AdvanceRealtime(2 * CB_Buff_Story::STORY_BOUND);
  Step();
  ASSERT_TRUE(hook.MoveNext()) << "the machine's clock ends no wait";
  for (double t = 0.0; t < CB_Buff_Story::STORY_BOUND; t += 0.5) {
    Step(0.5f, 0.0);
    if (!hook.MoveNext()) break;
  }
  Step();
  EXPECT_FALSE(hook.MoveNext());
  EXPECT_TRUE(story.waitBlockEnded);
  EXPECT_TRUE(log.Contains("did not end in time"));
}

TEST_F(StoryBuffTest, AMissingStoryRowIsLoggedAndTheBattleGoesOn) {
  engine::LogCapture log;
  auto record = owner->AttachBuff(owner, "Story", Params(R"({"StoryId":"_Story_Missing"})"));
  StepFrames(50);
  EXPECT_TRUE(log.Contains("_Story_Missing"));
  EXPECT_TRUE(BuffOf<CB_Buff_Story>(record).handedBack);
}

TEST_F(StoryBuffTest, AStoryEventAttachesItsBuffsAndGoesOnOnceTheQueueHasPlayedThem) {
  auto record = Attach(R"(,"BlockAnimationQueue":false,"EventBuff":[{"EventName":"Boom","Buff":[{"Type":"TestProbe"},{"Type":"TestProbe"}]}])");
  auto story = std::static_pointer_cast<CB_Buff_Story>(record->m_buff());
  StepFrames(25);
  ASSERT_TRUE(story->StoryPlayer());
  engine::IEnumerator trigger = story->StoryPlayer()->TriggerEvent("Boom");
  ASSERT_TRUE(trigger);
  EXPECT_TRUE(trigger.MoveNext()) << "the dialogue waits for the queue";
  EXPECT_EQ(Probes(), 3);
  StepFrames(2);
  EXPECT_FALSE(trigger.MoveNext()) << "the queue played the event's step";
  EXPECT_FALSE(story->StoryPlayer()->TriggerEvent("Unknown"));
}

TEST_F(StoryBuffTest, AStoryEventWaitsForAQueueStillPlayingUntilTheGameTimeBound) {
  engine::LogCapture log;
  auto record = Attach(R"(,"BlockAnimationQueue":false,"EventBuff":[{"EventName":"Boom","Buff":[{"Type":"TestProbe"}]}])");
  auto story = std::static_pointer_cast<CB_Buff_Story>(record->m_buff());
  StepFrames(25);
  ASSERT_TRUE(story->StoryPlayer());
  // A step ahead of the event's in the queue that has not ended (an entrance still playing).
  CB_Coroutine::Next(CB_Coroutine::Priority({-1}), []() -> engine::IEnumerator {
    for (;;) co_yield nullptr;
  }());
  engine::IEnumerator trigger = story->StoryPlayer()->TriggerEvent("Boom");
  ASSERT_TRUE(trigger);
  // A move's worth of game time ends nothing, nor does the machine's clock.
  for (int i = 0; i < static_cast<int>(3 * kMoveBound / 0.016f); ++i) {
    Step(0.016f, 0.0);
    ASSERT_TRUE(trigger.MoveNext()) << "the event gave up after " << i << " frames of game time";
  }
  AdvanceRealtime(2 * CB_Buff_Story::STORY_BOUND);
  Step();
  ASSERT_TRUE(trigger.MoveNext()) << "the machine's clock ends no wait";
  for (double t = 3 * kMoveBound; t < CB_Buff_Story::STORY_BOUND - 2; t += 0.5) {
    Step(0.5f, 0.0);
    ASSERT_TRUE(trigger.MoveNext()) << "a queue still playing holds the event up to the bound, " << t << " s";
  }
  for (int i = 0; i < 8; ++i) Step(0.5f, 0.0);
  EXPECT_FALSE(trigger.MoveNext());
  EXPECT_TRUE(log.Contains("did not play the buffs of the story event \"Boom\""));
  CB_Coroutine::Instance()->KillAllCoroutine();
}

TEST_F(StoryBuffTest, AResumedBattleDropsTheStoryAndItsRowsAreCollected) {
  auto record = Attach(R"(,"EventBuff":[{"EventName":"Boom","Buff":[{"Type":"TestProbe"}]}])");
  auto& story = BuffOf<CB_Buff_Story>(record);
  auto rows = story.GetSubDatabaseRowIds();
  ASSERT_TRUE(rows);
  EXPECT_NE(std::find(rows->begin(), rows->end(), CDatabaseRow{EDatabaseType::STORY, "_Story_Test"}), rows->end());
  story.OnResumeState();
  EXPECT_FALSE(OnUnit(record));
}

}  // namespace
