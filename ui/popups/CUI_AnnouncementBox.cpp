#include "ui/popups/CUI_AnnouncementBox.h"

#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/widgets/IUI_Button.h"

void CUI_AnnouncementBox::Set(const std::string& text, Callback callback, int32_t loopCount) {
  if (Message) Message->text(text + "      ");
  _callback = std::move(callback);
  _loopLimit = loopCount;
  StartCoroutine(Opening());
}

engine::IEnumerator CUI_AnnouncementBox::Opening() {
  co_yield engine::WaitForSecondsRealtime(0.3f);
  if (!dismissed_) canPress_ = true;
}

void CUI_AnnouncementBox::Answer() {
  if (canPress_ && _callback) _callback(this, Result::EXIT);
}

void CUI_AnnouncementBox::Start() {
  if (Exit) Exit->OnPressed.Add([this](IUI_Button*) { OnExitPressed(); });
}

void CUI_AnnouncementBox::OnExitPressed() { Answer(); }

void CUI_AnnouncementBox::OnBackBtn() { Answer(); }

void CUI_AnnouncementBox::Dismiss() {
  if (dismissed_ || !gameObject() || gameObject()->IsPendingDestroy()) return;
  canPress_ = false;
  dismissed_ = true;
  if (CUI_OverlayManager* m = UIOverlayManager.Get()) m->RemoveOverlayItem(this);
  engine::Object::Destroy(gameObject(), 1.0f);
}
