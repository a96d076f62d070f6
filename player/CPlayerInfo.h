#pragma once
// The player's account, inventories and progress as the client knows them.
#include <memory>
#include <optional>
#include <string>

#include "engine/MonoBehaviour.h"

class CPlayerInfo : public engine::MonoBehaviour {
 public:
  class CAccountInfo_Self {
   public:
    // The player's id on the game server; none until the account is known.
    std::optional<std::string> PlayerId;
    int32_t PlayerLevel = 0;
    int32_t Stamina = 0;
  };

  // The signed-in player's own account record, created empty on first use.
  const std::shared_ptr<CAccountInfo_Self>& AccountInfo() {
    if (!accountInfo_) accountInfo_ = std::make_shared<CAccountInfo_Self>();
    return accountInfo_;
  }

 private:
  std::shared_ptr<CAccountInfo_Self> accountInfo_;
};
