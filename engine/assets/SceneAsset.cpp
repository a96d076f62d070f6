/*
 * Turns a scene's YAML text into one object template per root, and later instantiates those
 * templates. Parse checks the document's shape, then hands each root to ObjectTemplate; it gives a
 * whole scene, or null with a reason and never a partly filled one. Build walks the stored roots
 * in the order of the text and does nothing but log once the asset is unloaded.
 */
#include "engine/assets/SceneAsset.h"

#include "engine/assets/DataNode.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"

namespace engine {

std::shared_ptr<SceneAsset> SceneAsset::Parse(std::string name, std::string_view text, std::string_view file,
                                              std::string& error) {
  DataNode doc;
  std::string parseError;
  if (!DataNode::ParseYaml(text, doc, parseError)) {
    error = std::string(file) + ": " + parseError;
    return nullptr;
  }
  if (!doc.IsMap()) {
    error = std::string(file) + ": a scene is a map with the key objects";
    return nullptr;
  }
  // An unknown key fails the load; otherwise a misspelt objects key would pass for an empty scene,
  // which is valid below.
  for (const auto& [key, value] : doc.entries())
    if (key != "objects") {
      error = std::string(file) + ": " + key + ": no such key";
      return nullptr;
    }
  auto scene = std::make_shared<SceneAsset>(std::move(name));
  const DataNode* objects = doc.Find("objects");
  if (!objects || objects->IsNull()) return scene;
  if (!objects->IsList()) {
    error = std::string(file) + ": objects: expected a list";
    return nullptr;
  }
  size_t total = 0;
  for (const DataNode& root : objects->items()) {
    const DataNode* n = root.IsMap() ? root.Find("name") : nullptr;
    if (!n || !n->IsScalar() || n->text().empty()) {
      // The roots read so far give the index of this one: with two already stored, the message
      // says objects[2].
      error = std::string(file) + ": objects[" + std::to_string(scene->roots_.size()) + "]: a root object without a name";
      return nullptr;
    }
    auto tree = ObjectTemplate::FromNode(n->text(), root, file, error);
    if (!tree) return nullptr;
    total += tree->nodes().size();
    // The limit holds for the sum over all roots, so roots that each fit can still fail together.
    if (total > ObjectTemplate::kMaxObjects) {
      error = std::string(file) + ": more than " + std::to_string(ObjectTemplate::kMaxObjects) + " objects";
      return nullptr;
    }
    scene->roots_.push_back(std::move(tree));
  }
  return scene;
}

void SceneAsset::Build() const {
  if (unloaded()) {
    Debug::LogError("scene " + name() + " was unloaded with its bundle");
    return;
  }
  for (const auto& root : roots_) root->Instantiate(nullptr);
}

}  // namespace engine
