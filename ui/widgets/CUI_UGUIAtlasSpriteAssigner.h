#pragma once
// Puts a named sprite of an atlas cache on a UI image, optionally sizing the image to the sprite and
// taking the sprite's pivot.
#include <memory>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"
#include "ui/widgets/IUI_AtlasSpriteAssigner.h"

class CUI_UGUIAtlasSpriteAssigner : public engine::Cloneable<CUI_UGUIAtlasSpriteAssigner, IUI_AtlasSpriteAssigner_Single> {
 public:
  // Sprites of the content are imported at this many pixels per world unit.
  static constexpr float kPixelsPerUnit = 100.0f;

  engine::Ref<engine::Image> TargetImage;
  std::string SelectedSpriteName;
  bool SetNativeSizeForImage = false;
  bool UseSpritePivot = false;

  static constexpr auto Fields() {
    using C = CUI_UGUIAtlasSpriteAssigner;
    return record::FieldList{CLIENT_FIELD(C, AssignOnStart), CLIENT_FIELD(C, TargetImage), CLIENT_FIELD(C, SelectedSpriteName),
                      CLIENT_FIELD(C, SetNativeSizeForImage), CLIENT_FIELD(C, UseSpritePivot)};
  }

  const std::string& SpriteName() const { return SelectedSpriteName; }
  void SpriteName(const std::string& name) { SetSpriteByName(name); }

  // Without a target, a name or a cache the image keeps its sprite. A sprite the cache lacks clears
  // the image once the content is ready; before that the image keeps what it shows. While the
  // cache's atlas has not arrived yet, the assigner fetches the sprite again when it does.
  void SetSpriteByName(const std::string& spriteName) override;
  std::string GetSpriteName() const override;
  void SetSprite(SpritePtr sprite) override;
  void SetColor(engine::Color color) override;
  void ValidateSprite() override;

  // The target image: TargetImage, else the image on the same object.
  engine::Image* Target();

  // For a view that owns pictures its template names but whose atlas it knows: gives the object's
  // assigner, when it has none, the caller's cache of that atlas (made on first use), and makes
  // it show its sprite. An object without an assigner is left as it is.
  static void ShowFromAtlas(engine::GameObject* go, std::shared_ptr<CUI_SpriteAtlasCache>& cache, const char* atlasName);

 protected:
  void OnEnable() override { UpdateSizeAndPivot(); }
  void OnDestroy() override;

 private:
  void UpdateSizeAndPivot();
};
