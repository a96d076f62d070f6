#pragma once
// The player's login-bonus events: a cache that each "_loginEvent" section replaces whole, the
// page's queries over it, the fetch on demand, and whether today's login bonus has been given.
// Not saved.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/crypto/CTime.h"
#include "core/cson/CSON.h"
#include "engine/loop/IEnumerator.h"
#include "net/CGameServer_LoginEvent.h"
#include "player/CPlayerInfo.h"

class CPlayerInfo::CLoginEvent {
 public:
  // The events as the "_loginEvent" section brings them.
  using Item = CGameServer::CLoginEvent::Item;
  using Reward = CGameServer::CLoginEvent::Reward;
  using LoginEventInfo = CGameServer::CLoginEvent::LoginEventInfo;

  void CacheLoginEventInfo(LoginEventInfo info);
  void ClearCache() { cache.clear(); }
  // The cached events of these ids (a null id is logged and passed over), by ordering.
  std::vector<LoginEventInfo> GetEvents(const std::vector<std::optional<std::string>>& eventIds) const;
  std::vector<LoginEventInfo> GetAllEvents() const;
  // Asks the server for the events when forced or when none are cached.
  engine::IEnumerator FetchLoginEvent(bool forceFetch);
  // Whether the day's login-bonus flag is held in the daily inventory.
  bool IsTodayLoginBonusGet() const;
  static std::string LoginBonusFlag();

 private:
  std::map<std::string, LoginEventInfo> cache;
};
