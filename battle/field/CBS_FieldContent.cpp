/*
 * Checks a packed object tree without building it, working on component prototypes and node
 * indices. Check() goes through the nodes in order, has a field marker's data check itself, and
 * hands a manager to CheckManager(), which follows its binding to the field and tests each
 * formation set against the field's boxes or the markers below the manager. The first failure ends
 * the check and is returned as text that starts with the object's path.
 */
#include "battle/field/CBS_FieldContent.h"

#include "battle/field/CBS_Manager.h"
#include "engine/assets/ObjectTemplate.h"

namespace {

using Nodes = std::vector<engine::ObjectTemplate::Node>;

// Climbs from the node to its root, where parent is negative, putting each name in front: C below
// B below A gives "A/B/C".
std::string NodePath(const Nodes& nodes, int32_t index) {
  std::string path;
  for (int32_t i = index; i >= 0; i = nodes[static_cast<size_t>(i)].parent)
    path = nodes[static_cast<size_t>(i)].name + (path.empty() ? "" : "/" + path);
  return path;
}

// The node below from at the path of names, as Transform::Find walks it; -1 when there is none.
int32_t FindBelow(const Nodes& nodes, int32_t from, const std::string& path) {
  // For "Row/E0" the first pass finds the child Row and moves there; the second starts at
  // character 4 and returns E0.
  int32_t at = from;
  size_t start = 0;
  while (true) {
    const size_t slash = path.find('/', start);
    const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    int32_t next = -1;
    // Relies on children being stored after their parent. Of several children with the same name,
    // the first is taken.
    for (size_t i = static_cast<size_t>(at) + 1; i < nodes.size(); ++i)
      if (nodes[i].parent == at && nodes[i].name == part) {
        next = static_cast<int32_t>(i);
        break;
      }
    if (next < 0 || slash == std::string::npos) return next;
    at = next;
    start = slash + 1;
  }
}

// The first component that is a T or derives from it; the pointer is borrowed from the node's
// prototype.
template <class T>
const T* ComponentOf(const engine::ObjectTemplate::Node& node) {
  for (const auto& c : node.components)
    if (const T* t = dynamic_cast<const T*>(c.prototype.get())) return t;
  return nullptr;
}

std::string CheckManager(const Nodes& nodes, int32_t index, const engine::ObjectTemplate::ComponentEntry& entry) {
  using Mode = CB_FormationSet::EFormationSetMode;
  // The cast holds because Check() calls this only after a dynamic_cast to CBS_Manager succeeded
  // on the same prototype.
  const auto& manager = static_cast<const CBS_Manager&>(*entry.prototype);
  const CBS_FieldMarker* marker = nullptr;
  // The reference is read from the entry's bindings, which give the field's name and the index of
  // the target node.
  for (const auto& b : entry.bindings)
    if (b.field == "m_fieldMarker") marker = ComponentOf<CBS_FieldMarker>(nodes[static_cast<size_t>(b.target)]);
  if (!marker || !marker->fieldData) return "CBS_Manager.m_fieldMarker: no field marker with a field";
  const CBS_FieldData& field = *marker->fieldData;
  // Only boxes are searched, so a circle of the same name does not satisfy a FieldData set.
  auto box = [&](const std::string& id) {
    for (const auto& a : field.m_area_OBB)
      if (a && a->Id && *a->Id == id) return true;
    return false;
  };
  for (size_t i = 0; i < manager.Formation.size(); ++i) {
    const auto& set = manager.Formation[i];
    // The name is added only when the set exists, as the null test comes on the next line and
    // needs this text too.
    const std::string where = "CBS_Manager.Formation[" + std::to_string(i) + "]" + (set ? " \"" + set->Name + "\"" : "");
    if (!set) return where + ": an empty formation set";
    switch (set->FormationSetMode) {
      case Mode::Markers:
        if (set->UnitMarkerPaths.empty()) return where + ": a formation set without markers";
        for (const auto& path : set->UnitMarkerPaths) {
          // Paths start below the manager's own node, not at the root of the tree.
          const int32_t at = FindBelow(nodes, index, path);
          if (at < 0 || !ComponentOf<CBS_Marker>(nodes[static_cast<size_t>(at)]))
            return where + ": no unit marker at \"" + path + "\"";
        }
        break;
      case Mode::FieldData:
        if (!box(set->FieldDataId)) return where + ": the field has no box \"" + set->FieldDataId + "\"";
        break;
      default:
        return where + ": a stored formation set takes its markers or a box of the field";
    }
  }
  // Needed only when there are no sets at all; a PLAYER_SP circle does not count.
  if (manager.Formation.empty()) {
    bool spawn = false;
    for (const auto& a : field.m_area_OBB)
      spawn = spawn || (a && a->AreaUsage == CBS_FieldAreaData::EAreaUsage::PLAYER_SP);
    if (!spawn) return "CBS_Manager.Formation: no formation set and no PLAYER_SP box to place units on";
  }
  return {};
}

}  // namespace

std::string CBS_FieldContent::Check(const engine::ObjectTemplate& tree) {
  const Nodes& nodes = tree.nodes();
  for (size_t i = 0; i < nodes.size(); ++i)
    for (const auto& entry : nodes[i].components) {
      std::string error;
      if (const auto* marker = dynamic_cast<const CBS_FieldMarker*>(entry.prototype.get())) {
        error = marker->fieldData ? marker->fieldData->Check() : "no fieldData";
        if (!error.empty()) error = "CBS_FieldMarker.fieldData: " + error;
      } else if (dynamic_cast<const CBS_Manager*>(entry.prototype.get())) {
        error = CheckManager(nodes, static_cast<int32_t>(i), entry);
      }
      // The error stays empty for components of other types, so they pass unchecked.
      if (!error.empty()) return NodePath(nodes, static_cast<int32_t>(i)) + ": " + error;
    }
  return {};
}
