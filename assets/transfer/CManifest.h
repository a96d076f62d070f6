#pragma once
// Which bundles must be loaded before a given one. The engine's own manifest answers when it is
// set; otherwise the client's dependency document (version, count, then per bundle its name and
// its direct dependencies), whose transitive closure is walked breadth-first on demand.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "assets/transfer/ISerializable.h"

// A set of names that remembers the order of insertion.
class OrderedNameSet {
 public:
  bool Add(const std::string& name) {
    if (!index_.insert(name).second) return false;
    order_.push_back(name);
    return true;
  }
  bool Contains(const std::string& name) const { return index_.count(name) != 0; }
  void Clear() {
    index_.clear();
    order_.clear();
  }
  size_t size() const { return order_.size(); }
  bool empty() const { return order_.empty(); }
  auto begin() const { return order_.begin(); }
  auto end() const { return order_.end(); }
  const std::vector<std::string>& Names() const { return order_; }

 private:
  std::unordered_set<std::string> index_;
  std::vector<std::string> order_;
};

class CManifest : public ISerializable {
 public:
  // The engine's bundle manifest: all (already transitive) dependencies of a bundle.
  using EngineManifest = std::function<std::vector<std::string>(const std::string& bundle)>;

  std::unordered_map<std::string, std::vector<std::string>> manifestDict;
  std::vector<std::string> manifestOrder;  // names in document order, for writing back
  EngineManifest abManifest;
  int32_t Version = 1;

  // Everything the bundle depends on, without itself. Without copy the shared result is
  // returned, which the next query overwrites.
  const OrderedNameSet& GetDeps(const std::string& name);
  std::shared_ptr<OrderedNameSet> GetDeps(const std::string& name, bool copy);

  void Read(std::span<const uint8_t> document);
  // A short document, a count that cannot fit or a name that occurs twice raise an error after
  // the map was emptied; the entries read so far stay.
  void Read(IReader& reader) override;
  void Writer(IWriter& writer) const override;
  std::vector<uint8_t> GetData() const;
  void Add(const std::string& name, std::vector<std::string> deps);

 private:
  OrderedNameSet depList;
  std::deque<std::string> openList;
};
