#pragma once
// CSON: the keyed data object of the game. An ordered list of typed elements under string keys,
// kept in ordinal key order (for binary search) until it is edited unsorted; an array is an object
// whose elements have empty keys. It is the parameter object of the design tables (stored form),
// crosses the network and the save files as JSON, is authored as tagged YAML or XML, and maps to
// and from plain records (see the mapping at the end of this header).
#include <atomic>
#include <cstdint>
#include <concepts>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/math/CGridUnit.h"
#include "core/math/CGridVector.h"
#include "core/cson/CSONBlocks.h"
#include "core/cson/CompactString.h"
#include "core/cson/KeptBytes.h"
#include "core/cson/KeptParam.h"
#include "engine/base/EnumNames.h"

namespace YAML {
class Node;
}
namespace engine {
struct DataAsset;
}

// A type the asset loader provides: built from a data asset of the built-in resources.
template <class T>
concept CSONAssetType = requires(const engine::DataAsset& data) {
  { T::FromDataAsset(data) } -> std::convertible_to<std::shared_ptr<T>>;
};

// How an asset value finds its asset: CSON keeps only the asset's id, and the asset loader
// (assets/CAssetLoader.h) defines the look-up, so code that reads asset values includes it.
template <class T>
struct CSONAssetLookup;

namespace csonedits {
// The process's clock of edits: each edit of an object or an element takes the next tick and
// keeps its low 32 bits. A kept low half is read as the latest tick with those bits that is not
// after now, so a stamp is never read as older than it is, and a tree's newest tick is exact for
// every edit of the last 2^32 ticks (an older one reads newer: a reader then reads again).
uint32_t Next();
uint64_t Now();
inline uint64_t Widen(uint32_t low, uint64_t now) {
  const uint64_t v = (now & ~uint64_t{0xFFFFFFFFu}) | low;
  return v > now && now >= (uint64_t{1} << 32) ? v - (uint64_t{1} << 32) : v;
}
}  // namespace csonedits

namespace csonkeys {
// A key as the elements hold it: the text, and the same text as a JSON member name with its
// colon, ready for the writer. Keys are interned: rows of a table repeat the same few keys, so
// each distinct key is kept once for the process's lifetime; beyond a bound of distinct or long
// keys (replies keyed by ids, say), an element owns a copy of its own.
struct KeyText {
  std::string key;
  std::string json;
  // The key's first eight bytes as a big-endian number (zeros past its end): two keys whose
  // leads differ are in the order of their leads, so most order checks read no text.
  uint64_t lead = 0;
};
// The lead of a key (see KeyText::lead).
uint64_t LeadOf(std::string_view key);
// The interned key, or a new copy that the caller owns (owned set to true).
const KeyText* Intern(std::string_view key, bool& owned);
const KeyText* Empty();
// The key as the JSON writer writes a member name, with the colon.
std::string JsonName(std::string_view key);
}  // namespace csonkeys

class CSON {
 public:
  class Element;
  class ElementPtr;
  using CSONPtr = std::shared_ptr<CSON>;

  // A shared handle to an element. The count lives in the element itself, so an element costs
  // one small block and its object's list one pointer per element; handles to the same element
  // see the same element (a copy of the handle never copies the element).
  class ElementPtr {
   public:
    ElementPtr() noexcept = default;
    ElementPtr(std::nullptr_t) noexcept {}
    // Another handle to an element that handles already hold (or a fresh one made with new).
    explicit ElementPtr(Element* element) noexcept;
    ElementPtr(const ElementPtr& other) noexcept;
    ElementPtr(ElementPtr&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
    ElementPtr& operator=(const ElementPtr& other) noexcept {
      ElementPtr(other).swap(*this);
      return *this;
    }
    ElementPtr& operator=(ElementPtr&& other) noexcept {
      ElementPtr(std::move(other)).swap(*this);
      return *this;
    }
    ElementPtr& operator=(std::nullptr_t) noexcept {
      reset();
      return *this;
    }
    ~ElementPtr();

    Element* get() const noexcept { return p_; }
    Element& operator*() const noexcept { return *p_; }
    Element* operator->() const noexcept { return p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    void reset() noexcept { ElementPtr().swap(*this); }
    void swap(ElementPtr& other) noexcept {
      Element* t = p_;
      p_ = other.p_;
      other.p_ = t;
    }
    friend bool operator==(const ElementPtr& a, const ElementPtr& b) noexcept { return a.p_ == b.p_; }
    friend bool operator==(const ElementPtr& a, std::nullptr_t) noexcept { return a.p_ == nullptr; }

   private:
    friend class Element;
    struct Adopt {};
    ElementPtr(Element* element, Adopt) noexcept : p_(element) {}  // takes the first reference
    Element* p_ = nullptr;
  };

  // An object's element list. Its buffer comes from the same small blocks as the elements (a
  // buffer too large for them from the plain heap): most objects hold a few elements, and a
  // decode makes and drops thousands of such lists. The blocks are one store for every thread,
  // so a list may be moved between objects and freed on any thread.
  using ElementList = std::vector<ElementPtr, csonblocks::Allocator<ElementPtr>>;

  // A malformed text given to a reader that reports errors to its caller (JSON, XML).
  class ParseError : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  // Deepest nesting of objects and arrays that the readers accept.
  static constexpr int kMaxDepth = 64;

  CSON() = default;
  ~CSON();
  CSON(const CSON&) = delete;
  CSON& operator=(const CSON&) = delete;

  static CSONPtr GetPooledObject() { return std::make_shared<CSON>(); }
  // A new empty object from the recycled blocks of this thread.
  static CSONPtr New();
  void ReturnPool() {}

  // ---- elements by key and index ----
  // By key: the element; a missing key is inserted as a NONE element (sorted place or end).
  ElementPtr Item(std::string_view key);
  // Stores the element under the key (replacing an element of that key in place).
  void Item(std::string_view key, ElementPtr element);
  // By index: grows the object with NONE elements up to the index. A negative index throws
  // std::out_of_range.
  ElementPtr Item(int32_t index);
  void Item(int32_t index, ElementPtr element);

  int32_t Count() const { return static_cast<int32_t>(L().size()); }
  std::vector<std::string> Keys() const;
  // The live list for direct editing; marks the object unsorted.
  ElementList& elements() {
    Ready();
    isSorted_ = false;
    listHandedOut_ = true;  // edits through it are unseen: the key index is never used again
    DropKeyIndex();
    return list_;
  }
  // Read-only view that keeps the sorted flag.
  const ElementList& Elements() const { return L(); }
  bool isSorted() const { return isSorted_; }

  // Index of the key; when absent the complement of the insertion point (sorted) or -1.
  int32_t IndexOfKey(std::string_view key) const;
  bool ContainsKey(std::string_view key) const { return FindKey(key) >= 0; }
  bool ContainsKey(const std::vector<std::string>& keys) const;
  bool RemoveKey(std::string_view key);
  bool RemoveKey(int32_t index);
  void Clear() {
    L().clear();
    DropKeyIndex();
  }
  void SetCount(int32_t count, bool releaseExceed);

  // ---- by-key reads: no conversion beyond the stated ones, no log ----
  std::optional<int32_t> GetInt(std::string_view key) const;
  int32_t GetInt(std::string_view key, int32_t defaultValue) const;
  std::optional<float> GetFloat(std::string_view key) const;
  float GetFloat(std::string_view key, float defaultValue) const;
  CGridUnit GetGridUnit(std::string_view key, CGridUnit defaultValue) const;
  CGridVector GetGridVector(std::string_view key, CGridVector defaultValue) const;
  bool GetBoolean(std::string_view key, bool defaultValue) const;
  std::optional<std::string> GetString(std::string_view key) const;
  std::string GetString(std::string_view key, std::string_view defaultValue) const;
  // The live nested object / array; a new detached empty object for anything else.
  CSONPtr GetObject(std::string_view key) const;
  CSONPtr GetArray(std::string_view key) const;
  template <NamedEnum E>
  E GetEnum(std::string_view key, E defaultValue) const;
  // The asset of an ASSET element, through the asset loader; null for anything else.
  template <CSONAssetType T>
  std::shared_ptr<T> GetAsset(std::string_view key) const;

  // ---- keyed writes (insert when absent) ----
  void SetInt(std::string_view key, int32_t value);
  void SetLong(std::string_view key, int64_t value);
  void SetFloat(std::string_view key, float value);
  void SetGridUnit(std::string_view key, CGridUnit value);
  void SetGridVector(std::string_view key, CGridVector value);
  void SetString(std::string_view key, std::optional<std::string> value);
  void SetObject(std::string_view key, CSONPtr value);
  void SetArray(std::string_view key, CSONPtr value);
  void SetBoolean(std::string_view key, bool value);
  void SetAsset(std::string_view key, std::string assetID);

  // ---- order, copy, merge ----
  void SortElement();
  void ResortElement();
  CSONPtr Clone() const;
  // Merges the source into this object (nested objects recursively, arrays by position).
  // Reading the source may turn its elements into objects or arrays, as the merge reads them so.
  void RepaceElement(CSON& source);
  void AddCSON(const CSON& other);
  void Push(ElementPtr element);
  void PushObject(CSONPtr object);
  std::string ToString() const;

  // ---- stored form (the protocol-buffer message of the design tables) ----
  // Appends this object's message bytes to out.
  void AppendStored(std::string& out) const;
  std::string ToStored() const;
  // Reads a message into this (empty) object; false on a truncated or corrupt message.
  bool ParseStored(const void* data, size_t size);
  // The same check of the message, but only its bytes are kept: the elements are read from them
  // when the object is first used. Design tables hold thousands of parameter objects of which a
  // session reads few; kept as bytes, an object costs about its stored size.
  bool ParseStoredDeferred(const void* data, size_t size);
  // The check of a message alone: true when ParseStored would read it whole.
  static bool CheckStored(const void* data, size_t size);
  static CSONPtr FromStored(std::string_view bytes);  // null when corrupt

  // ---- JSON ----
  // The text must hold one JSON object; throws ParseError otherwise.
  static CSONPtr FromJSON(std::string_view json);
  static CSONPtr FromJSON(const char* json) { return FromJSON(std::string_view(json)); }
  static CSONPtr FromJSON(const std::string& json) { return FromJSON(std::string_view(json)); }
  static CSONPtr FromJSON(const nlohmann::json& value);
  static CSONPtr FromJSON(const nlohmann::ordered_json& value);
  static CSONPtr FromJSONArray(const nlohmann::json& value);
  // Object trees keep the element order (a repeated key: first place, last value).
  static nlohmann::ordered_json ToJson(const CSON& cson);
  nlohmann::ordered_json ToJson() const;
  static nlohmann::ordered_json ToJsonArray(const CSON& array);
  static std::string ToJsonString(const CSON& cson);
  std::string ToJsonString() const { return ToJsonString(*this); }
  // The compact text of an array (items' keys ignored).
  static std::string ToJsonArrayString(const CSON& array);

  // ---- table form, XML, YAML ----
  static CSONPtr CSONTableToCSON(CSON& table);
  // Throws ParseError for malformed or too deeply nested XML.
  static CSONPtr CreateByXml(std::string_view xml);
  static CSONPtr LoadCSONByYaml(const YAML::Node& node);
  static CSONPtr LoadCSONArrayByYaml(const YAML::Node& node);
  static ElementPtr LoadCSONElementByYaml(std::string_view key, const YAML::Node& node);

  // ---- record mapping (templates below; see engine/base/RecordFields.h) ----
  template <class T>
  static CSONPtr FromObject(const T& obj);
  template <class T>
  static CSONPtr FromObject(const std::shared_ptr<T>& obj);
  template <class V>
  static CSONPtr FromGenericList(const std::vector<V>& list, CSONPtr cson = nullptr);
  template <class T>
  static std::shared_ptr<T> ToObject(CSON& cson, std::shared_ptr<T> objectToAssign = nullptr);
  template <class T>
  static void ToObject(CSON& cson, T& objectToAssign);
  // Record types are described at compile time, so they are ready before first use.
  static void PreCache() {}

  // ---- change stamp ----
  // A number that moves on every edit of this object, of its elements or of the objects they
  // hold, however deep, and never comes back: while an object's stamp stays the same nothing in it
  // changed, so what a reader made of it may be kept. An object whose live list was handed out
  // (elements()) is edited unseen, and its stamp moves at every asking. Reading an object's kept
  // bytes (ParseStoredDeferred) may move it once.
  uint64_t ChangeStamp() const;

 private:
  friend class Element;
  friend struct CSONAccess;
  friend class CSONJsonReader;
  struct KeyIndex;
  struct KeyIndexDeleter {
    void operator()(KeyIndex* index) const noexcept;
  };
  int32_t FindKey(std::string_view key) const;  // index or -1, no insertion
  const Element* Find(std::string_view key) const;
  void ResortImpl();
  // The key index (a contiguous copy of the keys' leading bytes that lets the binary search of
  // a large object skip the elements themselves) is dropped by every edit of the list.
  void DropKeyIndex() const {
    Edited();
    if (keyIndex_) DropKeyIndexSlow();
  }
  // Every edit of the list passes here (through DropKeyIndex or KeyInserted).
  void Edited() const { stamp_ = csonedits::Next(); }
  void DropKeyIndexSlow() const;
  void KeyInserted(size_t at, std::string_view key);
  const KeyIndex* ReadyKeyIndex() const;

  // The element list, read first from the kept bytes of a deferred message.
  ElementList& L() {
    Ready();
    return list_;
  }
  const ElementList& L() const {
    Ready();
    return list_;
  }
  void Ready() const {
    if (__builtin_expect(pending_.load(std::memory_order_acquire), 0)) ReadPending();
  }
  void ReadPending() const;

  ElementList list_;
  bool isSorted_ = true;
  bool listHandedOut_ = false;
  // unknown_ holds the whole message, not yet read. A table row's parameters may be first read
  // by two threads at once (a reader and a worker writing a saved battle): the reading is done
  // under a lock and published by this flag.
  std::atomic<bool> pending_{false};
  // The edit clock's low half at this object's last edit of its own list (see ChangeStamp).
  mutable uint32_t stamp_ = 0;
  mutable std::unique_ptr<KeyIndex, KeyIndexDeleter> keyIndex_;
  KeptBytes unknown_;  // stored-form fields of unknown numbers, rarely any
  static thread_local int indent;
};

class CSON::Element {
 public:
  enum class EElementType : int32_t {
    NONE = 0,
    INTEGER = 1,
    FLOAT = 2,
    STRING = 3,
    OBJECT = 4,
    ASSET = 5,
    GRID = 6,
    GRID_VECTOR = 7,
    BOOLEAN = 8,
    ARRAY = 9,
  };

  Element() = default;
  explicit Element(std::string key) { AssignKey(key); }
  ~Element() {
    ReleaseKey();
    if (hasUnknown_) DropUnknown();
  }
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;
  // Elements made with new live in CSON's small blocks.
  static void* operator new(size_t size) { return csonblocks::Allocate(size); }
  static void operator delete(void* p, size_t size) noexcept { csonblocks::Free(p, size); }

  // A new element with a null key, or with the given key.
  static ElementPtr New() {
    auto* e = new Element;
    e->refs_.store(1, std::memory_order_relaxed);
    return ElementPtr(e, ElementPtr::Adopt{});
  }
  static ElementPtr New(std::string_view key) {
    ElementPtr e = New();
    e->AssignKey(key);
    return e;
  }

  // From the calling thread's pool of elements.
  static ElementPtr GetPooledObject(bool resetData);
  void ReturnPool();
  void Reset();

  // An element without a key (null) reads as the empty key.
  const std::string& Key() const { return key_->key; }
  // The key as a JSON member name followed by its colon.
  const std::string& KeyJson() const { return key_->json; }
  // The key with its JSON name and lead, as the writers read it.
  const csonkeys::KeyText& KeyEntry() const { return *key_; }
  bool KeyIsNull() const { return keyNull_; }
  void SetKey(std::string key);
  void SetKeyNull();
  EElementType ElementType() const { return type_; }

  // Typed reads, converted by the element-type conversion table; a mismatch logs a type error line.
  int32_t Int() const;
  int64_t Long() const;
  float Float() const;
  std::optional<std::string> String() const;
  bool Boolean() const;
  CGridUnit GridUnit() const;
  CGridVector GridVector() const;
  // The nested object / array; an element of another type becomes one, silently.
  CSONPtr Object();
  CSONPtr Array();
  std::optional<std::string> GetAssetId() const;
  // For an ASSET element, the asset of its id through the asset loader (null when the loader has
  // none: it reports that itself); otherwise a type error and null.
  template <CSONAssetType T>
  std::shared_ptr<T> GetAsset() const;

  void Int(int32_t value);
  void Long(int64_t value);
  void Float(float value);
  void String(std::optional<std::string> value);
  void String(const char* value) { String(value ? std::optional<std::string>(value) : std::nullopt); }
  void Boolean(bool value);
  void GridUnit(CGridUnit value);
  void GridVector(CGridVector value);
  void Object(CSONPtr value);
  void Array(CSONPtr value);
  void SetAsset(std::string assetID);

  ElementPtr Clone() const;
  void Clone(Element& other) const;
  ElementPtr Clone(std::string key) const;
  int CompareTo(const Element& other) const;
  std::string ToString() const;

  // Raw slots, for writers and readers that work on the stored values themselves.
  int32_t RawInt() const { return int_; }
  float RawFloat() const { return float_; }
  std::string_view RawString() const { return string_.view(); }
  bool StringIsNull() const { return stringNull_; }
  const CSONPtr& RawObject() const { return object_; }

  static const char* TypeName(EElementType type);

 private:
  friend class CSON;
  friend struct CSONAccess;
  friend class CSONJsonReader;
  friend class ElementPtr;
  void Retype(EElementType type);  // clears the slots when the type changes
  void Touch() { stamp_ = csonedits::Next(); }
  void ClearSlots();
  void TypeError(const char* requested) const;
  void CopyTo(Element& other) const;  // Clone into an element that no object holds yet
  // Sets the key of an element that no object holds yet.
  void AssignKey(std::string_view key) {
    if (key_->key.size() != key.size() || key_->key != key) {
      ReleaseKey();
      key_ = csonkeys::Intern(key, keyOwned_);
    }
    keyNull_ = false;
  }
  void ReleaseKey() {
    if (keyOwned_) delete key_;
    key_ = csonkeys::Empty();
    keyOwned_ = false;
  }
  void CopyKeyFrom(const Element& from) {
    if (key_ == from.key_) return;
    ReleaseKey();
    if (from.keyOwned_) {
      key_ = new csonkeys::KeyText(*from.key_);
      keyOwned_ = true;
    } else {
      key_ = from.key_;
    }
  }

  // Stored-form fields of unknown numbers are rare: they sit in a table beside the elements,
  // keyed by the element, rather than taking a slot in every one.
  const std::string* Unknown() const;  // null when none
  std::string& UnknownForWrite();
  void DropUnknown();
  void ClearUnknown() {
    if (hasUnknown_) DropUnknown();
  }

  // Handles held; the last one deletes the element. A table's rows may be read from two
  // threads at once, so the count is atomic.
  mutable std::atomic<uint32_t> refs_{0};
  // The key and what a search reads first sit together at the front.
  bool keyNull_ = true;
  bool stringNull_ = false;
  bool keyOwned_ = false;
  bool hasUnknown_ = false;
  EElementType type_ = EElementType::NONE;
  int32_t int_ = 0;
  float float_ = 0;
  // The edit clock's low half at this element's last edit (it sits where the slots leave room).
  uint32_t stamp_ = 0;
  const csonkeys::KeyText* key_ = csonkeys::Empty();
  CompactString string_;
  CSONPtr object_;
};

inline CSON::ElementPtr::ElementPtr(Element* element) noexcept : p_(element) {
  if (p_) p_->refs_.fetch_add(1, std::memory_order_relaxed);
}

inline CSON::ElementPtr::ElementPtr(const ElementPtr& other) noexcept : p_(other.p_) {
  if (p_) p_->refs_.fetch_add(1, std::memory_order_relaxed);
}

inline CSON::ElementPtr::~ElementPtr() {
  // A sole holder needs no atomic step: nobody else can take a handle from it meanwhile.
  if (p_ && (p_->refs_.load(std::memory_order_acquire) == 1 || p_->refs_.fetch_sub(1, std::memory_order_acq_rel) == 1))
    delete p_;
}

template <NamedEnum E>
E CSON::GetEnum(std::string_view key, E defaultValue) const {
  const Element* e = Find(key);
  if (!e || e->ElementType() != Element::EElementType::STRING || e->StringIsNull()) return defaultValue;
  if (auto v = enumnames::Parse<E>(e->RawString())) return *v;
  return defaultValue;
}

template <CSONAssetType T>
std::shared_ptr<T> CSON::Element::GetAsset() const {
  if (type_ != EElementType::ASSET) {
    TypeError("ASSET");
    return nullptr;
  }
  if (stringNull_) return nullptr;
  return CSONAssetLookup<T>::GetAsset(string_);
}

template <CSONAssetType T>
std::shared_ptr<T> CSON::GetAsset(std::string_view key) const {
  const Element* e = Find(key);
  if (!e || e->ElementType() != Element::EElementType::ASSET) return nullptr;
  return e->GetAsset<T>();
}

#include "core/cson/CSONMapping.inl"
