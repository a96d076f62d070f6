#pragma once
// The pedestal under a unit's 3D model: one look per rarity 3, 4 and 5, and an optional class
// emblem of that rarity.
#include <cstdint>
#include <string>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"

class CL_Unit3DStageController : public engine::MonoBehaviour {
 public:
  static constexpr const char* BOOK_STRING = "Book";
  static constexpr const char* BOW_STRING = "Bow";
  static constexpr const char* SWORD_STRING = "Sword";
  static constexpr const char* WAND_STRING = "Wand";

  engine::Ref<engine::GameObject> stage3Star, stage4Star, stage5Star;
  engine::Ref<engine::GameObject> classIconBook3Star, classIconBow3Star, classIconSword3Star, classIconWand3Star;
  engine::Ref<engine::GameObject> classIconBook4Star, classIconBow4Star, classIconSword4Star, classIconWand4Star;
  engine::Ref<engine::GameObject> classIconBook5Star, classIconBow5Star, classIconSword5Star, classIconWand5Star;

  static constexpr auto Fields() {
    using C = CL_Unit3DStageController;
    return record::FieldList{CLIENT_FIELD(C, stage3Star),          CLIENT_FIELD(C, stage4Star),         CLIENT_FIELD(C, stage5Star),
                      CLIENT_FIELD(C, classIconBook3Star),  CLIENT_FIELD(C, classIconBow3Star),  CLIENT_FIELD(C, classIconSword3Star),
                      CLIENT_FIELD(C, classIconWand3Star),  CLIENT_FIELD(C, classIconBook4Star), CLIENT_FIELD(C, classIconBow4Star),
                      CLIENT_FIELD(C, classIconSword4Star), CLIENT_FIELD(C, classIconWand4Star), CLIENT_FIELD(C, classIconBook5Star),
                      CLIENT_FIELD(C, classIconBow5Star),   CLIENT_FIELD(C, classIconSword5Star), CLIENT_FIELD(C, classIconWand5Star)};
  }

  void SetVisual(int32_t rarity, bool shouldShowClassIcon, const std::string& classNameIfShowClassIcon);
  // The stage of a unit's rarity with its class icon where the stage has one: it carries icons for
  // four classes only, and a unit of another class stands on it without one.
  void SetVisualForUnit(int32_t rarity, const std::string& className);
  static bool HasClassIcon(const std::string& className);
};
