/*
 * Shows or hides a lobby prop according to the player's inventory. Start runs a coroutine that has
 * the inventory loaded and then checks once; from then on Update repeats the check every fifth
 * frame, so a change in the inventory reaches the prop a few frames later.
 */
#include "lobby/scene3d/CL_Tarnwick_ObjectVisible.h"

#include "core/app/CGlobalManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "player/CPlayerInfo.h"

CLIENT_REGISTER_COMPONENT(CL_Tarnwick_ObjectVisible);

namespace {
// Checked on one frame in five, two frames off the round count.
constexpr int32_t kEvery = 5;
constexpr int32_t kOffset = 2;

CPlayerInfo::CInventory* Inventory() {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  return info ? info->Inventory().get() : nullptr;
}

// Sets the flag only after the inner load has ended. The flag is shared, so it outlives whichever
// of the two coroutines stops first.
engine::IEnumerator LoadAndMark(engine::IEnumerator load, std::shared_ptr<bool> done) {
  co_yield std::move(load);
  *done = true;
}
}  // namespace

void CL_Tarnwick_ObjectVisible::Start() { StartCoroutine(LoadThenCheck()); }

engine::IEnumerator CL_Tarnwick_ObjectVisible::LoadThenCheck() {
  CGlobalManager* global = CGlobalManager::Instance();
  CPlayerInfo::CInventory* inventory = Inventory();
  if (global && inventory) {
    // The load runs on the global manager, so a prop that goes away does not cut it short.
    auto done = std::make_shared<bool>(false);
    engine::IEnumerator load = inventory->Load();
    engine::IEnumerator marked = LoadAndMark(std::move(load), done);
    global->StartCoroutine(std::move(marked));
    while (!*done && CGlobalManager::Instance()) co_yield nullptr;
  }
  Check();
  started_ = true;
}

void CL_Tarnwick_ObjectVisible::Update() {
  // Frames 3, 8, 13 and so on pass, since 3 + 2 = 5.
  if (started_ && (engine::Time::frameCount() + kOffset) % kEvery == 0) Check();
}

void CL_Tarnwick_ObjectVisible::Check() {
  engine::GameObject* prop = VisbleWhenItemExist.Get();
  if (!prop) return;
  const CPlayerInfo::CInventory* inventory = Inventory();
  // Hidden is the default, which covers an inventory that is absent or not loaded and an item
  // without an entry.
  bool show = false;
  if (inventory && inventory->IsLoaded())
    if (auto item = inventory->GetAItemByItemId(itemId, itemType, CPlayerInfo::CInventory::EInventoryType::REGULAR))
      show = item->Quantity > 0;
  prop->SetActive(show);
}
