#pragma once
// The mesh of a UI element and the effects that change it before it is drawn. A text's mesh has six
// vertices per character, in character order (two triangles: top left, top right, bottom right;
// bottom right, bottom left, top left), in canvas pixels around the text's pivot; characters
// without a glyph have a quad of zero width. Any other element's mesh is its rectangle, four
// vertices (bottom left, top left, top right, bottom right) around its pivot. Effects are
// components on the element's object, run in their order on the object.
#include <vector>

#include "engine/base/Math.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Graphic;
class Text;
class TextGenerator;

struct UIVertex {
  Vector3 position;
  // Multiplied into the colour the element draws with; the painter takes a glyph's mean.
  Color32 color{255, 255, 255, 255};
};

class BaseMeshEffect : public MonoBehaviour {
 public:
  virtual void ModifyMesh(std::vector<UIVertex>& vertices) = 0;
};

// The text's mesh with the enabled effects on its object applied.
std::vector<UIVertex> BuildTextMesh(Text& text);
// The same for a layout of the text other than its cached one (laid out at another scale).
std::vector<UIVertex> BuildTextMesh(Text& text, const TextGenerator& gen);
// The rectangle mesh of an element that is not a text, with the enabled effects on its object
// applied; empty when its object has no enabled effect (the element draws in its own colour).
std::vector<UIVertex> BuildQuadMesh(Graphic& graphic);

}  // namespace engine
