#pragma once
// Puts a named sprite of an atlas cache on a sprite renderer of a 2D or 3D scene, optionally with
// a fixed drawn size.
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/render/SpriteRenderer.h"
#include "ui/widgets/IUI_AtlasSpriteAssigner.h"

class CUI_SpriteAtlasSpriteAssigner
    : public engine::Cloneable<CUI_SpriteAtlasSpriteAssigner, IUI_AtlasSpriteAssigner_Single> {
 public:
  engine::Ref<engine::SpriteRenderer> TargetImage;
  std::string SelectedSpriteName;
  bool AssignSpriteSize = false;
  engine::Vector2 SpriteSize;

  static constexpr auto Fields() {
    using C = CUI_SpriteAtlasSpriteAssigner;
    return record::FieldList{CLIENT_FIELD(C, AssignOnStart), CLIENT_FIELD(C, TargetImage), CLIENT_FIELD(C, SelectedSpriteName),
                      CLIENT_FIELD(C, AssignSpriteSize), CLIENT_FIELD(C, SpriteSize)};
  }

  // An empty name or a missing cache clears the sprite; a name the atlas lacks keeps the sprite
  // the renderer already shows.
  void SetSpriteByName(const std::string& spriteName) override;
  std::string GetSpriteName() const override;
  void SetSprite(SpritePtr sprite) override;
  void SetColor(engine::Color color) override;
  void ValidateSprite() override;

  engine::SpriteRenderer* Target();

 protected:
  void OnDestroy() override;

 private:
  void ApplySize(engine::SpriteRenderer* target) const {
    if (AssignSpriteSize) target->size(SpriteSize);
  }
};
