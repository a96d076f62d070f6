// The lottery and the store against the local game server: the pools it lists, draws it decides
// and charges for, the player's times and the shared history; the catalogue, purchases paid in
// game items, the monthly limit before a money purchase and a publisher order that is granted only
// once it is paid. What the player holds afterwards is read from the player state the replies'
// sections wrote.
#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "core/cson/CSON.h"
#include "engine/app/Resources.h"
#include "net/CGameServer_Gacha.h"
#include "net/CGameServer_Purchase.h"
#include "net/CGameServer_User.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "player/CPlayerInfo_CWeaponInventory.h"
#include "player/PlayerServerTestSupport.h"
#include "server/game/LotteryPools.h"
#include "server/game/PlayerStore.h"
#include "server/game/RaisingDesign.h"
#include "services/analytics/CAnalyticsManager.h"

namespace {

using EItemType = CPlayerInfo::CInventory::EItemType;
using EInventoryType = CPlayerInfo::CInventory::EInventoryType;
using Gacha = CGameServer::CGacha;
using Purchase = CGameServer::CPurchase;

// Wall-clock time in milliseconds since the Unix epoch, the unit in which the tests hand times to
// the server's functions and compare the times it reports.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Logs a fresh test's player in to the local game server and offers short calls to buy, draw and
// read holdings. Each call runs its request to the end, so a test can look at the reply and the
// player's state on the next line.
class StoreAndLotteryServerTest : public playertest::LocalServerFixture {
 protected:
  // The game server sells the catalogue of the sample design data.
  void SetUp() override {
    // Set before the base fixture starts, so that whatever it loads already comes from the sample
    // data; TearDown clears the root in the reverse order, after the base has finished.
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    LocalServerFixture::SetUp();
    LogIn(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override {
    LocalServerFixture::TearDown();
    engine::Resources::SetRoot("");
  }
  // Login takes two steps: the login server answers with an id and a pass, and the game server's
  // login is made with that pair. The test's own name serves as the login id. The player id is
  // kept as text, and tests that predict draws parse it as a number.
  void LogIn(const std::string& name) {
    CLoginServer* login = CGlobalManager::LoginServer();
    auto request = login->API_Login();
    RunUntilDone(login->StartCoroutine(request->Request(nlohmann::json{{"id", name}, {"code", ""}}.dump(), "")));
    ASSERT_FALSE(request->isError()) << request->ToString();
    // A reply without a message is parsed as an empty object, so the missing id then shows up as
    // an exception from at() and not as a parse error.
    nlohmann::json mess = nlohmann::json::parse(request->mess.value_or("{}"));
    auto game = CGlobalManager::GameServer()->User()->API_Login();
    Run(game->Request(mess.at("id").get<std::string>(), mess.at("pass").get<std::string>(), true));
    ASSERT_FALSE(game->isError()) << game->ToString();
    playerId_ = mess.at("id").get<std::string>();
  }
  // Reads the client's copy of the inventory, so it changes when a reply's section has been
  // merged, not when a test edits the server's database directly.
  int32_t Held(const char* itemId) {
    return CGlobalManager::PlayerInfo()->Inventory()->ItemCount(itemId, EItemType::item, EInventoryType::REGULAR);
  }
  int32_t Bars() { return CGlobalManager::PlayerInfo()->Inventory()->GetMagicBar()->Quantity; }
  // Later matches overwrite earlier ones, so the form of the last matching request in the server's
  // list is returned, or none if the path was never requested. Callers that dereference the result
  // at once must have sent such a request before.
  std::optional<CGameServer::Form> LastForm(const std::string& path) {
    std::optional<CGameServer::Form> form;
    for (auto& r : srv_.Requests())
      if (r.path == path) form = r.form;
    return form;
  }
  // The finished request is returned whether it succeeded or not: a refusal shows in err with no
  // Respond, a success in Respond.
  std::shared_ptr<Purchase::CAPI_item> Buy(const std::string& product, int32_t count, bool inShop = true) {
    auto r = purchase()->API_item();
    Run(r->Request(product, count, inShop));
    return r;
  }
  std::shared_ptr<Gacha::CAPI_Gacha> Draw(const std::string& pool, int32_t count) {
    auto r = gacha()->API_Gacha();
    Run(r->Request(pool, count));
    return r;
  }
  Gacha* gacha() { return CGlobalManager::GameServer()->Gacha(); }
  Purchase* purchase() { return CGlobalManager::GameServer()->Purchase(); }

  std::string playerId_;
};

TEST_F(StoreAndLotteryServerTest, ThePoolListHoldsTheOpenPoolsWithTheirTiersPricesAndParameters) {
  auto info = gacha()->API_GachaInfo();
  Run(info->Request());
  ASSERT_FALSE(info->isError()) << info->ToString();
  ASSERT_TRUE(info->Respond);
  EXPECT_TRUE(info->IgnoreQueue);
  EXPECT_EQ(info->Respond->maxDailyGacha, 35);
  std::set<std::string> ids;
  for (const auto& pool : info->Respond->gachaList) ids.insert(pool.poolId);
  // Compared as a set, so this check does not depend on the order of the list; the checks on
  // gachaList[0] below do.
  EXPECT_EQ(ids, (std::set<std::string>{"gpUnit", "gpWeapon", "gpStepUp"}));  // the closed pickup is not offered

  const GachaData& unit = info->Respond->gachaList[0];
  EXPECT_EQ(unit.poolId, "gpUnit");
  EXPECT_EQ(unit.itemType, "unit");
  EXPECT_FALSE(unit.hasTimeLimit());
  // A pool without a time limit reports the smallest representable date as its start, not an
  // absent value.
  EXPECT_EQ(unit.GetTimeStart(), GachaData::LocalDateTime::min());
  ASSERT_EQ(unit.pool.size(), 3u);
  EXPECT_EQ(unit.pool[0].rate, 30);
  EXPECT_EQ(unit.pool[2].rate, 1000);
  EXPECT_EQ(unit.pool[0].pool[1].itemId, "_Unit_Dara");
  ASSERT_EQ(unit.price.size(), 2u);
  // The second price is the one for the ten-draw button. Its count is a number while the ticket
  // quantity arrives as text, hence 10 against "10".
  EXPECT_EQ(unit.price[1].count, 10);
  EXPECT_EQ(unit.price[1].price.at(0).itemId, "_Item_GachaTicketChar_001");
  EXPECT_EQ(unit.price[1].price.at(0).quantity, "10");
  ASSERT_TRUE(unit.param);
  EXPECT_EQ(unit.param->GetInt("ordering"), 1);
  EXPECT_EQ(unit.param->GetString("textSet").value_or(""), "Unit");
}

TEST_F(StoreAndLotteryServerTest, ATenDrawIsPaidWithBoughtTicketsAndBringsItsUnitsIntoThePlayerState) {
  // Held by reference, so the size read after the purchase includes the event it sent; the earlier
  // count is copied for comparison.
  const auto& sent = CGlobalManager::Analytics()->SentEvents();
  const size_t sentBefore = sent.size();
  ASSERT_EQ(Bars(), 300);
  auto bought = Buy("_Product_TicketChar_10", 1);
  ASSERT_FALSE(bought->isError()) << bought->ToString();
  ASSERT_TRUE(bought->Respond);
  ASSERT_EQ(bought->Respond->itemAdded.size(), 1u);
  EXPECT_EQ(bought->Respond->itemAdded[0].itemId, "_Item_GachaTicketChar_001");
  EXPECT_EQ(bought->Respond->itemAdded[0].quantity, 10);
  EXPECT_EQ(Held("_Item_GachaTicketChar_001"), 10);
  // The ten-ticket bundle costs 300 magic bars, exactly what the player starts with, so the
  // balance falls to 0.
  EXPECT_EQ(Bars(), 0);
  ASSERT_EQ(sent.size(), sentBefore + 1);
  EXPECT_EQ(sent.back().first, CAnalyticsEventType::BuyItem);
  EXPECT_EQ(sent.back().second->GetString("product_id").value_or(""), "_Product_TicketChar_10");
  auto form = LastForm("UserPurchase/API_item");
  ASSERT_TRUE(form);
  EXPECT_EQ(form->at("buyInShop"), "true");
  EXPECT_EQ(form->at("count"), "1");
  EXPECT_EQ(form->count("enableLog"), 1u);

  const size_t unitsBefore = CGlobalManager::PlayerInfo()->UnitInventory()->GetAllUnit(false).size();
  // Gives an empty string for a unit the design data does not know, which the callers treat as
  // having no blueprint.
  auto blueprintOf = [](const std::string& unitId) {
    const auto* row = server::RaisingDesign::Get()->Unit(unitId);
    return row ? row->blueprint : std::string();
  };
  // Every unit the pool can bring, held or not: the player may hold a blueprint of a unit they do
  // not have yet (a starting item is one).
  auto info = gacha()->API_GachaInfo();
  Run(info->Request());
  ASSERT_TRUE(info->Respond) << info->ToString();
  // Starting counts keyed by blueprint, taken before the draw because the reply's sections will
  // raise them. The check at the end needs the difference, not the absolute number.
  std::map<std::string, int32_t> blueprintsBefore;
  for (const auto& pool : info->Respond->gachaList)
    if (pool.poolId == "gpUnit")
      for (const auto& tier : pool.pool)
        for (const auto& entry : tier.pool)
          if (const std::string b = blueprintOf(entry.itemId); !b.empty()) blueprintsBefore[b] = Held(b.c_str());
  // A seed whose ten draws repeat a unit, for this player (the draws depend on the player's id).
  const auto pools = server::LotteryPools::All(NowMs());
  // Works out in advance what the server will draw: the result follows from the seed, the player's
  // id and the draw's index, and indexes 0 to 9 are right because this player has not drawn yet.
  // The set begins with the three starting units, so drawing one of them counts as a repeat even
  // the first time.
  auto repeats = [&] {
    std::set<std::string> seen{"_Unit_Aria", "_Unit_Bram", "_Unit_Cael"};
    bool repeat = false;
    for (int i = 0; i < 10; ++i)
      repeat |= !seen.insert(server::LotteryPools::Draw(pools[0], std::stoll(playerId_), i).itemId).second;
    return repeat;
  };
  ASSERT_EQ(pools[0].poolId, "gpUnit");
  // The comma installs a seed before testing it, so when the loop stops the matching seed is still
  // in force and the server's own draw uses it. Moving the Seed call elsewhere could leave the
  // server on another seed than the one tested.
  for (uint64_t seed = 7; server::LotteryPools::Seed(seed), !repeats();) ++seed;
  auto draw = Draw("gpUnit", 10);
  ASSERT_FALSE(draw->isError()) << draw->ToString();
  ASSERT_TRUE(draw->Respond);
  EXPECT_FALSE(draw->IgnoreQueue);
  EXPECT_EQ(LastForm("UserGacha/API_gacha")->at("count"), "10");
  ASSERT_EQ(draw->Respond->units.size(), 10u);
  EXPECT_TRUE(draw->Respond->itemGet.empty());
  EXPECT_EQ(Held("_Item_GachaTicketChar_001"), 0);

  // Each drawn unit is held once; repeats raised its break level, one per copy.
  // Each repeat also brings the blueprint pieces of the unit's own weapon its result row shows.
  std::map<std::string, int32_t> copies, pieces;
  for (const auto& u : draw->Respond->units) {
    // Pieces depend on the break level the copy was drawn at, so they are summed row by row; two
    // repeats of a unit may bring different amounts.
    if (!u.isNew)
      pieces[blueprintOf(u.unitId)] +=
          CGlobalManager::PlayerInfo()->UnitInventory()->NextCharWeaponFragFromBreakLevel(u.unitId, u.fromBreakLevel);
    // A row is new only if the unit is not a starting one and no earlier row of this reply named
    // it. That is why the copy count is raised at the end of the loop body, after the check.
    EXPECT_EQ(u.isNew, copies.count(u.unitId) == 0 && u.unitId != "_Unit_Aria" && u.unitId != "_Unit_Bram" &&
                           u.unitId != "_Unit_Cael")
        << u.unitId;
    // The break level stops at 10: a repeat at level 3 leads to 4, a repeat at level 10 stays at
    // 10.
    if (!u.isNew) EXPECT_EQ(u.toBreakLevel, std::min(u.fromBreakLevel + 1, 10)) << u.unitId;
    ++copies[u.unitId];
  }
  auto units = CGlobalManager::PlayerInfo()->UnitInventory()->GetAllUnit(false);
  size_t fresh = 0;
  for (const auto& [id, n] : copies) {
    std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> held;
    // The whole list is walked even after a match, so that a second entry for the same unit is
    // noticed.
    for (const auto& u : units)
      if (u->UnitId == id) {
        EXPECT_FALSE(held) << id << " is held twice";
        held = u;
      }
    ASSERT_TRUE(held) << id;
    const bool starting = id == "_Unit_Aria" || id == "_Unit_Bram" || id == "_Unit_Cael";
    if (!starting) ++fresh;
    // For a new unit the first copy is the unit itself and only the others raise its level, while
    // for a starting unit each copy does. Three copies give level 2 to a new unit and level 3 to a
    // starting one.
    EXPECT_EQ(held->BreakLevel(), std::min(starting ? n : n - 1, 10)) << id;
  }
  EXPECT_EQ(units.size(), unitsBefore + fresh);
  // The seed search guarantees at least one repeat, so an empty map would mean the blueprint
  // checks below had tested nothing.
  ASSERT_FALSE(pieces.empty());
  for (const auto& [blueprint, n] : pieces) {
    ASSERT_FALSE(blueprint.empty());
    ASSERT_TRUE(blueprintsBefore.count(blueprint)) << blueprint << " of a unit the pool does not list";
    EXPECT_GT(n, 0) << blueprint;
    EXPECT_EQ(Held(blueprint.c_str()), blueprintsBefore[blueprint] + n) << blueprint;
  }

  // Without tickets the server refuses and nothing changes.
  auto broke = Draw("gpUnit", 10);
  EXPECT_EQ(broke->err, "ERROR_ITEM_NOT_ENOUGH");
  EXPECT_FALSE(broke->Respond);
  EXPECT_EQ(CGlobalManager::PlayerInfo()->UnitInventory()->GetAllUnit(false).size(), units.size());
}

TEST_F(StoreAndLotteryServerTest, TheSeedDecidesTheDrawAndAWeaponDrawAddsWeapons) {
  // Fixing the seed before both the prediction and the request makes the two runs agree; the
  // expected ids are for draw indexes 0 to 9 of a player with no weapon draws so far.
  server::LotteryPools::Seed(7);
  const auto pools = server::LotteryPools::All(NowMs());
  const auto& weaponPool = pools[1];
  ASSERT_EQ(weaponPool.poolId, "gpWeapon");
  std::vector<std::string> expected;
  for (int i = 0; i < 10; ++i)
    expected.push_back(server::LotteryPools::Draw(weaponPool, std::stoll(playerId_), i).itemId);

  ASSERT_FALSE(Buy("_Product_TicketWeapon_10", 1)->isError());
  const size_t before = CGlobalManager::PlayerInfo()->WeaponInventory()->GetAllWeapons(false).size();
  auto draw = Draw("gpWeapon", 10);
  ASSERT_FALSE(draw->isError()) << draw->ToString();
  ASSERT_TRUE(draw->Respond);
  // Compared as a list, so the reply must give the weapons in the order they were drawn. Weapons
  // arrive in itemGet, where the unit draw filled units.
  EXPECT_EQ(draw->Respond->itemGet, expected);
  EXPECT_TRUE(draw->Respond->units.empty());
  auto weapons = CGlobalManager::PlayerInfo()->WeaponInventory()->GetAllWeapons(false);
  // Unlike units, repeated weapons do not merge: ten draws add ten entries even if ids recur, and
  // each entry must have an inventory id of its own.
  ASSERT_EQ(weapons.size(), before + 10);
  std::set<std::string> invIds;
  for (const auto& w : weapons) EXPECT_TRUE(invIds.insert(w->InvId()).second) << w->InvId();

  // The weights hold over many draws: the rarest tier is about 5 % of them.
  int rare = 0;
  // Player id 1 is used instead of the logged-in one, so with seed 7 the count is the same on each
  // run. Five percent of 4000 is 200 with a standard deviation of about 14, so the bounds of 120
  // and 290 leave wide room for chance but would catch a wrong weight.
  for (int i = 0; i < 4000; ++i) rare += server::LotteryPools::Draw(weaponPool, 1, i).tier == 0;
  EXPECT_GT(rare, 120);
  EXPECT_LT(rare, 290);
}

TEST_F(StoreAndLotteryServerTest, ADrawTheServerCannotServeIsRefused) {
  // Two tickets are held so that the last case fails for too few tickets, not for none at all, and
  // so that the final check can show that no refusal spent one.
  ASSERT_FALSE(Buy("_Product_TicketChar_1", 2)->isError());
  struct Case {
    const char* pool;
    int32_t count;
    const char* err;
  } cases[] = {
      {"gpKiraPickup", 1, "ERROR_GACHA_CLOSED"},
      {"gpNone", 1, "ERROR_GACHA_NOT_FOUND"},
      {"gpUnit", 3, "ERROR_BAD_FIELD"},  // no button draws three
      {"gpUnit", 10, "ERROR_ITEM_NOT_ENOUGH"},
  };
  for (const auto& c : cases) {
    auto r = Draw(c.pool, c.count);
    EXPECT_EQ(r->err, c.err) << c.pool << " x" << c.count;
    EXPECT_FALSE(r->Respond);
  }
  EXPECT_EQ(Held("_Item_GachaTicketChar_001"), 2);
}

TEST_F(StoreAndLotteryServerTest, TheDrawTimesAndTheSharedHistoryFollowTheDraws) {
  auto none = gacha()->API_GachaUserInfo();
  Run(none->Request());
  ASSERT_FALSE(none->isError()) << none->ToString();
  EXPECT_TRUE(none->gachaUserInfo.empty());

  // Find a seed whose first single draw of this player is of the rarest tier.
  const auto pools = server::LotteryPools::All(NowMs());
  uint64_t seed = 1;
  // Tier 0 is the rarest. Index 0 is the player's first draw, and the seed that ends the loop
  // stays installed for the request below, so the unit in the history is known before it is drawn.
  while (server::LotteryPools::Seed(seed), server::LotteryPools::Draw(pools[0], std::stoll(playerId_), 0).tier != 0)
    ++seed;
  const std::string rareUnit = server::LotteryPools::Draw(pools[0], std::stoll(playerId_), 0).itemId;
  ASSERT_FALSE(Buy("_Product_TicketChar_1", 1)->isError());
  // Taken before the request, so the reported time can be bounded from both sides; a second of
  // slack is allowed at each end.
  const int64_t before = NowMs();
  ASSERT_FALSE(Draw("gpUnit", 1)->isError());

  auto times = gacha()->API_GachaUserInfo();
  Run(times->Request());
  ASSERT_FALSE(times->isError()) << times->ToString();
  ASSERT_EQ(times->gachaUserInfo.count("gpUnit"), 1u);
  const auto at = times->gachaUserInfo.at("gpUnit").UtcDateTime.time_since_epoch().count();
  EXPECT_GE(at, before - 1000);
  EXPECT_LE(at, NowMs() + 1000);

  auto history = gacha()->API_GachaHistory();
  Run(history->Request());
  ASSERT_FALSE(history->isError()) << history->ToString();
  ASSERT_TRUE(history->Respond);
  ASSERT_FALSE(history->Respond->GachaHistory.empty());
  // The newest entry comes first. The history is shared between players, so the entry must also
  // name this player, not just the expected unit.
  const auto& newest = history->Respond->GachaHistory[0];
  EXPECT_EQ(newest.UnitId, rareUnit);
  ASSERT_TRUE(newest.User);
  EXPECT_EQ(newest.User->PlayerId, playerId_);
}

TEST_F(StoreAndLotteryServerTest, TheCatalogueComesAsRowsAndItsCategoriesFilterIt) {
  auto all = purchase()->API_fetchProduct();
  // No category list at all is a different request from an empty one: here the field is left out
  // of the form altogether.
  Run(all->Request(std::nullopt));
  ASSERT_FALSE(all->isError()) << all->ToString();
  ASSERT_TRUE(all->Respond);
  EXPECT_TRUE(LastForm("UserPurchase/API_fetchProduct")->empty());  // no categories, no metadata
  ASSERT_GE(all->Respond->allProduct.size(), 5u);
  EXPECT_EQ(all->Respond->allProduct[0]->GetString("productId").value_or(""), "_Product_TicketChar_1");

  auto itemsOnly = purchase()->API_fetchProduct();
  Run(itemsOnly->Request(std::vector<std::string>{"Item"}));
  ASSERT_TRUE(itemsOnly->Respond);
  // The categories travel as one form field that holds a JSON array in text.
  EXPECT_EQ(LastForm("UserPurchase/API_fetchProduct")->at("categories"), R"(["Item"])");
  // The tickets (bundles and singles), the herb, the gold event key, the stocked iron, the stepped
  // crystal, the gold behind a stage and the forge slot.
  ASSERT_EQ(itemsOnly->Respond->allProduct.size(), 11u);
  for (const auto& row : itemsOnly->Respond->allProduct) EXPECT_EQ(row->GetString("category").value_or(""), "Item");

  auto iap = purchase()->API_fetchIapProducts();
  Run(iap->Request("Dovrel"));
  ASSERT_TRUE(iap->Respond) << iap->ToString();
  // The store's products: the winter and relic passes, the two costumes sold for money, the level pass, the
  // bundle store's pack, the magic bars and the two plans.
  std::vector<std::string> skus;
  for (const auto& p : iap->Respond->products) skus.push_back(p.productId);
  // Compared as a list, so the order in which the products are offered is checked as well as their
  // ids.
  EXPECT_EQ(skus, (std::vector<std::string>{"_IAP_EventPass_Winter", "_IAP_EventPass_Relic", "_Skin_Bram_Knight", "_Skin_Dara_Festival", "_IAP_LevelPass_01", "_Sale_GoldPack", "_IAP_MagicBar_60",
                                            "_IAP_MagicBar_680", "_IAP_MagicBar_300", "_IAP_MonthCard", "_IAP_LifePlan"}));
  const auto bars = std::find_if(iap->Respond->products.begin(), iap->Respond->products.end(),
                                 [](const auto& p) { return p.productId == "_IAP_MagicBar_60"; });
  ASSERT_NE(bars, iap->Respond->products.end());
  // The price is in hundredths: 600 with a unit of 100 is 6.00 CNY.
  EXPECT_EQ(bars->price.priceNumber, 600);
  EXPECT_EQ(bars->price.priceUnit, 100);
  EXPECT_EQ(bars->price.priceCurrency, "CNY");
}

TEST_F(StoreAndLotteryServerTest, APurchaseInGameItemsSpendsWhatItCosts) {
  auto herbs = Buy("_Product_HerbPack", 3, false);
  ASSERT_FALSE(herbs->isError()) << herbs->ToString();
  EXPECT_EQ(LastForm("UserPurchase/API_item")->at("buyInShop"), "false");
  EXPECT_EQ(LastForm("UserPurchase/API_item")->at("count"), "3");
  // One pack costs 100 coins and brings 5 herbs and 1 iron, so three packs turn 10000 coins into
  // 9700, 5 herbs into 20 and 5 iron into 8.
  EXPECT_EQ(Held("_Item_GCoin_001"), 10000 - 300);
  EXPECT_EQ(Held("_Item_Herb"), 5 + 15);
  EXPECT_EQ(Held("_Item_Iron"), 5 + 3);

  struct Case {
    const char* product;
    int32_t count;
    const char* err;
  } cases[] = {
      {"_Product_TicketChar_10", 2, "ERROR_MAGIC_BAR_NOT_ENOUGH"},
      {"_Product_HerbPack", 0, "ERROR_BAD_FIELD"},
      {"_Product_HerbPack", -1, "ERROR_BAD_FIELD"},
      {"_Product_HerbPack", 98, "ERROR_ITEM_NOT_ENOUGH"},
      {"_IAP_MagicBar_60", 1, "ERROR_PRODUCT_NOT_FOUND"},  // money products go through orders
      {"_Product_None", 1, "ERROR_PRODUCT_NOT_FOUND"},
  };
  for (const auto& c : cases) {
    auto r = Buy(c.product, c.count);
    EXPECT_EQ(r->err, c.err) << c.product << " x" << c.count;
    EXPECT_FALSE(r->Respond);
  }
  // Both currencies are read again after all the refusals, so a refusal that still charged
  // something would show here.
  EXPECT_EQ(Bars(), 300);
  EXPECT_EQ(Held("_Item_GCoin_001"), 10000 - 300);
}

TEST_F(StoreAndLotteryServerTest, TheMonthlyLimitIsCheckedBeforeAnOrderAndTheBirthdayIsSetOnce) {
  // Without a birthday the strictest limit holds; it does not block the purchase.
  auto noBirthday = purchase()->API_PreIAP();
  Run(noBirthday->Request("_IAP_MagicBar_60", "Dovrel", "local"));
  ASSERT_TRUE(noBirthday->Respond) << noBirthday->ToString();
  EXPECT_TRUE(noBirthday->Respond->canBuy);
  // The limit is in hundredths like the price: 5000 is 50.00, and the 6.00 pack fits within it.
  EXPECT_EQ(noBirthday->Respond->limit, 5000);

  // Fifteen years old: 50.00 a month.
  const int64_t birthday = NowMs() - int64_t{15} * 366 * 24 * 3600 * 1000;
  auto set = purchase()->API_SetBirthday();
  Run(set->Request(std::to_string(birthday)));
  ASSERT_FALSE(set->isError()) << set->ToString();
  ASSERT_TRUE(set->Respond);
  EXPECT_EQ(set->Respond->Birthday, birthday);
  EXPECT_EQ(set->Respond->Currency, "CNY");
  EXPECT_TRUE(set->Respond->CreatedAt);
  auto again = purchase()->API_SetBirthday();
  // A different value is sent on purpose: the purchase check below still reports the first
  // birthday, which shows that the refused call did not replace it.
  Run(again->Request("0"));
  EXPECT_EQ(again->err, "ERROR_USER_BIRTHDAY_ALREADY_SET");

  auto small = purchase()->API_PreIAP();
  Run(small->Request("_IAP_MagicBar_60", "Dovrel", "local"));
  ASSERT_TRUE(small->Respond) << small->ToString();
  EXPECT_TRUE(small->Respond->canBuy);
  EXPECT_EQ(small->Respond->age, 15);
  EXPECT_EQ(small->Respond->limit, 5000);
  EXPECT_EQ(small->Respond->price, 600);
  EXPECT_EQ(small->Respond->purchaseMeta.Birthday, birthday);
  EXPECT_EQ(LastForm("UserPurchase/API_preIAP")->at("pay_channel"), "local");

  auto big = purchase()->API_PreIAP();
  Run(big->Request("_IAP_MagicBar_680", "Dovrel", "local"));
  ASSERT_TRUE(big->Respond);
  // Nothing has been spent yet, so this pack's price alone goes over the month's 50.00.
  EXPECT_FALSE(big->Respond->canBuy);
  // The server enforces the limit on the order itself too.
  auto order = purchase()->API_initDovrelIAP();
  Run(order->Request({"_IAP_MagicBar_680", "app"}));
  EXPECT_EQ(order->err, "ERROR_PURCHASE_LIMIT");

  auto meta = purchase()->API_FetchPurchaseMeta();
  Run(meta->Request());
  ASSERT_TRUE(meta->Respond) << meta->ToString();
  // Asking whether a purchase is allowed and having an order refused both leave the month's
  // spending at 0.
  EXPECT_EQ(meta->Respond->MoneySpent, 0);
  EXPECT_GT(meta->Respond->NextResetDate, NowMs());
}

TEST_F(StoreAndLotteryServerTest, APublisherOrderIsGrantedOnceAndOnlyAfterItWasPaid) {
  auto set = purchase()->API_SetBirthday();
  // By the same reckoning as in the test above, 30 times 366 days lands a few weeks past the
  // thirtieth birthday.
  Run(set->Request(std::to_string(NowMs() - int64_t{30} * 366 * 24 * 3600 * 1000)));
  ASSERT_FALSE(set->isError()) << set->ToString();

  auto order = purchase()->API_initDovrelIAP();
  Run(order->Request({"_IAP_MagicBar_60", "app"}));
  ASSERT_TRUE(order->Respond) << order->ToString();
  ASSERT_FALSE(order->Respond->OrderId.empty());
  EXPECT_TRUE(order->Respond->itemAdded.empty());  // paid through the platform first
  EXPECT_FALSE(order->Respond->notifyUrl.empty());

  // Sends a new validation of the same order on each call, so its answer can be compared before
  // payment, after payment and after the grant.
  auto check = [&] {
    auto r = purchase()->API_Dovrel_IAP();
    Run(r->Request({order->Respond->OrderId, "app"}));
    return r;
  };
  auto unpaid = check();
  EXPECT_EQ(unpaid->err, "ERROR_ORDER_NOT_PAID");
  EXPECT_EQ(Bars(), 300);

  // A player cannot mark its own order paid: the payment platform's side is no game path.
  auto forged = std::make_shared<CGameServer::ServerRespond>();
  CGameServer::Form payForm;
  payForm["orderId"] = order->Respond->OrderId;
  // Sent through the ordinary game connection of the logged-in player. The order is validated
  // again afterwards, because the error alone would not show that its state is unchanged.
  Run(CGlobalManager::GameServer()->Post(forged, "TestStore/API_pay", payForm, true));
  EXPECT_EQ(forged->err, "ERROR_UNKNOWN_PATH");
  EXPECT_EQ(check()->err, "ERROR_ORDER_NOT_PAID");
  EXPECT_EQ(Bars(), 300);

  // The payment platform pays the order.
  ASSERT_TRUE(srv_.PayOrder(order->Respond->OrderId));
  EXPECT_FALSE(srv_.PayOrder(order->Respond->OrderId)) << "paid once";

  // Paying changes nothing in the player's state by itself; the bars arrive with this validation,
  // which raises 300 to 360.
  auto granted = check();
  ASSERT_TRUE(granted->Respond) << granted->ToString();
  ASSERT_EQ(granted->Respond->itemAdded.size(), 1u);
  EXPECT_EQ(granted->Respond->itemAdded[0].itemId, "_Item_Bar_Magic");
  EXPECT_EQ(granted->Respond->itemAdded[0].quantity, 60);
  EXPECT_EQ(Bars(), 360);
  // Bought bars are also counted apart from the total: 60 of the 360 were paid for.
  EXPECT_EQ(CGlobalManager::PlayerInfo()->Inventory()->GetMagicBarPaid()->Quantity, 60);
  // A repeated validation is refused as a used receipt and gives nothing.
  auto repeated = check();
  EXPECT_EQ(repeated->err, "ERROR_RECEIPT_USED");
  // Accepts a refusal with no reply body as well as one whose list of items is empty; what matters
  // is that nothing was granted twice.
  EXPECT_FALSE(repeated->Respond && !repeated->Respond->itemAdded.empty()) << repeated->ToString();
  EXPECT_EQ(Bars(), 360);

  auto meta = purchase()->API_FetchPurchaseMeta();
  Run(meta->Request());
  ASSERT_TRUE(meta->Respond);
  // The pack's price of 600 is counted once, although the order was validated several times.
  EXPECT_EQ(meta->Respond->MoneySpent, 600);

  auto other = purchase()->API_Dovrel_IAP();
  // An absent app id must be left out of the form and not sent as empty text, which the count of 0
  // below checks.
  Run(other->Request({std::string("DV0_1"), std::nullopt}));
  EXPECT_EQ(other->err, "ERROR_ORDER_NOT_FOUND");
  EXPECT_EQ(LastForm("UserPurchase/API_IAPDovrel")->count("appId"), 0u);

  // A desktop-store id above 2^63 travels as its unsigned decimal.
  auto steam = purchase()->API_initSteamIAP();
  // The id is 2^64 - 1, the largest unsigned 64-bit value, which would come out as -1 if it passed
  // through a signed type. Only the form that was sent is examined, not the server's answer.
  Run(steam->Request({std::string("_IAP_MagicBar_60"), "bars", 18446744073709551615ull, std::string("en"), 480u}));
  ASSERT_TRUE(LastForm("UserPurchase/API_initSteamIAP"));
  EXPECT_EQ(LastForm("UserPurchase/API_initSteamIAP")->at("steamId"), "18446744073709551615");
}

}  // namespace

TEST_F(StoreAndLotteryServerTest, TheDayHoldsOneFreeSingleDrawPerStandardPoolAndThirtyFiveDrawsPerKind) {
  const int64_t pid = std::stoll(playerId_);
  // The free single draws: one of each standard pool, none of any other pool, and never twice.
  auto freeUnit = Draw("gpUnit", 1);
  ASSERT_FALSE(freeUnit->isError()) << freeUnit->ToString();
  ASSERT_EQ(freeUnit->Respond->units.size(), 1u);
  EXPECT_EQ(Held("_Item_ZCoin"), 1);  // a trade coin per unit drawn
  ASSERT_FALSE(Draw("gpWeapon", 1)->isError());
  const struct {
    const char* pool;
    int32_t count;
    const char* err;
  } refused[] = {
      {"gpUnit", 1, "ERROR_ITEM_NOT_ENOUGH"},    // the second single draw of the day is paid
      {"gpStepUp", 1, "ERROR_ITEM_NOT_ENOUGH"},  // no free draw there
      {"gpUnit", 7, "ERROR_BAD_FIELD"},
  };
  for (const auto& c : refused) EXPECT_EQ(Draw(c.pool, c.count)->err, c.err) << c.pool << " x" << c.count;

  // A paid draw leaves the reported free-draw time as it was.
  auto first = gacha()->API_GachaUserInfo();
  Run(first->Request());
  ASSERT_EQ(first->gachaUserInfo.count("gpUnit"), 1u);
  OnServer([&](server::GameDatabase::Transaction& t) {
    // Tickets are added in the server's database, which avoids buying them; the client's inventory
    // does not learn of it here, so the later ticket check reads the database too.
    server::PlayerStore::AddItem(t, pid, "_Item_GachaTicketChar_001", "item", 40);
  });
  ASSERT_FALSE(Draw("gpStepUp", 10)->isError());
  auto again = gacha()->API_GachaUserInfo();
  Run(again->Request());
  EXPECT_EQ(again->gachaUserInfo.at("gpUnit").UtcDateTime, first->gachaUserInfo.at("gpUnit").UtcDateTime);
  // The step-up pool has no free draw, so ten paid draws there leave it without an entry.
  EXPECT_EQ(again->gachaUserInfo.count("gpStepUp"), 0u);
  OnServer([&](server::GameDatabase::Transaction& t) {
    // Both unit pools feed one daily counter: 1 free draw from gpUnit and 10 from gpStepUp make
    // 11. The step-up draws are also counted under a flag of their own, which stands at 10.
    EXPECT_EQ(server::PlayerStore::DailyQuantity(t, pid, "_Flag_UnitGacha_count", "flag", NowMs()), 11);
    EXPECT_EQ(server::PlayerStore::DailyQuantity(t, pid, "_Flag_WeaponGacha_Count", "flag", NowMs()), 1);
    auto step = server::PlayerStore::FindItem(t, pid, "_Flag_StepUp_Draws", "flag");
    ASSERT_TRUE(step);
    EXPECT_EQ(step->quantity, 10);
  });

  // 34 unit draws made: a ten-draw is refused and changes nothing, the 35th passes, the 36th not.
  OnServer([&](server::GameDatabase::Transaction& t) {
    // Raises the counter from 11 to 34 without making the draws, which leaves room for exactly one
    // more under the limit of 35.
    server::PlayerStore::AddDaily(t, pid, "_Flag_UnitGacha_count", "flag", 23, NowMs());
  });
  // Of the 40 tickets added, the ten-draw used 10. The refused draw would bring the day to 44, and
  // it must not take any of the 30 left.
  const int32_t tickets = 30;
  EXPECT_EQ(Draw("gpStepUp", 10)->err, "ERROR_GACHA_TIMES_NOT_ENOUGH");
  OnServer([&](server::GameDatabase::Transaction& t) {
    EXPECT_EQ(server::PlayerStore::FindItem(t, pid, "_Item_GachaTicketChar_001", "item")->quantity, tickets);
  });
  ASSERT_FALSE(Draw("gpStepUp", 1)->isError());
  EXPECT_EQ(Draw("gpStepUp", 1)->err, "ERROR_GACHA_TIMES_NOT_ENOUGH");
  // The free weapon draw is used up and no weapon ticket is held, so the refusal is about the
  // price; an error about draw times would mean the unit draws had been counted here as well.
  EXPECT_EQ(Draw("gpWeapon", 1)->err, "ERROR_ITEM_NOT_ENOUGH");  // weapon draws keep their own count
}

TEST_F(StoreAndLotteryServerTest, AStepUpProductSellsOnceTheDrawsReachItsStepAndTheStepBeforeWasBought) {
  const int64_t pid = std::stoll(playerId_);
  // Adds to the step-up draw counter directly in the server's database. The amounts add up over
  // the test, so the order of the calls matters.
  auto draws = [&](int32_t n) {
    OnServer([&](server::GameDatabase::Transaction& t) {
      server::PlayerStore::AddItem(t, pid, "_Flag_StepUp_Draws", "flag", n);
    });
  };
  EXPECT_EQ(Buy("_Product_StepUp_1", 1, false)->err, "ERROR_PURCHASE_LOCKED");  // no draw yet
  // Read after the refused purchase; the later balance checks are measured against it.
  const int32_t bars = Bars();
  draws(10);
  auto first = Buy("_Product_StepUp_1", 1, false);
  ASSERT_FALSE(first->isError()) << first->ToString();
  // The first step gives 5 tickets for 50 magic bars.
  EXPECT_EQ(Held("_Item_GachaTicketChar_001"), 5);
  EXPECT_EQ(Bars(), bars - 50);
  const struct {
    const char* product;
    int32_t moreDraws;
    const char* err;
  } refused[] = {
      {"_Product_StepUp_1", 0, "ERROR_ALREADY_PURCHASED"},  // each step once
      {"_Product_StepUp_2", 0, "ERROR_PURCHASE_LOCKED"},    // 10 of 30 draws
      {"_Product_StepUp_3", 50, "ERROR_PURCHASE_LOCKED"},   // 60 draws, but step 2 was not bought
  };
  for (const auto& c : refused) {
    draws(c.moreDraws);
    EXPECT_EQ(Buy(c.product, 1, false)->err, c.err) << c.product;
  }
  EXPECT_EQ(Held("_Item_GachaTicketChar_001"), 5);
  EXPECT_EQ(Bars(), bars - 50);
  // The 60 draws left by the loop are enough for both remaining steps, and buying the second
  // unlocks the third. Together they bring 15 tickets, taking the count from 5 to 20.
  ASSERT_FALSE(Buy("_Product_StepUp_2", 1, false)->isError());
  ASSERT_FALSE(Buy("_Product_StepUp_3", 1, false)->isError());
  EXPECT_EQ(Held("_Item_GachaTicketChar_001"), 20);
}
