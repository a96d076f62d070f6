#pragma once
// The older layout's chapter page: the chapters of one type, difficulty and region in the older
// chapter list; a chapter opens its stages in the sub page "Stage". The current stage select page
// routes to none of this; it runs where a layout holds it.
#include <memory>
#include <string>
#include <vector>

#include "data/CB_ChapterData.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "lobby/stages/CL_StageSelect_MainPage_Overlay.h"
#include "lobby/stages/CL_StageSelect_MapController.h"
#include "lobby/stages/CL_StageSelect_ChapterList.h"
#include "lobby/stages/CL_StageSelect_StagePanel_StageSelectPage.h"
#include "lobby/stages/CL_StageSelect_StagePanel_TitlePanel.h"

class CL_StageSelect_StagePanel_ChapterSelectPage : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "Chapter";
  using ChapterList = std::vector<std::shared_ptr<CB_ChapterData>>;

  struct URLParam {
    bool Animated = false;
    std::string ChapterType = CB_ChapterData::TYPE_REGULAR;
    std::string StageLevel = "NORMAL";
    std::string RegionFilter;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(URLParam, Animated), CLIENT_FIELD(URLParam, ChapterType),
                               CLIENT_FIELD(URLParam, StageLevel), CLIENT_FIELD(URLParam, RegionFilter)};
    }
  };

  std::string typeFilter = CB_ChapterData::TYPE_REGULAR;
  std::string stageLevel = "NORMAL";
  std::string regionFilter;
  engine::Ref<CL_StageSelect_StagePanel_TitlePanel> titlePanel;
  engine::Ref<CL_StageSelect_MainPage_Overlay> levelNameSwitcher;
  engine::Ref<CL_StageSelect_MapController> mapController;
  engine::Ref<CL_StageSelect_ChapterList> chapterList;
  engine::Ref<CL_StageSelect_StagePanel_StageSelectPage> stagePage;
  ChapterList chapters;
  static constexpr auto Fields() {
    using P = CL_StageSelect_StagePanel_ChapterSelectPage;
    return record::FieldList{CLIENT_FIELD(P, titlePanel), CLIENT_FIELD(P, levelNameSwitcher),
                             CLIENT_FIELD(P, mapController), CLIENT_FIELD(P, chapterList),
                             CLIENT_FIELD(P, stagePage)};
  }

  // The chapters listed, last first: of the type, open, and of the region when one is asked.
  static ChapterList ListedChapters(const ChapterList& all, const std::string& type, const std::string& region);
  // The chapter type a difficulty lists: the side quests for SIDE_QUEST, the regular chapters else.
  static std::string ChapterTypeFor(EStageLevelName level);

  engine::IEnumerator SetUp() override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  void Show(bool show, bool animated) override;
  void BuildChapterList();
  void OnChapterSelected(const std::shared_ptr<CB_ChapterData>& chapter);
  // A difficulty chosen on the switcher.
  void OnStageLevelChanged(EStageLevelName level);
  const ChapterList& ShownChapters() const { return shown_; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  // Hears the difficulty switcher's changes; moves to another switcher when the field changed.
  void ListenToSwitcher();
  CL_StageSelect_MainPage_Overlay::Listener switcher_;
  URLParam _param;
  ChapterList shown_;
};
