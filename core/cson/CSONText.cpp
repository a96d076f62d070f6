// CSON from authored text: the header-plus-rows table form, XML with type letters and tagged
// YAML. Documents come from outside, so nesting is bounded and aliases cannot multiply work.
#include <pugixml.hpp>
#include <yaml-cpp/yaml.h>

#include "core/cson/CSON.h"
#include "core/text/NumberText.h"
#include "engine/base/Debug.h"

using EType = CSON::Element::EElementType;

// ===================================================================== table form

CSON::CSONPtr CSON::CSONTableToCSON(CSON& table) {
  // An empty object is the answer both when the table has no rows and when its header has no
  // columns.
  auto result = std::make_shared<CSON>();
  if (table.Count() == 0) return result;
  CSONPtr header = table.Item(0)->Array();
  int32_t columns = header->Count();
  if (columns == 0) return result;
  std::vector<std::string> keys;
  keys.reserve(static_cast<size_t>(columns));
  // A header cell without a string value gets the key "", so that later columns keep their
  // positions.
  for (int32_t c = 0; c < columns; ++c) keys.push_back(header->Item(c)->String().value_or(std::string()));
  // Row 0 is the header, so table row r fills result item r - 1: a header and three rows give
  // items 0 to 2.
  for (int32_t r = 1; r < table.Count(); ++r) {
    CSONPtr row = table.Item(r)->Array();
    auto obj = std::make_shared<CSON>();
    for (int32_t c = 0; c < columns; ++c) {
      const std::string& key = keys[static_cast<size_t>(c)];
      // The cell's own element goes into the new object and takes the column's key, so the input
      // table shares elements with the result afterwards. A short row or null cell gets a
      // valueless element instead, and cells beyond the header's width are not visited.
      if (c < row->Count() && row->L()[static_cast<size_t>(c)])
        obj->Item(key, row->L()[static_cast<size_t>(c)]);  // moved, not copied
      else
        obj->Item(key);
    }
    result->Item(r - 1)->Object(obj);
  }
  return result;
}

// ===================================================================== XML

namespace {

// An element with exactly one attribute is a typed value and its children are ignored. Otherwise
// children make it a nested object, whatever attributes it has, and a childless one adds nothing.
void XmlInto(CSON& out, const pugi::xml_node& root, int depth) {
  if (depth > CSON::kMaxDepth) throw CSON::ParseError("XML parse error: nesting too deep");
  for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;  // text and comments are not part of the form
    std::string name = child.name();
    pugi::xml_attribute first = child.first_attribute();
    bool oneAttribute = first && !first.next_attribute();
    if (oneAttribute) {
      std::string_view letter = first.name();
      std::string_view value = first.value();
      if (letter == "i") {
        // A number that does not parse adds no member, so i="7.5" disappears without a log line.
        // The letters f, g and l behave alike, but b stores false for unreadable text.
        if (auto v = numbertext::ParseInt32(value)) out.SetInt(name, *v);
      } else if (letter == "f") {
        if (auto v = numbertext::ParseFloat(value)) out.SetFloat(name, *v);
      } else if (letter == "g") {
        if (auto v = numbertext::ParseFloat(value)) out.SetGridUnit(name, CGridUnit(*v));
      } else if (letter == "b") {
        out.SetBoolean(name, numbertext::ParseBool(value).value_or(false));
      } else if (letter == "s") {
        out.SetString(name, std::string(value));
      } else if (letter == "l") {
        // SetLong picks the stored type by size: 12 is kept as an INTEGER, 9999999999 as a STRING.
        if (auto v = numbertext::ParseInt64(value)) out.SetLong(name, *v);
      } else if (letter == "a") {
        out.SetAsset(name, std::string(value));
      }
    } else if (child.first_child()) {
      // Text and comment nodes also count as a first child, so an element holding only text
      // becomes an empty object.
      auto nested = std::make_shared<CSON>();
      XmlInto(*nested, child, depth + 1);
      out.SetObject(name, nested);
    }
  }
}

}  // namespace

CSON::CSONPtr CSON::CreateByXml(std::string_view xml) {
  pugi::xml_document doc;
  // Declarations, comments and the like are kept as nodes, so that a document that does not
  // begin with its root element reads as empty. Document types are never processed.
  unsigned flags = pugi::parse_default | pugi::parse_declaration | pugi::parse_comments | pugi::parse_pi |
                   pugi::parse_doctype;
  // The length is passed along, so the view needs no terminating zero. Empty input fails here and
  // ends in the ParseError below.
  pugi::xml_parse_result r = doc.load_buffer(xml.data(), xml.size(), flags, pugi::encoding_utf8);
  if (!r) throw ParseError(std::string("XML parse error: ") + r.description() + " at offset " + std::to_string(r.offset));
  auto out = std::make_shared<CSON>();
  pugi::xml_node root = doc.first_child();
  if (root.type() != pugi::node_element) return out;
  XmlInto(*out, root, 1);
  return out;
}

// ===================================================================== YAML

namespace {

// A type of its own lets the loaders catch exactly the exceeded limits, while the YAML library's
// exceptions pass through to the caller.
struct YamlLimit : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Aliases let a small document name one node many times; the walk is bounded in total.
constexpr long kMaxYamlNodes = 100000;

// One walk serves one loader call, so the node total runs across the whole recursion between
// Mapping and Sequence.
struct YamlWalk {
  long nodes = 0;

  void Count(int depth) {
    if (depth > CSON::kMaxDepth) throw YamlLimit("YAML document nested too deeply");
    // A nested container is charged twice, as an entry and on being entered: [1, [3]] costs 5. The
    // 100000th count still passes and the next one throws.
    if (++nodes > kMaxYamlNodes) throw YamlLimit("YAML document too large");
  }

  // The library reports "?" for plain scalars and "!" for quoted ones, so a quoted "12" is also
  // typed by its text.
  static bool NoTag(const std::string& tag) { return tag.empty() || tag == "?" || tag == "!"; }

  CSON::ElementPtr Element(std::string_view key, const YAML::Node& node) {
    auto e = CSON::Element::New(key);
    if (!node.IsScalar()) {
      // Mapping and Sequence pass in scalars only, so this branch serves LoadCSONElementByYaml.
      e->String(YAML::Dump(node));
      return e;
    }
    const std::string& text = node.Scalar();
    const std::string& tag = node.Tag();
    if (NoTag(tag)) {
      // The order decides the type: 12 must be tried as an integer before the float parser sees
      // it. Text that no parser accepts, such as yes, stays a string.
      if (auto i = numbertext::ParseInt32(text))
        e->Int(*i);
      else if (auto f = numbertext::ParseFloat(text))
        e->Float(*f);
      else if (auto b = numbertext::ParseBool(text))
        e->Boolean(*b);
      else
        e->String(text);
    } else if (tag == "!i") {
      // Unlike the XML form, a tagged value that does not parse is kept, as its text.
      if (auto i = numbertext::ParseInt32(text)) e->Int(*i); else e->String(text);
    } else if (tag == "!l") {
      if (auto l = numbertext::ParseInt64(text)) e->Long(*l); else e->String(text);
    } else if (tag == "!f") {
      if (auto f = numbertext::ParseFloat(text)) e->Float(*f); else e->String(text);
    } else if (tag == "!g") {
      if (auto f = numbertext::ParseFloat(text)) e->GridUnit(CGridUnit(*f)); else e->String(text);
    } else if (tag == "!b") {
      if (auto b = numbertext::ParseBool(text)) e->Boolean(*b); else e->String(text);
    } else if (tag == "!a") {
      e->SetAsset(text);
    } else if (tag == "!s") {
      e->String(text);
    } else {
      engine::Debug::Log(tag);
      e->String(text);
    }
    return e;
  }

  CSON::CSONPtr Mapping(const YAML::Node& node, int depth) {
    Count(depth);
    auto out = std::make_shared<CSON>();
    for (auto it = node.begin(); it != node.end(); ++it) {
      Count(depth);
      YAML::Node k = it->first;  // the iterator hands out temporaries
      YAML::Node v = it->second;
      std::string key = k.IsScalar() ? k.Scalar() : std::string();
      switch (v.Type()) {
        // Push appends without a key lookup, so repeated scalar keys stay separate. Item, used for
        // maps and sequences, looks the key up first.
        case YAML::NodeType::Scalar: out->Push(Element(key, v)); break;
        case YAML::NodeType::Map: out->Item(key)->Object(Mapping(v, depth + 1)); break;
        case YAML::NodeType::Sequence: out->Item(key)->Array(Sequence(v, depth + 1)); break;
        // A null value leaves no member, not even its key.
        default: break;
      }
    }
    // Pushed members stand in document order, so one sort at the end restores the order that key
    // searches rely on.
    if (!out->isSorted()) out->ResortElement();
    return out;
  }

  CSON::CSONPtr Sequence(const YAML::Node& node, int depth) {
    Count(depth);
    auto out = std::make_shared<CSON>();
    // Items are put by index, which keeps the array's sorted flag as it was made.
    for (const auto& item : node) {
      Count(depth);
      CSON::ElementPtr e;
      switch (item.Type()) {
        case YAML::NodeType::Scalar:
          e = Element("", item);
          e->SetKeyNull();
          break;
        case YAML::NodeType::Map:
          e = CSON::Element::New();
          e->Object(Mapping(item, depth + 1));
          break;
        case YAML::NodeType::Sequence:
          e = CSON::Element::New();
          e->Array(Sequence(item, depth + 1));
          break;
        // Null items are skipped, so later ones move down: [1, ~, 2] gives two items.
        default: continue;
      }
      out->Item(out->Count(), e);
    }
    return out;
  }
};

}  // namespace

CSON::CSONPtr CSON::LoadCSONByYaml(const YAML::Node& node) {
  // Null means the wrong kind of node, whereas an exceeded limit gives an empty object and an
  // error line.
  if (!node.IsDefined() || node.Type() != YAML::NodeType::Map) return nullptr;
  try {
    YamlWalk walk;
    return walk.Mapping(node, 1);
  } catch (const YamlLimit& e) {
    engine::Debug::LogError(e.what());
    return std::make_shared<CSON>();
  }
}

CSON::CSONPtr CSON::LoadCSONArrayByYaml(const YAML::Node& node) {
  if (!node.IsDefined() || node.Type() != YAML::NodeType::Sequence) return nullptr;
  try {
    YamlWalk walk;
    return walk.Sequence(node, 1);
  } catch (const YamlLimit& e) {
    engine::Debug::LogError(e.what());
    return std::make_shared<CSON>();
  }
}

CSON::ElementPtr CSON::LoadCSONElementByYaml(std::string_view key, const YAML::Node& node) {
  YamlWalk walk;
  return walk.Element(key, node);
}
