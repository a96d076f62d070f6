#pragma once
// The stage rows of the stage select's plain list, as the chapter pages fill them: each row
// hands its stage to the page's OnStageSelected, which a story opens in the story player and any
// other stage in its stage detail page.
#include <memory>
#include <vector>

#include "data/CB_ChapterData.h"
#include "engine/base/Ref.h"
#include "lobby/stages/CL_StageSelect_StageListLegacy.h"

class CLobbyPageBase;

namespace stagerows {

// A story stage plays at once; any other opens "StageDetail" under the page.
void OpenStage(CLobbyPageBase& page, const std::shared_ptr<CB_ChapterStageData>& stage);

// Fills the list with those stages of the chapter; a pressed row reaches the page while it lives.
template <class Page>
void SetRows(CL_StageSelect_StageListLegacy* list, const std::shared_ptr<CB_ChapterData>& chapter,
             const std::vector<std::shared_ptr<CB_ChapterStageData>>& stages, Page* page) {
  if (!list) return;
  engine::Ref<Page> self(page);
  list->SetStageList(chapter, stages, [self](const std::shared_ptr<CB_ChapterStageData>& stage) {
    if (Page* p = self.Get()) p->OnStageSelected(stage);
  });
}

}  // namespace stagerows
