#pragma once
// A button that grants a progress flag once the player owns another one, then runs the progress
// check (which may open a new function).
#include <string>

#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "ui/widgets/IUI_Button.h"

class CL_GameProgressButton : public engine::MonoBehaviour {
 public:
  std::string WhenFlagExist;
  std::string SetFlag;
  engine::Ref<IUI_Button> Button;

  // Starts granting setFlag when the player owns whenFlagExist; false (nothing started) otherwise.
  static bool DoGameProgress(const std::string& whenFlagExist, const std::string& setFlag);
  // The set-flag task: grants the flag and runs the progress check behind a loading box.
  static engine::IEnumerator SetFlagTask(std::string flag);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnPressed();
  int pressSubscription_ = 0;
};
