#pragma once
// Lenient readers over a data object read from a section's JSON text, for the inventory writers
// whose login sections hold thousands of entries: the section is parsed once with the data
// object's own reader (several times faster than a general JSON model) and read over it. A
// member of the wrong kind reads as its default and an entry that is no object is the caller's
// to skip or read as empty; nothing throws past Parse. The strict readers that refuse a whole
// object are in net/SectionCson.h.
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/cson/CSON.h"

namespace section_lenient {

using EType = CSON::Element::EElementType;

// The section's JSON object, or none when the text is no JSON object or nests too deep.
inline CSON::CSONPtr Parse(std::string_view json) {
  try {
    return CSON::FromJSON(json);
  } catch (const std::exception&) {
    return nullptr;
  }
}

// The number of an element, or none when it holds no number. The data object keeps a number
// beyond 32 bits as its decimal text: such a text reads as its number, a text of a number that
// fits 32 bits stays a text (a number sent as text is no number here). A fraction is truncated
// toward zero unless integers only are asked for, when it is no number.
inline std::optional<int64_t> NumberOf(const CSON::Element* e, bool integersOnly = false) {
  if (!e) return std::nullopt;
  switch (e->ElementType()) {
    case EType::INTEGER: return e->RawInt();
    case EType::FLOAT: {
      if (integersOnly) return std::nullopt;
      // Beyond the 64-bit range it saturates rather than overflow.
      const double d = e->RawFloat();
      if (d != d) return std::nullopt;
      if (d >= 9.2e18) return std::numeric_limits<int64_t>::max();
      if (d <= -9.2e18) return std::numeric_limits<int64_t>::min();
      return static_cast<int64_t>(d);
    }
    case EType::STRING: {
      if (e->StringIsNull()) return std::nullopt;
      const std::string_view text = e->RawString();
      int64_t v = 0;
      const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
      if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
      if (v >= std::numeric_limits<int32_t>::min() + 1LL && v <= std::numeric_limits<int32_t>::max() - 1LL) return std::nullopt;
      return v;
    }
    default: return std::nullopt;
  }
}

// The member of the key as it stands (null included), or none when absent.
inline const CSON::Element* Find(const CSON& o, const char* key) {
  const int32_t i = o.IndexOfKey(key);
  return i < 0 ? nullptr : o.Elements()[static_cast<size_t>(i)].get();
}

template <class T>
T Number(const CSON& o, const char* key, T fallback) {
  const auto v = NumberOf(Find(o, key));
  return v ? static_cast<T>(*v) : fallback;
}

inline std::string TextOf(const CSON::Element* e) {
  return e && e->ElementType() == EType::STRING && !e->StringIsNull() ? std::string(e->RawString()) : std::string();
}

inline bool BoolOf(const CSON::Element* e) { return e && e->ElementType() == EType::BOOLEAN && e->Boolean(); }
inline bool Bool(const CSON& o, const char* key) { return BoolOf(Find(o, key)); }

inline bool IsKind(const CSON::Element* e, EType type) { return e && e->ElementType() == type; }

// The nested object of an element of the kind, or none (an element of that kind may hold no
// object when it is empty: the callers read both alike, unless they test IsKind).
inline CSON* NestedOf(const CSON::Element* e, EType type) { return IsKind(e, type) ? e->RawObject().get() : nullptr; }

inline bool IsNull(const CSON::Element* e) {
  return !e || e->ElementType() == EType::NONE || (e->ElementType() == EType::STRING && e->StringIsNull());
}

// The rows of a table member (a header row of names, then rows of values) as a list of
// objects keyed by those names, or none when it is no table or holds only its header. The
// values are moved out of the table.
inline CSON::CSONPtr TableRows(const CSON::Element* member) {
  CSON* table = NestedOf(member, EType::ARRAY);
  if (!table || table->Count() <= 1) return nullptr;
  return CSON::CSONTableToCSON(*table);
}

// Appends the entries of a list that are objects, each read by read (given the entry's object,
// which an empty object may lack); entries of another kind are skipped.
template <class Entry, class Read>
void ReadObjects(const CSON* list, std::vector<Entry>& out, Read read) {
  if (!list) return;
  out.reserve(out.size() + list->Elements().size());
  for (const auto& e : list->Elements())
    if (IsKind(e.get(), EType::OBJECT)) out.push_back(read(e->RawObject().get()));
}

}  // namespace section_lenient
