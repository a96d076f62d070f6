// The battle lessons' tells over the shipped battle HUD: which presses each lets through, what a
// refused press costs the card, how the guides end, and where the end-turn hint sits.
#include "tutorial/battle/CB_Tutorial.h"

#include <gtest/gtest.h>

#include "battle/actions/CB_ActionContainer.h"
#include "battle/core/CB_WorldData_True.h"
#include "battle/core/SampleBattleTestSupport.h"
#include "battle/hud/HudTestSupport.h"
#include "battle/input/CBUI_CardBar.h"
#include "battle/modes/CB_FieldBuff_Wave.h"
#include "battle/units/CB_UnitObject.h"
#include "battle/views/CB_UnitView.h"
#include "core/tasks/CB_Coroutine.h"
#include "engine/assets/ObjectTemplate.h"
#include "tutorial/QvTutorial2DRingHintParticleController.h"
#include "tutorial/QvTutorialDragLineController.h"
#include "services/CPlayerSetting_GameSetting.h"
#include "engine/base/Debug.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/Text.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/IUI_AtlasSpriteAssigner.h"
#include "ui/widgets/IUI_Button.h"

namespace {

using EndMode = CBUI_EndTurnButton::EMode;

// Fixture for the tests below: a sample battle with the shipped HUD, two Player1 units of which
// the first has the turn, and a live copy of the lesson's widget template. A test starts a tell or
// a dialog as a coroutine on host, plays the player's input by calling the card, button or view
// entry points directly, then steps frames and looks at the widgets.
class BattleTutorialTest : public battletest::SampleBattleFixture {
 protected:
  void SetUp() override {
    SampleBattleFixture::SetUp();
    // The battle's step scheduler, which shows an action's consequences in order.
    if (!CB_Coroutine::Instance()) engine::GameObject::Create("Queue")->AddComponent<CB_Coroutine>();
    hud = hudtest::MakeShippedHud();
    ASSERT_TRUE(hud);
    Step();
    bar = CBUI_CardBar::Instance();
    panel = CBUI_PlayerTurnPanel::Instance();
    button = CBUI_EndTurnButton::Instance();
    ASSERT_TRUE(bar && panel && button && panel->SkillCard);
    ASSERT_FALSE(bar->GetAllCard().empty());
    handCard = bar->GetAllCard().front().Get();
    unit = SpawnRow("_Unit_Aria", EB_Team::Player1, 0);
    other = SpawnRow("_Unit_Aria", EB_Team::Player1, 1);
    ASSERT_TRUE(unit && other);
    // The turn belongs to unit from here on. The end-turn tell runs until this id changes, so
    // tests end that tell by writing other's id here.
    manager->TrueWorldData()->m_currentUnitId = unit->m_id;

    // The widgets as the lesson's template ships them, read through the template reader.
    const std::string file = std::string(CLIENT_SOURCE_DIR) + "/content/bundles/ui_battle/_BattleTutorial.template.yaml";
    std::string error;
    auto tpl = engine::ObjectTemplate::Parse("_BattleTutorial", battletest::ReadFile(file), file, error);
    ASSERT_TRUE(tpl) << error;
    engine::GameObject* root = tpl->Instantiate();
    ASSERT_TRUE(root);
    tutorial = root->GetComponent<CB_Tutorial>();
    ASSERT_TRUE(tutorial && tutorial->UseCard && tutorial->Move && tutorial->Hand && tutorial->FocusRing &&
                tutorial->Dialog && tutorial->Tips && tutorial->Arrow && tutorial->BlackScreen);
    dialog = tutorial->Dialog.Get();
    ASSERT_TRUE(dialog->Dialog && dialog->Text && dialog->Icon && dialog->NextBtn && dialog->SkipBtnSmall &&
                dialog->SkipBtnFullScreen && dialog->Animator);
    useCard = tutorial->UseCard.Get();
    move = tutorial->Move.Get();
    hand = tutorial->Hand.Get();
    ring = tutorial->FocusRing.Get();
    // The move guide's hand and ring must be the very objects the manager holds, because the tests
    // watch the hand through one pointer whichever guide drives it. Two entries in Hand match the
    // two pointing directions, which serve as the index: 0 up, 1 down.
    ASSERT_TRUE(useCard->Block && useCard->dragLine && move->Block && move->Hand.Get() == hand &&
                move->FocusRing.Get() == ring && ring->Ring && hand->Hand.size() == 2u);
    host = engine::GameObject::Create("Lesson")->AddComponent<LessonHost>();
    // Gives the new widgets a frame before a test touches them, so their own start is behind them.
    // The last test builds a second copy of the template to cover the case without this frame.
    Step();
  }
  void TearDown() override {
    // The scale setting is static and outlives the fixture. The end-turn hint test leaves it
    // reduced after its last case, and without this reset the tests after it would run with
    // offsets multiplied by 0.64.
    CPlayerSetting_GameSetting::ReduceUIScale(false);
    SampleBattleFixture::TearDown();
  }

  // An empty component whose one job is to own the coroutines, the way a lesson script would own
  // them.
  class LessonHost : public engine::MonoBehaviour {};
  // Starts the task and steps one frame, so the tell has its hooks in place before the caller
  // presses anything. The returned handle tells later whether the tell has ended.
  engine::Coroutine Run(engine::IEnumerator task) {
    engine::Coroutine c = host->StartCoroutine(std::move(task));
    Step();
    return c;
  }
  // What a performed unit action tells the views, then the battle's queued presentation.
  void PerformAction(CB_FieldBuffView* view) {
    // Drains the view's handler by hand instead of starting it as a coroutine, so whatever it sets
    // at once is in place when the loop ends. What it queued for the battle's scheduler still
    // needs the frames stepped below.
    for (auto task = view->BaseOnAfterAnyUnitAction(unit, nullptr); task.MoveNext();) {
    }
    StepFrames(3);
  }

  engine::GameObject* hud = nullptr;
  CBUI_CardBar* bar = nullptr;
  CBUI_PlayerTurnPanel* panel = nullptr;
  CBUI_EndTurnButton* button = nullptr;
  CBUI_Card* handCard = nullptr;
  std::shared_ptr<CB_UnitObject> unit, other;
  CB_Tutorial* tutorial = nullptr;
  CB_Tutorial_UseCard* useCard = nullptr;
  CB_Tutorial_Move* move = nullptr;
  CB_Tutorial_Hand* hand = nullptr;
  CB_Tutorial_FocusRing* ring = nullptr;
  CB_Tutorial_Dialog* dialog = nullptr;
  LessonHost* host = nullptr;
  // Raised by the error callback through the captured this. It has to be zeroed before each tell
  // and again before the check that no hook is left, or earlier refusals would be counted twice.
  int errors = 0;
};

// Which presses a running tell lets through; every refused one reaches the lesson's callback once.
TEST_F(BattleTutorialTest, EachTellLetsThroughOnlyItsOwnInput) {
  enum class Tell { UseCard, UseSkill, Move, EndTurn };
  struct Case {
    Tell tell;
    bool handPress, handRelease, handLeave, skillPress;
    // WAIT, MOVE_CONFIRM, END
    bool wait, confirm, end;
  };
  // True means the press gets through. The false cells of a row are the errors it must raise:
  // UseCard refuses the skill press, WAIT and END, so 3; UseSkill and Move refuse 5 each; EndTurn
  // refuses the three hand card events, so 3.
  const Case cases[] = {
      {Tell::UseCard, true, true, true, false, false, true, false},
      {Tell::UseSkill, false, false, false, true, false, true, false},
      {Tell::Move, false, false, false, true, false, true, false},
      {Tell::EndTurn, false, false, false, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.tell));
    errors = 0;
    auto onError = [this] { ++errors; };
    engine::Coroutine running;
    switch (c.tell) {
      // The container id 7 need not belong to a card in the hand here. The test looks at which
      // kinds of press pass, and the id matters for where the line is drawn.
      case Tell::UseCard: running = Run(useCard->TellUseCard(other, 7, onError)); break;
      case Tell::UseSkill: running = Run(useCard->TellUseSkill(other, onError)); break;
      case Tell::Move: running = Run(move->TellMove(unit, CGridVector{}, onError)); break;
      case Tell::EndTurn: running = Run(tutorial->TellEndTurn(onError)); break;
    }
    int refused = 0;
    auto expect = [&](bool got, bool allowed) {
      EXPECT_EQ(got, allowed);
      if (!allowed) ++refused;
    };
    expect(handCard->OnMouseDownEvent.Invoke(handCard), c.handPress);
    expect(handCard->OnMouseUpEvent.Invoke(handCard), c.handRelease);
    expect(handCard->OnMouseExitEvent.Invoke(handCard), c.handLeave);
    expect(panel->SkillCard->OnMouseDownEvent.Invoke(panel->SkillCard.Get()), c.skillPress);
    for (auto [mode, allowed] : {std::pair{EndMode::WAIT, c.wait}, {EndMode::MOVE_CONFIRM, c.confirm}, {EndMode::END, c.end}}) {
      // The button hands its current mode to the listeners, so the mode has to be set before the
      // press.
      button->Mode(mode);
      // A probe behind the tell's listener hears the press only when the tell let it through.
      int vetoed = 0;
      // Must be added after the tell has started, since listeners are asked in order and one that
      // returns false ends the chain. A count of 1 then means the tell let the press through, and
      // 0 means it swallowed it.
      const int32_t probe = button->AddPressListener([&](EndMode) {
        ++vetoed;
        // Stops the press here, so that the battle itself never waits or ends the turn.
        return false;
      });
      button->OnPress();
      // Removed after each mode, because a probe left in place would stop the next press before
      // the new probe hears it. It would also hold a reference to a counter that is gone.
      button->RemovePressListener(probe);
      expect(vetoed == 1, allowed);
    }
    // Compares totals, so a refusal that reports twice or not at all shows up here even when the
    // returned values were right.
    EXPECT_EQ(errors, refused);
    EXPECT_FALSE(running.IsDone());
    // End the tell the way the battle would and check that nothing stays hooked.
    if (c.tell == Tell::EndTurn) {
      // Hands the turn to the other unit for one frame, which is what ends the end-turn tell. The
      // turn then goes back to unit, so the fixture is as it was for whatever runs next.
      manager->TrueWorldData()->m_currentUnitId = other->m_id;
      Step();
      manager->TrueWorldData()->m_currentUnitId = unit->m_id;
    } else {
      // The two guides are different types, so one side is cast to the shared base to give the
      // conditional a common type.
      PerformAction(c.tell == Tell::Move ? static_cast<CB_FieldBuffView*>(move) : useCard);
    }
    EXPECT_TRUE(running.IsDone());
    errors = 0;
    // Both presses are needed to catch a leftover hook. One from UseCard would let the hand card
    // pass and betray itself on the skill card, while one from the other three tells would refuse
    // the hand card.
    EXPECT_TRUE(handCard->OnMouseDownEvent.Invoke(handCard));
    EXPECT_TRUE(panel->SkillCard->OnMouseDownEvent.Invoke(panel->SkillCard.Get()));
    EXPECT_EQ(errors, 0);
  }
}

TEST_F(BattleTutorialTest, TheCardLineHidesWhileACardIsHeldAndComesBackHalfASecondAfterARelease) {
  engine::Coroutine running = Run(useCard->TellUseCard(other, 0, [] {}));
  EXPECT_FALSE(useCard->Block->activeSelf());
  useCard->OnCardMouseDown(handCard);
  EXPECT_FALSE(useCard->tellUseCardFlag);
  EXPECT_FALSE(useCard->dragLine->gameObject()->activeSelf());
  useCard->OnCardMouseUp(handCard);
  // A frame is 16 ms, so 20 frames make 0.32 s, short of the half second. The 15 frames after that
  // bring the total to 0.56 s, by which time the line must be back.
  StepFrames(20);  // 0.32 s
  EXPECT_FALSE(useCard->tellUseCardFlag);
  StepFrames(15);
  EXPECT_TRUE(useCard->tellUseCardFlag);
  // A release followed by a performed action keeps the line away.
  useCard->OnCardMouseDown(handCard);
  useCard->OnCardMouseUp(handCard);
  // Drained without stepping a frame, unlike PerformAction, so the state between the action and
  // its queued presentation can be seen: usingCard is set and Block is up. No time passes after
  // the release either, so the wait to show the line again is still pending.
  for (auto task = useCard->BaseOnAfterAnyUnitAction(unit, nullptr); task.MoveNext();) {
  }
  EXPECT_TRUE(useCard->usingCard);
  EXPECT_TRUE(useCard->Block->activeSelf());
  // 40 frames are 0.64 s, longer than the half-second wait, so a pending wait that had not been
  // cancelled would have raised the flag by now. The same frames let the queued presentation
  // finish, which ends the tell and lowers Block.
  StepFrames(40);
  EXPECT_FALSE(useCard->tellUseCardFlag);
  EXPECT_TRUE(running.IsDone());
  EXPECT_FALSE(useCard->Block->activeSelf());
}

// The card line is drawn only from a card in hand to a target on screen; a guide without its line
// says so each frame and draws nothing.
TEST_F(BattleTutorialTest, TheCardLineStaysDownWithoutItsCardOrLine) {
  engine::Coroutine running = Run(useCard->TellUseCard(other, 987654, [] {}));
  StepFrames(2);
  EXPECT_FALSE(useCard->dragLine->gameObject()->activeSelf()) << "no such card in hand";
  // Keeps a handle to the line so it can be put back before the tell is ended.
  const engine::Ref<QvTutorialDragLineController> line = useCard->dragLine;
  useCard->dragLine = {};
  {
    engine::LogCapture log;
    StepFrames(2);
    // Two frames give exactly two messages: the check runs per frame, and a missing line neither
    // stops the tell nor goes unreported.
    EXPECT_EQ(log.Count(engine::LogType::Error, "CB_Tutorial_UseCard: dragLine null"), 2u);
  }
  useCard->dragLine = line;
  PerformAction(useCard);
  EXPECT_TRUE(running.IsDone());
  engine::LogCapture quiet;
  StepFrames(2);
  EXPECT_EQ(quiet.Count(engine::LogType::Error), 0u) << "nothing is drawn once the tell is over";
}

// The card line is laid out on the HUD canvas the lesson hangs under: its start burst shows over
// the card and its head over the target, wherever the canvas's layout puts the card.
TEST_F(BattleTutorialTest, TheCardLineRunsFromTheCardToTheTargetOnTheScreen) {
  tutorial->transform()->SetParent(hud->transform(), false);
  // The hand card holds the lesson's card, as the lesson deals it.
  handCard->ActionContainer = CB_ActionContainer::Build("_Action_Slash", EWeaponQuality::NORMAL, true);
  ASSERT_TRUE(handCard->ActionContainer);
  // A target with a view on the field, as the lesson's enemy has.
  CB_UnitView::InstallViewFactory();
  const std::shared_ptr<CB_UnitObject> enemy = SpawnRow("_Unit_Aria", EB_Team::Player2, 0);
  IB_UnitView::ViewFactory() = nullptr;
  ASSERT_TRUE(enemy);
  const std::optional<engine::Vector3> target = CB_TutorialUnitUIPosition(enemy.get());
  ASSERT_TRUE(target);
  // Passes the id of the container the hand card was just given, which is how the guide finds the
  // card to start from. With an id that no card holds, as in the test above, the line stays
  // hidden.
  engine::Coroutine running = Run(useCard->TellUseCard(enemy, handCard->ActionContainer->m_id, [] {}));
  StepFrames(2);
  QvTutorialDragLineController* line = useCard->dragLine.Get();
  ASSERT_TRUE(line->gameObject()->activeSelf());
  // Gives the middle of an element's on-screen rectangle, in the same pixels from the bottom left
  // that the expected points use.
  auto shownAt = [](const engine::Transform* t) {
    const auto* rt = dynamic_cast<const engine::RectTransform*>(t);
    const engine::Rect r = engine::CanvasLayout::ScreenRectOf(rt);
    return engine::Vector2{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
  };
  const auto* cardRect = dynamic_cast<const engine::RectTransform*>(handCard->transform());
  ASSERT_TRUE(cardRect);
  const engine::Rect card = engine::CanvasLayout::ScreenRectOf(cardRect);
  // The line starts at the card's pivot, not at its centre. The pivot is a fraction of the size: a
  // card at x 100, 80 wide, with pivot x 0.5 gives 140, and pivot y 0 gives the lower edge.
  const engine::Vector2 cardPivot{card.x + card.width * cardRect->pivot().x, card.y + card.height * cardRect->pivot().y};
  const engine::Vector2 targetOnScreen = CB_TutorialUIToScreen(*target);
  ASSERT_TRUE(line->hitRingPS && line->relaseRingPS && line->arrowHeadRenderer);
  struct End {
    const char* name;
    const engine::Transform* shown;
    engine::Vector2 expected;
  };
  const End ends[] = {
      {"start burst on the card", line->hitRingPS->transform(), cardPivot},
      {"end burst on the target", line->relaseRingPS->transform(), targetOnScreen},
      {"head on the target", line->arrowHeadRenderer.Get(), targetOnScreen},
  };
  for (const End& end : ends) {
    SCOPED_TRACE(end.name);
    const engine::Vector2 at = shownAt(end.shown);
    // One pixel of slack takes up rounding on the way through the canvas layout and the UI layer
    // conversion.
    EXPECT_NEAR(at.x, end.expected.x, 1.0f);
    EXPECT_NEAR(at.y, end.expected.y, 1.0f);
  }
  PerformAction(useCard);
  EXPECT_TRUE(running.IsDone());
}

TEST_F(BattleTutorialTest, ARefusedPressDropsTheCardsHoldAndUnitActionsOutsideATellChangeNothing) {
  Run(move->TellMove(unit, CGridVector{}, [] {}));
  // Goes through the card's whole press path rather than invoking the event alone, because
  // selecting the card is part of that path and the refusal has to undo it.
  handCard->OnCallMouseDown();
  EXPECT_EQ(bar->SelectedCard.Get(), nullptr);
  PerformAction(move);
  EXPECT_TRUE(move->waitMove);
  // The flag stays up after the tell: a later action neither blocks nor restarts anything.
  move->Block->SetActive(false);
  PerformAction(move);
  EXPECT_FALSE(move->Block->activeSelf());
}

TEST_F(BattleTutorialTest, TheMoveGuideHidesItsHintsOnConfirmAndRedrawsTheLineOnCancel) {
  Run(move->TellMove(unit, CGridVector{}, [] {}));
  struct Case {
    const char* event;
    bool line;
  };
  // The order matters. The confirm round leaves updateDragLine false, so the true expected after
  // the cancel can come from nothing but the cancel.
  for (const Case& c : {Case{"MoveStart", true}, Case{"MoveConfirm", false}, Case{"MoveCancel", true}}) {
    SCOPED_TRACE(c.event);
    // Shown anew in each round, so a hidden hand afterwards is the work of that round's event and
    // not left over from the one before.
    hand->Show(CB_Tutorial_Hand::EPointerDirection::POINTING_UP);
    // Lowered by hand first, so this round shows that a confirm does not raise the flag again. It
    // does not show that a confirm lowers it.
    if (std::string(c.event) == "MoveConfirm") move->updateDragLine = false;
    for (auto task = move->BaseOnCustomEvent(c.event, std::make_shared<CSON>()); task.MoveNext();) {
    }
    EXPECT_EQ(move->updateDragLine, c.line);
    EXPECT_EQ(hand->gameObject()->activeSelf(), std::string(c.event) == "MoveStart");
  }
}

TEST_F(BattleTutorialTest, TheEndTurnHintSitsOffTheCostMeterScaledByTheSquareOfTheUiScale) {
  struct Case {
    bool reduced;
    engine::Vector3 hand, ringCentre, ringSize;
  };
  // The reduced row is the full one times 0.64: 200 becomes 128, 150 becomes 96 and 350 becomes
  // 224. Positions are offsets from the meter, so with the meter at (10, 20) the hand sits at
  // (-190, 220) in full size and at (-118, 148) reduced. The ring's size does not depend on the
  // meter.
  const Case cases[] = {
      {false, {-200, 200, 0}, {-150, 150, 0}, {350, 350, 0}},
      {true, {-128, 128, 0}, {-96, 96, 0}, {224, 224, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reduced);
    CPlayerSetting_GameSetting::ReduceUIScale(c.reduced);
    const float s = CB_TutorialOffsetScale();
    const engine::Vector3 meter{10, 20, 0};
    const engine::Vector3 at = CB_Tutorial::EndTurnHandPosition(meter, s);
    const QvTutorialBounds b = CB_Tutorial::EndTurnRingBounds(meter, s);
    auto near = [](engine::Vector3 got, engine::Vector3 want) {
      EXPECT_NEAR(got.x, want.x, 1e-3f);
      EXPECT_NEAR(got.y, want.y, 1e-3f);
      EXPECT_NEAR(got.z, want.z, 1e-3f);
    };
    near(at, meter + c.hand);
    near(b.center, meter + c.ringCentre);
    near(b.size(), c.ringSize);
  }
  // The running tell shows the hand pointing down and the ring, and takes both away at its end.
  engine::Coroutine running = Run(tutorial->TellEndTurn([] {}));
  EXPECT_TRUE(hand->gameObject()->activeSelf());
  // Index 0 is the hand pointing up and index 1 the one pointing down. Showing one direction has
  // to switch the other off.
  EXPECT_FALSE(hand->Hand[0]->activeSelf());
  EXPECT_TRUE(hand->Hand[1]->activeSelf());
  EXPECT_TRUE(ring->Ring->gameObject()->activeSelf());
  manager->TrueWorldData()->m_currentUnitId = other->m_id;
  Step();
  EXPECT_TRUE(running.IsDone());
  EXPECT_FALSE(hand->gameObject()->activeSelf());
  EXPECT_FALSE(ring->Ring->gameObject()->activeSelf());
}

TEST_F(BattleTutorialTest, TheManagerAttachesItsGuidesBeforeItselfAndTakesThemAlongWhenItLeaves) {
  CB_FieldBuff_Wave mode;
  mode.AddFieldBuffView(tutorial);
  // One call adds four views: attaching the manager attaches its three guides first, and the
  // manager itself comes last. The entries checked below fix that order.
  ASSERT_EQ(mode.FieldBuffView.size(), 4u);
  EXPECT_EQ(mode.FieldBuffView[0].Get(), useCard);
  EXPECT_EQ(mode.FieldBuffView[1].Get(), move);
  EXPECT_EQ(mode.FieldBuffView[2].Get(), dialog);
  EXPECT_EQ(mode.FieldBuffView[3].Get(), tutorial);
  // A handle that turns false once the object is destroyed. The fixture's raw pointers into the
  // lesson must not be used after the detach, as they cannot tell.
  engine::Ref<CB_Tutorial> alive(tutorial);
  tutorial->Detech();
  // The destruction is checked after a frame has passed, not straight after the detach.
  Step();
  EXPECT_TRUE(mode.FieldBuffView.empty());
  EXPECT_FALSE(alive);
}

using SkipType = CB_Tutorial_Dialog::EDialogSkipType;

// Each kind of box closes only its own way; the box is down 0.2 s after the close.
TEST_F(BattleTutorialTest, ADialogClosesOnlyTheWayItsParamAsks) {
  struct Case {
    SkipType type;
    bool smallShown, screenShown, nextShown;
  };
  // A timed box offers nothing to press, so both buttons and the next mark stay hidden. The two
  // tapped kinds show the mark and just the button that closes them.
  const Case cases[] = {
      {SkipType::HIT_DIALOG, true, false, true},
      {SkipType::HIT_SCREEN, false, true, true},
      {SkipType::TIME_ESCAPE, false, false, false},
  };
  IUI_Button* small = dialog->SkipBtnSmall.Get();
  IUI_Button* screen = dialog->SkipBtnFullScreen.Get();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    CB_Tutorial_Dialog::CDialogParam param;
    param.Text = "Tap the card.";
    param.SkipType = c.type;
    param.TimeEscape = 1.0f;
    // A press just before the box comes up is not a close of it.
    engine::Coroutine running = host->StartCoroutine(dialog->ShowDialog(param));
    (c.type == SkipType::HIT_SCREEN ? screen : small)->CallOnPressed();
    StepFrames(2);
    EXPECT_TRUE(dialog->Dialog->activeSelf());
    EXPECT_TRUE(dialog->showing);
    EXPECT_EQ(dialog->Text->text(), "Tap the card.");
    EXPECT_EQ(small->gameObject()->activeSelf(), c.smallShown);
    EXPECT_EQ(screen->gameObject()->activeSelf(), c.screenShown);
    EXPECT_EQ(dialog->NextBtn->activeSelf(), c.nextShown);
    // The press of the other kind (hidden or not) changes nothing.
    if (c.type == SkipType::HIT_DIALOG) screen->CallOnPressed();
    if (c.type == SkipType::HIT_SCREEN) small->CallOnPressed();
    if (c.type == SkipType::TIME_ESCAPE) {
      small->CallOnPressed();
      screen->CallOnPressed();
    }
    // Longer than the 0.2 s a hide takes, so a box wrongly closed by one of the presses above
    // would already be down.
    StepFrames(30);  // 0.48 s
    EXPECT_TRUE(dialog->Dialog->activeSelf());
    if (c.type == SkipType::HIT_DIALOG) small->CallOnPressed();
    if (c.type == SkipType::HIT_SCREEN) screen->CallOnPressed();
    // With the 32 frames before it this makes 67 frames, or 1.07 s, just past the one second asked
    // for. The 5 frames that follow end at 1.15 s, still inside the 0.2 s hide, and the last 12
    // reach 1.34 s, well after it.
    if (c.type == SkipType::TIME_ESCAPE) StepFrames(35);  // past the second on display
    StepFrames(5);
    EXPECT_TRUE(dialog->showing) << "the hide takes 0.2 s";
    EXPECT_FALSE(running.IsDone());
    StepFrames(12);
    EXPECT_FALSE(dialog->showing);
    EXPECT_FALSE(dialog->Dialog->activeSelf());
    EXPECT_TRUE(running.IsDone());
  }
}

TEST_F(BattleTutorialTest, ADialogShowsItsPictureOnlyWhenGivenOneAndANewBoxEndsTheOldOne) {
  auto sprite = std::make_shared<engine::Sprite>();
  CB_Tutorial_Dialog::CDialogParam withIcon{"first", sprite, SkipType::HIT_DIALOG, -1.0f};
  engine::Coroutine first = host->StartCoroutine(dialog->ShowDialog(withIcon));
  StepFrames(2);
  EXPECT_TRUE(dialog->Icon->gameObject()->activeSelf());
  // The second box takes the first down (0.2 s) and replaces it; the first caller goes on.
  CB_Tutorial_Dialog::CDialogParam plain{"second", nullptr, SkipType::HIT_SCREEN, -1.0f};
  engine::Coroutine second = host->StartCoroutine(dialog->ShowDialog(plain));
  // 16 frames are 0.256 s, enough for the first box's hide to finish. The first caller's task must
  // end there, although nobody pressed its button, or a lesson waiting on it would hang.
  StepFrames(16);
  EXPECT_TRUE(first.IsDone());
  EXPECT_FALSE(second.IsDone());
  StepFrames(2);
  EXPECT_EQ(dialog->Text->text(), "second");
  EXPECT_FALSE(dialog->Icon->gameObject()->activeSelf());
  EXPECT_TRUE(dialog->Dialog->activeSelf());
  // The first box's small button is gone with it.
  dialog->SkipBtnSmall->CallOnPressed();
  // 0.32 s would be enough for a complete hide, so a listener left on the small button would have
  // closed the second box by now.
  StepFrames(20);
  EXPECT_FALSE(second.IsDone());
  dialog->SkipBtnFullScreen->CallOnPressed();
  StepFrames(20);
  EXPECT_TRUE(second.IsDone());
}

TEST_F(BattleTutorialTest, TheBannerAndTheArrowShowWhatTheLessonAsksAndHideAgain) {
  CB_Tutorial_Tips* tips = tutorial->Tips.Get();
  CB_Tutorial_Arrow* arrow = tutorial->Arrow.Get();
  ASSERT_TRUE(tips->TipsText && tips->Transistion && tips->Animator && arrow->Arrows.size() == 2u);
  // The banner is shown and hidden by fading this group, so its alpha tells whether it is up. The
  // arrow, in contrast, is switched by its object's active state.
  engine::CanvasGroup* banner = tips->Transistion->TransitionData.at(0).CanvasGroupForTransistion.Get();
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner->alpha(), 0.0f);
  EXPECT_FALSE(arrow->gameObject()->activeSelf());

  tips->ShowTips("Skills charge each turn.");
  // 0.48 s leaves room for the fade to finish, since the alpha is compared with exactly 1.
  StepFrames(30);
  EXPECT_EQ(tips->TipsText->text(), "Skills charge each turn.");
  EXPECT_EQ(banner->alpha(), 1.0f);
  EXPECT_EQ(tips->Animator->currentStateName(), "TipsAnimation");
  tips->HideTips();
  StepFrames(30);
  EXPECT_EQ(banner->alpha(), 0.0f);

  using Dir = CB_Tutorial_Arrow::EPointerDirection;
  for (Dir dir : {Dir::POINTING_UP, Dir::POINTING_RIGHT}) {
    SCOPED_TRACE(static_cast<int>(dir));
    arrow->Show("Your skill", dir);
    const size_t shown = static_cast<size_t>(dir);
    EXPECT_TRUE(arrow->gameObject()->activeSelf());
    EXPECT_TRUE(arrow->Arrows[shown].Arrow->activeSelf());
    // With two entries, 1 - shown is the other one. The second round also proves that the arrow
    // left up by the first round is taken down.
    EXPECT_FALSE(arrow->Arrows[1 - shown].Arrow->activeSelf());
    EXPECT_EQ(arrow->Arrows[shown].Text->text(), "Your skill");
  }
  arrow->Hide();
  EXPECT_FALSE(arrow->gameObject()->activeSelf());
}

// A lesson may show its hints in the very frame the widgets are made: their own start must not
// take them away again.
TEST_F(BattleTutorialTest, HintsShownBeforeTheirFirstFrameStayUp) {
  const std::string file = std::string(CLIENT_SOURCE_DIR) + "/content/bundles/ui_battle/_BattleTutorial.template.yaml";
  std::string error;
  auto tpl = engine::ObjectTemplate::Parse("_BattleTutorial", battletest::ReadFile(file), file, error);
  ASSERT_TRUE(tpl) << error;
  // No frame may be stepped between this and the Show calls below, or the widgets' start would run
  // first and the case under test would be lost.
  CB_Tutorial* fresh = tpl->Instantiate()->GetComponent<CB_Tutorial>();
  ASSERT_TRUE(fresh);
  fresh->Arrow->Show("here", CB_Tutorial_Arrow::EPointerDirection::POINTING_UP);
  fresh->Hand->Show(CB_Tutorial_Hand::EPointerDirection::POINTING_UP);
  fresh->Tips->ShowTips("now");
  // These frames run the widgets' start and also give the banner time to fade in fully.
  StepFrames(30);
  EXPECT_TRUE(fresh->Arrow->gameObject()->activeSelf());
  EXPECT_TRUE(fresh->Hand->gameObject()->activeSelf());
  EXPECT_EQ(fresh->Tips->Transistion->TransitionData.at(0).CanvasGroupForTransistion->alpha(), 1.0f);
}

}  // namespace
