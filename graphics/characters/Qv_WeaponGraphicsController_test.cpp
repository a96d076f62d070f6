/*
 * Checks the weapon's switch burst on small models, with the burst template read from a temporary
 * asset folder. The fixture writes that asset and points the resource root at it, Weapon builds a
 * model with a plain or a skinned mesh, and Bursts counts the live copies under it. The tests
 * cover replacing and removing a burst, a copied weapon, and the cases that place nothing.
 */
#include "graphics/characters/Qv_WeaponGraphicsController.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/Mesh.h"

#include <fstream>
#include <memory>
#include <string>

#include "engine/app/Resources.h"
#include "engine/assets/Asset.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/TempDir.h"

namespace {

class WeaponSwitchTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The burst's template among the built-in assets, read by the client's template reader.
    engine::DataAsset burst{"fx_TestBurst", {}};
    burst.parts.push_back(std::make_shared<engine::TextAsset>(
        engine::TextAsset{"template", "name: fx_TestBurst\ncomponents:\n  - type: ParticleSystem\n"}));
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before anything loads it.
    std::ofstream(dir_.path() + "/fx_TestBurst.asset", std::ios::binary) << engine::Resources::Encode(burst);
    engine::Resources::SetRoot(dir_.path());
    engine::Resources::ClearCache();
  }
  void TearDown() override {
    // The resource root is static state that outlives the fixture, while dir_ goes away with it,
    // so the root is taken off that folder here.
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
    EngineFixture::TearDown();
  }
  // rendererComponent is left for the class to find. The mesh sits on a child object, so a lookup
  // on the root alone would miss it.
  Qv_WeaponGraphicsController* Weapon(bool skinned) {
    auto* root = engine::GameObject::Create("Weapon");
    auto* mesh = engine::GameObject::Create("Mesh");
    mesh->transform()->SetParent(root->transform(), false);
    // Each renderer holds its shape as the engine keeps it: a skinned renderer its own mesh, a
    // plain renderer the mesh of its object's filter.
    auto shape = std::make_shared<engine::Mesh>();
    shape->SetVertices({engine::Vector3(0, 0, 0), engine::Vector3(1, 0, 0), engine::Vector3(0, 1, 0)});
    // The newest mesh is last, so meshes_.back() belongs to the weapon built most recently.
    meshes_.push_back(shape);
    if (skinned) {
      mesh->AddComponent<engine::SkinnedMeshRenderer>()->sharedMesh = shape;
    } else {
      mesh->AddComponent<engine::MeshFilter>()->mesh = shape;
      mesh->AddComponent<engine::MeshRenderer>();
    }
    auto* look = root->AddComponent<Qv_WeaponGraphicsController>();
    look->spawnWeaponParticle.id = "fx_TestBurst";
    return look;
  }
  // Looks at direct children, which is where the burst is placed. A burst handed to Destroy can
  // still be a child until the engine removes it, so pending ones are left out; the first test
  // counts without stepping a frame.
  static int Bursts(const Qv_WeaponGraphicsController* look) {
    int n = 0;
    const engine::Transform* t = look->transform();
    for (int i = 0; i < t->childCount(); ++i)
      if (t->GetChild(i)->gameObject()->name() == "fx_TestBurst" && !t->GetChild(i)->gameObject()->IsPendingDestroy()) ++n;
    return n;
  }
  engine::TempDir dir_;
  std::vector<std::shared_ptr<engine::Mesh>> meshes_;
};

TEST_F(WeaponSwitchTest, OneBurstAtATimeEmittedFromTheWeaponsOwnRenderer) {
  for (bool skinned : {false, true}) {
    Qv_WeaponGraphicsController* look = Weapon(skinned);
    look->PlaySwitchWeaponVfxOnce();
    look->PlaySwitchWeaponVfxOnce();
    EXPECT_EQ(Bursts(look), 1) << "the second switch removes the first burst";
    ASSERT_TRUE(look->spawnedParticle);
    // One play after two switches shows that the reference names the fresh copy and not the first
    // burst played again.
    EXPECT_EQ(look->spawnedParticle->PlayCount(), 1);
    EXPECT_EQ(look->spawnedParticle->shape.shapeType, skinned ? engine::ParticleSystem::ShapeType::SkinnedMeshRenderer
                                                                 : engine::ParticleSystem::ShapeType::MeshRenderer);
    EXPECT_EQ(look->spawnedParticle->shape.renderer.Get(), look->rendererComponent.Get());
    EXPECT_EQ(look->spawnedParticle->shape.mesh, meshes_.back()) << "the burst comes off the weapon's mesh";
    EXPECT_EQ(look->spawnedParticle->transform()->localPosition(), engine::Vector3());
    look->enabled(false);
    EXPECT_EQ(Bursts(look), 0) << "put away, the weapon takes its burst with it";
  }
}

TEST_F(WeaponSwitchTest, ACopyOfTheWeaponLeavesTheOriginalsBurstAlone) {
  // A unit's preview copies its model, the weapon's look with it, which still names the burst
  // under the original: putting the copy away must not reach outside it.
  auto* holder = engine::GameObject::Create("Unit");
  Qv_WeaponGraphicsController* look = Weapon(false);
  look->transform()->SetParent(holder->transform(), false);
  look->PlaySwitchWeaponVfxOnce();
  engine::GameObject* copy = engine::Object::Instantiate(look->gameObject());
  ASSERT_TRUE(copy);
  // spawnedParticle is not among the class's Fields, so the test sets the shared reference itself
  // and does not count on Instantiate to carry it over.
  copy->GetComponent<Qv_WeaponGraphicsController>()->spawnedParticle = look->spawnedParticle;
  copy->SetActive(false);
  Step();
  // The burst's ancestors are Weapon and then Unit, and the copy is not among them. The climb
  // therefore ends at Unit, and without the last parent test in StopAllSwitchWeaponVfxNow the
  // whole unit would be destroyed.
  EXPECT_FALSE(holder->IsPendingDestroy());
  EXPECT_TRUE(engine::GameObject::Find("Unit"));
  EXPECT_EQ(Bursts(look), 1);
}

TEST_F(WeaponSwitchTest, NoTemplateOrNoMeshPlacesNothing) {
  engine::LogCapture log;
  Qv_WeaponGraphicsController* bare = Weapon(false);
  bare->spawnWeaponParticle.id.clear();
  bare->PlaySwitchWeaponVfxOnce();
  EXPECT_EQ(log.Count(engine::LogType::Warning, "Weapon do not have spawnWeaponParticle"), 1u);
  EXPECT_EQ(Bursts(bare), 0);

  auto* root = engine::GameObject::Create("Weapon");
  // This is a renderer, so the lookup accepts it, but it is neither of the two mesh kinds. The
  // case gets past finding a renderer and stops at its type.
  root->AddComponent<engine::ParticleSystemRenderer>();
  auto* odd = root->AddComponent<Qv_WeaponGraphicsController>();
  odd->spawnWeaponParticle.id = "fx_TestBurst";
  odd->PlaySwitchWeaponVfxOnce();
  odd->PlaySwitchWeaponVfxOnce();
  EXPECT_EQ(log.Count(engine::LogType::Warning, "no mesh renderer to emit the switch effect from"), 1u) << "said once";
  EXPECT_EQ(Bursts(odd), 0);
}

}  // namespace
