#pragma once
// The text packets of socket.io over Engine.IO revision 3, and the envelope the client wraps its
// event arrays in.
//
// A packet is one digit of the Engine.IO type (0 open, 1 close, 2 ping, 3 pong, 4 message,
// 5 upgrade, 6 noop); a message adds one digit of the socket.io type (0 CONNECT, 1 DISCONNECT,
// 2 EVENT, 3 ACK, 4 ERROR, 5 BINARY_EVENT, 6 BINARY_ACK), for the binary types the attachment
// count and "-", the namespace and "," when it is not "/", the acknowledgement id when there is
// one, and the JSON payload when there is one.
//
// The envelope: the event's compact JSON array enciphered with AES-128-CBC (PKCS#7) under a
// fresh random key and vector, sent as ["en", "K","I","C"] (each in standard Base64). The key
// travels beside its ciphertext, so the envelope hides nothing from a reader of the wire; the
// secrecy of the channel is TLS's.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::socketio {

enum class EioType : int32_t { Open = 0, Close = 1, Ping = 2, Pong = 3, Message = 4, Upgrade = 5, Noop = 6 };
enum class SioType : int32_t { Connect = 0, Disconnect = 1, Event = 2, Ack = 3, Error = 4, BinaryEvent = 5, BinaryAck = 6 };

struct Packet {
  EioType eio = EioType::Message;
  // Only for a message.
  SioType sio = SioType::Event;
  int32_t attachments = 0;
  std::string nsp = "/";
  std::optional<int64_t> ackId;
  // The JSON payload of a message (empty when none); for the other Engine.IO types, their data.
  std::string data;
};

// The packet of a text frame, or none when the text is no packet (an unknown type digit, a
// message without its socket.io type, an acknowledgement id out of range).
std::optional<Packet> Parse(std::string_view text);

// The CONNECT of the namespace "/" with the login query: "40/?" + query + ",", or "40" when the
// query is blank.
std::string ConnectPacket(std::string_view query);
// An EVENT or ACK message on "/" with its id (none: no id) and its JSON payload.
std::string MessagePacket(SioType type, std::optional<int64_t> ackId, std::string_view json);

// The envelope of an event's compact JSON array, with a fresh key and vector.
std::string Seal(std::string_view compactArray);
// The compact JSON array inside an envelope, or none when the payload is no envelope or does not
// decipher.
std::optional<std::string> Open(std::string_view payload);

}  // namespace engine::socketio
