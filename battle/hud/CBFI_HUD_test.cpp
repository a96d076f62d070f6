#include "battle/hud/CBFI_HUD.h"

#include <gtest/gtest.h>

#include "battle/views/CB_UnitView.h"
#include "battle/views/ViewTestSupport.h"
#include "graphics/characters/CB_UnitViewRef.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <vector>

#include "battle/buffs/CB_Buff.h"
#include "battle/core/CB_Camera.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "engine/render/Camera.h"
#include "battle/core/CB_Manager.h"
#include "data/CB_UnitData.h"
#include "battle/core/SampleBattleTestSupport.h"
#include "battle/hud/CBFI_HUD_Circle.h"
#include "battle/hud/CBFI_HUD_Text.h"
#include "graphics/geo/CGeo2D_Cricle.h"
#include "battle/hud/CBUI_ScreenHelpers.h"
#include "battle/hud/HudTestSupport.h"
#include "battle/input/CBUI_ActionSelection.h"
#include "battle/units/CB_Skill.h"
#include "ui/widgets/CUI_UGUIButton.h"
#include "battle/units/CB_UnitObject.h"
#include "core/cson/CSON.h"
#include "engine/loop/Time.h"
#include "engine/app/Screen.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/CPlayerSetting_GameSetting.h"

namespace {

using hudtest::Part;

// The field HUD as the running battle draws it: a copy of the HUD template's unit look on the
// field layer, standing over its unit.
class FieldHudLookTest : public battletest::SampleBattleFixture {
 protected:
  void SetUp() override {
    SampleBattleFixture::SetUp();
    hud = hudtest::MakeShippedHud();
    ASSERT_TRUE(hud);
    setting = engine::GameObject::Create("CameraSetting")->AddComponent<CB_CameraPerSceneSetting>();
    setting->CameraBound = engine::Rect(-12.0f, -8.0f, 24.0f, 16.0f);
    setting->CameraRotation = {45.0f, 90.0f, 0.0f};
    unit = SpawnRow("_Unit_Aria", EB_Team::Player1, 0);
    ASSERT_TRUE(unit);
    auto* root = engine::GameObject::Create("UnitRoot");
    root->transform()->position({3.0f, 0.0f, -2.0f});
    field = root->AddComponent<CBFI_HUD>();
    Step();
    field->UpdateHud(unit);
    Step();
  }
  float Fill(const char* path) { return Part<engine::Image>(field->ScreenPiece(), path)->fillAmount(); }
  bool Shown(const char* path) { return Part(field->ScreenPiece(), path)->activeSelf(); }

  engine::GameObject* hud = nullptr;
  CB_CameraPerSceneSetting* setting = nullptr;
  std::shared_ptr<CB_UnitObject> unit;
  CBFI_HUD* field = nullptr;
};

TEST_F(FieldHudLookTest, TheLookStandsOverTheUnitBeneathTheScreenPartsAndFollowsTheHud) {
  engine::GameObject* piece = field->ScreenPiece();
  ASSERT_TRUE(piece);
  engine::Transform* layer = Part(hud, "FieldHUD")->transform();
  EXPECT_EQ(piece->transform()->parent(), layer);
  EXPECT_EQ(layer->GetSiblingIndex(), 0);
  EXPECT_FALSE(Part(hud, "FieldHUD/UnitHudTemplate")->activeSelf());

  const float scale = hud->GetComponent<engine::Canvas>()->scaleFactor();
  const engine::Vector2 expected =
      CBUI_Utility::PlanViewPixels({3.0f, 0.0f, -2.0f}, setting->CameraBound, 90.0f,
                                   static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
  const engine::Vector2 at = dynamic_cast<engine::RectTransform*>(piece->transform())->anchoredPosition();
  EXPECT_NEAR(at.x * scale, expected.x, 1e-2f);
  EXPECT_NEAR(at.y * scale, expected.y, 1e-2f);

  EXPECT_NEAR(Fill("Hud/HpBar"), static_cast<float>(unit->m_hp) / static_cast<float>(field->HpMax()), 1e-3f);
  EXPECT_EQ(Part<engine::Text>(piece, "HpNum")->text(), std::to_string(unit->m_hp));
  EXPECT_FALSE(Shown("Hud/HpPreviewBar"));

  // A preview that kills: the removed part stays drawn behind the arc as it empties.
  field->ShowHpPreview(0);
  StepFrames(120);
  EXPECT_TRUE(Shown("Hud/HpPreviewBar"));
  EXPECT_TRUE(Shown("HpPreviewDead"));
  EXPECT_NEAR(Fill("Hud/HpBar"), 0.0f, 1e-3f);
  EXPECT_NEAR(Fill("Hud/HpPreviewBar"), static_cast<float>(unit->m_hp) / static_cast<float>(field->HpMax()), 1e-3f);
  EXPECT_EQ(Part<engine::Text>(piece, "HpNum")->text(), "0");
  field->StopHpPreview();
  Step();
  EXPECT_FALSE(Shown("Hud/HpPreviewBar"));
  EXPECT_FALSE(Shown("HpPreviewDead"));

  field->ShowLocator(true);
  field->UpdateMoveCount(true);
  Step();
  EXPECT_TRUE(Shown("Locator"));
  EXPECT_TRUE(Shown("Hud/Moveable"));

  // Gone with its unit.
  engine::Ref<engine::GameObject> kept(piece);
  engine::Object::Destroy(field->gameObject());
  Step();
  EXPECT_FALSE(kept);
}

// The plate lies in front of the unit's feet, under them on the screen and clear of the unit's
// body, where the floating numbers rise: the bars next to the circle, the health number under the
// bars, the buff row under the number; a buff's name reads whole beside its icon.
TEST_F(FieldHudLookTest, TheBarsNumberAndBuffRowLieInFrontOfTheFeetAndTheBuffNameFitsWhole) {
  engine::GameObject* piece = field->ScreenPiece();
  ASSERT_TRUE(piece);
  // A part's box (left, bottom, right, top) in the look's own units, measured from the point that
  // stands on the unit's feet.
  std::function<std::array<float, 4>(engine::Transform*)> within = [&](engine::Transform* t) -> std::array<float, 4> {
    const auto* rt = dynamic_cast<engine::RectTransform*>(t);
    if (t == piece->transform()) {
      const engine::Vector2 size = rt->sizeDelta();
      return {-size.x * rt->pivot().x, -size.y * rt->pivot().y, size.x * (1 - rt->pivot().x), size.y * (1 - rt->pivot().y)};
    }
    const std::array<float, 4> p = within(t->parent());
    const float pw = p[2] - p[0], ph = p[3] - p[1];
    const float ax0 = pw * rt->anchorMin().x, ax1 = pw * rt->anchorMax().x;
    const float ay0 = ph * rt->anchorMin().y, ay1 = ph * rt->anchorMax().y;
    const float w = ax1 - ax0 + rt->sizeDelta().x, h = ay1 - ay0 + rt->sizeDelta().y;
    const float px = p[0] + ax0 + (ax1 - ax0) * rt->pivot().x + rt->anchoredPosition().x;
    const float py = p[1] + ay0 + (ay1 - ay0) * rt->pivot().y + rt->anchoredPosition().y;
    return {px - w * rt->pivot().x, py - h * rt->pivot().y, px + w * (1 - rt->pivot().x), py + h * (1 - rt->pivot().y)};
  };
  auto box = [&](const char* path) { return within(Part(piece, path)->transform()); };
  const auto circle = box("Hud/Circle");
  EXPECT_FLOAT_EQ(circle[1], 0.0f) << "the circle rises from the feet";
  for (const char* bar : {"Hud/HpBar", "Hud/SkillBar"}) {
    EXPECT_LE(box(bar)[3], 0.0f) << bar << " reaches above the feet";
    for (const char* number : {"HpNum", "HpNumBack"}) EXPECT_LE(box(number)[3], box(bar)[1]) << number << " lies on " << bar;
  }
  EXPECT_LE(box("Hud/Buffs/Buff0")[3], 0.0f) << "the buff row reaches above the feet";
  EXPECT_LE(box("Hud/Buffs/Buff0")[3], box("HpNumBack")[1]) << "the buff row lies under the number";
  // The longest sample buff names on one line beside the icon.
  auto* name = Part<engine::Text>(piece, "Hud/Buffs/Buff0/Text");
  const auto icon = box("Hud/Buffs/Buff0");
  const auto text = box("Hud/Buffs/Buff0/Text");
  EXPECT_GE(text[0], icon[2]) << "the name is printed over its icon";
  for (const char* written : {"Keen Mind", "Iron Skin", "Spell Ward", "Stout Heart", "Focus Lv.1"}) {
    name->text(written);
    EXPECT_LE(name->preferredWidth(), text[2] - text[0]) << written;
  }
}

// The manager's hiding of the field overlays (for panels and cut-ins) takes the number and the buff
// row away and leaves the circle and bars under the unit; the HUD's own hiding, once its unit has
// died, takes the whole look away, and the overlays shown again after a cut-in do not bring a dead
// unit's look back.
TEST_F(FieldHudLookTest, TheFieldOverlaysHideApartFromTheHudsOwnShow) {
  ASSERT_TRUE(unit->AttachBuff(unit, "StatChange", CSON::FromJSON(R"({"Category":"BUFF","Turn":2,"StatType":"Str","Percent":0})")));
  field->UpdateHud(unit);
  Step();
  engine::GameObject* piece = field->ScreenPiece();
  ASSERT_TRUE(piece);
  // What is drawn: the look, its circle, its hit-point bar, the number, the number's back, the buff row.
  using Look = std::array<bool, 6>;
  auto look = [&] {
    Step();
    return Look{piece->activeSelf(), Shown("Hud/Circle"), Shown("Hud/HpBar"), Shown("HpNum"), Shown("HpNumBack"), Shown("Hud/Buffs")};
  };
  CBUI_Manager* manager = CBUI_Manager::Instance();
  ASSERT_TRUE(manager);
  EXPECT_EQ(look(), (Look{true, true, true, true, true, true}));

  manager->ShowFieldUI(false);
  EXPECT_FALSE(field->FieldShown());
  EXPECT_TRUE(field->Shown()) << "the HUD's own show is not the overlay's";
  EXPECT_EQ(look(), (Look{true, true, true, false, false, false}));
  manager->ShowFieldUI(true);
  EXPECT_EQ(look(), (Look{true, true, true, true, true, true}));

  // The unit died: its look goes, and stays gone when a presentation shows the overlays again.
  field->Show(false);
  EXPECT_TRUE(field->FieldShown()) << "the HUD's own show is not the overlay's";
  EXPECT_FALSE(look()[0]);
  manager->ShowFieldUI(false);
  manager->ShowFieldUI(true);
  EXPECT_FALSE(look()[0]);

  // With no buff the row stays hidden whatever the overlays say.
  field->Show(true);
  unit->m_buff.clear();
  field->UpdateHud(unit);
  EXPECT_EQ(look(), (Look{true, true, true, true, true, false}));
}

// The line a buff puts over the unit: drawn on the look for its time, until replaced, or cleared.
TEST_F(FieldHudLookTest, TheLineOverTheUnitShowsForItsTimeUntilReplacedOrCleared) {
  CBFI_HUD_Text* line = field->HudText();
  ASSERT_TRUE(line);
  EXPECT_EQ(field->HudText(), line) << "one line per HUD";
  auto drawn = [this]() -> std::string {
    Step();
    engine::GameObject* piece = Part(field->ScreenPiece(), "HudText");
    return piece->activeSelf() ? piece->GetComponent<engine::Text>()->text() : std::string("(hidden)");
  };
  EXPECT_EQ(drawn(), "(hidden)");
  struct Case {
    std::string text;
    float time;
    float after;           // seconds stepped after it was set
    std::string expected;  // what the look shows then
  };
  for (const Case& c : {Case{"Enraged", 2.0f, 1.5f, "Enraged"}, Case{"Enraged", 2.0f, 2.5f, "(hidden)"},
                        Case{"Calm", -1.0f, 30.0f, "Calm"}, Case{"Calm", 0.0f, 0.1f, "(hidden)"}}) {
    line->SetText(c.text, c.time);
    for (float t = 0.0f; t < c.after; t += 0.1f) Step(0.1f);
    EXPECT_EQ(drawn(), c.expected) << c.text << " " << c.time << " after " << c.after;
  }
  // A line replaced before its time is up keeps the new one: the old hide no longer runs.
  line->SetText("Short", 1.0f);
  line->SetText("Kept", -1.0f);
  for (int i = 0; i < 20; ++i) Step(0.1f);
  EXPECT_EQ(drawn(), "Kept");
}

// The unit's "UI" settings on the drawn look: the hit-point bar and number, the circle and the
// pointer target's radius.
TEST_F(FieldHudLookTest, TheUnitsUiSettingsHideItsBarsAndSizeItsPointerTarget) {
  ASSERT_TRUE(unit->unitData);
  // The unit's own copy, so no other unit of the row changes with it.
  unit->unitData = std::make_shared<CB_UnitData>(*unit->unitData);
  unit->unitData->m_param = unit->unitData->m_param ? unit->unitData->m_param->Clone() : CSON::New();
  struct Case {
    bool showHpBar, showUnitCircle;
    float hudRadius;
    bool showFront, transparent;
    bool hpShown, circleShown, clickable;
    float clickRadius;
  };
  const float own = unit->m_radius.engineUnit();
  const Case cases[] = {
      {true, true, -1.0f, true, false, true, true, own > 0.0f, own},
      {false, true, 0.6f, false, true, false, true, true, 0.6f},
      // No circle takes the bars and the number with it.
      {true, false, 0.0f, true, false, false, false, false, 0.0f},
  };
  for (const Case& c : cases) {
    auto ui = CSON::New();
    ui->SetBoolean("ShowHpBar", c.showHpBar);
    ui->SetBoolean("ShowUnitCircle", c.showUnitCircle);
    ui->SetFloat("HudRadius", c.hudRadius);
    ui->SetBoolean("ShowFront", c.showFront);
    ui->SetBoolean("Transparent", c.transparent);
    unit->unitData->m_param->SetObject("UI", ui);
    field->UpdateHud(unit);
    Step();
    const std::string label = std::to_string(c.showHpBar) + std::to_string(c.showUnitCircle) + " " + std::to_string(c.hudRadius);
    EXPECT_EQ(Shown("Hud/HpBar"), c.hpShown) << label;
    EXPECT_EQ(Shown("HpNum"), c.hpShown) << label;
    EXPECT_EQ(Shown("Hud/Circle"), c.circleShown) << label;
    EXPECT_EQ(Shown("Hud/SkillBar"), c.circleShown) << label;
    EXPECT_EQ(field->ClickEnabled(), c.clickable) << label;
    EXPECT_FLOAT_EQ(field->ClickRadius(), c.clickRadius) << label;
    if (c.circleShown) {
      EXPECT_EQ(Shown("Hud/Circle/Front"), c.showFront) << label;
      EXPECT_FLOAT_EQ(dynamic_cast<engine::RectTransform*>(Part(field->ScreenPiece(), "Hud/Circle")->transform())->sizeDelta().y,
                      c.transparent ? 7.0f : 14.0f)
          << label;
    }
  }
}

// The level warning over an enemy more than two levels above the player's strongest unit.
TEST_F(FieldHudLookTest, AnEnemyFarAboveThePlayersStrongestUnitShowsTheLevelWarning) {
  auto enemy = SpawnRow("_Enemy_Wolf", EB_Team::Enemy, 0);
  ASSERT_TRUE(enemy && enemy->unitData && unit->unitData);
  auto* root = engine::GameObject::Create("EnemyRoot");
  root->transform()->position({-3.0f, 0.0f, 2.0f});
  CBFI_HUD* enemyHud = root->AddComponent<CBFI_HUD>();
  Step();
  const int32_t playerLevel = unit->unitData->m_level.m_UnitLevel;
  struct Case {
    int32_t player, enemy;
    bool warned;
  };
  for (const Case& c : {Case{10, 13, true}, Case{10, 12, false}, Case{0, 50, false}}) {
    unit->unitData->m_level.m_UnitLevel = c.player;
    enemy->unitData->m_level.m_UnitLevel = c.enemy;
    enemyHud->UpdateHud(enemy);
    enemyHud->SetUp(nullptr);
    Step();
    EXPECT_EQ(enemyHud->LevelWarningShown(), c.warned) << c.player << " " << c.enemy;
    EXPECT_EQ(Part(enemyHud->ScreenPiece(), "LevelWarning")->activeSelf(), c.warned);
  }
  // The player's own units never warn.
  field->SetUp(nullptr);
  EXPECT_FALSE(field->LevelWarningShown());
  unit->unitData->m_level.m_UnitLevel = playerLevel;
}

// Units standing close together keep their looks on their feet while their hit-point plates are
// raised apart, each frame from where they stand; apart again, each plate stands in front of its
// own unit's feet. The look of the nearer unit is drawn over the farther one's.
TEST_F(FieldHudLookTest, PlatesOfUnitsStandingCloseTogetherAreRaisedApartAndTheNearerIsDrawnLast) {
  auto enemy = SpawnRow("_Enemy_Wolf", EB_Team::Enemy, 0);
  ASSERT_TRUE(enemy);
  auto* root = engine::GameObject::Create("EnemyRoot");
  root->transform()->position({3.0f, 0.0f, -2.0f});
  CBFI_HUD* enemyHud = root->AddComponent<CBFI_HUD>();
  Step();
  enemyHud->UpdateHud(enemy);
  Step();
  auto anchored = [](CBFI_HUD* h, const char* path = nullptr) {
    engine::GameObject* piece = h->ScreenPiece();
    engine::Transform* t = path ? piece->transform()->Find(path) : piece->transform();
    return dynamic_cast<engine::RectTransform*>(t)->anchoredPosition();
  };
  auto rect = [](CBFI_HUD* h) { return h->ScreenRect().value_or(engine::Rect()); };
  auto plate = [](CBFI_HUD* h) { return h->PlateRect().value_or(engine::Rect()); };
  // How far a plate part is raised from its place in the look's template.
  auto raised = [&](CBFI_HUD* h, const char* path) {
    const auto* home = dynamic_cast<engine::RectTransform*>(Part(hud, "FieldHUD/UnitHudTemplate")->transform()->Find(path));
    return anchored(h, path).y - home->anchoredPosition().y;
  };
  const engine::Rect mine = plate(field);
  ASSERT_GT(mine.height, 0.0f);
  // The plate reaches down in front of the feet, from the circle there: the piece's pivot, where
  // the unit stands, lies within its top band.
  const auto* look = dynamic_cast<engine::RectTransform*>(field->ScreenPiece()->transform());
  const float feet = rect(field).y + rect(field).height * look->pivot().y;
  EXPECT_LT(mine.yMin(), feet - mine.height / 2.0f);
  EXPECT_GE(mine.yMax(), feet);
  EXPECT_EQ(plate(enemyHud), mine);
  // The same place: both looks stay on the unit, the first plate keeps its place and the other's
  // parts all rise just above it.
  EXPECT_EQ(anchored(enemyHud), anchored(field));
  // In the look's own units, which the reduced-UI setting scales on the layer.
  const float lift = (mine.height + CBUI_Manager::kUnitHudGap) / field->ScreenPiece()->transform()->localScale().x;
  for (const char* part : {"HpNumBack", "HpNum", "Hud/HpBarBase", "Hud/HpBar", "Hud/SkillBar"}) {
    EXPECT_FLOAT_EQ(raised(field, part), 0.0f) << part;
    EXPECT_NEAR(raised(enemyHud, part), lift, 1e-3f) << part;
  }
  for (const char* part : {"Hud/Circle", "Hud/Moveable"})
    EXPECT_EQ(anchored(enemyHud, part), anchored(field, part)) << part;

  // Far apart: no lift. The unit standing lower on the screen is the nearer one and is drawn
  // last, whichever look was made first; either way round.
  for (const engine::Vector3 at : {engine::Vector3(9.0f, 0.0f, 4.0f), engine::Vector3(-6.0f, 0.0f, 4.0f)}) {
    root->transform()->position(at);
    Step();
    EXPECT_FLOAT_EQ(raised(enemyHud, "HpNum"), 0.0f);
    EXPECT_FLOAT_EQ(raised(field, "HpNum"), 0.0f);
    ASSERT_NE(rect(field).y, rect(enemyHud).y);
    CBFI_HUD* nearer = rect(field).y < rect(enemyHud).y ? field : enemyHud;
    CBFI_HUD* farther = nearer == field ? enemyHud : field;
    EXPECT_GT(nearer->ScreenPiece()->transform()->GetSiblingIndex(), farther->ScreenPiece()->transform()->GetSiblingIndex())
        << at.x;
  }

  // A hidden look takes no room.
  root->transform()->position({3.0f, 0.0f, -2.0f});
  enemyHud->Show(false);
  Step();
  EXPECT_FALSE(enemyHud->ScreenRect());
  EXPECT_FALSE(enemyHud->PlateRect());
  EXPECT_FLOAT_EQ(raised(field, "HpNum"), 0.0f);
}

// Several buff icons take turns on the look, one at a time for 1.5 s each, in slot order from
// the second; the same icon twice takes one slot.
TEST_F(FieldHudLookTest, SeveralBuffIconsTakeTurnsOneAtATime) {
  for (const char* params : {R"({"Category":"BUFF","Turn":2,"StatType":"Str","Percent":0})",
                             R"({"Category":"BUFF","Turn":3,"StatType":"Str","Percent":0})",
                             R"({"Category":"BUFF","Turn":3,"StatType":"Str","Percent":0})",
                             R"({"Category":"BUFF","Turn":4,"StatType":"Str","Percent":0})"})
    ASSERT_TRUE(unit->AttachBuff(unit, "StatChange", CSON::FromJSON(params)));
  field->UpdateHud(unit);
  ASSERT_EQ(field->buffCount(), 3);
  std::vector<int32_t> order;
  Step();
  // Game time stands still; the icons keep their pace in real time.
  engine::Time::timeScale(0.0f);
  for (int turn = 0; turn < 4; ++turn) {
    const int32_t slot = field->ShownBuffSlot();
    order.push_back(slot);
    for (int32_t i = 0; i < 5; ++i)
      EXPECT_EQ(Shown(("Hud/Buffs/Buff" + std::to_string(i)).c_str()), i == slot) << "slot " << i << " turn " << turn;
    StepFrames(90);
    EXPECT_EQ(field->ShownBuffSlot(), slot) << "within its 1.5 s, turn " << turn;
    StepFrames(4);
  }
  engine::Time::timeScale(1.0f);
  EXPECT_EQ(order, (std::vector<int32_t>{1, 2, 0, 1}));

  // With the unit's marks hidden the turns go on quietly: no fade is asked of a hidden icon.
  engine::LogCapture log;
  CBUI_Manager::Instance()->ShowFieldUI(false);
  const int32_t before = field->ShownBuffSlot();
  StepFrames(200);
  EXPECT_NE(field->ShownBuffSlot(), before);
  EXPECT_FALSE(log.Contains("Coroutine couldn't be started"));
  CBUI_Manager::Instance()->ShowFieldUI(true);
}

// While several icons take turns, the one shown fades in and out over its 1.5 s and the others are
// hidden; a single icon stands fully shown. The locator the HUD hides shrinks away before it goes.
TEST_F(FieldHudLookTest, TheShownBuffIconFadesWhileSeveralTakeTurnsAndTheLocatorLingersAsItGoes) {
  auto alpha = [&](int32_t slot) {
    return Part<engine::Image>(field->ScreenPiece(), "Hud/Buffs/Buff" + std::to_string(slot))->color().a;
  };
  ASSERT_TRUE(unit->AttachBuff(unit, "StatChange", CSON::FromJSON(R"({"Category":"BUFF","Turn":2,"StatType":"Str","Percent":0})")));
  field->UpdateHud(unit);
  StepFrames(3);
  EXPECT_FLOAT_EQ(alpha(0), 1.0f) << "one icon, fully shown";

  ASSERT_TRUE(unit->AttachBuff(unit, "StatChange", CSON::FromJSON(R"({"Category":"BUFF","Turn":5,"StatType":"Str","Percent":0})")));
  field->UpdateHud(unit);
  engine::Time::timeScale(0.0f);
  Step();
  const int32_t shown = field->ShownBuffSlot();
  float low = 3.0f, high = 0.0f;
  for (int i = 0; i < 80; ++i) {
    Step();
    if (field->ShownBuffSlot() != shown) break;
    low = std::min(low, alpha(shown));
    high = std::max(high, alpha(shown));
    EXPECT_FLOAT_EQ(alpha(1 - shown), 0.0f) << "frame " << i;
  }
  engine::Time::timeScale(1.0f);
  EXPECT_LT(low, 0.2f);
  EXPECT_GT(high, 1.8f);

  field->ShowLocator(true);
  StepFrames(30);
  ASSERT_TRUE(Shown("Locator"));
  field->ShowLocator(false);
  EXPECT_FALSE(field->LocatorShown());
  StepSeconds(0.5);
  EXPECT_TRUE(Shown("Locator")) << "shrinking away";
  EXPECT_LT(Part(field->ScreenPiece(), "Locator")->transform()->localScale().x, 1.0f);
  StepSeconds(0.6);
  EXPECT_FALSE(Shown("Locator"));
}

// Each icon slot carries its buff's own count (and picture, when its board has one); more
// distinct icons than the template's five slots add slots copied from the first, and the cycle
// shows them all in turn.
TEST_F(FieldHudLookTest, EveryBuffIconShowsItsOwnCountInASlotOfItsOwn) {
  ASSERT_TRUE(unit->AttachBuff(unit, "StatChange", CSON::FromJSON(R"({"Category":"BUFF","Turn":9,"StatType":"Str","Percent":0})")));
  for (int turns = 1; turns <= 6; ++turns)
    ASSERT_TRUE(unit->AttachBuff(unit, "StatChange", CSON::FromJSON(R"({"Category":"BUFF","Turn":)" + std::to_string(turns) +
                                                                     R"(,"StatType":"Str","Percent":0})")));
  field->UpdateHud(unit);
  ASSERT_EQ(field->buffCount(), 7);
  Step();
  engine::GameObject* piece = field->ScreenPiece();
  ASSERT_TRUE(piece);
  const std::string counts[] = {"9", "1", "2", "3", "4", "5", "6"};
  for (int32_t i = 0; i < 7; ++i) {
    const std::string slot = "Hud/Buffs/Buff" + std::to_string(i);
    ASSERT_TRUE(piece->transform()->Find(slot)) << slot;
    EXPECT_EQ(Part<engine::Text>(piece, slot + "/Text")->text(), counts[i]) << slot;
  }
  // The cycle lands on the added slots too, and each shows while it is the one shown.
  std::set<int32_t> seen;
  engine::Time::timeScale(0.0f);
  for (int turn = 0; turn < 7; ++turn) {
    const int32_t shown = field->ShownBuffSlot();
    seen.insert(shown);
    EXPECT_TRUE(Shown(("Hud/Buffs/Buff" + std::to_string(shown)).c_str())) << "slot " << shown;
    StepFrames(94);
  }
  engine::Time::timeScale(1.0f);
  EXPECT_EQ(seen.size(), 7u);
}

// The skill arc shows the first skill proper of the unit (entries of other categories are passed
// over), hides without one, and flickers towards its full colour once charged.
TEST_F(FieldHudLookTest, TheSkillArcFollowsTheFirstSkillProperAndFlickersWhenCharged) {
  // Her card, put first among her skills, is passed over for the skill proper.
  ASSERT_EQ(unit->m_skill.size(), 2u);
  auto card = unit->m_skill[1];
  auto skill = unit->m_skill[0];
  ASSERT_TRUE(card && skill);
  ASSERT_EQ(card->Actionid, "_Action_Slash");
  unit->m_skill = {card, skill};
  skill->FullCoolDown = 4;
  skill->MaxCharge = 4;
  skill->Charge(1);
  field->UpdateHud(unit);
  Step();
  EXPECT_TRUE(field->SkillBarShown());
  EXPECT_FLOAT_EQ(field->SkillBarFraction(), 0.5f / static_cast<float>(skill->FullCoolDown));
  EXPECT_TRUE(Shown("Hud/SkillBar"));
  for (int i = 0; i < 30; ++i) {
    Step();
    const engine::Color c = Part<engine::Image>(field->ScreenPiece(), "Hud/SkillBar")->color();
    ASSERT_FLOAT_EQ(c.g, field->SkillBarColor.g) << "not charged: no flicker, frame " << i;
  }
  skill->Charge(skill->FullCoolDown);
  field->UpdateHud(unit);
  float brightest = 0.0f;
  for (int i = 0; i < 60; ++i) {
    Step();
    brightest = std::max(brightest, Part<engine::Image>(field->ScreenPiece(), "Hud/SkillBar")->color().b);
  }
  EXPECT_FLOAT_EQ(field->SkillBarFraction(), 0.5f);
  EXPECT_GT(brightest, field->SkillBarColor.b + 0.3f) << "a charged skill flickers towards the full colour";
  unit->m_skill = {card};
  field->UpdateHud(unit);
  Step();
  EXPECT_FALSE(field->SkillBarShown());
  EXPECT_FALSE(Shown("Hud/SkillBar"));
  EXPECT_FALSE(Shown("Hud/SkillBarBase"));
}

// Outside the player's choice the number counts down with the arc; while choosing it reads the
// exact value at once.
TEST_F(FieldHudLookTest, TheHitPointNumberCountsWithTheArcOutsideTheChoice) {
  auto* selection = engine::GameObject::Create("Selection")->AddComponent<CBUI_ActionSelection>();
  ASSERT_EQ(CBUI_ActionSelection::Instance(), selection);
  ASSERT_FALSE(selection->InActionSelection());
  const int32_t full = unit->m_hp;
  ASSERT_GT(full, 100);
  unit->m_hp = full - 100;
  field->UpdateHud(unit);
  Step();
  const int32_t shown = std::stoi(field->HpText());
  EXPECT_LT(shown, full);
  EXPECT_GT(shown, full - 100) << "the number counts along with the arc";
  EXPECT_EQ(shown, static_cast<int32_t>(std::nearbyint(field->HpBarFraction() * 2.0f * static_cast<float>(field->HpMax()))));
  StepFrames(120);
  EXPECT_EQ(field->HpText(), std::to_string(full - 100)) << "and lands on the hit points";
  EXPECT_FLOAT_EQ(field->HpBarFraction() * 2.0f * static_cast<float>(field->HpMax()), static_cast<float>(full - 100));
}

// The locator's click target: the acting player unit is easier to grab than the others.
TEST_F(FieldHudLookTest, HidingTheLocatorNarrowsTheClickTarget) {
  const float size = unit->m_radius.engineUnit();
  ASSERT_GT(size, 0.0f);
  field->ShowLocator(false);
  EXPECT_FLOAT_EQ(field->ClickHeight(), 0.8f);
  EXPECT_FLOAT_EQ(field->ClickRadius(), 0.7f * size);
  // The acting player unit: its whole size, and taller.
  CB_Manager* manager = CB_Manager::Instance();
  ASSERT_TRUE(manager && manager->IsCurrentUnit(unit->m_id));
  field->ShowLocator(true);
  EXPECT_TRUE(field->LocatorShown());
  EXPECT_FLOAT_EQ(field->ClickHeight(), 1.2f);
  EXPECT_FLOAT_EQ(field->ClickRadius(), size);
  // An enemy's locator leaves the narrow target.
  unit->m_team = EB_Team::Enemy;
  field->UpdateHud(unit);
  field->ShowLocator(false);
  field->ShowLocator(true);
  EXPECT_FLOAT_EQ(field->ClickHeight(), 0.8f);
  EXPECT_FLOAT_EQ(field->ClickRadius(), 0.7f * size);
}

// The info-button panel: its close button hides it; its open button hides it and opens the full
// information of the unit. Without a unit view nothing reaches the turn-order bar.
TEST_F(FieldHudLookTest, TheInfoButtonPanelOpensTheUnitsFullInformation) {
  engine::GameObject* piece = field->ScreenPiece();
  ASSERT_TRUE(piece);
  auto* open = Part<CUI_UGUIButton>(piece, "ShowUnitInfo/ShowUnitInfoBtn");
  auto* close = Part<CUI_UGUIButton>(piece, "ShowUnitInfo/HideUnitInfoBtn");
  ASSERT_TRUE(open && close);
  field->ShowShowUnitInfoBtn(true);
  Step();
  EXPECT_TRUE(Shown("ShowUnitInfo"));
  close->CallOnDown();
  Step();
  EXPECT_FALSE(field->UnitInfoBtnShown());
  EXPECT_FALSE(Shown("ShowUnitInfo"));
  CBUI_Manager* manager = CBUI_Manager::Instance();
  ASSERT_TRUE(manager);
  ASSERT_FALSE(manager->IsUnitInfoShowing());
  field->ShowShowUnitInfoBtn(true);
  open->CallOnPressed();
  Step();
  EXPECT_FALSE(field->UnitInfoBtnShown());
  EXPECT_TRUE(manager->IsUnitInfoShowing());
}

// The facing parts of the shipped field root stand upright with their front to the battle camera;
// without a camera, or without the leading part, the HUD says so once and turns nothing.
TEST_F(FieldHudLookTest, TheFacingPartsTurnUprightTowardsTheCamera) {
  const std::string file = std::string(CLIENT_SOURCE_DIR) + "/content/builtin/battle/_fi_FieldUnitRoot.template.yaml";
  std::string error;
  auto tpl = engine::ObjectTemplate::Parse("_fi_FieldUnitRoot", battletest::ReadFile(file), file, error);
  ASSERT_TRUE(tpl) << error;
  engine::GameObject* root = tpl->Instantiate();
  ASSERT_TRUE(root);
  root->transform()->eulerAngles({0.0f, 30.0f, 0.0f});
  CBFI_HUD* shipped = root->GetComponent<CBFI_HUD>();
  ASSERT_TRUE(shipped);
  ASSERT_EQ(shipped->TowardsCam.size(), 2u);
  ASSERT_TRUE(shipped->TowardsCam[0].Get() && shipped->TowardsCam[1].Get());
  {
    engine::LogCapture logs;
    StepFrames(3);
    EXPECT_EQ(logs.Count(engine::LogType::Error, "CBFI_HUD: CB_Camera not exist"), 1u) << "said once";
  }
  engine::GameObject* rigGo = engine::GameObject::Create("Rig");
  engine::GameObject* arm = engine::GameObject::Create("Camera");
  arm->transform()->SetParent(rigGo->transform(), false);
  auto* rig = rigGo->AddComponent<CB_Camera>();
  rig->mainCamera = engine::Ref<engine::Camera>(arm->AddComponent<engine::Camera>());
  arm->transform()->eulerAngles({45.0f, 70.0f, 0.0f});
  engine::LogCapture logs;
  StepFrames(3);
  // The bare HUD of the fixture has no facing part.
  EXPECT_EQ(logs.Count(engine::LogType::Error, "CBFI_HUD: TowardsCam[0] null"), 1u) << "said once";
  const float yaw = arm->transform()->eulerAngles().y;
  ASSERT_GT(std::fabs(arm->transform()->eulerAngles().x), 1.0f) << "the camera looks down";
  for (const auto& part : shipped->TowardsCam) {
    const engine::Vector3 e = part.Get()->eulerAngles();
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
    EXPECT_NEAR(e.z, 0.0f, 1e-3f);
    EXPECT_NEAR(std::fmod(e.y + 720.0f, 360.0f), std::fmod(yaw + 180.0f + 720.0f, 360.0f), 1e-2f);
  }
}

// A tap on a unit opens its info-button panel; a press held too long or moved too far does not:
// 0.3 s, and 50 pixels on another unit, 150 on the acting one.
TEST_F(FieldHudLookTest, ATapOnAUnitOpensItsInfoButtonPanel) {
  auto enemy = SpawnRow("_Unit_Bram", EB_Team::Enemy, 1);
  ASSERT_TRUE(enemy);
  auto* enemyRoot = engine::GameObject::Create("EnemyRoot");
  CBFI_HUD* other = enemyRoot->AddComponent<CBFI_HUD>();
  other->UpdateHud(enemy);
  CB_Manager* manager = CB_Manager::Instance();
  ASSERT_TRUE(manager && manager->IsCurrentUnit(unit->m_id) && !manager->IsCurrentUnit(enemy->m_id));
  struct Case {
    bool acting;
    float heldSeconds, movedPixels;
    bool opens;
  };
  const Case cases[] = {
      {false, 0.1f, 40.0f, true},  {false, 0.1f, 50.0f, false}, {false, 0.4f, 0.0f, false},
      {true, 0.1f, 140.0f, true},  {true, 0.1f, 160.0f, false}, {true, 0.4f, 0.0f, false},
  };
  for (const Case& c : cases) {
    CBFI_HUD* hud = c.acting ? field : other;
    hud->ShowShowUnitInfoBtn(false);
    hud->PressBegan(engine::Vector3(300.0f, 500.0f, 0.0f), 1);
    StepFrames(static_cast<int>(c.heldSeconds / 0.016f));
    hud->PressEnded(engine::Vector3(300.0f + c.movedPixels, 500.0f, 0.0f), 1);
    StepFrames(2);
    EXPECT_EQ(hud->UnitInfoBtnShown(), c.opens)
        << (c.acting ? "acting " : "other ") << c.heldSeconds << " s " << c.movedPixels << " px";
  }
  // A listener that takes the release keeps the panel shut.
  const int32_t id = other->RegisterOnHudEvent(7, [](CBFI_HUD::EHudEvent e, const CBFI_HUD::HUDEventData&, CB_UnitView*) {
    return e != CBFI_HUD::EHudEvent::MOUSE_UP;
  });
  other->ShowShowUnitInfoBtn(false);
  other->PressBegan(engine::Vector3(300.0f, 500.0f, 0.0f), 1);
  Step();
  EXPECT_FALSE(other->PressEnded(engine::Vector3(300.0f, 500.0f, 0.0f), 1));
  StepFrames(2);
  EXPECT_FALSE(other->UnitInfoBtnShown());
  other->UnRegisterOnHudEvent(id);
}

// The mouse on the field: a tap where the unit stands reaches its HUD through the battle UI and
// opens the panel; a press elsewhere on the floor reaches no unit.
TEST_F(FieldHudLookTest, AMouseTapWhereTheUnitStandsOpensItsPanel) {
  engine::GameObject* rigGo = engine::GameObject::Create("Rig");
  engine::GameObject* arm = engine::GameObject::Create("Camera");
  arm->transform()->SetParent(rigGo->transform(), false);
  auto* rig = rigGo->AddComponent<CB_Camera>();
  auto* eye = arm->AddComponent<engine::Camera>();
  rig->mainCamera = engine::Ref<engine::Camera>(eye);
  arm->transform()->position({0.0f, 14.0f, 0.0f});
  arm->transform()->eulerAngles({90.0f, 0.0f, 0.0f});
  StepFrames(3);
  engine::Mouse& mouse = engine::InputSystem::mouse();
  auto tapAt = [&](engine::Vector3 world) {
    const engine::Vector3 screen = eye->WorldToScreenPoint(world);
    mouse.MoveTo(engine::Vector2(screen.x, screen.y));
    Step();
    mouse.Press("leftButton");
    StepFrames(2);
    mouse.Release("leftButton");
    StepFrames(2);
  };
  ASSERT_TRUE(field->ClickEnabled());
  const engine::Vector3 at = field->transform()->position();
  tapAt(engine::Vector3(at.x + 8.0f, 0.0f, at.z));
  EXPECT_FALSE(field->UnitInfoBtnShown()) << "no unit stands there";
  tapAt(at);
  EXPECT_TRUE(field->UnitInfoBtnShown());
}

// The shipped field root's parts listed for the reduced UI shrink with the player's setting at
// each refresh and grow back when it is off; another screen's panel put under the unit's info
// panel keeps its local placement there.
TEST_F(FieldHudLookTest, ReducedUiShrinksTheListedPartsAndAScreensPanelHangsUnderTheInfoPanel) {
  const std::string file = std::string(CLIENT_SOURCE_DIR) + "/content/builtin/battle/_fi_FieldUnitRoot.template.yaml";
  std::string error;
  auto tpl = engine::ObjectTemplate::Parse("_fi_FieldUnitRoot", battletest::ReadFile(file), file, error);
  ASSERT_TRUE(tpl) << error;
  engine::GameObject* root = tpl->Instantiate();
  ASSERT_TRUE(root);
  CBFI_HUD* shipped = root->GetComponent<CBFI_HUD>();
  ASSERT_TRUE(shipped);
  ASSERT_FALSE(shipped->UIReduceTrs.empty());
  for (bool reduced : {true, false}) {
    CPlayerSetting_GameSetting::ReduceUIScale(reduced);
    shipped->UpdateHud(unit);
    const float want = reduced ? 0.8f : 1.0f;
    for (const auto& part : shipped->UIReduceTrs) {
      ASSERT_TRUE(part.Get());
      const engine::Vector3 scale = part.Get()->localScale();
      EXPECT_FLOAT_EQ(scale.x, want) << part.Get()->gameObject()->name();
      EXPECT_FLOAT_EQ(scale.y, want);
      EXPECT_FLOAT_EQ(scale.z, 1.0f);
    }
  }

  engine::GameObject* panel = engine::GameObject::Create("DefencePanel");
  panel->transform()->position({40.0f, -30.0f, 0.0f});
  panel->transform()->localPosition({5.0f, 6.0f, 0.0f});
  ASSERT_TRUE(field->AttachToUnitInfoPanel(panel));
  ASSERT_TRUE(field->UnitInfoPanel());
  EXPECT_EQ(panel->transform()->parent(), field->UnitInfoPanel()->transform());
  EXPECT_FLOAT_EQ(panel->transform()->localPosition().x, 5.0f);
  EXPECT_FLOAT_EQ(panel->transform()->localPosition().y, 6.0f);
  EXPECT_FALSE(field->AttachToUnitInfoPanel(nullptr));
  // A HUD with no battle UI to draw on has no panel to hold it.
  CBUI_Manager* ui = CBUI_Manager::Instance();
  ASSERT_TRUE(ui);
  engine::Object::DestroyImmediate(ui->gameObject());
  CBFI_HUD* bare = engine::GameObject::Create("BareRoot")->AddComponent<CBFI_HUD>();
  engine::GameObject* loose = engine::GameObject::Create("Loose");
  EXPECT_FALSE(bare->AttachToUnitInfoPanel(loose));
  EXPECT_EQ(loose->transform()->parent(), nullptr);
}

}  // namespace

namespace {

// The shipped field root lays its ground rings out for the unit's radius: the circle, the arcs
// inside it and the focus segments outside, the anchors at the centre and top; a size of 0 or
// less hides the rings and keeps their geometry. The arcs then follow the hit points and charge.
TEST_F(FieldHudLookTest, TheGroundRingsAreLaidOutForTheUnitsRadiusAndFollowItsState) {
  const std::string file = std::string(CLIENT_SOURCE_DIR) + "/content/builtin/battle/_fi_FieldUnitRoot.template.yaml";
  std::string error;
  auto tpl = engine::ObjectTemplate::Parse("_fi_FieldUnitRoot", battletest::ReadFile(file), file, error);
  ASSERT_TRUE(tpl) << error;
  engine::GameObject* root = tpl->Instantiate();
  CBFI_HUD* shipped = root->GetComponent<CBFI_HUD>();
  ASSERT_TRUE(shipped && shipped->unitCircle && shipped->hudCircle && shipped->hpbar && shipped->skillbar);
  ASSERT_EQ(shipped->focusRing.size(), 4u);
  shipped->UpdateHud(unit);
  Step();
  const float v = unit->m_radius.engineUnit();
  ASSERT_GT(v, 0.0f);
  EXPECT_FLOAT_EQ(shipped->Size(), v);
  struct Ring {
    const char* name;
    CGeo2D_Cricle* ring;
    float radius, thickness;
  };
  const Ring rings[] = {{"hp arc", shipped->hpbar.Get(), v - 0.07f, 0.05f},
                        {"hp base", shipped->hpbarBase.Get(), v - 0.07f, 0.05f},
                        {"skill arc", shipped->skillbar.Get(), v - 0.12f, 0.03f},
                        {"skill base", shipped->skillbarBase.Get(), v - 0.12f, 0.03f},
                        {"focus", shipped->focusRing[2].Get(), v + 0.12f, 0.4f},
                        {"circle", shipped->hudCircle.Get()->HudBase.Get(), v, 0.05f}};
  for (const Ring& r : rings) {
    ASSERT_TRUE(r.ring) << r.name;
    EXPECT_FLOAT_EQ(r.ring->m_radius(), r.radius) << r.name;
    EXPECT_FLOAT_EQ(r.ring->m_thickness(), r.thickness) << r.name;
  }
  EXPECT_NEAR(shipped->focusRing[2].Get()->transform()->localRotation().eulerAngles().y, 225.0f, 1e-2f);
  EXPECT_FLOAT_EQ(shipped->UnitTop.Get()->localPosition().y, 1.2f * v);
  EXPECT_FLOAT_EQ(shipped->UnitCenter.Get()->localPosition().y, v);
  EXPECT_TRUE(shipped->unitCircle.Get()->gameObject()->activeSelf());
  EXPECT_NEAR(shipped->hpbar.Get()->m_fraction(), shipped->HpBarFraction(), 1e-5f);
  EXPECT_EQ(shipped->hudCircle.Get()->team, EB_Team::Player1);

  // A previewed loss shows the preview arc from where the hit-point arc will end.
  shipped->ShowHpPreview(unit->m_hp / 2);
  StepFrames(120);
  EXPECT_TRUE(shipped->hpPreviewBar.Get()->gameObject()->activeSelf());
  EXPECT_NEAR(shipped->hpbar.Get()->m_fraction(), 0.25f, 0.01f);
  EXPECT_NEAR(shipped->hpPreviewBar.Get()->m_fraction(), 0.25f, 0.01f);
  shipped->StopHpPreview();
  Step();
  EXPECT_FALSE(shipped->hpPreviewBar.Get()->gameObject()->activeSelf());

  // No size: the rings go and keep what they were.
  shipped->Size(0.0f);
  Step();
  EXPECT_FALSE(shipped->unitCircle.Get()->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(shipped->hpbar.Get()->m_radius(), v - 0.07f);
  shipped->Size(2.0f);
  Step();
  EXPECT_TRUE(shipped->unitCircle.Get()->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(shipped->hpbar.Get()->m_radius(), 1.93f);
  EXPECT_FLOAT_EQ(shipped->hudCircle.Get()->_size, 2.0f);
}

}  // namespace

namespace {

// The field HUD's top anchor stands where the unit's model says its top is: the model's own top
// point (the sample's models name their head bone), straight above the unit.
class FieldHudTopTest : public viewtest::ViewFixture {};

TEST_F(FieldHudTopTest, TheTopAnchorTakesTheModelsOwnTopPoint) {
  auto unit = Spawn("Aria", EB_Team::Player1);
  ASSERT_TRUE(unit);
  CB_UnitView* view = ViewOf(unit);
  ASSERT_TRUE(view && view->hud() && view->reference());
  engine::Transform* top = view->hud()->UnitTop.Get();
  ASSERT_TRUE(top) << "the shipped field root names its top anchor";
  engine::GameObject* own = view->reference()->UnitTop.Get();
  ASSERT_TRUE(own) << "the sample's model names its top point";
  const engine::Vector3 want = own->transform()->position();
  const engine::Vector3 at = top->position();
  EXPECT_NEAR(at.x, want.x, 1e-3f);
  EXPECT_NEAR(at.y, want.y, 1e-3f);
  EXPECT_NEAR(at.z, want.z, 1e-3f);
}

}  // namespace
