/*
 * Exercises the weapon component and its attachment markers on small object trees built in the
 * engine fixture. The first two tests cover which renderer is chosen and that Show toggles its
 * object alone; the third covers renaming and moving marked objects beside the weapon.
 */
#include "battle/units/CB_Weapon.h"

#include <gtest/gtest.h>

#include "engine/object/Transform.h"
#include "engine/testing/EngineFixture.h"

namespace {

using engine::GameObject;

// A scene object under a parent.
GameObject* Child(const char* name, engine::Transform* parent) {
  GameObject* go = GameObject::Create(name);
  // With false the child keeps its local placement, so a new child sits at its parent's origin.
  go->transform()->SetParent(parent, false);
  return go;
}

class WeaponObjectTest : public engine::testing::EngineFixture {};

TEST_F(WeaponObjectTest, ShowTogglesTheMeshObject) {
  GameObject* weapon = GameObject::Create("Sword");
  auto* w = weapon->AddComponent<CB_Weapon>();
  w->Show(false);  // no renderer yet: nothing to do
  w->MeshRenderer = Child("Mesh", weapon->transform())->AddComponent<engine::MeshRenderer>();
  w->Show(false);
  EXPECT_FALSE(w->MeshRenderer->gameObject()->activeSelf());
  w->Show(true);
  EXPECT_TRUE(w->MeshRenderer->gameObject()->activeSelf());
}

TEST_F(WeaponObjectTest, AWeaponDrawnByASkinnedMeshIsShownAndHiddenThroughItsSkinnedRenderer) {
  GameObject* weapon = GameObject::Create("Whip");
  auto* w = weapon->AddComponent<CB_Weapon>();
  // A sibling without a renderer, there to show that hiding the mesh leaves the rest of the weapon
  // active.
  GameObject* bones = Child("Bones", weapon->transform());
  GameObject* mesh = Child("Mesh", weapon->transform());
  auto* skinned = mesh->AddComponent<engine::SkinnedMeshRenderer>();
  ASSERT_EQ(w->WeaponRenderer(), skinned);
  w->Show(false);
  EXPECT_FALSE(mesh->activeSelf());
  EXPECT_TRUE(bones->activeSelf()) << "only the drawn part is hidden";
  ASSERT_EQ(w->WeaponRenderer(), skinned) << "a hidden skinned renderer is still found, so it can be shown again";
  w->Show(true);
  EXPECT_TRUE(mesh->activeSelf());
  // A named plain renderer is the one that draws.
  w->MeshRenderer = Child("Plain", weapon->transform())->AddComponent<engine::MeshRenderer>();
  // The skinned renderer is still below the weapon, so this proves that the plain one takes
  // precedence.
  EXPECT_EQ(w->WeaponRenderer(), w->MeshRenderer.Get());
}

TEST_F(WeaponObjectTest, AttachmentsMoveUpBesideTheWeaponAndTakeTheirNames) {
  GameObject* hand = GameObject::Create("Hand_R");
  GameObject* weapon = Child("Bow", hand->transform());
  GameObject* string = Child("String", weapon->transform());
  GameObject* quiver = Child("Quiver", string->transform());
  // Hand, weapon and string all sit at the origin, so this local position is also the world
  // position (1, 2, 3) expected after the move.
  quiver->transform()->localPosition({1, 2, 3});
  // One marker renames and moves its object; an inactive one still counts; one without a target
  // is skipped.
  auto* a = string->AddComponent<CB_WeaponAttachment>();
  a->moveToRoot = quiver;
  a->renameGameObject = "Weapon_Quiver";
  GameObject* tip = Child("Tip", weapon->transform());
  tip->SetActive(false);
  auto* b = tip->AddComponent<CB_WeaponAttachment>();
  // This marker targets its own inactive object and gives no name, so the object should move yet
  // stay "Tip".
  b->moveToRoot = tip;
  weapon->AddComponent<CB_WeaponAttachment>();

  CB_WeaponAttachment::ApplyAll(weapon);
  EXPECT_EQ(quiver->name(), "Weapon_Quiver");
  EXPECT_EQ(quiver->transform()->parent(), hand->transform());
  EXPECT_EQ(quiver->transform()->position(), engine::Vector3(1, 2, 3)) << "the world placement stays";
  EXPECT_EQ(tip->name(), "Tip");
  EXPECT_EQ(tip->transform()->parent(), hand->transform());
  // A null weapon is accepted and does nothing.
  CB_WeaponAttachment::ApplyAll(nullptr);
}

}  // namespace
