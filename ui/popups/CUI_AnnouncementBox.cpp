#include "ui/popups/CUI_AnnouncementBox.h"

#include "core/app/CGlobalManager.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/IUI_Button.h"

void CUI_AnnouncementBox::Start() {
  if (IUI_Button* b = Exit.Get()) {
    engine::Ref<CUI_AnnouncementBox> self(this);
    b->OnPressed.Add([self](IUI_Button*) {
      if (CUI_AnnouncementBox* box = self.Get()) box->Answer();
    });
  }
}

void CUI_AnnouncementBox::Set(const std::string& text, Callback callback, int32_t loopCount) {
  // The blanks are the gap between the text and its copy in the ticker.
  if (Message) Message->text(text + "      ");
  _callback = std::move(callback);
  if (anim) anim->Play("AnnouncementBoxIn");
  // Stored before the opening chooses the mode, which needs it for a limit of 0.
  _loopLimit = loopCount;
  StartCoroutine(Opening());
}

engine::IEnumerator CUI_AnnouncementBox::Opening() {
  _messageRectTransform = Message ? dynamic_cast<engine::RectTransform*>(Message->transform()) : nullptr;
  engine::RectTransform* rt = _messageRectTransform.Get();
  const float preferred = Message ? Message->preferredWidth() : 0.0f;
  const float strip = viewPort ? viewPort->rect().width : 0.0f;
  if (rt && preferred > strip * 2.0f) {
    _cloneMessage = engine::Object::Instantiate(Message.Get(), rt);
    if (auto* copy = _cloneMessage ? dynamic_cast<engine::RectTransform*>(_cloneMessage->transform()) : nullptr) {
      copy->anchorMin({1.0f, 0.5f});
      copy->pivot({0.0f, 0.5f});
      copy->localPosition({0.0f, 0.0f, 0.0f});
      copy->localScale({1.0f, 1.0f, 1.0f});
    }
    StartCoroutine(Scroll());
    // A ticker without passes to count would stay for ever: it goes after the standing time.
    if (_loopLimit == 0) StartCoroutine(AutoDismiss());
  } else if (rt) {
    rt->anchorMin({0.5f, 0.5f});
    rt->pivot({0.5f, 0.5f});
    rt->anchoredPosition({0.0f, rt->anchoredPosition().y});
    StartCoroutine(AutoDismiss());
  }
  co_yield engine::WaitForSeconds(0.3f);
  if (!dismissed_) canPress = true;
}

engine::IEnumerator CUI_AnnouncementBox::AutoDismiss() {
  co_yield engine::WaitForSecondsRealtime(_dismissTime);
  Dismiss();
}

engine::IEnumerator CUI_AnnouncementBox::Scroll() {
  co_yield engine::WaitForSeconds(preScrollingTime);
  engine::RectTransform* rt = _messageRectTransform.Get();
  if (!rt || !Message) co_return;
  scrolling_ = true;
  float p = rt->anchoredPosition().x;
  while (true) {
    if (p < -0.5f * Message->preferredWidth()) {
      rt->anchoredPosition({0.0f, rt->anchoredPosition().y});
      p = 0.0f;
      ++_loopCount;
      // The ticker keeps moving while the box plays its closing animation.
      if (_loopCount == _loopLimit) Dismiss();
    }
    rt->anchoredPosition({p, rt->anchoredPosition().y});
    p -= scrollingSpeed * 20.0f * engine::Time::deltaTime();
    co_yield nullptr;
  }
}

void CUI_AnnouncementBox::Answer() {
  if (!canPress) return;
  // Without a callback the box closes itself: otherwise no press or back would take it away.
  if (!_callback) {
    Dismiss();
    return;
  }
  Callback c = _callback;  // the callback may dismiss the box
  c(this, Result::EXIT);
}

void CUI_AnnouncementBox::OnBackBtn() {
  CUI_OverlayItem::OnBackBtn();
  Answer();
}

void CUI_AnnouncementBox::Dismiss() {
  if (dismissed_ || IsPendingDestroy() || !gameObject() || gameObject()->IsPendingDestroy()) return;
  dismissed_ = true;
  canPress = false;
  if (CUI_OverlayManager* m = UIOverlayManager.Get()) m->RemoveOverlayItem(this);
  if (anim) anim->Play("AnnouncementBoxOut");
  engine::Object::Destroy(gameObject(), 1.0f);
}

engine::IEnumerator CUI_AnnouncementBox::Request(std::string command) {
  if (CUI_Utility* ui = CGlobalManager::UIUtility())
    ui->AnnouncementBox(
        command,
        [](CUI_AnnouncementBox* box, Result r) {
          if (r == Result::EXIT) box->Dismiss();
        },
        -1);
  co_return;
}
