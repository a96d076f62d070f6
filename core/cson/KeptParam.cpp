#include "core/cson/KeptParam.h"

#include <cstring>
#include <mutex>
#include <new>

#include "core/cson/CSON.h"

const std::shared_ptr<CSON>& KeptParam::Null() {
  static const std::shared_ptr<CSON> none;
  return none;
}

KeptParam::Cell* KeptParam::NewCell(std::string_view bytes, bool pending) {
  void* p = ::operator new(sizeof(Cell) + bytes.size());
  auto* cell = new (p) Cell;
  if (!bytes.empty()) std::memcpy(reinterpret_cast<char*>(cell + 1), bytes.data(), bytes.size());
  cell->word.store(static_cast<uint32_t>(bytes.size()) | (pending ? kPending : 0u), std::memory_order_relaxed);
  return cell;
}

void KeptParam::Free(Cell* cell) noexcept {
  cell->~Cell();
  ::operator delete(static_cast<void*>(cell));
}

KeptParam::KeptParam(std::shared_ptr<CSON> made) {
  if (!made) return;
  cell_ = NewCell({}, false);
  cell_->made = std::move(made);
}

KeptParam& KeptParam::operator=(std::shared_ptr<CSON> made) {
  // A cell nobody else holds is reused for the new object.
  if (made && cell_ && cell_->refs.load(std::memory_order_acquire) == 1 && cell_->size() == 0) {
    cell_->made = std::move(made);
    cell_->word.store(0, std::memory_order_release);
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
  static std::mutex mutex;
  std::lock_guard<std::mutex> lock(mutex);
  Cell& cell = *cell_;
  if ((cell.word.load(std::memory_order_relaxed) & kPending) == 0) return;  // made by another thread meanwhile
  auto made = CSON::New();
  // The message was checked when it was kept: it reads whole.
  if (!made->ParseStored(cell.bytes(), cell.size())) made = CSON::New();
  cell.made = std::move(made);
  cell.word.fetch_and(~kPending, std::memory_order_release);
}

void KeptParam::AppendStored(std::string& out) const {
  if (!cell_) return;
  if (!Made()) {
    // The bytes stay in the cell for its lifetime, whether or not another thread reads them now.
    out.append(cell_->bytes(), cell_->size());
    return;
  }
  if (cell_->made) cell_->made->AppendStored(out);
}
