#pragma once
// The thin client of the chat service: logs in with a user id and a chat token, sends the room
// requests with their acknowledgements [error, result] and turns the service's events into typed
// callbacks. It keeps no room state (CSocketIOManager does). Everything runs on the main thread,
// from the socket.io component's once-a-frame dispatch.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/net/SocketIOComponent.h"
#include "lobby/social/chat/ProcessedMessage.h"

class ChatClient : public std::enable_shared_from_this<ChatClient> {
 public:
  struct HistoryInfo {
    int64_t historyMaxGetMessages = 0, historyMaxSize = 0, historySize = 0, lastMessageId = 0;
  };
  using DirectMessageCallback = std::function<void(const ProcessedMessage&)>;
  using RoomMessageCallback = std::function<void(const std::string& room, const ProcessedMessage&)>;
  using RoomUserJoinedCallback = std::function<void(const std::string& room, const std::string& user)>;
  using RoomUserLeftCallback = RoomUserJoinedCallback;
  // The service's error value as compact JSON ("null" when the request was not sent).
  using ErrorCallback = std::function<void(const std::string& error)>;
  using SocketEvent = std::function<void(const std::string& name, const std::string& args)>;

  // Keeps the socket.io component, gives it the URL and starts, on the global manager, the step
  // task that installs the lifecycle hooks once the component is ready.
  static std::shared_ptr<ChatClient> Create(engine::SocketIOComponent* socket, std::string url);

  bool Ready() const { return ready_; }
  ProcessedMessage LastMessage;
  std::string LastRoom;

  bool Connect(const std::string& userId, const std::string& token);
  bool Disconnect();

  void RoomJoin(const std::string& room, std::function<void(int32_t)> ok, ErrorCallback err);
  void RoomLeave(const std::string& room, std::function<void(int32_t)> ok, ErrorCallback err);
  void RoomRecentHistory(const std::string& room, std::function<void(std::vector<ProcessedMessage>)> ok, ErrorCallback err);
  void RoomHistoryGet(const std::string& room, int64_t id, int64_t limit, std::function<void(std::vector<ProcessedMessage>)> ok,
                      ErrorCallback err);
  void RoomHistoryInfo(const std::string& room, std::function<void(HistoryInfo)> ok, ErrorCallback err);
  void RoomMessage(const std::string& room, const std::string& text, const std::string& authorName, const std::string& titleId,
                   const std::string& iconId, const std::string& metaMessage, std::function<void(int32_t)> ok, ErrorCallback err);
  void RoomGetUserList(const std::string& room, std::function<void(std::vector<std::string>)> ok, ErrorCallback err);

  // The raw emits, handed straight to the socket.io component: data is one JSON value (an array
  // is spread into arguments), and the raw acknowledgement handler receives the whole
  // acknowledgement array as compact JSON. Dropped, like every emit, while the socket is down.
  using RawAck = std::function<void(const std::string& ackArray)>;
  void Emit(const std::string& event);
  void Emit(const std::string& event, RawAck ack);
  void Emit(const std::string& event, const std::string& dataJson);
  void Emit(const std::string& event, const std::string& dataJson, RawAck ack);

  // The acknowledged emit: data is one JSON value (an array is spread into arguments). ok gets
  // the acknowledgement's result as compact JSON.
  void Emit(const std::string& event, const std::string& dataJson, std::function<void(const std::string& result)> ok,
            ErrorCallback err);

  void AddEventHook(const std::string& event, SocketEvent hook);
  void OnDirectMessage(DirectMessageCallback cb) { direct_.push_back(std::move(cb)); }
  void OnRoomMessage(RoomMessageCallback cb) { room_.push_back(std::move(cb)); }
  void OnRoomUserJoined(RoomUserJoinedCallback cb) { joined_.push_back(std::move(cb)); }
  void OnRoomUserLeft(RoomUserLeftCallback cb) { left_.push_back(std::move(cb)); }

  // The outgoing message object, keys in their order.
  static std::string MessageJson(const std::string& text, const std::string& authorName, const std::string& titleId,
                                 const std::string& iconId, const std::string& metaMessage);
  // A message of the service from its JSON text; none (logged) when it is no object or a member
  // has the wrong type.
  static std::optional<ProcessedMessage> ReadMessage(const std::string& json);

 private:
  ChatClient() = default;
  // The data's arguments as a compact JSON array, and whether the socket can take them now.
  static std::string Arguments(const std::string& dataJson);
  bool CanSend(const std::string& event) const;
  void InstallHooks();

  engine::Ref<engine::SocketIOComponent> socket_;
  bool ready_ = false;
  std::vector<DirectMessageCallback> direct_;
  std::vector<RoomMessageCallback> room_;
  std::vector<RoomUserJoinedCallback> joined_, left_;
};
