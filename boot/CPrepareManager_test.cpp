// The boot: the verdict on the version-check document, the patch version kept for the title, and
// whole boots from the prepare scene against a local server list and content network.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "core/app/GlobalTestSupport.h"
#include "core/base/CLog.h"
#include "core/device/CPlayerPrefs.h"
#include "engine/base/Debug.h"
#include "engine/base/LogFilter.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/object/GameObject.h"
#include "engine/app/Resources.h"
#include "engine/net/WebRequest.h"
#include "engine/scene/SceneManager.h"
#include "net/ServerListIns.h"
#include "boot/CPrepareManager.h"
#include "ui/views/CDownloadPage.h"
#include "publish/kits/CPublishKitFactory.h"
#include "publish/kits/CPublishKit_NoPublish.h"
#include "publish/kits/CPublishManager.h"
#include "server/ContentServer.h"
#include "server/GameApiServer.h"
#include "ui/popups/CUI_Utility.h"

namespace {

using Verdict = CPrepareManager::EVersionVerdict;

TEST(VersionCheck, OnlyAReadableMinimumAboveTheBuildStopsTheBoot) {
  struct Case {
    const char* what;
    const char* document;
    const char* build;
    Verdict verdict;
  };
  const Case cases[] = {
      {"equal version", R"({"Result":"ok","Mess":{"MinAppVersion":310,"MinBundleVersion":1}})", "000310", Verdict::Pass},
      {"older minimum", R"({"Mess":{"MinAppVersion":200}})", "310", Verdict::Pass},
      {"greater minimum", R"({"Mess":{"MinAppVersion":311}})", "310", Verdict::TooOld},
      {"bundle minimum is not compared", R"({"Mess":{"MinAppVersion":1,"MinBundleVersion":999999}})", "310", Verdict::Pass},
      {"no Mess", R"({"Result":"ok"})", "310", Verdict::Pass},
      {"Mess not an object", R"({"Mess":"x"})", "310", Verdict::Pass},
      {"not JSON", "<html>502</html>", "310", Verdict::Pass},
      {"minimum of the wrong type", R"({"Mess":{"MinAppVersion":"high"}})", "310", Verdict::Pass},
      {"JSON array", "[1,2]", "310", Verdict::Pass},
      {"build version not a number", R"({"Mess":{"MinAppVersion":1}})", "3.1.0", Verdict::TooOld},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CPrepareManager::JudgeVersionDocument(c.document, c.build), c.verdict);
  }
}

class PrepareTest : public client_testing::GlobalManagerFixture {
 protected:
  void SetUp() override {
    GlobalManagerFixture::SetUp();
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    ServerListIns::Clear();
  }
  void TearDown() override {
    game_.Stop();
    content_.Stop();
    engine::Resources::SetRoot("");
    GlobalManagerFixture::TearDown();
  }
  // The prepare scene is build scene 0 and carries the persistent object, as in the client.
  void RegisterScenes() override {
    engine::SceneManager::RegisterScene("Prepare", [](engine::Scene) {
      CGlobalManager::CreatePersistentObject();
      engine::GameObject::Create("CPrepareManager")->AddComponent<CPrepareManager>();
    });
    for (const char* name : {"InterScene", "Title", "Lobby", "BattleLoader"})
      engine::SceneManager::RegisterScene(name, [](engine::Scene) {});
  }

  void StartServers(const std::string& versionDocument, bool withVersionUrl) {
    ASSERT_TRUE(game_.Start());
    ASSERT_TRUE(content_.Start(1));
    engine::WebRequest::SetTrustedCaFile(server::TestCertificates::Shared().caCert);
    content_.PutFile("version.json", versionDocument);
    const std::string versionUrl = withVersionUrl ? R"(","versionCheckUrl":")" + content_.BaseUrl(0) + "version.json" : "";
    game_.SetServerList(R"({"loginServer":")" + game_.BaseUrl(server::GameApiServer::Role::Login) + versionUrl +
                        R"(","gameServerList":[["id","name","url"],["1","Local",")" +
                        game_.BaseUrl(server::GameApiServer::Role::Game) + R"("]]})");
    const std::string list = game_.ServerListUrl();
    CPublishKitFactory::Override(CPublisher::NoPublisher, [list] {
      auto kit = std::make_shared<CPublishKit_NoPublish>();
      kit->PublishKitData = CPublishKitFactory::DefaultData(CPublisher::NoPublisher);
      kit->PublishKitData->GameServerListURL = list;
      kit->PublishKitData->BuildVersion = "310";
      return kit;
    });
    CPublishManager::SetEdition(CPublisher::NoPublisher);
  }

  // Steps until the title is the active scene or a box is shown; true for the title.
  bool BootUntilTitleOrBox() {
    engine::SceneManager::LoadScene(0, engine::LoadSceneMode::Single);
    WaitBudget budget(std::chrono::seconds(30));
    while (!budget.Spent()) {
      Step();
      budget.Frame();
      std::this_thread::sleep_for(std::chrono::microseconds(300));
      if (engine::SceneManager::GetActiveScene().name() == "Title") return true;
      CUI_Utility* ui = CGlobalManager::UIUtility();
      if (ui && !ui->OpenBoxes().empty()) return false;
    }
    ADD_FAILURE() << "neither the title nor a box came";
    return false;
  }

  engine::TempDir serverDir_;
  server::GameApiServer game_{serverDir_.path()};
  server::ContentServer content_;
};

TEST_F(PrepareTest, ABootReachesTheTitleUnlessTheBuildIsTooOld) {
  struct Case {
    const char* what;
    const char* document;
    bool withUrl;
    bool title;
  };
  const Case cases[] = {
      {"equal version", R"({"Mess":{"MinAppVersion":310}})", true, true},
      {"greater minimum", R"({"Mess":{"MinAppVersion":311}})", true, false},
      {"empty reply", "", true, true},
      {"not JSON", "not json", true, true},
      {"no version-check address", R"({"Mess":{"MinAppVersion":999}})", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    StartServers(c.document, c.withUrl);
    EXPECT_EQ(BootUntilTitleOrBox(), c.title);
    if (c.title) continue;
    // The too-old build goes no further: still the prepare scene after many more frames; the box
    // comes back after each new-version download.
    for (int i = 0; i < 300; ++i) Step();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Prepare");
    ASSERT_EQ(CGlobalManager::UIUtility()->OpenBoxes().size(), 1u);
  }
}

// The download page of the prepare scene reads a character's picture only when that card is first
// turned to: the cards not yet shown hold none, and a card turned to gets its own picture, kept
// in its proportions inside its frame.
TEST_F(PrepareTest, TheDownloadPageReadsEachCardsPictureWhenTheCardIsFirstShown) {
  StartServers(R"({"Mess":{"MinAppVersion":310}})", true);
  engine::SceneManager::LoadScene(0, engine::LoadSceneMode::Single);
  CDownloadPage* page = nullptr;
  for (int i = 0; i < 60 && !page; ++i) {
    Step();
    for (CPrepareManager* prepare : engine::GameObject::FindObjectsOfType<CPrepareManager>())
      if (CDownloadPage* p = prepare->DownloadPage.Get(); p && !p->CharIllustrations.empty() &&
                                                         p->CharIllustrations[0] && p->CharIllustrations[0]->activeSelf())
        page = p;
  }
  ASSERT_TRUE(page) << "the download page never showed its first card";
  ASSERT_EQ(page->CharIllustrations.size(), page->CharIds.size());
  ASSERT_GE(page->CharIds.size(), 2u);
  auto pictureOf = [&](size_t card) -> const engine::Sprite* {
    engine::GameObject* holder = page->CharIllustrations[card].Get();
    engine::Image* image = holder ? holder->GetComponent<engine::Image>() : nullptr;
    return image ? image->sprite().get() : nullptr;
  };
  ASSERT_TRUE(pictureOf(0));
  EXPECT_EQ(pictureOf(0)->name, "full" + page->CharIds[0]);
  for (size_t card = 1; card < page->CharIds.size(); ++card) EXPECT_FALSE(pictureOf(card)) << "card " << card << " was read unseen";

  page->currentCharIndex(1);
  const engine::Sprite* second = pictureOf(1);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->name, "full" + page->CharIds[1]);
  auto* rect = dynamic_cast<engine::RectTransform*>(page->CharIllustrations[1]->transform());
  auto* frame = dynamic_cast<engine::RectTransform*>(rect ? rect->parent() : nullptr);
  ASSERT_TRUE(rect && frame && second->rect.height > 0);
  const engine::Vector2 size = rect->sizeDelta();
  EXPECT_NEAR(size.x / size.y, second->rect.width / second->rect.height, 1e-3);
  EXPECT_TRUE(std::abs(size.x - frame->sizeDelta().x) < 0.5f || std::abs(size.y - frame->sizeDelta().y) < 0.5f);
  for (size_t card = 2; card < page->CharIds.size(); ++card) EXPECT_FALSE(pictureOf(card)) << "card " << card << " was read unseen";
}

using PatchVersionTest = client_testing::GlobalManagerFixture;

TEST_F(PatchVersionTest, ThePatchVersionInUseFollowsTheSettledTargetOrKeepsTheBundleManagersOwn) {
  ASSERT_NE(Boot(), nullptr);
  CPrepareManager::RecordPatchVersion();
  EXPECT_EQ(CPlayerPrefs::GetDevicePrefs("CAssetBundleManager", "PatchVersionNumber", int32_t{-1}), 0);
  EXPECT_EQ(CPlayerPrefs::GetDevicePrefs("CAssetBundleManager", "PatchVersionPlatform", std::string("x")), "");

  CPlayerPrefs::SetDevicePrefs("CAssetBundleManager", "TargetPatchVersionNumber", int32_t{42});
  CPlayerPrefs::SetDevicePrefs("CAssetBundleManager", "TargetPatchVersionPlatform", std::string("Linux"));
  CPrepareManager::RecordPatchVersion();
  EXPECT_EQ(CPlayerPrefs::GetDevicePrefs("CAssetBundleManager", "PatchVersionNumber", int32_t{-1}), 42);
  EXPECT_EQ(CPlayerPrefs::GetDevicePrefs("CAssetBundleManager", "PatchVersionPlatform", std::string()), "Linux");
}

TEST_F(PatchVersionTest, ThePrepareSceneLeavesTheEngineLogItsWarningsButTheClientLoggerItsOwnLevel) {
  ASSERT_NE(Boot(), nullptr);
  engine::LogCapture capture;
  engine::GameObject::Create("CPrepareManager")->AddComponent<CPrepareManager>();
  EXPECT_TRUE(capture.Contains("Environment is PROD. Disable non warning logging."));
  engine::Debug::Log("engine chatter");
  engine::Debug::LogWarning("engine warning");
  CLog::Info("Boot: a line the runs read");
  EXPECT_FALSE(capture.Contains("engine chatter"));
  EXPECT_TRUE(capture.Contains("engine warning"));
  EXPECT_TRUE(capture.Contains("Boot: a line the runs read"));

  // A run the developer drives keeps the engine's whole log.
  engine::LogFilter::Minimum(engine::LogType::Log);
  capture.Clear();
  CPrepareManager::KeepEngineLog = true;
  engine::GameObject::Create("CPrepareManager")->AddComponent<CPrepareManager>();
  engine::Debug::Log("engine chatter");
  EXPECT_TRUE(capture.Contains("engine chatter"));
  EXPECT_FALSE(capture.Contains("Environment is PROD"));
}

}  // namespace
