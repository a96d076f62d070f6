#pragma once
// The island map controller of the event maps: a press on the map drags it, so that the grabbed
// point of the floor stays under the finger, and a press on an island that moves more than 50
// pixels becomes a drag of the map. Starting a drag closes an open stage list.
#include "engine/base/Math.h"
#include "lobby/stages/IL_StageSelect_3DMapController.h"

class CL_StageSelect_Relic01_MapController : public IL_StageSelect_3DMapController {
 public:
  static constexpr float kIslandDragPixels = 50.0f;

  bool IsShow() const override;
  void Show(bool show, bool anim) override;

  void BaseOnIslandDown(IL_StageSelect_3DMap_IslandRoot* island) override;
  void BaseOnIslandUp(IL_StageSelect_3DMap_IslandRoot* island) override;
  void OnMapDown() override;
  void OnMapUp() override;

  bool IsMapDragging() const { return _mapDown; }
  bool IsIslandDown() const { return _islandDown; }

 protected:
  void Update() override;

 private:
  void startMapControl();

  bool _mapDown = false;
  bool _islandDown = false;
  engine::Vector3 _mapDownPos;
  engine::Vector3 _islandDownPos;
};
