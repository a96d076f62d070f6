#pragma once
// One main tab of the help page: a help category whose sub tabs open and close with it.
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Text.h"
#include "lobby/pages/CUI_InstructionPage_TabItem.h"
#include "ui/widgets/IUI_Button.h"

class CL_InstructionPage;

class CUI_InstructionPage_TabObject : public engine::MonoBehaviour {
 public:
  // One help page of the flattened structure.
  struct TabItem {
    int32_t pageID = 0;
    std::string mainCategory;
    std::vector<std::string> mainPageLzIds;
    std::string subPageName;
    std::vector<std::string> subPageLzIds;
    std::string url;
  };

  engine::Ref<IUI_Button> mainTabButton;
  engine::Ref<engine::Text> mainTabLabel;
  std::vector<engine::Ref<CUI_InstructionPage_TabItem>> subTabButton;
  bool _defaultValue = false;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CUI_InstructionPage_TabObject, mainTabButton),
                      CLIENT_FIELD(CUI_InstructionPage_TabObject, mainTabLabel),
                      CLIENT_FIELD(CUI_InstructionPage_TabObject, subTabButton),
                      CLIENT_FIELD(CUI_InstructionPage_TabObject, _defaultValue)};
  }

  std::string Category;
  engine::Ref<CL_InstructionPage> instructionPage;
  bool isSelected = false;

  void Setup(const std::vector<std::string>& lzIds, const std::string& category, const std::vector<TabItem>& items);
  bool tabOpen() const { return _tabOpen; }
  // The sub tabs in use: one per help page of the category.
  size_t UsedTabs() const { return usedTabs_; }
  void tabOpen(bool open);
  // Stacks the main tab's shown sub tabs under its own button, each at its template height, and
  // gives the tab the height they take together; returns that height.
  float LayOut();

 protected:
  void OnDestroy() override;

 private:
  bool _tabOpen = false;
  size_t usedTabs_ = 0;
  int subscription_ = 0;
};
