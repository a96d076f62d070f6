#pragma once
// One binding of an action: a control path, its override, its control schemes, and its place in a
// composite.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct InputBinding {
  std::string id;
  // The part name of a composite part ("up", "negative"), or the composite kind of a head.
  std::string name;
  std::string path;
  // Replaces the path while set; an empty override switches the binding off.
  std::optional<std::string> overridePath;
  // Control schemes, separated by ';'.
  std::string groups;
  bool isComposite = false;
  bool isPartOfComposite = false;

  // What a composite head computes and which input a part feeds, read from the names (without
  // case) once, when the binding is added, so that evaluation compares no texts.
  enum class CompositeKind : int32_t { None = 0, Vector2D = 1, Axis1D = 2, Other = 3 };
  enum class CompositePart : int32_t { None = 0, Up, Down, Left, Right, Negative, Positive };
  CompositeKind compositeKind = CompositeKind::None;
  CompositePart compositePart = CompositePart::None;
  // "2DVector", "1DAxis"; any other name computes the strongest part.
  static CompositeKind KindOf(std::string_view composite);
  // "up", "down", "left", "right", "negative", "positive"; any other name feeds nothing.
  static CompositePart PartOf(std::string_view part);

  const std::string& effectivePath() const { return overridePath ? *overridePath : path; }
  bool HasGroup(std::string_view group) const;
};

}  // namespace engine
