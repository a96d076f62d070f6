// The record mapping of CSON: included at the end of core/cson/CSON.h. Records declare their
// members with engine/base/RecordFields.h; these templates walk them.
#pragma once
#include "engine/base/RecordFields.h"

// A record that finishes its own mapping: handed the whole source object after its members are
// read, and the target object after its members are written.
class ICSONReadiable {
 public:
  virtual ~ICSONReadiable() = default;
  virtual void FromCSON(CSON& cson) = 0;
  virtual void ToCSON(CSON& cson) = 0;
};

// Marker of record types that are prepared at start-up. Member tables are compile-time data
// here, so the marker only documents intent.
class ICSONPreCache {};

namespace csonmap {

// A parameter object: a shared handle, or a row's object kept as its stored bytes until read.
template <class T>
concept DataObject = std::is_same_v<T, std::shared_ptr<CSON>> || std::is_same_v<T, KeptParam>;
// A reference to an asset the loader provides (read only, from ASSET elements).
template <class T>
concept AssetRef = record::Shared<T> && CSONAssetType<record::PointeeOf<T>>;
// The kinds a CSON element holds as one value.
template <class T>
concept Scalar = record::ScalarOf<T, record::ScalarKind::Int32, record::ScalarKind::Float, record::ScalarKind::Bool,
                                  record::ScalarKind::Text, record::ScalarKind::OptionalText,
                                  record::ScalarKind::CompactText> ||
                 std::is_same_v<T, CGridUnit> || std::is_same_v<T, CGridVector>;

using EType = CSON::Element::EElementType;

template <class T>
void WriteScalar(CSON::Element& e, const T& v) {
  if constexpr (std::is_same_v<T, int32_t>) e.Int(v);
  else if constexpr (std::is_same_v<T, float>) e.Float(v);
  else if constexpr (std::is_same_v<T, bool>) e.Boolean(v);
  else if constexpr (std::is_same_v<T, std::string>) e.String(std::optional<std::string>(v));
  else if constexpr (std::is_same_v<T, std::optional<std::string>>) e.String(v);
  else if constexpr (record::OptionalText<T>) e.String(v.str());
  else if constexpr (record::CompactText<T>) e.String(std::optional<std::string>(v.str()));
  else if constexpr (std::is_same_v<T, CGridUnit>) e.GridUnit(v);
  else if constexpr (std::is_same_v<T, CGridVector>) e.GridVector(v);
}

template <class T>
T ReadScalar(const CSON::Element& e) {
  if constexpr (std::is_same_v<T, int32_t>) return e.Int();
  else if constexpr (std::is_same_v<T, float>) return e.Float();
  else if constexpr (std::is_same_v<T, bool>) return e.Boolean();
  else if constexpr (std::is_same_v<T, std::string>) return e.String().value_or(std::string());
  else if constexpr (record::OptionalText<T>) return T(e.String());
  else if constexpr (record::CompactText<T>) return T(e.String().value_or(std::string()));
  else if constexpr (std::is_same_v<T, CGridUnit>) return e.GridUnit();
  else if constexpr (std::is_same_v<T, CGridVector>) return e.GridVector();
}

template <class E>
std::optional<E> EnumFromElement(const CSON::Element& e) {
  if constexpr (NamedEnum<E>) {
    if (e.ElementType() == EType::STRING && !e.StringIsNull()) return enumnames::Parse<E>(e.RawString());
  }
  return std::nullopt;
}

template <class T> void WriteRecord(CSON& out, const T& obj);
template <class V> void WriteItems(CSON& out, const V& items);
template <class T> void ReadRecord(CSON& cson, T& obj);
template <class A> A ReadArray(CSON& cson);
template <class L> void ReadList(CSON& cson, L& list);

// An item of an array or list, stored at index i. Returns false when the item is left out.
template <class T>
bool WriteItem(CSON& out, int32_t i, const T& v) {
  if constexpr (Scalar<T>) {
    WriteScalar(*out.Item(i), v);
  } else if constexpr (record::Enum<T>) {
    out.Item(i)->String(enumnames::Text(v));
  } else if constexpr (DataObject<T>) {
    if (!v) return false;
    out.Item(i)->Object(v->Clone());
  } else if constexpr (record::Sequence<T>) {
    auto nested = std::make_shared<CSON>();
    WriteItems(*nested, v);
    out.Item(i)->Array(nested);
  } else if constexpr (record::SharedRecord<T>) {
    if (!v) return false;
    auto nested = std::make_shared<CSON>();
    WriteRecord(*nested, *v);
    out.Item(i)->Object(nested);
  } else {
    return false;  // value records and everything else are not written
  }
  return true;
}

template <class V>
void WriteItems(CSON& out, const V& items) {
  for (size_t i = 0; i < items.size(); ++i) WriteItem(out, static_cast<int32_t>(i), items[i]);
}

template <class T>
void WriteMember(CSON& out, std::string_view key, const T& v) {
  if constexpr (Scalar<T>) {
    WriteScalar(*out.Item(key), v);
  } else if constexpr (record::Enum<T>) {
    out.SetString(key, enumnames::Text(v));
  } else if constexpr (DataObject<T>) {
    out.SetObject(key, v ? v->Clone() : std::make_shared<CSON>());
  } else if constexpr (record::Sequence<T>) {
    auto nested = std::make_shared<CSON>();
    WriteItems(*nested, v);
    out.SetArray(key, nested);
  } else if constexpr (record::SharedRecord<T>) {
    if (!v) return;
    auto nested = std::make_shared<CSON>();
    WriteRecord(*nested, *v);
    out.SetObject(key, nested);
  }
  // value records, 64-bit numbers, doubles and other kinds are not written
}

template <class T>
void WriteRecord(CSON& out, const T& obj) {
  record::VisitFields(obj, [&](const auto& field, const auto& member) {
    if (field.Ignored()) return;
    WriteMember(out, field.key, member);
  });
  if constexpr (std::is_base_of_v<ICSONReadiable, T>) const_cast<T&>(obj).ToCSON(out);
}

// An array item read from element e (array rules).
template <class T>
T ReadArrayItem(CSON::Element& e) {
  if constexpr (Scalar<T>) {
    return ReadScalar<T>(e);
  } else if constexpr (record::Enum<T>) {
    return EnumFromElement<T>(e).value_or(T{});
  } else if constexpr (DataObject<T>) {
    return e.Object()->Clone();
  } else if constexpr (record::FixedArray<T>) {
    return ReadArray<T>(*e.Array());
  } else if constexpr (record::List<T>) {
    T list;
    ReadList(*e.Array(), list);
    return list;
  } else if constexpr (record::SharedRecord<T>) {
    if (e.ElementType() != EType::OBJECT) return nullptr;
    auto r = std::make_shared<record::PointeeOf<T>>();
    ReadRecord(*e.Object(), *r);
    return r;
  } else if constexpr (record::Record<T>) {
    T r{};
    if (e.ElementType() == EType::OBJECT) ReadRecord(*e.Object(), r);
    return r;
  } else if constexpr (AssetRef<T>) {
    if (e.ElementType() != EType::ASSET) return nullptr;
    return e.template GetAsset<record::PointeeOf<T>>();
  } else {
    return T{};
  }
}

template <class A>
A ReadArray(CSON& cson) {
  using T = record::ItemOf<A>;
  A out(static_cast<size_t>(cson.Count()));
  for (int32_t i = 0; i < cson.Count(); ++i) {
    auto e = cson.Elements()[static_cast<size_t>(i)];
    if (e) out[static_cast<size_t>(i)] = ReadArrayItem<T>(*e);
  }
  return out;
}

template <class L>
void ReadList(CSON& cson, L& list) {
  using T = record::ItemOf<L>;
  // Items are dropped from the front, so the last ones are the ones kept for reuse.
  size_t n = static_cast<size_t>(cson.Count());
  if (list.size() > n) list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(list.size() - n));
  // Value i goes to item i when the list has one, else to the end: a skipped element leaves
  // the old item at its index, and later values move up only when the list is extended.
  size_t at = 0;
  auto put = [&](T&& v) {
    if (at < list.size())
      list[at] = std::move(v);
    else
      list.push_back(std::move(v));
  };
  for (size_t i = 0; i < n; ++i) {
    at = i;
    auto eptr = cson.Elements()[i];
    if (!eptr) continue;
    CSON::Element& e = *eptr;
    if constexpr (record::Enum<T>) {
      if (auto v = EnumFromElement<T>(e)) put(T(*v));
    } else if constexpr (record::List<T>) {
      if (at < list.size()) {
        ReadList(*e.Array(), list[at]);
      } else {
        T fresh;
        ReadList(*e.Array(), fresh);
        put(std::move(fresh));
      }
    } else if constexpr (record::SharedRecord<T>) {
      if (e.ElementType() == EType::NONE) {
        put(T(nullptr));
      } else if (e.ElementType() == EType::OBJECT) {
        T target = at < list.size() ? list[at] : nullptr;
        if (!target) target = std::make_shared<record::PointeeOf<T>>();
        ReadRecord(*e.Object(), *target);
        put(std::move(target));
      }
    } else if constexpr (record::Record<T>) {
      if (e.ElementType() == EType::NONE) {
        put(T{});
      } else if (e.ElementType() == EType::OBJECT) {
        T r{};
        ReadRecord(*e.Object(), r);
        put(std::move(r));
      }
    } else if constexpr (AssetRef<T>) {
      if (e.ElementType() == EType::ASSET)
        if (auto asset = e.template GetAsset<record::PointeeOf<T>>()) put(std::move(asset));
    } else {
      put(ReadArrayItem<T>(e));
    }
  }
}

template <class T>
void ReadMember(CSON& cson, std::string_view key, bool reuse, T& m) {
  if constexpr (std::is_same_v<T, int32_t>) {
    m = cson.GetInt(key, 0);
  } else if constexpr (std::is_same_v<T, int64_t>) {
    // A long value is kept as an integer when it fits and as its decimal text otherwise.
    m = cson.Elements()[static_cast<size_t>(cson.IndexOfKey(key))]->Long();
  } else if constexpr (std::is_same_v<T, std::string> || record::OptionalText<T>) {
    m = cson.GetString(key).value_or(std::string());
  } else if constexpr (record::CompactText<T>) {
    m.assign(cson.GetString(key).value_or(std::string()));
  } else if constexpr (std::is_same_v<T, float>) {
    m = cson.GetFloat(key, 0.0f);
  } else if constexpr (std::is_same_v<T, CGridUnit>) {
    m = cson.GetGridUnit(key, CGridUnit::zero());
  } else if constexpr (std::is_same_v<T, CGridVector>) {
    m = cson.GetGridVector(key, CGridVector::zero());
  } else if constexpr (std::is_same_v<T, bool>) {
    m = cson.GetBoolean(key, false);
  } else if constexpr (record::Enum<T>) {
    const auto& e = *cson.Elements()[static_cast<size_t>(cson.IndexOfKey(key))];
    if (e.ElementType() == EType::INTEGER)
      m = static_cast<T>(e.RawInt());
    else if (auto v = EnumFromElement<T>(e))
      m = *v;
  } else if constexpr (DataObject<T>) {
    const auto& e = *cson.Elements()[static_cast<size_t>(cson.IndexOfKey(key))];
    if ((e.ElementType() == EType::OBJECT || e.ElementType() == EType::ARRAY) && e.RawObject())
      m = e.RawObject()->Clone();
  } else if constexpr (record::FixedArray<T>) {
    m = ReadArray<T>(*cson.GetArray(key));
  } else if constexpr (record::List<T>) {
    if (reuse) {
      ReadList(*cson.GetArray(key), m);
    } else {
      T fresh;
      ReadList(*cson.GetArray(key), fresh);
      m = std::move(fresh);
    }
  } else if constexpr (record::SharedRecord<T>) {
    const auto& e = *cson.Elements()[static_cast<size_t>(cson.IndexOfKey(key))];
    if (e.ElementType() != EType::OBJECT) return;
    auto nested = cson.GetObject(key);
    T target = reuse ? m : nullptr;
    if (!target) target = std::make_shared<record::PointeeOf<T>>();
    ReadRecord(*nested, *target);
    m = std::move(target);
  } else if constexpr (record::Record<T>) {
    const auto& e = *cson.Elements()[static_cast<size_t>(cson.IndexOfKey(key))];
    if (e.ElementType() != EType::OBJECT) return;
    T fresh{};
    ReadRecord(*cson.GetObject(key), fresh);
    m = std::move(fresh);
  } else if constexpr (AssetRef<T>) {
    const auto& e = *cson.Elements()[static_cast<size_t>(cson.IndexOfKey(key))];
    if (e.ElementType() != EType::ASSET) return;
    if (auto asset = e.template GetAsset<record::PointeeOf<T>>()) m = std::move(asset);
  }
  // other kinds are not mapped
}

template <class T>
void ReadRecord(CSON& cson, T& obj) {
  record::VisitFields(obj, [&](const auto& field, auto& member) {
    if (field.Ignored()) return;
    if (cson.IndexOfKey(field.key) < 0) return;  // absent: the member keeps its value
    ReadMember(cson, field.key, field.ReuseValue(), member);
  });
  if constexpr (std::is_base_of_v<ICSONReadiable, T>) obj.FromCSON(cson);
}

}  // namespace csonmap

template <class T>
CSON::CSONPtr CSON::FromObject(const T& obj) {
  auto out = std::make_shared<CSON>();
  csonmap::WriteRecord(*out, obj);
  return out;
}

template <class T>
CSON::CSONPtr CSON::FromObject(const std::shared_ptr<T>& obj) {
  if (!obj) return std::make_shared<CSON>();
  return FromObject(*obj);
}

template <class V>
CSON::CSONPtr CSON::FromGenericList(const std::vector<V>& list, CSONPtr cson) {
  if (!cson) cson = std::make_shared<CSON>();
  csonmap::WriteItems(*cson, list);
  return cson;
}

template <class T>
std::shared_ptr<T> CSON::ToObject(CSON& cson, std::shared_ptr<T> objectToAssign) {
  if (!objectToAssign) objectToAssign = std::make_shared<T>();
  csonmap::ReadRecord(cson, *objectToAssign);
  return objectToAssign;
}

template <class T>
void CSON::ToObject(CSON& cson, T& objectToAssign) {
  csonmap::ReadRecord(cson, objectToAssign);
}
