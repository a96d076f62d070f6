/*
 * Holds current mails and past mails in two maps keyed by id, and lists them as copies in id
 * order. The start time is checked when mails are listed, not when they are cached, so a mail
 * stored early shows up once the server's time passes its start. TimeEnd is not checked here.
 */
#include "player/CPlayerInfo_CMailbox.h"

#include "net/CGameServer.h"

std::vector<CPlayerInfo::CMailbox::CMail> CPlayerInfo::CMailbox::GetAllMail() const {
  const CTime::LocalDateTime now = CGameServer::ServerTime();
  std::vector<CMail> out;
  for (const auto& [id, mail] : mailCache)
    if (mail.TimeStart < now) out.push_back(mail);
  return out;
}

std::vector<CPlayerInfo::CMailbox::CMail> CPlayerInfo::CMailbox::GetAllMailHistory() const {
  std::vector<CMail> out;
  for (const auto& [id, mail] : mailHistoryCache) out.push_back(mail);
  return out;
}

void CPlayerInfo::CMailbox::ClearAllCache() {
  mailCache.clear();
  mailHistoryCache.clear();
}

void CPlayerInfo::CMailbox::CacheMail(CMail mail) {
  std::string id = mail.Id;
  mailCache.insert_or_assign(std::move(id), std::move(mail));
}

void CPlayerInfo::CMailbox::CacheMailHistory(CMail mail) {
  std::string id = mail.Id;
  mailHistoryCache.insert_or_assign(std::move(id), std::move(mail));
}

void CPlayerInfo::CMailbox::RemoveCachedMail(std::string_view id) {
  // The map's std::less<> lets find take the string_view without building a string. An unknown id
  // is ignored.
  if (auto it = mailCache.find(id); it != mailCache.end()) mailCache.erase(it);
}

void CPlayerInfo::CMailbox::RemoveCachedMailHistory(std::string_view id) {
  if (auto it = mailHistoryCache.find(id); it != mailHistoryCache.end()) mailHistoryCache.erase(it);
}
