#pragma once
// The binary record format of the bundle documents and the request envelope: typed values,
// little-endian, concatenated with no tags. A record takes part by implementing ISerializable:
// `Writer` writes its fields in order and `Read` reads them back in the same order.
//
// Collections are written and read through the templates of IWriter and IReader; their element
// kinds are checked when the code is compiled, so an unsupported kind is a build error here.
//
// Reading never trusts a count further than the bytes that remain: a text, byte block or
// collection whose count cannot fit in the rest of the block raises std::out_of_range before
// anything is allocated, as does any read past the end.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/base/Math.h"

class IWriter;
class IReader;

class IReadable {
 public:
  virtual ~IReadable() = default;
  virtual void Read(IReader& reader) = 0;
};

class IWritable {
 public:
  virtual ~IWritable() = default;
  virtual void Writer(IWriter& writer) const = 0;
};

class ISerializable : public IReadable, public IWritable {};

namespace serial_detail {
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsMap : std::false_type {};
template <class K, class V, class C, class A> struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <class K, class V, class H, class E, class A> struct IsMap<std::unordered_map<K, V, H, E, A>> : std::true_type {};
template <class T> struct IsShared : std::false_type {};
template <class T> struct IsShared<std::shared_ptr<T>> : std::true_type {};
}  // namespace serial_detail

class IWriter {
 public:
  virtual ~IWriter() = default;
  virtual void Write(bool v) = 0;
  virtual void Write(int8_t v) = 0;
  virtual void Write(uint8_t v) = 0;
  virtual void Write(int16_t v) = 0;
  virtual void Write(uint16_t v) = 0;
  virtual void Write(int32_t v) = 0;
  virtual void Write(uint32_t v) = 0;
  virtual void Write(int64_t v) = 0;
  virtual void Write(uint64_t v) = 0;
  virtual void Write(float v) = 0;
  virtual void Write(double v) = 0;
  virtual void Write(char16_t v) = 0;
  // A text (UTF-8); none is written as the count -1.
  virtual void Write(std::string_view text) = 0;
  virtual void WriteNullString() = 0;
  void Write(const char* text) { text ? Write(std::string_view(text)) : WriteNullString(); }
  void Write(const std::string& text) { Write(std::string_view(text)); }
  void Write(const std::optional<std::string>& text) { text ? Write(std::string_view(*text)) : WriteNullString(); }
  // A byte block; none is written as the count -1.
  virtual void WriteBytes(std::span<const uint8_t> bytes) = 0;
  virtual void WriteNullBytes() = 0;
  void Write(const std::vector<uint8_t>& bytes) { WriteBytes(bytes); }
  // A record: the absence flag, then its fields.
  void Write(const ISerializable* record) {
    Write(record == nullptr);
    if (record) record->Writer(*this);
  }
  template <class T, std::enable_if_t<std::is_enum_v<T>, int> = 0>
  void Write(T v) {
    Write(static_cast<std::underlying_type_t<T>>(v));
  }

  // A list: its count, then each element. Null writes the count -1.
  template <class T>
  void WriteList(const std::vector<T>* list) {
    if (!list) return Write(int32_t{-1});
    Write(static_cast<int32_t>(list->size()));
    for (const auto& e : *list) WriteObject(e);
  }
  // A map: its pair count, then key and value of each pair in the map's order.
  template <class M>
  void WriteDictionary(const M* map) {
    if (!map) return Write(int32_t{-1});
    Write(static_cast<int32_t>(map->size()));
    for (const auto& [k, v] : *map) {
      WriteObject(k);
      WriteObject(v);
    }
  }
  // One element by its kind; an absent record is the single byte 1.
  template <class T>
  void WriteObject(const T& v) {
    if constexpr (serial_detail::IsShared<T>::value) {
      static_assert(std::is_base_of_v<ISerializable, typename T::element_type>, "only records are held by pointer");
      Write(static_cast<const ISerializable*>(v.get()));
    } else if constexpr (std::is_same_v<T, std::vector<uint8_t>>) {
      WriteBytes(v);
    } else if constexpr (serial_detail::IsVector<T>::value) {
      WriteList(&v);
    } else if constexpr (serial_detail::IsMap<T>::value) {
      WriteDictionary(&v);
    } else if constexpr (std::is_base_of_v<ISerializable, T>) {
      Write(static_cast<const ISerializable*>(&v));
    } else {
      Write(v);
    }
  }
};

class IReader {
 public:
  virtual ~IReader() = default;
  virtual bool ReadBool() = 0;
  virtual int8_t ReadSbyte() = 0;
  virtual uint8_t ReadByte() = 0;
  virtual int16_t ReadShort() = 0;
  virtual uint16_t ReadUShort() = 0;
  virtual int32_t ReadInt() = 0;
  virtual uint32_t ReadUInt() = 0;
  virtual int64_t ReadLong() = 0;
  virtual uint64_t ReadULong() = 0;
  virtual float ReadFloat() = 0;
  virtual double ReadDouble() = 0;
  virtual char16_t ReadChar() = 0;
  // None for a negative count.
  virtual std::optional<std::string> ReadString() = 0;
  virtual std::optional<std::vector<uint8_t>> ReadBytes() = 0;
  virtual engine::Vector2 ReadVector2() = 0;
  virtual engine::Vector3 ReadVector3() = 0;
  virtual engine::Vector4 ReadVector4() = 0;
  // Bytes left to read.
  virtual size_t Remaining() const = 0;

  // A count of elements that need at least minBytes each: negative gives -1 (none); one that
  // cannot fit in what remains raises std::out_of_range.
  int32_t ReadCount(size_t minBytes) {
    const int32_t n = ReadInt();
    if (n < 0) return -1;
    if (static_cast<uint64_t>(n) * (minBytes ? minBytes : 1) > Remaining())
      throw std::out_of_range("Reader: count " + std::to_string(n) + " reaches past the end");
    return n;
  }

  // A record of type T, or null when its absence flag is set.
  template <class T>
  std::shared_ptr<T> ReadSerializable() {
    if (ReadBool()) return nullptr;
    auto r = std::make_shared<T>();
    r->Read(*this);
    return r;
  }
  template <class T>
  std::optional<std::vector<T>> ReadList() {
    const int32_t n = ReadCount(MinSize<T>());
    if (n < 0) return std::nullopt;
    std::vector<T> out;
    out.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) out.push_back(ReadObject<T>());
    return out;
  }
  template <class M>
  std::optional<M> ReadDictionary() {
    using K = typename M::key_type;
    using V = typename M::mapped_type;
    const int32_t n = ReadCount(MinSize<K>() + MinSize<V>());
    if (n < 0) return std::nullopt;
    M out;
    for (int32_t i = 0; i < n; ++i) {
      K k = ReadObject<K>();
      V v = ReadObject<V>();
      out.insert_or_assign(std::move(k), std::move(v));
    }
    return out;
  }
  template <class T>
  T ReadObject() {
    if constexpr (std::is_enum_v<T>) {
      return static_cast<T>(ReadObject<std::underlying_type_t<T>>());
    } else if constexpr (std::is_same_v<T, bool>) return ReadBool();
    else if constexpr (std::is_same_v<T, int8_t>) return ReadSbyte();
    else if constexpr (std::is_same_v<T, uint8_t>) return ReadByte();
    else if constexpr (std::is_same_v<T, int16_t>) return ReadShort();
    else if constexpr (std::is_same_v<T, uint16_t>) return ReadUShort();
    else if constexpr (std::is_same_v<T, int32_t>) return ReadInt();
    else if constexpr (std::is_same_v<T, uint32_t>) return ReadUInt();
    else if constexpr (std::is_same_v<T, int64_t>) return ReadLong();
    else if constexpr (std::is_same_v<T, uint64_t>) return ReadULong();
    else if constexpr (std::is_same_v<T, float>) return ReadFloat();
    else if constexpr (std::is_same_v<T, double>) return ReadDouble();
    else if constexpr (std::is_same_v<T, char16_t>) return ReadChar();
    else if constexpr (std::is_same_v<T, std::string>) return ReadString().value_or("");
    else if constexpr (std::is_same_v<T, std::optional<std::string>>) return ReadString();
    else if constexpr (std::is_same_v<T, std::vector<uint8_t>>) return ReadBytes().value_or(std::vector<uint8_t>{});
    else if constexpr (serial_detail::IsVector<T>::value) return ReadList<typename T::value_type>().value_or(T{});
    else if constexpr (serial_detail::IsMap<T>::value) return ReadDictionary<T>().value_or(T{});
    else if constexpr (serial_detail::IsShared<T>::value) return ReadSerializable<typename T::element_type>();
    else {
      static_assert(std::is_base_of_v<ISerializable, T>, "Reader::ReadObject: unsupported kind");
      T r{};
      if (!ReadBool()) r.Read(*this);
      return r;
    }
  }

 private:
  template <class T>
  static constexpr size_t MinSize() {
    if constexpr (std::is_enum_v<T>) return sizeof(std::underlying_type_t<T>);
    else if constexpr (std::is_arithmetic_v<T>) return sizeof(T);
    else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::optional<std::string>> ||
                       serial_detail::IsVector<T>::value || serial_detail::IsMap<T>::value) return 4;
    else return 1;
  }
};
