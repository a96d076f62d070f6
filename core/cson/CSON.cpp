#include "core/cson/CSON.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <cmath>
#include <limits>
#include <mutex>
#include <unordered_map>

#include "core/cson/CSONBlocks.h"
#include "core/cson/CSONElementPool.h"
#include "core/cson/CSONKeyOrder.h"
#include "core/text/NumberText.h"
#include "core/text/Utf16.h"
#include "engine/base/Debug.h"

using EType = CSON::Element::EElementType;

thread_local int CSON::indent = 0;

namespace {

// Elements are recycled per thread: design tables are decoded on several workers at once. The
// count beside the list (csonpool::HoldsElements) moves with every element put in or taken out.
struct Pool {
  std::vector<CSON::ElementPtr> list;
  ~Pool() { csonpool::detail::pooled = 0; }
};
std::vector<CSON::ElementPtr>& ElementPool() {
  thread_local Pool pool;
  return pool.list;
}

// Round to the nearest int, halves to even; beyond the int range the result saturates and a
// value that is not a number gives 0 (the runtime would throw there).
int32_t RoundToInt(float v) {
  if (std::isnan(v)) return 0;
  double r = std::nearbyint(static_cast<double>(v));
  if (r >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (r <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

int CompareKeys(const CSON::Element& e, std::string_view key) {
  if (e.KeyIsNull()) return -1;
  return csonorder::KeyOrder(e.Key(), key);
}

// Bumped whenever the key of an element that an object may hold changes behind the object's
// back (the public key setters, copying into an element, handing one back to the pool): every
// key index built before then is stale.
std::atomic<uint32_t> g_keyEpoch{0};
void KeysEdited() { g_keyEpoch.fetch_add(1, std::memory_order_relaxed); }

std::atomic<uint64_t> g_editClock{0};

__extension__ typedef unsigned __int128 KeyHead;

// A key as one number that orders like the full ordinal comparison wherever two numbers differ:
// its first 16 bytes (zero-padded, plain ASCII only) as 7-bit digits, then its length capped at
// 17. Where the bytes differ, the first differing byte decides (ASCII order is UTF-16 order);
// where they agree and both keys are at most 16 bytes long, the longer one only adds zero
// bytes and so comes after; equal numbers with lengths of 16 or less are equal keys. Only two
// keys longer than 16 bytes that share those bytes need the full comparison.
uint64_t SevenBitDigits(uint64_t bigEndian) {
  uint64_t x = bigEndian;
  x = ((x >> 1) & 0x3F803F803F803F80ull) | (x & 0x007F007F007F007Full);
  x = ((x >> 2) & 0x0FFFC0000FFFC000ull) | (x & 0x00003FFF00003FFFull);
  x = ((x >> 4) & 0x00FFFFFFF0000000ull) | (x & 0x000000000FFFFFFFull);
  return x;
}

constexpr unsigned kLongKey = 17;

bool HeadOf(std::string_view key, KeyHead& head) {
  uint64_t hi = 0, lo = 0;
  if (key.size() >= 16) {
    std::memcpy(&hi, key.data(), 8);
    std::memcpy(&lo, key.data() + 8, 8);
  } else {
    unsigned char b[16] = {};
    for (size_t i = 0; i < key.size(); ++i) b[i] = static_cast<unsigned char>(key[i]);
    std::memcpy(&hi, b, 8);
    std::memcpy(&lo, b + 8, 8);
  }
  if ((hi | lo) & 0x8080808080808080ull) return false;
  if constexpr (std::endian::native == std::endian::little) {
    hi = __builtin_bswap64(hi);
    lo = __builtin_bswap64(lo);
  }
  uint64_t length = key.size() < kLongKey ? key.size() : kLongKey;
  head = (static_cast<KeyHead>(SevenBitDigits(hi)) << 72) | (static_cast<KeyHead>(SevenBitDigits(lo)) << 16) | length;
  return true;
}

bool IsLongKeyHead(KeyHead head) { return static_cast<unsigned>(head & 0xFFFF) == kLongKey; }

// Objects smaller than this search their elements directly.
constexpr size_t kMinIndexed = 16;

}  // namespace

struct CSON::KeyIndex {
  std::vector<KeyHead> heads;  // one per element, in list order
  const ElementPtr* data = nullptr;  // the list it was built from
  size_t size = 0;
  uint32_t epoch = 0;
  bool usable = false;  // every element has a key whose head is plain ASCII
};

void CSON::KeyIndexDeleter::operator()(KeyIndex* index) const noexcept { delete index; }

void CSON::DropKeyIndexSlow() const { keyIndex_.reset(); }

const CSON::KeyIndex* CSON::ReadyKeyIndex() const {
  Ready();
  if (!isSorted_ || listHandedOut_ || list_.size() < kMinIndexed) return nullptr;
  uint32_t epoch = g_keyEpoch.load(std::memory_order_relaxed);
  KeyIndex* index = keyIndex_.get();
  if (index && index->epoch == epoch && index->data == list_.data() && index->size == list_.size())
    return index->usable ? index : nullptr;
  if (!index) {
    keyIndex_.reset(new KeyIndex);
    index = keyIndex_.get();
  }
  index->epoch = epoch;
  index->data = list_.data();
  index->size = list_.size();
  index->usable = false;
  index->heads.clear();
  index->heads.reserve(list_.size());
  for (const auto& e : list_) {
    KeyHead head;
    if (!e || e->keyNull_ || !HeadOf(e->key_->key, head)) {
      index->heads.clear();
      index->heads.shrink_to_fit();
      return nullptr;
    }
    index->heads.push_back(head);
  }
  index->usable = true;
  return index;
}

// ===================================================================== keys

namespace csonkeys {

namespace {

// Distinct keys kept at most, and the longest key kept: design data has a few thousand short
// keys; anything beyond is owned by its element.
constexpr size_t kMaxInterned = size_t{1} << 16;
constexpr size_t kMaxInternedLength = 64;

struct Table {
  std::mutex mutex;
  std::unordered_map<std::string_view, const KeyText*> keys;
};

Table& TheTable() {
  static auto* table = new Table;  // lives as long as the keys it hands out
  return *table;
}

KeyText* Make(std::string_view key) { return new KeyText{std::string(key), JsonName(key), LeadOf(key)}; }

// A thread's last keys, one slot per hash: decoding repeats the same keys row after row, so
// most lookups end here without a lock.
constexpr unsigned kSlotsLog2 = 10;
struct Slots {
  const KeyText* slot[size_t{1} << kSlotsLog2] = {};
};
thread_local Slots t_slots;

inline uint32_t Hash(std::string_view key) {
  uint64_t h = 0x9E3779B97F4A7C15ull ^ key.size();
  const char* p = key.data();
  size_t n = key.size();
  while (n >= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    h = (h ^ w) * 0xFF51AFD7ED558CCDull;
    p += 8;
    n -= 8;
  }
  uint64_t w = 0;
  std::memcpy(&w, p, n);
  h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
  return static_cast<uint32_t>(h >> 40);
}

}  // namespace

uint64_t LeadOf(std::string_view key) {
  uint64_t lead = 0;
  for (size_t i = 0; i < 8; ++i)
    lead = (lead << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
  return lead;
}

// Never destroyed: elements may outlive the static objects.
const KeyText* Empty() {
  static const KeyText* empty = new KeyText{std::string(), JsonName("")};
  return empty;
}

const KeyText* Intern(std::string_view key, bool& owned) {
  owned = false;
  if (key.empty()) return Empty();
  if (key.size() > kMaxInternedLength) {
    owned = true;
    return Make(key);
  }
  const KeyText*& slot = t_slots.slot[Hash(key) & ((1u << kSlotsLog2) - 1)];
  if (slot && slot->key.size() == key.size()) {
    const char* a = slot->key.data();
    const char* b = key.data();
    size_t i = 0;
    while (i < key.size() && a[i] == b[i]) ++i;
    if (i == key.size()) return slot;
  }
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.keys.find(key);
  if (it != t.keys.end()) {
    slot = it->second;
    return slot;
  }
  if (t.keys.size() >= kMaxInterned) {
    owned = true;
    return Make(key);
  }
  const KeyText* made = Make(key);
  t.keys.emplace(made->key, made);
  slot = made;
  return made;
}

}  // namespace csonkeys

// ===================================================================== Element

const char* CSON::Element::TypeName(EElementType type) {
  switch (type) {
    case EType::NONE: return "NONE";
    case EType::INTEGER: return "INTEGER";
    case EType::FLOAT: return "FLOAT";
    case EType::STRING: return "STRING";
    case EType::OBJECT: return "OBJECT";
    case EType::ASSET: return "ASSET";
    case EType::GRID: return "GRID";
    case EType::GRID_VECTOR: return "GRID_VECTOR";
    case EType::BOOLEAN: return "BOOLEAN";
    case EType::ARRAY: return "ARRAY";
  }
  return "UNKNOWN";
}

constinit thread_local size_t csonpool::detail::pooled = 0;

CSON::ElementPtr CSON::Element::GetPooledObject(bool resetData) {
  auto& pool = ElementPool();
  ElementPtr e;
  if (pool.empty()) {
    e = New();
    if (resetData) e->keyNull_ = false;  // a new element is reset already, but for its null key
    return e;
  } else {
    e = std::move(pool.back());
    pool.pop_back();
    --csonpool::detail::pooled;
    KeysEdited();  // an object may still hold it, and it is about to take another key
  }
  if (resetData) {
    e->ClearSlots();
    e->type_ = EType::NONE;
    e->ReleaseKey();
    e->keyNull_ = false;
    e->ClearUnknown();
  }
  return e;
}

namespace {

struct UnknownTable {
  std::mutex mutex;
  std::unordered_map<const CSON::Element*, std::string> bytes;
};

UnknownTable& Unknowns() {
  static auto* table = new UnknownTable;  // elements may outlive static destruction
  return *table;
}

}  // namespace

const std::string* CSON::Element::Unknown() const {
  if (!hasUnknown_) return nullptr;
  UnknownTable& t = Unknowns();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.bytes.find(this);
  return it == t.bytes.end() ? nullptr : &it->second;
}

std::string& CSON::Element::UnknownForWrite() {
  UnknownTable& t = Unknowns();
  std::lock_guard<std::mutex> lock(t.mutex);
  hasUnknown_ = true;
  return t.bytes[this];  // nodes stay put while others are added
}

void CSON::Element::DropUnknown() {
  UnknownTable& t = Unknowns();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.bytes.erase(this);
  hasUnknown_ = false;
}

void CSON::Element::SetKey(std::string key) {
  Touch();
  AssignKey(key);
  keyNull_ = false;
  KeysEdited();
}

void CSON::Element::SetKeyNull() {
  Touch();
  ReleaseKey();
  keyNull_ = true;
  KeysEdited();
}

void CSON::Element::ReturnPool() {
  ClearSlots();
  type_ = EType::NONE;
  ClearUnknown();
  // Only an element that handles hold can be handed out again (not one on the stack).
  if (refs_.load(std::memory_order_acquire) > 0) {
    ElementPool().push_back(ElementPtr(this));
    ++csonpool::detail::pooled;
  }
}

void CSON::Element::Reset() {
  ClearSlots();
  type_ = EType::NONE;
}

void CSON::Element::ClearSlots() {
  Touch();
  int_ = 0;
  float_ = 0;
  string_.clear();
  stringNull_ = false;
  object_.reset();
}

// One tick for the edit either way: the edit clock is shared by every thread, and a tick costs a
// locked step on it.
void CSON::Element::Retype(EElementType type) {
  if (type_ != type) {
    ClearSlots();
    type_ = type;
  } else {
    Touch();
  }
}

void CSON::Element::TypeError(const char* requested) const {
  std::string line = "CSON Type Error: Requesting ";
  line += requested;
  line += ", but it is ";
  line += TypeName(type_);
  if (std::string_view(requested) == "INTEGER")
    engine::Debug::Log(line);
  else
    engine::Debug::LogError(line);
}

int32_t CSON::Element::Int() const {
  switch (type_) {
    case EType::NONE: return 0;
    case EType::INTEGER: return int_;
    case EType::FLOAT: return RoundToInt(float_);
    case EType::STRING:
      if (!stringNull_)
        if (auto v = numbertext::ParseInt32(string_.view())) return *v;
      break;
    default: break;
  }
  TypeError("INTEGER");
  return 0;
}

int64_t CSON::Element::Long() const {
  switch (type_) {
    case EType::INTEGER: return int_;
    case EType::FLOAT: return RoundToInt(float_);
    case EType::STRING:
      if (!stringNull_)
        if (auto v = numbertext::ParseInt64(string_.view())) return *v;
      break;
    default: break;
  }
  TypeError("LONG");
  return 0;
}

float CSON::Element::Float() const {
  switch (type_) {
    case EType::NONE: return 0;
    case EType::INTEGER: return static_cast<float>(int_);
    case EType::FLOAT:
    case EType::GRID: return float_;
    case EType::BOOLEAN: return int_ > 0 ? 1.0f : 0.0f;
    default: break;
  }
  TypeError("FLOAT");
  return 0;
}

std::optional<std::string> CSON::Element::String() const {
  switch (type_) {
    case EType::NONE: return std::string();
    case EType::INTEGER: return numbertext::Int(int_);
    case EType::FLOAT: return numbertext::Float(float_);
    case EType::STRING:
    case EType::ASSET:
      if (stringNull_) return std::nullopt;
      return string_.str();
    case EType::BOOLEAN: return std::string(numbertext::Bool(int_ > 0));
    default: break;
  }
  TypeError("STRING");
  return std::string();
}

bool CSON::Element::Boolean() const {
  if (type_ == EType::BOOLEAN) return int_ > 0;
  TypeError("BOOLEAN");
  return false;
}

CGridUnit CSON::Element::GridUnit() const {
  switch (type_) {
    case EType::INTEGER: return CGridUnit(static_cast<float>(int_));
    case EType::FLOAT:
    case EType::GRID: return CGridUnit(float_);
    default: break;
  }
  TypeError("GRID");
  return CGridUnit::zero();
}

CGridVector CSON::Element::GridVector() const {
  if (type_ != EType::GRID_VECTOR) {
    TypeError("GRID_VECTOR");
    return CGridVector::zero();
  }
  if (!object_) return CGridVector::zero();
  auto axis = [&](std::string_view k) {
    const Element* e = object_->Find(k);
    return e && e->type_ == EType::GRID ? CGridUnit(e->float_) : CGridUnit::zero();
  };
  return CGridVector(axis("X"), axis("Y"));
}

CSON::CSONPtr CSON::Element::Object() {
  const bool retyped = type_ != EType::OBJECT;
  if (retyped) {
    ClearSlots();
    type_ = EType::OBJECT;
  }
  if (!object_) {
    if (!retyped) Touch();
    object_ = std::make_shared<CSON>();
  }
  return object_;
}

CSON::CSONPtr CSON::Element::Array() {
  const bool retyped = type_ != EType::ARRAY;
  if (retyped) {
    ClearSlots();
    type_ = EType::ARRAY;
  }
  if (!object_) {
    if (!retyped) Touch();
    object_ = std::make_shared<CSON>();
  }
  return object_;
}

std::optional<std::string> CSON::Element::GetAssetId() const {
  if (type_ == EType::ASSET || type_ == EType::STRING) {
    if (stringNull_) return std::nullopt;
    return string_.str();
  }
  TypeError("ASSET");
  return std::nullopt;
}

void CSON::Element::Int(int32_t value) {
  Retype(EType::INTEGER);
  int_ = value;
}

void CSON::Element::Long(int64_t value) {
  if (value >= -2147483647LL && value <= 2147483646LL)
    Int(static_cast<int32_t>(value));
  else
    String(numbertext::Int(value));
}

void CSON::Element::Float(float value) {
  Retype(EType::FLOAT);
  float_ = value;
}

void CSON::Element::String(std::optional<std::string> value) {
  Retype(EType::STRING);
  stringNull_ = !value.has_value();
  if (value)
    string_.assign(*value);
  else
    string_.clear();
}

void CSON::Element::Boolean(bool value) {
  Retype(EType::BOOLEAN);
  int_ = value ? 1 : 0;
}

void CSON::Element::GridUnit(CGridUnit value) {
  Retype(EType::GRID);
  float_ = value.unit;
}

void CSON::Element::GridVector(CGridVector value) {
  Retype(EType::GRID_VECTOR);
  if (!object_) object_ = std::make_shared<CSON>();
  object_->Item("X")->GridUnit(value.x);
  object_->Item("Y")->GridUnit(value.y);
}

void CSON::Element::Object(CSONPtr value) {
  if (!value) {
    ClearSlots();
    type_ = EType::NONE;
    return;
  }
  Retype(EType::OBJECT);
  object_ = std::move(value);
}

void CSON::Element::Array(CSONPtr value) {
  if (type_ != EType::ARRAY) {
    ClearSlots();
    type_ = EType::ARRAY;
    // A null array still leaves a usable (empty) array behind.
    object_ = value ? std::move(value) : std::make_shared<CSON>();
    return;
  }
  Touch();
  if (value) object_ = std::move(value);
}

void CSON::Element::SetAsset(std::string assetID) {
  Retype(EType::ASSET);
  string_.assign(assetID);
  stringNull_ = false;
}

void CSON::Element::Clone(Element& other) const {
  if (&other != this && (other.keyNull_ != keyNull_ || other.key_->key != key_->key)) KeysEdited();
  CopyTo(other);
}

void CSON::Element::CopyTo(Element& other) const {
  other.Touch();
  other.CopyKeyFrom(*this);
  other.keyNull_ = keyNull_;
  other.type_ = type_;
  other.int_ = int_;
  other.float_ = float_;
  other.string_ = string_;
  other.stringNull_ = stringNull_;
  if (object_)
    other.object_ = object_->Clone();
  else if (other.object_)
    other.object_->Clear();
}

CSON::ElementPtr CSON::Element::Clone() const {
  ElementPtr copy = GetPooledObject(false);
  CopyTo(*copy);
  return copy;
}

CSON::ElementPtr CSON::Element::Clone(std::string key) const {
  ElementPtr copy = Clone();
  copy->AssignKey(key);
  copy->keyNull_ = false;
  return copy;
}

int CSON::Element::CompareTo(const Element& other) const {
  if (keyNull_ || other.keyNull_) {
    if (keyNull_ && other.keyNull_) return 0;
    return keyNull_ ? -1 : 1;
  }
  if (key_ == other.key_) return 0;
  return csonorder::KeyOrder(key_->key, other.key_->key);
}

std::string CSON::Element::ToString() const {
  switch (type_) {
    case EType::NONE: return "[NONE]";
    case EType::INTEGER: return "[INTEGER] " + numbertext::Int(int_);
    case EType::FLOAT: return "[FLOAT] " + numbertext::Float(float_);
    case EType::STRING: return "[STRING] " + string_.str();
    case EType::ASSET: return "[ASSET] " + string_.str();
    case EType::GRID: return "[GRID_UNI] " + numbertext::Float(float_);
    case EType::GRID_VECTOR: {
      CGridVector v = object_ ? GridVector() : CGridVector::zero();
      return "[GRID_VEC] (" + numbertext::Float(v.x.unit) + "," + numbertext::Float(v.y.unit) + ")";
    }
    case EType::BOOLEAN: return std::string("[BOOLEAN] ") + (int_ == 1 ? "True" : "False");
    case EType::OBJECT: {
      std::string pad(static_cast<size_t>(CSON::indent) * 4, ' ');
      std::string out = "[OBJECT] { \n";
      ++CSON::indent;
      out += object_ ? object_->ToString() : CSON().ToString();
      --CSON::indent;
      return out + pad + " }";
    }
    case EType::ARRAY: {
      std::string pad(static_cast<size_t>(CSON::indent) * 4, ' ');
      std::string out = "[Array] { \n";
      ++CSON::indent;
      std::string inner(static_cast<size_t>(CSON::indent) * 4, ' ');
      if (object_)
        for (const auto& item : object_->L())
          if (item) out += inner + item->ToString() + "\n";
      --CSON::indent;
      return out + pad + " }";
    }
  }
  return "[NONE]";
}

// ===================================================================== CSON

// An element spans up to two cache lines.
inline void PrefetchElement(const CSON::Element* e) {
  const char* at = reinterpret_cast<const char*>(e);
  __builtin_prefetch(at, 1);
  __builtin_prefetch(at + 63, 1);
}

// The block sizes of core/CSONBlocks fit these two exactly (an object with the shared counts
// before it); a larger one would quietly fall back to the plain heap.
static_assert(sizeof(CSON::Element) <= 64 && sizeof(CSON) + 16 <= 64);

CSON::~CSON() {
  // Dropping a large tree is a walk over elements that live apart on the heap: ask for the
  // next ones while this one is released.
  // Three steps ahead of the release: the element, then its nested object, then that
  // object's list, each fetched once the step before it has arrived.
  ElementPtr* els = list_.data();  // a message never read needs no reading now
  const size_t n = list_.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + 8 < n) PrefetchElement(els[i + 8].get());
    if (i + 4 < n && els[i + 4] && els[i + 4]->object_) __builtin_prefetch(els[i + 4]->object_.get(), 1);
    if (i + 2 < n && els[i + 2] && els[i + 2]->object_) __builtin_prefetch(els[i + 2]->object_->list_.data(), 1);
    els[i].reset();
  }
}

namespace csonedits {
uint32_t Next() { return static_cast<uint32_t>(g_editClock.fetch_add(1, std::memory_order_relaxed) + 1); }
uint64_t Now() { return g_editClock.load(std::memory_order_relaxed); }
}  // namespace csonedits

uint64_t CSON::ChangeStamp() const {
  const uint64_t now = csonedits::Now();
  uint64_t newest = 0;
  // Nested objects are walked with a list of their own: trees nested deeper than the readers
  // accept (built by hand) still end.
  std::vector<const CSON*> open{this};
  while (!open.empty()) {
    const CSON* o = open.back();
    open.pop_back();
    if (o->listHandedOut_) o->Edited();
    newest = std::max(newest, csonedits::Widen(o->stamp_, now));
    // Kept bytes not yet read: nothing was edited since they were kept (an edit reads them first).
    if (o->pending_.load(std::memory_order_acquire)) continue;
    for (const ElementPtr& e : o->list_) {
      if (!e) continue;
      newest = std::max(newest, csonedits::Widen(e->stamp_, now));
      if (e->object_) open.push_back(e->object_.get());
    }
  }
  return newest;
}

CSON::CSONPtr CSON::New() { return std::allocate_shared<CSON>(csonblocks::Allocator<CSON>()); }

int32_t CSON::FindKey(std::string_view key) const {
  int32_t i = IndexOfKey(key);
  return i >= 0 ? i : -1;
}

const CSON::Element* CSON::Find(std::string_view key) const {
  int32_t i = FindKey(key);
  return i >= 0 ? list_[static_cast<size_t>(i)].get() : nullptr;
}

int32_t CSON::IndexOfKey(std::string_view key) const {
  Ready();
  // Nothing to search: an empty object (most parameters and statuses are) answers at once, as
  // both searches below end for it (not found; a new key's place is the first, ~0 == -1).
  if (list_.empty()) return ~0;
  KeyHead probe;
  const KeyIndex* index = ReadyKeyIndex();
  if (index && HeadOf(key, probe)) {
    // The same halving as below, on the contiguous heads; only where a long key's head equals
    // the probe's is the element itself compared, so each step decides exactly as it would there.
    const KeyHead* heads = index->heads.data();
    const KeyHead* base = heads;
    size_t len = index->heads.size();
    auto longOrder = [&](const KeyHead* at) {
      return CompareKeys(*list_[static_cast<size_t>(at - heads)], key);
    };
    while (len > 1) {
      size_t half = len / 2;
      KeyHead h = base[half - 1];
      bool below = h < probe;
      if (__builtin_expect(h == probe && IsLongKeyHead(h), 0)) below = longOrder(base + half - 1) < 0;
      base = below ? base + half : base;
      len -= half;
    }
    KeyHead h = *base;
    int c = h == probe ? (IsLongKeyHead(h) ? longOrder(base) : 0) : (h < probe ? -1 : 1);
    size_t at = static_cast<size_t>(base - heads);
    if (c == 0) return static_cast<int32_t>(at);
    if (c < 0) ++at;
    return ~static_cast<int32_t>(at);
  }
  if (isSorted_) {
    // Binary search for the first element not below the key, without data-dependent jumps in
    // the halving itself; an equal key there is the answer, else its place is the insertion
    // point. (With repeated keys, any one of them may be found.)
    const ElementPtr* base = list_.data();
    size_t len = list_.size();
    if (len == 0) return ~0;
    while (len > 1) {
      size_t half = len / 2;
      const Element* e = base[half - 1].get();
      bool below = !e || CompareKeys(*e, key) < 0;
      base = below ? base + half : base;
      len -= half;
    }
    const Element* e = base->get();
    int c = e ? CompareKeys(*e, key) : -1;
    size_t at = static_cast<size_t>(base - list_.data());
    if (c == 0) return static_cast<int32_t>(at);
    if (c < 0) ++at;
    return ~static_cast<int32_t>(at);
  }
  for (size_t i = 0; i < list_.size(); ++i) {
    const Element* e = list_[i].get();
    if (e && !e->keyNull_ && e->key_->key == key) return static_cast<int32_t>(i);
  }
  return -1;
}

CSON::ElementPtr CSON::Item(std::string_view key) {
  Ready();
  // Keys written in ascending order (readers of sorted text, mappings) go to the end at once.
  if (isSorted_ && !list_.empty() && list_.back() && CompareKeys(*list_.back(), key) < 0) {
    ElementPtr e = Element::GetPooledObject(true);
    e->AssignKey(key);
    list_.push_back(e);
    KeyInserted(list_.size() - 1, key);
    return e;
  }
  int32_t i = IndexOfKey(key);
  if (i >= 0) return list_[static_cast<size_t>(i)];
  ElementPtr e = Element::GetPooledObject(true);
  e->AssignKey(key);
  if (isSorted_) {
    list_.insert(list_.begin() + (~i), e);
    KeyInserted(static_cast<size_t>(~i), key);
  } else {
    list_.push_back(e);
    DropKeyIndex();
  }
  return e;
}

void CSON::KeyInserted(size_t at, std::string_view key) {
  Edited();
  KeyIndex* index = keyIndex_.get();
  if (!index) return;
  KeyHead head;
  // Only an index that matched the list just before this insert can take the new key.
  if (index->usable && index->size + 1 == L().size() && index->heads.size() == index->size &&
      index->epoch == g_keyEpoch.load(std::memory_order_relaxed) && HeadOf(key, head)) {
    index->heads.insert(index->heads.begin() + static_cast<std::ptrdiff_t>(at), head);
    index->data = L().data();
    index->size = L().size();
    return;
  }
  DropKeyIndex();
}

void CSON::Item(std::string_view key, ElementPtr element) {
  if (!element) return;
  element->SetKey(std::string(key));
  DropKeyIndex();
  int32_t i = IndexOfKey(key);
  if (i >= 0)
    L()[static_cast<size_t>(i)] = std::move(element);
  else if (isSorted_)
    L().insert(L().begin() + (~i), std::move(element));
  else
    L().push_back(std::move(element));
  DropKeyIndex();
}

CSON::ElementPtr CSON::Item(int32_t index) {
  if (index < 0) throw std::out_of_range("CSON index out of range");
  if (Count() <= index) DropKeyIndex();
  while (Count() <= index) L().push_back(Element::GetPooledObject(true));
  return L()[static_cast<size_t>(index)];
}

void CSON::Item(int32_t index, ElementPtr element) {
  Item(index);
  const size_t at = static_cast<size_t>(index);
  // An element whose key does not fit between its neighbours ends the sorted order; keeping the
  // flag would let searches miss it and writers repeat its key.
  if (isSorted_ && element) {
    const Element* before = at > 0 ? L()[at - 1].get() : nullptr;
    const Element* after = at + 1 < L().size() ? L()[at + 1].get() : nullptr;
    if ((before && before->CompareTo(*element) > 0) || (after && element->CompareTo(*after) > 0)) isSorted_ = false;
  }
  L()[at] = std::move(element);
  DropKeyIndex();
}

std::vector<std::string> CSON::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(L().size());
  for (const auto& e : L()) keys.push_back(e ? e->Key() : std::string());
  return keys;
}

bool CSON::ContainsKey(const std::vector<std::string>& keys) const {
  for (const auto& k : keys)
    if (!ContainsKey(k)) return false;
  return true;
}

bool CSON::RemoveKey(std::string_view key) {
  int32_t i = FindKey(key);
  if (i < 0) return false;
  L().erase(L().begin() + i);
  DropKeyIndex();
  return true;
}

bool CSON::RemoveKey(int32_t index) {
  if (index < 0 || index >= Count()) return false;
  L().erase(L().begin() + index);
  DropKeyIndex();
  return true;
}

void CSON::SetCount(int32_t count, bool releaseExceed) {
  DropKeyIndex();
  if (count < 0) count = 0;
  if (count < Count()) {
    if (releaseExceed)
      for (size_t i = static_cast<size_t>(count); i < L().size(); ++i)
        if (L()[i]) L()[i]->ReturnPool();
    L().resize(static_cast<size_t>(count));
  } else {
    while (Count() < count) L().push_back(Element::GetPooledObject(true));
  }
}

std::optional<int32_t> CSON::GetInt(std::string_view key) const {
  const Element* e = Find(key);
  if (e && e->type_ == EType::INTEGER) return e->int_;
  return std::nullopt;
}

int32_t CSON::GetInt(std::string_view key, int32_t defaultValue) const { return GetInt(key).value_or(defaultValue); }

std::optional<float> CSON::GetFloat(std::string_view key) const {
  const Element* e = Find(key);
  if (!e) return std::nullopt;
  if (e->type_ == EType::FLOAT) return e->float_;
  if (e->type_ == EType::INTEGER) return static_cast<float>(e->int_);
  return std::nullopt;
}

float CSON::GetFloat(std::string_view key, float defaultValue) const { return GetFloat(key).value_or(defaultValue); }

CGridUnit CSON::GetGridUnit(std::string_view key, CGridUnit defaultValue) const {
  const Element* e = Find(key);
  return e && e->type_ == EType::GRID ? CGridUnit(e->float_) : defaultValue;
}

CGridVector CSON::GetGridVector(std::string_view key, CGridVector defaultValue) const {
  const Element* e = Find(key);
  return e && e->type_ == EType::GRID_VECTOR ? e->GridVector() : defaultValue;
}

bool CSON::GetBoolean(std::string_view key, bool defaultValue) const {
  const Element* e = Find(key);
  return e && e->type_ == EType::BOOLEAN ? e->int_ > 0 : defaultValue;
}

std::optional<std::string> CSON::GetString(std::string_view key) const {
  const Element* e = Find(key);
  if (!e) return std::nullopt;
  switch (e->type_) {
    case EType::STRING:
    case EType::ASSET:
    case EType::INTEGER:
    case EType::FLOAT:
    case EType::BOOLEAN: return e->String();
    default: return std::nullopt;
  }
}

std::string CSON::GetString(std::string_view key, std::string_view defaultValue) const {
  auto s = GetString(key);
  return s ? std::move(*s) : std::string(defaultValue);
}

CSON::CSONPtr CSON::GetObject(std::string_view key) const {
  const Element* e = Find(key);
  if (e && e->type_ == EType::OBJECT && e->object_) return e->object_;
  return std::make_shared<CSON>();
}

CSON::CSONPtr CSON::GetArray(std::string_view key) const {
  const Element* e = Find(key);
  if (e && e->type_ == EType::ARRAY && e->object_) return e->object_;
  return std::make_shared<CSON>();
}

void CSON::SetInt(std::string_view key, int32_t value) { Item(key)->Int(value); }
void CSON::SetLong(std::string_view key, int64_t value) { Item(key)->Long(value); }
void CSON::SetFloat(std::string_view key, float value) { Item(key)->Float(value); }
void CSON::SetGridUnit(std::string_view key, CGridUnit value) { Item(key)->GridUnit(value); }
void CSON::SetGridVector(std::string_view key, CGridVector value) { Item(key)->GridVector(value); }
void CSON::SetString(std::string_view key, std::optional<std::string> value) { Item(key)->String(std::move(value)); }
void CSON::SetObject(std::string_view key, CSONPtr value) { Item(key)->Object(std::move(value)); }
void CSON::SetArray(std::string_view key, CSONPtr value) { Item(key)->Array(std::move(value)); }
void CSON::SetBoolean(std::string_view key, bool value) { Item(key)->Boolean(value); }
void CSON::SetAsset(std::string_view key, std::string assetID) { Item(key)->SetAsset(std::move(assetID)); }

void CSON::SortElement() {
  if (!isSorted_) ResortElement();
}

void CSON::ResortElement() {
  if (L().empty() || !L()[0] || L()[0]->Key().empty()) return;
  for (const auto& e : L()) {
    if (!e || !e->object_) continue;
    if (e->type_ == EType::OBJECT) {
      if (!e->object_->isSorted_) e->object_->ResortElement();
    } else if (e->type_ == EType::ARRAY) {
      for (const auto& item : e->object_->L())
        if (item && item->type_ == EType::OBJECT && item->object_ && !item->object_->isSorted_)
          item->object_->ResortElement();
    }
  }
  DropKeyIndex();
  std::stable_sort(L().begin(), L().end(), [](const ElementPtr& a, const ElementPtr& b) {
    if (!a || !b) return !a && b;
    return a->CompareTo(*b) < 0;
  });
  isSorted_ = true;
}

CSON::CSONPtr CSON::Clone() const {
  auto copy = New();
  copy->isSorted_ = isSorted_;
  copy->L().reserve(L().size());
  for (const auto& e : L()) {
    if (!e) continue;
    ElementPtr c = Element::GetPooledObject(false);
    e->CopyTo(*c);
    copy->L().push_back(std::move(c));
  }
  return copy;
}

void CSON::RepaceElement(CSON& source) {
  isSorted_ = false;
  DropKeyIndex();
  for (int32_t i = 0; i < source.Count(); ++i) {
    ElementPtr e = source.L()[static_cast<size_t>(i)];
    if (!e) continue;
    bool keyed = !e->Key().empty();
    if (keyed && FindKey(e->Key()) < 0) {
      Item(e->Key(), e->Clone());
      continue;
    }
    ElementPtr t = keyed ? Item(e->Key()) : Item(i);
    if (t->type_ == EType::OBJECT) {
      CSONPtr mine = t->Object();
      CSONPtr theirs = e->Object();
      mine->RepaceElement(*theirs);
      continue;
    }
    if (t->type_ == EType::ARRAY) {
      CSONPtr mine = t->Array();
      CSONPtr theirs = e->Array();
      mine->RepaceElement(*theirs);
      continue;
    }
    if (keyed)
      Item(e->Key(), e->Clone());
    else
      Item(i, e->Clone());
  }
}

void CSON::AddCSON(const CSON& other) {
  CSONPtr copy = other.Clone();
  isSorted_ = false;
  DropKeyIndex();
  for (auto& e : copy->L()) L().push_back(std::move(e));
}

void CSON::Push(ElementPtr element) {
  isSorted_ = false;
  DropKeyIndex();
  L().push_back(std::move(element));
}

void CSON::PushObject(CSONPtr object) {
  isSorted_ = false;
  DropKeyIndex();
  ElementPtr e = Element::New();
  e->Object(std::move(object));
  L().push_back(std::move(e));
}

std::string CSON::ToString() const {
  if (L().empty()) return std::string("[NONE] : isSorted ") + numbertext::Bool(isSorted_);
  std::string pad(static_cast<size_t>(indent) * 4, ' ');
  std::string out = pad + "__isSorted: " + numbertext::Bool(isSorted_) + "\n";
  for (const auto& e : L()) {
    if (!e) continue;
    out += pad + e->Key() + ": " + e->ToString() + "\n";
  }
  return out;
}
