// Game events, the battle pass and the referral campaign against the local game server: the
// events the manager caches, rewards the server grants only within its rules (the paid track only
// once the pass is bought), boosts that cost what the pass says, and a referral campaign from the
// code to the claimed milestones.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/cson/CSON.h"
#include "engine/app/Resources.h"
#include "lobby/events/CGameEventManager.h"
#include "net/CGameServer_BattlePass.h"
#include "net/CGameServer_GameEvent.h"
#include "net/CGameServer_LoginEvent.h"
#include "net/CGameServer_Purchase.h"
#include "net/CGameServer_User.h"
#include "net/CGameServer_UserReferralCode.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/CPlayerInfo_CLoginEvent.h"
#include "player/PlayerServerTestSupport.h"
#include "ui/popups/CUI_Utility.h"

namespace {

using EItemType = CPlayerInfo::CInventory::EItemType;
using EInventoryType = CPlayerInfo::CInventory::EInventoryType;
using Track = BattlePass::BattlePassRewardType;

// Logs in a player named after the running test before the test body starts. The helpers look at
// both ends of a call: LastForm reads what the local server received, while Held and Bars read the
// client's player info after the reply. Whoever logged in last is the player that later calls and
// counts refer to.
class EventsServerTest : public playertest::LocalServerFixture {
 protected:
  // The game server sells the catalogue of the sample design data.
  void SetUp() override {
    // Set before the base SetUp, so the root is in place for whatever that starts.
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    LocalServerFixture::SetUp();
    // The test's name serves as account name. Logging in with it again returns to the same
    // account, and a suffix makes another player, which the referral tests rely on.
    base_ = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    LogIn(base_);
  }
  void TearDown() override {
    LocalServerFixture::TearDown();
    // The root is set through a static call and outlives the fixture, so it is put back for the
    // tests that follow.
    engine::Resources::SetRoot("");
  }
  // Login takes two steps: the login server answers with an id and a pass as JSON text, and the
  // game server's login takes those two. The returned value is that id, not the name. A reply
  // without a message is read as an empty object, so at("id") throws and the test fails there.
  std::string LogIn(const std::string& name) {
    CLoginServer* login = CGlobalManager::LoginServer();
    auto request = login->API_Login();
    RunUntilDone(login->StartCoroutine(request->Request(nlohmann::json{{"id", name}, {"code", ""}}.dump(), "")));
    EXPECT_FALSE(request->isError()) << request->ToString();
    nlohmann::json mess = nlohmann::json::parse(request->mess.value_or("{}"));
    auto game = CGlobalManager::GameServer()->User()->API_Login();
    Run(game->Request(mess.at("id").get<std::string>(), mess.at("pass").get<std::string>(), true));
    EXPECT_FALSE(game->isError()) << game->ToString();
    return mess.at("id").get<std::string>();
  }
  // Counts the regular inventory only; flags of the weekly one have to be asked for directly, as
  // the last test does.
  int32_t Held(const std::string& itemId, EItemType type = EItemType::item) {
    return CGlobalManager::PlayerInfo()->Inventory()->ItemCount(itemId, type, EInventoryType::REGULAR);
  }
  int32_t Bars() { return CGlobalManager::PlayerInfo()->Inventory()->GetMagicBar()->Quantity; }
  // Runs through all recorded requests without stopping, so the latest one on that path wins. The
  // result is empty when the path was never called, so callers dereference it only after a call
  // that sends it.
  std::optional<CGameServer::Form> LastForm(const std::string& path) {
    std::optional<CGameServer::Form> form;
    for (auto& r : srv_.Requests())
      if (r.path == path) form = r.form;
    return form;
  }
  // The empty optional leaves the product filter out of the form. On a failed fetch a default pass
  // is returned, so the test goes on to fail in its checks and does not dereference an empty
  // reply.
  BattlePass::BattlePass FetchPass() {
    auto fetch = CGlobalManager::GameServer()->BattlePass()->API_FetchBattlePass();
    Run(fetch->Request(std::nullopt));
    EXPECT_TRUE(fetch->Respond) << fetch->ToString();
    return fetch->Respond ? fetch->Respond->BattlePasses.at(0) : BattlePass::BattlePass{};
  }
  // Hands back the finished request, so a test can check either err for a refusal or Respond for a
  // success. Levels count from 0.
  std::shared_ptr<CGameServer::CBattlePass::CAPI_RedeemBattlePassItem> Redeem(Track track, int32_t level) {
    auto r = CGlobalManager::GameServer()->BattlePass()->API_RedeemBattlePassItem();
    Run(r->Request(std::string("bp_s1"), track, level));
    return r;
  }
  std::shared_ptr<CGameServer::CBattlePass::CAPI_BoostBattlePassLevel> Boost(int32_t level) {
    auto r = CGlobalManager::GameServer()->BattlePass()->API_BoostBattlePassLevel();
    Run(r->Request(std::string("bp_s1"), level));
    return r;
  }
  std::string base_;
};

TEST_F(EventsServerTest, TheManagerCachesTheServersEventsAndTheirParameters) {
  CGameEventManager* manager = CGlobalManager::GameEvent();
  // Emptied first, so that the events counted below come from this fetch.
  manager->CleanCache();
  Run(manager->CoFetchGameEvent());
  // The spring event, the winter festival, the referral campaign, the wanted boss's shop, the
  // bundle store's three sales and the starter pack.
  ASSERT_EQ(manager->GameEventCache().Count(), 8u);
  auto shop = manager->GetGameEventActive("_Event_ArenaPVEShop");
  ASSERT_TRUE(shop);
  EXPECT_EQ(shop->Param.ProductCategory, "ArenaPVEShop");
  auto bundleSale = manager->GetGameEventActive("bs_simple_01");
  ASSERT_TRUE(bundleSale);
  EXPECT_TRUE(bundleSale->HasType("BundleSale"));
  auto pack = manager->GetGameEventActive("_Event_StarterPack");
  ASSERT_TRUE(pack);
  EXPECT_TRUE(pack->HasType("StorePack"));
  const BundleSale& sale = pack->Param.BundleSale;
  EXPECT_EQ(sale.id, "starter_pack");
  EXPECT_EQ(sale.productIds, std::vector<std::string>{"_Product_StarterPack"});
  EXPECT_EQ(sale.durationType, EEventDurationType::ServerFixedDate);
  EXPECT_EQ(sale.bundleType, EBundleType::StorePack);
  ASSERT_TRUE(sale.param);
  EXPECT_EQ(sale.param->GetString("GoToPath", ""), "Lobby/Store");
  auto spring = manager->GetGameEventActive("_Event_Spring");
  ASSERT_TRUE(spring);
  EXPECT_TRUE(spring->HasType("StageStaminaBonus"));
  EXPECT_EQ(spring->Param.StageStaminaBonus.LevelName, std::vector<EStageLevelName>{EStageLevelName::NORMAL});
  EXPECT_FLOAT_EQ(spring->Param.StageStaminaBonus.Bonus, 0.5f);
  EXPECT_EQ(spring->Param.ProductCategory, "Shop");
  ASSERT_TRUE(spring->Param.EventPage.param);
  EXPECT_EQ(spring->Param.EventPage.param->GetString("MissionCategory", ""), "SPRING");
  auto referral = manager->GetGameEventActive("ev_referral");
  ASSERT_TRUE(referral);
  EXPECT_EQ(referral->Param.Referral.Milestones.size(), 2u);
  EXPECT_EQ(LastForm("GameEvent/API_fetch")->count("enableLog"), 1u);

  auto get = CGlobalManager::GameServer()->GameEvent()->API_Get();
  // Two ids are asked for and one event comes back: an unknown id is left out of the reply and
  // does not fail the request.
  Run(get->Request({"ev_referral", "none"}));
  ASSERT_TRUE(get->Respond) << get->ToString();
  ASSERT_EQ(get->Respond->size(), 1u);
  EXPECT_EQ(get->Respond->at(0).EventId, "ev_referral");
  // The ids travel as one form field holding a JSON array.
  EXPECT_EQ(LastForm("GameEvent/API_get")->at("eventIds"), R"(["ev_referral","none"])");

  // A list the client cannot read fails the request and leaves the cache as it was.
  srv_.Script(server::GameApiServer::Role::Game, "GameEvent/API_fetch",
              {server::GameApiServer::Reply{.json = R"({"err":"","mess":[{"eventId":"x","timeStart":"soon"}]})"}});
  // The scripted reply carries an empty err, so the failure comes from reading "soon" as a time
  // and not from a server refusal.
  auto bad = CGlobalManager::GameServer()->GameEvent()->API_Fetch();
  Run(bad->Request());
  EXPECT_TRUE(bad->isError());
  EXPECT_FALSE(bad->Respond);
  EXPECT_EQ(manager->GameEventCache().Count(), 8u);
}

// The order of steps is the point here: the same paid redeem is refused before the purchase and
// granted after it, with the free track tried in between.
TEST_F(EventsServerTest, ThePaidTrackIsRedeemedOnlyAfterThePassIsBought) {
  const auto pass = FetchPass();
  EXPECT_EQ(LastForm("BattlePass/API_fetchBattlePass")->count("productIds"), 0u);
  ASSERT_EQ(pass.LevelCount(), 5);
  EXPECT_EQ(pass.Rewards[4].Index, 4);
  EXPECT_TRUE(pass.IsActive());
  EXPECT_FALSE(pass.IsPurchasedByPlayer());
  EXPECT_TRUE(pass.IsRedeemable(pass.Rewards[0], Track::Paid));  // the client does not check the purchase

  // The client lets this request through, so the refusal is the server's, and the crystal count
  // shows that nothing was given.
  auto unpaid = Redeem(Track::Paid, 0);
  EXPECT_EQ(unpaid->err, "ERROR_BATTLE_PASS_NOT_PURCHASED");
  EXPECT_EQ(Held("_Item_Crystal"), 1) << "the new player's own";

  // Level 0 is open to a new player without any points, while level 1 is refused below for lack of
  // them.
  auto free = Redeem(Track::Free, 0);
  ASSERT_TRUE(free->Respond) << free->ToString();
  EXPECT_EQ(free->Respond->rewardFlagIds, std::vector<std::string>{"_flag_bp_s1_0_free"});
  EXPECT_EQ(Held("_Item_Herb"), 5 + 2);
  // pass is const and was fetched before the redeem, so this answer follows the player's present
  // state and needs no new fetch. The same holds for IsPurchasedByPlayer after the purchase.
  EXPECT_TRUE(pass.IsRedeemed(pass.Rewards[0], Track::Free));
  EXPECT_EQ(Redeem(Track::Free, 0)->err, "ERROR_BATTLE_PASS_REWARD_REDEEMED");
  EXPECT_EQ(Redeem(Track::Free, 1)->err, "ERROR_BATTLE_PASS_POINT_NOT_ENOUGH");

  auto buy = CGlobalManager::GameServer()->Purchase()->API_item();
  Run(buy->Request(pass.ProductId, 1, true));
  ASSERT_FALSE(buy->isError()) << buy->ToString();
  EXPECT_TRUE(pass.IsPurchasedByPlayer());
  auto again = CGlobalManager::GameServer()->Purchase()->API_item();
  Run(again->Request(pass.ProductId, 1, true));
  EXPECT_EQ(again->err, "ERROR_ALREADY_PURCHASED");
  // The price of 1000 is taken once; the refused second purchase costs nothing.
  EXPECT_EQ(Held("_Item_GCoin_001"), 10000 - 1000);

  auto paid = Redeem(Track::Paid, 0);
  ASSERT_TRUE(paid->Respond) << paid->ToString();
  ASSERT_EQ(paid->Respond->itemAdded.size(), 1u);
  EXPECT_EQ(paid->Respond->itemAdded[0].itemId, "_Item_Crystal");
  EXPECT_EQ(Held("_Item_Crystal"), 1 + 1);
  // The track travels as a word and the level as the text of its index.
  EXPECT_EQ(LastForm("BattlePass/API_redeemBattlePassItem")->at("type"), "paid");
  EXPECT_EQ(LastForm("BattlePass/API_redeemBattlePassItem")->at("index"), "0");
}

TEST_F(EventsServerTest, ABoostCostsWhatThePassSaysAndOpensItsLevels) {
  auto pass = FetchPass();
  // The price is for reaching a level from where the player stands: 200 bars for level 1 and 500
  // for level 2.
  EXPECT_EQ(pass.GetMagicBarNeededToBoostToLevel(1), 200);
  EXPECT_EQ(Boost(2)->err, "ERROR_MAGIC_BAR_NOT_ENOUGH");  // 500 bars, 300 held
  EXPECT_EQ(Bars(), 300);
  // The pass has five levels, 0 to 4, so 7 is refused as a bad field and not for its price.
  EXPECT_EQ(Boost(7)->err, "ERROR_BAD_FIELD");

  auto boost = Boost(1);
  ASSERT_TRUE(boost->Respond) << boost->ToString();
  EXPECT_EQ(LastForm("BattlePass/API_boostBattlePassLevel")->at("targetLevel"), "1");
  // 300 held less the 200 for level 1; the two refused boosts took nothing.
  EXPECT_EQ(Bars(), 100);
  // A boost raises the player's points to what the level asks for, so the level follows from the
  // points.
  EXPECT_EQ(pass.GetPlayerOwnedPoint(), 40);
  EXPECT_EQ(pass.GetPlayerBattlePassLevel(), 1);
  EXPECT_EQ(Boost(1)->err, "ERROR_BATTLE_PASS_LEVEL_REACHED");

  // Everything open is redeemed at once: both free levels, no paid ones without the pass.
  auto all = CGlobalManager::GameServer()->BattlePass()->API_RedeemAllBattlePassRewards();
  Run(all->Request(std::string("bp_s1")));
  ASSERT_TRUE(all->Respond) << all->ToString();
  EXPECT_EQ(all->Respond->rewardFlagIds, (std::vector<std::string>{"_flag_bp_s1_0_free", "_flag_bp_s1_1_free"}));
  // The two extra come from level 1's free reward, since level 0 gives herbs.
  EXPECT_EQ(Held("_Item_Iron"), 5 + 2);
  // Levels 0 and 1 are open, so index 2 is the first one still locked.
  EXPECT_EQ(pass.GetNextLockedReward()->Index, 2);
}

TEST_F(EventsServerTest, TheRedeemTaskShowsRefusalsAndCallsBackOnSuccess) {
  auto pass = FetchPass();
  int calls = 0;
  std::vector<std::string> flags;
  // Level 0's paid reward is refused while the pass is not bought, which makes this the failing
  // path of the task.
  Run(pass.CoRedeemBattlePassItem(Track::Paid, 0, [&](const BattlePass::RedeemRespond&) { ++calls; }));
  EXPECT_EQ(calls, 0);
  // Kept to compare with later: the successful redeem must leave the number of open boxes
  // unchanged.
  auto boxes = CGlobalManager::UIUtility()->OpenBoxes();
  EXPECT_FALSE(boxes.empty());  // the error-code box
  // The loading box has to go away after a refusal too, or it would stay over the error box.
  EXPECT_FALSE(CGlobalManager::UIUtility()->IsLoadingBoxShown());

  Run(pass.CoRedeemBattlePassItem(Track::Free, 0, [&](const BattlePass::RedeemRespond& r) {
    ++calls;
    flags = r.rewardFlagIds;
  }));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(flags, std::vector<std::string>{"_flag_bp_s1_0_free"});
  EXPECT_EQ(CGlobalManager::UIUtility()->OpenBoxes().size(), boxes.size());

  bool boosted = false;
  Run(pass.CoBoostBattlePassLevel(1, [&] { boosted = true; }));
  EXPECT_TRUE(boosted);
  EXPECT_EQ(pass.GetPlayerOwnedPoint(), 40);
}

// What a redeem gave goes to the presentation after the caller has heard the reply; a refused
// redeem presents nothing, and without a presentation a redeem still calls back and gives.
TEST_F(EventsServerTest, ARedeemPresentsWhatItGaveAfterItsCallback) {
  auto pass = FetchPass();
  std::vector<std::string> heard;
  // The presenter is set on the class, not on this pass, and holds heard by reference. It
  // therefore has to be taken off again before the test ends.
  BattlePass::BattlePass::SetReceivedItemsPresenter([&](const std::vector<CGameServer::CPurchase::CPurchasedItem>& items) {
    for (const auto& i : items) heard.push_back("shown " + i.itemId + " x" + std::to_string(i.quantity));
  });
  auto callback = [&](const BattlePass::RedeemRespond&) { heard.push_back("called back"); };

  Run(pass.CoRedeemBattlePassItem(Track::Paid, 0, callback));
  EXPECT_TRUE(heard.empty()) << "the pass is not bought";
  Run(pass.CoRedeemBattlePassItem(Track::Free, 0, callback));
  // One shared list records both the callback and the presentation, so the comparison checks their
  // order as well as their content.
  EXPECT_EQ(heard, (std::vector<std::string>{"called back", "shown _Item_Herb x2"}));

  heard.clear();
  // From here on a redeem has nothing to present to, and only the callback may show up in the
  // list.
  BattlePass::BattlePass::SetReceivedItemsPresenter(nullptr);
  auto buy = CGlobalManager::GameServer()->Purchase()->API_item();
  Run(buy->Request(pass.ProductId, 1, true));
  ASSERT_FALSE(buy->isError()) << buy->ToString();
  Run(pass.CoRedeemBattlePassItem(Track::Paid, 0, callback));
  EXPECT_EQ(heard, std::vector<std::string>{"called back"});
  // The new player's one crystal and the one redeemed: the item arrives even when nothing presents
  // it.
  EXPECT_EQ(Held("_Item_Crystal"), 1 + 1);
}

// Plays both sides of a referral through one client by logging in as different players. The
// status, apply and claim helpers act for whoever is logged in at that moment, so the logins
// between them must keep their order.
TEST_F(EventsServerTest, AReferralCampaignFromTheCodeToTheClaimedMilestones) {
  auto status = [&] {
    auto r = CGlobalManager::GameServer()->UserReferralCode()->API_GetReferralStatus();
    Run(r->Request(std::string("ev_referral")));
    EXPECT_TRUE(r->Respond) << r->ToString();
    // Falls back to an empty status, so a failed call shows up as failed checks and not as a read
    // of an empty reply.
    return r->Respond.value_or(Referral::GetReferralStatusRespond{});
  };
  auto apply = [&](std::optional<std::string> code) {
    auto r = CGlobalManager::GameServer()->UserReferralCode()->API_ApplyReferralCode();
    Run(r->Request(std::string("ev_referral"), code));
    return r;
  };
  auto claim = [&] {
    auto r = CGlobalManager::GameServer()->UserReferralCode()->API_ClaimRewards();
    Run(r->Request(std::string("ev_referral")));
    return r;
  };

  // Kept as a copy, because the referrer's code and id are needed after other players have logged
  // in.
  const auto mine = status();
  const std::string code = mine.Self.Code;
  ASSERT_EQ(code.size(), 8u);
  EXPECT_FALSE(mine.Self.ReferrerUserId);
  EXPECT_EQ(mine.ReferralPoint, 0);
  EXPECT_EQ(apply(code)->err, "ERROR_REFERRAL_CODE_SELF");
  // A missing code is sent as an empty field and answered as not found, unlike a malformed one,
  // which is invalid.
  EXPECT_EQ(apply(std::nullopt)->err, "ERROR_REFERRAL_CODE_NOT_FOUND");
  EXPECT_EQ(LastForm("UserReferralCode/API_applyReferralCode")->at("code"), "");
  // Codes of another form, and one of the right form that names nobody.
  for (const char* bad : {"abc", "ABCDEFGHJ", "ABCDEFG1", "ABCD EFG"})
    EXPECT_EQ(apply(std::string(bad))->err, "ERROR_REFERRAL_CODE_INVALID") << bad;
  EXPECT_EQ(apply(std::string("ZZZZZZZZ"))->err, "ERROR_REFERRAL_CODE_NOT_FOUND");
  // Claiming with no milestone reached is a success with an empty list, not an error.
  auto nothing = claim();
  ASSERT_TRUE(nothing->Respond);
  EXPECT_TRUE(nothing->Respond->AchievedMilestoneIds.empty());

  for (int i = 0; i < 2; ++i) {
    // A new account for each round, since a player can apply a code only once.
    const std::string referee = LogIn(base_ + "_friend" + std::to_string(i));
    auto applied = apply(code);
    ASSERT_TRUE(applied->Respond) << applied->ToString();
    EXPECT_EQ(applied->Respond->Result.ReferrerUserId.value_or(""), mine.Self.UserId);
    EXPECT_TRUE(applied->Respond->Result.ReferralTime);
    // This is the referee's inventory: 5 herbs to start with and 10 for entering the code.
    EXPECT_EQ(Held("_Item_Herb"), 5 + 10);
    EXPECT_EQ(apply(code)->err, "ERROR_REFERRAL_CODE_ALREADY_APPLIED");
  }
  // The same name leads back to the first account, which the id check confirms before the points
  // are read.
  const std::string me = LogIn(base_);
  EXPECT_EQ(me, mine.Self.UserId);
  const auto twenty = status();
  EXPECT_EQ(twenty.RefereeCount, 2);
  // Two referees at 10 points each. That reaches milestone "0" but not "1", which opens only with
  // the third referee's 30 points.
  EXPECT_EQ(twenty.ReferralPoint, 20);
  auto first = claim();
  ASSERT_TRUE(first->Respond) << first->ToString();
  EXPECT_EQ(first->Respond->AchievedMilestoneIds, std::vector<std::string>{"0"});
  ASSERT_EQ(first->Respond->ItemAdded.size(), 1u);
  const auto coins = first->Respond->ItemAdded[0].ToClientItem();
  EXPECT_EQ(coins.ItemId, "_Item_GCoin_001");
  EXPECT_EQ(coins.Quantity, 100);
  EXPECT_EQ(coins.Type, static_cast<int32_t>(EItemType::item));
  EXPECT_EQ(Held("_Item_GCoin_001"), 10000 + 100);
  // The flag the page reads for its first milestone.
  EXPECT_EQ(Held("ev_referral_m0", EItemType::flag), 1);
  // The points are still there, but a milestone already claimed is not listed or paid again.
  EXPECT_TRUE(claim()->Respond->AchievedMilestoneIds.empty());  // once

  LogIn(base_ + "_friend2");
  ASSERT_FALSE(apply(code)->isError());
  LogIn(base_);
  EXPECT_EQ(status().ReferralPoint, 30);
  auto second = claim();
  ASSERT_TRUE(second->Respond);
  // Only the new milestone is listed, though the points also cover the first.
  EXPECT_EQ(second->Respond->AchievedMilestoneIds, std::vector<std::string>{"1"});
  EXPECT_EQ(Held("_Item_Crystal"), 1 + 3);
}

}  // namespace

namespace {

// The referee's special week: a login event of the days of the current game week, opened by an
// entered code, whose day's reward and weekly flag come with the day's claim, once a game day.
TEST_F(EventsServerTest, AnEnteredCodeOpensTheRefereesWeekOfDailyRewards) {
  using Inventory = CPlayerInfo::CInventory;
  // Fetches the events and then reads them from the player info, so the checks cover what the
  // client stored, in its order, as "id:type".
  auto fetchEvents = [&] {
    auto r = CGlobalManager::GameServer()->LoginEvent()->API_Fetch();
    Run(r->Request());
    EXPECT_FALSE(r->isError()) << r->err;
    std::vector<std::string> ids;
    for (const auto& e : CGlobalManager::PlayerInfo()->LoginEvent()->GetAllEvents()) ids.push_back(e.EventId + ":" + e.EventType);
    return ids;
  };
  // The first player only supplies the code; the rest of the test runs as the referee.
  auto status = CGlobalManager::GameServer()->UserReferralCode()->API_GetReferralStatus();
  Run(status->Request(std::string("ev_referral")));
  ASSERT_TRUE(status->Respond);
  const std::string code = status->Respond->Self.Code;
  EXPECT_EQ(fetchEvents(), (std::vector<std::string>{"_LoginEvent_Daily7:TIMES"}));

  LogIn(base_ + "_referee");
  // Checked before the code is entered, so the week that appears afterwards can only come from
  // applying it.
  EXPECT_EQ(fetchEvents(), (std::vector<std::string>{"_LoginEvent_Daily7:TIMES"})) << "no code entered yet";
  auto apply = CGlobalManager::GameServer()->UserReferralCode()->API_ApplyReferralCode();
  Run(apply->Request(std::string("ev_referral"), code));
  ASSERT_FALSE(apply->isError()) << apply->err;
  EXPECT_EQ(fetchEvents(), (std::vector<std::string>{"_LoginEvent_Daily7:TIMES", "_LoginEvent_Week7:WEEKDAYS"}));
  // The list compared above ends with the week event, so back() is that event.
  const auto week = CGlobalManager::PlayerInfo()->LoginEvent()->GetAllEvents().back();
  ASSERT_EQ(week.Rewards.size(), 7u);

  // The claim names no event: one submit covers the login events open to the player.
  auto claim = CGlobalManager::GameServer()->LoginEvent()->API_Submit();
  Run(claim->Request());
  ASSERT_FALSE(claim->isError()) << claim->err;
  // Today's flag of the week, held in the weekly inventory only.
  int weekly = 0, regular = 0;
  // Which flag is set depends on the day the test runs, so all seven are added up and exactly one
  // is expected.
  for (int day = 0; day < 7; ++day) {
    const std::string flag = "_Flag_Week7_" + std::to_string(day);
    weekly += CGlobalManager::PlayerInfo()->Inventory()->ItemCount(flag, Inventory::EItemType::flag, Inventory::EInventoryType::WEEKLY);
    regular += CGlobalManager::PlayerInfo()->Inventory()->ItemCount(flag, Inventory::EItemType::flag, Inventory::EInventoryType::REGULAR);
  }
  EXPECT_EQ(weekly, 1);
  EXPECT_EQ(regular, 0);
  // The second submit falls on the same game day and is refused.
  auto again = CGlobalManager::GameServer()->LoginEvent()->API_Submit();
  Run(again->Request());
  EXPECT_EQ(again->err, "ERROR_LOGIN_BONUS_TAKEN");
}

}  // namespace
