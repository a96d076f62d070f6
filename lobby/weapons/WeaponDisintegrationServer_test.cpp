// The weapon inventory's disintegration against the local server: the copies go, the yield comes
// back into the player's items through the reply's sections, and a list with an id that is no
// decimal number sends nothing.
#include <gtest/gtest.h>

#include "engine/app/Resources.h"
#include "engine/base/ResetRegistry.h"
#include "engine/object/GameObject.h"
#include "lobby/weapons/CL_WeaponInventoryPage.h"
#include "net/CGameServer_WeaponInventory.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/PlayerServerTestSupport.h"

namespace {

class WeaponDisintegrationServerTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    // The server judges a weapon by the sample game's design data.
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    engine::ResetRegistry::ResetAll();
    LocalServerFixture::SetUp();
    static int runs = 0;
    ASSERT_FALSE(LogIn("disintegrate_" + std::to_string(++runs)).empty());
    auto fetch = CGlobalManager::GameServer()->WeaponInventory()->API_Fetch();
    Run(fetch->Request());
    ASSERT_FALSE(fetch->isError()) << fetch->ToString();
    page = engine::GameObject::Create("WeaponInventory")->AddComponent<CL_WeaponInventoryPage>();
  }
  void TearDown() override {
    LocalServerFixture::TearDown();
    engine::Resources::SetRoot("");
    engine::ResetRegistry::ResetAll();
  }
  static int32_t Held(const char* item) {
    auto held = CPlayerInfo::CurrentInventory().GetAItemByItemId(item, CPlayerInfo::CInventory::EItemType::item,
                                                                CPlayerInfo::CInventory::EInventoryType::REGULAR);
    return held ? held->Quantity : 0;
  }
  static bool Owns(const char* invId) {
    return CGlobalManager::PlayerInfo()->WeaponInventory()->GetWeaponByInvId(invId, false) != nullptr;
  }
  CL_WeaponInventoryPage* page = nullptr;
};

TEST_F(WeaponDisintegrationServerTest, TheCopiesGoAndTheirYieldArrives) {
  ASSERT_TRUE(Owns("4"));
  const int32_t iron = Held("_Item_Iron");
  bool succeeded = false;
  std::string failed;
  RunUntilDone(page->StartCoroutine(
      page->Disintegrate({"4"}, [&] { succeeded = true; }, [&](const std::string& err) { failed = err; })));
  EXPECT_TRUE(succeeded) << failed;
  EXPECT_FALSE(Owns("4"));
  EXPECT_EQ(Held("_Item_Iron"), iron + 5) << "a sword of rarity 3 gives 5 iron";
}

// An id that reads as no number goes to the server as 0, which names no copy: the server refuses
// the whole list and the page reports its code.
TEST_F(WeaponDisintegrationServerTest, AnIdThatIsNoNumberGoesAsZeroAndTheServerRefusesTheList) {
  bool succeeded = false;
  std::string failed;
  RunUntilDone(page->StartCoroutine(page->Disintegrate({"4", "x5"}, [&] { succeeded = true; }, [&](const std::string& err) { failed = err; })));
  EXPECT_FALSE(succeeded);
  EXPECT_EQ(failed, "ERROR_WEAPON_NOT_FOUND");
  EXPECT_TRUE(Owns("4"));
  // A refused request keeps the copy and reports the server's code.
  failed.clear();
  RunUntilDone(page->StartCoroutine(page->Disintegrate({"999999"}, nullptr, [&](const std::string& err) { failed = err; })));
  EXPECT_EQ(failed, "ERROR_WEAPON_NOT_FOUND");
}

}  // namespace
