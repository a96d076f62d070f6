#pragma once
// The team-stamina panel of the player panel: the name of one of the player's teams and, per place,
// its member's circle portrait, name and stamina. The player steps through the teams (wrapping after the last) and folds
// the panel; both choices are kept per player.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"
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
  // One per place: the member's view, name and portrait.
  std::vector<engine::Ref<engine::GameObject>> MemberViews;
  std::vector<engine::Ref<engine::Text>> MemberNameTexts;
  std::vector<engine::Ref<engine::Image>> MemberIcons;
  // The fold: the animator's "Instant" and "Open" flags, the members' view that folds away and the
  // marks that say which way the toggle turns it.
  engine::Ref<engine::Animator> TeamStaminaAnimator;
  engine::Ref<engine::GameObject> MainView;
  engine::Ref<engine::GameObject> ShowIndicator;
  engine::Ref<engine::GameObject> HideIndicator;
  static constexpr const char* InstantParameter = "Instant";
  static constexpr const char* OpenParameter = "Open";
  // How long a loaded portrait takes to fade in.
  static constexpr float kIconFadeSeconds = 0.3f;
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
  // Shows or hides the whole panel; shown, it opens or folds as last chosen.
  void Show(bool show, bool animated);
  // Team name and member views from the current team, the portraits loaded anew.
  void UpdateView();
  // The member stamina texts only.
  void UpdateStamina();
  const std::string& CurrentTeamName() const { return _currentTeamName; }

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::IEnumerator WaitReady();
  static std::string Key(const char* suffix);

  // The cached team: name, member count and the unit id of each place.
  bool CacheTeam();
  void ReleaseLoaders();
  // The animator's flags, made on it when its controller has none.
  engine::Animator* FoldAnimator();
  // The engine poses nothing, so the fold's end is applied here: the members' view and the marks.
  void ApplyFold(bool open);

  bool _initialized = false;
  std::string _currentTeamName;
  int32_t _currentTeamSize = kSlots;
  std::array<std::string, kSlots> _currentTeamUnitIds;
  std::array<std::shared_ptr<void>, kSlots> _loaders;
  int swapSubscription_ = 0, toggleSubscription_ = 0;
};
