/*
 * Checks the exact JSON text of two sample records, one with a member of nearly every kind and one
 * with compact texts. The whole output is compared, so a change in member order, spacing, escaping
 * or number format fails the test.
 */
#include "engine/base/JsonUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <unordered_map>

namespace {

enum class EMode : int32_t { Off = 0, On = 3 };

struct Inner {
  int32_t n = 1;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(Inner, n)}; }
};

struct Outer {
  int64_t big = 0;
  uint32_t count = 0;
  double ratio = 0;
  // Stays NaN in the test, so the expected text has 0 for it.
  float nan = NAN;
  bool on = false;
  EMode mode = EMode::Off;
  std::string text;
  std::optional<std::string> note;
  Inner inner;
  std::shared_ptr<Inner> shared;
  std::shared_ptr<Inner> none;
  std::vector<Inner> list;
  record::Array<std::string> names;
  std::unordered_map<int, int> map;  // no kind of the utility: left out
  // Renamed and ignored at once: neither the key "s" nor the value 9 may turn up in the output.
  int32_t secret = 9;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Outer, big),       CLIENT_FIELD(Outer, count),
                      CLIENT_FIELD(Outer, ratio),   CLIENT_FIELD(Outer, nan),
                      CLIENT_FIELD(Outer, on),         CLIENT_FIELD(Outer, mode),
                      CLIENT_FIELD(Outer, text),     CLIENT_FIELD(Outer, note),
                      CLIENT_FIELD(Outer, inner),   CLIENT_FIELD(Outer, shared),
                      CLIENT_FIELD(Outer, none),     CLIENT_FIELD(Outer, list),
                      CLIENT_FIELD(Outer, names),   CLIENT_FIELD(Outer, map),
                      CLIENT_FIELD(Outer, secret).Key("s").Mark(record::kIgnore)};
  }
};

}  // namespace

TEST(JsonUtility, WritesDeclaredMembersInOrder) {
  Outer o;
  // This is -(2^53 + 1), which a double cannot hold; a detour through floating point would change
  // the last digit.
  o.big = -9007199254740993;
  // Above the largest int32_t, so a conversion to a signed 32-bit value would show as a negative
  // number.
  o.count = 4000000000u;
  o.ratio = 0.1;
  o.on = true;
  o.mode = EMode::On;
  // A quote, a backslash, a newline and a control byte, which are escaped, then the three bytes of
  // one UTF-8 character, which pass through unchanged.
  o.text = "q\"\\\n\x01\xE5\x89\x91";
  o.shared = std::make_shared<Inner>(Inner{5});
  o.list = {Inner{2}, Inner{3}};
  o.names = {"a", "b"};
  // The members left unset matter too: the empty note becomes "", and the null shared record
  // becomes a default Inner with n = 1.
  EXPECT_EQ(engine::JsonUtility::ToJson(o),
            "{\"big\":-9007199254740993,\"count\":4000000000,\"ratio\":0.1,\"nan\":0,\"on\":true,\"mode\":3,"
            "\"text\":\"q\\\"\\\\\\n\\u0001\xE5\x89\x91\",\"note\":\"\",\"inner\":{\"n\":1},\"shared\":{\"n\":5},"
            "\"none\":{\"n\":1},\"list\":[{\"n\":2},{\"n\":3}],\"names\":[\"a\",\"b\"]}");
}

namespace {
struct Caption {
  CompactString title;
  std::vector<CompactString> lines;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(Caption, title), CLIENT_FIELD(Caption, lines)}; }
};
}  // namespace

TEST(JsonUtility, WritesCompactTextsAsTexts) {
  Caption c{CompactString("a \"quoted\" title past the inline size"), {CompactString(""), CompactString("\xE5\x89\x91")}};
  EXPECT_EQ(engine::JsonUtility::ToJson(c),
            "{\"title\":\"a \\\"quoted\\\" title past the inline size\",\"lines\":[\"\",\"\xE5\x89\x91\"]}");
}
