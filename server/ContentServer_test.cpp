/*
 * Exercises the content server end to end, mostly through the engine's own web client and once
 * through a plain httplib client. The fixture starts two domains, has the client trust the test CA
 * and puts one ten-byte file, whose digits equal their offsets, so a wrong range shows in the
 * text. Fetch drives a request to its end by stepping the engine, which is why the tests read like
 * blocking calls.
 */
#include "server/ContentServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/net/WebRequest.h"
#include "engine/testing/EngineFixture.h"

namespace server {
namespace {

class ContentServerTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    ASSERT_TRUE(srv.Start(2));
    engine::WebRequest::SetTrustedCaFile(srv.Tls().caCert);
    srv.PutFile("5/bundle", std::string("0123456789"));
  }
  // Gives up after 10 seconds and returns the request as it then stands, so a hang shows up as a
  // failed expectation rather than a stuck test.
  std::shared_ptr<engine::WebRequest> Fetch(const std::string& url, const std::string& range = "") {
    auto r = engine::WebRequest::Get(url);
    if (!range.empty()) r->SetRequestHeader("Range", range);
    r->SendWebRequest();
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!r->isDone() && std::chrono::steady_clock::now() < until) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return r;
  }
  ContentServer srv;
};

TEST_F(ContentServerTest, ServesFilesOverHttpsOnEveryDomainAndLogsRequests) {
  EXPECT_NE(srv.Port(0), srv.Port(1));
  auto whole = Fetch(srv.BaseUrl(0) + "5/bundle?crc=123");
  ASSERT_EQ(whole->result(), engine::WebRequest::Result::Success) << whole->error();
  EXPECT_EQ(whole->text(), "0123456789");
  auto part = Fetch(srv.BaseUrl(1) + "5/bundle", "bytes=4-");
  EXPECT_EQ(part->responseCode(), 206);
  EXPECT_EQ(part->text(), "456789");
  EXPECT_EQ(Fetch(srv.BaseUrl(0) + "nothing")->responseCode(), 404);

  auto log = srv.Requests();
  // Three, because the request answered with 404 is logged as well.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].query, "crc=123");
  EXPECT_EQ(log[1].domain, 1);
  EXPECT_EQ(log[1].range, "bytes=4-");
  EXPECT_EQ(srv.RequestCount("5/bundle"), 2);
  EXPECT_EQ(srv.RequestCount("5/bundle", 1), 1);
}

TEST_F(ContentServerTest, AFolderIsServedFromDiskAsItsFilesStandWhenAskedFor) {
  namespace fs = std::filesystem;
  // The process id keeps runs going on at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("content-folder-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "1android" / "StandaloneLinux");
  // The length is given because a string built from the literal alone would end at the zero byte.
  const std::string bundle("AB\0\xff\x01bundle body", 16);
  const auto write = [](const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
  };
  write(dir / "1android" / "StandaloneLinux" / "ui", bundle);
  write(dir / "patch_version.json", "{}");
  srv.LoadFolder(dir.string(), "cdn/");

  auto whole = Fetch(srv.BaseUrl(0) + "cdn/1android/StandaloneLinux/ui?crc=9");
  ASSERT_EQ(whole->result(), engine::WebRequest::Result::Success) << whole->error();
  EXPECT_EQ(whole->text(), bundle) << "every byte, the zero and the high ones too";
  auto part = Fetch(srv.BaseUrl(1) + "cdn/1android/StandaloneLinux/ui", "bytes=5-");
  EXPECT_EQ(part->responseCode(), 206);
  EXPECT_EQ(part->text(), bundle.substr(5));

  // The folder is read when a request comes: what stands on disk then is what is served.
  write(dir / "patch_version.json", R"({"version":"2"})");
  EXPECT_EQ(Fetch(srv.BaseUrl(0) + "cdn/patch_version.json")->text(), R"({"version":"2"})");
  // The server still has its entry for the path; reading the file fails, and that gives the 404.
  fs::remove(dir / "1android" / "StandaloneLinux" / "ui");
  EXPECT_EQ(Fetch(srv.BaseUrl(0) + "cdn/1android/StandaloneLinux/ui")->responseCode(), 404);
  // A file put in memory stands in for the folder's file of the same path.
  srv.PutFile("cdn/patch_version.json", std::string("{\"version\":\"3\"}"));
  EXPECT_EQ(Fetch(srv.BaseUrl(0) + "cdn/patch_version.json")->text(), R"({"version":"3"})");
  fs::remove_all(dir);
}

TEST_F(ContentServerTest, AClientWithoutTheTestCaRefusesTheServer) {
  engine::WebRequest::SetTrustedCaFile("");
  auto r = Fetch(srv.BaseUrl(0) + "5/bundle");
  EXPECT_EQ(r->result(), engine::WebRequest::Result::ConnectionError);
  EXPECT_FALSE(r->error().empty());
}

TEST_F(ContentServerTest, FaultsApplyPerPathDomainAndCount) {
  // The fields are kind, afterBytes, chunkBytes, intervalMs and times: this one answers 500 once
  // and is then gone.
  srv.SetFault(0, "5/bundle", Fault{Fault::Kind::Error500, 0, 1, 0, 1});
  EXPECT_EQ(Fetch(srv.BaseUrl(0) + "5/bundle")->responseCode(), 500);
  EXPECT_EQ(Fetch(srv.BaseUrl(0) + "5/bundle")->text(), "0123456789");  // used up

  srv.SetFault(1, "5/bundle", Fault{Fault::Kind::Drop, 3, 1, 0, -1});
  auto dropped = Fetch(srv.BaseUrl(1) + "5/bundle");
  EXPECT_EQ(dropped->result(), engine::WebRequest::Result::ConnectionError);
  // The three bytes sent before the connection closed still count as downloaded.
  EXPECT_EQ(dropped->downloadedBytes(), 3u);
  EXPECT_EQ(Fetch(srv.BaseUrl(0) + "5/bundle")->text(), "0123456789");  // the other domain is fine

  srv.ClearFaults();
  srv.SetFault(-1, "5/bundle", Fault{Fault::Kind::IgnoreRange, 0, 1, 0, -1});
  auto ignored = Fetch(srv.BaseUrl(0) + "5/bundle", "bytes=4-");
  EXPECT_EQ(ignored->responseCode(), 200);
  EXPECT_EQ(ignored->text(), "0123456789");

  // Needed here: the fault armed before has no limit and matches both domains, so it would be
  // taken first and the whole body would come back.
  srv.ClearFaults();
  srv.SetFault(-1, "5/bundle", Fault{Fault::Kind::Trickle, 0, 4, 5, -1});
  // Eight bytes in chunks of four arrive as 2345 and 6789, and together must equal the range asked
  // for.
  auto trickled = Fetch(srv.BaseUrl(0) + "5/bundle", "bytes=2-");
  EXPECT_EQ(trickled->text(), "23456789");
}

TEST_F(ContentServerTest, AStalledTransferEndsWhenTheClientGivesUpAndTheServerStillStops) {
  srv.SetFault(-1, "5/bundle", Fault{Fault::Kind::Stall, 2, 1, 0, -1});
  auto r = engine::WebRequest::Get(srv.BaseUrl(0) + "5/bundle");
  r->SendWebRequest();
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Waits for the two bytes sent before the stall, so that the abort comes in the middle of the
  // body.
  while (r->downloadedBytes() < 2 && std::chrono::steady_clock::now() < until) {
    Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(r->downloadedBytes(), 2u);
  r->Abort();
  // The worker loops in Sleep until the stopping flag is set; if Stop joined without setting it,
  // the test would hang here.
  srv.Stop();  // joins the stalled worker
  EXPECT_EQ(srv.DomainCount(), 0);
}

// A body made while it is sent goes out as it is made: a transfer that stalls before its first
// byte still shows the client its head, so the client can tell a slow body from a dead server.
TEST_F(ContentServerTest, AStalledTransferShowsItsHeadBeforeAnyOfItsBody) {
  // With afterBytes = 0 the provider writes nothing, so whatever reaches the client is the head
  // alone.
  srv.SetFault(-1, "5/bundle", Fault{Fault::Kind::Stall, 0, 1, 0, -1});
  const std::string base = srv.BaseUrl(0);  // "https://localhost:<port>/"
  // The text after the last colon is the port and a slash; stoi stops at the slash, so "4433/"
  // gives 4433.
  httplib::SSLClient cli("localhost", std::stoi(base.substr(base.rfind(':') + 1)));
  cli.set_ca_cert_path(srv.Tls().caCert.c_str());
  cli.enable_server_certificate_verification(true);
  // Bounds the wait, so a head that is held back fails the test instead of blocking it.
  cli.set_read_timeout(10, 0);
  int status = 0;
  std::string length;
  // The head ends the wait: the handler's refusal closes the transfer.
  auto res = cli.Get(
      "/5/bundle",
      [&](const httplib::Response& head) {
        status = head.status;
        length = head.get_header_value("Content-Length");
        return false;
      },
      [](const char*, size_t) { return true; });
  EXPECT_EQ(status, 200);
  // The length is known before any body is sent, because the provider is registered with the full
  // body size.
  EXPECT_EQ(length, "10");
  // Returning false from the head handler cancels the request, so httplib gives no response even
  // though the head arrived.
  EXPECT_FALSE(res);
  srv.Stop();  // joins the stalled worker
}

}  // namespace
}  // namespace server
