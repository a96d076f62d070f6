#pragma once
// The pages and dialogs that the player's state opens above itself: the rename box, the stamina
// refill's cost box, the item-get display of collected works, the units' stamina refill page, the
// unit level-up popup and the top bar's account panel. The composition root installs the one
// implementation at start-up; until it has (a unit test with no global manager) nothing can be
// shown, and each caller goes on as it did when the box helper or the page was absent.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/IEnumerator.h"
#include "net/CGameServer_CGeneralServerItem.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"

class CPlayerInfo::IPresenter {
 public:
  // Hears a text the player entered, with what dismisses the box (nothing once it has gone).
  using TextEntered = std::function<void(const std::string& text, std::function<void()> dismiss)>;
  // Hears whether the player agreed, and to how many trades, once the box is dismissed.
  using SpendAnswer = std::function<void(bool yes, int32_t amount)>;

  // One run of unit level-ups: Load readies the popup, then each Play shows one unit's level-up
  // and ends once the popup has closed (at once, with a log line, when the popup is not there).
  class IUnitLevelUp {
   public:
    virtual ~IUnitLevelUp() = default;
    virtual engine::IEnumerator Load() = 0;
    virtual engine::IEnumerator Play(std::string unitId, int32_t levelBefore, int32_t levelNow) = 0;
  };

  virtual ~IPresenter() = default;

  // The account's panel in the lobby's top bar reads the account again (after a rename).
  virtual void RefreshPlayerInfo() = 0;
  // A text box with the message, the placeholder and OK; onText hears each text the player
  // enters, and the box stays until dismissed. The box comes once its template is loaded. False
  // when there is no box helper to ask (then onText never comes).
  virtual bool AskText(const std::string& text, const std::string& placeholder, TextEntered onText) = 0;
  // The cost box of a trade that spends one of the item a trade, up to maxTrades trades, and
  // offers the product for magic bars when the player holds too few. False when no box could be
  // shown (then onAnswer never comes).
  virtual bool AskToSpend(const std::string& text, std::shared_ptr<CInventory::Item> item, const std::string& itemId,
                          int32_t maxTrades, const std::string& productToBuy, SpendAnswer onAnswer) = 0;
  // The item-get display of what the player received, equal items merged; onClosed hears it
  // close. False when there is no display (then onClosed never comes).
  virtual bool ShowItemGetDisplay(const std::vector<CGameServer::CGeneralServerItem>& items,
                                  std::function<void()> onClosed) = 0;
  // The stamina refill page for the units, a page-full at a time, each until the player submits
  // or closes it; ends at once when the page cannot be made.
  virtual engine::IEnumerator RefillUnitStamina(std::vector<std::string> unitInvIds) = 0;
  virtual std::shared_ptr<IUnitLevelUp> UnitLevelUp() = 0;
};
