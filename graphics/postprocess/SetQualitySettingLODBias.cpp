/*
 * The bias is global: the last instance updated in a frame wins.
 */
#include "graphics/postprocess/SetQualitySettingLODBias.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/QualitySettings.h"

CLIENT_REGISTER_COMPONENT(SetQualitySettingLODBias);

void SetQualitySettingLODBias::Update() { engine::QualitySettings::lodBias(LODBias); }
