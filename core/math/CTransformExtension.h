#pragma once
// Transform helpers: reset, layer of a whole hierarchy, path of names, and destruction of a large
// hierarchy spread over frames so that no frame takes too long.
#include <cstdint>
#include <string>

#include "engine/object/GameObject.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/Transform.h"

class CTransformExtension {
 public:
  // Objects destroyed per batch by the batched destruction; adapts to the frame time and is
  // shared by every call.
  static int32_t oFull;

  static void Reset(engine::Transform* transform);
  static void SetLayer(engine::Transform* transform, int32_t layer);
  static std::string GetPath(const engine::Transform* transform);
  // Step task (start it on another object: this one is deactivated at once): destroys the object
  // and its hierarchy over as many frames as needed.
  static engine::IEnumerator DestoryAsync(engine::GameObject* gameObject);
  // Requests destruction depth first, children before their parent, up to the budget; returns
  // what is left of it, 0 when it ran out. Objects already on their way out cost nothing.
  static int32_t DestoryAsync(engine::Transform* transform, int32_t count);
};

class GameObjectExtension {
 public:
  static void SetLayerRecursively(engine::GameObject* gameObject, int32_t layer);
};
