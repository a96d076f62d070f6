#pragma once
// What the event map pages (one map or one map a layer) do alike: stepping through the address
// history, the availability records kept in its parameters, the state every view starts from,
// what a chosen stage or a clicked island leads to, the reveal of newly opened islands and the
// chest islands' reward.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/cson/CSON.h"
#include "data/CB_ChapterData.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"

class CL_StageSelect_EventPageGeneral;
class IL_StageSelect_3DMap_IslandRoot;
class IL_StageSelect_3DMapEventPage;
class CL_StageSelect_StageList_ListItemModel;

namespace eventmap {

// Whether the current address has that segment.
bool UrlHas(const char* segment);
// Steps back while the current address has the segment. A back step that leaves the history as
// it was (refused by a pre-change callback) ends the loop, so it cannot spin for ever; `who`
// names the page in the warning.
void BackOutOf(const char* segment, const char* who);
// Forgets the history entries with that segment without navigating to what lies behind them.
void DropOutOf(const char* segment);

// The object under that key of the parameters, created empty when missing.
CSON::CSONPtr Record(CSON& param, const char* key);
// Open now and recorded as closed; a stage the record does not know is never new.
bool IsNew(const CB_ChapterStageData& stage, const CSON& record);
// Whether the chapter a "Chapter" island opens (looked up by the island's own id) has a stage
// that opened since the record was taken; a missing chapter is logged and counts as none.
bool GateHasNew(const CB_ChapterStageData& gate, const CSON& stageRecord, const char* who);

// The parameters every navigation of these pages carries.
std::shared_ptr<CSON> NavParam();

// What every view of the page starts from: no sub page, the stage select's own lists and event
// switch hidden, the map's music up and the lobby's down (only with a stage select page when
// `musicOnlyWithStageSelect`).
void ApplyCommonState(CL_StageSelect_EventPageGeneral& page, bool anim, bool musicOnlyWithStageSelect);
// The top menu names the event's host chapter on its centre bar, brought in when it is away.
void SetTitleToHostChapter(const IL_StageSelect_3DMapEventPage& page);

// The "StageDetail" segment: loads the stage detail page and sends it the rest of the address.
void GoToStageDetail(CL_StageSelect_EventPageGeneral& page, const std::string& parent, const std::string& segment,
                     const std::string& rest, std::shared_ptr<CSON> cson);
// The "EventShop" segment: loads the shop page of that asset on the lobby manager (on the page
// when there is none) and sends it the address; `onLoaded` then sets the page's shop view.
void GoToShop(CL_StageSelect_EventPageGeneral& page, const std::string& url, const std::string& assetId,
              std::shared_ptr<CSON> cson, std::function<void()> onLoaded);
// Shows the event's information box with those text ids (an empty id, an empty text).
void ShowInfoBox(const std::string& titleId, const std::string& contentId);

// Where a chosen stage list row leads: a chapter row to its stage list, a regular stage to its
// detail, a story or cinematic stage into it.
void EnterSelectedStage(CL_StageSelect_EventPageGeneral& page, CL_StageSelect_StageList_ListItemModel* model,
                        const char* stageUrl);
// A chest island asks for its reward; an island without a chapter is focused; any other opens
// its chapter's stage list in place of the one open.
void IslandClicked(CL_StageSelect_EventPageGeneral& page, IL_StageSelect_3DMap_IslandRoot* island,
                   const char* stageUrl, const char* who);

// Focuses and reveals each island in turn, then opens the last one's stage list; runs on the
// lobby manager under a silent loading box.
engine::IEnumerator UnlockAnimation(engine::Ref<CL_StageSelect_EventPageGeneral> page,
                                    std::vector<std::string> islandIds, bool anim, std::string stageUrl);
// Asks whether to open the chest of that island and, on YES, submits the chest's mission.
engine::IEnumerator OpenChest(engine::Ref<IL_StageSelect_3DMap_IslandRoot> island);

}  // namespace eventmap
