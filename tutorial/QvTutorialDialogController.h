#pragma once
// The guide character with a line of text: placed by the quadrant of the button it talks about,
// it pops in, opens its box and types the line. With the "next" arrow, a press while the text is
// typed shows it whole, and the arrow appears once the text is complete.
#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/tutorial/QvTutorialBounds.h"
#include "tutorial/QvTutorialChapterLogic.h"
#include "tutorial/QvTutorialDialogBoxAreaSetter.h"
#include "ui/widgets/IUI_Button.h"

namespace engine {
class Tween;
}

class QvTutorialDialogController : public engine::Cloneable<QvTutorialDialogController, engine::MonoBehaviour> {
 public:
  using EyeExpression = QvTutorialDialogExpressions::EyeExpression;
  using MouthExpression = QvTutorialDialogExpressions::MouthExpression;
  using BodyExpression = QvTutorialDialogExpressions::BodyExpression;
  static constexpr const char* FORCE_60FPS_ID = "LobbyTutorialDialogPlayer";

  engine::Ref<engine::Transform> masterPos;
  // The guide's eye, mouth and body layers.
  engine::Ref<engine::SpriteRenderer> tutorialCharEyeSprite;
  engine::Ref<engine::SpriteRenderer> tutorialCharMouthSprite;
  engine::Ref<engine::SpriteRenderer> tutorialCharBodySprite;
  // The pictures each layer shows for each expression.
  engine::AssetRef<engine::SpriteAsset> body_Default;
  engine::AssetRef<engine::SpriteAsset> body_handTouchFace;
  engine::AssetRef<engine::SpriteAsset> eye_Happy;
  engine::AssetRef<engine::SpriteAsset> eye_EyeGlass;
  engine::AssetRef<engine::SpriteAsset> eye_BigEye;
  engine::AssetRef<engine::SpriteAsset> mouth_BigSmile;
  engine::AssetRef<engine::SpriteAsset> mouth_OMouth;
  engine::AssetRef<engine::SpriteAsset> mouth_SmallSmile;
  engine::Ref<engine::Transform> charLocalAnimationTransform;
  engine::Ref<engine::Transform> textBoxLocalAnimationTransform;
  engine::Ref<engine::Text> messageText;
  engine::Ref<QvTutorialDialogBoxAreaSetter> areaSetter;
  engine::Ref<engine::GameObject> nextArrowGO;
  // The full-screen button that takes presses while the text is typed, and what makes it active.
  engine::Ref<IUI_Button> fullscreenBlockForDialogShowing;
  engine::Ref<engine::Behaviour> fullScreenBlocker;

  static constexpr auto Fields() {
    using R = QvTutorialDialogController;
    return record::FieldList{CLIENT_FIELD(R, masterPos),
                             CLIENT_FIELD(R, tutorialCharEyeSprite),
                             CLIENT_FIELD(R, tutorialCharMouthSprite),
                             CLIENT_FIELD(R, tutorialCharBodySprite),
                             CLIENT_FIELD(R, body_Default),
                             CLIENT_FIELD(R, body_handTouchFace),
                             CLIENT_FIELD(R, eye_Happy),
                             CLIENT_FIELD(R, eye_EyeGlass),
                             CLIENT_FIELD(R, eye_BigEye),
                             CLIENT_FIELD(R, mouth_BigSmile),
                             CLIENT_FIELD(R, mouth_OMouth),
                             CLIENT_FIELD(R, mouth_SmallSmile),
                             CLIENT_FIELD(R, charLocalAnimationTransform),
                             CLIENT_FIELD(R, textBoxLocalAnimationTransform),
                             CLIENT_FIELD(R, messageText),
                             CLIENT_FIELD(R, areaSetter),
                             CLIENT_FIELD(R, nextArrowGO),
                             CLIENT_FIELD(R, fullscreenBlockForDialogShowing),
                             CLIENT_FIELD(R, fullScreenBlocker)};
  }

  void StartNow(const QvTutorialBounds& area, const std::string& message, EyeExpression eye, MouthExpression mouth,
                BodyExpression body, bool shouldShowNextArrow);
  // Sits low for a target in the upper half and high for one in the lower half.
  void UpdateToCorrectPosArrordingToBound(const QvTutorialBounds& area);
  // A hook for the end of a line; it plays nothing.
  void PlayDialogEndSFX() {}

  // The local position the placement gives for an area.
  static engine::Vector3 PositionFor(const QvTutorialBounds& area);
  // The face layers chosen by the last StartNow, by name ("eye_BigEye", "mouth_SmallSmile", "body_Default").
  const std::string& eyeLayer() const { return eyeLayer_; }
  const std::string& mouthLayer() const { return mouthLayer_; }
  const std::string& bodyLayer() const { return bodyLayer_; }
  // The whole line has been typed.
  bool TextComplete() const { return textComplete_; }

 protected:
  // The catcher is on only while a line with the arrow is typed.
  void Awake() override;
  void OnDestroy() override;

 private:
  void switchToCorrectFace(EyeExpression eye, MouthExpression mouth, BodyExpression body);
  void OnTextComplete(bool showArrow);
  void Withdraw60Fps();

  std::shared_ptr<engine::Tween> charTween_, boxTween_, textTween_;
  std::string eyeLayer_, mouthLayer_, bodyLayer_;
  bool textComplete_ = false;
  bool fpsRequested_ = false;
};
