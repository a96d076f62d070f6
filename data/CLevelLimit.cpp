/*
 * Decides whether a unit's levels meet limits written as text. Both forms of Available end in one
 * CheckLevel per kind of level, and all six must pass. A text that cannot be read as numbers sets
 * no limit, so bad data admits a unit and does not shut it out.
 */
#include "data/CLevelLimit.h"

#include <charconv>
#include <optional>

#include "core/cson/CSON.h"

namespace {

std::string_view Trim(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// A whole number with an optional sign and nothing else.
std::optional<int32_t> Number(std::string_view s) {
  s = Trim(s);
  if (s.empty()) return std::nullopt;
  // from_chars accepts a leading minus but not a plus.
  if (s.front() == '+') s.remove_prefix(1);
  int32_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Trailing characters, as in "12a", and numbers beyond 32 bits both count as malformed.
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace

bool CLevelLimit::CheckLevel(std::string_view condition, int32_t level) {
  if (condition.empty()) return true;
  size_t tilde = condition.find('~');
  if (tilde == std::string_view::npos) {
    auto n = Number(condition);
    return !n || level >= *n;  // a malformed text sets no limit
  }
  std::string_view lower = Trim(condition.substr(0, tilde));
  std::string_view upper = Trim(condition.substr(tilde + 1));
  auto a = Number(lower);
  // "5 ~" is open upwards and means the same as "5".
  if (upper.empty()) return !a || level >= *a;
  auto b = Number(upper);
  // Both ends are needed here, so "~ 5" limits nothing.
  if (!a || !b) return true;
  // Sorting the ends lets "20 ~ 10" admit 10 to 20, both included.
  int32_t lo = *a < *b ? *a : *b;
  int32_t hi = *a < *b ? *b : *a;
  return lo <= level && level <= hi;
}

// Defined() is not consulted: a skill limit holds even when Level is empty.
bool CLevelLimit::Available(int32_t level, int32_t skillLevel, int32_t passive1Level, int32_t passive2Level,
                            int32_t defenseLevel, int32_t breakLevel) const {
  return CheckLevel(Level, level) && CheckLevel(SkillLevel, skillLevel) && CheckLevel(Passive1Level, passive1Level) &&
         CheckLevel(Passive2Level, passive2Level) && CheckLevel(DefenseLevel, defenseLevel) &&
         CheckLevel(BreakLevel, breakLevel);
}

bool CLevelLimit::Available(const CSON& s) const {
  return Available(s.GetInt("Level", 1), s.GetInt("SkillLevel", 1), s.GetInt("Passive1Level", 1),
                   s.GetInt("Passive2Level", 1), s.GetInt("DefenseLevel", 1), s.GetInt("BreakLevel", 0));
}
