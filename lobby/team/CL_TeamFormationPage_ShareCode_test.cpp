// Team share codes over the sample game: the plain form a team writes, the exact code of a known
// text, a round trip into another team, the fill-up with default weapons, what a code that names
// unknown things loads, and the codes that are refused whole, leaving the team as it was.
#include "lobby/team/CL_TeamFormationPage_ShareCode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/crypto/CCompression.h"
#include "data/SampleTestSupport.h"

namespace {

using Code = CL_TeamFormationPage_ShareCode;
using Formation = CPlayerInfo::CTeamFormation;

class ShareCodeTest : public tabletest::SampleFixture {
 protected:
  void SetUp() override {
    SampleFixture::SetUp();
    LoadSample();
    // Index ids are ready once a table has been read in full.
    CDatabase::Unit().Load();
    CDatabase::Action().Load();
    info_ = CGlobalManager::PlayerInfo();
  }
  void Own(const std::string& invId, const std::string& unitId) {
    CPlayerInfo::CUnitInventory::SavedUnit u;
    u.InvId = invId;
    u.UnitId = unitId;
    info_->UnitInventory()->CacheUnit(u);
  }
  void OwnWeapon(const std::string& invId, const std::string& actionId, int32_t quality = 1) {
    CPlayerInfo::CWeaponInventory::SavedWeapon w;
    w.InvId = invId;
    w.ActionId = actionId;
    w.Quality = quality;
    info_->WeaponInventory()->CacheWeapon(w);
  }
  std::shared_ptr<Formation::Team> TeamAt(int32_t index) { return info_->TeamFormation()->GetTeam(index); }
  static std::string Unit(const std::string& id) { return std::to_string(CDatabase::Unit().GetUnitIndexIdFromUnitId(id)); }
  static std::string Action(const std::string& id) {
    return std::to_string(CDatabase::Action().GetActionIndexIdFromActionId(id));
  }
  std::vector<std::string> Actions(const std::vector<std::string>& deck) {
    std::vector<std::string> out;
    for (const auto& id : deck) out.push_back(info_->WeaponInventory()->GetWeaponByInvId(id, false)->ActionId);
    return out;
  }

  CPlayerInfo* info_ = nullptr;
};

TEST(ShareCodeFormat, TheKnownTextGivesTheKnownCodeAndReadsBack) {
  const std::string text = "12U5x3C7C9x6CTNT3U41C42CTNT";
  const std::string code = Code::Encode(text);
  EXPECT_EQ(code, "jM0CjWtMHY2d7asMHMO8QsxDjUxdDYxAjEBUUjtJRsAAAA=");
  std::string error;
  EXPECT_EQ(Code::Decode(code, error), text);
  EXPECT_EQ(Code::Encode(""), "");
}

TEST_F(ShareCodeTest, ATeamWritesItsUnitsAndDecksGroupedByFirstAppearance) {
  Own("aria", "_Unit_Aria");
  OwnWeapon("w1", "_Action_SlashGuard");
  OwnWeapon("w2", "_Action_Slash");
  OwnWeapon("w3", "_Action_SlashGuard");
  auto team = TeamAt(0);
  team->Units[1]->UnitInvId = "aria";
  team->Units[1]->WeaponInvIds = {"w1", "w2", "w3", "gone"};
  EXPECT_EQ(Code::ToCodeText(team.get()),
            "NT" + Unit("_Unit_Aria") + "U" + Action("_Action_SlashGuard") + "x2C" + Action("_Action_Slash") + "CTNTNT");
  EXPECT_EQ(Code::ToCodeText(TeamAt(1).get()), "NTNTNTNT");
  EXPECT_EQ(Code::ToCodeText(nullptr), "");
}

TEST_F(ShareCodeTest, ACodeLoadsTheReadersUnitsAndBestWeaponsWithDefaultsForMissingCopies) {
  Own("aria", "_Unit_Aria");
  Own("bram", "_Unit_Bram");
  OwnWeapon("guard", "_Action_SlashGuard");
  for (int i = 0; i < 12; ++i) OwnWeapon("slash" + std::to_string(i), "_Action_Slash", i == 5 ? 3 : 1);
  // Aria with one exclusive weapon asked three times and two slashes; Bram's unit twice; an empty place.
  const std::string text = Unit("_Unit_Aria") + "U" + Action("_Action_SlashGuard") + "x3C" + Action("_Action_Slash") +
                           "x2CT" + Unit("_Unit_Bram") + "UT" + Unit("_Unit_Bram") + "UTNT";
  auto team = TeamAt(2);
  ASSERT_EQ(Code::Load(Code::Encode(text), *team), std::nullopt) << text;
  EXPECT_EQ(team->Units[0]->UnitInvId, "aria");
  // The one exclusive weapon; of its two missing copies the first falls back to the default weapon
  // for its position (the sample's units name one default weapon, so the second finds none); the
  // slashes asked for by name come best quality first. No weapon stands twice.
  EXPECT_EQ(team->Units[0]->WeaponInvIds, (std::vector<std::string>{"guard", "slash0", "slash5", "slash1"}));
  info_->TeamFormation()->SetTeam(*team);
  auto saved = TeamAt(2);
  EXPECT_EQ(saved->GetUnitInvIds(), (std::vector<std::string>{"aria", "bram", "", ""})) << "a unit keeps only its first place";

  // Round trip: the written code loads the same units and decks into another team.
  const std::string again = Code::Encode(Code::ToCodeText(saved.get()));
  auto copy = TeamAt(0);
  ASSERT_EQ(Code::Load(again, *copy), std::nullopt);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(copy->Units[i]->UnitInvId, saved->Units[i]->UnitInvId) << i;
    EXPECT_EQ(Actions(copy->Units[i]->WeaponInvIds), Actions(saved->Units[i]->WeaponInvIds)) << i;
  }
}

TEST_F(ShareCodeTest, RefusedCodesLeaveTheTeamAsItWas) {
  Own("aria", "_Unit_Aria");
  auto team = TeamAt(0);
  team->Units[0]->UnitInvId = "aria";
  const std::string aria = Unit("_Unit_Aria");
  const std::string slash = Action("_Action_Slash");
  struct Case {
    const char* name;
    std::string code;
    const char* error;
  };
  const Case cases[] = {
      {"empty", "", "ERROR_EMPTY_TEAM_CODE"},
      {"not Base64", "%%%%", "ERROR_INVALID_TEAM_CODE"},
      {"copied with its prefix", std::string(Code::kPrefix) + Code::Encode("NTNTNTNT"), "ERROR_INVALID_TEAM_CODE"},
      {"three places", Code::Encode("NTNTNT"), "ERROR_INVALID_TEAM_CODE"},
      {"a count beyond any deck", Code::Encode(aria + "U" + slash + "x100000CTNTNTNT"), "ERROR_INVALID_TEAM_CODE"},
      {"too long", std::string(Code::kMaxCodeLength + 4, 'A'), "ERROR_INVALID_TEAM_CODE"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Code::Load(c.code, *team), std::optional<std::string>(c.error)) << c.name;
    EXPECT_EQ(team->Units[0]->UnitInvId, "aria") << c.name;
  }
  // A valid code that names an empty team empties every place.
  EXPECT_EQ(Code::Load(Code::Encode("NTNTNTNT"), *team), std::nullopt);
  EXPECT_EQ(team->GetTeamMemberCount(), 0);
}

// Within a well-formed code, what names nothing is read place by place: an unknown or unreadable
// unit empties its place, an unknown or unreadable action stands for the unit's default weapon,
// places beyond the team's four and text after the last place are ignored.
TEST_F(ShareCodeTest, UnknownIdsEmptyTheirPlaceOrTakeTheDefaultWeaponAndExtraPlacesAreIgnored) {
  Own("aria", "_Unit_Aria");  // her default weapon is the slash
  Own("bram", "_Unit_Bram");
  OwnWeapon("s1", "_Action_Slash", 1);
  OwnWeapon("s2", "_Action_Slash", 2);
  auto team = TeamAt(0);
  for (auto& place : team->Units) place->UnitInvId = "bram";
  const std::string aria = Unit("_Unit_Aria");
  const std::string text = aria + "U99999C7qCT" + "99999UT" + "1a2UT" + "NT" + aria + "UT<x>";
  ASSERT_EQ(Code::Load(Code::Encode(text), *team), std::nullopt) << text;
  EXPECT_EQ(team->Units[0]->UnitInvId, "aria");
  EXPECT_EQ(team->Units[0]->WeaponInvIds, (std::vector<std::string>{"s2", "s1"}))
      << "each unknown action took the best default weapon left";
  for (size_t i = 1; i < 4; ++i) {
    EXPECT_EQ(team->Units[i]->UnitInvId, "") << i;
    EXPECT_TRUE(team->Units[i]->WeaponInvIds.empty()) << i;
  }
}

// The default weapons that fill a short deck stay in the pool: one owned weapon fills every
// position it stands for, and writing the team back settles the limits.
TEST_F(ShareCodeTest, TheDefaultWeaponsThatFillAShortDeckStayInThePool) {
  Own("bram", "_Unit_Bram");  // his default weapon is the bash, for the first two positions
  OwnWeapon("b1", "_Action_Bash");
  auto team = TeamAt(0);
  ASSERT_EQ(Code::Load(Code::Encode(Unit("_Unit_Bram") + "UTNTNTNT"), *team), std::nullopt);
  EXPECT_EQ(team->Units[0]->WeaponInvIds, (std::vector<std::string>{"b1", "b1"}));
}

}  // namespace
