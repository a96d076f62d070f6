// The drops of a defeated unit in the shipped HUD: the manager of the HUD template takes them
// through the battle UI, each item comes from the battle's pool, fans out in a parabola around the
// unit, appears 0.2 s after the one before, and is counted in the menu bar when it has flown.
#include "battle/hud/CBUI_DropsManager.h"

#include <gtest/gtest.h>

#include "battle/core/CB_Camera.h"
#include "battle/core/CB_ObjectPool.h"
#include "battle/hud/CBUI_BattleUI.h"
#include "battle/hud/CBUI_Drops.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/hud/CBUI_MenuBar.h"
#include "battle/hud/HudTestSupport.h"
#include "battle/views/ViewTestSupport.h"
#include "core/tasks/CB_Coroutine.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/object/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "ui/views/CItemView.h"

namespace {

class DropsTest : public viewtest::ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    if (!CB_Coroutine::Instance()) engine::GameObject::Create("Queue")->AddComponent<CB_Coroutine>();
    hud = hudtest::MakeShippedHud();
    ASSERT_TRUE(hud);
    auto* setting = engine::GameObject::Create("CameraSetting")->AddComponent<CB_CameraPerSceneSetting>();
    setting->CameraBound = engine::Rect(-12.0f, -8.0f, 24.0f, 16.0f);
    const std::string file = std::string(CLIENT_SOURCE_DIR) + "/content/bundles/ui_battle/_BattleSystem_Drops.template.yaml";
    std::string error;
    auto tpl = engine::ObjectTemplate::Parse(CBUI_Drops::POOL_ID, battletest::ReadFile(file), file, error);
    ASSERT_TRUE(tpl) << error;
    pool = manager->gameObject()->AddComponent<CB_ObjectPool>();
    pool->AddPoolPrefab(CBUI_Drops::POOL_ID, tpl);
    unit = Spawn("A", EB_Team::Enemy);
    ASSERT_TRUE(unit);
    unit->m_position = CGridVector(2.0f, 1.0f);
    Step();
  }

  engine::GameObject* hud = nullptr;
  CB_ObjectPool* pool = nullptr;
  CB_UnitObject::UnitPtr unit;
};

TEST_F(DropsTest, TheDropsFanOutOfTheUnitOneAfterAnotherAndAreCounted) {
  CBUI_DropsManager* drops = CBUI_DropsManager::Instance();
  ASSERT_TRUE(drops) << "the HUD template carries the drops manager";
  CBUI_MenuBar* bar = hud->GetComponentInChildren<CBUI_MenuBar>(true);
  ASSERT_TRUE(bar);
  const int32_t counted = bar->CurrentDropsNumber();
  CBUI_BattleUI ui(CBUI_Manager::Instance());
  ui.AddDrops(unit, {{"_Item_Iron", 1, "item"}, {"_Item_Herb", 2, "item"}, {"_Item_Crystal", 1, "item"}});
  // Queued on the battle's steps: nothing flies before the queue runs.
  EXPECT_TRUE(drops->gameObject()->GetComponentsInChildren<CBUI_Drops>(true).empty());
  Step();
  auto items = drops->gameObject()->GetComponentsInChildren<CBUI_Drops>(true);
  ASSERT_EQ(items.size(), 3u);
  // From the last drop to the first: x = i + 0.5 - n / 2 puts the views on a parabola.
  const float xs[] = {1.0f, 0.0f, -1.0f};
  for (size_t k = 0; k < items.size(); ++k) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(items[k]->ItemView && items[k]->Follow && items[k]->CanvasGroup);
    const engine::Vector3 offset = items[k]->ItemView->transform()->localPosition();
    EXPECT_FLOAT_EQ(offset.x, 100.0f * xs[k]);
    EXPECT_FLOAT_EQ(offset.y, 30.0f * xs[k] * xs[k]);
    EXPECT_FLOAT_EQ(items[k]->CanvasGroup->alpha(), 0.0f);
    EXPECT_NEAR(items[k]->Follow->position().y, 0.5f, 1e-4f);
  }
  // The first drop shows after 0.5 s, the others 0.2 s apart; each is counted when it has gone.
  StepFrames(45);  // 0.72 s
  EXPECT_GT(items[2]->CanvasGroup->alpha(), 0.0f);
  EXPECT_FLOAT_EQ(items[0]->CanvasGroup->alpha(), 0.0f);
  EXPECT_EQ(bar->CurrentDropsNumber(), counted);
  StepFrames(200);
  EXPECT_EQ(bar->CurrentDropsNumber(), counted + 3);
  for (CBUI_Drops* item : items) EXPECT_FALSE(item->Flying());
}

TEST_F(DropsTest, AnItemTheTableDoesNotKnowIsLoggedAndStillFlies) {
  engine::LogCapture log;
  CBUI_MenuBar* bar = hud->GetComponentInChildren<CBUI_MenuBar>(true);
  ASSERT_TRUE(bar);
  const int32_t counted = bar->CurrentDropsNumber();
  CBUI_DropsManager::Instance()->AddDrops(unit, {{"_Item_Nothing", 1, "item"}});
  StepFrames(200);
  EXPECT_TRUE(log.Contains("itemData == null, drops.itemId: _Item_Nothing"));
  EXPECT_EQ(bar->CurrentDropsNumber(), counted + 1);
}

}  // namespace
