// The local server set the client starts in its own process. The client boots from the bundles its
// content network publishes (the first start fetches them, the second finds every one in its disk
// cache), and its server list leads the lobby to the news and banner documents it serves.
#include "app/EmbeddedServer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/app/GlobalTestSupport.h"
#include "engine/net/WebRequest.h"
#include "engine/testing/TempDir.h"
#include "lobby/pages/CNewsPage.h"
#include "boot/CPrepareManager.h"
#include "publish/kits/CPublishManager.h"
#include "server/TestCertificates.h"

extern char** environ;

namespace {

struct ClientRun {
  std::string status;  // "exit 0" when clean
  std::string log;
};

// Runs the client to its end (killed after the time limit), its output into a log file; in the
// working folder workDir when one is given.
ClientRun RunClient(const std::string& dataPath, std::vector<std::string> options, const std::string& workDir = "") {
  std::vector<std::string> args = {CLIENT_BINARY, "--data-path", dataPath, "--resources", CLIENT_RESOURCES_DIR};
  args.insert(args.end(), options.begin(), options.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string logPath = dataPath + ".log";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
  pid_t pid = -1;
  const bool started = posix_spawn(&pid, CLIENT_BINARY, &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  ClientRun run;
  if (!started) {
    run.status = "not started";
    return run;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(180);
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      run.status = "hung";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (run.status.empty()) {
    if (WIFEXITED(status))
      run.status = "exit " + std::to_string(WEXITSTATUS(status));
    else
      run.status = WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status)) : "status " + std::to_string(status);
  }
  std::ifstream in(logPath);
  std::stringstream text;
  text << in.rdbuf();
  run.log = text.str();
  return run;
}

// The bundles the content network sent in the run, or -1 when the run does not say.
int BundlesSent(const std::string& log) {
  static const std::regex kTally(R"(the local content network sent [0-9]+ documents and ([0-9]+) bundles)");
  std::smatch m;
  return std::regex_search(log, m, kTally) ? std::stoi(m[1].str()) : -1;
}

bool Has(const std::string& log, const std::string& text) { return log.find(text) != std::string::npos; }

TEST(EmbeddedContent, TheFirstStartDownloadsTheBundlesAndTheSecondTakesThemFromTheDiskCache) {
  engine::TempDir dir;
  const std::string data = dir.path() + "/install";
  // The client's caches belong in its data folder, never in the folder it is started from.
  const std::string work = dir.path() + "/work";
  std::filesystem::create_directories(work);
  // No content option: the build's content network folder is found beside the executable. How
  // many frames the login road takes depends on the machine's load: the run ends in the lobby.
  const std::vector<std::string> options = {"--frames", "20000", "--fast", "--until-scene", "Lobby"};
  struct Start {
    const char* name;
    bool downloads;
  };
  for (const Start& start : {Start{"first start", true}, Start{"second start", false}}) {
    SCOPED_TRACE(start.name);
    const ClientRun run = RunClient(data, options, work);
    ASSERT_EQ(run.status, "exit 0") << run.log;
    EXPECT_TRUE(Has(run.log, "bundles from ")) << run.log;
    EXPECT_TRUE(Has(run.log, "CAssetBundleManager initialize success.")) << run.log;
    EXPECT_FALSE(Has(run.log, "No content network is configured")) << run.log;
    EXPECT_FALSE(Has(run.log, "could not be loaded")) << run.log;
    EXPECT_FALSE(Has(run.log, "versionCheckUrl is null")) << "the list names its version document\n" << run.log;
    EXPECT_TRUE(std::regex_search(run.log, std::regex(R"(client: ran [0-9]+ frames, scene "Lobby")"))) << run.log;
    const int sent = BundlesSent(run.log);
    if (start.downloads)
      EXPECT_GT(sent, 0) << run.log;
    else
      // The first start stops the moment the lobby is up, while the lobby's own preload (its menu's
      // click sound) may still be on its way: that one bundle may come again, no other.
      EXPECT_LE(sent, 1) << "every bundle the first start received comes from the disk cache\n" << run.log;
    EXPECT_TRUE(std::filesystem::is_regular_file(data + "/AssetBundleCacher")) << "the disk cache's index";
    EXPECT_TRUE(std::filesystem::is_empty(work)) << "nothing is written to the working folder";
  }
}

// A named folder that is not a content network is refused before anything starts.
TEST(EmbeddedContent, AFolderWithoutAPatchDocumentIsRefused) {
  engine::TempDir dir;
  const ClientRun refused = RunClient(dir.path() + "/refused", {"--frames", "5", "--content", dir.path()});
  EXPECT_EQ(refused.status, "exit 1") << refused.log;
  EXPECT_TRUE(Has(refused.log, "client: " + dir.path() + " holds no patch_version.json")) << refused.log;
}


// Stopping the servers does not wait out the keep-alive time-out of the connections the client
// in this process still holds open to them (the exit used to stall for seconds). The connection is
// to the content network, which keeps an idle connection for 2 s: a stop that waited for it takes
// that long, while a prompt one takes a fraction of a second even on a loaded machine.
TEST(EmbeddedServerStop, StopsAtOnceWhileTheClientHoldsKeptAliveConnections) {
  engine::TempDir data;
  embedded::EmbeddedServer servers(data.path(), CLIENT_CONTENT_NETWORK_DIR);
  ASSERT_TRUE(servers.Start());
  engine::WebRequest::SetTrustedCaFile(servers.CaFile(), true);
  std::vector<std::shared_ptr<engine::WebRequest>> requests = {engine::WebRequest::Get(servers.ContentUrl() + embedded::kVersionDocument),
                                                               engine::WebRequest::Get(servers.ContentUrl() + embedded::kPatchDocument)};
  for (auto& r : requests) r->SendWebRequest();
  // Transfers to these servers are this process's own work: a fast frame waits for them however
  // late they answer, and takes none of them for a silent peer.
  for (const std::string& url : {servers.ServerListUrl(), servers.AccountUrl(), servers.ContentUrl()}) {
    SCOPED_TRACE(url);
    auto own = engine::WebRequest::Get(url);
    own->SendWebRequest();
    EXPECT_EQ(engine::WebRequest::PendingOutsideCount(), 0u);
    own->Abort();
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (engine::WebRequest::PendingCount() > 0 && std::chrono::steady_clock::now() < until) {
    engine::WebRequest::Update();
    engine::WebRequest::Poll(std::chrono::milliseconds(5));
  }
  for (auto& r : requests) ASSERT_EQ(r->result(), engine::WebRequest::Result::Success) << r->url() << ": " << r->error();
  const auto before = std::chrono::steady_clock::now();
  servers.Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(1500)) << "the stop waited for idle connections";
  auto after = engine::WebRequest::Get(servers.ContentUrl());
  after->SendWebRequest();
  EXPECT_EQ(engine::WebRequest::PendingOutsideCount(), 1u) << "a stopped server is this process's no longer";
  after->Abort();
  engine::WebRequest::SetTrustedCaFile("");
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The whole set as bytes, to tell a kept set from a new one.
std::string TlsBytes(const std::string& tlsDir) {
  return ReadAll(tlsDir + "/ca.pem") + '\0' + ReadAll(tlsDir + "/server.pem") + '\0' + ReadAll(tlsDir + "/server.key");
}

// Fetches a document of the content network trusting the servers' authority alone, as the
// client does; the error when the connection or the request fails.
std::string FetchFromContentNetwork(const embedded::EmbeddedServer& servers) {
  engine::WebRequest::SetTrustedCaFile(servers.CaFile(), true);
  auto r = engine::WebRequest::Get(servers.ContentUrl() + embedded::kVersionDocument);
  r->SendWebRequest();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!r->isDone() && std::chrono::steady_clock::now() < until) {
    engine::WebRequest::Update();
    engine::WebRequest::Poll(std::chrono::milliseconds(5));
  }
  // Each start is a new set of servers: no connection or session carries over to the next.
  engine::WebRequest::CloseConnections();
  engine::WebRequest::SetTrustedCaFile("");
  if (!r->isDone()) return "no answer";
  return r->result() == engine::WebRequest::Result::Success ? "" : r->error() + " ";
}

// A second start of an install finds the certificates the first one wrote and uses them again,
// when they would pass every check a new set passes; any that would not is made anew, and the
// client's strict check of its servers passes either way.
TEST(EmbeddedServerCertificates, AStartKeepsTheInstallsCertificatesWhileTheyServeAndMakesThemAnewOtherwise) {
  engine::TempDir dir;
  const std::string tlsDir = dir.path() + "/tls";
  const std::string other = dir.path() + "/other";
  const auto start = [&](const char* what) {
    SCOPED_TRACE(what);
    embedded::EmbeddedServer servers(dir.path(), CLIENT_CONTENT_NETWORK_DIR);
    EXPECT_TRUE(servers.Start());
    EXPECT_EQ(FetchFromContentNetwork(servers), "");
    servers.Stop();
  };
  const auto copy = [&](const char* name) {
    std::filesystem::copy_file(other + "/" + name, tlsDir + "/" + name, std::filesystem::copy_options::overwrite_existing);
  };
  const auto write = [&](const char* name, const std::string& text) { std::ofstream(tlsDir + "/" + name, std::ios::binary) << text; };
  start("the first start");
  const std::string first = TlsBytes(tlsDir);
  ASSERT_FALSE(ReadAll(tlsDir + "/server.key").empty());
  start("a start that finds them");
  EXPECT_EQ(TlsBytes(tlsDir), first) << "the kept set is used as it stands";

  struct Case {
    const char* name;
    std::function<void()> spoil;
  };
  const Case cases[] = {
      {"out of its dates", [&] { server::TestCertificates::Generate(tlsDir, -60); }},
      {"ending within the least time left",
       [&] { server::TestCertificates::Generate(tlsDir, server::TestCertificates::kLeastTimeLeftSeconds - 3600); }},
      {"the key of another set", [&] { server::TestCertificates::Generate(other); copy("server.key"); }},
      {"the authority of another set", [&] { server::TestCertificates::Generate(other); copy("ca.pem"); }},
      {"the certificate missing", [&] { std::filesystem::remove(tlsDir + "/server.pem"); }},
      {"the authority missing", [&] { std::filesystem::remove(tlsDir + "/ca.pem"); }},
      {"the key cut short", [&] { const std::string key = ReadAll(tlsDir + "/server.key"); write("server.key", key.substr(0, key.size() / 2)); }},
      {"the certificate not a certificate", [&] { write("server.pem", "-----BEGIN CERTIFICATE-----\nnot base64\n-----END CERTIFICATE-----\n"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.spoil();
    const std::string spoiled = TlsBytes(tlsDir);
    start(c.name);
    EXPECT_NE(TlsBytes(tlsDir), spoiled) << "the set is made anew";
    const std::string made = TlsBytes(tlsDir);
    start("the start after");
    EXPECT_EQ(TlsBytes(tlsDir), made) << "the new set is kept in its turn";
  }
}

}  // namespace

namespace {

class EmbeddedServerTest : public client_testing::GlobalManagerFixture {
 protected:
  void TearDown() override {
    servers_.Stop();
    engine::WebRequest::SetTrustedCaFile("");
    GlobalManagerFixture::TearDown();
  }

  engine::TempDir data_;
  embedded::EmbeddedServer servers_{data_.path(), CLIENT_CONTENT_NETWORK_DIR};
};

TEST_F(EmbeddedServerTest, TheServerListNamesTheLobbyDocumentsThatTheContentNetworkServes) {
  ASSERT_TRUE(servers_.Start());
  embedded::UseServerList(servers_.ServerListUrl(), servers_.CaFile());
  CPublishManager::SetEdition(CPublisher::NoPublisher);
  CGlobalManager* gm = Boot();
  ASSERT_NE(gm, nullptr);
  CPublishManager* publish = CGlobalManager::Publish();
  ASSERT_NE(publish, nullptr);
  auto listed = std::make_shared<bool>(false);
  gm->StartCoroutine([](CPublishManager* p, std::shared_ptr<bool> done) -> engine::IEnumerator {
    co_yield p->Init();
    auto op = p->GetPublishKit()->GetGameServerList();
    co_yield op->Request();
    *done = !op->isError();
  }(publish, listed));
  ASSERT_TRUE(StepUntil([&] { return *listed; }));
  std::shared_ptr<IPublishKit> kit = publish->GetPublishKit();
  EXPECT_NE(kit->BannerListUrl.find("/lobby/banner_list.json"), std::string::npos) << kit->BannerListUrl;

  // The version document the list names lets this build through the boot's own verdict.
  ASSERT_NE(kit->VersionCheckUrl.find(embedded::kVersionDocument), std::string::npos) << kit->VersionCheckUrl;
  auto version = engine::WebRequest::Get(kit->VersionCheckUrl);
  version->SendWebRequest();
  ASSERT_TRUE(StepUntil([&] { return version->isDone(); }));
  ASSERT_EQ(version->result(), engine::WebRequest::Result::Success) << version->error();
  EXPECT_EQ(CPrepareManager::JudgeVersionDocument(version->text(), kit->BuildVersion()), CPrepareManager::EVersionVerdict::Pass);

  // The news panel reads the list the address names, through its own reader.
  CNewsPage* panel = engine::GameObject::CreateUI("_Prefab_NewsPage")->AddComponent<CNewsPage>();
  auto ready = std::make_shared<bool>(false);
  gm->StartCoroutine([](CNewsPage* p, std::shared_ptr<bool> done) -> engine::IEnumerator {
    co_yield p->SetUp();
    *done = true;
  }(panel, ready));
  ASSERT_TRUE(StepUntil([&] { return *ready; }));
  EXPECT_EQ(panel->DefaultUrl(), kit->NewsListUrl);
  ASSERT_TRUE(panel->Data().has_value());
  EXPECT_FALSE(panel->Data()->LocalizedData.Empty());
}

}  // namespace
