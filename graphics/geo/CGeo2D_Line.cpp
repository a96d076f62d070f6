/*
 * Builds a rectangular frame from four separate quads and keeps it in step with its size and
 * colour. Init stores the settings and puts a new mesh in the filter; the size setters store their
 * value and go through Resize, which rewrites only the positions when a frame mesh is already
 * there. Positions, texture coordinates and triangles are matched by index, so their tables must
 * change together.
 */
#include "graphics/geo/CGeo2D_Line.h"

#include <cmath>
#include <memory>

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"

CLIENT_REGISTER_COMPONENT(CGeo2D_Line);

namespace {
// Four entries per bar, in the order near, left, right, far. Bars share no vertices, because
// corners at the same place need different texture coordinates.
const std::vector<engine::Vector2> kUV = {{1, 0},       {0, 0},       {1, 0.24f},    {0, 0.24f},
                                          {0, 0.26f},   {0.5f, 0.26f}, {0, 0.74f},   {0.5f, 0.74f},
                                          {0.5f, 0.26f}, {1, 0.26f},   {0.5f, 0.74f}, {1, 0.74f},
                                          {1, 0.76f},   {0, 0.76f},   {1, 1},        {0, 1}};
// All eight triangles wind the same way. The far bar starts at 13 because its vertices run from -x
// to +x, opposite to the near bar.
const std::vector<int32_t> kTriangles = {0, 1, 3,  0,  3,  2,  4,  6,  5,  5,  6,  7,
                                         8, 10, 9, 9, 10, 11, 13, 12, 14, 13, 14, 15};
}  // namespace

void CGeo2D_Line::setSize(std::vector<engine::Vector3>& p) const {
  const float w = _width * 0.5f, h = _height, t = _thickness, t2 = _thickness2;
  p = {{w, 0, 0},          {-w, 0, 0},          {w, 0, t2},      {-w, 0, t2},       {-w, 0, t2},     {-w + t, 0, t2},
       {-w, 0, h - t2},    {-w + t, 0, h - t2}, {w - t, 0, t2},  {w, 0, t2},        {w - t, 0, h - t2}, {w, 0, h - t2},
       {-w, 0, h - t2},    {w, 0, h - t2},      {-w, 0, h},      {w, 0, h}};
}

void CGeo2D_Line::Init(float width, float height, float thickness, float thickness2, engine::Color color) {
  _width = _widthOld = width;
  _height = _heightOld = height;
  _thickness = _thicknessOld = thickness;
  _thickness2 = _thickness2Old = thickness2;
  _color = _colorOld = color;
  engine::MeshFilter* filter = Filter();
  if (!filter) return;
  auto mesh = std::make_shared<engine::Mesh>();
  std::vector<engine::Vector3> positions;
  setSize(positions);
  // A copy, since the atlas remapping rewrites the coordinates and the table serves every frame.
  std::vector<engine::Vector2> uv = kUV;
  overrideDefaultUVToAtlaUVIfNeeded(uv);
  mesh->SetVertices(positions);
  mesh->SetUVs(uv);
  mesh->SetTriangles(kTriangles);
  mesh->SetColors(std::vector<engine::Color>(positions.size(), color));
  filter->mesh = std::move(mesh);
}

void CGeo2D_Line::Resize(float& old, float value) {
  if (readOnly) return;
  if (std::fabs(old - value) < threshold) return;
  // Moved on only when the mesh follows, so small steps add up: from 1.0, a step to 1.01 is
  // skipped and one to 1.03 is applied.
  old = value;
  engine::MeshFilter* filter = Filter();
  // Anything but a 16-vertex mesh is not this frame, so its triangles and colours cannot be
  // reused.
  if (!filter || !filter->mesh || filter->mesh->vertices().size() != 16) {
    Init(_width, _height, _thickness, _thickness2, _color);
    return;
  }
  std::vector<engine::Vector3> positions;
  setSize(positions);
  filter->mesh->SetVertices(positions);
}

void CGeo2D_Line::m_width(float value) {
  _width = value;
  Resize(_widthOld, value);
}
void CGeo2D_Line::m_height(float value) {
  _height = value;
  Resize(_heightOld, value);
}
void CGeo2D_Line::m_thickness(float value) {
  _thickness = value;
  Resize(_thicknessOld, value);
}
void CGeo2D_Line::m_thickness2(float value) {
  _thickness2 = value;
  Resize(_thickness2Old, value);
}

void CGeo2D_Line::m_color(engine::Color value) {
  if (SameColor(value, _colorOld)) return;
  _color = _colorOld = value;
  Init(_width, _height, _thickness, _thickness2, value);
}

void CGeo2D_Line::Start() {
  Init(_width, _height, _thickness, _thickness2, _color);
  // The setters are plain calls and still work on the disabled component.
  enabled(false);
}
