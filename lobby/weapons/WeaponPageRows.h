#pragma once
// The rows of the weapon and forge pages' lists: copies of a row model from the page's template,
// laid out in lines below the model's place, each line a fixed step apart. Filling again destroys
// the copies of the last fill first, so a list never grows by being redrawn.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"

class WeaponPageRows {
 public:
  // The model is the template object at path below root; it stays inactive.
  void Bind(engine::Transform* root, const std::string& path);
  bool Bound() const { return static_cast<bool>(model_); }
  // count copies, perLine to a line, each step (x, y) from the previous in its line and line.
  std::vector<engine::GameObject*> Fill(int32_t count, int32_t perLine, engine::Vector2 step);
  const std::vector<engine::Ref<engine::GameObject>>& Rows() const { return rows_; }

  // The text, colour or activity of a row's object at path ("." for the row itself); nothing
  // when the row lacks it.
  static void SetText(engine::GameObject* row, const std::string& path, const std::string& text);
  static void SetColor(engine::GameObject* row, const std::string& path, engine::Color color);
  static void SetActive(engine::GameObject* row, const std::string& path, bool active);
  static std::string TextOf(engine::GameObject* row, const std::string& path);

 private:
  engine::Ref<engine::GameObject> model_;
  std::vector<engine::Ref<engine::GameObject>> rows_;
};
