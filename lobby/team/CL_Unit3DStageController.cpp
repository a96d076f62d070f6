/*
 * Switches the objects of a unit's pedestal so that one rarity look and at most one class emblem
 * are active. SetVisualForUnit settles whether the class has an emblem and hands over to
 * SetVisual, which does all the switching.
 */
#include "lobby/team/CL_Unit3DStageController.h"

#include "core/text/CompositeFormat.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"

CLIENT_REGISTER_COMPONENT(CL_Unit3DStageController);

void CL_Unit3DStageController::SetVisual(int32_t rarity, bool shouldShowClassIcon, const std::string& className) {
  // A rarity outside 3 to 5 returns before anything is switched, so the pedestal keeps its
  // previous look.
  if (rarity < 3 || rarity > 5) {
    engine::Debug::LogError(CompositeFormat::Format("rarity expect value = 3~5, but input is {0}, abort call", rarity));
    return;
  }
  auto set = [](const engine::Ref<engine::GameObject>& ref, bool active) {
    if (engine::GameObject* go = ref.Get()) go->SetActive(active);
  };
  set(stage3Star, rarity == 3);
  set(stage4Star, rarity == 4);
  set(stage5Star, rarity == 5);
  // The rarity look has already changed here; a refused class name leaves the emblems as the last
  // call set them.
  if (shouldShowClassIcon && !HasClassIcon(className)) {
    engine::Debug::LogError("className expect value = Sword/Bow/Book/Wand, but input is " + className + ", abort call");
    return;
  }
  struct Emblem {
    const engine::Ref<engine::GameObject>* icon;
    const char* cls;
    int32_t rarity;
  };
  const Emblem emblems[] = {
      {&classIconBook3Star, BOOK_STRING, 3},  {&classIconBow3Star, BOW_STRING, 3},  {&classIconSword3Star, SWORD_STRING, 3},
      {&classIconWand3Star, WAND_STRING, 3},  {&classIconBook4Star, BOOK_STRING, 4}, {&classIconBow4Star, BOW_STRING, 4},
      {&classIconSword4Star, SWORD_STRING, 4}, {&classIconWand4Star, WAND_STRING, 4}, {&classIconBook5Star, BOOK_STRING, 5},
      {&classIconBow5Star, BOW_STRING, 5},    {&classIconSword5Star, SWORD_STRING, 5}, {&classIconWand5Star, WAND_STRING, 5}};
  // Each emblem is set, not just the match, so one left from an earlier call goes dark: rarity 4
  // with "Bow" leaves classIconBow4Star active alone.
  for (const Emblem& e : emblems) set(*e.icon, shouldShowClassIcon && className == e.cls && rarity == e.rarity);
}

bool CL_Unit3DStageController::HasClassIcon(const std::string& className) {
  return className == BOOK_STRING || className == SWORD_STRING || className == BOW_STRING || className == WAND_STRING;
}

void CL_Unit3DStageController::SetVisualForUnit(int32_t rarity, const std::string& className) {
  SetVisual(rarity, HasClassIcon(className), className);
}
