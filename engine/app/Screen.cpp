/*
 * Keeps the screen facts in one process-wide state that the static accessors read and write
 * directly; only SetResolution adjusts its input and touches more than one fact.
 */
#include "engine/app/Screen.h"

#include <algorithm>

#include "engine/base/ResetRegistry.h"

namespace engine {
namespace {

// The default safe area repeats the default width and height, so change them together.
struct ScreenState {
  int32_t width = 720;
  int32_t height = 1280;
  float dpi = 96.0f;
  bool fullScreen = true;
  Rect safeArea{0, 0, 720, 1280};
  ScreenOrientation orientation = ScreenOrientation::Portrait;
};

// Built on first use, so it is ready even for a caller that runs during static initialisation.
ScreenState& S() {
  static ScreenState s;
  return s;
}

}  // namespace

// sleepTimeout lives with the application facts (Application.cpp), which reset it with theirs.

int32_t Screen::width() { return S().width; }
int32_t Screen::height() { return S().height; }
void Screen::SetResolution(int32_t width, int32_t height) {
  // Negative sizes become 0: (1920, -5) gives 1920 x 0. A custom safe area must be set after this
  // call, which overwrites it.
  S().width = std::max(width, 0);
  S().height = std::max(height, 0);
  S().safeArea = {0, 0, static_cast<float>(S().width), static_cast<float>(S().height)};
}
bool Screen::fullScreen() { return S().fullScreen; }
void Screen::fullScreen(bool value) { S().fullScreen = value; }
float Screen::dpi() { return S().dpi; }
void Screen::dpi(float value) { S().dpi = value; }
Rect Screen::safeArea() { return S().safeArea; }
void Screen::SetSafeArea(Rect area) { S().safeArea = area; }
ScreenOrientation Screen::orientation() { return S().orientation; }
void Screen::orientation(ScreenOrientation value) { S().orientation = value; }
void Screen::ResetForTests() { S() = ScreenState{}; }

namespace {
const ResetRegistry::Registration kReset_Screen{"engine.Screen", &Screen::ResetForTests};
}  // namespace

}  // namespace engine
