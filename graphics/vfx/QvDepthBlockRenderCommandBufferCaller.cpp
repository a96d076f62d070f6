/*
 * Turns the current depth-block choice and the battle's unit list into one-off requests for the
 * extra-render manager. Each update refreshes the units, takes one or two pooled records per unit,
 * then queues those whose renderer is active and hands the others back. The choice is file-wide
 * state, so it can be read and set without an instance of the component, while the materials are
 * made once and kept per instance.
 */
#include "graphics/vfx/QvDepthBlockRenderCommandBufferCaller.h"

#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/base/EnumNames.h"
#include "engine/base/ResetRegistry.h"

namespace {
QvDepthBlockRenderOption g_depthBlockChoice = QvDepthBlockRenderOption::ColorAndEdge;
const engine::ResetRegistry::Registration kReset_QvDepthBlockRenderCommandBufferCaller{
    "QvDepthBlockRenderCommandBufferCaller", [] { g_depthBlockChoice = QvDepthBlockRenderOption::ColorAndEdge; }};
}  // namespace

QvDepthBlockRenderOption QvDepthBlockRenderCommandBufferCaller::DepthBlockRenderChoice() { return g_depthBlockChoice; }

// The value is stored without a range check. The request step tests only for Off and ColorAndEdge,
// so an index outside the list draws silhouettes without edges.
void QvDepthBlockRenderCommandBufferCaller::DepthBlockRenderChoice(DepthBlockRenderOption option) {
  g_depthBlockChoice = option;
  // An index outside the list shows as its number.
  engine::Debug::Log("DepthBlockRenderOption set to " + enumnames::Text(option));
}

const std::shared_ptr<engine::Material>& QvDepthBlockRenderCommandBufferCaller::MaterialOf(
    const QvMaterialLook& look, std::shared_ptr<engine::Material>& made) {
  // Made on first use and then kept, so later changes to the look do not reach a material that
  // already exists.
  if (!made) made = look.Make();
  return made;
}

void QvDepthBlockRenderCommandBufferCaller::RequestDepthBlockRenders() {
  const DepthBlockRenderOption option = g_depthBlockChoice;
  IQvBattleView* battle = IQvBattleView::Current();
  const bool world = battle && battle->HasWorld();
  if (!subscribed && option != DepthBlockRenderOption::Off && world) battle->HealthyTargetableUnits(allUnitObjects);

  // The records of the last frame went back to the manager's pool once that frame was built.
  depthBlockRenderList.clear();
  // Leaving before Instance() matters, because that call creates a manager when the scene has
  // none. The unit list keeps its last contents in this case; only the requests are cleared.
  if (option == DepthBlockRenderOption::Off || !world) return;
  QvCommandBufferAdditionalRender* manager = QvCommandBufferAdditionalRender::Instance();
  if (!manager) return;

  for (const auto& unit : allUnitObjects) {
    auto record = manager->RequestOneAdditionalRenderInstance();
    record->renderer = unit.renderer;
    record->renderTiming = engine::CameraEvent::AfterForwardOpaque;
    record->renderAllSubMeshes = false;
    record->onlyRenderMeshIndex = 0;
    record->material = unit.enemy ? MaterialOf(depthBlockMaterialEnemy, enemyMaterial_)
                                  : MaterialOf(depthBlockMaterialPlayer, playerMaterial_);
    depthBlockRenderList.push_back(record);
    if (option == DepthBlockRenderOption::ColorAndEdge) {
      auto edge = manager->RequestOneAdditionalRenderInstance();
      edge->renderer = record->renderer;
      edge->renderTiming = record->renderTiming;
      edge->renderAllSubMeshes = false;
      edge->onlyRenderMeshIndex = 0;
      // The edge shares renderer and event with the silhouette, and the manager draws such a pair
      // once if the material names match, so the outline needs a name of its own.
      edge->material = MaterialOf(depthBlockOutline, outlineMaterial_);
      depthBlockRenderList.push_back(edge);
    }
  }
  // A record that is not drawn goes straight back to the pool (the manager returns only what it
  // drew), so a hidden unit or one without a model costs nothing per frame.
  size_t kept = 0;
  // Compacts the list in place. With A, A's edge, B, B's edge and A hidden, B moves to slot 0 and
  // its edge to slot 1, leaving kept at 2. Queuing comes before the move, which empties the slot.
  for (size_t i = 0; i < depthBlockRenderList.size(); ++i) {
    auto& record = depthBlockRenderList[i];
    engine::Renderer* renderer = record->renderer.Get();
    if (renderer && renderer->isActiveAndEnabled()) {
      manager->DrawOnlyThisFrame(record);
      if (kept != i) depthBlockRenderList[kept] = std::move(record);
      ++kept;
    } else {
      manager->ReleaseOneAdditionalRenderInstance(record);
    }
  }
  // Cuts off the tail, which holds moved-out slots and records already back in the pool.
  depthBlockRenderList.resize(kept);
}

CLIENT_REGISTER_COMPONENT(QvDepthBlockRenderCommandBufferCaller);
