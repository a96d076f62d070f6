#pragma once
// The tower at "Lobby/StageSelect/Tower": a chapter of stacked floors, one per stage, climbed from
// the bottom. The page builds the tower view for the tower chapter named by the entry chapter,
// opens the stage detail for a chosen floor over the still visible tower, and, on its first
// visit, glides the view up to the floor just unlocked.
#include <memory>
#include <string>

#include "data/CB_ChapterData.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "lobby/stages/CL_StageSelect_TowerPage_Overlay.h"
#include "lobby/stages/CL_StageSelect_TowerPage_TowerManager.h"
#include "lobby/stages/IL_StageSelect_SubPageBase.h"
#include "ui/widgets/CUI_Transition.h"

class CL_StageSelect_TowerPage : public IL_StageSelect_SubPageBase {
 public:
  static constexpr const char* CHAPTER_TOWER = "_Chapter_Tower";
  struct URLParam {
    bool Animated = false;
    std::string LastChapterStageId;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(URLParam, Animated), CLIENT_FIELD(URLParam, LastChapterStageId)};
    }
  };

  engine::Ref<CL_StageSelect_TowerPage_Overlay> StageListOverlay;
  engine::Ref<CUI_Transition> transition;
  engine::Ref<CL_StageSelect_TowerPage_TowerManager> towerManager;
  static constexpr auto Fields() {
    using P = CL_StageSelect_TowerPage;
    return record::FieldList{CLIENT_FIELD(P, StageListOverlay), CLIENT_FIELD(P, transition), CLIENT_FIELD(P, towerManager)};
  }

  engine::IEnumerator SetUp() override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  void Show(bool show, bool anim) override;
  IL_StageSelect_StageListOverlay* GetStageListOverlay() override { return StageListOverlay.Get(); }

  // The id of the highest floor of the unbroken cleared run from the bottom (the first floor's
  // when it is not cleared); empty without floors.
  std::string GetLastestPossibleStage() const;
  engine::IEnumerator MoveToNextLayerOnShow(std::string lastStageId);
  void OnTowerSelected(const std::shared_ptr<CB_ChapterStageData>& stage);
  void SetUIState_Main(bool anim);
  void SetUIState_SubPage(bool anim);

  const std::shared_ptr<CB_ChapterData>& TowerChapter() const { return _chapter; }
  const URLParam& Param() const { return _param; }

 protected:
  // The tower view stands at the scene's root (see the view's set-up): it goes and comes with the
  // page, and is destroyed with it.
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  int32_t IndexOf(const std::string& stageId) const;

  bool _showNextFloor = false;
  std::shared_ptr<CB_ChapterData> _chapter;
  URLParam _param;
};
