#pragma once
// The one shared view of the player's teams: the selected team's name and number, one card per
// place (its unit, or its weapon deck), arrows to the neighbouring teams and the buttons of team
// formation. The view decides nothing about teams: every button is relayed to its controller
// (the team formation page), which asks the view to redraw after every change.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/CSingleton.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "data/CActionReader.h"
#include "data/CB_ActionData.h"
#include "lobby/team/CTeamSelectPage_OverlayUnitSelector.h"
#include "lobby/team/CTeamSelectPage_TeamItem.h"
#include "lobby/team/CTeamSelectPage_TeamList.h"
#include "lobby/team/CTeamSelectPage_UnitItem.h"
#include "lobby/team/TeamStageGameMode.h"
#include "player/CPlayerInfo_CTeamFormation.h"

class CWeaponDescription;
class IUI_Button;

class CTeamSelectPage : public CSingleton<CTeamSelectPage> {
 public:
  // Above this much system memory the view is kept across scene loads instead of made again.
  static constexpr int32_t kKeepAcrossScenesMemoryMB = 1200;
  static constexpr const char* kTemplateId = "_LobbyPrefab_TeamSelect";
  using Team = CPlayerInfo::CTeamFormation::Team;
  using Page = CTeamSelectPage_UnitItem::Page;

  // What the view asks of and tells its controller. Team indexes are indexes into AllTeams, unit
  // indexes the places of a team.
  class ITeamSelectController {
   public:
    virtual ~ITeamSelectController() = default;
    virtual ETeamStageGameMode GameMode() = 0;
    virtual float StaminaUsing() = 0;
    virtual std::vector<std::shared_ptr<Team>> AllTeams() = 0;
    virtual bool ShowEnterStageBtn() = 0;
    virtual bool UsePracticeBtn() = 0;
    virtual bool ShowFriendBtn() = 0;
    virtual void OnEditUnitWeaponCallback(CTeamSelectPage* view, int32_t teamIndex, int32_t unitIndex,
                                          std::optional<Page> setPageWhenBack) = 0;
    virtual void OnEditUnitCallback(CTeamSelectPage* view, int32_t teamIndex, int32_t unitIndex, bool selfMode) = 0;
    virtual void OnEditUnitFieldFormationCallback(CTeamSelectPage* view, int32_t teamIndex) = 0;
    virtual void OnFriendBtnCallback(CTeamSelectPage* view, int32_t teamIndex) = 0;
    virtual void OnOverlayUnitSelectedCallback(CTeamSelectPage* view, int32_t teamIndex, int32_t unitIndex) = 0;
    virtual void OnSaveTeam(CTeamSelectPage* view, int32_t teamIndex) = 0;
    virtual void OnLoadTeam(CTeamSelectPage* view, int32_t teamIndex) = 0;
    virtual void OnClearTeam(CTeamSelectPage* view, int32_t teamIndex) = 0;
    virtual void OnClearFriendSupport(CTeamSelectPage* view, int32_t teamIndex) = 0;
    virtual void OnEnterStage(CTeamSelectPage* view, int32_t teamIndex, std::function<void(bool)> callback) = 0;
    virtual void OnChangedTeamName(CTeamSelectPage* view, int32_t teamIndex, const std::string& name,
                                   const std::string& oldName) = 0;
    virtual void OnAutoFormTeam(CTeamSelectPage* view, int32_t teamIndex) = 0;
  };

  // Makes the view once from its built-in template under the lobby's canvas, hidden; a step task
  // that suspends across frames. Without the template no view is made (logged).
  static engine::IEnumerator CreateInstance();

  // Binds the controller and the buttons; ends in its first step.
  engine::IEnumerator SetUp(ITeamSelectController* param);
  // What the requests of one frame add up to; applied once in that frame's late update.
  enum class EShowState : int32_t { Idle = 0, ShowAnimated = 1, ShowNotAnimated = 2, HideAnimated = 3, HideNotAnimated = 4 };
  // The state after a show request: a show wins over a hide, and an animated show over all.
  static EShowState MergeShowRequest(EShowState before, bool show, bool anim);
  // Records a request (showing activates the view at once); the late update applies the merge.
  void Show(bool show, bool anim);
  EShowState PendingShowState() const { return _showState; }
  void SetPageDelayedToShow(Page page) { _setPageDelayed = page; }
  void SetPage(Page page, bool anim);
  // Redraws the cards; index only names the team that counts as the active one.
  void RefreshTeamDisplay(int32_t index, Page pageToMarkDirty);
  // Opens the stamina refill page for the units of the player's team at that index, none chosen.
  engine::IEnumerator ShowStaminaPanel(int32_t teamIndex);
  void ReloadTeam() { Redraw(); }
  void SetStamina(float staminaUsing);
  void SetTeamIndex(int32_t teamIndex, bool show = true, bool anim = true);
  void OnFriendSupportCleared();
  // A support unit is in use: the friend button drops it.
  void OnFriendSupportSelected();
  // Shows the team whose place the support unit takes, its cards on their unit face; while the
  // selector shows, a card's press names its place to the controller.
  void SetOverlaySelector(int32_t teamIndex);
  void ShowOverlayUnitSelector(bool show, bool anim);
  bool OverlayShowing() const { return _overlayShowing; }
  // The row drawn above the list while a support unit's place is chosen.
  CTeamSelectPage_OverlayUnitSelector* OverlayUnitSelect() const { return _overlayUnitSelect.Get(); }
  bool FriendSupportEnabled() const { return _friendSupportEnabled; }

  int32_t TeamIndex() const { return _teamIndex; }
  bool IsShowing() const { return _show; }
  Page PageType() const { return _pageType; }
  // The description of a held weapon beside it; no anchor or no action hides it.
  void ShowWeaponDescription(engine::GameObject* anchor, std::shared_ptr<CB_ActionData> actionData, EWeaponQuality quality);
  CWeaponDescription* WeaponDescription() const;
  engine::GameObject* WeaponDescriptionAnchor() const { return _weaponDescriptionAnchor.Get(); }
  // The row of the shown team.
  CTeamSelectPage_TeamItem* TeamRow() const { return _teamRow.Get(); }
  // The team index every view starts at (the tutorials preselect the first team).
  static void SetDefaultTeam(int32_t index) { CTeamSelectPage_TeamList::SetDefaultTeam(index); }
  // The list of teams: the selected team, its page dots and the swipes between teams.
  CTeamSelectPage_TeamList* TeamList() const { return _teamList.Get(); }

  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Bind();
  void MergedShowAction();
  void ApplyShow(bool show, bool anim);
  EShowState _showState = EShowState::Idle;
  // Binds the shown team's row to a new model; the once-flags say what the row does besides
  // taking its team.
  void Redraw(const std::function<void(CTeamSelectPage_TeamItem::TeamItemData&)>& once = nullptr);
  void Relay(IUI_Button* button, std::function<void(CTeamSelectPage&)> action);

  engine::Ref<IUI_Button> GoToStageBtn, PracticeBtn, EditWeaponBtn, AutoFormTeamBtn, EditFormationBtn, FriendBtn, ClearTeamBtn, SaveBtn, LoadBtn, ButtonL,
      ButtonR, RecoverStaminaBtn;
  engine::Ref<engine::Text> TeamNameText, TeamIndexText, GoToStageStaminaText, FriendBtnText;
  engine::Ref<engine::GameObject> FriendDisabledBtn, SupportFriendIcon, SupportGuildIcon, SaveBtnDisabled, LoadBtnDisabled;
  void OnFriendBtn();
 public:
  // The shown team's name as the player edits it; a finished edit goes to the controller.
  engine::Ref<engine::InputField> TeamNameInput;

 private:

 public:
  // One card per place of the shown team: the cards of its row.
  std::vector<engine::Ref<CTeamSelectPage_UnitItem>> cards;

 private:

  engine::Ref<CTeamSelectPage_TeamItem> _teamRow;
  engine::Ref<CTeamSelectPage_TeamList> _teamList;
  engine::Ref<CTeamSelectPage_OverlayUnitSelector> _overlayUnitSelect;
  // The team count the list was last bound with; a change lays its page dots out again.
  int32_t _boundTeamCount = -1;
  bool redrawing_ = false;
  int teamChangedHandle_ = 0;
  // On devices with room for it the view outlives the lobby scene: parked, hidden, under the
  // global manager while a scene unloads, and back under the lobby's page area when one loads.
  int sceneUnloadedHandle_ = 0;
  int sceneLoadedHandle_ = 0;
  void ParkForSceneChange();
  void ReturnToLobby();
  bool TryReturnToLobby();
  void OnChangedTeam(int32_t index);
  engine::Ref<CWeaponDescription> _WeaponDescription;
  engine::Ref<engine::GameObject> _weaponDescriptionAnchor;
  std::shared_ptr<engine::Tween> _weaponDescriptionTween;
  bool _friendSupportEnabled = false;
  bool _overlayShowing = false;
  Page _pageType = Page::UNIT;
  ITeamSelectController* _param = nullptr;
  bool _show = false;
  std::optional<Page> _setPageDelayed;
  int32_t _teamIndex = -1;
  bool bound_ = false;
  std::vector<std::pair<engine::Ref<IUI_Button>, int>> subscriptions_;
  int nameEditHandle_ = -1;

  static bool& Creating() {
    static bool creating = false;
    return creating;
  }
};
