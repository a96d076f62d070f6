#pragma once
// The lobby's banner lists, downloaded from the publish kit's banner-list address and reused for
// 2 minutes (device clock); the title clears them on every server entry.
#include <functional>
#include <optional>

#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "lobby/pages/BannerModel.h"
#include "net/CGameServer.h"

class CLobbyBannerManager : public engine::MonoBehaviour {
 public:
  using Callback = std::function<void(const BannerModel::Lists&)>;

  // The held lists by key (language code), empty until a download succeeded.
  const BannerModel::Lists& Banners() const { return _banners; }
  // Empties the lists and makes them stale, so the next fetch downloads.
  void CleanCache();
  // Gives the held lists when downloaded less than 2 minutes ago; otherwise downloads them. A
  // missing address, a failed download or an unreadable document ends without the callback (an
  // unreadable document also empties the lists) and leaves them stale.
  engine::IEnumerator CoFetchLobbyBanner(Callback callback = nullptr);
  // Starts CoFetchLobbyBanner on the global manager and returns at once.
  void FetchLobbyBanner(Callback callback = nullptr);

 private:
  std::optional<CGameServer::Instant> _lastUpdateTime;  // none: never downloaded
  BannerModel::Lists _banners;
};
