/*
 * Leads a new player from the lobby's home to the go button in one coroutine. Lines that differ
 * only in text, timing and face come from tables turned into ProcessParam one row at a time; the
 * button steps are written out singly. Between the two tables the chapter stops for the naming and
 * then reports the role. From the menu onwards order matters, since each press passed on opens the
 * page that holds the next button.
 */
#include "tutorial/QvTutorial_EnterStage.h"

#include <memory>

#include "core/cson/CSON.h"
#include "core/app/CGlobalManager.h"
#include "player/CPlayerInfo.h"
#include "publish/kits/CPublishManager.h"
#include "publish/kits/IPublishKit.h"
#include "ui/tutorial/QvTutorialCUIButtonRef.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "tutorial/QvTutorialChapterActions.h"
#include "tutorial/QvTutorialMasterManager.h"

CLIENT_REGISTER_COMPONENT(QvTutorial_EnterStage);

namespace {

struct EnterStageLine {
  const char* id;
  float wait;
  float darken;
  QvTutorialChapterLogic::EyeExpression eye;
  QvTutorialChapterLogic::MouthExpression mouth;
  QvTutorialChapterLogic::BodyExpression body;
};

// The id is copied into a std::string, so the returned parameters do not depend on the table row.
QvTutorialChapterLogic::ProcessParam EnterStageParam(const EnterStageLine& line) {
  QvTutorialChapterLogic::ProcessParam param;
  param.DialogMessageID = std::string(line.id);
  param.waitBeforeDarken = line.wait;
  param.darkenDuration = line.darken;
  param.eyeExpression = line.eye;
  param.mouthExpression = line.mouth;
  param.bodyExpression = line.body;
  return param;
}

}  // namespace

engine::IEnumerator QvTutorial_EnterStage::DoHardcodedConcreteChapterLogic() {
  using E = EyeExpression;
  using M = MouthExpression;
  using B = BodyExpression;
  // The player may start on another page with the menu closed, so the lobby is put back on its
  // home before the first line.
  qv_tutorial_actions::ResetLobby();
  const EnterStageLine welcome[] = {
      {"Dialog_00100", 1.0f, 0.25f, E::BigEye, M::BigSmile, B::Default},
      {"Dialog_00200", 0.0f, 0.0f, E::Happy, M::SmallSmile, B::Default},
      {"Dialog_00300", 0.0f, 0.0f, E::BigEye, M::OMouth, B::Default},
  };
  for (const EnterStageLine& line : welcome) {
    auto step = FullScreenBlockClick(EnterStageParam(line));
    co_yield step;
  }

  // The name box answers true once the new name has been handled; the chapter waits for that,
  // with the skip question within reach should the box never come.
  auto namingFinished = std::make_shared<bool>(false);
  // The callback holds its own share of the flag, so an answer that arrives after the chapter has
  // been ended early still writes to live memory. An answer of false leaves the wait running.
  if (CPlayerInfo* player = CGlobalManager::PlayerInfo())
    player->RenameAccountNameWithUI([namingFinished](bool done) { *namingFinished = done; });
  // Early exit is allowed just for the wait, which checks the flag once per resume. If the answer
  // has already come, the loop is passed without a yield.
  if (QvTutorialMasterManager* manager = QvTutorialMasterManager::Instance()) manager->EnableEarlyExitChecking();
  while (!*namingFinished) co_yield nullptr;
  if (QvTutorialMasterManager* manager = QvTutorialMasterManager::Instance()) manager->DisableEarlyExitChecking();

  CPublishManager* publish = CGlobalManager::Publish();
  // Reported after the wait so that the name is already handled. The parameters are empty, and
  // without a publish manager or a kit the report is skipped.
  if (std::shared_ptr<IPublishKit> kit = publish ? publish->GetPublishKit() : nullptr) kit->OnCreateRole(CSON::New());

  const EnterStageLine tour[] = {
      {"Dialog_00400", 0.0f, 0.0f, E::BigEye, M::BigSmile, B::HandTouchFace},
      {"Dialog_00500", 0.0f, 0.0f, E::BigEye, M::OMouth, B::Default},
      {"Dialog_00600", 0.0f, 0.0f, E::BigEye, M::SmallSmile, B::Default},
      {"Dialog_00700", 0.0f, 0.0f, E::EyeGlass, M::BigSmile, B::HandTouchFace},
      {"Dialog_00800", 0.0f, 0.0f, E::BigEye, M::SmallSmile, B::Default},
      {"Dialog_00900", 0.0f, 0.0f, E::Happy, M::BigSmile, B::HandTouchFace},
  };
  for (const EnterStageLine& line : tour) {
    auto step = FullScreenBlockClick(EnterStageParam(line));
    co_yield step;
  }

  // The menu has to be open before the next step, because the stage tab it highlights sits there.
  qv_tutorial_actions::OpenMenu();
  ProcessParam tab;
  tab.DialogMessageID = "Dialog_01900";
  auto step11 = ButtonBlockClick<QvTutorialCUIButtonRef>("StageSelectTab", tab);
  co_yield step11;

  ProcessParam chapter;
  chapter.DialogMessageID = "Dialog_02000";
  chapter.waitBeforeDarken = 0.5f;
  auto step12 = ButtonBlockClick<QvTutorialCUIButtonRef>("chaptersItem-_Chapter_1", chapter);
  co_yield step12;

  // The stage lists register their buttons with this reference kind.
  qv_tutorial_actions::ScrollStageList(0.0f);
  // The id below must equal the ID the stage's button carries, or the step goes on waiting for it.
  ProcessParam stage;
  stage.DialogMessageID = "Dialog_02100";
  stage.waitBeforeDarken = 0.5f;
  auto step13 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("StageSelectButtons-_Stage_c01s01n", stage);
  co_yield step13;

  ProcessParam detail;
  detail.DialogMessageID = "Dialog_02200";
  detail.waitBeforeDarken = 0.5f;
  detail.mouthExpression = MouthExpression::BigSmile;
  detail.bodyExpression = BodyExpression::HandTouchFace;
  auto step14 = FullScreenBlockClick(detail);
  co_yield step14;

  // No DialogMessageID is set here or in the next step, so the button is highlighted without a
  // spoken line.
  ProcessParam start;
  start.waitBeforeDarken = 0.0f;
  start.darkenDuration = 0.0f;
  auto step15 = ButtonBlockClick<QvTutorialCUIButtonRef>("BattleStartButton", start);
  co_yield step15;

  ProcessParam go;
  go.waitBeforeDarken = 0.0f;
  go.darkenDuration = 0.5f;
  // Once this press ends the step the coroutine runs out, which finishes the chapter.
  auto step16 = ButtonBlockClick<QvTutorialCUIButtonRef>("BattleRealGOButton", go);
  co_yield step16;
}
