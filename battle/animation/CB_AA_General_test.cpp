/*
 * Checks how an animation driver reads its data, chooses its sequences and reacts to time phases,
 * and how a placed sequence works off its timed entries. A test writes templates or table rows as
 * YAML, then either sets up a real driver from an action node or runs a placed sequence against a
 * fake one. The recorder collects phases, damage reactions and sounds in the order they happen,
 * and that order is what several tests compare. Time scale, player prefs and the captured log are
 * shared by the whole process, so the order of setup, run and check matters.
 */
#include "battle/animation/CB_AA_General.h"

#include <gtest/gtest.h>

#include "battle/animation/AnimationTestSupport.h"
#include "battle/animation/CB_AnimationSequence_Steps.h"
#include "battle/core/CB_Manager.h"
#include "battle/units/CB_UnitObject.h"
#include "assets/CAssetPackage.h"
#include "core/app/CGlobalManager.h"
#include "core/device/CPlayerPrefs.h"
#include "data/CB_Database_ActionAnimationData.h"
#include "data/CDatabase.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/app/Application.h"
#include "engine/app/Resources.h"
#include "engine/base/Debug.h"
#include "engine/testing/TempDir.h"
#include "services/audio/CAudioManager.h"

namespace animtest {
namespace {

using Lines = std::vector<std::string>;

class DriverTest : public AnimationFixture {
 protected:
  // The YAML text becomes the "Animation" entry of the node's parameters, so the driver reads it
  // the way it reads a real action. Unit 1 has no targets, damage map or turn data here, so only
  // loading, filtering and phases can be tested through this driver.
  std::shared_ptr<CB_AA_GeneralDriver> SetUpDriver(const std::string& animationYaml) {
    auto driver = std::make_shared<CB_AA_GeneralDriver>();
    driver->Setup(1, {}, nullptr, NodeWith("{Animation: " + animationYaml + "}"), nullptr, nullptr);
    return driver;
  }
  // Each pair is a row id and that row's parameters as YAML. All rows go into one list of the
  // action animation table, so they can refer to each other by id whatever their order.
  void WriteRows(const std::vector<std::pair<std::string, std::string>>& rows) {
    std::vector<std::shared_ptr<CB_Database_ActionAnimationData>> list;
    for (const auto& [id, param] : rows) {
      auto r = tabletest::Named<CB_Database_ActionAnimationData>(id);
      r->m_ActionAnimationData = tabletest::Yaml(param);
      list.push_back(r);
    }
    WriteTable<CB_Database_ActionAnimationList, CB_Database_ActionAnimationData>(
        "_db_actionanimation", {list}, &CB_Database_ActionAnimationList::m_actionAnimation);
  }
};

// The list deliberately puts the late phase first: entries at 0 and -1 must still come out in list
// order before it, and the custom entries must announce the text of their own phase field, even an
// empty one.
TEST_F(DriverTest, TimedEntriesAtOrBeforeZeroComeInTheFirstStepAndLaterPhasesAtTheEndOfTheirFrame) {
  WriteTemplate("seq_timed", R"(
name: seq_timed
components:
  - type: CB_AnimationSequence
    fields:
      m_TimeDelay: 0.3
      m_TimeSequence:
        - {Time: 0.1, TimePhase: LATE}
        - {Time: 0, TimePhase: NOW}
        - {Time: -1, TimePhase: CUSTOM, CutsomPhase: ""}
        - {Time: 0, TimePhase: CUSTOM, CutsomPhase: PULL}
      m_DamageTiming:
        - {Time: 0.1, ShowDamageNumber: false}
        - {Time: 0, ShowDamageNumber: true}
      m_AudioTiming:
        - {Time: 0, AudioClip: clip_hit}
)");
  // The recorder has to exist before the run starts, because the run's first step happens inside
  // StartNewCoroutine and its lines are checked straight after.
  Recorder rec;
  auto driver = std::make_shared<FakeDriver>();
  const float t0 = engine::Time::time();
  CB_AnimationSequence* seq = Place("seq_timed");
  ASSERT_TRUE(seq);
  engine::Coroutine run = CB_Coroutine::StartNewCoroutine(seq->Run(driver));
  const Lines first = {"phase NOW", "phase ", "phase PULL", "damage 7 shown", "sound clip_hit"};
  EXPECT_EQ(rec.texts, first) << "phases, then damage reactions, then sounds, all inside the first step";
  ASSERT_TRUE(run) << "the run waits its delay";

  // From here the raw lines are read instead of the texts, because they begin with a frame mark.
  // Cutting the first line at its first space gives that mark, and finding it on the second line
  // too proves that both came in one frame.
  rec.lines.clear();
  StepFrames(8);  // past 0.1 s
  ASSERT_EQ(rec.lines.size(), 2u);
  const std::string frame = rec.lines[0].substr(0, rec.lines[0].find(' '));
  // The damage entry comes first although both entries are due at 0.1 s, because the phase waits
  // for the end of the frame.
  EXPECT_EQ(rec.lines[0], frame + " damage 7 hidden");
  EXPECT_EQ(rec.lines[1], frame + " phase LATE") << "a phase at a positive time comes at the end of the same frame";

  // Without run events the run ends right after its delay.
  StepUntil([&] { return run.IsDone(); }, std::chrono::seconds(5));
  EXPECT_TRUE(run.IsDone());
  // The clock was read before the run started, so the 0.3 s delay must fit in full between the two
  // readings.
  EXPECT_GE(engine::Time::time() - t0, 0.3f);
}

TEST_F(DriverTest, TheSoundStepPlaysTheClipItNamesAndAMissingClipPlaysNothingWithoutAnError) {
  // The clip as the content tools write a built-in sound; the audio manager with the global one.
  WriteAsset(CAssetPackage::ToDataAsset("clip_hit", engine::AssetKind::AudioClip, "length: 0.5\n"));
  // The cache is emptied after the asset is written, so an earlier lookup cannot hide the new
  // clip.
  engine::Resources::ClearCache();
  engine::TempDir data;
  engine::Application::SetPersistentDataPath(data.path());
  CGlobalManager::CreatePersistentObject();
  Step();
  CAudioManager* audio = CGlobalManager::AudioManager();
  ASSERT_NE(audio, nullptr);
  WriteTemplate("seq_sound", R"(
name: seq_sound
components:
  - type: CB_AnimationSequence
    fields:
      m_TimeDelay: 0.3
      m_AudioTiming:
        - {Time: 0, AudioClip: clip_hit}
        - {Time: 0.1, AudioClip: clip_missing}
)");
  // Capturing begins after the setup, so the error count at the end covers just the placing and
  // the run.
  engine::LogCapture log;
  CB_AnimationSequence* seq = Place("seq_sound");
  ASSERT_TRUE(seq);
  engine::Coroutine run = CB_Coroutine::StartNewCoroutine(seq->Run(std::make_shared<FakeDriver>()));
  StepUntil([&] { return run.IsDone(); }, std::chrono::seconds(5));
  ASSERT_TRUE(run.IsDone());
  // The missing clip is due at 0.1 s, inside the 0.3 s delay, so its turn has come before the run
  // is done. One played effect therefore means that it was skipped, not that it was still waiting.
  ASSERT_EQ(audio->PlayedEffects().size(), 1u);
  ASSERT_TRUE(audio->PlayedEffects()[0].clip);
  EXPECT_EQ(audio->PlayedEffects()[0].clip->name, "clip_hit");
  EXPECT_FLOAT_EQ(audio->PlayedEffects()[0].clip->length, 0.5f);
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u) << "a clip the content lacks plays nothing, without an error line";
}

TEST_F(DriverTest, ARowChainTakesTheLastRowsSequencesAndMergesParametersReferrersFirst) {
  // r1 leads to r2, and both set TimeOut and Nested.a, which shows who wins. c1 and c2 point at
  // each other to form a loop.
  WriteRows({{"r1", "{ActionAnimationId: r2, TimeOut: 4, Depth: 1, Nested: {a: 1}}"},
             {"r2", "{Sequence: [s2], StartTimePhase: ULTI_START, TimeOut: 9, Nested: {a: 2, b: 2}, Only2: x}"},
             {"c1", "{ActionAnimationId: c2, Sequence: [sc1]}"},
             {"c2", "{ActionAnimationId: c1, Sequence: [sc2]}"}});

  // TimeOut is 3 in the action, 4 in r1 and 9 in r2, and the value nearest the action wins. Nested
  // objects merge key by key: a stays 1 from r1, while b is filled in as 2 from r2. Sequence goes
  // the other way and comes from the end of the chain.
  auto d = CB_AA_GeneralDriver::LoadActionAnimationData(*tabletest::Yaml("{Animation: {ActionAnimationId: r1, TimeOut: 3}}"));
  EXPECT_EQ(d.Sequence, std::vector<std::string>{"s2"});
  EXPECT_EQ(d.StartTimePhase, "ULTI_START");
  EXPECT_EQ(d.Param->GetFloat("TimeOut", 0), 3.0f) << "the action's own object wins over both rows";
  EXPECT_EQ(d.Param->GetInt("Depth", 0), 1);
  EXPECT_EQ(d.Param->GetObject("Nested")->GetInt("a", 0), 1);
  EXPECT_EQ(d.Param->GetObject("Nested")->GetInt("b", 0), 2);
  EXPECT_EQ(d.Param->GetString("Only2", ""), "x");

  auto named = CB_AA_GeneralDriver::LoadActionAnimationData(*tabletest::Yaml("{Animation: r2}"));
  EXPECT_EQ(named.Sequence, std::vector<std::string>{"s2"}) << "a row may be named by its id alone";

  engine::LogCapture log;
  // c1 leads to c2, which names c1 again. The reader reports this and stops instead of looping, so
  // c2's sequence is the result.
  auto loop = CB_AA_GeneralDriver::LoadActionAnimationData(*tabletest::Yaml("{Animation: {ActionAnimationId: c1}}"));
  EXPECT_TRUE(log.Contains("refers back"));
  EXPECT_EQ(loop.Sequence, std::vector<std::string>{"sc2"}) << "the last row read before the chain comes back stands";
}

TEST_F(DriverTest, TheCutinFilterKeepsSequencesByTheAnimationsAndThePlayersSetting) {
  WriteTemplate("seq_cut", R"(
name: seq_cut
components:
  - {type: CB_AnimationSequence, fields: {m_TimePhase: P_ALWAYS, CutinSetting: ALWAYS}}
  - {type: CB_AnimationSequence, fields: {m_TimePhase: P_CUTIN, CutinSetting: CUTIN}}
  - {type: CB_AnimationSequence, fields: {m_TimePhase: P_PLAIN, CutinSetting: NON_CUTIN}}
  - {type: CB_AnimationSequence, fields: {m_TimePhase: P_LATER, m_mode: CallbackOnPhase}}
)");
  // With the cutin setting disabled the player's choice has no effect. With it enabled, the choice
  // picks either the CUTIN or the NON_CUTIN sequence. P_LATER appears in no case, because a
  // callback sequence is not among the spawnable ones.
  struct Case {
    bool enable, player;
    Lines kept;
  } cases[] = {
      {false, true, {"P_ALWAYS", "P_PLAIN"}},
      {false, false, {"P_ALWAYS", "P_PLAIN"}},
      {true, true, {"P_ALWAYS", "P_CUTIN"}},
      {true, false, {"P_ALWAYS", "P_PLAIN"}},
  };
  for (const auto& c : cases) {
    // The preference is written before the driver is set up, so the filter sees this case's value
    // at whatever point it reads it.
    CPlayerPrefs::SetDevicePrefs("GameSetting", "PlayCharActiveAnim", c.player);
    auto driver = SetUpDriver(std::string("{Sequence: [seq_cut], EnableCutinSetting: ") + (c.enable ? "true" : "false") + "}");
    Lines kept;
    for (const auto& s : driver->SequencePrefabs_Data()) kept.push_back(s->GetTimePhase());
    EXPECT_EQ(kept, c.kept) << "enable " << c.enable << ", player " << c.player;
  }
}

TEST_F(DriverTest, ACallbackAtTheSpawningPhaseRunsOnlyAtItsNextAnnouncement) {
  WriteTemplate("seq_cb", R"(
name: seq_cb
components:
  - {type: CB_AnimationSequence, fields: {m_TimePhase: START, m_TimeSequence: [{Time: 0, TimePhase: SPAWNED}]}}
  - {type: CB_AnimationSequence, fields: {m_TimePhase: START, m_mode: CallbackOnPhase, m_TimeSequence: [{Time: 0, TimePhase: CALLBACK}]}}
)");
  auto driver = SetUpDriver("{Sequence: [seq_cb]}");
  ASSERT_EQ(driver->SequencePrefabs_Data().size(), 1u) << "only the spawn-mode sequence is placed by phase";
  Recorder rec;
  // This announcement places the first copy. Its callback part listens for START as well, but the
  // announcement that created it does not count, so CALLBACK is absent.
  driver->SetTimePhase("START", nullptr);
  EXPECT_EQ(rec.texts, (Lines{"phase START", "phase SPAWNED"}));
  // Clearing here leaves only what the second announcement causes.
  rec.texts.clear();
  driver->SetTimePhase("START", nullptr);
  EXPECT_EQ(rec.texts, (Lines{"phase START", "phase CALLBACK", "phase SPAWNED"}))
      << "the first copy's callback runs at the second announcement, before the next copy is placed";
}

TEST_F(DriverTest, WaitsForAPhaseEndAtOnceWhenPassedAndAfterTheirBoundOtherwise) {
  // The template has a step but no sequence component, so the driver finds nothing in it to place.
  WriteTemplate("seq_nothing", "name: seq_nothing\ncomponents: [{type: CB_AnimationSequence_Delete}]\n");
  engine::LogCapture log;
  auto none = SetUpDriver("{Sequence: [seq_nothing]}");
  EXPECT_TRUE(log.Contains("not set in Animation Sequence (_Action_Test[0]) : seq_nothing"));
  EXPECT_EQ(none->TimePhaseNow(), "END") << "an animation with nothing to place counts as ended";
  EXPECT_FALSE(none->WaitForTimePhase("END", 5.0f).MoveNext());

  auto empty = SetUpDriver("{TimeOut: 1}");
  EXPECT_EQ(empty->TimePhaseNow(), "NONE");
  // Without a Sequence entry the phase stays NONE and END never comes, so only the bound can
  // finish this wait. It is still open after 20 frames and over after 40, which puts the 0.5 s
  // between them.
  engine::Coroutine wait = CB_Coroutine::StartNewCoroutine(empty->WaitForTimePhase("END", 0.5f));
  ASSERT_TRUE(wait);
  StepFrames(20);
  EXPECT_FALSE(wait.IsDone());
  StepFrames(20);
  EXPECT_TRUE(wait.IsDone());
  EXPECT_TRUE(log.Contains("Wait End too long"));
}

TEST_F(DriverTest, TimeStepsSwitchRealTimeAndSlowTheGameUntilTheAnimationEnds) {
  WriteTemplate("seq_real_on", "name: a\ncomponents: [{type: CB_AnimationSequence}, {type: CB_AnimationSequence_RealTimeScale, fields: {RealTimeScale: true}}]\n");
  WriteTemplate("seq_real_off", "name: b\ncomponents: [{type: CB_AnimationSequence}, {type: CB_AnimationSequence_RealTimeScale}]\n");
  WriteTemplate("seq_slow", "name: c\ncomponents: [{type: CB_AnimationSequence}, {type: CB_AnimationSequence_TimeSlow, fields: {slowTime: 4}}]\n");
  WriteTemplate("seq_stop", "name: d\ncomponents: [{type: CB_AnimationSequence}, {type: CB_AnimationSequence_TimeSlow, fields: {slowTime: 0}}]\n");
  auto driver = std::make_shared<FakeDriver>();
  CB_Manager::GameTime::ResetAll();
  // A game speed of 4 keeps the expected values apart: 1 is real time, 4 is the restored scale and
  // 0.25 is the slow-down.
  CB_Manager::GameTime::gameTimeScale(4.0f);
  ASSERT_FLOAT_EQ(engine::Time::timeScale(), 4.0f);

  CB_Coroutine::StartNewCoroutine(Place("seq_real_on")->Run(driver));
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f) << "real time whatever the game speed";
  CB_Coroutine::StartNewCoroutine(Place("seq_real_off")->Run(driver));
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 4.0f) << "the composed time scale again";

  CB_Coroutine::StartNewCoroutine(Place("seq_slow")->Run(driver));
  // A slowTime of 4 gives 1 / 4 of normal time. A quarter of the current game speed would be 1, so
  // the slow-down does not simply multiply with it.
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.25f);
  StepFrames(3);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.25f) << "the slow-down lasts while the animation plays";
  driver->SetTimePhase("END", nullptr);
  StepFrames(2);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 4.0f) << "the animation's end gives the battle its time scale back";

  CB_Coroutine::StartNewCoroutine(Place("seq_stop")->Run(driver));
  EXPECT_GT(engine::Time::timeScale(), 0.0f);
  EXPECT_TRUE(std::isfinite(engine::Time::timeScale())) << "a slow-down of 0 is clamped";
  // The time scale is global, so it is reset to keep this test's speed out of later ones.
  CB_Manager::GameTime::ResetAll();
}

}  // namespace
}  // namespace animtest
