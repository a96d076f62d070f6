#pragma once
// The full-screen block of the tutorial layer: a catcher that takes every press while a step
// runs, and a black sprite faded in to the intensity the step asked for. The sprite's object
// carries the button on which a full-screen dialogue step waits for the player's press, hit
// through a box collider over the whole screen that is there only while the sprite is shown.
#include "core/base/CSingleton.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Event.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/Behaviour.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "ui/widgets/IUI_Button.h"

class QvInputAreaDarkenBlocker : public engine::Cloneable<QvInputAreaDarkenBlocker, CSingleton<QvInputAreaDarkenBlocker>> {
 public:
  engine::Ref<IUI_Button> darkenClickButton;
  engine::Event<> OnDarkenFinish;
  float requestedDarkenIntensity = 0.0f;
  // The catcher of scene input (a component switched on and off), and of the pages' input.
  engine::Ref<engine::Behaviour> inputBlocker;
  engine::Ref<engine::Image> UGUIinputBlocker;
  // The black sprite; its alpha is the darkness.
  engine::Ref<engine::SpriteRenderer> darkenBlocker;

  static constexpr auto Fields() {
    using R = QvInputAreaDarkenBlocker;
    return record::FieldList{CLIENT_FIELD(R, darkenClickButton), CLIENT_FIELD(R, inputBlocker),
                             CLIENT_FIELD(R, UGUIinputBlocker), CLIENT_FIELD(R, darkenBlocker)};
  }

  // Blocks all input and remembers the intensity; nothing is darkened yet.
  void SetToFullScreenInputBlockNow(float darkenIntensity);
  // Fades the cover in to the remembered intensity, then raises OnDarkenFinish (a later frame).
  void TweenToDarkenScreen(float duration);
  // Removes the block and the darkness.
  void ClearAll();

 protected:
  // Starts clear: nothing blocked, nothing darkened.
  void Awake() override;

 private:
  engine::IEnumerator DarkenRoutine(float duration);
  // Shows or hides the black sprite, with the press area of the button on its object.
  void ShowCover(bool shown);
};
