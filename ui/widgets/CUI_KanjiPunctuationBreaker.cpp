#include "ui/widgets/CUI_KanjiPunctuationBreaker.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string_view>

#include "core/text/Utf16.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "core/device/CPlayerSetting.h"

CLIENT_REGISTER_COMPONENT(CUI_KanjiPunctuationBreaker);

namespace {

// The marks as code points; the two-character ellipsis is the only closing mark longer than one.
constexpr char32_t kBeginning[] = {0xFF0C, 0x3001, 0x3002, 0xFF01, 0xFF1F, 0x300D, 0x300F, 0x300B,
                                   0x3009, 0xFF09, 0x3011, 0x201D, 0x2019, 0xFF1B, 0xFF1A, 0xFF5E,
                                   0x30C3, 0x30E3, 0x3087, 0x3063, 0x3005};
constexpr char32_t kEllipsis = 0x2026;
constexpr char32_t kEnding[] = {0x300C, 0x300E, 0x300A, 0x3008, 0xFF08, 0x3010, 0x201C,
                                0x2018, 0x30C3, 0x30E3, 0x3087, 0x3063, 0x3005};

bool IsEnding(char32_t c) { return std::find(std::begin(kEnding), std::end(kEnding), c) != std::end(kEnding); }

// Code points with the UTF-16 units each one takes, so that matches measure in the text's units.
struct Decoded {
  std::u32string cps;
  std::vector<int32_t> units;
};

Decoded Decode(std::u16string_view t) {
  Decoded d;
  d.cps.reserve(t.size());
  d.units.reserve(t.size());
  for (size_t i = 0; i < t.size();) {
    const char16_t u = t[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < t.size() && t[i + 1] >= 0xDC00 && t[i + 1] <= 0xDFFF) {
      d.cps.push_back(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (t[i + 1] - 0xDC00));
      d.units.push_back(2);
      i += 2;
    } else {
      d.cps.push_back(u);
      d.units.push_back(1);
      ++i;
    }
  }
  return d;
}

// A word character as the tag patterns mean it: letters, decimal digits, non-spacing marks and
// connector punctuation.
bool IsWord(char32_t c) {
  switch (u_charType(static_cast<UChar32>(c))) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER:
    case U_NON_SPACING_MARK:
    case U_DECIMAL_DIGIT_NUMBER:
    case U_CONNECTOR_PUNCTUATION:
      return true;
    default:
      return false;
  }
}

bool LiteralAt(const std::u32string& s, size_t k, std::string_view lit) {
  if (k + lit.size() > s.size()) return false;
  for (size_t i = 0; i < lit.size(); ++i)
    if (s[k + i] != static_cast<unsigned char>(lit[i])) return false;
  return true;
}

// Length in code points of a closing mark at k, 0 when none.
size_t BeginningAt(const std::u32string& s, size_t k) {
  if (k >= s.size()) return 0;
  if (std::find(std::begin(kBeginning), std::end(kBeginning), s[k]) != std::end(kBeginning)) return 1;
  if (s[k] == kEllipsis && k + 1 < s.size() && s[k + 1] == kEllipsis) return 2;
  return 0;
}

// Length of a colour or material tag at k, 0 when none.
size_t TagAt(const std::u32string& s, size_t k) {
  if (LiteralAt(s, k, "</color>")) return 8;
  if (LiteralAt(s, k, "</material>")) return 11;
  if (LiteralAt(s, k, "<color=#")) {
    size_t i = k + 8;
    for (int n = 0; n < 6; ++n, ++i)
      if (i >= s.size() || !IsWord(s[i])) return 0;
    return i < s.size() && s[i] == '>' ? i + 1 - k : 0;
  }
  if (LiteralAt(s, k, "<material=Buff:")) {
    size_t i = k + 15;
    while (i < s.size() && IsWord(s[i])) ++i;
    return i > k + 15 && i < s.size() && s[i] == '>' ? i + 1 - k : 0;
  }
  return 0;
}

// The tail match: one character (not a line feed) followed by one or more items up to the end of
// the text, each a colour or material tag or a mark (a closing mark, or with pairs an opening mark
// followed by a closing one). Returns the UTF-16 length of the leftmost such match, or -1.
int32_t TailMatch(std::u16string_view text, bool pairs) {
  const Decoded d = Decode(text);
  const size_t n = d.cps.size();
  auto itemAt = [&](size_t k) -> size_t {
    if (size_t t = TagAt(d.cps, k)) return t;
    if (pairs) {
      if (k < n && IsEnding(d.cps[k])) {
        size_t b = BeginningAt(d.cps, k + 1);
        return b ? b + 1 : 0;
      }
      return 0;
    }
    return BeginningAt(d.cps, k);
  };
  // items[k]: the text from k on is a whole run of items (no item can be read two ways, so one
  // walk from each place decides it).
  std::vector<char> items(n + 1, 0);
  items[n] = 1;
  for (size_t k = n; k-- > 0;) {
    size_t len = itemAt(k);
    items[k] = len > 0 && items[k + len];
  }
  for (size_t j = 0; j + 1 < n; ++j) {
    if (d.cps[j] == '\n' || !items[j + 1]) continue;
    int32_t units = 0;
    for (size_t k = j; k < n; ++k) units += d.units[k];
    return units;
  }
  return -1;
}

bool BeginsWithClosingMark(const std::u16string& t, size_t s) {
  const size_t end = std::min(t.size(), s + 2);
  return BeginningAt(Decode(std::u16string_view(t).substr(s, end - s)).cps, 0) > 0;
}

}  // namespace

const std::vector<std::string> CUI_KanjiPunctuationBreaker::targetLanguages = {"zh-tw", "ja-jp", "zh-cn"};
const std::string CUI_KanjiPunctuationBreaker::illegalBeginningList =
    "(，|、|。|！|？|」|』|》|〉|）|】|”|’|；|：|～|……|ッ|ャ|ょ|っ|々)";
const std::string CUI_KanjiPunctuationBreaker::illegalEndingList = "(「|『|《|〈|（|【|“|‘|ッ|ャ|ょ|っ|々)";

void CUI_KanjiPunctuationBreaker::Start() { Kanji(GetComponent<engine::Text>()); }

void CUI_KanjiPunctuationBreaker::OnDestroy() {
  if (engine::Text* old = kanji_.Get()) old->UnregisterDirtyVerticesCallback(listener_);
  listener_ = 0;
  kanji_.Reset();
}

void CUI_KanjiPunctuationBreaker::Kanji(engine::Text* text) {
  if (engine::Text* old = kanji_.Get()) old->UnregisterDirtyVerticesCallback(listener_);
  listener_ = 0;
  kanji_ = text;
  if (text) {
    engine::Ref<CUI_KanjiPunctuationBreaker> self(this);
    listener_ = text->RegisterDirtyVerticesCallback([self] {
      if (self) self->ReviseText();
    });
  }
  ReviseText();
}

void CUI_KanjiPunctuationBreaker::ReviseText() {
  const std::string lang = CPlayerSetting::Language();
  if (std::find(targetLanguages.begin(), targetLanguages.end(), lang) == targetLanguages.end()) return;
  // The text this pass writes calls back here; the loop below runs that next pass instead of a
  // nested call, so a long run of passes does not grow the stack.
  if (revising_) return;
  revising_ = true;
  try {
    for (int32_t pass = 0; pass < kMaxPasses && ReviseTextInner(); ++pass) {
    }
  } catch (const std::exception& e) {
    engine::Debug::LogError("Error during ReviseTextInner()");
    engine::Debug::LogError(e.what());
    engine::Debug::LogException(e.what());
  }
  revising_ = false;
}

int32_t CUI_KanjiPunctuationBreaker::FindBreak(const std::u16string& T, const std::vector<int32_t>& lineStarts) {
  const int32_t length = static_cast<int32_t>(T.size());
  int32_t P = -1;
  for (size_t i = 1; i < lineStarts.size(); ++i) {
    const int32_t s = lineStarts[i];
    const int32_t p = lineStarts[i - 1];
    if (s <= p || s > length) continue;
    // An opening mark ends the previous line.
    if (s - 2 > 0 && s < length && IsEnding(T[s - 1])) {
      const int32_t m = TailMatch(std::u16string_view(T).substr(p, s - p - 1), true);
      if (m >= 0) return s - m - 2;
      P = s - 2;
    }
    // A closing mark begins this line, and no line feed of the text put it there.
    if (s < length && s - 1 >= 0 && BeginsWithClosingMark(T, s) && T[s - 1] != u'\n') {
      const int32_t m = TailMatch(std::u16string_view(T).substr(p, s - p), false);
      if (m >= 0) return s - m;
      P = s - 1;
    }
  }
  return P;
}

bool CUI_KanjiPunctuationBreaker::ReviseTextInner() {
  engine::Text* text = kanji_.Get();
  if (!text) throw std::runtime_error("the breaker watches no text component");
  const engine::TextGenerator& gen = text->cachedTextGenerator();
  const std::u16string T = utf16::FromUtf8(text->text());
  std::vector<int32_t> starts;
  starts.reserve(gen.lines().size());
  for (const engine::UILineInfo& line : gen.lines()) starts.push_back(line.startCharIdx);
  int32_t P = FindBreak(T, starts);
  if (P < 0 || P > static_cast<int32_t>(T.size())) return false;
  // Never split a surrogate pair.
  if (P > 0 && P < static_cast<int32_t>(T.size()) && T[P] >= 0xDC00 && T[P] <= 0xDFFF && T[P - 1] >= 0xD800 &&
      T[P - 1] <= 0xDBFF)
    --P;
  // A character that already begins its line gains nothing from another line feed, and the next
  // pass would ask for the same one again (a box too narrow for a character and its mark).
  if (P == 0 || T[P - 1] == u'\n') return false;
  textStr = T;
  textStr.insert(static_cast<size_t>(P), 1, u'\n');
  text->text(utf16::ToUtf8(textStr));
  return true;
}
