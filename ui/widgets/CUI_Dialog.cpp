/*
 * Runs a speech bubble that fades in its message while typing it, can hide itself after a delay,
 * and fades out. Each phase is a tween sequence kept in showSeq, waitSeq or hideSeq; Show and Hide
 * first finish whatever is pending, then start their own. The end of a fade-out deactivates the
 * object and puts back the colours saved before the first animation. Apart from the tweens,
 * LateUpdate fits the bubble's height to the message each frame.
 */
#include "ui/widgets/CUI_Dialog.h"

#include <algorithm>

#include "core/text/CStringOperation.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"

CLIENT_REGISTER_COMPONENT(CUI_Dialog);

namespace {
constexpr float kFadeInTime = 0.5f;
constexpr float kSecondsPerLetter = 0.05f;
constexpr float kFadeOutTime = 0.25f;

std::string Trim(const std::string& s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  size_t b = 0, e = s.size();
  while (b < e && space(s[b])) ++b;
  while (e > b && space(s[e - 1])) --e;
  // A text of nothing but blanks leaves b equal to e and gives an empty string.
  return s.substr(b, e - b);
}

void SetAlpha(engine::Graphic* g, float a) {
  if (!g) return;
  engine::Color c = g->color();
  c.a = a;
  g->color(c);
}
}  // namespace

void CUI_Dialog::Awake() { rt = engine::Ref<engine::RectTransform>(dynamic_cast<engine::RectTransform*>(transform())); }

void CUI_Dialog::OnDestroy() {
  // The end actions capture a raw this, so the sequences must not outlive the component. They are
  // killed rather than completed, because completing the wait would start a new fade-out here.
  for (auto* seq : {&showSeq, &hideSeq, &waitSeq}) {
    if (*seq) (*seq)->Kill();
    seq->reset();
  }
}

void CUI_Dialog::CompleteAllTween() {
  // Completing one animation can start another (a pending automatic hide starts the fade-out):
  // keep going until none is left, each taken out of its field first so that its end actions see
  // it gone.
  for (int guard = 0; guard < 8; ++guard) {
    // The wait comes first because its end action calls Hide, which itself finishes a running show
    // and fills hideSeq; the next round then completes that fade-out. When nothing is left slot is
    // null, and the guard caps the rounds at eight.
    std::shared_ptr<engine::Tween>* slot = waitSeq ? &waitSeq : showSeq ? &showSeq : hideSeq ? &hideSeq : nullptr;
    if (!slot) return;
    std::shared_ptr<engine::Tween> seq = std::move(*slot);
    slot->reset();
    if (seq->IsActive()) seq->Complete();
  }
}

void CUI_Dialog::KeepRestingColours() {
  // Saved only once: a later call could find the graphics partly faded and would keep that as
  // their resting colour.
  if (restingKept_) return;
  restingKept_ = true;
  if (Background) restingBackground_ = Background->color();
  if (Name) restingName_ = Name->color();
  if (Message) restingMessage_ = Message->color();
}

void CUI_Dialog::Show(const std::string& name, const std::string& message) {
  KeepRestingColours();
  // Must come before the new content and SetActive(true), since finishing a pending hide
  // deactivates the object and resets the colours.
  CompleteAllTween();
  if (Name) Name->text(name);
  if (Message) Message->text("");
  gameObject()->SetActive(true);
  if (!Message) return;
  std::string trimmed = Trim(message);
  // A visible length of 20 types for 1 second. Fade and typing start together, so the sequence
  // lasts as long as the longer of the two.
  float typing = static_cast<float>(CStringOperation::TextVisibleLength(trimmed)) * kSecondsPerLetter;
  SetAlpha(Message.Get(), 0.0f);
  auto seq = engine::TweenManager::CreateSequence();
  seq->Append(engine::DOFade(Message.Get(), 1.0f, kFadeInTime));
  auto type = engine::DOText(Message.Get(), trimmed, typing, Message->supportRichText());
  type->SetEase(engine::Ease::Linear);
  seq->Join(type);
  seq->SetTarget(this);
  // The end action holds the sequence weakly; a shared pointer there would make the sequence keep
  // itself alive. The comparison clears the field only if it still holds this very sequence.
  std::weak_ptr<engine::Tween> self = seq;
  seq->OnComplete([this, self] {
    if (showSeq == self.lock()) showSeq.reset();
  });
  showSeq = seq;
}

void CUI_Dialog::Show(const std::string& name, const std::string& message, float durationUntilHide) {
  // Show finishes any earlier wait, so the new one is created after it. The delay runs alongside
  // the typing: 3 seconds with 1 second of typing leaves 2 with the full text.
  Show(name, message);
  auto seq = engine::TweenManager::CreateSequence();
  seq->AppendInterval(durationUntilHide);
  seq->SetTarget(this);
  std::weak_ptr<engine::Tween> self = seq;
  seq->OnComplete([this, self] {
    if (waitSeq == self.lock()) waitSeq.reset();
    Hide();
  });
  waitSeq = seq;
}

void CUI_Dialog::Hide() {
  KeepRestingColours();
  CompleteAllTween();
  auto seq = engine::TweenManager::CreateSequence();
  bool any = false;
  for (engine::Graphic* g : {static_cast<engine::Graphic*>(Background.Get()), static_cast<engine::Graphic*>(Name.Get()),
                             static_cast<engine::Graphic*>(Message.Get())}) {
    if (!g) continue;
    if (any)
      seq->Join(engine::DOFade(g, 0.0f, kFadeOutTime));
    else
      seq->Append(engine::DOFade(g, 0.0f, kFadeOutTime));
    any = true;
  }
  // With no graphic to fade, an empty interval of the same length still leads to the end action
  // that deactivates the object.
  if (!any) seq->AppendInterval(kFadeOutTime);
  seq->SetTarget(this);
  std::weak_ptr<engine::Tween> self = seq;
  seq->OnComplete([this, self] {
    if (hideSeq == self.lock()) hideSeq.reset();
    // Show fades in only the message, so Background and Name depend on this restore to be visible
    // next time.
    gameObject()->SetActive(false);
    if (Background) Background->color(restingBackground_);
    if (Name) Name->color(restingName_);
    if (Message) Message->color(restingMessage_);
  });
  hideSeq = seq;
}

void CUI_Dialog::CompleteAllShowTweenNow() {
  if (!showSeq) return;
  std::shared_ptr<engine::Tween> seq = std::move(showSeq);
  showSeq.reset();
  if (seq->IsActive()) seq->Complete();
}

void CUI_Dialog::SetPointerDirection(PointerDirection direction) {
  if (!Background) return;
  // The unmirrored background points to the upper right; a negative x flips it to the left and a
  // negative y downwards. An unknown direction keeps the current scale.
  engine::Vector3 scale;
  switch (direction) {
    case PointerDirection::UpperLeft: scale = {-1, 1, 1}; break;
    case PointerDirection::UpperRight: scale = {1, 1, 1}; break;
    case PointerDirection::LowerLeft: scale = {-1, -1, 1}; break;
    case PointerDirection::LowerRight: scale = {1, -1, 1}; break;
    default: return;
  }
  Background->transform()->localScale(scale);
}

void CUI_Dialog::LateUpdate() { UpdateHeight(); }

void CUI_Dialog::UpdateHeight() {
  if (!rt || !Message) return;
  auto* msgRect = dynamic_cast<engine::RectTransform*>(Message->transform());
  float msgHeight = msgRect ? msgRect->rect().height : 0.0f;
  float height = std::max(minHeight, msgTopPadding + msgBottomPadding + msgHeight * Message->transform()->localScale().y);
  // The rectangle's height minus sizeDelta.y is the share that comes from stretched anchors. If
  // that share is 100 and the wanted height 80, sizeDelta.y becomes -20; with joined anchors the
  // share is 0.
  engine::Vector2 size = rt->sizeDelta();
  // The height follows the message; sizeDelta carries it for a bubble that is not stretched.
  size.y = height - (rt->rect().height - rt->sizeDelta().y);
  rt->sizeDelta(size);
}
