#include "ui/popups/CUI_ContentBox.h"

#include <algorithm>

#include "core/app/CGlobalManager.h"
#include "engine/anim/Animator.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/widgets/IUI_Button.h"

namespace {
// Texts from data write a line break as a backslash and an n.
std::string WithLineBreaks(std::string text) {
  for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1)) text.replace(at, 2, "\n");
  return text;
}

// The view a text scrolls in, when it scrolls in one.
engine::RectTransform* ScrollView(engine::Text* text) {
  engine::RectTransform* rt = text ? text->rectTransform() : nullptr;
  auto* view = rt ? dynamic_cast<engine::RectTransform*>(rt->parent()) : nullptr;
  auto* scroll = view ? view->gameObject()->GetComponent<engine::ScrollRect>() : nullptr;
  return scroll && scroll->content() == rt ? view : nullptr;
}

// The text takes the height its lines need (the view's at least), so the view scrolls a long one.
void FitToLines(engine::Text* text, engine::RectTransform* view) {
  engine::RectTransform* rt = text->rectTransform();
  rt->sizeDelta({rt->sizeDelta().x, std::max(view->rect().height, text->preferredHeight())});
}
}  // namespace

void CUI_ContentBox::Set(const std::string& title, const std::string& content, Callback callback) {
  if (engine::Text* text = Content.Get()) {
    text->text(WithLineBreaks(content));
    // A new text starts at its first line.
    if (engine::RectTransform* view = ScrollView(text)) {
      view->gameObject()->GetComponent<engine::ScrollRect>()->StopMovement();
      FitToLines(text, view);
      fittedView_ = view->rect().size();
      text->rectTransform()->anchoredPosition({0.0f, 0.0f});
    }
  }
  if (Title) Title->text(title);
  _callback = std::move(callback);
  if (anim) anim->Play("ContentBoxIn");
}

void CUI_ContentBox::Start() {
  if (subscribed_) return;
  subscribed_ = true;
  if (IUI_Button* b = BlackScreen.Get()) b->OnPressed.Add([this](IUI_Button*) { Answer(); });
  if (IUI_Button* b = Exit.Get()) b->OnPressed.Add([this](IUI_Button*) { Answer(); });
}

void CUI_ContentBox::LateUpdate() {
  engine::Text* text = Content.Get();
  engine::RectTransform* view = ScrollView(text);
  if (!view || view->rect().size() == fittedView_) return;
  fittedView_ = view->rect().size();
  FitToLines(text, view);
}

void CUI_ContentBox::Answer() {
  // Without a callback the box closes itself: otherwise no press or back would take it away.
  if (!_callback) {
    Dismiss();
    return;
  }
  Callback c = _callback;  // the callback may dismiss the box
  c(this, Result::EXIT);
}

void CUI_ContentBox::OnBackBtn() { Answer(); }

void CUI_ContentBox::Dismiss() {
  if (CUI_OverlayManager* m = UIOverlayManager.Get()) m->RemoveOverlayItem(this);
  if (anim) anim->Play("ContentBoxOut");
  if (gameObject() && !gameObject()->IsPendingDestroy()) engine::Object::Destroy(gameObject(), 0.3f);
}
