#include "engine/assets/DataNode.h"

#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/assets/PlainYaml.h"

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
      {"null: 1\n", "a map key that is not a plain text"},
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

// The library's verdict on a text: its tree, or its error as ParseYaml words it.
struct LibraryReading {
  bool ok = false;
  std::string shape;
  std::string error;
};
LibraryReading ReadByLibrary(const std::string& text) {
  LibraryReading r;
  try {
    r.shape = Shape(FromYamlNodeTree(YAML::Load(text)));
    r.ok = true;
  } catch (const YAML::Exception& e) {
    r.error = "line " + std::to_string(e.mark.line + 1) + ", column " + std::to_string(e.mark.column + 1) + ": " + e.msg;
  }
  return r;
}

// Every template, scene and asset text the game ships is read by the plain reader, to the tree
// the library gives it: the client never pays the library for its own content.
TEST(PlainYaml, EveryShippedTextReadsAsTheLibraryReadsIt) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  for (const char* folder : {"content/bundles", "content/builtin"})
    for (const auto& e : fs::recursive_directory_iterator(fs::path(CLIENT_SOURCE_DIR) / folder))
      if (e.is_regular_file() && e.path().extension() == ".yaml") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    const LibraryReading library = ReadByLibrary(text);
    ASSERT_TRUE(library.ok) << library.error;
    DataNode plain;
    ASSERT_TRUE(engine::ReadPlainYaml(text, plain))
        << "a form the plain reader leaves to the library: write the text in the plain forms, or teach the reader "
           "the form (engine/assets/PlainYaml.h)";
    EXPECT_EQ(Shape(plain), library.shape);
  }
}

// Texts at the edges of the plain forms: where the plain reader answers, its tree is the
// library's; whichever reader answers, ParseYaml gives the library's tree, or its error word for
// word. The last column says whether the plain reader must answer (a form our content writes).
TEST(PlainYaml, ReadsTheLibrarysTreeOrLeavesTheTextToIt) {
  struct Case {
    std::string text;
    bool plain;
  } cases[] = {
      // Block maps and lists, lists at their key's column, maps begun on a dash's line.
      {"a: 1\nb:\n  c: 2\n  d:\n    - x\n    -\n    - y: z\n      w: v\ne: end\n", true},
      {"list:\n- a\n- b\nnext: c\n", true},
      {"- a:\n  - x\n  b: y\n- c\n", true},
      {"-   spaced: 1\n    more: 2\n-\n  late: 3\n", true},
      {"- - nested\n", false},
      // Nulls written every way; quoted look-alikes stay texts.
      {"a:\nb: ~\nc: null\nd: Null\ne: NULL\nf: 'null'\ng: \"~\"\nh: ''\ni: [~, null, '']\n", true},
      // Plain texts: inner spaces, colons and flow characters kept in block context, trailing
      // spaces and comments dropped; a comment needs a space before it.
      {"a: two  words  \nb: 10:30\nc: a, b [c] {d}\nd: x#y\ne: x # comment\nf: #all comment\ng: ./path\n", true},
      {"a: -5\nb: [-1, -0.5, -x]\nc: - 5\n", false},
      {"a: -5\nb: [-1, -0.5, -x]\n", true},
      {"n: .\nu: http://host/p\nz: 中文：的\n", true},
      // Quoted texts on one line; a doubled single quote; escapes and line breaks go to the library.
      {"a: 'it''s'\nb: \"say 'hi'\"\nc: ' padded '\nd: 'back\\slash'\n", true},
      {"a: \"tab\\there\"\n", false},
      {"a: 'over\n  lines'\n", false},
      // Flow collections, nested, over lines, with comments.
      {"a: {b: [1, 2, {c: d}], e: {}, f: []}\ng: [x, y]   # after\n", true},
      {"a: [1,\n  2, # two\n  3]\nb: {c: d,\n     e: f}\n", true},
      {"{a: 1, b: [2, 3]}\n", true},
      {"[a, b]\n", true},
      {"a: [1,\n2]\n", false},
      {"a:\n  {b: 1,\n   c: [2]}\nd:\n  [3]\n- x\n", false},
      {"a:\n  {b: 1,\n   c: [2]}\nd:\n  [3]\n", true},
      {"a:\n  plain\n", false},
      {"a: [1, 2,]\n", false},
      {"a: {b: }\n", false},
      {"a: {b:c}\n", false},
      {"a: [b: c]\n", false},
      {"a: {b: 1, b: 2}\n", false},
      // Forms the plain reader leaves alone: plain texts over lines, block texts, anchors, tags,
      // repeated keys, document markers, tabs, a root scalar, an empty text.
      {"a: one\n  two\nb: 3\n", false},
      {"a: |\n  text\n", false},
      {"a: &x 1\nb: *x\n", false},
      {"a: !tag 1\n", false},
      {"a: 1\na: 2\n", false},
      {"---\na: 1\n", false},
      {"a:\t1\n", false},
      {"a: 1\r\n", false},
      {"plain\n", false},
      {"", false},
      {"# only\n", false},
      {"  a: 1\n", false},
      // Malformed texts: the library's error stands.
      {"a: b: c\n", false},
      {"a: 1\n  b: 2\n", false},
      {"a:\n    b: 1\n  c: 2\n", false},
      {"- a\nb: 1\n", false},
      {"a: [1, 2\nb: 3\n", false},
      {"a: 'open\n", false},
      {"a: 1\n- b\n", false},
      {"a: [1] x\n", false},
      {"a: {b: c?d}\n", false},
      {"a: [x?]\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const LibraryReading library = ReadByLibrary(c.text);
    DataNode plain;
    const bool answered = engine::ReadPlainYaml(c.text, plain);
    EXPECT_EQ(answered, c.plain);
    if (answered) {
      EXPECT_TRUE(library.ok) << "the plain reader took a text the library refuses: " << library.error;
      EXPECT_EQ(Shape(plain), library.shape);
    }
    DataNode read;
    std::string error;
    const bool ok = DataNode::ParseYaml(c.text, read, error);
    EXPECT_EQ(ok, library.ok) << error;
    if (ok && library.ok) {
      EXPECT_EQ(Shape(read), library.shape);
    }
    if (!ok && !library.ok) {
      EXPECT_EQ(error, library.error);
    }
  }
}

}  // namespace
