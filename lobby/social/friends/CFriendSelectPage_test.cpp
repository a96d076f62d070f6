// The friend panel against the local server. Management mode: the sample rival's request is
// listed and accepting it turns it into a friend card; the add-friend check refuses oneself, a
// friend and a player who has already asked, before anything is sent; a refused flow shows its
// error box, leaves no loading box open and keeps the lists; names and messages are plain text.
// Selection mode: the borrower's cards carry the select button alone and hand back the player and
// the class. The cards stand on pooled scrolling lists and show only the buttons they are given.
#include "lobby/social/friends/CFriendSelectPage.h"
#include "lobby/social/friends/CFriendSelectPage_FriendList.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/RuntimeServices.h"
#include "assets/loading/CUI_SpriteAtlasCache.h"
#include "engine/ui/Image.h"
#include "engine/app/Resources.h"
#include "engine/net/WebRequest.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "core/device/CPlayerPrefs.h"
#include "engine/tween/Tween.h"
#include "lobby/CUI_URL.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/CL_FriendNotification.h"
#include "lobby/shell/CL_SubPageList.h"
#include "engine/ui/EventSystem.h"
#include "lobby/social/friends/CFriendSelectPage_SearchPlayer.h"
#include "lobby/social/friends/CFriendSelectPage_SortingBox.h"
#include "lobby/social/friends/CL_FriendPage.h"
#include "lobby/social/friends/CL_FriendSelectPage.h"
#include "lobby/units/CL_UnitDetailPage.h"
#include "lobby/team/CTeamSelectPage_UnitItem_WeaponDeck.h"
#include "ui/views/CPlayerTitle.h"
#include "ui/views/CUnitThumbView.h"
#include "ui/views/CWeaponDescription.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEventData.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "net/CGameServer.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/PlayerServerTestSupport.h"
#include "server/GameDatabase.h"
#include "server/game/FriendStore.h"
#include "server/game/PlayerStore.h"
#include "server/game/PvpStore.h"
#include "server/game/UnitStore.h"
#include "data/CLocalizationManager.h"
#include "core/device/CPlayerSetting.h"
#include "engine/ui/CanvasGroup.h"
#include "lobby/shell/CL_TopMenu_IntructionBtn.h"
#include "lobby/shell/CL_TopMenu.h"
#include "engine/app/Clipboard.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace friendpagetest {

using server::FriendStore;

// Each test starts logged in under a new account, with the sample rival present, the lobby ready
// and the panel created but not yet set up. A test therefore calls Open, or SetUp and Show itself,
// before it reads the lists. `self_` and `rival_` hold server ids as decimal text, which the tests
// turn back into numbers for the store calls.
class FriendManagementTest : public playertest::LocalServerFixture {
 protected:
  // The order counts. The resource root is set first, because the sample tables and page templates
  // go under the same path; the login comes before the player's data is loaded; and the lobby has
  // to report that it is ready before the panel is created.
  void SetUp() override {
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    lobby_testing::UseSampleTables(resources_.path());
    LocalServerFixture::SetUp();
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    for (const char* id : {CFriendSelectPage::kTemplateId, "Lobby_FriendPage", "Lobby_FriendSelectPage"})
      lobby_testing::WriteContentTemplate(resources_.path(), id);
    CPlayerSetting::Language("en");
    // gtest builds a new fixture object for each test, so a plain member would start again at
    // zero. The static count goes on across tests and repeats: the same test name run twice gets
    // two different numbers and so two accounts.
    static int runs = 0;
    account_ = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + std::to_string(++runs);
    const std::string id = LogIn(Account());
    // A fatal assertion leaves SetUp at once. gtest then skips the test's body but still runs
    // TearDown.
    ASSERT_FALSE(id.empty());
    self_ = id;
    OnServer([&](server::GameDatabase::Transaction& t) { rival_ = std::to_string(server::PvpStore::EnsureSampleRival(t, 0)); });
    Run(CGlobalManager::Database()->LoadAssetOnEnteringGame(true));
    // Set once more after the data load, since many checks below compare English texts word for
    // word.
    CPlayerSetting::Language("en");
    lobby = CLobbySceneBuilder::Build();
    ASSERT_TRUE(StepUntil([&] { return lobby->Ready(); }));
    Run(CFriendSelectPage::CreateInstance());
    page = CFriendSelectPage::Instance();
    ASSERT_NE(page, nullptr);
  }
  // The resource root and cache are global, while the directory behind them belongs to
  // `resources_`, which goes with the fixture object. Clearing both here keeps the next test from
  // reading this one's files.
  void TearDown() override {
    LocalServerFixture::TearDown();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
  }
  // Another player, made on the server alone: the client stays logged in as the fixture's player.
  std::string MakePlayer(const std::string& name, int64_t lastLoginMs = 0) {
    int64_t id = 0;
    // The new id is one above the highest in the table, so 41 gives 42. The account is loaded,
    // named and stored within the same write as the insert, so no half-made player stands between
    // two transactions.
    OnServer([&](server::GameDatabase::Transaction& t) {
      t.Prepare("INSERT INTO players (id, account, created_ms) VALUES ((SELECT MAX(id) + 1 FROM players), ?1, 0)")
          .Bind(1, Account() + "_" + name)
          .Run();
      id = t.LastInsertId();
      auto account = server::PlayerStore::Load(t, id, 0);
      account.name = name;
      account.lastLoginMs = lastLoginMs;
      server::PlayerStore::Store(t, account);
    });
    return std::to_string(id);
  }
  // A fresh account per run: the suite's server keeps its players, also across repeats.
  std::string Account() const { return account_; }
  // Opens a handle of its own on the local server's database file and runs the function within one
  // write. The client is not told of the change, so tests put their players and relations in place
  // before they open the panel, and come back here afterwards to read what the server has stored.
  void OnServer(const std::function<void(server::GameDatabase::Transaction&)>& fn) {
    server::GameDatabase db(Data().path() + "/server.sqlite");
    db.Write(fn);
  }
  // Sets the panel up in management mode and shows it. Tab 0 holds the friends, 1 the requests and
  // 2 the search. The frames stepped at the end give the lists time to lay out their cards.
  void Open(int32_t tabPage = 0) {
    CFriendSelectPage::CFriendPageParam param;
    param.TabPage = tabPage;
    param.ShowFriendManagement = true;
    param.ShowStranger = false;
    param.ShowFriendWithAnyChance = true;
    param.ShowSupportClassSelection = false;
    param.ResetAll = true;
    Run(page->SetUp(std::move(param)));
    page->Show(true, false);
    StepFrames(2);
  }
  // The live card of a list's entry, with the list's tab shown (a hidden list lays out nothing).
  CFriendSelectPage_FriendItem* Card(CFriendSelectPage_ScrollView* list, int32_t entry) {
    if (!list) return nullptr;
    // Management mode has tabs to switch between: the request list stands on tab 1, the friend
    // list on tab 0. Outside it the tabs are left alone, as the friend list is already the part
    // shown.
    if (page->ManagementMode()) page->SelectTab(list == page->RequestList.Get() ? 1 : 0);
    StepFrames(2);
    // Gives null when the entry has no live card, so callers check before use. The card is pooled:
    // once the list scrolls or is refilled, the same pointer may show another player.
    return list->TryGetViewItem(entry);
  }
  CFriendSelectPage_FriendItem* FriendCard(int32_t entry = 0) { return Card(page->FriendList.Get(), entry); }
  CFriendSelectPage_FriendItem* RequestCard(int32_t entry = 0) { return Card(page->RequestList.Get(), entry); }
  // Null when the path leads nowhere or the object there has no text.
  static engine::Text* TextAt(engine::Component* card, const std::string& path) {
    engine::Transform* t = card->transform()->Find(path);
    return t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
  }
  // Reads the object's own switch, not its parents', so a card's button can still be checked after
  // its tab has been hidden. A path that does not exist counts as inactive.
  static bool ActiveAt(engine::Component* card, const std::string& path) {
    engine::Transform* t = card->transform()->Find(path);
    return t && t->gameObject()->activeSelf();
  }
  // Waits until the flow started has ended: what it shows at its end, then no loading box open.
  void Settle(const std::function<bool()>& shown) {
    // The awaited result comes first. Right after a click no loading box may be open yet, so
    // waiting for an empty list alone could end before the flow has begun. These assertions leave
    // this helper, not the test that called it.
    ASSERT_TRUE(StepUntil(shown));
    ASSERT_TRUE(StepUntil([] { return CGlobalManager::UIUtility()->LoadingBoxIdList.empty(); }));
    StepFrames(2);
  }
  bool BoxOpen() { return !CGlobalManager::UIUtility()->OpenBoxes().empty(); }
  // Keeps the cards' order, so comparing with a list of ids checks the sorting as well as the
  // members.
  std::vector<std::string> Ids(const std::vector<std::shared_ptr<CFriendSelectPage::FriendUserData>>& users) {
    std::vector<std::string> out;
    for (const auto& u : users) out.push_back(u->AccountInfo->PlayerId);
    return out;
  }
  // The text of the last box in the list, or an empty string when none is open; tests compare with
  // "" to say that no message was shown.
  std::string OpenBoxText() {
    auto boxes = CGlobalManager::UIUtility()->OpenBoxes();
    return boxes.empty() ? std::string() : boxes.back()->MessageText();
  }
  void DismissBoxes() {
    for (CUI_MessageBox* box : CGlobalManager::UIUtility()->OpenBoxes()) box->Dismiss();
    // The boxes get two frames to close, so that the next case reads its own box and not the one
    // before.
    StepFrames(2);
  }

  engine::TempDir resources_;
  // Plain pointers to objects that the fixture uses but does not delete.
  CLobbyManager* lobby = nullptr;
  CFriendSelectPage* page = nullptr;
  std::string account_, self_, rival_;
};

// The panel is opened on tab 1 because 0 is also the fallback: opening on 0 could not show that
// the parameter is obeyed. The rival's request card then takes one unit through a press, a release
// and a hold.
TEST_F(FriendManagementTest, EachTabShowsItsPartAndACardsUnitOpensItsDetails) {
  engine::Transform* root = page->transform();
  // Collects the parts that are switched on, so that one comparison proves both that the expected
  // part shows and that the other two are hidden.
  auto shown = [root] {
    std::vector<std::string> out;
    for (const char* part : {"Friends", "Requests", "Search"})
      if (root->Find(std::string("Manage/") + part)->gameObject()->activeSelf()) out.push_back(part);
    return out;
  };
  Open(1);
  EXPECT_EQ(page->CurrentTab(), 1);
  EXPECT_EQ(shown(), std::vector<std::string>{"Requests"});
  page->SelectTab(7);
  EXPECT_EQ(shown(), std::vector<std::string>{"Friends"}) << "a tab the panel lacks falls back to the first";
  page->SelectTab(2);
  EXPECT_EQ(shown(), std::vector<std::string>{"Search"});

  // The rival lends a unit: the request card shows its thumbnail, and the card's unit opens its details.
  ASSERT_EQ(Ids(page->RequestCards()), std::vector<std::string>{rival_});
  // The expected unit is asked from the page's own choice for the class Any, so the test holds
  // whichever unit the rival lends.
  const std::string unit = CFriendSelectPage::SupportUnitId(*page->RequestCards()[0], CFriendSelectPage::FriendSupportClass::Any);
  ASSERT_FALSE(unit.empty());
  CFriendSelectPage_FriendItem* card = RequestCard();
  ASSERT_NE(card, nullptr);
  CUnitThumbView* thumb = card->UnitThumb.Get();
  ASSERT_TRUE(thumb && thumb->gameObject()->activeSelf());
  ASSERT_NE(thumb->UnitData(), nullptr);
  EXPECT_EQ(thumb->UnitData()->m_id, unit);
  EXPECT_FALSE(ActiveAt(card, "Unit/NoCharacter"));
  // Pressed, the unit's ground darkens to half; released, it is as it was.
  auto* ground = card->transform()->Find("Unit/UnitThumb/Base")->gameObject()->GetComponent<engine::Image>();
  // A copy of the colour at rest; every later check measures against it, not against the step
  // before.
  const engine::Color before = ground->color();
  auto* unitButton = card->transform()->Find("Unit")->gameObject()->GetComponent<CUI_UGUIButton>();
  engine::PointerEventData press;
  unitButton->OnPointerDown(press);
  EXPECT_FLOAT_EQ(ground->color().r, before.r * 0.5f);
  EXPECT_FLOAT_EQ(ground->color().b, before.b * 0.5f);
  EXPECT_FLOAT_EQ(ground->color().a, before.a) << "the alpha is kept";
  unitButton->OnPointerUp(press);
  EXPECT_FLOAT_EQ(ground->color().r, before.r);
  EXPECT_FLOAT_EQ(ground->color().b, before.b);
  // A press alone opens nothing; a hold opens the lent unit's details and lights the unit again,
  // each channel capped at full.
  EXPECT_NE(CLobbyManager::History()->CurrentUrl().url, CL_UnitDetailPage::kAddress);
  // The press has been released by now, so the hold doubles the colour at rest and not the halved
  // one. A channel of 0.4 becomes 0.8, while 0.7 would be 1.4 and stops at 1.
  EXPECT_FALSE(unitButton->CallOnHold()) << "the hold leaves the press its click";
  EXPECT_FLOAT_EQ(ground->color().r, std::min(1.0f, before.r * 2.0f));
  ASSERT_TRUE(StepUntil([] { return CLobbyManager::History()->CurrentUrl().url == CL_UnitDetailPage::kAddress; }));
  auto params = CLobbyManager::History()->CurrentUrl().cson;
  ASSERT_TRUE(params);
  // Comparing the whole parameter set as JSON covers the unit and its owner together, so opening
  // the right unit under the wrong player would fail too.
  EXPECT_EQ(params->ToJsonString(), CL_UnitDetailPage::UnitDetailParams(unit, rival_, nullptr, 0)->ToJsonString());
}

// A press on a card's unit darkens every image of its thumbnail, the empty slot's ground with the
// face and the rarity's ground; the release restores them, and a hold lights them once more, each
// channel capped at full and the alpha kept.
TEST_F(FriendManagementTest, APressOnACardsUnitTintsTheFaceTheGroundAndTheEmptyGround) {
  // The request tab is opened because the rival's request gives a card with a lent unit without
  // any further arranging.
  Open(1);
  CFriendSelectPage_FriendItem* card = RequestCard();
  ASSERT_NE(card, nullptr);
  CUnitThumbView* thumb = card->UnitThumb.Get();
  ASSERT_TRUE(thumb && thumb->gameObject()->activeSelf());
  StepSeconds(1.0);  // the face's fade-in has ended
  // Pairs a path on the card with the image the thumbnail itself refers to. The tint acts on one
  // and the player sees the other, so they have to be the same object.
  struct Part {
    const char* path;
    engine::Image* bound;
  } parts[] = {
      {"Unit/UnitThumb/Icon", thumb->UnitIcon.Get()},
      {"Unit/UnitThumb/Base", thumb->BaseIcon.Get()},
      {"Unit/UnitThumb/Empty/Base", thumb->EmptyBaseIcon.Get()},
  };
  std::vector<engine::Color> before;
  for (const Part& p : parts) {
    engine::Transform* t = card->transform()->Find(p.path);
    ASSERT_NE(t, nullptr) << p.path;
    // Pointers are compared: a card copied from a template whose thumbnail still referred to the
    // template's images would fail here, before any colour is read.
    ASSERT_EQ(p.bound, t->gameObject()->GetComponent<engine::Image>()) << p.path << ": the thumbnail's own copy";
    before.push_back(p.bound->color());
  }
  // The empty slot is hidden, yet its ground is still among the parts checked, since the tint
  // reaches hidden images as well.
  ASSERT_FALSE(thumb->EmptyGroup->activeSelf()) << "a unit is shown, not the empty slot";
  auto* unitButton = card->transform()->Find("Unit")->gameObject()->GetComponent<CUI_UGUIButton>();
  // Each step is compared with the colours at rest, so an error cannot cancel out between steps. A
  // red of 0.6 is expected at 0.3 when pressed, 0.6 when released and 1 when held, where 1.2 is
  // capped.
  auto expectScaled = [&](const char* when, float factor) {
    for (size_t i = 0; i < std::size(parts); ++i) {
      const engine::Color now = parts[i].bound->color(), was = before[i];
      EXPECT_FLOAT_EQ(now.r, std::min(1.0f, was.r * factor)) << when << " " << parts[i].path;
      EXPECT_FLOAT_EQ(now.g, std::min(1.0f, was.g * factor)) << when << " " << parts[i].path;
      EXPECT_FLOAT_EQ(now.b, std::min(1.0f, was.b * factor)) << when << " " << parts[i].path;
      EXPECT_FLOAT_EQ(now.a, was.a) << when << " " << parts[i].path;
    }
  };
  engine::PointerEventData press;
  unitButton->OnPointerDown(press);
  expectScaled("pressed", 0.5f);
  unitButton->OnPointerUp(press);
  expectScaled("released", 1.0f);
  unitButton->CallOnHold();
  expectScaled("held", 2.0f);
}

// The tooltip stands beside the held weapon, on the side towards the screen's middle, and within
// the screen's height (the canvas is 2560 high here: half 1280).
TEST(FriendSelectPageWeaponTooltipTest, TheTooltipStandsTowardsTheMiddleAndStaysOnTheScreen) {
  struct Case {
    engine::Vector2 anchor, expected;
    const char* why;
  };
  // The place is the anchor moved by 400 across and 170 up or down, with the height then held 170
  // inside the edge. From (-300, 0) that gives -300 + 400 = 100 and 0 + 170 = 170. From a height
  // of 1250 it would be 1420, which is cut to 1280 - 170 = 1110; the bottom mirrors this.
  const Case cases[] = {
      {{-300, 0}, {100, 170}, "left half: to the right and above"},
      {{300, 0}, {-100, -170}, "right half: to the left and below"},
      {{0, 0}, {-400, -170}, "the middle counts as the right half"},
      {{-300, 1250}, {100, 1110}, "kept under the top"},
      {{300, -1250}, {-100, -1110}, "kept over the bottom"},
  };
  for (const Case& c : cases) {
    const engine::Vector2 placed = CFriendSelectPage::WeaponDescriptionPlace(c.anchor, 1280.0f);
    EXPECT_FLOAT_EQ(placed.x, c.expected.x) << c.why;
    EXPECT_FLOAT_EQ(placed.y, c.expected.y) << c.why;
  }
}

TEST(FriendSelectPageTabTest, AnAddressGivesTheTabAsText) {
  // The tab may come as a number or as text. Text that is no number, text too large for 32 bits
  // (99999999999 is above 2147483647), empty text and a missing key all give 0, which is the first
  // tab.
  struct Case {
    const char* json;
    int32_t tab;
  } cases[] = {{R"({"TabPage": 2})", 2}, {R"({"TabPage": "1"})", 1}, {R"({"TabPage": "x1"})", 0},
               {R"({"TabPage": "99999999999"})", 0}, {R"({"TabPage": ""})", 0}, {R"({})", 0}};
  for (const auto& c : cases) EXPECT_EQ(CL_FriendSelectPage::TabPageOf(*CSON::FromJSON(c.json)), c.tab) << c.json;
}

// Checks the ordering on a hand-made list first, where the rarities are known, and then follows
// the first weapon of the rival's real card from press to tooltip and back.
TEST_F(FriendManagementTest, ACardsWeaponRowShowsTheLentWeaponsRarestFirstAndAHeldWeaponItsTooltip) {
  using Weapon = CPlayerInfo::CWeaponInventory::Weapon;
  std::vector<std::shared_ptr<Weapon>> weapons;
  // The ids are deliberately out of order, with the one lacking design data in front, so an
  // ordering that left the list as it was would fail.
  for (const char* id : {"_Nope", "_Action_Slash", "_Action_Wait", "_Skill_npc0012Ch0v1", "_Action_Bash"}) {
    auto w = std::make_shared<CPlayerInfo::CWeaponInventory::WeaponConcrete>();
    w->ActionId = id;
    weapons.push_back(w);
  }
  // A null entry is dropped and not sorted: six entries go in and five come out, which also makes
  // the loop below free to read each one.
  weapons.push_back(nullptr);
  std::vector<std::string> order;
  for (const auto& w : CFriendSelectPage::OrderSupportWeapons(weapons)) order.push_back(w->ActionId);
  EXPECT_EQ(order, (std::vector<std::string>{"_Skill_npc0012Ch0v1", "_Action_Bash", "_Action_Slash", "_Action_Wait", "_Nope"}))
      << "rarity 4, then 3 by id, then 0, then the weapon without design data";

  Open(1);
  ASSERT_EQ(Ids(page->RequestCards()), std::vector<std::string>{rival_});
  CFriendSelectPage_FriendItem* requestCard = RequestCard();
  ASSERT_NE(requestCard, nullptr);
  engine::Transform* card = requestCard->transform();
  ASSERT_TRUE(card->Find("WeaponDisplay")->gameObject()->activeSelf()) << "the rival lends a unit with its weapons";
  auto* deck = card->Find("WeaponDisplay/Deck")->gameObject()->GetComponent<CTeamSelectPage_UnitItem_WeaponDeck>();
  ASSERT_NE(deck, nullptr);
  EXPECT_TRUE(deck->Showing());
  ASSERT_FALSE(deck->items.empty());
  CTeamSelectPage_UnitItem_WeaponItem* item = deck->items[0].Get();
  CUI_UGUIButton* button = item->WeaponItem.Get();
  ASSERT_NE(button, nullptr);
  // The tooltip belongs to the page and not to the card, so it has to be inactive before the press
  // for the later checks to mean anything.
  CWeaponDescription* tooltip = page->WeaponDescription();
  ASSERT_NE(tooltip, nullptr);
  EXPECT_FALSE(tooltip->gameObject()->activeSelf());

  engine::PointerEventData press;
  button->OnPointerDown(press);
  // Turns the hold time into frames of 0.016 s, with three more to get past the cut-off fraction.
  // A threshold of 0.5 would give 31 + 3 = 34 frames, or 0.544 s.
  StepFrames(static_cast<int>(item->ShowThreshold / 0.016f) + 3);
  ASSERT_TRUE(item->ShowingDescription());
  EXPECT_EQ(page->WeaponDescriptionAnchor(), item->gameObject());
  EXPECT_TRUE(tooltip->gameObject()->activeSelf());
  EXPECT_FALSE(tooltip->WeaponName->text().empty());
  StepFrames(10);
  // The tooltip stands beside the weapon, one offset away in the lobby canvas's units.
  engine::Transform* trs = page->WeaponDescriptionTrs();
  ASSERT_NE(trs, nullptr);
  engine::Canvas* canvas = page->gameObject()->GetComponentInParent<engine::Canvas>();
  // Both positions are brought into one space before they are compared, because the offset is
  // given in canvas units and world positions carry the canvas's scale. Without a canvas above the
  // page, the page's own space serves.
  engine::Transform* space = canvas ? canvas->transform() : page->transform();
  const engine::Vector3 weaponAt = space->InverseTransformPoint(item->transform()->position());
  const engine::Vector3 tooltipAt = space->InverseTransformPoint(trs->position());
  // The absolute distance is taken since the tooltip may stand on either side, depending on the
  // half of the screen the weapon is in.
  EXPECT_NEAR(std::abs(tooltipAt.x - weaponAt.x), CFriendSelectPage::kWeaponDescriptionOffsetX, 0.01f);
  EXPECT_EQ(trs->GetSiblingIndex(), page->transform()->childCount() - 1) << "drawn over every card";

  // The release comes before the click, as uGUI delivers them, so the weapon's handlers see the
  // sequence a real finger would cause.
  engine::PointerEventData release;
  button->OnPointerUp(release);
  button->OnPointerClick(release);
  EXPECT_EQ(page->WeaponDescriptionAnchor(), nullptr) << "the release closes it";
  // The anchor is dropped at once, but the tooltip shrinks over some frames, so its scale is read
  // only after they have passed.
  StepFrames(10);
  EXPECT_NEAR(tooltip->transform()->localScale().x, 0.0f, 1e-4f);
}

// Puts a friend's card and a stranger's card side by side, then fills the stranger's card with the
// friend to see that nothing of the stranger remains.
TEST_F(FriendManagementTest, ACardTellsWhenItsPlayerWasLastOnlineAndMarksAFriendApartFromAStranger) {
  // Milliseconds since 1970 from the system clock, the form in which the server stores a last
  // login.
  const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch()).count();
  const std::string away = MakePlayer("Away", now - 25 * 3600000LL);
  OnServer([&](server::GameDatabase::Transaction& t) {
    server::UnitStore::EnsureStarting(t, std::stoll(away), 0);
    // A friendship is two rows, one from each side, with the owner of the relation given first.
    // Accepting a request in the tests below leaves the same pair.
    FriendStore::Put(t, std::stoll(self_), std::stoll(away), FriendStore::Relation::Friend, 1);
    FriendStore::Put(t, std::stoll(away), std::stoll(self_), FriendStore::Relation::Friend, 1);
  });
  Open();
  ASSERT_EQ(Ids(page->FriendCards()), std::vector<std::string>{away});
  CFriendSelectPage_FriendItem* friendCard = FriendCard();
  ASSERT_NE(friendCard, nullptr);
  EXPECT_EQ(TextAt(friendCard, "LastLogin")->text(), "Last seen 1 days ago") << "25 hours count as one day";
  EXPECT_TRUE(ActiveAt(friendCard, "FriendPointDisplay"));
  EXPECT_EQ(TextAt(friendCard, "UnitActive")->color(), engine::Color(1, 1, 1, 1));
  EXPECT_EQ(TextAt(friendCard, "UnitActive")->text(), "1") << "a starting unit's skill level";
  // A friend's card in management mode: details and unfriend, nothing else.
  auto buttons = [](CFriendSelectPage_FriendItem* c) {
    std::vector<std::string> out;
    for (const char* b : {"Select", "Details", "Request", "Unfriend", "Accept", "Delete"})
      if (ActiveAt(c, b)) out.push_back(b);
    return out;
  };
  EXPECT_EQ(buttons(friendCard), (std::vector<std::string>{"Details", "Unfriend"}));
  // Copied now, because asking for the request card switches the tab and the friend's card is
  // pooled; the check below should not depend on what that card shows by then.
  const std::string friendBase = friendCard->BaseASA->GetSpriteName();

  // The rival asking to be a friend is a stranger: no friend-point mark, his active skill grey.
  ASSERT_EQ(Ids(page->RequestCards()), std::vector<std::string>{rival_});
  CFriendSelectPage_FriendItem* requestCard = RequestCard();
  ASSERT_NE(requestCard, nullptr);
  EXPECT_FALSE(ActiveAt(requestCard, "FriendPointDisplay"));
  EXPECT_EQ(TextAt(requestCard, "UnitActive")->color(), engine::Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_TRUE(ActiveAt(requestCard, "LastLogin"));
  EXPECT_EQ(buttons(requestCard), (std::vector<std::string>{"Accept", "Delete"}));
  // Each card's background names the sprite of its player's kind.
  EXPECT_EQ(friendBase, "UI_FriendList_FriendPrefab_Base_Friend");
  EXPECT_EQ(requestCard->BaseASA->GetSpriteName(), "UI_FriendList_FriendPrefab_Base_Stranger");

  // The same pooled card refilled with the friend turns white again, with the mark and its sprite.
  auto model = std::make_shared<CFriendSelectPage_FriendItemData>();
  model->friendData = page->FriendCards()[0];
  // The parameters are left without callbacks. A card shows an action button only for a callback
  // it was given, so this one should end up with none.
  model->param = std::make_shared<CFriendSelectPage_FriendListParam>();
  // A direct call does what the list does when it recycles a card. The card has just shown a
  // stranger, so its colour, mark and sprite must be written for a friend too and not left as they
  // were. The index 3 becomes the ending of the tutorial button's id.
  requestCard->OnSetData(model, 3);
  EXPECT_EQ(TextAt(requestCard, "UnitActive")->color(), engine::Color(1, 1, 1, 1));
  EXPECT_TRUE(ActiveAt(requestCard, "FriendPointDisplay"));
  EXPECT_EQ(requestCard->BaseASA->GetSpriteName(), "UI_FriendList_FriendPrefab_Base_Friend");
  EXPECT_TRUE(buttons(requestCard).empty()) << "a card without callbacks shows no action button";
  ASSERT_NE(requestCard->tutorialButtonScript.Get(), nullptr);
  EXPECT_EQ(requestCard->tutorialButtonScript->ID, "ConfirmSelectThisUnit_3");
}

// A table of sources, kinds and guilds run through the static name function, so no card or open
// panel is needed.
TEST_F(FriendManagementTest, ACardsBackgroundTellsFriendStrangerSystemAndOnlyAGuildmateFromTheGuildSource) {
  using Source = CFriendSelectPage::SupportSource;
  using Type = CPlayerInfo::CFriendList::EFriendType;
  CPlayerInfo::CFriendList::CFriendUserData user;
  user.AccountInfo = std::make_shared<CPlayerInfo::CAccountInfo>();
  struct Case { Source source; Type type; int32_t ownGuild, theirGuild; const char* suffix; };
  const Case cases[] = {
      {Source::Friend, Type::FRIEND, 0, 0, "Friend"},
      {Source::Friend, Type::STRANGER, 0, 0, "Stranger"},
      {Source::Friend, Type::SYSTEM, 0, 0, "System"},
      {Source::Friend, Type::FRIEND, 7, 7, "Friend"},   // a guildmate outside the guild source
      {Source::Guild, Type::STRANGER, 7, 7, "Guild"},
      {Source::Guild, Type::STRANGER, 7, 8, "Stranger"}, // another guild
      {Source::Guild, Type::FRIEND, 0, 0, "Friend"},     // neither in a guild: not a guildmate
  };
  for (const Case& c : cases) {
    user.FriendType = c.type;
    // The player's own guild lives in the global player info, so it is written anew for each case
    // and nothing carries over from the one before.
    CGlobalManager::PlayerInfo()->AccountInfo()->Guild = c.ownGuild;
    user.AccountInfo->Guild = c.theirGuild;
    // The guild sprite needs the guild source and two equal guilds that are not 0. So 7 and 7 give
    // Guild, while 7 and 8, or 0 and 0, fall back to the player's kind.
    EXPECT_EQ(CFriendSelectPage_FriendItem::BaseSpriteName(c.source, user), std::string("UI_FriendList_FriendPrefab_Base_") + c.suffix)
        << static_cast<int>(c.type) << " " << c.ownGuild << "/" << c.theirGuild;
  }
  // A value outside the named kinds, with the own guild put back to 0, so that neither the guild
  // nor a kind can supply a name.
  user.FriendType = static_cast<Type>(9);
  CGlobalManager::PlayerInfo()->AccountInfo()->Guild = 0;
  EXPECT_EQ(CFriendSelectPage_FriendItem::BaseSpriteName(Source::Friend, user), "") << "an unknown kind leaves the background";
}

// Ten friends are more than fit in view, which forces the list to reuse cards; the last entry is
// then the one to check, as it can only appear on a card after scrolling.
TEST_F(FriendManagementTest, EveryFriendIsBoundToTheScrollingListAndACardActsForTheFriendItShows) {
  const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch()).count();
  std::vector<std::string> ids;
  // The last logins are a minute apart, from one minute ago for the first to ten for the last, so
  // no two friends tie in the sort order.
  for (int k = 1; k <= 10; ++k) ids.push_back(MakePlayer("Pal" + std::to_string(k), now - k * 60000LL));
  OnServer([&](server::GameDatabase::Transaction& t) {
    for (const std::string& id : ids) {
      FriendStore::Put(t, std::stoll(self_), std::stoll(id), FriendStore::Relation::Friend, 1);
      FriendStore::Put(t, std::stoll(id), std::stoll(self_), FriendStore::Relation::Friend, 1);
    }
  });
  Open();
  std::vector<std::string> listed = Ids(page->FriendCards());
  ASSERT_EQ(listed.size(), ids.size());
  // Both lists are sorted as text because only the members matter here; the order of the friends
  // has a test of its own.
  std::sort(listed.begin(), listed.end());
  std::vector<std::string> made = ids;
  std::sort(made.begin(), made.end());
  EXPECT_EQ(listed, made) << "every friend is bound, not a page of them";
  CFriendSelectPage_ScrollView* list = page->FriendList.Get();
  ASSERT_NE(list, nullptr);
  ASSERT_NE(FriendCard(0), nullptr);
  // The call for card 0 just above has shown the tab and stepped the frames, so by now the live
  // cards have been laid out and can be counted.
  EXPECT_LT(list->ScrollViewItems().size(), ids.size()) << "only the cards in view are live";
  // Scrolled to its end, the list shows the last friend on a recycled card.
  list->ScrollToBottom(false);
  StepFrames(3);
  // Entry 9 is the last of ten, counted from 0. The list's entries and the page's friend cards
  // share this index, which is why the same 9 is used to look up the expected player.
  CFriendSelectPage_FriendItem* last = list->TryGetViewItem(9);
  ASSERT_NE(last, nullptr);
  const std::string lastName = page->FriendCards()[9]->AccountInfo->PlayerName();
  EXPECT_EQ(TextAt(last, "Name")->text(), lastName);
  // Compares the pointers: the card must hold the very object in the page's list, not an equal
  // copy or the friend it showed earlier.
  EXPECT_EQ(last->FriendData(), page->FriendCards()[9]);
  // Its unfriend button asks about that friend.
  last->UnfriendBtn->SimulateClickOnce();
  ASSERT_TRUE(BoxOpen());
  EXPECT_EQ(OpenBoxText(), "Remove " + lastName + " from your friends?");
  DismissBoxes();
}

// Follows one request through the whole flow: listed, accepted with the card's button, shown as a
// friend and finally stored on the server.
TEST_F(FriendManagementTest, TheRivalsRequestIsListedAndAcceptingItMakesAFriendCard) {
  Open();
  ASSERT_EQ(Ids(page->RequestCards()), std::vector<std::string>{rival_});
  EXPECT_TRUE(page->FriendCards().empty());
  engine::Transform* root = page->transform();
  EXPECT_TRUE(root->Find("Manage/Friends/Empty")->gameObject()->activeSelf()) << "no friend yet";
  EXPECT_FALSE(root->Find("Manage/Friends/SupportClasses")->gameObject()->activeSelf()) << "the borrower's classes";
  CFriendSelectPage_FriendItem* request = RequestCard();
  ASSERT_NE(request, nullptr);
  request->AcceptRequestBtn->SimulateClickOnce();
  // The new friend card is the sign that the flow has ended. The request list cannot serve as
  // well, since it says nothing about whether the friend has arrived.
  Settle([&] { return !page->FriendCards().empty(); });
  EXPECT_EQ(Ids(page->FriendCards()), std::vector<std::string>{rival_});
  // The friend card carries the rival's title plate and his lent unit's thumbnail: its stars, its
  // class and its rarity's frame.
  CFriendSelectPage_FriendItem* card = FriendCard();
  ASSERT_NE(card, nullptr);
  CPlayerTitle* title = card->PlayerTitle.Get();
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->TitleId(), server::PvpStore::kSampleRivalTitle);
  EXPECT_EQ(title->Shown(), "Hero");
  CUnitThumbView* thumb = card->UnitThumb.Get();
  ASSERT_TRUE(thumb && thumb->gameObject()->activeSelf());
  ASSERT_NE(thumb->UnitData(), nullptr);
  EXPECT_EQ(thumb->UnitData()->m_id, CFriendSelectPage::SupportUnitId(*page->FriendCards()[0], CFriendSelectPage::FriendSupportClass::Any));
  ASSERT_EQ(thumb->RarityStars.size(), 5u);
  // Slot 0 is the lent unit for the class Any, the same one the thumbnail was checked against. Its
  // star count decides how many of the five icons are lit: 3 gives three on and two off.
  const auto support = page->FriendCards()[0]->GetSupportUnit(0);
  const int32_t stars = support->Unit->Star();
  for (int32_t i = 0; i < 5; ++i)
    EXPECT_EQ(thumb->RarityStars[static_cast<size_t>(i)]->GetSpriteName(), i < stars ? "UI_Star_On" : "UI_Star_Off") << i;
  ASSERT_NE(thumb->ClassIcon.Get(), nullptr);
  const std::string cls = thumb->UnitData()->m_class.front();
  EXPECT_TRUE(ActiveAt(card, "Unit/UnitThumb/Class/" + cls)) << cls;
  const int32_t rarity = thumb->UnitData()->m_rarity;
  EXPECT_TRUE(ActiveAt(card, "Unit/UnitThumb/Frame"));
  // Runs over each frame so that exactly the one for the unit's rarity is on; a frame left over
  // from another unit would show up as a second one.
  for (int32_t r = 3; r <= 5; ++r) EXPECT_EQ(ActiveAt(card, "Unit/UnitThumb/Frame/R" + std::to_string(r)), r == rarity) << r;
  EXPECT_TRUE(page->RequestCards().empty());
  EXPECT_TRUE(root->Find("Manage/Requests/Empty")->gameObject()->activeSelf());
  EXPECT_EQ(OpenBoxText(), "") << "an accepted request shows no message";
  bool both = false;
  // Reads the server's own rows, since the client's lists alone would not show whether the
  // friendship was stored for both players.
  OnServer([&](server::GameDatabase::Transaction& t) {
    both = FriendStore::Has(t, std::stoll(self_), std::stoll(rival_), FriendStore::Relation::Friend) &&
           FriendStore::Has(t, std::stoll(rival_), std::stoll(self_), FriendStore::Relation::Friend);
  });
  EXPECT_TRUE(both);
}

// Each refusal is tried before the valid request, with the number of sent requests taken first, so
// that a check made too late would be seen as traffic.
TEST_F(FriendManagementTest, TheAddFriendCheckRefusesBeforeSendingAndARequestIsSentOtherwise) {
  const std::string friendId = MakePlayer("Fern");
  const std::string other = MakePlayer("Oswin");
  OnServer([&](server::GameDatabase::Transaction& t) {
    FriendStore::Put(t, std::stoll(self_), std::stoll(friendId), FriendStore::Relation::Friend, 1);
    FriendStore::Put(t, std::stoll(friendId), std::stoll(self_), FriendStore::Relation::Friend, 1);
  });
  Open();
  struct Case {
    std::string id;
    const char* refusal;
  } cases[] = {
      {self_, "Lobby.Friend.Error_CannotRequestSelf"},
      {friendId, "Lobby.Friend.Error_CannotRequestFriend"},
      {rival_, "Lobby.Friend.Error_CannotCounterRequest"},
  };
  // Adds one for each request whose path holds the friend call's name. The total runs from the
  // server's start, so only differences between two counts mean something.
  auto friendRequests = [&] {
    size_t n = 0;
    for (const auto& r : srv_.Requests()) n += r.path.find("UserFriendList/API_friend") != std::string::npos;
    return n;
  };
  const size_t before = friendRequests();
  for (const auto& c : cases) {
    // The call returns the text id of the refusal, and an empty string when the request may go
    // out. The box shows the same id translated.
    EXPECT_EQ(page->OnAddFriend(c.id), c.refusal) << c.id;
    EXPECT_EQ(OpenBoxText(), CLocalizationManager::GetString(c.refusal)) << c.id;
    DismissBoxes();
  }
  // Sending could lag behind the call, so some frames pass before the count is trusted to show
  // that nothing went out.
  StepFrames(3);
  EXPECT_EQ(friendRequests(), before) << "a refusal sends nothing";

  // The empty string says only that the page's check has passed. Whether the server accepts the
  // request is known later, from the box.
  EXPECT_EQ(page->OnAddFriend(other), "");
  Settle([&] { return BoxOpen(); });
  EXPECT_EQ(OpenBoxText(), "Friend request sent");
  DismissBoxes();
  bool asked = false;
  OnServer([&](server::GameDatabase::Transaction& t) {
    // A request is stored with the player who was asked as its owner and the one asking second, so
    // the ids stand the other way round from what one might expect.
    asked = FriendStore::Has(t, std::stoll(other), std::stoll(self_), FriendStore::Relation::Request);
  });
  EXPECT_TRUE(asked);
  // The same request again: the server refuses it, the box names the error, the lists stay.
  EXPECT_EQ(page->OnAddFriend(other), "");
  Settle([&] { return BoxOpen(); });
  // The wording of the server's error is left open: it must be there and must differ from the
  // success message.
  EXPECT_NE(OpenBoxText(), "") << "the error box";
  EXPECT_NE(OpenBoxText(), "Friend request sent");
  EXPECT_EQ(Ids(page->RequestCards()), std::vector<std::string>{rival_});
  EXPECT_EQ(Ids(page->FriendCards()), std::vector<std::string>{friendId});
}

// Two friends with different last logins are enough to tell an order from its reverse, so each
// press can be checked by the position of both.
TEST_F(FriendManagementTest, TheSortingBoxCyclesItsSixOrdersAndReSortsWithoutARequest) {
  const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch()).count();
  // One friend logged in an hour ago and the other a minute ago, so newest first puts the later
  // one in front.
  const std::string early = MakePlayer("Early", now - 3600000);
  const std::string late = MakePlayer("Late", now - 60000);
  OnServer([&](server::GameDatabase::Transaction& t) {
    for (const std::string& id : {early, late}) {
      FriendStore::Put(t, std::stoll(self_), std::stoll(id), FriendStore::Relation::Friend, 1);
      FriendStore::Put(t, std::stoll(id), std::stoll(self_), FriendStore::Relation::Friend, 1);
    }
  });
  Open();
  CFriendSelectPage_SortingBox* box = page->SortingBox.Get();
  ASSERT_NE(box, nullptr);
  auto* label = box->transform()->Find("Text")->gameObject()->GetComponent<engine::Text>();
  EXPECT_EQ(label->text(), "Last login (newest)");
  EXPECT_EQ(Ids(page->FriendCards()), (std::vector<std::string>{late, early}));
  // What the page's opening asked for has come back before the count is taken.
  ASSERT_TRUE(StepUntil([] { return engine::WebRequest::PendingCount() == 0; }));
  const size_t sent = srv_.Requests().size();
  box->Next();
  EXPECT_EQ(label->text(), "Last login (oldest)");
  // Read straight after the press, without stepping a frame: the re-sort runs inside Next, through
  // the callback.
  EXPECT_EQ(Ids(page->FriendCards()), (std::vector<std::string>{early, late}));
  // One press has been made already. The loop starts at 1 and adds five more, which makes six, and
  // the order is back where it began.
  for (int i = 1; i < CFriendSelectPage_SortingBox::kOptions; ++i) box->Next();
  EXPECT_EQ(box->currentOption, CFriendSelectPage_SortingBox::EUserDataSortOption::PlayerLogin_Desc) << "six presses go round";
  EXPECT_EQ(Ids(page->FriendCards()), (std::vector<std::string>{late, early}));
  EXPECT_EQ(srv_.Requests().size(), sent) << "sorting asks the server nothing";
}

// Runs several ids through one search panel in turn, so each case also has to clear away what the
// one before has left on the card.
TEST_F(FriendManagementTest, TheSearchShowsTheFoundPlayerDimsWhatThePageWouldRefuseAndSendsThroughTheCheck) {
  const std::string other = MakePlayer("Quill");
  Open();
  CFriendSelectPage_SearchPlayer* search = page->SearchPlayer.Get();
  ASSERT_NE(search, nullptr);
  // Runs the search to its end directly instead of through the button, so the result can be
  // checked on the next line.
  auto find = [&](const std::string& id) {
    search->SearchBar->text(id);
    Run(search->SearchCor());
  };
  auto dimmed = [&] { return search->transform()->Find("Result/Request/Dim")->gameObject()->activeSelf(); };
  struct Case {
    std::string id;
    bool found, dim;
  } cases[] = {
      {other, true, false},
      {rival_, true, true},      // he has asked already
      {self_, true, true},       // oneself
      {"999999999999", false, false},
      {"no id", false, false},   // not an id: nobody, and no error box
  };
  // The order of the cases matters. The two ids that find nobody come after one that was found, so
  // they also prove that the old result is taken away. The dimming is read for found players
  // alone, because the card is hidden otherwise.
  for (const auto& c : cases) {
    find(c.id);
    EXPECT_EQ(search->PlayerResult->gameObject()->activeSelf(), c.found) << c.id;
    EXPECT_EQ(search->PlayerNotFound->activeSelf(), !c.found) << c.id;
    if (c.found) EXPECT_EQ(dimmed(), c.dim) << c.id;
    EXPECT_TRUE(CGlobalManager::UIUtility()->OpenBoxes().empty()) << c.id;
  }
  // The rival found shows his title and the unit he lends; Quill, found next, lends none and
  // shows the no-unit mark, not the rival's face.
  engine::Transform* result = search->transform()->Find("Result");
  find(rival_);
  EXPECT_EQ(result->Find("PlayerTitle")->gameObject()->GetComponent<CPlayerTitle>()->Shown(), "Hero");
  EXPECT_TRUE(result->Find("Unit/UnitThumb")->gameObject()->activeSelf());
  EXPECT_FALSE(result->Find("Unit/NoCharacter")->gameObject()->activeSelf());
  find(other);
  EXPECT_FALSE(result->Find("Unit/UnitThumb")->gameObject()->activeSelf());
  EXPECT_TRUE(result->Find("Unit/NoCharacter")->gameObject()->activeSelf());
  auto* name = search->transform()->Find("Result/Name")->gameObject()->GetComponent<engine::Text>();
  EXPECT_EQ(name->text(), "Quill");
  // The card's button runs the page's check, which passes, sends and empties the search.
  std::vector<std::string> shownButtons;
  for (const char* b : {"Select", "Details", "Request", "Unfriend", "Accept", "Delete"})
    if (ActiveAt(search->PlayerResult.Get(), b)) shownButtons.push_back(b);
  EXPECT_EQ(shownButtons, std::vector<std::string>{"Request"}) << "the found player's card sends a request, nothing else";
  // The search is emptied at once, before the server has answered; the two checks below therefore
  // come ahead of the wait for the message.
  search->RequestPressed();
  EXPECT_FALSE(search->PlayerResult->gameObject()->activeSelf());
  EXPECT_EQ(search->SearchBar->text(), "");
  Settle([&] { return BoxOpen(); });
  EXPECT_EQ(OpenBoxText(), "Friend request sent");
}

// The clipboard is global to the program, so the test clears it and then looks for the player's
// id, which no earlier step of this test has put there.
TEST_F(FriendManagementTest, TheCopyButtonPutsTheOwnIdOnTheClipboardAndSaysSo) {
  Open();
  CFriendSelectPage_SearchPlayer* search = page->SearchPlayer.Get();
  ASSERT_NE(search, nullptr);
  ASSERT_TRUE(search->CopyBtn) << "the search tab's template has the button";
  engine::Clipboard::SetText("");
  search->CopyBtn->SimulateClickOnce();
  // Checked without waiting: the click itself fills the clipboard, and only the message takes
  // further frames.
  EXPECT_EQ(engine::Clipboard::GetText(), CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId);
  Settle([&] { return BoxOpen(); });
  EXPECT_EQ(OpenBoxText(), "Your ID was copied.");
}

// After the user cache has answered, the search asks the game server for the same id once more:
// a first search fetches the player twice (the cache's load, then the search's own), a second one
// within the minute answers from the cache and still asks once, and a failing ask changes nothing
// the search shows.
TEST_F(FriendManagementTest, ASearchAsksTheServerForThePlayerAgainAfterTheCacheHasAnswered) {
  const std::string other = MakePlayer("Quill");
  Open();
  CFriendSelectPage_SearchPlayer* search = page->SearchPlayer.Get();
  ASSERT_NE(search, nullptr);
  // Counts the calls that ask for exactly this one player, so a call for several ids or for
  // somebody else is left out. The parse is told not to throw: broken text gives a discarded
  // value, which equals no array. The form field is looked for before it is read, because at()
  // throws on a missing key.
  auto asks = [&] {
    size_t n = 0;
    for (const auto& r : srv_.Requests())
      if (r.path == "user/API_getUser" && r.form.count("userIds") &&
          nlohmann::json::parse(r.form.at("userIds"), nullptr, false) == nlohmann::json::array({other}))
        ++n;
    return n;
  };
  auto* name = search->transform()->Find("Result/Name")->gameObject()->GetComponent<engine::Text>();
  // The cases build on each other and cannot be reordered. The first fills the cache, with one
  // load for the cache and one ask by the search; the other two find the player there, so only the
  // search's own ask is left.
  struct Case {
    const char* what;
    bool serverFails;
    size_t asked;
  } cases[] = {
      {"first search", false, 2},
      {"again within the minute", false, 1},
      {"again, the server failing", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // From here the server answers this call with an error, while the player is still in the
    // cache, which is where the result shown must come from.
    if (c.serverFails) srv_.Script(server::GameApiServer::Role::Game, "user/API_getUser", {{.json = R"({"err":"ERROR_SERVER"})"}});
    // The server's list of requests keeps growing, so the number for this case is the difference
    // from the count taken here.
    const size_t before = asks();
    search->SearchBar->text(other);
    Run(search->SearchCor());
    EXPECT_EQ(asks() - before, c.asked);
    EXPECT_TRUE(search->PlayerResult->gameObject()->activeSelf());
    EXPECT_FALSE(search->PlayerNotFound->activeSelf());
    EXPECT_EQ(name->text(), "Quill");
    EXPECT_FALSE(BoxOpen());
    EXPECT_TRUE(CGlobalManager::UIUtility()->LoadingBoxIdList.empty());
  }
  // The suite shares its server, so the scripted error is replaced by an empty script and does not
  // reach the next test.
  srv_.Script(server::GameApiServer::Role::Game, "user/API_getUser", {});
}

// The friend exists but lends nothing, which separates the two things that can empty the list:
// having no friends and having none that pass the filter.
TEST_F(FriendManagementTest, AFriendWithoutAUnitOfTheChosenClassLeavesTheListButNotForTheEmptyMessage) {
  const std::string bare = MakePlayer("Bare");  // made on the server alone: lends no unit
  OnServer([&](server::GameDatabase::Transaction& t) {
    FriendStore::Put(t, std::stoll(self_), std::stoll(bare), FriendStore::Relation::Friend, 1);
    FriendStore::Put(t, std::stoll(bare), std::stoll(self_), FriendStore::Relation::Friend, 1);
  });
  Open();
  engine::GameObject* empty = page->transform()->Find("Manage/Friends/Empty")->gameObject();
  ASSERT_EQ(Ids(page->FriendCards()), std::vector<std::string>{bare}) << "with Any every friend stays";
  // He lends nothing: his card shows the no-unit mark in place of a thumbnail.
  CFriendSelectPage_FriendItem* card = FriendCard();
  ASSERT_NE(card, nullptr);
  EXPECT_FALSE(ActiveAt(card, "Unit/UnitThumb"));
  EXPECT_TRUE(ActiveAt(card, "Unit/NoCharacter"));
  EXPECT_FALSE(ActiveAt(card, "WeaponDisplay"));
  EXPECT_EQ(TextAt(card, "UnitActive")->text(), "0");
  page->transform()->Find("Manage/Friends/Classes/Sword")->gameObject()->GetComponent<CUI_UGUIButton>()->SimulateClickOnce();
  // The list is refreshed over some frames after the click, so the test waits for it to empty
  // before it looks at the message.
  ASSERT_TRUE(StepUntil([&] { return page->FriendCards().empty(); }));
  EXPECT_EQ(page->FriendListClass(), CFriendSelectPage::FriendSupportClass::Sword);
  // The message follows the number of friends and not the number of cards, so an empty list is not
  // enough to show it.
  EXPECT_FALSE(empty->activeSelf()) << "he is a friend, only filtered out";
  // Going back to Any must bring him back, which shows that the filter hides a friend without
  // losing him.
  page->SelectFriendListClass(CFriendSelectPage::FriendSupportClass::Any);
  ASSERT_TRUE(StepUntil([&] { return !page->FriendCards().empty(); }));
}

TEST_F(FriendManagementTest, NamesAndMessagesWithTagsArePlainTextOnTheCards) {
  // A player of its own: the sample rival is shared by the suite's tests.
  const std::string tagged = MakePlayer("<color=red>Tess</color>");
  OnServer([&](server::GameDatabase::Transaction& t) {
    // Starting units, so that a support slot lists the request.
    server::UnitStore::EnsureStarting(t, std::stoll(tagged), 0);
    // The asked player comes first, so this stores a request from the tagged player to the
    // fixture's own.
    FriendStore::Put(t, std::stoll(self_), std::stoll(tagged), FriendStore::Relation::Request, 2);
  });
  Open();
  const auto ids = Ids(page->RequestCards());
  ASSERT_EQ(ids.size(), 2u);
  // Where the new request stands beside the rival's is not assumed: its entry is looked up, and
  // the next line confirms it in case neither id matches.
  const int32_t entry = ids[0] == tagged ? 0 : 1;
  ASSERT_EQ(ids[static_cast<size_t>(entry)], tagged);
  CFriendSelectPage_FriendItem* card = RequestCard(entry);
  ASSERT_NE(card, nullptr);
  engine::Text* name = TextAt(card, "Name");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text(), "<color=red>Tess</color>");
  // The name is kept whole, tags included. What makes it plain is that the text does not read
  // markup, not that the tags were cut out.
  EXPECT_FALSE(name->supportRichText());
}

// Goes through the lobby's addresses as a player would, from the hub to the friend panel and back,
// because the greeting, the bubbles and the fading all depend on entering and leaving a page.
TEST_F(FriendManagementTest, TheHubTypesItsGreetingAfreshOnEachVisitAndItsFriendButtonShowsTheWaitingRequest) {
  auto go = [](const char* url) {
    auto cson = std::make_shared<CSON>();
    cson->SetBoolean("Animated", true);
    CUI_URL::Go(url, cson);
  };
  // The lobby shell's friend check, which keeps the bubbles' flags.
  engine::GameObject::Create("FriendCheck")->AddComponent<CL_FriendNotification>();
  go("Lobby/Friend");
  ASSERT_TRUE(StepUntil([] { return CL_FriendPage::Instance() && CL_FriendPage::Instance()->gameObject()->activeInHierarchy(); }));
  CL_FriendPage* hub = CL_FriendPage::Instance();
  const std::string greeting = CLocalizationManager::GetString("Lobby.Friend.Main.Dialog");
  ASSERT_TRUE(hub->Dialog);
  // The greeting is typed bit by bit, so the text is polled until it equals the whole line.
  ASSERT_TRUE(StepUntil([&] { return hub->Dialog->text() == greeting; })) << "typed out in full";
  // The list's buttons: the friend button's bubble shows for the rival's request, the support
  // button never has one.
  CL_SubPageList* list = hub->SubPageList.Get();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->ButtonList.size(), 3u);
  // The friend check answers after some frames, so this bubble is waited for. The support button
  // is read only afterwards, when a missing bubble can no longer mean that the check is still
  // under way.
  ASSERT_TRUE(StepUntil([&] { return list->ButtonList[1]->Bubble->activeSelf(); }));
  EXPECT_FALSE(list->ButtonList[2]->Bubble->activeSelf());
  // Each button carries its icon, from the lobby's common atlas.
  ASSERT_TRUE(hub->SpriteCache && hub->SpriteCache->Atlas);
  EXPECT_EQ(hub->SpriteCache->Atlas->name(), CL_FriendPage::kIconAtlas);
  for (size_t i = 0; i < 3; ++i) {
    engine::Image* icon = list->ButtonList[i]->iconOn.Get();
    ASSERT_NE(icon, nullptr) << i;
    // This asks for the parents as well as the icon itself, so an icon switched on inside a hidden
    // group would not pass.
    EXPECT_TRUE(icon->gameObject()->activeInHierarchy()) << i;
  }

  // A second visit starts from an empty line with one typing tween.
  go("Lobby/Friend");
  // Two frames are enough to start the typing and too few to finish it, so a text that is already
  // complete must be left over from the first visit.
  StepFrames(2);
  EXPECT_NE(hub->Dialog->text(), greeting);
  EXPECT_TRUE(hub->DialogTextTween && !hub->DialogTextTween->IsComplete());

  // The friend page's address skips the hub's own view and shows the panel with the request.
  go("Lobby/Friend/FriendSelect");
  ASSERT_TRUE(StepUntil([] { return CFriendSelectPage::Instance() && CFriendSelectPage::Instance()->IsShowing(); }));
  // The panel may be showing before its data has arrived, so the request is awaited on its own.
  ASSERT_TRUE(StepUntil([] { return !CFriendSelectPage::Instance()->RequestCards().empty(); }));
  EXPECT_FALSE(hub->SubPageList->gameObject()->activeSelf());
  EXPECT_EQ(hub->Dialog->text(), "");
  EXPECT_EQ(Ids(CFriendSelectPage::Instance()->RequestCards()), std::vector<std::string>{rival_});
  EXPECT_TRUE(CFriendSelectPage::Instance()->ManagementMode());
  // The panel fades in and points the top menu's help at the friend page.
  CFriendSelectPage* panel = CFriendSelectPage::Instance();
  ASSERT_TRUE(panel->Transition);
  auto* fade = panel->gameObject()->GetComponent<engine::CanvasGroup>();
  ASSERT_NE(fade, nullptr);
  EXPECT_TRUE(StepUntil([&] { return fade->alpha() == 1.0f; }));
  CL_TopMenu_IntructionBtn* help = lobby->TopMenu->IntructionBtn.Get();
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->Category(), "Social");
  EXPECT_EQ(help->PageName(), "Friend");
  // Back on the hub the panel fades out before it is switched off.
  go("Lobby/Friend");
  // A single frame lies within the fade, where the panel has to be active still; switching it off
  // at once would end the fade unseen.
  StepFrames(1);
  EXPECT_TRUE(panel->gameObject()->activeSelf()) << "still fading out";
  EXPECT_TRUE(StepUntil([&] { return !panel->gameObject()->activeSelf(); }));
  EXPECT_EQ(fade->alpha(), 0.0f);
}

// Team formation's choice of a support unit: the same friend list, each card with its select
// button alone; a friend who lends no usable unit for the class is left out, and the select button
// hands back the player and the class the card was built with. The tab buttons and the friend
// page's class filter give way to the borrower's classes.
TEST_F(FriendManagementTest, SelectionModeCardsCarryTheSelectButtonAloneAndHandBackThePlayerAndClass) {
  // One friend has units to lend and the other has none, so the same list shows both who is kept
  // and who is left out.
  const std::string lender = MakePlayer("Lender");
  const std::string bare = MakePlayer("Bare");
  OnServer([&](server::GameDatabase::Transaction& t) {
    server::UnitStore::EnsureStarting(t, std::stoll(lender), 0);
    for (const std::string& id : {lender, bare}) {
      FriendStore::Put(t, std::stoll(self_), std::stoll(id), FriendStore::Relation::Friend, 1);
      FriendStore::Put(t, std::stoll(id), std::stoll(self_), FriendStore::Relation::Friend, 1);
    }
  });
  // The callback captures this list by reference and the page keeps the callback, so the list has
  // to be alive at each click below.
  std::vector<std::pair<std::string, CFriendSelectPage::FriendSupportClass>> chosen;
  CFriendSelectPage::CFriendPageParam param;
  param.ShowStranger = true;
  param.ShowSupportClassSelection = true;
  param.OnFriendSelect = [&](const std::shared_ptr<CFriendSelectPage::FriendUserData>& user, CFriendSelectPage::FriendSupportClass cls) {
    chosen.emplace_back(user->AccountInfo->PlayerId, cls);
  };
  // The parameters are moved into the page, so `param` is not to be read after this.
  Run(page->SetUp(std::move(param)));
  page->Show(true, false);
  StepFrames(2);
  EXPECT_FALSE(page->ManagementMode());
  // The server offers other players beside the friends; the friend who lends nothing is left out.
  const std::vector<std::string> listed = Ids(page->FriendCards());
  ASSERT_FALSE(listed.empty());
  EXPECT_EQ(listed[0], lender) << "friends sort before the players offered beside them";
  EXPECT_EQ(std::count(listed.begin(), listed.end(), bare), 0);
  engine::Transform* root = page->transform();
  EXPECT_FALSE(root->Find("Manage/Tab")->gameObject()->activeSelf());
  EXPECT_TRUE(root->Find("Manage/Friends")->gameObject()->activeSelf());
  EXPECT_TRUE(root->Find("Manage/Friends/SupportClasses")->gameObject()->activeSelf());
  EXPECT_FALSE(root->Find("Manage/Friends/Classes")->gameObject()->activeSelf());
  CFriendSelectPage_FriendItem* card = FriendCard();
  ASSERT_NE(card, nullptr);
  for (const char* b : {"Details", "Request", "Unfriend", "Accept", "Delete"}) EXPECT_FALSE(ActiveAt(card, b)) << b;
  ASSERT_TRUE(ActiveAt(card, "Select"));
  ASSERT_NE(card->tutorialButtonScript.Get(), nullptr);
  EXPECT_EQ(card->tutorialButtonScript->ID, "ConfirmSelectThisUnit_0");
  card->SelectBtn->SimulateClickOnce();
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0], std::make_pair(lender, CFriendSelectPage::FriendSupportClass::Any));
  EXPECT_TRUE(page->IsShowing()) << "the panel never closes itself on a choice";

  // A class tab refreshes the list for that class: only players lending a unit of it stay, and
  // their cards hand back the class.
  root->Find("Manage/Friends/SupportClasses/Sword")->gameObject()->GetComponent<CUI_UGUIButton>()->SimulateClickOnce();
  ASSERT_TRUE(StepUntil([&] { return page->SupportClass() == CFriendSelectPage::FriendSupportClass::Sword; }));
  StepFrames(3);
  // Slot 1 is the lent unit for the class Sword, as slot 0 is for Any; a player without one must
  // have left the list.
  for (const auto& user : page->FriendCards()) EXPECT_NE(user->GetSupportUnit(1), nullptr);
  // The list may be empty for this class, and then there is no card to press; the check of the
  // handed-back class runs only when somebody lends such a unit.
  if (CFriendSelectPage_FriendItem* sword = page->FriendCards().empty() ? nullptr : FriendCard()) {
    sword->SelectBtn->SimulateClickOnce();
    ASSERT_EQ(chosen.size(), 2u);
    // Only the class is compared, since which player leads the list is not settled here.
    EXPECT_EQ(chosen[1].second, CFriendSelectPage::FriendSupportClass::Sword);
  }
}

// The plain list variant: one card per friend, filled in order with the list's callbacks; its
// title is the title's name as text and its last-login time counts from the last login.
TEST_F(FriendManagementTest, ThePlainListHoldsACardPerFriendWithTheListsCallbacks) {
  // The list is built by hand with a single card, so that SetUp has to make the others itself.
  engine::GameObject* listGo = engine::GameObject::Create("PlainList");
  auto* list = listGo->AddComponent<CFriendSelectPage_FriendList>();
  engine::GameObject* cardGo = engine::GameObject::Create("Card");
  cardGo->transform()->SetParent(listGo->transform(), false);
  // Makes a named object under the given parent and returns it, so calls can be nested: the inner
  // one makes "Unit", and "NoCharacter" then stands below it. The names are the paths the checks
  // below look up.
  auto child = [&](const char* name, engine::GameObject* parent) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    return go;
  };
  for (const char* text : {"Name", "PlayerTitle", "LastLogin", "Message"}) child(text, cardGo)->AddComponent<engine::Text>();
  for (const char* button : {"Details", "Unfriend", "Select"}) child(button, cardGo)->AddComponent<CUI_UGUIButton>();
  child("NoCharacter", child("Unit", cardGo));
  // The card's component comes last, when the children it works with are already in place.
  list->items.emplace_back(cardGo->AddComponent<CFriendSelectPage_FriendListItem>());

  // The logins are set back from the server's time, not the device's, so that a gap between the
  // two clocks cannot shift the hours shown.
  const auto now = CGameServer::ServerTime();
  std::vector<std::shared_ptr<CFriendSelectPage::FriendUserData>> friends;
  for (const char* name : {"Ada", "Bo", "Cy"}) {
    auto user = std::make_shared<CFriendSelectPage::FriendUserData>();
    user->AccountInfo = std::make_shared<CPlayerInfo::CAccountInfo>();
    user->AccountInfo->PlayerId = std::string("id-") + name;
    user->AccountInfo->PlayerName(name);
    user->AccountInfo->LastLoginTime = now - std::chrono::hours(3);
    user->AccountInfo->LastLogoutTime = now - std::chrono::hours(1);
    friends.push_back(user);
  }
  std::vector<std::string> details;
  auto param = std::make_shared<CFriendSelectPage_FriendListParam>();
  // Only the details callback is given, which is why the checks below expect that button and
  // neither of the other two.
  param->OnDetailsBtn = [&](const std::shared_ptr<CFriendSelectPage::FriendUserData>& user) { details.push_back(user->AccountInfo->PlayerId); };
  list->SetUp(param, friends);
  // One card was there and three friends came, so two cards have been added; the list holds them
  // in the friends' order.
  ASSERT_EQ(list->items.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    CFriendSelectPage_FriendListItem* card = list->items[i].Get();
    EXPECT_TRUE(card->gameObject()->activeSelf());
    EXPECT_EQ(TextAt(card, "Name")->text(), friends[i]->AccountInfo->PlayerName());
    EXPECT_EQ(TextAt(card, "LastLogin")->text(), CFriendSelectPage::LastLoginText(std::chrono::hours(3))) << "from the login, not the logout";
    EXPECT_TRUE(ActiveAt(card, "Details"));
    EXPECT_FALSE(ActiveAt(card, "Unfriend"));
    EXPECT_FALSE(ActiveAt(card, "Select"));
    EXPECT_TRUE(ActiveAt(card, "Unit/NoCharacter")) << "a friend without units";
  }
  // The third card is pressed because it is one of the added ones: had it kept the first card's
  // friend, the id would be Ada's.
  list->items[2]->DetailsBtn->SimulateClickOnce();
  EXPECT_EQ(details, std::vector<std::string>{"id-Cy"}) << "a copied card acts for its own friend";
  // With fewer friends the spare cards are switched off and stay in the list, so the second one
  // can still be read here.
  list->SetUp(param, {friends[0]});
  EXPECT_TRUE(list->items[0]->gameObject()->activeSelf());
  EXPECT_FALSE(list->items[1]->gameObject()->activeSelf());
  // The list was made outside the page, so the test removes it itself, and the card placed below
  // it goes with it.
  engine::Object::Destroy(listGo);
}

}  // namespace friendpagetest
