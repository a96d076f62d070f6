#pragma once
// The credits: a full-screen page with the name list, opened from the settings page. It closes on
// its exit button, or on any lobby page change, which it refuses, so the navigation the player
// asked for (the back action) only closes the credits.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Text.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/CUI_UGUIButton.h"

class CSON;

class CreditController : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Text> Credit;
  engine::Ref<CUI_UGUIButton> Exit;
  engine::Ref<CUI_Transition> Transition;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CreditController, Credit), CLIENT_FIELD(CreditController, Exit),
                             CLIENT_FIELD(CreditController, Transition)};
  }

  // Fills the name list in the current language.
  void SetUp();
  // Plays the transition (always animated); showing also refuses lobby page changes until closed.
  void Show(bool show);
  // A lobby page change while the credits show: closes them and refuses the change.
  bool prePageChangeCallback(const std::string& url, const std::shared_ptr<CSON>& cson);

  void Start() override;
  void OnDestroy() override;

 private:
  // Stops refusing page changes, hides the page and destroys it when hidden.
  void Close();
  int32_t callbackHandle_ = 0;
  int32_t exitHandle_ = 0;
};
