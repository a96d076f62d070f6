/*
 * Drives the analytics manager with typed and named events and checks what comes out at three
 * places: a recording provider, the TASDKHelper list of mirrored events, and captured log lines.
 * The fixture boots the global manager and adds the recorder, and most tests then install the
 * desktop publish kit, which supplies metadata. The mirrored list is shared through static calls,
 * so tests that loop over cases empty it between them. Other tests call the metadata builder, the
 * request form fields, the attribution provider or the sink directly, and the sink tests read back
 * the files written in the fixture's folder.
 */
#include "services/analytics/CAnalyticsManager.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <climits>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/app/GlobalTestSupport.h"
#include "core/base/CLog.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/base/Debug.h"
#include "publish/kits/CPublishKit_NoPublish.h"
#include "publish/kits/CPublishKitFactory.h"
#include "publish/kits/CPublishManager.h"
#include "services/analytics/AnalyticsSink.h"
#include "services/analytics/CAnalyticsMetaData.h"
#include "services/analytics/AppsflyerAnalyticsProvider.h"
#include "services/analytics/TASDKHelper.h"
#include "services/analytics/VelmoraAnalyticsProvider.h"

namespace {

// Records which provider operation each event reached, with the record it got.
class RecordingProvider : public IAnalyticsProvider {
 public:
  // Entries stand in arrival order. Tests clear the list between cases so that index 0 is the
  // first call of the current case.
  std::vector<std::pair<std::string, Record>> calls;
  void OnGameUpdateFailed(const Record& r) override { calls.emplace_back("OnGameUpdateFailed", r); }
  void OnLevelFail(const Record& r) override { calls.emplace_back("OnLevelFail", r); }
  void OnLevelComplete(const Record& r) override { calls.emplace_back("OnLevelComplete", r); }
  void OnSendFriendRequest(const Record& r) override { calls.emplace_back("OnSendFriendRequest", r); }
  void OnGameLoaded(const Record& r) override { calls.emplace_back("OnGameLoaded", r); }
  void OnTutorialBegin(const Record& r) override { calls.emplace_back("OnTutorialBegin", r); }
  void OnTutorialComplete(const Record& r) override { calls.emplace_back("OnTutorialComplete", r); }
  void OnIAP(const Record& r) override { calls.emplace_back("OnIAP", r); }
  // The event's name joins the label, so a name-only event such as "gameloaded" shows as
  // "OnEvent:gameloaded" and cannot be mistaken for a typed operation.
  void OnEvent(const std::string& name, const Record& r) override { calls.emplace_back("OnEvent:" + name, r); }
};

// Boots the global manager for each test and adds the recorder behind the studio provider, so the
// manager holds two providers. The manager pointer is borrowed from the global manager; the
// recorder is shared with it.
class AnalyticsTest : public client_testing::GlobalManagerFixture {
 protected:
  void SetUp() override {
    GlobalManagerFixture::SetUp();
    Boot();
    manager = CGlobalManager::Analytics();
    ASSERT_NE(manager, nullptr);
    provider = std::make_shared<RecordingProvider>();
    manager->AddProvider(provider);
  }
  // A step of its own rather than part of SetUp, because some tests need the time before a kit
  // exists.
  void UseKit() {
    CGlobalManager::Publish()->publishKit = CPublishKitFactory::Make(CPublisher::NoPublisher);
  }
  // Keeps the order of sending and drops the values, so one comparison checks names, count and
  // order together.
  std::vector<std::string> MirroredNames() const {
    std::vector<std::string> names;
    for (const auto& [name, values] : TASDKHelper::Events()) names.push_back(name);
    return names;
  }
  CAnalyticsManager* manager = nullptr;
  std::shared_ptr<RecordingProvider> provider;
};

// Every case sends an empty record, so the field it looks for can only have been put there on the
// way to the provider.
TEST_F(AnalyticsTest, EachKindReachesItsProviderOperationWithTheHandlersFields) {
  UseKit();
  struct Case {
    CAnalyticsEventType type;
    std::string operation;
    std::string field;
    std::string value;  // the field's JSON text
  };
  const std::vector<Case> cases{
      {CAnalyticsEventType::GameUpdateFail, "OnGameUpdateFailed", "update_status", "-1"},
      {CAnalyticsEventType::LevelFail, "OnLevelFail", "win_state", "0"},
      {CAnalyticsEventType::LevelComplete, "OnLevelComplete", "win_state", "1"},
      {CAnalyticsEventType::SendFriendRequest, "OnSendFriendRequest", "reason", "\"Send Friend Request\""},
  };
  for (const Case& c : cases) {
    // Both places are emptied for each case; otherwise the single-call check would count the calls
    // of earlier cases.
    provider->calls.clear();
    TASDKHelper::ResetForTests();
    // A completed level mirrors "LevelEnd" before its own name, which is why the mirror check
    // below looks at the last name and not at the only one.
    manager->OnEvent(c.type, CSON::New());
    ASSERT_EQ(provider->calls.size(), 1u) << c.operation;
    EXPECT_EQ(provider->calls[0].first, c.operation);
    // Comparing the dumped JSON text lets one table hold numbers and strings: the number is -1,
    // while a string keeps its quotes.
    EXPECT_EQ(CSON::ToJson(*provider->calls[0].second)[c.field].dump(), c.value) << c.operation;
    // Every handled event is mirrored to the publisher's service, under its member's name.
    EXPECT_EQ(MirroredNames().back(), enumnames::Text(c.type));
  }
}

TEST_F(AnalyticsTest, AKindPastTheLastHandledOneIsWarnedAboutAndOnlyMirrored) {
  UseKit();
  engine::LogCapture log;
  // The debug line checked below needs the log level to let debug output through.
  CLog::CurrentLogLevel(CLog::LogLevel::Debug);
  manager->OnEvent(CAnalyticsEventType::UnitGet, CSON::New());
  EXPECT_TRUE(provider->calls.empty());
  EXPECT_TRUE(log.Contains("Unhandled event type: UnitGet"));
  EXPECT_TRUE(log.Contains("UnitGet: {"));  // the debug line, with the general metadata in its record
  EXPECT_EQ(MirroredNames(), std::vector<std::string>{"UnitGet"});
  // The key "ip" belongs to the device set and "role_level" to the general set, so this pair of
  // checks shows which set an unhandled kind receives.
  EXPECT_EQ(TASDKHelper::Events()[0].second.count("ip"), 0u);
  EXPECT_EQ(TASDKHelper::Events()[0].second.count("role_level"), 1u);
}

TEST_F(AnalyticsTest, EventsByNameTakeTheMembersNameOrValueAndOthersReachOnlyTheNameOperation) {
  UseKit();
  manager->OnEvent(std::string("GameLoaded"), CSON::New());
  // "22" is the decimal value of GameLoaded, so both calls end in the same operation and the same
  // mirrored name. Renumbering the enum breaks this line.
  manager->OnEvent(std::string("22"), CSON::New());
  ASSERT_EQ(provider->calls.size(), 2u);
  EXPECT_EQ(provider->calls[0].first, "OnGameLoaded");
  EXPECT_EQ(provider->calls[1].first, "OnGameLoaded");
  EXPECT_EQ(MirroredNames(), (std::vector<std::string>{"GameLoaded", "GameLoaded"}));

  provider->calls.clear();
  TASDKHelper::ResetForTests();
  CSON::CSONPtr record = CSON::New();
  record->SetString("x", std::string("y"));
  // Three ways to miss a member: wrong letter case, a number no member has, and an empty name.
  // None is dropped, and none is mirrored.
  for (const char* name : {"gameloaded", "99", ""}) manager->OnEvent(std::string(name), record);
  ASSERT_EQ(provider->calls.size(), 3u);
  EXPECT_EQ(provider->calls[0].first, "OnEvent:gameloaded");
  EXPECT_EQ(provider->calls[1].first, "OnEvent:99");
  EXPECT_EQ(provider->calls[0].second->Count(), 1);  // no metadata added
  EXPECT_TRUE(TASDKHelper::Events().empty());
}

TEST_F(AnalyticsTest, TheFirstClearOfAChapterIsMirroredOnceAsItsAchievement) {
  UseKit();
  CSON::CSONPtr record = CSON::New();
  record->SetString("level_id", std::string("_Stage_c01s10n"));
  // Each call gets its own clone, so fields added while handling the first completion are not
  // present in the second.
  manager->OnEvent(CAnalyticsEventType::LevelComplete, record->Clone());
  manager->OnEvent(CAnalyticsEventType::LevelComplete, record->Clone());
  // The first clear sends "LevelEnd" and then the achievement in place of "LevelComplete". The
  // second finds the achievement already used and sends "LevelEnd" and "LevelComplete".
  EXPECT_EQ(MirroredNames(), (std::vector<std::string>{"LevelEnd", "chapter1_achieved", "LevelEnd", "LevelComplete"}));
}

TEST_F(AnalyticsTest, PurchasesAreMirroredUnderTheHighestFirstPurchaseMarkTheyCross) {
  UseKit();
  struct Case {
    int32_t before, after;
    const char* name;
  };
  // The numbers in the names are not token totals: going from 0 to 3000 gives the 500 mark, and it
  // takes 6000 here to give the 1000 one. From 500 to 1000 the plain first purchase is already
  // past, so only the 200 mark is crossed. From 1200 to 1500 and from 5000 to 9000 no mark lies
  // between, which leaves the ordinary "IAP".
  for (const Case& c : {Case{0, 6000, "first_purchase_1000"}, Case{0, 3000, "first_purchase_500"},
                        Case{500, 1000, "first_purchase_200"}, Case{0, 1, "first_purchase"}, Case{1200, 1500, "IAP"},
                        Case{5000, 9000, "IAP"}}) {
    TASDKHelper::ResetForTests();
    CSON::CSONPtr record = CSON::New();
    record->SetInt("paid_token_before", c.before);
    record->SetInt("paid_token_after", c.after);
    manager->OnEvent(CAnalyticsEventType::IAP, record);
    EXPECT_EQ(MirroredNames(), std::vector<std::string>{c.name}) << c.before << " to " << c.after;
  }
}

TEST_F(AnalyticsTest, ATutorialsTimeIsMeasuredFromItsStoredBeginning) {
  UseKit();
  CSON::CSONPtr complete = CSON::New();
  complete->SetString("tutorial_id", std::string("_LobbyTutorial_Team"));
  // No beginning is stored for this tutorial yet, so the completion takes the present moment as
  // its beginning and reports a use time of 0.
  manager->OnEvent(CAnalyticsEventType::TutorialComplete, complete);
  ASSERT_EQ(provider->calls.size(), 1u);
  CSON& alone = *provider->calls[0].second;
  EXPECT_EQ(alone.GetInt("use_time", -1), 0);
  EXPECT_EQ(alone.GetInt("step_type", -1), 1);
  const int64_t now = CAnalyticsManager::NowUnixSeconds();
  // The clock is read again after the event, so the two times may differ by a tick; two seconds of
  // slack absorb that.
  EXPECT_LE(std::abs(alone.Item("begin_time")->Long() - now), 2);

  // A stored beginning 90 s ago (as a begin wrote it) gives the time between.
  engine::PlayerPrefs::SetString("-tutorial-_LobbyTutorial_Team-begin_time", std::to_string(now - 90));
  provider->calls.clear();
  // A fresh record, so the begin_time and use_time of the first completion cannot carry over into
  // the second.
  complete = CSON::New();
  complete->SetString("tutorial_id", std::string("_LobbyTutorial_Team"));
  manager->OnEvent(CAnalyticsEventType::TutorialComplete, complete);
  // The stored time is now minus 90, and the completion reads the clock a little later, so 91 is
  // as valid as 90.
  EXPECT_NEAR(provider->calls[0].second->GetInt("use_time", 0), 90, 2);

  provider->calls.clear();
  CSON::CSONPtr begin = CSON::New();
  begin->SetString("tutorial_id", std::string("_LobbyTutorial_Forge"));
  manager->OnEvent(CAnalyticsEventType::TutorialBegin, begin);
  EXPECT_EQ(provider->calls[0].second->GetInt("step_type", -1), 0);
  // The begin record carried only an id, and the handler used that id as the name too.
  EXPECT_EQ(provider->calls[0].second->GetString("tutorial_name", ""), "_LobbyTutorial_Forge");
  // The key is built from the tutorial's id in the same form as the one the completion above read,
  // which is what links a begin to its completion.
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("-tutorial-_LobbyTutorial_Forge-begin_time"));
}

TEST_F(AnalyticsTest, MetadataSetsHoldTheirOwnKeysAndAnUnknownNumberAsTheKitsNoValue) {
  UseKit();
  manager->OnEvent(CAnalyticsEventType::GameLoaded, CSON::New());
  manager->OnEvent(CAnalyticsEventType::LevelFail, CSON::New());
  // GameLoaded takes the device set and LevelFail the general set, so one event of each kind is
  // enough to compare the two.
  const nlohmann::ordered_json device = CSON::ToJson(*provider->calls[0].second);
  const nlohmann::ordered_json general = CSON::ToJson(*provider->calls[1].second);
  EXPECT_TRUE(device.contains("ip"));
  EXPECT_FALSE(device.contains("role_level"));
  EXPECT_FALSE(general.contains("ip"));
  EXPECT_FALSE(general.contains("ipv6"));
  EXPECT_TRUE(general.contains("role_level"));
  // INT32_MIN marks a number the kit cannot tell. It has to stay distinct from 0, which is a real
  // answer, as the emulator field shows.
  EXPECT_EQ(general["is_root"], INT32_MIN);
  EXPECT_EQ(general["is_emulator"], 0) << "the desktop kit is a real device";
}

TEST_F(AnalyticsTest, WithoutAPublishKitEventsStillReachTheProvidersWithoutMetadata) {
  CGlobalManager::Publish()->publishKit = nullptr;
  engine::LogCapture log;
  manager->OnEvent(CAnalyticsEventType::LevelFail, CSON::New());
  // A null record on top of the missing kit: it adds the one "Param is null!!" line counted below,
  // and the event still makes the second provider call.
  manager->OnEvent(CAnalyticsEventType::GameLoaded, nullptr);
  ASSERT_EQ(provider->calls.size(), 2u);
  EXPECT_FALSE(provider->calls[0].second->ContainsKey("device_model"));
  // The general set's two steps each say so; the device set's one.
  EXPECT_EQ(log.Count(engine::LogType::Error, "param == null || PK == null !"), 3u);
  EXPECT_EQ(log.Count(engine::LogType::Error, "Param is null!!"), 1u);
}

TEST_F(AnalyticsTest, TheStudioProviderStartsOnceTheKitIsThereAndItsReportsReachTheSink) {
  AnalyticsSink::Open(dir_.path());
  // The studio's provider is registered at start; its initialisation waits for the publish kit.
  ASSERT_EQ(manager->Providers().size(), 2u);
  // The studio provider is at index 0 because the manager registers it during boot, before SetUp
  // adds the recorder.
  EXPECT_NE(dynamic_cast<VelmoraAnalyticsProvider*>(manager->Providers()[0].get()), nullptr);
  // Frames pass without a kit, and the absence of the file proves that the studio provider has
  // reported nothing yet.
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_FALSE(std::ifstream(AnalyticsSink::Path()).good());
  UseKit();
  // The waiting start task only advances as frames run, so these steps must come before the events
  // for "Activation" to be the first studio line.
  for (int i = 0; i < 5; ++i) Step();
  manager->OnEvent(CAnalyticsEventType::SubmitMission, CSON::New());  // the studio sends no mission log
  manager->OnEvent(std::string("custom_thing"), CSON::New());

  std::ifstream in(AnalyticsSink::Path());
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  // Studio and publisher reports share one file and are told apart by "source", so the studio's
  // lines are picked out before their order is compared.
  std::vector<std::string> studio;
  for (const auto& line : lines)
    if (line["source"] == "studio") studio.push_back(line["data"]["category"]);
  EXPECT_EQ(studio, (std::vector<std::string>{"Activation", "custom_thing"}));
  // The publisher's line shows that SubmitMission did pass through the manager, so its absence
  // from the studio's list is that provider's choice and not a lost event.
  bool mission = false;
  for (const auto& line : lines) mission = mission || (line["source"] == "publisher" && line["event"] == "SubmitMission");
  EXPECT_TRUE(mission);
}

TEST_F(AnalyticsTest, AnUnwritableSinkDropsItsLinesWithOneLogLine) {
  AnalyticsSink::Open(dir_.path() + "/missing/folder");
  engine::LogCapture log;
  for (int i = 0; i < 3; ++i) TASDKHelper::eventCustom("live", {{"count", 1}});
  // Three reports fail but only one warning is logged. The list in memory still takes all three,
  // since it does not depend on the file.
  EXPECT_EQ(log.Count(engine::LogType::Warning, "reports are dropped"), 1u);
  EXPECT_EQ(TASDKHelper::Events().size(), 3u);
  TASDKHelper::eventCustom("", {});
  EXPECT_EQ(TASDKHelper::Events().size(), 3u);  // an empty name sends nothing
}

TEST_F(AnalyticsTest, TheAttributionProviderSendsEveryFirstPurchaseMarkAPurchaseCrosses) {
  engine::LogCapture log;
  CLog::CurrentLogLevel(CLog::LogLevel::Debug);
  // The provider is called directly, without the manager, and its reports are observed through its
  // debug log lines.
  AppsflyerAnalyticsProvider attribution;
  CSON::CSONPtr record = CSON::New();
  record->SetInt("paid_token_before", 0);
  record->SetInt("paid_token_after", 1200);
  attribution.OnIAP(record);
  // The colon and space end the search text on purpose: without them "first_purchase" would also
  // match the "first_purchase_200" line and count two.
  EXPECT_EQ(log.Count(engine::LogType::Log, "Send appsflyer event: first_purchase: "), 1u);
  // From 0 to 1200 crosses the plain mark and the 200 mark but not the 500 one. Both crossed marks
  // are sent here, whereas the manager's mirror sends the highest alone.
  EXPECT_EQ(log.Count(engine::LogType::Log, "Send appsflyer event: first_purchase_200: "), 1u);
  EXPECT_EQ(log.Count(engine::LogType::Log, "Send appsflyer event: first_purchase_500"), 0u);
}

}  // namespace

namespace {

// A long session: the heartbeat and the sampler keep sending, and what is kept for inspection
// must stay a window of the latest events rather than grow with the session.
TEST_F(AnalyticsTest, ALongSessionKeepsOnlyAWindowOfTheLatestEvents) {
  constexpr int kSessionEvents = 5000;
  for (int i = 0; i < kSessionEvents; ++i) {
    CAnalyticsManager::Record record = CSON::New();
    record->SetInt("n", i);
    manager->OnEvent(CAnalyticsEventType::SubmitMission, record);
    TASDKHelper::Live();
  }
  const auto& sent = manager->SentEvents();
  ASSERT_FALSE(sent.empty());
  // The bound is half the number of events sent. It proves that old entries are dropped without
  // fixing the exact window size.
  EXPECT_LT(sent.size(), 2500u);
  EXPECT_EQ(sent.back().second->GetInt("n", -1), kSessionEvents - 1) << "the newest event is kept";
  const auto& mirrored = TASDKHelper::Events();
  ASSERT_FALSE(mirrored.empty());
  EXPECT_LT(mirrored.size(), 2500u);
  EXPECT_EQ(mirrored.back().first, "live");
  // The heartbeat counter is not trimmed along with the list: it reads 5000 while fewer than 2500
  // events are kept.
  EXPECT_EQ(TASDKHelper::LiveCount(), kSessionEvents);
}

}  // namespace

#include "services/analytics/CAnalyticsUtils.h"

namespace {

TEST_F(AnalyticsTest, RequestLogFieldsSendANumberTheKitDoesNotKnowAsItsNoValue) {
  UseKit();
  CAnalyticsUtils::Form form;
  CAnalyticsUtils::InjectLogMetadata(form, true, true);
  EXPECT_EQ(form["enableLog"], "true");
  // Form fields are texts, so the INT32_MIN of the event records appears here as decimal digits,
  // under a key with the "log." prefix.
  EXPECT_EQ(form["log.is_root"], "-2147483648") << "the desktop kit cannot tell";
  EXPECT_EQ(form["log.is_emulator"], "0") << "the desktop kit is a real device";
}

}  // namespace

namespace {

TEST(AnalyticsMetaDataTest, TheBuilderHandsOutCopiesAndResetClearsEveryField) {
  CAnalyticsMetaData data;
  data.role_id = "r1";
  data.role_level = 7;
  // 2 to the power 40 does not fit in 32 bits, so any narrowing of the time on its way through the
  // builder would make the comparison fail.
  data.create_time = int64_t{1} << 40;
  CAnalyticsMetaDataBuilder builder;
  CAnalyticsMetaData built = builder.InitFrom(data).GatherDeviceData().GatherAppData().GatherUserData().Build();
  EXPECT_EQ(built, data);
  data.role_id = "r2";
  EXPECT_EQ(builder.Build().role_id, "r1") << "InitFrom copies the record in";
  EXPECT_EQ(builder.Reset().Build(), CAnalyticsMetaData{});
  EXPECT_EQ(built.role_level, 7) << "a built record is not the builder's";

  EXPECT_TRUE(CAnalyticsParam().Data);
  EXPECT_TRUE(CAnalyticsParam(nullptr).Data) << "a missing record becomes an empty one";
  auto record = CSON::New();
  // Compares pointers: the wrapper keeps the caller's own record and does not copy it.
  EXPECT_EQ(CAnalyticsParam(record).Data, record);
}

// The frame-rate sampler pings the game server once a minute and reports the pings with the five
// medians; a server address that cannot be resolved skips the minute's ping.
TEST_F(AnalyticsTest, TheSamplerPingsTheGameServerEachMinuteAndReportsThePings) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  // The port stays 0 from the zeroed struct, so bind picks a free one, and getsockname reads it
  // back for the URL below.
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
  socklen_t size = sizeof(a);
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &size);
  // Nothing accepts the connections. The system completes them on a listening socket by itself,
  // and a backlog of 16 leaves room for the five pings of the case.
  ASSERT_EQ(::listen(listener, 16), 0);
  UseKit();
  auto* kit = dynamic_cast<CPublishKit_NoPublish*>(CGlobalManager::Publish()->publishKit.get());
  ASSERT_NE(kit, nullptr);
  kit->GameServerData = IPublishKit::CGameServerData{};

  // The first URL points at the listener. The second opens a bracket that it never closes, so no
  // host can be taken from it.
  struct Case {
    std::string url;
    bool pinged;
  } cases[] = {{"http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/", true},
               {"https://[127.0.0.1/", false}};
  // Counts the frame-rate reports handled so far; each case waits until this number rises by one.
  auto reports = [&] {
    size_t n = 0;
    for (const auto& [type, record] : manager->SentEvents()) n += type == CAnalyticsEventType::SubmitFPS;
    return n;
  };
  for (const Case& c : cases) {
    kit->GameServerData->Url = c.url;
    engine::LogCapture log;
    const size_t before = reports();
    manager->EnableSubmitFPS(true);
    // Half-second frames, at most 700 of them, allow 350 seconds. Five samples a minute apart need
    // about 300, and the loop ends as soon as the report appears, so that it is still the newest
    // event.
    for (int i = 0; i < 700 && reports() == before; ++i) StepFrames(1, 0.5f);
    manager->EnableSubmitFPS(false);
    ASSERT_EQ(reports(), before + 1) << c.url;
    const auto& [type, record] = manager->SentEvents().back();
    ASSERT_EQ(type, CAnalyticsEventType::SubmitFPS) << c.url;
    const nlohmann::json report = CSON::ToJson(*record);
    EXPECT_EQ(report["fps"].size(), 5u) << c.url;
    if (c.pinged) {
      ASSERT_EQ(report["ping"].size(), 5u) << c.url;
      // A failed ping is recorded as -1, so a value of 0 or more means that the ping was answered.
      for (const auto& ping : report["ping"]) EXPECT_GE(ping.get<int>(), 0) << c.url;
      EXPECT_EQ(log.Count(engine::LogType::Error, "Failed to get host address"), 0u);
    } else {
      EXPECT_TRUE(report["ping"].empty()) << c.url;
      // One failure is logged for each of the five samples, and the ping list stays empty because
      // a skipped ping leaves no -1 behind.
      EXPECT_EQ(log.Count(engine::LogType::Error, "Failed to get host address, skip this ping"), 5u);
    }
    EXPECT_TRUE(manager->SampledPings().empty()) << "the report takes the pings";
  }
  ::close(listener);
}

}  // namespace

namespace {

// Reads one JSON document per line. A broken line makes parse throw and so fails the test, while a
// file that does not exist gives an empty list.
std::vector<nlohmann::json> SinkLines(const std::string& path) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

}  // namespace

TEST_F(AnalyticsTest, TheMirroredRecordKeepsItsNumbersAndTruthValuesAsSuch) {
  UseKit();
  TASDKHelper::ResetForTests();
  CSON::CSONPtr record = CSON::New();
  record->SetInt("win_state", 1);
  record->SetBoolean("first_clear", true);
  record->SetString("level_id", "_Stage_X");
  manager->OnEvent(CAnalyticsEventType::LevelComplete, record);
  ASSERT_FALSE(TASDKHelper::Events().empty());
  // The first event mirrored for a completion. This is a reference into the helper's list, so it
  // is used before the next event is sent.
  const TASDKHelper::Values& sent = TASDKHelper::Events().front().second;
  // The comparison is typed: a text "1" would not equal the integer 1.
  EXPECT_EQ(sent.at("win_state"), TASDKValue(int64_t{1}));
  EXPECT_EQ(sent.at("first_clear"), TASDKValue(true));
  EXPECT_EQ(sent.at("level_id"), "_Stage_X");
  EXPECT_EQ(sent.at("role_level"), TASDKValue(int64_t{CGlobalManager::Publish()->publishKit->GetPropInt("role_level")}));

  // The heartbeat's count and a truth value reach the file as JSON numbers and booleans.
  AnalyticsSink::Open(dir_.path());
  TASDKHelper::Live();
  TASDKHelper::eventCustom("sdk_login", {{"uid", "u-1"}, {"success", false}});
  const auto lines = SinkLines(AnalyticsSink::Path());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["data"]["count"], 1);
  EXPECT_EQ(lines[1]["data"]["success"], false);
}

TEST_F(AnalyticsTest, TheSinkNamesNoPlayerOrDeviceAtAnyDepth) {
  AnalyticsSink::Open(dir_.path());
  // Places identities under a dotted prefix, at the top, two objects deep and inside an array,
  // with keys in both spellings, next to a harmless id and a null value.
  nlohmann::ordered_json data = {{"log.account_id", "A-77"},
                                 {"ip", "10.1.2.3"},
                                 {"form", {{"roleId", "P7"}, {"roleName", "Nine"}, {"nested", {{"udid", "D-1"}}}}},
                                 {"list", {{{"accountId", "A-77"}}}},
                                 {"level_id", "_Stage_X"},
                                 {"none", nullptr}};
  AnalyticsSink::Write("studio", "test", data);
  const std::string text = [&] {
    std::ifstream in(AnalyticsSink::Path());
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  // The raw text is searched first, which would catch an identity under any key. The checks after
  // it show that the keys remain and carry the placeholder.
  for (const char* secret : {"A-77", "10.1.2.3", "P7", "Nine", "D-1"}) EXPECT_EQ(text.find(secret), std::string::npos) << secret;
  const auto line = SinkLines(AnalyticsSink::Path()).at(0);
  EXPECT_EQ(line["data"]["log.account_id"], AnalyticsSink::kWithheld);
  EXPECT_EQ(line["data"]["form"]["nested"]["udid"], AnalyticsSink::kWithheld);
  EXPECT_EQ(line["data"]["list"][0]["accountId"], AnalyticsSink::kWithheld);
  EXPECT_EQ(line["data"]["level_id"], "_Stage_X") << "what is no one's identity stays";
}

TEST_F(AnalyticsTest, TheSinkRotatesAtItsSizeAndKeepsAFewOlderFiles) {
  AnalyticsSink::Open(dir_.path());
  const std::string path = AnalyticsSink::Path();
  const std::string filler(4000, 'x');
  // Enough lines to fill the file several times over.
  const size_t lines = (AnalyticsSink::kMaxFileBytes / filler.size()) * (AnalyticsSink::kKeptFiles + 2);
  // Each line is longer than its 4000-character filler, and n numbers the lines so that their
  // order can be checked across files.
  for (size_t i = 0; i < lines; ++i) AnalyticsSink::Write("studio", "fill", {{"n", i}, {"text", filler}});
  namespace fs = std::filesystem;
  // Index 0 is the current file, and ".1" up to ".kKeptFiles" are the older ones, which makes
  // kKeptFiles + 1 files in all.
  for (int n = 0; n <= AnalyticsSink::kKeptFiles; ++n) {
    const std::string file = n == 0 ? path : path + "." + std::to_string(n);
    ASSERT_TRUE(fs::exists(file)) << file;
    EXPECT_LE(fs::file_size(file), AnalyticsSink::kMaxFileBytes) << file;
  }
  EXPECT_FALSE(fs::exists(path + "." + std::to_string(AnalyticsSink::kKeptFiles + 1)));
  // The newest line is in the file itself, and every kept line is whole.
  const auto newest = SinkLines(path);
  ASSERT_FALSE(newest.empty());
  EXPECT_EQ(newest.back()["data"]["n"], lines - 1);
  // ".1" is the most recently rotated file, so its last line must be older than the first line of
  // the current one.
  EXPECT_LT(SinkLines(path + ".1").back()["data"]["n"], newest.front()["data"]["n"]);

  // A later run that finds a full file starts a new one instead of growing it.
  AnalyticsSink::ResetForTests();
  {
    // The inner scope closes the stream before the sink opens the file. The content is
    // kMaxFileBytes - 10 characters and a newline, so 9 bytes remain, too few for the next JSON
    // line.
    std::ofstream full(path, std::ios::trunc);
    full << std::string(AnalyticsSink::kMaxFileBytes - 10, 'y') << '\n';
  }
  AnalyticsSink::Open(dir_.path());
  AnalyticsSink::Write("studio", "fill", {{"n", 0}});
  EXPECT_EQ(SinkLines(path).size(), 1u) << "the full file was moved aside";
  // The size of kMaxFileBytes - 9 shows that the old file was moved whole, with nothing appended
  // to it first.
  EXPECT_EQ(fs::file_size(path + ".1"), AnalyticsSink::kMaxFileBytes - 9);
}
