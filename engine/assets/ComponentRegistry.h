#pragma once
// The component types that templates and scenes name: a factory by type name (the family
// "component") and, per type, how its fields are read from a template through its member
// declaration, how it is copied, and how its references to other objects of a tree are bound.
//
// A component joins with one line beside it, after its member declaration:
//
//   class CoinView : public engine::MonoBehaviour {
//    public:
//     int32_t amount = 0;
//     engine::Ref<engine::GameObject> label;           // an object of the same tree, by path
//     engine::AssetRef<engine::SpriteAsset> icon;      // an asset, by id
//     static constexpr auto Fields() {
//       return record::FieldList{CLIENT_FIELD(CoinView, amount), CLIENT_FIELD(CoinView, label),
//                         CLIENT_FIELD(CoinView, icon)};
//     }
//   };
//   CLIENT_REGISTER_COMPONENT(CoinView);
//
// Fields hold scalars, enumerations (by member name or number), vectors, rectangles and colours
// (as lists of numbers), nested records, lists, asset references (an id) and object references (a
// path of names from the tree's root, "." for the root itself; empty for none). An object
// reference may be a component's own field, an item of its list, or lie inside its nested records
// and lists of records ("TransitionData[1].Trs_On"), but not inside a shared record: the copies of
// a component share that record, so no copy could point it into its own tree.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/DataNode.h"
#include "engine/base/EnumNames.h"
#include "engine/base/FactoryRegistry.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"

namespace engine {

// What reading one component's fields found beside the values.
struct ComponentReadContext {
  struct Reference {
    // The member below the component: "field", or a nested one as "list[2].inner".
    std::string field;
    int32_t index = -1;  // the item of a list of references; -1 for a single one
    std::string path;    // from the tree's root
  };
  std::vector<Reference> references;
  std::vector<std::string> assetIds;
  // "field: reason" (a nested field as "outer.inner") when reading failed.
  std::string error;
  // While a component's field is read: where the value being read lies below the component, and
  // whether an object reference may stand there (not in a data asset, not in a shared record).
  std::string at;
  bool referencesAllowed = false;
};

class ComponentRegistry {
 public:
  struct Type {
    std::string name;
    std::type_index type;
    std::unique_ptr<Component> (*clone)(const Component&);
    bool (*read)(Component&, const DataNode& fields, ComponentReadContext&);
    // Points the reference field (item index of a list, -1 for one) at the target object.
    bool (*bind)(Component&, std::string_view field, int32_t index, GameObject* target);
    // Re-points every object reference through map (objects the map gives null for are left as they are).
    void (*remap)(Component&, const std::function<GameObject*(GameObject*)>& map);
  };

  static ComponentRegistry& Instance();

  // The makers by type name.
  FactoryRegistry<std::unique_ptr<Component>>& factory() { return factory_; }

  template <class T>
  bool Register(std::string_view name);

  // The type of that name or null.
  const Type* Find(std::string_view name) const;
  // The type of a component's class or null.
  const Type* FindByType(std::type_index type) const;
  // A new component of the named type, or null (logged) when no type has the name.
  std::unique_ptr<Component> Create(std::string_view name) const { return factory_.Create(name); }

 private:
  bool Add(Type type);

  FactoryRegistry<std::unique_ptr<Component>> factory_{"component"};
  mutable std::mutex mutex_;
  std::map<std::string, std::unique_ptr<Type>, std::less<>> byName_;
  std::unordered_map<std::type_index, const Type*> byType_;
};

namespace componentfields {

template <class T>
struct IsRef : std::false_type {};
template <class U>
struct IsRef<Ref<U>> : std::true_type {
  using Target = U;
};

template <class U>
Ref<U> Resolve(GameObject* go) {
  if (!go) return Ref<U>();
  if constexpr (std::is_same_v<U, GameObject> || std::is_same_v<U, Object>) {
    return Ref<U>(go);
  } else if constexpr (std::is_base_of_v<Transform, U>) {
    return Ref<U>(dynamic_cast<U*>(go->transform()));
  } else {
    return Ref<U>(go->GetComponent<U>());
  }
}

// The game object a reference points into, or null.
template <class U>
GameObject* OwnerOf(const Ref<U>& ref) {
  U* target = ref.Get();
  if (!target) return nullptr;
  if constexpr (std::is_same_v<U, GameObject>) {
    return target;
  } else if constexpr (std::is_same_v<U, Object>) {
    if (auto* go = dynamic_cast<GameObject*>(target)) return go;
    if (auto* c = dynamic_cast<Component*>(target)) return c->gameObject();
    return nullptr;
  } else {
    return target->gameObject();
  }
}

bool ReadFloats(const DataNode& n, float* out, size_t count, std::string& error);

template <class T>
bool ReadValue(const DataNode& n, T& out, ComponentReadContext& ctx, std::string& error);

template <class R>
bool ReadRecord(const DataNode& n, R& obj, ComponentReadContext& ctx, std::string& error) {
  if (n.IsNull()) return true;
  if (!n.IsMap()) {
    error = ": expected a map of fields";
    return false;
  }
  for (const auto& entry : n.entries()) {
    // Named, not a structured binding: lambdas cannot capture bindings in every compiler we build with.
    const auto& key = entry.first;
    const auto& value = entry.second;
    bool found = false, ok = true;
    std::string inner;
    const size_t atLength = ctx.at.size();
    if (ctx.referencesAllowed) ctx.at.append(".").append(key);
    record::VisitFields(obj, [&](const auto& f, auto& member) -> bool {
      if (f.Ignored() || f.key != key) return false;
      found = true;
      ok = ReadValue(value, member, ctx, inner);
      return true;
    });
    ctx.at.resize(atLength);
    if (!found) {
      error = "." + key + ": no such field";
      return false;
    }
    if (!ok) {
      error = "." + key + inner;
      return false;
    }
  }
  return true;
}

template <class T>
bool ReadValue(const DataNode& n, T& out, ComponentReadContext& ctx, std::string& error) {
  if constexpr (std::is_same_v<T, bool>) {
    if (n.AsBool(out)) return true;
    error = ": expected true or false";
    return false;
  } else if constexpr (std::is_enum_v<T>) {
    if (n.IsScalar()) {
      if constexpr (NamedEnum<T>) {
        if (auto v = enumnames::Parse<T>(n.text())) {
          out = *v;
          return true;
        }
      }
      int64_t v = 0;
      if (n.AsInt64(v) && v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
        out = static_cast<T>(v);
        return true;
      }
    }
    error = ": not a member name or number of the enumeration";
    return false;
  } else if constexpr (std::is_integral_v<T>) {
    int64_t v = 0;
    if (n.AsInt64(v) && v >= static_cast<int64_t>(std::numeric_limits<T>::min()) &&
        (v < 0 || static_cast<uint64_t>(v) <= static_cast<uint64_t>(std::numeric_limits<T>::max()))) {
      out = static_cast<T>(v);
      return true;
    }
    error = ": expected a whole number in range";
    return false;
  } else if constexpr (std::is_floating_point_v<T>) {
    double v = 0;
    if (n.AsDouble(v) && (std::is_same_v<T, double> || std::fabs(v) <= std::numeric_limits<float>::max())) {
      out = static_cast<T>(v);
      return true;
    }
    error = ": expected a number";
    return false;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (n.IsNull()) {
      out.clear();
      return true;
    }
    if (n.IsScalar()) {
      out = n.text();
      return true;
    }
    error = ": expected a text";
    return false;
  } else if constexpr (record::CompactText<T>) {
    if (n.IsNull()) {
      out.clear();
      return true;
    }
    if (n.IsScalar()) {
      out.assign(n.text());
      return true;
    }
    error = ": expected a text";
    return false;
  } else if constexpr (record::OptionalText<T>) {
    if (n.IsNull()) {
      out.reset();
      return true;
    }
    if (n.IsScalar()) {
      out = n.text();
      return true;
    }
    error = ": expected a text";
    return false;
  } else if constexpr (std::is_same_v<T, Vector2>) {
    float v[2];
    if (!ReadFloats(n, v, 2, error)) return false;
    out = Vector2(v[0], v[1]);
    return true;
  } else if constexpr (std::is_same_v<T, Vector3>) {
    float v[3];
    if (!ReadFloats(n, v, 3, error)) return false;
    out = Vector3(v[0], v[1], v[2]);
    return true;
  } else if constexpr (std::is_same_v<T, Color>) {
    float v[4] = {0, 0, 0, 1};
    if (n.IsList() && n.items().size() == 3) {
      if (!ReadFloats(n, v, 3, error)) return false;
    } else if (!ReadFloats(n, v, 4, error)) {
      return false;
    }
    out = Color(v[0], v[1], v[2], v[3]);
    return true;
  } else if constexpr (std::is_same_v<T, Rect>) {
    float v[4];
    if (!ReadFloats(n, v, 4, error)) return false;
    out = Rect(v[0], v[1], v[2], v[3]);
    return true;
  } else if constexpr (IsAssetRef<T>::value) {
    if (n.IsNull()) {
      out.id.clear();
      return true;
    }
    if (!n.IsScalar()) {
      error = ": expected an asset id";
      return false;
    }
    out.id = n.text();
    if (!out.id.empty()) ctx.assetIds.push_back(out.id);
    return true;
  } else if constexpr (IsRef<T>::value) {
    // Bound when the tree is made, to the object at the path.
    out.Reset();
    if (!ctx.referencesAllowed) {
      error = ": an object reference may only stand in a component's fields, outside shared records";
      return false;
    }
    if (n.IsNull() || (n.IsScalar() && n.text().empty())) return true;
    if (!n.IsScalar()) {
      error = ": expected the path of an object";
      return false;
    }
    ctx.references.push_back({ctx.at, -1, n.text()});
    return true;
  } else if constexpr (record::Sequence<T>) {
    using Item = record::ItemOf<T>;
    if (n.IsNull()) {
      out.clear();
      return true;
    }
    if (!n.IsList()) {
      error = ": expected a list";
      return false;
    }
    if constexpr (IsRef<Item>::value) {
      out.clear();
      if (!ctx.referencesAllowed) {
        error = ": an object reference may only stand in a component's fields, outside shared records";
        return false;
      }
      out.resize(n.items().size());
      for (size_t i = 0; i < n.items().size(); ++i) {
        const DataNode& item = n.items()[i];
        if (item.IsNull() || (item.IsScalar() && item.text().empty())) continue;
        if (!item.IsScalar()) {
          error = "[" + std::to_string(i) + "]: expected the path of an object";
          return false;
        }
        ctx.references.push_back({ctx.at, static_cast<int32_t>(i), item.text()});
      }
      return true;
    } else {
      out.clear();
      out.resize(n.items().size());
      const size_t atLength = ctx.at.size();
      for (size_t i = 0; i < n.items().size(); ++i) {
        std::string inner;
        if (ctx.referencesAllowed) ctx.at.append("[").append(std::to_string(i)).append("]");
        const bool read = ReadValue(n.items()[i], out[i], ctx, inner);
        ctx.at.resize(atLength);
        if (!read) {
          error = "[" + std::to_string(i) + "]" + inner;
          return false;
        }
      }
      return true;
    }
  } else if constexpr (record::SharedRecord<T>) {
    if (n.IsNull()) {
      out.reset();
      return true;
    }
    if (!out) out = record::MakeShared<T>();
    const bool allowed = ctx.referencesAllowed;
    ctx.referencesAllowed = false;
    const bool read = ReadRecord(n, *out, ctx, error);
    ctx.referencesAllowed = allowed;
    return read;
  } else if constexpr (record::Record<T>) {
    return ReadRecord(n, out, ctx, error);
  } else {
    static_assert(sizeof(T) == 0, "a template field of a kind templates cannot read");
    return false;
  }
}

// Errors are written as the path below the field ("", ".inner", "[2].x") and ": reason".

// A component's own field: object references in it are taken here, to be bound when the tree is
// made.
template <class M>
bool ReadOwnField(const DataNode& n, M& member, std::string_view key, ComponentReadContext& ctx, std::string& error) {
  ctx.at.assign(key);
  ctx.referencesAllowed = true;
  const bool read = ReadValue(n, member, ctx, error);
  ctx.referencesAllowed = false;
  ctx.at.clear();
  return read;
}

template <class T>
bool ReadComponent(Component& c, const DataNode& fields, ComponentReadContext& ctx) {
  T& obj = static_cast<T&>(c);
  if (fields.IsNull()) return true;
  if (!fields.IsMap()) {
    ctx.error = "fields: expected a map";
    return false;
  }
  for (const auto& entry : fields.entries()) {
    const auto& key = entry.first;
    const auto& value = entry.second;
    bool found = false, ok = true;
    std::string error;
    if constexpr (record::Record<T>) {
      record::VisitFields(obj, [&](const auto& f, auto& member) -> bool {
        if (f.Ignored() || f.key != key) return false;
        found = true;
        ok = ReadOwnField(value, member, key, ctx, error);
        return true;
      });
    }
    if (!found && key == "enabled") {
      if constexpr (std::is_base_of_v<Behaviour, T>) {
        bool on = true;
        found = true;
        ok = value.AsBool(on);
        if (ok) obj.enabled(on);
        else error = ": expected true or false";
      }
    }
    if (!found) {
      ctx.error = key + ": no such field";
      return false;
    }
    if (!ok) {
      ctx.error = key + error;
      return false;
    }
  }
  return true;
}

// Whether a value of the type can hold an object reference: a reference, a list of them, or a
// record or list of records with one inside (shared records never do). Records nest at most
// kRefDepth deep for the search, which also ends the search in a record that holds itself.
inline constexpr int kRefDepth = 8;

template <class Ptr>
struct FieldValue;
template <class M, class C>
struct FieldValue<M C::*> {
  using type = M;
};
template <class M>
struct FieldValue<M*> {
  using type = M;
};

template <class T, int Depth = kRefDepth>
constexpr bool HoldsRef();

template <class List, int Depth>
struct ListHoldsRef : std::false_type {};
template <class... Owners, class... Ptrs, int Depth>
struct ListHoldsRef<record::FieldList<record::Field<Owners, Ptrs>...>, Depth>
    : std::bool_constant<(HoldsRef<std::remove_cv_t<typename FieldValue<Ptrs>::type>, Depth - 1>() || ...)> {};

template <class T, int Depth>
constexpr bool HoldsRef() {
  if constexpr (Depth <= 0) {
    return false;
  } else if constexpr (IsRef<T>::value) {
    return true;
  } else if constexpr (record::Sequence<T>) {
    return HoldsRef<record::ItemOf<T>, Depth>();
  } else if constexpr (record::Record<T> && !record::SharedRecord<T>) {
    return ListHoldsRef<std::remove_cv_t<decltype(record::kFields<T>)>, Depth>::value;
  } else {
    return false;
  }
}

// Points the reference at rest below member ("", ".inner", "[2].inner"; index for an item of a
// list of references) at the target; false when no such reference lies there.
template <class M>
bool BindAt(M& member, std::string_view rest, int32_t index, GameObject* target);

template <class R>
bool BindInRecord(R& obj, std::string_view path, int32_t index, GameObject* target) {
  const size_t end = path.find_first_of(".[");
  const std::string_view key = path.substr(0, end);
  const std::string_view tail = end == std::string_view::npos ? std::string_view() : path.substr(end);
  bool bound = false;
  record::VisitFields(obj, [&](const auto& f, auto& member) -> bool {
    if (f.key != key) return false;
    bound = BindAt(member, tail, index, target);
    return true;
  });
  return bound;
}

template <class M>
bool BindAt(M& member, std::string_view rest, int32_t index, GameObject* target) {
  if constexpr (IsRef<M>::value) {
    if (!rest.empty() || index >= 0) return false;
    member = Resolve<typename IsRef<M>::Target>(target);
    return true;
  } else if constexpr (record::Sequence<M>) {
    using Item = record::ItemOf<M>;
    if constexpr (IsRef<Item>::value) {
      if (!rest.empty() || index < 0 || static_cast<size_t>(index) >= member.size()) return false;
      member[static_cast<size_t>(index)] = Resolve<typename IsRef<Item>::Target>(target);
      return true;
    } else if constexpr (HoldsRef<Item>()) {
      const size_t close = rest.find(']');
      if (rest.size() < 3 || rest.front() != '[' || close == std::string_view::npos) return false;
      size_t i = 0;
      for (char ch : rest.substr(1, close - 1)) {
        if (ch < '0' || ch > '9' || i > member.size()) return false;
        i = i * 10 + static_cast<size_t>(ch - '0');
      }
      if (i >= member.size()) return false;
      return BindAt(member[i], rest.substr(close + 1), index, target);
    } else {
      return false;
    }
  } else if constexpr (record::Record<M> && HoldsRef<M>()) {
    if (rest.size() < 2 || rest.front() != '.') return false;
    return BindInRecord(member, rest.substr(1), index, target);
  } else {
    return false;
  }
}

template <class T>
bool BindReference(Component& c, std::string_view field, int32_t index, GameObject* target) {
  if constexpr (record::Record<T>) {
    return BindInRecord(static_cast<T&>(c), field, index, target);
  } else {
    return false;
  }
}

// Re-points every object reference in the member, nested ones included.
template <class M>
void RemapAt(M& member, const std::function<GameObject*(GameObject*)>& map) {
  if constexpr (IsRef<M>::value) {
    if (GameObject* mapped = map(OwnerOf(member))) member = Resolve<typename IsRef<M>::Target>(mapped);
  } else if constexpr (record::Sequence<M>) {
    if constexpr (HoldsRef<record::ItemOf<M>>())
      for (auto& item : member) RemapAt(item, map);
  } else if constexpr (record::Record<M> && HoldsRef<M>()) {
    record::VisitFields(member, [&](const auto&, auto& inner) { RemapAt(inner, map); });
  }
}

template <class T>
void RemapReferences(Component& c, const std::function<GameObject*(GameObject*)>& map) {
  if constexpr (record::Record<T>) {
    record::VisitFields(static_cast<T&>(c), [&](const auto&, auto& member) { RemapAt(member, map); });
  }
}

}  // namespace componentfields

template <class T>
bool ComponentRegistry::Register(std::string_view name) {
  static_assert(std::is_base_of_v<Component, T>, "a component type");
  static_assert(std::is_copy_constructible_v<T>, "template components are copied when a template is instantiated");
  static_assert(!std::is_base_of_v<Transform, T>, "transforms are an object's own part of a template");
  if (!factory_.template Register<T>(name)) return false;
  return Add(Type{std::string(name), std::type_index(typeid(T)),
                  [](const Component& c) -> std::unique_ptr<Component> {
                    return std::make_unique<T>(static_cast<const T&>(c));
                  },
                  &componentfields::ReadComponent<T>, &componentfields::BindReference<T>,
                  &componentfields::RemapReferences<T>});
}

}  // namespace engine

// Registers a component type under its own name, or under the given one.
#define CLIENT_REGISTER_COMPONENT(Type) CLIENT_REGISTER_COMPONENT_AS(Type, #Type)
#define CLIENT_REGISTER_COMPONENT_AS(Type, typeName)                                                   \
  namespace {                                                                                          \
  [[maybe_unused]] const bool CLIENT_REGISTER_CAT_(clientComponent_, __COUNTER__) =                    \
      ::engine::ComponentRegistry::Instance().Register<Type>(typeName);                                \
  }                                                                                                    \
  static_assert(true)
