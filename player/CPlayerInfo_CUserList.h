#pragma once
// Other players' public data (name, title, level, guild, the support units they lend), kept in
// memory for the application's lifetime. A caller that asks for a player the cache lacks joins one
// queue; one loader task sends every queued id in a single get-user request and answers every
// caller that waited for an id. The signed-in player's own data is built from its support teams
// and never asked of the server.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"
#include "net/CGameServer_User.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CFriendList.h"

class CPlayerInfo::CUserList : public std::enable_shared_from_this<CPlayerInfo::CUserList> {
 public:
  using CFriendUserData = CFriendList::CFriendUserData;
  // (error code, data): ("", data) for a user, ("", none) when the server did not return it,
  // (code, none) when the request failed and nothing is cached.
  using Callback = std::function<void(const std::string& err, const std::shared_ptr<CFriendUserData>& user)>;

  // How long a cached player counts as fresh, in server time.
  static constexpr std::chrono::seconds kFreshFor{60};

  CUserList() = default;
  ~CUserList();
  CUserList(const CUserList&) = delete;
  CUserList& operator=(const CUserList&) = delete;

  // The cached data, or none; with lastest only data cached less than a minute ago. The own id
  // gives the data of the support teams once the team file is loaded, none before.
  std::shared_ptr<CFriendUserData> GetUserInCache(const std::string& userId, bool lastest);
  // Answers at once from the cache, or queues the id and answers once it is fetched.
  void GetUser(const std::string& userId, Callback callback, bool lastest);
  // Ensures every listed player is cached fresh, in one request for those that are not; an error
  // is reported once, to errorCallback or else in the error-code box.
  engine::IEnumerator LoadUsers(std::vector<std::string> userIds, std::function<void(const std::string&)> errorCallback);
  // Stores a fetched player (replacing an older entry), stamped with the server time and marked
  // as a friend when the friend list holds it as one.
  std::shared_ptr<CFriendUserData> CacheUser(const CGameServer::CUser::CAPI_GetUser::User& user);
  // A fetched player as the friend and support screens show it: the shown unit, and one slot per
  // support team (slot 0 falls back on the shown unit). An empty logout time takes the login
  // time, in the fetched record too.
  static std::shared_ptr<CFriendUserData> ToFriendUserdata(CGameServer::CUser::CAPI_GetUser::User& user);
  // The signed-in player, built anew from its support teams.
  std::shared_ptr<CFriendUserData> FillSelfUnitData();
  // A scene change stops the loader with every step task: forget it, its callers and its queue.
  void OnSceneLoaded();

  // What waits for the loader (for tests and diagnostics).
  const std::vector<std::string>& LoadQueue() const { return _LoadQueue; }
  bool LoaderRunning() const { return loaderRunning_; }

 private:
  engine::IEnumerator LoadUserCor();
  void Answer(const std::string& userId, const std::string& err, const std::shared_ptr<CFriendUserData>& user);
  void Subscribe();
  void Unsubscribe();

  std::unordered_map<std::string, std::shared_ptr<CFriendUserData>> _userCache;
  std::unordered_map<std::string, std::vector<Callback>> _userCallback;
  std::vector<std::string> _LoadQueue;
  engine::Coroutine _loadUserCor;
  bool loaderRunning_ = false;
  bool _waitFillList = false;
  // Bumped by OnSceneLoaded, so that a loader of an earlier scene that still runs answers no one.
  int64_t generation_ = 0;
  int sceneLoadedId_ = 0, sceneUnloadedId_ = 0;
};
