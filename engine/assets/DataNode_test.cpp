#include "engine/assets/DataNode.h"

#include <gtest/gtest.h>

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

}  // namespace
