#pragma once
// Cuts a section's JSON object into a small remainder and the entries of its large lists, so a
// writer can parse a section of a thousand entries a few at a time over several frames instead
// of all in one. Only the structure is followed here (strings, nesting, commas); each piece is
// then read by the data object's own reader, which checks it. Anything this cut does not follow
// with certainty (an escaped or repeated list key, deep nesting, text after the object, a broken
// string) yields no cut, and the caller reads the whole text at once as before.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class SectionListSpans {
 public:
  struct List {
    std::string key;
    std::vector<std::string_view> entries;  // the raw text of each entry, in order
  };
  // The object with every cut list written as an empty list, and the cut lists in the order of
  // the keys asked for; a list key that is missing has no entry here. The spans point into the
  // text given to Cut, which must outlive them.
  std::string remainder;
  std::vector<List> lists;

  // Nesting beyond this depth is left to the whole-text reader, which has its own limit.
  static constexpr int kMaxDepth = 32;

  static std::optional<SectionListSpans> Cut(std::string_view json, const std::vector<std::string_view>& listKeys);
};
