#pragma once
// Test support: battles the client fought, captured as the hits their recorder received (one line
// an upload in player/testdata/battle_hits<level id>.jsonl: its world tick, the hit records that
// came since the one before and, at the battle's end, how each unit ended it), and the uploads
// the client's own recorder makes of them.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "battle/modes/CB_BattleRecorder.h"
#include "core/cson/CSON.h"

namespace playertest {

struct CapturedUpload {
  int32_t tick = 0;
  std::vector<std::shared_ptr<CSON>> hits;
  // The units' end states the battle's last upload names ("units"); none for the others.
  std::shared_ptr<CSON> units;
};

// The captured battle of that level (none when the level has no capture).
inline std::vector<CapturedUpload> CapturedBattle(const std::string& levelId) {
  std::vector<CapturedUpload> out;
  std::ifstream in(std::string(CLIENT_SOURCE_DIR) + "/player/testdata/battle_hits" + levelId + ".jsonl");
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    auto upload = CSON::FromJSON(line);
    if (!upload) continue;
    CapturedUpload captured{upload->GetInt("tick", 0), {}, upload->ContainsKey("units") ? upload->GetArray("units") : nullptr};
    if (auto hits = upload->GetArray("hits"))
      for (const auto& element : hits->Elements())
        if (auto hit = element ? element->Object() : nullptr) captured.hits.push_back(hit);
    out.push_back(std::move(captured));
  }
  return out;
}

// What the recorder uploads for the battle: its hits fed in as the units report them, summarised
// at each upload's tick. The uploads before sendFrom are summarised but left out, as if they had
// gone for another pass. Levels, when given, replace the levels the player's units had in the
// captured battle (by unit id), as a team that has risen since fights at its own.
inline std::vector<std::shared_ptr<CSON>> RecorderUploads(const std::vector<CapturedUpload>& battle,
                                                          const std::map<std::string, int32_t>& levels = {},
                                                          size_t sendFrom = 0) {
  auto atLevels = [&levels](const std::shared_ptr<CSON>& hit) {
    if (levels.empty()) return hit;
    auto copy = CSON::FromJSON(hit->ToJsonString());
    for (auto [side, unit, level] :
         {std::tuple{"team", "unitId", "unitLevel"}, std::tuple{"damagerTeam", "damagerId", "damagerLevel"}})
      if (copy->GetString(side, "") == "Player1")
        if (auto kept = levels.find(copy->GetString(unit, "")); kept != levels.end()) copy->SetInt(level, kept->second);
    return copy;
  };
  CB_BattleRecorder recorder;
  std::vector<std::shared_ptr<CSON>> out;
  for (size_t i = 0; i < battle.size(); ++i) {
    for (const auto& hit : battle[i].hits) recorder.OnFieldBuffCustomEvent(CB_BattleRecorder::EVENT_UNIT_BR, atLevels(hit));
    auto payload = recorder.MakePayload(battle[i].tick);
    if (battle[i].units) {
      auto units = CSON::New();
      for (const auto& element : battle[i].units->Elements())
        if (auto unit = element ? element->Object() : nullptr) {
          auto copy = CSON::FromJSON(unit->ToJsonString());
          if (copy->GetString("team", "") == "Player1")
            if (auto kept = levels.find(copy->GetString("unitId", "")); kept != levels.end()) copy->SetInt("unitLevel", kept->second);
          units->PushObject(copy);
        }
      payload->SetArray("units", units);
    }
    if (i >= sendFrom) out.push_back(std::move(payload));
  }
  return out;
}

}  // namespace playertest
