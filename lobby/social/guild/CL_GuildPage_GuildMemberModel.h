#pragma once
// One row of a guild lobby's member list: a member or a join request of the guild, with the
// applicant's or member's cached public data. The row decides what its viewer may do with it (the
// server checks every action again) and how long ago its player was last seen.
#include "ui/widgets/BaseItemModel.h"
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "net/Guild.h"
#include "player/CPlayerInfo_CFriendList.h"

// What a guild lobby shows, by the viewer's place in the guild and what they are doing.
enum class GuildLobbyPageMode : int32_t {
  Guest = 0,
  GuildMasterNormal = 1,
  ViceGuildMasterNormal = 2,
  GuildMasterManage = 3,
  GuildMasterApprove = 4,
  GuildMember = 5,
  GuildIconEdit = 6,
};

class CL_GuildPage_GuildMemberModel : public BaseItemModel {
 public:
  using UserData_t = std::shared_ptr<CPlayerInfo::CFriendList::CFriendUserData>;

  GuildLobbyPageMode PageMode = GuildLobbyPageMode::GuildMember;
  std::optional<::GuildMember> GuildMember;    // set for a member row
  std::shared_ptr<::Guild> Guild;              // the guild of the row
  std::optional<::GuildRequest> GuildRequest;  // set for a join request row
  UserData_t UserData;                         // none when the user cache had no entry
  bool IsOnline = false;                       // present in the guild's chat room

  // Rows are shown by this score, highest first: the viewer's own row, then the master, the vice
  // masters and the members; request rows score nothing.
  int32_t GetSortingScore(const std::string& selfId) const;
  bool IsSelf(const std::string& selfId) const;

  struct Buttons {
    bool accept = false, reject = false, kick = false, appoint = false, appointVice = false, revokeVice = false,
         detail = false, quit = false, dismiss = false;
    bool operator==(const Buttons&) const = default;
  };
  // The management buttons the viewer (selfId) gets on this row in its mode.
  Buttons VisibleButtons(const std::string& selfId) const;

  // The text id and its whole-number argument of a player last seen span ago; "Lobby.Guild.Online"
  // (argument 0) when the span is zero or negative.
  struct Presence {
    std::string key;
    int64_t value = 0;
  };
  static Presence PresenceFor(std::chrono::milliseconds span);
  // The status of the row's player as shown: online when present in the room, the viewer's own
  // row or without login data, else how long ago they were last seen.
  Presence PresenceAt(const std::string& selfId, CTime::LocalDateTime now) const;
  std::string StatusText(const std::string& selfId, CTime::LocalDateTime now) const;
};
