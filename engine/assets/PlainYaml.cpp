#include "engine/assets/PlainYaml.h"

#include <cstdint>
#include <string>
#include <utility>

#include "engine/assets/DataNode.h"

namespace engine {

namespace {

// Characters the library reads as line breaks, byte order marks or controls, and bytes that are
// no UTF-8: a text holding any of them is left to it.
bool PlainCharacters(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p != end) {
    const unsigned char c = *p;
    if (c < 0x80) {
      if ((c < 0x20 && c != '\n') || c == 0x7f) return false;
      ++p;
      continue;
    }
    int more;
    uint32_t cp;
    if (c >= 0xC2 && c <= 0xDF) more = 1, cp = c & 0x1Fu;
    else if (c >= 0xE0 && c <= 0xEF) more = 2, cp = c & 0x0Fu;
    else if (c >= 0xF0 && c <= 0xF4) more = 3, cp = c & 0x07u;
    else return false;
    if (end - p <= more) return false;
    for (int i = 1; i <= more; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i] & 0x3Fu);
    }
    if ((more == 2 && cp < 0x800) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF))) return false;
    if (cp <= 0x9F || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0x2028 || cp == 0x2029 || cp == 0xFEFF || cp == 0xFFFE ||
        cp == 0xFFFF)
      return false;
    p += more + 1;
  }
  return true;
}

// Plain scalars the library reads as null.
bool NullWord(std::string_view s) { return s.empty() || s == "~" || s == "null" || s == "Null" || s == "NULL"; }

// Characters that cannot start a plain scalar here (the library reads some of them as plain when a
// letter follows; those are left to it too).
bool StartsApart(char c) {
  switch (c) {
    case '-': case '?': case ':': case ',': case '[': case ']': case '{': case '}': case '#': case '&': case '*':
    case '!': case '|': case '>': case '\'': case '"': case '%': case '@': case '`': case ' ': case '\n':
      return true;
    default: return false;
  }
}

// A plain scalar may start here: a dash starts one before a digit, a letter or a point (a
// negative number, say).
bool PlainStart(const char* p, const char* end) {
  if (!StartsApart(*p)) return true;
  if (*p != '-' || end - p < 2) return false;
  const char c = p[1];
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.';
}

bool FlowIndicator(char c) { return c == ',' || c == '[' || c == ']' || c == '{' || c == '}'; }

class Reader {
 public:
  explicit Reader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()), lineStart_(text.data()) {}

  bool Document(DataNode& out) {
    int indent = NextLine();
    if (indent != 0) return false;  // empty, or the root set in
    if (*p_ == '[' || *p_ == '{') {
      if (!Flow(out, 1, -1) || !RestOfLine()) return false;
      indent = NextLine();
    } else if (SequenceItem()) {
      if (!Sequence(0, out, 1, indent)) return false;
    } else {
      if (!Map(0, out, 1, indent)) return false;
    }
    return indent < 0;
  }

 private:
  bool AtEnd() const { return p_ == end_; }
  char At(size_t ahead = 0) const { return static_cast<size_t>(end_ - p_) > ahead ? p_[ahead] : '\n'; }
  int Column() const { return static_cast<int>(p_ - lineStart_); }

  // One more node, within the caps.
  bool Count(int depth) {
    if (depth >= DataNode::kMaxDepth - 1 || nodes_ >= DataNode::kMaxNodes / 2) return false;
    ++nodes_;
    return true;
  }

  // From the end of a line (or the text's start) to the first character of the next line that
  // holds more than spaces and a comment; its indentation, or -1 at the end of the text.
  int NextLine() {
    for (;;) {
      if (AtEnd()) return -1;
      if (*p_ == '\n') {
        ++p_;
        continue;
      }
      lineStart_ = p_;
      while (!AtEnd() && *p_ == ' ') ++p_;
      if (AtEnd()) return -1;
      if (*p_ == '\n') continue;
      if (*p_ == '#') {
        while (!AtEnd() && *p_ != '\n') ++p_;
        continue;
      }
      return Column();
    }
  }

  // What may follow a value on its line: spaces and a comment set off by a space.
  bool RestOfLine() {
    while (!AtEnd() && *p_ == ' ') ++p_;
    if (AtEnd() || *p_ == '\n') return true;
    if (*p_ != '#' || p_[-1] != ' ') return false;
    while (!AtEnd() && *p_ != '\n') ++p_;
    return true;
  }

  bool SequenceItem() const { return *p_ == '-' && (At(1) == ' ' || At(1) == '\n'); }

  // Whether the line from here reads "key: ..." (or ends in "key:").
  bool KeyAhead() const {
    if (StartsApart(*p_)) return false;
    for (const char* q = p_; q != end_ && *q != '\n'; ++q) {
      if (*q == ':' && (q + 1 == end_ || q[1] == ' ' || q[1] == '\n')) return true;
      if (*q == '#' && q[-1] == ' ') return false;
    }
    return false;
  }

  // A block map key, up to and past its colon.
  bool Key(std::string& key) {
    if (StartsApart(*p_)) return false;
    const char* from = p_;
    for (; !AtEnd() && *p_ != '\n'; ++p_) {
      if (*p_ == ':' && (At(1) == ' ' || At(1) == '\n')) break;
      if ((*p_ == '#' && p_[-1] == ' ') || FlowIndicator(*p_)) return false;
    }
    if (AtEnd() || *p_ != ':') return false;
    const std::string_view text(from, static_cast<size_t>(p_ - from));
    if (text.back() == ' ' || NullWord(text) || text.size() > 1000) return false;
    ++p_;
    key.assign(text);
    return true;
  }

  static bool KeyTaken(const DataNode& map, std::string_view key) {
    for (const auto& entry : map.entries())
      if (entry.first == key) return true;
    return false;
  }

  // The entries of a block map whose keys stand at column indent, the first one here; indent
  // becomes the next line's.
  bool Map(int indent, DataNode& out, int depth, int& next) {
    if (!Count(depth)) return false;
    out = DataNode::MakeMap();
    for (;;) {
      std::string key;
      if (!Key(key) || KeyTaken(out, key)) return false;
      DataNode value;
      if (!Value(indent, value, depth + 1, true, next)) return false;
      out.Set(std::move(key), std::move(value));
      if (next < indent) return true;
      if (next > indent || SequenceItem()) return false;
    }
  }

  // The items of a block list whose dashes stand at column indent, the first one here.
  bool Sequence(int indent, DataNode& out, int depth, int& next) {
    if (!Count(depth)) return false;
    out = DataNode::MakeList();
    for (;;) {
      ++p_;  // the dash
      while (!AtEnd() && *p_ == ' ') ++p_;
      DataNode item;
      if (!AtEnd() && *p_ != '\n' && *p_ != '#' && KeyAhead()) {
        // A map begun on the dash's line: its keys stand where its first one does.
        if (!Map(Column(), item, depth + 1, next)) return false;
      } else {
        if (!AtEnd() && SequenceItem()) return false;
        if (!Value(indent, item, depth + 1, false, next)) return false;
      }
      out.Add(std::move(item));
      if (next < indent) return true;
      if (next > indent) return false;
      if (!SequenceItem()) return true;  // a key of the map this list is the value of
    }
  }

  // A value after a key's colon or an item's dash, at the block's indent; a map's value may be a
  // list whose dashes stand at the key's own column.
  bool Value(int indent, DataNode& out, int depth, bool ofMap, int& next) {
    while (!AtEnd() && *p_ == ' ') ++p_;
    if (AtEnd() || *p_ == '\n' || *p_ == '#') {
      if (!RestOfLine()) return false;
      next = NextLine();
      if (next > indent && (*p_ == '[' || *p_ == '{')) {
        // A flow collection set on the lines below its key or dash.
        if (!Flow(out, depth, indent) || !RestOfLine()) return false;
        next = NextLine();
        return next <= indent;
      }
      if (next > indent) return Block(next, out, depth, next);
      if (next == indent && ofMap && SequenceItem()) return Sequence(indent, out, depth, next);
      if (!Count(depth)) return false;
      out = DataNode();
      return true;
    }
    if (!Inline(out, depth, indent) || !RestOfLine()) return false;
    next = NextLine();
    return next <= indent;  // a deeper line would go on a plain scalar over lines
  }

  bool Block(int indent, DataNode& out, int depth, int& next) {
    if (SequenceItem()) return Sequence(indent, out, depth, next);
    return Map(indent, out, depth, next);
  }

  // A value on one line (a flow collection may go on over lines).
  bool Inline(DataNode& out, int depth, int indent) {
    switch (*p_) {
      case '[':
      case '{': return Flow(out, depth, indent);
      case '"':
      case '\'': return Quoted(out, depth);
      default: break;
    }
    if (!PlainStart(p_, end_) || !Count(depth)) return false;
    const char* from = p_;
    const char* last = p_;  // past the last character that is not a space
    for (; !AtEnd() && *p_ != '\n'; ++p_) {
      if (*p_ == ' ') {
        if (At(1) == '#') break;
        continue;
      }
      if (*p_ == ':' && (At(1) == ' ' || At(1) == '\n')) return false;
      last = p_ + 1;
    }
    const std::string_view text(from, static_cast<size_t>(last - from));
    out = NullWord(text) ? DataNode() : DataNode::MakeScalar(std::string(text));
    return true;
  }

  // A quoted scalar on one line, with no escapes but the single quote's doubled quote.
  bool Quoted(DataNode& out, int depth) {
    if (!Count(depth)) return false;
    const char quote = *p_++;
    std::string text;
    for (;;) {
      const char* run = p_;
      while (!AtEnd() && *p_ != quote && *p_ != '\n' && *p_ != '\\') ++p_;
      text.append(run, p_);
      if (AtEnd() || *p_ == '\n' || (*p_ == '\\' && quote == '"')) return false;
      if (*p_ == '\\') {
        text += *p_++;
        continue;
      }
      ++p_;
      if (quote == '\'' && !AtEnd() && *p_ == '\'') {
        text += *p_++;
        continue;
      }
      break;
    }
    out = DataNode::MakeScalar(std::move(text));
    return true;
  }

  // Spaces, line breaks and comments inside a flow collection; its lines stand deeper than the
  // block it is written in.
  bool FlowSpace(int indent) {
    const char* from = p_;
    for (;;) {
      while (!AtEnd() && *p_ == ' ') ++p_;
      if (AtEnd()) return true;
      if (*p_ == '#') {
        if (p_ == from || (p_[-1] != ' ' && p_[-1] != '\n')) return false;
        while (!AtEnd() && *p_ != '\n') ++p_;
      }
      if (AtEnd() || *p_ != '\n') return true;
      ++p_;
      lineStart_ = p_;
      while (!AtEnd() && *p_ == ' ') ++p_;
      if (!AtEnd() && *p_ != '\n' && Column() <= indent) return false;
    }
  }

  bool Flow(DataNode& out, int depth, int indent) {
    if (!Count(depth)) return false;
    const bool map = *p_++ == '{';
    const char close = map ? '}' : ']';
    out = map ? DataNode::MakeMap() : DataNode::MakeList();
    if (!FlowSpace(indent)) return false;
    if (!AtEnd() && *p_ == close) {
      ++p_;
      return true;
    }
    for (;;) {
      if (AtEnd()) return false;
      if (map) {
        DataNode key;
        if (!FlowScalar(key, depth + 1, true) || !key.IsScalar() || KeyTaken(out, key.text())) return false;
        if (AtEnd() || *p_ != ':' || (At(1) != ' ' && At(1) != '\n')) return false;
        ++p_;
        if (!FlowSpace(indent) || AtEnd() || *p_ == ',' || *p_ == '}') return false;
        DataNode value;
        if (!FlowNode(value, depth + 1, indent)) return false;
        out.Set(key.text(), std::move(value));
      } else {
        DataNode item;
        if (!FlowNode(item, depth + 1, indent)) return false;
        out.Add(std::move(item));
      }
      if (!FlowSpace(indent) || AtEnd()) return false;
      if (*p_ == close) {
        ++p_;
        return true;
      }
      if (*p_ != ',') return false;
      ++p_;
      if (!FlowSpace(indent) || AtEnd() || *p_ == close || *p_ == ',') return false;
    }
  }

  bool FlowNode(DataNode& out, int depth, int indent) {
    if (*p_ == '[' || *p_ == '{') return Flow(out, depth, indent);
    if (*p_ == '"' || *p_ == '\'') return Quoted(out, depth);
    return FlowScalar(out, depth, false);
  }

  // A plain scalar inside a flow collection, on one line: it ends at a flow indicator, a comment,
  // the line's end, or (a key) its colon.
  bool FlowScalar(DataNode& out, int depth, bool key) {
    if ((key ? StartsApart(*p_) : !PlainStart(p_, end_)) || !Count(depth)) return false;
    const char* from = p_;
    const char* last = p_;
    for (; !AtEnd() && *p_ != '\n'; ++p_) {
      const char c = *p_;
      if (c == ',' || c == ']' || c == '}') break;
      if (c == '[' || c == '{' || c == '?') return false;  // the library ends a scalar at a question mark
      if (c == ' ') {
        if (At(1) == '#') break;
        continue;
      }
      if (c == ':') {
        if (!key || (At(1) != ' ' && At(1) != '\n')) return false;
        break;
      }
      last = p_ + 1;
    }
    if (key && (AtEnd() || *p_ != ':' || last != p_)) return false;
    const std::string_view text(from, static_cast<size_t>(last - from));
    if (key && NullWord(text)) return false;
    out = NullWord(text) ? DataNode() : DataNode::MakeScalar(std::string(text));
    return true;
  }

  const char* p_;
  const char* end_;
  const char* lineStart_;
  size_t nodes_ = 0;
};

}  // namespace

bool ReadPlainYaml(std::string_view text, DataNode& out) {
  if (!PlainCharacters(text)) return false;
  DataNode read;
  if (!Reader(text).Document(read)) return false;
  out = std::move(read);
  return true;
}

}  // namespace engine
