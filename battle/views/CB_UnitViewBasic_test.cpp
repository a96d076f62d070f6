/*
 * Performs single actions and spawns models in a small battle, then checks the outcome. Probe
 * buffs on two units and one field buff write a line to a shared trace for each hook they hear, so
 * the order of hooks can be compared as plain text. The action tests read that trace, the played
 * node or the skill. The model tests change the actor's status record, spawn the model again and
 * look at the resulting object tree.
 */
#include "battle/views/CB_UnitViewBasic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "battle/views/CB_AnimationHelper.h"

#include "assets/CAssetLoader.h"
#include "battle/actions/CB_ActionContainer.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/units/CB_Skill.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "battle/views/ViewTestSupport.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/object/GameObject.h"

namespace viewtest {
namespace {

using EBehaviourType = IB_UnitView::EBehaviourType;
using Lines = std::vector<std::string>;

// Sets up unit A as the actor, unit B as an enemy, and a field buff labelled F1. Each carries a
// probe, so each shows up in the trace.
class SingleActionTest : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    actor = Spawn("A", EB_Team::Player1, EBehaviourType::MANUAL);
    other = Spawn("B", EB_Team::Enemy, EBehaviourType::AI_BASIC);
    ASSERT_TRUE(actor && other);
    actorProbe = &Probe(actor);
    Probe(other);
    auto param = std::make_shared<CSON>();
    param->SetString("Label", "F1");
    manager->TrueWorldData()->AttachFieldBuff("TestViewFieldProbe", param);
    // Cleared last, so lines written while spawning and attaching do not count towards a test.
    Trace().clear();
  }
  // Builds a fresh node on each call, so one performance cannot leave its ids behind for the next.
  std::shared_ptr<CB_ActionNode> Node() {
    return CB_ActionNode::Build(std::string("_Action_Wait"), actor.get(), EWeaponQuality::NORMAL, false);
  }
  // Passes no turn data, so the turn-order passes of OnSingleAction are skipped in these tests.
  engine::IEnumerator Act(std::shared_ptr<CB_ActionNode> node, std::shared_ptr<CB_Skill> skill = nullptr) {
    return ViewOf(actor)->OnSingleAction(nullptr, std::move(node), std::move(skill));
  }

  CB_UnitObject::UnitPtr actor, other;
  // Not owned, and set again by each SetUp; a pointer kept from before a SetUp must not be used.
  TestViewProbeBuff* actorProbe = nullptr;
};

// The rounds mirror each other around the action, but within a round A comes before B both times.
// The action itself writes no line.
TEST_F(SingleActionTest, HooksRunAroundTheActionInOrder) {
  auto node = Node();
  ASSERT_TRUE(node && node->actionContainer);
  // Checked first, so that the later check for an id of 0 or more proves the performance assigned
  // it.
  ASSERT_EQ(node->actionContainer->m_id, -1);
  ASSERT_TRUE(Run(Act(node)));
  const Lines expected = {"F1 fieldBefore A", "A beforeAny A", "B beforeAny A", "A beforeSelf _Action_Wait",
                          "A afterSelf",      "A afterAny A",  "B afterAny A",  "F1 fieldAfter A"};
  EXPECT_EQ(Trace(), expected);
  EXPECT_EQ(node->m_unitId, actor->m_id);
  EXPECT_GE(node->actionContainer->m_id, 0) << "the card gets its id when it is played";
}

// Each change is made inside the actor's before-self hook: the before-round has already passed,
// and the action and the after-round are still to come.
TEST_F(SingleActionTest, WhatTheActionChangesIsSeenByTheHooksAfterIt) {
  struct Case {
    const char* name;
    std::function<void()> during;
    // The lines expected after the actor's before-self line, with nothing further allowed.
    Lines after;
  };
  const Case cases[] = {
      {"a field buff added mid-action hears the action's end",
       [this] {
         auto param = std::make_shared<CSON>();
         param->SetString("Label", "F2");
         // F2 arrives too late for the before-round, so its single line is the one at the end.
         manager->TrueWorldData()->AttachFieldBuff("TestViewFieldProbe", param);
       },
       {"A afterSelf", "A afterAny A", "B afterAny A", "F1 fieldAfter A", "F2 fieldAfter A"}},
      {"a unit that kills itself gets no after-hook",
       [this] { Kill(actor); },
       {"B afterAny A", "F1 fieldAfter A"}},
      {"a unit spawned by the action gets the after-hook",
       [this] { Probe(Spawn("C", EB_Team::Enemy, EBehaviourType::AI_BASIC)); },
       {"A afterSelf", "A afterAny A", "B afterAny A", "C afterAny A", "F1 fieldAfter A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rebuilds the battle for each case, so a killed actor or an extra field buff does not reach
    // the next one. SetUp also renews actorProbe, so the callback has to be assigned after it.
    TearDown();
    SetUp();
    actorProbe->onBeforeSelf = c.during;
    ASSERT_TRUE(Run(Act(Node())));
    const Lines& trace = Trace();
    auto self = std::find(trace.begin(), trace.end(), "A beforeSelf _Action_Wait");
    // Guards the self + 1 below, which would step past the end if the line were missing.
    ASSERT_NE(self, trace.end());
    EXPECT_EQ(Lines(self + 1, trace.end()), c.after);
  }
}

TEST_F(SingleActionTest, APreviewWorldPerformsNothingForARealUnit) {
  manager->WorldMode(CB_Manager::EWorldMode::MOCK);
  auto node = Node();
  ASSERT_TRUE(Run(Act(node)));
  EXPECT_TRUE(Trace().empty());
  // Still -1, which shows that the performance returned before writing to the node.
  EXPECT_EQ(node->m_unitId, -1);
  // Puts the real world back before the fixture is torn down.
  manager->WorldMode(CB_Manager::EWorldMode::TRUE);
}

TEST_F(SingleActionTest, ASkillGivenIsCountedAsUsed) {
  auto skill = std::make_shared<CB_Skill>();
  skill->FullCoolDown = 2;
  skill->MaxCharge = 2;
  skill->Charge(2);
  ASSERT_TRUE(Run(Act(Node(), skill)));
  // A single use takes this skill from 2 charges to 0, not to 1.
  EXPECT_EQ(skill->Charge(), 0);
}

TEST_F(SingleActionTest, ASpawnedModelIsScaledByMeshSizeAndReplacesTheOldOne) {
  CB_UnitViewBasic* view = dynamic_cast<CB_UnitViewBasic*>(ViewOf(actor));
  ASSERT_TRUE(view && view->Model());
  engine::GameObject* old = view->Model();
  actor->m_status->SetFloat("MeshSize", 2.0f);
  // Status reads go through a cache, so the value written to the record is followed by a cache
  // reset before the model is built.
  actor->CleanAllCachedStatus();
  auto prefab = CAssetLoader::GetAsset<engine::ObjectTemplate>(actor->unitData->m_prefabId);
  ASSERT_TRUE(prefab);
  engine::GameObject* model = view->SpawnUnitPrefab(prefab);
  ASSERT_TRUE(model);
  // Destroying only marks the object at this point, so the old pointer can still be asked.
  EXPECT_TRUE(old->IsPendingDestroy());
  // The template's scale of 1 times the MeshSize of 2 gives 2 on each axis.
  EXPECT_EQ(model->transform()->localScale(), (engine::Vector3{2.0f, 2.0f, 2.0f}));
  EXPECT_EQ(view->reference()->gameObject(), model);
}

TEST_F(SingleActionTest, TheModelHoldsTheWeaponsOfTheStatusRecordUnlessTheUnitHidesThem) {
  CB_UnitViewBasic* view = dynamic_cast<CB_UnitViewBasic*>(ViewOf(actor));
  ASSERT_TRUE(view);
  auto prefab = CAssetLoader::GetAsset<engine::ObjectTemplate>(actor->unitData->m_prefabId);
  // The sample unit's design data gives it a sword in the right hand; a staff for the whole model.
  ASSERT_GE(actor->m_status->IndexOfKey("WeaponR"), 0);
  actor->m_status->SetAsset("Weapon", "_wp_Staff");
  // Shown first, hidden second: the second spawn replaces a model that held both weapons and must
  // come out with neither.
  for (bool show : {true, false}) {
    SCOPED_TRACE(show);
    actor->m_status->SetBoolean("ShowWeapon", show);
    actor->CleanAllCachedStatus();
    engine::GameObject* model = view->SpawnUnitPrefab(prefab);
    ASSERT_TRUE(model);
    auto* animation = model->GetComponent<CB_AnimationHelper>();
    ASSERT_TRUE(animation);
    engine::GameObject* sword = animation->GetAttachment(CB_HierarchyHelper::Part::Weapon_R);
    engine::GameObject* staff = animation->GetAttachment(CB_HierarchyHelper::Part::Mesh_Root);
    EXPECT_EQ(sword != nullptr, show);
    EXPECT_EQ(staff != nullptr, show);
    // With hidden weapons both pointers are null, so there is nothing whose name or parent could
    // be checked.
    if (!show) continue;
    EXPECT_EQ(sword->name(), "Sword");
    EXPECT_EQ(sword->transform()->parent()->gameObject()->name(), "Weapon_R");
    EXPECT_EQ(sword->transform()->parent()->parent()->gameObject()->name(), "Wrist_R") << "the socket under the hand";
    EXPECT_EQ(staff->transform()->parent()->gameObject()->name(), CB_AnimationHelper::WEAPON_ANIMATION_OBJECT);
  }
}

// Every unit of the sample holds what its record gives it at its side, at the height of its body:
// a hand socket turned as another rig's wrist would be tips the weapon onto the ground.
TEST_F(SingleActionTest, EverySampleUnitHoldsItsWeaponBesideItsBody) {
  CB_UnitViewBasic* view = dynamic_cast<CB_UnitViewBasic*>(ViewOf(actor));
  ASSERT_TRUE(view);
  // The flag picks the hand: true writes and reads the right slot, false the left.
  struct Case {
    const char* prefab;
    bool right;
    const char* weapon;
  };
  const Case cases[] = {{"_prefab_Unit_Aria", true, "_wp_Sword"},   {"_prefab_Unit_Bram", false, "_wp_Shield"},
                        {"_prefab_Unit_Cael", false, "_wp_Bow"},    {"_prefab_Unit_Dara", true, "_wp_Staff"},
                        {"_prefab_Unit_Eryk", true, "_wp_Spear"},   {"_prefab_Unit_Fenn", true, "_wp_Dagger"},
                        {"_prefab_Unit_Gwen", true, "_wp_Staff"},   {"_prefab_Unit_Hale", true, "_wp_Sword"},
                        {"_prefab_Unit_Ilsa", false, "_wp_Bow"},    {"_prefab_Unit_Joss", false, "_wp_Shield"},
                        {"_prefab_Unit_Kira", true, "_wp_Dagger"},  {"_prefab_Unit_Lorn", true, "_wp_Spear"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.prefab) + " " + c.weapon);
    auto prefab = CAssetLoader::GetAsset<engine::ObjectTemplate>(c.prefab);
    ASSERT_TRUE(prefab);
    // Writes one hand's slot and leaves the other as it was, so the model may hold a second
    // weapon; the checks look at the slot written here.
    actor->m_status->SetAsset(c.right ? "WeaponR" : "WeaponL", c.weapon);
    actor->m_status->SetBoolean("ShowWeapon", true);
    // Keeps the model at the template's own scale, which the fixed limits below assume.
    actor->m_status->SetFloat("MeshSize", 1.0f);
    actor->CleanAllCachedStatus();
    engine::GameObject* model = view->SpawnUnitPrefab(prefab);
    ASSERT_TRUE(model);
    auto* animation = model->GetComponent<CB_AnimationHelper>();
    ASSERT_TRUE(animation);
    engine::GameObject* held =
        animation->GetAttachment(c.right ? CB_HierarchyHelper::Part::Weapon_R : CB_HierarchyHelper::Part::Weapon_L);
    ASSERT_NE(held, nullptr);
    engine::Transform* shape = held->transform()->Find("Mesh");
    ASSERT_NE(shape, nullptr);
    // Relative to the model's origin, so the limits hold wherever the actor stands on the field.
    const engine::Vector3 at = shape->position() - model->transform()->position();
    EXPECT_GT(at.y, 0.4f) << "above the feet";
    EXPECT_LT(at.y, 1.8f) << "below the head";
    // Horizontal distance: offsets of 0.3 and 0.4 give 0.5 and pass, while 0.6 and 0.6 give about
    // 0.85 and fail.
    EXPECT_LT(std::sqrt(at.x * at.x + at.z * at.z), 0.8f) << "within reach of the body";
  }
}

// One entry names a part the model has, the other a part it lacks.
TEST_F(SingleActionTest, TheModelWearsTheAccessoriesOfTheStatusRecord) {
  CB_UnitViewBasic* view = dynamic_cast<CB_UnitViewBasic*>(ViewOf(actor));
  ASSERT_TRUE(view);
  auto record = CSON::FromJSON(R"({"Accessories": [{"Prefab": "_wp_Dagger", "Part": "Head", "Id": "1"},
                                                    {"Prefab": "_wp_Staff", "Part": "NoSuchPart"}]})");
  auto list = record->GetArray("Accessories");
  // Design data names the templates as assets.
  for (int32_t i = 0; i < list->Count(); ++i) {
    auto object = list->Item(i)->Object();
    // SpawnUnitPrefab reads "Prefab" as an asset, so the plain string from the JSON is stored
    // again as one.
    object->SetAsset("Prefab", object->GetString("Prefab", ""));
  }
  actor->m_status->SetArray("Accessories", list);
  engine::GameObject* model = view->SpawnUnitPrefab(CAssetLoader::GetAsset<engine::ObjectTemplate>(actor->unitData->m_prefabId));
  ASSERT_TRUE(model);
  auto worn = model->GetComponent<CB_AnimationHelper>()->AttachedAccessories();
  // The staff for "NoSuchPart" is left out without failing the spawn, so the dagger alone remains.
  ASSERT_EQ(worn.size(), 1u);
  // The part name "Head" is not the object's name: it leads to the object called "Head_M".
  EXPECT_EQ(worn[0]->transform()->parent()->gameObject()->name(), "Head_M");
}

}  // namespace
}  // namespace viewtest
