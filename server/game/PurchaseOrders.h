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
};

}  // namespace server
