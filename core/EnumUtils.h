#pragma once
// Names of enumeration members: the declared name and the serialised name(s) of each member, from
// a table that each enumeration provides by specialising EnumMemberTable:
//
//   template <> struct EnumMemberTable<EColor> {
//     static const std::vector<EnumMember<EColor>>& Members() {
//       static const std::vector<EnumMember<EColor>> m = {{EColor::Red, "Red", {"red"}}, ...};
//       return m;
//     }
//   };
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

template <class E>
struct EnumMember {
  E value;
  std::string_view name;                       // the declared name
  std::vector<std::string_view> serialised;    // its serialised (wire) names: exactly one expected
};

template <class E>
struct EnumMemberTable;  // specialised per enumeration

struct EnumUtils {
  // The member whose serialised name equals the text exactly, searching in the order of the
  // members' values; the zero value when none matches. A member inspected without exactly one
  // serialised name raises std::logic_error.
  template <class E>
  static E ToEnum(std::string_view text) {
    for (const EnumMember<E>* m : ByValue<E>()) {
      if (Serialised(*m) == text) return m->value;
    }
    return E{};
  }
  // The serialised name of the member with the value; std::invalid_argument when none has it.
  template <class E>
  static std::string ToEnumString(E value) {
    for (const auto& m : EnumMemberTable<E>::Members())
      if (m.value == value) return std::string(Serialised(m));
    throw std::invalid_argument("The value names no member of the enumeration.");
  }
  // The declared name, or null when the value names no member.
  template <class E>
  static std::optional<std::string> ToStringName(E value) {
    for (const auto& m : EnumMemberTable<E>::Members())
      if (m.value == value) return std::string(m.name);
    return std::nullopt;
  }

 private:
  template <class E>
  static std::string_view Serialised(const EnumMember<E>& m) {
    if (m.serialised.size() != 1)
      throw std::logic_error("Enumeration member " + std::string(m.name) + " must carry exactly one serialised name.");
    return m.serialised.front();
  }
  template <class E>
  static std::vector<const EnumMember<E>*> ByValue() {
    std::vector<const EnumMember<E>*> members;
    for (const auto& m : EnumMemberTable<E>::Members()) members.push_back(&m);
    std::stable_sort(members.begin(), members.end(), [](auto* a, auto* b) { return a->value < b->value; });
    return members;
  }
};

struct CEnumHelper {
  // True and the member when the text is exactly a member's declared name; else false and zero.
  template <class E>
  static bool TryParse(std::string_view text, E& result) {
    for (const auto& m : EnumMemberTable<E>::Members()) {
      if (m.name == text) {
        result = m.value;
        return true;
      }
    }
    result = E{};
    return false;
  }
};
