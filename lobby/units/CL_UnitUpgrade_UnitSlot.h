#pragma once
// The unit slot of the raising pages: the chosen unit's name (on two labels that always agree)
// and its star row. Pressing the slot's button or tapping the unit's model in the viewer asks to
// choose another unit, while the slot is clickable.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Text.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "ui/widgets/IUI_Button.h"

class CUI_SpriteAtlasCache;

class CL_UnitDetail_3DController;

class CL_UnitUpgrade_UnitSlot : public engine::MonoBehaviour {
 public:
  using Unit = CPlayerInfo::CUnitInventory::Unit;

  engine::Ref<engine::GameObject> StarGOGroup;
  std::vector<engine::Ref<engine::GameObject>> StarGOs;
  engine::Ref<engine::Text> On, Off;
  engine::Ref<IUI_Button> UnitSelectBtn;
  engine::Ref<CL_UnitDetail_3DController> controller3D;
  std::function<void()> onPress;

  static constexpr auto Fields() {
    using C = CL_UnitUpgrade_UnitSlot;
    return record::FieldList{CLIENT_FIELD(C, StarGOGroup), CLIENT_FIELD(C, StarGOs),       CLIENT_FIELD(C, On),
                             CLIENT_FIELD(C, Off),         CLIENT_FIELD(C, UnitSelectBtn), CLIENT_FIELD(C, controller3D)};
  }

  void SetUp(std::function<void()> press) { onPress = std::move(press); }
  // The unit of that inventory id; an id that names no unit shows the empty slot.
  void SetUpUnitInfo(const std::string& unitInvId);
  // The unit as given; with extraStar one star more (1 to 5). No unit shows the empty slot.
  void SetUpUnitInfo(const std::shared_ptr<Unit>& invUnit, bool extraStar);
  bool Clickable() const { return clickable_; }
  void Clickable(bool value) { clickable_ = value; }
  // What a press of the button or a tap of the model does.
  void Press();

  // The stars the slot shows, 0 when the star row is hidden.
  int32_t ShownStars() const { return shownStars_; }

 protected:
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void Wire();
  void ShowLabels(const std::string& text);

  bool clickable_ = true;
  bool wired_ = false;
  int32_t shownStars_ = 0;
  int32_t buttonHandle_ = 0, viewerHandle_ = 0;
  // The lit stars' picture, from the common atlas.
  std::shared_ptr<CUI_SpriteAtlasCache> starSprites_;
};
