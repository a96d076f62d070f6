#include "publish/kits/CPublishManager.h"

#include <gtest/gtest.h>

#include "assets/transfer/Utility.h"
#include "core/app/GlobalTestSupport.h"
#include "engine/base/Debug.h"
#include "publish/kits/CPublishKitFactory.h"
#include "publish/kits/CPublishKit_NoPublish.h"
#include "core/device/CPlayerSetting.h"
#include "services/localization/CLanguageManager.h"

namespace {

class CPublishManagerTest : public client_testing::GlobalManagerFixture {
 protected:
  void SetUp() override {
    GlobalManagerFixture::SetUp();
    Boot();
  }
  CPublishManager* Manager() { return CGlobalManager::Publish(); }
  void RunInit() {
    auto task = Manager()->StartCoroutine(Manager()->Init());
    for (int i = 0; i < 5 && !task.IsDone(); ++i) Step();
  }
};

TEST_F(CPublishManagerTest, InitMakesTheEditionsKitOnceAndAMissingKitIsTriedAgain) {
  // The default edition: the kit without publisher, against the local servers.
  EXPECT_EQ(CPublishManager::Edition(), CPublisher::NoPublisher);
  int made = 0;
  CPublishKitFactory::Override(CPublisher::NoPublisher, [&made] {
    ++made;
    auto kit = std::make_shared<CPublishKit_NoPublish>();
    kit->PublishKitData = CPublishKitFactory::DefaultData(CPublisher::NoPublisher);
    return kit;
  });
  RunInit();
  RunInit();
  EXPECT_EQ(made, 1);
  ASSERT_NE(Manager()->publishKit, nullptr);
  EXPECT_EQ(Manager()->CurrentPublisher(), CPublisher::NoPublisher);
  EXPECT_EQ(Manager()->publishKit->PublishKitData->ServerCode, "local");

  // An edition without a kit in this system (the option chooses it): logged, and not marked made.
  Manager()->inited = false;
  CPublishManager::SetEdition(CPublisher::BrevaneCN);
  engine::LogCapture log;
  RunInit();
  EXPECT_TRUE(log.Contains("PublishKit asset is null!!"));
  EXPECT_TRUE(log.Contains("PublishKit prefabId: _PublishKit_BrevaneCN"));
  EXPECT_FALSE(Manager()->inited);
  EXPECT_EQ(Manager()->publishKit, nullptr);
  EXPECT_EQ(Manager()->GameServerListURL(), "");
  EXPECT_TRUE(Manager()->IsBrevane());

  CPublishManager::SetEdition(CPublisher::Steam);
  RunInit();
  EXPECT_TRUE(Manager()->inited);
  EXPECT_NE(Manager()->publishKit, nullptr);
}

TEST_F(CPublishManagerTest, ConfigurationValues) {
  CPublishKitData data;
  struct Case {
    const char* code;
    const char* url;
  };
  data.AccountServerProdURL = "https://prod";
  data.AccountServerStagingURL = "https://staging";
  for (Case c : {Case{"staging", "https://staging"}, Case{"Staging", "https://prod"}, Case{"STAGING", "https://prod"},
                 Case{"", "https://prod"}}) {
    data.ServerCode = c.code;
    EXPECT_EQ(data.AccountServerURL(), c.url) << c.code;
    EXPECT_EQ(data.AccountServerEnvironment(), c.code);
  }
  EXPECT_EQ(data.Languages(), (std::vector<std::string>{"en", "ja-jp", "zh-cn", "zh-tw"}));
  data.ja_jp = false;
  data.zh_tw = false;
  EXPECT_EQ(data.Languages(), (std::vector<std::string>{"en", "zh-cn"}));
  EXPECT_EQ(data.DailySetMessageCount, 2);
  EXPECT_EQ(data.StageSkipMode, CPublishKitData::EStageSkipMode::DAILY_FREE);

  CPublishKit_NoPublish kit;
  EXPECT_EQ(kit.GameServerListURL(), "");
  EXPECT_EQ(kit.BuildNumber(), "0");
  kit.PublishKitData = std::make_shared<CPublishKitData>();
  kit.PublishKitData->ServerCode = "qa";
  kit.PublishKitData->BuildVersion = "000311";
  kit.PublishKitData->GameServerListURL = "https://list.example/{0}/{1}/{2}";
  EXPECT_EQ(kit.GameServerListURL(), "https://list.example/qa/000311/" + OldAssetBundles::Utility::GetPlatformName());
  kit.PublishKitData->AssetBundleURL = "https://cdn.example/";
  EXPECT_EQ(kit.AssetBundleURL(), "https://cdn.example/");
  kit.AssetBundleURL("https://patched.example/");
  EXPECT_EQ(kit.AssetBundleURL(), "https://patched.example/");
}

TEST_F(CPublishManagerTest, PatchVersionAddressesChangeOncePerMinute) {
  CPublishKit_NoPublish kit;
  kit.PublishKitData = std::make_shared<CPublishKitData>();
  kit.PublishKitData->ServerCode = "qa";
  kit.PublishKitData->AssetBundlePatchVersionURL = "https://cdn.example/{0}/{1}/{2}/version.json";
  int64_t minute = 1063000000;
  IPublishKit::SetLocalClockForTests([&minute] { return minute; });
  const std::string first = kit.AssetBundlePatchVersionURL();
  const std::string again = kit.AssetBundlePatchVersionURL();
  ++minute;
  const std::string later = kit.AssetBundlePatchVersionURL();
  EXPECT_EQ(first, again);
  const std::string base = "https://cdn.example/qa/000310/" + OldAssetBundles::Utility::GetPlatformName() + "/version.json?t=";
  EXPECT_EQ(first, base + "1063000000");
  EXPECT_EQ(later, base + "1063000001");
  EXPECT_EQ(kit.GetAssetBundlePatchVersionURL("x"), "https://cdn.example/qa/x/" + OldAssetBundles::Utility::GetPlatformName() +
                                                        "/version.json?t=1063000001");

  // The real clock: minutes since 0001-01-01 of local time, so today lies past 1.06e9.
  IPublishKit::SetLocalClockForTests(nullptr);
  EXPECT_GT(IPublishKit::LocalMinutesSinceYearOne(), 1060000000);
}

TEST_F(CPublishManagerTest, ApplyServerDataTakesPresentValuesAndKeepsMissingOnes) {
  CPublishKit_NoPublish kit;
  kit.NewsListUrl = "https://news.old/";
  kit.AppDownloadUrl = "https://app.old/";
  kit.BannerListUrl = "https://banner.old/";
  kit.MaintenanceMessage = "old";
  kit.VersionCheckUrl = "https://version.old/";
  CLanguageManager* language = CGlobalManager::Language();
  ASSERT_NE(language, nullptr);

  IPublishKit::CGameServerData data;
  data.NewsList = "";                       // present and empty: clears
  data.AppDownload = "https://app.new/";    // present: replaces
  data.Languages = std::vector<std::string>{"en", "ja-jp"};
  kit.ApplyServerData(data);
  EXPECT_EQ(kit.NewsListUrl, "");
  EXPECT_EQ(kit.AppDownloadUrl, "https://app.new/");
  EXPECT_EQ(kit.BannerListUrl, "https://banner.old/");
  EXPECT_EQ(kit.MaintenanceMessage, "old");
  EXPECT_EQ(kit.VersionCheckUrl, "https://version.old/");
  ASSERT_TRUE(language->ServerSupportedLanguages().has_value());
  EXPECT_EQ(language->ServerSupportedLanguages()->size(), 2u);

  // The stored language when the server offers it, else zh-tw, else en, else the first offered of
  // the client's own; a server offering none of them leaves the stored one.
  struct Case {
    const char* stored;
    std::vector<std::string> offered;
    const char* current;
  };
  for (const Case& c : {Case{"ja-jp", {"en", "ja-jp"}, "ja-jp"}, Case{"zh-cn", {"en", "zh-tw"}, "zh-tw"},
                        Case{"zh-cn", {"ja-jp", "en"}, "en"}, Case{"en", {"zh-cn", "ja-jp"}, "ja-jp"},
                        Case{"en", {"ko-kr"}, "en"}, Case{"zh-cn", {}, "zh-cn"}}) {
    CPlayerSetting::Language(c.stored);
    IPublishKit::CGameServerData offer;
    offer.Languages = c.offered;
    kit.ApplyServerData(offer);
    EXPECT_EQ(language->CurrentLanguage(), c.current) << c.stored << " offered " << c.offered.size();
  }

  // Without languages the server-supported set is cleared.
  kit.ApplyServerData(IPublishKit::CGameServerData{});
  EXPECT_FALSE(language->ServerSupportedLanguages().has_value());
  EXPECT_EQ(language->CurrentLanguage(), "zh-cn") << "every stored language without a server set";
  EXPECT_EQ(kit.AppDownloadUrl, "https://app.new/");

  engine::LogCapture log;
  kit.ApplyServerData(std::nullopt);
  EXPECT_TRUE(log.Contains("ServerData is null!"));
}

}  // namespace
