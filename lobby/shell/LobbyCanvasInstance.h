#pragma once
// The one instance of a lobby view made from its template under the lobby's canvas wrap.
#include <memory>
#include <string>

#include "assets/CAssetLoader.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/loop/IEnumerator.h"
#include "lobby/shell/CLobbyManager.h"

namespace lobbycanvas {

// Marks a view as being made for as long as the making task lives: a making stopped on the way
// (its task ended with its scene) must not leave every later one waiting on the mark.
class MakingMark {
 public:
  explicit MakingMark(bool& making) : making_(making) { making_ = true; }
  ~MakingMark() { making_ = false; }
  MakingMark(const MakingMark&) = delete;
  MakingMark& operator=(const MakingMark&) = delete;

 private:
  bool& making_;
};

// Loads the template, makes it under the canvas wrap and finds its view T; without the template or
// without such a view it says why (naming the view as `what`) and leaves *view empty. *root is the
// made tree's root while *view is set.
template <class T>
engine::IEnumerator Make(std::string templateId, std::string what, std::shared_ptr<engine::GameObject*> root,
                         std::shared_ptr<T*> view) {
  *root = nullptr;
  *view = nullptr;
  auto loader = std::make_shared<CAssetLoader::ObjectLoader<engine::ObjectTemplate>>();
  co_yield loader->GetAsset(templateId, false);
  engine::GameObject* go = nullptr;
  if (loader->obj) {
    CLobbyManager* lobby = CLobbyManager::Instance();
    engine::Transform* parent = lobby ? lobby->CanvasWrap.Get() : nullptr;
    go = loader->obj->Instantiate(nullptr);
    if (go && parent) go->transform()->SetParent(parent, false);
  }
  T* found = go ? go->GetComponentInChildren<T>(true) : nullptr;
  if (go && !found) {
    engine::Debug::LogError("The template " + templateId + " holds no " + what);
    engine::Object::DestroyImmediate(go);
    go = nullptr;
  } else if (!go) {
    engine::Debug::LogError("The " + what + " could not be made from " + templateId);
  }
  loader->Unload();
  *root = go;
  *view = found;
}

}  // namespace lobbycanvas
