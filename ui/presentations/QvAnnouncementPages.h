#pragma once
// Making the pages that hold an announcement on first use: the page's template comes from the
// built-in resources (one load, in LoadPageTemplate), is instantiated, parked out of sight at
// (90000, 90000, 0) for two frames while it settles, and then stands at the origin. What the
// template names by id (its sounds, its pattern textures) is loaded before it is instantiated.
// Creations asked for while one runs wait for it, so parallel calls make one page.
#include <memory>
#include <string>

#include "assets/CAssetLoader.h"
#include "assets/CAssetResolver.h"
#include "core/base/CSingleton.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"

class QvAnnouncementPages {
 public:
  using TemplateLoader = CAssetLoader::ObjectLoader<engine::ObjectTemplate>;
  static constexpr float kParkedAt = 90000.0f;

  // Loads the template into the loader, on the shared step scheduler or directly.
  static engine::IEnumerator LoadPageTemplate(std::string templateId, std::shared_ptr<TemplateLoader> loader,
                                              bool viaScheduler);

  // Makes the page of type Page (a CSingleton) unless a live one exists.
  template <class Page>
  static engine::IEnumerator CreateInstance(std::string templateId, bool viaScheduler, bool logLoaded) {
    while (Creating<Page>()) co_yield nullptr;
    if (CSingleton<Page>::IsInstanceExist()) co_return;
    Creating<Page>() = true;
    auto loader = std::make_shared<TemplateLoader>();
    co_yield LoadPageTemplate(templateId, loader, viaScheduler);
    if (logLoaded) engine::Debug::Log(templateId + " loaded: " + (loader->obj ? loader->obj->name() : "null"));
    // The sounds and pictures the template names are in memory before the page first plays.
    if (loader->obj) co_yield CAssetResolver::Preload(loader->obj->assetIds(), templateId);
    engine::GameObject* go = nullptr;
    if (loader->obj) go = Place(loader->obj->Instantiate(), templateId);
    if (go != nullptr && go->template GetComponentInChildren<Page>(true) == nullptr) {
      engine::Debug::LogError("The template " + templateId + " holds no page; no page is made");
      engine::Object::DestroyImmediate(go);
      go = nullptr;
    }
    Creating<Page>() = false;
    if (go == nullptr) co_return;
    engine::Ref<engine::GameObject> page = go;
    co_yield nullptr;
    co_yield nullptr;
    Settle(page.Get());
    loader->Unload();
  }

 private:
  template <class Page>
  static bool& Creating() {
    static bool creating = false;
    return creating;
  }
  static engine::GameObject* Place(engine::GameObject* go, const std::string& templateId);
  static void Settle(engine::GameObject* go);
};
