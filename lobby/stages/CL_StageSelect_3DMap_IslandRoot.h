#pragma once
// The island of a chapter stage on the 3D island map: the stage's name on its plate, and for a
// gate to another chapter the number of new stages there or its cleared mark; an opened chest
// keeps its open pose.
#include <memory>

#include "data/CB_ChapterData.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/RectTransform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "battle/islandmap/IL_StageSelect_3DMap_IslandRoot.h"
#include "ui/widgets/CUI_RectTrsActiveController.h"
#include "ui/widgets/CUI_Transition.h"

class CL_StageSelect_3DMap_IslandRoot : public IL_StageSelect_3DMap_IslandRoot {
 public:
  static constexpr const char* TYPE_CHEST = "Chest";
  static constexpr const char* CLEARED_ANIMATION_KEY = "ClearedAnimation";
  static constexpr float kUnitHiddenScale = 0.025f;
  static constexpr float kUnitGrowDelay = 0.75f;
  static constexpr float kUnitGrowSeconds = 1.0f;

  engine::Ref<CUI_Transition> Transition;
  engine::Ref<engine::Text> UI_RoomName;
  engine::Ref<engine::RectTransform> UI_NewStageNumber;
  engine::Ref<engine::Text> UI_NewStageNumberText;
  engine::Ref<engine::RectTransform> UI_ClearStage;
  static constexpr auto Fields() {
    using I = CL_StageSelect_3DMap_IslandRoot;
    return record::FieldList{CLIENT_FIELD(I, IslandTrs),         CLIENT_FIELD(I, UnitTrs),
                             CLIENT_FIELD(I, UIWrap),            CLIENT_FIELD(I, Pointer),
                             CLIENT_FIELD(I, Transition),        CLIENT_FIELD(I, UI_RoomName),
                             CLIENT_FIELD(I, UI_NewStageNumber), CLIENT_FIELD(I, UI_NewStageNumberText),
                             CLIENT_FIELD(I, UI_ClearStage)};
  }
  CUI_RectTrsActiveController TrsActiveController;

  void SetChapterStageData(const std::shared_ptr<CB_ChapterStageData>& stage);
  const std::shared_ptr<CB_ChapterStageData>& ChapterStageData() const { return _chapterStageData; }
  bool IsShow() const override { return _isShow; }
  void Show(bool show, bool anim) override;
  void SetMode(EFocusMode focusMode) override;
  // Whether the badge and the cleared mark are in their shown places.
  bool NewStageBadgeShown() const;
  bool ClearMarkShown() const;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void ShowRect(engine::RectTransform* rect, bool show);
  void RefreshName();
  bool _isShow = false;
  std::shared_ptr<CB_ChapterStageData> _chapterStageData;
  std::shared_ptr<engine::Tween> unitScaleAnim;
  int32_t languageHandle_ = 0;
};
