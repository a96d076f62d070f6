/*
 * Three resets registered at namespace scope append their names to one shared list, and the tests
 * run ResetAll and compare that list with the expected order. ResetAll runs everything registered
 * in the program, so the list is cleared before each run and holds only what these resets wrote.
 */
#include "engine/base/ResetRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace engine {
namespace {

std::vector<std::string>& Calls() {
  // Made on first use, so it exists whenever a reset first writes to it.
  static std::vector<std::string> calls;
  return calls;
}

// Registered in the reverse of their run order: the stage first, then the name decides.
const ResetRegistry::Registration kLate{"test.b", [] { Calls().push_back("test.b"); }};
const ResetRegistry::Registration kEarly{"test.a", [] { Calls().push_back("test.a"); }};
// By name alone this would run last of the three; only its stage puts it first.
const ResetRegistry::Registration kObjects{"test.z.objects", [] { Calls().push_back("test.z.objects"); },
                                           ResetRegistry::Stage::Objects};

TEST(ResetRegistryTest, ResetAllRunsTheObjectsStageFirstThenNameOrder) {
  Calls().clear();
  ResetRegistry::ResetAll();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"test.z.objects", "test.a", "test.b"}));

  auto names = ResetRegistry::Names();
  // An absent name gives names.size(), past every real position.
  auto at = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
  EXPECT_LT(at("test.z.objects"), at("test.a"));
  EXPECT_LT(at("test.a"), at("test.b"));
  // The engine's own object world is put back before any other state.
  EXPECT_LT(at("engine.World"), at("test.a"));
}

TEST(ResetRegistryTest, ANameIsRegisteredOnceAndANullResetNever) {
  // The name is already held by kEarly, whose reset stays in place, so "second" must not show up
  // below.
  EXPECT_FALSE(ResetRegistry::Add("test.a", [] { Calls().push_back("second"); }));
  EXPECT_FALSE(ResetRegistry::Add("test.null", nullptr));
  Calls().clear();
  ResetRegistry::ResetAll();
  EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "second"), 0);
  EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "test.a"), 1);
  auto names = ResetRegistry::Names();
  EXPECT_EQ(std::count(names.begin(), names.end(), "test.null"), 0);
}

}  // namespace
}  // namespace engine
