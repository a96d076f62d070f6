/*
 * Checks the row model's rules without any widgets: the last-seen steps, the choice between login
 * and logout time, the sort scores and the button sets. Each test builds rows from a small guild
 * whose member ids follow the order of a fixed role table, so an id in a case also tells the role.
 * Viewers are given as text ids and rows as numeric ids, as the model expects.
 */
#include "lobby/social/guild/CL_GuildPage_GuildMemberModel.h"

#include <gtest/gtest.h>

#include "player/CPlayerInfo_CAccountInfo.h"

namespace {

using GmrModel = CL_GuildPage_GuildMemberModel;
using GmrMode = GuildLobbyPageMode;
using GmrRole = GuildMember::GuildRole;
using namespace std::chrono_literals;

// A guild of master 1, vice masters 2 and 3 and members 4 and 5.
std::shared_ptr<Guild> GmrGuildOf(int members = 5) {
  auto g = std::make_shared<Guild>();
  g->Id = 7;
  // The table has five entries and is indexed by the loop below, so members must not exceed 5.
  // Smaller values cut from the end: 1 leaves the master alone, 2 adds one vice master.
  const GmrRole roles[] = {GmrRole::GuildMaster, GmrRole::ViceGuildMaster, GmrRole::ViceGuildMaster, GmrRole::Member, GmrRole::Member};
  for (int i = 0; i < members; ++i) {
    GuildMember m;
    m.Id = i + 1;
    m.Role = roles[i];
    g->Members.push_back(m);
  }
  return g;
}

GmrModel GmrRowOf(const std::shared_ptr<Guild>& g, int64_t id, GmrMode mode) {
  GmrModel m;
  m.Guild = g;
  m.PageMode = mode;
  // The member is copied into the row. An id that is not in the guild leaves GuildMember unset,
  // and the model would then treat the row as a non-member row.
  for (const auto& member : g->Members)
    if (member.Id == id) m.GuildMember = member;
  return m;
}

// The cases sit on both sides of each change of unit: 59900 ms is still 59 seconds and 60 s is 1
// minute, 23 h 59 min is 23 hours and 24 h is 1 day. Nine days and 23 hours stay at 9, which shows
// that days round down.
TEST(GuildMemberRow, PresenceTurnsAtTheWholeMinuteHourAndDay) {
  struct Case {
    std::chrono::milliseconds span;
    const char* key;
    int64_t value;
  } cases[] = {
      {-5s, "Lobby.Guild.Online", 0},
      {0ms, "Lobby.Guild.Online", 0},
      {59900ms, "Lobby.Guild.LastOnlineSecondsFormat", 59},
      {60s, "Lobby.Guild.LastOnlineMinutesFormat", 1},
      {59min + 59s, "Lobby.Guild.LastOnlineMinutesFormat", 59},
      {23h + 59min, "Lobby.Guild.LastOnlineHoursFormat", 23},
      {24h, "Lobby.Guild.LastOnlineDaysFormat", 1},
      {24h * 9 + 23h, "Lobby.Guild.LastOnlineDaysFormat", 9},
  };
  for (const auto& c : cases) {
    const auto p = GmrModel::PresenceFor(c.span);
    EXPECT_EQ(p.key, c.key) << c.span.count();
    EXPECT_EQ(p.value, c.value) << c.span.count();
  }
}

TEST(GuildMemberRow, PresenceIsTimedFromTheLaterOfLoginAndLogoutUnlessOnlineOrOwn) {
  const auto g = GmrGuildOf();
  // A fixed instant instead of the real clock keeps the spans exact: a login set to now minus 2 h
  // is 2 h old on every run.
  const CTime::LocalDateTime now{std::chrono::hours(1000000)};
  auto row = [&](int64_t id, std::chrono::milliseconds loginAgo, std::chrono::milliseconds logoutAgo, bool online) {
    GmrModel m = GmrRowOf(g, id, GmrMode::GuildMember);
    m.UserData = std::make_shared<CPlayerInfo::CFriendList::CFriendUserData>();
    // Writes straight through AccountInfo, so this relies on a newly made CFriendUserData already
    // holding one.
    m.UserData->AccountInfo->LastLoginTime = now - loginAgo;
    m.UserData->AccountInfo->LastLogoutTime = now - logoutAgo;
    m.IsOnline = online;
    return m;
  };
  EXPECT_EQ(row(4, 2h, 5h, false).PresenceAt("1", now).value, 2) << "login after logout";
  EXPECT_EQ(row(4, 5h, 3h, false).PresenceAt("1", now).value, 3) << "logout after login";
  EXPECT_EQ(row(4, 5h, 3h, true).PresenceAt("1", now).key, "Lobby.Guild.Online") << "present in the room";
  // At 50 hours this row would read 2 days if it belonged to someone else, so the online key can
  // only come from the own-row rule.
  EXPECT_EQ(row(4, 50h, 50h, false).PresenceAt("4", now).key, "Lobby.Guild.Online") << "the viewer's own row";
  GmrModel uncached = GmrRowOf(g, 5, GmrMode::GuildMember);
  EXPECT_EQ(uncached.PresenceAt("1", now).key, "Lobby.Guild.Online") << "no user data: no span";
}

TEST(GuildMemberRow, TheViewersOwnRowSortsFirstThenMasterVicesMembersAndRequests) {
  const auto g = GmrGuildOf();
  GmrModel request;
  request.Guild = g;
  // The request's id equals the viewer's id on purpose: the match must not earn the own-row score.
  request.GuildRequest = GuildRequest{9, {}};
  EXPECT_EQ(request.GetSortingScore("9"), 0) << "a request row is never the viewer's own";
  // The viewer here is a plain member, so the top score comes from the row being their own and not
  // from a role.
  EXPECT_EQ(GmrRowOf(g, 5, GmrMode::GuildMember).GetSortingScore("5"), 1000000);
  EXPECT_EQ(GmrRowOf(g, 1, GmrMode::GuildMember).GetSortingScore("5"), 10000);
  EXPECT_EQ(GmrRowOf(g, 2, GmrMode::GuildMember).GetSortingScore("5"), 1000);
  EXPECT_EQ(GmrRowOf(g, 4, GmrMode::GuildMember).GetSortingScore("5"), 1);
}

TEST(GuildMemberRow, ManagementButtonsFollowTheViewersRoleTheRowAndTheMode) {
  using B = GmrModel::Buttons;
  const auto g = GmrGuildOf();
  auto kick = [] { B b; b.kick = true; return b; }();
  auto masterOnVice = [] { B b; b.kick = b.appoint = b.revokeVice = true; return b; }();
  auto masterOnMember = [] { B b; b.kick = b.appoint = b.appointVice = true; return b; }();
  auto detail = [] { B b; b.detail = true; return b; }();
  auto quit = [] { B b; b.quit = true; return b; }();
  // Every case compares the whole button set, so a button too many fails as surely as a missing
  // one. A new field in Buttons joins the comparison through its defaulted operator.
  struct Case {
    const char* what;
    const char* viewer;
    int64_t row;
    GmrMode mode;
    B want;
  } cases[] = {
      {"master manages a vice", "1", 2, GmrMode::GuildMasterManage, masterOnVice},
      {"master manages a member", "1", 4, GmrMode::GuildMasterManage, masterOnMember},
      {"master's own row in a full guild", "1", 1, GmrMode::GuildMasterNormal, B{}},
      {"master's own row while managing", "1", 1, GmrMode::GuildMasterManage, B{}},
      {"vice manages a member", "2", 4, GmrMode::GuildMasterManage, kick},
      {"vice manages another vice", "2", 3, GmrMode::GuildMasterManage, B{}},
      {"vice manages the master", "2", 1, GmrMode::GuildMasterManage, B{}},
      {"member looks at a member", "4", 5, GmrMode::GuildMember, detail},
      {"member's own row", "4", 4, GmrMode::GuildMember, quit},
      {"vice's own row", "2", 2, GmrMode::ViceGuildMasterNormal, quit},
      {"a member forcing the manage mode", "4", 5, GmrMode::GuildMasterManage, B{}},
      {"guest looks at the master", "99", 1, GmrMode::Guest, detail},
      {"master looks at a member", "1", 4, GmrMode::GuildMasterNormal, detail},
  };
  for (const auto& c : cases) EXPECT_EQ(GmrRowOf(g, c.row, c.mode).VisibleButtons(c.viewer), c.want) << c.what;

  // A master alone may dismiss the guild; with another member they may not.
  auto alone = GmrGuildOf(1);
  auto dismiss = [] { B b; b.dismiss = true; return b; }();
  // The same viewer, row and mode are used on both lines; only the member count changes, from 1 to
  // 2. In the second guild the master gets no button at all, since a master cannot quit either.
  EXPECT_EQ(GmrRowOf(alone, 1, GmrMode::GuildMasterNormal).VisibleButtons("1"), dismiss);
  EXPECT_EQ(GmrRowOf(GmrGuildOf(2), 1, GmrMode::GuildMasterNormal).VisibleButtons("1"), B{});

  // Request rows answer only while approving, and never offer member actions.
  GmrModel request;
  request.Guild = g;
  request.GuildRequest = GuildRequest{9, {}};
  // The viewer is the guild's master throughout, so the empty sets are due to the mode and not to
  // missing rights.
  for (GmrMode mode : {GmrMode::GuildMasterNormal, GmrMode::GuildMasterManage, GmrMode::Guest}) {
    request.PageMode = mode;
    EXPECT_EQ(request.VisibleButtons("1"), B{}) << static_cast<int>(mode);
  }
  request.PageMode = GmrMode::GuildMasterApprove;
  auto answer = [] { B b; b.accept = b.reject = true; return b; }();
  EXPECT_EQ(request.VisibleButtons("1"), answer);
}

}  // namespace
