#pragma once
// The furnace cover of a forge slot as a new request shows up in it: the recipe's material icons
// drop into the furnace one after another, the fire flares, smoke rises, the wheel turns twice,
// the cover shakes and slides away, and the completion runs (7.25 s plus 1/14 s per material
// after the icons arrived). A recipe without materials plays without icons; icons that never
// arrive are waited for at most five seconds of game time.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/RectTransform.h"
#include "player/CPlayerInfo_CForge.h"

class ILoadHelper;
namespace engine {
class Image;
class Sequence;
struct Sprite;
}  // namespace engine

class CL_ForgeRequest_RequestListItemCoverAnimationController : public engine::MonoBehaviour {
 public:
  static constexpr float kIconWaitSeconds = 5.0f;

  engine::Ref<engine::RectTransform> graphicRoot, shackRoot;
  engine::Ref<engine::Transform> Wheel, WheelShadow;
  engine::Ref<engine::Image> fireInDarkness, itemPreset;
  // Emission of the smoke, embers and small embers: on while the object is active.
  engine::Ref<engine::GameObject> smokePS, emberPS, smallEmberPS;
  std::vector<engine::Ref<engine::Image>> allMovableItemImages;
  std::vector<std::shared_ptr<const engine::Sprite>> allMaterials;
  // The furnace's sound, loaded ahead when the cover is first enabled.
  engine::AssetRef<engine::AudioClip> sfx;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_ForgeRequest_RequestListItemCoverAnimationController, sfx)};
  }

  // Where icon i of n comes to rest: spread evenly between -243 and -65.
  static float IconRestX(int32_t i, int32_t n);

  void Setup(std::shared_ptr<CPlayerInfo::CForge::ForgeRequest> request, std::function<void()> onCompleted);
  void PlayBeginForgeAnimation();
  void ResetAll();
  void PlayAnimation();
  bool Playing() const;
  const std::shared_ptr<CPlayerInfo::CForge::ForgeRequest>& Request() const { return _forgeRequest; }

 protected:
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool preloaded_ = false;
  void DropIcon(size_t i, size_t n);
  void Flare();
  void Smoke();
  static void Emit(const engine::Ref<engine::GameObject>& ps, bool on);

  std::function<void()> _onCompletedAnimation;
  std::shared_ptr<CPlayerInfo::CForge::ForgeRequest> _forgeRequest;
  std::vector<std::shared_ptr<ILoadHelper>> tmpList;
  std::shared_ptr<engine::Sequence> sequence_;
  size_t awaited_ = 0, reported_ = 0;
  float waited_ = -1.0f;
  uint64_t generation_ = 0;
};
