#include "ui/views/CClassIcon.h"

void CClassIcon::SetClassIcon(const std::string& className) {
  const std::pair<const engine::Ref<engine::GameObject>*, const char*> icons[] = {
      {&Sword, "Sword"}, {&Bow, "Bow"}, {&Book, "Book"}, {&Wand, "Wand"}, {&Any, "Any"}};
  for (const auto& [icon, name] : icons)
    if (engine::GameObject* go = icon->Get()) go->SetActive(className == name);
}
