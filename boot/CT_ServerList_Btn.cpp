/*
 * Probes one game server's status address and turns the answer and its delay into a light for the
 * button. Setup fills the views and starts the probe; RunProbe measures, LoadValue and LightFor
 * judge, and SetLight stores and shows the result. Each Setup raises generation_, and a finished
 * probe sets its light only if the number is still the one it started with.
 */
#include "boot/CT_ServerList_Btn.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "assets/CAssetLoader.h"
#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "data/CGameSetting.h"
#include "engine/assets/Asset.h"
#include "engine/loop/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/widgets/IUI_Button.h"
#include "net/CGameServer.h"
#include "data/CLocalizationManager.h"

CT_ServerList_Btn::Thresholds CT_ServerList_Btn::ReadThresholds() {
  // The shared pointer is held in a local so that the constants stay alive while the overload
  // reads them through a raw pointer.
  std::shared_ptr<CGameSetting> setting = CGameSetting::Get();
  return ReadThresholds(setting ? setting->GameConstant.get() : nullptr);
}

CT_ServerList_Btn::Thresholds CT_ServerList_Btn::ReadThresholds(const CSON* gameConstant) {
  Thresholds t;
  if (!gameConstant) return t;
  if (CSON::CSONPtr status = gameConstant->GetObject("ServerConnectStatus")) {
    // Each threshold falls back by itself: with only Heavy 7 given, the result is Healthy 5 and
    // Heavy 7.
    t.Healthy = status->GetInt("Healthy", t.Healthy);
    t.Heavy = status->GetInt("Heavy", t.Heavy);
  }
  return t;
}

// Status 3 answered after 2.5 seconds gives 3 + 2 = 5, which the default thresholds call red; a
// failed probe of 0.1 seconds gives -1 + 0 + 60 = 59, which they call grey.
int32_t CT_ServerList_Btn::LoadValue(const Probe& probe) {
  if (!probe.hasReply) return -1;
  const double whole = std::floor(std::max(0.0, probe.seconds));
  // A probe that hangs for ever is cut by its time-out; the value stays far inside 32 bits.
  int64_t load = static_cast<int64_t>(probe.status) + static_cast<int64_t>(std::min(whole, 1.0e6));
  if (probe.error) load += kErrorPenalty;
  return static_cast<int32_t>(load);
}

// The upper bounds are exclusive, so a load equal to Healthy is already red. Grey stands both for
// no reply and for a load of Heavy or more.
std::string CT_ServerList_Btn::LightFor(int32_t load, const Thresholds& t) {
  if (load < 0) return kGreyLight;
  if (load < t.Healthy) return kGreenLight;
  if (load < t.Heavy) return kRedLight;
  return kGreyLight;
}

// The result goes out through the shared Probe, since the caller only gets a coroutine to wait
// for. Trailing slashes are cut, so host// and host both ask host/Server/API_status.
engine::IEnumerator CT_ServerList_Btn::RunProbe(std::string serverUrl, std::shared_ptr<Probe> out) {
  const double started = engine::Time::realtimeSinceStartupAsDouble();
  out->hasReply = true;
  out->status = -1;
  out->error = false;
  CGameServer* server = CGlobalManager::GameServer();
  while (!serverUrl.empty() && serverUrl.back() == '/') serverUrl.pop_back();
  if (!server || serverUrl.empty()) {
    out->error = true;
  } else {
    auto respond = std::make_shared<CGameServer::WebRespond>();
    respond->IgnoreQueue = true;
    co_yield server->WebRequestGet(respond, serverUrl + "/Server/API_status");
    if (respond->isError()) {
      out->error = true;
    } else if (respond->json && respond->json->is_object() && respond->json->contains("status") &&
               (*respond->json)["status"].is_number_integer()) {
      const int64_t status = (*respond->json)["status"].get<int64_t>();
      // Held to half the 32-bit range, so that the seconds and the penalty added in LoadValue
      // still fit.
      out->status = static_cast<int32_t>(std::clamp<int64_t>(status, INT32_MIN / 2, INT32_MAX / 2));
    } else {
      // An answer that says nothing of the server's state counts as a failed probe: its light is
      // grey however long it took, never green.
      CLog::L(CLog::LogLevel::Exception, "Server status reply is unreadable: " + serverUrl);
      out->error = true;
    }
  }
  out->seconds = engine::Time::realtimeSinceStartupAsDouble() - started;
}

engine::IEnumerator CT_ServerList_Btn::ProbeLight(std::string serverUrl, std::shared_ptr<std::string> light) {
  auto probe = std::make_shared<Probe>();
  co_yield RunProbe(std::move(serverUrl), probe);
  *light = LightFor(LoadValue(*probe), ReadThresholds());
}

void CT_ServerList_Btn::Setup(const ServerData& serverData, Callback callback) {
  _serverdata = serverData;
  _callback = std::move(callback);
  SetLight(kGreyLight);
  serverName_ = serverData.Name;
  serverNameColor_ = serverData.Status == kMaintain ? engine::Color(0.5f, 0.5f, 0.5f, 1.0f) : engine::Color::white();
  // Recommend wins over the status here, so a recommended server under maintenance has a grey name
  // but the recommended description.
  serverDesc_ = CLocalizationManager::GetString(
      std::vector<std::string>{"Lobby", "ServerList", serverData.Recommend ? std::string("Recommend") : serverData.Status});
  if (engine::Text* name = ServerName.Get()) {
    name->text(serverName_);
    name->color(serverNameColor_);
  }
  if (engine::Text* desc = ServerDesc.Get()) desc->text(serverDesc_);
  // A pooled button set up again must not take the light of its earlier server's probe.
  ++generation_;
  if (gameObject()->activeInHierarchy()) {
    StartCoroutine(SetServerStatus(serverData.Url));
  } else if (CGlobalManager* gm = CGlobalManager::Instance()) {
    // The list fills while its panel is closed: the probe runs on the global object and lights
    // this button if it is still there, showing the same server.
    gm->StartCoroutine(ProbeForButton(engine::Ref<CT_ServerList_Btn>(this), generation_, serverData.Url));
  }
}

engine::IEnumerator CT_ServerList_Btn::ProbeForButton(engine::Ref<CT_ServerList_Btn> self, int32_t generation, std::string serverUrl) {
  auto light = std::make_shared<std::string>();
  co_yield ProbeLight(std::move(serverUrl), light);
  // The button may be gone or may show another server by now: a probe started at generation 1 is
  // dropped once a second Setup has made it 2.
  if (self && generation == self->generation_) self->SetLight(*light);
}

void CT_ServerList_Btn::Press() {
  if (_callback) _callback(_serverdata, _currentLight);
}

engine::IEnumerator CT_ServerList_Btn::SetServerStatus(std::string serverUrl) {
  const int32_t generation = generation_;
  auto light = std::make_shared<std::string>();
  co_yield ProbeLight(std::move(serverUrl), light);
  if (generation == generation_) SetLight(*light);
}

void CT_ServerList_Btn::SetLight(std::string light) {
  // Stored before the lamp is looked for, so that Press passes the right light on even without a
  // lamp.
  _currentLight = std::move(light);
  engine::Image* lamp = ConnectStatusImage.Get();
  if (!lamp) return;
  // The lights are built-in pictures: the title shows before any bundle.
  auto sprite = CAssetLoader::GetAsset<engine::SpriteAsset>(_currentLight);
  if (sprite && sprite->sprite()) {
    lamp->sprite(sprite->sprite());
    lamp->color(engine::Color::white());
  } else {
    // Full transparency hides the picture left from an earlier light.
    lamp->color(engine::Color(1, 1, 1, 0));
  }
}

void CT_ServerList_Btn::Start() {
  if (IUI_Button* press = button.Get()) {
    engine::Ref<CT_ServerList_Btn> self(this);
    // Removing the old handler first keeps a repeated Start from making one press count twice.
    press->OnPressed.Remove(pressHandler_);
    pressHandler_ = press->OnPressed.Add([self](IUI_Button*) {
      if (self) self->Press();
    });
  }
}

void CT_ServerList_Btn::OnDestroy() {
  if (IUI_Button* press = button.Get()) press->OnPressed.Remove(pressHandler_);
}

CLIENT_REGISTER_COMPONENT(CT_ServerList_Btn);
