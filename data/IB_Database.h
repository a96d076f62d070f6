#pragma once
// A design table's asset: the ordered list of its stored parts and, once loaded, its rows. Each
// part decodes alone (see data/ReadProto.h). The step-task load decodes all parts on a background
// worker, into a list of its own that becomes the table's rows only once the worker has finished,
// so that nothing reads a half-filled table; a table whose every attempt fails keeps no rows and
// reports LoadFailed.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/CLog.h"
#include "core/text/NumberText.h"
#include "core/text/Utf16.h"
#include "engine/loop/BackgroundWorker.h"
#include "engine/loop/IEnumerator.h"
#include "engine/app/Resources.h"
#include "engine/loop/Time.h"

template <class T>
class IB_Database : public std::enable_shared_from_this<IB_Database<T>> {
 public:
  using Row = T;
  using RowPtr = std::shared_ptr<T>;
  using RowList = std::vector<RowPtr>;

  static constexpr int kMaxAttempts = 3;
  // The largest asset file taken for a table.
  static constexpr uint64_t kMaxResourceSize = uint64_t{256} << 20;

  virtual ~IB_Database() = default;

  RowList AllRows;
  std::vector<std::shared_ptr<engine::TextAsset>> m_Data;

  virtual std::shared_ptr<void> getSubObject() { return nullptr; }

  // Reads the whole table on the calling thread.
  virtual void Load() {
    AllRows.clear();
    std::erase(m_Data, nullptr);
    for (const auto& part : m_Data) AppendData(part->bytes, part->name);
  }

  // Appends the rows of one part.
  void AppendData(const std::string& bytes, const std::string& name) { AppendDataTo(AllRows, bytes, name); }

  // The step-task load: up to three attempts, each decoded on a background worker.
  virtual engine::IEnumerator LoadAync();

  // The row of that id, or null.
  virtual RowPtr Item(std::string_view id) = 0;

  // The class name that the load's log lines give.
  virtual std::string_view ClassName() const = 0;

  // True after a step-task load whose every attempt failed; cleared by a good attempt.
  bool LoadFailed() const { return loadFailed_; }

  // Builds the asset of a table class over the parts of a built-in data asset.
  template <class Derived>
  static std::shared_ptr<Derived> Make(const engine::DataAsset& data) {
    auto made = std::make_shared<Derived>();
    made->m_Data = data.parts;
    return made;
  }

  // Appends the rows of one part to the given list (the table's rows or a worker's own list).
  // Runs on a worker thread during the step-task load: it must touch nothing but the list.
  virtual void AppendDataTo(RowList& rows, const std::string& bytes, const std::string& name) = 0;

 protected:
  // The first row in stored order whose id equals the id.
  RowPtr ScanById(std::string_view id) const {
    for (const auto& r : AllRows)
      if (r && r->RowId() == id) return r;
    return nullptr;
  }
  // Binary search by ordinal order of ids: only finds rows of a table stored in ascending order.
  RowPtr BinarySearchById(std::string_view id) const {
    size_t lo = 0, hi = AllRows.size();
    while (lo < hi) {
      size_t mid = lo + (hi - lo) / 2;
      const RowPtr& r = AllRows[mid];
      int c = utf16::CompareOrdinal(r ? std::string_view(r->RowId()) : std::string_view(), id);
      if (c == 0) return r;
      if (c < 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    return nullptr;
  }

 private:
  bool loadFailed_ = false;
};

template <class T>
engine::IEnumerator IB_Database<T>::LoadAync() {
  auto self = this->shared_from_this();  // the asset outlives its load
  const std::string type(ClassName());
  for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
    auto parts = std::make_shared<std::vector<std::shared_ptr<engine::TextAsset>>>();
    for (const auto& p : m_Data)
      if (p) parts->push_back(p);
    auto rows = std::make_shared<RowList>();
    // The rows of an earlier load are let go on the worker too: freeing a large table takes time.
    auto previous = std::make_shared<RowList>(std::move(AllRows));
    AllRows.clear();
    auto job = engine::BackgroundWorker::Run([self, parts, rows, previous] {
      previous->clear();
      for (const auto& p : *parts) self->AppendDataTo(*rows, p->bytes, p->name);
    });
    while (!job->IsDone()) co_yield nullptr;

    bool failed = false;
    if (job->Failed()) {
      failed = true;
      CLog::Error(job->Error());
      CLog::Exception(std::runtime_error(job->Error()));
    } else {
      AllRows = std::move(*rows);
    }
    CLog::Warn("Loaded row count for " + type + ": " + std::to_string(AllRows.size()) + ", " +
               numbertext::Float(engine::Time::realtimeSinceStartup()));
    if (AllRows.empty()) {
      CLog::Error("No data loaded (" + std::to_string(AllRows.size()) + " rows) for " + type + "!");
      CLog::Exception(std::runtime_error("No data loaded for " + type + ": " + std::to_string(AllRows.size()) + " row"));
      failed = true;
    }
    if (!failed) {
      loadFailed_ = false;
      co_return;
    }
    CLog::Error("Load db worker for " + type + " isErrorOrCancelled. Need to retry loading");
  }
  loadFailed_ = true;
  AllRows.clear();
  CLog::Error("Failed to load table " + type + " after " + std::to_string(kMaxAttempts) + " attempts");
}
