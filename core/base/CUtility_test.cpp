/*
 * Tests the utilities that need no scene: size texts, platform and network names, the file lock
 * probe, bit conversions and the game-progress flags. Most checks compare a table of inputs with
 * exact texts. The name and flag tests change process-wide engine state (platform, reachability,
 * resource root, settings), so they reset it at their end for the tests that follow. The lock and
 * flag tests work on real files in temporary directories.
 */
#include "core/base/CUtility.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include <yaml-cpp/yaml.h>

#include "core/cson/CSON.h"
#include "data/CGameSetting.h"
#include "data/TablePartCodec.h"
#include "engine/app/Application.h"
#include "engine/app/Resources.h"
#include "engine/base/Debug.h"
#include "engine/testing/TempDir.h"
#include "root/CoreHooks.h"

namespace {

using engine::Application;

// Rounding comes before the choice of unit. 1023487 bytes are 999.499 KB and show as 999.5, while
// 1023999 are 999.999 KB, which round to 1000.0 and so move on to MB, where 0.977 shows as 1.0.
// UINT64_MAX times 10 no longer fits in 64 bits, so that row needs the 128-bit arithmetic.
TEST(CUtilityTest, SizeSuffixTable) {
  struct Case {
    uint64_t value;
    int32_t decimals;
    std::string text;
  };
  for (const auto& c : std::vector<Case>{
           {0, 1, "0.0 bytes"},
           {999, 1, "999.0 bytes"},
           {1000, 1, "1.0 KB"},  // 1000 / 1024 = 0.977, shown with one decimal
           {1023, 1, "1.0 KB"},
           {1536, 1, "1.5 KB"},
           {1048576, 2, "1.00 MB"},
           {1048576, 0, "1 MB"},
           {999 * 1024 + 1000, 1, "1.0 MB"},  // 999.977 KB rounds to 1,000.0: one more step
           {1023487, 1, "999.5 KB"},
           {1023999, 1, "1.0 MB"},
           {5368709120ULL, 1, "5.0 GB"},
           {1152921504606846976ULL, 3, "1.000 EB"},
           {UINT64_MAX, 1, "16.0 EB"},
           {2560, 1, "2.5 KB"},  // halves go to even
           {3584, 0, "4 KB"},    // 3.5 rounds to 4
           {2560, 0, "2 KB"},    // 2.5 rounds to 2
       }) {
    EXPECT_EQ(CUtility::SizeSuffix(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
  }
  EXPECT_EQ(CUtility::SizeSuffix(1536), "1.5 KB");
}

TEST(CUtilityTest, PlatformAndNetworkNames) {
  using engine::NetworkReachability;
  using engine::RuntimePlatform;
  struct PlatformCase {
    RuntimePlatform p;
    std::string name;
  };
  // The Linux player and the Windows editor have no case of their own in GetOSName. They are
  // compared with PlatformName, so the test does not fix the engine's wording.
  for (const auto& c : std::vector<PlatformCase>{{RuntimePlatform::OSXPlayer, "OSX"},
                                                 {RuntimePlatform::WindowsPlayer, "Windows"},
                                                 {RuntimePlatform::IPhonePlayer, "iOS"},
                                                 {RuntimePlatform::Android, "Android"},
                                                 {RuntimePlatform::WebGLPlayer, "WebGL"},
                                                 {RuntimePlatform::LinuxPlayer, Application::PlatformName(RuntimePlatform::LinuxPlayer)},
                                                 {RuntimePlatform::WindowsEditor, Application::PlatformName(RuntimePlatform::WindowsEditor)}}) {
    Application::SetPlatform(c.p);
    EXPECT_EQ(CUtility::GetOSName(), c.name);
  }
  struct NetCase {
    NetworkReachability r;
    std::string name;
  };
  // The value 7 matches none of the handled cases and so reaches the default branch.
  for (const auto& c : std::vector<NetCase>{{NetworkReachability::NotReachable, "No Network"},
                                            {NetworkReachability::ReachableViaCarrierDataNetwork, "3g"},
                                            {NetworkReachability::ReachableViaLocalAreaNetwork, "wifi"},
                                            {static_cast<NetworkReachability>(7), "Unknown"}}) {
    Application::SetInternetReachability(c.r);
    EXPECT_EQ(CUtility::GetNetworkType(), c.name);
  }
  Application::ResetForTests();
}

TEST(CUtilityTest, FileLock) {
  engine::TempDir dir;
  std::string path = dir.path() + "/save.dat";
  EXPECT_TRUE(CUtility::IsFileLocked(path));  // missing
  { std::ofstream(path) << "data"; }
  EXPECT_FALSE(CUtility::IsFileLocked(path));
  int fd = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  // Zeroed, so start and length 0 cover the whole file, and the process id is 0 as
  // open-file-description locks require. Such a lock belongs to this descriptor's open file, so
  // the probe's own open conflicts with it even within one process. A classic F_SETLK lock would
  // be dropped once the probe closed its descriptor.
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
  EXPECT_TRUE(CUtility::IsFileLocked(path));
  lock.l_type = F_UNLCK;
  ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
  EXPECT_FALSE(CUtility::IsFileLocked(path));
  ::close(fd);
  EXPECT_TRUE(CUtility::IsFileLocked(dir.path() + "/no/such/dir/file"));
}

TEST(CUtilityTest, SmallConversions) {
  EXPECT_EQ(CUtility::BitwiseConvertFloatToInt(1.0f), 0x3f800000);
  EXPECT_EQ(CUtility::BitwiseConvertIntToFloat(0x40490fdb), 3.14159274f);
  // Negative zero has just the sign bit set, which is the bit pattern of INT32_MIN.
  EXPECT_EQ(CUtility::BitwiseConvertFloatToInt(-0.0f), INT32_MIN);
  int64_t now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  // The two clock reads may fall on either side of a second's boundary, hence the tolerance.
  EXPECT_LE(std::abs(CUtility::GetCurrentUnixTimeStamp() - now), 2);
  EXPECT_FALSE(CUtility::IsPlayServicesAvailable());
}

}  // namespace

namespace {

// Game-progress groups by ascending priority, each group's flags in order; a group without a
// priority is left out.
TEST(CUtilityTest, AllFlagsFollowTheGroupPriorities) {
  engine::TempDir resources;
  // Later stands before First in the text but has the higher priority number, so the expected
  // order can't come from the order of writing.
  auto constants = CSON::LoadCSONByYaml(YAML::Load(R"(
GameProgress:
  Later: {Priority: 2, Progress: [{Flag: _Flag_C}, {Flag: _Flag_D}]}
  First: {Priority: 1, Progress: [{Flag: _Flag_A}, {Flag: _Flag_B}]}
  Broken: {Progress: [{Flag: _Flag_X}]}
)"));
  engine::DataAsset asset;
  asset.name = CGameSetting::kAssetId;
  asset.parts.push_back(std::make_shared<engine::TextAsset>(
      engine::TextAsset{"_db_gamesetting", TablePartCodec::Encode(constants->ToStored(), "_db_gamesetting")}));
  // The stream is a temporary, closed at the end of this statement, so the asset is complete on
  // disk before the settings are initialised.
  std::ofstream(resources.path() + "/_db_gamesetting.asset", std::ios::binary) << engine::Resources::Encode(asset);
  engine::Resources::SetRoot(resources.path());
  engine::Resources::ClearCache();
  CGameSetting::Init();
  // The game constants reach core through the hook the composition root installs at start-up;
  // without it there are no settings to read.
  CUtility::SetGameConstantSource(nullptr);
  // With a null source GetAllFlags returns before it looks for any group, although the asset is
  // already in place.
  EXPECT_TRUE(CUtility::GetAllFlags().empty());
  CoreHooks::Install();
  engine::LogCapture log;
  EXPECT_EQ(CUtility::GetAllFlags(), (std::vector<std::string>{"_Flag_A", "_Flag_B", "_Flag_C", "_Flag_D"}));
  // The line of group names shows the sorted order, and that Broken was dropped before the names
  // were joined.
  EXPECT_TRUE(log.Contains("First, Later"));
  EXPECT_TRUE(log.Contains("GameProgress group Broken has no Priority"));
  CGameSetting::Init();
  engine::Resources::ClearCache();
  engine::Resources::SetRoot("");
}

}  // namespace
