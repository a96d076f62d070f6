#pragma once
// The protocol-buffer codec of design-table records, driven by each record's member declaration
// (engine/base/RecordFields.h: the member's field number). Texts are length-delimited UTF-8, int32 and
// enumerations varints (negative values in ten bytes), floats fixed 32-bit, booleans varints, nested
// records and CSON parameter objects embedded messages, lists one field per element (packed
// numeric lists are read too). Fields of unknown numbers are kept byte for byte in the record's
// `extensionObject` (when it has one) and written back after the known ones.
//
// Include this only in .cpp files: it brings in libprotobuf.
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/wire_format_lite.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/math/CGridUnit.h"
#include "core/math/CGridVector.h"
#include "core/math/CRotation.h"
#include "core/cson/KeptParam.h"
#include "data/RowPool.h"
#include "engine/base/RecordFields.h"

class CSON;
class CLinearIntLevelCurve;
class CDiscreteLevelCurve;

namespace protorecord {

// Shared records that their table lets go of right after reading are made on the plain heap even
// while the row pool is on, where the room they leave is used again; in a chunk it would stay
// unused as long as the table lives. The units' level curves are such: equal curves are shared
// once a part is read and the copies dropped.
template <class T>
inline constexpr bool kMadeOffPool = false;
template <>
inline constexpr bool kMadeOffPool<CLinearIntLevelCurve> = true;
template <>
inline constexpr bool kMadeOffPool<CDiscreteLevelCurve> = true;

using google::protobuf::io::CodedInputStream;
using google::protobuf::io::CodedOutputStream;
using google::protobuf::internal::WireFormatLite;

// Nesting deeper than this is refused as corrupt.
constexpr int kMaxDepth = 64;

// The CSON parameter objects carry their own stored form (data/ParamObject.cpp).
bool ParseCson(const void* data, int size, std::shared_ptr<CSON>& out);
bool ParseCson(const void* data, int size, KeptParam& out);
void AppendCson(const CSON& cson, std::string& out);
void AppendCson(const KeptParam& param, std::string& out);

// The member kinds that hold a parameter object.
template <class M>
concept ParamObject = std::is_same_v<M, std::shared_ptr<CSON>> || std::is_same_v<M, KeptParam>;

// The kept bytes of a record's `extensionObject`: a RecordExtension, or a plain text.
inline std::string& ExtensionBytes(std::string& kept) { return kept; }
inline std::string& ExtensionBytes(RecordExtension& kept) { return kept.Bytes(); }
inline std::string_view ExtensionView(const std::string& kept) { return kept; }
inline std::string_view ExtensionView(const RecordExtension& kept) { return kept.view(); }

template <class T>
concept Extensible = requires(T& t) {
  { ExtensionBytes(t.extensionObject) } -> std::same_as<std::string&>;
};

// The scalars a field holds as one varint or fixed-width number.
template <class M>
concept IsScalar = record::ScalarOf<M, record::ScalarKind::Int32, record::ScalarKind::Int64, record::ScalarKind::Bool,
                                    record::ScalarKind::Float, record::ScalarKind::Enum>;

template <class M>
constexpr WireFormatLite::WireType WireTypeOf() {
  if constexpr (std::is_same_v<M, float>)
    return WireFormatLite::WIRETYPE_FIXED32;
  else if constexpr (IsScalar<M>)
    return WireFormatLite::WIRETYPE_VARINT;
  else
    return WireFormatLite::WIRETYPE_LENGTH_DELIMITED;
}

template <record::Record T>
bool Decode(CodedInputStream& in, T& obj, int depth);

// The battle's grid values are stored as small messages: a length or a facing as {1: float}, a
// vector as {1: y, 2: x}, y first.
struct StoredFloat {
  float value = 0.0f;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(StoredFloat, value).Number(1)}; }
};
struct StoredGridVector {
  StoredFloat y, x;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(StoredGridVector, y).Number(1), CLIENT_FIELD(StoredGridVector, x).Number(2)};
  }
};
template <class M>
concept GridValue = std::is_same_v<M, CGridUnit> || std::is_same_v<M, CGridVector> || std::is_same_v<M, CRotation>;

// A stored float's message body [p, stop) straight from the bytes when it holds only its fixed
// 32-bit field 1 (the last one winning); false for any other shape.
inline bool QuickStoredFloat(const uint8_t* p, const uint8_t* stop, float& value) {
  while (p != stop) {
    if (*p++ != WireFormatLite::MakeTag(1, WireFormatLite::WIRETYPE_FIXED32) || stop - p < 4) return false;
    uint32_t bits = 0;
    p = CodedInputStream::ReadLittleEndian32FromArray(p, &bits);
    std::memcpy(&value, &bits, sizeof bits);
  }
  return true;
}

// A grid value's small message straight from the buffer when it has the usual shape (one-byte
// lengths, the known fields only): a length or a facing as {1: float} into values[0], a vector as
// {1: {1: y}, 2: {1: x}} into values[0] and values[1]. False, with nothing read, for any other
// shape, which the record reader then takes.
template <class M>
bool ReadGridQuick(CodedInputStream& in, float (&values)[2]) {
  const void* data = nullptr;
  int size = 0;
  if (!in.GetDirectBufferPointer(&data, &size) || size < 1) return false;
  const auto* p = static_cast<const uint8_t*>(data);
  const uint32_t len = p[0];
  if (len >= 0x80 || static_cast<uint32_t>(size - 1) < len) return false;
  const uint8_t* q = p + 1;
  const uint8_t* const stop = q + len;
  float read[2] = {0.0f, 0.0f};
  if constexpr (std::is_same_v<M, CGridVector>) {
    while (q != stop) {
      const uint8_t tag = *q++;
      const int index = tag == WireFormatLite::MakeTag(1, WireFormatLite::WIRETYPE_LENGTH_DELIMITED)   ? 0
                        : tag == WireFormatLite::MakeTag(2, WireFormatLite::WIRETYPE_LENGTH_DELIMITED) ? 1
                                                                                                        : -1;
      if (index < 0 || q == stop) return false;
      const uint32_t n = *q++;
      if (n >= 0x80 || static_cast<uint32_t>(stop - q) < n || !QuickStoredFloat(q, q + n, read[index])) return false;
      q += n;
    }
  } else {
    if (!QuickStoredFloat(q, stop, read[0])) return false;
  }
  values[0] = read[0];
  values[1] = read[1];
  return in.Skip(static_cast<int>(len) + 1);
}

template <class M>
bool ReadOne(CodedInputStream& in, M& m, int depth) {
  if constexpr (std::is_same_v<M, bool>) {
    uint64_t v = 0;
    if (!in.ReadVarint64(&v)) return false;
    m = v != 0;
    return true;
  } else if constexpr (std::is_same_v<M, int64_t>) {
    uint64_t v = 0;
    if (!in.ReadVarint64(&v)) return false;
    m = static_cast<int64_t>(v);
    return true;
  } else if constexpr (std::is_same_v<M, int32_t> || record::Enum<M>) {
    uint32_t v = 0;  // a ten-byte negative value keeps its low 32 bits
    if (!in.ReadVarint32(&v)) return false;
    m = static_cast<M>(static_cast<int32_t>(v));
    return true;
  } else if constexpr (std::is_same_v<M, float>) {
    uint32_t v = 0;
    if (!in.ReadLittleEndian32(&v)) return false;
    std::memcpy(&m, &v, sizeof m);
    return true;
  } else if constexpr (std::is_same_v<M, std::string>) {
    uint32_t len = 0;
    if (!in.ReadVarint32(&len) || len > INT32_MAX) return false;
    // A text whole in the buffer is copied straight from it, as the stream would copy it.
    const void* p = nullptr;
    int avail = 0;
    in.GetDirectBufferPointerInline(&p, &avail);
    if (avail >= static_cast<int>(len)) {
      m.assign(static_cast<const char*>(p), len);
      return in.Skip(static_cast<int>(len));
    }
    return in.ReadString(&m, static_cast<int>(len));
  } else if constexpr (record::OptionalText<M>) {
    std::string s;
    if (!ReadOne(in, s, depth)) return false;
    m = std::move(s);
    return true;
  } else if constexpr (record::CompactText<M>) {
    uint32_t len = 0;
    if (!in.ReadVarint32(&len) || len > INT32_MAX) return false;
    const void* p = nullptr;
    int avail = 0;
    if (in.GetDirectBufferPointer(&p, &avail) && avail >= static_cast<int>(len)) {
      m.assign(std::string_view(static_cast<const char*>(p), len));
      return in.Skip(static_cast<int>(len));
    }
    if (len == 0) {
      m.clear();
      return true;
    }
    std::string s;
    if (!in.ReadString(&s, static_cast<int>(len))) return false;
    m.assign(s);
    return true;
  } else if constexpr (ParamObject<M>) {
    uint32_t len = 0;
    if (!in.ReadVarint32(&len) || len > INT32_MAX) return false;
    const void* p = nullptr;
    int avail = 0;
    if (in.GetDirectBufferPointer(&p, &avail) && avail >= static_cast<int>(len)) {
      if (!ParseCson(p, static_cast<int>(len), m)) return false;
      return in.Skip(static_cast<int>(len));
    }
    std::string bytes;
    if (!in.ReadString(&bytes, static_cast<int>(len))) return false;
    return ParseCson(bytes.data(), static_cast<int>(bytes.size()), m);
  } else if constexpr (GridValue<M>) {
    // Far from the nesting bound the usual shape is read straight from the bytes.
    float values[2] = {0.0f, 0.0f};
    if (depth + 1 < kMaxDepth && ReadGridQuick<M>(in, values)) {
      if constexpr (std::is_same_v<M, CGridVector>)
        m = CGridVector(values[1], values[0]);
      else
        m = M(values[0]);
      return true;
    }
    if constexpr (std::is_same_v<M, CGridVector>) {
      StoredGridVector v;
      if (!ReadOne(in, v, depth)) return false;
      m = CGridVector(v.x.value, v.y.value);
    } else {
      StoredFloat v;
      if (!ReadOne(in, v, depth)) return false;
      m = M(v.value);
    }
    return true;
  } else if constexpr (record::SharedRecord<M>) {
    using T = record::PointeeOf<M>;
    if constexpr (kMadeOffPool<T>) {
      rowpool::Pause offPool;
      if (!m) m = record::MakeShared<M>();
      return ReadOne(in, *m, depth);
    } else {
      // A shared pointer's counts come from the pool through its allocator; a handle's block
      // comes from the pool by itself while a Scope is alive.
      if constexpr (std::is_same_v<M, std::shared_ptr<T>>) {
        if (!m) m = rowpool::Make<T>();
      } else {
        if (!m) m = record::MakeShared<M>();
      }
      return ReadOne(in, *m, depth);
    }
  } else if constexpr (record::Record<M>) {
    if (depth >= kMaxDepth) return false;
    uint32_t len = 0;
    if (!in.ReadVarint32(&len) || len > INT32_MAX) return false;
    if (static_cast<int64_t>(len) > in.BytesUntilLimit() && in.BytesUntilLimit() >= 0) return false;
    auto limit = in.PushLimit(static_cast<int>(len));
    bool ok = Decode(in, m, depth + 1) && in.BytesUntilLimit() == 0;
    in.PopLimit(limit);
    return ok;
  } else {
    static_assert(sizeof(M) == 0, "member type without a stored form");
  }
}

// Steps over one value of the wire type at p; null when it runs past end.
inline const uint8_t* SkipValue(const uint8_t* p, const uint8_t* end, int wireType) {
  switch (wireType) {
    case WireFormatLite::WIRETYPE_VARINT:
      for (int i = 0; i < 10 && p < end; ++i)
        if ((*p++ & 0x80) == 0) return p;
      return nullptr;
    case WireFormatLite::WIRETYPE_FIXED32:
      return end - p >= 4 ? p + 4 : nullptr;
    case WireFormatLite::WIRETYPE_FIXED64:
      return end - p >= 8 ? p + 8 : nullptr;
    case WireFormatLite::WIRETYPE_LENGTH_DELIMITED: {
      uint64_t len = 0;
      for (int shift = 0; shift < 35 && p < end; shift += 7) {
        uint8_t b = *p++;
        len |= static_cast<uint64_t>(b & 0x7f) << shift;
        if ((b & 0x80) == 0) return len <= static_cast<uint64_t>(end - p) ? p + len : nullptr;
      }
      return nullptr;
    }
    default:
      return nullptr;
  }
}

// How many fields of this tag stand side by side from the read position (which is at the value of
// the first one): the writer puts a list's elements one after another, so the list can be made
// once at its final size instead of growing (and leaving slack) element by element.
inline size_t CountRun(CodedInputStream& in, uint32_t tag, int wireType) {
  const void* data = nullptr;
  int size = 0;
  in.GetDirectBufferPointerInline(&data, &size);
  const auto* p = static_cast<const uint8_t*>(data);
  const uint8_t* end = p + (size > 0 ? size : 0);
  uint8_t tagBytes[5];
  const size_t tagLen = static_cast<size_t>(CodedOutputStream::WriteVarint32ToArray(tag, tagBytes) - tagBytes);
  size_t count = 1;
  while ((p = SkipValue(p, end, wireType)) != nullptr && static_cast<size_t>(end - p) > tagLen &&
         (tagLen == 1 ? *p == tagBytes[0] : std::memcmp(p, tagBytes, tagLen) == 0)) {
    p += tagLen;
    ++count;
  }
  return count;
}

// A varint read for an int32 as the stream reads it (its low 32 bits, at most ten bytes), straight
// from the bytes; nullptr when it does not end within them, which the stream then reads itself.
inline const uint8_t* DecodeVarint32(const uint8_t* p, const uint8_t* end, uint32_t& v) {
  uint64_t r = 0;
  for (int i = 0; i < 10 && p < end; ++i) {
    const uint8_t b = *p++;
    r |= static_cast<uint64_t>(b & 0x7F) << (7 * i);
    if (b < 0x80) {
      v = static_cast<uint32_t>(r);
      return p;
    }
  }
  return nullptr;
}

// Reads the side-by-side int32 values of a list from the read position (at the value of one)
// straight from the bytes and leaves the stream after the last one read: the caller's loop then
// goes on exactly as if it had read them one field at a time. A list without room is first made
// as CountRun would size it, in the same pass. False when not even the first is read this way.
template <class M>
bool ReadInt32Run(CodedInputStream& in, uint32_t tag, M& m) {
  if (tag >= 0x80) return false;
  const void* data = nullptr;
  int size = 0;
  in.GetDirectBufferPointerInline(&data, &size);
  const auto* start = static_cast<const uint8_t*>(data);
  const uint8_t* end = start + (size > 0 ? size : 0);
  // Values are read ahead into a small room, as many as it holds.
  constexpr size_t kRoom = 64;
  int32_t room[kRoom];
  size_t read = 0;
  uint32_t v = 0;
  const uint8_t* p = DecodeVarint32(start, end, v);
  if (!p) return false;
  // counted: the run's length as CountRun counts it, a last value that does not read included.
  size_t counted = 1;
  for (;;) {
    room[read++] = static_cast<int32_t>(v);
    if (read == kRoom || p == end || *p != static_cast<uint8_t>(tag) || end - p <= 1) break;
    const uint8_t* next = DecodeVarint32(p + 1, end, v);
    ++counted;
    if (!next) break;
    p = next;
  }
  if (m.capacity() == m.size()) m.reserve(m.size() + (read == kRoom ? CountRun(in, tag, WireFormatLite::WIRETYPE_VARINT) : counted));
  // Never past the room the list has, so that a list that fills goes on growing as it would.
  const size_t take = std::min(read, static_cast<size_t>(m.capacity() - m.size()));
  if (take == 0) return false;
  if (take < read) {
    p = start;
    for (size_t i = 0; i < take; ++i) p = DecodeVarint32(p + (i ? 1 : 0), end, v);
  }
  if constexpr (requires { m.insert(m.end(), room, room + take); }) {
    m.insert(m.end(), room, room + take);
  } else {
    for (size_t i = 0; i < take; ++i) m.push_back(room[i]);
  }
  in.Skip(static_cast<int>(p - start));
  return true;
}

// Elements of a packed list of len bytes at the read position.
template <class U>
size_t CountPacked(CodedInputStream& in, uint32_t len) {
  if constexpr (std::is_same_v<U, float>) {
    return len / 4;
  } else {
    const void* data = nullptr;
    int size = 0;
    in.GetDirectBufferPointerInline(&data, &size);
    const auto* p = static_cast<const uint8_t*>(data);
    const size_t n = std::min<size_t>(len, size > 0 ? static_cast<size_t>(size) : 0);
    size_t count = 0;
    for (size_t i = 0; i < n; ++i) count += (p[i] & 0x80) == 0;
    return count;
  }
}

// Reads one occurrence of a field (of that tag) into the member; matched is false when the wire
// type does not fit the member (the field is then kept as unknown).
template <class M>
bool ReadField(CodedInputStream& in, uint32_t tag, int wireType, M& m, int depth, bool& matched) {
  if constexpr (record::Sequence<M>) {
    using U = record::ItemOf<M>;
    if (wireType == WireTypeOf<U>()) {
      matched = true;
      // The elements the writer put side by side are read here one after another, as the
      // message's own loop would read them one field at a time.
      do {
        if constexpr (std::is_same_v<U, int32_t>) {
          if (ReadInt32Run(in, tag, m)) continue;
        }
        if (m.capacity() == m.size()) m.reserve(m.size() + CountRun(in, tag, wireType));
        if constexpr (IsScalar<U>) {
          U u{};
          if (!ReadOne(in, u, depth)) return false;
          m.push_back(u);
        } else {
          // Read in place: a failure fails the whole message, which is then only partly filled.
          if (!ReadOne(in, m.emplace_back(), depth)) return false;
        }
      } while (in.ExpectTag(tag));
      return true;
    }
    if constexpr (IsScalar<U>) {
      if (wireType == WireFormatLite::WIRETYPE_LENGTH_DELIMITED) {
        matched = true;
        uint32_t len = 0;
        if (!in.ReadVarint32(&len) || len > INT32_MAX) return false;
        if (static_cast<int64_t>(len) > in.BytesUntilLimit() && in.BytesUntilLimit() >= 0) return false;
        m.reserve(m.size() + CountPacked<U>(in, len));
        auto limit = in.PushLimit(static_cast<int>(len));
        bool ok = true;
        while (ok && in.BytesUntilLimit() > 0) {
          U u{};
          ok = ReadOne(in, u, depth);
          if (ok) m.push_back(u);
        }
        in.PopLimit(limit);
        return ok;
      }
    }
    matched = false;
    return true;
  } else {
    if (wireType != WireTypeOf<M>()) {
      matched = false;
      return true;
    }
    matched = true;
    return ReadOne(in, m, depth);
  }
}

// The field numbers of one message already met, for the lists that a read replaces.
class SeenNumbers {
 public:
  // True when the number was met before; marks it met.
  bool Seen(int number) {
    if (number >= 0 && number < 64) {
      const uint64_t bit = uint64_t{1} << number;
      const bool seen = (low_ & bit) != 0;
      low_ |= bit;
      return seen;
    }
    if (std::find(high_.begin(), high_.end(), number) != high_.end()) return true;
    high_.push_back(number);
    return false;
  }

 private:
  uint64_t low_ = 0;
  std::vector<int> high_;
};

// Reads one field into a member that its declaration gives that number; handled is false when
// the wire type does not fit (the field is then kept as unknown).
template <class Field, class M>
bool ReadMember(CodedInputStream& in, uint32_t tag, int wireType, const Field& field, M& member, int depth,
                SeenNumbers& replaced, bool& handled) {
  const int number = field.number;
  // A list marked not to be reused is replaced by the stored one: what the record was made
  // with goes at the first element read.
  if constexpr (record::Sequence<M>) {
    if (!field.ReuseValue() && !replaced.Seen(number)) member.clear();
  }
  // So is a shared record: the object the member held may be another record's too, and is
  // let go of rather than read into (later fields of the number merge into the new one).
  if constexpr (record::SharedRecord<M>) {
    if (!field.ReuseValue() && !replaced.Seen(number)) member = M();
  }
  bool matched = false;
  const bool ok = ReadField<M>(in, tag, wireType, member, depth, matched);
  handled = matched || !ok;
  return ok;
}

// A record's members by field number: for each number up to the largest declared (within a
// bound), the reader of the first member not ignored that has it. A field then goes to its member
// in one step instead of a walk over the declarations before it.
template <record::Record T>
struct MemberReaders {
  using Reader = bool (*)(CodedInputStream&, uint32_t, int, T&, int, SeenNumbers&, bool&);
  static constexpr const auto& kList = record::kFields<T>;
  static constexpr size_t kCount = std::remove_cvref_t<decltype(kList)>::size;
  // Numbers beyond this are looked up along the declarations.
  static constexpr int kMaxIndexed = 256;

  static constexpr int LargestNumber() {
    int largest = 0;
    record::Apply(
        [&](const auto&... f) { ((largest = f.number > largest && f.number <= kMaxIndexed ? f.number : largest), ...); },
        kList);
    return largest;
  }
  static constexpr int kLargest = LargestNumber();

  template <size_t I>
  static bool ReadAt(CodedInputStream& in, uint32_t tag, int wireType, T& obj, int depth, SeenNumbers& replaced,
                     bool& handled) {
    const auto& field = record::Get<I>(kList);
    return ReadMember(in, tag, wireType, field, field.Get(obj), depth, replaced, handled);
  }

  static constexpr std::array<Reader, kLargest + 1> Table() {
    std::array<Reader, kLargest + 1> table{};
    [&]<size_t... Is>(std::index_sequence<Is...>) {
      (
          [&] {
            const auto& field = record::Get<Is>(kList);
            if (field.Ignored() || field.number < 0 || field.number > kLargest) return;
            if (!table[static_cast<size_t>(field.number)]) table[static_cast<size_t>(field.number)] = &ReadAt<Is>;
          }(),
          ...);
    }(std::make_index_sequence<kCount>{});
    return table;
  }
  static constexpr std::array<Reader, kLargest + 1> kTable = Table();
};

template <record::Record T>
bool Decode(CodedInputStream& in, T& obj, int depth) {
  using Readers = MemberReaders<T>;
  SeenNumbers replaced;
  while (true) {
    uint32_t tag = in.ReadTag();
    if (tag == 0) return in.ConsumedEntireMessage();
    const int number = static_cast<int>(WireFormatLite::GetTagFieldNumber(tag));
    const int wireType = WireFormatLite::GetTagWireType(tag);
    if (wireType == WireFormatLite::WIRETYPE_END_GROUP) return false;
    bool handled = false;
    bool ok = true;
    // The first member of that number reads the field.
    if (number <= Readers::kLargest) {
      if (const auto read = Readers::kTable[static_cast<size_t>(number)])
        ok = read(in, tag, wireType, obj, depth, replaced, handled);
    } else if (number > Readers::kMaxIndexed) {
      record::VisitFields(obj, [&](const auto& field, auto& member) {
        if (field.number != number || field.Ignored()) return false;
        ok = ReadMember(in, tag, wireType, field, member, depth, replaced, handled);
        return true;
      });
    }
    if (!ok) return false;
    if (handled) continue;
    if constexpr (Extensible<T>) {
      google::protobuf::io::StringOutputStream raw(&ExtensionBytes(obj.extensionObject));
      CodedOutputStream out(&raw);
      if (!WireFormatLite::SkipField(&in, tag, &out)) return false;
    } else {
      if (!WireFormatLite::SkipField(&in, tag)) return false;
    }
  }
}

// ---- writing ----

inline void PutVarint(std::string& out, uint64_t v) {
  uint8_t buf[10];
  uint8_t* end = CodedOutputStream::WriteVarint64ToArray(v, buf);
  out.append(reinterpret_cast<char*>(buf), static_cast<size_t>(end - buf));
}

inline void PutTag(std::string& out, int number, WireFormatLite::WireType type) {
  PutVarint(out, WireFormatLite::MakeTag(number, type));
}

inline void PutBytes(std::string& out, int number, std::string_view bytes) {
  PutTag(out, number, WireFormatLite::WIRETYPE_LENGTH_DELIMITED);
  PutVarint(out, bytes.size());
  out.append(bytes);
}

template <record::Record T>
void Encode(const T& obj, std::string& out);

template <class M>
void WriteOne(std::string& out, int number, const M& m) {
  if constexpr (std::is_same_v<M, bool>) {
    PutTag(out, number, WireFormatLite::WIRETYPE_VARINT);
    PutVarint(out, m ? 1 : 0);
  } else if constexpr (std::is_same_v<M, int32_t> || std::is_same_v<M, int64_t> || record::Enum<M>) {
    PutTag(out, number, WireFormatLite::WIRETYPE_VARINT);
    PutVarint(out, static_cast<uint64_t>(static_cast<int64_t>(m)));
  } else if constexpr (std::is_same_v<M, float>) {
    PutTag(out, number, WireFormatLite::WIRETYPE_FIXED32);
    uint32_t v = 0;
    std::memcpy(&v, &m, sizeof v);
    uint8_t buf[4];
    CodedOutputStream::WriteLittleEndian32ToArray(v, buf);
    out.append(reinterpret_cast<char*>(buf), 4);
  } else if constexpr (std::is_same_v<M, std::string>) {
    PutBytes(out, number, m);
  } else if constexpr (record::OptionalText<M>) {
    if (m) PutBytes(out, number, *m);
  } else if constexpr (record::CompactText<M>) {
    PutBytes(out, number, m.view());
  } else if constexpr (std::is_same_v<M, std::shared_ptr<CSON>>) {
    if (!m) return;
    std::string sub;
    AppendCson(*m, sub);
    PutBytes(out, number, sub);
  } else if constexpr (std::is_same_v<M, KeptParam>) {
    if (!m) return;
    std::string sub;
    AppendCson(m, sub);
    PutBytes(out, number, sub);
  } else if constexpr (std::is_same_v<M, CGridVector>) {
    WriteOne(out, number, StoredGridVector{StoredFloat{m.y.unit}, StoredFloat{m.x.unit}});
  } else if constexpr (std::is_same_v<M, CGridUnit>) {
    WriteOne(out, number, StoredFloat{m.unit});
  } else if constexpr (std::is_same_v<M, CRotation>) {
    WriteOne(out, number, StoredFloat{m.degree});
  } else if constexpr (record::SharedRecord<M>) {
    if (m) WriteOne(out, number, *m);
  } else if constexpr (record::Record<M>) {
    std::string sub;
    Encode(m, sub);
    PutBytes(out, number, sub);
  } else if constexpr (record::Sequence<M>) {
    for (const auto& e : m) WriteOne(out, number, e);
  } else {
    static_assert(sizeof(M) == 0, "member type without a stored form");
  }
}

template <record::Record T>
void Encode(const T& obj, std::string& out) {
  record::VisitFields(obj, [&](const auto& field, const auto& member) {
    if (field.number <= 0 || field.Ignored()) return;
    WriteOne(out, field.number, member);
  });
  if constexpr (Extensible<T>) out += ExtensionView(obj.extensionObject);
}

// ---- writing with empty values left out ----
// The saved battle's rule: a field whose value is null, 0, false, an empty text or an empty list is
// not written, unless the record names it as always written (AlwaysWrittenFields); the elements of a
// list are always written, 0 included. Reading is the same Decode: an absent field keeps the value
// the record was made with.

// The field numbers a record always writes; a store that needs them specialises this beside its
// codec, before its first use.
template <class T>
struct AlwaysWrittenFields {
  static bool Contains(int) { return false; }
};
template <class T>
bool IsAlwaysWritten(int number) {
  return AlwaysWrittenFields<T>::Contains(number);
}

template <record::Record T>
void EncodeSparse(const T& obj, std::string& out);

template <class M>
void WriteSparse(std::string& out, int number, const M& m, bool always) {
  if constexpr (std::is_same_v<M, bool> || std::is_same_v<M, int32_t> || std::is_same_v<M, int64_t> ||
                record::Enum<M>) {
    if (always || m != M{}) WriteOne(out, number, m);
  } else if constexpr (std::is_same_v<M, float>) {
    uint32_t bits = 0;
    std::memcpy(&bits, &m, sizeof bits);
    if (always || bits != 0) WriteOne(out, number, m);  // -0.0 is not the default and is kept
  } else if constexpr (std::is_same_v<M, std::string>) {
    if (always || !m.empty()) WriteOne(out, number, m);
  } else if constexpr (record::OptionalText<M>) {
    if (m) PutBytes(out, number, std::string_view(*m));
  } else if constexpr (record::CompactText<M>) {
    if (always || !m.view().empty()) WriteOne(out, number, m);
  } else if constexpr (ParamObject<M>) {
    WriteOne(out, number, m);  // null is left out; the object writes its own form
  } else if constexpr (std::is_same_v<M, CGridVector>) {
    WriteSparse(out, number, StoredGridVector{StoredFloat{m.y.unit}, StoredFloat{m.x.unit}}, always);
  } else if constexpr (std::is_same_v<M, CGridUnit>) {
    WriteSparse(out, number, StoredFloat{m.unit}, always);
  } else if constexpr (std::is_same_v<M, CRotation>) {
    WriteSparse(out, number, StoredFloat{m.degree}, always);
  } else if constexpr (record::SharedRecord<M>) {
    if (m) WriteSparse(out, number, *m, true);
  } else if constexpr (record::Record<M>) {
    std::string sub;
    EncodeSparse(m, sub);
    PutBytes(out, number, sub);
  } else if constexpr (record::Sequence<M>) {
    for (const auto& e : m) WriteSparse(out, number, e, true);
  } else {
    static_assert(sizeof(M) == 0, "member type without a stored form");
  }
}

template <record::Record T>
void EncodeSparse(const T& obj, std::string& out) {
  record::VisitFields(obj, [&](const auto& field, const auto& member) {
    if (field.number <= 0 || field.Ignored()) return;
    WriteSparse(out, field.number, member, IsAlwaysWritten<T>(field.number));
  });
  if constexpr (Extensible<T>) out += ExtensionView(obj.extensionObject);
}

template <record::Record T>
std::string EncodeSparseMessage(const T& obj) {
  std::string out;
  EncodeSparse(obj, out);
  return out;
}

// ---- whole messages ----

// Reads one message; false when it is truncated or corrupt (obj is then partly filled).
template <record::Record T>
bool DecodeMessage(std::string_view bytes, T& obj) {
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) return false;
  CodedInputStream in(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
  return Decode(in, obj, 0);
}

template <record::Record T>
std::string EncodeMessage(const T& obj) {
  std::string out;
  Encode(obj, out);
  return out;
}

}  // namespace protorecord
