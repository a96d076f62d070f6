// After the login road the player stands in the lobby's shell: the top menu, the bottom menu, and
// the mailbox page, whose template comes from the content network's bundles, listing the mail the
// game server keeps for a new player.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/EmbeddedServer.h"
#include "app/LobbyRoadTestFixture.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "root/BuildScenes.h"
#include "core/app/CGlobalManager.h"
#include "core/app/RuntimeServices.h"
#include "debug/console/CDebugConsoleKit.h"
#include "debug/console/ConsoleTabs.h"
#include "debug/console/OpenDebugConsole.h"
#include "debug/tests/TestSocketIO.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/app/Screen.h"
#include "engine/app/Resources.h"
#include "engine/audio/AudioClipSound.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/BackgroundWorker.h"
#include "engine/net/WebRequest.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/render/Material.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/TempDir.h"
#include "engine/testing/TestPng.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/GUI.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "lobby/CUI_URL.h"
#include "lobby/pages/CL_MessageList.h"
#include "lobby/pages/CL_MessageListItem.h"
#include "lobby/pages/CL_MessagePage.h"
#include "lobby/pages/CNewsPage.h"
#include "lobby/pages/LobbyWebView.h"
#include "engine/ui/MouseEvents.h"
#include "lobby/pages/CL_LobbyBanner.h"
#include "lobby/pages/CL_LobbyBannerController.h"
#include "lobby/scene3d/CL_EventPage3DRenderer.h"
#include "graphics/scene/CModelRawImageView.h"
#include "graphics/scene/QvPerSceneSettingManager.h"
#include "graphics/QvCameraWorldToScreenPointDynamicResolutionSolution.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/HorizontalScrollSnap.h"
#include "engine/ui/WebImageCache.h"
#include "lobby/social/chat/CL_ChatWidget.h"
#include "lobby/team/CTeamSelectPage.h"
#include "lobby/team/CTeamSelectPage_TeamList.h"
#include "lobby/team/CTeamSelectPage_UnitItem.h"
#include "engine/ui/Mask.h"
#include "engine/ui/MaskClipping.h"
#include "lobby/team/CUnitSelectPage.h"
#include "lobby/team/CUnitSelectPage_UnitItem.h"
#include "engine/native/WebView.h"
#include "lobby/units/CL_UnitDetail.h"
#include "lobby/units/CL_UnitDetailPage.h"
#include "lobby/units/CL_UnitDetail_3DController.h"
#include "lobby/units/CL_UnitDetail_VoiceButton.h"
#include "graphics/characters/Qv_CharFaceAnimationController.h"
#include "graphics/characters/Qv_CharGraphicsController.h"
#include "graphics/characters/Qv_ConvertAudioClipToMouthAnimation.h"
#include "graphics/vfx/QvUGUI_RectItemVfxPrefab.h"
#include "ui/presentations/Qv_GenericGetItemsPrefabMasterController.h"
#include "ui/popups/CUI_CostBox.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/widgets/CUI_UGUIButton.h"
#include "lobby/presentations/Qv_DailyLoginPrefabMasterController.h"
#include "lobby/presentations/Qv_DailyLoginShowJustReceivedItem.h"
#include "lobby/scene3d/CL_LoginEventPage.h"
#include "lobby/scene3d/CL_Tarnwick_Teammate.h"
#include "lobby/scene3d/CL_Tarnwick_TeammateManager.h"
#include "ui/widgets/IUI_Button.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "ui/widgets/CUI_Dialog.h"
#include "lobby/presentations/QvFirstTimeIAPReward3DSelfInit.h"
#include "lobby/units/CL_UnitDetail_3DController.h"
#include "lobby/store/CL_FirstTimeIAPPage.h"
#include "lobby/scene3d/CL_Tarnwick_CameraControl.h"
#include "lobby/scene3d/CL_Tarnwick_Dialog.h"
#include "lobby/scene3d/CL_Tarnwick_ObjectVisible.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/object/RectTransform.h"
#include "data/CB_Database_UnitData.h"
#include "lobby/shell/CL_BottomMenu.h"
#include "lobby/shell/CL_LobbyEntryIndicator.h"
#include "lobby/shell/CL_ForgeNotification.h"
#include "data/CRecipeData.h"
#include "net/CGameServer_CForge.h"
#include "player/CPlayerInfo_CForge.h"
#include "lobby/shell/CL_ResourcesBar.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/store/CL_StorePage.h"
#include "lobby/store/bundle/BundleProductItem.h"
#include "lobby/weapons/accessories/CAccessoryPreview.h"
#include "assets/loading/CSpriteAsset.h"
#include "lobby/store/CUI_PackPromoBox.h"
#include "lobby/store/CL_StorePage_ProductItem.h"
#include "ui/views/CUnitThumbView.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"
#include "boot/CTitleManager.h"
#include "boot/CT_ServerList.h"
#include "core/app/CLoadingScreen.h"
#include "engine/ui/Canvas.h"
#include "ui/views/CDownloadPage.h"
#include "ui/popups/CDownloadOverlay.h"
#include "engine/native/WindowFunctions.h"
#include "engine/app/CrashReportHandler.h"
#include "publish/kits/BorderlessWindow.h"
#include "publish/kits/WindowScript.h"
#include "publish/kits/CPublishManager.h"
#include "data/CLocalizationManager.h"
#include "services/audio/CAudioManager.h"
#include "services/audio/CB_BGMControl.h"

namespace {

class EmbeddedLobbyTest : public app_testing::LobbyRoadTestFixture {
 protected:
  // The log's lines that say content the client asked for is missing.
  static std::vector<std::string> MissingContent(const engine::LogCapture& log) {
    std::vector<std::string> lines;
    for (const engine::LogEntry& e : log.Entries())
      for (const char* mark : {"could not be loaded", "Asset not found", "Failed to load Asset"})
        if (e.message.find(mark) != std::string::npos) lines.push_back(e.message);
    return lines;
  }

  // What a screenshot of the frame shows: the share of pixels drawn, the colours and the texts
  // the painter laid out under the given roots.
  struct Picture {
    double drawn = 0.0;
    size_t colours = 0;
  };
  Picture Screenshot(const std::string& name) {
    engine::ScreenCapture::CaptureScreenshot(name);
    Step();
    engine::DecodedPng png = engine::ReadPngFile(engine::Application::persistentDataPath() + "/" + name);
    Picture p;
    if (!png.ok || png.width == 0 || png.height == 0) return p;
    size_t opaque = 0;
    std::set<uint32_t> colours;
    const size_t pixels = static_cast<size_t>(png.width) * png.height;
    for (size_t i = 0; i < pixels; ++i) {
      const uint8_t* px = &png.rgba[i * 4];
      if (px[3] > 0) ++opaque;
      colours.insert((uint32_t{px[0]} << 16) | (uint32_t{px[1]} << 8) | px[2]);
    }
    p.drawn = static_cast<double>(opaque) / static_cast<double>(pixels);
    p.colours = colours.size();
    return p;
  }
  // The texts under root that show something and that the text layout placed as glyphs.
  static std::vector<std::string> LaidOutTexts(engine::GameObject* root) {
    std::vector<std::string> texts;
    if (!root) return texts;
    for (engine::Text* t : root->GetComponentsInChildren<engine::Text>(false))
      if (t->enabled() && !t->text().empty() && !t->cachedTextGenerator().quads().empty()) texts.push_back(t->text());
    return texts;
  }
  static bool HasText(const std::vector<std::string>& texts, const std::string& wanted) {
    return std::find(texts.begin(), texts.end(), wanted) != texts.end();
  }

};

TEST_F(EmbeddedLobbyTest, AfterLoginTheLobbyShowsItsMenusTheTeamTheLoginBookAndTheMailboxWithTheServersMail) {
  Boot();
  ASSERT_TRUE(RunUntil(InLobby, std::chrono::seconds(60))) << engine::SceneManager::GetActiveScene().name();
  CLobbyManager* lobby = CLobbyManager::Instance();
  ASSERT_TRUE(lobby->TopMenu);
  EXPECT_TRUE(lobby->TopMenu->gameObject()->activeInHierarchy());
  ASSERT_TRUE(lobby->BottomMenu);
  EXPECT_TRUE(lobby->BottomMenu->gameObject()->activeInHierarchy());
  EXPECT_TRUE(lobby->BottomMenu->IsOpened());
  // The player panel sets its banner carousel up with the lists the content network serves.
  ASSERT_TRUE(lobby->TopMenu->PlayerInfo);
  EXPECT_TRUE(RunUntil([&] { return lobby->TopMenu->PlayerInfo->BannerSetuped(); }, std::chrono::seconds(20)));
  // The entry starts the lobby's music.
  ASSERT_TRUE(RunUntil([] { return CB_BGMControl::Instance() && CB_BGMControl::Instance()->IsPlaying(); },
                       std::chrono::seconds(10)));
  ASSERT_TRUE(CB_BGMControl::Instance()->BGMAudioSource.clip());
  EXPECT_EQ(CB_BGMControl::Instance()->BGMAudioSource.clip()->name, "BGM_Lobby");

  // The teammates stand at their spots in the models the content network carries.
  auto spawned = [] {
    CL_Tarnwick_TeammateManager* team = CL_Tarnwick_TeammateManager::Instance();
    return team && !team->spawnedUnits.empty();
  };
  ASSERT_TRUE(RunUntil(spawned, std::chrono::seconds(30)));
  CL_Tarnwick_TeammateManager* team = CL_Tarnwick_TeammateManager::Instance();
  ASSERT_EQ(team->spawnedUnitId.size(), 3u) << "the starting team of three";
  ASSERT_EQ(team->spawnedUnits.size(), 3u);
  size_t standing = 0;
  for (size_t i = 0; i < team->spawnedUnits.size(); ++i) {
    const std::string& id = team->spawnedUnitId[i];
    CB_UnitViewRef* model = team->spawnedUnits[i].Get();
    ASSERT_NE(model, nullptr) << id;
    EXPECT_EQ(model->gameObject()->name(), "Model" + id) << "the model of the unit's own prefab id";
    engine::Transform* spot = model->transform()->parent();
    if (CL_Tarnwick_Teammate* at = spot ? spot->gameObject()->GetComponent<CL_Tarnwick_Teammate>() : nullptr) {
      EXPECT_EQ(at->Unitview.Get(), model) << id;
      ++standing;
    }
  }
  EXPECT_GE(standing, 2u) << "every spot of the set drawn holds one of the team";

  PressThroughTheLoginBook(lobby);

  CUI_URL::Go("Lobby/Message", nullptr);
  auto welcome = [&]() -> CL_MessageListItem* {
    auto* page = dynamic_cast<CL_MessagePage*>(lobby->getPage("Message"));
    if (!page || !page->MessageList) return nullptr;
    for (const auto& row : page->MessageList->Rows())
      if (row && row->gameObject()->activeInHierarchy() && row->Message().Id == "mail_welcome") return row.Get();
    return nullptr;
  };
  ASSERT_TRUE(RunUntil([&] { return welcome() != nullptr; }, std::chrono::seconds(30)));
  CL_MessageListItem* row = welcome();
  ASSERT_TRUE(row->MessageTitle);
  // A fresh client logs in in simplified Chinese, and the server writes its welcome in it.
  EXPECT_EQ(row->MessageTitle->text(), "欢迎");
  EXPECT_TRUE(lobby->getPage("Message")->gameObject()->activeInHierarchy());
}

// On the lobby home the player touches the scene itself: a tapped teammate says one of its lines
// in the bubble over its head, with its name, and a swipe over the square moves the camera to the
// Studio, the bottom menu following.
TEST_F(EmbeddedLobbyTest, ATappedTeammateSpeaksOverItsHeadAndASwipeTakesTheCameraToTheStudio) {
  Boot();
  ASSERT_TRUE(RunUntil(InLobby, std::chrono::seconds(60))) << engine::SceneManager::GetActiveScene().name();
  CLobbyManager* lobby = CLobbyManager::Instance();
  auto spawned = [] {
    CL_Tarnwick_TeammateManager* team = CL_Tarnwick_TeammateManager::Instance();
    return team && !team->spawnedUnits.empty();
  };
  ASSERT_TRUE(RunUntil(spawned, std::chrono::seconds(30)));
  PressThroughTheLoginBook(lobby);
  // The news the entry opens after the book goes back to the home, as the player closes it.
  auto home = [&] {
    if (PassPackOffers()) return false;
    for (CNewsPage* news : engine::GameObject::FindObjectsOfType<CNewsPage>(false))
      if (news && news->gameObject()->activeInHierarchy()) {
        lobby->UrlBack();
        return false;
      }
    return CLobbyManager::History()->CurrentUrl().url == "Lobby" && !lobby->IsAnyPageLoading();
  };
  // The offers and the news come one after another: home is where none has come for a while.
  for (int settled = 0; settled < 3; ++settled) {
    for (int i = 0; i < 60; ++i) Step();
    ASSERT_TRUE(RunUntil(home, std::chrono::seconds(30)));
  }
  CL_Tarnwick_CameraControl* camera = CL_Tarnwick_CameraControl::Instance();
  ASSERT_NE(camera, nullptr) << "the lobby's scene carries the lobby camera";
  ASSERT_NE(camera->MainCam(), nullptr);
  ASSERT_TRUE(RunUntil([&] { return lobby->Ready() && camera->ControlEnabled(); }, std::chrono::seconds(20)));
  for (int i = 0; i < 120; ++i) Step();

  // The Studio's showcase holds a star shard while the player has some (a new player has five).
  CL_Tarnwick_ObjectVisible* showcase = nullptr;
  for (CL_Tarnwick_ObjectVisible* prop : engine::GameObject::FindObjectsOfType<CL_Tarnwick_ObjectVisible>(false))
    if (prop->itemId == "_Item_StarShard") showcase = prop;
  ASSERT_NE(showcase, nullptr);
  ASSERT_TRUE(showcase->VisbleWhenItemExist);
  EXPECT_TRUE(RunUntil([&] { return showcase->VisbleWhenItemExist->activeSelf(); }, std::chrono::seconds(10)));

  // Every teammate of the team on show stands at a spot of the set drawn and, tapped at its middle
  // where the player sees it, says a line with its name over its head. Its bubble lies inside the
  // screen's safe area and leaves the campaign gate's STAGES sign clear.
  CL_Tarnwick_TeammateManager* team = CL_Tarnwick_TeammateManager::Instance();
  ASSERT_EQ(team->spawnedUnits.size(), 3u) << "the starting team of three";
  CL_LobbyEntryIndicator* gate = nullptr;
  for (CL_LobbyEntryIndicator* found : engine::GameObject::FindObjectsOfType<CL_LobbyEntryIndicator>(false)) gate = found;
  ASSERT_TRUE(gate && gate->Indicator);
  ASSERT_TRUE(gate->Indicator->gameObject()->activeInHierarchy()) << "the sign shows on the home";
  engine::Camera* eye = camera->MainCam();
  // Where a rectangle on a canvas in the scene shows on the screen (whatever part of its picture
  // the lobby camera draws under load).
  auto shown = [eye](engine::Transform* t) {
    auto* rt = dynamic_cast<engine::RectTransform*>(t);
    const engine::Rect own = rt ? rt->rect() : engine::Rect();
    using Raw = QvCameraWorldToScreenPointDynamicResolutionSolution;
    const engine::Vector3 a = Raw::WorldToScreenPointUsingRawProjectionMatrix(eye, t->TransformPoint({own.xMin(), own.yMin(), 0}));
    const engine::Vector3 b = Raw::WorldToScreenPointUsingRawProjectionMatrix(eye, t->TransformPoint({own.xMax(), own.yMax(), 0}));
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
  };
  const engine::Rect sign = shown(gate->Indicator->transform());
  ASSERT_GT(sign.width, 20.0f);
  const engine::Rect safe = engine::Screen::safeArea();
  CL_Tarnwick_Dialog* dialog = CL_Tarnwick_Dialog::Instance();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->Dialog && dialog->Dialog->Name && dialog->Dialog->Message);
  engine::Mouse& mouse = engine::InputSystem::mouse();
  for (size_t i = 0; i < team->spawnedUnits.size(); ++i) {
    CB_UnitViewRef* model = team->spawnedUnits[i].Get();
    ASSERT_NE(model, nullptr);
    SCOPED_TRACE(team->spawnedUnitId[i]);
    engine::Transform* spot = model->transform()->parent();
    CL_Tarnwick_Teammate* speaker = spot ? spot->gameObject()->GetComponent<CL_Tarnwick_Teammate>() : nullptr;
    ASSERT_NE(speaker, nullptr) << "a teammate stands in the square at no spot, where no tap reaches it";
    ASSERT_TRUE(speaker->UnitData && speaker->UnitData->dbData);
    const engine::Vector3 middle = eye->WorldToScreenPoint(model->transform()->position() + engine::Vector3(0.0f, 0.9f, 0.0f));
    mouse.MoveTo({middle.x, middle.y});
    Step();
    mouse.Press("leftButton");
    Step();
    mouse.Release("leftButton");
    Step();
    EXPECT_TRUE(dialog->Dialog->gameObject()->activeInHierarchy()) << "the bubble shows";
    EXPECT_EQ(dialog->_teammate.Get(), speaker);
    EXPECT_EQ(dialog->lastTeammateId, speaker->UnitData->m_id);
    for (int f = 0; f < 90; ++f) Step();
    EXPECT_EQ(dialog->Dialog->Name->text(), speaker->UnitData->dbData->m_name());
    EXPECT_FALSE(dialog->Dialog->Message->text().empty());
    const engine::Rect bubble = shown(dialog->Dialog->transform());
    using Raw = QvCameraWorldToScreenPointDynamicResolutionSolution;
    EXPECT_GT(bubble.yMin(), Raw::WorldToScreenPointUsingRawProjectionMatrix(eye, speaker->transform()->position()).y)
        << "above the speaker";
    EXPECT_TRUE(bubble.xMin() >= safe.xMin() - 0.5f && bubble.xMax() <= safe.xMax() + 0.5f && bubble.yMin() >= safe.yMin() - 0.5f &&
                bubble.yMax() <= safe.yMax() + 0.5f)
        << "inside the screen: " << bubble.x << "," << bubble.y << " " << bubble.width << "x" << bubble.height;
    const bool overSign = bubble.xMin() < sign.xMax() && sign.xMin() < bubble.xMax() && bubble.yMin() < sign.yMax() &&
                          sign.yMin() < bubble.yMax();
    EXPECT_FALSE(overSign) << "over the STAGES sign: " << bubble.x << "," << bubble.y << " " << bubble.width << "x"
                                        << bubble.height << " and " << sign.x << "," << sign.y << " " << sign.width << "x" << sign.height;
    // The bubble goes once its time is out.
    EXPECT_TRUE(RunUntil([&] { return !dialog->Dialog->gameObject()->activeInHierarchy(); }, std::chrono::seconds(20)));
  }

  // A slow swipe to the left over the square, above the team.
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  engine::Vector2 at{w * 0.9f, h * 0.62f};
  mouse.MoveTo(at);
  Step();
  mouse.Press("leftButton");
  Step();
  EXPECT_TRUE(camera->InControl) << "the press reached the swipe surface";
  for (int i = 0; i < 40; ++i) {
    at.x -= w * 0.02f;
    mouse.MoveTo(at);
    Step();
  }
  mouse.Release("leftButton");
  Step();
  EXPECT_EQ(camera->CurrentPage(), static_cast<int32_t>(CL_Tarnwick_CameraControl::EPageName::Studio));
  ASSERT_TRUE(lobby->BottomMenu);
  EXPECT_EQ(lobby->BottomMenu->Page(), 1) << "the bottom menu follows the swipe";

  // A swipe to the right that starts on the Studio's easel, a prop in front of the swipe surface,
  // takes the camera back to the team as well.
  for (int i = 0; i < 120; ++i) Step();
  engine::GameObject* easel = engine::GameObject::Find("StudioEasel");
  ASSERT_NE(easel, nullptr);
  const engine::Vector3 onEasel = camera->MainCam()->WorldToScreenPoint(easel->transform()->position());
  at = {onEasel.x, onEasel.y};
  ASSERT_EQ(engine::MouseEvents::TargetAt(at), easel) << "the easel, not the surface behind it, takes the press";
  mouse.MoveTo(at);
  Step();
  mouse.Press("leftButton");
  Step();
  EXPECT_TRUE(camera->InControl) << "the press on the prop reached the camera";
  for (int i = 0; i < 40; ++i) {
    at.x += w * 0.02f;
    mouse.MoveTo(at);
    Step();
  }
  mouse.Release("leftButton");
  Step();
  EXPECT_EQ(camera->CurrentPage(), static_cast<int32_t>(CL_Tarnwick_CameraControl::EPageName::Entrance));
  EXPECT_EQ(lobby->BottomMenu->Page(), 0);
}

// The first-purchase offer's content piece comes from the content network with the offer's unit:
// it stands in the piece's viewer and greets the player with its first-purchase line.
TEST_F(EmbeddedLobbyTest, TheFirstPurchaseOffersContentPieceStandsItsUnitWhoGreetsThePlayer) {
  Boot();
  ASSERT_TRUE(RunUntil(InLobby, std::chrono::seconds(60))) << engine::SceneManager::GetActiveScene().name();
  CUI_URL::Go("Lobby/FirstTimeIAP", nullptr);
  QvFirstTimeIAPReward3DSelfInit* init = nullptr;
  CL_UnitDetail_3DController* viewer = nullptr;
  ASSERT_TRUE(RunUntil(
      [&] {
        PassPackOffers();
        init = nullptr;
        for (QvFirstTimeIAPReward3DSelfInit* piece : engine::GameObject::FindObjectsOfType<QvFirstTimeIAPReward3DSelfInit>(false))
          init = piece;
        viewer = init ? init->gameObject()->GetComponent<CL_UnitDetail_3DController>() : nullptr;
        return viewer && viewer->PlayingClip();
      },
      std::chrono::seconds(30)));
  EXPECT_EQ(init->UnitID, CL_FirstTimeIAPPage::BuildInfo().allRewardCharIDs.at(0).rewardCharID) << "the unit the offer gives";
  ASSERT_NE(viewer->UnitView(), nullptr);
  EXPECT_EQ(viewer->PlayingClip()->name, "voice_unit_lorn_welcome");
  CUI_Dialog* bubble = viewer->Bubble();
  ASSERT_TRUE(bubble && bubble->Name && bubble->Message);
  EXPECT_TRUE(bubble->gameObject()->activeInHierarchy());
  EXPECT_FALSE(bubble->Name->text().empty());
}

// Every page the lobby's router knows opens from the content the client carries: its template,
// the assets it loads, nothing reported missing on the way.
TEST_F(EmbeddedLobbyTest, EveryPageTheRouterKnowsOpensFromTheShippedContent) {
  engine::LogCapture log(false);
  Boot();
  ASSERT_TRUE(RunUntil(InLobby, std::chrono::seconds(60))) << engine::SceneManager::GetActiveScene().name();
  CLobbyManager* lobby = CLobbyManager::Instance();
  PressThroughTheLoginBook(lobby);
  std::vector<std::string> keys;
  for (const auto& [key, config] : lobby->UrlConfigMap) keys.push_back(key);
  std::sort(keys.begin(), keys.end());
  ASSERT_FALSE(keys.empty());
  for (const std::string& key : keys) {
    if (key == "LoginEvent") continue;  // played above
    CUI_URL::Go("Lobby/" + key, nullptr);
    const bool opened = RunUntil(
        [&] {
          CLobbyPageBase* page = lobby->getPage(key);
          return page && !lobby->IsLoading(key) && page->gameObject()->activeInHierarchy();
        },
        std::chrono::seconds(20));
    EXPECT_TRUE(opened) << key;
  }
  for (const std::string& line : MissingContent(log)) ADD_FAILURE() << line;
}

// A picture a page shows is drawn from a sprite, never left a plain block of colour. An image
// stands for a picture when its object's name says so (an icon, picture, portrait, thumbnail,
// face, emblem, logo, badge, stamp, medal or flag); panels, backgrounds, frames, bases and masks
// are named for what they are and stay plain colour where the template gives them one, as does
// the plate an item or portrait view draws under the picture it shows over it (a shown image with
// a sprite below it). Every page the router knows is opened on the real road, and every such image
// it then shows (active, not transparent, not under a hidden group) carries a sprite.
TEST_F(EmbeddedLobbyTest, NoPageShowsAPlainBlockWhereItsPictureBelongs) {
  Boot();
  ASSERT_TRUE(RunUntil(InLobby, std::chrono::seconds(60))) << engine::SceneManager::GetActiveScene().name();
  CLobbyManager* lobby = CLobbyManager::Instance();
  PressThroughTheLoginBook(lobby);
  auto standsForAPicture = [](const std::string& name) {
    for (const char* panel : {"Background", "Bg", "Back", "Base", "Frame", "Mask", "Shadow", "Glow", "Dark", "Plate"})
      if (name.find(panel) != std::string::npos) return false;
    for (const char* picture : {"Icon", "Picture", "Portrait", "Thumb", "Face", "Emblem", "Logo", "Badge", "Stamp", "Medal", "Flag"})
      if (name.find(picture) != std::string::npos) return true;
    return false;
  };
  auto shown = [](const engine::Image* image) {
    if (!image->isActiveAndEnabled() || image->color().a <= 0.0f) return false;
    for (engine::Transform* t = image->transform(); t; t = t->parent())
      if (auto* group = t->gameObject()->GetComponent<engine::CanvasGroup>(); group && group->alpha() <= 0.0f) return false;
    return true;
  };
  std::vector<std::string> keys;
  for (const auto& [key, config] : lobby->UrlConfigMap) keys.push_back(key);
  std::sort(keys.begin(), keys.end());
  auto plate = [&](const engine::Image* image) {
    for (engine::Image* over : image->gameObject()->GetComponentsInChildren<engine::Image>(false))
      if (over != image && over->sprite() && shown(over)) return true;
    return false;
  };
  // Each block once, by its path in the scene, with the first page that showed it.
  std::map<std::string, std::string> blocks;
  for (const std::string& key : keys) {
    if (key == "LoginEvent") continue;  // played above
    CUI_URL::Go("Lobby/" + key, nullptr);
    if (!RunUntil(
            [&] {
              CLobbyPageBase* page = lobby->getPage(key);
              return page && !lobby->IsLoading(key) && page->gameObject()->activeInHierarchy();
            },
            std::chrono::seconds(20))) {
      ADD_FAILURE() << key << " did not open";
      continue;
    }
    // Icons load and fade in over a few frames.
    for (int i = 0; i < 40; ++i) Step();
    for (engine::GameObject* root : {lobby->getPage(key)->gameObject(), engine::GameObject::Find("LobbyCanvas")}) {
      if (!root) continue;
      for (engine::Image* image : root->GetComponentsInChildren<engine::Image>(false)) {
        if (image->sprite() || !standsForAPicture(image->gameObject()->name()) || !shown(image) || plate(image)) continue;
        std::string path = image->gameObject()->name();
        for (engine::Transform* p = image->transform()->parent(); p; p = p->parent()) path = p->gameObject()->name() + "/" + path;
        blocks.emplace(path, key);
      }
    }
  }
  std::string list;
  for (const auto& [path, key] : blocks) list += "\n  " + path + " (on " + key + ")";
  EXPECT_TRUE(blocks.empty()) << blocks.size() << " pictures are plain blocks:" << list;
}

// The desktop edition's title carries the window bar; its buttons act on the desktop's window.
// Other editions show no bar.
TEST_F(EmbeddedLobbyTest, TheDesktopTitleHasTheWindowButtons) {
  struct Windows : engine::WindowFunctions {
    Handle GetActiveWindow() override { return 3; }
    bool ShowWindow(Handle, int32_t command) override {
      shows.push_back(command);
      return true;
    }
    std::vector<int32_t> shows;
  };
  auto windows = std::make_shared<Windows>();
  pressEnter_ = false;
  Boot(CPublisher::Steam);
  IUI_Button::EditorStaticReset();
  // After the boot's reset, which puts the platform's own functions back.
  engine::WindowFunctions::Install(windows);
  ASSERT_TRUE(RunUntil(
      [] {
        engine::GameObject* go = engine::GameObject::Find("CTitleManager");
        CTitleManager* title = go ? go->GetComponent<CTitleManager>() : nullptr;
        // The loading screen's cover takes the presses until it has faded out.
        CLoadingScreen* loading = CGlobalManager::Loading();
        return title && title->setup && loading && !loading->IsShowing();
      },
      std::chrono::seconds(60)));
  engine::GameObject* canvas = engine::GameObject::Find("TitleCanvas");
  ASSERT_NE(canvas, nullptr);
  engine::Transform* bar = canvas->transform()->Find("WindowBar");
  ASSERT_TRUE(bar && bar->gameObject()->activeInHierarchy()) << "the desktop edition shows its window bar";
  EXPECT_NE(bar->gameObject()->GetComponentInChildren<WindowScript>(true), nullptr) << "the drag area";
  engine::EventSystem* pointer = engine::EventSystem::current();
  if (!pointer) pointer = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  // This set has no studio account service: the edition's account login answers with a box,
  // which the player closes first.
  for (int i = 0; i < 60; ++i) Step();
  for (CUI_MessageBox* box : engine::GameObject::FindObjectsOfType<CUI_MessageBox>(false)) {
    engine::Ref<CUI_MessageBox> open(box);
    ASSERT_TRUE(RunUntil([&] { return !open || open->canPress(); }, std::chrono::seconds(20)));
    if (open && open->Ok) open->Ok->SimulateClickOnce();
    ASSERT_TRUE(RunUntil([&] { return !open || !open->gameObject()->activeInHierarchy(); }, std::chrono::seconds(20)));
  }
  for (int i = 0; i < 3; ++i) Step();
  for (const char* button : {"MaximizeBtn", "MaximizeBtn", "MinimizeBtn"}) {
    // A desktop player clicks with the mouse.
    EXPECT_TRUE(pointer->Tap(bar->Find(button)->gameObject(), engine::EventSystem::kMouseLeft)) << button;
    for (int i = 0; i < 3; ++i) Step();
  }
  EXPECT_EQ(windows->shows, (std::vector<int32_t>{BorderlessWindow::SW_MAXIMIZE, BorderlessWindow::SW_RESTORE,
                                                  BorderlessWindow::SW_MINIMIZE}));

  engine::WindowFunctions::Install(std::make_shared<engine::WindowFunctions>());
}

// The first start draws its waits: the download page with its characters over the loading
// screen, and the loading screen's cover, caption and tips when the title gives way to the lobby.
TEST_F(EmbeddedLobbyTest, TheDownloadPageAndTheLoadingScreenDrawTheirViews) {
  Boot();
  engine::Ref<CDownloadPage> page;
  ASSERT_TRUE(RunUntil(
      [&] {
        auto pages = engine::GameObject::FindObjectsOfType<CDownloadPage>(false);
        if (!pages.empty()) page = pages.front();
        engine::CanvasGroup* panel = page && page->DownloadGO ? page->DownloadGO->GetComponent<engine::CanvasGroup>() : nullptr;
        return panel && panel->alpha() > 0.9f && page->CharCanvasGroup && page->CharCanvasGroup->alpha() > 0.9f;
      },
      std::chrono::seconds(60)))
      << "the download page fades in";
  Picture shown = Screenshot("download-page.png");
  EXPECT_GT(shown.drawn, 0.9);
  EXPECT_GE(shown.colours, 6u);
  ASSERT_TRUE(page->Name && page->Line && page->BtnL && page->BtnR);
  const std::vector<std::string> texts = LaidOutTexts(page->gameObject());
  EXPECT_TRUE(HasText(texts, page->Name->text())) << "the character's name is drawn";
  EXPECT_FALSE(page->Name->text().empty());
  ASSERT_EQ(page->CharIllustrations.size(), 5u);
  // One character at a time, and the one shown has its picture (each is read when first shown).
  auto shownCharacter = [&]() -> engine::GameObject* {
    engine::GameObject* shownOne = nullptr;
    int shownPictures = 0;
    for (const auto& holder : page->CharIllustrations) {
      EXPECT_TRUE(holder);
      if (!holder || !holder->activeInHierarchy()) continue;
      ++shownPictures;
      shownOne = holder.Get();
      engine::Image* picture = holder->GetComponent<engine::Image>();
      EXPECT_NE(picture, nullptr);
      if (picture) EXPECT_NE(picture->sprite(), nullptr) << holder->name() << " has its picture";
    }
    EXPECT_EQ(shownPictures, 1) << "one character at a time";
    return shownOne;
  };
  engine::GameObject* firstShown = shownCharacter();
  // The right arrow turns the page, to the next character with its picture.
  const std::string first = page->Name->text();
  page->BtnR->SimulateClickOnce();
  EXPECT_NE(page->Name->text(), first);
  EXPECT_NE(shownCharacter(), firstShown);

  // The title gives way to the lobby behind the full loading screen: its cover, its caption and a tip.
  CLoadingScreen* loading = CGlobalManager::Loading();
  ASSERT_NE(loading, nullptr);
  ASSERT_NE(loading->gameObject()->GetComponent<engine::Canvas>(), nullptr) << "the screen draws on a canvas of its own";
  CLoadingScreen_Tips* tips = nullptr;
  ASSERT_TRUE(RunUntil(
      [&] {
        if (!loading->IsShowing() || loading->Mode() != CLoadingScreen::EMode::FULL || loading->Alpha() < 0.99f) return false;
        tips = loading->Tips ? loading->Tips->GetComponent<CLoadingScreen_Tips>() : nullptr;
        return tips && loading->Tips->activeInHierarchy() && !tips->TipsText().empty();
      },
      std::chrono::seconds(60)))
      << "a full loading screen with a tip";
  Picture cover = Screenshot("loading-screen.png");
  EXPECT_GT(cover.drawn, 0.9);
  EXPECT_GE(cover.colours, 4u);
  const std::vector<std::string> onCover = LaidOutTexts(loading->gameObject());
  EXPECT_TRUE(HasText(onCover, tips->TipsText())) << "the tip is drawn";
  EXPECT_TRUE(HasText(onCover, tips->TitleText())) << "with its heading";
  EXPECT_TRUE(HasText(onCover, "读取中")) << "the loading caption";
}

// The title is left by its own controls, as a player taps them: Enter asks for the agreement until
// its box is ticked, the server button opens the list with the set's two servers, a server's row
// chooses it and closes the list, the management panel opens and closes, and Enter logs in.
TEST_F(EmbeddedLobbyTest, APlayerLogsInByTheTitlesOwnControls) {
  pressEnter_ = false;
  Boot();
  // The buttons' shared press lock starts afresh with this world's frame count.
  IUI_Button::EditorStaticReset();
  CTitleManager* title = nullptr;
  ASSERT_TRUE(RunUntil(
      [&] {
        engine::GameObject* go = engine::GameObject::Find("CTitleManager");
        title = go ? go->GetComponent<CTitleManager>() : nullptr;
        // The loading screen's cover takes the taps until it has faded out.
        CLoadingScreen* loading = CGlobalManager::Loading();
        return title && title->setup && title->serverData() && title->gameServerList().size() == 2 && loading &&
               !loading->IsShowing();
      },
      std::chrono::seconds(60)));
  engine::GameObject* canvas = engine::GameObject::Find("TitleCanvas");
  ASSERT_NE(canvas, nullptr);
  auto at = [canvas](const char* path) -> engine::GameObject* {
    engine::Transform* t = canvas->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  };
  engine::EventSystem* pointer = engine::EventSystem::current();
  if (!pointer) {
    engine::GameObject* events = engine::GameObject::Create("EventSystem");
    pointer = events->AddComponent<engine::EventSystem>();
  }
  // A tap where the player sees the control: the event system finds what lies at its centre.
  auto tap = [&](const char* path) {
    engine::GameObject* go = at(path);
    if (!go || !go->activeInHierarchy()) {
      ADD_FAILURE() << path << " is not shown";
      return;
    }
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_TRUE(pointer->Tap(go)) << path;
    for (int i = 0; i < 3; ++i) Step();
  };
  auto shown = [&](const char* path) {
    engine::GameObject* go = at(path);
    return go && go->activeInHierarchy();
  };

  EXPECT_FALSE(shown("WindowBar")) << "only the desktop edition has a window bar";
  // Enter before the agreement: its message, nothing stored, no login.
  ASSERT_FALSE(title->privateAgreeBtn);
  tap("Start/TapToStart");
  EXPECT_EQ(engine::PlayerPrefs::GetInt(CTitleManager::kAgreeKey, -1), -1);
  EXPECT_FALSE(title->isEnteringServer());
  engine::Ref<CUI_MessageBox> box;
  ASSERT_TRUE(RunUntil(
      [&] {
        for (CUI_MessageBox* b : engine::GameObject::FindObjectsOfType<CUI_MessageBox>(false))
          if (!b->isDismissed() && b->canPress()) box = b;
        return static_cast<bool>(box);
      },
      std::chrono::seconds(20)))
      << "Enter asks for the agreement";
  EXPECT_NE(box->MessageText().find("用户协议"), std::string::npos) << box->MessageText();
  ASSERT_TRUE(box->Ok);
  EXPECT_TRUE(pointer->Tap(box->Ok->gameObject()));
  ASSERT_TRUE(RunUntil([&] { return !box || !box->gameObject()->activeInHierarchy(); }, std::chrono::seconds(20)))
      << "the answered box goes";

  // The management panel and its way back.
  tap("ManagementPage_EnterBtn");
  EXPECT_TRUE(shown("ManagementPage"));
  EXPECT_FALSE(shown("AgeTip")) << "the age mark hides while the panel is open";
  for (const char* button : {"ManagementPage/AccountManagementBtn", "ManagementPage/AnnouncementBtn", "ManagementPage/ClearCacheBtn",
                             "ManagementPage/GameSettingBtn", "ManagementPage/LogoutBtn"})
    EXPECT_TRUE(shown(button)) << button;
  tap("ManagementPage/ManagementPage_BackBtn");
  EXPECT_FALSE(shown("ManagementPage"));
  EXPECT_TRUE(shown("AgeTip"));

  // The server list: two servers, the second chosen by its row.
  ASSERT_TRUE(shown("ServerButton")) << "a list of two servers shows the server button";
  tap("ServerButton");
  ASSERT_TRUE(RunUntil([&] { return shown("ServerListPanel"); }, std::chrono::seconds(20)));
  ASSERT_NE(title->ServerList.Get(), nullptr);
  std::vector<CT_ServerList_Btn*> rows = title->ServerList->Buttons();
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_NE(rows[1]->ServerName.Get(), nullptr);
  EXPECT_EQ(rows[1]->ServerName->text(), "Local 2");
  EXPECT_FALSE(rows[0]->ServerDesc->text().empty()) << "the recommended server says so";
  for (int i = 0; i < 3; ++i) Step();
  EXPECT_TRUE(pointer->Tap(rows[1]->gameObject()));
  ASSERT_TRUE(RunUntil([&] { return title->serverData() && title->serverData()->Id == "2"; }, std::chrono::seconds(20)));
  EXPECT_FALSE(shown("ServerListPanel")) << "choosing a server closes the list";
  EXPECT_EQ(title->MainServerText, "Local 2");

  // The agreement's tick box, then Enter: the login runs to the lobby and the agreement is kept.
  tap("PrivateAgree/Box");
  EXPECT_TRUE(title->privateAgreeBtn);
  tap("Start/TapToStart");
  EXPECT_TRUE(title->isEnteringServer());
  EXPECT_EQ(engine::PlayerPrefs::GetInt(CTitleManager::kAgreeKey, -1), 1);
  ASSERT_TRUE(RunUntil(InLobby, std::chrono::seconds(60)));
  // A crash from now on names the content, the build, the server and the player.
  EXPECT_EQ(engine::CrashReportHandler::GetUserMetadata("serverData.Id"), std::optional<std::string>("2"));
  for (const char* key : {"PatchVersionNumber", "PatchVersionPlatform", "BuildNumber", "ServerCode", "serverData.GameId", "loginOp.UserId",
                          "Channel", "RoleLevel", "PlayerLevel", "PlayerExp", "PlayerId", "PlayerName", "GuildId"})
    EXPECT_TRUE(engine::CrashReportHandler::GetUserMetadata(key).has_value()) << key;
  EXPECT_FALSE(engine::CrashReportHandler::GetUserMetadata("PlayerId").value_or("").empty());
  // The download line of the lobby's first downloads goes once they are done: nothing of it stays
  // drawn over the lobby.
  EXPECT_TRUE(RunUntil(
      [] {
        for (CDownloadOverlay* overlay : engine::GameObject::FindObjectsOfType<CDownloadOverlay>(true))
          if (overlay->showing() || (overlay->_progressDialog && overlay->_progressDialog->activeInHierarchy())) return false;
        return true;
      },
      std::chrono::seconds(20)));
}

// What a player sees: the title, the lobby and each page are drawn, with their texts laid out.
TEST_F(EmbeddedLobbyTest, TheTitleTheLobbyAndEachPageShowDrawnUi) {
  pressEnter_ = false;
  Boot();
  auto onTitle = [] {
    engine::GameObject* go = engine::GameObject::Find("CTitleManager");
    CTitleManager* title = go ? go->GetComponent<CTitleManager>() : nullptr;
    return title && title->setup && title->serverData();
  };
  ASSERT_TRUE(RunUntil(onTitle, std::chrono::seconds(60)));
  Picture title = Screenshot("title.png");
  EXPECT_GT(title.drawn, 0.5);
  EXPECT_GE(title.colours, 4u);
  // A fresh client starts in simplified Chinese: the title's call to start is in it too.
  EXPECT_TRUE(HasText(LaidOutTexts(engine::GameObject::Find("TitleCanvas")), "点击开始"));

  pressEnter_ = true;
  ASSERT_TRUE(RunUntil(InLobby, std::chrono::seconds(60)));
  CLobbyManager* lobby = CLobbyManager::Instance();
  PressThroughTheLoginBook(lobby);
  for (int i = 0; i < 30; ++i) Step();
  Picture home = Screenshot("lobby.png");
  EXPECT_GT(home.drawn, 0.5);
  EXPECT_GE(home.colours, 6u);
  const std::vector<std::string> shell = LaidOutTexts(engine::GameObject::Find("LobbyCanvas"));
  // A fresh client starts in simplified Chinese; the bottom menu's labels follow the language.
  EXPECT_TRUE(HasText(shell, "队伍")) << "the bottom menu's buttons";
  ASSERT_TRUE(lobby->TopMenu && lobby->TopMenu->PlayerInfo);
  ASSERT_TRUE(lobby->TopMenu->PlayerInfo->StaminaNumber);
  std::string shown;
  for (const std::string& t : shell) shown += " [" + t + "]";
  EXPECT_TRUE(HasText(shell, lobby->TopMenu->PlayerInfo->StaminaNumber->text()))
      << "the player's panel with its stamina; laid out:" << shown;


  std::vector<std::string> keys;
  for (const auto& [key, config] : lobby->UrlConfigMap) keys.push_back(key);
  std::sort(keys.begin(), keys.end());
  for (const std::string& key : keys) {
    if (key == "LoginEvent") continue;
    CUI_URL::Go("Lobby/" + key, nullptr);
    if (!RunUntil(
            [&] {
              CLobbyPageBase* page = lobby->getPage(key);
              return page && !lobby->IsLoading(key) && page->gameObject()->activeInHierarchy();
            },
            std::chrono::seconds(20))) {
      ADD_FAILURE() << key << " did not open";
      continue;
    }
    for (int i = 0; i < 10; ++i) Step();
    Picture shot = Screenshot("page.png");
    EXPECT_GT(shot.drawn, 0.5) << key;
    EXPECT_GE(shot.colours, 4u) << key;
    // The page's title: in the top strip for a page that has one there, else on the page itself.
    std::vector<std::string> texts = LaidOutTexts(lobby->getPage(key)->gameObject());
    if (engine::Text* top = lobby->TopMenu->Title.Get(); top && top->gameObject()->activeInHierarchy())
      for (const std::string& t : LaidOutTexts(top->gameObject())) texts.push_back(t);
    EXPECT_FALSE(texts.empty()) << key << ": no title text laid out";
  }

  // Hidden, as on the home page, the title and the resources bar are wholly out of sight.
  engine::GameObject* bar = engine::GameObject::Find("ResourcesBar");
  engine::RectTransform* barRect = bar ? bar->GetComponent<engine::RectTransform>() : nullptr;
  ASSERT_NE(barRect, nullptr);
  lobby->TopMenu->ShowBar(true, false);
  EXPECT_LT(engine::CanvasLayout::ScreenRectOf(barRect).yMin(), static_cast<float>(engine::Screen::height()));
  lobby->TopMenu->ShowBar(false, false);
  EXPECT_GE(engine::CanvasLayout::ScreenRectOf(barRect).yMin(), static_cast<float>(engine::Screen::height()));
}

}  // namespace

// The store on the real road: the store page's magic-bar tab lists the packs at the prices the publisher's store gave; pressing the ¥6 pack
// pays it through the stand-in's pay screen behind the loading box and the server grants 60 paid
// bars once.
TEST_F(EmbeddedLobbyTest, TheStorePacksCardShowsItsPicturesAndPreviewsTheCapeItHolds) {
  Boot();
  ASSERT_TRUE(RunUntil(InLobby, std::chrono::seconds(60))) << engine::SceneManager::GetActiveScene().name();
  CLobbyManager* lobby = CLobbyManager::Instance();
  PressThroughTheLoginBook(lobby);
  auto store = [&] { return dynamic_cast<CL_StorePage*>(lobby->getPage("Store")); };
  CUI_URL::Go("Lobby/Store", std::make_shared<CSON>());
  auto card = [&]() -> CL_StorePage_PackItem* {
    CL_StorePage* p = store();
    if (!p || !p->StorePackList || p->SetUpRunning()) return nullptr;
    for (const auto& item : p->StorePackList->ScrollViewItems())
      if (auto* row = dynamic_cast<CL_StorePage_StorePackItem*>(item.Get()); row && row->gameObject()->activeInHierarchy())
        if (CL_StorePage_PackItem* pack = row->_packItem.Get(); pack && pack->_bundleProductItem && pack->_bundleProductItem->Product())
          return pack;
    return nullptr;
  };
  ASSERT_TRUE(RunUntil([&] { return card() != nullptr; }, std::chrono::seconds(30)));
  CL_StorePage_PackItem* pack = card();
  BundleProductItem* product = pack->_bundleProductItem.Get();
  EXPECT_EQ(product->Product()->item->ProductId, "_Product_StarterPack");
  EXPECT_FALSE(product->_name->text().empty());
  // The sale's character arrives and stands where its picture's store-pack point puts it.
  ASSERT_TRUE(RunUntil([&] { return card() && card()->UnitSpriteAsset() != nullptr; }, std::chrono::seconds(10)));
  pack = card();
  EXPECT_EQ(pack->UnitSpriteAsset()->name, "full_Unit_Aria");
  EXPECT_FLOAT_EQ(pack->_unitImage->transform()->localScale().x, 0.9f);
  EXPECT_TRUE(RunUntil([&] { return card() && card()->_backgroundImage->sprite() != nullptr; }, std::chrono::seconds(10)))
      << "the sale's background picture";
  pack = card();

  // Of the herbs, the iron and the cape, only the cape offers a preview, worn by the sale's unit.
  BundleItemView* cape = pack->_bundleProductItem->_itemViews[2].Get();
  ASSERT_EQ(cape->ItemId(), "_Item_Acc_Cape");
  EXPECT_FALSE(pack->_bundleProductItem->_itemViews[0]->_previewButton->gameObject()->activeSelf());
  ASSERT_TRUE(cape->_previewButton->gameObject()->activeSelf());
  cape->_previewButton->SimulateClickOnce();
  for (int i = 0; i < 3; ++i) Step();
  CAccessoryPreview* preview = store()->AccessoryPreview.Get();
  ASSERT_NE(preview, nullptr);
  ASSERT_TRUE(preview->Shown());
  EXPECT_EQ(preview->DisplayingUnit()->UnitId, "_Unit_Aria");
  EXPECT_EQ(preview->DisplayingUnit()->AccessoryIds, std::vector<std::string>{"_Item_Acc_Cape"});
  // Leaving the page takes the preview down with it.
  CUI_URL::Go("Lobby", std::make_shared<CSON>());
  ASSERT_TRUE(RunUntil([&] { return !preview->Shown(); }, std::chrono::seconds(10)));
}

TEST_F(EmbeddedLobbyTest, TheStoresSixYuanPackIsPaidThroughThePayScreenAndGrantedOnce) {
  Boot();
  // As the client does off the phone: the publisher's pay screen is the local stand-in.
  embedded::UsePublisherSdk(servers_.PublisherSdk());
  ASSERT_TRUE(RunUntil(InLobby, std::chrono::seconds(60))) << engine::SceneManager::GetActiveScene().name();
  CLobbyManager* lobby = CLobbyManager::Instance();
  PressThroughTheLoginBook(lobby);
  auto store = [&] { return dynamic_cast<CL_StorePage*>(lobby->getPage("Store")); };
  auto cson = std::make_shared<CSON>();
  cson->SetInt("MenuIndex", 1);
  CUI_URL::Go("Lobby/Store", cson);
  // The router sets a new page up before it navigates to it: wait for the page's tab.
  ASSERT_TRUE(RunUntil(
      [&] {
        CL_StorePage* p = store();
        return p && p->SetUpCount() >= 1 && !p->SetUpRunning() && p->gameObject()->activeInHierarchy() && p->StoreMenu &&
               p->StoreMenu->GetCurrentIndex() == 1;
      },
      std::chrono::seconds(30)));
  EXPECT_EQ(CLobbyManager::History()->CurrentUrl().url, "Lobby/Store");
  for (int i = 0; i < 5; ++i) Step();
  CL_StorePage* page = store();
  auto row = [&](const std::string& id) -> CL_StorePage_ProductItem* {
    for (const auto& item : page->MagicBarList->ScrollViewItems())
      if (auto* r = dynamic_cast<CL_StorePage_ProductItem*>(item.Get()); r && r->Data() && r->Data()->item->ProductId == id) return r;
    return nullptr;
  };
  ASSERT_TRUE(RunUntil([&] { return row("_IAP_MagicBar_60") && row("_IAP_MagicBar_300"); }, std::chrono::seconds(10)));
  EXPECT_EQ(row("_IAP_MagicBar_60")->productItemTypeOrdinary->PricePaymentAmount->text(), "\xC2\xA5" "6.00");
  EXPECT_EQ(row("_IAP_MagicBar_300")->productItemTypeOrdinary->PricePaymentAmount->text(), "\xC2\xA5" "30.00");
  // Each entry shows its product's picture once it has come.
  EXPECT_TRUE(RunUntil([&] { return row("_IAP_MagicBar_60")->productItemTypeOrdinary->Icon->sprite() != nullptr; },
                       std::chrono::seconds(10)));

  const int32_t before = CGlobalManager::PlayerInfo()->Inventory()->GetMagicBarPaid()->Quantity;
  row("_IAP_MagicBar_60")->productItemTypeOrdinary->PurchaseButton->SimulateClickOnce();
  bool loadingSeen = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        CUI_Utility* ui = CGlobalManager::UIUtility();
        loadingSeen = loadingSeen || (ui && ui->IsLoadingBoxShown());
        return CGlobalManager::PlayerInfo()->Inventory()->GetMagicBarPaid()->Quantity == before + 60;
      },
      std::chrono::seconds(30)));
  EXPECT_TRUE(loadingSeen) << "the purchase waits behind the loading box";
  // The loading box closes before the received items are shown.
  ASSERT_TRUE(RunUntil(
      [&] {
        CUI_Utility* ui = CGlobalManager::UIUtility();
        return ui && !ui->IsLoadingBoxShown();
      },
      std::chrono::seconds(30)));
  // The bought bars are shown as received: the item table knows the item the product grants.
  EXPECT_TRUE(RunUntil(
      [&] {
        for (auto* shown : engine::GameObject::FindObjectsOfType<Qv_GenericGetItemsPrefabMasterController>(false))
          if (shown && shown->isRunning && !shown->allSpawnedGOs.empty()) return true;
        return false;
      },
      std::chrono::seconds(30)))
      << "the received bars are shown";
  for (int i = 0; i < 30; ++i) Step();
  EXPECT_EQ(CGlobalManager::PlayerInfo()->Inventory()->GetMagicBarPaid()->Quantity, before + 60) << "granted once";
}

// A row priced in coins is bought from the price it shows: the press on that price goes through the
// cost box to the server, which takes the coins and grants the item, and the rebuilt row counts
// the stock left.
TEST_F(EmbeddedLobbyTest, AnInGamePricedRowIsBoughtFromItsShownPriceThroughTheCostBox) {
  Boot();
  ASSERT_TRUE(RunUntil(InLobby, std::chrono::seconds(60))) << engine::SceneManager::GetActiveScene().name();
  CLobbyManager* lobby = CLobbyManager::Instance();
  PressThroughTheLoginBook(lobby);
  auto store = [&] { return dynamic_cast<CL_StorePage*>(lobby->getPage("Store")); };
  auto cson = std::make_shared<CSON>();
  cson->SetInt("MenuIndex", 3);
  CUI_URL::Go("Lobby/Store", cson);
  ASSERT_TRUE(RunUntil(
      [&] {
        CL_StorePage* p = store();
        return p && p->SetUpCount() >= 1 && !p->SetUpRunning() && p->gameObject()->activeInHierarchy() && p->StoreMenu &&
               p->StoreMenu->GetCurrentIndex() == 3;
      },
      std::chrono::seconds(30)));
  for (int i = 0; i < 30; ++i) Step();
  CL_StorePage* page = store();
  auto row = [&](const std::string& id) -> CL_StorePage_ProductItem* {
    for (const auto& item : page->ItemList->ScrollViewItems())
      if (auto* r = dynamic_cast<CL_StorePage_ProductItem*>(item.Get());
          r && r->gameObject()->activeInHierarchy() && r->Data() && r->Data()->item->ProductId == id)
        return r;
    return nullptr;
  };
  ASSERT_TRUE(RunUntil([&] { return row("_Product_Iron_Stock3") != nullptr; }, std::chrono::seconds(10)));
  // Every product of the tab is named.
  int32_t listed = 0;
  for (int32_t i = 0; auto model = page->ItemList->ItemModel(i); ++i, ++listed)
    EXPECT_FALSE(model->productData->name.empty()) << model->productData->item->ProductId;
  EXPECT_GE(listed, 8);
  CL_StorePage_ProductItemView* view = row("_Product_Iron_Stock3")->productItemTypeOrdinary.Get();
  ASSERT_TRUE(view && view->PriceItem && view->PricePayment && view->Stock);
  EXPECT_TRUE(view->PriceItem->activeInHierarchy()) << "a coin price shows the item price";
  EXPECT_FALSE(view->PricePayment->activeSelf());
  EXPECT_EQ(view->PriceItemAmount->text(), "50");
  EXPECT_EQ(view->Stock->text(), "3/3");

  CPlayerInfo::CInventory* inventory = CGlobalManager::PlayerInfo()->Inventory().get();
  using Kind = CPlayerInfo::CInventory::EItemType;
  using Period = CPlayerInfo::CInventory::EInventoryType;
  const int32_t coins = inventory->ItemCount("_Item_GCoin_001", Kind::item, Period::REGULAR);
  const int32_t iron = inventory->ItemCount("_Item_Iron", Kind::item, Period::REGULAR);
  ASSERT_GE(coins, 50);
  // The player taps the price where it is drawn. The lobby's news and login panels still stand
  // over the page in this run, so the tap goes to the price the pointer finds at that point, which
  // hands it on as the event system does: up its hierarchy to the button that takes it.
  const engine::Vector2 at = engine::EventSystem::CenterOf(view->PriceItem.Get());
  std::vector<engine::RaycastResult> hits;
  engine::EventSystem::Raycast(at, hits);
  engine::GameObject* price = nullptr;
  for (const auto& hit : hits)
    for (engine::Transform* t = hit.gameObject ? hit.gameObject->transform() : nullptr; t && !price; t = t->parent())
      if (t->gameObject() == view->PriceItem.Get()) price = hit.gameObject.Get();
  ASSERT_NE(price, nullptr) << "the pointer finds the shown price at its place";
  engine::PointerEventData tap;
  tap.position = at;
  engine::ExecuteEvents::ExecuteHierarchy<engine::IPointerDownHandler>(price, tap, &engine::IPointerDownHandler::OnPointerDown);
  engine::ExecuteEvents::ExecuteHierarchy<engine::IPointerUpHandler>(price, tap, &engine::IPointerUpHandler::OnPointerUp);
  engine::ExecuteEvents::ExecuteHierarchy<engine::IPointerClickHandler>(price, tap, &engine::IPointerClickHandler::OnPointerClick);
  auto costBox = [] {
    CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
    auto* box = overlay ? dynamic_cast<CUI_CostBox*>(overlay->GetLastItem()) : nullptr;
    return box && !box->isDismissed() ? box : nullptr;
  };
  ASSERT_TRUE(RunUntil([&] { return costBox() != nullptr; }, std::chrono::seconds(10))) << "the press opens the cost box";
  ASSERT_EQ(costBox()->itemConsumeList().size(), 1u);
  EXPECT_EQ(costBox()->itemConsumeList()[0].itemId, "_Item_GCoin_001");
  for (int i = 0; i < 40; ++i) Step();
  const int32_t setUps = page->SetUpCount();
  costBox()->Yes->SimulateClickOnce();
  ASSERT_TRUE(RunUntil([&] { return inventory->ItemCount("_Item_Iron", Kind::item, Period::REGULAR) == iron + 1; },
                       std::chrono::seconds(30)))
      << "the server grants the item";
  EXPECT_EQ(inventory->ItemCount("_Item_GCoin_001", Kind::item, Period::REGULAR), coins - 50);
  // The received item is shown; once it is passed the page rebuilds its lists.
  ASSERT_TRUE(RunUntil(
      [&] {
        for (auto* shown : engine::GameObject::FindObjectsOfType<Qv_GenericGetItemsPrefabMasterController>(false))
          if (shown && shown->isRunning)
            if (CUI_UGUIButton* tap = shown->clickableBGDarkenAsButton.Get()) tap->SimulateClickOnce();
        for (int i = 0; i < 10; ++i) Step();
        return page->SetUpCount() > setUps && !page->SetUpRunning();
      },
      std::chrono::seconds(30)));
  for (int i = 0; i < 10; ++i) Step();
  ASSERT_TRUE(row("_Product_Iron_Stock3"));
  EXPECT_EQ(row("_Product_Iron_Stock3")->productItemTypeOrdinary->Stock->text(), "2/3") << "the row counts the stock left";
}

// The character tab on the real road: the unit product's entry shows the unit's square thumbnail,
// faded in to the colour of the count text, in the frame of its rarity (the sample's unit is of
// rarity 4: silver), with the unit's name.
TEST_F(EmbeddedLobbyTest, AUnitProductShowsTheUnitsThumbnailInTheFrameOfItsRarity) {
  Boot();
  ASSERT_TRUE(RunUntil(InLobby, std::chrono::seconds(60))) << engine::SceneManager::GetActiveScene().name();
  CLobbyManager* lobby = CLobbyManager::Instance();
  PressThroughTheLoginBook(lobby);
  auto store = [&] { return dynamic_cast<CL_StorePage*>(lobby->getPage("Store")); };
  auto cson = std::make_shared<CSON>();
  cson->SetInt("MenuIndex", 4);
  CUI_URL::Go("Lobby/Store", cson);
  auto row = [&]() -> CL_StorePage_ProductItem* {
    CL_StorePage* p = store();
    if (!p || p->SetUpRunning() || !p->CharacterList) return nullptr;
    for (const auto& item : p->CharacterList->ScrollViewItems())
      if (auto* r = dynamic_cast<CL_StorePage_ProductItem*>(item.Get());
          r && r->gameObject()->activeInHierarchy() && r->Data() && r->Data()->item->ProductId == "_Product_Unit_Kira")
        return r;
    return nullptr;
  };
  ASSERT_TRUE(RunUntil([&] { return row() != nullptr; }, std::chrono::seconds(30)));
  auto thumbIcon = [&]() -> engine::Image* {
    CL_StorePage_ProductItem* r = row();
    CUnitThumbView* thumb = r ? r->productItemTypeOrdinary->UnitThumbView.Get() : nullptr;
    return thumb ? thumb->UnitIcon.Get() : nullptr;
  };
  ASSERT_TRUE(RunUntil([&] { return thumbIcon() && thumbIcon()->sprite() != nullptr; }, std::chrono::seconds(10)));
  for (int i = 0; i < 30; ++i) Step();  // the 0.3 s fade
  CL_StorePage_ProductItemView* view = row()->productItemTypeOrdinary.Get();
  EXPECT_EQ(thumbIcon()->sprite()->name, "quad_Unit_Kira");
  const engine::Color shown = thumbIcon()->color(), count = view->ItemCount->color();
  EXPECT_FLOAT_EQ(shown.a, count.a);
  EXPECT_FLOAT_EQ(shown.r, count.r);
  EXPECT_TRUE(view->ProductData_char->activeInHierarchy());
  EXPECT_FALSE(view->ProductData_item->activeSelf());
  EXPECT_FALSE(view->FrameBronze->activeSelf());
  EXPECT_TRUE(view->FrameSilver->activeSelf());
  EXPECT_FALSE(view->FrameGold->activeSelf());
  EXPECT_FALSE(view->CharName->text().empty());
  EXPECT_EQ(view->CharName->text(), view->ItemName->text());
  // The thumbnail takes no press: a press there reaches the buy button.
  EXPECT_FALSE(thumbIcon()->raycastTarget());
}

// The list clips its rows, so each row's buy button is drawn in the page's button layer above the
// list and kept on its row from frame to frame, also while the list scrolls.
TEST_F(EmbeddedLobbyTest, EachProductsBuyButtonIsDrawnAboveTheListOnItsRowAndScrollsWithIt) {
  Boot();
  ASSERT_TRUE(RunUntil(InLobby, std::chrono::seconds(60))) << engine::SceneManager::GetActiveScene().name();
  CLobbyManager* lobby = CLobbyManager::Instance();
  PressThroughTheLoginBook(lobby);
  auto store = [&] { return dynamic_cast<CL_StorePage*>(lobby->getPage("Store")); };
  CUI_URL::Go("Lobby/Store", nullptr);
  auto rows = [&] {
    std::vector<CL_StorePage_ProductItem*> out;
    CL_StorePage* p = store();
    if (!p || p->SetUpRunning() || !p->RecommendationList) return out;
    for (const auto& item : p->RecommendationList->ScrollViewItems())
      if (auto* r = dynamic_cast<CL_StorePage_ProductItem*>(item.Get()); r && r->gameObject()->activeInHierarchy() && r->Data())
        out.push_back(r);
    return out;
  };
  ASSERT_TRUE(RunUntil([&] { return rows().size() >= 2; }, std::chrono::seconds(30)));
  for (int i = 0; i < 60; ++i) Step();
  auto shownView = [](CL_StorePage_ProductItem* r) {
    for (const auto* v : {&r->productItemTypeOrdinary, &r->productItemTypePlan})
      if (v->Get() && (*v)->gameObject()->activeSelf()) return v->Get();
    return static_cast<CL_StorePage_ProductItemView*>(nullptr);
  };
  auto check = [&](const char* when) {
    for (CL_StorePage_ProductItem* r : rows()) {
      CL_StorePage_ProductItemView* view = shownView(r);
      ASSERT_TRUE(view && view->PurchaseButtonLayer && view->TargetPurchaseButtonLayer) << when;
      EXPECT_EQ(view->PurchaseButtonLayer->parent(), view->TargetPurchaseButtonLayer.Get()) << when << ": above the list";
      EXPECT_TRUE(view->PurchaseButtonLayer->gameObject()->activeInHierarchy()) << when;
      const engine::Rect row = engine::CanvasLayout::CanvasRectOf(dynamic_cast<engine::RectTransform*>(r->transform()));
      const engine::Rect button = engine::CanvasLayout::CanvasRectOf(view->PurchaseButton->gameObject()->GetComponent<engine::RectTransform>());
      EXPECT_GE(button.yMin(), row.yMin() - 0.5f) << when << ": " << r->Data()->item->ProductId;
      EXPECT_LE(button.yMax(), row.yMax() + 0.5f) << when << ": " << r->Data()->item->ProductId;
      EXPECT_GT(button.xMin(), row.x + row.width / 2) << when << ": at the row's right end";
    }
  };
  check("shown");
  // The list moves up by 50 units (the sample has rows enough to move it): the buttons follow.
  auto* content = dynamic_cast<engine::RectTransform*>(store()->RecommendationList->transform());
  content->anchoredPosition(content->anchoredPosition() + engine::Vector2(0.0f, 50.0f));
  Step();
  check("scrolled");
}

namespace {
// In the lobby the debug console runs a typed command into its log tab, scrolls its nested scroll
// test, and its chat test logs in to the local server set's chat with the token the game server
// handed and shows the world room's history.
TEST_F(EmbeddedLobbyTest, TheDebugConsoleRunsATypedCommandScrollsItsTestAndShowsTheChatTest) {
  Boot();
  ASSERT_TRUE(RunUntil(InLobby, std::chrono::seconds(60))) << engine::SceneManager::GetActiveScene().name();
  CDebugConsoleKit* kit = OpenDebugConsole();
  ASSERT_NE(kit, nullptr);

  kit->ShowTab("Commands");
  Step();
  auto commands = engine::GameObject::FindObjectsOfType<GameCommandTabController>(true);
  ASSERT_EQ(commands.size(), 1u);
  ASSERT_TRUE(commands.front()->filterField);
  commands.front()->filterField->Type("debug 7");
  commands.front()->GameCommandSubmitPressed();
  kit->ShowTab("Log");
  ASSERT_TRUE(RunUntil(
      [&] {
        const auto lines = kit->ShownLogLines();
        return std::find(lines.begin(), lines.end(), "Successfully set debug mode to 7") != lines.end();
      },
      std::chrono::seconds(10)));

  kit->ShowTab("Scroll test");
  Step();
  engine::GameObject* scrollTab = kit->TabContent("Scroll test");
  ASSERT_NE(scrollTab, nullptr);
  auto* scroll = scrollTab->GetComponentInChildren<engine::ScrollRect>();
  ASSERT_NE(scroll, nullptr);
  const float top = scroll->normalizedPosition().y;
  scrollTab->transform()->Find("ScrollDown")->gameObject()->GetComponent<engine::Button>()->onClick.Invoke();
  Step();
  EXPECT_LT(scroll->normalizedPosition().y, top);

  kit->ShowTab("Chat test");
  Step();
  auto tests = engine::GameObject::FindObjectsOfType<TestSocketIO>(true);
  ASSERT_EQ(tests.size(), 1u);
  TestSocketIO* chat = tests.front();
  ASSERT_TRUE(RunUntil([&] { return chat->_logined && !chat->_receivedMessages.empty(); }, std::chrono::seconds(30)));
  EXPECT_EQ(chat->_roomName, "default_0");
  EXPECT_EQ(chat->_receivedMessages.rfind("RM/default_0$ (", 0), 0u) << chat->_receivedMessages;
  EXPECT_NE(chat->_receivedMessages.find(": Hello, everyone! Meet me in the arena.\n"), std::string::npos)
      << "the world room's greeting from the server's sample";
  bool shown = false;
  for (const auto& box : engine::GUI::drawnBoxes()) shown = shown || box.content == chat->_receivedMessages;
  EXPECT_TRUE(shown);
}
}  // namespace

namespace {
// Taking the welcome mail's gift plays the items-got presentation over the lobby: the first icon
// pops in with its glow and flare while the next is still to come, and the gift is the server's.
TEST_F(EmbeddedLobbyTest, TakingTheWelcomeMailRevealsItsItemsOneByOneOverTheLobby) {
  Boot();
  ASSERT_TRUE(RunUntil(InLobby, std::chrono::seconds(60))) << engine::SceneManager::GetActiveScene().name();
  CLobbyManager* lobby = CLobbyManager::Instance();
  PressThroughTheLoginBook(lobby);
  const int32_t coinsBefore = CGlobalManager::PlayerInfo()->Inventory()->GetCoin()->Quantity;

  CUI_URL::Go("Lobby/Message", nullptr);
  auto welcome = [&]() -> CL_MessageListItem* {
    auto* page = dynamic_cast<CL_MessagePage*>(lobby->getPage("Message"));
    if (!page || !page->MessageList) return nullptr;
    for (const auto& row : page->MessageList->Rows())
      if (row && row->gameObject()->activeInHierarchy() && row->Message().Id == "mail_welcome") return row.Get();
    return nullptr;
  };
  // The lobby offers its packs after the login book; the player passes them.
  auto packOffered = [] { return PassPackOffers(); };
  ASSERT_TRUE(RunUntil([&] { return !packOffered() && welcome() && welcome()->TakeButton; }, std::chrono::seconds(30)));
  welcome()->TakeButton->SimulateClickOnce();

  auto presentation = []() -> Qv_GenericGetItemsPrefabMasterController* {
    for (auto* shown : engine::GameObject::FindObjectsOfType<Qv_GenericGetItemsPrefabMasterController>(false))
      if (shown && shown->isRunning) return shown;
    return nullptr;
  };
  auto firstItem = [&]() -> Qv_GenericGetItemsPrefabSingleItemRootController* {
    Qv_GenericGetItemsPrefabMasterController* m = presentation();
    if (!m || m->allSpawnedGOs.empty() || !m->allSpawnedGOs.front()) return nullptr;
    return m->allSpawnedGOs.front()->GetComponent<Qv_GenericGetItemsPrefabSingleItemRootController>();
  };
  ASSERT_TRUE(RunUntil([&] { return !packOffered() && firstItem() != nullptr; }, std::chrono::seconds(30)))
      << "the collect's reply plays the presentation";
  Qv_GenericGetItemsPrefabMasterController* shown = presentation();
  // Items come 0.2 s apart: a few frames in, the first has popped and the second is still to come.
  for (int i = 0; i < 5; ++i) Step();
  Picture shot = Screenshot("items-got.png");
  EXPECT_FALSE(packOffered()) << "nothing stands in front of the presentation";
  ASSERT_EQ(shown->allSpawnedGOs.size(), 1u) << "the next icon is still hidden";
  Qv_GenericGetItemsPrefabSingleItemRootController* item = firstItem();
  ASSERT_NE(item, nullptr);
  QvUGUI_RectItemVfxPrefab* glow = item->rectItemVFXGO.Get();
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(glow->PlayCount(), 1);
  EXPECT_TRUE(glow->gameObject()->activeInHierarchy());
  for (const engine::Ref<engine::Image>& image : {glow->anyItemEffectImage, glow->anyItemEffectFlareImage}) {
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->enabled()) << image->gameObject()->name();
    EXPECT_GT(image->color().a, 0.0f) << image->gameObject()->name();
    EXPECT_GT(image->transform()->localScale().x, 0.0f) << image->gameObject()->name() << " grows from nothing";
  }
  ASSERT_TRUE(item->itemViewPrefab);
  EXPECT_TRUE(item->itemViewPrefab->gameObject()->activeInHierarchy()) << "the first item's icon";
  ASSERT_TRUE(item->rootCanvasGroup);
  EXPECT_GT(item->rootCanvasGroup->alpha(), 0.0f);
  EXPECT_GT(shot.drawn, 0.5);
  EXPECT_GE(shot.colours, 6u);

  // The second item follows; a tap after the batch closes the presentation.
  ASSERT_TRUE(RunUntil([&] { return shown->allSpawnedGOs.size() == 2u; }, std::chrono::seconds(10)));
  ASSERT_TRUE(RunUntil(
      [&] {
        if (!shown->isRunning) return true;
        if (CUI_UGUIButton* tap = shown->clickableBGDarkenAsButton.Get()) tap->SimulateClickOnce();
        for (int i = 0; i < 10; ++i) Step();
        return false;
      },
      std::chrono::seconds(30)));
  EXPECT_EQ(CGlobalManager::PlayerInfo()->Inventory()->GetCoin()->Quantity, coinsBefore + 500)
      << "the coins the server granted";
  // The top bar's coin count follows the collect's reply while the player stays on the mail page.
  CL_ResourcesBar* bar = lobby->TopMenu->ResourcesBar.Get();
  ASSERT_NE(bar, nullptr);
  CL_ResourcesBar_Item* coins = bar->GetResources(CL_ResourcesBar::RESOURCES_COIN);
  ASSERT_TRUE(coins && coins->itemMachine && coins->itemMachine->Count);
  EXPECT_EQ(coins->itemMachine->Count->text(), std::to_string(coinsBefore + 500)) << "the coins shown";
  ASSERT_FALSE(lobby->PageQueue().empty());
  EXPECT_EQ(lobby->PageQueue().back(), "Message") << "no page change refreshed it";
}

// A tap on the unit detail's model plays one of the unit's detail lines on the voice channel, and
// the model's mouth talks while the line's syllables sound (the lip sync reads the line's own
// samples) and rests once it has fallen silent.
// The shell on the player's road: on a full page the bottom menu folds below the screen with its
// chat line, and the toggle's press opens it with a click; the news page's web view lies inside the
// screen; holding a unit on a team card opens the unit's detail, which plays its hide to the end
// when the player goes back.
// The news the login opens over the lobby shows its article whatever address the player goes to
// next: an address no page of the router answers opens nothing over the news, so its view stays
// shown with its article (hidden only while a popup stands over it).
TEST_F(EmbeddedLobbyTest, TheLoginsNewsKeepsShowingItsArticleAtAnAddressNoPageAnswers) {
  Boot();
  ASSERT_TRUE(RunUntil(InLobby, std::chrono::seconds(60))) << engine::SceneManager::GetActiveScene().name();
  CLobbyManager* lobby = CLobbyManager::Instance();
  PressThroughTheLoginBook(lobby);
  CNewsPage* news = nullptr;
  ASSERT_TRUE(RunUntil(
      [&] {
        PassPackOffers();
        news = CNewsPage::Instance();
        return news && news->gameObject()->activeInHierarchy() && news->WebViewShown();
      },
      std::chrono::seconds(30)));
  const std::string article = news->WebView()->Url();
  ASSERT_FALSE(article.empty());
  for (const char* address : {"Lobby/Mail", "Lobby/TeamFormation"}) {
    SCOPED_TRACE(address);
    ASSERT_EQ(lobby->UrlConfigMap.count(std::string(address).substr(6)), 0u) << "an address no page answers";
    CUI_URL::Go(address, nullptr);
    // The pack offers the first change brings are passed; the view comes back once they are gone.
    int quiet = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
          const bool popup = PassPackOffers() || CGlobalManager::UIOverlay()->HasOverlayItem();
          quiet = popup ? 0 : quiet + 1;
          return quiet >= 3 * LobbyWebView::kPopupCheckEvery;
        },
        std::chrono::seconds(30)));
    EXPECT_EQ(CLobbyManager::History()->CurrentUrl().url, address);
    ASSERT_TRUE(news->gameObject()->activeInHierarchy()) << "the news stays open under the address";
    EXPECT_TRUE(news->WebViewShown());
    EXPECT_TRUE(news->WebView()->GetVisibility()) << "the news's view is blank";
    EXPECT_EQ(news->WebView()->Url(), article);
  }
}

TEST_F(EmbeddedLobbyTest, TheMenuFoldsOnAFullPageTheNewsViewIsOnScreenAndAHeldCardOpensTheUnitsDetail) {
  Boot();
  ASSERT_TRUE(RunUntil(InLobby, std::chrono::seconds(60))) << engine::SceneManager::GetActiveScene().name();
  CLobbyManager* lobby = CLobbyManager::Instance();
  PressThroughTheLoginBook(lobby);
  CL_BottomMenu* bottom = lobby->BottomMenu.Get();
  ASSERT_TRUE(bottom && bottom->ChatWidget);
  auto* row = dynamic_cast<engine::RectTransform*>(bottom->transform()->Find("MenuButtons"));
  ASSERT_NE(row, nullptr);

  CUI_URL::Go("Lobby/Forge", nullptr);
  ASSERT_TRUE(RunUntil(
      [&] {
        PassPackOffers();
        return !bottom->IsOpened() && engine::CanvasLayout::ScreenRectOf(row).yMax() <= 0.0f;
      },
      std::chrono::seconds(30)))
      << "the row stands at " << engine::CanvasLayout::ScreenRectOf(row).yMax();
  EXPECT_FALSE(bottom->ChatWidget->Shown());
  const size_t effects = CGlobalManager::AudioManager()->PlayedEffects().size();
  bottom->ToogleOpen->SimulateClickOnce();
  ASSERT_TRUE(RunUntil([&] { return engine::CanvasLayout::ScreenRectOf(row).yMin() >= -0.5f; }, std::chrono::seconds(10)));
  EXPECT_TRUE(bottom->IsOpened());
  EXPECT_TRUE(bottom->ChatWidget->Shown());
  ASSERT_GT(CGlobalManager::AudioManager()->PlayedEffects().size(), effects) << "the toggle clicks";
  EXPECT_EQ(CGlobalManager::AudioManager()->PlayedEffects().back().clip->name, "sfx_lobby_menu_click");
  bottom->MenuHideBtn->SimulateClickOnce();
  ASSERT_TRUE(RunUntil([&] { return !bottom->IsOpened(); }, std::chrono::seconds(10)));

  CUI_URL::Go("Lobby/News", nullptr);
  auto newsView = []() -> engine::WebView* {
    for (CNewsPage* panel : engine::GameObject::FindObjectsOfType<CNewsPage>(false))
      if (panel && panel->WebViewShown()) return panel->WebView();
    return nullptr;
  };
  ASSERT_TRUE(RunUntil([&] { return !PassPackOffers() && newsView(); }, std::chrono::seconds(30)));
  const engine::WebView::Margins m = newsView()->GetMargins();
  const int32_t w = engine::Screen::width(), h = engine::Screen::height();
  for (int32_t margin : {m.left, m.top, m.right, m.bottom}) EXPECT_GE(margin, 0);
  EXPECT_LT(m.left + m.right, w);
  EXPECT_LT(m.top + m.bottom, h);
  lobby->UrlBack();

  CUI_URL::Go("Lobby/TeamEdit", nullptr);
  // The team's cards: a hold on one that shows one of the player's units is taken.
  auto cards = []() -> std::vector<CTeamSelectPage_UnitItem*> {
    std::vector<CTeamSelectPage_UnitItem*> shown;
    CTeamSelectPage* view = CTeamSelectPage::Instance();
    if (!view || !view->gameObject()->activeInHierarchy()) return shown;
    for (const auto& ref : view->cards)
      if (CTeamSelectPage_UnitItem* card = ref.Get(); card && card->TeamUnitShown() && !card->unitEditButtons.empty() && card->unitEditButtons.front())
        shown.push_back(card);
    return shown;
  };
  ASSERT_TRUE(RunUntil([&] { return !PassPackOffers() && !cards().empty(); }, std::chrono::seconds(30)));
  for (int i = 0; i < 30; ++i) Step();
  bool taken = false;
  for (CTeamSelectPage_UnitItem* card : cards()) taken = taken || card->unitEditButtons.front()->CallOnHold();
  EXPECT_TRUE(taken) << cards().size() << " cards";
  auto detailPage = []() -> CL_UnitDetailPage* {
    for (CL_UnitDetailPage* page : engine::GameObject::FindObjectsOfType<CL_UnitDetailPage>(false))
      if (page && page->gameObject()->activeInHierarchy() && page->UnitDetail && !page->UnitDetail->UnitId().empty()) return page;
    return nullptr;
  };
  ASSERT_TRUE(RunUntil([&] { return !PassPackOffers() && detailPage(); }, std::chrono::seconds(30)));
  EXPECT_EQ(CLobbyManager::History()->CurrentUrl().url, CL_UnitDetailPage::kAddress);

  // The unit list as the team hub opens it: holding a unit of its grid opens the detail too, and
  // back on the list the detail plays its hide to the end.
  auto animated = std::make_shared<CSON>();
  animated->SetBoolean("Animated", true);
  CUI_URL::Go("Lobby/Team/UnitList", animated);
  auto gridItem = []() -> CUnitSelectPage_UnitItem* {
    CUnitSelectPage* select = CUnitSelectPage::Instance();
    CUnitSelectPage_ScrollView* grid = select ? select->UnitScrollView.Get() : nullptr;
    if (!grid || !select->gameObject()->activeInHierarchy()) return nullptr;
    for (int i = 0; i < grid->SlotCount(); ++i)
      if (CUnitSelectPage_UnitItem* item = grid->TryGetViewItem(i); item && item->CurrentUnitId() && item->Button) return item;
    return nullptr;
  };
  ASSERT_TRUE(RunUntil([&] { return !PassPackOffers() && !detailPage() && gridItem(); }, std::chrono::seconds(30)));
  const std::string held = *gridItem()->CurrentUnitId();
  EXPECT_TRUE(gridItem()->Button->CallOnHold());
  ASSERT_TRUE(RunUntil([&] { return !PassPackOffers() && detailPage() && detailPage()->UnitDetail->UnitId() == held; },
                       std::chrono::seconds(30)));
  CL_UnitDetailPage* detail = detailPage();
  for (int i = 0; i < 30; ++i) Step();
  lobby->UrlBack();
  Step();
  Step();
  EXPECT_TRUE(detail->gameObject()->activeSelf()) << "the detail plays its hide first";
  EXPECT_TRUE(RunUntil([&] { return !detail->gameObject()->activeSelf(); }, std::chrono::seconds(10)));
}

// The team page's cards draw only the face they show: once the list has moved to another team
// (a swipe across the row), each card culls the graphics of the face it turned away, so the
// pointer finds nothing of them; a card turned to its weapons draws and takes presses on that
// face from the end of its turn, not only once the next clipping update has passed.
// A forge request finished in one session lights the forge button's badge on the lobby home as
// soon as the player logs in again, before any forge page has been opened.
TEST_F(EmbeddedLobbyTest, AForgeRequestFinishedBeforeTheNextLoginLightsTheForgeBadgeAtOnce) {
  Boot();
  ASSERT_TRUE(RunUntil(InLobby, std::chrono::seconds(60))) << engine::SceneManager::GetActiveScene().name();
  auto run = [&](engine::IEnumerator routine) {
    engine::Coroutine task = CGlobalManager::Instance()->StartCoroutine(std::move(routine));
    return RunUntil([&] { return task.IsDone(); }, std::chrono::seconds(30));
  };
  // A new player holds what one forging of the first recipe takes, and the magic bars to finish it.
  auto recipe = std::make_shared<CRecipeData>();
  recipe->m_id = "_Recipe_Shot";
  recipe->m_furnaceLevel = 1;
  recipe->m_product = "_Action_ShotGuard";
  recipe->m_coin = 1500;
  recipe->m_material = {{"_Item_Iron", 5, {}}, {"_Item_Crystal", 1, {}}};
  CPlayerInfo::CForge* forge = CGlobalManager::PlayerInfo()->Forge().get();
  auto placed = forge->Forge();
  ASSERT_TRUE(run(placed->Forge(recipe, 1, CPlayerInfo::CForge::EForgeType::NORMAL)));
  ASSERT_FALSE(placed->isError()) << placed->ToString();
  ASSERT_TRUE(placed->Result && placed->Result->requestIds.size() == 1u);
  const std::string id = placed->Result->requestIds[0];
  auto boost = CGlobalManager::GameServer()->Forge()->API_Boost();
  ASSERT_TRUE(run(boost->Request(id, forge->GetForgeRequest(id)->SkipMagicBarCount())));
  ASSERT_FALSE(boost->isError()) << boost->ToString();

  // The next start of the client over the same installation.
  engine::BackgroundWorker::StopAndJoinAll();
  RuntimeServices::Shutdown();
  pressed_ = false;
  Boot();
  ASSERT_TRUE(RunUntil(InLobby, std::chrono::seconds(60))) << engine::SceneManager::GetActiveScene().name();
  auto badges = engine::GameObject::FindObjectsOfType<CL_ForgeNotification>(false);
  ASSERT_EQ(badges.size(), 1u) << "the forge menu button carries the badge";
  engine::GameObject* bubble = badges.front()->ForgeNotificationBubble.Get();
  ASSERT_NE(bubble, nullptr);
  EXPECT_TRUE(RunUntil([&] { PassPackOffers(); return bubble->activeSelf(); }, std::chrono::seconds(20)))
      << "the badge is lit on the lobby home";
  EXPECT_NE(CGlobalManager::PlayerInfo()->Forge()->GetForgeRequest(id), nullptr);
}

TEST_F(EmbeddedLobbyTest, TheTeamCardsCullTheFaceTheyTurnedAwayOnceTheListHasMoved) {
  Boot();
  ASSERT_TRUE(RunUntil(InLobby, std::chrono::seconds(60))) << engine::SceneManager::GetActiveScene().name();
  PressThroughTheLoginBook(CLobbyManager::Instance());
  engine::EventSystem* pointer = engine::EventSystem::current();
  if (!pointer) pointer = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  auto centreOf = [](engine::Transform* t) {
    const engine::Rect at = engine::CanvasLayout::ScreenRectOf(dynamic_cast<engine::RectTransform*>(t));
    return engine::Vector2{at.x + at.width / 2.0f, at.y + at.height / 2.0f};
  };
  auto topmostAt = [&](engine::Vector2 at) -> engine::GameObject* {
    std::vector<engine::RaycastResult> hits;
    engine::Canvas::ForceUpdateCanvases();
    pointer->RaycastAll(at, hits);
    return hits.empty() ? nullptr : hits.front().gameObject.Get();
  };
  // The news that opens over the lobby at the day's first login is left through its exit button,
  // as a player would, before the team page is opened.
  auto newsShown = [] {
    for (CNewsPage* news : engine::GameObject::FindObjectsOfType<CNewsPage>(false))
      if (news && news->gameObject()->activeInHierarchy() && news->ExitBtn && news->ExitBtn->gameObject()->activeInHierarchy()) return news;
    return static_cast<CNewsPage*>(nullptr);
  };
  RunUntil([&] { return !PassPackOffers() && newsShown(); }, std::chrono::seconds(10));
  RunUntil(
      [&] {
        if (PassPackOffers()) return false;
        if (CNewsPage* news = newsShown()) pointer->Click(centreOf(news->ExitBtn->transform()));
        return newsShown() == nullptr;
      },
      std::chrono::seconds(10));
  for (int i = 0; i < 30; ++i) Step();
  CUI_URL::Go("Lobby/TeamEdit", nullptr);
  auto view = []() -> CTeamSelectPage* {
    CTeamSelectPage* v = CTeamSelectPage::Instance();
    return v && v->gameObject()->activeInHierarchy() && v->TeamList() && v->cards.size() == 4 ? v : nullptr;
  };
  ASSERT_TRUE(RunUntil([&] { return !PassPackOffers() && view(); }, std::chrono::seconds(30)));
  for (int i = 0; i < 30; ++i) Step();
  CTeamSelectPage* teams = view();
  ASSERT_NE(teams, nullptr);
  ASSERT_GE(teams->TeamList()->TeamCount(), 2) << "a new player has teams to swipe between";
  auto culledFace = [](const std::vector<engine::Ref<engine::Graphic>>& face) {
    for (const auto& g : face)
      if (g && !engine::MaskClipping::IsCulled(g.Get())) return false;
    return !face.empty();
  };
  auto drawnFace = [](const std::vector<engine::Ref<engine::Graphic>>& face) {
    for (const auto& g : face)
      if (g && g->gameObject()->activeInHierarchy() && engine::MaskClipping::IsCulled(g.Get())) return false;
    return true;
  };

  // A swipe to the left over half the row, starting on the first card, brings the next team.
  const int32_t before = teams->TeamList()->TeamIndex();
  const engine::Rect row = engine::CanvasLayout::ScreenRectOf(dynamic_cast<engine::RectTransform*>(teams->TeamList()->transform()));
  const engine::Vector2 start = centreOf(teams->cards[0]->transform());
  auto onTheRow = [&] {
    for (engine::Transform* t = topmostAt(start) ? topmostAt(start)->transform() : nullptr; t; t = t->parent())
      if (t == teams->TeamList()->transform()) return true;
    return false;
  };
  ASSERT_TRUE(RunUntil([&] { return !PassPackOffers() && onTheRow(); }, std::chrono::seconds(20))) << "nothing stands over the row: " << [&] {
    std::string path;
    for (engine::Transform* t = topmostAt(start) ? topmostAt(start)->transform() : nullptr; t; t = t->parent()) path = t->gameObject()->name() + "/" + path;
    return path;
  }();
  pointer->Drag(0, start, {start.x - row.width / 2.0f, start.y}, 6);
  Step();
  ASSERT_NE(teams->TeamList()->TeamIndex(), before) << "the swipe moved the list";
  ASSERT_TRUE(RunUntil(
      [&] {
        for (const auto& ref : teams->cards)
          if (!ref || !culledFace(ref->WeaponFaceGraphics())) return false;
        return true;
      },
      std::chrono::seconds(10)))
      << "every card culls its weapon face once the list has settled";
  for (const auto& ref : teams->cards) EXPECT_TRUE(drawnFace(ref->UnitFaceGraphics()));
  // The row's mask stands above every card and holds the shown face's graphics, none of the other
  // face's; it spans the cards, so it clips only what leaves the row.
  engine::Mask* rowMask = teams->cards[0]->ClippingMask();
  ASSERT_NE(rowMask, nullptr) << "the shipped row carries the mask over its cards";
  const engine::Rect maskRect = engine::CanvasLayout::ScreenRectOf(dynamic_cast<engine::RectTransform*>(rowMask->transform()));
  for (const auto& ref : teams->cards) {
    EXPECT_EQ(ref->ClippingMask(), rowMask);
    for (const auto& g : ref->UnitFaceGraphics())
      if (g && g->gameObject()->activeInHierarchy()) EXPECT_TRUE(engine::MaskClipping::IsRegistered(rowMask, g.Get()));
    for (const auto& g : ref->WeaponFaceGraphics())
      if (g) EXPECT_FALSE(engine::MaskClipping::IsRegistered(rowMask, g.Get()));
    const engine::Rect cardRect = engine::CanvasLayout::ScreenRectOf(dynamic_cast<engine::RectTransform*>(ref->transform()));
    EXPECT_TRUE(cardRect.xMin() >= maskRect.xMin() - 0.5f && cardRect.xMax() <= maskRect.xMax() + 0.5f &&
                cardRect.yMin() >= maskRect.yMin() - 0.5f && cardRect.yMax() <= maskRect.yMax() + 0.5f)
        << "a settled card lies inside the mask";
  }

  // Back on the first team, whose first place holds a unit: its cards turn to their weapons.
  pointer->Drag(0, start, {start.x + row.width / 2.0f, start.y}, 6);
  Step();
  ASSERT_EQ(teams->TeamList()->TeamIndex(), before);
  CTeamSelectPage_UnitItem* card = teams->cards[0].Get();
  ASSERT_TRUE(card && card->TeamUnitShown() && !card->TeamUnitShown()->UnitInvId.empty());
  ASSERT_TRUE(card->weaponEditButton);
  teams->SetPage(CTeamSelectPage::Page::WEAPON, true);
  engine::GameObject* edit = card->weaponEditButton->gameObject();
  ASSERT_TRUE(RunUntil(
      [&] {
        engine::CanvasGroup* face = card->CanvasGroupWeapon.Get();
        return edit->activeInHierarchy() && face && face->alpha() >= 1.0f;
      },
      std::chrono::seconds(5)));
  EXPECT_TRUE(drawnFace(card->WeaponFaceGraphics())) << "the face turned to is drawn from the end of its turn";
  EXPECT_EQ(topmostAt(centreOf(edit->transform())), edit) << "and takes the pointer's press";
  ASSERT_TRUE(RunUntil([&] { return culledFace(card->UnitFaceGraphics()); }, std::chrono::seconds(10)))
      << "the unit face turned away is culled in its turn";
  EXPECT_TRUE(drawnFace(card->WeaponFaceGraphics()));
  EXPECT_EQ(topmostAt(centreOf(edit->transform())), edit);
}

TEST_F(EmbeddedLobbyTest, TappingTheUnitDetailsModelPlaysItsDetailLineAndItsMouthTalksWhileItSounds) {
  using Mouth = Qv_CharFaceAnimationController::MouthMode;
  Boot();
  ASSERT_TRUE(RunUntil(InLobby, std::chrono::seconds(60))) << engine::SceneManager::GetActiveScene().name();
  PressThroughTheLoginBook(CLobbyManager::Instance());

  CL_UnitDetailPage::GotToUnitDetail("_Unit_Aria", "", nullptr, 0);
  auto panel = []() -> CL_UnitDetail* {
    for (CL_UnitDetailPage* page : engine::GameObject::FindObjectsOfType<CL_UnitDetailPage>(false))
      if (page && page->gameObject()->activeInHierarchy() && page->UnitDetail) return page->UnitDetail.Get();
    return nullptr;
  };
  ASSERT_TRUE(RunUntil([&] { return !PassPackOffers() && panel() && panel()->UnitId() == "_Unit_Aria" && panel()->SoundBoard(); },
                       std::chrono::seconds(30)));
  CL_UnitDetail* detail = panel();
  ASSERT_TRUE(detail->Show3D);
  detail->Show3D->SimulateClickOnce();
  CL_UnitDetail_3DController* viewer = detail->Unit3DController.Get();
  ASSERT_NE(viewer, nullptr);
  ASSERT_TRUE(RunUntil([&] { return !PassPackOffers() && viewer->isActiveAndEnabled() && viewer->UnitView(); },
                       std::chrono::seconds(30)));
  // The close-up's model is lit by the viewer's light alone.
  Qv_CharGraphicsController* look = viewer->UnitView()->graphicController.Get();
  ASSERT_NE(look, nullptr);
  EXPECT_FLOAT_EQ(look->ignoreLightProbePercentage, 1.0f);
  EXPECT_FLOAT_EQ(look->ignoreVertexLightPercentage, 1.0f);
  Qv_CharFaceAnimationController* face = viewer->UnitView()->faceController();
  ASSERT_NE(face, nullptr);
  ASSERT_TRUE(face->enabled()) << "her model draws with a face material";
  EXPECT_EQ(face->currentMouthMode, Mouth::None);

  // The player taps the model (the viewer takes no tap in its first moments, nor before the
  // unit's voices have come, so a tap that brought nothing is made again a little later). The
  // lobby's news and login panels still stand over the page in this run, so the tap goes to the
  // model's own pointer handlers, as the event system hands them a press and a release.
  auto tap = [viewer] {
    engine::PointerEventData press;
    press.position = engine::EventSystem::CenterOf(viewer->gameObject());
    viewer->OnPointerDown(press);
    viewer->OnPointerUp(press);
  };
  ASSERT_TRUE(RunUntil(
      [&] {
        if (viewer->PlayingClip()) return true;
        for (int i = 0; i < 20; ++i) Step();
        tap();
        return viewer->PlayingClip() != nullptr;
      },
      std::chrono::seconds(30)))
      << "a tap on the model plays a line";
  const std::shared_ptr<const engine::AudioClip> line = viewer->PlayingClip();
  EXPECT_EQ(line->name.rfind("voice_unit_aria_detail", 0), 0u) << line->name;
  ASSERT_TRUE(engine::SoundOf(*line)) << "the line carries its sound";
  // The viewer's own channel sounds it, in the voice group that the player's voice volume sets;
  // the game's shared voice channel stays free for other lines.
  ASSERT_TRUE(viewer->playCVAudioSource) << "the shipped detail gives its viewer a voice channel";
  const engine::AudioSource& voice = *viewer->playCVAudioSource.Get();
  EXPECT_EQ(voice.clip(), line);
  EXPECT_TRUE(voice.isPlaying());
  ASSERT_TRUE(voice.outputAudioMixerGroup);
  EXPECT_EQ(voice.outputAudioMixerGroup->name(), CAudioManager::kVoiceGroup);
  EXPECT_NE(CGlobalManager::AudioManager()->audioSource_Voice.LastOneShot(), line);
  ASSERT_NE(face->mouthDefines, nullptr);
  EXPECT_GE(face->mouthDefines->allOpenMouths.size(), 2u) << "she talks with her own mouth shapes";
  // The viewer's own bubble (made from its renderer template) shows her name and the line's subtitle.
  CUI_Dialog* bubble = viewer->Bubble();
  ASSERT_TRUE(bubble && bubble->Name && bubble->Message);
  EXPECT_TRUE(bubble->gameObject()->activeInHierarchy());
  bubble->CompleteAllShowTweenNow();
  // (The sample edition speaks Chinese: the texts of the player's language.)
  const std::string name = CLocalizationManager::GetString(std::vector<std::string>{"Unit", "_Unit_Aria", "Name"});
  const std::string subtitle = CLocalizationManager::GetString(std::vector<std::string>{"Unit", "_Unit_Aria", "Subtitles", line->name});
  EXPECT_FALSE(subtitle.empty());
  EXPECT_EQ(bubble->Name->text(), name);
  EXPECT_EQ(bubble->Message->text(), subtitle);

  // Through the line and after it: the mouth talks through the syllables while the lip sync's
  // source sounds the line, its material showing the mouth shapes (the viewer's camera sees the
  // face), and it rests once the line has ended. (The running client's sound plays on the real
  // clock, so the wait is for the line's end, bounded as every wait of these tests.)
  const Qv_ConvertAudioClipToMouthAnimation* lipSync = Qv_ConvertAudioClipToMouthAnimation::Instance();
  ASSERT_NE(lipSync, nullptr);
  int talking = 0;
  bool shapeShown = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        if (face->currentMouthMode == Mouth::RandomLoop) {
          ++talking;
          if (engine::Material* m = face->TargetMaterial(); m && m->IsKeywordEnabled("MouthOverride")) shapeShown = true;
        }
        return talking > 0 && !lipSync->audioPlayer.isPlaying() && face->currentMouthMode == Mouth::None;
      },
      std::chrono::seconds(30)))
      << "the line ends and the mouth rests";
  EXPECT_GT(talking, 0) << "the mouth talks while the line sounds";
  EXPECT_TRUE(shapeShown);
  EXPECT_EQ(face->currentMouthMode, Mouth::None);
}

TEST_F(EmbeddedLobbyTest, TheLobbysBannersShowThePicturesOfTheirAddressesAndTurnOnASwipe) {
  Boot();
  ASSERT_TRUE(RunUntil(InLobby, std::chrono::seconds(60))) << engine::SceneManager::GetActiveScene().name();
  CLobbyManager* lobby = CLobbyManager::Instance();
  PressThroughTheLoginBook(lobby);
  auto carousels = engine::GameObject::FindObjectsOfType<CL_LobbyBannerController>(true);
  ASSERT_EQ(carousels.size(), 1u);
  CL_LobbyBannerController* carousel = carousels.front();
  auto pictured = [&] {
    if (carousel->Views().size() < 2) return false;
    for (const auto& view : carousel->Views())
      if (!view || !view->ShowsAddressPicture()) return false;
    return true;
  };
  ASSERT_TRUE(RunUntil([&] { return !PassPackOffers() && pictured() && carousel->gameObject()->activeInHierarchy(); },
                       std::chrono::seconds(30)))
      << carousel->Views().size() << " banners";
  for (const auto& view : carousel->Views()) {
    const std::string& url = view->Model().ImageUrl;
    EXPECT_EQ(url.rfind(servers_.ContentUrl(), 0), 0u) << "the list names this network's pictures: " << url;
    EXPECT_TRUE(std::filesystem::exists(engine::WebImageCache::CachePath(url))) << url;
    const auto& sprite = view->_image->sprite();
    ASSERT_TRUE(sprite && sprite->texture) << url;
    EXPECT_GT(sprite->texture->width(), 0);
  }

  // A swipe to the left on the shown banner turns to the next one; the dots follow.
  engine::HorizontalScrollSnap* snap = carousel->_scrollSnap.Get();
  ASSERT_NE(snap, nullptr);
  auto* frame = dynamic_cast<engine::RectTransform*>(carousel->transform());
  engine::EventSystem* pointer = engine::EventSystem::current();
  if (!pointer) pointer = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  // The banner's middle, where the panel stands now (it moves as the lobby's menus settle).
  engine::Rect at;
  engine::Vector2 centre;
  auto locate = [&] {
    at = engine::CanvasLayout::ScreenRectOf(frame);
    centre = {at.x + at.width / 2.0f, at.y + at.height / 2.0f};
  };
  // The lobby's offers and boxes over it are passed first, as a player would.
  auto topmost = [&]() -> std::string {
    std::vector<engine::RaycastResult> hits;
    engine::Canvas::ForceUpdateCanvases();
    locate();
    pointer->RaycastAll(centre, hits);
    return hits.empty() || !hits.front().gameObject ? std::string() : hits.front().gameObject->name();
  };
  // The news opens over the lobby at the day's first login: a tap beside its frame leaves it.
  RunUntil(
      [&] {
        if (PassPackOffers()) return false;
        const std::string top = topmost();
        if (top == "Block") pointer->Click(centre);
        return top.rfind("Banner", 0) == 0;
      },
      std::chrono::seconds(20));
  ASSERT_EQ(topmost().rfind("Banner", 0), 0u) << "nothing over the home page takes the banner's press: " << topmost();
  carousel->SetPageIndexAndView(0);
  Step();
  locate();
  pointer->Drag(0, centre, {centre.x - at.width / 2.0f, centre.y}, 6);
  Step();
  EXPECT_EQ(snap->CurrentPage(), 1);
  EXPECT_EQ(carousel->PageIndex(), 1) << "the carousel hears the page the swipe settled on";
  EXPECT_TRUE(carousel->Views()[1]->gameObject()->activeSelf());
}

TEST_F(EmbeddedLobbyTest, TheEventPagesAddressShowsTheIslandMapWithItsEnemiesAndThePlayerOnScreen) {
  Boot();
  ASSERT_TRUE(RunUntil(InLobby, std::chrono::seconds(60))) << engine::SceneManager::GetActiveScene().name();
  PressThroughTheLoginBook(CLobbyManager::Instance());
  ASSERT_TRUE(RunUntil([] { return !PassPackOffers(); }, std::chrono::seconds(30)));
  CUI_URL::Go("Lobby/StageSelect/Event", nullptr);

  // The event scene the page loads lays out the sample's island map: every island of the map,
  // the enemies on them and the player's unit on the start island.
  const CL_EventPage3DRenderer::EventAllData sample = CL_EventPage3DRenderer::DemonstrationMap();
  CL_EventPage3DRenderer* map = nullptr;
  auto spawned = [&](const std::string& prefix) {
    size_t n = 0;
    for (const auto& go : map->spawnedList)
      if (go && go->activeInHierarchy() && go->name().rfind(prefix, 0) == 0) ++n;
    return n;
  };
  ASSERT_TRUE(RunUntil(
      [&] {
        auto maps = engine::GameObject::FindObjectsOfType<CL_EventPage3DRenderer>(false);
        map = maps.empty() ? nullptr : maps.front();
        return map && map->islandList.size() == sample.allIslands.size() && spawned("_UnitPrefab_c0003") == 1 &&
               spawned("_UnitPrefab_Golem") == 4;
      },
      std::chrono::seconds(60)))
      << (map ? map->islandList.size() : 0) << " islands";
  size_t enemies = 0;
  for (const auto& island : sample.allIslands) enemies += island.enemyVisualPrefabID.empty() ? 0 : 1;
  EXPECT_EQ(spawned("_UnitPrefab_") - 1, enemies) << "one enemy on every island that names one, and the player";
  EXPECT_EQ(spawned("Arrow"), sample.allIslands.size() - 1);
  for (const char* model : {"EventShared_Origo", "Event001_SquareStageBossA_Addvfx", "Event001_SquareStageBossD_Addvfx"})
    EXPECT_GE(spawned(model), 1u) << model;

  // While the map shows, the lobby scene draws with the map's own scene graphics.
  QvPerSceneSettingManager* scene = QvPerSceneSettingManager::Instance();
  ASSERT_NE(scene, nullptr) << "the lobby's 3D scene keeps its scene graphics";
  ASSERT_TRUE(map->setting);
  EXPECT_EQ(scene->sceneSetting, map->setting);
  EXPECT_FALSE(scene->shouldEnableSceneFadeout);

  // The map's camera draws into the page's map view, which lies on the screen.
  CModelRawImageView* view = nullptr;
  for (CModelRawImageView* v : engine::GameObject::FindObjectsOfType<CModelRawImageView>(false))
    if (v->sourceCamera.Get() == map->cam.Get()) view = v;
  ASSERT_NE(view, nullptr) << "a view shows the map camera's picture";
  ASSERT_TRUE(RunUntil([&] { return view->Texture() != nullptr; }, std::chrono::seconds(10)));
  auto* image = view->gameObject()->GetComponent<engine::RawImage>();
  ASSERT_TRUE(image && image->enabled());
  EXPECT_EQ(image->renderTexture(), view->Texture());
  const engine::Rect shown = engine::CanvasLayout::ScreenRectOf(dynamic_cast<engine::RectTransform*>(view->transform()));
  const engine::Rect screen(0.0f, 0.0f, static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
  const float w = std::max(0.0f, std::min(shown.xMax(), screen.xMax()) - std::max(shown.xMin(), screen.xMin()));
  const float h = std::max(0.0f, std::min(shown.yMax(), screen.yMax()) - std::max(shown.yMin(), screen.yMin()));
  EXPECT_GT(w * h, 0.4f * screen.width * screen.height) << "the map fills the page beside the event list";

  // Back in the lobby the map is gone with what it spawned, and the lobby's own scene graphics return.
  const std::shared_ptr<QvPerSceneSettingScriptableObject> lobbyLook = map->originalSetting;
  engine::Ref<CL_EventPage3DRenderer> held(map);
  CUI_URL::Go("Lobby", std::make_shared<CSON>());
  ASSERT_TRUE(RunUntil([&] { return !held || !held->isActiveAndEnabled(); }, std::chrono::seconds(10)));
  EXPECT_EQ(scene->sceneSetting, lobbyLook);
  Step();  // what the map spawned goes at the end of the frame it went in
  if (held)
    for (const auto& go : held->spawnedList) EXPECT_TRUE(!go || !go->activeInHierarchy()) << go->name();
}

}  // namespace
