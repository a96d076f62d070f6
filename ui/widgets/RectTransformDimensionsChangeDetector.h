#pragma once
// Tells its listeners each time its rectangle changes size (checked once a frame while enabled).
#include "engine/base/Event.h"
#include "engine/object/MonoBehaviour.h"

class RectTransformDimensionsChangeDetector
    : public engine::Cloneable<RectTransformDimensionsChangeDetector, engine::MonoBehaviour> {
 public:
  // Handlers may be added and removed while it is being raised.
  engine::Event<> RectTransformDimensionsChange;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  int watch_ = 0;
};
