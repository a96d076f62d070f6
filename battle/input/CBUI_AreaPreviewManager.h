#pragma once
// Field effects that show an area (channelled actions, shown areas) register here, so that aiming
// a move can ask each of them whether its area would catch the acting unit at the aimed spot.
#include <vector>

#include "core/math/CGridVector.h"

class CB_UnitObject;

// A field effect that can show what its area would do to a unit standing at a position.
class IAreaPreviewer {
 public:
  virtual ~IAreaPreviewer() = default;
  // position in grid units.
  virtual void OnPreview(CB_UnitObject* unit, CGridVector position) = 0;
  virtual void OnCancelPreview() = 0;
};

class CBUI_AreaPreviewManager {
 public:
  // Appends: a previewer added twice is called twice.
  void AddPreviewer(IAreaPreviewer* previewer);
  // Removes the first entry of the previewer.
  void RemovePreviewer(IAreaPreviewer* previewer);
  // Each previewer in registration order.
  void OnPreview(CB_UnitObject* unit, CGridVector position);
  void OnCancelPreview();

  std::vector<IAreaPreviewer*> previewers;
};
