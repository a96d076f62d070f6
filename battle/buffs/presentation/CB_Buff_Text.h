#pragma once
// The buffs that put words and markings on the battle screen: a unit's speech bubble (Dialog), a
// text over the unit (HudText), the banner that names the action being used
// (ShowActionNotification) and an action's area drawn around the unit while the buff lasts
// (ShowArea), which lights up when the player previews moving a unit into it. Their screen work
// is queued on the battle's step queue and shown through the battle's presentation.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"
#include "battle/modes/IB_ModePresentation.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"

class CB_Action;
class CB_ActionNodeView;

class CB_Buff_Dialog : public CB_Buff {
 public:
  static constexpr const char* TYPE_NAME = "Dialog";
  struct BuffInfo {
    std::string Line;
    std::string LocalizationId;
    std::string LocalizationCategory;
    std::vector<std::string> LocalizationIds;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(BuffInfo, Line), CLIENT_FIELD(BuffInfo, LocalizationId),
                        CLIENT_FIELD(BuffInfo, LocalizationCategory), CLIENT_FIELD(BuffInfo, LocalizationIds)};
    }
  };
  std::string GetBuffClassName() const override { return TYPE_NAME; }
  void OnAttach() override;

  // The line the parameters choose (the attaching action's id fills the category path).
  static std::string ChooseLine(const BuffInfo& info, const std::string& actionId);

  BuffInfo buffInfo;
};

class CB_Buff_HudText : public CB_Buff_General {
 public:
  static constexpr const char* TYPE_NAME = "HudText";
  std::string GetBuffClassName() const override { return TYPE_NAME; }
  void OnAttach() override;
};

class CB_Buff_ShowActionNotification : public CB_Buff_General {
 public:
  static constexpr const char* TYPE_NAME = "ShowActionNotification";
  // Seconds a banner stays at least before this buff hides it.
  static constexpr float SHOW_TIME = 2.0f;
  struct BuffInfo {
    std::string Category;
    std::vector<std::string> LocalizationIds;
    int32_t SP = -1;
    bool OnlyShowCardWithName = false;
    bool ShowRarityAndQuality = false;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(BuffInfo, Category), CLIENT_FIELD(BuffInfo, LocalizationIds),
                        CLIENT_FIELD(BuffInfo, SP), CLIENT_FIELD(BuffInfo, OnlyShowCardWithName),
                        CLIENT_FIELD(BuffInfo, ShowRarityAndQuality)};
    }
  };
  std::string GetBuffClassName() const override { return TYPE_NAME; }
  void OnSetup() override;
  void OnAttach() override;
  engine::IEnumerator OnAfterSelfAction(const NodePtr& node) override;
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override { return cloneMode == EUnitCloneMode::NORMAL; }

  BuffInfo buffInfo;
  int32_t id = -1;
  float timeshow = -1.0f;

 private:
  void QueueHide();
};

class CB_Buff_ShowArea : public CB_Buff_General, public IB_ModePresentation::IAreaPreviewer {
 public:
  static constexpr const char* TYPE_NAME = "ShowArea";
  std::string GetBuffClassName() const override { return TYPE_NAME; }
  ~CB_Buff_ShowArea() override;
  void OnSetup() override;
  void OnAttach() override;
  void OnDetach() override;
  std::shared_ptr<CIcon> GetIcon() override { return nullptr; }
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override {
    return cloneMode != EUnitCloneMode::ANIMATION || IsBuffCategory();
  }
  std::optional<std::vector<CDatabaseRow>> GetSubDatabaseRowIds() override;

  // The player previews the unit standing at the position: the area lights up when the action
  // would hit it there.
  void OnPreview(const UnitPtr& unit, CGridVector position) override;
  void OnCancelPreview() override;

  std::string ActionId;
  NodePtr actionNode;
  // This buff's own copy of the action row, its area's time set to AURA (none when missing).
  std::shared_ptr<CB_ActionData> row;
  CB_ActionNodeView* areaView() const;

 private:
  std::shared_ptr<CB_Action> Action() const;
  void Anim();
  void Unregister();

  engine::Ref<CB_ActionNodeView> anv_;
  bool registered_ = false;
};

CLIENT_REGISTER_BUFF(CB_Buff_Dialog, CB_Buff_Dialog::TYPE_NAME);
CLIENT_REGISTER_BUFF(CB_Buff_HudText, CB_Buff_HudText::TYPE_NAME);
CLIENT_REGISTER_BUFF(CB_Buff_ShowActionNotification, CB_Buff_ShowActionNotification::TYPE_NAME);
CLIENT_REGISTER_BUFF(CB_Buff_ShowArea, CB_Buff_ShowArea::TYPE_NAME);
