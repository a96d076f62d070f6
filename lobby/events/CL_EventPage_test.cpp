// The event hub and its duties page against the local server: the column of open event pages,
// the first one's view loaded and shown, a page that cannot be loaded, the duties' mission list
// and claims, its countdown and its end.
#include "lobby/events/CL_EventPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include "lobby/events/missions/CL_MissionPage.h"
#include "publish/kits/CAnalyticsEventType.h"
#include "services/analytics/CAnalyticsManager.h"
#include "core/cson/CSON.h"
#include <functional>
#include <string>
#include <vector>

#include "assets/bundles/CAssetBundleManager.h"
#include "assets/loading/CPerSceneCache.h"
#include "core/app/RuntimeServices.h"
#include "data/CDatabase.h"
#include "engine/app/Application.h"
#include "engine/base/Debug.h"
#include "engine/testing/TempDir.h"
#include "engine/ui/CanvasGroup.h"
#include "lobby/CUI_URL.h"
#include "lobby/events/CGameEventManager.h"
#include "lobby/events/pages/EventDuties.h"
#include "net/CGameServer_CTreasureBox.h"
#include "lobby/events/CMissionManager.h"
#include "lobby/events/pages/EventPhotos.h"
#include "ui/popups/CUI_BuiltinBoxes.h"
#include "lobby/events/pages/EventPhotosNotificationSource.h"
#include "lobby/events/pages/EventReferral.h"
#include "net/CGameServer_UserReferralCode.h"
#include "ui/popups/CUI_ContentBox.h"
#include "ui/popups/CUI_CostBox.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/popups/CUI_TextBox.h"
#include "ui/widgets/CUI_UGUIButton.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "lobby/shell/LobbyShellTestSupport.h"
#include "lobby/stages/StageSelectTestSupport.h"
#include "net/CGameServer_LoginEvent.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/PlayerServerTestSupport.h"
#include "server/game/PlayerStore.h"
#include "data/CLocalizationManager.h"
#include "core/device/CPlayerSetting.h"

namespace {

using namespace std::chrono_literals;

// Fixture for the tests that need a lobby. SetUp logs in a player named after the running test,
// loads the texts and the event list and builds the lobby scene; the tests then move by address
// and step frames by hand. Client state such as the inventory is a copy taken at login, so a
// change made directly on the server needs a new login before the client sees it.
class EventHubTest : public playertest::LocalServerFixture {
 protected:
  // The order matters. The resource root and the sample tables are in place before the base
  // fixture starts, the templates are written before the lobby that loads them is built, and the
  // login comes before the event list is set up. The lobby is built last and must report ready
  // before a test may open a page.
  void SetUp() override {
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    lobby_testing::UseSampleTables(resources_.path());
    engine::SystemInfo::SetSystemMemorySize(4096);
    LocalServerFixture::SetUp();
    CPlayerSetting::Language("en");
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    // These templates hold nothing but the page's component. The event hub and its three views get
    // content templates below, because the tests read their texts, buttons and images.
    for (const auto& [key, type] : lobby_testing::PageClasses()) WriteTemplate("Lobby_" + key + "Page", type);
    lobby_testing::WriteContentTemplate(resources_.path(), "Lobby_EventPage");
    lobby_testing::WriteContentTemplate(resources_.path(), "EventPage_Duties");
    lobby_testing::WriteContentTemplate(resources_.path(), "EventPage_Photos");
    lobby_testing::WriteContentTemplate(resources_.path(), "EventPage_Referral");
    // The test's own name is the account name, so tests do not share a player's medals, missions
    // or claims. GiveMedals relies on the same name to log the same player in again.
    ASSERT_FALSE(LogIn(::testing::UnitTest::GetInstance()->current_test_info()->name()).empty());
    auto texts = CGlobalManager::Instance()->StartCoroutine(lobby_testing::LoadSampleTexts());
    ASSERT_TRUE(StepUntil([&] { return texts.IsDone(); }));
    Run(CGlobalManager::GameEvent()->SetUp());
    manager = CLobbySceneBuilder::Build();
    ASSERT_TRUE(StepUntil([&] { return manager->Ready(); }));
  }
  // Tables, texts, the resource cache and the resource root are static state that outlives the
  // fixture. They are reset here so that the next test does not read from this test's temporary
  // directory.
  void TearDown() override {
    CDatabase::UnloadAll();
    CLocalizationManager::RefreshCache(nullptr);
    LocalServerFixture::TearDown();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
  }
  // Writes <id>.asset under the resource root: one text part that names the object and its single
  // component type. For an id "Lobby_XPage" the part begins with "name: Lobby_XPage". The cache is
  // cleared afterwards so that a copy loaded earlier does not hide the new file.
  void WriteTemplate(const std::string& id, const std::string& componentType) {
    engine::DataAsset asset;
    asset.name = id;
    auto part = std::make_shared<engine::TextAsset>();
    part->name = id;
    part->bytes = "name: " + id + "\ncomponents:\n  - type: " + componentType + "\n";
    asset.parts.push_back(part);
    std::ofstream(resources_.path() + "/" + id + ".asset", std::ios::binary) << engine::Resources::Encode(asset);
    engine::Resources::ClearCache();
  }
  // Steps a fixed 180 frames of 1/60 second, three seconds of game time, whatever the page is
  // doing. It does not check that a view has finished loading; a test that depends on this waits
  // with StepUntil and Seen.
  void GoAndSettle(const std::string& url) {
    CUI_URL::Go(url, std::make_shared<CSON>());
    StepFrames(180, 1.0f / 60.0f);
  }
  // Null when the lobby has no event page yet or the page has another type, so callers check it
  // before use.
  CL_EventPage* Hub() { return dynamic_cast<CL_EventPage*>(manager->getPage("Event")); }
  // Gives the column as ids in display order with a star behind the selected one, for example
  // "duties*", "evPhoto01". One comparison then checks the order, the set of events and the
  // selection together.
  static std::vector<std::string> Buttons(const CL_EventPage& hub) {
    std::vector<std::string> out;
    for (const auto& m : hub.ViewData()) out.push_back(m->Id + (m->Selected ? "*" : ""));
    return out;
  }
  // Opens the hub on that page and waits until its view is loaded and set up.
  template <class View>
  View* OpenPage(const std::string& id) {
    GoAndSettle("Lobby/Event/" + id);
    View* view = nullptr;
    // A view is shown once its set-up is over.
    const bool ready = StepUntil([&] {
      // Looked up again on each step, because the hub has no view for the id until its load is
      // over. Until then the pointer is null, and Seen answers false for null.
      view = Hub() ? dynamic_cast<View*>(Hub()->ViewOf(id)) : nullptr;
      return Seen(view);
    });
    // A view that was loaded but never became visible is reported here and returned as null, so
    // the caller's null check ends the test instead of going on with a half-ready page.
    EXPECT_TRUE(ready) << id << " was not set up";
    EXPECT_EQ(Hub() ? Hub()->SelectedPage() : nullptr, view);
    StepFrames(30, 1.0f / 60.0f);
    return ready ? view : nullptr;
  }
  // Steps until done() holds, tapping through the items-got presentation as a player does.
  bool TapUntil(const std::function<bool()>& done) {
    // The tap comes before done() in each step, and done() is called on each step until it holds.
    // A caller may therefore use done() to collect what it sees on the way, as the test of the
    // character's lines does.
    return StepUntil([&] {
      // Looked up by name each time, because the presentation may appear or go between two steps.
      // It is tapped only while its dark background is active; otherwise the step just checks
      // done().
      if (engine::GameObject* got = engine::GameObject::Find("_LobbyPrefab_GetNewItem"))
        if (engine::Transform* tap = got->transform()->Find("AllRoot/Darken"); tap && tap->gameObject()->activeInHierarchy())
          if (auto* b = tap->gameObject()->GetComponent<CUI_UGUIButton>()) b->SimulateClickOnce();
      return done();
    });
  }
  // Whether a player sees the view: shown, and it and everything above it fully faded in (a view
  // keeps its object active while its transition has it hidden).
  static bool Seen(EventPageView* view) {
    // IsShown alone is not enough, since it is already true while the fade-in runs.
    if (!view || !view->IsShown() || !view->gameObject()->activeInHierarchy()) return false;
    // Climbs from the view to the root of the scene. One canvas group below full alpha, on the
    // view or on a parent such as the hub, makes the view count as unseen; objects without a group
    // are passed over.
    for (engine::Transform* t = view->transform(); t; t = t->parent())
      if (auto* group = t->gameObject()->GetComponent<engine::CanvasGroup>(); group && group->alpha() < 1.0f) return false;
    return true;
  }
  static std::string TextOf(const engine::Ref<engine::Text>& text) { return text ? text->text() : std::string("<none>"); }
  // Gives the player medals, the price of the photos' pieces, on the server, and reads them again.
  void GiveMedals(int32_t quantity) {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const int64_t id = std::stoll(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId);
    // The medals are added to what the player already has: 4 and then 1 make 5. The write goes
    // straight to the server's store, so the client knows nothing of it until the login below.
    OnServer([&](server::GameDatabase::Transaction& t) {
      ASSERT_TRUE(server::PlayerStore::AddItem(t, id, "_Item_EventMedal", "item", quantity, nullptr));
    });
    ASSERT_FALSE(LogIn(name).empty());
  }
  // Reads the client's copy of the inventory, not the server's store.
  static int32_t Medals() {
    return CGlobalManager::PlayerInfo()->Inventory()->ItemCount("_Item_EventMedal", CPlayerInfo::CInventory::EItemType::item,
                                                                CPlayerInfo::CInventory::EInventoryType::REGULAR);
  }
  // Adds up Count - Left over the rewards of the box's current phase. A reward with Count 8 and
  // Left 7 adds 1. An unknown box or one without a current phase also gives 0, so 0 alone does not
  // prove that the box was read.
  int32_t Collected(const char* box) {
    auto b = CGlobalManager::PlayerInfo()->TreasureBox()->GetTreasureBox(box);
    auto phase = b ? b->CurrentPhase() : nullptr;
    int32_t n = 0;
    if (phase)
      for (const auto& item : phase->GetRewards()) n += item.Count - item.Left;
    return n;
  }
  // Looks at the overlay's last item only. Null means that no Box is on top: the overlay may be
  // missing or empty, or its last item may be of another type.
  template <class Box>
  static Box* TopBox() {
    CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
    return overlay ? dynamic_cast<Box*>(overlay->GetLastItem()) : nullptr;
  }
  CLobbyManager* manager = nullptr;
  engine::TempDir resources_;
};

// A new player's album: of the 20 pieces of the first photo none is drawn, so the tab reads 0/20,
// the empty picture is shown and the second photo stays locked.
TEST_F(EventHubTest, ThePhotoPageShowsTheFirstPhotoWithThePiecesLeftAndThePrice) {
  EventPhotos* page = OpenPage<EventPhotos>("evPhoto01");
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(Seen(page));
  EXPECT_EQ(page->CurrentPhotoIndex(), 0);
  ASSERT_EQ(page->Info().Photos.size(), 2u);
  EXPECT_EQ(TextOf(page->TabText[0]), "Garden (0/20)");
  EXPECT_EQ(TextOf(page->TabText[1]), "Locked") << "the second photo waits for the first";
  EXPECT_EQ(TextOf(page->ItemLeft[0]->LeftCount), "Left: 8");
  EXPECT_EQ(TextOf(page->ItemLeft[2]->LeftCount), "Left: 4");
  EXPECT_EQ(TextOf(page->PriceCount[0]), "5");
  EXPECT_TRUE(page->SubmitButton->gameObject()->activeSelf());
  EventPhotos_Photo* photo = page->Photos[0].Get();
  ASSERT_NE(photo, nullptr);
  EXPECT_TRUE(photo->EmptyGO->activeSelf());
  EXPECT_TRUE(photo->gameObject()->activeSelf());
  EXPECT_FALSE(page->Photos[1]->gameObject()->activeSelf());

  // The locked photo: no draw button, and a press draws nothing.
  page->_SetPhotoIndex(1, false, false);
  EXPECT_FALSE(page->SubmitButton->gameObject()->activeSelf());
  // The handler is called directly because the button is hidden and cannot be clicked. This checks
  // that the handler itself refuses a locked photo; the ten frames after it give a wrongly started
  // draw time to open its cost box.
  page->OnSubmitPressed();
  StepFrames(10);
  EXPECT_EQ(TopBox<CUI_CostBox>(), nullptr);
}

TEST_F(EventHubTest, ADrawPaysThroughTheCostBoxAndShowsTheNewPiece) {
  // Twelve medals pay for two draws at 5 each. The 7 left at the end therefore show that exactly
  // one draw was paid, and that the declined box cost nothing.
  GiveMedals(12);
  EventPhotos* page = OpenPage<EventPhotos>("evPhoto01");
  ASSERT_NE(page, nullptr);
  // A declined box sends nothing; a second press opens it again.
  page->OnSubmitPressed();
  ASSERT_TRUE(StepUntil([&] { return TopBox<CUI_CostBox>() != nullptr; }));
  StepFrames(30);
  TopBox<CUI_CostBox>()->No->SimulateClickOnce();
  StepFrames(60);
  EXPECT_EQ(Collected("_TreasureBox_evPhoto01_A"), 0);

  page->OnSubmitPressed();
  ASSERT_TRUE(StepUntil([&] { return TopBox<CUI_CostBox>() != nullptr; }));
  StepFrames(30);
  TopBox<CUI_CostBox>()->Yes->SimulateClickOnce();
  // The player's data changes as soon as the server's answer is taken in, before the page redraws.
  // The wait on the tab's text that follows covers the presentation in between.
  ASSERT_TRUE(StepUntil([&] { return Collected("_TreasureBox_evPhoto01_A") == 1; }));
  // The page shows the piece once the presentation and its half second are over.
  EXPECT_TRUE(TapUntil([&] { return TextOf(page->TabText[0]) == "Garden (1/20)"; })) << TextOf(page->TabText[0]);
  EventPhotos_Photo* photo = page->Photos[0].Get();
  EXPECT_FALSE(photo->EmptyGO->activeSelf());
  int32_t shown = 0;
  // Counts the visible pieces over the whole photo, skipping empty slots, so that a second piece
  // shown by mistake fails as well as none at all.
  for (const auto& piece : photo->PhotoList) shown += piece && piece->gameObject()->activeSelf() ? 1 : 0;
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(TextOf(page->ItemLeft[0]->LeftCount), "Left: 7");
  EXPECT_EQ(Medals(), 12 - 5);
}

// The draw's loading box belongs to the draw: a draw ended on its way (its step task stopped, as a
// logout or a scene change stops the global manager's tasks) takes its box with it.
TEST_F(EventHubTest, ADrawStoppedWhileItsRequestRunsClosesItsLoadingBox) {
  GiveMedals(12);
  EventPhotos* page = OpenPage<EventPhotos>("evPhoto01");
  ASSERT_NE(page, nullptr);
  CUI_Utility* ui = CGlobalManager::UIUtility();
  ASSERT_NE(ui, nullptr);
  // Gives the utility a factory for its loading box, so that the request below puts a real box on
  // the list that the test watches.
  ui->LoadingBoxPerfab = &CUI_BuiltinBoxes::NewLoadingBox;
  // The count is compared with this starting value and not with zero, so a box that was already
  // open would not upset the check.
  const size_t before = ui->LoadingBoxIdList.size();
  // Started here and not through a press of the button, because the test needs the task's handle
  // in order to stop it in the middle of the request.
  engine::Coroutine draw = CGlobalManager::Instance()->StartCoroutine(EventPhotos::Submit(engine::Ref<EventPhotos>(page)));
  ASSERT_TRUE(StepUntil([&] { return TopBox<CUI_CostBox>() != nullptr; }));
  StepFrames(30);
  TopBox<CUI_CostBox>()->Yes->SimulateClickOnce();
  ASSERT_TRUE(StepUntil([&] { return ui->LoadingBoxIdList.size() > before; })) << "the request waits behind its box";
  // Stopping ends the task at the point where it waits, so no later line of it runs. Letting go of
  // the last handle then destroys what the task holds, and the loading box must go with that.
  CGlobalManager::Instance()->StopCoroutine(draw);
  draw = engine::Coroutine();  // no one else holds the stopped task
  // The stopped task never runs on to its own close: the box goes as the task is let go of.
  Step();
  EXPECT_EQ(ui->LoadingBoxIdList.size(), before);
  EXPECT_FALSE(ui->IsLoadingBoxShown());
}

TEST_F(EventHubTest, TheLastPieceBringsTheCharactersTwoLinesAndTheCompletionMission) {
  // The price of the whole photo: 20 pieces at 5 medals make 100. The nineteen drawn at once take
  // 95 and the last one takes 5, which leaves the 0 checked at the end.
  GiveMedals(20 * 5);
  // Nineteen pieces drawn before the page opens.
  auto draw = CGlobalManager::GameServer()->TreasureBox()->API_Submit();
  // Sent straight to the server interface, without the page, its cost box or its presentation. The
  // page opens later and finds 19 of 20 pieces already there.
  Run(draw->Request("_TreasureBox_evPhoto01_A", 19, nullptr));
  ASSERT_FALSE(draw->isError()) << draw->err;
  EventPhotos* page = OpenPage<EventPhotos>("evPhoto01");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(TextOf(page->TabText[0]), "Garden (19/20)");
  page->OnSubmitPressed();
  ASSERT_TRUE(StepUntil([&] { return TopBox<CUI_CostBox>() != nullptr; }));
  StepFrames(30);
  TopBox<CUI_CostBox>()->Yes->SimulateClickOnce();
  // The lines are typed out letter by letter: each is whole once.
  const std::string first = "The garden in bloom. I remember that spring.", second = "Thank you for finding every piece!";
  std::vector<std::string> lines;
  EXPECT_TRUE(TapUntil([&] {
    // Samples the dialog on each step and keeps a text only when it differs from the last one
    // kept. While a line is typed, its beginnings such as "T" and "Th" are kept too, but the whole
    // line is added once, however long it stays. A line played twice would be counted twice.
    const std::string line = page->Dialog ? TextOf(page->Dialog->Message) : std::string();
    if (!line.empty() && (lines.empty() || lines.back() != line)) lines.push_back(line);
    // Three things must hold together: the completion mission is done, the page has moved to the
    // second photo, and the second line has been seen whole. Waiting for the mission alone could
    // end the loop before the lines have been typed out.
    return CMissionManager::IsMissionDone("_Mission_evPhoto01_Garden") && page->CurrentPhotoIndex() == 1 &&
           std::count(lines.begin(), lines.end(), second) > 0;
  }));
  EXPECT_EQ(std::count(lines.begin(), lines.end(), first), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), second), 1);
  EXPECT_LT(std::find(lines.begin(), lines.end(), first), std::find(lines.begin(), lines.end(), second));
  EXPECT_EQ(TextOf(page->TabText[0]), "Garden");
  EXPECT_EQ(TextOf(page->TabText[1]), "Harbor (0/20)") << "the finished photo opens the next";
  EXPECT_EQ(Medals(), 0);
}

TEST_F(EventHubTest, ThePhotoSourceLightsWhileTheOpenPhotoCanBePaidFor) {
  EventPhotosNotificationSource source;
  // An empty event stands in until the loop finds the photo event; the id check after the loop
  // stops the test if the event list does not hold it.
  auto event = std::make_shared<EventPageEvent>();
  for (const auto& e : CGlobalManager::GameEvent()->GetEventPageEvents())
    if (e && e->id == "evPhoto01") event = e;
  ASSERT_EQ(event->id, "evPhoto01");
  Run(source.PreSetUp(*CGlobalManager::GameEvent(), event));
  Run(source.Setup(*CGlobalManager::GameEvent(), event));
  EXPECT_FALSE(source.HasNotification()) << "a new player has no medals";
  // Checks both sides of the price. After this call the player has 4 medals, one short of a piece;
  // the later call adds 1 and reaches exactly 5, which must already light the source.
  GiveMedals(4);
  // Running PreSetUp again is enough for the source to take in the new medal count; Setup is not
  // repeated after either gift.
  Run(source.PreSetUp(*CGlobalManager::GameEvent(), event));
  EXPECT_FALSE(source.HasNotification()) << "4 medals do not pay a piece of 5";
  GiveMedals(1);
  Run(source.PreSetUp(*CGlobalManager::GameEvent(), event));
  EXPECT_TRUE(source.HasNotification());
}

TEST_F(EventHubTest, TheReferralPageShowsTheCodeAndClaimsTheReachedMilestonesOnce) {
  const std::string me = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  auto status = CGlobalManager::GameServer()->UserReferralCode()->API_GetReferralStatus();
  Run(status->Request(std::string("ev_referral")));
  ASSERT_TRUE(status->Respond);
  // Kept before the friends log in, because each login replaces the client's current player. The
  // test returns to the first player by name before it opens the page.
  const std::string code = status->Respond->Self.Code;
  // Two friends enter the code: 20 points, past the first milestone (10) and short of the second.
  for (int i = 0; i < 2; ++i) {
    ASSERT_FALSE(LogIn(me + "_friend" + std::to_string(i)).empty());
    auto apply = CGlobalManager::GameServer()->UserReferralCode()->API_ApplyReferralCode();
    Run(apply->Request(std::string("ev_referral"), code));
    ASSERT_FALSE(apply->isError()) << apply->err;
  }
  ASSERT_FALSE(LogIn(me).empty());
  for (const char* sprite : {"_Title_EventReferral_en", "evReferral_Character"})
    stage_testing::WriteBundleAsset(resources_.path(), "ui_lobby", sprite, engine::AssetKind::Sprite, ".sprite.yaml");

  auto* page = OpenPage<EventReferral>("ev_referral");
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(Seen(page));
  // The server's event names the title (in the player's language) and the character pictures.
  for (const auto& [image, sprite] : {std::pair{page->_titleImage.Get(), "_Title_EventReferral_en"},
                                      std::pair{page->_characterImage.Get(), "evReferral_Character"}}) {
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->sprite(), nullptr) << sprite;
    // The name shows that the right picture was chosen, and the full alpha below shows that it has
    // really been faded in.
    EXPECT_EQ(image->sprite()->name, sprite);
    EXPECT_EQ(image->color().a, 1.0f) << sprite;
  }
  ASSERT_TRUE(page->Status());
  EXPECT_EQ(TextOf(page->_myReferralCodeText), code);
  EXPECT_EQ(TextOf(page->_accumulatedReferralPointsText), "20");
  EXPECT_TRUE(page->_enterReferralCodeButton->gameObject()->activeSelf());
  EXPECT_FALSE(page->_enterReferralCodeDisabledButton->gameObject()->activeSelf());
  EXPECT_TRUE(page->_infoButton->gameObject()->activeSelf()) << "the event has its info text";
  EXPECT_TRUE(page->_countDownText->gameObject()->activeSelf());
  // Searching backwards from position 0 is a test for the beginning of the text. The minutes are
  // left out of the comparison because the time left keeps shrinking while the test runs.
  EXPECT_EQ(TextOf(page->_countDownText).rfind("Ends in 29d 23h", 0), 0u) << TextOf(page->_countDownText);
  EventReferralProgressbar* bar = page->_progressbar.Get();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->_milestoneItems.size(), 2u);
  EventReferralMilestoneItem* first = bar->_milestoneItems[0].Get();
  EventReferralMilestoneItem* second = bar->_milestoneItems[1].Get();
  EXPECT_EQ(TextOf(first->_pointRequiredText), "10");
  EXPECT_TRUE(first->_claimButton->gameObject()->activeSelf());
  EXPECT_TRUE(first->_rewardLight->activeSelf());
  EXPECT_FALSE(second->_claimButton->gameObject()->activeSelf());
  EXPECT_FALSE(second->_rewardLight->activeSelf());

  first->_claimButton->SimulateClickOnce();
  // A claimed milestone is kept as a flag item in the player's inventory. The test waits for this
  // first, and only then taps through the presentation until the milestone shows as claimed.
  ASSERT_TRUE(StepUntil([&] { return CGlobalManager::PlayerInfo()->Inventory()->ItemCount(
                                         "ev_referral_m0", CPlayerInfo::CInventory::EItemType::flag,
                                         CPlayerInfo::CInventory::EInventoryType::REGULAR) == 1; }));
  // The status is read again after the presentation.
  EXPECT_TRUE(TapUntil([&] { return first->_rewardClaimed->activeSelf(); }));
  EXPECT_FALSE(first->_claimButton->gameObject()->activeSelf());
  EXPECT_FALSE(first->_rewardLight->activeSelf());
  EXPECT_TRUE(first->_rewardClaimed->activeSelf());
  EXPECT_FALSE(first->_rewardPointRequired->activeSelf());

  // A referrer of one's own: the entry gives way to its disabled form.
  ASSERT_FALSE(LogIn(me + "_friend0").empty());
  // The page was set up for the first player and is still open. The status is loaded and the
  // widgets are set by hand, in that order, since SetupUI shows what was last loaded. This friend
  // has already entered a code, so the entry must appear disabled.
  Run(page->LoadReferralStatus("ev_referral"));
  page->SetupUI();
  EXPECT_FALSE(page->_enterReferralCodeButton->gameObject()->activeSelf());
  EXPECT_TRUE(page->_enterReferralCodeDisabledButton->gameObject()->activeSelf());
}

TEST_F(EventHubTest, TheCodeEntryAsksOnceAndSendsOnlyATypedCode) {
  auto* page = OpenPage<EventReferral>("ev_referral");
  ASSERT_NE(page, nullptr);
  page->OnEnterReferralCode();
  // The entry counts as open from the press itself, before its box is on the overlay. That is what
  // lets the second press, made without a frame in between, be ignored.
  ASSERT_TRUE(page->IsEntryOpen());
  page->OnEnterReferralCode();
  ASSERT_TRUE(StepUntil([&] { return TopBox<CUI_TextBox>() != nullptr; }));
  CUI_TextBox* box = TopBox<CUI_TextBox>();
  StepFrames(30);
  // Yes with nothing typed: the box closes and nothing is sent.
  box->Yes->SimulateClickOnce();
  StepFrames(60);
  EXPECT_FALSE(page->IsEntryOpen());
  EXPECT_EQ(TopBox<CUI_TextBox>(), nullptr) << "one box for two presses";
  // Checks the requests that the server recorded, not just the client's state: an empty entry must
  // not reach the server at all.
  for (const auto& r : srv_.Requests()) EXPECT_NE(r.path, "UserReferralCode/API_applyReferralCode");
  // A second press opens it again.
  page->OnEnterReferralCode();
  EXPECT_TRUE(StepUntil([&] { return TopBox<CUI_TextBox>() != nullptr; }));
}

TEST_F(EventHubTest, TheHubListsTheOpenPagesAndShowsTheFirstOnesView) {
  // Content that lacks the spring festival's page, for the hub's way with a page it cannot load.
  std::filesystem::remove(resources_.path() + "/EventPage_Spring.asset");
  // Without this, a template loaded earlier could still be served from the cache after its file is
  // gone.
  engine::Resources::ClearCache();
  GoAndSettle("Lobby/Event");
  CL_EventPage* hub = Hub();
  ASSERT_NE(hub, nullptr);
  EXPECT_EQ(Buttons(*hub), (std::vector<std::string>{"duties*", "evPhoto01", "ev_referral", "spring"}));
  auto* duties = dynamic_cast<EventDuties*>(hub->SelectedPage());
  ASSERT_NE(duties, nullptr);
  EXPECT_TRUE(StepUntil([&] { return Seen(duties); }));
  EXPECT_EQ(duties->Category(), "DAILY");
  MissionList* list = duties->_missionList.Get();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->CurrentMissions().size(), 1u);
  EXPECT_EQ(list->CurrentMissions()[0]->Id(), "_Mission_Daily_Login");
  EXPECT_FALSE(list->_submitAllButton->gameObject()->activeSelf()) << "no login bonus taken yet";
  EXPECT_TRUE(list->_submitAllButtonDisabled->activeSelf());

  // A page whose view cannot be loaded is logged and shows nothing; the loaded one hides.
  engine::LogCapture logs;
  // Entry 3 is "spring", the last button of the list checked above. The log capture is created
  // first, because it has to be listening when the load fails.
  hub->SelectPage(hub->ViewData()[3]->EventPageEvent);
  StepFrames(60, 1.0f / 60.0f);
  EXPECT_TRUE(logs.Contains("Failed to load page: EventPage_Spring"));
  EXPECT_EQ(hub->ViewOf("spring"), nullptr);
  EXPECT_FALSE(Seen(duties));
  // A failed load must also end the hub's set-up state, and the hub must go on working: the next
  // selection brings the duties back.
  EXPECT_FALSE(hub->IsSettingUp());

  // Back to the duties: the view is shown again without a new load.
  hub->SelectPage(hub->ViewData()[0]->EventPageEvent);
  // The same object as before, which shows that the hub took the view it had kept and did not load
  // another.
  EXPECT_EQ(hub->SelectedPage(), duties);
  EXPECT_TRUE(duties->IsShown()) << "shown at once";
  EXPECT_TRUE(StepUntil([&] { return Seen(duties); }));

  // Leaving the hub hides the views, and the hub fades out and takes no more input.
  GoAndSettle("Lobby");
  EXPECT_FALSE(duties->IsShown());
  EXPECT_FALSE(Seen(duties));
  auto* hubGroup = hub->gameObject()->GetComponent<engine::CanvasGroup>();
  ASSERT_NE(hubGroup, nullptr);
  EXPECT_EQ(hubGroup->alpha(), 0.0f);
  EXPECT_FALSE(hubGroup->blocksRaycasts());
}

TEST_F(EventHubTest, SwitchingPagesHidesTheOldViewAtOnceAndFadesTheNewOneIn) {
  GoAndSettle("Lobby/Event");
  CL_EventPage* hub = Hub();
  ASSERT_NE(hub, nullptr);
  auto* duties = dynamic_cast<EventDuties*>(hub->SelectedPage());
  ASSERT_TRUE(StepUntil([&] { return Seen(duties); }));
  auto* dutiesGroup = duties->gameObject()->GetComponent<engine::CanvasGroup>();
  ASSERT_NE(dutiesGroup, nullptr);

  // The player presses the photo album's button.
  EventButtonListItem* button = hub->_eventButtonList ? hub->_eventButtonList->TryGetViewItem(1) : nullptr;
  ASSERT_NE(button, nullptr);
  ASSERT_NE(button->_button.Get(), nullptr);
  button->_button->SimulateClickOnce();
  // No frame is stepped between the click and the checks that follow, so the selection and the
  // hiding of the old view must both be finished within the click.
  EXPECT_EQ(Buttons(*hub), (std::vector<std::string>{"duties", "evPhoto01*", "ev_referral", "spring"}));
  EXPECT_FALSE(duties->IsShown());
  EXPECT_EQ(dutiesGroup->alpha(), 0.0f) << "a view is hidden without animation";
  EXPECT_FALSE(dutiesGroup->blocksRaycasts());
  EXPECT_TRUE(duties->gameObject()->activeSelf()) << "the view keeps its object while hidden";
  EXPECT_FALSE(duties->IsActive()) << "a hidden page no longer counts down to its end";

  EventPhotos* photos = nullptr;
  // Stops on the first step in which the view is shown, so that the alpha check below catches the
  // fade while it is still running. OpenPage would not do here, since it waits for the fade to
  // end.
  ASSERT_TRUE(StepUntil([&] {
    photos = dynamic_cast<EventPhotos*>(hub->ViewOf("evPhoto01"));
    return photos && photos->IsShown();
  }));
  auto* photosGroup = photos->gameObject()->GetComponent<engine::CanvasGroup>();
  ASSERT_NE(photosGroup, nullptr);
  EXPECT_LT(photosGroup->alpha(), 1.0f) << "a view is shown with animation";
  EXPECT_TRUE(photosGroup->blocksRaycasts());
  StepFrames(30, 1.0f / 60.0f);
  EXPECT_TRUE(Seen(photos));
  EXPECT_FALSE(Seen(duties));
}

TEST_F(EventHubTest, TheDutiesPageShowsItsTitleInThePlayersLanguageAndItsUnitsPicture) {
  stage_testing::WriteBundleAsset(resources_.path(), "ui_lobby", "_Title_EventDuties_en", engine::AssetKind::Sprite,
                                  ".sprite.yaml");
  // The unit's picture comes through the scene's cache, as in the lobby's scene.
  engine::GameObject::Create("SceneCache")->AddComponent<CPerSceneCache>();
  EventDuties* duties = OpenPage<EventDuties>("duties");
  ASSERT_NE(duties, nullptr);
  engine::Image* title = duties->TitleImage();
  ASSERT_NE(title, nullptr);
  ASSERT_NE(title->sprite(), nullptr);
  EXPECT_EQ(title->sprite()->name, "_Title_EventDuties_en");
  EXPECT_EQ(title->color().a, 1.0f);

  // The event's unit stands where its full picture's unit-page point puts it.
  engine::Image* character = duties->CharacterImage();
  ASSERT_NE(character, nullptr);
  ASSERT_NE(character->sprite(), nullptr);
  EXPECT_EQ(character->sprite()->name, "full_Unit_Aria");
  EXPECT_EQ(character->color().a, 1.0f);
  // The picture is moved by the offset stored for this unit, here 60 units down from the centre.
  EXPECT_EQ(character->transform()->localPosition(), engine::Vector3(0.0f, -60.0f, 0.0f));

  // A unit the tables lack leaves the picture transparent.
  duties->SetSprite("_Unit_Nobody");
  StepFrames(30, 1.0f / 60.0f);
  EXPECT_EQ(character->color().a, 0.0f);
}

TEST(EventButtonBannerTest, TheBannerIdIsTheSpriteIdInThePlayersLanguage) {
  struct Case {
    const char* spriteId;
    const char* language;
    const char* banner;
  };
  // "{0}" is replaced by the player's language, so "ev_{0}_banner" becomes "ev_zh-cn_banner". An
  // id without a placeholder stays as it is in any language, and an empty id stays empty.
  const Case cases[] = {{"EventButton_Duties", "en", "EventButton_Duties"},
                        {"ev_{0}_banner", "zh-cn", "ev_zh-cn_banner"},
                        {"", "en", ""},
                        {"ev_{1}", "en", ""}};  // a format the language cannot fill shows no banner
  for (const Case& c : cases) EXPECT_EQ(EventButtonListItem::BannerId(c.spriteId, c.language), c.banner) << c.spriteId;
}

TEST_F(EventHubTest, EachButtonFadesInItsEventsBanner) {
  // Banners are written only for the first two events of the list. The spring event is left
  // without one, for the check at the end.
  for (const char* sprite : {"EventButton_Duties", "EventButton_Photos"})
    stage_testing::WriteBundleAsset(resources_.path(), "ui_lobby", sprite, engine::AssetKind::Sprite, ".sprite.yaml");
  GoAndSettle("Lobby/Event");
  CL_EventPage* hub = Hub();
  ASSERT_NE(hub, nullptr);
  ASSERT_NE(hub->_eventButtonList.Get(), nullptr);
  for (int32_t i = 0; i < 2; ++i) {
    EventButtonListItem* item = hub->_eventButtonList->TryGetViewItem(i);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->_spriteAssigners.size(), 1u);
    engine::Image* banner = item->_spriteAssigners[0]->Target();
    ASSERT_NE(banner, nullptr);
    ASSERT_NE(banner->sprite(), nullptr) << item->Data()->Id;
    // The sprite's name can be compared with the raw id because these two ids have no language
    // placeholder.
    EXPECT_EQ(banner->sprite()->name, item->Data()->SpriteId);
    EXPECT_EQ(banner->color().a, 1.0f);
  }
  // An event whose banner does not load keeps it transparent.
  EventButtonListItem* spring = hub->_eventButtonList->TryGetViewItem(3);
  ASSERT_NE(spring, nullptr);
  EXPECT_EQ(spring->Data()->Id, "spring");
  EXPECT_EQ(spring->_spriteAssigners[0]->Target()->color().a, 0.0f);
}

TEST_F(EventHubTest, AnEventIdInTheAddressChoosesThatPage) {
  GoAndSettle("Lobby/Event/duties");
  ASSERT_NE(Hub(), nullptr);
  EXPECT_EQ(Buttons(*Hub()), (std::vector<std::string>{"duties*", "evPhoto01", "ev_referral", "spring"}));
  ASSERT_NE(Hub()->SelectedEvent(), nullptr);
  EXPECT_EQ(Hub()->SelectedEvent()->id, "duties");
  EXPECT_NE(dynamic_cast<EventDuties*>(Hub()->ViewOf("duties")), nullptr);
}

TEST_F(EventHubTest, TheDutiesListClaimsAFinishedDutyOnceAndStopsClaimingWhenTheEventEnds) {
  // Taking the login bonus fulfils the daily login duty. It is done before the hub opens, so the
  // list finds the duty ready to claim when it is first set up.
  auto bonus = CGlobalManager::GameServer()->LoginEvent()->API_Submit();
  Run(bonus->Request());
  ASSERT_FALSE(bonus->isError()) << bonus->err;
  GoAndSettle("Lobby/Event");
  auto* duties = dynamic_cast<EventDuties*>(Hub()->SelectedPage());
  ASSERT_NE(duties, nullptr);
  MissionList* list = duties->_missionList.Get();
  ASSERT_EQ(list->CurrentMissions().size(), 1u);
  EXPECT_TRUE(list->_submitAllButton->gameObject()->activeSelf());
  EXPECT_TRUE(list->NonFinishedBubble->activeSelf());
  CL_MissionPage_MissionItem* row = list->MissionScrollView->TryGetViewItem(0);
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->BaseSubmittable->gameObject()->activeSelf());

  // The event ends while the page is shown: its rows stop claiming and the page closes.
  auto ended = std::make_shared<EventPageEvent>(*Hub()->SelectedEvent());
  ended->end = 1;
  ended->durationType = EEventDurationType::FixedDate;
  // The end is placed one minute back on the server's clock, the clock that the event's end is
  // measured against in these tests.
  ended->EndDate = CGameServer::ServerNow() - 1min;
  Run(duties->SetUp(Hub(), ended));
  EXPECT_TRUE(duties->CheckExpiry());
  EXPECT_TRUE(list->DisableMissionSubmit);
  EXPECT_FALSE(Seen(duties));
  // Called directly on the row, past its button. The frames that follow give a wrongly sent claim
  // time to come back before the mission is checked.
  list->SubmitMissionWithUI(row);
  StepFrames(30, 1.0f / 60.0f);
  EXPECT_FALSE(CMissionManager::IsMissionDone("_Mission_Daily_Login"));

  // Claim-all is not switched off: it claims the duty once.
  CL_MissionPage::AllMissions.clear();  // the mission page has not been opened in this session
  list->SubmitAllMission();
  // A finished daily mission is kept as a flag in the DAILY part of the inventory, under the
  // mission's own id.
  ASSERT_TRUE(StepUntil([&] { return CGlobalManager::PlayerInfo()->Inventory()->ItemCount(
                                         "_Mission_Daily_Login", CPlayerInfo::CInventory::EItemType::flag,
                                         CPlayerInfo::CInventory::EInventoryType::DAILY) == 1; }));
  // The duty's reward shows in the items-got display, tapped away as a player does; the button
  // then goes, with nothing left to claim.
  EXPECT_TRUE(StepUntil([&] {
    CL_GetNewItemPage* items = CL_GetNewItemPage::Instance();
    if (items && items->GetNewItem && items->GetNewItem->isRunning && items->GetNewItem->clickableBGDarkenAsButton)
      items->GetNewItem->clickableBGDarkenAsButton->SimulateClickOnce();
    return !list->_submitAllButton->gameObject()->activeSelf();
  }));
  // The claim is reported with the duty's progress, read from the duties list itself.
  auto reports = [] {
    size_t n = 0;
    for (const auto& [type, record] : CGlobalManager::Analytics()->SentEvents()) n += type == CAnalyticsEventType::SubmitMission;
    return n;
  };
  ASSERT_TRUE(StepUntil([&] { return reports() > 0; }));
  std::vector<nlohmann::json> reported;
  for (const auto& [type, record] : CGlobalManager::Analytics()->SentEvents())
    if (type == CAnalyticsEventType::SubmitMission && record) reported.push_back(nlohmann::json::parse(CSON::ToJsonString(*record)));
  ASSERT_EQ(reported.size(), 1u);
  ASSERT_TRUE(reported[0]["task_info"].is_array());
  ASSERT_EQ(reported[0]["task_info"].size(), 1u) << reported[0].dump();
  EXPECT_EQ(reported[0]["task_info"][0].value("task_id", ""), "_Mission_Daily_Login");
  EXPECT_EQ(reported[0]["task_info"][0].value("progress", ""), "1/1");
  ASSERT_TRUE(reported[0]["reward"].is_array());
  EXPECT_FALSE(reported[0]["reward"].empty()) << "the duty's granted reward";
  EXPECT_EQ(reported[0].value("reason", ""), "1/reward");
}

// The sample's duties page has no end: it has nothing to count down to, and its rules box
// closes again.
TEST_F(EventHubTest, TheEndlessDutiesPageShowsNoCountdownAndItsRulesBoxCloses) {
  GoAndSettle("Lobby/Event");
  CL_EventPage* hub = Hub();
  ASSERT_NE(hub, nullptr);
  auto* duties = dynamic_cast<EventDuties*>(hub->SelectedPage());
  ASSERT_NE(duties, nullptr);
  ASSERT_TRUE(StepUntil([&] { return Seen(duties); }));
  StepFrames(31);
  ASSERT_TRUE(duties->_countDownText);
  EXPECT_EQ(duties->_countDownText->text(), "") << "no countdown of millions of days";
  EXPECT_TRUE(duties->IsActive()) << "an endless page never expires";
  EXPECT_EQ(hub->SelectedPage(), duties);
  // Given an end, the same page counts down to it.
  auto ending = std::make_shared<EventPageEvent>(*hub->SelectedEvent());
  // 26 hours, 5 minutes and 30 seconds read as 1 day, 2 hours and 5 minutes, since seconds are not
  // shown. The 30 seconds also leave room for the time that passes before the text is made; with
  // exactly 5 minutes it would already read 04m.
  ending->EndDate = CGameServer::ServerNow() + 26h + 5min + 30s;
  Run(duties->SetUp(hub, ending));
  EXPECT_EQ(duties->_countDownText->text(), "Ends in 1d 02h 05m");
  // Gives the view its endless event back, so that the rules box is tested on the page as the hub
  // set it up.
  Run(duties->SetUp(hub, std::make_shared<EventPageEvent>(*hub->SelectedEvent())));

  ASSERT_TRUE(duties->_infoButton);
  ASSERT_TRUE(duties->_infoButton->gameObject()->activeSelf()) << "the sample gives the duties their rules";
  duties->_infoButton->SimulateClickOnce();
  ASSERT_TRUE(StepUntil([&] { return TopBox<CUI_ContentBox>() != nullptr; }));
  CUI_ContentBox* box = TopBox<CUI_ContentBox>();
  EXPECT_EQ(box->Title->text(), "Daily duties");
  StepFrames(2);
  // An engine reference turns false when its object is destroyed, which a plain pointer could not
  // show. It has to be taken before the box is closed.
  engine::Ref<CUI_ContentBox> ref(box);
  box->Exit->SimulateClickOnce();
  StepFrames(40);
  EXPECT_FALSE(ref) << "the rules box is gone";
  EXPECT_EQ(TopBox<CUI_ContentBox>(), nullptr);
}

TEST_F(EventHubTest, TheDutiesCountDownShowsDaysHoursAndMinutesAndNeverGoesNegative) {
  // Days carry no leading zero, while hours and minutes have two digits. A time that is already
  // past is shown as zero, as a page may be drawn just after its end.
  EXPECT_EQ(EventDuties::CountDownText(26h + 5min + 30s), "Ends in 1d 02h 05m");
  EXPECT_EQ(EventDuties::CountDownText(-3h), "Ends in 0d 00h 00m");
}

}  // namespace
