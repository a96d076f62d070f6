#pragma once
// One button of the title's server list: the server's name (grey while it is under maintenance),
// a description line, and a status light that one quick probe of the server sets. A press hands
// the server and the light now shown to the title's handler.
#include <functional>
#include <optional>
#include <string>

#include "engine/loop/IEnumerator.h"
#include "core/cson/CSON.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "publish/kits/IPublishKit.h"

class IUI_Button;
namespace engine {
class Image;
class Text;
}  // namespace engine

class CT_ServerList_Btn : public engine::MonoBehaviour {
 public:
  using ServerData = IPublishKit::CGameServerData;
  using Callback = std::function<void(const ServerData&, const std::string& light)>;

  static constexpr const char* kGreenLight = "UI_TitlePage_GreenLight";
  static constexpr const char* kRedLight = "UI_TitlePage_RedLight";
  static constexpr const char* kGreyLight = "UI_TitlePage_GreyLight";
  static constexpr const char* kMaintain = "maintain";
  // Added to the load value of a probe whose transfer failed.
  static constexpr int32_t kErrorPenalty = 60;

  // The load thresholds of the game constant "ServerConnectStatus" ("Healthy", "Heavy").
  struct Thresholds {
    int32_t Healthy = 5;
    int32_t Heavy = 10;
  };
  static Thresholds ReadThresholds();
  static Thresholds ReadThresholds(const CSON* gameConstant);

  // The outcome of one status probe.
  struct Probe {
    bool hasReply = true;  // false: no reply record at all
    int32_t status = -1;   // the reply's "status"; -1 when the body was unreadable or nothing came
    bool error = false;    // the transfer failed
    double seconds = 0.0;  // from the start of the probe to its end
  };
  // The load value of a probe: its status plus the whole seconds it took, 60 more after a failed
  // transfer, -1 without a reply record.
  static int32_t LoadValue(const Probe& probe);
  static std::string LightFor(int32_t load, const Thresholds& thresholds);
  // GET of the server's address and "/Server/API_status", outside the request queue.
  static engine::IEnumerator RunProbe(std::string serverUrl, std::shared_ptr<Probe> out);
  // The probe and the light that follows from it.
  static engine::IEnumerator ProbeLight(std::string serverUrl, std::shared_ptr<std::string> light);

  // Shows the server and starts its probe.
  void Setup(const ServerData& serverData, Callback callback);
  // What a press does.
  void Press();
  // One probe and the light that follows.
  engine::IEnumerator SetServerStatus(std::string serverUrl);

  const ServerData& serverData() const { return _serverdata; }
  const std::string& currentLight() const { return _currentLight; }
  const std::string& serverNameText() const { return serverName_; }
  const engine::Color& serverNameColor() const { return serverNameColor_; }
  const std::string& serverDescText() const { return serverDesc_; }

  // The button's views, set in its template.
  engine::Ref<engine::Text> ServerName;
  engine::Ref<engine::Text> ServerDesc;
  engine::Ref<engine::Image> ConnectStatusImage;
  engine::Ref<IUI_Button> button;
  // Sprite names kept by the template; the light follows the fixed names above.
  std::string greenLightSprite = kGreenLight, redLightSprite = kRedLight, noLightSprite = kGreyLight;

  static constexpr auto Fields() {
    using B = CT_ServerList_Btn;
    return record::FieldList{CLIENT_FIELD(B, ServerName),       CLIENT_FIELD(B, ServerDesc),     CLIENT_FIELD(B, ConnectStatusImage),
                             CLIENT_FIELD(B, button),           CLIENT_FIELD(B, greenLightSprite), CLIENT_FIELD(B, redLightSprite),
                             CLIENT_FIELD(B, noLightSprite)};
  }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void SetLight(std::string light);
  static engine::IEnumerator ProbeForButton(engine::Ref<CT_ServerList_Btn> self, int32_t generation, std::string serverUrl);
  // This button's handler on its press area, removed when it goes.
  int pressHandler_ = 0;

  Callback _callback;
  ServerData _serverdata;
  std::string _currentLight = kGreyLight;
  std::string serverName_;
  engine::Color serverNameColor_ = engine::Color::white();
  std::string serverDesc_;
  int32_t generation_ = 0;
};
