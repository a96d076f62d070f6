#pragma once
// Description texts with placeholders "|@name:path@|" filled from a data object: the path is a
// list of steps separated by ">", each an index or a key.
#include <string>
#include <string_view>
#include <vector>

class CSON;

class CParametricString {
 public:
  // The text with every placeholder replaced by the value at its path. Reading the path uses the
  // inserting readers of CSON, so missing keys or indices are left behind as NONE elements.
  static std::string ReadParametricString(std::string_view parametricString, CSON& cson);
  // The text of the value reached from step index on.
  static std::string recursiveQuery(size_t index, const std::vector<std::string>& query, CSON& cson);
};
