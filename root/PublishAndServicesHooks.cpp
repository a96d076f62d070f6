/*
 * Supplies the publish kits and the service classes with functions that reach the running game.
 * KitGame fills a table of lambdas for the kits, and InstallServiceHooks hands similar lambdas to
 * the language, preference, analytics and music classes. The lambdas capture nothing and look up
 * their manager or server when called, so they follow whatever exists at that time. Network calls
 * go through small coroutines that wait for a request and then copy its outcome into a reply
 * object shared with the caller.
 */
#include "root/PublishAndServicesHooks.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "battle/core/CB_Manager.h"
#include "battle/core/CB_WorldData.h"
#include "core/app/CGlobalManager.h"
#include "core/device/CPlayerSetting.h"
#include "data/CLocalizationLanguage.h"
#include "data/CLocalizationManager.h"
#include "engine/base/EnumNames.h"
#include "engine/loop/IEnumerator.h"
#include "graphics/settings/Qv_GraphicsSettingForPlayer.h"
#include "lobby/arena/CL_ArenaPage.h"
#include "lobby/stages/CL_StageSelectPage.h"
#include "net/CGameServer.h"
#include "net/CGameServer_User.h"
#include "net/CLoginServer.h"
#include "net/ServerListIns.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "publish/kits/CPublishKitHooks.h"
#include "services/CPlayerSetting_PlayerPreference.h"
#include "services/analytics/AppsflyerAnalyticsProvider.h"
#include "services/analytics/CAnalyticsManager.h"
#include "services/analytics/TASDKHelper.h"
#include "services/analytics/VelmoraAnalyticsProvider.h"
#include "services/audio/CB_BGMControl.h"
#include "services/localization/CLanguageManager.h"
#include "ui/popups/CUI_Utility.h"

namespace {

using KitHooks = CPublishKitHooks;

// Returns null when there is no player info. The shared pointer keeps the account alive while a
// caller reads from it, and the player hooks below turn null into nullopt.
std::shared_ptr<CPlayerInfo::CAccountInfo_Self> SignedInAccount() {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  return info ? info->AccountInfo() : nullptr;
}

// Each request runs as its caller's step; its answer is copied once it is in.
engine::IEnumerator KitLoginReply(engine::IEnumerator request, std::shared_ptr<CLoginServer::CAPI_Login> login,
                                  std::shared_ptr<KitHooks::Reply> out) {
  // The coroutine takes its parameters by value because they are kept in its frame: references
  // would dangle once the lambda that started it returns. Holding login also keeps that object
  // alive until err and mess are read below.
  co_yield std::move(request);
  out->err = login->err;
  out->mess = login->mess;
}

engine::IEnumerator KitWebReply(engine::IEnumerator request, std::shared_ptr<CWebBase::WebRespond> reply,
                                std::shared_ptr<KitHooks::Reply> out) {
  co_yield std::move(request);
  // Copied after the yield, since the reply is filled in while the request runs.
  out->err = reply->err;
  out->text = reply->text;
}

// Serves both login and logout, whose request objects convert to ServerRespond. Just err is passed
// on; mess and text in out stay as the caller left them.
engine::IEnumerator KitGameServerReply(engine::IEnumerator request, std::shared_ptr<CGameServer::ServerRespond> respond,
                                       std::shared_ptr<KitHooks::Reply> out) {
  co_yield std::move(request);
  out->err = respond->err;
}

// The server list as the kits adopt it; a server's empty language list means every language.
std::shared_ptr<KitHooks::ServerList> KitServerListOf(const ServerListIns::ServerList& doc) {
  // Builds a separate copy for the kits, so changing it leaves the source document untouched. A
  // field added to either struct has to be added here by hand.
  auto out = std::make_shared<KitHooks::ServerList>();
  out->appDownload = doc.appDownload;
  out->bannerList = doc.bannerList;
  out->newsList = doc.newsList;
  out->loginServer = doc.loginServer;
  out->maintenanceMessage = doc.maintenanceMessage;
  out->versionCheckUrl = doc.versionCheckUrl;
  for (const auto& e : doc.gameServerList) {
    IPublishKit::CGameServerData d;
    d.Id = e.id;
    d.Name = e.name;
    d.Url = e.url;
    d.Status = e.status;
    d.Recommend = e.recommend;
    d.GameId = e.gameId;
    // An empty list is not assigned, so Languages stays at its default; a list of two languages is
    // copied as those two.
    if (!e.languages.empty()) d.Languages = e.languages;
    d.LoginServer = e.loginServer;
    d.NewsList = e.newsList;
    d.BannerList = e.bannerList;
    d.AppDownload = e.appDownload;
    d.MaintenanceMessage = e.maintenanceMessage;
    d.VersionCheckUrl = e.versionCheckUrl;
    // d is local to this pass, so it can be moved; the servers keep the order of the document.
    out->gameServerList.push_back(std::move(d));
  }
  return out;
}

engine::IEnumerator KitServerListReply(engine::IEnumerator request, std::shared_ptr<ServerListIns> list,
                                       std::shared_ptr<KitHooks::ServerListReply> out) {
  co_yield std::move(request);
  out->err = list->err;
  // err is copied in either case, but server is filled only if the list holds one after the
  // request. Otherwise out->server keeps what the caller put there, so a caller has to check it
  // before use.
  if (list->server) out->server = KitServerListOf(*list->server);
}

// Builds the table of functions the kits call. Hooks that start network work return a null
// enumerator when their server is missing and leave out untouched, so a caller must not read that
// as a successful reply.
KitHooks::Game KitGame() {
  KitHooks::Game game;
  // nullopt means there is no login server, which differs from a server whose UserId is empty.
  game.LoginServerUserId = []() -> std::optional<std::string> {
    CLoginServer* server = CGlobalManager::LoginServer();
    return server ? std::optional<std::string>(server->UserId) : std::nullopt;
  };
  game.LoginServerLogin = [](std::string credential, std::string serverId,
                             std::shared_ptr<KitHooks::Reply> out) -> engine::IEnumerator {
    CLoginServer* server = CGlobalManager::LoginServer();
    if (!server) return nullptr;
    auto login = server->API_Login();
    // The request is made in its own statement before login is moved into the coroutine. Done
    // inside the call's arguments, the order of evaluation would not be fixed, and login could
    // already be empty when Request is called on it.
    engine::IEnumerator request = login->Request(std::move(credential), std::move(serverId));
    return KitLoginReply(std::move(request), std::move(login), std::move(out));
  };
  game.LoginServerGet = [](std::string url, std::shared_ptr<KitHooks::Reply> out) -> engine::IEnumerator {
    CLoginServer* web = CGlobalManager::LoginServer();
    if (!web) return nullptr;
    auto reply = std::make_shared<CWebBase::WebRespond>();
    reply->IgnoreQueue = true;
    // reply is passed as a copy of the shared pointer here, so the request and the coroutine below
    // share one object: the first fills it and the second reads it.
    engine::IEnumerator request = web->WebRequestGet(reply, std::move(url));
    return KitWebReply(std::move(request), std::move(reply), std::move(out));
  };
  game.SetLoginServerUrl = [](const std::string& url) {
    if (CLoginServer* login = CGlobalManager::LoginServer()) login->SetUrl(url);
  };
  game.GameServerLogin = [](std::string userId, std::string loginPass,
                            std::shared_ptr<KitHooks::Reply> out) -> engine::IEnumerator {
    CGameServer* server = CGlobalManager::GameServer();
    if (!server) return nullptr;
    auto login = server->User()->API_Login();
    engine::IEnumerator request = login->Request(std::move(userId), std::move(loginPass), true);
    // login is both the request's owner and the respond object that err is read from, so it
    // travels with the coroutine.
    return KitGameServerReply(std::move(request), std::move(login), std::move(out));
  };
  game.GameServerLogout = [](std::shared_ptr<KitHooks::Reply> out) -> engine::IEnumerator {
    CGameServer* server = CGlobalManager::GameServer();
    if (!server) return nullptr;
    auto logout = server->User()->API_Logout();
    engine::IEnumerator request = logout->Request();
    return KitGameServerReply(std::move(request), std::move(logout), std::move(out));
  };
  game.GameServerReSetup = []() -> engine::IEnumerator {
    CGameServer* server = CGlobalManager::GameServer();
    return server ? server->ReSetup(nullptr) : nullptr;
  };
  game.FetchServerList = [](std::shared_ptr<KitHooks::ServerListReply> out) -> engine::IEnumerator {
    // The instance is shared, so the fetched list is also what other readers of ServerListIns see,
    // such as the live values further down.
    std::shared_ptr<ServerListIns> list = ServerListIns::Instance();
    engine::IEnumerator request = list->Request();
    return KitServerListReply(std::move(request), std::move(list), std::move(out));
  };
  game.PlayerId = []() -> std::optional<std::string> {
    auto account = SignedInAccount();
    return account ? std::optional<std::string>(account->PlayerId) : std::nullopt;
  };
  game.PlayerName = []() -> std::optional<std::string> {
    auto account = SignedInAccount();
    return account ? std::optional<std::string>(account->PlayerName()) : std::nullopt;
  };
  game.PlayerLevel = []() -> std::optional<int32_t> {
    auto account = SignedInAccount();
    return account ? std::optional<int32_t>(account->PlayerLevel()) : std::nullopt;
  };
  game.PlayerExp = []() -> std::optional<int32_t> {
    auto account = SignedInAccount();
    return account ? std::optional<int32_t>(account->PlayerExp()) : std::nullopt;
  };
  // An event raised while there is no analytics manager is dropped, not queued.
  game.Analytics = [](CAnalyticsEventType type, CSON::CSONPtr parameters) {
    if (CAnalyticsManager* analytics = CGlobalManager::Analytics()) analytics->OnEvent(type, std::move(parameters));
  };
  game.PublisherEvent = [](const std::string& name, TASDKValues values) {
    TASDKHelper::eventCustom(name, std::move(values));
  };
  game.LocalizedText = [](const std::string& id) { return CLocalizationManager::GetString(std::string_view(id)); };
  // Narrows the languages on offer to those the server supports, then switches the UI if that
  // changed the language in use.
  game.ServerLanguages = [](const std::optional<std::vector<std::string>>& languages) {
    CLanguageManager* language = CGlobalManager::Language();
    if (!language) return;
    // Taken as a copy before the supported set changes, because the comparison below needs the old
    // value.
    const std::string before = language->CurrentLanguage();
    std::optional<std::set<std::string>> supported;
    // An absent list is passed on as nullopt, not as an empty set, so "no list given" stays
    // distinct from "nothing supported". The set also removes duplicates: en, ja, en becomes en,
    // ja.
    if (languages) supported.emplace(languages->begin(), languages->end());
    language->SetServerSupportedLanguages(std::move(supported));
    // A server that does not offer the language in use moves the UI to the one it falls back to.
    const std::string after = language->CurrentLanguage();
    // Going from ja to en runs the change with en; if both are en the UI is left alone. Without a
    // UI utility the language manager has still changed, but no UI switch is run.
    if (after != before)
      if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->RunChangeLanguage(after);
  };
  return game;
}

void InstallServiceHooks() {
  // Texts follow the language in force, which the game server may narrow.
  CLocalizationLanguage::SetSource([] {
    // Before the global manager exists, or while it has no language manager, the language saved in
    // the player settings is used.
    CLanguageManager* language = CGlobalManager::IsInstanceExist() ? CGlobalManager::Language() : nullptr;
    return language ? language->CurrentLanguage() : CPlayerSetting::Language();
  });
  // The id becomes the prefix of the stored preference key, so P7 and _team give P7_team. With no
  // player info the prefix is empty and the key is used as it stands.
  CPlayerSetting_PlayerPreference::SetPlayerIdSource([] {
    CPlayerInfo* info = CGlobalManager::IsInstanceExist() ? CGlobalManager::PlayerInfo() : nullptr;
    return info ? info->AccountInfo()->PlayerId : std::string();
  });
  CAnalyticsManager::SetPlayerSource([]() -> std::optional<CAnalyticsManager::Player> {
    CPlayerInfo* player = CGlobalManager::PlayerInfo();
    // Both the player and the account are tested before the id and level are read; nullopt tells
    // analytics that nobody can be named.
    if (!player || !player->AccountInfo()) return std::nullopt;
    return CAnalyticsManager::Player{player->AccountInfo()->PlayerId, player->AccountInfo()->PlayerLevel()};
  });
  // Two samplers in a fixed order: the first names the graphics level, the second counts healthy
  // units in battle.
  CAnalyticsManager::SetSamplerSources(
      [] {
        const auto level = static_cast<Qv_GraphicsSettingForPlayer::MasterQualityPreset>(CPlayerSetting::GraphicsSetting::MasterQualityPreset());
        const std::optional<std::string_view> name = enumnames::NameOf(level);
        // A level with no enum name is reported as its number, so the sampler gives some text even
        // for an unexpected stored value.
        return name ? std::string(*name) : std::to_string(CPlayerSetting::GraphicsSetting::MasterQualityPreset());
      },
      [] {
        CB_Manager* battle = CB_Manager::Instance();
        CB_WorldData* world = battle ? battle->WorldData() : nullptr;
        // Outside a battle the count is 0. The cast below matters because a lambda without a
        // declared return type needs its returns to agree, and size() would not match this int.
        if (!world) return 0;
        CB_WorldData::UnitList units;
        return static_cast<int32_t>(world->GetHealthyUnits(units).size());
      });
  // A value that is not known is left out of the map instead of being sent as an empty string.
  TASDKHelper::SetLiveValues([] {
    TASDKHelper::Values values;
    if (CPlayerInfo* player = CGlobalManager::PlayerInfo(); player && player->AccountInfo()) {
      if (!player->AccountInfo()->PlayerId.empty()) values["roleId"] = player->AccountInfo()->PlayerId;
      if (const std::string name = player->AccountInfo()->PlayerName(); !name.empty()) values["roleName"] = name;
    }
    std::shared_ptr<ServerListIns> list = ServerListIns::Instance();
    // Just the first server is considered: if its address is empty, gameUrl is left out even when
    // a later server has one. The list is tested for emptiness before front(), which is undefined
    // on an empty vector.
    if (list && list->server && !list->server->gameServerList.empty() && !list->server->gameServerList.front().url.empty())
      values["gameUrl"] = list->server->gameServerList.front().url;
    return values;
  });
  // The log requests run on the global manager, so they outlive the scene that raised the event.
  VelmoraAnalyticsProvider::SetLogRequests(
      [](const std::string& category, const IAnalyticsProvider::Record& record) {
        CGlobalManager* global = CGlobalManager::Instance();
        CLoginServer* login = CGlobalManager::LoginServer();
        // The coroutine needs the global manager to run on and the login server to send through;
        // if either is missing the record is dropped.
        if (!global || !login) return;
        auto request = login->API_Log();
        request->IgnoreQueue = true;
        global->StartCoroutine(request->Request(category, record));
      },
      [](const std::string& category, const IAnalyticsProvider::Record& record) {
        // The same path for records that go through the game server, which also needs its User
        // part to make the request.
        CGlobalManager* global = CGlobalManager::Instance();
        CGameServer* game = CGlobalManager::GameServer();
        if (!global || !game || !game->User()) return;
        auto request = game->User()->API_Log();
        request->IgnoreQueue = true;
        global->StartCoroutine(request->Request(category, record));
      });
  AppsflyerAnalyticsProvider::SetNextGameDay([] { return CGameServer::ServerNextGameDay(); });
  CB_BGMControl::SetPageMusicFadeOut([] {
    // Existence is checked before Instance, so a page that is not open is passed over. Both pages
    // are tried because either may be the one playing music.
    if (CL_StageSelectPage::IsInstanceExist())
      if (CL_StageSelectPage* page = CL_StageSelectPage::Instance()) page->SetMapBGMVolume(0.0f, true);
    if (CL_ArenaPage::IsInstanceExist())
      if (CL_ArenaPage* page = CL_ArenaPage::Instance()) page->SetArenaBGMVolume(0.0f, true);
  });
}

}  // namespace

// Building the table makes no request: its lambdas look up servers when a kit calls them.
void PublishAndServicesHooks::Install() {
  CPublishKitHooks::Install(KitGame());
  InstallServiceHooks();
}
