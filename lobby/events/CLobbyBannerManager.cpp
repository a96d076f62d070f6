/*
 * Answers fetches of the lobby's banner lists from memory while they are fresh and by a download
 * otherwise; FetchLobbyBanner runs the same coroutine for callers that do not wait for it. All
 * fetches share the held lists and one time stamp. The stamp is made fresh only after a download
 * that parsed, so after an error the next fetch tries again.
 */
#include "lobby/events/CLobbyBannerManager.h"

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "net/CLoginServer.h"
#include "net/CWebBase.h"
#include "publish/kits/CPublishManager.h"

void CLobbyBannerManager::CleanCache() {
  _banners = BannerModel::Lists();
  // Ten minutes back lies well outside the 2-minute window, so the next fetch cannot take the
  // emptied lists for a fresh answer.
  _lastUpdateTime = CGameServer::DeviceNow() - std::chrono::minutes(10);
}

engine::IEnumerator CLobbyBannerManager::CoFetchLobbyBanner(Callback callback) {
  const CGameServer::Instant now = CGameServer::DeviceNow();
  if (_lastUpdateTime && *_lastUpdateTime > now - std::chrono::minutes(2)) {
    if (callback) callback(_banners);
    co_return;
  }
  std::string url;
  if (CPublishManager* publish = CGlobalManager::Publish())
    if (auto kit = publish->GetPublishKit()) url = kit->BannerListUrl;
  if (url.empty()) {
    CLog::Error("BannerListUrl is null!");
    co_return;
  }
  // Sent at once, not behind the game requests in the queue.
  auto reply = std::make_shared<CWebBase::WebRespond>();
  reply->IgnoreQueue = true;
  if (CGlobalManager::AssetBundleManager()) {
    if (CWebBase* web = CGlobalManager::LoginServer()) co_yield web->WebRequestGet(reply, url);
  }
  // An empty text also stands for the request that was not sent because a manager was missing.
  if (reply->text.empty()) {
    CLog::Error("Get banner list error: " + reply->err + " " + url);
    co_return;
  }
  BannerModel::Lists lists;
  std::string error;
  if (!BannerModel::ParseDocument(reply->text, lists, error)) {
    CLog::Error("Failed to deserialize banner list!");
    CLog::Exception(std::runtime_error(error));
    _banners = BannerModel::Lists();
    co_return;
  }
  _banners = std::move(lists);
  // The stamp is the time the fetch began, so a download that took 5 seconds leaves 115 seconds of
  // reuse.
  _lastUpdateTime = now;
  if (callback) callback(_banners);
}

void CLobbyBannerManager::FetchLobbyBanner(Callback callback) {
  if (CGlobalManager* gm = CGlobalManager::Instance()) gm->StartCoroutine(CoFetchLobbyBanner(std::move(callback)));
}
