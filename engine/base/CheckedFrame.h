#pragma once
// The integrity frame of our own file formats: a 16-byte header (four magic bytes, the format's
// version, the body's length and the CRC-32 of the body, little-endian) before the body. A file
// that was cut short, grown or changed in any byte is refused before its body is parsed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class CheckedFrame {
 public:
  static constexpr size_t kHeaderSize = 16;

  // The framed bytes of a body; magic is four characters.
  static std::string Seal(std::string_view magic, uint32_t version, std::string_view body);
  // Points body at the framed body; false with a reason when the magic, version, length or
  // checksum do not match.
  static bool Open(std::string_view bytes, std::string_view magic, uint32_t version, std::string_view& body, std::string& error);
  // Whether the bytes start with the magic (to tell a framed file from an older plain one).
  static bool HasMagic(std::string_view bytes, std::string_view magic);

  static uint32_t Crc32(std::string_view bytes);
};

}  // namespace engine
