/*
 * Keeps the player's chat connection: logs in with the token reply, joins the default, event and
 * guild rooms, and hands received messages out in small batches. A session starts in
 * SetupAndLoginChatSystem, which logs out, creates the client, stores the room lists and connects
 * once the hooks are in. The login's confirmation joins the rooms, and OnJoined asks for recent
 * history or, for a room already loaded, for what was missed. Live and history messages meet in
 * queue_, which Drain empties into the per-room buffers and OnRoomMessageDequeue once initFlags_
 * is true for the rooms in it.
 */
#include "lobby/social/chat/CSocketIOManager.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/device/CPlayerPrefs.h"
#include "engine/net/SocketIOComponent.h"
#include "lobby/social/chat/CChatPage.h"
#include "lobby/social/chat/CL_ChatWidget.h"
#include "lobby/social/chat/ChatUtils.h"
#include "net/CGameServer.h"
#include "player/CPlayerInfo.h"
#include "data/CB_UnitData.h"
#include "data/CDatabase.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"

namespace {
// Both the log category and the section of the stored last ids; with another value the ids already
// stored would no longer be found.
constexpr const char* kCategory = "CSocketIOManager";
std::string LastIdKey(const std::string& room) { return room + "_LastMessageId"; }
}  // namespace

void CSocketIOManager::Awake() {
  // The socket.io component lives beside the manager on the persistent object.
  engine::SocketIOComponent* socket = gameObject()->GetComponent<engine::SocketIOComponent>();
  if (!socket) socket = gameObject()->AddComponent<engine::SocketIOComponent>();
  socket_ = engine::Ref<engine::SocketIOComponent>(socket);
}

void CSocketIOManager::OnDestroy() {
  if (client_) client_->Disconnect();
  client_.reset();
}

engine::SocketIOComponent* CSocketIOManager::Socket() const { return socket_ ? socket_.Get() : nullptr; }

void CSocketIOManager::Update() { Drain(); }

// The arguments are taken by value because the coroutine runs on over later frames, when the
// caller's own objects may be gone.
engine::IEnumerator CSocketIOManager::SetupAndLoginChatSystem(ChatTokenAPIRespond reply, std::string userId) {
  // No chat rooms: the player has no chat.
  if (!reply.chatRoomIds || reply.chatRoomIds->empty()) co_return;
  CSocketIOManager* self = CGlobalManager::SocketIO();
  if (!self) co_return;
  engine::Ref<CSocketIOManager> ref(self);
  // Must come first: it drops the old client, without which Setup would keep that one, and it
  // clears the room lists that SetupRoomData then fills.
  self->Logout();
  self->Setup(reply.chatUrl);
  SetupRoomData(reply);
  self->userId_ = userId;
  while (ref && !ref->ready_) co_yield nullptr;
  // The wait also ends when the manager is destroyed, so the reference is checked again before
  // use.
  if (!ref) co_return;
  // Connects only after InstallHooks has run, so the login's answer finds its hook in place.
  if (ref->client_) ref->client_->Connect(userId, ref->AuthToken);
}

// Replaces the room lists, token and channel infos with those of the reply; a list the reply lacks
// becomes empty. It joins and leaves nothing, so callers must do that themselves.
void CSocketIOManager::SetupRoomData(const ChatTokenAPIRespond& reply) {
  CSocketIOManager* self = CGlobalManager::SocketIO();
  if (!self) return;
  self->_defaultChatRoomIdList = reply.chatRoomIds.value_or(std::vector<std::string>{});
  self->_defaultEventRoomIdList = reply.eventRoomIds.value_or(std::vector<std::string>{});
  self->AuthToken = reply.chatToken;
  self->AuthTokenExpireTime = reply.expireTime;
  self->RoomNumber = reply.roomNumber;
  self->MaxChannelCount = reply.maxChannelCount;
  self->DefaultChannelList = reply.defaultChannelList.value_or(std::vector<ChatChannelInfo>{});
  self->AllChannelInfos.clear();
  for (const auto& c : self->DefaultChannelList) {
    // A repeated id keeps its first channel.
    if (!self->AllChannelInfos.emplace(c.Id, c).second) CLog::Warn("repeated default channel " + c.Id + " ignored", kCategory);
  }
}

void CSocketIOManager::Setup(const std::string& url) {
  // An existing client is kept and the new address ignored; only Logout makes room for another
  // client.
  if (client_) return;
  client_ = ChatClient::Create(Socket(), url);
  // The hooks go in once the client is ready (its own step task installs its lifecycle hooks).
  engine::Ref<CSocketIOManager> self(this);
  std::weak_ptr<ChatClient> weak = client_;
  // The coroutine gets its references as parameters and not as captures: captures live in the
  // lambda object, which is gone when Setup returns, while parameters are copied into the
  // coroutine's frame.
  auto wait = [](engine::Ref<CSocketIOManager> self, std::weak_ptr<ChatClient> weak) -> engine::IEnumerator {
    for (;;) {
      auto c = weak.lock();
      if (!self || !c) co_return;
      if (c->Ready()) break;
      // The strong pointer is released before the wait, so that this loop does not keep a client
      // alive that Logout has dropped.
      c.reset();
      co_yield nullptr;
    }
    self->InstallHooks();
    // Set after the hooks, since the login coroutine, Drain and the chat widget take it as the
    // sign to go on.
    self->ready_ = true;
  };
  if (CGlobalManager* gm = CGlobalManager::Instance()) gm->StartCoroutine(wait(self, weak));
  else StartCoroutine(wait(self, weak));
}

// The hooks hold a checked reference and not a bare pointer, because the client may call them
// after the manager is destroyed.
void CSocketIOManager::InstallHooks() {
  engine::Ref<CSocketIOManager> self(this);
  client_->AddEventHook("loginRejected", [self](const std::string& e, const std::string& a) {
    if (self) self->OnLoginRejected(e, a);
  });
  client_->AddEventHook("loginConfirmed", [self](const std::string& e, const std::string& a) {
    if (self) self->OnLoginConfirmed(e, a);
  });
  client_->AddEventHook("wsConnect", [self](const std::string&, const std::string&) {
    if (self) self->connected_ = true;
  });
  client_->AddEventHook("wsDisconnect", [self](const std::string&, const std::string&) {
    if (self) self->connected_ = false;
  });
  // A live message is only queued here; listeners get it from Drain, in line with the history
  // messages.
  client_->OnRoomMessage([self](const std::string& room, const ProcessedMessage& m) {
    if (self) self->QueueMessage(m, room);
  });
  // Direct messages and the coming and going of users are received and ignored.
  client_->OnDirectMessage([](const ProcessedMessage&) {});
  client_->OnRoomUserJoined([](const std::string&, const std::string&) {});
  client_->OnRoomUserLeft([](const std::string&, const std::string&) {});
}

bool CSocketIOManager::Login(const std::string& userId, const std::string& token) {
  return client_ && client_->Connect(userId, token);
}

// Ends the session completely, so the next Setup starts with a new client. The result is the
// client's answer to the disconnect, or false if there was no client.
bool CSocketIOManager::Logout() {
  ++logouts_;
  ResetState();
  bool result = false;
  if (client_) result = client_->Disconnect();
  // Stops Drain until a new client is ready.
  ready_ = false;
  connected_ = false;
  client_.reset();
  // A new set-up loads every room's recent history again.
  initFlags_.clear();
  return result;
}

// Forgets what belongs to the session: rooms, queue, buffers and newest messages. The token, the
// channel infos and the last ids in the player prefs stay.
void CSocketIOManager::ResetState() {
  allInitialised_ = false;
  LastChatMessage.reset();
  LastMessage.reset();
  lastMessageId_ = 0;
  buffer_.clear();
  queue_.clear();
  _defaultChatRoomIdList.clear();
  _defaultEventRoomIdList.clear();
  autoJoinChatRooms_.clear();
  autoJoinEventRooms_.clear();
  JoinedRooms.clear();
  JoinedRoomList.clear();
}

bool CSocketIOManager::IsAuthTokenValid() const {
  // A token without an expiry time counts as valid, whatever its text.
  if (!AuthTokenExpireTime) return true;
  if (AuthToken.empty()) return false;
  using namespace std::chrono;
  // Measured on the server's clock, by adding the known offset, so a wrong device clock does not
  // make a good token look expired.
  const int64_t now = duration_cast<seconds>(system_clock::now().time_since_epoch() + CGameServer::ServerTimeOffset()).count();
  // The expiry second itself is already too late: with an expiry of 1000, the token is valid at
  // 999 and not at 1000.
  return *AuthTokenExpireTime > now;
}

// Without account info or a guild this gives "guild_0", so callers that join must check for a
// guild themselves, as OnLoginConfirmed does.
std::string CSocketIOManager::GuildRoomId() const {
  int32_t guild = 0;
  if (CPlayerInfo* info = CGlobalManager::PlayerInfo(); info && info->AccountInfo()) guild = info->AccountInfo()->Guild;
  return "guild_" + std::to_string(guild);
}

void CSocketIOManager::AddGuildChannelInfo(const std::string& room) {
  // An entry already there, such as one from the server's channel list, is not overwritten.
  if (AllChannelInfos.count(room)) return;
  AllChannelInfos[room] = ChatChannelInfo{room, CLocalizationManager::GetString(std::string_view("Lobby.Chat.Guild")), "", "guild"};
}

// Runs on the first login and after each reconnection, and rebuilds the rooms to join from the
// default lists and the player's guild.
void CSocketIOManager::OnLoginConfirmed(const std::string& event, const std::string& args) {
  autoJoinChatRooms_ = std::set<std::string>(_defaultChatRoomIdList.begin(), _defaultChatRoomIdList.end());
  autoJoinEventRooms_ = std::set<std::string>(_defaultEventRoomIdList.begin(), _defaultEventRoomIdList.end());
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  if (info && info->AccountInfo() && info->AccountInfo()->Guild != 0) {
    const std::string room = GuildRoomId();
    autoJoinChatRooms_.insert(room);
    AddGuildChannelInfo(room);
  }
  CLog::Debug("[SocketIO] loginConfirmed received: " + event + " " + args, kCategory);
  // A room that loaded its history on an earlier connection of this session catches up from
  // its stored last id; only the others load their recent history, so no message already handed
  // out is handed out again after a reconnection.
  const std::map<std::string, bool> before = std::move(initFlags_);
  // A moved-from map has no guaranteed content, so it is emptied before the new flags go in.
  initFlags_.clear();
  for (const auto* rooms : {&autoJoinChatRooms_, &autoJoinEventRooms_})
    for (const auto& room : std::set<std::string>(*rooms)) {
      auto it = before.find(room);
      // Set before the join, because OnJoined reads it to choose between recent history and
      // catching up. A room that was true before stays true; a new one starts false and holds back
      // Drain's first batch.
      initFlags_[room] = it != before.end() && it->second;
      JoinRoom(room, false, nullptr);
    }
}

void CSocketIOManager::OnLoginRejected(const std::string& event, const std::string& args) {
  CLog::Debug("[SocketIO] loginRejected received: " + event + " " + args, kCategory);
  // A token that has run out is refreshed, which logs the chat in again.
  if (IsAuthTokenValid() || refreshing_) return;
  CGameServer* server = CGlobalManager::GameServer();
  if (!server || !server->User()) return;
  refreshing_ = true;
  engine::Ref<CSocketIOManager> self(this);
  auto refresh = [](engine::Ref<CSocketIOManager> self, std::shared_ptr<CGameServer::CUser::CAPI_ChatToken> r) -> engine::IEnumerator {
    co_yield CGlobalManager::Instance()->StartCoroutine(r->Request(std::nullopt, true));
    // Cleared when the request has ended, whatever its outcome, so that a later rejection can try
    // again.
    if (CSocketIOManager* m = CGlobalManager::SocketIO()) m->refreshing_ = false;
  };
  CGlobalManager::Instance()->StartCoroutine(refresh(self, server->User()->API_ChatToken()));
}

void CSocketIOManager::JoinChannel(const std::string& channelId, std::function<void()> cb) {
  autoJoinChatRooms_.insert(channelId);
  // Leaves an existing flag as it is: joining a room again whose history is already loaded leads
  // to a catch-up and not to a full load.
  initFlags_.emplace(channelId, false);
  JoinRoom(channelId, false, std::move(cb));
}

void CSocketIOManager::QuitChannel(const std::string& channelId) {
  autoJoinChatRooms_.erase(channelId);
  autoJoinEventRooms_.erase(channelId);
  // Without its flag the room can no longer hold back the others, and a later join loads its
  // recent history afresh.
  initFlags_.erase(channelId);
  LeaveRoom(channelId);
}

void CSocketIOManager::JoinGuildChannel() {
  const std::string room = GuildRoomId();
  AddGuildChannelInfo(room);
  autoJoinChatRooms_.insert(room);
  initFlags_.emplace(room, false);
  JoinRoom(room, false, nullptr);
}

// The guild comes from the caller and not from the account, which may already name another guild
// or none by the time the old room is left.
void CSocketIOManager::QuitGuildChannel(int32_t guildId) {
  const std::string room = "guild_" + std::to_string(guildId);
  autoJoinChatRooms_.erase(room);
  initFlags_.erase(room);
  LeaveRoom(room);
}

// The callback runs only after a successful join; without a client, or when the join is refused,
// it is not called.
void CSocketIOManager::JoinRoom(const std::string& roomName, bool, std::function<void()> cb) {
  if (!client_) return;
  engine::Ref<CSocketIOManager> self(this);
  client_->RoomJoin(
      roomName,
      [self, roomName, cb](int32_t) {
        if (self) self->OnJoined(roomName, cb);
      },
      [self, roomName](const std::string&) {
        // A refused join never blocks the other rooms' messages.
        if (self) self->initFlags_[roomName] = true;
      });
}

// Records the room as joined and asks for its messages; the room's flag decides which request is
// sent.
void CSocketIOManager::OnJoined(const std::string& room, std::function<void()> cb) {
  JoinedRoomList.insert(room);
  // A room without channel info is in JoinedRoomList only, so the two collections can differ.
  if (auto it = AllChannelInfos.find(room); it != AllChannelInfos.end()) JoinedRooms[room] = it->second;
  try {
    if (!client_) {
      CLog::Error("_chatClient == null, JoinRoom, _chatClient.RoomJoin", kCategory);
    } else {
      engine::Ref<CSocketIOManager> self(this);
      // A refused history request marks the room initialised, as a refused join does: otherwise
      // no message would ever be handed out.
      auto refused = [self, room](const std::string& error) {
        CLog::Warn("history of " + room + " refused: " + error, kCategory);
        if (self) self->initFlags_[room] = true;
      };
      auto flag = initFlags_.find(room);
      if (flag != initFlags_.end() && flag->second) {
        CLog::Debug("reconnect to channel " + room, kCategory);
        client_->RoomHistoryInfo(
            room,
            [self, room](ChatClient::HistoryInfo h) {
              if (self) self->CatchUp(room, h);
            },
            refused);
      } else {
        CLog::Debug("first time connect to channel " + room, kCategory);
        client_->RoomRecentHistory(
            room,
            [self, room](std::vector<ProcessedMessage> list) {
              if (!self) return;
              self->QueueHistory(room, list);
              // The history is in the queue by now, so this room no longer holds back the first
              // batch.
              self->initFlags_[room] = true;
            },
            refused);
      }
    }
  } catch (const std::exception& e) {
    CLog::Exception(e, kCategory);
  }
  // Called once the history has been requested, without waiting for its answer, so the room's
  // messages may still be on their way.
  if (cb) cb();
}

// Compares the server's newest id with the last one stored on the device and fetches the gap. The
// room's flag is already true here, so live messages go on being handed out meanwhile.
void CSocketIOManager::CatchUp(const std::string& room, const ChatClient::HistoryInfo& h) {
  const int32_t last = StoredLastId(room);
  lastMessageId_ = last;
  // With 120 stored and 125 on the server, d is 5. Zero or less means nothing was missed, and no
  // request is sent.
  const int64_t d = h.lastMessageId - last;
  if (!client_) return;
  engine::Ref<CSocketIOManager> self(this);
  auto refused = [self, room](const std::string& error) {
    CLog::Warn("history of " + room + " refused: " + error, kCategory);
    if (self) self->initFlags_[room] = true;
  };
  auto queued = [self, room](std::vector<ProcessedMessage> list) {
    if (!self) return;
    self->QueueHistory(room, list);
    self->initFlags_[room] = true;
  };
  // A gap as large as the server's limit for one request cannot be relied on to come back whole,
  // so the recent history is loaded instead. With a limit of 50, a gap of 49 is still fetched by
  // id.
  if (d >= h.historyMaxGetMessages) {
    CLog::Debug("Reconnected to " + room + " but we missed too many messages, just get RoomRecentHistory instead", kCategory);
    client_->RoomRecentHistory(room, queued, refused);
  } else if (d >= 1) {
    client_->RoomHistoryGet(room, last, kMessageQueryLimit, queued, refused);
  }
}

void CSocketIOManager::QueueHistory(const std::string& room, const std::vector<ProcessedMessage>& messages) {
  // Goes through QueueMessage like a live message, so the text is cleaned and a message already
  // waiting in the queue is not added twice.
  for (const auto& m : messages) QueueMessage(m, room);
}

// The room counts as joined until the server confirms; if leaving is refused, both collections
// keep it.
void CSocketIOManager::LeaveRoom(const std::string& roomName) {
  if (!client_) return;
  engine::Ref<CSocketIOManager> self(this);
  client_->RoomLeave(
      roomName,
      [self, roomName](int32_t) {
        if (!self) return;
        self->JoinedRoomList.erase(roomName);
        self->JoinedRooms.erase(roomName);
        CLog::Debug("Left channel " + roomName, kCategory);
      },
      nullptr);
}

void CSocketIOManager::RoomGetUserList(const std::string& roomName, std::function<void(std::vector<std::string>)> action,
                                       ChatClient::ErrorCallback err) {
  if (client_) client_->RoomGetUserList(roomName, std::move(action), std::move(err));
}

void CSocketIOManager::RoomMessage(const std::string& text, std::function<void(int32_t)> action, ChatClient::ErrorCallback err) {
  // Without a room name the message goes to the first default chat room; with no default room the
  // name is empty.
  RoomMessage(_defaultChatRoomIdList.empty() ? std::string() : _defaultChatRoomIdList.front(), text, "", std::move(action),
              std::move(err));
}

void CSocketIOManager::RoomMessage(const std::string& roomName, const std::string& text, std::function<void(int32_t)> action,
                                   ChatClient::ErrorCallback err) {
  RoomMessage(roomName, text, "", std::move(action), std::move(err));
}

void CSocketIOManager::MetaRoomMessage(const std::string& roomName, const std::string& metaMessage,
                                       std::function<void(int32_t)> action, ChatClient::ErrorCallback err) {
  RoomMessage(roomName, "", metaMessage, std::move(action), std::move(err));
}

// Turns the favourite unit into the id of its picture. If the unit is not in the inventory, has no
// data or names no picture, the unit's own id is returned.
std::string CSocketIOManager::IconIdOf(const std::string& favoriteUnit) {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  if (favoriteUnit.empty() || !info || !info->UnitInventory()) return favoriteUnit;
  if (!info->UnitInventory()->GetUnitByUnitId(favoriteUnit, true)) return favoriteUnit;
  auto data = CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(favoriteUnit, nullptr, nullptr, false);
  return data && !data->m_unitAssetId.empty() ? data->m_unitAssetId : favoriteUnit;
}

// The other overloads and MetaRoomMessage end here, where the sender's name, title and icon are
// added. Without account info these three stay empty and the message is still sent.
void CSocketIOManager::RoomMessage(const std::string& roomName, const std::string& text, const std::string& metaMessage,
                                   std::function<void(int32_t)> action, ChatClient::ErrorCallback err) {
  std::string name, title, icon;
  if (CPlayerInfo* info = CGlobalManager::PlayerInfo(); info && info->AccountInfo()) {
    name = info->AccountInfo()->PlayerName();
    title = info->AccountInfo()->Title.TitleId;
    icon = IconIdOf(info->AccountInfo()->FavoriteUnit());
  }
  if (!client_) {
    // As with a socket that is down: no answer, the sender's time-out takes over.
    CLog::Warn("Message not sent: no chat client", kCategory);
    return;
  }
  client_->RoomMessage(roomName, text, name, title, icon, metaMessage, std::move(action), std::move(err));
}

// Room after room, and sorted by time only within each room. Messages still in the queue are not
// included.
std::vector<ProcessedMessage> CSocketIOManager::GetRecentMessageHistory() const {
  std::vector<ProcessedMessage> out;
  for (const auto& [room, set] : buffer_) out.insert(out.end(), set.begin(), set.end());
  return out;
}

engine::IEnumerator CSocketIOManager::CoSwitchChannel(int32_t roomNumber) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  const auto box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  const int32_t n = MaxChannelCount.value_or(1);
  // Wraps the number into the channel count: 12 with 10 channels becomes 2. A missing count is
  // taken as 1, which always gives 0, and a count of 0 skips the division.
  const int32_t number = n != 0 ? roomNumber % n : roomNumber;
  if (CGameServer* server = CGlobalManager::GameServer(); server && server->User()) {
    auto request = server->User()->API_ChatToken();
    co_yield CGlobalManager::Instance()->StartCoroutine(request->Request(number, false));
  }
  // The request lasts over several frames, so the UI is looked up again before the box is closed
  // by its handle.
  if (CUI_Utility* u = CGlobalManager::UIUtility()) u->DismissLoadingBox(box);
}

void CSocketIOManager::MoveToRooms(const ChatTokenAPIRespond& reply) {
  // The old rooms must be left before SetupRoomData, which overwrites the lists that name them.
  for (const auto& room : std::vector<std::string>(_defaultChatRoomIdList)) QuitChannel(room);
  for (const auto& room : std::vector<std::string>(_defaultEventRoomIdList)) QuitChannel(room);
  // Otherwise ReSetup would put the old channel's last message back on the widget's line.
  LastChatMessage.reset();
  SetupRoomData(reply);
  // The chat screen and the widget still show the old room: each new room's join brings them up
  // to date.
  auto reSetup = [] {
    if (CChatPage::IsInstanceExist()) CChatPage::Instance()->ReSetup();
    if (CL_ChatWidget* widget = CL_ChatWidget::Instance()) widget->ReSetup();
  };
  for (const auto& room : std::vector<std::string>(_defaultChatRoomIdList)) JoinChannel(room, reSetup);
  for (const auto& room : std::vector<std::string>(_defaultEventRoomIdList)) {
    autoJoinEventRooms_.insert(room);
    // Event rooms get the same flag as chat rooms, but their names go into the event set, so their
    // messages never become LastChatMessage.
    initFlags_.emplace(room, false);
    JoinRoom(room, false, nullptr);
  }
}

// Three answers: no value for a room that is not being joined, false while its history is awaited,
// true once it has been loaded or refused.
std::optional<bool> CSocketIOManager::InitFlag(const std::string& room) const {
  auto it = initFlags_.find(room);
  if (it == initFlags_.end()) return std::nullopt;
  return it->second;
}

// A room never seen on this device gives 0.
int32_t CSocketIOManager::StoredLastId(const std::string& room) {
  return CPlayerPrefs::GetPlayerPrefs(kCategory, LastIdKey(room), int32_t{0});
}

// Common entry for live and history messages. The message takes the name of the room it came
// through, which the duplicate check and the stored ids rely on.
void CSocketIOManager::QueueMessage(ProcessedMessage m, const std::string& room) {
  m.roomName = room;
  // A received text loses its size and quad tags before anything shows it as rich text (the
  // sender's cleaning is the sender's); its colour tags stay.
  m.textMessage = ChatUtils::RemoveSizeAndQuadTags(m.textMessage);
  while (queue_.size() >= static_cast<size_t>(MAX_MESSAGES)) DequeueMessage();
  // A message can come both live and with the history. The id alone is not enough, so the room is
  // compared too. Only messages still waiting are searched, not those already handed out.
  for (const auto& [ts, q] : queue_)
    if (q.id == m.id && q.roomName == m.roomName) return;
  // Copied out first: the order in which arguments are evaluated is not fixed, and the message is
  // moved in the same call.
  const int64_t ts = m.timestamp;
  queue_.emplace(ts, std::move(m));
}

// The queue must not be empty. Besides taking the front message, this updates LastMessage,
// LastChatMessage and the stored last id, so removing an entry in another way would leave them
// behind.
ProcessedMessage CSocketIOManager::DequeueMessage() {
  auto it = queue_.begin();
  ProcessedMessage m = std::move(it->second);
  queue_.erase(it);
  LastMessage = m;
  // Event rooms do not count here. Of two messages with the same timestamp, the later one out of
  // the queue wins.
  if (autoJoinChatRooms_.count(m.roomName) && (!LastChatMessage || LastChatMessage->timestamp <= m.timestamp))
    LastChatMessage = m;
  // The stored id only grows: with 120 stored, a late message 118 changes nothing. Moving it back
  // would make the next catch-up fetch messages again.
  if (StoredLastId(m.roomName) < m.id)
    CPlayerPrefs::SetPlayerPrefs(kCategory, LastIdKey(m.roomName), static_cast<int32_t>(m.id));
  return m;
}

void CSocketIOManager::Drain() {
  if (!ready_ || queue_.empty()) return;
  // The first batch waits until each flagged room has its history or a refusal, so that the rooms'
  // old messages go out together in queue order. After that, a room joined later does not stop the
  // flow.
  if (!allInitialised_) {
    bool all = true;
    for (const auto& [room, flag] : initFlags_) all = all && flag;
    if (!all) return;
    allInitialised_ = true;
  }
  // The limit spreads a long history over several frames, so one Update does not have to serve all
  // listeners at once.
  for (int32_t i = 0; i < MAX_MESSAGES_DEQUEUE_COUNT && !queue_.empty(); ++i) {
    ProcessedMessage m = DequeueMessage();
    auto& set = buffer_[m.roomName];
    // Stored before the listeners are called, so a listener that reads the buffer finds the
    // message there.
    set.insert(m);
    while (set.size() > static_cast<size_t>(MAX_MESSAGES_PER_CHANNEL)) set.erase(set.begin());
    OnRoomMessageDequeue.Invoke(m);
  }
}

// Null until a message of the room has been handed out. The pointer leads into buffer_, which
// ResetState clears, so it must not be kept beyond a logout.
const std::set<ProcessedMessage, CSocketIOManager::MessageTimeComparer>* CSocketIOManager::Buffer(const std::string& room) const {
  auto it = buffer_.find(room);
  return it == buffer_.end() ? nullptr : &it->second;
}
