#pragma once
// The defence formation at Lobby/Arena/ArenaPvP/FieldFormation: the player's defence as the arena
// keeps it, a stronghold and at most four units, edited on a copy of the saved one. The units stand
// on the field's spawn area through the placement control, which keeps their places and decks and
// builds the record that is saved. The battle field behind the page carries the menu and the
// panels: the add button opens the lobby's shared unit list at the sub page "AddUnit"; a tap on a
// placed unit opens its panel by the unit, whose change button opens the list at
// "UnitChange" for a unit to take its place, whose deck button opens the deck editor and whose
// remove button takes it out. A unit picked from the list that is already in the defence, or that
// the season bans, is refused with a box; a new unit's deck is its own weapons, then the skill card,
// at most six cards. A unit the season bans from defences is taken out when the page opens, which
// counts as a change. Leaving the page saves the defence when it differs from the saved one: the
// page change is held back until the field has handed its record over, then carried out (back
// through the history when it goes to the previous page). Its sub page "UnitEdit" edits a placed
// unit's deck in the shared weapon select page, under the defence's rules: a weapon's deck and
// team limits count the unit's deck and the whole defence, a weapon held once sits in one deck only
// unless its stock is unlimited, and a deck holds one skill card. Each edit goes into the placed
// unit's entry at once. The menu's practice opens the sub page "TeamFormation" in the PvP mode on
// the season's stage (the page change saves the defence); the chosen team plays a trial battle
// there against the player's own saved defence.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "lobby/arena/CL_ArenaPvP_FieldFormationControl.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "lobby/team/CUnitSelectPage.h"
#include "lobby/weapons/CWeaponSelectPage.h"
#include "net/PVP.h"


class CL_ArenaPvP_FieldFormation : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "FieldFormation";
  static constexpr size_t kMaxUnits = 4;
  static constexpr size_t kMaxCards = 6;

  static CL_ArenaPvP_FieldFormation* Instance() { return _instance.Get(); }

  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;

  // The defence a unit of the player's makes: the unit, its own deck's weapons the player holds,
  // then one skill card, at most six cards; the place below the units already placed.
  static PVP::PVPDefenseHouse_Unit DefenseUnitFor(const std::string& unitInvId, size_t place);
  // Places the unit with its deck; false when the defence is full, the unit is placed already or
  // is not the player's.
  bool PlaceUnit(const std::string& unitInvId);
  bool RemoveUnit(const std::string& unitInvId);
  // Puts the new unit in the old one's place, with the old one's deck cleaned for it.
  bool ReplaceUnit(const std::string& oldInvId, const std::string& newInvId);

  // The unit list for adding a unit and for changing one.
  static constexpr const char* kAddUnitUrl = "AddUnit";
  static constexpr const char* kUnitChangeUrl = "UnitChange";
  using ListedUnit = CUnitSelectPage::UnitInventoryData;
  bool IsUnitInDefenses(const ListedUnit& unit);
  bool IsUnitValid(const ListedUnit& unit);
  std::string UnitDisabledMessage(const ListedUnit& unit) const;
  CUnitSelectPage::SetUpParam BuildUnitSelect(bool adding);
  void OpenAddUnit(bool animated);
  void OpenUnitChange(bool animated, const std::string& unitInvId);
  // The list's pick: a unit refused with its box, or placed (or put in the changed one's place)
  // and back to the field.
  void OnUnitSelected(const std::shared_ptr<CB_UnitData>& unit, bool adding);
  // Whether the unit list is open for this page, and for which unit when changing.
  bool SelectingUnit() const { return _selecting; }
  const std::string& ChangingUnit() const { return _changingUnit; }
  const std::vector<std::string>& UnitBanList() const { return _unitBanList; }

  // The field's menu and panels answer through these: the add button (below the limit) opens the
  // unit list, a unit panel's buttons open the list to change the unit, its deck editor, or take
  // it out, and a swapped stronghold is taken into the record.
  void OnAddUnit();
  void OnChangeUnit(const std::string& unitInvId);
  void OnEditUnit(const std::string& unitInvId);
  void OnRemoveUnit(const std::string& unitInvId);
  void OnChangeStringHold();
  // The panel open on the field: the unit's (its inventory id, empty when none) or the
  // stronghold's. Both stand under their unit's HUD on the battle field.
  std::string PanelUnit() const;
  void CloseUnitPanel() { ShowPanel(""); }
  void OpenStrongholdPanel();
  void CloseStrongholdPanel();
  bool StrongholdPanelShown() const;
  // Around the sub pages the field stands still behind a blurred picture of itself: no unit is
  // picked up or dragged, its panel is put away and its menu hidden; back on the field it comes
  // alive again.
  void Pause(bool animated);
  void Resume(bool animated);
  bool Paused() const { return _paused; }
  // The stronghold's swap: the defence's keep becomes the other of the arena's two.
  void SwitchStrongHold();
  // The menu's practice button: the team formation of a trial battle against the player's own
  // defence opens at the sub page "TeamFormation" (the page change saves the defence first); the
  // chosen team enters the season's stage in trial mode.
  static constexpr const char* kTeamFormationUrl = "TeamFormation";
  engine::Ref<CLobbyPageBase> TeamFormationPage;
  engine::IEnumerator PlayPractice(std::string seasonId);
  engine::IEnumerator EnterBattle(std::string chapterStageId, int32_t teamIndex);
  // Hands the formation's chosen team to EnterBattle on the stage.
  void ArmPractice(const std::string& chapterStageId);
  // The practice opponent: the saved defence's units as the player holds them, with their levels,
  // places, accessories and decks, the stronghold at the player's level, and the player as opponent.
  // A weapon card whose weapon has gone is left out.
  static void FillPracticeTeam(CSON& param, const PVP::PVPDefenseHouse& house);
  bool PracticeFormationOpen() const { return _inTeamFormation; }
  static constexpr const char* kStrongHolds[] = {"_EnUnit_ArenaStrongHold001", "_EnUnit_ArenaStrongHold002"};

  // The field's pointer road: a press on a placed unit (true when it was picked up), its drag by
  // screen pixels over the page's map (a grid unit spans cellPixels) or to a point of the field
  // (the spawn area's centre its origin), and the release, a tap or a drop.
  bool PressUnit(const std::string& invId, engine::Vector2 screen);
  void DragUnit(engine::Vector2 screen, engine::Vector2 pressScreen, float cellPixels);
  void DragUnitTo(CGridVector fieldPoint);
  void ReleaseUnit(engine::Vector2 screen, int32_t touches = 1);
  // The page's own map of the field with its markers: shown while no battle field stands behind
  // the page.
  void ShowFieldMap(bool show);

  // The deck editor of a placed unit.
  static constexpr const char* kUnitEditUrl = "UnitEdit";
  using SetUpParam = CWeaponSelectPage::SetUpParam;
  using WeaponData = CWeaponSelectPage::WeaponData;
  // The editor's set-up for the placed unit (none when the unit is not the player's or not placed);
  // the unit's deck is first filled to its six cards.
  std::optional<SetUpParam> BuildUnitEdit(const std::string& unitInvId);
  // Builds the set-up and opens the editor with it, or sets it up again after an edit.
  void OpenUnitEdit(bool animated, const std::string& unitInvId);
  engine::IEnumerator SetUpWeaponSelectPage(SetUpParam param, bool animated);
  // The editor's callbacks: a card (or none, the slot's own default weapon) put on a slot, and two
  // slots exchanged.
  void OnDeckEdit(const SetUpParam& param, const std::optional<WeaponData>& weapon, int32_t slot);
  void OnDeckSwapCard(const SetUpParam& param, int32_t srcSlot, int32_t targetSlot);
  const std::string& EditingUnit() const { return _editingUnit; }

  bool Loaded() const { return loaded_; }
  bool Changed() const { return changed_; }
  // The leave task runs: the field is ended and saved before the page change is carried out.
  bool Leaving() const { return _leaving; }
  bool HasPageChangeHook() const { return _prePageChangeHandle >= 0; }
  // The defence as it stands on the field now.
  const std::optional<PVP::PVPDefenseHouse>& House() const { return _house; }
  CL_ArenaPvP_FieldFormationControl* Control() { return _control ? &*_control : nullptr; }
  // The field's spawn area: its centre is the offsets' origin, its free points lie a grid unit apart.
  static constexpr float kFieldHalfWidth = 3.0f;
  static constexpr float kFieldHalfHeight = 4.0f;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Bind();
  engine::IEnumerator LoadField();
  void Refresh();
  void RefreshField();
  CGridVector pressGrid_;
  void Leave();
  engine::IEnumerator EnterUnitEdit(std::string unitInvId, bool animated);
  engine::IEnumerator EnterUnitSelect(bool adding, std::string unitInvId, bool animated);
  engine::IEnumerator SetUpUnitSelectPage(CUnitSelectPage::SetUpParam param, bool animated);
  void CloseUnitSelect();
  void ShowPanel(const std::string& unitInvId, bool animated = true);
  void OnTestPlay();
  // The page-change hook while the field is shown: a change away from the field is held back and
  // carried out by the leave task once the defence is handed to be saved.
  bool PrePageChange(const std::string& url, const std::shared_ptr<CSON>& cson);
  engine::IEnumerator LeaveAndSave(std::string url, std::shared_ptr<CSON> cson);
  void RemovePageChangeHook();
  int32_t _prePageChangeHandle = -1;
  bool _leaving = false;
  // Takes the changed field into the record, marks it changed, logs and redraws.
  bool AfterChange(const std::string& what);
  bool _selecting = false;
  bool _paused = false;
  // The field's set-up fades the loading screen out itself once the field stands (or failed).
  static void FadeOutLoading();
  bool _inTeamFormation = false;
  std::string _latestSeasonId;
  std::string _changingUnit;
  std::vector<std::string> _unitBanList;
  void CloseUnitEdit();
  bool StillOnField() const;
  std::string _editingUnit;

  static engine::Ref<CL_ArenaPvP_FieldFormation> _instance;
  bool bound_ = false;
  bool loaded_ = false;
  bool shown_ = false;
  bool changed_ = false;
  // Rebuilds the record from the control after every change on the field.
  void SyncHouse();
  std::optional<PVP::PVPDefenseHouse> _house;
  std::optional<CL_ArenaPvP_FieldFormationControl> _control;
};
