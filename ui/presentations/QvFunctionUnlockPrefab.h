#pragma once
// The function-unlock announcement over the darkened frame: the function's name, a line saying it
// is now open and its icon at the sprite's own size; a tap closes it from 3 s after it came in.
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/assets/AssetRef.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/Event.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/presentations/QvScreenDarkenOverlayUGUIPrefabAbstractUser.h"

class QvFunctionUnlockPrefab : public engine::Cloneable<QvFunctionUnlockPrefab, engine::MonoBehaviour> {
 public:
  struct Data {
    std::string newFunctionNameString;
    std::string newFunctionMessageString;
    std::shared_ptr<const engine::Sprite> newFunctionIconSprite;
  };

  QvFunctionUnlockPrefab() = default;
  // A copy made from a template starts without handlers: they belong to the code around the original.
  QvFunctionUnlockPrefab(const QvFunctionUnlockPrefab& other);

  engine::Event<> OnAllFinished;
  Data _DataCache;
  engine::Ref<engine::Text> newFunctionNameText;
  engine::Ref<engine::Text> newFunctionUnlockedText;
  engine::Ref<engine::Image> iconImage;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<QvScreenDarkenOverlayUGUIPrefabAbstractUser> abstractBase;
  engine::Ref<engine::Animator> anticipationAnimator;
  engine::AssetRef<engine::AudioClip> sfxAudioClip;

  static constexpr auto Fields() {
    using Q = QvFunctionUnlockPrefab;
    return record::FieldList{CLIENT_FIELD(Q, newFunctionNameText), CLIENT_FIELD(Q, newFunctionUnlockedText),
                      CLIENT_FIELD(Q, iconImage),           CLIENT_FIELD(Q, canvasGroup),
                      CLIENT_FIELD(Q, abstractBase),        CLIENT_FIELD(Q, anticipationAnimator),
                      CLIENT_FIELD(Q, sfxAudioClip)};
  }

  // Plays the record (or queues it behind the play that runs).
  void PlayNow(const Data& data);
  // Closes a play at once: the finish handlers go with the fade-out, as at the end of a play.
  void Close();

 private:
  engine::IEnumerator InitAndLoadDataAndOnPreFadein();
  engine::IEnumerator RealAnimation();
  void FadeOut();

  int forwarder_ = 0;
};
