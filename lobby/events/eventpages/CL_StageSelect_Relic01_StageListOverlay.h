#pragma once
// The relic event's overlay beside its islands' stage lists: the relic shards and other event
// resources the player holds, as every event map shows them.
#include "engine/assets/ComponentRegistry.h"
#include "lobby/events/eventpages/CL_StageSelect_EventStageListOverlaySimple.h"

class CL_StageSelect_Relic01_StageListOverlay : public CL_StageSelect_EventStageListOverlaySimple {
 public:
  static constexpr auto Fields() { return CL_StageSelect_EventStageListOverlaySimple::Fields(); }
};
