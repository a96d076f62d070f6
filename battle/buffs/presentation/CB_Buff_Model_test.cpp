// The model and asset buffs on a battle world with recording views: the model a unit's statuses
// name while PrefabChange buffs come and go (a dead unit keeps its changed model), the unit asset
// swap, the clip overrides and their delay, poses, parts shown and hidden, and the spawn and death
// effects named from the unit's data.
#include "battle/buffs/presentation/CB_Buff_Model.h"

#include <gtest/gtest.h>

#include "battle/buffs/presentation/PresentationBuffTestSupport.h"
#include "data/CB_UnitData.h"
#include "engine/object/GameObject.h"

namespace {

using unittest::BuffOf;
using unittest::Params;

// Works with one Player1 unit whose recording view counts model spawns and lists clips and poses,
// so the tests can check what the queued steps did.
class ModelBuffTest : public presentationtest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    owner = Speaker(EB_Team::Player1);
  }
  presentationtest::RecordingView& View() { return ViewOf(owner); }
  CB_UnitObject::UnitPtr owner;
};

TEST_F(ModelBuffTest, TheLaterPrefabChangeWinsAndItsRemovalGivesBackTheEarlierModel) {
  auto first = owner->AttachBuff(owner, "PrefabChange",
                                 Params(R"({"PrefabId":"_m_First","ShowWeapon":false,"MeshSize":1.5,"Priority":1})"));
  auto second = owner->AttachBuff(owner, "PrefabChange", Params(R"({"PrefabId":"_m_Second","Priority":2})"));
  EXPECT_EQ(owner->GetStatusString("PrefabId"), "_m_Second");
  EXPECT_TRUE(owner->GetStatusBool("ShowWeapon", false)) << "the later buff answers with its default";
  // Both attaches queued a step of their own, and each spawns its own model: two spawns, although
  // just one status wins.
  StepFrames(3);
  EXPECT_EQ(View().modelSpawns, 2);
  owner->DetachBuff(second);
  EXPECT_EQ(owner->GetStatusString("PrefabId"), "_m_First");
  // The first buff's 1.5 answers again; the 1.0 came from the second buff's default.
  EXPECT_FLOAT_EQ(owner->GetStatusFloat("MeshSize", 1.0f), 1.5f);
  StepFrames(3);
  EXPECT_EQ(View().modelSpawns, 3) << "the detach spawns the model the unit has without the buff";
}

TEST_F(ModelBuffTest, ADeadUnitKeepsItsChangedModel) {
  auto change = owner->AttachBuff(owner, "PrefabChange", Params(R"({"PrefabId":"_m_Ghost"})"));
  StepFrames(3);
  owner->AttachBuff(owner, "TestProbe", CSON::New())->m_buff();
  // The probe was attached last, so its record is at the back of the owner's list.
  auto& probe = BuffOf<unittest::TestProbeBuff>(owner->m_buff.back());
  probe.onStatus = [](unittest::TestProbeBuff&, CSON::Element& output) {
    if (output.Key() == "Health") output.String("Dead");
  };
  // The probe's answer was set after its attach, so a Health cached earlier has to go before the
  // detach step reads it.
  owner->CleanAllCachedStatus();
  owner->DetachBuff(change);
  StepFrames(3);
  // The one spawn is that of the attach; the detach step ended at the Health check.
  EXPECT_EQ(View().modelSpawns, 1);
}

TEST_F(ModelBuffTest, PrefabChangeWaitsItsDelayBeforeTheSwap) {
  owner->AttachBuff(owner, "PrefabChange", Params(R"({"PrefabId":"_m_Late","TimeDelay":0.5})"));
  // Twenty frames fall short of the half second, and forty go past it.
  StepFrames(20);
  EXPECT_EQ(View().modelSpawns, 0);
  StepFrames(20);
  EXPECT_EQ(View().modelSpawns, 1);
}

TEST_F(ModelBuffTest, ClipOverridesSkipEmptyKeysRemoveMissingClipsAndLeaveTheUnit) {
  auto record = owner->AttachBuff(
      owner, "AnimationClipChange",
      Params(R"({"AnimationClip":[{"Key":"Idle","AnimationClip":"clip_idle"},{"Key":"","AnimationClip":"x"},{"Key":"Run"}],"ResetAnimator":false})"));
  // No frames are stepped, because without DelayChange the clips change in the attach. The entry
  // with the empty key is gone, Run has no clip and is removed, and the missing reset mark shows
  // ResetAnimator false.
  EXPECT_EQ(View().clips, (std::vector<std::string>{"Idle=clip_idle", "Run=<removed>"}));
  EXPECT_EQ(CB_Buff::GetBuffCount(*owner, "AnimationClipChange"), 0);
  (void)record;
}

TEST_F(ModelBuffTest, ADelayedClipChangeIsQueuedAmongALaterActionsSteps) {
  owner->AttachBuff(owner, "AnimationClipChange",
                    Params(R"({"AnimationClip":[{"Key":"Idle","AnimationClip":"clip_idle"}],"DelayChange":true,"DelayActionCount":2})"));
  // Still empty after the attach, which shows that the change was queued and not made at once.
  EXPECT_TRUE(View().clips.empty());
  StepFrames(3);
  EXPECT_EQ(View().clips, (std::vector<std::string>{"Idle=clip_idle reset"}));
}

TEST_F(ModelBuffTest, PosesAndPartsAreSetOneStepLater) {
  struct Case {
    const char* param;
    IB_UnitLook::EPose pose;
  };
  // The state is given in three ways: absent for the default, by name, and by number.
  for (const Case& c : {Case{R"({})", IB_UnitLook::EPose::IDLE}, Case{R"({"AnimationState":"DAMAGE"})", IB_UnitLook::EPose::DAMAGE},
                        Case{R"({"AnimationState":2})", IB_UnitLook::EPose::DEAD}}) {
    SCOPED_TRACE(c.param);
    // Cleared for each case, so that exactly one pose is expected below.
    View().poses.clear();
    owner->AttachBuff(owner, "AnimatorState", Params(c.param));
    EXPECT_EQ(CB_Buff::GetBuffCount(*owner, "AnimatorState"), 0);
    // The pose needs a frame more than a plain step, since the coroutine yields between activating
    // the view and playing it.
    StepFrames(4);
    ASSERT_EQ(View().poses.size(), 1u);
    EXPECT_EQ(View().poses[0], c.pose);
  }

  engine::GameObject* hat = engine::GameObject::Create("Hat");
  // Keyed by the part's number, the same value the buff passes to GetAttachment. The hat has no
  // weapon component, so the buff switches the object itself.
  View().attachments[static_cast<int32_t>(CB_HierarchyHelper::Part::HeadAccessory)] = hat;
  owner->AttachBuff(owner, "WeaponShow", Params(R"({"Part":"HeadAccessory","Show":false})"));
  // The empty part ends its own step early and must not disturb the hat's.
  owner->AttachBuff(owner, "WeaponShow", Params(R"({"Part":"Weapon_R","Show":false})"));  // nothing attached there
  StepFrames(3);
  EXPECT_FALSE(hat->activeSelf());
  owner->AttachBuff(owner, "WeaponShow", Params(R"({"Part":"HeadAccessory","Show":true})"));
  StepFrames(3);
  EXPECT_TRUE(hat->activeSelf());
}

TEST_F(ModelBuffTest, SpawnAndDeathEffectsAreNamedFromTheUnitsDataAndItsTiming) {
  struct Case {
    const char* timing;  // null: the key is absent
    CB_Manager::EGamePhase phase;
    const char* effect;  // the buff's own animation after set-up, empty for none
  };
  // SETUP with no timing still gives the effect, as the phase matters to false_on_start alone.
  // That timing is tried in both directions, the second time in mixed case.
  const Case cases[] = {
      {nullptr, CB_Manager::EGamePhase::SETUP, "vfx_spawnEffect_default"},
      {"FALSE", CB_Manager::EGamePhase::UNIT_TURN, ""},
      {"false_on_start", CB_Manager::EGamePhase::FORMATION, ""},
      {"False_On_Start", CB_Manager::EGamePhase::UNIT_TURN, "vfx_spawnEffect_default"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timing ? c.timing : "absent");
    // A fresh parameter object for each case, so that no timing is left over from the one before.
    owner->unitData->m_param = std::make_shared<CSON>();
    if (c.timing) owner->unitData->m_param->SetString("SpawnEffectTiming", std::string(c.timing));
    // Set before the attach, because the buff reads the phase during its set-up.
    manager->SetGamePhase(c.phase);
    auto record = owner->AttachBuff(owner, "UnitSpawnEffect", CSON::New());
    // The set-up wrote the effect into the record's own parameters, so it can still be read after
    // the buff has detached itself.
    const std::string effect = record->m_param->ContainsKey("Animation")
                                   ? record->m_param->GetObject("Animation")->GetString("ActionAnimationId", "")
                                   : std::string();
    EXPECT_EQ(effect, c.effect);
    EXPECT_EQ(CB_Buff::GetBuffCount(*owner, "UnitSpawnEffect"), 0);
  }
  manager->SetGamePhase(CB_Manager::EGamePhase::SETUP);

  owner->unitData->m_param = std::make_shared<CSON>();
  // Empty parameters and unit data without a DeadEffect leave the default effect.
  auto dead = owner->AttachBuff(owner, "UnitDeadEffect", CSON::New());
  EXPECT_EQ(dead->m_param->GetObject("Animation")->GetString("ActionAnimationId", ""), "vfx_deadEffect_Default");
  EXPECT_EQ(dead->m_buff()->Priority(), -5000);
  EXPECT_FALSE(dead->m_buff()->IsCloneOnUnit(EUnitCloneMode::ANIMATION));
}

}  // namespace
