/*
 * Definers list themselves with the shared collector when enabled and leave it when disabled, and
 * GetArea searches that list by id. A definer's area is computed from its transform on each
 * request.
 */
#include "ui/tutorial/QvTutorialViewportAreaDefiner.h"

#include <algorithm>

#include "core/base/CLog.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "ui/tutorial/QvTutorialLayout.h"

CLIENT_REGISTER_COMPONENT(QvTutorialViewportAreaDefiner);
CLIENT_REGISTER_COMPONENT(QvTutorialViewportAreaDefineCollector);

QvTutorialBounds QvTutorialViewportAreaDefiner::GetViewportSpaceArea() const {
  // The cast gives null for a transform that is not a RectTransform, and ViewportAreaOf receives
  // that null.
  return qv_tutorial_layout::ViewportAreaOf(dynamic_cast<const engine::RectTransform*>(transform()));
}

void QvTutorialViewportAreaDefiner::OnEnable() {
  // With no collector instance the definer stays unlisted, and only the log tells of it.
  if (auto* collector = QvTutorialViewportAreaDefineCollector::Instance()) {
    collector->AddToList(this);
  } else {
    CLog::Error("QvTutorialViewportAreaDefineCollector.Instance is null");
  }
}

void QvTutorialViewportAreaDefiner::OnDisable() {
  if (auto* collector = QvTutorialViewportAreaDefineCollector::Instance()) {
    collector->RemoveFromList(this);
  } else {
    CLog::Error("QvTutorialViewportAreaDefineCollector.Instance is null");
  }
}

void QvTutorialViewportAreaDefineCollector::AddToList(QvTutorialViewportAreaDefiner* area) {
  if (!area) return;
  // Duplicates are refused by object, not by id: two definers sharing a viewportAreaID can both be
  // listed, and GetArea then returns the one added earlier.
  for (const auto& listed : allArea_)
    if (listed.Get() == area) {
      CLog::Error(area->name() + " already exist in list");
      return;
    }
  allArea_.emplace_back(area);
}

void QvTutorialViewportAreaDefineCollector::RemoveFromList(QvTutorialViewportAreaDefiner* area) {
  auto it = std::find_if(allArea_.begin(), allArea_.end(),
                         [area](const engine::Ref<QvTutorialViewportAreaDefiner>& r) { return r.Get() == area; });
  if (it == allArea_.end()) {
    CLog::Error("Remove not Successful");
    return;
  }
  allArea_.erase(it);
}

QvTutorialViewportAreaDefiner* QvTutorialViewportAreaDefineCollector::GetArea(const std::string& areaID) const {
  // Entries whose Ref gives null are passed over, not removed.
  for (const auto& listed : allArea_)
    if (QvTutorialViewportAreaDefiner* area = listed.Get(); area && area->viewportAreaID == areaID) return area;
  return nullptr;
}
