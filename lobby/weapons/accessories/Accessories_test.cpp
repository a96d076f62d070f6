// The accessory catalogue and the socket configuration, read from the sample game, and the sample
// units' models wearing the sample accessories on the sockets they make.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "assets/CAssetLoader.h"
#include "graphics/characters/CB_HierarchyHelper.h"
#include "battle/units/UnitModelTestSupport.h"
#include "battle/views/CB_AnimationHelper.h"
#include "core/app/CGlobalManager.h"
#include "core/cson/CSON.h"
#include "data/SampleTestSupport.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "graphics/accessories/AccessoryView.h"
#include "graphics/characters/Qv_CharGraphicsController.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"
#include "data/AccessoryDataCache.h"
#include "lobby/weapons/accessories/SocketDataCache.h"

namespace {

void ExpectNear(engine::Vector3 got, engine::Vector3 want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

class AccessoriesTest : public tabletest::SampleFixture {
 protected:
  // The sample game's settings and built-in assets, the unit models beside them, and both caches
  // loaded as the game loads them when it is entered.
  void LoadCaches() {
    models_.emplace();
    SocketDataCache* sockets = CGlobalManager::SocketDataCache();
    AccessoryDataCache* catalogue = CGlobalManager::AccessoryDataCache();
    ASSERT_TRUE(sockets && catalogue);
    ASSERT_TRUE(RunUntilDone(sockets->StartCoroutine(sockets->Init(true))));
    ASSERT_TRUE(RunUntilDone(catalogue->StartCoroutine(catalogue->Init(true))));
  }

  // A sample unit's model wearing the sample accessories that unit wears in the sample game.
  engine::GameObject* Dress(const std::string& unitId, const std::vector<std::string>& accessoryIds) {
    auto model = CAssetLoader::GetAsset<engine::ObjectTemplate>("_prefab" + unitId);
    EXPECT_TRUE(model);
    if (!model) return nullptr;
    engine::GameObject* instance = model->Instantiate(nullptr);
    auto* helper = instance->GetComponent<CB_AnimationHelper>();
    for (const auto& id : accessoryIds) {
      auto record = CGlobalManager::AccessoryDataCache()->GetData(id);
      EXPECT_TRUE(record) << id;
      if (!record) continue;
      helper->AttachAccessoryToPart(record->Part, CAssetLoader::GetAsset<engine::ObjectTemplate>(record->Asset), unitId,
                                    std::nullopt);
    }
    return instance;
  }

  static engine::Transform* Find(engine::GameObject* root, const std::string& name) {
    for (engine::Transform* t : root->GetComponentsInChildren<engine::Transform>(true))
      if (t->gameObject()->name() == name) return t;
    return nullptr;
  }

  std::optional<unittest::UnitModelResources> models_;
};

TEST_F(AccessoriesTest, TheCatalogueReadsItsEntriesAsTheGameConstantsHoldThem) {
  AccessoryDataCache& catalogue = *engine::GameObject::Create("Catalogue")->AddComponent<AccessoryDataCache>();
  auto constants = CSON::LoadCSONByYaml(YAML::Load(R"(
Accessory:
  Accessories:
    - {Id: a, Type: Accessory3D, Asset: m1, Part: HeadAccessory, Category: Head, UnitWhitelist: [_Unit_Aria]}
    - {Id: hidden, Type: Accessory3D, Param: {HideInBundle: true}}
    - {Id: shown, Type: Skin3D, Param: {HideInBundle: !s "true"}}
    - {Id: a, Type: Accessory3D, Asset: m2}
    - just a text
    - {Category: Back}
  AccessoryCategories: [Head, Back]
)"));
  catalogue.Read(*constants);
  ASSERT_TRUE(catalogue.GetData("a"));
  EXPECT_EQ(catalogue.GetData("a")->Asset, "m2") << "a later entry of an id replaces the earlier one";
  EXPECT_TRUE(catalogue.GetData("a")->UnitWhitelist.empty());
  EXPECT_FALSE(catalogue.GetData("hidden")) << "only a true boolean hides an entry";
  ASSERT_TRUE(catalogue.GetData("shown"));
  ASSERT_TRUE(catalogue.GetData(""));
  EXPECT_EQ(catalogue.GetData("")->Category, "Back") << "missing fields are empty texts";
  EXPECT_TRUE(catalogue.GetData("")->Param) << "and an empty parameter object";
  EXPECT_EQ(catalogue.AccessoryMap().size(), 3u);
  EXPECT_EQ(catalogue.AccessoryCategories(), (std::vector<std::string>{"Head", "Back"}));

  // Settings without the object, or with something else under its name, hold no accessory.
  catalogue.Read(*CSON::LoadCSONByYaml(YAML::Load("Accessory: [1, 2]")));
  EXPECT_TRUE(catalogue.AccessoryMap().empty());
  EXPECT_TRUE(catalogue.AccessoryCategories().empty());
}

TEST_F(AccessoriesTest, TheSampleSocketsAreFoundByNameAndByPartAndAMissingConfigurationKeepsThem) {
  LoadCaches();
  SocketDataCache* sockets = CGlobalManager::SocketDataCache();
  SocketTransformData socket;
  ASSERT_TRUE(sockets->TryGetSocketData(CB_HierarchyHelper::Part::BackAccessory, socket));
  EXPECT_EQ(socket.ParentBone, "Spine1_M/Chest_M");
  ASSERT_TRUE(sockets->TryGetSocketData("RingSocket", socket));
  EXPECT_EQ(socket.ParentBone, "Weapon_L");
  EXPECT_FALSE(sockets->TryGetSocketData(CB_HierarchyHelper::Part::Head, socket));

  auto twice = std::make_shared<SocketConfig>();
  twice->SocketTransforms = {{"S", "Head", {}}, {"S", "Hand_Left", {}}};
  sockets->Take(twice);
  ASSERT_TRUE(sockets->TryGetSocketData("S", socket));
  EXPECT_EQ(socket.ParentBone, "Hand_Left") << "a later socket of a name wins";

  models_.reset();
  engine::TempDir empty;
  engine::Resources::SetRoot(empty.path());
  engine::Resources::ClearCache();
  engine::LogCapture log;
  ASSERT_TRUE(RunUntilDone(sockets->StartCoroutine(sockets->Init(true))));
  EXPECT_TRUE(log.Contains("Failed to load SocketConfig"));
  EXPECT_TRUE(sockets->TryGetSocketData("S", socket)) << "the definitions read before stay";
}

TEST_F(AccessoriesTest, SampleUnitsWearTheirAccessoriesOnSocketsPlacedForEachUnit) {
  LoadCaches();
  // The character graphics manager every scene that shows units carries, with the character
  // shaders named as the scenes name them.
  engine::GameObject* managers = engine::GameObject::Create("GraphicsManagers");
  managers->SetActive(false);
  auto* chars = managers->AddComponent<Qv_CharGraphicsManager>();
  chars->CharacterStandard = "Velmora/_TarnwickCore/Character/Standard";
  chars->CharacterTransparent = "Velmora/_TarnwickCore/Character/Transparent";
  managers->SetActive(true);
  engine::LogCapture log;
  engine::GameObject* aria = Dress("_Unit_Aria", {"_Item_Acc_Cape", "_Item_Ring_Ruby", "_Item_Acc_Feather"});
  engine::GameObject* bram = Dress("_Unit_Bram", {"_Item_Acc_Cape"});
  ASSERT_TRUE(aria && bram);

  // The back slot is made under the chest: the socket's place, plus Bram's own for his build.
  engine::Transform* ariaBack = Find(aria, "BackAccessory");
  engine::Transform* bramBack = Find(bram, "BackAccessory");
  ASSERT_TRUE(ariaBack && bramBack);
  EXPECT_EQ(ariaBack->parent()->gameObject()->name(), "Chest_M");
  ExpectNear(ariaBack->localPosition(), {0, 0.05f, -0.12f}, "Aria's back slot");
  ExpectNear(bramBack->localPosition(), {0, 0.07f, -0.17f}, "Bram's back slot");
  ExpectNear(bramBack->localScale(), {1.1f, 1.1f, 1.1f}, "Bram's back slot");

  // The cape sits at its default plus the wearer's correction.
  engine::Transform* ariaCape = ariaBack->childCount() > 0 ? ariaBack->GetChild(0) : nullptr;
  engine::Transform* bramCape = bramBack->childCount() > 0 ? bramBack->GetChild(0) : nullptr;
  ASSERT_TRUE(ariaCape && bramCape);
  ExpectNear(ariaCape->localPosition(), {0, -0.04f, 0.02f}, "Aria's cape");
  ExpectNear(ariaCape->localScale(), {0.9f, 0.9f, 0.9f}, "Aria's cape");
  ExpectNear(bramCape->localPosition(), {0, -0.01f, -0.02f}, "Bram's cape");
  ExpectNear(bramCape->localScale(), {1.2f, 1.0f, 1.2f}, "Bram's cape");
  ASSERT_TRUE(ariaCape->gameObject()->GetComponent<AccessoryView>());
  EXPECT_EQ(ariaCape->gameObject()->GetComponent<AccessoryView>()->unitId(), "_Unit_Aria");
  // Each wears it as a cape: its cloth hangs from the chest down the back (the face looks toward
  // -z), never over the head nor below the feet.
  for (const auto& [wearer, cape] : {std::pair{aria, ariaCape}, std::pair{bram, bramCape}}) {
    SCOPED_TRACE(wearer->name());
    engine::Transform* cloth = cape->Find("Cloth");
    engine::Transform* head = Find(wearer, "Head_M");
    ASSERT_TRUE(cloth && head);
    float top = -1e9f, bottom = 1e9f, depth = 0.0f;
    for (int corner = 0; corner < 8; ++corner) {
      const engine::Vector3 at = cloth->TransformPoint(
          {corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f, corner & 4 ? 0.5f : -0.5f});
      top = std::max(top, at.y);
      bottom = std::min(bottom, at.y);
      depth += at.z / 8.0f;
    }
    EXPECT_LT(top, head->position().y) << "the cloth stands over the head";
    EXPECT_GT(bottom, wearer->transform()->position().y) << "the cloth reaches below the feet";
    EXPECT_GT(depth, wearer->transform()->position().z) << "the cloth hangs in front of the wearer";
  }

  // The ring's socket hangs under the left weapon socket, which is made under the hand first; the
  // ring has no offset of its own and sits at its socket with a bare view.
  engine::Transform* ring = Find(aria, "RingSocket");
  ASSERT_TRUE(ring);
  EXPECT_EQ(ring->parent()->gameObject()->name(), "Weapon_L");
  EXPECT_EQ(ring->parent()->parent()->gameObject()->name(), "Wrist_L");
  ExpectNear(ring->localScale(), {0.5f, 0.5f, 0.5f}, "the ring's socket");
  ASSERT_EQ(ring->childCount(), 1);
  EXPECT_TRUE(ring->GetChild(0)->gameObject()->GetComponent<AccessoryView>());
  ExpectNear(ring->GetChild(0)->localPosition(), {0, 0, 0}, "the ring");

  // Aria's head slot is higher than the socket says, and the feather leans on it by its default.
  engine::Transform* head = Find(aria, "HeadAccessory");
  ASSERT_TRUE(head);
  ExpectNear(head->localPosition(), {0, 0.22f, 0.02f}, "Aria's head slot");

  // Once a frame has passed, the look of each unit takes its accessories' renderers.
  Step();
  auto* look = aria->GetComponent<Qv_CharGraphicsController>();
  ASSERT_TRUE(look && look->accessoryRenderers);
  // The cape's cloth and its trailing charm, the ring and the feather.
  EXPECT_EQ(look->accessoryRenderers->size(), 4u);
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u) << (log.Entries().empty() ? "" : log.Entries().front().message);
}

}  // namespace
