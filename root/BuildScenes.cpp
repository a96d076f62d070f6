#include "root/BuildScenes.h"

#include <memory>
#include <string>

#include "assets/CAssetLoader.h"
#include "battle/core/CB_BattleLoader.h"
#include "root/Bootstrap.h"
#include "core/app/CGlobalManager.h"
#include "core/device/CScreenResCorrection.h"
#include "engine/render/Camera.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "boot/COpeningManager.h"
#include "boot/CPrepareManager.h"
#include "boot/CTitleManager.h"
#include "publish/kits/CPublishManager.h"
#include "publish/kits/WindowScript.h"
#include "services/audio/CB_BGMControl.h"

namespace BuildScenes {

void Register() {
  if (engine::SceneManager::sceneCountInBuildSettings() > 0) return;
  engine::SceneManager::RegisterScene("Prepare", [](engine::Scene) {
    CGlobalManager::CreatePersistentObject();
    // The boot's camera clears to the loading screen's dark, so the first frames, before the
    // screen has faded in, are not a blank white; it keeps the design's aspect on other screens.
    engine::GameObject* eye = engine::GameObject::Create("Main Camera");
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->clearFlags(engine::CameraClearFlags::SolidColor);
    camera->backgroundColor(engine::Color(0.08f, 0.09f, 0.15f, 1.0f));
    eye->AddComponent<CScreenResCorrection>();
    engine::GameObject::Create("CPrepareManager")->AddComponent<CPrepareManager>();
  });
  engine::SceneManager::RegisterScene("InterScene", [](engine::Scene) {});
  engine::SceneManager::RegisterScene("Title", [](engine::Scene) {
    // The title screen's canvas, from the built-in resources: the title shows before any bundle.
    engine::GameObject* canvas = nullptr;
    if (auto tpl = CAssetLoader::GetAsset<engine::ObjectTemplate>(kTitleCanvasId)) canvas = tpl->Instantiate();
    else engine::Debug::LogError(std::string("The title's canvas ") + kTitleCanvasId + " could not be loaded");
    CTitleManager* title = engine::GameObject::Create("CTitleManager")->AddComponent<CTitleManager>();
    if (canvas) {
      if (engine::Transform* logo = canvas->transform()->Find("Logo")) {
        title->logo = engine::Ref<CLocalization_AtlasSpriteAssigner>(logo->gameObject()->GetComponent<CLocalization_AtlasSpriteAssigner>());
        // The logo's pictures are the built-in title atlas's.
        if (auto* image = logo->gameObject()->GetComponent<CUI_UGUIAtlasSpriteAssigner>())
          if (auto atlas = CAssetLoader::GetAsset<engine::SpriteAtlas>(CTitleManager::kLogoAtlas))
            image->AtlasCache = std::make_shared<CUI_SpriteAtlasCache>(std::move(atlas));
      }
      // The screen's views and buttons; the title wires their presses as it starts.
      title->BindCanvas(canvas);
      // The desktop edition's window bar: its buttons act on the window through the event bus (as
      // its template wires them), its area drags it.
      if (CPublishManager::Edition() == CPublisher::Steam)
        if (engine::Transform* bar = canvas->transform()->Find("WindowBar"))
          if (bar->gameObject()->GetComponentInChildren<WindowScript>(true)) bar->gameObject()->SetActive(true);
    }
    CB_BGMControl* music = engine::GameObject::Create("BGMControl")->AddComponent<CB_BGMControl>();
    music->SetBGM(std::make_shared<engine::AudioClip>(engine::AudioClip{"BGM_Title", 120.0f}));
    music->BGMAudioSource.loop = true;
  });
  engine::SceneManager::RegisterScene("Lobby", [](engine::Scene) {
    CLobbySceneBuilder::Build();
    // The lobby's music, which its entry starts once the first page is shown.
    CB_BGMControl* music = engine::GameObject::Create("BGMControl")->AddComponent<CB_BGMControl>();
    music->SetBGM(std::make_shared<engine::AudioClip>(engine::AudioClip{"BGM_Lobby", 120.0f}));
    music->BGMAudioSource.loop = true;
  });
  engine::SceneManager::RegisterScene("BattleLoader", [](engine::Scene) {
    engine::GameObject::Create("CB_BattleLoader")->AddComponent<CB_BattleLoader>();
  });
  engine::SceneManager::RegisterScene(COpeningManager::kSceneName, [](engine::Scene) { COpeningManager::BuildScene(); });
}

void StartBootstrap() { engine::GameObject::Create("Bootstrap")->AddComponent<Bootstrap>(); }

}  // namespace BuildScenes
