/*
 * Rebuilds the message list from the player's mailbox on each call, live mails first and then the
 * history. Both kinds go through Model, after which the caller's loop sets the flags that differ.
 * The returned reference is to a member that the next call clears, so its elements must not be
 * kept across calls.
 */
#include "lobby/pages/DefaultMessageDataSource.h"

#include "core/app/CGlobalManager.h"
#include "core/device/CPlayerPrefs.h"
#include "player/CPlayerInfo.h"

CTime::LocalDateTime DefaultMessageDataSource::UnixTime0() {
  static const CTime::LocalDateTime zero = CTime::DateTimeParseFromJsTime(int64_t{0});
  return zero;
}

namespace {

CMessageData Model(const CPlayerInfo::CMailbox::CMail& mail) {
  CMessageData m;
  m.Id = mail.Id;
  m.Title = mail.Title;
  m.Details = mail.Content;
  m.ExpiryDate = mail.TimeEnd;
  // Two end times count as no limit, kTimeMax and Unix time 0; ExpiryDate still carries the value.
  m.HasTimeLimit = mail.TimeEnd != CPlayerInfo::CMailbox::kTimeMax && mail.TimeEnd != DefaultMessageDataSource::UnixTime0();
  m.ItemStacks = mail.Items;
  return m;
}

}  // namespace

const std::vector<CMessageData>& DefaultMessageDataSource::GetMessageData() {
  _list.clear();
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (!player) return _list;
  const auto& mailbox = player->Mailbox();
  if (!mailbox) return _list;
  for (const auto& mail : mailbox->GetAllMail()) {
    CMessageData m = Model(mail);
    m.IsNew = !CPlayerPrefs::GetPlayerPrefs(kReadCategory, mail.Id, false);
    _list.push_back(std::move(m));
  }
  for (const auto& mail : mailbox->GetAllMailHistory()) {
    CMessageData m = Model(mail);
    m.IsNew = false;
    m.IsCollected = true;
    // Any other status text, an empty one included, becomes None.
    m.Status = mail.Status == "collected" ? CMessageData::EStatus::Collected
               : mail.Status == "expired" ? CMessageData::EStatus::Expired
                                          : CMessageData::EStatus::None;
    _list.push_back(std::move(m));
  }
  return _list;
}
