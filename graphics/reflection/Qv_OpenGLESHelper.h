#pragma once
// What the device's OpenGL ES version allows: stencil use is safe off OpenGL ES, or on 3.2 with a
// stencil buffer on the screen.
#include <cstdint>
#include <string>

#include "engine/base/EnumNames.h"

enum class QvOpenGLES3SubVersion : int32_t { ES3_0 = 0, ES3_1 = 1, ES3_2 = 2, Unknown = 3 };
CLIENT_ENUM(QvOpenGLES3SubVersion, ES3_0, ES3_1, ES3_2, Unknown);

class Qv_OpenGLESHelper {
 public:
  using OpenGLES3SubVersion = QvOpenGLES3SubVersion;
  // From the device's version text: the first of "OpenGL ES 3.0", "3.1", "3.2" it contains.
  static OpenGLES3SubVersion GetOpenGLES3SubVersion(const std::string& graphicsDeviceVersion);
  static OpenGLES3SubVersion GetOpenGLES3SubVersion();
  static bool isEmulatorStencilSafe(const std::string& graphicsDeviceType, const std::string& graphicsDeviceVersion,
                                    bool screenHasStencil);
  // The running device's answer (the software device draws no OpenGL ES).
  static bool isEmulatorStencilSafe();
};
