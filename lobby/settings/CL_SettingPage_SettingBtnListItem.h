#pragma once
// One drawn entry of the settings page's lists: its two labels (pressed and normal looks), their
// localised text components, its icons and its notice bubble.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/widgets/CLocalization_UIText.h"
#include "ui/widgets/IUI_Button.h"

class CL_SettingPage_SettingBtnListItem : public engine::MonoBehaviour {
 public:
  // One entry of a list.
  struct SettingBtn {
    // Shown when the entry has no localisation id.
    std::string FallBackText;
    std::vector<std::string> LocalizationId;
    std::function<void()> OnPressed;
    // The sprite name of the entry's icon (main list only).
    std::string iconID;
    // Something new waits behind the entry: its notice bubble shows.
    bool isRead = false;
  };

  engine::Ref<IUI_Button> Button;
  engine::Ref<engine::Text> LabelOn;
  engine::Ref<engine::Text> LabelOff;
  engine::Ref<CLocalization_UIText> LocalizationUiTextOn;
  engine::Ref<CLocalization_UIText> LocalizationUiTextOff;
  engine::Ref<engine::Image> iconOn;
  engine::Ref<engine::Image> iconOff;
  engine::Ref<engine::GameObject> BubbleGo;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_SettingPage_SettingBtnListItem, Button),
                             CLIENT_FIELD(CL_SettingPage_SettingBtnListItem, LabelOn),
                             CLIENT_FIELD(CL_SettingPage_SettingBtnListItem, LabelOff),
                             CLIENT_FIELD(CL_SettingPage_SettingBtnListItem, LocalizationUiTextOn),
                             CLIENT_FIELD(CL_SettingPage_SettingBtnListItem, LocalizationUiTextOff),
                             CLIENT_FIELD(CL_SettingPage_SettingBtnListItem, iconOn),
                             CLIENT_FIELD(CL_SettingPage_SettingBtnListItem, iconOff),
                             CLIENT_FIELD(CL_SettingPage_SettingBtnListItem, BubbleGo)};
  }

  // The atlas and sprite of the notice bubble's look.
  static constexpr const char* kBubbleAtlas = "MenuAtlas";
  static constexpr const char* kBubbleSprite = "UI_Mission_UTILITY_6";

  void SetUp(const SettingBtn& entry, std::shared_ptr<const engine::Sprite> icon);
  const SettingBtn& param() const { return param_; }
  // The label shown now (the normal look's).
  std::string Label() const;

 protected:
  void Start() override;

 private:
  void ShowBubbleSprite();
  SettingBtn param_;
  bool bound_ = false;
  bool subscribed_ = false;
};
