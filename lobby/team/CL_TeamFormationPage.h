#pragma once
// The team formation page that a battle page embeds before a stage, a wanted-boss fight or a PvP
// fight, as its sub page "TeamFormation". It draws only a blocker: it drives the shared team view
// (CTeamSelectPage) as that view's controller, keeps every edit in the player state and its save
// file, sends the whole formation to the game server when the player leaves the page after an edit
// or enters the battle, and hands the chosen team to its opener. Its strategy of auto formation is
// exchangeable (ITeamFormationProvider).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"
#include "engine/loop/IEnumerator.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "lobby/team/CL_TeamFormation_FieldFormation.h"
#include "lobby/team/CL_TeamFormation_FriendSelect.h"
#include "lobby/team/CL_TeamFormation_UnitSelect.h"
#include "lobby/team/CL_TeamFormation_WeaponSelect.h"
#include "lobby/team/CTeamSelectPage.h"
#include "lobby/team/TeamStageGameMode.h"
#include "player/CPlayerInfo_CFriendList.h"
#include "player/CPlayerInfo_CTeamFormation.h"

class CL_TeamFormationPage : public CLobbyPageBase, public CTeamSelectPage::ITeamSelectController {
 public:
  static constexpr const char* URL = "TeamFormation";
  using Team = CPlayerInfo::CTeamFormation::Team;
  using Page = CTeamSelectPage_UnitItem::Page;
  using FriendSupportClass = CPlayerInfo::CFriendList::FriendSupportClass;

  // What the battle after the page is; travels in the page's parameters by name.
  using StageGameMode = ETeamStageGameMode;

  // Fills a team's empty places and decks in place; writes nothing to the player state (the page
  // validates, writes and saves the team itself). The task ends in its first step.
  class ITeamFormationProvider {
   public:
    virtual ~ITeamFormationProvider() = default;
    virtual engine::IEnumerator GetAutoFormation(std::shared_ptr<Team> team, StageGameMode stageGameMode) = 0;
  };

  // A plain strategy: the best units by level into the first places, their decks refilled by
  // weapon rarity. Not installed by the page; kept as the simpler alternative.
  class BasicTeamFormationProvider : public ITeamFormationProvider {
   public:
    engine::IEnumerator GetAutoFormation(std::shared_ptr<Team> team, StageGameMode stageGameMode) override;
    // 1000 x level + 100 x break level + 10 x (the three skill levels) + the unit's maximum level.
    static int32_t GetUnitFormationScore(const CPlayerInfo::CUnitInventory::Unit& unit);
    // The weapon action's rarity (0 without a row).
    static int32_t GetWeaponScore(const CPlayerInfo::CWeaponInventory::Weapon& weapon);
    // The work of the task, done at once.
    static void Fill(Team& team);
  };

  // The page's parameters; a missing key keeps its default, enumerations travel by name.
  struct URLParam {
    bool Animated = false;
    std::string LevelId;
    std::string FriendUserId;
    FriendSupportClass FriendSupportClass_ = FriendSupportClass::Any;
    std::string ChapterStageId;
    int32_t FriendReplaceTeamIndex = -1;
    int32_t FriendReplaceTeamUnitIndex = -1;
    Page Page_ = Page::UNIT;
    StageGameMode GameMode = StageGameMode::Standard;
    bool PracticeMode = false;
    bool ShowFriendButton = true;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(URLParam, Animated),
                        CLIENT_FIELD(URLParam, LevelId),
                        CLIENT_FIELD(URLParam, FriendUserId),
                        CLIENT_FIELD(URLParam, FriendSupportClass_).Key("FriendSupportClass"),
                        CLIENT_FIELD(URLParam, ChapterStageId),
                        CLIENT_FIELD(URLParam, FriendReplaceTeamIndex),
                        CLIENT_FIELD(URLParam, FriendReplaceTeamUnitIndex),
                        CLIENT_FIELD(URLParam, Page_).Key("Page"),
                        CLIENT_FIELD(URLParam, GameMode),
                        CLIENT_FIELD(URLParam, PracticeMode),
                        CLIENT_FIELD(URLParam, ShowFriendButton)};
    }
  };

  // (team index, friend user id, friend place, friend support class, done)
  using SelectTeamCallback =
      std::function<void(int32_t, const std::string&, int32_t, FriendSupportClass, std::function<void(bool)>)>;

  engine::Ref<engine::GameObject> Blocker;
  engine::Ref<engine::Transform> teamSelectTrs;
  engine::Ref<CL_TeamFormation_UnitSelect> UnitSelection;
  engine::Ref<CL_TeamFormation_WeaponSelect> WeaponSelection;
  engine::Ref<CL_TeamFormation_FieldFormation> FieldFormation;
  engine::Ref<CL_TeamFormation_FriendSelect> FriendSelection;
  engine::Ref<CL_TeamFormation_FriendList> FriendList;
  SelectTeamCallback OnSelectTeamCallback;

  static engine::IEnumerator PreSetUp() { co_return; }

  // ---- the lobby page ----
  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  void OnDestroy() override;

  // ---- the team view's controller ----
  ETeamStageGameMode GameMode() override { return _hasParam ? _URLParam.GameMode : StageGameMode::Standard; }
  float StaminaUsing() override;
  std::vector<std::shared_ptr<Team>> AllTeams() override;
  bool ShowEnterStageBtn() override { return !_URLParam.LevelId.empty(); }
  bool UsePracticeBtn() override { return _URLParam.PracticeMode; }
  bool ShowFriendBtn() override { return !_URLParam.LevelId.empty() && _URLParam.ShowFriendButton; }
  void OnEditUnitWeaponCallback(CTeamSelectPage* view, int32_t teamIndex, int32_t unitIndex,
                                std::optional<Page> setPageWhenBack) override;
  void OnEditUnitCallback(CTeamSelectPage* view, int32_t teamIndex, int32_t unitIndex, bool selfMode) override;
  void OnEditUnitFieldFormationCallback(CTeamSelectPage* view, int32_t teamIndex) override;
  void OnFriendBtnCallback(CTeamSelectPage* view, int32_t teamIndex) override;
  void OnOverlayUnitSelectedCallback(CTeamSelectPage* view, int32_t teamIndex, int32_t unitIndex) override;
  void OnSaveTeam(CTeamSelectPage* view, int32_t teamIndex) override;
  void OnLoadTeam(CTeamSelectPage* view, int32_t teamIndex) override;
  void OnClearTeam(CTeamSelectPage* view, int32_t teamIndex) override;
  void OnClearFriendSupport(CTeamSelectPage* view, int32_t teamIndex) override;
  void OnEnterStage(CTeamSelectPage* view, int32_t teamIndex, std::function<void(bool)> callback) override;
  void OnChangedTeamName(CTeamSelectPage* view, int32_t teamIndex, const std::string& name,
                         const std::string& oldName) override;
  void OnAutoFormTeam(CTeamSelectPage* view, int32_t teamIndex) override;

  // Sends every team of the player ("UserTeamFormation/API_update"); the reply is the game-server
  // client's to handle, and the callback runs in any case.
  // The unit step wrote a unit into a place.
  void OnUnitSelected(const std::shared_ptr<CPlayerInfo::CTeamFormation::TeamUnit>& teamUnit,
                      const std::shared_ptr<CB_UnitData>& unitData);
  // The placement step's answer: the offsets placed (none when the player left) go into the
  // team's places in order, and the lobby goes back to the team view.
  void OnFieldFormationChanged(int32_t teamIndex, const std::optional<std::vector<CGridVector>>& offsets);
  // The friend list step's choice: the support unit is laid over the chosen place.
  void OnFriendSelected(const std::shared_ptr<CPlayerInfo::CFriendList::CFriendUserData>& user, FriendSupportClass supportClass);
  engine::IEnumerator UploadTeamFormation(std::function<void()> callback = nullptr);
  // Fills the team automatically, validates, writes and saves it, and redraws the view.
  engine::IEnumerator DoAutoFormation(int32_t teamIndex);
  void SetTeamFormationProvider(std::shared_ptr<ITeamFormationProvider> provider) { _teamFormationProvider = std::move(provider); }
  const URLParam& Param() const { return _URLParam; }
  bool PageChangerAdded() const { return _addedPageChanger; }

 private:
  void GoToDefault(const URLParam& param);
  engine::IEnumerator SetTeamSelect(bool show, bool animated);
  void AddPageChanger();
  void RemovePageChanger();
  void OnPageChanged(const std::string& url);
  void ClearFriendSupportState();
  // Stores the support unit's team and place in the parameters and the page's parameter object.
  void StoreFriendPlace(int32_t teamIndex, int32_t unitIndex);
  void OpenFriendList();
  void Bind();
  void HideSteps(bool animated);

  bool _addedPageChanger = false;
  int32_t _pageChangerHandle = -1;
  bool _friendSupportEnabled = false;
  int32_t _overridedFriendReplaceTeamUnitIndex = -1;
  std::optional<Page> _setPageWhenBack;
  std::shared_ptr<ITeamFormationProvider> _teamFormationProvider;
  URLParam _URLParam;
  bool _hasParam = false;
  bool bound_ = false;
};
