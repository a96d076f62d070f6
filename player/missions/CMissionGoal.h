#pragma once
// What every mission kind's goal shares, for the lobby that counts a mission and for the local
// server that judges its claim by the same rules: whether a kind counts towards a goal object of
// its definition, and how levels (one per branch or unit) turn into progress. The goal records of
// the counting kinds stand beside this one, one header a kind.
#include <cstdint>
#include <string_view>
#include <vector>

class CSON;

class CMissionGoal {
 public:
  // Whether a kind counts towards a goal of its definition's "Mission" object (all but "Login"
  // and "None").
  static bool NeedsGoal(std::string_view type);
  // Whether the definition's "Mission" is an object (a goal to count towards).
  static bool HasGoal(const CSON& definition);

  // The goal of a count over one level per branch or unit: the level itself with an individual
  // count of 1, else how many must reach it.
  static int32_t IndividualTotal(int32_t level, int32_t individualCount) { return individualCount == 1 ? level : individualCount; }
  // The count over one level per branch or unit: with an individual count of 1, the goal level
  // once any level reaches it, else the highest level met (0 for none); otherwise how many levels
  // reach the goal level. Capped at total.
  static int32_t IndividualProgress(const std::vector<int32_t>& levels, int32_t level, int32_t individualCount, int32_t total);
};
