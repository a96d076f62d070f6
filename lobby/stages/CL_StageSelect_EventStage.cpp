/*
 * Sends a lobby address either to the chapter's stage list or on to the detail of the running
 * stage select page. Go reads the parameters into _param before it branches, and both ways use
 * them from there. The list is rebuilt from the chapter table on each Go that stays on this page,
 * and a stage picked in it is opened through stagerows.
 */
#include "lobby/stages/CL_StageSelect_EventStage.h"

#include "core/base/CLog.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "lobby/CUI_URL.h"
#include "lobby/stages/CL_StageSelectPage.h"
#include "lobby/stages/CL_StageSelect_StagePanel_StageSelectPage.h"
#include "lobby/stages/IL_StageSelect_SubPageBase.h"
#include "lobby/stages/StageListRows.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_EventStage);

engine::IEnumerator CL_StageSelect_EventStage::SetUp() { co_return; }

void CL_StageSelect_EventStage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  if (!cson) cson = std::make_shared<CSON>();
  CLobbyPageBase::Go(parent, url, cson);
  // Starts from the defaults, so a parameter missing from this address doesn't keep its value from
  // the previous one: after chapter "5", an address without a chapter reads "1" again.
  _param = URLParam{};
  CSON::ToObject(*cson, _param);
  auto [first, rest] = CUI_URL::UrlSeparateFirst(url);
  if (first == "StageDetail") {
    Show(false, _param.Animated);
    if (CL_StageSelect_EventBtn* btn = EenetBtn.Get()) btn->Show(false, _param.Animated);
    if (CUI_Transition* t = EventFrameTransition.Get()) t->Show(false, _param.Animated);
    CL_StageSelectPage* page = CL_StageSelectPage::Instance();
    CLobbyPageBase* detail = page ? page->StageDetail.Get() : nullptr;
    if (!detail) {
      CLog::Warn("[CL_StageSelect_EventStage] no stage detail is loaded to open");
      return;
    }
    detail->Go(CUI_URL::CombineUrl(parent, "StageDetail"), std::string(rest), cson);
    return;
  }
  Show(true, _param.Animated);
  BuildList(_param.Chapter);
}

void CL_StageSelect_EventStage::Show(bool show, bool anim) {
  // Hiding leaves the game object active and passes the request to the list, which gets the anim
  // flag.
  if (show) gameObject()->SetActive(true);
  if (CL_StageSelect_StageListLegacy* list = StageList.Get()) list->Show(show, anim);
}

std::vector<std::shared_ptr<CB_ChapterStageData>> CL_StageSelect_EventStage::ListedStages(const CB_ChapterData& chapter) {
  const std::vector<std::shared_ptr<CB_ChapterStageData>> stages = chapter.m_stage;
  return CL_StageSelect_StagePanel_StageSelectPage::ListedStages(stages);
}

void CL_StageSelect_EventStage::BuildList(const std::string& chapterId) {
  std::shared_ptr<CB_ChapterData> chapter = CDatabase::Chapter().GetData(chapterId);
  if (!chapter) {
    CLog::Warn("[CL_StageSelect_EventStage] unknown chapter " + chapterId);
    return;
  }
  CL_StageSelect_StageListLegacy* list = StageList.Get();
  if (!list) return;
  stagerows::SetRows(list, chapter, ListedStages(*chapter), this);
}

void CL_StageSelect_EventStage::OnStageSelected(const std::shared_ptr<CB_ChapterStageData>& stage) {
  stagerows::OpenStage(*this, stage);
}
