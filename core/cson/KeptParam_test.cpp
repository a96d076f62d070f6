#include "core/cson/KeptParam.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/cson/CSON.h"
#include "core/cson/KeptParamSharing.h"
#include "engine/base/RowPool.h"

namespace {

std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s.push_back(static_cast<char>(v));
  return s;
}

// A stored message with an unsorted flag and a field of an unknown number after the known ones:
// a form the writer of a read object would not reproduce byte for byte.
std::string Message() {
  auto doc = CSON::FromJSON(R"({"a":{"b":[1,"two",3.5]},"c":"text","n":7})");
  return doc->ToStored() + Bytes({0x4A, 2, 'x', 'y'});
}

KeptParam Kept(const std::string& bytes) {
  KeptParam k;
  EXPECT_TRUE(k.AssignStored(bytes.data(), bytes.size()));
  return k;
}

}  // namespace

TEST(KeptParam, UnreadBytesWriteBackUnchangedAndReadAsTheEagerObject) {
  const std::string bytes = Message();
  KeptParam k = Kept(bytes);
  EXPECT_TRUE(k);
  EXPECT_FALSE(k.Made());
  std::string out;
  k.AppendStored(out);
  EXPECT_EQ(out, bytes) << "an unread object writes its kept bytes";
  EXPECT_FALSE(k.Made()) << "writing does not read";

  auto eager = CSON::FromStored(bytes);
  ASSERT_TRUE(eager);
  EXPECT_EQ(k->ToJsonString(), eager->ToJsonString());
  EXPECT_TRUE(k.Made());
  EXPECT_EQ(k->ToStored(), eager->ToStored());

  // A write after the read goes out with the object's own stored form.
  k->SetInt("n", 8);
  out.clear();
  k.AppendStored(out);
  EXPECT_EQ(CSON::FromStored(out)->GetInt("n", 0), 8);

  // An empty message is an object with nothing in it, not a missing one; an unread new empty
  // object writes what a made one would.
  KeptParam none = Kept("");
  EXPECT_TRUE(none);
  EXPECT_EQ(none->Count(), 0);
  out.clear();
  KeptParam::Empty().AppendStored(out);
  EXPECT_EQ(out, CSON().ToStored());
}

TEST(KeptParam, ReadsHandOutOneObjectAndWritesStay) {
  KeptParam k = Kept(Message());
  CSON* first = k.get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(k.Object().get(), first);
  EXPECT_EQ(&*k, first);
  const std::shared_ptr<CSON>& handle = k;
  EXPECT_EQ(handle.get(), first);
  k->SetString("c", "changed");
  EXPECT_EQ(k->GetString("c", ""), "changed");
  std::shared_ptr<CSON> taken = k;
  taken->SetInt("extra", 1);
  EXPECT_EQ(k->GetInt("extra", 0), 1) << "a handle taken from the member is the member's object";

  // Assigning a handle replaces the object; null empties the member.
  auto other = CSON::New();
  k = other;
  EXPECT_EQ(k.get(), other.get());
  EXPECT_TRUE(k.Made());
  k = nullptr;
  EXPECT_FALSE(k);
  EXPECT_EQ(k.get(), nullptr);
  EXPECT_TRUE(k == nullptr);

  // Empty objects made on first read are each their own.
  KeptParam e1 = KeptParam::Empty(), e2 = KeptParam::Empty();
  EXPECT_TRUE(e1);
  EXPECT_FALSE(e1.Made());
  e1->SetInt("x", 1);
  EXPECT_EQ(e2->Count(), 0);
  EXPECT_NE(e1.get(), e2.get());
}

TEST(KeptParam, CopiesShareOneObjectAsHandlesDo) {
  const std::string bytes = Message();
  // Copied before the first read, read through either.
  KeptParam a = Kept(bytes);
  KeptParam b = a;
  EXPECT_TRUE(a == b) << "copies of a kept object are equal unread";
  EXPECT_FALSE(a.Made());
  b->SetInt("n", 9);
  EXPECT_TRUE(a.Made());
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(a->GetInt("n", 0), 9);
  // Copied after it, and a moved-from member is empty.
  KeptParam c = a;
  EXPECT_EQ(c.get(), a.get());
  KeptParam d = std::move(c);
  EXPECT_FALSE(c);
  EXPECT_EQ(d.get(), a.get());
  // Replacing one copy leaves the others.
  b = CSON::New();
  EXPECT_NE(b.get(), a.get());
  EXPECT_EQ(a->GetInt("n", 0), 9);
  // Lists of kept objects copy the same way.
  std::vector<KeptParam> list{Kept(bytes), Kept(bytes)};
  auto copy = list;
  copy[1]->SetInt("n", 1);
  EXPECT_EQ(list[1]->GetInt("n", 0), 1);
  EXPECT_EQ(list[0]->GetInt("n", 0), 7);
}

TEST(KeptParam, CorruptMessagesAreRefusedAndLeaveTheMember) {
  const std::string good = Message();
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"truncated", good.substr(0, good.size() / 2)},
      {"length past the end", Bytes({0x0A, 0x7F, 0x10})},
      {"field number zero", Bytes({0x00})},
      {"stray end-group", Bytes({0x0C})},
      {"unfinished varint", Bytes({0x10, 0x80})},
  };
  for (const auto& c : cases) {
    KeptParam k = Kept("");
    CSON* before = k.get();
    EXPECT_FALSE(k.AssignStored(c.bytes.data(), c.bytes.size())) << c.what;
    EXPECT_EQ(k.get(), before) << c.what;
    KeptParam none;
    EXPECT_FALSE(none.AssignStored(c.bytes.data(), c.bytes.size())) << c.what;
    EXPECT_FALSE(none) << c.what;
  }
}

// Two threads (a reader and a worker writing a saved battle, say) reading a row's parameters
// first at the same moment get one object, fully read.
TEST(KeptParam, FirstReadFromTwoThreadsMakesOneObject) {
  const std::string bytes = Message();
  constexpr int kObjects = 200;
  std::vector<KeptParam> kept;
  for (int i = 0; i < kObjects; ++i) kept.push_back(Kept(bytes));
  std::vector<CSON*> seen[2];
  std::vector<int> counts[2];
  std::atomic<int> ready{0};
  auto reader = [&](int t) {
    ready.fetch_add(1);
    while (ready.load() < 2) {
    }
    for (const auto& k : kept) {
      seen[t].push_back(k.get());
      counts[t].push_back(k->Count());
    }
  };
  std::thread a(reader, 0), b(reader, 1);
  a.join();
  b.join();
  for (int i = 0; i < kObjects; ++i) {
    EXPECT_EQ(seen[0][i], seen[1][i]) << i;
    EXPECT_EQ(counts[0][i], 3) << i;
    EXPECT_EQ(counts[1][i], 3) << i;
  }
}

// Writing a row's stored form while another thread reads its parameters first: the object is made
// where the bytes were kept, so the writer either copies the whole kept bytes or writes the made
// object, never a mix of the two.
TEST(KeptParam, StoredFormWrittenWhileAnotherThreadReadsFirstIsWhole) {
  const std::string bytes = Message();
  const std::string madeForm = [&] {
    KeptParam k = Kept(bytes);
    (void)k.get();
    std::string out;
    k.AppendStored(out);
    return out;
  }();
  constexpr int kObjects = 300;
  std::vector<KeptParam> kept;
  for (int i = 0; i < kObjects; ++i) kept.push_back(Kept(bytes));
  std::vector<std::string> written(kObjects);
  std::atomic<int> ready{0};
  std::thread reader([&] {
    ready.fetch_add(1);
    while (ready.load() < 2) {
    }
    for (const auto& k : kept) (void)k.get();
  });
  ready.fetch_add(1);
  while (ready.load() < 2) {
  }
  for (int i = 0; i < kObjects; ++i) kept[i].AppendStored(written[i]);
  reader.join();
  for (int i = 0; i < kObjects; ++i) EXPECT_TRUE(written[i] == bytes || written[i] == madeForm) << i;
}

// While a table's part is read, rows with equal parameter bytes keep them once: each row still
// reads its own object, the bytes write back unchanged, and everything goes with the last row.
TEST(KeptParam, EqualBytesKeptOnceWhileSharingEachRowReadsItsOwnObject) {
  // Large enough that the rows' copies fill many of the pool's chunks.
  const std::string bytes = CSON::FromJSON(R"({"text":")" + std::string(300, 'x') + R"(","n":7})")->ToStored();
  ASSERT_GT(bytes.size(), 300u);
  constexpr int kRows = 4000;
  std::vector<KeptParam> rows, plain;
  size_t before = 0, sharedBytes = 0, plainBytes = 0;
  // On a thread of its own, which lets go of its current chunk when it ends.
  std::thread([&] {
    before = rowpool::ChunkBytes();
    {
      rowpool::Scope pooled;
      for (int i = 0; i < kRows; ++i) plain.push_back(Kept(bytes));
    }
    plainBytes = rowpool::ChunkBytes() - before;
    {
      rowpool::Scope pooled;
      KeptParamSharing sharing;
      for (int i = 0; i < kRows; ++i) rows.push_back(Kept(bytes));
    }
    sharedBytes = rowpool::ChunkBytes() - before - plainBytes;
  }).join();
  EXPECT_GE(plainBytes, kRows * bytes.size()) << "without sharing each row keeps its own copy";
  EXPECT_LT(sharedBytes * 4, plainBytes) << "shared, the rows keep the bytes once";

  for (const KeptParam& k : rows) {
    std::string out;
    k.AppendStored(out);
    ASSERT_EQ(out, bytes) << "an unread shared row writes the kept bytes";
    ASSERT_FALSE(k.Made());
  }
  // A row's object is its own: a write to it is not seen through another row.
  rows[0]->SetInt("n", 8);
  rows[1]->SetInt("n", 9);
  EXPECT_EQ(rows[0]->GetInt("n", 0), 8);
  EXPECT_EQ(rows[1]->GetInt("n", 0), 9);
  EXPECT_EQ(rows[2]->GetInt("n", 0), 7);
  std::string out;
  rows[3].AppendStored(out);
  EXPECT_EQ(out, bytes) << "rows read before it leave its bytes as they were";
  // Rows let go of in any order, read or not, free the bytes with the last of them.
  for (int i = kRows - 1; i >= 0; i -= 2) rows[static_cast<size_t>(i)].reset();
  rows.clear();
  plain.clear();
  EXPECT_EQ(rowpool::ChunkBytes(), before) << "every cell and the shared bytes are given back";
}

// Bytes met once more after their first row was read, or different bytes, are kept apart.
TEST(KeptParam, SharingKeepsApartWhatItCannotShare) {
  const std::string bytes = Message();
  auto other = CSON::FromJSON(R"({"a":{"b":[1,"two",4.5]},"c":"text","n":7})")->ToStored();
  ASSERT_EQ(other.size(), bytes.size() - 4);
  KeptParamSharing sharing;
  KeptParam first = Kept(bytes);
  first->SetInt("n", 1);  // read: its kept bytes are gone
  KeptParam later = Kept(bytes);
  KeptParam different = Kept(other);
  KeptParam again = Kept(bytes);
  for (const auto& [k, want] : {std::pair{&later, &bytes}, {&different, &other}, {&again, &bytes}}) {
    std::string out;
    k->AppendStored(out);
    EXPECT_EQ(out, *want);
  }
  EXPECT_EQ(later->GetInt("n", 0), 7);
  EXPECT_EQ(first->GetInt("n", 0), 1);
}
