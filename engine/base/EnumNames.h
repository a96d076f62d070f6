#pragma once
// Name tables of enumerations: the one way game code turns member names read from data into
// values and back. An enumeration whose texts are its members' own names gets its table from one
// line at namespace scope after it:
//
//   enum class EColor : int32_t { Red = 1, Blue = 2 };
//   CLIENT_ENUM(EColor, Red, Blue);
//
// CLIENT_ENUM_FLAGS does the same for an enumeration whose values may combine members bit by
// bit. An enumeration whose texts differ from its members' names lists its entries by hand:
//
//   template <> struct EnumNameTable<EColor> {
//     static constexpr EnumEntry<EColor> entries[] = {{EColor::Red, "red"}, {EColor::Blue, "blue"}};
//   };
#include <array>
#include <cstddef>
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

namespace enumnames::detail {

// Pairs each value with its name from the comma-separated list of the names as written.
template <class E, size_t N>
constexpr std::array<EnumEntry<E>, N> Entries(const std::array<E, N>& values, std::string_view names) {
  std::array<EnumEntry<E>, N> out{};
  size_t at = 0;
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  for (size_t i = 0; i < N; ++i) {
    while (at < names.size() && (blank(names[at]) || names[at] == ',')) ++at;
    size_t end = at;
    while (end < names.size() && !blank(names[end]) && names[end] != ',') ++end;
    out[i] = {values[i], names.substr(at, end - at)};
    at = end;
  }
  return out;
}

// True when every name is a plain identifier: a member written as E::A or with a value would
// otherwise become a wrong text.
template <class E, size_t N>
constexpr bool PlainNames(const std::array<EnumEntry<E>, N>& entries) {
  for (const auto& e : entries) {
    if (e.name.empty()) return false;
    for (char c : e.name)
      if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

}  // namespace enumnames::detail

// The name table of E: each listed member under its own name.
#define CLIENT_ENUM(E, ...)                                                          \
  template <>                                                                        \
  struct EnumNameTable<E> {                                                          \
    static constexpr auto entries = CLIENT_ENUM_ENTRIES_(E, __VA_ARGS__);            \
    static_assert(::enumnames::detail::PlainNames(entries), "list the members by name only"); \
  }

// The same for an enumeration whose values combine members bit by bit.
#define CLIENT_ENUM_FLAGS(E, ...)                                                    \
  template <>                                                                        \
  struct EnumNameTable<E> {                                                          \
    static constexpr auto entries = CLIENT_ENUM_ENTRIES_(E, __VA_ARGS__);            \
    static_assert(::enumnames::detail::PlainNames(entries), "list the members by name only"); \
    static constexpr bool flags = true;                                              \
  }

#define CLIENT_ENUM_ENTRIES_(E, ...) \
  ::enumnames::detail::Entries([] { using enum E; return std::array{__VA_ARGS__}; }(), #__VA_ARGS__)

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
