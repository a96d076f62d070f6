/*
 * Declares a component that a highlight can drive through the IUI_AnimatedElement interface. Its
 * references are optional, as the code tests each one before use.
 */
#pragma once
// The shining effect of a new-function highlight: a glow that scales in and out, and on showing a
// flare and a circle that burst and fade.
#include <tuple>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "ui/widgets/IUI_AnimatedElement.h"

class CL_NewFunctionFocus_MenuBtnAnimation : public engine::MonoBehaviour, public IUI_AnimatedElement {
 public:
  // One length in seconds shared by the glow's scaling, the bursts' growth and their fade.
  static constexpr float kSeconds = 0.5f;

  engine::Ref<engine::GameObject> Shining;
  // Each burst is a pair: the object is scaled up while its image fades out.
  engine::Ref<engine::GameObject> burstFlareVFX;
  engine::Ref<engine::Image> burstFlareVFXColor;
  engine::Ref<engine::GameObject> burstCircleVFX;
  engine::Ref<engine::Image> burstCircleVFXColor;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_NewFunctionFocus_MenuBtnAnimation, Shining),
                      CLIENT_FIELD(CL_NewFunctionFocus_MenuBtnAnimation, burstFlareVFX),
                      CLIENT_FIELD(CL_NewFunctionFocus_MenuBtnAnimation, burstFlareVFXColor),
                      CLIENT_FIELD(CL_NewFunctionFocus_MenuBtnAnimation, burstCircleVFX),
                      CLIENT_FIELD(CL_NewFunctionFocus_MenuBtnAnimation, burstCircleVFXColor)};
  }

  // Tells the state last asked for, which is set before the animation has finished.
  bool IsShow() const override { return isShow_; }
  void Show(bool show, bool animated) override;

 protected:
  // Puts the bursts at rest before the first Show; the glow keeps the scale it was given.
  void Awake() override { StopBursts(); }

 private:
  void PlayBursts();
  void StopBursts();
  bool isShow_ = false;
};
