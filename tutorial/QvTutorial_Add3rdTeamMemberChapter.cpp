/*
 * Runs one scripted tutorial chapter as a coroutine. Each step is built, kept in a local and
 * yielded, so the next step is built only once the chapter resumes. Full-screen steps carry spoken
 * lines, while button steps name a button by id and reference kind. Direct calls into the chapter
 * actions sit between steps where the lobby itself has to change before the next button is pointed
 * at.
 */
#include "tutorial/QvTutorial_Add3rdTeamMemberChapter.h"

#include "engine/object/Transform.h"
#include "ui/tutorial/QvTutorialCUIButtonRef.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "tutorial/QvTutorialChapterActions.h"
#include "ui/views/CUnitThumbView.h"

CLIENT_REGISTER_COMPONENT(QvTutorial_Add3rdTeamMemberChapter);

engine::IEnumerator QvTutorial_Add3rdTeamMemberChapter::DoHardcodedConcreteChapterLogic() {
  using E = EyeExpression;
  using M = MouthExpression;
  using B = BodyExpression;
  qv_tutorial_actions::ResetLobby();
  // One row per spoken line. The rows are filled by position, so reordering these fields means
  // reordering both tables below.
  struct Line {
    const char* id;
    float wait;
    float darken;
    E eye;
    M mouth;
    B body;
  };
  // The table lives in the coroutine's frame, so the loop's reference into it stays valid across
  // each yield. Only the first row has a non-zero wait and darken; the later rows follow on with
  // both at zero.
  const Line welcome[] = {
      {"Dialog_00100", 1.0f, 0.25f, E::BigEye, M::OMouth, B::Default},
      {"Dialog_00200", 0.0f, 0.0f, E::Happy, M::BigSmile, B::Default},
      {"Dialog_00300", 0.0f, 0.0f, E::BigEye, M::SmallSmile, B::Default},
      {"Dialog_00400", 0.0f, 0.0f, E::BigEye, M::BigSmile, B::Default},
      {"Dialog_00500", 0.0f, 0.0f, E::BigEye, M::OMouth, B::Default},
      {"Dialog_00600", 0.0f, 0.0f, E::BigEye, M::SmallSmile, B::Default},
      {"Dialog_00700", 0.0f, 0.0f, E::BigEye, M::BigSmile, B::Default},
  };
  for (const Line& line : welcome) {
    auto step = FullScreenBlockClick(Param(line.id, line.wait, line.darken, line.eye, line.mouth, line.body));
    co_yield step;
  }

  // The template argument is part of the lookup: an id registered under another reference kind is
  // not found, so id and kind must be changed together.
  auto step8 = ButtonBlockClick<QvTutorialCUIButtonRef>("TeamTab", Param("Dialog_00800"));
  co_yield step8;
  qv_tutorial_actions::TeamZero();
  auto step9 = ButtonBlockClick<QvTutorialCUIButtonRef>("TeamButton", Param("Dialog_00900"));
  co_yield step9;

  const Line team[] = {
      {"Dialog_01000", 0.5f, 0.25f, E::BigEye, M::SmallSmile, B::Default},
      {"Dialog_01100", 0.0f, 0.0f, E::BigEye, M::BigSmile, B::Default},
      {"Dialog_01200", 0.0f, 0.0f, E::BigEye, M::OMouth, B::HandTouchFace},
      {"Dialog_01300", 0.0f, 0.0f, E::Happy, M::BigSmile, B::Default},
  };
  for (const Line& line : team) {
    auto step = FullScreenBlockClick(Param(line.id, line.wait, line.darken, line.eye, line.mouth, line.body));
    co_yield step;
  }

  // Both numbers in the id count from zero: 0 is the first team and 2 its third place.
  auto step14 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("TeamUnitThumb_0_2", Param("Dialog_01400"));
  co_yield step14;
  // The copy of the unit button shows a full stamina bar; the real button keeps its own.
  ProcessParam unit = Param("Dialog_01500");
  // Receives the root of the copied button. A null root or a copy without thumb views is left
  // alone; otherwise the search includes inactive children and changes the first view found.
  unit.injectActionToClonedButtonGORoot = [](engine::Transform* root) {
    if (!root) return;
    auto thumbs = root->gameObject()->GetComponentsInChildren<CUnitThumbView>(true);
    if (!thumbs.empty()) thumbs.front()->SetStaminaNumber(100);
  };
  // The hook has to be set on the parameters before they are passed here. Item 3 is the fourth
  // entry, counting from zero.
  auto step15 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("TeamUnitItem_3", unit);
  co_yield step15;
  auto step16 = FullScreenBlockClick(Param("Dialog_01600", 0.25f, 0.25f, E::Happy, M::BigSmile));
  co_yield step16;
  auto step17 = ButtonBlockClick<QvTutorialCUIButtonRef>("TopLeftExit", Param("Dialog_01700", 0.0f, 0.0f));
  co_yield step17;
  // The same id is pressed twice in a row, one step for each press on the way out of the team
  // pages.
  auto step18 = ButtonBlockClick<QvTutorialCUIButtonRef>("TopLeftExit", Param("Dialog_01800"));
  co_yield step18;

  qv_tutorial_actions::OpenMenu();
  auto step19 = ButtonBlockClick<QvTutorialCUIButtonRef>("StageSelectTab", Param("Dialog_01900"));
  co_yield step19;
  auto step20 = ButtonBlockClick<QvTutorialCUIButtonRef>("chaptersItem-_Chapter_1", Param("Dialog_02000", 0.5f));
  co_yield step20;
  // The stage lists register their buttons with this reference kind.
  auto step21 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("StageSelectButtons-_Stage_c01s01n", Param("Dialog_02100", 0.5f));
  co_yield step21;
  auto step22 = FullScreenBlockClick(Param("Dialog_02200", 0.5f));
  co_yield step22;
  auto step23 = ButtonBlockClick<QvTutorialCUIButtonRef>("BattleStartButton", Param("Dialog_02300", 0.0f, 0.0f, E::Happy, M::BigSmile));
  co_yield step23;
  // With no dialogue id the button is pointed at without a spoken line. The coroutine ends after
  // this press.
  auto step24 = ButtonBlockClick<QvTutorialCUIButtonRef>("BattleRealGOButton", Param(std::nullopt, 0.0f, 0.5f));
  co_yield step24;
}
