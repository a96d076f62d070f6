#pragma once
// The manager of the title scene: the start-up that needs a title screen (the global start-up
// init, the outside SDK's login), the server list and the default server, Enter with its checks,
// and the login sequence that leads from the login server and the game server through the
// player's state to the lobby. The screen's panels (management, back key, exit, cache clearing,
// age tip) are handled here too.
//
// The screen's views come from the title's canvas (BindCanvas): its buttons are wired at start-up
// to the Press... operations, the agreement's tick box to SetPrivateAgree, and the title
// animator's states show and hide the server list and the management panels. A title without a
// canvas keeps plain scene objects whose active state shows what the player would see.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "publish/kits/IPublishKit.h"
#include "ui/widgets/CLocalization_Switchers.h"

class CNewsPage;
class CT_ServerList;
class CUI_GameSetting;
class IUI_Button;
namespace engine {
class Image;
class Text;
class Toggle;
}  // namespace engine

class CTitleManager : public engine::MonoBehaviour {
 public:
  using ServerData = IPublishKit::CGameServerData;

  static constexpr const char* kCategory = "CTitleManager";
  static constexpr const char* kMaintain = "maintain";
  static constexpr const char* kAgreeKey = "toggle_privateAgreeBtn";
  // The lobby's 3D scene, shown behind the title.
  static constexpr const char* kLobbySceneName = "TarnwickLobby_0";
  static constexpr const char* AndroidPermissionWriteExternalStorage = "android.permission.WRITE_EXTERNAL_STORAGE";
  // Seconds the age tip waits for its texts before it shows what it has.
  static constexpr float kAgeTipTextTimeout = 5.0f;

  // The default server of a list: the one of the last chosen id, else the first recommended one
  // that is not under maintenance, else the first; none for an empty list.
  static std::optional<ServerData> ChooseDefaultServer(const std::vector<ServerData>& list, const std::string& lastServerId);

  // ---- buttons ----
  void PressEnter();
  void PressServerList();
  // The panel's backdrop and its current-server row.
  void PressServerListClose();
  void PressExit();
  void PressClearCache();
  void PressAgeTip();
  // The announcement button: the news panel.
  void PressAnnouncement();
  // The settings button; nothing while the settings page or the age tip is loading.
  void PressGameSetting();
  // The account-management and logout buttons: the panel closes and the kit's account page opens.
  void PressAccountManagement();
  void ToggleManagementPage();
  // The back key while the title is shown.
  void _BackBtnCallback();
  // A server button was pressed with its server and the light it shows.
  void OnServerChosen(const ServerData& serverData, const std::string& light);
  // The agreement's tick box was ticked or unticked.
  void SetPrivateAgree(bool on);

  // Takes the screen's views from the title's canvas, by their names there; the plain objects
  // they replace go.
  void BindCanvas(engine::GameObject* canvas);
  // Plays a state of the title animator: the server list and the management panels show in their
  // "_on" states and hide in the others.
  void PlayAnim(const std::string& state);

  // ---- operations ----
  void OnEnterPressed();
  engine::IEnumerator SdkLoginRequest(std::function<void()> successCb);
  engine::IEnumerator Enter(std::function<void(bool firstDownload)> cb);
  engine::IEnumerator EnterServerList();
  engine::IEnumerator SetupMainServerData(ServerData serverData);
  // Loads the news panel (once), sets it up the first time and shows it.
  engine::IEnumerator EnterNewsPage();
  // The storage-permission prompts of an Android player (no step of the title starts them):
  // explain with "Title.AskStoragePermission", ask for the external-storage write permission, and
  // on a refusal show "Title.StoragePermissionNotGrantedError" and quit once it is closed.
  // AskPermission always explains and asks; AskPermissionV2 does nothing while the permission is
  // held. Off Android every permission is held.
  engine::IEnumerator AskPermission();
  engine::IEnumerator AskPermissionV2();
  // The login sequence; runs on the global manager's object so that it outlives this scene.
  engine::IEnumerator EnterServer(ServerData serverData);
  void CloseLoginUI();
  void OnFirstGameLoadingFinished(const std::string& sceneName, const std::string& type);
  // The analytics of the first game load after a login whose game-server login completed at
  // startLoadTime (Unix seconds): the GameLoaded event, the analytics user and its properties.
  static void FirstGameLoaded(int64_t startLoadTime, const std::string& sceneName);

  // ---- what the screen shows ----
  bool setup = false;
  bool logining = false;
  bool privateAgreeBtn = false;
  bool enterBtnEnabled = true;
  bool serverListBtnEnabled = true;
  bool startAtOn = true;  // the Enter group's position
  bool _managementPageOn = false;
  std::string animState;  // the title animator's last state
  std::string version;
  std::string MainServerText, currentServerText;
  std::string MainServerStatus, CurrentServerStatus;
  engine::Ref<engine::GameObject> serverList, connecting, exitBtn, healthNotice, ageTip, ManagementPage_EnterBtn,
      CustomerServiceBtn;
  // The Enter group, moved off the screen while the title logs in; the panels the animator shows.
  engine::Ref<engine::GameObject> start, serverListPanel, managementPage;
  // The title's buttons, wired at start-up.
  engine::Ref<IUI_Button> enterBtn, serverListBtn, blackButton, currentServerButton, ManagementPage_BackBtn,
      AccountManagementBtn, AnnouncementBtn, LogoutBtn, ClearCacheBtn, GameSettingBtn;
  // The agreement's tick box; it shows the stored "toggle_privateAgreeBtn".
  engine::Ref<engine::Toggle> privateAgreeToggle;
  // The server list panel's current-server row: its name and light.
  engine::Ref<engine::Text> currentServerName;
  engine::Ref<engine::Image> currentServerLight;
  engine::Ref<CT_ServerList> ServerList;
  // The panels, once loaded.
  engine::Ref<CNewsPage> NewPages;
  engine::Ref<CUI_GameSetting> GameSettingPage;
  // The logo in the current language, refreshed once the title is set up; its pictures are the
  // sprites of this built-in atlas.
  engine::Ref<CLocalization_AtlasSpriteAssigner> logo;
  static constexpr const char* kLogoAtlas = "TitleAtlas";
  // The current server's button on the title: its name and its status light.
  engine::Ref<engine::Text> mainServerName;
  engine::Ref<engine::Image> mainServerLight;
  // Puts the current server's name and light on the title's server button.
  void RefreshServerButton();

  // ---- state ----
  const std::optional<ServerData>& serverData() const { return _serverData; }
  const std::vector<ServerData>& gameServerList() const { return GameServerList; }
  bool isEnteringServer() const { return _isEnteringServer; }
  bool lockLogin() const { return _lockLogin; }
  bool buttonLocked() const { return _buttonLocked; }
  bool serverListInited() const { return _serverListInited; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  static engine::IEnumerator StartUp(engine::Ref<CTitleManager> self);
  static engine::IEnumerator Sequence(engine::Ref<CTitleManager> self, ServerData serverData);
  static engine::IEnumerator WaitAnswer(std::shared_ptr<std::optional<bool>> answer, engine::Ref<engine::Object> box);
  static void LobbyEntry(engine::Ref<CTitleManager> self);
  // Whether the lobby's 3D scene is in the build or named by the loaded bundles.
  static bool LobbySceneAvailable();
  static engine::IEnumerator LoadLobbyScene();
  static engine::IEnumerator MakeLobbyCurrent();
  static engine::IEnumerator AskStoragePermission(engine::Ref<CTitleManager> self, bool onlyWhenMissing);
  engine::IEnumerator ClearCacheAndReboot();
  engine::IEnumerator OpenAgeTip();
  engine::IEnumerator OpenGameSetting();
  void OnChangeShowCustomBtn();
  void SetLights(const std::string& light);
  // Start-up step 2: the presses of the title's buttons and the tick box.
  void WireButtons();
  void MoveStart(bool on);
  void SetEnterEnabled(bool on);
  void SetServerListEnabled(bool on);
  // The press handlers this title put on its buttons, removed when it goes.
  std::vector<std::pair<engine::Ref<IUI_Button>, int>> pressHandlers_;
  bool buttonsWired_ = false;
  engine::Vector2 startOn_{};
  bool startOnKnown_ = false;

  // This title's own handler of the custom-button flag, removed when it goes.
  int showCustomBtnHandler_ = 0;
  bool _buttonLocked = false;
  bool _lockLogin = false;
  bool _serverListInited = false;
  bool _isEnteringServer = false;
  bool _setDefaultServerData = false;
  bool busy_ = false;
  bool _newsPageSetup = false;
  bool newsLoading_ = false;
  int64_t _startLoadTime = 0;
  int32_t analyticsSubscription_ = 0;
  std::optional<ServerData> _serverData;
  std::vector<ServerData> GameServerList;
};
