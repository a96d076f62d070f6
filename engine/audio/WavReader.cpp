/*
 * Converts between the bytes of a 16-bit WAV file and interleaved float samples. Read walks the
 * chunks from byte 12 with one cursor, remembers the format chunk's values and finishes at the
 * first data chunk, so the format has to come first. ToClip moves what Read produced into a sound
 * clip, and Write builds a file that Read accepts back for supported rates, channels and lengths.
 * Numbers are put together byte by byte, so the host's byte order plays no part.
 */
#include "engine/audio/WavReader.h"

#include "engine/audio/AudioClipSound.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Does no bounds check: the caller must know that four bytes exist at this offset. The casts to
// uint8_t matter where char is signed, as a byte of 0xff would otherwise spread ones over the
// higher bits.
uint32_t WavU32(std::string_view b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint16_t WavU16(std::string_view b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}
void WavPut32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xffu));
}
void WavPut16(std::string& s, uint16_t v) {
  s.push_back(static_cast<char>(v & 0xffu));
  s.push_back(static_cast<char>(v >> 8));
}

}  // namespace

bool WavReader::Read(std::string_view bytes, WavData& out, std::string& error) {
  out = WavData();
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
    error = "not a RIFF WAVE file";
    return false;
  }
  bool haveFormat = false;
  uint16_t format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  size_t at = 12;
  // A chunk needs its full 8-byte header, so up to 7 stray bytes at the end are ignored.
  while (at + 8 <= bytes.size()) {
    const std::string_view id = bytes.substr(at, 4);
    const uint64_t size = WavU32(bytes, at + 4);
    const size_t body = at + 8;
    // The loop condition keeps body within the file, so the subtraction can't wrap, and no sum
    // with the file's own size value is needed.
    if (size > bytes.size() - body) {
      error = "chunk \"" + std::string(id) + "\" runs past the end of the file";
      return false;
    }
    if (id == "fmt ") {
      // The bit depth is the last field used, at bytes 14 and 15. Longer format chunks pass and
      // their extra bytes are skipped.
      if (size < 16) {
        error = "format chunk too short";
        return false;
      }
      format = WavU16(bytes, body);
      channels = WavU16(bytes, body + 2);
      rate = WavU32(bytes, body + 4);
      bits = WavU16(bytes, body + 14);
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) {
        error = "data chunk before the format chunk";
        return false;
      }
      // PCM (1), or the extensible form (0xFFFE) whose samples are plain PCM as well.
      if ((format != 1 && format != 0xFFFE) || bits != 16) {
        error = "only 16-bit PCM is read (format " + std::to_string(format) + ", " + std::to_string(bits) + " bits)";
        return false;
      }
      if (channels < 1 || channels > kMaxChannels || rate < 1 || rate > 384000) {
        error = "unsupported channels or sample rate";
        return false;
      }
      const size_t frameBytes = size_t{2} * channels;
      // channels is at least 1 here, so the division is defined. An incomplete last frame is
      // dropped: 10 bytes of stereo give 2 frames, and the last 2 bytes stay unread.
      const size_t frames = static_cast<size_t>(size) / frameBytes;
      if (frames > kMaxFrames) {
        error = "sound too long";
        return false;
      }
      out.frequency = static_cast<int32_t>(rate);
      out.channels = channels;
      out.samples.resize(frames * channels);
      for (size_t i = 0; i < out.samples.size(); ++i) {
        const auto v = static_cast<int16_t>(WavU16(bytes, body + 2 * i));
        // Dividing by 32768 makes -32768 exactly -1, while 32767 ends just below 1.
        out.samples[i] = static_cast<float>(v) / 32768.0f;
      }
      return true;
    }
    // Chunks are padded to an even size.
    at = body + static_cast<size_t>(size) + (size & 1u);
  }
  error = haveFormat ? "no data chunk" : "no format chunk";
  return false;
}

std::shared_ptr<AudioClip> WavReader::ToClip(std::string name, std::string_view bytes, std::string& error) {
  WavData data;
  if (!Read(bytes, data, error)) return nullptr;
  AudioClipSound sound;
  sound.frequency = data.frequency;
  sound.channels = data.channels;
  sound.samples = std::move(data.samples);
  return MakeSoundClip(std::move(name), std::move(sound));
}

std::string WavReader::Write(const WavData& data) {
  const auto channels = static_cast<uint16_t>(std::max(1, data.channels));
  const size_t bytes = data.samples.size() * 2;
  std::string s = "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 44 bytes of header less 8 is 36.
  WavPut32(s, static_cast<uint32_t>(36 + bytes));
  s += "WAVEfmt ";
  WavPut32(s, 16);
  WavPut16(s, 1);
  WavPut16(s, channels);
  WavPut32(s, static_cast<uint32_t>(data.frequency));
  WavPut32(s, static_cast<uint32_t>(data.frequency) * channels * 2);
  WavPut16(s, static_cast<uint16_t>(channels * 2));
  WavPut16(s, 16);
  s += "data";
  WavPut32(s, static_cast<uint32_t>(bytes));
  for (float f : data.samples) {
    // clamp would let a NaN through, and lround has no defined result for one. Infinities become
    // silence as well, not full scale.
    const float c = std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
    // Scaling by 32767 keeps 1.0 within int16_t, where 32768 would not fit. For example, 0.5 gives
    // 16383.5, rounds to 16384 and reads back as 0.5.
    WavPut16(s, static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0f))));
  }
  return s;
}

}  // namespace engine
