#pragma once
// The banner of a main chapter in the older lists: "Chapter n" and the chapter's name over the
// chapter's banner sprite.
#include <memory>
#include <string>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/ui/Text.h"
#include "lobby/stages/CL_StageSelect_StagePanel_ChapterBanner.h"

class CL_StageSelect_StagePanel_ChapterBanner_Main
    : public engine::Cloneable<CL_StageSelect_StagePanel_ChapterBanner_Main, CL_StageSelect_StagePanel_ChapterBanner> {
 public:
  engine::Ref<engine::Image> Banner;
  engine::Ref<engine::Text> ChapterName;
  static constexpr auto Fields() {
    using B = CL_StageSelect_StagePanel_ChapterBanner_Main;
    return record::FieldList{CLIENT_FIELD(B, Banner), CLIENT_FIELD(B, ChapterName)};
  }

  void SetUp(const std::shared_ptr<CB_ChapterData>& chapter, TimeLimitType timeLimitType, const std::string& eventId) override;
};
