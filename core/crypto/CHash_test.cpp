/*
 * Compares digests with known MD5 values, including the empty text and a multi-byte one, which is
 * hashed as its UTF-8 bytes.
 */
#include "core/crypto/CHash.h"

#include <gtest/gtest.h>

TEST(CHashTest, Md5OfTheUtf8BytesAsLowerCaseHex) {
  struct Case {
    std::string text, hex;
  };
  for (const auto& c : std::vector<Case>{
           {"", "d41d8cd98f00b204e9800998ecf8427e"},
           {"abc", "900150983cd24fb0d6963f7d28e17f72"},
           {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
           {"中文", "a7bac2239fcdcb3a067903d8077c4a07"},
       }) {
    EXPECT_EQ(CHash::GetMd5Hash(c.text), c.hex) << c.text;
  }
}
