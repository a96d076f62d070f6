#pragma once
// One row of the forge's slot list: an empty slot with its start button (page 0), a running
// request with its weapon card, forge type, the progress bar of its type, its time left and the
// instant-finish or redeem button (page 1), and the furnace cover a new request plays over it
// (page 2); or, for the row under the slots, the lock face that buys another slot. The row is made
// once from the list's template row and set up again on every rebuild: a request that goes away
// fades out over the empty slot, a new one plays its cover and a highlight that fades.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "player/CPlayerInfo_CForge.h"

class CB_WeaponView;
class CL_ForgeRequest_RequestList;
class CL_ForgeRequest_RequestListItemCoverAnimationController;
class CL_ForgeRequest_RequestListItemLockAnimationController;
class CUI_ProgressBar;
class CUI_UGUIButton;
namespace engine {
class CanvasGroup;
class Sequence;
class Text;
class Tween;
}  // namespace engine

class CL_ForgeRequest_RequestListItem : public engine::MonoBehaviour {
 public:
  static constexpr int32_t PAGE_ADD_REQUEST = 0;
  static constexpr int32_t PAGE_PROGRESS = 1;
  static constexpr int32_t PAGE_COVER = 2;

  engine::Ref<engine::GameObject> Wrap;
  engine::Ref<CUI_UGUIButton> Lock;
  std::array<engine::Ref<engine::CanvasGroup>, 3> PageContents;
  engine::Ref<CUI_UGUIButton> AddForgeRequest, RedeemBtn, BoostBtn;
  engine::Ref<engine::Text> WeaponName, ForgeType, TimeLeft, Completed;
  engine::Ref<CL_ForgeRequest_RequestListItemCoverAnimationController> CoverAnimationController;
  engine::Ref<CL_ForgeRequest_RequestListItemLockAnimationController> LockAnimationController;
  engine::Ref<CUI_ProgressBar> progressBarNormal, progressBarPremium, progressBarTop;
  engine::Ref<CB_WeaponView> WeaponView;
  float WeaponHighlightFadeDuration = 1.5f;
  float WeaponHighlightFadeDelay = 5.5f;

  // Takes its parts from the row's tree by name; a part the row lacks stays empty.
  void Bind();
  void SetUp(int32_t index, CL_ForgeRequest_RequestList* list, std::shared_ptr<CPlayerInfo::CForge::ForgeRequest> request, bool isNew,
             bool locked);
  void OnBeginForge();
  void OnCompletedOnBeginForgeAnimation();
  void FadeOutItem();
  // The unlock of a bought slot; done runs when it ends.
  void OnSlotUnlocked(std::function<void()> done);
  // The progress check: the bar of the request's type, and finished or running by the server time.
  void UpdateProgress();

  int32_t Index() const { return _index; }
  CUI_UGUIButton* ForgeRequestButton() const;
  const std::shared_ptr<CPlayerInfo::CForge::ForgeRequest>& ForgeRequest() const { return _forgeRequest; }
  bool CanRedeem() const { return _forgeRequest && _canRedeem; }
  bool PlayingBeginForgeAnimation() const { return _playingBeginForgeAnimation; }
  CUI_ProgressBar* CurrentProgressBar() const;
  // Which pages show now (an inactive page is hidden).
  bool PageShown(int32_t page) const;

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void ShowPage(int32_t page, bool show);
  void SetPageAlpha(int32_t page, float alpha);
  void BindButtons();

  bool bound_ = false;
  bool buttonsBound_ = false;
  int32_t _index = -1;
  engine::Ref<engine::CanvasGroup> _canvasGroup;
  engine::Ref<CL_ForgeRequest_RequestList> _RequestListUI;
  engine::Ref<CUI_ProgressBar> currentProgressBar;
  std::shared_ptr<CPlayerInfo::CForge::ForgeRequest> _forgeRequest;
  bool _isNew = false;
  bool _playingBeginForgeAnimation = false;
  bool _canRedeem = false;
  std::shared_ptr<engine::Tween> rowFade_, pageFade_, highlightFade_;
  std::shared_ptr<engine::Sequence> fadeOut_;
};
