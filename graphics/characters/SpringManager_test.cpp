/*
 * Tests the spring bones on small built chains and then on a model loaded from a template. Most of
 * the simulation tests build one bone without forces, add a single influence, step once or twice
 * and compare the tip with a position worked out by hand. Other tests cover copying a setting in,
 * spreading forces by curve and building paths. The chain tests refill the fixture's shared
 * pointers for each case and destroy the model at once, so that a later Step does not run
 * leftovers.
 */
#include "graphics/characters/SpringManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <fstream>
#include <sstream>

#include "engine/assets/ObjectTemplate.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/testing/EngineFixture.h"
#include "graphics/characters/CSpringBoneSetting.h"

namespace {

class SpringBoneTest : public engine::testing::EngineFixture {};

TEST_F(SpringBoneTest, AModelsSpringBonesTakeTheSettingOfTheirPathAndOthersKeepTheirs) {
  engine::DataAsset data{"spring_Test", {}};
  data.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{
      "setting", R"(SpringManager: {dynamicRatio: 0.5, stiffnessForce: 0.01, dragForce: 0.4}
SpringBones: [{GO_path: Group/Hair/Tip, StiffnessForce: 0.2, DragForce: 0.3, Threshold: 0.01, AngleConstraint: true,
               AngleTranfromSpace_path: Hair, AngleFactor: 2},
              {GO_path: Group/Hair/Tip, StiffnessForce: 9}])"}));
  // The setting lists Group/Hair/Tip twice, with stiffness 0.2 and then 9, so the lookup has to
  // choose between them.
  auto setting = CSpringBoneSetting::FromDataAsset(data);
  ASSERT_TRUE(setting);
  EXPECT_EQ(setting->GetSpringBone("group/hair/tip"), nullptr) << "letter case counts";
  ASSERT_TRUE(setting->GetSpringBone("Group/Hair/Tip"));
  EXPECT_FLOAT_EQ(setting->GetSpringBone("Group/Hair/Tip")->StiffnessForce, 0.2f) << "the first entry of a path";

  // Bones are keyed by their path up to the model's "Group" object.
  engine::GameObject* model = engine::GameObject::Create("Group");
  auto* manager = model->AddComponent<SpringManager>();
  engine::GameObject* hair = engine::GameObject::Create("Hair");
  hair->transform()->SetParent(model->transform(), false);
  engine::GameObject* tip = engine::GameObject::Create("Tip");
  tip->transform()->SetParent(hair->transform(), false);
  auto* tipBone = tip->AddComponent<SpringBone>();
  auto* hairBone = hair->AddComponent<SpringBone>();
  // This bone's path is Group/Hair, which the setting does not list, and 7 occurs nowhere in it,
  // so an overwrite would show.
  hairBone->stiffnessForce = 7.0f;
  // The child is listed before its parent; the order plays no part here because entries are
  // matched by path.
  manager->springBones = {engine::Ref<SpringBone>(tipBone), engine::Ref<SpringBone>(hairBone)};

  manager->assignWith(*setting);
  EXPECT_FLOAT_EQ(manager->dynamicRatio, 0.5f);
  EXPECT_FLOAT_EQ(manager->dragForce, 0.4f);
  EXPECT_FLOAT_EQ(tipBone->stiffnessForce, 0.2f);
  EXPECT_TRUE(tipBone->angleConstraint);
  // The space path "Hair" is resolved below the manager's object, so it lacks the leading "Group"
  // that the bone's key has.
  EXPECT_EQ(tipBone->angleTranfromSpace.Get(), hair);
  EXPECT_FLOAT_EQ(hairBone->stiffnessForce, 7.0f) << "a bone without an entry keeps its values";
}

}  // namespace

namespace {

// Absolute tolerance on positions, leaving room for float rounding on bones about one unit long.
constexpr float kSpringTol = 1e-4f;

void ExpectSpringNear3(engine::Vector3 actual, engine::Vector3 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, kSpringTol) << what;
  EXPECT_NEAR(actual.y, expected.y, kSpringTol) << what;
  EXPECT_NEAR(actual.z, expected.z, kSpringTol) << what;
}

// The vector must not be zero. Unlike the simulation's own normalising there is no guard here.
engine::Vector3 SpringUnit(engine::Vector3 v) { return v / v.magnitude(); }

float SpringAngleDegrees(engine::Vector3 a, engine::Vector3 b) {
  float c = engine::Vector3::Dot(SpringUnit(a), SpringUnit(b));
  // Rounding can lift the cosine of two equal directions just above 1, and acos would then return
  // NaN.
  c = c > 1.0f ? 1.0f : (c < -1.0f ? -1.0f : c);
  return std::acos(c) * 180.0f / 3.14159265f;
}

// A model with a manager and one bone at the origin whose child (the rest tip) is one unit along
// the bone's axis. The bone keeps its own forces unless a test asks for the manager's.
class SpringChainTest : public engine::testing::EngineFixture {
 protected:
  // With all forces at zero a step leaves the tip where it was, so a test sees just the influence
  // it adds. The tip is placed at axis, so the bone's length is the length of that vector, 1 for
  // the axes used here.
  void Build(engine::Vector3 axis) {
    model = engine::GameObject::Create("Model");
    manager = model->AddComponent<SpringManager>();
    engine::GameObject* hair = engine::GameObject::Create("Hair");
    hair->transform()->SetParent(model->transform(), false);
    engine::GameObject* tip = engine::GameObject::Create("Tip");
    tip->transform()->SetParent(hair->transform(), false);
    tip->transform()->localPosition(axis);
    bone = hair->AddComponent<SpringBone>();
    bone->child = engine::Ref<engine::Transform>(tip->transform());
    bone->boneAxis = axis;
    // The manager's Start runs UpdateParameters, which would otherwise replace the bone's
    // stiffness and drag with values from the manager's own base.
    bone->isUseEachBoneForceSettings = true;
    bone->stiffnessForce = 0.0f;
    bone->dragForce = 0.0f;
    bone->springForce = engine::Vector3::zero();
    manager->springBones = {engine::Ref<SpringBone>(bone)};
  }
  // The direction the bone's axis points to now.
  engine::Vector3 AxisNow() const { return bone->transform()->rotation() * bone->boneAxis; }

  engine::GameObject* model = nullptr;
  SpringManager* manager = nullptr;
  SpringBone* bone = nullptr;
};

TEST_F(SpringChainTest, OneStepFollowsTheForceOnlyWhileTheManagerRunsAndTheRatioExceedsTheThreshold) {
  const engine::Vector3 rest{-1.0f, 0.0f, 0.0f};
  // One step takes the tip from (-1, 0, 0) to (-1, -0.1, 0), and keeping the length brings it to
  // about (-0.995, -0.0995, 0), a turn of about 5.7 degrees.
  const engine::Vector3 pulled = SpringUnit({-1.0f, -0.1f, 0.0f});
  const float fullTurn = SpringAngleDegrees(rest, pulled);
  struct Case {
    const char* name;
    float dynamicRatio, threshold;
    bool shouldUpdate;
    // The simulated tip makes its full move even at half ratio; only the bone's turn is halved. A
    // bone that is not stepped keeps the tip taken at start.
    engine::Vector3 tip;
    float turnDegrees;
  } cases[] = {
      {"full ratio", 1.0f, 0.01f, true, pulled, fullTurn},
      {"half ratio blends the turn", 0.5f, 0.49f, true, pulled, fullTurn * 0.5f},
      {"threshold equal to the ratio", 0.5f, 0.5f, true, rest, 0.0f},
      {"threshold above the ratio", 0.5f, 0.7f, true, rest, 0.0f},
      {"paused", 1.0f, 0.01f, false, rest, 0.0f},
      {"ratio 0", 0.0f, -1.0f, true, rest, 0.0f},
  };
  for (const Case& c : cases) {
    Build(rest);
    bone->springForce = {0.0f, -0.1f, 0.0f};
    bone->threshold = c.threshold;
    manager->dynamicRatio = c.dynamicRatio;
    manager->shouldUpdate = c.shouldUpdate;
    Step();
    // The length is 1 in the paused cases too, since it is measured when the bone starts and not
    // in a step.
    EXPECT_FLOAT_EQ(bone->springLength, 1.0f) << c.name;
    ExpectSpringNear3(bone->currTipPos, c.tip, c.name);
    EXPECT_NEAR(SpringAngleDegrees(rest, AxisNow()), c.turnDegrees, 0.01f) << c.name;
    // The angle above carries no sign, so a turn of the right size upward would pass without this
    // check.
    EXPECT_LT(AxisNow().y, 1e-6f) << c.name << ": the bone turns toward the tip, never away";
    // Destroyed at once, or the next case's Step would run this model too.
    engine::Object::DestroyImmediate(model);
  }
}

TEST_F(SpringChainTest, TheTipKeepsItsSpeedFromStepToStepAndDragTakesItAway) {
  // Under a constant pull, a free tip gains on its second step; a fully damped one does not.
  struct Case {
    float drag;
    bool accelerates;
  } cases[] = {{0.0f, true}, {1.0f, false}};
  for (const Case& c : cases) {
    Build({-1.0f, 0.0f, 0.0f});
    // The first step turns the tip by about 2.9 degrees. Without drag the second adds the kept
    // speed and turns about 5.7, nearly twice as much; with drag 1 it turns about 2.9 again. The
    // limits of 1.5 times and 5 percent leave room around those values.
    bone->springForce = {0.0f, -0.05f, 0.0f};
    bone->dragForce = c.drag;
    Step();
    const float first = SpringAngleDegrees({-1.0f, 0.0f, 0.0f}, bone->currTipPos);
    const engine::Vector3 firstTip = bone->currTipPos;
    Step();
    // Measured from the first step's tip, so this is the second step's own turn and not the sum of
    // both. The bone lies at the origin, so tip positions serve as directions.
    const float second = SpringAngleDegrees(firstTip, bone->currTipPos);
    ExpectSpringNear3(bone->prevTipPos, firstTip, "the previous tip is the one before the step");
    EXPECT_NEAR((bone->currTipPos - bone->transform()->position()).magnitude(), 1.0f, kSpringTol);
    if (c.accelerates) EXPECT_GT(second, first * 1.5f) << "drag " << c.drag;
    else EXPECT_NEAR(second, first, first * 0.05f) << "drag " << c.drag;
    engine::Object::DestroyImmediate(model);
  }
}

TEST_F(SpringChainTest, CollidersPushTheTipOutAndTheBoneKeepsItsLength) {
  // No force acts, so the tip starts at (0, -1, 0) and only a collider can move it.
  const engine::Vector3 down{0.0f, -1.0f, 0.0f};
  struct Case {
    const char* name;
    // In the touching case the centre is 0.3 from the tip, within the reach of 0.55. The push
    // gives (-0.25, -1, 0), whose length is about 1.03, and restoring the length gives about
    // (-0.243, -0.970, 0). At exactly the reach the push lands where the tip already was.
    engine::Vector3 collider;
    bool colliderGone;
    engine::Vector3 tip;
  } cases[] = {
      // Reach 0.05 + 0.5: the tip goes to 0.55 left of the centre, then back onto the bone's sphere.
      {"touching", {0.3f, -1.0f, 0.0f}, false, SpringUnit({-0.25f, -1.0f, 0.0f})},
      {"at exactly the reach", {0.55f, -1.0f, 0.0f}, false, SpringUnit({0.0f, -1.0f, 0.0f})},
      {"out of reach", {2.0f, -1.0f, 0.0f}, false, down},
      {"destroyed collider", {0.3f, -1.0f, 0.0f}, true, down},
  };
  for (const Case& c : cases) {
    Build(down);
    // The sphere is not parented to the model, so it has to be destroyed separately at the end of
    // the round.
    engine::GameObject* sphere = engine::GameObject::Create("Head");
    sphere->transform()->position(c.collider);
    auto* collider = sphere->AddComponent<SpringCollider>();
    bone->colliders = {engine::Ref<SpringCollider>(collider)};
    // Destroyed while the bone still lists it: the step must pass over the dead reference and
    // leave the tip at rest.
    if (c.colliderGone) engine::Object::DestroyImmediate(sphere);
    Step();
    ExpectSpringNear3(bone->currTipPos, c.tip, c.name);
    EXPECT_NEAR(bone->currTipPos.magnitude(), 1.0f, kSpringTol) << c.name;
    engine::Object::DestroyImmediate(model);
    if (!c.colliderGone) engine::Object::DestroyImmediate(sphere);
  }
}

TEST_F(SpringChainTest, TheConeHoldsTheTipOnItsRimAndAClosedConeOnItsAxis) {
  // A force of 2 along x takes the tip from (0, -1, 0) to (2, -1, 0), and restoring the length
  // gives about (0.894, -0.447, 0), some 63 degrees off the axis.
  const engine::Vector3 pushed = SpringUnit({2.0f, -1.0f, 0.0f});
  struct Case {
    const char* name;
    // The cosine of the widest angle allowed. Factor 0.8 allows about 37 degrees, so the tip goes
    // to the rim at (0.6, -0.8, 0). Factor 1 allows none, which leaves the axis itself. Factor 0.3
    // allows about 73 degrees, so a tip at 63 stays where it is.
    float angleFactor;
    // Both are needed for the cone to act: with the switch on but no space there is no world axis
    // to measure against, and the step leaves the tip alone.
    bool withSpace, constrained;
    engine::Vector3 tip;
  } cases[] = {
      {"outside the cone", 0.8f, true, true, {0.6f, -0.8f, 0.0f}},
      {"closed cone", 1.0f, true, true, {0.0f, -1.0f, 0.0f}},
      {"inside a wide cone", 0.3f, true, true, pushed},
      {"switch off", 0.8f, true, false, pushed},
      {"no space for the axis", 0.8f, false, true, pushed},
  };
  for (const Case& c : cases) {
    Build({0.0f, -1.0f, 0.0f});
    bone->springForce = {2.0f, 0.0f, 0.0f};
    bone->angleConstraint = c.constrained;
    bone->angleFactor = c.angleFactor;
    // Not normalised by hand: the bone normalises the axis at start.
    bone->angleConstraintDirection = {0.0f, -3.0f, 0.0f};
    // The model is not turned, so the cone's axis points straight down in the world as well.
    if (c.withSpace) bone->angleTranfromSpace = engine::Ref<engine::GameObject>(model);
    Step();
    ExpectSpringNear3(bone->currTipPos, c.tip, c.name);
    // dynamicRatio is left at its default of 1, so the bone turns all the way onto the tip.
    ExpectSpringNear3(SpringUnit(AxisNow()), c.tip, std::string(c.name) + ": the bone points at its tip");
    engine::Object::DestroyImmediate(model);
  }
}

TEST_F(SpringChainTest, TheManagerSpreadsItsForcesOverTheChainByItsCurves) {
  // Each case names its chain: 'b' a bone that takes the manager's forces, 'o' one with its own.
  // The stiffness curve runs from 2 at time 1 to 1 at time 3; the drag curve is flat at 1.
  struct Case {
    // In "bob" the middle bone keeps its own 9 and 7 but still takes up the slot at time 2, so the
    // last bone reads the curve at time 3 and gets 1. The lone "b" takes half of each base, 0.5
    // and 0.25, without reading a curve. The empty chain must return before any division.
    const char* chain;
    std::vector<float> stiffness;
    std::vector<float> drag;
  } cases[] = {
      {"b", {0.5f}, {0.25f}},
      {"bob", {2.0f, 9.0f, 1.0f}, {0.5f, 7.0f, 0.5f}},
      {"bbb", {2.0f, 1.5f, 1.0f}, {0.5f, 0.5f, 0.5f}},
      {"", {}, {}},
  };
  for (const Case& c : cases) {
    engine::GameObject* root = engine::GameObject::Create("Model");
    auto* chain = root->AddComponent<SpringManager>();
    // With a base of 1 the expected stiffness is the curve's own value; the drag base of 0.5 on a
    // flat curve of 1 stays 0.5.
    chain->stiffnessForce = 1.0f;
    chain->dragForce = 0.5f;
    chain->stiffnessCurve = engine::AnimationCurve(std::vector<engine::Keyframe>{{1.0f, 2.0f}, {3.0f, 1.0f}});
    chain->dragCurve = engine::AnimationCurve(std::vector<engine::Keyframe>{{0.0f, 1.0f}, {1.0f, 1.0f}});
    std::vector<SpringBone*> bones;
    for (char kind : std::string(c.chain)) {
      engine::GameObject* go = engine::GameObject::Create("Bone");
      go->transform()->SetParent(root->transform(), false);
      SpringBone* bone = go->AddComponent<SpringBone>();
      if (kind == 'o') {
        bone->isUseEachBoneForceSettings = true;
        bone->stiffnessForce = 9.0f;
        bone->dragForce = 7.0f;
      }
      bones.push_back(bone);
      chain->springBones.push_back(engine::Ref<SpringBone>(bone));
    }
    // Called directly, so the spread is tested without running a frame.
    chain->UpdateParameters();
    for (size_t i = 0; i < bones.size(); ++i) {
      EXPECT_FLOAT_EQ(bones[i]->stiffnessForce, c.stiffness[i]) << c.chain << " bone " << i;
      EXPECT_FLOAT_EQ(bones[i]->dragForce, c.drag[i]) << c.chain << " bone " << i;
    }
    engine::Object::DestroyImmediate(root);
  }
}

TEST_F(SpringChainTest, AnObjectsPathRunsUpToTheStopName) {
  engine::GameObject* root = engine::GameObject::Create("Root");
  engine::GameObject* group = engine::GameObject::Create("Group");
  group->transform()->SetParent(root->transform(), false);
  engine::GameObject* a = engine::GameObject::Create("A");
  a->transform()->SetParent(group->transform(), false);
  engine::GameObject* b = engine::GameObject::Create("B");
  b->transform()->SetParent(a->transform(), false);
  // The chain is Root/Group/A/B. A stop name that no parent bears gives the same full path as an
  // empty one. Asking to stop at "B" from B itself also runs to the root, since the object's own
  // name is not compared. A null object gives an empty path.
  struct Case {
    const engine::GameObject* object;
    const char* stop;
    const char* path;
  } cases[] = {
      {b, "Group", "Group/A/B"}, {b, "", "Root/Group/A/B"}, {b, "Missing", "Root/Group/A/B"},
      {b, "B", "Root/Group/A/B"}, {root, "Group", "Root"}, {nullptr, "Group", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SpringManager::getGameObjectPath(c.object, c.stop), c.path) << c.stop;
}

TEST_F(SpringChainTest, ABoneWhoseObjectIsGoneIsSkipped) {
  Build({-1.0f, 0.0f, 0.0f});
  bone->springForce = {0.0f, -0.1f, 0.0f};
  engine::GameObject* second = engine::GameObject::Create("Gone");
  second->transform()->SetParent(model->transform(), false);
  // Put at the front, so the step meets the dead reference before the living bone and has to get
  // past it.
  manager->springBones.insert(manager->springBones.begin(),
                              engine::Ref<SpringBone>(second->AddComponent<SpringBone>()));
  engine::Object::DestroyImmediate(second);
  Step();
  ExpectSpringNear3(bone->currTipPos, SpringUnit({-1.0f, -0.1f, 0.0f}), "the living bone still steps");
}

TEST_F(SpringChainTest, ABoneDeepUnderMovedTurnedAndScaledParentsRestsAndTurnsOntoItsTip) {
  // The bone reads its parents' world pose itself: a wrong offset, turn or scale shows as a bone
  // that swings without force, or a child that does not land on the simulated tip.
  struct Case {
    const char* name;
    engine::Vector3 position;
    engine::Vector3 euler;
    float scale;
  } cases[] = {
      {"plain", {0, 0, 0}, {0, 0, 0}, 1.0f},
      {"moved", {1.0f, 2.0f, -3.0f}, {0, 0, 0}, 1.0f},
      {"turned", {0, 0, 0}, {30.0f, 45.0f, 10.0f}, 1.0f},
      {"moved, turned and scaled", {0.5f, 1.5f, 0.25f}, {-20.0f, 70.0f, 15.0f}, 2.0f},
  };
  for (const Case& c : cases) {
    // A pose runs without force, where nothing may move, and with a pull along z, where the child
    // has to follow the tip.
    for (const bool pulled : {false, true}) {
      const std::string name = std::string(c.name) + (pulled ? ", pulled" : ", at rest");
      model = engine::GameObject::Create("Model");
      manager = model->AddComponent<SpringManager>();
      engine::Transform* parent = model->transform();
      // Both joints get the same offset, turn and scale, so a mistake in combining them builds up
      // along the chain.
      for (const char* joint : {"Spine", "Head"}) {
        engine::GameObject* go = engine::GameObject::Create(joint);
        go->transform()->SetParent(parent, false);
        go->transform()->localPosition(c.position);
        go->transform()->localRotation(engine::Quaternion::Euler(c.euler));
        go->transform()->localScale({c.scale, c.scale, c.scale});
        parent = go->transform();
      }
      engine::GameObject* hair = engine::GameObject::Create("Hair");
      hair->transform()->SetParent(parent, false);
      hair->transform()->localPosition({0.1f, -0.2f, 0.3f});
      hair->transform()->localRotation(engine::Quaternion::Euler(5.0f, -10.0f, 20.0f));
      engine::GameObject* tip = engine::GameObject::Create("Tip");
      tip->transform()->SetParent(hair->transform(), false);
      // The tip lies along the bone's axis, which the rest case needs: the bone turns its axis
      // onto the tip, so a tip off the axis would turn it even without force.
      tip->transform()->localPosition({0.0f, -0.5f, 0.0f});
      bone = hair->AddComponent<SpringBone>();
      bone->child = engine::Ref<engine::Transform>(tip->transform());
      bone->boneAxis = {0.0f, -1.0f, 0.0f};
      bone->isUseEachBoneForceSettings = true;
      bone->stiffnessForce = 0.0f;
      bone->dragForce = 0.0f;
      bone->springForce = pulled ? engine::Vector3{0.0f, 0.0f, 0.02f} : engine::Vector3::zero();
      manager->springBones = {engine::Ref<SpringBone>(bone)};
      // The rest pose is read before the step, which rewrites the bone's rotation.
      const engine::Vector3 bonePos = hair->transform()->position();
      const engine::Vector3 restTip = tip->transform()->position();
      const engine::Quaternion restRotation = hair->transform()->rotation();
      Step();
      // Two joints of scale 2 multiply to 4, so the half-unit bone is 2 units long in the world:
      // the rest length is a world length and not a local one.
      EXPECT_NEAR(bone->springLength, 0.5f * c.scale * c.scale, 1e-4f) << name;
      ExpectSpringNear3(hair->transform()->position(), bonePos, name);
      // The scale is uniform and the ratio is 1, so turning the axis onto the tip places the child
      // exactly there.
      ExpectSpringNear3(tip->transform()->position(), bone->currTipPos, name + ": the child lands on the tip");
      if (pulled) {
        EXPECT_GT(bone->currTipPos.z, restTip.z + 1e-4f) << name;
      } else {
        ExpectSpringNear3(bone->currTipPos, restTip, name);
        const engine::Quaternion now = hair->transform()->rotation();
        // Two quaternions of opposite sign are the same rotation, so the size of their product is
        // compared with 1.
        EXPECT_NEAR(std::fabs(now.x * restRotation.x + now.y * restRotation.y + now.z * restRotation.z +
                              now.w * restRotation.w),
                    1.0f, 1e-5f)
            << name << ": no force, no turn";
      }
      engine::Object::DestroyImmediate(model);
    }
  }
}

}  // namespace

namespace {

class ShippedPonytailTest : public engine::testing::EngineFixture {};

TEST_F(ShippedPonytailTest, TheShippedPonytailLagsBehindAMovingHeadAndSettlesBack) {
  const std::string file = std::string(CLIENT_CONTENT_DIR) + "/bundles/units_models/_prefab_Unit_Aria.template.yaml";
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto model = engine::ObjectTemplate::Parse("_prefab_Unit_Aria", text.str(), file, error);
  ASSERT_TRUE(model) << error;
  engine::GameObject* aria = model->Instantiate();
  ASSERT_TRUE(aria);
  auto* manager = aria->GetComponent<SpringManager>();
  ASSERT_TRUE(manager);
  ASSERT_EQ(manager->springBones.size(), 2u);
  SpringBone* root = manager->springBones[0].Get();
  // A child and a collider that resolve show that the template's references reached live objects;
  // the checks below use the root bone without testing it again.
  ASSERT_TRUE(root && root->child.Get() && !root->colliders.empty() && root->colliders[0].Get());
  // Found by the bone itself when it woke, by climbing to the nearest manager.
  EXPECT_EQ(root->managerRef.Get(), manager);
  // Lets the hanging chain come to rest first, so that the lag measured below comes from the move
  // alone.
  StepFrames(120);
  EXPECT_FLOAT_EQ(root->stiffnessForce, 0.02f) << "the chain's root takes the start of the curve";
  // With two bones the curve is read at its ends only: the first bone takes the start and this one
  // the end.
  EXPECT_FLOAT_EQ(manager->springBones[1].Get()->stiffnessForce, 0.01f);
  const float length = root->springLength;
  EXPECT_NEAR(length, 0.15f, 1e-4f);

  // The model moves sideways at once: the tip is left behind, and the bone keeps its length.
  aria->transform()->position(aria->transform()->position() + engine::Vector3(0.3f, 0.0f, 0.0f));
  // The bone is carried along by its parents at once, while the tip is stored as a world position
  // and moves only through the step. After a jump of 0.3, twice the bone's length, it must still
  // trail behind.
  Step();
  const engine::Vector3 bone = root->transform()->position();
  EXPECT_LT(root->currTipPos.x, bone.x - 0.01f);
  EXPECT_NEAR((root->currTipPos - bone).magnitude(), length, 1e-4f);

  // The tip gets 600 more steps to swing out and lose its speed to drag.
  StepFrames(600);
  // The position is read again, since the bone may itself have moved while the chain swung.
  const engine::Vector3 settled = root->transform()->position();
  EXPECT_NEAR(root->currTipPos.x, settled.x, 0.01f) << "the stiffness brings it back under the head";
  engine::Object::DestroyImmediate(aria);
}

}  // namespace
