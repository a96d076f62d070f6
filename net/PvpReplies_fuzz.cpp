// The readers of PvP and wanted-boss replies on arbitrary text: a record or an error, never a
// crash. The first byte picks the reply kind.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "net/PVP.h"
#include "net/WantedBoss.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string error;
  switch (data[0] % 8) {
    case 0: (void)PVP::ReadReply<PVP::PVPSeasonResult>(text, &error); break;
    case 1: (void)PVP::ReadReply<PVP::PvpRankResult>(text, &error); break;
    case 2: (void)PVP::ReadReply<PVP::MatchHistoryResult>(text, &error); break;
    case 3: (void)PVP::ReadReply<PVP::OpponentResult>(text, &error); break;
    case 4: (void)PVP::ReadReply<PVP::ConcreteDefenseHouse>(text, &error); break;
    case 5: {
      auto house = PVP::ReadReply<PVP::PVPDefenseHouse>(text, &error);
      if (house) (void)(house->Clone() == *house), (void)house->ToJson();
      break;
    }
    case 6: (void)WantedBoss::ReadReply<WantedBoss::WantedBossApiResult>(text, &error); break;
    default: (void)WantedBoss::ReadReply<WantedBoss::WantedBossLeaderboard>(text, &error); break;
  }
  return 0;
}
