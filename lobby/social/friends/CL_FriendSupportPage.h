#pragma once
// The social hub's support page (Lobby/Friend/FriendSupport): the player pages through the five
// support slots (Any, Sword, Bow, Wand, Book) that other players borrow units from, sees each
// slot's unit on its team card, puts a unit into a slot ("EditUnit"), edits its weapons
// ("EditWeapon") or clears it. Edits go into the local team formation file at once; the server
// learns them once, when the player leaves the support pages: the first edit arms a watcher of
// the lobby's page changes that sends all five slots then. A failed upload keeps the watcher
// armed, so the next leave sends again and client and server do not stay apart.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "lobby/team/TeamStageGameMode.h"
#include "player/CPlayerInfo_CFriendList.h"
#include "player/CPlayerInfo_CTeamFormation.h"
#include "player/CPlayerInfo_CUnitInventory.h"

namespace engine {
class Animator;
class GameObject;
class Transform;
class Sequence;
}  // namespace engine
class CB_UnitData;
class CClassIcon;
class CTeamSelectPage_UnitItem;
class CUI_PageIndicator;
class IUI_Button;
class CL_FriendSupport_UnitSelect;
class CL_FriendSupport_WeaponSelect;
class CL_Unit3DStageController;
class CL_UnitDetail_3DController;

class CL_FriendSupportPage : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "FriendSupport";
  using Team = CPlayerInfo::CTeamFormation::Team;
  using TeamUnit = CPlayerInfo::CTeamFormation::TeamUnit;

  struct URLParam {
    bool Animated = false;
    ETeamStageGameMode GameMode = ETeamStageGameMode::Standard;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(URLParam, Animated), CLIENT_FIELD(URLParam, GameMode)};
    }
  };

  int32_t _supportTeamIndex = 0;
  int32_t _maxPageCount = 5;
  float _arrowFlashingInterval = 1.0f;
  // Where the card's board (negated, in world x) and the model's spawn (world x) go when hidden.
  int32_t _2DFadeOutEndPointX = 1500;
  int32_t _3DFadeOutEndPointX = 1;

  engine::Ref<CTeamSelectPage_UnitItem> _unitItem;
  engine::Ref<IUI_Button> _editWeaponButton;
  // The edit button's animator: its flag "IsEditUnit" is set while the card shows its weapons (the
  // button then leads back to the unit). The button's two labels follow the flag.
  engine::Ref<engine::Animator> _editWeaponButtonAnimator;
  static constexpr const char* kIsEditUnitName = "IsEditUnit";
  static const int32_t IsEditUnit;
  engine::Ref<IUI_Button> _clearButton;
  engine::Ref<CClassIcon> _classIcon;
  engine::Ref<engine::GameObject> _topArrow;
  engine::Ref<engine::GameObject> _bottomDarkArrow;
  engine::Ref<IUI_Button> _rightArrowButton;
  engine::Ref<IUI_Button> _leftArrowButton;
  engine::Ref<CUI_PageIndicator> _pageIndicator;
  engine::Ref<engine::GameObject> _questionMark;
  engine::Ref<CL_FriendSupport_UnitSelect> _friendSupportUnitSelect;
  engine::Ref<CL_FriendSupport_WeaponSelect> _friendSupportWeaponSelect;
  // The slot's unit on its stage: the board that carries the card, the model's spawn, the viewer
  // (which plays the unit's voice when it is tapped), the scene object of the 3D view and the
  // stage of the unit's rarity.
  engine::Ref<engine::Transform> _centerBoard, _3DSpawn;
  engine::Ref<CL_UnitDetail_3DController> _unit3DController;
  engine::Ref<engine::GameObject> _unit3DWrap;
  engine::Ref<CL_Unit3DStageController> stageController;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_FriendSupportPage, _maxPageCount),
                             CLIENT_FIELD(CL_FriendSupportPage, _arrowFlashingInterval),
                             CLIENT_FIELD(CL_FriendSupportPage, _2DFadeOutEndPointX),
                             CLIENT_FIELD(CL_FriendSupportPage, _3DFadeOutEndPointX)};
  }

  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;

  // The slot shown, as a support class.
  CPlayerInfo::CFriendList::FriendSupportClass FriendSupportClass() const {
    return static_cast<CPlayerInfo::CFriendList::FriendSupportClass>(_supportTeamIndex);
  }
  void RefreshUI();
  // The slot's unit on the stage of its rarity with its first class, voices allowed; without an
  // owned unit the question mark on the rarity-3 stage, no voices. One load at a time.
  void Reload3D(std::shared_ptr<TeamUnit> teamUnit);
  bool Loading3D() const { return _load3DCoroutine && !_load3DCoroutine.IsDone(); }
  // Slides the card's board and the model in (0.4 s after 0.3 s) or out (0.8 s), or at once.
  void ShowUnitItem(bool show, bool anim);
  void DiscardAndRefreshWeaponView();
  // Sets the edit button's flag (true: the card shows its WEAPON page) and shows the matching label.
  void SetEditUnitFlag(bool weaponPage);
  // The edit button: the card turns to its other page, with animation.
  void ToggleCardPage();
  // Turns to the slot, held within the slots there are.
  void ShowSlot(int32_t index);
  // Asks, then empties the shown slot's unit and weapons.
  void ClearSlot();
  // The watcher of the lobby's page changes; armed by every edit, once.
  void ArmUploadHook();
  bool UploadHookArmed() const { return _addedPageChanger; }
  void OnPageChanged(const std::string& url, const std::shared_ptr<CSON>& cson);
  // Sends all five slots of the local file; the watcher goes only when the server took them.
  engine::IEnumerator UploadSupportTeam(std::function<void()> cb = nullptr);
  // The class name of a slot ("Any", "Sword", "Bow", "Wand", "Book").
  static std::string SlotClassName(int32_t index);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Bind();
  void Connect();
  void OpenEditPage(const char* subPage);
  void SetArrowAlpha(float alpha);
  void RemoveUploadHook();
  void OnSubPageSaved(int32_t index, bool weapons);
  void StopVoice();
  static engine::IEnumerator Load3D(engine::Ref<CL_FriendSupportPage> self, std::shared_ptr<CB_UnitData> data,
                                    std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> invUnit);

  bool bound_ = false, connected_ = false;
  bool _addedPageChanger = false;
  int32_t _pageChangerHandle = -1;
  URLParam _URLParam;
  std::shared_ptr<engine::Sequence> _flashArrowSequence;
  std::vector<std::pair<engine::Ref<IUI_Button>, int32_t>> subscriptions_;
  int32_t indicatorHandle_ = -1;
  engine::Coroutine _load3DCoroutine;
  bool shown_ = false;
};
