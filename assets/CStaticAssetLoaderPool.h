#pragma once
// The shared pools of asset-loader requests, one per asset type (and thread, as the other shared
// pools): pages that load many assets of a kind reuse their requests.
#include <memory>

#include "assets/CAssetLoader.h"
#include "core/base/CObjectPool.h"

template <class T>
class CStaticAssetLoaderPool {
 public:
  using Loader = CAssetLoader::ObjectLoader<T>;
  using Ptr = std::shared_ptr<Loader>;

  static Ptr Get() { return GetPool().Get(); }
  // Drops the loaded-asset reference and pools the request; the request is not unloaded, and its
  // resources flag stays for the next holder's load into the same object. An empty variable is
  // ignored; the variable is left empty.
  static void Release(Ptr& toRelease) {
    if (!toRelease) return;
    toRelease->obj = nullptr;
    GetPool().Release(toRelease);
  }
  static void ReleaseAll() { GetPool().ReleaseAll(); }

 private:
  static CObjectPool<Loader>& GetPool() {
    thread_local CObjectPool<Loader> s_Pool;
    return s_Pool;
  }
};
