#pragma once

#include <cstdint>
#include <string>

#include "server/GameDatabase.h"

namespace server {

// Puts a reward mail into a player's mailbox. The mail id is the key: asking twice for the same
// reward (a second settling of one season or event, also after the mail was collected) sends
// nothing more. `items` is the mail's item list as JSON text.
void SendRewardMail(GameDatabase::Transaction& t, int64_t playerId, const std::string& mailId, const std::string& title,
                    const std::string& content, const std::string& items);

// Puts the welcome mail (a few coins and a stamina potion) into a new player's mailbox once, the
// first time either the login or the mailbox asks, written in the language the request gave
// ("zh-cn" reads Chinese, any other English).
void EnsureWelcomeMail(GameDatabase::Transaction& t, int64_t playerId, const std::string& language);

}  // namespace server
