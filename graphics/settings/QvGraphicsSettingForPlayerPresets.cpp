#include "graphics/settings/QvGraphicsSettingForPlayerPresets.h"

#include "engine/assets/ComponentRegistry.h"
#include "graphics/settings/Qv_GraphicsSettingForPlayer.h"

void QvGraphicsSettingForPlayerPresets::Start() {
  Qv_GraphicsSettingForPlayer& settings = Qv_GraphicsSettingForPlayer::Instance();
  settings.LoadPresetLists({masterPresetList, overallGraphicsQualityPresetList, overallResolutionPresetList,
                            overallFpsPresetList});
  settings.Start();
}

CLIENT_REGISTER_COMPONENT(QvGraphicsSettingForPlayerPresets);
