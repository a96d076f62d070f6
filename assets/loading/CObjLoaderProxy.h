#pragma once
// A placeholder for a template: names the template's asset path and the sprite atlases it needs.
// When it runs it makes sure the atlases are loaded, has the bundle front end load the template
// from the bundle its proxy map names, and instantiates it under itself (unless noInstanGo).
// Across all proxies at most one template is instantiated per frame. Destroying the proxy gives
// the template's bundle back; its instance, a child, goes with it.
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {
class ObjectTemplate;
}

class CObjLoaderProxy : public engine::MonoBehaviour {
 public:
  std::string guid;
  std::string assetName;
  std::vector<std::string> atlasNames;
  bool isStatic = false;
  bool autoLoad = false;
  bool noInstanGo = false;
  float startDelay = -1.0f;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CObjLoaderProxy, guid),       CLIENT_FIELD(CObjLoaderProxy, assetName),
                      CLIENT_FIELD(CObjLoaderProxy, atlasNames), CLIENT_FIELD(CObjLoaderProxy, isStatic),
                      CLIENT_FIELD(CObjLoaderProxy, autoLoad),   CLIENT_FIELD(CObjLoaderProxy, noInstanGo),
                      CLIENT_FIELD(CObjLoaderProxy, startDelay)};
  }

  // The loaded template, and the instance made from it.
  const std::shared_ptr<const engine::ObjectTemplate>& prefab() const { return prefab_; }
  engine::GameObject* go() const { return go_.Get(); }

  // Stops a running automatic load and starts Setup again.
  void Start() override;
  // The automatic load: with autoLoad, after startDelay seconds of frames, Load.
  engine::IEnumerator Setup();
  // The atlases, then (unless the template is already here) the template through the front end.
  engine::IEnumerator Load();
  // Stores the template and, unless noInstanGo, instantiates it in a frame no other proxy used.
  engine::IEnumerator SetPrefab(std::shared_ptr<const engine::ObjectTemplate> tpl);
  // Stops the automatic load, destroys the instance at once and forgets the template.
  void Clean();

  // Starts loading every named atlas (stepped on the late-update list within 0.033 s a frame) and
  // ends once all are loaded. An atlas whose load ended without it (a missing map entry or a
  // failed bundle, both logged) does not hold the list up: the list ends once every load has ended.
  static engine::IEnumerator LoadAtlasList(std::vector<std::string> names, bool isStatic);

  // The bundle references this proxy's loads took (each load that fetched the bundle takes one);
  // they go back when the proxy is destroyed. A forced re-initialisation that unloaded every
  // bundle forgets them.
  int32_t heldBundles() const { return heldBundles_; }
  void NoteBundleHeld() { ++heldBundles_; }
  void ForgetHeldBundles() { heldBundles_ = 0; }

  // Frame number of the last instantiation by any proxy.
  static int32_t lastFrame();
  static void ResetForTests();

 protected:
  void OnDestroy() override;

 private:
  static engine::IEnumerator LoadRoutine(engine::Ref<CObjLoaderProxy> self);
  static engine::IEnumerator SetPrefabRoutine(engine::Ref<CObjLoaderProxy> self,
                                              std::shared_ptr<const engine::ObjectTemplate> tpl);

  std::shared_ptr<const engine::ObjectTemplate> prefab_;
  engine::Ref<engine::GameObject> go_;
  engine::Coroutine _setup;
  int32_t heldBundles_ = 0;
};
