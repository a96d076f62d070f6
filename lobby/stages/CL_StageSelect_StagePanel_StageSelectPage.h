#pragma once
// The older layout's page of one chapter's stages at one difficulty: the stages in the older stage
// list, the title bar's arrows stepping between chapters, and the chapter's exploration badge. It
// opens the stage detail, a story, or the exploration page of the running stage select page. The
// current stage select page routes to none of this; it runs where a layout holds it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/CBranchData.h"
#include "data/CB_ChapterData.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "lobby/stages/CL_StageSelect_MainPage_Overlay.h"
#include "lobby/stages/CL_StageSelect_ChapterBtn_ExploreAttachment.h"
#include "lobby/stages/CL_StageSelect_EventBtn.h"
#include "lobby/stages/CL_StageSelect_MapController.h"
#include "lobby/stages/CL_StageSelect_StageListLegacy.h"
#include "lobby/stages/CL_StageSelect_StagePanel_TitlePanel.h"
#include "ui/widgets/CUI_Transition.h"

class CL_StageSelect_StagePanel_StageSelectPage : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "Stage";
  using StageList = std::vector<std::shared_ptr<CB_ChapterStageData>>;
  using ChapterList = std::vector<std::shared_ptr<CB_ChapterData>>;

  struct URLParam {
    bool Animated = false;
    std::string Chapter = "1";
    std::string StageLevel = "NORMAL";
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(URLParam, Animated), CLIENT_FIELD(URLParam, Chapter),
                               CLIENT_FIELD(URLParam, StageLevel)};
    }
  };

  engine::Ref<CLobbyPageBase> mainPage;
  engine::Ref<CL_StageSelect_StageListLegacy> stageList;
  engine::Ref<CL_StageSelect_StagePanel_TitlePanel> titlePanel;
  engine::Ref<CL_StageSelect_MainPage_Overlay> levelNameSwitcher;
  engine::Ref<CL_StageSelect_MapController> mapController;
  engine::Ref<CL_StageSelect_ChapterBtn_ExploreAttachment> ExploreAttachment;
  engine::Ref<CUI_Transition> listTransition;
  ChapterList chapters;
  engine::Ref<CL_StageSelect_EventBtn> EventBtn;
  static constexpr auto Fields() {
    using P = CL_StageSelect_StagePanel_StageSelectPage;
    return record::FieldList{CLIENT_FIELD(P, mainPage),          CLIENT_FIELD(P, stageList),
                             CLIENT_FIELD(P, titlePanel),        CLIENT_FIELD(P, levelNameSwitcher),
                             CLIENT_FIELD(P, mapController),     CLIENT_FIELD(P, ExploreAttachment),
                             CLIENT_FIELD(P, listTransition),    CLIENT_FIELD(P, EventBtn)};
  }

  // Setting the index wraps it round the chapters.
  int32_t chapterIndex() const { return _chaptersIndex; }
  void chapterIndex(int32_t index);
  // The id of the chapter at the index (empty without chapters); setting it moves the index to the
  // chapter of that id, and leaves it where it is for an unknown id.
  std::string chapterId() const;
  void chapterId(const std::string& id);
  EStageLevelName stageLevel() const { return _stageLevel; }
  void stageLevel(EStageLevelName level) { _stageLevel = level; }
  // The pages the running stage select page holds, or null.
  static CLobbyPageBase* stageDetail();
  static CLobbyPageBase* ExplorePage();

  // The difficulty named in an address: NORMAL 1, HARD 2, LUNATIC 3, SIDE_QUEST 100, else 0.
  static EStageLevelName StageLevelFromName(const std::string& name);
  // The stages the list shows, last first: of the chapter's stages of level ALL or of the
  // difficulty, in chapter order, the first always, any other when open or when a "Clear"
  // condition of it names an open stage (the next one to open shows locked).
  static StageList ListedStages(const CB_ChapterData& chapter, EStageLevelName level);
  static StageList ListedStages(const StageList& stages);
  // Whether the title bar's arrows stop at the chapter: open, not an event or live chapter, and of
  // the side quests exactly when the difficulty is SIDE_QUEST.
  static bool ArrowsStopAt(const CB_ChapterData& chapter, EStageLevelName level);
  // Steps the index one chapter at a time (direction +1 or -1, wrapping) to the next chapter the
  // arrows stop at and builds its list. After one full turn without such a chapter the index is
  // back where it was and nothing is built; false then.
  bool StepChapter(int32_t direction);

  engine::IEnumerator SetUp() override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  void Show(bool show, bool animated) override;
  void BuildStageList();
  void OnStageSelected(const std::shared_ptr<CB_ChapterStageData>& stage);
  void OnExploreAttachmentPressed(const std::shared_ptr<CBranchData>& branch);
  // A difficulty chosen on the switcher.
  void OnStageLevelChanged(EStageLevelName level);
  // The stages the list was last given, last first.
  const StageList& ShownStages() const { return shown_; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  // Hears the difficulty switcher's changes; moves to another switcher when the field changed.
  void ListenToSwitcher();
  CL_StageSelect_MainPage_Overlay::Listener switcher_;
  void ShowWidgets(bool show, bool animated);
  int32_t _chaptersIndex = 0;
  EStageLevelName _stageLevel = EStageLevelName::NORMAL;
  URLParam _param;
  StageList shown_;
};
