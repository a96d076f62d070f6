/*
 * Fills empty references once at start, then compares the wanted spring state with the current one
 * every late frame and writes it only when they differ.
 */
#include "graphics/characters/Qv_SpringManagerAutoOnOff.h"

#include "core/base/CLog.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"

void Qv_SpringManagerAutoOnOff::FillMissing() {
  // References that are already set are kept; only empty ones are looked up.
  if (!springManager) springManager = engine::Ref<SpringManager>(GetComponent<SpringManager>());
  if (!charRenderer && gameObject())
    charRenderer = engine::Ref<engine::Renderer>(gameObject()->GetComponentInChildren<engine::Renderer>(true));
}

void Qv_SpringManagerAutoOnOff::ReportMissing(const char* message) {
  // This compares pointers, not text, and keeps the pointer, so messages must be string literals
  // or live as long.
  if (reported_ != message) CLog::Error(message);
  reported_ = message;
}

void Qv_SpringManagerAutoOnOff::SetCorrectValue() {
  SpringManager* springs = springManager.Get();
  if (!springs) return ReportMissing("springManager is null");
  Qv_CharGraphicsManager* chars = Qv_CharGraphicsManager::Current();
  if (!chars) return ReportMissing("Qv_CharGraphicsManager.Instance is null");
  engine::Renderer* renderer = charRenderer.Get();
  if (!renderer) return ReportMissing("charRenderer is null");
  // With every piece present the memory is cleared, so a piece lost later is reported again.
  reported_ = nullptr;
  if (!renderer->enabled()) return;
  bool on = chars->EnableSpringBones();
  // The headless device culls nothing: a renderer that is on in an active object is seen.
  if (shouldCullSpringBoneUpdate) on = on && renderer->isActiveAndEnabled();
  if (springs->enabled() != on) springs->enabled(on);
}

CLIENT_REGISTER_COMPONENT(Qv_SpringManagerAutoOnOff);
