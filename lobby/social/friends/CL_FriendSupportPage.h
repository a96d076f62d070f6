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
#include "lobby/shell/CLobbyPageBase.h"
#include "lobby/team/TeamStageGameMode.h"
#include "player/CPlayerInfo_CFriendList.h"
#include "player/CPlayerInfo_CTeamFormation.h"

namespace engine {
class GameObject;
class Transform;
class Sequence;
}  // namespace engine
class CClassIcon;
class CTeamSelectPage_UnitItem;
class CUI_PageIndicator;
class IUI_Button;
class CL_FriendSupport_UnitSelect;
class CL_FriendSupport_WeaponSelect;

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

  engine::Ref<CTeamSelectPage_UnitItem> _unitItem;
  engine::Ref<IUI_Button> _editWeaponButton;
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

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_FriendSupportPage, _maxPageCount),
                             CLIENT_FIELD(CL_FriendSupportPage, _arrowFlashingInterval)};
  }

  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;

  // The slot shown, as a support class.
  CPlayerInfo::CFriendList::FriendSupportClass FriendSupportClass() const {
    return static_cast<CPlayerInfo::CFriendList::FriendSupportClass>(_supportTeamIndex);
  }
  void RefreshUI();
  void DiscardAndRefreshWeaponView();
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

  bool bound_ = false, connected_ = false;
  bool _addedPageChanger = false;
  int32_t _pageChangerHandle = -1;
  URLParam _URLParam;
  std::shared_ptr<engine::Sequence> _flashArrowSequence;
  std::vector<std::pair<engine::Ref<IUI_Button>, int32_t>> subscriptions_;
  int32_t indicatorHandle_ = -1;
};
