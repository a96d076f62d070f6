#pragma once
// One sub tab of the help page: a help page's name, caption and content address.
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Text.h"
#include "ui/widgets/IUI_Button.h"

class CUI_InstructionPage_TabItem : public engine::MonoBehaviour {
 public:
  using Callback = std::function<void(CUI_InstructionPage_TabItem*)>;

  engine::Ref<engine::Text> label;
  engine::Ref<IUI_Button> button;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CUI_InstructionPage_TabItem, label), CLIENT_FIELD(CUI_InstructionPage_TabItem, button)};
  }

  std::string pageName;
  std::string url;
  // The selected look: true while this sub tab is the page's selected one.
  bool on = false;

  void Setup(const std::string& name, const std::vector<std::string>& lzIds, const std::string& content, Callback callback);
  void Open();

 protected:
  void OnDestroy() override;

 private:
  Callback _callback;
  int subscription_ = 0;
};
