/*
 * Drives the guild pages as a player would, against a local game server, and compares what the
 * screen shows with what the server's database holds. Three plain suites call static helpers
 * directly; the rest share the GuildPageTest fixture. Where a fixture test needs other accounts or
 * guilds, it logs in as those players first, then calls StartLobby to become the player under test
 * and build the lobby, and only then navigates and presses buttons. Work is spread over frames, so
 * the tests wait for idle pages and closed loading boxes before they read results. Tests that move
 * CacheClock put it back themselves.
 */
#include "lobby/social/guild/CL_GuildPage.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include "engine/testing/ReadCheck.h"
#include <chrono>
#include <optional>

#include <string>
#include <vector>

#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/RuntimeServices.h"
#include "engine/app/Application.h"
#include "engine/base/ColorUtility.h"
#include "engine/ui/Image.h"
#include "lobby/social/guild/CUI_GuildIcon.h"
#include "lobby/social/guild/CUI_SimpleItemList.h"
#include "ui/views/CItemView.h"
#include "graphics/blur/PauseBlurTestSupport.h"
#include "lobby/shell/CL_TopMenu_IntructionBtn.h"
#include "ui/widgets/CUI_MultistateButton.h"
#include "ui/widgets/CUI_MultiSelectToggleGroup.h"
#include "engine/ui/CanvasGroup.h"
#include "data/CItemData.h"
#include "lobby/social/guild/CL_GuildPage_GuildMemberScrollViewItem.h"
#include "lobby/social/profile/CL_PlayerInfoPage.h"
#include "ui/views/CUnitThumbView.h"
#include "lobby/shell/CL_TopBackBtn.h"
#include "lobby/shell/CL_TopMenu.h"
#include "engine/object/GameObject.h"
#include "lobby/social/chat/CChatPage.h"
#include "engine/object/Transform.h"
#include "engine/ui/Text.h"
#include "core/cson/CSON.h"
#include "core/cache/ExpirableDataCache.h"
#include "lobby/CUI_URL.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "net/CGameServer.h"
#include "net/CGameServer_Guild.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/PlayerServerTestSupport.h"
#include "engine/loop/Time.h"
#include "engine/net/SocketIOClient.h"
#include "lobby/social/chat/CSocketIOManager.h"
#include "server/ChatEndpoint.h"
#include "server/TestCertificates.h"
#include "server/game/ChatStore.h"
#include "server/game/GuildStore.h"
#include "server/game/PlayerStore.h"
#include "engine/ui/EventSystem.h"
#include "ui/popups/CUI_CostBox.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "data/CLocalizationManager.h"
#include "services/analytics/CAnalyticsManager.h"
#include "core/device/CPlayerSetting.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/IUI_Button.h"

namespace {

// An empty piece would take up one of the row's label slots with a blank text. Splitting ",pve,"
// gives three pieces of which two are empty, so one label remains. Labels does not cap the count:
// five go in and five come out in the same order, and it is the row that stops at the fourth.
TEST(GuildRowLabels, TheTypeTextSplitsAtCommasWithoutEmptyPieces) {
  using Row = CL_GuildPage_GuildScrollViewItem;
  struct Case {
    const char* type;
    std::vector<std::string> want;
  } cases[] = {
      {"", {}},
      {"pve", {"pve"}},
      {"pve,,casual", {"pve", "casual"}},
      {",pve,", {"pve"}},
      {"a,b,c,d,e", {"a", "b", "c", "d", "e"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Row::Labels(c.type), c.want) << c.type;
}

// MarkersFor is plain arithmetic on edges, so it needs no scene. The viewport is held at 0 to 1000
// and the comparison is strict: a right edge at 1025 gives no marker, one at 1030 does. The two
// sides are judged apart, which is why -100 to 1100 shows both.
TEST(GuildIconStrip, AMarkerShowsWhenMoreThanTwentyFiveUnitsAreHiddenOnItsSide) {
  using Strip = CL_GuildPage_SingleSelectItemScrollViewLayout;
  using M = Strip::Markers;
  struct Case {
    float contentLeft, contentRight;
    M want;
  } cases[] = {
      {0, 1000, {false, false}},  // content inside the viewport
      {0, 1030, {false, true}},   // 30 units hidden on the right
      {0, 1025, {false, false}},  // 25 units are not enough
      {-26, 1000, {true, false}},
      {-25, 1000, {false, false}},
      {-100, 1100, {true, true}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Strip::MarkersFor(c.contentLeft, c.contentRight, 0, 1000), c.want) << c.contentLeft << " " << c.contentRight;
}

// The index counts characters and not bytes: eight wide characters take 24 bytes in UTF-8, yet the
// case passes 8. An index outside the text is refused whatever the width, so -1 and 3 fail for the
// two characters of "ab". A result of zero means refusal, hence the comparison with 0.
TEST(GuildForm, ANewCharacterIsRefusedPastTheVisualLimit) {
  using Form = CL_GuildPage_CreateGuild;
  const std::string wide = "\xe5\x85\xac";  // one wide character, 1.5 wide
  auto repeat = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  struct Case {
    std::string text;
    int32_t index;
    char16_t added;
    bool taken;
  } cases[] = {
      {repeat("a", 13), 13, u'a', true},     // 14 fit
      {repeat("a", 14), 14, u'a', false},    // a 15th does not
      {repeat(wide, 8), 8, u'\x516c', true},  // 9 wide: 13.5
      {repeat(wide, 9), 9, u'\x516c', false}, // 10 wide: 15.0
      {repeat(wide, 8), 8, u'a', true},      // 12 + 1 = 13
      {repeat(wide, 6) + repeat("a", 4), 10, u'a', true},  // 9 + 4 + 1 = 14.0 exactly
      {"ab", -1, u'c', false},
      {"ab", 3, u'c', false},
  };
  for (const auto& c : cases) EXPECT_EQ(Form::CheckNewChar(c.text, c.index, c.added, 14) != 0, c.taken) << c.text << " @" << c.index;
}

TEST(GuildForm, TheTextsAreCheckedInOrderAndCleaned) {
  using Form = CL_GuildPage_CreateGuild;
  EXPECT_EQ(Form::SanitizeString("one\ntwo <quad size=3>x</quad>!"), "one two x!");
  // FirstInvalid takes name, introduction and notice and returns one error key, or nothing when
  // all three pass. A failing case leaves the texts before the bad one valid, so the key shows
  // which text was refused. A name of blanks counts as empty, which has a key of its own.
  EXPECT_EQ(Form::FirstInvalid("   ", "", ""), std::optional<std::string>("_ErrorCode.ERROR_GUILD_NAME_EMPTY"));
  EXPECT_EQ(Form::FirstInvalid("<b>Owls</b>", "", ""), std::optional<std::string>("_ErrorCode.ERROR_GUILD_NAME_INVALID"));
  EXPECT_EQ(Form::FirstInvalid("Owls", std::string(31, 'i'), ""), std::optional<std::string>("_ErrorCode.ERROR_GUILD_INTRO_INVALID"));
  EXPECT_EQ(Form::FirstInvalid("Owls", "", std::string(201, 'n')), std::optional<std::string>("_ErrorCode.ERROR_GUILD_NOTICE_INVALID"));
  EXPECT_EQ(Form::FirstInvalid("Owls", "<quad size=1>", "hi"), std::nullopt) << "a quad tag in the introduction passes the checks";
}

// The guild pages against the local game server, in a lobby shell built as the lobby scene builds
// it, with the page made from the sample content's template.
class GuildPageTest : public playertest::LocalServerFixture {
 protected:
  // The resource root moves to this test's own temporary directory and the cache is emptied, so no
  // asset loaded by an earlier test is served here. The guild page's template has to be in that
  // directory before the lobby asks for the page; a test that opens a further page writes that
  // template itself.
  void SetUp() override {
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    lobby_testing::UseSampleTables(resources_.path());
    engine::SystemInfo::SetSystemMemorySize(4096);
    LocalServerFixture::SetUp();
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    lobby_testing::WriteContentTemplate(resources_.path(), "Lobby_GuildPage");
    base_ = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }
  // Logging in replaces the client's current player, so this runs after the helpers that log in as
  // other accounts; otherwise the lobby would open for the last of those. The texts are loaded and
  // the language is set before the scene is built, because the tests compare with English
  // captions.
  void StartLobby(const std::string& suffix = "") {
    ASSERT_FALSE(LogIn(base_ + suffix).empty());
    Run(lobby_testing::LoadSampleTexts());
    CPlayerSetting::Language("en");
    manager = CLobbySceneBuilder::Build();
    ASSERT_TRUE(StepUntil([&] { return manager->Ready(); }));
    StepFrames(2);
  }
  void TearDown() override {
    CLocalizationManager::RefreshCache(nullptr);
    LocalServerFixture::TearDown();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
  }
  bool Loading() const {
    CUI_Utility* ui = CGlobalManager::UIUtility();
    return ui && !ui->LoadingBoxIdList.empty();
  }
  // Goes through the lobby's address and leaves the router in page for later steps. The sub-page
  // can be showing while its fetches still run, and its lists and count would then be read too
  // early, so the wait covers both. A player in a guild lands in the guild's lobby instead, and
  // this wait would fail. The result may be null, which callers check.
  CL_GuildPage_JoinGuild* OpenJoinPage() {
    CUI_URL::Go("Lobby/Guild", nullptr);
    EXPECT_TRUE(StepUntil([&] {
      page = dynamic_cast<CL_GuildPage*>(manager->getPage("Guild"));
      return page && page->Settled() && page->_joinGuildPage && page->_joinGuildPage->IsShowing() &&
             page->_joinGuildPage->Idle() && !Loading();
    }));
    return page ? page->_joinGuildPage.Get() : nullptr;
  }
  bool Idle(CL_GuildPage_JoinGuild* join) {
    return StepUntil([&] { return join->Idle() && !Loading(); });
  }
  // Guilds founded by accounts of this test, each private (so no other test's recommendations
  // change) and asking for approval.
  std::vector<int64_t> FoundGuilds(int count) {
    std::vector<int64_t> ids;
    for (int i = 0; i < count; ++i) {
      // Every guild gets a founder of its own, because an account carries a single guild id. The
      // name is a letter and at most eight digits of a hash, nine characters in all, which stays
      // inside the fourteen the form allows. A failed creation adds no id, so callers compare the
      // size with the count they asked for.
      EXPECT_FALSE(LogIn(base_ + "-m" + std::to_string(i)).empty());
      auto made = CGlobalManager::GameServer()->Guild()->API_Create();
      Run(made->Request(CGameServer::CGuild::CreateGuildParam{
          "J" + std::to_string(std::hash<std::string>()(base_ + std::to_string(i)) % 100000000), false, false, "hi", "", {},
          "pve,,casual"}));
      EXPECT_TRUE(made->Respond) << made->ToString();
      if (made->Respond) ids.push_back(made->Respond->Id);
    }
    return ids;
  }
  static bool Shown(const engine::Ref<IUI_Button>& b) { return b && b->gameObject()->activeSelf(); }
  // A guild founded by this test's own account with the given others in it by role ("viceGuildMaster"
  // or "member") and the given number of applicants waiting; the others' ids in that order.
  int64_t GuildWith(const std::vector<std::string>& roles, int applicants, std::vector<int64_t>& others) {
    EXPECT_FALSE(LogIn(base_).empty());
    auto made = CGlobalManager::GameServer()->Guild()->API_Create();
    Run(made->Request(CGameServer::CGuild::CreateGuildParam{
        "G" + std::to_string(std::hash<std::string>()(base_) % 100000000), false, false, "hi", "", {}, "pve"}));
    EXPECT_TRUE(made->Respond) << made->ToString();
    if (!made->Respond) return 0;
    const int64_t gid = made->Respond->Id;
    const size_t total = roles.size() + static_cast<size_t>(applicants);
    // Everyone applies through the real join request, and as the guild asks for approval the
    // requests stay pending. The first accounts, one for each role, are then made members below;
    // the rest remain applicants. With three roles and two applicants total is 5: others[0] to
    // others[2] are members, others[3] and others[4] wait.
    for (size_t i = 0; i < total; ++i) {
      EXPECT_FALSE(LogIn(base_ + "-o" + std::to_string(i)).empty());
      others.push_back(std::stoll(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId));
      auto join = CGlobalManager::GameServer()->Guild()->API_Join();
      Run(join->Request(gid));
      EXPECT_TRUE(join->Respond) << join->ToString();
    }
    // Turns applicants into members without any request from the client. The application has to be
    // closed along with the new member row, or the player would count as member and applicant at
    // once; SyncUser follows in the same transaction, after both rows are written.
    OnServer([&](server::GameDatabase::Transaction& t) {
      for (size_t i = 0; i < roles.size(); ++i) {
        t.Prepare("UPDATE guild_requests SET status = 'joined' WHERE player_id = ?").Bind(1, others[i]).Run();
        t.Prepare("INSERT INTO guild_members (player_id, guild_id, role, joined_ms) VALUES (?, ?, ?, 0)")
            .Bind(1, others[i])
            .Bind(2, gid)
            .Bind(3, roles[i])
            .Run();
        server::GuildStore::SyncUser(t, others[i]);
      }
    });
    return gid;
  }
  // Opens the lobby of the player's own guild and waits until it is shown.
  CL_GuildPage_GuildLobby* OpenOwnLobby() {
    CUI_URL::Go("Lobby/Guild", nullptr);
    // A lobby visited earlier may still say Ready from that visit, so one frame is stepped to let
    // the navigation begin before the condition is first read.
    StepFrames(1);
    EXPECT_TRUE(StepUntil([&] {
      page = dynamic_cast<CL_GuildPage*>(manager->getPage("Guild"));
      return page && page->Settled() && !Loading() && page->_guildLobbyPage &&
             page->_guildLobbyPage->State() == CL_GuildPage_GuildLobby::LoadState::Ready;
    }));
    return page ? page->_guildLobbyPage.Get() : nullptr;
  }
  bool Settle(CL_GuildPage_GuildLobby* lobby) {
    // An action ends in several places: the lobby's own requests, the loading box and the router,
    // which may change the sub-page after the reply. Rows found before this wait may show another
    // player afterwards, so tests look them up again.
    return StepUntil([&] { return lobby->Idle() && !Loading() && page->Settled(); });
  }
  // The shown row of the player with this id.
  static CL_GuildPage_GuildMemberScrollViewItem* RowOf(CL_GuildPage_GuildLobby* lobby, int64_t id) {
    // Only rows the scroll view has built are searched, so a player further down the list gives
    // null until it is scrolled. Members and applicants sit in different fields of the same row
    // data, so the id is tried against both.
    for (auto* r : lobby->LiveRows()) {
      const auto& d = r->Data();
      if ((d.GuildMember && d.GuildMember->Id == id) || (d.GuildRequest && d.GuildRequest->Id == id)) return r;
    }
    return nullptr;
  }
  // Answers the one open box once its buttons take presses.
  void Answer(bool yes) {
    // Exactly one box must be open, so answering also proves that no second question or error came
    // up. The frames after the click let the box's callback start the work that the test then
    // waits for.
    auto boxes = CGlobalManager::UIUtility()->OpenBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_TRUE(StepUntil([&] { return boxes.front()->canPress(); }));
    (yes ? boxes.front()->Yes : boxes.front()->No)->SimulateClickOnce();
    StepFrames(2);
  }
  // Logs in to learn the player id, which also makes that account the current one, then adds the
  // difference to the wanted number: with 500 held and 1200 wanted, 700 are added. The coins are
  // written to the database after the login, so a running lobby has to fetch the user to see them.
  void SetCoins(const std::string& suffix, int32_t count) {
    const std::string pid = LogIn(base_ + suffix);
    OnServer([&](server::GameDatabase::Transaction& t) {
      const int32_t held = server::PlayerStore::FindItem(t, std::stoll(pid), "_Item_GCoin_001", "item").value_or(server::PlayerStore::Item{}).quantity;
      server::PlayerStore::AddItem(t, std::stoll(pid), "_Item_GCoin_001", "item", count - held);
    });
  }
  int32_t CoinsOnServer() {
    int32_t n = 0;
    const std::string pid = CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId;
    OnServer([&](server::GameDatabase::Transaction& t) {
      n = server::PlayerStore::FindItem(t, std::stoll(pid), "_Item_GCoin_001", "item").value_or(server::PlayerStore::Item{}).quantity;
    });
    return n;
  }
  std::vector<std::string> BoxTexts() {
    std::vector<std::string> out;
    for (auto* b : CGlobalManager::UIUtility()->OpenBoxes()) out.push_back(b->MessageText());
    return out;
  }
  std::string RoleOnServer(int64_t pid) {
    // This value stays when the player has no member row, so a removed player reads as none, which
    // differs from the three role names used in these tests.
    std::string role = "none";
    OnServer([&](server::GameDatabase::Transaction& t) {
      auto q = t.Prepare("SELECT role FROM guild_members WHERE player_id = ?");
      q.Bind(1, pid);
      if (q.Step()) role = q.Text(0);
    });
    return role;
  }
  static std::vector<int64_t> Ids(const std::vector<CL_GuildPage_GuildModel>& models) {
    std::vector<int64_t> out;
    for (const auto& m : models) out.push_back(m.guild->Id);
    return out;
  }

  engine::TempDir resources_;
  CLobbyManager* manager = nullptr;
  CL_GuildPage* page = nullptr;
  std::string base_;
};

TEST_F(GuildPageTest, APlayerWithoutAGuildLandsOnTheJoinPageWhichRecommendsTheSampleGuild) {
  StartLobby();
  CL_GuildPage_JoinGuild* join = OpenJoinPage();
  ASSERT_NE(join, nullptr);
  EXPECT_TRUE(page->_joinGuildTitle->activeSelf());
  EXPECT_FALSE(page->_createGuildTitle->activeSelf());
  EXPECT_EQ(join->CurrentListType(), CL_GuildPage_JoinGuild::ListType::Recommendation);
  bool sample = false;
  for (const auto& m : join->CurrentModels()) sample = sample || m.guild->Name == "Lantern Circle";
  EXPECT_TRUE(sample) << "the sample guild is open to a new player";
  EXPECT_EQ(join->_applyingCount->text(), "Applications waiting: 0/10");

  // A search text that is no integer shows its box and sends nothing.
  const size_t sent = srv_.Requests().size();
  join->_searchInput->text("4a2");
  join->Search();
  StepFrames(2);
  EXPECT_EQ(srv_.Requests().size(), sent);
  ASSERT_FALSE(CGlobalManager::UIUtility()->OpenBoxes().empty());
  EXPECT_EQ(CGlobalManager::UIUtility()->OpenBoxes().back()->MessageText(), "Enter a guild id (a number).");
}

// The join page follows its frame's width, as wide as the screen makes it (a screen drawn at a
// reduced scale gives it more room): the guild rows, the search and the list buttons reach its right
// edge and the page count stands centred at its bottom, below the rows.
TEST_F(GuildPageTest, TheJoinPageSpansItsFrameAndCentresItsPageCountBelowTheRows) {
  StartLobby();
  CL_GuildPage_JoinGuild* join = OpenJoinPage();
  ASSERT_NE(join, nullptr);
  auto* frame = dynamic_cast<engine::RectTransform*>(join->transform());
  ASSERT_NE(frame, nullptr);
  // The second round makes the frame 480 units wider, from a sizeDelta of -120 to 360. A child
  // placed at a fixed distance from the left edge would pass the first round and have its right
  // margin grow by 480 in the second, so the margins are asserted for both.
  for (const float wider : {0.0f, 480.0f}) {
    SCOPED_TRACE(wider);
    frame->sizeDelta({-120.0f + wider, frame->sizeDelta().y});
    StepFrames(2);
    std::optional<engine::Rect> box, row, apply, count;
    engine::Transform* rowT = join->transform()->Find("Rows/Row0");
    engine::Transform* applyT = join->transform()->Find("Rows/Row0/ApplyButton");
    engine::Transform* refreshT = join->transform()->Find("RefreshButton");
    ASSERT_TRUE(rowT && applyT && refreshT);
    std::optional<engine::Rect> refresh;
    // Rectangles are taken from the live elements and matched by their object, so one that is not
    // shown leaves its optional empty and fails the assertion below.
    engine::testing::readcheck::ForEachLiveElement([&](engine::Canvas&, float s, const engine::UIElement& e, size_t) {
      if (e.gameObject == join->gameObject()) box = e.rect;
      if (e.gameObject == rowT->gameObject()) row = e.rect;
      if (e.gameObject == applyT->gameObject()) apply = e.rect;
      if (e.gameObject == refreshT->gameObject()) refresh = e.rect;
      // For the page count the boxes of the glyphs are joined, because a text's own rectangle can
      // be centred while its letters are not.
      if (e.gameObject == join->_pageIndicator->gameObject())
        for (const engine::Rect& g : engine::testing::readcheck::GlyphBoxes(*join->_pageIndicator, e, s))
          count = count ? engine::testing::readcheck::Union(*count, g) : g;
    });
    ASSERT_TRUE(box && row && apply && refresh && count) << "the frame, the first row, its apply button, the refresh and the count show";
    const float right = box->x + box->width;
    // The same margin on the right whatever the width: what stands at the right edge moves with it.
    EXPECT_NEAR(right - (row->x + row->width), 100.0f, 2.0f) << "the row reaches the frame's right edge";
    EXPECT_NEAR(right - (apply->x + apply->width), 140.0f, 2.0f) << "the row's buttons stand at its right end";
    EXPECT_NEAR(right - (refresh->x + refresh->width), 100.0f, 2.0f);
    EXPECT_NEAR(count->x + count->width / 2, box->x + box->width / 2, 4.0f) << "the page count is centred";
    // The y values grow upwards from the frame's lower edge, so a small difference means near the
    // bottom; the limit is a tenth of the frame's height.
    EXPECT_LT(count->y - box->y, box->height * 0.1f) << "the page count stands at the frame's bottom";
  }
}

TEST_F(GuildPageTest, RecommendationsOlderThanTheGuildCacheLeaveTheListWhenThePageIsShownAgain) {
  StartLobby();
  CL_GuildPage_JoinGuild* join = OpenJoinPage();
  ASSERT_NE(join, nullptr);
  ASSERT_FALSE(join->CurrentModels().empty());
  const size_t sent = srv_.Requests().size();
  struct Case {
    int seconds;
    bool kept;
  } cases[] = {{100, true}, {150, false}};
  // The age limit lies between the two cases: at 100 seconds the guilds stay, at 150 they go. Both
  // are below the five minutes in which the page does not ask for recommendations again, so
  // nothing refills the list and the request count stays the same.
  for (const auto& c : cases) {
    // The clock is put back at the end of each round, so this reads real time again and the second
    // round means 150 seconds from now, not 250. The lambda holds one fixed moment, which keeps
    // the age from moving while frames are stepped.
    const auto later = CacheClock::Now() + std::chrono::seconds(c.seconds);
    CacheClock::Set([later] { return later; });
    join->Show(false, false);
    join->Show(true, false);
    StepFrames(2);
    EXPECT_EQ(!join->CurrentModels().empty(), c.kept) << c.seconds << " s after the fetch";
    EXPECT_EQ(join->_notFound->activeSelf(), !c.kept) << c.seconds;
    CacheClock::Set(nullptr);
  }
  EXPECT_EQ(srv_.Requests().size(), sent) << "showing the page again fetches nothing";
}

TEST_F(GuildPageTest, ApplicationsPageByFourAndAreWithdrawnTogether) {
  const std::vector<int64_t> guilds = FoundGuilds(9);
  ASSERT_EQ(guilds.size(), 9u);
  StartLobby();
  // FoundGuilds left the last founder logged in; StartLobby has since made the test's own account
  // current, so these applications are its own. They are sent before the page is opened, which is
  // why its first count already reads 9 of 10.
  for (int64_t id : guilds) {
    auto join = CGlobalManager::GameServer()->Guild()->API_Join();
    Run(join->Request(id));
    ASSERT_TRUE(join->Respond) << join->ToString();
  }
  CL_GuildPage_JoinGuild* join = OpenJoinPage();
  ASSERT_NE(join, nullptr);
  EXPECT_EQ(join->_applyingCount->text(), "Applications waiting: 9/10");
  join->SwitchToApplicationList();
  ASSERT_TRUE(Idle(join));
  EXPECT_EQ(join->PageCount(), 3);
  // Nine applications at four to a page make pages of 4, 4 and 1. The left arrow is absent on the
  // first page and the right one on the last. The third NextPage in the loop asks for a page past
  // the end, and the index has to stay at 2.
  struct Step {
    size_t rows;
    bool left, right;
  } steps[] = {{4, false, true}, {4, true, true}, {1, true, false}};
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(join->CurrentPage(), p);
    EXPECT_EQ(join->CurrentModels().size(), steps[p].rows) << p;
    EXPECT_EQ(Shown(join->_leftArrow), steps[p].left) << p;
    EXPECT_EQ(Shown(join->_rightArrow), steps[p].right) << p;
    EXPECT_EQ(join->_pageIndicator->text(), std::to_string(p + 1) + " / 3");
    for (const auto& m : join->CurrentModels()) EXPECT_EQ(m.RequestStatus, UserGuildRequest::ERequestStatus::PENDING);
    join->NextPage();
  }
  EXPECT_EQ(join->CurrentPage(), 2) << "no page after the last";
  // Each shown row offers to withdraw its pending application, captioned as pending.
  auto* row = join->_rows[0].Get();
  ASSERT_TRUE(row->gameObject()->activeSelf());
  EXPECT_TRUE(Shown(row->_cancelButton));
  EXPECT_FALSE(Shown(row->_applyButton));
  EXPECT_EQ(row->_cancelText->text(), "Withdraw");
  EXPECT_EQ(row->_typeText->text(), "Adventure");
  EXPECT_EQ(row->_typeText2->text(), "Casual");

  join->CancelAll();
  ASSERT_TRUE(Idle(join));
  EXPECT_TRUE(join->CurrentModels().empty());
  EXPECT_TRUE(join->_notFound->activeSelf());
  EXPECT_EQ(CGlobalManager::PlayerInfo()->AccountInfo()->PendingGuildRequestCount(), 0);
  EXPECT_EQ(join->_applyingCount->text(), "Applications waiting: 0/10");
}

// A join page row shows the guild's openness and acceptance on their backgrounds, its icon, and
// its labels two at a time: with three or more the pairs take turns after each hold, and labels
// past the fourth never show.
TEST_F(GuildPageTest, AGuildRowShowsItsBackersAndIconAndTakesTurnsWithItsLabelPairs) {
  StartLobby();
  CL_GuildPage_JoinGuild* join = OpenJoinPage();
  ASSERT_NE(join, nullptr);
  CL_GuildPage_GuildScrollViewItem* row = join->_rows[0].Get();
  ASSERT_NE(row, nullptr);
  row->gameObject()->SetActive(true);
  auto slots = [&] {
    auto slot = [](const engine::Ref<engine::GameObject>& o, const engine::Ref<engine::Text>& t) {
      return o && o->activeSelf() ? t->text() : std::string("-");
    };
    return std::make_pair(slot(row->_labelObject, row->_typeText), slot(row->_labelObject2, row->_typeText2));
  };
  using Pair = std::pair<std::string, std::string>;
  struct Case {
    const char* type;
    Pair first, second;  // the pair shown at the fill, and after the first hold
  } cases[] = {
      {"", {"-", "-"}, {"-", "-"}},
      {"pve,,casual", {"Adventure", "Casual"}, {"Adventure", "Casual"}},
      {"pve,casual,pvp", {"Adventure", "Casual"}, {"Arena", "-"}},
      {"pve,casual,pvp,casual,pve", {"Adventure", "Casual"}, {"Arena", "Casual"}},
  };
  // The first pair holds and fades out; every later one fades in, holds and fades out.
  using RowItem = CL_GuildPage_GuildScrollViewItem;
  // Frames are counted at 0.016 seconds each, with three to spare for rounding. The first pair is
  // shown at once without a fade in, so its turn is one hold and one fade; a later turn has a fade
  // on both sides. The spare frames have to stay well below a hold, or a check would run into the
  // following turn.
  const int holdFrames = static_cast<int>((RowItem::kLabelHoldSeconds + RowItem::kLabelFadeSeconds) / 0.016f) + 3;
  const int turnFrames = static_cast<int>((RowItem::kLabelHoldSeconds + 2 * RowItem::kLabelFadeSeconds) / 0.016f) + 3;
  CUI_GuildIcon* icon = row->_guildIcon.Get();
  ASSERT_NE(icon, nullptr);
  // The icon's load list grows with the fills, so its size before the loop is the base for
  // counting: four fills of three pictures add 12.
  const size_t loadsBefore = icon->tmpList.size();
  // The cases refill the same row. With five labels the pairs are Adventure and Casual, then Arena
  // and Casual; the fifth is not shown and the first pair returns. A third label without a fourth
  // leaves the second slot hidden, read here as a dash. Up to two labels start no loop, so the
  // slots stay as they are and the loop count is 0, while the longer texts have made two turns by
  // the end.
  for (const auto& c : cases) {
    auto guild = std::make_shared<Guild>();
    guild->Id = 7;
    guild->Name = "Row";
    guild->Public = false;
    guild->AutoAccept = true;
    guild->Type = c.type;
    guild->Icon = GuildIcon{"fc0002", "bs0002", "bc0002", "es0002"};
    row->OnSetData({guild, engine::Ref<CL_GuildPage>(page), UserGuildRequest::ERequestStatus::NOT_REQUESTED});
    EXPECT_EQ(slots(), c.first) << c.type;
    EXPECT_EQ(row->ShouldPlayLoop(), CL_GuildPage_GuildScrollViewItem::Labels(c.type).size() > 2) << c.type;
    StepFrames(holdFrames);
    EXPECT_EQ(slots(), c.second) << c.type;
    StepFrames(turnFrames);
    EXPECT_EQ(slots(), c.first) << c.type << ": the first pair again";
    EXPECT_EQ(row->LoopCount(), row->ShouldPlayLoop() ? 2 : 0) << c.type;
  }
  EXPECT_FALSE(row->_publicBacker->activeSelf());
  EXPECT_TRUE(row->_nonPublicBacker->activeSelf());
  EXPECT_TRUE(row->_autoAcceptBacker->activeSelf());
  EXPECT_FALSE(row->_nonAutoAcceptBacker->activeSelf());
  EXPECT_EQ(row->_rankText->text(), "");
  EXPECT_EQ(row->_levelText->text(), "");
  EXPECT_EQ(icon->tmpList.size() - loadsBefore, 4u * 3u) << "each fill draws the base, frame and emblem";
  EXPECT_EQ(icon->_flagImage->color().a, 1.0f) << "the row's own flag is coloured";
  // A fill stops the loop that ran for the guild shown before.
  auto plain = std::make_shared<Guild>();
  plain->Type = "pvp";
  plain->Public = true;
  // The row still runs the loop of five labels when this fill arrives, perhaps in the middle of a
  // fade. The fill has to end that loop and put the group's alpha back to 1, or the single label
  // could stay faint; a hold later the slot still reads Arena.
  row->OnSetData({plain, engine::Ref<CL_GuildPage>(page), UserGuildRequest::ERequestStatus::NOT_REQUESTED});
  EXPECT_FALSE(row->ShouldPlayLoop());
  EXPECT_EQ(row->_labelCanvasGroup->alpha(), 1.0f);
  StepFrames(holdFrames);
  EXPECT_EQ(slots(), (Pair{"Arena", "-"}));
  EXPECT_TRUE(row->_publicBacker->activeSelf());
}

// A row's apply button says what a press does: a guild that takes members at once is joined, one
// that reviews them is applied to; the same row refilled with the other kind says the other.
TEST_F(GuildPageTest, AGuildRowsButtonSaysJoinForAGuildThatTakesMembersAtOnceAndApplyOtherwise) {
  StartLobby();
  CL_GuildPage_JoinGuild* join = OpenJoinPage();
  ASSERT_NE(join, nullptr);
  CL_GuildPage_GuildScrollViewItem* row = join->_rows[0].Get();
  ASSERT_NE(row, nullptr);
  row->gameObject()->SetActive(true);
  ASSERT_TRUE(row->_applyButton);
  engine::Transform* label = row->_applyButton->transform()->Find("Label");
  ASSERT_NE(label, nullptr);
  // The third entry goes back to the first kind, so a caption that was changed once and not
  // restored on a refill is caught. The caption is read from the button's child text, the one the
  // player sees.
  const struct {
    bool autoAccept;
    const char* caption;
  } kinds[] = {{true, "Join"}, {false, "Apply"}, {true, "Join"}};
  for (const auto& kind : kinds) {
    auto guild = std::make_shared<Guild>();
    guild->Id = 9;
    guild->AutoAccept = kind.autoAccept;
    row->OnSetData({guild, engine::Ref<CL_GuildPage>(page), UserGuildRequest::ERequestStatus::NOT_REQUESTED});
    StepFrames(2);
    EXPECT_TRUE(Shown(row->_applyButton)) << kind.caption;
    EXPECT_EQ(label->gameObject()->GetComponent<engine::Text>()->text(), kind.caption);
  }
}

// The create form's own address opens it, with the tabs, whatever the player's guild state.
TEST_F(GuildPageTest, TheCreateAddressOpensTheCreateForm) {
  StartLobby();
  CUI_URL::Go("Lobby/Guild/GuildCreate", nullptr);
  ASSERT_TRUE(StepUntil([&] {
    page = dynamic_cast<CL_GuildPage*>(manager->getPage("Guild"));
    return page && page->Settled() && !Loading();
  }));
  CL_GuildPage_CreateGuild* form = page->_createGuildPage.Get();
  ASSERT_TRUE(form && form->IsShowing());
  EXPECT_EQ(form->Mode(), CL_GuildPage_CreateGuild::PageMode::Create);
  EXPECT_TRUE(page->_titleBar->activeSelf());
  EXPECT_TRUE(page->_createGuildTitle->activeSelf());
}

TEST_F(GuildPageTest, AGuestSeesAGuildsLobbyAndAGuildThatCannotLoadEndsTheWait) {
  StartLobby();
  CL_GuildPage_JoinGuild* join = OpenJoinPage();
  ASSERT_NE(join, nullptr);
  int64_t sample = 0;
  OnServer([&](server::GameDatabase::Transaction& t) {
    auto q = t.Prepare("SELECT id FROM guilds WHERE name = 'Lantern Circle'");
    if (q.Step()) sample = q.Int(0);
  });
  ASSERT_NE(sample, 0) << "made with the first recommendation";

  // The address carries the guild id in its parameters, which is how a guild other than the
  // player's own is opened. The wait ends when the load ends, whether it worked or failed, so the
  // same helper serves the id further down that cannot be loaded.
  auto open = [&](int64_t id) {
    auto cson = std::make_shared<CSON>();
    cson->SetLong("GuildId", id);
    CUI_URL::Go("Lobby/Guild/GuildLobby", cson);
    StepFrames(1);
    return StepUntil([&] { return page->Settled() && !Loading(); });
  };
  ASSERT_TRUE(open(sample));
  CL_GuildPage_GuildLobby* lobby = page->_guildLobbyPage.Get();
  ASSERT_NE(lobby, nullptr);
  EXPECT_EQ(lobby->State(), CL_GuildPage_GuildLobby::LoadState::Ready);
  EXPECT_TRUE(page->_hasGuild->activeSelf());
  EXPECT_FALSE(page->_noGuild->activeSelf());
  EXPECT_FALSE(page->_titleBar->activeSelf());
  EXPECT_EQ(lobby->_name->text(), "Lantern Circle");
  EXPECT_EQ(lobby->_master->text(), "Rook");
  const auto members = lobby->MemberTexts();
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0].rfind("Rook  Master", 0), 0u) << members[0];
  EXPECT_EQ(members[1].rfind("Wren  Member", 0), 0u) << members[1];
  EXPECT_TRUE(lobby->_joinButton->gameObject()->activeSelf()) << "a player in no guild may apply";
  EXPECT_FALSE(lobby->_chatButton->gameObject()->activeSelf()) << "a guest has no guild channel to open";
  for (CL_GuildPage_GuildMemberScrollViewItem* row : lobby->LiveRows()) {
    ASSERT_TRUE(row->_contributionFrame && row->_contributionText);
    EXPECT_FALSE(row->_contributionFrame->activeSelf()) << "the guild keeps no contribution";
    EXPECT_FALSE(row->_contributionText->gameObject()->activeSelf());
  }
  // Its styles: a label for each, and the toggles of the same styles on.
  std::vector<std::string> labels;
  // Four labels exist and the guild has three styles, so one stays hidden. The visible names are
  // collected in list order and must equal the active values of the toggle group, which shows the
  // same choice a second time.
  ASSERT_EQ(lobby->_styleLabels.size(), 4u);
  for (const auto& label : lobby->_styleLabels)
    if (label->activeSelf()) labels.push_back(label->name());
  EXPECT_EQ(labels, (std::vector<std::string>{"WelcomeNewbie", "Causal", "Hardcore"}));
  ASSERT_TRUE(lobby->_styleToggleGroup);
  EXPECT_EQ(lobby->_styleToggleGroup->GetActiveValues(), (std::vector<std::string>{"WelcomeNewbie", "Causal", "Hardcore"}));
  // The join settings as two-state buttons: it takes newcomers at once and is public.
  ASSERT_TRUE(lobby->_autoAcceptButton && lobby->_publicButton);
  EXPECT_EQ(lobby->_autoAcceptButton->ActiveIndex(), 0);
  EXPECT_EQ(lobby->_publicButton->ActiveIndex(), 0);
  // The top menu's resources bar counts the shown guild's members.
  CL_ResourcesBar* bar = CLobbyManager::Instance()->TopMenu->ResourcesBar.Get();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->resourcesIds, std::vector<std::string>{"_RB_GUILD_MEMBER_COUNT"});
  ASSERT_EQ(bar->resourcesParams.size(), 1u);
  EXPECT_EQ(bar->resourcesParams[0]->Item("GuildId")->Long(), sample);
  EXPECT_EQ(CLobbyManager::Instance()->TopMenu->Title->text(), "Guild hall") << "the lobby's own title";

  ASSERT_TRUE(open(987654321));
  EXPECT_EQ(lobby->State(), CL_GuildPage_GuildLobby::LoadState::Failed);
  EXPECT_FALSE(page->_hasGuild->activeSelf()) << "no guild frame for a guild that did not load";
  ASSERT_FALSE(CGlobalManager::UIUtility()->OpenBoxes().empty());
}

TEST_F(GuildPageTest, AGuildEnteredWhileAwaySendsOneJoinEventAndOpensItsLobby) {
  const std::vector<int64_t> guilds = FoundGuilds(1);
  ASSERT_EQ(guilds.size(), 1u);
  StartLobby();
  ASSERT_NE(OpenJoinPage(), nullptr);
  auto joinEvents = [] {
    int n = 0;
    for (const auto& [type, params] : CGlobalManager::Analytics()->SentEvents()) n += type == CAnalyticsEventType::JoinGuild;
    return n;
  };
  const int before = joinEvents();

  // The master accepts the player while the guild page is closed.
  const int64_t pid = std::stoll(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId);
  // The member row is written directly, so the client has heard nothing and still takes the player
  // for one without a guild. Only the reload on the next entry into the guild page can find out,
  // and it has to send the event and pick the other sub-page.
  OnServer([&](server::GameDatabase::Transaction& t) {
    t.Prepare("INSERT INTO guild_members (player_id, guild_id, role, joined_ms) VALUES (?, ?, 'member', 0)")
        .Bind(1, pid)
        .Bind(2, guilds[0])
        .Run();
    server::GuildStore::SyncUser(t, pid);
  });
  // The page's own reload waits half a minute between fetches.
  const auto later = CacheClock::Now() + std::chrono::seconds(31);
  CacheClock::Set([later] { return later; });
  CUI_URL::Go("Lobby/Home", nullptr);
  StepFrames(2);
  CUI_URL::Go("Lobby/Guild", nullptr);
  StepFrames(1);
  // The result is kept and the clock put back before the assertion, because a failing ASSERT
  // leaves the test at once and the moved clock would reach the tests after it.
  const bool settled = StepUntil([&] { return page->Settled() && !Loading(); });
  CacheClock::Set(nullptr);
  ASSERT_TRUE(settled);
  EXPECT_EQ(CGlobalManager::PlayerInfo()->AccountInfo()->Guild, guilds[0]);
  EXPECT_EQ(joinEvents(), before + 1);
  const auto& sent = CGlobalManager::Analytics()->SentEvents().back();
  EXPECT_EQ(sent.second->GetInt("guild_id", 0), guilds[0]);
  EXPECT_EQ(sent.second->GetString("method", ""), "join");
  EXPECT_EQ(page->_guildLobbyPage->State(), CL_GuildPage_GuildLobby::LoadState::Ready);
  EXPECT_EQ(page->_guildLobbyPage->ShownGuild()->Id, guilds[0]);
  EXPECT_TRUE(page->_hasGuild->activeSelf());
  EXPECT_FALSE(page->_guildLobbyPage->_joinButton->gameObject()->activeSelf()) << "a member does not apply";
}

TEST_F(GuildPageTest, AMasterSeesTheOfficersButtonsManagesMembersAndListsTheRequests) {
  ASSERT_FALSE(LogIn(base_).empty());
  auto made = CGlobalManager::GameServer()->Guild()->API_Create();
  Run(made->Request(CGameServer::CGuild::CreateGuildParam{
      "M" + std::to_string(std::hash<std::string>()(base_) % 100000000), false, false, "hi", "", GuildIcon{"fc0002", "bs0002", "bc0003", "es0003"}, "pve"}));
  ASSERT_TRUE(made->Respond) << made->ToString();
  const int64_t gid = made->Respond->Id;
  // A vice master and a member already in, and one applicant waiting.
  std::vector<int64_t> others;
  // The suffixes fix the order of others: index 0 becomes the vice master, 1 the member, and 2
  // stays the applicant. All three apply first; the database step below covers the first two only.
  for (const char* who : {"-v", "-m", "-a"}) {
    ASSERT_FALSE(LogIn(base_ + who).empty());
    others.push_back(std::stoll(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId));
    auto join = CGlobalManager::GameServer()->Guild()->API_Join();
    Run(join->Request(gid));
    ASSERT_TRUE(join->Respond) << join->ToString();
  }
  OnServer([&](server::GameDatabase::Transaction& t) {
    const char* roles[] = {"viceGuildMaster", "member"};
    for (int i = 0; i < 2; ++i) {
      t.Prepare("UPDATE guild_requests SET status = 'joined' WHERE player_id = ?").Bind(1, others[i]).Run();
      t.Prepare("INSERT INTO guild_members (player_id, guild_id, role, joined_ms) VALUES (?, ?, ?, 0)")
          .Bind(1, others[i])
          .Bind(2, gid)
          .Bind(3, std::string(roles[i]))
          .Run();
      server::GuildStore::SyncUser(t, others[i]);
    }
  });
  StartLobby();
  CUI_URL::Go("Lobby/Guild", nullptr);
  StepFrames(1);
  ASSERT_TRUE(StepUntil([&] {
    page = dynamic_cast<CL_GuildPage*>(manager->getPage("Guild"));
    return page && page->Settled() && !Loading() && page->_guildLobbyPage &&
           page->_guildLobbyPage->State() == CL_GuildPage_GuildLobby::LoadState::Ready;
  }));
  CL_GuildPage_GuildLobby* lobby = page->_guildLobbyPage.Get();
  EXPECT_EQ(lobby->ShownGuild()->Id, gid);
  // The icon takes its flag colour from the icon settings by the guild's own choice.
  engine::Color blue;
  ASSERT_TRUE(engine::ColorUtility::TryParseHtmlString("#2f7bd9", blue));
  ASSERT_TRUE(lobby->_guildIcon && lobby->_guildIcon->_flagImage);
  EXPECT_EQ(lobby->_guildIcon->_flagImage->color(), blue);
  using Mode = GuildLobbyPageMode;
  struct Seen {
    Mode mode;
    bool manage, memberManage, finish, requests, memberList, noApplication;
  };
  // Compares the whole set of controls that depend on the mode, so a button left over from the
  // mode before fails as well as a missing one. Two things hold in all the modes visited: the
  // marker of a waiting request is on, since the applicant is not answered, and a master is not
  // offered to join.
  auto expect = [&](const Seen& want) {
    EXPECT_EQ(lobby->Mode(), want.mode);
    EXPECT_EQ(Shown(lobby->_manageButton), want.manage);
    EXPECT_EQ(Shown(lobby->_memberManageButton), want.memberManage);
    EXPECT_EQ(Shown(lobby->_finishManageButton), want.finish);
    EXPECT_EQ(Shown(lobby->_joinRequestListButton), want.requests);
    EXPECT_EQ(Shown(lobby->_memberListButton), want.memberList);
    EXPECT_EQ(lobby->_noApplicationText->activeSelf(), want.noApplication);
    EXPECT_TRUE(lobby->_joinRequestMarker->activeSelf()) << "a request waits";
    EXPECT_FALSE(Shown(lobby->_joinButton));
  };
  expect({Mode::GuildMasterNormal, true, true, false, true, false, false});
  auto members = lobby->MemberTexts();
  ASSERT_EQ(members.size(), 3u);
  EXPECT_NE(members[0].find("Master  Online"), std::string::npos) << "the viewer's own row first: " << members[0];
  EXPECT_NE(members[1].find("Vice master"), std::string::npos) << members[1];
  EXPECT_NE(members[2].find("  Member  "), std::string::npos) << members[2];

  // The press handlers are invoked directly and the mode is checked with no frame in between: this
  // switch works on data the lobby already holds and waits for no reply.
  lobby->_memberManageButton->OnPressed.Invoke(lobby->_memberManageButton.Get());
  expect({Mode::GuildMasterManage, false, false, true, false, false, false});
  // Index 1 is the vice master, as the viewer's own row comes first and the ordinary member last.
  // The buttons are worked out from the model and the viewer's id alone, without a built row.
  auto buttons = lobby->CurrentModels()[1].VisibleButtons(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId);
  EXPECT_TRUE(buttons.kick && buttons.revokeVice) << "the master may kick and demote the vice";
  lobby->_finishManageButton->OnPressed.Invoke(lobby->_finishManageButton.Get());
  expect({Mode::GuildMasterNormal, true, true, false, true, false, false});

  lobby->_joinRequestListButton->OnPressed.Invoke(lobby->_joinRequestListButton.Get());
  expect({Mode::GuildMasterApprove, false, false, false, false, true, false});
  ASSERT_EQ(lobby->CurrentModels().size(), 1u);
  EXPECT_EQ(lobby->CurrentModels()[0].GuildRequest->Id, others[2]);
  ASSERT_EQ(lobby->MemberTexts().size(), 1u);
  EXPECT_EQ(lobby->MemberTexts()[0].find("Master"), std::string::npos) << "a request row has no role";
  lobby->_memberListButton->OnPressed.Invoke(lobby->_memberListButton.Get());
  EXPECT_EQ(lobby->Mode(), Mode::GuildMasterNormal);
  EXPECT_EQ(lobby->MemberTexts().size(), 3u);
}

TEST_F(GuildPageTest, TheLobbyShowsAFreshCachedGuildWithoutAskingAndAsksOnceTheCopyAged) {
  std::vector<int64_t> others;
  const int64_t gid = GuildWith({"member"}, 0, others);
  ASSERT_NE(gid, 0);
  StartLobby();
  CL_GuildPage_GuildLobby* lobby = OpenOwnLobby();
  ASSERT_NE(lobby, nullptr);
  auto fetches = [&] {
    int n = 0;
    for (const auto& r : srv_.Requests()) n += r.path.ends_with("Guild/API_fetch");
    return n;
  };
  // Seconds from now; the copy is stored again at each load.
  struct Case {
    int seconds;
    int asked;
  } cases[] = {{60, 0}, {200, 1}};
  // At 60 seconds the cached copy is still fresh and no fetch goes out; at 200 one does. As the
  // clock is put back after each round, the second age is 200 and not 260. Both members are
  // asserted each time, so the cached way and the fetched way have to show the same guild.
  for (const auto& c : cases) {
    const int before = fetches();
    const auto later = CacheClock::Now() + std::chrono::seconds(c.seconds);
    CacheClock::Set([later] { return later; });
    lobby->GoToThisPage(gid);
    EXPECT_TRUE(StepUntil([&] { return lobby->State() == CL_GuildPage_GuildLobby::LoadState::Ready && !Loading(); }));
    EXPECT_EQ(fetches() - before, c.asked) << c.seconds;
    EXPECT_EQ(lobby->MemberTexts().size(), 2u) << c.seconds;
    CacheClock::Set(nullptr);
  }
}

// A parameter that only reloads the icon draws the icon it carries and loads nothing; a member's
// details open their player information page.
TEST_F(GuildPageTest, TheLobbyReloadsOnlyItsIconWhenAskedAndOpensAMembersDetails) {
  std::vector<int64_t> others;
  const int64_t gid = GuildWith({"member"}, 0, others);
  ASSERT_NE(gid, 0);
  StartLobby();
  CL_GuildPage_GuildLobby* lobby = OpenOwnLobby();
  ASSERT_NE(lobby, nullptr);
  const size_t sent = srv_.Requests().size();
  CL_GuildPage_GuildURLParam param;
  param.ReloadIconOnly = true;
  param.GuildId = gid;
  // The new icon has the flag colour fc0002, whose blue the present flag must not have yet;
  // otherwise the redraw could not be told from no change at all.
  param.GuildIcon = std::make_shared<GuildIcon>(GuildIcon{"fc0002", "bs0001", "bc0001", "es0001"});
  engine::Color blue;
  ASSERT_TRUE(engine::ColorUtility::TryParseHtmlString("#2f7bd9", blue));
  ASSERT_TRUE(lobby->_guildIcon && lobby->_guildIcon->_flagImage);
  ASSERT_NE(lobby->_guildIcon->_flagImage->color(), blue);
  // Asked through the router, as the pages that edit the icon ask.
  page->GoToGuildLobbyPage(param);
  EXPECT_EQ(lobby->State(), CL_GuildPage_GuildLobby::LoadState::Ready);
  StepFrames(5);
  EXPECT_EQ(srv_.Requests().size(), sent) << "nothing is loaded";
  EXPECT_EQ(lobby->_guildIcon->_flagImage->color(), blue);
  EXPECT_TRUE(page->Settled());
  // The same through the lobby's address.
  auto cson = std::make_shared<CSON>();
  // Through the address only the flag is given, with no guild id and no icon. The lobby has to
  // keep what it shows and must not take the absent id for a guild to load.
  cson->SetBoolean("ReloadIconOnly", true);
  CUI_URL::Go("Lobby/Guild/GuildLobby", cson);
  StepFrames(5);
  EXPECT_EQ(srv_.Requests().size(), sent) << "nothing is loaded";
  EXPECT_EQ(lobby->State(), CL_GuildPage_GuildLobby::LoadState::Ready);

  lobby->ShowDetail(others[0]);
  EXPECT_EQ(CLobbyManager::History()->CurrentUrl().url.find("PlayerInfo") != std::string::npos, true)
      << CLobbyManager::History()->CurrentUrl().url;
}

TEST_F(GuildPageTest, MembersAndRequestsPastTheEighthAreListedAndHandledOneByOne) {
  std::vector<int64_t> others;
  const int64_t gid = GuildWith(std::vector<std::string>(9, "member"), 9, others);
  ASSERT_NE(gid, 0);
  StartLobby();
  CL_GuildPage_GuildLobby* lobby = OpenOwnLobby();
  ASSERT_NE(lobby, nullptr);
  CL_GuildPage_GuildMemberScrollViewLayout* list = lobby->_memberScrollView.Get();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->SlotCount(), 10) << "the master and nine members";
  lobby->_joinRequestListButton->SimulateClickOnce();
  ASSERT_TRUE(Settle(lobby));
  // The slot count is that of the data and not of the built rows. It follows one applicant through
  // both lists: the 9 requests become 8 and the 10 members become 11.
  ASSERT_EQ(list->SlotCount(), 9) << "every applicant";
  // The ninth request has no built row before scrolling, so its id is taken from the scroll view's
  // own model list. The models there are held by their base type, hence the cast.
  auto last = std::dynamic_pointer_cast<CL_GuildPage_GuildMemberModel>(list->ItemModelsBase().back());
  ASSERT_TRUE(last && last->GuildRequest);
  const int64_t applicant = last->GuildRequest->Id;
  list->ScrollToBottom(false);
  StepFrames(3);
  CL_GuildPage_GuildMemberScrollViewItem* row = RowOf(lobby, applicant);
  ASSERT_NE(row, nullptr) << "the ninth request is scrolled into view";
  row->_acceptButton->SimulateClickOnce();
  ASSERT_TRUE(Settle(lobby));
  EXPECT_EQ(RoleOnServer(applicant), "member");
  EXPECT_EQ(list->SlotCount(), 8);
  lobby->_memberListButton->SimulateClickOnce();
  ASSERT_TRUE(Settle(lobby));
  EXPECT_EQ(list->SlotCount(), 11);
}

TEST_F(GuildPageTest, TheMembersRowsOfferTheirViewersButtonsAndActOnTheServer) {
  std::vector<int64_t> others;
  const int64_t gid = GuildWith({"viceGuildMaster", "member", "member"}, 2, others);
  ASSERT_NE(gid, 0);
  const int64_t vice = others[0], member = others[1], second = others[2];
  StartLobby();
  CL_GuildPage_GuildLobby* lobby = OpenOwnLobby();
  ASSERT_NE(lobby, nullptr);
  const std::string self = CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId;
  using B = CL_GuildPage_GuildMemberModel::Buttons;
  // The buttons are read from the built row and compared as a whole set, so one that should be
  // hidden fails the test too. A row that is gone gives a failure and an empty set instead of a
  // crash.
  auto buttons = [&](int64_t id) {
    auto* row = RowOf(lobby, id);
    EXPECT_NE(row, nullptr) << id;
    return row ? row->ShownButtons() : B{};
  };
  B detail;
  detail.detail = true;
  EXPECT_EQ(buttons(vice), detail);
  EXPECT_EQ(buttons(std::stoll(self)), B{}) << "a master with others in the guild may neither quit nor dismiss";
  ASSERT_NE(RowOf(lobby, vice), nullptr);
  EXPECT_TRUE(RowOf(lobby, vice)->_viceGuildMasterMarker->activeSelf());
  EXPECT_TRUE(RowOf(lobby, std::stoll(self))->_guildMasterMarker->activeSelf());
  EXPECT_TRUE(RowOf(lobby, std::stoll(self))->_statusMarker->activeSelf()) << "the viewer's own row is online";

  lobby->_memberManageButton->SimulateClickOnce();
  // In the manage mode the two rows differ in one button: an ordinary member can be made vice
  // master, a vice master can lose that rank. Both can be removed or be given the guild.
  B onMember, onVice;
  onMember.kick = onMember.appoint = onMember.appointVice = true;
  onVice.kick = onVice.appoint = onVice.revokeVice = true;
  EXPECT_EQ(buttons(member), onMember);
  EXPECT_EQ(buttons(vice), onVice);

  // Removing a member needs no question; the row goes with the server's reply.
  RowOf(lobby, member)->_kickButton->SimulateClickOnce();
  ASSERT_TRUE(Settle(lobby));
  EXPECT_EQ(RoleOnServer(member), "none");
  EXPECT_EQ(RowOf(lobby, member), nullptr);
  EXPECT_EQ(lobby->Mode(), GuildLobbyPageMode::GuildMasterManage) << "the mode stays";

  // Appointing asks first: NO sends nothing, YES makes the member a vice master.
  RowOf(lobby, second)->_appointViceButton->SimulateClickOnce();
  Answer(false);
  ASSERT_TRUE(Settle(lobby));
  EXPECT_EQ(RoleOnServer(second), "member");
  RowOf(lobby, second)->_appointViceButton->SimulateClickOnce();
  Answer(true);
  ASSERT_TRUE(Settle(lobby));
  EXPECT_EQ(RoleOnServer(second), "viceGuildMaster");
  EXPECT_EQ(buttons(second), onVice);

  // Both applicants are accepted at once from the request list.
  lobby->_finishManageButton->SimulateClickOnce();
  lobby->_joinRequestListButton->SimulateClickOnce();
  ASSERT_TRUE(Settle(lobby));
  ASSERT_EQ(lobby->CurrentModels().size(), 2u);
  B answer;
  answer.accept = answer.reject = true;
  EXPECT_EQ(buttons(others[3]), answer);
  EXPECT_TRUE(Shown(lobby->_acceptAllButton) && Shown(lobby->_rejectAllButton));
  lobby->_acceptAllButton->SimulateClickOnce();
  ASSERT_TRUE(Settle(lobby));
  EXPECT_EQ(RoleOnServer(others[3]), "member");
  EXPECT_EQ(RoleOnServer(others[4]), "member");
  EXPECT_TRUE(lobby->CurrentModels().empty());
  EXPECT_TRUE(lobby->_noApplicationText->activeSelf());

  // Handing the guild over leaves the old master an ordinary member, as the server says.
  lobby->_memberListButton->SimulateClickOnce();
  lobby->_memberManageButton->SimulateClickOnce();
  // The vice master takes the guild and the old master drops to member, not to vice. The viewer's
  // own rights thus change under an open page: the lobby has to leave the manage mode, and the
  // viewer's row, which offered nothing before, now offers to quit.
  RowOf(lobby, vice)->_appointButton->SimulateClickOnce();
  Answer(true);
  ASSERT_TRUE(Settle(lobby));
  EXPECT_EQ(RoleOnServer(vice), "guildMaster");
  EXPECT_EQ(lobby->Mode(), GuildLobbyPageMode::GuildMember);
  B quit;
  quit.quit = true;
  EXPECT_EQ(buttons(std::stoll(self)), quit);
  EXPECT_FALSE(Shown(lobby->_memberManageButton));
  EXPECT_TRUE(Shown(lobby->_chatButton)) << "a member opens the guild's channel";

  // The chat holds lines of the guild's room until the player leaves it.
  auto* chat = engine::GameObject::Create("Chat")->AddComponent<CChatPage>();
  Step();  // the chat starts from the chat room manager's history
  ProcessedMessage line;
  line.id = 1;
  line.timestamp = 1798632000000;
  line.author = std::to_string(vice);
  line.textMessage = "welcome";
  line.roomName = "guild_" + std::to_string(gid);
  chat->RoomMessageDequeue(line);
  ASSERT_TRUE(chat->Models(line.roomName) && !chat->Models(line.roomName)->empty());

  // Leaving asks, then the router shows the join page.
  RowOf(lobby, std::stoll(self))->_quitButton->SimulateClickOnce();
  Answer(true);
  ASSERT_TRUE(Settle(lobby));
  ASSERT_NE(chat->Models(line.roomName), nullptr);
  EXPECT_TRUE(chat->Models(line.roomName)->empty()) << "the left guild's lines are forgotten";
  EXPECT_EQ(RoleOnServer(std::stoll(self)), "none");
  EXPECT_FALSE(CGlobalManager::PlayerInfo()->AccountInfo()->IsInAGuild());
  ASSERT_TRUE(StepUntil([&] { return page->_joinGuildPage->IsShowing() && !Loading(); }));
}

TEST_F(GuildPageTest, AMembersRowShowsTheirFavouriteUnitAndItsPictureOpensTheirProfile) {
  // The fixture writes the guild page's template only; the press at the end opens another page,
  // whose template has to be in place before the lobby runs.
  lobby_testing::WriteContentTemplate(resources_.path(), "Lobby_PlayerInfoPage");
  std::vector<int64_t> others;
  ASSERT_NE(GuildWith({"member"}, 0, others), 0);
  const int64_t member = others[0];
  OnServer([&](server::GameDatabase::Transaction& t) {
    auto account = server::PlayerStore::Load(t, member, 0);
    account.favUnit = "_Unit_Bram";
    server::PlayerStore::Store(t, account);
  });
  StartLobby();
  CL_GuildPage_GuildLobby* lobby = OpenOwnLobby();
  ASSERT_NE(lobby, nullptr);
  CL_GuildPage_GuildMemberScrollViewItem* row = RowOf(lobby, member);
  ASSERT_NE(row, nullptr);
  CUnitThumbView* thumb = row->_unitThumbView.Get();
  ASSERT_NE(thumb, nullptr) << "the row's template carries the picture";
  ASSERT_NE(thumb->UnitData(), nullptr);
  EXPECT_EQ(thumb->UnitData()->m_id, "_Unit_Bram");
  // The picture's id comes from the unit's asset record, which a record fresh from the table
  // has looked up only once the thumbnail asked for it.
  EXPECT_NE(thumb->UnitData()->unitAsset, nullptr) << "the thumbnail never asked for the unit's face";
  EXPECT_FALSE(thumb->ShowLevel() || thumb->ShowStars() || thumb->ShowClass() || thumb->ShowHappiness() || thumb->ShowBonus())
      << "the picture shows the unit alone";

  // The viewer has chosen no favourite: the row shows the default favourite unit.
  const int64_t self = std::stoll(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId);
  ASSERT_NE(RowOf(lobby, self), nullptr);
  ASSERT_NE(RowOf(lobby, self)->_unitThumbView.Get(), nullptr);
  ASSERT_NE(RowOf(lobby, self)->_unitThumbView->UnitData(), nullptr);
  EXPECT_EQ(RowOf(lobby, self)->_unitThumbView->UnitData()->m_id, "_Unit_c0001");

  // A pooled row bound again to a user the cache lacks keeps the picture it had.
  const CL_GuildPage_GuildMemberModel shown = row->Data();
  CL_GuildPage_GuildMemberModel uncached = shown;
  uncached.UserData.reset();
  row->OnSetData(uncached);
  ASSERT_NE(thumb->UnitData(), nullptr);
  EXPECT_EQ(thumb->UnitData()->m_id, "_Unit_Bram");
  row->OnSetData(shown);

  // A press on the picture opens the member's profile.
  ASSERT_TRUE(row->_iconButton);
  row->_iconButton->SimulateClickOnce();
  CL_PlayerInfoPage* profile = nullptr;
  EXPECT_TRUE(StepUntil([&] {
    profile = dynamic_cast<CL_PlayerInfoPage*>(manager->getPage("PlayerInfo"));
    return profile && profile->gameObject()->activeSelf();
  }));
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->FriendUserId(), std::to_string(member));
}

TEST_F(GuildPageTest, AMemberAwayFromTheGuildRoomIsShownAsLastSeenWhenTheRoomGivesNoAnswer) {
  std::vector<int64_t> others;
  ASSERT_NE(GuildWith({"member"}, 0, others), 0);
  const int64_t member = others[0];
  const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  // Logged out three hours and a few seconds ago, after an earlier login.
  OnServer([&](server::GameDatabase::Transaction& t) {
    auto account = server::PlayerStore::Load(t, member, 0);
    account.lastLoginMs = now - 4 * 3600000;
    // The logout is 3 hours and 5 seconds back, 10805 seconds, and is shown in whole hours as 3.
    // The five seconds put it clearly past the third hour, and nearly an hour is left before the
    // text would change. The login lies before the logout, so the times describe a player who has
    // left.
    account.lastLogoutMs = now - 3 * 3600000 - 5000;
    server::PlayerStore::Store(t, account);
  });
  StartLobby();
  // No chat room answers here: the lobby opens once its wait for the room is over.
  CL_GuildPage_GuildLobby* lobby = OpenOwnLobby();
  ASSERT_NE(lobby, nullptr);
  CL_GuildPage_GuildMemberScrollViewItem* row = RowOf(lobby, member);
  ASSERT_NE(row, nullptr);
  EXPECT_FALSE(row->Data().IsOnline);
  EXPECT_FALSE(row->_statusMarker->activeSelf());
  EXPECT_EQ(row->_statusText->text(), "3 h ago");
}

TEST_F(GuildPageTest, AMemberInTheGuildsChatRoomIsShownOnlineWhateverTheirLastLogout) {
  server::ChatEndpoint chatServer(*srv_.Database(), server::TestCertificates::Shared());
  ASSERT_TRUE(chatServer.Start());
  srv_.SetChatUrl(chatServer.Url());
  std::vector<int64_t> others;
  const int64_t gid = GuildWith({"member", "member"}, 0, others);
  ASSERT_NE(gid, 0);
  const int64_t present = others[0], away = others[1];
  const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  std::string members;
  OnServer([&](server::GameDatabase::Transaction& t) {
    // Both members get the same login and logout times, so presence in the room is the only thing
    // that can make their status differ.
    for (int64_t id : {present, away}) {
      auto account = server::PlayerStore::Load(t, id, 0);
      account.exp = 100;
      account.lastLoginMs = now - 4 * 3600000;
      account.lastLogoutMs = now - 3 * 3600000 - 5000;
      server::PlayerStore::Store(t, account);
    }
    // The reply carries the chat token of the present member; the peer socket needs it to log in
    // under that player's id, and it is parsed from the reply's JSON below.
    members = server::ChatStore::ReplyMembers(t, present, now, chatServer.Url(), 0);
  });
  // The present member sits in the guild's room on a socket of their own.
  engine::SocketIOClient peer;
  peer.Url(chatServer.Url());
  peer.Query("userName=" + std::to_string(present) + "&token=" + nlohmann::json::parse(members)["chatToken"].get<std::string>());
  bool confirmed = false, joined = false;
  peer.On("loginConfirmed", [&](const std::string&) { confirmed = true; });
  peer.Connect();
  // The peer socket belongs to this test and the stepped frames do not drive it, so the waits that
  // depend on it pump it by hand; without that its answers would not be handled.
  auto pump = [&] { peer.Pump(engine::Time::realtimeSinceStartupAsDouble()); };
  ASSERT_TRUE(StepUntil([&] { pump(); return confirmed; }));
  // The flag is set by the server's acknowledgement, so joined means the server has handled the
  // request, not merely that it was sent. This is done before the lobby opens, so that the room
  // can name the peer when it is asked.
  peer.Emit("roomJoin", nlohmann::json::array({"guild_" + std::to_string(gid)}).dump(), [&](const std::string&) { joined = true; });
  ASSERT_TRUE(StepUntil([&] { pump(); return joined; }));

  StartLobby();
  CSocketIOManager* chat = CGlobalManager::SocketIO();
  // The lobby's login logs the chat in again: the guild room is asked once that login has joined it.
  ASSERT_TRUE(StepUntil([&] { pump(); return chat->Connected() && chat->JoinedRoomList.count(chat->GuildRoomId()); }));
  CL_GuildPage_GuildLobby* lobby = OpenOwnLobby();
  ASSERT_NE(lobby, nullptr);
  ASSERT_NE(RowOf(lobby, present), nullptr);
  ASSERT_NE(RowOf(lobby, away), nullptr);
  // A guild shown from the cache learns who is present when the room answers.
  ASSERT_TRUE(StepUntil([&] { pump(); return RowOf(lobby, present) && RowOf(lobby, present)->Data().IsOnline; }));
  EXPECT_TRUE(RowOf(lobby, present)->Data().IsOnline);
  EXPECT_TRUE(RowOf(lobby, present)->_statusMarker->activeSelf());
  EXPECT_EQ(RowOf(lobby, present)->_statusText->text(), CLocalizationManager::GetString("Lobby.Guild.Online"));
  EXPECT_FALSE(RowOf(lobby, away)->Data().IsOnline);
  EXPECT_EQ(RowOf(lobby, away)->_statusText->text(), "3 h ago");
  // Both clients leave before the server they talk to is stopped, and its address is taken back
  // because chatServer ends with this test while the fixture's teardown is still to come.
  chat->Logout();
  peer.Close();
  chatServer.Stop();
  srv_.SetChatUrl("");
}

TEST_F(GuildPageTest, AnActionTheServerRefusesShowsItsErrorAndTheGuildAsItIs) {
  // The test's account is made a vice master: it may not remove another vice master, and a forged
  // press of a button it is not shown is refused by the server.
  std::vector<int64_t> others;
  const int64_t gid = GuildWith({"viceGuildMaster", "viceGuildMaster"}, 0, others);
  ASSERT_NE(gid, 0);
  // The account with the suffix -o0 is others[0], the first of the two vice masters, so the viewer
  // here is not the master who founded the guild.
  StartLobby("-o0");
  CL_GuildPage_GuildLobby* lobby = OpenOwnLobby();
  ASSERT_NE(lobby, nullptr);
  EXPECT_EQ(lobby->Mode(), GuildLobbyPageMode::ViceGuildMasterNormal);
  lobby->_memberManageButton->SimulateClickOnce();
  ASSERT_NE(RowOf(lobby, others[1]), nullptr);
  EXPECT_FALSE(Shown(RowOf(lobby, others[1])->_kickButton)) << "a vice master is not offered another vice";
  // DoKick is called past the hidden button, so the server's own rule is what is tested. A refusal
  // has to change nothing: the role stays, one box shows the error, and the guild is loaded again
  // with the other vice master still in it.
  lobby->DoKick(others[1]);
  ASSERT_TRUE(Settle(lobby));
  EXPECT_EQ(RoleOnServer(others[1]), "viceGuildMaster");
  const auto boxes = CGlobalManager::UIUtility()->OpenBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(lobby->State(), CL_GuildPage_GuildLobby::LoadState::Ready) << "fetched again";
  EXPECT_NE(RowOf(lobby, others[1]), nullptr);
  // A vice master has a normal mode of its own but shares this manage mode with the master, and
  // the mode has to survive the reload.
  EXPECT_EQ(lobby->Mode(), GuildLobbyPageMode::GuildMasterManage);
}

TEST_F(GuildPageTest, AMasterAloneDismissesTheGuildAfterAsking) {
  std::vector<int64_t> others;
  // With no roles and no applicants the master is the only member, which is when the own row
  // offers to dismiss the guild; with others in it that button is absent.
  const int64_t gid = GuildWith({}, 0, others);
  ASSERT_NE(gid, 0);
  StartLobby();
  CL_GuildPage_GuildLobby* lobby = OpenOwnLobby();
  ASSERT_NE(lobby, nullptr);
  auto* own = RowOf(lobby, std::stoll(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId));
  ASSERT_NE(own, nullptr);
  ASSERT_TRUE(Shown(own->_dismissButton));
  own->_dismissButton->SimulateClickOnce();
  Answer(false);
  ASSERT_TRUE(Settle(lobby));
  EXPECT_TRUE(CGlobalManager::PlayerInfo()->AccountInfo()->IsInAGuild());
  own->_dismissButton->SimulateClickOnce();
  Answer(true);
  ASSERT_TRUE(Settle(lobby));
  bool gone = false;
  OnServer([&](server::GameDatabase::Transaction& t) { gone = !t.Prepare("SELECT 1 FROM guilds WHERE id = ?").Bind(1, gid).Step(); });
  EXPECT_TRUE(gone);
  EXPECT_FALSE(CGlobalManager::PlayerInfo()->AccountInfo()->IsInAGuild());
  ASSERT_TRUE(StepUntil([&] { return page->_joinGuildPage->IsShowing() && !Loading(); }));
}

TEST_F(GuildPageTest, TheIconEditorChangesTheCallersIconAndHandsItBackOnBackWhenCreating) {
  StartLobby();
  ASSERT_NE(OpenJoinPage(), nullptr);
  CL_GuildPage_EditGuildIcon* editor = page->_editGuildIconPage.Get();
  ASSERT_NE(editor, nullptr);
  const std::string before = CLobbyManager::History()->CurrentUrl().url;
  // The record is shared: the editor works on the caller's object and not on a copy, so the test
  // can watch icon change while the editor is open. The callback stores copies, so handed keeps
  // the state at the moment of each call.
  auto icon = std::make_shared<GuildIcon>();
  std::vector<GuildIcon> handed;
  CL_GuildPage::GuildURLParam param;
  param.GuildIcon = icon;
  param.EditIconCallBack = [&](const GuildIcon& i) { handed.push_back(i); };
  page->GoToEditGuildIconPage(param);
  StepFrames(3);
  ASSERT_TRUE(editor->IsShowing());
  EXPECT_FALSE(page->_noGuild->activeSelf());
  // The settings' options in their order, the record's own ones chosen.
  auto ids = [](const std::vector<std::shared_ptr<CL_GuildPage_SingleSelectItemModel>>& models) {
    std::vector<std::string> out;
    for (const auto& m : models) out.push_back(m->Id + (m->Selected ? "*" : ""));
    return out;
  };
  EXPECT_EQ(ids(editor->FlagColorModels()), (std::vector<std::string>{"fc0001*", "fc0002", "fc0003"}));
  EXPECT_EQ(ids(editor->BaseShapeModels()), (std::vector<std::string>{"bs0001*", "bs0002"}));
  EXPECT_EQ(editor->EmblemTypeModels().at(2)->ImageAssetId, "symbol_p3");
  EXPECT_TRUE(editor->EmblemTypeModels().at(2)->Color == engine::Color(1, 1, 1, 1));
  engine::Color blue;
  ASSERT_TRUE(engine::ColorUtility::TryParseHtmlString("#2f7bd9", blue));
  EXPECT_EQ(editor->FlagColorModels().at(1)->Color, blue);

  // Pressing the second flag option changes the caller's record at once and the preview.
  CL_GuildPage_SingleSelectItemScrollViewItem* second = editor->_flagColorLayout->TryGetViewItem(1);
  ASSERT_NE(second, nullptr);
  second->_selectButton->SimulateClickOnce();
  StepFrames(2);
  EXPECT_EQ(icon->FlagColorId, "fc0002");
  EXPECT_EQ(ids(editor->FlagColorModels()), (std::vector<std::string>{"fc0001", "fc0002*", "fc0003"}));
  EXPECT_EQ(editor->_guildIconControl->_flagImage->color(), blue);
  EXPECT_TRUE(editor->_flagColorLayout->TryGetViewItem(1)->_selectedMarker->activeSelf());

  // Back hands the changed record over, stays on the address and removes the hooks.
  ASSERT_TRUE(editor->HooksInstalled());
  CL_TopBackBtn* back = manager->TopMenu->BackButton.Get();
  ASSERT_NE(back, nullptr);
  back->OnPressed();
  StepFrames(2);
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0].FlagColorId, "fc0002");
  EXPECT_EQ(CLobbyManager::History()->CurrentUrl().url, before);
  EXPECT_FALSE(editor->HooksInstalled());
  EXPECT_FALSE(static_cast<bool>(back->PreBackHook));

  // Editing a guild's icon installs no hook; an id the settings lack chooses nothing.
  auto odd = std::make_shared<GuildIcon>();
  odd->BaseId = "bs9999";
  param.GuildIcon = odd;
  param.CreateGuildPageMode = CL_GuildPage::GuildURLParam::CreateGuildPageModeType::Edit;
  page->GoToEditGuildIconPage(param);
  StepFrames(2);
  EXPECT_FALSE(editor->HooksInstalled());
  EXPECT_EQ(ids(editor->BaseShapeModels()), (std::vector<std::string>{"bs0001", "bs0002"}));
  editor->_nextStepButton->SimulateClickOnce();
  ASSERT_EQ(handed.size(), 2u);
  EXPECT_EQ(handed[1].BaseId, "bs9999");
}

TEST_F(GuildPageTest, TheCreateFormChecksTheCostAsksAndFoundsTheGuild) {
  SetCoins("", 500);
  StartLobby();
  ASSERT_NE(OpenJoinPage(), nullptr);
  // The guild page calls its help page from the top menu.
  CL_TopMenu_IntructionBtn* help = CLobbyManager::Instance()->TopMenu->IntructionBtn.Get();
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->Category(), "Social");
  EXPECT_EQ(help->PageName(), "Guild");
  auto* blur = engine::GameObject::Create("Blur")->AddComponent<QvCameraPauseBlurRenderer>();
  StepFrames(1);
  ASSERT_FALSE(graphics_testing::AskedToBlur(blur));
  page->_createGuildTitleButton->SimulateClickOnce();
  EXPECT_TRUE(graphics_testing::AskedToBlur(blur)) << "each switch of sub-page blurs the scene behind";
  StepFrames(2);
  CL_GuildPage_CreateGuild* form = page->_createGuildPage.Get();
  ASSERT_TRUE(form && form->IsShowing());
  EXPECT_TRUE(page->_createGuildTitle->activeSelf()) << "the create tab's header marks it";
  EXPECT_FALSE(page->_joinGuildTitle->activeSelf());
  EXPECT_EQ(form->Mode(), CL_GuildPage_CreateGuild::PageMode::Create);
  // The creation cost is split in two: the guild coins are shown as a number of their own, and the
  // remaining items, here 2 of _Item_Herb, go to the cost list.
  EXPECT_EQ(form->CreateGuildCoinCost(), 1000) << "the guild coins of the creation cost";
  ASSERT_EQ(form->CreateGuildCost().size(), 1u) << "the other entries of the creation cost";
  EXPECT_EQ(form->CreateGuildCost()[0].ItemId, "_Item_Herb");
  EXPECT_EQ(form->_coinCostText->text(), "1000");
  // The item cost list shows them in its item views, one entry each; the views past them hide.
  CUI_SimpleItemList* costs = form->_itemCostList.Get();
  ASSERT_TRUE(costs);
  ASSERT_EQ(costs->_itemViews.size(), 3u);
  EXPECT_TRUE(costs->_itemViews[0]->gameObject()->activeSelf());
  EXPECT_EQ(costs->_itemViews[0]->Item()->m_id, "_Item_Herb");
  EXPECT_EQ(costs->_itemViews[0]->Text(), "2");
  EXPECT_FALSE(costs->_itemViews[1]->gameObject()->activeSelf());
  EXPECT_FALSE(costs->_itemViews[2]->gameObject()->activeSelf());
  // A longer list fills every view and leaves the rest out.
  costs->SetData({{"_Item_Iron", "item", 4}, {"_Item_Herb", "item", 5}, {"_Item_Crystal", "item", 6}, {"_Item_Gold", "item", 7}});
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(costs->_itemViews[i]->gameObject()->activeSelf()) << i;
    EXPECT_EQ(costs->_itemViews[i]->Text(), std::to_string(4 + i));
  }
  EXPECT_EQ(costs->_itemViews[2]->Item()->m_id, "_Item_Crystal");
  costs->SetData(form->CreateGuildCost());
  // Typing goes through the width check: 14 one-byte characters fit, a 15th is dropped.
  form->NameInput()->Type("Lantern Watch 12345");
  EXPECT_EQ(form->NameInput()->text(), "Lantern Watch ");
  form->NameInput()->text("");
  const std::string name = "W" + std::to_string(std::hash<std::string>()(base_) % 100000000);
  form->NameInput()->Type(name);
  form->NoticeInput()->text("line one\nline two");

  // Without the guild coins the first lacking item is named and nothing is asked.
  form->_confirmCreateButton->SimulateClickOnce();
  StepFrames(2);
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(BoxTexts()[0], CLocalizationManager::GetString("_ErrorCode.ERROR_MATERIAL_NOT_ENOUGH"));
  CGlobalManager::UIUtility()->OpenBoxes().front()->Dismiss();
  StepFrames(2);

  // With them the cost box asks, and YES founds the guild, taking the coins.
  SetCoins("", 1200);
  // SetCoins wrote to the database, while the form checks the coins the client holds. Without this
  // fetch it would still count 500 and refuse again.
  auto fetch = CGlobalManager::GameServer()->User()->API_Fetch();
  Run(fetch->Request());
  form->_confirmCreateButton->SimulateClickOnce();
  StepFrames(2);
  CUI_CostBox* cost = nullptr;
  // The cost box is looked for as the overlay's last item, and the cast gives null when something
  // else is on top. A dismissed box may still be listed while it closes, and one that has just
  // opened may not take presses yet, so both are ruled out.
  ASSERT_TRUE(StepUntil([&] {
    CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
    cost = overlay ? dynamic_cast<CUI_CostBox*>(overlay->GetLastItem()) : nullptr;
    return cost && !cost->isDismissed() && cost->canPress();
  }));
  cost->Yes->SimulateClickOnce();
  ASSERT_TRUE(StepUntil([&] { return form->Idle() && !Loading() && page->Settled(); }));
  EXPECT_EQ(CoinsOnServer(), 200);
  ASSERT_TRUE(CGlobalManager::PlayerInfo()->AccountInfo()->IsInAGuild());
  CL_GuildPage_GuildLobby* lobby = page->_guildLobbyPage.Get();
  ASSERT_TRUE(StepUntil([&] { return lobby->State() == CL_GuildPage_GuildLobby::LoadState::Ready && !Loading(); }));
  EXPECT_EQ(lobby->ShownGuild()->Name, name);
  EXPECT_EQ(lobby->ShownGuild()->Notice, "line one line two") << "line breaks become spaces";
  EXPECT_EQ(lobby->Mode(), GuildLobbyPageMode::GuildMasterNormal);
  EXPECT_FALSE(form->IsShowing());
  EXPECT_FALSE(form->HooksInstalled());
}

TEST_F(GuildPageTest, TheManageFormAsksOnBackAndRenamesAfterItsCost) {
  std::vector<int64_t> others;
  const int64_t gid = GuildWith({}, 0, others);
  ASSERT_NE(gid, 0);
  // 600 coins pay for one rename at 500 and leave 100. They are set after the guild was founded,
  // so whatever the founding cost does not enter the sum.
  SetCoins("", 600);
  StartLobby();
  CL_GuildPage_GuildLobby* lobby = OpenOwnLobby();
  ASSERT_NE(lobby, nullptr);
  const std::string oldName = lobby->ShownGuild()->Name;
  lobby->_manageButton->SimulateClickOnce();
  StepFrames(2);
  CL_GuildPage_CreateGuild* form = page->_createGuildPage.Get();
  ASSERT_TRUE(form && form->IsShowing());
  EXPECT_EQ(form->Mode(), CL_GuildPage_CreateGuild::PageMode::Edit);
  EXPECT_EQ(form->NameInput()->text(), oldName);

  // Back asks; NO returns to the lobby and sends nothing.
  form->NoticeInput()->text("changed");
  // The form's hook holds the back button and asks whether to save. The changed notice is what is
  // at stake: with NO the lobby comes back and the text typed into the form is dropped.
  manager->TopMenu->BackButton->OnPressed();
  StepFrames(2);
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(BoxTexts()[0], CLocalizationManager::GetString("Lobby.Guild.ConfirmSaveGuildUpdate"));
  Answer(false);
  ASSERT_TRUE(StepUntil([&] { return lobby->State() == CL_GuildPage_GuildLobby::LoadState::Ready && !Loading(); }));
  EXPECT_FALSE(form->IsShowing());
  // This start value is replaced only when a row is read, so a query that finds nothing cannot
  // pass for an unchanged notice.
  std::string notice = "?";
  OnServer([&](server::GameDatabase::Transaction& t) {
    auto q = t.Prepare("SELECT notice FROM guilds WHERE id = ?");
    q.Bind(1, gid);
    if (q.Step()) notice = q.Text(0);
  });
  EXPECT_EQ(notice, "") << "nothing was sent";

  // A new name is saved with the update, then renamed after the rename cost is accepted.
  lobby->_manageButton->SimulateClickOnce();
  StepFrames(2);
  form->NameInput()->text(oldName + "X");
  form->NoticeInput()->text("new\nnotice");
  // A true result says the save was started; the name follows in a paid step, so the test goes on
  // to wait for the cost box.
  ASSERT_TRUE(form->TrySaveChange());
  CUI_CostBox* cost = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
    cost = overlay ? dynamic_cast<CUI_CostBox*>(overlay->GetLastItem()) : nullptr;
    return cost && !cost->isDismissed() && cost->canPress();
  }));
  cost->Yes->SimulateClickOnce();
  ASSERT_TRUE(StepUntil([&] { return form->Idle() && !Loading() && lobby->State() == CL_GuildPage_GuildLobby::LoadState::Ready; }));
  std::string name;
  OnServer([&](server::GameDatabase::Transaction& t) {
    auto q = t.Prepare("SELECT name, notice FROM guilds WHERE id = ?");
    q.Bind(1, gid);
    if (q.Step()) {
      name = q.Text(0);
      notice = q.Text(1);
    }
  });
  EXPECT_EQ(name, oldName + "X");
  EXPECT_EQ(notice, "new notice");
  EXPECT_EQ(CoinsOnServer(), 100) << "the rename's 500 coins";
  EXPECT_FALSE(form->HooksInstalled());
}

TEST_F(GuildPageTest, AGuestAppliesFromTheLobbyAndWithdrawsTheApplication) {
  const std::vector<int64_t> guilds = FoundGuilds(1);
  ASSERT_EQ(guilds.size(), 1u);
  StartLobby();
  ASSERT_NE(OpenJoinPage(), nullptr);
  auto cson = std::make_shared<CSON>();
  // The guild is private, so the guest reaches it by its id in the address and not through a row
  // of the recommendations.
  cson->SetLong("GuildId", guilds[0]);
  CUI_URL::Go("Lobby/Guild/GuildLobby", cson);
  StepFrames(1);
  ASSERT_TRUE(StepUntil([&] { return page->Settled() && !Loading(); }));
  CL_GuildPage_GuildLobby* lobby = page->_guildLobbyPage.Get();
  ASSERT_EQ(lobby->Mode(), GuildLobbyPageMode::Guest);
  EXPECT_TRUE(Shown(lobby->_joinButton));
  EXPECT_FALSE(Shown(lobby->_cancelApplicationButton));

  lobby->_joinButton->SimulateClickOnce();
  StepFrames(2);
  Answer(true);
  ASSERT_TRUE(StepUntil([&] { return Shown(lobby->_cancelApplicationButton) && !Loading(); }));
  EXPECT_FALSE(Shown(lobby->_joinButton)) << "the guild asks for approval: the application waits";
  EXPECT_EQ(lobby->_cancelApplicationText->text(), CLocalizationManager::GetString("Lobby.Guild.CancelApplication"));

  lobby->_cancelApplicationButton->SimulateClickOnce();
  ASSERT_TRUE(StepUntil([&] { return Shown(lobby->_joinButton) && !Loading(); }));
  EXPECT_FALSE(Shown(lobby->_cancelApplicationButton));
  EXPECT_FALSE(CGlobalManager::PlayerInfo()->AccountInfo()->HasPendingOrRejectedGuildRequestTo(guilds[0]));
}

}  // namespace

