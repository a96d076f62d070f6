#pragma once
// A button that opens a questionnaire in the publish kit's web view. The address is a format with
// one argument, the player's account id of the kit ("aid"); a loading box shows until the kit
// has opened the view.
#include <string>
#include <tuple>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "ui/widgets/IUI_Button.h"

class CL_WebViewQuestionnaireButton : public engine::MonoBehaviour {
 public:
  engine::Ref<IUI_Button> Button;
  std::string WebUrl;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_WebViewQuestionnaireButton, Button),
                      CLIENT_FIELD(CL_WebViewQuestionnaireButton, WebUrl)};
  }

  // The address the kit is asked to open for the account id.
  static std::string Address(const std::string& format, const std::string& accountId);
  void Open();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  int pressSubscription_ = 0;
};
