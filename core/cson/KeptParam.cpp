#include "core/cson/KeptParam.h"

#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <new>

#include "core/cson/KeptParamSharing.h"

#include "core/cson/CSON.h"
#include "engine/base/RowPool.h"

const std::shared_ptr<CSON>& KeptParam::Null() {
  static const std::shared_ptr<CSON> none;
  return none;
}

namespace {
// Make and the readers of pending bytes hold it: making an object writes it over the bytes.
std::mutex& MakeMutex() {
  static std::mutex mutex;
  return mutex;
}

// A pending cell whose room holds a pointer to another pending cell, the holder, whose bytes it
// shares instead of its own copy. A holder is never handed out, so it is never made and its
// bytes stay as long as a cell shares them.
constexpr uint32_t kShared = 1u << 30;
constexpr uint32_t kSizeMask = kShared - 1;

// The parameters kept lately on this thread while sharing is on: a few hundred, looked up by the
// hash of their bytes (a slot holds the latest of its hash). The first of some bytes is kept as
// usual; the second makes the holder, which that one and every later one share.
struct Recent {
  size_t hash = 0;
  KeptParam first;   // the first cell of these bytes
  KeptParam holder;  // the cell the later ones share, once there are later ones
};
constexpr size_t kRecent = 256;
struct Sharing {
  int scopes = 0;
  std::unique_ptr<Recent[]> recent;  // made on first need, kept for the thread's next part
};
thread_local Sharing sharing;
}  // namespace

KeptParamSharing::KeptParamSharing() {
  if (sharing.scopes++ == 0 && !sharing.recent) sharing.recent = std::make_unique<Recent[]>(kRecent);
}
KeptParamSharing::~KeptParamSharing() {
  // What a part kept is let go with it: the slots hold no cell past the part.
  if (--sharing.scopes == 0)
    for (size_t i = 0; i < kRecent; ++i) sharing.recent[i] = Recent{};
}

KeptParam::Cell* KeptParam::NewCell(std::string_view bytes, bool pending) {
  // The room after the counts holds the bytes, later the handle in their place.
  // A cell made while a table's part is read lives with the table: it is packed into the row pool.
  const size_t room = bytes.size() > sizeof(Cell::room) ? bytes.size() : sizeof(Cell::room);
  void* p = rowpool::AllocateBlock(offsetof(Cell, room) + room, alignof(Cell));
  auto* cell = new (p) Cell;
  if (pending) {
    if (!bytes.empty()) std::memcpy(cell->room, bytes.data(), bytes.size());
  } else {
    new (cell->room) std::shared_ptr<CSON>();
  }
  cell->word.store(static_cast<uint32_t>(bytes.size()) | (pending ? kPending : 0u), std::memory_order_relaxed);
  return cell;
}

void KeptParam::Free(Cell* cell) noexcept {
  const uint32_t word = cell->word.load(std::memory_order_relaxed);
  if ((word & kPending) == 0) {
    std::destroy_at(&cell->made());
  } else if ((word & kShared) != 0) {
    Cell* holder;
    std::memcpy(&holder, cell->room, sizeof holder);
    if (holder->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) Free(holder);
  }
  cell->~Cell();
  rowpool::Free(cell);
}

KeptParam::KeptParam(std::shared_ptr<CSON> made) {
  if (!made) return;
  cell_ = NewCell({}, false);
  cell_->made() = std::move(made);
}

KeptParam& KeptParam::operator=(std::shared_ptr<CSON> made) {
  // A made cell nobody else holds is reused for the new object.
  if (made && cell_ && cell_->refs.load(std::memory_order_acquire) == 1 && Made()) {
    cell_->made() = std::move(made);
    return *this;
  }
  KeptParam(std::move(made)).swap(*this);
  return *this;
}

KeptParam KeptParam::Empty() {
  // The stored form of a new empty object (sorted, the reserved flag clear), so that a row that
  // never reads it writes what it would have written had it made the object.
  static constexpr char kEmptyObject[] = {0x10, 0x01, 0x18, 0x00};
  KeptParam k;
  k.cell_ = NewCell(std::string_view(kEmptyObject, sizeof kEmptyObject), true);
  return k;
}

namespace {
// The bytes a pending cell keeps, its own or its holder's.
template <class Cell>
std::string_view PendingBytes(const Cell& cell) {
  const uint32_t word = cell.word.load(std::memory_order_relaxed);
  if ((word & kShared) == 0) return std::string_view(cell.bytes(), word & kSizeMask);
  const Cell* holder;
  std::memcpy(&holder, cell.room, sizeof holder);
  return std::string_view(holder->bytes(), holder->word.load(std::memory_order_relaxed) & kSizeMask);
}
}  // namespace

bool KeptParam::AssignStored(const void* data, size_t size) {
  // The byte count shares its word with the pending and shared flags.
  if (size >= kShared || !CSON::CheckStored(data, size)) return false;
  const std::string_view bytes(static_cast<const char*>(data), size);
  KeptParam k;
  // Worth a share only where the bytes would not fit the room of a sharing cell anyway.
  if (sharing.scopes > 0 && size > sizeof(Cell::room)) {
    const size_t hash = std::hash<std::string_view>{}(bytes);
    Recent& slot = sharing.recent[hash % kRecent];
    // The cells of a part being read are this thread's alone: none is made meanwhile.
    const bool same = slot.first && slot.hash == hash && !slot.first.Made() && PendingBytes(*slot.first.cell_) == bytes;
    if (same) {
      if (!slot.holder) slot.holder.cell_ = NewCell(bytes, true);
      Cell* holder = slot.holder.cell_;
      holder->refs.fetch_add(1, std::memory_order_relaxed);
      k.cell_ = NewCell({}, true);
      std::memcpy(k.cell_->room, &holder, sizeof holder);
      k.cell_->word.store(kPending | kShared | static_cast<uint32_t>(size), std::memory_order_relaxed);
      swap(k);
      return true;
    }
    k.cell_ = NewCell(bytes, true);
    slot.hash = hash;
    slot.first = k;
    slot.holder.reset();
    swap(k);
    return true;
  }
  k.cell_ = NewCell(bytes, true);
  swap(k);
  return true;
}

void KeptParam::Make() const {
  std::lock_guard<std::mutex> lock(MakeMutex());
  Cell& cell = *cell_;
  if ((cell.word.load(std::memory_order_relaxed) & kPending) == 0) return;  // made by another thread meanwhile
  auto made = CSON::New();
  // The message was checked when it was kept: it reads whole.
  const std::string_view bytes = PendingBytes(cell);
  if (!made->ParseStored(bytes.data(), bytes.size())) made = CSON::New();
  // A share of a holder's bytes is let go of once read.
  Cell* holder = nullptr;
  if ((cell.word.load(std::memory_order_relaxed) & kShared) != 0) std::memcpy(&holder, cell.room, sizeof holder);
  new (cell.room) std::shared_ptr<CSON>(std::move(made));
  cell.word.fetch_and(~(kPending | kShared), std::memory_order_release);
  if (holder && holder->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) Free(holder);
}

void KeptParam::AppendStored(std::string& out) const {
  if (!cell_) return;
  if (!Made()) {
    // Another thread may make the object meanwhile, writing over the bytes.
    std::lock_guard<std::mutex> lock(MakeMutex());
    if (!Made()) {
      out.append(PendingBytes(*cell_));
      return;
    }
  }
  if (cell_->made()) cell_->made()->AppendStored(out);
}
