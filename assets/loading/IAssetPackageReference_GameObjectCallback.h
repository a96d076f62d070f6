#pragma once
// Implemented by components of templates that package references load: the placeholder waits
// for this step task right after instantiating the template.
#include "engine/loop/IEnumerator.h"

class IAssetPackageReference_GameObjectCallback {
 public:
  virtual ~IAssetPackageReference_GameObjectCallback() = default;
  virtual engine::IEnumerator OnAssetPackageReferenceInstantiate() = 0;
};
