#include "engine/object/World.h"

#include <algorithm>
#include <exception>

#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/loop/PlayerLoop.h"
#include "engine/object/RectTransform.h"
#include "engine/loop/Task.h"
#include "engine/loop/Time.h"
#include "engine/object/Transform.h"

namespace engine::detail {

namespace {

template <class F>
void Guarded(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Debug::LogException(e.what());
  } catch (...) {
    Debug::LogException("unknown exception");
  }
}

// Every object goes first, so that no object's teardown meets state already put back.
const ResetRegistry::Registration kReset{"engine.World", [] { World::Get().Reset(); }, ResetRegistry::Stage::Objects};

}  // namespace

World& World::Get() {
  static World* world = new World();
  return *world;
}

World::World() { Reset(); }

// ---- objects ---------------------------------------------------------------------------------

GameObject* World::NewGameObject(std::string name, int32_t sceneHandle, bool rect) {
  SceneData* scene = FindScene(sceneHandle);
  if (!scene || !scene->loaded) scene = FindScene(TargetSceneHandle());
  auto* go = new GameObject(std::move(name), rect);
  objects_.insert(go);
  go->sceneHandle_ = scene->handle;
  go->activeInHierarchy_ = go->activeSelf_;
  scene->roots.push_back(go);
  return go;
}

void World::CallHook(MonoBehaviour* mb, void (MonoBehaviour::*hook)()) {
  Guarded([&] { (mb->*hook)(); });
}

void World::Register(MonoBehaviour* mb) {
  mb->slot_ = behaviours_.size();
  behaviours_.push_back(mb);
}

void World::Unregister(MonoBehaviour* mb) {
  if (mb->slot_ < behaviours_.size() && behaviours_[mb->slot_] == mb) {
    behaviours_[mb->slot_] = nullptr;
    behavioursDirty_ = true;
  }
  mb->slot_ = static_cast<size_t>(-1);
}

void World::Compact() {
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

void World::Attach(GameObject* go, std::unique_ptr<Component> component, bool runHooks) {
  Component* c = component.get();
  c->gameObject_ = go;
  go->components_.push_back(std::move(component));
  auto* mb = dynamic_cast<MonoBehaviour*>(c);
  if (!mb) return;
  Register(mb);
  if (!runHooks || !go->activeInHierarchy_) return;
  Ref<MonoBehaviour> alive(mb);
  mb->awakened_ = true;
  CallHook(mb, &MonoBehaviour::Awake);
  if (alive && mb->enabled() && go->activeInHierarchy_) CallHook(mb, &MonoBehaviour::OnEnable);
}

void World::Activate(GameObject* go) {
  Ref<GameObject> alive(go);
  go->activeInHierarchy_ = true;
  // Components added by these hooks get theirs when they are added.
  const size_t count = go->components_.size();
  for (size_t i = 0; i < count && i < go->components_.size(); ++i) {
    auto* mb = dynamic_cast<MonoBehaviour*>(go->components_[i].get());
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

void World::Deactivate(GameObject* go) {
  Ref<GameObject> alive(go);
  go->activeInHierarchy_ = false;
  const size_t count = go->components_.size();
  for (size_t i = 0; i < count && i < go->components_.size(); ++i) {
    auto* mb = dynamic_cast<MonoBehaviour*>(go->components_[i].get());
    if (!mb) continue;
    StopAll(mb);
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

void World::RefreshActive(GameObject* go, bool runHooks) {
  Transform* p = go->transform_->parent_;
  bool desired = go->activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
  if (desired == go->activeInHierarchy_) return;
  if (desired)
    Activate(go);
  else
    Deactivate(go);
}

void World::SetActive(GameObject* go, bool value) {
  if (go->activeSelf_ == value) return;
  go->activeSelf_ = value;
  RefreshActive(go, true);
}

void World::SetEnabled(MonoBehaviour* mb, bool nowEnabled) {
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

void World::DestroyLater(Object* obj, float delay) {
  if (!obj) return;
  obj->pendingDestroy_ = true;
  destroys_.push_back({Ref<Object>(obj), Time::timeAsDouble() + std::max(0.0f, delay)});
}

void World::DestroyNow(Object* obj) {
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

void World::RemoveRoot(GameObject* go) {
  if (SceneData* scene = FindScene(go->sceneHandle_)) {
    auto& roots = scene->roots;
    auto it = std::find(roots.begin(), roots.end(), go);
    if (it != roots.end()) roots.erase(it);
  }
}

void World::DestroyGameObject(GameObject* go, bool topLevel) {
  if (objects_.erase(go) == 0) return;  // already being destroyed
  if (go->activeInHierarchy_) Deactivate(go);
  for (size_t i = 0; i < go->components_.size(); ++i) {
    auto* mb = dynamic_cast<MonoBehaviour*>(go->components_[i].get());
    if (!mb || mb->destroyed_) continue;
    mb->destroyed_ = true;
    StopAll(mb);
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
    if (auto* mb = dynamic_cast<MonoBehaviour*>(c.get())) {
      StopAll(mb);
      Unregister(mb);
    }
  delete go;
}

void World::DestroyComponent(Component* c) {
  GameObject* go = c->gameObject();
  if (auto* mb = dynamic_cast<MonoBehaviour*>(c)) {
    if (mb->destroyed_) return;
    mb->destroyed_ = true;
    Ref<GameObject> goAlive(go);
    StopAll(mb);
    if (mb->awakened_ && mb->enabled() && go->activeInHierarchy_) CallHook(mb, &MonoBehaviour::OnDisable);
    if (mb->awakened_) CallHook(mb, &MonoBehaviour::OnDestroy);
    if (!goAlive) return;
    StopAll(mb);
    Unregister(mb);
  }
  auto& list = go->components_;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == c) {
      auto owned = std::move(*it);
      list.erase(it);
      return;
    }
  }
}

void World::DontDestroyOnLoad(Object* obj) {
  GameObject* go = dynamic_cast<GameObject*>(obj);
  if (!go)
    if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
  if (!go) return;
  if (go->transform_->parent_) {
    Debug::LogWarning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
    return;
  }
  if (go->sceneHandle_ == dontDestroyHandle_) return;
  RemoveRoot(go);
  SetSceneRecursive(go, dontDestroyHandle_);
  FindScene(dontDestroyHandle_)->roots.push_back(go);
}

void World::SetSceneRecursive(GameObject* go, int32_t handle) {
  go->sceneHandle_ = handle;
  for (Transform* t : go->transform_->children_) SetSceneRecursive(t->gameObject(), handle);
}

GameObject* World::CloneTree(const GameObject* src, GameObject* parent, int32_t sceneHandle) {
  World& world = *this;
  auto* srcRect = dynamic_cast<const RectTransform*>(src->transform());
  GameObject* go;
  if (parent) {
    go = new GameObject(src->name(), srcRect != nullptr);
    world.objects_.insert(go);
    go->sceneHandle_ = parent->sceneHandle_;
    go->transform_->parent_ = parent->transform_;
    parent->transform_->children_.push_back(go->transform_);
  } else {
    go = new GameObject(src->name(), srcRect != nullptr);
    world.objects_.insert(go);
    go->sceneHandle_ = sceneHandle;
    world.FindScene(sceneHandle)->roots.push_back(go);
  }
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
    auto copy = src->components()[i]->Clone();
    if (!copy) {
      Debug::LogWarning("Component of '" + src->name() + "' has no clone hook and is left out of the clone.");
      continue;
    }
    world.Attach(go, std::move(copy), false);
  }
  for (Transform* child : st->children_) CloneTree(child->gameObject(), go, sceneHandle);
  return go;
}

GameObject* World::Clone(const GameObject* original, Transform* parent) {
  if (!original) return nullptr;
  GameObject* parentGo = parent ? parent->gameObject() : nullptr;
  GameObject* root = CloneTree(original, parentGo, TargetSceneHandle());
  root->name(original->name() + "(Clone)");
  RefreshActive(root, true);
  return root;
}

void World::Reparent(GameObject* go, GameObject* newParent, int32_t) {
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
    SceneData* scene = FindScene(go->sceneHandle_);
    if (!scene || !scene->loaded) scene = ActiveScene();
    SetSceneRecursive(go, scene->handle);
    scene->roots.push_back(go);
  }
  RefreshActive(go, true);
}

// ---- step tasks ------------------------------------------------------------------------------

Coroutine World::StartCoroutine(MonoBehaviour* owner, IEnumerator routine) {
  GameObject* go = owner->gameObject();
  if (!routine) {
    Debug::LogError("StartCoroutine: the routine is null.");
    return {};
  }
  if (!go || !go->activeInHierarchy_ || owner->destroyed_) {
    Debug::LogError("Coroutine couldn't be started because the game object '" + (go ? go->name() : std::string()) +
                    "' is inactive!");
    return {};
  }
  auto state = std::make_shared<CoroutineState>();
  state->owner = owner;
  state->root = routine;
  state->stack.push_back(std::move(routine));
  owner->coroutines_.push_back(state);
  coroutines_.push_back(state);
  Advance(state);
  return Coroutine(state);
}

void World::Advance(const std::shared_ptr<CoroutineState>& ref) {
  std::shared_ptr<CoroutineState> s = ref;
  if (s->done || s->running) return;
  const int32_t frame = Time::frameCount();
  for (;;) {
    if (s->done) return;
    if (s->stack.empty()) {
      Finish(s);
      return;
    }
    IEnumerator top = s->stack.back();
    bool more = false;
    s->running = true;
    try {
      more = top.MoveNext();
    } catch (const std::exception& e) {
      s->running = false;
      Debug::LogException(e.what());
      Finish(s);
      return;
    } catch (...) {
      s->running = false;
      Debug::LogException("unknown exception in a step task");
      Finish(s);
      return;
    }
    s->running = false;
    if (s->done) return;
    if (!more) {
      s->stack.pop_back();
      continue;
    }
    const YieldValue value = top.Current();
    switch (value.kind()) {
      case YieldValue::Kind::Null:
        s->wait = CoroutineState::Wait::Frame;
        s->frame = frame + 1;
        return;
      case YieldValue::Kind::Seconds:
        s->wait = CoroutineState::Wait::Seconds;
        s->until = Time::timeAsDouble() + static_cast<double>(value.seconds());
        s->frame = frame + 1;
        return;
      case YieldValue::Kind::EndOfFrame:
        s->wait = CoroutineState::Wait::EndOfFrame;
        s->frame = inEndOfFrame_ ? frame + 1 : frame;
        return;
      case YieldValue::Kind::Custom: {
        bool keepWaiting = false;
        try {
          keepWaiting = value.custom()->keepWaiting();
        } catch (const std::exception& e) {
          Debug::LogException(e.what());
          Finish(s);
          return;
        }
        if (!keepWaiting) continue;
        s->wait = CoroutineState::Wait::Custom;
        s->custom = value.custom();
        s->frame = frame + 1;
        return;
      }
      case YieldValue::Kind::Routine:
        s->stack.push_back(value.routine());
        continue;
      case YieldValue::Kind::Task: {
        const auto& target = value.task().state();
        if (!target || target->done || target == s) {
          s->wait = CoroutineState::Wait::Frame;
          s->frame = frame + 1;
          return;
        }
        s->wait = CoroutineState::Wait::Task;
        s->target = target;
        target->waiters.push_back(s);
        return;
      }
      case YieldValue::Kind::Operation:
        s->frame = frame + 1;
        if (!value.operation()) {
          s->wait = CoroutineState::Wait::Frame;
          return;
        }
        s->wait = CoroutineState::Wait::Operation;
        s->operation = value.operation();
        return;
    }
  }
}

void World::Finish(const std::shared_ptr<CoroutineState>& ref) {
  std::shared_ptr<CoroutineState> s = ref;
  if (s->done) return;
  s->done = true;
  s->stack.clear();
  s->custom.reset();
  s->target.reset();
  s->operation.reset();
  coroutinesDirty_ = true;
  if (MonoBehaviour* owner = s->owner) {
    auto& list = owner->coroutines_;
    auto it = std::find(list.begin(), list.end(), s);
    if (it != list.end()) list.erase(it);
    s->owner = nullptr;
  }
  auto waiters = std::move(s->waiters);
  s->waiters.clear();
  for (auto& w : waiters) {
    auto waiter = w.lock();
    if (!waiter || waiter->done || waiter->wait != CoroutineState::Wait::Task || waiter->target != s) continue;
    waiter->target.reset();
    Advance(waiter);
  }
}

void World::Stop(const std::shared_ptr<CoroutineState>& state) {
  if (state && !state->done) Finish(state);
}

void World::StopAll(MonoBehaviour* owner) {
  if (owner->coroutines_.empty()) return;
  auto list = owner->coroutines_;
  for (auto& s : list) Stop(s);
}

// ---- frame phases ----------------------------------------------------------------------------

void World::RunStartsAndUpdates() {
  Compact();
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    MonoBehaviour* mb = behaviours_[i];
    if (mb && !mb->started_ && mb->isActiveAndEnabled()) {
      mb->started_ = true;
      CallHook(mb, &MonoBehaviour::Start);
    }
  }
  const size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    MonoBehaviour* mb = behaviours_[i];
    if (mb && mb->started_ && mb->isActiveAndEnabled()) CallHook(mb, &MonoBehaviour::Update);
  }
}

void World::RunLateUpdates() {
  Compact();
  const size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    MonoBehaviour* mb = behaviours_[i];
    if (mb && mb->started_ && mb->isActiveAndEnabled()) CallHook(mb, &MonoBehaviour::LateUpdate);
  }
}

void World::ResumeCoroutines() {
  const int32_t frame = Time::frameCount();
  const double now = Time::timeAsDouble();
  const size_t n = coroutines_.size();
  for (size_t i = 0; i < n; ++i) {
    CoroutineState* s = coroutines_[i].get();
    if (s->done || s->frame > frame) continue;
    switch (s->wait) {
      case CoroutineState::Wait::Frame:
        break;
      case CoroutineState::Wait::Seconds:
        if (now < s->until) continue;
        break;
      case CoroutineState::Wait::Custom: {
        bool keepWaiting = false;
        try {
          keepWaiting = s->custom->keepWaiting();
        } catch (const std::exception& e) {
          Debug::LogException(e.what());
          Finish(coroutines_[i]);
          continue;
        }
        if (keepWaiting) continue;
        s->custom.reset();
        break;
      }
      case CoroutineState::Wait::Operation:
        if (!s->operation->isDone()) continue;
        s->operation.reset();
        break;
      default:
        continue;
    }
    Advance(std::shared_ptr<CoroutineState>(coroutines_[i]));
  }
  if (coroutinesDirty_) {
    std::erase_if(coroutines_, [](const auto& s) { return s->done; });
    coroutinesDirty_ = false;
  }
}

void World::ResumeEndOfFrame() {
  const int32_t frame = Time::frameCount();
  inEndOfFrame_ = true;
  const size_t n = coroutines_.size();
  for (size_t i = 0; i < n; ++i) {
    CoroutineState* s = coroutines_[i].get();
    if (s->done || s->wait != CoroutineState::Wait::EndOfFrame || s->frame > frame) continue;
    Advance(std::shared_ptr<CoroutineState>(coroutines_[i]));
  }
  inEndOfFrame_ = false;
}

void World::RunDeferredDestroys() {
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

// ---- scenes ----------------------------------------------------------------------------------

SceneData* World::FindScene(int32_t handle) {
  for (auto& s : scenes)
    if (s->handle == handle) return s.get();
  return nullptr;
}

SceneData* World::ActiveScene() { return FindScene(activeHandle); }

int32_t World::TargetSceneHandle() {
  if (buildingHandle) return buildingHandle;
  SceneData* active = ActiveScene();
  if (active && active->loaded) return activeHandle;
  for (auto& s : scenes)
    if (s->loaded && s->handle != dontDestroyHandle_) return s->handle;
  return dontDestroyHandle_;
}

int32_t World::CreateScene(std::string name, int32_t buildIndex) {
  auto scene = std::make_unique<SceneData>();
  scene->handle = nextSceneHandle_++;
  scene->name = std::move(name);
  scene->buildIndex = buildIndex;
  scene->loaded = true;
  int32_t handle = scene->handle;
  scenes.push_back(std::move(scene));
  return handle;
}

void World::SetActiveSceneHandle(int32_t handle) {
  if (handle == activeHandle) return;
  Scene previous(activeHandle);
  activeHandle = handle;
  Guarded([&] { activeSceneChanged.Invoke(previous, Scene(handle)); });
}

void World::UnloadScene(SceneData* scene) {
  auto roots = scene->roots;
  for (GameObject* go : roots)
    if (objects_.count(go)) DestroyGameObject(go, true);
  scene->roots.clear();
  scene->loaded = false;
  Guarded([&] { sceneUnloaded.Invoke(Scene(scene->handle)); });
}

void World::ActivateLoad(PendingLoad& load) {
  if (load.unload) {
    SceneData* scene = FindScene(load.unloadHandle);
    if (scene && scene->loaded) {
      UnloadScene(scene);
      if (activeHandle == scene->handle)
        for (auto& s : scenes)
          if (s->loaded && s->handle != dontDestroyHandle_) {
            SetActiveSceneHandle(s->handle);
            break;
          }
    }
    load.op->Complete();
    return;
  }
  if (load.mode == LoadSceneMode::Single) {
    std::vector<SceneData*> loaded;
    for (auto& s : scenes)
      if (s->loaded && s->handle != dontDestroyHandle_) loaded.push_back(s.get());
    for (SceneData* s : loaded) UnloadScene(s);
  }
  const BuildScene& entry = buildScenes[static_cast<size_t>(load.buildIndex)];
  int32_t handle = CreateScene(entry.name, load.buildIndex);
  auto build = entry.build;
  int32_t previousBuilding = buildingHandle;
  buildingHandle = handle;
  if (build) Guarded([&] { build(Scene(handle)); });
  buildingHandle = previousBuilding;
  if (load.mode == LoadSceneMode::Single) {
    SetActiveSceneHandle(handle);
    Time::MarkLevelLoaded();
  }
  Guarded([&] { sceneLoaded.Invoke(Scene(handle), load.mode); });
  load.op->Complete();
}

void World::UpdateSceneLoads() {
  const int32_t frame = Time::frameCount();
  // Plain loads complete in the first frame after they were asked for, in order.
  for (size_t i = 0; i < loads.size();) {
    if (loads[i].immediate && loads[i].startFrame < frame) {
      PendingLoad load = loads[i];
      loads.erase(loads.begin() + static_cast<std::ptrdiff_t>(i));
      ActivateLoad(load);
      i = 0;
    } else {
      ++i;
    }
  }
  // Asynchronous operations run one at a time, in the order they were started.
  for (;;) {
    auto it = std::find_if(loads.begin(), loads.end(), [](const PendingLoad& l) { return !l.immediate; });
    if (it == loads.end() || it->startFrame >= frame) return;
    if (!it->unload && it->op->progress() < 0.9f) {
      it->op->SetProgress(0.9f);
      it->startFrame = frame;  // activation in a later frame
      return;
    }
    if (!it->unload && !it->op->allowSceneActivation()) return;
    PendingLoad load = *it;
    loads.erase(it);
    ActivateLoad(load);
  }
}

// ---- reset -----------------------------------------------------------------------------------

void World::Reset() {
  resetting_ = true;
  for (auto& s : coroutines_) {
    s->done = true;
    s->owner = nullptr;
    s->stack.clear();
    s->waiters.clear();
    s->target.reset();
    s->custom.reset();
    s->operation.reset();
  }
  coroutines_.clear();
  for (MonoBehaviour* mb : behaviours_)
    if (mb) mb->slot_ = static_cast<size_t>(-1);
  behaviours_.clear();
  behavioursDirty_ = false;
  auto objects = std::move(objects_);
  objects_.clear();
  for (GameObject* go : objects)
    for (auto& c : go->components_)
      if (auto* mb = dynamic_cast<MonoBehaviour*>(c.get())) {
        mb->coroutines_.clear();
        mb->destroyed_ = true;
      }
  for (GameObject* go : objects) delete go;
  destroys_.clear();
  loads.clear();
  buildScenes.clear();
  scenes.clear();
  sceneLoaded.Clear();
  sceneUnloaded.Clear();
  activeSceneChanged.Clear();
  buildingHandle = 0;
  inEndOfFrame_ = false;
  inFrame = false;
  dontDestroyHandle_ = CreateScene("DontDestroyOnLoad", -1);
  activeHandle = CreateScene("Untitled", -1);
  DestroyAbandonedTaskFrames();
  resetting_ = false;
}

}  // namespace engine::detail
