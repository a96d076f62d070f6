#include "core/base/CUtility.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>

#include <algorithm>

#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "core/text/CompositeFormat.h"
#include "engine/app/Application.h"
#include "engine/base/Debug.h"
#include "engine/native/AndroidActivity.h"

std::string CUtility::GetOSName() {
  using engine::RuntimePlatform;
  switch (engine::Application::platform()) {
    case RuntimePlatform::OSXPlayer: return "OSX";
    case RuntimePlatform::WindowsPlayer: return "Windows";
    case RuntimePlatform::IPhonePlayer: return "iOS";
    case RuntimePlatform::Android: return "Android";
    case RuntimePlatform::WebGLPlayer: return "WebGL";
    default: return engine::Application::PlatformName(engine::Application::platform());
  }
}

std::string CUtility::GetNetworkType() {
  using engine::NetworkReachability;
  switch (engine::Application::internetReachability()) {
    case NetworkReachability::NotReachable: return "No Network";
    case NetworkReachability::ReachableViaCarrierDataNetwork: return "3g";
    case NetworkReachability::ReachableViaLocalAreaNetwork: return "wifi";
    default: return "Unknown";
  }
}

int64_t CUtility::GetCurrentUnixTimeStamp() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

bool CUtility::IsFileLocked(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;  // an input/output error, a missing file among them
  // Opening "with no sharing" fails while anyone else holds a lock: ask whether an exclusive lock
  // over the whole file would conflict. Open-file-description locks see the locks of other
  // processes and of other descriptions in this one.
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = 0;
  probe.l_len = 0;
  bool locked = false;
  if (::fcntl(fd, F_OFD_GETLK, &probe) != 0) {
    locked = true;
  } else {
    locked = probe.l_type != F_UNLCK;
  }
  ::close(fd);
  return locked;
}

namespace {

// The "{0:N<decimals>}" form of a non-negative fixed-point value (units of 10^-decimals), already
// rounded exactly: the whole part goes through the composite formatter's grouping.
std::string FormatGrouped(unsigned __int128 scaled, int32_t decimals) {
  unsigned __int128 pow = 1;
  for (int32_t i = 0; i < decimals; ++i) pow *= 10;
  unsigned __int128 whole = scaled / pow, frac = scaled % pow;
  std::string out = CompositeFormat::Format("{0:N0}", static_cast<uint64_t>(whole));
  if (decimals > 0) {
    std::string f(static_cast<size_t>(decimals), '0');
    for (int32_t i = decimals - 1; i >= 0; --i) {
      f[static_cast<size_t>(i)] = static_cast<char>('0' + static_cast<int>(frac % 10));
      frac /= 10;
    }
    out += "." + f;
  }
  return out;
}

// value / 2^shift rounded to the decimals, halves to even, as a count of 10^-decimals. Exact: the
// value times 10^18 fits in 124 bits.
unsigned __int128 RoundScaled(uint64_t value, int shift, int32_t decimals) {
  unsigned __int128 pow = 1;
  for (int32_t i = 0; i < decimals; ++i) pow *= 10;
  unsigned __int128 n = static_cast<unsigned __int128>(value) * pow;
  if (shift == 0) return n;
  unsigned __int128 q = n >> shift;
  unsigned __int128 rem = n - (q << shift);
  unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
  if (rem > half || (rem == half && (q & 1) != 0)) ++q;
  return q;
}

}  // namespace

std::string CUtility::SizeSuffix(uint64_t value, int32_t decimalPlaces) {
  int32_t decimals = decimalPlaces < 0 ? 0 : (decimalPlaces > 18 ? 18 : decimalPlaces);
  unsigned __int128 pow = 1;
  for (int32_t i = 0; i < decimals; ++i) pow *= 10;
  size_t unit = 0;
  while (unit + 1 < SizeSuffixes.size() && RoundScaled(value, static_cast<int>(10 * unit), decimals) >= 1000 * pow) ++unit;
  return FormatGrouped(RoundScaled(value, static_cast<int>(10 * unit), decimals), decimals) + " " + SizeSuffixes[unit];
}

bool CUtility::IsPlayServicesAvailable() { return false; }

void CUtility::RestartApplication() {
  engine::AndroidActivity& activity = engine::AndroidActivity::Current();
  engine::AndroidActivity::ScheduledLaunch launch;
  launch.package = activity.GetPackageName();
  launch.intentFlags = 0x20000000;  // single top
  launch.requestCode = 0;
  launch.pendingFlags = 0x8000000;  // update current
  launch.alarmType = 1;             // wall clock, no wake-up
  const int64_t now =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  launch.triggerAtMillis = now + 1000;
  activity.SetAlarm(launch);
  // The line as the platform code writes it: the time and the delay run together.
  engine::Debug::Log("alarm_manager set time " + std::to_string(now) + "1000");
  activity.FinishAndKillProcess();
}

namespace {
CUtility::GameConstantSource& GameConstants() {
  static CUtility::GameConstantSource source;
  return source;
}
}  // namespace

void CUtility::SetGameConstantSource(GameConstantSource source) { GameConstants() = std::move(source); }

std::vector<std::string> CUtility::GetAllFlags() {
  std::vector<std::string> flags;
  auto constants = GameConstants() ? GameConstants()() : nullptr;
  if (!constants) return flags;
  auto progress = constants->GetObject("GameProgress");
  struct Group {
    std::string key;
    int32_t priority;
    CSON::CSONPtr object;
  };
  std::vector<Group> groups;
  for (const auto& e : progress->Elements()) {
    if (!e) continue;
    auto group = e->Object();
    auto priority = group->GetInt("Priority");
    if (!priority) {
      CLog::Error("GameProgress group " + e->Key() + " has no Priority");
      continue;
    }
    groups.push_back({e->Key(), *priority, group});
  }
  std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.priority < b.priority; });
  std::string groupNames, flagNames;
  for (const auto& g : groups) {
    groupNames += (groupNames.empty() ? "" : ", ") + g.key;
    auto entries = g.object->GetArray("Progress");  // kept: a missing array is a temporary
    for (const auto& p : entries->Elements()) {
      if (!p) continue;
      std::string flag = p->Object()->GetString("Flag", "");
      flagNames += (flagNames.empty() ? "" : ", ") + flag;
      flags.push_back(std::move(flag));
    }
  }
  engine::Debug::Log(groupNames);
  engine::Debug::Log(flagNames);
  return flags;
}
