#pragma once
// The scene's identity colour lookup strip, for blending a lookup toward "no change".
#include <memory>

#include "core/base/CSingleton.h"
#include "engine/assets/AssetRef.h"
#include "engine/base/RecordFields.h"
#include "engine/render/Texture2D.h"

class Qv_3DLUTResources : public CSingleton<Qv_3DLUTResources> {
 public:
  engine::AssetRef<engine::Texture2D> identity3DLutTex;
  // The strip, or null when the content has none.
  std::shared_ptr<const engine::Texture2D> Identity3DLutTex() const;

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(Qv_3DLUTResources, identity3DLutTex)}; }
};
