#pragma once
// A simpler page of one event chapter: its stages in the older stage list, newest first, each
// opening the stage detail of the running stage select page (a story stage plays its story).
// The lobby's address table names no such page; it opens where the content places it.
#include <memory>
#include <string>
#include <vector>

#include "data/CB_ChapterData.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "lobby/stages/CL_StageSelect_EventBtn.h"
#include "lobby/stages/CL_StageSelect_StageListLegacy.h"
#include "ui/widgets/CUI_Transition.h"

class CL_StageSelect_EventStage : public CLobbyPageBase {
 public:
  struct URLParam {
    bool Animated = false;
    std::string Chapter = "1";
    std::string StageLevel = "NORMAL";
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(URLParam, Animated), CLIENT_FIELD(URLParam, Chapter),
                               CLIENT_FIELD(URLParam, StageLevel)};
    }
  };

  engine::Ref<CL_StageSelect_StageListLegacy> StageList;
  engine::Ref<CL_StageSelect_EventBtn> EenetBtn;
  engine::Ref<CUI_Transition> EventFrameTransition;
  static constexpr auto Fields() {
    using P = CL_StageSelect_EventStage;
    return record::FieldList{CLIENT_FIELD(P, StageList), CLIENT_FIELD(P, EenetBtn), CLIENT_FIELD(P, EventFrameTransition)};
  }

  engine::IEnumerator SetUp() override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  void Show(bool show, bool anim) override;

  // The stages the list shows, last first: the chapter's first stage always, any other when open
  // or when a "Clear" condition of it names an open stage (the next one to open shows locked).
  static std::vector<std::shared_ptr<CB_ChapterStageData>> ListedStages(const CB_ChapterData& chapter);
  void BuildList(const std::string& chapterId);
  void OnStageSelected(const std::shared_ptr<CB_ChapterStageData>& stage);

  const URLParam& Param() const { return _param; }

 private:
  URLParam _param;
};
