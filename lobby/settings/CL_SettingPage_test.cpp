/*
 * Drives the settings page in a lobby that is logged in to a local game server. The fixture builds
 * the lobby and loads the texts; a page test then calls Open first, because the helpers that look
 * up entries read the page pointer it stores. Much of the work takes several frames, so the tests
 * press a button, step until a condition holds, and then compare labels, stored settings, open
 * boxes or addresses. One test checks only the slider arithmetic and needs no fixture.
 */
#include "lobby/settings/CL_SettingPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/RuntimeServices.h"
#include "core/device/CPlayerPrefs.h"
#include "engine/app/Screen.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/EventSystem.h"
#include "engine/assets/ObjectTemplate.h"
#include "lobby/settings/QvGraphicsSettingUIForPlayer.h"
#include "engine/app/Resources.h"
#include "engine/app/Application.h"
#include "lobby/shell/LobbyShellTestSupport.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_ResourcesBar.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CL_WebUrlButton.h"
#include "lobby/shell/CL_WebViewQuestionnaireButton.h"
#include "engine/ui/Text.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "engine/testing/ReadCheck.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/PlayerServerTestSupport.h"
#include "data/CLocalizationManager.h"
#include "core/device/CPlayerSetting.h"
#include "services/CPlayerSetting_GameSetting.h"
#include "lobby/settings/CUI_GameSetting.h"
#include "lobby/settings/CreditController.h"
#include "services/audio/CAudioManager.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/popups/CUI_TextBox.h"
#include "ui/popups/CUI_Utility.h"

namespace {

using EItemType = CPlayerInfo::CInventory::EItemType;

// The settings page made from the sample's template in a lobby logged in to the local game server,
// with the sample's texts in English.
class SettingPageTest : public playertest::LocalServerFixture {
 protected:
  // The order matters: the resource root has to name the temporary directory before templates and
  // tables are written there and loaded, and the login comes before the lobby is built.
  void SetUp() override {
    engine::Resources::SetRoot(resources_.path());
    // Drops what an earlier test may have loaded, so that this test reads its own files.
    engine::Resources::ClearCache();
    engine::SystemInfo::SetSystemMemorySize(4096);
    LocalServerFixture::SetUp();
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    lobby_testing::UseSampleTables(resources_.path());
    lobby_testing::WriteContentTemplate(resources_.path(), "Lobby_SettingPage");
    lobby_testing::WriteContentTemplate(resources_.path(), "_Prefab_GameSetting");
    lobby_testing::WriteContentTemplate(resources_.path(), "_Prefab_Credit");
    CPlayerSetting::Language("en");
    // The running test's name is passed to the login, so the tests do not all log in under one
    // name.
    ASSERT_FALSE(LogIn(::testing::UnitTest::GetInstance()->current_test_info()->name()).empty());
    manager = CLobbySceneBuilder::Build();
    // The sample texts load as a coroutine on the manager, so the lobby is brought up completely
    // before they are started.
    ASSERT_TRUE(StepUntil([&] { return manager->Ready(); }));
    auto texts = manager->StartCoroutine(lobby_testing::LoadSampleTexts());
    ASSERT_TRUE(Until([&] { return texts.IsDone(); }));
  }
  // Tables and texts are dropped while the base fixture is still up, and the resource root stops
  // naming the temporary directory before the fixture's members are destroyed.
  void TearDown() override {
    CDatabase::UnloadAll();
    CLocalizationManager::RefreshCache(nullptr);
    LocalServerFixture::TearDown();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
  }
  // Steps the game until the condition holds, for at most 20 seconds; a false result lets the
  // caller's assertion report the timeout.
  bool Until(const std::function<bool()>& done) { return StepUntil(done, std::chrono::seconds(20)); }

  // Goes to the address, waits until the page is active with no loading box left, and stores it in
  // page for the other helpers. The expectation inside does not end the test, so after a timeout
  // the result may be null and callers check it.
  CL_SettingPage* Open(const std::string& url = "Lobby/Setting") {
    CUI_URL::Go(url, nullptr);
    EXPECT_TRUE(Until([&] {
      // Looked up again on each poll: until the page has been made the cast gives null and the
      // wait goes on.
      page = dynamic_cast<CL_SettingPage*>(manager->getPage("Setting"));
      return page && page->gameObject()->activeInHierarchy() && !Loading();
    }));
    StepFrames(2);  // the items take their presses from their first frame on
    return page;
  }
  // A loading box counts for as long as its id is held; without a UI utility there is nothing that
  // could hold one.
  bool Loading() const {
    CUI_Utility* ui = CGlobalManager::UIUtility();
    return ui && !ui->LoadingBoxIdList.empty();
  }
  // The labels of a list's active items, in order.
  static std::vector<std::string> Labels(const std::vector<engine::Ref<CL_SettingPage_SettingBtnListItem>>& items) {
    std::vector<std::string> out;
    // Surplus items stay in the pool with the label they last had, so inactive ones have to be
    // skipped.
    for (const auto& item : items)
      if (item && item->gameObject()->activeSelf()) out.push_back(item->Label());
    return out;
  }
  // Finds a showing entry of the sub list by its drawn text, so the label must be in the current
  // language. Gives null when no such entry shows, for example for "Gift code" while ShowCustomBtn
  // is off.
  CL_SettingPage_SettingBtnListItem* SubItem(const std::string& label) {
    for (const auto& item : page->SettingList->SubButtonList)
      if (item && item->gameObject()->activeSelf() && item->Label() == label) return item.Get();
    return nullptr;
  }
  // Looks at the last overlay item alone: a Box with something else opened after it gives null,
  // just as having no overlay does.
  template <class Box>
  Box* TopBox() {
    CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
    return overlay ? dynamic_cast<Box*>(overlay->GetLastItem()) : nullptr;
  }
  // Text of the last open message box, or empty when none is open or the box has no text. Waits
  // use the empty result to mean that no answer has come yet.
  std::string LastMessage() {
    auto boxes = CGlobalManager::UIUtility()->OpenBoxes();
    return boxes.empty() || !boxes.back()->Message ? std::string() : boxes.back()->Message->text();
  }
  void CloseMessages() {
    for (CUI_MessageBox* box : CGlobalManager::UIUtility()->OpenBoxes()) box->Dismiss();
    Step();
  }
  // Reads the client's own player data, so a reward is seen here only after the server's answer
  // has been applied to it.
  int32_t Count(const std::string& item) {
    return CGlobalManager::PlayerInfo()->Inventory()->ItemCount(item, EItemType::item,
                                                               CPlayerInfo::CInventory::EInventoryType::REGULAR);
  }
  // Presses the gift-code entry, types the code into the text box and answers it.
  void Redeem(const std::string& code, bool yes) {
    // The entry must be showing and the language English, since the lookup's result is used
    // directly.
    SubItem("Gift code")->Button->SimulateClickOnce();
    // A failed assertion in a helper returns from the helper only; the calling test goes on to its
    // own checks.
    ASSERT_TRUE(Until([&] { return TopBox<CUI_TextBox>() != nullptr; }));
    CUI_TextBox* box = TopBox<CUI_TextBox>();
    StepFrames(25);  // the box answers only after its opening
    box->InputField->text(code);
    (yes ? box->Yes : box->No)->SimulateClickOnce();
  }

  engine::TempDir resources_;
  CLobbyManager* manager = nullptr;
  // Null until Open has run; SubItem and Redeem depend on it.
  CL_SettingPage* page = nullptr;
};

TEST_F(SettingPageTest, DrawsBothListsAndRebuildsTheSubListWhenTheServiceEntriesComeAndGo) {
  ASSERT_TRUE(CGlobalManager::Publish()->ShowCustomBtn);  // the local login server offers them
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(Labels(page->SettingList->MainButtonList), (std::vector<std::string>{"Units", "Weapons", "Items", "Database"}));
  // ShowCustomBtn accounts for two of these eight, the gift code and customer service; the other
  // six stay whatever the flag says.
  const std::vector<std::string> all = {"Game settings", "Help",         "Gift code",     "Customer service",
                                        "Clear cache",   "Download everything", "Back to title", "Privacy policy"};
  EXPECT_EQ(Labels(page->SettingList->SubButtonList), all);

  CPublishManager* publish = CGlobalManager::Publish();
  // Another screen that listens to the flag (the title) comes and goes: its handler leaves
  // with it, and the page's stays.
  int titleCalls = 0;
  // The id returned here is what Remove needs later to take out this one handler.
  const int title = publish->OnChangeShowCustomBtn.Add([&] { ++titleCalls; });
  // The flag is changed before the event fires, because the rebuild reads the flags as they are at
  // that moment.
  publish->ShowCustomBtn = false;
  publish->OnChangeShowCustomBtn.Invoke();
  EXPECT_EQ(titleCalls, 1);
  publish->OnChangeShowCustomBtn.Remove(title);
  publish->ShowCustomBtn = true;
  // The sub list had shrunk to six entries, so seeing all eight again proves that the page's
  // handler survived the removal of the other one.
  publish->OnChangeShowCustomBtn.Invoke();
  EXPECT_EQ(Labels(page->SettingList->SubButtonList), all);
  publish->ShowCustomBtn = false;
  publish->OnChangeShowCustomBtn.Invoke();
  EXPECT_EQ(Labels(page->SettingList->SubButtonList),
            (std::vector<std::string>{"Game settings", "Help", "Clear cache", "Download everything", "Back to title",
                                      "Privacy policy"}));
  // The surplus items are kept, inactive, and come back on the next rebuild.
  EXPECT_EQ(page->SettingList->SubButtonList.size(), 8u);
  publish->ShowCustomBtn = true;
  publish->ShowCustomBtnBubble = true;
  // Only the bubble event fires this time. The list has six entries beforehand, so its growth to
  // eight shows that this event leads to the same full rebuild.
  publish->OnChangeShowCustomBtnBubble.Invoke();
  EXPECT_EQ(Labels(page->SettingList->SubButtonList), all);
  EXPECT_EQ(page->SettingList->SubButtonList.size(), 8u);
  // Both entries are drawn by the same rebuild, but the bubble flag marks customer service alone.
  EXPECT_TRUE(SubItem("Customer service")->BubbleGo->activeSelf());
  EXPECT_FALSE(SubItem("Gift code")->BubbleGo->activeSelf());

  // Every entry, the privacy one included, follows the language.
  CPlayerSetting::Language("zh-cn");
  // The language is stored first and the change is run afterwards; the labels may follow some
  // frames later, so the next line polls for the new text.
  CGlobalManager::UIUtility()->RunChangeLanguage("zh-cn");
  ASSERT_TRUE(Until([&] { return SubItem("游戏设置") != nullptr; }));
  EXPECT_NE(SubItem("隐私政策"), nullptr);
}

TEST_F(SettingPageTest, TheTopBarShowsNoResourcesOnThisPage) {
  CL_TopMenu* top = manager->TopMenu.Get();
  ASSERT_NE(top, nullptr);
  CL_ResourcesBar* bar = top->ResourcesBar.Get();
  ASSERT_NE(bar, nullptr);
  // What the page before it showed.
  bar->SetDefaultResources();
  bar->UpdateResourcesBarCount();
  // If the bar were empty already, the last check would pass even when opening the page cleared
  // nothing.
  ASSERT_FALSE(bar->resourcesIds.empty());
  ASSERT_NE(Open(), nullptr);
  EXPECT_TRUE(bar->resourcesIds.empty());
}

// The page's panel starts below the lobby's top bar: no strip of the bar stands over its top edge.
TEST_F(SettingPageTest, ThePanelStartsBelowTheTopBar) {
  ASSERT_NE(Open(), nullptr);
  CL_TopMenu* top = manager->TopMenu.Get();
  ASSERT_NE(top, nullptr);
  engine::Transform* frameT = page->transform()->Find("Main/Frame");
  ASSERT_NE(frameT, nullptr);
  engine::GameObject* frame = frameT->gameObject();
  // Both values stay unset unless a matching element is found, so the assertion before the
  // comparison also catches a frame or a bar that is not on the screen.
  std::optional<engine::Rect> panel;
  std::optional<float> barBottom;
  float canvasWidth = 0.0f;
  // The first pass takes the furthest right edge as the canvas width. The second pass needs that
  // width for its threshold, which is why one walk is not enough.
  engine::testing::readcheck::ForEachLiveElement([&](engine::Canvas&, float, const engine::UIElement& e, size_t) {
    canvasWidth = std::max(canvasWidth, e.rect.x + e.rect.width);
    if (e.gameObject == frame) panel = e.rect;
  });
  engine::testing::readcheck::ForEachLiveElement([&](engine::Canvas&, float, const engine::UIElement& e, size_t) {
    // The bar's strips: what the top menu draws across most of the screen's width.
    if (!engine::testing::readcheck::IsUnder(e.gameObject, top->gameObject()) || !engine::testing::readcheck::Drawn(e)) return;
    // On a canvas 1000 wide, an element narrower than 600, such as a single button, does not count
    // as a strip.
    if (e.rect.width < canvasWidth * 0.6f) return;
    // Of several strips the lowest edge counts, because the panel has to stay clear of them all.
    barBottom = barBottom ? std::min(*barBottom, e.rect.y) : e.rect.y;
  });
  ASSERT_TRUE(panel && barBottom);
  // Here y grows upwards, so the panel's top is y plus height. A panel at y 100 with a height of
  // 800 passes when the bar's lowest edge is at 899.5 or higher; the half unit absorbs rounding.
  EXPECT_LE(panel->y + panel->height, *barBottom + 0.5f) << "the panel's top edge stands behind the top bar";
}

// Below the shortcuts the page offers the game's site, opened in the system's browser, and the
// players' survey, opened in the publish kit's web view at its address with the kit's account id
// (which the kit without a publisher leaves empty); the survey's loading box goes once the view is
// open. Both read in the player's language.
TEST_F(SettingPageTest, TheSiteAndSurveyButtonsOpenTheirAddressesOutsideTheGame) {
  ASSERT_NE(Open(), nullptr);
  engine::Transform* links = page->transform()->Find("Main/Frame/WebLinks");
  ASSERT_NE(links, nullptr) << "the shipped page carries the two buttons";
  auto* site = links->Find("OfficialSite")->gameObject()->GetComponent<CL_WebUrlButton>();
  auto* survey = links->Find("Questionnaire")->gameObject()->GetComponent<CL_WebViewQuestionnaireButton>();
  ASSERT_TRUE(site && site->Button && survey && survey->Button);
  struct Case {
    IUI_Button* button;
    const char* label;
    const char* opened;
  };
  const Case cases[] = {
      {site->Button.Get(), "Official site", "https://localhost/site"},
      {survey->Button.Get(), "Player survey", "https://localhost/survey?aid="},
  };
  for (const Case& c : cases) {
    auto* label = c.button->gameObject()->transform()->Find("Label")->gameObject()->GetComponent<engine::Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), c.label);
    // The record may already hold addresses, such as the one from the first case, so each press is
    // measured against the count just before it.
    const size_t before = engine::Application::OpenedURLs().size();
    c.button->SimulateClickOnce();
    StepFrames(2);
    ASSERT_EQ(engine::Application::OpenedURLs().size(), before + 1) << c.label;
    EXPECT_EQ(engine::Application::OpenedURLs().back(), c.opened);
    EXPECT_FALSE(Loading()) << c.label << ": no loading box stays";
  }
}

TEST_F(SettingPageTest, ThePagesAnimatorPlaysForwardsToHideForASubPageAndHoldsTheShownLookWhenBack) {
  ASSERT_NE(Open(), nullptr);
  engine::Animator* animator = page->animator.Get();
  ASSERT_NE(animator, nullptr) << "the template gives the page its animator";
  CL_SettingPage_SettingBtnListItem* game = SubItem("Game settings");
  ASSERT_NE(game, nullptr);
  game->Button->SimulateClickOnce();
  // GameSetting() makes the panel on its first call, so this poll may itself create it, hidden.
  // The panel's existence therefore proves nothing, and IsShow has to be checked as well.
  ASSERT_TRUE(Until([&] { return page->GameSettingPage->GameSetting() && page->GameSettingPage->GameSetting()->IsShow(); }));
  EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 1.0f) << "hidden with its animation, forwards";
  CGlobalManager::UIUtility()->Back();
  ASSERT_TRUE(Until([&] { return page->Main->activeSelf(); }));
  // The step back shows the page without its animation: the shown look at once, held.
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).shortNameHash, engine::Animator::StringToHash("Play"));
  // Time 0 is the shown end of the clip. The speed must be 0 too, because any forward speed would
  // carry the animator on towards the hidden look.
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
  EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.0f);
}

TEST_F(SettingPageTest, AGiftCodeGrantsItsRewardsOnceAndTheServersRefusalsAreShown) {
  ASSERT_NE(Open(), nullptr);
  // Later amounts are given relative to this one, so the test does not depend on what a new
  // account starts with.
  const int32_t herbs = Count("_Item_Herb");

  // A second press while the text box waits opens no second box.
  ASSERT_NE(SubItem("Gift code"), nullptr);
  SubItem("Gift code")->Button->SimulateClickOnce();
  // The flag is already set here, before the text box exists, which covers presses made while the
  // box is still coming up.
  EXPECT_TRUE(page->IsRedeemOpen());
  ASSERT_TRUE(Until([&] { return TopBox<CUI_TextBox>() != nullptr; }));
  CUI_TextBox* first = TopBox<CUI_TextBox>();
  EXPECT_TRUE(page->IsRedeemOpen());
  SubItem("Gift code")->Button->SimulateClickOnce();
  StepFrames(25);
  // The same pointer after 25 frames means the second press neither replaced the box nor put
  // another on top of it.
  EXPECT_EQ(TopBox<CUI_TextBox>(), first);
  // No sends nothing and shows nothing.
  first->InputField->text("WELCOME");
  first->No->SimulateClickOnce();
  // Answering No clears the flag as well; otherwise the entry would stay dead and the cases below
  // could not open a box.
  ASSERT_TRUE(Until([&] { return !page->IsRedeemOpen(); }));
  // If the refused code had been sent after all, these frames give its message time to appear
  // before the check.
  StepFrames(30);
  EXPECT_TRUE(CGlobalManager::UIUtility()->OpenBoxes().empty());
  EXPECT_EQ(Count("_Item_Herb"), herbs);

  struct Case {
    std::string typed;
    std::string shown;
    int32_t herbsAfter;
  };
  const std::string success = CLocalizationManager::GetString("Lobby.Setting.RedeemSuccess");
  // The cases build on each other and must keep their order. Starting from 3 herbs, the first code
  // brings 8, and the second row is the same code again, so the amount stays at 8 from there on.
  // Spaces around the code and its letter case do not matter, and an empty code gets the same
  // message as an unknown one.
  const Case cases[] = {
      {"  welcome ", success, herbs + 5},
      {"WELCOME", CLocalizationManager::GetString("_ErrorCode.ERROR_SERIAL_USED"), herbs + 5},
      {"LAUNCH2024", CLocalizationManager::GetString("_ErrorCode.ERROR_SERIAL_EXPIRED"), herbs + 5},
      {"", CLocalizationManager::GetString("_ErrorCode.ERROR_SERIAL_NOT_FOUND"), herbs + 5},
      {"NO-SUCH-CODE", CLocalizationManager::GetString("_ErrorCode.ERROR_SERIAL_NOT_FOUND"), herbs + 5},
  };
  for (const Case& c : cases) {
    Redeem(c.typed, true);
    ASSERT_TRUE(Until([&] { return !LastMessage().empty(); })) << c.typed;
    EXPECT_EQ(LastMessage(), c.shown) << c.typed;
    EXPECT_EQ(Count("_Item_Herb"), c.herbsAfter) << c.typed;
    // A box left open would end the next case's wait at once with this case's text.
    CloseMessages();
  }
  EXPECT_FALSE(success.empty());
}

// The rows are the list's pooled items: in a viewport too low for them all, only the rows in view
// are live, and scrolling to the end binds the camera rows into recycled items, which show the
// stored values, write none of them, and write only their own setting when pressed.
TEST_F(SettingPageTest, TheGameSettingRowsScrollThroughPooledItemsThatWriteOnlyTheirOwnSetting) {
  ASSERT_NE(Open(), nullptr);
  CUI_URL::Go("Lobby/Setting/GameSetting", nullptr);
  CUI_GameSetting* panel = nullptr;
  ASSERT_TRUE(Until([&] {
    panel = page->GameSettingPage ? page->GameSettingPage->GameSetting() : nullptr;
    return panel && panel->IsShow() && panel->gameObject()->activeInHierarchy();
  }));
  StepFrames(2);
  auto* list = panel->GameSettingScrollViewLayout.Get();
  ASSERT_NE(list, nullptr) << "the template gives the panel its scroll list";
  ASSERT_TRUE(list->Viewport && list->ScrollView);
  // Only the height is cut, so that the twelve rows cannot all fit; the width keeps its value from
  // the template.
  list->Viewport->sizeDelta({list->Viewport->sizeDelta().x, 250.0f});
  list->RefreshView();
  StepFrames(2);
  const int32_t count = static_cast<int32_t>(panel->RowModels().size());
  // Nine settings and three headings. The row numbers below rest on this total: count - 1 is row
  // 11 and count - 2 is row 10.
  ASSERT_EQ(count, 12);
  // The slots are not assumed to come in row order, so the ids are sorted; front and back are then
  // the first and last rows in view.
  auto visibleIds = [&] {
    std::vector<int32_t> ids;
    for (const auto* slot : list->VisibleSlot()) ids.push_back(slot->Id);
    std::sort(ids.begin(), ids.end());
    return ids;
  };
  ASSERT_FALSE(visibleIds().empty());
  EXPECT_EQ(visibleIds().front(), 0);
  EXPECT_LT(visibleIds().back(), count - 1) << "the last row is out of view";

  list->ScrollToBottom(false);
  StepFrames(3);
  GameSettingScrollViewItem* last = panel->RowAt(count - 1);
  ASSERT_NE(last, nullptr) << "scrolled to the end, the camera rows are live";
  EXPECT_EQ(visibleIds().back(), count - 1);
  EXPECT_GT(visibleIds().front(), 0) << "the first rows are out of view";
  // The item may have served a heading or another setting before, so its kind, its text and its
  // toggle are each checked for leftovers.
  EXPECT_FALSE(last->IsTitle);
  EXPECT_EQ(last->GameSettingText->UIText->text(), CLocalizationManager::GetString("GameSetting.AutoCameraInPlayerTurn"));
  EXPECT_EQ(last->Toggle->isOn(), CPlayerSetting::GameSetting::AutoCameraInPlayerTurn());
  // Looks for the stored key and not for a changed value: a toggle that ran its setter while being
  // bound would be caught even if it wrote back the same value.
  for (const char* name : {"AutoMoveConfirm", "AutoMove", "SnapNearestTarget", "ZoomOutOnCardSelect"})
    EXPECT_FALSE(CPlayerPrefs::HasDevicePrefs("GameSetting", name)) << "binding wrote " << name;
  const bool autoMoveConfirm = CPlayerSetting_GameSetting::AutoMoveConfirm();
  GameSettingScrollViewItem* zoom = panel->RowAt(count - 2);
  ASSERT_NE(zoom, nullptr);
  const bool zoomWas = CPlayerSetting_GameSetting::ZoomOutOnCardSelect();
  // Negating the shown value makes it a real change whatever was stored, so the row's setter has
  // to run.
  zoom->Toggle->isOn(!zoom->Toggle->isOn());
  EXPECT_NE(CPlayerSetting_GameSetting::ZoomOutOnCardSelect(), zoomWas);
  EXPECT_EQ(CPlayerSetting_GameSetting::AutoMoveConfirm(), autoMoveConfirm) << "a recycled row keeps no earlier row's setter";
  EXPECT_FALSE(CPlayerPrefs::HasDevicePrefs("GameSetting", "AutoMoveConfirm"));
}

TEST_F(SettingPageTest, TheGameSettingSubPageShowsThePanelWhoseRowsWriteTheirSettingsAndBackReturns) {
  ASSERT_NE(Open(), nullptr);
  CUI_URL::Go("Lobby/Setting/GameSetting", nullptr);
  CUI_GameSetting* panel = nullptr;
  ASSERT_TRUE(Until([&] {
    panel = page->GameSettingPage ? page->GameSettingPage->GameSetting() : nullptr;
    return panel && panel->IsShow() && panel->gameObject()->activeInHierarchy();
  }));
  StepFrames(2);
  std::vector<std::string> rows;
  // Headings get a "#" in front, so one comparison covers the sections, their order and the
  // settings under each of them.
  for (const auto& model : panel->RowModels()) rows.push_back(model->IsTitle ? "#" + model->TitleName : model->GameSettingItem_.Name);
  EXPECT_EQ(rows, (std::vector<std::string>{"#Control", "AutoMoveConfirm", "AutoMove", "SnapNearestTarget", "AutoUseSkill",
                                            "#UI", "WeaponInfoShow", "PlayActiveAnim", "ReduceUIScale", "#Camera",
                                            "ZoomOutOnCardSelect", "AutoCameraInPlayerTurn"}));
  ASSERT_NE(panel->GameSettingScrollViewLayout.Get(), nullptr);
  // Headings take slots in the scroll list just as settings do, so the two counts must agree.
  EXPECT_EQ(panel->GameSettingScrollViewLayout->SlotCount(), static_cast<int32_t>(rows.size()));
  // On a portrait screen the window shows its whole list, the last section's rows too, not a bare
  // heading at its foot.
  engine::Canvas::ForceUpdateCanvases();
  ASSERT_GT(engine::Screen::height(), engine::Screen::width()) << "the game's portrait screen";
  auto* viewport = dynamic_cast<engine::RectTransform*>(panel->transform()->Find("Window/Rows"));
  ASSERT_NE(viewport, nullptr);
  // Read after the forced layout above, so that the window and the rows are compared at their
  // current places.
  const engine::Rect view = engine::CanvasLayout::ScreenRectOf(viewport);
  for (int32_t i = 0; i < static_cast<int32_t>(rows.size()); ++i) {
    GameSettingScrollViewItem* row = panel->RowAt(i);
    ASSERT_NE(row, nullptr) << rows[i];
    const engine::Rect at = engine::CanvasLayout::ScreenRectOf(dynamic_cast<engine::RectTransform*>(row->transform()));
    // One unit of play on each side absorbs rounding. In a window from 100 to 700 a row starting
    // at 99.5 passes, and a row ending at 702 does not.
    EXPECT_TRUE(at.y >= view.y - 1.0f && at.yMax() <= view.yMax() + 1.0f) << rows[i] << " lies outside the list's window";
  }
  // Binding showed the stored values and wrote none of them.
  GameSettingScrollViewItem* autoMove = panel->RowAt(2);
  // Row 2 is AutoMove, as row 0 is the first heading and row 1 is AutoMoveConfirm.
  ASSERT_NE(autoMove, nullptr);
  EXPECT_EQ(autoMove->GameSettingText->UIText->text(), CLocalizationManager::GetString("GameSetting.AutoMove"));
  // No key is stored yet, as the check below confirms, so the toggle shows the setting's default,
  // which is on.
  EXPECT_TRUE(autoMove->Toggle->isOn());
  EXPECT_FALSE(CPlayerPrefs::HasDevicePrefs("GameSetting", "AutoMove"));
  ASSERT_NE(panel->RowAt(0), nullptr);
  EXPECT_EQ(panel->RowAt(0)->TitleText->UIText->text(), CLocalizationManager::GetString("GameSetting.Control"));
  autoMove->Toggle->isOn(false);
  EXPECT_FALSE(CPlayerSetting_GameSetting::AutoMove());
  EXPECT_TRUE(CPlayerPrefs::HasDevicePrefs("GameSetting", "AutoMove"));

  // The music slider writes the mapped volume; 0 is silent.
  panel->musicVolume->value(0.5f);
  // Slider 0.5 gives 0.75 + 0.25 * 0.5 = 0.875. The slider spans twenty decibels up to 0, so its
  // middle is the -10 expected from the mixer.
  EXPECT_FLOAT_EQ(CPlayerSetting::AudioSetting::MusicVolume(), 0.875f);
  // Starts from a value other than the expected one, so a call that leaves it untouched cannot
  // pass.
  float decibels = 1.0f;
  ASSERT_TRUE(CGlobalManager::AudioManager()->audioMixer->GetFloat("MusicMasterVolume", decibels));
  EXPECT_FLOAT_EQ(decibels, -10.0f) << "the mixer follows the slider";
  panel->musicVolume->value(0.0f);
  // Zero leaves the straight line, which would give 0.75 here, and goes to full silence.
  EXPECT_FLOAT_EQ(CPlayerSetting::AudioSetting::MusicVolume(), 0.0f);

  // The panel answers the back action and returns to the settings page. It plays its hide to the
  // end: still there while it fades, then kept at its hidden look, taking no presses.
  auto* group = panel->gameObject()->GetComponent<engine::CanvasGroup>();
  ASSERT_NE(group, nullptr) << "the template gives the panel its fading group";
  ASSERT_NE(panel->animator.Get(), nullptr);
  EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
  CGlobalManager::UIUtility()->Back();
  // The panel's state and the page's own view are waited for together, because the step back has
  // to hide the one and bring back the other.
  ASSERT_TRUE(Until([&] { return !panel->IsShow() && page->Main->activeSelf(); }));
  StepFrames(2);
  EXPECT_TRUE(panel->gameObject()->activeSelf()) << "hidden at the clip's end, not switched off";
  EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
  EXPECT_FALSE(group->blocksRaycasts());
  // An animated show and hide play their clip: part-way after a frame, then to its end.
  panel->Show(true, true);
  // The panel's Show was called directly, past the sub page, so only the clip is tested here. One
  // frame must leave the alpha strictly between 0 and 1; a jump straight to the end or a fade that
  // never starts fails one of the two limits.
  Step();
  EXPECT_GT(group->alpha(), 0.0f);
  EXPECT_LT(group->alpha(), 1.0f) << "fading in";
  StepFrames(30);
  EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
  EXPECT_TRUE(group->blocksRaycasts());
  panel->Show(false, true);
  Step();
  EXPECT_GT(group->alpha(), 0.0f) << "fading out";
  StepFrames(30);
  EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
}

TEST_F(SettingPageTest, TheGraphicsTabShowsTheQualityPanelWithTheMarkerOverStandardAndAChoiceIsSaved) {
  // The built-in quality levels and panel, as the client ships them.
  for (const char* id : {"GraphicsSettingForPlayer", "GraphicsSettingPanel"})
    std::filesystem::copy_file(std::filesystem::path(CLIENT_RESOURCES_DIR) / (std::string(id) + ".asset"),
                               std::filesystem::path(resources_.path()) / (std::string(id) + ".asset"),
                               std::filesystem::copy_options::overwrite_existing);
  // Cleared after the copy, so that the load below reads the files just put there and no earlier
  // result.
  engine::Resources::ClearCache();
  auto levels = engine::Resources::Load<engine::ObjectTemplate>("GraphicsSettingForPlayer");
  ASSERT_TRUE(levels);
  levels->Instantiate();
  // Gives the quality levels a frame of their own before the page and its panel are opened.
  Step();
  ASSERT_NE(Open(), nullptr);
  CUI_URL::Go("Lobby/Setting/GameSetting", nullptr);
  CUI_GameSetting* panel = nullptr;
  ASSERT_TRUE(Until([&] {
    panel = page->GameSettingPage ? page->GameSettingPage->GameSetting() : nullptr;
    return panel && panel->IsShow() && panel->gameObject()->activeInHierarchy();
  }));
  StepFrames(2);
  // The address had no "Graphics" part, so the sub page asked the panel to keep that tab off.
  EXPECT_FALSE(panel->IsGraphicsTabShown());
  panel->GraphicsTabButton->SimulateClickOnce();
  StepFrames(2);
  ASSERT_TRUE(panel->IsGraphicsTabShown());
  // The search includes inactive children, so a part that is switched off is still found.
  auto* graphics = panel->GraphicsTabContent->GetComponentInChildren<QvGraphicsSettingUIForPlayer>(true);
  ASSERT_NE(graphics, nullptr);
  ASSERT_TRUE(graphics->initFinished());
  // The marker stands over a preset by sharing the x position of its toggle, so comparing x is
  // enough to tell which level is recommended.
  EXPECT_NEAR(graphics->recommendTex->transform()->localPosition().x,
              graphics->standardPresetToggle->transform()->localPosition().x, 1e-3)
      << "the software device is recommended Standard";
  EXPECT_TRUE(graphics->standardPresetToggle->isOn());
  EXPECT_EQ(graphics->standardPresetToggle->gameObject()->GetComponentInChildren<engine::Text>(true)->text(),
            CLocalizationManager::GetString("GraphicsSetting.Standard"));

  graphics->fastPresetToggle->isOn(true);
  using Keys = CPlayerSetting::GraphicsSetting;
  // A single toggle has to move the master preset and the four settings under it together; with
  // the Fast level chosen, all five are stored as 2.
  EXPECT_EQ(Keys::MasterQualityPreset(), 2);
  EXPECT_EQ(Keys::OverallResolutionPreset(), 2);
  EXPECT_EQ(Keys::OverallFps(), 2);
  EXPECT_EQ(Keys::MSAA(), 2);
  EXPECT_EQ(Keys::MiscQualityPreset(), 2);
  EXPECT_EQ(engine::Application::targetFrameRate(), 30) << "the Fast level caps the frame rate";
  // The same button leads back, so it works as a switch between the two views.
  panel->GraphicsTabButton->SimulateClickOnce();
  EXPECT_FALSE(panel->IsGraphicsTabShown());
}

// Each volume slider reads its position beside it as a percentage, on opening and as it moves.
TEST_F(SettingPageTest, EachVolumeSliderShowsItsValueBesideItAsItMoves) {
  ASSERT_NE(Open(), nullptr);
  // Stored before the panel is made, so that the opening text has a known value to match.
  CPlayerSetting::AudioSetting::MusicVolume(1.0f);
  CUI_URL::Go("Lobby/Setting/GameSetting", nullptr);
  CUI_GameSetting* panel = nullptr;
  ASSERT_TRUE(Until([&] {
    panel = page->GameSettingPage ? page->GameSettingPage->GameSetting() : nullptr;
    return panel && panel->IsShow() && panel->gameObject()->activeInHierarchy();
  }));
  StepFrames(2);
  for (engine::Slider* slider : {panel->musicVolume.Get(), panel->voiceVolume.Get(), panel->sfxVolume.Get()}) {
    ASSERT_NE(slider, nullptr);
    // The same checks run for three sliders; the trace puts the row's name into a failure's
    // message.
    SCOPED_TRACE(slider->gameObject()->transform()->parent()->gameObject()->name());
    // The value text is not a member of the panel but a neighbour of the slider, found by its name
    // under the same row.
    engine::Transform* valueAt = slider->transform()->parent()->Find("Value");
    ASSERT_NE(valueAt, nullptr) << "the row has a value text";
    auto* value = valueAt->gameObject()->GetComponent<engine::Text>();
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(value->gameObject()->activeInHierarchy());
    // This test stored the music volume alone, so the opening texts of the other two sliders are
    // not assumed.
    if (slider == panel->musicVolume.Get()) EXPECT_EQ(value->text(), "100%") << "the stored volume shows on opening";
    struct Case {
      float position;
      const char* shown;
    };
    // The text follows the slider's position and not the volume it maps to: 0.8 reads 80% although
    // the volume behind it is 0.95. Fractions of a percent are dropped, as 0.333 shows.
    for (const Case& c : {Case{0.8f, "80%"}, Case{0.0f, "0%"}, Case{0.333f, "33%"}, Case{1.0f, "100%"}}) {
      slider->value(c.position);
      EXPECT_EQ(value->text(), c.shown) << c.position;
    }
  }
}

// A positive slider value maps to 0.75 + value / 4, capped at 1, so 0.25 gives 0.8125. Exactly 0
// is silence, while -1 gives 0.75, the foot of the range. Backwards it is (volume - 0.75) * 4 held
// within 0 and 1, so 0.875 gives 0.5. The two are not exact inverses: a volume of 0.5 shows as 0,
// which maps back to 0.
TEST(GameSettingSliderTest, SlidersCoverTheTopTwentyDecibelsAndZeroIsSilentBothWays) {
  struct Case {
    float slider, volume;
  };
  // Slider to volume.
  for (const Case& c : {Case{0.0f, 0.0f}, Case{0.25f, 0.8125f}, Case{0.5f, 0.875f}, Case{1.0f, 1.0f}, Case{1.5f, 1.0f},
                        Case{-1.0f, 0.75f}})
    EXPECT_FLOAT_EQ(CUI_GameSetting::SliderValueToVolume(c.slider), c.volume) << c.slider;
  // Volume to slider: volumes up to 0.75 show as an empty slider.
  for (const Case& c : {Case{0.0f, 0.0f}, Case{0.0f, 0.5f}, Case{0.0f, 0.75f}, Case{0.5f, 0.875f}, Case{1.0f, 1.0f},
                        Case{1.0f, 2.0f}, Case{0.0f, -1.0f}})
    EXPECT_FLOAT_EQ(CUI_GameSetting::VolumeToSliderValue(c.volume), c.slider) << c.volume;
}

// The credits open from their entry once however often it is pressed before they show; the lobby's
// back action closes them and stays on the settings page.
TEST_F(SettingPageTest, TheCreditsOpenOnceAndTheBackActionOnlyClosesThem) {
  ASSERT_NE(Open(), nullptr);
  // The credits entry is not among those drawn on the page, so the test has the builder make one
  // and calls its action directly.
  std::vector<CL_SettingPage::SettingBtn> entries;
  page->_AddBtn_Credit(entries);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].LocalizationId, (std::vector<std::string>{"Lobby", "Setting", "Credit"}));
  entries[0].OnPressed();
  // Comes before a single frame has passed, so the credits cannot be up yet and only the page's
  // flag can stop a second opening.
  entries[0].OnPressed();
  EXPECT_TRUE(page->CreditShowing());
  // The flag falls when the credits show, so counting them after this point is meaningful.
  ASSERT_TRUE(Until([&] { return !page->CreditShowing(); }));
  auto credits = engine::GameObject::FindObjectsOfType<CreditController>();
  ASSERT_EQ(credits.size(), 1u) << "no second page for the press while it opened";
  EXPECT_EQ(credits[0]->Credit->text(), CLocalizationManager::GetString("Credit.NameList"));
  EXPECT_NE(credits[0]->Credit->text().find("Thank you for playing"), std::string::npos);

  // The back action closes the credits, which refuse the page change, and the page stays.
  CGlobalManager::UIUtility()->Back();
  ASSERT_TRUE(Until([&] { return engine::GameObject::FindObjectsOfType<CreditController>().empty(); }));
  // If the back action had also reached the lobby's pages, these frames would give the page change
  // time to happen before the checks.
  StepFrames(2);
  EXPECT_EQ(manager->getPage("Setting"), page);
  EXPECT_TRUE(page->gameObject()->activeInHierarchy());
  EXPECT_TRUE(page->Main->activeSelf());
}

// The account deletion asks the SDK with the server and the player; only an answer of status 1
// logs the player out.
TEST_F(SettingPageTest, TheAccountDeletionNamesTheServerAndThePlayerAndOnlyStatusOneLogsOut) {
  ASSERT_NE(Open(), nullptr);
  const std::string player = CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId;
  ASSERT_FALSE(player.empty());
  // Compared as plain text, so the order of the two keys and the quotes around both ids count as
  // well.
  EXPECT_EQ(CL_SettingPage::DeleteAccountParams(), R"({"serverId":"1001","roleId":")" + player + R"("})");
  std::vector<CL_SettingPage::SettingBtn> entries;
  page->_AddBtn_Delete(entries);
  ASSERT_EQ(entries.size(), 1u);
  entries[0].OnPressed();  // off the phone the SDK never answers
  // The answers are handed in directly, as no SDK replies here. The values lie on both sides of 1,
  // so a check for a merely positive or non-zero status would be caught.
  for (int32_t status : {0, 2, -1}) CL_SettingPage::OnDeleteAccountAnswer(status);
  // A logout started by mistake would need some frames to leave the lobby, so the check waits for
  // them.
  StepFrames(5);
  EXPECT_TRUE(page->gameObject()->activeInHierarchy()) << "still in the lobby";
}

// The magic-bar box shows the held amounts over the page with the lobby's menus away; the back
// action only closes it, the menus come back and the page stays.
TEST_F(SettingPageTest, TheMagicBarBoxShowsTheAmountsAndTheBackActionOnlyClosesIt) {
  ASSERT_NE(Open(), nullptr);
  CUI_SettingPage_MagicBarInfo* box = page->MagicBarInfoBox.Get();
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->gameObject()->activeSelf()) << "away until shown";
  auto inventory = CGlobalManager::PlayerInfo()->Inventory();
  // An item the player does not hold counts as 0, which is also what the box is expected to show
  // for it.
  const auto count = [](auto item) { return std::to_string(item ? item->Quantity : 0); };
  std::vector<CL_SettingPage::SettingBtn> entries;
  page->_AddBtn_MagicBarInfo(entries);
  ASSERT_EQ(entries.size(), 1u);
  entries[0].OnPressed();
  // The box is up as soon as the press returns, with no frame in between, whereas the top bar's
  // leaving has to be waited for below.
  EXPECT_TRUE(box->IsShown());
  EXPECT_TRUE(box->gameObject()->activeInHierarchy());
  EXPECT_EQ(box->paidMagicBarText->text(), count(inventory->GetMagicBarPaid()));
  EXPECT_EQ(box->freeMagicBarText->text(), count(inventory->GetMagicBarFree()));
  EXPECT_EQ(box->totalMagicBarText->text(), count(inventory->GetMagicBar()));
  ASSERT_TRUE(Until([&] { return !manager->TopMenu->IsShowedBar(); }));

  CGlobalManager::UIUtility()->Back();
  ASSERT_TRUE(Until([&] { return !box->gameObject()->activeSelf(); }));
  EXPECT_FALSE(box->IsShown());
  // Not waited for: the bar must already be back by the time the box has switched itself off.
  EXPECT_TRUE(manager->TopMenu->IsShowedBar());
  EXPECT_EQ(manager->getPage("Setting"), page);
  EXPECT_TRUE(page->gameObject()->activeInHierarchy());

  // The exit button closes it too.
  entries[0].OnPressed();
  // The box has been opened a second time here, which also shows that closing it with the back
  // action leaves it usable.
  ASSERT_TRUE(box->Exit);
  box->Exit->SimulateClickOnce();
  ASSERT_TRUE(Until([&] { return !box->gameObject()->activeSelf(); }));
}

}  // namespace

TEST_F(SettingPageTest, TheDatabaseShortcutsOpenTheirPagesAndBackReturnsToTheSettings) {
  // Three of the four shortcuts lead to the warehouse page, whose template the fixture does not
  // write.
  lobby_testing::WriteContentTemplate(resources_.path(), "Lobby_WarehousePage");
  // The unit catalogue is the page's own; the other databases are the warehouse's.
  struct Case {
    const char* label;
    const char* address;
    // Null when the shortcut stays inside the settings page; the test then looks at UnitIndexPage
    // and does not ask the manager.
    const char* shownPage;
  };
  const Case cases[] = {{"Units", "Lobby/Setting/UnitIndex", nullptr},
                        {"Weapons", "Lobby/Warehouse/FieldGuide/WeaponFieldGuide", "Warehouse"},
                        {"Items", "Lobby/Warehouse/ItemInventory", "Warehouse"},
                        {"Database", "Lobby/Warehouse/FieldGuide/Bookshelf", "Warehouse"}};
  auto* history = CLobbyManager::History();
  for (const Case& c : cases) {
    const std::string label = c.label, address = c.address;
    // Opening anew in each round refreshes the page pointer, so the test does not rely on the
    // settings page having outlived the visit to another page.
    ASSERT_NE(Open(), nullptr) << label;
    CL_SettingPage_SettingBtnListItem* item = nullptr;
    for (const auto& candidate : page->SettingList->MainButtonList)
      if (candidate && candidate->gameObject()->activeSelf() && candidate->Label() == label) item = candidate.Get();
    ASSERT_NE(item, nullptr) << label;
    item->Button->SimulateClickOnce();
    // The address is checked as well as the page, because three shortcuts share the warehouse page
    // and only their addresses tell them apart.
    ASSERT_TRUE(Until([&] { return history->CurrentUrl().url == address && !Loading(); }))
        << label << ": " << history->CurrentUrl().url;
    EXPECT_TRUE(Until([&] {
      CLobbyPageBase* shown = c.shownPage ? manager->getPage(c.shownPage) : page->UnitIndexPage.Get();
      return shown && shown->gameObject()->activeInHierarchy();
    })) << label;
    if (!c.shownPage) {
      EXPECT_FALSE(page->Main->activeSelf()) << "the lists give way to the catalogue";
      // Relies on Units being the first case, before another shortcut has brought the warehouse
      // page in.
      EXPECT_EQ(manager->getPage("Warehouse"), nullptr) << "the catalogue needs no warehouse";
    }
    CGlobalManager::UIUtility()->Back();
    // One step back has to land on the settings address itself, and not on an in-between address
    // such as the warehouse's field guide.
    ASSERT_TRUE(Until([&] { return history->CurrentUrl().url == "Lobby/Setting" && !Loading(); }))
        << label << ": " << history->CurrentUrl().url;
  }
}
