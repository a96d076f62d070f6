#include "engine/assets/DataNode.h"

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/PlainYaml.h"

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

// Most record texts the content tools write are JSON. A strict JSON reader gives the tree the
// YAML parser would (scalars keep their written text, `null` is the empty node, keys keep their
// order) many times faster. Anything it is not sure of the same reading for (a duplicate key, a
// surrogate escape, a tab, a long key, a text past the caps, any error) is left to the YAML
// parser, so that its tree and its messages stay the only ones.
class StrictJson {
 public:
  explicit StrictJson(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  bool Document(DataNode& out) {
    Space();
    if (p_ == end_ || (*p_ != '{' && *p_ != '[')) return false;
    if (!Value(out, 0)) return false;
    Space();
    return p_ == end_;
  }

 private:
  void Space() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r')) ++p_;
  }
  bool Eat(char c) {
    Space();
    if (p_ == end_ || *p_ != c) return false;
    ++p_;
    return true;
  }
  bool Word(std::string_view w) {
    if (static_cast<size_t>(end_ - p_) < w.size() || std::string_view(p_, w.size()) != w) return false;
    p_ += w.size();
    return true;
  }

  bool Value(DataNode& out, int depth) {
    if (budget_ == 0 || depth > DataNode::kMaxDepth) return false;
    --budget_;
    Space();
    if (p_ == end_) return false;
    switch (*p_) {
      case '{': return Object(out, depth);
      case '[': return Array(out, depth);
      case '"': {
        std::string text;
        if (!String(text)) return false;
        out = DataNode::MakeScalar(std::move(text));
        return true;
      }
      case 't':
        out = DataNode::MakeScalar("true");
        return Word("true") && Ends();
      case 'f':
        out = DataNode::MakeScalar("false");
        return Word("false") && Ends();
      case 'n':
        out = DataNode();
        return Word("null") && Ends();
      default: return Number(out);
    }
  }
  // A word or number stands alone: what follows it is space or punctuation.
  bool Ends() const { return p_ == end_ || *p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == ',' || *p_ == ']' || *p_ == '}'; }

  bool Number(DataNode& out) {
    const char* start = p_;
    const auto digits = [this] {
      const char* from = p_;
      while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
      return p_ != from;
    };
    if (p_ != end_ && *p_ == '-') ++p_;
    if (p_ == end_) return false;
    if (*p_ == '0') ++p_;
    else if (!digits()) return false;
    if (p_ != end_ && *p_ == '.') {
      ++p_;
      if (!digits()) return false;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (!digits()) return false;
    }
    if (!Ends()) return false;
    out = DataNode::MakeScalar(std::string(start, p_));
    return true;
  }

  bool String(std::string& out) {
    ++p_;  // the opening quote
    for (;;) {
      const char* run = p_;
      while (p_ != end_ && *p_ != '"' && *p_ != '\\' && static_cast<unsigned char>(*p_) >= 0x20) ++p_;
      out.append(run, p_);
      if (p_ == end_ || static_cast<unsigned char>(*p_) < 0x20) return false;
      if (*p_ == '"') {
        ++p_;
        return true;
      }
      if (++p_ == end_) return false;
      switch (*p_++) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          if (end_ - p_ < 4) return false;
          uint32_t cp = 0;
          for (int i = 0; i < 4; ++i) {
            const char c = *p_++;
            cp <<= 4;
            if (c >= '0' && c <= '9') cp |= static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') cp |= static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') cp |= static_cast<uint32_t>(c - 'A' + 10);
            else return false;
          }
          if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
          if (cp < 0x80) {
            out += static_cast<char>(cp);
          } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
          } else {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
          }
          break;
        }
        default: return false;
      }
    }
  }

  bool Object(DataNode& out, int depth) {
    ++p_;
    out = DataNode::MakeMap();
    if (Eat('}')) return true;
    for (;;) {
      Space();
      if (p_ == end_ || *p_ != '"') return false;
      std::string key;
      if (!String(key) || key.size() > kLongestKey) return false;
      for (const auto& [k, v] : out.entries())
        if (k == key) return false;
      if (out.entries().size() >= kWidestObject) return false;
      if (!Eat(':')) return false;
      DataNode value;
      if (!Value(value, depth + 1)) return false;
      out.Set(std::move(key), std::move(value));
      if (Eat(',')) continue;
      return Eat('}');
    }
  }

  bool Array(DataNode& out, int depth) {
    ++p_;
    out = DataNode::MakeList();
    if (Eat(']')) return true;
    for (;;) {
      DataNode item;
      if (!Value(item, depth + 1)) return false;
      out.Add(std::move(item));
      if (Eat(',')) continue;
      return Eat(']');
    }
  }

  // A key is found among the object's keys by a walk: wide objects go to the YAML parser. Keys
  // longer than YAML's limit for one on a single line likewise.
  static constexpr size_t kWidestObject = 64;
  static constexpr size_t kLongestKey = 1000;
  const char* p_;
  const char* end_;
  size_t budget_ = DataNode::kMaxNodes;
};

// Reads the YAML parser's events straight into the tree, without the parser's own node tree
// (some thirty times the text in small blocks, and most of the parse's time). It gives the tree
// the node tree's conversion above gives; whatever would make that conversion fail or that it
// is not sure of (a key that is not a plain text, an alias inside its own anchor, a cap reached)
// makes it give up, and the text is read again the other way, so that the messages stay the
// ones the conversion gives.
class YamlEventReader final : public YAML::EventHandler {
 public:
  // False when the reading gave up; the parser's own errors are thrown.
  bool Read(const std::string& text, DataNode& out) {
    std::stringstream stream(text);
    YAML::Parser parser(stream);
    if (!parser.HandleNextDocument(*this)) {
      out = DataNode();
      return !failed_;
    }
    if (failed_ || !done_) return false;
    out = std::move(root_);
    return true;
  }

  void OnDocumentStart(const YAML::Mark&) override {}
  void OnDocumentEnd() override {}
  void OnNull(const YAML::Mark&, YAML::anchor_t anchor) override { Place(DataNode(), anchor); }
  void OnAlias(const YAML::Mark&, YAML::anchor_t anchor) override {
    if (failed_) return;
    auto it = anchors_.find(anchor);
    if (it == anchors_.end() || InKeyPlace()) {
      failed_ = true;
      return;
    }
    // The conversion walks the anchored tree again at the alias's place: its nodes count again
    // and nest from there.
    size_t count = 0;
    int height = 0;
    Measure(it->second, 0, count, height);
    if (count > budget_ || static_cast<int>(stack_.size()) + height > DataNode::kMaxDepth) {
      failed_ = true;
      return;
    }
    budget_ -= count - 1;
    Place(DataNode(it->second), 0);
  }
  void OnScalar(const YAML::Mark&, const std::string&, YAML::anchor_t anchor, const std::string& value) override {
    if (failed_) return;
    if (InKeyPlace()) {
      Frame& f = stack_.back();
      f.key = value;
      f.haveKey = true;
      if (anchor) failed_ = true;  // a key other nodes may name: left to the other reading
      return;
    }
    Place(DataNode::MakeScalar(value), anchor);
  }
  void OnSequenceStart(const YAML::Mark&, const std::string&, YAML::anchor_t anchor, YAML::EmitterStyle::value) override {
    Open(DataNode::MakeList(), anchor);
  }
  void OnSequenceEnd() override { Close(); }
  void OnMapStart(const YAML::Mark&, const std::string&, YAML::anchor_t anchor, YAML::EmitterStyle::value) override {
    Open(DataNode::MakeMap(), anchor);
  }
  void OnMapEnd() override { Close(); }

 private:
  struct Frame {
    DataNode node;
    YAML::anchor_t anchor = 0;
    std::string key;
    bool haveKey = false;
  };

  static void Measure(const DataNode& n, int depth, size_t& count, int& height) {
    ++count;
    height = std::max(height, depth);
    for (const DataNode& item : n.items()) Measure(item, depth + 1, count, height);
    for (const auto& entry : n.entries()) Measure(entry.second, depth + 1, count, height);
  }

  bool InKeyPlace() const { return !stack_.empty() && stack_.back().node.type() == DataNode::Type::Map && !stack_.back().haveKey; }

  // One more node at the current place: counted and checked as the conversion checks it.
  bool Count() {
    if (failed_) return false;
    if (InKeyPlace() || budget_ == 0 || static_cast<int>(stack_.size()) > DataNode::kMaxDepth) {
      failed_ = true;
      return false;
    }
    --budget_;
    return true;
  }

  void Place(DataNode node, YAML::anchor_t anchor) {
    if (!Count()) return;
    Attach(std::move(node), anchor);
  }

  void Attach(DataNode node, YAML::anchor_t anchor) {
    if (anchor) anchors_[anchor] = node;
    if (stack_.empty()) {
      root_ = std::move(node);
      done_ = true;
      return;
    }
    Frame& parent = stack_.back();
    if (parent.node.type() == DataNode::Type::List) {
      parent.node.Add(std::move(node));
    } else {
      parent.node.Set(std::move(parent.key), std::move(node));
      parent.key.clear();
      parent.haveKey = false;
    }
  }

  void Open(DataNode node, YAML::anchor_t anchor) {
    if (!Count()) return;
    stack_.push_back(Frame{std::move(node), anchor, {}, false});
  }

  void Close() {
    if (failed_ || stack_.empty()) {
      failed_ = true;
      return;
    }
    Frame f = std::move(stack_.back());
    stack_.pop_back();
    Attach(std::move(f.node), f.anchor);
  }

  std::vector<Frame> stack_;
  std::unordered_map<YAML::anchor_t, DataNode> anchors_;
  DataNode root_;
  size_t budget_ = DataNode::kMaxNodes;
  bool failed_ = false;
  bool done_ = false;
};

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
  {
    DataNode fast;
    if (StrictJson(text).Document(fast)) {
      out = std::move(fast);
      return true;
    }
  }
  if (ReadPlainYaml(text, out)) return true;
  try {
    DataNode read;
    if (YamlEventReader().Read(std::string(text), read)) {
      out = std::move(read);
      return true;
    }
    YAML::Node root = YAML::Load(std::string(text));
    size_t budget = kMaxNodes;
    return Convert(root, out, 0, budget, error);
  } catch (const YAML::Exception& e) {
    error = "line " + std::to_string(e.mark.line + 1) + ", column " + std::to_string(e.mark.column + 1) + ": " + e.msg;
    return false;
  }
}

bool DataNode::SameTree(const DataNode& a, const DataNode& b) {
  if (a.type() != b.type() || a.text() != b.text() || a.items().size() != b.items().size() ||
      a.entries().size() != b.entries().size())
    return false;
  for (size_t i = 0; i < a.items().size(); ++i)
    if (!SameTree(a.items()[i], b.items()[i])) return false;
  for (size_t i = 0; i < a.entries().size(); ++i)
    if (a.entries()[i].first != b.entries()[i].first || !SameTree(a.entries()[i].second, b.entries()[i].second)) return false;
  return true;
}

}  // namespace engine
