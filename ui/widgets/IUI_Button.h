#pragma once
// The button interface of every page: its pressed event.
#include "engine/base/Event.h"
#include "engine/object/MonoBehaviour.h"

class IUI_Button : public engine::MonoBehaviour {
 public:
  // Raised when the button is clicked; handlers get the pressed button.
  engine::Event<IUI_Button*> OnPressed;
};
