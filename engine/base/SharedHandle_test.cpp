/*
 * Checks the one-pointer shared handle against std::shared_ptr, the row pool and the record
 * mappings. Objects that count themselves show when something is really destroyed, while use
 * counts show how many handles share it. The first test runs the same steps on handles and on
 * shared pointers, the second drops handles on another thread, and the last compares the JSON of
 * two records that differ only in pointer type. The live count is one static shared by the tests,
 * so each test using it has to end with it back at zero.
 */
#include "engine/base/SharedHandle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/base/JsonUtility.h"
#include "engine/base/RowPool.h"

namespace {

using engine::SharedHandle;

// Counts the objects alive, so a test sees each destroyed exactly once.
struct Counted {
  static inline int alive = 0;
  std::string text;
  Counted() { ++alive; }
  explicit Counted(std::string t) : text(std::move(t)) { ++alive; }
  // Declaring the copy constructor leaves the type without an implicit move, so a moved item is
  // copied and counted too.
  Counted(const Counted& o) : text(o.text) { ++alive; }
  ~Counted() { --alive; }
};

// Copies, moves, assignments and resets, checked against std::shared_ptr doing the same steps.
TEST(SharedHandle, SharesAndReleasesAsASharedPointerDoes) {
  static_assert(sizeof(SharedHandle<Counted>) == sizeof(void*));
  {
    SharedHandle<Counted> a = engine::MakeSharedHandle<Counted>("first object with a heap text of its own");
    std::shared_ptr<Counted> ma = std::make_shared<Counted>("model");
    // One object behind the handle and one behind the model, both in the same counter.
    ASSERT_EQ(Counted::alive, 2);
    SharedHandle<Counted> b = a;
    std::shared_ptr<Counted> mb = ma;
    SharedHandle<Counted> c;
    std::shared_ptr<Counted> mc;
    struct Step {
      const char* what;
      void (*handles)(SharedHandle<Counted>&, SharedHandle<Counted>&, SharedHandle<Counted>&);
      void (*model)(std::shared_ptr<Counted>&, std::shared_ptr<Counted>&, std::shared_ptr<Counted>&);
    };
    // The order matters, as each step starts from what the last one left. The object's count goes
    // 2, 3, 3, 2, 1, 1, 1, and after the swap a holds it alone while c is null.
    const Step steps[] = {
        {"move out", [](auto& a, auto&, auto& c) { c = std::move(a); }, [](auto& a, auto&, auto& c) { c = std::move(a); }},
        {"copy back", [](auto& a, auto&, auto& c) { a = c; }, [](auto& a, auto&, auto& c) { a = c; }},
        {"self copy", [](auto& a, auto&, auto&) { a = *&a; }, [](auto& a, auto&, auto&) { a = *&a; }},
        {"reset one", [](auto&, auto& b, auto&) { b.reset(); }, [](auto&, auto& b, auto&) { b.reset(); }},
        {"null over", [](auto& a, auto&, auto&) { a = nullptr; }, [](auto& a, auto&, auto&) { a = nullptr; }},
        {"copy null", [](auto& a, auto& b, auto&) { b = a; }, [](auto& a, auto& b, auto&) { b = a; }},
        {"swap", [](auto& a, auto&, auto& c) { a.swap(c); }, [](auto& a, auto&, auto& c) { a.swap(c); }},
    };
    for (const Step& s : steps) {
      SCOPED_TRACE(s.what);
      s.handles(a, b, c);
      s.model(ma, mb, mc);
      EXPECT_EQ(a.use_count(), ma.use_count());
      EXPECT_EQ(b.use_count(), mb.use_count());
      EXPECT_EQ(c.use_count(), mc.use_count());
      EXPECT_EQ(a == c, ma == mc);
      EXPECT_EQ(a == nullptr, ma == nullptr);
      EXPECT_EQ(static_cast<bool>(c), static_cast<bool>(mc));
      // Null after the final swap, so the text is read only in the steps before it.
      if (c) {
        EXPECT_EQ(c->text, "first object with a heap text of its own");
      }
    }
    EXPECT_EQ(Counted::alive, 2) << "one object each, however many handles";
    a.reset();
    b.reset();
    c.reset();
    // The one left is the model's object, which ma still holds until the block ends.
    EXPECT_EQ(Counted::alive, 1) << "the last handle destroys the object";
  }
  EXPECT_EQ(Counted::alive, 0);

  SharedHandle<Counted> none;
  EXPECT_EQ(none.get(), nullptr);
  EXPECT_EQ(none.use_count(), 0);
  EXPECT_TRUE(none == SharedHandle<Counted>()) << "null handles are equal";
  // Both texts are empty, yet the handles differ because blocks are compared, not values.
  EXPECT_FALSE(engine::MakeSharedHandle<Counted>() == engine::MakeSharedHandle<Counted>()) << "equal means the same object";
}

// A block made while a table's part is read lies in the row pool; the last handle gives it back
// on whatever thread drops it (the sanitizer build reports a block freed the wrong way).
TEST(SharedHandle, BlocksComeFromThePoolInsideAScopeAndGoBackFromAnyThread) {
  SharedHandle<Counted> outside = engine::MakeSharedHandle<Counted>("outside");
  EXPECT_FALSE(rowpool::Owns(outside.get()));
  std::vector<SharedHandle<Counted>> handles;
  {
    rowpool::Scope scope;
    handles.push_back(engine::MakeSharedHandle<Counted>("in the pool"));
    EXPECT_TRUE(rowpool::Owns(handles.back().get()));
    {
      rowpool::Pause pause;
      handles.push_back(engine::MakeSharedHandle<Counted>("paused"));
      EXPECT_FALSE(rowpool::Owns(handles.back().get()));
    }
  }
  handles.push_back(outside);
  std::vector<SharedHandle<Counted>> copies = handles;
  // The copies still hold every object, so the worker only lowers counts and never touches the
  // plain int counter.
  std::thread worker([moved = std::move(handles)]() mutable { moved.clear(); });
  worker.join();
  // The outside object had three handles (outside, handles, copies) and loses one on the worker,
  // which leaves 2; the others go from 2 to 1.
  for (const auto& h : copies) EXPECT_EQ(h.use_count(), h == outside ? 2 : 1);
  EXPECT_EQ(copies[0]->text, "in the pool");
  copies.clear();
  outside.reset();
  EXPECT_EQ(Counted::alive, 0);
}

struct Part {
  int32_t n = 0;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(Part, n)}; }
};
// Taking the pointer template as a parameter gives both records the same field names, so their
// JSON can be compared directly.
template <template <class> class Ptr>
struct Holder {
  Ptr<Part> set;
  // Left unset in both records, so the comparison covers a null handle as well.
  Ptr<Part> null;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(Holder, set), CLIENT_FIELD(Holder, null)}; }
};

TEST(SharedHandle, MappingsTreatItAsASharedRecord) {
  static_assert(record::SharedRecord<SharedHandle<Part>>);
  static_assert(std::is_same_v<record::PointeeOf<SharedHandle<Part>>, Part>);
  Holder<std::shared_ptr> pointers;
  pointers.set = record::MakeShared<std::shared_ptr<Part>>();
  pointers.set->n = 4;
  Holder<SharedHandle> handles;
  handles.set = record::MakeShared<SharedHandle<Part>>();
  handles.set->n = 4;
  EXPECT_EQ(engine::JsonUtility::ToJson(handles), engine::JsonUtility::ToJson(pointers));
}

}  // namespace
