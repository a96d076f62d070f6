#pragma once
// The persistent object that runs the bundle downloader's step tasks. Created with its own scene
// object on first use of Instance and kept across scene loads; a second instance destroys its
// object when it wakes.
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

class AssetBundleDownloaderHost : public engine::MonoBehaviour {
 public:
  static AssetBundleDownloaderHost* Instance();
  // The host when one exists; never creates one.
  static AssetBundleDownloaderHost* Existing();
  engine::Coroutine HandleCoroutine(engine::IEnumerator routine) { return StartCoroutine(std::move(routine)); }

 protected:
  void Awake() override;
  void OnDestroy() override;
};
