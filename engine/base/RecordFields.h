#pragma once
// One declaration of a record's members, read by every mapping that fills records from data or
// writes them out (the CSON mapping, the protocol-buffer codec of the design tables, the content
// compiler's YAML reader, object templates). A record lists each member once:
//
//   struct CUnitInfo {
//     int32_t Level = 0;
//     std::string name;
//     static constexpr auto Fields() {
//       return record::FieldList{CLIENT_FIELD(CUnitInfo, Level).Key("lv").Number(1),
//                                CLIENT_FIELD(CUnitInfo, name).Number(2)};
//     }
//   };
//
// A member's key is its C++ name unless .Key() renames it; .Number() gives the protocol-buffer
// field number of a stored record, .Mark() its markers. A mapping walks the members with
// record::VisitFields(obj, visitor) and sorts their values with the traits below, so every
// mapping agrees on what a list, an array, a nested record or a scalar is. A derived record adds
// its own members to its base's with record::Concat(Base::Fields(), record::FieldList{...}).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <type_traits>
#include <vector>

#include "engine/base/CompactString.h"
#include "engine/base/RecordExtension.h"
#include "engine/base/SmallList.h"

// The declaration of one member whose key is its own name; a pointer to a class-wide (static)
// member works the same way.
#define CLIENT_FIELD(Owner, member) ::record::Member<Owner>(#member, &Owner::member)

namespace record {

// Markers of a member.
enum Marker : uint32_t {
  kNoMarker = 0,
  kIgnore = 1 << 0,   // neither written nor read by the mappings
  kNoReuse = 1 << 1,  // reading into an existing record builds this nested record or list anew
};

// A member's declaration. Owner is the record type; Ptr a pointer to data member, or a plain
// pointer for a class-wide (static) member.
template <class Owner, class Ptr>
struct Field {
  std::string_view key;  // the key the mappings use
  int32_t number = 0;    // protocol-buffer field number; 0 when the record is not stored
  uint32_t markers = kNoMarker;
  Ptr ptr;

  constexpr Field Key(std::string_view serialName) const {
    Field f = *this;
    f.key = serialName;
    return f;
  }
  constexpr Field Number(int32_t fieldNumber) const {
    Field f = *this;
    f.number = fieldNumber;
    return f;
  }
  constexpr Field Mark(uint32_t m) const {
    Field f = *this;
    f.markers |= m;
    return f;
  }
  constexpr bool Ignored() const { return (markers & kIgnore) != 0; }
  constexpr bool ReuseValue() const { return (markers & kNoReuse) == 0; }

  decltype(auto) Get(Owner& obj) const {
    if constexpr (std::is_member_object_pointer_v<Ptr>)
      return (obj.*ptr);
    else
      return (*ptr);
  }
  decltype(auto) Get(const Owner& obj) const {
    if constexpr (std::is_member_object_pointer_v<Ptr>)
      return (obj.*ptr);
    else
      return static_cast<const std::remove_pointer_t<Ptr>&>(*ptr);
  }
};

// A member of Owner (or of a base of Owner): Member<Owner>("key", &Owner::value).
template <class Owner, class M, class C>
  requires std::is_base_of_v<C, Owner>
constexpr Field<Owner, M C::*> Member(std::string_view key, M C::*ptr) {
  return {key, 0, kNoMarker, ptr};
}

// A class-wide member: Member<Owner>("key", &Owner::s_value).
template <class Owner, class M>
constexpr Field<Owner, M*> Member(std::string_view key, M* ptr) {
  return {key, 0, kNoMarker, ptr};
}

// The members of one record, in declaration order. Hundreds of records each declare a list, and
// every translation unit that reads them builds each list: a plain aggregate of slots costs the
// compiler far less than a std::tuple, whose constructors are each guarded by constraints.
template <std::size_t I, class F>
struct FieldSlot {
  F field;
};

namespace detail {
template <class Seq, class... Fs>
struct FieldSlots;
template <std::size_t... Is, class... Fs>
struct FieldSlots<std::index_sequence<Is...>, Fs...> : FieldSlot<Is, Fs>... {
  constexpr explicit FieldSlots(const Fs&... fs) : FieldSlot<Is, Fs>{fs}... {}
};
}  // namespace detail

template <class... Fs>
struct FieldList : detail::FieldSlots<std::index_sequence_for<Fs...>, Fs...> {
  static constexpr std::size_t size = sizeof...(Fs);
  constexpr FieldList(const Fs&... fs) : detail::FieldSlots<std::index_sequence_for<Fs...>, Fs...>(fs...) {}
};
template <class... Fs>
FieldList(Fs...) -> FieldList<Fs...>;

// The I-th member declaration of a list.
template <std::size_t I, class F>
constexpr const F& Get(const FieldSlot<I, F>& slot) {
  return slot.field;
}

// Calls fn(field...) with every declaration of the list.
template <class Fn, class... Fs>
constexpr decltype(auto) Apply(Fn&& fn, const FieldList<Fs...>& list) {
  return [&]<std::size_t... Is>(std::index_sequence<Is...>) -> decltype(auto) {
    return fn(static_cast<const FieldSlot<Is, Fs>&>(list).field...);
  }(std::index_sequence_for<Fs...>{});
}

// The lists one after the other: a derived record's members after its base's.
template <class... As>
constexpr auto Concat(const FieldList<As...>& a) {
  return a;
}
template <class... As, class... Bs, class... Rest>
constexpr auto Concat(const FieldList<As...>& a, const FieldList<Bs...>& b, const Rest&... rest) {
  auto joined = Apply(
      [&](const As&... as) {
        return Apply([&](const Bs&... bs) { return FieldList<As..., Bs...>(as..., bs...); }, b);
      },
      a);
  return Concat(joined, rest...);
}

template <class T>
concept Record = requires { T::Fields(); };

// The member declaration of a record, made once per type.
template <Record T>
inline constexpr auto kFields = T::Fields();

namespace detail {
template <class Obj, class Visitor, class F>
bool VisitOne(Obj& obj, Visitor& visitor, const F& field) {
  if constexpr (std::is_same_v<decltype(visitor(field, field.Get(obj))), bool>) {
    return visitor(field, field.Get(obj));
  } else {
    visitor(field, field.Get(obj));
    return false;
  }
}
}  // namespace detail

// Calls visitor(field, member) for every declared member, in declaration order; member is a
// reference to the member itself (const for a const record). A visitor that returns bool ends the
// walk at the first member it returns true for; VisitFields then returns true.
template <class T, class Visitor>
  requires Record<std::remove_const_t<T>>
bool VisitFields(T& obj, Visitor&& visitor) {
  return Apply([&](const auto&... f) { return (detail::VisitOne(obj, visitor, f) || ...); },
               kFields<std::remove_const_t<T>>);
}

// An array member: fixed in length once read (a new array of the source's length), unlike a
// list (std::vector), which is refilled in place.
template <class T>
struct Array : std::vector<T> {
  using std::vector<T>::vector;
};

// ---- what kind of value a member holds ----

template <class T>
struct SequenceTraits {
  static constexpr bool list = false;
  static constexpr bool array = false;
};
template <class U, class A>
struct SequenceTraits<std::vector<U, A>> {
  static constexpr bool list = true;
  static constexpr bool array = false;
  using Item = U;
};
template <class U>
struct SequenceTraits<engine::SmallList<U>> {
  static constexpr bool list = true;
  static constexpr bool array = false;
  using Item = U;
};
template <class U>
struct SequenceTraits<Array<U>> {
  static constexpr bool list = false;
  static constexpr bool array = true;
  using Item = U;
};

template <class T>
concept List = SequenceTraits<T>::list;  // std::vector, engine::SmallList
template <class T>
concept FixedArray = SequenceTraits<T>::array;  // record::Array
template <class T>
concept Sequence = List<T> || FixedArray<T>;
template <Sequence T>
using ItemOf = typename SequenceTraits<T>::Item;

// A shared member: std::shared_ptr, or a handle of one pointer (engine/base/SharedHandle.h) that
// adds its own traits. Make() gives a new object with one owner.
template <class T>
struct SharedTraits : std::false_type {};
template <class U>
struct SharedTraits<std::shared_ptr<U>> : std::true_type {
  using Item = U;
  static std::shared_ptr<U> Make() { return std::make_shared<U>(); }
};

template <class T>
concept Shared = SharedTraits<T>::value;
template <Shared T>
using PointeeOf = typename SharedTraits<T>::Item;
template <class T>
concept SharedRecord = Shared<T> && Record<PointeeOf<T>>;

// A new, default-made object for a shared member of kind T.
template <Shared T>
T MakeShared() {
  return SharedTraits<T>::Make();
}

template <class T>
// A text or none: std::optional<std::string>, or its 16-byte form OptionalCompactString.
concept OptionalText = std::is_same_v<T, std::optional<std::string>> || std::is_same_v<T, OptionalCompactString>;

template <class T>
concept Enum = std::is_enum_v<T>;

template <class T>
concept CompactText = std::is_same_v<T, CompactString>;

// The scalar kinds: values that every mapping stores as one value of its own. A compact text
// (CompactString, 16 bytes) stores and reads as a text does; rows use it for their texts other
// than the row id, as thousands of rows pay for each member's inline size.
enum class ScalarKind { None, Bool, Int32, Int64, Float, Double, Text, OptionalText, CompactText, Enum };

template <class T>
constexpr ScalarKind ScalarKindOf() {
  if constexpr (std::is_same_v<T, bool>) return ScalarKind::Bool;
  else if constexpr (std::is_same_v<T, int32_t>) return ScalarKind::Int32;
  else if constexpr (std::is_same_v<T, int64_t>) return ScalarKind::Int64;
  else if constexpr (std::is_same_v<T, float>) return ScalarKind::Float;
  else if constexpr (std::is_same_v<T, double>) return ScalarKind::Double;
  else if constexpr (std::is_same_v<T, std::string>) return ScalarKind::Text;
  else if constexpr (OptionalText<T>) return ScalarKind::OptionalText;
  else if constexpr (CompactText<T>) return ScalarKind::CompactText;
  else if constexpr (Enum<T>) return ScalarKind::Enum;
  else return ScalarKind::None;
}

template <class T>
inline constexpr ScalarKind kScalarKind = ScalarKindOf<T>();

// True when T is a scalar of one of the kinds given.
template <class T, ScalarKind... Kinds>
concept ScalarOf = ((kScalarKind<T> == Kinds) || ...);

}  // namespace record
