#pragma once
// The time a forge recipe takes, as the recipe table writes it: "H:MM", "H:MM:SS" or
// "D.HH:MM:SS". The client's recipe pages and the local server read it with this one reader, so
// a recipe the server does not offer is never offered by the client either.
#include <chrono>
#include <optional>
#include <string_view>

struct RecipeTime {
  // The duration; none for anything else (a row whose time does not read is not forged).
  static std::optional<std::chrono::milliseconds> Parse(std::string_view text);
};
