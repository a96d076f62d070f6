#pragma once
// The team-stamina panel of the player panel: the name of one of the player's teams and the
// stamina of its members. The player steps through the teams (wrapping after the last) and folds
// the panel; both choices are kept per player.
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Text.h"
#include "ui/widgets/IUI_Button.h"

class CL_TopMenu_TeamStamina : public engine::MonoBehaviour {
 public:
  static constexpr int32_t kSlots = 4;
  static constexpr int32_t kViewCheckFrames = 10;

  engine::Ref<engine::Text> TeamNameText;
  engine::Ref<IUI_Button> SwapTeam;
  engine::Ref<IUI_Button> ToggleButton;
  std::vector<engine::Ref<engine::Text>> MemberStaminaTexts;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_TopMenu_TeamStamina, TeamNameText), CLIENT_FIELD(CL_TopMenu_TeamStamina, SwapTeam),
                      CLIENT_FIELD(CL_TopMenu_TeamStamina, ToggleButton),
                      CLIENT_FIELD(CL_TopMenu_TeamStamina, MemberStaminaTexts)};
  }

  int32_t CurrentTeamIndex = 0;
  bool ShouldShowMainView = true;

  // The shown stamina of a member: hundredths of a point to whole points.
  static int32_t ShownStamina(int32_t stamina) { return stamina * 100 / 10000; }
  // The team after index among count teams, wrapping after the last.
  static int32_t NextTeamIndex(int32_t index, int32_t count) { return count > 0 ? (index + 1) % count : 0; }

  void Initialize();
  bool Initialized() const { return _initialized; }
  void OnSwapTeam();
  void ShowMainView(bool show, bool instant);
  // Team name and member texts from the current team.
  void UpdateView();

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::IEnumerator WaitReady();
  static std::string Key(const char* suffix);

  bool _initialized = false;
  int swapSubscription_ = 0, toggleSubscription_ = 0;
};
