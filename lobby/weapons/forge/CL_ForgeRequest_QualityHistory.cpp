/*
 * Colours the quality marks in two passes, first all tinted, then white for the qualities given,
 * so nothing remains from the recipe shown before. The marks are found by name at first use.
 */
#include "lobby/weapons/forge/CL_ForgeRequest_QualityHistory.h"

#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/ui/Image.h"

CLIENT_REGISTER_COMPONENT(CL_ForgeRequest_QualityHistory);

void CL_ForgeRequest_QualityHistory::Bind() {
  if (!_qualityHistoryMarker.empty()) return;
  // Stops at the first missing name, so the children must be numbered Q0, Q1, Q2 without a gap.
  for (int i = 0;; ++i) {
    engine::Transform* t = transform()->Find("Q" + std::to_string(i));
    if (!t) break;
    _qualityHistoryMarker.emplace_back(t->gameObject()->GetComponent<engine::Image>());
  }
}

void CL_ForgeRequest_QualityHistory::SetQualityHistory(const std::vector<EWeaponQuality>& qualities) {
  Bind();
  for (auto& marker : _qualityHistoryMarker)
    if (engine::Image* image = marker.Get()) image->color(_disabledTintColor);
  for (EWeaponQuality q : qualities) {
    const auto index = static_cast<size_t>(q);
    // A quality without a mark is passed over; with five marks, quality 5 changes nothing.
    if (index >= _qualityHistoryMarker.size()) continue;
    if (engine::Image* image = _qualityHistoryMarker[index].Get()) image->color(engine::Color::white());
  }
}
