#pragma once
// One row of the in-game settings panel's list: a group title, or a setting with its on/off switch.
#include <functional>
#include <memory>
#include <string>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "ui/widgets/BaseItemModel.h"
#include "ui/widgets/BaseScrollViewItem.h"
#include "ui/widgets/CLocalization_UIText.h"
#include "ui/widgets/CUI_ScrollViewLayout.h"

// The model of one row: a title row's slot is taller than a setting row's.
class GameSettingScrollViewModel : public BaseItemModel {
 public:
  // A setting of the list: its name (the last part of its label id), its group (the title it is
  // listed under) and how it reads and writes the stored setting. Equal when all four are equal
  // (the functions compare by their target's address).
  struct GameSettingItem {
    std::string Name;
    std::string Group;
    std::function<void(bool)> Setter;
    std::function<bool()> Getter;
    bool operator==(const GameSettingItem& other) const;
  };
  static constexpr float kWidth = 1330.0f;
  static constexpr float kTitleHeight = 100.0f;
  static constexpr float kSettingHeight = 80.0f;

  explicit GameSettingScrollViewModel(std::string titleName) : IsTitle(true), TitleName(std::move(titleName)) {}
  explicit GameSettingScrollViewModel(GameSettingItem item) : GameSettingItem_(std::move(item)) {}

  GameSettingItem GameSettingItem_;
  bool IsTitle = false;
  std::string TitleName;
  float SlotHeight() const { return IsTitle ? kTitleHeight : kSettingHeight; }
  engine::Vector2 SlotSize() const override { return {kWidth, SlotHeight()}; }
  SlotSizeMode SizeMode() const override { return SlotSizeMode::CustomRectSize; }
};

class GameSettingScrollViewItem
    : public engine::Cloneable<GameSettingScrollViewItem, BaseScrollViewItem<GameSettingScrollViewModel>> {
 public:
  engine::Ref<engine::Toggle> Toggle;
  engine::Ref<CLocalization_UIText> GameSettingText;
  engine::Ref<CLocalization_UIText> TitleText;
  engine::Ref<engine::GameObject> Title;
  engine::Ref<engine::GameObject> Setting;
  bool IsTitle = false;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(GameSettingScrollViewItem, Toggle), CLIENT_FIELD(GameSettingScrollViewItem, GameSettingText),
                             CLIENT_FIELD(GameSettingScrollViewItem, TitleText), CLIENT_FIELD(GameSettingScrollViewItem, Title),
                             CLIENT_FIELD(GameSettingScrollViewItem, Setting)};
  }

  // Binds the row to a model: the switch shows the stored value before the new listener is
  // attached, so binding never writes a setting, and the previous row's listener is dropped.
  void OnSetData(const std::shared_ptr<GameSettingScrollViewModel>& model, int32_t slotId) override;

 protected:
  void OnDestroy() override;

 private:
  int onValueChanged_ = 0;
};

// The panel's scrolled list of settings rows: only the rows in view are live, from its pool.
class GameSettingScrollViewLayout
    : public engine::Cloneable<GameSettingScrollViewLayout,
                               CUI_ScrollViewLayout<GameSettingScrollViewItem, GameSettingScrollViewModel>> {};
