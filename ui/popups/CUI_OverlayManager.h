#pragma once
// The overlay stack on which boxes and popups are shown above the pages.
#include "engine/MonoBehaviour.h"
#include "engine/Ref.h"

class CUI_OverlayManager : public engine::MonoBehaviour {
 public:
  // The root object that overlays are created under (the manager's own object).
  engine::GameObject* Root() const { return gameObject(); }
};
