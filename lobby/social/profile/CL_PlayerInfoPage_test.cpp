/*
 * Tests the profile page together with its title choice and its choice of favourite unit. Apart
 * from the plain last-login cases, the tests use a fixture that loads sample tables and texts,
 * logs in to a local game server and builds a lobby. Nothing advances by itself: a test acts, then
 * steps frames until a condition holds. Logging in as another account switches the client's
 * session, so tests that need a second player log back in as the first one before opening a page.
 * Items added directly on the server reach the client through a fetch.
 */
#include "lobby/social/profile/CL_PlayerInfoPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/RuntimeServices.h"
#include "core/device/CPlayerSetting.h"
#include "engine/app/Application.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/CUI_URL.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "lobby/stages/StageSelectTestSupport.h"
#include "lobby/social/guild/CUI_GuildIcon.h"
#include "net/CGameServer.h"
#include "net/CGameServer_Guild.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CGuildCache.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "player/CPlayerInfo_CUserList.h"
#include "player/PlayerServerTestSupport.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/views/CPlayerTitle.h"
#include "ui/widgets/CUI_ProgressBar.h"
#include "ui/views/CUI_PvpMedal.h"
#include "ui/widgets/IUI_Button.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_CostBox.h"
#include "lobby/social/profile/CL_PlayerInfoPage_TitleSelect.h"
#include "lobby/social/profile/CL_PlayerInfoPage_SetFav.h"
#include "data/CDatabase.h"
#include "data/CItemData.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "engine/ui/EventSystem.h"
#include "server/game/PlayerStore.h"
#include "services/analytics/CAnalyticsManager.h"

namespace {

using namespace std::chrono_literals;
using ProfilePresenceText = CL_PlayerInfoPage::PresenceText;

TEST(ProfilePresence, TheLastLoginTextCountsWholeMinutesHoursAndDays) {
  // The cases sit on the edges of the units. 59900ms holds no whole minute, so it reads
  // "JustThen"; 59min 59s is cut down to 59 minutes, not rounded to an hour; 24h is already one
  // day and not 24 hours; a negative span, a login in the future, also reads "JustThen".
  struct Case {
    std::chrono::milliseconds span;
    ProfilePresenceText want;
  } cases[] = {
      {59900ms, {"Lobby.Friend.LastLoginTime.JustThen", 0}},
      {60s, {"Lobby.Friend.LastLoginTime.Minute", 1}},
      {59min + 59s, {"Lobby.Friend.LastLoginTime.Minute", 59}},
      {23h + 59min, {"Lobby.Friend.LastLoginTime.Hour", 23}},
      {24h, {"Lobby.Friend.LastLoginTime.Day", 1}},
      {-5min, {"Lobby.Friend.LastLoginTime.JustThen", 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(CL_PlayerInfoPage::PresenceFor(c.span), c.want) << c.span.count();
}

// The profile page against the local game server, in a lobby shell built as the lobby scene
// builds it, with the page made from the sample content's template.
class PlayerInfoPageTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    // The resource root comes first, because the tables, the template and the texts below are read
    // from this test's own folder. Clearing the cache drops what an earlier test loaded from
    // another folder.
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    lobby_testing::UseSampleTables(resources_.path());
    engine::SystemInfo::SetSystemMemorySize(4096);
    LocalServerFixture::SetUp();
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    lobby_testing::WriteContentTemplate(resources_.path(), "Lobby_PlayerInfoPage");
    // The test's name becomes the account's base name, so tests do not share a player; further
    // accounts add a suffix such as "-mate".
    base_ = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    self_ = LogIn(base_);
    ASSERT_FALSE(self_.empty());
    // Texts are loaded before the language is chosen and before the lobby is built. Expectations
    // such as "No guild" and "Chapter 1-1" depend on English being set here, also after a test
    // that switched to Chinese.
    Run(lobby_testing::LoadSampleTexts());
    CPlayerSetting::Language("en");
    manager = CLobbySceneBuilder::Build();
    // The lobby needs several frames to come up; a page opened before Ready might find no manager
    // state to work with.
    ASSERT_TRUE(StepUntil([&] { return manager->Ready(); }));
    StepFrames(2);
  }
  void TearDown() override {
    // The localisation cache is dropped before the server fixture goes, and the resource root is
    // reset last, so the next test starts without this folder's content.
    CLocalizationManager::RefreshCache(nullptr);
    LocalServerFixture::TearDown();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
  }
  // True while at least one loading box is listed; with no UI there is nothing to wait for, so the
  // answer is false.
  bool Loading() const {
    CUI_Utility* ui = CGlobalManager::UIUtility();
    return ui && !ui->LoadingBoxIdList.empty();
  }
  // Opens the profile of the player and waits until its guild section is filled.
  CL_PlayerInfoPage* Open(const std::string& friendUserId) {
    CL_PlayerInfoPage::GoToPlayerInfo(friendUserId);
    EXPECT_TRUE(StepUntil([&] {
      // Looked up on each step because the page does not exist until its template is loaded. The
      // result is also kept in the fixture's member, which the tests read afterwards. A timeout is
      // recorded as a failure but does not stop the test, so callers still check for null.
      page = dynamic_cast<CL_PlayerInfoPage*>(manager->getPage("PlayerInfo"));
      return page && page->gameObject()->activeSelf() && page->GuildShown() && !Loading();
    }));
    return page;
  }
  // Looks at the object's own flag only: an object whose parent is hidden still counts as shown.
  // Null counts as hidden.
  static bool Shown(engine::GameObject* go) { return go && go->activeSelf(); }
  std::string CacheUser(const std::string& id) {
    bool done = false;
    // The starting value survives if no answer comes in time. Otherwise the result is the error
    // the callback was given, or "none" when the answer held no user, so the three outcomes can be
    // told apart in a failure message.
    std::string err = "unanswered";
    CGlobalManager::PlayerInfo()->UserList()->GetUser(
        id, [&](const std::string& e, const std::shared_ptr<CPlayerInfo::CUserList::CFriendUserData>& user) {
          err = user ? e : "none";
          done = true;
        }, false);
    // The callback writes to this function's local variables, so the function has to wait for it
    // here.
    EXPECT_TRUE(StepUntil([&] { return done; }));
    return err;
  }

  engine::TempDir resources_;
  CLobbyManager* manager = nullptr;
  CL_PlayerInfoPage* page = nullptr;
  std::string base_, self_;
};

TEST_F(PlayerInfoPageTest, TheExperienceBarShowsTheLevelsShareAndIsFullAtTheCap) {
  // The sample's account levels, as the signed-in client reads them.
  const int32_t level = 3;
  // The level must lie below the cap, because the span is the difference to the next level's
  // total, and at the cap the maximum text is shown instead of a span.
  ASSERT_GT(CPlayerInfo::MaxAccountLevel(), level);
  const int32_t low = CPlayerInfo::GetTotalExplFromAccountLevel(level);
  // Totals are cumulative. If level 3 began at 300 and level 4 at 500, the span would be 200 and a
  // total of 400 would read "100 / 200" with the bar at one half.
  const int32_t span = CPlayerInfo::GetTotalExplFromAccountLevel(level + 1) - low;
  ASSERT_GT(span, 0);
  auto start = CL_PlayerInfoPage::ExpFor(low);
  EXPECT_EQ(start.text, "0 / " + std::to_string(span));
  EXPECT_FLOAT_EQ(start.fraction, 0.0f);
  auto half = CL_PlayerInfoPage::ExpFor(low + span / 2);
  EXPECT_EQ(half.text, std::to_string(span / 2) + " / " + std::to_string(span));
  // The halving drops a remainder, so an odd span lands just under one half: 50 of 101 is about
  // 0.495. The tolerance covers that, while the text above is compared exactly.
  EXPECT_NEAR(half.fraction, 0.5f, 0.01f);
  // The exact total at which the last level begins already counts as full, without any further
  // experience.
  auto max = CL_PlayerInfoPage::ExpFor(CPlayerInfo::GetTotalExplFromAccountLevel(CPlayerInfo::MaxAccountLevel()));
  EXPECT_FLOAT_EQ(max.fraction, 1.0f);
  EXPECT_EQ(max.text, CLocalizationManager::GetString("Lobby.PlayerInfo.ExpMax"));
}

TEST_F(PlayerInfoPageTest, TheOwnProfileShowsLevelExperienceCountsAndNoGuild) {
  // No id and the player's own id must both lead to the own profile, so the same checks run for
  // each.
  for (const std::string& id : {std::string(), self_}) {
    ASSERT_NE(Open(id), nullptr) << id;
    const auto& ac = *CGlobalManager::PlayerInfo()->AccountInfo();
    EXPECT_EQ(page->Level->text(), std::to_string(ac.PlayerLevel()));
    // The expected values come from ExpFor itself, which has its own test; here the point is that
    // the page passes both the text and the fraction on to its widgets.
    const auto exp = CL_PlayerInfoPage::ExpFor(ac.PlayerExp());
    EXPECT_EQ(page->ExpText->text(), exp.text);
    EXPECT_NE(exp.text.find(" / "), std::string::npos) << "a new player is below the cap";
    EXPECT_FLOAT_EQ(page->ExpBar->Progress(), exp.fraction);
    EXPECT_EQ(page->Id->text(), self_);
    EXPECT_EQ(page->NameInputField->text(), ac.PlayerName());
    EXPECT_EQ(page->GuildName->text(), "No guild");
    EXPECT_EQ(page->UnitCount->text(), std::to_string(CGlobalManager::PlayerInfo()->UnitInventory()->GetAllUnit(false).size()));
    EXPECT_TRUE(Shown(page->ExpBar->gameObject()));
    EXPECT_FALSE(Shown(page->OnlineStatusGO.Get()));
    EXPECT_FALSE(Shown(page->NonSelfBtns.Get()));
    EXPECT_EQ(page->PlayerTitles.at(0)->TitleId(), ac.Title.TitleId);
  }
  // Without a guild the guild button leads to the guild search.
  page->OpenGuild();
  // The address changes through the lobby's navigation, so it gets a few frames before the history
  // is read.
  StepFrames(2);
  EXPECT_NE(CLobbyManager::History()->CurrentUrl().url.find("Guild"), std::string::npos) << CLobbyManager::History()->CurrentUrl().url;
}

TEST_F(PlayerInfoPageTest, AnotherPlayersProfileShowsTheirGuildFromTheServerAndTheirLastLogin) {
  // The other player founds a guild.
  const std::string other = LogIn(base_ + "-other");
  ASSERT_FALSE(other.empty());
  auto made = CGlobalManager::GameServer()->Guild()->API_Create();
  // Guild names come from a hash of the test's name, cut to at most five digits, which keeps them
  // short and makes a clash between tests unlikely.
  Run(made->Request(CGameServer::CGuild::CreateGuildParam{"Owls" + std::to_string(std::hash<std::string>()(base_) % 100000),
                                                        true, true, "", "", {}, "pve"}));
  ASSERT_TRUE(made->Respond) << made->ToString();
  const int64_t guildId = made->Respond->Id;
  const std::string name = made->Respond->Name;
  // The guild was founded in the other player's session; from here on the client is the first
  // player again, who has no guild.
  ASSERT_EQ(LogIn(base_), self_);
  // Emptied so that the page cannot take the guild's name from memory and has to fetch it.
  CGlobalManager::PlayerInfo()->GuildCache()->Clear();
  // The page shows another player only from the user cache; without this step it would show the
  // error box and go back.
  ASSERT_EQ(CacheUser(other), "");

  ASSERT_NE(Open(other), nullptr);
  EXPECT_EQ(page->Id->text(), other);
  EXPECT_EQ(page->FriendGuildId(), guildId);
  EXPECT_EQ(page->GuildName->text(), name) << "fetched, as the cache did not hold it";
  // The fetch leaves the guild in the cache that was cleared above, which shows where the name
  // came from.
  EXPECT_NE(CGlobalManager::PlayerInfo()->GuildCache()->Get(guildId, true), nullptr);
  EXPECT_TRUE(Shown(page->OnlineStatusGO.Get()));
  EXPECT_EQ(page->StatusText->text(),
            CL_PlayerInfoPage::LastLoginText(*CGlobalManager::PlayerInfo()->UserList()->GetUserInCache(other, false)->AccountInfo));
  EXPECT_FALSE(Shown(page->ExpBar->gameObject()));
  EXPECT_TRUE(Shown(page->NonSelfBtns.Get()));
  EXPECT_TRUE(Shown(page->RequestBtn->gameObject())) << "not a friend yet";

  // The own profile afterwards keeps nothing of the other player.
  ASSERT_NE(Open(""), nullptr);
  EXPECT_EQ(page->Id->text(), self_);
  // The page object is reused between profiles, so the other guild's id must be reset; a stale one
  // would lead the guild button to the wrong guild.
  EXPECT_EQ(page->FriendGuildId(), 0);
  EXPECT_EQ(page->GuildName->text(), CLocalizationManager::GetString("Lobby.PlayerInfo.NoGuild"));
  EXPECT_FALSE(Shown(page->NonSelfBtns.Get()));
}

TEST_F(PlayerInfoPageTest, APlayerTheCacheLacksShowsTheErrorAndGoesBack) {
  CL_PlayerInfoPage::GoToPlayerInfo("987654321");
  // Open cannot be used here: it waits for the guild section, and SetPlayerInfo gives up before
  // that when the player is not cached. The error box is the signal instead.
  EXPECT_TRUE(StepUntil([&] {
    CUI_Utility* ui = CGlobalManager::UIUtility();
    return ui && !ui->OpenBoxes().empty();
  }));
  page = dynamic_cast<CL_PlayerInfoPage*>(manager->getPage("PlayerInfo"));
  // The page itself was created and stays available; what went back is the lobby's address.
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->FriendGuildId(), 0);
  EXPECT_EQ(CLobbyManager::History()->CurrentUrl().url.find("PlayerInfo"), std::string::npos) << CLobbyManager::History()->CurrentUrl().url;
}

TEST_F(PlayerInfoPageTest, TheStoryProgressIsTheLastNormalStageReachedInOrder) {
  // Another player is judged by the stages their public flags say they cleared.
  auto withFlags = [](std::vector<std::string> flags) {
    // A record with an id of its own and only the flags under test, so the result depends on
    // nothing the signed-in player has done.
    CPlayerInfo::CAccountInfo ac;
    ac.PlayerId = "42";
    // The flag list is optional; creating it empty gives a record whose flags are known and hold
    // nothing, rather than one without a list.
    ac.flag.emplace();
    for (auto& f : flags) ac.flag->push_back({"", f, 1, std::nullopt});
    return ac;
  };
  // Clearing a stage makes the next one reached: with "_Stage_C1S1" set the walk passes 1-1 and
  // stops at 1-2. With all five stages of the sample's first chapter cleared it moves on to 2-1.
  struct Case {
    std::vector<std::string> flags;
    const char* want;
  } cases[] = {
      {{}, "Chapter 1-1"},
      {{"_Stage_C1S1"}, "Chapter 1-2"},
      {{"_Stage_C1S2"}, "Chapter 1-1"},  // the walk ends at the first stage not reached
      {{"_Stage_C1S1", "_Stage_C1S2", "_Stage_C1S3", "_Stage_C1S4"}, "Chapter 1-5"},
      {{"_Stage_C1S1", "_Stage_C1S2", "_Stage_C1S3", "_Stage_C1S4", "_Stage_C1S5"}, "Chapter 2-1"},
  };
  // Passing false has the progress judged by the record's flags; true would use the signed-in
  // player's own progress.
  for (const auto& c : cases) EXPECT_EQ(CL_PlayerInfoPage::ChapterProgressText(withFlags(c.flags), false), c.want) << c.want;

  ASSERT_NE(Open(""), nullptr);
  EXPECT_EQ(page->ChapterCount->text(), "Chapter 1-1") << "a new player stands at the first stage";
  // The word for a chapter is the player's language's, never written in the code.
  CPlayerSetting::Language("zh-cn");
  EXPECT_EQ(CL_PlayerInfoPage::ChapterProgressText(withFlags({"_Stage_C1S1"}), false), "章节 1-2");
}

TEST_F(PlayerInfoPageTest, AGuildMateInTheArenaIsOfferedAFriendlyBattleAndAStrangerIsNot) {
  auto made = CGlobalManager::GameServer()->Guild()->API_Create();
  // This guild is given an icon, unlike the one in the earlier guild test, because the icon's
  // visibility is checked below.
  Run(made->Request(CGameServer::CGuild::CreateGuildParam{"Hawks" + std::to_string(std::hash<std::string>()(base_) % 100000),
                                                        true, true, "", "", GuildIcon{"fc0002", "bs0002", "bc0003", "es0003"}, "pve"}));
  ASSERT_TRUE(made->Respond) << made->ToString();
  const int64_t guildId = made->Respond->Id;
  const std::string mate = LogIn(base_ + "-mate");
  ASSERT_FALSE(mate.empty());
  auto join = CGlobalManager::GameServer()->Guild()->API_Join();
  // The join runs in the mate's session, since the client is logged in as the mate at this point.
  Run(join->Request(guildId));
  ASSERT_TRUE(join->Respond) << join->ToString();
  const std::string stranger = LogIn(base_ + "-stranger");
  ASSERT_FALSE(stranger.empty());
  // Back to the guild's founder, from whose side the mate and the stranger are viewed. Both must
  // then be cached before their profiles can open.
  ASSERT_EQ(LogIn(base_), self_);
  ASSERT_EQ(CacheUser(mate), "");
  ASSERT_EQ(CacheUser(stranger), "");

  auto openAndSettle = [&](const std::string& id) {
    EXPECT_NE(Open(id), nullptr);
    // Open waits for the guild section only. The medal and the battle button are filled by a
    // separate coroutine, so checking the button earlier could read the state left by the previous
    // profile.
    EXPECT_TRUE(StepUntil([&] { return page->MedalShown() && page->GuildShown() && !Loading(); }));
  };
  openAndSettle(stranger);
  EXPECT_TRUE(page->pvpMedal->Medal().has_value()) << "a calibrating player shows a medal";
  EXPECT_FALSE(Shown(page->FriendlyBattleBtn->gameObject())) << "neither a friend nor a guild mate";
  // The stranger belongs to no guild, so the icon must be hidden rather than left blank.
  EXPECT_FALSE(Shown(page->GuildIcon->gameObject()));

  openAndSettle(mate);
  EXPECT_TRUE(Shown(page->FriendlyBattleBtn->gameObject()));
  EXPECT_TRUE(Shown(page->GuildIcon->gameObject())) << "the guild's icon on its own flag";

  openAndSettle("");
  EXPECT_FALSE(Shown(page->FriendlyBattleBtn->gameObject())) << "never on the own profile";

  // Without a running match the battle opens the arena's team formation against the mate.
  openAndSettle(mate);
  page->FriendlyBattleBtn->SimulateClickOnce();
  auto boxes = CGlobalManager::UIUtility()->OpenBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  // A box does not accept a press as soon as it opens; clicking Yes too early would be lost and
  // the test would wait in vain for the new address.
  ASSERT_TRUE(StepUntil([&] { return boxes.front()->canPress(); }));
  boxes.front()->Yes->SimulateClickOnce();
  EXPECT_TRUE(StepUntil([&] { return CLobbyManager::History()->CurrentUrl().url.find("NextOpponent/TeamFormation") != std::string::npos; }))
      << CLobbyManager::History()->CurrentUrl().url;
}

TEST_F(PlayerInfoPageTest, TheOwnNameTakesACardAndTheMessageCountsTheDaysChanges) {
  ASSERT_NE(Open(""), nullptr);
  engine::InputField* name = page->NameInput();
  engine::InputField* message = page->MessageInput();
  ASSERT_TRUE(name && message);
  EXPECT_FALSE(name->interactable()) << "closed until its button opens it";
  // Asks the UI afresh on each call, so a check after a dismissal does not see an old list of
  // boxes.
  auto boxes = [] { return CGlobalManager::UIUtility()->OpenBoxes(); };
  auto closeBoxes = [&] {
    for (auto* b : boxes()) b->Dismiss();
    StepFrames(2);
  };
  // The cost box is looked for as the overlay's last item, not in the list of message boxes.
  // Waiting for canPress lets the caller click Yes or No at once; a last item of another type
  // gives null.
  auto costBox = [&]() -> CUI_CostBox* {
    CUI_CostBox* box = nullptr;
    EXPECT_TRUE(StepUntil([&] {
      CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
      box = overlay ? dynamic_cast<CUI_CostBox*>(overlay->GetLastItem()) : nullptr;
      return box && !box->isDismissed() && box->canPress();
    }));
    return box;
  };
  // Follows the player's path: the button opens the field, the old text is cleared, the new one
  // typed, and EndEdit starts the checks. The frames afterwards are needed because the field
  // closes a frame after editing ends.
  auto edit = [&](engine::InputField* in, IUI_Button* button, const std::string& typed) {
    button->SimulateClickOnce();
    EXPECT_TRUE(in->interactable());
    in->text("");
    in->Type(typed);
    in->EndEdit();
    StepFrames(2);
  };
  const std::string stored = CGlobalManager::PlayerInfo()->AccountInfo()->PlayerName();

  // A name of 16 characters is refused and the field shows the stored name again.
  edit(name, page->NameEditButton.Get(), "abcdefghijklmnop");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0]->MessageText(), CLocalizationManager::GetString("_ErrorCode.ERROR_PLAYER_NAME_NOT_ALLOWED"));
  EXPECT_EQ(name->text(), stored);
  EXPECT_FALSE(name->interactable()) << "closed a frame after the edit";
  closeBoxes();

  // Without a card the box offers the store; declining keeps the name.
  const std::string wanted = "Nia" + std::to_string(std::hash<std::string>()(base_) % 1000);
  // The wanted name is "Nia" with at most three digits, so its length cannot be the reason for a
  // refusal and the edit gets as far as asking for the card.
  edit(name, page->NameEditButton.Get(), wanted);
  CUI_CostBox* cost = costBox();
  ASSERT_NE(cost, nullptr);
  cost->No->SimulateClickOnce();
  // Declining ends the edit through a coroutine, so the stored name is back in the field only once
  // no change is running.
  ASSERT_TRUE(StepUntil([&] { return page->EditIdle() && !Loading(); }));
  EXPECT_EQ(name->text(), stored);

  // With a card the rename asks, takes it and is told to the analytics.
  OnServer([&](server::GameDatabase::Transaction& t) {
    server::PlayerStore::AddItem(t, std::stoll(self_), "_Item_NameChangeCard", "item", 1);
  });
  // The card was added in the server's data only; until this fetch the client still counts none
  // and would offer the store again.
  auto fetch = CGlobalManager::GameServer()->User()->API_Fetch();
  Run(fetch->Request());
  // The same name as in the declined attempt, so the card is the one thing that differs between
  // the two outcomes.
  edit(name, page->NameEditButton.Get(), wanted);
  cost = costBox();
  ASSERT_NE(cost, nullptr);
  cost->Yes->SimulateClickOnce();
  ASSERT_TRUE(StepUntil([&] { return page->EditIdle() && !Loading(); }));
  // The account record and the field are checked separately: the first shows that the client took
  // the new name over, the second that the page displays it.
  EXPECT_EQ(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerName(), wanted);
  EXPECT_EQ(name->text(), wanted);
  const auto& sent = CGlobalManager::Analytics()->SentEvents();
  // Asserted rather than expected, because taking the last element of an empty list is undefined.
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().first, CAnalyticsEventType::Rename);
  // The event must carry the name from before the change, so it has to be captured before the
  // record is overwritten.
  EXPECT_EQ(sent.back().second->GetString("before_name", ""), stored);

  // A message with a size tag is refused; a plain one asks with the day's changes left.
  edit(message, page->MessageEditButton.Get(), "<size=40>big</size>");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0]->MessageText(), CLocalizationManager::GetString("_ErrorCode.ERROR_PLAYER_MESSAGE_NOT_ALLOWED"));
  closeBoxes();
  ASSERT_TRUE(StepUntil([&] { return page->EditIdle(); }));
  // The blanks at both ends are deliberate: the saved message below must come back without them.
  edit(message, page->MessageEditButton.Get(), "  see you in the arena  ");
  ASSERT_TRUE(StepUntil([&] { return !boxes().empty() && boxes()[0]->canPress(); }));
  // Looks for the number of changes left in the question, wherever the translated sentence places
  // it.
  EXPECT_NE(boxes()[0]->MessageText().find("2"), std::string::npos) << boxes()[0]->MessageText();
  boxes()[0]->Yes->SimulateClickOnce();
  ASSERT_TRUE(StepUntil([&] { return page->EditIdle() && !Loading(); }));
  EXPECT_EQ(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerMessage(), "see you in the arena");
  EXPECT_EQ(message->text(), "see you in the arena");
}

TEST_F(PlayerInfoPageTest, ATitleChosenIsSavedOnlyOnLeavingTheList) {
  OnServer([&](server::GameDatabase::Transaction& t) {
    // Given in a different order from the one expected below, so a list that merely followed the
    // order of receipt would fail.
    for (const char* title : {"_Item_Title_Wanderer", "_Item_Title_Gold", "_Item_Title_Bronze", "_Item_Title_Silver", "_Item_Title_Sage"})
      server::PlayerStore::AddItem(t, std::stoll(self_), title, "item", 1);
  });
  auto fetch = CGlobalManager::GameServer()->User()->API_Fetch();
  Run(fetch->Request());
  ASSERT_NE(Open(""), nullptr);
  // Kept to prove later that the server still holds the old title while the list is open.
  const std::string before = CGlobalManager::PlayerInfo()->AccountInfo()->Title.TitleId;
  page->TitleEditButton->SimulateClickOnce();
  CL_PlayerInfoPage_TitleSelect* select = page->TitleSelect.Get();
  // The page belongs to the profile and exists from the start, so its existence proves nothing;
  // IsShowing tells that its address was really opened.
  ASSERT_TRUE(StepUntil([&] { return select && select->IsShowing(); }));
  ASSERT_NE(page->ProfileBody.Get(), nullptr);
  EXPECT_FALSE(page->ProfileBody->activeSelf()) << "the list takes the profile's place, none of its labels show under it";
  // The held titles in the item table's order, whatever order they were given in.
  std::vector<std::string> ids;
  for (const auto& item : select->Items()) ids.push_back(item->TitleData.TitleId);
  EXPECT_EQ(ids, (std::vector<std::string>{"_Item_Ttl_Default", "_Item_Title_Hero", "_Item_Title_Bronze", "_Item_Title_Silver",
                                           "_Item_Title_Gold", "_Item_Title_Sage", "_Item_Title_Wanderer"}))
      << "a new player holds the title they wear and the hero's title";
  EXPECT_EQ(select->HeldTitleIds(), ids);
  CL_PlayerInfoPage_TitleScrollView* list = select->titleScrollView.Get();
  ASSERT_NE(list, nullptr);
  // Five titles given above and two a new player already has make seven. Slots are counted, not
  // live items, as the list creates items for the visible part only.
  EXPECT_EQ(list->SlotCount(), 7) << "every held title has its place in the list";
  // The live item showing a title, once the list has laid it out.
  auto itemOf = [&](const std::string& id) -> CL_PlayerInfoPage_TitleItem* {
    // Pooled items that are not in use may still hold a model, so an item counts only if it is
    // active in the hierarchy.
    for (const auto& ref : list->ScrollViewItems())
      if (auto* item = dynamic_cast<CL_PlayerInfoPage_TitleItem*>(ref.Get());
          item && item->gameObject()->activeInHierarchy() && item->Data() && item->Data()->TitleData.TitleId == id)
        return item;
    return nullptr;
  };
  // Items appear once the list has been laid out, which takes frames.
  StepFrames(2);
  ASSERT_NE(itemOf("_Item_Title_Hero"), nullptr);
  EXPECT_EQ(itemOf("_Item_Title_Wanderer"), nullptr) << "the last title lies below the view";

  // Reads the player's stored title from the server's own data, so the checks do not rely on what
  // the client believes.
  auto serverTitle = [&] {
    std::string title = "?";
    OnServer([&](server::GameDatabase::Transaction& t) {
      title = server::PlayerStore::Load(t, std::stoll(self_), 0).title;
    });
    return title;
  };
  // Scrolling makes the pool reuse items for other titles, which tests that a reused item shows
  // and selects its new title.
  list->ScrollToBottom(false);
  StepFrames(3);
  CL_PlayerInfoPage_TitleItem* last = itemOf("_Item_Title_Wanderer");
  ASSERT_NE(last, nullptr) << "scrolled into view";
  last->SelectButton->SimulateClickOnce();
  EXPECT_EQ(select->CurrentTitleId(), "_Item_Title_Wanderer");
  EXPECT_TRUE(last->SelectedMarker->activeSelf());
  // Items outside the view do not exist as live objects, so each of these is checked only if it is
  // found.
  for (const char* other : {"_Item_Title_Gold", "_Item_Title_Sage"})
    if (CL_PlayerInfoPage_TitleItem* item = itemOf(other)) EXPECT_FALSE(item->SelectedMarker->activeSelf()) << other;
  // Gives a request that was wrongly sent on the click time to reach the server before the title
  // is read.
  StepFrames(5);
  EXPECT_EQ(serverTitle(), before) << "nothing is sent while the list is open";

  // Leaving the list sends the choice; the profile shows it.
  select->ExitBtn->SimulateClickOnce();
  // The page closes at once, while the request takes several frames, so the server's title is
  // polled too. It comes last in the condition, so the server is read only after the cheaper tests
  // pass.
  ASSERT_TRUE(StepUntil([&] { return !select->IsShowing() && !Loading() && serverTitle() == "_Item_Title_Wanderer"; }));
  // The server's data can change before the answer reaches the client, so the client's record is
  // awaited separately before the profile is checked.
  ASSERT_TRUE(StepUntil([&] { return CGlobalManager::PlayerInfo()->AccountInfo()->Title.TitleId == "_Item_Title_Wanderer"; }));
  StepFrames(2);
  EXPECT_EQ(page->PlayerTitles.at(0)->TitleId(), "_Item_Title_Wanderer");
  EXPECT_TRUE(page->ProfileBody->activeSelf()) << "the profile is back once the list is closed";
}

// A title shows its item's name on the plate of its kind, the plate's own picture loaded; a title
// of no kind sits on the bronze plate, and one the item table lacks shows the default title.
TEST_F(PlayerInfoPageTest, EachTitleSitsOnThePlateOfItsKind) {
  // The plates' pictures of the sample content, read as the client reads its assets.
  for (const char* kind : {"Bronze", "Silver", "Gold", "PVPDiamond"})
    stage_testing::WriteBundleAsset(resources_.path(), "ui_lobby", std::string("UI_PlayerInfo_") + kind, engine::AssetKind::Sprite,
                                    ".sprite.png");
  OnServer([&](server::GameDatabase::Transaction& t) {
    // The hero's title is not added here because a new player already holds it.
    for (const char* title : {"_Item_Title_Gold", "_Item_Title_Silver", "_Item_Title_Champion"})
      server::PlayerStore::AddItem(t, std::stoll(self_), title, "item", 1);
  });
  auto fetch = CGlobalManager::GameServer()->User()->API_Fetch();
  Run(fetch->Request());
  ASSERT_NE(Open(""), nullptr);
  page->TitleEditButton->SimulateClickOnce();
  CL_PlayerInfoPage_TitleSelect* select = page->TitleSelect.Get();
  ASSERT_TRUE(StepUntil([&] { return select && select->IsShowing(); }));
  StepFrames(3);
  // The plate follows the title's kind and not its name: "Champion" sits on
  // "UI_PlayerInfo_PVPDiamond".
  const struct {
    const char* id;
    const char* name;
    const char* plate;
  } cases[] = {
      {"_Item_Title_Hero", "Hero", "UI_PlayerInfo_Bronze"},
      {"_Item_Title_Silver", "Silver", "UI_PlayerInfo_Silver"},
      {"_Item_Title_Gold", "Gold", "UI_PlayerInfo_Gold"},
      {"_Item_Title_Champion", "Champion", "UI_PlayerInfo_PVPDiamond"},
  };
  for (const auto& c : cases) {
    CPlayerTitle* plate = nullptr;
    for (const auto& ref : select->titleScrollView->ScrollViewItems())
      if (auto* item = dynamic_cast<CL_PlayerInfoPage_TitleItem*>(ref.Get());
          item && item->gameObject()->activeInHierarchy() && item->Data() && item->Data()->TitleData.TitleId == c.id)
        plate = item->PlayerTitles.at(0).Get();
    // Stops here if the title is not in view; the checks below go through this pointer.
    ASSERT_NE(plate, nullptr) << c.id;
    EXPECT_EQ(plate->Shown(), c.name);
    EXPECT_EQ(plate->PlateSprite(), c.plate);
    auto* image = plate->GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    // The plate's name is known at once, but its picture arrives later, so the sprite is awaited
    // before its name and texture are read.
    ASSERT_TRUE(StepUntil([&] { return image->sprite() != nullptr; })) << c.id << ": the plate's picture is loaded";
    EXPECT_EQ(image->sprite()->name, c.plate);
    EXPECT_TRUE(image->sprite()->texture) << "drawn, not a flat colour";
  }
  // The profile's own plate, for a title the table lacks and for the default title.
  CPlayerTitle* own = page->PlayerTitles.at(0).Get();
  ASSERT_NE(own, nullptr);
  for (const char* id : {"_Item_Title_Gone", ""}) {
    // The plate is set directly, so neither the list nor the player's worn title is involved. An
    // id without a row in the table must fall back to the default title and not show the raw id.
    own->SetTitle(CPlayerInfo::CTitleData::FromTitleId(id));
    EXPECT_EQ(own->Shown(), "Newcomer") << id;
    EXPECT_EQ(own->PlateSprite(), "UI_PlayerInfo_Bronze") << id;
  }
}

// Every page that shows a title shows its bare name, as the home's plate does ("Newcomer", "新人"):
// no title of the item table carries the word for a title before or after its name, in any language.
TEST_F(PlayerInfoPageTest, EveryTitleReadsAsItsBareNameInEachLanguage) {
  const struct {
    const char* language;
    const char* word;
    const char* gold;
  } languages[] = {{"en", "title", "Gold"}, {"zh-cn", "称号", "黄金"}};
  for (const auto& l : languages) {
    // Names are looked up for the current language, so it is switched before any title is read.
    CPlayerSetting::Language(l.language);
    int titles = 0;
    for (const auto& row : CDatabase::Item().GetAllData()) {
      if (!row || row->m_type.str() != CItemData::ITEM_TYPE_TITLE) continue;
      ++titles;
      std::string name = CPlayerInfo::CTitleData::FromTitleId(row->m_id).TitleName();
      ASSERT_FALSE(name.empty()) << l.language << " " << row->m_id;
      // Lower case makes the search find "Title" as well as "title". The parameter is an unsigned
      // char because tolower is undefined for negative values, which the bytes of Chinese names
      // may be as plain char.
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
      EXPECT_EQ(name.find(l.word), std::string::npos) << l.language << " " << row->m_id << " reads \"" << name << "\"";
    }
    // Without this count the test would pass for a table with no titles, as the loop would check
    // nothing.
    EXPECT_GT(titles, 0) << "the sample holds titles";
    EXPECT_EQ(CPlayerInfo::CTitleData::FromTitleId("_Item_Title_Gold").TitleName(), l.gold) << l.language;
  }
}

// The choice of favourite opens by its address alone, on a profile never opened before, in the
// profile's place; going back to the profile shows the profile again.
TEST_F(PlayerInfoPageTest, TheChoiceOfFavouriteOpensByItsAddressInTheProfilesPlace) {
  // Goes straight to the inner address without Open, so the profile page has to be created and the
  // choice opened inside it in one navigation.
  CUI_URL::Go("Lobby/PlayerInfo/SetFav", std::make_shared<CSON>());
  CL_PlayerInfoPage_SetFav* fav = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    page = dynamic_cast<CL_PlayerInfoPage*>(manager->getPage("PlayerInfo"));
    fav = page ? page->SetFav.Get() : nullptr;
    // Waits for the page load and the loading box as well: the shared unit list is created after
    // the choice is already marked as showing.
    return fav && fav->IsShowing() && !manager->IsAnyPageLoading() && !Loading();
  }));
  EXPECT_TRUE(page->gameObject()->activeInHierarchy()) << "the page holding the choice stands";
  EXPECT_TRUE(fav->gameObject()->activeInHierarchy());
  EXPECT_FALSE(Shown(page->ProfileBody.Get())) << "the profile gives the choice its place";
  // Opening the profile again, by its own address, must hide the choice and bring the body back.
  ASSERT_NE(Open(""), nullptr);
  EXPECT_FALSE(fav->IsShowing());
  EXPECT_TRUE(Shown(page->ProfileBody.Get()));
}

TEST_F(PlayerInfoPageTest, AFavouriteUnitChangesAtOnceAndARefusedOneIsPutBack) {
  ASSERT_NE(Open(""), nullptr);
  page->SetFavButton->SimulateClickOnce();
  CL_PlayerInfoPage_SetFav* fav = page->SetFav.Get();
  ASSERT_TRUE(StepUntil([&] { return fav && fav->IsShowing(); }));
  // A reference to the live record, so later checks see changes made by the page without fetching
  // it again.
  auto& ac = *CGlobalManager::PlayerInfo()->AccountInfo();
  const auto owned = CGlobalManager::PlayerInfo()->UnitInventory()->GetAllUnit(false);
  ASSERT_FALSE(owned.empty());
  const std::string mine = owned.back()->UnitId;
  // Reads the favourite from the server's own data, since the client's record changes before the
  // server has agreed.
  auto serverFav = [&] {
    std::string unit = "?";
    OnServer([&](server::GameDatabase::Transaction& t) { unit = server::PlayerStore::Load(t, std::stoll(self_), 0).favUnit; });
    return unit;
  };
  // Calls the list's callback directly; no list is passed, which OnUnitChosen allows, so the
  // result does not depend on item layout.
  fav->OnUnitChosen(nullptr, CDatabase::Unit().GetUnitDataWithLevel(mine, nullptr));
  EXPECT_EQ(ac.RawFavoriteUnit(), mine) << "at once, before the server answers";
  // Idle turns true after the answer has been handled, so the server's data is then final for this
  // choice.
  ASSERT_TRUE(StepUntil([&] { return fav->Idle() && !Loading(); }));
  EXPECT_EQ(serverFav(), mine);

  // A unit the player does not own is refused by the server and the previous one comes back.
  std::string stranger;
  for (const auto& row : CDatabase::Unit().GetAllData())
    if (row && !CGlobalManager::PlayerInfo()->UnitInventory()->GetUnitByUnitId(row->m_id, false)) {
      stranger = row->m_id;
      break;
    }
  ASSERT_FALSE(stranger.empty());
  CL_PlayerInfoPage::GoToPlayerInfo("");
  // The first choice ended with the lobby going back, so the profile is opened again and given
  // time before the second choice goes back once more.
  StepFrames(2);
  fav->OnUnitChosen(nullptr, CDatabase::Unit().GetUnitDataWithLevel(stranger, nullptr));
  // The client does not check ownership: the unowned unit is shown as favourite until the server
  // refuses it.
  EXPECT_EQ(ac.RawFavoriteUnit(), stranger);
  ASSERT_TRUE(StepUntil([&] { return fav->Idle() && !Loading(); }));
  // The value restored is the favourite of the first choice, not the one the player had at the
  // start of the test.
  EXPECT_EQ(ac.RawFavoriteUnit(), mine);
  EXPECT_EQ(serverFav(), mine);
  EXPECT_FALSE(CGlobalManager::UIUtility()->OpenBoxes().empty()) << "the refusal's error";
}

}  // namespace

