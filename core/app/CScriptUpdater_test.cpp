/*
 * Drives the updater through whole engine frames and checks what its callbacks receive and in
 * which order. A fresh component per test makes the ids start at 0, which the expected values rely
 * on. The cases cover the countdown, endless entries in both modes, and changes to the list made
 * from inside a callback.
 */
#include "core/app/CScriptUpdater.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/testing/EngineFixture.h"
#include "engine/object/GameObject.h"

using Mode = CScriptUpdater::EUpdateMode;

namespace {

class ScriptUpdaterTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    updater = engine::GameObject::Create("updater")->AddComponent<CScriptUpdater>();
  }
  CScriptUpdater* updater = nullptr;
};

TEST_F(ScriptUpdaterTest, TimedUpdaterGetsUnclampedProgressAndEnds) {
  std::vector<float> progress;
  int id = updater->AddUpdateFunction([&](CScriptUpdater* u, int32_t, float p) {
    EXPECT_EQ(u, updater);
    progress.push_back(p);
  }, 1.0f, Mode::UPDATE);
  EXPECT_EQ(id, 0);
  // Six steps but four calls: after the fourth, 1.0 - 1.2 leaves the time below zero and the entry
  // is erased, so the last two steps find nothing to call.
  for (int i = 0; i < 6; ++i) Step(0.3f);
  ASSERT_EQ(progress.size(), 4u);
  const float expected[] = {0.3f, 0.6f, 0.9f, 1.2f};
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(progress[i], expected[i], 1e-5f);
  EXPECT_TRUE(updater->updaters().empty());
}

TEST_F(ScriptUpdaterTest, EndlessUpdaterGetsZeroEveryFrameAndModesAreSeparate) {
  std::vector<std::pair<int, float>> calls;
  auto record = [&](CScriptUpdater*, int32_t id, float p) { calls.emplace_back(id, p); };
  int forever = updater->AddUpdateFunction(record, std::numeric_limits<float>::max(), Mode::UPDATE);
  // Infinity is not below the largest finite float, so it takes the endless branch as well and is
  // never counted down.
  int infinite = updater->AddUpdateFunction(record, std::numeric_limits<float>::infinity(), Mode::LATE_UPDATE);
  EXPECT_EQ(infinite, forever + 1);
  StepFrames(3);
  ASSERT_EQ(calls.size(), 6u);
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].first, i % 2 == 0 ? forever : infinite);  // update before late update
    EXPECT_EQ(calls[i].second, 0.0f);
  }
  EXPECT_EQ(updater->updaters().size(), 2u);
  updater->RemoveUpdateFunction(forever);
  calls.clear();
  Step();
  EXPECT_EQ(calls, (std::vector<std::pair<int, float>>{{infinite, 0.0f}}));
  updater->CleanAll();
  EXPECT_TRUE(updater->updaters().empty());
  EXPECT_EQ(updater->AddUpdateFunction(record, 1.0f, Mode::UPDATE), infinite + 1);  // ids are not reused
}

TEST_F(ScriptUpdaterTest, CallbacksMayRemoveAndAddUpdaters) {
  std::vector<int> order;
  int second = -1;
  int third = -1;
  const float forever = std::numeric_limits<float>::max();
  updater->AddUpdateFunction([&](CScriptUpdater* u, int32_t id, float) {
    order.push_back(id);
    u->RemoveUpdateFunction(id);   // removes itself
    // The lambda holds second by reference, so it sees the id assigned after registration, not -1.
    // Reading it after removing itself works because the walk runs a copy of the callback.
    u->RemoveUpdateFunction(second);  // and the next one, before it is called
    u->AddUpdateFunction([&](CScriptUpdater*, int32_t id2, float) { order.push_back(id2); }, forever, Mode::UPDATE);
  }, forever, Mode::UPDATE);
  second = updater->AddUpdateFunction([&](CScriptUpdater*, int32_t id, float) { order.push_back(id); }, forever,
                                      Mode::UPDATE);
  third = updater->AddUpdateFunction([&](CScriptUpdater*, int32_t id, float) { order.push_back(id); }, forever,
                                     Mode::UPDATE);
  Step();
  // The snapshot was 0, 1, 2: id 1 is gone when its turn comes, and the newly added id 3 is not in
  // the snapshot, so it waits for the next frame.
  EXPECT_EQ(order, (std::vector<int>{0, third}));
  order.clear();
  Step();
  EXPECT_EQ(order, (std::vector<int>{third, third + 1}));
}

}  // namespace
