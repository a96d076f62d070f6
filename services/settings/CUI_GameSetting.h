#pragma once
// The game settings panel that the title screen opens. Until its controls are built it is a
// placeholder panel: it shows and hides its object and remembers whether it is shown.
#include "engine/object/MonoBehaviour.h"

class CUI_GameSetting : public engine::MonoBehaviour {
 public:
  void Show(bool show, bool animated);
  bool IsShow() const { return shown_; }

 private:
  bool shown_ = false;
};
