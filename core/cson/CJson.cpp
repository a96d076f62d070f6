/*
 * Takes values out of JSON text and turns header-plus-rows tables into CSON arrays. IsArray and
 * ExtractJson are plain text scans that start at the first occurrence of the quoted key and do not
 * validate the text. ExtractJsonArray runs MemberCutter, a one-pass reader that checks the whole
 * text and throws at the first error; the exception is caught there, logged and turned into an
 * empty result. JsonTableToCSON starts from a value that is already parsed and writes into the
 * caller's CSON.
 */
#include "core/cson/CJson.h"

#include <nlohmann/json.hpp>

#include "core/cson/CSON.h"
#include "core/cson/JsonEscape.h"
#include "core/base/CLog.h"
#include "core/text/Utf16.h"

namespace {

// The quotes are part of the search, so the key k does not match inside "ok". The result is the
// offset of the opening quote, at whatever nesting depth it stands, or npos.
size_t FindQuoted(std::string_view json, std::string_view key) {
  std::string quoted;
  quoted.reserve(key.size() + 2);
  quoted.push_back('"');
  quoted.append(key);
  quoted.push_back('"');
  return json.find(quoted);
}

}  // namespace

std::optional<bool> CJson::IsArray(std::string_view json, std::string_view key) {
  size_t at = FindQuoted(json, key);
  if (at == std::string_view::npos) return std::nullopt;
  size_t bracket = json.find('[', at);
  size_t brace = json.find('{', at);
  // In {"k":{"a":[1]}} the brace is at 5 and the bracket at 10, so the answer is false. With no
  // bracket at all it is false too; a bracket with no brace after the key gives true.
  return bracket != std::string_view::npos && (brace == std::string_view::npos || bracket < brace);
}

std::optional<std::string> CJson::ExtractJson(std::string_view json, std::string_view key) {
  size_t at = FindQuoted(json, key);
  if (at == std::string_view::npos) return std::nullopt;
  size_t start = json.find('{', at);
  if (start == std::string_view::npos) return std::nullopt;
  // Counts the objects opened inside the outer one, whose own brace is not counted. In {"o":{}}
  // the inner pair moves it to 1 and back to 0, so the next closing brace is the outer one.
  int depth = 0;
  bool inString = false;
  // Starting one past the brace also keeps json[i - 1] inside the text.
  for (size_t i = start + 1; i < json.size(); ++i) {
    char c = json[i];
    bool quote = c == '"' && json[i - 1] != '\\';
    if (inString) {
      if (quote) inString = false;
      continue;
    }
    if (quote) {
      inString = true;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}') {
      if (depth == 0) return std::string(json.substr(start, i - start + 1));
      --depth;
    }
  }
  // The text ended before the outer object closed.
  return std::nullopt;
}

namespace {

// Reads a JSON text once, checking all of it, and copies the value of one top-level member as
// compact text: white space between tokens dropped, numbers and literals as they were written,
// members in their order, strings with their escapes resolved and written again only where
// JSON requires them.
class MemberCutter {
 public:
  explicit MemberCutter(std::string_view text) : b_(text.data()), p_(text.data()), e_(text.data() + text.size()) {}

  // Reads on to the end of the text even after the key was found, so an error behind the member
  // still throws. Call it once per cutter: p_ is not set back to the start.
  std::optional<std::string> Cut(std::string_view key) {
    Ws();
    if (p_ != e_ && *p_ != '{') {
      // Valid JSON of another kind has no members: nothing, and nothing to report.
      Value(nullptr, 1);
      Ws();
      if (p_ != e_) Fail("unexpected text after the JSON value");
      return std::nullopt;
    }
    // Gets here at the end of the text only when it is empty or all white space; other kinds of
    // value returned above.
    if (p_ == e_) Fail("the text does not hold a JSON object");
    ++p_;
    std::optional<std::string> found;
    std::string name;
    Ws();
    if (p_ != e_ && *p_ == '}') {
      ++p_;
    } else {
      while (true) {
        Ws();
        name.clear();
        ReadString(&name, false);
        Ws();
        Expect(':');
        Ws();
        if (name == key) {
          found.emplace();  // a repeated member: the last one counts
          Value(&*found, 2);
        } else {
          // A null output still checks the value in full but copies nothing. The depth is 2
          // because the top-level object counts as 1.
          Value(nullptr, 2);
        }
        Ws();
        // After a comma the loop demands another name, so {"a":1,} fails at the closing brace.
        if (p_ != e_ && *p_ == ',') {
          ++p_;
          continue;
        }
        Expect('}');
        break;
      }
    }
    Ws();
    if (p_ != e_) Fail("unexpected text after the JSON object");
    return found;
  }

 private:
  [[noreturn]] void Fail(const char* what) {
    throw std::runtime_error(std::string("JSON parse error: ") + what + " at offset " + std::to_string(p_ - b_));
  }
  void Ws() {
    while (p_ != e_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  void Expect(char c) {
    if (p_ == e_ || *p_ != c) Fail("unexpected character");
    ++p_;
  }
  static void Put(std::string* out, char c) {
    if (out) out->push_back(c);
  }

  // Picks the reader from the first character, so callers skip white space before the call.
  // Whatever starts no other kind goes to Number, which rejects it if it is not a number.
  void Value(std::string* out, int depth) {
    // Checked before descending, so Value and Container cannot call each other deeper than this
    // limit, however long the text is.
    if (depth > CSON::kMaxDepth) Fail("nesting too deep");
    if (p_ == e_) Fail("unexpected end");
    switch (*p_) {
      case '{': Container(out, depth, '}', true); return;
      case '[': Container(out, depth, ']', false); return;
      case '"': ReadString(out, true); return;
      case 't': Literal(out, "true"); return;
      case 'f': Literal(out, "false"); return;
      case 'n': Literal(out, "null"); return;
      default: Number(out); return;
    }
  }

  void Container(std::string* out, int depth, char close, bool object) {
    Put(out, *p_++);
    Ws();
    // The empty container is handled apart because the loop below demands an element. That is also
    // why [1,] fails: after the comma, Value meets the bracket and Number throws.
    if (p_ != e_ && *p_ == close) {
      Put(out, *p_++);
      return;
    }
    while (true) {
      Ws();
      if (object) {
        ReadString(out, true);
        Ws();
        Expect(':');
        Put(out, ':');
        Ws();
      }
      Value(out, depth + 1);
      Ws();
      if (p_ != e_ && *p_ == ',') {
        Put(out, *p_++);
        continue;
      }
      Expect(close);
      Put(out, close);
      return;
    }
  }

  void Literal(std::string* out, std::string_view word) {
    // The length is compared first, so the view never reaches past the end of the text.
    if (static_cast<size_t>(e_ - p_) < word.size() || std::string_view(p_, word.size()) != word) Fail("invalid literal");
    if (out) out->append(word);
    p_ += word.size();
  }

  void Number(std::string* out) {
    const char* s = p_;
    auto digits = [&] {
      const char* d = p_;
      while (p_ != e_ && *p_ >= '0' && *p_ <= '9') ++p_;
      return p_ - d;
    };
    if (p_ != e_ && *p_ == '-') ++p_;
    // A leading zero is taken alone. In 01 the 1 stays unread, and the caller fails on it because
    // it expects a comma or a closing character.
    if (p_ != e_ && *p_ == '0')
      ++p_;
    else if (digits() == 0)
      Fail("invalid number");
    if (p_ != e_ && *p_ == '.') {
      ++p_;
      if (digits() == 0) Fail("invalid number");
    }
    if (p_ != e_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      if (p_ != e_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (digits() == 0) Fail("invalid number");
    }
    // Copies the source characters instead of a converted number, so 1.50 and 1E-7 come out
    // unchanged and nothing is rounded.
    if (out) out->append(s, static_cast<size_t>(p_ - s));
  }

  unsigned Hex4() {
    // The four digits must be there before jsonescape::Hex4 reads them; a short text takes the
    // same failure path as a bad digit.
    int32_t v = e_ - p_ < 4 ? -1 : jsonescape::Hex4(p_);
    if (v < 0) Fail("invalid escape");
    p_ += 4;
    return static_cast<unsigned>(v);
  }

  static void Utf8(std::string& s, unsigned cp) { utf16::AppendUtf8(s, static_cast<char32_t>(cp)); }


  // Reads a string; with quoted it goes to out written again as JSON text, else out receives
  // the plain decoded text.
  void ReadString(std::string* out, bool quoted) {
    if (p_ == e_ || *p_ != '"') Fail("a string was expected");
    ++p_;
    std::string scratch;
    // Quoted output is first decoded into scratch and escaped again below; plain output goes
    // straight to out. With no output, text is null and the string is only checked.
    std::string* text = out ? (quoted ? &scratch : out) : nullptr;
    while (true) {
      if (p_ == e_) Fail("unterminated string");
      // Unsigned, so that UTF-8 bytes from 0x80 up do not look negative and fail the control
      // character test.
      unsigned char c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        break;
      }
      if (c < 0x20) Fail("control character in a string");
      if (c != '\\') {
        if (text) text->push_back(static_cast<char>(c));
        ++p_;
        continue;
      }
      ++p_;
      if (p_ == e_) Fail("invalid escape");
      char esc = *p_++;
      unsigned cp = 0;
      switch (esc) {
        case '"': cp = '"'; break;
        case '\\': cp = '\\'; break;
        case '/': cp = '/'; break;
        case 'b': cp = '\b'; break;
        case 'f': cp = '\f'; break;
        case 'n': cp = '\n'; break;
        case 'r': cp = '\r'; break;
        case 't': cp = '\t'; break;
        case 'u': {
          cp = Hex4();
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (e_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') Fail("invalid surrogate pair");
            p_ += 2;
            unsigned lo = Hex4();
            if (lo < 0xDC00 || lo > 0xDFFF) Fail("invalid surrogate pair");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            Fail("invalid surrogate pair");
          }
          break;
        }
        default: Fail("invalid escape");
      }
      if (text) Utf8(*text, cp);
    }
    if (!out || !quoted) return;
    static constexpr char kHex[] = "0123456789abcdef";
    out->push_back('"');
    for (unsigned char c : scratch) {
      switch (c) {
        case '"': out->append("\\\""); break;
        case '\\': out->append("\\\\"); break;
        case '\b': out->append("\\b"); break;
        case '\f': out->append("\\f"); break;
        case '\n': out->append("\\n"); break;
        case '\r': out->append("\\r"); break;
        case '\t': out->append("\\t"); break;
        default:
          if (c < 0x20) {
            out->append("\\u00");
            out->push_back(kHex[c >> 4]);
            out->push_back(kHex[c & 15]);
          } else {
            out->push_back(static_cast<char>(c));
          }
      }
    }
    out->push_back('"');
  }

  // b_ is the start, kept for error offsets, p_ the next unread character and e_ the end. They
  // point into the caller's text, which must outlive the cutter.
  const char* b_;
  const char* p_;
  const char* e_;
};

}  // namespace

std::optional<std::string> CJson::ExtractJsonArray(std::string_view json, std::string_view key) {
  try {
    return MemberCutter(json).Cut(key);
  } catch (const std::exception& e) {
    CLog::Exception(e);
    return std::nullopt;
  }
}

void CJson::JsonTableToCSON(const nlohmann::json& value, CSON& cson, const std::vector<std::string>& keys) {
  if (!value.is_object()) return;
  for (const auto& key : keys) {
    auto it = value.find(key);
    // A listed key that the object lacks leaves the target as it was, while a key with a value
    // that is not an array sets an empty array.
    if (it == value.end()) continue;
    CSON::CSONPtr rows;
    if (it->is_array()) {
      CSON::CSONPtr table = CSON::FromJSON(*it);
      // The first row holds the column names, so a table of one row or none has no data: [["id"]]
      // gives an empty array.
      rows = table->Count() <= 1 ? std::make_shared<CSON>() : CSON::CSONTableToCSON(*table);
    } else {
      rows = std::make_shared<CSON>();
    }
    cson.SetArray(key, rows);
  }
}
