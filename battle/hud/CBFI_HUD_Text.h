#pragma once
// The floating text over a unit's field HUD: a line that a buff puts over the unit, shown for a time
// or until another line replaces it. The unit's HUD draws it on its look.
#include <string>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

class CBFI_HUD_Text : public engine::MonoBehaviour {
 public:
  // Shows the line and stops a pending hide in every case: a positive time hides it after that many
  // seconds of game time, 0 shows an empty line, a negative time keeps it until it is replaced.
  void SetText(const std::string& t, float timeShowing);

  const std::string& text() const { return text_; }
  bool Shown() const { return shown_; }

  static constexpr auto Fields() { return record::FieldList{}; }

 private:
  static engine::IEnumerator HideLater(engine::Ref<CBFI_HUD_Text> self, float seconds);
  std::string text_;
  bool shown_ = false;
  engine::Coroutine hide_;
};
