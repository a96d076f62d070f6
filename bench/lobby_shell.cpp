// The lobby shell's main-thread cost of a page change: routing to a page that is loaded (history,
// callbacks, the shell's parts and their slide tweens started, the page's Go) and one frame after
// it; and the synchronous part of a first load: the page's template, warm in the built-in resource
// cache, instantiated, shown and hidden twice and set up.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "core/app/CGlobalManager.h"
#include "engine/app/Application.h"
#include "engine/app/Resources.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TempDir.h"
#include "lobby/CUI_URL.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "lobby/shell/CLobbySceneBuilder.h"

namespace {

using namespace engine;

struct Lobby {
  TempDir data, resources;
  std::shared_ptr<double> clock = std::make_shared<double>(0.0);
  CLobbyManager* manager = nullptr;

  Lobby() {
    ResetRegistry::ResetAll();
    auto c = clock;
    Time::SetClock([c] { return *c; });
    Application::SetPersistentDataPath(data.path());
    Resources::SetRoot(resources.path());
    for (const char* key : {"Forge", "Team", "Shop"}) WriteTemplate(std::string("Lobby_") + key + "Page", std::string("CL_") + key + "Page");
    SceneManager::RegisterScene("Carrier", [](Scene) { CGlobalManager::CreatePersistentObject(); });
    SceneManager::LoadScene(0, LoadSceneMode::Single);
    Step();
    manager = CLobbySceneBuilder::Build();
    for (int i = 0; i < 300 && !manager->Ready(); ++i) Step();
  }
  ~Lobby() {
    Resources::ClearCache();
    Resources::SetRoot("");
    ResetRegistry::ResetAll();
  }
  void WriteTemplate(const std::string& id, const std::string& type) {
    DataAsset asset;
    asset.name = id;
    asset.parts.push_back(std::make_shared<TextAsset>(TextAsset{id, "name: " + id + "\ncomponents:\n  - type: " + type + "\n"}));
    std::ofstream(resources.path() + "/" + id + ".asset", std::ios::binary) << Resources::Encode(asset);
  }
  void Step() {
    *clock += 1.0 / 60.0;
    Engine::Step(1.0f / 60.0f);
  }
  void Settle() {
    for (int i = 0; i < 90; ++i) Step();
  }
};

void BM_LobbyPageChangeToLoadedPage(benchmark::State& state) {
  Lobby lobby;
  CUI_URL::Go("Lobby/Forge", nullptr);
  lobby.Settle();
  CUI_URL::Go("Lobby/Team", nullptr);
  lobby.Settle();
  bool forge = true;
  for (auto _ : state) {
    auto cson = std::make_shared<CSON>();
    cson->SetBoolean("Animated", true);
    CUI_URL::Go(forge ? "Lobby/Forge/Main" : "Lobby/Team/Main", cson);
    lobby.Step();
    forge = !forge;
    state.PauseTiming();
    // The history grows by one entry per change; keep it short as the menus do.
    if (auto* history = CLobbyManager::History(); history->Urls.size() > 64) history->Urls.erase(history->Urls.begin(), history->Urls.begin() + 32);
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(lobby.manager->getPage("Forge"));
}
BENCHMARK(BM_LobbyPageChangeToLoadedPage)->Unit(benchmark::kMicrosecond);

void BM_LobbyPageInstantiateFromWarmCache(benchmark::State& state) {
  Lobby lobby;
  auto tpl = Resources::Load<ObjectTemplate>("Lobby_ShopPage");  // warm
  for (auto _ : state) {
    GameObject* made = tpl->Instantiate(lobby.manager->CanvasWrap.Get());
    made->SetActive(false);
    made->SetActive(true);
    auto* page = made->GetComponent<CLobbyPageBase>();
    page->Show(true, false);
    page->Show(false, false);
    auto setUp = page->SetUp();
    while (setUp.MoveNext()) {
    }
    page->Show(true, false);
    page->Show(false, false);
    page->Go("Lobby/Shop", "", std::make_shared<CSON>());
    state.PauseTiming();
    Object::DestroyImmediate(made);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LobbyPageInstantiateFromWarmCache)->Unit(benchmark::kMicrosecond);

}  // namespace
