#include "graphics/settings/Qv_GraphicsSettingForPlayer.h"

#include "engine/base/ResetRegistry.h"
#include "graphics/framerate/Qv_Force60FpsWhenNeeded.h"

namespace {
Qv_GraphicsSettingForPlayer* g_instance = nullptr;
const engine::ResetRegistry::Registration kReset_Qv_GraphicsSettingForPlayer{"Qv_GraphicsSettingForPlayer", &Qv_GraphicsSettingForPlayer::ResetForTests};
}  // namespace

Qv_GraphicsSettingForPlayer& Qv_GraphicsSettingForPlayer::Instance() {
  if (g_instance == nullptr) g_instance = new Qv_GraphicsSettingForPlayer();
  return *g_instance;
}

void Qv_GraphicsSettingForPlayer::ResetForTests() {
  delete g_instance;
  g_instance = nullptr;
}

void Qv_GraphicsSettingForPlayer::ShouldForce60Fps(bool on) {
  if (on == force60_) return;
  force60_ = on;
  Qv_Force60FpsWhenNeeded::Instance().SetOnOffForceAlways60FPS(on, kForce60FpsId);
}
