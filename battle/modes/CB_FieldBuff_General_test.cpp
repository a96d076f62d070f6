// What the general field buff gives every mode: the preload lists of a unit record and the
// presentation that shows freshly spawned units, on the sample game's first stage.
#include "battle/modes/CB_FieldBuff_General.h"

#include <gtest/gtest.h>

#include "battle/modes/ModesTestSupport.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"

namespace {

using modestest::UnitPtr;

// A battle UI that shows nothing, answers every screen at once and keeps the turn bar's previews.
class PreviewingBattleUI : public IB_BattleUI {
 public:
  void SetTurn(CB_WorldData*) override {}
  engine::IEnumerator SetWorldQueue(CB_WorldData*) override { return nullptr; }
  void SetTurnQueue(const std::shared_ptr<CB_TurnData>&) override {}
  void SetCardUI(const std::shared_ptr<CB_UnitObject>&, const Cards&, bool) override {}
  void SetUIState(EUIState, bool) override {}
  void SetLevelUI(const std::shared_ptr<CB_LevelData>&) override {}
  void GameAutoMode(EAutoMode) override {}
  void AddDrops(const std::shared_ptr<CB_UnitObject>&, const std::vector<CB_Manager_DropBox::DropsItem>&) override {}
  void ShowTimePanel() override {}
  void SetTimePanelTick(int32_t, int32_t) override {}
  void HideTimePanel() override {}
  void StartFormationSetting(int32_t, std::function<void(std::vector<CGridVector>)>) override {}
  void ShowTimesUp(std::function<void(HideAction)> callback) override { callback([] {}); }
  void ShowWin(std::function<void()> callback) override { callback(); }
  void ShowLose(std::function<void(HideAction)> callback) override { callback([] {}); }
  void SetSPUsing(const std::shared_ptr<CB_TurnData>& turn, const std::shared_ptr<CB_UnitObject>& unit, int32_t,
                  int32_t spUsing) override {
    CB_Manager* manager = CB_Manager::Instance();
    const int32_t acting = manager ? manager->TrueWorldData()->m_currentUnitId : -1;
    previews.push_back({turn, unit ? unit->m_id : -1, acting, spUsing});
  }
  struct Preview {
    std::shared_ptr<CB_TurnData> turn;
    int32_t unitId;
    int32_t actingUnitId;  // the battle's acting unit when the preview was drawn
    int32_t spUsing;
  };
  std::vector<Preview> previews;
};

class GeneralFieldBuffTest : public modestest::WaveBattleFixture {
 protected:
  std::vector<UnitPtr> LivingEnemies() {
    std::vector<UnitPtr> out;
    CB_WorldData::UnitList all;
    for (const auto& unit : manager->TrueWorldData()->GetHealthyTargetableUnits(all))
      if (unit && unit->IsAlive() && unit->m_team == EB_Team::Enemy) out.push_back(unit);
    return out;
  }
  void Kill(const UnitPtr& unit) {
    unit->Damage(std::make_shared<CB_DamageInfo>(
        CB_Damage(unit->m_id, unit->GetStatusInt("HpMax") + 1, EB_DamageType::REAL_DAMAGE, false), nullptr,
        EB_EffectSource::CARD));
  }
  void SetUpOnly(const std::shared_ptr<CB_Manager::CBattleParam>& param) {
    Script(EB_Team::NotSet, 1);
    manager->StartCoroutine(manager->Setup(param));
    for (int frame = 0; frame < 300 && !manager->setupEnded(); ++frame) Step();
    ASSERT_TRUE(manager->setupEnded());
    ASSERT_FALSE(manager->setupFailed());
  }
};

// A unit record's preload lists reach what its drops and its extra buffs show.
TEST_F(GeneralFieldBuffTest, AUnitRecordsDropsAndExtraBuffsAddTheirAssetsAndRows) {
  auto object = CSON::LoadCSONByYaml(YAML::Load(R"({Id: _Enemy_Wolf, Dropped: [{itemId: _Item_Iron, quantity: 1}],
      ExtraBuff: [{Type: General, Animation: {AssetId: _fx_extra}}, {Type: DoAction, ActionId: _Action_Slash}],
      Drops: [{Item: _Item_Herb}]})"));
  auto info = CB_FieldBuff_General::UnitInfo::FromCSON(object);
  EXPECT_FALSE(info.Param->ContainsKey("Drops"));
  std::unordered_set<std::string> ids;
  CB_FieldBuff_General::GetAssetIdsFromUnit(EDependencyMode::PREVIEW, info, ids);
  for (const char* id : {"_Item_Iron", "icon_raw_iron", "_fx_extra"}) EXPECT_TRUE(ids.count(id)) << id;
  std::unordered_set<CDatabaseRow> rows;
  CB_FieldBuff_General::GetDatabaseRowFromUnit(rows, info);
  EXPECT_TRUE(rows.count(CDatabaseRow{EDatabaseType::UNIT, "_Enemy_Wolf"}));
  EXPECT_TRUE(rows.count(CDatabaseRow{EDatabaseType::ACTION, "_Action_Slash"})) << "the extra buff's action";
  engine::LogCapture log;
  CSON written;
  info.ToCSON(written);
  EXPECT_TRUE(log.Contains("Not Implemented: UnitInfo.ToCSON"));
  EXPECT_EQ(written.Count(), 0);
}

// New units are shown one by one behind a darkened scene: a unit that died before its turn to be
// shown is hidden again at once, and the scene's tint ends white.
TEST_F(GeneralFieldBuffTest, TheSpawnPresentationShowsEachNewUnitAndHidesOneThatDied) {
  BuildScene("field_plains");
  SetUpOnly(Param());
  auto* envi = engine::GameObject::Create("Envi")->AddComponent<Qv_EnviromentGraphicsManager>();
  auto enemies = LivingEnemies();
  ASSERT_GE(enemies.size(), 2u);
  std::vector<std::shared_ptr<IB_UnitView>> shown;
  std::vector<engine::GameObject*> objects;
  for (size_t i = 0; i < 2; ++i) {
    auto view = views.byId.at(enemies[i]->m_id);
    objects.push_back(engine::GameObject::Create("View" + std::to_string(i)));
    objects.back()->SetActive(false);
    view->object = engine::Ref<engine::GameObject>(objects.back());
    shown.push_back(view);
  }
  Kill(enemies[1]);
  engine::IEnumerator task = CB_FieldBuff_General::WaitSpawnUnitAnim(shown);
  bool darkened = false;
  int frames = 0;
  for (; frames < 200 && task.MoveNext(); ++frames) {
    darkened = darkened || envi->globalSystemEnviTintColor.r < 1.0f;
    Step();
  }
  EXPECT_LT(frames, 200);
  EXPECT_TRUE(darkened);
  EXPECT_EQ(envi->globalSystemEnviTintColor, (engine::Color{1.0f, 1.0f, 1.0f, 1.0f}));
  EXPECT_TRUE(objects[0]->activeSelf());
  EXPECT_FALSE(objects[1]->activeSelf()) << "the dead unit is hidden again";

  // With a turn under way the turn bar draws the acting unit's preview again among the new units.
  // The battle's loop holds still meanwhile (its next pass waits on the pause), so that no turn
  // of its own begins between the cases below.
  manager->Pause();
  for (int frame = 0; frame < 120; ++frame) Step();
  auto ui = std::make_shared<PreviewingBattleUI>();
  manager->BattleUI = ui;
  manager->m_currentTurnDataTrue = nullptr;
  for (engine::IEnumerator none = CB_FieldBuff_General::WaitSpawnUnitAnim({}); none.MoveNext();) Step();
  EXPECT_TRUE(ui->previews.empty()) << "no turn, no preview";
  manager->m_currentTurnDataTrue = std::make_shared<CB_TurnData_True>(1);
  manager->TrueWorldData()->m_currentUnitId = enemies[0]->m_id;
  for (engine::IEnumerator again = CB_FieldBuff_General::WaitSpawnUnitAnim({}); again.MoveNext();) Step();
  ASSERT_EQ(ui->previews.size(), 1u);
  EXPECT_EQ(ui->previews[0].turn, manager->m_currentTurnDataTrue);
  // The battle's own loop may hand the turn on while the presentation runs: the preview is the
  // unit acting when it is drawn.
  EXPECT_EQ(ui->previews[0].unitId, ui->previews[0].actingUnitId);
  EXPECT_NE(ui->previews[0].unitId, -1);
  EXPECT_EQ(ui->previews[0].spUsing, 0);
  manager->BattleUI.reset();
}

}  // namespace
