/*
 * Tries the effect components one at a time on bare objects, with frame times chosen so that
 * positions and lifetimes can be worked out by hand. The physics callbacks are called directly,
 * while keys and the mouse go through the input devices so that the components read them in their
 * own frame work. Copies are told from their templates by the "(Clone)" in their names.
 */
#include "debug/tests/EffectTesters.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/Screen.h"
#include "engine/base/Debug.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"

namespace {

using engine::GameObject;

class EffectTestersTest : public engine::testing::EngineFixture {
 protected:
  // Passes true to take in inactive objects, because a copy of an inactive template is inactive
  // too. Counting transforms counts an object once.
  static size_t CountNamed(const std::string& name) {
    size_t n = 0;
    for (auto* t : GameObject::FindObjectsOfType<engine::Transform>(true))
      if (t->gameObject()->name() == name) ++n;
    return n;
  }
};

TEST_F(EffectTestersTest, TheProjectileStepsTowardItsTargetAndLandsOnItWhenCloserThanAStep) {
  GameObject* target = GameObject::Create("Target");
  target->transform()->position({0.6f, 0, 0});
  auto* shot = GameObject::Create("Shot")->AddComponent<Debug_ProjectileVFX>();
  shot->target = engine::Ref<engine::Transform>(target->transform());
  // The default speed of 1 makes a step of 0.25. The repeated 0.6 shows that a landed projectile
  // neither overshoots nor drifts.
  const float expected[] = {0.25f, 0.5f, 0.6f, 0.6f};
  for (float x : expected) {
    Step(0.25f);
    EXPECT_FLOAT_EQ(shot->transform()->position().x, x);
  }
  // Once the target is gone the projectile stays.
  target->transform()->position({5, 0, 0});
  // The target is moved away and destroyed with no Step between. A projectile still following it
  // would reach 0.6 + 0.25 = 0.85.
  GameObject::DestroyImmediate(target);
  Step(0.25f);
  EXPECT_FLOAT_EQ(shot->transform()->position().x, 0.6f);
}

TEST_F(EffectTestersTest, ATriggerHitFliesOnForASecondAndACollisionEndsAtOnce) {
  GameObject* burst = GameObject::Create("Burst");
  auto* shot = GameObject::Create("Shot")->AddComponent<Debug_ProjectileVFX>();
  shot->explosionVFX = engine::Ref<GameObject>(burst);
  engine::LogCapture logs;
  shot->OnTriggerEnter();
  Step(0.5f);
  ASSERT_NE(GameObject::Find("Shot"), nullptr) << "still flying";
  shot->OnTriggerEnter();
  EXPECT_EQ(CountNamed("Burst(Clone)"), 2u);
  EXPECT_EQ(logs.Count(engine::LogType::Log, "Hit"), 2u);
  // The hits came at 0 s and 0.5 s, and these frames end at 1.25 s. That is past the first hit's
  // deadline of 1 s but short of the second's 1.5 s, so the first one must count.
  StepFrames(3, 0.25f);
  EXPECT_EQ(GameObject::Find("Shot"), nullptr);

  auto* second = GameObject::Create("Second")->AddComponent<Debug_ProjectileVFX>();
  // No explosion is set here, yet the hit is logged as the third. The pointer must not be used
  // after this call, which destroys the object.
  second->OnCollisionEnter();
  EXPECT_EQ(GameObject::Find("Second"), nullptr);
  EXPECT_EQ(logs.Count(engine::LogType::Log, "Hit"), 3u);
}

TEST_F(EffectTestersTest, TheLauncherFiresOnTheSpaceKeysReleaseAtItsTarget) {
  GameObject* target = GameObject::Create("Target");
  GameObject* shotTemplate = GameObject::Create("Shot");
  // The inactive template yields an inactive copy, which does not fly off, so its starting height
  // can be checked after the Step.
  shotTemplate->SetActive(false);
  shotTemplate->AddComponent<Debug_ProjectileVFX>();
  GameObject* launcherObject = GameObject::Create("Launcher");
  launcherObject->transform()->position({0, 2, 0});
  auto* launcher = launcherObject->AddComponent<Debug_ProjectileVFXTester>();
  launcher->projectile = engine::Ref<GameObject>(shotTemplate);
  launcher->target = engine::Ref<engine::Transform>(target->transform());
  engine::Keyboard& keys = engine::InputSystem::keyboard();
  keys.Press("space");
  Step();
  Step();
  EXPECT_EQ(CountNamed("Shot(Clone)"), 0u) << "not on the press";
  keys.Release("space");
  Step();
  ASSERT_EQ(CountNamed("Shot(Clone)"), 1u);
  // The template carries the same component and the search takes in inactive objects, so it has to
  // be left out by hand.
  for (auto* p : GameObject::FindObjectsOfType<Debug_ProjectileVFX>(true))
    if (p->gameObject() != shotTemplate) {
      EXPECT_EQ(p->target.Get(), target->transform());
      EXPECT_FLOAT_EQ(p->transform()->position().y, 2.0f);
    }
}

TEST_F(EffectTestersTest, TheEffectButtonSwapsEachTargetByItsOwnState) {
  engine::Screen::SetResolution(1280, 720);
  GameObject* on = GameObject::Create("On");
  GameObject* off = GameObject::Create("Off");
  off->SetActive(false);
  auto* button = GameObject::Create("Button")->AddComponent<Debug_OnOffEffectObject>();
  button->allTargets = {engine::Ref<GameObject>(on), engine::Ref<GameObject>(off)};
  engine::Mouse& mouse = engine::InputSystem::mouse();
  // The GUI measures y from the top and the mouse from the bottom. The button spans 600 to 700 by
  // 600 to 650, so its middle (650, 625) is at mouse height 720 - 625 = 95.
  mouse.MoveTo({650.0f, 720.0f - 625.0f});
  mouse.Press("leftButton");
  Step();
  mouse.Release("leftButton");
  // No Step follows the release, so the swap must have happened in the frame of the press.
  EXPECT_FALSE(on->activeSelf());
  EXPECT_TRUE(off->activeSelf());
}

TEST_F(EffectTestersTest, SelfDestructAfterWholeSeconds) {
  const struct {
    float seconds;
    int framesAlive;  // at 0.25 s a frame
  } cases[] = {{0.0f, 0}, {-1.0f, 0}, {0.1f, 4}, {2.5f, 12}};
  for (const auto& c : cases) {
    GameObject* go = GameObject::Create("Timed");
    // Kept inactive until the time is set, so the countdown cannot begin with the default of 5 s.
    go->SetActive(false);
    go->AddComponent<Debug_AutoDestroyGameObject>()->destroyAfterSeconds = c.seconds;
    go->SetActive(true);
    int frames = 0;
    // The cap of 40 frames, 10 s, keeps an object that never ends from hanging the test. A frame
    // counts only if the object is still there after it, so 0.1 s, rounded up to one second, gives
    // 4 and 2.5 s gives 12.
    while (GameObject::Find("Timed") && frames < 40) {
      Step(0.25f);
      if (GameObject::Find("Timed")) ++frames;
    }
    EXPECT_EQ(frames, c.framesAlive) << c.seconds;
  }
}

TEST_F(EffectTestersTest, SpawnsFromAnimationEventsAndPageFlipsFromKeys) {
  GameObject* spark = GameObject::Create("Spark");
  GameObject* spawnerObject = GameObject::Create("Spawner");
  spawnerObject->transform()->position({1, 2, 3});
  auto* spawner = spawnerObject->AddComponent<Debug_SpawnParticleFromAnimationEvent>();
  spawner->SpawnParticle(spark);
  spawner->SpawnParticle(spawner);  // a component is no object to spawn
  spawner->SpawnParticle(nullptr);
  ASSERT_EQ(CountNamed("Spark(Clone)"), 1u);
  EXPECT_FLOAT_EQ(GameObject::Find("Spark(Clone)")->transform()->position().z, 3.0f);

  GameObject* book = GameObject::Create("Book");
  GameObject* page = GameObject::Create("Page");
  // The template gets a pose and scale unlike the defaults, so the checks at the end can tell that
  // they were reset.
  page->transform()->localPosition({4, 4, 4});
  page->transform()->localScale({2, 2, 2});
  auto* flip = GameObject::Create("Flip")->AddComponent<TestBookFlip>();
  flip->parent = engine::Ref<GameObject>(book);
  flip->bookFlip = engine::Ref<GameObject>(page);
  Step();
  EXPECT_EQ(book->transform()->childCount(), 0) << "no key, no page";
  engine::Keyboard& keys = engine::InputSystem::keyboard();
  for (const char* key : {"a", "enter"}) {
    // The key stays down for two frames but may add only one page, so two keys make the two
    // children expected below.
    keys.Press(key);
    Step();
    Step();
    keys.Release(key);
    Step();
  }
  ASSERT_EQ(book->transform()->childCount(), 2);
  engine::Transform* copy = book->transform()->GetChild(0);
  EXPECT_FLOAT_EQ(copy->localPosition().x, 0.0f);
  EXPECT_FLOAT_EQ(copy->localScale().x, 1.0f);
}

}  // namespace
