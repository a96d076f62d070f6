// The rows of an event shop's trade list over the sample tables: the marks by what a product
// gives and whether the player has a unit complete, the price line, the lock cover with its text,
// the press handed to the owner; and the character picture beside the shop while it loads.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/app/CGlobalManager.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/events/pages/CL_StageSelect_EventShopCharItem.h"
#include "lobby/events/pages/CL_StageSelect_EventShopList.h"
#include "lobby/stages/StageSelectTestSupport.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace {

using Product = CPurchaseManager::ProductInfo;
using EItemType = CPurchaseManager::EItemType;

// Builds rows by hand from bare UI objects and binds them directly with SetData, without a scroll
// view around them.
class EventShopListTest : public stage_testing::StageSelectFixture {
 protected:
  // The row with the parts the tests look at, so that they need not search the hierarchy.
  struct Row {
    CL_StageSelect_EventShopListItem* item = nullptr;
    engine::Text* price = nullptr;
    engine::RectTransform *locked = nullptr, *complete = nullptr, *thumb = nullptr, *view = nullptr;
  };
  // The plain cast holds because the elements passed here are made with CreateUI.
  static engine::RectTransform* Rect(engine::GameObject* go) { return static_cast<engine::RectTransform*>(go->transform()); }
  // A hidden element is recognised by its place: the controller moves it far to the right, so its
  // active flag would not tell.
  static bool Hidden(engine::RectTransform* r) { return r->anchoredPosition().x > 90000.0f; }
  Row MakeRow() {
    engine::GameObject* root = engine::GameObject::CreateUI("ShopRow");
    // Kept inactive while it is put together: Awake subscribes to Button and LockedBtn, and both
    // have to be set by then.
    root->SetActive(false);
    Row row;
    row.item = root->AddComponent<CL_StageSelect_EventShopListItem>();
    auto child = [&](const char* name) { return engine::GameObject::CreateUI(name, root->transform()); };
    engine::GameObject* thumb = child("Thumb");
    row.item->UnitThumb = engine::Ref<CUnitThumbView>(thumb->AddComponent<CUnitThumbView>());
    engine::GameObject* view = child("Item");
    row.item->ItemView = engine::Ref<CItemView>(view->AddComponent<CItemView>());
    row.item->TitleText = engine::Ref<engine::Text>(child("Title")->AddComponent<engine::Text>());
    row.item->Button = engine::Ref<IUI_Button>(child("Buy")->AddComponent<CUI_UGUIButton>());
    row.price = child("Price")->AddComponent<engine::Text>();
    // PriceIcon and DescriptionText stay unset, so binding also runs with those parts missing.
    row.item->PriceText = {engine::Ref<engine::Text>(row.price)};
    row.item->LockedBtn = engine::Ref<IUI_Button>(child("Locked")->AddComponent<CUI_UGUIButton>());
    row.locked = Rect(child("NotComplete"));
    row.complete = Rect(child("Complete"));
    row.thumb = Rect(thumb);
    row.view = Rect(view);
    row.item->LockedIcon = engine::Ref<engine::RectTransform>(row.locked);
    row.item->CompleteIcon = engine::Ref<engine::RectTransform>(row.complete);
    // Activation runs Awake, now with the references in place.
    root->SetActive(true);
    return row;
  }
  // A product of one gift at a price of 30. The gift's quantity is 3, a different number, so a
  // mix-up of the two would show.
  static std::shared_ptr<Product> MakeProduct(EItemType type, const std::string& gives, bool locked = false) {
    auto p = std::make_shared<Product>();
    p->ProductId = "_Product_Test";
    p->Category = "Event";
    p->ProductType = CPurchaseManager::ProductType_Regular;
    p->_Price = {{CPurchaseManager::PriceItem{"_Item_EventMedal", "item", 30, ""}}};
    CPurchaseManager::Item item;
    item.ItemId = gives;
    item.Type = type;
    item.Quantity = 3;
    p->Product = {item};
    // This unlock entry makes IsAvailable false, which puts the cover on.
    if (locked) p->Param = CSON::FromJSON(R"({"Unlock": [{"Locked": true}]})");
    return p;
  }
  static std::shared_ptr<CL_StageSelect_EventShopListItemModel> Model(std::shared_ptr<Product> p) {
    auto m = std::make_shared<CL_StageSelect_EventShopListItemModel>();
    m->ProductInfo = std::move(p);
    return m;
  }
  static void Own(const std::string& unitId, int32_t breakLevel) {
    CPlayerInfo::CUnitInventory::SavedUnit u;
    // Made from the unit id, so that each unit gets an inventory entry of its own.
    u.InvId = "inv" + unitId;
    u.UnitId = unitId;
    u.BreakLevel = breakLevel;
    CGlobalManager::PlayerInfo()->UnitInventory()->CacheUnit(u);
  }
};

// One row is bound to the cases in turn, so a mark left over from the case before would be caught:
// the unit at break 10 sets the complete mark, and the next case has to clear it.
TEST_F(EventShopListTest, TheMarksFollowWhatTheProductGivesAndWhetherItsUnitIsComplete) {
  Own("_Unit_Aria", 10);
  Own("_Unit_Bram", 4);
  struct Case {
    const char* name;
    EItemType type;
    const char* gives;
    // The expected visibility of the thumbnail, item view and complete mark; the locked mark has
    // no column because it is the opposite of the last.
    bool thumb, item, complete;
  } cases[] = {
      {"item", EItemType::item, "_Item_Herb", false, true, false},
      {"unit at break 10", EItemType::unit, "_Unit_Aria", true, false, true},
      {"unit at another break", EItemType::unit, "_Unit_Bram", true, false, false},
      {"unit not owned", EItemType::unit, "_Unit_Cael", true, false, false},
      {"weapon", EItemType::weapon, "_Weapon_X", false, false, false},
      {"flag", EItemType::flag, "_flag_X", false, false, false},
  };
  Row row = MakeRow();
  for (const Case& c : cases) {
    row.item->SetData(Model(MakeProduct(c.type, c.gives)), 0, HolderStatus::Using, engine::Rect(0, 0, 0, 0));
    EXPECT_EQ(row.item->IsUnitThumbShown(), c.thumb) << c.name;
    EXPECT_EQ(Hidden(row.thumb), !c.thumb) << c.name;
    EXPECT_EQ(row.item->IsItemViewShown(), c.item) << c.name;
    EXPECT_EQ(Hidden(row.view), !c.item) << c.name;
    EXPECT_EQ(Hidden(row.complete), !c.complete) << c.name;
    EXPECT_EQ(Hidden(row.locked), c.complete) << c.name;
    // The price is the same whatever the product gives.
    EXPECT_EQ(row.price->text(), "30") << c.name;
    EXPECT_FALSE(row.item->IsLockedCoverShown()) << c.name;
  }
  // An item product shows its quantity on the item view.
  row.item->SetData(Model(MakeProduct(EItemType::item, "_Item_Herb")), 0, HolderStatus::Using, engine::Rect(0, 0, 0, 0));
  EXPECT_EQ(row.item->ItemView->Text(), "3");
}

// The cover and the buy button are separate: the first opens a message box, the second calls the
// owner, and the test presses both on one locked row.
TEST_F(EventShopListTest, ALockedProductIsCoveredAndTheCoverTellsWhyWhileAPressGoesToTheOwner) {
  Row row = MakeRow();
  auto model = Model(MakeProduct(EItemType::item, "_Item_Herb", true));
  int pressed = 0;
  // Captures by reference: a copied pointer would make the model own itself through its own
  // callback.
  model->OnClick = [&](const std::shared_ptr<CL_StageSelect_EventShopListItemModel>& m) {
    EXPECT_EQ(m, model);
    ++pressed;
  };
  row.item->SetData(model, 0, HolderStatus::Using, engine::Rect(0, 0, 0, 0));
  EXPECT_TRUE(row.item->IsLockedCoverShown());
  EXPECT_TRUE(row.item->LockedBtn->gameObject()->activeSelf());
  row.item->LockedBtn->SimulateClickOnce();
  CUI_Utility* ui = CGlobalManager::UIUtility();
  // The box may take some frames to open, so the test steps until it is there.
  ASSERT_TRUE(StepUntil([&] { return !ui->OpenBoxes().empty(); }));
  EXPECT_EQ(ui->OpenBoxes().front()->MessageText(), model->ProductInfo->GetLockedText());
  row.item->Button->SimulateClickOnce();
  EXPECT_EQ(pressed, 1);
  // The same row bound to an open product drops its cover.
  row.item->SetData(Model(MakeProduct(EItemType::item, "_Item_Herb")), 0, HolderStatus::Using, engine::Rect(0, 0, 0, 0));
  EXPECT_FALSE(row.item->LockedBtn->gameObject()->activeSelf());
}

TEST_F(EventShopListTest, TheCharacterPictureShowsTheLastUnitAskedAndStaysInvisibleForAnUnknownOne) {
  engine::GameObject* root = engine::GameObject::CreateUI("Char");
  root->SetActive(false);
  auto* charItem = root->AddComponent<CL_StageSelect_EventShopCharItem>();
  engine::GameObject* picture = engine::GameObject::CreateUI("Picture", root->transform());
  engine::Image* image = picture->AddComponent<engine::Image>();
  auto* assigner = picture->AddComponent<CUI_UGUIAtlasSpriteAssigner>();
  charItem->CharImage = engine::Ref<CUI_UGUIAtlasSpriteAssigner>(assigner);
  root->SetActive(true);

  charItem->Set("_Unit_NotInTheTable");
  // Leaves time for a load to show something, so that the checks below do not pass merely because
  // they come too early.
  StepFrames(30);
  EXPECT_EQ(image->color().a, 0.0f);
  EXPECT_EQ(image->sprite(), nullptr);
  // A second unit replaces the first at once; the picture waits invisible for its load.
  image->color({1, 1, 1, 1});
  // No frame is stepped between the two calls, so the second comes while the first unit's picture
  // is still awaited.
  charItem->Set("_Unit_Aria");
  charItem->Set("_Unit_Bram");
  EXPECT_EQ(charItem->CurrentUnitId(), "_Unit_Bram");
  // The image was set opaque above, so this zero comes from Set itself.
  EXPECT_EQ(image->color().a, 0.0f);
}

}  // namespace
