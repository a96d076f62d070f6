#pragma once
// The weapon-class icons of a unit (sword, bow, book, wand, or "any"): shows the icon of a class
// name, or the icons of every class of a unit; names compare exactly.
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"

class CB_Database_UnitData;
class CB_UnitData;

class CClassIcon : public engine::Cloneable<CClassIcon, engine::MonoBehaviour> {
 public:
  engine::Ref<engine::GameObject> Sword;
  engine::Ref<engine::GameObject> Bow;
  engine::Ref<engine::GameObject> Book;
  engine::Ref<engine::GameObject> Wand;
  // May be missing: the name "Any" then shows nothing.
  engine::Ref<engine::GameObject> Any;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CClassIcon, Sword), CLIENT_FIELD(CClassIcon, Bow), CLIENT_FIELD(CClassIcon, Book),
                      CLIENT_FIELD(CClassIcon, Wand), CLIENT_FIELD(CClassIcon, Any)};
  }

  // Shows at most one icon: the one whose name equals `className`.
  void SetClassIcon(const std::string& className);
  // Shows the icon of each class the unit has ("Any" only when that icon exists): a unit of
  // several classes shows several icons.
  void SetClassIcon(const CB_UnitData& unit);
  void SetClassIcon(const CB_Database_UnitData& unit);

 private:
  void ShowClasses(const std::vector<std::string>& classes);
};
