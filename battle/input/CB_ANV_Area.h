#pragma once
// What the circle, line and single-target previews have in common: the pieces each draws (the
// area outline of its own shape, the line to the aim, the move's path with the unit circle at its
// end, the range rings), the distances the unit reaches, and the behaviour those pieces share.
#include <memory>
#include <tuple>

#include "battle/actions/CB_Action.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/input/CB_ANVComponent_ActionArea.h"
#include "battle/input/CB_ANVComponent_ActionLine.h"
#include "battle/input/CB_ANVComponent_ActionRange.h"
#include "battle/input/CB_ANVComponent_MovementLine.h"
#include "battle/input/CB_ANVSupport.h"
#include "battle/input/CB_ANV_General.h"
#include "battle/units/CB_UnitObject.h"
#include "engine/object/Transform.h"

template <class AreaWrap>
class CB_ANV_Area : public CB_ANV_General {
 public:
  engine::Ref<AreaWrap> m_ActionArea;
  engine::Ref<CB_ANVComponent_ActionLineWrap> m_ActionLine;
  engine::Ref<CB_ANVComponent_MovementArrowWrap> m_MovementLine;
  engine::Ref<CB_ANVComponent_UnitCircleWrap> m_UnitCircle;
  engine::Ref<CB_ANVComponent_ActionRange> ActionRange;
  CGridUnit MaxDistance, MinDistance;

  // A preview stands at its parent's origin, unturned and unscaled, wherever its template put it.
  void Awake() override {
    if (engine::Transform* t = transform()) {
      t->localPosition(engine::Vector3::zero());
      t->localRotation(engine::Quaternion::identity());
      t->localScale(engine::Vector3::one());
    }
  }

  // An aura or delayed outline takes its preview look while the action is previewed, and back.
  void ShowPreview(bool show) override {
    using EMode = CB_ANVComponent_ActionAreaCircle::EMode;
    AreaWrap* area = m_ActionArea.Get();
    if (!area) return;
    const EMode m = area->GetMode();
    if (show && m == EMode::Aura) area->SetMode(EMode::Preview_Aura);
    else if (show && m == EMode::Delay) area->SetMode(EMode::Preview_Delay);
    else if (!show && m == EMode::Preview_Delay) area->SetMode(EMode::Delay);
    else if (!show && m == EMode::Preview_Aura) area->SetMode(EMode::Aura);
  }

  // A place the unit cannot take shows every piece, and the illusion, in its error look.
  void SetLocationAvailable(bool available) override {
    const bool error = !available;
    if (auto* line = m_ActionLine.Get()) line->SetError(error);
    if (auto* path = m_MovementLine.Get()) path->SetError(error);
    if (auto* circle = m_UnitCircle.Get()) circle->SetError(error);
    if (auto* area = m_ActionArea.Get()) area->SetError(error);
    SetIllusionError(error);
  }

 protected:
  // The area this preview shows: the action's area at the view's index, else the action's own.
  std::shared_ptr<CAreaInfo> PreviewedArea() const {
    std::shared_ptr<CAreaInfo> area = action() ? action()->GetAreaInfoByIndex(areaIndex()) : nullptr;
    if (!area && action()) area = action()->AreaInfo();
    return area;
  }

  // Whether the field's blocks are worth showing for the area (lines add their own kinds).
  static bool ShowsBlocks(const CAreaInfo& a) {
    return a.actionBlock != EActionBlock::NONE || a.actionAreaBlock != EActionAreaBlock::NONE ||
           (a.movable && a.locationBlock != ELocationBlock::NONE);
  }

  // Actions that strike at once or after a delay draw their line in the team's timed look.
  static bool Timed(EActionTime t) {
    return t == EActionTime::INSTANT || t == EActionTime::DELAY || t == EActionTime::DELAY_IN_FEILD;
  }

  // The move's path and unit circle take the unit's team and size; the circle carries the unit's
  // illusion when the player controls the preview.
  void SetUpMovePieces(const UnitPtr& unit, const NodePtr& node, bool showControl) {
    if (auto* circle = m_UnitCircle.Get()) {
      if (showControl) AddUnitIllusion(circle->transform(), CB_UnitView::OfUnit(unit->m_id), node);
      circle->SetTeam(unit->m_team);
      circle->SetSize(anv::World(unit->m_radius));
    }
    if (auto* path = m_MovementLine.Get()) path->SetTeam(unit->m_team);
  }

  // The range rings stand at the unit's start while the player controls the preview, else hide.
  template <class Info>
  void PlaceRange(const UnitPtr& unit, const NodePtr& node, Info& info, bool showControl) {
    CB_ANVComponent_ActionRange* range = ActionRange.Get();
    if (!range) return;
    if (range->gameObject()) range->gameObject()->SetActive(showControl);
    if (!showControl) return;
    if (range->transform()) range->transform()->position(anv::World(node->m_posUnitStart));
    range->Set(node, unit, info);
  }

  // The members every such preview reads from its template, for the owner's own declaration.
  template <class Owner>
  static constexpr auto AreaFields() {
    return record::FieldList{CLIENT_FIELD(Owner, m_ActionArea), CLIENT_FIELD(Owner, m_ActionLine),
                      CLIENT_FIELD(Owner, m_MovementLine), CLIENT_FIELD(Owner, m_UnitCircle),
                      CLIENT_FIELD(Owner, ActionRange)};
  }
};
