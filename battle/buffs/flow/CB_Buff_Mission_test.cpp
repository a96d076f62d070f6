// The pick-up buffs with a scripted mission submission: what is submitted, how the unit reads
// while they attach, and the reward step's ends (an answer, a failure, no submission, no answer).
#include "battle/buffs/flow/CB_Buff_Mission.h"

#include <gtest/gtest.h>

#include "battle/modes/IB_ModePresentation.h"
#include "battle/units/UnitTestSupport.h"
#include "core/tasks/CB_Coroutine.h"
#include "engine/base/Debug.h"

namespace {

// Records each submission and answers it when told.
class ScriptedSubmission : public IB_MissionSubmission {
 public:
  void SubmitMissions(std::vector<std::string> ids, bool showUI, Callback callback) override {
    submitted.push_back(ids);
    shownUI = showUI;
    // Runs inside the buff's OnAttach, before it detaches, which is the only moment a test can see
    // the unit's statuses as the buff answers them.
    if (onSubmit) onSubmit();
    pending = std::move(callback);
  }
  void Answer(bool success) {
    if (pending) pending(success, {});
    // Cleared so that each submission is answered at most once and a later case cannot reuse an
    // old callback.
    pending = nullptr;
  }
  std::vector<std::vector<std::string>> submitted;
  // Starts as true so that the test's check for false proves the buff passed the flag.
  bool shownUI = true;
  std::function<void()> onSubmit;
  Callback pending;
};

class MissionBuffTest : public unittest::BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    // The reward step runs in the coroutine queue, so one is created unless an earlier test left
    // it in place.
    if (!CB_Coroutine::Instance()) engine::GameObject::Create("Queue")->AddComponent<CB_Coroutine>();
    IB_MissionSubmission::Install(&submission);
    pickUp = Spawn(EB_Team::World);
    pickUp->m_status->SetString("MissionId", std::string("_Mission_Chest"));
    pickUp->m_status->SetString("BookPageId", std::string("_Page_Legend"));
  }
  void TearDown() override {
    // Uninstalled first, because the static pointer refers to a member of this fixture.
    IB_MissionSubmission::Install(nullptr);
    BattleFixture::TearDown();
  }
  ScriptedSubmission submission;
  CB_UnitObject::UnitPtr pickUp;
};

TEST_F(MissionBuffTest, APickUpSubmitsItsOwnIdAndReadsFaintedAndInactiveOnlyWhileItAttaches) {
  for (const char* type : {"Mission", "BookPage"}) {
    SCOPED_TRACE(type);
    submission.submitted.clear();
    bool fainted = false;
    std::string active;
    submission.onSubmit = [&] {
      // Drops cached values so that the two reads below really ask the attached buff.
      pickUp->CleanAllCachedStatus();
      fainted = pickUp->GetStatusBool("Fainted", false);
      active = pickUp->GetStatusString("Active", "Active");
    };
    auto record = pickUp->AttachBuff(pickUp, type, CSON::New());
    ASSERT_EQ(submission.submitted.size(), 1u);
    EXPECT_EQ(submission.submitted[0], std::vector<std::string>{std::string(type) == "Mission" ? "_Mission_Chest" : "_Page_Legend"});
    EXPECT_FALSE(submission.shownUI);
    EXPECT_TRUE(fainted);
    EXPECT_EQ(active, "Inactive");
    // The buff is already gone when AttachBuff returns, since OnAttach ends with its own Detach.
    EXPECT_EQ(CB_Buff::GetBuffCount(*pickUp, type), 0);
    // "Fainted" was read as true during the attach, so this also shows that OnDetach dropped the
    // cached answer.
    EXPECT_FALSE(pickUp->GetStatusBool("Fainted", false));
    submission.Answer(true);
    // At 0.016 seconds a frame this is 3.2 seconds, enough to get past the 2 second pause.
    StepFrames(200);
  }
}

TEST_F(MissionBuffTest, TheRewardStepEndsWithTheAnswerOrAfterItsBound) {
  // The shared pointer keeps the buff object readable after it has detached.
  auto keep = pickUp->AttachBuff(pickUp, "Mission", CSON::New())->m_buff();
  auto& mission = static_cast<CB_Buff_Mission&>(*keep);
  // About 0.48 seconds, so the refusal arrives during the reward pause. The 150 frames after it
  // bring the total to 2.88 seconds, past the pause.
  StepFrames(30);
  submission.Answer(false);
  StepFrames(150);
  EXPECT_EQ(mission.missionRes, std::optional<bool>(false));

  engine::LogCapture log;
  auto unanswered = pickUp->AttachBuff(pickUp, "Mission", CSON::New())->m_buff();
  // The pause and the bound add up to 12 seconds, about 750 frames. The extra 20 let the step pass
  // its deadline and log.
  StepFrames(static_cast<int>((CB_Buff_PickUp::REWARD_PAUSE + CB_Buff_PickUp::ANSWER_BOUND) / 0.016f) + 20);
  EXPECT_TRUE(log.Contains("did not come in time"));
  EXPECT_FALSE(static_cast<CB_Buff_Mission&>(*unanswered).missionRes);

  IB_MissionSubmission::Install(nullptr);
  auto alone = pickUp->AttachBuff(pickUp, "Mission", CSON::New())->m_buff();
  // No frames are stepped here, because without a submission the failure is logged and stored
  // during the attach itself.
  EXPECT_TRUE(log.Contains("has no mission submission"));
  EXPECT_EQ(static_cast<CB_Buff_Mission&>(*alone).missionRes, std::optional<bool>(false));
}

// Records the book pages it is asked to show.
class PageRecorder : public IB_ModePresentation {
 public:
  void ShowAllUI(bool) override {}
  void BlockAllScreenInput(bool) override {}
  void ViewControlEnabled(bool) override {}
  void BattleInputEnabled(bool) override {}
  void RegisterOverlayItem(engine::GameObject*) override {}
  void UnregisterOverlayItem(engine::GameObject*) override {}
  engine::IEnumerator ShowBookPageData(const std::string& bookPageId) override {
    shown.push_back(bookPageId);
    // An empty enumerator is enough: the id is recorded by the call, and the buff then has nothing
    // to step through.
    return nullptr;
  }
  std::vector<std::string> shown;
};

TEST_F(MissionBuffTest, TheBookPageShowsOnlyOnTheServersYes) {
  PageRecorder pages;
  IB_ModePresentation::Install(&pages);
  struct Case {
    const char* what;
    std::optional<bool> answer;
    bool shown;
  };
  engine::LogCapture log;
  // The unanswered case comes last and leaves its callback pending. It alone can produce the
  // timeout message checked after the loop, as the other two are answered within the pause.
  for (const Case& c : {Case{"refused", false, false}, Case{"taken", true, true}, Case{"unanswered", std::nullopt, false}}) {
    SCOPED_TRACE(c.what);
    pages.shown.clear();
    pickUp->AttachBuff(pickUp, "BookPage", CSON::New());
    StepFrames(30);
    if (c.answer) submission.Answer(*c.answer);
    // Every case runs past the full pause and bound, so a page that should stay hidden has had all
    // its time to appear.
    StepFrames(static_cast<int>((CB_Buff_PickUp::REWARD_PAUSE + CB_Buff_PickUp::ANSWER_BOUND) / 0.016f) + 20);
    EXPECT_EQ(pages.shown, c.shown ? std::vector<std::string>{"_Page_Legend"} : std::vector<std::string>{});
  }
  EXPECT_TRUE(log.Contains("answer did not come in time"));
  IB_ModePresentation::Install(nullptr);
}

}  // namespace
