#pragma once
// An image assigner whose template names the atlas of its sprite. A template holds no data asset,
// so an assigner placed by a template alone has no cache to take its sprite from; this one makes
// its cache over the atlas's name (the sprite atlas manager's name) when it is given none.
#include <string>

#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"

class CUI_UGUINamedAtlasSpriteAssigner
    : public engine::Cloneable<CUI_UGUINamedAtlasSpriteAssigner, CUI_UGUIAtlasSpriteAssigner> {
 public:
  std::string AtlasName;

  static constexpr auto Fields() {
    using C = CUI_UGUINamedAtlasSpriteAssigner;
    return record::FieldList{CLIENT_FIELD(C, AssignOnStart),         CLIENT_FIELD(C, TargetImage),
                             CLIENT_FIELD(C, SelectedSpriteName),    CLIENT_FIELD(C, SetNativeSizeForImage),
                             CLIENT_FIELD(C, UseSpritePivot),        CLIENT_FIELD(C, AtlasName)};
  }

  void SetSpriteByName(const std::string& spriteName) override;
};
