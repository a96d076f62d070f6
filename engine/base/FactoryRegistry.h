#pragma once
// Factories by type name: one registry per family (buffs, actions, pages, template components...),
// filled by one registration line beside each class. A family is a function returning its
// registry:
//
//   engine::FactoryRegistry<std::shared_ptr<CB_Buff>>& BuffFactory() {
//     static engine::FactoryRegistry<std::shared_ptr<CB_Buff>> registry("buff");
//     return registry;
//   }
//
// and a class joins it with one line at namespace scope in its source file:
//
//   CLIENT_REGISTER_TYPE(BuffFactory(), CB_Buff_Poison);            // under "CB_Buff_Poison"
//   CLIENT_REGISTER_TYPE_AS(BuffFactory(), CB_Buff_Poison, "Poison");
//
// BuffFactory().Create("Poison") then makes one; a name nothing registered is logged and yields
// null. Products are std::shared_ptr or std::unique_ptr of the family's base; makers get the
// arguments the family names after the product type (FactoryRegistry<Product, Args...>).
//
// A registration runs while the program starts. Its line must sit in an object file that is
// linked: in a static library, a source file that nothing else references is left out, and its
// registrations with it. The line may also sit in the class's header: registering the same maker
// under the same name again is harmless.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/Debug.h"

namespace engine {

template <class Product, class... Args>
class FactoryRegistry {
 public:
  using Maker = Product (*)(Args...);

  // family: what the log calls the products ("buff", "page").
  explicit FactoryRegistry(std::string family) : family_(std::move(family)) {}
  FactoryRegistry(const FactoryRegistry&) = delete;
  FactoryRegistry& operator=(const FactoryRegistry&) = delete;

  // Adds the maker under the type name. A name already taken by another maker is refused and
  // logged (the first maker stays); the same maker again is accepted.
  bool Register(std::string_view typeName, Maker maker) {
    std::lock_guard lock(mutex_);
    auto [it, added] = makers_.try_emplace(std::string(typeName), maker);
    if (added || it->second == maker) return true;
    Debug::LogError(family_ + " type \"" + std::string(typeName) + "\" is registered twice; the first stays");
    return false;
  }

  // Adds T under the type name, made from the family's arguments.
  template <class T>
  bool Register(std::string_view typeName) {
    return Register(typeName, &Make<T>);
  }

  // A new product of the named type, or null (logged as an error) when no type has the name.
  Product Create(std::string_view typeName, Args... args) const {
    Maker maker = Find(typeName);
    if (!maker) {
      Debug::LogError("no " + family_ + " type named \"" + std::string(typeName) + "\"");
      return Product{};
    }
    return maker(std::forward<Args>(args)...);
  }

  bool Contains(std::string_view typeName) const { return Find(typeName) != nullptr; }

  // The maker registered under the type name, or null; quiet, for a caller that handles an
  // unknown name itself and would otherwise look the name up twice (Contains, then Create).
  Maker MakerOf(std::string_view typeName) const { return Find(typeName); }

  // The registered names in ascending order.
  std::vector<std::string> TypeNames() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    names.reserve(makers_.size());
    for (const auto& [name, maker] : makers_) names.push_back(name);
    return names;
  }

  const std::string& Family() const { return family_; }

  template <class T>
  static Product Make(Args... args) {
    if constexpr (requires { typename Product::deleter_type; })
      return std::make_unique<T>(std::forward<Args>(args)...);
    else
      return std::make_shared<T>(std::forward<Args>(args)...);
  }

 private:
  Maker Find(std::string_view typeName) const {
    std::lock_guard lock(mutex_);
    auto it = makers_.find(typeName);
    return it == makers_.end() ? nullptr : it->second;
  }

  std::string family_;
  mutable std::mutex mutex_;
  std::map<std::string, Maker, std::less<>> makers_;
};

}  // namespace engine

#define CLIENT_REGISTER_CAT2_(a, b) a##b
#define CLIENT_REGISTER_CAT_(a, b) CLIENT_REGISTER_CAT2_(a, b)

// Registers Type in the family under its own name.
#define CLIENT_REGISTER_TYPE(family, Type) CLIENT_REGISTER_TYPE_AS(family, Type, #Type)

// Registers Type in the family under the given name.
#define CLIENT_REGISTER_TYPE_AS(family, Type, typeName)                                              \
  namespace {                                                                                        \
  [[maybe_unused]] const bool CLIENT_REGISTER_CAT_(clientRegistered_, __COUNTER__) =                 \
      (family).Register<Type>(typeName);                                                             \
  }                                                                                                  \
  static_assert(true)
