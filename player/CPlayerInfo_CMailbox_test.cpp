// The mailbox: the "_mailbox" section's writer, the start-time filter of the listed mails, and
// fetching and collecting against the local game server.
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/app/GlobalTestSupport.h"
#include "engine/base/Debug.h"
#include "net/CGameServer_Mailbox.h"
#include "net/CGameServer_User.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CMailbox.h"
#include "player/PlayerServerTestSupport.h"

namespace {

using Mailbox = CPlayerInfo::CMailbox;
using EItemType = CPlayerInfo::CInventory::EItemType;
using EInventoryType = CPlayerInfo::CInventory::EInventoryType;

class MailboxWriterTest : public client_testing::GlobalManagerFixture {
 protected:
  void SetUp() override {
    GlobalManagerFixture::SetUp();
    Boot();
  }
  // Gives the section's writer a limited number of frames to finish. Ten do for small sections;
  // the large ones below pass 1000, since their reading is spread over frames.
  void Merge(const std::string& section, int frames = 10) {
    auto task = CGlobalManager::Instance()->StartCoroutine(CGlobalManager::GameServer()->Mailbox()->OnSaveModified(section));
    for (int i = 0; i < frames && !task.IsDone(); ++i) Step();
    ASSERT_TRUE(task.IsDone());
  }
  static Mailbox& Box() { return *CGlobalManager::PlayerInfo()->Mailbox(); }
  static std::vector<std::string> Ids(const std::vector<Mailbox::CMail>& mails) {
    std::vector<std::string> ids;
    for (const auto& m : mails) ids.push_back(m.Id);
    return ids;
  }
};

// Two sections in a row: the first fills both lists and sets the mark, the second mixes adds with
// removes and leaves notifyUpdate out.
TEST_F(MailboxWriterTest, AddsRunBeforeRemovesAndTheMarkFollowsEachSection) {
  Merge(R"({"clear":true,"notifyUpdate":true,"mailbox":[
      {"id":"a","title":"A","items":[{"itemId":"_Unit_Aria","type":"unit","quantity":1},
                                     {"itemId":"_Item_Herb","type":"potion","quantity":2}]},
      {"id":"b","timeStart":"","timeEnd":""},
      {"id":"c"}],
    "mailboxHistory":[{"id":"h","timeStart":4102444800000}]})");
  EXPECT_TRUE(Box().AnyUpdate());
  EXPECT_EQ(Ids(Box().GetAllMail()), (std::vector<std::string>{"a", "b", "c"}));
  const auto a = Box().GetAllMail().front();
  ASSERT_EQ(a.Items.size(), 2u);
  EXPECT_EQ(a.Items[0].Type, EItemType::unit);
  EXPECT_EQ(a.Items[1].Type, EItemType::item) << "a kind of no known name";
  // "a" was sent without times, so its range is as wide as it can be. The minimum start is also
  // what lets it pass the filter in GetAllMail.
  EXPECT_EQ(a.TimeStart, CTime::MinValue);
  EXPECT_EQ(a.TimeEnd, Mailbox::kTimeMax);
  EXPECT_EQ(Ids(Box().GetAllMailHistory()), (std::vector<std::string>{"h"})) << "history is listed whatever its times";
  // This start lies in the year 2100. A current mail with it would stay hidden until then, but the
  // history isn't filtered.
  EXPECT_EQ(Box().GetAllMailHistory().front().TimeStart, CTime::DateTimeParseFromJsTime(int64_t{4102444800000}))
      << "a time sent as a number";

  // Added and removed in one section: removed. A section without new mail clears the mark.
  Merge(R"({"mailbox":[{"id":"d"}],"mailboxRemove":[{"id":"d"},{"id":"a"},{"id":"never"}],
            "mailboxHistoryRemove":[{"id":"h"}]})");
  // From a, b, c the section adds "d", then removes "d" and "a", which leaves b and c. The removal
  // of "never", which was not cached, does no harm.
  EXPECT_EQ(Ids(Box().GetAllMail()), (std::vector<std::string>{"b", "c"}));
  EXPECT_TRUE(Box().GetAllMailHistory().empty());
  EXPECT_FALSE(Box().AnyUpdate());
}

TEST_F(MailboxWriterTest, AMalformedSectionIsLoggedAndChangesNothing) {
  // Sets both things a refused section could disturb: a cached mail and the new-mail mark.
  Merge(R"({"notifyUpdate":true,"mailbox":[{"id":"a"}]})");
  // The errors lie at different depths: the top level, a list, a mail, an item, or the punctuation
  // after or between values. Many rows hold a well-formed mail "x" ahead of the error, so a writer
  // that stored mails while still reading would leave "x" behind. The quantity 3000000000 is
  // refused because a signed 32-bit integer ends at 2147483647.
  const char* bad[] = {R"([1,2])", R"({"mailbox":{"id":"x"}})", R"({"mailbox":[{"id":"x","items":[{"quantity":"9"}]}]})",
                       R"({"clear":"yes"})", R"({"mailbox":[{"id":"x"}],"mailboxRemove":[7]})",
                       R"({"mailbox":[{"id":"x","items":[{"quantity":3000000000}]}]})",  // beyond 32 bits
                       R"({"mailbox":[{"id":"x","items":[null,{"quantity":1}]}]})",
                       R"({"mailbox":[{"id":"x"}]} trailing)", R"({"mailbox":[{"id":"x"},]})",
                       R"({"mailbox":[{"id":"x"} {"id":"y"}]})", R"({"mailbox":[{"id":"x"}],"clear":true,})",
                       R"({"mailbox":[{"id":"x"}],"mailboxHistory":[{"id":"h","title":[7]}]})"};
  for (const char* section : bad) {
    engine::LogCapture log;
    Merge(section);
    EXPECT_TRUE(log.Contains("_mailbox section")) << section;
    EXPECT_EQ(Ids(Box().GetAllMail()), (std::vector<std::string>{"a"})) << section;
    // The bad sections don't set notifyUpdate, and an accepted one of that kind would clear the
    // mark. That it still stands shows that nothing was applied.
    EXPECT_TRUE(Box().AnyUpdate()) << section;
  }
}

// A large section is read over several frames; a bad mail at its very end still refuses it whole.
TEST_F(MailboxWriterTest, ALargeSectionIsReadWholeOrNotAtAll) {
  // Builds a section of the given size. Ids start at m1000 so that they all have four digits and
  // their text order matches their number order, and each mail's quantity equals its index. With
  // badLast, only the last mail is spoiled.
  auto section = [](int mails, bool badLast) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < mails; ++i)
      list.push_back({{"id", "m" + std::to_string(1000 + i)}, {"title", "A gift"},
                      {"items", {{{"itemId", "_Item_Herb"}, {"type", "item"}, {"quantity", i}}}}});
    if (badLast) list.back()["items"][0]["quantity"] = "many";
    return nlohmann::json{{"clear", true}, {"notifyUpdate", true}, {"mailbox", list},
                          {"mailboxRemove", {{{"id", "m1000"}}}}}.dump();
  };
  Merge(R"({"notifyUpdate":true,"mailbox":[{"id":"a"}]})");
  {
    engine::LogCapture log;
    Merge(section(1500, true), 1000);
    EXPECT_TRUE(log.Contains("_mailbox section is malformed"));
  }
  // The refused section began with a clear, yet "a" is still there: the clear waits until the last
  // mail has been read.
  EXPECT_EQ(Ids(Box().GetAllMail()), (std::vector<std::string>{"a"}));

  Merge(section(1500, false), 1000);
  // The ids run from m1000 to m2499. The clear drops "a" and the remove takes m1000, so 1499 mails
  // are left, from m1001 to m2499, whose quantity is its index 1499.
  const auto mails = Box().GetAllMail();
  ASSERT_EQ(mails.size(), 1499u) << "all added, then the one removed";
  EXPECT_EQ(mails.front().Id, "m1001");
  EXPECT_EQ(mails.back().Items.at(0).Quantity, 1499);
}

// However the text is laid out, the writer merges exactly what the whole-text reader reads.
TEST_F(MailboxWriterTest, TheWriterMergesWhatTheSectionReaderReads) {
  // Layouts that could mislead a reader working piece by piece: a repeated "mailbox" key, a null
  // list, brackets and commas inside ids, loose spacing, and a nested "mailbox" that belongs to
  // another field and must not add the mail "no".
  const char* sections[] = {
      R"({"clear":true,"mailbox":[{"id":"x"}],"mailbox":[{"id":"y"}]})",
      R"({"clear":true,"mailbox":[{"id":"x"}],"mailbox":[{"id":"y"}]})",
      R"({"clear":true,"mailbox":null,"mailboxHistory":[{"id":"h"}]})",
      R"( {"clear":true , "mailbox" : [ {"id":"a,]}"} , {"id":"b"]"} ] } )",
      R"({"clear":true,"mailbox":[{"id":"x","extra":{"mailbox":[{"id":"no"}]}}]})",
  };
  for (const char* section : sections) {
    Merge(R"({"clear":true,"mailbox":[{"id":"before"}]})");
    CGameServer::CMailbox::ModifiedSave read;
    const bool ok = CGameServer::CMailbox::ReadSection(section, read);
    // If the whole-text reader refuses the section, the writer must too, and "before" stays
    // cached. Otherwise the ids it read are expected, sorted because the mailbox lists by id.
    std::vector<std::string> expected{"before"};
    if (ok) {
      expected.clear();
      for (const auto& m : read.mailbox) expected.push_back(m.id);
      std::sort(expected.begin(), expected.end());
    }
    Merge(section);
    EXPECT_EQ(Ids(Box().GetAllMail()), expected) << section;
    if (ok) EXPECT_EQ(Box().GetAllMailHistory().size(), read.mailboxHistory.size()) << section;
  }
}

TEST_F(MailboxWriterTest, AMailIsListedOnlyOnceItsStartHasPassed) {
  const auto device = CGameServer::Instant(std::chrono::milliseconds(1767000000000LL));
  CGameServer::SetDeviceClock([&] { return device; });
  Step();
  Mailbox::CMail mail;
  mail.Id = "timed";
  // The mail starts at exactly the server's present time, the edge of the strict comparison in
  // GetAllMail.
  mail.TimeStart = CGameServer::ServerTime();
  Box().CacheMail(mail);
  EXPECT_TRUE(Box().GetAllMail().empty()) << "a start equal to the server time";
  auto later = device + std::chrono::seconds(1);
  CGameServer::SetDeviceClock([later] { return later; });
  Step();
  // Only the clock moved, by one second; the cached mail wasn't touched.
  EXPECT_EQ(Box().GetAllMail().size(), 1u);
  Box().RemoveCachedMail("not-there");
  EXPECT_EQ(Box().GetAllMail().size(), 1u);
  // The clock is set through a static call, so without this the test's own lambda would stay
  // installed after the test ends.
  CGameServer::SetDeviceClock(nullptr);
}

class MailboxServerTest : public playertest::LocalServerFixture {
 protected:
  // The login server answers first, and the id and pass in its message are what the game server's
  // login is given.
  void LogIn(const std::string& account) {
    CLoginServer* login = CGlobalManager::LoginServer();
    auto request = login->API_Login();
    RunUntilDone(login->StartCoroutine(request->Request(nlohmann::json{{"id", account}, {"code", ""}}.dump(), "")));
    ASSERT_FALSE(request->isError()) << request->ToString();
    nlohmann::json mess = nlohmann::json::parse(request->mess.value_or("{}"));
    auto game = CGlobalManager::GameServer()->User()->API_Login();
    Run(game->Request(mess.at("id").get<std::string>(), mess.at("pass").get<std::string>(), true));
    ASSERT_FALSE(game->isError()) << game->ToString();
  }
  // Returns only the error text, for the calls whose reply doesn't matter.
  std::string Collect(std::vector<std::string> ids) {
    auto collect = CGlobalManager::GameServer()->Mailbox()->API_Collect();
    Run(collect->Request(std::move(ids)));
    return collect->err;
  }
  static int32_t Coins() {
    return CPlayerInfo::CurrentInventory().ItemCount("_Item_GCoin_001", EItemType::item, EInventoryType::REGULAR);
  }
};

// The refusals come first, since a successful collect changes the mailbox, the history and the
// coins that they are checked against.
TEST_F(MailboxServerTest, AMailIsCollectedOnceAndMovesToTheHistory) {
  LogIn("mail-a");
  auto fetch = CGlobalManager::GameServer()->Mailbox()->API_Fetch();
  Run(fetch->Request());
  ASSERT_FALSE(fetch->isError()) << fetch->ToString();
  Mailbox& box = *CGlobalManager::PlayerInfo()->Mailbox();
  ASSERT_EQ(box.GetAllMail().size(), 1u);
  EXPECT_TRUE(box.AnyUpdate());
  const std::string id = box.GetAllMail()[0].Id;
  const int32_t coins = Coins();

  EXPECT_EQ(Collect({"a", "b"}), "ERROR_MAIL_NOT_FOUND");
  std::string sent;
  // The loop keeps the last matching request. All ids travel as one JSON array in the single field
  // mailId.
  for (auto& r : srv_.Requests())
    if (r.path == "UserMailbox/API_collect") sent = r.form.at("mailId");
  EXPECT_EQ(sent, R"(["a","b"])");
  // The first id is real and could be collected alone; paired with an unknown one it must pay
  // nothing, so the balance stays the same.
  EXPECT_EQ(Collect({id, "b"}), "ERROR_MAIL_NOT_FOUND") << "one bad id refuses them all";
  EXPECT_EQ(Coins(), coins);

  auto collect = CGlobalManager::GameServer()->Mailbox()->API_Collect();
  Run(collect->Request({id}));
  ASSERT_FALSE(collect->isError()) << collect->ToString();
  ASSERT_TRUE(collect->Respond);
  ASSERT_EQ(collect->Respond->itemAdded.size(), 2u);
  EXPECT_EQ(collect->Respond->itemAdded[0].ToClientItem().ItemId, "_Item_GCoin_001");
  EXPECT_EQ(Coins(), coins + 500);
  EXPECT_TRUE(box.GetAllMail().empty());
  ASSERT_EQ(box.GetAllMailHistory().size(), 1u);
  // The mark follows each section, and the one that moved this mail to the history brought no new
  // mail.
  EXPECT_FALSE(box.AnyUpdate());

  // A collected mail gives another error than an unknown one, so the server still knows it after
  // it has left the current list.
  EXPECT_EQ(Collect({id}), "ERROR_MAIL_COLLECTED");
  EXPECT_EQ(Coins(), coins + 500);
}

}  // namespace
