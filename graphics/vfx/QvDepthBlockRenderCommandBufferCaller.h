#pragma once
// The silhouettes of battle units hidden behind scenery: every frame each healthy, targetable
// unit's model is drawn once more, in the next frame only, with the player's or the enemy's
// silhouette material and, when the choice says so, an edge after it. The choice (colour, colour
// and edge, or nothing) belongs to the quality presets and the graphics debugger, which set it
// whether or not a battle is open; each write is logged so a developer sees which one is in force.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/base/CSingleton.h"
#include "engine/base/RecordFields.h"
#include "engine/render/Material.h"
#include "graphics/scene/IQvBattleView.h"
#include "graphics/settings/QvGraphicsSettingPresets.h"
#include "graphics/vfx/QvCommandBufferAdditionalRender.h"
#include "graphics/vfx/QvMaterialLook.h"

class QvDepthBlockRenderCommandBufferCaller : public CSingleton<QvDepthBlockRenderCommandBufferCaller> {
 public:
  using DepthBlockRenderOption = QvDepthBlockRenderOption;
  static DepthBlockRenderOption DepthBlockRenderChoice();
  // Stores the option and logs "DepthBlockRenderOption set to <name>".
  static void DepthBlockRenderChoice(DepthBlockRenderOption option);

  QvMaterialLook depthBlockMaterialPlayer;
  QvMaterialLook depthBlockMaterialEnemy;
  QvMaterialLook depthBlockOutline;
  // Nothing sets it: the unit list is refreshed from the battle every frame.
  bool subscribed = false;

  const QvCommandBufferAdditionalRender::RecordList& DepthBlockRenderList() const { return depthBlockRenderList; }
  // The battle's healthy targetable units' models, as the last refresh found them.
  const std::vector<IQvBattleView::UnitModel>& AllUnitObjects() const { return allUnitObjects; }
  // The frame's requests (the component's Update).
  void RequestDepthBlockRenders();

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvDepthBlockRenderCommandBufferCaller, depthBlockMaterialPlayer),
                             CLIENT_FIELD(QvDepthBlockRenderCommandBufferCaller, depthBlockMaterialEnemy),
                             CLIENT_FIELD(QvDepthBlockRenderCommandBufferCaller, depthBlockOutline)};
  }

 protected:
  void Update() override { RequestDepthBlockRenders(); }

 private:
  const std::shared_ptr<engine::Material>& MaterialOf(const QvMaterialLook& look, std::shared_ptr<engine::Material>& made);

  QvCommandBufferAdditionalRender::RecordList depthBlockRenderList;
  std::vector<IQvBattleView::UnitModel> allUnitObjects;
  std::shared_ptr<engine::Material> playerMaterial_;
  std::shared_ptr<engine::Material> enemyMaterial_;
  std::shared_ptr<engine::Material> outlineMaterial_;
};
