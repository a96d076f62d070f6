#pragma once
// The player's mailbox: the mails waiting to be opened or collected, the history of mails dealt
// with, and the new-mail mark. Filled only by the "_mailbox" section's writer; not saved.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/crypto/CTime.h"
#include "net/CGameServer_Mailbox.h"
#include "player/CPlayerInfo.h"

class CPlayerInfo::CMailbox {
 public:
  // The mails as the "_mailbox" section brings them.
  using CMailBoxItem = CGameServer::CMailbox::CMailBoxItem;
  // The latest date-time: 9999-12-31 23:59:59.999.
  static constexpr CTime::LocalDateTime kTimeMax = CGameServer::CMailbox::kTimeMax;
  using CMail = CGameServer::CMailbox::CMail;

  // The current mails whose start lies strictly before the server's time, in id order.
  std::vector<CMail> GetAllMail() const;
  std::vector<CMail> GetAllMailHistory() const;
  void ClearAllCache();
  void CacheMail(CMail mail);
  void CacheMailHistory(CMail mail);
  void RemoveCachedMail(std::string_view id);
  void RemoveCachedMailHistory(std::string_view id);
  bool AnyUpdate() const { return NotifyUpdate; }

  bool NotifyUpdate = false;

 private:
  std::map<std::string, CMail, std::less<>> mailCache, mailHistoryCache;
};
