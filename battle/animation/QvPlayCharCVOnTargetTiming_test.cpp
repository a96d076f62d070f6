#include "battle/animation/QvPlayCharCVOnTargetTiming.h"

#include <gtest/gtest.h>

#include "battle/animation/UnitPresentationTestSupport.h"
#include "battle/hud/CBFI_HUD.h"
#include "data/CB_UnitAsset.h"
#include "core/app/CGlobalManager.h"
#include "engine/base/Random.h"
#include "services/audio/CAudioManager.h"

namespace animtest {
namespace {

// Two lines of the sample unit's board, at half a second and at two and a half.
constexpr const char* kCues = R"(
name: seq_voice
components:
  - {type: CB_AnimationSequence, fields: {m_TimePhase: START}}
  - type: QvPlayCharCVOnTargetTiming
    fields:
      playChance: 1
      list:
        - {time: 0.5, CVId: Dead}
        - {time: 2.5, CVId: Hit}
)";

class VoiceCueTest : public UnitPresentationFixture {
 protected:
  void SetUp() override {
    UnitPresentationFixture::SetUp();
    // The battle fixture reads no unit asset table: the unit's record names its board itself.
    if (unit && unit->unitData && !unit->UnitAsset()) {
      auto asset = std::make_shared<CB_UnitAsset>();
      asset->SoundBoardId = "voice_Unit_Aria";
      unit->unitData->unitAsset = asset;
    }
  }
  std::vector<std::string> Heard() const {
    std::vector<std::string> names;
    CB_UnitView* view = ViewOf(unit);
    if (!view || !view->hud()) return names;
    for (const auto& v : view->hud()->VoiceSource().OneShots())
      if (v.clip) names.push_back(v.clip->name);
    return names;
  }
};

TEST_F(VoiceCueTest, EachCueIsDecidedOnceInTheFirstFrameAfterItsTime) {
  engine::Ref<engine::GameObject> root(PlaceText(kCues));
  ASSERT_TRUE(root);
  auto* cues = root->GetComponent<QvPlayCharCVOnTargetTiming>();
  const size_t before = Heard().size();
  RunSequence(SequenceAt(root.Get()));
  // Frames of a quarter second: the first cue is due after 0.5 s, so not at 0.5 itself.
  Step(0.25f);
  Step(0.25f);
  EXPECT_EQ(Heard().size(), before) << "0.5 s elapsed is not past the cue's time";
  Step(0.25f);
  ASSERT_EQ(Heard().size(), before + 1);
  EXPECT_EQ(Heard().back(), "voice_unit_aria_dead");
  EXPECT_TRUE(cues->list[0].GetAlreadyPlayed());
  EXPECT_FALSE(cues->list[1].GetAlreadyPlayed());
  // The second comes once the first line (1.5 s) has ended.
  StepFrames(8, 0.25f);
  ASSERT_EQ(Heard().size(), before + 2);
  EXPECT_EQ(Heard().back().rfind("voice_unit_aria_hit", 0), 0u);

  // The marks stay: the same step run again speaks no more.
  RunSequence(SequenceAt(root.Get()));
  StepFrames(10, 0.25f);
  EXPECT_EQ(Heard().size(), before + 2);
  EXPECT_TRUE(cues->enabled());
}

// A line that must not cut in is left out while the unit's last line still sounds; one that may
// cut in replaces it.
TEST_F(VoiceCueTest, ACueThatMayNotCutInWaitsForNoLineAndOneThatMayCutsIn) {
  // The death line lasts 1.5 s; both later cues come while it sounds.
  engine::Ref<engine::GameObject> root(PlaceText(R"(
name: seq_voice_overlap
components:
  - {type: CB_AnimationSequence, fields: {m_TimePhase: START}}
  - type: QvPlayCharCVOnTargetTiming
    fields:
      playChance: 1
      list:
        - {time: 0.1, CVId: Dead}
        - {time: 0.5, CVId: Hit}
        - {time: 1.0, CVId: Hit, canForceStopCurrentPlayingCV: true}
)"));
  ASSERT_TRUE(root);
  const size_t before = Heard().size();
  RunSequence(SequenceAt(root.Get()));
  StepFrames(3, 0.25f);
  ASSERT_EQ(Heard().size(), before + 1);
  EXPECT_EQ(Heard().back(), "voice_unit_aria_dead");
  StepFrames(1, 0.25f);
  EXPECT_EQ(Heard().size(), before + 1) << "the second cue does not cut the line off";
  StepFrames(2, 0.25f);
  ASSERT_EQ(Heard().size(), before + 2);
  EXPECT_EQ(Heard().back().rfind("voice_unit_aria_hit", 0), 0u) << "the third may, and does";
}

TEST_F(VoiceCueTest, ChanceNoneOrNoActingUnit) {
  engine::Ref<engine::GameObject> root(PlaceText(kCues));
  auto* cues = root->GetComponent<QvPlayCharCVOnTargetTiming>();
  cues->playChance = -1.0f;
  const size_t before = Heard().size();
  RunSequence(SequenceAt(root.Get()));
  StepFrames(12, 0.25f);
  EXPECT_EQ(Heard().size(), before) << "below every draw: nothing plays";
  EXPECT_TRUE(cues->list[0].GetAlreadyPlayed() && cues->list[1].GetAlreadyPlayed()) << "but each cue is decided";

  // A run with no acting unit has no board to speak from: the cues switch off.
  engine::Ref<engine::GameObject> other(PlaceText(kCues));
  auto* silent = other->GetComponent<QvPlayCharCVOnTargetTiming>();
  driver = std::make_shared<UnitDriver>(nullptr);
  RunSequence(SequenceAt(other.Get()));
  StepFrames(10, 0.25f);
  EXPECT_FALSE(silent->enabled());
  EXPECT_FALSE(silent->list[0].GetAlreadyPlayed());
  EXPECT_EQ(Heard().size(), before);
}

}  // namespace
}  // namespace animtest
