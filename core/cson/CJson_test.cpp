/*
 * Tests the text scans, the checked member reader and the table conversion of CJson, mostly as
 * tables of input and expected result. Where a failure has to be reported, a LogCapture counts the
 * logged exceptions, which tells a member that is merely absent from a text that is not valid
 * JSON.
 */
#include "core/cson/CJson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/cson/CSON.h"
#include "engine/base/Debug.h"

// The four outcomes are an array first, an object first, neither of them, and a key that does not
// occur. The last row finds its key inside a nested object.
TEST(CJson, IsArray) {
  struct Case {
    const char* json;
    const char* key;
    std::optional<bool> result;
  } cases[] = {
      {R"({"k":[{"a":1}]})", "k", true},
      {R"({"k":{"a":[1]}})", "k", false},
      {R"({"k":1})", "k", false},
      {R"({"k":1})", "x", std::nullopt},
      {R"({"o":{"k":[1]}})", "k", true},
  };
  for (const auto& c : cases) EXPECT_EQ(CJson::IsArray(c.json, c.key), c.result) << c.json;
}

// Covers braces and an escaped quote inside strings, nested objects, an object that is never
// closed, a key with no object after it and a missing key.
TEST(CJson, ExtractJsonScansBracesOutsideStrings) {
  struct Case {
    const char* json;
    const char* key;
    std::optional<std::string> result;
  } cases[] = {
      {R"({"k":{"s":"}{","v":1}})", "k", R"({"s":"}{","v":1})"},
      {R"({"k":{"s":"a\"}","o":{"x":{}}},"z":2})", "k", R"({"s":"a\"}","o":{"x":{}}})"},
      {R"({"k":{"a":{"b":1})", "k", std::nullopt},
      {R"({"k":1})", "k", std::nullopt},
      {R"({"a":{}})", "k", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(CJson::ExtractJson(c.json, c.key), c.result) << c.json;
}

TEST(CJson, ExtractJsonArrayGivesCompactTopLevelValue) {
  engine::LogCapture log;
  EXPECT_EQ(CJson::ExtractJsonArray(R"({ "array" : [ 1, 2 ,{"a" : "\u5251"}] })", "array"), "[1,2,{\"a\":\"\xE5\x89\x91\"}]");
  // Only top-level members count here, unlike in the two text scans, and a miss logs nothing.
  EXPECT_EQ(CJson::ExtractJsonArray(R"({"o":{"array":[1]}})", "array"), std::nullopt);
  EXPECT_EQ(CJson::ExtractJsonArray(R"({"s":"x"})", "s"), "\"x\"");
  EXPECT_TRUE(log.Entries().empty());
  EXPECT_EQ(CJson::ExtractJsonArray(R"({"array":[1,})", "array"), std::nullopt);
  EXPECT_EQ(log.Count(engine::LogType::Exception), 1u);
  // Ten thousand nested arrays are well-formed JSON, so it is the depth limit that has to turn
  // them away.
  std::string deep = "{\"a\":" + std::string(10000, '[') + std::string(10000, ']') + "}";
  EXPECT_EQ(CJson::ExtractJsonArray(deep, "a"), std::nullopt);
}

// The value comes out as it was written: member order, number texts and repeated members of
// nested objects kept; only white space goes and strings are escaped where JSON needs it.
TEST(CJson, ExtractJsonArrayKeepsTheTextOfEachElement) {
  engine::LogCapture log;
  struct Case {
    const char* json;
    std::optional<std::string> result;
  } cases[] = {
      {R"({"array":[{"b":1,"a":1e20,"c":1.50}, -0.0, 1E-7]})", R"([{"b":1,"a":1e20,"c":1.50},-0.0,1E-7])"},
      {R"({"array":{"z":{"y":[]},"a":{}},"x":1})", R"({"z":{"y":[]},"a":{}})"},
      {R"({"array":"tab\there \/ \"q\" \u0001"})", "\"tab\\there / \\\"q\\\" \\u0001\""},
      {R"({"array":1,"array":2})", "2"},
      {R"([1,2])", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(CJson::ExtractJsonArray(c.json, "array"), c.result) << c.json;
  EXPECT_TRUE(log.Entries().empty());
  // A leading zero, text after the object, half a surrogate pair and a cut-off literal: each gives
  // nothing and logs one exception, hence the 4 below.
  for (const char* bad : {R"({"array":01})", R"({"array":[1]} x)", R"({"array":"\ud800"})", R"({"array":tru})"})
    EXPECT_EQ(CJson::ExtractJsonArray(bad, "array"), std::nullopt) << bad;
  EXPECT_EQ(log.Count(engine::LogType::Exception), 4u);
}

TEST(CJson, JsonTableToCSON) {
  auto reply = nlohmann::json::parse(R"({"units":[["id","lv"],[1,5]],"none":[["id"]],"bad":3,"skip":[[1]]})");
  CSON target;
  target.SetInt("keep", 1);
  // "skip" is in the reply but not listed, and "absent" is listed but not in the reply, so neither
  // shows up in the result. "bad" is a number and becomes an empty array.
  CJson::JsonTableToCSON(reply, target, {"units", "none", "bad", "absent"});
  EXPECT_EQ(target.ToJsonString(), R"({"bad":[],"keep":1,"none":[],"units":[{"id":1,"lv":5}]})");
  CSON untouched;
  CJson::JsonTableToCSON(nlohmann::json::array(), untouched, {"units"});
  EXPECT_EQ(untouched.Count(), 0);
}

namespace {
struct Usage {
  int32_t id = 0;
  float rate = 0;
  std::string name;
  // The JSON utility writes the members in this order, which the expected texts below rely on.
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Usage, id), CLIENT_FIELD(Usage, rate), CLIENT_FIELD(Usage, name)};
  }
};
}  // namespace

TEST(CJson, ToJsonArrayOfArraysAndLists) {
  record::Array<int32_t> ints{3, -1, 2};
  EXPECT_EQ(CJson::ToJsonArray(ints), "[3,-1,2]");
  EXPECT_EQ(CJson::ToJsonArray(record::Array<int32_t>{}), "[]");
  std::vector<Usage> list{{1, 0.1f, "a\"b"}, {2, 2.0f, ""}};
  EXPECT_EQ(CJson::ToJsonArray(list), R"([{"id":1,"rate":0.1,"name":"a\"b"},{"id":2,"rate":2,"name":""}])");
  // A null record is written as an object with the default field values, not as null.
  record::Array<std::shared_ptr<Usage>> records{std::make_shared<Usage>(Usage{7, 0.5f, "x"}), nullptr};
  EXPECT_EQ(CJson::ToJsonArray(records), R"([{"id":7,"rate":0.5,"name":"x"},{"id":0,"rate":0,"name":""}])");
}
