// The display helpers: off-screen hiding, the item-count switch, list items, drag forwarding and
// the sprite-mask switch.
#include <gtest/gtest.h>

#include <memory>

#include "core/app/CGlobalManager.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/TempDir.h"
#include "engine/app/Application.h"
#include "ui/widgets/CUI_ItemListItem.h"
#include "ui/widgets/CUI_ObjectOnOff_ByItemId.h"
#include "ui/widgets/CUI_RectTrsActiveController.h"
#include "ui/widgets/CUI_SpriteMaskHelper.h"

namespace {

using engine::RectTransform;
using engine::Vector2;

RectTransform* MakeRect(const char* name, Vector2 pos) {
  auto* rt = dynamic_cast<RectTransform*>(engine::GameObject::CreateUI(name)->transform());
  rt->anchoredPosition(pos);
  return rt;
}

class DisplayHelpersTest : public engine::testing::EngineFixture {};

TEST_F(DisplayHelpersTest, HidesOffScreenAndReturns) {
  RectTransform* a = MakeRect("A", {10, 20});
  RectTransform* b = MakeRect("B", {30, 40});
  RectTransform* never = MakeRect("Never", {5, 5});
  CUI_RectTrsActiveController c;
  // The list holds a null and names a twice: Init passes over the null and keeps one record per
  // rectangle, so with b added the cache counts 2.
  c.SaveRectTransform = {a, nullptr, a};
  c.Init();
  c.SaveTrs(b);
  a->anchoredPosition({-1, -1});
  c.SaveTrs(a);  // already recorded: the first position stays
  EXPECT_EQ(c.cache().size(), 2u);
  c.HideTrs(a);
  EXPECT_EQ(a->anchoredPosition(), (Vector2{99999, 0}));
  EXPECT_TRUE(a->gameObject()->activeSelf()) << "hidden, still active";
  // The rectangle returns to {10, 20}, which Init recorded, and not to {-1, -1}, where it stood
  // when it was hidden.
  c.ShowTrs(a, true);
  EXPECT_EQ(a->anchoredPosition(), (Vector2{10, 20}));
  c.ShowTrs(b, false);
  EXPECT_EQ(b->anchoredPosition(), (Vector2{99999, 0}));
  // A rectangle without a record goes to {0, 0} instead of staying at {5, 5}, so its position has
  // to be saved before it is shown.
  c.ShowTrs(never);
  EXPECT_EQ(never->anchoredPosition(), (Vector2{0, 0}));
  c.ShowTrs(nullptr);
}

// Active and ShowInList are separate switches, and the object is on only while both allow it:
// ShowInList(true) cannot override Active(false).
TEST_F(DisplayHelpersTest, ListItemsRespectThePagesSwitch) {
  auto* go = engine::GameObject::CreateUI("Item");
  auto* item = go->AddComponent<CUI_ItemListItem>();
  item->BaseSetUp(4);
  EXPECT_EQ(item->Index(), 4);
  EXPECT_EQ(item->Size(), (engine::Vector3{100, 0, 0}));
  item->Active(false);
  item->ShowInList(true);
  EXPECT_FALSE(go->activeSelf()) << "switched off by the page stays off";
  item->Active(true);
  item->ShowInList(false);
  EXPECT_FALSE(go->activeSelf());
  item->ShowInList(true);
  EXPECT_TRUE(go->activeSelf());

  // With true the move takes several frames, so after five of them x lies strictly between 0 and
  // 50.
  item->SetPosition({50, 0, 0}, true);
  StepFrames(5);
  EXPECT_GT(go->transform()->localPosition().x, 0.0f);
  EXPECT_LT(go->transform()->localPosition().x, 50.0f);
  item->SetPosition({-20, 0, 0}, false);  // stops the glide
  // A glide still running would have carried x on towards 50 by now.
  StepFrames(40);
  EXPECT_EQ(go->transform()->localPosition().x, -20.0f);
}

// Runs the switch against the inventory of a global manager. The data path is pointed at a
// temporary directory before the manager is created, so that it starts out with that path.
class ItemSwitchTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Application::SetPersistentDataPath(dir_.path());
    CGlobalManager::CreatePersistentObject();
    Step();
    ASSERT_TRUE(CGlobalManager::PlayerInfo());
  }
  // Makes quantity the only count on record: the cache is emptied first, so calls replace each
  // other instead of adding up. Own(0) still caches an entry, with a count of 0.
  void Own(int32_t quantity) {
    auto& inventory = CGlobalManager::PlayerInfo()->Inventory();
    inventory->CleanCache();
    CSaveManager::Inventory_SaveFile::Item item;
    item.InvId = "inv-ticket";
    item.ItemId = "Ticket";
    item.Quantity = quantity;
    inventory->CacheItem(item, CPlayerInfo::CInventory::EItemType::item, CPlayerInfo::CInventory::EInventoryType::REGULAR);
  }
  // The object stays inactive until target and item are set, so the component is enabled with both
  // in place. The count is first checked in the next step, so a test can still change bounds and
  // actions before that.
  CUI_ObjectOnOff_ByItemId* MakeSwitch(engine::GameObject* target) {
    auto* go = engine::GameObject::Create("Switch");
    go->SetActive(false);
    auto* s = go->AddComponent<CUI_ObjectOnOff_ByItemId>();
    s->TargetGameObject = target;
    s->ItemId = "Ticket";
    go->SetActive(true);
    return s;
  }
  engine::TempDir dir_;
};

TEST_F(ItemSwitchTest, FollowsTheCount) {
  // Defaults: no bounds, so always in range, and in range switches the object off.
  auto* badge = engine::GameObject::Create("Badge");
  MakeSwitch(badge);
  Step();
  EXPECT_FALSE(badge->activeSelf());

  auto* buy = engine::GameObject::Create("Buy");
  buy->SetActive(false);
  CUI_ObjectOnOff_ByItemId* s = MakeSwitch(buy);
  s->MinQuantityIncluding = 1;
  s->ActionInRange = CUI_ObjectOnOff_ByItemId::EAction::SET_ACTIVE;
  s->ActionOutRange = CUI_ObjectOnOff_ByItemId::EAction::SET_INACTIVE;
  EXPECT_EQ(s->RangeText(), "Range: [1~2147483647]");
  Step();
  EXPECT_FALSE(buy->activeSelf());
  Own(2);
  StepFrames(9);
  EXPECT_TRUE(buy->activeSelf()) << "within the re-check period";
  Own(0);
  StepFrames(9);
  EXPECT_FALSE(buy->activeSelf());
}

// By default in range switches off and out of range on. A count of 5 would turn the target off if
// it were looked at again, so its staying on proves that no re-check ran.
TEST_F(ItemSwitchTest, PeriodsThatNeverRecheck) {
  for (int32_t period : {1, 0}) {
    auto* target = engine::GameObject::Create("Target");
    CUI_ObjectOnOff_ByItemId* s = MakeSwitch(target);
    s->CheckPreFrame = period;
    s->MinQuantityIncluding = 1;
    Own(0);
    Step();  // start: out of range, switched on
    EXPECT_TRUE(target->activeSelf());
    Own(5);
    StepFrames(20);
    EXPECT_TRUE(target->activeSelf()) << "period " << period << " never re-checks";
  }
}

TEST_F(DisplayHelpersTest, TheSpriteMaskSwitchReachesEveryRendererAndSkipsMissingOnes) {
  using Mode = engine::SpriteMaskInteraction;
  auto* a = engine::GameObject::Create("A")->AddComponent<engine::SpriteRenderer>();
  auto* gone = engine::GameObject::Create("Gone")->AddComponent<engine::SpriteRenderer>();
  auto* b = engine::GameObject::Create("B")->AddComponent<engine::SpriteRenderer>();
  auto* helper = engine::GameObject::Create("Masked")->AddComponent<CUI_SpriteMaskHelper>();
  helper->SpriteRenderers = {a, gone, b, nullptr};
  engine::Object::Destroy(gone->gameObject());
  // The step completes the destruction, so the helper meets a destroyed renderer as well as a
  // null.
  Step();
  // Each mode differs from the one before, so a call without effect would be noticed.
  for (Mode mode : {Mode::VisibleInsideMask, Mode::VisibleOutsideMask, Mode::None}) {
    helper->SetSpriteMaskInteraction(mode);
    EXPECT_EQ(a->maskInteraction(), mode);
    EXPECT_EQ(b->maskInteraction(), mode);
  }
}

}  // namespace
