/*
 * Writes mails into user_mails through the caller's transaction. Both functions insert uncollected
 * mails with no start or end time. They avoid sending twice in different ways: the reward mail
 * lets the table's key drop a repeat, while the welcome mail first claims a marker row in
 * user_mail_kits.
 */
#include "server/game/MailStore.h"

#include <nlohmann/json.hpp>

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

void EnsureWelcomeMail(GameDatabase::Transaction& t, int64_t playerId, const std::string& language) {
  auto q = t.Prepare("INSERT OR IGNORE INTO user_mail_kits (player_id) VALUES (?)");
  q.Bind(1, playerId);
  q.Run();
  // No changed row means the player's marker was already there, so the welcome mail went out
  // earlier. The check must directly follow the marker insert, since Changes() speaks of the
  // latest statement.
  if (t.Changes() == 0) return;
  const bool chinese = language == "zh-cn";
  const nlohmann::json items =
      nlohmann::json::array({{{"itemId", "_Item_GCoin_001"}, {"type", "item"}, {"quantity", 500}},
                             {{"itemId", "_Item_StaminaPotion_001"}, {"type", "item"}, {"quantity", 1}}});
  t.Prepare("INSERT INTO user_mails (player_id, mail_id, title, content, time_start, time_end, items, collected) "
            "VALUES (?1, 'mail_welcome', ?2, ?3, NULL, NULL, ?4, 0)")
      .Bind(1, playerId)
      .Bind(2, std::string(chinese ? "欢迎" : "Welcome"))
      .Bind(3, std::string(chinese ? "送你一份启程的礼物。" : "A gift to start your journey."))
      .Bind(4, items.dump())
      .Run();
}

}  // namespace server
