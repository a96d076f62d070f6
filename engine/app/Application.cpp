/*
 * Holds process-wide application state and turns Unix signals into quit and pause requests. Plain
 * settings live in one AppState, while values that signal handlers touch are separate globals. A
 * quit signal only raises a flag that IsQuitRequested reports; stop and continue signals set flags
 * that wait for DispatchPauseSignals, which calls SetPaused to tell the behaviours.
 * HandleQuitSignals and HandlePauseSignals must run before their signals have these effects.
 */
#include "engine/app/Application.h"

#include <thread>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"
#include "engine/app/ApplicationEvents.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {
namespace {

// The member initialisers double as the defaults that ResetForTests restores by assigning a fresh
// AppState.
struct AppState {
  std::string dataPath = ".";
  std::string streamingAssetsPath = "StreamingAssets";
  int32_t targetFrameRate = -1;
  bool runInBackground = false;
  RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
  std::string version = "1.0.0";
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  std::map<int, std::function<void()>> lowMemory;
  int nextHandler = 1;
  int32_t memoryOverride = 0;
  int32_t sleepTimeout = Screen::SystemSetting;
  std::vector<std::string> openedUrls;
  std::function<void(const std::string&)> openUrlListener;
};

AppState& S() {
  // Created on first use, so callers that run during static initialisation find it constructed.
  static AppState s;
  return s;
}
std::atomic<bool> g_quit{false};
std::atomic<int32_t> g_exitCode{0};
std::atomic<int32_t> g_collects{0};

// Reads name and number pairs until MemTotal, which Linux gives in kB: 16384000 / 1024 = 16000 MB.
// If the file cannot be read or lacks the entry, the result is 4096.
int32_t ReadMemInfoMb() {
  std::ifstream in("/proc/meminfo");
  std::string name;
  long long kb = 0;
  while (in >> name >> kb) {
    if (name == "MemTotal:") return static_cast<int32_t>(kb / 1024);
    // Drops the rest of the line, such as the unit, so that the next read starts at a name.
    in.ignore(256, '\n');
  }
  return 4096;
}

}  // namespace

const std::string& Application::persistentDataPath() { return S().dataPath; }
void Application::SetPersistentDataPath(std::string path) { S().dataPath = std::move(path); }
const std::string& Application::streamingAssetsPath() { return S().streamingAssetsPath; }
void Application::SetStreamingAssetsPath(std::string path) { S().streamingAssetsPath = std::move(path); }
int32_t Application::targetFrameRate() { return S().targetFrameRate; }
void Application::targetFrameRate(int32_t fps) { S().targetFrameRate = fps; }
bool Application::runInBackground() { return S().runInBackground; }
void Application::runInBackground(bool run) { S().runInBackground = run; }
RuntimePlatform Application::platform() { return S().platform; }
void Application::SetPlatform(RuntimePlatform p) { S().platform = p; }
bool Application::isMobilePlatform() {
  return S().platform == RuntimePlatform::Android || S().platform == RuntimePlatform::IPhonePlayer;
}
bool Application::isEditor() {
  auto p = S().platform;
  return p == RuntimePlatform::OSXEditor || p == RuntimePlatform::WindowsEditor || p == RuntimePlatform::LinuxEditor;
}

std::string Application::PlatformName(RuntimePlatform p) {
  return std::string(enumnames::NameOf(p).value_or("Unknown"));
}

const std::string& Application::version() { return S().version; }
void Application::SetVersion(std::string v) { S().version = std::move(v); }
NetworkReachability Application::internetReachability() { return S().reachability; }
void Application::SetInternetReachability(NetworkReachability r) { S().reachability = r; }

int Application::AddLowMemoryHandler(std::function<void()> handler) {
  // Ids count up from 1 and are not reused after a removal, so an old id cannot remove a newer
  // handler until a reset restarts the count.
  int id = S().nextHandler++;
  S().lowMemory[id] = std::move(handler);
  return id;
}
void Application::RemoveLowMemoryHandler(int id) { S().lowMemory.erase(id); }
void Application::NotifyLowMemory() {
  // A handler may add or remove handlers: walk a snapshot.
  std::vector<std::function<void()>> snapshot;
  for (auto& [id, h] : S().lowMemory) snapshot.push_back(h);
  for (auto& h : snapshot) h();
}

void Application::OpenURL(const std::string& url) {
  S().openedUrls.push_back(url);
  if (S().openUrlListener) S().openUrlListener(url);
}
void Application::OnOpenURL(std::function<void(const std::string&)> listener) { S().openUrlListener = std::move(listener); }
const std::vector<std::string>& Application::OpenedURLs() { return S().openedUrls; }

void Application::Quit(int32_t exitCode) {
  // The code is stored before the flag, so a thread that sees the quit request also sees its exit
  // code.
  g_exitCode = exitCode;
  g_quit = true;
}
bool Application::IsQuitRequested() { return g_quit; }

namespace {
// A flag that used a lock could deadlock when the signal interrupts the thread holding it.
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler sets the quit flag");
volatile sig_atomic_t g_quitSignals = 0;
unsigned g_graceSeconds = 0;

void WriteStderr(const char* text) {
  // The length is counted by hand and sent with write, since buffered stdio must not be used in a
  // signal handler.
  size_t n = 0;
  while (text[n]) ++n;
  ssize_t ignored = write(2, text, n);
  (void)ignored;
}

// Signal handlers: only async-signal-safe calls in here.
void OnQuitSignal(int signo) {
  // The first signal asks for an orderly shutdown and the second ends the process without one. For
  // SIGTERM, number 15, the status is 128 + 15 = 143. _exit skips atexit handlers and static
  // destructors.
  if (g_quitSignals > 0) {
    WriteStderr("client: second signal, exiting at once\n");
    _exit(128 + signo);
  }
  g_quitSignals = 1;
  g_quit.store(true);
  // Starts the countdown to OnGraceTimeOver; with 0 grace seconds there is no time limit.
  if (g_graceSeconds > 0) alarm(g_graceSeconds);
}

void OnGraceTimeOver(int) {
  WriteStderr("client: the shutdown did not end in time, exiting at once\n");
  _exit(1);
}

void Install(int signo, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  // Lets many interrupted system calls resume instead of failing with EINTR.
  sa.sa_flags = SA_RESTART;
  sigaction(signo, &sa, nullptr);
}
}  // namespace

void Application::HandleQuitSignals(unsigned graceSeconds) {
  g_graceSeconds = graceSeconds;
  g_quitSignals = 0;
  // Installed before the quit handlers, so an alarm they start already finds its handler.
  Install(SIGALRM, OnGraceTimeOver);
  Install(SIGTERM, OnQuitSignal);
  Install(SIGINT, OnQuitSignal);
}
int32_t Application::ExitCode() { return g_exitCode; }

namespace {
bool g_paused = false;
volatile sig_atomic_t g_stopSignal = 0;
volatile sig_atomic_t g_continueSignal = 0;
void OnStopSignal(int) { g_stopSignal = 1; }
void OnContinueSignal(int) { g_continueSignal = 1; }

// Every active and enabled behaviour that listens, as they stand when the change comes; one that
// an earlier handler destroyed meanwhile hears nothing.
void SendApplicationEvent(void (IApplicationEventHandler::*hook)(bool), bool value) {
  // Holds Refs rather than raw pointers, because a handler may destroy a later receiver; Get then
  // returns null for it.
  std::vector<Ref<MonoBehaviour>> receivers;
  for (MonoBehaviour* mb : GameObject::FindObjectsOfType<MonoBehaviour>())
    if (dynamic_cast<IApplicationEventHandler*>(mb)) receivers.emplace_back(mb);
  for (const Ref<MonoBehaviour>& ref : receivers) {
    MonoBehaviour* mb = ref.Get();
    // Checked again right before the call, since an earlier handler may also have disabled this
    // one.
    if (!mb || !mb->isActiveAndEnabled()) continue;
    // An exception from one behaviour is logged and the remaining ones still get the event.
    try {
      (dynamic_cast<IApplicationEventHandler*>(mb)->*hook)(value);
    } catch (const std::exception& e) {
      Debug::LogException(e.what());
    }
  }
}
}  // namespace

void Application::SetPaused(bool paused) {
  if (paused == g_paused) return;
  // Set before the events go out, so handlers that ask isPaused see the new state.
  g_paused = paused;
  if (paused) {
    SendApplicationEvent(&IApplicationEventHandler::OnApplicationFocus, false);
    SendApplicationEvent(&IApplicationEventHandler::OnApplicationPause, true);
  } else {
    SendApplicationEvent(&IApplicationEventHandler::OnApplicationPause, false);
    SendApplicationEvent(&IApplicationEventHandler::OnApplicationFocus, true);
  }
}
bool Application::isPaused() { return g_paused; }

void Application::HandlePauseSignals() {
  g_stopSignal = 0;
  g_continueSignal = 0;
  Install(SIGTSTP, OnStopSignal);
  Install(SIGCONT, OnContinueSignal);
}

void Application::DispatchPauseSignals() {
  if (g_stopSignal) {
    g_stopSignal = 0;
    // Forgets a continue that came before this stop. The SIGCONT that ends the stop sets the flag
    // anew, and the check below then sends the resume.
    g_continueSignal = 0;
    SetPaused(true);
    // Stops here, as the terminal asked, once the game has heard it; SIGCONT goes on from here.
    raise(SIGSTOP);
  }
  if (g_continueSignal) {
    g_continueSignal = 0;
    // After a continue without a preceding pause, SetPaused finds the state unchanged and sends
    // nothing.
    SetPaused(false);
  }
}

void Application::ResetForTests() {
  // Also drops the low-memory handlers, the URL listener and the recorded addresses.
  S() = AppState{};
  g_paused = false;
  g_quit = false;
  g_exitCode = 0;
  g_collects = 0;
  Resources::ResetUnloadCount();
}

int32_t SystemInfo::systemMemorySize() {
  // An override of 0 or less means none is set. The system value is read once and kept for the
  // life of the process.
  if (S().memoryOverride > 0) return S().memoryOverride;
  static const int32_t mb = ReadMemInfoMb();
  return mb;
}
void SystemInfo::SetSystemMemorySize(int32_t mb) { S().memoryOverride = mb; }
std::string SystemInfo::deviceModel() { return "Linux PC"; }
int32_t SystemInfo::processorCount() {
  const unsigned n = std::thread::hardware_concurrency();
  // The standard library may return 0 when the count is unknown; callers get at least 1.
  return n == 0 ? 1 : static_cast<int32_t>(n);
}
std::string SystemInfo::deviceUniqueIdentifier() {
  std::ifstream in("/etc/machine-id");
  std::string id;
  if (in >> id && !id.empty()) return id;
  // Used when the machine id is unreadable or empty, so machines without one share this value.
  return "00000000000000000000000000000000";
}
std::string SystemInfo::operatingSystem() {
  std::ifstream in("/proc/sys/kernel/osrelease");
  std::string rel;
  std::getline(in, rel);
  return "Linux " + rel;
}

void GC::Collect() { ++g_collects; }
int32_t GC::CollectCount() { return g_collects; }

int32_t Screen::sleepTimeout() { return S().sleepTimeout; }
void Screen::sleepTimeout(int32_t value) { S().sleepTimeout = value; }

namespace {
// Hands the reset function to the registry during static initialisation.
const ResetRegistry::Registration kReset_Application{"engine.Application", &Application::ResetForTests};
}  // namespace

}  // namespace engine
