#pragma once
// One main tab of the help page: a help category whose sub tabs open and close with it.
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Text.h"
#include "engine/base/Math.h"
#include "lobby/pages/CUI_InstructionPage_TabItem.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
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
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> mainTabImage;
  // The main tab's picture while open or closed, a sub tab's while selected or not, and the sub
  // tab caption's colour while selected or not. An empty name leaves the picture as it is.
  std::string mainOn, mainOff, subOn, subOff;
  engine::Color ColorOn = engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
  engine::Color ColorOff = engine::Color(0.2f, 0.2f, 0.25f, 1.0f);
  std::vector<engine::Ref<CUI_InstructionPage_TabItem>> subTabButton;
  bool _defaultValue = false;
  static constexpr auto Fields() {
    using C = CUI_InstructionPage_TabObject;
    return record::FieldList{CLIENT_FIELD(C, mainTabButton), CLIENT_FIELD(C, mainTabLabel), CLIENT_FIELD(C, mainTabImage),
                             CLIENT_FIELD(C, mainOn),        CLIENT_FIELD(C, mainOff),      CLIENT_FIELD(C, subOn),
                             CLIENT_FIELD(C, subOff),        CLIENT_FIELD(C, ColorOn),      CLIENT_FIELD(C, ColorOff),
                             CLIENT_FIELD(C, subTabButton),  CLIENT_FIELD(C, _defaultValue)};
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
  // Gives a sub tab the look of a selected or an unselected one.
  void SubTabLook(CUI_InstructionPage_TabItem* tab, bool selected) const;

  bool _tabOpen = false;
  size_t usedTabs_ = 0;
  int subscription_ = 0;
};
