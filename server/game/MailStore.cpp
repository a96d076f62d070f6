#include "server/game/MailStore.h"

namespace server {

void SendRewardMail(GameDatabase::Transaction& t, int64_t playerId, const std::string& mailId, const std::string& title,
                    const std::string& content, const std::string& items) {
  t.Prepare("INSERT OR IGNORE INTO user_mails (player_id, mail_id, title, content, time_start, time_end, items, "
            "collected) VALUES (?1, ?2, ?3, ?4, NULL, NULL, ?5, 0)")
      .Bind(1, playerId)
      .Bind(2, mailId)
      .Bind(3, title)
      .Bind(4, content)
      .Bind(5, items)
      .Run();
}

}  // namespace server
