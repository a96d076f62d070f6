#pragma once
// A full-screen overlay that shows a unit wearing one accessory over the blurred, paused scene:
// on the unit's 3D stage, or on the unit's large thumbnail for a frame or a 2D look. The store
// offers it on the accessories its packs hold; the unit shown needs no ownership (a level-1
// stand-in), and every accessory it already wears stays on.
#include <functional>
#include <memory>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "player/CPlayerInfo_CUnitInventory.h"

struct AccessoryData;
class CB_UnitData;
class CL_UnitDetail_3DController;
class CL_Unit3DStageController;
class CUI_Transition;
class CUnitThumbView;
class IUI_Button;

class CAccessoryPreview : public engine::Cloneable<CAccessoryPreview, engine::MonoBehaviour> {
 public:
  using Unit = CPlayerInfo::CUnitInventory::Unit;

  engine::Ref<CUI_Transition> _transition;
  engine::Ref<IUI_Button> _exitButton;
  engine::Ref<IUI_Button> _black;
  engine::Ref<CL_UnitDetail_3DController> _unit3DController;
  engine::Ref<CL_Unit3DStageController> _stageController;
  engine::Ref<engine::GameObject> _unit3DWrap;
  engine::Ref<engine::GameObject> _questionMark;
  engine::Ref<engine::GameObject> _unitThumbViewRoot;
  engine::Ref<CUnitThumbView> _unitThumbView;
  engine::Ref<engine::GameObject> _fullImageRoot;

  static constexpr auto Fields() {
    using C = CAccessoryPreview;
    return record::FieldList{CLIENT_FIELD(C, _transition),        CLIENT_FIELD(C, _exitButton),
                             CLIENT_FIELD(C, _black),             CLIENT_FIELD(C, _unit3DController),
                             CLIENT_FIELD(C, _stageController),   CLIENT_FIELD(C, _unit3DWrap),
                             CLIENT_FIELD(C, _questionMark),      CLIENT_FIELD(C, _unitThumbViewRoot),
                             CLIENT_FIELD(C, _unitThumbView),     CLIENT_FIELD(C, _fullImageRoot)};
  }

  // showNow: the preview shows itself again once a 3D unit is ready.
  void Setup(const std::shared_ptr<Unit>& invUnit, const std::shared_ptr<AccessoryData>& accessory, bool showNow);
  void Show(bool show, bool animated);
  void Exit() { Show(false, true); }
  void SetOnShow(std::function<void(bool, bool)> onShow) { _onShow = std::move(onShow); }

  // The stand-in with the accessory added (a set: kept in order, the new id last, none twice).
  std::shared_ptr<Unit> PreviewUnit(const std::shared_ptr<AccessoryData>& accessory);
  void SetPreview(const std::shared_ptr<Unit>& unit, const std::shared_ptr<AccessoryData>& accessory);
  void Set3DUnit(const std::shared_ptr<Unit>& unit);
  engine::IEnumerator SetUp3DController(std::shared_ptr<Unit> unit, std::shared_ptr<CB_UnitData> unitData);

  bool Shown() const { return _shown; }
  bool Loading3D() const { return static_cast<bool>(_load3DTask); }
  const std::shared_ptr<Unit>& InvUnit() const { return _invUnit; }
  const std::shared_ptr<Unit>& DisplayingUnit() const { return _displayingUnit; }
  const std::shared_ptr<AccessoryData>& Accessory() const { return _accessoryData; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Bind();
  static std::shared_ptr<CB_UnitData> UnitDataOf(const std::shared_ptr<Unit>& unit);

  std::shared_ptr<Unit> _invUnit;
  std::shared_ptr<AccessoryData> _accessoryData;
  std::shared_ptr<Unit> _displayingUnit;
  std::function<void(bool, bool)> _onShow;
  bool _showAfterSetup = false;
  engine::Coroutine _load3DTask;
  bool _shown = false;
  bool bound_ = false;
  int32_t subscriptions_[2] = {0, 0};
};
