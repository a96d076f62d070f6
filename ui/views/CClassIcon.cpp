/*
 * Turns class names into shown and hidden icon objects. The single-name overload and both unit
 * overloads reduce their input to a list of names for ShowClasses, which walks a fixed table of
 * nine names and switches each icon it finds on or off. An icon whose field is unset is searched
 * for among the children, and a hit is kept in the field.
 */
#include "ui/views/CClassIcon.h"

#include <algorithm>
#include <array>
#include <utility>

#include "data/CB_UnitData.h"
#include "data/CB_Database_UnitData.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/Transform.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"

CLIENT_REGISTER_COMPONENT(CClassIcon);

namespace {

// The atlas that holds the class emblems.
constexpr const char* kEmblemAtlas = "common";

// Hands out pointers to the fields, not copies, so that Icon can store a found child in the view
// itself.
template <class Icon>
std::array<std::pair<engine::Ref<engine::GameObject>*, const char*>, 9> Icons(Icon& icon) {
  return {{{&icon.Sword, "Sword"},
           {&icon.Bow, "Bow"},
           {&icon.Book, "Book"},
           {&icon.Wand, "Wand"},
           {&icon.Any, "Any"},
           {&icon.Staff, "Staff"},
           {&icon.Spear, "Spear"},
           {&icon.Shield, "Shield"},
           {&icon.Dagger, "Dagger"}}};
}

}  // namespace

const std::vector<std::string>& CClassIcon::ClassNames() {
  static const std::vector<std::string> names = {"Sword", "Bow", "Book", "Wand", "Any", "Staff", "Spear", "Shield", "Dagger"};
  return names;
}

std::string CClassIcon::EmblemSprite(const std::string& className) { return "UI_ClassIcon_" + className; }

engine::GameObject* CClassIcon::Icon(engine::Ref<engine::GameObject>& ref, const std::string& name) {
  // A miss leaves the field empty, so the search is repeated on the next call.
  if (!ref)
    if (engine::Transform* child = transform() ? transform()->Find(name) : nullptr) ref = engine::Ref<engine::GameObject>(child->gameObject());
  return ref.Get();
}

void CClassIcon::ShowEmblem(engine::GameObject& icon) { CUI_UGUIAtlasSpriteAssigner::ShowFromAtlas(&icon, emblems_, kEmblemAtlas); }

void CClassIcon::SetClassIcon(const std::string& className) {
  // An empty name becomes an empty list, which hides every icon found.
  ShowClasses(className.empty() ? std::vector<std::string>{} : std::vector<std::string>{className});
}

void CClassIcon::SetClassIcon(const CB_UnitData& unit) { ShowClasses(unit.m_class); }
void CClassIcon::SetClassIcon(const CB_Database_UnitData& unit) {
  ShowClasses(std::vector<std::string>(unit.m_class.begin(), unit.m_class.end()));
}

void CClassIcon::ShowClasses(const std::vector<std::string>& classes) {
  for (const auto& [ref, name] : Icons(*this)) {
    engine::GameObject* go = Icon(*ref, name);
    if (!go) continue;
    const bool shown = std::find(classes.begin(), classes.end(), name) != classes.end();
    // Hidden icons are set too: after "Bow", a call with "Sword" must switch the bow off.
    go->SetActive(shown);
    if (shown) ShowEmblem(*go);
  }
}
