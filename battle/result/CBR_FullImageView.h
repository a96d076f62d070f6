#pragma once
// The full-length picture of the unit of the match on the battle result: the picture and its
// shadow placed as the unit detail places them (the picture's point "UnitDetailTransform"), in a
// frame that moves left on screens wider than 16:9. The view binds its parts by name under its
// own object: "AspectFix", "AspectFix/Char", "AspectFix/Char/Shadow", "AspectFix/Char/Image".
#include <memory>
#include <string>

#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

class CB_UnitData;
namespace engine {
class Image;
class RectTransform;
class Transform;
}  // namespace engine

class CBR_FullImageView : public engine::MonoBehaviour {
 public:
  // The frame's horizontal place for a screen of that width and height: -440 up to 16:9, further
  // left in proportion beyond.
  static float FramePosition(float screenWidth, float screenHeight);

  // The unit's picture: the base-level record of unitId when given, else unitData. Without a
  // record, a unit asset or a picture the view stays empty and the task ends.
  engine::IEnumerator SetUnitFullImage(std::shared_ptr<CB_UnitData> unitData, std::string unitId);

  bool HasPicture() const;

 protected:
  void Awake() override;

 private:
  engine::RectTransform* Frame() const;
  engine::Transform* CharDefined() const;
  engine::Image* ImageAt(const char* path) const;
};
