#pragma once
// A stored scene: its root objects, each a tree read like an object template. Its text form is
// one YAML document with the key objects, a list of root objects; references stay inside the
// tree of one root.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

class ObjectTemplate;

class SceneAsset final : public Asset {
 public:
  static constexpr AssetKind kKind = AssetKind::Scene;

  explicit SceneAsset(std::string name) : Asset(std::move(name)) {}
  AssetKind kind() const override { return kKind; }

  static std::shared_ptr<SceneAsset> Parse(std::string name, std::string_view text, std::string_view file,
                                           std::string& error);

  // Makes the root objects in the scene being built (or the active one).
  void Build() const;

  const std::vector<std::shared_ptr<ObjectTemplate>>& roots() const { return roots_; }

 private:
  std::vector<std::shared_ptr<ObjectTemplate>> roots_;
};

}  // namespace engine
