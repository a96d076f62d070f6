#pragma once
// The process-wide pools of asset-loader requests, one per asset type (and thread, as the other
// static pools). Releasing a request drops its loaded asset only: the next holder's GetAsset loads
// into the same object.
#include <memory>

#include "assets/CAssetLoader.h"
#include "core/base/CObjectPool.h"

template <typename T>
class CStaticAssetLoaderPool {
 public:
  using Request = CAssetLoader::ObjectLoader<T>;
  using Ptr = std::shared_ptr<Request>;

  static Ptr Get() { return GetPool().Get(); }
  // Drops the request's asset, pools the request and empties the variable; nothing for an empty one.
  static void Release(Ptr& toRelease) {
    if (!toRelease) return;
    toRelease->obj = nullptr;
    GetPool().Release(toRelease);
  }
  static void ReleaseAll() { GetPool().ReleaseAll(); }

 private:
  static CObjectPool<Request>& GetPool() {
    thread_local CObjectPool<Request> s_Pool;
    return s_Pool;
  }
};
