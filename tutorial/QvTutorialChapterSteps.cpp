/*
 * Building blocks that chapter scripts combine with the steps of QvTutorialChapterLogic: waiting
 * on a condition, checking and changing the first team, collecting a crafted weapon and the drag
 * that installs it. The waits poll once per frame and arm the manager's skip check meanwhile, so a
 * condition that never comes true doesn't trap the player. Player data is read through
 * CGlobalManager, and its absence gives zero, false or an early return. What the drag step holds
 * is released by a destructor, which also covers a chapter that is skipped.
 */
#include "tutorial/QvTutorialChapterSteps.h"

#include <memory>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/tasks/CB_Coroutine.h"
#include "engine/object/Object.h"
#include "graphics/framerate/Qv_Force60FpsWhenNeeded.h"
#include "net/CGameServer.h"
#include "net/CGameServer_TeamFormation.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CTeamFormation.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "player/CPlayerInfo_CWeaponInventory.h"
#include "tutorial/QvInputAreaDarkenBlockWithHole.h"
#include "tutorial/QvInputAreaDarkenBlocker.h"
#include "ui/tutorial/QvTutorialButtonRef.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "tutorial/QvTutorialDragLineController.h"
#include "tutorial/QvTutorialMasterManager.h"

namespace qv_tutorial_steps {

namespace {

void ArmSkip(bool armed) {
  if (QvTutorialMasterManager* manager = QvTutorialMasterManager::Instance()) {
    if (armed)
      manager->EnableEarlyExitChecking();
    else
      manager->DisableEarlyExitChecking();
  }
}

// Sends the whole local formation, as the team page does when the player leaves it.
engine::IEnumerator UploadTeams(std::vector<CPlayerInfo::CTeamFormation::TeamFormationInfo> teams) {
  // The teams are taken by value because this coroutine outlives the function that starts it.
  // Without a server it ends quietly and only the local change remains.
  CGameServer* server = CGlobalManager::GameServer();
  if (!server) co_return;
  auto request = server->TeamFormation()->API_Update();
  co_yield request->Request(std::move(teams));
}

// What the drag install holds while it waits; given back however the step ends, a skip included.
struct DragInstallHold {
  engine::Ref<QvTutorialDragLineController> line;
  // Set only after the 60 FPS request was made, so the destructor never withdraws a request that
  // this hold didn't make.
  bool forcing = false;
  ~DragInstallHold() {
    if (forcing) Qv_Force60FpsWhenNeeded::Instance().SetOnOffForceAlways60FPS(false, "CraftedSwordWeaponInstalling");
    if (QvTutorialDragLineController* shown = line.Get()) engine::Object::Destroy(shown->gameObject());
    if (QvInputAreaDarkenBlockWithHole* hole = QvInputAreaDarkenBlockWithHole::Instance()) hole->ClearAll();
  }
};

}  // namespace

// Must be paired with Lower: the raised state stays until it is reset, as CollectCraftedWeapon
// does round its message box step.
void Raise() {
  if (QvTutorialMasterManager* manager = QvTutorialMasterManager::Instance()) manager->SetHigherThanMessageBox(true);
}

void Lower() {
  if (QvTutorialMasterManager* manager = QvTutorialMasterManager::Instance()) manager->SetHigherThanMessageBox(false);
}

engine::IEnumerator Until(std::function<bool()> condition) {
  // A condition that already holds ends the step without waiting a frame or touching the skip
  // check. The condition is called once per frame after that, so it should be cheap and free of
  // side effects.
  if (condition()) co_return;
  ArmSkip(true);
  while (!condition()) co_yield nullptr;
  ArmSkip(false);
}

int32_t GetAllWeaponCount() {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  return info ? static_cast<int32_t>(info->WeaponInventory()->GetAllWeapons(true).size()) : 0;
}

// Teams refer to their units by inventory id, so the unit id is first resolved to the owned unit.
// A unit the player doesn't own is in no team. Empty teams and empty places are stepped over.
bool IsTeamMember(const std::string& unitId) {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  if (!info) return false;
  auto unit = info->UnitInventory()->GetUnitByUnitId(unitId, true);
  if (!unit) return false;
  const std::string invId = unit->InvId();
  for (const auto& team : info->TeamFormation()->GetAllTeam()) {
    if (!team) continue;
    for (const auto& place : team->Units)
      if (place && place->UnitInvId == invId) return true;
  }
  return false;
}

void PutUnitIntoFirstTeamFirstPlace(const std::string& unitId) {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  auto team = info ? info->TeamFormation()->GetTeam(0) : nullptr;
  auto unit = info ? info->UnitInventory()->GetUnitByUnitId(unitId, true) : nullptr;
  // Everything is checked before the first write, so a failure leaves the team untouched instead
  // of half changed.
  if (!team || team->Units.empty() || !team->Units[0] || !unit) {
    CLog::Error("Tutorial: the first team or the unit " + unitId + " is missing; the team is left as it is");
    return;
  }
  team->Units[0]->UnitInvId = unit->InvId();
  info->TeamFormation()->SetTeam(*team);
  // The server keeps the player's teams: a change made here alone would be undone by the next
  // fetch of the formation, and the lesson's unit would leave the team it was put in.
  std::vector<CPlayerInfo::CTeamFormation::TeamFormationInfo> saved;
  if (auto record = info->TeamFormation()->GetRawData()) saved = record->Teams;
  // Runs on its own: this function returns before the upload is done, and the script doesn't wait
  // for the reply.
  CB_Coroutine::StartNewCoroutine(UploadTeams(std::move(saved)));
}

// Repeats the collection until a weapon arrives. The count must be taken by the caller before the
// weapon is collected; with 3 owned at the start, the step ends when the inventory holds exactly
// 4. A message box instead means a refusal: the player is led to its OK button and then back to
// ForgeGetButton, with the 6 second wait again.
engine::IEnumerator CollectCraftedWeapon(QvTutorialChapterLogic& chapter, int32_t originalSwordCountOwned) {
  using E = QvTutorialChapterLogic::EyeExpression;
  using M = QvTutorialChapterLogic::MouthExpression;
  using B = QvTutorialChapterLogic::BodyExpression;
  while (true) {
    auto get = chapter.ButtonBlockClick<QvTutorialCUIUGUIButtonRef>(
        "ForgeGetButton", QvTutorialChapterLogic::Param("Dialog_01200", 6.0f, 0.25f, E::BigEye, M::OMouth, B::HandTouchFace));
    co_yield get;
    // The button step cleared the blocker when it ended, so input is blocked again while the
    // result is pending.
    if (QvInputAreaDarkenBlocker* blocker = QvInputAreaDarkenBlocker::Instance()) blocker->SetToFullScreenInputBlockNow(0.35f);
    // A refusal that shows no box would hold the player here: the skip question stays in reach.
    ArmSkip(true);
    bool refused = false;
    while (true) {
      if (GetAllWeaponCount() == originalSwordCountOwned + 1) {
        CLog::Debug("go into __Can get weapon path__");
        break;
      }
      if (QvTutorialChapterLogic::isButtonReady<QvTutorialButtonRef>("MessageBoxOK")) {
        CLog::Debug("go into __Can't get weapon path__");
        refused = true;
        break;
      }
      co_yield nullptr;
    }
    ArmSkip(false);
    if (QvInputAreaDarkenBlocker* blocker = QvInputAreaDarkenBlocker::Instance()) blocker->ClearAll();
    if (!refused) co_return;
    // Raised only for this step, so that the hints and the copied OK button stand above the
    // message box they point at.
    Raise();
    auto ok = chapter.ButtonBlockClick<QvTutorialCUIUGUIButtonRef>(
        "MessageBoxOK", QvTutorialChapterLogic::Param("Dialog_01300", 0.5f, 0.25f, E::EyeGlass, M::OMouth, B::HandTouchFace));
    co_yield ok;
    Lower();
  }
}

engine::IEnumerator DragInstallWeapon(QvTutorialChapterLogic& chapter, float darkenUsage, engine::Vector2 from,
                                      engine::Vector2 to) {
  // A full-width band of the 1920 x 1080 layout, from (-960, -315) to (960, 360).
  const engine::Rect band(-960.0f, -315.0f, 1920.0f, 675.0f);
  if (QvInputAreaDarkenBlockWithHole* hole = QvInputAreaDarkenBlockWithHole::Instance()) {
    // Input is blocked outside the band first and the darkening follows, so the player can't press
    // elsewhere while the screen fades.
    hole->StartBlockExceptHoleNow(band);
    hole->TweenToDarkenScreen(1.0f, darkenUsage);
  }
  // Lives in the coroutine's frame, so dropping the coroutine during the wait below also runs the
  // destructor that removes the line, the frame rate request and the hole.
  auto hold = std::make_shared<DragInstallHold>();
  hold->line = engine::Ref<QvTutorialDragLineController>(chapter.SpawnDraglineGO(from, to));
  Qv_Force60FpsWhenNeeded::Instance().SetOnOffForceAlways60FPS(true, "CraftedSwordWeaponInstalling");
  hold->forcing = true;
  auto installed = Until([] { return QvTutorialChapterLogic::isMessageReceived("CraftedSwordWeaponInstalled"); });
  co_yield installed;
  // Releases everything at once when the weapon is installed, without waiting for the coroutine's
  // frame to be destroyed.
  hold.reset();
}

}  // namespace qv_tutorial_steps
