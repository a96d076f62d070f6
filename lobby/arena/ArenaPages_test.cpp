// The arena's pages against the local server. The battle pass: a redeem and a boost each ask
// first in their cost box; a NO sends nothing, a YES goes to the server, and a paid reward of a
// pass not bought is refused in its own box without a request. The wanted boss's ranking page:
// guilds are shown by their names, the bonus units with their buffs, the guild's members best
// first in their panel; a practice asks first and enters a battle on the client alone through the
// page's own team formation.
#include "lobby/arena/CL_ArenaPvE.h"
#include "lobby/arena/CL_ArenaPvE_WantedBossButton.h"
#include "lobby/arena/CL_ArenaPvP.h"
#include "lobby/arena/CL_ArenaPvP_BattlePass.h"
#include "lobby/arena/CL_ArenaPvP_MatchHistoryObject.h"
#include "lobby/arena/CL_ArenaPvP_NextOpponent.h"
#include "lobby/arena/CL_ArenaPvP_RankingPage.h"
#include "lobby/arena/CPVPSeasonManager.h"
#include "lobby/arena/CL_ArenaPvP_OpponentObject.h"
#include "lobby/arena/CL_ArenaPvE_RankingPage.h"
#include "lobby/arena/CL_ArenaPvE_TopLeaderBoard.h"
#include "lobby/arena/CL_Podium3DRenderer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "assets/bundles/CAssetBundleManager.h"
#include "core/device/CPlayerPrefs.h"
#include "core/app/RuntimeServices.h"
#include "data/CDatabase.h"
#include "engine/app/Application.h"
#include "engine/testing/TempDir.h"
#include "assets/loading/CPerSceneCache.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/views/CItemView.h"
#include "lobby/store/CPurchaseManager.h"
#include "lobby/arena/CL_ArenaPvP_BattlePass_RewardObject.h"
#include "ui/views/CUI_PvpMedal.h"
#include "engine/assets/Asset.h"
#include "data/CItemData.h"
#include "engine/object/Object.h"
#include "lobby/social/guild/CUI_GuildIcon.h"
#include "lobby/arena/CL_ArenaPvE_RewardObject.h"
#include "lobby/arena/CL_ArenaPvE_PlayerRankingObject.h"
#include "lobby/arena/CL_ArenaPvE_GuildRankingObject.h"
#include "graphics/scene/CL_WorldBoss3DRenderer.h"
#include "lobby/CUI_URL.h"
#include "lobby/arena/ArenaRows.h"
#include "data/CB_UnitData.h"
#include "ui/views/CUnitThumbView.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "battle/hud/CB_PvPScreens.h"
#include "lobby/shell/CL_BottomMenu.h"
#include "lobby/shell/CL_TopBackBtn.h"
#include "lobby/shell/CL_ResourcesBar.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "lobby/shell/LobbyShellTestSupport.h"
#include "lobby/stages/CL_StageSelect_StageEntry.h"
#include "lobby/team/CL_TeamFormationPage.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/PlayerServerTestSupport.h"
#include "server/game/PlayerStore.h"
#include "server/game/StageDesign.h"
#include "data/CLocalizationManager.h"
#include "core/device/CPlayerSetting.h"
#include "ui/popups/CUI_CostBox.h"
#include "ui/popups/CUI_TutorialBox.h"
#include "lobby/arena/CL_ArenaPvE_SubPanel.h"
#include "core/text/CompositeFormat.h"
#include "server/game/PvpStore.h"
#include "lobby/arena/CL_ArenaPvP_RewardObject.h"
#include "player/CPlayerInfo_CTeamFormation.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/popups/CUI_Utility.h"
#include "engine/ui/Image.h"
#include "ui/widgets/CUI_Tooltip.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace {

using Track = CL_ArenaPvP_BattlePass::Track;

// The fixture adds a built lobby to the local server fixture: resources come from a temporary
// folder, the player is signed in under the running test's name, and the scene stands ready before
// a test body starts. Tests share the server's database, so guilds, fights and records written by
// one can rank in another. That is why they use own ids, scores that win, cleared client caches or
// deletes at the end.
class ArenaPagesTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    // The resource root moves to the temporary folder before a sample table or template is written
    // there, and the cache is emptied so nothing loaded under an earlier root answers for the new
    // one.
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    lobby_testing::UseSampleTables(resources_.path());
    engine::SystemInfo::SetSystemMemorySize(4096);
    LocalServerFixture::SetUp();
    CPlayerSetting::Language("en");
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    // Page classes get a stub template with a single component. The arena's page is written after
    // this loop from its content template, so that one stands even if the loop has already written
    // the same id.
    for (const auto& [key, type] : lobby_testing::PageClasses()) WriteTemplate("Lobby_" + key + "Page", type);
    lobby_testing::WriteContentTemplate(resources_.path(), "Lobby_ArenaPage");
    // Signing in under the test's name gives the test its own account. LogIn returns the player's
    // id as text, and an empty string counts as a failed login. Since ASSERT leaves SetUp at once,
    // nothing below runs without a player.
    ASSERT_FALSE(LogIn(Name()).empty());
    // The sample texts load in a coroutine that needs frames to advance, so the wait must end
    // before the scene is built. Pages and tests read their captions through the localisation
    // manager from then on.
    auto texts = CGlobalManager::Instance()->StartCoroutine(lobby_testing::LoadSampleTexts());
    ASSERT_TRUE(StepUntil([&] { return texts.IsDone(); }));
    manager = CLobbySceneBuilder::Build();
    // Tests use the manager without further checks, so SetUp ends only once it reports ready.
    ASSERT_TRUE(StepUntil([&] { return manager->Ready(); }));
  }
  void TearDown() override {
    // The suite shares the server's database: a pass window a test stored goes with it.
    OnServer([](server::GameDatabase::Transaction& t) { t.Prepare("DELETE FROM battle_pass_window").Run(); });
    // The tables and texts are held in static stores that outlive the fixture object. They are
    // dropped here so the next test reads its own temporary folder rather than this one's
    // contents.
    CDatabase::UnloadAll();
    CLocalizationManager::RefreshCache(nullptr);
    LocalServerFixture::TearDown();
    engine::Resources::ClearCache();
    // The root still names this test's temporary folder, so it is reset last, after the server is
    // down and the cache is empty.
    engine::Resources::SetRoot("");
  }
  // The running test's name doubles as its login name: signing in again with it returns to the
  // same account, while a suffix such as "_rival" or "_master" makes a second account that belongs
  // to the same test.
  static std::string Name() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
  // Writes the smallest template a page can be made from: one text part with a name and one
  // component. With the id "Lobby_XPage" and the type T the text reads "name: Lobby_XPage",
  // "components:" and "  - type: T". The indentation is part of the format and must stay as it is.
  void WriteTemplate(const std::string& id, const std::string& componentType) {
    engine::DataAsset asset;
    asset.name = id;
    auto part = std::make_shared<engine::TextAsset>();
    part->name = id;
    part->bytes = "name: " + id + "\ncomponents:\n  - type: " + componentType + "\n";
    asset.parts.push_back(part);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the cache is cleared and the file can be read.
    std::ofstream(resources_.path() + "/" + id + ".asset", std::ios::binary) << engine::Resources::Encode(asset);
    engine::Resources::ClearCache();
  }
  CL_ArenaPvP_BattlePass* OpenPass() {
    // Goes to the pass by its address, as a link in the lobby would, and polls until the page
    // exists, holds a pass and is active. On a timeout it records a failure that does not stop the
    // test and returns null, so callers must assert on the result.
    CUI_URL::Go("Lobby/Arena/ArenaPvP/BattlePass", std::make_shared<CSON>());
    CL_ArenaPvP_BattlePass* page = nullptr;
    const bool shown = StepUntil([&] {
      // The arena page may not exist during the first steps, so the lookup is repeated at each
      // poll and guarded for null. The true argument lets the search find the component while its
      // object is still inactive.
      engine::GameObject* arena = manager->getPage("Arena") ? manager->getPage("Arena")->gameObject() : nullptr;
      page = arena ? arena->GetComponentInChildren<CL_ArenaPvP_BattlePass>(true) : nullptr;
      return page && page->ShownPass() && page->gameObject()->activeInHierarchy();
    });
    EXPECT_TRUE(shown) << "the pass page was not shown";
    // Thirty frames of a sixtieth make half a second of game time, which lets the opening settle
    // before a test presses something.
    StepFrames(30, 1.0f / 60.0f);
    return shown ? page : nullptr;
  }
  template <class Box>
  static Box* TopBox() {
    // Looks at the overlay's last item alone. A null result means that no box of this type is on
    // top; one of this type may still lie under another box.
    CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
    return overlay ? dynamic_cast<Box*>(overlay->GetLastItem()) : nullptr;
  }
  template <class Box>
  Box* WaitBox() {
    // The box is looked up again after the half second rather than remembered from the wait,
    // because the top of the overlay may have changed by then. Null means that none came in time,
    // or that it was covered or closed while settling.
    if (!StepUntil([] { return TopBox<Box>() != nullptr; })) return nullptr;
    StepFrames(30, 1.0f / 60.0f);  // a box answers only once it has opened
    return TopBox<Box>();
  }
  static int32_t Held(const char* item) {
    // Reads the count from the client's own regular inventory, not from the server's database. A
    // change on the server shows here once the client has taken it over from a reply or a new
    // login, which makes this count a good thing to wait on.
    return CPlayerInfo::CurrentInventory().ItemCount(item, CPlayerInfo::CInventory::EItemType::item,
                                                     CPlayerInfo::CInventory::EInventoryType::REGULAR);
  }
  size_t Asked(const std::string& path) {
    // Counts the requests the local server lists under exactly this path; the comparison adds 0 or
    // 1 per request. A request is listed when it arrives, so the count says that something was
    // asked, not that the client has dealt with the answer.
    size_t n = 0;
    for (const auto& r : srv_.Requests()) n += r.path == path;
    return n;
  }
  void GiveBars(int32_t free) {
    // The bars are added straight in the server's database, so the client learns of them from the
    // login that follows. An ASSERT in this helper leaves the helper alone, which is why the boost
    // test checks the amount again itself.
    const int64_t id = std::stoll(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId);
    OnServer([&](server::GameDatabase::Transaction& t) { server::PlayerStore::AddMagicBars(t, id, free, 0); });
    ASSERT_FALSE(LogIn(Name()).empty());
  }

  // The next opponent page with the day's first match, as the player reaches it: a defence saved,
  // the ranking page, the challenge and its free ticket confirmed.
  CL_ArenaPvP_NextOpponent* OpenNextOpponent() {
    // Returns null on failure, like the helper for the pass, and the caller must assert on it. The
    // order matters: the defence is saved first, then the ranking page is loaded, and the
    // opponent's address is entered last.
    CPVPSeasonManager* pvp = CGlobalManager::PVPManager();
    if (!pvp) return nullptr;
    PVP::PVPDefenseHouse house;
    // One unit without cards and at offset zero is enough of a defence for the local server to
    // accept.
    house.Units = {{"u1", {}, 0, 0}};
    // The error text is shared with the coroutine, which runs while frames are stepped. It stays
    // empty when the save succeeds, so it is checked after the coroutine is done.
    auto err = std::make_shared<std::string>();
    auto save = CGlobalManager::Instance()->StartCoroutine(pvp->UpdateDefense(house, err));
    EXPECT_TRUE(StepUntil([&] { return save.IsDone(); }));
    EXPECT_TRUE(err->empty()) << *err;
    CUI_URL::Go("Lobby/Arena/ArenaPvP", std::make_shared<CSON>());
    // Loading the ranking page brings in the season and the player's record first; the opponent
    // page is entered from there, as the player would.
    EXPECT_TRUE(StepUntil([&] { return CL_ArenaPvP_RankingPage::Instance() && CL_ArenaPvP_RankingPage::Instance()->Loaded(); }));
    StepFrames(30, 1.0f / 60.0f);
    CUI_URL::Go("Lobby/Arena/ArenaPvP/NextOpponent", std::make_shared<CSON>());
    CL_ArenaPvP_NextOpponent* page = nullptr;
    const bool shown = StepUntil([&] {
      // The challenge's cost box comes up at some step during this wait, so the condition itself
      // answers it. canPress keeps the click away from a box that is still opening and would not
      // take it.
      if (auto* box = TopBox<CUI_CostBox>(); box && box->canPress() && box->Yes) box->Yes->SimulateClickOnce();
      page = CL_ArenaPvP_NextOpponent::Instance();
      // The page counts as open when it exists, is showing and has its match. A page without a
      // match yet would give callers a null match to read.
      return page && page->Showing() && page->NextMatch();
    });
    EXPECT_TRUE(shown) << "the next opponent page did not show its match";
    return shown ? page : nullptr;
  }

  // Filled by SetUp from the scene builder and null before that. The fixture does not delete it;
  // tests use it to reach the pages, the top menu and the bottom menu.
  CLobbyManager* manager = nullptr;
  // A member rather than a local of SetUp, so the folder is still there in the whole test body and
  // in TearDown.
  engine::TempDir resources_;
};

// The pass's preview shows the first item of the next reward of the player's own track (the free
// one, the pass not bought) with its count, and the points it still takes.
TEST_F(ArenaPagesTest, ThePassPreviewsTheNextRewardOfThePlayersTrack) {
  CL_ArenaPvP_BattlePass* page = OpenPass();
  ASSERT_NE(page, nullptr);
  // The expected reward is asked from the pass itself, so the checks below follow the sample table
  // when its numbers change. They need a next reward that has a free item, hence the assertion.
  const auto* next = page->ShownPass()->GetNextLockedReward();
  ASSERT_TRUE(next && !next->FreeItems.empty());
  engine::Transform* root = page->transform();
  auto* preview = root->Find("Frame/PreviewItem")->gameObject()->GetComponent<CItemView>();
  ASSERT_TRUE(preview && preview->Item());
  EXPECT_EQ(preview->Item()->m_id, next->FreeItems.front().ItemId);
  EXPECT_EQ(preview->Text(), std::to_string(next->FreeItems.front().Quantity));
  // These two are alternatives: the progress line stands while a reward is still ahead, the done
  // mark once there is none. Checking both catches a page that shows them together.
  EXPECT_TRUE(root->Find("Frame/NextProgress")->gameObject()->activeSelf());
  EXPECT_FALSE(root->Find("Frame/NextDone")->gameObject()->activeSelf());

  // The page's pictures, the host's and the arena's, stay clear until they have come.
  ASSERT_TRUE(page->charImage && page->backgroundImage);
  // Whether a picture has arrived by now depends on loading, so one that already has its sprite is
  // passed over. The check is that an image without a sprite has alpha 0.
  for (CUI_UGUIAtlasSpriteAssigner* image : {page->charImage.Get(), page->backgroundImage.Get()})
    if (!image->Target()->sprite()) EXPECT_EQ(image->Target()->color().a, 0.0f);

  // The purchase carries the pass's price from the store's product; the sample's pass brings no
  // paid tokens, so their mark stays away.
  CPurchaseManager* store = CGlobalManager::IAPManager();
  // The price is taken from the store's product for this pass and not written into the test.
  // Without a store or a product the checks below would have nothing to compare with.
  auto product = store ? store->GetProductInfo(page->ShownPass()->ProductId) : nullptr;
  ASSERT_TRUE(product && !product->Price().empty());
  // The "(none)" answer tells a missing label from one that is there but empty, so a failure
  // message shows which of the two it was.
  auto label = [&](const char* path) {
    engine::Transform* t = root->Find(path);
    auto* text = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
    return text ? text->text() : std::string("(none)");
  };
  const auto price = product->Price().front();  // a copy: the price list is a temporary
  // rfind with position 0 works as a test for the beginning of the text. The space after the
  // number matters: a quantity of 100 must not match a label that starts with 1000. A price paid
  // through the platform's store is left to the check for a text that is not empty.
  if (!price.isIAP()) EXPECT_EQ(label("Frame/Buy/Price").rfind(std::to_string(price.Quantity) + " ", 0), 0u) << label("Frame/Buy/Price");
  EXPECT_FALSE(label("Frame/Buy/Price").empty());
  EXPECT_EQ(label("Frame/BuyDisabled/Price"), label("Frame/Buy/Price"));
  // The mark follows the product's own count of paid tokens, so the check holds for a pass with
  // tokens as well as for the sample's without.
  EXPECT_EQ(root->Find("Frame/Buy/PaidToken")->gameObject()->activeSelf(), product->PaidTokenCount() > 0);
  // The player's points as a plain number beside their icon; the pass's days in local time.
  EXPECT_EQ(label("Frame/Points"), std::to_string(static_cast<int64_t>(page->ShownPass()->GetPlayerOwnedPoint())));
  // The expected text goes through the page's own formatter, so the check does not depend on the
  // time zone of the machine. It tests which times are shown and in which order, not how a date is
  // written.
  EXPECT_EQ(label("Frame/Dates"), CL_ArenaPvP_BattlePass::PassTimeText(page->ShownPass()->TimeStart) + "~" +
                                      CL_ArenaPvP_BattlePass::PassTimeText(page->ShownPass()->TimeEnd));

  // Each level shows both tracks' first items; the paid one locked, the one to take now lit.
  engine::Transform* rows = root->Find("Frame/Rows");
  // Row and reward share an index: child i of the rows belongs to reward i of the pass. The pass's
  // list sets the number of rows looked at.
  const auto& rewards = page->ShownPass()->Rewards;
  for (size_t i = 0; i < rewards.size(); ++i) {
    SCOPED_TRACE(i);
    auto* level = rows->GetChild(static_cast<int32_t>(i))->gameObject()->GetComponent<CL_ArenaPvP_BattlePass_RewardObject>();
    ASSERT_TRUE(level && level->freeItem && level->premiumItem);
    EXPECT_EQ(level->requirePoint, rewards[i].PointNeeded);
    EXPECT_EQ(level->requirePointLabel->text(), std::to_string(rewards[i].PointNeeded));
    if (!rewards[i].FreeItems.empty()) {
      ASSERT_TRUE(level->freeItem->Item());
      EXPECT_EQ(level->freeItem->Item()->m_id, rewards[i].FreeItems.front().ItemId);
    }
    // A level without paid items has nothing to lock, so the lock is checked where there is a paid
    // item.
    if (!rewards[i].PaidItems.empty()) EXPECT_TRUE(level->premiumLock->activeSelf()) << "the pass is not bought";
    // The pass decides whether the free reward can be taken now; the light and the button must
    // both follow that one answer, so a lit row is also one that can be pressed.
    const bool ready = page->ShownPass()->IsRedeemable(rewards[i], Track::Free);
    EXPECT_EQ(level->freeRewardLight->activeSelf(), ready);
    EXPECT_EQ(level->_freeRedeemButton->activeSelf(), ready);
    EXPECT_FALSE(level->freeGotLabel->activeSelf());
    // The buffer lies half way to the next level. For the first two levels, at 0 and 40 points, it
    // is 0 + (40 - 0) / 2 = 20. The last level has no next one to measure against, so it is left
    // out.
    if (i + 1 < rewards.size())
      EXPECT_EQ(level->requirePointBuffer, rewards[i].PointNeeded + (rewards[i + 1].PointNeeded - rewards[i].PointNeeded) / 2);
  }
}

TEST_F(ArenaPagesTest, ARedeemAsksInItsBoxAndOnlyAYesReachesTheServer) {
  CL_ArenaPvP_BattlePass* page = OpenPass();
  ASSERT_NE(page, nullptr);
  const std::string redeem = "BattlePass/API_redeemBattlePassItem";
  // Counts are compared with what the player held at the start, so items the account already has
  // do not disturb the result.
  const int32_t herbs = Held("_Item_Herb");

  // The first request is made by calling the page directly, the second through the row's own
  // button, and both must end in the same kind of box. Level 0 needs 0 points, so a new player can
  // take its free reward.
  page->RedeemBattlePassItem(Track::Free, 0);
  CUI_CostBox* box = WaitBox<CUI_CostBox>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Message->text(), "Receive this reward?");
  EXPECT_TRUE(box->itemConsumeList().empty()) << "a reward costs nothing";
  box->No->SimulateClickOnce();
  StepFrames(60, 1.0f / 60.0f);
  // A full second passes before this count, so a request sent late after the NO would still be
  // seen.
  EXPECT_EQ(Asked(redeem), 0u);
  EXPECT_EQ(TopBox<CUI_CostBox>(), nullptr);

  // The level row's own button asks the same, for its level.
  auto* first = page->transform()->Find("Frame/Rows")->GetChild(0)->gameObject()->GetComponent<CL_ArenaPvP_BattlePass_RewardObject>();
  ASSERT_TRUE(first && first->_freeRedeemButton && first->_freeRedeemButton->activeInHierarchy());
  // The row knows its own level and track, so the press carries no argument; a row bound to the
  // wrong level would show up in the herbs counted below.
  first->_freeRedeemButton->GetComponent<CUI_UGUIButton>()->SimulateClickOnce();
  ASSERT_NE(box = WaitBox<CUI_CostBox>(), nullptr);
  box->Yes->SimulateClickOnce();
  // Waits for the items rather than for the request, because the request is listed before the
  // client has worked through its reply. The sample's first free reward is two herbs.
  ASSERT_TRUE(StepUntil([&] { return Held("_Item_Herb") == herbs + 2; }));
  EXPECT_EQ(Asked(redeem), 1u);
  // The page's own pass must know of the redeem without being opened again, since the row's marks
  // are drawn from it.
  EXPECT_TRUE(page->ShownPass()->IsRedeemed(page->ShownPass()->Rewards[0], Track::Free));
  ASSERT_TRUE(StepUntil([&] { return first->freeGotLabel->activeSelf(); })) << "a reward taken carries its mark";
  EXPECT_FALSE(first->freeRewardLight->activeSelf());

  // The paid track of a pass not bought: the refusal comes after the YES, with no request.
  StepFrames(120, 1.0f / 60.0f);
  // The same level is asked for on the paid track. The cost box still opens, so the question of
  // whether the pass is bought is settled after the YES.
  page->RedeemBattlePassItem(Track::Paid, 0);
  ASSERT_NE(box = WaitBox<CUI_CostBox>(), nullptr);
  box->Yes->SimulateClickOnce();
  CUI_MessageBox* refusal = WaitBox<CUI_MessageBox>();
  ASSERT_NE(refusal, nullptr);
  EXPECT_EQ(refusal->Message->text(), "Buy the pass to receive its paid rewards.");
  // The count is still the 1 from the free reward, so the refusal was decided on the client.
  EXPECT_EQ(Asked(redeem), 1u);
}

TEST_F(ArenaPagesTest, ABoostShowsItsMagicBarsAndSpendsThemOnlyOnYes) {
  // The bars must be there before the page opens, because giving them ends in a new login.
  GiveBars(300);
  CL_ArenaPvP_BattlePass* page = OpenPass();
  ASSERT_NE(page, nullptr);
  const std::string boost = "BattlePass/API_boostBattlePassLevel";
  // The account may already hold bars of its own, so later checks use differences from this number
  // and the test needs no more than 300.
  const int32_t bars = CPlayerInfo::CurrentInventory().GetMagicBar()->Quantity;
  ASSERT_GE(bars, 300);

  // Level index 1 stands at 40 points and the new player has none, so the boost has to make up all
  // 40.
  page->BoostBattlePassLevel(1);
  CUI_CostBox* box = WaitBox<CUI_CostBox>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Message->text(), "Boost the pass to this level?");
  ASSERT_EQ(box->itemConsumeList().size(), 1u);
  EXPECT_EQ(box->itemConsumeList()[0].itemId, "_Item_Bar_MagicAny");
  // The box shows what the player has beside what the boost takes, and both numbers are checked so
  // that they cannot be swapped: 300 or more held against 200 used.
  EXPECT_EQ(box->itemConsumeList()[0].possession, bars);
  EXPECT_EQ(box->itemConsumeList()[0].usage, 40 * 5) << "five bars for each of the 40 missing points";
  box->No->SimulateClickOnce();
  StepFrames(60, 1.0f / 60.0f);
  // After a NO both sides are checked: no request went out and the client did not take the bars
  // off in advance.
  EXPECT_EQ(Asked(boost), 0u);
  EXPECT_EQ(CPlayerInfo::CurrentInventory().GetMagicBar()->Quantity, bars);

  page->BoostBattlePassLevel(1);
  ASSERT_NE(box = WaitBox<CUI_CostBox>(), nullptr);
  box->Yes->SimulateClickOnce();
  // Five bars for each of 40 points are 200, the amount the box announced. Waiting for the
  // client's count means that the reply has been taken in before the request and the points are
  // checked.
  ASSERT_TRUE(StepUntil([&] { return CPlayerInfo::CurrentInventory().GetMagicBar()->Quantity == bars - 200; }));
  EXPECT_EQ(Asked(boost), 1u);
  // The player ends at the level's own number of points, not above it.
  EXPECT_EQ(page->ShownPass()->GetPlayerOwnedPoint(), 40);
}

// The pass is bought through the store's boxes: the price is asked first, a NO buys nothing, a YES
// pays it and the page then shows the paid track unlocked and the purchase done.
TEST_F(ArenaPagesTest, ThePassIsBoughtOnlyOnceItsPriceIsConfirmed) {
  // The coins are put in by the server and reach the client with the login below, before the page
  // is opened. The account must not own the pass yet, which is asserted so that the rest of the
  // test means something.
  const int64_t id = std::stoll(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId);
  OnServer([&](server::GameDatabase::Transaction& t) { ASSERT_TRUE(server::PlayerStore::AddItem(t, id, "_Item_GCoin_001", "item", 1000)); });
  ASSERT_FALSE(LogIn(Name()).empty());
  CL_ArenaPvP_BattlePass* page = OpenPass();
  ASSERT_NE(page, nullptr);
  ASSERT_FALSE(page->ShownPass()->IsPurchasedByPlayer());
  const std::string buy = "UserPurchase/API_item";
  // Read after the login, so the thousand given coins are in it and the price shows as a plain
  // difference.
  const int32_t coins = Held("_Item_GCoin_001");
  auto* button = page->transform()->Find("Frame/Buy")->gameObject()->GetComponent<CUI_UGUIButton>();
  ASSERT_TRUE(button && button->gameObject()->activeInHierarchy());

  button->SimulateClickOnce();
  CUI_CostBox* box = WaitBox<CUI_CostBox>();
  ASSERT_NE(box, nullptr) << "the price is asked first";
  box->No->SimulateClickOnce();
  StepFrames(60, 1.0f / 60.0f);
  // Neither a request nor a change of the coins may follow the NO.
  EXPECT_EQ(Asked(buy), 0u);
  EXPECT_EQ(Held("_Item_GCoin_001"), coins);

  // The first box is gone, so the button must open a new one; a page that stayed locked after the
  // NO would fail here.
  button->SimulateClickOnce();
  ASSERT_NE(box = WaitBox<CUI_CostBox>(), nullptr);
  box->Yes->SimulateClickOnce();
  // The purchase's result box, closed as the player does; the page is rewritten after it.
  ASSERT_TRUE(StepUntil([&] {
    // The result box appears at an unknown step, so the waiting condition closes it as soon as it
    // can be pressed. The wait itself ends when the bought twin of the button shows, which the
    // page does after that box.
    if (auto* shown = TopBox<CUI_MessageBox>(); shown && shown->canPress() && shown->Ok) shown->Ok->SimulateClickOnce();
    return page->transform()->Find("Frame/BuyDisabled")->gameObject()->activeSelf();
  }));
  EXPECT_TRUE(page->ShownPass()->IsPurchasedByPlayer());
  EXPECT_EQ(Asked(buy), 1u);
  // The sample's pass costs 1000 coins, taken once.
  EXPECT_EQ(Held("_Item_GCoin_001"), coins - 1000);
  EXPECT_TRUE(page->transform()->Find("Frame/BuyDisabled")->gameObject()->activeSelf());
  // The list can hold rows that are hidden, and those are skipped; on the shown ones the lock must
  // be gone without the page being opened again.
  for (const auto& row : page->rewardObjectList)
    if (row && row->gameObject()->activeSelf()) EXPECT_FALSE(row->premiumLock->activeSelf()) << "the paid track is the player's";
}

TEST_F(ArenaPagesTest, AnEndedPassKeepsItsRewardsButSellsNoBoostNorItsPaidTrack) {
  // The server's window: collecting ended a day ago, rewards may be taken for six more days.
  constexpr int64_t kDayMs = 24LL * 3600 * 1000;
  // Times are stored as milliseconds since the epoch. The window runs from 28 days ago to one day
  // ago, with grace for six more days, so the present lies between the end and the end of the
  // grace.
  const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  // The row must be in the database before the page opens and asks for the pass. It replaces one
  // with the same id, so an earlier window cannot get in the way.
  OnServer([&](server::GameDatabase::Transaction& t) {
    t.Prepare("INSERT OR REPLACE INTO battle_pass_window (id, time_start, time_end, grace_time_end) VALUES (?, ?, ?, ?)")
        .Bind(1, std::string("bp_s1"))
        .Bind(2, now - 28 * kDayMs)
        .Bind(3, now - kDayMs)
        .Bind(4, now + 6 * kDayMs)
        .Run();
  });
  CL_ArenaPvP_BattlePass* page = OpenPass();
  ASSERT_NE(page, nullptr);
  // These two together are the state under test: points can no longer be collected, yet rewards
  // can still be taken. Were either different, the checks on the buttons would prove something
  // else.
  ASSERT_FALSE(page->ShownPass()->IsActive());
  ASSERT_TRUE(page->ShownPass()->IsRewardRedeemable());
  engine::Transform* rows = page->transform()->Find("Frame/Rows");
  ASSERT_TRUE(rows);
  // There may be more row objects than levels, so the loop goes by the number of levels.
  ASSERT_GE(rows->childCount(), page->ShownPass()->LevelCount());
  for (int32_t i = 0; i < page->ShownPass()->LevelCount(); ++i) {
    SCOPED_TRACE(i);
    engine::Transform* row = rows->GetChild(i);
    EXPECT_TRUE(row->gameObject()->activeSelf());
    EXPECT_FALSE(row->Find("Boost")->gameObject()->activeSelf()) << "no boost once the pass has ended";
    // The player has no points, so the level at 0 is the one whose free reward is within reach.
    // The others lack points and show no button.
    EXPECT_EQ(row->Find("Free")->gameObject()->activeSelf(), i == 0) << "the level of 0 points is still taken";
  }
  EXPECT_FALSE(page->transform()->Find("Frame/Buy")->gameObject()->activeSelf());
}

// The wanted-boss rows are views: a player's row shows the place (a medal picture for the first
// three), the name and the team with empty and support marks; a guild's row the guild with its
// icon; a reward row its caption, medal, items and the mark of the tier the player reaches.
TEST_F(ArenaPagesTest, TheWantedBossRowsShowPlacesTeamsGuildsAndRewardTiers) {
  ASSERT_FALSE(LogIn(Name()).empty());
  CPlayerSetting::Language("en");
  auto cson = std::make_shared<CSON>();
  // The boss is chosen by the number carried in the address's data, the same way the event list
  // opens this page.
  cson->SetInt("BossId", static_cast<int32_t>(server::StageDesign::kRunningWantedBoss));
  CUI_URL::Go("Lobby/Arena/ArenaPvE/RankingPage", cson);
  CL_ArenaPvE_RankingPage* page = nullptr;
  // The page is searched afresh at each poll, inactive objects included, since it is made some
  // steps after the address is entered. Loaded marks the end of its requests.
  ASSERT_TRUE(StepUntil([&] {
    engine::GameObject* arena = manager->getPage("Arena") ? manager->getPage("Arena")->gameObject() : nullptr;
    page = arena ? arena->GetComponentInChildren<CL_ArenaPvE_RankingPage>(true) : nullptr;
    return page && page->Loaded();
  }));
  StepFrames(5);
  // The page's own reward rows: one per tier of the event, each with its items.
  auto event = CGlobalManager::WantedBossEventManager()->GetWantedBossEvent(server::StageDesign::kRunningWantedBoss);
  ASSERT_TRUE(event);
  engine::Transform* rewards = page->transform()->Find("Frame/Rewards");
  ASSERT_TRUE(rewards);
  // Without a tier the loop below would pass without checking anything.
  ASSERT_FALSE(event->IndividualReward.Rewards.empty());
  for (size_t i = 0; i < event->IndividualReward.Rewards.size(); ++i) {
    SCOPED_TRACE(i);
    auto* row = rewards->GetChild(static_cast<int32_t>(i))->gameObject()->GetComponent<CL_ArenaPvE_RewardObject>();
    ASSERT_TRUE(row && row->gameObject()->activeSelf());
    EXPECT_EQ(row->ShownItems().size(), event->IndividualReward.Rewards[i].Items.size());
    // Each item's icon is large enough to tell apart, its amount beside it, never over it.
    for (CItemView* view : row->gameObject()->GetComponentsInChildren<CItemView>(false)) {
      ASSERT_TRUE(view->ItemImageUGUI && view->count);
      // Both rectangles are taken in screen space, so they can be compared although the views sit
      // under different parents and scales.
      const engine::Rect icon = engine::CanvasLayout::ScreenRectOf(dynamic_cast<engine::RectTransform*>(view->ItemImageUGUI->transform()));
      const engine::Rect amount = engine::CanvasLayout::ScreenRectOf(dynamic_cast<engine::RectTransform*>(view->count->transform()));
      // The shorter side counts, so a wide but flat icon does not pass.
      EXPECT_GE(std::min(icon.width, icon.height), 40.0f);
      // The amount must begin right of the icon, with half a pixel left for rounding: beside an
      // icon that ends at 140, a start at 139.5 is accepted and one at 139 is not.
      EXPECT_GE(amount.xMin(), icon.xMax() - 0.5f);
    }
  }

  // A player's row with a team of two, the second lent.
  using Record = CWantedBossEventManager::LeaderBoardRecord;
  using Unit = CWantedBossEventManager::CUnit;
  // From here on the first shipped row is filled by hand, so the values do not depend on who has
  // fought on the shared server.
  auto* player = page->transform()->Find("Frame/Rows/Row0")->gameObject()->GetComponent<CL_ArenaPvE_PlayerRankingObject>();
  ASSERT_TRUE(player);
  Record r;
  // No account has this id, so the row must manage without a user record.
  r.Id = 987654321;
  r.Rank = 3;
  r.Score = 1234567;
  // Aria belongs to the player and Bram is marked as lent, which must light the support mark on
  // the second place alone.
  r.Team.Units = {Unit{"_Unit_Aria", 30, 2}, Unit{"_Unit_Bram", 12, 1, CWantedBossEventManager::EOwnerType::SUPPORT}};
  player->Setup(r);
  ASSERT_EQ(player->unitThumbLists.size(), 4u);
  // Two units on four places: places 0 and 1 show a thumbnail, places 2 and 3 their empty mark.
  // The support mark belongs to place 1.
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(player->emptyThumbLists[i]->activeSelf(), i >= 2);
    EXPECT_EQ(player->supportIconLists[i]->activeSelf(), i == 1);
    EXPECT_EQ(player->unitThumbLists[i]->gameObject()->activeSelf(), i < 2);
  }
  EXPECT_EQ(player->unitThumbLists[0]->UnitData()->m_id, "_Unit_Aria");
  EXPECT_EQ(player->scoreLabel->text(), "1,234,567 pt");
  EXPECT_EQ(player->nameLabel->text(), "--") << "a player the user cache lacks";
  EXPECT_TRUE(player->RankImage->gameObject()->activeSelf());
  EXPECT_FALSE(player->rankLabel->gameObject()->activeSelf());
  // Rank 3 is the last place with a medal picture, rank 4 the first with a number. The same row is
  // filled twice, so the change also proves that the earlier picture is taken away.
  r.Rank = 4;
  player->Setup(r);
  EXPECT_FALSE(player->RankImage->gameObject()->activeSelf());
  EXPECT_TRUE(player->rankLabel->gameObject()->activeSelf());
  EXPECT_EQ(player->rankLabel->text(), "4");

  // A guild nobody has loaded.
  auto* guild = page->transform()->Find("Frame/Guild/Rows/Row0")->gameObject()->GetComponent<CL_ArenaPvE_GuildRankingObject>();
  ASSERT_TRUE(guild);
  r.Id = 987654321;
  // An unknown guild is no error: SetUp still reports true and the row stays usable with "--" in
  // place of the name, while flag and icon are hidden.
  EXPECT_TRUE(guild->SetUp(r));
  EXPECT_EQ(guild->guildNameLabel->text(), "--");
  EXPECT_FALSE(guild->GuildFlag->gameObject()->activeSelf());
  EXPECT_FALSE(guild->GuildIcon->gameObject()->activeSelf());

  // Reward captions and the current tier: with rank 5 and tiers 1, 3, 10 and 50 only 10 is marked.
  const std::string result = CLocalizationManager::GetString("Lobby.ArenaPvE.GuildResult");
  // A percentage keeps its text, with a space at the end and no word for the result. A place gets
  // an ordinal in English, "3rd", while the Japanese caption keeps the bare number.
  EXPECT_EQ(CL_ArenaPvE_RewardObject::Caption("10%", "en"), "10% ");
  EXPECT_EQ(CL_ArenaPvE_RewardObject::Caption("3", "en"), "3rd " + result);
  EXPECT_EQ(CL_ArenaPvE_RewardObject::Caption("3", "ja"), "3 " + result);
  engine::Transform* first = rewards->GetChild(0);
  std::vector<CL_ArenaPvE_RewardObject*> rows;
  // Four rows are needed whatever the event has, so the first is used itself and three copies of
  // it are made under the same parent.
  for (int32_t i = 0; i < 4; ++i) {
    engine::GameObject* made = i == 0 ? first->gameObject() : engine::Object::Instantiate(first->gameObject(), rewards);
    rows.push_back(made->GetComponent<CL_ArenaPvE_RewardObject>());
  }
  const char* names[] = {"1", "3", "10", "50"};
  for (int32_t i = 0; i < 4; ++i) {
    CWantedBossEventManager::CRewardTier tier;
    tier.TierName = names[i];
    // This gives 3, 2, 3 and 2 items in turn, so the second row shows what happens when a tier has
    // fewer items than a row has views.
    tier.Items.resize(static_cast<size_t>(3 - i % 2));
    for (auto& item : tier.Items) {
      item.ItemId = "_Item_Crystal";
      item.Quantity = 5;
    }
    rows[static_cast<size_t>(i)]->Setup(tier);
  }
  // CheckRankPosition both answers and sets the mark, and the walk stops at the first row that
  // accepts. For rank 5 the tiers 1 and 3 refuse and 10 accepts; 50 would accept as well, so going
  // on would mark two rows.
  for (CL_ArenaPvE_RewardObject* row : rows)
    if (row->CheckRankPosition(5)) break;
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(rows[static_cast<size_t>(i)]->currentTag->activeSelf(), i == 2) << names[i];
  EXPECT_EQ(rows[1]->ShownItems(), (std::vector<std::string>{"_Item_Crystal x5", "_Item_Crystal x5"}))
      << "a row given fewer items hides the rest";
  EXPECT_EQ(rows[1]->tierLabel->text(), "3rd " + result);
  // A medal tier: the medal instead of the caption; a level that is no number reads 0.
  CWantedBossEventManager::CRewardTier medal;
  // The name is read as a medal and a level around the underscore: "Gold_2" gives "Gold" and 2.
  // The tier has no items, which must be fine too.
  medal.TierName = "Gold_2";
  rows[0]->Setup(medal);
  EXPECT_TRUE(rows[0]->_isMedalType);
  EXPECT_EQ(rows[0]->_tierMedal.Medal, "Gold");
  EXPECT_EQ(rows[0]->_tierMedal.MedalLevel, 2);
  EXPECT_TRUE(rows[0]->tierMedalLabel->gameObject()->activeSelf());
  EXPECT_FALSE(rows[0]->tierLabel->gameObject()->activeSelf());
  medal.TierName = "Gold_x";
  rows[1]->Setup(medal);
  // A level that cannot be read falls back to 0 and does not throw.
  EXPECT_EQ(rows[1]->_tierMedal.MedalLevel, 0);
  EXPECT_FALSE(rows[1]->CheckRankPosition(1)) << "a medal tier is no rank";
}

// The ranking page itself: the team of the player's best run with its lent unit, the player's
// guild's icon on its flag with the left flag in the same colour, and the two tickets in the bar.
TEST_F(ArenaPagesTest, TheWantedBossPageShowsTheOwnTeamTheGuildsFlagsAndTheTickets) {
  const int64_t id = std::stoll(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId);
  constexpr int64_t kGuild = 7321;
  // Everything the page needs is written before the login: the guild, the player's membership as
  // its master, a fight with a score, and the team used in it. The guild insert ignores an
  // existing row, so a guild left by an earlier run does no harm.
  OnServer([&](server::GameDatabase::Transaction& t) {
    t.Prepare("INSERT OR IGNORE INTO guilds (id, name, message, notice, auto_accept, public, type, icon, member_limit,"
              " created_ms, updated_ms) VALUES (?1, 'Kites', '', '', 1, 1, 'pve', '{}', 30, 0, 0)")
        .Bind(1, kGuild)
        .Run();
    t.Prepare("INSERT INTO guild_members (player_id, guild_id, role, joined_ms) VALUES (?, ?, 'guildMaster', 0)")
        .Bind(1, id)
        .Bind(2, kGuild)
        .Run();
    t.Prepare("INSERT INTO wanted_boss_fight (boss_id, player_id, guild_id, score, time, valid) VALUES (?, ?, ?, 99000, 1, 'valid')")
        .Bind(1, server::StageDesign::kRunningWantedBoss)
        .Bind(2, id)
        .Bind(3, kGuild)
        .Run();
    // SQLite gives the id of the newest row written on this connection. It must be read right
    // after the fight is inserted; another insert in between would tie the team to a wrong row.
    auto q = t.Prepare("SELECT last_insert_rowid()");
    ASSERT_TRUE(q.Step());
    // The team is stored as a list of units with an owner on each. The second is "support", which
    // is what the lent mark on the page is drawn from.
    t.Prepare("INSERT OR REPLACE INTO wanted_boss_fight_team (fight_id, units) VALUES (?, ?)")
        .Bind(1, q.Int(0))
        .Bind(2, std::string(R"([{"unitId":"_Unit_Aria","unitLevel":20,"breakLevel":1,"accessoryIds":[],"owner":"self"},)"
                             R"({"unitId":"_Unit_Bram","unitLevel":12,"breakLevel":0,"accessoryIds":[],"owner":"support"}])"))
        .Run();
  });
  // The client learns of its guild with the login, and the boards kept from before are dropped
  // after it, so the page has to fetch new ones.
  ASSERT_FALSE(LogIn(Name()).empty());
  CGlobalManager::WantedBossEventManager()->ClearCache();
  auto cson = std::make_shared<CSON>();
  cson->SetInt("BossId", static_cast<int32_t>(server::StageDesign::kRunningWantedBoss));
  CUI_URL::Go("Lobby/Arena/ArenaPvE/RankingPage", cson);
  CL_ArenaPvE_RankingPage* page = nullptr;
  // The page shows once its boards have come.
  bool shownEarly = false;
  ASSERT_TRUE(StepUntil([&] {
    engine::GameObject* arena = manager->getPage("Arena") ? manager->getPage("Arena")->gameObject() : nullptr;
    page = arena ? arena->GetComponentInChildren<CL_ArenaPvE_RankingPage>(true) : nullptr;
    // Collects over the whole wait whether the page was active at a polled step before its loading
    // had ended. Checking at the end alone would miss a page that showed itself too soon.
    if (page && !page->Loaded()) shownEarly = shownEarly || page->gameObject()->activeInHierarchy();
    return page && page->Loaded();
  }));
  EXPECT_FALSE(shownEarly) << "shown before its boards had come";
  EXPECT_TRUE(page->gameObject()->activeInHierarchy());
  // Loading boxes are kept by id; one left in the list would mean that some request never released
  // the screen.
  EXPECT_TRUE(CGlobalManager::UIUtility()->LoadingBoxIdList.empty());
  StepFrames(3);
  ASSERT_EQ(page->UnitThumbViews.size(), 4u);
  // The stored team has two units on four places, the second lent, so the thumbnails, the empty
  // marks and the support mark follow the same pattern as in a ranking row.
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(page->emptyThumbViews[i]->activeSelf(), i >= 2);
    EXPECT_EQ(page->supportIconThumbViews[i]->activeSelf(), i == 1);
    EXPECT_EQ(page->UnitThumbViews[i]->gameObject()->activeSelf(), i < 2);
  }
  ASSERT_TRUE(page->UnitThumbViews[1]->UnitData());
  EXPECT_EQ(page->UnitThumbViews[1]->UnitData()->m_id, "_Unit_Bram");
  ASSERT_TRUE(page->guildIcon && page->GuildFlagRight && page->GuildFlagLeft);
  EXPECT_EQ(page->GuildFlagLeft->color(), page->GuildFlagRight->color());
  EXPECT_TRUE(page->GuildFlagRight->gameObject()->activeSelf()) << "a player in a guild sees its flags";
  ASSERT_TRUE(page->TicketIcon && page->TicketIconDisabled) << "both challenge buttons carry the ticket";
  CL_ResourcesBar* bar = manager->TopMenu->ResourcesBar.Get();
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->ItemCount(), 2) << "the paid and the free wanted-boss tickets";
  // The captions follow the view; the result label names the kind of the view's own result.
  auto shownText = [&](const char* path) {
    // Some of these paths name a text and others a button with its caption inside, so the label is
    // searched in the children as well, hidden ones included.
    engine::Transform* t = page->transform()->Find(path);
    auto* label = t ? t->gameObject()->GetComponentInChildren<engine::Text>(true) : nullptr;
    return label ? label->text() : std::string("(none)");
  };
  auto key = [](const char* k) { return CLocalizationManager::GetString(std::string("Lobby.ArenaPvE.") + k); };
  ASSERT_TRUE(page->selfIndividualRecord);
  // The caption depends on how the player's own result is expressed: a percentile uses one text, a
  // plain place the other. Reading the type from the record keeps the test right in both cases.
  const char* soloResult =
      page->selfIndividualRecord->RankType == CWantedBossEventManager::ERankType::Percentile ? "SoloResult" : "GuildResult";
  EXPECT_EQ(shownText("Frame/RankingTitle"), key("SoloRanking"));
  EXPECT_EQ(shownText("Frame/RewardTitle"), key("SoloRewardTitle"));
  EXPECT_EQ(shownText("Frame/Switch"), key("SwitchGuild"));
  EXPECT_EQ(shownText("Frame/SoloTitle"), key(soloResult));
  // The mode is set and applied directly, without the button, because the captions are to change
  // at once and do not wait for a transition.
  page->currentMode = CL_ArenaPvE_RankingPage::ERankingMode::GuildMode;
  page->ApplyMode();
  EXPECT_EQ(shownText("Frame/RankingTitle"), key("GuildRanking"));
  EXPECT_EQ(shownText("Frame/RewardTitle"), key("GuildRewardTitle"));
  EXPECT_EQ(shownText("Frame/Switch"), key("SwitchSolo"));
  EXPECT_TRUE(page->transform()->Find("Frame/SoloTitle")->gameObject()->activeSelf());
  // The membership and the fight go with the test. Left behind, the guild would keep its place on
  // the boards that later tests look at.
  OnServer([&](server::GameDatabase::Transaction& t) {
    t.Prepare("DELETE FROM guild_members WHERE guild_id = ?").Bind(1, kGuild).Run();
    t.Prepare("DELETE FROM wanted_boss_fight WHERE guild_id = ?").Bind(1, kGuild).Run();
  });
}

TEST_F(ArenaPagesTest, TheWantedBossRankingNamesThePlayersGuild) {
  const int64_t id = std::stoll(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId);
  constexpr int64_t kGuild = 7301;
  // The fight carries the guild's id as well as the player's, and that is what puts the guild on
  // the guilds' board; membership alone gives it no score.
  OnServer([&](server::GameDatabase::Transaction& t) {
    t.Prepare("INSERT OR IGNORE INTO guilds (id, name, message, notice, auto_accept, public, type, icon, member_limit,"
              " created_ms, updated_ms) VALUES (?1, 'Night Owls', '', '', 1, 1, 'pve', '{}', 30, 0, 0)")
        .Bind(1, kGuild)
        .Run();
    t.Prepare("INSERT INTO guild_members (player_id, guild_id, role, joined_ms) VALUES (?, ?, 'guildMaster', 0)")
        .Bind(1, id)
        .Bind(2, kGuild)
        .Run();
    t.Prepare("INSERT INTO wanted_boss_fight (boss_id, player_id, guild_id, score, time, valid) VALUES (?, ?, ?, 900, 1, 'valid')")
        .Bind(1, server::StageDesign::kRunningWantedBoss)
        .Bind(2, id)
        .Bind(3, kGuild)
        .Run();
  });
  ASSERT_FALSE(LogIn(Name()).empty());
  // As the title's entry into a server does: the boards kept for the player before are let go.
  CGlobalManager::WantedBossEventManager()->ClearCache();
  auto cson = std::make_shared<CSON>();
  cson->SetInt("BossId", static_cast<int32_t>(server::StageDesign::kRunningWantedBoss));
  CUI_URL::Go("Lobby/Arena/ArenaPvE/RankingPage", cson);
  // Finds the page anew at each call and gives an empty text while a part is missing, so it can
  // serve as a waiting condition and as the failure message.
  auto text = [&](const char* path) {
    engine::GameObject* arena = manager->getPage("Arena") ? manager->getPage("Arena")->gameObject() : nullptr;
    auto* page = arena ? arena->GetComponentInChildren<CL_ArenaPvE_RankingPage>(true) : nullptr;
    engine::Transform* t = page ? page->transform()->Find(path) : nullptr;
    auto* label = t ? t->gameObject()->GetComponentInChildren<engine::Text>(true) : nullptr;
    return label ? label->text() : std::string();
  };
  EXPECT_TRUE(StepUntil([&] { return text("Frame/Guild/Name") == "Night Owls"; })) << text("Frame/Guild/Name");
  // Other guilds of the shared server may stand above it on the board.
  auto rows = [&] {
    // An empty list stands for a page that is not there yet, so the wait below simply goes on.
    engine::GameObject* arena = manager->getPage("Arena") ? manager->getPage("Arena")->gameObject() : nullptr;
    auto* page = arena ? arena->GetComponentInChildren<CL_ArenaPvE_RankingPage>(true) : nullptr;
    return page ? ArenaRows::Texts(page->transform()->Find("Frame/Guild/Rows")) : std::vector<std::string>{};
  };
  auto listed = [&] {
    // The name is searched within the row's text and at no fixed position, because the row also
    // carries place and score.
    for (const std::string& row : rows())
      if (row.find("Night Owls") != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(StepUntil(listed)) << testing::PrintToString(rows());
}

// The ranking page hands its boss view the event's boss, environment and rig and shows it; the
// top board, which has its own podium, hides it.
TEST_F(ArenaPagesTest, TheRankingPageShowsItsBossViewAndTheTopBoardHidesIt) {
  ASSERT_FALSE(LogIn(Name()).empty());
  auto cson = std::make_shared<CSON>();
  cson->SetInt("BossId", static_cast<int32_t>(server::StageDesign::kRunningWantedBoss));
  CUI_URL::Go("Lobby/Arena/ArenaPvE/RankingPage", cson);
  CL_WorldBoss3DRenderer* view = nullptr;
  // The view must have received its boss before the ids are read; being found is not enough, since
  // its fields are filled while the page loads.
  ASSERT_TRUE(StepUntil([&] {
    engine::GameObject* arena = manager->getPage("Arena") ? manager->getPage("Arena")->gameObject() : nullptr;
    auto* page = arena ? arena->GetComponentInChildren<CL_ArenaPvE_RankingPage>(true) : nullptr;
    view = page ? page->BossView() : nullptr;
    return view && !view->bossUnitVisualID.empty() && page->Loaded();
  }));
  // Boss, environment and camera come from the event as three separate ids. All three are checked
  // so that one handed to the wrong field is noticed.
  EXPECT_EQ(view->bossUnitVisualID, "_prefab_WantedBoss_Colossus");
  EXPECT_EQ(view->enviVisualPrefabID, "_prefab_WantedBossEnvi_Ruins");
  EXPECT_EQ(view->cameraPrefabID, "_prefab_WantedBossCamera");
  EXPECT_TRUE(view->gameObject()->activeInHierarchy());
  CUI_URL::Go("Lobby/Arena/ArenaPvE/RankingPage/TopLeaderBoard", cson);
  // activeSelf is asked rather than activeInHierarchy, so the view itself has to be switched off
  // and not merely sit under a hidden parent.
  EXPECT_TRUE(StepUntil([&] { return !view->gameObject()->activeSelf(); }));
}

TEST_F(ArenaPagesTest, TheGuildMemberPanelListsTheMembersBestFirstAndMarksTheMaster) {
  const int64_t id = std::stoll(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId);
  // The mate has no account and no membership, just a fight that carries the guild's id. That is
  // enough to be listed, and it gives a row above the master's.
  constexpr int64_t kGuild = 7391, kMate = 990101;
  OnServer([&](server::GameDatabase::Transaction& t) {
    t.Prepare("INSERT OR IGNORE INTO guilds (id, name, message, notice, auto_accept, public, type, icon, member_limit,"
              " created_ms, updated_ms) VALUES (?1, 'Larks', '', '', 1, 1, 'pve', '{}', 30, 0, 0)")
        .Bind(1, kGuild)
        .Run();
    t.Prepare("INSERT INTO guild_members (player_id, guild_id, role, joined_ms) VALUES (?, ?, 'guildMaster', 0)")
        .Bind(1, id)
        .Bind(2, kGuild)
        .Run();
    // The player's favourite unit, for the member row's thumbnail.
    server::PlayerStore::Account account = server::PlayerStore::Load(t, id, 0);
    account.favUnit = "_Unit_Aria";
    server::PlayerStore::Store(t, account);
    // The player's own fight scores less than the mate's: the master is not first.
    for (auto [who, score] : {std::pair<int64_t, int>{id, 900}, std::pair<int64_t, int>{kMate, 1500}})
      t.Prepare("INSERT INTO wanted_boss_fight (boss_id, player_id, guild_id, score, time, valid) VALUES (?, ?, ?, ?, 1, 'valid')")
          .Bind(1, server::StageDesign::kRunningWantedBoss)
          .Bind(2, who)
          .Bind(3, kGuild)
          .Bind(4, score)
          .Run();
  });
  ASSERT_FALSE(LogIn(Name()).empty());
  auto cson = std::make_shared<CSON>();
  cson->SetInt("BossId", static_cast<int32_t>(server::StageDesign::kRunningWantedBoss));
  CUI_URL::Go("Lobby/Arena/ArenaPvE/RankingPage", cson);
  CL_ArenaPvE_RankingPage* page = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    engine::GameObject* arena = manager->getPage("Arena") ? manager->getPage("Arena")->gameObject() : nullptr;
    page = arena ? arena->GetComponentInChildren<CL_ArenaPvE_RankingPage>(true) : nullptr;
    return page && page->Loaded();
  }));
  StepFrames(30, 1.0f / 60.0f);
  engine::Transform* panel = page->transform()->Find("GuildMemberPanel");
  ASSERT_TRUE(panel);
  EXPECT_FALSE(panel->gameObject()->activeSelf()) << "the panel waits for its button";
  // The members' button belongs to the guild part, so the page is turned to the guilds before the
  // button is looked for.
  page->currentMode = CL_ArenaPvE_RankingPage::ERankingMode::GuildMode;
  page->ApplyMode();
  StepFrames(20);  // the guild part comes in by its transition
  // The guild part has two bodies, one for players in a guild and one for those without. Exactly
  // one may stand; here the player is the master of a guild.
  engine::Transform* open = page->transform()->Find("Frame/Guild/HaveGuildWarp/MemberScore");
  ASSERT_TRUE(open && open->gameObject()->activeInHierarchy()) << "a player in a guild has the members' button";
  EXPECT_FALSE(page->transform()->Find("Frame/Guild/NoGuildWarp")->gameObject()->activeSelf());
  open->gameObject()->GetComponent<CUI_UGUIButton>()->SimulateClickOnce();
  StepFrames(30, 1.0f / 60.0f);
  ASSERT_TRUE(panel->gameObject()->activeSelf());

  auto text = [](engine::Transform* row, const char* child) {
    engine::Transform* t = row ? row->Find(child) : nullptr;
    auto* label = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
    return label ? label->text() : std::string("(none)");
  };
  engine::Transform* rows = panel->Find("Frame/Rows");
  ASSERT_TRUE(rows);
  const std::string own = CGlobalManager::PlayerInfo()->AccountInfo()->PlayerName();
  // The mate's 1500 points stand before the player's 900, and the master's mark is on the second
  // row. A panel that put the master first would fail on both rows.
  const struct {
    std::string score;
    bool master, own;
  } expected[] = {{"1,500 pt", false, false}, {"900 pt", true, true}};
  int shown = 0;
  // Adds up the active rows as 0 or 1. Rows beyond the two members may exist as hidden spares.
  for (int32_t i = 0; i < rows->childCount(); ++i) shown += rows->GetChild(i)->gameObject()->activeSelf();
  ASSERT_EQ(shown, 2);
  for (int32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    engine::Transform* row = rows->GetChild(i);
    EXPECT_EQ(text(row, "Score"), expected[i].score);
    EXPECT_EQ(row->Find("Master")->gameObject()->activeSelf(), expected[i].master);
    // The mate has no user record, so name, face and level are checked on the player's own row.
    if (expected[i].own) {
      EXPECT_EQ(text(row, "Text"), own);
      // The member's favourite unit on the row's thumbnail.
      auto* thumb = row->Find("UnitThumb")->gameObject()->GetComponent<CUnitThumbView>();
      ASSERT_TRUE(thumb && thumb->gameObject()->activeSelf());
      ASSERT_TRUE(thumb->UnitData());
      EXPECT_EQ(thumb->UnitData()->m_id, "_Unit_Aria");
      EXPECT_EQ(text(row, "Level"), std::to_string(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerLevel()));
    }
  }
  EXPECT_FALSE(panel->Find("Frame/NoGuildMemberRanked")->gameObject()->activeSelf());
  EXPECT_EQ(text(panel->Find("Frame"), "GuildName"), "Larks");

  // The close button closes it and the shell's controls come back.
  panel->Find("Frame/Exit")->gameObject()->GetComponent<CUI_UGUIButton>()->SimulateClickOnce();
  StepFrames(30, 1.0f / 60.0f);
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  // Opening the panel takes the bottom menu's buttons away, so closing it must bring them back.
  EXPECT_TRUE(manager->BottomMenu->IsShowMenuButton());

  // Whatever order the board comes in, the best score is first; no record leaves the note alone.
  auto record = [](int64_t who, int32_t score) {
    // Id and score are all the panel needs here; the remaining fields keep their defaults.
    CWantedBossEventManager::LeaderBoardRecord r;
    r.Id = who;
    r.Score = score;
    return r;
  };
  // Called with made-up records, out of order. 10, 30 and 20 must come out as 30, 20 and 10, and
  // the master, id 11 with 10 points, lands on the third row.
  page->ShowGuildMembers({record(11, 10), record(12, 30), record(13, 20)}, 11, "Larks");
  EXPECT_EQ(ArenaRows::Texts(rows).size(), 3u);
  EXPECT_EQ(text(rows->GetChild(0), "Score"), "30 pt");
  EXPECT_EQ(text(rows->GetChild(1), "Score"), "20 pt");
  EXPECT_EQ(text(rows->GetChild(2), "Score"), "10 pt");
  EXPECT_EQ(text(rows->GetChild(0), "Text"), "--") << "a member the user cache lacks";
  // This row carried the player's own face a moment ago. Filled with an unknown member it has to
  // hide the thumbnail, or the old picture would stand beside a different score.
  EXPECT_FALSE(rows->GetChild(1)->Find("UnitThumb")->gameObject()->activeSelf()) << "a reused row shows no earlier face";
  // The mark moves with the id: it was on the second row before and belongs on the third now.
  EXPECT_TRUE(rows->GetChild(2)->Find("Master")->gameObject()->activeSelf());
  EXPECT_FALSE(rows->GetChild(0)->Find("Master")->gameObject()->activeSelf()) << "a reused row drops its mark";
  // With no records the rows empty and the note takes their place, the opposite of the state
  // checked earlier.
  page->ShowGuildMembers({}, 11, "Larks");
  EXPECT_TRUE(ArenaRows::Texts(rows).empty());
  EXPECT_TRUE(panel->Find("Frame/NoGuildMemberRanked")->gameObject()->activeSelf());
}

TEST_F(ArenaPagesTest, TheTopBoardsFirstThreeWearTheirMedalsAndStandOnThePodium) {
  const int64_t id = std::stoll(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId);
  OnServer([&](server::GameDatabase::Transaction& t) {
    // Other tests' fights are removed first, so the four inserted below are the whole board and
    // the places are known: three players without an account, then the player with 900 points in
    // fourth place.
    t.Prepare("DELETE FROM wanted_boss_fight").Run();
    for (auto [who, score] : {std::pair<int64_t, int>{990201, 3000}, std::pair<int64_t, int>{990202, 2000},
                              std::pair<int64_t, int>{990203, 1000}, std::pair<int64_t, int>{id, 900}})
      t.Prepare("INSERT INTO wanted_boss_fight (boss_id, player_id, guild_id, score, time, valid) VALUES (?, ?, 0, ?, 1, 'valid')")
          .Bind(1, server::StageDesign::kRunningWantedBoss)
          .Bind(2, who)
          .Bind(3, score)
          .Run();
  });
  ASSERT_FALSE(LogIn(Name()).empty());
  auto cson = std::make_shared<CSON>();
  cson->SetInt("BossId", static_cast<int32_t>(server::StageDesign::kRunningWantedBoss));
  CUI_URL::Go("Lobby/Arena/ArenaPvE/RankingPage/TopLeaderBoard", cson);
  // One row view per player: a place's medal for the first three, the place as a number after.
  std::vector<CL_ArenaPvE_PlayerRankingObject*> rows;
  ASSERT_TRUE(StepUntil([&] {
    engine::GameObject* arena = manager->getPage("Arena") ? manager->getPage("Arena")->gameObject() : nullptr;
    auto* board = arena ? arena->GetComponentInChildren<CL_ArenaPvE_TopLeaderBoard>(true) : nullptr;
    // The list is rebuilt at each poll, since rows are filled while the boards come in. Hidden
    // spares are not counted, so exactly four active rows end the wait.
    rows.clear();
    if (board)
      for (const auto& ref : board->playerResultList)
        if (ref && ref->gameObject()->activeSelf()) rows.push_back(ref.Get());
    return rows.size() == 4;
  }));
  EXPECT_EQ(rows[0]->nameLabel->text(), "--") << "a player the user cache lacks";
  EXPECT_EQ(rows[0]->scoreLabel->text(), "3,000 pt");
  EXPECT_EQ(rows[2]->scoreLabel->text(), "1,000 pt");
  EXPECT_EQ(rows[3]->scoreLabel->text(), "900 pt");
  for (int32_t i = 0; i < 4; ++i) {
    // Picture and number exclude each other: rows 0 to 2 have the picture, row 3 the number.
    EXPECT_EQ(rows[i]->RankImage->gameObject()->activeSelf(), i < 3) << "row " << i;
    EXPECT_EQ(rows[i]->rankLabel->gameObject()->activeSelf(), i >= 3) << "row " << i;
  }
  EXPECT_EQ(rows[3]->rankLabel->text(), "4");
  EXPECT_TRUE(rows[0]->transform()->parent()->gameObject()->activeInHierarchy()) << "the solo list shows";

  // The podium: each of the first three players' first team unit the unit table knows; a record
  // without one leaves its place empty, and the guild view replaces them all.
  engine::GameObject* arena = manager->getPage("Arena")->gameObject();
  // The board is looked up again here because the wait above kept no pointer to it, only to its
  // rows.
  auto* board = arena->GetComponentInChildren<CL_ArenaPvE_TopLeaderBoard>(true);
  ASSERT_TRUE(board && board->Podium());
  // The player's own result stands below the list, as its own row.
  EXPECT_TRUE(board->isSoloRanked);
  ASSERT_TRUE(board->currentPlayerResult);
  // The own row may come in a few frames after the list, so its showing is waited for and not
  // asserted at once.
  EXPECT_TRUE(StepUntil([&] { return board->currentPlayerResult->gameObject()->activeInHierarchy(); }));
  EXPECT_EQ(board->currentPlayerResult->scoreLabel->text(), "900 pt");
  using Unit = CWantedBossEventManager::CUnit;
  // The podium needs nothing but a team, so the helper fills that alone.
  auto record = [](std::vector<Unit> units) {
    CWantedBossEventManager::LeaderBoardRecord r;
    r.Team.Units = std::move(units);
    return r;
  };
  auto top = std::make_shared<CWantedBossEventManager::LeaderBoard>();
  // Three cases in one board. The first team starts with a unit the table lacks, so its second is
  // taken; the second team has no known unit and leaves its place empty; the third is plain. The
  // fourth record is there to prove that three places are the limit.
  top->Records = {record({Unit{"_Unit_Missing", 5, 0}, Unit{"_Unit_Aria", 30, 2, {}, "", {"_Acc_Hat"}}}),
                  record({Unit{"_Unit_Missing", 5, 0}}), record({Unit{"_Unit_Bram", 12, 1}}), record({Unit{"_Unit_Cael", 1, 0}})};
  // The prepared board takes the place of the one the server sent. ApplySwitch draws from it, so
  // no request is needed and the outcome does not depend on stored teams.
  board->soloTop = top;
  board->currentMode = CL_ArenaPvE_TopLeaderBoard::ERankingMode::SoloMode;
  board->ApplySwitch();
  Step();
  using Place = CL_Podium3DRenderer::CPodiumUnit;
  const auto& shown = board->Podium()->Shown();
  ASSERT_TRUE(shown[0].has_value());
  // The whole place is compared, accessory included, so a unit that stands there without its level
  // or its hat is noticed too.
  EXPECT_EQ(*shown[0], (Place{"_Unit_Aria", 30, 2, {"_Acc_Hat"}}));
  EXPECT_FALSE(shown[1].has_value());
  ASSERT_TRUE(shown[2].has_value());
  EXPECT_EQ(shown[2]->UnitId, "_Unit_Bram") << "the fourth player has no place";
  // The switch as the player presses it: the guild view, its caption leading back to the players.
  auto* press = dynamic_cast<CUI_UGUIButton*>(board->SwitchButton.Get());
  ASSERT_TRUE(press && board->SwitchLabel);
  press->SimulateClickOnce();
  Step();
  EXPECT_EQ(board->currentMode, CL_ArenaPvE_TopLeaderBoard::ERankingMode::GuildMode);
  EXPECT_EQ(board->SwitchLabel->text(), CLocalizationManager::GetString("Lobby.ArenaPvE.SwitchTopSolo"));
  // The fights were stored with guild id 0, so there is no guild whose master could stand here.
  // The solo units must be gone and not left over.
  for (const auto& place : board->Podium()->Shown()) EXPECT_FALSE(place.has_value()) << "no guild master at hand";
}

TEST_F(ArenaPagesTest, TheWantedBossPageShowsTheStagesExtraTargetsWithTheStarsEarned) {
  const int64_t id = std::stoll(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId);
  const std::string stage = server::StageDesign::kWantedBossStage;
  // The first and the third crown are held; the second is another stage's and must not count.
  OnServer([&](server::GameDatabase::Transaction& t) {
    // Crowns are stored as flags named after the stage with "_Star" and a number. The third flag
    // below has the right number but another stage's name, so matching by number alone would light
    // the wrong star.
    server::PlayerStore::AddItem(t, id, stage + "_Star1", "flag", 1);
    server::PlayerStore::AddItem(t, id, stage + "_Star3", "flag", 1);
    server::PlayerStore::AddItem(t, id, "_Stage_C1S1_Star2", "flag", 1);
  });
  ASSERT_FALSE(LogIn(Name()).empty());
  auto cson = std::make_shared<CSON>();
  cson->SetInt("BossId", static_cast<int32_t>(server::StageDesign::kRunningWantedBoss));
  CUI_URL::Go("Lobby/Arena/ArenaPvE/RankingPage", cson);
  CL_ArenaPvE_RankingPage* page = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    engine::GameObject* arena = manager->getPage("Arena") ? manager->getPage("Arena")->gameObject() : nullptr;
    page = arena ? arena->GetComponentInChildren<CL_ArenaPvE_RankingPage>(true) : nullptr;
    return page && page->Loaded();
  }));
  // A player in no guild: the guild view's own part for such a player, not the member's.
  EXPECT_TRUE(page->transform()->Find("Frame/Guild/NoGuildWarp")->gameObject()->activeSelf());
  EXPECT_FALSE(page->transform()->Find("Frame/Guild/HaveGuildWarp")->gameObject()->activeSelf());
  // The stage's row comes from the same tables the page reads. The count of three is fixed here
  // because the loops below expect three rows in both lists.
  auto stageRow = CDatabase::Chapter().GetChapterStageData(stage);
  ASSERT_TRUE(stageRow);
  ASSERT_EQ(stageRow->m_extraTarget.size(), 3u) << "the sample boss stage has three extra targets";
  // The page's rows and the extra-target panel's show the same targets and stars.
  std::vector<std::string> shownTexts[2];
  // The same targets appear in two places, on the page and in the panel. Both go through the same
  // checks, and their texts are collected to be compared afterwards.
  const char* lists[] = {"Frame/ExtraTargets", "ExtraTargetPanel/Frame/Targets"};
  for (int l = 0; l < 2; ++l)
    for (int n = 0; n < 3; ++n) {
      SCOPED_TRACE(std::string(lists[l]) + " " + std::to_string(n));
      engine::Transform* row = page->transform()->Find(std::string(lists[l]) + "/Target" + std::to_string(n));
      ASSERT_TRUE(row);
      EXPECT_TRUE(row->gameObject()->activeSelf());
      auto* text = row->Find("Text") ? row->Find("Text")->gameObject()->GetComponent<engine::Text>() : nullptr;
      ASSERT_TRUE(text);
      EXPECT_FALSE(text->text().empty());
      shownTexts[l].push_back(text->text());
      // Counting from 0, row 1 is the second crown, the one held for the other stage alone. Its
      // star stays off in both lists.
      EXPECT_EQ(row->Find("Star")->gameObject()->activeSelf(), n != 1) << "a star only for the stage's own crown";
    }
  EXPECT_EQ(shownTexts[0], shownTexts[1]);

  // Its button opens the panel; the dark screen around it closes it.
  engine::Transform* panel = page->transform()->Find("ExtraTargetPanel");
  ASSERT_TRUE(panel);
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  // The button is pressed as the player would. From the press on, the panel comes up and the
  // shell's buttons give way, and the press on the dark screen reverses both.
  page->transform()->Find("Frame/ExtraInfo")->gameObject()->GetComponent<CUI_UGUIButton>()->SimulateClickOnce();
  StepFrames(30, 1.0f / 60.0f);
  EXPECT_TRUE(panel->gameObject()->activeSelf());
  EXPECT_FALSE(manager->BottomMenu->IsShowMenuButton()) << "the shell's controls leave while it is open";
  panel->Find("BlackScreen")->gameObject()->GetComponent<CUI_UGUIButton>()->SimulateClickOnce();
  StepFrames(30, 1.0f / 60.0f);
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  EXPECT_TRUE(manager->BottomMenu->IsShowMenuButton());
}

TEST_F(ArenaPagesTest, TheWantedBossPageShowsTheBonusUnitsWithTheirBuffsIconsAndTexts) {
  // A press on a bonus unit opens the tooltip shared by the whole interface. It has to be set up
  // first, and the step after it gives the coroutine a frame to run.
  CGlobalManager::UIUtility()->StartCoroutine(CGlobalManager::UIUtility()->Setup());  // the shared tooltip
  Step();
  auto cson = std::make_shared<CSON>();
  cson->SetInt("BossId", static_cast<int32_t>(server::StageDesign::kRunningWantedBoss));
  CUI_URL::Go("Lobby/Arena/ArenaPvE/RankingPage", cson);
  CL_ArenaPvE_RankingPage* page = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    engine::GameObject* arena = manager->getPage("Arena") ? manager->getPage("Arena")->gameObject() : nullptr;
    page = arena ? arena->GetComponentInChildren<CL_ArenaPvE_RankingPage>(true) : nullptr;
    return page && page->Loaded();
  }));
  StepFrames(30, 1.0f / 60.0f);
  // The sample boss stage names two bonus units, each with one buff whose icon is on the buffs'
  // own sprite board.
  const struct {
    const char* unit;
    const char* icon;
  } expected[] = {{"_Unit_Aria", "icon_buff_hpmax_up"}, {"_Unit_Bram", "icon_buff_res_up"}};
  // The page has more places than the sample has bonus units or just as many; a place beyond the
  // two named ones must be hidden and its data empty.
  for (size_t i = 0; i < CL_ArenaPvE_RankingPage::kBonusPositions; ++i) {
    SCOPED_TRACE(i);
    engine::Transform* slot = page->transform()->Find("Frame/BonusUnits/Unit" + std::to_string(i));
    ASSERT_TRUE(slot);
    const bool used = i < std::size(expected);
    EXPECT_EQ(slot->gameObject()->activeSelf(), used);
    EXPECT_EQ(page->_BonusChars[i].UnitId, used ? expected[i].unit : "");
    EXPECT_EQ(page->_BonusChars[i].BuffIcon, used ? expected[i].icon : "") << "the board's sprite, not the icon's id";
    if (!used) continue;
    // The first sample buff carries the figure 20 and the second 15. Finding the right one shows
    // that the number was put into the text and that the two buffs were not swapped.
    EXPECT_NE(page->_BonusChars[i].BuffText.find(i == 0 ? "20" : "15"), std::string::npos)
        << "the buff's own figure in its text: " << page->_BonusChars[i].BuffText;
    // A press opens the tooltip with the unit's name and what its buff does.
    slot->gameObject()->GetComponent<CUI_UGUIButton>()->SimulateClickOnce();
    Step();
    CUI_Tooltip* tip = CGlobalManager::UIUtility()->Tooltip.Get();
    ASSERT_TRUE(tip);
    // The name's key is built from three parts: "Unit", the unit's id and "Name".
    EXPECT_EQ(tip->Name->text(), CLocalizationManager::GetString(std::vector<std::string>{"Unit", expected[i].unit, "Name"}));
    // Two empty texts would also be equal, so the name is checked for being there at all.
    EXPECT_NE(tip->Name->text(), "") << "the sample names the unit";
    EXPECT_EQ(tip->Desc->text(), page->_BonusChars[i].BuffText);
  }
}

TEST_F(ArenaPagesTest, TheWantedBossTutorialIsShownOnTheFirstVisitOnly) {
  auto cson = std::make_shared<CSON>();
  cson->SetInt("BossId", static_cast<int32_t>(server::StageDesign::kRunningWantedBoss));
  // Opens the page and reports whether it loaded in time. The tutorial is not part of the
  // condition, because the second visit has to load without one.
  auto open = [&] {
    CUI_URL::Go("Lobby/Arena/ArenaPvE/RankingPage", cson);
    return StepUntil([&] {
      engine::GameObject* arena = manager->getPage("Arena") ? manager->getPage("Arena")->gameObject() : nullptr;
      auto* page = arena ? arena->GetComponentInChildren<CL_ArenaPvE_RankingPage>(true) : nullptr;
      return page && page->Loaded();
    });
  };
  ASSERT_TRUE(open());
  CUI_TutorialBox* box = WaitBox<CUI_TutorialBox>();
  ASSERT_NE(box, nullptr) << "the first visit shows the tutorial";
  ASSERT_EQ(box->pages().size(), 2u);
  // The first page's title and the second page's message are compared, so a mix-up of pages or of
  // title and message is noticed.
  EXPECT_EQ(box->pages()[0].title, CLocalizationManager::GetString("Lobby.ArenaPvE.TutorialTitle1"));
  EXPECT_EQ(box->pages()[1].message, CLocalizationManager::GetString("Lobby.ArenaPvE.TutorialContent2"));
  EXPECT_NE(box->pages()[0].title, "Lobby.ArenaPvE.TutorialTitle1") << "the title is localised";
  // With fullPage off the box shows picture and message together, so both must be given.
  for (const auto& page : box->pages()) {
    EXPECT_FALSE(page.fullPage) << "each page shows its text below its picture";
    EXPECT_NE(page.message, "");
    EXPECT_NE(page.displayImageId, "");
  }
  EXPECT_TRUE(box->Message->gameObject()->activeSelf());
  EXPECT_EQ(box->Message->text(), CLocalizationManager::GetString("Lobby.ArenaPvE.TutorialContent1"));

  // The back key reads on to the last page and closes the box from there; then it is not shown
  // again.
  EXPECT_FALSE(CPlayerPrefs::GetPlayerPrefs(CL_ArenaPvE_RankingPage::kTutorialGroup,
                                            CL_ArenaPvE_RankingPage::kTutorialShownKey, false));
  // Back on the first page reads on instead of closing. The mark that the tutorial was shown is
  // still unset at this point, so leaving half way does not count as having read it.
  CGlobalManager::UIUtility()->Back();
  StepFrames(5, 1.0f / 60.0f);
  EXPECT_EQ(TopBox<CUI_TutorialBox>(), box) << "every page is read before the box closes";
  EXPECT_EQ(box->currentIndex(), 1);
  EXPECT_EQ(box->Message->text(), CLocalizationManager::GetString("Lobby.ArenaPvE.TutorialContent2"));
  // The closed box may be destroyed during the next frames. The reference turns empty then, where
  // a raw pointer would dangle, so both an empty reference and a dismissed box count as closed.
  engine::Ref<CUI_TutorialBox> shown(box);
  CGlobalManager::UIUtility()->Back();
  StepFrames(30, 1.0f / 60.0f);
  EXPECT_TRUE(!shown || shown->isDismissed());
  // The mark is written on closing and stored in the player's preferences, which is what the
  // second visit goes by.
  EXPECT_TRUE(CPlayerPrefs::GetPlayerPrefs(CL_ArenaPvE_RankingPage::kTutorialGroup,
                                           CL_ArenaPvE_RankingPage::kTutorialShownKey, false));
  ASSERT_TRUE(open());
  StepFrames(30, 1.0f / 60.0f);
  EXPECT_EQ(TopBox<CUI_TutorialBox>(), nullptr) << "a closed tutorial is not shown again";
}

TEST_F(ArenaPagesTest, AWantedBossPracticeAsksFirstAndEntersATrialAChallengeEntersForItsTicket) {
  std::vector<CL_StageSelect_StageEntry::EnterWithUIParam> entries;
  bool accept = false;
  // The opener stands in for the battle's entry: it records what would be entered and answers with
  // the current value of accept, so a test can play both a refused and a started battle. It holds
  // references to this test's locals and is taken out again at the end.
  CL_StageSelect_StageEntry::SetOpenerWithUI([&](CL_StageSelect_StageEntry::EnterWithUIParam p, std::function<void(bool)> done) {
    entries.push_back(p);
    done(accept);
  });
  auto* history = CLobbyManager::History();
  auto cson = std::make_shared<CSON>();
  cson->SetInt("BossId", static_cast<int32_t>(server::StageDesign::kRunningWantedBoss));
  CUI_URL::Go("Lobby/Arena/ArenaPvE/RankingPage", cson);
  CL_ArenaPvE_RankingPage* page = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    engine::GameObject* arena = manager->getPage("Arena") ? manager->getPage("Arena")->gameObject() : nullptr;
    page = arena ? arena->GetComponentInChildren<CL_ArenaPvE_RankingPage>(true) : nullptr;
    return page && page->Loaded();
  }));
  // The address of the page serves as the base for later checks: the formation must be its child,
  // and a refusal must leave it unchanged.
  const std::string rankingUrl = history->CurrentUrl().url;
  engine::Transform* button = page->transform()->Find("Frame/Practice");
  ASSERT_TRUE(button && button->gameObject()->activeInHierarchy()) << "the running event's practice is offered";
  // The press looks the button up again at each use, so it also works after the page has been left
  // and opened again.
  auto press = [&] { button->gameObject()->GetComponent<CUI_UGUIButton>()->SimulateClickOnce(); };

  press();
  CUI_MessageBox* box = WaitBox<CUI_MessageBox>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Message->text(), CLocalizationManager::GetString("Lobby.ArenaPvE.PracticeMess"));
  box->No->SimulateClickOnce();
  StepFrames(60, 1.0f / 60.0f);
  EXPECT_EQ(history->CurrentUrl().url, rankingUrl) << "a No goes nowhere";

  press();
  ASSERT_NE(box = WaitBox<CUI_MessageBox>(), nullptr);
  box->Yes->SimulateClickOnce();
  // The YES leads to the formation under the page's own address, so that going back ends at this
  // boss's ranking.
  ASSERT_TRUE(StepUntil([&] { return history->CurrentUrl().url == rankingUrl + "/TeamFormation"; }));
  auto* teams = dynamic_cast<CL_TeamFormationPage*>(page->TeamFormationPage.Get());
  ASSERT_TRUE(teams);
  EXPECT_EQ(teams->GameMode(), CL_TeamFormationPage::StageGameMode::WantedBoss);
  EXPECT_TRUE(teams->UsePracticeBtn());
  EXPECT_FALSE(page->transform()->Find("Frame")->gameObject()->activeSelf()) << "the formation stands alone";

  // The chosen team enters the boss's stage on the client alone; a refused entry keeps the formation.
  const size_t depth = history->Urls.size();
  ASSERT_TRUE(teams->OnSelectTeamCallback);
  // The formation hands its choice back through this callback; 1 is the index of the chosen team.
  // accept is still false, so this first entry is refused and the address must stay.
  teams->OnSelectTeamCallback(1, "", -1, {}, nullptr);
  ASSERT_TRUE(StepUntil([&] { return entries.size() == 1; }));
  StepFrames(3);
  EXPECT_EQ(history->Urls.size(), depth);
  // TrialMode is what makes the battle a practice. The team index and the stage are checked too,
  // as they pass from the formation through the page into the entry.
  EXPECT_TRUE(entries[0].TrialMode);
  EXPECT_FALSE(entries[0].ArenaEntry);
  EXPECT_EQ(entries[0].TeamIndex, 1);
  EXPECT_EQ(entries[0].ChapterStageId, server::StageDesign::kWantedBossStage);
  accept = true;
  // The same callback is used again, which shows that a refusal leaves the formation usable. This
  // time the entry is taken and one address is dropped from the history.
  teams->OnSelectTeamCallback(0, "", -1, {}, nullptr);
  ASSERT_TRUE(StepUntil([&] { return entries.size() == 2; }));
  StepFrames(3);
  EXPECT_EQ(history->Urls.size(), depth - 1) << "an entry taken drops the formation's address";
  // Both practice entries are behind us by now, the refused and the started one, and neither
  // reached the server.
  EXPECT_EQ(Asked("UserStage/API_enter"), 0u) << "a practice asks the server nothing";

  // A challenge asks nothing first and opens the same formation for a stage entry with its ticket.
  CUI_URL::Go("Lobby/Arena/ArenaPvE/RankingPage", cson);
  ASSERT_TRUE(StepUntil([&] { return history->CurrentUrl().url == rankingUrl && page->Loaded(); }));
  // Calls the page's challenge directly. It shares the formation with the practice, so what the
  // practice set on it has to be undone.
  page->PlayChallenge(static_cast<int32_t>(server::StageDesign::kRunningWantedBoss));
  ASSERT_TRUE(StepUntil([&] { return history->CurrentUrl().url == rankingUrl + "/TeamFormation"; }));
  EXPECT_EQ(TopBox<CUI_MessageBox>(), nullptr);
  EXPECT_FALSE(teams->UsePracticeBtn());
  teams->OnSelectTeamCallback(0, "", -1, {}, nullptr);
  ASSERT_TRUE(StepUntil([&] { return entries.size() == 3; }));
  // The third entry differs from the first two in TrialMode alone; the stage is the same.
  EXPECT_FALSE(entries[2].TrialMode);
  EXPECT_FALSE(entries[2].ArenaEntry) << "the stage entry's own checks, the ticket's included";
  EXPECT_EQ(entries[2].ChapterStageId, server::StageDesign::kWantedBossStage);
  // The opener refers to locals of this function, so it must not stay installed once the test
  // returns.
  CL_StageSelect_StageEntry::SetOpenerWithUI(nullptr);
}

}  // namespace


#include "lobby/social/guild/CUI_GuildIcon.h"
#include "lobby/arena/CL_ArenaPvP_GuildMemberObject.h"
#include "lobby/arena/CL_ArenaPvP_GuildRankingObject.h"
#include "lobby/arena/CL_ArenaPvP_RankPreview.h"
#include "lobby/arena/CL_ArenaPvP_RankPreviewObject.h"
#include "lobby/arena/CL_ArenaPvP_RewardObject.h"
#include "lobby/arena/CL_ArenaPvP_PlayerRankingObject.h"
#include "lobby/arena/CL_ArenaPvP_TopLeaderBoard.h"
#include "lobby/arena/CL_ArenaPvP_RankingPage.h"
#include "lobby/arena/CPVPSeasonManager.h"
#include "lobby/arena/CL_ArenaPage.h"
#include "services/audio/CB_BGMControl.h"
#include "engine/object/GameObject.h"
#include "player/CPlayerInfo_CUserList.h"
#include "server/game/PvpStore.h"
#include "ui/views/CPlayerTitle.h"
#include "ui/views/CUI_PvpMedal.h"

namespace {

// The PvP top board dresses each player's row with the record's medal and the player's title, and
// stands the first three players' favourite units on its podium; the guilds' view takes them off.
TEST_F(ArenaPagesTest, ThePvpTopBoardsRowsWearMedalsAndTitlesAndItsPodiumTheFavouriteUnits) {
  // The record is the account this test signs in with, whatever account the fixture held before.
  ASSERT_FALSE(LogIn(Name()).empty());
  // Read after the login above, since the id has to be that of the account now signed in.
  const int64_t id = std::stoll(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId);
  int64_t rival = 0;
  OnServer([&](server::GameDatabase::Transaction& t) {
    rival = server::PvpStore::EnsureSampleRival(t, 0);
    // The sample's stored player leads a board a newcomer looks at: not below where it starts.
    EXPECT_GE(server::PvpStore::LoadRecord(t, rival, server::PvpStore::kSeason).score, server::PvpStore::kStartScore);
    // A score of 1500 stands above the starting score, and the first place is asserted further
    // down before the rows are compared with the data.
    server::PvpStore::Record mine{id, server::PvpStore::kSeason};
    mine.score = 1500;
    server::PvpStore::StoreRecord(t, mine);
  });
  CUI_URL::Go("Lobby/Arena/ArenaPvP/TopLeaderBoard", std::make_shared<CSON>());
  CL_ArenaPvP_TopLeaderBoard* board = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    board = CL_ArenaPvP_TopLeaderBoard::Instance();
    return board && board->Loaded();
  }));
  StepFrames(3);
  engine::Transform* rows = board->transform()->Find("Frame/PlayerResultWarp/Rows");
  ASSERT_TRUE(rows && board->soloTop);
  // The rows are compared with the board's own data, entry by entry, so the test does not need to
  // know who else is on the shared server.
  const auto& data = board->soloTop->Data;
  ASSERT_GE(data.size(), 2u);
  // The user id may be absent from an entry, so the comparison is made with an optional; a missing
  // id would fail here and not in a later read.
  ASSERT_EQ(data[0].UserId, std::optional<std::string>(std::to_string(id)));
  auto* users = CGlobalManager::PlayerInfo()->UserList().get();
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    engine::Transform* row = rows->GetChild(static_cast<int32_t>(i));
    auto* medal = row->Find("Medal")->gameObject()->GetComponent<CUI_PvpMedal>();
    ASSERT_TRUE(medal && medal->gameObject()->activeSelf());
    ASSERT_TRUE(medal->Medal().has_value());
    EXPECT_EQ(medal->Medal()->Medal, data[i].Medal.Medal);
    auto* title = row->Find("Title")->gameObject()->GetComponent<CPlayerTitle>();
    ASSERT_TRUE(title && title->gameObject()->activeSelf());
    // The player's own title comes from the account, that of others from the user cache. The own
    // row is settled here and the loop goes on to the other.
    if (i == 0) {
      EXPECT_EQ(title->TitleId(), CGlobalManager::PlayerInfo()->AccountInfo()->Title.TitleId);
      continue;
    }
    // Another player's title comes from the user cache; players of the suite's other tests may
    // rank between the own row and the rival's.
    auto user = data[i].UserId ? users->GetUserInCache(*data[i].UserId, false) : nullptr;
    ASSERT_TRUE(user && user->AccountInfo);
    EXPECT_EQ(title->TitleId(), user->AccountInfo->Title.TitleId) << "another player's title from the user cache";
    // The second row is the sample rival only if no other test's player ranks between, so the
    // fixed title is checked in that case alone.
    if (*data[i].UserId == std::to_string(rival)) EXPECT_EQ(title->TitleId(), server::PvpStore::kSampleRivalTitle);
  }
  CL_Podium3DRenderer* podium = board->Podium();
  ASSERT_TRUE(podium);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    auto user = users->GetUserInCache(*data[i].UserId, false);
    ASSERT_TRUE(user && user->AccountInfo);
    // The podium and the row's face both go by the favourite unit of the cached user, so one value
    // serves for both checks.
    const std::string unitId = user->AccountInfo->FavoriteUnit();
    // The row's face is the player's favourite unit, and each podium place has where to stand.
    auto* row = rows->GetChild(static_cast<int32_t>(i))->gameObject()->GetComponent<CL_ArenaPvP_PlayerRankingObject>();
    ASSERT_TRUE(row && row->unitThumb);
    EXPECT_TRUE(podium->charTransforms[i]) << "the podium's place has its anchor";
    if (CDatabase::Unit().GetData(unitId)) {
      ASSERT_TRUE(row->unitThumb->UnitData());
      EXPECT_EQ(row->unitThumb->UnitData()->m_id, unitId);
    }
    // A favourite the unit table does not know leaves the podium's place empty, just as in the
    // branch above the face is not checked for such a unit.
    if (!CDatabase::Unit().GetData(unitId)) {
      EXPECT_FALSE(podium->units[i].has_value());
      continue;
    }
    ASSERT_TRUE(podium->units[i].has_value());
    EXPECT_EQ(podium->units[i]->UnitId, unitId);
    // The podium stands favourite units at level 1, not at the level the player has raised them
    // to.
    EXPECT_EQ(podium->units[i]->UnitLevel, 1);
  }
  // The guilds' board takes the players' rows away, its own rows wear neither, and the podium
  // stands each guild's master, or nobody.
  board->SwitchRanking();
  StepFrames(20);
  EXPECT_FALSE(rows->gameObject()->activeSelf());
  engine::Transform* guildRows = board->transform()->Find("Frame/GuildResultWarp/Rows");
  ASSERT_TRUE(guildRows);
  EXPECT_TRUE(guildRows->gameObject()->activeSelf());
  for (int32_t i = 0; i < guildRows->childCount(); ++i) {
    // The guild rows are built without these children, so Find returns null. Hidden rows are
    // included in the check.
    EXPECT_FALSE(guildRows->GetChild(i)->Find("Medal"));
    EXPECT_FALSE(guildRows->GetChild(i)->Find("Title"));
  }
  for (size_t i = 0; i < CL_Podium3DRenderer::kPlaces; ++i) {
    SCOPED_TRACE(i);
    // A place may be empty, for a master without a known unit or for a rank nobody holds. A place
    // that is taken must have a guild at that rank and a unit from the table.
    if (!podium->units[i]) continue;
    ASSERT_LT(i, board->guildTop->Ranks.size());
    EXPECT_EQ(podium->units[i]->UnitLevel, 1);
    EXPECT_TRUE(CDatabase::Unit().GetData(podium->units[i]->UnitId));
  }
}

// A guild's row names the guild and draws its icon on its flag; one the guild cache lacks reads
// "--" without either. The own guild's row shows under the guilds' board, and a member's row marks
// the guild master.
TEST_F(ArenaPagesTest, ThePvpTopBoardsGuildRowsCarryTheGuildsNameAndIconAndTheOwnGuildsRowShows) {
  const int64_t id = std::stoll(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId);
  constexpr int64_t kGuild = 7311;
  OnServer([&](server::GameDatabase::Transaction& t) {
    // The guild has an icon stored as an empty object, which is still enough for the row to draw
    // flag and icon.
    t.Prepare("INSERT OR IGNORE INTO guilds (id, name, message, notice, auto_accept, public, type, icon, member_limit,"
              " created_ms, updated_ms) VALUES (?1, 'Herons', '', '', 1, 1, 'pvp', '{}', 30, 0, 0)")
        .Bind(1, kGuild)
        .Run();
    t.Prepare("INSERT INTO guild_members (player_id, guild_id, role, joined_ms) VALUES (?, ?, 'guildMaster', 0)")
        .Bind(1, id)
        .Bind(2, kGuild)
        .Run();
    server::PvpStore::Record mine{id, server::PvpStore::kSeason};
    // The high score puts the player, and through the membership the guild, near the top of boards
    // that other tests have filled as well.
    mine.score = 90000;
    server::PvpStore::StoreRecord(t, mine);
  });
  ASSERT_FALSE(LogIn(Name()).empty());
  // The boards are kept on the client, so without this the page could show the standing from
  // before the record was written.
  CGlobalManager::PVPManager()->LeaderboardCache.Clear();
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  CUI_URL::Go("Lobby/Arena/ArenaPvP/TopLeaderBoard", cson);
  CL_ArenaPvP_TopLeaderBoard* board = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    board = CL_ArenaPvP_TopLeaderBoard::Instance();
    return board && board->Loaded();
  }));
  StepFrames(20);
  EXPECT_TRUE(board->isSoloRanked);
  // The own row is a text with place, name and score; the grouped score is enough to tell that it
  // is the player's.
  EXPECT_NE(board->OwnRowText().find("90,000"), std::string::npos) << board->OwnRowText();
  board->SwitchRanking();
  StepFrames(20);
  ASSERT_TRUE(board->isGuildRanked);
  EXPECT_NE(board->OwnRowText().find("Herons"), std::string::npos) << board->OwnRowText();
  engine::Transform* own = board->transform()->Find("Frame/GuildCurrentWarp/Row");
  ASSERT_TRUE(own && own->gameObject()->activeInHierarchy());
  EXPECT_TRUE(own->Find("Flag")->gameObject()->activeSelf());
  // Below the list there is one own row for the player and one for the guild, and the switch must
  // leave the guild's alone standing.
  EXPECT_FALSE(board->transform()->Find("Frame/PlayerCurrentWarp/Row")->gameObject()->activeSelf());

  CL_ArenaPvP_GuildRankingObject* herons = nullptr;
  // The guild is found by its name among the active rows, not by a position, since other guilds
  // may stand above it.
  for (const auto& ref : board->guildResultList)
    if (ref && ref->gameObject()->activeSelf() && ref->ShownText().find("Herons") != std::string::npos) herons = ref.Get();
  ASSERT_TRUE(herons) << "the guild on the board";
  EXPECT_TRUE(herons->GuildFlag && herons->GuildFlag->gameObject()->activeSelf());
  EXPECT_TRUE(herons->GuildIcon && herons->GuildIcon->gameObject()->activeSelf());
  // The same row given a guild nobody has loaded.
  PVP::RankItem stranger;
  stranger.Id = "987654321";
  stranger.Rank = 4;
  stranger.Score = 1234.6;
  // The row is filled again with a guild the cache lacks, so flag and icon from the earlier guild
  // have to go. The score is rounded here: 1234.6 reads "1,235".
  herons->SetUp(&stranger);
  EXPECT_EQ(herons->ShownText(), "4 -- 1,235 pt");
  EXPECT_FALSE(herons->GuildFlag->gameObject()->activeSelf());
  EXPECT_FALSE(herons->GuildIcon->gameObject()->activeSelf());

  // A member's row: the board has loaded the player into the user list.
  engine::Transform* memberRow = board->transform()->Find("GuildMemberPanel/Rows/Row0");
  ASSERT_TRUE(memberRow);
  auto* member = memberRow->gameObject()->GetComponent<CL_ArenaPvP_GuildMemberObject>();
  ASSERT_TRUE(member);
  PVP::PvpPlayerData record;
  record.UserId = std::to_string(id);
  record.Score = 1500.7;
  // The second argument is the guild master's id. It equals the record's player, so the mark must
  // show.
  member->Setup(record, id);
  EXPECT_TRUE(member->guildMasterIcon->activeSelf());
  EXPECT_EQ(member->nameLabel->text(), CGlobalManager::PlayerInfo()->AccountInfo()->PlayerName());
  EXPECT_EQ(member->levelLabel->text(), std::to_string(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerLevel()));
  // A member's score is cut down to whole points, not rounded: 1500.7 reads "1,500", unlike the
  // score in a guild's row.
  EXPECT_EQ(member->scoreLabel->text(), "1,500 pt");
  record.UserId = "987654321";
  // The same row for another player while the master stays the same: the mark goes, and name and
  // level fall back to "--".
  member->Setup(record, id);
  EXPECT_FALSE(member->guildMasterIcon->activeSelf());
  EXPECT_EQ(member->nameLabel->text(), "--");
  EXPECT_EQ(member->levelLabel->text(), "--");

  // Without this the account would still be a guild master when another test looks at the guilds.
  OnServer([&](server::GameDatabase::Transaction& t) {
    t.Prepare("DELETE FROM guild_members WHERE guild_id = ?").Bind(1, kGuild).Run();
  });
}

// The ranking page's reward panel: the medal tiers below and above the player's, from the first
// safe line down dimmed, and one row per reward tier of the season with the player's own marked.
TEST_F(ArenaPagesTest, TheRewardPanelShowsTheTiersAroundThePlayersMedalAndMarksItsRewardTier) {
  ASSERT_FALSE(LogIn(Name()).empty());
  CPlayerSetting::Language("en");
  const int64_t id = std::stoll(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId);
  OnServer([&](server::GameDatabase::Transaction& t) {
    server::PvpStore::Record mine{id, server::PvpStore::kSeason};
    mine.score = 1500;
    server::PvpStore::StoreRecord(t, mine);
  });
  CGlobalManager::PVPManager()->LeaderboardCache.Clear();
  // The player's tier is marked once the player has a rank and a saved defence.
  PVP::PVPDefenseHouse house;
  house.Units = {{"u1", {}, 0, 0}};
  auto save = CGlobalManager::Instance()->StartCoroutine(CGlobalManager::PVPManager()->UpdateDefense(house));
  ASSERT_TRUE(StepUntil([&] { return save.IsDone(); }));
  CUI_URL::Go("Lobby/Arena/ArenaPvP", std::make_shared<CSON>());
  CL_ArenaPvP_RankingPage* page = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    page = CL_ArenaPvP_RankingPage::Instance();
    // The own record is waited for as well as the loading, because the medal and the rank are read
    // from it.
    return page && page->Loaded() && page->MyRecord();
  }));
  StepFrames(3);
  engine::Transform* info = page->transform()->Find("Frame/Rewards/Info");
  ASSERT_TRUE(info);
  info->gameObject()->GetComponent<CUI_UGUIButton>()->SimulateClickOnce();
  StepFrames(20);
  engine::Transform* panel = page->transform()->Find("RewardPanel");
  ASSERT_TRUE(panel && panel->gameObject()->activeSelf());

  // The server's medal at 1500 points is gold, right above the safe line of silver: the tiers below
  // it are dimmed.
  const auto medal = page->MyRecord()->Medal;
  auto* preview = panel->Find("Frame/RankPreview")->gameObject()->GetComponent<CL_ArenaPvP_RankPreview>();
  ASSERT_TRUE(preview);
  const auto& table = preview->ShownTable();
  // The index must be at least 1, so that there is a tier below the player's for the checks on
  // dimming.
  const int32_t at = table.IndexOf(medal.Medal, medal.MedalLevel);
  ASSERT_GE(at, 1) << medal.Medal;
  // The expected places come from the same layout function the panel uses, called with the same
  // table, index and sizes. So this part tests whether the objects show what the layout says, not
  // the layout's own arithmetic.
  const auto layout = CL_ArenaPvP_RankPreview::Layout(table, at, preview->previousRankObjects.size(),
                                                      preview->nextRankObjects.size());
  ASSERT_EQ(preview->previousRankObjects.size(), 3u);
  // Serves both lists. A slot with a tier below 0 has nothing to show, and its object must be
  // hidden; for the others the medal, the dimming and the required score are compared.
  auto check = [&](const auto& objects, const auto& slots) {
    for (size_t j = 0; j < objects.size(); ++j) {
      SCOPED_TRACE(j);
      CL_ArenaPvP_RankPreviewObject* object = objects[j].Get();
      ASSERT_TRUE(object);
      EXPECT_EQ(object->Shown(), slots[j].tier >= 0);
      if (slots[j].tier < 0) continue;
      const auto& tier = table.m_MedalInfo[static_cast<size_t>(slots[j].tier)];
      EXPECT_EQ(object->Dimmed(), slots[j].dimmed);
      ASSERT_TRUE(object->pvpMedal && object->pvpMedal->Medal());
      EXPECT_EQ(object->pvpMedal->Medal()->Medal, tier.m_MedalName);
      EXPECT_EQ(object->requireScoreLabel->text(), CL_ArenaPvP_RankPreview::RequireText(tier));
    }
  };
  check(preview->previousRankObjects, layout.previous);
  check(preview->nextRankObjects, layout.next);
  // The first object of the lower list is the tier right below the player's. When that tier is a
  // safe line it is already dimmed, so the dimming starts at the line itself.
  if (table.m_MedalInfo[static_cast<size_t>(at - 1)].m_SafeLine != 0)
    EXPECT_TRUE(preview->previousRankObjects[0]->Dimmed()) << "the safe line right below the medal";

  // One row per tier of the season; the first that the player's medal or rank reaches is marked.
  auto season = page->LatestSeason();
  ASSERT_TRUE(season);
  engine::Transform* rows = panel->Find("Frame/Rows");
  size_t shown = 0, marked = 0;
  for (int32_t i = 0; i < rows->childCount(); ++i)
    if (rows->GetChild(i)->gameObject()->activeSelf()) {
      ++shown;
      auto* row = rows->GetChild(i)->gameObject()->GetComponent<CL_ArenaPvP_RewardObject>();
      ASSERT_TRUE(row);
      if (row->currentTag->activeSelf()) {
        ++marked;
        // The check has two forms, one for a medal and one for a rank. Which of them applies
        // depends on how the row's tier is named.
        EXPECT_TRUE(row->_isMedalType ? row->CheckRankPosition(medal) : row->CheckRankPosition(page->MyRecord()->Rank));
      }
      // Row i belongs to tier i of the season, so a shown row can be compared with the tier at its
      // own index.
      EXPECT_EQ(row->ShownItems().size(), season->RewardTable.Individual[static_cast<size_t>(i)].Reward.Items.size());
    }
  EXPECT_EQ(shown, season->RewardTable.Individual.size());
  // Later tiers would accept the same player too, so more than one mark would mean that the walk
  // did not stop at the first.
  EXPECT_EQ(marked, 1u);

  // A row by itself: a place, a percentage, a medal the table holds, and one at a level that is no number.
  auto* row = rows->GetChild(0)->gameObject()->GetComponent<CL_ArenaPvP_RewardObject>();
  const std::string result = CLocalizationManager::GetString("Lobby.ArenaPvE.GuildResult");
  CWantedBossEventManager::CRewardTier tier;
  tier.TierName = "2";
  // The row came from the season with its own items; with one item now, the surplus views must be
  // hidden.
  tier.Items.resize(1);
  tier.Items[0].ItemId = "_Item_Crystal";
  tier.Items[0].Quantity = 7;
  row->Setup(tier);
  EXPECT_EQ(row->tierLabel->text(), "2nd " + result);
  // Asked with a medal, a tier named by a place refuses whatever the medal is.
  EXPECT_FALSE(row->CheckRankPosition(medal)) << "a place is no medal";
  // A place covers ranks up to and including its number: 2 is in, 3 is out.
  EXPECT_TRUE(row->CheckRankPosition(2));
  EXPECT_FALSE(row->CheckRankPosition(3));
  EXPECT_EQ(row->ShownItems(), std::vector<std::string>{"_Item_Crystal x7"}) << "the surplus item views hidden";
  EXPECT_FALSE(row->tierMedalLabel->gameObject()->activeSelf());
  tier.TierName = "10%";
  row->Setup(tier);
  // The PvP row writes a percentage as it stands, without the space at the end that the wanted
  // boss's row adds.
  EXPECT_EQ(row->tierLabel->text(), "10%");
  ASSERT_GE(table.IndexOf("silver", 1), 0);
  const auto& silver = table.m_MedalInfo[static_cast<size_t>(table.IndexOf("silver", 1))];
  // The name is put together from the table's own row, as medal, underscore and level, so it is
  // sure to be one the table holds.
  tier.TierName = silver.m_MedalName + "_" + std::to_string(silver.m_MedalLevel);
  row->Setup(tier);
  EXPECT_TRUE(row->tierMedalLabel->gameObject()->activeSelf());
  EXPECT_EQ(row->tierLabel->text(), CL_ArenaPvP_RankPreview::RewardText(silver));
  EXPECT_TRUE(row->CheckRankPosition(medal)) << "a tier below the player's medal";
  tier.TierName = silver.m_MedalName + "_x";
  // A level that is no number is read as 0 here as well.
  row->Setup(tier);
  EXPECT_EQ(row->_tierMedal.MedalLevel, 0);
  panel->Find("Frame/Exit")->gameObject()->GetComponent<CUI_UGUIButton>()->SimulateClickOnce();
  StepFrames(20);
}

TEST_F(ArenaPagesTest, ThePvpTopBoardsSwitchButtonTurnsItToTheGuildsAndBack) {
  // The board is prepared with the PvP page, so the switch answers a press as the player makes it.
  CUI_URL::Go("Lobby/Arena/ArenaPvP/TopLeaderBoard", std::make_shared<CSON>());
  CL_ArenaPvP_TopLeaderBoard* board = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    board = CL_ArenaPvP_TopLeaderBoard::Instance();
    // Being loaded is not enough for a press: the board must also be active in the scene.
    return board && board->Loaded() && board->gameObject()->activeInHierarchy();
  }));
  StepFrames(3);
  engine::Transform* sw = board->transform()->Find("Frame/Switch");
  ASSERT_TRUE(sw);
  auto* button = sw->gameObject()->GetComponent<CUI_UGUIButton>();
  ASSERT_TRUE(button);
  using Mode = CL_ArenaPvP_TopLeaderBoard::ERankingMode;
  // The board starts with the players, and this is asserted so that the two presses below mean
  // there and back.
  ASSERT_EQ(board->currentMode, Mode::SoloMode);
  // One step between the presses is enough, since the mode changes with the press and the
  // transition is not waited for.
  button->SimulateClickOnce();
  Step();
  EXPECT_EQ(board->currentMode, Mode::GuildMode);
  button->SimulateClickOnce();
  Step();
  EXPECT_EQ(board->currentMode, Mode::SoloMode);
}

TEST_F(ArenaPagesTest, AMatchInTheHistoryReadsFromThePlayersSideWithASignedScoreChange) {
  using R = PVP::MatchResult;
  using Page = CL_ArenaPvP_RankingPage;
  // One row per result and side. Seen from the defence a win of the attacker is a loss and the
  // other way round, while an unsettled match reads the same from both sides.
  struct Case {
    R result;
    bool defended;
    const char* text;
  };
  // The match's result is the attacker's; an unsettled defence is neither won nor lost.
  const Case cases[] = {{R::Win, false, "Won"},  {R::Loss, false, "Lost"}, {R::None, false, "Unsettled"},
                        {R::Win, true, "Lost"},  {R::Loss, true, "Won"},   {R::None, true, "Unsettled"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.result)) + (c.defended ? " defended" : " attacked"));
    // Goes the whole way from the match's result over the player's side to the text's key and the
    // English text, so a wrong key shows up as well as a wrong turn.
    EXPECT_EQ(CLocalizationManager::GetString(std::vector<std::string>{
                  "Lobby", "ArenaPvP", Page::HistoryResultKey(Page::PlayerSideResult(c.result, c.defended))}),
              c.text);
  }
  // Whole points before and after; zero and gains carry a plus.
  EXPECT_EQ(Page::PointChangeText(Page::WholeScoreChange(1000.7f, 1000.2f)), "+0 pt");
  // Both scores are cut to whole points before they are subtracted: 1031 - 1000 = 31, although the
  // scores differ by 30.2. Likewise 988 - 1000 = -12, where the plain difference is -11.5. So the
  // change agrees with the whole scores the player sees.
  EXPECT_EQ(Page::PointChangeText(Page::WholeScoreChange(1000.9f, 1031.1f)), "+31 pt");
  EXPECT_EQ(Page::PointChangeText(Page::WholeScoreChange(1000.0f, 988.5f)), "-12 pt");
}

TEST_F(ArenaPagesTest, ADefenceHistoryWithoutAnUncheckedChangeKeepsTheOneHeld) {
  CPVPSeasonManager* pvp = CGlobalManager::PVPManager();
  ASSERT_TRUE(pvp);
  // The seasons are loaded before the history is asked for.
  auto seasons = CGlobalManager::Instance()->StartCoroutine(pvp->LoadAllSeasons());
  ASSERT_TRUE(StepUntil([&] { return seasons.IsDone(); }));
  // The local server's defence history reports what the player has not seen, here nothing.
  auto history = CGlobalManager::Instance()->StartCoroutine(pvp->MatchHistoryCache.LoadAll());
  ASSERT_TRUE(StepUntil([&] { return history.IsDone(); }));
  // The value is present with a count of 0, which is not the same as absent: the server has
  // answered that there is nothing new.
  ASSERT_TRUE(pvp->UncheckedChange.has_value());
  EXPECT_EQ(pvp->UncheckedChange->MatchCount, 0);
  struct Case {
    const char* reply;
    int32_t held;
  };
  // The cases run in this order on the same manager. The first sets 2, the second reply says
  // nothing and the 2 stays, the third brings 1 and replaces it. Taking a silent reply as zero
  // would lose a notice the player has not seen.
  const Case cases[] = {
      {R"({"matches":[],"uncheckedChange":{"scoreChange":-20,"matchCount":2}})", 2},
      {R"({"matches":[]})", 2},
      {R"({"matches":[],"uncheckedChange":{"scoreChange":10,"matchCount":1}})", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    auto reply = PVP::ReadReply<PVP::MatchHistoryResult>(c.reply, nullptr);
    ASSERT_TRUE(reply);
    pvp->TakeUncheckedChange(*reply);
    ASSERT_TRUE(pvp->UncheckedChange.has_value());
    EXPECT_EQ(pvp->UncheckedChange->MatchCount, c.held);
  }
}

TEST_F(ArenaPagesTest, TheArenaPlaysItsOwnMusicOverTheLobbysAndHandsItBackOnLeaving) {
  // The lobby's music, as the lobby scene carries it.
  CB_BGMControl* lobbyMusic = engine::GameObject::Create("BGMControl")->AddComponent<CB_BGMControl>();
  // The lobby's music gets a clip with a name of its own, so it cannot be taken for the arena's.
  lobbyMusic->SetBGM(std::make_shared<engine::AudioClip>(engine::AudioClip{"BGM_Lobby", 120.0f}));
  lobbyMusic->Play();
  CUI_URL::Go("Lobby/Arena", std::make_shared<CSON>());
  CL_ArenaPage* hub = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    hub = CL_ArenaPage::Instance();
    // The wait covers the music and the host's dialog, both of which start after the hub has come
    // up.
    return hub && hub->MusicStarted() && hub->DialogRunning();
  }));
  StepFrames(60, 1.0f / 60.0f);
  ASSERT_TRUE(hub->BGMAudioSource.clip());
  EXPECT_EQ(hub->BGMAudioSource.clip()->name, "bgm_arena");
  EXPECT_TRUE(hub->BGMAudioSource.isPlaying());
  EXPECT_FLOAT_EQ(hub->BGMAudioSource.volume, 1.0f);
  // ToVolume is where the fade is heading and Volume where it is now. The target is checked first,
  // and a second later the volume must have arrived there.
  EXPECT_FLOAT_EQ(lobbyMusic->ToVolume, 0.0f);
  StepFrames(60, 1.0f / 60.0f);
  EXPECT_FLOAT_EQ(lobbyMusic->Volume(), 0.0f) << "the lobby's music is faded down";
  // The PvP pages hide the hub's background and keep its music on.
  CUI_URL::Go("Lobby/Arena/ArenaPvP", std::make_shared<CSON>());
  ASSERT_TRUE(StepUntil([&] { return CL_ArenaPvP_RankingPage::Instance() && CL_ArenaPvP_RankingPage::Instance()->Loaded(); }));
  StepFrames(60, 1.0f / 60.0f);
  // Going deeper into the arena must not be taken for leaving it, so the targets of both sources
  // stay as they were.
  EXPECT_FLOAT_EQ(hub->ToVolume, 1.0f);
  EXPECT_FLOAT_EQ(lobbyMusic->ToVolume, 0.0f);
  // Leaving the arena fades its music out and the lobby's back in; the clip is not restarted.
  CUI_URL::Go("Lobby", std::make_shared<CSON>());
  // The hub can be reached after leaving, since it is hidden and not destroyed; its target turns
  // to 0 when the lobby is back.
  ASSERT_TRUE(StepUntil([&] { return hub->ToVolume == 0.0f; }));
  // A second and a half leaves time for both fades to end.
  StepFrames(90, 1.0f / 60.0f);
  EXPECT_FLOAT_EQ(hub->BGMAudioSource.volume, 0.0f);
  EXPECT_FLOAT_EQ(lobbyMusic->Volume(), 1.0f);
  // The clip goes on at volume 0, so a return to the arena carries on where it was.
  EXPECT_TRUE(hub->BGMAudioSource.isPlaying());
}

TEST_F(ArenaPagesTest, EveryMedalTheServerGivesIsATierOfTheRankTableWithItsRequirement) {
  ASSERT_FALSE(LogIn(Name()).empty());
  CPlayerSetting::Language("en");
  const int64_t id = std::stoll(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId);
  // The rank table is read once before the loop; it belongs to the game's settings and does not
  // change with the player's score.
  const auto table = CL_ArenaPvP_RankPreview::MedalInfo::FromGameSetting();
  ASSERT_FALSE(table.m_MedalInfo.empty());
  // Each level's edges and the clamped ends of the server's scale.
  for (const double score : {0.0, 999.0, 1000.0, 1150.0, 1199.0, 1200.0, 1399.0, 1499.0, 1500.0, 1650.0, 1700.0, 5000.0}) {
    SCOPED_TRACE(score);
    OnServer([&](server::GameDatabase::Transaction& t) {
      // Each round writes the score to the server, drops the boards kept on the client and opens
      // the page anew, so the medal checked is the one the server gives for this score.
      server::PvpStore::Record mine{id, server::PvpStore::kSeason};
      mine.score = score;
      server::PvpStore::StoreRecord(t, mine);
    });
    CGlobalManager::PVPManager()->LeaderboardCache.Clear();
    CUI_URL::Go("Lobby/Arena/ArenaPvP", std::make_shared<CSON>());
    CL_ArenaPvP_RankingPage* page = nullptr;
    ASSERT_TRUE(StepUntil([&] {
      page = CL_ArenaPvP_RankingPage::Instance();
      return page && page->Loaded() && page->MyRecord();
    }));
    const auto& medal = page->MyRecord()->Medal;
    const int32_t at = table.IndexOf(medal.Medal, medal.MedalLevel);
    // This ties the server's scale to the client's table: a medal the table does not hold would
    // leave the page without a requirement to write.
    ASSERT_GE(at, 0) << medal.Medal << " " << medal.MedalLevel;
    const auto& tier = table.m_MedalInfo[static_cast<size_t>(at)];
    EXPECT_EQ(tier.m_MedalRank, 0) << "a score's medal is a tier of scores";
    // The lowest tier takes in everything from 0 up, so its own required score is not used as a
    // limit. For the others the score must have reached it.
    EXPECT_GE(score, at == 0 ? 0.0 : tier.m_MedalScore);
    // A negative maximum means that the tier is open at the top, so there is no upper limit to
    // compare with.
    if (tier.m_MedalScoreMax >= 0) EXPECT_LE(score, tier.m_MedalScoreMax);
    const std::string require = CL_ArenaPvP_RankPreview::RequireText(tier);
    EXPECT_NE(require.find(" pt"), std::string::npos) << require;
    // The page writes it beside the medal.
    StepFrames(2);
    auto* shown = page->transform()->Find("Frame/MedalRequire")->gameObject()->GetComponent<engine::Text>();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text(), require);
    // Leaves for the lobby, so that the next round enters the page again and loads the new record.
    CUI_URL::Go("Lobby", std::make_shared<CSON>());
    StepFrames(30, 1.0f / 60.0f);
  }
}

TEST_F(ArenaPagesTest, TheOwnRankLineShowsAWholeScoreOnlyOnceItIsRanked) {
  using S = PVP::PvpLeaderboardStatus;
  struct Case {
    const char* name;
    bool record;
    S status;
    double score;
    int64_t rank;
    const char* line;
  };
  // Place and score are decided apart. A rank of 0 reads "none yet" whatever the status; the score
  // shows when the status is Ranked, cut from 1234.9 to 1,234, and is "---" otherwise. With no
  // record at all the score is "--".
  const Case cases[] = {
      {"no record", false, S::Ranked, 0, 0, "Your rank: none yet, -- pt"},
      {"ranked, rounded down", true, S::Ranked, 1234.9, 4, "Your rank: 4 of 50, 1,234 pt"},
      {"calibrating keeps its place", true, S::Calibrating, 1234.9, 4, "Your rank: 4 of 50, --- pt"},
      {"no status", true, S::None, 900, 0, "Your rank: none yet, --- pt"},
      {"ranked without a place", true, S::Ranked, 1000, 0, "Your rank: none yet, 1,000 pt"},
  };
  for (const Case& c : cases) {
    PVP::PvpPlayerData record;
    record.Status = c.status;
    record.Score = c.score;
    record.Rank = c.rank;
    // The line is made by a static function from the record and the number of players, 50 here, so
    // no page has to be open.
    EXPECT_EQ(CL_ArenaPvP_RankingPage::ScoreLine(c.record ? &record : nullptr, 50), c.line) << c.name;
  }
}

TEST_F(ArenaPagesTest, TheRankingPagesMedalTiersAreNamedInThePlayersLanguage) {
  // The tier keys of the sample's rank table must never reach the page: each row begins with the
  // language's name of its tier.
  struct Case {
    const char* language;
    std::vector<std::string> names;
  };
  // The names are listed in the order of the table, from the lowest tier to the highest. The
  // Chinese ones are written as escapes, which keeps the source in plain ASCII.
  const Case cases[] = {{"en", {"Bronze I", "Bronze II", "Bronze III", "Silver I", "Silver II", "Silver III", "Gold I",
                                "Gold II", "Gold III", "Champion I"}},
                        {"zh-cn", {"\u9752\u94dc I", "\u9752\u94dc II", "\u9752\u94dc III", "\u767d\u94f6 I",
                                   "\u767d\u94f6 II", "\u767d\u94f6 III", "\u9ec4\u91d1 I", "\u9ec4\u91d1 II",
                                   "\u9ec4\u91d1 III", "\u738b\u8005 I"}}};
  for (const Case& c : cases) {
    // The language is set before the page is opened, as the rows are written during the entry.
    CPlayerSetting::Language(c.language);
    CUI_URL::Go("Lobby/Arena/ArenaPvP", std::make_shared<CSON>());
    ASSERT_TRUE(StepUntil([&] { return CL_ArenaPvP_RankingPage::Instance() && CL_ArenaPvP_RankingPage::Instance()->Loaded(); }));
    StepFrames(10, 1.0f / 60.0f);
    engine::Transform* rows = CL_ArenaPvP_RankingPage::Instance()->transform()->Find("Frame/Rewards/Rows");
    ASSERT_NE(rows, nullptr);
    std::vector<std::string> shown;
    for (int32_t i = 0; i < rows->childCount(); ++i) {
      engine::Transform* row = rows->GetChild(i);
      // Spare rows are hidden and give no text, so they are passed over.
      engine::Text* text = row->gameObject()->activeSelf() ? row->gameObject()->GetComponentInChildren<engine::Text>(true) : nullptr;
      if (!text) continue;
      const std::string& line = text->text();
      // The name is the part before the colon. Without a colon the whole line would be taken, and
      // the comparison below would then show it.
      shown.push_back(line.substr(0, line.find(':')));
      // The search minds upper and lower case, so the English name "Bronze I" does not count as
      // the key "bronze".
      for (const char* key : {"bronze", "silver", "gold", "top"})
        EXPECT_EQ(line.find(key), std::string::npos) << c.language << ": " << line;
    }
    // Comparing whole lists checks the number and the order of the rows along with the names.
    EXPECT_EQ(shown, c.names) << c.language;
    CUI_URL::Go("Lobby", std::make_shared<CSON>());
    StepFrames(30, 1.0f / 60.0f);
  }
}

TEST_F(ArenaPagesTest, TheHubsHostStandsAsItsPictureWhichShowsOnceLoaded) {
  // The picture comes through the scene's cache, as in the lobby's scene.
  engine::GameObject::Create("SceneCache")->AddComponent<CPerSceneCache>();
  CUI_URL::Go("Lobby/Arena", std::make_shared<CSON>());
  CL_ArenaPage* hub = nullptr;
  // The running dialog shows that the hub has got as far as bringing up its host.
  ASSERT_TRUE(StepUntil([&] {
    hub = CL_ArenaPage::Instance();
    return hub && hub->DialogRunning();
  }));
  CUI_UGUIAtlasSpriteAssigner* host = hub->charImage.Get();
  ASSERT_NE(host, nullptr) << "the template names the host's picture";
  ASSERT_TRUE(StepUntil([&] { return host->Target()->sprite() != nullptr; })) << "the host's picture loads";
  // The sprite carries the name of the asset the hub asked for, so a picture of something else is
  // noticed.
  EXPECT_EQ(host->Target()->sprite()->name, hub->ArenaNpcAssetId);
  // White at full alpha means the picture is drawn in its own colours; before the load it waits
  // transparent.
  EXPECT_EQ(host->Target()->color(), engine::Color::white());
  // No word stands in for the host: its place holds the picture and the button only.
  EXPECT_TRUE(hub->transform()->Find("Host")->gameObject()->GetComponentsInChildren<engine::Text>(true).empty());
  EXPECT_NE(hub->backgroundImage.Get(), nullptr) << "the template names the arena's picture";
}

}  // namespace

namespace {

// A resign as the player makes it: the resign button, YES in its box, the two screens confirmed.
// The match goes to the server as a free skip of the season's arena stage, which ends it as lost;
// the reward screen shows the scores of its reply, and the lobby's own controls are away while the
// screens are up.
TEST_F(ArenaPagesTest, AResignPressedIsAFreeSkipOfTheArenaStageShownWithTheRepliesScores) {
  {
    // The result screen's template as the battle's UI bundle ships it.
    std::ifstream in(std::string(CLIENT_SOURCE_DIR) + "/content/bundles/ui_battle/_BattleSystemUI_PvPResult.template.yaml");
    // The template is read from the source tree and packed into the test's resource folder, so the
    // test runs on the screen as it is shipped. If the file cannot be read the text is empty, and
    // the test stops here and not at a missing screen later.
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_FALSE(text.str().empty());
    engine::DataAsset asset;
    asset.name = "_BattleSystemUI_PvPResult";
    auto part = std::make_shared<engine::TextAsset>();
    part->name = asset.name;
    part->bytes = text.str();
    asset.parts.push_back(part);
    std::ofstream(resources_.path() + "/_BattleSystemUI_PvPResult.asset", std::ios::binary) << engine::Resources::Encode(asset);
    // The cache may have noted the resource folder before this file was there, so it is cleared
    // after the write.
    engine::Resources::ClearCache();
  }
  CPVPSeasonManager* pvp = CGlobalManager::PVPManager();
  CL_ArenaPvP_NextOpponent* page = OpenNextOpponent();
  ASSERT_TRUE(pvp && page);
  // The id is kept now, because resigning ends the match and the page moves on; the request is
  // compared with it at the end.
  const int64_t matchId = page->NextMatch()->Id;
  StepFrames(30, 1.0f / 60.0f);
  CLobbyManager* lobby = CLobbyManager::Instance();
  ASSERT_TRUE(lobby && lobby->TopMenu.Get() && lobby->TopMenu->BackButton.Get() && lobby->BottomMenu.Get());
  auto controls = [&] {
    // Four separate switches in a fixed order: the bar, the top menu, the back button and the
    // bottom menu. Comparing them together shows at a glance which one is out of place.
    return std::array<bool, 4>{lobby->TopMenu->IsShowedBar(), lobby->TopMenu->IsShowed(),
                               lobby->TopMenu->BackButton->IsShowed(), lobby->BottomMenu->IsShowMenuButton()};
  };
  const std::array<bool, 4> before = controls();
  EXPECT_TRUE(before[2]) << "the page has its back button";
  ASSERT_TRUE(page->ResignBtn.Get());
  // From here the path is the player's: the button, the box, the result screen, the reward screen.
  // Each step waits for the one before it, since a press on something not yet open would be lost.
  page->ResignBtn->SimulateClickOnce();
  auto* confirm = WaitBox<CUI_MessageBox>();
  ASSERT_TRUE(confirm && confirm->Yes);
  ASSERT_TRUE(confirm->Message.Get());
  EXPECT_EQ(confirm->Message->text(), CLocalizationManager::GetString("Lobby.ArenaPvP.ConfirmResign"));
  confirm->Yes->SimulateClickOnce();
  CB_PvPResultScreen* screen = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    // The screen is made under the opponent page, so it is looked for there, inactive objects
    // included.
    screen = page->gameObject()->GetComponentInChildren<CB_PvPResultScreen>(true);
    return screen != nullptr;
  }));
  StepFrames(30, 1.0f / 60.0f);
  EXPECT_EQ(controls(), (std::array<bool, 4>{false, false, false, false})) << "the lobby's controls leave for the screens";
  screen->OnResultConfirm();
  // The new score is 0 until the reply has been taken in, so a value other than 0 ends the wait.
  ASSERT_TRUE(StepUntil([&] { return screen->RewardData().newScore != 0; }));
  StepFrames(30, 1.0f / 60.0f);
  EXPECT_EQ(screen->RewardData().oldScore, static_cast<int32_t>(server::PvpStore::kStartScore));
  // A new player starts at the starting score, and the loss takes the server's fixed amount off
  // it.
  EXPECT_EQ(screen->RewardData().newScore, screen->RewardData().oldScore - static_cast<int32_t>(server::PvpStore::kLossScore));
  ASSERT_TRUE(pvp->MyRank());
  // The rank kept by the season manager must be the one from the reply, so that the ranking page
  // shows the same score as the reward screen.
  EXPECT_EQ(pvp->MyRank()->Score, screen->RewardData().newScore) << "the reply's own record is kept";
  // The reward page is tapped through as a player does, until it lets go.
  engine::Ref<CB_PvPResultScreen> shown(screen);
  ASSERT_TRUE(StepUntil([&] {
    // The number of taps the reward page needs is not fixed, so it is tapped at each poll. The
    // reference turns empty once the screen is destroyed, which together with the page's own flag
    // ends the wait.
    if (CB_PvPResultScreen* s = shown.Get()) s->OnRewardConfirm();
    return !shown && !page->Resigning();
  }));
  StepFrames(30, 1.0f / 60.0f);
  EXPECT_EQ(controls(), before) << "the controls come back as the ranking page has them";
  // Two checks place the player: inside the PvP part, but no longer on the opponent's page, whose
  // match is over.
  EXPECT_NE(CLobbyManager::History()->CurrentUrl().url.find("ArenaPvP"), std::string::npos);
  EXPECT_EQ(CLobbyManager::History()->CurrentUrl().url.find("NextOpponent"), std::string::npos);
  // One request, a free skip of one, naming the match.
  std::vector<server::GameApiServer::Received> skips;
  for (const auto& r : srv_.Requests())
    if (r.path == "UserStage/API_skipStage2") skips.push_back(r);
  // Exactly one request, which also shows that the repeated taps did not send the skip again.
  ASSERT_EQ(skips.size(), 1u);
  EXPECT_EQ(skips[0].form.at("skipType"), "FREE");
  EXPECT_EQ(skips[0].form.at("count"), "1");
  EXPECT_EQ(skips[0].form.at("levelId"), server::StageDesign::kArenaLevel);
  // The match is named inside a JSON text within the form, so it is parsed a second time before
  // its fields are read.
  const auto param = nlohmann::json::parse(skips[0].form.at("param"));
  EXPECT_EQ(param["ArenaPVP"]["MatchId"], matchId);
  EXPECT_EQ(param["ArenaPVP"]["PracticeMode"], false);
  // There is a request of its own for resigning, and it must stay unused, or the match would be
  // ended twice.
  EXPECT_EQ(Asked("UserPVPLeaderboard/API_resignMatch"), 0u);
}

}  // namespace

namespace {

// The PvP entry's blocking layer keeps presses from the hub below while the PvP pages show, and
// lets them through again once the player is back on the hub.
TEST_F(ArenaPagesTest, ThePvpEntryBlocksTheHubOnlyWhileItShows) {
  CUI_URL::Go("Lobby/Arena/ArenaPvP", std::make_shared<CSON>());
  ASSERT_TRUE(StepUntil([&] { return CL_ArenaPvP_RankingPage::Instance() && CL_ArenaPvP_RankingPage::Instance()->Loaded(); }));
  StepFrames(30, 1.0f / 60.0f);
  // The entry sits under the hub and is searched with inactive objects included, as it may be
  // hidden by the time it is needed.
  CL_ArenaPvP* entry = CL_ArenaPage::Instance()->gameObject()->GetComponentInChildren<CL_ArenaPvP>(true);
  ASSERT_TRUE(entry && entry->Block.Get() && entry->Transition.Get());
  // Here the layer has to be in effect, so its parents must be active too.
  EXPECT_TRUE(entry->Block->activeInHierarchy());
  CUI_URL::Go("Lobby/Arena", std::make_shared<CSON>());
  ASSERT_TRUE(StepUntil([&] { return !entry->Block->activeSelf(); }));
  StepFrames(30, 1.0f / 60.0f);
  // Asked once more after half a second, so a transition that ends late cannot bring the layer
  // back unnoticed.
  EXPECT_FALSE(entry->Block->activeSelf());
}

}  // namespace

namespace {

// A history row of the shipped ranking page, filled from matches as the server's replies carry
// them: always the player's side of the match.
TEST_F(ArenaPagesTest, AHistoryRowShowsTheMatchFromThePlayersSide) {
  CUI_URL::Go("Lobby/Arena/ArenaPvP", std::make_shared<CSON>());
  ASSERT_TRUE(StepUntil([&] { return CL_ArenaPvP_RankingPage::Instance() && CL_ArenaPvP_RankingPage::Instance()->Loaded(); }));
  // The rows stand in the history panel, which the history button opens.
  CL_ArenaPvP_RankingPage::Instance()->DefenseHistoryButton->SimulateClickOnce();
  StepFrames(20);
  engine::Transform* rows = CL_ArenaPvP_RankingPage::Instance()->transform()->Find("MatchHistoryPanel/Frame/Rows");
  ASSERT_TRUE(rows && rows->childCount() > 0);
  rows->GetChild(0)->gameObject()->SetActive(true);  // the new player has no match: the template row shown
  auto* row = rows->GetChild(0)->gameObject()->GetComponent<CL_ArenaPvP_MatchHistoryObject>();
  // The test writes into the shipped row, so the views it reads are checked first; a name missing
  // from the template fails here and not as a null read further down.
  ASSERT_TRUE(row && row->resultLabel && row->scoreChangeLabel && row->winStreakCountLabel && row->Medal && row->Win &&
              row->Loss && row->nameLabel && row->TimeEnd);
  ASSERT_EQ(row->TeamUnitThumbViews.size(), 4u);
  const std::string self = CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId;
  // Goes through the same reading of a reply as the client does. If the text cannot be read, a
  // failure is noted and an empty match is returned, so the test goes on without touching an empty
  // optional.
  auto match = [&](const std::string& json) {
    auto m = PVP::ReadReply<PVP::Match>(json, nullptr);
    EXPECT_TRUE(m) << json;
    return m.value_or(PVP::Match{});
  };
  auto shownUnits = [&] {
    std::vector<std::string> out;
    // Hidden views are left out, because they may still hold a unit from an earlier match.
    for (auto& ref : row->TeamUnitThumbViews)
      if (ref->gameObject()->activeSelf() && ref->UnitData()) out.push_back(ref->UnitData()->m_id);
    return out;
  };
  // The row's colours are kept as three floats; the argument is a reference to an array of exactly
  // three, and alpha is filled in as 1.
  auto colour = [](const float (&c)[3]) { return engine::Color(c[0], c[1], c[2], 1.0f); };

  // A defence the player lost: an attacker no cache knows, its medal and its team, a blue change.
  row->Setup(match(R"({"id":1,"attackUserId":"777","defenseUserId":")" + self + R"(","result":"win",)"
                   R"("attackTeam":{"units":[{"unitId":"_Unit_Bram","unitLevel":12},{"unitId":"_Unit_Cael","unitLevel":3}]},)"
                   R"("battleRecord":{"changeLog":{"beforeDefenseScore":1000.4,"afterDefenseScore":988.9,)"
                   R"("beforeAttackMedal":{"medal":"silver","medalLevel":1}}}})"));
  // The stored result is the attacker's win and the player is the defender, so the row reads as a
  // loss.
  EXPECT_EQ(row->resultLabel->text(), CLocalizationManager::GetString("Lobby.ArenaPvP.Loss"));
  EXPECT_EQ(row->resultLabel->color(), colour(CL_ArenaPvP_MatchHistoryObject::kLossColour));
  EXPECT_TRUE(row->Loss->activeSelf());
  EXPECT_FALSE(row->Win->activeSelf());
  // Cut to whole points first: 988 - 1000 = -12, while the plain difference would be -11.5.
  EXPECT_EQ(row->scoreChangeLabel->text(), "-12 pt");
  EXPECT_EQ(row->scoreChangeLabel->color(), colour(CL_ArenaPvP_MatchHistoryObject::kDefendedChangeColour));
  EXPECT_EQ(row->nameLabel->text(), "--");
  ASSERT_TRUE(row->Medal->Medal());
  EXPECT_EQ(row->Medal->Medal()->Medal, "silver");
  // In a defence the row shows the other side's team, in the order of the match, and the views
  // left over are hidden.
  EXPECT_EQ(shownUnits(), (std::vector<std::string>{"_Unit_Bram", "_Unit_Cael"}));
  EXPECT_EQ(row->TeamUnitThumbViews[0]->UnitData()->m_level.UnitLevel(), 12) << "at the unit's own levels";
  EXPECT_FALSE(row->winStreakCountLabel->gameObject()->activeSelf());

  // Attacks: no change reads +0; a streak past the table's end takes its last factor; a streak of
  // one is the plain result. The defence's units are the team, and its medal before is shown.
  struct Case {
    int32_t streak;
    const char* result;
    const char* factor;  // "" when hidden
  };
  // The factor grows with the streak up to the end of its table: 3 wins give x1.4, and 12 lie past
  // the end and take the last factor, x2.5. One win is no streak yet, so the plain "Won" stands
  // and the factor is hidden.
  const Case cases[] = {{12, "12 wins in a row", "x2.5"}, {3, "3 wins in a row", "x1.4"}, {1, "Won", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.streak);
    row->Setup(match(R"({"id":2,"attackUserId":")" + self + R"(","defenseUserId":"9","defenseIsNpc":true,"result":"win",)"
                     R"("defenseHouse":{"Units":[{"Id":"_Unit_Aria","Level":5}],"Param":{"npc":{"Name":"Guard"}}},)"
                     R"("battleRecord":{"changeLog":{"beforeAttackScore":1000.2,"afterAttackScore":1000.9,)"
                     R"("afterAttackWinStreak":)" + std::to_string(c.streak) +
                     R"(,"beforeDefenseMedal":{"medal":"gold","medalLevel":1}}}})"));
    EXPECT_EQ(row->resultLabel->text(), c.result);
    EXPECT_EQ(row->resultLabel->color(), colour(CL_ArenaPvP_MatchHistoryObject::kWinColour));
    // The same row is used for all three cases, so the last one also shows that the factor of the
    // case before is taken away.
    EXPECT_EQ(row->winStreakCountLabel->gameObject()->activeSelf(), *c.factor != '\0');
    if (*c.factor) EXPECT_EQ(row->winStreakCountLabel->text(), c.factor);
    // Both scores are cut to 1000, so a gain of 0.7 reads as no change, with the plus sign that
    // zero carries.
    EXPECT_EQ(row->scoreChangeLabel->text(), "+0 pt");
    EXPECT_EQ(row->scoreChangeLabel->color(), colour(CL_ArenaPvP_MatchHistoryObject::kAttackedChangeColour));
    EXPECT_EQ(row->nameLabel->text(), "Guard");
    EXPECT_EQ(row->Medal->Medal()->Medal, "gold");
    EXPECT_EQ(shownUnits(), std::vector<std::string>{"_Unit_Aria"});
    EXPECT_TRUE(row->Win->activeSelf());
  }
  // The portrait is a view of its own beside the team. For a defender without an account it takes
  // the first unit of the defence.
  ASSERT_TRUE(row->UnitThumbView && row->UnitThumbView->UnitData());
  EXPECT_EQ(row->UnitThumbView->UnitData()->m_id, "_Unit_Aria") << "the NPC's first defender is its portrait";

  // An NPC defence without units leaves the portrait, name and title as they were; an unsettled
  // match is neither won nor lost.
  row->Setup(match(R"({"id":3,"attackUserId":")" + self + R"(","defenseUserId":"9","defenseIsNpc":true,"result":"none",)"
                   R"("defenseHouse":{"Units":[],"Param":{"npc":{"Name":"Other"}}}})"));
  // With no unit to show, the row keeps the name "Guard" from the match before, although this
  // match's defender is called "Other".
  EXPECT_EQ(row->nameLabel->text(), "Guard");
  EXPECT_EQ(row->UnitThumbView->UnitData()->m_id, "_Unit_Aria");
  EXPECT_EQ(row->resultLabel->text(), CLocalizationManager::GetString("Lobby.ArenaPvP.None"));
  // Win and Loss are two pictures that exclude each other, and an unsettled match shows neither.
  EXPECT_FALSE(row->Win->activeSelf() || row->Loss->activeSelf());

  // A second match's row is a copy of the first: it writes its own views, never the first row's.
  engine::GameObject* copy = engine::Object::Instantiate(rows->GetChild(0)->gameObject(), rows);
  auto* second = copy->GetComponent<CL_ArenaPvP_MatchHistoryObject>();
  ASSERT_TRUE(second && second->nameLabel && second->TeamUnitThumbViews.size() == 4u);
  // The copied row must point at its own label. Were the references still those of the original,
  // filling the copy would write into the first row.
  EXPECT_EQ(second->nameLabel->gameObject()->transform()->parent(), copy->transform());
  second->Setup(match(R"({"id":4,"attackUserId":")" + self + R"(","defenseUserId":"9","defenseIsNpc":true,"result":"loss",)"
                      R"("defenseHouse":{"Units":[{"Id":"_Unit_Bram","Level":5}],"Param":{"npc":{"Name":"Warden"}}}})"));
  EXPECT_EQ(second->nameLabel->text(), "Warden");
  EXPECT_EQ(row->nameLabel->text(), "Guard") << "the first row keeps its own match";
  EXPECT_EQ(row->resultLabel->text(), CLocalizationManager::GetString("Lobby.ArenaPvP.None"));
  // The copy is hidden again, as it stands among the page's real rows.
  copy->SetActive(false);

  using std::chrono::days, std::chrono::hours, std::chrono::minutes, std::chrono::seconds;
  // Days stand alone and the rest is written as hours, minutes and seconds with two digits.
  EXPECT_EQ(CL_ArenaPvP_MatchHistoryObject::TimeSinceText(days(1) + hours(2) + minutes(3) + seconds(4)), "1d 02:03:04 ago");
  // 49 hours are two whole days and one hour left, so hours past 24 move into the days.
  EXPECT_EQ(CL_ArenaPvP_MatchHistoryObject::TimeSinceText(hours(49)), "2d 01:00:00 ago");
}

}  // namespace

namespace {

// The event list of the shipped PvE page, against the local server's two events (one over, one
// running): a button each with its status image, the boss icon waiting transparent for its load,
// the blocking layer while the list shows, and a press that opens that event's ranking page.
TEST_F(ArenaPagesTest, TheWantedBossListShowsEachEventsButtonWithItsStatusImage) {
  CUI_URL::Go("Lobby/Arena/ArenaPvE", std::make_shared<CSON>());
  CL_ArenaPvE* list = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    engine::GameObject* arena = manager->getPage("Arena") ? manager->getPage("Arena")->gameObject() : nullptr;
    list = arena ? arena->GetComponentInChildren<CL_ArenaPvE>(true) : nullptr;
    // Both the events and their buttons must have arrived, two of each, since the list is known
    // before its buttons are made.
    return list && list->Shown().size() == 2 && list->wantedBossButtons.size() == 2;
  }));
  StepFrames(60, 1.0f / 60.0f);
  ASSERT_TRUE(list->Block.Get() && list->LeaderBoardPage.Get());
  EXPECT_TRUE(list->Block->activeSelf());
  std::map<int32_t, CL_ArenaPvE_WantedBossButton*> byId;
  // The order of the buttons is not relied on; they are sorted by the id of their event, and each
  // must have been set up.
  for (auto& ref : list->wantedBossButtons) {
    ASSERT_TRUE(ref && ref->IsSetup() && ref->gameObject()->activeSelf());
    byId[ref->WantedBossEvent()->Id] = ref.Get();
  }
  // Looking up an id the map lacks would add a null entry, which the assertion on the next line
  // then catches.
  CL_ArenaPvE_WantedBossButton* running = byId[static_cast<int32_t>(server::StageDesign::kRunningWantedBoss)];
  ASSERT_TRUE(running && running->eventStatusImage && running->bossIconImage && running->timeLabel && running->off);
  EXPECT_EQ(running->eventStatusImage->SpriteName(), "UI_WorldBoss_Now");
  // The time label belongs to an event that still runs; for the ended one it must be hidden.
  EXPECT_TRUE(running->timeLabel->gameObject()->activeSelf());
  EXPECT_FALSE(running->off->activeSelf());
  EXPECT_EQ(running->eventTypeLabel->text(), CLocalizationManager::GetString("Lobby.ArenaPvE.TOTAL_DAMAGE"));
  for (const auto& [id, button] : byId) {
    // What is left in the map after the running event is the one that is over.
    if (button == running) continue;
    EXPECT_EQ(button->eventStatusImage->SpriteName(), "UI_WorldBoss_End");
    EXPECT_FALSE(button->timeLabel->gameObject()->activeSelf());
  }
  // A press as the player makes it opens that event's ranking page.
  running->button->SimulateClickOnce();
  ASSERT_TRUE(StepUntil([] {
    auto* history = CLobbyManager::History();
    return history && !history->Urls.empty() && history->CurrentUrl().url.find("RankingPage") != std::string::npos;
  }));
  // The address carries the boss's number in its data, and the ranking page goes by it, so the
  // press must have handed on the right event.
  EXPECT_EQ(CLobbyManager::History()->CurrentUrl().cson->GetInt("BossId", 0), server::StageDesign::kRunningWantedBoss);
}

}  // namespace

namespace {

// The next opponent's card on the shipped page, against the sample rival the local server seeds:
// its name, title and medal, and its defence as one picture per place, the rest left empty. The
// fight, pressed as the player does, opens the match's team formation over the ranking page's
// blocking layer.
TEST_F(ArenaPagesTest, TheNextOpponentsCardShowsItsNameTitleMedalAndDefence) {
  CL_ArenaPvP_NextOpponent* page = OpenNextOpponent();
  ASSERT_TRUE(page);
  StepFrames(30, 1.0f / 60.0f);
  CL_ArenaPvP_OpponentObject* card = page->OpponentObject.Get();
  ASSERT_TRUE(card && card->NameLabel && card->Title && card->Medal);
  // The opponent is the sample rival or another player with a defence: its user record names it.
  const auto& user = page->NextOpponent()->User;
  // The user record may be missing in the data, so it is asserted before name and title are read
  // from it.
  ASSERT_TRUE(user) << "the next opponent comes with its user record";
  EXPECT_FALSE(card->NameLabel->text().empty());
  // A player may have no name stored. In that case the card still has to show something, which the
  // check above covers, but what it shows is not compared.
  if (!user->name.empty()) EXPECT_EQ(card->NameLabel->text(), user->name);
  EXPECT_EQ(card->Title->TitleId(), user->title);
  ASSERT_TRUE(card->Medal->Medal());
  EXPECT_EQ(card->Medal->Medal()->Medal, page->NextOpponent()->Record.Medal.Medal);
  ASSERT_EQ(card->TeamUnitThumbViews.size(), 4u);
  const auto& team = page->NextOpponent()->Team.UnitIds;
  ASSERT_FALSE(team.empty());
  for (size_t i = 0; i < card->TeamUnitThumbViews.size(); ++i) {
    SCOPED_TRACE(i);
    CUnitThumbView* thumb = card->TeamUnitThumbViews[i].Get();
    EXPECT_TRUE(thumb->gameObject()->activeSelf());
    // Unlike in the ranking rows, the views here stay active on empty places as well; what tells
    // them apart is whether they hold a unit.
    if (i < team.size()) {
      ASSERT_TRUE(thumb->UnitData());
      EXPECT_EQ(thumb->UnitData()->m_id, team[i]);
      EXPECT_EQ(thumb->FrameSize(), CUnitThumbView::EFrameSize::LARGE);
    } else {
      EXPECT_FALSE(thumb->UnitData()) << "a place without a defender stays empty";
    }
  }
  ASSERT_TRUE(page->FightOpponentBtn.Get());
  // Starts a real match's way into battle, as far as the choice of the team; the battle itself is
  // not entered.
  page->FightOpponentBtn->SimulateClickOnce();
  ASSERT_TRUE(StepUntil([] {
    auto* history = CLobbyManager::History();
    return history && !history->Urls.empty() && history->CurrentUrl().url.find("NextOpponent/TeamFormation") != std::string::npos;
  }));
  StepFrames(10, 1.0f / 60.0f);
  CL_ArenaPvP_RankingPage* ranking = CL_ArenaPvP_RankingPage::Instance();
  ASSERT_TRUE(ranking && ranking->Block.Get());
  // The layer belongs to the ranking page, which stays underneath the opponent page and its
  // formation.
  EXPECT_TRUE(ranking->Block->activeInHierarchy());
}

}  // namespace

namespace {

// The hub as the player comes back to it from the PvP page: its background and its host's
// picture wait transparent for their pictures (which the shipped client shows once loaded), and
// the hub shows no resources in the top bar.
TEST_F(ArenaPagesTest, TheHubWaitsForItsPicturesAndShowsNoResources) {
  CUI_URL::Go("Lobby/Arena/ArenaPvP", std::make_shared<CSON>());
  ASSERT_TRUE(StepUntil([&] { return CL_ArenaPvP_RankingPage::Instance() && CL_ArenaPvP_RankingPage::Instance()->Loaded(); }));
  CL_ResourcesBar* bar = manager->TopMenu->ResourcesBar.Get();
  ASSERT_TRUE(bar);
  StepFrames(10, 1.0f / 60.0f);
  // The bar must hold something first, otherwise its being empty on the hub would prove nothing.
  EXPECT_GT(bar->ItemCount(), 0) << "the ranking page shows the PvP tickets";
  CUI_URL::Go("Lobby/Arena", std::make_shared<CSON>());
  CL_ArenaPage* hub = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    hub = CL_ArenaPage::Instance();
    // The hub's instance already exists while the PvP page shows, so the address is what tells
    // that the player is back.
    return hub && CLobbyManager::History()->CurrentUrl().url == "Lobby/Arena";
  }));
  StepFrames(30, 1.0f / 60.0f);
  ASSERT_TRUE(hub->charImage && hub->charImage->Target() && hub->backgroundImage && hub->backgroundImage->Target());
  ASSERT_TRUE(hub->Transition);
  // As with the pass, an image whose sprite has already come is passed over; the others must have
  // alpha 0.
  for (engine::Image* image : {hub->charImage->Target(), hub->backgroundImage->Target()})
    if (!image->sprite()) EXPECT_EQ(image->color().a, 0.0f) << "nothing shows before its picture has come";
  EXPECT_EQ(bar->ItemCount(), 0);
}

}  // namespace

namespace {

// The wanted boss's top board asks for the users of the first guilds' masters before it fills
// its guild podium, so a master who fought for no solo place still stands there.
TEST_F(ArenaPagesTest, TheWantedBossTopBoardLoadsTheTopGuildsMasters) {
  // Taken before the next login, which signs in a different account and changes what PlayerInfo
  // returns.
  const int64_t id = std::stoll(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId);
  // The guild's master is another player, who fought for no solo place.
  const std::string master = LogIn(Name() + "_master");
  ASSERT_FALSE(master.empty());
  const int64_t kMaster = std::stoll(master);
  constexpr int64_t kGuild = 7302;
  // The player is an ordinary member and the only one with a fight, so the master's user is not
  // known from the solo board and has to be asked for separately.
  OnServer([&](server::GameDatabase::Transaction& t) {
    t.Prepare("INSERT OR IGNORE INTO guilds (id, name, message, notice, auto_accept, public, type, icon, member_limit,"
              " created_ms, updated_ms) VALUES (?1, 'Kestrels', '', '', 1, 1, 'pve', '{}', 30, 0, 0)")
        .Bind(1, kGuild)
        .Run();
    t.Prepare("INSERT OR IGNORE INTO guild_members (player_id, guild_id, role, joined_ms) VALUES (?, ?, 'guildMaster', 0)")
        .Bind(1, kMaster)
        .Bind(2, kGuild)
        .Run();
    t.Prepare("INSERT OR IGNORE INTO guild_members (player_id, guild_id, role, joined_ms) VALUES (?, ?, 'member', 0)")
        .Bind(1, id)
        .Bind(2, kGuild)
        .Run();
    // The guild's score puts it first, whatever other fights the server holds.
    t.Prepare("INSERT INTO wanted_boss_fight (boss_id, player_id, guild_id, score, time, valid) VALUES (?, ?, ?, 2000000000, 1, 'valid')")
        .Bind(1, server::StageDesign::kRunningWantedBoss)
        .Bind(2, id)
        .Bind(3, kGuild)
        .Run();
  });
  // Back to the test's own player, since the last login was the master's. The client also learns
  // of the guild with it.
  ASSERT_FALSE(LogIn(Name()).empty());
  CGlobalManager::WantedBossEventManager()->ClearCache();
  auto cson = std::make_shared<CSON>();
  cson->SetInt("BossId", static_cast<int32_t>(server::StageDesign::kRunningWantedBoss));
  CUI_URL::Go("Lobby/Arena/ArenaPvE/RankingPage/TopLeaderBoard", cson);
  auto askedForMaster = [&] {
    // The ids travel as one text in the form, so the master's id is searched within it. count
    // comes first because at would throw for a request without that field.
    for (const auto& r : srv_.Requests())
      if (r.path == "user/API_getUser" && r.form.count("userIds") &&
          r.form.at("userIds").find(std::to_string(kMaster)) != std::string::npos)
        return true;
    return false;
  };
  EXPECT_TRUE(StepUntil(askedForMaster)) << "the guild master's user is asked for";
  // The suite shares the server's database: the guild's winning fight goes with the test.
  OnServer([&](server::GameDatabase::Transaction& t) {
    // The score of this fight beats the others by far, so the guild would lead the boards of each
    // test that follows if it stayed.
    t.Prepare("DELETE FROM wanted_boss_fight WHERE guild_id = ?").Bind(1, kGuild).Run();
  });
}

// The history panel shows the player's completed defences or attacks, newest end first; its
// buttons turn between the two without asking the server again, and the view chosen stays for the
// next visit. Defences the player has not seen are told once, in a box.
// Two attacks won in a row against a gold defender, ended as the server ends a match: the attack
// history's rows wear the defender's medal from before each match, and the newer row tells the
// streak with its bonus factor.
TEST_F(ArenaPagesTest, TheAttackHistoryRowsWearTheDefendersMedalAndTellTheWinStreak) {
  // The rival signs in first and the player second, so the client ends up as the player while both
  // accounts exist on the server.
  const std::string rival = LogIn(Name() + "_rival");
  ASSERT_FALSE(rival.empty());
  const std::string me = LogIn(Name());
  ASSERT_FALSE(me.empty());
  const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch()).count();
  const double rivalScore = 1650;
  OnServer([&](server::GameDatabase::Transaction& t) {
    server::PvpStore::Record strong{std::stoll(rival), server::PvpStore::kSeason};
    strong.score = rivalScore;
    server::PvpStore::StoreRecord(t, strong);
    // The older match comes first, because the second win has to find the first already counted.
    // Each is ended before the next is inserted, so the search for a match still being played
    // finds just the one.
    for (int64_t minutesAgo : {20, 10}) {
      t.Prepare("INSERT INTO pvp_match (season_id, attack_player, defense_player, status, result, time_start, time_end,"
                " defense_house, score_change_milli) VALUES (?1, ?2, ?3, 'playing', 'none', ?4, 0, '{}', 0)")
          .Bind(1, server::PvpStore::kSeason)
          .Bind(2, std::stoll(me))
          .Bind(3, std::stoll(rival))
          .Bind(4, now - minutesAgo * 60000 - 60000)
          .Run();
      // The match is read back from the database, since End works on a full match and needs the id
      // the insert gave it.
      auto match = server::PvpStore::FindMatch(t, "attack_player = ?1 AND status = 'playing'", std::stoll(me));
      ASSERT_TRUE(match);
      // Ended by the server's own code, which moves both scores and writes the change log the
      // history rows are drawn from; a row inserted as finished would lack it.
      server::PvpStore::End(t, *match, server::PvpStore::Outcome::Win, "battle", now - minutesAgo * 60000);
    }
  });
  // Marks the tutorial as already shown, so that its box does not lie over the page when the
  // buttons are pressed.
  CPlayerPrefs::SetPlayerPrefs(CL_ArenaPvP_RankingPage::kTutorialGroup, CL_ArenaPvP_RankingPage::kTutorialShownKey, true);
  CPVPSeasonManager* pvp = CGlobalManager::PVPManager();
  // The history is kept on the client, so it is emptied to make the page fetch the matches just
  // written.
  pvp->MatchHistoryCache.Clear();
  CUI_URL::Go("Lobby/Arena/ArenaPvP", std::make_shared<CSON>());
  ASSERT_TRUE(StepUntil([&] { return CL_ArenaPvP_RankingPage::Instance() && CL_ArenaPvP_RankingPage::Instance()->Loaded(); }));
  CL_ArenaPvP_RankingPage* page = CL_ArenaPvP_RankingPage::Instance();
  StepFrames(30, 1.0f / 60.0f);
  // The panel opens on the defences; the button after it turns to the attacks, which are the ones
  // under test.
  page->DefenseHistoryButton->SimulateClickOnce();
  StepFrames(20);
  page->ToggleMatchTypeBtnAttack->SimulateClickOnce();
  std::vector<CL_ArenaPvP_MatchHistoryObject*> shown;
  engine::Transform* rows = page->transform()->Find("MatchHistoryPanel/Frame/Rows");
  ASSERT_TRUE(rows);
  // The history comes from the server: on a busy machine its reply takes more than a few frames.
  StepUntil([&] {
    // Counts the active rows at each poll. The result of the wait is not used, because the
    // assertion on the number of rows below speaks for it.
    int32_t active = 0;
    for (int32_t i = 0; i < rows->childCount(); ++i) active += rows->GetChild(i)->gameObject()->activeSelf() ? 1 : 0;
    return active >= 2;
  });
  for (int32_t i = 0; i < rows->childCount(); ++i)
    if (rows->GetChild(i)->gameObject()->activeSelf())
      shown.push_back(rows->GetChild(i)->gameObject()->GetComponent<CL_ArenaPvP_MatchHistoryObject>());
  ASSERT_EQ(shown.size(), 2u);
  struct Expect {
    double defenderBefore;
    const char* result;
    bool factorShown;
  };
  // The newest end first: the second win (the defender had lost ten points to the first).
  const Expect expected[] = {{rivalScore - server::PvpStore::kDefenseLossScore, "2 wins in a row", true},
                             {rivalScore, "Won", false}};
  for (size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(i);
    CL_ArenaPvP_MatchHistoryObject* row = shown[i];
    ASSERT_TRUE(row && row->Medal && row->Medal->Medal());
    // The expected medal comes from the server's own scale for the score before the match. The
    // fixed "gold" below makes sure that both scores really lie in the range the test is about.
    const auto medal = server::PvpStore::MedalJson(expected[i].defenderBefore);
    EXPECT_EQ(row->Medal->Medal()->Medal, medal["medal"].get<std::string>());
    EXPECT_EQ(row->Medal->Medal()->MedalLevel, medal["medalLevel"].get<int32_t>());
    EXPECT_EQ(row->Medal->Medal()->Medal, "gold");
    EXPECT_EQ(row->Medal->PictureId(), CUI_PvpMedal::LookOf("gold").pictureId) << "the gold medal's picture";
    EXPECT_EQ(row->resultLabel->text(), expected[i].result);
    EXPECT_EQ(row->winStreakCountLabel->gameObject()->activeSelf(), expected[i].factorShown);
  }
  // Two wins in a row are the first step of the bonus table.
  EXPECT_EQ(shown[0]->winStreakCountLabel->text(), "x1.2");
}

// A friendly battle ends with asking for the stage entry: the entry's answer, even a started
// battle, leaves the lobby's history as the team formation left it.
TEST_F(ArenaPagesTest, AFriendlyBattlesStartedEntryLeavesTheLobbyHistoryAsItWas) {
  std::string rival;
  OnServer([&](server::GameDatabase::Transaction& t) { rival = std::to_string(server::PvpStore::EnsureSampleRival(t, 0)); });
  auto* history = CLobbyManager::History();
  // Two addresses are put into the history by hand, as a player would have them with the formation
  // open over the opponent page. No page needs to be shown for this.
  history->AddHistory(CUI_URL_URL("Lobby/Arena/ArenaPvP/NextOpponent"));
  history->AddHistory(CUI_URL_URL("Lobby/Arena/ArenaPvP/NextOpponent/TeamFormation"));
  const size_t depth = history->Urls.size();
  std::optional<CL_StageSelect_StageEntry::EnterWithUIParam> asked;
  CL_StageSelect_StageEntry::SetOpenerWithUI([&](CL_StageSelect_StageEntry::EnterWithUIParam p, std::function<void(bool)> answer) {
    // The request is kept for the checks below, and the answer is that a battle has started, the
    // case in which another entry would drop an address.
    asked = std::move(p);
    answer(true);
  });
  auto task = CGlobalManager::Instance()->StartCoroutine(CL_ArenaPvP_NextOpponent::FriendlyBattle(rival, 0, "_Stage_Arena_01"));
  EXPECT_TRUE(StepUntil([&] { return task.IsDone(); }));
  // Taken out right after the task, before an assertion can leave the test, because the opener
  // refers to locals of this function.
  CL_StageSelect_StageEntry::SetOpenerWithUI(nullptr);
  ASSERT_TRUE(asked.has_value()) << "the entry was asked for";
  EXPECT_TRUE(asked->TrialMode);
  // Depth and address are both checked: the same depth with another address on top would be a
  // change too.
  EXPECT_EQ(history->Urls.size(), depth);
  EXPECT_EQ(history->CurrentUrl().url, "Lobby/Arena/ArenaPvP/NextOpponent/TeamFormation");
}

TEST_F(ArenaPagesTest, TheHistoryPanelTurnsBetweenDefencesAndAttacksAndTellsUnseenDefencesOnce) {
  const std::string rival = LogIn(Name() + "_rival");
  ASSERT_FALSE(rival.empty());
  const std::string me = LogIn(Name());
  ASSERT_FALSE(me.empty());
  const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch()).count();
  OnServer([&](server::GameDatabase::Transaction& t) {
    // Attacker and defender are references to the two id strings above, which outlive this block.
    // An end of 0 minutes stands for a match that is not over, and its end time is stored as 0.
    struct Row {
      const std::string& attacker;
      const std::string& defender;
      const char* status;
      const char* result;
      int64_t endMinutesAgo;
    };
    // Two defences (the older lost, the newer won), a finished attack and one still being played.
    const Row rows[] = {{rival, me, "completed", "win", 120},
                        {rival, me, "completed", "loss", 60},
                        {me, rival, "completed", "win", 30},
                        {me, rival, "playing", "none", 0}};
    for (const Row& r : rows)
      t.Prepare("INSERT INTO pvp_match (season_id, attack_player, defense_player, status, result, time_start, time_end,"
                " defense_house, score_change_milli) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, '{}', 0)")
          .Bind(1, server::PvpStore::kSeason)
          .Bind(2, std::stoll(r.attacker))
          .Bind(3, std::stoll(r.defender))
          .Bind(4, r.status)
          .Bind(5, r.result)
          .Bind(6, now - r.endMinutesAgo * 60000 - 60000)
          .Bind(7, r.endMinutesAgo ? now - r.endMinutesAgo * 60000 : 0)
          .Run();
  });
  // With the tutorial marked as shown, the box that comes up after loading can be the notice.
  CPlayerPrefs::SetPlayerPrefs(CL_ArenaPvP_RankingPage::kTutorialGroup, CL_ArenaPvP_RankingPage::kTutorialShownKey, true);
  CPVPSeasonManager* pvp = CGlobalManager::PVPManager();
  pvp->MatchHistoryCache.Clear();
  auto open = [&] {
    CUI_URL::Go("Lobby/Arena/ArenaPvP", std::make_shared<CSON>());
    return StepUntil([&] { return CL_ArenaPvP_RankingPage::Instance() && CL_ArenaPvP_RankingPage::Instance()->Loaded(); });
  };
  ASSERT_TRUE(open());
  // The pointer is kept over the later visits; the page is hidden when the player leaves, and the
  // same object is used again.
  CL_ArenaPvP_RankingPage* page = CL_ArenaPvP_RankingPage::Instance();

  // The two defences the player has not seen: their count and whole score change.
  CUI_MessageBox* notice = WaitBox<CUI_MessageBox>();
  ASSERT_NE(notice, nullptr) << "the unseen defences are told";
  // The older defence was lost and the newer one won, so the notice sums one loss and one win.
  const int64_t change = static_cast<int64_t>(server::PvpStore::kDefenseWinScore - server::PvpStore::kDefenseLossScore);
  EXPECT_EQ(notice->MessageText(), CompositeFormat::Format(CLocalizationManager::GetString("Lobby.ArenaPvP.DefenseNotificationFormat"),
                                                           2, change));
  // Telling the change uses it up, so the next visit has nothing left to tell.
  EXPECT_FALSE(pvp->UncheckedChange.has_value());
  notice->Yes->SimulateClickOnce();
  StepFrames(30, 1.0f / 60.0f);

  page->DefenseHistoryButton->SimulateClickOnce();
  StepFrames(20);
  const std::string won = CLocalizationManager::GetString("Lobby.ArenaPvP.Win");
  const std::string lost = CLocalizationManager::GetString("Lobby.ArenaPvP.Loss");
  // Reads the result texts of the active rows from top to bottom, which gives both the matches
  // shown and their order.
  auto results = [&] {
    std::vector<std::string> out;
    engine::Transform* rows = page->transform()->Find("MatchHistoryPanel/Frame/Rows");
    for (int32_t i = 0; i < rows->childCount(); ++i)
      if (rows->GetChild(i)->gameObject()->activeSelf())
        out.push_back(rows->GetChild(i)->gameObject()->GetComponent<CL_ArenaPvP_MatchHistoryObject>()->resultLabel->text());
    return out;
  };
  auto shows = [&](const char* path) { return page->transform()->Find(path)->gameObject()->activeSelf(); };
  // The defence that ended 60 minutes ago was won and stands before the one from 120 minutes ago,
  // which was lost.
  EXPECT_EQ(results(), (std::vector<std::string>{won, lost})) << "the defences, the newest end first";
  EXPECT_TRUE(shows("MatchHistoryPanel/Frame/DefenseTitle"));
  EXPECT_FALSE(shows("MatchHistoryPanel/Frame/AttackTitle"));
  EXPECT_FALSE(shows("MatchHistoryPanel/Frame/NoHistory"));

  // Counted after the first view is filled. Both kinds of history are added up, so a new request
  // of either kind would be seen.
  const size_t asked = Asked("UserPVPLeaderboard/API_fetchDefenseHistory") + Asked("UserPVPLeaderboard/API_fetchAttackHistory");
  page->ToggleMatchTypeBtnAttack->SimulateClickOnce();
  StepFrames(20);
  // The attack still being played is in the cache too, but it has no result to show and is left
  // out.
  EXPECT_EQ(results(), std::vector<std::string>{won}) << "the finished attack only";
  EXPECT_TRUE(shows("MatchHistoryPanel/Frame/AttackTitle"));
  // The button to turn back is offered and the one for the view already shown is not.
  EXPECT_TRUE(shows("MatchHistoryPanel/Frame/ShowDefense"));
  EXPECT_FALSE(shows("MatchHistoryPanel/Frame/ShowAttack"));
  EXPECT_EQ(Asked("UserPVPLeaderboard/API_fetchDefenseHistory") + Asked("UserPVPLeaderboard/API_fetchAttackHistory"), asked)
      << "the cached matches are filtered again";

  // The next visit keeps the attacks and has nothing new to tell.
  CUI_URL::Go("Lobby", std::make_shared<CSON>());
  StepFrames(30, 1.0f / 60.0f);
  // The history is fetched again on the next visit, so the missing notice is not due to an old
  // answer that is merely being reused.
  pvp->MatchHistoryCache.Clear();
  ASSERT_TRUE(open());
  StepFrames(60, 1.0f / 60.0f);
  EXPECT_EQ(TopBox<CUI_MessageBox>(), nullptr) << "the notice shows once";
  // The choice of the attacks is kept by the page itself and survives leaving it.
  EXPECT_TRUE(page->_showAttackMatchHistory);
  EXPECT_EQ(results(), std::vector<std::string>{won});
}

// The season's gates: before it starts, the leaderboard and the history are greyed twins that say
// no season is open; a season asking for a newer client greys the defence and the challenge, whose
// twins say the client must be updated.
TEST_F(ArenaPagesTest, TheRankingPagesButtonsGiveWayToGreyTwinsBeforeTheSeasonAndForAnOldClient) {
  CPlayerPrefs::SetPlayerPrefs(CL_ArenaPvP_RankingPage::kTutorialGroup, CL_ArenaPvP_RankingPage::kTutorialShownKey, true);
  // The frames after loading let the page write its buttons before they are read.
  auto open = [&] {
    CUI_URL::Go("Lobby/Arena/ArenaPvP", std::make_shared<CSON>());
    const bool loaded = StepUntil([&] { return CL_ArenaPvP_RankingPage::Instance() && CL_ArenaPvP_RankingPage::Instance()->Loaded(); });
    StepFrames(5);
    return loaded;
  };
  ASSERT_TRUE(open());
  CL_ArenaPvP_RankingPage* page = CL_ArenaPvP_RankingPage::Instance();
  // A button that the template does not name counts as not shown, so it cannot pass for one that
  // is there.
  auto shown = [](const engine::Ref<IUI_Button>& b) { return b && b->gameObject()->activeSelf(); };
  // The running season: every button itself.
  EXPECT_TRUE(shown(page->ChallengeBtn) && shown(page->SetDefenseBtn) && shown(page->LeaderBoardBtn) &&
              shown(page->DefenseHistoryButton));
  EXPECT_FALSE(shown(page->ChallengeBtnDisabled) || shown(page->SetDefenseBtnDisabled) ||
               shown(page->LeaderBoardBtnDisabled) || shown(page->DefenseHistoryButtonDisabled));

  auto season = page->LatestSeason();
  ASSERT_TRUE(season);
  // The real start is kept, because the season is shared with the client's cache and the change
  // below would otherwise go on into the second part of the test.
  const PVP::Instant start = season->TimeStart;
  // The season object is the one the page reads, so moving its start 48 hours ahead is enough to
  // make it a season still to come; the server is not asked to change anything.
  season->TimeStart = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now() + std::chrono::hours(48));
  CUI_URL::Go("Lobby", std::make_shared<CSON>());
  StepFrames(30, 1.0f / 60.0f);
  // The page decides on its buttons at entry, so it is left and opened again after the change.
  ASSERT_TRUE(open());
  EXPECT_TRUE(shown(page->LeaderBoardBtnDisabled) && shown(page->DefenseHistoryButtonDisabled) &&
              shown(page->ChallengeBtnDisabled));
  EXPECT_FALSE(shown(page->LeaderBoardBtn) || shown(page->DefenseHistoryButton) || shown(page->ChallengeBtn));
  EXPECT_TRUE(shown(page->SetDefenseBtn)) << "a defence can be set before the season";
  const std::string noSeason = CLocalizationManager::GetString("Lobby.ArenaPvP.NoActivePvpSeason");
  // A grey twin still takes a press and answers with the reason. The box is closed each time, so
  // that the next one is not found under it.
  for (IUI_Button* twin : {page->LeaderBoardBtnDisabled.Get(), page->ChallengeBtnDisabled.Get()}) {
    twin->SimulateClickOnce();
    CUI_MessageBox* box = WaitBox<CUI_MessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->MessageText(), noSeason);
    box->Yes->SimulateClickOnce();
    StepFrames(30, 1.0f / 60.0f);
  }
  // With the old start back, the season runs again, and what is refused from here on is due to the
  // version alone.
  season->TimeStart = start;

  // A client older than the season's lowest build: the refusal stays for the page's life.
  if (!season->Param) season->Param = std::make_shared<CSON>();
  // The number is far above the build of the client under test, so the version check has to
  // refuse.
  season->Param->SetInt("minAppVersion", 1000000);
  CUI_URL::Go("Lobby", std::make_shared<CSON>());
  StepFrames(30, 1.0f / 60.0f);
  ASSERT_TRUE(open());
  EXPECT_FALSE(page->_clientVersionCanPlay);
  // The client's version and that of its bundles are judged apart; the season asks for nothing of
  // the bundles.
  EXPECT_TRUE(page->_bundleVersionCanPlay);
  EXPECT_TRUE(shown(page->SetDefenseBtnDisabled) && shown(page->ChallengeBtnDisabled));
  EXPECT_FALSE(shown(page->SetDefenseBtn) || shown(page->ChallengeBtn));
  EXPECT_TRUE(shown(page->LeaderBoardBtn)) << "the running season's board stays open";
  // Version and season have different messages, so this press proves that the twin gives the right
  // reason.
  page->SetDefenseBtnDisabled->SimulateClickOnce();
  CUI_MessageBox* box = WaitBox<CUI_MessageBox>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->MessageText(), CLocalizationManager::GetString("Server.VersionExpire"));
  EXPECT_FALSE(page->VersionCheck());
}

// The reward panel's button turns between the players' and the guilds' tables, each with all the
// season's tiers; the ban panel shows the units the season keeps out of attacks and defences.
TEST_F(ArenaPagesTest, TheRewardPanelTurnsToTheGuildsTableAndTheBanPanelShowsTheBannedUnits) {
  CPlayerPrefs::SetPlayerPrefs(CL_ArenaPvP_RankingPage::kTutorialGroup, CL_ArenaPvP_RankingPage::kTutorialShownKey, true);
  CUI_URL::Go("Lobby/Arena/ArenaPvP", std::make_shared<CSON>());
  ASSERT_TRUE(StepUntil([&] { return CL_ArenaPvP_RankingPage::Instance() && CL_ArenaPvP_RankingPage::Instance()->Loaded(); }));
  CL_ArenaPvP_RankingPage* page = CL_ArenaPvP_RankingPage::Instance();
  auto season = page->LatestSeason();
  ASSERT_TRUE(season && !season->RewardTable.Guild.empty());
  engine::Transform* root = page->transform();
  // Collects the tier captions of the active rows under a path, and serves for the players' and
  // the guilds' rows alike.
  auto shownRows = [&](const char* path) {
    std::vector<std::string> tiers;
    engine::Transform* rows = root->Find(path);
    for (int32_t i = 0; i < rows->childCount(); ++i)
      if (rows->GetChild(i)->gameObject()->activeSelf())
        tiers.push_back(rows->GetChild(i)->gameObject()->GetComponent<CL_ArenaPvP_RewardObject>()->tierLabel->text());
    return tiers;
  };
  root->Find("Frame/Rewards/Info")->gameObject()->GetComponent<CUI_UGUIButton>()->SimulateClickOnce();
  StepFrames(20);
  // Both tables sit in the same panel and one of them shows. The title names the table on view,
  // the button's caption the other one.
  EXPECT_TRUE(page->soloRewardWarp->activeSelf());
  EXPECT_FALSE(page->guildRewardWarp->activeSelf());
  EXPECT_EQ(page->rewardTitleLabel->text(), CLocalizationManager::GetString("Lobby.ArenaPvP.SoloRewardTitle"));
  EXPECT_EQ(page->switchRewardTableText->text(), CLocalizationManager::GetString("Lobby.ArenaPvP.GuildReward"));

  // The button turns the table without closing the panel, so title and caption have to change
  // places in meaning.
  page->switchRewardTableBtn->SimulateClickOnce();
  StepFrames(5);
  EXPECT_FALSE(page->soloRewardWarp->activeSelf());
  EXPECT_TRUE(page->guildRewardWarp->activeSelf());
  EXPECT_EQ(page->rewardTitleLabel->text(), CLocalizationManager::GetString("Lobby.ArenaPvP.GuildRewardTitle"));
  EXPECT_EQ(page->switchRewardTableText->text(), CLocalizationManager::GetString("Lobby.ArenaPvP.IndividualReward"));
  const std::string result = CLocalizationManager::GetString("Lobby.ArenaPvE.GuildResult");
  // The local server's guild tiers: the first, the first three, the better half.
  EXPECT_EQ(shownRows("RewardPanel/Frame/GuildRows"), (std::vector<std::string>{"1st " + result, "3rd " + result, "50%"}));
  // These rows are hidden with their parent but stay active themselves, so turning the table does
  // not throw them away.
  EXPECT_EQ(shownRows("RewardPanel/Frame/Rows").size(), season->RewardTable.Individual.size()) << "the players' rows kept";
  // The reward panel is closed first, so that it does not lie over the ban list.
  page->RewardPanel()->ExitBtn->SimulateClickOnce();
  StepFrames(20);

  page->BanListBtn->SimulateClickOnce();
  StepFrames(20);
  ASSERT_TRUE(root->Find("BanListPanel")->gameObject()->activeSelf());
  // A thumbnail counts when it is active and holds a unit; empty spares in the list are passed
  // over.
  auto banned = [&](const char* path) {
    std::vector<std::string> ids;
    engine::Transform* list = root->Find(path);
    for (int32_t i = 0; i < list->childCount(); ++i)
      if (auto* thumb = list->GetChild(i)->gameObject()->GetComponent<CUnitThumbView>();
          thumb && thumb->gameObject()->activeSelf() && thumb->UnitData())
        ids.push_back(thumb->UnitData()->m_id);
    return ids;
  };
  // The ids must come in the order of the season's own list, as whole vectors are compared.
  EXPECT_EQ(banned("BanListPanel/Frame/AttackBans"), season->GetAttackBanList());
  EXPECT_EQ(banned("BanListPanel/Frame/DefenseBans"), season->GetDefenseBanList());
  // The notes for an empty list must be away, as both lists have units.
  EXPECT_FALSE(root->Find("BanListPanel/Frame/NoAttackBan")->gameObject()->activeSelf());
  EXPECT_FALSE(root->Find("BanListPanel/Frame/NoDefenseBan")->gameObject()->activeSelf());
}

// The first visit of the ranking page shows the arena's tutorial pages; once closed, never again.
TEST_F(ArenaPagesTest, TheArenaTutorialIsShownOnTheFirstVisitOfTheRankingPageOnly) {
  auto open = [&] {
    CUI_URL::Go("Lobby/Arena/ArenaPvP", std::make_shared<CSON>());
    return StepUntil([&] { return CL_ArenaPvP_RankingPage::Instance() && CL_ArenaPvP_RankingPage::Instance()->Loaded(); });
  };
  ASSERT_TRUE(open());
  CUI_TutorialBox* box = WaitBox<CUI_TutorialBox>();
  ASSERT_NE(box, nullptr) << "the first visit shows the tutorial";
  ASSERT_EQ(box->pages().size(), 2u);
  // Title, message and picture are taken from different pages, so a box that repeats one page
  // would be noticed.
  EXPECT_EQ(box->pages()[0].title, CLocalizationManager::GetString("Lobby.ArenaPvP.TutorialTitle1"));
  EXPECT_EQ(box->pages()[1].message, CLocalizationManager::GetString("Lobby.ArenaPvP.TutorialContent2"));
  EXPECT_EQ(box->pages()[0].displayImageId, "UI_ArenaPvPTutorial1");
  EXPECT_FALSE(CPlayerPrefs::GetPlayerPrefs(CL_ArenaPvP_RankingPage::kTutorialGroup,
                                            CL_ArenaPvP_RankingPage::kTutorialShownKey, false));
  // A reference and not a pointer, since the box may be destroyed once it is closed.
  engine::Ref<CUI_TutorialBox> shown(box);
  // The first Back reads on to the second page, the next one closes the box from there; the frames
  // between them let the page turn.
  CGlobalManager::UIUtility()->Back();
  StepFrames(5, 1.0f / 60.0f);
  CGlobalManager::UIUtility()->Back();
  StepFrames(30, 1.0f / 60.0f);
  EXPECT_TRUE(!shown || shown->isDismissed());
  EXPECT_TRUE(CPlayerPrefs::GetPlayerPrefs(CL_ArenaPvP_RankingPage::kTutorialGroup,
                                           CL_ArenaPvP_RankingPage::kTutorialShownKey, false));
  // Leaves the page for the lobby first, so the second opening is a new visit and would show the
  // tutorial again if the mark were missing.
  CUI_URL::Go("Lobby", std::make_shared<CSON>());
  StepFrames(30, 1.0f / 60.0f);
  ASSERT_TRUE(open());
  StepFrames(30, 1.0f / 60.0f);
  EXPECT_EQ(TopBox<CUI_TutorialBox>(), nullptr) << "a closed tutorial is not shown again";
}

// A defence made of the first team: each unit with a skill card and then its weapons, placed a
// little off its spot, saved on the server.
TEST_F(ArenaPagesTest, ATemporaryDefenceOfTheFirstTeamIsSavedWithASkillCardAndTheUnitsWeapons) {
  CPVPSeasonManager* pvp = CGlobalManager::PVPManager();
  // The season has to be known before a defence can be made for it.
  auto seasons = CGlobalManager::Instance()->StartCoroutine(pvp->LoadAllSeasons());
  ASSERT_TRUE(StepUntil([&] { return seasons.IsDone(); }));
  auto formation = CGlobalManager::PlayerInfo()->TeamFormation();
  ASSERT_TRUE(formation && formation->GetTeamCount() > 0);
  const auto first = formation->GetTeam(0);
  ASSERT_TRUE(first);
  // Places without a unit are skipped, so the expected list has the team's units in their order
  // and without gaps.
  std::vector<std::string> team;
  for (const auto& place : first->Units)
    if (place && !place->UnitInvId.empty()) team.push_back(place->UnitInvId);
  ASSERT_FALSE(team.empty());
  CUI_URL::Go("Lobby/Arena/ArenaPvP", std::make_shared<CSON>());
  ASSERT_TRUE(StepUntil([&] { return CL_ArenaPvP_RankingPage::Instance() && CL_ArenaPvP_RankingPage::Instance()->Loaded(); }));
  // The page's coroutine builds the defence from the first team and saves it; the test then looks
  // at what the season manager holds.
  auto save = CL_ArenaPvP_RankingPage::Instance()->StartCoroutine(CL_ArenaPvP_RankingPage::Instance()->SetDefenseTemp());
  ASSERT_TRUE(StepUntil([&] { return save.IsDone(); }));
  ASSERT_TRUE(pvp->MyDefense());
  const auto& units = pvp->MyDefense()->DefenseHouse.Units;
  std::vector<std::string> saved;
  const auto& inventory = CPlayerInfo::CurrentUnitInventory();
  for (const auto& unit : units) {
    saved.push_back(unit.InvId);
    // The first card must exist before it is read. It is the skill card and carries no inventory
    // id, as it belongs to no item; the cards after it are the weapons.
    ASSERT_FALSE(unit.Cards.empty());
    EXPECT_EQ(unit.Cards[0].Type, PVP::PVPDefenseHouse_UnitCardType::SKILL);
    EXPECT_EQ(unit.Cards[0].InvId, "");
    std::vector<std::string> weapons;
    // Starts at 1 to pass over the skill card.
    for (size_t i = 1; i < unit.Cards.size(); ++i) {
      EXPECT_EQ(unit.Cards[i].Type, PVP::PVPDefenseHouse_UnitCardType::WEAPON);
      weapons.push_back(unit.Cards[i].InvId);
    }
    auto held = inventory.GetUnitByInvId(unit.InvId);
    ASSERT_TRUE(held) << unit.InvId;
    // The weapons are compared with those the unit carries in the inventory, in the same order. A
    // unit without weapons has just the skill card.
    EXPECT_EQ(weapons, held->WeaponInvIds);
    // The offsets vary, so a range is checked: from -10 up to and including 9 on both axes.
    EXPECT_TRUE(unit.XOffset >= -10 && unit.XOffset <= 9 && unit.YOffset >= -10 && unit.YOffset <= 9);
  }
  EXPECT_EQ(saved, team);
}

// The ranking panel stands on the players' side at every entry and turns to the guild's side by
// its switch, captions following; the own line shows rank and score only once a defence is saved.
TEST_F(ArenaPagesTest, TheRankingPanelTurnsBetweenThePlayersAndTheGuildsSide) {
  CPlayerPrefs::SetPlayerPrefs(CL_ArenaPvP_RankingPage::kTutorialGroup, CL_ArenaPvP_RankingPage::kTutorialShownKey, true);
  auto open = [&] {
    CUI_URL::Go("Lobby/Arena/ArenaPvP", std::make_shared<CSON>());
    const bool loaded = StepUntil([&] { return CL_ArenaPvP_RankingPage::Instance() && CL_ArenaPvP_RankingPage::Instance()->Loaded(); });
    StepFrames(20);
    return loaded;
  };
  ASSERT_TRUE(open());
  CL_ArenaPvP_RankingPage* page = CL_ArenaPvP_RankingPage::Instance();
  // The two sides are each made of a body and a list of rows, and both parts have to turn
  // together.
  auto body = [&](const char* warp) { return page->transform()->Find(std::string("Frame/Ranking/") + warp)->gameObject()->activeSelf(); };
  auto caption = [](const char* key) { return CLocalizationManager::GetString(std::string("Lobby.ArenaPvE.") + key); };
  EXPECT_TRUE(body("PlayerWarp/Body") && body("PlayerResultWarp/Rows"));
  EXPECT_FALSE(body("GuildWarp/Body") || body("GuildResultWarp/Rows"));
  EXPECT_EQ(page->RankingPanelTitle->text(), caption("SoloRanking"));
  EXPECT_EQ(page->SwitchBtnLabel->text(), caption("SwitchGuild"));
  // The player has no defence yet, and without one the place and the score stay "--" even if a
  // record exists on the server.
  EXPECT_EQ(page->RankResultLabel->text(), "") << "no own rank before a defence is saved";
  EXPECT_EQ(page->playerNameLabel->text(), CGlobalManager::PlayerInfo()->AccountInfo()->PlayerName());
  EXPECT_EQ(page->playerRankLabel->text(), "--") << "no defence saved yet";
  EXPECT_EQ(page->playerScoreLabel->text(), "--");

  // Turns by the player's button; the frames after it let both transitions end before the parts
  // are read.
  page->SwitchBtn->SimulateClickOnce();
  StepFrames(20);
  EXPECT_FALSE(body("PlayerWarp/Body") || body("PlayerResultWarp/Rows"));
  EXPECT_TRUE(body("GuildWarp/Body") && body("GuildResultWarp/Rows"));
  EXPECT_EQ(page->RankingPanelTitle->text(), caption("GuildRanking"));
  EXPECT_EQ(page->SwitchBtnLabel->text(), caption("SwitchSolo"));
  EXPECT_TRUE(page->NoGuildWarp->activeSelf()) << "the new player is in no guild";
  EXPECT_FALSE(page->HaveGuildWarp->activeSelf());

  // With a defence saved: the place and the score as whole points, or "---" while it is settled.
  CPVPSeasonManager* pvp = CGlobalManager::PVPManager();
  PVP::PVPDefenseHouse house;
  house.Units = {{"u1", {}, 0, 0}};
  auto save = CGlobalManager::Instance()->StartCoroutine(pvp->UpdateDefense(house));
  ASSERT_TRUE(StepUntil([&] { return save.IsDone(); }));
  // Leaves the page while it stands on the guild's side, so the next entry can prove that it
  // starts over with the players.
  CUI_URL::Go("Lobby", std::make_shared<CSON>());
  StepFrames(30, 1.0f / 60.0f);
  ASSERT_TRUE(open());
  EXPECT_EQ(page->currentMode, CL_ArenaPvP_RankingPage::ERankingMode::SoloMode) << "every entry starts on the players' side";
  EXPECT_TRUE(body("PlayerWarp/Body"));
  EXPECT_EQ(page->RankResultLabel->text(), caption("GuildResult"));
  ASSERT_TRUE(page->MyRecord());
  const auto& record = *page->MyRecord();
  // A player who is not yet ranked has a place but no settled score, so the expected text depends
  // on the status in the record. A settled score is cut to whole points and grouped, without the
  // unit.
  EXPECT_EQ(page->playerRankLabel->text(), std::to_string(record.Rank));
  EXPECT_EQ(page->playerScoreLabel->text(), record.Status == PVP::PvpLeaderboardStatus::Ranked
                                                ? CompositeFormat::Format("{0:N0}", std::floor(record.Score))
                                                : std::string("---"));
}

// The ranking page routes its own "TeamFormation": the team formation stands in front of the
// page, whose frame is hidden behind it, and goes when the page itself is opened again.
TEST_F(ArenaPagesTest, TheRankingPageRoutesItsTeamFormationAndHidesItOnItsOwnEntry) {
  CPlayerPrefs::SetPlayerPrefs(CL_ArenaPvP_RankingPage::kTutorialGroup, CL_ArenaPvP_RankingPage::kTutorialShownKey, true);
  CUI_URL::Go("Lobby/Arena/ArenaPvP", std::make_shared<CSON>());
  ASSERT_TRUE(StepUntil([&] { return CL_ArenaPvP_RankingPage::Instance() && CL_ArenaPvP_RankingPage::Instance()->Loaded(); }));
  CL_ArenaPvP_RankingPage* page = CL_ArenaPvP_RankingPage::Instance();
  ASSERT_TRUE(page->TeamFormationPage);
  // The formation counts as standing when it is active in the scene and its blocker is on. The
  // blocker is asked as well because it is what keeps presses from the page behind.
  auto standing = [&] {
    engine::Transform* blocker = page->TeamFormationPage->transform()->Find("Blocker");
    return page->TeamFormationPage->gameObject()->activeInHierarchy() && blocker && blocker->gameObject()->activeSelf();
  };
  EXPECT_FALSE(standing());
  CUI_URL::Go("Lobby/Arena/ArenaPvP/TeamFormation", std::make_shared<CSON>());
  StepFrames(30, 1.0f / 60.0f);
  EXPECT_TRUE(standing());
  EXPECT_FALSE(page->transform()->Find("Frame")->gameObject()->activeSelf()) << "the team formation stands in front";
  CUI_URL::Go("Lobby/Arena/ArenaPvP", std::make_shared<CSON>());
  // The page has been loaded before, so this wait is for its new entry, and the half second after
  // it for the formation to leave.
  ASSERT_TRUE(StepUntil([&] { return page->Loaded(); }));
  StepFrames(30, 1.0f / 60.0f);
  EXPECT_FALSE(standing());
  // The frame was hidden for the formation and has to come back with the page's own entry, or the
  // page would stand empty.
  EXPECT_TRUE(page->transform()->Find("Frame")->gameObject()->activeSelf());
}

// In a guild, the ranking panel's guild side shows the guild's name, flags, place and summed score,
// and its button opens the panel of the members who hold a season record, best first, with the
// guild master marked.
TEST_F(ArenaPagesTest, TheRankingPagesGuildSideOpensThePanelOfTheGuildsMembersBestFirst) {
  CPlayerPrefs::SetPlayerPrefs(CL_ArenaPvP_RankingPage::kTutorialGroup, CL_ArenaPvP_RankingPage::kTutorialShownKey, true);
  const int64_t id = std::stoll(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId);
  int64_t kGuild = 0, rival = 0;
  double rivalScore = 0;
  OnServer([&](server::GameDatabase::Transaction& t) {
    // The guild gets its id from the database, which is then read back by name.
    t.Prepare("INSERT OR IGNORE INTO guilds (name, message, notice, auto_accept, public, type, icon, member_limit,"
              " created_ms, updated_ms) VALUES ('Egrets', '', '', 1, 1, 'pvp', '{}', 30, 0, 0)")
        .Run();
    auto q = t.Prepare("SELECT id FROM guilds WHERE name = 'Egrets'");
    ASSERT_TRUE(q.Step());
    kGuild = q.Int(0);
    rival = server::PvpStore::EnsureSampleRival(t, 0);
    // Replaces an earlier membership, because the rival is shared by the suite and may still be in
    // another test's guild.
    t.Prepare("INSERT OR REPLACE INTO guild_members (player_id, guild_id, role, joined_ms) VALUES (?, ?, ?, 0)")
        .Bind(1, id).Bind(2, kGuild).Bind(3, std::string("guildMaster")).Run();
    t.Prepare("INSERT OR REPLACE INTO guild_members (player_id, guild_id, role, joined_ms) VALUES (?, ?, ?, 0)")
        .Bind(1, rival).Bind(2, kGuild).Bind(3, std::string("member")).Run();
    server::PvpStore::Record mine{id, server::PvpStore::kSeason};
    mine.score = 91000;
    server::PvpStore::StoreRecord(t, mine);
    // The rival's score is read and not set, since other tests may have moved it; the sums below
    // are worked out from it.
    rivalScore = server::PvpStore::LoadRecord(t, rival, server::PvpStore::kSeason).score;
  });
  // The order of the rows rests on the player having more points than the rival, so this is made
  // sure of first.
  ASSERT_LT(rivalScore, 91000);
  // The scores are cut to whole points before they are written, as the page does.
  const auto points = [](double score) { return CompositeFormat::Format("{0:N0} pt", std::floor(score)); };
  ASSERT_FALSE(LogIn(Name()).empty());
  CGlobalManager::PVPManager()->LeaderboardCache.Clear();
  CUI_URL::Go("Lobby/Arena/ArenaPvP", std::make_shared<CSON>());
  ASSERT_TRUE(StepUntil([&] { return CL_ArenaPvP_RankingPage::Instance() && CL_ArenaPvP_RankingPage::Instance()->Loaded(); }));
  CL_ArenaPvP_RankingPage* page = CL_ArenaPvP_RankingPage::Instance();
  page->SwitchBtn->SimulateClickOnce();
  StepFrames(20);
  ASSERT_TRUE(page->HaveGuildWarp->activeInHierarchy());
  ASSERT_TRUE(page->_myGuildRank);
  EXPECT_EQ(page->guildNameLabel->text(), "Egrets");
  EXPECT_EQ(page->guildRankLabel->text(), std::to_string(page->_myGuildRank->Rank));
  // The guild's score is the sum of the exact scores, cut afterwards. Cutting each member's score
  // first could come out lower.
  EXPECT_EQ(page->guildScoreLabel->text(), points(91000 + rivalScore)) << "the members' season scores summed";
  EXPECT_TRUE(page->GuildFlagRight->gameObject()->activeSelf() && page->GuildFlagLeft->gameObject()->activeSelf());
  EXPECT_EQ(page->GuildFlagLeft->color(), page->GuildFlagRight->color());

  ASSERT_TRUE(page->MemberScoreBtn && page->MemberScoreBtn->gameObject()->activeInHierarchy());
  page->MemberScoreBtn->SimulateClickOnce();
  StepFrames(20);
  engine::Transform* panel = page->transform()->Find("GuildMemberPanel");
  ASSERT_TRUE(panel->gameObject()->activeSelf());
  EXPECT_TRUE(page->guildMemberPanelFlagRight->gameObject()->activeSelf());
  EXPECT_FALSE(page->NoGuildMemberRanked->activeSelf());
  ASSERT_EQ(page->GuildMembers().size(), 2u);
  struct Row {
    std::string name, score;
    bool master;
  };
  // The player leads with 91,000 and is the master, the rival follows. The rival's score goes
  // through the same formatter as the page's text.
  const Row want[] = {{CGlobalManager::PlayerInfo()->AccountInfo()->PlayerName(), "91,000 pt", true},
                      {server::PvpStore::kSampleRivalName, points(rivalScore), false}};
  engine::Transform* rows = panel->Find("Frame/Rows");
  for (size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(i);
    auto* row = rows->GetChild(static_cast<int32_t>(i))->gameObject()->GetComponent<CL_ArenaPvP_GuildMemberObject>();
    ASSERT_TRUE(row && row->gameObject()->activeSelf());
    EXPECT_EQ(row->nameLabel->text(), want[i].name);
    EXPECT_EQ(row->scoreLabel->text(), want[i].score);
    EXPECT_EQ(row->guildMasterIcon->activeSelf(), want[i].master);
  }
  // Rows beyond the two members are spares and must be hidden.
  for (int32_t i = static_cast<int32_t>(std::size(want)); i < rows->childCount(); ++i)
    EXPECT_FALSE(rows->GetChild(i)->gameObject()->activeSelf());

  // The membership of both goes, the shared rival's too, so that later tests find it in no guild.
  OnServer([&](server::GameDatabase::Transaction& t) {
    t.Prepare("DELETE FROM guild_members WHERE guild_id = ?").Bind(1, kGuild).Run();
  });
}

// The wanted boss's solo and guild parts come and go by their own transitions when the switch is
// pressed, the solo reward table with the solo part.
TEST_F(ArenaPagesTest, TheWantedBossPagesSwitchTurnsItsSoloAndGuildPartsByTheirTransitions) {
  auto cson = std::make_shared<CSON>();
  cson->SetInt("BossId", static_cast<int32_t>(server::StageDesign::kRunningWantedBoss));
  CUI_URL::Go("Lobby/Arena/ArenaPvE/RankingPage", cson);
  CL_ArenaPvE_RankingPage* page = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    engine::GameObject* arena = manager->getPage("Arena") ? manager->getPage("Arena")->gameObject() : nullptr;
    page = arena ? arena->GetComponentInChildren<CL_ArenaPvE_RankingPage>(true) : nullptr;
    return page && page->Loaded();
  }));
  StepFrames(20);
  ASSERT_TRUE(page->PlayerWarp && page->PlayerResultWarp && page->GuildWarp && page->GuildResultWarp);
  auto shown = [&](const char* path) { return page->transform()->Find(path)->gameObject()->activeSelf(); };
  // The solo side is spread over six objects in the frame, the reward table among them. Each has
  // to follow the switch, so they are checked by name and not through a common parent.
  const char* solo[] = {"Frame/PlayerName", "Frame/PlayerRank", "Frame/PlayerScore", "Frame/OwnTeam", "Frame/Rows",
                        "Frame/Rewards"};
  for (const char* path : solo) EXPECT_TRUE(shown(path)) << path;
  EXPECT_FALSE(shown("Frame/Guild"));
  auto* sw = page->transform()->Find("Frame/Switch")->gameObject()->GetComponent<CUI_UGUIButton>();
  ASSERT_TRUE(sw);
  // The parts go by transitions, so they are read after twenty frames and not right after the
  // press.
  sw->SimulateClickOnce();
  StepFrames(20);
  for (const char* path : solo) EXPECT_FALSE(shown(path)) << path;
  EXPECT_TRUE(shown("Frame/Guild") && shown("Frame/Guild/Rows"));
  // The way back matters as much: a transition that hides a part has to be able to bring it in
  // again.
  sw->SimulateClickOnce();
  StepFrames(20);
  for (const char* path : solo) EXPECT_TRUE(shown(path)) << path;
  EXPECT_FALSE(shown("Frame/Guild"));
}

// The defence's places show the saved units' thumbnails in their order, the places left over
// their empty marks; before any defence is saved every place is empty.
TEST_F(ArenaPagesTest, TheDefencePlacesShowTheSavedUnitsThumbnailsAndTheRestEmpty) {
  CPlayerPrefs::SetPlayerPrefs(CL_ArenaPvP_RankingPage::kTutorialGroup, CL_ArenaPvP_RankingPage::kTutorialShownKey, true);
  auto open = [&] {
    CUI_URL::Go("Lobby/Arena/ArenaPvP", std::make_shared<CSON>());
    const bool loaded = StepUntil([&] { return CL_ArenaPvP_RankingPage::Instance() && CL_ArenaPvP_RankingPage::Instance()->Loaded(); });
    StepFrames(5);
    return loaded;
  };
  // Gives one entry per place, the unit's id or "-", and checks on the way that a place shows
  // either a unit or its empty mark, not both and not neither.
  auto places = [](CL_ArenaPvP_RankingPage* page) {
    std::vector<std::string> out;
    for (size_t i = 0; i < page->UnitThumbViews.size(); ++i) {
      CUnitThumbView* thumb = page->UnitThumbViews[i].Get();
      const bool shown = thumb && thumb->gameObject()->activeSelf() && thumb->UnitData();
      EXPECT_NE(shown, page->emptyThumbViews[i]->activeSelf()) << "place " << i << ": a unit or the empty mark";
      // The places show the player's own units, so no place may carry the mark for a lent one.
      EXPECT_FALSE(page->supportIconThumbViews[i]->activeSelf());
      out.push_back(shown ? thumb->UnitData()->m_id : std::string("-"));
    }
    return out;
  };
  ASSERT_TRUE(open());
  CL_ArenaPvP_RankingPage* page = CL_ArenaPvP_RankingPage::Instance();
  ASSERT_EQ(page->UnitThumbViews.size(), CL_ArenaPvP_RankingPage::kDefenseSlots);
  // This first reading also rules out that the expected units were there before the save.
  EXPECT_EQ(places(page), std::vector<std::string>(CL_ArenaPvP_RankingPage::kDefenseSlots, "-"));

  const auto team = CGlobalManager::PlayerInfo()->TeamFormation()->GetTeam(0);
  ASSERT_TRUE(team);
  // Starts with every place empty and is filled from the front, so the rest stays "-" as the page
  // should show it.
  std::vector<std::string> expected(CL_ArenaPvP_RankingPage::kDefenseSlots, "-");
  PVP::PVPDefenseHouse house;
  for (const auto& place : team->Units)
    if (place && !place->UnitInvId.empty() && house.Units.size() < 2) {
      // The index is taken before the unit is added: the first unit goes to place 0, the second to
      // place 1. The defence stores the unit's inventory id, while the thumbnail shows its unit
      // id, hence the lookup.
      expected[house.Units.size()] = CPlayerInfo::CurrentUnitInventory().GetUnitByInvId(place->UnitInvId)->UnitId;
      house.Units.push_back({place->UnitInvId, {}, 0, 0});
    }
  // The sample's first team must have at least two units, otherwise the check on order would be
  // empty.
  ASSERT_EQ(house.Units.size(), 2u);
  auto err = std::make_shared<std::string>();
  auto save = CGlobalManager::Instance()->StartCoroutine(CGlobalManager::PVPManager()->UpdateDefense(house, err));
  ASSERT_TRUE(StepUntil([&] { return save.IsDone(); }));
  // A refused save would leave the page empty and look like a fault of the view, so the error is
  // checked first.
  ASSERT_TRUE(err->empty()) << *err;
  CUI_URL::Go("Lobby", std::make_shared<CSON>());
  StepFrames(30, 1.0f / 60.0f);
  ASSERT_TRUE(open());
  EXPECT_EQ(places(page), expected);
}

// The ranking page stays hidden while its entry loads what it shows, and comes up once it is in.
TEST_F(ArenaPagesTest, TheRankingPageStaysHiddenUntilItsEntryHasLoaded) {
  CPlayerPrefs::SetPlayerPrefs(CL_ArenaPvP_RankingPage::kTutorialGroup, CL_ArenaPvP_RankingPage::kTutorialShownKey, true);
  // Without the cached seasons the entry has to ask the server, so there are frames in which the
  // page is there but not yet loaded.
  CGlobalManager::PVPManager()->SeasonCache.Clear();
  CUI_URL::Go("Lobby/Arena/ArenaPvP", std::make_shared<CSON>());
  size_t hiddenFrames = 0;
  ASSERT_TRUE(StepUntil([&] {
    CL_ArenaPvP_RankingPage* page = CL_ArenaPvP_RankingPage::Instance();
    // Frames before the page is active say nothing about hiding, so they are not counted.
    if (!page || !page->gameObject()->activeInHierarchy()) return false;
    engine::GameObject* frame = page->transform()->Find("Frame")->gameObject();
    // Once loaded, the wait goes on until the frame is shown, so a page that loads but never comes
    // up would fail by timeout.
    if (page->Loaded()) return frame->activeSelf();
    EXPECT_FALSE(frame->activeSelf()) << "shown before its entry ended";
    ++hiddenFrames;
    return false;
  }));
  // At least one frame must have been seen in the waiting state; with none, the check inside the
  // loop would never have run.
  EXPECT_GT(hiddenFrames, 0u) << "the entry waits for the server";
}

}  // namespace
