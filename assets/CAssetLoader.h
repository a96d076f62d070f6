#pragma once
// The asset loader: assets by id from the loaded asset packages or the built-in resources, in an
// immediate form and as a step task. Asset bundles are not part of this client yet, so the package
// map is filled by no one and every asset comes from the built-in resources.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "core/base/CLog.h"
#include "engine/base/Debug.h"
#include "engine/loop/IEnumerator.h"
#include "engine/app/Resources.h"

class CAssetLoader {
 public:
  static constexpr int kImmediateTries = 6;
  static constexpr int kStepRetries = 5;

  // The asset of that id and type, or null (also for a null or empty id).
  template <class T>
  static std::shared_ptr<T> GetAsset(std::string_view id) {
    if (id.empty()) return nullptr;
    for (int attempt = 0; attempt < kImmediateTries; ++attempt) {
      if (auto cached = FromPackages<T>(id)) return cached;
      if (auto builtIn = engine::Resources::Load<T>(id)) return builtIn;
    }
    engine::Debug::LogError("Failed to load Asset " + std::string(id) + " with retries");
    return nullptr;
  }

  // The asset of that id and type from the loaded packages only, or null (kinds such as sprites
  // come from bundles, never from the built-in resources).
  template <class T>
  static std::shared_ptr<T> GetPackagedAsset(std::string_view id) {
    return id.empty() ? nullptr : FromPackages<T>(id);
  }

  // Whether a loaded asset package holds the id.
  static bool IsObjectOnCache(std::string_view id);

  // A reusable request that loads one asset as a step task.
  template <class T>
  class ObjectLoader {
   public:
    std::shared_ptr<T> obj;
    bool UseInResources = false;

    // Fills obj from the packages or the built-in resources, retrying up to five times a frame
    // apart; logs and ends with obj null when nothing is found.
    engine::IEnumerator GetAsset(std::string id, bool fromBundles) {
      obj = nullptr;
      UseInResources = false;
      for (int attempt = 0; attempt <= kStepRetries; ++attempt) {
        if (!id.empty()) {
          if (auto cached = FromPackages<T>(id)) {
            obj = cached;
            co_return;
          }
          if (auto builtIn = engine::Resources::Load<T>(id)) {
            obj = builtIn;
            UseInResources = true;
            co_return;
          }
        }
        if (attempt < kStepRetries) co_yield nullptr;
      }
      CLog::Error("Failed to load Asset " + id + " with retries");
      CLog::Error("Failed to GetAsset for " + id +
                  (fromBundles ? "! Asset not found in both bundle and resources." : "! Asset not found in resources."));
    }

    // Drops the asset; built-in assets that nothing references any more are freed.
    void Unload() {
      obj = nullptr;
      if (UseInResources) engine::Resources::UnloadUnusedAssets();
      UseInResources = false;
    }
  };

 private:
  template <class T>
  static std::shared_ptr<T> FromPackages(std::string_view id) {
    auto& packages = Packages();
    auto it = packages.find(std::string(id));
    if (it == packages.end() || it->second.type != std::type_index(typeid(T))) return nullptr;
    return std::static_pointer_cast<T>(it->second.object);
  }
  struct Package {
    std::type_index type = typeid(void);
    std::shared_ptr<void> object;
  };
  static std::unordered_map<std::string, Package>& Packages();
};
