#pragma once
// The sub page "Main" of the stage select page: the campaign's chapter map by difficulty. It lists
// the map chapter's open chapters, opens a chapter's stage list filtered by the difficulty, steps
// to the previous or next chapter, and routes on to the stage detail and explore pages.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "data/CB_ChapterData.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "lobby/stages/CL_StageSelect_MainPage_Overlay.h"
#include "lobby/stages/CL_StageSelect_ChapterBtn_ExploreAttachment.h"
#include "lobby/stages/CL_StageSelect_MapController.h"
#include "lobby/stages/CL_StageSelect_StagePanel_TitlePanel.h"
#include "lobby/stages/IL_StageSelect_SubPageBase.h"
#include "ui/widgets/CUI_Transition.h"

class CL_StageSelect_MainPage : public IL_StageSelect_SubPageBase {
 public:
  static constexpr const char* CHAPTER_MAIN = "_Chapter_Main";
  static constexpr const char* CHAPTER_SIDE_QUEST = "_Chapter_SideQuest";
  static constexpr const char* PlayerPrefsCategory = "StageSelectMain";
  static constexpr const char* PlayerPrefs_StageLevelName = "stageLevelname";

  enum class EState : int32_t { Main = 0, Chapter = 1, Stage = 2, SubPage = 3 };

  struct URLParam {
    bool Animated = false;
    std::string Chapter = CHAPTER_MAIN;
    std::string StageLevel = "NONE";
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(URLParam, Animated), CLIENT_FIELD(URLParam, Chapter),
                        CLIENT_FIELD(URLParam, StageLevel)};
    }
  };
  struct CMapRegionData {
    std::string Name;
    float PosX = 0.0f;
    float PosY = 0.0f;
    engine::Vector3 Position() const { return {PosX, PosY, 0.0f}; }
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(CMapRegionData, Name), CLIENT_FIELD(CMapRegionData, PosX),
                        CLIENT_FIELD(CMapRegionData, PosY)};
    }
  };
  // One chapter button of the map: the map chapter's entry and where its region lies.
  struct CMapChapterData {
    std::shared_ptr<CB_ChapterStageData> Stage;
    engine::Vector3 Position;
  };

  engine::Ref<CL_StageSelect_StagePanel_TitlePanel> titlePanel;
  // Shows and hides the chapter list button.
  engine::Ref<CUI_Transition> chapterBtnTransistion;
  engine::Ref<IUI_Button> chapterBtn;
  // Shows and hides the whole sub page; hidden, the page is switched off once it has played.
  engine::Ref<CUI_Transition> Transistion;
  engine::Ref<CL_StageSelect_MapController> mapController;
  // The explore badge, hung on the focused chapter's button.
  engine::Ref<CL_StageSelect_ChapterBtn_ExploreAttachment> ExploreAttachment;
  engine::Ref<CL_StageSelect_MainPage_Overlay> StageListOverlay;

  // The transitions come from the template; the other views are taken from their named objects.
  static constexpr auto Fields() {
    using P = CL_StageSelect_MainPage;
    return record::FieldList{CLIENT_FIELD(P, chapterBtnTransistion), CLIENT_FIELD(P, Transistion)};
  }

  EStageLevelName stageLevelName();
  void stageLevelName(EStageLevelName value);
  std::string MapChapterId() const;
  std::shared_ptr<CB_ChapterData> MapChapterData() const;

  engine::IEnumerator SetUp() override;
  void Show(bool show, bool anim) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  IL_StageSelect_StageListOverlay* GetStageListOverlay() override { return StageListOverlay.Get(); }
  void OnStageSelected(ListItem* item, ListItemModel* model) override;

  void SetMap(const std::string& mapChapterId);
  bool StageFilter(const CB_ChapterStageData& stage);
  void gotoStageList(const std::string& chapterId, EStageLevelName level);
  void MapChapterBtnClicked(const CMapChapterData& entry);
  void OpenChapterList();
  // Steps through the map chapter's open entries from the current chapter (+1 next, -1 previous).
  void StepChapter(int32_t direction);
  // The difficulty chosen on the ring.
  void OnLevelNameChanged(EStageLevelName level);

  EState State() const { return state_; }
  const std::string& CurrentSubPageUrl() const { return _currentSubPageUrl; }
  const URLParam& Param() const { return _param; }
  const std::map<std::string, CMapRegionData>& MapRegionData() const { return _MapRegionData; }
  const std::vector<CMapChapterData>& MapEntries() const { return mapEntries_; }
  // The chapter the map is focused on; empty for none.
  const std::string& FocusedChapter() const { return focusedChapter_; }

 private:
  void Bind();
  void EnterState(EState state, bool anim, const std::string& chapterId = {});
  // Shows the map's focus: the entry of the focused chapter, or none.
  void FocusMap();
  // A press of the explore badge: the explore page of its base, or why the base is locked.
  void OnExploreAttachmentPressed(const std::shared_ptr<CBranchData>& branch);
  EStageLevelName _stageLevel = EStageLevelName::NONE;
  URLParam _param;
  std::map<std::string, CMapRegionData> _MapRegionData;
  std::string _currentSubPageUrl;
  EState state_ = EState::Main;
  std::vector<CMapChapterData> mapEntries_;
  std::string focusedChapter_;
  bool bound_ = false;
  int32_t chapterBtnHandle_ = 0;
  // Counts the showings, so a hide's end that comes after a new showing switches nothing off.
  int32_t showSerial_ = 0;
  void ShowChapterBtn(bool show, bool anim);
};
CLIENT_ENUM(CL_StageSelect_MainPage::EState, Main, Chapter, Stage, SubPage);
