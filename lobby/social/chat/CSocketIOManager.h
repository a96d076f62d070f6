#pragma once
// The long-lived chat channel manager, a component of the global manager's persistent object. It
// creates the ChatClient for the chat URL, logs in with the chat token, joins the default chat
// and event rooms and the player's guild room after every confirmed login, loads each room's
// history (the recent messages at the first join, what was missed at a later one) and passes every
// received message through one time-ordered queue. Once a frame, when every room has loaded, it
// drains at most 100 messages into a bounded buffer per room and to the listeners of
// OnRoomMessageDequeue, and remembers per room the newest id handed out (player-scoped key-value
// store), so that a re-join fetches only what was missed.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Event.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "lobby/social/chat/ChatClient.h"
#include "lobby/social/chat/ProcessedMessage.h"
#include "net/CGameServer_User.h"
#include "net/ChatChannelInfo.h"

namespace engine {
class SocketIOComponent;
}

class CSocketIOManager : public engine::MonoBehaviour {
 public:
  using ChatChannelInfo = ::ChatChannelInfo;
  using ChatTokenAPIRespond = CGameServer::CUser::CAPI_ChatToken::ChatTokenAPIRespond;

  static constexpr int32_t MAX_MESSAGES = 500;
  static constexpr int32_t MAX_MESSAGES_PER_CHANNEL = 100;
  static constexpr int32_t MAX_MESSAGES_DEQUEUE_COUNT = 100;
  static constexpr int32_t kMessageQueryLimit = 100;

  // Orders messages by time, then id; equal id, time, author and room are one message.
  struct MessageTimeComparer {
    bool operator()(const ProcessedMessage& a, const ProcessedMessage& b) const {
      if (a.timestamp != b.timestamp) return a.timestamp < b.timestamp;
      return a.id < b.id;
    }
  };

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // Set-up and login (after the game-server login and a chat-token request).
  static engine::IEnumerator SetupAndLoginChatSystem(ChatTokenAPIRespond reply, std::string userId);
  static void SetupRoomData(const ChatTokenAPIRespond& reply);
  void Setup(const std::string& url);
  bool Login(const std::string& userId, const std::string& token);
  // Resets the chat state, disconnects the chat client and drops it.
  bool Logout();
  void ResetState();
  bool IsAuthTokenValid() const;
  // A chat-token reply without reconnect: leaves the old default rooms and joins the reply's.
  void MoveToRooms(const ChatTokenAPIRespond& reply);

  // Rooms.
  void JoinChannel(const std::string& channelId, std::function<void()> cb);
  void QuitChannel(const std::string& channelId);
  void JoinGuildChannel();
  void QuitGuildChannel(int32_t guildId);
  void JoinRoom(const std::string& roomName, bool ignoreHistory, std::function<void()> cb);
  void LeaveRoom(const std::string& roomName);
  void RoomGetUserList(const std::string& roomName, std::function<void(std::vector<std::string>)> action,
                       ChatClient::ErrorCallback err);
  std::string GuildRoomId() const;

  // Messages.
  void RoomMessage(const std::string& text, std::function<void(int32_t)> action, ChatClient::ErrorCallback err);
  void RoomMessage(const std::string& roomName, const std::string& text, std::function<void(int32_t)> action,
                   ChatClient::ErrorCallback err);
  void MetaRoomMessage(const std::string& roomName, const std::string& metaMessage, std::function<void(int32_t)> action,
                       ChatClient::ErrorCallback err);
  void RoomMessage(const std::string& roomName, const std::string& text, const std::string& metaMessage,
                   std::function<void(int32_t)> action, ChatClient::ErrorCallback err);
  std::vector<ProcessedMessage> GetRecentMessageHistory() const;
  // Moves the player to another world channel (a chat-token request for that room number).
  engine::IEnumerator CoSwitchChannel(int32_t roomNumber);

  // Queueing and draining (Update drains once a frame).
  void QueueMessage(ProcessedMessage message, const std::string& room);
  void Drain();
  ProcessedMessage DequeueMessage();
  size_t QueuedCount() const { return queue_.size(); }
  const std::set<ProcessedMessage, MessageTimeComparer>* Buffer(const std::string& room) const;

  // Raised on the main thread for each message taken from the time-ordered queue.
  engine::Event<const ProcessedMessage&> OnRoomMessageDequeue;

  bool Ready() const { return ready_; }
  bool Connected() const { return connected_; }
  bool IsConnected() const { return connected_; }
  int LogoutCount() const { return logouts_; }
  // The icon a message is sent with: the presentation record of the favourite unit when the
  // player holds that unit, else the unit's id as it stands.
  static std::string IconIdOf(const std::string& favoriteUnit);
  ChatClient* Client() const { return client_.get(); }
  engine::SocketIOComponent* Socket() const;

  const std::vector<std::string>& DefaultEventRoomIds() const { return _defaultEventRoomIdList; }
  const std::vector<std::string>& DefaultChatRoomIds() const { return _defaultChatRoomIdList; }
  std::vector<std::string> _defaultEventRoomIdList;
  std::vector<std::string> _defaultChatRoomIdList;

  std::optional<ProcessedMessage> LastMessage, LastChatMessage;
  std::set<std::string> JoinedRoomList;
  std::map<std::string, ChatChannelInfo> JoinedRooms;
  std::string AuthToken;
  std::optional<int64_t> AuthTokenExpireTime;
  std::optional<int32_t> MaxChannelCount, RoomNumber;
  std::vector<ChatChannelInfo> DefaultChannelList;
  std::map<std::string, ChatChannelInfo> AllChannelInfos;
  // The room's init flag: false while its first history load is outstanding.
  std::optional<bool> InitFlag(const std::string& room) const;

 private:
  void InstallHooks();
  void OnLoginConfirmed(const std::string& event, const std::string& args);
  void OnLoginRejected(const std::string& event, const std::string& args);
  void OnJoined(const std::string& room, std::function<void()> cb);
  void CatchUp(const std::string& room, const ChatClient::HistoryInfo& h);
  void QueueHistory(const std::string& room, const std::vector<ProcessedMessage>& messages);
  void AddGuildChannelInfo(const std::string& room);
  static int32_t StoredLastId(const std::string& room);

  engine::Ref<engine::SocketIOComponent> socket_;
  std::shared_ptr<ChatClient> client_;
  std::string userId_;
  bool ready_ = false;
  bool connected_ = false;
  bool allInitialised_ = false;
  bool refreshing_ = false;
  int logouts_ = 0;
  int32_t lastMessageId_ = 0;
  std::set<std::string> autoJoinChatRooms_, autoJoinEventRooms_;
  std::map<std::string, bool> initFlags_;
  std::unordered_map<std::string, std::set<ProcessedMessage, MessageTimeComparer>> buffer_;
  // Priority by timestamp; equal timestamps leave in the order they came.
  std::multimap<int64_t, ProcessedMessage> queue_;
};
