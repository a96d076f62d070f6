/*
 * Records the resting pose of each moving node on waking, starts loading the layers' sprites, and
 * then poses the nodes from the running time each frame. Poses are computed from rest, never from
 * the last frame, so no error builds up.
 */
#include "graphics/characters/QvLivePictureRig.h"

#include <cmath>

#include "assets/loading/CLoadHelper.h"
#include "core/base/CLog.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"

CLIENT_REGISTER_COMPONENT(QvLivePictureRig);

void QvLivePictureRig::Pose(const Motion& motion, float t, const engine::Vector3& restPosition, const engine::Vector3& restScale,
                            engine::Vector3& position, engine::Vector3& scale) {
  position = restPosition;
  scale = restScale;
  // Negated so that a NaN period rests too, and zero never reaches the division.
  if (!(motion.period > 0.0f)) return;
  constexpr float kTwoPi = 6.28318531f;
  // With period 4, phase 0 and t 1 the sine is 1: the full offset, and a stretch of 0.02 gives
  // 1.02 times the height.
  const float s = std::sin(kTwoPi * (t / motion.period + motion.phase));
  position = restPosition + motion.offset * s;
  scale = engine::Vector3(restScale.x, restScale.y * (1.0f + motion.stretch * s), restScale.z);
}

void QvLivePictureRig::Awake() {
  restPositions_.clear();
  restScales_.clear();
  for (const Motion& m : motions) {
    engine::Transform* t = m.target.Get();
    // A missing target still gets an entry, which keeps both lists in step with motions.
    restPositions_.push_back(t ? t->localPosition() : engine::Vector3());
    restScales_.push_back(t ? t->localScale() : engine::Vector3(1.0f, 1.0f, 1.0f));
  }
  // Each layer's picture comes as its own sprite; a layer whose sprite is missing stays empty.
  for (const Layer& layer : layers) {
    if (layer.spriteId.empty() || !layer.renderer) continue;
    // Captured by value and resolved on arrival, since the renderer may be gone by then.
    engine::Ref<engine::SpriteRenderer> target = layer.renderer;
    const std::string id = layer.spriteId;
    auto loader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(id, [target, id](std::shared_ptr<engine::SpriteAsset> asset) {
      engine::SpriteRenderer* renderer = target.Get();
      if (!renderer) return;
      if (!asset || !asset->sprite()) {
        CLog::Warn("The live picture has no layer " + id, "QvLivePictureRig");
        return;
      }
      renderer->sprite(asset->sprite());
    });
    loaders_.push_back(loader);
    loader->Load();
  }
  Apply();
}

void QvLivePictureRig::Update() {
  time_ += engine::Time::deltaTime();
  Apply();
}

void QvLivePictureRig::Apply() {
  // The second bound covers motions added after waking, which have no rest pose.
  for (size_t i = 0; i < motions.size() && i < restPositions_.size(); ++i) {
    engine::Transform* t = motions[i].target.Get();
    if (!t) continue;
    engine::Vector3 position, scale;
    Pose(motions[i], time_, restPositions_[i], restScales_[i], position, scale);
    t->localPosition(position);
    t->localScale(scale);
  }
}

void QvLivePictureRig::OnDestroy() {
  for (const auto& loader : loaders_)
    if (loader) loader->Unload();
  loaders_.clear();
}
