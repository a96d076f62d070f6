/*
 * Turns one row's data and the viewer's id into a sort score, a set of buttons and a last-seen
 * text. The methods change no field and cache nothing, so a result is only as current as the row's
 * fields and the time passed in. Status runs in a chain: StatusText asks PresenceAt, which handles
 * the online cases and passes a plain time span to PresenceFor.
 */
#include "lobby/social/guild/CL_GuildPage_GuildMemberModel.h"

#include <vector>

#include "core/text/CompositeFormat.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "data/CLocalizationManager.h"

// The numeric id is compared as decimal text, so 4 matches "4" but not "04". A request row has no
// GuildMember and so is never the viewer's own, even when its request id equals selfId.
bool CL_GuildPage_GuildMemberModel::IsSelf(const std::string& selfId) const {
  return GuildMember && std::to_string(GuildMember->Id) == selfId;
}

int32_t CL_GuildPage_GuildMemberModel::GetSortingScore(const std::string& selfId) const {
  if (!GuildMember) return 0;
  // Tested before the role, so a master viewing their own row scores 1000000 rather than 10000.
  if (IsSelf(selfId)) return 1000000;
  switch (GuildMember->Role) {
    case ::GuildMember::GuildRole::GuildMaster: return 10000;
    case ::GuildMember::GuildRole::ViceGuildMaster: return 1000;
    case ::GuildMember::GuildRole::Member: return 1;
  }
  return 0;
}

CL_GuildPage_GuildMemberModel::Buttons CL_GuildPage_GuildMemberModel::VisibleButtons(const std::string& selfId) const {
  using Mode = GuildLobbyPageMode;
  using Role = ::GuildMember::GuildRole;
  Buttons b;
  const Mode mode = PageMode;
  // Request rows end here, which keeps the code below free to dereference GuildMember.
  if (!GuildMember) {
    b.accept = b.reject = GuildRequest.has_value() && mode == Mode::GuildMasterApprove;
    return b;
  }
  const Role role = GuildMember->Role;
  const bool self = IsSelf(selfId);
  // The viewer's rights come from the guild, not from the page mode, so manage mode alone grants
  // nothing. Without a guild both are false.
  const bool viewerMaster = Guild && Guild->IsGuildMaster(selfId);
  const bool viewerVice = Guild && Guild->IsViceGuildMaster(selfId);
  const bool manage = mode == Mode::GuildMasterManage;
  const bool normal = mode == Mode::Guest || mode == Mode::GuildMasterNormal || mode == Mode::ViceGuildMasterNormal ||
                      mode == Mode::GuildMember;
  // With vice masters 2 and 3 and member 4, viewer "2" may kick 4 but neither 3 nor the master.
  b.kick = !self && role != Role::GuildMaster && manage && (viewerMaster || (viewerVice && role != Role::ViceGuildMaster));
  b.appoint = viewerMaster && role != Role::GuildMaster && !self && manage;
  b.appointVice = viewerMaster && role == Role::Member && !self && manage;
  b.revokeVice = viewerMaster && role == Role::ViceGuildMaster && !self && manage;
  b.detail = !self && normal;
  // The master cannot quit; their own row can offer dismiss instead.
  b.quit = self && role != Role::GuildMaster && normal && mode != Mode::Guest;
  // The server refuses to dismiss a guild that still has other members, so the master alone is offered it.
  b.dismiss = self && role == Role::GuildMaster && Guild && Guild->Members.size() <= 1 &&
              (mode == Mode::GuildMasterNormal || mode == Mode::GuildMember);
  return b;
}

CL_GuildPage_GuildMemberModel::Presence CL_GuildPage_GuildMemberModel::PresenceFor(std::chrono::milliseconds span) {
  using namespace std::chrono;
  if (span <= milliseconds::zero()) return {"Lobby.Guild.Online", 0};
  // The cast drops the fraction, so 59900 ms gives 59 seconds, while 60000 ms fails this test and
  // becomes 1 minute.
  if (span < minutes(1)) return {"Lobby.Guild.LastOnlineSecondsFormat", duration_cast<seconds>(span).count()};
  if (span < hours(1)) return {"Lobby.Guild.LastOnlineMinutesFormat", duration_cast<minutes>(span).count()};
  if (span < hours(24)) return {"Lobby.Guild.LastOnlineHoursFormat", duration_cast<hours>(span).count()};
  // Whole hours are divided by 24 and rounded down: 239 hours give 9 days.
  return {"Lobby.Guild.LastOnlineDaysFormat", duration_cast<hours>(span).count() / 24};
}

CL_GuildPage_GuildMemberModel::Presence CL_GuildPage_GuildMemberModel::PresenceAt(const std::string& selfId,
                                                                                  CTime::LocalDateTime now) const {
  const auto* ac = UserData ? UserData->AccountInfo.get() : nullptr;
  // The null test on ac must come before the login times are read below.
  if (IsOnline || IsSelf(selfId) || !ac) return {"Lobby.Guild.Online", 0};
  const auto last = ac->LastLoginTime > ac->LastLogoutTime ? ac->LastLoginTime : ac->LastLogoutTime;
  return PresenceFor(std::chrono::duration_cast<std::chrono::milliseconds>(now - last));
}

std::string CL_GuildPage_GuildMemberModel::StatusText(const std::string& selfId, CTime::LocalDateTime now) const {
  const Presence p = PresenceAt(selfId, now);
  const std::string format = CLocalizationManager::GetString(p.key);
  // The online text takes no argument and skips formatting.
  if (p.key == "Lobby.Guild.Online") return format;
  return CompositeFormat::FormatLenient(format, std::vector<CompositeFormat::Value>{p.value});
}
