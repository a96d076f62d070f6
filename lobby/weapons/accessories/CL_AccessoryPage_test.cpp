// The accessory page in a lobby shell built as the lobby scene builds it, made from the sample
// content's template, against the local game server. A new player's units: u1 (Aria) wears the
// cape and the ring, u2 (Bram) the feather; the player also holds a second cape and a halo that
// only Cael may wear.
#include "lobby/weapons/accessories/CL_AccessoryPage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/app/RuntimeServices.h"
#include "engine/app/Application.h"
#include "lobby/CUI_URL.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "lobby/units/CL_UnitDetail_3DController.h"
#include "data/AccessoryData.h"
#include "data/AccessoryDataCache.h"
#include "lobby/weapons/accessories/CL_AccessoryPage_Detail.h"
#include "assets/loading/CLoadHelper.h"
#include "player/CPlayerInfo.h"
#include "player/PlayerServerTestSupport.h"
#include "data/CLocalizationManager.h"
#include "core/device/CPlayerSetting.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_MultiSelectToggleGroup.h"
#include "ui/widgets/IUI_Button.h"

namespace {

class AccessoryPageTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    engine::SystemInfo::SetSystemMemorySize(4096);
    lobby_testing::UseSampleTables(resources_.path());
    for (const char* id : {"Lobby_TeamPage", "_LobbyPrefab_Accessory"}) lobby_testing::WriteContentTemplate(resources_.path(), id);
    LocalServerFixture::SetUp();
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    ASSERT_FALSE(LogIn(::testing::UnitTest::GetInstance()->current_test_info()->name()).empty());
    CPlayerSetting::Language("en");
    Run(lobby_testing::LoadSampleTexts());
    AccessoryDataCache* catalogue = CGlobalManager::AccessoryDataCache();
    ASSERT_TRUE(catalogue);
    Run(catalogue->Init(true));
    manager = CLobbySceneBuilder::Build();
    ASSERT_TRUE(StepUntil([&] { return manager->Ready(); }));
    StepFrames(2);
  }
  void TearDown() override {
    CLocalizationManager::RefreshCache(nullptr);
    LocalServerFixture::TearDown();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
  }
  bool Loading() const {
    CUI_Utility* ui = CGlobalManager::UIUtility();
    return ui && !ui->LoadingBoxIdList.empty();
  }
  CL_AccessoryPage* Open(const std::string& invId) {
    auto cson = std::make_shared<CSON>();
    cson->SetString("InvId", invId);
    CUI_URL::Go("Lobby/Team/Accessory", cson);
    CL_AccessoryPage* page = nullptr;
    EXPECT_TRUE(StepUntil([&] {
      auto pages = engine::GameObject::FindObjectsOfType<CL_AccessoryPage>(true);
      page = pages.empty() ? nullptr : pages.front();
      // The page is made and set up before it is navigated to the unit.
      return page && page->gameObject()->activeInHierarchy() && page->InvUnit() && !manager->IsAnyPageLoading() &&
             !Loading();
    }));
    StepFrames(3);
    return page;
  }
  // The entries the grid shows, by accessory id.
  std::map<std::string, CL_AccessoryPage_Item*> Entries(CL_AccessoryPage* page) {
    std::map<std::string, CL_AccessoryPage_Item*> out;
    CL_AccessoryPage_ItemList* grid = page->_itemList.Get();
    for (size_t i = 0; grid && i < page->FilteredModels().size(); ++i)
      if (CL_AccessoryPage_Item* item = grid->TryGetViewItem(static_cast<int32_t>(i)); item && item->Data())
        out[item->Data()->AccessoryData->Id] = item;
    return out;
  }
  static bool Active(const engine::Ref<engine::GameObject>& o) { return o && o.Get()->activeSelf(); }
  template <class C>
  static bool Active(const engine::Ref<C>& c) { return c && c.Get()->gameObject()->activeSelf(); }
  size_t Requests() {
    size_t n = 0;
    for (auto& r : srv_.Requests()) n += r.path == "UserUnitInventory/API_SetAccessories";
    return n;
  }
  std::vector<std::string> Worn(const std::string& invId) {
    return CGlobalManager::PlayerInfo()->UnitInventory()->GetUnitByInvId(invId)->AccessoryIds;
  }
  // Steps until the change has come back: the condition holds and no loading box is left.
  void Settle(const std::function<bool()>& done) {
    EXPECT_TRUE(StepUntil([&] { return done() && !Loading(); }));
    StepFrames(2);
  }

  engine::TempDir resources_;
  CLobbyManager* manager = nullptr;
};

TEST_F(AccessoryPageTest, TheListShowsHeldAccessoriesWithWornMarksAndGreysWhatTheUnitMayNotWear) {
  CL_AccessoryPage* page = Open("u1");
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->FilteredModels().size(), 5u);
  auto entries = Entries(page);
  ASSERT_EQ(entries.size(), 5u);
  const struct {
    const char* id;
    bool worn, grey;
  } rows[] = {
      {"_Item_Acc_Cape", true, false},
      {"_Item_Ring_Ruby", true, false},
      {"_Item_Acc_Feather", false, false},
      {"_Item_Acc_Halo", false, true},
      {"_Item_Frame_Gold", false, false},
  };
  for (const auto& r : rows) {
    ASSERT_TRUE(entries.count(r.id)) << r.id;
    EXPECT_EQ(Active(entries[r.id]->_equippedMarker), r.worn) << r.id;
    EXPECT_EQ(Active(entries[r.id]->_grey), r.grey) << r.id;
  }
  ASSERT_TRUE(entries["_Item_Acc_Cape"]->_equippedMarker);
  EXPECT_EQ(entries["_Item_Acc_Cape"]->_equippedMarker->SpriteName(), "UI_Lobby_Accessory_Icon_Back");

  // The toggles name the categories; switching one on narrows the grid, off again shows all.
  CUI_MultiSelectToggleGroup* toggles = page->_toggleGroup.Get();
  ASSERT_NE(toggles, nullptr);
  EXPECT_EQ(toggles->_labelValueMap, (std::vector<std::string>{"Head", "Back", "Hand", "UnitFrame", "Skin2D"}));
  EXPECT_TRUE(toggles->GetActiveValues().empty());
  toggles->SetActiveValues({"Head", "Hand"});
  StepFrames(1);
  EXPECT_EQ(page->FilteredModels().size(), 3u);
  for (size_t i : {size_t{0}, size_t{2}}) toggles->UpdateActiveState(toggles->_multiStateButtons[i].Get(), false);
  StepFrames(1);
  EXPECT_EQ(page->FilteredModels().size(), 5u);

  // Only head pieces, only frames.
  page->SetFilter({"Head"});
  EXPECT_EQ(page->FilteredModels().size(), 2u);
  page->SetFilter({"UnitFrame"});
  EXPECT_EQ(page->FilteredModels().size(), 1u);
  page->SetFilter({"Skin2D"});
  EXPECT_TRUE(page->FilteredModels().empty());
  EXPECT_TRUE(Active(page->_emptyMarker));
}

TEST_F(AccessoryPageTest, PressingTakesOffPutsOnOrRefusesAndTheListFollowsTheReply) {
  CL_AccessoryPage* page = Open("u1");
  ASSERT_NE(page, nullptr);
  // The halo is Cael's only: a box says so and nothing is sent.
  Entries(page)["_Item_Acc_Halo"]->Press();
  CUI_Utility* ui = CGlobalManager::UIUtility();
  Settle([&] { return !ui->OpenBoxes().empty(); });
  EXPECT_EQ(Requests(), 0u);
  ASSERT_FALSE(ui->OpenBoxes().empty());
  EXPECT_EQ(ui->OpenBoxes().back()->MessageText(), "This unit cannot wear this accessory.");
  ui->OpenBoxes().back()->Dismiss();
  StepFrames(2);

  // The worn cape comes off.
  Entries(page)["_Item_Acc_Cape"]->Press();
  Settle([&] { return Worn("u1").size() == 1; });
  EXPECT_EQ(Requests(), 1u);
  EXPECT_EQ(Worn("u1"), std::vector<std::string>{"_Item_Ring_Ruby"});
  EXPECT_FALSE(Active(Entries(page)["_Item_Acc_Cape"]->_equippedMarker));

  // One she does not wear opens the popup of its copies instead of sending anything.
  Entries(page)["_Item_Acc_Feather"]->Press();
  StepFrames(2);
  EXPECT_EQ(Requests(), 1u);
  ASSERT_TRUE(page->_detailPopUp);
  EXPECT_TRUE(page->_detailPopUp.Get()->gameObject()->activeSelf());
  EXPECT_FALSE(Active(page->_unit3DWrap));
}

// The popup, opened on Bram (u2), who wears only the feather.
class AccessoryPopupTest : public AccessoryPageTest {
 protected:
  CL_AccessoryPage_Detail* OpenPopup(const std::string& accessoryId) {
    page = Open("u2");
    if (!page) return nullptr;
    Entries(page)[accessoryId]->Press();
    StepFrames(3);
    CL_AccessoryPage_Detail* popup = page->_detailPopUp.Get();
    EXPECT_TRUE(popup && popup->gameObject()->activeSelf());
    return popup;
  }
  // The slots as shown: the copy's index and its wearer's inventory id.
  std::vector<std::pair<int32_t, std::string>> Slots(CL_AccessoryPage_Detail* popup) {
    std::vector<std::pair<int32_t, std::string>> out;
    for (const auto& m : popup->Models()) out.emplace_back(m->Id, m->_invUnitId);
    return out;
  }
  CL_AccessoryPage_Detail_Item* Slot(CL_AccessoryPage_Detail* popup, int32_t id) {
    CL_AccessoryPage_Detail_ItemList* list = popup->_itemList.Get();
    for (size_t i = 0; list && i < popup->Models().size(); ++i)
      if (auto* item = list->TryGetViewItem(static_cast<int32_t>(i)); item && item->Data() && item->Data()->Id == id) return item;
    return nullptr;
  }
  // Presses the open box's yes or no until the box has gone, as a player taps once it answers.
  void Answer(bool yes) {
    CUI_Utility* ui = CGlobalManager::UIUtility();
    EXPECT_TRUE(StepUntil([&] {
      if (ui->OpenBoxes().empty()) return true;
      CUI_MessageBox* box = ui->OpenBoxes().back();
      if (IUI_Button* b = yes ? box->Yes.Get() : box->No.Get()) b->SimulateClickOnce();
      return ui->OpenBoxes().empty();
    }));
  }
  static bool TryShown(CL_AccessoryPage_Detail* popup) { return popup->_tryButton.Get()->gameObject()->activeSelf(); }
  const std::vector<std::string>& DisplayedIds(CL_AccessoryPage_Detail* popup) { return popup->DisplayingUnit()->AccessoryIds; }

  CL_AccessoryPage* page = nullptr;
};

TEST_F(AccessoryPopupTest, CopiesListFreeOnesBeforeOtherUnitsAndSelectingPreviewsTheChange) {
  // Two capes, one on Aria: the free copy 1 first, then Aria's copy 0, greyed with her name.
  CL_AccessoryPage_Detail* popup = OpenPopup("_Item_Acc_Cape");
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(Slots(popup), (std::vector<std::pair<int32_t, std::string>>{{1, ""}, {0, "u1"}}));
  EXPECT_FALSE(popup->_name.Get()->text().empty());
  CL_AccessoryPage_Detail_Item* aria = Slot(popup, 0);
  CL_AccessoryPage_Detail_Item* free = Slot(popup, 1);
  ASSERT_TRUE(aria && free);
  EXPECT_TRUE(Active(aria->_equippedMarker));
  EXPECT_TRUE(Active(aria->_grey));
  EXPECT_EQ(aria->_unitName.Get()->text(), "Aria");
  // Her circular thumbnail is asked for the wearer's icon, which shows nothing until it comes.
  ASSERT_TRUE(aria->_unitIcon && aria->loader);
  EXPECT_EQ(aria->loader->assetId(), "circle_Unit_Aria");
  if (!aria->_unitIcon->sprite()) EXPECT_FLOAT_EQ(aria->_unitIcon->color().a, 0.0f);
  EXPECT_FALSE(free->loader) << "a free copy has no wearer to show";
  EXPECT_FALSE(Active(free->_equippedMarker));
  EXPECT_FALSE(Active(free->_grey));
  EXPECT_FALSE(TryShown(popup));
  EXPECT_FALSE(popup->ThumbPreview());

  // Selecting the free copy previews Bram in the cape and offers to save; again, it is undone.
  free->Press();
  EXPECT_TRUE(Active(Slot(popup, 1)->_selected));
  EXPECT_EQ(DisplayedIds(popup), (std::vector<std::string>{"_Item_Acc_Feather", "_Item_Acc_Cape"}));
  EXPECT_TRUE(TryShown(popup));
  Slot(popup, 1)->Press();
  EXPECT_EQ(DisplayedIds(popup), std::vector<std::string>{"_Item_Acc_Feather"});
  EXPECT_FALSE(TryShown(popup));

  // Saving the free copy puts it on Bram alone; the popup closes and the page shows it worn.
  Slot(popup, 1)->Press();
  popup->PressTry();
  Settle([&] { return Worn("u2").size() == 2; });
  EXPECT_EQ(Requests(), 1u);
  EXPECT_EQ(Worn("u2"), (std::vector<std::string>{"_Item_Acc_Feather", "_Item_Acc_Cape"}));
  EXPECT_EQ(Worn("u1"), (std::vector<std::string>{"_Item_Acc_Cape", "_Item_Ring_Ruby"}));
  EXPECT_FALSE(popup->gameObject()->activeSelf());
  EXPECT_TRUE(Active(page->_unit3DWrap));
  EXPECT_TRUE(Active(Entries(page)["_Item_Acc_Cape"]->_equippedMarker));
}

TEST_F(AccessoryPopupTest, ThePreviewHasItsOwnStageAndCameraApartFromThePageViewer) {
  CL_AccessoryPage_Detail* popup = OpenPopup("_Item_Acc_Cape");
  ASSERT_NE(popup, nullptr);
  CL_UnitDetail_3DController* own = popup->_unit3DController.Get();
  CL_UnitDetail_3DController* pages = page->_unit3DController.Get();
  ASSERT_TRUE(own && pages);
  ASSERT_TRUE(own->worldRoot && own->renderCamera && own->ViewImage);
  EXPECT_NE(own->renderCamera.Get(), pages->renderCamera.Get());
  EXPECT_EQ(own->worldRoot->parent(), nullptr) << "the stage is taken out of the popup";
  EXPECT_TRUE(own->worldRoot->gameObject()->activeInHierarchy());
  // The unit's spot is before the popup's camera, out of the sight of the page's camera.
  ASSERT_EQ(own->SpawnParent()->parent(), own->worldRoot.Get());
  const engine::Vector3 model = own->SpawnParent()->position();
  const engine::Vector3 eye = own->renderCamera->transform()->position();
  const engine::Vector3 other = pages->renderCamera->transform()->position();
  const auto distance = [](engine::Vector3 a, engine::Vector3 b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
  };
  EXPECT_LT(distance(model, eye), 30.0f);
  EXPECT_GT(distance(model, other), 100.0f);
  EXPECT_GT(distance(model, pages->SpawnParent()->position()), 100.0f);
}

TEST_F(AccessoryPopupTest, TakingAnotherUnitsCopyAsksFirstAndMovesItInOneRequest) {
  // The one ring is Aria's.
  CL_AccessoryPage_Detail* popup = OpenPopup("_Item_Ring_Ruby");
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(Slots(popup), (std::vector<std::pair<int32_t, std::string>>{{0, "u1"}}));
  Slot(popup, 0)->Press();
  ASSERT_TRUE(TryShown(popup));
  CUI_Utility* ui = CGlobalManager::UIUtility();

  // No leaves everything as it was.
  popup->PressTry();
  ASSERT_EQ(ui->OpenBoxes().size(), 1u);
  EXPECT_EQ(ui->OpenBoxes().back()->MessageText(), "Aria wears this copy. Move it to Bram?");
  Answer(false);
  StepFrames(2);
  EXPECT_EQ(Requests(), 0u);
  EXPECT_TRUE(popup->gameObject()->activeSelf());

  popup->PressTry();
  ASSERT_EQ(ui->OpenBoxes().size(), 1u);
  Answer(true);
  Settle([&] { return Worn("u2").size() == 2; });
  ASSERT_EQ(Requests(), 1u);
  // Bram's new list goes first, then Aria's without the ring.
  std::string params;
  for (auto& r : srv_.Requests())
    if (r.path == "UserUnitInventory/API_SetAccessories") params = r.form.at("params");
  EXPECT_LT(params.find("\"u2\""), params.find("\"u1\"")) << params;
  EXPECT_EQ(Worn("u2"), (std::vector<std::string>{"_Item_Acc_Feather", "_Item_Ring_Ruby"}));
  EXPECT_EQ(Worn("u1"), std::vector<std::string>{"_Item_Acc_Cape"});
  EXPECT_FALSE(popup->gameObject()->activeSelf());
  EXPECT_TRUE(Active(Entries(page)["_Item_Ring_Ruby"]->_equippedMarker));
}

TEST_F(AccessoryPopupTest, ClosingWithAPendingChangeAsksAndNoClosesWithoutARequest) {
  CL_AccessoryPage_Detail* popup = OpenPopup("_Item_Acc_Cape");
  ASSERT_NE(popup, nullptr);
  Slot(popup, 1)->Press();
  ASSERT_TRUE(popup->Modified());
  popup->PressExit();
  CUI_Utility* ui = CGlobalManager::UIUtility();
  ASSERT_EQ(ui->OpenBoxes().size(), 1u);
  EXPECT_EQ(ui->OpenBoxes().back()->MessageText(), "Save the change to this unit's accessories?");
  Answer(false);
  StepFrames(2);
  EXPECT_EQ(Requests(), 0u);
  EXPECT_FALSE(popup->gameObject()->activeSelf());
  EXPECT_TRUE(Active(page->_unit3DWrap));
  EXPECT_EQ(Worn("u2"), std::vector<std::string>{"_Item_Acc_Feather"});
}

}  // namespace
