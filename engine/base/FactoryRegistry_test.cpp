/*
 * Sets up two small product families and checks registration, creation and lookup by name. The
 * shape family hands out shared pointers and takes a size; the part family hands out unique
 * pointers and takes a log by reference, so both branches of Make are used. The registration lines
 * run while the program starts and fill the registries that the first two tests read. The last
 * test fills a registry of its own.
 */
#include "engine/base/FactoryRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A family made with arguments, held by shared pointers.
struct CShape {
  explicit CShape(int32_t size) : size(size) {}
  virtual ~CShape() = default;
  virtual std::string Kind() const = 0;
  int32_t size;
};

engine::FactoryRegistry<std::shared_ptr<CShape>, int32_t>& ShapeFactory() {
  // A function-local static is built at the first call, so it exists by the time the registration
  // lines below use it during start-up.
  static engine::FactoryRegistry<std::shared_ptr<CShape>, int32_t> registry("shape");
  return registry;
}

struct CCircle : CShape {
  using CShape::CShape;
  std::string Kind() const override { return "circle"; }
};
CLIENT_REGISTER_TYPE(ShapeFactory(), CCircle);

struct CLine : CShape {
  using CShape::CShape;
  std::string Kind() const override { return "line"; }
};
CLIENT_REGISTER_TYPE_AS(ShapeFactory(), CLine, "LINE");
// Both lines pass the address of Make<CLine>, so Register returns true without logging, and
// __COUNTER__ gives each line its own variable name.
CLIENT_REGISTER_TYPE_AS(ShapeFactory(), CLine, "LINE");  // the same maker again, as a header would

// A family owned by whoever asks, made with a reference to its owner.
struct CPart {
  // Products are deleted through a unique_ptr to this base, which needs the destructor to be
  // virtual.
  virtual ~CPart() = default;
  virtual void Attach(std::vector<std::string>& log) = 0;
};

engine::FactoryRegistry<std::unique_ptr<CPart>, std::vector<std::string>&>& PartFactory() {
  static engine::FactoryRegistry<std::unique_ptr<CPart>, std::vector<std::string>&> registry("part");
  return registry;
}

struct CWheel : CPart {
  explicit CWheel(std::vector<std::string>& log) { Attach(log); }
  void Attach(std::vector<std::string>& log) override { log.push_back("wheel"); }
};
CLIENT_REGISTER_TYPE(PartFactory(), CWheel);

TEST(FactoryRegistry, MakesRegisteredTypesByName) {
  auto circle = ShapeFactory().Create("CCircle", 3);
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(circle->Kind(), "circle");
  EXPECT_EQ(circle->size, 3);
  auto line = ShapeFactory().Create("LINE", 5);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->Kind(), "line");
  EXPECT_NE(ShapeFactory().Create("LINE", 5), line);  // a new product every time
  EXPECT_EQ(ShapeFactory().TypeNames(), (std::vector<std::string>{"CCircle", "LINE"}));
  // The maker found by name makes the same type as Create does.
  auto maker = ShapeFactory().MakerOf("LINE");
  ASSERT_NE(maker, nullptr);
  EXPECT_EQ(maker(7)->Kind(), "line");
  EXPECT_EQ(maker(7)->size, 7);

  std::vector<std::string> log;
  std::unique_ptr<CPart> wheel = PartFactory().Create("CWheel", log);
  ASSERT_NE(wheel, nullptr);
  // The entry lands in the caller's vector because the family's argument type is a reference,
  // forwarded as such to the CWheel constructor.
  EXPECT_EQ(log, (std::vector<std::string>{"wheel"}));
}

TEST(FactoryRegistry, AnUnknownNameIsLoggedAndYieldsNothing) {
  engine::LogCapture capture;
  for (std::string_view name : {"CLine", "line", "", "CCircle "}) {
    EXPECT_EQ(ShapeFactory().Create(name, 1), nullptr) << name;
    EXPECT_FALSE(ShapeFactory().Contains(name));
    EXPECT_EQ(ShapeFactory().MakerOf(name), nullptr) << name;  // quiet: the caller reports it
  }
  EXPECT_EQ(capture.Count(engine::LogType::Error, "no shape type named \"line\""), 1u);
  // One error for each of the four names, all from Create; Contains and MakerOf log nothing.
  EXPECT_EQ(capture.Count(engine::LogType::Error), 4u);
  std::vector<std::string> log;
  EXPECT_EQ(PartFactory().Create("CTyre", log), nullptr);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(capture.Contains("no part type named \"CTyre\""));
}

TEST(FactoryRegistry, ANameTakenByAnotherTypeKeepsTheFirst) {
  // A local registry keeps the name clash out of the shared one, whose exact list of names another
  // test checks.
  engine::FactoryRegistry<std::shared_ptr<CShape>, int32_t> shapes("shape");
  engine::LogCapture capture;
  EXPECT_TRUE(shapes.Register<CCircle>("Round"));
  EXPECT_TRUE(shapes.Register<CCircle>("Round"));
  EXPECT_EQ(capture.Count(engine::LogType::Error), 0u);
  // Make<CLine> is a different function from the stored Make<CCircle>, so the name counts as taken
  // and the map is left as it was.
  EXPECT_FALSE(shapes.Register<CLine>("Round"));
  EXPECT_EQ(capture.Count(engine::LogType::Error, "shape type \"Round\" is registered twice"), 1u);
  EXPECT_EQ(shapes.Create("Round", 1)->Kind(), "circle");
  EXPECT_EQ(shapes.TypeNames(), (std::vector<std::string>{"Round"}));
}

}  // namespace
