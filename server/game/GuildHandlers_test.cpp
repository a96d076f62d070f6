// The guild module's refusals and the account it keeps in step: blank names in Unicode terms are
// refused with nothing changed, and creating, joining and leaving a guild reach the player's
// account in the reply and after a new login.
#include <gtest/gtest.h>

#include "net/CGameServer_Guild.h"
#include "server/game/ForgedRequestTestSupport.h"

namespace {

using Module = CGameServer::CGuild;

class GuildHandlersTest : public servertest::ForgedRequestFixture {
 protected:
  static Module* Api() { return CGlobalManager::GameServer()->Guild(); }
  std::shared_ptr<Module::CAPI_Create> Create(std::string name, bool autoAccept) {
    auto r = Api()->API_Create();
    Run(r->Request(Module::CreateGuildParam{std::move(name), autoAccept, true, "hello", "", {}, "pve"}));
    return r;
  }
  static int32_t AccountGuild() { return CGlobalManager::PlayerInfo()->AccountInfo()->Guild; }
};

TEST_F(GuildHandlersTest, ANameOfBlanksInUnicodeTermsIsRefusedWithNothingChanged) {
  const std::string before = Holdings();
  for (const char* blank : {"\u3000\u3000", "\u00a0", "\u2003 \u2009", "\u205f\u3000", " \t"}) {
    CWebBase::Form form{{"name", blank}, {"message", ""}, {"notice", ""}, {"autoAccept", "false"},
                        {"public", "true"}, {"icon", "{}"}, {"type", "pve"}};
    EXPECT_EQ(Send("Guild/API_create", form)->err, "ERROR_GUILD_NAME_INVALID") << blank;
  }
  EXPECT_EQ(Holdings(), before);
  EXPECT_EQ(AccountGuild(), 0);
}

TEST_F(GuildHandlersTest, CreatingJoiningAndLeavingAGuildReachTheAccount) {
  auto made = Create("O" + player_, true);
  ASSERT_FALSE(made->isError()) << made->ToString();
  ASSERT_TRUE(made->Respond);
  const int32_t guild = static_cast<int32_t>(made->Respond->Id);
  ASSERT_NE(guild, 0);
  EXPECT_EQ(AccountGuild(), guild) << "known from the reply";
  const std::string master = player_;
  ASSERT_EQ(LogIn(account_), master);
  EXPECT_EQ(AccountGuild(), guild) << "known after a new login";

  ASSERT_FALSE(LogIn(account_ + "-member").empty());
  EXPECT_EQ(AccountGuild(), 0);
  auto join = Api()->API_Join();
  Run(join->Request(guild));
  ASSERT_FALSE(join->isError()) << join->ToString();
  EXPECT_EQ(AccountGuild(), guild);
  auto quit = Api()->API_Quit();
  Run(quit->Request());
  ASSERT_FALSE(quit->isError()) << quit->ToString();
  EXPECT_EQ(AccountGuild(), 0);
  ASSERT_FALSE(LogIn(account_ + "-member").empty());
  EXPECT_EQ(AccountGuild(), 0);
}

}  // namespace
