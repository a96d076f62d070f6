// Lobby pages opened as a new player opens them, on the client's own road (the local server set,
// the shipped content, the login): each page shows what it is for, or says why it cannot, and
// leaves no line in the log that names a row the sample lacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/LobbyRoadTestFixture.h"
#include "boot/CTitleManager.h"
#include "core/app/CGlobalManager.h"
#include "core/app/RuntimeServices.h"
#include "core/cson/CSON.h"
#include "data/CB_ChapterData.h"
#include "data/CDatabase.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/app/Resources.h"
#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/BackgroundWorker.h"
#include "engine/net/WebRequest.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/TempDir.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/testing/ReadCheck.h"
#include "engine/ui/Text.h"
#include "engine/app/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/input/Mouse.h"
#include "engine/input/InputSystem.h"
#include "data/CLocalizationManager.h"
#include "lobby/CUI_URL.h"
#include "lobby/arena/CL_ArenaPvE_RankingPage.h"
#include "lobby/stages/CL_StageSelect_StagePanel_TitlePanel.h"
#include "graphics/scene/CL_WorldBoss3DRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "lobby/arena/CL_ArenaPvE_TopLeaderBoard.h"
#include "lobby/arena/CL_ArenaPvP_TopLeaderBoard.h"
#include "lobby/arena/CL_Podium3DRenderer.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "lobby/arena/CL_ArenaPvP_FieldFormation.h"
#include "lobby/arena/CL_ArenaPvP_FieldFormationManager.h"
#include "battle/core/CB_Camera.h"
#include "battle/views/CB_UnitView.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Sprite.h"
#include "lobby/events/eventpages/CL_StageSelect_EventPassPage_EventPassItem.h"
#include "battle/islandmap/CL_StageSelect_3DMapRenderer.h"
#include "battle/islandmap/IL_StageSelect_3DMap_IslandRoot.h"
#include "lobby/pages/CL_BookItem.h"
#include "lobby/pages/CNewsPage.h"
#include "lobby/pages/CL_BookshelfPage.h"
#include "lobby/pages/CL_InstructionPage.h"
#include "lobby/pages/CUI_InstructionPage_TabItem.h"
#include "lobby/pages/CUI_InstructionPage_TabObject.h"
#include "lobby/pages/CL_ItemInventoryPage.h"
#include "lobby/pages/CL_WarehousePage.h"
#include "lobby/events/pages/EventDuties.h"
#include "lobby/events/CL_EventPage.h"
#include "lobby/events/EventButtonList.h"
#include "lobby/presentations/Qv_DailyLoginCharAndDialogManager.h"
#include "lobby/presentations/Qv_DailyLoginPrefabMasterController.h"
#include "lobby/presentations/Qv_DailyLoginShowJustReceivedItem.h"
#include "lobby/scene3d/CL_LoginEventPage.h"
#include "ui/views/CUI_PvpMedal.h"
#include "lobby/arena/CL_ArenaPvP_RankingPage.h"
#include "lobby/social/profile/CL_PlayerInfoPage.h"
#include "ui/views/CItemView.h"
#include "lobby/presentations/Qv_DailyLoginSingleItemRenderer.h"
#include "lobby/presentations/Qv_DailyLoginStampRenderer.h"
#include "ui/widgets/CUI_Dialog.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "lobby/social/friends/CL_FriendPage.h"
#include "lobby/shell/CL_ResourcesBar.h"
#include "lobby/shell/CL_ResourcesBar_Item.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/social/guild/CL_GuildPage_JoinGuild.h"
#include "lobby/shell/CL_SubPageList.h"
#include "lobby/shell/CL_NewFunctionFocus_MenuBtnAnimation.h"
#include "lobby/shell/CurveScrollView.h"
#include "lobby/store/bundle/BundleStore_LevelPass.h"
#include "lobby/store/CL_StorePage_StorePackItem.h"
#include "lobby/social/profile/CL_PlayerInfoPage_TitleSelect.h"
#include "lobby/shell/CL_TopBackBtn.h"
#include "data/CB_Database_UnitData.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/UIPainter.h"
#include "engine/ui/UILineRenderer.h"
#include "engine/render/Texture2D.h"
#include "lobby/stages/CL_StageSelect_ExplorePage.h"
#include "lobby/stages/CL_StageSelectPage.h"
#include "lobby/stages/CL_StageSelect_MainPage.h"
#include "lobby/stages/CL_StageSelect_StageList.h"
#include "lobby/stages/CL_StageSelect_ExplorePage_WorkListItem.h"
#include "lobby/units/CL_UnitIndexPage.h"
#include "lobby/weapons/CL_WeaponFieldGuidePage.h"
#include "lobby/weapons/accessories/CL_AccessoryPage.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/CPlayerInfo_CTeamFormation.h"
#include "lobby/team/CL_FieldFormationPage.h"
#include "battle/hud/CBUI_Formation.h"
#include "lobby/social/chat/CL_ChatWidget.h"
#include "lobby/team/CTeamSelectPage.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "publish/kits/CPublishManager.h"
#include "root/BuildScenes.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/widgets/IUI_Button.h"

namespace {

class LobbyPagesAsAPlayerOpensTest : public app_testing::LobbyRoadTestFixture {
 protected:
  // Steps the page's frames. A frame with a transfer or a worker pending first waits (bounded)
  // until one of them makes progress, as the client's fast loop does: the frames a reply takes to
  // come back are then the same on a busy machine as on a free one, and on a fast frame loop.
  void StepPageFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
      if (engine::WebRequest::PendingCount() > 0 || engine::BackgroundWorker::Running() > 0)
        engine::Engine::WaitForPendingWork(std::chrono::milliseconds(500));
      Step();
    }
  }

  // The client's own road into the lobby: the prepare scene, the title, the login, the day's
  // login book pressed through.
  void EnterTheLobby() {
    Boot();
    ASSERT_TRUE(RunUntil(InLobby, std::chrono::seconds(60))) << engine::SceneManager::GetActiveScene().name();
    PressThroughTheLoginBook(CLobbyManager::Instance());
  }
  // Opens the address as the router does and waits until its page is shown and loaded.
  bool Open(const std::string& address, const std::string& pageKey, std::shared_ptr<CSON> cson = nullptr) {
    CLobbyManager* lobby = CLobbyManager::Instance();
    CUI_URL::Go(address, cson);
    return RunUntil(
        [&] {
          CLobbyPageBase* page = lobby->getPage(pageKey);
          return page && !lobby->IsLoading(pageKey) && page->gameObject()->activeInHierarchy();
        },
        std::chrono::seconds(20));
  }
  // Opens the address and waits until a T is shown on its page, with the page's layout settled.
  template <typename T>
  T* OpenAndFind(const std::string& address, const std::string& pageKey) {
    if (!Open(address, pageKey)) return nullptr;
    T* shown = nullptr;
    if (!RunUntil([&] { return (shown = Shown<T>()) != nullptr; }, std::chrono::seconds(20))) return nullptr;
    StepPageFrames(30);
    engine::Canvas::ForceUpdateCanvases();
    return shown;
  }
  template <typename T>
  static T* Shown() {
    for (T* c : engine::GameObject::FindObjectsOfType<T>(false))
      if (c && c->gameObject()->activeInHierarchy()) return c;
    return nullptr;
  }
  // Whether the object is drawn at all: switched on, and no group over it faded out.
  static bool Drawn(engine::GameObject* go) {
    if (!go || !go->activeInHierarchy()) return false;
    for (engine::Transform* t = go->transform(); t; t = t->parent())
      if (auto* group = t->gameObject()->GetComponent<engine::CanvasGroup>(); group && group->enabled() && group->alpha() <= 0.0f)
        return false;
    return true;
  }
  static bool Logged(const engine::LogCapture& log, const std::string& text) {
    for (const engine::LogEntry& e : log.Entries())
      if (e.message.find(text) != std::string::npos) return true;
    return false;
  }
};

// The explore page's address names no base: it opens the sample's first base, whose name, text
// and works it shows. The tutorial's way to the stage page passes the address segment "Stage",
// which is no chapter and is not reported as one.
TEST_F(LobbyPagesAsAPlayerOpensTest, TheExploreAddressOpensTheFirstBaseAndTheStageAddressIsNoChapter) {
  engine::LogCapture log(false);
  EnterTheLobby();
  ASSERT_TRUE(Open("Lobby/StageSelect/Stage", "StageSelect"));
  StepPageFrames(60);
  EXPECT_FALSE(Logged(log, "Failed to read id Stage from")) << "an address segment read as a chapter id";

  ASSERT_TRUE(Open("Lobby/StageSelect/Main/Explore", "StageSelect"));
  CL_StageSelect_ExplorePage* explore = nullptr;
  ASSERT_TRUE(RunUntil([&] { return (explore = Shown<CL_StageSelect_ExplorePage>()) != nullptr; }, std::chrono::seconds(20)));
  StepPageFrames(30);
  EXPECT_EQ(explore->branchId, CL_StageSelect_ExplorePage::DEFAULT_BRANCH);
  ASSERT_TRUE(explore->branchData) << "the base of the page's default address is in the branch table";
  EXPECT_FALSE(explore->branchData->Name().empty());
  ASSERT_TRUE(explore->DescText.Get());
  EXPECT_EQ(explore->DescText.Get()->text(), explore->branchData->Desc());
  EXPECT_FALSE(explore->DescText.Get()->text().empty());
  int works = 0;
  for (auto* item : explore->gameObject()->GetComponentsInChildren<CL_StageSelect_ExplorePage_WorkListItem>(false))
    works += item->gameObject()->activeInHierarchy() ? 1 : 0;
  EXPECT_GT(works, 0) << "the base's work list";
  EXPECT_FALSE(Logged(log, "no branch row"));
  EXPECT_FALSE(Logged(log, "from CB_Database_Branch"));
  EXPECT_FALSE(Logged(log, "Failed to read id _Item_Ttl_Default")) << "the worn default title is an item of the table";
}

// Opened from the lobby's menu without a unit, the accessory page dresses the first team's
// first unit.
TEST_F(LobbyPagesAsAPlayerOpensTest, TheAccessoryPageOpenedWithoutAUnitShowsTheTeamsFirstUnit) {
  engine::LogCapture log(false);
  EnterTheLobby();
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  ASSERT_TRUE(player);
  auto team = player->TeamFormation()->GetTeam(0);
  ASSERT_TRUE(team);
  std::string leader;
  for (const std::string& id : team->GetUnitInvIds())
    if (!id.empty() && leader.empty()) leader = id;
  ASSERT_FALSE(leader.empty()) << "a new player's first team holds units";

  ASSERT_TRUE(Open("Lobby/Team/Accessory", "Team"));
  CL_AccessoryPage* page = nullptr;
  // The page is loaded and set up before the router hands it the address.
  ASSERT_TRUE(RunUntil([&] { return (page = Shown<CL_AccessoryPage>()) != nullptr; }, std::chrono::seconds(20)));
  EXPECT_TRUE(RunUntil([&] { return page->InvUnit() || Logged(log, "The accessory page"); }, std::chrono::seconds(20)));
  ASSERT_TRUE(page->InvUnit()) << "the page has a unit to dress";
  EXPECT_EQ(page->InvUnit()->InvId(), leader);
  EXPECT_FALSE(Logged(log, "found no unit of inventory id"));
}

// Opened without a unit while the first team holds none, the page dresses the first unit the
// player owns; a player who owns no unit is told why in a box, whose answer leaves the page.
TEST_F(LobbyPagesAsAPlayerOpensTest, TheAccessoryPageWithoutATeamUnitDressesAnOwnedOneOrSaysWhyAndLeaves) {
  engine::LogCapture log(false);
  EnterTheLobby();
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  ASSERT_TRUE(player);
  auto team = player->TeamFormation()->GetTeam(0);
  ASSERT_TRUE(team);
  for (auto& unit : team->Units) unit->UnitInvId.clear();
  player->TeamFormation()->SetTeam(*team);
  ASSERT_EQ(player->TeamFormation()->GetTeam(0)->GetTeamMemberCount(), 0) << "the first team is left with no unit";
  const auto owned = player->UnitInventory()->GetAllUnit(true);
  ASSERT_FALSE(owned.empty()) << "a new player owns units";
  ASSERT_TRUE(Open("Lobby/Team/Accessory", "Team"));
  CL_AccessoryPage* page = nullptr;
  ASSERT_TRUE(RunUntil([&] { return (page = Shown<CL_AccessoryPage>()) != nullptr; }, std::chrono::seconds(20)));
  EXPECT_TRUE(RunUntil([&] { return page->InvUnit() || Logged(log, "The accessory page"); }, std::chrono::seconds(20)));
  ASSERT_TRUE(page->InvUnit()) << "a team without units still leaves the player's own units to dress";
  EXPECT_EQ(page->InvUnit()->InvId(), owned.front()->InvId());

  ASSERT_TRUE(Open("Lobby/Team", "Team"));
  player->UnitInventory()->ClearUnitCache();
  const std::string why = CLocalizationManager::GetString(std::string_view("Lobby.Accessory.NoUnit"));
  ASSERT_FALSE(why.empty());
  ASSERT_NE(why, "Lobby.Accessory.NoUnit") << "the sample says it in the player's language";
  CUI_URL::Go("Lobby/Team/Accessory", nullptr);
  engine::Ref<CUI_MessageBox> box;
  ASSERT_TRUE(RunUntil(
      [&] {
        for (CUI_MessageBox* b : engine::GameObject::FindObjectsOfType<CUI_MessageBox>(false))
          if (!b->isDismissed() && b->canPress() && b->MessageText() == why) box = b;
        return static_cast<bool>(box);
      },
      std::chrono::seconds(20)))
      << "the page says why it cannot open";
  ASSERT_TRUE(box->Ok);
  box->Ok->SimulateClickOnce();
  auto* history = CLobbyManager::History();
  ASSERT_TRUE(history);
  EXPECT_TRUE(RunUntil([&] { return history->CurrentUrl().url.find("Accessory") == std::string::npos; }, std::chrono::seconds(20)))
      << history->CurrentUrl().url;
}

// The help page opens on its packaged basics page in the player's language. Whichever way the
// player leaves it, for another page through the router or with its close button back to the page
// under it, the help page is no longer drawn over what comes next.
TEST_F(LobbyPagesAsAPlayerOpensTest, TheHelpPageShowsItsPackagedPageAndIsGoneOnceLeft) {
  engine::LogCapture log(false);
  EnterTheLobby();
  CLobbyManager* lobby = CLobbyManager::Instance();
  struct Leave {
    const char* how;
    std::function<void(CL_InstructionPage*)> leave;
  };
  const std::vector<Leave> ways{
      {"the router opens the lottery", [](CL_InstructionPage*) { CUI_URL::Go("Lobby/Lottery", nullptr); }},
      {"the close button goes back", [](CL_InstructionPage* help) { help->ExitButton->SimulateClickOnce(); }},
  };
  for (const Leave& way : ways) {
    SCOPED_TRACE(way.how);
    ASSERT_TRUE(Open("Lobby/Instruction", "Instruction"));
    auto* help = dynamic_cast<CL_InstructionPage*>(lobby->getPage("Instruction"));
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(help->ExitButton);
    EXPECT_TRUE(RunUntil([&] { return help->WebView().visible; }, std::chrono::seconds(10)));
    EXPECT_NE(help->WebView().loadedUrl.find("_Instruction/battle.html"), std::string::npos) << help->WebView().loadedUrl;
    EXPECT_TRUE(Drawn(help->gameObject()));
    way.leave(help);
    EXPECT_TRUE(RunUntil([&] { return !Drawn(help->gameObject()); }, std::chrono::seconds(10)))
        << "the help page stays drawn over the next page";
    EXPECT_FALSE(help->WebView().visible);
  }
  EXPECT_FALSE(Logged(log, "cannot copy the help file"));
}

// The help page marks the page it shows: the selected page's button wears the selected plate and
// caption colour, every other page's button the plain ones, and the mark follows the player's
// press to another page.
TEST_F(LobbyPagesAsAPlayerOpensTest, TheHelpPagesSelectedPageButtonIsMarked) {
  EnterTheLobby();
  auto cson = std::make_shared<CSON>();
  cson->SetString("Category", "Battle");
  cson->SetString("PageName", "Basics");
  ASSERT_TRUE(Open("Lobby/Instruction", "Instruction", cson));
  auto* help = dynamic_cast<CL_InstructionPage*>(CLobbyManager::Instance()->getPage("Instruction"));
  ASSERT_NE(help, nullptr);
  ASSERT_TRUE(RunUntil([&] { return help->currentSelectedTab() != nullptr; }, std::chrono::seconds(10)));
  StepPageFrames(30);
  auto expectMarked = [&](const std::string& selected) {
    SCOPED_TRACE("selected " + selected);
    for (const auto& ref : help->TabObjects()) {
      CUI_InstructionPage_TabObject* tab = ref.Get();
      ASSERT_TRUE(tab);
      EXPECT_NE(tab->subOn, tab->subOff) << "the selected plate differs from the plain one";
      for (size_t i = 0; i < tab->UsedTabs(); ++i) {
        CUI_InstructionPage_TabItem* item = tab->subTabButton[i].Get();
        ASSERT_TRUE(item && item->spriteAssigner.Get() && item->label.Get());
        SCOPED_TRACE(item->pageName);
        const bool on = item->pageName == selected;
        EXPECT_EQ(item->spriteAssigner.Get()->SpriteName(), on ? tab->subOn : tab->subOff);
        engine::Image* plate = item->spriteAssigner.Get()->Target();
        EXPECT_TRUE(plate && plate->sprite()) << "the plate draws its picture";
        EXPECT_TRUE(item->label.Get()->color() == (on ? tab->ColorOn : tab->ColorOff));
      }
    }
  };
  EXPECT_EQ(help->currentSelectedTab()->pageName, "Basics");
  expectMarked("Basics");
  CUI_InstructionPage_TabItem* online = nullptr;
  for (const auto& ref : help->TabObjects())
    for (size_t i = 0; ref.Get() && i < ref.Get()->UsedTabs(); ++i)
      if (ref.Get()->subTabButton[i].Get()->pageName == "Online") online = ref.Get()->subTabButton[i].Get();
  ASSERT_TRUE(online && online->button.Get());
  online->button.Get()->SimulateClickOnce();
  StepPageFrames(10);
  EXPECT_EQ(help->currentSelectedTab(), online);
  expectMarked("Online");
}

// A player in no guild who opens the guild lobby's address lands on the join page.
TEST_F(LobbyPagesAsAPlayerOpensTest, TheGuildLobbyOfAPlayerInNoGuildIsTheJoinPage) {
  EnterTheLobby();
  ASSERT_FALSE(CGlobalManager::PlayerInfo()->AccountInfo()->IsInAGuild());
  ASSERT_TRUE(Open("Lobby/Guild/GuildLobby", "Guild"));
  EXPECT_TRUE(RunUntil([&] { return Shown<CL_GuildPage_JoinGuild>() != nullptr; }, std::chrono::seconds(20)))
      << "the join page is shown";
}

// The defence field is seen through the battle camera its units' health bars are placed by: no
// other scene camera draws the field over that camera's picture, so the stronghold's bar stands
// at the stronghold's feet where the player sees it.
TEST_F(LobbyPagesAsAPlayerOpensTest, TheDefenceFieldIsDrawnByTheCameraItsHealthBarsFollow) {
  EnterTheLobby();
  ASSERT_TRUE(Open("Lobby/Arena/ArenaPvP/FieldFormation", "Arena"));
  CL_ArenaPvP_FieldFormationManager* field = nullptr;
  ASSERT_TRUE(RunUntil(
      [&] {
        field = CL_ArenaPvP_FieldFormationManager::Instance();
        return field && field->Shown() && !field->Preloading() && field->StrongHoldUnit() >= 0;
      },
      std::chrono::seconds(60)))
      << "the stronghold stands on the field";
  StepPageFrames(60);
  CB_Camera* battle = CB_Camera::Instance();
  ASSERT_TRUE(battle && battle->mainCamera.Get());
  CB_UnitView* keep = CB_UnitView::OfUnit(field->StrongHoldUnit());
  ASSERT_TRUE(keep);
  const int32_t layer = 1 << keep->gameObject()->layer();
  const std::vector<engine::Camera*> drawn = engine::RenderPipeline::ActiveCameras();
  const auto at = std::find(drawn.begin(), drawn.end(), battle->mainCamera.Get());
  ASSERT_NE(at, drawn.end()) << "the battle camera draws the field";
  for (auto later = at + 1; later != drawn.end(); ++later)
    if (!(*later)->orthographic() && ((*later)->cullingMask() & layer) && !(*later)->targetTexture())
      ADD_FAILURE() << (*later)->gameObject()->name() << " draws the field again over the battle camera's picture";
}

// The chapter map fills its area: on the list of chapters and brought round to an open chapter,
// the map's picture or the sea round it lies under every point of the area, which is no empty
// page above or below the map.
TEST_F(LobbyPagesAsAPlayerOpensTest, TheChapterMapsSeaFillsTheMapsArea) {
  EnterTheLobby();
  struct Way {
    const char* address;
    const char* chapter;
  };
  for (const Way& way : {Way{"Lobby/StageSelect/Main", ""}, Way{"Lobby/StageSelect/Main/Stage", "_Chapter_1"}}) {
    SCOPED_TRACE(way.address);
    auto cson = std::make_shared<CSON>();
    if (*way.chapter) cson->SetString("Chapter", way.chapter);
    ASSERT_TRUE(Open(way.address, "StageSelect", cson));
    CL_StageSelect_MainPage* page = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (page = Shown<CL_StageSelect_MainPage>()) != nullptr; }, std::chrono::seconds(20)));
    // The map glides to the chapter it brings into view.
    StepPageFrames(180);
    engine::Transform* map = page->transform()->Find("Map");
    engine::Transform* sea = page->transform()->Find("Map/Wrap/Ground");
    ASSERT_TRUE(map && sea);
    const engine::Rect area = engine::CanvasLayout::CanvasRectOf(dynamic_cast<engine::RectTransform*>(map));
    const engine::Rect ground = engine::CanvasLayout::CanvasRectOf(dynamic_cast<engine::RectTransform*>(sea));
    EXPECT_LE(ground.xMin(), area.xMin());
    EXPECT_GE(ground.xMax(), area.xMax());
    EXPECT_LE(ground.yMin(), area.yMin()) << "an empty page below the map";
    EXPECT_GE(ground.yMax(), area.yMax()) << "an empty page above the map";
  }
}

// The defence field opened over the lobby's news window, a unit placed and the field left with the
// back button: the unit's place reads its name, the field goes, and nothing of the defence page
// stays under the window the player returns to.
TEST_F(LobbyPagesAsAPlayerOpensTest, TheDefenceFieldLeftByTheBackButtonLeavesNoPanelBehind) {
  EnterTheLobby();
  ASSERT_TRUE(Open("Lobby/Arena/ArenaPvP/FieldFormation", "Arena"));
  ASSERT_TRUE(RunUntil(
      [&] {
        CL_ArenaPvP_FieldFormationManager* field = CL_ArenaPvP_FieldFormationManager::Instance();
        return field && field->Shown() && !field->Preloading() && field->StrongHoldUnit() >= 0;
      },
      std::chrono::seconds(60)));
  StepPageFrames(30);
  CL_ArenaPvP_FieldFormation* page = Shown<CL_ArenaPvP_FieldFormation>();
  ASSERT_TRUE(page);
  engine::Ref<engine::GameObject> frame(page->transform()->Find("Frame")->gameObject());
  // A new player's first unit placed: its place in the page's list reads the unit's name.
  const auto owned = CPlayerInfo::CurrentUnitInventory().GetAllUnit(true);
  ASSERT_FALSE(owned.empty());
  const auto& unit = owned.front();
  ASSERT_TRUE(page->PlaceUnit(unit->InvId()));
  StepPageFrames(30);
  engine::Transform* row = page->transform()->Find("Frame/Slots/Row0");
  const engine::Text* placed = row ? row->gameObject()->GetComponent<engine::Text>() : nullptr;
  ASSERT_TRUE(placed);
  EXPECT_EQ(placed->text(), CB_Database_UnitData::GetUnitName(unit->UnitId));
  CLobbyManager::Instance()->UrlBack();
  ASSERT_TRUE(RunUntil([&] { return !CL_ArenaPvP_FieldFormationManager::IsInstanceExist(); }, std::chrono::seconds(60)))
      << "the field did not go";
  StepPageFrames(120);
  EXPECT_FALSE(frame && Drawn(frame.Get())) << "the defence page's panel stays without its field";
}

// The own arena medal, on the profile and on the season's page, says its rank in words right
// under the pennant, its tier with its level, not a lone numeral apart from it.
TEST_F(LobbyPagesAsAPlayerOpensTest, TheOwnMedalNamesItsRankUnderItsPennant) {
  EnterTheLobby();
  struct Way {
    const char* address;
    const char* page;
    std::function<CUI_PvpMedal*()> medal;
  };
  const Way ways[] = {
      {"Lobby/PlayerInfo", "PlayerInfo",
       [&]() -> CUI_PvpMedal* {
         CL_PlayerInfoPage* page = Shown<CL_PlayerInfoPage>();
         return page && page->MedalShown() ? page->pvpMedal.Get() : nullptr;
       }},
      {"Lobby/Arena/ArenaPvP", "Arena",
       [&]() -> CUI_PvpMedal* {
         CL_ArenaPvP_RankingPage* page = Shown<CL_ArenaPvP_RankingPage>();
         engine::Transform* view = page ? page->transform()->Find("Frame/MedalView") : nullptr;
         CUI_PvpMedal* medal = view ? view->gameObject()->GetComponent<CUI_PvpMedal>() : nullptr;
         return medal && medal->Medal() && medal->Ready() ? medal : nullptr;
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.address);
    ASSERT_TRUE(Open(way.address, way.page));
    CUI_PvpMedal* medal = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (medal = way.medal()) != nullptr; }, std::chrono::seconds(20)));
    StepPageFrames(60);
    medal = way.medal();
    ASSERT_TRUE(medal && medal->Medal()) << "a new player shows no medal";
    std::vector<engine::Text*> shown;
    for (engine::Text* t : medal->gameObject()->GetComponentsInChildren<engine::Text>(false))
      if (!t->text().empty()) shown.push_back(t);
    ASSERT_EQ(shown.size(), 1u) << "one line names the medal";
    EXPECT_EQ(shown.front()->text(), CUI_PvpMedal::LabelFor(*medal->Medal()));
    EXPECT_TRUE(engine::testing::readcheck::SaysSomething(shown.front()->text())) << "the medal reads \"" << shown.front()->text() << "\"";
    engine::Transform* flag = medal->transform()->Find("Flag");
    ASSERT_TRUE(flag);
    const engine::Rect pennant = engine::CanvasLayout::CanvasRectOf(dynamic_cast<engine::RectTransform*>(flag));
    const engine::Rect name = engine::CanvasLayout::CanvasRectOf(shown.front()->rectTransform());
    EXPECT_NEAR(name.center().x, pennant.center().x, 1.0f) << "centred under the pennant";
    EXPECT_NEAR(name.yMax(), pennant.yMin(), 1.0f) << "right under the pennant's point";
  }
}

// The day's login book shows each slot's amount on a strip of its own under the slot's icon,
// never over the coin it counts.
TEST_F(LobbyPagesAsAPlayerOpensTest, TheLoginBooksAmountsStandUnderTheirIcons) {
  Boot();
  ASSERT_TRUE(RunUntil(InLobby, std::chrono::seconds(60))) << engine::SceneManager::GetActiveScene().name();
  CLobbyManager* lobby = CLobbyManager::Instance();
  ASSERT_TRUE(RunUntil(
      [&] {
        auto* page = dynamic_cast<CL_LoginEventPage*>(lobby->getPage("LoginEvent"));
        return page && page->LoginEventController && page->LoginEventController->isRunning;
      },
      std::chrono::seconds(30)));
  StepPageFrames(60);
  engine::Canvas::ForceUpdateCanvases();
  int32_t amounts = 0;
  for (auto* slot : engine::GameObject::FindObjectsOfType<Qv_DailyLoginSingleItemRenderer>(false)) {
    CItemView* view = slot->itemViewPrefab.Get();
    engine::Text* count = view ? view->count.Get() : nullptr;
    engine::Image* icon = view ? view->ItemImageUGUI.Get() : nullptr;
    if (!count || !icon || !count->gameObject()->activeInHierarchy() || count->text().empty()) continue;
    ++amounts;
    const engine::Rect at = engine::CanvasLayout::CanvasRectOf(count->rectTransform());
    const engine::Rect coin = engine::CanvasLayout::CanvasRectOf(icon->rectTransform());
    EXPECT_LE(at.yMax(), coin.yMin() + 1.0f) << "the amount \"" << count->text() << "\" stands over its icon";
    EXPECT_GE(at.width, coin.width * 0.9f) << "the amount \"" << count->text() << "\" is squeezed into a corner";
  }
  EXPECT_GT(amounts, 0) << "the login book shows no amount";
}

// As the day's reward shows close up, the darkening behind it fills the screen, the guide says
// the day's line in a bubble that lies whole on the screen with its name and its words, and the
// stamp on the day's slot is one mark over its coin, not a second ring in its corner.
TEST_F(LobbyPagesAsAPlayerOpensTest, TheLoginBooksGuideSaysItsLineOverTheDarkenedScreen) {
  Boot();
  ASSERT_TRUE(RunUntil(InLobby, std::chrono::seconds(60))) << engine::SceneManager::GetActiveScene().name();
  CLobbyManager* lobby = CLobbyManager::Instance();
  CL_LoginEventPage* page = nullptr;
  CUI_Dialog* bubble = nullptr;
  ASSERT_TRUE(RunUntil(
      [&] {
        page = dynamic_cast<CL_LoginEventPage*>(lobby->getPage("LoginEvent"));
        Qv_DailyLoginPrefabMasterController* book = page ? page->LoginEventController.Get() : nullptr;
        Qv_DailyLoginCharAndDialogManager* guide = book ? book->charAndDialogManager.Get() : nullptr;
        bubble = guide ? guide->dialogPrefab.Get() : nullptr;
        return bubble && bubble->gameObject()->activeInHierarchy();
      },
      std::chrono::seconds(40)))
      << "the guide's bubble never shows";
  StepPageFrames(120);
  engine::Canvas::ForceUpdateCanvases();
  const engine::Rect screen{0.0f, 0.0f, static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
  auto inside = [](const engine::Rect& inner, const engine::Rect& outer) {
    return inner.x >= outer.x - 1.0f && inner.y >= outer.y - 1.0f && inner.xMax() <= outer.xMax() + 1.0f && inner.yMax() <= outer.yMax() + 1.0f;
  };

  ASSERT_TRUE(bubble->Name && bubble->Message && bubble->Background) << "the bubble has no texts to say its line with";
  EXPECT_TRUE(Drawn(bubble->gameObject()));
  const engine::Rect back = engine::CanvasLayout::ScreenRectOf(bubble->Background->rectTransform());
  EXPECT_TRUE(inside(back, screen)) << "the bubble runs off the screen";
  for (engine::Text* text : {bubble->Name.Get(), bubble->Message.Get()}) {
    SCOPED_TRACE(text->gameObject()->name());
    EXPECT_TRUE(engine::testing::readcheck::SaysSomething(text->text())) << "it reads \"" << text->text() << "\"";
    EXPECT_TRUE(inside(engine::CanvasLayout::ScreenRectOf(text->rectTransform()), back)) << "the text stands outside its bubble";
  }

  Qv_DailyLoginPrefabMasterController* book = page->LoginEventController.Get();
  Qv_DailyLoginShowJustReceivedItem* close = book->showJustReceivedItemScript.Get();
  ASSERT_TRUE(close && close->darkenImage);
  const engine::Rect dark = engine::CanvasLayout::ScreenRectOf(close->darkenImage->rectTransform());
  EXPECT_NEAR(dark.x, screen.x, 1.0f);
  EXPECT_NEAR(dark.y, screen.y, 1.0f);
  EXPECT_NEAR(dark.width, screen.width, 1.0f) << "the darkening is not the screen's width";
  EXPECT_NEAR(dark.height, screen.height, 1.0f) << "the darkening is not the screen's height";
  // The book keeps its name readable: its title is drawn over the darkening, not under it.
  engine::Text* title = book->bannerTextRenderer.Get();
  ASSERT_TRUE(title && Drawn(title->gameObject()));
  EXPECT_TRUE(engine::testing::readcheck::SaysSomething(title->text())) << title->text();
  engine::Canvas* root = nullptr;
  for (engine::Transform* t = close->darkenImage->transform(); t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<engine::Canvas>(); c && c->isActiveAndEnabled()) root = c;
  ASSERT_TRUE(root);
  std::vector<engine::UIElement> order;
  engine::CanvasLayout::Build(*root, order);
  auto at = [&](const engine::GameObject* go) {
    for (size_t i = 0; i < order.size(); ++i)
      if (order[i].gameObject == go) return static_cast<long>(i);
    return -1L;
  };
  ASSERT_GE(at(close->darkenImage->gameObject()), 0L);
  EXPECT_GT(at(title->gameObject()), at(close->darkenImage->gameObject())) << "the title lies under the darkening";

  Qv_DailyLoginStampRenderer* stamper = book->stampRenderer.Get();
  engine::GameObject* hit = stamper ? stamper->stampGO.Get() : nullptr;
  ASSERT_TRUE(hit && hit->activeInHierarchy()) << "the day is not stamped";
  const engine::Rect mark = engine::CanvasLayout::ScreenRectOf(static_cast<engine::RectTransform*>(hit->transform()));
  int32_t stamped = 0;
  for (auto* slot : engine::GameObject::FindObjectsOfType<Qv_DailyLoginSingleItemRenderer>(false)) {
    engine::Image* own = slot->stampImageRenderer.Get();
    CItemView* view = slot->itemViewPrefab.Get();
    if (view && view->ItemImageUGUI && view->gameObject()->activeInHierarchy()) {
      // The guide's bubble says its line beside the book, not over a day.
      const engine::Rect day = engine::CanvasLayout::ScreenRectOf(view->ItemImageUGUI->rectTransform());
      const bool apart = back.xMax() <= day.x || day.xMax() <= back.x || back.yMax() <= day.y || day.yMax() <= back.y;
      EXPECT_TRUE(apart) << "the guide's bubble covers a day's coin";
    }
    if (!own || !view || !view->ItemImageUGUI || !own->gameObject()->activeInHierarchy()) continue;
    const engine::Rect coin = engine::CanvasLayout::ScreenRectOf(view->ItemImageUGUI->rectTransform());
    const engine::Rect ring = engine::CanvasLayout::ScreenRectOf(own->rectTransform());
    EXPECT_NEAR(ring.center().x, coin.center().x, 1.0f) << "a slot's stamp stands off its coin";
    EXPECT_NEAR(ring.center().y, coin.center().y, 1.0f) << "a slot's stamp stands off its coin";
    if (std::fabs(coin.center().x - mark.center().x) < 2.0f && std::fabs(coin.center().y - mark.center().y) < 2.0f) {
      ++stamped;
      EXPECT_NEAR(ring.width, mark.width, 1.0f) << "the day's slot shows two rings of two sizes";
    }
  }
  EXPECT_EQ(stamped, 1) << "the stamp fell on no slot's coin";
}

// While the sample's spring event halves the stamina of the campaign's normal stages, each
// stage of the chapter's list shows its lowered cost with a tag that says in words that it is
// halved, not a lone sign beside the number.
TEST_F(LobbyPagesAsAPlayerOpensTest, AStageWhoseStaminaABonusHalvesSaysSoInWords) {
  EnterTheLobby();
  auto cson = std::make_shared<CSON>();
  cson->SetString("Chapter", "_Chapter_1");
  ASSERT_TRUE(Open("Lobby/StageSelect/Main/Stage", "StageSelect", cson));
  std::vector<CL_StageSelect_StageList_ListItem*> battles;
  ASSERT_TRUE(RunUntil(
      [&] {
        battles.clear();
        for (auto* item : engine::GameObject::FindObjectsOfType<CL_StageSelect_StageList_ListItem>(false))
          if (item && item->gameObject()->activeInHierarchy() && item->StageType() == "Regular") battles.push_back(item);
        return !battles.empty();
      },
      std::chrono::seconds(20)));
  StepPageFrames(60);
  for (CL_StageSelect_StageList_ListItem* item : battles) {
    engine::GameObject* tag = item->StaminaHalf_Transform.Get();
    ASSERT_TRUE(tag);
    EXPECT_TRUE(tag->activeInHierarchy()) << "a halved cost without its tag";
    std::string words;
    for (engine::Text* t : tag->GetComponentsInChildren<engine::Text>(false)) words += t->text();
    EXPECT_TRUE(engine::testing::readcheck::SaysSomething(words)) << "the halved cost's tag reads \"" << words << "\"";
  }
}

// The chapter-list address names what its list holds on the title bar: the map's own chapter
// list says "choose a chapter"; one chapter's stages, listed there from an address, carry that
// chapter's number and name instead.
TEST_F(LobbyPagesAsAPlayerOpensTest, TheChapterListsTitleNamesTheChapterWhoseStagesItLists) {
  EnterTheLobby();
  const std::shared_ptr<CB_ChapterData> first = CDatabase::Chapter().GetData("_Chapter_1");
  ASSERT_TRUE(first);
  const struct {
    const char* chapter;
    std::string number, name;
  } ways[] = {
      {CL_StageSelect_MainPage::CHAPTER_MAIN, "", CLocalizationManager::GetString({"Lobby", "StageSelect", "DefaultChapterName"})},
      {"_Chapter_1", first->ChapterNumber(), first->ChapterName()},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.chapter);
    auto cson = std::make_shared<CSON>();
    cson->SetString("Chapter", way.chapter);
    ASSERT_TRUE(Open("Lobby/StageSelect/Main/Chapter", "StageSelect", cson));
    StepPageFrames(60);
    CL_StageSelect_MainPage* page = Shown<CL_StageSelect_MainPage>();
    ASSERT_TRUE(page && page->titlePanel.Get());
    CL_StageSelect_StagePanel_TitlePanel* title = page->titlePanel.Get();
    ASSERT_TRUE(title->chapterName.Get() && title->chapterNumber.Get());
    EXPECT_EQ(title->chapterName->text(), way.name);
    EXPECT_EQ(title->chapterNumber->gameObject()->activeInHierarchy() ? title->chapterNumber->text() : std::string(), way.number);
  }
}

// The stage page's bare address, opened with nothing before it in the history (as a tutorial opens
// it after emptying the history), and its "Stage" segment that is no chapter, reach the chapter map
// without passing through the home, whose panels would show over the stage page for a moment.
TEST_F(LobbyPagesAsAPlayerOpensTest, TheStagePagesBareAddressOpensTheMapWithoutPassingHome) {
  EnterTheLobby();
  auto chapter = std::make_shared<CSON>();
  chapter->SetString("Chapter", "_Chapter_1");
  ASSERT_TRUE(Open("Lobby/StageSelect/Main/Stage", "StageSelect", chapter));
  StepPageFrames(30);
  CLobbyManager* lobby = CLobbyManager::Instance();
  std::vector<std::string> routed;
  const int32_t handle = lobby->AddPostPageChangeCallback(
      [&routed](const std::string& url, const std::shared_ptr<CSON>&) { routed.push_back(url); });
  CLobbyManager::History()->Clear();
  for (const char* address : {"Lobby/StageSelect", "Lobby/StageSelect/Stage"}) {
    auto cson = std::make_shared<CSON>();
    cson->SetBoolean("Animated", true);
    CUI_URL::Go(address, cson);
  }
  StepPageFrames(60);
  lobby->RemovePostPageChangeCallback(handle);
  ASSERT_FALSE(routed.empty());
  for (const std::string& url : routed) EXPECT_NE(url, "Lobby") << "the way to the stage page passed the home";
  EXPECT_TRUE(Shown<CL_StageSelect_MainPage>()) << "the chapter map is not shown";
}

// A row's stamina cost stays on one line at the largest cost the campaign asks (the hard list's
// two-digit one): the figure is never broken into a digit over a digit.
TEST_F(LobbyPagesAsAPlayerOpensTest, AStageRowsStaminaCostStaysOnOneLine) {
  EnterTheLobby();
  std::shared_ptr<CB_ChapterStageData> hard = CDatabase::Chapter().GetChapterStageData("_Stage_C1S1H");
  ASSERT_TRUE(hard);
  const std::string cost = std::to_string(hard->m_stamina / 100);
  ASSERT_GE(cost.size(), 2u);
  auto cson = std::make_shared<CSON>();
  cson->SetString("Chapter", "_Chapter_1");
  ASSERT_TRUE(Open("Lobby/StageSelect/Main/Stage", "StageSelect", cson));
  std::vector<CL_StageSelect_StageList_ListItem*> battles;
  ASSERT_TRUE(RunUntil(
      [&] {
        battles.clear();
        for (auto* item : engine::GameObject::FindObjectsOfType<CL_StageSelect_StageList_ListItem>(false))
          if (item && item->gameObject()->activeInHierarchy() && item->StageType() == "Regular") battles.push_back(item);
        return !battles.empty();
      },
      std::chrono::seconds(20)));
  StepPageFrames(30);
  for (CL_StageSelect_StageList_ListItem* item : battles) {
    engine::Text* stamina = item->Battle_Stamina.Get();
    ASSERT_TRUE(stamina);
    stamina->text(cost);
    EXPECT_EQ(stamina->cachedTextGenerator().lines().size(), 1u) << "the cost " << cost << " wraps in its box";
  }
}

// Every island of an event's map, those still hidden as well, lies wholly on the screen the map
// opens on, so that none is cut at an edge when it shows.
TEST_F(LobbyPagesAsAPlayerOpensTest, AnEventsMapHoldsAllItsIslandsOnTheScreen) {
  EnterTheLobby();
  struct Way {
    const char* address;
    const char* island;  // one island of the map it opens, to tell its map from the others
    const char* chapterId = "";
  };
  for (const Way& way : {Way{"Lobby/StageSelect/_Chapter_Event_Winter/Map", "_Stage_EV3"},
                         Way{"Lobby/StageSelect/_Chapter_evRelic01_01/Map", "_Stage_evRelic01_Chest"},
                         Way{"Lobby/StageSelect/_Chapter_evLayer01/Map", "_Stage_evLayer01_Beacon", "_Chapter_evLayer01_Shore"}}) {
    SCOPED_TRACE(way.address);
    auto cson = std::make_shared<CSON>();
    if (*way.chapterId) cson->SetString("ChapterId", way.chapterId);
    CUI_URL::Go(way.address, cson);
    CL_StageSelect_3DMapRenderer* map = nullptr;
    ASSERT_TRUE(RunUntil(
        [&] {
          map = nullptr;
          for (auto* each : engine::GameObject::FindObjectsOfType<CL_StageSelect_3DMapRenderer>(false))
            if (each && each->gameObject()->activeInHierarchy() && each->cam.Get() && each->Islands().count(way.island))
              map = each;
          return map != nullptr;
        },
        std::chrono::seconds(20)));
    StepPageFrames(120);
    engine::Camera* eye = map->cam.Get();
    const float width = static_cast<float>(engine::Screen::width()), height = static_cast<float>(engine::Screen::height());
    for (const auto& [id, ref] : map->Islands()) {
      IL_StageSelect_3DMap_IslandRoot* island = ref.Get();
      ASSERT_TRUE(island) << id;
      // The island's rim, a step and a half out from its centre on each side.
      const engine::Vector3 centre = island->transform()->position();
      for (const float side : {-1.5f, 1.5f}) {
        const engine::Vector3 seen = eye->WorldToScreenPoint(centre + engine::Vector3(side, 0.0f, 0.0f));
        EXPECT_TRUE(seen.z > 0.0f && seen.x >= 0.0f && seen.x <= width && seen.y >= 0.0f && seen.y <= height)
            << id << " reaches (" << seen.x << ", " << seen.y << ") on a screen of " << width << " x " << height;
      }
    }
  }
}

// A player's tap on an event map's island, at the island's middle on the screen and through the
// pointer and the event system as the client taps, opens that island's stage list: the map's
// press area hands the press to the island its camera sees there.
TEST_F(LobbyPagesAsAPlayerOpensTest, ATapOnAnEventMapsIslandOpensItsStageList) {
  EnterTheLobby();
  struct Way {
    const char* address;
    const char* island;        // an island that is a chapter of its own, open from the start
    const char* chapterId = "";  // the layer the map opens on
    bool countsDown = false;     // the island's chapter lasts as long as an event with an end
  };
  int pointed = 0;  // ways whose island in focus shows its arrow
  for (const Way& way : {Way{"Lobby/StageSelect/_Chapter_Event_Winter/Map", "_Chapter_Event_Winter_Plaza", "", true},
                         Way{"Lobby/StageSelect/_Chapter_evRelic01_01/Map", "_Chapter_evRelic01_Ruins"},
                         Way{"Lobby/StageSelect/_Chapter_evLayer01/Map", "_Chapter_evLayer01_Cove", "_Chapter_evLayer01_Shore"}}) {
    SCOPED_TRACE(way.address);
    auto cson = std::make_shared<CSON>();
    if (*way.chapterId) cson->SetString("ChapterId", way.chapterId);
    CUI_URL::Go(way.address, cson);
    CL_StageSelect_3DMapRenderer* map = nullptr;
    IL_StageSelect_3DMap_IslandRoot* island = nullptr;
    ASSERT_TRUE(RunUntil(
        [&] {
          map = nullptr;
          island = nullptr;
          for (auto* each : engine::GameObject::FindObjectsOfType<CL_StageSelect_3DMapRenderer>(false))
            if (each && each->gameObject()->activeInHierarchy() && each->cam.Get())
              if (IL_StageSelect_3DMap_IslandRoot* found = each->GetIsland(way.island); found && found->IsShow()) {
                map = each;
                island = found;
              }
          return island != nullptr;
        },
        std::chrono::seconds(20)));
    StepPageFrames(120);
    auto* history = CLobbyManager::History();
    ASSERT_TRUE(history);
    const engine::Vector3 seen = map->cam.Get()->WorldToScreenPoint(island->transform()->position());
    ASSERT_GT(seen.z, 0.0f);
    const engine::Vector2 at{seen.x, seen.y};
    // A pack offer the lobby shows late lies over the map (and its pass opens the news): passed,
    // the map is opened again until the map's own press area is the front one at the point.
    std::vector<engine::RaycastResult> hits;
    ASSERT_TRUE(RunUntil(
        [&] {
          if (PassPackOffers()) {
            StepPageFrames(30);
            CUI_URL::Go(way.address, cson);
            StepPageFrames(120);
          }
          engine::EventSystem::Raycast(at, hits);
          return !hits.empty() && hits.front().gameObject.Get() && hits.front().gameObject.Get()->name() == "Detector";
        },
        std::chrono::seconds(30)));
    const std::string before = history->CurrentUrl().url;
    engine::Mouse& mouse = engine::InputSystem::mouse();
    engine::EventSystem* ui = engine::EventSystem::current();
    if (!ui) ui = engine::GameObject::Create("TapEvents")->AddComponent<engine::EventSystem>();
    mouse.MoveTo(at);
    Step();
    mouse.Press("leftButton");
    ui->PointerDown(engine::EventSystem::kMouseLeft, at);
    StepPageFrames(2);
    mouse.Release("leftButton");
    if ((ui = engine::EventSystem::current())) ui->PointerUp(engine::EventSystem::kMouseLeft, at);
    EXPECT_TRUE(RunUntil(
        [&] {
          const auto& now = history->CurrentUrl();
          return now.url != before && now.IsSubPageOf("Stage") && now.cson &&
                 now.cson->GetString("ChapterId", "") == way.island;
        },
        std::chrono::seconds(10)))
        << history->CurrentUrl().url << " after a tap at (" << at.x << ", " << at.y << ")";
    // The stage list's banner says how long the festival still runs (the sample's ends 13 days
    // after the server's start); a chapter of no event with an end shows no countdown at all.
    CL_StageSelect_StageList_ChapterBanner* banner = nullptr;
    ASSERT_TRUE(RunUntil(
        [&] {
          CL_StageSelect_StageList* list = Shown<CL_StageSelect_StageList>();
          banner = list && list->IsShow() ? list->ChapterBanner.Get() : nullptr;
          return banner && banner->gameObject()->activeInHierarchy();
        },
        std::chrono::seconds(10)));
    StepPageFrames(60);
    // The arrow over the island in focus stands by the island it marks, not up against the top
    // bar a third of the screen above it.
    if (auto* arrow = dynamic_cast<engine::RectTransform*>(island->Pointer.Get()); arrow && arrow->gameObject()->activeInHierarchy()) {
      ++pointed;
      engine::Canvas::ForceUpdateCanvases();
      const engine::Rect mark = engine::CanvasLayout::ScreenRectOf(arrow);
      const engine::Vector3 now = map->cam.Get()->WorldToScreenPoint(island->transform()->position());
      const float height = static_cast<float>(engine::Screen::height());
      EXPECT_LT(std::fabs(mark.center().y - now.y), height * 0.25f) << "the arrow at y " << mark.center().y << ", its island at " << now.y;
      EXPECT_LT(std::fabs(mark.center().x - now.x), height * 0.05f);
    }
    ASSERT_TRUE(banner->TimeLeftTrs.Get() && banner->TimeLeft.Get());
    EXPECT_EQ(banner->TimeLeftTrs->activeInHierarchy(), way.countsDown) << banner->TimeLeft->text();
    if (way.countsDown) {
      constexpr int64_t kDay = 24 * 3600;
      const std::string shown = banner->TimeLeft->text();
      EXPECT_TRUE(shown == CL_StageSelect_StageList_ChapterBanner::CountdownText(12 * kDay) ||
                  shown == CL_StageSelect_StageList_ChapterBanner::CountdownText(13 * kDay))
          << "the festival's countdown reads \"" << shown << "\"";
    }
    ASSERT_TRUE(Open("Lobby/StageSelect/Main", "StageSelect"));
  }
  EXPECT_GT(pointed, 0) << "no island in focus showed its arrow";
}

// Each pass's title picture lies over the top of its banner: the plate leaves its corners clear,
// so no frame of its own runs across the banner's art.
TEST_F(LobbyPagesAsAPlayerOpensTest, AnEventPassTitleLeavesItsBannerClearAtItsCorners) {
  EnterTheLobby();
  ASSERT_TRUE(Open("Lobby/StageSelect/EventPass", "StageSelect"));
  std::vector<engine::Image*> titles;
  ASSERT_TRUE(RunUntil(
      [&] {
        titles.clear();
        for (auto* item : engine::GameObject::FindObjectsOfType<CL_StageSelect_EventPassPage_EventPassItem>(false))
          if (item && item->gameObject()->activeInHierarchy())
            if (engine::Transform* t = item->transform()->Find("Banner/Title"))
              if (auto* image = t->gameObject()->GetComponent<engine::Image>(); image && image->sprite() && image->sprite()->texture)
                titles.push_back(image);
        return titles.size() >= 2;
      },
      std::chrono::seconds(20)))
      << "the sample's passes show their titles";
  for (engine::Image* image : titles) {
    const engine::Sprite& sprite = *image->sprite();
    SCOPED_TRACE(sprite.name);
    const int32_t x0 = static_cast<int32_t>(sprite.rect.xMin()), y0 = static_cast<int32_t>(sprite.rect.yMin());
    const int32_t x1 = static_cast<int32_t>(sprite.rect.xMax()) - 1, y1 = static_cast<int32_t>(sprite.rect.yMax()) - 1;
    for (const auto& [x, y] : {std::pair{x0, y0}, std::pair{x1, y0}, std::pair{x0, y1}, std::pair{x1, y1}})
      EXPECT_EQ(sprite.texture->GetPixel(x, y).a, 0.0f) << "corner (" << x << ", " << y << ") is drawn";
  }
}

// An event's map names its event, and the tower and the event pass name themselves: the top menu's centre bar, which
// the stage select's own pages keep put away, comes in with the title on it.
TEST_F(LobbyPagesAsAPlayerOpensTest, EventMapsTheTowerThePassAndExploreShowTheirTitleOnTheTopBar) {
  EnterTheLobby();
  CLobbyManager* lobby = CLobbyManager::Instance();
  struct Map {
    const char* address;
    const char* chapter;      // the host chapter, whose name is the title
    const char* titleId = "";  // else the page's own title text
  };
  for (const Map& map : {Map{"Lobby/StageSelect/_Chapter_Event_Winter/Map", "_Chapter_Event_Winter"},
                         Map{"Lobby/StageSelect/_Chapter_evRelic01_01/Map", "_Chapter_evRelic01_01"},
                         Map{"Lobby/StageSelect/_Chapter_evLayer01", "_Chapter_evLayer01"},
                         Map{"Lobby/StageSelect/Tower", "", "Lobby.StageSelect.Tower.Title"},
                         Map{"Lobby/StageSelect/EventPass", "", "Lobby.StageSelect.EventPass.Name"},
                         Map{"Lobby/StageSelect/Main/Explore", "", "Lobby.StageSelect.Explore.Explore"}}) {
    SCOPED_TRACE(map.address);
    std::string title;
    if (*map.chapter) {
      auto host = CDatabase::Chapter().GetData(map.chapter);
      ASSERT_TRUE(host);
      title = host->ChapterName();
    } else {
      title = CLocalizationManager::GetString(map.titleId);
    }
    ASSERT_FALSE(title.empty());
    // From the stage select's own page, whose bar is put away.
    ASSERT_TRUE(Open("Lobby/StageSelect/Main", "StageSelect"));
    StepPageFrames(60);
    CL_TopMenu* top = lobby->TopMenu.Get();
    ASSERT_TRUE(top && top->Title.Get());
    ASSERT_FALSE(top->IsShowedBar());
    ASSERT_TRUE(Open(map.address, "StageSelect"));
    EXPECT_TRUE(RunUntil([&] { return top->Title.Get()->text() == title; }, std::chrono::seconds(20)))
        << top->Title.Get()->text();
    StepPageFrames(60);
    EXPECT_TRUE(top->IsShowedBar());
    EXPECT_TRUE(Drawn(top->Title.Get()->gameObject()));
    ASSERT_TRUE(top->Center.Get());
    EXPECT_EQ(top->Center.Get()->anchoredPosition().y, 0.0f) << "the bar has slid in";
  }
}

// A top board stands its first three's podium in front of the pages' blurred
// backdrop: no scene camera draws after the podium's, and the board leaves the podium's band open.
TEST_F(LobbyPagesAsAPlayerOpensTest, TheTopBoardsPodiumStandsBeforeItsBackdrop) {
  EnterTheLobby();
  // The wanted boss's board and the PvP season's board stand their podiums alike.
  const struct {
    const char* address;
    std::function<engine::Component*()> shown;
  } boards[] = {
      {"Lobby/Arena/ArenaPvE/RankingPage/TopLeaderBoard", [] { return static_cast<engine::Component*>(Shown<CL_ArenaPvE_TopLeaderBoard>()); }},
      {"Lobby/Arena/ArenaPvP/TopLeaderBoard", [] { return static_cast<engine::Component*>(Shown<CL_ArenaPvP_TopLeaderBoard>()); }},
  };
  bool anyPlaced = false;  // the sample's boards hold players, so some place stands a unit
  for (const auto& way : boards) {
    SCOPED_TRACE(way.address);
    auto cson = std::make_shared<CSON>();
    cson->SetInt("BossId", 2);
    ASSERT_TRUE(Open(way.address, "Arena", cson));
    engine::Component* board = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (board = way.shown()) != nullptr; }, std::chrono::seconds(20)));
    StepPageFrames(120);
    engine::Transform* holder = board->transform()->Find("Podium");
    CL_Podium3DRenderer* podium = holder ? holder->gameObject()->GetComponent<CL_Podium3DRenderer>() : nullptr;
    ASSERT_TRUE(podium && podium->camera.Get() && podium->movableParentTransform.Get());
    engine::Camera* eye = podium->camera.Get();
    const std::vector<engine::Camera*> drawn = engine::RenderPipeline::ActiveCameras();
    const auto at = std::find(drawn.begin(), drawn.end(), eye);
    ASSERT_NE(at, drawn.end()) << "the podium's camera draws";
    for (auto later = at + 1; later != drawn.end(); ++later)
      if (!(*later)->orthographic() && !(*later)->targetTexture())
        ADD_FAILURE() << (*later)->gameObject()->name() << " draws over the podium";
    // Each step's top, where its place's unit stands, and the foot of its front face: none lies
    // under the board's panels, nor off the screen.
    const std::vector<engine::Image*> images = board->gameObject()->GetComponentsInChildren<engine::Image>(false);
    for (const char* name : {"Step1", "Step2", "Step3"}) {
      engine::Transform* step = podium->movableParentTransform.Get()->Find(name);
      ASSERT_TRUE(step) << name;
      const engine::Vector3 size = step->lossyScale();
      const struct {
        const char* what;
        engine::Vector3 at;
      } points[] = {
          {"top", step->position() + engine::Vector3(0.0f, size.y * 0.5f, 0.0f)},
          {"foot", step->position() + engine::Vector3(0.0f, -size.y * 0.5f, -size.z * 0.5f)},
      };
      for (const auto& point : points) {
        const engine::Vector3 seen = eye->WorldToScreenPoint(point.at);
        EXPECT_TRUE(seen.z > 0.0f && seen.x >= 0.0f && seen.y >= 0.0f && seen.x <= engine::Screen::width() &&
                    seen.y <= engine::Screen::height())
            << name << "'s " << point.what << " is off the screen";
        for (engine::Image* image : images)
          if (Drawn(image->gameObject()) && image->color().a > 0.0f)
            if (auto* rt = dynamic_cast<engine::RectTransform*>(image->transform());
                rt && engine::CanvasLayout::ScreenRectOf(rt).Contains(engine::Vector2(seen.x, seen.y)))
              ADD_FAILURE() << image->gameObject()->name() << " covers " << name << "'s " << point.what;
      }
    }
    // A place that holds a player stands that player's unit model, as the lobby and the unit
    // detail draw it, turned so that the camera sees its face, not the back of its body.
    for (size_t i = 0; i < CL_Podium3DRenderer::kPlaces; ++i) {
      if (!podium->Shown()[i]) continue;
      engine::Transform* anchor = podium->charTransforms.at(i).Get();
      ASSERT_TRUE(anchor);
      ASSERT_TRUE(RunUntil([&] { return anchor->childCount() > 0; }, std::chrono::seconds(20))) << "place " << i + 1 << " stands no model";
      engine::Transform* model = anchor->GetChild(0);
      CB_UnitViewRef* view = model->gameObject()->GetComponent<CB_UnitViewRef>();
      anyPlaced = true;
      ASSERT_TRUE(view) << "place " << i + 1 << " stands " << model->gameObject()->name() << ", no unit model";
      EXPECT_LT(model->InverseTransformPoint(eye->transform()->position()).z, 0.0f)
          << "place " << i + 1 << "'s unit turns its face away from the camera";
    }
  }
  EXPECT_TRUE(anyPlaced) << "no board stood a player's unit on its podium";
}

// A top board says what it holds when it holds nobody: the sample's last boss has no scores
// yet, and an id no event has is named as unknown, in the player's language.
TEST_F(LobbyPagesAsAPlayerOpensTest, AnEmptyWantedBossTopBoardSaysWhyItIsEmpty) {
  EnterTheLobby();
  const struct {
    int32_t bossId;
    const char* text;
  } cases[] = {{1, "Lobby.ArenaPvE.NoTopEntries"}, {99, "Lobby.ArenaPvE.UnknownBoss"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bossId);
    auto cson = std::make_shared<CSON>();
    cson->SetInt("BossId", c.bossId);
    ASSERT_TRUE(Open("Lobby/Arena/ArenaPvE/RankingPage/TopLeaderBoard", "Arena", cson));
    CL_ArenaPvE_TopLeaderBoard* board = nullptr;
    engine::Transform* line = nullptr;
    const std::string wanted = CLocalizationManager::GetString(c.text);
    ASSERT_FALSE(wanted.empty());
    EXPECT_TRUE(RunUntil(
        [&] {
          board = Shown<CL_ArenaPvE_TopLeaderBoard>();
          line = board ? board->transform()->Find("Frame/NoEntries") : nullptr;
          auto* text = line && Drawn(line->gameObject()) ? line->gameObject()->GetComponent<engine::Text>() : nullptr;
          return text && text->text() == wanted;
        },
        std::chrono::seconds(20)))
        << "the board reads " << wanted;
  }
}

// The daily duties of the sample never end: their page counts down to nothing, rather than
// millions of days.
TEST_F(LobbyPagesAsAPlayerOpensTest, AnEventThatNeverEndsShowsNoCountdown) {
  EnterTheLobby();
  ASSERT_TRUE(Open("Lobby/Event", "Event"));
  EventDuties* duties = nullptr;
  ASSERT_TRUE(RunUntil(
      [&] {
        duties = Shown<EventDuties>();
        return duties && duties->Category() == "DAILY";
      },
      std::chrono::seconds(20)))
      << "the duties page is set up";
  StepPageFrames(60);
  ASSERT_TRUE(duties->_countDownText.Get());
  EXPECT_EQ(duties->_countDownText.Get()->text(), "");
}

// Every tab of the event hub wears its event's banner: each event the sample runs names a picture
// the sample ships.
TEST_F(LobbyPagesAsAPlayerOpensTest, EveryEventHubTabShowsItsBanner) {
  EnterTheLobby();
  ASSERT_TRUE(Open("Lobby/Event", "Event"));
  CL_EventPage* hub = nullptr;
  ASSERT_TRUE(RunUntil([&] { return (hub = Shown<CL_EventPage>()) != nullptr && !hub->ViewData().empty(); }, std::chrono::seconds(20)));
  StepPageFrames(60);
  ASSERT_TRUE(hub->_eventButtonList.Get());
  for (size_t i = 0; i < hub->ViewData().size(); ++i) {
    const std::string id = hub->ViewData()[i]->Id;
    EXPECT_FALSE(hub->ViewData()[i]->SpriteId.empty()) << "the event " << id << " names no banner";
    EventButtonListItem* item = hub->_eventButtonList->TryGetViewItem(static_cast<int32_t>(i));
    ASSERT_NE(item, nullptr) << id;
    ASSERT_FALSE(item->_spriteAssigners.empty()) << id;
    engine::Image* banner = item->_spriteAssigners[0]->Target();
    ASSERT_NE(banner, nullptr) << id;
    EXPECT_NE(banner->sprite(), nullptr) << "the tab of " << id << " shows no banner";
    EXPECT_EQ(banner->color().a, 1.0f) << "the tab of " << id << " shows no banner";
  }
}

// Every tab of the event hub opens its event's page: pressed in turn, each tab's page is loaded
// from the shipped content, set up and shown on its own, and none is missing from the content.
TEST_F(LobbyPagesAsAPlayerOpensTest, EveryEventHubTabOpensItsEventsPage) {
  EnterTheLobby();
  engine::LogCapture log(false);
  ASSERT_TRUE(Open("Lobby/Event", "Event"));
  CL_EventPage* hub = nullptr;
  ASSERT_TRUE(RunUntil(
      [&] {
        hub = Shown<CL_EventPage>();
        return hub && !hub->ViewData().empty() && hub->SelectedPage() && !hub->IsSettingUp();
      },
      std::chrono::seconds(20)))
      << "the hub shows its first tab's page";
  ASSERT_TRUE(hub->_eventButtonList.Get());
  std::vector<std::string> ids;
  for (const auto& model : hub->ViewData()) ids.push_back(model->Id);
  for (size_t i = 0; i < ids.size(); ++i) {
    SCOPED_TRACE(ids[i]);
    EventButtonListItem* item = hub->_eventButtonList->TryGetViewItem(static_cast<int32_t>(i));
    ASSERT_TRUE(item && item->_button.Get());
    item->_button->SimulateClickOnce();
    EventPageView* view = nullptr;
    EXPECT_TRUE(RunUntil(
        [&] {
          view = hub->ViewOf(ids[i]);
          return view && view->IsShown() && !hub->IsSettingUp();
        },
        std::chrono::seconds(20)))
        << "the tab of " << ids[i] << " opens no page";
    if (!view) continue;
    StepPageFrames(30);
    EXPECT_EQ(hub->SelectedPage(), view);
    EXPECT_TRUE(Drawn(view->gameObject())) << "the page of " << ids[i] << " is not drawn";
    for (const std::string& other : ids)
      if (EventPageView* v = hub->ViewOf(other); v && other != ids[i]) EXPECT_FALSE(v->IsShown()) << other << " is shown beside it";
  }
  EXPECT_FALSE(Logged(log, "Failed to load page")) << "a tab names a page the content lacks";
}

// The spring festival's tab opens the festival's own page: its duties (and no other category's),
// the countdown to its end, its title plate, and the line that says what the festival gives.
TEST_F(LobbyPagesAsAPlayerOpensTest, TheSpringFestivalsPageListsItsDutiesAndCountsDownToItsEnd) {
  EnterTheLobby();
  ASSERT_TRUE(Open("Lobby/Event/spring", "Event"));
  CL_EventPage* hub = nullptr;
  EventDuties* page = nullptr;
  ASSERT_TRUE(RunUntil(
      [&] {
        hub = Shown<CL_EventPage>();
        page = hub ? dynamic_cast<EventDuties*>(hub->ViewOf("spring")) : nullptr;
        return page && page->IsShown() && page->_missionList && !page->_missionList->CurrentMissions().empty();
      },
      std::chrono::seconds(20)))
      << "the festival's page lists its duties";
  StepPageFrames(60);
  EXPECT_EQ(hub->SelectedPage(), page);
  EXPECT_EQ(page->Category(), "SPRING");
  std::vector<std::string> listed;
  for (const auto& mission : page->_missionList->CurrentMissions()) listed.push_back(mission->Id());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"_Mission_Spring_Greeting", "_Mission_Spring_Stages"}));
  ASSERT_TRUE(page->_countDownText.Get());
  EXPECT_FALSE(page->_countDownText->text().empty()) << "the festival has an end, and the page counts down to it";
  engine::Image* title = page->TitleImage();
  ASSERT_TRUE(title);
  EXPECT_NE(title->sprite(), nullptr) << "the festival's title plate is drawn";
  EXPECT_EQ(title->color().a, 1.0f);
  engine::Transform* bonus = page->transform()->Find("Bonus/Text");
  ASSERT_TRUE(bonus);
  auto* line = bonus->gameObject()->GetComponent<engine::Text>();
  ASSERT_TRUE(line);
  EXPECT_FALSE(line->text().empty()) << "the page says what the festival gives";
}

// A wanted-boss address whose id is a boss stage (the sample's own) opens that stage's running
// event, as the list's button would; an id that is neither an event number nor a held event's
// stage says so in the log and on the page, and the page stays where the player asked to go.
TEST_F(LobbyPagesAsAPlayerOpensTest, AWantedBossAddressOpensItsStagesBossOrSaysItIsUnknown) {
  EnterTheLobby();
  const struct {
    const char* bossId;
    bool known;
  } ways[] = {
      {"_Stage_WantedBoss_01", true},
      {"_Stage_NoSuchBoss", false},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.bossId);
    engine::LogCapture log(false);
    auto cson = std::make_shared<CSON>();
    cson->SetString("BossId", way.bossId);
    ASSERT_TRUE(Open("Lobby/Arena/ArenaPvE/RankingPage", "Arena", cson));
    CL_ArenaPvE_RankingPage* page = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (page = Shown<CL_ArenaPvE_RankingPage>()) != nullptr; }, std::chrono::seconds(20)));
    StepPageFrames(180);
    page = Shown<CL_ArenaPvE_RankingPage>();
    ASSERT_TRUE(page) << "the page stays shown";
    auto* history = CLobbyManager::History();
    ASSERT_TRUE(history);
    EXPECT_NE(history->CurrentUrl().url.find("RankingPage"), std::string::npos) << history->CurrentUrl().url;
    auto shown = [&](const char* path) {
      engine::Transform* t = page->transform()->Find(path);
      return t && t->gameObject()->activeSelf();
    };
    auto text = [&](const char* path) {
      engine::Transform* t = page->transform()->Find(path);
      engine::Text* label = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
      return label ? label->text() : std::string();
    };
    EXPECT_EQ(Logged(log, "which is no event number"), !way.known);
    EXPECT_EQ(Logged(log, "Showing message box"), !way.known) << "the error box comes only for no event";
    EXPECT_EQ(shown("Frame/NoEvent"), !way.known) << "the page itself says that its boss is unknown";
    // The page's translucent frame lies over the boss scene; without one, over its own ground.
    EXPECT_EQ(shown("Ground"), !way.known) << "the lobby would show through the frame";
    EXPECT_EQ(shown("Frame/Challenge"), way.known) << "the running boss can be challenged";
    EXPECT_EQ(shown("Frame/ChallengeDisabled"), !way.known);
    EXPECT_EQ(text("Frame/BossName").empty(), !way.known) << "the boss's name is shown, and no name of one before";
    // Without an event its team slots, rows and rewards would stand as empty placeholders.
    for (const char* part : {"Frame/OwnTeam", "Frame/Rows", "Frame/Rewards", "Frame/ExtraTargets", "Frame/Switch", "Frame/PlayerScoreCaption"})
      EXPECT_EQ(shown(part), way.known) << part;
  }
}

// The wanted boss stands in the ranking page's open window: the boss model the page's view
// placed, seen through the view's own camera, lies on the screen with no opaque image of the
// page over any part of it (the frame's body and the board rows stand beside it), and nearer the
// camera than the view's fog begins, so it shows in its own shaded colours.
TEST_F(LobbyPagesAsAPlayerOpensTest, TheWantedBossStandsInAnOpenPartOfItsPageInItsOwnColours) {
  EnterTheLobby();
  auto cson = std::make_shared<CSON>();
  cson->SetString("BossId", "_Stage_WantedBoss_01");
  ASSERT_TRUE(Open("Lobby/Arena/ArenaPvE/RankingPage", "Arena", cson));
  CL_ArenaPvE_RankingPage* page = nullptr;
  ASSERT_TRUE(RunUntil([&] { return (page = Shown<CL_ArenaPvE_RankingPage>()) != nullptr; }, std::chrono::seconds(20)));
  CL_WorldBoss3DRenderer* view = nullptr;
  std::vector<engine::MeshRenderer*> boss;
  engine::Camera* camera = nullptr;
  ASSERT_TRUE(RunUntil(
      [&] {
        page = Shown<CL_ArenaPvE_RankingPage>();
        view = page ? page->BossView() : nullptr;
        if (!view || !view->bossSpawnTransform.Get() || !view->cameraSpawnTransform.Get()) return false;
        boss = view->bossSpawnTransform->gameObject()->GetComponentsInChildren<engine::MeshRenderer>();
        camera = nullptr;
        for (engine::Camera* c : view->cameraSpawnTransform->gameObject()->GetComponentsInChildren<engine::Camera>())
          if (c->enabled()) camera = c;
        return !boss.empty() && camera;
      },
      std::chrono::seconds(30)))
      << "the boss and its camera are placed";
  StepPageFrames(120);
  page = Shown<CL_ArenaPvE_RankingPage>();
  ASSERT_TRUE(page);

  // The boss's rectangle on the screen: every corner of each of its meshes' boxes.
  float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f, farthest = 0.0f;
  for (engine::MeshRenderer* r : boss) {
    auto* filter = r->gameObject()->GetComponent<engine::MeshFilter>();
    const std::shared_ptr<engine::Mesh> mesh = filter ? filter->sharedMesh() : nullptr;
    if (!mesh) continue;
    const engine::Bounds b = mesh->bounds();
    for (int corner = 0; corner < 8; ++corner) {
      const engine::Vector3 local{b.center.x + ((corner & 1) ? 0.5f : -0.5f) * b.size.x,
                                  b.center.y + ((corner & 2) ? 0.5f : -0.5f) * b.size.y,
                                  b.center.z + ((corner & 4) ? 0.5f : -0.5f) * b.size.z};
      const engine::Vector3 at = camera->WorldToScreenPoint(r->transform()->TransformPoint(local));
      left = std::min(left, at.x), right = std::max(right, at.x);
      bottom = std::min(bottom, at.y), top = std::max(top, at.y);
      farthest = std::max(farthest, at.z);
    }
  }
  ASSERT_LT(left, right) << "the boss has a drawn mesh";
  const float screenW = static_cast<float>(engine::Screen::width()), screenH = static_cast<float>(engine::Screen::height());
  EXPECT_GE(left, 0.0f);
  EXPECT_LE(right, screenW);
  EXPECT_GE(bottom, 0.0f);
  EXPECT_LE(top, screenH);
  EXPECT_GE(top - bottom, screenH * 0.12f) << "the boss is large enough to see";
  ASSERT_TRUE(view->lastestPerSceneSettingOverride) << "the view draws with its environment's graphics";
  EXPECT_LT(farthest, view->lastestPerSceneSettingOverride->fogStart) << "the fog greys the boss";

  for (engine::Image* image : page->gameObject()->GetComponentsInChildren<engine::Image>()) {
    if (!image->enabled() || image->color().a < 0.5f) continue;
    const engine::Rect r = engine::CanvasLayout::ScreenRectOf(image->rectTransform());
    const bool overlaps = r.xMin() < right - 1.0f && r.xMax() > left + 1.0f && r.yMin() < top - 1.0f && r.yMax() > bottom + 1.0f;
    EXPECT_FALSE(overlaps) << engine::testing::readcheck::PathOf(image->gameObject()) << " lies over the boss";
  }
}

// The wanted boss's challenge opens the page's own team formation with the boss still behind it;
// placing the team from there puts the field on the screen alone: the boss's view steps aside
// while the field is up.
TEST_F(LobbyPagesAsAPlayerOpensTest, PlacingATeamFromTheWantedBossPageHidesTheBossBehindTheField) {
  EnterTheLobby();
  auto cson = std::make_shared<CSON>();
  cson->SetString("BossId", "_Stage_WantedBoss_01");
  ASSERT_TRUE(Open("Lobby/Arena/ArenaPvE/RankingPage", "Arena", cson));
  CL_ArenaPvE_RankingPage* page = nullptr;
  auto bossShown = [&] {
    CL_WorldBoss3DRenderer* view = page ? page->BossView() : nullptr;
    return view && view->gameObject()->activeInHierarchy();
  };
  ASSERT_TRUE(RunUntil([&] { return (page = Shown<CL_ArenaPvE_RankingPage>()) != nullptr && bossShown(); }, std::chrono::seconds(30)));
  StepPageFrames(60);
  engine::Transform* challenge = page->transform()->Find("Frame/Challenge");
  ASSERT_TRUE(challenge && challenge->gameObject()->activeInHierarchy()) << "the running boss can be challenged";
  auto* press = challenge->gameObject()->GetComponent<IUI_Button>();
  ASSERT_NE(press, nullptr);
  press->CallOnPressed();

  IUI_Button* place = nullptr;
  ASSERT_TRUE(RunUntil(
      [&] {
        PassPackOffers();
        CTeamSelectPage* view = CTeamSelectPage::Instance();
        engine::Transform* button = view && view->gameObject()->activeInHierarchy() ? view->transform()->Find("Buttons/EditFormation") : nullptr;
        place = button && button->gameObject()->activeInHierarchy() ? button->gameObject()->GetComponent<IUI_Button>() : nullptr;
        return place != nullptr;
      },
      std::chrono::seconds(30)))
      << CLobbyManager::History()->CurrentUrl().url;
  EXPECT_NE(CLobbyManager::History()->CurrentUrl().url.find("RankingPage/TeamFormation"), std::string::npos)
      << CLobbyManager::History()->CurrentUrl().url;
  EXPECT_TRUE(bossShown()) << "the boss stands behind the team formation";

  StepPageFrames(90);  // the team view has come in
  place->CallOnPressed();
  ASSERT_TRUE(RunUntil([&] { return CL_FieldFormationPage::IsInstanceExist() && CL_FieldFormationPage::Instance()->CanExit(); },
                       std::chrono::seconds(60)))
      << "the field is up";
  StepPageFrames(30);
  EXPECT_FALSE(bossShown()) << "the boss's view stands behind the field";

  // With the lobby's room stepped aside, the field's own camera lays the sky over the screen's
  // top, beyond the field's far edge: no part of the screen is left black.
  CB_Camera* rig = CB_Camera::Instance();
  engine::Camera* fieldCamera = rig ? rig->mainCamera.Get() : nullptr;
  ASSERT_NE(fieldCamera, nullptr);
  engine::RenderPipeline::RequestPixels();
  StepPageFrames(1);
  const engine::PixelBuffer& screen = engine::ScreenBuffer::Get();
  ASSERT_GT(screen.width(), 0);
  const engine::Color32 sky = engine::Color32::From(fieldCamera->backgroundColor());
  EXPECT_NE(sky, (engine::Color32{0, 0, 0, 255})) << "the field's sky is a colour of its own";
  EXPECT_EQ(screen.Get(screen.width() / 2, screen.height() - 1), sky) << "the top of the screen shows the field's sky";

  // The placement shows the battle's chat line; its back button stands clear of it.
  CBUI_Formation* formation = nullptr;
  ASSERT_TRUE(RunUntil([&] { return (formation = Shown<CBUI_Formation>()) && formation->IsShown() && formation->ReturnButton(); },
                       std::chrono::seconds(30)));
  StepPageFrames(30);
  engine::Canvas::ForceUpdateCanvases();
  auto* backRect = dynamic_cast<engine::RectTransform*>(formation->ReturnButton()->transform());
  ASSERT_NE(backRect, nullptr);
  ASSERT_TRUE(Drawn(backRect->gameObject()));
  const engine::Rect back = engine::CanvasLayout::ScreenRectOf(backRect);
  int lines = 0;
  for (CL_ChatWidget* chat : engine::GameObject::FindObjectsOfType<CL_ChatWidget>(false)) {
    bool drawn = chat->Shown() && chat->gameObject()->activeInHierarchy();
    for (engine::Transform* t = chat->transform(); drawn && t; t = t->parent())
      if (auto* canvas = t->gameObject()->GetComponent<engine::Canvas>(); canvas && !canvas->enabled()) drawn = false;
    if (!drawn) continue;
    ++lines;
    const engine::Rect line = engine::CanvasLayout::ScreenRectOf(dynamic_cast<engine::RectTransform*>(chat->transform()));
    EXPECT_FALSE(line.xMin() < back.xMax() && line.xMax() > back.xMin() && line.yMin() < back.yMax() && line.yMax() > back.yMin())
        << engine::testing::readcheck::PathOf(chat->gameObject()) << " covers the placement's back button";
  }
  EXPECT_EQ(lines, 1) << "the battle's chat line alone shows over the field";
}

// The social hub's three buttons stand in the column its list's group makes, at the spacing the
// list gives three buttons: each plate below the one before, none over another, all inside the list.
TEST_F(LobbyPagesAsAPlayerOpensTest, TheSocialHubsButtonsStandInItsColumn) {
  EnterTheLobby();
  ASSERT_TRUE(Open("Lobby/Friend", "Friend"));
  StepPageFrames(30);
  CL_FriendPage* hub = CL_FriendPage::Instance();
  ASSERT_NE(hub, nullptr);
  CL_SubPageList* list = hub->SubPageList.Get();
  ASSERT_NE(list, nullptr);
  CUI_VerticalLayoutGroup* group = list->layoutGroup.Get();
  ASSERT_NE(group, nullptr) << "the list's column is bound";
  EXPECT_EQ(group->spacing(), -220.0f);
  auto rectOf = [](engine::Transform* t) {
    return engine::CanvasLayout::CanvasRectOf(dynamic_cast<engine::RectTransform*>(t));
  };
  const engine::Rect area = rectOf(list->transform());
  ASSERT_EQ(list->ButtonList.size(), 3u);
  float above = area.yMax() + 0.5f;
  for (const auto& ref : list->ButtonList) {
    CL_SubPageList_SubPageButton* button = ref.Get();
    ASSERT_NE(button, nullptr);
    engine::Transform* plate = button->transform()->Find("Base");
    ASSERT_NE(plate, nullptr) << button->gameObject()->name();
    const engine::Rect r = rectOf(plate);
    SCOPED_TRACE(button->gameObject()->name());
    EXPECT_LE(r.yMax(), above) << "below the plate before it";
    EXPECT_GE(r.yMin(), area.yMin() - 0.5f) << "inside the list";
    EXPECT_NEAR(r.xMin(), area.xMin(), 0.5f) << "as wide as the list";
    EXPECT_NEAR(r.xMax(), area.xMax(), 0.5f);
    EXPECT_GT(r.height, 100.0f);
    above = r.yMin();
  }
}

// Every button of the feature hubs carries its new-function highlight, so a highlight the hub
// configures for one of its functions has a place to shine; each starts hidden, ready to animate.
TEST_F(LobbyPagesAsAPlayerOpensTest, EveryHubButtonCarriesItsNewFunctionHighlight) {
  EnterTheLobby();
  CLobbyManager* lobby = CLobbyManager::Instance();
  struct Hub {
    const char* address;
    const char* pageKey;
    size_t buttons;
  };
  for (const Hub& hub : {Hub{"Lobby/Friend", "Friend", 3}, Hub{"Lobby/Shop", "Shop", 3}, Hub{"Lobby/Arena", "Arena", 2},
                         Hub{"Lobby/Forge", "Forge", 2}, Hub{"Lobby/Team", "Team", 3}}) {
    SCOPED_TRACE(hub.address);
    ASSERT_TRUE(Open(hub.address, hub.pageKey));
    StepPageFrames(10);
    const auto buttons = lobby->getPage(hub.pageKey)->gameObject()->GetComponentsInChildren<CL_SubPageList_SubPageButton>(true);
    EXPECT_EQ(buttons.size(), hub.buttons);
    for (CL_SubPageList_SubPageButton* button : buttons) {
      SCOPED_TRACE(button->gameObject()->name());
      ASSERT_EQ(button->Focus.size(), 1u);
      CL_NewFunctionFocus* focus = button->Focus.front().Get();
      ASSERT_NE(focus, nullptr);
      EXPECT_TRUE(focus->transform()->IsChildOf(button->transform())) << "the highlight lies on its own button";
      engine::GameObject* shine = focus->AnimationElementGO.Get();
      ASSERT_NE(shine, nullptr);
      auto* animation = shine->GetComponent<CL_NewFunctionFocus_MenuBtnAnimation>();
      ASSERT_NE(animation, nullptr) << "the highlight shines through its animation";
      EXPECT_FALSE(focus->IsShown());
      EXPECT_FALSE(animation->IsShow());
    }
  }
}

// Each field guide address opens its own page inside the warehouse, whether the warehouse opens
// with it or stands open on its storage already; the storage and the hubs' menus stay hidden.
TEST_F(LobbyPagesAsAPlayerOpensTest, EachFieldGuideAddressOpensItsOwnPage) {
  EnterTheLobby();
  CLobbyManager* lobby = CLobbyManager::Instance();
  struct GuideAddress {
    const char* address;
    std::function<engine::GameObject*()> page;
  };
  const std::vector<GuideAddress> addresses = {
      {"Lobby/Warehouse/FieldGuide/Bookshelf",
       [] { auto* p = Shown<CL_BookshelfPage>(); return p ? p->gameObject() : nullptr; }},
      {"Lobby/Warehouse/FieldGuide/WeaponFieldGuide",
       [] { auto* p = Shown<CL_WeaponFieldGuidePage>(); return p ? p->gameObject() : nullptr; }},
      {"Lobby/Warehouse/FieldGuide/UnitIndex",
       [] { auto* p = Shown<CL_UnitIndexPage>(); return p ? p->gameObject() : nullptr; }},
  };
  for (const char* before : {"", "Lobby/Warehouse/ItemInventory"})
    for (const GuideAddress& a : addresses) {
      SCOPED_TRACE(std::string(before) + " then " + a.address);
      if (*before) {
        ASSERT_TRUE(Open(before, "Warehouse"));
      }
      ASSERT_TRUE(Open(a.address, "Warehouse"));
      StepPageFrames(90);
      EXPECT_NE(a.page(), nullptr) << "the address's own page is shown";
      if (auto* items = Shown<CL_ItemInventoryPage>()) {
        // The storage page stays on behind the guide, faded out and taking no press.
        EXPECT_FALSE(Drawn(items->gameObject())) << "the storage page stays hidden";
        auto* group = items->gameObject()->GetComponent<engine::CanvasGroup>();
        EXPECT_TRUE(group && !group->blocksRaycasts()) << "the hidden storage page takes no press";
      }
      auto* warehouse = dynamic_cast<CL_WarehousePage*>(lobby->getPage("Warehouse"));
      ASSERT_TRUE(warehouse);
      EXPECT_FALSE(warehouse->IsMainShown());
      ASSERT_TRUE(warehouse->FieldGuidePage.Get());
      EXPECT_FALSE(warehouse->FieldGuidePage.Get()->IsMainShown());
    }
  // The shelf's book draws its cover, the grey one of a book with no page found yet.
  ASSERT_TRUE(Open("Lobby/Warehouse/FieldGuide/Bookshelf", "Warehouse"));
  StepPageFrames(90);
  CL_BookItem* book = Shown<CL_BookItem>();
  ASSERT_TRUE(book) << "the sample's book stands on the shelf";
  EXPECT_EQ(book->CoverSprite(), book->Book().PageSpriteId);
  auto* cover = book->gameObject()->GetComponent<engine::Image>();
  ASSERT_TRUE(cover);
  ASSERT_TRUE(cover->sprite()) << "a cover, not a plain block";
  EXPECT_EQ(cover->sprite()->name, book->CoverSprite());
}

// The raising page's bar counts the break material a unit's break takes, which a new player holds
// one of from the start.
TEST_F(LobbyPagesAsAPlayerOpensTest, TheRaisingPagesBarCountsTheBreakMaterialThePlayerHolds) {
  EnterTheLobby();
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  ASSERT_TRUE(player);
  auto units = player->UnitInventory()->GetAllUnit(true);
  ASSERT_FALSE(units.empty());
  using Unit = CPlayerInfo::CUnitInventory::Unit;
  auto material = units.front()->GetSkillUpMaterial(Unit::ESkillType::BREAK);
  ASSERT_TRUE(material && !material->Items.empty()) << "the game settings name a break material";
  const std::string breakItem = material->Items.front().ItemId;
  EXPECT_EQ(breakItem, "_Item_Break") << "the material the bar shows";
  using Inv = CPlayerInfo::CInventory;
  const int32_t held = player->Inventory()->ItemCount(breakItem, Inv::EItemType::item, Inv::EInventoryType::REGULAR);
  EXPECT_GE(held, 1) << "the starting gift holds the break material";

  ASSERT_TRUE(Open("Lobby/Team/Bred", "Team"));
  StepPageFrames(60);
  CLobbyManager* lobby = CLobbyManager::Instance();
  ASSERT_TRUE(lobby->TopMenu.Get());
  CL_ResourcesBar* bar = lobby->TopMenu.Get()->ResourcesBar.Get();
  ASSERT_TRUE(bar);
  ASSERT_NE(std::find(bar->resourcesIds.begin(), bar->resourcesIds.end(), breakItem), bar->resourcesIds.end());
  CL_ResourcesBar_Item* entry = bar->GetResources(breakItem);
  ASSERT_TRUE(entry && entry->ItemCount.Get());
  EXPECT_EQ(entry->ItemCount.Get()->text(), std::to_string(held));
}



// The level pass's rewards stand along a crest over the middle of their row, lower the further
// they stand from it, with the ribbon drawn through them on the screen; sliding the row carries
// other rewards up to the crest.
TEST_F(LobbyPagesAsAPlayerOpensTest, TheLevelPassRewardsRideTheirCrestJoinedByTheRibbon) {
  EnterTheLobby();
  // The news the entry opens after the book and the pack offers after them are passed as a
  // player passes them, back on the home, where none has come for a while.
  CLobbyManager* lobby = CLobbyManager::Instance();
  auto home = [&] {
    if (PassPackOffers()) return false;
    for (CNewsPage* news : engine::GameObject::FindObjectsOfType<CNewsPage>(false))
      if (news && news->gameObject()->activeInHierarchy()) {
        lobby->UrlBack();
        return false;
      }
    return CLobbyManager::History()->CurrentUrl().url == "Lobby" && !lobby->IsAnyPageLoading();
  };
  for (int settled = 0; settled < 3; ++settled) {
    StepPageFrames(60);
    ASSERT_TRUE(RunUntil(home, std::chrono::seconds(30)));
  }
  ASSERT_TRUE(Open("Lobby/BundleStore/bs_levelpass_01", "BundleStore"));
  BundleStore_LevelPass* page = nullptr;
  CurveScrollView* curve = nullptr;
  ASSERT_TRUE(RunUntil(
      [&] {
        page = Shown<BundleStore_LevelPass>();
        curve = Shown<CurveScrollView>();
        return page && curve && !curve->goList().empty();
      },
      std::chrono::seconds(20)))
      << "the row shows with its curve";
  StepPageFrames(30);
  // The curve's entries are the pass's rewards, every one of them, in the row's order.
  ASSERT_GE(page->ButtonList.size(), 3u);
  ASSERT_EQ(curve->goList().size(), page->ButtonList.size());
  for (size_t i = 0; i < page->ButtonList.size(); ++i)
    EXPECT_EQ(curve->goList()[i].Get(), page->ButtonList[i]->gameObject()) << i;
  ASSERT_TRUE(curve->viewport && curve->centerPosition && curve->ribbonRenderer);

  auto pivotOf = [](engine::RectTransform* rt) {
    const engine::Rect r = engine::CanvasLayout::CanvasRectOf(rt);
    return engine::Vector2{r.x + rt->pivot().x * r.width, r.y + rt->pivot().y * r.height};
  };
  auto entry = [&](size_t i) { return static_cast<engine::RectTransform*>(page->ButtonList[i]->transform()); };
  // Each reward stands where the curve puts it for its distance from the centre mark, the one
  // nearest the mark highest of all; the ribbon runs through every one of them.
  auto checkCrest = [&](const char* when) -> size_t {
    SCOPED_TRACE(when);
    const engine::Rect view = engine::CanvasLayout::CanvasRectOf(curve->viewport.Get());
    const engine::Vector2 mark = pivotOf(curve->centerPosition.Get());
    const float h = view.height * curve->heightScale;
    size_t nearest = 0;
    float best = 1e9f;
    for (size_t i = 0; i < page->ButtonList.size(); ++i) {
      const engine::Vector2 at = pivotOf(entry(i));
      const float d = std::fabs(at.x - mark.x);
      if (d < best) best = d, nearest = i;
      const float rise = CurveScrollView::Rise(curve->positionCurve, d, view.width * curve->widthScale);
      EXPECT_NEAR(at.y, curve->offsetY - h + rise * h, 0.5f) << "reward " << i;
    }
    const float top = pivotOf(entry(nearest)).y;
    // The crest uses the row's height: the reward on it stands whole inside the row, its top in
    // the row's upper fifth, and none stands out of the row's bottom.
    const engine::Rect crestShown = engine::CanvasLayout::CanvasRectOf(entry(nearest));
    EXPECT_LE(crestShown.yMax(), view.yMax()) << "the reward on the crest is cut at the row's top";
    EXPECT_GE(crestShown.yMax(), view.yMax() - view.height * 0.2f) << "the row's top stands empty over the crest";
    for (size_t i = 0; i < page->ButtonList.size(); ++i)
      EXPECT_GE(engine::CanvasLayout::CanvasRectOf(entry(i)).y, view.y) << "reward " << i << " below the row";
    for (size_t i = 0; i < page->ButtonList.size(); ++i)
      if (i != nearest) {
        EXPECT_LT(pivotOf(entry(i)).y, top) << "reward " << i << " under the one at the crest, " << nearest;
      }
    const auto& points = curve->ribbonRenderer->Points();
    EXPECT_EQ(points.size(), page->ButtonList.size());
    for (size_t i = 0; i < points.size() && i < page->ButtonList.size(); ++i) EXPECT_EQ(points[i], entry(i)->anchoredPosition()) << "reward " << i;
    return nearest;
  };
  const size_t crest = checkCrest("as the page opens");
  EXPECT_GT(crest, 0u) << "the crest stands over the middle of the row, not at its first reward";

  // On the screen the ribbon shows in the gap between two rewards, half way between their middles.
  engine::PixelBuffer px(engine::Screen::width(), engine::Screen::height());
  px.Fill(engine::Color32{0, 0, 0, 255});
  engine::UIPainter::PaintCanvases(px);
  const engine::Rect a = engine::CanvasLayout::ScreenRectOf(entry(crest - 1)), b = engine::CanvasLayout::ScreenRectOf(entry(crest));
  const float gapX = (a.xMax() + b.x) * 0.5f;
  const float ay = a.y + a.height * 0.5f, by = b.y + b.height * 0.5f;
  const float ax = a.x + a.width * 0.5f, bx = b.x + b.width * 0.5f;
  const float gapY = ay + (by - ay) * (gapX - ax) / (bx - ax);
  const engine::Color32 ribbon = engine::Color32::From(curve->ribbonRenderer->color());
  EXPECT_EQ(px.Get(static_cast<int32_t>(gapX), static_cast<int32_t>(gapY)), ribbon) << "the ribbon between the two rewards";

  // Slid by its scroll view to its far end, the row carries a later reward up to the crest.
  auto* row = curve->content.Get();
  ASSERT_TRUE(row && curve->scrollRect);
  const float before = row->anchoredPosition().x;
  curve->scrollRect->normalizedPosition({1.0f, 0.0f});
  StepPageFrames(5);
  ASSERT_LT(row->anchoredPosition().x, before) << "the row is longer than its viewport: it slides";
  EXPECT_GT(checkCrest("slid to its end"), crest);
}

}  // namespace

// A news address names its tab once, by the caption it has in one language: a player reading the
// game in any other language opens the same tab, at the same place, under its own caption.
class NewsAddressInEveryLanguageTest : public LobbyPagesAsAPlayerOpensTest,
                                        public ::testing::WithParamInterface<const char*> {};

TEST_P(NewsAddressInEveryLanguageTest, OpensTheSameTab) {
  const std::string language = GetParam();
  Boot(CPublisher::NoPublisher, language);
  ASSERT_TRUE(RunUntil(InLobby, std::chrono::seconds(60)));
  PressThroughTheLoginBook(CLobbyManager::Instance());
  ASSERT_TRUE(Open("Lobby/News/Events/0", "News"));
  CNewsPage* news = nullptr;
  ASSERT_TRUE(RunUntil([&] { return (news = CNewsPage::Instance()) && news->Data(); }, std::chrono::seconds(20)));
  const auto* en = news->Data()->LocalizedData.Find("en");
  const auto* shown = news->Data()->LocalizedData.Find(language);
  ASSERT_TRUE(en && shown);
  ASSERT_GE(en->NewsData.size(), 2u);
  ASSERT_EQ(en->NewsData[1].Title, "Events");
  ASSERT_GE(shown->NewsData.size(), 2u);
  ASSERT_FALSE(shown->NewsData[1].Data.empty());
  // The article of the address's tab is the one the player reads.
  const std::string article = shown->NewsData[1].Data.front().Url;
  EXPECT_TRUE(RunUntil([&] { return news->WebViewAddress() == article; }, std::chrono::seconds(20)))
      << "the page shows " << news->WebViewAddress() << " of the tab \"" << news->CurrentPage() << "\"";
  EXPECT_EQ(news->ActiveTab(), 1);
}

INSTANTIATE_TEST_SUITE_P(Languages, NewsAddressInEveryLanguageTest, ::testing::Values("zh-cn", "en"));

// The store's recommended pack fills its band from edge to edge, with no bare part of the band
// beside it.
TEST_F(LobbyPagesAsAPlayerOpensTest, TheRecommendedPackFillsItsBand) {
  EnterTheLobby();
  CL_StorePage_StorePackItem* pack = OpenAndFind<CL_StorePage_StorePackItem>("Lobby/Store", "Store");
  ASSERT_TRUE(pack);
  auto* row = dynamic_cast<engine::RectTransform*>(pack->transform());
  ASSERT_TRUE(row && row->parent() && row->parent()->parent());
  auto* band = dynamic_cast<engine::RectTransform*>(row->parent()->parent());
  ASSERT_TRUE(band);
  const engine::Rect r = engine::CanvasLayout::CanvasRectOf(row), b = engine::CanvasLayout::CanvasRectOf(band);
  EXPECT_NEAR(r.xMin(), b.xMin(), 1.0f);
  EXPECT_NEAR(r.xMax(), b.xMax(), 1.0f) << "the band stands bare right of the pack";
}

// The title list's panel starts below the top bar: nothing of it shows behind the back button.
TEST_F(LobbyPagesAsAPlayerOpensTest, TheTitleListStartsBelowTheTopBar) {
  EnterTheLobby();
  CL_PlayerInfoPage_TitleSelect* list = OpenAndFind<CL_PlayerInfoPage_TitleSelect>("Lobby/PlayerInfo/TitleSelect", "PlayerInfo");
  ASSERT_TRUE(list);
  CL_TopBackBtn* back = Shown<CL_TopBackBtn>();
  ASSERT_TRUE(back);
  const engine::Rect panel = engine::CanvasLayout::CanvasRectOf(dynamic_cast<engine::RectTransform*>(list->transform()));
  const engine::Rect button = engine::CanvasLayout::CanvasRectOf(dynamic_cast<engine::RectTransform*>(back->transform()));
  EXPECT_LE(panel.yMax(), button.yMin() + 0.5f) << "the panel reaches up behind the back button";
}

// The news tabs mark the tabs whose news the player has not read yet: each mark is drawn as the
// badge's picture, not as a plain block, and the tab the player looks at loses its mark.
TEST_F(LobbyPagesAsAPlayerOpensTest, TheNewsTabsMarkTheirUnreadNewsWithTheBadgesPicture) {
  EnterTheLobby();
  ASSERT_TRUE(Open("Lobby/News", "News"));
  CNewsPage* news = nullptr;
  ASSERT_TRUE(RunUntil([&] { return (news = CNewsPage::Instance()) && news->gameObject()->activeInHierarchy(); },
                       std::chrono::seconds(20)));
  StepPageFrames(60);
  std::vector<CL_NewsPage_TabButton*> tabs;
  for (const auto& ref : news->TabButtons)
    if (CL_NewsPage_TabButton* tab = ref.Get()) tabs.push_back(tab);
  ASSERT_FALSE(tabs.empty());
  int marked = 0;
  for (CL_NewsPage_TabButton* tab : tabs) {
    if (!tab->ShowBubble()) continue;
    ++marked;
    auto* image = tab->_bubble->GetComponent<engine::Image>();
    ASSERT_TRUE(image) << tab->Id();
    EXPECT_TRUE(image->sprite() && image->sprite()->texture) << "the mark of \"" << tab->Id() << "\" is a plain block";
  }
  EXPECT_GT(marked, 0) << "a new player has unread news in the other tabs";

  CL_NewsPage_TabButton* unread = nullptr;
  for (CL_NewsPage_TabButton* tab : tabs)
    if (!unread && tab->ShowBubble()) unread = tab;
  ASSERT_TRUE(unread);
  news->SelectTab(unread->Id(), 0);
  StepPageFrames(5);
  EXPECT_FALSE(unread->ShowBubble()) << "the tab just read keeps its mark";
}

// The accessory page as a player reads it: the category tabs stand clear above the list, the unit
// stands on its stage's picture with its class's emblem, not on a plain block, and each
// accessory's count stands under its icon inside its tile.
TEST_F(LobbyPagesAsAPlayerOpensTest, TheAccessoryPagesTabsStageAndCountsReadInTheirPlaces) {
  EnterTheLobby();
  ASSERT_TRUE(Open("Lobby/Team/Accessory", "Team"));
  CL_AccessoryPage* page = nullptr;
  ASSERT_TRUE(RunUntil([&] { return (page = Shown<CL_AccessoryPage>()) != nullptr && page->InvUnit(); }, std::chrono::seconds(20)));
  StepPageFrames(60);
  engine::Canvas::ForceUpdateCanvases();
  auto rectOf = [&](const char* path) {
    auto* rt = dynamic_cast<engine::RectTransform*>(page->transform()->Find(path));
    EXPECT_TRUE(rt) << path;
    return rt ? engine::CanvasLayout::CanvasRectOf(rt) : engine::Rect();
  };
  const engine::Rect list = rectOf("List");
  for (const char* tab : {"Toggles/Head/Label", "Toggles/Back/Label", "Toggles/Hand/Label", "Toggles/UnitFrame/Label", "Toggles/Skin2D/Label"})
    EXPECT_GE(rectOf(tab).yMin() + 0.5f, list.yMax()) << tab << " lies under the list";

  int stages = 0, emblems = 0;
  for (const char* rarity : {"Unit3D/Stage/Rarity3", "Unit3D/Stage/Rarity4", "Unit3D/Stage/Rarity5"}) {
    engine::GameObject* stage = page->transform()->Find(rarity)->gameObject();
    if (!Drawn(stage)) continue;
    ++stages;
    auto* picture = stage->GetComponent<engine::Image>();
    EXPECT_TRUE(picture && picture->sprite() && picture->sprite()->texture) << rarity << " is a plain block";
    for (auto* emblem : stage->GetComponentsInChildren<engine::Image>(false)) {
      if (emblem == picture || !Drawn(emblem->gameObject())) continue;
      ++emblems;
      EXPECT_TRUE(emblem->sprite() && emblem->sprite()->texture) << emblem->gameObject()->name() << " is a plain block";
    }
  }
  EXPECT_EQ(stages, 1) << "the unit stands on the stage of its rarity";
  EXPECT_EQ(emblems, 1) << "the stage bears the emblem of the unit's first class";

  int counts = 0;
  for (auto* item : page->gameObject()->GetComponentsInChildren<CL_AccessoryPage_Item>(false)) {
    CItemView* view = item->_itemView.Get();
    engine::Text* count = view ? view->count.Get() : nullptr;
    engine::Image* icon = view ? view->ItemImageUGUI.Get() : nullptr;
    auto* tile = dynamic_cast<engine::RectTransform*>(item->transform()->Find("Bg"));
    if (!count || !icon || !tile || !Drawn(count->gameObject()) || count->text().empty()) continue;
    ++counts;
    const engine::Rect at = engine::CanvasLayout::CanvasRectOf(count->rectTransform());
    const engine::Rect under = engine::CanvasLayout::CanvasRectOf(icon->rectTransform());
    const engine::Rect bg = engine::CanvasLayout::CanvasRectOf(tile);
    EXPECT_LE(at.yMax(), under.yMin() + 1.0f) << "the count \"" << count->text() << "\" stands over its icon";
    EXPECT_GE(at.xMin() + 0.5f, bg.xMin()) << "the count \"" << count->text() << "\" leaves its tile";
    EXPECT_LE(at.xMax(), bg.xMax() + 0.5f) << "the count \"" << count->text() << "\" leaves its tile";
    EXPECT_EQ(count->alignment(), engine::TextAnchor::MiddleCenter) << "the count stands in the middle under its icon";
  }
  EXPECT_GT(counts, 0) << "a new player holds accessories";
}

// On the store's lists and the bundle store's cards, a tag (hot, plan, the preview of an
// accessory) stands beside or above the picture it marks, never on it: a player reads the item
// by its icon.
TEST_F(LobbyPagesAsAPlayerOpensTest, TheStoresTagsStandClearOfTheIconsTheyMark) {
  EnterTheLobby();
  CLobbyManager* lobby = CLobbyManager::Instance();
  auto home = [&] {
    if (PassPackOffers()) return false;
    for (CNewsPage* news : engine::GameObject::FindObjectsOfType<CNewsPage>(false))
      if (news && news->gameObject()->activeInHierarchy()) {
        lobby->UrlBack();
        return false;
      }
    return CLobbyManager::History()->CurrentUrl().url == "Lobby" && !lobby->IsAnyPageLoading();
  };
  for (int settled = 0; settled < 3; ++settled) {
    StepPageFrames(60);
    ASSERT_TRUE(RunUntil(home, std::chrono::seconds(30)));
  }
  auto isTag = [](engine::GameObject* go) {
    const std::string& name = go->name();
    engine::Transform* parent = go->transform()->parent();
    return name == "Tag" || name == "Preview" || (name == "Label" && parent && parent->gameObject()->name() == "PlanCard");
  };
  auto isPicture = [](engine::GameObject* go) {
    const std::string& name = go->name();
    return name == "Icon" || name == "Picture" || name == "Card" || name == "Item";
  };
  auto overlap = [](const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.xMax() - 0.5f && b.x < a.xMax() - 0.5f && a.y < b.yMax() - 0.5f && b.y < a.yMax() - 0.5f;
  };
  // Every drawn tag against every drawn picture of the card it stands on (its parent's tree), but
  // not the pictures it holds or that hold it.
  auto tagsOnPictures = [&](int& tags) {
    std::vector<std::string> faults;
    engine::Canvas::ForceUpdateCanvases();
    for (engine::Image* tagImage : engine::GameObject::FindObjectsOfType<engine::Image>(false)) {
      engine::GameObject* tag = tagImage->gameObject();
      if (!isTag(tag) || !Drawn(tag) || !tag->transform()->parent()) continue;
      ++tags;
      const engine::Rect at = engine::CanvasLayout::ScreenRectOf(tagImage->rectTransform());
      engine::Transform* card = tag->transform()->parent();
      for (engine::Image* picture : card->gameObject()->GetComponentsInChildren<engine::Image>(false)) {
        engine::GameObject* p = picture->gameObject();
        if (!isPicture(p) || !Drawn(p) || p->transform()->IsChildOf(tag->transform()) || tag->transform()->IsChildOf(p->transform()))
          continue;
        if (overlap(at, engine::CanvasLayout::ScreenRectOf(picture->rectTransform())))
          faults.push_back(engine::testing::readcheck::PathOf(tag) + " on " + engine::testing::readcheck::PathOf(p));
      }
    }
    return faults;
  };
  for (const std::string address : {"Lobby/Shop/Store", "Lobby/BundleStore"}) {
    SCOPED_TRACE(address);
    CUI_URL::Go(address, nullptr);
    int tags = 0;
    std::vector<std::string> faults;
    ASSERT_TRUE(RunUntil(
        [&] {
          tags = 0;
          faults = tagsOnPictures(tags);
          return !lobby->IsAnyPageLoading() && tags > 0;
        },
        std::chrono::seconds(30)))
        << "the page shows no tag";
    StepPageFrames(30);
    tags = 0;
    faults = tagsOnPictures(tags);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    CUI_URL::Go("Lobby", nullptr);
    ASSERT_TRUE(RunUntil(home, std::chrono::seconds(30)));
  }
}
