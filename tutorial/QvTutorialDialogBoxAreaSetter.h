#pragma once
// Sizes the guide's text box to a text: the box grows with the text's measured height and the
// text block is lifted to match.
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"

class QvTutorialDialogBoxAreaSetter : public engine::Cloneable<QvTutorialDialogBoxAreaSetter, engine::MonoBehaviour> {
 public:
  // The box: a sliced sprite whose height follows the text.
  engine::Ref<engine::SpriteRenderer> boxArea;
  engine::Ref<engine::Transform> textRoot;
  // Used only to measure the text.
  engine::Ref<engine::Text> contentText;

  static constexpr auto Fields() {
    using R = QvTutorialDialogBoxAreaSetter;
    return record::FieldList{CLIENT_FIELD(R, boxArea), CLIENT_FIELD(R, textRoot), CLIENT_FIELD(R, contentText)};
  }

  // Returns the half height used: half the text's preferred height plus fixedHeight.
  float SetArea(const std::string& allContent, float fixedHeight, float boxSizeOffset);
};
