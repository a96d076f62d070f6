/*
 * Reads the OpenGL ES 3 minor version out of the device's version text and derives from it whether
 * stencil use is safe. The overloads without arguments fetch the running device's values and pass
 * them to those that take plain strings.
 */
#include "graphics/reflection/Qv_OpenGLESHelper.h"

#include "graphics/settings/Qv_GraphicsSettingForPlayer.h"

Qv_OpenGLESHelper::OpenGLES3SubVersion Qv_OpenGLESHelper::GetOpenGLES3SubVersion(const std::string& version) {
  if (version.find("OpenGL ES 3.0") != std::string::npos) return OpenGLES3SubVersion::ES3_0;
  if (version.find("OpenGL ES 3.1") != std::string::npos) return OpenGLES3SubVersion::ES3_1;
  if (version.find("OpenGL ES 3.2") != std::string::npos) return OpenGLES3SubVersion::ES3_2;
  return OpenGLES3SubVersion::Unknown;
}

Qv_OpenGLESHelper::OpenGLES3SubVersion Qv_OpenGLESHelper::GetOpenGLES3SubVersion() {
  return GetOpenGLES3SubVersion(Qv_GraphicsSettingForPlayer::Device().graphicsDeviceVersion);
}

bool Qv_OpenGLESHelper::isEmulatorStencilSafe(const std::string& type, const std::string& version, bool screenHasStencil) {
  // Other device types are answered here, before the version is read. "OpenGL ES 3.1" with a
  // screen stencil still gives false, as does a text that parses to Unknown.
  if (type != "OpenGLES2" && type != "OpenGLES3") return true;
  return screenHasStencil && GetOpenGLES3SubVersion(version) == OpenGLES3SubVersion::ES3_2;
}

bool Qv_OpenGLESHelper::isEmulatorStencilSafe() {
  const auto device = Qv_GraphicsSettingForPlayer::Device();
  // The screen of the software device has no stencil buffer; it matters only on OpenGL ES.
  return isEmulatorStencilSafe(device.graphicsDeviceType, device.graphicsDeviceVersion, false);
}
