#pragma once
// A message box on the overlay: its text, its type and the callback its buttons answer.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/object/MonoBehaviour.h"

class CUI_MessageBox : public engine::MonoBehaviour {
 public:
  enum class Type : int32_t { OK = 0, YES_NO = 1 };
  enum class Result : int32_t { OK = 0, YES = 1, NO = 2 };
  using Callback = std::function<void(CUI_MessageBox*, Result)>;

  std::string Text;
  Type BoxType = Type::OK;
  Callback OnResult;

  // A button of the box was pressed: the callback gets the answer; the box stays until dismissed.
  void Press(Result result);
  // Closes the box (its scene object goes at the end of the frame).
  void Dismiss();
  bool IsDismissed() const { return dismissed_; }

 private:
  bool dismissed_ = false;
};
