#include "engine/assets/DataNode.h"

#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <string>

namespace {

using engine::DataNode;

// The tree as text, every node's kind shown, so that two readings compare whole.
std::string Shape(const DataNode& n) {
  switch (n.type()) {
    case DataNode::Type::Null: return "~";
    case DataNode::Type::Scalar: return "'" + n.text() + "'";
    case DataNode::Type::List: {
      std::string s = "[";
      for (const DataNode& item : n.items()) s += Shape(item) + ",";
      return s + "]";
    }
    case DataNode::Type::Map: {
      std::string s = "{";
      for (const auto& [k, v] : n.entries()) s += "'" + k + "':" + Shape(v) + ",";
      return s + "}";
    }
  }
  return "?";
}

// A JSON text reads as the same tree, with the same verdict and message, as the same document
// behind a YAML document marker (which only the YAML parser reads).
TEST(DataNode, JsonTextReadsAsTheYamlParserReadsIt) {
  const char* texts[] = {
      R"({})",
      R"([])",
      R"({"AssetBundleMap": [{"AssetId": "a/b.png", "AssetSize": 123, "Hash": "00ff"}, {"AssetId": "", "AssetSize": -0}]})",
      R"( [1, -2, 3.25, 1e5, -1.5E-3, 0, true, false, null, "null", "true", "", "~"] )",
      R"({"text": "quote \" back \\ slash \/ tab \t line \n cr \r feed \f bell \b"})",
      R"({"unicode": "\u00e9\u4e2d\u0041 raw é中", "nested": {"deeper": [[[]], {}]}})",
      "{\r\n  \"a\": [1,\r\n 2],\n  \"b\": {\"c\": \"d\"}\n}\n",
      R"({"same": 1, "same": 2})",
      R"({"surrogates": "\ud83d\ude00"})",
      "{\"tab\":\t1}",
      R"({"unquoted": 01})",
      R"({"broken": [1, 2)",
      R"({"trailing": 1,})",
      R"({"a": 1} {"b": 2})",
      R"([1 2])",
      R"({"word": truth})",
      // Characters YAML treats apart: delete, a next-line and the line and paragraph separators,
      // and bytes that are no UTF-8.
      "{\"odd\": \"a\x7f b\xc2\x85 c\xe2\x80\xa8 d\xe2\x80\xa9 e\xff f\xc2\x9f\"}",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    DataNode direct, viaYaml;
    std::string directError, yamlError;
    const bool directOk = DataNode::ParseYaml(text, direct, directError);
    const bool yamlOk = DataNode::ParseYaml(std::string("---\n") + text, viaYaml, yamlError);
    EXPECT_EQ(directOk, yamlOk) << directError << " / " << yamlError;
    if (directOk && yamlOk) {
      EXPECT_EQ(Shape(direct), Shape(viaYaml));
    }
  }
}

TEST(DataNode, JsonNestedPastTheCapIsRefused) {
  std::string deep(DataNode::kMaxDepth + 2, '[');
  deep += std::string(DataNode::kMaxDepth + 2, ']');
  DataNode out;
  std::string error;
  EXPECT_FALSE(DataNode::ParseYaml(deep, out, error));
  EXPECT_NE(error.find("nested deeper"), std::string::npos) << error;
}

// The tree yaml-cpp's own node tree gives, converted plainly: the oracle of the reading below.
DataNode FromYamlNodeTree(const YAML::Node& node) {
  switch (node.Type()) {
    case YAML::NodeType::Scalar: return DataNode::MakeScalar(node.Scalar());
    case YAML::NodeType::Sequence: {
      DataNode list = DataNode::MakeList();
      for (const auto& item : node) list.Add(FromYamlNodeTree(item));
      return list;
    }
    case YAML::NodeType::Map: {
      DataNode map = DataNode::MakeMap();
      for (const auto& kv : node) map.Set(kv.first.Scalar(), FromYamlNodeTree(kv.second));
      return map;
    }
    default: return DataNode();
  }
}

// YAML texts read as the same tree yaml-cpp's node tree gives them: block and flow forms, nulls
// written every way, quoted look-alikes, repeated keys in their order, anchors and aliases (an
// alias names the node as it was when it ended; a name given again names the new node), tags,
// block texts and comments.
TEST(DataNode, YamlTextReadsAsTheNodeTreeGivesIt) {
  const char* texts[] = {
      "",
      "# only a comment\n",
      "~",
      "plain",
      "a: 1\nb: [x, y, {c: d}]\nc:\n  - 1\n  - - 2\n    - 3\n  - e: f\n    g: ~\n",
      "empty:\nword: null\ntilde: ~\nquoted: \"null\"\nsingle: '~'\nblank: ''\n",
      "same: 1\nother: 2\nsame: 3\n",
      "base: &b {x: 1, y: [2, 3]}\nuse: *b\nagain: [*b, *b]\n",
      "first: &n one\nsecond: *n\nfirst2: &n two\nthird: *n\n",
      "n: &z ~\nm: *z\n",
      "tagged: !custom value\nnum: !!int 42\nseq: !!seq [1]\n",
      "text: |\n  line one\n  line two\nfolded: >\n  folded\n  text\n",
      "- a\n- [b, [c, [d]]]\n- {e: {f: {g: h}}}\n",
      "--- \nroot: [1, 2]\n...\n",
      "key with spaces: a value, with a comma\n\"quoted key\": 'it''s'\n",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    DataNode read;
    std::string error;
    ASSERT_TRUE(DataNode::ParseYaml(text, read, error)) << error;
    EXPECT_EQ(Shape(read), Shape(FromYamlNodeTree(YAML::Load(text))));
  }
}

// What the tree reading cannot take gives the conversion's own verdict and message.
TEST(DataNode, YamlTheTreeCannotTakeGivesTheConversionsMessage) {
  std::string laughs = "a: &a [x, x, x, x, x, x, x, x, x, x]\n";
  for (char c = 'b'; c <= 'g'; ++c) {
    laughs += std::string(1, c) + ": &" + std::string(1, c) + " [";
    for (int i = 0; i < 10; ++i) laughs += std::string(i ? ", " : "") + "*" + std::string(1, static_cast<char>(c - 1));
    laughs += "]\n";
  }
  struct Case {
    std::string text;
    const char* message;
  } cases[] = {
      {"? [a, b]\n: c\n", "a map key that is not a plain text"},
      {"{a: 1, {b: 2}: 3}", "a map key that is not a plain text"},
      {"~: 1\n", "a map key that is not a plain text"},
      {"a: &s [1, *s]\n", "nested deeper than"},
      {laughs, "more than 1000000 values"},
      {"a: [1, 2\nb: 3\n", "line "},
      {"a: *missing\n", "line "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DataNode read;
    std::string error;
    EXPECT_FALSE(DataNode::ParseYaml(c.text, read, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

}  // namespace
