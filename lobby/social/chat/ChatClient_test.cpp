// The chat client's bytes on the wire, as a bare WebSocket peer on loopback receives them: a
// room message leaves as one object whose keys stand in the order of the chat's wire form, not
// re-sorted on its way through the socket.io client.
#include "lobby/social/chat/ChatClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/SocketIOComponent.h"
#include "engine/net/SocketIOPacket.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "server/ChatSocketServer.h"

namespace chatclienttest {

namespace sio = engine::socketio;

class ChatClientWireTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    server::ChatSocketServer::Handlers h;
    h.open = [this](server::ChatSocketServer::ConnectionId id) {
      wire_.Send(id, R"(0{"sid":"w","upgrades":[],"pingInterval":25000,"pingTimeout":60000})");
    };
    h.message = [this](server::ChatSocketServer::ConnectionId id, const std::string& text) {
      if (text.rfind("40", 0) == 0) {
        wire_.Send(id, "40");
        return;
      }
      std::lock_guard lock(mutex_);
      frames_.push_back(text);
    };
    ASSERT_TRUE(wire_.Start("127.0.0.1", 0, h, 1000));
  }
  void TearDown() override {
    wire_.Stop();
    EngineFixture::TearDown();
  }
  // Steps frames until done, letting the network run (the bound only ends a broken test).
  bool Until(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  std::vector<std::string> Frames() {
    std::lock_guard lock(mutex_);
    return frames_;
  }

  server::ChatSocketServer wire_{"", "", 64 * 1024};
  std::mutex mutex_;
  std::vector<std::string> frames_;
};

TEST_F(ChatClientWireTest, ARoomMessageKeepsTheKeysOfItsWireFormInOrder) {
  engine::GameObject* go = engine::GameObject::Create("ChatSocket");
  auto* socket = go->AddComponent<engine::SocketIOComponent>();
  auto chat = ChatClient::Create(socket, "ws://127.0.0.1:" + std::to_string(wire_.Port()) + "/socket.io/?EIO=3&transport=websocket");
  ASSERT_TRUE(Until([&] { return chat->Ready(); }));
  ASSERT_TRUE(chat->Connect("7", "token"));
  ASSERT_TRUE(Until([&] { return socket->Client().IsConnected(); }));
  chat->RoomMessage("default_0", "hi", "Ann", "_Title_1", "icon_Unit_Aria", "", nullptr, nullptr);
  ASSERT_TRUE(Until([&] { return !Frames().empty(); }));
  auto packet = sio::Parse(Frames().front());
  ASSERT_TRUE(packet);
  auto inner = sio::Open(packet->data);
  ASSERT_TRUE(inner) << "the event leaves in its envelope";
  EXPECT_EQ(*inner,
            R"(["roomMessage","default_0",{"textMessage":"hi","authorName":"Ann","titleId":"_Title_1",)"
            R"("iconId":"icon_Unit_Aria","metaMessage":"","version":[1,0]}])");
  engine::Object::Destroy(go);
  Step();
}

}  // namespace chatclienttest
