// The reading of arbitrary chat frames: a packet or none, an envelope's content or none, never a
// crash, on either side of the chat.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/net/SocketIOPacket.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto packet = engine::socketio::Parse(text)) (void)engine::socketio::Open(packet->data);
  (void)engine::socketio::Open(text);
  return 0;
}
