#pragma once
// The bingo board an event shop opens over itself when its treasure box is a bingo card: hidden
// prizes in a grid, opened one chosen cell at a time or several at once (the server picks them),
// with a bonus for every fully opened row and column; a card without bonuses can be reset once a
// cell is open. Every rule and prize is the server's: the page draws the player's box as the
// server last sent it and sends the player's choices.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "data/CB_ChapterData.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/RawImage.h"
#include "lobby/shell/CL_ResourcesBar.h"
#include "assets/loading/CSpriteAsset.h"
#include "ui/views/CItemView.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/IUI_Button.h"

class CL_StageSelect_EventBingoSimple;

// One prize view of the board: a cell, or the bonus of a row or column.
class CL_StageSelect_EventBingoButtonObject : public engine::MonoBehaviour {
 public:
  engine::Ref<IUI_Button> redeemRewardBtn;
  engine::Ref<engine::GameObject> rewardGotGO;
  engine::Ref<CItemView> rewardItem;

  static constexpr auto Fields() {
    using C = CL_StageSelect_EventBingoButtonObject;
    return record::FieldList{CLIENT_FIELD(C, redeemRewardBtn), CLIENT_FIELD(C, rewardGotGO), CLIENT_FIELD(C, rewardItem)};
  }

  // A press on the cell asks the page to open the cell at that place.
  void Setup(int32_t xPos, int32_t yPos, CL_StageSelect_EventBingoSimple* bingoPage);
  // A cell keeps its prize hidden until opened, then shows it dimmed with the opened mark; a
  // bonus (always shown) is dimmed and marked once earned.
  void SetDisplay(const std::string& itemId, int32_t itemQuantity, bool isRewardGot, bool shouldAlwaysShowItem);

  int32_t XPos() const { return _xPos; }
  int32_t YPos() const { return _yPos; }

 protected:
  void OnDestroy() override;

 private:
  int32_t _xPos = 0;
  int32_t _yPos = 0;
  engine::Ref<CL_StageSelect_EventBingoSimple> _bingoPage;
  int32_t pressHandle_ = -1;
};

class CL_StageSelect_EventBingoSimple : public engine::MonoBehaviour {
 public:
  struct CBingoUI {
    std::string RedeemOneMessage;
    std::string RedeemAllMessage;
    std::string RedeemFinalMessage;
    std::string RefreshBingoMessage;
    std::string BoxResetMessage;
    static constexpr auto Fields() {
      using U = CBingoUI;
      return record::FieldList{CLIENT_FIELD(U, RedeemOneMessage), CLIENT_FIELD(U, RedeemAllMessage),
                               CLIENT_FIELD(U, RedeemFinalMessage), CLIENT_FIELD(U, RefreshBingoMessage),
                               CLIENT_FIELD(U, BoxResetMessage)};
    }
  };
  struct CBingoData {
    std::string TreasureBox;
    CBingoUI TreasureBoxUI;
    std::string CostItemId;
    std::string BackgroundImageAssetId;
    std::string UnitId;
    static constexpr auto Fields() {
      using D = CBingoData;
      return record::FieldList{CLIENT_FIELD(D, TreasureBox), CLIENT_FIELD(D, TreasureBoxUI), CLIENT_FIELD(D, CostItemId),
                               CLIENT_FIELD(D, BackgroundImageAssetId), CLIENT_FIELD(D, UnitId)};
    }
  };

  engine::Ref<engine::RawImage> _backgroundRawImage;
  engine::Ref<engine::Transform> bingoButtonTrs;
  std::vector<engine::Ref<CL_StageSelect_EventBingoButtonObject>> bingoButtonObjects;
  engine::Ref<engine::GameObject> horizontalBingoWarp;
  std::vector<engine::Ref<CL_StageSelect_EventBingoButtonObject>> horizontalBingoObjects;
  engine::Ref<engine::GameObject> verticalBingoWarp;
  std::vector<engine::Ref<CL_StageSelect_EventBingoButtonObject>> verticalBingoObjects;
  engine::Ref<CUI_Transition> _transition;
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> _charImage;
  engine::Ref<IUI_Button> _closeBtn;
  engine::Ref<IUI_Button> _redeemAllBtn;
  engine::Ref<IUI_Button> _resetBoxBtn;
  engine::Ref<engine::GameObject> _resetBoxBtnGO;
  engine::Ref<engine::GameObject> _resetBoxBtnDisable;
  engine::Ref<CL_ResourcesBar> _resourcesBar;
  std::string HostChapterId;

  static constexpr auto Fields() {
    using C = CL_StageSelect_EventBingoSimple;
    return record::FieldList{CLIENT_FIELD(C, _backgroundRawImage), CLIENT_FIELD(C, bingoButtonTrs),
                             CLIENT_FIELD(C, bingoButtonObjects),  CLIENT_FIELD(C, horizontalBingoWarp),
                             CLIENT_FIELD(C, horizontalBingoObjects), CLIENT_FIELD(C, verticalBingoWarp),
                             CLIENT_FIELD(C, verticalBingoObjects), CLIENT_FIELD(C, _transition),
                             CLIENT_FIELD(C, _charImage),          CLIENT_FIELD(C, _closeBtn),
                             CLIENT_FIELD(C, _redeemAllBtn),       CLIENT_FIELD(C, _resetBoxBtn),
                             CLIENT_FIELD(C, _resetBoxBtnGO),      CLIENT_FIELD(C, _resetBoxBtnDisable),
                             CLIENT_FIELD(C, _resourcesBar),       CLIENT_FIELD(C, HostChapterId)};
  }

  // While the board shows, the lobby's top menu, back button and menu button step aside.
  void Show(bool show, bool anim);
  bool IsShow() const { return shown_; }
  engine::IEnumerator SetUp();
  void RefreshBingoUI();
  void RedeemRewardWithPosition(int32_t xPos, int32_t yPos);
  engine::IEnumerator RedeemRewardWithPos(int32_t xPos, int32_t yPos);
  engine::IEnumerator RedeemAllReward();
  engine::IEnumerator ResetBox();
  void LoadUnitImage(const std::string& unitId);
  engine::IEnumerator LoadBackground(std::string bgAssetId);
  std::shared_ptr<CB_ChapterData> HostChapterData() const;

  // The page's settings from the host chapter's shop description, read on first use and kept.
  const CBingoData& _bingoData();
  static CBingoData ReadBingoData(const std::string& chapterId);

  int32_t LeftBingoAmount() const { return _leftBingoAmount; }
  bool IsSetUpDone() const { return setUpDone_; }
  bool IsBusy() const { return busy_; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  // One opening or reset at a time: a second press while one runs would ask and pay twice.
  void StartExclusive(engine::IEnumerator task);
  static engine::IEnumerator RunExclusive(engine::Ref<CL_StageSelect_EventBingoSimple> self, engine::IEnumerator task);
  engine::IEnumerator Redeem(std::optional<std::pair<int32_t, int32_t>> cell);

  std::optional<CBingoData> __bingoData;
  std::shared_ptr<CPerSceneCacheQueueHelper<CSpriteAsset>> spLoader;
  int32_t _leftBingoAmount = 0;
  std::vector<std::pair<engine::Ref<IUI_Button>, int32_t>> subscriptions_;
  bool shown_ = false;
  bool setUpDone_ = false;
  bool busy_ = false;
};
