#pragma once
// The page that shows one unit in full, the sub page "UnitDetail" of the unit list: it feeds the
// detail panel from its address, hosts the panel's 3D set-up on the lobby manager, and links the
// panel's raising buttons to the raising pages for the player's own units. Two static entry points
// open it from anywhere in the lobby.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "lobby/CUI_URL.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "ui/widgets/CUI_AnimatorController.h"

class CL_UnitDetail;
class CUnitLevel;

class CL_UnitDetailPage : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "UnitDetail";
  static constexpr const char* kAddress = "Lobby/Team/UnitList/UnitDetail";

  class URLParam : public BaseURLParam {
   public:
    bool Animated = false;
    std::string UnitId;
    std::string FriendUserId;
    int32_t FriendSupportClassIndex = 0;
    bool WithoutOwner = false;
    int32_t BreakLevel = 1, UnitLevel = 1, SkillLevel = 1, Passive1Level = 1, Passive2Level = 1, DefenseLevel = 1;
    int32_t ExtraStarLevel = 0;
    int32_t Page = 0;
    bool Show2D = true;
    bool ShowStat1 = true;
    int32_t SkillTab = 0;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(URLParam, _referer),     CLIENT_FIELD(URLParam, _navigationType),
                               CLIENT_FIELD(URLParam, Animated),     CLIENT_FIELD(URLParam, UnitId),
                               CLIENT_FIELD(URLParam, FriendUserId), CLIENT_FIELD(URLParam, FriendSupportClassIndex),
                               CLIENT_FIELD(URLParam, WithoutOwner), CLIENT_FIELD(URLParam, BreakLevel),
                               CLIENT_FIELD(URLParam, UnitLevel),    CLIENT_FIELD(URLParam, SkillLevel),
                               CLIENT_FIELD(URLParam, Passive1Level), CLIENT_FIELD(URLParam, Passive2Level),
                               CLIENT_FIELD(URLParam, DefenseLevel), CLIENT_FIELD(URLParam, ExtraStarLevel),
                               CLIENT_FIELD(URLParam, Page),         CLIENT_FIELD(URLParam, Show2D),
                               CLIENT_FIELD(URLParam, ShowStat1),    CLIENT_FIELD(URLParam, SkillTab)};
    }
  };

  // The parameters the entry points go with (kept apart so that callers and tests can read them).
  static std::shared_ptr<CSON> UnitDetailParams(const std::string& unitId, const std::string& friendUserId,
                                                const std::vector<std::string>* unitIdList, int32_t friendSupportClass);
  static std::shared_ptr<CSON> UnitDetailWithoutOwnerParams(const std::string& unitId, const CUnitLevel& level);
  // A unit the player owns, or a friend's support unit of the class.
  static void GotToUnitDetail(const std::string& unitId, const std::string& friendUserId,
                              const std::vector<std::string>* unitIdList, int32_t friendSupportClass);
  // A unit owned by nobody at the given levels.
  static void GotToUnitDetailWithoutOwner(const std::string& unitId, const CUnitLevel& level);

  engine::Ref<CL_UnitDetail> UnitDetail;
  // The page's show and hide: one state "Play", run backwards to show and forwards to hide.
  engine::Ref<engine::Animator> animator;
  CUI_AnimatorController* Anim();

  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  // Takes back a hide begun in this same step: the page stays up as it stood, with no fade and no
  // new set-up (its parent list hid it only to open it again).
  void KeepShown();
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;

  void show2D(bool show);
  // Scrolls the panel to the section and keeps it in the address, so that Back comes to it again.
  void setPagingCurrentPage(int32_t page);
  // Kept in the address only, when they change (a missing "ShowStat1" counts as false, a missing
  // "SkillTab" as -1).
  void showStat1(bool show);
  void showSkillTab(int32_t tab);
  void DoGoToSubPage(const std::string& subUrl, std::shared_ptr<CSON> cson);
  // The raising buttons: shown for the player's own unit as its level, stars and unlocked
  // raising allow; hidden for a friend's unit or one without owner.
  void setUpgradeBtns(bool withoutOwner, const std::string& friendUserId, const std::string& unitId);
  // On when any kind of skill upgrade can be made now.
  void setSkillUpgradeHighlight();
  const std::shared_ptr<CPlayerInfo::CUnitInventory::Unit>& unit() const { return unit_; }

  void Bind();

 private:
  void OpenRaising(const std::string& address, std::optional<int32_t> tabIndex);
  bool bound_ = false;
  std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> unit_;
  std::optional<CUI_AnimatorController> _anim;
  // Counts the shows and hides, so that a hide still playing knows when it was overtaken.
  int32_t showCount_ = 0;
  // Leaving the detail stops the unit's line: a post-page-change callback that removes itself.
  void OnPageChanged(const std::string& url);
  int32_t pageChangedHandle_ = 0;
};
