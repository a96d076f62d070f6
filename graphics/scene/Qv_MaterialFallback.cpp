/*
 * Switches a renderer between its original and its fallback look whenever the deriving class's
 * condition changes. Start fills the cache and, during a battle's set-up, adds the two line
 * renderers; Update removes them once the battle runs, refreshes the cache and then applies a
 * change of the condition.
 */
#include "graphics/scene/Qv_MaterialFallback.h"

#include "engine/object/GameObject.h"
#include "graphics/scene/IQvBattleView.h"

namespace {
bool BattleInSetUp() { return IQvBattleView::CurrentPhase() == IQvBattleView::EPhase::SetUp; }
bool BattlePastSetUp() { return IQvBattleView::CurrentPhase() == IQvBattleView::EPhase::Running; }
}  // namespace

// Fills empty fields only, so a captured original is not overwritten by the fallback later. Update
// must call this before it switches, or the fallback itself could be captured as the original.
void Qv_MaterialFallback::updateCache() {
  if (!targetRenderer) targetRenderer = GetComponent<engine::Renderer>();
  engine::Renderer* renderer = targetRenderer.Get();
  if (!originalMaterial && renderer) originalMaterial = renderer->material();
  if (originalShader.empty() && originalMaterial) originalShader = originalMaterial->shaderName();
}

void Qv_MaterialFallback::init() {
  updateCache();
  if (!BattleInSetUp()) return;
  // The check of the dummy keeps a second init, as through Reset, from adding another line.
  if (fallbackMaterial && !dummyLineRenderer1) {
    auto* line = gameObject()->AddComponent<engine::LineRenderer>();
    line->sharedMaterial(fallbackMaterial);
    dummyLineRenderer1 = line;
  }
  if (!fallbackShader.empty() && originalMaterial && !dummyLineRenderer2) {
    // The shader is changed on a copy, because the original material is still drawn by the
    // renderer.
    auto copy = std::make_shared<engine::Material>(*originalMaterial);
    copy->shaderName(fallbackShader);
    auto* line = gameObject()->AddComponent<engine::LineRenderer>();
    line->sharedMaterial(std::move(copy));
    dummyLineRenderer2 = line;
  }
}

void Qv_MaterialFallback::Update() {
  if (BattlePastSetUp()) {
    if (engine::LineRenderer* line = dummyLineRenderer1.Get()) engine::Object::Destroy(line);
    if (engine::LineRenderer* line = dummyLineRenderer2.Get()) engine::Object::Destroy(line);
    dummyLineRenderer1.Reset();
    dummyLineRenderer2.Reset();
  }
  updateCache();
  engine::Renderer* renderer = targetRenderer.Get();
  // Without a renderer the flag stays as it is, so a pending switch and its hook wait until one is
  // found.
  if (!renderer) return;
  const bool fallback = shouldFallback();
  if (fallback && !isCurrentlyUsingFallback) {
    if (fallbackMode == FallbackMode::SwitchShaderOnly) {
      const auto& material = renderer->material();
      if (material && material->shaderName() != fallbackShader) material->shaderName(fallbackShader);
    } else {
      renderer->sharedMaterial(fallbackMaterial);
    }
    isCurrentlyUsingFallback = true;
    additionalActionToDoIfFallback();
  } else if (!fallback && isCurrentlyUsingFallback) {
    if (fallbackMode == FallbackMode::SwitchShaderOnly) {
      const auto& material = renderer->material();
      if (material && material->shaderName() != originalShader) material->shaderName(originalShader);
    } else {
      renderer->sharedMaterial(originalMaterial);
    }
    isCurrentlyUsingFallback = false;
    additionalActionactionToDoIfRevertOriginal();
  }
}
