#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "core/cson/CSON.h"
#include "core/text/NumberText.h"

using T = CSON::Element::EElementType;

TEST(CSONJson, ReadingSortsMembersAndWritesBack) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {R"({"b":1,"a":"x"})", R"({"a":"x","b":1})"},
      {R"({"n":2147483647})", R"({"n":"2147483647"})"},
      {R"({"n":-2147483647})", R"({"n":-2147483647})"},
      {R"({"n":-9223372036854775808})", R"({"n":"-9223372036854775808"})"},
      {R"({"n":-0,"m":0,"o":-2147483646})", R"({"m":0,"n":0,"o":-2147483646})"},
      {R"({"n":999999999999999999,"m":-1000000000000000000})", R"({"m":"-1000000000000000000","n":"999999999999999999"})"},
      {R"({"n":123456789012345678901234})", R"({"n":"123456789012345678901234"})"},
      {R"({"f":1.0})", R"({"f":1.0})"},
      {R"({"f":0.1})", R"({"f":0.10000000149011612})"},
      {R"({"f":0.5,"g":2E2,"h":-1e-7})", R"({"f":0.5,"g":200.0,"h":-1.0000000116860974E-07})"},
      {R"({"f":1e39})", R"({"f":"Infinity"})"},
      {R"({"t":null})", R"({})"},
      {R"({"v":[1,null]})", R"({"v":[1]})"},
      {R"({"v":[null,1]})", R"({"v":[1]})"},
      {R"({"b":true,"c":false})", R"({"b":true,"c":false})"},
      {R"({"d":"2024-01-31T04:00:00"})", R"({"d":"2024-01-31T04:00:00"})"},
      {R"({"s":"\u5251 \"q\" \\ \/ \b\f\n\r\t \u0001 \u007f ~"})",
       R"({"s":"\u5251 \"q\" \\ / \b\f\n\r\t \u0001 \u007F ~"})"},
      {R"({"e":"\ud83d\ude00"})", R"({"e":"\uD83D\uDE00"})"},
      {" {\n\t\"o\" : { \"z\":[ [1,2] , {\"k\":1} ] } } ", R"({"o":{"z":[[1,2],{"k":1}]}})"},
      {R"({"a":1,"a":2})", R"({"a":2})"},
      {"{\"s\":\"a\xFF\xE5\x89" "b\xEF\xBF\xBD\"}", R"({"s":"a\uFFFD\uFFFD\uFFFDb\uFFFD"})"},
      {"{\"\xC0\":1,\"\xC1\":2}", R"({"\uFFFD":2})"},
      {R"({"":1,"a":{"":"x","b":[{"":2}]}})", R"({"":1,"a":{"":"x","b":[{"":2}]}})"},
  };
  for (const auto& c : cases) EXPECT_EQ(CSON::FromJSON(c.in)->ToJsonString(), c.out) << c.in;
}

// Rows of one array are read with the names and the order of the row before them: a row that
// differs from it (other names, another order, a repeated or a null member, an escaped or a
// longer name) must still read exactly as it does on its own.
TEST(CSONJson, EachRowReadsAsItDoesAlone) {
  const char* rows[] = {
      R"({"m_id":"a","m_name":"x","m_rarity":1,"m_param":{"Damage":[1,2],"Rate":0.5}})",
      R"({"m_id":"b","m_name":"y","m_rarity":2,"m_param":{"Damage":[3],"Rate":0.25}})",
      R"({"m_name":"z","m_id":"c","m_rarity":3,"m_param":{"Rate":1.5,"Damage":[]}})",
      R"({"m_id":"d","m_name":null,"m_rarity":4,"m_param":{"Damage":[4]}})",
      R"({"m_id":"e","m_name":"w","m_rarity":5,"m_rarity":6})",
      R"({"m_id":"f","m_name":"v","m_rarity":7,"m_param":{"Damage":[5],"Rate":2}})",
      R"({"m_id":"g","m_name":"u","m_rarityX":8,"m_param":{"Damage":[6],"Rate":3}})",
      R"({"m_id":"h","m_name":"t"})",
      R"({"m_id":"i","m_name":"s","m_rarity":9,"m_param":{"Damage":[7],"Rate":4},"extra":true})",
      R"({"m_id" : "j", "m_name":"r","m_rarity":10})",
      R"({"m_id":"k","m_name":"q","m_rarity":11,"m_param":{"Damage":[8],"Rate":5}})",
  };
  std::string all = R"({"rows":[)";
  for (const char* row : rows) all += std::string(all.back() == '[' ? "" : ",") + row;
  all += "]}";
  CSON::CSONPtr together = CSON::FromJSON(all);
  CSON::CSONPtr list = together->GetArray("rows");
  ASSERT_EQ(list->Count(), static_cast<int32_t>(std::size(rows)));
  for (size_t i = 0; i < std::size(rows); ++i)
    EXPECT_EQ(list->Elements()[i]->Object()->ToJsonString(), CSON::FromJSON(rows[i])->ToJsonString()) << rows[i];
}

TEST(CSONJson, ElementTypesFromJson) {
  auto c = CSON::FromJSON(R"({"i":5,"l":2147483647,"f":1.0,"s":"x","b":true,"o":{},"a":[null,1],"d":"/Date(1)/"})");
  struct Case {
    const char* key;
    T type;
  } cases[] = {{"i", T::INTEGER}, {"l", T::STRING}, {"f", T::FLOAT},  {"s", T::STRING},
               {"b", T::BOOLEAN}, {"o", T::OBJECT}, {"a", T::ARRAY}, {"d", T::STRING}};
  for (const auto& k : cases) EXPECT_EQ(c->Item(k.key)->ElementType(), k.type) << k.key;
  auto arr = c->GetArray("a");
  ASSERT_EQ(arr->Count(), 2);
  EXPECT_EQ(arr->Elements()[0]->ElementType(), T::NONE);
  EXPECT_EQ(arr->Elements()[1]->Int(), 1);
}

// A decimal number reads as the float its correctly rounded double narrows to, however it is
// read: short fractions by a quick way, long ones, exponents and values beyond 2^53 the full way.
TEST(CSONJson, DecimalsReadAsTheirCorrectlyRoundedValue) {
  std::vector<std::string> texts = {"0.5", "1.25", "-0.0", "0.0", "-1.5", "0.1", "0.3", "2.675", "4.35", "0.000001",
                                    "1.000000", "16777217.0", "16777219.0", "0.3000000119209290", "3.4028235677973366",
                                    "9007199254740992.0", "9007199254740993.0", "0.1234567890123456789",
                                    "123456789.123456789", "1.0000000000000000000001", "1e-5", "2.5E3", "3.4028235e38",
                                    "1.5e39", "-7.000000000000000001", "0.00000000000000000000123"};
  unsigned state = 7;
  for (int i = 0; i < 2000; ++i) {
    state = state * 1103515245u + 12345u;
    texts.push_back(std::to_string(static_cast<double>(state % 100000) / 40.0 - 1000.0));
  }
  for (const std::string& t : texts) {
    auto c = CSON::FromJSON("{\"f\":" + t + "}");
    ASSERT_EQ(c->Item("f")->ElementType(), T::FLOAT) << t;
    const float expected = numbertext::NarrowToFloat(std::strtod(t.c_str(), nullptr));
    EXPECT_EQ(std::bit_cast<uint32_t>(c->Item("f")->RawFloat()), std::bit_cast<uint32_t>(expected)) << t;
  }
}

TEST(CSONJson, WriterLeavesOutGridAndNone) {
  CSON c;
  c.SetGridUnit("g", CGridUnit(1.f));
  c.SetGridVector("v", CGridVector(1.f, 1.f));
  c.Item("n");
  c.SetInt("i", 3);
  c.SetString("z", std::nullopt);
  c.SetAsset("a", "icon");
  EXPECT_EQ(c.ToJsonString(), R"({"a":"icon","i":3,"z":null})");
  auto arr = std::make_shared<CSON>();
  arr->Item(0)->GridUnit(CGridUnit(1.f));
  arr->Item(1)->Int(1);
  arr->Item(2);
  arr->Item(3)->Int(2);
  EXPECT_EQ(CSON::ToJsonArrayString(*arr), "[1,2]");
  // Repeated keys in an unsorted object: the first member's place, the last member's value.
  CSON u;
  auto e1 = CSON::Element::New("k");
  e1->Int(1);
  auto e2 = CSON::Element::New("j");
  e2->Int(2);
  auto e3 = CSON::Element::New("k");
  e3->Int(3);
  u.Push(e1);
  u.Push(e2);
  u.Push(e3);
  EXPECT_EQ(u.ToJsonString(), R"({"k":3,"j":2})");
  EXPECT_EQ(CSON::ToJson(u).dump(), R"({"k":3,"j":2})");
}

TEST(CSONJson, MalformedTextThrows) {
  const char* bad[] = {"", "[]", "1", "{", "{\"a\"}", "{\"a\":}", "{\"a\":1,}", "{\"a\":01}", "{\"a\":1.}",
                       "{\"a\":tru}", "{\"a\":\"x}", "{\"a\":\"\\x\"}", "{\"a\":\"\x01\"}", "{} x", "{'a':1}",
                       "{\"a\":-}", "{\"a\":\"\\u12\"}", "{\"a\":NaN}"};
  for (const char* t : bad) EXPECT_THROW(CSON::FromJSON(t), CSON::ParseError) << t;
  std::string deep(64, '[');
  std::string ok = "{\"a\":" + std::string(63, '[') + std::string(63, ']') + "}";
  EXPECT_NO_THROW(CSON::FromJSON(ok));
  std::string tooDeep = "{\"a\":" + deep + std::string(64, ']') + "}";
  EXPECT_THROW(CSON::FromJSON(tooDeep), CSON::ParseError);
  std::string veryDeep = "{\"a\":" + std::string(100000, '[');
  EXPECT_THROW(CSON::FromJSON(veryDeep), CSON::ParseError);
}

TEST(CSONJson, FromParsedValues) {
  auto obj = CSON::FromJSON(nlohmann::json::parse(R"({"b":[1,{"x":2}],"a":18446744073709551615,"n":null})"));
  EXPECT_EQ(obj->ToJsonString(), R"({"a":"18446744073709551615","b":[1,{"x":2}]})");
  auto arr = CSON::FromJSON(nlohmann::json::parse("[null,true]"));
  EXPECT_EQ(CSON::ToJsonArrayString(*arr), "[true]");
  EXPECT_EQ(arr->Count(), 2);
  EXPECT_EQ(CSON::FromJSON(nlohmann::json(5))->Count(), 0);
  EXPECT_EQ(CSON::FromJSONArray(nlohmann::json::parse(R"({"a":1})"))->Count(), 0);
  EXPECT_EQ(CSON::ToJsonArray(*arr).dump(), "[true]");
}

TEST(CSONJson, WriterEscapesWhereverTheCharacterFalls) {
  struct Case {
    std::string piece;
    std::string escaped;
  } cases[] = {
      {"\"", "\\\""},
      {"\\", "\\\\"},
      {"\x1F", "\\u001F"},
      {" ", " "},
      {"~", "~"},
      {"!#[]}", "!#[]}"},  // neighbours of the quote and the backslash stay plain
      {"\x7F", "\\u007F"},
      {"\xC3\xA9", "\\u00E9"},
      {"\xE0\xA0\x80", "\\u0800"},
      {"\xE0\x80\x80", "\\uFFFD\\uFFFD\\uFFFD"},  // overlong
      {"\xE5\x89\x91", "\\u5251"},
      {"\xEC\xBF\xBF", "\\uCFFF"},
      {"\xED\x9F\xBF", "\\uD7FF"},
      {"\xED\xA0\x80", "\\uFFFD\\uFFFD\\uFFFD"},  // a surrogate written as UTF-8
      {"\xEE\x80\x80", "\\uE000"},
      {"\xEF\xBF\xBF", "\\uFFFF"},
      {"\xE5\x89", "\\uFFFD\\uFFFD"},  // cut short
      {"\xE5\x41\x91", "\\uFFFDA\\uFFFD"},
      {"\xF0\x9F\x98\x80", "\\uD83D\\uDE00"},
      {"\xFF", "\\uFFFD"},
      // Runs of three-byte characters, and what may end one.
      {"\xE5\x89\x91\xE5\xA3\xAB\xE5\xBC\x93", "\\u5251\\u58EB\\u5F13"},
      {"\xE5\x89\x91\xED\xA0\x80", "\\u5251\\uFFFD\\uFFFD\\uFFFD"},
      {"\xE5\x89\x91\xE0\xA0\x80", "\\u5251\\u0800"},
      {"\xE5\x89\x91\xE5\x89", "\\u5251\\uFFFD\\uFFFD"},
      {"\xE5\x89\x91\"", "\\u5251\\\""},
      {"\xE5\x89\x91\xF0\x9F\x98\x80", "\\u5251\\uD83D\\uDE00"},
  };
  for (const auto& c : cases) {
    for (size_t before = 0; before < 18; ++before) {
      for (size_t after : {size_t{0}, size_t{3}, size_t{9}}) {
        std::string head(before, 'a'), tail(after, 'b');
        CSON o;
        o.SetString("s", head + c.piece + tail);
        ASSERT_EQ(o.ToJsonString(), "{\"s\":\"" + head + c.escaped + tail + "\"}") << c.escaped << " after " << before;
      }
    }
  }
}

TEST(CSONJson, WholeNumbersWriteTheirDecimalText) {
  std::vector<int32_t> values = {0, INT32_MAX, INT32_MIN, INT32_MIN + 1};
  for (int32_t p = 1; p <= 100000000; p *= 10)
    for (int32_t v : {p, p + 1, p * 10 - 1}) values.insert(values.end(), {v, -v});
  values.push_back(1000000000);
  values.push_back(-1000000000);
  for (int32_t v : values) {
    CSON o;
    o.SetInt("n", v);
    ASSERT_EQ(o.ToJsonString(), "{\"n\":" + std::to_string(v) + "}") << v;
  }
}

// Keys are put in order by their first eight bytes where those differ, and by the whole text
// where they are the same: an object whose keys agree that far, or where one is the start of
// another, is written in its order, and one whose order a key set in place has broken is written
// as the object model writes it.
TEST(CSONJson, KeyOrderIsFoundBeyondTheFirstEightBytes) {
  struct Case {
    std::vector<std::string> keys;
    int rekey;  // the element whose key is set in place afterwards, or -1
    std::string to;
  } cases[] = {
      {{"parameter_a", "parameter_b", "parameter_c"}, -1, ""},
      {{"abcdefgh", "abcdefgh1", "abcdefgh12", "abcdefgi"}, -1, ""},
      {{"abcdefg", "abcdefgh", "abcdefgh\x01"}, -1, ""},
      {{"parameter_a", "parameter_b", "parameter_c"}, 2, "parameter_a"},
      {{"parameter_a", "parameter_b", "parameter_c"}, 2, "parameter_b0"},
      {{"parameter_a", "parameter_b", "parameter_c"}, 0, "parameter_b"},
      {{"parameter_a", "parameter_b", "parameter_c"}, 1, "parameter_"},
      {{"abcdefgh", "abcdefgh1", "abcdefgi"}, 2, "abcdefgh"},
      {{"abcdefgh", "abcdefgh1", "abcdefgi"}, 1, "abcdefg"},
  };
  for (const Case& c : cases) {
    CSON o;
    for (size_t i = 0; i < c.keys.size(); ++i) o.SetInt(c.keys[i], static_cast<int32_t>(i));
    if (c.rekey >= 0) o.Elements()[static_cast<size_t>(c.rekey)]->SetKey(c.to);
    EXPECT_EQ(o.ToJsonString(), CSON::ToJson(o).dump()) << c.keys.front() << " " << c.rekey << " " << c.to;
  }
}

TEST(CSONJson, RepeatedNumbersWriteTheSameText) {
  // Enough distinct values that remembered texts must be replaced, each written twice.
  std::vector<float> values;
  for (int i = 0; i < 6000; ++i) values.push_back(static_cast<float>(i) / 7.0f - 300.0f);
  values.insert(values.end(), {0.0f, -0.0f, 1.0f, 1e20f, 1.17549435e-38f, 3.40282347e38f, 0.1f, 2.5f});
  std::vector<std::string> first;
  for (float v : values) {
    CSON o;
    o.SetFloat("f", v);
    first.push_back(o.ToJsonString());
    std::string text = numbertext::DoubleRoundTrip(static_cast<double>(v));
    if (text.find_first_of(".E") == std::string::npos) text += ".0";
    ASSERT_EQ(first.back(), "{\"f\":" + text + "}") << v;
  }
  for (size_t i = values.size(); i-- > 0;) {
    CSON o;
    o.SetFloat("f", values[i]);
    ASSERT_EQ(o.ToJsonString(), first[i]) << values[i];
  }
}

// The writer's buffer starts small on a thread that has written nothing yet, and grows under
// the members as they are written. A nested object whose keys have fallen out of order (a key
// set in place) is written again from its opening brace, which by then may have moved with the
// buffer. The object model is a writer of its own: for whole numbers and plain ASCII texts both
// must give the same text, whatever the size.
TEST(CSONJson, LongTextsMatchTheObjectModelOnAFreshThread) {
  for (int members : {3, 40, 400}) {
    auto nested = CSON::New();
    for (int i = 0; i < members; ++i) {
      char key[16];
      std::snprintf(key, sizeof key, "k%03d", i);
      nested->SetString(key, std::string(static_cast<size_t>(i % 90), static_cast<char>('a' + i % 26)));
    }
    // Out of order late in the object: the repeated key keeps the first place and the last value.
    nested->Elements()[static_cast<size_t>(members - 1)]->SetKey("k000");
    CSON outer;
    outer.SetInt("a", 7);
    outer.SetString("b", std::string(300, 'x'));
    outer.SetObject("c", nested);
    auto list = CSON::New();
    for (int i = 0; i < members; ++i) list->Item(i)->Int(i * 1000003);
    outer.SetArray("d", list);
    const std::string expected = CSON::ToJson(outer).dump();
    std::string written;
    std::thread([&] { written = outer.ToJsonString(); }).join();
    EXPECT_EQ(written, expected) << members << " members";
    EXPECT_EQ(outer.ToJsonString(), expected) << members << " members, second text";
  }
}
