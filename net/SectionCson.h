#pragma once
// Strict readers over a data object read from a section's JSON text, for the writers whose
// sections are large enough that the data object's own reader (several times faster than a
// general JSON model) matters: a member of the wrong kind throws BadSection, which the writer
// catches, logs and refuses the whole object on; a missing or null member reads as its empty
// value. The data object holds a number beyond 32 bits as its decimal text, so such a number
// is no integer here.
#include <cstdint>
#include <string>
#include <vector>

#include "core/cson/CSON.h"

namespace section_cson {

using EType = CSON::Element::EElementType;

// A member of the wrong kind: the whole object is refused.
struct BadSection {
  std::string what;
};

// Whether an element stands for a missing or null member.
inline bool IsNull(const CSON::Element* e) {
  return !e || e->ElementType() == EType::NONE || (e->ElementType() == EType::STRING && e->StringIsNull());
}

// The member of the key, or none when it is missing or null.
inline const CSON::Element* Member(const CSON& o, const char* key) {
  const int32_t i = o.IndexOfKey(key);
  if (i < 0) return nullptr;
  const CSON::Element* e = o.Elements()[static_cast<size_t>(i)].get();
  return IsNull(e) ? nullptr : e;
}

inline int32_t IntOf(const CSON::Element& e, const std::string& what) {
  if (e.ElementType() != EType::INTEGER) throw BadSection{what};
  return e.RawInt();
}

inline int32_t Int(const CSON& o, const char* key, int32_t fallback = 0) {
  const CSON::Element* v = Member(o, key);
  return v ? IntOf(*v, std::string(key) + " is no integer") : fallback;
}

// A text member; an integer is taken as its decimal text (times sent either way).
inline std::string TextOf(const CSON::Element& v, const char* key) {
  if (v.ElementType() == EType::STRING) return std::string(v.RawString());
  if (v.ElementType() == EType::INTEGER) return std::to_string(v.RawInt());
  throw BadSection{std::string(key) + " is no text"};
}
inline std::string Text(const CSON& o, const char* key) {
  const CSON::Element* v = Member(o, key);
  return v ? TextOf(*v, key) : std::string();
}

// A text member that must be a text.
inline std::string TextOnly(const CSON& o, const char* key) {
  const CSON::Element* v = Member(o, key);
  if (!v) return std::string();
  if (v->ElementType() != EType::STRING) throw BadSection{std::string(key) + " is no text"};
  return std::string(v->RawString());
}

inline bool Bool(const CSON& o, const char* key) {
  const CSON::Element* v = Member(o, key);
  if (!v) return false;
  if (v->ElementType() != EType::BOOLEAN) throw BadSection{std::string(key) + " is no boolean"};
  return v->Boolean();
}

// The nested list or object of a member, or none when it is missing or null (an element of
// that kind without its object reads as an empty one, which no reader tells from a missing one).
inline const CSON* Nested(const CSON& o, const char* key, EType type, const char* kind) {
  const CSON::Element* v = Member(o, key);
  if (!v) return nullptr;
  if (v->ElementType() != type) throw BadSection{std::string(key) + " is no " + kind};
  return v->RawObject().get();
}
inline const CSON* Array(const CSON& o, const char* key) { return Nested(o, key, EType::ARRAY, "list"); }
inline const CSON* Object(const CSON& o, const char* key) { return Nested(o, key, EType::OBJECT, "object"); }

// The object of a list entry; what names the entry in the refusal.
inline const CSON& EntryObject(const CSON::ElementPtr& e, const std::string& what) {
  if (!e || e->ElementType() != EType::OBJECT || !e->RawObject()) throw BadSection{what};
  return *e->RawObject();
}

// A list member of 32-bit integers.
inline std::vector<int32_t> Ints(const CSON& o, const char* key) {
  std::vector<int32_t> out;
  const CSON* list = Array(o, key);
  if (!list) return out;
  out.reserve(list->Elements().size());
  const std::string what = std::string(key) + " holds a value that is no integer";
  for (const auto& e : list->Elements()) {
    if (!e) throw BadSection{what};
    out.push_back(IntOf(*e, what));
  }
  return out;
}

}  // namespace section_cson
