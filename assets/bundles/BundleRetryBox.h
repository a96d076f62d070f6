#pragma once
// The OK box the bundle code shows before it asks again for a start-up document that did not
// arrive: the step task ends once the player has answered (or the box is gone). Without a UI to
// show it on, it ends after a second of real time, so the retries still pause between rounds.
#include <string>

#include "engine/loop/IEnumerator.h"

class BundleRetryBox {
 public:
  static engine::IEnumerator ShowAndWait(std::string text);
};
