/*
 * Fills composite formats in one scan. Run copies literal text and passes each opening brace to
 * Item, which reads index, alignment and format part and gets the text from One. One tries the
 * general text, the non-finite words, a standard format and a custom pattern, in that order. D, N,
 * F, P and custom patterns work on Decimal, so their rounding acts on decimal digits and not on
 * the binary value. Bad syntax travels up as false and a bad number format as a FormatError; the
 * public functions at the end map both to their own result.
 */
#include "core/text/CompositeFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/text/NumberText.h"
#include "core/text/Utf16.h"

namespace {

using Value = CompositeFormat::Value;
using FormatError = CompositeFormat::FormatError;

// A decimal number: digits d1..dn (no leading or trailing zeros; empty for zero) with the decimal
// point after `point` digits, so the value is d1..dn x 10^(point - n).
struct Decimal {
  bool negative = false;
  std::string digits;
  int point = 0;

  bool IsZero() const { return digits.empty(); }

  // Dropping a leading zero moves the point along: "007" with point 3 becomes "7" with point 1.
  // Trailing zeros go without a change, because places past the digits read as zero. Zero must end
  // as empty digits with point 0, which IsZero relies on.
  void Normalize() {
    size_t lead = 0;
    while (lead < digits.size() && digits[lead] == '0') ++lead;
    digits.erase(0, lead);
    point -= static_cast<int>(lead);
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    if (digits.empty()) point = 0;
  }

  // Rounds half away from zero to the given number of decimals.
  void Round(int decimals) {
    // The count of leading digits that survive. 2.675 has digits 2675 and point 1, so two decimals
    // keep 3, and the 5 at index 3 rounds the rest up to 268.
    const int keep = point + decimals;
    if (keep >= static_cast<int>(digits.size())) return;
    // For 0.0001 (point -3) and two decimals keep is -1: the deciding digit is an unstored zero,
    // so the result is zero. At keep 0 the first stored digit still decides.
    if (keep < 0) {
      digits.clear();
      point = 0;
      return;
    }
    const bool up = digits[static_cast<size_t>(keep)] >= '5';
    digits.resize(static_cast<size_t>(keep));
    if (up) {
      int i = keep - 1;
      while (i >= 0 && digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i--)] = '0';
      // The carry ran out at the top: 999.5 without decimals turns 999 into 000, then into 1000
      // with the point one place further. With keep 0 the same step makes 0.6 into 1.
      if (i < 0) {
        digits.insert(digits.begin(), '1');
        ++point;
      } else {
        ++digits[static_cast<size_t>(i)];
      }
    }
    // The cut can leave trailing zeros or nothing at all. The negative flag survives even then, so
    // callers test IsZero after rounding before they write a minus.
    Normalize();
  }

  // Empty for values below 1; a caller that wants a "0" there adds it. Digits 12 with point 4 give
  // 1200.
  std::string IntegerDigits() const {
    if (point <= 0) return "";
    std::string out = digits.substr(0, static_cast<size_t>(std::min<int>(point, static_cast<int>(digits.size()))));
    if (point > static_cast<int>(digits.size())) out.append(static_cast<size_t>(point) - digits.size(), '0');
    return out;
  }

  // Cuts without rounding, so Round has to run first with the same count. Places outside the
  // stored digits read as zero: 0.05 (digits 5, point -1) gives "05" for two places.
  std::string FractionDigits(int count) const {
    std::string out;
    for (int i = 0; i < count; ++i) {
      const int at = point + i;
      out.push_back(at >= 0 && at < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(at)] : '0');
    }
    return out;
  }
};

Decimal FromUnsigned(uint64_t magnitude, bool negative) {
  Decimal d;
  d.negative = negative;
  d.digits = std::to_string(magnitude);
  d.point = static_cast<int>(d.digits.size());
  d.Normalize();
  return d;
}

// Needs a finite value, since the text must hold an exponent. This first rounding to the
// significant digits turns 2.675, whose binary value lies just below, into exactly 2675, so that
// Round sees a true tie.
Decimal FromFloating(double v, int significant) {
  Decimal d;
  d.negative = std::signbit(v);
  if (v == 0) return d;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", significant - 1, std::fabs(v));
  std::string_view s(buf);
  const size_t e = s.find('e');
  for (size_t i = 0; i < e; ++i)
    if (s[i] != '.') d.digits.push_back(s[i]);
  // The printed point stands after the first digit, hence the 1: 1.5e+03 has exponent 3 and point
  // 4.
  d.point = std::atoi(buf + e + 1) + 1;
  d.Normalize();
  return d;
}

std::string Group(const std::string& integer) {
  std::string out;
  // The size of the short first group. Seven digits give 1, so commas go before indexes 1 and 4.
  const size_t lead = integer.size() % 3;
  for (size_t i = 0; i < integer.size(); ++i) {
    if (i != 0 && i % 3 == lead) out.push_back(',');
    out.push_back(integer[i]);
  }
  return out;
}

// The numbers here and in the switches on index() are positions in Value::Storage; reordering that
// variant means changing them all.
bool IsNumber(const Value::Storage& s) { return s.index() >= 2 && s.index() <= 5; }
bool IsIntegral(const Value::Storage& s) { return s.index() == 2 || s.index() == 3; }

Decimal ToDecimal(const Value::Storage& s) {
  switch (s.index()) {
    case 2: {
      const int64_t v = std::get<int64_t>(s);
      // Adding 1 before the negation keeps INT64_MIN from overflowing; the 1 is put back in
      // unsigned arithmetic.
      const uint64_t m = v < 0 ? static_cast<uint64_t>(-(v + 1)) + 1u : static_cast<uint64_t>(v);
      return FromUnsigned(m, v < 0);
    }
    case 3: return FromUnsigned(std::get<uint64_t>(s), false);
    case 4: return FromFloating(std::get<float>(s), 7);
    default: return FromFloating(std::get<double>(s), 15);
  }
}

std::optional<std::string> NonFinite(const Value::Storage& s) {
  double v = s.index() == 4 ? std::get<float>(s) : s.index() == 5 ? std::get<double>(s) : 0.0;
  if (std::isnan(v)) return std::string("NaN");
  if (std::isinf(v)) return std::string(v > 0 ? "Infinity" : "-Infinity");
  return std::nullopt;
}

std::string General(const Value::Storage& s) {
  switch (s.index()) {
    case 0: return "";
    case 1: return numbertext::Bool(std::get<bool>(s));
    case 2: return std::to_string(std::get<int64_t>(s));
    case 3: return std::to_string(std::get<uint64_t>(s));
    case 4: return numbertext::Float(std::get<float>(s));
    case 5: return numbertext::DoubleGeneral(std::get<double>(s), 15);
    default: return std::get<std::string>(s);
  }
}

// The sign is chosen after rounding, so -0.001 with two decimals reads 0.00 and not -0.00.
std::string Fixed(Decimal d, int decimals, bool grouped) {
  d.Round(decimals);
  std::string integer = d.IntegerDigits();
  if (integer.empty()) integer = "0";
  std::string out = d.negative && !d.IsZero() ? "-" : "";
  out += grouped ? Group(integer) : integer;
  if (decimals > 0) out += "." + d.FractionDigits(decimals);
  return out;
}

// A standard format: one letter and an optional precision of up to two digits.
std::optional<std::string> Standard(const Value::Storage& s, std::string_view formatPart) {
  // Returning nothing hands the text on to Custom, as for "0.00" or the four characters of "N100".
  // A single letter the switch doesn't know throws instead.
  if (formatPart.empty() || !std::isalpha(static_cast<unsigned char>(formatPart[0])) || formatPart.size() > 3) return std::nullopt;
  // -1 marks a missing precision, which N, F and P take as two decimals, while N0 asks for none.
  int precision = -1;
  for (size_t i = 1; i < formatPart.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(formatPart[i]))) return std::nullopt;
    precision = (precision < 0 ? 0 : precision * 10) + (formatPart[i] - '0');
  }
  const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(formatPart[0])));
  switch (kind) {
    case 'D': {
      if (!IsIntegral(s)) throw FormatError("Format specifier was invalid.");
      Decimal d = ToDecimal(s);
      std::string digits = d.IntegerDigits();
      if (digits.empty()) digits = "0";
      // The width counts digits only, so -7 with D3 becomes -007.
      if (precision > static_cast<int>(digits.size())) digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
      return (d.negative ? "-" : "") + digits;
    }
    case 'N': return Fixed(ToDecimal(s), precision < 0 ? 2 : precision, true);
    case 'F': return Fixed(ToDecimal(s), precision < 0 ? 2 : precision, false);
    case 'P': {
      Decimal d = ToDecimal(s);
      // Multiplies by 100 without arithmetic: 0.256 goes from point 0 to 2 and reads 25.6. Zero
      // has to keep point 0.
      if (!d.IsZero()) d.point += 2;
      return Fixed(d, precision < 0 ? 2 : precision, true) + " %";
    }
    case 'X': {
      if (!IsIntegral(s)) throw FormatError("Format specifier was invalid.");
      uint64_t v = s.index() == 3 ? std::get<uint64_t>(s) : static_cast<uint64_t>(std::get<int64_t>(s));
      // Signed values in the 32-bit range are cut to 32 bits, so -1 gives eight f digits; a value
      // below INT32_MIN shows all sixteen.
      if (s.index() == 2 && std::get<int64_t>(s) >= INT32_MIN && std::get<int64_t>(s) <= INT32_MAX) v &= 0xFFFFFFFFu;
      const char* hex = formatPart[0] == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
      std::string out;
      do {
        out.insert(out.begin(), hex[v & 15]);
        v >>= 4;
      } while (v != 0);
      if (precision > static_cast<int>(out.size())) out.insert(0, static_cast<size_t>(precision) - out.size(), '0');
      return out;
    }
    case 'G': {
      // G0 counts as no precision.
      if (precision <= 0 || IsIntegral(s)) return General(s);
      const double v = s.index() == 4 ? static_cast<double>(std::get<float>(s)) : std::get<double>(s);
      return numbertext::DoubleGeneral(v, std::min(precision, 17));
    }
    default: throw FormatError("Format specifier was invalid.");
  }
}

// A custom pattern of one section.
std::string CustomSection(Decimal d, std::string_view pattern, bool withSign) {
  // One pass gathers the literals and counts the placeholders; only then is the number scaled,
  // rounded and padded. Literals ahead of the first placeholder or point go to pre, later ones to
  // post.
  std::string pre, post;
  int intZeros = 0, decZeros = 0, decTotal = 0, percent = 0, scale = 0;
  bool seenPlaceholder = false, inFraction = false, grouped = false, pendingComma = false, zeroSeen = false;
  int pendingCommas = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    std::string& lit = seenPlaceholder ? post : pre;
    if (c == '\'' || c == '"') {
      const size_t end = pattern.find(c, i + 1);
      // An unclosed quote takes the rest of the pattern. Leaving i on the closing quote lets the
      // loop step past it.
      const size_t stop = end == std::string_view::npos ? pattern.size() : end;
      lit.append(pattern.substr(i + 1, stop - i - 1));
      i = stop;
      continue;
    }
    if (c == '\\' && i + 1 < pattern.size()) {
      lit.push_back(pattern[++i]);
      continue;
    }
    if (c == '0' || c == '#') {
      // A comma means grouping only if another integer placeholder follows. Commas right before
      // the point or the end divide by 1000 each instead: "0," shows 1234567 as 1235.
      if (pendingComma && !inFraction) grouped = true;
      pendingComma = false;
      pendingCommas = 0;
      seenPlaceholder = true;
      if (inFraction) {
        ++decTotal;
        // Decimals up to the last 0 are fixed, and later ones lose their trailing zeros: "0.0#"
        // shows 2 as 2.0.
        if (c == '0') decZeros = decTotal;
      } else if (c == '0' || zeroSeen) {
        // From the first 0 onward each integer placeholder forces a digit, so "#,##0" forces one
        // and "0##" three.
        zeroSeen = true;
        ++intZeros;
      }
      continue;
    }
    if (c == '.' && !inFraction) {
      inFraction = true;
      scale += pendingCommas;
      pendingCommas = 0;
      pendingComma = false;
      seenPlaceholder = true;
      continue;
    }
    if (c == ',' && !inFraction && seenPlaceholder) {
      pendingComma = true;
      ++pendingCommas;
      continue;
    }
    if (c == '%') ++percent;
    lit.push_back(c);
  }
  if (!inFraction) scale += pendingCommas;
  if (!d.IsZero()) d.point += 2 * percent - 3 * scale;
  d.Round(decTotal);
  std::string integer = d.IntegerDigits();
  if (static_cast<int>(integer.size()) < intZeros) integer.insert(0, static_cast<size_t>(intZeros) - integer.size(), '0');
  if (grouped) integer = Group(integer);
  std::string fraction = d.FractionDigits(decTotal);
  while (static_cast<int>(fraction.size()) > decZeros && fraction.back() == '0') fraction.pop_back();
  std::string out = withSign && d.negative && !d.IsZero() ? "-" : "";
  out += pre + integer;
  if (!fraction.empty()) out += "." + fraction;
  return out + post;
}

// Quotes and backslashes shield a semicolon. The tail is pushed even when empty, so the result has
// at least one element and sections[0] is valid. The views point into the caller's format.
std::vector<std::string_view> Sections(std::string_view formatPart) {
  std::vector<std::string_view> out;
  size_t start = 0;
  char quote = 0;
  for (size_t i = 0; i < formatPart.size(); ++i) {
    const char c = formatPart[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '\\') {
      ++i;
    } else if (c == ';') {
      out.push_back(formatPart.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(formatPart.substr(start));
  return out;
}

std::string Custom(const Value::Storage& s, std::string_view formatPart) {
  Decimal d = ToDecimal(s);
  auto sections = Sections(formatPart);
  // An empty second or third section falls back to the first. The second brings its own notation
  // for negatives, so the flag is cleared: -5 under "0;(0);zero" gives (5).
  if (sections.size() >= 3 && d.IsZero() && !sections[2].empty()) return CustomSection(d, sections[2], false);
  if (sections.size() >= 2 && d.negative && !d.IsZero() && !sections[1].empty()) {
    d.negative = false;
    return CustomSection(d, sections[1], false);
  }
  return CustomSection(d, sections[0], true);
}

std::string One(const Value& value, std::string_view formatPart) {
  const auto& s = value.storage();
  if (!IsNumber(s) || formatPart.empty()) return General(s);
  // Has to come before Standard and Custom, because FromFloating cannot take NaN or infinity
  // apart.
  if (auto special = NonFinite(s)) return *special;
  if (auto standard = Standard(s, formatPart)) return *standard;
  return Custom(s, formatPart);
}

size_t ReadNumber(std::string_view f, size_t& i, bool& ok) {
  size_t n = 0, digits = 0;
  while (i < f.size() && std::isdigit(static_cast<unsigned char>(f[i]))) {
    n = n * 10 + static_cast<size_t>(f[i++] - '0');
    // Further digits are still consumed, but the number is marked bad. ok is only cleared here,
    // never set, so the caller starts it at true and checks it before using the result.
    if (++digits > 6) ok = false;
  }
  if (digits == 0) ok = false;
  return n;
}

void SkipSpaces(std::string_view f, size_t& i) {
  while (i < f.size() && f[i] == ' ') ++i;
}

// Reads one item at f[i] == '{'; on success appends its text and moves i past the '}'.
bool Item(std::string_view f, size_t& i, std::span<const Value> args, std::string& out) {
  // Parsing moves a copy of the position, so a failed item leaves i on its brace and out
  // untouched; lenient mode depends on both.
  size_t j = i + 1;
  bool ok = true;
  const size_t index = ReadNumber(f, j, ok);
  if (!ok) return false;
  SkipSpaces(f, j);
  long width = 0;
  if (j < f.size() && f[j] == ',') {
    ++j;
    SkipSpaces(f, j);
    bool left = false;
    if (j < f.size() && f[j] == '-') {
      left = true;
      ++j;
    }
    width = static_cast<long>(ReadNumber(f, j, ok));
    if (!ok) return false;
    if (left) width = -width;
    SkipSpaces(f, j);
  }
  std::string_view formatPart;
  if (j < f.size() && f[j] == ':') {
    const size_t start = ++j;
    while (j < f.size() && f[j] != '}') {
      // The first closing brace ends the format part and an opening one fails the item, even
      // inside quotes.
      if (f[j] == '{') return false;
      ++j;
    }
    formatPart = f.substr(start, j - start);
  }
  if (j >= f.size() || f[j] != '}') return false;
  if (index >= args.size()) return false;
  std::string text = One(args[index], formatPart);
  // Byte length would be wrong for padding: "中文" takes six bytes but counts as two.
  const long length = static_cast<long>(utf16::Length(text));
  const long pad = std::labs(width) - length;
  if (pad > 0 && width > 0) out.append(static_cast<size_t>(pad), ' ');
  out += text;
  if (pad > 0 && width < 0) out.append(static_cast<size_t>(pad), ' ');
  i = j + 1;
  return true;
}

bool Run(std::string_view f, std::span<const Value> args, std::string& out, bool lenient) {
  out.reserve(f.size() + 16);
  size_t i = 0;
  while (i < f.size()) {
    const char c = f[i];
    // Pairs are matched from the left before items are tried, so "{{{0}}}" splits into "{{", "{0}"
    // and "}}" and gives {7} for 7.
    if ((c == '{' || c == '}') && i + 1 < f.size() && f[i + 1] == c) {
      out.push_back(c);
      i += 2;
      continue;
    }
    if (c == '{') {
      if (Item(f, i, args, out)) continue;
      // Lenient mode falls through, copies just the brace and goes on with the next character, so
      // the rest of the item is copied as ordinary text.
      if (!lenient) return false;
    } else if (c == '}' && !lenient) {
      return false;
    }
    out.push_back(c);
    ++i;
  }
  return true;
}

}  // namespace

std::string CompositeFormat::FormatArgs(std::string_view format, std::span<const Value> args) {
  std::string out;
  if (!Run(format, args, out, false)) throw FormatError("Input string was not in a correct format.");
  return out;
}

std::optional<std::string> CompositeFormat::TryFormat(std::string_view format, std::span<const Value> args) {
  try {
    std::string out;
    if (!Run(format, args, out, false)) return std::nullopt;
    return out;
  } catch (const FormatError&) {
    return std::nullopt;
  }
}

std::string CompositeFormat::FormatLenient(std::string_view format, std::span<const Value> args) {
  std::string out;
  try {
    Run(format, args, out, true);
  } catch (const FormatError&) {
    // An unknown number format, such as "{0:Q}" on a number, throws out of Run. The text filled so
    // far is dropped and the whole format is returned as written.
    return std::string(format);
  }
  return out;
}

std::string CompositeFormat::FormatValue(const Value& value, std::string_view formatPart) { return One(value, formatPart); }
