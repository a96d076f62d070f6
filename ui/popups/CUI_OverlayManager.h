#pragma once
// The overlay stack on which boxes and popups are shown above the pages.
#include "engine/object/MonoBehaviour.h"
#include "engine/base/Ref.h"

class CUI_OverlayManager : public engine::MonoBehaviour {
 public:
  // The root object that overlays are created under (the manager's own object).
  engine::GameObject* Root() const { return gameObject(); }
};
