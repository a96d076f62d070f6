#pragma once
// One island of the 3D island map: the island model, an optional unit model standing on it, a name
// plate and a pointer that follow it in UI space, and its tap area. The map renderer copies the
// island root template and sets it up; the concrete roots (a chapter stage's, the dungeon's rooms')
// say how they show and focus.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/base/EnumNames.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/MouseEvents.h"
#include "ui/widgets/IUI_AnimatedElement.h"
#include "battle/islandmap/CL_StageSelect_3DMapRenderer.h"

class CL_StageSelect_3DMap_Island;

// The island's tap area: an upright capsule centred on the island root; a press on the map's
// detector that the map camera sees inside it reaches the root's pointer hooks while it is enabled.
struct CL_StageSelect_3DMap_TapArea {
  bool enabled = true;
  float height = 5.0f;
  float radius = 1.7f;
};

class IL_StageSelect_3DMap_IslandRoot : public engine::MonoBehaviour,
                                        public IUI_AnimatedElement,
                                        public engine::IMouseHandler {
 public:
  enum class EFocusMode : int32_t { FOCUS = 0, NON_FOCUS = 1, MAP = 2 };
  using Callback = std::function<void(IL_StageSelect_3DMap_IslandRoot*)>;
  static constexpr float CLICK_POS_THRESHOLD = 50.0f;

  engine::Ref<engine::Transform> IslandTrs;
  engine::Ref<engine::Transform> UnitTrs;
  engine::Ref<engine::Transform> UIWrap;
  engine::Ref<engine::Transform> Pointer;
  static constexpr auto Fields() {
    using I = IL_StageSelect_3DMap_IslandRoot;
    return record::FieldList{CLIENT_FIELD(I, IslandTrs), CLIENT_FIELD(I, UnitTrs), CLIENT_FIELD(I, UIWrap),
                             CLIENT_FIELD(I, Pointer)};
  }

  CL_StageSelect_3DMap_TapArea Collider;
  engine::Ref<engine::GameObject> UnitGameObject;
  // An island's figure stands still: its spring bones, and the switch that would wake them, are off.
  static void StillSprings(engine::GameObject* model);
  Callback OnClick;
  Callback OnDown;
  Callback OnUp;
  engine::Vector3 mouseDownPos;

  CL_StageSelect_3DMap_Island* Island() const;
  CL_StageSelect_3DMapRenderer* MapRenderer() const { return _MapRenderer.Get(); }
  const CL_StageSelect_3DMapRenderer::CIslandData& IslandData() const { return _IslandData; }

  // Places the island and loads its models; run by the renderer's spawn.
  virtual engine::IEnumerator SetUp(CL_StageSelect_3DMapRenderer* mapRenderer,
                                    CL_StageSelect_3DMapRenderer::CIslandData islandData);
  void EnableIslandButton(bool enable) { Collider.enabled = enable; }
  // How far along the ray its nearest approach to the area's axis lies, when that approach is
  // inside the tap area of a shown island; negative when the ray misses, or the island is hidden
  // or its area off.
  float TapDistance(const engine::Ray& ray) const;
  virtual void SetMode(EFocusMode focusMode) = 0;

  // The pointer hooks, with the pointer's screen position; the engine's mouse messages call them.
  void PointerPressed(engine::Vector2 screen);
  void PointerReleased();
  void PointerReleasedOverSelf(engine::Vector2 screen);
  void OnMouseDown() override;
  void OnMouseUp() override;

  // The per-frame follow of the plate and pointer in UI space.
  void FollowInUISpace();
  // The follow when no UI camera places the plates: by the map camera's screen points.
  void FollowOnScreen(const CL_StageSelect_3DMapRenderer& renderer, engine::Vector3 p, engine::Vector3 c);

 protected:
  void Awake() override;
  void LateUpdate() override { FollowInUISpace(); }

  engine::Ref<CL_StageSelect_3DMap_Island> _Island;
  engine::Ref<CL_StageSelect_3DMapRenderer> _MapRenderer;
  CL_StageSelect_3DMapRenderer::CIslandData _IslandData;

};

CLIENT_ENUM(IL_StageSelect_3DMap_IslandRoot::EFocusMode, FOCUS, NON_FOCUS, MAP);
