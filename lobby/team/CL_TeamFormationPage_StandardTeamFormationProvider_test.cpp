// Auto formation over the sample game: which free units fill the empty places, which weapons go
// into the decks under the per-deck and per-team limits, what a filled team keeps, and the PvP
// season's attack bans. Weapon actions the sample lacks (a plain one, one of unlimited stock, one
// allowed once per team) are sample rows with their rarity and parameters changed.
#include "lobby/team/CL_TeamFormationPage_StandardTeamFormationProvider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/cson/CSON.h"
#include "data/CB_ActionData.h"
#include "data/SampleTestSupport.h"
#include "lobby/arena/CPVPSeasonManager.h"

namespace {

using Provider = CL_TeamFormationPage_StandardTeamFormationProvider;
using Formation = CPlayerInfo::CTeamFormation;
using Mode = CL_TeamFormationPage::StageGameMode;

// Each test starts from the sample tables, puts units and weapons straight into the player's
// inventory caches, arranges a team and runs the formation on it as a coroutine. The results are
// read from the same team object that was handed in, so the formation has to write into that
// object rather than into a copy.
class AutoFormationTest : public tabletest::SampleFixture {
 protected:
  void SetUp() override {
    SampleFixture::SetUp();
    LoadSample();
    info_ = CGlobalManager::PlayerInfo();
  }
  // invId names the owned copy and unitId its design row. Many tests pass the same string for both
  // so that a placed id reads as the unit's name; two copies of one unit need different invIds, as
  // with "a1" and "a3".
  void Own(const std::string& invId, const std::string& unitId, int32_t skillLevel = 1) {
    CPlayerInfo::CUnitInventory::SavedUnit u;
    u.InvId = invId;
    u.UnitId = unitId;
    u.SkillLevel = skillLevel;
    info_->UnitInventory()->CacheUnit(u);
  }
  // Ids count from 0, so prefix "slash" with count 2 gives slash0 and slash1. Each call in a test
  // needs its own prefix, or its ids would repeat earlier ones.
  void OwnWeapons(const std::string& prefix, const std::string& actionId, int count) {
    for (int i = 0; i < count; ++i) {
      CPlayerInfo::CWeaponInventory::SavedWeapon w;
      w.InvId = prefix + std::to_string(i);
      w.ActionId = actionId;
      info_->WeaponInventory()->CacheWeapon(w);
    }
  }
  // A sword weapon like the sample's slash, with another id, rarity and parameters.
  void SwordWeapon(const std::string& id, int32_t rarity, const std::string& extraParam) {
    auto base = CDatabase::Action().GetData("_Action_Slash");
    ASSERT_TRUE(base);
    auto row = base->Clone();
    // The row gets a descriptor of its own before the id and rarity are written, so these writes
    // cannot reach the descriptor of the sample's slash.
    row->m_desc = std::make_shared<CB_ActionDescriptor>(*base->m_desc);
    row->m_desc->m_id = id;
    row->m_desc->m_rarity = rarity;
    // extraParam is spliced in after the Effect list, inside the braces, so it must be empty or
    // begin with a comma: ", TeamLimit: 1" gives {Effect: [...], TeamLimit: 1}.
    row->m_param(tabletest::Yaml("{Effect: [{DamageType: Phy, BaseStat: Str, StrMul: 1.3}]" + extraParam + "}"));
    CDatabase::Action().Cache.Put(id, row);
  }
  std::shared_ptr<Formation::Team> EmptyTeam() { return info_->TeamFormation()->GetTeam(0); }
  // Sets the whole place: leaving out weapons empties its deck. An index past the team's places
  // throws.
  void Place(Formation::Team& team, size_t index, const std::string& invId, std::vector<std::string> weapons = {}) {
    team.Units.at(index)->UnitInvId = invId;
    team.Units.at(index)->WeaponInvIds = std::move(weapons);
  }
  void Run(const std::shared_ptr<Formation::Team>& team, Mode mode = Mode::Standard) {
    Provider provider;
    auto task = CGlobalManager::Instance()->StartCoroutine(provider.GetAutoFormation(team, mode));
    // A fatal assertion returns from this helper only, so the calling test still goes on to its
    // own expectations.
    ASSERT_TRUE(RunUntilDone(task, 2));
  }
  // An id without a weapon gives an empty string, which ActionCounts then counts under an empty
  // key, so a stray id in a deck makes the map comparisons fail.
  std::string ActionOf(const std::string& weaponInvId) {
    auto w = info_->WeaponInventory()->GetWeaponByInvId(weaponInvId, false);
    return w ? w->ActionId : std::string();
  }
  std::map<std::string, int> ActionCounts(const std::vector<std::string>& deck) {
    std::map<std::string, int> counts;
    for (const auto& id : deck) ++counts[ActionOf(id)];
    return counts;
  }

  CPlayerInfo* info_ = nullptr;
};

TEST(AutoFormationScore, WeaponScoresByDamageTypePerClampedDelay) {
  struct Case {
    EB_DamageType type;
    int32_t damage, delay, rarity;
    bool owner;
    int32_t expected;
  };
  // The physical and magical rows fit when 100 is first taken off the damage: (400 - 100) / 3 =
  // 100 and (40 - 100) / 3 = -20. The fire and heal rows fit without that step, 600 / 5 = 120 and
  // 400 / 5 = 80, followed by the division by 0.6 or 0.8. The last row is 900 / 9 = 100, doubled
  // for the owner.
  const Case cases[] = {
      {EB_DamageType::FIRE_DAMAGE, 600, 5, 3, false, 199},      // 120 / 0.6 is 199.99998 in single precision
      {EB_DamageType::REAL_DAMAGE, 100, 60, 3, false, 18},      // delay read as 9: 11 / 0.6
      {EB_DamageType::PHYISCAL_DAMAGE, 1000, 12, 3, false, 100},  // (1000 - 100) / 9
      {EB_DamageType::MAGICAL_DAMAGE, 400, 1, 3, false, 100},   // delay read as 3
      {EB_DamageType::PHYISCAL_DAMAGE, 40, 3, 3, false, -20},   // below 100: negative
      {EB_DamageType::HEAL, 400, 5, 3, false, 100},             // 80 / 0.8
      {EB_DamageType::NONE, 0, 0, 4, false, 133},               // delay 0 taken as 1, then 3
      {EB_DamageType::PHYISCAL_DAMAGE, 1000, 9, 3, true, 200},  // the owner's exclusive weapon
  };
  for (const auto& c : cases) {
    CB_Damage damage;
    damage.damage = c.damage;
    damage.damageType = c.type;
    EXPECT_EQ(Provider::GetWeaponScore(damage, c.delay, c.rarity, c.owner), c.expected)
        << "type " << static_cast<int>(c.type) << " damage " << c.damage << " delay " << c.delay;
  }
}

TEST_F(AutoFormationTest, UnitScoresGrowWithSkillLevelsAndAreZeroWithoutDesignData) {
  Own("a1", "_Unit_Aria", 1);
  Own("a3", "_Unit_Aria", 3);
  Own("x", "_Unit_Nobody");
  auto& units = *info_->UnitInventory();
  const int32_t low = Provider::GetUnitFormationScore(*units.GetUnitByInvId("a1"));
  // Three skill levels of at least 1 give 210 by themselves; the unit's stats must add something
  // on top.
  EXPECT_GT(low, 70 * 3);
  // The copies differ only in SkillLevel, 3 against 1, so the stats cancel out and 70 x 2 = 140
  // remains.
  EXPECT_EQ(Provider::GetUnitFormationScore(*units.GetUnitByInvId("a3")) - low, 140);
  EXPECT_EQ(Provider::GetUnitFormationScore(*units.GetUnitByInvId("x")), 0);
}

TEST_F(AutoFormationTest, AnEmptyTeamGetsTheStrongestUnitsAndFullDecksOfWeaponsTheyCanUse) {
  for (const char* id : {"_Unit_Aria", "_Unit_Bram", "_Unit_Cael", "_Unit_Dara", "_Unit_Eryk", "_Unit_Fenn"}) Own(id, id);
  OwnWeapons("slash", "_Action_Slash", 12);
  OwnWeapons("bash", "_Action_Bash", 12);
  OwnWeapons("aria", "_Action_SlashGuard", 2);
  OwnWeapons("shot", "_Action_Shot", 3);
  auto team = EmptyTeam();
  Run(team);

  std::vector<std::pair<int32_t, std::string>> ranked;
  // The expected ranking is built from the whole inventory with the same score function, so the
  // test holds no fixed scores that a change to the sample data would break.
  for (const auto& u : info_->UnitInventory()->GetAllUnit(true))
    ranked.emplace_back(Provider::GetUnitFormationScore(*u), u->InvId());
  std::stable_sort(ranked.begin(), ranked.end(), [](auto& a, auto& b) { return a.first > b.first; });
  std::vector<int32_t> placedScores;
  for (const auto& place : team->Units) {
    ASSERT_FALSE(place->UnitInvId.empty());
    placedScores.push_back(Provider::GetUnitFormationScore(*place->GetInvUnit()));
  }
  // Sorted because the test does not prescribe which place the strongest unit takes.
  std::sort(placedScores.begin(), placedScores.end(), std::greater<>());
  // Scores are compared instead of ids, so units of equal score may stand in for each other.
  for (size_t i = 0; i < placedScores.size(); ++i) EXPECT_EQ(placedScores[i], ranked[i].first);
  auto ids = team->GetUnitInvIds();
  std::sort(ids.begin(), ids.end());
  // After sorting, equal ids are neighbours, so finding no adjacent pair means that no unit was
  // placed twice.
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());

  std::vector<std::string> used;
  for (const auto& place : team->Units) {
    const std::string unitId = place->GetInvUnit()->UnitId;
    auto counts = ActionCounts(place->WeaponInvIds);
    if (unitId == "_Unit_Aria") {
      // Four of its sword (the deck limit) and its own exclusive weapon once (its team limit).
      EXPECT_EQ(counts, (std::map<std::string, int>{{"_Action_Slash", 4}, {"_Action_SlashGuard", 1}}));
    } else if (unitId == "_Unit_Bram") {
      // Twelve are owned, yet the deck stops at four and stays short of ten: no other owned weapon
      // is put in to fill it.
      EXPECT_EQ(counts, (std::map<std::string, int>{{"_Action_Bash", 4}}));
    } else if (unitId == "_Unit_Cael") {
      // Here the stock is the bound: all three owned copies are used.
      EXPECT_EQ(counts, (std::map<std::string, int>{{"_Action_Shot", 3}}));
    } else {
      EXPECT_TRUE(place->WeaponInvIds.empty()) << unitId;
    }
    // Collected over all decks, since one owned copy must not be in two units' decks either.
    used.insert(used.end(), place->WeaponInvIds.begin(), place->WeaponInvIds.end());
  }
  std::sort(used.begin(), used.end());
  EXPECT_EQ(std::adjacent_find(used.begin(), used.end()), used.end()) << "a weapon stands in two places";
}

TEST_F(AutoFormationTest, FewerFreeUnitsThanPlacesLeaveTheRestEmptyAndPlacedUnitsAreNotRepeated) {
  Own("aria", "_Unit_Aria");
  Own("bram", "_Unit_Bram");
  auto team = EmptyTeam();
  Place(*team, 2, "bram");
  Run(team);
  // Aria is the one free unit and takes the first empty place; Bram, already in place 2, is not
  // used again for places 1 and 3.
  EXPECT_EQ(team->Units[0]->UnitInvId, "aria");
  EXPECT_EQ(team->Units[1]->UnitInvId, "");
  EXPECT_EQ(team->Units[2]->UnitInvId, "bram");
  EXPECT_EQ(team->Units[3]->UnitInvId, "");
}

TEST_F(AutoFormationTest, AFilledTeamKeepsItsUnitsAndOnlyItsPlainWeaponsAreReplaced) {
  SwordWeapon("_Action_SlashWorn", 1, "");
  // Hale is the fifth unit and stays free, so the check on the unit ids would show a placed unit
  // being swapped out.
  for (const char* id : {"_Unit_Aria", "_Unit_Bram", "_Unit_Cael", "_Unit_Dara", "_Unit_Hale"}) Own(id, id);
  OwnWeapons("worn", "_Action_SlashWorn", 2);
  OwnWeapons("slash", "_Action_Slash", 2);
  auto team = EmptyTeam();
  // This deck is not empty, so it is not topped up to ten: it has three weapons before and after.
  // slash0 is in use here, which leaves slash1 as the only free slash.
  Place(*team, 0, "_Unit_Aria", {"worn0", "slash0", "worn1"});
  Place(*team, 1, "_Unit_Bram");
  Place(*team, 2, "_Unit_Cael");
  Place(*team, 3, "_Unit_Dara");
  Run(team);
  EXPECT_EQ(team->GetUnitInvIds(), (std::vector<std::string>{"_Unit_Aria", "_Unit_Bram", "_Unit_Cael", "_Unit_Dara"}));
  // The first plain position takes the one free slash; the second finds none left and keeps its
  // plain weapon. The slash already in the deck stays where it is.
  EXPECT_EQ(team->Units[0]->WeaponInvIds, (std::vector<std::string>{"slash1", "slash0", "worn1"}));
}

TEST_F(AutoFormationTest, AWeaponOfUnlimitedStockFillsItsDeckLimitFromOneCopy) {
  SwordWeapon("_Action_SlashEndless", 3, ", DeckLimit: 4, UnlimitedStock: true");
  Own("aria", "_Unit_Aria");
  OwnWeapons("endless", "_Action_SlashEndless", 1);
  auto team = EmptyTeam();
  Run(team);
  // The same inventory id stands four times: unlimited stock lifts the rule of one position per
  // owned copy, and DeckLimit 4 ends the filling.
  EXPECT_EQ(team->Units[0]->WeaponInvIds, (std::vector<std::string>(4, "endless0")));
}

TEST_F(AutoFormationTest, AWeaponAtItsTeamLimitInOneDeckIsNotAddedToAnother) {
  SwordWeapon("_Action_SlashOnce", 3, ", TeamLimit: 1");
  Own("aria", "_Unit_Aria");
  Own("hale", "_Unit_Hale");
  OwnWeapons("once", "_Action_SlashOnce", 2);
  auto team = EmptyTeam();
  // once0 already uses up the team limit of 1, so once1 must stay out of Hale's deck although it
  // is free.
  Place(*team, 0, "aria", {"once0"});
  Run(team);
  EXPECT_EQ(team->Units[0]->WeaponInvIds, (std::vector<std::string>{"once0"}));
  // Shows that the place did get a unit, so the empty deck below is not just that of an empty
  // place.
  EXPECT_EQ(team->Units[1]->UnitInvId, "hale");
  EXPECT_TRUE(team->Units[1]->WeaponInvIds.empty());
}

TEST_F(AutoFormationTest, PvpLeavesOutTheSeasonsAttackBansButKeepsABannedUnitAlreadyPlaced) {
  for (const char* id : {"_Unit_Aria", "_Unit_Bram", "_Unit_Cael", "_Unit_Dara", "_Unit_Eryk", "_Unit_Fenn"}) Own(id, id);
  auto season = std::make_shared<PVP::PVPSeason>();
  season->SeasonId = "s1";
  // Of the six owned units this leaves Aria, Eryk and Fenn allowed, exactly enough for the three
  // open places. Dara is banned as well but is placed by hand before the run.
  season->Param = tabletest::Yaml("{attackBanList: [_Unit_Bram, _Unit_Cael, _Unit_Dara]}");
  CPVPSeasonManager* pvp = CGlobalManager::PVPManager();
  ASSERT_TRUE(pvp);
  pvp->SeasonCache.Cache(season);
  // The season is cached first and then named as the latest by its id.
  pvp->LatestSeasonId("s1");

  auto team = EmptyTeam();
  Place(*team, 3, "_Unit_Dara");
  Run(team, Mode::PVP);
  std::vector<std::string> ids = team->GetUnitInvIds();
  EXPECT_EQ(ids[3], "_Unit_Dara");
  for (size_t i = 0; i < 3; ++i) EXPECT_NE(ids[i], "_Unit_Bram");
  for (size_t i = 0; i < 3; ++i) EXPECT_NE(ids[i], "_Unit_Cael");
  std::vector<std::string> placed(ids.begin(), ids.begin() + 3);
  // Places left empty are dropped, so a missing unit shows up as a shorter list in the comparison.
  std::erase(placed, "");
  std::sort(placed.begin(), placed.end());
  EXPECT_EQ(placed, (std::vector<std::string>{"_Unit_Aria", "_Unit_Eryk", "_Unit_Fenn"}));

  // Outside PvP the same bans change nothing.
  auto other = info_->TeamFormation()->GetTeam(1);
  Run(other, Mode::Standard);
  // Only three of the units owned here are off the ban list, so four members take at least one
  // banned unit.
  EXPECT_EQ(other->GetTeamMemberCount(), 4);
}

}  // namespace
