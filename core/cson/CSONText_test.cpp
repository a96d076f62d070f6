/*
 * Checks the three text forms by parsing short literals and comparing the resulting members by
 * position, stored type and text. Objects come out in key order, so the expected tables are
 * written in key order and not in document order. A log capture around the calls tells values that
 * are dropped silently from those that are reported. The limits are tested with generated
 * documents that are well formed but too deep, or that repeat aliases.
 */
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include "core/cson/CSON.h"
#include "engine/base/Debug.h"

using T = CSON::Element::EElementType;

TEST(CSONTable, RowsBecomeObjects) {
  auto table = CSON::FromJSON(R"({"t":[["id","lv"],[1,5],[2],[3,6,7]]})")->GetArray("t");
  auto rows = CSON::CSONTableToCSON(*table);
  ASSERT_EQ(rows->Count(), 3);
  EXPECT_EQ(rows->ToJsonArrayString(*rows), R"([{"id":1,"lv":5},{"id":2},{"id":3,"lv":6}])");
  auto second = rows->Elements()[1]->Object();
  // The short row [2] still has a member for lv, of type NONE. The JSON text leaves it out, so the
  // keys are checked separately.
  EXPECT_EQ(second->Item("lv")->ElementType(), T::NONE);
  EXPECT_EQ(second->Keys(), (std::vector<std::string>{"id", "lv"}));

  // No rows at all and a header without columns take different early returns. A header alone
  // passes both and finds no data row.
  for (const char* empty : {R"({"t":[]})", R"({"t":[[]]})"}) {
    auto t = CSON::FromJSON(empty)->GetArray("t");
    EXPECT_EQ(CSON::CSONTableToCSON(*t)->Count(), 0) << empty;
  }
  auto header = CSON::FromJSON(R"({"t":[["id"]]})")->GetArray("t");
  EXPECT_EQ(CSON::CSONTableToCSON(*header)->Count(), 0);
}

TEST(CSONXml, TypeLetters) {
  engine::LogCapture log;
  // Of sixteen child elements, bad, u, two and empty leave no member, and the second n2 replaces
  // the first, which makes eleven.
  auto c = CSON::CreateByXml(
      "<root>"
      "<n i=\"7\"/><bad i=\"7.5\"/><f f=\"1,000.5\"/><g g=\"2\"/><b b=\" TRUE \"/><b2 b=\"yes\"/>"
      "<s s=\"x &amp; y\"/><l l=\"9999999999\"/><l2 l=\"12\"/><a a=\"ui/icon\"/><u q=\"1\"/>"
      "<m><x i=\"1\"/><!-- note --><y s=\"2\"/>text</m>"
      "<two i=\"1\" s=\"2\"/><empty/>"
      "<n2 i=\"1\"/><n2 i=\"2\"/>"
      "</root>");
  struct Case {
    const char* key;
    T type;
    const char* text;
  } cases[] = {
      {"a", T::ASSET, "ui/icon"}, {"b", T::BOOLEAN, "True"},  {"b2", T::BOOLEAN, "False"},
      {"f", T::FLOAT, "1000.5"},  {"g", T::GRID, nullptr},    {"l", T::STRING, "9999999999"},
      {"l2", T::INTEGER, "12"},   {"m", T::OBJECT, nullptr},  {"n", T::INTEGER, "7"},
      {"n2", T::INTEGER, "2"},    {"s", T::STRING, "x & y"},
  };
  ASSERT_EQ(c->Count(), static_cast<int32_t>(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) {
    auto e = c->Elements()[i];
    EXPECT_EQ(e->Key(), cases[i].key);
    EXPECT_EQ(e->ElementType(), cases[i].type) << cases[i].key;
    // A null text in the table means that only the key and type are compared.
    if (cases[i].text) {
      EXPECT_EQ(e->String(), cases[i].text) << cases[i].key;
    }
  }
  // The letter s keeps "2" a string, while the comment and the loose text inside m leave no trace.
  EXPECT_EQ(c->GetObject("m")->ToJsonString(), R"({"x":1,"y":"2"})");
  EXPECT_TRUE(log.Entries().empty());
}

TEST(CSONXml, DocumentShapesAndErrors) {
  // A declaration or comment as the first node gives an empty object, not an error. The third
  // document, without either, shows that the same content is otherwise read.
  EXPECT_EQ(CSON::CreateByXml("<?xml version=\"1.0\"?><r><n i=\"1\"/></r>")->Count(), 0);
  EXPECT_EQ(CSON::CreateByXml("<!-- c --><r><n i=\"1\"/></r>")->Count(), 0);
  EXPECT_EQ(CSON::CreateByXml("<r><n i=\"1\"/></r>")->GetInt("n", 0), 1);
  for (const char* bad : {"<r>", "<r><n i=\"1\"></r>", "", "<r><n i=\"1></r>"})
    EXPECT_THROW(CSON::CreateByXml(bad), CSON::ParseError) << bad;
  // A document type is kept as a node, never expanded.
  auto withDtd = CSON::CreateByXml("<!DOCTYPE r [<!ENTITY e \"boom\">]><r><s s=\"&e;\"/></r>");
  EXPECT_EQ(withDtd->Count(), 0);
  std::string deep;
  // A hundred levels, all properly closed, so the exception can come only from the depth limit.
  for (int i = 0; i < 100; ++i) deep += "<a>";
  deep += "<n i=\"1\"/>";
  for (int i = 0; i < 100; ++i) deep += "</a>";
  EXPECT_THROW(CSON::CreateByXml(deep), CSON::ParseError);
}

TEST(CSONYaml, TagsAndUntaggedScalars) {
  engine::LogCapture log;
  YAML::Node doc = YAML::Load(
      "d: yes\n"
      "c: 1.5\n"
      "b: !i x\n"
      "a: !i 5\n"
      "e: !l 9999999999\n"
      "f: !f 2,000.5\n"
      "g: !g 3\n"
      "h: !b TRUE\n"
      "i: !b maybe\n"
      "j: !a ui/icon\n"
      "k: !s 12\n"
      "l: !custom 4\n"
      "m: 12\n"
      "n: True\n"
      "o: {p: 1, q: [1, {r: 2}, [3]]}\n");
  auto c = CSON::LoadCSONByYaml(doc);
  ASSERT_TRUE(c);
  // The document starts with d, so order here shows that the mapping was sorted after its members
  // were pushed.
  EXPECT_TRUE(c->isSorted());
  struct Case {
    const char* key;
    T type;
    const char* text;
  } cases[] = {
      {"a", T::INTEGER, "5"},      {"b", T::STRING, "x"},         {"c", T::FLOAT, "1.5"},
      {"d", T::STRING, "yes"},     {"e", T::STRING, "9999999999"}, {"f", T::FLOAT, "2000.5"},
      {"g", T::GRID, nullptr},     {"h", T::BOOLEAN, "True"},     {"i", T::STRING, "maybe"},
      {"j", T::ASSET, "ui/icon"},  {"k", T::STRING, "12"},        {"l", T::STRING, "4"},
      {"m", T::INTEGER, "12"},     {"n", T::BOOLEAN, "True"},     {"o", T::OBJECT, nullptr},
  };
  ASSERT_EQ(c->Count(), static_cast<int32_t>(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) {
    auto e = c->Elements()[i];
    EXPECT_EQ(e->Key(), cases[i].key);
    EXPECT_EQ(e->ElementType(), cases[i].type) << cases[i].key;
    if (cases[i].text) {
      EXPECT_EQ(e->String(), cases[i].text) << cases[i].key;
    }
  }
  // The unknown tag is reported once, and its value 4 stays a string although it would parse as a
  // number.
  EXPECT_EQ(log.Count(engine::LogType::Log, "!custom"), 1u);
  auto o = c->GetObject("o");
  EXPECT_EQ(o->ToJsonString(), R"({"p":1,"q":[1,{"r":2},[3]]})");
  auto q = o->GetArray("q");
  EXPECT_TRUE(q->isSorted()) << "an array keeps its constructor's flag";
  // Array items have a null key, which is distinct from an empty one.
  EXPECT_TRUE(q->Elements()[0]->KeyIsNull());
}

TEST(CSONYaml, NodeKindsAndLimits) {
  EXPECT_EQ(CSON::LoadCSONByYaml(YAML::Load("[1, 2]")), nullptr);
  EXPECT_EQ(CSON::LoadCSONArrayByYaml(YAML::Load("a: 1")), nullptr);
  auto arr = CSON::LoadCSONArrayByYaml(YAML::Load("[1, x, {a: 1}]"));
  ASSERT_TRUE(arr);
  EXPECT_EQ(CSON::ToJsonArrayString(*arr), R"([1,"x",{"a":1}])");
  auto e = CSON::LoadCSONElementByYaml("k", YAML::Load("[1, 2]"));
  // A sequence passed as a single element is stored as its YAML text.
  EXPECT_EQ(e->ElementType(), T::STRING);
  EXPECT_EQ(e->Key(), "k");
  // Repeated keys are both kept and then sorted next to each other.
  auto dup = CSON::LoadCSONByYaml(YAML::Load("{b: 1, a: 2}"));
  EXPECT_EQ(dup->Keys(), (std::vector<std::string>{"a", "b"}));

  engine::LogCapture log;
  std::string deep;
  // Eighty maps inside one another exceed the depth limit, and the whole result is discarded,
  // including the outer levels already walked.
  for (int i = 0; i < 80; ++i) deep += "{a: ";
  deep += "1";
  for (int i = 0; i < 80; ++i) deep += "}";
  auto tooDeep = CSON::LoadCSONByYaml(YAML::Load(deep));
  ASSERT_TRUE(tooDeep);
  EXPECT_EQ(tooDeep->Count(), 0);
  EXPECT_EQ(log.Count(engine::LogType::Error, "nested too deeply"), 1u);
  // Aliases that name one node again and again are bounded in total work.
  std::string laughs = "a: &a [x, x, x, x, x, x, x, x, x, x]\n";
  char prev = 'a';
  for (char n = 'b'; n <= 'f'; ++n) {
    laughs += std::string(1, n) + ": &" + n + " [";
    for (int i = 0; i < 10; ++i) laughs += std::string(i ? ", *" : "*") + prev;
    laughs += "]\n";
    prev = n;
  }
  auto bomb = CSON::LoadCSONByYaml(YAML::Load(laughs));
  ASSERT_TRUE(bomb);
  EXPECT_EQ(bomb->Count(), 0);
  EXPECT_EQ(log.Count(engine::LogType::Error, "too large"), 1u);
}
