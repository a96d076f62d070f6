#include "lobby/pages/CL_WarehousePage.h"

#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "graphics/blur/QvCameraPauseBlurManager.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/LobbyShellTestSupport.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace {

using engine::GameObject;
using EState = QvCameraPauseBlurManager::EState;

class WarehouseTest : public lobby_testing::LobbyShellFixture {
 protected:
  void SetUp() override {
    LobbyShellFixture::SetUp();
    manager = EnterLobby();
    blur = GameObject::Create("Blur")->AddComponent<QvCameraPauseBlurManager>();
    GameObject* root = GameObject::CreateUI("Warehouse");
    root->SetActive(false);
    warehouse = root->AddComponent<CL_WarehousePage>();
    warehouse->Block = engine::Ref<GameObject>(GameObject::CreateUI("Block", root->transform()));
    warehouse->ItemInventoryBtn = Button("ItemBtn", root);
    warehouse->ItemInventoryPage = engine::Ref<CL_ItemInventoryPage>(Sub<CL_ItemInventoryPage>("Items", root));
    warehouse->WeaponInventoryPage = engine::Ref<CL_WeaponInventoryPage>(Sub<CL_WeaponInventoryPage>("Weapons", root));
    guide = Sub<CL_FieldGuidePage>("FieldGuide", root);
    warehouse->FieldGuidePage = engine::Ref<CL_FieldGuidePage>(guide);
    guide->BookshelfPage = engine::Ref<CL_BookshelfPage>(Sub<CL_BookshelfPage>("Bookshelf", guide->gameObject()));
    guide->UnitIndexPage = engine::Ref<CL_UnitIndexPage>(Sub<CL_UnitIndexPage>("UnitIndex", guide->gameObject()));
    root->SetActive(true);
    Step();
  }
  engine::Ref<IUI_Button> Button(const char* name, GameObject* parent) {
    return engine::Ref<IUI_Button>(GameObject::CreateUI(name, parent->transform())->AddComponent<CUI_UGUIButton>());
  }
  template <class T>
  T* Sub(const char* name, GameObject* parent) {
    return GameObject::CreateUI(name, parent->transform())->AddComponent<T>();
  }
  bool Blurred() const { return blur->State() == EState::Blurring || blur->State() == EState::Blurred; }
  static bool Visible(CLobbyPageBase* page) { return page->gameObject()->activeSelf(); }

  CLobbyManager* manager = nullptr;
  QvCameraPauseBlurManager* blur = nullptr;
  CL_WarehousePage* warehouse = nullptr;
  CL_FieldGuidePage* guide = nullptr;
};

TEST_F(WarehouseTest, RoutesThroughTheFieldGuideToTheBookshelfWithOneBlur) {
  warehouse->Go("Lobby/Warehouse", "FieldGuide", nullptr);
  EXPECT_FALSE(Blurred());  // the warehouse leaves the field guide's blur to it
  EXPECT_FALSE(warehouse->IsMainShown());
  EXPECT_TRUE(guide->IsMainShown());

  warehouse->Go("Lobby/Warehouse", "FieldGuide/Bookshelf/Shelf/2", nullptr);
  EXPECT_TRUE(Blurred());
  EXPECT_FALSE(warehouse->IsMainShown());
  EXPECT_FALSE(guide->IsMainShown());
  CL_BookshelfPage* shelf = guide->BookshelfPage.Get();
  EXPECT_EQ(shelf->ParentUrl(), "Lobby/Warehouse/FieldGuide/Bookshelf");
  EXPECT_EQ(shelf->Url(), "Shelf/2");
  EXPECT_TRUE(Visible(shelf));
  EXPECT_FALSE(Visible(guide->UnitIndexPage.Get()));
  EXPECT_FALSE(Visible(warehouse->ItemInventoryPage.Get()));
}

TEST_F(WarehouseTest, AnUnknownOrEmptySegmentShowsTheMenuAndFadesTheBlur) {
  for (const char* url : {"Nope", ""}) {
    warehouse->Go("Lobby/Warehouse", "ItemInventory/Tab", nullptr);
    ASSERT_TRUE(Blurred());
    EXPECT_TRUE(Visible(warehouse->ItemInventoryPage.Get()));
    EXPECT_EQ(warehouse->ItemInventoryPage->Url(), "Tab");
    manager->TopMenu->Show(false, false);
    warehouse->Go("Lobby/Warehouse", url, nullptr);
    EXPECT_TRUE(warehouse->IsMainShown()) << url;
    EXPECT_TRUE(warehouse->Block->activeSelf()) << url;
    EXPECT_FALSE(Visible(warehouse->ItemInventoryPage.Get())) << url;
    EXPECT_EQ(blur->State(), EState::Fading) << url;
    EXPECT_FLOAT_EQ(blur->FadeoutDuration(), 0.3f);
    EXPECT_TRUE(manager->TopMenu->IsShowed());
    StepFrames(30);
  }
}

TEST_F(WarehouseTest, MenuButtonsOpenTheirSubPageInsideTheHub) {
  warehouse->Go("Lobby/Warehouse", "", nullptr);
  warehouse->ItemInventoryBtn->CallOnPressed();
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/Warehouse/ItemInventory");
  EXPECT_TRUE(History().CurrentUrl().cson->GetBoolean("Animated", false));
  EXPECT_EQ(warehouse->ItemInventoryPage->ParentUrl(), "Lobby/Warehouse/ItemInventory");
  EXPECT_TRUE(Visible(warehouse->ItemInventoryPage.Get()));
}

}  // namespace
