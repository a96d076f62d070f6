#include "net/WantedBoss.h"

#include <nlohmann/json.hpp>

#include "net/JsonRecordReader.h"

namespace WantedBoss {

template <class T>
std::optional<T> ReadReply(std::string_view json, std::string* error) {
  std::string failure;
  nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
  std::optional<T> out;
  if (root.is_discarded()) {
    failure = "The reply is no valid JSON";
  } else if (!root.is_object()) {
    failure = "The reply is no JSON object";
  } else {
    T record{};
    jsonrecord::ReadRecord(root, record, &failure);
    if constexpr (std::is_same_v<T, WantedBossLeaderboard>) {
      // Guilds have date-times in ISO form and their own reader.
      const nlohmann::json* guilds = jsonrecord::FindKey(root, "guildData");
      if (failure.empty() && guilds && guilds->is_array())
        for (const auto& g : *guilds) {
          auto guild = ::Guild::FromJson(g.dump(), &failure);
          if (!guild) {
            if (failure.empty()) failure = "A guild of the board cannot be read";
            break;
          }
          record.GuildData.push_back(std::move(*guild));
        }
    }
    if (failure.empty()) out = std::move(record);
  }
  if (!failure.empty()) {
    out.reset();
    if (error) *error = failure;
  }
  return out;
}

template std::optional<WantedBossApiResult> ReadReply(std::string_view, std::string*);
template std::optional<WantedBossLeaderboard> ReadReply(std::string_view, std::string*);

}  // namespace WantedBoss
