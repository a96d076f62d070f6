/*
 * Runs group downloads from end to end against a test server and checks the cache, the requests
 * made and the progress shown. The fixture publishes 35 bundles in three groups; Index fetches the
 * group index and Download runs over it, both as coroutines on host that Pump steps frame by
 * frame. Faults and leftover group files are set up before Download, and the request log then
 * tells whether a group was fetched, resumed or reused. The cacher and its permission are static,
 * so SetUp and TearDown both reset them.
 */
#include "assets/transfer/AbGroupFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "assets/bundles/AssetBundleDownloader.h"
#include "assets/transfer/Reader.h"
#include "assets/transfer/Utility.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/base/Debug.h"
#include "engine/net/WebRequest.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/TempDir.h"
#include "server/ContentNetwork.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using server::Fault;

class Host : public engine::MonoBehaviour {};

// The byte at i is seed + 7 * i modulo 256: seed 30 gives 30, 37, 44 and, at i = 40, 310 - 256 =
// 54. Different seeds give different bytes, so mixed-up bundles cannot compare equal.
Bytes Filled(size_t n, uint8_t seed) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
  return b;
}

class AbGroupFileTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Application::SetPersistentDataPath(dir.path());
    engine::PlayerPrefs::Reload();
    // Init asks this source when no answer is stored, and the cacher stores nothing unless the
    // result is Enable, so it must be set before Init runs.
    AssetBundleCacher::PermissionSource = [] { return true; };
    AssetBundleCacher::Permission = AssetBundleCacher::PermissionType::None;
    AssetBundleDownloader::ResetForTests();
    auto init = AssetBundleDownloader::Cacher->Init();
    while (init.MoveNext()) {}
    ASSERT_TRUE(srv.Start(1));
    engine::WebRequest::SetTrustedCaFile(srv.Tls().caCert);
    // Three groups of 10, 20 and 5 files.
    int k = 0;
    for (auto [group, count] : {std::pair{"g1", 10}, std::pair{"g2", 20}, std::pair{"g3", 5}}) {
      std::vector<std::string> names;
      // k runs on across the groups, so g2 starts at k = 10, g3 at k = 30, and the sizes go from
      // 500 to 534 bytes.
      for (int i = 0; i < count; ++i, ++k) {
        names.push_back("android/" + std::string(group) + "_" + std::to_string(i));
        net.AddBundle(names.back(), Filled(500 + static_cast<size_t>(k), static_cast<uint8_t>(k)));
      }
      net.AddGroup(group, names);
    }
    net.Publish();
    host = engine::GameObject::Create("host")->AddComponent<Host>();
  }
  void TearDown() override {
    AssetBundleCacher::PermissionSource = nullptr;
    AssetBundleCacher::Permission = AssetBundleCacher::PermissionType::None;
    AssetBundleDownloader::ResetForTests();
    engine::PlayerPrefs::Reload();
    EngineFixture::TearDown();
  }
  // Steps frames until a coroutine's callback sets done, for at most 30 seconds of wall time. The
  // 0.0 keeps the engine's real time still, so slow frames do not count towards the stall limit; a
  // test that needs time to pass advances it in perFrame.
  void Pump(const bool& done, const std::function<void()>& perFrame = nullptr) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done && std::chrono::steady_clock::now() < until) {
      Step(0.016f, 0.0);
      if (perFrame) perFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // ASSERT needs a function that returns void, so the timeout is reported here for Index and
    // Download, which return values.
    ASSERT_TRUE(done);
  }
  std::shared_ptr<AbGroupFile::Version> Index() {
    std::shared_ptr<AbGroupFile::Version> index;
    bool done = false;
    host->StartCoroutine(AbGroupFile::ReqSize(net.BaseUrl(), [&](std::shared_ptr<AbGroupFile::Version> v) {
      index = std::move(v);
      done = true;
    }));
    Pump(done);
    return index;
  }
  std::optional<std::string> Download(const std::shared_ptr<AbGroupFile::Version>& index,
                                      const std::function<void()>& perFrame = nullptr) {
    std::optional<std::string> error;
    bool done = false;
    host->StartCoroutine(AbGroupFile::Download(net.BaseUrl(), index, [&](std::optional<std::string> e) {
      error = std::move(e);
      done = true;
    }));
    Pump(done, perFrame);
    return error;
  }
  std::string GroupPath(const std::string& name) { return AssetBundleDownloader::Cacher->GetSavePath(name); }
  // Leaves the first length bytes of a published group, as an interrupted run would; length must
  // not exceed the published size. With corrupt, the middle byte is inverted, which keeps the size
  // right and spoils the CRC.
  void WriteGroupPart(const std::string& name, size_t length, bool corrupt = false) {
    Bytes part(net.Published(name).begin(), net.Published(name).begin() + static_cast<long>(length));
    if (corrupt) part[length / 2] ^= 0xFF;
    fs::create_directories(fs::path(GroupPath(name)).parent_path());
    std::ofstream(GroupPath(name), std::ios::binary).write(reinterpret_cast<const char*>(part.data()), static_cast<long>(part.size()));
  }

  engine::TempDir dir;
  server::ContentServer srv;
  // net is built from srv, and members are initialised in declaration order, so srv has to stay
  // above it.
  server::ContentNetwork net{srv};
  Host* host = nullptr;
};

TEST_F(AbGroupFileTest, DownloadsEveryGroupIntoTheCacheWithFileCountProgress) {
  auto index = Index();
  ASSERT_TRUE(index);
  ASSERT_EQ(index->groups.size(), 3u);
  EXPECT_EQ(index->groups[1].fileNum, 20);
  // These start values lie outside the possible range, so the check on secondMax fails if no
  // progress of g2 was sampled.
  double secondMin = 1e9, secondMax = -1, before = -1;
  int32_t totalSeen = 0;
  auto error = Download(index, [&] {
    if (AbGroupFile::DownloadTotal > 0) totalSeen = AbGroupFile::DownloadTotal;
    const double p = AbGroupFile::DownloadProgress;
    if (srv.RequestCount(net.Path("g2")) == 0) {
      before = p;  // the first group's last value
    } else if (srv.RequestCount(net.Path("g3")) == 0 && p >= 0 && p != before) {
      secondMin = std::min(secondMin, p);
      secondMax = std::max(secondMax, p);
    }
  });
  EXPECT_FALSE(error) << *error;
  EXPECT_EQ(totalSeen, 35);
  // g2 follows g1's 10 files and has 20 of its own. Its download counts for fakeFactor of them, 10
  // + 20 * 0.8 = 26, and splitting adds 0.2 per file; the upper bound allows 19 such steps, 26 +
  // 3.8 = 29.8.
  EXPECT_GE(secondMin, 10.0);
  EXPECT_GT(secondMax, 26.0);
  EXPECT_LE(secondMax, 26.0 + 0.2 * 19 + 1e-9);
  EXPECT_EQ(AbGroupFile::DownloadTotal, -1);
  EXPECT_EQ(AbGroupFile::DownloadProgress, -1.0);
  auto& cacher = *AssetBundleDownloader::Cacher;
  EXPECT_EQ(cacher.Map.size(), 35u);
  const std::string name = "android/g2_3";
  std::ifstream in(cacher.GetSavePath(name), std::ios::binary);
  Bytes stored((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(stored, net.Published(name));
  EXPECT_EQ(cacher.GetCrc(name), OldAssetBundles::Utility::CalcCrc32(stored));
  for (const char* g : {"g1", "g2", "g3"}) EXPECT_FALSE(fs::exists(GroupPath(g))) << g;  // removed after success
}

TEST_F(AbGroupFileTest, ResumesAPartialGroupAndReusesACompleteOne) {
  auto index = Index();
  ASSERT_TRUE(index);
  fs::create_directories(dir.path());
  WriteGroupPart("g1", net.Published("g1").size());  // complete: extracted without a request
  WriteGroupPart("g2", 300);                          // partial: resumed from byte 300
  WriteGroupPart("g3", net.Published("g3").size(), true);  // right size, wrong CRC: fetched anew
  // Drops the index request from the log, so the two entries expected below are group requests
  // alone.
  srv.ClearRequests();
  EXPECT_FALSE(Download(index));
  EXPECT_EQ(srv.RequestCount(net.Path("g1")), 0);
  auto log = srv.Requests();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].path, "/" + net.Path("g2"));
  EXPECT_EQ(log[0].range, "bytes=300-");
  EXPECT_EQ(log[1].path, "/" + net.Path("g3"));
  EXPECT_EQ(log[1].range, "");
  EXPECT_EQ(AssetBundleDownloader::Cacher->Map.size(), 35u);
}

TEST_F(AbGroupFileTest, AStallResumesWithRangeAndAServerThatIgnoresRangeStillGivesTheRightFile) {
  auto index = Index();
  ASSERT_TRUE(index);
  // g1 stalls after 1000 bytes once; the retry asks for the rest.
  srv.SetFault(-1, net.Path("g1"), Fault{Fault::Kind::Stall, 1000, 1, 0, 1});
  // g2 breaks off at byte 700, so its retry must ask for the rest from there. g3 breaks off at 100
  // and its retry gets the whole file although it asked for bytes=100-; appending that to the 100
  // bytes kept would spoil size and CRC.
  srv.SetFault(-1, net.Path("g2"), Fault{Fault::Kind::Drop, 700, 1, 0, 1});
  srv.SetFault(-1, net.Path("g3"), Fault{Fault::Kind::Drop, 100, 1, 0, 1});
  srv.SetFault(-1, net.Path("g3"), Fault{Fault::Kind::IgnoreRange, 0, 1, 0, 1});
  srv.ClearRequests();
  // Real time passes only once g1's first try has received data, and only just past the 5 s stall
  // limit, so that try stalls and the retry (however many frames its handshake takes) does not.
  double advanced = 0;
  auto error = Download(index, [&] {
    if (advanced < 6.0 && srv.RequestCount(net.Path("g1")) == 1 && AbGroupFile::DownloadProgress > 0) {
      AdvanceRealtime(1.0);
      advanced += 1.0;
    }
  });
  EXPECT_FALSE(error) << *error;
  std::vector<std::string> ranges;
  for (const auto& r : srv.Requests()) ranges.push_back(r.path + " " + r.range);
  // Two requests per group; an entry that ends in a space had no range. For g1 the resume offset
  // only has to differ from 0.
  ASSERT_EQ(ranges.size(), 6u);
  EXPECT_EQ(ranges[0], "/" + net.Path("g1") + " ");
  EXPECT_EQ(ranges[1].rfind("/" + net.Path("g1") + " bytes=", 0), 0u) << ranges[1];
  EXPECT_NE(ranges[1], "/" + net.Path("g1") + " bytes=0-");
  EXPECT_EQ(std::vector<std::string>(ranges.begin() + 2, ranges.end()),
            (std::vector<std::string>{"/" + net.Path("g2") + " ", "/" + net.Path("g2") + " bytes=700-", "/" + net.Path("g3") + " ", "/" + net.Path("g3") + " bytes=100-"}));
  EXPECT_EQ(AssetBundleDownloader::Cacher->Map.size(), 35u);
}

TEST_F(AbGroupFileTest, AFailedGroupEndsTheRunAndKeepsWhatCameBefore) {
  auto index = Index();
  ASSERT_TRUE(index);
  srv.SetFault(-1, net.Path("g2"), Fault{Fault::Kind::Error500, 0, 1, 0, -1});
  engine::LogCapture log;
  auto error = Download(index);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->rfind("g2, ", 0), 0u) << *error;
  EXPECT_EQ(srv.RequestCount(net.Path("g3")), 0);
  // These are g1's 10 files: g2 failed before any of its files were stored, and g3 was not
  // requested.
  EXPECT_EQ(AssetBundleDownloader::Cacher->Map.size(), 10u);
  EXPECT_TRUE(fs::exists(GroupPath("g1")));  // kept until a whole run succeeds
}

TEST_F(AbGroupFileTest, BadIndexesGiveNothing) {
  engine::LogCapture log;
  Bytes index = net.Published("AbGroupFile");
  Bytes flipped = index;
  flipped[0] ^= 1;  // the rest still reads as a valid index
  // BuildIndex gives this one a matching CRC, so ReqSize accepts it, unlike the flipped and the
  // cut index, and the name is refused only in Download.
  Bytes unsafe = AbGroupFile::BuildIndex([] {
    AbGroupFile::Version v;
    AbGroupFile::Group g;
    g.name = "../outside";
    g.size = 4;
    g.fileNum = 1;
    v.groups.push_back(g);
    return v;
  }());
  srv.PutFile(net.Path("AbGroupFile"), flipped);
  EXPECT_EQ(Index(), nullptr);
  // Three bytes cannot even hold the four of the leading CRC-32.
  srv.PutFile(net.Path("AbGroupFile"), Bytes(index.begin(), index.begin() + 3));
  EXPECT_EQ(Index(), nullptr);
  srv.PutFile(net.Path("AbGroupFile"), unsafe);
  auto v = Index();
  ASSERT_TRUE(v);
  auto error = Download(v);
  ASSERT_TRUE(error);
  EXPECT_EQ(srv.RequestCount(net.Path("../outside")), 0);
  EXPECT_FALSE(fs::exists(fs::path(dir.path()).parent_path() / "outside"));
}

}  // namespace
