/*
 * Turns a mode, a team and a size into ring, disc and frame meshes with matching materials. A
 * circle keeps one set of pieces per mode and shows one set at a time; a line reshapes a single
 * frame and a single content from the mode's config. Both find their entry at mode minus one and
 * remember the last values, so that changing one of them redraws with the others. The circle wrap
 * holds values back for a hidden twin until SetError shows it, while the line wrap passes them to
 * both twins at once. The frame mesh is built here and is refilled only when a size has moved far
 * enough.
 */
#include "battle/input/CB_ANVComponent_ActionArea.h"

#include <algorithm>
#include <cmath>

#include "battle/input/CB_ANVSupport.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"

CLIENT_REGISTER_COMPONENT(CB_ANVComponent_ActionAreaCircle);
CLIENT_REGISTER_COMPONENT(CB_ANVComponent_ActionAreaCircleWrap);
CLIENT_REGISTER_COMPONENT(CB_ANVComponent_ActionAreaLine_Frame);
CLIENT_REGISTER_COMPONENT(CB_ANVComponent_ActionAreaLine);
CLIENT_REGISTER_COMPONENT(CB_ANVComponent_ActionAreaLineWrap);

namespace {
using EMode = CB_ANVComponent_ActionAreaCircle::EMode;

// Null components are ignored, so callers can pass optional pieces straight from their references.
void ShowObject(engine::Component* c, bool show) {
  if (c && c->gameObject()) c->gameObject()->SetActive(show);
}
// A missing twin counts as inactive, so the circle wrap never calls into it.
bool Active(const engine::Component* c) { return c && c->gameObject() && c->gameObject()->activeSelf(); }
}  // namespace

// ---- circle outline ----

std::optional<EMode> CB_ANVComponent_ActionAreaCircle::ModeOf(int32_t actionTime) {
  // INSTANT, DELAY (aimed), DELAY_IN_FEILD (placed), AURA.
  switch (actionTime) {
    // Each time maps to the mode one higher, 0 to Instant (1) and 3 to Aura (4). The two preview
    // modes are never returned; a caller has to choose them itself.
    case 0: return EMode::Instant;
    case 1: return EMode::Delay_Control;
    case 2: return EMode::Delay;
    case 3: return EMode::Aura;
    default: return std::nullopt;
  }
}

void CB_ANVComponent_ActionAreaCircle::Awake() { CollectAreas(); }

void CB_ANVComponent_ActionAreaCircle::CollectAreas() {
  // Runs once: filled Areas are left alone. Set and ResetMaterial call it too, so they also work
  // before Awake.
  if (!Areas.empty()) return;
  // The longest list sets the count and shorter ones leave empty references. With six frames and
  // four contents there are six sets, the last two without content.
  const size_t n = std::max({AreaFrames.size(), AreaContents.size(), AreaAnimators.size(), AreaCenters.size()});
  Areas.resize(n);
  for (size_t i = 0; i < n; ++i) {
    AreaSet& set = Areas[i];
    if (i < AreaFrames.size()) set.m_frame = AreaFrames[i];
    if (i < AreaContents.size()) set.m_content = AreaContents[i];
    if (i < AreaAnimators.size()) set.m_animator = AreaAnimators[i];
    if (i < AreaCenters.size()) set.m_centerMeshRenderer = AreaCenters[i];
    if (CGeo2D_Cricle* f = set.m_frame.Get()) set.m_frameMeshRenderer = engine::Ref<engine::Renderer>(f->MeshRenderer());
    if (CGeo2D_Cricle* c = set.m_content.Get()) set.m_contentMeshRenderer = engine::Ref<engine::Renderer>(c->MeshRenderer());
  }
}

void CB_ANVComponent_ActionAreaCircle::Set(EMode mode, float size) {
  CollectAreas();
  _size = size;
  _mode = mode;
  // None gives -1, which matches no set: the loop then hides them all and the method returns, with
  // mode and size still remembered.
  const int32_t index = static_cast<int32_t>(mode) - 1;
  for (size_t i = 0; i < Areas.size(); ++i) {
    // The chosen set is skipped, so setting the same mode again does not switch its objects off
    // and on.
    if (static_cast<int32_t>(i) == index) continue;
    ShowObject(Areas[i].m_content.Get(), false);
    ShowObject(Areas[i].m_frame.Get(), false);
  }
  if (index < 0 || index >= static_cast<int32_t>(Areas.size())) return;
  AreaSet& set = Areas[static_cast<size_t>(index)];
  ShowObject(set.m_content.Get(), true);
  ShowObject(set.m_frame.Get(), true);
  const float t = thickness;
  // Auras draw a thin rim; every other look a band of the full thickness.
  const bool thin = mode == EMode::Aura || mode == EMode::Preview_Aura;
  // With size 2 and thickness 0.4 the ring gets radius 2.1 and band 0.4, and the disc radius 1.9.
  // The thin look gets 2.025, 0.1 and 1.975.
  const float outer = thin ? size + t / 16.0f : size + t / 4.0f;
  const float band = thin ? t / 4.0f : t;
  const float disc = thin ? size - t / 16.0f : size - t / 4.0f;
  // Only the delayed looks have an animation to start; the other modes leave the animator as it
  // is.
  if (engine::Animator* animator = set.m_animator.Get()) {
    if (mode == EMode::Delay_Control) animator->Play("Dragging");
    if (mode == EMode::Delay || mode == EMode::Preview_Delay) animator->Play("Released");
  }
  if (CGeo2D_Cricle* frame = set.m_frame.Get()) frame->Init(outer, band, 1.0f, engine::Color::white());
  // The disc passes its radius as its band as well, which fills it to the centre.
  if (CGeo2D_Cricle* content = set.m_content.Get()) content->Init(disc, disc, 1.0f, engine::Color::white());
  ResetMaterial();
}

// Redraws with the size of the last Set, or with the initial 0.1 if there was none. Repeating the
// current mode costs nothing.
void CB_ANVComponent_ActionAreaCircle::SetMode(EMode mode) {
  if (mode == _mode) return;
  _mode = mode;
  Set(mode, _size);
}

// With mode None there is nothing to paint, but the team is kept and the next Set uses it.
void CB_ANVComponent_ActionAreaCircle::SetTeam(EB_Team team) {
  if (team == _team) return;
  _team = team;
  ResetMaterial();
}

void CB_ANVComponent_ActionAreaCircle::ResetMaterial() {
  CollectAreas();
  const int32_t index = static_cast<int32_t>(_mode) - 1;
  if (_mode == EMode::None || index < 0 || index >= static_cast<int32_t>(Areas.size())) return;
  // Every team other than Player1 gets the enemy look, including NotSet, which a new outline
  // starts with.
  const MaterialSet& m = _team == EB_Team::Player1 ? FriendlyMaterialSet : EnemyMaterialSet;
  AreaSet& set = Areas[static_cast<size_t>(index)];
  engine::Renderer* frame = set.m_frameMeshRenderer.Get();
  engine::Renderer* content = set.m_contentMeshRenderer.Get();
  engine::Renderer* center = set.m_centerMeshRenderer.Get();
  switch (_mode) {
    case EMode::Instant:
      anv::AssignMaterial(frame, m.InstantMaterial);
      // The scroll offset is written together with the material, so the texture does not wait for
      // the next Update to be in phase. At 12.25 s and speed 1 the offset is 0.25.
      if (frame)
        anv::SetTextureOffset(frame->material(), {anv::Frac(engine::Time::timeSinceLevelLoad() * textureRotateSpeed), 0.0f});
      break;
    case EMode::Delay_Control:
      anv::AssignMaterial(frame, m.DelayMaterial);
      anv::AssignMaterial(content, m.DelayContentMaterial);
      anv::AssignMaterial(center, m.CenterDelayMaterial);
      break;
    case EMode::Delay:
      anv::AssignMaterial(frame, m.DelayInFieldMaterial);
      anv::AssignMaterial(content, m.DelayInFieldContentMaterial);
      anv::AssignMaterial(center, m.CenterDelayInFieldMaterial);
      break;
    case EMode::Aura:
      anv::AssignMaterial(frame, m.AuraMaterial);
      // Without a name for the aura's content, the disc keeps the material it already has.
      if (!m.AuraContentMaterial.empty()) anv::AssignMaterial(content, m.AuraContentMaterial);
      break;
    case EMode::Preview_Delay:
      anv::AssignMaterial(frame, m.DelayPreviewMaterial);
      anv::AssignMaterial(content, m.DelayPreviewContentMaterial);
      anv::AssignMaterial(center, m.CenterDelayMaterial);
      break;
    case EMode::Preview_Aura:
      anv::AssignMaterial(frame, m.AuraPreviewMaterial);
      anv::AssignMaterial(content, m.AuraPreviewContentMaterial);
      break;
    default:
      break;
  }
}

void CB_ANVComponent_ActionAreaCircle::Update() {
  if (_mode != EMode::Aura && _mode != EMode::Instant) return;
  // The turn is scaled by the frame time: at speed 30, a frame of 0.02 s adds 0.6 degrees about y,
  // whatever the frame rate.
  if (engine::Transform* t = RotateTrs.Get())
    t->localRotation(t->localRotation() * engine::Quaternion::Euler(0.0f, rotateSpeed * engine::Time::deltaTime(), 0.0f));
  // Only the instant ring scrolls its texture. Its set is the first one, since Instant is mode 1.
  if (_mode != EMode::Instant || Areas.empty()) return;
  if (engine::Renderer* frame = Areas.front().m_frameMeshRenderer.Get())
    anv::SetTextureOffset(frame->material(), {anv::Frac(engine::Time::timeSinceLevelLoad() * textureRotateSpeed), 0.0f});
}

// ---- circle wrap ----

void CB_ANVComponent_ActionAreaCircleWrap::Awake() {
  _error = false;
  ShowObject(m_actionAreaError.Get(), false);
}

void CB_ANVComponent_ActionAreaCircleWrap::Show(bool show) {
  if (gameObject()) gameObject()->SetActive(show);
}

// An active twin is redrawn at once. For a hidden one the mode and size wait in the optionals
// until SetError brings it up.
void CB_ANVComponent_ActionAreaCircleWrap::Set(EMode mode, float size) {
  CB_ANVComponent_ActionAreaCircle* normal = m_actionAreaNormal.Get();
  CB_ANVComponent_ActionAreaCircle* error = m_actionAreaError.Get();
  if (Active(normal)) {
    normal->Set(mode, size);
  } else {
    _modeN = mode;
    _sizeN = size;
  }
  if (Active(error)) error->Set(mode, size);
  _modeE = mode;
  _sizeE = size;
}

// A waiting mode can come without a size; SetError then lets the twin keep its own.
void CB_ANVComponent_ActionAreaCircleWrap::SetMode(EMode mode) {
  CB_ANVComponent_ActionAreaCircle* normal = m_actionAreaNormal.Get();
  CB_ANVComponent_ActionAreaCircle* error = m_actionAreaError.Get();
  if (Active(normal)) normal->SetMode(mode); else _modeN = mode;
  if (Active(error)) error->SetMode(mode); else _modeE = mode;
}

void CB_ANVComponent_ActionAreaCircleWrap::SetTeam(EB_Team team) {
  CB_ANVComponent_ActionAreaCircle* normal = m_actionAreaNormal.Get();
  CB_ANVComponent_ActionAreaCircle* error = m_actionAreaError.Get();
  if (Active(normal)) normal->SetTeam(team); else _teamN = team;
  if (Active(error)) error->SetTeam(team); else _teamE = team;
}

void CB_ANVComponent_ActionAreaCircleWrap::SetError(bool error) {
  CB_ANVComponent_ActionAreaCircle* twins[2] = {m_actionAreaNormal.Get(), m_actionAreaError.Get()};
  // Visibility is switched first, because the hand-over below serves only the twin that is active
  // by then.
  ShowObject(twins[0], !error);
  ShowObject(twins[1], error);
  // Waiting values are handed over only when the error state changes; a repeated call just
  // confirms which twin is visible.
  if (error == _error) return;
  _error = error;
  struct Pending {
    std::optional<EB_Team>* team;
    std::optional<EMode>* mode;
    std::optional<float>* size;
  } pending[2] = {{&_teamN, &_modeN, &_sizeN}, {&_teamE, &_modeE, &_sizeE}};
  for (int32_t i = 0; i < 2; ++i) {
    CB_ANVComponent_ActionAreaCircle* twin = twins[i];
    if (!Active(twin)) continue;
    Pending& p = pending[i];
    // The team goes first, so that the Set below already picks that team's materials.
    if (*p.team) {
      if (**p.team != twin->Team()) twin->SetTeam(**p.team);
      p.team->reset();
    }
    if (*p.mode) {
      // If Set(Delay, 3) arrived while the normal twin was hidden, leaving the error state calls
      // Set(Delay, 3) on it here, and the optionals are then emptied so that it happens once.
      if (*p.size) twin->Set(**p.mode, **p.size);
      else twin->SetMode(**p.mode);
      p.mode->reset();
      p.size->reset();
    }
  }
}

// Answers from the normal twin, even while the error twin is the visible one.
CB_ANVComponent_ActionAreaCircleWrap::EMode CB_ANVComponent_ActionAreaCircleWrap::GetMode() const {
  const CB_ANVComponent_ActionAreaCircle* normal = m_actionAreaNormal.Get();
  return normal ? normal->Mode() : EMode::None;
}

// ---- line frame ----

const std::vector<int32_t> CB_ANVComponent_ActionAreaLine_Frame::tri = {0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5, 4, 6, 5,
                                                                        5, 6, 7, 9, 7, 6, 9, 6, 8, 1, 11, 10, 1, 10, 0};

// Lays out twelve vertices in pairs, the even one on the outer edge and the odd one on the inner:
// near left, far left, far right, near right, then the middle of the near edge twice. That middle
// is doubled because the texture begins there at u = 0 and ends there at u = 1, which one vertex
// cannot hold. The triangle list joins the pairs into five quads, two of them sharing the near
// edge.
void CB_ANVComponent_ActionAreaLine_Frame::FillVertices() {
  const float W = _width, L = _length, T = _thickness;
  const float P = 4.0f * W + 2.0f * L;
  if (vertices.size() != 12) {
    vertices.assign(12, {});
    uv.assign(12, {});
    colors.assign(12, {});
  }
  const engine::Vector3 v[12] = {{-W, 0, 0},     {-W + T, 0, T}, {-W, 0, L},    {-W + T, 0, L - T},
                                 {W, 0, L},      {W - T, 0, L - T}, {W, 0, 0},  {W - T, 0, T},
                                 {0, 0, 0},      {0, 0, T},      {0, 0, 0},     {0, 0, T}};
  // Each u is the distance walked so far over the perimeter P. For W = 1 and L = 2, P is 8 and the
  // corners get 1/8, 3/8, 5/8 and 7/8, so the texture is not stretched on any side.
  const float u0 = W / P, u1 = (W + L) / P, u2 = (3.0f * W + L) / P, u3 = (3.0f * W + 2.0f * L) / P;
  const engine::Vector2 t[12] = {{u0, 0}, {u0, 1}, {u1, 0}, {u1, 1}, {u2, 0}, {u2, 1},
                                 {u3, 0}, {u3, 1}, {1, 0},  {1, 1},  {0, 0},  {0, 1}};
  for (size_t i = 0; i < 12; ++i) {
    vertices[i] = v[i];
    uv[i] = t[i];
  }
  overrideDefaultUVToAtlaUVIfNeeded(uv);
}

// Draws everything anew. The Old fields record what the mesh was last drawn with, and the setters
// measure changes against them.
void CB_ANVComponent_ActionAreaLine_Frame::Init(float width, float length, float thickness, engine::Color color) {
  _width = _widthOld = width;
  _length = _lengthOld = length;
  _thickness = _thicknessOld = thickness;
  _color = _colorOld = color;
  FillVertices();
  colors.assign(12, color);
  engine::Mesh* mesh = FreshMesh();
  // Without a mesh the values still stay in the fields, ready for a later Init.
  if (!mesh) return;
  mesh->SetVertices(vertices);
  mesh->SetUVs(uv);
  mesh->SetTriangles(tri);
  mesh->SetColors(colors);
}

// A change of size moves only vertices and texture coordinates, so triangles and colours stay as
// they are. All three sizes are taken over, including small changes that had not reached the
// threshold.
void CB_ANVComponent_ActionAreaLine_Frame::Rewrite() {
  engine::MeshFilter* filter = meshFilter.Get();
  if (!filter || !filter->mesh) {
    Init(_width, _length, _thickness, _color);
    return;
  }
  _widthOld = _width;
  _lengthOld = _length;
  _thicknessOld = _thickness;
  FillVertices();
  filter->mesh->SetVertices(vertices);
  filter->mesh->SetUVs(uv);
}

void CB_ANVComponent_ActionAreaLine_Frame::m_width(float value) {
  _width = value;
  // The comparison is with the drawn width, not the previous value, so small steps add up. With
  // threshold 0.02, going from 1.00 to 1.01 draws nothing, and going on to 1.03 does.
  if (std::fabs(_width - _widthOld) >= threshold) Rewrite();
}
void CB_ANVComponent_ActionAreaLine_Frame::m_length(float value) {
  _length = value;
  if (std::fabs(_length - _lengthOld) >= threshold) Rewrite();
}
void CB_ANVComponent_ActionAreaLine_Frame::m_thickness(float value) {
  _thickness = value;
  if (std::fabs(_thickness - _thicknessOld) >= threshold) Rewrite();
}
void CB_ANVComponent_ActionAreaLine_Frame::m_color(engine::Color value) {
  const float dr = value.r - _colorOld.r, dg = value.g - _colorOld.g, db = value.b - _colorOld.b, da = value.a - _colorOld.a;
  _color = value;
  // Colours need the full Init, because Rewrite does not touch them. The limit is a squared
  // distance, about 0.00001 in colour.
  if (dr * dr + dg * dg + db * db + da * da >= 1e-10f) Init(_width, _length, _thickness, _color);
}

engine::Renderer* CB_ANVComponent_ActionAreaLine_Frame::MeshRenderer() {
  // Looked up on first use and kept; while no renderer is found, each call tries again.
  if (!_meshRenderer && gameObject()) _meshRenderer = engine::Ref<engine::Renderer>(gameObject()->GetComponent<engine::Renderer>());
  return _meshRenderer.Get();
}

void CB_ANVComponent_ActionAreaLine_Frame::OnEnable() {
  // Only the first enabling without a filter gets here; later ones keep the mesh that was drawn.
  if (!meshFilter && gameObject()) {
    meshFilter = engine::Ref<engine::MeshFilter>(gameObject()->GetComponent<engine::MeshFilter>());
    Init(_width, _length, _thickness, _color);
  }
}

void CB_ANVComponent_ActionAreaLine_Frame::Start() {
  engine::MeshFilter* filter = meshFilter.Get();
  // Covers a filter that was assigned beforehand, for which OnEnable draws nothing.
  if (!filter || !filter->mesh) Init(_width, _length, _thickness, _color);
}

void CB_ANVComponent_ActionAreaLine_Frame::Update() {
  // Speed zero leaves the texture at the offset it last had.
  if (textureRotateSpeed == 0.0f) return;
  if (engine::Renderer* r = MeshRenderer())
    anv::SetTextureOffset(r->material(), {anv::Frac(engine::Time::timeSinceLevelLoad() * textureRotateSpeed), 0.0f});
}

// ---- line outline ----

void CB_ANVComponent_ActionAreaLine::Set(EB_Team team, EMode mode, engine::Vector2 size) {
  _team = team;
  _mode = mode;
  _size = size;
  CB_ANVComponent_ActionAreaLine_Frame* frame = Frame.Get();
  CB_ANVComponent_ActionAreaLine_Frame* content = Content.Get();
  // None and modes beyond the configured looks fall outside the list, and both pieces are hidden.
  const int32_t index = static_cast<int32_t>(mode) - 1;
  if (index < 0 || index >= static_cast<int32_t>(LineConfigs.size())) {
    // No look for this mode: nothing drawn.
    ShowObject(frame, false);
    ShowObject(content, false);
    return;
  }
  const CLineConfig& c = LineConfigs[static_cast<size_t>(index)];
  const float x = size.x, y = size.y, o = c.FrameOutterOffset;
  // The x of the size is a half-width, as in the frame's mesh, so the way round is 4x + 2y.
  const float perimeter = 4.0f * x + 2.0f * y;
  if (frame) {
    // The outline grows by the offset on all four sides, and the shift by -o below centres the
    // extra length. Size (1, 4) with offset 0.1 gives half-width 1.1 and length 4.2, reaching from
    // z = -0.1 to 4.1.
    frame->Init(x + o, y + 2.0f * o, c.FrameThickness, engine::Color::white());
    if (frame->transform()) frame->transform()->localPosition(engine::Vector3(0.0f, 0.0f, -o));
    // One unit of u is a whole lap, so dividing by the perimeter keeps the visible speed alike for
    // long and short lines. For size (1, 4) the perimeter is 12, and a speed of 6 becomes half a
    // lap per second.
    frame->textureRotateSpeed = perimeter != 0.0f ? c.FrameRotateSpeed / perimeter : 0.0f;
    ShowObject(frame, true);
  }
  if (content) {
    // Half of the shorter side as band makes the inner edges meet, so the frame mesh becomes a
    // filled rectangle. For size (1, 4) the band is 1, the full half-width.
    if (c.HasContent) content->Init(x, y, std::min(y, 2.0f * x) * 0.5f, engine::Color::white());
    ShowObject(content, c.HasContent);
  }
  // A config list longer than the known modes can get this far; such a mode is drawn without a
  // change of material.
  if (mode < EMode::Instant || mode > EMode::Preview_Aura) return;
  const CMaterialSet& m = team == EB_Team::Player1 ? FriendlyMaterial : EnemyMaterial;
  // The first entry is the frame's material name, the second the content's.
  const std::string* pair[2] = {nullptr, nullptr};
  switch (mode) {
    case EMode::Instant: pair[0] = &m.InstantMaterial; pair[1] = &m.InstantContentMaterial; break;
    case EMode::Delay_Control: pair[0] = &m.DelayMaterial; pair[1] = &m.DelayContentMaterial; break;
    case EMode::Delay: pair[0] = &m.DelayInFieldMaterial; pair[1] = &m.DelayInFieldContentMaterial; break;
    case EMode::Aura: pair[0] = &m.AuraMaterial; pair[1] = &m.AuraContentMaterial; break;
    case EMode::Preview_Delay: pair[0] = &m.DelayPreviewMaterial; pair[1] = &m.DelayPreviewContentMaterial; break;
    default: pair[0] = &m.AuraPreviewMaterial; pair[1] = &m.AuraPreviewContentMaterial; break;
  }
  if (frame) {
    anv::AssignMaterial(frame->MeshRenderer(), *pair[0]);
    // A frame without a material name is hidden again, although it was shown above.
    ShowObject(frame, !pair[0]->empty());
  }
  if (content) {
    anv::AssignMaterial(content->MeshRenderer(), *pair[1]);
    // A mode without content keeps its content hidden whatever its material.
    ShowObject(content, c.HasContent && !pair[1]->empty());
  }
}

// A change of team, mode or size goes through Set with the other two remembered, so the whole
// outline is rebuilt; an equal value does nothing.
void CB_ANVComponent_ActionAreaLine::Team(EB_Team team) {
  if (team != _team) Set(team, _mode, _size);
}
void CB_ANVComponent_ActionAreaLine::Mode(EMode mode) {
  if (mode != _mode) Set(_team, mode, _size);
}
void CB_ANVComponent_ActionAreaLine::Size(engine::Vector2 size) {
  const engine::Vector2 d = size - _size;
  if (d.x * d.x + d.y * d.y >= 1e-10f) Set(_team, _mode, size);
}

// ---- line wrap ----

void CB_ANVComponent_ActionAreaLineWrap::Show(bool show) {
  if (gameObject()) gameObject()->SetActive(show);
}
void CB_ANVComponent_ActionAreaLineWrap::SetError(bool error) {
  ShowObject(lineNormal.Get(), !error);
  ShowObject(lineError.Get(), error);
}
void CB_ANVComponent_ActionAreaLineWrap::SetTeam(EB_Team team) {
  // Hidden twins are updated too, so SetError only has to switch visibility and nothing waits to
  // be handed over.
  for (auto* l : {lineNormal.Get(), lineError.Get()})
    if (l) l->Team(team);
}
void CB_ANVComponent_ActionAreaLineWrap::SetSize(float x, float y) {
  for (auto* l : {lineNormal.Get(), lineError.Get()})
    if (l) l->Size(engine::Vector2(x, y));
}
void CB_ANVComponent_ActionAreaLineWrap::SetMode(EMode mode) {
  for (auto* l : {lineNormal.Get(), lineError.Get()})
    if (l) l->Mode(mode);
}
// Both twins are given the same modes through this wrap, so the normal one can answer for them;
// without it the answer is None.
CB_ANVComponent_ActionAreaLineWrap::EMode CB_ANVComponent_ActionAreaLineWrap::GetMode() const {
  const CB_ANVComponent_ActionAreaLine* l = lineNormal.Get();
  return l ? l->Mode() : EMode::None;
}
