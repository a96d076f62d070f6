/*
 * Checks the time-left rule of a mail on its own, then drives the whole mailbox page against a
 * local game server inside a built lobby. The fixture logs a player in, builds the lobby and steps
 * frames by hand; Open goes through the page's address and waits for the fetch to end. Some tests
 * use the mail the server gives, others write mails straight into the player's mailbox cache and
 * refresh the page without a fetch. Fetch counts serve as evidence of whether a request was
 * started.
 */
#include "lobby/pages/CL_MessagePage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/RuntimeServices.h"
#include "core/device/CPlayerPrefs.h"
#include "engine/app/Application.h"
#include "lobby/pages/DefaultMessageDataSource.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/LobbyShellTestSupport.h"
#include "net/CGameServer.h"
#include "net/CGameServer_Mailbox.h"
#include "ui/popups/CUI_Utility.h"
#include "data/CDatabase.h"
#include "data/CLocalizationManager.h"
#include "player/PlayerServerTestSupport.h"
#include "ui/widgets/CUI_TabButton.h"
#include "ui/widgets/CUI_Tooltip.h"

namespace {

using namespace std::chrono_literals;
using Mail = CPlayerInfo::CMailbox::CMail;
using Stack = CPlayerInfo::CMailbox::CMailBoxItem;
using EItemType = CPlayerInfo::CInventory::EItemType;
using Remain = CMessageData::RemainTime;

TEST(MailRemainTime, TextFollowsTheDaysHoursAndMinutesLeft) {
  struct Case {
    std::chrono::milliseconds left;
    Remain want;
  };
  // At most the two largest units are kept: 48h + 5h + 10min gives 2 days and 5 hours, and 24h +
  // 30min gives just 1 day because no full hour is left. Less than a full minute already counts as
  // expired, as does a negative time.
  const Case cases[] = {
      {48h + 5h + 10min, {"DayHour", {2, 5}}},
      {48h, {"Day", {2}}},
      {24h + 30min, {"Day", {1}}},
      {3h + 20min, {"HourMinute", {3, 20}}},
      {3h + 30s, {"Hour", {3}}},
      {45min, {"Minute", {45}}},
      {30s, {"Expired", {}}},
      {-2h, {"Expired", {}}},
  };
  for (const Case& c : cases) EXPECT_EQ(CMessageData::RemainTimeOf(c.left), c.want) << c.left.count();
}

// The mailbox page against the local game server, in a lobby shell built as the lobby scene builds
// it, with the page made from the sample content's template.
class MessagePageTest : public playertest::LocalServerFixture {
 protected:
  // Order matters: the resource root points to the temporary folder and the page template is
  // written there before the lobby is built and the page is asked for. The login comes before the
  // build, under the running test's own name.
  void SetUp() override {
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    engine::SystemInfo::SetSystemMemorySize(4096);
    LocalServerFixture::SetUp();
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    lobby_testing::WriteContentTemplate(resources_.path(), "Lobby_MessagePage");
    ASSERT_FALSE(LogIn(::testing::UnitTest::GetInstance()->current_test_info()->name()).empty());
    manager = CLobbySceneBuilder::Build();
    ASSERT_TRUE(StepUntil([&] { return manager->Ready(); }));
    StepFrames(2);
  }
  // The tables and texts are global, and the chest test loads sample ones, so they are dropped
  // here to keep them from reaching later tests.
  void TearDown() override {
    CDatabase::UnloadAll();
    CLocalizationManager::RefreshCache(nullptr);
    LocalServerFixture::TearDown();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
  }

  // Opens the mailbox and waits until the fetch it starts has refreshed the list.
  CL_MessagePage* Open() {
    // The counter is compared with its value before the opening, since the page object can survive
    // from an earlier one.
    const int32_t before = page ? page->FetchCount() : 0;
    CUI_URL::Go("Lobby/Message", nullptr);
    // The page raises its fetch count before the request is sent, so the count alone proves too
    // little; the loading box must be gone too. A reopening inside the fetch interval raises no
    // count and would time out here, so a test must let the interval pass before it calls this
    // again.
    EXPECT_TRUE(StepUntil([&] {
      page = dynamic_cast<CL_MessagePage*>(manager->getPage("Message"));
      return page && page->FetchCount() > before && page->Messages() && !Loading();
    }));
    return page;
  }
  bool Loading() const {
    CUI_Utility* ui = CGlobalManager::UIUtility();
    return ui && !ui->LoadingBoxIdList.empty();
  }
  CPlayerInfo::CMailbox& Mailbox() { return *CGlobalManager::PlayerInfo()->Mailbox(); }
  static Mail MakeMail(std::string id, std::vector<Stack> items, std::optional<std::chrono::milliseconds> endIn) {
    Mail m;
    m.Id = id;
    m.Title = "Title " + id;
    m.Content = "Text " + id;
    m.Items = std::move(items);
    // The end is relative to the server's clock: -1min makes a mail that ended a minute ago, and
    // nullopt leaves it without an end.
    if (endIn) m.TimeEnd = CGameServer::ServerTime() + *endIn;
    return m;
  }
  std::vector<std::string> Ids(const std::vector<CMessageData>& models) {
    std::vector<std::string> out;
    for (const auto& m : models) out.push_back(m.Id);
    return out;
  }
  CL_MessageListItem* Row(const std::string& id) {
    for (const auto& r : page->MessageList->Rows())
      if (r && r->gameObject()->activeSelf() && r->Message().Id == id) return r.Get();
    // Null also when the mail is in the list but its row object is turned off, so callers check it
    // before use.
    return nullptr;
  }
  int32_t Coins() {
    return CGlobalManager::PlayerInfo()->Inventory()->ItemCount(CPlayerInfo::CInventory::COIN, EItemType::item,
                                                               CPlayerInfo::CInventory::EInventoryType::REGULAR);
  }

  engine::TempDir resources_;
  CLobbyManager* manager = nullptr;
  CL_MessagePage* page = nullptr;
};

TEST_F(MessagePageTest, ShowsTheServersMailAndTakingAllMovesItToTheSecondTab) {
  const int32_t coins = Coins();
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(Ids(page->FilteredMessages()), std::vector<std::string>{"mail_welcome"});
  EXPECT_EQ(page->MessageCountText->text(), "1");
  EXPECT_FALSE(page->NoMessageIndicator->activeSelf());
  EXPECT_TRUE(page->GetAllButton->gameObject()->activeSelf());
  EXPECT_FALSE(page->GetAllDisabled->activeSelf());
  CL_MessageListItem* row = Row("mail_welcome");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->MessageTitle->text(), "欢迎") << "written in the language the player logged in with";
  EXPECT_TRUE(row->ChestView->gameObject()->activeSelf()) << "two items: the chest";
  EXPECT_TRUE(row->MessageRemainTime->gameObject()->activeSelf());
  EXPECT_EQ(row->MessageRemainTime->text(), "") << "no end time, no time left";
  EXPECT_TRUE(CPlayerPrefs::GetPlayerPrefs(DefaultMessageDataSource::kReadCategory, "mail_welcome", false));

  // Taken before the press, so that the wait below sees the forced fetch that follows a take and
  // not the one from the opening.
  const int32_t fetches = page->FetchCount();
  page->GetAllButton->SimulateClickOnce();
  // All three are needed: the count rises before the answer arrives, and the mailbox and the
  // filtered list show that the answer has been applied.
  ASSERT_TRUE(StepUntil([&] {
    return page->FetchCount() > fetches && Mailbox().GetAllMail().empty() && page->FilteredMessages().empty();
  }));
  StepFrames(2);
  // The welcome mail holds 500 coins, so the balance rises by exactly that much if it is taken
  // once.
  EXPECT_EQ(Coins(), coins + 500);
  EXPECT_TRUE(page->FilteredMessages().empty());
  EXPECT_TRUE(page->NoMessageIndicator->activeSelf());
  EXPECT_EQ(page->MessageCountText->text(), "0");

  // Index 1 is the Collected filter; the press goes through the page's tab handler and needs no
  // fetch.
  page->Tab->Tabs[1]->Press();
  EXPECT_EQ(page->CurrentFilter(), CL_MessagePage::MessageFilter::Collected);
  EXPECT_EQ(Ids(page->FilteredMessages()), std::vector<std::string>{"mail_welcome"});
  EXPECT_FALSE(page->GetAllButton->gameObject()->activeSelf());
  EXPECT_TRUE(page->GetAllDisabled->activeSelf());
  row = Row("mail_welcome");
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->TakenIndicator->activeSelf());
  EXPECT_FALSE(row->ExpiredIndicator->activeSelf());
  EXPECT_FALSE(row->MessageRemainTime->gameObject()->activeSelf());
  EXPECT_FALSE(row->TakeButton->IsEnabled());
}

// A press on the welcome mail's chest, once the page shows, tells what the mail holds before it
// is taken.
TEST_F(MessagePageTest, ThePressedChestListsWhatTheMailHolds) {
  // The sample's tables name what the mail holds.
  lobby_testing::UseSampleTables(resources_.path());
  // The texts have to be loaded before the page opens, because the expected names below come from
  // the same tables.
  auto tables = manager->StartCoroutine(lobby_testing::LoadSampleTexts());
  ASSERT_TRUE(StepUntil([&] { return tables.IsDone(); }));
  ASSERT_NE(Open(), nullptr);
  // Open waits only for the data; the press needs the page to be active on screen as well.
  ASSERT_TRUE(StepUntil([&] { return page->gameObject()->activeInHierarchy(); }));
  StepFrames(2);
  CL_MessageListItem* row = Row("mail_welcome");
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(row->ChestView->gameObject()->activeSelf()) << "two items: the chest";
  CUI_Utility* ui = CGlobalManager::UIUtility();
  ASSERT_NE(ui, nullptr);
  // The tooltip may not exist yet in this shell, so it is set up here and waited for.
  if (!ui->Tooltip) {
    auto setUp = ui->StartCoroutine(ui->Setup());
    ASSERT_TRUE(StepUntil([&] { return setUp.IsDone(); }));
  }
  ASSERT_TRUE(row->ChestView->_button);
  row->ChestView->_button->CallOnPressed();
  CUI_Tooltip* tip = ui->Tooltip.Get();
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(tip->gameObject()->activeInHierarchy()) << "the chest opens the shared tooltip";
  ASSERT_TRUE(tip->Name && tip->Desc);
  EXPECT_EQ(tip->Name->text(), CLocalizationManager::GetString("Lobby.MailBox.Item"));
  auto coin = CDatabase::Item().GetData("_Item_GCoin_001");
  auto potion = CDatabase::Item().GetData("_Item_StaminaPotion_001");
  ASSERT_TRUE(coin && potion);
  // An empty name would let the comparison below pass without proving that the name was looked up.
  ASSERT_FALSE(coin->m_name().empty());
  EXPECT_EQ(tip->Desc->text(), coin->m_name() + " x500\n" + potion->m_name() + " x1") << "one line per attachment";

}

TEST_F(MessagePageTest, TabsRowsAndAttachmentsFollowTheMailbox) {
  ASSERT_NE(Open(), nullptr);
  std::vector<Stack> six;
  // Six different stacks with counts 1 to 6, more than the chest's description lists in full.
  for (int i = 0; i < 6; ++i) six.push_back({"_Item_" + std::to_string(i), EItemType::item, i + 1});
  // Removes the welcome mail from the cache, so the lists below hold exactly the mails made here.
  Mailbox().ClearAllCache();
  Mailbox().NotifyUpdate = false;
  Mailbox().CacheMail(MakeMail("a_chest", six, std::nullopt));
  // The extra 30s keeps the text at 45 minutes while the test runs; with exactly 45min, the first
  // moment that passes would make it 44.
  Mailbox().CacheMail(MakeMail("b_item", {{"_Flag_X", EItemType::flag, 1}, {"_Item_Herb", EItemType::item, 3}}, 45min + 30s));
  Mailbox().CacheMail(MakeMail("c_weapon", {{"_Weapon_X", EItemType::weapon, 0}}, 48h + 5h + 30min));
  Mailbox().CacheMail(MakeMail("d_expired", {{"_Item_Herb", EItemType::item, 1}}, -1min));
  // History entries differ only in status: collected and expired both land on the second tab, but
  // with different indicators.
  Mail taken = MakeMail("h_taken", {}, std::nullopt);
  taken.Status = "collected";
  Mail lapsed = MakeMail("h_lapsed", {}, std::nullopt);
  lapsed.Status = "expired";
  Mailbox().CacheMailHistory(taken);
  Mailbox().CacheMailHistory(lapsed);
  // Rebuilds the list from the cache alone; a fetch could bring the server's own mail back.
  page->RefreshMessageData();

  // The expired mail stays on the first tab and counts towards the 4, but is left out of the ids
  // to take.
  EXPECT_EQ(Ids(page->FilteredMessages()), (std::vector<std::string>{"a_chest", "b_item", "c_weapon", "d_expired"}));
  EXPECT_EQ(page->MessageCountText->text(), "4");
  EXPECT_EQ(CL_MessagePage::IdsToTake(page->FilteredMessages()),
            (std::vector<std::string>{"a_chest", "b_item", "c_weapon"}))
      << "a take sends only mails still valid";

  CL_MessageListItem* chest = Row("a_chest");
  ASSERT_NE(chest, nullptr);
  EXPECT_TRUE(chest->ChestView->gameObject()->activeSelf());
  EXPECT_FALSE(chest->ItemView->gameObject()->activeSelf());
  // Four item lines plus the dots make five lines, which are parted by four line breaks.
  EXPECT_EQ(std::count(chest->ChestView->Description.begin(), chest->ChestView->Description.end(), '\n'), 4)
      << "4 lines and \"...\": " << chest->ChestView->Description;
  EXPECT_TRUE(chest->ChestView->Description.ends_with("\n..."));

  CL_MessageListItem* item = Row("b_item");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->ItemView->gameObject()->activeSelf()) << "a flag and one item: the item";
  EXPECT_FALSE(item->ChestView->gameObject()->activeSelf());
  EXPECT_EQ(item->ItemView->Text(), "3");
  EXPECT_EQ(item->MessageRemainTime->text(), CMessageData::RemainTimeText({"Minute", {45}}));

  CL_MessageListItem* weapon = Row("c_weapon");
  ASSERT_NE(weapon, nullptr);
  // A weapon alone has no picture of its own here: none of the three views is turned on, yet the
  // time left is still shown.
  EXPECT_FALSE(weapon->ItemView->gameObject()->activeSelf());
  EXPECT_FALSE(weapon->UnitThumbView->gameObject()->activeSelf());
  EXPECT_FALSE(weapon->ChestView->gameObject()->activeSelf());
  EXPECT_EQ(weapon->MessageRemainTime->text(), CMessageData::RemainTimeText({"DayHour", {2, 5}}));

  CL_MessageListItem* expired = Row("d_expired");
  ASSERT_NE(expired, nullptr);
  EXPECT_FALSE(expired->TakeButton->IsEnabled());
  EXPECT_FALSE(expired->TakeButtonVisual->activeSelf());
  EXPECT_EQ(expired->MessageRemainTime->text(), CMessageData::RemainTimeText({"Expired", {}}));
  // A take that went through would end in a forced fetch, so an unchanged count after 30 frames
  // shows that none was made.
  const int32_t fetches = page->FetchCount();
  expired->TakeButton->SimulateClickOnce();
  StepFrames(30);
  EXPECT_EQ(page->FetchCount(), fetches) << "a press on an expired mail does nothing";
  EXPECT_FALSE(Loading());

  page->Tab->Tabs[1]->Press();
  EXPECT_EQ(Ids(page->FilteredMessages()), (std::vector<std::string>{"h_taken", "h_lapsed"}))
      << "the history from its end";
  EXPECT_EQ(page->MessageCountText->text(), "4") << "the count is of every mail not taken";
  ASSERT_NE(Row("h_lapsed"), nullptr);
  EXPECT_TRUE(Row("h_lapsed")->ExpiredIndicator->activeSelf());
  EXPECT_FALSE(Row("h_lapsed")->NewMessageTag->activeSelf());
}

TEST_F(MessagePageTest, ReopeningWithinFiveSecondsUsesTheMailsHeld) {
  ASSERT_NE(Open(), nullptr);
  const double fetchedAt = engine::Time::realtimeSinceStartupAsDouble();
  const int32_t fetches = page->FetchCount();
  manager->UrlBack();
  StepFrames(30);
  CUI_URL::Go("Lobby/Message", nullptr);
  StepFrames(30);
  // Guards the next check: the unchanged count proves the interval rule only if the reopening
  // really came well inside the 5 s.
  ASSERT_LT(engine::Time::realtimeSinceStartupAsDouble() - fetchedAt, 3.0);
  EXPECT_EQ(page->FetchCount(), fetches);

  manager->UrlBack();
  // Lets more than kFetchInterval pass, six seconds at sixty frames a second, so the next opening
  // has to fetch again.
  StepFrames(6 * 60);
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(page->FetchCount(), fetches + 1);
}

TEST_F(MessagePageTest, TheMailBadgeClearsOnceEveryMailWasShown) {
  CL_TopMenu* top = manager->TopMenu.Get();
  ASSERT_NE(top, nullptr);
  // Fetched without the page, so the mail is known to the client while no row has been drawn that
  // could mark it read.
  auto run = CGlobalManager::GameServer()->Mailbox()->API_Fetch();
  Run(run->Request());
  // With the update mark off, the badge depends on unread mails alone.
  Mailbox().NotifyUpdate = false;
  top->UpdateMailBoxBubble();
  EXPECT_TRUE(top->MailBoxBubble[0]->activeSelf()) << "the welcome mail is not read yet";

  ASSERT_NE(Open(), nullptr);
  Mailbox().NotifyUpdate = false;
  // Going back hides the page, and hiding it makes the top menu work out its badge again.
  manager->UrlBack();
  StepFrames(30);
  EXPECT_FALSE(top->MailBoxBubble[0]->activeSelf()) << "shown once, so read";

  Mailbox().NotifyUpdate = true;
  // No direct badge update this time: the top menu has to notice the mark by itself within these
  // frames, although every mail is read.
  StepFrames(61);
  EXPECT_TRUE(top->MailBoxBubble[0]->activeSelf()) << "the server's update mark lights it";
}

}  // namespace
