#pragma once
// What the arena's ranking rows share: a score in whole points, a guild's name with its icon on its
// flag, and a player's favourite unit, name and level, all read from the caches the page filled
// before it set the rows (nothing is fetched here).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct Guild;
class ILoadHelper;
class CUI_GuildIcon;
class CUnitThumbView;
namespace engine {
class Image;
class Text;
}  // namespace engine

// The place of a wanted-boss row: the first three show the medal picture "UI_ArenaPvE_Rank<n>",
// the others their number. A copy of a row loads its own picture: the loader is not copied.
struct ArenaRankImage {
  ArenaRankImage() = default;
  ArenaRankImage(const ArenaRankImage&) {}
  ArenaRankImage& operator=(const ArenaRankImage&) { return *this; }
  ~ArenaRankImage();
  void Show(int64_t rank, engine::Image* image, engine::Text* label);
  static std::string SpriteOf(int64_t rank) { return "UI_ArenaPvE_Rank" + std::to_string(rank); }

 private:
  std::shared_ptr<ILoadHelper> loader_;
  int64_t shown_ = 0;
};

struct ArenaRankingViews {
  // "1,235 pt": the score rounded to whole points with group separators.
  static std::string PointsText(double score);
  // A board entry's id as a guild id; 0 when it is no number.
  static int64_t GuildIdOf(const std::optional<std::string>& id);
  // The guild from the guild cache, expired entries included: its name, and its icon drawn on the
  // flag, both shown. Without it the name reads "--" and icon and flag are hidden.
  static std::shared_ptr<Guild> ShowGuild(int64_t guildId, engine::Text* name, CUI_GuildIcon* icon, engine::Image* flag);
  // A player from the user list's cache: the favourite unit at level 1 as another player's unit in
  // the small frame, the name and the level. Not cached: name and level read "--" and the
  // thumbnail stays as it was. Answers whether the player was cached; thumbSet tells whether the
  // thumbnail got the favourite unit.
  static bool ShowMember(const std::string& userId, engine::Text* name, engine::Text* level, CUnitThumbView* thumb,
                         bool* thumbSet = nullptr);
};
