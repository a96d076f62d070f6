#pragma once
// The one scene manager of a battle scene: its field marker, its named formation sets and the
// object that draws the blocked areas. The battle's collision test asks its location tests.
#include <memory>
#include <string>
#include <vector>

#include "battle/field/CB_FormationSet.h"
#include "battle/field/CBS_FieldMarker.h"
#include "core/base/CSingleton.h"

class CBS_Manager : public CSingleton<CBS_Manager> {
 public:
  engine::Ref<CBS_FieldMarker> m_fieldMarker;
  std::vector<std::shared_ptr<CB_FormationSet>> Formation;
  engine::Ref<engine::GameObject> BlockDisplay;

  CBS_Manager() = default;
  // A copy (a template's instance) has sets of its own: a set keeps the area it is given.
  CBS_Manager(const CBS_Manager& o);
  CBS_Manager& operator=(const CBS_Manager&) = delete;

  // Binds the formation sets' unit markers and gives every set the field marker.
  void Awake() override;
  // Hides the block display when play starts (the client has no editor: always).
  void Start() override;

  // The field marker's answers; without a field marker nothing is available.
  bool LocationAvailable(CGridVector location, CGridUnit radius);
  bool UnitPassingLocationAvaliable(CGridVector point1, CGridVector point2);
  bool ProjectilePassingLocationAvaliable(CGridVector point1, CGridVector point2);

  void ShowBlockDisplay(bool show);

  // The set of that name; else a new set on the PLAYER_SP box of that name or on the field's
  // first PLAYER_SP box; else the first set; none when there is nothing to place units on.
  std::shared_ptr<CB_FormationSet> GetFormationSet(const std::string& name);

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CBS_Manager, m_fieldMarker), CLIENT_FIELD(CBS_Manager, Formation),
                      CLIENT_FIELD(CBS_Manager, BlockDisplay)};
  }
};
