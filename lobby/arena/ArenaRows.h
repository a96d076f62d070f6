#pragma once
// The arena pages' row lists: the first row under a parent is the template; the list grows by
// copying it one row height further down, hides the rows beyond the data and never shrinks.
#include <string>
#include <vector>

namespace engine {
class Transform;
class Text;
}  // namespace engine

struct ArenaRows {
  // Writes one text per row (its own text, or the text of its child "Text"); answers the rows'
  // texts as written.
  // That many rows under the parent, the first row copied below the last as needed; the rest
  // are hidden.
  static void Rows(engine::Transform* parent, size_t count);
  static void Fill(engine::Transform* parent, const std::vector<std::string>& texts);
  static std::vector<std::string> Texts(engine::Transform* parent);
  static engine::Text* TextOf(engine::Transform* row);
  static void SetText(engine::Transform* root, const std::string& path, const std::string& text);
  // "2:05": the whole minutes (past an hour too) and two-digit seconds; negative counts as none.
  static std::string Countdown(int64_t seconds);
};
