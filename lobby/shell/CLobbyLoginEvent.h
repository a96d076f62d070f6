#pragma once
// The promotions after entering the lobby: the daily login-event page when today's bonus is still
// to be had, then the news page, then the promotion boxes of the bundle sales the player has not
// seen. Armed by ShouldShow for one lobby entry.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/cson/CSON.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "lobby/store/CUI_PackPromoBox.h"
#include "lobby/store/IBundleSaleProvider.h"
#include "net/GameEvent.h"
#include "ui/LobbyLoginEventFlag.h"

class CLobbyLoginEvent : public engine::MonoBehaviour {
 public:
  using PromoBoxResult = CUI_PackPromoBox::PromoBoxResult;

  // The flag the ways into the lobby set, under its name here.
  inline static bool& ShouldShow = LobbyLoginEventFlag::ShouldShow;
  // The store packs on sale, made anew at each start.
  static std::unique_ptr<IBundleSaleProvider> _bundleSaleProvider;
  // The sales of the last set-up.
  static std::vector<std::shared_ptr<BundleSale>> _bundleSales;

  static bool IsPromoShown(const BundleSale& sale);
  static bool HasUnshownSales();
  static engine::IEnumerator ShowBundleSalePromoBoxes(bool forceShowAll);

  int32_t Stage() const { return stage; }
  void OnPageChanged(const std::string& url);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::IEnumerator WaitLobbyReady();
  void Register();
  void Unregister();

  int32_t stage = 0;
  int32_t callback_ = 0;
};
