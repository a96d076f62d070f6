// The unit inventory: the values derived from a held unit (stars, level limits, stamina and mood),
// the maps the "_unit" section fills, and the unit save file across a restart.
#include "player/CPlayerInfo_CUnitInventory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "battle/core/CUnitLevel.h"
#include "core/crypto/CTime.h"
#include "data/SampleTestSupport.h"
#include "net/CGameServer_UnitInventory.h"

namespace {

using namespace std::chrono;
using Units = CPlayerInfo::CUnitInventory;
using Unit = Units::Unit;
using EExploreMode = Unit::EExploreMode;
using EHappiness = Unit::EHappiness;

class UnitInventoryTest : public tabletest::SampleFixture {
 protected:
  void SetUp() override {
    SampleFixture::SetUp();
    now_ = CGameServer::Instant(milliseconds(1767000000000LL));
    SetServerNow(now_);
    units_ = CGlobalManager::PlayerInfo()->UnitInventory().get();
    writer_ = CGlobalManager::GameServer()->UnitInventory();
  }
  void TearDown() override {
    CGameServer::SetDeviceClock(nullptr);
    SampleFixture::TearDown();
  }
  void Run(engine::IEnumerator routine) {
    auto task = CGlobalManager::Instance()->StartCoroutine(std::move(routine));
    for (int n = 0; n < 5000 && !task.IsDone(); ++n) {
      Step();
      std::this_thread::sleep_for(microseconds(100));
    }
    ASSERT_TRUE(task.IsDone());
  }
  void Merge(const std::string& section) { Run(writer_->OnSaveModified(section)); }
  // Now on the save file's base, and seconds from it.
  int64_t Now() const { return Units::UnitConcrete::NowSeconds(); }
  std::shared_ptr<Units::UnitConcrete> Held(const std::string& unitId, int32_t extraStars = 0) {
    Units::SavedUnit s;
    s.InvId = "inv-" + unitId;
    s.UnitId = unitId;
    s.ExtraStarLevel = extraStars;
    units_->CacheUnit(s);
    return std::dynamic_pointer_cast<Units::UnitConcrete>(units_->GetUnitByInvId(s.InvId));
  }

  CGameServer::Instant now_;
  Units* units_ = nullptr;
  CGameServer::CUnitInventory* writer_ = nullptr;
};

TEST_F(UnitInventoryTest, StarsAndLevelLimitsFollowTheRarity) {
  LoadSample();
  struct Case {
    const char* unitId;  // rarity
    int32_t extraStars, star, maxLevel;
  } cases[] = {
      {"_Unit_Bram", 3, 5, 100},  // rarity 4: two stars of its own
      {"_Unit_Bram", 1, 3, 85},
      {"_Unit_Aria", 4, 5, 100},  // never above five
      {"_Unit_Eryk", 0, 1, 65},   // rarity 3
  };
  for (const auto& c : cases) {
    auto unit = Held(c.unitId, c.extraStars);
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->Star(), c.star) << c.unitId << c.extraStars;
    EXPECT_EQ(unit->MaxLevel(), c.maxLevel) << c.unitId << c.extraStars;
  }
  // Experience above the limit reads as the limit's plus one, once the table is there.
  auto unit = Held("_Unit_Eryk");
  unit->TotalExp(CPlayerInfo::GetTotalExplFromLevel(90));
  EXPECT_EQ(unit->TotalExp(), CPlayerInfo::GetTotalExplFromLevel(65) + 1);
  EXPECT_EQ(unit->GetLevel().m_UnitLevel, 65);
  EXPECT_TRUE(unit->Valid());
  EXPECT_FALSE(Held("_Unit_Nobody")->Valid());
  EXPECT_EQ(units_->GetUnitByUnitId("_Unit_Nobody", true), nullptr);
  EXPECT_TRUE(units_->GetUnitByUnitId("_Unit_Nobody", false));
}

TEST_F(UnitInventoryTest, ExperienceIsNotClampedBeforeTheTableLoads) {
  auto unit = Held("_Unit_Eryk");
  unit->TotalExp(CPlayerInfo::GetTotalExplFromLevel(90));
  EXPECT_EQ(unit->TotalExp(), CPlayerInfo::GetTotalExplFromLevel(90));
  EXPECT_FALSE(unit->Valid());
}

TEST_F(UnitInventoryTest, StaminaRecoversFreezesWhileExploringAndSetsTheMood) {
  auto unit = Held("_Unit_Aria");
  // Out of exploration: a third of a point a second.
  unit->_exploreMode = EExploreMode::Off;
  unit->_Stamina = 9000;
  unit->_StaminaSetTime = Now() - 600;
  unit->_ExploreTimeEnd = Now() - 100000;
  EXPECT_EQ(unit->Stamina(), 9200);
  EXPECT_EQ(unit->TimeToRecoverFullStamina().count(), 2400);

  // Full: answered as stored, and the set time moves to now.
  unit->_Stamina = 10000;
  unit->_StaminaSetTime = Now() - 5000;
  EXPECT_EQ(unit->Stamina(), 10000);
  EXPECT_EQ(unit->_StaminaSetTime, Now());
  EXPECT_EQ(unit->TimeToRecoverFullStamina().count(), 0);

  // Exploring: frozen until the end, then recovering from it less what the work used.
  unit->_exploreMode = EExploreMode::On;
  unit->_Stamina = 6000;
  unit->_ExploreStamina = 1000;
  unit->_ExploreTimeEnd = Now() + 60;
  EXPECT_EQ(unit->Stamina(), 6000);
  EXPECT_FALSE(unit->StaminaAddingAvailable());
  unit->_ExploreTimeEnd = Now() - 300;
  EXPECT_EQ(unit->Stamina(), 5100);

  struct Mood {
    int32_t stamina;
    EHappiness mood;
  } moods[] = {{10000, EHappiness::SHINING}, {9999, EHappiness::HAPPY}, {3000, EHappiness::HAPPY},
               {2999, EHappiness::DULL},     {1500, EHappiness::DULL},  {1499, EHappiness::ANGRY}};
  for (const auto& m : moods) EXPECT_EQ(Unit::StaminaToHappiness(m.stamina), m.mood) << m.stamina;
}

TEST_F(UnitInventoryTest, BreakPiecesHighestLevelAndClones) {
  LoadSample();
  EXPECT_EQ(units_->NextCharWeaponFragFromBreakLevel("_Unit_Aria", 5), 45);
  EXPECT_EQ(units_->NextCharWeaponFragFromBreakLevel("_Unit_Aria", 12), 100);
  EXPECT_EQ(units_->NextCharWeaponFragFromBreakLevel("_Unit_Aria", -1), 0);  // not held
  auto aria = Held("_Unit_Aria");
  aria->BreakLevel(3);
  EXPECT_EQ(units_->NextCharWeaponFragFromBreakLevel("_Unit_Aria", -1), 50);
  EXPECT_EQ(units_->GetHighestLevelUnit(), aria);

  auto bram = Held("_Unit_Bram");
  bram->TotalExp(CPlayerInfo::GetTotalExplFromLevel(20));
  auto cael = Held("_Unit_Cael");
  cael->TotalExp(CPlayerInfo::GetTotalExplFromLevel(20));
  EXPECT_EQ(units_->GetHighestLevelUnit(), bram);  // ties keep the earlier unit

  // Clamping setters, and a copy that shares nothing.
  aria->SkillLevel(9);
  aria->DefenseLevel(0);
  aria->ExtraStarLevel(2);
  aria->_exploreMode = EExploreMode::On;
  aria->_ExploreStamina = 700;
  aria->_ExploreTimeEnd = Now() + 100;
  aria->WeaponInvIds = {"w1"};
  EXPECT_EQ(aria->SkillLevel(), 5);
  EXPECT_EQ(aria->DefenseLevel(), 1);
  auto copy = std::dynamic_pointer_cast<Units::UnitConcrete>(aria->Clone());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->ExtraStarLevel(), 2);
  EXPECT_EQ(copy->ExploreMode(), EExploreMode::On);
  EXPECT_EQ(copy->_ExploreStamina, 700);
  EXPECT_EQ(copy->_ExploreTimeEnd, aria->_ExploreTimeEnd);
  copy->WeaponInvIds.push_back("w2");
  EXPECT_EQ(aria->WeaponInvIds.size(), 1u);

  CUnitLevel level(30, 2, 1, 1, 4, 1, 1, 3);
  std::vector<std::string> accessories = {"_Acc_Hat"};
  auto fake = Units::CreateFakeUnitRecord("_Unit_Dara", level, CPlayerInfo::EOwnership::FRIEND, &accessories);
  EXPECT_EQ(fake->Ownership(), CPlayerInfo::EOwnership::FRIEND);
  EXPECT_EQ(fake->GetLevel().m_UnitLevel, 30);
  EXPECT_EQ(fake->BreakLevel(), 4);
  EXPECT_EQ(fake->AccessoryIds, accessories);
  EXPECT_EQ(units_->GetUnitByUnitId("_Unit_Dara", false), nullptr);
}

TEST_F(UnitInventoryTest, SectionsMergeInPlaceClearAndKeepTheExploreModeOnOtherValues) {
  Merge(R"({"clear":true,"units":[
      {"invId":"u1","unitId":"_Unit_Aria","totalExp":50,"explore":1,"weaponInvIds":["1"]},
      {"invId":"u2","unitId":"_Unit_Bram","skillLevel":3,"explore":0}],
    "unitsTbl":[["invId","unitId","breakLevel"],["u3","_Unit_Cael",2],["u4","_Unit_Dara",1]]})");
  auto record = units_->GetRawData();
  ASSERT_TRUE(record);
  ASSERT_EQ(record->Units.size(), 4u);
  EXPECT_EQ(record->Units[2].InvId, "u3");
  EXPECT_EQ(units_->GetUnitByInvId("u3")->BreakLevel(), 2);
  EXPECT_EQ(units_->GetUnitByInvId("u1")->ExploreMode(), EExploreMode::On);
  EXPECT_EQ(units_->GetUnitByInvId("u2")->ExploreMode(), EExploreMode::Off);

  // A partial section updates u1 in place with a new object; explore 2 keeps the saved mode.
  auto before = units_->GetUnitByInvId("u1");
  Merge(R"({"units":[{"invId":"u1","unitId":"_Unit_Aria","totalExp":70,"explore":2},
                     {"invId":"u5","unitId":"_Unit_Eryk"}]})");
  ASSERT_EQ(record->Units.size(), 5u);
  EXPECT_EQ(record->Units[0].InvId, "u1");
  EXPECT_EQ(record->Units[0].TotalExp, 70);
  EXPECT_EQ(record->Units[0].ExploreMode, 1);
  auto after = units_->GetUnitByInvId("u1");
  EXPECT_NE(after, before);
  EXPECT_EQ(after->TotalExp(), 70);
  EXPECT_EQ(before->TotalExp(), 50);

  // Unix seconds become local seconds since 0001-01-01; 0 is the epoch in the device's zone.
  Merge(R"({"units":[{"invId":"u2","unitId":"_Unit_Bram","staminaSetTime":0}]})");
  const int64_t epoch =
      duration_cast<seconds>(CTime::DateTimeParseFromJsTime(int64_t{0}) - CTime::MinValue).count();
  EXPECT_EQ(record->Units[1].StaminaSetTime, epoch);

  // Bad sections change nothing; a clearing section of no units empties all.
  for (const char* bad : {"not json", "[1,2]", R"({"units":"x"})", R"({"units":[5,"x"],"clear":"yes"})"}) Merge(bad);
  EXPECT_EQ(units_->GetAllUnit(false).size(), 5u);
  Merge(R"({"clear":true})");
  EXPECT_TRUE(record->Units.empty());
  EXPECT_TRUE(units_->GetAllUnit(false).empty());
}

TEST_F(UnitInventoryTest, TheFileIsWrittenAtMostEvery150SecondsAndRestoresTheMaps) {
  const std::string path = units_->SaveFilePath();
  Merge(R"({"clear":true,"units":[{"invId":"u1","unitId":"_Unit_Aria","skillLevel":2}]})");
  ASSERT_TRUE(std::filesystem::is_regular_file(path));
  std::filesystem::remove(path);
  Merge(R"({"units":[{"invId":"u2","unitId":"_Unit_Bram"}]})");
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(units_->IsDirty());
  for (int i = 0; i < 10; ++i) Step(16.0f);
  Merge(R"({"units":[{"invId":"u3","unitId":"_Unit_Cael"}]})");
  ASSERT_TRUE(std::filesystem::is_regular_file(path));

  // A restart: the maps come back from the file before any reply.
  units_->ClearUnitCache();
  CGlobalManager::SaveManager()->GetLoadOperation<CSaveManager::UnitInventory_SaveFile>()->DropRecord();
  Run(units_->Load());
  ASSERT_EQ(units_->GetAllUnit(false).size(), 3u);
  EXPECT_EQ(units_->GetUnitByInvId("u1")->SkillLevel(), 2);
  EXPECT_EQ(units_->GetAllUnit(false)[2]->InvId(), "u3");
}

}  // namespace
