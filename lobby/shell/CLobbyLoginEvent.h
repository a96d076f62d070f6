#pragma once
// The promotions after entering the lobby: the daily login-event page when today's bonus is still
// to be had, then the news page, then the promotion boxes of the bundle sales the player has not
// seen. Armed by ShouldShow for one lobby entry. What the store and the login events know comes
// through Sources, which those features fill in.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/cson/CSON.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

class CLobbyLoginEvent : public engine::MonoBehaviour {
 public:
  enum class PromoBoxResult : int32_t { GoToStore = 0, Purchase = 1, Next = 2 };

  // A bundle sale as the sequence sees it: its id, its products and its promotion parameters
  // ("DisablePromo", "GoToPath", "GoToParam").
  class SaleInfo {
   public:
    std::string Id;
    std::vector<std::string> ProductIds;
    std::shared_ptr<CSON> Param;
  };

  // Whether the signed-in player has today's login bonus; without a player state it counts as taken.
  static bool PlayerHasTodayLoginBonus();

  class Sources {
   public:
    // Loads the store catalogue the sales are checked against; unset, the purchase manager loads
    // its "Event" category from the game server.
    std::function<engine::IEnumerator()> LoadCatalogue;
    // The sales of the store catalogue, refreshed by the set-up.
    std::function<engine::IEnumerator()> SetUpSales;
    std::function<std::vector<SaleInfo>()> GetAllSales;
    // Whether today's login bonus has been received: the player's login events by default.
    std::function<bool()> IsTodayLoginBonusGet = &CLobbyLoginEvent::PlayerHasTodayLoginBonus;
    // Whether the product exists, is in stock and can be bought.
    std::function<bool(const std::string& productId)> IsPromoProductAvailable;
    // Shows the promotion box of a sale; the callback hears the answer once the box is closed.
    std::function<void(const SaleInfo&, std::function<void(PromoBoxResult)>)> ShowPromoBox;
  };
  static Sources& sources();

  static bool ShouldShow;
  static std::vector<SaleInfo> _bundleSales;

  static bool IsPromoShown(const SaleInfo& sale);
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
