#pragma once
// One weapon-class icon on a shield of scene sprites, with a rarity board of 3, 4 or 5 stars.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/SpriteRenderer.h"

class CClassShield : public engine::Cloneable<CClassShield, engine::MonoBehaviour> {
 public:
  static constexpr int32_t CLASS_ICON_BOOK = 0;
  static constexpr int32_t CLASS_ICON_BOW = 1;
  static constexpr int32_t CLASS_ICON_SWORD = 2;
  static constexpr int32_t CLASS_ICON_WAND = 3;
  // Class name to the index of its icon in ClassIcon.
  static const std::unordered_map<std::string, int32_t>& nameIndexMap();

  engine::Ref<engine::SpriteRenderer> Base;
  // In the index order above.
  std::vector<engine::Ref<engine::SpriteRenderer>> ClassIcon;
  engine::Ref<engine::GameObject> Rarity3Broad;
  engine::Ref<engine::GameObject> Rarity4Broad;
  engine::Ref<engine::GameObject> Rarity5Broad;

  static constexpr auto Fields() {
    using C = CClassShield;
    return record::FieldList{CLIENT_FIELD(C, Base), CLIENT_FIELD(C, ClassIcon), CLIENT_FIELD(C, Rarity3Broad),
                      CLIENT_FIELD(C, Rarity4Broad), CLIENT_FIELD(C, Rarity5Broad)};
  }

  // Shows only the icon of that class; an empty or unknown name hides every icon.
  void Set(const std::string& className);
  // The shield and every class icon take the colour.
  void SetColor(engine::Color color);
  // Shows the board of 3, 4 or 5 stars; any other value shows none.
  void SetRarityBoard(int32_t rarity);
};
