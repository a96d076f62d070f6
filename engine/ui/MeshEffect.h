#pragma once
// The mesh of a UI text and the effects that change it before it is drawn. A text's mesh has six
// vertices per character, in character order (two triangles: top left, top right, bottom right;
// bottom right, bottom left, top left), in canvas pixels around the text's pivot; characters
// without a glyph have a quad of zero width. Effects are components on the text's object, run in
// their order on the object.
#include <vector>

#include "engine/base/Math.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Text;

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

}  // namespace engine
