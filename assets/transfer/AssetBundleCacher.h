#pragma once
// The disk cache of downloaded bundles: its set-up and its deferred index writes.
#include <cstdint>

#include "engine/loop/IEnumerator.h"

class AssetBundleCacher {
 public:
  // Frames an index write waits after it was asked for, so that bursts of changes write once.
  int32_t SaveDelayFrames = 30;

  // Readies the cache (folders, index, free space); the caller waits on it.
  engine::IEnumerator Init();
  bool IsInitialized() const { return initialized_; }

  // Asks for an index write; it is done by a later LateUpdate.
  void MarkIndexDirty();
  // Once per frame: writes a pending index when enough frames have passed since it was asked for.
  void LateUpdate();
  int32_t IndexWriteCount() const { return indexWrites_; }

 private:
  bool initialized_ = false;
  int32_t pendingFrame_ = -1;
  int32_t indexWrites_ = 0;
};
