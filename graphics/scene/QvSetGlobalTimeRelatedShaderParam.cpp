#include "graphics/scene/QvSetGlobalTimeRelatedShaderParam.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/render/Shader.h"

CLIENT_REGISTER_COMPONENT(QvSetGlobalTimeRelatedShaderParam);

int32_t QvSetGlobalTimeRelatedShaderParam::_UnscaledTimeSID() {
  // The name is looked up on the first call alone; later calls return the kept id.
  static const int32_t id = engine::Shader::PropertyToID("_UnscaledTime");
  return id;
}
int32_t QvSetGlobalTimeRelatedShaderParam::_TimeScaleClamped01_TimeSID() {
  static const int32_t id = engine::Shader::PropertyToID("_TimeScaleClamped01_Time");
  return id;
}

void QvSetGlobalTimeRelatedShaderParam::Update() {
  const float u = engine::Time::unscaledTime();
  engine::Shader::SetGlobalVector(_UnscaledTimeSID(), {u / 20.0f, u, 2.0f * u, 3.0f * u});
  // The smaller step wins: for a real frame of 0.01 s, scale 2 adds 0.01, scale 0.5 adds 0.005 and
  // a pause adds 0.
  _TimeScaleClamped01_Time += std::min(engine::Time::deltaTime(), engine::Time::unscaledDeltaTime());
  // The excess over the limit is dropped, not carried into the next round.
  if (_TimeScaleClamped01_Time > 65536.0f) _TimeScaleClamped01_Time = 0.0f;
  engine::Shader::SetGlobalFloat(_TimeScaleClamped01_TimeSID(), _TimeScaleClamped01_Time);
}
