/*
 * Keeps the popups in a vector from bottom to top and derives depth, drawing order and the back
 * target from it. Adding or removing an item ends in RePosition, which purges dead entries and
 * restacks the rest. The render camera is switched off by a delayed coroutine that starts when the
 * stack empties and is cancelled by the next add. A back press is bracketed by BeginBackPress and
 * EndBackPress, and items ask for it through TakeBackPress.
 */
#include "ui/popups/CUI_OverlayManager.h"

#include <algorithm>

#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/object/LayerMask.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "ui/popups/CUI_OverlayItem.h"

namespace {
// The overlay canvas sits over every page canvas.
constexpr int32_t kOverlaySortingOrder = 1000;
}  // namespace

void CUI_OverlayManager::Awake() { EnsureRoot(); }

void CUI_OverlayManager::EnsureRoot() {
  if (overlayitemParent && reanderCamera) return;
  if (!overlayitemParent) {
    engine::GameObject* root = engine::GameObject::CreateUI("OverlayRoot", transform());
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortingOrder(kOverlaySortingOrder);
    overlayitemParent = root->transform();
  }
  if (!reanderCamera) {
    engine::GameObject* cam = engine::GameObject::Create("OverlayCamera");
    cam->transform()->SetParent(transform(), false);
    reanderCamera = cam->AddComponent<engine::Camera>();
    // The overlays' camera draws over the picture under it: it clears only depth.
    reanderCamera->clearFlags(engine::CameraClearFlags::Depth);
    // It shows the interface's layers alone: the scene behind is its own camera's, and a touch on
    // the scene's objects goes through that camera.
    reanderCamera->cullingMask(engine::LayerMask::GetMask({"UI", "UIUpper", "UIOverlay"}));
    // Only a camera made here is assigned to the canvas; one that was already set returns early or
    // skips this block.
    if (auto* canvas = overlayitemParent->gameObject()->GetComponent<engine::Canvas>())
      canvas->worldCamera(reanderCamera.Get());
  }
}

engine::Transform* CUI_OverlayManager::Root() {
  EnsureRoot();
  return overlayitemParent.Get();
}

int32_t CUI_OverlayManager::ItemCount() const {
  // Destroyed items keep their slot until the next RePosition, so live references are counted
  // instead of using the vector's size.
  return static_cast<int32_t>(std::count_if(AllItems.begin(), AllItems.end(), [](auto& r) { return static_cast<bool>(r); }));
}

bool CUI_OverlayManager::HasOverlayItemThisFrame() const {
  // The frame stamp keeps this true for the rest of the frame in which the last popup closed.
  return HasOverlayItem() || _lastFrameWithItem == engine::Time::frameCount();
}

bool CUI_OverlayManager::IsItemInManage(const CUI_OverlayItem* item) const {
  return item && std::any_of(AllItems.begin(), AllItems.end(), [item](auto& r) { return r.Get() == item; });
}

void CUI_OverlayManager::AddOverlayItem(CUI_OverlayItem* item) {
  // An item already on the stack keeps its place and is not moved to the top; only the frame stamp
  // is renewed.
  if (item && !IsItemInManage(item)) {
    EnsureRoot();
    gameObject()->SetActive(true);
    if (reanderCamera) reanderCamera->gameObject()->SetActive(true);
    AllItems.emplace_back(item);
    engine::Transform* t = item->transform();
    t->SetParent(overlayitemParent.Get(), false);
    t->localScale(engine::Vector3::one());
    t->localRotation(engine::Quaternion::identity());
    item->SetUp(this);
    RePosition();
    // Cancels a pending DisableSelf, which would otherwise switch the camera off under the new
    // item.
    StopAllCoroutines();
  }
  _lastFrameWithItem = engine::Time::frameCount();
}

void CUI_OverlayManager::RemoveOverlayItem(CUI_OverlayItem* item) {
  if (IsPendingDestroy() || !gameObject() || gameObject()->IsPendingDestroy()) return;
  auto it = std::find_if(AllItems.begin(), AllItems.end(), [item](auto& r) { return r.Get() == item; });
  if (it != AllItems.end()) AllItems.erase(it);
  // Runs even when the item was not on the stack, so OnRemoved has to cope with repeated calls.
  if (item) item->OnRemoved();
  RePosition();
  if (AllItems.empty() && gameObject()->activeInHierarchy()) StartCoroutine(DisableSelf());
  _lastFrameWithItem = engine::Time::frameCount();
}

void CUI_OverlayManager::BeginBackPress() {
  inBackPress_ = true;
  backPressTaken_ = false;
  // The target is fixed before any callback runs. If it closes itself, the new top item does not
  // match and cannot take the same press.
  backPressTarget_ = engine::Ref<CUI_OverlayItem>(GetLastItem());
}

void CUI_OverlayManager::EndBackPress() {
  inBackPress_ = false;
  backPressTarget_ = engine::Ref<CUI_OverlayItem>();
}

bool CUI_OverlayManager::TakeBackPress(const CUI_OverlayItem* item) {
  if (!inBackPress_) return item && GetLastItem() == item;
  if (backPressTaken_ || !item || backPressTarget_.Get() != item) return false;
  backPressTaken_ = true;
  return true;
}

CUI_OverlayItem* CUI_OverlayManager::GetLastItem() const {
  for (auto it = AllItems.rbegin(); it != AllItems.rend(); ++it)
    if (CUI_OverlayItem* item = it->Get(); item && item->CanBeLastLayer()) return item;
  return nullptr;
}

void CUI_OverlayManager::RemoveAllOverlayItem() {
  // The cap ends the loop even if removals bring new items in. With 150 items the first call
  // leaves 51; dead entries count towards the 99 as well.
  for (int removals = 0; !AllItems.empty() && removals < 99; ++removals) {
    CUI_OverlayItem* bottom = AllItems.front().Get();
    if (!bottom) {
      AllItems.erase(AllItems.begin());
      continue;
    }
    RemoveOverlayItem(bottom);
  }
}

void CUI_OverlayManager::RePosition() {
  // Must come first, because the loops below dereference each entry without a check.
  std::erase_if(AllItems, [](auto& r) { return !r || !r->gameObject(); });
  float sum = 0.0f;
  // Walks from the top down, adding up heights: three items of 100 get 100 at the top, then 200
  // and 300. Testing before the decrement lets the unsigned index handle an empty stack.
  for (size_t i = AllItems.size(); i-- > 0;) {
    CUI_OverlayItem* item = AllItems[i].Get();
    sum += item->ZHeight();
    engine::Vector3 p = item->transform()->localPosition();
    item->transform()->localPosition(engine::Vector3(p.x, p.y, sum));
  }
  // Drawn in stack order too: the top item is the last sibling, drawn in front.
  for (auto& r : AllItems)
    if (r->transform()->parent() == overlayitemParent.Get()) r->transform()->SetAsLastSibling();
}

engine::IEnumerator CUI_OverlayManager::DisableSelf() {
  engine::Ref<CUI_OverlayManager> self(this);
  if (!self || !gameObject() || !reanderCamera) co_return;
  co_yield engine::WaitForSeconds(1.5f);
  // Everything is checked again, because the manager or its camera may have been destroyed during
  // the wait.
  if (self && gameObject() && reanderCamera) reanderCamera->gameObject()->SetActive(false);
}

void CUI_OverlayManager::Start() {
  // A stack that starts empty gets the same 1.5 s delay before its camera goes off.
  if (AllItems.empty()) StartCoroutine(DisableSelf());
  transform()->position(engine::Vector3::zero());
}

void CUI_OverlayManager::Update() {
  if (ItemCount() > 0) _lastFrameWithItem = engine::Time::frameCount();
}
