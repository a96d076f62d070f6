#pragma once
// Application and device facts: where persistent data lives, frame rate, platform, version,
// network reachability, system memory, low memory, garbage collection and quitting.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/Resources.h"
#include "engine/app/Screen.h"
#include "engine/base/EnumNames.h"

namespace engine {

enum class RuntimePlatform : int32_t {
  OSXEditor = 0, OSXPlayer = 1, WindowsPlayer = 2, WindowsEditor = 7, IPhonePlayer = 8,
  Android = 11, LinuxPlayer = 13, LinuxEditor = 16, WebGLPlayer = 17,
};

}  // namespace engine

CLIENT_ENUM(engine::RuntimePlatform, OSXEditor, OSXPlayer, WindowsPlayer, WindowsEditor, IPhonePlayer, Android,
            LinuxPlayer, LinuxEditor, WebGLPlayer);

namespace engine {

enum class NetworkReachability : int32_t {
  NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2,
};

class Application {
 public:
  // Set once at start-up (the client's option); tests point it at a fresh temporary folder.
  static const std::string& persistentDataPath();
  static void SetPersistentDataPath(std::string path);
  // The read-only data folder shipped with the application (bundles packaged with it); set once
  // at start-up.
  static const std::string& streamingAssetsPath();
  static void SetStreamingAssetsPath(std::string path);

  // Frames per second the client's loop aims for; -1 means as fast as the platform allows.
  static int32_t targetFrameRate();
  static void targetFrameRate(int32_t fps);

  // Whether the application keeps running while it is in the background (false by default). A
  // headless client never leaves the foreground; the setting is kept for the code that asks.
  static bool runInBackground();
  static void runInBackground(bool run);

  static RuntimePlatform platform();
  static void SetPlatform(RuntimePlatform p);  // tests only
  static bool isMobilePlatform();
  static bool isEditor();
  static std::string PlatformName(RuntimePlatform p);

  // The build version, e.g. "1.0.0".
  static const std::string& version();
  static void SetVersion(std::string v);

  // This engine's own version text.
  static std::string engineVersion() { return "client-engine 1.0"; }

  // Opens an address with the platform's default handler, outside the game. This headless build
  // has no such handler: the addresses are recorded, in order, for whoever checks them.
  static void OpenURL(const std::string& url);
  static const std::vector<std::string>& OpenedURLs();
  // Told of every address handed to the browser (the client keeps them with its analytics).
  static void OnOpenURL(std::function<void(const std::string&)> listener);

  static NetworkReachability internetReachability();
  static void SetInternetReachability(NetworkReachability r);

  // Low-memory notification: handlers run on the main thread when NotifyLowMemory is called.
  static int AddLowMemoryHandler(std::function<void()> handler);
  static void RemoveLowMemoryHandler(int id);
  static void NotifyLowMemory();

  // Ending the application: the client's loop stops after the frame in which Quit was asked.
  static void Quit(int32_t exitCode = 0);
  static bool IsQuitRequested();
  static int32_t ExitCode();

  // Makes SIGTERM and SIGINT a quit request, so that the client's loop ends and its shutdown saves
  // and joins as after Quit. Should that shutdown not end within graceSeconds, or a second signal
  // come, the process exits at once (status 128 + the signal's number; 1 for the grace time).
  static void HandleQuitSignals(unsigned graceSeconds = 15);

  // The application goes to the background and back: on a pause every awoken, active and enabled
  // behaviour hears OnApplicationFocus(false) then OnApplicationPause(true); on a resume
  // OnApplicationPause(false) then OnApplicationFocus(true). A repeated state sends nothing.
  static void SetPaused(bool paused);
  static bool isPaused();
  // Makes a stop of the process from its terminal or its parent (SIGTSTP) a pause and its continue
  // (SIGCONT) the resume: at the next frame's start the behaviours hear the pause, then the process
  // stops; once continued they hear the resume. A plain SIGSTOP cannot be heard: its continue alone
  // sends nothing.
  static void HandlePauseSignals();
  // Takes the pause and continue signals that came since the last call (the engine's frame start).
  static void DispatchPauseSignals();

  // Restores every fact to its default (tests).
  static void ResetForTests();
};

class SystemInfo {
 public:
  // Physical memory in megabytes (read from the system, or set by tests).
  static int32_t systemMemorySize();
  static void SetSystemMemorySize(int32_t mb);
  static std::string deviceModel();
  static std::string deviceUniqueIdentifier();
  static std::string operatingSystem();
  // The drawing device: the engine draws on a software canvas, with no graphics memory of its own
  // and no shader stages.
  static std::string graphicsDeviceName() { return "Software canvas"; }
  static int32_t graphicsMemorySize() { return 0; }
  static std::string graphicsDeviceType() { return "Null"; }
  static int32_t graphicsShaderLevel() { return 0; }
  static int32_t processorCount();
};

// Forced collection and unloading of unreferenced assets have nothing to free in this engine; they
// count their calls so that callers can be checked.
class GC {
 public:
  static void Collect();
  static int32_t CollectCount();
};

}  // namespace engine
