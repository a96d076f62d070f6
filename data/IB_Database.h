#pragma once
// A design table's asset: the ordered list of its stored parts and, once loaded, its rows. Each
// part decodes alone (see data/ReadProto.h). The step-task load decodes all parts on a background
// worker, into a list of its own that becomes the table's rows only once the worker has finished,
// so that nothing reads a half-filled table. An attempt fails when any part cannot be read (a
// table is complete or it is not loaded); a table whose every attempt fails keeps no rows and
// reports LoadFailed. A lookup that needs the table while its load runs takes the load over
// (TakeOverLoad), so a table only ever has one set of rows.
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

  // Reads the whole table on the calling thread. A part that cannot be read marks the table
  // failed (LoadFailed) and the rows read stay.
  virtual void Load() {
    AllRows.clear();
    std::erase(m_Data, nullptr);
    bool failed = false;
    for (const auto& part : m_Data)
      if (!AppendData(part->bytes, part->name)) failed = true;
    loadFailed_ = failed;
  }

  // Appends the rows of one part; false when the part could not be read.
  bool AppendData(const std::string& bytes, const std::string& name) { return AppendDataTo(AllRows, bytes, name); }

  // The step-task load: up to three attempts, each decoded on a background worker.
  virtual engine::IEnumerator LoadAync();

  // The row of that id, or null.
  virtual RowPtr Item(std::string_view id) = 0;

  // The class name that the load's log lines give.
  virtual std::string_view ClassName() const = 0;

  // True after a load that could not read every part (every attempt, for the step-task load);
  // cleared by a good load.
  bool LoadFailed() const { return loadFailed_; }

  // Whether a step-task load runs now.
  bool IsLoading() const { return loading_; }
  // Called when the table is needed at once while its step-task load runs: the table is read now,
  // on this thread, and the running load ends without touching the rows. Without a running load
  // it does nothing.
  void TakeOverLoad() {
    if (!loading_ || takenOver_) return;
    takenOver_ = true;
    Load();
  }

  // Builds the asset of a table class over the parts of a built-in data asset.
  template <class Derived>
  static std::shared_ptr<Derived> Make(const engine::DataAsset& data) {
    auto made = std::make_shared<Derived>();
    made->m_Data = data.parts;
    return made;
  }

  // Appends the rows of one part to the given list (the table's rows or a worker's own list);
  // false when the part could not be read. Runs on a worker thread during the step-task load: it
  // must touch nothing but the list.
  virtual bool AppendDataTo(RowList& rows, const std::string& bytes, const std::string& name) = 0;

 protected:
  void SetLoadFailed(bool failed) { loadFailed_ = failed; }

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
  bool loading_ = false;
  bool takenOver_ = false;
};

template <class T>
engine::IEnumerator IB_Database<T>::LoadAync() {
  auto self = this->shared_from_this();  // the asset outlives its load
  const std::string type(ClassName());
  // Cleared however the task ends, also when it is stopped from outside.
  struct Running {
    IB_Database* db;
    explicit Running(IB_Database* d) : db(d) {
      db->loading_ = true;
      db->takenOver_ = false;
    }
    ~Running() { db->loading_ = false; }
  } running(this);
  for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
    auto parts = std::make_shared<std::vector<std::shared_ptr<engine::TextAsset>>>();
    for (const auto& p : m_Data)
      if (p) parts->push_back(p);
    auto rows = std::make_shared<RowList>();
    auto badParts = std::make_shared<std::vector<std::string>>();
    // The rows of an earlier load are let go on the worker too: freeing a large table takes time.
    auto previous = std::make_shared<RowList>(std::move(AllRows));
    AllRows.clear();
    auto job = engine::BackgroundWorker::Run([self, parts, rows, previous, badParts] {
      previous->clear();
      for (const auto& p : *parts) {
        if (engine::BackgroundWorker::StopRequested()) return;
        if (!self->AppendDataTo(*rows, p->bytes, p->name)) badParts->push_back(p->name);
      }
    });
    while (!job->IsDone()) co_yield nullptr;
    if (takenOver_) co_return;  // the rows were read on the main thread meanwhile

    bool failed = false;
    if (job->Failed()) {
      failed = true;
      CLog::Error(job->Error());
      CLog::Exception(std::runtime_error(job->Error()));
    } else if (job->Cancelled()) {
      failed = true;
      CLog::Error("Load db worker for " + type + " cancelled.");
      CLog::Exception(std::runtime_error("Load db worker for " + type + " cancelled."));
    } else if (!badParts->empty()) {
      // A table with a part missing is not complete: its rows are not handed on.
      failed = true;
      std::string names;
      for (const auto& n : *badParts) names += (names.empty() ? "" : ", ") + n;
      CLog::Error("Parts of " + type + " could not be read: " + names);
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
