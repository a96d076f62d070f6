// The weapon and forge pages' own rules: stacked counts and their texts, which tab a recipe is
// listed under and when it shows its locked face, the remaining-time text, and the excess rule and
// warnings' team names of disintegration.
#include <gtest/gtest.h>

#include "engine/render/RendererBounds.h"

#include <chrono>

#include "core/cson/CSON.h"
#include "engine/base/Debug.h"
#include "lobby/weapons/CL_WeaponFieldGuidePage.h"
#include "lobby/weapons/CL_WeaponInventoryPage.h"
#include "engine/render/Renderer.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "lobby/weapons/forge/CL_ForgeRequest.h"
#include "lobby/weapons/forge/CL_ForgeRequest_ItemList.h"

namespace {

using ItemList = CL_ForgeRequest_ItemList;
constexpr int32_t kUnlimited = CL_WeaponInventoryPage::kUnlimitedCount;

// The unlimited count absorbs whatever is added to it, and a sum that would reach or pass it
// becomes it: 2000000000 twice is more than an int32_t holds, so the addition must not wrap. A
// negative count weighs as 0, which is why -3 and 2 give 2.
TEST(WeaponStackCounts, CountsSaturateAndTheUnlimitedCountStaysUnlimited) {
  const struct {
    int32_t a, b, sum;
  } cases[] = {
      {1, 1, 2}, {0, 5, 5}, {kUnlimited, 1, kUnlimited}, {1, kUnlimited, kUnlimited}, {kUnlimited - 1, 5, kUnlimited},
      {2000000000, 2000000000, kUnlimited}, {-3, 2, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(CL_WeaponInventoryPage::AddCount(c.a, c.b), c.sum) << c.a << " + " << c.b;
  EXPECT_EQ(CWeaponSelectPage::CountText(3), "x3");
  // The unlimited count is shown as an infinity sign, not as its number.
  EXPECT_EQ(CWeaponSelectPage::CountText(kUnlimited), "x\u221E");
}

// Fills just the three fields that the tab and lock cases vary; the rest of the recipe keeps its
// defaults.
CRecipeData Recipe(const char* category, const char* type, bool showLocked) {
  CRecipeData r;
  r.m_category = category;
  r.m_type = type;
  r.m_showLockedIfNotObtained = showLocked;
  return r;
}

// The three flags of Holdings stand, in order, for a held blueprint, an earlier forging and a
// forging under way. Tabs are 0 for Furnace, 1 for Repair and 2 for CharWeapon, and no value means
// the recipe is not listed. A running forging lists a repair recipe but not a character weapon's,
// so the rules cannot be merged into one.
TEST(ForgeRecipeTabs, EachCategoryHasItsTabAndItsRuleOfBeingListed) {
  using H = ItemList::Holdings;
  const struct {
    const char* what;
    CRecipeData recipe;
    H held;
    std::optional<int32_t> tab;
  } cases[] = {
      {"plain furnace", Recipe("Furnace", "Furnace", false), {}, 0},
      {"furnace blueprint, not held", Recipe("Furnace", "Blueprint", false), {}, std::nullopt},
      {"furnace blueprint, held", Recipe("Furnace", "Blueprint", false), {true, false, false}, 0},
      {"furnace blueprint, show-locked", Recipe("Furnace", "Blueprint", true), {}, 0},
      {"repair, hidden", Recipe("Repair", "ReuseBlueprint", false), {}, std::nullopt},
      {"repair, forging", Recipe("Repair", "ReuseBlueprint", false), {false, false, true}, 1},
      {"repair, history", Recipe("Repair", "ReuseBlueprint", false), {false, true, false}, 1},
      {"character weapon, hidden", Recipe("CharWeapon", "Blueprint", false), {}, std::nullopt},
      {"character weapon, forging only", Recipe("CharWeapon", "Blueprint", false), {false, false, true}, std::nullopt},
      {"character weapon, show-locked", Recipe("CharWeapon", "Blueprint", true), {}, 2},
      {"unknown category", Recipe("Other", "Furnace", true), {true, true, true}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ItemList::TabOf(c.recipe, c.held), c.tab) << c.what;
}

// Any one of the three flags unlocks a show-locked recipe, so each is tried alone. A recipe
// without the show-locked mark is never drawn locked here, even with all flags false.
TEST(ForgeRecipeTabs, AShowLockedRecipeIsLockedUntilItsBlueprintIsHeldOrItWasForged) {
  const CRecipeData shown = Recipe("CharWeapon", "Blueprint", true);
  const CRecipeData plain = Recipe("CharWeapon", "Blueprint", false);
  EXPECT_TRUE(ItemList::ShouldBeLocked(shown, false, false, false));
  EXPECT_FALSE(ItemList::ShouldBeLocked(shown, true, false, false)) << "blueprint held";
  EXPECT_FALSE(ItemList::ShouldBeLocked(shown, false, true, false)) << "forged before";
  EXPECT_FALSE(ItemList::ShouldBeLocked(shown, false, false, true)) << "being forged";
  EXPECT_FALSE(ItemList::ShouldBeLocked(plain, false, false, false)) << "not show-locked";
}

TEST(ForgeRemainingTime, HoursMinutesAndSecondsWithHoursPastADay) {
  using namespace std::chrono;
  const milliseconds twoHours = hours(2);
  EXPECT_EQ(CL_ForgeRequest::RemainingText(twoHours), "02:00:00");
  // 80 percent of 120 minutes is 96 minutes, and 40 percent is 48. Multiplying before dividing
  // keeps the whole-number arithmetic exact.
  EXPECT_EQ(CL_ForgeRequest::RemainingText(twoHours * 80 / 100), "01:36:00") << "premium forging";
  EXPECT_EQ(CL_ForgeRequest::RemainingText(twoHours * 40 / 100), "00:48:00") << "top forging";
  // Hours are not carried into days, so the field grows to three digits.
  EXPECT_EQ(CL_ForgeRequest::RemainingText(hours(100) + seconds(5)), "100:00:05");
  // Part of a second is dropped, not rounded up: 999 ms already reads as zero. A negative time is
  // held at zero too.
  EXPECT_EQ(CL_ForgeRequest::RemainingText(milliseconds(999)), "00:00:00");
  EXPECT_EQ(CL_ForgeRequest::RemainingText(-seconds(30)), "00:00:00") << "past its end";
}

// Makes a table row with only a type and parameters. Tests that need an id, a rarity or a unit
// class set it on m_desc afterwards.
std::shared_ptr<CB_ActionData> Weapon(CB_ActionDescriptor::EType type, const char* param) {
  auto row = std::make_shared<CB_ActionData>();
  row->m_desc = std::make_shared<CB_ActionDescriptor>();
  row->m_desc->m_type = type;
  auto cson = std::make_shared<CSON>();
  // Empty text is not parsed; the row then keeps an empty parameter object instead of a null one.
  if (*param) cson = CSON::FromJSON(param);
  row->m_param(cson);
  return row;
}

// Without parameters the type decides the number kept: 4 for a character weapon, 16 for an
// ordinary one. TeamLimit and DeckLimit replace the default factors, giving 2 x 3 = 6.
TEST(WeaponDisintegration, TheExcessRuleKeepsTheCopiesADeckCanUse) {
  using T = CB_ActionDescriptor::EType;
  EXPECT_EQ(CL_WeaponInventoryPage::KeptCopies(*Weapon(T::CHAR_WEAPON, "")), 4) << "1 x 4";
  EXPECT_EQ(CL_WeaponInventoryPage::KeptCopies(*Weapon(T::WEAPON, "")), 16) << "4 x 4";
  EXPECT_EQ(CL_WeaponInventoryPage::KeptCopies(*Weapon(T::WEAPON, R"({"TeamLimit": 2, "DeckLimit": 3})")), 6) << "2 x 3";
}

// Quality sorts first and use only breaks ties: the free great copy 2 comes before the used normal
// copies 3 and 5, and the used poor copy 4 falls behind the free normal copy 1.
TEST(WeaponDisintegration, TheExcessAreTheCopiesBehindTheBestAndTheUsedOnes) {
  using Q = EWeaponQuality;
  using Use = CL_WeaponInventoryPage::CopyUse;
  const std::vector<Use> copies = {
      {"1", Q::NORMAL, false, false, false}, {"2", Q::GREAT, false, false, false}, {"3", Q::NORMAL, true, false, false},
      {"4", Q::POOR, false, false, true},    {"5", Q::NORMAL, false, true, false}, {"6", Q::POOR, false, false, false},
  };
  // Keeping 3 leaves 2, 3 and 5, so 1, 4 and 6 are excess. Copy 4 serves in the PvP defence and is
  // therefore missing from the second list.
  const auto [excess, unused] = CL_WeaponInventoryPage::FilterWeaponsForExcessiveAndExcessiveUnused(copies, 3);
  // Sorted: 2 (great), 3 and 5 (normal, used), 1 (normal), 4 (poor, used), 6 (poor).
  EXPECT_EQ(excess, (std::vector<std::string>{"1", "4", "6"}));
  EXPECT_EQ(unused, (std::vector<std::string>{"1", "6"}));
  // Six copies are fewer than the 16 kept, so nothing is excess.
  const auto none = CL_WeaponInventoryPage::FilterWeaponsForExcessiveAndExcessiveUnused(copies, 16);
  EXPECT_TRUE(none.first.empty());
}

// Spaces inside the names and inside the separator are both replaced, so a line break cannot split
// the joined text at any of them. An empty list gives an empty text without a separator.
TEST(WeaponDisintegration, TeamNamesAreJoinedWithNoBreakSpaces) {
  EXPECT_EQ(CL_WeaponInventoryPage::JoinTeamNames({"Team A", "B", "Third team"}, " and "),
            "Team\u00A0A\u00A0and\u00A0B\u00A0and\u00A0Third\u00A0team");
  EXPECT_EQ(CL_WeaponInventoryPage::JoinTeamNames({}, ", "), "");
}

// Free copies are taken before used ones, and within each group the given order holds. Asking for
// one takes 2; asking for two adds 1, the first used copy, and returns it as the one to warn
// about.
TEST(WeaponDisintegration, SeveralCopiesTakeTheFreeOnesFirstAndTheFirstUsedOneDecidesTheWarning) {
  using Q = EWeaponQuality;
  using Use = CL_WeaponInventoryPage::CopyUse;
  const std::vector<Use> same = {{"1", Q::GOOD, true, false, true}, {"2", Q::GOOD, false, false, false},
                                 {"3", Q::GOOD, false, true, false}};
  auto [one, noWarning] = CL_WeaponInventoryPage::ChooseCopies(same, 1);
  EXPECT_EQ(one, (std::vector<std::string>{"2"}));
  EXPECT_FALSE(noWarning) << "the free copy goes without a question";
  auto [two, deciding] = CL_WeaponInventoryPage::ChooseCopies(same, 2);
  EXPECT_EQ(two, (std::vector<std::string>{"2", "1"}));
  ASSERT_TRUE(deciding);
  EXPECT_EQ(deciding->InvId, "1");
  // A request for more copies than there are is cut to the three present.
  EXPECT_EQ(CL_WeaponInventoryPage::ChooseCopies(same, 5).first.size(), 3u);
}

// The flags after the quality are team, support team and PvP defence. Team and support team
// together have a text of their own; the PvP defence decides the warning only when neither of them
// is set, so the order of the checks matters.
TEST(WeaponDisintegration, TheWarningFollowsWhereTheCopyIsUsed) {
  using Use = CL_WeaponInventoryPage::CopyUse;
  const std::string base = "WeaponInventory.WeaponDisintegration.Warning.";
  const struct {
    Use use;
    std::optional<std::string> warning;
  } cases[] = {
      {{"1", EWeaponQuality::POOR, false, false, false}, std::nullopt},
      {{"1", EWeaponQuality::POOR, true, true, true}, base + "UsedInTeamAndSupportTeam"},
      {{"1", EWeaponQuality::POOR, true, false, true}, base + "UsedInTeam"},
      {{"1", EWeaponQuality::POOR, false, true, false}, base + "UsedInSupportTeam"},
      {{"1", EWeaponQuality::POOR, false, false, true}, base + "UsedInPvpDefense"},
  };
  for (const auto& c : cases) EXPECT_EQ(CL_WeaponInventoryPage::WarningOf(c.use), c.warning) << c.warning.value_or("none");
}

// Both a class that has no phrase and a weapon with no class at all must give an empty text,
// whatever the count.
TEST(WeaponDisintegration, TheExcessCountPhraseIsEmptyForAClassWithoutOne) {
  auto row = Weapon(CB_ActionDescriptor::EType::WEAPON, "");
  row->m_desc->m_unitClass = engine::SlimList<CompactString>{"Staff"};
  EXPECT_EQ(CL_WeaponInventoryPage::ExcessCountPhrase(*row, 3), "");
  row->m_desc->m_unitClass = engine::SlimList<CompactString>();
  EXPECT_EQ(CL_WeaponInventoryPage::ExcessCountPhrase(*row, 3), "");
}

// Five copies of three qualities become three entries. Copies 1, 3 and 5 are normal and share one
// entry with amount 3; copy 5 represents it because it is the one shown, although 1 comes first in
// the list.
TEST(WeaponCopiesStrip, OneEntryPerQualityBestFirstWithTheShownCopyStandingForItsQuality) {
  using Q = EWeaponQuality;
  using Use = CL_WeaponInventoryPage::CopyUse;
  auto row = Weapon(CB_ActionDescriptor::EType::WEAPON, "");
  const std::vector<Use> copies = {{"1", Q::NORMAL, false, false, false}, {"2", Q::PREFECT, false, false, true},
                                   {"3", Q::NORMAL, true, false, false},  {"4", Q::POOR, false, true, false},
                                   {"5", Q::NORMAL, false, false, false}};
  int32_t total = 0;
  const auto entries = CL_WeaponInventoryPage::AlternativeEntries(row, copies, "5", total);
  // The total counts copies, not entries: 1 + 3 + 1.
  EXPECT_EQ(total, 5);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].weaponData.Quality, Q::PREFECT);
  EXPECT_EQ(entries[0].amount, 1);
  EXPECT_FALSE(entries[0].usedInTeam) << "the PvP defence is no team";
  EXPECT_EQ(entries[1].weaponData.InvId, "5");
  EXPECT_EQ(entries[1].amount, 3);
  EXPECT_TRUE(entries[1].currentWeapon);
  EXPECT_FALSE(entries[0].currentWeapon || entries[2].currentWeapon);
  EXPECT_EQ(entries[2].weaponData.Quality, Q::POOR);
  EXPECT_TRUE(entries[2].usedInTeam) << "a support team counts";

  // total still holds 5 from the call above, so the check for 1 also proves that the function sets
  // it anew instead of adding to it.
  const auto single = CL_WeaponInventoryPage::AlternativeEntries(row, {copies[0]}, "1", total);
  ASSERT_EQ(single.size(), 1u);
  EXPECT_EQ(single[0].amount, 1);
  EXPECT_TRUE(single[0].currentWeapon);
  EXPECT_EQ(total, 1);
}

// A row is listed only when its parameters say "InvWeapon": true; false and a missing key both
// leave it out, and a null row is skipped. Page numbers start at 0, so 21 weapons still end on
// page 0, the 22nd opens page 1 and the 43rd page 2. An empty list also has page 0 as its last.
TEST(WeaponFieldGuide, ListsTheWeaponsMarkedForTheWeaponPagesTwentyOneToAPage) {
  auto listed = Weapon(CB_ActionDescriptor::EType::WEAPON, R"({"InvWeapon": true})");
  listed->m_desc->m_id = "listed";
  listed->m_desc->m_rarity = 2;
  auto rare = Weapon(CB_ActionDescriptor::EType::CHAR_WEAPON, R"({"InvWeapon": true})");
  rare->m_desc->m_id = "rare";
  rare->m_desc->m_rarity = 5;
  auto unmarked = Weapon(CB_ActionDescriptor::EType::WEAPON, R"({"InvWeapon": false})");
  unmarked->m_desc->m_id = "unmarked";
  auto bare = Weapon(CB_ActionDescriptor::EType::WEAPON, "");
  bare->m_desc->m_id = "bare";
  // The callback stands in for the player's collection and knows one id, so the two listed entries
  // must differ in Obtained.
  const auto entries = CL_WeaponFieldGuidePage::Catalogue({listed, nullptr, unmarked, rare, bare},
                                                          [](const std::string& id) { return id == "listed"; });
  // Table order: the filter's sort, not the catalogue, decides what shows first.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].ActionData->m_desc->m_id, "listed");
  EXPECT_TRUE(entries[0].Obtained);
  EXPECT_EQ(entries[1].ActionData->m_desc->m_id, "rare");
  EXPECT_FALSE(entries[1].Obtained);
  // The inventory's pages are the shared weapon list's, fifteen to a page (its own tests).
  for (const auto& [count, last] : std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {1, 0}, {21, 0}, {22, 1}, {43, 2}})
    EXPECT_EQ(CL_WeaponFieldGuidePage_WeaponSelect::LastPage(count), last) << count;
  using Item = CL_WeaponFieldGuidePage_WeaponItem;
  // The name is the prefix followed by "R" and the rarity.
  EXPECT_EQ(Item::UnknownSpriteName(Item::kUnknownSpritePrefix, 3), "_wicon_unknown_R3");
}

// The showcase fits a mesh model by its box in the world: the box's centre and height along y,
// through the object's placement; a renderer without a box gives none.
TEST(WeaponModelShowcase, TheModelsBoxIsMeasuredInTheWorld) {
  engine::GameObject* go = engine::GameObject::Create("Blade");
  go->transform()->position(engine::Vector3(0, 5, 0));
  go->transform()->localScale(engine::Vector3(2, 2, 2));
  auto* renderer = go->AddComponent<engine::MeshRenderer>();
  // The missing box has to be checked before localBounds is set, since the same renderer is used
  // for both cases.
  EXPECT_EQ(engine::RendererWorldBounds(*renderer), std::nullopt);
  renderer->localBounds({{0.0f, 1.0f, 0.0f}, {1.0f, 2.0f, 1.0f}});
  const auto box = engine::RendererWorldBounds(*renderer);
  ASSERT_TRUE(box);
  // The local centre 1 is doubled by the scale and raised by the position: 5 + 1 x 2 = 7. The
  // height is 2 x 2 = 4.
  EXPECT_FLOAT_EQ(box->center.y, 7.0f);
  EXPECT_FLOAT_EQ(box->size.y, 4.0f);
  // Lying on its side, the box is as tall as it is deep.
  go->transform()->localEulerAngles(engine::Vector3(90, 0, 0));
  // A quarter turn about x brings the depth upright: 1 x 2 = 2. The tolerance allows for rounding
  // in the rotation.
  EXPECT_NEAR(engine::RendererWorldBounds(*renderer)->size.y, 2.0f, 1e-4f);
  // Removed at once, so the object does not live on into the tests that follow.
  engine::Object::DestroyImmediate(go);
}

// An empty "WeaponL" names no asset: one error is logged and the search goes on to "Weapon". When
// both hands name an asset, "WeaponL" wins even though "WeaponR" is written first, so the order of
// the keys in the parameters does not matter.
TEST(WeaponModelShowcase, TheFirstKeyNamingAnAssetGivesTheModel) {
  engine::LogCapture log;
  auto left = Weapon(CB_ActionDescriptor::EType::WEAPON, R"({"WeaponL": "", "Weapon": "_wp_Sword"})");
  EXPECT_EQ(CL_WeaponInventoryPage::WeaponModelId(*left), "_wp_Sword");
  EXPECT_EQ(log.Count(engine::LogType::Error, "No weaponPos found from actionID = "), 1u);
  auto both = Weapon(CB_ActionDescriptor::EType::WEAPON, R"({"WeaponR": "_wp_Bow", "WeaponL": "_wp_Shield"})");
  EXPECT_EQ(CL_WeaponInventoryPage::WeaponModelId(*both), "_wp_Shield");
  auto none = Weapon(CB_ActionDescriptor::EType::WEAPON, R"({"Area": 1})");
  EXPECT_EQ(CL_WeaponInventoryPage::WeaponModelId(*none), std::nullopt);
}

// Type and id must both match. Card "7" is in the defence, but as a skill, so a weapon with that
// id is not in use; a null defence counts as no use.
TEST(WeaponDisintegration, OnlyAWeaponCardOfTheDefenceCountsAsItsUse) {
  PVP::PVPDefense defense;
  PVP::PVPDefenseHouse_Unit unit;
  unit.Cards = {{PVP::PVPDefenseHouse_UnitCardType::SKILL, "7"}, {PVP::PVPDefenseHouse_UnitCardType::WEAPON, "8"}};
  defense.DefenseHouse.Units.push_back(unit);
  EXPECT_TRUE(CL_WeaponInventoryPage::WeaponUsedInPvpDefense("8", &defense));
  EXPECT_FALSE(CL_WeaponInventoryPage::WeaponUsedInPvpDefense("7", &defense)) << "a skill card";
  EXPECT_FALSE(CL_WeaponInventoryPage::WeaponUsedInPvpDefense("9", &defense));
  EXPECT_FALSE(CL_WeaponInventoryPage::WeaponUsedInPvpDefense("8", nullptr)) << "no defence loaded";
}

// The budget is looked at on rows 0, 5 and 10 of the twelve, and a wait follows only when the
// slice is used up by then. Row 7 is not listed, so the wait at row 10 finds 9 entries and not 10.
TEST(WeaponGuideBuild, TheWalkWaitsAFrameAtAFifthRowOnceTheSliceIsSpent) {
  using namespace std::chrono;
  std::vector<std::shared_ptr<CB_ActionData>> rows;
  for (int i = 0; i < 12; ++i) {
    rows.push_back(Weapon(CB_ActionDescriptor::EType::WEAPON, i == 7 ? "" : R"({"InvWeapon": true})"));
    rows.back()->m_desc->m_id = "_W" + std::to_string(i);
  }
  const struct {
    milliseconds perCheck;
    std::vector<size_t> pausedAt;  // entries listed when each wait began
  } cases[] = {
      {milliseconds(0), {}},
      // Begun at 10 ms; row 0 is checked at 20 ms (10 ms spent), row 5 at 30 ms (20 ms): a wait.
      // Begun again at 40 ms, row 10 is checked at 50 ms.
      {milliseconds(10), {5}},
      // Every check past the slice waits: rows 0 (20 ms), 5 and 10.
      {milliseconds(20), {0, 5, 9}},
  };
  for (const auto& c : cases) {
    auto budget = std::make_shared<engine::FrameBudget>(CL_WeaponFieldGuidePage::kBuildSlice);
    steady_clock::time_point now{};
    // This clock moves only when it is read, by perCheck each time, which makes the waits
    // independent of the machine's speed. It refers to now and c, so both must outlive the walk.
    budget->SetClock([&now, &c] { return now += c.perCheck; });
    auto out = std::make_shared<std::vector<CL_WeaponFieldGuidePage::Entry>>();
    auto walk = CL_WeaponFieldGuidePage::CollectCatalogue(rows, [](const std::string& id) { return id == "_W3"; }, budget, out);
    // Each MoveNext that returns true is one wait, and the size of out at that moment is recorded.
    // The last call returns false once the rows are done.
    std::vector<size_t> paused;
    while (walk.MoveNext()) paused.push_back(out->size());
    EXPECT_EQ(paused, c.pausedAt) << c.perCheck.count() << " ms a check";
    ASSERT_EQ(out->size(), 11u) << "the row without \"InvWeapon\" is not listed";
    // Up to row 7 the entry's index equals the row's, so entry 3 is "_W3", the one id the callback
    // reports as obtained.
    EXPECT_EQ((*out)[3].ActionData->m_desc->m_id, "_W3");
    EXPECT_TRUE((*out)[3].Obtained);
    EXPECT_FALSE((*out)[4].Obtained);
  }
}

}  // namespace
