#pragma once
// The persistent object the account SDK runs its request tasks on: made on first use, survives
// scene changes, and made anew after it was destroyed.
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

namespace publish::account {

class QvCoroutineRunner : public engine::MonoBehaviour {
 public:
  static QvCoroutineRunner* Instance();
  // Starts the task on the runner.
  static void HandleCoroutine(engine::IEnumerator routine);

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace publish::account
