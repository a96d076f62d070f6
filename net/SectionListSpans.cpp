/*
 * Walks a JSON object once from front to back without building a tree. Cut drives a Cutter over
 * the text, copies the members it leaves alone into the remainder, and notes where each entry of a
 * wanted list begins and ends. The entries stay views into the caller's text, while the remainder
 * and the list keys are copies. Numbers and words are only delimited and brackets only counted, so
 * a cut that succeeds does not prove the pieces valid. The first step that fails gives up the
 * whole cut.
 */
#include "net/SectionListSpans.h"

#include <algorithm>

namespace {

// A cursor that only moves forward. A failed skip can leave it in the middle of a value, so the
// caller must give up then and not try another reading from there.
class Cutter {
 public:
  explicit Cutter(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  const char* Pos() const { return p_; }
  bool AtEnd() const { return p_ == end_; }
  char Peek() const { return p_ == end_ ? '\0' : *p_; }

  void SkipWs() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  bool Take(char c) {
    if (p_ == end_ || *p_ != c) return false;
    ++p_;
    return true;
  }

  // A string from its opening quote; whether it held an escape goes to escaped.
  bool SkipString(bool* escaped = nullptr) {
    if (!Take('"')) return false;
    while (p_ != end_) {
      const char c = *p_++;
      if (c == '"') return true;
      if (c == '\\') {
        if (escaped) *escaped = true;
        if (p_ == end_) return false;
        // The character after a backslash is passed unseen, so an escaped quote does not end the
        // string.
        ++p_;
      }
    }
    return false;
  }

  // One value of any kind, nested ones whole; depth is the nesting the value starts at.
  bool SkipValue(int depth) {
    if (p_ == end_) return false;
    if (*p_ == '"') return SkipString();
    if (*p_ == '{' || *p_ == '[') {
      int open = 0;
      while (p_ != end_) {
        const char c = *p_;
        // Strings are passed whole, so brackets inside them are not counted.
        if (c == '"') {
          if (!SkipString()) return false;
          continue;
        }
        ++p_;
        if (c == '{' || c == '[') {
          // A list entry starts at depth 2, so its own bracket makes 3 and it may nest 30 levels
          // before the limit of 32 is passed.
          if (depth + ++open > SectionListSpans::kMaxDepth) return false;
        } else if (c == '}' || c == ']') {
          if (--open == 0) return true;
        }
      }
      return false;
    }
    // A number, true, false or null: up to the next separator.
    const char* start = p_;
    while (p_ != end_ && *p_ != ',' && *p_ != ']' && *p_ != '}' && *p_ != ' ' && *p_ != '\n' && *p_ != '\r' &&
           *p_ != '\t' && *p_ != '"' && *p_ != '{' && *p_ != '[' && *p_ != ':')
      ++p_;
    // An empty run is refused; this is what rejects a missing value and a stray comma in a list,
    // as in [,1] or [1,].
    return p_ != start;
  }

 private:
  const char* p_;
  const char* end_;
};

}  // namespace

std::optional<SectionListSpans> SectionListSpans::Cut(std::string_view json, const std::vector<std::string_view>& listKeys) {
  SectionListSpans out;
  out.remainder.reserve(256);
  std::vector<bool> seen(listKeys.size(), false);
  std::vector<List> found(listKeys.size());
  Cutter c(json);
  c.SkipWs();
  if (!c.Take('{')) return std::nullopt;
  out.remainder += '{';
  c.SkipWs();
  bool first = true;
  if (!c.Take('}')) {
    for (;;) {
      c.SkipWs();
      const char* keyStart = c.Pos();
      bool escaped = false;
      // Keys are compared as raw text, so an escaped spelling of a list key would go unnoticed;
      // any escaped key ends the cut.
      if (!c.SkipString(&escaped) || escaped) return std::nullopt;
      // Both quotes are left out: "mailbox" spans 9 characters and gives a key of 7.
      const std::string_view key(keyStart + 1, static_cast<size_t>(c.Pos() - keyStart) - 2);
      c.SkipWs();
      if (!c.Take(':')) return std::nullopt;
      c.SkipWs();
      const auto which = std::find(listKeys.begin(), listKeys.end(), key);
      const size_t k = static_cast<size_t>(which - listKeys.begin());
      if (which != listKeys.end()) {
        if (seen[k]) return std::nullopt;  // which of the two counts is the reader's rule
        seen[k] = true;
      }
      // The commas of the text are not copied, so each member after the first writes its own.
      if (!first) out.remainder += ',';
      first = false;
      // A wanted key without a list stays in the remainder, but it is already marked as seen, so a
      // second one still ends the cut.
      if (which != listKeys.end() && c.Peek() == '[') {
        c.Take('[');
        List& list = found[k];
        list.key = std::string(key);
        c.SkipWs();
        if (!c.Take(']')) {
          for (;;) {
            c.SkipWs();
            const char* entry = c.Pos();
            if (!c.SkipValue(2)) return std::nullopt;
            list.entries.emplace_back(entry, static_cast<size_t>(c.Pos() - entry));
            c.SkipWs();
            if (c.Take(']')) break;
            if (!c.Take(',')) return std::nullopt;
          }
        }
        out.remainder.append(keyStart, static_cast<size_t>(key.size() + 2));
        out.remainder += ":[]";
      } else {
        const char* value = c.Pos();
        if (!c.SkipValue(1)) return std::nullopt;
        out.remainder.append(keyStart, static_cast<size_t>(c.Pos() - keyStart));
        (void)value;
      }
      c.SkipWs();
      if (c.Take('}')) break;
      if (!c.Take(',')) return std::nullopt;
    }
  }
  out.remainder += '}';
  c.SkipWs();
  if (!c.AtEnd()) return std::nullopt;
  // Going by listKeys gives the order asked for, whatever the order in the text. The key of a
  // found list is set only when it was cut, which leaves out wanted keys that held something else.
  for (size_t k = 0; k < listKeys.size(); ++k)
    if (seen[k] && !found[k].key.empty()) out.lists.push_back(std::move(found[k]));
  return out;
}
