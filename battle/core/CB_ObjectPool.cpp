/*
 * Recycles battle objects through one idle queue per key. A request pops the front of the queue or
 * instantiates the template, then hands the component an identity made of key, pool and component;
 * the component uses it later to find its way back to the same queue. Lookups are binary searches,
 * so code that writes Pools directly has to sort it before the next lookup.
 */
#include "battle/core/CB_ObjectPool.h"

#include <algorithm>

#include "assets/CAssetLoader.h"
#include "core/base/CLog.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"

CLIENT_REGISTER_COMPONENT(CB_ObjectPoolComponent);

namespace {
// A cross-cast, since the interface does not derive from Component; it gives null for a component
// that is not pooled.
IB_ObjectPoolObject* PoolObjectOf(engine::Component* c) { return dynamic_cast<IB_ObjectPoolObject*>(c); }

// Used when filling in advance, where no requested type is known: the first pooled component on
// the object is taken.
IB_ObjectPoolObject* PoolObjectOn(engine::GameObject* go) {
  for (engine::Component* c : go->GetComponents<engine::Component>())
    if (auto* p = PoolObjectOf(c)) return p;
  return nullptr;
}
}  // namespace

void CB_ObjectPool::CPoolObjectIdentity::ReturnToPool() const {
  CB_ObjectPool* pool = ObjectPool.Get();
  engine::Component* obj = PoolObj.Get();
  if (pool && obj)
    if (auto* p = PoolObjectOf(obj)) pool->ReturnToPool(p, *this);
}

// Entries with equal keys keep their relative order, and Entry then finds the first of them.
void CB_ObjectPool::SortPoollist() {
  std::stable_sort(Pools.begin(), Pools.end(), [](const CPoolData& a, const CPoolData& b) { return a.key < b.key; });
}

// Made on first need and remembered in PoolSpace. If the node has been destroyed since, a new one
// is made.
engine::Transform* CB_ObjectPool::ParkingNode() {
  if (engine::Transform* t = PoolSpace.Get()) return t;
  if (!gameObject()) return nullptr;
  engine::GameObject* space = engine::GameObject::Create("PoolSpace");
  space->transform()->SetParent(transform(), false);
  space->SetActive(false);
  PoolSpace = engine::Ref<engine::Transform>(space->transform());
  return space->transform();
}

// Inserting at the lower bound keeps the order, for example "Drop" before "drop". The reference
// points into the vector, so it lasts only until another key is inserted.
CB_ObjectPool::CPoolData& CB_ObjectPool::Entry(const std::string& key) {
  auto it = std::lower_bound(Pools.begin(), Pools.end(), key, [](const CPoolData& d, const std::string& k) { return d.key < k; });
  if (it != Pools.end() && it->key == key) return *it;
  CPoolData made;
  made.key = key;
  return *Pools.insert(it, std::move(made));
}

void CB_ObjectPool::AddPoolPrefab(const std::string& key, std::shared_ptr<const engine::ObjectTemplate> prefab) {
  Entry(key).Prefab = std::move(prefab);
}

void CB_ObjectPool::SpawnPool() {
  SortPoollist();
  for (CPoolData& entry : Pools) {
    if (!entry.Prefab) entry.Prefab = CAssetLoader::GetAsset<engine::ObjectTemplate>(entry.key);
    // Missing is not set here, so the first request for this key still tries the loader once more.
    if (!entry.Prefab) continue;
    for (int32_t i = 0; i < entry.ObjectCountOnStart; ++i) {
      engine::GameObject* copy = entry.Prefab->Instantiate(ParkingNode());
      IB_ObjectPoolObject* p = copy ? PoolObjectOn(copy) : nullptr;
      if (!p) {
        CLog::Error("Object pool " + entry.key + ": the template carries no pooled component");
        if (copy) engine::Object::Destroy(copy);
        // Further copies of the same template would fail alike, so one error per entry is enough.
        break;
      }
      entry.Pool.push_back(engine::Ref<engine::Component>(dynamic_cast<engine::Component*>(p)));
    }
  }
}

// The untyped half of RequestObjectById. componentOf picks the requested type on a new copy only;
// an idle object comes back as the component it was stored as.
engine::Component* CB_ObjectPool::Take(const std::string& id, engine::Component* (*componentOf)(engine::GameObject*)) {
  CPoolData& entry = Entry(id);
  engine::Component* obj = nullptr;
  // Objects destroyed by someone else while idle are passed over.
  while (!obj && !entry.Pool.empty()) {
    obj = entry.Pool.front().Get();
    entry.Pool.pop_front();
  }
  if (!obj) {
    // The flag counts only while there is no template, so a key that failed once works again after
    // AddPoolPrefab.
    if (!entry.Prefab && entry.Missing) return nullptr;
    if (!entry.Prefab) entry.Prefab = CAssetLoader::GetAsset<engine::ObjectTemplate>(entry.key);
    if (!entry.Prefab) {
      entry.Missing = true;
      return nullptr;
    }
    engine::GameObject* copy = entry.Prefab->Instantiate(ParkingNode());
    if (!copy) return nullptr;
    obj = componentOf(copy);
    if (!obj || !PoolObjectOf(obj)) {
      CLog::Error("Object pool " + id + ": the template carries no component of the requested pooled kind");
      // The copy already sits under the parking node and would stay there unused.
      engine::Object::Destroy(copy);
      return nullptr;
    }
  }
  IB_ObjectPoolObject* p = PoolObjectOf(obj);
  if (!p) return nullptr;
  p->OnSpawnedByFromPool(CPoolObjectIdentity{id, engine::Ref<CB_ObjectPool>(this), engine::Ref<engine::Component>(obj)});
  return obj;
}

void CB_ObjectPool::ReturnToPool(IB_ObjectPoolObject* poolObject, const CPoolObjectIdentity& identity) {
  auto* c = dynamic_cast<engine::Component*>(poolObject);
  if (!c) return;
  CPoolData& entry = Entry(identity.Key);
  // A duplicate is dropped before the object is notified, so OnReturnedToPool runs once per actual
  // return.
  if (std::any_of(entry.Pool.begin(), entry.Pool.end(), [&](const engine::Ref<engine::Component>& r) { return r.Get() == c; }))
    return;
  poolObject->OnReturnedToPool(this);
  entry.Pool.push_back(engine::Ref<engine::Component>(c));
}

void CB_ObjectPoolComponent::OnReturnedToPool(CB_ObjectPool* pool) {
  IsAlive = false;
  if (pool && transform()) transform()->SetParent(pool->ParkingNode(), true);
}

void CB_ObjectPoolComponent::OnSpawnedByFromPool(const CB_ObjectPool::CPoolObjectIdentity& poolIdentity) {
  IsAlive = true;
  _poolIdentity = poolIdentity;
  // Leaving the inactive parking node is what brings the object back into play.
  if (transform()) transform()->SetParent(nullptr, true);
}

void CB_ObjectPoolComponent::ReturnToPool() {
  IsAlive = false;
  if (!_poolIdentity.ObjectPool) return;
  const CB_ObjectPool::CPoolObjectIdentity identity = _poolIdentity;
  // Cleared before the return, so a second call stops at the check above; the local copy still
  // carries the pool for this one. The next hand-out writes a whole new identity.
  _poolIdentity.ObjectPool = engine::Ref<CB_ObjectPool>();
  identity.ReturnToPool();
}
