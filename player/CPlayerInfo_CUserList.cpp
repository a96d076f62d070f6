/*
 * Gathers lookups of players into batched server requests. GetUser answers from the cache or files
 * the callback and queues the id, starting LoadUserCor if none runs. That loader drains the queue
 * in rounds, turns each returned record into cached data through CacheUser and ToFriendUserdata,
 * and hands out results through Answer. A scene load or unload resets the queue, the callbacks and
 * the running flag and raises the generation, but leaves the cached players in place.
 */
#include "player/CPlayerInfo_CUserList.h"

#include <algorithm>

#include "core/app/CGlobalManager.h"
#include "core/tasks/CB_Coroutine.h"
#include "net/CGameServer.h"
#include "core/app/IMessageBoxes.h"

using UserList = CPlayerInfo::CUserList;

namespace {

CPlayerInfo* Info() { return CGlobalManager::PlayerInfo(); }

}  // namespace

UserList::~CUserList() { Unsubscribe(); }

// Both events lead to the same reset. Each loader start calls this, so the old handlers go first;
// otherwise another pair would pile up per start. The handlers hold a plain this, which is why the
// destructor removes them.
void UserList::Subscribe() {
  Unsubscribe();
  CGlobalManager* gm = CGlobalManager::Instance();
  if (!gm) return;
  sceneLoadedId_ = gm->OnSceneLoaded.Add([this] { OnSceneLoaded(); });
  sceneUnloadedId_ = gm->OnSceneUnloaded.Add([this] { OnSceneLoaded(); });
}

void UserList::Unsubscribe() {
  if (CGlobalManager* gm = CGlobalManager::Instance()) {
    gm->OnSceneLoaded.Remove(sceneLoadedId_);
    gm->OnSceneUnloaded.Remove(sceneUnloadedId_);
  }
  sceneLoadedId_ = sceneUnloadedId_ = 0;
}

std::shared_ptr<UserList::CFriendUserData> UserList::GetUserInCache(const std::string& userId, bool lastest) {
  if (userId.empty()) return nullptr;
  CPlayerInfo* info = Info();
  if (info && userId == info->AccountInfo()->PlayerId)
    return info->TeamFormation()->IsLoaded() ? FillSelfUnitData() : nullptr;
  auto it = _userCache.find(userId);
  if (it == _userCache.end()) return nullptr;
  if (!lastest) return it->second;
  // The bound is exclusive: an entry stamped 59 s ago is returned, one stamped exactly 60 s ago is
  // not. The old entry stays cached for calls without lastest.
  return CGameServer::ServerTime() - it->second->UpdateTime < kFreshFor ? it->second : nullptr;
}

void UserList::GetUser(const std::string& userId, Callback callback, bool lastest) {
  if (auto cached = GetUserInCache(userId, lastest)) {
    if (callback) callback(std::string(), cached);
    return;
  }
  auto [waiting, first] = _userCallback.try_emplace(userId);
  waiting->second.push_back(std::move(callback));
  // An id with callers is queued or in the request that runs: its answer serves this caller too,
  // so it is not asked for a second time.
  if (!first) return;
  if (std::find(_LoadQueue.begin(), _LoadQueue.end(), userId) == _LoadQueue.end()) _LoadQueue.push_back(userId);
  if (loaderRunning_) return;
  // Set before the start, because the loader runs inside that call until its first wait. Without a
  // game server it can answer everyone and clear the flag before the call returns; a flag set
  // afterwards would stay up and block later loaders.
  loaderRunning_ = true;
  _loadUserCor = CB_Coroutine::StartNewCoroutine(LoadUserCor());
}

void UserList::Answer(const std::string& userId, const std::string& err, const std::shared_ptr<CFriendUserData>& user) {
  auto it = _userCallback.find(userId);
  if (it == _userCallback.end()) return;
  // A callback may ask for users again: the list leaves the map before anyone is called.
  std::vector<Callback> callbacks = std::move(it->second);
  _userCallback.erase(it);
  for (auto& cb : callbacks)
    if (cb) cb(err, user);
}

engine::IEnumerator UserList::LoadUserCor() {
  std::weak_ptr<CUserList> alive = weak_from_this();
  // In live the expiry test comes first, since generation_ belongs to the list and cannot be read
  // once that is gone. After a wait, live must be asked before any member is touched.
  const int64_t generation = generation_;
  // Whether the cache is still there and this loader is still the scene's one.
  auto live = [&] { return !alive.expired() && generation_ == generation; };
  Subscribe();
  // LoadUsers holds this flag up while it queues its ids, so a loader started by the first of them
  // pauses here and then finds the complete list.
  while (_waitFillList) {
    co_yield nullptr;
    if (!live()) co_return;
  }
  while (true) {
    // Callers whose users became fresh in the meantime are answered from the cache.
    for (size_t i = 0; i < _LoadQueue.size();) {
      // A copy, as a callback run by Answer may queue further ids and move the strings. Those land
      // at the end, so i still marks this id when it is erased.
      const std::string id = _LoadQueue[i];
      std::shared_ptr<CFriendUserData> cached;
      if (_userCallback.count(id) && (cached = GetUserInCache(id, true))) {
        Answer(id, std::string(), cached);
        _LoadQueue.erase(_LoadQueue.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
    if (_LoadQueue.empty()) break;

    std::vector<std::string> requested;
    requested.swap(_LoadQueue);
    CGameServer* server = CGlobalManager::GameServer();
    std::shared_ptr<CGameServer::CUser::CAPI_GetUser> request;
    if (server) {
      request = server->User()->API_GetUser();
      co_yield CB_Coroutine::StartNewCoroutine(request->Request(requested));
      if (!live()) co_return;
    }
    if (request && !request->isError()) {
      // Starts as all requested ids and loses each one the reply holds. With X and Y requested and
      // only X returned, X gets its data and Y gets neither data nor error. Caching comes before
      // answering, so a callback that asks for the same user again is served at once.
      std::vector<std::string> missing = requested;
      for (const auto& user : request->Respond.users) {
        auto data = CacheUser(user);
        std::erase(missing, user.id);
        Answer(user.id, std::string(), data);
      }
      for (const auto& id : missing) Answer(id, std::string(), nullptr);
    } else {
      const std::string err = request ? request->err : std::string("ERROR_NETWORK");
      for (const auto& id : requested) {
        if (!_userCallback.count(id)) continue;
        // Old data is preferred to the error: the caller gets it with an empty code and has to
        // look at UpdateTime to learn its age.
        if (auto stale = GetUserInCache(id, false))
          Answer(id, std::string(), stale);
        else
          Answer(id, err, nullptr);
      }
    }
    if (_LoadQueue.empty()) break;
  }
  _loadUserCor = engine::Coroutine();
  loaderRunning_ = false;
}

engine::IEnumerator UserList::LoadUsers(std::vector<std::string> userIds,
                                        std::function<void(const std::string&)> errorCallback) {
  // Counts list entries, not distinct ids: a duplicate brings its own callback, which lowers the
  // count too. Five ids of which two are fresh go from 5 to 3 during the loop, and the loader's
  // answers bring the rest to 0. Counter and error are shared because the callbacks may outlive
  // this task.
  auto outstanding = std::make_shared<int64_t>(static_cast<int64_t>(userIds.size()));
  auto error = std::make_shared<std::string>();
  _waitFillList = true;
  for (const auto& id : userIds)
    GetUser(
        id,
        [outstanding, error](const std::string& err, const std::shared_ptr<CFriendUserData>&) {
          if (!err.empty()) *error = err;
          --*outstanding;
        },
        true);
  _waitFillList = false;
  while (*outstanding > 0) co_yield nullptr;
  if (errorCallback) {
    if (!error->empty()) errorCallback(*error);
    co_return;
  }
  if (!error->empty())
    if (IMessageBoxes* boxes = CGlobalManager::MessageBoxes()) boxes->TellErrorCode(*error);
}

std::shared_ptr<UserList::CFriendUserData> UserList::CacheUser(const CGameServer::CUser::CAPI_GetUser::User& user) {
  // ToFriendUserdata may write to the record it reads, so it gets a copy. It also marks everyone
  // as a friend; SetFriendType below settles the mark, as STRANGER when there is no player info.
  CGameServer::CUser::CAPI_GetUser::User copy = user;
  std::shared_ptr<CFriendUserData> data = ToFriendUserdata(copy);
  data->UpdateTime = CGameServer::ServerTime();
  CPlayerInfo* info = Info();
  const bool isFriend = info && info->FriendList()->IsFriend(user.id);
  data->SetFriendType(isFriend ? CFriendList::EFriendType::FRIEND : CFriendList::EFriendType::STRANGER);
  _userCache[user.id] = data;
  return data;
}

std::shared_ptr<UserList::CFriendUserData> UserList::FillSelfUnitData() {
  auto data = std::make_shared<CFriendUserData>();
  data->FriendType = CFriendList::EFriendType::FRIEND;
  data->UpdateTime = CGameServer::ServerTime();
  CPlayerInfo* info = Info();
  if (!info) return data;
  // This is the live account record, not a copy: a change made through the result changes the
  // signed-in player's own.
  data->AccountInfo = info->AccountInfo();
  auto& units = *info->UnitInventory();
  auto& weapons = *info->WeaponInventory();
  auto weaponsOf = [&](const std::vector<std::string>& ids) {
    std::vector<std::shared_ptr<CPlayerInfo::CWeaponInventory::Weapon>> out;
    for (const auto& id : ids)
      if (auto w = weapons.GetWeaponByInvId(id, true)) out.push_back(std::move(w));
    return out;
  };
  const auto teams = info->TeamFormation()->GetAllSupportTeam();
  for (size_t i = 0; i < teams.size(); ++i) {
    // Only the first unit of a team is lent. A missing or empty team still yields an entry, so an
    // index in Units equals the team's index.
    std::shared_ptr<CPlayerInfo::CTeamFormation::TeamUnit> first =
        teams[i] && !teams[i]->Units.empty() ? teams[i]->Units.front() : nullptr;
    auto support = std::make_shared<CFriendList::CFriendSupportUnit>();
    if (first) support->Weapons = weaponsOf(first->WeaponInvIds);
    support->Unit = first ? first->GetInvUnit() : nullptr;
    if (i == 0) {
      // The first slot falls back on the favourite unit, for its weapons and for itself.
      auto favourite = units.GetUnitByUnitId(info->AccountInfo()->FavoriteUnit(), true);
      if (support->Weapons.empty() && favourite) support->Weapons = weaponsOf(favourite->WeaponInvIds);
      if (!support->Unit) support->Unit = favourite;
    }
    data->Units.push_back(std::move(support));
  }
  return data;
}

void UserList::OnSceneLoaded() {
  // A loader suspended in a request compares this number when it resumes, and leaves without
  // touching the new queue. Callbacks and queue must be cleared together: an id left in the map
  // would look as if it were being loaded, and GetUser would not queue it again.
  ++generation_;
  _loadUserCor = engine::Coroutine();
  loaderRunning_ = false;
  _userCallback.clear();
  _LoadQueue.clear();
}

namespace {

CTime::LocalDateTime JsTime(const std::string& text) { return CTime::DateTimeParseFromJsTime(std::string_view(text)); }

// A lent unit with its weapons, owned by the player of that id.
std::shared_ptr<CPlayerInfo::CFriendList::CFriendSupportUnit> ToSupportUnit(
    const CGameServer::CUser::CAPI_GetUser::UnitInfo& info, const std::vector<CGameServer::CUser::CAPI_GetUser::Weapon>& weapons,
    const std::string& owner) {
  auto unit = std::make_shared<CPlayerInfo::CFriendList::CFriendUnit>();
  unit->UnitId = info.unitId;
  unit->_breakLevel = info.breakLevel;
  unit->_skillLevel = info.skillLevel;
  unit->_passive1Level = info.passive1Level;
  unit->_passive2Level = info.passive2Level;
  unit->_defenseLevel = info.defenseLevel;
  unit->_extraStarLevel = info.extraStarLevel;
  unit->TotalExp(info.totalExp);
  unit->_Owner = owner;
  // The owner's id serves as inventory id, here and for the weapons below, so units lent by one
  // player cannot be told apart by it.
  unit->_invId = owner;
  unit->_Ownership = CPlayerInfo::EOwnership::FRIEND;
  unit->AccessoryIds = info.accessoryIds;
  unit->_favorability = info.favorability;
  auto support = std::make_shared<CPlayerInfo::CFriendList::CFriendSupportUnit>();
  support->Unit = unit;
  for (const auto& w : weapons) {
    auto weapon = std::make_shared<CPlayerInfo::CFriendList::CFriendWeapon>();
    weapon->_Ownership = CPlayerInfo::EOwnership::FRIEND;
    weapon->_Owner = owner;
    weapon->_InvId = owner;
    weapon->ActionId = w.actionId;
    weapon->WeaponQuality = static_cast<EWeaponQuality>(w.quality);
    support->Weapons.push_back(std::move(weapon));
  }
  return support;
}

}  // namespace

std::shared_ptr<UserList::CFriendUserData> UserList::ToFriendUserdata(CGameServer::CUser::CAPI_GetUser::User& user) {
  using FriendList = CPlayerInfo::CFriendList;
  auto data = std::make_shared<CFriendUserData>();
  data->FriendType = FriendList::EFriendType::FRIEND;
  CPlayerInfo::CAccountInfo& a = *data->AccountInfo;
  a.PlayerId = user.id;
  a.PlayerName(user.name);
  a.Title.SetTitleId(user.title);
  a.PlayerMessage(user.message);
  a.PlayerExp(user.exp);
  a.LastLoginTime = JsTime(user.lastLoginTime);
  if (user.lastLogoutTime.empty()) user.lastLogoutTime = user.lastLoginTime;
  a.LastLogoutTime = JsTime(user.lastLogoutTime);
  a.CreatedAt = CGameServer::CUser::ParseDateTimeText(user.createdAt).value_or(CTime::MinValue);
  a.FavoriteUnit(user.favUnit);
  a.FavoriteUnitAccessoryIds = user.favUnitAccessoryIds;
  a.Guild = user.guild;
  a.unitLen = user.unitLen;
  a.flag.emplace();
  for (const auto& f : user.flag) a.flag->push_back({f.invId, f.itemId, f.quantity, f.timeEnd});
  if (!user.unit) return data;

  auto shown = ToSupportUnit(user.unit->unit, user.unit->weapon, user.id);
  CPlayerInfo* info = Info();
  // The local player's team count sets the slots, not the record. With five slots and two support
  // units, entries 0 and 1 are filled, 2 to 4 are null, and units beyond the count would be
  // dropped. FillSelfUnitData instead stores an object with a null Unit for an empty team.
  const int32_t slots = info ? info->TeamFormation()->GetSuppotTeamCount() : CPlayerInfo::CTeamFormation::kSupportTeamCount;
  for (int32_t i = 0; i < slots; ++i) {
    const auto at = static_cast<size_t>(i);
    if (at < user.unit->supportUnits.size() && user.unit->supportUnits[at])
      data->Units.push_back(ToSupportUnit(user.unit->supportUnits[at]->unit, user.unit->supportUnits[at]->weapon, user.id));
    else
      data->Units.push_back(nullptr);
  }
  if (!data->Units.empty() && !data->Units[0]) data->Units[0] = shown;
  return data;
}
