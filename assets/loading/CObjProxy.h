#pragma once
// Points into a proxy's instance: waits for the proxy's load and hands its caller one component
// found on the instance's root or on the node at nodePath ("/"-separated child names) below it.
#include <functional>
#include <string>
#include <tuple>

#include "assets/loading/CObjLoaderProxy.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"

class CObjProxy : public engine::MonoBehaviour {
 public:
  std::string nodePath;
  engine::Ref<CObjLoaderProxy> loader;

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CObjProxy, nodePath), CLIENT_FIELD(CObjProxy, loader)}; }

  // The callback receives null when the loader made no instance (noInstanGo, or no template) or
  // the node or component is missing.
  template <class T>
  engine::IEnumerator Load(std::function<void(T*)> callback) {
    engine::Ref<CObjLoaderProxy> proxy = loader;
    if (proxy) co_yield proxy->Load();
    T* found = nullptr;
    if (proxy && proxy->go()) {
      engine::Transform* node = proxy->go()->transform();
      if (!nodePath.empty()) node = node->Find(nodePath);
      if (node) found = node->gameObject()->GetComponent<T>();
    }
    if (callback) callback(found);
  }
};
