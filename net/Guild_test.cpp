// Guild records and the rules a guild's texts follow before they are sent.
#include "net/Guild.h"

#include <gtest/gtest.h>

#include "net/CGameServer_Guild.h"

namespace {

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Pins each limit from both sides, so a change to the counting rule or to a default limit shows up
// here. Nine CJK characters weigh 9 x 1.5 = 13.5 and pass, while ten weigh 15.0 and fail just as
// 15 ASCII letters do.
TEST(Guild, NamesIntroductionsAndNoticesFollowTheirLimits) {
  const std::string cjk = "\xE5\x85\xAC";  // one character outside ASCII: 1.5
  struct Case {
    const char* what;
    // Optional, because a name that is absent is a case of its own, rejected like a blank one.
    std::optional<std::string> name;
    bool valid;
  } names[] = {
      {"14 ASCII", Repeat("a", 14), true},
      {"15 ASCII", Repeat("a", 15), false},
      {"9 CJK (13.5)", Repeat(cjk, 9), true},
      {"10 CJK (15.0)", Repeat(cjk, 10), false},
      {"a tag", std::string("ab<b>cd"), false},
      {"an empty tag", std::string("a<>b"), false},
      {"an unclosed <", std::string("a<bc"), true},
      {"a lone >", std::string("a>bc"), true},
      {"three blanks", std::string("   "), false},
      {"a tab and a newline", std::string("\t\n"), false},
      {"ideographic and no-break spaces", std::string("\u3000\u00a0\u2003"), false},
      {"a name between ideographic spaces", std::string("\u3000ab\u3000"), true},
      {"empty", std::string(), false},
      {"absent", std::nullopt, false},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after one fails, and the row's text
  // tells which it was.
  for (const auto& c : names) EXPECT_EQ(Guild::NameValid(c.name), c.valid) << c.what;

  EXPECT_TRUE(Guild::IntroductionValid(""));
  EXPECT_TRUE(Guild::IntroductionValid(Repeat("a", 30)));
  EXPECT_FALSE(Guild::IntroductionValid(Repeat("a", 31)));
  // 20 x 1.5 = 30 sits exactly on the limit, so the bound is inclusive. The text is 60 bytes long,
  // which shows that characters are weighed and not bytes.
  EXPECT_TRUE(Guild::IntroductionValid(Repeat(cjk, 20)));
  EXPECT_TRUE(Guild::NoticeValid(Repeat("a", 200)));
  EXPECT_FALSE(Guild::NoticeValid(Repeat("a", 201)));
  // Names refuse the same kind of tag; notices are held to their length only as far as these
  // checks go.
  EXPECT_TRUE(Guild::NoticeValid("<b>tags are allowed here</b>"));

  // The limits come from the game constants at the page's set-up.
  const int32_t saved = Guild::GuildNameCharLimit;
  // The limit is a static shared by the whole process, so it must be put back before the test
  // ends. The check in between is an EXPECT for that reason: a failing ASSERT would return early
  // and leave 4 in force for later tests.
  Guild::GuildNameCharLimit = 4;
  EXPECT_FALSE(Guild::NameValid(std::string("abcde")));
  Guild::GuildNameCharLimit = saved;
}

TEST(Guild, AGuildReadsItsMembersRolesAndDates) {
  std::string error;
  // The reply also carries "extra", which the checks below never look at: an unknown key must not
  // make the read fail.
  auto guild = Guild::FromJson(R"({"createdAt":"2026-12-27T04:00:00Z","updatedAt":"2026-12-27T05:00:00",
      "id":9,"name":"Owls","message":"hi","notice":"n","autoAccept":true,"public":true,"type":"pve,,chat",
      "icon":{"flagColorId":"fc0009"},"members":[{"id":5,"dateJoined":1798761600000,"role":"member"},
      {"id":7,"role":"viceGuildMaster"},{"id":8,"role":"guildMaster"}],"requests":[{"id":11,"requestDate":1}],
      "active":true,"memberLimit":30,"memberCount":30,"extra":1})",
                               &error);
  ASSERT_TRUE(guild) << error;
  EXPECT_EQ(guild->Id, 9);
  EXPECT_EQ(guild->GetCacheId(), 9);
  EXPECT_EQ(guild->Introduction, "hi");
  ASSERT_TRUE(guild->Icon);
  EXPECT_EQ(guild->Icon->FlagColorId, "fc0009");
  EXPECT_EQ(guild->Icon->BaseId, "bs0001");  // defaults inside a present icon
  EXPECT_FALSE(guild->Param);
  ASSERT_TRUE(guild->CreatedAt);
  EXPECT_EQ(guild->UpdatedAt.value() - guild->CreatedAt.value(), std::chrono::hours(1));  // no offset: universal
  ASSERT_EQ(guild->Members.size(), 3u);
  EXPECT_EQ(guild->Members[0].Role, GuildMember::GuildRole::Member);
  EXPECT_EQ(guild->Members[1].Role, GuildMember::GuildRole::ViceGuildMaster);
  // Fullness goes by memberCount against memberLimit, 30 of 30, and not by the list, which holds
  // just three members here.
  EXPECT_TRUE(guild->IsFull());
  // Ids are numbers in the reply but are asked for as text, so 5 has to match "5".
  EXPECT_TRUE(guild->IsGuildMember("5"));
  EXPECT_FALSE(guild->IsGuildMember("6"));
  EXPECT_TRUE(guild->IsGuildMaster(std::string("8")));
  EXPECT_TRUE(guild->IsViceGuildMaster("7"));
  EXPECT_FALSE(guild->IsViceGuildMaster("5"));

  // A copy is independent and reads back the same.
  Guild copy = guild->DeepClone();
  copy.Name = "Larks";
  // Drops id 8, the only guildMaster, which is what leaves the copy without a master for the last
  // checks.
  copy.Members.pop_back();
  EXPECT_EQ(guild->Name, "Owls");
  EXPECT_EQ(guild->Members.size(), 3u);
  EXPECT_EQ(copy.CreatedAt, guild->CreatedAt);
  EXPECT_EQ(copy.Members[0].DateJoined, guild->Members[0].DateJoined);
  EXPECT_EQ(copy.Icon->FlagColorId, "fc0009");

  // Without a master nobody given is the master; more members than the limit is full too.
  Guild headless = copy;
  headless.MemberLimit = 1;
  headless.MemberCount = 2;
  EXPECT_TRUE(headless.IsFull());
  EXPECT_FALSE(headless.IsGuildMaster(std::string("5")));
  EXPECT_FALSE(headless.IsGuildMaster(std::string("")));
  // With no master in the guild, an absent id counts as a match, so callers must not take a true
  // result as proof that a player was given.
  EXPECT_TRUE(headless.IsGuildMaster(std::nullopt));
}

// ReadReply returns true when reading failed, so EXPECT_FALSE marks the replies that were read.
TEST(Guild, RepliesThatCannotBeReadFailAndNullListsAreEmpty) {
  using Module = CGameServer::CGuild;
  // Starts with one entry to show that a null list empties the target instead of leaving old
  // content.
  std::vector<Guild> guilds{Guild{}};
  EXPECT_FALSE(Module::ReadReply("null", guilds));
  EXPECT_TRUE(guilds.empty());
  std::vector<int64_t> ids;
  EXPECT_FALSE(Module::ReadReply("[3,4]", ids));
  EXPECT_EQ(ids, (std::vector<int64_t>{3, 4}));
  // Numbers in quotes are not accepted as ids.
  EXPECT_TRUE(Module::ReadReply(R"(["3"])", ids));
  std::vector<UserGuildRequest> requests;
  // The status names are matched without regard to case: "quited" gives QUITED and, below,
  // "joined" gives JOINED.
  EXPECT_FALSE(Module::ReadReply(R"([{"guildId":5,"requestDate":2,"status":"quited"}])", requests));
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Status, UserGuildRequest::ERequestStatus::QUITED);
  GuildStatus status;
  EXPECT_FALSE(Module::ReadReply(R"({"status":"joined","guild":{"id":4}})", status));
  EXPECT_EQ(status.Status, UserGuildRequest::ERequestStatus::JOINED);
  ASSERT_TRUE(status.Guild);
  EXPECT_EQ(status.Guild->Id, 4);

  struct Bad {
    const char* what;
    const char* json;
  } bad[] = {
      {"an id as text", R"({"id":"9"})"},
      {"a bad date", R"({"createdAt":"yesterday"})"},
      {"an unknown role", R"({"members":[{"id":1,"role":"king"}]})"},
      {"no object", "[1]"},
      {"no JSON", "{"},
  };
  for (const auto& b : bad) {
    // A fresh record for each row keeps a failed read from affecting the next one.
    Guild g;
    EXPECT_TRUE(Module::ReadReply(b.json, g)) << b.what;
  }
}

}  // namespace
