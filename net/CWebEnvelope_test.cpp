/*
 * Pins the envelope's layout byte by byte, so that a change which would break the agreement
 * between client and server shows up here. It also feeds the reader damaged envelopes and takes a
 * form through JSON and back. Keys and IVs are short plain texts, as the envelope does not look
 * inside them.
 */
#include "net/CWebEnvelope.h"

#include <gtest/gtest.h>

namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

TEST(CWebEnvelope, WritesTheExactBytes) {
  CWebEnvelope::Parts parts;
  parts.wrappedKey = "AB";
  parts.wrappedIv = "C";
  parts.body = Bytes({0xF0, 0x00, 0x7F});
  // Version 4 bytes, key 4 + 2, IV 4 + 1: 15 in all, the length that opens the envelope below.
  std::vector<uint8_t> header = Bytes({1, 0, 0, 0, 2, 0, 0, 0, 'A', 'B', 1, 0, 0, 0, 'C'});
  EXPECT_EQ(CWebEnvelope::WriteHeader(1, "AB", "C"), header);

  std::vector<uint8_t> expected = Bytes({15, 0, 0, 0});
  expected.insert(expected.end(), header.begin(), header.end());
  for (int b : {3, 0, 0, 0, 0xF0, 0x00, 0x7F}) expected.push_back(static_cast<uint8_t>(b));
  EXPECT_EQ(CWebEnvelope::Write(parts), expected);

  // Lengths are little-endian 32-bit: a 300-byte body is 2C 01 00 00.
  parts.body.assign(300, 0x11);
  std::vector<uint8_t> big = CWebEnvelope::Write(parts);
  // The body length starts at offset 19, after the header's 4-byte length and its 15 bytes.
  EXPECT_EQ(std::vector<uint8_t>(big.begin() + 19, big.begin() + 23), Bytes({0x2C, 0x01, 0, 0}));

  CWebEnvelope::Parts read = CWebEnvelope::Read(big);
  EXPECT_EQ(read.version, 1);
  EXPECT_EQ(read.wrappedKey, "AB");
  EXPECT_EQ(read.wrappedIv, "C");
  EXPECT_EQ(read.body, parts.body);
}

TEST(CWebEnvelope, RejectsMalformedEnvelopes) {
  std::vector<uint8_t> good = CWebEnvelope::Write({1, "key", "iv", Bytes({1, 2, 3, 4})});
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // Some cases have a sound outer layout and fail only inside the header: its 2 bytes are too few
  // for a version, the key's length is -1, or byte 9 follows the IV within a header of 13.
  std::vector<Case> cases = {
      {"empty", {}},
      {"truncated length", Bytes({5, 0})},
      {"truncated body", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"trailing byte", [&] { auto b = good; b.push_back(0); return b; }()},
      {"negative header", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0})},
      {"huge header", Bytes({0xFF, 0xFF, 0xFF, 0x7F})},
      {"header too short", Bytes({2, 0, 0, 0, 1, 0, 0, 0, 0, 0})},
      {"null key text", Bytes({12, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0})},
      {"bytes after the IV", Bytes({13, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0})},
  };
  for (const auto& c : cases) EXPECT_THROW(CWebEnvelope::Read(c.bytes), CWebEnvelope::FormatError) << c.name;
}

TEST(CWebEnvelope, FormJsonIsAnObjectOfTextsInKeyOrder) {
  EXPECT_EQ(CWebEnvelope::FormJson({}), "{}");
  // The entries are given out of order on purpose. The three UTF-8 bytes of name are one
  // character, U+5251, which is written as an ASCII escape and must come back as the same bytes.
  CWebEnvelope::Form form{{"b", "2"}, {"a", "say \"hi\""}, {"name", "\xE5\x89\x91"}};
  std::string json = CWebEnvelope::FormJson(form);
  EXPECT_EQ(json, "{\"a\":\"say \\\"hi\\\"\",\"b\":\"2\",\"name\":\"\\u5251\"}");
  EXPECT_EQ(CWebEnvelope::ReadFormJson(json), form);

  for (const char* bad : {"[]", "{\"a\":1}", "{\"a\":null}", "{\"a\":{}}", "not json", ""})
    EXPECT_THROW(CWebEnvelope::ReadFormJson(bad), CWebEnvelope::FormatError) << bad;
}

}  // namespace
