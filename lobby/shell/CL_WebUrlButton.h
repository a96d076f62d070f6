#pragma once
// A button that opens an outside web address with the platform's default handler. Only http and
// https addresses are opened.
#include <string>
#include <tuple>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "ui/widgets/IUI_Button.h"

class CL_WebUrlButton : public engine::MonoBehaviour {
 public:
  engine::Ref<IUI_Button> Button;
  std::string WebUrl;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_WebUrlButton, Button), CLIENT_FIELD(CL_WebUrlButton, WebUrl)};
  }

  static bool IsWebAddress(const std::string& url);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  int pressSubscription_ = 0;
};
