#pragma once
// A guild's lobby as the guild pages show it: the guild's name, id, member count, introduction and
// notice, its members with their ranks and when they were last seen, and, for a player in no
// guild, the button that applies to it. It carries out the members' actions its rows hand it
// (answering requests, kicking, the roles, quitting and dismissing), each asked of the server. It
// tells the router when it has loaded, or that its guild could not be loaded, so the router's wait
// always ends.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "lobby/social/guild/CL_GuildPage_GuildMemberModel.h"
#include "lobby/social/guild/CL_GuildPage_GuildMemberScrollViewItem.h"
#include "lobby/social/guild/CL_GuildPage_GuildURLParam.h"
#include "net/Guild.h"

class CL_GuildPage;
class CL_GuildPage_GuildMemberScrollViewItem;
class CUI_GuildIcon;
class CUI_MultiSelectToggleGroup;
class CUI_MultistateButton;
class IUI_Button;
namespace engine {
class GameObject;
class Text;
}  // namespace engine

class CL_GuildPage_GuildLobby : public engine::MonoBehaviour {
 public:
  // One entry of an item list of the game settings (a guild's creation or rename cost).
  struct ItemData {
    std::string ItemId;
    // The inventory's item type, carried as the settings give it.
    std::string ItemType;
    int32_t Count = 1;
  };

  static constexpr const char* URL = "GuildLobby";
  // The style keys the lobby has a label for, in the labels' order.
  static constexpr const char* kStyleKeys[] = {"WelcomeNewbie", "VeteranOnly", "Causal", "Hardcore"};
  enum class LoadState : int32_t { Loading = 0, Ready = 1, Failed = 2 };

  engine::Ref<engine::Text> _name, _guildId, _memberCount, _intro, _notice, _master;
  // Every member or join request of the shown mode, scrolled.
  engine::Ref<CL_GuildPage_GuildMemberScrollViewLayout> _memberScrollView;
  engine::Ref<IUI_Button> _joinButton;
  // The officers' buttons: edit the guild, manage the members and back, the join requests and back.
  engine::Ref<IUI_Button> _manageButton, _memberManageButton, _finishManageButton, _joinRequestListButton, _memberListButton;
  engine::Ref<IUI_Button> _acceptAllButton, _rejectAllButton, _cancelApplicationButton, _chatButton;
  engine::Ref<engine::Text> _cancelApplicationText;
  engine::Ref<engine::GameObject> _joinRequestMarker, _noApplicationText;
  engine::Ref<CUI_GuildIcon> _guildIcon;
  engine::Ref<CL_GuildPage> GuildPage;
  // One label per style key, shown while the guild has that style; the toggle group below them
  // turns on the guild's styles. The two-state buttons show the join settings: state 0 for auto
  // accept and for public, 1 otherwise. Taken from the template's "Styles", "StyleToggles",
  // "AutoAccept" and "Public" when left unset.
  std::vector<engine::Ref<engine::GameObject>> _styleLabels;
  engine::Ref<CUI_MultiSelectToggleGroup> _styleToggleGroup;
  engine::Ref<CUI_MultistateButton> _autoAcceptButton, _publicButton;

  static constexpr auto Fields() {
    using F = CL_GuildPage_GuildLobby;
    return record::FieldList{CLIENT_FIELD(F, _name),   CLIENT_FIELD(F, _guildId),    CLIENT_FIELD(F, _memberCount),
                             CLIENT_FIELD(F, _intro),  CLIENT_FIELD(F, _notice),     CLIENT_FIELD(F, _master),
                             CLIENT_FIELD(F, _memberScrollView), CLIENT_FIELD(F, _joinButton),
                             CLIENT_FIELD(F, _manageButton), CLIENT_FIELD(F, _memberManageButton),
                             CLIENT_FIELD(F, _finishManageButton), CLIENT_FIELD(F, _joinRequestListButton),
                             CLIENT_FIELD(F, _memberListButton), CLIENT_FIELD(F, _joinRequestMarker),
                             CLIENT_FIELD(F, _noApplicationText), CLIENT_FIELD(F, _guildIcon),
                             CLIENT_FIELD(F, _acceptAllButton), CLIENT_FIELD(F, _rejectAllButton),
                             CLIENT_FIELD(F, _cancelApplicationButton), CLIENT_FIELD(F, _cancelApplicationText),
                             CLIENT_FIELD(F, _chatButton), CLIENT_FIELD(F, _styleLabels)};
  }

  // Loads and shows the guild of the parameter (0: the player's own); a parameter that only
  // reloads the icon shows its icon and loads nothing.
  void GoToThisPage(const CL_GuildPage_GuildURLParam& param);
  void GoToThisPage(int64_t guildId);
  // Opens the player information page of a member; the layout may bind either.
  void ShowDetail(int64_t userId);
  void ShowDetail(const std::string& userId);
  LoadState State() const { return state_; }
  const std::shared_ptr<Guild>& ShownGuild() const { return _guild; }
  // The member rows' texts as written.
  std::vector<std::string> MemberTexts() const;
  // The rows live in the list now (those in view, or kept as laid out).
  std::vector<CL_GuildPage_GuildMemberScrollViewItem*> LiveRows() const;
  GuildLobbyPageMode Mode() const { return _currentGuildLobbyPageMode; }
  // The rows the list shows now: the members, or the join requests while approving.
  const std::vector<CL_GuildPage_GuildMemberModel>& CurrentModels() const;
  // The mode of the viewer's place in the guild.
  static GuildLobbyPageMode RoleMode(const Guild& guild, const std::string& selfId);

  // The members' actions, each asked of the server on the lobby manager; quitting and dismissing
  // ask the player first. A refused action shows its error and fetches the guild again.
  void DoAcceptRequest(int64_t userId, bool accept);
  void DoAcceptAllRequests(bool accept);
  void DoKick(int64_t userId);
  void DoTransferGuildMaster(int64_t userId);
  void DoAppointViceGuildMaster(int64_t userId);
  void DoRevokeViceGuildMaster(int64_t userId);
  void DoDismiss();
  void DoQuit();
  // No action of the page is running.
  bool Idle() const { return running_ == 0 && state_ != LoadState::Loading; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // The guild from the cache while it is fresh, unless forceReload; otherwise fetched, with the
  // players present in its chat room.
  engine::IEnumerator CoLoad(int64_t guildId, int64_t generation, bool keepMode, bool forceReload);
  enum class MemberAction : int32_t { Accept, Reject, Kick, Transfer, AppointVice, RevokeVice };
  engine::IEnumerator CoMemberAction(MemberAction action, int64_t userId);
  engine::IEnumerator CoAcceptAllRequests(bool accept);
  engine::IEnumerator CoDismissGuild();
  engine::IEnumerator CoQuit();
  void StartAction(engine::IEnumerator task);
  // Shows the guild as the cache holds it, or fetches it again keeping the mode.
  void RefreshGuildPage();
  void TakeReplyGuild(const Guild& reply);
  void OnAcceptAll() { DoAcceptAllRequests(true); }
  void OnManage();
  // Opens the chat on the guild's channel.
  void OnChat();
  void OnCancelApplication();
  // A guest applies, or withdraws a pending or rejected application.
  void UpdateJoinButton(int64_t guildId);
  void OnRejectAll() { DoAcceptAllRequests(false); }
  void Fill();
  void TellRowsTheLobby();
  void OnJoin();
  void InitGuildLobby();
  void ReloadGuildData();
  void SetMode(GuildLobbyPageMode mode);
  void Wire(const engine::Ref<IUI_Button>& button, void (CL_GuildPage_GuildLobby::*action)());
  // Finds the style and join-setting views the template lays out.
  void BindSettingViews();
  void OnMemberManage() { SetMode(GuildLobbyPageMode::GuildMasterManage); }
  void OnRequestList() { SetMode(GuildLobbyPageMode::GuildMasterApprove); }
  void OnBackToMembers();

  LoadState state_ = LoadState::Loading;
  int64_t generation_ = 0;
  int32_t running_ = 0;
  std::shared_ptr<Guild> _guild;
  GuildLobbyPageMode _currentGuildLobbyPageMode = GuildLobbyPageMode::GuildMember;
  std::vector<CL_GuildPage_GuildMemberModel> _guildMemberModels, _guildRequestModels;
  // The user ids the guild's chat room reported as present when the guild was last fetched (only
  // the player's own guild is asked).
  std::vector<std::string> _userOnlineList;
  std::vector<std::pair<engine::Ref<IUI_Button>, int64_t>> subscriptions_;
};
