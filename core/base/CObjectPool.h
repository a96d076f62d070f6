#pragma once
// Stack pools of idle objects: they never cap, trim, pre-fill or track what they hand out.
// Objects are held as shared pointers; Release takes the caller's variable and leaves it empty.
// The process-wide pools are one per thread, since a pool takes no lock and table decoding runs on
// worker threads; on the main thread that is the single shared pool.
#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class IObjectPoolObject {
 public:
  virtual ~IObjectPoolObject() = default;
  virtual void OnGet() = 0;
  virtual void OnRelease() = 0;
};

template <typename T>
class CObjectPool {
 public:
  using Ptr = std::shared_ptr<T>;
  using CreateObjectDelegate = std::function<Ptr()>;

  CObjectPool() : m_CreateObjectDelegate(DefaultFactory()) {}
  explicit CObjectPool(CreateObjectDelegate createObjectDelegate)
      : m_CreateObjectDelegate(createObjectDelegate ? std::move(createObjectDelegate) : DefaultFactory()) {}
  virtual ~CObjectPool() = default;

  Ptr Get() {
    Ptr obj;
    if (m_Stack.empty()) {
      obj = m_CreateObjectDelegate();
    } else {
      obj = std::move(m_Stack.back());
      m_Stack.pop_back();
    }
    if constexpr (std::is_base_of_v<IObjectPoolObject, T>) {
      if (obj) obj->OnGet();
    }
    return obj;
  }

  int32_t Count() const { return static_cast<int32_t>(m_Stack.size()); }

  // An empty variable is ignored: there is nothing to keep.
  void Release(Ptr& element) {
    if (!element) return;
    if constexpr (std::is_base_of_v<IObjectPoolObject, T>) element->OnRelease();
    m_Stack.push_back(std::move(element));
    element = nullptr;
  }

  void ReleaseAll() { m_Stack.clear(); }

 private:
  static const CreateObjectDelegate& DefaultFactory() {
    static const CreateObjectDelegate factory = [] { return std::make_shared<T>(); };
    return factory;
  }

  std::vector<Ptr> m_Stack;
  CreateObjectDelegate m_CreateObjectDelegate;
};

template <typename T>
class CStaticObjectPool : public CObjectPool<T> {
 public:
  explicit CStaticObjectPool(typename CObjectPool<T>::CreateObjectDelegate f) : CObjectPool<T>(std::move(f)) {}

  // The first call's factory rules for the thread's lifetime; later arguments are ignored.
  static CStaticObjectPool& GetPool(typename CObjectPool<T>::CreateObjectDelegate createObjectDelegate = nullptr) {
    thread_local std::unique_ptr<CStaticObjectPool> instance;
    if (!instance) instance = std::make_unique<CStaticObjectPool>(std::move(createObjectDelegate));
    return *instance;
  }
};

namespace pool_detail {
template <typename Container>
class StaticContainerPool {
 public:
  using Ptr = std::shared_ptr<Container>;
  static Ptr Get() { return GetPool().Get(); }
  // Clears the container (its storage is kept), pools it and empties the variable.
  static void Release(Ptr& toRelease) {
    if (!toRelease) return;
    toRelease->clear();
    GetPool().Release(toRelease);
  }
  static void ReleaseAll() { GetPool().ReleaseAll(); }
  static CObjectPool<Container>& GetPool() {
    thread_local CObjectPool<Container> s_Pool;
    return s_Pool;
  }
};
}  // namespace pool_detail

template <typename T>
class CStaticListPool : public pool_detail::StaticContainerPool<std::vector<T>> {
  using Base = pool_detail::StaticContainerPool<std::vector<T>>;

 public:
  using Base::Get;
  // A pooled list holding the items of copyFrom in index order.
  static typename Base::Ptr Get(const std::vector<T>& copyFrom) {
    auto list = Base::Get();
    list->insert(list->end(), copyFrom.begin(), copyFrom.end());
    return list;
  }
};

template <typename T, typename R, typename Hash = std::hash<T>>
class CStaticDictionaryPool : public pool_detail::StaticContainerPool<std::unordered_map<T, R, Hash>> {};

class CHashSet {
 public:
  template <typename T, typename H, typename E>
  static std::vector<T> ToArray(const std::unordered_set<T, H, E>& hashSet) {
    return std::vector<T>(hashSet.begin(), hashSet.end());
  }
};
