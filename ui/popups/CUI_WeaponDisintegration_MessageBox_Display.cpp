/*
 * Fills and places a message box's body: SetUp hands the item and count to the view and formats
 * the localised sentence, SetParent puts the object at its parent's origin, unrotated and
 * unscaled, and Show switches it on or off.
 */
#include "ui/popups/CUI_WeaponDisintegration_MessageBox_Display.h"

#include <array>

#include "core/text/CompositeFormat.h"
#include "data/CDatabase.h"
#include "data/CItemData.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "data/CLocalizationManager.h"
#include "ui/views/CItemView.h"

void CUI_WeaponDisintegration_MessageBox_Display::SetUp(const std::string& weaponName, const std::string& itemId,
                                                        int32_t count) {
  if (CItemView* view = ItemView.Get()) {
    view->Set(itemId);
    view->SetText(std::to_string(count));
  }
  if (!Description) return;
  std::shared_ptr<CItemData> item = CDatabase::Item().GetData(itemId);
  // An item id the table lacks gives an empty name, so the sentence still appears.
  const std::array<CompositeFormat::Value, 3> args{weaponName, count, item ? item->m_name() : std::string()};
  std::string text = CompositeFormat::FormatLenient(
      CLocalizationManager::GetString({"WeaponInventory", "WeaponDisintegration", "Desc"}), args);
  // Each "<br>" becomes a line break, and the search resumes from that spot rather than from the
  // start.
  for (size_t at = text.find("<br>"); at != std::string::npos; at = text.find("<br>", at)) text.replace(at, 4, "\n");
  Description->text(text);
}

void CUI_WeaponDisintegration_MessageBox_Display::SetParent(engine::Transform* parent) {
  transform()->SetParent(parent, false);
  transform()->localPosition({0.0f, 0.0f, 0.0f});
  transform()->localRotation(engine::Quaternion::identity());
  transform()->localScale({1.0f, 1.0f, 1.0f});
}

void CUI_WeaponDisintegration_MessageBox_Display::Show(bool show, bool) {
  if (gameObject()) gameObject()->SetActive(show);
}
