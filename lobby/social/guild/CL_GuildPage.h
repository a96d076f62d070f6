#pragma once
// The guild pages' router: from the address and the player's guild it shows the join page or a
// guild's lobby, keeps the guild bookkeeping (the last guild seen, the guild chat room, the join
// event), reads the guild text limits from the game settings, and offers the operations the rows
// call (joining, withdrawing, opening a guild's lobby).
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "lobby/social/guild/CL_GuildPage_CreateGuild.h"
#include "lobby/social/guild/CL_GuildPage_EditGuildIcon.h"
#include "lobby/social/guild/CL_GuildPage_GuildLobby.h"
#include "lobby/social/guild/CL_GuildPage_GuildURLParam.h"
#include "lobby/social/guild/CL_GuildPage_JoinGuild.h"

class CUI_Transition;

class CL_GuildPage : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "Guild";
  static constexpr const char* GuildLobbyURL = "GuildLobby";
  using GuildURLParam = CL_GuildPage_GuildURLParam;

  engine::Ref<CL_GuildPage_JoinGuild> _joinGuildPage;
  engine::Ref<CL_GuildPage_GuildLobby> _guildLobbyPage;
  engine::Ref<CL_GuildPage_EditGuildIcon> _editGuildIconPage;
  engine::Ref<CL_GuildPage_CreateGuild> _createGuildPage;
  engine::Ref<IUI_Button> _createGuildTitleButton;
  engine::Ref<engine::GameObject> _titleBar, _joinGuildTitle, _createGuildTitle, _noGuild, _hasGuild;
  engine::Ref<IUI_Button> _joinGuildTitleButton;
  // The whole page's fade; the page object goes inactive while hidden.
  engine::Ref<CUI_Transition> _transition;
  // The pause blur of the camera behind the page, started by each switch of sub-page.
  static constexpr int32_t kBlurFrames = 60;
  static constexpr float kBlurMemory = 0.5f;

  static constexpr auto Fields() {
    using F = CL_GuildPage;
    return record::FieldList{CLIENT_FIELD(F, _joinGuildPage),  CLIENT_FIELD(F, _guildLobbyPage),  CLIENT_FIELD(F, _titleBar),   CLIENT_FIELD(F, _joinGuildTitle),
                             CLIENT_FIELD(F, _createGuildTitle), CLIENT_FIELD(F, _noGuild),  CLIENT_FIELD(F, _hasGuild),
                             CLIENT_FIELD(F, _joinGuildTitleButton), CLIENT_FIELD(F, _editGuildIconPage),
                             CLIENT_FIELD(F, _createGuildPage), CLIENT_FIELD(F, _createGuildTitleButton),
                             CLIENT_FIELD(F, _transition)};
  }

  static CL_GuildPage* Instance() { return _instance.Get(); }
  // Runs before the page's template is loaded.
  static engine::IEnumerator PreSetUp();
  // What the player did to enter a guild: "join" or "create".
  static void OnJoinNewGuild(const std::string& joinMethod);
  // The chat forgets the lines of a guild the player left, so they never show under another.
  static void ForgetGuildChat(int64_t guildId);

  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;

  void GoToJoinGuildPage(bool navigationIsBack, bool animated);
  void GoToDefaultGuildPage(int64_t guildId, bool navigationIsBack, bool animated);
  // The parameter's guild lobby (0: the player's own), shown once it has loaded, or only its icon
  // redrawn when the parameter asks for the icon alone; a lobby that fails to load ends the wait
  // too, and no guild is shown.
  void GoToGuildLobbyPage(const GuildURLParam& param);
  // The create form (no guild in the parameter) or the manage form of the parameter's guild.
  void GoToCreateGuildPage(const GuildURLParam& param);
  // The icon editor over the other guild frames, editing the parameter's icon record.
  void GoToEditGuildIconPage(const GuildURLParam& param);
  // Opens the lobby of the guild (0: the player's own) through the lobby address.
  void ShowGuildLobby(int64_t guildId);
  void JoinGuild(int64_t guildId, CL_GuildPage_JoinGuild::JoinCallback callback);
  void CancelUserGuildRequest(int64_t guildId, CL_GuildPage_JoinGuild::CancelCallback callback);
  bool IsGuildPageShowing() const { return _show; }
  // The default page's reload and choice have ended.
  bool Settled() const { return settled_; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::IEnumerator CoDefaultPage(int64_t guildId, bool navigationIsBack, bool animated);
  engine::IEnumerator CoShowLobbyWhenReady();
  void ShowNoGuild(bool animated, bool showTitle);
  void HideEditIcon();
  static void PauseBlur();
  void HideForms();

  static engine::Ref<CL_GuildPage> _instance;
  bool _show = false;
  bool settled_ = false;
  std::optional<std::chrono::sys_time<std::chrono::milliseconds>> _lastFetchTime;
};
