// The forge's flows from its pages against the local server: the recipe list's forge request
// adds a running request, schedules its finish notification and remembers its id; a boost
// finishes it and drops the notification; the request page's redeem brings the weapon; its buy
// row buys one more slot. The redeemed weapon goes to the history with its experience, and the
// furnace level it raises is announced.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "core/device/CPlayerPrefs.h"
#include "data/CDatabase.h"
#include "engine/app/Resources.h"
#include "engine/base/ResetRegistry.h"
#include "engine/object/GameObject.h"
#include "lobby/weapons/forge/CL_ForgeRequest.h"
#include "lobby/weapons/forge/CL_ForgeRequest_FurnaceHistory.h"
#include "lobby/weapons/forge/CL_ForgeRequest_ItemList.h"
#include "net/CGameServer_CForge.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CWeaponInventory.h"
#include "player/PlayerServerTestSupport.h"
#include "services/device/CNotificationManager.h"

namespace {

class ForgeFlowServerTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    engine::ResetRegistry::ResetAll();
    LocalServerFixture::SetUp();
    static int runs = 0;
    ASSERT_FALSE(LogIn("forgeflow_" + std::to_string(++runs)).empty());
    auto* tables = engine::GameObject::Create("CDatabase")->AddComponent<CDatabase>();
    RunUntilDone(tables->StartCoroutine(tables->LoadAssetOnEnteringGame(true)));
    auto fetch = CGlobalManager::GameServer()->Forge()->API_Fetch();
    Run(fetch->Request());
    ASSERT_FALSE(fetch->isError()) << fetch->ToString();
    engine::GameObject* go = engine::GameObject::Create("ForgeRequest");
    request = go->AddComponent<CL_ForgeRequest>();
    list = engine::GameObject::Create("ForgeItemList")->AddComponent<CL_ForgeRequest_ItemList>();
  }
  void TearDown() override {
    CDatabase::UnloadAll();
    LocalServerFixture::TearDown();
    engine::Resources::SetRoot("");
    engine::ResetRegistry::ResetAll();
  }
  CPlayerInfo::CForge* Forge() { return CGlobalManager::PlayerInfo()->Forge().get(); }
  CL_ForgeRequest* request = nullptr;
  CL_ForgeRequest_ItemList* list = nullptr;
};

TEST_F(ForgeFlowServerTest, AForgedRequestIsBoostedAndRedeemed) {
  // The new player's blueprint opens the repair recipe, its iron and coins pay for it.
  auto recipe = CDatabase::Recipe().GetData("_Recipe_Repair");
  ASSERT_TRUE(recipe);
  list->ForgeWeapon(recipe, 1, CPlayerInfo::CForge::EForgeType::NORMAL);
  ASSERT_TRUE(StepUntil([&] { return !Forge()->GetAllForgeRequest().empty(); }));
  auto running = Forge()->GetAllForgeRequest().front();
  const std::string id = running->ForgeRequestId();
  EXPECT_TRUE(running->IsEnded()) << "still running";
  ASSERT_TRUE(CPlayerPrefs::HasPlayerPrefs("Notification_Forge", id));
  const auto& pending = CGlobalManager::Notification()->GetPendingNotifications();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending.front().Group, CNotificationManager::ForgeReminderChannelId);

  request->BoostForgeRequest(running);
  ASSERT_TRUE(StepUntil([&] {
    auto r = Forge()->GetForgeRequest(id);
    return r && !r->IsEnded();
  }));
  ASSERT_TRUE(StepUntil([&] { return !CPlayerPrefs::HasPlayerPrefs("Notification_Forge", id); }));
  EXPECT_TRUE(CGlobalManager::Notification()->GetPendingNotifications().empty());

  engine::GameObject* historyObject = engine::GameObject::Create("FurnaceHistory");
  historyObject->transform()->SetParent(request->transform(), false);
  std::vector<std::array<int32_t, 4>> levelUps;
  const int sub = Forge()->OnForgeLevelUp.Add([&](int32_t a, int32_t b, int32_t c, int32_t d) { levelUps.push_back({a, b, c, d}); });
  const int32_t levelBefore = Forge()->ForgeLevel();
  const int32_t slots = Forge()->MaxForgeRequest();
  const size_t weapons = CGlobalManager::PlayerInfo()->WeaponInventory()->GetAllWeapons(false).size();
  request->RedeemForgeRequest(Forge()->GetForgeRequest(id));
  ASSERT_TRUE(StepUntil([&] { return Forge()->GetAllForgeRequest().empty(); }));
  ASSERT_TRUE(StepUntil([&] { return request->LastRedeemed().size() == 1; }));
  EXPECT_EQ(CGlobalManager::PlayerInfo()->WeaponInventory()->GetAllWeapons(false).size(), weapons + 1);
  EXPECT_TRUE(CGlobalManager::PlayerInfo()->WeaponInventory()->GetWeaponByInvId(request->LastRedeemed().front(), false));

  // The history takes the weapon with the experience the server granted for it.
  CL_ForgeRequest_FurnaceHistory* history = request->FurnaceHistory();
  ASSERT_NE(history, nullptr);
  ASSERT_TRUE(StepUntil([&] { return history->Handed().size() == 1; }));
  EXPECT_EQ(history->Handed().front().WeaponInvId, request->LastRedeemed().front());
  ASSERT_EQ(history->Handed().front().Exp.size(), 1u);
  EXPECT_GT(history->Handed().front().Exp.front().Exp, 0);
  // The experience raised the furnace from its first level: announced once, with the slot counts.
  ASSERT_GT(Forge()->ForgeLevel(), levelBefore);
  ASSERT_EQ(levelUps.size(), 1u);
  EXPECT_EQ(levelUps.front(), (std::array<int32_t, 4>{levelBefore, Forge()->ForgeLevel(), slots, Forge()->MaxForgeRequest()}));
  Forge()->OnForgeLevelUp.Remove(sub);
}

TEST_F(ForgeFlowServerTest, TheBuyRowBuysOneSlotAndTheServerMergesIt) {
  const int32_t slots = Forge()->MaxForgeRequest();
  ASSERT_GT(Forge()->AddableForgeSlot(), 0);
  request->PurchaseSlot();
  ASSERT_TRUE(StepUntil([&] { return Forge()->MaxForgeRequest() == slots + 1; }));
  EXPECT_EQ(Forge()->GetRawData()->AdditionalForgeSlot, 1);
}

}  // namespace
