#include "core/cson/KeptParam.h"

#include <cstring>
#include <mutex>
#include <new>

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
}  // namespace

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
  if ((cell->word.load(std::memory_order_relaxed) & kPending) == 0) std::destroy_at(&cell->made());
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

bool KeptParam::AssignStored(const void* data, size_t size) {
  // The byte count shares its word with the pending flag.
  if (size >= kPending || !CSON::CheckStored(data, size)) return false;
  KeptParam k;
  k.cell_ = NewCell(std::string_view(static_cast<const char*>(data), size), true);
  swap(k);
  return true;
}

void KeptParam::Make() const {
  std::lock_guard<std::mutex> lock(MakeMutex());
  Cell& cell = *cell_;
  if ((cell.word.load(std::memory_order_relaxed) & kPending) == 0) return;  // made by another thread meanwhile
  auto made = CSON::New();
  // The message was checked when it was kept: it reads whole.
  if (!made->ParseStored(cell.bytes(), cell.size())) made = CSON::New();
  new (cell.room) std::shared_ptr<CSON>(std::move(made));
  cell.word.fetch_and(~kPending, std::memory_order_release);
}

void KeptParam::AppendStored(std::string& out) const {
  if (!cell_) return;
  if (!Made()) {
    // Another thread may make the object meanwhile, writing over the bytes.
    std::lock_guard<std::mutex> lock(MakeMutex());
    if (!Made()) {
      out.append(cell_->bytes(), cell_->size());
      return;
    }
  }
  if (cell_->made()) cell_->made()->AppendStored(out);
}
