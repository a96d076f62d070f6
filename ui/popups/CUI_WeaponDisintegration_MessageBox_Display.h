#pragma once
// What disintegrating a weapon gives: the item's icon with the count, and a sentence naming the
// weapon, the count and the item.
#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "ui/popups/IUI_MessageBox_Display.h"

namespace engine {
class Text;
}
class CItemView;

class CUI_WeaponDisintegration_MessageBox_Display : public engine::MonoBehaviour, public IUI_MessageBox_Display {
 public:
  engine::Ref<CItemView> ItemView;
  engine::Ref<engine::Text> Description;

  void SetUp(const std::string& weaponName, const std::string& itemId, int32_t count);
  void SetParent(engine::Transform* parent) override;
  void Show(bool show, bool animate) override;
};
