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
  const float h = preferred * 0.5f + fixedHeight;
  if (engine::Image* box = boxArea.Get())
    if (engine::RectTransform* rect = box->rectTransform()) rect->sizeDelta({rect->sizeDelta().x, h + boxSizeOffset});
  if (engine::Transform* root = textRoot.Get()) {
    engine::Vector3 at = root->localPosition();
    root->localPosition({at.x, h, at.z});
  }
  return h;
}
