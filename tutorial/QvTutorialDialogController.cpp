/*
 * Presents one spoken line of the tutorial guide. StartNow asks for 60 frames per second, sets the
 * face, sizes and places the box, then starts separate tweens for the character, the box and the
 * text. The end of the text tween leads to OnTextComplete, which gives the frame rate back and,
 * for a line with an arrow, swaps the press catcher for the arrow. Destruction kills running
 * tweens and withdraws a frame-rate request still open.
 */
#include "tutorial/QvTutorialDialogController.h"

#include "assets/CAssetLoader.h"

#include "engine/tween/Tween.h"
#include "engine/tween/TweenShortcuts.h"
#include "graphics/framerate/Qv_Force60FpsWhenNeeded.h"

CLIENT_REGISTER_COMPONENT(QvTutorialDialogController);

// Only the signs of the two quotients decide. A centre at (480, 270) gives 0.5 and 0.5, so the
// dialogue goes low, to (-100, -350); a centre at (480, -270) sends it high, to (-100, 200).
engine::Vector3 QvTutorialDialogController::PositionFor(const QvTutorialBounds& area) {
  const float nx = area.center.x / 960.0f;
  const float ny = area.center.y / 540.0f;
  const engine::Vector3 low{-100.0f, -350.0f, 0.0f}, high{-100.0f, 200.0f, 0.0f};
  if (nx < 0 && ny < 0) return high;
  if (nx > 0 && ny > 0) return low;
  if (nx < 0 && ny > 0) return low;
  if (nx > 0 && ny < 0) return high;
  if (ny > 0) return low;
  if (ny < 0) return high;
  // Reached with the centre on the horizontal midline: a target on the left moves the dialogue to
  // the right at x 300, while one at the exact centre or on the right gets the high place.
  if (nx < 0) return {300.0f, -350.0f, 0.0f};
  return high;
}

void QvTutorialDialogController::UpdateToCorrectPosArrordingToBound(const QvTutorialBounds& area) {
  if (engine::Transform* at = masterPos.Get()) at->localPosition(PositionFor(area));
}

namespace {
// Puts the expression's picture on a layer; a picture the content lacks leaves the layer as it is.
void ShowOnLayer(const engine::Ref<engine::SpriteRenderer>& layer, const engine::AssetRef<engine::SpriteAsset>& picture) {
  engine::SpriteRenderer* image = layer.Get();
  if (!image || picture.empty()) return;
  if (auto asset = CAssetLoader::GetAsset<engine::SpriteAsset>(picture.id); asset && asset->sprite()) image->sprite(asset->sprite());
}
}  // namespace

void QvTutorialDialogController::switchToCorrectFace(EyeExpression eye, MouthExpression mouth, BodyExpression body) {
  // Preset so that the pointer is valid even for a value that matches no case, since it is
  // dereferenced below; the mouth picture is handled the same way.
  const engine::AssetRef<engine::SpriteAsset>* eyePicture = &eye_Happy;
  switch (eye) {
    case EyeExpression::Happy: eyeLayer_ = "eye_Happy"; eyePicture = &eye_Happy; break;
    case EyeExpression::EyeGlass: eyeLayer_ = "eye_EyeGlass"; eyePicture = &eye_EyeGlass; break;
    case EyeExpression::BigEye: eyeLayer_ = "eye_BigEye"; eyePicture = &eye_BigEye; break;
  }
  const engine::AssetRef<engine::SpriteAsset>* mouthPicture = &mouth_BigSmile;
  switch (mouth) {
    case MouthExpression::BigSmile: mouthLayer_ = "mouth_BigSmile"; mouthPicture = &mouth_BigSmile; break;
    case MouthExpression::OMouth: mouthLayer_ = "mouth_OMouth"; mouthPicture = &mouth_OMouth; break;
    case MouthExpression::SmallSmile: mouthLayer_ = "mouth_SmallSmile"; mouthPicture = &mouth_SmallSmile; break;
  }
  const bool touching = body == BodyExpression::HandTouchFace;
  bodyLayer_ = touching ? "body_handTouchFace" : "body_Default";
  ShowOnLayer(tutorialCharEyeSprite, *eyePicture);
  ShowOnLayer(tutorialCharMouthSprite, *mouthPicture);
  ShowOnLayer(tutorialCharBodySprite, touching ? body_handTouchFace : body_Default);
}

void QvTutorialDialogController::StartNow(const QvTutorialBounds& area, const std::string& message, EyeExpression eye,
                                          MouthExpression mouth, BodyExpression body, bool shouldShowNextArrow) {
  if (engine::GameObject* arrow = nextArrowGO.Get()) arrow->SetActive(false);
  Qv_Force60FpsWhenNeeded::Instance().SetOnOffForceAlways60FPS(true, FORCE_60FPS_ID);
  fpsRequested_ = true;
  textComplete_ = false;
  switchToCorrectFace(eye, mouth, body);
  if (QvTutorialDialogBoxAreaSetter* setter = areaSetter.Get()) setter->SetArea(message, 100.0f, 0.0f);
  UpdateToCorrectPosArrordingToBound(area);

  if (engine::Transform* character = charLocalAnimationTransform.Get()) {
    // The authored scale is read before the character is flattened, because it is the tween's
    // target: a scale of (1, 1, 1) starts at (1, 0, 1) and springs back to full height. Read
    // afterwards, the target height would be 0.
    const engine::Vector3 present = character->localScale();
    character->localScale({present.x, 0.0f, present.z});
    charTween_ = engine::DOScale(character, present, 0.5f);
    charTween_->SetEase(engine::Ease::OutElastic);
  }
  if (engine::Transform* box = textBoxLocalAnimationTransform.Get()) {
    const engine::Vector3 present = box->localScale();
    box->localScale({0.5f, 0.5f, 0.5f});
    boxTween_ = engine::DOScale(box, present, 0.2f);
  }
  // The callbacks below can run after this dialogue is gone, so they hold a reference and look it
  // up again instead of capturing the raw pointer.
  engine::Ref<QvTutorialDialogController> self(this);
  if (engine::Text* text = messageText.Get()) {
    text->text(std::string());
    textTween_ = engine::DOText(text, message, 1.0f, true);
    textTween_->OnComplete([self, shouldShowNextArrow] {
      if (QvTutorialDialogController* dialog = self.Get()) dialog->OnTextComplete(shouldShowNextArrow);
    });
  } else {
    OnTextComplete(shouldShowNextArrow);
  }
  if (!shouldShowNextArrow) return;
  if (engine::Behaviour* catcher = fullScreenBlocker.Get()) catcher->enabled(true);
  if (IUI_Button* hurry = fullscreenBlockForDialogShowing.Get())
    hurry->OnPressed.Add([self](IUI_Button*) {
      QvTutorialDialogController* dialog = self.Get();
      if (!dialog) return;
      // Tweens already finished are skipped. A press 0.3 s after the start finds the 0.2 s box
      // tween done and completes only the 0.5 s character tween and the 1 s text tween.
      for (const auto& tween : {dialog->charTween_, dialog->boxTween_, dialog->textTween_})
        if (tween && tween->IsActive() && !tween->IsComplete()) tween->Complete();
    });
}

void QvTutorialDialogController::OnTextComplete(bool showArrow) {
  textComplete_ = true;
  Withdraw60Fps();
  if (!showArrow) return;
  if (engine::Behaviour* catcher = fullScreenBlocker.Get()) catcher->enabled(false);
  if (engine::GameObject* arrow = nextArrowGO.Get()) arrow->SetActive(true);
}

// Called both when the text completes and on destruction, so the flag lets only the first call
// through. The ID is the same for every dialogue: without the flag, a finished dialogue destroyed
// late could cancel the request of a newer one.
void QvTutorialDialogController::Withdraw60Fps() {
  if (!fpsRequested_) return;
  fpsRequested_ = false;
  Qv_Force60FpsWhenNeeded::Instance().SetOnOffForceAlways60FPS(false, FORCE_60FPS_ID);
}

void QvTutorialDialogController::Awake() {
  if (engine::Behaviour* catcher = fullScreenBlocker.Get()) catcher->enabled(false);
}

// A dialogue that goes before its line is typed takes its frame-rate request with it.
void QvTutorialDialogController::OnDestroy() {
  // The tweens are killed, not completed, so the request is withdrawn directly below without
  // relying on the text's completion callback.
  for (const auto& tween : {charTween_, boxTween_, textTween_})
    if (tween && tween->IsActive()) tween->Kill();
  Withdraw60Fps();
}
