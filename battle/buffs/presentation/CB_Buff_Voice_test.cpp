// The voice buff on a battle world with recording views: which situations earn which line, the
// spacing of lines, the turn-start cool-down with channels and revivals, the clip re-draw and the
// clones that never speak.
#include "battle/buffs/presentation/CB_Buff_Voice.h"

#include <gtest/gtest.h>

#include "battle/actions/ActionTestSupport.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/buffs/presentation/PresentationBuffTestSupport.h"
#include "battle/core/CB_WorldData_True.h"
#include "battle/units/CB_Damage.h"
#include "engine/base/Random.h"

namespace {

using unittest::BuffOf;

// The speaker carries the voice buff under test, and its view records the name of each clip
// played. Ally and enemy serve as targets and damagers.
class VoiceBuffTest : public presentationtest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    // Each pair is a line id and the name of its clip; the tests expect the clip name, not the id.
    WriteBoard("voice_Test", {{"Attack", "attack"},
                              {"Heal", "heal"},
                              {"Target Dead", "target_dead"},
                              {"Damage", "damage"},
                              {"Turn Start", "turn_start"},
                              {"Revival", "revival"}});
    speaker = Speaker(EB_Team::Player1);
    ally = Speaker(EB_Team::Player1);
    enemy = Speaker(EB_Team::Enemy);
    record = speaker->AttachBuff(speaker, "Voice", CSON::New());
  }
  CB_Buff_Voice& Voice() { return BuffOf<CB_Buff_Voice>(record); }

  // The speaker's own action of the category, as its buffs hear it before it runs.
  void Act(EActionCategory category, bool playVoice = true) {
    // The category is set on the row before the node is built from it. No damage is dealt here:
    // this only makes the buff remember the action, and Hit follows separately.
    auto row = actiontest::Row("_Act_Voice", EB_ActionType::Hit, playVoice ? "{}" : R"({"PlayVoice":false})");
    row->m_category = category;
    rows.push_back(row);
    auto node = CB_ActionNode::Build(row, speaker.get(), EWeaponQuality::NORMAL, false);
    unittest::RunToEnd(Voice().BaseOnBeforeSelfAction(node));
  }
  // The damage info carries the damager's id, so the same helper serves for hits the speaker deals
  // and for hits it takes.
  void Hit(const CB_UnitObject::UnitPtr& damager, const CB_UnitObject::UnitPtr& target, int32_t amount,
           EB_DamageType type, EB_EffectSource source = EB_EffectSource::CARD) {
    target->Damage(std::make_shared<CB_DamageInfo>(CB_Damage(damager->m_id, amount, type, false), nullptr, source));
  }
  std::vector<std::string>& Said() { return ViewOf(speaker).voices; }

  CB_UnitObject::UnitPtr speaker, ally, enemy;
  CB_UnitObject::BuffDataPtr record;
  std::vector<std::shared_ptr<CB_ActionData>> rows;
};

TEST_F(VoiceBuffTest, EachSituationEarnsItsLineOnlyUnderItsConditions) {
  struct Case {
    const char* name;
    EActionCategory category;
    bool playVoice;
    bool speakerDeals;  // else the speaker is hit
    bool onAlly;
    EB_DamageType type;
    EB_EffectSource source;
    int32_t amount;
    std::vector<std::string> said;
  };
  using T = EB_DamageType;
  using S = EB_EffectSource;
  using C = EActionCategory;
  // Most rows change one condition of a case that speaks. The skill rows show the difference
  // between the two sides: a skill silences the attack line but not the line for a hit taken.
  const Case cases[] = {
      {"a card hit", C::CARD, true, true, false, T::PHYISCAL_DAMAGE, S::CARD, 10, {"attack"}},
      {"a magic card hit", C::CARD, true, true, false, T::MAGICAL_DAMAGE, S::CARD, 10, {"attack"}},
      {"a fire hit is no attack", C::CARD, true, true, false, T::FIRE_DAMAGE, S::CARD, 10, {}},
      {"a buff's hit", C::CARD, true, true, false, T::PHYISCAL_DAMAGE, S::BUFF, 10, {}},
      {"a skill's hit", C::SKILL, true, true, false, T::PHYISCAL_DAMAGE, S::CARD, 10, {}},
      {"an action that keeps quiet", C::CARD, false, true, false, T::PHYISCAL_DAMAGE, S::CARD, 10, {}},
      {"a heal on an ally", C::CARD, true, true, true, T::HEAL, S::CARD, 10, {"heal"}},
      {"a hit taken", C::CARD, true, false, false, T::PHYISCAL_DAMAGE, S::CARD, 10, {"damage"}},
      {"a real hit taken from a skill", C::SKILL, true, false, false, T::REAL_DAMAGE, S::CARD, 10, {"damage"}},
      {"a zero hit taken", C::CARD, true, false, false, T::PHYISCAL_DAMAGE, S::CARD, 0, {}},
      {"a buff's hit taken", C::CARD, true, false, false, T::PHYISCAL_DAMAGE, S::BUFF, 10, {}},
      {"a toxic hit taken", C::CARD, true, false, false, T::TOXIC_DAMAGE, S::CARD, 10, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Said().clear();
    // The end time of the case before is cleared, so a silent result comes from the conditions and
    // not from the spacing.
    Voice().nextSafeToPlayCvTime = 0.0f;
    Act(c.category, c.playVoice);
    if (c.speakerDeals) {
      Hit(speaker, c.onAlly ? ally : enemy, c.amount, c.type, c.source);
    } else {
      Hit(enemy, speaker, c.amount, c.type, c.source);
    }
    // The line needs a few frames, because the request goes through the step queue before its task
    // can play.
    StepFrames(3);
    EXPECT_EQ(Said(), c.said);
    StepFrames(200);  // the line ends before the next case
  }
}

// The speaker is on its own team, so only the comparison of ids keeps this heal quiet.
TEST_F(VoiceBuffTest, AHealOnItselfEarnsNoLine) {
  Act(EActionCategory::CARD);
  Hit(speaker, speaker, 10, EB_DamageType::HEAL);
  StepFrames(3);
  EXPECT_TRUE(Said().empty());
}

// The 3 s line starts at t. About a second later the 1 s line would end near t+2, before the
// required t+3.25, and is dropped; the 4 s line would end near t+5 and replaces it.
TEST_F(VoiceBuffTest, AShortLineWithinAPlayingOneIsDroppedAndALongerOneReplacesIt) {
  WriteBoard("voice_Long", {{"Damage", "long", 3.0f}, {"Turn Start", "short", 1.0f}, {"Revival", "longer", 4.0f}});
  auto unit = Speaker(EB_Team::Player1, "voice_Long");
  auto& voice = BuffOf<CB_Buff_Voice>(unit->AttachBuff(unit, "Voice", CSON::New()));
  auto play = [&](const char* id) {
    // Running the task directly passes by the queue. With no delay, wait or skip it never yields,
    // so the loop ends within the same frame.
    engine::IEnumerator step = voice.internalActualWaitAndPlayVoice(id, 0.0f, false, false);
    while (step.MoveNext()) {
    }
  };
  play("Damage");
  StepFrames(63);  // about a second later: two seconds of the line are left
  play("Turn Start");
  play("Revival");
  EXPECT_EQ(ViewOf(unit).voices, (std::vector<std::string>{"long", "longer"}));
  EXPECT_EQ(voice._lastPlayAudioID, "Revival");
}

TEST_F(VoiceBuffTest, TheTurnStartLineWaitsTwelveSecondsAndIsSkippedWhileChannellingOrAfterARevival) {
  auto turnStart = [&] { unittest::RunToEnd(Voice().SelfTurnStart()); };
  turnStart();  // the first turn always speaks
  EXPECT_EQ(Said(), (std::vector<std::string>{"turn_start"}));
  const float stamp = Voice().lastPlayTurnStartTime;
  // 125 frames are about 2 of the 12 seconds. The silent turn must leave the stamp alone, or
  // frequent turns would push the next line away for good.
  StepFrames(125);  // two seconds: within the cool-down
  turnStart();
  EXPECT_EQ(Said().size(), 1u);
  EXPECT_EQ(Voice().lastPlayTurnStartTime, stamp);

  // 800 frames are about 13 seconds, just past the cool-down, so from here only the channel can
  // silence the turn.
  StepFrames(800);
  // A channelling unit is quiet and keeps its stamp.
  auto channel = speaker->AttachBuff(speaker, "TestProbe", CSON::New());
  // Renaming a probe makes GetBuffCount find a "Channel" without the effects of a real one. Once
  // it is renamed back, the same moment earns a line, which shows that the cool-down was not used
  // up.
  channel->m_buffClassName = "Channel";
  const float before = Voice().lastPlayTurnStartTime;
  turnStart();
  EXPECT_EQ(Said().size(), 1u);
  EXPECT_EQ(Voice().lastPlayTurnStartTime, before);
  channel->m_buffClassName = "TestProbe";
  turnStart();
  EXPECT_EQ(Said().size(), 2u);

  StepFrames(800);
  // The buff reacts to a revival only when its owner is the current unit, so the speaker is made
  // current first.
  manager->TrueWorldData()->m_currentUnitId = speaker->m_id;
  unittest::RunToEnd(Voice().BaseOnCustomEvent(CB_Manager::EVENT_REVIVAL, CSON::New()));
  // No frame is stepped in between: the handler runs the request itself instead of queueing it, so
  // the line is heard at once.
  EXPECT_EQ(Said().back(), "revival");
  EXPECT_TRUE(Voice().OnPlayRevivalCV);
  // By now the last turn-start line is about 18 seconds old and the revival clip has had 5 seconds
  // to end, so only the flag can hold back the next line.
  StepFrames(300);
  turnStart();  // the revival takes the place of this turn's line
  EXPECT_EQ(Said().back(), "revival");
  EXPECT_FALSE(Voice().OnPlayRevivalCV);

  // Another unit's revival turn says nothing.
  manager->TrueWorldData()->m_currentUnitId = ally->m_id;
  unittest::RunToEnd(Voice().BaseOnCustomEvent(CB_Manager::EVENT_REVIVAL, CSON::New()));
  EXPECT_FALSE(Voice().OnPlayRevivalCV);
}

TEST_F(VoiceBuffTest, TheSameClipIsNotPickedTwiceInARowWhileTheIdHasAnother) {
  WriteBoard("voice_Two", {{"Damage", "one", 0.1f}, {"Damage", "two", 0.1f}});
  auto unit = Speaker(EB_Team::Player1, "voice_Two");
  auto& voice = BuffOf<CB_Buff_Voice>(unit->AttachBuff(unit, "Voice", CSON::New()));
  // A fixed seed makes the draws the same in every run.
  engine::Random::InitState(7);
  // At time 0 a 0.1 s clip would end at 0.1, short of the required 0.25, and be dropped.
  StepFrames(30);  // a line must end a quarter second after the clock's start
  for (int i = 0; i < 12; ++i) {
    engine::IEnumerator step = voice.internalActualWaitAndPlayVoice("Damage", 0.0f, false, false);
    while (step.MoveNext()) {
    }
    // Half a second between lines keeps the spacing out of play: the next clip ends about 0.5 s
    // after the last one, more than the 0.25 needed.
    StepFrames(30);
  }
  const auto& said = ViewOf(unit).voices;
  // All 12 lines must have played; a dropped one would leave fewer pairs to compare.
  ASSERT_EQ(said.size(), 12u);
  for (size_t i = 1; i < said.size(); ++i) EXPECT_NE(said[i], said[i - 1]) << i;
}

// MOCK and ANIMATION clones do not get the buff at all, so nothing in its handlers has to ask
// whether the unit is simulated.
TEST_F(VoiceBuffTest, PreviewsAndSnapshotsNeverSpeak) {
  EXPECT_TRUE(Voice().IsCloneOnUnit(EUnitCloneMode::NORMAL));
  EXPECT_FALSE(Voice().IsCloneOnUnit(EUnitCloneMode::MOCK));
  EXPECT_FALSE(Voice().IsCloneOnUnit(EUnitCloneMode::ANIMATION));
}

}  // namespace
