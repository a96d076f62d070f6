/*
 * Checks tweens by running them frame by frame on the engine's test fixture, and checks easing
 * curves and typed text by calling them directly. Most tween tests bind a tween to a local float
 * through a getter and a setter, or to a new object's transform, advance time with Step or
 * StepFrames, then compare values and handler counts. Frame counts times frame lengths place each
 * check at a chosen moment of the tween. Time::timeScale is shared state, so the tests that stop
 * it set it back to 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"

namespace engine {
namespace {

TEST(EaseTest, EveryCurveRunsFromStartToEndWithKnownMidpoints) {
  // Walks the enum by number, so the bounds must follow it when curves are added or renumbered.
  for (int32_t i = 0; i <= 35; ++i) {
    auto e = static_cast<Ease>(i);
    EXPECT_NEAR(Evaluate(e, 0.0f), 0.0f, 1e-5f) << i;
    EXPECT_NEAR(Evaluate(e, 1.0f), 1.0f, 1e-5f) << i;
    EXPECT_TRUE(enumnames::NameOf(e).has_value()) << i;
  }
  // Unset is expected to follow the same curve as OutQuad, 0.75 at half time. InBack dips below
  // zero before it rises, and InExpo at half time is 2 to the power -5, or 0.03125.
  struct Case {
    Ease ease;
    float t, expected;
  } cases[] = {
      {Ease::Linear, 0.5f, 0.5f},      {Ease::InQuad, 0.5f, 0.25f},          {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::Unset, 0.5f, 0.75f},      {Ease::InCubic, 0.5f, 0.125f},        {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InSine, 0.5f, 1.0f - std::cos(0.785398f)},
      {Ease::InExpo, 0.5f, 0.03125f},  {Ease::InBack, 0.5f, -0.0876975f},   {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InOutBounce, 0.5f, 0.5f}, {Ease::InCirc, 0.5f, 1.0f - std::sqrt(0.75f)},
      {Ease::Flash, 1.0f / 3.0f, 1.0f},  // one flash: up, back down, up again
      {Ease::Flash, 2.0f / 3.0f, 0.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-4f) << static_cast<int>(c.ease);
  EXPECT_EQ(enumnames::NameOf(Ease::InOutFlash).value(), "InOutFlash");
  EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1.0f) << "overshoots";
}

class TweenTest : public testing::EngineFixture {};

// The two tweens differ in their clock: a runs on scaled time after a delay, b on unscaled time.
// With the scale at 0 only b may advance, and a's delay must not run down either, or the later
// checks of a would come out ahead.
TEST_F(TweenTest, DelayDurationHandlersAndScaledOrUnscaledTime) {
  float scaled = 0.0f, unscaled = 0.0f;
  int updates = 0, completes = 0, kills = 0;
  auto a = TweenManager::To<float>([&] { return scaled; }, [&](const float& v) { scaled = v; }, 10.0f, 1.0f);
  a->SetEase(Ease::Linear).SetDelay(0.5f).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completes; }).OnKill([&] {
    ++kills;
  });
  auto b = TweenManager::To<float>([&] { return unscaled; }, [&](const float& v) { unscaled = v; }, 10.0f, 1.0f);
  b->SetEase(Ease::Linear).SetUpdate(true);
  Time::timeScale(0.0f);
  StepFrames(25, 0.02f);  // 0.5 s of real time
  EXPECT_EQ(scaled, 0.0f) << "scaled time stands still";
  EXPECT_NEAR(unscaled, 5.0f, 0.01f);
  Time::timeScale(1.0f);
  StepFrames(25, 0.02f);  // the delay
  EXPECT_NEAR(scaled, 0.0f, 0.01f);
  StepFrames(25, 0.02f);
  // Half of a's second has passed since the delay. One frame moves the value by 0.2, so the
  // tolerance of 0.01 catches a tween that is a single frame early or late.
  EXPECT_NEAR(scaled, 5.0f, 0.01f);
  // Only 25 frames are left to run; the five spare ones absorb rounding in the summed time, so the
  // end value can be compared exactly.
  StepFrames(30, 0.02f);
  EXPECT_EQ(scaled, 10.0f);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(kills, 1);
  EXPECT_GE(updates, 25);
  EXPECT_FALSE(a->IsActive());
  EXPECT_EQ(TweenManager::TotalActiveTweens(), 0);
}

TEST_F(TweenTest, LoopsYoyoIncrementalAndKillWithOrWithoutCompletion) {
  float yoyo = 0.0f, inc = 0.0f, killed = 0.0f, completed = 0.0f;
  // The returned pointer is dropped here and the tween still runs, so a caller need not hold it.
  TweenManager::To<float>([&] { return yoyo; }, [&](const float& v) { yoyo = v; }, 1.0f, 0.5f)
      ->SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
  TweenManager::To<float>([&] { return inc; }, [&](const float& v) { inc = v; }, 1.0f, 0.5f)
      ->SetEase(Ease::Linear).SetLoops(3, LoopType::Incremental);
  int completes = 0;
  auto k = TweenManager::To<float>([&] { return killed; }, [&](const float& v) { killed = v; }, 1.0f, 1.0f);
  k->OnComplete([&] { ++completes; });
  auto c = TweenManager::To<float>([&] { return completed; }, [&](const float& v) { completed = v; }, 1.0f, 1.0f);
  c->OnComplete([&] { ++completes; });
  // One and a half loops of 0.5 s each: the yoyo is on its way back from 1 to 0, while the
  // incremental tween has added 1 for its first loop and 0.5 for half of the second.
  StepFrames(25, 0.03f);  // 0.75 s
  EXPECT_NEAR(yoyo, 0.5f, 0.02f) << "half way back";
  EXPECT_NEAR(inc, 1.5f, 0.02f);
  k->Kill();
  c->Kill(true);
  EXPECT_EQ(completed, 1.0f);
  EXPECT_EQ(completes, 1) << "only the kill with completion completes";
  // The killed tween had 0.25 s left and the next 40 frames cover 1.2 s, so an unchanged value
  // shows that it really stopped. The same frames carry the two looping tweens past their ends.
  float held = killed;
  StepFrames(40, 0.03f);
  EXPECT_EQ(killed, held);
  EXPECT_EQ(yoyo, 0.0f);
  EXPECT_EQ(inc, 3.0f);
}

TEST_F(TweenTest, SequenceAppendsJoinsInsertsAndCallsBackInOrder) {
  std::vector<std::string> log;
  float a = 0, b = 0, c = 0;
  auto seq = TweenManager::CreateSequence();
  auto ta = TweenManager::To<float>([&] { return a; }, [&](const float& v) { a = v; }, 1.0f, 1.0f);
  auto tb = TweenManager::To<float>([&] { return b; }, [&](const float& v) { b = v; }, 1.0f, 1.0f);
  auto tc = TweenManager::To<float>([&] { return c; }, [&](const float& v) { c = v; }, 1.0f, 0.5f);
  ta->OnComplete([&] { log.push_back("a"); });
  tb->OnComplete([&] { log.push_back("b"); });
  tc->OnComplete([&] { log.push_back("c"); });
  seq->Append(ta).AppendCallback([&] { log.push_back("cb"); }).Append(tb).Join(tc).OnComplete([&] { log.push_back("seq"); });
  // Append puts b after a, from 1 s to 2 s. Join starts c together with b, and as c lasts only 0.5
  // s it adds nothing to the length.
  EXPECT_FLOAT_EQ(seq->Duration(), 2.0f);
  StepFrames(50, 0.02f);  // 1 s
  EXPECT_EQ(b, 0.0f);
  // At 1.26 s the sequence is 0.26 s into both tweens: about a quarter of b but half of c.
  StepFrames(13, 0.02f);
  EXPECT_GT(b, 0.0f);
  EXPECT_GT(c, b) << "joined: starts with b, shorter";
  StepFrames(50, 0.02f);
  // c ends at 1.5 s and b at 2 s, so c is logged first although it was added later. The sequence's
  // own handler comes after those of its tweens.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "cb", "c", "b", "seq"}));
  EXPECT_EQ(TweenManager::TotalActiveTweens(), 0);
}

TEST_F(TweenTest, ATargetDestroyedMidwayKillsItsTweensWithoutCompletion) {
  GameObject* go = GameObject::Create("moving");
  int completes = 0, kills = 0;
  auto t = DOLocalMove(go->transform(), Vector3(10, 0, 0), 1.0f);
  t->OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
  auto shake = DOShakePosition(go->transform(), 1.0f, Vector3(1, 1, 0));
  StepFrames(10);
  EXPECT_TRUE(TweenManager::IsTweening(go->transform()));
  Object::Destroy(go);
  StepFrames(3);
  EXPECT_FALSE(t->IsActive());
  EXPECT_FALSE(shake->IsActive());
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(kills, 1);
}

// A seeded shake moves the same way whatever else drew from the shared generator; another seed
// moves another way, and a seeded shake still ends where it started.
TEST_F(TweenTest, SeededShakesRepeatTheirOffsets) {
  // Uses up `sharedDraws` values of the shared generator, then records the position of a new
  // object on each frame of a seeded shake. The recording runs on past the end of the shake, which
  // the check of the last position relies on.
  auto path = [this](uint64_t seed, int32_t sharedDraws) {
    for (int32_t i = 0; i < sharedDraws; ++i) (void)Random::value();
    GameObject* go = GameObject::Create("shaken");
    DOShakePosition(go->transform(), 0.5f, Vector3(2, 2, 0), 10, true, seed);
    std::vector<Vector3> seen;
    for (int32_t i = 0; i < 40; ++i) {
      Step();
      seen.push_back(go->transform()->localPosition());
    }
    Object::Destroy(go);
    Step();
    return seen;
  };
  const std::vector<Vector3> first = path(7, 0);
  EXPECT_EQ(path(7, 13), first);
  EXPECT_NE(path(8, 0), first);
  EXPECT_EQ(first.back(), Vector3(0, 0, 0));
  // Without this a shake that never moved would still pass the checks for repeating and for ending
  // at the start.
  bool moved = false;
  for (const Vector3& v : first) moved = moved || v != Vector3(0, 0, 0);
  EXPECT_TRUE(moved);
}

// Swings cross back over the start, turned from straight back by no more than the randomness
// (0: back and forth on one line); snapping keeps whole units; every shake ends where it started.
TEST_F(TweenTest, ShakeSwingsTurnByTheirRandomnessAndSnapToWholeUnits) {
  struct Case {
    float randomness;
    bool snapping;
  } cases[] = {{0.0f, false}, {90.0f, false}, {180.0f, false}, {90.0f, true}};
  for (const Case& c : cases) {
    GameObject* go = GameObject::Create("shaken");
    // Ten swings over one second, each held for five frames.
    DOShakePosition(go->transform(), 1.0f, Vector3(40, 40, 0), 10, c.randomness, c.snapping, false, 3);
    std::vector<Vector3> swings;
    // Stops at 0.96 s, before the shake ends and puts the object back.
    for (int32_t i = 0; i < 48; ++i) {
      Step(0.02f);
      const Vector3 at = go->transform()->localPosition();
      // Keeps one entry per swing: the frames that hold the same offset collapse into one, and the
      // start position is left out.
      if (at != Vector3(0, 0, 0) && (swings.empty() || swings.back() != at)) swings.push_back(at);
    }
    EXPECT_GE(swings.size(), 9u) << c.randomness;
    int32_t turnedMoreThanStraight = 0;
    for (size_t i = 0; i + 1 < swings.size(); ++i) {
      const Vector3 a = swings[i], b = swings[i + 1];
      // Rounding can push the cosine slightly past 1 or -1, where acos gives NaN; hence the clamp
      // on the next step.
      const float cosine = (a.x * b.x + a.y * b.y) / (a.magnitude() * b.magnitude());
      // The angle between two swings is 180 degrees less at most the randomness.
      const float angle = std::acos(std::clamp(cosine, -1.0f, 1.0f)) * 180.0f / 3.14159265f;
      // Rounding to whole units changes both length and direction, for example (28.28, 28.28) of
      // length 40 becomes (28, 28) of length 39.6, so the checks below do not apply to snapped
      // swings.
      if (c.snapping) {
        EXPECT_EQ(a.x, std::round(a.x)) << i;
        EXPECT_EQ(a.y, std::round(a.y)) << i;
        continue;
      }
      EXPECT_NEAR(a.magnitude(), 40.0f, 1e-3f) << "not fading: every swing at full strength";
      // With a randomness of 90 neighbouring swings are at least 90 degrees apart; with 180 the
      // bound falls to 0 and any angle passes.
      EXPECT_GE(angle, 180.0f - c.randomness - 1e-2f) << c.randomness << " swing " << i;
      // The limit is 179 rather than 180 so that rounding does not count a straight swing as
      // turned.
      turnedMoreThanStraight += angle < 179.0f;
    }
    if (c.randomness == 0.0f) {
      EXPECT_EQ(turnedMoreThanStraight, 0);
    }
    if (c.randomness >= 90.0f && !c.snapping) {
      EXPECT_GT(turnedMoreThanStraight, 0) << c.randomness;
    }
    StepFrames(10, 0.02f);
    EXPECT_EQ(go->transform()->localPosition(), Vector3(0, 0, 0));
    Object::Destroy(go);
    Step();
  }
}

TEST_F(TweenTest, ShakeEndsWhereItStartedAndKillByTargetCompletes) {
  GameObject* go = GameObject::Create("shaken");
  // A start away from the origin tells a return to the start apart from a reset to zero.
  go->transform()->localPosition(Vector3(3, 4, 0));
  DOShakePosition(go->transform(), 0.5f, Vector3(2, 2, 0));
  StepFrames(5);
  EXPECT_NE(go->transform()->localPosition(), Vector3(3, 4, 0));
  StepFrames(40);
  EXPECT_EQ(go->transform()->localPosition(), Vector3(3, 4, 0));
  // A rotation shake turns only about the axes it is given, within its strength, and ends upright.
  DOShakeRotation(go->transform(), 0.5f, Vector3(0, 0, 20));
  float widest = 0.0f;
  for (int i = 0; i < 20; ++i) {
    Step();
    const Vector3 e = go->transform()->localEulerAngles();
    // Brings the angle into -180 to 180, so that 350 reads as -10 and can be held against the
    // strength.
    const float z = e.z > 180.0f ? e.z - 360.0f : e.z;
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
    EXPECT_NEAR(e.y, 0.0f, 1e-3f);
    EXPECT_LE(std::fabs(z), 20.0f + 1e-3f);
    widest = std::max(widest, std::fabs(z));
  }
  EXPECT_GT(widest, 0.0f);
  StepFrames(40);
  EXPECT_NEAR(go->transform()->localRotation().w, 1.0f, 1e-5f);
  DOScale(go->transform(), 2.0f, 1.0f);
  Step();
  // The count of 1 also shows that the two finished shakes no longer belong to this transform.
  // Killing with completion takes the scale straight to its end value.
  EXPECT_EQ(TweenManager::Kill(go->transform(), true), 1);
  EXPECT_EQ(go->transform()->localScale(), Vector3(2, 2, 2));
}

// A jump on unscaled time: the straight path from where it stood, lifted by a parabola that peaks at
// the power at half time, landing exactly on the end; a destroyed target ends it.
TEST_F(TweenTest, JumpRisesByItsPowerAtHalfTimeAndLandsOnTheEnd) {
  GameObject* go = GameObject::Create("jumper");
  go->transform()->localPosition(Vector3(0, 2, 0));
  auto jump = DOLocalJump(go->transform(), Vector3(8, 2, 4), 10.0f, 1.0f);
  jump->SetEase(Ease::Linear).SetUpdate(true);
  Time::timeScale(0.0f);
  struct Sample {
    int frames;  // of 0.025 s each, counted from the start
    Vector3 at;
  } samples[] = {
      {10, Vector3(2, 2 + 7.5f, 1)},   // a quarter: 4 * 0.25 * 0.75 of the power
      {20, Vector3(4, 2 + 10.0f, 2)},  // half time: the top
      {30, Vector3(6, 2 + 7.5f, 3)},
  };
  // The samples count frames from the start, so each round steps only the difference from the one
  // before.
  int stepped = 0;
  for (const Sample& s : samples) {
    StepFrames(s.frames - stepped, 0.025f);
    stepped = s.frames;
    const Vector3 at = go->transform()->localPosition();
    EXPECT_NEAR(at.x, s.at.x, 1e-3f) << s.frames;
    EXPECT_NEAR(at.y, s.at.y, 1e-3f) << s.frames;
    EXPECT_NEAR(at.z, s.at.z, 1e-3f) << s.frames;
  }
  StepFrames(12, 0.025f);
  EXPECT_EQ(go->transform()->localPosition(), Vector3(8, 2, 4));
  EXPECT_FALSE(jump->IsActive());
  // The second jump keeps the default scaled time and would stand still at a scale of 0.
  Time::timeScale(1.0f);

  auto second = DOLocalJump(go->transform(), Vector3(0, 0, 0), 5.0f, 1.0f);
  StepFrames(5);
  Object::Destroy(go);
  StepFrames(2);
  EXPECT_FALSE(second->IsActive());
}

}  // namespace
}  // namespace engine

TEST(TypedTextTest, PrefixKeepsTagsWholeAndClosesThoseStillOpen) {
  struct Case {
    const char* text;
    int32_t visible;
    bool rich;
    const char* expected;
  };
  // Tags cost no characters: with one visible character the bold tag is still absent, as it
  // arrives with the "b" after it. Tags left open are closed innermost first, and by name only, so
  // "<color=#f00>" gets "</color>". A "<" that starts no tag counts as a plain character.
  const Case cases[] = {
      {"abc", 0, true, ""},
      {"abc", 2, true, "ab"},
      {"a<b>bc</b>d", 1, true, "a"},
      {"a<b>bc</b>d", 2, true, "a<b>b</b>"},
      {"a<b>bc</b>d", 3, true, "a<b>bc</b>"},
      {"a<b>bc</b>d", 4, true, "a<b>bc</b>d"},
      {"<color=#f00><i>xy</i></color>", 1, true, "<color=#f00><i>x</i></color>"},
      {"a<b>bc</b>d", 2, false, "a<"},
      {"日本語", 2, true, "日本"},
      {"a < b", 3, true, "a <"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(engine::TypedPrefix(c.text, c.visible, c.rich), c.expected) << c.text << " " << c.visible;
  EXPECT_EQ(engine::TypedLength("a<b>bc</b>d", true), 4);
  EXPECT_EQ(engine::TypedLength("a<b>bc</b>d", false), 11);
}
