#pragma once
// The weapon-class icons of a unit (sword, bow, book, wand, or "any", and the other classes of the
// design data: staff, spear, shield, dagger): shows the icon of a class name, or the icons of every
// class of a unit; names compare exactly.
//
// Each icon is a class emblem: an icon object that carries an atlas sprite assigner without an
// atlas cache takes its sprite from the common atlas when it is shown.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"

class CB_Database_UnitData;
class CB_UnitData;
class CUI_SpriteAtlasCache;

class CClassIcon : public engine::Cloneable<CClassIcon, engine::MonoBehaviour> {
 public:
  engine::Ref<engine::GameObject> Sword;
  engine::Ref<engine::GameObject> Bow;
  engine::Ref<engine::GameObject> Book;
  engine::Ref<engine::GameObject> Wand;
  // May be missing: the name "Any" then shows nothing.
  engine::Ref<engine::GameObject> Any;
  // The design data's further classes; each may be missing, as Any may.
  engine::Ref<engine::GameObject> Staff;
  engine::Ref<engine::GameObject> Spear;
  engine::Ref<engine::GameObject> Shield;
  engine::Ref<engine::GameObject> Dagger;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CClassIcon, Sword), CLIENT_FIELD(CClassIcon, Bow),    CLIENT_FIELD(CClassIcon, Book),
                             CLIENT_FIELD(CClassIcon, Wand),  CLIENT_FIELD(CClassIcon, Any),    CLIENT_FIELD(CClassIcon, Staff),
                             CLIENT_FIELD(CClassIcon, Spear), CLIENT_FIELD(CClassIcon, Shield), CLIENT_FIELD(CClassIcon, Dagger)};
  }

  // The class names that have an icon field, in field order.
  static const std::vector<std::string>& ClassNames();
  // The sprite of a class's emblem ("UI_ClassIcon_" and the class name).
  static std::string EmblemSprite(const std::string& className);

  // Shows at most one icon: the one whose name equals `className`.
  void SetClassIcon(const std::string& className);
  // Shows the icon of each class the unit has ("Any" only when that icon exists): a unit of
  // several classes shows several icons.
  void SetClassIcon(const CB_UnitData& unit);
  void SetClassIcon(const CB_Database_UnitData& unit);

 private:
  void ShowClasses(const std::vector<std::string>& classes);
  // An icon left unset is the child object of its class's name, when there is one.
  engine::GameObject* Icon(engine::Ref<engine::GameObject>& ref, const std::string& name);
  // Puts the emblem on a shown icon whose sprite assigner has no cache of its own.
  void ShowEmblem(engine::GameObject& icon);

  std::shared_ptr<CUI_SpriteAtlasCache> emblems_;
};
