// The socket.io packet texts and the event envelope: the login packet, packets read back with
// their namespace, acknowledgement id and payload, envelopes that open to the compact event
// array and differ between two sends of it, and texts that are no packet or no envelope.
#include "engine/net/SocketIOPacket.h"

#include <gtest/gtest.h>

namespace socketiopackettest {

namespace sio = engine::socketio;

// The query goes in without any escaping, so its caller has to encode it. A blank one must not
// leave an empty "/?" behind.
TEST(SocketIOPacketTest, TheLoginPacketCarriesTheQueryAsItIs) {
  EXPECT_EQ(sio::ConnectPacket("userName=U&token=T"), "40/?userName=U&token=T,");
  EXPECT_EQ(sio::ConnectPacket(""), "40");
  EXPECT_EQ(sio::ConnectPacket("  "), "40");
  // The digits run together: 4 for a message, 3 for an acknowledgement, 7 for the id.
  EXPECT_EQ(sio::MessagePacket(sio::SioType::Ack, 7, R"([null,1])"), R"(437[null,1])");
  EXPECT_EQ(sio::MessagePacket(sio::SioType::Event, std::nullopt, R"(["a"])"), R"(42["a"])");
}

// The login packet read back shows its query as part of the namespace, because a namespace runs up
// to the comma. In the binary case the 1 before "-" is the attachment count and must not turn up
// as an id.
TEST(SocketIOPacketTest, PacketsAreReadWithTheirParts) {
  struct Case {
    const char* text;
    sio::EioType eio;
    sio::SioType sio;
    const char* nsp;
    std::optional<int64_t> ack;
    const char* data;
  } cases[] = {
      {R"(0{"sid":"x"})", sio::EioType::Open, sio::SioType::Event, "/", std::nullopt, R"({"sid":"x"})"},
      {"2", sio::EioType::Ping, sio::SioType::Event, "/", std::nullopt, ""},
      {"40", sio::EioType::Message, sio::SioType::Connect, "/", std::nullopt, ""},
      {"40/?userName=U&token=T,", sio::EioType::Message, sio::SioType::Connect, "/?userName=U&token=T", std::nullopt, ""},
      {R"(4212["roomJoin","r"])", sio::EioType::Message, sio::SioType::Event, "/", 12, R"(["roomJoin","r"])"},
      {R"(43/chat,7[null,1])", sio::EioType::Message, sio::SioType::Ack, "/chat", 7, "[null,1]"},
      {R"(451-["b",{"_placeholder":true}])", sio::EioType::Message, sio::SioType::BinaryEvent, "/", std::nullopt,
       R"(["b",{"_placeholder":true}])"},
  };
  for (const auto& c : cases) {
    auto p = sio::Parse(c.text);
    ASSERT_TRUE(p) << c.text;
    EXPECT_EQ(p->eio, c.eio) << c.text;
    // The other Engine.IO types carry no such parts; Parse leaves them at their defaults, so only
    // the data is compared.
    if (c.eio == sio::EioType::Message) {
      EXPECT_EQ(p->sio, c.sio) << c.text;
      EXPECT_EQ(p->nsp, c.nsp) << c.text;
      EXPECT_EQ(p->ackId, c.ack) << c.text;
    }
    EXPECT_EQ(p->data, c.data) << c.text;
  }
  // "x" and "7" have no known first digit, and "4", "4x" and "48" lack a valid second one. "45-[]"
  // has no attachment count, and the last text has a 16-digit id, one more than is accepted.
  for (const char* bad : {"", "x", "7", "4", "4x", "48", "45-[]", "421234567890123456[]"}) EXPECT_FALSE(sio::Parse(bad)) << bad;
}

TEST(SocketIOPacketTest, AnEnvelopeOpensToTheCompactArrayAndDiffersBetweenTwoSends) {
  const std::string array = R"(["roomJoin","default_0"])";
  const std::string a = sio::Seal(array), b = sio::Seal(array);
  // The prefix is compared with its space after the comma, since Seal writes the array by hand and
  // not through the JSON library.
  ASSERT_EQ(a.rfind(R"(["en", ")", 0), 0u) << a;
  EXPECT_NE(a, b) << "a fresh key and vector per packet";
  EXPECT_EQ(sio::Open(a), array);
  EXPECT_EQ(sio::Open(b), array);
  // Each text fails at a different check: no JSON, three elements instead of four, another tag, a
  // ciphertext of 3 bytes that is no whole block, and elements that are not strings. In the
  // fourth, key and vector do have their 16 bytes, so only the ciphertext is at fault.
  for (const std::string& bad : {std::string("not json"), std::string(R"(["en","a","b"])"), std::string(R"(["xx","AAAA","AAAA","AAAA"])"),
                                 std::string(R"(["en", "AAAAAAAAAAAAAAAAAAAAAA==","AAAAAAAAAAAAAAAAAAAAAA==","AAAA"])"),
                                 std::string(R"(["en", 1, 2, 3])")})
    EXPECT_FALSE(sio::Open(bad)) << bad;
}

}  // namespace socketiopackettest
