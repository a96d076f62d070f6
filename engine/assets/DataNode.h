#pragma once
// A document tree read from template, scene and metadata text: scalars (kept as their text),
// lists and maps whose keys keep their written order. Readers of engine assets work on this tree,
// so the YAML library stays inside one source file.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class DataNode {
 public:
  enum class Type { Null, Scalar, List, Map };

  DataNode() = default;
  static DataNode MakeScalar(std::string text);
  static DataNode MakeList();
  static DataNode MakeMap();

  // Parses YAML text (one document; JSON is read as well). False with a reason (line and column)
  // when it is malformed, nested too deep, or larger than the caps below (aliases count as
  // often as they are used).
  static bool ParseYaml(std::string_view text, DataNode& out, std::string& error);
  static constexpr size_t kMaxTextSize = size_t{16} << 20;
  static constexpr int kMaxDepth = 64;
  static constexpr size_t kMaxNodes = 1000000;

  // Whether two trees hold the same: type, text, items and keyed entries in their order, all the
  // way down.
  static bool SameTree(const DataNode& a, const DataNode& b);

  Type type() const { return type_; }
  bool IsNull() const { return type_ == Type::Null; }
  bool IsScalar() const { return type_ == Type::Scalar; }
  bool IsList() const { return type_ == Type::List; }
  bool IsMap() const { return type_ == Type::Map; }

  const std::string& text() const { return text_; }
  // Items of a list.
  const std::vector<DataNode>& items() const { return items_; }
  // Entries of a map, in written order.
  const std::vector<std::pair<std::string, DataNode>>& entries() const { return entries_; }
  // The map entry of that key, or null.
  const DataNode* Find(std::string_view key) const;

  void Add(DataNode item) { items_.push_back(std::move(item)); }
  void Set(std::string key, DataNode value) { entries_.emplace_back(std::move(key), std::move(value)); }

  // Scalar conversions: false when the node is not a scalar of that form.
  bool AsBool(bool& out) const;
  bool AsInt64(int64_t& out) const;
  bool AsDouble(double& out) const;

 private:
  Type type_ = Type::Null;
  std::string text_;
  std::vector<DataNode> items_;
  std::vector<std::pair<std::string, DataNode>> entries_;
};

}  // namespace engine
