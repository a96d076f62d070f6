#pragma once
// What the arena's two top boards (the PvP season's and the wanted boss's) share of their podium:
// finding it under the page, showing it with the page, and the unit a guild's place stands with.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/base/Ref.h"
#include "lobby/arena/CL_Podium3DRenderer.h"

namespace engine {
class Transform;
}  // namespace engine

struct TopBoardPodium {
  // The page's podium (its child "Podium"), found once and kept in the page's reference; none when
  // the layout has none.
  static CL_Podium3DRenderer* Of(engine::Transform* page, engine::Ref<CL_Podium3DRenderer>& kept);
  // A top board shows and hides together with its podium.
  static void Show(engine::Transform* page, engine::Ref<CL_Podium3DRenderer>& kept, bool show);

  // A guild's master and the support unit of any class the master lends, when the guild (expired
  // or not), its master, the master's user (without loading) and the unit are all known.
  struct MasterSupport {
    std::string masterUserId;
    CL_Podium3DRenderer::CPodiumUnit unit;
  };
  static std::optional<MasterSupport> GuildMasterSupport(int64_t guildId);
};
