/*
 * Answers which bundles a bundle needs, and reads and writes the dependency document behind those
 * answers. Read and Add fill the dictionary and the name order together; GetDeps walks the
 * dictionary unless the engine's manifest is set. Each query refills one shared set, so a caller
 * keeping a result across queries needs the copy.
 */
#include "assets/transfer/CManifest.h"

#include <stdexcept>

#include "assets/transfer/Reader.h"
#include "assets/transfer/Writer.h"

const OrderedNameSet& CManifest::GetDeps(const std::string& name) {
  depList.Clear();
  if (abManifest) {
    for (const auto& d : abManifest(name)) depList.Add(d);
    return depList;
  }
  openList.clear();
  openList.push_back(name);
  while (!openList.empty()) {
    // Moved out first, because pop_front destroys the element and the name is still needed.
    const std::string current = std::move(openList.front());
    openList.pop_front();
    auto it = manifestDict.find(current);
    if (it == manifestDict.end()) continue;
    for (const auto& dep : it->second) {
      // Skipping the start and names already found ends the walk on cycles: if a needs b and c,
      // and b needs c and a, the result for a is b, c.
      if (dep == name || depList.Contains(dep)) continue;
      depList.Add(dep);
      openList.push_back(dep);
    }
  }
  return depList;
}

std::shared_ptr<OrderedNameSet> CManifest::GetDeps(const std::string& name, bool copy) {
  const auto& deps = GetDeps(name);
  if (copy) return std::make_shared<OrderedNameSet>(deps);
  // The shared set, aliased without ownership: it lives as long as this manifest.
  return std::shared_ptr<OrderedNameSet>(std::shared_ptr<OrderedNameSet>(), &depList);
}

void CManifest::Add(const std::string& name, std::vector<std::string> deps) {
  if (!manifestDict.count(name)) manifestOrder.push_back(name);
  manifestDict[name] = std::move(deps);
}

void CManifest::Read(std::span<const uint8_t> document) {
  Reader r(document);
  Read(r);
}

void CManifest::Read(IReader& r) {
  Version = r.ReadInt();
  // An entry takes at least 8 bytes, its name length and its dependency count.
  const int32_t n = r.ReadCount(8);
  manifestDict.clear();
  manifestOrder.clear();
  if (n < 0) return;
  manifestDict.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    std::string name = r.ReadString().value_or("");
    const int32_t m = r.ReadCount(4);
    std::vector<std::string> deps;
    deps.reserve(m < 0 ? 0 : static_cast<size_t>(m));
    for (int32_t j = 0; j < m; ++j) deps.push_back(r.ReadString().value_or(""));
    // Tested before Add, which would silently replace the earlier entry.
    if (manifestDict.count(name)) throw std::runtime_error("CManifest: duplicate bundle name " + name);
    Add(name, std::move(deps));
  }
}

void CManifest::Writer(IWriter& w) const {
  w.Write(Version);
  w.Write(static_cast<int32_t>(manifestOrder.size()));
  // The dictionary is unordered, so the name list fixes the output order.
  for (const auto& name : manifestOrder) {
    const auto& deps = manifestDict.at(name);
    w.Write(name);
    w.Write(static_cast<int32_t>(deps.size()));
    for (const auto& d : deps) w.Write(d);
  }
}

std::vector<uint8_t> CManifest::GetData() const {
  ::Writer w;
  Writer(w);
  return w.Finish(true);
}
