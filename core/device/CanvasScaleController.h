#pragma once
// Applies a wanted scale factor to the canvas on the same object whenever it changes.
#include "engine/base/RecordFields.h"
#include "engine/ui/Canvas.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/base/Ref.h"

class CanvasScaleController : public engine::MonoBehaviour {
 public:
  float _scaleFactor = 1.0f;
  float _prevScaleFactor = 0.0f;

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CanvasScaleController, _scaleFactor)}; }

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  engine::Ref<engine::Canvas> _canvas;
};
