// The battle as the scene graphics and the effects see it: its camera rig, the scene's camera
// setting, the battle UI's camera, the manager's phase and world, the units' models, the field's
// areas and the battle's time scale, lent to the graphics when the program starts.
#include "battle/core/CB_Camera.h"
#include "battle/core/CB_Manager.h"
#include "battle/field/CBS_FieldAreaData.h"
#include "battle/field/CBS_FieldMarker.h"
#include "battle/field/CBS_Manager.h"
#include "battle/hud/CBUI_ScreenHelpers.h"
#include "battle/units/CB_UnitObject.h"
#include "battle/views/CB_UnitView.h"
#include "engine/object/GameObject.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "graphics/scene/IQvBattleView.h"

namespace {

// Answers each query by looking up the battle's singletons at the time of the call, so no pointer
// to them is kept and a missing one shows as nullopt, null, false or EPhase::None. The only member
// state is a scratch unit list, and a single static instance is handed to IQvBattleView during
// static initialization.
class CB_BattleGraphicsView final : public IQvBattleView {
 public:
  std::optional<CameraRig> Camera() const override {
    CB_Camera* camera = CB_Camera::Instance();
    if (!camera) return std::nullopt;
    CameraRig rig;
    rig.mainCamera = camera->mainCamera.Get();
    rig.rig = camera->transform();
    rig.offset = camera->m_offsetTransfrom.Get();
    rig.zoomLevel = camera->m_cameraZoomLevel;
    return rig;
  }

  std::optional<CameraPlacement> SceneCameraPlacement() const override {
    const CB_CameraPerSceneSetting* setting = CB_CameraPerSceneSetting::Instance();
    if (!setting) return std::nullopt;
    return CameraPlacement{setting->CameraPosition, setting->CameraRotation};
  }

  engine::Camera* UICamera() const override {
    CBUI_Camera* ui = CBUI_Camera::Instance();
    // Both the component and its game object must exist before mainCamera is read; callers have to
    // expect null.
    return ui && ui->gameObject() ? ui->mainCamera.Get() : nullptr;
  }

  EPhase Phase() const override {
    const CB_Manager* battle = CB_Manager::Instance();
    if (!battle) return EPhase::None;
    // Any phase other than SETUP counts as Running; None is left for the case of no manager.
    return battle->gamePhase() == CB_Manager::EGamePhase::SETUP ? EPhase::SetUp : EPhase::Running;
  }

  bool HasWorld() const override { return World() != nullptr; }

  void HealthyTargetableUnits(std::vector<UnitModel>& listToFill) const override {
    const CB_WorldData* world = World();
    // With no world the caller's list keeps its old contents, since it is cleared only further
    // down.
    if (!world) return;
    world->GetHealthyTargetableUnits(units_);
    listToFill.clear();
    for (const auto& unit : units_) {
      // A null unit, or one without a view or reference, still adds a model: its renderer is null,
      // and a null unit is never an enemy.
      CB_UnitView* view = unit ? CB_UnitView::OfUnit(unit->m_id) : nullptr;
      CB_UnitViewRef* reference = view ? view->reference() : nullptr;
      UnitModel model;
      model.renderer = engine::Ref<engine::Renderer>(reference ? reference->rendererComponent.Get() : nullptr);
      model.enemy = unit && unit->m_team == EB_Team::Enemy;
      listToFill.push_back(model);
    }
    // Emptied straight after use so that no unit entries linger in the member between calls.
    units_.clear();
  }

  std::optional<engine::Vector3> FieldAreaPosition(const std::string& areaId) const override {
    CBS_Manager* field = CBS_Manager::Instance();
    CBS_FieldMarker* marker = field ? field->m_fieldMarker.Get() : nullptr;
    if (!marker) return std::nullopt;
    auto area = marker->GetAreaById(areaId);
    if (!area) return std::nullopt;
    return area->GridPosition().ToVector3();
  }

  void TimeScale(float timeScale) override { CB_Manager::GameTime::timeScale(timeScale); }

 private:
  static CB_WorldData* World() {
    CB_Manager* battle = CB_Manager::Instance();
    // TrueWorldData only decides whether there is a world; the pointer handed out comes from
    // WorldData.
    return battle && battle->TrueWorldData() ? battle->WorldData() : nullptr;
  }

  // The unit list's buffer, kept between frames.
  mutable CB_WorldData::UnitList units_;
};

CB_BattleGraphicsView gBattleGraphicsView;
// The comma expression calls Install and then yields true, so initializing this constant does the
// registration. It must stay below gBattleGraphicsView, because dynamic initialization within a
// file follows declaration order.
const bool kBattleGraphicsViewInstalled = (IQvBattleView::Install(&gBattleGraphicsView), true);

}  // namespace
