#pragma once
// The stage detail page: one chapter stage before the player fights it (number, name,
// difficulty, suggested level, stamina, waves, win and lose conditions, extra targets with their
// crowns), and the start buttons that enter it through team formation or straight away; a cleared
// stage can be skipped for its rewards, free a few times a game day and then for tickets or
// stamina, or for a ticket and stamina each, as the edition's skip mode says.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "assets/loading/CLoadHelper.h"
#include "data/CB_ChapterData.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "lobby/stages/CL_StageSelect_StageDetail_Lists.h"
#include "lobby/stages/CL_StageSelect_StageDetail_SkipOption.h"
#include "lobby/stages/CL_StageSelect_StageEntry.h"
#include "publish/kits/CPublishKitData.h"
#include "ui/widgets/CUI_Tab.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/IUI_Button.h"

class CL_StageQuickClearFullScreenUGUIMasterPrefabController;

class CL_StageSelect_StageDetail : public CLobbyPageBase {
 public:
  struct URLParam {
    bool Animated = false;
    std::string ChapterStageId;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(URLParam, Animated), CLIENT_FIELD(URLParam, ChapterStageId)};
    }
  };
  static constexpr int32_t kRows = 3;
  static constexpr float kBannerWidth = 740.0f;
  static constexpr float kBannerHeight = 212.0f;

  engine::Ref<IUI_Button> goStaminBtn;
  engine::Ref<IUI_Button> goCountBtn;
  engine::Ref<IUI_Button> skipBtn;
  engine::Ref<IUI_Button> skipFailBtn;
  std::vector<engine::Ref<engine::Text>> FreeSkipCountTexts;
  std::vector<engine::Ref<engine::Text>> TotalSkipCountTexts;
  std::vector<engine::Ref<engine::Text>> GoCountTexts;
  std::vector<engine::Ref<engine::Text>> StaminaNeededTexts;
  // The chapter's banner picture, fitted over a 740 x 212 box.
  engine::Ref<engine::Image> bannerImage;
  // The loader of the banner shown, released with the next one and with the page.
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> bannerLoader;
  engine::Ref<engine::Text> stageNumber;
  engine::Ref<engine::Text> stageName;
  std::array<engine::Ref<engine::GameObject>, 4> TitleDifficultyBackground;
  std::array<engine::Ref<engine::GameObject>, 4> difficulties;
  engine::Ref<engine::Text> suggestedLevel;
  engine::Ref<engine::Text> staminaNeeded;
  engine::Ref<engine::Text> wave;
  engine::Ref<CL_StageSelect_StageDetail_SkipOption> SkipOption;
  // The page's tabs; a visit opens on the third.
  engine::Ref<CUI_Tab> tab;
  static constexpr int32_t kOpeningTab = 2;
  std::vector<engine::Ref<engine::Text>> winWay;
  std::vector<engine::Ref<engine::Text>> loseWay;
  std::vector<engine::Ref<engine::Text>> extraTarget;
  std::vector<engine::Ref<engine::GameObject>> extraTargetStar;
  engine::Ref<CL_StageSelect_StageDetail_MonsterList> monsterList;
  engine::Ref<CL_StageSelect_StageDetail_ItemDropList> itemDropList;
  std::vector<engine::Ref<engine::GameObject>> SkipType_DailyFree;
  std::vector<engine::Ref<engine::GameObject>> SkipType_TicketStamina;
  // The skip's reward presentation, when the page has one.
  engine::Ref<CL_StageQuickClearFullScreenUGUIMasterPrefabController> StageQuickClearController;
  // Why the shown stage cannot be skipped; empty while it can.
  std::string skipFailError;
  // The team formation sub page "TeamFormation", when the stage select page has one.
  engine::Ref<CLobbyPageBase> TeamFormationPage;
  // The show and hide of the page's own view, and of the frame its team formation opens in.
  engine::Ref<CUI_Transition> Transition;
  engine::Ref<CUI_Transition> TransitionForSubPage;

  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;

  // Fills the page for a stage; false (logged, with the error box) when its data is missing.
  bool Set(const std::string& chapterStageId);
  void GoButton();
  void OnSelectTeamToStage(int32_t teamIndex, const std::string& friendUserId, int32_t friendReplaceIndex,
                           int32_t friendSupportClass, std::function<void(bool)> callback);
  engine::IEnumerator EnterStageCor(int32_t teamIndex, std::string friendUserId, int32_t friendReplaceIndex,
                                    int32_t friendSupportClass, std::function<void(bool)> callback);
  engine::IEnumerator loadBattle(std::string chapterStageId, std::string levelId, int32_t teamIndex, std::string friendUserId,
                                 int32_t friendReplaceIndex, std::function<void(bool)> callback);
  engine::IEnumerator CheckLevel(std::function<void()> callback);

  // The skip: choose what to pay and how often, send it, show what it granted and set the page
  // up again. One skip runs at a time; a press while one runs is ignored.
  engine::IEnumerator SkipStage(std::string chapterStageId, std::string levelId);
  // The skip button or the refusal, and the day's skip counters.
  void SetSkipStageInformation();
  static CPublishKitData::EStageSkipMode StageSkipMode();
  // Why the stage cannot be skipped now, as a text key of the stage select texts; empty when it
  // can: a stage marked not skippable, a crown of its extra targets missing, or (with free daily
  // skips) the day's skips used up.
  static std::string SkipRefusalKey(const CB_ChapterStageData& stage, CPublishKitData::EStageSkipMode mode, int32_t used,
                                    int32_t dailyMax);
  struct SkipSettings {
    int32_t dailyFree = 1, dailyMax = 1;
  };
  // The game constants "SkipStage".
  static SkipSettings SkipSettingsNow();
  // The day's skips so far.
  static int32_t SkipCountToday();
  static bool IsSkipRunning() { return skipRunning_; }
  int32_t FreeSkipCountRemaining() const { return _freeSkipCountRemaining; }
  // What the skip asks the server for, once the player has chosen.
  struct SkipChoice {
    bool go = false;
    int32_t count = 0;
    CGameServer::CStage::ESkipType type = CGameServer::CStage::ESkipType::FREE;
  };

  // A banner sprite's size inside the 740 x 212 box, aspect kept.
  static engine::Vector2 BannerSize(float width, float height);
  // "?" without waves or with waves per scene, else their count.
  static std::string WaveCountText(const CSON* levelParam);

  const std::shared_ptr<CB_ChapterStageData>& ChapterStageData() const { return _chapterStageData; }
  const std::string& LevelId() const { return _levelId; }
  static const std::string& CachedChapterStageId() { return _cachedChapterStageId; }
  static void ResetCache() {
    _cachedChapterStageId.clear();
    skipRunning_ = false;
  }
  bool IsShow() const { return shown_; }
  // The sprite id of the banner asked for last; empty for none.
  const std::string& BannerId() const { return bannerId_; }

 protected:
  void Awake() override { Bind(); }
  void OnDestroy() override;
  void Update() override;

 private:
  void Bind();
  // The refusal of a skip for the shown stage, empty when it can be skipped.
  std::string SkipRefusal();
  void RefreshFreeSkipTexts();
  void OnSkipButton();
  engine::IEnumerator ChooseDailyFree(std::shared_ptr<CB_ChapterStageData> stage, std::shared_ptr<SkipChoice> choice);
  engine::IEnumerator ChooseWithStamina(std::shared_ptr<CB_ChapterStageData> stage, std::shared_ptr<SkipChoice> choice);
  void DropStageDetailHistory();
  std::string _levelId;
  std::shared_ptr<CB_ChapterStageData> _chapterStageData;
  inline static std::string _cachedChapterStageId;
  int32_t _currentFriendSupportClass = 0;
  int32_t _freeSkipCountRemaining = 0;
  inline static bool skipRunning_ = false;
  URLParam _param;
  bool shown_ = false;
  // Counts the shows and hides, so that a switch-off waiting for the end of a hide lets go once
  // the page is shown again.
  int32_t showSerial_ = 0;
  std::string bannerId_;
  void SetBanner(const CB_ChapterData& chapter);
  void ReleaseBanner();
  bool bound_ = false;
  std::vector<std::pair<engine::Ref<IUI_Button>, int32_t>> subscriptions_;
};
