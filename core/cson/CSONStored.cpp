// The stored form of CSON: the protocol-buffer messages CSON (elements = 1, isSorted = 2, a
// reserved flag = 3) and Element (Key = 1, ElementType = 2, Int = 3, Float = 4, String = 5,
// Object = 6, a reserved flag = 7), embedded in every design table. Fields of unknown numbers are
// kept as raw bytes and written back unchanged after the known ones.
#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <mutex>
#include <new>
#include <type_traits>

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format_lite.h>

#include "core/cson/CSON.h"
#include "core/cson/CSONBlocksInline.h"
#include "core/cson/CSONElementPool.h"
#include "core/cson/CSONKept.h"
#include "core/cson/CSONKeyOrder.h"

using google::protobuf::io::CodedInputStream;
using google::protobuf::io::CodedOutputStream;
using google::protobuf::internal::WireFormatLite;
using EType = CSON::Element::EElementType;

namespace {

constexpr int kMaxStoredDepth = 100;  // nested objects; the wire library's own default

// The key of an element made new (and of one handed out again): an array item keeps it.
const csonkeys::KeyText* const kEmptyKey = csonkeys::Empty();

constexpr uint32_t Tag(int number, WireFormatLite::WireType type) {
  return static_cast<uint32_t>(number << 3) | static_cast<uint32_t>(type);
}

// The bytes left before the innermost limit: the stream reads one flat buffer, whose visible
// end is kept at that limit.
int Available(CodedInputStream& in) {
  const void* data;
  int size;
  in.GetDirectBufferPointerInline(&data, &size);
  return size;
}

// Guards the first reading of a kept message, and every look at kept bytes that another thread may
// be reading into elements meanwhile.
std::mutex& PendingMutex() {
  static std::mutex mutex;
  return mutex;
}

// The room of the readers at one depth of nesting, kept by each thread from one message to the
// next:
// - read: elements of the object being read, so that its list is made once at its final size
//   instead of growing element by element;
// - made: new elements of the object being read (see ReadNewObjectRaw);
// - hints: the key each place had in the object read before at this depth.
struct DepthRoom {
  std::vector<CSON::ElementPtr> read;
  std::vector<CSON::ElementPtr> made;
  std::vector<const csonkeys::KeyText*> hints;
};

[[gnu::always_inline]] inline DepthRoom& Room(int depth) {
  thread_local std::vector<DepthRoom> rooms(kMaxStoredDepth + 2);
  return rooms[static_cast<size_t>(depth)];
}

std::vector<CSON::ElementPtr>& ReadList(int depth) { return Room(depth).read; }

std::vector<const csonkeys::KeyText*>& KeyHints(int depth) { return Room(depth).hints; }

}  // namespace

struct CSONAccess {
  // ---------------------------------------------------------------- sizes
  // Sizes of every object and element in the order the writer visits them, so that each
  // length prefix is known before its message is written.
  static size_t ObjectSize(const CSON& c, std::vector<size_t>& sizes) {
    size_t slot = sizes.size();
    sizes.push_back(0);
    size_t total = 0;
    for (const auto& e : c.L()) {
      if (!e) continue;
      size_t s = ElementSize(*e, sizes);
      total += 1 + CodedOutputStream::VarintSize64(s) + s;
    }
    total += 2 + 2 + c.unknown_.size();
    sizes[slot] = total;
    return total;
  }

  static size_t ElementSize(const CSON::Element& e, std::vector<size_t>& sizes) {
    size_t slot = sizes.size();
    sizes.push_back(0);
    size_t total = 0;
    if (!e.keyNull_) total += 1 + CodedOutputStream::VarintSize64(e.Key().size()) + e.Key().size();
    total += 1 + CodedOutputStream::VarintSize32SignExtended(static_cast<int32_t>(e.type_));
    if (e.int_ != 0) total += 1 + CodedOutputStream::VarintSize32SignExtended(e.int_);
    if (e.float_ != 0) total += 1 + 4;
    if (!e.string_.empty()) total += 1 + CodedOutputStream::VarintSize64(e.string_.size()) + e.string_.size();
    if (e.object_) {
      size_t s = ObjectSize(*e.object_, sizes);
      total += 1 + CodedOutputStream::VarintSize64(s) + s;
    }
    const std::string* unknown = e.Unknown();
    total += 2 + (unknown ? unknown->size() : 0);
    sizes[slot] = total;
    return total;
  }

  // ---------------------------------------------------------------- writing
  static uint8_t* Bytes(std::string_view s, uint8_t* p) {
    p = CodedOutputStream::WriteVarint64ToArray(s.size(), p);
    std::memcpy(p, s.data(), s.size());
    return p + s.size();
  }

  static uint8_t* WriteObject(const CSON& c, const size_t*& size, uint8_t* p) {
    ++size;  // this object's own size was written by the caller
    for (const auto& e : c.L()) {
      if (!e) continue;
      p = CodedOutputStream::WriteTagToArray(Tag(1, WireFormatLite::WIRETYPE_LENGTH_DELIMITED), p);
      p = CodedOutputStream::WriteVarint64ToArray(*size, p);
      p = WriteElement(*e, size, p);
    }
    p = CodedOutputStream::WriteTagToArray(Tag(2, WireFormatLite::WIRETYPE_VARINT), p);
    *p++ = c.isSorted_ ? 1 : 0;
    p = CodedOutputStream::WriteTagToArray(Tag(3, WireFormatLite::WIRETYPE_VARINT), p);
    *p++ = 0;
    if (c.unknown_.empty()) return p;
    std::memcpy(p, c.unknown_.data(), c.unknown_.size());
    return p + c.unknown_.size();
  }

  static uint8_t* WriteElement(const CSON::Element& e, const size_t*& size, uint8_t* p) {
    ++size;
    if (!e.keyNull_) {
      p = CodedOutputStream::WriteTagToArray(Tag(1, WireFormatLite::WIRETYPE_LENGTH_DELIMITED), p);
      p = Bytes(e.Key(), p);
    }
    p = CodedOutputStream::WriteTagToArray(Tag(2, WireFormatLite::WIRETYPE_VARINT), p);
    p = CodedOutputStream::WriteVarint32SignExtendedToArray(static_cast<int32_t>(e.type_), p);
    if (e.int_ != 0) {
      p = CodedOutputStream::WriteTagToArray(Tag(3, WireFormatLite::WIRETYPE_VARINT), p);
      p = CodedOutputStream::WriteVarint32SignExtendedToArray(e.int_, p);
    }
    if (e.float_ != 0) {
      p = CodedOutputStream::WriteTagToArray(Tag(4, WireFormatLite::WIRETYPE_FIXED32), p);
      p = CodedOutputStream::WriteLittleEndian32ToArray(std::bit_cast<uint32_t>(e.float_), p);
    }
    if (!e.string_.empty()) {
      p = CodedOutputStream::WriteTagToArray(Tag(5, WireFormatLite::WIRETYPE_LENGTH_DELIMITED), p);
      p = Bytes(e.string_.view(), p);
    }
    if (e.object_) {
      p = CodedOutputStream::WriteTagToArray(Tag(6, WireFormatLite::WIRETYPE_LENGTH_DELIMITED), p);
      p = CodedOutputStream::WriteVarint64ToArray(*size, p);
      p = WriteObject(*e.object_, size, p);
    }
    p = CodedOutputStream::WriteTagToArray(Tag(7, WireFormatLite::WIRETYPE_VARINT), p);
    *p++ = 0;
    const std::string* unknown = e.Unknown();
    if (!unknown) return p;
    std::memcpy(p, unknown->data(), unknown->size());
    return p + unknown->size();
  }

  // ---------------------------------------------------------------- reading
  static bool KeepUnknown(CodedInputStream& in, uint32_t tag, const uint8_t* base, int start, std::string& unknown) {
    if (WireFormatLite::GetTagWireType(tag) == WireFormatLite::WIRETYPE_END_GROUP) return false;
    if (!WireFormatLite::SkipField(&in, tag)) return false;
    int end = in.CurrentPosition();
    unknown.append(reinterpret_cast<const char*>(base + start), static_cast<size_t>(end - start));
    return true;
  }

  // A varint as the wire library reads it, for at most ten bytes; false when it runs past the
  // end or is longer.
  [[gnu::always_inline]] static bool Varint(const uint8_t*& p, const uint8_t* end, uint64_t& v) {
    return OneByteVarint(p, end, v) || VarintLong(p, end, v);
  }
  // Most are one byte (types, small numbers, the lengths of keys, texts and small objects).
  [[gnu::always_inline]] static bool OneByteVarint(const uint8_t*& p, const uint8_t* end, uint64_t& v) {
    if (__builtin_expect(p != end && *p < 0x80, 1)) {
      v = *p++;
      return true;
    }
    return false;
  }
  [[gnu::always_inline]] static bool VarintLong(const uint8_t*& p, const uint8_t* end, uint64_t& v) {
    // Two and three bytes (longer texts and objects, numbers into the millions) without the loop.
    const ptrdiff_t left = end - p;
    if (left >= 2 && p[0] >= 0x80) {
      if (p[1] < 0x80) {
        v = (p[0] & 0x7Fu) | static_cast<uint64_t>(p[1]) << 7;
        p += 2;
        return true;
      }
      if (left >= 3 && p[2] < 0x80) {
        v = (p[0] & 0x7Fu) | static_cast<uint64_t>(p[1] & 0x7Fu) << 7 | static_cast<uint64_t>(p[2]) << 14;
        p += 3;
        return true;
      }
    }
    return VarintLoop(p, end, v);
  }
  static bool VarintLoop(const uint8_t*& p, const uint8_t* end, uint64_t& v) {
    v = 0;
    for (int i = 0; i < 10; ++i) {
      if (p == end) return false;
      uint8_t b = *p++;
      if (i == 9 && b > 1) return false;
      v |= static_cast<uint64_t>(b & 0x7F) << (7 * i);
      if (b < 0x80) return true;
    }
    return false;
  }

  // An object of the usual shape read straight from the bytes, as ReadLeaf reads an element:
  // elements, the sorted flag and the reserved flag under their one-byte tags. False for
  // anything else (with nothing kept from this object's elements), which the full reader then
  // takes from the start of the element holding it.
  static bool ReadObjectRaw(const uint8_t* p, const uint8_t* end, CSON& c, int depth) {
    if (depth > kMaxStoredDepth) return false;
    if (c.list_.empty()) return ReadNewObjectRaw(p, end, c, depth);
    std::vector<CSON::ElementPtr>& list = ReadList(depth);
    list.clear();
    std::vector<const csonkeys::KeyText*>& hints = KeyHints(depth);
    uint64_t v;
    bool ok = true;
    while (ok && p != end) {
      switch (*p++) {
        case Tag(1, WireFormatLite::WIRETYPE_LENGTH_DELIMITED): {
          if (!Varint(p, end, v) || v > static_cast<uint64_t>(end - p)) {
            ok = false;
            break;
          }
          CSON::ElementPtr e = CSON::Element::GetPooledObject(true);
          e->keyNull_ = true;
          if (hints.size() <= list.size()) hints.resize(list.size() + 1, nullptr);
          if (!ReadLeaf(p, p + v, *e, hints[list.size()], depth)) {
            ok = false;
            break;
          }
          p += v;
          list.push_back(std::move(e));
          break;
        }
        case Tag(2, WireFormatLite::WIRETYPE_VARINT):
          if (!Varint(p, end, v)) ok = false;
          else c.isSorted_ = v != 0;
          break;
        case Tag(3, WireFormatLite::WIRETYPE_VARINT):
          if (!Varint(p, end, v)) ok = false;
          break;
        default: ok = false;
      }
    }
    if (!ok) {
      list.clear();
      return false;
    }
    Flush(c, list);
    return true;
  }

  // The elements of an object of the usual shape, counted without reading them: false where
  // the reader above would stop on the object's own fields (an unknown or long tag, a length or
  // varint past the end).
  static bool CountElementsRaw(const uint8_t* p, const uint8_t* end, size_t& count) {
    uint64_t v;
    count = 0;
    while (p != end) {
      // Every field of an object is a varint after its tag: an element's length, or a flag.
      const uint8_t tag = *p++;
      if (!Varint(p, end, v)) return false;
      if (tag == Tag(1, WireFormatLite::WIRETYPE_LENGTH_DELIMITED)) {
        if (v > static_cast<uint64_t>(end - p)) return false;
        p += v;
        ++count;
      } else if (tag != Tag(2, WireFormatLite::WIRETYPE_VARINT) && tag != Tag(3, WireFormatLite::WIRETYPE_VARINT)) {
        return false;
      }
    }
    return true;
  }

  // ReadObjectRaw into an object with no elements yet (a nested object just made): its list is
  // made once at its final size. Its elements are read in a single pass, gathered aside, and
  // moved into the list at the end.
  static bool ReadNewObjectRaw(const uint8_t* p, const uint8_t* end, CSON& c, int depth) {
    // Elements handed back to the pool are taken first, by the reader below.
    if (__builtin_expect(csonpool::HoldsElements(), 0)) return ReadNewObjectRawPooled(p, end, c, depth);
    // Both lists are used at their full size as room, their ends kept here: the reading stores
    // through pointers that the compiler cannot tell apart from the lists' own. Both hold at
    // least cap places.
    DepthRoom& room = Room(depth);
    CSON::ElementPtr* made = room.made.data();
    const csonkeys::KeyText** hints = room.hints.data();
    size_t cap = std::min(room.made.size(), room.hints.size());
    size_t n = 0;
    uint64_t v;
    // The writer ends every object with its two flags, four bytes: the sorted flag and the
    // reserved one, 0. When they are there, the fields before them are read within the bytes
    // before them (a field that would reach into them is not read so: the full reader then
    // reads the whole message), and the flags are read last, as the loop would read them.
    const bool flagsLast = end - p >= 4 && end[-4] == Tag(2, WireFormatLite::WIRETYPE_VARINT) && end[-3] < 0x80 &&
                           end[-2] == Tag(3, WireFormatLite::WIRETYPE_VARINT) && end[-1] == 0;
    const uint8_t* const fieldsEnd = end;
    if (flagsLast) end -= 4;
    while (p != end) {
      const uint8_t tag = *p++;
      if (!Varint(p, end, v)) return DropMade(made, n);
      if (tag == Tag(1, WireFormatLite::WIRETYPE_LENGTH_DELIMITED)) {
        if (v > static_cast<uint64_t>(end - p)) return DropMade(made, n);
        if (__builtin_expect(n == cap, 0)) {
          cap = cap < 16 ? 16 : cap * 2;
          if (room.made.size() < cap) room.made.resize(cap);
          // Places not reached before have no key to offer yet.
          if (room.hints.size() < cap) room.hints.resize(cap, nullptr);
          made = room.made.data();
          hints = room.hints.data();
        }
        // A new element has a null key already, as the reader wants it.
        CSON::Element* e = NewElement();
        Adopt(made[n], e);
        ++n;
        if (!ReadLeaf(p, p + v, *e, hints[n - 1], depth)) return DropMade(made, n);
        p += v;
      } else if (tag == Tag(2, WireFormatLite::WIRETYPE_VARINT)) {
        c.isSorted_ = v != 0;
      } else if (tag != Tag(3, WireFormatLite::WIRETYPE_VARINT)) {
        return DropMade(made, n);
      }
    }
    if (flagsLast) c.isSorted_ = fieldsEnd[-3] != 0;
    if (n == 0) return true;
    // An empty list made from a range is made at exactly its size.
    c.list_.assign(std::make_move_iterator(made), std::make_move_iterator(made + n));
    return true;
  }

  static bool DropMade(CSON::ElementPtr* made, size_t n) {
    for (size_t i = 0; i < n; ++i) made[i].reset();
    return false;
  }

  // A null handle takes the one reference of a new element as its own: a handle is the element's
  // address alone, and setting it directly spares the atomic step of counting one more.
  static void Adopt(CSON::ElementPtr& handle, CSON::Element* e) {
    static_assert(sizeof(CSON::ElementPtr) == sizeof(CSON::Element*) && std::is_standard_layout_v<CSON::ElementPtr>);
    std::memcpy(static_cast<void*>(&handle), &e, sizeof e);
  }

  // The same read with elements taken from the pool, counted first so that the list is made once.
  static bool ReadNewObjectRawPooled(const uint8_t* p, const uint8_t* end, CSON& c, int depth) {
    size_t count;
    if (!CountElementsRaw(p, end, count)) return false;
    CSON::ElementList& list = c.list_;
    if (count == 0) {
      // Only the flags: as the loop below would read them.
      uint64_t v;
      while (p != end) {
        const uint8_t tag = *p++;
        Varint(p, end, v);
        if (tag == Tag(2, WireFormatLite::WIRETYPE_VARINT)) c.isSorted_ = v != 0;
      }
      return true;
    }
    list.reserve(count);
    std::vector<const csonkeys::KeyText*>& hints = KeyHints(depth);
    if (hints.size() < count) hints.resize(count, nullptr);
    const csonkeys::KeyText** hint = hints.data();
    uint64_t v;
    while (p != end) {
      const uint8_t tag = *p++;
      Varint(p, end, v);  // checked by the count
      if (tag == Tag(1, WireFormatLite::WIRETYPE_LENGTH_DELIMITED)) {
        CSON::Element& e = *list.emplace_back(CSON::Element::GetPooledObject(true));
        e.keyNull_ = true;
        if (!ReadLeaf(p, p + v, e, *hint++, depth)) {
          CSON::ElementList().swap(list);
          return false;
        }
        p += v;
      } else if (tag == Tag(2, WireFormatLite::WIRETYPE_VARINT)) {
        c.isSorted_ = v != 0;
      }
    }
    return true;
  }

  // A new element, its one reference not yet held by a handle, as Element::New makes it but with
  // its block taken inline.
  static CSON::Element* NewElement() {
    auto* e = ::new (csonblocks::AllocateInline<sizeof(CSON::Element)>()) CSON::Element;
    e->refs_.store(1, std::memory_order_relaxed);
    return e;
  }

  // Whether two texts of n bytes are the same: keys are short, and most compare as two words.
  [[gnu::always_inline]] static bool SameBytes(const char* a, const char* b, size_t n) {
    uint64_t x, y, u, w;
    if (n >= 8) {
      if (n > 16) return std::memcmp(a, b, n) == 0;
      std::memcpy(&x, a, 8);
      std::memcpy(&y, b, 8);
      std::memcpy(&u, a + n - 8, 8);
      std::memcpy(&w, b + n - 8, 8);
      return ((x ^ y) | (u ^ w)) == 0;
    }
    if (n >= 4) {
      uint32_t x4, y4, u4, w4;
      std::memcpy(&x4, a, 4);
      std::memcpy(&y4, b, 4);
      std::memcpy(&u4, a + n - 4, 4);
      std::memcpy(&w4, b + n - 4, 4);
      return ((x4 ^ y4) | (u4 ^ w4)) == 0;
    }
    for (size_t i = 0; i < n; ++i)
      if (a[i] != b[i]) return false;
    return true;
  }

  // One field of the common element (see ReadLeaf), its tag already read.
  template <uint8_t kTag>
  [[gnu::always_inline]] static bool LeafField(const uint8_t*& p, const uint8_t* end, CSON::Element& e, const csonkeys::KeyText*& hint,
                        int depth) {
    uint64_t v;
    if constexpr (kTag == Tag(1, WireFormatLite::WIRETYPE_LENGTH_DELIMITED)) {
      if (!Varint(p, end, v) || v > static_cast<uint64_t>(end - p)) return false;
      if (v == 0) {
        // The empty key of an array item: it leaves the hint of this place alone, so that
        // rows whose objects and arrays share a depth keep finding their keys there.
        if (e.keyOwned_ || e.key_ != kEmptyKey) e.ReleaseKey();
        e.keyNull_ = false;
        return true;
      }
      std::string_view key(reinterpret_cast<const char*>(p), static_cast<size_t>(v));
      if (hint && hint->key.size() == key.size() && SameBytes(hint->key.data(), key.data(), key.size())) {
        if (e.keyOwned_) e.ReleaseKey();  // a key field read before this one
        e.key_ = hint;                    // interned: shared, not owned
      } else {
        e.AssignKey(key);
        if (!e.keyOwned_) hint = e.key_;
      }
      e.keyNull_ = false;
      p += v;
    } else if constexpr (kTag == Tag(2, WireFormatLite::WIRETYPE_VARINT)) {
      if (!Varint(p, end, v)) return false;
      e.type_ = static_cast<EType>(static_cast<int32_t>(static_cast<uint32_t>(v)));
    } else if constexpr (kTag == Tag(3, WireFormatLite::WIRETYPE_VARINT)) {
      if (!Varint(p, end, v)) return false;
      e.int_ = static_cast<int32_t>(static_cast<uint32_t>(v));
    } else if constexpr (kTag == Tag(4, WireFormatLite::WIRETYPE_FIXED32)) {
      if (end - p < 4) return false;
      uint32_t f = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
                   static_cast<uint32_t>(p[3]) << 24;
      e.float_ = std::bit_cast<float>(f);
      p += 4;
    } else if constexpr (kTag == Tag(5, WireFormatLite::WIRETYPE_LENGTH_DELIMITED)) {
      if (!Varint(p, end, v) || v > static_cast<uint64_t>(end - p)) return false;
      e.string_.assign(std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(v)));
      e.stringNull_ = false;
      p += v;
    } else if constexpr (kTag == Tag(6, WireFormatLite::WIRETYPE_LENGTH_DELIMITED)) {
      if (!Varint(p, end, v) || v > static_cast<uint64_t>(end - p)) return false;
      // A repeated object field merges into the one already read, as the wire format says.
      if (!e.object_) {
        e.object_ = std::allocate_shared<CSON>(csonblocks::InlineAllocator<CSON>());
        if (depth + 1 > kMaxStoredDepth || !ReadNewObjectRaw(p, p + v, *e.object_, depth + 1)) return false;
      } else if (!ReadObjectRaw(p, p + v, *e.object_, depth + 1)) {
        return false;
      }
      p += v;
    } else {
      static_assert(kTag == Tag(7, WireFormatLite::WIRETYPE_VARINT));
      if (!Varint(p, end, v)) return false;
    }
    return true;
  }

  // The one-byte tags of the common element's fields (see ReadLeaf).
  static constexpr uint8_t kKey = Tag(1, WireFormatLite::WIRETYPE_LENGTH_DELIMITED);
  static constexpr uint8_t kType = Tag(2, WireFormatLite::WIRETYPE_VARINT);
  static constexpr uint8_t kInt = Tag(3, WireFormatLite::WIRETYPE_VARINT);
  static constexpr uint8_t kFloat = Tag(4, WireFormatLite::WIRETYPE_FIXED32);
  static constexpr uint8_t kText = Tag(5, WireFormatLite::WIRETYPE_LENGTH_DELIMITED);
  static constexpr uint8_t kObject = Tag(6, WireFormatLite::WIRETYPE_LENGTH_DELIMITED);
  static constexpr uint8_t kReserved = Tag(7, WireFormatLite::WIRETYPE_VARINT);

  // The common element, read straight from the bytes: key, type, int, float, text, a nested
  // object of the usual shape and the reserved flag, each under its one-byte tag. False (with
  // the element partly read) for anything else, which the full reader then takes.
  [[gnu::always_inline]] static bool ReadLeaf(const uint8_t* p, const uint8_t* end, CSON::Element& e, const csonkeys::KeyText*& hint,
                       int depth) {
    // Fields in the order the writer puts them are read first, each behind a test of its own
    // (one jump through a table per field mostly guesses wrong, as the fields present vary from
    // element to element); whatever is left, in another order or repeated, is read in turn by
    // the loop below, which is what reading them all in turn does.
    //
    // The writer ends every element with the reserved flag, the two bytes kReserved and 0. The
    // fields in order are read when those two bytes are there, within the bytes before them, and
    // a tag is tested without a test of the end first: the byte at that bound is kReserved, the
    // tag of none of the fields read there. A field that would reach into the last two bytes is
    // not read so, and the element is then left to the full reader. An element that does not end
    // so is read by the loop alone.
    if (end - p >= 2 && end[-2] == kReserved && end[-1] == 0) {
      const uint8_t* const limit = end - 2;
#define CSON_LEAF_FIELD_IN_ORDER(tag) \
  if (*p == (tag)) {                  \
    ++p;                              \
    if (!LeafField<(tag)>(p, limit, e, hint, depth)) return false; \
  }
      CSON_LEAF_FIELD_IN_ORDER(kKey)
      CSON_LEAF_FIELD_IN_ORDER(kType)
      CSON_LEAF_FIELD_IN_ORDER(kInt)
      CSON_LEAF_FIELD_IN_ORDER(kFloat)
      CSON_LEAF_FIELD_IN_ORDER(kText)
      CSON_LEAF_FIELD_IN_ORDER(kObject)
#undef CSON_LEAF_FIELD_IN_ORDER
      // Only the flag is left: its value, 0, is read and ignored, as the loop below does.
      if (p == limit) return true;
    }
    return ReadLeafRest(p, end, e, hint, depth);
  }

  // The fields of an element left by ReadLeaf's reading in order, each read in turn.
  [[gnu::noinline]] static bool ReadLeafRest(const uint8_t* p, const uint8_t* end, CSON::Element& e,
                                             const csonkeys::KeyText*& hint, int depth) {
    while (p != end) {
      bool ok;
      switch (*p++) {
        case kKey: ok = LeafField<kKey>(p, end, e, hint, depth); break;
        case kType: ok = LeafField<kType>(p, end, e, hint, depth); break;
        case kInt: ok = LeafField<kInt>(p, end, e, hint, depth); break;
        case kFloat: ok = LeafField<kFloat>(p, end, e, hint, depth); break;
        case kText: ok = LeafField<kText>(p, end, e, hint, depth); break;
        case kObject: ok = LeafField<kObject>(p, end, e, hint, depth); break;
        case kReserved: ok = LeafField<kReserved>(p, end, e, hint, depth); break;
        default: return false;
      }
      if (!ok) return false;
    }
    return true;
  }

  // Back to the state an element is read into.
  static void ResetRead(CSON::Element& e) {
    e.ClearSlots();
    e.type_ = EType::NONE;
    e.ReleaseKey();
    e.keyNull_ = true;
    e.ClearUnknown();
  }

  static bool ReadKey(CodedInputStream& in, CSON::Element& e) {
    uint32_t length;
    if (!in.ReadVarint32(&length)) return false;
    const void* data;
    int size;
    in.GetDirectBufferPointerInline(&data, &size);
    if (static_cast<int64_t>(length) > size) return false;
    e.AssignKey(std::string_view(static_cast<const char*>(data), length));
    return in.Skip(static_cast<int>(length));
  }

  static bool ReadText(CodedInputStream& in, CompactString& out) {
    uint32_t length;
    if (!in.ReadVarint32(&length)) return false;
    const void* data;
    int size;
    in.GetDirectBufferPointerInline(&data, &size);
    if (static_cast<int64_t>(length) > size) return false;
    out.assign(std::string_view(static_cast<const char*>(data), length));
    return in.Skip(static_cast<int>(length));
  }

  static bool ReadBytes(CodedInputStream& in, std::string& out) {
    uint32_t length;
    if (!in.ReadVarint32(&length)) return false;
    const void* data;
    int size;
    in.GetDirectBufferPointerInline(&data, &size);
    if (static_cast<int64_t>(length) > size) return false;
    out.assign(static_cast<const char*>(data), length);
    return in.Skip(static_cast<int>(length));
  }

  // Moves the elements read so far into the object, which may already hold some (a repeated
  // object field merges into the one read before).
  static void Flush(CSON& c, std::vector<CSON::ElementPtr>& list) {
    if (list.empty()) return;
    CSON::ElementList& to = c.L();
    if (to.empty()) {
      to.assign(std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
    } else {
      to.reserve(to.size() + list.size());
      for (auto& e : list) to.push_back(std::move(e));
    }
    list.clear();
  }

  static bool ReadObject(CodedInputStream& in, CSON& c, const uint8_t* base, int depth) {
    if (depth > kMaxStoredDepth) return false;
    std::vector<CSON::ElementPtr>& list = ReadList(depth);
    list.clear();
    bool ok = ReadObjectInto(in, c, list, base, depth);
    Flush(c, list);
    return ok;
  }

  static bool ReadObjectInto(CodedInputStream& in, CSON& c, std::vector<CSON::ElementPtr>& list, const uint8_t* base,
                             int depth) {
    for (;;) {
      int start = in.CurrentPosition();
      uint32_t tag = in.ReadTag();
      if (tag == 0) return in.CurrentPosition() == start && Available(in) == 0;
      switch (tag) {
        case Tag(1, WireFormatLite::WIRETYPE_LENGTH_DELIMITED): {
          uint32_t length;
          if (!in.ReadVarint32(&length) || static_cast<int64_t>(length) > Available(in)) return false;
          CSON::ElementPtr e = CSON::Element::GetPooledObject(true);
          e->keyNull_ = true;
          const void* data;
          int size;
          in.GetDirectBufferPointerInline(&data, &size);
          const auto* at = static_cast<const uint8_t*>(data);
          // The key this position had in the object read before at this depth: rows of a
          // table repeat their keys in the same order.
          std::vector<const csonkeys::KeyText*>& hints = KeyHints(depth);
          if (hints.size() <= list.size()) hints.resize(list.size() + 1, nullptr);
          if (ReadLeaf(at, at + length, *e, hints[list.size()], depth)) {
            in.Skip(static_cast<int>(length));
          } else {
            // Anything beyond a plain leaf (a nested object, unknown fields, unusual encodings)
            // is read again from the start by the full reader.
            ResetRead(*e);
            auto limit = in.PushLimit(static_cast<int>(length));
            if (!ReadElement(in, *e, base, depth)) return false;
            in.PopLimit(limit);
          }
          list.push_back(std::move(e));
          break;
        }
        case Tag(2, WireFormatLite::WIRETYPE_VARINT): {
          uint64_t v;
          if (!in.ReadVarint64(&v)) return false;
          c.isSorted_ = v != 0;
          break;
        }
        case Tag(3, WireFormatLite::WIRETYPE_VARINT): {
          uint64_t v;
          if (!in.ReadVarint64(&v)) return false;
          break;
        }
        default: {
          std::string kept(c.unknown_.view());
          if (!KeepUnknown(in, tag, base, start, kept)) return false;
          c.unknown_.assign(kept);
        }
      }
    }
  }

  // ---------------------------------------------------------------- checking
  // The readers' walk over a message without keeping anything: true exactly when ReadObject
  // would read it. sorted is the object's last sorted flag in the message.
  static bool SkipBytes(CodedInputStream& in) {
    uint32_t length;
    if (!in.ReadVarint32(&length) || static_cast<int64_t>(length) > Available(in)) return false;
    return in.Skip(static_cast<int>(length));
  }

  // The same check straight on the bytes for messages of the usual shape (one-byte tags of the
  // known fields only). True only when the message is certainly valid; anything else (an
  // error, an unknown field, a long tag) is left to the full check above.
  [[gnu::always_inline]] static bool QuickVarint(const uint8_t*& p, const uint8_t* end, uint64_t& v) {
    return OneByteVarint(p, end, v) || QuickVarintLong(p, end, v);
  }
  static bool QuickVarintLong(const uint8_t*& p, const uint8_t* end, uint64_t& v) {
    v = 0;
    for (int i = 0; i < 10; ++i) {
      if (p == end) return false;
      uint8_t b = *p++;
      v |= static_cast<uint64_t>(b & 0x7F) << (7 * i);
      if (b < 0x80) return true;
    }
    return false;
  }

  [[gnu::always_inline]] static bool QuickLength(const uint8_t*& p, const uint8_t* end, const uint8_t*& body, size_t& n) {
    uint64_t v;
    if (!QuickVarint(p, end, v)) return false;
    n = static_cast<uint32_t>(v);  // as a 32-bit length is read
    if (n > static_cast<size_t>(end - p)) return false;
    body = p;
    p += n;
    return true;
  }

  static bool QuickObject(const uint8_t* p, const uint8_t* end, int depth, bool& sorted) {
    if (depth > kMaxStoredDepth) return false;
    uint64_t v;
    const uint8_t* body;
    size_t n;
    while (p != end) {
      switch (*p++) {
        case Tag(1, WireFormatLite::WIRETYPE_LENGTH_DELIMITED):
          if (!QuickLength(p, end, body, n) || !QuickElement(body, body + n, depth)) return false;
          break;
        case Tag(2, WireFormatLite::WIRETYPE_VARINT):
          if (!QuickVarint(p, end, v)) return false;
          sorted = v != 0;
          break;
        case Tag(3, WireFormatLite::WIRETYPE_VARINT):
          if (!QuickVarint(p, end, v)) return false;
          break;
        default: return false;
      }
    }
    return true;
  }

  [[gnu::always_inline]] static bool QuickElement(const uint8_t* p, const uint8_t* end, int depth) {
    uint64_t v;
    const uint8_t* body;
    size_t n;
    while (p != end) {
      switch (*p++) {
        case Tag(1, WireFormatLite::WIRETYPE_LENGTH_DELIMITED):
        case Tag(5, WireFormatLite::WIRETYPE_LENGTH_DELIMITED):
          if (!QuickLength(p, end, body, n)) return false;
          break;
        case Tag(2, WireFormatLite::WIRETYPE_VARINT):
        case Tag(3, WireFormatLite::WIRETYPE_VARINT):
        case Tag(7, WireFormatLite::WIRETYPE_VARINT):
          if (!QuickVarint(p, end, v)) return false;
          break;
        case Tag(4, WireFormatLite::WIRETYPE_FIXED32):
          if (end - p < 4) return false;
          p += 4;
          break;
        case Tag(6, WireFormatLite::WIRETYPE_LENGTH_DELIMITED): {
          bool nestedSorted = true;
          if (!QuickLength(p, end, body, n) || !QuickObject(body, body + n, depth + 1, nestedSorted)) return false;
          break;
        }
        default: return false;
      }
    }
    return true;
  }

  // True when the message holds nothing but one-byte sorted and reserved flags: no element, no
  // unknown field (and so for an empty message).
  static bool OnlyFlags(const uint8_t* p, const uint8_t* end) {
    while (p != end) {
      const uint8_t tag = *p++;
      if ((tag != Tag(2, WireFormatLite::WIRETYPE_VARINT) && tag != Tag(3, WireFormatLite::WIRETYPE_VARINT)) ||
          p == end || *p >= 0x80)
        return false;
      ++p;
    }
    return true;
  }

  static bool CheckObject(CodedInputStream& in, int depth, bool& sorted) {
    if (depth > kMaxStoredDepth) return false;
    for (;;) {
      int start = in.CurrentPosition();
      uint32_t tag = in.ReadTag();
      if (tag == 0) return in.CurrentPosition() == start && Available(in) == 0;
      uint64_t v;
      switch (tag) {
        case Tag(1, WireFormatLite::WIRETYPE_LENGTH_DELIMITED): {
          uint32_t length;
          if (!in.ReadVarint32(&length) || static_cast<int64_t>(length) > Available(in)) return false;
          auto limit = in.PushLimit(static_cast<int>(length));
          if (!CheckElement(in, depth)) return false;
          in.PopLimit(limit);
          break;
        }
        case Tag(2, WireFormatLite::WIRETYPE_VARINT):
          if (!in.ReadVarint64(&v)) return false;
          sorted = v != 0;
          break;
        case Tag(3, WireFormatLite::WIRETYPE_VARINT):
          if (!in.ReadVarint64(&v)) return false;
          break;
        default:
          if (WireFormatLite::GetTagWireType(tag) == WireFormatLite::WIRETYPE_END_GROUP) return false;
          if (!WireFormatLite::SkipField(&in, tag)) return false;
      }
    }
  }

  static bool CheckElement(CodedInputStream& in, int depth) {
    for (;;) {
      int start = in.CurrentPosition();
      uint32_t tag = in.ReadTag();
      if (tag == 0) return in.CurrentPosition() == start && Available(in) == 0;
      uint64_t v;
      uint32_t f;
      switch (tag) {
        case Tag(1, WireFormatLite::WIRETYPE_LENGTH_DELIMITED):
        case Tag(5, WireFormatLite::WIRETYPE_LENGTH_DELIMITED):
          if (!SkipBytes(in)) return false;
          break;
        case Tag(2, WireFormatLite::WIRETYPE_VARINT):
        case Tag(3, WireFormatLite::WIRETYPE_VARINT):
        case Tag(7, WireFormatLite::WIRETYPE_VARINT):
          if (!in.ReadVarint64(&v)) return false;
          break;
        case Tag(4, WireFormatLite::WIRETYPE_FIXED32):
          if (!in.ReadLittleEndian32(&f)) return false;
          break;
        case Tag(6, WireFormatLite::WIRETYPE_LENGTH_DELIMITED): {
          uint32_t length;
          if (!in.ReadVarint32(&length) || static_cast<int64_t>(length) > Available(in)) return false;
          auto limit = in.PushLimit(static_cast<int>(length));
          bool nestedSorted = true;
          if (!CheckObject(in, depth + 1, nestedSorted)) return false;
          in.PopLimit(limit);
          break;
        }
        default:
          if (WireFormatLite::GetTagWireType(tag) == WireFormatLite::WIRETYPE_END_GROUP) return false;
          if (!WireFormatLite::SkipField(&in, tag)) return false;
      }
    }
  }

  // ---------------------------------------------------------------- kept bytes
  // One top-level element of a kept message, as the readers would leave it: the last of each
  // field wins. A lookup's room for them is left unset, and each is set to Fresh() before its
  // scan: a lookup reads a few of the room's many.
  struct KeptElement {
    bool keyNull;
    // The key as a plain pointer and length, so that a room of them is left unset (a view
    // would be made empty, element by element, for each lookup).
    const char* keyData;
    size_t keyLength;
    int32_t type;
    int32_t value;
    std::string_view key() const { return std::string_view(keyData, keyLength); }
    static KeptElement Fresh() { return KeptElement{true, nullptr, 0, 0, 0}; }
  };
  static constexpr size_t kKeptLookupElements = 32;

  static bool ScanKeptElement(const uint8_t* p, int size, KeptElement& e) {
    CodedInputStream in(p, size);
    in.SetRecursionLimit(kMaxStoredDepth);
    for (;;) {
      int start = in.CurrentPosition();
      uint32_t tag = in.ReadTag();
      if (tag == 0) return in.CurrentPosition() == start && Available(in) == 0;
      uint64_t v;
      switch (tag) {
        case Tag(1, WireFormatLite::WIRETYPE_LENGTH_DELIMITED): {
          uint32_t length;
          if (!in.ReadVarint32(&length) || static_cast<int64_t>(length) > Available(in)) return false;
          e.keyData = reinterpret_cast<const char*>(p + in.CurrentPosition());
          e.keyLength = length;
          e.keyNull = false;
          if (!in.Skip(static_cast<int>(length))) return false;
          break;
        }
        case Tag(2, WireFormatLite::WIRETYPE_VARINT):
          if (!in.ReadVarint64(&v)) return false;
          e.type = static_cast<int32_t>(static_cast<uint32_t>(v));
          break;
        case Tag(3, WireFormatLite::WIRETYPE_VARINT):
          if (!in.ReadVarint64(&v)) return false;
          e.value = static_cast<int32_t>(static_cast<uint32_t>(v));
          break;
        default:
          if (WireFormatLite::GetTagWireType(tag) == WireFormatLite::WIRETYPE_END_GROUP) return false;
          if (!WireFormatLite::SkipField(&in, tag)) return false;
      }
    }
  }

  static bool KeptElements(const uint8_t* base, int size, size_t& count, KeptElement (&elements)[kKeptLookupElements]) {
    CodedInputStream in(base, size);
    for (;;) {
      int start = in.CurrentPosition();
      uint32_t tag = in.ReadTag();
      if (tag == 0) {
        return in.CurrentPosition() == start && Available(in) == 0;
      }
      uint64_t v;
      switch (tag) {
        case Tag(1, WireFormatLite::WIRETYPE_LENGTH_DELIMITED): {
          uint32_t length;
          if (!in.ReadVarint32(&length) || static_cast<int64_t>(length) > Available(in)) return false;
          if (count == kKeptLookupElements) return false;
          elements[count] = KeptElement::Fresh();
          if (!ScanKeptElement(base + in.CurrentPosition(), static_cast<int>(length), elements[count])) return false;
          ++count;
          if (!in.Skip(static_cast<int>(length))) return false;
          break;
        }
        case Tag(2, WireFormatLite::WIRETYPE_VARINT):
        case Tag(3, WireFormatLite::WIRETYPE_VARINT):
          if (!in.ReadVarint64(&v)) return false;
          break;
        default:
          if (WireFormatLite::GetTagWireType(tag) == WireFormatLite::WIRETYPE_END_GROUP) return false;
          if (!WireFormatLite::SkipField(&in, tag)) return false;
      }
    }
  }

  // The same two scans straight on the bytes for messages of the usual shape (one-byte tags of
  // the known fields only); false for anything else, which the scans above then take.
  [[gnu::always_inline]] static bool QuickKeptElement(const uint8_t* p, const uint8_t* end, KeptElement& e) {
    uint64_t v;
    while (p != end) {
      switch (*p++) {
        case Tag(1, WireFormatLite::WIRETYPE_LENGTH_DELIMITED):
          if (!Varint(p, end, v) || v > static_cast<uint64_t>(end - p)) return false;
          e.keyData = reinterpret_cast<const char*>(p);
          e.keyLength = static_cast<size_t>(v);
          e.keyNull = false;
          p += v;
          break;
        case Tag(2, WireFormatLite::WIRETYPE_VARINT):
          if (!Varint(p, end, v)) return false;
          e.type = static_cast<int32_t>(static_cast<uint32_t>(v));
          break;
        case Tag(3, WireFormatLite::WIRETYPE_VARINT):
          if (!Varint(p, end, v)) return false;
          e.value = static_cast<int32_t>(static_cast<uint32_t>(v));
          break;
        case Tag(4, WireFormatLite::WIRETYPE_FIXED32):
          if (end - p < 4) return false;
          p += 4;
          break;
        case Tag(5, WireFormatLite::WIRETYPE_LENGTH_DELIMITED):
        case Tag(6, WireFormatLite::WIRETYPE_LENGTH_DELIMITED):
          if (!Varint(p, end, v) || v > static_cast<uint64_t>(end - p)) return false;
          p += v;
          break;
        case Tag(7, WireFormatLite::WIRETYPE_VARINT):
          if (!Varint(p, end, v)) return false;
          break;
        default: return false;
      }
    }
    return true;
  }

  static bool QuickKeptElements(const uint8_t* p, const uint8_t* end, size_t& count,
                                KeptElement (&elements)[kKeptLookupElements]) {
    uint64_t v;
    while (p != end) {
      switch (*p++) {
        case Tag(1, WireFormatLite::WIRETYPE_LENGTH_DELIMITED):
          if (!Varint(p, end, v) || v > static_cast<uint64_t>(end - p) || count == kKeptLookupElements) return false;
          elements[count] = KeptElement::Fresh();
          if (!QuickKeptElement(p, p + v, elements[count])) return false;
          ++count;
          p += v;
          break;
        case Tag(2, WireFormatLite::WIRETYPE_VARINT):
        case Tag(3, WireFormatLite::WIRETYPE_VARINT):
          if (!Varint(p, end, v)) return false;
          break;
        default: return false;
      }
    }
    return true;
  }

  // The element GetBoolean would find in the object read from the kept bytes: the same search
  // (halving when the message says sorted, else the first equal key) over the same elements.
  // False when the bytes are of a shape not handled here (then the caller reads them whole).
  // sorted: the object's flag, which the check of the kept message already set as the reader would.
  static bool KeptLookup(const uint8_t* base, int size, std::string_view key, bool sorted, const KeptElement*& found,
                         KeptElement (&elements)[kKeptLookupElements]) {
    found = nullptr;
    size_t count = 0;
    if (!QuickKeptElements(base, base + size, count, elements)) {
      count = 0;
      if (!KeptElements(base, size, count, elements)) return false;
    }
    // Keys in the object's own order, a null key below every key, as CompareKeys has it; the
    // probe is never empty.
    auto order = [&](const KeptElement& e) { return e.keyNull ? -1 : csonorder::KeyOrder(e.key(), key); };
    if (sorted) {
      if (count == 0) return true;
      size_t at = 0, len = count;
      while (len > 1) {
        size_t half = len / 2;
        if (order(elements[at + half - 1]) < 0) at += half;
        len -= half;
      }
      if (order(elements[at]) == 0) found = &elements[at];
      return true;
    }
    for (size_t i = 0; i < count; ++i)
      if (!elements[i].keyNull && elements[i].key() == key) {
        found = &elements[i];
        return true;
      }
    return true;
  }

  static bool KeptBoolean(const CSON& c, std::string_view key, bool defaultValue) {
    if (!key.empty() && c.pending_.load(std::memory_order_acquire)) {
      std::lock_guard<std::mutex> lock(PendingMutex());
      if (c.pending_.load(std::memory_order_relaxed)) {
        KeptElement elements[kKeptLookupElements];
        const KeptElement* e = nullptr;
        const auto* base = reinterpret_cast<const uint8_t*>(c.unknown_.data());
        if (c.unknown_.size() <= static_cast<size_t>(INT32_MAX) &&
            KeptLookup(base, static_cast<int>(c.unknown_.size()), key, c.isSorted_, e, elements))
          return e && static_cast<EType>(e->type) == EType::BOOLEAN ? e->value > 0 : defaultValue;
      }
    }
    return c.GetBoolean(key, defaultValue);
  }

  static bool ReadElement(CodedInputStream& in, CSON::Element& e, const uint8_t* base, int depth) {
    for (;;) {
      int start = in.CurrentPosition();
      uint32_t tag = in.ReadTag();
      if (tag == 0) return in.CurrentPosition() == start && Available(in) == 0;
      uint64_t v;
      uint32_t f;
      switch (tag) {
        case Tag(1, WireFormatLite::WIRETYPE_LENGTH_DELIMITED):
          if (!ReadKey(in, e)) return false;
          e.keyNull_ = false;
          break;
        case Tag(2, WireFormatLite::WIRETYPE_VARINT):
          if (!in.ReadVarint64(&v)) return false;
          e.type_ = static_cast<EType>(static_cast<int32_t>(static_cast<uint32_t>(v)));
          break;
        case Tag(3, WireFormatLite::WIRETYPE_VARINT):
          if (!in.ReadVarint64(&v)) return false;
          e.int_ = static_cast<int32_t>(static_cast<uint32_t>(v));
          break;
        case Tag(4, WireFormatLite::WIRETYPE_FIXED32):
          if (!in.ReadLittleEndian32(&f)) return false;
          e.float_ = std::bit_cast<float>(f);
          break;
        case Tag(5, WireFormatLite::WIRETYPE_LENGTH_DELIMITED):
          if (!ReadText(in, e.string_)) return false;
          e.stringNull_ = false;
          break;
        case Tag(6, WireFormatLite::WIRETYPE_LENGTH_DELIMITED): {
          uint32_t length;
          if (!in.ReadVarint32(&length) || static_cast<int64_t>(length) > Available(in)) return false;
          auto limit = in.PushLimit(static_cast<int>(length));
          // A repeated object field merges into the one already read, as the wire format says.
          if (!e.object_) e.object_ = CSON::New();
          if (!ReadObject(in, *e.object_, base, depth + 1)) return false;
          in.PopLimit(limit);
          break;
        }
        case Tag(7, WireFormatLite::WIRETYPE_VARINT):
          if (!in.ReadVarint64(&v)) return false;
          break;
        default:
          if (!KeepUnknown(in, tag, base, start, e.UnknownForWrite())) return false;
      }
    }
  }
};

void CSON::AppendStored(std::string& out) const {
  std::vector<size_t> sizes;
  size_t total = CSONAccess::ObjectSize(*this, sizes);
  size_t at = out.size();
  out.resize(at + total);
  const size_t* cursor = sizes.data();
  CSONAccess::WriteObject(*this, cursor, reinterpret_cast<uint8_t*>(out.data() + at));
}

std::string CSON::ToStored() const {
  std::string out;
  AppendStored(out);
  return out;
}

bool CSON::ParseStored(const void* data, size_t size) {
  if (size > static_cast<size_t>(INT32_MAX)) return false;
  Ready();  // a kept message comes first; this one merges into it
  DropKeyIndex();
  const auto* base = static_cast<const uint8_t*>(data ? data : "");
  // A message of the usual shape throughout (a table row's parameters) is read straight from its
  // bytes; any other is read again from the start by the full reader.
  if (list_.empty()) {
    const bool sorted = isSorted_;
    if (CSONAccess::ReadNewObjectRaw(base, base + size, *this, 0)) return true;
    isSorted_ = sorted;
  }
  CodedInputStream in(base, static_cast<int>(size));
  in.SetRecursionLimit(kMaxStoredDepth);
  auto limit = in.PushLimit(static_cast<int>(size));
  bool ok = CSONAccess::ReadObject(in, *this, base, 0);
  in.PopLimit(limit);
  return ok;
}

bool CSON::ParseStoredDeferred(const void* data, size_t size) {
  if (size > static_cast<size_t>(INT32_MAX)) return false;
  Ready();
  // Only an empty object keeps the bytes alone; anything else reads them at once.
  if (!list_.empty() || !unknown_.empty()) return ParseStored(data, size);
  const auto* base = static_cast<const uint8_t*>(data ? data : "");
  bool sorted = isSorted_;
  if (!CSONAccess::QuickObject(base, base + size, 0, sorted)) {
    sorted = isSorted_;
    CodedInputStream in(base, static_cast<int>(size));
    in.SetRecursionLimit(kMaxStoredDepth);
    auto limit = in.PushLimit(static_cast<int>(size));
    bool ok = CSONAccess::CheckObject(in, 0, sorted);
    in.PopLimit(limit);
    if (!ok) return false;
  }
  isSorted_ = sorted;
  Edited();
  // Bytes holding only the object's flags (an empty object as it is written) leave nothing to
  // read later: the sorted flag is already taken from them.
  if (CSONAccess::OnlyFlags(base, base + size)) return true;
  unknown_.assign(std::string_view(reinterpret_cast<const char*>(base), size));
  pending_.store(true, std::memory_order_release);
  return true;
}

bool CSON::CheckStored(const void* data, size_t size) {
  if (size > static_cast<size_t>(INT32_MAX)) return false;
  const auto* base = static_cast<const uint8_t*>(data ? data : "");
  bool sorted = true;
  if (CSONAccess::QuickObject(base, base + size, 0, sorted)) return true;
  CodedInputStream in(base, static_cast<int>(size));
  in.SetRecursionLimit(kMaxStoredDepth);
  auto limit = in.PushLimit(static_cast<int>(size));
  bool ok = CSONAccess::CheckObject(in, 0, sorted);
  in.PopLimit(limit);
  return ok;
}

void CSON::ReadPending() const {
  std::lock_guard<std::mutex> lock(PendingMutex());
  if (!pending_.load(std::memory_order_relaxed)) return;  // read by another thread meanwhile
  // Reading a kept message changes what the object holds, not what it is: a const object was
  // never given bytes to keep.
  auto* self = const_cast<CSON*>(this);
  // Read aside and moved in whole, so that no other thread sees a half-read list.
  CSON read;
  // The message was checked when it was kept.
  if (read.ParseStored(self->unknown_.data(), self->unknown_.size())) {
    self->list_ = std::move(read.list_);
    self->unknown_ = std::move(read.unknown_);
  } else {
    self->unknown_.reset();
  }
  self->pending_.store(false, std::memory_order_release);
}

CSON::CSONPtr CSON::FromStored(std::string_view bytes) {
  auto c = CSON::New();
  if (!c->ParseStored(bytes.data(), bytes.size())) return nullptr;
  return c;
}

bool csonkept::GetBoolean(const CSON& object, std::string_view key, bool defaultValue) {
  return CSONAccess::KeptBoolean(object, key, defaultValue);
}
