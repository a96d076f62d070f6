// The recorder of presentation steps: every step reaches the installed player as it is queued,
// while the list kept for later readers stays bounded over a long battle and keeps the newest.
#include "battle/buffs/CB_BuffStepRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/base/ResetRegistry.h"

namespace {

class BuffStepRecorderTest : public testing::Test {
 protected:
  void SetUp() override { engine::ResetRegistry::ResetAll(); }
  void TearDown() override { engine::ResetRegistry::ResetAll(); }
};

TEST_F(BuffStepRecorderTest, ALongBattleKeepsABoundedListOfItsNewestStepsAndThePlayerSeesEveryOne) {
  int played = 0;
  int lastPlayed = -1;
  CB_BuffStepRecorder::OnStep() = [&](const CB_BuffStepRecorder::Step& step, const std::shared_ptr<CB_UnitObject>&) {
    ++played;
    lastPlayed = step.unitId;
  };
  constexpr int kQueued = 20000;  // far more than any list a reader looks at
  size_t longest = 0;
  for (int i = 0; i < kQueued; ++i) {
    CB_BuffStepRecorder::BuffText(i, i, "step " + std::to_string(i));
    longest = std::max(longest, CB_BuffStepRecorder::Steps().size());
  }
  EXPECT_EQ(played, kQueued) << "the presentation is handed every step";
  EXPECT_EQ(lastPlayed, kQueued - 1);
  const auto& kept = CB_BuffStepRecorder::Steps();
  ASSERT_FALSE(kept.empty());
  EXPECT_LE(longest, 1024u) << "the kept list does not grow with the battle";
  EXPECT_EQ(kept.back().unitId, kQueued - 1) << "the newest step is kept";
  EXPECT_EQ(kept.back().text, "step " + std::to_string(kQueued - 1));
  // What is kept is the tail of the battle, in queue order.
  for (size_t i = 1; i < kept.size(); ++i) EXPECT_EQ(kept[i].unitId, kept[i - 1].unitId + 1);
  EXPECT_EQ(CB_BuffStepRecorder::Count(CB_BuffStepRecorder::EKind::BuffText), static_cast<int32_t>(kept.size()));
}

}  // namespace
