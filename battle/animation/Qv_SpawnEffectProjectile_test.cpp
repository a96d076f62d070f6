/*
 * Runs the beam step against a fake driver and checks the order and timing of the damage and phase
 * entries it records.
 */
#include "battle/animation/Qv_SpawnEffectProjectile.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "battle/animation/AnimationTestSupport.h"

namespace animtest {
namespace {

class BeamTest : public AnimationFixture {};

TEST_F(BeamTest, TheHitTrainGivesHitsWithoutNumbersThenAFinalHitAndTheEnd) {
  // Eight waits of 0.33333 s put the final hit at 2.66664 s; zero and negative hit times skip the
  // train.
  struct Case {
    float hitTime;
    int hidden;
    float finalAt;
  } cases[] = {{2.5f, 8, 2.66664f}, {0.0f, 0, 0.0f}, {-1.0f, 0, 0.0f}};
  for (const auto& c : cases) {
    auto driver = std::make_shared<FakeDriver>();
    engine::GameObject* go = engine::GameObject::Create("Beam");
    go->AddComponent<CB_AnimationSequence>();
    auto* beam = go->AddComponent<Qv_SpawnDynamicLengthEffect>();
    beam->hitTime = c.hitTime;
    beam->extendLifeTime = 1.0f;
    engine::Ref<engine::GameObject> alive(go);
    Recorder rec;
    const float t0 = engine::Time::time();
    float finalAt = -1.0f;
    int id = CB_AnimationRecorder::Add([&](const CB_AnimationRecorder::Entry& e) {
      if (e.text == "7 shown") finalAt = engine::Time::time() - t0;
    });
    CB_Coroutine::StartNewCoroutine(beam->Run(driver));
    // 260 frames of 1/60 s cover about 4.33 s, more than the longest case needs: 2.667 s of hits
    // plus 1 s of extended life.
    StepFrames(260, 1.0f / 60.0f);
    CB_AnimationRecorder::Remove(id);
    EXPECT_EQ(std::count(rec.texts.begin(), rec.texts.end(), "damage 7 hidden"), c.hidden) << c.hitTime;
    EXPECT_NEAR(finalAt, c.finalAt, 0.02f) << c.hitTime;
    // Stops the test before size() - 3, which is unsigned, could wrap.
    ASSERT_GE(rec.texts.size(), 3u);
    EXPECT_EQ(rec.texts[rec.texts.size() - 3], "damage 7 shown");
    EXPECT_EQ(rec.texts.back(), "phase END");
    EXPECT_FALSE(alive) << "the step removes itself after the train and its extended life";
  }
}

}  // namespace
}  // namespace animtest
