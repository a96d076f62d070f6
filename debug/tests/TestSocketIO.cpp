/*
 * Logs in to the chat service, joins one room and collects messages in a transcript drawn on
 * screen. Start finds the socket, creates the client and hooks its events; a confirmed login joins
 * the room, and the join's callback sets _logined and asks for the history. History lines and live
 * messages go into the same string, _receivedMessages, which OnGUI shows. Submit depends on
 * _logined, so it sends nothing until the join has been acknowledged.
 */
#include "debug/tests/TestSocketIO.h"

#include <nlohmann/json.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/net/SocketIOComponent.h"
#include "engine/object/GameObject.h"
#include "engine/ui/GUI.h"
#include "lobby/social/chat/ChatClient.h"
#include "lobby/social/chat/ProcessedMessage.h"

namespace {
void SocketTestLog(const std::string& what, const std::string& event, const std::string& payload) {
  engine::Debug::Log("[SocketIO] " + what + " received: " + TestSocketIO::EventText(event, payload));
}
std::shared_ptr<engine::WaitForSeconds> SocketTestWait(float s) { return std::make_shared<engine::WaitForSeconds>(s); }
}  // namespace

// The message text goes in unchanged, so one that contains a line feed takes up more than one line
// of the transcript.
std::string TestSocketIO::RoomLine(const std::string& room, const ProcessedMessage& m) {
  return "RM/" + room + "$ (" + std::to_string(m.id) + ")[" + std::to_string(m.timestamp) + "] " + m.author + ": " +
         m.textMessage + "\n";
}

std::string TestSocketIO::DirectLine(const ProcessedMessage& m) {
  return "DM$ (" + std::to_string(m.id) + ")[" + std::to_string(m.timestamp) + "] " + m.author + ": " + m.textMessage + "\n";
}

std::string TestSocketIO::EventText(const std::string& event, const std::string& payload) { return event + " " + payload; }

void TestSocketIO::Start() {
  engine::GameObject* holder = engine::GameObject::Find(kSocketObjectName);
  engine::SocketIOComponent* socket = holder ? holder->GetComponent<engine::SocketIOComponent>() : nullptr;
  // On this path _client stays null, which makes Submit return false later on.
  if (!socket) {
    engine::Debug::LogError("[SocketIO] no scene object \"SocketIO\" with a socket.io component: the test cannot start");
    return;
  }
  _socket = engine::Ref<engine::SocketIOComponent>(socket);
  _client = ChatClient::Create(socket, socket->Client().Url());
  _client->Connect(userName, loginToken);
  // The callbacks capture a Ref and test it on each call instead of capturing this, because the
  // client may call them after the component is gone.
  const engine::Ref<TestSocketIO> self(this);
  _client->AddEventHook("loginRejected", [self](const std::string& e, const std::string& a) {
    if (self) self->OnLoginRejected(e, a);
  });
  _client->AddEventHook("loginConfirmed", [self](const std::string& e, const std::string& a) {
    if (self) self->OnLoginConfirmed(e, a);
  });
  _client->OnRoomMessage([self](const std::string& room, const ProcessedMessage& m) {
    if (self) self->OnRoomMessage(room, m);
  });
  _client->OnDirectMessage([self](const ProcessedMessage& m) {
    if (self) self->OnDirectMessage(m);
  });
}

void TestSocketIO::OnLoginRejected(const std::string& event, const std::string& payload) {
  SocketTestLog("loginRejected", event, payload);
}

void TestSocketIO::OnLoginConfirmed(const std::string& event, const std::string& payload) {
  SocketTestLog("loginConfirmed", event, payload);
  if (!_client) return;
  // The room is fixed here: a later change to joinRoom does not redirect the history request or
  // Submit until another login is confirmed.
  _roomName = joinRoom;
  const engine::Ref<TestSocketIO> self(this);
  _client->RoomJoin(
      _roomName,
      [self](int32_t result) {
        if (!self || !self->_client) return;
        engine::Debug::Log(std::to_string(result));
        // Set before the history is requested, so Submit already works while the history is still
        // on its way.
        self->_logined = true;
        // The lines are appended from the history's last entry to its first: entries a, b, c
        // become the lines c, b, a. Live messages that arrived before the history stay above it.
        self->_client->RoomRecentHistory(
            self->_roomName,
            [self](std::vector<ProcessedMessage> history) {
              if (!self) return;
              // The history comes newest first; the transcript reads it from its last entry.
              for (auto it = history.rbegin(); it != history.rend(); ++it)
                self->_receivedMessages += RoomLine(self->_roomName, *it);
            },
            nullptr);
      },
      nullptr);
}

void TestSocketIO::OnRoomMessage(const std::string& room, const ProcessedMessage& m) { _receivedMessages += RoomLine(room, m); }

void TestSocketIO::OnDirectMessage(const ProcessedMessage& m) { _receivedMessages += DirectLine(m); }

bool TestSocketIO::Submit() {
  if (!_logined || !_client) return false;
  // Sends kGreeting, not the text in stringToEdit, and adds nothing to the transcript itself; the
  // line appears once the message comes back through OnRoomMessage.
  _client->RoomMessage(
      _roomName, kGreeting, kAuthorName, "", "", "", [](int32_t id) { engine::Debug::Log(std::to_string(id)); }, nullptr);
  return true;
}

void TestSocketIO::OnOpen(const std::string& event, const std::string& payload) { SocketTestLog("Open", event, payload); }
void TestSocketIO::OnConnect(const std::string& event, const std::string& payload) { SocketTestLog("Connect", event, payload); }
void TestSocketIO::OnError(const std::string& event, const std::string& payload) { SocketTestLog("Error", event, payload); }
void TestSocketIO::OnClose(const std::string& event, const std::string& payload) { SocketTestLog("Close", event, payload); }

void TestSocketIO::OnBoop(const std::string& event, const std::string& payload) {
  SocketTestLog("Boop", event, payload);
  if (payload.empty()) return;
  // Parsing runs with exceptions off: malformed text gives a discarded value, which is neither
  // array nor object, so the THIS line is logged with no text after it.
  nlohmann::json data = nlohmann::json::parse(payload, nullptr, false);
  // The socket hands an event's arguments as one array; the payload is its first.
  if (data.is_array() && !data.empty()) data = data[0];
  std::string text;
  // A string is logged without its quotes and any other value as JSON text: {"this":"that"} gives
  // that, {"this":5} gives 5.
  if (data.is_object() && data.contains("this")) text = data["this"].is_string() ? data["this"].get<std::string>() : data["this"].dump();
  const std::string rule(53, '#');
  engine::Debug::Log(rule);
  engine::Debug::Log("THIS: " + text);
  engine::Debug::Log(rule);
}

engine::IEnumerator TestSocketIO::BeepBoop() {
  auto first = SocketTestWait(1.0f), second = SocketTestWait(3.0f), third = SocketTestWait(2.0f);
  // _socket is tested at each beat, since it is null until Start has found the socket and the
  // coroutine runs over several seconds.
  auto beep = [this] {
    if (_socket) _socket->Client().Emit("beep", "[]");
  };
  co_yield first;
  beep();
  co_yield second;
  beep();
  co_yield third;
  beep();
  co_yield nullptr;
  beep();
  beep();
}

void TestSocketIO::OnEnable() {
  // An id of 0 means no handler is registered, so the test keeps a second one from being added and
  // the window from being drawn twice.
  if (!guiHandler_) guiHandler_ = engine::GUI::AddHandler([this] { OnGUI(); });
}

void TestSocketIO::OnDisable() {
  // The handler captures a bare this, so it has to be removed here; clearing the id lets the next
  // OnEnable register again.
  if (guiHandler_) engine::GUI::RemoveHandler(guiHandler_);
  guiHandler_ = 0;
}

void TestSocketIO::OnGUI() {
  // The field returns the text after editing, cut at kInputLimit, and it must be stored back or
  // typed characters would be lost at the next draw.
  stringToEdit = engine::GUI::TextField(engine::Rect(10, 10, 600, 30), stringToEdit, kInputLimit);
  if (engine::GUI::Button(engine::Rect(10, 50, 50, 30), "Submit")) Submit();
  // What the area returns is not kept: the transcript only grows from the chat.
  (void)engine::GUI::TextArea(engine::Rect(10, 100, 600, 400), _receivedMessages, kTranscriptLimit);
}

CLIENT_REGISTER_COMPONENT(TestSocketIO);
