/*
 * Builds small object trees by hand and checks which transform the lookup picks from them, when a
 * miss is kept and when a socket is made. The fixture's Make lays out paths and Model puts the
 * helper on a fresh object. The member rig refers to the rig of the latest model built with one,
 * so parts must be added before the next Model call replaces it.
 */
#include "battle/units/CB_HierarchyHelper.h"

#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"

namespace {

using Part = CB_HierarchyHelper::Part;

class HierarchyHelperTest : public engine::testing::EngineFixture {
 protected:
  // An object named by the last piece of path under parent, with every object on the way.
  static engine::Transform* Make(engine::Transform* parent, const std::string& path) {
    engine::Transform* at = parent;
    size_t start = 0;
    // Objects already on the way are reused, so two paths with a shared start share their parents.
    // For "A/B" the first pass takes A and moves start to 2, and the second finds no slash, takes
    // B and stops.
    while (start <= path.size()) {
      const size_t slash = path.find('/', start);
      const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      engine::Transform* next = at->Find(name);
      if (!next) {
        next = engine::GameObject::Create(name)->transform();
        next->SetParent(at, false);
      }
      at = next;
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    return at;
  }
  CB_HierarchyHelper* Model(bool withRig) {
    engine::GameObject* model = engine::GameObject::Create("Model");
    auto* helper = model->AddComponent<CB_HierarchyHelper>();
    if (withRig) rig = Make(model->transform(), CB_HierarchyHelper::rootPath);
    return helper;
  }
  engine::Transform* rig = nullptr;
};

TEST_F(HierarchyHelperTest, TheModelRootIsFoundWithoutARigAndOtherPartsOnlyWithOne) {
  CB_HierarchyHelper* helper = Model(false);
  EXPECT_EQ(helper->getParts(Part::Mesh_Root), helper->transform());
  // The result is null because there is no rig root, a case that returns before the cache is
  // written.
  EXPECT_EQ(helper->getParts(Part::Head), nullptr);
  // The miss was not kept: once the rig is there the head is found.
  rig = Make(helper->transform(), CB_HierarchyHelper::rootPath);
  engine::Transform* head = Make(rig, "Spine1_M/Chest_M/Neck_M/Head_M");
  EXPECT_EQ(helper->getParts(Part::Head), head);
}

TEST_F(HierarchyHelperTest, APartIsFoundByOverrideThenPathThenByItsLastNameAnywhere) {
  CB_HierarchyHelper* helper = Model(true);
  // This head lies outside the rig, so the path lookup fails and only the search over the whole
  // model can reach it.
  engine::Transform* moved = Make(helper->transform(), "Elsewhere/Head_M");
  EXPECT_EQ(helper->getParts(Part::Head), moved) << "depth-first search for the path's last name";
  EXPECT_EQ(helper->getParts("Head"), moved) << "a part's name gives the part";

  CB_HierarchyHelper* other = Model(true);
  engine::Transform* chest = Make(rig, "Spine1_M/Chest_M");
  // A head at the standard path is there to compete with the override; without it the check would
  // not show which one wins.
  Make(rig, "Spine1_M/Chest_M/Neck_M/Head_M");
  engine::Transform* custom = Make(other->transform(), "CustomHead");
  other->parts.resize(CB_HierarchyHelper::kPartCount);
  other->parts[static_cast<size_t>(Part::Head)] = engine::Ref<engine::Transform>(custom);
  EXPECT_EQ(other->getParts(Part::Head), custom) << "an authored override wins";
  EXPECT_EQ(other->getParts("Spine1_M/Chest_M"), chest) << "another name is a path below the rig root";
}

TEST_F(HierarchyHelperTest, AMissingWeaponSocketIsMadeOnceUnderTheHand) {
  CB_HierarchyHelper* helper = Model(true);
  engine::Transform* hand = Make(rig, "Spine1_M/Chest_M/Scapula_R/Shoulder_R/Elbow_R/Wrist_R");
  engine::Transform* socket = helper->getParts(Part::Weapon_R);
  ASSERT_TRUE(socket);
  EXPECT_EQ(socket->gameObject()->name(), "Weapon_R");
  EXPECT_EQ(socket->parent(), hand);
  EXPECT_NEAR(socket->localPosition().x, -0.0416f, 1e-6f);
  EXPECT_NEAR(socket->localPosition().z, -0.0153f, 1e-6f);
  EXPECT_EQ(helper->getParts(Part::Weapon_R), socket);
  // A single child shows that the second lookup made no further socket.
  EXPECT_EQ(hand->childCount(), 1);
  // Without a left hand there is no left socket.
  EXPECT_EQ(helper->getParts(Part::Weapon_L), nullptr);
}

}  // namespace
