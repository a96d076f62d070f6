#include "engine/object/ObjectRegistry.h"

#include <algorithm>
#include <exception>

#include <functional>
#include <typeinfo>
#include <unordered_map>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/base/Guarded.h"
#include "engine/loop/TaskScheduler.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/HierarchyChanges.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/RectTransform.h"
#include "engine/object/Transform.h"
#include "engine/scene/SceneRegistry.h"

namespace engine::detail {

namespace {
uint64_t g_hierarchyVersion = 0;
uint64_t g_runnableVersion = 0;
}  // namespace

uint64_t HierarchyVersion() { return g_hierarchyVersion; }
void TouchHierarchy() { ++g_hierarchyVersion; }
void TouchRunnable() { ++g_runnableVersion; }

}  // namespace engine::detail

namespace engine {

uint64_t HierarchyChangeCount() { return detail::HierarchyVersion(); }

}  // namespace engine

namespace engine::detail {

namespace {

// The component as a behaviour, or null. The registry asks it of every component of every object
// it activates, deactivates or destroys; a cast that fails walks the class's bases comparing type
// names as text, so the answer is kept per class, exactly (whether a class is a behaviour never
// changes), each class under its own key.
MonoBehaviour* AsBehaviour(Component* c) {
  if (!c) return nullptr;
  static thread_local std::unordered_map<const std::type_info*, bool> known;
  const auto [it, added] = known.try_emplace(&typeid(*c), false);
  if (added) it->second = dynamic_cast<MonoBehaviour*>(c) != nullptr;
  return it->second ? static_cast<MonoBehaviour*>(c) : nullptr;
}

}  // namespace

GameObject* ObjectRegistry::NewGameObject(std::string name, int32_t sceneHandle, bool rect) {
  TouchHierarchy();
  SceneData* scene = scenes_.FindScene(sceneHandle);
  if (!scene || !scene->loaded) scene = scenes_.FindScene(scenes_.TargetSceneHandle());
  auto* go = new GameObject(std::move(name), rect);
  objects_.insert(go);
  go->sceneHandle_ = scene->handle;
  go->activeInHierarchy_ = go->activeSelf_;
  scene->roots.push_back(go);
  return go;
}

void ObjectRegistry::CallHook(MonoBehaviour* mb, void (MonoBehaviour::*hook)()) {
  Guarded([&] { (mb->*hook)(); });
}

void ObjectRegistry::ListAdd(HookList& list, MonoBehaviour* mb, size_t MonoBehaviour::*slot) {
  mb->*slot = list.items.size();
  list.items.push_back(mb);
}

void ObjectRegistry::ListRemove(HookList& list, MonoBehaviour* mb, size_t MonoBehaviour::*slot) {
  const size_t at = mb->*slot;
  if (at < list.items.size() && list.items[at] == mb) {
    list.items[at] = nullptr;
    list.dirty = true;
  }
  mb->*slot = static_cast<size_t>(-1);
}

void ObjectRegistry::ListCompact(HookList& list, size_t MonoBehaviour::*slot, bool (*keep)(const MonoBehaviour*)) {
  if (!list.dirty) return;
  // The places kept by the list's passes move.
  TouchRunnable();
  size_t out = 0;
  for (MonoBehaviour* mb : list.items) {
    if (!mb) continue;
    if (!keep(mb)) {
      mb->*slot = static_cast<size_t>(-1);
      continue;
    }
    mb->*slot = out;
    list.items[out++] = mb;
  }
  list.items.resize(out);
  list.dirty = false;
}

void ObjectRegistry::Register(MonoBehaviour* mb) {
  TouchRunnable();
  mb->slot_ = behaviours_.size();
  behaviours_.push_back(mb);
  if (!mb->started_) ListAdd(unstarted_, mb, &MonoBehaviour::startSlot_);
  if (!mb->updateIsEmpty_) ListAdd(updaters_, mb, &MonoBehaviour::updateSlot_);
  if (!mb->lateUpdateIsEmpty_) ListAdd(lateUpdaters_, mb, &MonoBehaviour::lateUpdateSlot_);
}

void ObjectRegistry::Unregister(MonoBehaviour* mb) {
  TouchRunnable();
  if (mb->slot_ < behaviours_.size() && behaviours_[mb->slot_] == mb) {
    behaviours_[mb->slot_] = nullptr;
    behavioursDirty_ = true;
  }
  mb->slot_ = static_cast<size_t>(-1);
  ListRemove(unstarted_, mb, &MonoBehaviour::startSlot_);
  ListRemove(updaters_, mb, &MonoBehaviour::updateSlot_);
  ListRemove(lateUpdaters_, mb, &MonoBehaviour::lateUpdateSlot_);
}

void ObjectRegistry::Compact() {
  if (!behavioursDirty_) return;
  size_t out = 0;
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    MonoBehaviour* mb = behaviours_[i];
    if (!mb) continue;
    mb->slot_ = out;
    behaviours_[out++] = mb;
  }
  behaviours_.resize(out);
  behavioursDirty_ = false;
}

void ObjectRegistry::Attach(GameObject* go, std::unique_ptr<Component> component, bool runHooks) {
  TouchHierarchy();
  Component* c = component.get();
  c->gameObject_ = go;
  go->components_.push_back(std::move(component));
  TouchHierarchy();  // again: the hooks below may gather lists
  auto* mb = AsBehaviour(c);
  if (!mb) return;
  Register(mb);
  if (!runHooks || !go->activeInHierarchy_) return;
  Ref<MonoBehaviour> alive(mb);
  mb->awakened_ = true;
  CallHook(mb, &MonoBehaviour::Awake);
  if (alive && mb->enabled() && go->activeInHierarchy_) CallHook(mb, &MonoBehaviour::OnEnable);
}

void ObjectRegistry::Activate(GameObject* go) {
  TouchRunnable();
  Ref<GameObject> alive(go);
  go->activeInHierarchy_ = true;
  // Components added by these hooks get theirs when they are added.
  const size_t count = go->components_.size();
  for (size_t i = 0; i < count && i < go->components_.size(); ++i) {
    auto* mb = AsBehaviour(go->components_[i].get());
    if (!mb || mb->destroyed_) continue;
    Ref<MonoBehaviour> mbAlive(mb);
    if (!mb->awakened_) {
      mb->awakened_ = true;
      CallHook(mb, &MonoBehaviour::Awake);
      if (!alive || !go->activeInHierarchy_) return;
      if (!mbAlive) continue;
    }
    if (mb->enabled()) CallHook(mb, &MonoBehaviour::OnEnable);
    if (!alive || !go->activeInHierarchy_) return;
  }
  auto children = go->transform_->children_;
  for (Transform* t : children) {
    Ref<Transform> childAlive(t);
    if (!childAlive || t->parent_ != go->transform_) continue;
    GameObject* child = t->gameObject();
    if (child->activeSelf_ && !child->activeInHierarchy_) Activate(child);
    if (!alive || !go->activeInHierarchy_) return;
  }
}

void ObjectRegistry::Deactivate(GameObject* go) {
  TouchRunnable();
  Ref<GameObject> alive(go);
  go->activeInHierarchy_ = false;
  const size_t count = go->components_.size();
  for (size_t i = 0; i < count && i < go->components_.size(); ++i) {
    auto* mb = AsBehaviour(go->components_[i].get());
    if (!mb) continue;
    tasks_.StopAll(mb);
    if (mb->awakened_ && mb->enabled() && !mb->destroyed_) CallHook(mb, &MonoBehaviour::OnDisable);
    if (!alive || go->activeInHierarchy_) return;
  }
  auto children = go->transform_->children_;
  for (Transform* t : children) {
    Ref<Transform> childAlive(t);
    if (!childAlive || t->parent_ != go->transform_) continue;
    GameObject* child = t->gameObject();
    if (child->activeInHierarchy_) Deactivate(child);
    if (!alive || go->activeInHierarchy_) return;
  }
}

void ObjectRegistry::RefreshActive(GameObject* go) {
  Transform* p = go->transform_->parent_;
  bool desired = go->activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
  if (desired == go->activeInHierarchy_) return;
  if (desired)
    Activate(go);
  else
    Deactivate(go);
}

void ObjectRegistry::SetActive(GameObject* go, bool value) {
  if (go->activeSelf_ == value) return;
  go->activeSelf_ = value;
  RefreshActive(go);
}

void ObjectRegistry::SetEnabled(MonoBehaviour* mb, bool nowEnabled) {
  TouchRunnable();
  GameObject* go = mb->gameObject();
  if (!go || !go->activeInHierarchy_ || mb->destroyed_) return;
  if (nowEnabled) {
    if (!mb->awakened_) {
      mb->awakened_ = true;
      Ref<MonoBehaviour> alive(mb);
      CallHook(mb, &MonoBehaviour::Awake);
      if (!alive) return;
    }
    CallHook(mb, &MonoBehaviour::OnEnable);
  } else if (mb->awakened_) {
    CallHook(mb, &MonoBehaviour::OnDisable);
  }
}

void ObjectRegistry::DestroyLater(Object* obj, float delay) {
  if (!obj) return;
  obj->pendingDestroy_ = true;
  destroys_.push_back({Ref<Object>(obj), Time::timeAsDouble() + std::max(0.0f, delay)});
}

void ObjectRegistry::DestroyNow(Object* obj) {
  if (!obj) return;
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    DestroyGameObject(go, true);
  } else if (auto* c = dynamic_cast<Component*>(obj)) {
    if (dynamic_cast<Transform*>(c)) {
      Debug::LogError("Destroying a Transform is not allowed; destroy its game object instead.");
      return;
    }
    DestroyComponent(c);
  }
}

void ObjectRegistry::RemoveRoot(GameObject* go) {
  if (SceneData* scene = scenes_.FindScene(go->sceneHandle_)) {
    auto& roots = scene->roots;
    auto it = std::find(roots.begin(), roots.end(), go);
    if (it != roots.end()) roots.erase(it);
  }
}

void ObjectRegistry::DestroyGameObject(GameObject* go, bool topLevel) {
  if (objects_.erase(go) == 0) return;  // already being destroyed
  TouchHierarchy();
  if (go->activeInHierarchy_) Deactivate(go);
  for (size_t i = 0; i < go->components_.size(); ++i) {
    auto* mb = AsBehaviour(go->components_[i].get());
    if (!mb || mb->destroyed_) continue;
    mb->destroyed_ = true;
    tasks_.StopAll(mb);
    if (mb->awakened_) CallHook(mb, &MonoBehaviour::OnDestroy);
  }
  auto& children = go->transform_->children_;
  while (!children.empty()) {
    Transform* child = children.back();
    children.pop_back();
    DestroyGameObject(child->gameObject(), false);
  }
  if (topLevel) {
    if (Transform* p = go->transform_->parent_) {
      auto& siblings = p->children_;
      auto it = std::find(siblings.begin(), siblings.end(), go->transform_);
      if (it != siblings.end()) siblings.erase(it);
    } else {
      RemoveRoot(go);
    }
  }
  for (auto& c : go->components_)
    if (auto* mb = AsBehaviour(c.get())) {
      tasks_.StopAll(mb);
      Unregister(mb);
    }
  delete go;
  TouchHierarchy();  // again: the hooks above may have gathered lists that hold it
}

void ObjectRegistry::DestroyComponent(Component* c) {
  GameObject* go = c->gameObject();
  auto* mb = AsBehaviour(c);
  if (mb && mb->destroyed_) return;  // already being destroyed
  TouchHierarchy();
  if (mb) {
    mb->destroyed_ = true;
    Ref<GameObject> goAlive(go);
    tasks_.StopAll(mb);
    if (mb->awakened_ && mb->enabled() && go->activeInHierarchy_) CallHook(mb, &MonoBehaviour::OnDisable);
    if (mb->awakened_) CallHook(mb, &MonoBehaviour::OnDestroy);
    if (!goAlive) return;
    tasks_.StopAll(mb);
    Unregister(mb);
  }
  auto& list = go->components_;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == c) {
      auto owned = std::move(*it);
      list.erase(it);
      TouchHierarchy();  // again: the hooks above may have gathered lists that hold it
      return;
    }
  }
}

void ObjectRegistry::DontDestroyOnLoad(Object* obj) {
  GameObject* go = dynamic_cast<GameObject*>(obj);
  if (!go)
    if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
  if (!go) return;
  if (go->transform_->parent_) {
    Debug::LogWarning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
    return;
  }
  // An object that already survives scene loads stays where it is: nothing a walk sees changes.
  if (go->sceneHandle_ == scenes_.dontDestroyHandle()) return;
  TouchHierarchy();
  RemoveRoot(go);
  SetSceneRecursive(go, scenes_.dontDestroyHandle());
  scenes_.FindScene(scenes_.dontDestroyHandle())->roots.push_back(go);
}

void ObjectRegistry::SetSceneRecursive(GameObject* go, int32_t handle) {
  go->sceneHandle_ = handle;
  for (Transform* t : go->transform_->children_) SetSceneRecursive(t->gameObject(), handle);
}

GameObject* ObjectRegistry::CloneTree(const GameObject* src, GameObject* parent, int32_t sceneHandle,
                                      std::vector<std::pair<const GameObject*, GameObject*>>& made) {
  TouchHierarchy();
  auto* srcRect = dynamic_cast<const RectTransform*>(src->transform());
  GameObject* go;
  if (parent) {
    go = new GameObject(src->name(), srcRect != nullptr);
    objects_.insert(go);
    go->sceneHandle_ = parent->sceneHandle_;
    go->transform_->parent_ = parent->transform_;
    parent->transform_->children_.push_back(go->transform_);
  } else {
    go = new GameObject(src->name(), srcRect != nullptr);
    objects_.insert(go);
    go->sceneHandle_ = sceneHandle;
    scenes_.FindScene(sceneHandle)->roots.push_back(go);
  }
  made.emplace_back(src, go);
  go->activeSelf_ = src->activeSelf();
  go->activeInHierarchy_ = false;
  go->layer_ = src->layer();
  go->tag_ = src->tag();
  Transform* t = go->transform_;
  const Transform* st = src->transform();
  t->localPosition(st->localPosition());
  t->localRotation(st->localRotation());
  t->localScale(st->localScale());
  if (srcRect) {
    auto* rt = static_cast<RectTransform*>(t);
    rt->anchorMin(srcRect->anchorMin());
    rt->anchorMax(srcRect->anchorMax());
    rt->pivot(srcRect->pivot());
    rt->sizeDelta(srcRect->sizeDelta());
  }
  for (size_t i = 1; i < src->components().size(); ++i) {
    const Component& original = *src->components()[i];
    auto copy = original.Clone();
    // A component that templates know is copied the way a template copies it.
    if (!copy)
      if (const auto* type = ComponentRegistry::Instance().FindByType(typeid(original))) copy = type->clone(original);
    if (!copy) {
      Debug::LogWarning("Component of '" + src->name() + "' has no clone hook and is left out of the clone.");
      continue;
    }
    Attach(go, std::move(copy), false);
  }
  for (Transform* child : st->children_) CloneTree(child->gameObject(), go, sceneHandle, made);
  return go;
}

GameObject* ObjectRegistry::Clone(const GameObject* original, Transform* parent) {
  if (!original) return nullptr;
  GameObject* parentGo = parent ? parent->gameObject() : nullptr;
  // A copy placed inside the object it copies (a ticker's second text under the first) is made
  // beside it first, so the walk never meets the copy it is making.
  const bool intoItself = parent && (parent == original->transform() || parent->IsChildOf(original->transform()));
  std::vector<std::pair<const GameObject*, GameObject*>> made;
  GameObject* root = CloneTree(original, intoItself ? nullptr : parentGo, scenes_.TargetSceneHandle(), made);
  if (intoItself) Reparent(root, parentGo);
  root->name(original->name() + "(Clone)");
  // References inside the source tree point at the matching objects of the clone; references
  // outside it stay as they are.
  std::unordered_map<const GameObject*, GameObject*> cloneOf(made.begin(), made.end());
  const std::function<GameObject*(GameObject*)> map = [&](GameObject* go) -> GameObject* {
    auto it = cloneOf.find(go);
    return it == cloneOf.end() ? nullptr : it->second;
  };
  for (auto& [src, clone] : made)
    for (size_t i = 1; i < clone->components_.size(); ++i) {
      Component& c = *clone->components_[i];
      if (const auto* type = ComponentRegistry::Instance().FindByType(typeid(c))) type->remap(c, map);
    }
  RefreshActive(root);
  return root;
}

void ObjectRegistry::Reparent(GameObject* go, GameObject* newParent) {
  TouchHierarchy();
  Transform* t = go->transform_;
  if (Transform* old = t->parent_) {
    auto& siblings = old->children_;
    auto it = std::find(siblings.begin(), siblings.end(), t);
    if (it != siblings.end()) siblings.erase(it);
  } else {
    RemoveRoot(go);
  }
  if (newParent) {
    t->parent_ = newParent->transform_;
    newParent->transform_->children_.push_back(t);
    SetSceneRecursive(go, newParent->sceneHandle_);
  } else {
    t->parent_ = nullptr;
    SceneData* scene = scenes_.FindScene(go->sceneHandle_);
    if (!scene || !scene->loaded) scene = scenes_.ActiveScene();
    SetSceneRecursive(go, scene->handle);
    scene->roots.push_back(go);
  }
  // Its world values, and those of everything under it, now compose from another parent.
  t->MarkWorldStale();
  TouchHierarchy();
  RefreshActive(go);
}

namespace {
// Behaviour::isActiveAndEnabled, inlined for the frame loop's walks over every behaviour.
inline bool RunsFrameHooks(const MonoBehaviour* mb) { return mb->enabled() && mb->gameObject() && mb->gameObject()->activeInHierarchy(); }
}  // namespace

void ObjectRegistry::RunStartsAndUpdates() {
  Compact();
  // The behaviours not started yet, in the order of the list of all: the same starts, in the same
  // order, as a walk of every behaviour. One registered by a Start joins the end and is reached.
  HookList& unstarted = unstarted_;
  if (nothingToStartAt_ != g_runnableVersion) {
    const uint64_t at = g_runnableVersion;
    bool started = false;
    for (size_t i = 0; i < unstarted.items.size(); ++i) {
      MonoBehaviour* mb = unstarted.items[i];
      if (mb && !mb->started_ && RunsFrameHooks(mb)) {
        mb->started_ = true;
        started = true;
        TouchRunnable();
        unstarted.dirty = true;
        CallHook(mb, &MonoBehaviour::Start);
      }
    }
    if (!started && at == g_runnableVersion) nothingToStartAt_ = at;
  }
  ListCompact(unstarted_, &MonoBehaviour::startSlot_, [](const MonoBehaviour* mb) { return !mb->started_; });
  // Those whose Update may do something, as far as the list reached when the pass began: one
  // registered by an Update waits for the next frame, as in a walk of every behaviour.
  ListCompact(updaters_, &MonoBehaviour::updateSlot_, [](const MonoBehaviour* mb) { return !mb->updateIsEmpty_; });
  RunPass(updaters_, &MonoBehaviour::updateIsEmpty_, &MonoBehaviour::Update);
}

void ObjectRegistry::RunPass(HookList& list, bool MonoBehaviour::*empty, void (MonoBehaviour::*hook)()) {
  const size_t n = list.items.size();
  const uint64_t at = g_runnableVersion;
  const auto call = [&](size_t i) {
    MonoBehaviour* mb = list.items[i];
    if (!mb || !mb->started_ || mb->*empty || !RunsFrameHooks(mb)) return false;
    CallHook(mb, hook);
    // An empty body notes itself on its first call; a behaviour destroyed by the call left a null.
    if (list.items[i] == mb && mb->*empty) list.dirty = true;
    return true;
  };
  // Where the walk over every place starts: at once, unless the places the last pass called
  // still hold. Until a call changes what may run, each behaviour between two of those places
  // could not run when the walk would have reached it, so only those places are visited; from a
  // change on, the walk goes on over every place as a walk of the whole list does.
  size_t from = 0;
  const bool kept = list.ranAt == at;
  if (kept) {
    from = n;
    for (const uint32_t i : list.ran) {
      call(i);
      if (g_runnableVersion != at) {
        from = i + 1;
        break;
      }
    }
  }
  std::vector<uint32_t>& ran = ranScratch_;
  ran.clear();
  for (size_t i = from; i < n; ++i)
    if (call(i) && !kept) ran.push_back(static_cast<uint32_t>(i));
  if (g_runnableVersion != at) {
    list.ranAt = ~uint64_t{0};
  } else if (!kept) {
    list.ran.swap(ran);
    list.ranAt = at;
  }
}

void ObjectRegistry::RunLateUpdates() {
  Compact();
  ListCompact(lateUpdaters_, &MonoBehaviour::lateUpdateSlot_, [](const MonoBehaviour* mb) { return !mb->lateUpdateIsEmpty_; });
  RunPass(lateUpdaters_, &MonoBehaviour::lateUpdateIsEmpty_, &MonoBehaviour::LateUpdate);
}

void ObjectRegistry::RunDeferredDestroys() {
  if (destroys_.empty()) return;
  const double now = Time::timeAsDouble();
  destroysScratch_.clear();
  // Destroys asked for by OnDestroy hooks are appended and handled in the same pass.
  for (size_t i = 0; i < destroys_.size(); ++i) {
    PendingDestroy d = destroys_[i];
    Object* obj = d.object.Get();
    if (!obj) continue;
    if (d.time <= now)
      DestroyNow(obj);
    else
      destroysScratch_.push_back(std::move(d));
  }
  destroys_.swap(destroysScratch_);
  destroysScratch_.clear();
}

void ObjectRegistry::DestroyIfLive(GameObject* go) {
  if (objects_.count(go)) DestroyGameObject(go, true);
}

void ObjectRegistry::MoveToScene(GameObject* go, int32_t sceneHandle) {
  TouchHierarchy();
  RemoveRoot(go);
  SetSceneRecursive(go, sceneHandle);
  scenes_.FindScene(sceneHandle)->roots.push_back(go);
}

void ObjectRegistry::Reset() {
  TouchHierarchy();
  TouchRunnable();
  for (MonoBehaviour* mb : behaviours_)
    if (mb) mb->slot_ = mb->startSlot_ = mb->updateSlot_ = mb->lateUpdateSlot_ = static_cast<size_t>(-1);
  behaviours_.clear();
  behavioursDirty_ = false;
  unstarted_ = {};
  updaters_ = {};
  lateUpdaters_ = {};
  auto objects = std::move(objects_);
  objects_.clear();
  for (GameObject* go : objects)
    for (auto& c : go->components_)
      if (auto* mb = AsBehaviour(c.get())) {
        mb->coroutines_.clear();
        mb->destroyed_ = true;
      }
  for (GameObject* go : objects) delete go;
  destroys_.clear();
}

}  // namespace engine::detail
