// The support unit of a wanted-boss challenge is borrowed from the player's guild, along the road a
// player takes: the boss's ranking page opens its team formation, the support button and a place
// open the friend panel, which lists the guild's members (loaded through the guild cache) on guild
// cards; the one chosen goes back to the formation and into the stage entry, and the local server
// takes that member's unit before the boss and refuses a friend outside the guild there.
#include "lobby/social/friends/CFriendSelectPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/RuntimeServices.h"
#include "data/CDatabase.h"
#include "engine/app/Application.h"
#include "engine/testing/TempDir.h"
#include "lobby/CUI_URL.h"
#include "lobby/arena/CL_ArenaPvE_RankingPage.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "lobby/shell/LobbyShellTestSupport.h"
#include "lobby/stages/CL_StageSelect_StageEntry.h"
#include "lobby/team/CL_TeamFormationPage.h"
#include "lobby/team/CTeamSelectPage.h"
#include "lobby/units/CL_UnitStaminaRefill.h"
#include "net/CGameServer.h"
#include "net/CGameServer_Stage.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CGuildCache.h"
#include "player/PlayerServerTestSupport.h"
#include "server/GameDatabase.h"
#include "server/game/FriendStore.h"
#include "server/game/GuildStore.h"
#include "server/game/StageDesign.h"
#include "data/CLocalizationManager.h"
#include "core/device/CPlayerSetting.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace friendguildsupporttest {

class GuildSupportRoadTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    lobby_testing::UseSampleTables(resources_.path());
    engine::SystemInfo::SetSystemMemorySize(4096);
    LocalServerFixture::SetUp();
    CPlayerSetting::Language("en");
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    for (const auto& [key, type] : lobby_testing::PageClasses()) WritePageTemplate("Lobby_" + key + "Page", type);
    for (const char* id : {"Lobby_ArenaPage", CTeamSelectPage::kTemplateId, CL_UnitStaminaRefill::kTemplateId,
                           CFriendSelectPage::kTemplateId})
      lobby_testing::WriteContentTemplate(resources_.path(), id);
    static int runs = 0;
    account_ = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + std::to_string(++runs);
    // Two guildmates and a friend outside the guild, each with the units and teams a login gives.
    for (const char* other : {"_mate1", "_mate2", "_pal"}) {
      const std::string id = LogIn(account_ + other);
      ASSERT_FALSE(id.empty());
      others_.push_back(id);
    }
    self_ = LogIn(account_);
    ASSERT_FALSE(self_.empty());
    OnServer([&](server::GameDatabase::Transaction& t) {
      t.Prepare("INSERT INTO guilds (name, message, notice, auto_accept, public, type, icon, member_limit, created_ms, updated_ms) "
                "VALUES (?, '', '', 0, 0, '', '{}', 30, 0, 0)")
          .Bind(1, account_)
          .Run();
      guild_ = t.LastInsertId();
      int64_t joined = 0;
      for (const std::string& member : {self_, others_[0], others_[1]})
        t.Prepare("INSERT INTO guild_members (player_id, guild_id, role, joined_ms) VALUES (?, ?, 'member', ?)")
            .Bind(1, std::stoll(member))
            .Bind(2, guild_)
            .Bind(3, ++joined)
            .Run();
      // The accounts answer their guild as joining one does.
      for (const std::string& member : {self_, others_[0], others_[1]}) server::GuildStore::SyncUser(t, std::stoll(member));
      server::FriendStore::Put(t, std::stoll(self_), std::stoll(others_[2]), server::FriendStore::Relation::Friend, 1);
      server::FriendStore::Put(t, std::stoll(others_[2]), std::stoll(self_), server::FriendStore::Relation::Friend, 1);
    });
    // The login after joining tells the client its guild.
    ASSERT_EQ(LogIn(account_), self_);
    auto texts = CGlobalManager::Instance()->StartCoroutine(lobby_testing::LoadSampleTexts());
    ASSERT_TRUE(StepUntil([&] { return texts.IsDone(); }));
    lobby_ = CLobbySceneBuilder::Build();
    ASSERT_TRUE(StepUntil([&] { return lobby_->Ready(); }));
  }
  void TearDown() override {
    // The suite shares the server's database: the test's guild leaves with the test.
    OnServer([&](server::GameDatabase::Transaction& t) {
      t.Prepare("DELETE FROM guild_members WHERE guild_id = ?").Bind(1, guild_).Run();
      t.Prepare("DELETE FROM guilds WHERE id = ?").Bind(1, guild_).Run();
    });
    CL_StageSelect_StageEntry::SetOpenerWithUI(nullptr);
    CDatabase::UnloadAll();
    CLocalizationManager::RefreshCache(nullptr);
    LocalServerFixture::TearDown();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
  }
  void WritePageTemplate(const std::string& id, const std::string& componentType) {
    engine::DataAsset asset;
    asset.name = id;
    auto part = std::make_shared<engine::TextAsset>();
    part->name = id;
    part->bytes = "name: " + id + "\ncomponents:\n  - type: " + componentType + "\n";
    asset.parts.push_back(part);
    std::ofstream(resources_.path() + "/" + id + ".asset", std::ios::binary) << engine::Resources::Encode(asset);
    engine::Resources::ClearCache();
  }
  size_t Asked(const std::string& path) {
    size_t n = 0;
    for (const auto& r : srv_.Requests()) n += r.path == path;
    return n;
  }
  std::string EnterBoss(const std::string& friendId) {
    auto enter = CGlobalManager::GameServer()->Stage()->API_Enter();
    CGameServer::CStage::CAPI_Enter::RequestParam param;
    param.ChapterStageId = server::StageDesign::kWantedBossStage;
    param.LevelId = server::StageDesign::kWantedBossLevel;
    param.TeamId = "0";
    param.FriendId = friendId;
    param.FriendReplaceIndex = 1;
    Run(enter->Request(param));
    return enter->err;
  }

  engine::TempDir resources_;
  CLobbyManager* lobby_ = nullptr;
  std::string account_, self_;
  std::vector<std::string> others_;
  int64_t guild_ = 0;
};

TEST_F(GuildSupportRoadTest, AChallengeBorrowsAGuildmatesUnitThroughTheGuildsCards) {
  ASSERT_EQ(CGlobalManager::PlayerInfo()->AccountInfo()->Guild, guild_);
  std::vector<CL_StageSelect_StageEntry::EnterWithUIParam> entries;
  CL_StageSelect_StageEntry::SetOpenerWithUI([&](CL_StageSelect_StageEntry::EnterWithUIParam p, std::function<void(bool)> done) {
    entries.push_back(p);
    done(false);
  });
  auto* history = CLobbyManager::History();
  auto cson = std::make_shared<CSON>();
  cson->SetInt("BossId", static_cast<int32_t>(server::StageDesign::kRunningWantedBoss));
  CUI_URL::Go("Lobby/Arena/ArenaPvE/RankingPage", cson);
  CL_ArenaPvE_RankingPage* ranking = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    engine::GameObject* arena = lobby_->getPage("Arena") ? lobby_->getPage("Arena")->gameObject() : nullptr;
    ranking = arena ? arena->GetComponentInChildren<CL_ArenaPvE_RankingPage>(true) : nullptr;
    return ranking && ranking->Loaded();
  }));
  const std::string rankingUrl = history->CurrentUrl().url;
  ranking->PlayChallenge(static_cast<int32_t>(server::StageDesign::kRunningWantedBoss));
  ASSERT_TRUE(StepUntil([&] { return history->CurrentUrl().url == rankingUrl + "/TeamFormation"; }));
  auto* teams = dynamic_cast<CL_TeamFormationPage*>(ranking->TeamFormationPage.Get());
  ASSERT_TRUE(teams);
  ASSERT_TRUE(StepUntil([] { return CTeamSelectPage::Instance() && CTeamSelectPage::Instance()->IsShowing(); }));
  CTeamSelectPage* view = CTeamSelectPage::Instance();

  // The support button of a guild's player opens the place choice; a place opens the friend panel.
  engine::Transform* button = view->transform()->Find("Buttons/Friend");
  ASSERT_TRUE(button && button->gameObject()->activeInHierarchy());
  ASSERT_TRUE(button->Find("GuildIcon")->gameObject()->activeSelf()) << "it borrows from the guild";
  button->gameObject()->GetComponent<CUI_UGUIButton>()->SimulateClickOnce();
  ASSERT_TRUE(StepUntil([&] { return history->CurrentUrl().url.find("/FriendSelect") != std::string::npos; }));
  EXPECT_TRUE(CGlobalManager::UIUtility()->OpenBoxes().empty()) << "no join-a-guild message";
  teams->OnOverlayUnitSelectedCallback(view, 0, 1);
  ASSERT_TRUE(StepUntil([&] {
    CFriendSelectPage* panel = CFriendSelectPage::IsInstanceExist() ? CFriendSelectPage::Instance() : nullptr;
    return panel && panel->IsShowing() && !panel->FriendCards().empty();
  }));
  ASSERT_TRUE(StepUntil([] { return CGlobalManager::UIUtility()->LoadingBoxIdList.empty(); }));
  StepFrames(3);
  CFriendSelectPage* panel = CFriendSelectPage::Instance();
  EXPECT_NE(history->CurrentUrl().url.find("/FriendList"), std::string::npos);
  EXPECT_FALSE(panel->ManagementMode());
  EXPECT_NE(CGlobalManager::PlayerInfo()->GuildCache()->Get(guild_, true), nullptr) << "the members come from the guild cache";

  // The guildmates and no one else: not the player, not his friend outside the guild.
  std::vector<std::string> listed;
  for (const auto& user : panel->FriendCards()) listed.push_back(user->AccountInfo->PlayerId);
  std::sort(listed.begin(), listed.end());
  std::vector<std::string> mates{others_[0], others_[1]};
  std::sort(mates.begin(), mates.end());
  EXPECT_EQ(listed, mates);
  CFriendSelectPage_FriendItem* card = panel->FriendList->TryGetViewItem(0);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->BaseASA->SpriteName(), std::string(CFriendSelectPage_FriendItem::baseSpriteKey) + "Guild");
  ASSERT_TRUE(card->SelectBtn && card->SelectBtn->gameObject()->activeSelf());
  const std::string chosen = panel->FriendCards()[0]->AccountInfo->PlayerId;

  // The choice goes back to the formation and into the entry of the boss's stage.
  card->SelectBtn->SimulateClickOnce();
  ASSERT_TRUE(StepUntil([&] { return teams->Param().FriendUserId == chosen; }));
  ASSERT_TRUE(StepUntil([&] { return history->CurrentUrl().url == rankingUrl + "/TeamFormation"; }));
  teams->OnEnterStage(view, 0, nullptr);
  ASSERT_TRUE(StepUntil([&] { return !entries.empty(); }));
  EXPECT_EQ(entries[0].ChapterStageId, server::StageDesign::kWantedBossStage);
  EXPECT_EQ(entries[0].FriendUserId, chosen);
  EXPECT_EQ(entries[0].FriendReplaceIndex, 1);

  // The server refuses the friend outside the guild before the boss and takes the guildmate.
  EXPECT_EQ(EnterBoss(others_[2]), "ERROR_FRIEND_NOT_FOUND");
  EXPECT_EQ(EnterBoss(entries[0].FriendUserId), "");
}

}  // namespace friendguildsupporttest
