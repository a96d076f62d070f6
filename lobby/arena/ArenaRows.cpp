/*
 * Keeps template-based text rows under a parent. Fill first lets Rows bring the row count and
 * visibility in line with the data, then writes through TextOf; Texts reads the visible rows back
 * through the same lookup.
 */
#include "lobby/arena/ArenaRows.h"

#include <cstdio>

#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Text.h"

// A text on the row itself wins over the child's; null means the row has neither.
engine::Text* ArenaRows::TextOf(engine::Transform* row) {
  if (!row) return nullptr;
  if (auto* text = row->gameObject()->GetComponent<engine::Text>()) return text;
  if (engine::Transform* child = row->Find("Text")) return child->gameObject()->GetComponent<engine::Text>();
  return nullptr;
}

void ArenaRows::Fill(engine::Transform* parent, const std::vector<std::string>& texts) {
  Rows(parent, texts.size());
  // Also bounded by the child count, because Rows adds nothing without a template and stops early
  // when a copy fails.
  for (int32_t i = 0; parent && i < parent->childCount() && i < static_cast<int32_t>(texts.size()); ++i)
    if (engine::Text* text = TextOf(parent->GetChild(i))) text->text(texts[static_cast<size_t>(i)]);
}

void ArenaRows::Rows(engine::Transform* parent, size_t count) {
  if (!parent || parent->childCount() == 0) return;
  engine::Transform* first = parent->GetChild(0);
  auto* rect = dynamic_cast<engine::RectTransform*>(first);
  while (parent->childCount() < static_cast<int32_t>(count)) {
    const int32_t index = parent->childCount();
    engine::GameObject* made = engine::Object::Instantiate(first->gameObject(), parent);
    if (!made) break;
    if (auto* madeRect = dynamic_cast<engine::RectTransform*>(made->transform()); madeRect && rect) {
      engine::Vector2 at = rect->anchoredPosition();
      // Measured from the first row, with y falling downwards: at a height of 40, the row with
      // index 3 sits 120 below it.
      at.y -= rect->sizeDelta().y * static_cast<float>(index);
      madeRect->anchoredPosition(at);
    }
  }
  // Sets every row both ways, so rows hidden by a shorter list return with a longer one. A count
  // of 0 hides the template too, yet it can still be copied later.
  for (int32_t i = 0; i < parent->childCount(); ++i)
    parent->GetChild(i)->gameObject()->SetActive(i < static_cast<int32_t>(count));
}

std::vector<std::string> ArenaRows::Texts(engine::Transform* parent) {
  std::vector<std::string> out;
  if (!parent) return out;
  for (int32_t i = 0; i < parent->childCount(); ++i) {
    engine::Transform* row = parent->GetChild(i);
    if (!row->gameObject()->activeSelf()) continue;
    engine::Text* text = TextOf(row);
    // A row without a text still adds an empty entry, which keeps positions in step with the
    // visible rows.
    out.push_back(text ? text->text() : std::string());
  }
  return out;
}

void ArenaRows::SetText(engine::Transform* root, const std::string& path, const std::string& text) {
  if (!root) return;
  if (engine::Text* t = TextOf(root->Find(path))) t->text(text);
}

// Minutes aren't folded into hours: 3725 seconds gives 62 and 5, written "62:05".
std::string ArenaRows::Countdown(int64_t seconds) {
  if (seconds < 0) seconds = 0;
  char out[32];
  std::snprintf(out, sizeof out, "%lld:%02lld", static_cast<long long>(seconds / 60), static_cast<long long>(seconds % 60));
  return out;
}
