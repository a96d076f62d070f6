#pragma once
// A guild's icon: a coloured flag behind a coloured base shape with its frame and an emblem, each
// part chosen by an id of the icon record whose look the game settings ("GuildIcon") define.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "net/Guild.h"

class CSON;
class ILoadHelper;
namespace engine {
class Image;
}

class CUI_GuildIcon : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Image> _baseImage, _frameImage, _emblemImage, _flagImage;
  // False from the start of each drawing until its emblem has arrived.
  bool Ready = false;
  // Every loader started, unloaded when the icon goes.
  std::vector<std::shared_ptr<ILoadHelper>> tmpList;

  static constexpr auto Fields() {
    using F = CUI_GuildIcon;
    return record::FieldList{CLIENT_FIELD(F, _baseImage), CLIENT_FIELD(F, _frameImage), CLIENT_FIELD(F, _emblemImage),
                             CLIENT_FIELD(F, _flagImage)};
  }

  // What an icon record looks like under the icon settings; unknown ids and colour texts that are
  // no HTML colour take the defaults.
  struct Look {
    engine::Color flag, base;
    std::string baseSprite, frameSprite, emblemSprite;
  };
  static Look LookOf(const GuildIcon& icon, const std::shared_ptr<CSON>& settings);
  // The "GuildIcon" object of the game constants (none when the settings lack it).
  static std::shared_ptr<CSON> Settings();

  // Draws the icon (the default icon without a record); the flag is the given image, else the
  // icon's own. Sprites of an earlier drawing that arrive late are dropped.
  void SetIcon(const std::optional<GuildIcon>& icon, engine::Image* flag = nullptr);

 protected:
  void OnDestroy() override;

 private:
  void LoadImage(const engine::Ref<engine::Image>& image, const std::string& assetId, engine::Color tint, bool emblem);
  int64_t drawing_ = 0;
};
