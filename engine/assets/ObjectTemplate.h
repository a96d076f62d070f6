#pragma once
// An object template: a stored tree of named objects with their active flags, transforms or
// rects and components, instantiated when needed. Its text form is one YAML document, the root
// object:
//
//   name: Box                     # the root's name; the asset's name when left out
//   active: true                  # optional, true by default
//   layer: 5                      # optional: a number, or a named layer ("UI")
//   tag: Untagged                 # optional
//   transform: {position: [0, 0, 0], rotation: [0, 0, 0], scale: [1, 1, 1]}
//   rect: {anchorMin: [0, 0], anchorMax: [1, 1], pivot: [0.5, 0.5], sizeDelta: [0, 0],
//          anchoredPosition: [0, 0]}   # a UI object (RectTransform)
//   components:
//     - type: CoinView            # a registered component type (ComponentRegistry)
//       fields: {amount: 3, label: Panel/Label, icon: ui/coin}
//   children:
//     - name: Panel
//       children: [{name: Label}]
//
// Object references are paths of names from the root ("." for the root); Instantiate points them
// at the matching objects of the new tree. Errors name the file, the object's path and the field.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/base/Math.h"

namespace engine {

class Component;
class DataNode;
struct DataAsset;
class GameObject;
class Transform;

class ObjectTemplate final : public Asset {
 public:
  static constexpr AssetKind kKind = AssetKind::Template;
  static constexpr size_t kMaxObjects = 65536;

  struct Binding {
    std::string field;
    int32_t index = -1;
    int32_t target = 0;  // node index
  };
  struct ComponentEntry {
    std::string typeName;
    std::unique_ptr<Component> prototype;
    // The registered type's copy and reference binding.
    std::unique_ptr<Component> (*clone)(const Component&) = nullptr;
    bool (*bind)(Component&, std::string_view field, int32_t index, GameObject* target) = nullptr;
    std::vector<Binding> bindings;
  };
  struct Node {
    std::string name;
    int32_t parent = -1;  // node index; -1 for the root
    bool active = true;
    int32_t layer = 0;
    std::string tag = "Untagged";
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::one();
    bool rect = false;
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100.0f, 100.0f};
    std::vector<ComponentEntry> components;
  };

  explicit ObjectTemplate(std::string name);
  ~ObjectTemplate() override;
  AssetKind kind() const override { return kKind; }

  // Reads a template from its text; file names the source in errors. Null with the error.
  static std::shared_ptr<ObjectTemplate> Parse(std::string name, std::string_view text, std::string_view file,
                                               std::string& error);
  // A template kept among the built-in resources: the data asset's first part holds its text.
  // Null, with the error logged, when the asset has no such part or its text is refused.
  static std::shared_ptr<ObjectTemplate> FromDataAsset(const DataAsset& asset);
  // Reads a template from one object's entry of a document (a scene's root, say).
  static std::shared_ptr<ObjectTemplate> FromNode(std::string name, const DataNode& root, std::string_view file,
                                                  std::string& error);

  // A new tree under parent (the root of the active scene or the scene being built when null).
  // Components are awakened once the whole tree is made and its references are bound.
  GameObject* Instantiate(Transform* parent = nullptr) const;

  // Nodes depth first, the root first.
  const std::vector<Node>& nodes() const { return nodes_; }
  // The root's active flag: every later instance starts with it.
  void SetActive(bool active) {
    if (!nodes_.empty()) nodes_.front().active = active;
  }
  // Asset ids the components name, in order of first mention.
  const std::vector<std::string>& assetIds() const { return assetIds_; }

 private:
  std::vector<Node> nodes_;
  std::vector<std::string> assetIds_;
};

}  // namespace engine
