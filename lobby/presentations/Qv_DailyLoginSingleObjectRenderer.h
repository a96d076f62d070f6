#pragma once
// A reward in a daily login slot: the base of the item and unit views, with the stamp mark that
// shows once the reward is received.
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Image.h"

class Qv_DailyLoginSingleObjectRenderer : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Image> stampImageRenderer;

  // The stamp mark and whatever else marks a received reward.
  virtual void SetReceived(bool received) {
    if (auto* stamp = stampImageRenderer.Get()) stamp->gameObject()->SetActive(received);
  }
};
