/*
 * Joins two to four parts with one character between neighbours, in a single string per thread
 * that each join empties, refills and returns by value.
 */
#include "graphics/naming/Qv_StaticStringBuilder.h"

// The reference is good only until the next join on the same thread, which empties the same
// string. No argument of Append may refer to it, because it is cleared before the parts are read.
std::string& Qv_StaticStringBuilder::ClearedStringBuilder() {
  thread_local std::string builder;
  builder.clear();
  return builder;
}

std::string Qv_StaticStringBuilder::Append(const std::string& a, char s1, const std::string& b) {
  std::string& out = ClearedStringBuilder();
  out.append(a).push_back(s1);
  out.append(b);
  return out;
}

std::string Qv_StaticStringBuilder::Append(const std::string& a, char s1, const std::string& b, char s2,
                                           const std::string& c) {
  std::string& out = ClearedStringBuilder();
  out.append(a).push_back(s1);
  out.append(b).push_back(s2);
  out.append(c);
  return out;
}

std::string Qv_StaticStringBuilder::Append(const std::string& a, char s1, const std::string& b, char s2,
                                           const std::string& c, char s3, const std::string& d) {
  std::string& out = ClearedStringBuilder();
  out.append(a).push_back(s1);
  out.append(b).push_back(s2);
  out.append(c).push_back(s3);
  out.append(d);
  return out;
}
