// A shipped unit model running the shipped unit controller: its poses, its own clips in place of
// the placeholders, the ends of its hits, its clip events and the walk its root motion carries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "assets/CAssetLoader.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "battle/units/UnitModelTestSupport.h"
#include "battle/views/CB_AnimationHelper.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererBounds.h"
#include "engine/testing/EngineFixture.h"

namespace {

class AnimationHelperModelTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    models_.emplace();
    view_ = engine::GameObject::Create("UnitView");
    auto model = CAssetLoader::GetAsset<engine::ObjectTemplate>("_prefab_Unit_Aria");
    ASSERT_TRUE(model);
    engine::GameObject* instance = model->Instantiate(view_->transform());
    ASSERT_TRUE(instance);
    helper_ = instance->GetComponent<CB_AnimationHelper>();
    ASSERT_TRUE(helper_ && helper_->animator);
    animator_ = helper_->animator.Get();
    Step();
  }
  void TearDown() override {
    models_.reset();
    EngineFixture::TearDown();
  }
  // Steps until the task has ended, at most the given game time.
  bool RunFor(const engine::Coroutine& task, float seconds) {
    for (float t = 0.0f; t < seconds && !task.IsDone(); t += 0.016f) Step();
    return task.IsDone();
  }

  std::optional<unittest::UnitModelResources> models_;
  engine::GameObject* view_ = nullptr;
  CB_AnimationHelper* helper_ = nullptr;
  engine::Animator* animator_ = nullptr;
};

TEST_F(AnimationHelperModelTest, TheModelRunsTheUnitControllerWithItsOwnClips) {
  ASSERT_TRUE(animator_->runtimeAnimatorController());
  EXPECT_EQ(animator_->currentStateName(), "Idle");
  EXPECT_EQ(animator_->cullingMode, engine::AnimatorCullingMode::CullCompletely);
  auto* ref = helper_->GetComponent<CB_UnitViewRef>();
  ASSERT_TRUE(ref);
  EXPECT_TRUE(ref->circlarShadowMeshScript) << "the model's round shadow";
  EXPECT_TRUE(ref->animationSequenceManager) << "the holder of its sequences";

  // Her guard pose in place of the action-idle placeholder.
  helper_->SetAction(CB_AnimationHelper::ACTION_IDLE_BASE_CLIP, std::string("_clip_Aria_guard"), true);
  helper_->SetActionIdle(true);
  Step();
  ASSERT_EQ(animator_->currentStateName(), "ActionIdle");
  auto clips = animator_->GetCurrentAnimatorClipInfo(0);
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0].clip->name, "_clip_Aria_guard");
  EXPECT_FLOAT_EQ(animator_->GetCurrentAnimatorStateInfo(0).length, 1.4f);
  helper_->SetActionIdle(false);
  Step();
  EXPECT_EQ(animator_->currentStateName(), "Idle");
}

TEST_F(AnimationHelperModelTest, AHitsEndIsReportedAndAClipEventReleasesItsWait) {
  std::string damage;
  auto play = helper_->StartCoroutine(helper_->WaitAnimationEnd([this, &damage] {
    animator_->SetTrigger(CB_AnimationHelper::DAMAGE);
    damage = std::to_string(engine::Animator::StringToHash(CB_AnimationHelper::DAMAGE));
    return damage;
  }));
  EXPECT_TRUE(play.IsDone());
  EXPECT_FALSE(helper_->IsAnimationEnded(damage));
  Step();
  EXPECT_EQ(animator_->currentStateName(), "Damage");
  StepFrames(40);
  EXPECT_TRUE(helper_->IsAnimationEnded(damage)) << "the damage state reported its end";
  EXPECT_EQ(animator_->currentStateName(), "Idle");

  // The action placeholder calls out half way through its clip.
  helper_->PlayAction();
  auto wait = helper_->StartCoroutine(helper_->WaitAnimationEventCall("HIT"));
  EXPECT_TRUE(RunFor(wait, 1.0f));
  EXPECT_TRUE(helper_->IsAnimationEnded("never")) << "no wait has that name";
}

// A unit that falls leaves no body standing on the field: the shipped models, a tall one, a block
// and a beast, tip over in the fall and end wholly under the ground, their shadows with them.
TEST_F(AnimationHelperModelTest, AFallenModelTipsOverAndEndsUnderTheGround) {
  for (const char* id : {"_prefab_Unit_Aria", "_prefab_Enemy_Golem", "_prefab_Enemy_Wolf"}) {
    SCOPED_TRACE(id);
    auto model = CAssetLoader::GetAsset<engine::ObjectTemplate>(id);
    ASSERT_TRUE(model);
    engine::GameObject* view = engine::GameObject::Create("FallenView");
    view->transform()->position({2.0f, 0.0f, 3.0f});
    engine::GameObject* instance = model->Instantiate(view->transform());
    ASSERT_TRUE(instance);
    auto* helper = instance->GetComponent<CB_AnimationHelper>();
    ASSERT_TRUE(helper && helper->animator);
    Step();
    auto highest = [instance] {
      float top = -1e9f;
      for (engine::MeshRenderer* r : instance->GetComponentsInChildren<engine::MeshRenderer>())
        if (auto bounds = engine::RendererWorldBounds(*r)) top = std::max(top, bounds->max().y);
      return top;
    };
    EXPECT_GT(highest(), 0.5f) << "standing, it rises over the ground";
    helper->animator->SetTrigger(CB_AnimationHelper::DEAD);
    StepFrames(20);
    EXPECT_EQ(helper->animator->currentStateName(), "Dead");
    const float pitch = instance->transform()->localEulerAngles().x;
    EXPECT_GT(std::fabs(pitch > 180.0f ? pitch - 360.0f : pitch), 45.0f) << "half way through the fall it has tipped over";
    StepFrames(60);
    EXPECT_LT(highest(), 0.0f) << "fallen, nothing of it shows over the ground";
    EXPECT_NEAR(instance->transform()->position().x, 2.0f, 1e-3f) << "it falls where it stood";
    engine::Object::Destroy(view);
    Step();
  }
}

TEST_F(AnimationHelperModelTest, AMoveIsCarriedByTheWalksRootMotionAndAnActionPlaysItsClipOut) {
  engine::LogCapture log;
  auto move = helper_->StartCoroutine(helper_->PlayMove(engine::Ref<engine::Transform>(view_->transform()), {2, 0, 0}));
  EXPECT_TRUE(RunFor(move, 3.0f)) << "long before the move's bound";
  // The view settles on its place in a short tween after the walk.
  for (int i = 0; i < 15; ++i) Step();
  EXPECT_NEAR(view_->transform()->localPosition().x, 2.0f, 1e-3f);
  EXPECT_NEAR(view_->transform()->localPosition().z, 0.0f, 1e-3f);
  EXPECT_FALSE(helper_->moving());
  EXPECT_FALSE(log.Contains("Move time out"));

  auto action = helper_->StartCoroutine(helper_->PlayAction("_clip_Aria_guard", std::nullopt, true));
  EXPECT_TRUE(helper_->playingAction());
  EXPECT_FALSE(RunFor(action, 1.0f)) << "the clip is longer than that";
  EXPECT_FALSE(helper_->playingAction()) << "it was seen playing";
  EXPECT_TRUE(RunFor(action, 1.0f));
  // The model stands in no battle, so its low-health check has no unit to ask; nothing else is amiss.
  EXPECT_EQ(log.Count(engine::LogType::Error), log.Count(engine::LogType::Error, "CheckDeadly"));
  EXPECT_EQ(log.Count(engine::LogType::Warning), 0u);
}

}  // namespace
