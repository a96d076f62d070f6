#include "graphics/framerate/Qv_Force60FpsWhenNeeded.h"

#include <algorithm>

#include "engine/app/Application.h"
#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"

namespace {
Qv_Force60FpsWhenNeeded* g_instance = nullptr;
const engine::ResetRegistry::Registration kReset_Qv_Force60FpsWhenNeeded{"Qv_Force60FpsWhenNeeded", &Qv_Force60FpsWhenNeeded::ResetForTests};
}  // namespace

Qv_Force60FpsWhenNeeded& Qv_Force60FpsWhenNeeded::Instance() {
  if (g_instance == nullptr) g_instance = new Qv_Force60FpsWhenNeeded();
  return *g_instance;
}

void Qv_Force60FpsWhenNeeded::ResetForTests() {
  delete g_instance;
  g_instance = nullptr;
}

bool Qv_Force60FpsWhenNeeded::IsListed(std::string_view id) const {
  return std::find(ids_.begin(), ids_.end(), id) != ids_.end();
}

void Qv_Force60FpsWhenNeeded::SetOnOffForceAlways60FPS(bool on, std::string_view id) {
  auto it = std::find(ids_.begin(), ids_.end(), id);
  if (on) {
    if (it != ids_.end()) {
      engine::Debug::LogError("You want to turn on force 60fps, but ID (" + std::string(id) + ") already exist in list");
      return;
    }
    ids_.emplace_back(id);
  } else {
    if (it == ids_.end()) {
      engine::Debug::LogError("You want to turn off force 60fps, but ID (" + std::string(id) +
                              ") does not exist in list");
      return;
    }
    ids_.erase(it);
  }
  Apply();
}

void Qv_Force60FpsWhenNeeded::Apply() {
  if (!ids_.empty() && !holding_) {
    rateBefore_ = engine::Application::targetFrameRate();
    holding_ = true;
    engine::Application::targetFrameRate(60);
  } else if (ids_.empty() && holding_) {
    holding_ = false;
    engine::Application::targetFrameRate(rateBefore_);
  }
}
