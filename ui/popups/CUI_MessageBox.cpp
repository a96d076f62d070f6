#include "ui/popups/CUI_MessageBox.h"

#include "engine/object/GameObject.h"

void CUI_MessageBox::Press(Result result) {
  if (dismissed_) return;
  if (OnResult) {
    auto callback = OnResult;
    callback(this, result);
  }
}

void CUI_MessageBox::Dismiss() {
  if (dismissed_) return;
  dismissed_ = true;
  if (gameObject()) engine::Object::Destroy(gameObject());
}
