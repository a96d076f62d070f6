/*
 * Builds the ribbon mesh of an aimed action, animates its arrow head, and keeps ribbon, head and
 * ground shadows fitted to one another. A set turns an origin and a target into the head's pose,
 * works out how much of the line the head covers, writes that into the ribbon's curve fields and
 * only then has the mesh built. The head's Update changes its ArrowLength, which the set reads on
 * its next Set. Above that, a wrap passes calls to the visible set and stores them for the hidden
 * one until SetError swaps the two.
 */
#include "battle/input/CB_ANVComponent_ActionLine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "battle/input/CB_ANVSupport.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"

CLIENT_REGISTER_COMPONENT(CB_ANVComponent_ActionLine);
CLIENT_REGISTER_COMPONENT(CB_ANVComponent_ActionLineArrow);
CLIENT_REGISTER_COMPONENT(CB_ANVComponent_ActionLineSet);
CLIENT_REGISTER_COMPONENT(CB_ANVComponent_ActionLineWrap);

namespace {
using engine::Vector3;
constexpr int32_t kMaxSegments = 100;
// Lines farther than this (squared, world units) are not drawn at all.
constexpr float kMaxSqrLength = 900.0f;

void ShowObject(engine::Component* c, bool show) {
  if (c && c->gameObject()) c->gameObject()->SetActive(show);
}
// Reads the object's own flag, not its parents', so a twin under a hidden wrap still counts as
// active and takes its calls at once.
bool Active(const engine::Component* c) { return c && c->gameObject() && c->gameObject()->activeSelf(); }
}  // namespace

// ---- ribbon ----

float CB_ANVComponent_ActionLine::getSameArcLengthForXDir(float x, float length) const {
  return std::clamp(x / length, 0.0f, _fraction);
}

// Height above the straight line from start to end, in three pieces over the share t of the way: a
// parabola climbs from StartHeight to 1 at MaxHeightPosition, a cubic comes down to EndHeight at
// EndPosition, and a straight piece runs to 0 at t = 1. All are scaled by _height. Past _fraction
// the height stays that of the cut-off point.
float CB_ANVComponent_ActionLine::getHeight(float x, float length) const {
  if (_flat) return _height;
  const float t = std::clamp(x / length, 0.0f, _fraction);
  const float a = StartHeight, m = MaxHeightPosition, e = EndPosition, H = EndHeight, S = EndSlope;
  float h;
  if (t <= m) {
    // The parabola is level at t = m, where h is 1. With a = 0.3 and m = 0.35, k is about -5.71
    // and h is 0.825 at t = 0.175.
    const float k = (a - 1.0f) / (m * m);
    h = a + k * (t * t - 2.0f * m * t);
  } else if (t <= e) {
    // Coefficients of the cubic that leaves t = m at height 1 with slope 0 and reaches t = e at
    // height H with slope S. The branch needs t above m and at most e, so d is above zero here;
    // with EndPosition at or below MaxHeightPosition this piece is skipped.
    const float d = e - m;
    const float A = S / (d * d) - (2.0f * H - 2.0f) / (d * d * d);
    const float B = S / (2.0f * d) - 1.5f * (e + m) * A;
    const float C = -3.0f * m * m * A - 2.0f * m * B;
    const float D = 1.0f - m * m * m * A - m * m * B - m * C;
    h = A * t * t * t + B * t * t + C * t + D;
  } else {
    // Meets the cubic only if S * (e - 1) equals H, which is how ActionLineSet::Set derives
    // EndSlope. Change the three end values together.
    h = S * (t - 1.0f);
  }
  return h * _height;
}

engine::Renderer* CB_ANVComponent_ActionLine::Renderer() {
  if (!meshRenderer && gameObject()) meshRenderer = engine::Ref<engine::Renderer>(gameObject()->GetComponent<engine::Renderer>());
  return meshRenderer.Get();
}

void CB_ANVComponent_ActionLine::SetTeam(EMode mode) {
  // Listed in the order of EMode, whose value is the index.
  const std::string* names[] = {&materialFriendly,     &materialEnemy,
                                &materialCastFriendly, &materialCastEnemy,
                                &materialCastInFieldFriendly, &materialCastInFieldEnemy};
  const int32_t i = static_cast<int32_t>(mode);
  if (i < 0 || i > 5) return;
  anv::AssignMaterial(Renderer(), *names[i]);
}

void CB_ANVComponent_ActionLine::SetInner(Vector3 from, Vector3 to) {
  // The mesh is built in world coordinates.
  if (engine::Transform* t = transform()) {
    t->position(Vector3::zero());
    t->rotation(engine::Quaternion::identity());
  }
  start = from;
  end = to;
  _height = _heightMultipler;
  // Twenty pieces per unit, with the height counted twice. A length of 2 at height 1 gives (2 + 2)
  // * 20 = 80; a length of 6 gives 160 and is cut to 100. The clamp comes before the cast, so a
  // huge length cannot overflow the integer.
  const float segments = std::trunc((anv::Magnitude(to - from) + 2.0f * _height) * 20.0f);
  _segment = static_cast<int32_t>(std::clamp(segments, 0.0f, static_cast<float>(kMaxSegments)));
  BuildMesh();
}

void CB_ANVComponent_ActionLine::BuildMesh() {
  const float L = anv::Magnitude(end - start);
  engine::Renderer* renderer = Renderer();
  // Length needs its own test, because height alone yields pieces: equal ends at height 1 still
  // give 40, and L is a divisor below. The old mesh data stays in place, just not drawn.
  if (L == 0.0f || _segment == 0) {
    if (renderer) renderer->enabled(false);
    return;
  }
  if (renderer) renderer->enabled(true);
  const Vector3 C = anv::CameraPosition();
  if (!meshFilter && gameObject()) meshFilter = engine::Ref<engine::MeshFilter>(gameObject()->GetComponent<engine::MeshFilter>());
  engine::MeshFilter* filter = meshFilter.Get();
  std::shared_ptr<engine::Mesh> mesh = filter && filter->mesh ? filter->mesh : std::make_shared<engine::Mesh>();
  mesh->Clear();
  const int32_t n = _segment;
  // The arrays are resized only when the piece count changes. The loop never writes the last 4
  // vertices and 12 indices; those indices stay at 0 and form triangles without area.
  if (n != _segmentCache) {
    vertex.assign(static_cast<size_t>(4 * n + 4), Vector3::zero());
    colors.assign(vertex.size(), engine::Color::clear());
    uvs.assign(vertex.size(), engine::Vector2::zero());
    uvs2.assign(vertex.size(), engine::Vector2::zero());
    triangles1.assign(static_cast<size_t>(6 * n + 12), 0);
    _segmentCache = n;
  }
  const Vector3 d = (end - start) / L;
  const float g = anv::Clamp01(_facecamfraction);
  // Level and at right angles to the line: (1, 0, 0) for d = (0, 0, 1). With the camera straight
  // above, the cross product in sideAt gives the same vector, so both sides share one orientation
  // when blended by g.
  const Vector3 flatSide(d.z, 0.0f, -d.x);
  // Texture row for the share t: half the texture goes to the part before _TextureLengthAtStart,
  // half to the part after _TextureLengthAtEnd, and the middle row is stretched between them. With
  // 0.1 and 0.9, t = 0.05 gives 0.25, t = 0.5 gives 0.5 and t = 0.95 gives 0.75. If the parts
  // overlap, the end part wins.
  auto row = [this](float t) {
    float v = 0.5f;
    if (t < _TextureLengthAtStart) v = 0.5f * t / _TextureLengthAtStart;
    if (t > _TextureLengthAtEnd) v = 1.0f - 0.5f * (1.0f - t) / (1.0f - _TextureLengthAtEnd);
    return v;
  };
  // Kept between calls: where _fraction cuts the line, neighbouring points coincide and have no
  // direction, so the last valid side is used again.
  Vector3 side = Vector3::zero();
  auto sideAt = [&](Vector3 p, Vector3 next) {
    const Vector3 f = anv::Normalized(next - p);
    if (f == Vector3::zero()) return side;
    const Vector3 c = anv::Normalized(C - p);
    side = anv::Normalized(anv::Lerp(flatSide, anv::Normalized(Vector3::Cross(c, f)), g));
    return side;
  };
  for (int32_t i = 0; i < n; ++i) {
    // The quad's two ends plus the point after them, which gives the direction at the far end; the
    // next quad starts from the same pair, so their sides agree. Past _fraction the points gather
    // at the cut-off and the surplus quads shrink to nothing, while the vertex count stays at 4
    // per piece.
    float t[3];
    Vector3 P[3];
    for (int32_t k = 0; k < 3; ++k) {
      t[k] = std::clamp(static_cast<float>(i + k) / static_cast<float>(n), 0.0f, _fraction);
      P[k] = start + d * (L * t[k]) + Vector3(0.0f, getHeight(t[k], 1.0f), 0.0f);
    }
    // Half the ribbon's width, taken at the near end of the piece and used for both its ends.
    const float w = _tickness1 + anv::Clamp01(static_cast<float>(i) / static_cast<float>(n)) * (_tickness2 - _tickness1);
    const Vector3 side0 = sideAt(P[0], P[1]);
    const Vector3 side1 = sideAt(P[1], P[2]);
    const size_t b = static_cast<size_t>(4 * i);
    vertex[b] = P[0] + side0 * w;
    vertex[b + 1] = P[0] - side0 * w;
    vertex[b + 2] = P[1] + side1 * w;
    vertex[b + 3] = P[1] - side1 * w;
    const float v0 = row(t[0]), v1 = row(t[1]);
    uvs[b] = {0.0f, v0};
    uvs[b + 1] = {1.0f, v0};
    uvs[b + 2] = {0.0f, v1};
    uvs[b + 3] = {1.0f, v1};
    uvs2[b] = {0.0f, t[0]};
    uvs2[b + 1] = {1.0f, t[0]};
    uvs2[b + 2] = {0.0f, t[1]};
    uvs2[b + 3] = {1.0f, t[1]};
    const int32_t o = 4 * i;
    const size_t q = static_cast<size_t>(6 * i);
    triangles1[q] = o;
    triangles1[q + 1] = o + 1;
    triangles1[q + 2] = o + 2;
    triangles1[q + 3] = o + 2;
    triangles1[q + 4] = o + 1;
    triangles1[q + 5] = o + 3;
  }
  mesh->MarkDynamic();
  mesh->SetVertices(vertex);
  mesh->SetUVs(0, uvs);
  mesh->SetUVs(1, uvs2);
  mesh->SetTriangles(triangles1, 0);
  if (filter && !filter->mesh) filter->mesh = mesh;
}

void CB_ANVComponent_ActionLine::Update() {
  const float L = anv::Magnitude(end - start);
  // Dividing by L keeps the scroll at one speed in world units: at speed 1, a line of 4 units
  // moves a quarter of the texture per second.
  if (std::fabs(lineLightSpeed) > 1e-6f && L > 0.0f)
    if (engine::Renderer* r = Renderer())
      anv::SetTextureOffset(r->material(), {0.0f, anv::Frac(engine::Time::realtimeSinceStartup() * lineLightSpeed / L)});
  // Rebuilt even if the ends have not moved, because the sides depend on where the camera is now.
  SetInner(start, end);
}

// ---- pointer ----

void CB_ANVComponent_ActionLineArrow::SetTeam(ETeamMode team) {
  // Cleared before the early return, so even a repeated team makes the next Update test the
  // material again.
  materialHasGlowTex.reset();
  if (lastTeam && *lastTeam == team) return;
  anv::AssignMaterial(ArrowMeshRenderer.Get(), team != ETeamMode::Friendly ? EnemyMtl : FriendlyMtl);
  lastTeam = team;
}

void CB_ANVComponent_ActionLineArrow::Update() {
  const float now = engine::Time::realtimeSinceStartup();
  if (engine::Transform* arrow = movementArrow.Get()) {
    // For a positive moveSpeed, fmod keeps the angle below pi, so b rises from 0 to 1, falls back
    // and starts over. At 7.5 one stroke takes about 0.42 seconds.
    const float b = std::sin(std::fmod(moveSpeed * now, std::numbers::pi_v<float>));
    arrow->localPosition(OriginLocalPos - MoveLength * b);
    // The arrow is drawn back by the same stroke, so its reach grows: 0.5 with a MoveLength.z of
    // 0.2 is 0.7 at full stroke. ActionLineSet::Set cuts the line to match.
    ArrowLength = ArrowMeshLength + b * MoveLength.z;
  }
  engine::Renderer* r = ArrowMeshRenderer.Get();
  if (!r || !r->sharedMaterial()) return;
  float q = anv::Frac(anv::Frac(GlowLengthOffset + anv::Frac(now * GlowSpeed / GlowTotalLength)) + 2.0f);
  // Squeezes the sweep into the first part of each round and holds it at 1 for the rest. With
  // GlowPartitionLength 0.3, q = 0.2 becomes 0.5 and values from 0.4 on become 1.
  q = std::clamp(q / (GlowPartitionLength + 0.1f), 0.0f, 1.0f);
  if (!materialHasGlowTex) {
    const auto& m = r->sharedMaterial();
    materialHasGlowTex = m->HasProperty("_GlowTex") || !m->GetTexture("_GlowTex").empty();
  }
  if (*materialHasGlowTex) anv::SetTextureOffset(r->material(), {0.0f, ArrowLength * q * 2.0f + NonGlowOffset}, "_GlowTex");
}

// ---- set ----

void CB_ANVComponent_ActionLineSet::SetMode(bool flat, bool showPointer) {
  CB_ANVComponent_ActionLine* line = m_ActionLine.Get();
  CB_ANVComponent_ActionLine* shadow = m_ActionLineShadow.Get();
  if (line) {
    line->_flat = flat;
    // A flat ribbon takes _height as its constant height. A curved one must keep 1, because Set
    // writes EndHeight in world units and getHeight multiplies by _height.
    line->_heightMultipler = flat ? FlatHeight : 1.0f;
  }
  if (shadow) shadow->_flat = true;
  _flat = flat;
  _single = showPointer;
}

void CB_ANVComponent_ActionLineSet::SetTeam(EB_Team team, bool cast, bool inField) {
  using EMode = CB_ANVComponent_ActionLine::EMode;
  const bool friendly = team == EB_Team::Player1;
  EMode mode = friendly ? EMode::Friendly : EMode::Enemy;
  if (cast && inField) mode = friendly ? EMode::CastInFieldFriendly : EMode::CastInFieldEnemy;
  else if (cast) mode = friendly ? EMode::CastFriendly : EMode::CastEnemy;
  if (CB_ANVComponent_ActionLine* line = m_ActionLine.Get()) line->SetTeam(mode);
  // Enemy modes have the odd values.
  if (CB_ANVComponent_ActionLineArrow* pointer = m_pointer.Get())
    pointer->SetTeam(static_cast<int32_t>(mode) % 2 == 1 ? CB_ANVComponent_ActionLineArrow::ETeamMode::Enemy
                                                         : CB_ANVComponent_ActionLineArrow::ETeamMode::Friendly);
}

// The order matters: the pointer's direction f comes first, since the covered length, the curve's
// end, the glow and the shadow's length derive from it, and SetInner comes after the fields it
// reads.
void CB_ANVComponent_ActionLineSet::Set(Vector3 o, Vector3 p) {
  CB_ANVComponent_ActionLine* line = m_ActionLine.Get();
  CB_ANVComponent_ActionLine* shadow = m_ActionLineShadow.Get();
  CB_ANVComponent_ActionLineArrow* pointer = m_pointer.Get();
  CB_ANVComponent_ActionLineArrow* pointerShadow = m_pointerShadow.Get();
  originStart = o;
  originEnd = p;
  const Vector3 dir = anv::Normalized(p - o);
  const Vector3 n = o + dir * NearPadding;
  // The limit is 30 units, counted from the padded start. The points are already stored, so Update
  // repeats this test with them.
  if (anv::SqrMagnitude(n - p) > kMaxSqrLength) {
    ShowObject(line, false);
    ShowObject(shadow, false);
    ShowObject(pointer, false);
    ShowObject(pointerShadow, false);
    return;
  }
  ShowObject(pointer, _single);
  ShowObject(pointerShadow, _single);
  const Vector3 lift(0.0f, FlatHeight, 0.0f);
  if (pointer && pointer->transform()) pointer->transform()->position(p + lift);
  if (pointerShadow && pointerShadow->transform()) pointerShadow->transform()->position(p);
  const Vector3 pointerAt = pointer && pointer->transform() ? pointer->transform()->position() : p + lift;
  const Vector3 cam = anv::Normalized(anv::CameraPosition() - pointerAt);
  const float u = anv::Magnitude(p - n);
  Vector3 f;
  // Without a length the pointer tilts down, sideways to the camera. A curved line makes it dip:
  // with ArrowUpRate 3 the added y is -3 at u = 1 and -1 from u = 3 on, which is 45 degrees for a
  // level line.
  if (u == 0.0f) f = anv::Normalized(Vector3(cam.z, -1.0f, -cam.x));
  else if (_flat) f = dir;
  else f = anv::Normalized(dir + Vector3(0.0f, std::min(-ArrowUpRate / u, -1.0f), 0.0f));
  const Vector3 up = anv::Lerp(Vector3(0.0f, 1.0f, 0.0f), cam, 0.8f);
  if (pointer && pointer->transform() && f != Vector3::zero())
    pointer->transform()->rotation(engine::Quaternion::LookRotation(f, up));
  if (pointerShadow && pointerShadow->transform() && dir != Vector3::zero())
    pointerShadow->transform()->rotation(engine::Quaternion::LookRotation(dir, Vector3(0.0f, 1.0f, 0.0f)));
  const float B = pointer ? pointer->ArrowLength : 0.0f;
  // Horizontal part of the unit vector f, so D * B is the ground the pointer covers and D * B / u
  // its share of the line.
  const float D = std::sqrt(f.x * f.x + f.z * f.z);
  // A line of no length has no end to fit (and is hidden below).
  if (u != 0.0f && line) {
    // Puts the end of the curve at the pointer's tail. For u = 4, B = 0.5 and a 45 degree dip, D
    // is 0.707, EndHeight 0.354, EndPosition 0.912 and EndSlope -4, which over 4 units is the
    // pointer's own slope of -1. _fraction becomes 0.920, so the ribbon reaches a tenth of the way
    // into the pointer.
    line->EndHeight = std::fabs(f.y * B);
    line->EndPosition = 1.0f - D * B / u;
    line->EndSlope = line->EndHeight / (line->EndPosition - 1.0f);
    line->_fraction = _single ? 1.0f - 0.9f * D * B / u : 1.0f;
  }
  if (line) {
    // A flat ribbon already gets its height from _height and would be raised twice by lift. A
    // curved one ends at the lifted pointer, or on the target itself when no pointer is shown.
    if (_flat) line->SetInner(n, p);
    else line->SetInner(n + lift, _single ? p + lift : p);
  }
  if (pointer) {
    pointer->GlowTotalLength = u == 0.0f ? 0.5f : u;
    pointer->GlowPartitionLength = u == 0.0f ? 0.3f : D * B / u;
  }
  // Shortens the shadow as the tilt shortens the pointer seen from above, to 0.807 at 45 degrees.
  // The shadow ribbon is cut by the same scaled length.
  const float shadowScale = D + 0.1f;
  if (pointerShadow && pointerShadow->transform()) pointerShadow->transform()->localScale(Vector3(1.0f, 1.0f, shadowScale));
  if (shadow) {
    shadow->_fraction = _single && u != 0.0f ? 1.0f - B * shadowScale / u : 1.0f;
    shadow->SetInner(n, p);
  }
  ShowObject(line, u != 0.0f);
  ShowObject(shadow, u != 0.0f);
}

void CB_ANVComponent_ActionLineSet::Update() {
  // SetMode goes first, because Set builds with the ribbon's _flat and multiplier.
  SetMode(_flat, _single);
  Set(originStart, originEnd);
}

// ---- wrap ----

void CB_ANVComponent_ActionLineWrap::Awake() {
  _error = false;
  ShowObject(m_actionLineError.Get(), false);
}

void CB_ANVComponent_ActionLineWrap::Show(bool show) {
  if (gameObject()) gameObject()->SetActive(show);
}

void CB_ANVComponent_ActionLineWrap::SetMode(bool flat, bool showPointer) {
  CB_ANVComponent_ActionLineSet* twins[2] = {m_actionLineNormal.Get(), m_actionLineError.Get()};
  Pending* pending[2] = {&_pendingN, &_pendingE};
  for (int32_t i = 0; i < 2; ++i) {
    if (Active(twins[i])) twins[i]->SetMode(flat, showPointer);
    else pending[i]->mode = std::pair{flat, showPointer};
  }
}

void CB_ANVComponent_ActionLineWrap::SetPos(Vector3 origin, Vector3 target) {
  CB_ANVComponent_ActionLineSet* twins[2] = {m_actionLineNormal.Get(), m_actionLineError.Get()};
  Pending* pending[2] = {&_pendingN, &_pendingE};
  for (int32_t i = 0; i < 2; ++i) {
    if (Active(twins[i])) twins[i]->Set(origin, target);
    else pending[i]->pos = std::pair{origin, target};
  }
}

void CB_ANVComponent_ActionLineWrap::SetTeam(EB_Team team, bool cast, bool inField) {
  CB_ANVComponent_ActionLineSet* twins[2] = {m_actionLineNormal.Get(), m_actionLineError.Get()};
  Pending* pending[2] = {&_pendingN, &_pendingE};
  for (int32_t i = 0; i < 2; ++i) {
    if (Active(twins[i])) twins[i]->SetTeam(team, cast, inField);
    else pending[i]->team = std::tuple{team, cast, inField};
  }
}

void CB_ANVComponent_ActionLineWrap::SetError(bool error) {
  CB_ANVComponent_ActionLineSet* twins[2] = {m_actionLineNormal.Get(), m_actionLineError.Get()};
  ShowObject(twins[0], !error);
  ShowObject(twins[1], error);
  if (error == _error) return;
  _error = error;
  Pending* pending[2] = {&_pendingN, &_pendingE};
  for (int32_t i = 0; i < 2; ++i) {
    CB_ANVComponent_ActionLineSet* twin = twins[i];
    if (!Active(twin)) continue;
    Pending& p = *pending[i];
    // Mode goes before position, because Set reads the _flat and _single that SetMode writes.
    if (p.mode) twin->SetMode(p.mode->first, p.mode->second);
    if (p.pos) twin->Set(p.pos->first, p.pos->second);
    if (p.team) twin->SetTeam(std::get<0>(*p.team), std::get<1>(*p.team), std::get<2>(*p.team));
    // Emptied so that an old value cannot overwrite a later direct call at the next swap.
    p = Pending{};
  }
}
