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
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/IUI_Button.h"

class CUI_InstructionPage_TabItem : public engine::MonoBehaviour {
 public:
  using Callback = std::function<void(CUI_InstructionPage_TabItem*)>;

  engine::Ref<engine::Text> label;
  engine::Ref<IUI_Button> button;
  // The sub tab's plate, whose picture says whether it is the selected one.
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> spriteAssigner;
  static constexpr auto Fields() {
    using C = CUI_InstructionPage_TabItem;
    return record::FieldList{CLIENT_FIELD(C, label), CLIENT_FIELD(C, button), CLIENT_FIELD(C, spriteAssigner)};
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
