// The draw run on the real road: the in-process client with the local server and the shipped
// content opens the lottery page at the pool and presses the pool's own single-draw button, so
// the draw the scene shows is the one the page's button stands for (its ticket, its kind).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "app/DrawRun.h"
#include "app/LobbyRoadTestFixture.h"
#include "boot/CTitleManager.h"
#include "core/app/CGlobalManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/app/RuntimeServices.h"
#include "core/device/CPlayerSetting.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/app/Resources.h"
#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/BackgroundWorker.h"
#include "engine/loop/Engine.h"
#include "engine/net/WebRequest.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/TempDir.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "publish/kits/CPublishManager.h"
#include "root/BuildScenes.h"

namespace {

class DrawRunRoadTest : public app_testing::LobbyRoadTestFixture {
 protected:
  void SetUp() override {
    LobbyRoadTestFixture::SetUp();
    Boot(CPublisher::NoPublisher, "zh-cn");
  }
  // Steps the client, entering from the title as a player does, until the run ends.
  bool DrawRunUntilFinished(DrawRun& run, std::chrono::seconds limit) {
    return RunUntilWithRun([&run] { run.Frame(); }, [&run] { return run.Finished(); }, limit);
  }
};

// Each pool's single draw is drawn through its own button: the unit pool with the unit ticket,
// the weapon pool with the weapon ticket and the weapon scene. The new player, holding no unit ticket and
// the bars for exactly ten, then draws ten: the ten tickets are bought with every bar held and ten
// units drawn. The weapon pool's free draw of the day is used up and the player has no ticket and no bar
// to buy one with: the last press is refused, and the run ends on the box's reason instead of waiting
// for results that never come.
TEST_F(DrawRunRoadTest, TheRunPressesThePoolsOwnSingleDrawButtonOnTheLotteryPage) {
  struct PoolCase {
    const char* poolId;
    int32_t outcomeType;
    const char* ticket;
  };
  const PoolCase cases[] = {{"gpWeapon", 1, "_Item_GachaTicketWeapon_001"}, {"gpUnit", 0, "_Item_GachaTicketChar_001"}};
  for (const PoolCase& c : cases) {
    SCOPED_TRACE(c.poolId);
    engine::LogCapture log(false);
    DrawRun first(DrawRun::Options{c.poolId});
    ASSERT_TRUE(DrawRunUntilFinished(first, std::chrono::seconds(180))) << "at step " << static_cast<int32_t>(first.Step());
    ASSERT_FALSE(first.Failed());
    // The reveal, the results and the unit detail play only clips their animators hold.
    for (const std::string& warning : log.Messages(engine::LogType::Warning))
      EXPECT_EQ(warning.find("Animator.Play"), std::string::npos) << warning;
    const auto& param = CGlobalManager::Lottery()->param;
    EXPECT_EQ(param.LotteryPoolId.value_or(""), c.poolId);
    EXPECT_EQ(param.LotteryButtonData.outcomeType, c.outcomeType);
    EXPECT_EQ(param.LotteryButtonData.outcomeAmount, 1);
    EXPECT_EQ(param.LotteryButtonData.costItemId, c.ticket);
    EXPECT_EQ(param.LotteryButtonData.costAmount, 1);
    EXPECT_EQ(param.Units.size() + param.Items.size(), 1u);
  }
  auto inventory = CGlobalManager::PlayerInfo()->Inventory();
  const auto held = [inventory](const char* id) {
    auto item = inventory->GetAItemByItemId(id, CPlayerInfo::CInventory::EItemType::item, CPlayerInfo::CInventory::EInventoryType::REGULAR);
    return item ? item->Quantity : 0;
  };
  ASSERT_EQ(held("_Item_Bar_MagicAny"), 300);
  ASSERT_EQ(held("_Item_GachaTicketChar_001"), 0);
  DrawRun::Options ten{"gpUnit"};
  ten.draws = 10;
  // Ten sheets are each opened and each new unit presented before the results show.
  ten.stepFrames = 12000;
  DrawRun tenDraw(ten);
  ASSERT_TRUE(DrawRunUntilFinished(tenDraw, std::chrono::seconds(240))) << "at step " << static_cast<int32_t>(tenDraw.Step());
  ASSERT_FALSE(tenDraw.Failed());
  const auto& param = CGlobalManager::Lottery()->param;
  EXPECT_EQ(param.LotteryButtonData.outcomeAmount, 10);
  EXPECT_EQ(param.LotteryButtonData.costAmount, 10);
  EXPECT_EQ(param.Units.size(), 10u);
  EXPECT_EQ(held("_Item_Bar_MagicAny"), 0);
  EXPECT_EQ(held("_Item_GachaTicketChar_001"), 0);

  DrawRun again(DrawRun::Options{"gpWeapon"});
  ASSERT_TRUE(DrawRunUntilFinished(again, std::chrono::seconds(180))) << "at step " << static_cast<int32_t>(again.Step());
  EXPECT_TRUE(again.Failed());
}

}  // namespace
