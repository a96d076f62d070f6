#pragma once
// The HUD panels of the survival and text modes: the wave the player must reach with a check box
// that ticks once it is reached, and a fixed text. Both join the battle UI and are shown during
// both sides' turns and the formation, hidden while a card is aimed, in menus and at the end.
#include <cstdint>
#include <optional>
#include <string>

#include "battle/core/IB_BattleUI.h"
#include "battle/modes/CB_FieldBuffView.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/widgets/CUI_Transition.h"

// Shows a panel for the battle UI states: true (shown), false (hidden), or nothing (unchanged).
std::optional<bool> CB_FieldBuffView_PanelShownIn(IB_BattleUI::EUIState state);

class CB_FieldBuffView_Survival_RequirementItem : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::GameObject> Box;
  engine::Ref<engine::Image> BoxWithTick;
  engine::Ref<engine::Text> Description;
  bool lastTick = false;

  static constexpr auto Fields() {
    using R = CB_FieldBuffView_Survival_RequirementItem;
    return record::FieldList{CLIENT_FIELD(R, Box), CLIENT_FIELD(R, BoxWithTick), CLIENT_FIELD(R, Description)};
  }

  // The ticked box when tick is set (grown and faded in once when it has just been reached).
  void Set(bool tick, const std::string& text);
  // How many times the tick was animated.
  int32_t TickPlays() const { return tickPlays_; }

 private:
  int32_t tickPlays_ = 0;
};

// The base of both panels: hidden at creation, joins the battle UI when started.
class CB_FieldBuffView_ModePanel : public CB_FieldBuffView {
 public:
  engine::Ref<CUI_Transition> Transition;
  void OnUIState(IB_BattleUI::EUIState state, bool animate);
  bool Shown() const { return shown_; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Show(bool show, bool animate);
  int32_t listener_ = -1;
  bool shown_ = false;
};

class CB_FieldBuffView_Survival : public CB_FieldBuffView_ModePanel {
 public:
  engine::Ref<CB_FieldBuffView_Survival_RequirementItem> RequirementItem;

  static constexpr auto Fields() {
    using S = CB_FieldBuffView_Survival;
    return record::FieldList{CLIENT_FIELD(S, RequirementItem), CLIENT_FIELD(S, Transition)};
  }

  engine::IEnumerator OnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param) override;
};

class CB_FieldBuffView_Text : public CB_FieldBuffView_ModePanel {
 public:
  engine::Ref<engine::Text> Desc;

  static constexpr auto Fields() {
    using T = CB_FieldBuffView_Text;
    return record::FieldList{CLIENT_FIELD(T, Desc), CLIENT_FIELD(T, Transition)};
  }

  engine::IEnumerator OnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param) override;
};
