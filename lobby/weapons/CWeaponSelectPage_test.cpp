// The shared weapon list made from the sample content's template, for a player of the local game
// server: paging by fifteen, stacking, the filter's stored choices and its rules, the search, the
// deck's drops and what each reports to the opener, the slot effect, the deck rules against the
// team, and Save over the real wire.
#include "lobby/weapons/CWeaponSelectPage.h"
#include "engine/object/RectTransform.h"

#include <gtest/gtest.h>

#include <functional>

#include "lobby/shell/CL_BottomMenu.h"

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "assets/bundles/CAssetBundleManager.h"
#include "battle/input/CBUI_CardTextLookUp.h"
#include "core/app/RuntimeServices.h"
#include "data/CDatabase.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "lobby/weapons/CWeaponSelectPage_WeaponFilter.h"
#include "net/CGameServer.h"
#include "net/CGameServer_UnitInventory.h"
#include "player/CPlayerInfo_CTeamFormation.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "player/PlayerServerTestSupport.h"
#include "server/GameDatabase.h"
#include "server/game/UnitStore.h"
#include "core/device/CPlayerSetting.h"
#include "ui/popups/CUI_BuiltinBoxes.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/views/CWeaponDescription.h"
#include "ui/widgets/CUI_MultistateButton.h"
#include "ui/widgets/CUI_Tooltip.h"
#include "engine/app/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/SortingOverride.h"

namespace {

// Where a held card's wrap stands before it follows the pointer: the pointer starts there.
engine::Vector2 WeaponSelectHeldAt(CWeaponSelectPage_WeaponItem* card) {
  // A card without a wrap falls back to its own transform. The depth is dropped because the mouse
  // takes a two-dimensional place.
  const engine::Vector3 p = card->WeaponWrap ? card->WeaponWrap->transform()->position() : card->transform()->position();
  return {p.x, p.y};
}
// Same rule for a deck slot, whose wrap is held as a Transform and not as a GameObject, hence the
// separate overload.
engine::Vector2 WeaponSelectHeldAt(CWeaponSelectPage_WeaponDeckItem* slot) {
  const engine::Vector3 p = slot->WeaponViewWrap ? slot->WeaponViewWrap->position() : slot->transform()->position();
  return {p.x, p.y};
}


using WeaponData = CWeaponSelectPage::WeaponData;
using Filter = CWeaponSelectPage_WeaponFilter;
using Status = Filter::OnOffStatus;

// Puts a signed-in player with known weapons in front of a ready page. SetUp goes from resources
// to server rows, to the client's tables, to the lobby and last to the page, and each stage needs
// the one before it. The tests then open the page through Open and mostly build its parameters
// with DeckEdit, whose callbacks write into a Reports that the test reads back.
class WeaponSelectPageTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    // The root and the cache are process-wide, so both are set before anything loads, and a
    // resource cached by an earlier test cannot be served from the old folder. TearDown puts them
    // back.
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    engine::SystemInfo::SetSystemMemorySize(4096);
    lobby_testing::UseSampleTables(resources_.path());
    LocalServerFixture::SetUp();
    // No bundle is loaded here, so the manager is marked as ready by hand.
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    // Both templates have to be on disk before the page is created further down. Without the
    // filter's template AttachTo returns no filter, and the filter tests need one.
    lobby_testing::WriteContentTemplate(resources_.path(), CWeaponSelectPage::kTemplateId);
    lobby_testing::WriteContentTemplate(resources_.path(), CWeaponSelectPage_WeaponFilter::kTemplateId);
    // The first login is needed for its player id: the rows written below belong to that id. It
    // must be numeric, or stoll throws.
    const std::string id = LogIn(Account());
    ASSERT_FALSE(id.empty());
    pid_ = std::stoll(id);
    const int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The rows go straight into the server's database file in one write, without passing through
    // the game's requests.
    server::GameDatabase db(Data().path() + "/server.sqlite");
    db.Write([&](server::GameDatabase::Transaction& t) {
      // Hale is the second unit of the deck-rule test, the one that holds weapons Aria would like
      // to use. Aria is not added here, so the tests count on the account having her already.
      server::UnitStore::AddUnit(t, pid_, "_Unit_Hale", now);
      // Qualities POOR..PREFECT are 0..4.
      for (int32_t q : {1, 3, 0, 4}) server::UnitStore::AddWeapon(t, pid_, "_Action_Slash", q);
      server::UnitStore::AddWeapon(t, pid_, "_Action_Bolt", 1);
      server::UnitStore::AddWeapon(t, pid_, "_Action_SlashGuard", 1);
    });
    // The rows were written after the first login, so the player logs in again to have the
    // client's inventory include them.
    ASSERT_FALSE(LogIn(Account()).empty());
    CPlayerSetting::Language("en");
    // Row and the unit lookups read these tables, so the load is run to its end before the lobby
    // is built.
    Run(CGlobalManager::Database()->LoadAssetOnEnteringGame(true));
    lobby = CLobbySceneBuilder::Build();
    // The page is created only once the lobby reports ready; a lobby that never does stops the
    // test here and not in some later check.
    ASSERT_TRUE(StepUntil([&] { return lobby->Ready(); }));
    Run(CWeaponSelectPage::CreateInstance());
    page = CWeaponSelectPage::Instance();
    ASSERT_NE(page, nullptr);
  }
  // Runs against the order of SetUp: the server fixture goes first, while its resources can still
  // be found, and then the cache and the root are cleared for the next test.
  void TearDown() override {
    LocalServerFixture::TearDown();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
  }
  // The running test's name serves as the account name, so tests of this fixture do not share an
  // inventory, a deck or stored filter choices.
  static std::string Account() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

  // Runs the set-up to its end, shows the page without animation and gives it two frames to
  // settle. With keepFilter false the show also resets the filter and stores the defaults, so a
  // test that wants its own stored choices read must pass true.
  void Open(CWeaponSelectPage::SetUpParam param, bool keepFilter = true) {
    Run(page->SetUp(std::move(param)));
    page->Show(true, false, keepFilter);
    StepFrames(2);
  }
  static std::shared_ptr<CB_ActionData> Row(const std::string& id) { return CDatabase::Action().GetData(id); }
  // A made-up action row for the filter's rules: its id, rarity, SP cost and type.
  static std::shared_ptr<CB_ActionData> MadeRow(const std::string& id, int32_t rarity, int32_t sp,
                                                CB_ActionDescriptor::EType type = CB_ActionDescriptor::EType::WEAPON,
                                                const std::string& owner = "") {
    // The row exists only in memory and is never put in the action table, so looking up its id
    // there does not find it. The page has to work from the pointer carried in WeaponData.
    auto row = std::make_shared<CB_ActionData>();
    row->m_desc->m_id = id;
    row->m_desc->m_rarity = rarity;
    row->m_desc->m_type = type;
    row->m_desc->m_unitClass = engine::SlimList<CompactString>{"Sword"};
    row->m_SP = sp;
    // The parameter object is set even when there is no owner, so code that reads parameters finds
    // an empty object and not null. The owner is what the deck-edit rule compares with the unit
    // being edited.
    row->m_param(std::make_shared<CSON>());
    if (!owner.empty()) row->m_param()->SetString("OwnerUnitId", owner);
    return row;
  }
  // Keeps the list's order, so comparing its result checks the sorting as well as the selection.
  static std::vector<std::string> Ids(const std::vector<WeaponData>& list) {
    std::vector<std::string> ids;
    for (const auto& w : list) ids.push_back(w.InvId);
    return ids;
  }
  // The ids come in the inventory's order. The tests rely on it: slashes[0] is expected to be the
  // very copy that the default deck picks.
  std::vector<std::string> WeaponsOf(const std::string& actionId) {
    std::vector<std::string> ids;
    for (const auto& w : CGlobalManager::PlayerInfo()->WeaponInventory()->GetWeaponByActionId(actionId)) ids.push_back(w->InvId());
    return ids;
  }
  // The pointer leads to the inventory's own unit and not to a copy: the deck-rule test writes
  // WeaponInvIds through it and expects the page's rules to see the new deck.
  std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> UnitOf(const std::string& unitId) {
    return CGlobalManager::PlayerInfo()->UnitInventory()->GetUnitByUnitId(unitId, true);
  }
  // The deck-edit set-up of a unit with the given deck, recording what the page reports.
  struct Reports {
    std::vector<std::string> edits;  // "slot:invId" ("-" for none)
    // The slot dragged from, then the slot dropped on.
    std::vector<std::pair<int32_t, int32_t>> swaps;
    std::vector<std::vector<std::string>> sets;
  };
  // The callbacks capture r by reference, so r has to outlive every drop made on a page opened
  // with the result. Several set-ups may share one Reports, in which case the entries add up
  // across the openings.
  CWeaponSelectPage::SetUpParam DeckEdit(Reports& r, const std::vector<std::string>& deck) {
    CWeaponSelectPage::SetUpParam p;
    for (const auto& w : CGlobalManager::PlayerInfo()->WeaponInventory()->GetAllWeapons(true))
      p.Weapons.push_back(WeaponData{w->InvId(), Row(w->ActionId), w->WeaponQuality, 1});
    // The weapon found is dereferenced at once, so the ids must be owned by the player. A test
    // that wants an unowned weapon in the deck changes WeaponDeck after this call, as the save
    // test does with "999999".
    for (const auto& id : deck) {
      auto w = CGlobalManager::PlayerInfo()->WeaponInventory()->GetWeaponByInvId(id, true);
      p.WeaponDeck.push_back(WeaponData{id, Row(w->ActionId), w->WeaponQuality, 1});
    }
    // The unit edited is Aria at her present level. Tests that need another rarity, id or action
    // count copy this unit data and change the copy.
    auto unit = UnitOf("_Unit_Aria");
    const CUnitLevel level = unit->GetLevel();
    p.StatUnitData = CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(unit->UnitId, unit.get(), &level, false, false);
    p.WeaponDeckEditMode = true;
    p.OnDeckEditCallback = [&r](const auto&, const std::optional<WeaponData>& w, int32_t slot) {
      // A slot that receives a weapon gives for example "1:" and the weapon's id; a slot that is
      // emptied arrives without a weapon and gives "0:-".
      r.edits.push_back(std::to_string(slot) + ":" + (w ? w->InvId : std::string("-")));
    };
    p.OnDeckSwapCardCallback = [&r](const auto&, int32_t a, int32_t b) { r.swaps.emplace_back(a, b); };
    p.OnDeckSetCallback = [&r](const auto&, const std::vector<std::string>& ids) { r.sets.push_back(ids); };
    return p;
  }

  engine::TempDir resources_;
  CLobbyManager* lobby = nullptr;
  CWeaponSelectPage* page = nullptr;
  int64_t pid_ = 0;
};

// ---- stacking ----

TEST(WeaponSelectStacking, TheBestFreeCopyShowsWithTheCountsSummed) {
  // Two rows are enough: entries that share a row are copies of one weapon and merge, and entries
  // of different rows stay apart.
  auto a = std::make_shared<CB_ActionData>();
  a->m_desc->m_id = "_A";
  auto b = std::make_shared<CB_ActionData>();
  b->m_desc->m_id = "_B";
  using Q = EWeaponQuality;
  constexpr int32_t kInf = CWeaponSelectPage::kUnlimitedCount;
  // The out tuples hold the id that is shown, its quality and the summed count.
  struct Case {
    const char* what;
    std::vector<WeaponData> in;
    std::vector<std::tuple<std::string, Q, int32_t>> out;
  } cases[] = {
      {"a better copy with no free count does not show",
       {{"A", a, Q::NORMAL, 1}, {"B", a, Q::PREFECT, 0}, {"C", a, Q::GREAT, 1}},
       {{"C", Q::GREAT, 2}}},
      {"the first free copy replaces one without count, even of lower quality",
       {{"A", a, Q::PREFECT, 0}, {"B", a, Q::POOR, 1}},
       {{"B", Q::POOR, 1}}},
      {"an earlier copy wins a tie; weapons keep the order they first come in",
       {{"A", a, Q::GOOD, 1}, {"X", b, Q::POOR, 1}, {"B", a, Q::GOOD, 1}},
       {{"A", Q::GOOD, 2}, {"X", Q::POOR, 1}}},
      {"the unlimited count stays unlimited",
       {{"A", a, Q::NORMAL, kInf}, {"B", a, Q::NORMAL, 1}, {"C", a, Q::NORMAL, kInf}},
       {{"A", Q::NORMAL, kInf}}},
      {"a sum past the largest count saturates",
       {{"A", a, Q::NORMAL, kInf - 1}, {"B", a, Q::NORMAL, 5}},
       {{"A", Q::NORMAL, kInf}}},
  };
  // The first case, traced: A is free and shows first; B is better but has count 0, so it does not
  // replace A; C is free and better, so it does. The counts give 1 + 0 + 1 = 2, and the result is
  // C with 2.
  for (const auto& c : cases) {
    const auto before = c.in;
    const auto merged = CWeaponSelectPage::StackWeaponData(c.in);
    // Asserted and not merely expected, because the loop below indexes the expected list by the
    // merged one.
    ASSERT_EQ(merged.size(), c.out.size()) << c.what;
    for (size_t i = 0; i < merged.size(); ++i) {
      EXPECT_EQ(merged[i].InvId, std::get<0>(c.out[i])) << c.what;
      EXPECT_EQ(merged[i].Quality, std::get<1>(c.out[i])) << c.what;
      // Counts are not simply added. An unlimited entry keeps the sum at kInf whatever joins it,
      // and (kInf - 1) + 5 also ends at kInf where a plain addition would pass it.
      EXPECT_EQ(merged[i].Count, std::get<2>(c.out[i])) << c.what;
    }
    EXPECT_EQ(c.in[0].Count, before[0].Count) << "the origin entries are not changed: " << c.what;
  }
  // The escaped bytes are the UTF-8 form of the infinity sign. A count of zero is still written as
  // a number.
  EXPECT_EQ(CWeaponSelectPage::CountText(kInf), "x\xE2\x88\x9E");
  EXPECT_EQ(CWeaponSelectPage::CountText(0), "x0");
}

// ---- paging, counts, search ----

TEST_F(WeaponSelectPageTest, PagesHoldFifteenCardsAndTheNumberIsClamped) {
  // Each weapon's id is its position in the list, so the id on a card tells which entry the paging
  // put there. ResetPageNumber makes each opening start from the first page, whatever page the
  // list before it was left on.
  auto listOf = [](int32_t n) {
    CWeaponSelectPage::SetUpParam p;
    p.IsWeaponInventory = true;
    p.ResetPageNumber = true;
    for (int32_t i = 0; i < n; ++i) p.Weapons.push_back(WeaponData{std::to_string(i), MadeRow("_W" + std::to_string(i), 3, 3), EWeaponQuality::NORMAL, 1});
    return p;
  };
  // Find's result is used without a check, so a path missing from the template crashes the test.
  // activeSelf reads the object's own switch, whatever its parents are set to.
  auto shown = [&](const char* path) { return page->transform()->Find(path)->gameObject()->activeSelf(); };
  auto pageText = [&] { return page->transform()->Find("Paging/PageNumber")->gameObject()->GetComponent<engine::Text>()->text(); };
  // Fifteen is the largest list that fits one page, so there is nowhere to go in either direction.
  Open(listOf(15), false);
  EXPECT_EQ(pageText(), "1");
  EXPECT_FALSE(shown("Paging/LeftArrow"));
  EXPECT_FALSE(shown("Paging/RightArrow"));
  // With no page either way the arrows go, but their dimmed plates keep telling it is a page.
  EXPECT_TRUE(shown("Paging/LeftArrowOff"));
  EXPECT_TRUE(shown("Paging/RightArrowOff"));
  // Cards are counted from 0, so 14 is the last card of a full page.
  EXPECT_EQ(page->GetListItem(14)->Data()->InvId, "14");

  Open(listOf(16), false);
  EXPECT_TRUE(shown("Paging/RightArrow"));
  // Sixteen weapons need two pages, with indexes 0 and 1, so 99 is cut to 1. The index counts from
  // 0 and the text from 1, which is why the label reads "2".
  page->SetPageNumber(99);
  EXPECT_EQ(page->PageNumber(), 1);
  EXPECT_EQ(pageText(), "2");
  EXPECT_TRUE(shown("Paging/LeftArrow"));
  EXPECT_FALSE(shown("Paging/RightArrow"));
  // The first card of page index 1 shows entry 1 * 15 + 0 = 15, the last of the sixteen.
  EXPECT_EQ(page->GetListItem(0)->Data()->InvId, "15");
  EXPECT_FALSE(page->GetListItem(1)->Data().has_value()) << "the rest of the last page is empty cards";
  EXPECT_TRUE(page->GetListItem(0)->WeaponWrap->activeSelf()) << "a listed weapon shows its card";
  EXPECT_FALSE(page->GetListItem(1)->WeaponWrap->activeSelf()) << "an empty slot shows no blank card";
  // A number under the range is cut to the first page, just as one over it is cut to the last.
  page->SetPageNumber(-1);
  EXPECT_EQ(page->PageNumber(), 0);

  // Nothing to show: page 1, no arrows, the no-result line instead of the cards.
  Open(listOf(0), false);
  EXPECT_EQ(pageText(), "1");
  EXPECT_FALSE(shown("Paging/LeftArrow"));
  EXPECT_FALSE(shown("Paging/RightArrow"));
  EXPECT_TRUE(shown("NoResult"));
  // The grid is switched off as a whole, so no row of empty cards stands behind the no-result
  // line.
  EXPECT_FALSE(shown("Weapons"));
}

TEST_F(WeaponSelectPageTest, TheInventoryGridStandsInTheDecksPlaceAndLeavesItsNameToTheTopMenu) {
  // The anchored position is measured inside the parent, so the three heights can be compared with
  // each other. They grow upwards: a smaller number stands lower on the page.
  auto top = [&](const char* path) {
    return dynamic_cast<engine::RectTransform*>(page->transform()->Find(path))->anchoredPosition().y;
  };
  auto title = [&] { return page->transform()->Find("Title")->gameObject()->GetComponent<engine::Text>()->text(); };
  Reports r;
  Open(DeckEdit(r, {}), false);
  // The heights are measured once with the deck shown and serve as the reference for both later
  // openings.
  const float deckTop = top("Deck");
  const float gridUnderDeck = top("Weapons");
  const float pagingUnderDeck = top("Paging");
  ASSERT_LT(gridUnderDeck, deckTop) << "with a deck the grid stands under it";
  EXPECT_FALSE(title().empty()) << "a unit's list names the unit";

  CWeaponSelectPage::SetUpParam inventory;
  inventory.IsWeaponInventory = true;
  Open(inventory, false);
  EXPECT_FLOAT_EQ(top("Weapons"), deckTop) << "no empty band where the hidden deck would be";
  // The grid and its paging have to rise by the same amount, so it is their distance that is
  // compared and not the paging's height.
  EXPECT_FLOAT_EQ(top("Paging") - top("Weapons"), pagingUnderDeck - gridUnderDeck) << "the paging moves with its grid";
  EXPECT_EQ(title(), "") << "the top menu already names the inventory";

  // Back to a unit's list, everything returns under the deck.
  Open(DeckEdit(r, {}), false);
  // Going back must restore the exact heights. A page that shifted the grid by a step on each
  // opening, without a fixed place to return to, would drift and fail here.
  EXPECT_FLOAT_EQ(top("Weapons"), gridUnderDeck);
  EXPECT_FLOAT_EQ(top("Paging"), pagingUnderDeck);
}

TEST_F(WeaponSelectPageTest, CardsShowTheirCountsAndTheSearchReadsNamesAndDescriptions) {
  CWeaponSelectPage::SetUpParam p;
  p.IsWeaponInventory = true;
  // The three kinds of count: none free, unlimited and a plain number. The last two entries share
  // the word the search looks for.
  p.Weapons = {{"1", Row("_Action_Slash"), EWeaponQuality::NORMAL, 0},
               {"2", Row("_Action_Bolt"), EWeaponQuality::NORMAL, CWeaponSelectPage::kUnlimitedCount},
               {"3", Row("_Action_SlashGuard"), EWeaponQuality::NORMAL, 1},
               {"4", Row("_Action_BashGuard"), EWeaponQuality::NORMAL, 1}};
  Open(p, false);
  ASSERT_EQ(page->GetCurrentDisplayingWeaponData().size(), 4u);
  CWeaponSelectPage_WeaponItem* slash = page->GetListItem(0);
  EXPECT_EQ(slash->WeaponCount->text(), "x0");
  // A weapon without a free copy stays in the list but looks inactive, while the unlimited one
  // counts as available.
  EXPECT_TRUE(slash->InactiveLook());
  EXPECT_EQ(page->GetListItem(1)->WeaponCount->text(), "x\xE2\x88\x9E");
  EXPECT_FALSE(page->GetListItem(1)->InactiveLook());

  // The keyword is in capitals and still matches, so case does not count in names; the lower-case
  // "sp" below checks the same for descriptions.
  page->SearchKeyword("GUARD");
  EXPECT_EQ(Ids(page->GetCurrentDisplayingWeaponData()), (std::vector<std::string>{"3", "4"}));
  // "(2 SP" is only in the guards' descriptions.
  page->SearchKeyword("(2 sp");
  // The open bracket is matched as an ordinary character, so a keyword need not be a well-formed
  // pattern.
  EXPECT_EQ(Ids(page->GetCurrentDisplayingWeaponData()), (std::vector<std::string>{"3", "4"}));
  page->ClearSearchInput();
  EXPECT_EQ(page->GetCurrentDisplayingWeaponData().size(), 4u);
}

// ---- the filter ----

TEST_F(WeaponSelectPageTest, TheFilterStoresItsChoicesPerPlayerAndResetsToItsDefaults) {
  CWeaponSelectPage::SetUpParam p;
  p.IsWeaponInventory = true;
  // Opened without keeping the filter, so the defaults are in the store before the keys are read
  // below.
  Open(p, false);
  Filter* f = page->WeaponFilter();
  ASSERT_NE(f, nullptr);
  const std::string player = CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId;
  ASSERT_FALSE(player.empty());
  EXPECT_EQ(Filter::Key("Stack"), player + "_WeaponFilter_Stack");
  // The defaults, stored by the reset that showing without keeping the filter does.
  for (const char* key : {"SortingOrderTab", "SpSpendOrdering", "RarityOrdering", "DamageOrdering", "Rarity1", "Rarity5",
                          "Sp0", "Sp5", "Quality0", "Quality4", "WeaponTypeBook", "WeaponTypeBow", "WeaponTypeSword",
                          "WeaponTypeWand"})
    EXPECT_EQ(engine::PlayerPrefs::GetInt(Filter::Key(key), -1), 0) << key;
  // Stacking is the one choice here whose default is on. The fallback of -1 tells a key that was
  // never written from one that was stored as 0.
  EXPECT_EQ(engine::PlayerPrefs::GetInt(Filter::Key("Stack"), -1), 1);

  // Stored choices come back at the next set-up: descending, SP and damage on, no stacking.
  engine::PlayerPrefs::SetInt(Filter::Key("SortingOrderTab"), 1);
  // A sort key is stored as on or off, without a direction. The direction comes from
  // SortingOrderTab, so 1 here together with 1 there loads as Descending.
  engine::PlayerPrefs::SetInt(Filter::Key("SpSpendOrdering"), 1);
  engine::PlayerPrefs::SetInt(Filter::Key("DamageOrdering"), 1);
  engine::PlayerPrefs::SetInt(Filter::Key("Stack"), 0);
  engine::PlayerPrefs::SetInt(Filter::Key("Quality3"), 1);
  // A stored value that is no number is read as the default.
  engine::PlayerPrefs::SetString(Filter::Key("Rarity2"), "x");
  // keepFilter has to be true: a reset at this point would overwrite the choices just stored
  // before they could be checked.
  Open(p, true);
  EXPECT_FALSE(f->AscendingSort());
  EXPECT_EQ(f->SpSpendOrdering(), Filter::Ordering::Descending);
  // Two sort keys stored as on are both loaded as on. The rule of a single key belongs to the
  // press tested below, not to the loading.
  EXPECT_EQ(f->DamageOrdering(), Filter::Ordering::Descending);
  EXPECT_EQ(f->RarityOrdering(), Filter::Ordering::None);
  EXPECT_EQ(f->NeedStack(), Status::Off);
  // Looks at the button's own mark, because loading has to bring the buttons in line as well as
  // the state.
  EXPECT_TRUE(page->transform()->Find("Filter/Panel/NoStack/On")->gameObject()->activeSelf());
  EXPECT_EQ(f->QualityDic[3], Status::On);
  EXPECT_EQ(f->RarityDic[2], Status::Off);

  // A press on a sort key turns the others off; the choice is stored when the panel closes.
  page->FilterActive(true);
  EXPECT_TRUE(f->Showing());
  EXPECT_FALSE(page->transform()->Find("Deck")->gameObject()->activeSelf());
  // A press is played in two parts: the button is put in state 1, then its click listeners are
  // called with the button itself.
  f->RarityOrderingBtn->ActiveIndex(1);
  f->RarityOrderingBtn->OnClick.Invoke(f->RarityOrderingBtn.Get());
  // Descending, because the direction loaded from the store still holds; the press chooses the key
  // and leaves the direction alone.
  EXPECT_EQ(f->RarityOrdering(), Filter::Ordering::Descending);
  EXPECT_EQ(f->SpSpendOrdering(), Filter::Ordering::None);
  EXPECT_EQ(f->DamageOrdering(), Filter::Ordering::None);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(Filter::Key("RarityOrdering"), -1), 0) << "not stored while the panel is open";
  page->FilterActive(false);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(Filter::Key("RarityOrdering"), -1), 1);
  // The keys that the press turned off are stored as well, so the next load does not bring back
  // three sort keys at once.
  EXPECT_EQ(engine::PlayerPrefs::GetInt(Filter::Key("SpSpendOrdering"), -1), 0);

  // Showing without keeping the filter puts every choice back, stacking on.
  page->Show(true, false, false);
  EXPECT_EQ(f->NeedStack(), Status::On);
  EXPECT_EQ(f->RarityOrdering(), Filter::Ordering::None);
  EXPECT_EQ(f->QualityDic[3], Status::Off);
  // The reset writes to the store at once, without waiting for the panel to close, so a choice
  // stored earlier cannot return at the next set-up.
  EXPECT_EQ(engine::PlayerPrefs::GetInt(Filter::Key("Quality3"), -1), 0);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(Filter::Key("Stack"), -1), 1);
}

TEST_F(WeaponSelectPageTest, TheFilterKeepsAndOrdersByItsChoices) {
  Reports r;
  // The deck-edit set-up is used for its unit and its mode; the weapons are then replaced by
  // made-up rows whose rarity, cost and quality are known.
  CWeaponSelectPage::SetUpParam p = DeckEdit(r, {});
  p.Weapons = {{"r3", MadeRow("_R3", 3, 2), EWeaponQuality::NORMAL, 1},
               {"r5", MadeRow("_R5", 5, 0), EWeaponQuality::GREAT, 1},
               {"own", MadeRow("_Own", 4, 1, CB_ActionDescriptor::EType::CHAR_WEAPON, "_Unit_Aria"), EWeaponQuality::NORMAL, 1},
               {"other", MadeRow("_Other", 2, 0, CB_ActionDescriptor::EType::CHAR_WEAPON, "_Unit_Bram"), EWeaponQuality::NORMAL, 1},
               {"r1", MadeRow("_R1", 1, 2), EWeaponQuality::POOR, 1}};
  Open(p, false);
  Filter* f = page->WeaponFilter();
  const auto list = page->Param().Weapons;
  // Calls the rule directly on the opener's list, so each change to the filter is seen at the next
  // call without the page having to redraw.
  auto filtered = [&] { return Ids(page->GetFilteredWeaponData(list)); };
  // Deck-edit mode drops the character weapons of other units.
  EXPECT_EQ(filtered(), (std::vector<std::string>{"r3", "r5", "own", "r1"}));
  f->CharPersonal(Status::On);
  EXPECT_EQ(filtered(), (std::vector<std::string>{"own"})) << "no rarity chosen: only character weapons";
  f->RarityDic[5] = Status::On;
  // Character weapons are added to the chosen rarities and not cut by them: "own" has rarity 4 and
  // stays although only 5 is chosen. The list's order is kept.
  EXPECT_EQ(filtered(), (std::vector<std::string>{"r5", "own"}));
  f->CharPersonal(Status::Off);
  f->RarityDic[5] = Status::Off;
  f->SpDic[0] = Status::On;
  // "other" costs 0 as well, but it belongs to another unit and was dropped before the costs are
  // compared.
  EXPECT_EQ(filtered(), (std::vector<std::string>{"r5"}));
  f->SpDic[0] = Status::Off;
  f->QualityDic[static_cast<int32_t>(EWeaponQuality::POOR)] = Status::On;
  EXPECT_EQ(filtered(), (std::vector<std::string>{"r1"}));
  f->QualityDic[static_cast<int32_t>(EWeaponQuality::POOR)] = Status::Off;
  // Descending with no sort key keeps the filtered order.
  f->AscendingSort(false);
  f->OnOrderingBtnPressed();
  EXPECT_EQ(filtered(), (std::vector<std::string>{"r3", "r5", "own", "r1"}));
  f->RarityOrderingState(Status::On);
  // The rarities are 5, 4, 3 and 1 in this order.
  EXPECT_EQ(filtered(), (std::vector<std::string>{"r5", "own", "r3", "r1"}));
  f->RarityOrderingState(Status::Off);
  f->SpSpendOrderingState(Status::On);
  // The costs run 2, 2, 1, 0. r3 and r1 tie at 2 and keep the order they have in the list, so the
  // sort has to be stable.
  EXPECT_EQ(filtered(), (std::vector<std::string>{"r3", "r1", "own", "r5"})) << "SP descending, ties in filtered order";
}

// ---- the description popup ----

TEST_F(WeaponSelectPageTest, AHeldCardOrSlotShowsItsWeaponInThePopupUntilReleased) {
  const auto slashes = WeaponsOf("_Action_Slash");
  ASSERT_FALSE(slashes.empty());
  Reports r;
  Open(DeckEdit(r, {slashes[0]}), false);
  CWeaponDescription* popup = page->WeaponDescription();
  ASSERT_NE(popup, nullptr) << "the template holds the popup";
  EXPECT_FALSE(popup->gameObject()->activeSelf());
  // The event data stays empty throughout. The place of the pointer is read from the mouse, which
  // is moved separately before each press.
  engine::PointerEventData e;
  // The popup is one object reused for every weapon, so its name and scale are read anew at each
  // check.
  auto popupName = [&] { return popup->WeaponName->text(); };
  auto scale = [&] { return popup->transform()->localScale().x; };

  // A list card: the popup opens over the card with that weapon, grows to full size and closes
  // (shrinking away) on release.
  CWeaponSelectPage_WeaponItem* card = page->GetListItem(0);
  ASSERT_TRUE(card->Data());
  // The pointer is on the card it holds, which the held card follows.
  engine::InputSystem::mouse().MoveTo(WeaponSelectHeldAt(card));
  card->OnPointerDown(e);
  EXPECT_TRUE(page->WeaponDescriptionShown());
  EXPECT_TRUE(popup->gameObject()->activeSelf());
  EXPECT_EQ(popup->ActionId(), card->Data()->ActionData->RowId());
  EXPECT_EQ(popupName(), card->Data()->ActionData->m_name());
  EXPECT_FLOAT_EQ(popup->transform()->position().x, card->WeaponWrap->transform()->position().x);
  // The cards show their weapons' pictures; the empty slot after the deck shows none.
  ASSERT_TRUE(card->WeaponView && page->GetDeckItem(0)->WeaponView && page->GetDeckItem(1)->WeaponView);
  EXPECT_EQ(card->WeaponView->ActionId(), card->Data()->ActionData->RowId());
  EXPECT_EQ(page->GetDeckItem(0)->WeaponView->ActionId(), "_Action_Slash");
  // The empty slot keeps its image object and hides it with an alpha of 0, so the check is on the
  // colour and not on whether the object is active.
  EXPECT_EQ(page->GetDeckItem(1)->WeaponView->ActionImage->color().a, 0.0f);
  // The popup counts as shown from the press on, while its size still has to grow; the frames let
  // the growth end.
  StepFrames(12);
  EXPECT_FLOAT_EQ(scale(), 1.0f);
  card->OnPointerUp(e);
  // The same split on release: the shown state ends at once and the shrinking takes the frames
  // that follow.
  EXPECT_FALSE(page->WeaponDescriptionShown());
  StepFrames(12);
  EXPECT_FLOAT_EQ(scale(), 0.0f);

  // A held slot shows its own card's weapon and quality.
  CWeaponSelectPage_WeaponDeckItem* slot = page->GetDeckItem(0);
  engine::InputSystem::mouse().MoveTo(WeaponSelectHeldAt(slot));
  slot->OnPointerDown(e);
  EXPECT_TRUE(page->WeaponDescriptionShown());
  EXPECT_EQ(popup->ActionId(), "_Action_Slash");
  // The quality is compared as well as the action id, because copies of one weapon share the id
  // and differ in quality.
  EXPECT_EQ(popup->Quality(), slot->Data()->Quality);
  slot->OnPointerUp(e);
  EXPECT_FALSE(page->WeaponDescriptionShown());

  // The empty slot after the deck, and the inventory list, open none.
  engine::InputSystem::mouse().MoveTo(WeaponSelectHeldAt(page->GetDeckItem(1)));
  page->GetDeckItem(1)->OnPointerDown(e);
  EXPECT_FALSE(page->WeaponDescriptionShown());
  page->GetDeckItem(1)->OnPointerUp(e);
  CWeaponSelectPage::SetUpParam inventory;
  inventory.IsWeaponInventory = true;
  // The card does hold a weapon here, so it is the inventory mode and not missing data that keeps
  // the popup closed.
  inventory.Weapons = {WeaponData{slashes[0], Row("_Action_Slash"), EWeaponQuality::NORMAL, 1}};
  Open(inventory, false);
  engine::InputSystem::mouse().MoveTo(WeaponSelectHeldAt(page->GetListItem(0)));
  page->GetListItem(0)->OnPointerDown(e);
  EXPECT_FALSE(page->WeaponDescriptionShown());
  page->GetListItem(0)->OnPointerUp(e);
}

TEST_F(WeaponSelectPageTest, ThePopupFollowsItsCardInsideTheScreenAndClosesOnceTheCardHasGoneFar) {
  const auto slashes = WeaponsOf("_Action_Slash");
  ASSERT_FALSE(slashes.empty());
  Reports r;
  Open(DeckEdit(r, {slashes[0]}), false);
  CWeaponDescription* popup = page->WeaponDescription();
  ASSERT_NE(popup, nullptr);
  CWeaponSelectPage_WeaponItem* card = page->GetListItem(0);
  ASSERT_TRUE(card->Data());
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  // A free object is followed in place of a real card, so the test can put it anywhere on the
  // screen and no press or layout moves it.
  engine::Transform* followed = engine::GameObject::Create("Followed")->transform();
  followed->position({w * 0.5f, h * 0.5f, 0.0f});
  // Round numbers that make the places below easy to work out: the popup stands 100 to the side or
  // 60 up, and reaches 150 to each side of its centre and 100 up and down.
  page->WeaponDescriptionOffset = {100.0f, 60.0f};
  page->WeaponDescriptionSize = {300.0f, 200.0f};
  page->ShowWeaponDescription(followed, card->Data());
  StepFrames(1);
  const float z = popup->transform()->position().z;
  // Beside the card, by the offset, while that stays inside the screen.
  EXPECT_FLOAT_EQ(popup->transform()->position().x, w * 0.5f - 100.0f);
  EXPECT_FLOAT_EQ(popup->transform()->position().y, h * 0.5f);
  // The move is 40 across and 30 down, a distance of 50, well inside the 150 at which the popup
  // closes.
  followed->position({w * 0.5f + 40.0f, h * 0.5f - 30.0f, 0.0f});
  StepFrames(1);
  EXPECT_FLOAT_EQ(popup->transform()->position().x, w * 0.5f - 60.0f) << "it follows the card";
  EXPECT_FLOAT_EQ(popup->transform()->position().y, h * 0.5f - 30.0f);
  EXPECT_FLOAT_EQ(popup->transform()->position().z, z) << "its own depth is kept";
  EXPECT_TRUE(page->WeaponDescriptionShown());

  // Near the left edge it comes back inside the screen and steps away from the card's row: up
  // from a card below the middle.
  page->ShowWeaponDescription(followed, std::nullopt);
  followed->position({60.0f, h * 0.5f - 100.0f, 0.0f});
  // Opened again after the move, since the closing distance is measured from where the card stood
  // when the popup opened. Moving the card with the popup open would have used up that distance.
  page->ShowWeaponDescription(followed, card->Data());
  StepFrames(1);
  // Beside the card the centre would be at 60 - 100 = -40. Half the width is 150, so the centre is
  // brought to 150 and the left side to 0.
  EXPECT_FLOAT_EQ(popup->transform()->position().x, 150.0f) << "its left side on the screen's edge";
  // Having been pushed over the card's column, the popup goes up by the offset's 60, from h/2 -
  // 100 to h/2 - 40.
  EXPECT_FLOAT_EQ(popup->transform()->position().y, h * 0.5f - 100.0f + 60.0f);

  // More than 150 from where it opened, it closes.
  followed->position({60.0f + 100.0f, h * 0.5f - 100.0f + 100.0f, 0.0f});
  // 100 across and 100 up make the square root of 20000, about 141, which is still under 150.
  StepFrames(1);
  EXPECT_TRUE(page->WeaponDescriptionShown()) << "141 away";
  followed->position({60.0f + 120.0f, h * 0.5f - 100.0f + 100.0f, 0.0f});
  // 120 across and 100 up make the square root of 24400, about 156. Neither part alone passes 150,
  // so the limit is on the straight distance.
  StepFrames(1);
  EXPECT_FALSE(page->WeaponDescriptionShown()) << "156 away";
}

TEST_F(WeaponSelectPageTest, AHeldCardExplainsTheKeywordsOfItsTextAfterAMoment) {
  const auto slashes = WeaponsOf("_Action_Slash");
  ASSERT_FALSE(slashes.empty());
  Reports r;
  Open(DeckEdit(r, {slashes[0]}), false);
  CBUI_CardTextLookUp* lookUp = page->WeaponDescriptionLookUp();
  ASSERT_NE(lookUp, nullptr) << "the popup's text carries the keyword look-up";
  // The UI utility makes the shared tooltip when the game sets it up, which this fixture skips.
  if (!lookUp->tooltip()) lookUp->tooltip(CUI_BuiltinBoxes::NewTooltip(page->transform(), false));
  ASSERT_NE(lookUp->tooltip(), nullptr);
  CWeaponDescription* popup = page->WeaponDescription();
  // Hidden tooltips remain in the list for later use, so only the active ones are counted, and
  // references that lead nowhere are skipped.
  auto shownTips = [&] {
    std::vector<std::string> names;
    for (const auto& ref : lookUp->tooltips)
      if (CUI_Tooltip* tip = ref.Get(); tip && tip->gameObject()->activeSelf()) names.push_back(tip->Name->text());
    return names;
  };
  engine::PointerEventData e;
  CWeaponSelectPage_WeaponItem* card = page->GetListItem(0);
  ASSERT_TRUE(card->Data());
  // The sample's own description of the weapon tags its keyword.

  // Held: nothing at first, the keyword's tooltip once the card has been held for 0.4 s, gone on
  // release.
  // The pointer is on the card it holds, which the held card follows.
  engine::InputSystem::mouse().MoveTo(WeaponSelectHeldAt(card));
  card->OnPointerDown(e);
  // The keyword's tag has to reach the popup's text, since that is what the look-up reads. The tag
  // carries the id, and the tooltip shows the name, "Edge".
  EXPECT_NE(popup->Description->text().find("<material=Buff:_Buff_Edge>"), std::string::npos) << popup->Description->text();
  StepSeconds(0.3);
  EXPECT_TRUE(shownTips().empty());
  // 0.3 + 0.2 = 0.5 seconds of holding, past the 0.4 that the tooltip waits.
  StepSeconds(0.2);
  EXPECT_EQ(shownTips(), std::vector<std::string>{"Edge"});
  card->OnPointerUp(e);
  EXPECT_TRUE(shownTips().empty());

  // A short press takes the request back before it shows; a new hold starts its own wait.
  engine::InputSystem::mouse().MoveTo(WeaponSelectHeldAt(card));
  card->OnPointerDown(e);
  StepSeconds(0.2);
  card->OnPointerUp(e);
  // Long past the 0.4 seconds, so a request that the release had not taken back would have shown
  // by now.
  StepSeconds(1.0);
  EXPECT_TRUE(shownTips().empty());
  engine::InputSystem::mouse().MoveTo(WeaponSelectHeldAt(card));
  card->OnPointerDown(e);
  // The short hold took 0.2 seconds and this one has 0.3 so far. Added together they would pass
  // 0.4, so an empty result proves that the wait began again.
  StepSeconds(0.3);
  EXPECT_TRUE(shownTips().empty()) << "the earlier hold's wait does not carry over";
  StepSeconds(0.2);
  EXPECT_EQ(shownTips(), std::vector<std::string>{"Edge"});
  card->OnPointerUp(e);
}

// ---- the deck's drops ----

TEST_F(WeaponSelectPageTest, AHeldCardFollowsThePointerAndLetsTheSlotUnderItTakeTheDrop) {
  const auto slashes = WeaponsOf("_Action_Slash");
  ASSERT_FALSE(slashes.empty());
  Reports r;
  Open(DeckEdit(r, {slashes[0]}), false);
  // The pointer goes through the event system as a player's would.
  engine::EventSystem* events = engine::EventSystem::current();
  // The lobby's event system is used when there is one; a second is made only when none is
  // current.
  if (!events) events = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  engine::Mouse& mouse = engine::InputSystem::mouse();
  const int32_t pointer = engine::EventSystem::kMouseLeft;
  // Both calls are needed: the mouse's place is what the held card follows, and the event system's
  // move is what makes slots see the pointer enter and leave. The frame lets the card catch up.
  auto moveTo = [&](engine::Vector2 at) {
    mouse.MoveTo(at);
    events->PointerMove(pointer, at);
    StepFrames(1);
  };
  auto near = [](engine::Vector3 a, engine::Vector2 b) { return std::abs(a.x - b.x) < 0.5f && std::abs(a.y - b.y) < 0.5f; };

  // The same path is walked twice, first from a list card and then from a deck slot. The opener
  // only records, so the deck is unchanged between the rounds and slot 1 is the free slot both
  // times.
  for (const bool fromSlot : {false, true}) {
    SCOPED_TRACE(fromSlot ? "a deck slot" : "a list card");
    CWeaponSelectPage_WeaponItem* card = page->GetListItem(0);
    CWeaponSelectPage_WeaponDeckItem* slot0 = page->GetDeckItem(0);
    CWeaponSelectPage_WeaponDeckItem* slot1 = page->GetDeckItem(1);
    ASSERT_TRUE(card->Data());
    engine::GameObject* held = fromSlot ? slot0->gameObject() : card->gameObject();
    engine::Transform* wrap = fromSlot ? slot0->WeaponViewWrap.Get() : card->WeaponWrap->transform();
    ASSERT_NE(wrap, held->transform()) << "the card moves inside its slot, which keeps the presses";
    // The slot's own place is kept to show at the end that the wrap alone moved and the slot
    // stayed where it was.
    const engine::Vector3 home = held->transform()->position();
    const engine::Vector2 from = engine::EventSystem::CenterOf(held);
    const engine::Vector2 to = engine::EventSystem::CenterOf(slot1->gameObject());

    mouse.MoveTo(from);
    events->PointerDown(pointer, from);
    StepFrames(1);
    const engine::Vector2 mid{(from.x + to.x) / 2, (from.y + to.y) / 2};
    // A stop halfway shows the card following the pointer, and not jumping to the slot it ends on.
    moveTo(mid);
    EXPECT_TRUE(near(wrap->position(), mid));
    EXPECT_LT(wrap->position().z, held->transform()->position().z) << "held nearer the viewer";
    moveTo(to);
    EXPECT_TRUE(near(wrap->position(), to));
    // The card now covers the slot, so this holds only if the held card lets the pointer through.
    // If it took the pointer itself, no slot could become the drop target.
    EXPECT_TRUE(slot1->HighLightShown()) << "the slot under the held card sees the pointer";
    // Lifted: the held card draws after every later panel of its canvas.
    engine::Canvas* root = held->GetComponentInParent<engine::Canvas>();
    while (root && !root->isRootCanvas()) root = root->transform()->parent()->gameObject()->GetComponentInParent<engine::Canvas>();
    ASSERT_NE(root, nullptr);
    // The list of elements is built anew, so that the lift made by the press is in the order read
    // below.
    root->Relayout();
    const engine::UIElement* last = nullptr;
    for (const engine::UIElement& el : root->elements())
      if (el.graphic) last = &el;
    ASSERT_NE(last, nullptr);
    bool underWrap = false;
    // The last graphic may lie deep inside the card, so its parents are climbed until the wrap or
    // the root is met.
    for (engine::Transform* t = last->gameObject->transform(); t; t = t->parent()) underWrap = underWrap || t == wrap;
    EXPECT_TRUE(underWrap) << "drawn last: " << last->gameObject->name();
    events->PointerUp(pointer, to);
    EXPECT_EQ(wrap->gameObject()->GetComponent<engine::SortingOverride>(), nullptr) << "released, it falls back into place";
    // The sorting is undone at the release, but the way back to the slot is animated and needs
    // this time.
    StepSeconds(0.3);
    EXPECT_FLOAT_EQ(wrap->localPosition().x, 0.0f) << "the released card goes back to its place";
    EXPECT_FLOAT_EQ(wrap->localPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(held->transform()->position().x, home.x);
  }
  // The first round gives one edit and the second one swap: a weapon from the list is put in,
  // while a slot dropped on a slot changes places with it.
  EXPECT_EQ(r.edits, std::vector<std::string>{"1:" + page->GetListItem(0)->Data()->InvId});
  EXPECT_EQ(r.swaps, (std::vector<std::pair<int32_t, int32_t>>{{0, 1}}));
}

TEST_F(WeaponSelectPageTest, TheDeckAreaDressesByRarityAndPicksTheArenaLayoutByActionsATurn) {
  const auto slashes = WeaponsOf("_Action_Slash");
  ASSERT_GE(slashes.size(), 1u);
  Reports r;
  auto active = [&](const char* path) { return page->transform()->Find(path)->gameObject()->activeInHierarchy(); };
  // The layout and the dressing are chosen separately. Outside the arena the action count is
  // ignored, and inside it a missing count gives the one-action layout. A rarity outside 3 to 5,
  // such as 6, shows no frame part and takes the bronze colour.
  struct Case {
    int32_t rarity;
    bool arena;
    std::optional<int32_t> maxActions;
    const char* layout;
    const char* parts;  // the one frame part shown, or none
    const char* colour;
  } cases[] = {
      {5, false, 3, "WeaponDeckDefault", "GoldParts", "gold"},
      {4, false, std::nullopt, "WeaponDeckDefault", "SilverParts", "silver"},
      {3, true, 2, "WeaponDeckPvp2", "BronzeParts", "bronze"},
      {4, true, 3, "WeaponDeckPvp3", "SilverParts", "silver"},
      {6, true, std::nullopt, "WeaponDeckPvp1", nullptr, "bronze"},
      {5, true, 1, "WeaponDeckPvp1", "GoldParts", "gold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layout) + " rarity " + std::to_string(c.rarity));
    CWeaponSelectPage::SetUpParam p = DeckEdit(r, {slashes[0]});
    // The unit data is shared, so the rarity is changed on a copy. Copying takes over the pointer
    // to the parameters as well, so those are replaced by a new object; writing to the old one
    // would change the original unit too.
    auto unit = std::make_shared<CB_UnitData>(*p.StatUnitData);
    unit->m_rarity = c.rarity;
    unit->m_param = std::make_shared<CSON>();
    if (c.maxActions) unit->m_param->SetInt("MaxActionCount", *c.maxActions);
    p.StatUnitData = unit;
    p.IsArenaPVPMode = c.arena;
    Open(p, false);
    CWeaponSelectPage_WeaponDeckRoot* area = page->WeaponDeckRoot();
    ASSERT_NE(area, nullptr);
    ASSERT_NE(area->CurrentWeaponDeck(), nullptr);
    EXPECT_EQ(area->CurrentWeaponDeck()->gameObject()->name(), c.layout);
    EXPECT_EQ(page->WeaponDeck(), area->CurrentWeaponDeck()) << "the page edits the layout shown";
    // The discard area has its own reference to the deck, which must move with the layout, or a
    // drop there would go to a deck that is hidden.
    EXPECT_EQ(page->WeaponDiscardArea()->WeaponDeck.Get(), area->CurrentWeaponDeck());
    for (const char* layout : {"WeaponDeckDefault", "WeaponDeckPvp1", "WeaponDeckPvp2", "WeaponDeckPvp3"})
      EXPECT_EQ(active((std::string("Deck/") + layout).c_str()), std::string(layout) == c.layout) << layout;
    for (const char* parts : {"Deck/GoldParts", "Deck/SilverParts", "Deck/BronzeParts"})
      EXPECT_EQ(active(parts), c.parts && std::string("Deck/") + c.parts == parts) << parts;
    // The three colour channels are compared and the alpha is left out, so the background may be
    // more or less see-through.
    const engine::Color want = std::string(c.colour) == "gold" ? area->GoldColor : std::string(c.colour) == "silver" ? area->SilverColor : area->BrozenColor;
    const engine::Color got = area->IconBackground->color();
    EXPECT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b) << c.colour;
    EXPECT_EQ(active("Buttons"), !c.arena) << "the deck buttons are the team's, not the arena's";
    EXPECT_EQ(page->GetDeckItem(0)->Data()->InvId, slashes[0]);
  }
  // The three frame colours differ, so the rarity reads at a glance.
  CWeaponSelectPage_WeaponDeckRoot* area = page->WeaponDeckRoot();
  // Two frame colours pass if they differ in red or in blue.
  EXPECT_FALSE(area->GoldColor.r == area->SilverColor.r && area->GoldColor.b == area->SilverColor.b);
  EXPECT_FALSE(area->SilverColor.r == area->BrozenColor.r && area->SilverColor.b == area->BrozenColor.b);
}

// The arena edits a unit's whole defence deck (six cards), whatever it plays a turn: every layout
// has a slot for each card.
TEST_F(WeaponSelectPageTest, EveryArenaLayoutShowsEachOfTheSixCardsOfTheDefenceDeck) {
  const auto slashes = WeaponsOf("_Action_Slash");
  ASSERT_GE(slashes.size(), 1u);
  Reports r;
  for (int32_t actions : {1, 2, 3}) {
    SCOPED_TRACE(actions);
    // One id fills all six places. The page shows the deck as it is handed over; sorting out
    // copies used twice belongs to GetValidateWeaponInvIds.
    CWeaponSelectPage::SetUpParam p = DeckEdit(r, std::vector<std::string>(6, slashes[0]));
    auto unit = std::make_shared<CB_UnitData>(*p.StatUnitData);
    unit->m_param = std::make_shared<CSON>();
    unit->m_param->SetInt("MaxActionCount", actions);
    p.StatUnitData = unit;
    p.IsArenaPVPMode = true;
    Open(p, false);
    ASSERT_EQ(page->WeaponDeck()->gameObject()->name(), "WeaponDeckPvp" + std::to_string(actions));
    for (int32_t i = 0; i < 6; ++i) {
      CWeaponSelectPage_WeaponDeckItem* slot = page->GetDeckItem(i);
      ASSERT_NE(slot, nullptr) << "slot " << i;
      // The slot's whole chain of parents has to be active, so six slots that merely exist in the
      // layout are not enough.
      EXPECT_TRUE(slot->gameObject()->activeInHierarchy()) << "slot " << i;
      ASSERT_TRUE(slot->Data()) << "slot " << i;
      EXPECT_EQ(slot->Data()->InvId, slashes[0]);
    }
  }
}

TEST_F(WeaponSelectPageTest, EveryDropReportsItsChangeToTheOpener) {
  const auto slashes = WeaponsOf("_Action_Slash");
  ASSERT_GE(slashes.size(), 2u);
  Reports r;
  Open(DeckEdit(r, {slashes[0], slashes[1]}), false);
  CWeaponSelectPage_WeaponDeck* deck = page->WeaponDeck();
  ASSERT_NE(deck, nullptr);
  // 2 + 1 = 3, so slot 3 does not exist yet and the check below gets null.
  EXPECT_EQ(deck->ShownSlots(), 3) << "two cards and the next free slot";
  EXPECT_EQ(page->GetDeckItem(3), nullptr);
  engine::PointerEventData e;
  CWeaponSelectPage_WeaponDeckItem* slot0 = page->GetDeckItem(0);
  CWeaponSelectPage_WeaponDeckItem* slot1 = page->GetDeckItem(1);
  CWeaponSelectPage_WeaponItem* card = page->GetListItem(0);
  ASSERT_TRUE(card->Data());
  const std::string cardId = card->Data()->InvId;

  // A tap on a list card only reads it: the deck is left as it is, also after a slot was chosen.
  std::vector<std::string> read;
  CWeaponSelectPage::SetUpParam tapped = DeckEdit(r, {slashes[0], slashes[1]});
  tapped.OnClickCallback = [&read](const WeaponData& w) { read.push_back(w.InvId); };
  Open(tapped, false);
  // The menu button is shown first, so that finding it hidden later can be put down to the tap.
  if (lobby->BottomMenu) lobby->BottomMenu->ShowMenuButton(true, false);
  card = page->GetListItem(0);
  // -1 stands for no slot chosen, and 2 is the free slot after the two cards. Each round plays
  // down, up and click in the order of a real tap, so the weapon is read twice.
  for (int32_t chosen : {-1, 2}) {
    if (chosen >= 0) page->SelectSlot(chosen);
    card->OnPointerDown(e);
    card->OnPointerUp(e);
    card->OnPointerClick(e);
  }
  EXPECT_TRUE(r.edits.empty()) << "a tap never installs a weapon";
  EXPECT_EQ(read, (std::vector<std::string>{cardId, cardId}));
  ASSERT_TRUE(lobby->BottomMenu);
  EXPECT_FALSE(lobby->BottomMenu->IsShowMenuButton()) << "the opener's answer covers the menu button";
  Open(DeckEdit(r, {slashes[0], slashes[1]}), false);
  card = page->GetListItem(0);
  slot0 = page->GetDeckItem(0);
  slot1 = page->GetDeckItem(1);

  // A list card dropped on a slot.
  card->OnPointerDown(e);
  EXPECT_EQ(deck->CurrentDragSource(), CWeaponSelectPage_DragItemSource::Inventory);
  // The order of the calls matters: the slot under the pointer becomes the target when entered,
  // and the release of the dragged card is what carries out the drop. The exit comes after it.
  slot1->OnPointerEnter(e);
  EXPECT_TRUE(slot1->HighLightShown());
  card->OnPointerUp(e);
  slot1->OnPointerExit(e);
  EXPECT_EQ(r.edits, std::vector<std::string>{"1:" + cardId});
  EXPECT_FALSE(deck->CurrentDragSource().has_value());

  // A slot dropped on another slot, and on itself.
  slot0->OnPointerDown(e);
  slot1->OnPointerEnter(e);
  slot0->OnPointerUp(e);
  slot1->OnPointerExit(e);
  slot0->OnPointerDown(e);
  slot0->OnPointerEnter(e);
  slot0->OnPointerUp(e);
  slot0->OnPointerExit(e);
  // The drop of a slot on itself is reported too, as {0, 0}, so the opener has to cope with two
  // equal slots.
  EXPECT_EQ(r.swaps, (std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {0, 0}}));

  // A slot dropped on a list card takes that card's weapon.
  slot1->OnPointerDown(e);
  card->OnPointerEnter(e);
  slot1->OnPointerUp(e);
  // The slot dragged is the one changed: slot 1 gets the card's weapon, and the list is not
  // altered.
  EXPECT_EQ(r.edits.back(), "1:" + cardId);
  EXPECT_EQ(deck->TargetWeaponItem(), nullptr) << "the release leaves the card under the pointer";

  // A slot dropped on an empty list card, or on the discard area, empties the slot; both light
  // the area while the slot is over them.
  CWeaponSelectPage_WeaponItem* empty = page->GetListItem(14);
  // The player's weapons do not fill the page, so its last card is free to act as an empty one.
  ASSERT_FALSE(empty->Data());
  CWeaponSelectPage_WeaponDiscardArea* area = page->WeaponDiscardArea();
  slot0->OnPointerDown(e);
  empty->OnPointerEnter(e);
  // Entering an empty list card lights the discard area as well, because a drop on either has the
  // same effect.
  EXPECT_TRUE(area->HighLit());
  slot0->OnPointerUp(e);
  EXPECT_FALSE(area->HighLit());
  slot1->OnPointerDown(e);
  area->OnPointerEnter(e);
  EXPECT_TRUE(area->HighLit());
  slot1->OnPointerUp(e);
  EXPECT_FALSE(area->HighLit());
  EXPECT_EQ(r.edits, (std::vector<std::string>{"1:" + cardId, "1:" + cardId, "0:-", "1:-"}));

  // A card with no free copy does not drag; a release over nothing reports nothing.
  CWeaponSelectPage::SetUpParam p = DeckEdit(r, {slashes[0]});
  // With every count at 0 no card has a copy to give, so the press must not start a drag although
  // the card shows a weapon.
  for (auto& w : p.Weapons) w.Count = 0;
  Open(p, false);
  card = page->GetListItem(0);
  card->OnPointerDown(e);
  EXPECT_FALSE(deck->CurrentDragSource().has_value());
  page->GetDeckItem(0)->OnPointerEnter(e);
  card->OnPointerUp(e);
  slot0 = page->GetDeckItem(0);
  slot0->OnPointerExit(e);
  // The slot was left before this press, so the release finds no target. It must not be taken as a
  // drop on the slot itself.
  slot0->OnPointerDown(e);
  slot0->OnPointerUp(e);
  // Still the four edits and two swaps from before: neither the card without copies nor the
  // release over nothing added one.
  EXPECT_EQ(r.edits.size(), 4u);
  EXPECT_EQ(r.swaps.size(), 2u);

  // Without the opener's callbacks a drop does nothing.
  p.OnDeckEditCallback = nullptr;
  p.OnDeckSwapCardCallback = nullptr;
  Open(p, false);
  slot0->OnPointerDown(e);
  area->OnPointerEnter(e);
  slot0->OnPointerUp(e);
  EXPECT_EQ(r.edits.size(), 4u);
}

TEST_F(WeaponSelectPageTest, TheInstallEffectStartsYellowAndFadesOutInOneSecond) {
  const auto slashes = WeaponsOf("_Action_Slash");
  Reports r;
  Open(DeckEdit(r, {slashes[0]}), false);
  CWeaponSelectPage_WeaponDeckItem* slot = page->GetDeckItem(0);
  engine::Image* wave = slot->vfx->shockWaveImage.Get();
  ASSERT_NE(wave, nullptr);
  // The image stays disabled until an effect plays, and is disabled again when it ends.
  EXPECT_FALSE(wave->enabled());
  slot->VFX_OnCardInstall();
  EXPECT_TRUE(wave->enabled());
  EXPECT_FLOAT_EQ(wave->color().g, 235.0f / 255.0f);
  EXPECT_FLOAT_EQ(wave->transform()->localScale().x, 0.75f);
  // Half of the 64 frames that outlast the whole effect. The wave has reached its full size by now
  // and is still fading.
  StepFrames(32);
  EXPECT_TRUE(wave->enabled());
  EXPECT_FLOAT_EQ(wave->transform()->localScale().x, 1.0f);
  // A second effect restarts it.
  slot->VFX_OnCardSwapped();
  // The swap effect begins at half alpha and without red, so it can be told from the yellow of the
  // install.
  EXPECT_FLOAT_EQ(wave->color().a, 0.5f);
  EXPECT_FLOAT_EQ(wave->color().r, 0.0f);
  // Counted from the restart: the second effect runs its full time and does not end with the first
  // one.
  StepFrames(64);
  EXPECT_FALSE(wave->enabled());
  // Counts the effects started, so the first is included although the second cut it short.
  EXPECT_EQ(slot->vfx->Plays(), 2);
  // The template gives the two effects their sounds (this fixture loads no bundle to hear them).
  EXPECT_EQ(slot->vfx->installSFX.id, "sfx_weapon_install");
  EXPECT_EQ(slot->vfx->swapSFX.id, "sfx_weapon_swap");
}

// A dragged slot shrinks to 0.8 of its rest scale over a place it could drop on, and grows back to
// 1.2 when it leaves it, in a tenth of a second each.
TEST_F(WeaponSelectPageTest, ADraggedSlotShrinksOverADropPlaceAndGrowsBackOffIt) {
  const auto slashes = WeaponsOf("_Action_Slash");
  const auto guards = WeaponsOf("_Action_SlashGuard");
  Reports r;
  Open(DeckEdit(r, {slashes[0], guards[0]}), false);
  CWeaponSelectPage_WeaponDeckItem* dragged = page->GetDeckItem(0);
  CWeaponSelectPage_WeaponDeckItem* over = page->GetDeckItem(1);
  ASSERT_TRUE(dragged && over && dragged->WeaponViewWrap);
  // The rest scale is taken from the slot and not from its present scale, which a drag changes.
  // Both factors below are applied to it.
  const float rest = dragged->DefaultScale().x;
  engine::PointerEventData e;
  dragged->OnPointerDown(e);
  // Lets the change of scale made by the press settle, so that it does not mix with the first step
  // measured.
  StepSeconds(0.2);
  // The same pair of factors is tried over another slot and over a list card, since both are
  // places to drop on.
  struct Step {
    std::function<void()> act;
    float factor;
  } steps[] = {{[&] { over->OnPointerEnter(e); }, 0.8f}, {[&] { over->OnPointerExit(e); }, 1.2f},
               {[&] { page->GetListItem(0)->OnPointerEnter(e); }, 0.8f}, {[&] { page->GetListItem(0)->OnPointerExit(e); }, 1.2f}};
  for (const Step& step : steps) {
    step.act();
    // Half of the tenth of a second that the tween takes. The 0.1 after it makes 0.15 in all, so
    // the end value has been reached.
    StepSeconds(0.05);
    const float midway = dragged->WeaponViewWrap->localScale().x;
    StepSeconds(0.1);
    EXPECT_NEAR(dragged->WeaponViewWrap->localScale().x, rest * step.factor, 1e-4f) << step.factor;
    EXPECT_NE(midway, rest * step.factor) << "it tweens, not jumps";
  }
  dragged->OnPointerUp(e);
}

// ---- the deck rules ----

TEST_F(WeaponSelectPageTest, TheStoredDeckIsMadeToFitTheTeam) {
  auto* info = CGlobalManager::PlayerInfo();
  const auto slashes = WeaponsOf("_Action_Slash");
  const auto bolts = WeaponsOf("_Action_Bolt");
  // Five copies are needed, one more than SetUp adds, so one has to come with the account.
  ASSERT_GE(slashes.size(), 5u);
  ASSERT_FALSE(bolts.empty());
  const auto defaults = CWeaponSelectPage::GetDefaultWeaponInvIds("_Unit_Aria");
  // Aria has a single default weapon, and the copy chosen is the first in the inventory. Several
  // expected results below rest on both.
  ASSERT_EQ(defaults, std::vector<std::string>{slashes[0]});
  // "DefWeapons" runs from the last slot to the first: the sample's Joss lists bash, stab.
  const auto bashes = WeaponsOf("_Action_Bash");
  const auto stabs = WeaponsOf("_Action_Stab");
  ASSERT_FALSE(bashes.empty());
  // A default weapon the player does not own leaves an empty id in its place, so the weapons after
  // it keep their slots.
  EXPECT_EQ(CWeaponSelectPage::GetDefaultWeaponInvIds("_Unit_Joss"),
            (std::vector<std::string>{stabs.empty() ? std::string() : stabs.front(), bashes.front()}));
  auto team = info->TeamFormation()->GetTeam(0);
  ASSERT_TRUE(team);
  auto aria = UnitOf("_Unit_Aria");
  auto hale = UnitOf("_Unit_Hale");
  // Quality of each slash copy, to know the best free one.
  auto quality = [&](const std::string& id) {
    return static_cast<int32_t>(info->WeaponInventory()->GetWeaponByInvId(id, true)->WeaponQuality);
  };
  std::string best;
  // Aria stands in the first place with her deck stored on the unit, while Hale's weapons are
  // stored on his place in the team. The other places are emptied so that nobody else holds a
  // copy, and the changed team is handed back with SetTeam.
  auto setUp = [&](std::vector<std::string> ariaDeck, std::vector<std::string> haleWeapons, bool haleThere = true) {
    aria->WeaponInvIds = std::move(ariaDeck);
    team->Units[0]->UnitInvId = aria->InvId();
    team->Units[1]->UnitInvId = haleThere ? hale->InvId() : std::string();
    team->Units[1]->WeaponInvIds = std::move(haleWeapons);
    for (size_t p = 2; p < team->Units.size(); ++p) team->Units[p]->UnitInvId.clear();
    info->TeamFormation()->SetTeam(*team);
  };
  // Works out the expected copy separately from the page: the highest quality not in the taken
  // list. The strict comparison leaves the earlier of two equal copies in front, and the test for
  // an empty id comes first because quality needs a real one.
  auto bestFreeExcept = [&](std::vector<std::string> taken) {
    std::string b;
    for (const auto& id : slashes)
      if (std::find(taken.begin(), taken.end(), id) == taken.end() && (b.empty() || quality(id) > quality(b))) b = id;
    return b;
  };
  // haleThere false leaves Hale's weapons on the place but removes the unit, which shows that
  // weapons on a place without a unit are not counted as held.
  struct Case {
    const char* what;
    std::vector<std::string> deck, haleHolds;
    bool haleThere;
    std::vector<std::string> expected;
  } cases[] = {
      {"free weapons stay", {slashes[1], slashes[2]}, {}, true, {slashes[1], slashes[2]}},
      {"a copy another unit holds gives way to the best free copy", {slashes[1]}, {slashes[1]}, true,
       {bestFreeExcept({slashes[1]})}},
      {"the same copy twice: the first keeps it", {slashes[2], slashes[2]}, {}, true,
       {slashes[2], bestFreeExcept({slashes[2]})}},
      {"an unowned weapon gives the default", {"999999"}, {}, true, {defaults[0]}},
      {"an unlimited weapon gives the default", {bolts[0]}, {}, true, {defaults[0]}},
      {"a place without a unit takes nothing", {slashes[1]}, {slashes[1]}, false, {slashes[1]}},
  };
  for (const auto& c : cases) {
    setUp(c.deck, c.haleHolds, c.haleThere);
    // The two numbers are the team and the place within it. In the second case Hale holds
    // slashes[1], so Aria's only slot gets the best of the other copies and not her default.
    EXPECT_EQ(CWeaponSelectPage::GetValidateWeaponInvIds("_Unit_Aria", 0, 0), c.expected) << c.what;
  }
  // No free copy left for a slot past the default list: the slot is left out (the unit has one
  // default weapon).
  std::vector<std::string> all = slashes;
  // Every slash copy is used once, and slashes[1] is asked for again in the last slot. No copy is
  // free and the default list ends after the first slot, so the last slot is dropped and the rest
  // stays as it was.
  all.push_back(slashes[1]);
  setUp(all, {}, true);
  EXPECT_EQ(CWeaponSelectPage::GetValidateWeaponInvIds("_Unit_Aria", 0, 0), slashes);
  // The unit's own place is left out of the pool, and a team index that names no team gives
  // the default deck.
  setUp({slashes[3]}, {}, true);
  // The place now holds the same copy as the unit's deck. If the unit's own place counted as
  // another holder, slashes[3] would be swapped for a different copy.
  team->Units[0]->WeaponInvIds = {slashes[3]};
  info->TeamFormation()->SetTeam(*team);
  EXPECT_EQ(CWeaponSelectPage::GetValidateWeaponInvIds("_Unit_Aria", 0, 0), std::vector<std::string>{slashes[3]});
  EXPECT_EQ(CWeaponSelectPage::GetValidateWeaponInvIds("_Unit_Aria", 99, 0), defaults);
}

// ---- save ----

TEST_F(WeaponSelectPageTest, SaveStoresTheShownDeckOnTheServer) {
  const auto slashes = WeaponsOf("_Action_Slash");
  const auto guards = WeaponsOf("_Action_SlashGuard");
  Reports r;
  Open(DeckEdit(r, {slashes[2], guards[0]}), false);
  Run(page->SaveDeck());
  auto boxes = CGlobalManager::UIUtility()->OpenBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes.front()->MessageText(), "The deck is saved.");
  // The box is closed before the next save, because the checks expect exactly one open box each
  // time.
  boxes.front()->Dismiss();
  StepFrames(3);
  // The units are fetched from the server again, so the check reads what was stored there and not
  // what the client had in memory. The order of the ids is the order of the slots.
  auto fetch = CGlobalManager::GameServer()->UnitInventory()->API_Fetch();
  Run(fetch->Request());
  EXPECT_EQ(UnitOf("_Unit_Aria")->WeaponInvIds, (std::vector<std::string>{slashes[2], guards[0]}));

  // A weapon the player does not own is refused, and the refusal shows its code.
  CWeaponSelectPage::SetUpParam p = DeckEdit(r, {slashes[2]});
  // Changed after DeckEdit, which looks each id up in the inventory and cannot take one that is
  // not owned.
  p.WeaponDeck[0].InvId = "999999";
  Open(p, false);
  Run(page->SaveDeck());
  boxes = CGlobalManager::UIUtility()->OpenBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes.front()->MessageText(), "The deck is saved.");
  boxes.front()->Dismiss();
  fetch = CGlobalManager::GameServer()->UnitInventory()->API_Fetch();
  Run(fetch->Request());
  // After a fresh fetch the deck of the first save is still there, so the refused save changed
  // nothing, not even in part.
  EXPECT_EQ(UnitOf("_Unit_Aria")->WeaponInvIds, (std::vector<std::string>{slashes[2], guards[0]}));

  // A unit the player does not own goes without an inventory id, and the server's refusal shows.
  auto stranger = std::make_shared<CB_UnitData>(*p.StatUnitData);
  // A copy is renamed, because the original unit data is shared.
  stranger->m_id = "_Unit_Nobody";
  p.StatUnitData = stranger;
  // The deck gets an owned weapon again, so that the unit is the one thing the server can refuse.
  p.WeaponDeck[0].InvId = slashes[2];
  Open(p, false);
  Run(page->SaveDeck());
  boxes = CGlobalManager::UIUtility()->OpenBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes.front()->MessageText(), "The deck is saved.");
  EXPECT_FALSE(boxes.front()->MessageText().empty());
  boxes.front()->Dismiss();
}

// ---- show ----

TEST_F(WeaponSelectPageTest, AnAnimatedShowFadesThePageInAndAnAnimatedHideLeavesItOnlyOnceFaded) {
  Reports r;
  // Open is not used here, because it shows the page without the animation under test.
  Run(page->SetUp(DeckEdit(r, {})));
  page->Show(false, false, true);
  ASSERT_FALSE(page->gameObject()->activeSelf());
  auto* group = page->gameObject()->GetComponent<engine::CanvasGroup>();
  ASSERT_NE(group, nullptr);

  page->Show(true, true, true);
  // The page is active from the first moment of the fade-in, and its alpha alone rises from there.
  EXPECT_TRUE(page->gameObject()->activeSelf());
  StepFrames(1);
  EXPECT_LT(group->alpha(), 1.0f);
  StepFrames(30);
  EXPECT_FLOAT_EQ(group->alpha(), 1.0f);

  page->Show(false, true, true);
  StepFrames(2);
  // While it fades out the page has to stay active; switching it off at once would leave nothing
  // to see fading.
  EXPECT_TRUE(page->gameObject()->activeSelf());
  EXPECT_LT(group->alpha(), 1.0f);
  StepFrames(30);
  EXPECT_FALSE(page->gameObject()->activeSelf());

  // Shown again before a hide has ended, the page stays.
  page->Show(true, true, true);
  // Each wait is shorter than a fade, so the hide interrupts the first show and the second show
  // interrupts the hide.
  StepFrames(3);
  page->Show(false, true, true);
  StepFrames(2);
  page->Show(true, true, true);
  StepFrames(30);
  // The interrupted hide would have switched the page off at its end. After 30 frames that moment
  // has passed, so an active page at full alpha shows that the hide was cancelled.
  EXPECT_TRUE(page->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
}

}  // namespace
