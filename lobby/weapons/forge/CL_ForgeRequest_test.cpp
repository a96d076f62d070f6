// The forge's pages made from the sample content's template: the request page shows the furnace
// level and one row per slot (a running request with its time left, a finished one to redeem,
// empty slots), and below the request page its recipe list lists the furnace tab's recipes by
// level with the request panels hidden.
#include "lobby/weapons/forge/CL_ForgeRequest.h"

#include <gtest/gtest.h>

#include "battle/hud/CBUI_BattleScreenEffects.h"
#include "engine/object/LayerMask.h"

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "core/cson/CSON.h"
#include "data/CB_ActionData.h"
#include "data/CDatabase.h"
#include "engine/app/Screen.h"
#include "ui/widgets/CUI_iPhoneX_SafeAreaHelper.h"
#include "engine/assets/ObjectTemplate.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/LobbyShellTestSupport.h"
#include "lobby/weapons/forge/CL_ForgePage.h"
#include "lobby/weapons/forge/CL_ForgeRequest_ConfirmDialog.h"
#include "lobby/weapons/forge/CL_ForgeRequest_FurnaceHistory.h"
#include "lobby/weapons/forge/CL_ForgeRequest_FurnaceLevel.h"
#include "lobby/weapons/forge/CL_ForgeRequest_ItemList.h"
#include "lobby/weapons/forge/CL_ForgeRequest_RequestList.h"
#include "lobby/weapons/forge/CL_ForgeRequest_ItemList_FilterItem.h"
#include "lobby/weapons/forge/CL_ForgeRequest_ItemListItem.h"
#include "lobby/weapons/forge/CL_ForgeRequest_ItemDetail.h"
#include "lobby/weapons/forge/CL_ForgeRequest_QualityHistory.h"
#include "ui/views/CItemView.h"
#include "player/CPlayerInfo_CInventory.h"
#include "lobby/weapons/forge/CL_ForgeRequest_ItemListScrollViewItemData.h"
#include "lobby/weapons/forge/CL_ForgeRequest_ItemListScrollViewLayout.h"
#include "lobby/weapons/forge/CL_ForgeRequest_ItemListSubScrollViewItem.h"
#include "ui/widgets/CUI_MultistateButton.h"
#include "engine/ui/PointerEventData.h"
#include "lobby/weapons/forge/CL_ForgeRequest_RequestListItem.h"
#include "lobby/weapons/forge/CL_ForgeRequest_RequestListItemCoverAnimationController.h"
#include "lobby/weapons/forge/CL_ForgeRequest_RequestListItemLockAnimationController.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "ui/presentations/QvForgeNewLevelUnlockedPrefab.h"
#include "ui/views/CB_WeaponView.h"
#include "ui/widgets/CUI_SliderControl.h"
#include "ui/widgets/CUI_UGUIButton.h"
#include "ui/widgets/CUI_ProgressBar.h"
#include "ui/views/CWeaponViewConditionVFXLayerController.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/Text.h"
#include "engine/testing/ReadCheck.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CWeaponInventory.h"
#include "lobby/lottery/scene/QvWeaponCraftInLobbyExpAnimationPlayer.h"
#include "lobby/lottery/scene/QvWeaponCraftInLobbySingleExpBox.h"
#include "lobby/lottery/scene/QvWeaponCraftInLobbyTitleWordAnimationPlayer.h"
#include "lobby/lottery/scene/QvWeaponCreateAnimationPlayer.h"
#include "lobby/lottery/scene/QvWeaponCreateAnimationPlayerDummyTrigger.h"
#include "lobby/lottery/scene/QvWeaponCreateAnimationPlayerQueueManager.h"
#include "engine/ui/Text.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"
#include "engine/base/Random.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "data/CLocalizationManager.h"
#include "core/device/CPlayerSetting.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "ui/tutorial/QvTutorialUGUIButtonRef.h"
#include "ui/popups/CUI_MessageBox.h"
#include "lobby/shell/CL_SubPageList.h"
#include "lobby/shell/CL_SubPageList_SubPageButton.h"
#include "core/device/CPlayerPrefs.h"
#include "ui/widgets/IUI_Button.h"
#include "lobby/shell/CL_ResourcesBar.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/weapons/WeaponPageRows.h"
#include "ui/popups/CUI_Utility.h"

namespace {

class ForgePagesTest : public lobby_testing::LobbyShellFixture {
 protected:
  void SetUp() override {
    LobbyShellFixture::SetUp();
    WriteAllPageTemplates();
    lobby_testing::WriteContentTemplate(resources_.path(), "Lobby_ForgePage");
    CPlayerSetting::Language("en");
    lobby_testing::UseSampleTables(resources_.path());
    manager = EnterLobby();
    auto texts = manager->StartCoroutine(lobby_testing::LoadSampleTexts());
    ASSERT_TRUE(StepUntil([&] { return texts.IsDone(); }));
    auto tpl = engine::Resources::Load<engine::ObjectTemplate>("Lobby_ForgePage");
    ASSERT_TRUE(tpl);
    engine::GameObject* canvas = engine::GameObject::Find("LobbyCanvas");
    ASSERT_NE(canvas, nullptr);
    page = tpl->Instantiate(canvas->transform())->GetComponent<CL_ForgePage>();
    ASSERT_NE(page, nullptr);
    StepFrames(2);
    auto setUp = manager->StartCoroutine(page->SetUp());
    ASSERT_TRUE(StepUntil([&] { return setUp.IsDone(); }));
  }
  void TearDown() override {
    CDatabase::UnloadAll();
    CLocalizationManager::RefreshCache(nullptr);
    LobbyShellFixture::TearDown();
  }
  // A request of the recipe started that long ago, taking that long.
  void Running(const std::string& id, const std::string& recipe, std::chrono::minutes ago, std::chrono::minutes need,
               const char* type = CPlayerInfo::CForge::FORGE_NORMAL) {
    const int64_t now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    CPlayerInfo::CForge::SavedRequest saved;
    saved.ForgeRequestId = id;
    saved.ForgeType = type;
    saved.RecipeId = recipe;
    saved.TimeStart = std::to_string(now - std::chrono::milliseconds(ago).count());
    saved.TimeNeed = std::to_string(std::chrono::milliseconds(need).count());
    CGlobalManager::PlayerInfo()->Forge()->CacheForgeRequest(saved);
  }
  // The slot rows in order, then the locked row when there is one.
  static std::vector<engine::GameObject*> Rows(CL_ForgeRequest* request) {
    std::vector<engine::GameObject*> out;
    CL_ForgeRequest_RequestList* list = request ? request->RequestList.Get() : nullptr;
    if (!list) return out;
    for (const auto& row : list->Requests)
      if (row) out.push_back(row->gameObject());
    if (CL_ForgeRequest_RequestListItem* locked = list->LockedItem()) out.push_back(locked->gameObject());
    return out;
  }
  static CL_ForgeRequest_RequestListItem* Item(CL_ForgeRequest* request, size_t i) {
    return request->RequestList->Requests.at(i).Get();
  }
  static bool Shows(engine::GameObject* row, const std::string& path) {
    engine::Transform* t = row ? row->transform()->Find(path) : nullptr;
    return t && t->gameObject()->activeSelf();
  }
  CLobbyManager* manager = nullptr;
  CL_ForgePage* page = nullptr;
};

// The hub lists its two sub pages: the requests with the forge's badge, the inventory locked until
// the forge has been entered once, its press then telling how it opens.
TEST_F(ForgePagesTest, TheHubListsItsSubPagesWithTheBadgeAndTheInventoryLock) {
  page->Go("Lobby/Forge", "", std::make_shared<CSON>());
  StepFrames(3);
  ASSERT_TRUE(page->SubPageList);
  ASSERT_EQ(page->SubPageList->ButtonList.size(), 2u);
  CL_SubPageList_SubPageButton* requests = page->SubPageList->ButtonList[0].Get();
  CL_SubPageList_SubPageButton* inventory = page->SubPageList->ButtonList[1].Get();
  ASSERT_TRUE(requests && inventory);
  EXPECT_EQ(requests->buttonNameOn->text(), CLocalizationManager::GetString(std::vector<std::string>{"Lobby", "Weapon", "Forge"}));
  ASSERT_TRUE(requests->Item());
  ASSERT_EQ(requests->Item()->FocusFlagConfig.size(), 1u);
  EXPECT_EQ(requests->Item()->FocusFlagConfig[0].TurnOn, "_Flag_UnlockForge");
  EXPECT_EQ(requests->Item()->FocusFlagConfig[0].TurnOff, "_Flag_EnteredForge");
  CPlayerPrefs::SetPlayerPrefs("Lobby", "ForgeNotification", true);
  requests->CheckBadge();
  EXPECT_TRUE(requests->Bubble->activeSelf()) << "a finished request lights the badge";
  inventory->CheckLock();
  EXPECT_TRUE(inventory->IsLocked());
  inventory->Button->SimulateClickOnce();
  StepFrames(2);
  EXPECT_TRUE(page->MenuShown()) << "the inventory stays closed";
  auto boxes = CGlobalManager::UIUtility()->OpenBoxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_FALSE(boxes.back()->Message->text().empty());
  boxes.back()->Dismiss();
  StepFrames(2);
  requests->Button->SimulateClickOnce();
  StepFrames(3);
  EXPECT_TRUE(page->RequestPage->gameObject()->activeSelf());
}

TEST_F(ForgePagesTest, TheRequestPageShowsTheFurnaceAndEachSlot) {
  Running("7", "_Recipe_Shot", std::chrono::minutes(10), std::chrono::minutes(120));
  Running("8", "_Recipe_Stab", std::chrono::minutes(180), std::chrono::minutes(120));
  page->Go("Lobby/Forge", "ForgeRequest", std::make_shared<CSON>());
  StepFrames(3);
  CL_ForgeRequest* request = page->RequestPage.Get();
  ASSERT_NE(request, nullptr);
  EXPECT_TRUE(request->gameObject()->activeSelf());
  EXPECT_FALSE(page->MenuShown());
  auto* forge = CGlobalManager::PlayerInfo()->Forge().get();
  const auto rows = Rows(request);
  ASSERT_EQ(static_cast<int32_t>(rows.size()), forge->MaxForgeRequest() + (forge->AddableForgeSlot() > 0 ? 1 : 0));
  ASSERT_GE(rows.size(), 3u);
  // The cache keeps its requests by id: "7" runs, "8" has ended.
  engine::GameObject* running = rows[0];
  EXPECT_TRUE(Shows(running, "Running/Timer"));
  EXPECT_FALSE(Shows(running, "Running/Done"));
  const std::string timer = WeaponPageRows::TextOf(running, "Running/Timer");
  EXPECT_TRUE(std::regex_match(timer, std::regex("01:(49|50):[0-5][0-9]"))) << timer;
  EXPECT_FALSE(WeaponPageRows::TextOf(running, "Running/Name").empty());
  engine::GameObject* done = rows[1];
  EXPECT_TRUE(Shows(done, "Running/Done"));
  EXPECT_FALSE(Shows(done, "Running/Timer"));
  EXPECT_TRUE(Shows(rows[2], "Empty"));
  EXPECT_FALSE(Shows(rows[2], "Running"));
  engine::Transform* panel = request->transform()->Find("FurnaceLevel");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(WeaponPageRows::TextOf(panel->gameObject(), "Level"), "Furnace Lv. " + std::to_string(forge->ForgeLevel()));
  EXPECT_EQ(WeaponPageRows::TextOf(panel->gameObject(), "Slots"), "Forging: 2/" + std::to_string(forge->MaxForgeRequest()));
  ASSERT_TRUE(manager->TopMenu && manager->TopMenu->ResourcesBar);
  EXPECT_TRUE(manager->TopMenu->ResourcesBar->resourcesIds.empty());
}

// A running row shows its weapon's card without a quality mark and the bar of its own forge type
// filled as far as the request has run; the list is one pitch a slot tall, the locked row under
// the slots; a request that goes away fades out over the empty slot, which stays.
TEST_F(ForgePagesTest, SlotRowsShowTheirCardAndTheBarOfTheirTypeAndAGoneRequestFadesOut) {
  Running("7", "_Recipe_Shot", std::chrono::minutes(30), std::chrono::minutes(120));
  Running("8", "_Recipe_Stab", std::chrono::minutes(60), std::chrono::minutes(120), CPlayerInfo::CForge::FORGE_PREMIUM);
  page->Go("Lobby/Forge", "ForgeRequest", std::make_shared<CSON>());
  StepFrames(4);
  CL_ForgeRequest* request = page->RequestPage.Get();
  ASSERT_NE(request, nullptr);
  CL_ForgeRequest_RequestList* list = request->RequestList.Get();
  ASSERT_NE(list, nullptr);
  auto* forge = CGlobalManager::PlayerInfo()->Forge().get();
  const int32_t slots = forge->MaxForgeRequest();
  ASSERT_EQ(static_cast<int32_t>(list->Requests.size()), slots);
  ASSERT_NE(list->LockedItem(), nullptr);
  auto* content = dynamic_cast<engine::RectTransform*>(list->transform());
  ASSERT_NE(content, nullptr);
  EXPECT_FLOAT_EQ(content->sizeDelta().y, list->ITEM_HEIGHT * static_cast<float>(slots + 1) + 50.0f);
  auto y = [](engine::GameObject* g) { return dynamic_cast<engine::RectTransform*>(g->transform())->anchoredPosition().y; };
  EXPECT_FLOAT_EQ(y(list->Requests[1]->gameObject()) - y(list->Requests[0]->gameObject()), -list->ITEM_HEIGHT);
  EXPECT_FLOAT_EQ(y(list->LockedItem()->gameObject()) - y(list->Requests[0]->gameObject()), -list->ITEM_HEIGHT * static_cast<float>(slots));

  struct Case {
    size_t row;
    const char* bar;
    float progress;
  } cases[] = {{0, "Running/BarNormal", 0.25f}, {1, "Running/BarPremium", 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bar);
    CL_ForgeRequest_RequestListItem* row = Item(request, c.row);
    for (const char* bar : {"Running/BarNormal", "Running/BarPremium", "Running/BarTop"})
      EXPECT_EQ(Shows(row->gameObject(), bar), std::string(bar) == c.bar) << bar;
    ASSERT_NE(row->CurrentProgressBar(), nullptr);
    EXPECT_EQ(row->CurrentProgressBar()->gameObject(), row->transform()->Find(c.bar)->gameObject());
    EXPECT_NEAR(row->CurrentProgressBar()->Progress(), c.progress, 0.01f);
    ASSERT_TRUE(row->WeaponView);
    auto recipe = CDatabase::Recipe().GetData(row->ForgeRequest()->RecipeId);
    ASSERT_TRUE(recipe);
    EXPECT_EQ(row->WeaponView->ActionId(), recipe->m_product.str());
    EXPECT_FALSE(row->WeaponView->IsWeaponQualityShown());
  }

  // "8" is gone (redeemed elsewhere): its pages fade out over the empty slot in half a second.
  forge->RemoveCachedForgeRequest("8");
  request->SetRequestList();
  CL_ForgeRequest_RequestListItem* gone = Item(request, 1);
  EXPECT_TRUE(gone->PageShown(CL_ForgeRequest_RequestListItem::PAGE_ADD_REQUEST));
  EXPECT_TRUE(gone->PageShown(CL_ForgeRequest_RequestListItem::PAGE_PROGRESS));
  auto* running = gone->transform()->Find("Running")->gameObject()->GetComponent<engine::CanvasGroup>();
  ASSERT_NE(running, nullptr);
  StepFrames(15);
  EXPECT_GT(running->alpha(), 0.0f);
  EXPECT_LT(running->alpha(), 1.0f);
  StepFrames(30);
  EXPECT_FALSE(gone->PageShown(CL_ForgeRequest_RequestListItem::PAGE_PROGRESS));
  EXPECT_TRUE(gone->PageShown(CL_ForgeRequest_RequestListItem::PAGE_ADD_REQUEST));
  EXPECT_FLOAT_EQ(running->alpha(), 1.0f) << "the page is ready for the next request";
  EXPECT_EQ(list->Requests[1].Get(), gone) << "rows are reused, never made again";
}

// A new request's card glows white at 0.93 of its size under the cover, the glow fading out after
// five and a half seconds over one and a half.
TEST_F(ForgePagesTest, ANewRequestsCardGlowsAndTheGlowFadesAfterItsDelay) {
  page->Go("Lobby/Forge", "ForgeRequest", std::make_shared<CSON>());
  StepFrames(3);
  CL_ForgeRequest* request = page->RequestPage.Get();
  Running("9", "_Recipe_Shot", std::chrono::minutes(0), std::chrono::minutes(120));
  request->SetRequestList();
  CL_ForgeRequest_RequestListItem* row = Item(request, 0);
  EXPECT_TRUE(row->PlayingBeginForgeAnimation());
  EXPECT_TRUE(row->PageShown(CL_ForgeRequest_RequestListItem::PAGE_COVER));
  ASSERT_TRUE(row->WeaponView && row->WeaponView->HighLight);
  CWeaponViewConditionVFXLayerController* glow = row->WeaponView->HighLight.Get();
  EXPECT_TRUE(glow->ShouldRender());
  EXPECT_EQ(glow->RenderMode(), CWeaponViewConditionVFXLayerController::Mode::WeaponCraftStarted);
  EXPECT_FLOAT_EQ(glow->Scale(), 0.9302325f);
  StepSeconds(5.4);
  EXPECT_FLOAT_EQ(glow->Color().a, 1.0f);
  StepSeconds(0.9);
  EXPECT_LT(glow->Color().a, 1.0f);
  EXPECT_GT(glow->Color().a, 0.0f);
  StepSeconds(1.0);
  EXPECT_FALSE(glow->ShouldRender());
}

// A request within a hundredth of its time shows as done; collect-all is greyed until one is, and
// a press gathers every finished row.
TEST_F(ForgePagesTest, CollectAllWaitsForAFinishedRowAndCountsOneNinetyNinePercentDone) {
  Running("7", "_Recipe_Shot", std::chrono::minutes(10), std::chrono::minutes(120));
  page->Go("Lobby/Forge", "ForgeRequest", std::make_shared<CSON>());
  StepFrames(6);
  CL_ForgeRequest* request = page->RequestPage.Get();
  ASSERT_NE(request, nullptr);
  engine::Transform* collect = request->transform()->Find("CollectAll");
  ASSERT_NE(collect, nullptr) << "the sample's page has the button";
  EXPECT_TRUE(collect->gameObject()->activeInHierarchy());
  EXPECT_FALSE(request->CanRedeemAny());
  EXPECT_TRUE(Shows(collect->gameObject(), "Disabled"));
  // 119 of 120 minutes: 99.2 % done.
  Running("8", "_Recipe_Stab", std::chrono::minutes(119), std::chrono::minutes(120));
  request->SetRequestList();
  StepFrames(6);
  EXPECT_TRUE(request->CanRedeemAny());
  EXPECT_FALSE(Shows(collect->gameObject(), "Disabled"));
  EXPECT_TRUE(Shows(Rows(request)[1], "Running/Done"));
  EXPECT_FALSE(Shows(Rows(request)[1], "Running/Boost"));
  EXPECT_TRUE(Shows(Rows(request)[0], "Running/Boost"));
  collect->gameObject()->GetComponent<CUI_UGUIButton>()->SimulateClickOnce();
  EXPECT_TRUE(request->Busy()) << "the press redeems the finished row";
}

TEST_F(ForgePagesTest, TheRecipeListHidesTheRequestPanelsAndListsTheFurnaceTabByLevel) {
  page->Go("Lobby/Forge", "ForgeRequest/ForgeItemList", std::make_shared<CSON>());
  StepFrames(3);
  CL_ForgeRequest* request = page->RequestPage.Get();
  ASSERT_NE(request, nullptr);
  CL_ForgeRequest_ItemList* list = request->ItemList.Get();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->gameObject()->activeSelf());
  EXPECT_FALSE(request->transform()->Find("FurnaceLevel")->gameObject()->activeSelf());
  EXPECT_FALSE(request->transform()->Find("RequestList")->gameObject()->activeSelf());
  // The bar shows what recipes take and fill; the requests' own page shows none.
  ASSERT_TRUE(manager->TopMenu && manager->TopMenu->ResourcesBar);
  EXPECT_EQ(manager->TopMenu->ResourcesBar->resourcesIds, (std::vector<std::string>{"_RB_WEAPON_COUNT", "_RB_COIN"}));
  ASSERT_FALSE(list->CardRecipes().empty());
  int32_t level = 0;
  for (const auto& r : list->CardRecipes()) {
    EXPECT_EQ(r->m_category.str(), "Furnace") << r->m_id.view();
    EXPECT_GE(r->m_furnaceLevel, level) << "grouped by ascending level";
    level = r->m_furnaceLevel;
  }
  size_t listed = 0;
  for (const auto& row : list->CurrentScrollViewData()) listed += row->SubItemDataList.size();
  EXPECT_EQ(listed, list->CardRecipes().size());
  // Each card in view is named for the tutorial by its recipe, and a press through that name
  // chooses it.
  StepFrames(2);
  ASSERT_TRUE(list->ScrollViewLayout);
  CL_ForgeRequest_ItemListSubScrollViewItem* lastShown = nullptr;
  for (int32_t r = 0; r < static_cast<int32_t>(list->CurrentScrollViewData().size()); ++r)
    for (int32_t c = 0; c < static_cast<int32_t>(list->CurrentScrollViewData()[r]->SubItemDataList.size()); ++c)
      if (auto* item = list->ScrollViewLayout->GetItem(r, c)) {
        auto* ref = item->GetComponent<QvTutorialUGUIButtonRef>();
        ASSERT_NE(ref, nullptr);
        EXPECT_EQ(ref->ID, "ForgeRequestItemList_" + list->CurrentScrollViewData()[r]->SubItemDataList[c]->Recipe->m_id);
        ASSERT_NE(ref->Button(), nullptr);
        lastShown = item;
      }
  ASSERT_NE(lastShown, nullptr) << "the first level's cards are in view";
  lastShown->GetComponent<QvTutorialUGUIButtonRef>()->TriggerClickToRealButton();
  EXPECT_EQ(list->Selected(), lastShown->ItemListItem()->Recipe());
  // The chosen card's weapon glows; choosing another card moves the glow, leaving puts it out.
  auto glow = [](CL_ForgeRequest_ItemListSubScrollViewItem* item) -> CWeaponViewConditionVFXLayerController* {
    CB_WeaponView* view = item && item->ItemListItem() ? item->ItemListItem()->WeaponView.Get() : nullptr;
    return view ? view->HighLight.Get() : nullptr;
  };
  ASSERT_NE(glow(lastShown), nullptr) << "the card carries its glow layer";
  EXPECT_TRUE(glow(lastShown)->ShouldRender());
  EXPECT_EQ(glow(lastShown)->Color(), engine::Color(0.5f, 1.0f, 1.0f, 0.5f));
  EXPECT_FLOAT_EQ(glow(lastShown)->Scale(), 0.9f);
  CL_ForgeRequest_ItemListSubScrollViewItem* first = list->ScrollViewLayout->GetItem(0, 0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first, lastShown);
  first->GetComponent<QvTutorialUGUIButtonRef>()->TriggerClickToRealButton();
  EXPECT_TRUE(glow(first)->ShouldRender());
  EXPECT_FALSE(glow(lastShown)->ShouldRender());
  list->Show(false, false);
  EXPECT_FALSE(glow(first)->ShouldRender());
  list->Show(true, false);
  StepFrames(2);
  lastShown->GetComponent<QvTutorialUGUIButtonRef>()->TriggerClickToRealButton();
  // The character weapons' tab lists the show-locked recipes with their locked face.
  list->SetTab(2);
  ASSERT_FALSE(list->CardRecipes().empty());
  StepFrames(2);
  ASSERT_NE(list->ScrollViewLayout->GetItem(0, 0), nullptr);
  engine::GameObject* card = list->ScrollViewLayout->GetItem(0, 0)->gameObject();
  EXPECT_TRUE(Shows(card, "Locked"));
  EXPECT_FALSE(Shows(card, "Wrap"));
  EXPECT_EQ(WeaponPageRows::TextOf(card, "Locked/Label"), "???");
  // A press on the locked card, as the player makes it, keeps the selection and tells how the
  // recipe opens: the locked face takes the press, and the card's own button ignores it too.
  const auto selectedBefore = list->Selected();
  card->GetComponent<QvTutorialUGUIButtonRef>()->TriggerClickToRealButton();
  EXPECT_EQ(list->Selected(), selectedBefore);
  card->transform()->Find("Locked")->gameObject()->GetComponent<CUI_UGUIButton>()->SimulateClickOnce();
  StepFrames(2);
  EXPECT_EQ(list->Selected(), selectedBefore) << "a locked recipe is never selected";
  auto boxes = CGlobalManager::UIUtility()->OpenBoxes();
  ASSERT_FALSE(boxes.empty());
  ASSERT_TRUE(boxes.back()->Message);
  EXPECT_EQ(boxes.back()->Message->text(), CLocalizationManager::GetString("Lobby.Forge.UnlockByProgress"));
  EXPECT_NE(boxes.back()->Message->text(), "Lobby.Forge.UnlockByProgress") << "the sample holds the text";
}

// A card shows the copies of its weapon the player owns; a recipe never forged carries the pulsing
// "New" badge, one that has made a perfect weapon its mark; above the furnace level the weapon is
// dimmed without either.
// The forge's panels come and go through their clips: a panel being hidden stays on while its
// clip fades it out and is switched off at the clip's end; a panel being shown fades in from where
// it stands. Routed without animation, they come and go at once.
TEST_F(ForgePagesTest, ThePanelsFadeThroughTheirClipsAndGoOffOnlyAtTheClipsEnd) {
  auto animated = std::make_shared<CSON>();
  animated->SetBoolean("Animated", true);
  page->Go("Lobby/Forge", "ForgeRequest", animated);
  StepFrames(40);
  CL_ForgeRequest* request = page->RequestPage.Get();
  ASSERT_NE(request, nullptr);
  CL_ForgeRequest_ItemList* list = request->ItemList.Get();
  ASSERT_NE(list, nullptr);
  auto object = [request](const char* path) { return request->transform()->Find(path)->gameObject(); };
  auto alpha = [](engine::GameObject* go) {
    auto* group = go->GetComponent<engine::CanvasGroup>();
    return group ? group->alpha() : -1.0f;
  };
  const char* requestPanels[] = {"FurnaceLevel", "RequestList/Requests"};
  for (const char* path : requestPanels) {
    EXPECT_TRUE(object(path)->activeInHierarchy()) << path;
    EXPECT_FLOAT_EQ(alpha(object(path)), 1.0f) << path;
  }
  EXPECT_FALSE(list->gameObject()->activeSelf());

  // To the recipes: the request panels fade out while the recipe list fades in.
  page->Go("Lobby/Forge", "ForgeRequest/ForgeItemList", animated);
  StepFrames(6);
  for (const char* path : requestPanels) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(object(path)->activeInHierarchy()) << "still fading out";
    EXPECT_GT(alpha(object(path)), 0.0f);
    EXPECT_LT(alpha(object(path)), 1.0f);
  }
  EXPECT_TRUE(list->gameObject()->activeSelf());
  StepFrames(40);
  for (const char* path : requestPanels) EXPECT_FALSE(object(path)->activeSelf()) << path << " goes off at its clip's end";
  EXPECT_FLOAT_EQ(alpha(list->gameObject()), 1.0f);

  // A chosen recipe's detail fades in, and out again with its dialog when the list hides.
  ASSERT_FALSE(list->CardRecipes().empty());
  list->SelectItem(list->CardRecipes().front());
  engine::GameObject* detail = list->transform()->Find("Detail")->gameObject();
  StepFrames(40);
  EXPECT_TRUE(detail->activeSelf());
  EXPECT_FLOAT_EQ(alpha(detail), 1.0f);
  CL_ForgeRequest_ConfirmDialog* dialog = list->ConfirmDialog();
  ASSERT_NE(dialog, nullptr);
  dialog->Show(true, true);
  StepFrames(40);
  EXPECT_TRUE(dialog->Showing());
  page->Go("Lobby/Forge", "ForgeRequest", animated);
  StepFrames(6);
  for (engine::GameObject* go : {list->gameObject(), detail, dialog->gameObject()}) {
    SCOPED_TRACE(go->name());
    EXPECT_TRUE(go->activeSelf()) << "still fading out";
    EXPECT_LT(alpha(go), 1.0f);
  }
  EXPECT_FALSE(dialog->Showing()) << "a dialog on its way out is not showing";
  for (const char* path : requestPanels) EXPECT_TRUE(object(path)->activeInHierarchy()) << path << " comes back";
  StepFrames(40);
  EXPECT_FALSE(list->gameObject()->activeSelf());
  for (const char* path : requestPanels) EXPECT_FLOAT_EQ(alpha(object(path)), 1.0f) << path;

  // Shown again before its hide ends, a panel stays: the switch-off of the hide lets go.
  page->Go("Lobby/Forge", "ForgeRequest/ForgeItemList", animated);
  StepFrames(4);
  page->Go("Lobby/Forge", "ForgeRequest", animated);
  StepFrames(60);
  for (const char* path : requestPanels) {
    EXPECT_TRUE(object(path)->activeInHierarchy()) << path;
    EXPECT_FLOAT_EQ(alpha(object(path)), 1.0f) << path;
  }

  // Without animation the panels go at once.
  page->Go("Lobby/Forge", "ForgeRequest/ForgeItemList", std::make_shared<CSON>());
  StepFrames(1);
  for (const char* path : requestPanels) EXPECT_FALSE(object(path)->activeSelf()) << path;
}

TEST_F(ForgePagesTest, RecipeCardsShowTheCopiesOwnedTheNewBadgeAndThePerfectMark) {
  page->Go("Lobby/Forge", "ForgeRequest/ForgeItemList", std::make_shared<CSON>());
  StepFrames(3);
  CL_ForgeRequest_ItemList* list = page->RequestPage->ItemList.Get();
  ASSERT_NE(list, nullptr);
  auto* forge = CGlobalManager::PlayerInfo()->Forge().get();
  auto cardOf = [&](auto pick) -> CL_ForgeRequest_ItemListItem* {
    for (int32_t r = 0; r < static_cast<int32_t>(list->CurrentScrollViewData().size()); ++r)
      for (int32_t c = 0; c < static_cast<int32_t>(list->CurrentScrollViewData()[r]->SubItemDataList.size()); ++c)
        if (auto* shown = list->ScrollViewLayout->GetItem(r, c))
          if (auto* item = shown->ItemListItem(); item && item->Recipe() && pick(*item->Recipe())) return item;
    return nullptr;
  };
  CL_ForgeRequest_ItemListItem* open = cardOf([&](const CRecipeData& r) { return r.m_furnaceLevel <= forge->ForgeLevel(); });
  CL_ForgeRequest_ItemListItem* high = cardOf([&](const CRecipeData& r) { return r.m_furnaceLevel > forge->ForgeLevel(); });
  ASSERT_TRUE(open && high) << "the sample's furnace tab has recipes on both sides of a new player's level";
  const std::string product = open->Recipe()->m_product.str();
  const size_t owned = CGlobalManager::PlayerInfo()->WeaponInventory()->GetWeaponByActionId(product).size();
  EXPECT_EQ(WeaponPageRows::TextOf(open->gameObject(), "Wrap/Count"), "x" + std::to_string(owned));
  EXPECT_EQ(open->WeaponView->ActionId(), product);
  EXPECT_TRUE(open->WeaponView->ActiveMode());
  EXPECT_TRUE(Shows(open->gameObject(), "Wrap/New"));
  EXPECT_FALSE(Shows(open->gameObject(), "Wrap/Perfect"));
  EXPECT_FALSE(high->WeaponView->ActiveMode()) << "dimmed below its level";
  EXPECT_FALSE(Shows(high->gameObject(), "Wrap/New"));
  EXPECT_FALSE(Shows(high->gameObject(), "Wrap/Perfect"));
  StepFrames(7);
  const float pulse = open->transform()->Find("Wrap/New")->localScale().x;
  EXPECT_GE(pulse, 0.9f);
  EXPECT_LE(pulse, 1.0f);

  // Once the recipe has made a perfect weapon, the badge gives way to the mark.
  CPlayerInfo::CForge::ForgeSummary made;
  made.RecipeId = open->Recipe()->m_id;
  made.Product = product;
  made.Count = 1;
  made.Quality4 = 1;
  forge->CacheForgeSummary(made);
  open->ReSetUp();
  EXPECT_FALSE(Shows(open->gameObject(), "Wrap/New"));
  EXPECT_TRUE(Shows(open->gameObject(), "Wrap/Perfect"));
}

// The detail names the weapon, shows each material with the player's count (red while short of
// what one weapon takes) and the amount, the coins (red while short), and lights the marks of the
// qualities the recipe has made.
TEST_F(ForgePagesTest, TheDetailShowsTheMaterialsOwnedAndTheQualitiesTheRecipeMade) {
  page->Go("Lobby/Forge", "ForgeRequest/ForgeItemList", std::make_shared<CSON>());
  StepFrames(3);
  CL_ForgeRequest_ItemList* list = page->RequestPage->ItemList.Get();
  ASSERT_TRUE(list && !list->CardRecipes().empty());
  auto recipe = list->CardRecipes().front();
  ASSERT_FALSE(recipe->m_material.empty());
  CPlayerInfo::CForge::ForgeSummary made;
  made.RecipeId = recipe->m_id;
  made.Product = recipe->m_product.str();
  made.Count = 2;
  made.Quality2 = 1;
  made.Quality4 = 1;
  CGlobalManager::PlayerInfo()->Forge()->CacheForgeSummary(made);
  list->SelectItem(recipe);
  auto* detail = list->transform()->Find("Detail")->gameObject()->GetComponent<CL_ForgeRequest_ItemDetail>();
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->RecipeData(), recipe);
  auto weapon = CDatabase::Action().GetData(recipe->m_product.str());
  EXPECT_EQ(WeaponPageRows::TextOf(detail->gameObject(), "Name"), weapon->m_name());

  ASSERT_TRUE(detail->_qualityHistory);
  const auto& marks = detail->_qualityHistory->_qualityHistoryMarker;
  ASSERT_EQ(marks.size(), 5u);
  for (size_t q = 0; q < marks.size(); ++q)
    EXPECT_EQ(marks[q]->color() == engine::Color::white(), q == 2 || q == 4) << "quality " << q;

  auto held = [](const std::string& id) {
    auto h = CPlayerInfo::CurrentInventory().GetAItemByItemId(id, CPlayerInfo::CInventory::EItemType::item,
                                                              CPlayerInfo::CInventory::EInventoryType::REGULAR);
    return h ? h->Quantity : 0;
  };
  ASSERT_GE(detail->ItemViews.size(), recipe->m_material.size());
  for (size_t i = 0; i < detail->ItemViews.size(); ++i) {
    SCOPED_TRACE(i);
    CItemView* view = detail->ItemViews[i].Get();
    ASSERT_NE(view, nullptr);
    if (i >= recipe->m_material.size()) {
      EXPECT_FALSE(view->gameObject()->activeSelf()) << "no material, no slot";
      continue;
    }
    const auto& m = recipe->m_material[i];
    EXPECT_TRUE(view->gameObject()->activeSelf());
    EXPECT_EQ(detail->ConsumeAmount[i]->text(), std::to_string(m.Quantity));
    EXPECT_EQ(view->count->text(), std::to_string(held(m.Item.str())));
    EXPECT_EQ(view->count->color(), held(m.Item.str()) < m.Quantity ? CL_ForgeRequest_ItemDetail::kShort : CL_ForgeRequest_ItemDetail::kEnough);
  }
  // The confirm dialog asks for the dust of the weapon's rarity and loads that dust's icon.
  ASSERT_NE(list->ConfirmDialog(), nullptr);
  EXPECT_EQ(list->ConfirmDialog()->PremiumDustItem(),
            CL_ForgeRequest_ItemList::DustCost(CPlayerInfo::CForge::EForgeType::PREMIUM, weapon->m_desc->m_rarity, 1).first);
  ASSERT_TRUE(list->ConfirmDialog()->PremiumDustImage);
  EXPECT_FALSE(list->ConfirmDialog()->PremiumDustImage->gameObject()->activeSelf()) << "hidden until its icon arrives";
  EXPECT_EQ(detail->Coin->text(), std::to_string(recipe->m_coin));
  EXPECT_EQ(detail->Coin->color(), held("_Item_GCoin_001") < recipe->m_coin ? CL_ForgeRequest_ItemDetail::kShort : CL_ForgeRequest_ItemDetail::kEnough);
}

TEST(ForgeRecipeCards, ALevelsRowIsTallEnoughForItsCardsFiveToALine) {
  struct {
    size_t cards;
    float height;
  } cases[] = {{1, 272.0f}, {5, 272.0f}, {6, 484.0f}, {10, 484.0f}, {11, 696.0f}};
  for (const auto& c : cases) {
    CL_ForgeRequest_ItemListScrollViewItemData row;
    row.SubItemDataList.resize(c.cards);
    EXPECT_EQ(row.CustomSlotSize(0, {100.0f, 100.0f}), (engine::Vector2{770.0f, c.height})) << c.cards;
  }
}

// A recipe named by the address is scrolled to and selected once its card shows; an unknown one
// finds nothing, and a place outside the list holds no card.
TEST_F(ForgePagesTest, TheRecipeListScrollsToTheRecipeItIsOpenedWith) {
  page->Go("Lobby/Forge", "ForgeRequest/ForgeItemList", std::make_shared<CSON>());
  StepFrames(3);
  CL_ForgeRequest_ItemList* list = page->RequestPage->ItemList.Get();
  ASSERT_TRUE(list && list->ScrollViewLayout);
  const auto& rows = list->CurrentScrollViewData();
  ASSERT_GE(rows.size(), 3u) << "the furnace tab spans three levels";
  EXPECT_EQ(list->ScrollViewLayout->ScrollToRecipe("_Recipe_Nowhere", false), (std::pair<int32_t, int32_t>{-1, -1}));
  EXPECT_EQ(list->ScrollViewLayout->GetItem(static_cast<int32_t>(rows.size()), 0), nullptr);
  EXPECT_EQ(list->ScrollViewLayout->GetItem(0, 99), nullptr);
  const int32_t last = static_cast<int32_t>(rows.size()) - 1;
  const std::string wanted = rows[static_cast<size_t>(last)]->SubItemDataList.back()->Recipe->m_id.str();
  auto cson = std::make_shared<CSON>();
  cson->SetString("ForgeRecipeId", wanted);
  page->Go("Lobby/Forge", "ForgeRequest/ForgeItemList", cson);
  ASSERT_TRUE(StepUntil([&] { return list->Selected() && list->Selected()->m_id == wanted; }));
  EXPECT_NE(list->ScrollViewLayout->GetItem(last, static_cast<int32_t>(rows[static_cast<size_t>(last)]->SubItemDataList.size()) - 1),
            nullptr);
}

TEST(ForgeRecipeCards, TheNewBadgePulsesBetweenNineTenthsAndFullTwiceASecond) {
  struct {
    float t, scale;
  } cases[] = {{0.0f, 0.9f}, {0.125f, 0.9707107f}, {0.25f, 1.0f}, {0.5f, 0.9f}, {0.75f, 1.0f}, {10.0f, 0.9f}};
  for (const auto& c : cases) EXPECT_NEAR(CL_ForgeRequest_ItemListItem::NewBadgeScale(c.t), c.scale, 1e-4f) << c.t;
}

// With no class switched on, the recipes of every class the buttons name are listed; a class
// switched on lists only the recipes whose weapon has it, and switched off again lists them all.
TEST_F(ForgePagesTest, TheClassButtonsNarrowTheRecipesToTheirClass) {
  page->Go("Lobby/Forge", "ForgeRequest/ForgeItemList", std::make_shared<CSON>());
  StepFrames(3);
  CL_ForgeRequest_ItemList* list = page->RequestPage->ItemList.Get();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Filter.size(), 6u) << "the sample's page has a button per class";
  auto listed = [&] {
    std::vector<std::string> ids;
    for (int32_t tab = 0; tab < CL_ForgeRequest_ItemList::kTabs; ++tab)
      for (const auto& r : list->TabRecipes(tab)) ids.push_back(r->m_id.str());
    return ids;
  };
  auto hasClass = [](const std::string& recipeId, const std::string& unitClass) {
    auto weapon = CDatabase::Action().GetData(CDatabase::Recipe().GetData(recipeId)->m_product.str());
    for (const auto& c : weapon->m_desc->m_unitClass)
      if (c == unitClass) return true;
    return false;
  };
  const auto all = listed();
  ASSERT_FALSE(all.empty());
  size_t narrowed = 0;
  for (const auto& ref : list->Filter) {
    CL_ForgeRequest_ItemList_FilterItem* item = ref.Get();
    ASSERT_NE(item, nullptr);
    SCOPED_TRACE(item->Filter);
    engine::PointerEventData click;
    item->Button->OnPointerClick(click);
    EXPECT_TRUE(item->Active());
    const auto some = listed();
    size_t expected = 0;
    for (const auto& id : all) expected += hasClass(id, item->Filter);
    EXPECT_EQ(some.size(), expected);
    for (const auto& id : some) EXPECT_TRUE(hasClass(id, item->Filter)) << id;
    narrowed += some.size() < all.size();
    item->Button->OnPointerClick(click);
    EXPECT_FALSE(item->Active());
    EXPECT_EQ(listed(), all);
  }
  EXPECT_GT(narrowed, 0u) << "the sample's recipes span more than one class";
}

// The tutorial reaches the slots, the collect-all button, the make button and the confirm's pay button of the page as
// the sample builds it, each reference driving the very button the page listens to.
TEST_F(ForgePagesTest, TheTutorialReferencesSitOnTheSlotsAndTheMakePayAndCollectButtons) {
  page->Go("Lobby/Forge", "ForgeRequest", std::make_shared<CSON>());
  StepFrames(3);
  CL_ForgeRequest* request = page->RequestPage.Get();
  ASSERT_NE(request, nullptr);
  struct Case {
    engine::GameObject* button;
    std::string id;
  };
  std::vector<Case> cases;
  // Each slot's start button carries its place; the locked row has none.
  const auto& slots = request->RequestList->Requests;
  ASSERT_GE(slots.size(), 2u);
  for (size_t i = 0; i < slots.size(); ++i)
    cases.push_back({slots[i]->ForgeRequestButton()->gameObject(), "ForgeRequestListItem_" + std::to_string(i)});
  engine::Transform* collect = request->transform()->Find("CollectAll");
  ASSERT_NE(collect, nullptr);
  cases.push_back({collect->gameObject(), "ForgeGetButton"});
  page->Go("Lobby/Forge", "ForgeRequest/ForgeItemList", std::make_shared<CSON>());
  StepFrames(3);
  CL_ForgeRequest_ItemList* list = request->ItemList.Get();
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->ConfirmDialog(), nullptr);
  engine::Transform* make = list->transform()->Find("Detail/Make");
  engine::Transform* pay = list->ConfirmDialog()->transform()->Find("Panel/Normal");
  ASSERT_NE(make, nullptr);
  ASSERT_NE(pay, nullptr);
  cases.push_back({make->gameObject(), "ForgeMakeButton"});
  cases.push_back({pay->gameObject(), "ForgePayAndStartCraftButton"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_NE(c.button, nullptr);
    auto* ref = c.button->GetComponent<QvTutorialCUIUGUIButtonRef>();
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->ID, c.id);
    EXPECT_EQ(ref->Button(), c.button->GetComponent<CUI_UGUIButton>());
    EXPECT_NE(ref->Button(), nullptr);
  }
}

TEST(ForgeConfirmTimes, PremiumAndTopTakeTheirShareRoundedUpAndHoursAreNotFolded) {
  using Dialog = CL_ForgeRequest_ConfirmDialog;
  using E = Dialog::EForgeType;
  struct Case {
    int64_t seconds;
    const char *premium, *top;
  } cases[] = {
      {2 * 3600, "01:36:00", "00:48:00"},
      {7, "00:00:06", "00:00:03"},  // 5.6 and 2.8 rounded up
      {30 * 3600, "24:00:00", "12:00:00"},
      {70 * 3600, "56:00:00", "28:00:00"},
  };
  for (const auto& c : cases) {
    const std::chrono::milliseconds t(c.seconds * 1000);
    EXPECT_EQ(Dialog::ForgeSeconds(t, E::NORMAL), c.seconds);
    EXPECT_EQ(Dialog::TimeText(Dialog::ForgeSeconds(t, E::PREMIUM)), c.premium) << c.seconds;
    EXPECT_EQ(Dialog::TimeText(Dialog::ForgeSeconds(t, E::TOP)), c.top) << c.seconds;
  }
}

TEST_F(ForgePagesTest, TheMakeButtonOpensTheConfirmDialogWithTheCountsTheSlotsAllow) {
  page->Go("Lobby/Forge", "ForgeRequest/ForgeItemList", std::make_shared<CSON>());
  StepFrames(3);
  CL_ForgeRequest_ItemList* list = page->RequestPage->ItemList.Get();
  ASSERT_NE(list, nullptr);
  ASSERT_FALSE(list->CardRecipes().empty());
  auto recipe = list->CardRecipes().front();
  list->SelectItem(recipe);
  CL_ForgeRequest_ConfirmDialog* dialog = list->ConfirmDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->Showing());
  auto* forge = CGlobalManager::PlayerInfo()->Forge().get();
  const int32_t free = forge->MaxForgeRequest() - static_cast<int32_t>(forge->GetAllForgeRequest().size());
  ASSERT_GT(free, 1);
  // This player holds no materials: the greyed make button, and a dialog that still offers every
  // free slot (the list's checks say what is missing when a type is chosen).
  EXPECT_FALSE(Shows(list->gameObject(), "Detail/Make"));
  EXPECT_TRUE(Shows(list->gameObject(), "Detail/DisabledMake"));
  EXPECT_EQ(dialog->Max(), free);
  EXPECT_EQ(dialog->SliderControl()->MinValue(), 1);
  EXPECT_EQ(dialog->SliderControl()->MaxValue(), free);
  dialog->Show(true, false);
  dialog->SetForgeCount(2);
  EXPECT_EQ(dialog->ForgeCount(), 2);
  engine::GameObject* root = dialog->gameObject();
  ASSERT_FALSE(recipe->m_material.empty());
  EXPECT_EQ(WeaponPageRows::TextOf(root, "Panel/Material0/Amount"), std::to_string(recipe->m_material.begin()->Quantity * 2));
  EXPECT_EQ(WeaponPageRows::TextOf(root, "Panel/Coin"), std::to_string(recipe->m_coin * 2));
  // The normal forge's time reads as the premium and top ones and as a running slot's, whatever
  // short form the recipe writes it in.
  ASSERT_EQ(recipe->m_time.str(), "0:30") << "the sample's first recipe writes its time short";
  EXPECT_EQ(WeaponPageRows::TextOf(root, "Panel/Normal/Time"), "00:30:00");
  EXPECT_EQ(WeaponPageRows::TextOf(root, "Panel/Premium/Time"), "00:24:00");
  EXPECT_EQ(CL_ForgeRequest::RemainingText(std::chrono::minutes(30)), "00:30:00");
  // Each shown held amount, white, or red when short, reads on what lies under it: the dialog's
  // panel is cream.
  engine::Image* panel = root->transform()->Find("Panel")->gameObject()->GetComponent<engine::Image>();
  ASSERT_NE(panel, nullptr);
  auto heldAmountsRead = [&](const char* holding, engine::Color ink) {
    dialog->SetForgeCount(2);
    engine::Canvas::ForceUpdateCanvases();
    for (int i = 0; i < 3; ++i) {
      engine::Transform* row = root->transform()->Find("Panel/Material" + std::to_string(i));
      if (!row || !row->gameObject()->activeInHierarchy()) continue;
      auto* owned = row->Find("Owned")->gameObject()->GetComponent<engine::Text>();
      ASSERT_NE(owned, nullptr);
      EXPECT_EQ(owned->color(), ink) << holding << ": material " << i; 
      const engine::Rect at = engine::CanvasLayout::ScreenRectOf(owned->rectTransform());
      const float x = at.x + at.width / 2, y = at.y + at.height / 2;
      engine::Color under = panel->color();
      for (int c = 0; c < row->childCount() && row->GetChild(c) != owned->transform(); ++c) {
        auto* plate = row->GetChild(c)->gameObject()->GetComponent<engine::Image>();
        if (!plate || !plate->enabled() || !plate->gameObject()->activeInHierarchy() || plate->color().a < 0.9f) continue;
        const engine::Rect r = engine::CanvasLayout::ScreenRectOf(plate->rectTransform());
        if (x >= r.xMin() && x <= r.xMax() && y >= r.yMin() && y <= r.yMax()) under = plate->color();
      }
      EXPECT_GE(engine::testing::readcheck::ContrastRatio(owned->color(), under), engine::testing::readcheck::kLeastTextContrast)
          << holding << ": the held amount of material " << i;
    }
  };
  heldAmountsRead("none held", engine::Color{1, 0, 0, 1});
  for (const auto& m : recipe->m_material) {
    CPlayerInfo::CInventory::SavedItem item;
    item.InvId = "inv-" + m.Item.str();
    item.ItemId = m.Item.str();
    item.Quantity = m.Quantity * 2;
    CGlobalManager::PlayerInfo()->Inventory()->CacheItem(item, CPlayerInfo::CInventory::EItemType::item,
                                                         CPlayerInfo::CInventory::EInventoryType::REGULAR);
  }
  heldAmountsRead("enough held", engine::Color{1, 1, 1, 1});
  dialog->SetForgeCount(2);
  dialog->SetForgeCount(0);
  EXPECT_EQ(dialog->ForgeCount(), 1) << "0 and below read as one";
  // Hiding the detail hides the dialog with it.
  list->SelectItem(recipe);
  EXPECT_FALSE(dialog->Showing());

  // No free slot: the slider's range is 1 to 0 and the three forge buttons are off.
  for (int32_t i = 0; i < free; ++i) Running("full" + std::to_string(i), recipe->m_id.str(), std::chrono::minutes(1), std::chrono::minutes(60));
  list->SelectItem(recipe);
  EXPECT_EQ(dialog->Max(), 0);
  EXPECT_EQ(dialog->SliderControl()->MaxValue(), 0);
  for (const char* path : {"Panel/Normal", "Panel/Premium", "Panel/Top"})
    EXPECT_FALSE(root->transform()->Find(path)->gameObject()->GetComponent<CUI_UGUIButton>()->IsEnabled()) << path;
  EXPECT_TRUE(Shows(root, "Panel/NoSlot"));
}

TEST(ForgeCoverIcons, IconsComeToRestSpreadEvenlyOverTheFurnace) {
  using Cover = CL_ForgeRequest_RequestListItemCoverAnimationController;
  EXPECT_FLOAT_EQ(Cover::IconRestX(0, 3), -198.5f);
  EXPECT_FLOAT_EQ(Cover::IconRestX(1, 3), -154.0f);
  EXPECT_FLOAT_EQ(Cover::IconRestX(2, 3), -109.5f);
  EXPECT_FLOAT_EQ(Cover::IconRestX(0, 1), -154.0f);
}

TEST_F(ForgePagesTest, ANewRequestPlaysTheCoverOnceAndTheCoverEndsOnTime) {
  Running("7", "_Recipe_Shot", std::chrono::minutes(10), std::chrono::minutes(120));
  CL_ForgeRequest* request = page->RequestPage.Get();
  ASSERT_NE(request, nullptr);
  // The page is set up again with "7" running, as when it is loaded after "7" was made.
  auto setUp = manager->StartCoroutine(request->SetUp());
  ASSERT_TRUE(StepUntil([&] { return setUp.IsDone(); }));
  page->Go("Lobby/Forge", "ForgeRequest", std::make_shared<CSON>());
  StepFrames(3);
  // Requests already there when the page was set up play nothing.
  EXPECT_FALSE(Shows(Rows(request)[0], "Cover"));
  Running("9", "_Recipe_Shot", std::chrono::minutes(0), std::chrono::minutes(120));
  request->SetRequestList();
  engine::GameObject* row = Rows(request)[1];
  ASSERT_TRUE(Shows(row, "Cover"));
  auto* cover = row->transform()->Find("Cover")->gameObject()->GetComponent<CL_ForgeRequest_RequestListItemCoverAnimationController>();
  ASSERT_NE(cover, nullptr);
  EXPECT_TRUE(cover->Playing());
  // The icons are waited for within a bound; then the cover runs and uncovers the request.
  ASSERT_TRUE(StepUntil([&] { return !Shows(row, "Cover"); }));
  EXPECT_EQ(cover->sfx.id, "sfx_forge_furnace") << "the template gives the cover its sound";
  request->SetRequestList();
  EXPECT_FALSE(Shows(Rows(request)[1], "Cover")) << "a request plays its cover once";

  // The cover's own timing, with three icons: done 7.25 s plus 3/14 s after it starts; a second
  // run with fewer icons reuses the ones made.
  engine::GameObject* other = Rows(request)[1];
  Item(request, 1)->SetUp(1, request->RequestList.Get(), Item(request, 1)->ForgeRequest(), true, false);
  auto* timed = other->transform()->Find("Cover")->gameObject()->GetComponent<CL_ForgeRequest_RequestListItemCoverAnimationController>();
  ASSERT_TRUE(StepUntil([&] { return !timed->Playing(); }));
  auto sprite = std::make_shared<engine::Sprite>();
  timed->allMaterials = {sprite, sprite, sprite};
  other->transform()->Find("Cover")->gameObject()->SetActive(true);
  timed->PlayAnimation();
  StepFrames(465);
  EXPECT_TRUE(Shows(other, "Cover"));
  EXPECT_TRUE(timed->Playing());
  StepFrames(3);
  EXPECT_FALSE(timed->Playing());
  const size_t icons = timed->allMovableItemImages.size();
  EXPECT_EQ(icons, 3u);
  timed->allMaterials = {sprite, sprite};
  timed->PlayAnimation();
  EXPECT_EQ(timed->allMovableItemImages.size(), icons);
  timed->allMaterials = {sprite, sprite, sprite, sprite};
  timed->PlayAnimation();
  EXPECT_EQ(timed->allMovableItemImages.size(), 4u);
}

TEST_F(ForgePagesTest, TheUnlockEndsAfterFivePointTwoSecondsWithTheLockGone) {
  page->Go("Lobby/Forge", "ForgeRequest", std::make_shared<CSON>());
  StepFrames(3);
  CL_ForgeRequest* request = page->RequestPage.Get();
  ASSERT_NE(request->RequestList->LockedItem(), nullptr) << "the new player can buy a slot";
  engine::GameObject* row = request->RequestList->LockedItem()->gameObject();
  bool unlocked = false;
  request->RequestList->LockedItem()->OnSlotUnlocked([&unlocked] { unlocked = true; });
  ASSERT_TRUE(Shows(row, "Lock"));
  auto* lock = row->transform()->Find("Lock")->gameObject()->GetComponent<CL_ForgeRequest_RequestListItemLockAnimationController>();
  ASSERT_NE(lock, nullptr);
  StepFrames(322);
  EXPECT_TRUE(lock->Playing());
  EXPECT_TRUE(Shows(row, "Lock"));
  EXPECT_FALSE(unlocked);
  StepFrames(6);
  EXPECT_FALSE(lock->Playing());
  EXPECT_TRUE(unlocked) << "the unlock hands the row back when it ends";
  EXPECT_FALSE(lock->Lock->enabled()) << "the lock vanished before the end";
  // The template gives the unlock its sound (this fixture loads no bundle to hear it from).
  EXPECT_EQ(lock->sfx.id, "sfx_forge_slot_unlocked");
}

TEST_F(ForgePagesTest, TheFurnaceCounterRollsThroughEveryLevelToTheNewExperience) {
  page->Go("Lobby/Forge", "ForgeRequest", std::make_shared<CSON>());
  StepFrames(3);
  engine::Transform* t = page->RequestPage->transform()->Find("FurnaceLevel");
  ASSERT_NE(t, nullptr);
  auto* panel = t->gameObject()->GetComponent<CL_ForgeRequest_FurnaceLevel>();
  ASSERT_NE(panel, nullptr);
  // Settled values: the level and the experience within it over the level's span.
  struct Case {
    float exp;
    const char *level, *within;
  } cases[] = {{0, "Furnace Lv. 1", "0/62"}, {556, "Furnace Lv. 4", "0/432"}, {5000, "Furnace Lv. 10", "0/1173"}};
  for (const auto& c : cases) {
    panel->expFrom = c.exp;
    panel->SetForgeLevel(c.exp);
    EXPECT_EQ(panel->ForgeLevelNumber->text(), c.level) << c.exp;
    EXPECT_EQ(panel->ForgeExpNumber->text(), c.within) << c.exp;
  }
  // From 400 to 1100: levels 3, 4 and 5 in turn, the bar starting again at each new level.
  panel->expFrom = 400;
  panel->SetForgeLevel(1100);
  std::vector<std::string> levels{panel->ForgeLevelNumber->text()};
  int32_t restarts = 0;
  float last = panel->Progress();
  for (int i = 0; i < 200 && panel->expFrom != panel->expTo; ++i) {
    StepFrames(1);
    if (panel->ForgeLevelNumber->text() != levels.back()) {
      levels.push_back(panel->ForgeLevelNumber->text());
      if (panel->Progress() < last) ++restarts;
    }
    last = panel->Progress();
  }
  EXPECT_EQ(levels, (std::vector<std::string>{"Furnace Lv. 3", "Furnace Lv. 4", "Furnace Lv. 5"}));
  EXPECT_EQ(restarts, 2);
  EXPECT_EQ(panel->ForgeExpNumber->text(), "112/556");
}

TEST_F(ForgePagesTest, ANewFurnaceLevelIsAnnouncedWithTheRecipesItOpensAndThenTheWeaponsFollow) {
  page->Go("Lobby/Forge", "ForgeRequest", std::make_shared<CSON>());
  StepFrames(3);
  CL_ForgeRequest* request = page->RequestPage.Get();
  ASSERT_NE(request, nullptr);
  QvForgeNewLevelUnlockedPrefab* announcement = request->ForgeNewLevelUnlockedPrefab();
  ASSERT_NE(announcement, nullptr) << "the page's template holds the announcement";
  EXPECT_FALSE(announcement->gameObject()->activeSelf());
  ASSERT_NE(request->FurnaceHistory(), nullptr);

  const auto opened = CL_ForgeRequest::FurnaceProductsOfLevel(2);
  ASSERT_FALSE(opened.empty()) << "the sample's furnace recipes of level 2";
  for (const auto& r : CDatabase::Recipe().GetAllData())
    if (r && r->m_furnaceLevel == 2 && r->m_category.str() == "Furnace" && r->m_type.str() == "Furnace")
      EXPECT_NE(std::find(opened.begin(), opened.end(), r->m_product.str()), opened.end()) << r->m_id.view();

  request->OnForgeOnOnForgeLevelUp(1, 2, 2, 3);
  StepFrames(3);
  EXPECT_TRUE(announcement->gameObject()->activeSelf());
  EXPECT_EQ(announcement->transform()->parent(), nullptr) << "played at the scene's root, over every page";
  EXPECT_EQ(announcement->_DataCache.newestForgeLevel, 2);
  EXPECT_TRUE(announcement->_DataCache.shouldIncreaseForgeSlotByOne);
  EXPECT_EQ(announcement->_DataCache.weaponViewIDList, opened);
  EXPECT_EQ(WeaponPageRows::TextOf(announcement->gameObject(), "Content/From"), "1");
  EXPECT_EQ(WeaponPageRows::TextOf(announcement->gameObject(), "Content/To"), "2");
  engine::Transform* spawn = announcement->transform()->Find("Content/Cards/Spawn");
  ASSERT_NE(spawn, nullptr);
  EXPECT_EQ(spawn->childCount(), static_cast<int32_t>(opened.size()));

  // The playback of the redeemed weapons hands them to the history a second apart, and stops once
  // the player leaves the requests.
  request->PlayForgeHistory({{"101", {{"Forge", 100}}}, {"102", {}}, {"103", {}}});
  StepFrames(1);
  EXPECT_EQ(request->FurnaceHistory()->Handed().size(), 1u);
  Step(0.6f);
  Step(0.6f);
  EXPECT_EQ(request->FurnaceHistory()->Handed().size(), 2u);
  manager->OnPageChanged("Lobby/Forge/ForgeRequest/ForgeItemList", std::make_shared<CSON>());
  EXPECT_FALSE(request->ShowHistory());
  for (int i = 0; i < 4; ++i) Step(0.6f);
  EXPECT_EQ(request->FurnaceHistory()->Handed().size(), 2u) << "the rest is skipped";
  EXPECT_EQ(request->FurnaceHistory()->Handed()[0].Exp.front().Exp, 100);
}

TEST_F(ForgePagesTest, RedeemedWeaponsAreRevealedOneAfterAnotherOverTheForgeWithTheirExperience) {
  page->Go("Lobby/Forge", "ForgeRequest", std::make_shared<CSON>());
  StepFrames(3);
  CL_ForgeRequest* request = page->RequestPage.Get();
  ASSERT_NE(request, nullptr);
  auto* inventory = CGlobalManager::PlayerInfo()->WeaponInventory().get();
  if (!Qv_CharGraphicsManager::Current()) engine::GameObject::Create("CharGraphics")->AddComponent<Qv_CharGraphicsManager>();
  const struct {
    const char* invId;
    int32_t quality;
  } forged[] = {{"w1", 4}, {"w2", 0}, {"w3", 3}};
  for (const auto& f : forged) {
    CPlayerInfo::CWeaponInventory::SavedWeapon w;
    w.InvId = f.invId;
    w.ActionId = "_Action_Slash";
    w.Quality = f.quality;
    inventory->CacheWeapon(w);
  }
  // "gone" was taken apart before its reveal: it is passed over.
  request->PlayForgeHistory({{"w1", {{"Forge", 100}, {"FirstCraft", 30}, {"HighestQualityCraft", 30}}},
                             {"gone", {{"Forge", 5}}},
                             {"w2", {}},
                             {"w3", {{"Forge", 7}}}});
  StepFrames(2);
  auto* queue = QvWeaponCreateAnimationPlayerQueueManager::Instance();
  ASSERT_NE(queue, nullptr) << "the forge view builds its reveal set";
  QvWeaponCreateAnimationPlayer* player = queue->playerScript.Get();
  ASSERT_NE(player, nullptr);
  EXPECT_FALSE(player->allowFrameBufferWrapperMSAA);
  ASSERT_TRUE(player->iPhoneXSafeAreaHelper) << "the set hands the forge's safe area to the player";
  EXPECT_TRUE(queue->isStillRunningAnimation);
  StepFrames(40);
  // The reveal's scissor window is on and follows the safe area: a notch taking a tenth of the
  // width lowers its camera by two units.
  ASSERT_TRUE(player->scissorRectMask);
  EXPECT_TRUE(player->scissorRectMask->enabled());
  engine::Screen::SetSafeArea(engine::Rect(36.0f, 0.0f, 648.0f, 1280.0f));
  player->iPhoneXSafeAreaHelper->ApplySafeArea();
  EXPECT_NEAR(player->scissorRectMask->transform()->localPosition().y, -2.0f, 1e-4f);
  engine::Screen::SetSafeArea(engine::Rect(0.0f, 0.0f, 720.0f, 1280.0f));
  // The plate's sprites: the top quality's background and the decoration of quality level 3 at
  // the weapon's rarity level.
  EXPECT_EQ(player->PlateBackgroundName(), "WeaponPlateBG_3");
  EXPECT_EQ(player->PlateDecorationName(),
            "WeaponPlateDeco_" + std::to_string(3 + 4 * QvWeaponCreateAnimationPlayer::RarityLevel03(
                                                        CDatabase::Action().GetData("_Action_Slash")->m_desc->m_rarity)));
  // The model keeps turning while its card is up.
  ASSERT_TRUE(player->weaponRoot);
  const float turned = player->weaponRoot->transform()->localEulerAngles().y;
  StepFrames(2);
  EXPECT_NE(player->weaponRoot->transform()->localEulerAngles().y, turned);
  // The top quality: its glow, the black flash and every card effect.
  EXPECT_TRUE(player->containerRoot->activeSelf());
  EXPECT_EQ(player->LastParticle(), "onShowWeaponParticle_5Star");
  EXPECT_EQ(player->LastSound(), "weaponGet5Star");
  ASSERT_TRUE(player->weaponViewRef);
  EXPECT_EQ(player->weaponViewRef->transform()->parent(), player->weaponViewGOLocalTransformParentForLobbyCraft.Get());
  EXPECT_TRUE(player->RainbowStar());
  EXPECT_EQ(player->qualityText->text(), "Perfect");
  ASSERT_NE(Qv_CharGraphicsManager::Current(), nullptr);
  EXPECT_TRUE(Qv_CharGraphicsManager::Current()->forceUse2PassZPrePassTransparent);
  // The burst shook the screen.
  ASSERT_TRUE(player->ShockWaveCaller);
  EXPECT_GE(player->ShockWaveCaller->Starts(), 1);
  // The title's words stand in a row, each where the widths of those before it end.
  auto* title = QvWeaponCraftInLobbyTitleWordAnimationPlayer::Instance();
  ASSERT_NE(title, nullptr);
  ASSERT_TRUE(title->root);
  ASSERT_EQ(title->root->transform()->childCount(), 2);
  const auto* words = title->DataOf("en");
  ASSERT_NE(words, nullptr);
  EXPECT_FLOAT_EQ(title->root->transform()->localPosition().x, words->titleXOffset);
  EXPECT_FLOAT_EQ(title->root->transform()->GetChild(1)->localPosition().x, words->wordList[0].wordWidth);
  EXPECT_FLOAT_EQ(title->root->transform()->GetChild(1)->localScale().x, 1.0f);
  // Two experience boxes at their places; the third gain is not shown.
  auto* exp = QvWeaponCraftInLobbyExpAnimationPlayer::Instance();
  ASSERT_NE(exp, nullptr);
  ASSERT_EQ(exp->expBoxes.size(), 2u);
  EXPECT_EQ(exp->expBoxes[0]->text->text(), "Forge EXP +100");
  EXPECT_EQ(exp->expBoxes[1]->text->text(), "First forge +30");
  EXPECT_FLOAT_EQ(exp->expBoxes[1]->transform()->localPosition().y, exp->highestQualitySpawnPos->localPosition().y);
  // A press does not end a forge reveal.
  engine::InputSystem::mouse().Press("leftButton");
  StepFrames(1);
  engine::InputSystem::mouse().Release("leftButton");
  StepFrames(1);
  EXPECT_TRUE(player->InCardStep());
  EXPECT_FALSE(player->IsWaitingForTap());

  // The next job cuts the first short: the weapon that is gone shows nothing and the queue rests.
  ASSERT_TRUE(StepUntil([&] { return request->FurnaceHistory()->Handed().size() == 2u; }));
  StepFrames(1);
  EXPECT_FALSE(queue->isStillRunningAnimation);
  EXPECT_FALSE(player->containerRoot->activeSelf());
  EXPECT_FALSE(player->weaponViewRef);
  // w2 starts from there; a job without experience clears the earlier boxes and shows none.
  ASSERT_TRUE(StepUntil([&] { return request->FurnaceHistory()->Handed().size() == 3u; }));
  StepFrames(40);
  EXPECT_EQ(queue->_currentForgeInfo.WeaponInvId, "w2");
  EXPECT_TRUE(queue->isStillRunningAnimation);
  EXPECT_EQ(player->LastParticle(), "") << "a poor weapon has no glow";
  EXPECT_EQ(player->LastSound(), "weaponGet");
  EXPECT_FALSE(player->RainbowStar());
  EXPECT_FALSE(player->WhiteScanLine());
  EXPECT_EQ(player->qualityText->text(), "Poor");
  EXPECT_TRUE(exp->expBoxes.empty());
  ASSERT_TRUE(StepUntil([&] { return request->FurnaceHistory()->Handed().size() == 4u; }));
  StepFrames(40);
  EXPECT_EQ(queue->_currentForgeInfo.WeaponInvId, "w3");
  EXPECT_TRUE(player->WhiteScanLine());
  EXPECT_FALSE(player->RainbowScanLine());
  ASSERT_EQ(exp->expBoxes.size(), 1u);
  engine::Ref<engine::GameObject> box(exp->expBoxes[0]->gameObject());
  // The last reveal stays; its box leaves by itself about 2.7 s after it came.
  for (int i = 0; i < 6; ++i) Step(0.25f);
  EXPECT_TRUE(box);
  for (int i = 0; i < 4; ++i) Step(0.25f);
  EXPECT_FALSE(box);
  EXPECT_TRUE(player->InCardStep());
  // Only one card at a time under the forge's card place.
  EXPECT_EQ(player->weaponViewGOLocalTransformParentForLobbyCraft->childCount(), 1);

  // Leaving the history ends the reveal at once; showing it again starts nothing.
  engine::Ref<engine::GameObject> shownTitle = title->root;
  request->FurnaceHistory()->Show(false, false);
  EXPECT_FALSE(queue->isStillRunningAnimation);
  EXPECT_FALSE(title->root);
  // The cut reveal gives the depth pre-pass back.
  EXPECT_FALSE(Qv_CharGraphicsManager::Current()->forceUse2PassZPrePassTransparent);
  StepFrames(1);
  EXPECT_FALSE(shownTitle);
  EXPECT_FALSE(player->containerRoot->activeSelf());
  EXPECT_FALSE(player->weaponViewRef);
  request->FurnaceHistory()->Show(true, false);
  StepFrames(3);
  EXPECT_FALSE(queue->isStillRunningAnimation);
  EXPECT_FALSE(player->containerRoot->activeSelf());
  // A later job starts from idle.
  request->FurnaceHistory()->AddHistory({"w2", {}});
  EXPECT_TRUE(queue->isStillRunningAnimation);
  StepFrames(5);
  EXPECT_TRUE(player->containerRoot->activeSelf());
}

}  // namespace

// The reveal without forge jobs: each end starts the next weapon of the list, last first, with a
// quality of its own and the sample experience; the list's end or a press of space stops it all.
TEST_F(ForgePagesTest, TheDummyTriggerRevealsItsListOneAfterAnotherUntilItEndsOrSpaceIsPressed) {
  page->Go("Lobby/Forge", "ForgeRequest", std::make_shared<CSON>());
  StepFrames(3);
  CL_ForgeRequest* request = page->RequestPage.Get();
  ASSERT_TRUE(request && request->FurnaceHistory());
  if (!Qv_CharGraphicsManager::Current()) engine::GameObject::Create("CharGraphics")->AddComponent<Qv_CharGraphicsManager>();
  request->FurnaceHistory()->Show(true, false);
  StepFrames(2);
  auto* queue = QvWeaponCreateAnimationPlayerQueueManager::Instance();
  ASSERT_NE(queue, nullptr);
  QvWeaponCreateAnimationPlayer* player = queue->playerScript.Get();
  ASSERT_NE(player, nullptr);
  int32_t finished = 0;
  player->OnFullyFinished.Add([&] { ++finished; });

  engine::GameObject* holder = engine::GameObject::Create("DummyTrigger");
  holder->SetActive(false);
  auto* trigger = holder->AddComponent<QvWeaponCreateAnimationPlayerDummyTrigger>();
  trigger->playerScript = engine::Ref<QvWeaponCreateAnimationPlayer>(player);
  trigger->weaponIDList = {"_Action_Slash", "_Action_Slash", "_Action_Slash"};
  engine::Random::InitState(11);
  holder->SetActive(true);
  EXPECT_EQ(trigger->weaponIDListClone.size(), 2u) << "the first reveal took the last id";
  // The sample gains start with the reveal (the forge's own queue, also listening here, later
  // puts its empty job's gains in their place).
  auto* exp = QvWeaponCraftInLobbyExpAnimationPlayer::Instance();
  ASSERT_NE(exp, nullptr);
  ASSERT_EQ(exp->expBoxes.size(), 2u);
  EXPECT_EQ(exp->expBoxes[0]->text->text(), "First forge +30");
  StepFrames(40);
  EXPECT_TRUE(player->InCardStep());
  const std::string shown = player->qualityText->text();
  EXPECT_TRUE(shown == "Poor" || shown == "Normal" || shown == "Good" || shown == "Great" || shown == "Perfect") << shown;

  // Each end starts the next; the end of the last stops everything, and nothing restarts it.
  player->EarlyExitNow();
  EXPECT_EQ(trigger->weaponIDListClone.size(), 1u);
  player->EarlyExitNow();
  EXPECT_TRUE(trigger->weaponIDListClone.empty());
  const int32_t before = finished;
  player->EarlyExitNow();
  EXPECT_EQ(finished, before + 2) << "the list's end stops the player once more";
  StepFrames(5);
  EXPECT_FALSE(player->containerRoot->activeSelf());
  player->EarlyExitNow();
  StepFrames(5);
  EXPECT_FALSE(player->containerRoot->activeSelf());

  // Switched on again it starts over; space stops it at once.
  holder->SetActive(false);
  holder->SetActive(true);
  EXPECT_EQ(trigger->weaponIDListClone.size(), 2u);
  StepFrames(20);
  EXPECT_TRUE(player->containerRoot->activeSelf());
  engine::InputSystem::keyboard().Tap("space");
  StepFrames(2);
  EXPECT_TRUE(trigger->weaponIDListClone.empty());
  EXPECT_FALSE(player->containerRoot->activeSelf());
  EXPECT_FALSE(player->InCardStep());
  engine::Object::Destroy(holder);
}
