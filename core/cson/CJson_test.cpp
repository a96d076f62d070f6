#include "core/cson/CJson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/cson/CSON.h"
#include "engine/base/Debug.h"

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
  EXPECT_EQ(CJson::ExtractJsonArray(R"({"o":{"array":[1]}})", "array"), std::nullopt);
  EXPECT_EQ(CJson::ExtractJsonArray(R"({"s":"x"})", "s"), "\"x\"");
  EXPECT_TRUE(log.Entries().empty());
  EXPECT_EQ(CJson::ExtractJsonArray(R"({"array":[1,})", "array"), std::nullopt);
  EXPECT_EQ(log.Count(engine::LogType::Exception), 1u);
  std::string deep = "{\"a\":" + std::string(10000, '[') + std::string(10000, ']') + "}";
  EXPECT_EQ(CJson::ExtractJsonArray(deep, "a"), std::nullopt);
}

TEST(CJson, JsonTableToCSON) {
  auto reply = nlohmann::json::parse(R"({"units":[["id","lv"],[1,5]],"none":[["id"]],"bad":3,"skip":[[1]]})");
  CSON target;
  target.SetInt("keep", 1);
  CJson::JsonTableToCSON(reply, target, {"units", "none", "bad", "absent"});
  EXPECT_EQ(target.ToJsonString(), R"({"bad":[],"keep":1,"none":[],"units":[{"id":1,"lv":5}]})");
  CSON untouched;
  CJson::JsonTableToCSON(nlohmann::json::array(), untouched, {"units"});
  EXPECT_EQ(untouched.Count(), 0);
}
