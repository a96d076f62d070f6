// CSON and JSON text. The reader builds CSON straight from one pass over the text, without an
// intermediate document; the writer writes the compact text the game server and the save files
// expect, byte for byte (pure ASCII, \u escapes of UTF-16 code units, round-trip floats).
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <memory>
#include <unordered_map>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <nlohmann/json.hpp>

#include "core/cson/CSON.h"
#include "core/cson/JsonEscape.h"
#include "core/text/Utf16.h"
#include "core/text/NumberText.h"

using EType = CSON::Element::EElementType;

namespace {

// One UTF-8 sequence at s[i]: its code point and length; a malformed sequence is U+FFFD for one
// byte. The reader and the writer share it, so that text survives a round trip unchanged.
char32_t DecodeUtf8(std::string_view s, size_t i, size_t& len) {
  const size_t n = s.size();
  unsigned char c = static_cast<unsigned char>(s[i]);
  auto cont = [&](size_t k) { return i + k < n && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80; };
  auto at = [&](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k]) & 0x3Fu); };
  len = 1;
  if (c < 0x80) return c;
  if (c >= 0xC2 && c <= 0xDF && cont(1)) {
    len = 2;
    return ((c & 0x1Fu) << 6) | at(1);
  }
  if (c >= 0xE0 && c <= 0xEF && cont(1) && cont(2)) {
    char32_t v = ((c & 0x0Fu) << 12) | (at(1) << 6) | at(2);
    if (v >= 0x800 && (v < 0xD800 || v > 0xDFFF)) {
      len = 3;
      return v;
    }
  } else if (c >= 0xF0 && c <= 0xF4 && cont(1) && cont(2) && cont(3)) {
    char32_t v = ((c & 0x07u) << 18) | (at(1) << 12) | (at(2) << 6) | at(3);
    if (v >= 0x10000 && v <= 0x10FFFF) {
      len = 4;
      return v;
    }
  }
  return 0xFFFD;
}

}  // namespace

// ===================================================================== reading

class CSONJsonReader {
 public:
  CSONJsonReader(std::string_view text)
      : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()), scratch_(CSON::kMaxDepth + 2) {}

  CSON::CSONPtr ReadDocument() {
    SkipWs();
    if (p_ == end_ || *p_ != '{') Fail("the text does not hold a JSON object");
    auto root = CSON::New();
    ReadObject(*root, 1);
    SkipWs();
    if (p_ != end_) Fail("unexpected text after the JSON object");
    return root;
  }

 private:
  [[noreturn]] void Fail(const char* what) {
    throw CSON::ParseError(std::string("JSON parse error: ") + what + " at offset " +
                           std::to_string(p_ - begin_));
  }

  // Whether the text at p_ starts with the first n bytes of what.
  bool SameText(const std::string& what, size_t n) const {
    if (static_cast<size_t>(end_ - p_) < n) return false;
    const char* a = p_;
    const char* b = what.data();
    for (; n >= 8; n -= 8, a += 8, b += 8) {
      uint64_t x, y;
      std::memcpy(&x, a, 8);
      std::memcpy(&y, b, 8);
      if (x != y) return false;
    }
    for (; n > 0; --n)
      if (*a++ != *b++) return false;
    return true;
  }

  void SkipWs() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  void Expect(char c) {
    if (p_ == end_ || *p_ != c) Fail("unexpected character");
    ++p_;
  }

  // Members are gathered first and then put in key order at once: objects in the text are
  // small, and this spares the inserts and the regrowth of the element list.
  std::vector<CSON::ElementPtr>& Scratch(int depth) {
    auto& v = scratch_[static_cast<size_t>(depth)];  // one list per depth, never reallocated
    v.clear();
    return v;
  }

  // The member names of the last object read at a depth, in text order, and the order that
  // sorted them. Design data and replies are rows of objects with the same members in the same
  // order: a row's names are then taken from the row before (one compare instead of the key
  // table's look-up), and its sorted order is the one found for that row, without comparing a key.
  struct Shape {
    std::vector<const csonkeys::KeyText*> keys;  // null for a key an element owns
    std::vector<uint32_t> order;                 // text positions in sorted order (when not ordered)
    bool ordered = true;
  };

  void ReadObject(CSON& obj, int depth) {
    if (depth > CSON::kMaxDepth) Fail("nesting too deep");
    ++p_;  // '{'
    SkipWs();
    if (p_ != end_ && *p_ == '}') {
      ++p_;
      return;
    }
    std::vector<CSON::ElementPtr>& members = Scratch(depth);
    Shape& shape = shapes_[static_cast<size_t>(depth)];
    std::vector<const csonkeys::KeyText*>& names = names_[static_cast<size_t>(depth)];
    names.clear();
    bool allGuessed = true;
    for (;;) {
      SkipWs();
      if (p_ == end_ || *p_ != '"') Fail("expected a member name");
      // The name the row before had at this place, when the text holds it exactly as the writer
      // writes it (its JSON form, quotes included): that text can only mean that name.
      const size_t at = members.size();
      const csonkeys::KeyText* guess = at < shape.keys.size() ? shape.keys[at] : nullptr;
      std::string_view key;
      if (guess && SameText(guess->json, guess->json.size() - 1)) {
        p_ += guess->json.size() - 1;
      } else {
        guess = nullptr;
        allGuessed = false;
        key = ReadString(key_);
      }
      SkipWs();
      Expect(':');
      SkipWs();
      if (p_ == end_) Fail("unexpected end of text");
      if (*p_ == 'n') {
        ReadLiteral("null");  // converts to nothing: no member
        allGuessed = false;   // the places of the names after it move
      } else {
        CSON::ElementPtr e = CSON::Element::GetPooledObject(true);
        if (guess)
          e->key_ = guess;  // interned: the element holds it without owning it
        else
          e->AssignKey(key);
        names.push_back(e->keyOwned_ ? nullptr : e->key_);
        ReadValue(*e, depth);
        members.push_back(std::move(e));
      }
      SkipWs();
      if (p_ == end_) Fail("unexpected end of text");
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      if (*p_ == '}') {
        ++p_;
        break;
      }
      Fail("expected ',' or '}'");
    }
    const size_t n = members.size();
    const bool sameShape = allGuessed && n == shape.keys.size();
    if (!sameShape) {
      shape.keys.swap(names);
      shape.ordered = true;
      for (size_t i = 1; i < n && shape.ordered; ++i)
        if (members[i - 1]->CompareTo(*members[i]) >= 0) shape.ordered = false;
      if (!shape.ordered) {
        // A stable sort of the positions: equal names keep their text order, so that the last
        // of them is last. Objects are small; a large one takes the library's sort.
        std::vector<uint32_t>& order = shape.order;
        order.resize(n);
        for (size_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(i);
        auto less = [&](uint32_t a, uint32_t b) { return members[a]->CompareTo(*members[b]) < 0; };
        if (n <= 32) {
          for (size_t i = 1; i < n; ++i) {
            const uint32_t v = order[i];
            size_t j = i;
            for (; j > 0 && less(v, order[j - 1]); --j) order[j] = order[j - 1];
            order[j] = v;
          }
        } else {
          std::stable_sort(order.begin(), order.end(), less);
        }
      }
    }
    // A repeated name keeps its last value, as writing it again through the key reader would.
    auto& out = obj.L();
    out.reserve(out.size() + n);
    const uint32_t* order = shape.ordered ? nullptr : shape.order.data();
    for (size_t i = 0; i < n; ++i) {
      CSON::ElementPtr& e = members[order ? order[i] : i];
      if (i + 1 < n) {
        const CSON::Element& next = *members[order ? order[i + 1] : i + 1];
        // Interned keys are kept once each: two of them are the same text only as the same entry.
        if (next.key_ == e->key_ || ((next.keyOwned_ || e->keyOwned_) && next.Key() == e->Key())) continue;
      }
      out.push_back(std::move(e));
    }
    members.clear();
  }

  void ReadArray(CSON& arr, int depth) {
    if (depth > CSON::kMaxDepth) Fail("nesting too deep");
    ++p_;  // '['
    SkipWs();
    if (p_ != end_ && *p_ == ']') {
      ++p_;
      return;
    }
    std::vector<CSON::ElementPtr>& items = Scratch(depth);
    size_t kept = 0;  // items up to the last one that converts to something
    for (;;) {
      SkipWs();
      if (p_ == end_) Fail("unexpected end of text");
      CSON::ElementPtr e = CSON::Element::GetPooledObject(true);
      if (*p_ == 'n') {
        ReadLiteral("null");  // a gap: NONE when a later item follows
      } else {
        ReadValue(*e, depth);
        kept = items.size() + 1;
      }
      items.push_back(std::move(e));
      SkipWs();
      if (p_ == end_) Fail("unexpected end of text");
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      if (*p_ == ']') {
        ++p_;
        break;
      }
      Fail("expected ',' or ']'");
    }
    auto& out = arr.L();
    out.reserve(out.size() + kept);
    for (size_t i = 0; i < kept; ++i) out.push_back(std::move(items[i]));
    items.clear();
  }

  void ReadLiteral(std::string_view word) {
    if (static_cast<size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
      Fail("invalid literal");
    p_ += word.size();
  }

  // The value of an element fresh from the pool (reset, of no type): it goes straight into the
  // element's slots. A new element has no holder to tell of it, and a recycled one took its tick
  // when it was reset; nothing reads it before the document is returned, so a value needs no
  // tick of its own (a tick is a locked step on the clock that every thread shares).
  void ReadValue(CSON::Element& e, int depth) {
    switch (*p_) {
      case '{': {
        auto nested = CSON::New();
        ReadObject(*nested, depth + 1);
        e.type_ = EType::OBJECT;
        e.object_ = std::move(nested);
        return;
      }
      case '[': {
        auto nested = CSON::New();
        ReadArray(*nested, depth + 1);
        e.type_ = EType::ARRAY;
        e.object_ = std::move(nested);
        return;
      }
      case '"':
        // Straight into the element's own text: no string of its own in between.
        e.type_ = EType::STRING;
        e.string_.assign(ReadString(value_));
        return;
      case 't':
        ReadLiteral("true");
        e.type_ = EType::BOOLEAN;
        e.int_ = 1;
        return;
      case 'f':
        ReadLiteral("false");
        e.type_ = EType::BOOLEAN;
        e.int_ = 0;
        return;
      default:
        ReadNumber(e);
    }
  }

  // A whole number into a fresh element, as Long stores it (beyond the int range, as its text).
  static void PutWhole(CSON::Element& e, int64_t v) {
    if (v >= -2147483647LL && v <= 2147483646LL) {
      e.type_ = EType::INTEGER;
      e.int_ = static_cast<int32_t>(v);
    } else {
      e.Long(v);
    }
  }

  void ReadNumber(CSON::Element& e) {
    const char* start = p_;
    const bool negative = p_ != end_ && *p_ == '-';
    if (negative) ++p_;
    if (p_ == end_) Fail("invalid number");
    // The integer part's value is gathered while it is scanned: up to 18 digits it cannot
    // overflow, and most numbers of design data are such integers.
    uint64_t whole = 0;
    const char* digits = p_;
    if (*p_ == '0') {
      ++p_;
    } else if (*p_ >= '1' && *p_ <= '9') {
      while (p_ != end_ && *p_ >= '0' && *p_ <= '9') whole = whole * 10 + static_cast<uint64_t>(*p_++ - '0');
    } else {
      Fail("invalid value");
    }
    const ptrdiff_t wholeDigits = p_ - digits;
    const bool shortWhole = wholeDigits <= 18;
    bool isFloat = false;
    // The digits of a decimal fraction are gathered too (they are exact while few enough).
    uint64_t mantissa = whole;
    ptrdiff_t fractionDigits = 0;
    bool exponent = false;
    if (p_ != end_ && *p_ == '.') {
      isFloat = true;
      ++p_;
      if (p_ == end_ || *p_ < '0' || *p_ > '9') Fail("invalid number");
      const char* fraction = p_;
      while (p_ != end_ && *p_ >= '0' && *p_ <= '9') mantissa = mantissa * 10 + static_cast<uint64_t>(*p_++ - '0');
      fractionDigits = p_ - fraction;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      isFloat = true;
      exponent = true;
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || *p_ < '0' || *p_ > '9') Fail("invalid number");
      while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    }
    if (!isFloat && shortWhole) {
      const int64_t v = static_cast<int64_t>(whole);
      PutWhole(e, negative ? -v : v);
      return;
    }
    if (!isFloat) {
      int64_t v = 0;
      auto r = std::from_chars(start, p_, v);
      if (r.ec == std::errc() && r.ptr == p_)
        PutWhole(e, v);
      else
        e.String(std::string(start, p_));  // beyond 64 bits: kept as its text
      return;
    }
    // A fraction of at most 19 digits whose digits make a whole number below 2^53, over a power
    // of ten up to 10^22: both are exact doubles, so their quotient is the correctly rounded
    // value, the one the full conversion finds.
    static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                              1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (!exponent && shortWhole && wholeDigits + fractionDigits <= 19 && mantissa <= (uint64_t{1} << 53)) {
      const double x = static_cast<double>(mantissa) / kPowersOfTen[fractionDigits];
      e.type_ = EType::FLOAT;
      e.float_ = numbertext::NarrowToFloat(negative ? -x : x);
      return;
    }
    double d = 0;
    auto r = std::from_chars(start, p_, d);
    if (r.ec == std::errc::result_out_of_range) {
      auto back = numbertext::ParseDouble(std::string_view(start, static_cast<size_t>(p_ - start)));
      d = back.value_or(0);
    } else if (r.ec != std::errc()) {
      Fail("invalid number");
    }
    e.type_ = EType::FLOAT;
    e.float_ = numbertext::NarrowToFloat(d);
  }

  unsigned Hex4() {
    int32_t v = end_ - p_ < 4 ? -1 : jsonescape::Hex4(p_);
    if (v < 0) Fail("invalid \\u escape");
    p_ += 4;
    return static_cast<unsigned>(v);
  }

  static void AppendUtf8(std::string& out, char32_t cp) { utf16::AppendUtf8(out, cp); }

  // The text of the string that starts at p_ (its opening quote). Most strings of design data
  // and replies hold no escape: those are read in place, as a view of the text itself; the others
  // are decoded into the scratch string, and the view is of that.
  std::string_view ReadString(std::string& scratch) {
    ++p_;  // opening quote
    const char* start = p_;
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    auto hasZero = [](uint64_t v) { return ((v - kOnes) & ~v & kHigh) != 0; };
    for (;;) {
      // Eight plain ASCII characters at a time: none below 0x20 or beyond 0x7F, no quote, no
      // backslash (each test is exact for the word as a whole).
      while (end_ - p_ >= 8) {
        uint64_t w;
        std::memcpy(&w, p_, 8);
        if ((w & kHigh) != 0 || ((w - kOnes * 0x20) & ~w & kHigh) != 0 || hasZero(w ^ (kOnes * '"')) ||
            hasZero(w ^ (kOnes * '\\')))
          break;
        p_ += 8;
      }
      if (p_ == end_) break;
      const unsigned char c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        std::string_view text(start, static_cast<size_t>(p_ - start));
        ++p_;
        return text;
      }
      if (c == '\\' || c < 0x20) break;
      if (c < 0x80) {
        ++p_;
        continue;
      }
      size_t len = 1;
      const char32_t cp = DecodeUtf8(std::string_view(p_, static_cast<size_t>(end_ - p_)), 0, len);
      if (cp == 0xFFFD && len == 1) break;  // malformed: decoded below
      p_ += len;
    }
    // An escape, a malformed byte or the end of the text: the part read so far is taken as it is
    // and the rest is decoded.
    scratch.assign(start, p_);
    DecodeString(scratch);
    return scratch;
  }

  // Appends the rest of the string (after its opening quote and the plain part already read) to
  // out, decoding its escapes, up to and past the closing quote.
  void DecodeString(std::string& out) {
    for (;;) {
      const char* run = p_;
      while (p_ != end_ && *p_ != '"' && *p_ != '\\' && static_cast<unsigned char>(*p_) >= 0x20) {
        if (static_cast<unsigned char>(*p_) < 0x80) {
          ++p_;
          continue;
        }
        // Text beyond ASCII must be well-formed UTF-8; a malformed byte reads as U+FFFD.
        size_t len = 1;
        char32_t cp = DecodeUtf8(std::string_view(p_, static_cast<size_t>(end_ - p_)), 0, len);
        if (cp == 0xFFFD && len == 1) {
          out.append(run, p_);
          AppendUtf8(out, 0xFFFD);
          ++p_;
          run = p_;
          continue;
        }
        p_ += len;
      }
      out.append(run, p_);
      if (p_ == end_) Fail("unterminated string");
      char c = *p_++;
      if (c == '"') return;
      if (c != '\\') Fail("control character in string");
      if (p_ == end_) Fail("unterminated string");
      switch (*p_++) {
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        case '/': out.push_back('/'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u': {
          char32_t cp = Hex4();
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            // A lead surrogate takes the trail one that follows; alone it cannot be UTF-8.
            if (end_ - p_ >= 6 && p_[0] == '\\' && p_[1] == 'u') {
              const char* save = p_;
              p_ += 2;
              char32_t lo = Hex4();
              if (lo >= 0xDC00 && lo <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
              } else {
                p_ = save;
                cp = 0xFFFD;
              }
            } else {
              cp = 0xFFFD;
            }
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            cp = 0xFFFD;
          }
          AppendUtf8(out, cp);
          break;
        }
        default: Fail("invalid escape");
      }
    }
  }

  const char* begin_;
  const char* p_;
  const char* end_;
  std::string key_;    // a member name that had to be decoded
  std::string value_;  // the same for a text value
  std::vector<std::vector<CSON::ElementPtr>> scratch_;
  std::vector<Shape> shapes_ = std::vector<Shape>(CSON::kMaxDepth + 2);
  std::vector<std::vector<const csonkeys::KeyText*>> names_ = std::vector<std::vector<const csonkeys::KeyText*>>(CSON::kMaxDepth + 2);
};

namespace {

// ===================================================================== writing

constexpr char kHex[] = "0123456789ABCDEF";

// The writer's working buffer, kept per thread between texts so that a large text is not
// regrown (and its pages not touched afresh) each time; one that grew very large is let go.
struct WorkBuffer {
  std::unique_ptr<char[]> data;
  size_t capacity = 0;
  bool inUse = false;
};
constexpr size_t kKeptBuffer = 4u << 20;

WorkBuffer& ThreadBuffer() {
  thread_local WorkBuffer buffer;
  return buffer;
}

// An output buffer that grows ahead of the writes, so that each write is a plain store.
class Out {
 public:
  explicit Out(size_t hint) {
    WorkBuffer& shared = ThreadBuffer();
    if (!shared.inUse) {  // a text written while another is (from a nested call) gets its own
      shared.inUse = true;
      kept_ = &shared;
      data_ = std::move(shared.data);
      cap_ = shared.capacity;
    }
    if (cap_ < hint) Grow(hint < 64 ? 64 : hint);
  }
  ~Out() {
    if (!kept_) return;
    if (cap_ <= kKeptBuffer) {
      kept_->data = std::move(data_);
      kept_->capacity = cap_;
    } else {
      kept_->data.reset();
      kept_->capacity = 0;
    }
    kept_->inUse = false;
  }
  Out(const Out&) = delete;
  Out& operator=(const Out&) = delete;

  char* Reserve(size_t n) {
    if (len_ + n > cap_) Grow((len_ + n) * 2);
    return data_.get() + len_;
  }
  void Commit(char* end) { len_ = static_cast<size_t>(end - data_.get()); }
  char* Data() const { return data_.get(); }
  char* Limit() const { return data_.get() + cap_; }
  size_t Size() const { return len_; }
  void Truncate(size_t n) { len_ = n; }
  void Put(char c) {
    char* p = Reserve(1);
    *p = c;
    ++len_;
  }
  void Put(std::string_view s) {
    char* p = Reserve(s.size());
    std::memcpy(p, s.data(), s.size());
    len_ += s.size();
  }
  std::string Take() { return std::string(data_.get(), len_); }

 private:
  void Grow(size_t capacity) {
    std::unique_ptr<char[]> bigger(new char[capacity]);
    if (len_) std::memcpy(bigger.get(), data_.get(), len_);
    data_ = std::move(bigger);
    cap_ = capacity;
  }

  WorkBuffer* kept_ = nullptr;
  std::unique_ptr<char[]> data_;
  size_t cap_ = 0;
  size_t len_ = 0;
};

// The four hexadecimal digits of each byte value, two by two, in the order they are written.
struct HexPairs {
  uint16_t pair[256];
  constexpr HexPairs() : pair() {
    for (unsigned v = 0; v < 256; ++v)
      pair[v] = static_cast<uint16_t>(static_cast<unsigned char>(kHex[v >> 4]) |
                                      (static_cast<unsigned>(static_cast<unsigned char>(kHex[v & 15])) << 8));
  }
};
constexpr HexPairs kHexPairs;

// Writes \uXXXX for a UTF-16 unit by one 8-byte store (the two bytes past it are written over
// later); room for 8 bytes must have been made.
inline char* PutUnitWide(char* p, uint32_t unit) {
  const uint64_t v = static_cast<uint64_t>('\\') | (static_cast<uint64_t>('u') << 8) |
                     (static_cast<uint64_t>(kHexPairs.pair[(unit >> 8) & 255]) << 16) |
                     (static_cast<uint64_t>(kHexPairs.pair[unit & 255]) << 32);
  std::memcpy(p, &v, 8);
  return p + 6;
}

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHigh = 0x8080808080808080ull;

// The high bit of every byte of w that is written escaped (below 0x20, 0x7F and beyond, a quote,
// a backslash). A flag may also be set above a flagged byte, never below one, so the lowest flag
// marks the first such byte exactly.
inline uint64_t SpecialBytes(uint64_t w) {
  auto zero = [](uint64_t v) { return (v - kOnes) & ~v & kHigh; };
  return (w & kHigh) | ((w - kOnes * 0x20) & ~w & kHigh) | zero(w ^ (kOnes * 0x7F)) | zero(w ^ (kOnes * '"')) |
         zero(w ^ (kOnes * '\\'));
}

#if defined(__SSE2__)
// A bit for every byte of v that is written escaped (as SpecialBytes, exactly).
inline unsigned SpecialLanes(__m128i v) {
  // Signed, bytes of 0x80 and beyond are below 0x20 as well.
  const __m128i low = _mm_cmplt_epi8(v, _mm_set1_epi8(0x20));
  const __m128i del = _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F));
  const __m128i quote = _mm_cmpeq_epi8(v, _mm_set1_epi8('"'));
  const __m128i slash = _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(low, del), _mm_or_si128(quote, slash))));
}
#endif

// The r bytes at q (0 < r < 8) in the low bytes of a word, without reading past them.
inline uint64_t LoadShort(const char* q, size_t r) {
  if (r >= 4) {
    uint32_t a, b;
    std::memcpy(&a, q, 4);
    std::memcpy(&b, q + r - 4, 4);
    return a | (static_cast<uint64_t>(b) << (8 * (r - 4)));
  }
  const uint64_t a = static_cast<unsigned char>(q[0]);
  const uint64_t b = static_cast<unsigned char>(q[r / 2]);
  const uint64_t c = static_cast<unsigned char>(q[r - 1]);
  return a | (b << (8 * (r / 2))) | (c << (8 * (r - 1)));
}

// Writes the text of s, in quotes, at p; room for 12 bytes per input byte and the quotes must
// have been made (a supplementary character is two escapes). Plain characters go sixteen or eight
// at a time, a shorter rest in one word as well; no store is wider than that room always holds.
char* PutString(char* p, std::string_view s) {
  *p++ = '"';
  const char* q = s.data();
  const size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    const size_t r = n - i;
    size_t plain;  // plain bytes at i, already written
#if defined(__SSE2__)
    if (r >= 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
      const unsigned special = SpecialLanes(v);
      if (!special) {
        p += 16;
        i += 16;
        continue;
      }
      plain = static_cast<size_t>(std::countr_zero(special));
    } else
#endif
    {
      uint64_t w;
      uint64_t special;
      size_t take;
      if (r >= 8) {
        std::memcpy(&w, q + i, 8);
        special = SpecialBytes(w);
        take = 8;
      } else {
        if (n >= 8) {
          std::memcpy(&w, q + n - 8, 8);
          w >>= 8 * (8 - r);
        } else {
          w = LoadShort(q + i, r);
        }
        special = SpecialBytes(w) & ((uint64_t{1} << (8 * r)) - 1);
        take = r;
      }
      std::memcpy(p, &w, 8);
      if (!special) {
        p += take;
        i += take;
        continue;
      }
      plain = static_cast<size_t>(std::countr_zero(special)) >> 3;
    }
    p += plain;
    i += plain;
    // The common three-byte characters (CJK among them), where no check beyond the two
    // continuation bytes is needed: leads E1-EC and EE-EF have no overlong or surrogate forms.
    // They come in runs, read a word at a time: the run is written here.
    while (n - i >= 3) {
      uint32_t w;
      if (n - i >= 4) {
        std::memcpy(&w, q + i, 4);
      } else if (i > 0) {
        std::memcpy(&w, q + i - 1, 4);
        w >>= 8;
      } else {
        w = static_cast<unsigned char>(q[0]) | (static_cast<uint32_t>(static_cast<unsigned char>(q[1])) << 8) |
            (static_cast<uint32_t>(static_cast<unsigned char>(q[2])) << 16);
      }
      const uint32_t lead = w & 0xFF;
      if ((w & 0xC0C0F0u) != 0x8080E0u || lead == 0xE0 || lead == 0xED) break;
      const uint32_t cp = ((lead & 0x0Fu) << 12) | ((w & 0x3F00u) >> 2) | ((w >> 16) & 0x3Fu);
      p = PutUnitWide(p, cp);
      i += 3;
    }
    if (i == n) break;
    const unsigned char c = static_cast<unsigned char>(q[i]);
    if (c >= 0x20 && c <= 0x7E && c != '"' && c != '\\') continue;
    if (c < 0x80) {
      switch (c) {
        case '"': std::memcpy(p, "\\\"", 2); p += 2; break;
        case '\\': std::memcpy(p, "\\\\", 2); p += 2; break;
        case '\b': std::memcpy(p, "\\b", 2); p += 2; break;
        case '\t': std::memcpy(p, "\\t", 2); p += 2; break;
        case '\n': std::memcpy(p, "\\n", 2); p += 2; break;
        case '\f': std::memcpy(p, "\\f", 2); p += 2; break;
        case '\r': std::memcpy(p, "\\r", 2); p += 2; break;
        default: p = PutUnitWide(p, c);
      }
      ++i;
      continue;
    }
    size_t len = 1;
    const char32_t cp = DecodeUtf8(s, i, len);
    if (cp >= 0x10000) {
      p = PutUnitWide(p, 0xD800 + ((cp - 0x10000) >> 10));
      p = PutUnitWide(p, 0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      p = PutUnitWide(p, cp);
    }
    i += len;
  }
  *p++ = '"';
  return p;
}

// A text of at most CompactString::kInline bytes sits in the compact text's own 16 bytes, so 16
// bytes read from its start stay within it: such a text without a byte to escape is written by
// one load and one store. Room for 18 bytes must have been made; false when the text needs more.
static_assert(sizeof(CompactString) == 16 && CompactString::kInline == 15);
__attribute__((always_inline)) inline bool PutInlinePlain(char*& p, std::string_view s) {
#if defined(__SSE2__)
  const size_t n = s.size();
  if (n > CompactString::kInline) return false;
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data()));
  if (SpecialLanes(v) & ((1u << n) - 1)) return false;
  *p = '"';
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 1), v);
  p[n + 1] = '"';
  p += n + 2;
  return true;
#else
  (void)p;
  (void)s;
  return false;
#endif
}

// Two decimal digits of each value below 100.
struct DigitPairs {
  char pair[200];
  constexpr DigitPairs() : pair() {
    for (int v = 0; v < 100; ++v) {
      pair[2 * v] = static_cast<char>('0' + v / 10);
      pair[2 * v + 1] = static_cast<char>('0' + v % 10);
    }
  }
};
constexpr DigitPairs kDigitPairs;

// The decimal text of an integer, two digits at a time from its end.
__attribute__((always_inline)) inline char* PutInt(char* p, int32_t value) {
  uint32_t u = static_cast<uint32_t>(value);
  if (value < 0) {
    *p++ = '-';
    u = 0u - u;
  }
  if (u < 10) {
    *p = static_cast<char>('0' + u);
    return p + 1;
  }
  const int digits = u < 100 ? 2
                     : u < 1000 ? 3
                     : u < 10000 ? 4
                     : u < 100000 ? 5
                     : u < 1000000 ? 6
                     : u < 10000000 ? 7
                     : u < 100000000 ? 8
                     : u < 1000000000 ? 9
                                      : 10;
  char* end = p + digits;
  char* at = end;
  while (u >= 100) {
    at -= 2;
    std::memcpy(at, kDigitPairs.pair + 2 * (u % 100), 2);
    u /= 100;
  }
  if (u >= 10) {
    at -= 2;
    std::memcpy(at, kDigitPairs.pair + 2 * u, 2);
  } else {
    *--at = static_cast<char>('0' + u);
  }
  return end;
}

void WriteString(Out& out, std::string_view s) { out.Commit(PutString(out.Reserve(s.size() * 12 + 2), s)); }

// The round-trip text of a number is costly to find, and design data and replies repeat the
// same few values (rates, radii, offsets) many times: the last texts are remembered per thread,
// two slots per hash of the value's bits (in one cache line), the one filled last first. With
// one slot a hash, a thousand values in turn kept pushing each other out.
struct FloatTextSlot {
  uint32_t bits;
  uint8_t length;  // 0: empty
  char text[27];
};
struct alignas(64) FloatTextPair {
  FloatTextSlot slot[2];
};
static_assert(sizeof(FloatTextPair) == 64);
constexpr unsigned kFloatPairsLog2 = 11;

FloatTextPair* FloatTexts() {
  thread_local std::unique_ptr<FloatTextPair[]> pairs(new FloatTextPair[size_t{1} << kFloatPairsLog2]());
  return pairs.get();
}

// Room a scalar value needs: a number's round-trip text, or a non-finite number's in quotes.
constexpr size_t kScalarRoom = 40;

__attribute__((noinline)) char* PutFloatSlow(char* p, float f, FloatTextPair& pair) {
  double d = static_cast<double>(f);
  if (!std::isfinite(d)) {
    // Not a JSON number: written as its number text (NaN, Infinity) in quotes.
    std::string text = numbertext::DoubleGeneral(d, 15);
    *p++ = '"';
    std::memcpy(p, text.data(), text.size());
    p += text.size();
    *p++ = '"';
    return p;
  }
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  size_t n = numbertext::DoubleRoundTrip(d, p);
  if (!std::memchr(p, '.', n) && !std::memchr(p, 'E', n)) {
    p[n++] = '.';
    p[n++] = '0';
  }
  if (n <= sizeof pair.slot[0].text) {
    pair.slot[1] = pair.slot[0];
    FloatTextSlot& slot = pair.slot[0];
    slot.bits = bits;
    slot.length = static_cast<uint8_t>(n);
    std::memcpy(slot.text, p, n);
  }
  return p + n;
}

inline FloatTextPair& PairOf(float f, FloatTextPair* pairs) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return pairs[(bits * 0x9E3779B1u) >> (32 - kFloatPairsLog2)];
}

// A non-finite number never fills a slot, so a match is always a finite one's text.
__attribute__((always_inline)) inline char* PutFloat(char* p, float f, FloatTextPair* pairs) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  FloatTextPair& pair = PairOf(f, pairs);
  for (const FloatTextSlot& slot : pair.slot)
    if (slot.length != 0 && slot.bits == bits) {
      std::memcpy(p, slot.text, sizeof slot.text);
      return p + slot.length;
    }
  return PutFloatSlow(p, f, pair);
}

// A tree's elements, objects and element lists are each cut in the order they were made, from
// three streams of blocks: a tree read from text is laid out member by member in text order,
// while the walk goes in key order, back and forth within a row, which the processor's own
// prefetching does not follow. Each block the walk reaches asks for the memory a little further
// on in its stream, where the next rows lie. Blocks freed by a tree are handed out again last
// first, so a tree read after another was dropped runs the other way: both sides are asked for
// (the side already walked is in the cache and costs next to nothing; following the way the
// rows run instead cost more than it saved).
constexpr uintptr_t kStreamAhead = 2048;
// By number, not pointer arithmetic: the address asked for may lie past the block's own memory
// (or the block be null), which a prefetch does not mind.
inline void StreamAhead(const void* at) {
  const uintptr_t a = reinterpret_cast<uintptr_t>(at);
  __builtin_prefetch(reinterpret_cast<const void*>(a + kStreamAhead));
  __builtin_prefetch(reinterpret_cast<const void*>(a - kStreamAhead));
}

// Byte order of two (short) keys.
inline int ByteOrder(std::string_view a, std::string_view b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]) ? -1 : 1;
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Member names are short: two overlapping moves of 8 or of 4 bytes copy one without a call.
inline void CopyName(char* p, const char* s, size_t n) {
  if (n >= 8 && n <= 16) {
    uint64_t a, b;
    std::memcpy(&a, s, 8);
    std::memcpy(&b, s + n - 8, 8);
    std::memcpy(p, &a, 8);
    std::memcpy(p + n - 8, &b, 8);
  } else if (n >= 4 && n < 8) {
    uint32_t a, b;
    std::memcpy(&a, s, 4);
    std::memcpy(&b, s + n - 4, 4);
    std::memcpy(p, &a, 4);
    std::memcpy(p + n - 4, &b, 4);
  } else {
    std::memcpy(p, s, n);
  }
}

constexpr uint32_t kWritableTypes = (1u << static_cast<int>(EType::INTEGER)) | (1u << static_cast<int>(EType::FLOAT)) |
                                    (1u << static_cast<int>(EType::STRING)) | (1u << static_cast<int>(EType::ASSET)) |
                                    (1u << static_cast<int>(EType::BOOLEAN)) | (1u << static_cast<int>(EType::OBJECT)) |
                                    (1u << static_cast<int>(EType::ARRAY));

inline bool Writable(const CSON::Element* e) {
  if (!e) return false;
  auto t = static_cast<uint32_t>(e->ElementType());
  return t < 32 && ((kWritableTypes >> t) & 1u) != 0;
}

// The compact writer. The write position lives in a register through the walk and is handed
// from call to call; room is made once per member (its name and a scalar value at most), and
// again only by texts, which may be long.
class JsonWriter {
 public:

  explicit JsonWriter(Out& out) : out_(out), floats_(FloatTexts()) {
    p_ = out.Reserve(0);
    end_ = out.Limit();
  }
  void Object(const CSON& c) { p_ = WriteObject(p_, c); }
  void Array(const CSON& c) { p_ = WriteArray(p_, c); }
  void Finish() { out_.Commit(p_); }

 private:
  char* Room(char* p, size_t n) {
    if (__builtin_expect(static_cast<size_t>(end_ - p) >= n, 1)) return p;
    return Grow(p, n);
  }
  __attribute__((noinline)) char* Grow(char* p, size_t n) {
    out_.Commit(p);
    p = out_.Reserve(n);
    end_ = out_.Limit();
    return p;
  }

  // Writes the value of an element, or gives null for one that is not written (the type test is
  // the switch itself); room for a scalar has been made. The scalar writers
  // are taken into the walk's loops: a member costs a few tens of instructions, and a call each
  // (with its saved registers) was a good part of that.
  __attribute__((always_inline)) char* Value(char* p, const CSON::Element& e) {
    switch (e.ElementType()) {
      case EType::INTEGER: return PutInt(p, e.RawInt());
      case EType::FLOAT: return PutFloat(p, e.RawFloat(), floats_);
      case EType::STRING:
      case EType::ASSET:
        if (e.StringIsNull()) {
          std::memcpy(p, "null", 4);
          return p + 4;
        } else {
          std::string_view s = e.RawString();
          if (PutInlinePlain(p, s)) return p;
          return PutString(Room(p, s.size() * 12 + 2), s);
        }
      case EType::BOOLEAN:
        if (e.RawInt() > 0) {
          std::memcpy(p, "true", 4);
          return p + 4;
        }
        std::memcpy(p, "false", 5);
        return p + 5;
      case EType::OBJECT:
        if (e.RawObject()) return WriteObject(p, *e.RawObject());
        std::memcpy(p, "{}", 2);
        return p + 2;
      case EType::ARRAY:
        if (e.RawObject()) return WriteArray(p, *e.RawObject());
        std::memcpy(p, "[]", 2);
        return p + 2;
      default: return nullptr;  // not written: the caller keeps its place
    }
  }

  // A member: a comma, the name of at, the value of value; null when value is not written (what
  // was put past p is then written over). The first member's comma is where the object's brace
  // goes (see WriteObject).
  __attribute__((always_inline)) char* Member(char* p, const CSON::Element& at, const CSON::Element& value) {
    const std::string& name = at.KeyJson();
    const size_t n = name.size();
    p = Room(p, 1 + n + kScalarRoom);
    *p = ',';
    CopyName(p + 1, name.data(), n);
    return Value(p + 1 + n, value);
  }

  // Every member and item is written after a comma, and the first comma is then made the
  // opening bracket: the walk keeps no flag for the first one. The place is an offset, since the
  // buffer may move under the members.
  char* Close(char* p, size_t open, char opening, char closing) {
    p = Room(p, 2);
    char* at = out_.Data() + open;
    if (p == at) *p++ = opening;
    else *at = opening;
    *p++ = closing;
    return p;
  }

  char* WriteObject(char* p, const CSON& c);
  char* WriteArray(char* p, const CSON& c);

  Out& out_;
  FloatTextPair* floats_;
  char* p_ = nullptr;
  char* end_ = nullptr;
};

char* JsonWriter::WriteObject(char* p, const CSON& c) {
  const auto& els = c.Elements();
  StreamAhead(&c);
  StreamAhead(els.data());
  const size_t start = static_cast<size_t>(p - out_.Data());
  // A sorted object's equal keys sit side by side: a run is one member with the last written
  // value. An element whose key was changed in place can break the order, and with it that
  // rule; where the bytes of two neighbouring keys descend, the object is written as an
  // unsorted one instead (strictly ascending bytes mean no key repeats apart).
  bool inOrder = c.isSorted();
  if (inOrder) {
    const size_t n = els.size();
    for (size_t i = 0; i < n && inOrder;) {
      const CSON::Element* e = els[i].get();
      StreamAhead(e);
      size_t j = i + 1;
      if (e) {
        const csonkeys::KeyText* key = &e->KeyEntry();
        while (j < n && els[j]) {
          const csonkeys::KeyText* next = &els[j]->KeyEntry();
          // Interned keys: the same text is the same entry; different leads decide without the text.
          int order = next == key            ? 0
                      : next->lead != key->lead ? (next->lead < key->lead ? -1 : 1)
                                                : ByteOrder(next->key, key->key);
          if (order < 0) inOrder = false;
          if (order != 0) break;
          ++j;
        }
        // The slots are too many to stay near: the next member's is asked for while this one
        // is written (its element is read already, for its key).
        if (j < n && els[j] && els[j]->ElementType() == EType::FLOAT) __builtin_prefetch(&PairOf(els[j]->RawFloat(), floats_));
        if (!inOrder) break;
      }
      if (j == i + 1) {
        if (e)
          if (char* end = Member(p, *e, *e)) p = end;
      } else {
        const CSON::Element* firstW = nullptr;
        const CSON::Element* lastW = nullptr;
        for (size_t k = i; k < j; ++k)
          if (Writable(els[k].get())) {
            if (!firstW) firstW = els[k].get();
            lastW = els[k].get();
          }
        if (firstW) p = Member(p, *firstW, *lastW);  // both writable: never null
      }
      i = j;
    }
    if (!inOrder) p = out_.Data() + start;  // back to the start (the buffer may have moved)
  }
  if (!inOrder) {
    // A repeated key keeps the place of its first member and the value of its last.
    std::unordered_map<std::string_view, size_t> last;
    for (size_t k = 0; k < els.size(); ++k)
      if (Writable(els[k].get())) last[els[k]->Key()] = k;
    for (size_t k = 0; k < els.size(); ++k) {
      if (!Writable(els[k].get())) continue;
      auto it = last.find(els[k]->Key());
      if (it == last.end()) continue;  // already written
      p = Member(p, *els[k], *els[it->second]);
      last.erase(it);
    }
  }
  return Close(p, start, '{', '}');
}

char* JsonWriter::WriteArray(char* p, const CSON& c) {
  const auto& els = c.Elements();
  StreamAhead(&c);
  StreamAhead(els.data());
  const size_t start = static_cast<size_t>(p - out_.Data());
  for (size_t i = 0; i < els.size(); ++i) {
    const CSON::Element* e = els[i].get();
    StreamAhead(e);
    if (!e) continue;
    p = Room(p, 1 + kScalarRoom);
    *p = ',';
    if (char* end = Value(p + 1, *e)) p = end;
  }
  return Close(p, start, '[', ']');
}

// ===================================================================== object model

template <class J>
void FromTree(CSON& out, const J& value, int depth);

template <class J>
bool TreeValue(CSON::Element& e, const J& v, int depth) {
  switch (v.type()) {
    case nlohmann::detail::value_t::number_integer: e.Long(v.template get<int64_t>()); return true;
    case nlohmann::detail::value_t::number_unsigned: {
      uint64_t u = v.template get<uint64_t>();
      if (u <= static_cast<uint64_t>(INT64_MAX))
        e.Long(static_cast<int64_t>(u));
      else
        e.String(std::to_string(u));
      return true;
    }
    case nlohmann::detail::value_t::number_float:
      e.Float(numbertext::NarrowToFloat(v.template get<double>()));
      return true;
    case nlohmann::detail::value_t::string: e.String(v.template get<std::string>()); return true;
    case nlohmann::detail::value_t::boolean: e.Boolean(v.template get<bool>()); return true;
    case nlohmann::detail::value_t::object:
    case nlohmann::detail::value_t::array: {
      auto nested = CSON::New();
      FromTree(*nested, v, depth + 1);
      if (v.is_object())
        e.Object(nested);
      else
        e.Array(nested);
      return true;
    }
    default: return false;
  }
}

template <class J>
bool Converts(const J& v) {
  return !v.is_null() && !v.is_discarded() && !v.is_binary();
}

template <class J>
void FromTree(CSON& out, const J& value, int depth) {
  if (depth > CSON::kMaxDepth) throw CSON::ParseError("JSON parse error: nesting too deep");
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (!Converts(it.value())) continue;
      TreeValue(*out.Item(it.key()), it.value(), depth);
    }
  } else if (value.is_array()) {
    int32_t i = 0;
    for (const auto& item : value) {
      if (Converts(item)) TreeValue(*out.Item(i), item, depth);
      ++i;
    }
  }
}

nlohmann::ordered_json TreeOf(const CSON::Element& e);

nlohmann::ordered_json ObjectTree(const CSON& c) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const auto& e : c.Elements())
    if (Writable(e.get())) j[e->Key()] = TreeOf(*e);
  return j;
}

nlohmann::ordered_json ArrayTree(const CSON& c) {
  nlohmann::ordered_json j = nlohmann::ordered_json::array();
  for (const auto& e : c.Elements())
    if (Writable(e.get())) j.push_back(TreeOf(*e));
  return j;
}

nlohmann::ordered_json TreeOf(const CSON::Element& e) {
  switch (e.ElementType()) {
    case EType::INTEGER: return e.RawInt();
    case EType::FLOAT: return static_cast<double>(e.RawFloat());
    case EType::STRING:
    case EType::ASSET:
      if (e.StringIsNull()) return nullptr;
      return e.RawString();
    case EType::BOOLEAN: return e.RawInt() > 0;
    case EType::OBJECT: return e.RawObject() ? ObjectTree(*e.RawObject()) : nlohmann::ordered_json::object();
    case EType::ARRAY: return e.RawObject() ? ArrayTree(*e.RawObject()) : nlohmann::ordered_json::array();
    default: return nullptr;
  }
}

}  // namespace

std::string csonkeys::JsonName(std::string_view key) {
  Out out(key.size() * 12 + 3);
  WriteString(out, key);
  out.Put(':');
  return out.Take();
}

CSON::CSONPtr CSON::FromJSON(std::string_view json) { return CSONJsonReader(json).ReadDocument(); }

CSON::CSONPtr CSON::FromJSON(const nlohmann::json& value) {
  auto out = CSON::New();
  if (value.is_object() || value.is_array()) FromTree(*out, value, 1);
  return out;
}

CSON::CSONPtr CSON::FromJSON(const nlohmann::ordered_json& value) {
  auto out = CSON::New();
  if (value.is_object() || value.is_array()) FromTree(*out, value, 1);
  return out;
}

CSON::CSONPtr CSON::FromJSONArray(const nlohmann::json& value) {
  auto out = CSON::New();
  if (value.is_array()) FromTree(*out, value, 1);
  return out;
}

nlohmann::ordered_json CSON::ToJson(const CSON& cson) { return ObjectTree(cson); }
nlohmann::ordered_json CSON::ToJson() const { return ObjectTree(*this); }
nlohmann::ordered_json CSON::ToJsonArray(const CSON& array) { return ArrayTree(array); }

std::string CSON::ToJsonString(const CSON& cson) {
  Out out(256);
  JsonWriter writer(out);
  writer.Object(cson);
  writer.Finish();
  return out.Take();
}

std::string CSON::ToJsonArrayString(const CSON& array) {
  Out out(256);
  JsonWriter writer(out);
  writer.Array(array);
  writer.Finish();
  return out.Take();
}
