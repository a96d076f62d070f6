#pragma once
// The views of a page's template: the template names the objects and carries the page's own
// component; the page takes each view from its named object, adding the view there the first time.
#include <string>

#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"

struct TemplateViews {
  // The view on the object at the path below root ("." for root itself); none when the template
  // lacks the object.
  template <class T>
  static T* On(engine::Transform* root, const std::string& path) {
    if (!root) return nullptr;
    engine::Transform* t = path == "." ? root : root->Find(path);
    if (!t) return nullptr;
    engine::GameObject* go = t->gameObject();
    if (T* found = go->GetComponent<T>()) return found;
    return go->AddComponent<T>();
  }
  // Fills an empty reference with the view on the named object.
  template <class T>
  static void Bind(engine::Ref<T>& ref, engine::Transform* root, const std::string& path) {
    if (!ref) ref = engine::Ref<T>(On<T>(root, path));
  }
  static void BindObject(engine::Ref<engine::GameObject>& ref, engine::Transform* root, const std::string& path) {
    if (ref || !root) return;
    if (engine::Transform* t = root->Find(path)) ref = engine::Ref<engine::GameObject>(t->gameObject());
  }
};
