/*
 * Answers whether a binding belongs to a control scheme, and translates composite and part names
 * into the enums that evaluation switches on.
 */
#include "engine/input/InputBinding.h"

#include <utility>

#include "engine/input/IgnoreCase.h"

namespace engine {

bool InputBinding::HasGroup(std::string_view group) const {
  std::string_view rest = groups;
  // For "Gamepad;Touch" and the group "Touch", the first cut is 7 and "Gamepad" fails; the rest,
  // "Touch", has no separator and is compared whole. Names must match exactly, including case and
  // spaces, and empty groups match nothing.
  while (!rest.empty()) {
    size_t cut = rest.find(';');
    std::string_view one = rest.substr(0, cut);
    if (one == group) return true;
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
  return false;
}

InputBinding::CompositeKind InputBinding::KindOf(std::string_view composite) {
  if (detail::EqualsIgnoreCase(composite, "2DVector")) return CompositeKind::Vector2D;
  if (detail::EqualsIgnoreCase(composite, "1DAxis")) return CompositeKind::Axis1D;
  return CompositeKind::Other;
}

InputBinding::CompositePart InputBinding::PartOf(std::string_view part) {
  static constexpr std::pair<std::string_view, CompositePart> kParts[] = {
      {"up", CompositePart::Up},       {"down", CompositePart::Down},         {"left", CompositePart::Left},
      {"right", CompositePart::Right}, {"negative", CompositePart::Negative}, {"positive", CompositePart::Positive}};
  for (const auto& [name, value] : kParts)
    if (detail::EqualsIgnoreCase(part, name)) return value;
  return CompositePart::None;
}

}  // namespace engine
