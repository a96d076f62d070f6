#pragma once
// Name tables of enumerations: the one way game code turns member names read from data into
// values and back. An enumeration gets a table by specialising EnumNameTable:
//
//   template <> struct EnumNameTable<EColor> {
//     static constexpr EnumEntry<EColor> entries[] = {{EColor::Red, "Red"}, {EColor::Blue, "Blue"}};
//     static constexpr bool flags = false;  // true: a value may combine members bit by bit
//   };
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

template <class E>
struct EnumEntry {
  E value;
  std::string_view name;
};

template <class E>
struct EnumNameTable;  // specialised per enumeration

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNameTable<E>::entries; };

namespace enumnames {

template <class E>
constexpr bool IsFlags() {
  if constexpr (requires { EnumNameTable<E>::flags; }) return EnumNameTable<E>::flags;
  else return false;
}

// The member of exactly this name (case-sensitive), or nothing.
template <NamedEnum E>
std::optional<E> Parse(std::string_view name) {
  for (const auto& e : EnumNameTable<E>::entries)
    if (e.name == name) return e.value;
  return std::nullopt;
}

// The name of a single member, or nothing.
template <NamedEnum E>
std::optional<std::string_view> NameOf(E value) {
  for (const auto& e : EnumNameTable<E>::entries)
    if (e.value == value) return e.name;
  return std::nullopt;
}

// The text of a value: the member name; for a flags enumeration a combination of
// members as their names joined by ", " (in ascending value order); else the number.
template <class E>
std::string Text(E value) {
  using U = std::underlying_type_t<E>;
  if constexpr (NamedEnum<E>) {
    if (auto n = NameOf(value)) return std::string(*n);
    if constexpr (IsFlags<E>()) {
      using UU = std::make_unsigned_t<U>;
      UU rest = static_cast<UU>(value);
      if (rest != 0) {
        // Pick members from the largest value down, as the runtime does, then list ascending.
        std::string parts[64];
        int count = 0;
        while (rest != 0) {
          const EnumEntry<E>* best = nullptr;
          for (const auto& e : EnumNameTable<E>::entries) {
            UU v = static_cast<UU>(e.value);
            if (v != 0 && (v & rest) == v && (!best || v > static_cast<UU>(best->value))) best = &e;
          }
          if (!best || count == 64) break;
          parts[count++] = std::string(best->name);
          rest = static_cast<UU>(rest & ~static_cast<UU>(best->value));
        }
        if (rest == 0) {
          std::string out;
          for (int i = count - 1; i >= 0; --i) {
            if (!out.empty()) out += ", ";
            out += parts[i];
          }
          return out;
        }
      }
    }
  }
  return std::to_string(static_cast<int64_t>(static_cast<U>(value)));
}

}  // namespace enumnames
