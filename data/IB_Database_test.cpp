// The step-task load of a table asset: attempts on a background worker, and rows that become
// visible only once the worker is done.
#include "data/IB_Database.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "data/TableTestSupport.h"

namespace {

// A table whose worker-side reading the test controls.
class ControlledTable : public IB_Database<CItemData> {
 public:
  static constexpr std::string_view kClassName = "ControlledTable";
  // Static, since the loader builds the table itself and the test has no instance to set up.
  // Atomic, since the test thread writes while the worker reads.
  static inline std::atomic<bool> release{true};
  static inline std::atomic<int> throwsLeft{0};
  static inline std::atomic<int> reads{0};

  static std::shared_ptr<ControlledTable> FromDataAsset(const engine::DataAsset& data) { return Make<ControlledTable>(data); }
  RowPtr Item(std::string_view id) override { return ScanById(id); }
  std::string_view ClassName() const override { return kClassName; }
  bool AppendDataTo(RowList& rows, const std::string& bytes, const std::string& name) override {
    ++reads;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A throw ends the whole job, so each one costs an attempt and not just a part: 1 fails the
    // first attempt, 3 use up all three.
    if (throwsLeft > 0) {
      --throwsLeft;
      throw std::runtime_error("part " + name + " exploded");
    }
    // The bytes of a part serve as the id of its single row, so part p0 with "_Row_A" gives a row
    // of that id.
    rows.push_back(tabletest::Named<CItemData>(bytes));
    return true;
  }
};

class StepLoadTest : public tabletest::TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    // The switches are static and outlive a test, so each test must start from known values.
    ControlledTable::release = true;
    ControlledTable::throwsLeft = 0;
    ControlledTable::reads = 0;
    // Each pair is a part's name and its bytes; two parts make a table of two rows.
    WriteRaw("_db_controlled", {{"p0", "_Row_A"}, {"p1", "_Row_B"}});
    host = MakeRegistry();
  }
  CDatabase* host = nullptr;
};

TEST_F(StepLoadTest, RowsAreVisibleOnlyOnceTheWorkerHasFinished) {
  CDatabase::ISubDatabase<ControlledTable, CItemData> sub("_db_controlled", "CItemData");
  // Must be set before the task starts, or the worker could finish before the checks.
  ControlledTable::release = false;
  auto task = host->StartCoroutine(sub.LoadAssetOnEnteringGame(true));
  // The main loop keeps turning while the worker waits in its first part, so the load does not
  // block it.
  for (int i = 0; i < 20; ++i) Step();
  ASSERT_FALSE(task.IsDone());
  EXPECT_FALSE(sub.IsLoaded()) << "not held while its worker runs";
  auto asset = engine::Resources::Load<ControlledTable>("_db_controlled");
  EXPECT_TRUE(asset->AllRows.empty()) << "no half-filled rows";
  // Has to come before the wait below: the worker would otherwise sleep on and the task never end.
  ControlledTable::release = true;
  ASSERT_TRUE(RunUntilDone(task));
  ASSERT_TRUE(sub.IsLoaded());
  ASSERT_EQ(sub.Database->AllRows.size(), 2u);
  EXPECT_EQ(sub.Database->AllRows[1]->m_id, "_Row_B") << "parts in order";
  EXPECT_EQ(sub.GetData("_Row_A")->m_id, "_Row_A");
  EXPECT_FALSE(sub.LoadFailed());
}

TEST_F(StepLoadTest, AnExceptionOnTheWorkerFailsTheAttemptAndTheNextAttemptStartsAfresh) {
  CDatabase::ISubDatabase<ControlledTable, CItemData> sub("_db_controlled", "CItemData");
  ControlledTable::throwsLeft = 1;
  engine::LogCapture log;
  ASSERT_TRUE(RunUntilDone(host->StartCoroutine(sub.LoadAssetOnEnteringGame(true))));
  // The worker's error text is logged twice, once as an error and once as an exception.
  EXPECT_EQ(log.Count(engine::LogType::Error, "part p0 exploded"), 1u);
  EXPECT_EQ(log.Count(engine::LogType::Exception, "part p0 exploded"), 1u);
  EXPECT_EQ(log.Count(engine::LogType::Error, "Load db worker for ControlledTable isErrorOrCancelled. Need to retry loading"), 1u);
  // The row count is logged for the failed attempt as well, with 0 rows, and again for the good
  // one with 2.
  EXPECT_EQ(log.Count(engine::LogType::Warning, "Loaded row count for ControlledTable: "), 2u);
  // Each attempt decodes into a new list, so nothing of the failed one is carried over.
  EXPECT_EQ(sub.Database->AllRows.size(), 2u) << "rows are never doubled by a retry";
  EXPECT_FALSE(sub.LoadFailed());

  // Three failures: the table ends without rows and reports the failure.
  CDatabase::ISubDatabase<ControlledTable, CItemData> again("_db_controlled", "CItemData");
  ControlledTable::throwsLeft = 3;
  // The failed attempt above already logged one such line; without clearing, the count below would
  // be 4 and not 3.
  log.Clear();
  ASSERT_TRUE(RunUntilDone(host->StartCoroutine(again.LoadAssetOnEnteringGame(true))));
  EXPECT_EQ(log.Count(engine::LogType::Error, "isErrorOrCancelled"), 3u);
  EXPECT_EQ(log.Count(engine::LogType::Error, "Failed to load table ControlledTable after 3 attempts"), 1u);
  EXPECT_TRUE(again.LoadFailed());
  // The last failure leaves an empty table, not a null one or a part of the rows.
  EXPECT_TRUE(again.GetAllData().empty());
}

TEST_F(StepLoadTest, AssetLoaderFormsAndTheirFailureLines) {
  engine::LogCapture log;
  EXPECT_EQ(CAssetLoader::GetAsset<ControlledTable>(""), nullptr);
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u) << "an empty id gives null at once";
  EXPECT_EQ(CAssetLoader::GetAsset<ControlledTable>("_db_none"), nullptr);
  EXPECT_EQ(log.Count(engine::LogType::Error, "Failed to load Asset _db_none with retries"), 1u);
  // Nothing in this test has loaded the table yet, and asking about it does not load it.
  EXPECT_FALSE(CAssetLoader::IsObjectOnCache("_db_controlled"));
  EXPECT_FALSE(CAssetLoader::IsObjectOnCache(""));

  CAssetLoader::ObjectLoader<ControlledTable> loader;
  // The direct call above logged the same retry line, which would make the count below 2.
  log.Clear();
  ASSERT_TRUE(RunUntilDone(host->StartCoroutine(loader.GetAsset("_db_none", false))));
  EXPECT_EQ(loader.obj, nullptr);
  EXPECT_EQ(log.Count(engine::LogType::Error, "Failed to load Asset _db_none with retries"), 1u);
  // The coroutine form adds a line of its own to the one about retries.
  EXPECT_EQ(log.Count(engine::LogType::Error, "Failed to GetAsset for _db_none! Asset not found in resources."), 1u);

  // The same loader is used again: a failed load does not spoil it for the next.
  ASSERT_TRUE(RunUntilDone(host->StartCoroutine(loader.GetAsset("_db_controlled", true))));
  ASSERT_TRUE(loader.obj);
  EXPECT_TRUE(loader.UseInResources);
  // Both forms give the same shared instance, not two copies of the table.
  EXPECT_EQ(loader.obj, CAssetLoader::GetAsset<ControlledTable>("_db_controlled"));
  loader.Unload();
  EXPECT_EQ(loader.obj, nullptr);
}

}  // namespace
