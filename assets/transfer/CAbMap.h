#pragma once
// The authored map from asset paths to bundle names: the pairs in authoring order and, once
// Init has run, a lookup by path (a later pair of the same path wins).
#include <optional>
#include <string>
#include <unordered_map>
#include <tuple>
#include <vector>

#include "engine/base/RecordFields.h"

class CAbMap {
 public:
  struct Pair {
    std::string path;
    std::string abName;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(Pair, path), CLIENT_FIELD(Pair, abName)}; }
  };

  std::vector<Pair> list;
  std::unordered_map<std::string, std::string> map;
  std::string path;
  // The stored form is the pairs (engine/assets/RecordText.h).
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CAbMap, list)}; }

  void Init();
  // Looks only at the built map.
  std::optional<std::string> GetAbName(const std::string& assetPath) const;
  // The first pair of the path takes the name (or a pair is appended); the map follows.
  void Set(const std::string& assetPath, const std::string& abName);
  void Clear();
};
