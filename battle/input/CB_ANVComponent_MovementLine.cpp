/*
 * Turns the two ends of a move into an arched, fading strip mesh and keeps its texture scrolling.
 * Ends enter through the wrap, which hands them to whichever set is active and parks them for the
 * hidden one. A set drops ends that have not moved, and otherwise resets the transforms of its
 * strip and shadow and has both rebuild their meshes from the same two points. Materials take a
 * separate path, from the wrap's SetTeam through the normal set to the renderers, and do not touch
 * the geometry.
 */
#include "battle/input/CB_ANVComponent_MovementLine.h"

#include <vector>

#include "battle/input/CB_ANVSupport.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"

CLIENT_REGISTER_COMPONENT(CB_ANVComponent_MovementLine);
CLIENT_REGISTER_COMPONENT(CB_ANVComponent_MovementArrowSet);
CLIENT_REGISTER_COMPONENT(CB_ANVComponent_MovementArrowWrap);

namespace {
using engine::Vector3;
void ShowObject(engine::Component* c, bool show) {
  if (c && c->gameObject()) c->gameObject()->SetActive(show);
}
// Asks for the object's own flag, so hiding the whole wrap does not make its shown set count as
// hidden.
bool Active(const engine::Component* c) { return c && c->gameObject() && c->gameObject()->activeSelf(); }
}  // namespace

// Half-width at distance x, held at the end values outside the strip: with 0.1 and 0.3 over a
// length of 2, x = 0.5 gives 0.15. drawLine applies the same formula to its share t.
float CB_ANVComponent_MovementLine::getWidth(float x, float length) const {
  return _HalfTicknessAtStart + anv::Clamp01(x / length) * (_HalfTicknessAtEnd - _HalfTicknessAtStart);
}

// Looked up on first use and then kept; the result is null when the object has no renderer, so
// callers check it.
engine::Renderer* CB_ANVComponent_MovementLine::Renderer() {
  if (!meshRenderer && gameObject()) meshRenderer = engine::Ref<engine::Renderer>(gameObject()->GetComponent<engine::Renderer>());
  return meshRenderer.Get();
}

void CB_ANVComponent_MovementLine::SetMesh(Vector3 start, Vector3 end) {
  if (!meshFilter && gameObject()) meshFilter = engine::Ref<engine::MeshFilter>(gameObject()->GetComponent<engine::MeshFilter>());
  engine::MeshFilter* filter = meshFilter.Get();
  // The filter's mesh is refilled in place, so references to it stay good across rebuilds. Without
  // a filter the strip is built into a temporary mesh and dropped.
  std::shared_ptr<engine::Mesh> mesh = filter && filter->mesh ? filter->mesh : std::make_shared<engine::Mesh>();
  mesh->Clear();
  mesh->subMeshCount(1);
  drawLine(*mesh, 0, start, end);
  if (filter && !filter->mesh) filter->mesh = mesh;
}

void CB_ANVComponent_MovementLine::drawLine(engine::Mesh& mesh, int32_t submesh, Vector3 start, Vector3 end) const {
  const int32_t n = _Segment < 0 ? 0 : _Segment;
  // The loop fills 4n vertices and 6n indices. The last four vertices stay clear at the origin and
  // the last six indices stay 0, which draws nothing; a negative _Segment counts as 0 and leaves
  // just these.
  std::vector<Vector3> vertices(static_cast<size_t>(4 * n + 4));
  std::vector<engine::Color> colors(vertices.size(), engine::Color::clear());
  std::vector<engine::Vector2> uv(vertices.size());
  std::vector<int32_t> triangles(static_cast<size_t>(6 * n + 6), 0);
  const float L = anv::Magnitude(end - start);
  const Vector3 d = L > 1e-5f ? (end - start) / L : Vector3::zero();
  // A strip of no length has infinite fade limits: every alpha is 0 and nothing shows.
  const float b = 1.0f - _FadeoutDistanceAtEnd / L;
  // Fade distances as shares of the length: with L = 4 and 0.5 at both ends, c and s are 0.125 and
  // b is 0.875, so t = 0.9375 has alpha 0.5.
  const float c = _FadeoutDistanceAtEnd / L;
  const float s = _FadeoutDistanceAtStart / L;
  // Tying the repeats to the length keeps the texture's scale the same on short and long moves: L
  // = 3 with 1.5 per tile runs v from 0 to 2.
  const float r = L / _DistancePerTextureTile;
  const Vector3 side(d.z, 0.0f, -d.x);
  auto alpha = [&](float t) {
    // Tested first, so the end fade wins where the two overlap on a short strip.
    if (t > b) return (1.0f - t) / c;
    if (t < s) return t / s;
    return 1.0f;
  };
  // Segments share no vertices: the far pair of one and the near pair of the next are separate
  // copies at the same t. With n = 4, segment 1 fills vertices 4 to 7 for t = 0.25 and 0.5.
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t e = 0; e < 2; ++e) {
      const float t = static_cast<float>(i + e) / static_cast<float>(n);
      const Vector3 P = start + d * (L * t) + Vector3(0.0f, Arch(t) * _MaxHeight, 0.0f);
      const float w = _HalfTicknessAtStart + anv::Clamp01(t) * (_HalfTicknessAtEnd - _HalfTicknessAtStart);
      float a = alpha(t);
      if (std::isnan(a)) a = 0.0f;
      const size_t k = static_cast<size_t>(4 * i + 2 * e);
      vertices[k] = P + side * w;
      vertices[k + 1] = P - side * w;
      uv[k] = {1.0f, r * t};
      uv[k + 1] = {0.0f, r * t};
      colors[k] = colors[k + 1] = engine::Color(1.0f, 1.0f, 1.0f, a);
    }
    const int32_t o = 4 * i;
    const size_t q = static_cast<size_t>(6 * i);
    const int32_t tri[6] = {o, o + 1, o + 2, o + 2, o + 1, o + 3};
    for (size_t j = 0; j < 6; ++j) triangles[q + j] = tri[j];
  }
  mesh.SetVertices(vertices);
  mesh.SetColors(colors);
  mesh.SetUVs(uv);
  mesh.SetTriangles(triangles, submesh);
}

void CB_ANVComponent_MovementLine::Update() {
  if (engine::Renderer* r = Renderer())
    anv::SetTextureOffset(r->material(), {0.0f, anv::Frac(_TextureMoveSpeed * engine::Time::realtimeSinceStartup())});
}

// ---- set ----

void CB_ANVComponent_MovementArrowSet::Set(Vector3 start, Vector3 end) {
  // Squared distances, so ends that moved less than 1e-5 count as unchanged.
  if (anv::SqrMagnitude(start - _start) < 1e-10f && anv::SqrMagnitude(end - _end) < 1e-10f) return;
  // Stored even when a strip reference is null, so a strip assigned later is not built until the
  // ends move.
  _start = start;
  _end = end;
  // The strip floats a little over its shadow on the ground.
  if (CB_ANVComponent_MovementLine* l = line.Get()) {
    if (engine::Transform* t = l->transform()) {
      // The vertices already hold the ends' own coordinates, so a leftover offset, turn or scale
      // here would shift the strip off its path.
      t->position(Vector3(0.0f, 0.1f, 0.0f));
      t->localScale(Vector3::one());
      t->localRotation(engine::Quaternion::identity());
    }
    l->SetMesh(start, end);
  }
  if (CB_ANVComponent_MovementLine* l = lineShadow.Get()) {
    if (engine::Transform* t = l->transform()) {
      t->position(Vector3::zero());
      t->localScale(Vector3::one());
      t->localRotation(engine::Quaternion::identity());
    }
    l->SetMesh(start, end);
  }
}

void CB_ANVComponent_MovementArrowSet::SetTeam(EB_Team value) {
  if (value == EB_Team::NotSet) return;
  // Every value other than Player1 and NotSet takes the enemy materials.
  const bool friendly = value == EB_Team::Player1;
  if (CB_ANVComponent_MovementLine* l = line.Get()) anv::AssignMaterial(l->Renderer(), friendly ? FriendyMtl : EnemyMtl);
  if (CB_ANVComponent_MovementLine* l = lineShadow.Get())
    anv::AssignMaterial(l->Renderer(), friendly ? FriendyShadowMtl : EnemyShadowMtl);
}

void CB_ANVComponent_MovementArrowSet::LateUpdate() { Set(_start, _end); }

// ---- wrap ----

void CB_ANVComponent_MovementArrowWrap::Awake() {
  _error = false;
  ShowObject(m_movementLineError.Get(), false);
}

void CB_ANVComponent_MovementArrowWrap::Show(bool show) {
  if (gameObject()) gameObject()->SetActive(show);
}

void CB_ANVComponent_MovementArrowWrap::SetPos(Vector3 origin, Vector3 target) {
  CB_ANVComponent_MovementArrowSet* normal = m_movementLineNormal.Get();
  CB_ANVComponent_MovementArrowSet* error = m_movementLineError.Get();
  // A hidden set keeps just the latest pair; SetError delivers it when that set comes into view.
  if (Active(normal)) normal->Set(origin, target); else _posN = std::pair{origin, target};
  if (Active(error)) error->Set(origin, target); else _posE = std::pair{origin, target};
}

void CB_ANVComponent_MovementArrowWrap::SetTeam(EB_Team team) {
  if (CB_ANVComponent_MovementArrowSet* normal = m_movementLineNormal.Get()) normal->SetTeam(team);
}

void CB_ANVComponent_MovementArrowWrap::SetError(bool error) {
  CB_ANVComponent_MovementArrowSet* twins[2] = {m_movementLineNormal.Get(), m_movementLineError.Get()};
  // Done before the loop below, whose Active test must see the new flags, and before the early
  // return, so visibility is applied even when the state is unchanged.
  ShowObject(twins[0], !error);
  ShowObject(twins[1], error);
  if (error == _error) return;
  _error = error;
  std::optional<std::pair<Vector3, Vector3>>* pending[2] = {&_posN, &_posE};
  for (int32_t i = 0; i < 2; ++i) {
    // After the switch one twin is hidden; its parked pair, if it has one, stays for the next
    // change.
    if (!Active(twins[i]) || !*pending[i]) continue;
    twins[i]->Set((*pending[i])->first, (*pending[i])->second);
    pending[i]->reset();
  }
}
