#pragma once
// A small burst under every tap on the screen and a trail under a dragging finger (or the mouse,
// its left button held, where no finger is down), drawn by the
// click-effect camera above the lobby or battle UI, or above the popups while one is open (the
// component then joins the overlay items, so it takes the popups' layer, yet it is never the
// topmost layer the back action answers to). Hiding the camera's object hides every effect.
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <tuple>
#include <vector>

#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "ui/popups/CUI_OverlayItem.h"

class QvSpawn2DParticleOnClick : public CUI_OverlayItem {
 public:
  enum class RenderLayer : int32_t { UIUpper = 0, UIOverlay = 1, UI = 2 };

  static QvSpawn2DParticleOnClick* Instance() { return _instance.Get(); }

  // The tap effect of each layer (inactive objects copied for each tap).
  engine::Ref<engine::GameObject> onScreenParticlePrefab_UIUpper;
  engine::Ref<engine::GameObject> onScreenParticlePrefab_UIOverlay;
  engine::Ref<engine::GameObject> onScreenParticlePrefab_UI;
  engine::Ref<engine::ParticleSystem> onHoldParticle;
  engine::Ref<engine::Camera> camera;
  engine::Ref<engine::GameObject> UIUpperDummy;
  engine::Ref<engine::GameObject> UIOverlayDummy;
  engine::Ref<engine::GameObject> UIDummy;
  std::vector<engine::Ref<engine::GameObject>> spawnedGOs;
  std::vector<float> spawnedGOLifeTime;
  // The trail's emission by distance: the authored multiplier and the one in use (the engine's
  // particles emit while the multiplier is above 0).
  float originalEmmisionRateOverDistanceMul = 1.0f;
  float emissionRateOverDistanceMul = 0.0f;
  int32_t shouldRenderFrameSum = std::numeric_limits<int32_t>::min();
  RenderLayer renderLayer = RenderLayer::UIUpper;

  // Whether the effects show (the click-effect camera's object is active).
  bool EnableClickEffect() const;
  void EnableClickEffect(bool value);

  // How long a spawned tap effect lives when it destroys itself (the debug tools' self-destroying
  // component is on it); none when it stays until it is gone. The debug tools stand above the
  // lobby: the program installs the question at start-up, and without it every tap effect is kept
  // in the list until it is gone.
  using SelfDestroyDelay = std::function<std::optional<float>(engine::GameObject* spawned)>;
  static void SetSelfDestroyDelay(SelfDestroyDelay delay) { selfDestroyDelay_ = std::move(delay); }

  // An overlay item that is never the topmost layer and is never dismissed like a popup.
  bool CanBeLastLayer() const override { return false; }
  void Dismiss() override;

  static constexpr auto Fields() {
    using S = QvSpawn2DParticleOnClick;
    return record::FieldList{CLIENT_FIELD(S, onScreenParticlePrefab_UIUpper), CLIENT_FIELD(S, onScreenParticlePrefab_UIOverlay),
                             CLIENT_FIELD(S, onScreenParticlePrefab_UI),      CLIENT_FIELD(S, onHoldParticle),
                             CLIENT_FIELD(S, camera),                         CLIENT_FIELD(S, UIUpperDummy),
                             CLIENT_FIELD(S, UIOverlayDummy),                 CLIENT_FIELD(S, UIDummy),
                             CLIENT_FIELD(S, originalEmmisionRateOverDistanceMul)};
  }

 protected:
  void Start() override;
  void Update() override;

 private:
  // The finger this frame: the first touch, or the mouse while no finger is down.
  struct Pointer {
    bool down = false, began = false, moved = false;
    engine::Vector2 position;
  };
  Pointer ReadPointer();
  void Spawn(engine::Vector3 at);
  bool SomethingToDraw();
  void UpdateLayer(bool draw);
  bool mouseHeld_ = false;
  engine::Vector2 lastMouse_;
  inline static engine::Ref<QvSpawn2DParticleOnClick> _instance;
  inline static SelfDestroyDelay selfDestroyDelay_;
};

CLIENT_ENUM(QvSpawn2DParticleOnClick::RenderLayer, UIUpper, UIOverlay, UI);
