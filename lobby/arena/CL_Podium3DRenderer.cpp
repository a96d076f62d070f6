#include "lobby/arena/CL_Podium3DRenderer.h"

#include "core/base/CLog.h"
#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_Podium3DRenderer);

void CL_Podium3DRenderer::Update() {
  for (size_t i = 0; i < kPlaces; ++i) {
    if (units[i] == shown_[i]) continue;
    shown_[i] = units[i];
    CLog::Info("Podium: place " + std::to_string(i + 1) + (shown_[i] ? " shows " + shown_[i]->UnitId : std::string(" is empty")),
               "Arena");
  }
}
