#pragma once
// The store's own side of the local game server's money orders: what the payment platform does
// when a player has paid. It is no request path of the game server, which a player's session
// could call to mark its own order paid; the server object offers it to tests and operators.
#include <string>

#include "server/GameDatabase.h"

namespace server {

class PurchaseOrders {
 public:
  // Marks a created order paid; false when there is no such order or it is paid already.
  static bool Pay(GameDatabase::Transaction& t, const std::string& orderId);
  // Refunds a paid order: before its grant it is never granted; after, it stops counting toward
  // the month's spend (the goods stay). False when there is no paid order of that id.
  static bool Refund(GameDatabase::Transaction& t, const std::string& orderId);
  // Whether the order is paid (granted or not) and not refunded.
  static bool Paid(GameDatabase::Transaction& t, const std::string& orderId);
};

}  // namespace server
