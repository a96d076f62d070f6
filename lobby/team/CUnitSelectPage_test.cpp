// The shared unit select page made from the sample content's template, for a player of the local
// game server: the order and filter of its grid, the team members on top, the stored choices, the
// captions and the empty slot; the team unit step that writes a pick into a place; and the team
// weapon step that edits a place's deck under the weapons' limits.
#include "lobby/team/CUnitSelectPage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/RuntimeServices.h"
#include "core/device/CPlayerPrefs.h"
#include "data/CDatabase.h"
#include "data/TableTestSupport.h"
#include "engine/app/Application.h"
#include "engine/ui/CanvasGroup.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "lobby/team/CL_TeamFormation_UnitSelect.h"
#include "lobby/team/CL_TeamFormation_WeaponSelect.h"
#include "lobby/team/CUnitSelectPage_UnitItem.h"
#include "lobby/units/CL_UnitDetailPage.h"
#include "player/PlayerServerTestSupport.h"
#include "server/GameDatabase.h"
#include "server/game/UnitStore.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"

namespace {

using Sort = CUnitSelectPage::SortingByType;
using Flag = CUnitSelectPage::FilteringFlag;

// Gives each test a logged-in player with known units and weapons, a ready lobby and an open-ready
// page. SetUp's order matters: tables and templates are written before the lobby and page are
// built from them, and the extra inventory goes in between two logins.
class UnitSelectPageTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    engine::SystemInfo::SetSystemMemorySize(4096);
    lobby_testing::UseSampleTables(resources_.path());
    LocalServerFixture::SetUp();
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    lobby_testing::WriteContentTemplate(resources_.path(), CUnitSelectPage::kTemplateId);
    lobby_testing::WriteContentTemplate(resources_.path(), CWeaponSelectPage::kTemplateId);
    lobby_testing::WriteContentTemplate(resources_.path(), CWeaponSelectPage_WeaponFilter::kTemplateId);
    // The first login supplies the player id that the direct database writes below need.
    const std::string id = LogIn(Account());
    ASSERT_FALSE(id.empty());
    pid_ = std::stoll(id);
    const int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // A new player has Aria (sword, 5), Bram (shield, 4) and Cael (bow, 4); Eryk: spear, 3; Hale: sword, 3.
    server::GameDatabase db(Data().path() + "/server.sqlite");
    // Writes straight into the server's database in one transaction. Six slashes allow a deck at
    // its limit of four with two spare copies, and two guards allow a second one to be refused by
    // the team limit.
    db.Write([&](server::GameDatabase::Transaction& t) {
      for (const char* unit : {"_Unit_Eryk", "_Unit_Hale"})
        server::UnitStore::AddUnit(t, pid_, unit, now);
      // SlashGuard: one per team.
      for (const char* action : {"_Action_Slash", "_Action_Slash", "_Action_Slash", "_Action_Slash", "_Action_Slash",
                                 "_Action_Slash", "_Action_SlashGuard", "_Action_SlashGuard", "_Action_Bash",
                                 "_Action_Shot", "_Action_Thrust"})
        server::UnitStore::AddWeapon(t, pid_, action, 1);
    });
    // The client's player data dates from before the writes, so a second login fetches the added
    // units and weapons.
    ASSERT_FALSE(LogIn(Account()).empty());
    Run(CGlobalManager::Database()->LoadAssetOnEnteringGame(true));
    lobby = CLobbySceneBuilder::Build();
    // The page is created only once the lobby reports ready, which takes a number of frames.
    ASSERT_TRUE(StepUntil([&] { return lobby->Ready(); }));
    Run(CUnitSelectPage::CreateInstance());
    page = CUnitSelectPage::Instance();
    ASSERT_NE(page, nullptr);
  }
  void TearDown() override {
    // The global resource root is cleared while the fixture's temporary directory still exists, so
    // later tests do not start with a path to a removed directory.
    LocalServerFixture::TearDown();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
  }
  // The running test's name serves as the account, so tests in this fixture do not share a player
  // or its stored choices.
  static std::string Account() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

  // Shows the page without a fade, then steps three frames before a test looks at its grid.
  void Open(CUnitSelectPage::SetUpParam param) {
    Run(page->SetUp(std::move(param)));
    page->Show(true, false);
    StepFrames(3);
  }
  // Index -1 means no team, so no members are moved to the front. The reset is on by default so
  // that stored choices cannot change the expected order.
  static CUnitSelectPage::SetUpParam NoTeam(bool reset = true) {
    CUnitSelectPage::SetUpParam p;
    p.teamIndex = -1;
    p.ResetFilter = reset;
    return p;
  }
  // Reads the page's data list, not its item views, so the result does not depend on which slots
  // have a view, and the empty slot is not part of it.
  std::vector<std::string> Shown() const {
    std::vector<std::string> ids;
    for (const auto& d : page->CombinedList()) ids.push_back(d->UnitId());
    return ids;
  }
  // Gives null for a unit the player lacks, such as Lorn, which the catalogue tests use to build
  // an unowned entry.
  std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> UnitOf(const std::string& unitId) {
    return CGlobalManager::PlayerInfo()->UnitInventory()->GetUnitByUnitId(unitId, true);
  }
  std::shared_ptr<CPlayerInfo::CTeamFormation::Team> Team0() { return CGlobalManager::PlayerInfo()->TeamFormation()->GetTeam(0); }
  // Replaces both the unit and the deck of a place in team 0, then hands the whole team back
  // through SetTeam. An empty id frees the place. Any other id must be a unit the player owns,
  // because the lookup result is dereferenced; leaving out the weapons empties the deck.
  void Place(int32_t place, const std::string& unitId, std::vector<std::string> weapons = {}) {
    auto team = Team0();
    team->Units[static_cast<size_t>(place)]->UnitInvId = unitId.empty() ? std::string() : UnitOf(unitId)->InvId();
    team->Units[static_cast<size_t>(place)]->WeaponInvIds = std::move(weapons);
    CGlobalManager::PlayerInfo()->TeamFormation()->SetTeam(*team);
  }
  // Returns the inventory ids of all the player's copies of one weapon, so tests can tell equal
  // weapons apart by index.
  std::vector<std::string> WeaponsOf(const std::string& actionId) {
    std::vector<std::string> ids;
    for (const auto& w : CGlobalManager::PlayerInfo()->WeaponInventory()->GetWeaponByActionId(actionId)) ids.push_back(w->InvId());
    return ids;
  }

  engine::TempDir resources_;
  // The fixture does not own these two: both are found during SetUp and are not deleted here.
  CLobbyManager* lobby = nullptr;
  CUnitSelectPage* page = nullptr;
  int64_t pid_ = 0;
};

TEST_F(UnitSelectPageTest, TheGridFollowsTheSortKeyTheOrderAndTheToggles) {
  Open(NoTeam());
  // After a reset: stars descending, ties by rarity, then the inventory's order.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"_Unit_Aria", "_Unit_Bram", "_Unit_Cael", "_Unit_Eryk", "_Unit_Hale"}));
  struct Case {
    const char* what;
    std::function<void(CUnitSelectPage&)> act;
    std::vector<std::string> shown;
  };
  // The cases build on one another: each acts on the sort key, order and toggles left by the one
  // before, so moving or removing one changes what the later ones should expect.
  const std::vector<Case> cases = {
      {"stars ascending", [](CUnitSelectPage& p) { p.AscendingSort(true); },
       {"_Unit_Eryk", "_Unit_Hale", "_Unit_Bram", "_Unit_Cael", "_Unit_Aria"}},
      {"class descending: swords, then bows, then the rest by rarity",
       [](CUnitSelectPage& p) {
         // The previous case left the order ascending, so it is turned back before the class key
         // is checked.
         p.AscendingSort(false);
         p.SetSortingByType(Sort::Class);
       },
       {"_Unit_Aria", "_Unit_Hale", "_Unit_Cael", "_Unit_Bram", "_Unit_Eryk"}},
      {"only the sword toggle: swords of every rarity", [](CUnitSelectPage& p) { p.UpdateButtonState(true, Flag::Sword); },
       {"_Unit_Aria", "_Unit_Hale"}},
      {"sword and 5 stars", [](CUnitSelectPage& p) { p.UpdateButtonState(true, Flag::FiveStars); }, {"_Unit_Aria"}},
      {"only 4 stars: every class of that rarity",
       [](CUnitSelectPage& p) {
         // Sword and FiveStars are still on from the two cases above. Toggles of class and rarity
         // narrow each other, so leaving Sword on would drop both Cael and Bram.
         p.UpdateButtonState(false, Flag::Sword);
         p.UpdateButtonState(false, Flag::FiveStars);
         p.UpdateButtonState(true, Flag::FourStars);
       },
       {"_Unit_Cael", "_Unit_Bram"}},
      {"no toggle: every unit, also those of classes without a toggle",
       [](CUnitSelectPage& p) { p.UpdateButtonState(false, Flag::FourStars); },
       {"_Unit_Aria", "_Unit_Hale", "_Unit_Cael", "_Unit_Bram", "_Unit_Eryk"}},
  };
  for (const Case& c : cases) {
    c.act(*page);
    EXPECT_EQ(Shown(), c.shown) << c.what;
    // The id list must match the grid as well, since holding a unit uses it to decide what the
    // detail pages through.
    EXPECT_EQ(page->UnitIdList(), c.shown) << c.what;
  }
  // With the last toggle off, the page must report no filter at all, not merely show every unit.
  EXPECT_FALSE(page->FilterOn());
  EXPECT_EQ(page->FilterInForce(), Flag::All);
}

TEST_F(UnitSelectPageTest, ChoicesAreStoredForTheAccountAndRestoredByTheNextBorrower) {
  Open(NoTeam());
  page->SetSortingByType(Sort::Level);
  page->AscendingSort(true);
  page->UpdateButtonState(true, Flag::Bow);
  // The sort key is stored by name, while the order and the toggles are stored as numbers.
  EXPECT_EQ(CPlayerPrefs::GetPlayerPrefs("UnitSelect", "SortingByType", std::string()), "Level");
  EXPECT_EQ(CPlayerPrefs::GetPlayerPrefs("UnitSelect", "AscendingSort", int32_t{0}), 1);
  EXPECT_EQ(CPlayerPrefs::GetPlayerPrefs("UnitSelect", "ButtonState", int32_t{0}), 256);

  // A fresh page (the next lobby scene) restores the choices without writing them.
  page->ResetFilter();
  // Changes the stored choices behind the page's back, so the next opening can only get them from
  // storage. The order is not written here; the descending order expected below is what the
  // ResetFilter call left.
  CPlayerPrefs::SetPlayerPrefs("UnitSelect", "SortingByType", std::string("PhysicalPower"));
  CPlayerPrefs::SetPlayerPrefs("UnitSelect", "ButtonState", int32_t{128});
  Open(NoTeam(false));
  EXPECT_EQ(page->GetSortingByType(), Sort::PhysicalPower);
  // The value shown under each unit follows the restored sort key without being set separately.
  EXPECT_EQ(page->GetValueDisplayType(), CUnitSelectPage::ValueDisplayType::PhysicalPower);
  EXPECT_FALSE(page->AscendingSort());
  EXPECT_TRUE(page->FilterOn());
  const auto power = [](const CUnitSelectPage::DataPtr& d) { return d->PartialUnitData()->m_physicalAttackPower; };
  // Aria and Hale are the player's only swords, hence two entries. The power check allows a tie,
  // so it tests the order without fixing the sample numbers.
  ASSERT_EQ(page->CombinedList().size(), 2u);
  EXPECT_GE(power(page->CombinedList()[0]), power(page->CombinedList()[1]));
  for (const auto& d : page->CombinedList()) EXPECT_TRUE(d->DbUnitData()->ContainClass("Sword")) << d->UnitId();

  // A reset puts the defaults back and stores them.
  Open(NoTeam(true));
  EXPECT_EQ(page->GetSortingByType(), Sort::StarCount);
  EXPECT_EQ(CPlayerPrefs::GetPlayerPrefs("UnitSelect", "SortingByType", std::string()), "StarCount");
  // The fallback is 1 while 0 is expected, so a key that was never stored fails the check instead
  // of passing by accident.
  EXPECT_EQ(CPlayerPrefs::GetPlayerPrefs("UnitSelect", "AscendingSort", int32_t{1}), 0);
  EXPECT_EQ(CPlayerPrefs::GetPlayerPrefs("UnitSelect", "ButtonState", int32_t{1}), 0);
}

TEST_F(UnitSelectPageTest, TeamMembersLeadInPlaceOrderWhateverTheFilter) {
  Place(0, "_Unit_Eryk");
  // The gap between the two members shows that a free place adds no entry: Bram follows Eryk
  // directly.
  Place(1, "");
  Place(2, "_Unit_Bram");
  CUnitSelectPage::SetUpParam p;
  p.teamIndex = 0;
  p.ResetFilter = true;
  Open(p);
  // Eryk is a spear and Bram a shield, yet both stay on top. The toggle works only on the rest,
  // where it keeps Aria and Hale and drops Cael.
  page->UpdateButtonState(true, Flag::Sword);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"_Unit_Eryk", "_Unit_Bram", "_Unit_Aria", "_Unit_Hale"}));
  // A team index whose lookup gives no team leaves nothing out.
  p.teamIndex = 0;
  p.OverrideGetTeamFunc = [](int32_t) { return std::shared_ptr<IUnitSelectTeam>(); };
  // Opening again also resets the filter, so the sword toggle set above no longer hides anyone and
  // all five units come back in default order.
  Open(p);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"_Unit_Aria", "_Unit_Bram", "_Unit_Cael", "_Unit_Eryk", "_Unit_Hale"}));
}

TEST_F(UnitSelectPageTest, CaptionsFollowTheSortKeyAndShownUnitsReadAsMysteries) {
  // The catalogue's way: every unit of the table, with the player's unit where there is one.
  auto catalogue = [this] {
    std::vector<CUnitSelectPage::DataPtr> list;
    for (const char* id : {"_Unit_Aria", "_Unit_Lorn"})
      list.push_back(std::make_shared<CUnitSelectPage::UnitInventoryData>(CDatabase::Unit().GetData(id), UnitOf(id)));
    return list;
  };
  CUnitSelectPage::SetUpParam p = NoTeam();
  p.UnitSourceFunc = catalogue;
  Open(p);
  const auto& list = page->CombinedList();
  ASSERT_EQ(list.size(), 2u);
  // The two units are told apart by id, so the test does not depend on how the default sort places
  // them.
  const CUnitSelectPage::DataPtr lorn = list[0]->UnitId() == "_Unit_Lorn" ? list[0] : list[1];
  EXPECT_FALSE(lorn->Owned());
  // With no inventory entry to name, the id is the largest signed 32-bit value, and the level
  // below falls back to 1.
  EXPECT_EQ(lorn->InvId(), "2147483647");
  EXPECT_EQ(lorn->GetLevel().m_UnitLevel, 1);
  EXPECT_EQ(page->GetPropertyByOption(*lorn), "????");
  const CUnitSelectPage::DataPtr aria = list[0] == lorn ? list[1] : list[0];
  EXPECT_TRUE(aria->Owned());

  // A unit the player lacks sorts as though it were obtained last: first when descending, last
  // when ascending.
  page->SetSortingByType(Sort::ObtainDate);
  EXPECT_EQ(Shown().front(), "_Unit_Lorn");
  page->AscendingSort(true);
  EXPECT_EQ(Shown().back(), "_Unit_Lorn");

  page->SetSortingByType(Sort::PhysicalPower);
  // The expected number comes from the unit's own data, so a change to the sample tables does not
  // break the test; the check above zero makes sure there is a real value to show.
  const int32_t power = aria->PartialUnitData()->m_physicalAttackPower;
  EXPECT_GT(power, 0);
  EXPECT_EQ(page->GetPropertyByOption(*aria),
            CLocalizationManager::GetString(std::string_view("Lobby.UnitSelect.PhysicalPower")) + "  " + std::to_string(power));
  // Sorting by class has no number to show, so the caption is the unit's name.
  page->SetSortingByType(Sort::Class);
  EXPECT_EQ(page->GetPropertyByOption(*aria), aria->DbUnitData()->m_name());
}

// Holding a unit in the grid opens its detail, which pages through the grid's units the player
// has (a catalogue lists units nobody owns); a hold is never a tap.
TEST_F(UnitSelectPageTest, HoldingAShownUnitOpensItsDetailPagingThroughTheOwnedUnitsOnly) {
  CUnitSelectPage::SetUpParam p = NoTeam();
  // Lorn stands among owned units in the source, so the test notices if the detail is given the
  // grid's list unfiltered.
  p.UnitSourceFunc = [this] {
    std::vector<CUnitSelectPage::DataPtr> list;
    for (const char* id : {"_Unit_Aria", "_Unit_Lorn", "_Unit_Bram"})
      list.push_back(std::make_shared<CUnitSelectPage::UnitInventoryData>(CDatabase::Unit().GetData(id), UnitOf(id)));
    return list;
  };
  // Counts what the borrower is told; it has to stay at zero, because a hold must not count as a
  // pick.
  int taps = 0;
  p.onUnitSelectItemSelected = [&](CUnitSelectPage*, std::shared_ptr<CB_UnitData>) { ++taps; };
  Open(p);
  auto* grid = page->UnitScrollView.Get();
  ASSERT_NE(grid, nullptr);
  CUnitSelectPage_UnitItem* held = nullptr;
  // Items are looked up by the unit they show, since the slot depends on the sort; a slot may give
  // no view, hence the null check.
  for (int i = 0; i < grid->SlotCount(); ++i)
    if (auto* item = grid->TryGetViewItem(i); item && item->CurrentUnitId() == std::optional<std::string>("_Unit_Bram")) held = item;
  ASSERT_NE(held, nullptr);
  ASSERT_TRUE(held->Button);
  // Goes through the button's hold event, so the handler registered when the item was bound is
  // tested too.
  EXPECT_TRUE(held->Button->CallOnHold());
  ASSERT_TRUE(StepUntil([] { return CLobbyManager::History()->CurrentUrl().url == CL_UnitDetailPage::kAddress; }));
  const std::shared_ptr<CSON> asked = CLobbyManager::History()->CurrentUrl().cson;
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->GetString("UnitId", ""), "_Unit_Bram");
  EXPECT_EQ(asked->GetString("FriendUserId", "none"), "");
  std::vector<std::string> listed;
  if (auto list = asked->GetArray("UnitIdList"))
    for (const auto& e : list->Elements())
      if (e) listed.push_back(e->String().value_or(""));
  // The expected list is taken from the page in its own order with Lorn left out, so both the
  // filtering and the order are compared.
  std::vector<std::string> owned;
  for (const std::string& id : page->UnitIdList())
    if (id != "_Unit_Lorn") owned.push_back(id);
  EXPECT_EQ(listed, owned) << "Lorn is listed but not the player's";
  // Guards the comparison above against passing on two empty lists.
  EXPECT_EQ(owned.size(), 2u);
  EXPECT_EQ(taps, 0);
}

// The page fades in and out as a borrower shows and hides it: it takes no press while it fades
// out, leaves the scene at the fade's end, and stays on when shown again before that; a second
// hide during the fade lets the fade go on rather than cutting it.
TEST_F(UnitSelectPageTest, ThePageFadesOutBeforeItLeavesAndAShowDuringTheFadeKeepsIt) {
  Open(NoTeam());
  auto* group = page->gameObject()->GetComponent<engine::CanvasGroup>();
  ASSERT_NE(group, nullptr) << "the template gives the page its fade";
  EXPECT_TRUE(StepUntil([&] { return group->alpha() >= 1.0f; }));
  // What the borrower does while the page is fading out; each value is one round of the loop
  // below.
  enum class Then { Nothing, ShowAgain, HideAgain };
  for (const Then then : {Then::Nothing, Then::ShowAgain, Then::HideAgain}) {
    const bool showAgain = then == Then::ShowAgain;
    SCOPED_TRACE(showAgain ? "shown again during the fade" : then == Then::HideAgain ? "hidden again" : "left to fade out");
    // The round before may have left the page hidden, so each one starts from a fully shown page
    // without a fade.
    page->Show(true, false);
    StepFrames(1);
    ASSERT_GE(group->alpha(), 1.0f);
    page->Show(false, true);
    // Two frames are enough to be inside the fade, neither at its start nor its end, which the
    // strict bounds on alpha confirm.
    StepFrames(2);
    ASSERT_TRUE(page->gameObject()->activeSelf()) << "still fading out";
    EXPECT_GT(group->alpha(), 0.0f);
    EXPECT_LT(group->alpha(), 1.0f);
    EXPECT_FALSE(group->blocksRaycasts()) << "a page on its way out takes no press";
    if (showAgain) page->Show(true, true);
    if (then == Then::HideAgain) {
      page->Show(false, true);
      StepFrames(1);
      EXPECT_TRUE(page->gameObject()->activeSelf()) << "the second hide does not cut the fade";
      EXPECT_GT(group->alpha(), 0.0f);
    }
    // Long enough for the fade to finish in either direction; only the round that showed the page
    // again may find it still active.
    StepFrames(60);
    EXPECT_EQ(page->gameObject()->activeSelf(), showAgain);
    if (showAgain) {
      EXPECT_GE(group->alpha(), 1.0f);
      EXPECT_TRUE(group->blocksRaycasts());
    }
  }
  page->Show(false, false);
  EXPECT_FALSE(page->gameObject()->activeSelf()) << "an unanimated hide leaves at once";
}

TEST_F(UnitSelectPageTest, AnOverrideKeyPutsUsableUnitsFirstAndTheEmptySlotReportsNoUnit) {
  CUnitSelectPage::SetUpParam p = NoTeam();
  // Adds the empty slot in front of the units, which gives six slots for five units and shifts
  // each unit one slot on from its place in the list.
  p.showEmpty = true;
  p.UnitEnableFunc = [](const CUnitSelectPage::UnitInventoryData& d) { return d.UnitId() != "_Unit_Aria"; };
  p.UnitDisabledMessageFunc = [](const CUnitSelectPage::UnitInventoryData& d) {
    return d.UnitId() == "_Unit_Aria" ? std::string("banned") : std::string();
  };
  // The four usable units keep their usual order by stars. Aria, who would lead with five stars,
  // drops to the end because she is not enabled.
  p.OverrideSortingByType = Sort::Usable;
  std::vector<std::shared_ptr<CB_UnitData>> picks;
  int calls = 0;
  p.onUnitSelectItemSelected = [&](CUnitSelectPage*, std::shared_ptr<CB_UnitData> unit) {
    ++calls;
    picks.push_back(unit);
  };
  Open(p);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"_Unit_Bram", "_Unit_Cael", "_Unit_Eryk", "_Unit_Hale", "_Unit_Aria"}));
  EXPECT_TRUE(page->CombinedList().back()->ShouldDisable);

  auto* grid = page->UnitScrollView.Get();
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->SlotCount(), 6);
  auto* empty = grid->TryGetViewItem(0);
  ASSERT_NE(empty, nullptr);
  // The empty slot still calls the borrower, with a null unit, which is how a removal is told from
  // a pick.
  empty->Tap();
  ASSERT_EQ(calls, 1);
  EXPECT_EQ(picks.back(), nullptr);
  // Slot 5 holds the last of the five units, Aria, because slot 0 is the empty one.
  auto* last = grid->TryGetViewItem(5);
  ASSERT_NE(last, nullptr);
  EXPECT_TRUE(last->Grey());
  ASSERT_NE(last->DisabledMessage.Get(), nullptr);
  EXPECT_EQ(last->DisabledMessage->text(), "banned");
  // Greying does not block the tap: the borrower is still told, and it is up to the borrower to
  // refuse.
  last->Tap();
  ASSERT_EQ(calls, 2);
  ASSERT_NE(picks.back(), nullptr);
  EXPECT_EQ(picks.back()->m_id, "_Unit_Aria");
  EXPECT_EQ(last->TutorialRefId(), "TeamUnitItem_5");
}

// ---- the team unit step ----

TEST_F(UnitSelectPageTest, TheUnitStepSwapsKeepsOrRebuildsThePlacesDeck) {
  auto* step = engine::GameObject::Create("EditUnit")->AddComponent<CL_TeamFormation_UnitSelect>();
  const auto slashes = WeaponsOf("_Action_Slash");
  const auto shots = WeaponsOf("_Action_Shot");
  ASSERT_GE(slashes.size(), 2u);
  ASSERT_GE(shots.size(), 1u);
  // Sets the page up for the place again before each pick, as a pick is judged against the place
  // being edited. An empty id becomes null unit data, the same as the empty slot reports.
  auto pick = [&](int32_t place, const std::string& unitId) {
    Run(step->SetUnitSelectPage(0, place, 0, ETeamStageGameMode::Standard));
    auto data = unitId.empty() ? nullptr : CDatabase::Unit().GetUnitDataWithLevel(unitId, nullptr);
    return step->ValidateAndSaveSelectedUnit(data, step->GetTeamUnit(0, place));
  };
  // Fetches the team anew on each call, so the checks read the saved formation and not an object
  // held from before the pick.
  auto at = [&](int32_t place) { return Team0()->Units[static_cast<size_t>(place)]; };
  std::vector<std::string> told;
  step->OnUnitSelected = [&](std::shared_ptr<CPlayerInfo::CTeamFormation::TeamUnit> p, std::shared_ptr<CB_UnitData> d) {
    told.push_back(std::to_string(p->IndexInTeam()) + ":" + d->m_id);
  };
  Place(0, "_Unit_Aria", {slashes[0]});
  Place(1, "_Unit_Cael", {shots[0]});
  Place(2, "");
  Place(3, "");

  // The unit of another place: the two places exchange units and decks.
  ASSERT_TRUE(pick(1, "_Unit_Aria"));
  EXPECT_EQ(at(0)->UnitInvId, UnitOf("_Unit_Cael")->InvId());
  EXPECT_EQ(at(0)->WeaponInvIds, std::vector<std::string>{shots[0]});
  EXPECT_EQ(at(1)->UnitInvId, UnitOf("_Unit_Aria")->InvId());
  EXPECT_EQ(at(1)->WeaponInvIds, std::vector<std::string>{slashes[0]});

  // A unit sharing a class (Hale is a sword like Aria) keeps the deck.
  ASSERT_TRUE(pick(1, "_Unit_Hale"));
  EXPECT_EQ(at(1)->UnitInvId, UnitOf("_Unit_Hale")->InvId());
  EXPECT_EQ(at(1)->WeaponInvIds, std::vector<std::string>{slashes[0]});

  // A free place takes the unit's own deck, with a free copy for a weapon another place uses.
  ASSERT_TRUE(pick(2, "_Unit_Aria"));
  EXPECT_EQ(at(2)->UnitInvId, UnitOf("_Unit_Aria")->InvId());
  // Hale kept slashes[0] at place 1, so Aria's deck arrives with slashes[1], a copy that no place
  // is using.
  EXPECT_EQ(at(2)->WeaponInvIds, std::vector<std::string>{slashes[1]});

  // The empty slot frees the place and empties its deck, and tells nobody.
  ASSERT_TRUE(pick(2, ""));
  EXPECT_TRUE(at(2)->UnitInvId.empty());
  EXPECT_TRUE(at(2)->WeaponInvIds.empty());
  // Four picks but three reports: removing a unit is saved without calling the listener.
  EXPECT_EQ(told, (std::vector<std::string>{"1:_Unit_Aria", "1:_Unit_Hale", "2:_Unit_Aria"}));

  // The grid of the step: the team's members first, marked as in the team.
  EXPECT_EQ(Shown().front(), "_Unit_Cael");
  // The same member is marked for team 0 but not for index -1, so the mark depends on the team
  // asked about.
  EXPECT_TRUE(step->ShouldShowInTeamFlagFunc(0, *page->CombinedList().front()));
  EXPECT_FALSE(step->ShouldShowInTeamFlagFunc(-1, *page->CombinedList().front()));
  EXPECT_TRUE(page->ShowsEmptySlot());
}

// ---- the team weapon step ----

TEST_F(UnitSelectPageTest, TheWeaponStepOffersTheUnitsWeaponsAndKeepsTheirLimits) {
  auto* step = engine::GameObject::Create("EditWeapon")->AddComponent<CL_TeamFormation_WeaponSelect>();
  const auto slashes = WeaponsOf("_Action_Slash");
  const auto guards = WeaponsOf("_Action_SlashGuard");
  // Four slashes fill the deck to its limit, and slashes[4] and slashes[5] stay free for the edits
  // below.
  ASSERT_GE(slashes.size(), 6u);
  ASSERT_EQ(guards.size(), 2u);
  // SlashGuard is Aria's own weapon, one per team.
  Place(0, "_Unit_Aria", {slashes[0], slashes[1], slashes[2], slashes[3], guards[0]});
  Place(1, "_Unit_Hale", {});
  Place(2, "");
  Place(3, "");
  ASSERT_EQ(Team0()->Units[0]->WeaponInvIds.size(), 5u);
  // The result is a snapshot of the deck and of the free copies. It has to be built again after an
  // accepted edit, or the counts would still describe the old deck.
  auto setUp = [&] {
    auto param = step->BuildSetUp(0, 0);
    EXPECT_TRUE(param.has_value());
    return param.value_or(CWeaponSelectPage::SetUpParam{});
  };
  // Finds one copy among the offered weapons by inventory id. If it is not offered, a default
  // entry comes back, so a wrong id shows up as a failed check further on.
  auto offered = [](const CWeaponSelectPage::SetUpParam& p, const std::string& invId) {
    for (const auto& w : p.Weapons)
      if (w.InvId == invId) return w;
    return CWeaponSelectPage::WeaponData{};
  };
  auto deck = [&] { return Team0()->Units[0]->WeaponInvIds; };
  auto boxes = [] { return CGlobalManager::UIUtility()->OpenBoxes(); };
  // Refusals are counted by open boxes, so the old ones are dismissed and given a few frames to go
  // before the next edit.
  auto closeBoxes = [&] {
    for (CUI_MessageBox* box : boxes()) box->Dismiss();
    StepFrames(3);
  };

  // Only the sword weapons are offered; a copy any place uses has no free copy.
  CWeaponSelectPage::SetUpParam p = setUp();
  for (const auto& w : p.Weapons) EXPECT_TRUE(w.ActionData->m_desc->m_unitClass.front() == "Sword") << w.InvId;
  // Count is the number of free copies: 0 for slashes[0], which sits in the deck, and 1 for the
  // unused slashes[4]. The two guards differ in the same way.
  EXPECT_EQ(offered(p, slashes[0]).Count, 0);
  EXPECT_EQ(offered(p, slashes[4]).Count, 1);
  EXPECT_EQ(offered(p, guards[0]).Count, 0);
  EXPECT_EQ(offered(p, guards[1]).Count, 1);
  EXPECT_EQ(p.WeaponDeck.size(), 5u);

  // A fifth slash is refused by the deck limit of 4; on a slot that holds a slash it is taken.
  step->OnDeckEdit(p, offered(p, slashes[4]), 5);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes().front()->MessageText().find('4'), std::string::npos) << boxes().front()->MessageText();
  EXPECT_EQ(deck().size(), 5u);
  closeBoxes();
  // The earlier snapshot is still good because the refused edit changed nothing. Slot 1 gives up
  // slashes[1] for slashes[4], so the deck still holds four slashes and no limit is passed.
  step->OnDeckEdit(p, offered(p, slashes[4]), 1);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(deck(), (std::vector<std::string>{slashes[0], slashes[4], slashes[2], slashes[3], guards[0]}));

  // The team limit of one guard: the second copy is refused.
  p = setUp();
  // Slot 5 is past the five cards of the deck, so this would add a second guard next to the one in
  // slot 4.
  step->OnDeckEdit(p, offered(p, guards[1]), 5);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes().front()->MessageText().find('1'), std::string::npos) << boxes().front()->MessageText();
  EXPECT_EQ(deck().size(), 5u);
  closeBoxes();

  // A weapon without a free copy puts the slot's default weapon back: Aria's first default, a slash.
  p = setUp();
  // slashes[5] is free, so it simply takes slot 0, and that releases slashes[0] for the next step.
  step->OnDeckEdit(p, offered(p, slashes[5]), 0);
  EXPECT_EQ(deck()[0], slashes[5]);
  p = setUp();
  // slashes[4] already sits in slot 1 and has no free copy, so slot 0 gets its default instead,
  // which is the slashes[0] released just before. No box opens, as this is not a refusal.
  step->OnDeckEdit(p, offered(p, slashes[4]), 0);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(deck()[0], CWeaponSelectPage::GetDefaultWeaponInvIds("_Unit_Aria").front());
  EXPECT_EQ(deck()[0], slashes[0]);

  // Swapping two cards keeps the weapons and asks nothing.
  p = setUp();
  // A copy taken before the swap; only the cards at 1 and 3 may change places.
  const auto before = deck();
  step->OnDeckSwapCard(p, 1, 3);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(deck(), (std::vector<std::string>{before[0], before[3], before[2], before[1], before[4]}));

  // Setting the whole deck takes the list as it is.
  step->OnDeckSet(p, {slashes[5]});
  EXPECT_EQ(deck(), std::vector<std::string>{slashes[5]});
}

TEST_F(UnitSelectPageTest, TheWeaponStepSavesOnceWhenThePlayerLeavesIt) {
  Place(0, "_Unit_Aria", {});
  auto* step = engine::GameObject::Create("EditWeapon")->AddComponent<CL_TeamFormation_WeaponSelect>();
  // The step learns which team and place to edit from these page parameters, not from a direct
  // call.
  auto cson = std::make_shared<CSON>();
  cson->SetInt("TeamIndex", 0);
  cson->SetInt("UnitIndex", 0);
  step->Go("Lobby/StageSelect/Main/StageDetail/TeamFormation", "EditWeapon", cson);
  // The weapon page is opened over several frames, so the test waits until it exists and is
  // showing.
  ASSERT_TRUE(StepUntil([] { return CWeaponSelectPage::Instance() && CWeaponSelectPage::Instance()->IsShowing(); }));
  EXPECT_TRUE(step->WatchingPageChanges());
  // The page shows the unit's deck (its own weapons while the place's list is empty).
  EXPECT_EQ(CWeaponSelectPage::Instance()->Param().WeaponDeckUnitTeamIndex, 0);
  // A page change that stays on the step's own address does not count as leaving, so the watch
  // goes on.
  lobby->OnPageChanged("Lobby/StageSelect/Main/StageDetail/TeamFormation/EditWeapon", std::make_shared<CSON>());
  EXPECT_TRUE(step->WatchingPageChanges());
  // Going back to the parent address is what counts as leaving: the step stops watching, so later
  // page changes no longer reach it.
  lobby->OnPageChanged("Lobby/StageSelect/Main/StageDetail/TeamFormation", std::make_shared<CSON>());
  EXPECT_FALSE(step->WatchingPageChanges());
}

}  // namespace
