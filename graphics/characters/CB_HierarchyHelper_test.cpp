/*
 * Builds small models from bare objects and checks where each lookup ends: override, rig path,
 * search by name, defined socket or socket under the hand. Make lays down the bones a case needs,
 * and Model adds the helper, with or without the rig root. Repeated calls and child counts show
 * which results are kept and which are tried again.
 */
#include "graphics/characters/CB_HierarchyHelper.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "engine/object/GameObject.h"
#include "engine/base/Debug.h"
#include "engine/testing/EngineFixture.h"

namespace {

using Part = CB_HierarchyHelper::Part;

class HierarchyHelperTest : public engine::testing::EngineFixture {
 protected:
  // An object named by the last piece of path under parent, with every object on the way.
  static engine::Transform* Make(engine::Transform* parent, const std::string& path) {
    engine::Transform* at = parent;
    size_t start = 0;
    while (start <= path.size()) {
      // "Hip_L/Knee_L" gives "Hip_L" with the next start at 6, then "Knee_L", where no slash is
      // left and the loop ends.
      const size_t slash = path.find('/', start);
      const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      // Existing objects are reused, so two paths with the same beginning share their bones
      // instead of growing twins.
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
    // The fixture holds one rig: a second call with a rig points it at the newer model, and later
    // bones go there.
    if (withRig) rig = Make(model->transform(), CB_HierarchyHelper::rootPath);
    return helper;
  }
  engine::Transform* rig = nullptr;
};

TEST_F(HierarchyHelperTest, TheModelRootIsFoundWithoutARigAndOtherPartsOnlyWithOne) {
  CB_HierarchyHelper* helper = Model(false);
  EXPECT_EQ(helper->getParts(Part::Mesh_Root), helper->transform());
  // No rig root exists yet, so the lookup returns before it stores anything.
  EXPECT_EQ(helper->getParts(Part::Head), nullptr);
  // The miss was not kept: once the rig is there the head is found.
  rig = Make(helper->transform(), CB_HierarchyHelper::rootPath);
  engine::Transform* head = Make(rig, "Spine1_M/Chest_M/Neck_M/Head_M");
  EXPECT_EQ(helper->getParts(Part::Head), head);
}

TEST_F(HierarchyHelperTest, APartIsFoundByOverrideThenPathThenByItsLastNameAnywhere) {
  CB_HierarchyHelper* helper = Model(true);
  // The rig root has no children here, so the standard path fails and the search from the model's
  // root decides.
  engine::Transform* moved = Make(helper->transform(), "Elsewhere/Head_M");
  EXPECT_EQ(helper->getParts(Part::Head), moved) << "depth-first search for the path's last name";
  EXPECT_EQ(helper->getParts("Head"), moved) << "a part's name gives the part";

  CB_HierarchyHelper* other = Model(true);
  engine::Transform* chest = Make(rig, "Spine1_M/Chest_M");
  // The standard head bone exists as well, so the override is tested against a path that would
  // match.
  Make(rig, "Spine1_M/Chest_M/Neck_M/Head_M");
  engine::Transform* custom = Make(other->transform(), "CustomHead");
  other->parts.resize(CB_HierarchyHelper::kPartCount);
  other->parts[static_cast<size_t>(Part::Head)] = engine::Ref<engine::Transform>(custom);
  EXPECT_EQ(other->getParts(Part::Head), custom) << "an authored override wins";
  // This is no name of a part, so it goes straight to the search below the rig root.
  EXPECT_EQ(other->getParts("Spine1_M/Chest_M"), chest) << "another name is a path below the rig root";
}

TEST_F(HierarchyHelperTest, AMissingWeaponSocketIsMadeOnceUnderTheHand) {
  CB_HierarchyHelper* helper = Model(true);
  engine::Transform* hand = Make(rig, "Spine1_M/Chest_M/Scapula_R/Shoulder_R/Elbow_R/Wrist_R");
  engine::Transform* socket = helper->getParts(Part::Weapon_R);
  ASSERT_TRUE(socket);
  EXPECT_EQ(socket->gameObject()->name(), "Weapon_R");
  EXPECT_EQ(socket->parent(), hand);
  // Both x and z have the opposite sign of the left hand's values.
  EXPECT_NEAR(socket->localPosition().x, -0.0416f, 1e-6f);
  EXPECT_NEAR(socket->localPosition().z, -0.0153f, 1e-6f);
  EXPECT_EQ(helper->getParts(Part::Weapon_R), socket);
  // A second socket made by the repeated call would raise this count to 2.
  EXPECT_EQ(hand->childCount(), 1);
  // Without a left hand there is no left socket.
  EXPECT_EQ(helper->getParts(Part::Weapon_L), nullptr);
}

TEST_F(HierarchyHelperTest, SocketsAreMadeUnderTheirParentsFirstAndALoopOfParentsIsRefused) {
  using Socket = CB_HierarchyHelper::SocketData;
  // Each entry gives name, parent, position, angles and scale. Halo needs HeadAccessory, which
  // needs the head bone; LoopA and LoopB name each other.
  std::map<std::string, Socket> sockets = {
      {"HeadAccessory", {"HeadAccessory", "Head", {0.0f, 0.1f, 0.0f}, {}, {1.0f, 1.0f, 1.0f}}},
      {"Halo", {"Halo", "HeadAccessory", {0.0f, 0.5f, 0.0f}, {}, {2.0f, 2.0f, 2.0f}}},
      {"LoopA", {"LoopA", "LoopB", {}, {}, {1.0f, 1.0f, 1.0f}}},
      {"LoopB", {"LoopB", "LoopA", {}, {}, {1.0f, 1.0f, 1.0f}}},
      {"Orphan", {"Orphan", "NoSuchBone", {}, {}, {1.0f, 1.0f, 1.0f}}}};
  int asked = 0;
  // Captures this test's locals by reference, so it may be called only while they live.
  CB_HierarchyHelper::SocketLookup() = [&](const std::string& name) -> std::optional<Socket> {
    ++asked;
    auto it = sockets.find(name);
    return it == sockets.end() ? std::nullopt : std::optional<Socket>(it->second);
  };
  CB_HierarchyHelper* helper = Model(true);
  engine::Transform* head = Make(rig, "Spine1_M/Chest_M/Neck_M/Head_M");

  // Halo asks for HeadAccessory, which asks for Head and finds the bone; the objects are then made
  // from the head outwards.
  engine::Transform* halo = helper->getParts("Halo");
  ASSERT_TRUE(halo);
  engine::Transform* slot = halo->parent();
  EXPECT_EQ(slot->gameObject()->name(), "HeadAccessory");
  EXPECT_EQ(slot->parent(), head);
  // The parent's name was read as a part, so the slot was stored under that part and is not made
  // again.
  EXPECT_EQ(helper->getParts(Part::HeadAccessory), slot) << "the part's socket is the one made for the chain";
  EXPECT_EQ(halo->localScale(), (engine::Vector3{2.0f, 2.0f, 2.0f}));
  EXPECT_EQ(helper->getParts("Halo"), halo) << "made once";
  EXPECT_EQ(head->childCount(), 1);

  engine::LogCapture logs;
  EXPECT_EQ(helper->getParts("LoopA"), nullptr);
  // LoopA asks for LoopB, which asks for LoopA again. Only that third step logs; the other two
  // just pass the missing parent back.
  EXPECT_EQ(logs.Count(engine::LogType::Error, "hangs under itself"), 1u);
  EXPECT_EQ(helper->getParts("Orphan"), nullptr);
  // A socket whose parent was missing is asked again later: it was not kept as missing.
  const int before = asked;
  helper->getParts("Orphan");
  // The repeat asks for Orphan once more, while NoSuchBone, which no socket defines, is already
  // stored as empty.
  EXPECT_GT(asked, before);
}

}  // namespace
