#pragma once
// A test of the chat channel end to end, without the lobby's chat pages: beside a scene object
// "SocketIO" with its socket.io component it logs in to the chat service, joins one room, writes
// the room's recent history and every room and direct message into an on-screen transcript, and
// sends a fixed greeting from a button.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {
class SocketIOComponent;
}
class ChatClient;
struct ProcessedMessage;

class TestSocketIO : public engine::MonoBehaviour {
 public:
  static constexpr const char* kSocketObjectName = "SocketIO";
  static constexpr const char* kGreeting = "Hello world!";
  static constexpr const char* kAuthorName = "TS";
  static constexpr size_t kInputLimit = 1000;
  static constexpr size_t kTranscriptLimit = 5000;

  // The login: the chat service's user name and a token it accepts for that user. They are
  // settings, never built in: the service takes only a token it handed out itself.
  std::string userName = "user1";
  std::string loginToken;
  // The room joined once the login is confirmed.
  std::string joinRoom = "default";

  std::string stringToEdit = "Hello World";
  std::shared_ptr<ChatClient> _client;
  engine::Ref<engine::SocketIOComponent> _socket;
  bool _logined = false;
  std::string _roomName;
  std::string _receivedMessages;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(TestSocketIO, userName), CLIENT_FIELD(TestSocketIO, joinRoom),
                             CLIENT_FIELD(TestSocketIO, stringToEdit)};
  }

  // The transcript's lines, each ending in a line feed.
  static std::string RoomLine(const std::string& room, const ProcessedMessage& m);
  static std::string DirectLine(const ProcessedMessage& m);
  // A socket event as the handlers log it: its name, a blank and its payload's JSON text.
  static std::string EventText(const std::string& event, const std::string& payload);

  // The "Submit" button: sends the greeting to the joined room once the join is acknowledged;
  // before that it sends nothing. Tells whether it sent.
  bool Submit();

  // Handlers of socket events.
  void OnLoginRejected(const std::string& event, const std::string& payload);
  void OnLoginConfirmed(const std::string& event, const std::string& payload);
  void OnRoomMessage(const std::string& room, const ProcessedMessage& m);
  void OnDirectMessage(const ProcessedMessage& m);
  // Not hooked by the start; a scene or a developer hooks them to socket events as needed.
  void OnOpen(const std::string& event, const std::string& payload);
  void OnConnect(const std::string& event, const std::string& payload);
  void OnBoop(const std::string& event, const std::string& payload);
  void OnError(const std::string& event, const std::string& payload);
  void OnClose(const std::string& event, const std::string& payload);
  // Emits "beep" after 1 s, 3 s more, 2 s more, then twice one frame later. Started by nothing.
  engine::IEnumerator BeepBoop();

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnGUI();
  int32_t guiHandler_ = 0;
};
