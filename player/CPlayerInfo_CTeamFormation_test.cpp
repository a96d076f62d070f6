// Team formations: the fitted lists, the validated views (duplicate units, weapons the unit may
// not carry, the per-team limit of an action), writing views back, and the "_teamFormation"
// section's merges.
#include "player/CPlayerInfo_CTeamFormation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <nlohmann/json.hpp>

#include "core/cson/CSON.h"
#include "data/CB_ActionData.h"
#include "data/SampleTestSupport.h"
#include "net/CGameServer_TeamFormation.h"

namespace {

using namespace std::chrono;
using Formation = CPlayerInfo::CTeamFormation;

class TeamFormationTest : public tabletest::SampleFixture {
 protected:
  void SetUp() override {
    SampleFixture::SetUp();
    info_ = CGlobalManager::PlayerInfo();
    teams_ = info_->TeamFormation().get();
    writer_ = CGlobalManager::GameServer()->TeamFormation();
    Run(teams_->Load());
  }
  void Run(engine::IEnumerator routine) {
    auto task = CGlobalManager::Instance()->StartCoroutine(std::move(routine));
    ASSERT_TRUE(StepUntil([&] { return task.IsDone(); }));
  }
  void Merge(const std::string& section) { Run(writer_->OnSaveModified(section)); }
  void Own(const std::string& invId, const std::string& unitId, std::vector<std::string> weapons = {}) {
    CPlayerInfo::CUnitInventory::SavedUnit u;
    u.InvId = invId;
    u.UnitId = unitId;
    u.WeaponInvIds = std::move(weapons);
    info_->UnitInventory()->CacheUnit(u);
  }
  void OwnWeapon(const std::string& invId, const std::string& actionId) {
    CPlayerInfo::CWeaponInventory::SavedWeapon w;
    w.InvId = invId;
    w.ActionId = actionId;
    info_->WeaponInventory()->CacheWeapon(w);
  }
  // A stored battle team from (unit, weapons) places.
  void Store(int32_t index, std::vector<std::pair<std::string, std::vector<std::string>>> places) {
    auto& t = teams_->GetRawData()->Teams.at(static_cast<size_t>(index));
    t.Units.clear();
    for (auto& [unit, weapons] : places) t.Units.push_back({unit, weapons, 0, 0});
  }

  CPlayerInfo* info_ = nullptr;
  Formation* teams_ = nullptr;
  CGameServer::CTeamFormation* writer_ = nullptr;
};

TEST_F(TeamFormationTest, AFreshRecordHasThreeNamedTeamsAndFiveSupportTeams) {
  auto all = teams_->GetAllTeam();
  ASSERT_EQ(all.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(all[i]->TeamName(), "Team " + std::to_string(i + 1));
    EXPECT_EQ(all[i]->Units.size(), 4u);
    EXPECT_EQ(all[i]->GetTeamMemberCount(), 0);
  }
  auto support = teams_->GetAllSupportTeam();
  ASSERT_EQ(support.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(support[i]->Index(), i);
  EXPECT_EQ(teams_->GetTeam(3), nullptr);
  EXPECT_EQ(teams_->GetSupportTeam(5), nullptr);
  EXPECT_EQ(teams_->GetSupportTeam(-1), nullptr);
}

TEST_F(TeamFormationTest, ViewsDropDuplicateUnitsAndWeaponsTheUnitMayNotCarry) {
  LoadSample();
  Own("u1", "_Unit_Aria");
  Own("u2", "_Unit_Bram");
  OwnWeapon("w1", "_Action_Slash");  // the sword's default weapon
  OwnWeapon("w2", "_Action_Bash");   // a shield weapon
  OwnWeapon("w3", "_Action_Bash");
  Store(0, {{"u1", {"w2", "w9"}}, {"u2", {"w3"}}, {"u1", {"w1"}}});
  auto team = teams_->GetTeam(0);
  ASSERT_TRUE(team);
  ASSERT_EQ(team->Units.size(), 4u);
  // The sword unit gets its default weapon for the shield weapon; its default deck has one slot.
  EXPECT_EQ(team->Units[0]->WeaponInvIds, std::vector<std::string>{"w1"});
  EXPECT_EQ(team->Units[1]->WeaponInvIds, std::vector<std::string>{"w3"});
  EXPECT_EQ(team->Units[2]->UnitInvId, "");  // the same unit a second time
  EXPECT_EQ(team->GetTeamMemberCount(), 2);
  EXPECT_EQ(team->GetUnitInvIds(), (std::vector<std::string>{"u1", "u2", "", ""}));

  // An action with a team limit of 2: the third copy in place order is replaced.
  auto bash = CDatabase::Action().GetData("_Action_Bash");
  ASSERT_TRUE(bash);
  bash->m_param()->SetInt("TeamLimit", 2);
  OwnWeapon("w4", "_Action_Bash");
  Own("u3", "_Unit_Bram");
  Own("u4", "_Unit_Bram");
  Store(1, {{"u2", {"w2"}}, {"u3", {"w3"}}, {"u4", {"w4"}}});
  auto limited = teams_->GetTeam(1);
  EXPECT_EQ(limited->Units[0]->WeaponInvIds, std::vector<std::string>{"w2"});
  EXPECT_EQ(limited->Units[1]->WeaponInvIds, std::vector<std::string>{"w3"});
  // Its default is the first held Bash (w2), put in without a check.
  EXPECT_EQ(limited->Units[2]->WeaponInvIds, std::vector<std::string>{"w2"});
}

TEST_F(TeamFormationTest, ABattleTeamCarriesEachPlaceWithItsLevelsCardsAndOffset) {
  LoadSample();
  CPlayerInfo::CUnitInventory::SavedUnit aria;
  aria.InvId = "u1";
  aria.UnitId = "_Unit_Aria";
  aria.TotalExp = CPlayerInfo::GetTotalExplFromLevel(11);
  aria.SkillLevel = 3;
  aria.AccessoryIds = {"acc1"};
  aria.WeaponInvIds = {"w1"};
  info_->UnitInventory()->CacheUnit(aria);
  OwnWeapon("w1", "_Action_Slash");
  // The place names no weapon: it brings the unit's own, and an unknown one is left out.
  Store(0, {{"u1", {}}, {"", {}}});
  teams_->GetRawData()->Teams[0].Units[0].PosOffsetX = 2;
  teams_->GetRawData()->Teams[0].Units[0].PosOffsetY = -1;
  auto team = teams_->GetTeam(0);
  ASSERT_TRUE(team);
  const CB_TeamData battle = team->ToTeamData();
  EXPECT_EQ(battle.m_teamName, EB_Team::Player1);
  ASSERT_EQ(battle.m_unit.size(), 4u);
  const CB_TeamUnitData& first = battle.m_unit[0];
  EXPECT_EQ(first.m_unitId, "_Unit_Aria");
  EXPECT_EQ(first.m_UnitLevel.m_UnitLevel, 11);
  EXPECT_EQ(first.m_UnitLevel.m_SkillLevel, 3);
  ASSERT_EQ(first.m_card.size(), 1u);
  EXPECT_EQ(first.m_card[0].ActionId, "_Action_Slash");
  EXPECT_EQ(first.m_accessories, std::vector<std::string>{"acc1"});
  EXPECT_EQ(first.m_OwnerShip, CPlayerInfo::EOwnership::SELF);
  EXPECT_TRUE(first.m_Owner.empty());
  EXPECT_TRUE(first.IsOwnerGuildMember);
  EXPECT_EQ(first.FormationPos, CGridVector(2.0f, -1.0f));
  // An empty place: no unit, levels at their start, nothing carried.
  const CB_TeamUnitData& empty = battle.m_unit[1];
  EXPECT_TRUE(empty.m_unitId.empty());
  EXPECT_EQ(empty.m_UnitLevel, CUnitLevel());
  EXPECT_TRUE(empty.m_card.empty());
  EXPECT_TRUE(empty.m_accessories.empty());
}

TEST_F(TeamFormationTest, WritingAViewBackStoresFourPlacesTruncatedOffsetsAndTheRawName) {
  Store(1, {{"", {}}, {"", {}}});
  auto team = teams_->GetTeam(1);
  ASSERT_EQ(team->Units.size(), 4u);
  team->Units[0]->PosOffset = CGridVector(1.7f, -1.2f);
  teams_->SetTeam(*team);
  EXPECT_TRUE(teams_->IsDirty());
  const auto& saved = teams_->GetRawData()->Teams[1];
  ASSERT_EQ(saved.Units.size(), 4u);
  EXPECT_EQ(saved.Units[0].PosOffsetX, 1);
  EXPECT_EQ(saved.Units[0].PosOffsetY, -1);
  EXPECT_EQ(saved.TeamName, "");  // the default name is only read
}

TEST_F(TeamFormationTest, SectionsClearMergeByNumberAndFitTheTeamCount) {
  // A clear without the bought places stores 0, so the three base teams stay.
  Merge(R"({"clear":true,"teamFormations":[{"teamIndex":0,"teamName":"A","units":[{"unitInvId":"u1","weaponInvIds":["1"],"posOffsetX":1,"posOffsetY":0}]},
    {"teamIndex":1,"teamName":"","units":[]},{"teamIndex":2,"teamName":"","units":[]}],"supportTeams":[]})");
  auto record = teams_->GetRawData();
  EXPECT_EQ(record->AdditionalTeamSlot, 0);
  EXPECT_EQ(teams_->GetAllTeam().size(), 3u);
  EXPECT_EQ(teams_->GetTeam(0)->TeamName(), "A");

  // Teams 2 and 0, in that order: both overwritten, the list in number order.
  Merge(R"({"teamFormations":[{"teamIndex":2,"teamName":"C","units":[]},{"teamIndex":0,"teamName":"Z","units":[]}]})");
  ASSERT_EQ(record->Teams.size(), 3u);
  EXPECT_EQ(record->Teams[0].TeamName, "Z");
  EXPECT_EQ(record->Teams[2].TeamName, "C");
  EXPECT_TRUE(record->Teams[0].Units.empty());

  // More places, then fewer: teams 4 and 5 come and go.
  Merge(R"({"additionalTeamSlot":2})");
  EXPECT_EQ(teams_->GetAllTeam().size(), 5u);
  Merge(R"({"additionalTeamSlot":0})");
  EXPECT_EQ(record->Teams.size(), 3u);

  // A team beyond the count is appended and trimmed at the next read.
  Merge(R"({"teamFormations":[{"teamIndex":4,"teamName":"X","units":[]}]})");
  EXPECT_EQ(record->Teams.size(), 4u);
  EXPECT_EQ(teams_->GetAllTeam().size(), 3u);
  EXPECT_EQ(record->Teams.size(), 3u);

  for (const char* bad : {"{", "[]", R"({"teamFormations":"x","clear":1})"}) Merge(bad);
  EXPECT_EQ(record->Teams.size(), 3u);
}

TEST_F(TeamFormationTest, TwoMergesWithin150SecondsWriteTheFileOnceAndAnUploadSendsOneArray) {
  const std::string path = teams_->SaveFilePath();
  Merge(R"({"additionalTeamSlot":1})");
  ASSERT_TRUE(std::filesystem::is_regular_file(path));
  std::filesystem::remove(path);
  Merge(R"({"additionalTeamSlot":0})");
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(teams_->IsDirty());

  auto record = teams_->GetRawData();
  record->Teams[0].Units = {{"u1", {"1", "2"}, 1, -1}};
  const auto field = nlohmann::ordered_json::parse(CGameServer::CTeamFormation::TeamField(record->Teams));
  ASSERT_EQ(field.size(), 3u);
  EXPECT_EQ(field[0].dump(),
            R"({"teamIndex":0,"teamName":"","units":[{"unitInvId":"u1","weaponInvIds":["1","2"],"posOffsetX":1,"posOffsetY":-1}]})");
}

}  // namespace
