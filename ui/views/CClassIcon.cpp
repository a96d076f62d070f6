#include "ui/views/CClassIcon.h"

#include <algorithm>

#include "data/CB_UnitData.h"
#include "data/CB_Database_UnitData.h"
#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CClassIcon);

void CClassIcon::SetClassIcon(const std::string& className) {
  const std::pair<const engine::Ref<engine::GameObject>*, const char*> icons[] = {
      {&Sword, "Sword"}, {&Bow, "Bow"}, {&Book, "Book"}, {&Wand, "Wand"}, {&Any, "Any"}};
  for (const auto& [icon, name] : icons)
    if (engine::GameObject* go = icon->Get()) go->SetActive(className == name);
}

void CClassIcon::SetClassIcon(const CB_UnitData& unit) { ShowClasses(unit.m_class); }
void CClassIcon::SetClassIcon(const CB_Database_UnitData& unit) { ShowClasses(unit.m_class); }

void CClassIcon::ShowClasses(const std::vector<std::string>& classes) {
  const std::pair<const engine::Ref<engine::GameObject>*, const char*> icons[] = {
      {&Sword, "Sword"}, {&Bow, "Bow"}, {&Book, "Book"}, {&Wand, "Wand"}, {&Any, "Any"}};
  for (const auto& [icon, name] : icons)
    if (engine::GameObject* go = icon->Get())
      go->SetActive(std::find(classes.begin(), classes.end(), name) != classes.end());
}
