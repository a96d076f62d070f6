// The client on its real road for the app's tests: the local servers started in a fresh data
// folder, the client's own boot (the prepare scene, the title, the login), frames stepped until a
// condition holds with the title's Enter pressed once it can be, the lobby, and the day's first
// login book pressed through as a player does.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "app/EmbeddedServer.h"
#include "app/StageRun.h"
#include "boot/CTitleManager.h"
#include "core/app/RuntimeServices.h"
#include "core/device/CPlayerSetting.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/app/Resources.h"
#include "engine/base/Ref.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/BackgroundWorker.h"
#include "engine/loop/Engine.h"
#include "engine/net/WebRequest.h"
#include "engine/object/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/TempDir.h"
#include "lobby/presentations/Qv_DailyLoginPrefabMasterController.h"
#include "lobby/presentations/Qv_DailyLoginShowJustReceivedItem.h"
#include "lobby/scene3d/CL_LoginEventPage.h"
#include "lobby/shell/CLobbyLoginEvent.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/store/CUI_PackPromoBox.h"
#include "publish/kits/CPublishManager.h"
#include "root/BuildScenes.h"
#include "ui/widgets/IUI_Button.h"

namespace app_testing {

class LobbyRoadTestFixture : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    if (!sampleLanguage_.empty()) servers_.SampleLanguage(sampleLanguage_);
    ASSERT_TRUE(servers_.Start());
  }
  void TearDown() override {
    engine::BackgroundWorker::StopAndJoinAll();
    RuntimeServices::Shutdown();
    servers_.Stop();
    engine::WebRequest::SetTrustedCaFile("");
    engine::Application::SetStreamingAssetsPath("");
    EngineFixture::TearDown();
  }

  // Steps real frames, pressing Enter on the title once it can be (unless pressEnter_ is off),
  // until done holds or the time is up.
  bool RunUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
    WaitBudget budget(limit);
    while (!budget.Spent()) {
      if (done()) return true;
      Step();
      budget.Frame();
      std::this_thread::sleep_for(std::chrono::microseconds(300));
      PressEnterOnTheTitle();
    }
    return done();
  }
  // The same for a stage run, which takes each frame too (when given). While a transfer or a
  // worker is pending, a frame waits (bounded) until one of them makes progress, as the client's
  // fast loop does: the run's steps, bounded in frames, then take the same frames on a busy
  // machine as on a free one.
  bool RunUntil(StageRun* run, const std::function<bool()>& done, std::chrono::seconds limit) {
    return RunUntilWithRun([run] { if (run) run->Frame(); }, done, limit);
  }
  // The same with any run's frame step after each frame.
  bool RunUntilWithRun(const std::function<void()>& runFrame, const std::function<bool()>& done, std::chrono::seconds limit) {
    WaitBudget budget(limit);
    while (!budget.Spent()) {
      if (done()) return true;
      budget.Frame();
      if (engine::WebRequest::PendingCount() > 0 || engine::BackgroundWorker::Running() > 0)
        engine::Engine::WaitForPendingWork(std::chrono::milliseconds(500));
      else
        std::this_thread::sleep_for(std::chrono::microseconds(300));
      Step();
      runFrame();
      PressEnterOnTheTitle();
    }
    return done();
  }
  void PressEnterOnTheTitle() {
    engine::GameObject* go = pressed_ || !pressEnter_ ? nullptr : engine::GameObject::Find("CTitleManager");
    CTitleManager* title = go ? go->GetComponent<CTitleManager>() : nullptr;
    if (title && title->setup && title->serverData()) {
      title->SetPrivateAgree(true);
      title->PressEnter();
      pressed_ = true;
    }
  }

  // Starts the client's own road in the edition, and in the language when one is given.
  void Boot(CPublisher edition = CPublisher::NoPublisher, const std::string& language = "") {
    engine::ResetRegistry::ResetAll();
    const std::string install = data_.path() + "/install";
    std::filesystem::create_directories(install);
    engine::Application::SetPersistentDataPath(install);
    engine::PlayerPrefs::Reload();
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    // The pages packed with the application lie beside the built-in assets, as the client finds them.
    engine::Application::SetStreamingAssetsPath((std::filesystem::path(CLIENT_RESOURCES_DIR) / "StreamingAssets").string());
    CPublishManager::SetEdition(edition);
    if (!language.empty()) CPlayerSetting::Language(language);
    embedded::UseServerList(servers_.ServerListUrl(), servers_.CaFile(), servers_.ContentUrl(), servers_.AccountUrl());
    BuildScenes::Register();
    RuntimeServices::Install();
    BuildScenes::StartBootstrap();
  }

  static bool InLobby() {
    CLobbyManager* lobby = CLobbyManager::Instance();
    return engine::SceneManager::GetActiveScene().name() == "Lobby" && lobby && lobby->Ready();
  }

  // The day's first login plays the login-bonus book over the lobby; the player presses through
  // the stamp, the close-up and the page.
  void PressThroughTheLoginBook(CLobbyManager* lobby) {
    auto book = [&]() -> Qv_DailyLoginPrefabMasterController* {
      auto* page = dynamic_cast<CL_LoginEventPage*>(lobby->getPage("LoginEvent"));
      return page ? page->LoginEventController.Get() : nullptr;
    };
    ASSERT_TRUE(RunUntil([&] { return book() && book()->isRunning; }, std::chrono::seconds(30)));
    ASSERT_TRUE(RunUntil(
        [&] {
          Qv_DailyLoginPrefabMasterController* m = book();
          if (!m->isRunning) return true;
          if (auto* closeUp = m->showJustReceivedItemScript.Get()) closeUp->darkenButton->SimulateClickOnce();
          m->invisibleClickableInCheckingMode->SimulateClickOnce();
          for (int i = 0; i < 10; ++i) Step();
          return false;
        },
        std::chrono::seconds(60)));
    // The closed book asks for the news once the lobby has left the book's page. A page the test
    // asks for sooner would be taken over by that request while it still loads, so the test goes
    // on once the request is made, as a player who watched the book close does.
    engine::GameObject* entry = engine::GameObject::Find("LobbyLoginEvent");
    const engine::Ref<CLobbyLoginEvent> event(entry ? entry->GetComponent<CLobbyLoginEvent>() : nullptr);
    ASSERT_TRUE(event.Get());
    ASSERT_TRUE(RunUntil([&] { return event.Get() && event->Stage() >= 2; }, std::chrono::seconds(30)))
        << "the closed book never asked for the news";
  }

  // The lobby offers its packs after the login book; the player passes each offer shown. True
  // while one is shown.
  static bool PassPackOffers() {
    bool shown = false;
    for (CUI_PackPromoBox* box : engine::GameObject::FindObjectsOfType<CUI_PackPromoBox>(false))
      if (box && box->Shown()) {
        shown = true;
        if (IUI_Button* next = box->NextBtn.Get(); next && next->gameObject()->activeInHierarchy()) next->SimulateClickOnce();
      }
    return shown;
  }

  // The language the local server writes its sample texts in (its greeting, its mail), set before
  // SetUp starts it; empty keeps its default.
  std::string sampleLanguage_;
  engine::TempDir data_;
  embedded::EmbeddedServer servers_{data_.path() + "/local-server", CLIENT_CONTENT_NETWORK_DIR};
  bool pressed_ = false;
  bool pressEnter_ = true;
};

}  // namespace app_testing
