// The player's aim on a sample field: the hit-point preview, the area previewers, the move and card
// target controllers and their caches.
#include <gtest/gtest.h>

#include "battle/actions/CB_Action.h"
#include "battle/actions/CB_ActionContainer.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/core/SampleBattleTestSupport.h"
#include "battle/input/CBUI_ActionSelection.h"
#include "battle/input/CBUI_AreaPreviewManager.h"
#include "data/CB_UnitData.h"
#include "battle/units/CB_UnitObject.h"
#include "battle/units/UnitTestSupport.h"
#include "data/CDatabase.h"
#include "data/CB_ActionData.h"
#include "engine/assets/ObjectTemplate.h"

namespace {

using AS = CBUI_ActionSelection;

class AimTargetingTest : public battletest::SampleBattleFixture {
 protected:
  void SetUp() override {
    SampleBattleFixture::SetUp();
    player = SpawnRow("_Unit_Aria", EB_Team::Player1, 0);
    ASSERT_TRUE(player);
    player->m_position = CGridVector(0.0f, 0.0f);
    manager->TrueWorldData()->m_currentUnitId = player->m_id;
  }
  // An open field of 30 x 30 around the origin.
  void OpenField() {
    const std::string text =
        "name: Field\ncomponents:\n  - type: CBS_FieldMarker\n    fields:\n      fieldData:\n"
        "        m_area_OBB: [{AreaUsage: FIELD, Position: [0, 0], Size: [30, 30]}]\n"
        "        m_area_Circle: []\n  - type: CBS_Manager\n    fields: {m_fieldMarker: .}\n";
    std::string error;
    auto field = engine::ObjectTemplate::Parse("Field", text, "Field.template.yaml", error);
    ASSERT_TRUE(field) << error;
    ASSERT_TRUE(field->Instantiate());
  }
  std::shared_ptr<CB_ActionNode> NodeOf(const std::string& actionId, EWeaponQuality quality = EWeaponQuality::NORMAL) {
    auto node = std::make_shared<CB_ActionNode>();
    node->m_unitId = player->m_id;
    node->actionContainer = CB_ActionContainer::Build(actionId, quality, false);
    node->m_posUnitStart = node->m_posUnitEnd = node->m_actionPosition = player->m_position;
    return node;
  }
  std::shared_ptr<AS::TypeMoveController> MoveController() {
    auto controller = std::make_shared<AS::TypeMoveController>();
    controller->SetActionNode(NodeOf(player->GetStatusString("MoveActionId", ""), EWeaponQuality::NONE));
    controller->SetUnit(player);
    return controller;
  }

  CB_UnitObject::UnitPtr player;
};

TEST_F(AimTargetingTest, TheHitPointPreviewFollowsTheDamageTypeWithinZeroAndTheMaximum) {
  auto enemy = SpawnRow("_Unit_Bram", EB_Team::Enemy, 0);
  ASSERT_TRUE(enemy);
  const int32_t def = enemy->GetStatusInt("Def", 0), res = enemy->GetStatusInt("Res", 0);
  const int32_t max = enemy->GetStatusInt("HpMax", 1);
  enemy->m_hp = max - 20;
  const int32_t hp = enemy->m_hp;
  // The unit's own record, whose resistances the cases set.
  auto record = std::make_shared<CB_UnitData>(*enemy->unitData);
  enemy->unitData = record;
  auto resist = [&](const std::string& key, int32_t value) {
    if (key == "FirRes") record->m_fireResistance = value;
    if (key == "WatRes") record->m_waterResistance = value;
    if (key == "ToxRes") record->m_toxicResistance = value;
    if (key == "EleRes") record->m_electricResistance = value;
    if (key == "EroRes") record->m_erosionResistance = value;
    enemy->CleanAllCachedStatus();
  };
  struct Case {
    EB_DamageType type;
    int32_t damage;
    const char* resistKey;
    int32_t resist;
    int32_t expected;
  };
  const Case cases[] = {
      {EB_DamageType::REAL_DAMAGE, 7, nullptr, 0, hp - 7},
      {EB_DamageType::PHYISCAL_DAMAGE, def - 3, nullptr, 0, hp - 1},  // weaker than "Def": still 1
      {EB_DamageType::PHYISCAL_DAMAGE, def + 5, nullptr, 0, hp - 5},
      {EB_DamageType::MAGICAL_DAMAGE, res, nullptr, 0, hp - 1},
      {EB_DamageType::MAGICAL_DAMAGE, res + 4, nullptr, 0, hp - 4},
      {EB_DamageType::FIRE_DAMAGE, 100, "FirRes", 10000, hp},
      {EB_DamageType::WATER_DAMAGE, 100, "WatRes", 15000, hp + 10},  // a gain of a fifth of the excess
      {EB_DamageType::TOXIC_DAMAGE, 10, "ToxRes", -5000, hp - 15},
      {EB_DamageType::ELECTRICAL_DAMAGE, 0, "EleRes", -5000, hp},  // no damage, no change
      {EB_DamageType::EROSION_DAMAGE, 7, "EroRes", 2500, hp - 6},  // ceiling of 5.25
      {EB_DamageType::HEAL, 50, nullptr, 0, max},
      {EB_DamageType::REAL_DAMAGE, hp + 50, nullptr, 0, 0},
      {EB_DamageType::NONE, 99, nullptr, 0, hp},
  };
  for (const Case& c : cases) {
    for (const char* key : {"FirRes", "WatRes", "ToxRes", "EleRes", "EroRes"}) resist(key, 0);
    if (c.resistKey) resist(c.resistKey, c.resist);
    if (c.resistKey) ASSERT_EQ(enemy->GetStatusInt(c.resistKey, 0), c.resist);
    EXPECT_EQ(AS::CActionSelectionState::PreviewHp(enemy, c.damage, c.type), c.expected)
        << enumnames::Text(c.type) << " " << c.damage << " against " << c.resist;
  }
  // A resistance above full heals a fifth of the share above it.
  enemy->m_hp = 10;
  resist("FirRes", 15000);
  EXPECT_EQ(AS::CActionSelectionState::PreviewHp(enemy, 100, EB_DamageType::FIRE_DAMAGE), 20);
}

class RecordingPreviewer : public IAreaPreviewer {
 public:
  RecordingPreviewer(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
  void OnPreview(CB_UnitObject*, CGridVector position) override { log_.push_back(name_ + "@" + position.ToString()); }
  void OnCancelPreview() override { log_.push_back(name_ + " off"); }

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

TEST(AreaPreviewManagerTest, PreviewersAreCalledInRegistrationOrderAndRemovedOnePerCall) {
  std::vector<std::string> log;
  RecordingPreviewer a("a", log), b("b", log);
  CBUI_AreaPreviewManager previewers;
  previewers.AddPreviewer(&a);
  previewers.AddPreviewer(&b);
  previewers.AddPreviewer(&a);
  previewers.OnPreview(nullptr, CGridVector(1.0f, 2.0f));
  EXPECT_EQ(log, (std::vector<std::string>{"a@(1,2)", "b@(1,2)", "a@(1,2)"}));
  log.clear();
  previewers.RemovePreviewer(&a);
  previewers.OnCancelPreview();
  EXPECT_EQ(log, (std::vector<std::string>{"b off", "a off"}));
}

TEST_F(AimTargetingTest, TheMoveSnapsHalvesToEvenAndPullsFarAimsOntoItsRange) {
  OpenField();
  auto controller = MoveController();
  ASSERT_EQ(controller->MoveDistance.unit, 3.0f);
  struct Case {
    CGridVector unit, pointer, end;
  };
  const Case cases[] = {
      {{0.0f, 0.0f}, {2.5f, 0.0f}, {2.0f, 0.0f}},
      {{1.0f, 0.0f}, {3.5f, 0.0f}, {4.0f, 0.0f}},
      {{0.0f, 0.0f}, {10.0f, 0.0f}, {3.0f, 0.0f}},  // projected onto the range circle
      {{0.0f, 0.0f}, {0.0f, -9.0f}, {0.0f, -3.0f}},
  };
  for (const Case& c : cases) {
    player->m_position = c.unit;
    auto fresh = MoveController();
    EXPECT_TRUE(fresh->NearestControl(c.pointer, true)) << c.pointer.ToString();
    EXPECT_TRUE(fresh->ActionNode()->m_posUnitEnd.Equals(c.end))
        << c.pointer.ToString() << " ended at " << fresh->ActionNode()->m_posUnitEnd.ToString();
  }
}

TEST_F(AimTargetingTest, ABlockedMoveTakesTheValidPointNearestThePointerAndAsksTheFieldOnce) {
  OpenField();
  auto enemy = SpawnRow("_Unit_Bram", EB_Team::Enemy, 0);
  ASSERT_TRUE(enemy);
  enemy->m_position = CGridVector(3.0f, 0.0f);
  auto controller = MoveController();
  const CGridVector pointer(3.0f, 0.2f);
  ASSERT_TRUE(controller->NearestControl(pointer, true));
  const auto& node = controller->ActionNode();
  const CGridVector end = node->m_posUnitEnd;
  EXPECT_FALSE(end.Equals(CGridVector(3.0f, 0.0f)));
  EXPECT_GE(CGridVector::Distance(end, enemy->m_position).unit, enemy->m_radius.unit + player->m_radius.unit - 1e-3f);
  EXPECT_LE(CGridVector::Distance(end, player->m_position).unit, 3.0f + 1e-3f);
  // No valid point is nearer the pointer.
  std::vector<CGridVector> valid;
  controller->GetAllPossiblePoint(valid, true);
  ASSERT_FALSE(valid.empty());
  for (const CGridVector& p : valid) EXPECT_GE((p - pointer).sqrMagnitudeFloat() + 1e-4f, (end - pointer).sqrMagnitudeFloat());
  // The same aim again: the field is not asked again and no position is tested twice.
  const int32_t queries = controller->fieldMarkerQueries, tests = controller->validityTests;
  EXPECT_EQ(queries, 1);
  ASSERT_TRUE(controller->NearestControl(pointer, true));
  EXPECT_EQ(controller->fieldMarkerQueries, queries);
  EXPECT_EQ(controller->validityTests, tests);
  EXPECT_TRUE(node->m_posUnitEnd.Equals(end));
}

TEST_F(AimTargetingTest, WithNowhereToStandTheMoveEndsAtTheRawPointerAndFails) {
  // No field: no point is free.
  auto controller = MoveController();
  const CGridVector pointer(1.3f, 0.4f);
  EXPECT_FALSE(controller->NearestControl(pointer, true));
  EXPECT_TRUE(controller->ActionNode()->m_posUnitEnd.Equals(pointer));
}

TEST_F(AimTargetingTest, ASingleTargetSnapsOntoTheNearestTargetAndRemembersTheUnreachable) {
  OpenField();
  auto near = SpawnRow("_Unit_Bram", EB_Team::Enemy, 0);
  auto far = SpawnRow("_Unit_Cael", EB_Team::Enemy, 1);
  ASSERT_TRUE(near && far);
  const float touch = player->m_radius.unit + near->m_radius.unit;
  near->m_position = CGridVector(touch + 0.5f, 0.0f);
  far->m_position = CGridVector(0.0f, 12.0f);
  auto make = [&](bool snap, bool withMove) {
    auto controller = std::make_shared<AS::TypeCircleSingleWithMoveController>();
    controller->SnapNearestTarget = snap;
    controller->SetActionNode(NodeOf("_Action_Bolt"));
    controller->SetUnit(player);
    if (withMove) controller->SetMoveController(MoveController());
    return controller;
  };
  auto card = NodeOf("_Action_Bolt");
  ASSERT_EQ(card->actionContainer->m_actionData->m_param()->GetObject("Area")->GetString("Type", ""), "SINGLE");

  // Snapping on: a pointer well away from every unit still picks the nearest reachable target.
  auto snapping = make(true, false);
  ASSERT_TRUE(snapping->NearestControl(CGridVector(0.0f, -5.0f), true));
  EXPECT_EQ(snapping->ActionNode()->m_TargetUnitIds, std::vector<int32_t>{near->m_id});
  EXPECT_FALSE(snapping->ShouldMove);
  // Snapping off: only a pointer on the target counts; elsewhere nothing is hit, but the node
  // still points toward the pointer within the card's distances.
  auto plain = make(false, false);
  EXPECT_FALSE(plain->NearestControl(CGridVector(0.0f, -5.0f), true));
  EXPECT_TRUE(plain->ActionNode()->m_TargetUnitIds.empty());
  EXPECT_LE(CGridVector::Distance(plain->ActionNode()->m_actionPosition, player->m_position).unit,
            plain->_MaxDistance.unit + 1e-3f);
  EXPECT_LT(plain->ActionNode()->m_actionPosition.y.unit, 0.0f);
  EXPECT_TRUE(plain->NearestControl(near->m_position, true));
  EXPECT_EQ(plain->targetCache.count(far->m_id), 0u);  // beyond reach: never a candidate
  // A target closer than the card's least distance cannot be served from where the unit stands:
  // without a move it is remembered as unreachable.
  near->m_position = CGridVector(0.0f, 20.0f);
  auto close = SpawnRow("_Unit_Dara", EB_Team::Enemy, 2);
  ASSERT_TRUE(close);
  close->m_position = CGridVector(0.0f, -(player->m_radius.unit + close->m_radius.unit));
  EXPECT_FALSE(plain->NearestControl(close->m_position, true));
  ASSERT_EQ(plain->targetCache.count(close->m_id), 1u);
  EXPECT_FALSE(plain->targetCache[close->m_id]);
  EXPECT_FALSE(plain->NearestControl(close->m_position, true));
  // With a move, the same target is reached by walking first.
  auto walking = make(false, true);
  ASSERT_TRUE(walking->NearestControl(close->m_position, true));
  EXPECT_TRUE(walking->ShouldMove);
  const auto& move = walking->typeMoveController->ActionNode();
  EXPECT_TRUE(walking->ActionNode()->m_posUnitStart.Equals(move->m_posUnitEnd));
  EXPECT_EQ(walking->ActionNode()->m_TargetUnitIds, std::vector<int32_t>{close->m_id});
  EXPECT_FALSE(move->m_posUnitEnd.Equals(player->m_position));
  EXPECT_TRUE(player->m_position.Equals(CGridVector(0.0f, 0.0f)));
}

TEST_F(AimTargetingTest, AnAreaInReachStaysPutAndOneOutOfReachWalksNoFurtherThanTheMove) {
  OpenField();
  auto enemy = SpawnRow("_Unit_Bram", EB_Team::Enemy, 0);
  ASSERT_TRUE(enemy);
  auto make = [&]() {
    auto controller = std::make_shared<AS::TypeCircleWithMoveController>();
    controller->SnapNearestTarget = true;
    controller->SetActionNode(NodeOf("_Action_Slash"));
    controller->SetUnit(player);
    controller->SetMoveController(MoveController());
    return controller;
  };
  auto controller = make();
  ASSERT_GT(controller->_Radius.unit, 0.0f);
  // Aimed within the card's distances next to an enemy: valid from where the unit stands.
  enemy->m_position = CGridVector(player->m_radius.unit + enemy->m_radius.unit + 0.5f, 0.0f);
  ASSERT_TRUE(controller->NearestControl(CGridVector(1.0f, 0.2f), true));
  EXPECT_FALSE(controller->ShouldMove);
  EXPECT_TRUE(controller->ActionNode()->m_posUnitStart.Equals(player->m_position));
  // Away from the unit: it walks, and no further than its move distance.
  enemy->m_position = CGridVector(5.0f, 0.0f);
  auto far = make();
  ASSERT_TRUE(far->NearestControl(enemy->m_position, true));
  EXPECT_TRUE(far->ShouldMove);
  const auto& move = far->typeMoveController->ActionNode();
  EXPECT_LE(CGridVector::Distance(move->m_posUnitEnd, player->m_position).unit, 3.0f + 1e-3f);
  EXPECT_TRUE(far->ActionNode()->m_posUnitStart.Equals(move->m_posUnitEnd));
  EXPECT_TRUE(player->m_position.Equals(CGridVector(0.0f, 0.0f)));
  // The search for that aim is kept: asked again, it costs no new search.
  const size_t searched = far->TryControlAP.size();
  ASSERT_TRUE(far->NearestControl(enemy->m_position, true));
  EXPECT_EQ(far->TryControlAP.size(), searched);
}

TEST_F(AimTargetingTest, AimingEveryCardOfTheSampleLeavesTheTrueGeneratorAlone) {
  OpenField();
  auto enemy = SpawnRow("_Unit_Bram", EB_Team::Enemy, 0);
  ASSERT_TRUE(enemy);
  enemy->m_position = CGridVector(4.0f, 0.0f);
  // A trigger that draws whenever a move ends, as the aiming steps tell the preview's clones.
  player->AttachBuff(player, "OnCustomEvent",
                     unittest::Params(R"({"Event":["MoveEnd"],"ReplaceType":"None","Buff":[{"Type":"Random","RandomBuff":[)"
                                      R"({"Weight":1,"Buff":[{"Type":"LiveEmpty","Id":"a","ReplaceType":"None"}]},)"
                                      R"({"Weight":1,"Buff":[{"Type":"LiveEmpty","Id":"b","ReplaceType":"None"}]}]}]})"));
  manager->ResetCardRandom(11);
  const auto trueState = manager->Random().GetState();
  size_t aimed = 0;
  for (const auto& row : CDatabase::Action().GetAllData()) {
    if (!row || row->m_category != EActionCategory::CARD) continue;
    ++aimed;
    manager->WorldMode(CB_Manager::EWorldMode::MOCK);
    auto node = NodeOf(row->RowId());
    ASSERT_TRUE(node->actionContainer) << row->RowId();
    // The aim's steps: the move's end, told to the preview's units, and the spawn event.
    node->m_posUnitEnd = CGridVector(1.0f, 0.5f);
    auto end = std::make_shared<CSON>();
    end->SetFloat("x", node->m_posUnitEnd.x.unit);
    end->SetFloat("y", node->m_posUnitEnd.y.unit);
    unittest::RunToEnd(manager->SendCustomMessage(AS::EVENT_MOVE_END, end));
    manager->TriggerSpawnEvent(nullptr);
    // The preview's own draws come from the copy as well.
    const auto mockBefore = manager->Random().GetState();
    manager->Random().NextDouble();
    EXPECT_NE(manager->Random().GetState(), mockBefore);
    manager->WorldMode(CB_Manager::EWorldMode::TRUE);
    EXPECT_EQ(manager->Random().GetState(), trueState) << "after aiming " << row->RowId();
  }
  EXPECT_GT(aimed, 3u);
  // The true unit heard nothing: only the preview's clone drew.
  EXPECT_TRUE(CB_Buff::GetBuffOnUnitByBuffId(*player, "a").empty());
  EXPECT_TRUE(CB_Buff::GetBuffOnUnitByBuffId(*player, "b").empty());
}

}  // namespace
