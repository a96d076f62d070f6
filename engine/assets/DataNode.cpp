#include "engine/assets/DataNode.h"

#include <yaml-cpp/yaml.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace engine {

DataNode DataNode::MakeScalar(std::string text) {
  DataNode n;
  n.type_ = Type::Scalar;
  n.text_ = std::move(text);
  return n;
}
DataNode DataNode::MakeList() {
  DataNode n;
  n.type_ = Type::List;
  return n;
}
DataNode DataNode::MakeMap() {
  DataNode n;
  n.type_ = Type::Map;
  return n;
}

const DataNode* DataNode::Find(std::string_view key) const {
  for (const auto& [k, v] : entries_)
    if (k == key) return &v;
  return nullptr;
}

bool DataNode::AsBool(bool& out) const {
  if (type_ != Type::Scalar) return false;
  if (text_ == "true" || text_ == "True" || text_ == "1") {
    out = true;
    return true;
  }
  if (text_ == "false" || text_ == "False" || text_ == "0") {
    out = false;
    return true;
  }
  return false;
}

bool DataNode::AsInt64(int64_t& out) const {
  if (type_ != Type::Scalar || text_.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text_.c_str(), &end, 10);
  if (errno != 0 || end != text_.c_str() + text_.size()) return false;
  out = v;
  return true;
}

bool DataNode::AsDouble(double& out) const {
  if (type_ != Type::Scalar || text_.empty()) return false;
  char* end = nullptr;
  double v = std::strtod(text_.c_str(), &end);
  if (end != text_.c_str() + text_.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

namespace {

// budget: nodes left to make. Aliases let a short text name the same subtree many times over;
// counting what is made keeps such a text from growing without bound.
bool Convert(const YAML::Node& node, DataNode& out, int depth, size_t& budget, std::string& error) {
  if (budget == 0) {
    error = "more than " + std::to_string(DataNode::kMaxNodes) + " values";
    return false;
  }
  --budget;
  if (depth > DataNode::kMaxDepth) {
    error = "nested deeper than " + std::to_string(DataNode::kMaxDepth) + " levels";
    return false;
  }
  switch (node.Type()) {
    case YAML::NodeType::Undefined:
    case YAML::NodeType::Null:
      out = DataNode();
      return true;
    case YAML::NodeType::Scalar:
      out = DataNode::MakeScalar(node.Scalar());
      return true;
    case YAML::NodeType::Sequence: {
      out = DataNode::MakeList();
      for (const auto& item : node) {
        DataNode child;
        if (!Convert(item, child, depth + 1, budget, error)) return false;
        out.Add(std::move(child));
      }
      return true;
    }
    case YAML::NodeType::Map: {
      out = DataNode::MakeMap();
      for (const auto& kv : node) {
        if (!kv.first.IsScalar()) {
          error = "a map key that is not a plain text";
          return false;
        }
        DataNode child;
        if (!Convert(kv.second, child, depth + 1, budget, error)) return false;
        out.Set(kv.first.Scalar(), std::move(child));
      }
      return true;
    }
  }
  return true;
}

}  // namespace

bool DataNode::ParseYaml(std::string_view text, DataNode& out, std::string& error) {
  if (text.size() > kMaxTextSize) {
    error = "text larger than " + std::to_string(kMaxTextSize) + " bytes";
    return false;
  }
  // yaml-cpp recurses while it parses: a text nested far deeper than any document we accept is
  // refused before it reaches the parser.
  int open = 0;
  for (char c : text) {
    if (c == '[' || c == '{') {
      if (++open > kMaxDepth) {
        error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
      }
    } else if (c == ']' || c == '}') {
      if (open > 0) --open;
    }
  }
  try {
    YAML::Node root = YAML::Load(std::string(text));
    size_t budget = kMaxNodes;
    return Convert(root, out, 0, budget, error);
  } catch (const YAML::Exception& e) {
    error = "line " + std::to_string(e.mark.line + 1) + ", column " + std::to_string(e.mark.column + 1) + ": " + e.msg;
    return false;
  }
}

}  // namespace engine
