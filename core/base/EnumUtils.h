#pragma once
// Enumeration helpers over the one name table of engine/base/EnumNames.h. Besides each member's
// declared name, a table may list serialised (wire) names in an optional `serialised` array of
// {value, name} pairs; a member is expected to carry exactly one of them:
//
//   template <> struct EnumNameTable<EColor> {
//     static constexpr EnumEntry<EColor> entries[] = {{EColor::Red, "Red"}, {EColor::Blue, "Blue"}};
//     static constexpr EnumEntry<EColor> serialised[] = {{EColor::Red, "red"}, {EColor::Blue, "blue"}};
//   };
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/EnumNames.h"

struct EnumUtils {
  // The member whose serialised name equals the text exactly, searching in the order of the
  // members' values; the zero value when none matches. A member inspected without exactly one
  // serialised name raises std::logic_error.
  template <class E>
  static E ToEnum(std::string_view text) {
    for (const EnumEntry<E>* m : ByValue<E>()) {
      if (Serialised(*m) == text) return m->value;
    }
    return E{};
  }
  // The serialised name of the member with the value; std::invalid_argument when none has it.
  template <class E>
  static std::string ToEnumString(E value) {
    for (const auto& m : EnumNameTable<E>::entries)
      if (m.value == value) return std::string(Serialised(m));
    throw std::invalid_argument("The value names no member of the enumeration.");
  }
  // The declared name, or null when the value names no member.
  template <class E>
  static std::optional<std::string> ToStringName(E value) {
    if (auto n = enumnames::NameOf(value)) return std::string(*n);
    return std::nullopt;
  }

 private:
  template <class E>
  static std::string_view Serialised(const EnumEntry<E>& m) {
    const std::string_view* found = nullptr;
    int count = 0;
    if constexpr (requires { EnumNameTable<E>::serialised; }) {
      for (const auto& s : EnumNameTable<E>::serialised)
        if (s.value == m.value) {
          found = &s.name;
          ++count;
        }
    }
    if (count != 1)
      throw std::logic_error("Enumeration member " + std::string(m.name) + " must carry exactly one serialised name.");
    return *found;
  }
  template <class E>
  static std::vector<const EnumEntry<E>*> ByValue() {
    std::vector<const EnumEntry<E>*> members;
    for (const auto& m : EnumNameTable<E>::entries) members.push_back(&m);
    std::stable_sort(members.begin(), members.end(), [](auto* a, auto* b) { return a->value < b->value; });
    return members;
  }
};

struct CEnumHelper {
  // True and the member when the text is exactly a member's declared name; else false and zero.
  template <class E>
  static bool TryParse(std::string_view text, E& result) {
    if (auto v = enumnames::Parse<E>(text)) {
      result = *v;
      return true;
    }
    result = E{};
    return false;
  }
};
