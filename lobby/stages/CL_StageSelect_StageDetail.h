#pragma once
// The stage detail page: one chapter stage before the player fights it (number, name,
// difficulty, suggested level, stamina, waves, win and lose conditions, extra targets with their
// crowns), and the start buttons that enter it through team formation or straight away.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "data/CB_ChapterData.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "lobby/stages/CL_StageSelect_StageDetail_Lists.h"
#include "lobby/stages/CL_StageSelect_StageEntry.h"
#include "ui/widgets/IUI_Button.h"

class CL_StageSelect_StageDetail : public CLobbyPageBase {
 public:
  struct URLParam {
    bool Animated = false;
    std::string ChapterStageId;
    static constexpr auto Fields() {
      return std::tuple{CLIENT_FIELD(URLParam, Animated), CLIENT_FIELD(URLParam, ChapterStageId)};
    }
  };
  static constexpr int32_t kRows = 3;
  static constexpr float kBannerWidth = 740.0f;
  static constexpr float kBannerHeight = 212.0f;

  engine::Ref<IUI_Button> goStaminBtn;
  engine::Ref<IUI_Button> goCountBtn;
  std::vector<engine::Ref<engine::Text>> GoCountTexts;
  std::vector<engine::Ref<engine::Text>> StaminaNeededTexts;
  engine::Ref<engine::Text> stageNumber;
  engine::Ref<engine::Text> stageName;
  std::array<engine::Ref<engine::GameObject>, 4> TitleDifficultyBackground;
  std::array<engine::Ref<engine::GameObject>, 4> difficulties;
  engine::Ref<engine::Text> suggestedLevel;
  engine::Ref<engine::Text> staminaNeeded;
  engine::Ref<engine::Text> wave;
  std::vector<engine::Ref<engine::Text>> winWay;
  std::vector<engine::Ref<engine::Text>> loseWay;
  std::vector<engine::Ref<engine::Text>> extraTarget;
  std::vector<engine::Ref<engine::GameObject>> extraTargetStar;
  engine::Ref<CL_StageSelect_StageDetail_MonsterList> monsterList;
  engine::Ref<CL_StageSelect_StageDetail_ItemDropList> itemDropList;
  // The team formation sub page "TeamFormation", when the stage select page has one.
  engine::Ref<CLobbyPageBase> TeamFormationPage;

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

  // A banner sprite's size inside the 740 x 212 box, aspect kept.
  static engine::Vector2 BannerSize(float width, float height);
  // "?" without waves or with waves per scene, else their count.
  static std::string WaveCountText(const CSON* levelParam);

  const std::shared_ptr<CB_ChapterStageData>& ChapterStageData() const { return _chapterStageData; }
  const std::string& LevelId() const { return _levelId; }
  static const std::string& CachedChapterStageId() { return _cachedChapterStageId; }
  static void ResetCache() { _cachedChapterStageId.clear(); }
  bool IsShow() const { return shown_; }

 protected:
  void Awake() override { Bind(); }
  void OnDestroy() override;

 private:
  void Bind();
  void DropStageDetailHistory();
  std::string _levelId;
  std::shared_ptr<CB_ChapterStageData> _chapterStageData;
  inline static std::string _cachedChapterStageId;
  int32_t _currentFriendSupportClass = 0;
  URLParam _param;
  bool shown_ = false;
  bool bound_ = false;
  std::vector<std::pair<engine::Ref<IUI_Button>, int32_t>> subscriptions_;
};
