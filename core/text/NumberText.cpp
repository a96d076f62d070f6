/*
 * Converts numbers and booleans to text and back, independent of the locale. Floating-point output
 * starts as scientific text from to_chars; Scientific splits it into digits and exponent, and
 * FormatG lays these out in fixed or exponent form. The parsers trim white space, check the syntax
 * by hand and return nothing for bad input. ParseFloat reads through ParseDouble and then narrows.
 */
#include "core/text/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace numbertext {

const char* Bool(bool value) { return value ? "True" : "False"; }

std::string Int(int64_t value) {
  // The longest value, INT64_MIN, takes 20 characters, so to_chars cannot run out of room.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

namespace {

// Splits the scientific text of to_chars into digits (trailing zeros dropped) and exponent.
int Scientific(const char* b, const char* e, bool& negative, char* mant, int& exponent) {
  // Relies on the to_chars layout, where the exponent has a sign: "1.50e+03" gives the digits 15
  // and exponent 3. mant gets no terminator; the returned count, at least 1, is its length.
  const char* p = b;
  negative = *p == '-';
  if (negative) ++p;
  int n = 0;
  for (; p < e && *p != 'e'; ++p)
    if (*p != '.') mant[n++] = *p;
  ++p;  // 'e'
  bool expNeg = *p == '-';
  ++p;
  int x = 0;
  for (; p < e; ++p) x = x * 10 + (*p - '0');
  exponent = expNeg ? -x : x;
  while (n > 1 && mant[n - 1] == '0') --n;
  return n;
}

// The general format of the given digits: exponent form when the exponent is at
// least the precision or below -4.
char* FormatG(char* out, bool negative, const char* mant, int n, int exponent, int precision) {
  // Writes no terminator and returns the end; the caller provides enough room.
  if (negative) *out++ = '-';
  // With precision 7, 12345678 has exponent 7 and becomes 1.234568E+07, while 0.0001 with exponent
  // -4 stays fixed.
  if (exponent >= precision || exponent < -4) {
    *out++ = mant[0];
    if (n > 1) {
      *out++ = '.';
      for (int i = 1; i < n; ++i) *out++ = mant[i];
    }
    *out++ = 'E';
    *out++ = exponent < 0 ? '-' : '+';
    int a = exponent < 0 ? -exponent : exponent;
    // The exponent shows at least two digits and a third only from 100 on, as in E+07 and E-324.
    if (a >= 100) *out++ = static_cast<char>('0' + a / 100);
    *out++ = static_cast<char>('0' + (a / 10) % 10);
    *out++ = static_cast<char>('0' + a % 10);
  } else if (exponent < 0) {
    *out++ = '0';
    *out++ = '.';
    // Exponent -3 needs two zeros after the point: digits 15 give 0.0015.
    for (int i = 0; i < -exponent - 1; ++i) *out++ = '0';
    for (int i = 0; i < n; ++i) *out++ = mant[i];
  } else {
    int intDigits = exponent + 1;
    // Puts back the trailing zeros that Scientific dropped: digits 12 with exponent 3 give 1200.
    for (int i = 0; i < intDigits; ++i) *out++ = i < n ? mant[i] : '0';
    if (n > intDigits) {
      *out++ = '.';
      for (int i = intDigits; i < n; ++i) *out++ = mant[i];
    }
  }
  return out;
}

const char* NonFinite(double value) {
  if (std::isnan(value)) return "NaN";
  return value > 0 ? "Infinity" : "-Infinity";
}

}  // namespace

std::string DoubleGeneral(double value, int digits) {
  if (!std::isfinite(value)) return NonFinite(value);
  // Catches -0.0 as well, which therefore shows no minus.
  if (value == 0) return "0";
  if (digits < 1) digits = 1;
  if (digits > 17) digits = 17;
  char buf[64], mant[32], out[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, digits - 1);
  bool negative;
  int exponent;
  int n = Scientific(buf, res.ptr, negative, mant, exponent);
  return std::string(out, FormatG(out, negative, mant, n, exponent, digits));
}

// Fills the caller's buffer without a terminator and returns the length. The longest texts, such
// as -1.2345678901234567E-308, take 24 characters.
size_t DoubleRoundTrip(double value, char* out) {
  if (!std::isfinite(value)) {
    const char* t = NonFinite(value);
    size_t n = std::strlen(t);
    std::memcpy(out, t, n);
    return n;
  }
  if (value == 0) {
    out[0] = '0';
    return 1;
  }
  // The shortest text that reads back has at most 15 digits exactly when the 15-digit form
  // reads back, and then the two agree; otherwise the 17-digit form is used.
  char buf[64], mant[32];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  bool negative;
  int exponent;
  int n = Scientific(buf, res.ptr, negative, mant, exponent);
  int precision = 15;
  if (std::fabs(value) < std::numeric_limits<double>::min()) {
    // Subnormal numbers are so coarse that the shortest text that reads back is not the 15-digit
    // rounding (5E-324 against 4.94065645841247E-324): the 15-digit text itself is tried.
    res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    double back = 0;
    std::from_chars(buf, res.ptr, back);
    if (back == value) {
      n = Scientific(buf, res.ptr, negative, mant, exponent);
      return static_cast<size_t>(FormatG(out, negative, mant, n, exponent, precision) - out);
    }
    // Not a real digit count: it only forces the 17-digit branch below, which formats the value
    // anew.
    n = 17;
  }
  // 0.1 + 0.2 needs 17 digits and gives 0.30000000000000004. The raised precision also moves the
  // point where FormatG switches to exponent form.
  if (n > 15) {
    res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 16);
    n = Scientific(buf, res.ptr, negative, mant, exponent);
    precision = 17;
  }
  return static_cast<size_t>(FormatG(out, negative, mant, n, exponent, precision) - out);
}

std::string Float(float value) { return DoubleGeneral(static_cast<double>(value), 7); }

std::string DoubleRoundTrip(double value) {
  char out[40];
  return std::string(out, DoubleRoundTrip(value, out));
}

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view Trim(std::string_view t) {
  while (!t.empty() && IsSpace(t.front())) t.remove_prefix(1);
  while (!t.empty() && IsSpace(t.back())) t.remove_suffix(1);
  return t;
}

template <class T>
std::optional<T> ParseInteger(std::string_view text) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  // Accumulate towards the negative side so that the minimum value fits.
  T value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    T d = static_cast<T>(c - '0');
    // Tests value * 10 - d against the minimum without overflowing. For int32 and digit 8 the
    // bound is -214748364, so "-2147483648" passes; digit 9 moves it to -214748363 and the text is
    // refused.
    if (value < (std::numeric_limits<T>::min() + d) / 10) return std::nullopt;
    value = static_cast<T>(value * 10 - d);
  }
  if (!negative) {
    // The minimum has no positive counterpart, so "2147483648" is refused here.
    if (value == std::numeric_limits<T>::min()) return std::nullopt;
    value = -value;
  }
  return value;
}

}  // namespace

std::optional<int32_t> ParseInt32(std::string_view text) { return ParseInteger<int32_t>(text); }
std::optional<int64_t> ParseInt64(std::string_view text) { return ParseInteger<int64_t>(text); }

std::optional<double> ParseDouble(std::string_view text) {
  text = Trim(text);
  if (text == "NaN") return std::nan("");
  if (text == "Infinity" || text == "+Infinity") return HUGE_VAL;
  if (text == "-Infinity") return -HUGE_VAL;
  // Rebuilt without group commas and a leading plus, since from_chars accepts neither.
  std::string clean;
  clean.reserve(text.size());
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') clean.push_back('-');
    ++i;
  }
  // Set by a digit on either side of the point, so ".5" and "5." pass but "." doesn't.
  bool digits = false;
  // Integer part with group separators (only after a digit).
  while (i < text.size() && ((text[i] >= '0' && text[i] <= '9') || (text[i] == ',' && digits))) {
    if (text[i] != ',') {
      clean.push_back(text[i]);
      digits = true;
    }
    ++i;
  }
  if (i < text.size() && text[i] == '.') {
    clean.push_back('.');
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      clean.push_back(text[i++]);
      digits = true;
    }
  }
  if (!digits) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    clean.push_back('e');
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) clean.push_back(text[i++]);
    bool expDigits = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      clean.push_back(text[i++]);
      expDigits = true;
    }
    if (!expDigits) return std::nullopt;
  }
  // Anything left over, such as a unit or a comma after the point, refuses the whole text.
  if (i != text.size()) return std::nullopt;
  double value = 0;
  auto r = std::from_chars(clean.data(), clean.data() + clean.size(), value);
  if (r.ec == std::errc::result_out_of_range) {
    // Out of range: the runtime gives infinity for huge values and zero for tiny ones.
    bool neg = clean[0] == '-';
    // The error code is the same for both ends of the range, so the exponent's sign decides: 1e400
    // gives infinity, -1e-400 gives -0.0.
    size_t ep = clean.find('e');
    bool tiny = ep != std::string::npos && clean.find('-', ep) != std::string::npos;
    if (tiny) return neg ? -0.0 : 0.0;
    return neg ? -HUGE_VAL : HUGE_VAL;
  }
  if (r.ec != std::errc() || r.ptr != clean.data() + clean.size()) return std::nullopt;
  return value;
}

float NarrowToFloat(double value) {
  // A double beyond the float range becomes infinity, unless it rounds down to the largest
  // float; the plain conversion would be undefined there.
  constexpr double kHalfUlpAboveMax = 3.4028235677973366e38;
  // NaN and infinity skip this branch, and the plain conversion keeps them.
  if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) {
    // The bound lies midway between the largest float and 2^128; the tie itself goes to infinity,
    // hence >=.
    float big = std::fabs(value) >= kHalfUlpAboveMax ? std::numeric_limits<float>::infinity()
                                                      : std::numeric_limits<float>::max();
    return value < 0 ? -big : big;
  }
  return static_cast<float>(value);
}

std::optional<float> ParseFloat(std::string_view text) {
  auto d = ParseDouble(text);
  if (!d) return std::nullopt;
  return NarrowToFloat(*d);
}

std::optional<bool> ParseBool(std::string_view text) {
  text = Trim(text);
  // Only the input is folded, and only its ASCII letters, so word must be lower case.
  auto eq = [&](std::string_view word) {
    if (text.size() != word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
      char c = text[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != word[i]) return false;
    }
    return true;
  };
  if (eq("true")) return true;
  if (eq("false")) return false;
  return std::nullopt;
}

}  // namespace numbertext
