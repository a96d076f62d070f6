/*
 * Leads a player from the reset lobby to the start of the first stage, one yielded step at a time,
 * so a step begins after the one before it has ended. The naming part is a branch: an account with
 * the default name gets the question, the name box, the role report and one extra line, while
 * others go straight to the tour. The tour and the stamina lines share one box that decides where
 * the dialog stands. From the menu on, each press opens the page on which the next button is
 * looked for, so the order of the steps follows the page path.
 */
#include "tutorial/QvTutorialV2_EnterStage.h"

#include <memory>

#include "core/app/CGlobalManager.h"
#include "core/cson/CSON.h"
#include "core/device/CPlayerPrefs.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "publish/kits/CPublishManager.h"
#include "publish/kits/IPublishKit.h"
#include "ui/tutorial/QvTutorialCUIButtonRef.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "tutorial/QvTutorialChapterActions.h"
#include "tutorial/QvTutorialMasterManager.h"

CLIENT_REGISTER_COMPONENT(QvTutorialV2_EnterStage);

namespace {

// Reports the role creation to the publish kit, once per player.
void ReportCreatedRoleOnce() {
  // A missing entry reads as false and so counts as not yet reported.
  if (CPlayerPrefs::GetPlayerPrefs("Analytics", "CreatedRole", false)) return;
  CPublishManager* publish = CGlobalManager::Publish();
  std::shared_ptr<IPublishKit> kit = publish ? publish->GetPublishKit() : nullptr;
  // Without a kit the method leaves before the flag is written, so a later call can still send the
  // report.
  if (!kit) return;
  CSON::CSONPtr parameters = CSON::New();
  parameters->SetString("create_time", kit->GetPropString("time"));
  kit->OnCreateRole(parameters);
  // Written after the kit has been called; written earlier, it would mark a role as reported that
  // had not been handed over.
  CPlayerPrefs::SetPlayerPrefs("Analytics", "CreatedRole", true);
}

}  // namespace

engine::IEnumerator QvTutorialV2_EnterStage::DoHardcodedConcreteChapterLogic() {
  using E = EyeExpression;
  using M = MouthExpression;
  using B = BodyExpression;
  qv_tutorial_actions::ResetLobby();
  auto step1 = FullScreenBlockClick(Param("Dialog_00100", 1.0f, 0.25f, E::BigEye, M::BigSmile));
  co_yield step1;
  auto step2 = FullScreenBlockClick(Param("Dialog_00200", 0.0f, 0.0f, E::Happy));
  co_yield step2;

  // The tour's lines stand against a small box above and right of the centre.
  QvTutorialBounds dontBlockArea;
  dontBlockArea.center = {200.0f, 200.0f, 0.0f};
  dontBlockArea.extents = {0.5f, 0.5f, 0.5f};
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  // Read once, before the name box can change the answer. A missing player counts as named, which
  // also keeps the branch below from using a null pointer.
  const bool unnamed = player && player->AccountInfo()->IsPlayerNameDefault();
  if (unnamed) {
    auto step3 = FullScreenBlockClick(Param("Dialog_00300", 0.0f, 0.0f, E::BigEye, M::OMouth));
    co_yield step3;
    // The name box answers true once the new name has been handled; the skip question stays
    // within reach should the box never come.
    auto namingFinished = std::make_shared<bool>(false);
    // The callback holds its own share of the flag, so it can still write to it if the box answers
    // after this coroutine has been destroyed. An answer of false leaves the loop below waiting.
    player->RenameAccountNameWithUI([namingFinished](bool done) { *namingFinished = done; });
    if (QvTutorialMasterManager* manager = QvTutorialMasterManager::Instance()) manager->EnableEarlyExitChecking();
    while (!*namingFinished) co_yield nullptr;
    // The manager is looked up again because frames have passed in the loop and the earlier
    // pointer may no longer hold.
    if (QvTutorialMasterManager* manager = QvTutorialMasterManager::Instance()) manager->DisableEarlyExitChecking();

    // Reached after the naming has finished, so a player who arrives with a name is not reported
    // from here.
    ReportCreatedRoleOnce();
    ProcessParam named = Param("Dialog_00400", 0.0f, 0.0f, E::BigEye, M::BigSmile, B::HandTouchFace);
    named.bounds = dontBlockArea;
    auto step5 = FullScreenBlockClick(named);
    co_yield step5;
  }

  struct Line {
    const char* id;
    EyeExpression eye;
    MouthExpression mouth;
    BodyExpression body;
  };
  const Line tour[] = {
      {"Dialog_00500", E::BigEye, M::OMouth, B::Default},
      {"Dialog_00600", E::BigEye, M::SmallSmile, B::Default},
      {"Dialog_00700", E::EyeGlass, M::BigSmile, B::HandTouchFace},
      {"Dialog_00800", E::BigEye, M::SmallSmile, B::Default},
      {"Dialog_00900", E::Happy, M::BigSmile, B::HandTouchFace},
  };
  // Five entries give five clicks, from Dialog_00500 to Dialog_00900. The step lives in the loop
  // body and stays alive across its yield, so a line is finished before the next is built.
  for (const Line& line : tour) {
    ProcessParam talk = Param(line.id, 0.0f, 0.0f, line.eye, line.mouth, line.body);
    talk.bounds = dontBlockArea;
    auto step = FullScreenBlockClick(talk);
    co_yield step;
  }

  qv_tutorial_actions::OpenMenu();
  auto step11 = ButtonBlockClick<QvTutorialCUIButtonRef>("StageSelectTab", Param("Dialog_01900"));
  co_yield step11;
  auto step12 = ButtonBlockClick<QvTutorialCUIButtonRef>("chaptersItem-_Chapter_1", Param("Dialog_02000", 0.5f));
  co_yield step12;
  // Scrolled before the stage button is highlighted; moving the list afterwards would shift the
  // button away from its highlight.
  qv_tutorial_actions::ScrollStageList(0.0f);
  auto step13 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("StageSelectButtons-_Stage_c01s01n", Param("Dialog_02100", 0.5f));
  co_yield step13;
  auto step14 = FullScreenBlockClick(Param("Dialog_02200", 0.5f, 0.25f, E::BigEye, M::BigSmile, B::HandTouchFace));
  co_yield step14;
  auto step15 = ButtonBlockClick<QvTutorialCUIButtonRef>("BattleStartButton", Param(std::nullopt, 0.0f, 0.0f));
  co_yield step15;

  // The stamina lines come after BattleStartButton has opened the team page, and they stand at the
  // same place as the tour's lines.
  QvTutorialBounds dontBlockArea2 = dontBlockArea;
  ProcessParam stamina = Param("StaminaDialog_00100", 0.0f, 0.0f, E::Happy, M::BigSmile);
  stamina.bounds = dontBlockArea2;
  auto step16 = FullScreenBlockClick(stamina);
  co_yield step16;
  ProcessParam spare = Param("StaminaDialog_00500", 0.0f, 0.0f);
  spare.bounds = dontBlockArea2;
  auto step17 = FullScreenBlockClick(spare);
  co_yield step17;
  auto step18 = ButtonBlockClick<QvTutorialCUIButtonRef>("BattleRealGOButton", Param("StaminaDialog_00600", 0.0f, 0.5f));
  co_yield step18;
}
