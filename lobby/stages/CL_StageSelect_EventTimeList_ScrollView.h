#pragma once
// A scrolling list of the event schedule's chapter entries.
#include "lobby/stages/CL_StageSelect_EventTimeList_ChapterInfo.h"
#include "ui/widgets/CUI_ScrollViewLayout.h"

class CL_StageSelect_EventTimeList_ScrollView
    : public engine::Cloneable<CL_StageSelect_EventTimeList_ScrollView,
                               CUI_ScrollViewLayout<CL_StageSelect_EventTimeList_ChapterInfo,
                                                    CL_StageSelect_EventTimeList_ChapterInfo_ItemModel>> {};
