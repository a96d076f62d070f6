// The resource overlay of an event map over the sample tables: each resource's count follows the
// player's regular inventory on the refresh frame of every 20, and a resource the item table
// does not know keeps its icon as the template has it.
#include <gtest/gtest.h>

#include <string>

#include "core/app/CGlobalManager.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/events/eventpages/CL_StageSelect_EventStageListOverlaySimple.h"
#include "lobby/stages/StageSelectTestSupport.h"
#include "player/CPlayerInfo.h"

namespace {

class EventStageListOverlayTest : public stage_testing::StageSelectFixture {
 protected:
  struct Slot {
    engine::Image* icon = nullptr;
    engine::Text* count = nullptr;
  };
  Slot AddResource(engine::GameObject* root, const std::string& itemId, CL_StageSelect_EventStageListOverlaySimple* overlay) {
    engine::GameObject* iconObject = engine::GameObject::Create(itemId + "Icon");
    iconObject->transform()->SetParent(root->transform(), false);
    Slot slot;
    slot.icon = iconObject->AddComponent<engine::Image>();
    auto* assigner = iconObject->AddComponent<CUI_UGUIAtlasSpriteAssigner>();
    engine::GameObject* textObject = engine::GameObject::Create(itemId + "Count");
    textObject->transform()->SetParent(root->transform(), false);
    slot.count = textObject->AddComponent<engine::Text>();
    slot.count->text("-");
    overlay->Resources.push_back({engine::Ref<CUI_UGUIAtlasSpriteAssigner>(assigner), engine::Ref<engine::Text>(slot.count), itemId});
    return slot;
  }
  static void Hold(const std::string& itemId, int32_t quantity) {
    using Inv = CPlayerInfo::CInventory;
    CGlobalManager::PlayerInfo()->Inventory()->CacheItem({"inv" + itemId, itemId, quantity, std::nullopt}, Inv::EItemType::item,
                                              Inv::EInventoryType::REGULAR);
  }
};

TEST_F(EventStageListOverlayTest, CountsFollowTheInventoryOnTheRefreshFrameOfEveryTwenty) {
  engine::GameObject* root = engine::GameObject::Create("Overlay");
  root->SetActive(false);
  auto* overlay = root->AddComponent<CL_StageSelect_EventStageListOverlaySimple>();
  const Slot medal = AddResource(root, "_Item_EventMedal", overlay);
  const Slot unknown = AddResource(root, "_Item_NotInTheTable", overlay);
  root->SetActive(true);
  // A known item's icon waits transparent for its picture; an unknown one keeps its look.
  EXPECT_EQ(medal.icon->color().a, 0.0f);
  EXPECT_EQ(unknown.icon->color().a, 1.0f);

  for (int32_t held : {0, 7, 12}) {
    if (held > 0) Hold("_Item_EventMedal", held);
    // Within 20 frames the count shows...
    medal.count->text("-");
    for (int i = 0; i < 20 && medal.count->text() == "-"; ++i) Step();
    EXPECT_EQ(medal.count->text(), std::to_string(held));
    EXPECT_EQ(unknown.count->text(), "0");
    // ...and the 19 frames after a refresh leave the texts as they are.
    medal.count->text("-");
    StepFrames(19);
    EXPECT_EQ(medal.count->text(), "-") << held;
    Step();
    EXPECT_EQ(medal.count->text(), std::to_string(held));
  }
}

}  // namespace
