#pragma once
// The entry point for asking the player for a store review. This client asks the platform for
// nothing: the prompt is logged and ends at once.
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

class CReviewManager : public engine::MonoBehaviour {
 public:
  void Start() override;
  engine::IEnumerator PromptForReview();
};
