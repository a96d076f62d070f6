/*
 * Checks Parse alone, on fixed texts and without a web request: which override wins, how table
 * rows become servers, and which texts leave no list. The tests share the singleton, which the
 * fixture clears after each one. Within a test the loops call Parse again on the same instance, so
 * they also rely on it replacing the earlier result.
 */
#include "net/ServerListIns.h"

#include <gtest/gtest.h>

namespace {

class ServerListTest : public ::testing::Test {
 protected:
  void TearDown() override { ServerListIns::Clear(); }
  // gtest builds a new fixture for each test, so this is bound again after the previous test's
  // Clear.
  ServerListIns& list = *ServerListIns::Instance();
};

constexpr const char* kDocument = R"({
  "loginServer": "https://login.example/",
  "newsList": "https://news.example/",
  "maintenanceMessage": "soon",
  "gameServerList": [["id", "name", "url", "recommend", "languages"],
                     ["1", "One", "https://one.example/", true, ["en", "ja"]],
                     ["2", "Two", "https://two.example/"]],
  "versions": {"1.2.0": {"loginServer": "https://a.example/", "newsList": "https://news-1.2.example/"},
               "1.3.0": {"loginServer": "https://other.example/"}},
  "verCodes": {"45": {"loginServer": "https://b.example/"}}
})";

TEST_F(ServerListTest, OverridesOfTheBundleVersionWinOverThoseOfTheAppVersion) {
  struct Case {
    const char* app;
    const char* bundle;
    const char* login;
    const char* news;
  };
  // Both versions match, then only the app version, only the bundle version, and neither. Entry 45
  // sets no newsList, so the third case keeps the top-level one.
  for (Case c : {Case{"1.2.0", "45", "https://b.example/", "https://news-1.2.example/"},
                 Case{"1.2.0", "44", "https://a.example/", "https://news-1.2.example/"},
                 Case{"9.9.9", "45", "https://b.example/", "https://news.example/"},
                 Case{"9.9.9", "", "https://login.example/", "https://news.example/"}}) {
    ASSERT_TRUE(list.Parse(kDocument, c.app, c.bundle)) << list.err.value_or("");
    EXPECT_EQ(list.server->loginServer, c.login) << c.app << " " << c.bundle;
    EXPECT_EQ(list.server->newsList, c.news) << c.app << " " << c.bundle;
    EXPECT_EQ(list.server->maintenanceMessage, "soon");
    // Success leaves an empty string, which is not equal to an optional without a value.
    EXPECT_EQ(list.err, "");
  }
}

TEST_F(ServerListTest, TheGameServerTableBecomesServersWithTheNamedColumns) {
  ASSERT_TRUE(list.Parse(kDocument, "", ""));
  const auto& servers = list.server->gameServerList;
  ASSERT_EQ(servers.size(), 2u);
  EXPECT_EQ(servers[0].id, "1");
  EXPECT_EQ(servers[0].url, "https://one.example/");
  EXPECT_TRUE(servers[0].recommend);
  EXPECT_EQ(servers[0].languages, (std::vector<std::string>{"en", "ja"}));
  EXPECT_EQ(servers[1].name, "Two");
  // The row has three of the five cells, so recommend and languages keep their defaults; status is
  // no column at all.
  EXPECT_FALSE(servers[1].recommend);
  EXPECT_TRUE(servers[1].languages.empty());
  EXPECT_EQ(servers[1].status, "");
  EXPECT_FALSE(list.server->appDownload);

  // A table with only its column row, a member that is no list, and a missing member all read as
  // no servers, without an error.
  for (const char* doc : {R"({"gameServerList": [["id", "url"]]})", R"({"gameServerList": "none"})", "{}"}) {
    ASSERT_TRUE(list.Parse(doc, "", "")) << doc;
    EXPECT_TRUE(list.server->gameServerList.empty()) << doc;
    EXPECT_FALSE(list.server->loginServer) << doc;
  }
}

TEST_F(ServerListTest, ADocumentThatIsNoObjectHoldsNoList) {
  // The list [1,2] is valid JSON and is refused by the object check; the other texts already fail
  // in the parser.
  for (const char* doc : {"", "[1,2]", "{\"loginServer\":", "<html>"}) {
    EXPECT_FALSE(list.Parse(doc, "", "")) << doc;
    EXPECT_FALSE(list.server) << doc;
    ASSERT_TRUE(list.err);
    EXPECT_FALSE(list.err->empty()) << doc;
  }
}

}  // namespace
