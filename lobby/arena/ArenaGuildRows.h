#pragma once
// What the arena's guild rows share, the PvP boards' and the wanted boss's alike: the views they
// bind by name and the way they show a guild or a member. The layouts differ only in a few names,
// which each row gives.
#include <optional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine
class CUI_GuildIcon;
class CUnitThumbView;

// One guild of a ranking: place, score, the guild's name, its icon on its flag and the place's
// image.
class ArenaGuildRankingRow : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Text> rankLabel, scoreLabel, guildNameLabel;
  engine::Ref<engine::Image> RankImage;
  engine::Ref<engine::Image> GuildFlag;
  engine::Ref<CUI_GuildIcon> GuildIcon;

 protected:
  // "Rank", "Score", the name under its own path, "RankImage", "Flag" and "Flag/Icon".
  void BindRow(const char* namePath);
};

// One member of a guild: the favourite unit's face, name, level, score and the master's mark.
class ArenaGuildMemberRow : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Text> nameLabel, levelLabel, scoreLabel;
  engine::Ref<engine::GameObject> guildMasterIcon;
  engine::Ref<CUnitThumbView> UnitThumbView;

 protected:
  // The name and the face under their own paths, "Level", "Score" and "Master"; the face shows no
  // level and no event badge.
  void BindRow(const char* namePath, const char* thumbPath);
  // The member's name, level and face from the user cache, and the master's mark when given. hideUnknownFace: a member no
  // cache knows shows no face rather than the face the row showed before.
  void ShowMember(const std::string& userId, std::optional<bool> isMaster, bool hideUnknownFace);
};
