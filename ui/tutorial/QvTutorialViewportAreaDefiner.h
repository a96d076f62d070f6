#pragma once
// Named areas of the screen: a definer marks a rectangle of a page under an id while it is
// enabled, and the scene's collector finds it by that id. The area is told in viewport fractions
// (0 to 1 from the bottom left), so it holds for any screen size.
#include <string>
#include <vector>

#include "core/base/CSingleton.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "ui/tutorial/QvTutorialBounds.h"

class QvTutorialViewportAreaDefiner : public engine::Cloneable<QvTutorialViewportAreaDefiner, engine::MonoBehaviour> {
 public:
  std::string viewportAreaID;
  QvTutorialBounds _latestViewportSpaceArea;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvTutorialViewportAreaDefiner, viewportAreaID)};
  }

  // Kept for callers that refresh before reading; the area is measured on each read.
  void UpdateViewportSpaceArea() {}
  // The definer's own rectangle in viewport fractions (z 0); off a canvas, its world corners.
  QvTutorialBounds GetViewportSpaceArea() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

class QvTutorialViewportAreaDefineCollector
    : public engine::Cloneable<QvTutorialViewportAreaDefineCollector, CSingleton<QvTutorialViewportAreaDefineCollector>> {
 public:
  void AddToList(QvTutorialViewportAreaDefiner* area);
  void RemoveFromList(QvTutorialViewportAreaDefiner* area);
  // The first listed definer with the id, or null.
  QvTutorialViewportAreaDefiner* GetArea(const std::string& areaID) const;

 private:
  std::vector<engine::Ref<QvTutorialViewportAreaDefiner>> allArea_;
};
