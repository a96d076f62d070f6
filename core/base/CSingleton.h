#pragma once
// One current instance per component class, chosen among the class's live components: the most
// recently created or enabled one. Nothing is created on demand. A deriving class that overrides
// Awake, OnEnable or OnDestroy calls the base version.
#include <algorithm>
#include <typeinfo>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/base/Ref.h"
#include "engine/base/ResetRegistry.h"

template <class T>
class CSingleton : public engine::MonoBehaviour {
 public:
  // The current instance, or null.
  static T* Instance() { return g_instance.Get(); }

  static bool IsInstanceExist() {
    T* instance = g_instance.Get();
    return instance != nullptr && instance->gameObject() != nullptr;
  }

  // The current instance's scene object, cached; asked only while an instance exists.
  static engine::GameObject* InstanceGameObject() {
    if (!g_gameObject) {
      T* instance = g_instance.Get();
      g_gameObject = instance ? instance->gameObject() : nullptr;
    }
    return g_gameObject.Get();
  }

  // Makes the instance current and moves it to the end of the live list; the cache is kept.
  static void SetInstance(T* instance) {
    g_instance = instance;
    MoveToEnd(instance);
  }

  void SetAsMainInstance() {
    T* self = static_cast<T*>(this);
    g_instance = self;
    g_gameObject.Reset();
    MoveToEnd(self);
  }

  void CleanSingleton() {
    g_instance.Reset();
    g_gameObject.Reset();
    ChooseInstance();
  }

  // Forgets the current instance and destroys at once the scene object of every live instance.
  static void Clear() {
    g_instance.Reset();
    g_gameObject.Reset();
    auto instances = allInstance;
    for (auto& ref : instances)
      if (T* instance = ref.Get())
        if (engine::GameObject* go = instance->gameObject()) engine::Object::DestroyImmediate(go);
    allInstance.clear();
  }

  // The live instances, the most recently activated last (stale entries go at the next choice).
  static const std::vector<engine::Ref<T>>& AllInstance() { return allInstance; }

 protected:
  void Awake() override { Activated(); }
  void OnEnable() override { Activated(); }
  void OnDestroy() override {
    T* self = static_cast<T*>(this);
    if (g_instance.Get() != self) return;
    Remove(self);
    g_instance.Reset();
    g_gameObject.Reset();
    ChooseInstance();
  }

 private:
  void Activated() {
    (void)&resetRegistration_;  // a class that ever has an instance is reset with the others
    if (gameObject() == nullptr) return;
    T* self = static_cast<T*>(this);
    g_instance = self;
    MoveToEnd(self);
  }

  static void Remove(T* instance) {
    std::erase_if(allInstance, [instance](const engine::Ref<T>& r) { return r.Get() == instance; });
  }
  static void MoveToEnd(T* instance) {
    Remove(instance);
    allInstance.emplace_back(instance);
  }

  static void ChooseInstance() {
    std::erase_if(allInstance, [](const engine::Ref<T>& r) {
      T* instance = r.Get();
      return instance == nullptr || instance->gameObject() == nullptr;
    });
    if (allInstance.empty()) return;
    g_instance = allInstance.back();
    g_gameObject.Reset();
  }

  inline static std::vector<engine::Ref<T>> allInstance;
  inline static engine::Ref<T> g_instance;
  inline static engine::Ref<engine::GameObject> g_gameObject;
  inline static const engine::ResetRegistry::Registration resetRegistration_{typeid(T).name(), [] { Clear(); }};
};
