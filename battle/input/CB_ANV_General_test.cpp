/*
 * Tests the base preview through a bare subclass taken from a real object pool, with the HUD
 * manager, the field and the pool built by hand in the fixture. What the view does is read where
 * it lands: the tint on the HUD manager and the scene's environment, the block display on the
 * field, the illusion under the transform that was passed in. Delays are driven with a game time
 * step of zero and a real time step beside it. Returning the view to the pool and stepping a frame
 * shows what it gives back.
 */
#include "battle/input/CB_ANV_General.h"

#include <gtest/gtest.h>

#include "battle/core/CB_ObjectPool.h"
#include "battle/field/CBS_Manager.h"
#include "battle/hud/CBUI_Manager.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"
#include "battle/hud/CBFI_HUD.h"
#include "battle/hud/CBFI_HUD_ActionArea.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/RecordFields.h"
#include "engine/testing/EngineFixture.h"
#include "core/device/CPlayerSetting.h"

namespace {

// The least concrete preview: the shared base's behaviour is what is tested.
class ProbeGeneralView : public CB_ANV_General {
 public:
  // The hooks of a concrete preview do nothing here, so the effects a test sees come from the base
  // class.
  void OnSetUp() override {}
  void ShowPreview(bool) override {}
  void InitView(const UnitPtr&, const NodePtr&, bool) override {}
  void SetViewInner(const UnitPtr&, const NodePtr&, bool) override {}
  void SetLocationAvailable(bool) override {}
  // Reads a flag, so that a test can refuse the block display without needing a second view class.
  bool IsShowBlockDisplay() override { return blockDisplay; }
  bool blockDisplay = true;
  static constexpr auto Fields() { return record::FieldList{}; }
};

// A unit view whose model is given by the test.
class ModelUnitView : public CB_UnitView {
 public:
  // Sets the model that reference() hands out, which is the hierarchy the illusion is copied from.
  void Model(CB_UnitViewRef* model) { _reference = model; }
  void Hud(CBFI_HUD* hud) { _hud = engine::Ref<CBFI_HUD>(hud); }
  EBehaviourType BehaviourType() const override { return EBehaviourType::MANUAL; }
  void OnCreate() override {}
  void OnSetUp(EBehaviourType, const std::shared_ptr<CSON>&) override {}
  bool IsPlayerControlable() const override { return true; }
};

}  // namespace

// The template text in SetUp names the component by its type name, so the type must be registered
// before that text is parsed.
CLIENT_REGISTER_COMPONENT(ProbeGeneralView);

namespace {

using GameSetting = CPlayerSetting::GameSetting;

// The pointers are plain observers of components that live on their game objects. Some tests still
// read the view after ReturnToPool to check what was given back; a test that needs a live view
// again requests a new one.
class GeneralViewTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    ui = engine::GameObject::Create("HUD")->AddComponent<CBUI_Manager>();
    field = engine::GameObject::Create("Field")->AddComponent<CBS_Manager>();
    field->BlockDisplay = engine::GameObject::Create("BlockDisplay");
    // Hidden at the start, so that finding it active later can only mean that the view asked for
    // it.
    field->BlockDisplay->SetActive(false);
    pool = engine::GameObject::Create("Pool")->AddComponent<CB_ObjectPool>();
    pool->PoolSpace = engine::GameObject::Create("PoolSpace")->transform();
    std::string error;
    // A template with nothing but the probe is enough for the pool to build the view by id, the
    // way it builds the real previews.
    auto tpl = engine::ObjectTemplate::Parse("Probe", "name: Probe\ncomponents:\n  - type: ProbeGeneralView\n",
                                             "probe.yaml", error);
    ASSERT_TRUE(tpl) << error;
    pool->AddPoolPrefab("_anv_probe", tpl);
    view = pool->RequestObjectById<ProbeGeneralView>("_anv_probe");
    ASSERT_TRUE(view);
    Step();
  }
  // Builds Unit > Model > Body and Weapon_R, each of the last two with its own renderer. The
  // illusion test relies on this: two renderers go in and one is expected in the illusion's list.
  ModelUnitView* UnitWithModel() {
    auto* unitGo = engine::GameObject::Create("Unit");
    auto* unitView = unitGo->AddComponent<ModelUnitView>();
    auto* modelGo = engine::GameObject::Create("Model");
    modelGo->transform()->SetParent(unitGo->transform(), false);
    auto* body = engine::GameObject::Create("Body");
    body->transform()->SetParent(modelGo->transform(), false);
    // A body of two materials, as the sample's models are drawn.
    body->AddComponent<engine::MeshRenderer>()->sharedMaterials(
        {std::make_shared<engine::Material>("Skin"), std::make_shared<engine::Material>("Cloth")});
    auto* weapon = engine::GameObject::Create("Weapon_R");
    weapon->transform()->SetParent(modelGo->transform(), false);
    weapon->AddComponent<engine::MeshRenderer>()->sharedMaterial(std::make_shared<engine::Material>("Steel"));
    unitView->Model(modelGo->AddComponent<CB_UnitViewRef>());
    return unitView;
  }

  CBUI_Manager* ui = nullptr;
  CBS_Manager* field = nullptr;
  CB_ObjectPool* pool = nullptr;
  ProbeGeneralView* view = nullptr;
};

// Runs through three stages: no delay, a delay that is allowed to end, and a delay cut short by
// the return to the pool. Each stage uses another colour (grey, red, green), so the colour found
// tells which request got through.
TEST_F(GeneralViewTest, TintAndBlockDisplayComeAtOnceOrAfterTheirRealTimeDelayWhileTheViewLives) {
  auto* envi = engine::GameObject::Create("Enviroment")->AddComponent<Qv_EnviromentGraphicsManager>();
  ASSERT_EQ(Qv_EnviromentGraphicsManager::Current(), envi);
  // With a delay of zero the tint must be there when the call returns; no frame is stepped before
  // the checks.
  view->ShowTincArea(CGridVector(1, 2), CGridUnit(3), CGridUnit(1), 0.0f);
  EXPECT_TRUE(ui->sceneTintOn);
  // Without a colour the tint is grey.
  EXPECT_EQ(ui->enviTargetMulColor, (engine::Color{0.3f, 0.3f, 0.3f, 1.0f}));
  // The scene's environment draws it: a circle round the area, its colour easing to the tint.
  EXPECT_TRUE(envi->globalShouldTintBaseOnTarget2DCircle);
  // The environment works in world measures, so the centre and both radii are compared after
  // conversion from grid units.
  EXPECT_EQ(envi->TintBaseOnTarget2DCircle_CenterPos, CGridVector(1, 2).ToVector3());
  EXPECT_FLOAT_EQ(envi->TintBaseOnTarget2DCircle_MaxRadius, CGridUnit(3).engineUnit());
  EXPECT_FLOAT_EQ(envi->TintBaseOnTarget2DCircle_MinRadius, CGridUnit(1).engineUnit());
  // The target colour is set at once but the drawn colour eases towards it, so the test lets 60
  // frames pass and compares with a tolerance.
  StepFrames(60);
  EXPECT_NEAR(envi->TintBaseOnTarget2DCircle_MulColor.r, 0.3f, 1e-3f);
  view->ShowBlockDisplay(0.0f);
  EXPECT_TRUE(field->BlockDisplay->activeSelf());

  // Hidden again by hand, because the undelayed request has just shown it and the delayed one must
  // be seen to do so itself.
  field->ShowBlockDisplay(false);
  view->ShowTincArea(CGridVector(1, 2), CGridUnit(3), CGridUnit(1), 0.3f, engine::Color{1, 0, 0, 1});
  view->ShowBlockDisplay(0.3f);
  // Game time stands still: the delay is real time.
  Step(0.0f, 0.2);
  // Only 0.2 of the 0.3 seconds have passed, so the grey of the first request still stands.
  EXPECT_EQ(ui->enviTargetMulColor, (engine::Color{0.3f, 0.3f, 0.3f, 1.0f}));
  EXPECT_FALSE(field->BlockDisplay->activeSelf());
  // Real time now adds up to 0.4 seconds, past the delay of 0.3, and both requests take effect.
  Step(0.0f, 0.2);
  EXPECT_EQ(ui->enviTargetMulColor, (engine::Color{1, 0, 0, 1}));
  EXPECT_TRUE(field->BlockDisplay->activeSelf());

  // A view returned before its delay ends asks for nothing; a view that narrows the block display
  // off asks for none.
  field->ShowBlockDisplay(false);
  view->ShowTincArea(CGridVector(), CGridUnit(1), CGridUnit(0), 0.3f, engine::Color{0, 1, 0, 1});
  view->ShowBlockDisplay(0.3f);
  // The return comes before the delay has run at all. The 0.5 seconds stepped next would be enough
  // for both requests, so the red that remains shows that they were dropped.
  view->ReturnToPool();
  Step(0.0f, 0.5);
  EXPECT_EQ(ui->enviTargetMulColor, (engine::Color{1, 0, 0, 1}));
  EXPECT_FALSE(field->BlockDisplay->activeSelf());
  view->ShowTincArea(CGridVector(), CGridUnit(1), CGridUnit(0), 0.0f, engine::Color{0, 1, 0, 1});
  EXPECT_EQ(ui->enviTargetMulColor, (engine::Color{1, 0, 0, 1})) << "dropped on a returned view";
  // A fresh view is taken so that the block display is refused because of the flag, and not
  // because the view was returned.
  view = pool->RequestObjectById<ProbeGeneralView>("_anv_probe");
  view->blockDisplay = false;
  view->ShowBlockDisplay(0.0f);
  EXPECT_FALSE(field->BlockDisplay->activeSelf());
}

// The three cases change one condition at a time: speed 4 with auto play skips the illusion, while
// speed 4 without it, or speed 3 with it, still builds one. Both conditions are therefore needed.
TEST_F(GeneralViewTest, TheIllusionIsSkippedOnlyAtTheFastestSpeedInAutoPlay) {
  struct Case {
    int32_t speed;
    GameSetting::EAutoMode mode;
    bool built;
  } cases[] = {{4, GameSetting::EAutoMode::AUTO, false},
               {4, GameSetting::EAutoMode::NON_AUTO, true},
               {3, GameSetting::EAutoMode::AUTO, true}};
  ModelUnitView* unit = UnitWithModel();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed << ", auto " << static_cast<int>(c.mode));
    GameSetting::GameSpeed(c.speed);
    GameSetting::GameAutoMode(c.mode);
    view->AddUnitIllusion(view->transform(), unit, nullptr);
    EXPECT_EQ(static_cast<bool>(view->_unitIllusion), c.built);
    // Each case hands its view back and steps a frame before taking the next, so an illusion built
    // in one case can't be mistaken for that of the following one.
    view->ReturnToPool();
    Step();
    view = pool->RequestObjectById<ProbeGeneralView>("_anv_probe");
  }
  // The settings are static and outlast the fixture, so normal speed and manual play are set again
  // for the tests that follow.
  GameSetting::GameSpeed(1);
  GameSetting::GameAutoMode(GameSetting::EAutoMode::NON_AUTO);
}

// Follows one illusion from the copy, through the error look and hiding, to its removal with the
// view.
TEST_F(GeneralViewTest, TheIllusionDrawsItsBodyInItsMaterialAndGoesWithTheView) {
  ModelUnitView* unit = UnitWithModel();
  // Set to something other than zero so that the reset to 0 after the return can be noticed.
  view->SetTimeDelayShowRange(0.3f);
  view->AddUnitIllusion(view->transform(), unit, nullptr);
  ASSERT_TRUE(view->_unitIllusion);
  EXPECT_EQ(view->_unitIllusion->transform()->parent(), view->transform());
  // The copy is stripped to its body: a loose child that is no attachment is hidden, and the body
  // draws the illusion in every material slot, not only the first.
  ASSERT_EQ(view->m_unitIllusionMR.size(), 1u);
  // The weapon is still found by name in the copy: it is switched off, not removed, and its
  // renderer is left out of m_unitIllusionMR.
  engine::Transform* loose = view->_unitIllusion->transform()->Find("Weapon_R");
  ASSERT_TRUE(loose);
  EXPECT_FALSE(loose->gameObject()->activeSelf());
  for (const auto& r : view->m_unitIllusionMR)
    for (const auto& m : r->sharedMaterials()) EXPECT_EQ(m, view->unitIllustion);
  // The body had two materials, Skin and Cloth, and the copy must keep two slots. With fewer, the
  // loop above would still pass while part of the mesh lost its material.
  EXPECT_EQ(view->m_unitIllusionMR[0]->materialCount(), 2);
  // The unit's own model keeps its materials.
  EXPECT_EQ(unit->reference()->gameObject()->GetComponentsInChildren<engine::MeshRenderer>()[0]->sharedMaterial()->name(), "Skin");
  // The error look replaces the material in the same renderers, again in every slot, without
  // building a new copy.
  view->SetIllusionError(true);
  for (const auto& r : view->m_unitIllusionMR)
    for (const auto& m : r->sharedMaterials()) EXPECT_EQ(m, view->unitIllustionError);
  view->ShowUnitIllusion(false);
  EXPECT_FALSE(view->_unitIllusion->activeSelf());

  view->ReturnToPool();
  Step();
  // The references are checked after a frame has passed, when the destroyed copy no longer counts
  // as present.
  EXPECT_FALSE(view->_unitIllusion);
  EXPECT_FALSE(view->_unitView);
  EXPECT_EQ(view->ShowRangeTimeDelay, 0.0f);
  // Renderers of a destroyed illusion are skipped.
  view->SetIllusionError(false);
}

// The HUD's movable parts are lent, not copied: they change parent when the illusion is added and
// must be back under the unit when the view is returned, or the unit would be left without them.
TEST_F(GeneralViewTest, TheHudsMovablePartsTravelWithTheIllusionAndComeHomeWithTheView) {
  ModelUnitView* unit = UnitWithModel();
  CBFI_HUD* hud = unit->gameObject()->AddComponent<CBFI_HUD>();
  auto* parts = engine::GameObject::Create("MovableParts");
  parts->transform()->SetParent(unit->transform(), false);
  hud->MovableParts = engine::Ref<engine::GameObject>(parts);
  auto* rings = engine::GameObject::Create("ActionArea");
  rings->transform()->SetParent(unit->transform(), false);
  hud->ActionArea = engine::Ref<CBFI_HUD_ActionArea>(rings->AddComponent<CBFI_HUD_ActionArea>());
  unit->Hud(hud);
  Step();

  auto* destination = engine::GameObject::Create("Destination");
  // Placed away from the origin, so that the parts' world position can match only if they really
  // sit on the destination with no offset left from the unit.
  destination->transform()->position({4.0f, 0.0f, 1.0f});
  view->AddUnitIllusion(destination->transform(), unit, nullptr);
  EXPECT_EQ(parts->transform()->parent(), destination->transform());
  EXPECT_EQ(parts->transform()->position(), (engine::Vector3{4.0f, 0.0f, 1.0f}));

  // Switched on by hand, so that the check after MockMode proves that the call hid it.
  rings->SetActive(true);
  view->MockMode();
  EXPECT_FALSE(rings->activeSelf()) << "once the aim ends the unit's reach is hidden";
  view->ReturnToPool();
  Step();
  EXPECT_EQ(parts->transform()->parent(), unit->transform());
  // The parent alone is not enough: an offset kept from the destination would leave the parts
  // beside the unit, so the local position must be zero as well.
  EXPECT_EQ(parts->transform()->localPosition(), engine::Vector3::zero());
}

}  // namespace
