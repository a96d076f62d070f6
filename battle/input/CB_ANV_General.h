#pragma once
// The common base of the on-field previews of a planned action: the copy of the acting unit drawn
// in an illusion material at its previewed place, the tint of the scene around the reachable ring,
// the field's block display, and what a view gives back when it returns to the pool.
#include <memory>
#include <optional>
#include <vector>

#include "battle/actions/CB_ActionNodeView.h"
#include "core/math/CGridUnit.h"
#include "core/math/CGridVector.h"
#include "battle/views/CB_UnitView.h"
#include "data/CActionReader.h"
#include "data/CB_ActionData.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

class CB_ANV_General : public CB_ActionNodeView {
 public:
  std::vector<engine::Ref<engine::Renderer>> m_unitIllusionMR;
  std::shared_ptr<engine::Material> unitIllustion = std::make_shared<engine::Material>("UnitIllusion");
  std::shared_ptr<engine::Material> unitIllustionError = std::make_shared<engine::Material>("UnitIllusionError");
  engine::Ref<engine::GameObject> _unitIllusion;
  engine::Ref<CB_UnitView> _unitView;
  float ShowRangeTimeDelay = 0.0f;

  // Copies the unit's model under parent, every renderer drawing the illusion material; nothing
  // at the fastest speed in auto play.
  void AddUnitIllusion(engine::Transform* parent, CB_UnitView* unitView, const NodePtr& node);
  void SetIllusionError(bool error);
  void ShowUnitIllusion(bool show);
  // Tints the scene around the ring, at once or after time seconds of real time; grey without a
  // colour. Dropped on an inactive or returned view.
  void ShowTincArea(const CGridVector& pos, const CGridUnit& radius, const CGridUnit& minRadius, float time,
                    std::optional<engine::Color> color = std::nullopt);
  void ShowBlockDisplay(float time);
  virtual bool IsShowBlockDisplay() { return true; }

  void SetTimeDelayShowRange(float delay) override { ShowRangeTimeDelay = delay; }

 protected:
  // A distance of the previewed action as the unit has it (buffs may change it), in grid units.
  CGridUnit Parameter(const UnitPtr& unit, EActionDataParameter kind, const NodePtr& node, CGridUnit fallback);
  // How far the unit may move for the area: its own distance, else the unit's status.
  static CGridUnit MoveDistanceOf(const UnitPtr& unit, const CAreaInfo& area);
  // Puts the unit circle's facing: along the move when it goes somewhere (the illusion shows),
  // else the unit's own (the illusion hides).
  void FaceMove(engine::Transform* circle, const UnitPtr& unit, const NodePtr& node);

 public:
  void MockMode() override;
  void OnReturnedToPool(CB_ObjectPool* pool) override;

 private:
  bool CanRequest() const;
  engine::IEnumerator DelayedTint(engine::Color color, CGridVector pos, CGridUnit radius, CGridUnit minRadius,
                                  float time);
  engine::IEnumerator DelayedBlockDisplay(float time);
};
