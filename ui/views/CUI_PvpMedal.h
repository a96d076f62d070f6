#pragma once
// An arena medal: the tier's picture (the game constant "PvpMedal"."BaseId".<tier>: its
// "BaseImageAssetId" and "FlagColor"), the flag behind it in the tier's colour, the level as a
// Roman numeral, the place for the top tier, and the tier's name and level in a label. The
// picture is transparent until its load has ended (Ready). A change of medal (a rise into a new
// medal, a rise or fall of the level within the medal) plays the change animation once the new
// picture has loaded: the old picture glows and dissolves, the new one flashes in, a rise bursts
// (and a new medal flares), a fall darkens and drops its particles. Only the loaders of the
// picture shown and of the one before it are kept.
//
// Parts by name under the view, each optional: "Base" (image), "Flag" (image), "Level" and "Rank"
// (texts), "Name" (the label; the view's own text without it), and the change animation's
// "SoftCircle" and "SoftCircleBlack" (the light and dark glows), "OldMedal" and "NewMedal" (copies
// of the old and new picture), "LoopFlare", "Burst" (images), "ItemVfx" (the item reveal effect)
// and "RankDrop" (particles).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "assets/loading/CLoadHelper.h"
#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "net/PVP.h"

namespace engine {
class Image;
}

class CUI_PvpMedal : public engine::Cloneable<CUI_PvpMedal, engine::MonoBehaviour> {
 public:
  enum class AnimationOption : int32_t { None = 0, WholeMedalUp = 1, MedalRankUp = 2, MedalRankDown = 3 };

  // The change animation's sounds: a fall, a rise into a new medal, a rise within the medal.
  engine::AssetRef<engine::AudioClip> downSmallMedalSFX, upBigMedalSFX, upSmallMedalSFX;
  // The old picture's material and effect colour during a fall.
  std::shared_ptr<engine::Material> medalRankDownMaterial;
  engine::Color medalRankDownRGBReplaceEffectColor{0, 0, 0, 1};
  static constexpr auto Fields() {
    using S = CUI_PvpMedal;
    return record::FieldList{CLIENT_FIELD(S, downSmallMedalSFX), CLIENT_FIELD(S, upBigMedalSFX),
                             CLIENT_FIELD(S, upSmallMedalSFX), CLIENT_FIELD(S, medalRankDownRGBReplaceEffectColor)};
  }

  // The form other pages call: white, with the change the caller chose.
  void SetMedal(const PVP::PvpMedal& medal, AnimationOption option);
  // The still form in a tint (a greyed medal of a tier above the player's, for instance).
  void SetMedal(const PVP::PvpMedal& medal, engine::Color tint);
  // No medal: no picture, a white flag, empty texts.
  void LoadMedal(const PVP::PvpMedal* medal, engine::Color tint, AnimationOption option);

  // The medal shown (none before the first call) and the change it came with.
  const std::optional<PVP::PvpMedal>& Medal() const { return _medal; }
  AnimationOption LastOption() const { return _lastOption; }
  // False while the picture loads.
  bool Ready() const { return _ready; }
  // The picture asset asked for last ("" without one) and the loaders held.
  const std::string& PictureId() const { return _pictureId; }
  size_t LoadersHeld() const { return (_shownLoader ? 1 : 0) + (_previousLoader ? 1 : 0); }

  // The label's text for a medal: its tier's name.
  static std::string LabelFor(const PVP::PvpMedal& medal);
  // A tier as the player reads it: the text "Lobby.ArenaPvP.MedalName.<tier>" of the player's
  // language and the level as a Roman numeral ("" for no tier; the level alone, with a warning,
  // when no text names the tier).
  static std::string TierName(const std::string& tierName, int32_t level);
  // The tier's picture and flag colour; an unknown tier has no picture and a white flag.
  struct TierLook {
    std::string pictureId;
    engine::Color flag = engine::Color::white();
  };
  static TierLook LookOf(const std::string& tierName);
  // The level as a Roman numeral ("" for 0) and the place, shown for the top tier only.
  static std::string LevelText(const PVP::PvpMedal& medal);
  static std::string RankText(const PVP::PvpMedal& medal);

  // The change animation with the new picture and texts; the tweens it starts run out about 3 s
  // after its start. Started by a load that ends with a picture, with an option other than None.
  engine::IEnumerator PlayMedalChangeAnim(std::shared_ptr<const engine::Sprite> sprite, AnimationOption option,
                                          std::string rank, std::string level);
  // The image takes the sprite and the sprite's pivot (a share of its size).
  static void SetImageSpriteWithPivot(engine::Image* image, std::shared_ptr<const engine::Sprite> sprite);
  // How many change animations have started.
  int32_t ChangeAnimCount() const { return _changeAnims; }

 protected:
  void OnDestroy() override;

 private:
  void ReleaseLoaders();

  std::optional<PVP::PvpMedal> _medal;
  AnimationOption _lastOption = AnimationOption::None;
  bool _ready = true;
  int32_t _changeAnims = 0;
  std::string _pictureId;
  int64_t _generation = 0;
  // A loader belongs to the view that started it: a copy of the view (a cloned row) starts empty.
  struct LoaderSlot : std::shared_ptr<CLoadHelper<engine::SpriteAsset>> {
    using std::shared_ptr<CLoadHelper<engine::SpriteAsset>>::shared_ptr;
    using std::shared_ptr<CLoadHelper<engine::SpriteAsset>>::operator=;
    LoaderSlot() = default;
    LoaderSlot(const LoaderSlot&) : std::shared_ptr<CLoadHelper<engine::SpriteAsset>>() {}
    LoaderSlot(LoaderSlot&&) = default;
    LoaderSlot& operator=(const LoaderSlot&) { return *this; }
    LoaderSlot& operator=(LoaderSlot&&) = default;
  };
  LoaderSlot _shownLoader;
  LoaderSlot _previousLoader;
};
