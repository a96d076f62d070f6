#pragma once
// Pools of short-lived battle objects (damage numbers, action previews, drop icons, effects) keyed
// by the asset id of their template. Idle objects are parked under the pool's PoolSpace node and
// handed out again oldest first; the pool never destroys what it made, so it grows to the most
// objects of a key in use at once. Pooled objects carry a component derived from
// CB_ObjectPoolComponent, which knows where it came from.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"

namespace engine {
class ObjectTemplate;
}

class CB_ObjectPool;

// A pooled object: told when it leaves a pool and when it is back.
class IB_ObjectPoolObject;

class CB_ObjectPool : public engine::MonoBehaviour {
 public:
  // Where a handed-out object came from.
  struct CPoolObjectIdentity {
    std::string Key;
    engine::Ref<CB_ObjectPool> ObjectPool;
    engine::Ref<engine::Component> PoolObj;
    // Gives PoolObj back to ObjectPool under this identity (nothing when either is gone).
    void ReturnToPool() const;
  };

  // One key's entry.
  struct CPoolData {
    std::string key;
    std::shared_ptr<const engine::ObjectTemplate> Prefab;
    int32_t ObjectCountOnStart = 1;
    // The idle objects, oldest first.
    std::deque<engine::Ref<engine::Component>> Pool;
    // The key names no template: asked once, not again at every request.
    bool Missing = false;
  };

  // The node idle objects are parked under. When the scene sets none, the pool makes an inactive
  // child of its own object for it, so that idle objects stay out of play (no updates, no drawing)
  // until they are handed out again.
  engine::Ref<engine::Transform> PoolSpace;
  // Sorted by key, ordinally (letter case counts).
  std::vector<CPoolData> Pools;

  void SortPoollist();
  // Makes each entry's start count of copies in advance (loading a missing template by its key
  // through the asset loader); the copies start idle and are not told they came back.
  void SpawnPool();
  // An object of the pool `id` as T: the oldest idle one, or a new copy of the template (loaded by
  // the key when missing). Null when the template cannot be had or does not carry a T.
  template <class T>
  T* RequestObjectById(const std::string& id) {
    engine::Component* c = Take(id, [](engine::GameObject* go) -> engine::Component* { return go->GetComponent<T>(); });
    return c ? dynamic_cast<T*>(c) : nullptr;
  }
  // Tells the object it is back and appends it to the idle list of identity.Key; an object that is
  // already idle there is not added twice.
  void ReturnToPool(IB_ObjectPoolObject* poolObject, const CPoolObjectIdentity& identity);
  void AddPoolPrefab(const std::string& key, std::shared_ptr<const engine::ObjectTemplate> prefab);

  // The entry of the key, made (with the defaults) at its sorted place when there is none.
  CPoolData& Entry(const std::string& key);
  engine::Transform* ParkingNode();

 private:
  engine::Component* Take(const std::string& id, engine::Component* (*componentOf)(engine::GameObject*));
};

class IB_ObjectPoolObject {
 public:
  virtual ~IB_ObjectPoolObject() = default;
  virtual void OnSpawnedByFromPool(const CB_ObjectPool::CPoolObjectIdentity& poolIdentity) = 0;
  virtual void OnReturnedToPool(CB_ObjectPool* pool) = 0;
};

// The component a pooled object carries; pooled views derive from it and call these bases.
class CB_ObjectPoolComponent : public engine::MonoBehaviour, public IB_ObjectPoolObject {
 public:
  // True while the object is in use.
  bool IsAlive = false;

  // Not alive, parked under the pool's node with its world position kept.
  void OnReturnedToPool(CB_ObjectPool* pool) override;
  // Alive, remembers where it came from and moves to its scene's top level.
  void OnSpawnedByFromPool(const CB_ObjectPool::CPoolObjectIdentity& poolIdentity) override;
  // Back to the pool it came from, once: a second call does nothing more.
  void ReturnToPool();
  const CB_ObjectPool::CPoolObjectIdentity& PoolIdentity() const { return _poolIdentity; }

 private:
  CB_ObjectPool::CPoolObjectIdentity _poolIdentity;
};
