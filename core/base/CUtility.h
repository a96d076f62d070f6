#pragma once
// General utilities: platform and network names, Unix time, the file lock test, human-readable
// sizes and bit-for-bit number conversions.
#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"

namespace engine {
class Canvas;
class RectTransform;
class Transform;
}  // namespace engine
class CSON;
class IGameCommand;

class CUtility {
 public:
  static constexpr std::array<const char*, 9> SizeSuffixes = {"bytes", "KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB"};

  // "OSX", "Windows", "iOS", "Android" or "WebGL" on those players; the engine's own platform name
  // elsewhere (editors and Linux among them).
  static std::string GetOSName();
  // "No Network", "3g" (carrier data), "wifi" (local-area network), or "Unknown".
  static std::string GetNetworkType();
  static int64_t GetCurrentUnixTimeStamp();
  // True when the file cannot be opened for reading, or another open file description holds a
  // lock on it (POSIX advisory locks); false when it opens unlocked.
  static bool IsFileLocked(const std::string& path);
  // Such as "1.5 MB": divided by 1024 while the value rounded to the decimals is at least 1000;
  // grouped thousands. Decimal places beyond 18 are taken as 18.
  static std::string SizeSuffix(uint64_t value, int32_t decimalPlaces = 1);
  // Google Play services exist on Android builds only: a desktop build answers false.
  static bool IsPlayServicesAvailable();
  // Android only: asks the alarm service to start the application's launch activity again a second
  // from now, then finishes the activity and ends the process. A failure of the bridge (on every
  // other platform: there is no activity) reaches the caller.
  static void RestartApplication();
  static int32_t BitwiseConvertFloatToInt(float f) { return std::bit_cast<int32_t>(f); }
  static float BitwiseConvertIntToFloat(int32_t i) { return std::bit_cast<float>(i); }
  static void ResetOnReload() {}
  // The game-progress flag names of the game constants' "GameProgress": its groups by ascending
  // "Priority" (a group without one is logged and left out), each group's "Progress" flags in
  // order. Writes the group names and the flags to the debug log. None while the game settings
  // cannot be had.
  static std::vector<std::string> GetAllFlags();
  // Where GetAllFlags reads the game constants: the design data's settings, which the composition
  // root installs; the source answers null while there are no settings, and so does a missing one.
  using GameConstantSource = std::function<std::shared_ptr<CSON>()>;
  static void SetGameConstantSource(GameConstantSource source);
  // Runs a debug command with its line as a step task that survives scene changes (on the global
  // manager's object), then writes its answer to the engine's log: the respond message and "\n",
  // or "Error: ", the error and "\n". Returns at once.
  static void DoCommandRequest(std::shared_ptr<IGameCommand> command, std::string line);

  // Scene and UI helpers (CUtility_Engine.cpp).
  // Scratch corners of the rectangle helpers, reused by every call (main thread only).
  static inline std::array<engine::Vector3, 4> WorldCorners{};
  static inline std::array<engine::Vector3, 4> GuiCorners{};
  static inline std::array<engine::Vector3, 4> ScreenCorners{};
  // The names of the transform and its ancestors from the root down, joined with "/".
  static std::string GetGameObjectPath(const engine::Transform* transform);
  // The element's rectangle in GUI space (origin top left) or screen space (origin bottom left),
  // seen through the canvas's camera; the empty rectangle without a canvas or camera.
  static engine::Rect GetGuiSpaceRect(const engine::RectTransform* rectTransform, const engine::Canvas* canvas);
  static engine::Rect GetScreenSpaceRect(const engine::RectTransform* rectTransform, const engine::Canvas* canvas);
  // Takes the UI toolkit's canvas rebuild before rendering away, and puts it back.
  static void SkipCanvasUpdate();
  static void ResumeCanvasUpdate();
  // The screen position of the last current touch (z = 0); the mouse position without touches.
  static engine::Vector3 GetLatestTouchPosition();
};
