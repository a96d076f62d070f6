#pragma once
// A component that loads its data once the game settings are ready, and can be told to load again.
#include <functional>

#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

class SimpleDataCacheBase : public engine::MonoBehaviour {
 public:
  bool Initialized() const { return initialized_; }
  // Loads unless already initialised and not forced.
  engine::IEnumerator Init(bool forceUpdate);

  // Whether the game settings exist and are loaded: the design data's settings, which the
  // composition root installs. Without it the settings never count as ready.
  using SettingsReady = std::function<bool()>;
  static void SetSettingsReady(SettingsReady ready);

 protected:
  // Waits until the game settings exist and are loaded.
  virtual engine::IEnumerator WaitForDependencies();
  virtual engine::IEnumerator LoadData() = 0;
  void Start() override;

 private:
  engine::IEnumerator StartTask();
  bool initialized_ = false;
};
