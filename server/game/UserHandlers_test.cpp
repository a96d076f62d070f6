// A rename on the server costs what the edition says: one name-change card, taken by the rename,
// unless the edition renames for free. A rename without the card is refused through the real
// envelope and changes nothing; a message change needs no card.
#include <gtest/gtest.h>

#include <chrono>

#include <string>
#include <vector>

#include "player/CPlayerInfo_CInventory.h"
#include "server/game/ForgedRequestTestSupport.h"
#include "server/game/MailStore.h"
#include "server/game/PlayerStore.h"

namespace {

constexpr const char* kCard = "_Item_NameChangeCard";

class RenameCostTest : public servertest::ForgedRequestFixture {
 protected:
  void TearDown() override {
    srv_.SetFreeRename(false);
    ForgedRequestFixture::TearDown();
  }
  std::shared_ptr<CGameServer::ServerRespond> Rename(const std::string& name) {
    return Send("User/API_modify", {{"name", name}});
  }
  void GiveCards(int32_t count) {
    OnServer([&](server::GameDatabase::Transaction& t) {
      server::PlayerStore::AddItem(t, PlayerId(), kCard, "item", count);
    });
  }
  int32_t Cards() {
    int32_t n = 0;
    OnServer([&](server::GameDatabase::Transaction& t) {
      n = server::PlayerStore::FindItem(t, PlayerId(), kCard, "item").value_or(server::PlayerStore::Item{}).quantity;
    });
    return n;
  }
  std::string Name() { return CGlobalManager::PlayerInfo()->AccountInfo()->PlayerName(); }
};

TEST_F(RenameCostTest, ARenameTakesOneCardAndIsRefusedWithoutOne) {
  const std::string before = Holdings(), name = Name();
  EXPECT_EQ(Rename("Nocard")->err, "ERROR_MATERIAL_NOT_ENOUGH");
  EXPECT_EQ(Holdings(), before);
  EXPECT_EQ(Name(), name);

  GiveCards(1);
  auto renamed = Rename("Withcard");
  ASSERT_FALSE(renamed->isError()) << renamed->ToString();
  EXPECT_EQ(Name(), "Withcard");
  EXPECT_EQ(Cards(), 0);
  EXPECT_EQ(CGlobalManager::PlayerInfo()->Inventory()->ItemCount(kCard, CPlayerInfo::CInventory::EItemType::item,
                                                                  CPlayerInfo::CInventory::EInventoryType::REGULAR),
            0)
      << "the reply tells the client the card is spent";

  const std::string spent = Holdings();
  EXPECT_EQ(Rename("Again")->err, "ERROR_MATERIAL_NOT_ENOUGH");
  EXPECT_EQ(Holdings(), spent);
  // A refused name costs nothing; a message alone needs no card.
  GiveCards(1);
  EXPECT_EQ(Rename("<b>x</b>")->err, "ERROR_PLAYER_NAME_NOT_ALLOWED");
  EXPECT_EQ(Cards(), 1);
  EXPECT_FALSE(Send("User/API_modify", {{"message", "hello"}})->isError());
  EXPECT_EQ(Cards(), 1);
}

TEST_F(RenameCostTest, AnEditionThatRenamesForFreeTakesNoCard) {
  srv_.SetFreeRename(true);
  auto renamed = Rename("Freename");
  ASSERT_FALSE(renamed->isError()) << renamed->ToString();
  EXPECT_EQ(Name(), "Freename");
  EXPECT_EQ(Cards(), 0);
}

}  // namespace

namespace {

// The profile's message changes a few times a game day, and a title is shown only when it is a
// title the player holds: each refusal comes through the real envelope and changes nothing.
class ProfileRulesTest : public servertest::ForgedRequestFixture {
 protected:
  void TearDown() override {
    srv_.SetDailyMessageCount(2);
    ForgedRequestFixture::TearDown();
  }
  void Give(const char* item) {
    OnServer([&](server::GameDatabase::Transaction& t) { server::PlayerStore::AddItem(t, PlayerId(), item, "item", 1); });
  }
  static std::string Message() { return CGlobalManager::PlayerInfo()->AccountInfo()->PlayerMessage(); }
};

TEST_F(ProfileRulesTest, TheMessageChangesOnlyAsOftenADayAsTheEditionAllows) {
  for (const char* text : {"first", "second"}) {
    auto r = Send("User/API_modify", {{"message", text}});
    ASSERT_FALSE(r->isError()) << r->ToString();
    EXPECT_EQ(Message(), text);
  }
  EXPECT_EQ(CGlobalManager::PlayerInfo()->Inventory()->ItemCount("_Flag_MessageChange", CPlayerInfo::CInventory::EItemType::flag,
                                                                  CPlayerInfo::CInventory::EInventoryType::DAILY),
            2)
      << "the client learns the day's count from the reply";
  const std::string before = Holdings();
  EXPECT_EQ(Send("User/API_modify", {{"message", "third"}})->err, "ERROR_MESSAGE_CHANGE_EXPIRED");
  EXPECT_EQ(Holdings(), before);
  EXPECT_EQ(Message(), "second");
  // A refused rename in the same request costs no change of the day either.
  srv_.SetDailyMessageCount(3);
  EXPECT_EQ(Send("User/API_modify", {{"name", "Nocard"}, {"message", "third"}})->err, "ERROR_MATERIAL_NOT_ENOUGH");
  EXPECT_EQ(Holdings(), before);
  EXPECT_FALSE(Send("User/API_modify", {{"message", "third"}})->isError());
}

TEST_F(ProfileRulesTest, OnlyAHeldTitleItemIsShownAsTheTitle) {
  const std::string title = CGlobalManager::PlayerInfo()->AccountInfo()->Title.TitleId;
  Give(kCard);  // held, but no title; the gold title is not held
  struct Case {
    const char* id;
    const char* err;
  } cases[] = {{"_Item_Title_Gold", "ERROR_ITEM_NOT_FOUND"}, {kCard, "ERROR_ITEM_NOT_FOUND"}, {"_Item_NoSuchTitle", "ERROR_ITEM_NOT_FOUND"}};
  for (const auto& c : cases) {
    const std::string before = Holdings();
    EXPECT_EQ(Send("User/API_modify", {{"title", c.id}})->err, c.err) << c.id;
    EXPECT_EQ(Holdings(), before) << c.id;
    EXPECT_EQ(CGlobalManager::PlayerInfo()->AccountInfo()->Title.TitleId, title) << c.id;
  }
  Give("_Item_Title_Gold");
  auto shown = Send("User/API_modify", {{"title", "_Item_Title_Gold"}});
  ASSERT_FALSE(shown->isError()) << shown->ToString();
  EXPECT_EQ(CGlobalManager::PlayerInfo()->AccountInfo()->Title.TitleId, "_Item_Title_Gold");
}

}  // namespace

namespace {

class WelcomeMailTest : public servertest::ForgedRequestFixture {
 protected:
  std::vector<std::string> Titles(int64_t player) {
    std::vector<std::string> titles;
    OnServer([&](server::GameDatabase::Transaction& t) {
      auto q = t.Prepare("SELECT title FROM user_mails WHERE player_id = ?1 AND mail_id = 'mail_welcome'");
      q.Bind(1, player);
      while (q.Step()) titles.push_back(q.Text(0));
    });
    return titles;
  }
};

// The welcome mail is written once, in the language of the first request that asks for it: the
// login's, which names the player's language, before the mailbox's, which names none.
TEST_F(WelcomeMailTest, TheWelcomeMailIsWrittenOnceInTheLanguageTheLoginGave) {
  EXPECT_EQ(Titles(PlayerId()), (std::vector<std::string>{"欢迎"})) << "a fresh client logs in in simplified Chinese";
  const int64_t other = PlayerId() + 1000;
  OnServer([&](server::GameDatabase::Transaction& t) {
    t.Prepare("INSERT INTO players (id, account, created_ms) VALUES (?1, 'welcome-mail-test', 0)").Bind(1, other).Run();
    server::EnsureWelcomeMail(t, other, "en");
    server::EnsureWelcomeMail(t, other, "zh-cn");
  });
  EXPECT_EQ(Titles(other), (std::vector<std::string>{"Welcome"}));
}

}  // namespace

namespace {

// The profile's "Days logged in" is the regular flag the server raises on the first login of
// each game day: a new account has logged in on one day, a second login that day counts nothing.
class LoginDaysTest : public servertest::ForgedRequestFixture {
 protected:
  int32_t LoginDays() {
    int32_t n = 0;
    OnServer([&](server::GameDatabase::Transaction& t) {
      n = server::PlayerStore::FindItem(t, PlayerId(), "_Flag_Login", "flag").value_or(server::PlayerStore::Item{}).quantity;
    });
    return n;
  }
};

TEST_F(LoginDaysTest, EachGameDaysFirstLoginCountsOneDay) {
  EXPECT_EQ(LoginDays(), 1) << "the day of the account's first login";
  ASSERT_EQ(LogIn(account_), std::to_string(PlayerId()));
  EXPECT_EQ(LoginDays(), 1) << "a second login on the same day";
  OnServer([&](server::GameDatabase::Transaction& t) {
    const int64_t now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    server::PlayerStore::Account account = server::PlayerStore::Load(t, PlayerId(), now);
    account.lastLoginMs -= 24LL * 3600 * 1000;
    server::PlayerStore::Store(t, account);
  });
  ASSERT_EQ(LogIn(account_), std::to_string(PlayerId()));
  EXPECT_EQ(LoginDays(), 2) << "the first login of the next day";
}

}  // namespace
