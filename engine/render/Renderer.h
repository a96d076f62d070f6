#pragma once
// A renderer of a scene object: whether it draws, the materials it draws with (one slot per
// submesh, the first being `sharedMaterial`), the colour it tints its mesh with and the box a
// placeholder model without triangles is drawn as. As in engines, `material()` and `materials()`
// give the renderer its own copies of the shared materials on first use, so a change made through
// them never reaches the other renderers that share the originals.
#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class Renderer : public Behaviour {
 public:
  // The first material slot (null without one).
  const std::shared_ptr<Material>& sharedMaterial() const {
    static const std::shared_ptr<Material> kNone;
    return slots_.empty() ? kNone : slots_.front().material;
  }
  // Sets the first slot, keeping the others.
  void sharedMaterial(std::shared_ptr<Material> value) {
    if (slots_.empty()) slots_.emplace_back();
    slots_.front() = {std::move(value), false};
  }
  // The renderer's own material of the first slot (a copy of the shared one, made once); null
  // without a material.
  const std::shared_ptr<Material>& material() {
    static const std::shared_ptr<Material> kNone;
    return slots_.empty() ? kNone : Own(slots_.front());
  }

  // Every slot in order: the mesh's submesh i draws with slot i, and slots past the mesh's last
  // submesh draw that submesh again, each over the last (see MeshRasterizer). A slot may be null.
  std::vector<std::shared_ptr<Material>> sharedMaterials() const {
    std::vector<std::shared_ptr<Material>> out;
    out.reserve(slots_.size());
    for (const Slot& s : slots_) out.push_back(s.material);
    return out;
  }
  // Replaces the whole list; the renderer owns none of the new materials.
  void sharedMaterials(const std::vector<std::shared_ptr<Material>>& values) {
    slots_.clear();
    for (const auto& m : values) slots_.push_back({m, false});
  }
  // The renderer's own materials, one per slot (each copied from the shared one once).
  std::vector<std::shared_ptr<Material>> materials() {
    std::vector<std::shared_ptr<Material>> out;
    out.reserve(slots_.size());
    for (Slot& s : slots_) out.push_back(Own(s));
    return out;
  }
  // Sets the list as the renderer's own materials (a later materials() copies nothing).
  void materials(const std::vector<std::shared_ptr<Material>>& values) {
    slots_.clear();
    for (const auto& m : values) slots_.push_back({m, true});
  }
  int32_t materialCount() const { return static_cast<int32_t>(slots_.size()); }
  // The slot's shared material; null past the list.
  std::shared_ptr<Material> sharedMaterialAt(int32_t index) const {
    return index >= 0 && index < materialCount() ? slots_[static_cast<size_t>(index)].material : nullptr;
  }
  // Sets one slot, the list growing with empty slots to reach it (a negative index sets nothing).
  void sharedMaterialAt(int32_t index, std::shared_ptr<Material> value) {
    if (index < 0) return;
    if (index >= materialCount()) slots_.resize(static_cast<size_t>(index) + 1);
    slots_[static_cast<size_t>(index)] = {std::move(value), false};
  }

  // The mesh's colour (times the material's "_Color" when it has one, and the vertex colours).
  Color color() const { return color_; }
  void color(Color c) { color_ = c; }
  // In the object's own space: what is drawn, as a shaded box, while the renderer has no
  // triangles (a placeholder model); an empty box draws nothing.
  Bounds localBounds() const { return localBounds_; }
  void localBounds(Bounds b) { localBounds_ = b; }
  // The order within its sorting layer, as sprite renderers have it: of the see-through meshes a
  // camera blends over the opaque ones, lower orders draw first and, within one order, the
  // farther first; opaque meshes rely on the depth test alone.
  int32_t sortingOrder() const { return sortingOrder_; }
  void sortingOrder(int32_t value) { sortingOrder_ = value; }

 protected:
  Color color_ = Color::white();
  Bounds localBounds_;
  int32_t sortingOrder_ = 0;

 private:
  struct Slot {
    std::shared_ptr<Material> material;
    bool owned = false;
  };
  static const std::shared_ptr<Material>& Own(Slot& s) {
    if (s.material && !s.owned) {
      s.material = std::make_shared<Material>(*s.material);
      s.owned = true;
    }
    return s.material;
  }
  std::vector<Slot> slots_;
};

// The renderer of a mesh object (a 3D weapon, a scene prop): it draws its object's mesh filter.
class MeshRenderer : public Cloneable<MeshRenderer, Renderer> {
 public:
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(MeshRenderer, color_).Key("color"),
                             CLIENT_FIELD(MeshRenderer, localBounds_).Key("bounds"),
                             CLIENT_FIELD(MeshRenderer, sortingOrder_).Key("sortingOrder")};
  }
};

// The renderer of a skinned model (a character's body): its mesh, whether it keeps updating its
// skin while off screen, how many bones may weigh on a vertex and the bones themselves (the
// transforms of its rig; a missing one stays in the list as null, as the mesh's weights index them).
class SkinnedMeshRenderer : public Cloneable<SkinnedMeshRenderer, Renderer> {
 public:
  enum class SkinQuality : int32_t { Auto = 0, Bone1 = 1, Bone2 = 2, Bone4 = 4 };
  std::shared_ptr<Mesh> sharedMesh;
  std::vector<Ref<Transform>> bones;
  bool updateWhenOffscreen = false;
  SkinQuality quality = SkinQuality::Auto;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(SkinnedMeshRenderer, color_).Key("color"),
                             CLIENT_FIELD(SkinnedMeshRenderer, localBounds_).Key("bounds"),
                             CLIENT_FIELD(SkinnedMeshRenderer, sortingOrder_).Key("sortingOrder"),
                             CLIENT_FIELD(SkinnedMeshRenderer, bones)};
  }
};

// A line through points, in the object's local space unless useWorldSpace is set, drawn as a band
// widthMultiplier units wide in its colour (times its material's "_Color").
class LineRenderer : public Cloneable<LineRenderer, Renderer> {
 public:
  bool useWorldSpace = true;
  std::vector<Vector3> positions;
  // The line's width along its whole length.
  float widthMultiplier = 1.0f;
  int32_t positionCount() const { return static_cast<int32_t>(positions.size()); }
  Vector3 GetPosition(int32_t i) const { return i >= 0 && i < positionCount() ? positions[i] : Vector3(); }
  void SetPosition(int32_t i, Vector3 p) {
    if (i >= 0 && i < positionCount()) positions[i] = p;
  }
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(LineRenderer, useWorldSpace), CLIENT_FIELD(LineRenderer, positions),
                             CLIENT_FIELD(LineRenderer, widthMultiplier), CLIENT_FIELD(LineRenderer, color_).Key("color"),
                             CLIENT_FIELD(LineRenderer, sortingOrder_).Key("sortingOrder")};
  }
};

}  // namespace engine
