/*
 * Derives the box height and the text block's y from a text's measured height, with a label that
 * holds the text only while it is measured.
 */
#include "tutorial/QvTutorialDialogBoxAreaSetter.h"

#include "engine/object/RectTransform.h"

CLIENT_REGISTER_COMPONENT(QvTutorialDialogBoxAreaSetter);

float QvTutorialDialogBoxAreaSetter::SetArea(const std::string& allContent, float fixedHeight, float boxSizeOffset) {
  float preferred = 0.0f;
  if (engine::Text* measure = contentText.Get()) {
    measure->text(allContent);
    preferred = measure->preferredHeight();
    measure->text(std::string());
  }
  // A text 80 high with fixedHeight 100 and boxSizeOffset 20 gives h 140: the box becomes 160 high
  // and the text root moves to y 140.
  const float h = preferred * 0.5f + fixedHeight;
  if (engine::SpriteRenderer* box = boxArea.Get()) {
    box->size({box->size().x, h + boxSizeOffset});
    // On a canvas the sprite fills its object's rectangle, which takes the same height.
    if (auto* rect = dynamic_cast<engine::RectTransform*>(box->transform())) rect->sizeDelta({rect->sizeDelta().x, h + boxSizeOffset});
  }
  if (engine::Transform* root = textRoot.Get()) {
    engine::Vector3 at = root->localPosition();
    root->localPosition({at.x, h, at.z});
  }
  return h;
}
