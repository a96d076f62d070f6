// The UI toolkit on the real road: the client's own boot against the local server, the shipped
// content's pages, boxes and canvases. The team page's stamina tooltip reads its texts and closes
// on the next tap; a cost box shows the icon and amount of what is paid; the reduced UI scale
// shrinks the page canvases; a button's tap sounds the default board's button sounds.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/LobbyRoadTestFixture.h"
#include "boot/CTitleManager.h"
#include "core/app/CGlobalManager.h"
#include "core/app/RuntimeServices.h"
#include "data/CLocalizationManager.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/app/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/ResetRegistry.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/BackgroundWorker.h"
#include "engine/net/WebRequest.h"
#include "engine/object/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/TempDir.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/CUI_URL.h"
#include "lobby/presentations/Qv_DailyLoginPrefabMasterController.h"
#include "lobby/presentations/Qv_DailyLoginShowJustReceivedItem.h"
#include "lobby/scene3d/CL_LoginEventPage.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "lobby/store/CUI_PackPromoBox.h"
#include "publish/kits/CPublishManager.h"
#include "root/BuildScenes.h"
#include "services/CPlayerSetting_GameSetting.h"
#include "services/audio/CAudioManager.h"
#include "ui/popups/CUI_CostBox.h"
#include "ui/popups/CUI_CostBox_Cost.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/views/CItemView.h"
#include "ui/views/CStaminaBar.h"
#include "ui/widgets/CUI_CanvasScaler.h"
#include "ui/widgets/CUI_Tooltip.h"
#include "ui/widgets/CUI_TooltipHolder.h"
#include "ui/widgets/IUI_Button.h"

namespace {

class UiToolkitRoadTest : public app_testing::LobbyRoadTestFixture {
 protected:
  // The day's first login plays the login book over the lobby; the player presses through it and
  // passes the pack offers that follow.
  void PressThroughTheLoginBookAndOffers(CLobbyManager* lobby) {
    PressThroughTheLoginBook(lobby);
    RunUntil([] { return !PassPackOffers(); }, std::chrono::seconds(20));
  }
  bool OpenPage(CLobbyManager* lobby, const std::string& key) {
    CUI_URL::Go("Lobby/" + key, nullptr);
    return RunUntil(
        [&] {
          CLobbyPageBase* page = lobby->getPage(key);
          return page && !lobby->IsLoading(key) && page->gameObject()->activeInHierarchy();
        },
        std::chrono::seconds(20));
  }
  // A tap anywhere, as the device reports it.
  void TapTheScreen() {
    engine::Mouse& mouse = engine::InputSystem::mouse();
    mouse.MoveTo({40.0f, 40.0f});
    mouse.Press("leftButton");
    Step();
    mouse.Release("leftButton");
    Step();
  }
  std::vector<std::string> PlayedSince(size_t from) {
    std::vector<std::string> names;
    CAudioManager* audio = CGlobalManager::AudioManager();
    for (size_t i = from; audio && i < audio->PlayedEffects().size(); ++i)
      if (audio->PlayedEffects()[i].clip) names.push_back(audio->PlayedEffects()[i].clip->name);
    return names;
  }
};

TEST_F(UiToolkitRoadTest, TheToolkitsWidgetsWorkOnTheShippedPages) {
  Boot();
  ASSERT_TRUE(RunUntil(InLobby, std::chrono::seconds(60))) << engine::SceneManager::GetActiveScene().name();
  CLobbyManager* lobby = CLobbyManager::Instance();
  PressThroughTheLoginBookAndOffers(lobby);

  // The team page: a unit's stamina bar opens its tooltip with the time left or the full line,
  // read from the texts; the next tap closes it for good.
  ASSERT_TRUE(OpenPage(lobby, "TeamEdit"));
  CStaminaBar* bar = nullptr;
  ASSERT_TRUE(RunUntil(
      [&] {
        for (CStaminaBar* b : engine::GameObject::FindObjectsOfType<CStaminaBar>(false))
          if (b && b->gameObject()->activeInHierarchy() && b->tooltipButton && b->tooltipHolder) bar = b;
        return bar != nullptr;
      },
      std::chrono::seconds(20)));
  StepFrames(10);
  bar->tooltipButton->SimulateClickOnce();
  CUI_Tooltip* tip = bar->tooltipHolder->tooltip();
  ASSERT_TRUE(tip);
  StepFrames(6);
  ASSERT_TRUE(tip->gameObject()->activeInHierarchy());
  const std::string full = CLocalizationManager::GetString(std::vector<std::string>{"Lobby", "TeamFormation", "TeamFormation", "StaminaRecoverFull"});
  EXPECT_NE(full.find("100 / 100"), std::string::npos) << "the sample carries the tooltip's texts: " << full;
  ASSERT_TRUE(tip->Name && tip->Desc);
  EXPECT_FALSE(tip->Name->text().empty());
  EXPECT_EQ(tip->Name->text().find("StaminaRecover"), std::string::npos) << tip->Name->text();
  EXPECT_FALSE(tip->Desc->text().empty());
  TapTheScreen();
  StepFrames(12);
  EXPECT_FALSE(bar->TooltipOpened());
  EXPECT_FALSE(tip->gameObject()->activeInHierarchy()) << "the tooltip stays closed after the tap";

  // The reduced UI scale shrinks the page canvases, and the normal scale brings them back.
  CUI_CanvasScaler* scaler = nullptr;
  for (CUI_CanvasScaler* s : engine::GameObject::FindObjectsOfType<CUI_CanvasScaler>(false))
    if (s && s->gameObject()->name().find("Lobby") != std::string::npos) scaler = s;
  ASSERT_TRUE(scaler) << "the lobby's canvas carries the game's canvas scaler";
  engine::Canvas* canvas = scaler->GetComponent<engine::Canvas>();
  ASSERT_TRUE(canvas);
  CPlayerSetting_GameSetting::ReduceUIScale(false);
  StepFrames(3);
  const float normal = canvas->scaleFactor();
  CPlayerSetting_GameSetting::ReduceUIScale(true);
  StepFrames(3);
  EXPECT_NEAR(canvas->scaleFactor(), normal * CPlayerSetting_GameSetting::UIScaleFactor(), 1e-4f);
  EXPECT_LT(canvas->scaleFactor(), normal);
  CPlayerSetting_GameSetting::ReduceUIScale(false);
  StepFrames(3);
  EXPECT_NEAR(canvas->scaleFactor(), normal, 1e-4f);

  // A cost box of the sample's items: each row draws the item's icon with the amount on it, and a
  // tap on its answer sounds the button sounds of the default board.
  CUI_Utility* ui = CGlobalManager::UIUtility();
  ASSERT_TRUE(ui);
  CUI_CostBox* box = ui->CostBox("Raise?", {{"_Item_Herb", 30, 4}}, [](CUI_CostBox* b, CUI_CostBox::Result, int32_t) { b->Dismiss(); });
  ASSERT_TRUE(box);
  Step();
  ASSERT_EQ(box->costList.size(), 1u);
  CItemView* view = box->costList[0]->ItemView.Get();
  ASSERT_TRUE(view && view->ItemImageUGUI && view->count);
  ASSERT_TRUE(RunUntil([&] { return view->ItemImageUGUI->sprite() && view->ItemImageUGUI->color().a == 1.0f; },
                       std::chrono::seconds(10)));
  EXPECT_EQ(view->ItemImageUGUI->sprite()->name, "icon_raw_herb");
  EXPECT_EQ(view->count->text(), "4");
  EXPECT_TRUE(view->count->gameObject()->activeInHierarchy());
  StepFrames(30);
  const size_t before = CGlobalManager::AudioManager()->PlayedEffects().size();
  IUI_Button* no = box->No.Get();
  ASSERT_TRUE(no);
  // The answer's press, release and click, as the button raises them for a tap.
  no->CallOnDown();
  no->CallOnUp();
  no->CallOnPressed();
  EXPECT_EQ(PlayedSince(before),
            (std::vector<std::string>{"sfx_default_button_down", "sfx_default_button_up", "sfx_default_button_click"}));
}

}  // namespace
