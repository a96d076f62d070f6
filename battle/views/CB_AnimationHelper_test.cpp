/*
 * Drives the animation component of a spawned unit's model and checks its reactions: waits, hits,
 * death, clips, facing, moves and attachments. Most tests share one fixture, which spawns a unit
 * and puts a small hand-built animator into the component, so states and lengths are known. Tests
 * either step the returned coroutines by hand with MoveNext, advancing game time between steps, or
 * call a method and let frames run. StepFrames advances 0.016 s a frame, so the frame counts below
 * stand for durations. The spawner and the illusion material helper are checked through the same
 * model.
 */
#include "battle/views/CB_AnimationHelper.h"

#include <gtest/gtest.h>

#include "assets/CAssetLoader.h"
#include "assets/loading/CPerSceneCache.h"
#include "battle/animation/CB_AnimationSequence_CharRender.h"
#include "battle/hud/CBFI_HUD.h"
#include "core/base/CLog.h"
#include "data/CDatabase.h"
#include "engine/base/Debug.h"
#include "core/tasks/CB_Coroutine.h"
#include "battle/units/CB_UnitSpawner.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "battle/units/CB_Weapon.h"
#include "battle/views/ViewTestSupport.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/object/GameObject.h"
#include "graphics/characters/Qv_WeaponGraphicsController.h"

namespace viewtest {
namespace {

using Part = CB_HierarchyHelper::Part;

// The helper, model and animator pointers are raw and taken once in SetUp; they are good as long
// as the unit's view is. The shipped animator stays on the model beside the one built here, which
// is why a test that wants it has to search the model's components.
class AnimationHelperTest : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    unit = Spawn("A", EB_Team::Player1, IB_UnitView::EBehaviourType::MANUAL);
    ASSERT_TRUE(unit && ViewOf(unit) && ViewOf(unit)->reference());
    model = ViewOf(unit)->reference()->gameObject();
    // The shipped model carries its animation component; the animator is the test's controller.
    helper = model->GetComponent<CB_AnimationHelper>();
    ASSERT_TRUE(helper);
    // This adds a second animator component rather than changing the shipped one, so the
    // parameters and states below are the ones the tests can count on.
    animator = model->AddComponent<engine::Animator>();
    using T = engine::AnimatorControllerParameterType;
    for (const char* trigger : {CB_AnimationHelper::IDLE, CB_AnimationHelper::ACTION, CB_AnimationHelper::DAMAGE,
                                CB_AnimationHelper::DEAD, CB_AnimationHelper::MOVE})
      animator->AddParameter(trigger, T::Trigger);
    animator->AddParameter(CB_AnimationHelper::DEADLY, T::Bool);
    animator->AddParameter(CB_AnimationHelper::TARGET_DISTANCE, T::Float);
    animator->AddParameter(CB_AnimationHelper::MOVEMENT_SPEED, T::Float);
    // Later frame counts rest on these lengths: the 0.3 s damage state and the 0.5 s action state
    // are over after about 19 and 32 frames. There is no state for a move or a death, so those
    // tests look at flags, positions, counts and faces instead of a state name.
    animator->AddState("Idle", 1.0f);
    animator->AddState(CB_AnimationHelper::DAMAGE, 0.3f);
    animator->AddState(CB_AnimationHelper::ACTION, 0.5f);
    animator->AddTransition({"", CB_AnimationHelper::DAMAGE, {{engine::AnimatorCondition::Mode::If, "Damage"}}});
    animator->AddTransition({"", CB_AnimationHelper::ACTION, {{engine::AnimatorCondition::Mode::If, "Action"}}});
    // From here the component's calls go to the animator built above and no longer to the one its
    // model came with.
    helper->animator = engine::Ref<engine::Animator>(animator);
  }
  // Fetched through the view at each call. The hit flash is visible here as shouldEnableColorAdd
  // and the colour in colorAdd.
  Qv_CharGraphicsController* Look() const { return ViewOf(unit)->reference()->graphicController.Get(); }
  static std::shared_ptr<engine::ObjectTemplate> Template(const std::string& id) {
    return CAssetLoader::GetAsset<engine::ObjectTemplate>(id);
  }
  // The amount is the second value of the record and the type the third, the reverse of this
  // function's parameters. Info(PHYISCAL_DAMAGE, 999) is shown over the unit as "damage 999 type
  // 1".
  static CB_DamageInfo Info(EB_DamageType type, int32_t amount) { return CB_DamageInfo({0, amount, type, true}, nullptr, {}); }

  CB_UnitObject::UnitPtr unit;
  engine::GameObject* model = nullptr;
  CB_AnimationHelper* helper = nullptr;
  engine::Animator* animator = nullptr;
};

TEST_F(AnimationHelperTest, TheLowHealthPoseComesAtAFifthOfTheHitPointsOrWhenFainted) {
  struct Case {
    float hpPercent;
    bool fainted;
    bool deadly;
  };
  // The limit is inclusive: 0.2 is deadly and 0.21 is not. Fainting wins over full hit points, and
  // zero hit points count without fainting.
  const Case cases[] = {{0.2f, false, true}, {0.21f, false, false}, {1.0f, true, true}, {0.0f, false, true}};
  TestViewProbeBuff& probe = Probe(unit);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hpPercent);
    // The probe buff answers the unit's status queries, so a case sets the health share and
    // fainting without dealing damage. The case is captured by value because the callback stays in
    // the buff after the loop has moved on.
    probe.onStatus = [c](CSON::Element& e) {
      if (e.Key() == "HpPercent") e.Float(c.hpPercent);
      if (e.Key() == "Fainted") e.Boolean(c.fainted);
    };
    // Statuses are cached on the unit. Without this the second case could still be judged by the
    // first case's 0.2.
    unit->CleanAllCachedStatus();
    helper->CheckDeadly();
    EXPECT_EQ(helper->animator->GetBool(CB_AnimationHelper::DEADLY), c.deadly);
  }
}

TEST_F(AnimationHelperTest, AnEventReleasesItsWaitAndAMissingEventEndsAfterTheBound) {
  engine::IEnumerator wait = helper->WaitAnimationEventCall("Hit");
  // The coroutine registers its name only when stepped, so this first step must come before the
  // checks: IsAnimationEnded means that no wait is registered under the name, and it would be true
  // before.
  ASSERT_TRUE(wait.MoveNext());
  EXPECT_FALSE(helper->IsAnimationEnded("Hit"));
  std::string heard, alsoHeard;
  helper->onAnimationEventCall.Add([&heard](const std::string& p) { heard = p; });
  // This listener appends while the other one overwrites, so a call after its removal would show
  // up as "HitAgain".
  const int other = helper->onAnimationEventCall.Add([&alsoHeard](const std::string& p) { alsoHeard += p; });
  helper->CallAnimationEvent("Hit");
  EXPECT_EQ(heard, "Hit");
  EXPECT_EQ(alsoHeard, "Hit") << "every listener hears the event";
  EXPECT_TRUE(helper->onAnimationEventCall.Remove(other));
  helper->CallAnimationEvent("Again");
  EXPECT_EQ(heard, "Again");
  EXPECT_EQ(alsoHeard, "Hit") << "a removed listener hears no more";
  // The event has already taken the wait off the register; the coroutine notices it on its next
  // step and ends.
  EXPECT_FALSE(wait.MoveNext());

  engine::IEnumerator never = helper->WaitAnimationEventCall("Never");
  engine::LogCapture logs;
  int frames = 0;
  // Each step is one second of game time, so the ten-second bound is reached after exactly 10 of
  // them. The cap of 1000 only keeps a wait without end from hanging the run.
  while (never.MoveNext() && frames < 1000) {
    Step(1.0f);
    ++frames;
  }
  EXPECT_EQ(frames, 10);
  // Running out of time also drops the registration, so whoever polls the name is released just as
  // by a real event.
  EXPECT_TRUE(helper->IsAnimationEnded("Never"));
  EXPECT_EQ(logs.Count(engine::LogType::Warning, "no animation event"), 1u);

  // A state wait ends in its first step and stays registered until the state's end is reported.
  engine::IEnumerator end = helper->WaitAnimationEnd([] { return std::string("42"); });
  // Unlike the event wait, this coroutine does not stay until the state is over. The caller has to
  // poll IsAnimationEnded with the name the delegate returned, here "42".
  EXPECT_FALSE(end.MoveNext());
  EXPECT_FALSE(helper->IsAnimationEnded("42"));
  helper->OnAnimationEnded("42");
  EXPECT_TRUE(helper->IsAnimationEnded("42"));
}

TEST(NormalTimeScaleTest, TheInverseOfTheTimeScaleAndOneWhereThereIsNone) {
  EXPECT_FLOAT_EQ(CB_AnimationHelper::NormalTimeScaleFor(2.0f), 0.5f);
  EXPECT_FLOAT_EQ(CB_AnimationHelper::NormalTimeScaleFor(1.0f), 1.0f);
  EXPECT_FLOAT_EQ(CB_AnimationHelper::NormalTimeScaleFor(0.0f), 1.0f);
  // The inverse of 1e-39 would be 1e39, beyond the largest float of about 3.4e38, so it is
  // infinite and the function falls back to 1. The zero above takes the same fallback.
  EXPECT_FLOAT_EQ(CB_AnimationHelper::NormalTimeScaleFor(1e-39f), 1.0f);
}

TEST_F(AnimationHelperTest, TheReactionToAHitFollowsItsDamageType) {
  struct Case {
    const char* name;
    // Without a type the test passes a null record, which is a different case from a record of
    // type NONE.
    std::optional<EB_DamageType> type;
    int32_t amount;
    bool number;      // a floating number and the flash
    bool animation;   // the damage reaction (and its voice)
  };
  // A heal shows its number and flashes but causes no damage reaction. NONE does nothing, although
  // its amount is 30 and the animation is asked for. A null record has no amount to show and plays
  // the animation alone.
  const Case cases[] = {{"physical", EB_DamageType::PHYISCAL_DAMAGE, 30, true, true},
                        {"heal", EB_DamageType::HEAL, 30, true, false},
                        {"none", EB_DamageType::NONE, 30, false, false},
                        {"no record", std::nullopt, 0, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t numbers = helper->ShownNumbers().size();
    const int32_t reactions = helper->DamageCount;
    // Switched off by hand so that the check below sees this case's flash and not one left by the
    // case before.
    Look()->shouldEnableColorAdd = false;
    CB_DamageInfo info = c.type ? Info(*c.type, c.amount) : CB_DamageInfo{};
    helper->PlayDamage(c.type ? &info : nullptr, true);
    // Nothing is stepped between the call and these checks: the number, the flash and the reaction
    // count must all be there when PlayDamage returns.
    EXPECT_EQ(helper->ShownNumbers().size(), numbers + (c.number ? 1 : 0));
    EXPECT_EQ(Look()->shouldEnableColorAdd, c.number);
    EXPECT_EQ(helper->DamageCount, reactions + (c.animation ? 1 : 0));
    // 40 frames are 0.64 s, longer than the 0.5 s flash and the 0.3 s damage state, so the next
    // case starts from rest.
    StepFrames(40);
  }
}

TEST_F(AnimationHelperTest, ASecondHitRestartsTheFlashAndTheFirstOneDoesNotSwitchItOff) {
  CB_DamageInfo hit = Info(EB_DamageType::PHYISCAL_DAMAGE, 10);
  // With false the damage animation is left out, and only the number and the flash remain.
  helper->PlayDamage(&hit, false);
  // 0.16 s leaves the first flash well short of its end, so the second hit meets one that is still
  // running.
  StepFrames(10);
  helper->PlayDamage(&hit, false);
  EXPECT_TRUE(Look()->shouldEnableColorAdd);
  EXPECT_FLOAT_EQ(Look()->colorAdd.r, 25.0f) << "the second flash starts from its full colour";
  StepFrames(20);
  EXPECT_TRUE(Look()->shouldEnableColorAdd) << "0.32 s into a 0.5 s flash";
  // These frames bring the second flash to 0.64 s, past its 0.5 s. Its end has to switch the
  // colour off and also release the tween.
  StepFrames(20);
  EXPECT_FALSE(Look()->shouldEnableColorAdd);
  EXPECT_FALSE(helper->charTakeDamageFlashTween());
}

TEST_F(AnimationHelperTest, AHitWhileMovingOrStartingAnActionGetsNoDamageAnimation) {
  // An action playback that is starting.
  engine::IEnumerator action = helper->PlayAction("clip_slash", std::nullopt, true);
  // One step sets playingAction. The coroutine is then left where it is, so the flag stays up
  // while the hit arrives.
  ASSERT_TRUE(action.MoveNext());
  ASSERT_TRUE(helper->playingAction());
  CB_DamageInfo hit = Info(EB_DamageType::PHYISCAL_DAMAGE, 10);
  // The animation is asked for, so it is the running action that suppresses it. The face is
  // checked as well because it belongs to the same reaction.
  helper->PlayDamage(&hit, true);
  StepFrames(3);
  EXPECT_NE(animator->currentStateName(), CB_AnimationHelper::DAMAGE);
  EXPECT_EQ(helper->CurrentFace(), "Default");
}

TEST_F(AnimationHelperTest, TheActionClipPlaysThroughTheOverrideAndAnActionThatNeverShowsEndsAfterTheBound) {
  int frames = 0;
  // The body clip goes in under ACTION_BASE_CLIP and the weapon clip under
  // ACTION_WEAPON_BASE_CLIP. Both replacements are still in place after the playback has ended.
  engine::IEnumerator action = helper->PlayAction("clip_slash", std::string("clip_slash_weapon"), true);
  while (action.MoveNext() && frames < 2000) {
    StepFrames(1);
    ++frames;
  }
  EXPECT_FALSE(helper->playingAction());
  EXPECT_EQ(helper->ClipFor(CB_AnimationHelper::ACTION_BASE_CLIP), "clip_slash");
  EXPECT_EQ(helper->ClipFor(CB_AnimationHelper::ACTION_WEAPON_BASE_CLIP), "clip_slash_weapon");
  // 0.5 s is about 32 frames. The limit of 60 leaves room for entering the state but is far below
  // the ten-second bound, so an end by timeout would fail here.
  EXPECT_LT(frames, 60) << "the 0.5 s clip";

  // No action state: the playback gives up after its bound instead of hanging the battle.
  engine::Animator* plain = engine::GameObject::Create("Plain")->AddComponent<engine::Animator>();
  // This animator has an idle state and neither an action state nor a trigger for one, so the clip
  // can never be seen playing.
  plain->AddState("Idle", 1.0f);
  helper->animator = engine::Ref<engine::Animator>(plain);
  engine::LogCapture logs;
  frames = 0;
  engine::IEnumerator stuck = helper->PlayAction("clip_slash", std::nullopt, false);
  while (stuck.MoveNext() && frames < 2000) {
    Step(0.5f);
    ++frames;
  }
  // Ten seconds in steps of 0.5 s make 20 frames; two more are allowed for the steps around the
  // wait.
  EXPECT_LE(frames, 22);
  // The timeout must clear the flag too. Left set, it would go on suppressing the damage animation
  // of later hits.
  EXPECT_FALSE(helper->playingAction());
  EXPECT_EQ(logs.Count(engine::LogType::Warning, "never showed the action clip"), 1u);
}

TEST_F(AnimationHelperTest, OverrideClipsAreStoredByKeyAndAppliedOnRebuild) {
  // SetAction writes to the stored set, while ClipFor reads the set applied by the last rebuild. A
  // key without an applied clip gives back its own name, which is how "not replaced" looks in
  // these checks.
  helper->SetAction("_anim_walk", std::string("clip_walk"), false);
  EXPECT_EQ(helper->ClipFor("_anim_walk"), "_anim_walk") << "not applied before a rebuild";
  // The rebuild takes in whatever is stored, so this call also applies the walk clip that the call
  // before only stored.
  helper->SetAction("", std::string("clip_other"), true);
  EXPECT_EQ(helper->ClipFor("_anim_walk"), "clip_walk") << "an empty key stores nothing but rebuilds";
  helper->SetAction("_anim_walk", std::nullopt, true);
  EXPECT_EQ(helper->ClipFor("_anim_walk"), "_anim_walk") << "no clip removes the key";
  EXPECT_EQ(helper->replaceClip().count(""), 0u);
}

TEST_F(AnimationHelperTest, OnlyTheLatestFacingTurnsTheModelBack) {
  auto other = Spawn("B", EB_Team::Enemy);
  // Off to the side, so that looking at it needs a clear turn about the vertical axis.
  ViewOf(other)->transform()->position({3.0f, 0.0f, 0.0f});
  const int32_t first = helper->FaceTarget(other);
  const int32_t second = helper->FaceTarget(other);
  EXPECT_GT(second, first);
  // No frame has run since the call: the turn towards the target is made at once, while turning
  // back takes time and is given 60 frames below.
  EXPECT_GT(std::abs(model->transform()->localEulerAngles().y), 1.0f);
  // The second facing has taken over, so the first id no longer counts. This keeps an earlier
  // attack that finishes late from turning the model away from its newer target.
  helper->UnFaceTarget(first);
  StepFrames(60);
  EXPECT_GT(std::abs(model->transform()->localEulerAngles().y), 1.0f) << "a stale id does nothing";
  helper->UnFaceTarget(second);
  StepFrames(60);
  EXPECT_NEAR(model->transform()->localEulerAngles().y, 0.0f, 0.01f);
}

TEST_F(AnimationHelperTest, AUnitWhoseDesignTurnsFacingOffKeepsLookingAhead) {
  auto other = Spawn("B", EB_Team::Enemy);
  ViewOf(other)->transform()->position({3.0f, 0.0f, 0.0f});
  ASSERT_TRUE(unit->unitData && ViewOf(unit)->hud());
  const std::shared_ptr<CSON> authored = unit->unitData->m_param;
  // The switch is written into a copy, so the authored parameters stay as they are and the saved
  // pointer can simply be put back at the end.
  unit->unitData->m_param = authored->Clone();
  auto ui = std::make_shared<CSON>();
  ui->SetBoolean("FaceTarget", false);
  unit->unitData->m_param->SetObject("UI", ui);
  // The order matters: the parameters change first, then the HUD is set up again, and only then is
  // the unit asked to face its target.
  ViewOf(unit)->hud()->SetUp(ViewOf(unit));
  helper->FaceTarget(other);
  EXPECT_NEAR(model->transform()->localEulerAngles().y, 0.0f, 0.01f);
  unit->unitData->m_param = authored;
}

// A model spawned to show a character as itself (the lobby's podium, tower and islands) loads the
// unit's own clips and plays them in place of its controller's placeholders; the default mode
// loads none, and a clip that does not load is named in the log and left out.
TEST_F(AnimationHelperTest, ACharacterModelFromTheSpawnerPlaysTheUnitsOwnClips) {
  // The spawner's loading runs on the scheduler and takes assets from the scene cache. Both are
  // reached through statics, so they are created only where none exists yet.
  if (!CB_Coroutine::Instance()) engine::GameObject::Create("Scheduler")->AddComponent<CB_Coroutine>();
  if (!CPerSceneCache::Current()) engine::GameObject::Create("SceneCache")->AddComponent<CPerSceneCache>();
  ASSERT_TRUE(Template("_prefab_Unit_Aria"));
  CPerSceneCache::SetObject<engine::ObjectTemplate>("_prefab_Unit_Aria", Template("_prefab_Unit_Aria"));
  // The prefab of this unit loads and only its clips fail: one entry names a clip that does not
  // exist, the other has a key but no clip. That makes the two failures expected in the table.
  auto broken = std::make_shared<CB_UnitData>();
  broken->m_id = "_Unit_ClipLess";
  broken->m_prefabId = "_prefab_Unit_Aria";
  broken->m_param->SetArray("AnimationClip", CSON::FromJSON(R"({"l":[{"Key":"_anim_action_actionIdle_base",)"
                                                               R"("AnimationClip":"_clip_not_there"},{"Key":"_anim_walk"}]})")
                                                 ->GetArray("l"));
  struct Case {
    const char* what;
    std::shared_ptr<CB_UnitData> unit;
    CB_UnitSpawner::EAnimationMode mode;
    const char* clip;  // the idle placeholder's clip on the spawned model
    size_t failures;
  } cases[] = {
      {"its own clip", CDatabase::Unit().GetUnitDataWithLevel("_Unit_Aria", nullptr), CB_UnitSpawner::EAnimationMode::CHARACTER,
       "_clip_Aria_guard", 0},
      {"the default mode", CDatabase::Unit().GetUnitDataWithLevel("_Unit_Aria", nullptr), CB_UnitSpawner::EAnimationMode::DEFAULT,
       "_anim_action_actionIdle_base", 0},
      {"clips that do not load", broken, CB_UnitSpawner::EAnimationMode::CHARACTER, "_anim_action_actionIdle_base", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.unit);
    // A new capture for each case, so the failures counted belong to this unit alone.
    engine::LogCapture logs;
    CB_UnitSpawner::SpawnParam param;
    param.UnitData = c.unit;
    param.AnimationMode = c.mode;
    auto spawner = CB_UnitSpawner::GetUnitSpawner(std::move(param));
    CB_Coroutine::StartNewCoroutine(spawner->LoadAllAsset());
    // The loop waits for the loading to be over, not for it to succeed, because missing clips are
    // part of the cases. The 600 steps bound it.
    for (int i = 0; i < 600 && !spawner->IsLoadAllOver(); ++i) Step();
    ASSERT_TRUE(spawner->IsLoadAllOver());
    EXPECT_EQ(logs.Count(engine::LogType::Error, c.unit->m_id + " load Animation failed"), c.failures);
    const bool own = std::string(c.clip) == "_clip_Aria_guard";
    ASSERT_EQ(spawner->ReplaceAnimClip().size(), own ? 1u : 0u);
    if (own) {
      // The loaded clip itself, with what its file holds.
      const auto& [key, clip] = spawner->ReplaceAnimClip().front();
      EXPECT_EQ(key, "_anim_action_actionIdle_base");
      ASSERT_TRUE(clip);
      EXPECT_EQ(clip->name, "_clip_Aria_guard");
      EXPECT_FLOAT_EQ(clip->length, 1.4f);
      EXPECT_TRUE(clip->loop);
    }
    engine::GameObject* spawned = spawner->Spawn();
    ASSERT_TRUE(spawned);
    auto* spawnedHelper = spawned->GetComponentInChildren<CB_AnimationHelper>(true);
    ASSERT_TRUE(spawnedHelper);
    // A clip that failed to load leaves no replacement behind, so the placeholder gives back its
    // own name and the model still spawns.
    EXPECT_EQ(spawnedHelper->ClipFor("_anim_action_actionIdle_base"), c.clip);
    engine::Object::Destroy(spawned);
  }
  // A loaded clip handed to a model's animation component is the one its animator plays.
  ASSERT_TRUE(CB_UnitSpawner::ApplyAnimationClips());
  auto guard = CAssetLoader::GetAsset<engine::AnimationClip>("_clip_Aria_guard");
  ASSERT_TRUE(guard);
  // The clip is handed over loaded and applied to the fixture's own model. ClipFor shows it
  // straight away, so the call includes the rebuild.
  CB_UnitSpawner::ApplyAnimationClips()(*model, {{"_anim_action_actionIdle_base", guard}});
  EXPECT_EQ(helper->ClipFor("_anim_action_actionIdle_base"), "_clip_Aria_guard");
  // And its accessories are the model's attachments, kept by its animation component.
  std::string error;
  auto feather = engine::ObjectTemplate::Parse("acc_feather", "name: acc_feather\n", "acc_feather.template.yaml", error);
  ASSERT_TRUE(feather) << error;
  ASSERT_TRUE(CB_UnitSpawner::AttachAccessory());
  const std::string part = "HeadAccessory";
  // The model may already carry accessories, so the check counts from what is there.
  const size_t before = helper->AttachedAccessories().size();
  EXPECT_TRUE(CB_UnitSpawner::AttachAccessory()(*model, part, feather, "_Unit_Aria", std::nullopt));
  EXPECT_EQ(helper->AttachedAccessories().size(), before + 1);
}

// The spawner dresses a model with what its caller asks of the look (the victory pose asks for all
// of it): the skinned weapon keeps deforming off screen, the body's outline fixes and skin quality
// are set, and the model starts with its animator rebuilt and its look already updated once.
TEST_F(AnimationHelperTest, ASpawnedModelTakesItsRendererFlagsAndStartsWithItsAnimatorReset) {
  if (!CB_Coroutine::Instance()) engine::GameObject::Create("Scheduler")->AddComponent<CB_Coroutine>();
  // The model and its weapon are in the scene's cache, which the spawner loads through.
  if (!CPerSceneCache::Current()) engine::GameObject::Create("SceneCache")->AddComponent<CPerSceneCache>();
  for (const char* id : {"_prefab_Unit_Bram", "_wp_Shield"}) {
    ASSERT_TRUE(Template(id)) << id;
    CPerSceneCache::SetObject<engine::ObjectTemplate>(id, Template(id));
  }
  struct Case {
    bool flags;
  };
  // The second case leaves the options untouched, so the same comparisons also prove that none of
  // them is switched on by default.
  for (const Case& c : {Case{true}, Case{false}}) {
    SCOPED_TRACE(c.flags);
    CB_UnitSpawner::SpawnParam param;
    param.UnitData = CDatabase::Unit().GetUnitDataWithLevel("_Unit_Bram", nullptr);
    ASSERT_TRUE(param.UnitData);
    param.SpawnWeapon = true;
    if (c.flags) {
      param.UpdateWeaponWhenOffscreen = true;
      param.ShouldReduceCharFaceAreaEdgeOutlineArtifact = true;
      param.ShouldFixCharOutlineByVertexTextureRead = true;
      param.SkinnedMeshRenderQuality = engine::SkinnedMeshRenderer::SkinQuality::Bone2;
    }
    // The parameters are moved into the spawner, so they have to be complete here and are built
    // anew for each case.
    auto spawner = CB_UnitSpawner::GetUnitSpawner(std::move(param));
    CB_Coroutine::StartNewCoroutine(spawner->LoadAllAsset());
    for (int i = 0; i < 600 && !spawner->IsLoadAllOver(); ++i) Step();
    ASSERT_TRUE(spawner->IsLoadSucceed());
    engine::GameObject* spawned = spawner->Spawn();
    ASSERT_TRUE(spawned);
    auto* ref = spawned->GetComponent<CB_UnitViewRef>();
    ASSERT_TRUE(ref && ref->graphicController);
    Qv_CharGraphicsController* look = ref->graphicController.Get();
    EXPECT_EQ(look->shouldReduceCharFaceAreaEdgeOutlineArtifact, c.flags);
    EXPECT_EQ(look->shouldFixCharOutlineByVertexTextureRead, c.flags);
    // No frame has run since Spawn, so this update, and the rebuild checked below, can only come
    // from the spawning itself.
    EXPECT_GE(look->updatesRun, 1) << "the look is updated at once";
    auto* own = spawned->GetComponentInChildren<CB_AnimationHelper>(true);
    ASSERT_TRUE(own);
    EXPECT_GE(own->OverrideBuilds(), 1) << "the animator is reset at once";
    auto* held = spawned->GetComponentInChildren<CB_Weapon>(true);
    ASSERT_TRUE(held) << "the shield is in the hand";
    // Updating off screen is a property of skinned renderers, so the check needs a weapon drawn by
    // one.
    auto* skin = dynamic_cast<engine::SkinnedMeshRenderer*>(held->WeaponRenderer());
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->updateWhenOffscreen, c.flags);
    // The stand-in body is a plain mesh: a skin quality has no skinned body to go to.
    EXPECT_FALSE(dynamic_cast<engine::SkinnedMeshRenderer*>(ref->rendererComponent.Get()));
    // Removed at once and not at the end of a frame, so this model is gone before the next case
    // spawns its own.
    engine::Object::DestroyImmediate(spawned);
  }
}

// The shipped controller keeps a model on its place through its action poses, whose clips (the
// unit's own) the battle does not let carry it off; its walk still carries it.
TEST_F(AnimationHelperTest, TheShippedModelsActionPosesKeepItOnItsPlaceAndItsWalkCarriesIt) {
  // The model carries two animators by now; the one that is not the fixture's came with the
  // prefab.
  engine::Animator* shipped = nullptr;
  for (engine::Animator* a : model->GetComponents<engine::Animator>())
    if (a != animator) shipped = a;
  ASSERT_TRUE(shipped && shipped->runtimeAnimatorController());
  // With root motion switched on, a clip could carry the model away. The unchanged position below
  // would prove little without it.
  ASSERT_TRUE(shipped->applyRootMotion);
  // The level is saved, raised to Trace for the "Moving" lines counted below and put back
  // afterwards, so other tests log as before.
  const CLog::LogLevel level = CLog::CurrentLogLevel();
  CLog::CurrentLogLevel(CLog::LogLevel::Trace);
  {
    engine::LogCapture log;
    const engine::Vector3 at = model->transform()->localPosition();
    shipped->SetTrigger(CB_AnimationHelper::ACTION);
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_EQ(shipped->currentStateName(), "Action");
    EXPECT_GE(log.Count(engine::LogType::Log, "Moving"), 3u);
    EXPECT_EQ(model->transform()->localPosition(), at);
  }
  CLog::CurrentLogLevel(level);
  shipped->SetTrigger(CB_AnimationHelper::MOVE);
  // The place is read after the trigger but before a frame runs, so the whole walk counts. No
  // PlayMove is running here: the motion lands on the model itself and not on its view.
  const engine::Vector3 before = model->transform()->localPosition();
  for (int i = 0; i < 40; ++i) Step();
  // The trigger is called Move, but the state it leads to is called Moving.
  EXPECT_EQ(shipped->currentStateName(), "Moving");
  EXPECT_GT((model->transform()->localPosition() - before).magnitude(), 0.05f) << "the walk's root motion";
}

TEST_F(AnimationHelperTest, AMoveToTheOwnSpotEndsAtOnceAndLaterFacingsStillTurn) {
  engine::Transform* view = ViewOf(unit)->transform();
  // The target is given in the view's local position, the same space PlayMove moves it in.
  engine::IEnumerator move = helper->PlayMove(engine::Ref<engine::Transform>(view), view->localPosition());
  int frames = 0;
  while (move.MoveNext() && frames < 100) ++frames;
  // The loop advances no game time, so this end cannot come from the ten-second bound. A move of
  // no length has to finish by itself, without marking the unit as walking.
  EXPECT_LE(frames, 2);
  EXPECT_FALSE(helper->unitEnteredMovingState());
}

TEST_F(AnimationHelperTest, AnUnseenModelStopsAnimatingButItsActionsAndMovesPlayOn) {
  // A model with its animator culls completely from the start.
  engine::GameObject* other = engine::GameObject::Create("Other");
  // The animator is added before the component, so that it is there when the component wakes.
  engine::Animator* own = other->AddComponent<engine::Animator>();
  other->AddComponent<CB_AnimationHelper>();
  EXPECT_EQ(own->cullingMode, engine::AnimatorCullingMode::CullCompletely);

  // With a weapon's animator the body culls only its transforms, and the weapon takes its clock.
  using Mode = engine::AnimatorCullingMode;
  // The fixture assigned this animator after the component had woken, so its culling mode is set
  // by hand.
  animator->cullingMode = Mode::CullCompletely;
  animator->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
  engine::Animator* weapon = engine::GameObject::Create("Weapon")->AddComponent<engine::Animator>();
  weapon->cullingMode = Mode::CullCompletely;
  helper->animatorWeapon = engine::Ref<engine::Animator>(weapon);
  engine::IEnumerator action = helper->PlayAction("clip_slash", std::nullopt, true);
  ASSERT_TRUE(action.MoveNext());
  // By the second step both animators have been switched to animate unseen and the weapon has
  // taken over the body's update mode. An action culled off screen would not advance, and the
  // playback waits for it to be seen.
  ASSERT_TRUE(action.MoveNext());
  EXPECT_EQ(animator->cullingMode, Mode::AlwaysAnimate) << "the action plays also off screen";
  EXPECT_EQ(weapon->cullingMode, Mode::AlwaysAnimate);
  EXPECT_EQ(weapon->updateMode, engine::AnimatorUpdateMode::UnscaledTime);
  for (int frames = 0; action.MoveNext() && frames < 2000; ++frames) StepFrames(1);
  // The earlier modes return when the action ends. For the body that is CullUpdateTransforms, the
  // mode it has with a weapon animator beside it, and not the CullCompletely set above.
  EXPECT_EQ(animator->cullingMode, Mode::CullUpdateTransforms);
  EXPECT_EQ(weapon->cullingMode, Mode::CullCompletely);

  // A move the same.
  engine::Transform* view = ViewOf(unit)->transform();
  engine::IEnumerator move = helper->PlayMove(engine::Ref<engine::Transform>(view),
                                              view->localPosition() + engine::Vector3{1.0f, 0.0f, 0.0f});
  bool animatedWhileMoving = false;
  engine::LogCapture logs;
  for (int frames = 0; move.MoveNext() && frames < 2000; ++frames) {
    // The modes are wanted only while the unit counts as moving, so the loop remembers whether one
    // such frame came by. A single look before or after the walk would miss it.
    animatedWhileMoving = animatedWhileMoving || (helper->moving() && animator->cullingMode == Mode::AlwaysAnimate &&
                                                  weapon->cullingMode == Mode::AlwaysAnimate);
    Step(0.1f);
  }
  EXPECT_TRUE(animatedWhileMoving);
  EXPECT_EQ(animator->cullingMode, Mode::CullUpdateTransforms);
  EXPECT_EQ(weapon->cullingMode, Mode::CullCompletely);
}

TEST_F(AnimationHelperTest, AMoveFollowsTheRootMotionToItsPoint) {
  engine::Transform* view = ViewOf(unit)->transform();
  const engine::Vector3 to = view->localPosition() + engine::Vector3{2.0f, 0.0f, 0.0f};
  engine::IEnumerator move = helper->PlayMove(engine::Ref<engine::Transform>(view), to);
  int frames = 0;
  // The test's controller has no move states: the move ends on its bound, where the view stands.
  engine::LogCapture logs;
  while (move.MoveNext() && frames < 2000) {
    Step(0.1f);
    ++frames;
  }
  // 20 frames give the view 0.32 s to settle. It must then stand within 0.01 of the target,
  // although no move state has played.
  StepFrames(20);
  EXPECT_NEAR((view->localPosition() - to).magnitude(), 0.0f, 0.01f);
  EXPECT_FALSE(helper->moving());
  EXPECT_FALSE(helper->unitEnteredMovingState());
}

TEST_F(AnimationHelperTest, DeathHidesTheHudPlaysItsAnimationAndQueuesTheRemovalOfTheView) {
  CB_DamageInfo blow = Info(EB_DamageType::PHYISCAL_DAMAGE, 999);
  // The hit points are set directly and the cached statuses dropped, so the unit reads as dead
  // before PlayDead runs.
  unit->m_hp = 0;
  unit->CleanAllCachedStatus();
  helper->PlayDead(&blow);
  EXPECT_EQ(helper->DeadCount, 1);
  EXPECT_EQ(helper->ShownNumbers().back(), "damage 999 type 1");
  // A killing blow flashes from 35, brighter than the 25 of an ordinary hit.
  EXPECT_FLOAT_EQ(Look()->colorAdd.r, 35.0f);
  // The count, the number and the flash were there at once; the hidden HUD and the face are given
  // two frames to appear.
  StepFrames(2);
  EXPECT_FALSE(ViewOf(unit)->hud()->Shown());
  EXPECT_EQ(helper->CurrentFace(), "Damaged");

  // A dead unit whose view is already hidden gets its removal queued but no dead animation.
  auto other = Spawn("B", EB_Team::Enemy);
  CB_AnimationHelper* otherHelper = ViewOf(other)->reference()->gameObject()->GetComponent<CB_AnimationHelper>();
  ViewOf(other)->gameObject()->SetActive(false);
  // The view is switched off before the call, and there is no record to take a number from.
  // Neither the face nor the numbers may change.
  otherHelper->PlayDead(nullptr);
  EXPECT_EQ(otherHelper->CurrentFace(), "Default");
  EXPECT_TRUE(otherHelper->ShownNumbers().empty());
}

TEST_F(AnimationHelperTest, AWeaponReplacesTheOneAtItsPartAndAWholeModelWeaponGetsOneAnimator) {
  helper->AttachToPart(Part::Weapon_R, Template("_wp_Sword"));
  engine::GameObject* first = helper->GetAttachment(Part::Weapon_R);
  ASSERT_TRUE(first);
  engine::Transform* socket = ViewOf(unit)->reference()->hierarchyHelper->getParts(Part::Weapon_R);
  EXPECT_EQ(first->transform()->parent(), socket);
  EXPECT_EQ(first->name(), "Sword") << "the grip marker renames what it moves";
  {
    // Taken in hand, the weapon plays its switch burst over its own blade.
    auto* look = first->GetComponent<Qv_WeaponGraphicsController>();
    ASSERT_TRUE(look && look->spawnedParticle);
    EXPECT_EQ(look->spawnedParticle->PlayCount(), 1);
    EXPECT_EQ(look->spawnedParticle->shape.shapeType, engine::ParticleSystem::ShapeType::MeshRenderer);
    EXPECT_EQ(look->spawnedParticle->shape.renderer.Get(), first->transform()->Find("Mesh")->gameObject()->GetComponent<engine::Renderer>());
  }

  helper->AttachToPart(Part::Weapon_R, Template("_wp_Dagger"));
  // The old weapon is only marked for destruction, so its pointer can still be read here.
  EXPECT_TRUE(first->IsPendingDestroy());
  EXPECT_EQ(helper->GetAttachment(Part::Weapon_R)->name(), "Dagger");
  // Removing hands the object back alive and only empties the slot. What becomes of it is then up
  // to the caller.
  EXPECT_EQ(helper->RemoveAttachment(Part::Weapon_R)->name(), "Dagger");
  EXPECT_EQ(helper->GetAttachment(Part::Weapon_R), nullptr);

  // A weapon at Mesh_Root hangs under a holder with an animator of its own. The second weapon has
  // to reuse that holder, since a second one would leave two weapon animators on the model.
  helper->AttachToPart(Part::Mesh_Root, Template("_wp_Staff"));
  helper->AttachToPart(Part::Mesh_Root, Template("_wp_Spear"));
  int holders = 0;
  for (int i = 0; i < model->transform()->childCount(); ++i)
    if (model->transform()->GetChild(i)->gameObject()->name() == CB_AnimationHelper::WEAPON_ANIMATION_OBJECT) ++holders;
  EXPECT_EQ(holders, 1);
  ASSERT_TRUE(helper->animatorWeapon);
  EXPECT_EQ(helper->GetAttachment(Part::Mesh_Root)->transform()->parent(), helper->animatorWeapon->transform());
  // A null template is accepted and leaves the part empty.
  helper->AttachToPart(Part::Weapon_L, nullptr);
  EXPECT_EQ(helper->GetAttachment(Part::Weapon_L), nullptr);
}

TEST_F(AnimationHelperTest, AccessoriesHangUnderTheirPartsAndARemovalLeavesAnEmptyEntry) {
  helper->AttachAccessoryToPart("Head", Template("_wp_Staff"), "_Unit_Aria", std::nullopt);
  // No part has this name, so nothing is attached and no entry is added: the count stays at 1.
  helper->AttachAccessoryToPart("NoSuchPart", Template("_wp_Staff"), "_Unit_Aria", std::nullopt);
  ASSERT_EQ(helper->AttachedAccessories().size(), 1u);
  engine::GameObject* hat = helper->AttachedAccessories()[0];
  EXPECT_EQ(hat->transform()->parent()->gameObject()->name(), "Head_M");
  // The same part again replaces the object within its entry, so the list does not grow.
  helper->AttachAccessoryToPart("Head", Template("_wp_Spear"), "_Unit_Aria", std::nullopt);
  EXPECT_TRUE(hat->IsPendingDestroy());
  ASSERT_EQ(helper->AttachedAccessories().size(), 1u);
  // Nothing hangs at this part, and the call changes nothing. The next one empties the entry for
  // the head but keeps it, so code that walks the list must expect null.
  helper->RemoveAccessory("Back");
  helper->RemoveAccessory("Head");
  ASSERT_EQ(helper->AttachedAccessories().size(), 1u);
  EXPECT_EQ(helper->AttachedAccessories()[0], nullptr);
}

}  // namespace
}  // namespace viewtest

namespace viewtest {
namespace {

TEST_F(AnimationHelperTest, AnIllusionMaterialGoesOnAWeaponAndSwitchesOffTheGraphicsOfAnAttachmentThatIsNone) {
  helper->AttachToPart(Part::Weapon_R, Template("_wp_Sword"));
  helper->AttachToPart(Part::Weapon_L, Template("_wp_Dagger"));
  engine::GameObject* dagger = helper->GetAttachment(Part::Weapon_L);
  ASSERT_NE(dagger, nullptr);
  // Taken off at once, so that the dagger is no longer found as a weapon in the calls below. It
  // keeps its mesh and its graphics component.
  engine::Object::DestroyImmediate(dagger->GetComponent<CB_Weapon>());
  auto illusion = std::make_shared<engine::Material>("illusion");

  // The weapon that received the material is returned, and null means that none did.
  CB_Weapon* sword = QvIllusionShadowMeshUtil::changeAttachmentToTargetMaterial(helper, Part::Weapon_R, illusion);
  ASSERT_NE(sword, nullptr);
  EXPECT_EQ(sword->gameObject(), helper->GetAttachment(Part::Weapon_R));
  EXPECT_EQ(sword->MeshRenderer->sharedMaterial(), illusion);

  auto* look = dagger->GetComponent<Qv_WeaponGraphicsController>();
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(QvIllusionShadowMeshUtil::changeAttachmentToTargetMaterial(helper, Part::Weapon_L, illusion), nullptr);
  EXPECT_FALSE(look->enabled()) << "an attachment that is no weapon keeps its look but stops its weapon graphics";
  // The material is not applied to the mesh of something that is no weapon.
  EXPECT_NE(dagger->transform()->Find("Mesh")->gameObject()->GetComponent<engine::Renderer>()->sharedMaterial(), illusion);

  // Nothing is attached at this part, and the next call has no helper at all; both give null. The
  // call after them has no result to compare and only has to cope with a null list.
  EXPECT_EQ(QvIllusionShadowMeshUtil::changeAttachmentToTargetMaterial(helper, Part::Mesh_Root, illusion), nullptr);
  EXPECT_EQ(QvIllusionShadowMeshUtil::changeAttachmentToTargetMaterial(nullptr, Part::Weapon_R, illusion), nullptr);
  QvIllusionShadowMeshUtil::changeRendererMaterialListToTargetMat(nullptr, illusion);

  // The shipped shield is drawn by a skinned renderer: the material goes on that one.
  helper->AttachToPart(Part::Weapon_L, Template("_wp_Shield"));
  // Attaching the shield has replaced the dagger on this side, so the part holds a weapon again
  // and a result comes back.
  CB_Weapon* shield = QvIllusionShadowMeshUtil::changeAttachmentToTargetMaterial(helper, Part::Weapon_L, illusion);
  ASSERT_NE(shield, nullptr);
  auto* skin = dynamic_cast<engine::SkinnedMeshRenderer*>(shield->WeaponRenderer());
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(skin->sharedMaterial(), illusion);
}

}  // namespace
}  // namespace viewtest
