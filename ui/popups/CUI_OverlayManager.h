#pragma once
// The popup stack: parents its items under the overlay root, orders them in depth so that the
// newest is in front, decides which item answers the back action, and switches its render camera
// off once the stack has stayed empty for 1.5 s of game time.
#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"

class CUI_OverlayItem;

class CUI_OverlayManager : public engine::MonoBehaviour {
 public:
  // The overlay root and its camera; made on first need when the template sets none.
  engine::Ref<engine::Transform> overlayitemParent;
  engine::Ref<engine::Camera> reanderCamera;
  // Index 0 is the bottom, the last entry the top.
  std::vector<engine::Ref<CUI_OverlayItem>> AllItems;
  int32_t _lastFrameWithItem = 0;

  void AddOverlayItem(CUI_OverlayItem* item);
  void RemoveOverlayItem(CUI_OverlayItem* item);
  bool IsItemInManage(const CUI_OverlayItem* item) const;
  // The topmost item that can be the last layer, or null.
  CUI_OverlayItem* GetLastItem() const;
  // Empties the stack from the bottom, at most 99 removals.
  void RemoveAllOverlayItem();
  // Drops destroyed items and restacks the depths.
  void RePosition();
  engine::IEnumerator DisableSelf();

  engine::Transform* Root();
  bool HasOverlayItem() const { return ItemCount() > 0; }
  bool HasOverlayItemThisFrame() const;
  int32_t ItemCount() const;
  // One press of the back key is answered by one item: the top one when the press came, so an
  // item that closes on it leaves the one below to the next press. Between the begin and the end
  // of a press the first item to ask with that item takes it; outside a press, the top item does.
  void BeginBackPress();
  void EndBackPress();
  bool TakeBackPress(const CUI_OverlayItem* item);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void EnsureRoot();
  bool inBackPress_ = false;
  bool backPressTaken_ = false;
  engine::Ref<CUI_OverlayItem> backPressTarget_;
};
