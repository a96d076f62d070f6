// The first battles' lessons over the shipped battle HUD and lesson widgets: which moves each
// lesson lets through, where the escape lesson guides the unit, and a lesson played to its end as
// a player would, after which the battle is an ordinary one again.
#include <gtest/gtest.h>

#include "battle/core/CB_Manager.h"
#include "battle/core/CB_WorldData_True.h"
#include "battle/core/SampleBattleTestSupport.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/hud/HudTestSupport.h"
#include "battle/hud/CBUI_UnitQueue.h"
#include "battle/input/CBUI_CardBar.h"
#include "battle/modes/CB_FieldBuff_Wave.h"
#include "battle/core/CB_WorldData_True.h"
#include "battle/units/CB_UnitObject.h"
#include "core/tasks/CB_Coroutine.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/object/Transform.h"
#include "graphics/framerate/Qv_Force60FpsWhenNeeded.h"
#include "data/CLocalizationManager.h"
#include "core/device/CPlayerSetting.h"
#include "services/CPlayerSetting_GameSetting.h"
#include "tutorial/QvTutorialDragLineController.h"
#include "tutorial/battle/CB_FieldBuffView_Ch0_Tutorial01.h"
#include "tutorial/battle/CB_FieldBuffView_Ch0_Tutorial02.h"
#include "tutorial/battle/CB_FieldBuffView_Ch0_Tutorial03.h"
#include "tutorial/battle/CB_FieldBuffView_Ch0_Tutorial04.h"
#include "battle/units/CB_Skill.h"
#include "battle/actions/CB_ActionContainer.h"
#include "battle/core/CB_TeamStatus.h"
#include "data/CB_ActionData.h"
#include "data/CDatabase.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/IUI_Button.h"

namespace {

class LessonViewTest : public battletest::SampleBattleFixture {
 protected:
  void SetUp() override {
    SampleBattleFixture::SetUp();
    if (!CB_Coroutine::Instance()) engine::GameObject::Create("Queue")->AddComponent<CB_Coroutine>();
    ASSERT_TRUE(hudtest::MakeShippedHud());
    Step();
    unit = SpawnRow("_Unit_Aria", EB_Team::Player1, 0);
    other = SpawnRow("_Unit_Aria", EB_Team::Player1, 1);
    beetle = SpawnRow("_Enemy_Wolf", EB_Team::Enemy, 0);
    ASSERT_TRUE(unit && other && beetle);
    // The lessons know their enemy by its data id.
    auto data = std::make_shared<CB_UnitData>(*beetle->unitData);
    data->m_id = CB_FieldBuffView_Ch0_TutorialBase::BEETLE_ID;
    beetle->unitData = data;
    manager->TrueWorldData()->m_currentUnitId = unit->m_id;
  }

  // A lesson view as a stage's template carries it: its own copy of the shipped lesson widgets.
  template <typename View>
  View* MakeView(CB_FieldBuff_General* host = nullptr) {
    const std::string file = std::string(CLIENT_SOURCE_DIR) + "/content/bundles/ui_battle/_BattleTutorial.template.yaml";
    std::string error;
    auto tpl = engine::ObjectTemplate::Parse("_BattleTutorial", battletest::ReadFile(file), file, error);
    EXPECT_TRUE(tpl) << error;
    if (!tpl) return nullptr;
    engine::GameObject* widgets = tpl->Instantiate();
    engine::GameObject* root = engine::GameObject::Create("Lesson");
    widgets->transform()->SetParent(root->transform(), false);
    View* view = root->AddComponent<View>();
    view->Tutorial = widgets->GetComponent<CB_Tutorial>();
    (host ? *host : static_cast<CB_FieldBuff_General&>(mode)).AddFieldBuffView(view);
    Step();
    return view;
  }

  // What the battle input does around a move: the message, then a look at its result.
  bool MovePasses(const std::string& event, std::optional<CGridVector> position) {
    auto param = std::make_shared<CSON>();
    if (position) param->SetGridVector("Position", *position);
    for (auto task = mode.BaseOnCustomEvent(event, param); task.MoveNext();) {
    }
    return param->GetString("Result", "") != "Fail";
  }
  void Send(const std::string& event) { MovePasses(event, std::nullopt); }

  CGridVector AwayFromBeetle(float distance) const {
    return beetle->m_position + CGridVector{CGridUnit(distance), CGridUnit(0.0f)};
  }
  // Steps until the condition holds; false when it never did within the frames.
  template <typename F>
  bool StepUntil(F condition, int frames = 600) {
    for (int i = 0; i < frames && !condition(); ++i) Step();
    return condition();
  }
  // A tap on the screen once the lesson's box is up and typed.
  bool TapBox(CB_Tutorial* widgets) {
    CB_Tutorial_Dialog* dialog = widgets->Dialog.Get();
    if (!StepUntil([&] { return dialog->showing && dialog->SkipBtnFullScreen->gameObject()->activeSelf(); })) return false;
    StepFrames(30);
    dialog->SkipBtnFullScreen->CallOnPressed();
    return StepUntil([&] { return !dialog->showing; });
  }

  CB_FieldBuff_Wave mode;
  std::shared_ptr<CB_UnitObject> unit, other, beetle;
};

TEST_F(LessonViewTest, TheNearMoveLessonRefusesOnlyMovesOutOfReachOnceItsPhaseBegan) {
  auto* view = MakeView<CB_FieldBuffView_Ch0_Tutorial02>();
  ASSERT_TRUE(view);
  const float reach = beetle->unitData->m_radius + unit->unitData->m_radius + 1.75f;
  EXPECT_TRUE(MovePasses("MoveEnd", AwayFromBeetle(reach + 5.0f))) << "before its phase the lesson is asleep";
  Send("_Tutorial_Move");
  struct Case {
    const char* event;
    std::optional<float> distance;
    bool passes;
  };
  const Case cases[] = {
      {"MoveStart", reach, true},       {"MoveStart", reach + 0.1f, false}, {"MoveEnd", 0.0f, true},
      {"MoveEnd", reach + 0.1f, false}, {"MoveConfirm", reach, true},       {"MoveConfirm", std::nullopt, false},
      {"MoveStart", std::nullopt, false}, {"MoveCancel", reach + 9.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.event) + " " + (c.distance ? std::to_string(*c.distance) : "none"));
    std::optional<CGridVector> p;
    if (c.distance) p = AwayFromBeetle(*c.distance);
    EXPECT_EQ(MovePasses(c.event, p), c.passes);
  }
}

TEST_F(LessonViewTest, TheEscapeLessonRefusesEveryMoveUntilItsMoveStepThenOnlyThoseEndingNearTheEnemy) {
  auto* view = MakeView<CB_FieldBuffView_Ch0_Tutorial03>();
  ASSERT_TRUE(view);
  Send("_Tutorial_Escape");
  const float limit = unit->unitData->m_radius + 12.5f;
  for (const char* event : {"MoveStart", "MoveEnd", "MoveConfirm"}) {
    SCOPED_TRACE(event);
    EXPECT_FALSE(MovePasses(event, AwayFromBeetle(limit + 10.0f)));
  }
  view->canMoveNow = true;
  struct Case {
    const char* event;
    float distance;
    bool passes;
  };
  const Case cases[] = {
      {"MoveStart", 0.0f, true},          {"MoveEnd", limit, true},           {"MoveEnd", limit - 0.1f, false},
      {"MoveConfirm", limit - 0.1f, false}, {"MoveConfirm", limit + 3.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.event) + " " + std::to_string(c.distance));
    EXPECT_EQ(MovePasses(c.event, AwayFromBeetle(c.distance)), c.passes);
  }
}

// Lesson three from its phase to its end: the card, then the guided move to the goal with moves
// now allowed, then the end of the turn; the arrow stays at the enemy's place in the turn order.
TEST_F(LessonViewTest, TheEscapeLessonGuidesTheMoveAwayAndKeepsItsArrowOnTheEnemysTurnOrderEntry) {
  unit->m_position = beetle->m_position + CGridVector{CGridUnit(-4.0f), CGridUnit(3.0f)};
  auto* view = MakeView<CB_FieldBuffView_Ch0_Tutorial03>();
  ASSERT_TRUE(view);
  const engine::Ref<CB_FieldBuffView_Ch0_Tutorial03> alive(view);
  CB_Tutorial* widgets = view->Tutorial.Get();
  Send("_Tutorial_Escape");
  ASSERT_TRUE(TapBox(widgets));
  ASSERT_TRUE(StepUntil([&] { return widgets->UseCard->targetUnitObject == beetle && !widgets->Block->activeSelf(); }));
  EXPECT_TRUE(widgets->Arrow->gameObject()->activeSelf());
  CBUI_UnitQueueElement* entry = CBUI_UnitQueue::Instance() ? CBUI_UnitQueue::Instance()->GetUnitQueueIcon(beetle->m_id) : nullptr;
  ASSERT_TRUE(entry);
  const engine::Vector3 expected = entry->transform()->position() + engine::Vector3{80.0f * CB_TutorialOffsetScale(), 0.0f, 0.0f};
  const engine::Vector3 placed = widgets->Arrow->transform()->position();
  EXPECT_NEAR(placed.x, expected.x, 1e-3f);
  EXPECT_NEAR(placed.y, expected.y, 1e-3f);
  EXPECT_FALSE(view->canMoveNow);
  for (auto task = mode.BaseOnAfterAnyUnitAction(unit, nullptr); task.MoveNext();) {
  }
  ASSERT_TRUE(StepUntil([&] { return view->canMoveNow && widgets->Move->targetUnitObject == unit; }));
  const CGridVector goal = CB_FieldBuffView_Ch0_Tutorial03::Goal(beetle, unit);
  EXPECT_TRUE(widgets->Move->position == goal);
  EXPECT_TRUE(MovePasses("MoveEnd", goal)) << "following the guide is allowed";
  for (auto task = mode.BaseOnAfterAnyUnitAction(unit, nullptr); task.MoveNext();) {
  }
  ASSERT_TRUE(TapBox(widgets));
  StepFrames(60);
  ASSERT_TRUE(alive) << "waits for the end of the turn";
  manager->TrueWorldData()->m_currentUnitId = other->m_id;
  ASSERT_TRUE(StepUntil([&] { return !alive; }, 120));
  EXPECT_TRUE(mode.FieldBuffView.empty());
}

// Following the guide is never refused, however wide the moving unit is.
TEST_F(LessonViewTest, TheEscapeGoalLiesOnTheUnitsSideOutsideTheRefusedZone) {
  for (float radius : {1.0f, 3.5f, 4.0f, 9.0f}) {
    SCOPED_TRACE(radius);
    auto data = std::make_shared<CB_UnitData>(*unit->unitData);
    data->m_radius = radius;
    unit->unitData = data;
    unit->m_position = beetle->m_position + CGridVector{CGridUnit(0.0f), CGridUnit(-3.0f)};
    const CGridVector goal = CB_FieldBuffView_Ch0_Tutorial03::Goal(beetle, unit);
    const float distance = (goal - beetle->m_position).magnitudeFloat();
    EXPECT_NEAR(distance, std::max(16.0f, radius + 13.5f), 1e-3f);
    EXPECT_LT(goal.y.unit, beetle->m_position.y.unit) << "on the unit's side";
    EXPECT_GE(distance, radius + 12.5f);
  }
  unit->m_position = beetle->m_position;
  EXPECT_NEAR((CB_FieldBuffView_Ch0_Tutorial03::Goal(beetle, unit) - beetle->m_position).magnitudeFloat(),
              CB_FieldBuffView_Ch0_Tutorial03::GoalDistance(unit), 1e-3f)
      << "a unit on the beetle's point still gets a way out";
}

// Lesson two from its phase to its end: the dimmed box, the card on the enemy, the second box,
// the end of the turn; then it leaves and moves are free again.
TEST_F(LessonViewTest, TheNearMoveLessonPlaysThroughAndLeavesTheBattleOrdinary) {
  auto* view = MakeView<CB_FieldBuffView_Ch0_Tutorial02>();
  ASSERT_TRUE(view);
  const engine::Ref<CB_FieldBuffView_Ch0_Tutorial02> alive(view);
  CB_Tutorial* widgets = view->Tutorial.Get();
  EXPECT_FALSE(widgets->gameObject()->activeSelf()) << "asleep until its phase";
  Send("_Tutorial_Move");
  EXPECT_TRUE(widgets->gameObject()->activeSelf());
  EXPECT_EQ(widgets->transform()->parent(), CBUI_Manager::Instance()->transform());
  EXPECT_TRUE(widgets->Block->activeSelf());
  // A repeated phase event starts nothing more.
  Send("_Tutorial_Move");
  EXPECT_EQ(view->phase, "_Tutorial_Move");

  ASSERT_TRUE(TapBox(widgets));
  ASSERT_TRUE(StepUntil([&] { return widgets->UseCard->tellUseCardFlag || widgets->UseCard->targetUnitObject; }));
  EXPECT_EQ(widgets->UseCard->targetUnitObject, beetle);
  EXPECT_FALSE(widgets->Block->activeSelf());
  for (auto task = mode.BaseOnAfterAnyUnitAction(unit, nullptr); task.MoveNext();) {
  }
  ASSERT_TRUE(TapBox(widgets));
  StepFrames(60);
  ASSERT_TRUE(alive) << "waits for the end of the turn";
  manager->TrueWorldData()->m_currentUnitId = other->m_id;
  ASSERT_TRUE(StepUntil([&] { return !alive; }, 60));
  EXPECT_TRUE(mode.FieldBuffView.empty()) << "its widgets left with it";
  EXPECT_TRUE(MovePasses("MoveEnd", AwayFromBeetle(100.0f)));
}

// Lesson one: its battle keeps 60 frames a second from the start, the opening story (which ends at
// once without a story player) leads into two cards on the enemy, the second with the cost meter
// pointed out, and the end of the turn with the turn order pointed out.
TEST_F(LessonViewTest, TheFirstLessonTellsItsStoryThenTwoCardsAndTheEndOfTheTurn) {
  Qv_Force60FpsWhenNeeded::ResetForTests();
  CPlayerSetting_GameSetting::AutoMoveConfirm(true);
  CPlayerSetting_GameSetting::AutoMove(false);
  auto* view = MakeView<CB_FieldBuffView_Ch0_Tutorial01>();
  ASSERT_TRUE(view);
  EXPECT_FALSE(CPlayerSetting_GameSetting::AutoMoveConfirm());
  EXPECT_TRUE(CPlayerSetting_GameSetting::AutoMove());
  EXPECT_TRUE(CPlayerSetting_GameSetting::SnapNearestTarget());
  EXPECT_TRUE(CPlayerSetting::GameSetting::PlayCharActiveCutinAnim());
  Send("GameStart");
  EXPECT_TRUE(Qv_Force60FpsWhenNeeded::Instance().IsListed(CB_FieldBuffView_Ch0_Tutorial01::FRAME_RATE_ID));

  const engine::Ref<CB_FieldBuffView_Ch0_Tutorial01> alive(view);
  CB_Tutorial* widgets = view->Tutorial.Get();
  CB_Tutorial_Arrow* arrow = widgets->Arrow.Get();
  Send("_Tutorial_1");
  EXPECT_TRUE(widgets->gameObject()->activeSelf());
  // The story starts behind the battle's current step.
  StepFrames(2);
  EXPECT_TRUE(widgets->Block->activeSelf());
  auto useCard = [&] {
    return StepUntil([&] { return widgets->UseCard->targetUnitObject == beetle && !widgets->Block->activeSelf(); });
  };
  ASSERT_TRUE(TapBox(widgets));
  ASSERT_TRUE(useCard());
  EXPECT_FALSE(arrow->gameObject()->activeSelf());
  for (auto task = mode.BaseOnAfterAnyUnitAction(unit, nullptr); task.MoveNext();) {
  }
  ASSERT_TRUE(StepUntil([&] { return widgets->Dialog->showing; }));
  EXPECT_TRUE(arrow->gameObject()->activeSelf() && arrow->Arrows.at(1).Arrow->activeSelf()) << "the cost meter is pointed out";
  EXPECT_EQ(arrow->Arrows.at(1).Text->text(), CB_FieldBuffView_Ch0_TutorialBase::LessonText("Tutorial01", "Caption02"));
  ASSERT_TRUE(TapBox(widgets));
  widgets->UseCard->targetUnitObject.reset();
  ASSERT_TRUE(useCard());
  for (auto task = mode.BaseOnAfterAnyUnitAction(unit, nullptr); task.MoveNext();) {
  }
  ASSERT_TRUE(StepUntil([&] { return widgets->Dialog->showing; }));
  EXPECT_TRUE(arrow->gameObject()->activeSelf());
  EXPECT_FALSE(arrow->Arrows.at(1).Arrow->activeSelf());
  EXPECT_TRUE(arrow->Arrows.at(0).Arrow->activeSelf()) << "the turn order is pointed out";
  EXPECT_FALSE(view->endturnNow);
  ASSERT_TRUE(TapBox(widgets));
  ASSERT_TRUE(StepUntil([&] { return view->endturnNow; }));
  StepFrames(30);
  ASSERT_TRUE(alive);
  manager->TrueWorldData()->m_currentUnitId = other->m_id;
  ASSERT_TRUE(StepUntil([&] { return !alive; }, 60));
  EXPECT_TRUE(mode.FieldBuffView.empty());
  Qv_Force60FpsWhenNeeded::ResetForTests();
}

// The skill lesson waits for the skill unit's turn with its first skill charged, not before.
TEST_F(LessonViewTest, TheSkillLessonIsDueOnlyOnTheSkillUnitsTurnWithItsSkillCharged) {
  auto data = std::make_shared<CB_UnitData>(*unit->unitData);
  data->m_id = CB_FieldBuffView_Ch0_Tutorial04::SKILL_UNIT;
  unit->unitData = data;
  ASSERT_FALSE(unit->m_skill.empty());
  CB_Skill& skill = *unit->m_skill.front();
  skill.FullCoolDown = 3;
  skill.MaxCharge = 10;
  struct Case {
    bool skillUnitCurrent;
    int32_t charge;
    bool due;
  };
  const Case cases[] = {{true, 0, false}, {true, 2, false}, {true, 3, true}, {true, 5, true}, {false, 5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.charge) + (c.skillUnitCurrent ? " current" : " other"));
    skill.Charge(c.charge);
    manager->TrueWorldData()->m_currentUnitId = c.skillUnitCurrent ? unit->m_id : other->m_id;
    EXPECT_EQ(CB_FieldBuffView_Ch0_Tutorial04::SkillReady(), c.due);
  }
}

// The battle's tick starts the skill lesson through the battle's own message, at the first tick
// at which the skill unit is current with its skill charged.
TEST_F(LessonViewTest, TheSkillLessonStartsAtTheFirstTickWithTheSkillCharged) {
  auto attached = manager->TrueWorldData()->AttachFieldBuff("Wave", std::make_shared<CSON>());
  ASSERT_TRUE(attached);
  auto* battleMode = dynamic_cast<CB_FieldBuff_General*>(attached->m_buff().get());
  ASSERT_TRUE(battleMode);
  auto* view = MakeView<CB_FieldBuffView_Ch0_Tutorial04>(battleMode);
  ASSERT_TRUE(view);
  auto data = std::make_shared<CB_UnitData>(*unit->unitData);
  data->m_id = CB_FieldBuffView_Ch0_Tutorial04::SKILL_UNIT;
  unit->unitData = data;
  ASSERT_FALSE(unit->m_skill.empty());
  CB_Skill& skill = *unit->m_skill.front();
  skill.FullCoolDown = 2;
  skill.MaxCharge = 5;
  auto tick = [&] {
    engine::Coroutine running = CB_Coroutine::StartNewCoroutine(battleMode->BaseOnTick());
    return StepUntil([&] { return running.IsDone(); }, 30);
  };
  for (int32_t charge : {0, 1}) {
    skill.Charge(charge);
    ASSERT_TRUE(tick());
    EXPECT_EQ(view->phase, "") << charge;
  }
  skill.Charge(2);
  ASSERT_TRUE(tick());
  EXPECT_EQ(view->phase, "_Tutorial_CanUseSkill");
}

// The last lesson: free play leaves moves alone; from the skill phase on every move is refused;
// the skill card on the enemy leads into the closing story, and the view stays for the way out.
TEST_F(LessonViewTest, TheSkillLessonRefusesMovesFromItsStartAndStaysThroughTheClosingStory) {
  auto* view = MakeView<CB_FieldBuffView_Ch0_Tutorial04>();
  ASSERT_TRUE(view);
  const engine::Ref<CB_FieldBuffView_Ch0_Tutorial04> alive(view);
  CB_Tutorial* widgets = view->Tutorial.Get();
  Send("_Tutorial_PlayFree");
  EXPECT_TRUE(MovePasses("MoveStart", AwayFromBeetle(50.0f)));
  ASSERT_TRUE(StepUntil([&] { return widgets->Tips->TipsText->text() == CB_FieldBuffView_Ch0_TutorialBase::LessonText("Tutorial04", "Mess01"); }));
  Send("_Tutorial_CanUseSkill");
  EXPECT_EQ(view->phase, "_Tutorial_CanUseSkill");
  for (const char* event : {"MoveStart", "MoveConfirm"}) EXPECT_FALSE(MovePasses(event, AwayFromBeetle(1.0f))) << event;
  ASSERT_TRUE(TapBox(widgets));
  ASSERT_TRUE(StepUntil([&] { return widgets->UseCard->tellUseSkillFlag || widgets->UseCard->targetUnitObject == beetle; }));
  EXPECT_FALSE(widgets->Block->activeSelf());
  for (auto task = mode.BaseOnAfterAnyUnitAction(unit, nullptr); task.MoveNext();) {
  }
  ASSERT_TRUE(StepUntil([&] { return widgets->Block->activeSelf(); }));
  StepFrames(120);
  EXPECT_TRUE(alive) << "the way out of the closing story ends the battle, not the lesson";
  EXPECT_FALSE(view->beetleFinished);
  // The finishing blow is marked once the battle's step scheduler has handled it.
  Send("_Beetle_Finisher");
  StepUntil([&] { return view->beetleFinished; }, 10);
  EXPECT_TRUE(view->beetleFinished);
}

// The card a lesson asks for: the first in hand whose classes fit the current unit, else the last
// in hand, none when the last is unknown to the battle.
TEST_F(LessonViewTest, TheAskedCardIsTheFirstFittingOneElseTheLastInHand) {
  auto data = std::make_shared<CB_UnitData>(*unit->unitData);
  data->m_class = {"Sword"};
  unit->unitData = data;
  auto card = [&](const std::string& unitClass) {
    auto built = CB_ActionContainer::Build(CDatabase::Action().GetAllData().front(), EWeaponQuality::NORMAL, true);
    built->m_actionData->m_desc = std::make_shared<CB_ActionDescriptor>(*built->m_actionData->m_desc);
    built->m_actionData->m_desc->m_unitClass = {unitClass};
    manager->m_actionContainers[built->m_id] = built;
    return built->m_id;
  };
  const int32_t shield1 = card("Shield"), sword1 = card("Sword"), sword2 = card("Sword"), shield2 = card("Shield");
  const int32_t unknown = 987654;
  struct Case {
    std::vector<int32_t> hand;
    int32_t asked;  // 0: none
  };
  const Case cases[] = {
      {{shield1, sword1, sword2}, sword1}, {{shield1, shield2}, shield2}, {{sword2, unknown}, sword2},
      {{shield1, unknown}, 0},             {{}, 0},
  };
  auto status = manager->TrueWorldData()->GetTeamStatus(EB_Team::Player1);
  ASSERT_TRUE(status);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hand.size());
    status->m_cardInHand = c.hand;
    const auto asked = CB_FieldBuffView_Ch0_TutorialBase::GetAnActionContainer();
    EXPECT_EQ(asked ? asked->m_id : 0, c.asked);
  }
}

// Each lesson ships as a view template carrying its own wired widgets, and every text its script
// shows is in the game's text table in each language.
TEST_F(LessonViewTest, EveryLessonShipsAsAViewTemplateWithItsWidgetsAndTexts) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, std::vector<const char*>>> texts;
  };
  const Case cases[] = {
      {"_prefab_Ch0_Tutorial01View",
       {{"Tutorial01", {"Dialog01", "Dialog02", "Dialog03", "Mess01", "Mess02", "Mess03", "Caption01", "Caption02", "Err01", "Err02"}}}},
      {"_prefab_Ch0_Tutorial02View", {{"Tutorial02", {"Dialog01", "Dialog03", "Mess01", "Mess03", "Err01", "Err02"}}}},
      {"_prefab_Ch0_Tutorial03View",
       {{"Tutorial03", {"Dialog01", "Dialog02", "Mess01", "Mess02", "Mess03", "Caption01", "Err01", "Err02", "Err03"}}}},
      {"_prefab_Ch0_Tutorial04View", {{"Tutorial04", {"Mess01"}}, {"Tutorial05", {"Dialog01", "Mess01", "Err01"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = std::string(CLIENT_SOURCE_DIR) + "/content/bundles/ui_battle/" + c.name + ".template.yaml";
    std::string error;
    auto tpl = engine::ObjectTemplate::Parse(c.name, battletest::ReadFile(file), file, error);
    ASSERT_TRUE(tpl) << error;
    engine::GameObject* root = tpl->Instantiate();
    ASSERT_TRUE(root);
    auto* view = root->GetComponent<CB_FieldBuffView_Ch0_TutorialBase>();
    ASSERT_TRUE(view && view->Tutorial);
    CB_Tutorial* widgets = view->Tutorial.Get();
    EXPECT_EQ(widgets->transform()->parent(), root->transform());
    EXPECT_TRUE(widgets->UseCard && widgets->Move && widgets->Dialog && widgets->BlackScreen && widgets->Tips &&
                widgets->Arrow && widgets->Hand && widgets->FocusRing && widgets->Block);
    EXPECT_TRUE(widgets->UseCard->dragLine && widgets->Move->dragLine && widgets->Dialog->SkipBtnFullScreen &&
                widgets->Tips->TipsText && widgets->Arrow->Arrows.size() == 2u);
    for (const auto& [lesson, items] : c.texts)
      for (const char* item : items) {
        SCOPED_TRACE(std::string(lesson) + " " + item);
        const std::string en = CLocalizationManager::GetStringWithLanguage({"Chapter0", lesson, item}, "en");
        // A text missing in a language would show the English one.
        const std::string zh = CLocalizationManager::GetStringWithLanguage({"Chapter0", lesson, item}, "zh-cn");
        EXPECT_FALSE(en.empty());
        EXPECT_NE(zh, en);
      }
    engine::Object::Destroy(root);
  }
}

// Without its enemy a lesson says so and leaves at once, so the battle is never held up.
TEST_F(LessonViewTest, ALessonWithoutItsEnemyLeavesAtOnce) {
  beetle->unitData = std::make_shared<CB_UnitData>(*unit->unitData);
  auto* view = MakeView<CB_FieldBuffView_Ch0_Tutorial03>();
  ASSERT_TRUE(view);
  const engine::Ref<CB_FieldBuffView_Ch0_Tutorial03> alive(view);
  Send("_Tutorial_Escape");
  StepFrames(2);
  EXPECT_FALSE(alive);
  EXPECT_TRUE(mode.FieldBuffView.empty());
  EXPECT_TRUE(MovePasses("MoveStart", AwayFromBeetle(1.0f)));
}

}  // namespace
