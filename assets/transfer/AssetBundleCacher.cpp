#include "assets/transfer/AssetBundleCacher.h"

#include "engine/loop/Time.h"

engine::IEnumerator AssetBundleCacher::Init() {
  initialized_ = true;
  co_return;
}

void AssetBundleCacher::MarkIndexDirty() {
  if (pendingFrame_ < 0) pendingFrame_ = engine::Time::frameCount();
}

void AssetBundleCacher::LateUpdate() {
  if (pendingFrame_ < 0 || engine::Time::frameCount() - pendingFrame_ < SaveDelayFrames) return;
  pendingFrame_ = -1;
  ++indexWrites_;
}
