#pragma once
// MD5 digest of a text as lower-case hex. Main thread only: the digest object is shared.
#include <string>
#include <string_view>

class CHash {
 public:
  static std::string GetMd5Hash(std::string_view text);
};
