// Decoding a guild reply with a full member list (100 members, with their applications) into the
// guild record, as the guild pages receive it.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "net/Guild.h"

namespace {

// Builds one guild reply as JSON text and times turning it into a guild record. The text is made
// once, before the loop, so the timed part is the decode and the release of its result. The member
// count of the last decode outlives the loop and is checked there, so a reply that fails to parse
// shows up as an error and not as a very fast run.
std::string GuildReply(int members) {
  nlohmann::json list = nlohmann::json::array(), requests = nlohmann::json::array();
  // Roles go by position: entry 0 is the master, 1 and 2 are vice masters, and the other 97 of 100
  // are plain members.
  for (int i = 0; i < members; ++i)
    list.push_back({{"id", 100100000 + i},
                    {"dateJoined", 1798761600000LL + i * 1000},
                    {"role", i == 0 ? "guildMaster" : i < 3 ? "viceGuildMaster" : "member"}});
  for (int i = 0; i < 10; ++i) requests.push_back({{"id", 200100000 + i}, {"requestDate", 1798761600000LL + i}});
  return nlohmann::json{{"createdAt", "2026-12-01T04:00:00.000Z"},
                        {"updatedAt", "2026-12-27T04:00:00.000Z"},
                        {"id", 42},
                        {"name", "Owls of the North"},
                        {"message", "We raid at nine."},
                        {"notice", "Bring potions."},
                        {"autoAccept", false},
                        {"public", true},
                        {"type", "pve,chat"},
                        {"icon", {{"flagColorId", "fc0002"}, {"baseId", "bs0003"}, {"baseColorId", "bc0001"}, {"emblemId", "es0004"}}},
                        {"members", std::move(list)},
                        {"requests", std::move(requests)},
                        {"active", true},
                        {"memberLimit", 100},
                        {"memberCount", members}}
      .dump();
}

void BM_GuildDecode100Members(benchmark::State& state) {
  const std::string json = GuildReply(100);
  size_t members = 0;
  for (auto _ : state) {
    auto guild = Guild::FromJson(json);
    // A decode that gives no guild counts as 0 members, which the check after the loop reports.
    members = guild ? guild->Members.size() : 0;
    benchmark::DoNotOptimize(members);
  }
  if (members != 100) state.SkipWithError("the members were not read");
  state.counters["reply_bytes"] = static_cast<double>(json.size());
}
BENCHMARK(BM_GuildDecode100Members)->Unit(benchmark::kMicrosecond);

}  // namespace
