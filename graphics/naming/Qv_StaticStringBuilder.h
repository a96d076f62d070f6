#pragma once
// The one text builder the asset-name rules join their parts with: cleared and reused for every
// name, so building names allocates nothing once it has grown. One per thread.
#include <string>

class Qv_StaticStringBuilder {
 public:
  // The builder, emptied.
  static std::string& ClearedStringBuilder();
  static std::string Append(const std::string& a, char s1, const std::string& b);
  static std::string Append(const std::string& a, char s1, const std::string& b, char s2, const std::string& c);
  static std::string Append(const std::string& a, char s1, const std::string& b, char s2, const std::string& c, char s3,
                            const std::string& d);
};
