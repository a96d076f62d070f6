/*
 * Reads wanted-boss replies through the shared record reader, with an extra step that fills the
 * leaderboard's guilds, which its field list leaves out.
 */
#include "net/WantedBoss.h"

#include <nlohmann/json.hpp>

#include "net/JsonRecordReader.h"

namespace WantedBoss {

template <class T>
std::optional<T> ReadReply(std::string_view json, std::string* error) {
  auto finish = [](const nlohmann::json& root, T& record, std::string* failure) {
    if constexpr (std::is_same_v<T, WantedBossLeaderboard>) {
      // Guilds have date-times in ISO form and their own reader.
      const nlohmann::json* guilds = jsonrecord::FindKey(root, "guildData");
      // A missing guildData, or one that is no list, leaves the guilds empty without an error.
      if (guilds && guilds->is_array())
        for (const auto& g : *guilds) {
          // The guild reader takes text, so each parsed guild is written out again; one unreadable
          // guild fails the step.
          auto guild = ::Guild::FromJson(g.dump(), failure);
          if (!guild) {
            if (failure->empty()) *failure = "A guild of the board cannot be read";
            return false;
          }
          record.GuildData.push_back(std::move(*guild));
        }
    } else {
      (void)root, (void)record, (void)failure;
    }
    return true;
  };
  return jsonrecord::ReadWholeReply<T>(json, error, finish);
}

// The template body is visible only here, so each further reply type needs its own line to link.
template std::optional<WantedBossApiResult> ReadReply(std::string_view, std::string*);
template std::optional<WantedBossLeaderboard> ReadReply(std::string_view, std::string*);

}  // namespace WantedBoss
