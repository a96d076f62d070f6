/*
 * Answers the two filter questions of the cleared-stage goal, difficulty and chapter type; a
 * filter value without a rule of its own lets everything pass.
 */
#include "player/missions/CMissionGoal_ClearStageCount.h"

bool CMissionGoal_ClearStageCount::PassesLevel(EStageLv filter, EStageLevelName levelName) {
  const auto value = static_cast<int32_t>(levelName);
  switch (filter) {
    case EStageLv::NORMAL: return levelName == EStageLevelName::NORMAL;
    case EStageLv::HARD: return levelName == EStageLevelName::HARD;
    case EStageLv::LUNATIC: return levelName == EStageLevelName::LUNATIC;
    // Compares enumerator numbers, so the order of EStageLevelName matters: names numbered above
    // LUNATIC, such as SIDE_QUEST, pass as well.
    case EStageLv::HARD_PLUS: return value >= static_cast<int32_t>(EStageLevelName::HARD);
    case EStageLv::LUNATIC_PLUS: return value >= static_cast<int32_t>(EStageLevelName::LUNATIC);
    default: return true;
  }
}

bool CMissionGoal_ClearStageCount::PassesStageType(EStageType filter, std::string_view chapterType) {
  if (filter == EStageType::REGULAR) return chapterType == CB_ChapterData::TYPE_REGULAR;
  if (filter == EStageType::EVENT) return chapterType == CB_ChapterData::TYPE_EVENT;
  return true;
}
