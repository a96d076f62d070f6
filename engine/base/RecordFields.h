#pragma once
// One declaration of a record's members, read by every mapping that fills records from data or
// writes them out (the CSON mapping, the JSON utility, the protocol-buffer codec of the design
// tables, object templates). A record lists its members once:
//
//   struct CUnitInfo {
//     int32_t Level = 0;
//     std::string name;
//     static constexpr auto Fields() {
//       return std::tuple{
//           record::Member("Level", &CUnitInfo::Level).Key("lv").Number(1),
//           record::Member("name", &CUnitInfo::name).Number(2),
//       };
//     }
//   };
//
// and a mapping walks them with record::VisitFields(obj, visitor); the visitor is called as
// visitor(field, memberReference) where field carries name, key, field number and markers.
#include <cstdint>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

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
  std::string_view name;
  std::string_view key;  // the key the mappings use; the member's own name unless renamed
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

template <class Owner, class M>
constexpr Field<Owner, M Owner::*> Member(std::string_view name, M Owner::*ptr) {
  return {name, name, 0, kNoMarker, ptr};
}

// A class-wide member: Member<Owner>("name", &Owner::s_value).
template <class Owner, class M>
constexpr Field<Owner, M*> Member(std::string_view name, M* ptr) {
  return {name, name, 0, kNoMarker, ptr};
}

template <class T>
concept Record = requires { T::Fields(); };

// Calls visitor(field, member) for every declared member, in declaration order.
template <Record T, class Visitor>
void VisitFields(T& obj, Visitor&& visitor) {
  std::apply([&](const auto&... f) { (visitor(f, f.Get(obj)), ...); }, T::Fields());
}

template <Record T, class Visitor>
void VisitFields(const T& obj, Visitor&& visitor) {
  std::apply([&](const auto&... f) { (visitor(f, f.Get(obj)), ...); }, T::Fields());
}

// An array member: fixed in length once read (a new array of the source's length), unlike a
// list (std::vector), which is refilled in place.
template <class T>
struct Array : std::vector<T> {
  using std::vector<T>::vector;
};

}  // namespace record
