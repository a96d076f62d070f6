/*
 * Turns a text's glyph quads or a graphic's rectangle into vertices, then hands the same list to
 * each enabled effect in turn, so a later effect works on what the earlier ones left.
 */
#include "engine/ui/MeshEffect.h"

#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace engine {

std::vector<UIVertex> BuildTextMesh(Text& text) { return BuildTextMesh(text, text.cachedTextGenerator()); }

std::vector<UIVertex> BuildTextMesh(Text& text, const TextGenerator& gen) {
  std::vector<UIVertex> vertices;
  vertices.reserve(gen.quads().size() * 6);
  for (const GlyphQuad& q : gen.quads()) {
    const Vector3 tl{q[0].x, q[0].y, 0}, tr{q[1].x, q[1].y, 0}, br{q[2].x, q[2].y, 0}, bl{q[3].x, q[3].y, 0};
    // Two corners are repeated to form two triangles, so before effects run character i starts at
    // vertex 6 * i: character 2 has vertices 12 to 17.
    for (const Vector3& p : {tl, tr, br, br, bl, tl}) vertices.push_back(UIVertex{p});
  }
  if (GameObject* go = text.gameObject())
    for (BaseMeshEffect* effect : go->GetComponents<BaseMeshEffect>())
      if (effect->enabled()) effect->ModifyMesh(vertices);
  return vertices;
}

std::vector<UIVertex> BuildQuadMesh(Graphic& graphic) {
  GameObject* go = graphic.gameObject();
  auto* rt = go ? dynamic_cast<RectTransform*>(go->transform()) : nullptr;
  if (!rt) return {};
  // The enabled effects are chosen before the first one runs, whereas BuildTextMesh checks each
  // just before its turn.
  std::vector<BaseMeshEffect*> effects;
  for (BaseMeshEffect* effect : go->GetComponents<BaseMeshEffect>())
    if (effect->enabled()) effects.push_back(effect);
  if (effects.empty()) return {};
  const Rect r = rt->rect();
  std::vector<UIVertex> vertices = {UIVertex{{r.xMin(), r.yMin(), 0}}, UIVertex{{r.xMin(), r.yMax(), 0}},
                                    UIVertex{{r.xMax(), r.yMax(), 0}}, UIVertex{{r.xMax(), r.yMin(), 0}}};
  for (BaseMeshEffect* effect : effects) effect->ModifyMesh(vertices);
  return vertices;
}

}  // namespace engine
