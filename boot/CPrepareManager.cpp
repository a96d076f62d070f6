#include "boot/CPrepareManager.h"

#include <nlohmann/json.hpp>

#include "assets/CAssetLoader.h"
#include "assets/bundles/CAssetBundleManager.h"
#include "assets/loading/CSpriteAsset.h"
#include "assets/bundles/CDownloadManager.h"
#include "ui/views/CDownloadPage.h"
#include "core/app/CGlobalManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/base/CLog.h"
#include "core/device/CPlayerPrefs.h"
#include "core/text/NumberText.h"
#include "engine/app/CrashReportHandler.h"
#include "engine/base/Debug.h"
#include "engine/base/LogFilter.h"
#include "engine/base/ResetRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Image.h"
#include "net/CLoginServer.h"
#include "publish/kits/CPublishManager.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"

namespace {

constexpr const char* kPrefsGroup = "CAssetBundleManager";
// The built-in template of the download page.
constexpr const char* kDownloadPageId = "_Prefab_DownloadPage";
constexpr const char* kVersionExpireDefault = "版本过旧，请下载游戏新版本";

std::shared_ptr<IPublishKit> PrepareKit() {
  CPublishManager* publish = CGlobalManager::Publish();
  return publish ? publish->publishKit : nullptr;
}

}  // namespace

CPrepareManager::EVersionVerdict CPrepareManager::JudgeVersionDocument(const std::string& text,
                                                                        const std::string& buildVersion) {
  VersionCheckRespond respond;
  try {
    const nlohmann::json doc = nlohmann::json::parse(text);
    if (doc.is_object()) {
      if (auto r = doc.find("Result"); r != doc.end() && r->is_string()) respond.Result = r->get<std::string>();
      if (auto m = doc.find("Mess"); m != doc.end() && m->is_object()) {
        VersionCheckData data;
        if (auto v = m->find("MinAppVersion"); v != m->end() && !v->is_null()) data.MinAppVersion = v->get<int32_t>();
        if (auto v = m->find("MinBundleVersion"); v != m->end() && !v->is_null()) data.MinBundleVersion = v->get<int32_t>();
        respond.Mess = data;
      }
    }
  } catch (const std::exception& e) {
    CLog::Error("Failed to deserialize version check respond!");
    CLog::Exception(e);
    return EVersionVerdict::Pass;
  }
  if (!respond.Mess) {
    CLog::Error("Failed to deserialize version check data!");
    return EVersionVerdict::Pass;
  }
  const std::optional<int32_t> client = numbertext::ParseInt32(buildVersion);
  if (!client) {
    // A build that cannot name its own version cannot show that it is new enough.
    CLog::Warn("Invalid app version. Client build version \"" + buildVersion + "\" is not a number");
    return EVersionVerdict::TooOld;
  }
  if (*client < respond.Mess->MinAppVersion) {
    CLog::Warn("Invalid app version. Client: " + std::to_string(*client) +
               ", min: " + std::to_string(respond.Mess->MinAppVersion));
    return EVersionVerdict::TooOld;
  }
  return EVersionVerdict::Pass;
}

void CPrepareManager::RecordPatchVersion() {
  CAssetBundleManager* bundles = CGlobalManager::AssetBundleManager();
  const int64_t ownNumber = bundles ? bundles->PatchVersionNumber() : 0;
  const std::string ownPlatform = bundles ? bundles->PatchVersionPlatform() : std::string();
  const int64_t number = CPlayerPrefs::GetDevicePrefs(kPrefsGroup, "TargetPatchVersionNumber", ownNumber);
  const std::string platform = CPlayerPrefs::GetDevicePrefs(kPrefsGroup, "TargetPatchVersionPlatform", ownPlatform);
  CPlayerPrefs::SetDevicePrefs(kPrefsGroup, "PatchVersionNumber", number);
  CPlayerPrefs::SetDevicePrefs(kPrefsGroup, "PatchVersionPlatform", platform);
  // A crash report names the content and the build it happened on.
  engine::CrashReportHandler::SetUserMetadata("PatchVersionNumber", std::to_string(number));
  engine::CrashReportHandler::SetUserMetadata("PatchVersionPlatform", platform);
  CPublishManager* publish = CGlobalManager::Publish();
  std::shared_ptr<IPublishKit> kit = publish ? publish->publishKit : nullptr;
  engine::CrashReportHandler::SetUserMetadata("BuildNumber", kit ? kit->BuildNumber() : std::string());
  engine::CrashReportHandler::SetUserMetadata("ServerCode", kit && kit->PublishKitData ? kit->PublishKitData->ServerCode : std::string());
}

void CPrepareManager::Awake() {
  // The engine's own chatter is for development: a player's log keeps only its warnings and
  // worse. The client's logger keeps its own level (--log-level), so the lines it writes are not
  // filtered here, and a run the developer drives keeps the engine's lines its checks read.
  if (!KeepEngineLog) {
    engine::Debug::Log("Environment is PROD. Disable non warning logging.");
    engine::LogFilter::Minimum(engine::LogType::Warning);
  }
  if (DownloadPage) return;
  // The scene is built by code: its download page comes from its built-in template (the page
  // shows before any bundle), each character's picture from the built-in full pictures.
  if (auto tpl = CAssetLoader::GetAsset<engine::ObjectTemplate>(kDownloadPageId)) {
    engine::GameObject* made = tpl->Instantiate();
    if (CDownloadPage* page = made ? made->GetComponent<CDownloadPage>() : nullptr) {
      // Each character's picture is read when its card is first turned to.
      page->PrepareIllustration = [](const std::string& charId, engine::GameObject* holder) {
        engine::Image* image = holder ? holder->GetComponent<engine::Image>() : nullptr;
        if (!image) return;
        const std::string id = "full" + charId;
        std::shared_ptr<CSpriteAsset> picture = CAssetLoader::GetAsset<CSpriteAsset>(id);
        if (picture && picture->Image) {
          image->sprite(picture->Image);
          // The picture keeps its proportions inside its frame.
          auto* frame = dynamic_cast<engine::RectTransform*>(holder->transform()->parent());
          auto* rect = dynamic_cast<engine::RectTransform*>(holder->transform());
          const engine::Rect& pixels = picture->Image->rect;
          if (frame && rect && pixels.width > 0 && pixels.height > 0) {
            const engine::Vector2 box = frame->sizeDelta();
            const float scale = std::min(box.x / pixels.width, box.y / pixels.height);
            rect->anchorMin(engine::Vector2(0.5f, 0.5f));
            rect->anchorMax(engine::Vector2(0.5f, 0.5f));
            rect->sizeDelta(engine::Vector2(pixels.width * scale, pixels.height * scale));
          }
        } else {
          CLog::Warn("The download page has no picture " + id);
          image->color(engine::Color(1, 1, 1, 0));
        }
      };
      DownloadPage = page;
      return;
    }
    if (made) engine::Object::Destroy(made);
  }
  CLog::Warn(std::string("The download page's template ") + kDownloadPageId + " could not be loaded: a bare page stands in");
  engine::GameObject* go = engine::GameObject::Create("DownloadPage");
  engine::GameObject* panel = engine::GameObject::Create("DownloadGO");
  panel->transform()->SetParent(go->transform(), false);
  panel->AddComponent<engine::CanvasGroup>();
  CDownloadPage* page = go->AddComponent<CDownloadPage>();
  page->DownloadGO = panel;
  DownloadPage = page;
}

void CPrepareManager::Start() { StartCoroutine(EnterTitle()); }

engine::IEnumerator CPrepareManager::EnterTitle() {
  CLog::Info("Boot: preparing");
  if (CLoadingScreen* loading = CGlobalManager::Loading()) co_yield loading->FadeIn(CLoadingScreen::EMode::LIGHT);
  if (CPublishManager* publish = CGlobalManager::Publish()) co_yield publish->Init();
  CAssetBundleManager* bundles = CGlobalManager::AssetBundleManager();
  if (bundles) co_yield bundles->LoadLocalMap();
  if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->InitDefFont();
  if (CDownloadPage* page = DownloadPage.Get()) {
    engine::Object::DontDestroyOnLoad(page->gameObject());
    page->ShowLoading(true, 1.0f, 0.0f, 1.0f);
  }
  if (CLoadingScreen* loading = CGlobalManager::Loading()) loading->ShowDownloadingText = true;
  CLog::Info("Boot: waiting for the bundle cache");
  if (CDownloadManager* download = CGlobalManager::Download()) co_yield download->WaitForCacheAll();
  if (CLoadingScreen* loading = CGlobalManager::Loading()) loading->ShowDownloadingText = false;
  // Without a content network (an edition with no patch-version address) the client runs on its
  // built-in resources: the bundle front end would only end in its "resources not found" box.
  if (CPublishManager* publish = CGlobalManager::Publish(); bundles && publish && !publish->AssetBundlePatchVersionURL().empty())
    co_yield bundles->Initialize(true);
  else
    CLog::Warn("No content network is configured: bundles are not used");
  if (CUI_Utility* ui = CGlobalManager::UIUtility()) co_yield ui->Setup();
  CLog::Info("Boot: loading the static data in the background");
  if (CGlobalManager* gm = CGlobalManager::Instance()) co_yield gm->StartCoroutine(gm->LoadAssetOnEnteringGame());
  CLog::Info("Boot: checking the build version");
  co_yield CoVersionCheck();
  if (!_versionCheckPassed.value_or(false)) co_return;
  RecordPatchVersion();
  if (CLoadingScreen* loading = CGlobalManager::Loading()) co_yield loading->FadeIn(CLoadingScreen::EMode::FULL);
  co_yield nullptr;
  CLog::Info("Boot: loading the title");
  if (CGlobalManager::CTitleScene* title = CGlobalManager::Title()) {
    // This scene is gone when the title has loaded; the download page outlives it and runs its
    // own exit.
    engine::Ref<CDownloadPage> page = DownloadPage;
    title->load(false, [page] {
      if (page) page->StartCoroutine(CoCloseDownloadPage(page));
    });
  }
}

engine::IEnumerator CPrepareManager::CoVersionCheck() {
  _versionCheckPassed.reset();
  std::shared_ptr<IPublishKit> kit = PrepareKit();
  if (!kit) {
    CLog::Error("Get Server List Error during version check!!");
    _versionCheckPassed = true;
    co_return;
  }
  auto list = kit->GetGameServerList();
  co_yield list->Request();
  if (list->isError()) {
    CLog::Error("Get Server List Error during version check!!");
    _versionCheckPassed = true;
    co_return;
  }
  const std::string url = kit->VersionCheckUrl;
  if (url.empty()) {
    CLog::Error("serverlist versionCheckUrl is null!");
    _versionCheckPassed = true;
    co_return;
  }
  auto reply = std::make_shared<CWebBase::WebRespond>();
  reply->IgnoreQueue = true;
  if (CLoginServer* web = CGlobalManager::LoginServer()) co_yield web->WebRequestGet(reply, url);
  else reply->err = CWebBase::ERROR_NETWORK;
  if (reply->text.empty()) {
    CLog::Error("Get version check data error: " + reply->err + " " + url);
    _versionCheckPassed = true;
    co_return;
  }
  if (JudgeVersionDocument(reply->text, kit->BuildVersion()) == EVersionVerdict::Pass) {
    _versionCheckPassed = true;
    co_return;
  }
  _versionCheckPassed = false;
  ShowVersionExpireBox();
}

void CPrepareManager::ShowVersionExpireBox() {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!ui) return;
  std::string text = CLocalizationManager::GetString(std::vector<std::string>{"Server", "VersionExpire"});
  if (text.empty()) text = kVersionExpireDefault;
  engine::Ref<CPrepareManager> self(this);
  ui->MessageBox(text, CUI_MessageBox::MessageBoxType::OK, [self](CUI_MessageBox* box, CUI_MessageBox::Result) {
    if (box) box->Dismiss();
    if (self) self->StartCoroutine(self->DownloadNewVersionThenAskAgain());
  });
}

engine::IEnumerator CPrepareManager::DownloadNewVersionThenAskAgain() {
  if (std::shared_ptr<IPublishKit> kit = PrepareKit()) co_yield kit->DownloadNewVersion();
  // The boot goes no further on this build: the box comes back until a new client is installed.
  ShowVersionExpireBox();
}

void CPrepareManager::OnTitleLoadingComplete() { CloseDownloadPage(); }

void CPrepareManager::CloseDownloadPage() {
  if (CDownloadPage* page = DownloadPage.Get()) page->StartCoroutine(CoCloseDownloadPage(DownloadPage));
}

engine::IEnumerator CPrepareManager::CoCloseDownloadPage(engine::Ref<CDownloadPage> page) {
  co_yield engine::WaitForSeconds(0.6f);
  if (page) page->ShowLoading(false, 1.0f, 1.0f, 0.0f);
  co_yield engine::WaitForSeconds(1.0f);
  if (page) engine::Object::Destroy(page->gameObject());
}

namespace {
const engine::ResetRegistry::Registration kReset_CPrepareManager{"CPrepareManager", [] { CPrepareManager::KeepEngineLog = false; }};
}  // namespace
