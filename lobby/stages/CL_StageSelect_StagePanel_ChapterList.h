#pragma once
// The scroll view of the older chapter and group lists: one entry per chapter or group.
#include "lobby/stages/CL_StageSelect_StagePanel_ChapterListItem.h"
#include "lobby/stages/ChapterListModel.h"
#include "ui/widgets/CUI_ScrollViewLayout.h"

class CL_StageSelect_StagePanel_ChapterList
    : public engine::Cloneable<CL_StageSelect_StagePanel_ChapterList,
                               CUI_ScrollViewLayout<CL_StageSelect_StagePanel_ChapterListItem, ChapterListModel>> {};
