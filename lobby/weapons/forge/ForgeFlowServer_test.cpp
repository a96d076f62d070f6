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
#include "lobby/weapons/forge/CL_ForgeRequest_RequestList.h"
#include "lobby/weapons/forge/CL_ForgeRequest_RequestListItem.h"
#include "engine/assets/ObjectTemplate.h"
#include "ui/widgets/CUI_UGUIButton.h"
#include "net/CGameServer_CForge.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CWeaponInventory.h"
#include "player/PlayerServerTestSupport.h"
#include "publish/kits/CAnalyticsEventType.h"
#include "server/game/PlayerStore.h"
#include "services/analytics/CAnalyticsManager.h"
#include "services/device/CNotificationManager.h"
#include "ui/popups/CUI_CostBox.h"
#include "ui/popups/CUI_CostBox_Cost.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/widgets/IUI_Button.h"

namespace {

// Each test gets a new player of its own, logged in to the local server, with the data tables
// loaded and the forge's state fetched. The page and the recipe list here are bare components
// without the shipped layout, so a test that needs rows or buttons has to load the template
// itself.
class ForgeFlowServerTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    engine::ResetRegistry::ResetAll();
    LocalServerFixture::SetUp();
    // gtest builds a new fixture for each test, so only a static counter lasts between them: the
    // accounts become forgeflow_1, forgeflow_2 and so on, and no test meets the requests or slots
    // of another.
    static int runs = 0;
    playerId_ = LogIn("forgeflow_" + std::to_string(++runs));
    ASSERT_FALSE(playerId_.empty());
    auto* tables = engine::GameObject::Create("CDatabase")->AddComponent<CDatabase>();
    RunUntilDone(tables->StartCoroutine(tables->LoadAssetOnEnteringGame(true)));
    // The tests read the forge's state from their first lines on, so it has to be fetched here. A
    // fatal failure in SetUp keeps gtest from running the test's body.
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
  // Asked for afresh at each use, so that no test holds the raw pointer across a server answer.
  CPlayerInfo::CForge* Forge() { return CGlobalManager::PlayerInfo()->Forge().get(); }
  // Null while there is no overlay or while something other than a cost box is on top, so it can
  // be polled until the box appears.
  static CUI_CostBox* TopCostBox() {
    CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
    return overlay ? dynamic_cast<CUI_CostBox*>(overlay->GetLastItem()) : nullptr;
  }
  // Waits for the cost box, checks what it asks for, and answers it as the player would.
  void AnswerCostBox(const std::string& itemId, int32_t usage, bool yes) {
    // A failed ASSERT leaves only this helper, not the test that called it; the test then runs on
    // to its own checks.
    ASSERT_TRUE(StepUntil([&] { return TopCostBox() != nullptr; })) << "no price was shown for " << itemId;
    StepSeconds(0.4);
    CUI_CostBox* box = TopCostBox();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->costList.size(), 1u);
    ASSERT_TRUE(box->costList.front());
    EXPECT_EQ(box->costList.front()->GetItemId(), itemId);
    EXPECT_EQ(box->costList.front()->GetUsage(), usage);
    (yes ? box->Yes : box->No)->SimulateClickOnce();
    StepFrames(3);
  }
  // Counts from the server's start, by exact path. A test that may have sent the same path before
  // has to compare with an earlier count.
  size_t Sent(const std::string& path) const {
    size_t n = 0;
    for (const auto& r : srv_.Requests()) n += r.path == path;
    return n;
  }
  // Writes the items straight into the server's store, then fetches the user: without the fetch
  // the client would not have heard of them when it checks what the player can pay.
  void Give(const std::string& itemId, int32_t quantity) {
    OnServer([&](server::GameDatabase::Transaction& t) { server::PlayerStore::AddItem(t, std::stoll(playerId_), itemId, "item", quantity); });
    auto fetch = CGlobalManager::GameServer()->User()->API_Fetch();
    Run(fetch->Request());
  }
  std::string playerId_;
  CL_ForgeRequest* request = nullptr;
  CL_ForgeRequest_ItemList* list = nullptr;
};

TEST_F(ForgeFlowServerTest, AForgedRequestIsBoostedAndRedeemed) {
  // The new player's blueprint opens the repair recipe, its iron and coins pay for it.
  auto recipe = CDatabase::Recipe().GetData("_Recipe_Repair");
  ASSERT_TRUE(recipe);
  list->ForgeWeapon(recipe, 1, CPlayerInfo::CForge::EForgeType::NORMAL);
  // The call returns before the server has answered, so the test steps frames until the new
  // request shows up on the client.
  ASSERT_TRUE(StepUntil([&] { return !Forge()->GetAllForgeRequest().empty(); }));
  auto running = Forge()->GetAllForgeRequest().front();
  const std::string id = running->ForgeRequestId();
  // Mind the sense of IsEnded(): it is true while the forging time still runs and false once the
  // request is finished. The waits and checks below rely on this.
  EXPECT_TRUE(running->IsEnded()) << "still running";
  ASSERT_TRUE(CPlayerPrefs::HasPlayerPrefs("Notification_Forge", id));
  const auto& pending = CGlobalManager::Notification()->GetPendingNotifications();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending.front().Group, CNotificationManager::ForgeReminderChannelId);

  // Magic bars are spent only once the player has seen the price and said yes.
  const int32_t bars = running->SkipMagicBarCount();
  ASSERT_GT(bars, 0);
  request->BoostForgeRequest(running);
  AnswerCostBox("_Item_Bar_MagicAny", bars, false);
  // A boost sent by mistake would need some frames to reach the server, so the check for none
  // comes only after a few.
  StepFrames(5);
  EXPECT_EQ(Sent("UserForge/API_boost"), 0u) << "declined, nothing is paid";
  EXPECT_TRUE(Forge()->GetForgeRequest(id)->IsEnded()) << "still running";
  request->BoostForgeRequest(Forge()->GetForgeRequest(id));
  AnswerCostBox("_Item_Bar_MagicAny", bars, true);
  // A boosted request stays in the list until it is redeemed; only its state changes. The null
  // check covers a moment in which the id is not found.
  ASSERT_TRUE(StepUntil([&] {
    auto r = Forge()->GetForgeRequest(id);
    return r && !r->IsEnded();
  }));
  // Waited for on its own, as the stored id may go some frames after the request's state has
  // changed.
  ASSERT_TRUE(StepUntil([&] { return !CPlayerPrefs::HasPlayerPrefs("Notification_Forge", id); }));
  EXPECT_TRUE(CGlobalManager::Notification()->GetPendingNotifications().empty());

  // The object gets no component here, yet FurnaceHistory() has to return one further down, once
  // the redeem has gone through.
  engine::GameObject* historyObject = engine::GameObject::Create("FurnaceHistory");
  historyObject->transform()->SetParent(request->transform(), false);
  std::vector<std::array<int32_t, 4>> levelUps;
  // The handler writes into a local vector by reference, so it is removed at the end while the
  // vector still lives. Its four values are the level before and after, then the slot count before
  // and after.
  const int sub = Forge()->OnForgeLevelUp.Add([&](int32_t a, int32_t b, int32_t c, int32_t d) { levelUps.push_back({a, b, c, d}); });
  // The level, the slots and the weapon count have to be taken before the redeem, since it changes
  // them.
  const int32_t levelBefore = Forge()->ForgeLevel();
  const int32_t slots = Forge()->MaxForgeRequest();
  const size_t weapons = CGlobalManager::PlayerInfo()->WeaponInventory()->GetAllWeapons(false).size();
  request->RedeemForgeRequest(Forge()->GetForgeRequest(id));
  ASSERT_TRUE(StepUntil([&] { return Forge()->GetAllForgeRequest().empty(); }));
  // The emptied list and the remembered inventory ids are two separate results of the redeem, so
  // each has its own wait.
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

TEST_F(ForgeFlowServerTest, SeveralFinishedRequestsAreRedeemedInOneRequest) {
  auto recipe = CDatabase::Recipe().GetData("_Recipe_Repair");
  ASSERT_TRUE(recipe);
  // Two forgings take more iron than the single one of the test above. Only iron is added; the
  // rest of the price comes from what a new player owns.
  Give("_Item_Iron", 2);
  // A count of 2 makes two requests with ids of their own, not one request for two weapons.
  list->ForgeWeapon(recipe, 2, CPlayerInfo::CForge::EForgeType::NORMAL);
  ASSERT_TRUE(StepUntil([&] { return Forge()->GetAllForgeRequest().size() == 2; }));
  // Both have run their time, as if the player came back later.
  OnServer([&](server::GameDatabase::Transaction& t) {
    // Moving the start back finishes the requests without a boost, which would cost bars, and
    // without waiting. The condition keeps the change to this player's rows.
    t.Prepare("UPDATE user_forge_requests SET time_start = time_start - 86400000 WHERE player_id = ?")
        .Bind(1, std::stoll(playerId_))
        .Run();
  });
  // The client still holds the old start times; only this fetch tells it that both are finished.
  auto fetch = CGlobalManager::GameServer()->Forge()->API_Fetch();
  Run(fetch->Request());
  // The ids are collected now because the redeem empties the list, and the last check needs them.
  std::vector<std::string> ids;
  for (const auto& r : Forge()->GetAllForgeRequest()) {
    ids.push_back(r->ForgeRequestId());
    ASSERT_FALSE(r->IsEnded()) << "finished";
  }
  const size_t weapons = CGlobalManager::PlayerInfo()->WeaponInventory()->GetAllWeapons(false).size();
  const size_t redeems = Sent("UserForge/API_redeem2");
  request->RedeemForgeRequestList(Forge()->GetAllForgeRequest());
  ASSERT_TRUE(StepUntil([&] { return Forge()->GetAllForgeRequest().empty(); }));
  ASSERT_TRUE(StepUntil([&] { return request->LastRedeemed().size() == 2; }));
  EXPECT_EQ(Sent("UserForge/API_redeem2"), redeems + 1) << "one request for both";
  EXPECT_EQ(CGlobalManager::PlayerInfo()->WeaponInventory()->GetAllWeapons(false).size(), weapons + 2);
  for (const auto& id : ids) EXPECT_FALSE(CPlayerPrefs::HasPlayerPrefs("Notification_Forge", id));
}

TEST_F(ForgeFlowServerTest, TheBuyRowShowsTheCataloguePriceAndBuysOneSlotOnlyOnYes) {
  // The page as the sample ships it, so that its slot list holds the locked row.
  auto tpl = engine::Resources::Load<engine::ObjectTemplate>("Lobby_ForgePage");
  ASSERT_TRUE(tpl);
  // Created without a parent and outside the fixture's members, so the test destroys it itself at
  // the end.
  engine::GameObject* shipped = tpl->Instantiate(nullptr);
  ASSERT_NE(shipped, nullptr);
  CL_ForgeRequest* page = shipped->transform()->Find("ForgeRequest")->gameObject()->GetComponent<CL_ForgeRequest>();
  ASSERT_NE(page, nullptr);
  page->gameObject()->SetActive(true);
  // Builds the rows from the forge's state: one in Requests for each slot the player has, and the
  // locked buy row, which is kept apart and not counted there.
  page->SetRequestList();
  CL_ForgeRequest_RequestList* rows = page->RequestList.Get();
  ASSERT_NE(rows, nullptr);
  ASSERT_NE(rows->LockedItem(), nullptr);
  const int32_t slots = Forge()->MaxForgeRequest();
  ASSERT_EQ(static_cast<int32_t>(rows->Requests.size()), slots);
  // More than one slot must be left to buy, so that a new locked row can still follow after the
  // purchase.
  ASSERT_GT(Forge()->AddableForgeSlot(), 1);
  // The sample's slot costs 200 magic bars.
  Give("_Item_Bar_MagicAny", 200);
  rows->LockedItem()->Lock->SimulateClickOnce();
  AnswerCostBox("_Item_Bar_MagicAny", 200, false);
  StepFrames(5);
  EXPECT_EQ(Sent("UserPurchase/API_item"), 0u) << "declined, nothing is bought";
  EXPECT_EQ(Forge()->MaxForgeRequest(), slots);
  EXPECT_TRUE(rows->LockedItem()->Lock->IsEnabled()) << "the lock takes presses again after a refusal";
  // Kept from before the purchase, because LockedItem() returns a different row afterwards, while
  // this same object has to become the new slot.
  CL_ForgeRequest_RequestListItem* bought = rows->LockedItem();
  rows->LockedItem()->Lock->SimulateClickOnce();
  AnswerCostBox("_Item_Bar_MagicAny", 200, true);
  ASSERT_TRUE(StepUntil([&] { return Forge()->MaxForgeRequest() == slots + 1; }));
  EXPECT_EQ(Forge()->GetRawData()->AdditionalForgeSlot, 1);
  // The lock's unlock plays; then the row is the new slot and a new locked row stands under it.
  ASSERT_TRUE(StepUntil([&] { return rows->Requests.size() == static_cast<size_t>(slots + 1); }));
  EXPECT_EQ(rows->Requests.back().Get(), bought);
  // Indexes start at 0: with 3 slots the rows are 0 to 2, and the bought one gets 3, the old
  // count.
  EXPECT_EQ(bought->Index(), slots);
  EXPECT_TRUE(bought->PageShown(CL_ForgeRequest_RequestListItem::PAGE_ADD_REQUEST));
  ASSERT_NE(rows->LockedItem(), nullptr);
  EXPECT_NE(rows->LockedItem(), bought);
  EXPECT_TRUE(rows->ShouldScrollToBottom());
  engine::Object::Destroy(shipped);
}

TEST_F(ForgeFlowServerTest, ARefusedBoostStillCancelsTheFinishNotificationAndFreesTheRows) {
  auto recipe = CDatabase::Recipe().GetData("_Recipe_Repair");
  ASSERT_TRUE(recipe);
  list->ForgeWeapon(recipe, 1, CPlayerInfo::CForge::EForgeType::NORMAL);
  ASSERT_TRUE(StepUntil([&] { return !Forge()->GetAllForgeRequest().empty(); }));
  auto running = Forge()->GetAllForgeRequest().front();
  const std::string id = running->ForgeRequestId();
  ASSERT_TRUE(CPlayerPrefs::HasPlayerPrefs("Notification_Forge", id));
  server::GameApiServer::Reply refused;
  refused.json = R"({"err":"ERROR_MAGICBAR_NOT_ENOUGH","mess":{}})";
  refused.encrypt = true;
  // The scripted reply stands in for the server's own answer to the boost, so the player says yes
  // to the price and the refusal comes only from the server.
  srv_.Script(server::GameApiServer::Role::Game, "UserForge/API_boost", {refused});
  request->BoostForgeRequest(running);
  AnswerCostBox("_Item_Bar_MagicAny", running->SkipMagicBarCount(), true);
  // The notification goes although the server finished nothing: the cancelling does not depend on
  // the boost's success.
  ASSERT_TRUE(StepUntil([&] { return !CPlayerPrefs::HasPlayerPrefs("Notification_Forge", id); }));
  EXPECT_TRUE(CGlobalManager::Notification()->GetPendingNotifications().empty());
  EXPECT_FALSE(request->Busy()) << "a refused boost leaves the rows pressable";
}

TEST_F(ForgeFlowServerTest, PremiumForgingAsksForTheDustAndEveryAttemptIsReported) {
  auto recipe = CDatabase::Recipe().GetData("_Recipe_Repair");
  ASSERT_TRUE(recipe);
  auto weapon = CDatabase::Action().GetData(recipe->m_product.str());
  ASSERT_TRUE(weapon && weapon->m_desc);
  // The price follows from the rarity of the weapon the recipe makes. Asking the list's own
  // function for item and amount keeps the test free of fixed numbers.
  const auto [dust, cost] =
      CL_ForgeRequest_ItemList::DustCost(CPlayerInfo::CForge::EForgeType::PREMIUM, weapon->m_desc->m_rarity, 1);
  Give(dust, cost);
  // ForgeCallback is given no recipe, only the type and the count, so the recipe has to be
  // selected first.
  list->SelectItem(recipe);
  list->ForgeCallback(CPlayerInfo::CForge::EForgeType::PREMIUM, 1);
  AnswerCostBox(dust, cost, false);
  StepFrames(5);
  EXPECT_EQ(Sent("UserForge/API_forge"), 0u) << "declined, no dust is spent";
  list->ForgeCallback(CPlayerInfo::CForge::EForgeType::PREMIUM, 1);
  AnswerCostBox(dust, cost, true);
  ASSERT_TRUE(StepUntil([&] { return !Forge()->GetAllForgeRequest().empty(); }));
  EXPECT_EQ(Forge()->GetAllForgeRequest().front()->ForgeType, CPlayerInfo::CForge::EForgeType::PREMIUM);
  // Counted over both attempts: the declined and the accepted one together leave a single event.
  size_t reported = 0;
  for (const auto& [type, params] : CGlobalManager::Analytics()->SentEvents())
    if (type == CAnalyticsEventType::ForgeWeapon) {
      ++reported;
      EXPECT_EQ(params->GetString("recipe_id").value_or(""), "_Recipe_Repair");
    }
  EXPECT_EQ(reported, 1u);
}

}  // namespace
