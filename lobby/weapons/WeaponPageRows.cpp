/*
 * Builds a list by copying one template object and placing the copies in a grid. Bind has to find
 * the model before Fill can produce rows; the static helpers then write to parts of a row by path
 * and pass over a null row or a missing part.
 */
#include "lobby/weapons/WeaponPageRows.h"

#include "engine/object/RectTransform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace {
engine::Transform* RowPart(engine::GameObject* row, const std::string& path) {
  if (!row) return nullptr;
  return path == "." ? row->transform() : row->transform()->Find(path);
}
}  // namespace

// The first model found stays: later calls return early, while a path that found nothing can be
// tried again.
void WeaponPageRows::Bind(engine::Transform* root, const std::string& path) {
  if (model_ || !root) return;
  if (engine::Transform* t = root->Find(path)) {
    model_ = engine::Ref<engine::GameObject>(t->gameObject());
    model_->SetActive(false);
  }
}

std::vector<engine::GameObject*> WeaponPageRows::Fill(int32_t count, int32_t perLine, engine::Vector2 step) {
  for (auto& row : rows_)
    if (engine::GameObject* go = row.Get()) {
      // Hidden before being destroyed, so an old row cannot show beside the new ones should its
      // removal come later.
      go->SetActive(false);
      engine::Object::Destroy(go);
    }
  rows_.clear();
  std::vector<engine::GameObject*> out;
  engine::GameObject* model = model_.Get();
  // The old rows are already gone here, so a count of 0 empties the list.
  if (!model || count <= 0) return out;
  // Keeps the division and remainder below from dividing by zero.
  perLine = std::max(perLine, 1);
  auto* modelRect = dynamic_cast<engine::RectTransform*>(model->transform());
  const engine::Vector2 origin = modelRect ? modelRect->anchoredPosition() : engine::Vector2(0.0f, 0.0f);
  for (int32_t i = 0; i < count; ++i) {
    engine::GameObject* row = engine::Object::Instantiate(model, model->transform()->parent());
    if (!row) break;
    // The index makes names distinct: a model "Row" gives "Row0", "Row1" and so on.
    row->name(model->name() + std::to_string(i));
    if (auto* rect = dynamic_cast<engine::RectTransform*>(row->transform()))
      rect->anchoredPosition(engine::Vector2(origin.x + step.x * static_cast<float>(i % perLine),
                                             origin.y + step.y * static_cast<float>(i / perLine)));
    row->SetActive(true);
    rows_.emplace_back(row);
    out.push_back(row);
  }
  return out;
}

void WeaponPageRows::SetText(engine::GameObject* row, const std::string& path, const std::string& text) {
  if (engine::Transform* t = RowPart(row, path))
    if (auto* label = t->gameObject()->GetComponent<engine::Text>()) label->text(text);
}

std::string WeaponPageRows::TextOf(engine::GameObject* row, const std::string& path) {
  if (engine::Transform* t = RowPart(row, path))
    if (auto* label = t->gameObject()->GetComponent<engine::Text>()) return label->text();
  return {};
}

void WeaponPageRows::SetColor(engine::GameObject* row, const std::string& path, engine::Color color) {
  if (engine::Transform* t = RowPart(row, path))
    if (auto* graphic = t->gameObject()->GetComponent<engine::Graphic>()) graphic->color(color);
}

void WeaponPageRows::SetActive(engine::GameObject* row, const std::string& path, bool active) {
  if (engine::Transform* t = RowPart(row, path)) t->gameObject()->SetActive(active);
}
