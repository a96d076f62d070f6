#pragma once
// Older preview pieces that view templates may still carry, driven by the values stored in them:
// an arched action ribbon with a scrolling texture, end fades and two material halves; a filled
// circle ringed by markers 30° apart with a part that faces the camera; and a movement arrow of a
// body strip, two edge lines and an arrow head whose widths follow the move's length.
#include <string>
#include <tuple>
#include <vector>

#include "player/EB_Team.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "graphics/geo/CGeo2D_Cricle.h"

namespace anv {
// The arch's height share at x in 0..1 (peak about 1.021 near 0.425), the share of its length
// covered up to x, and the x at which that share is covered.
float LegacyArch(float x);
float LegacyArc(float x);
float LegacyReparam(float x);
}  // namespace anv

class CB_ANVComponent_ActionLineLegacy : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::MeshFilter> meshFilter;
  int32_t _segment = 10;
  float _tickness1 = 1.0f, _tickness2 = 1.0f;
  float _height = 1.0f, _heightMultipler = 1.0f;
  float _offset = 1.0f, _offsetSpeed = 1.0f;
  float _uvtimes = 1.0f;
  bool _flat = false;
  float _facecamfraction = 0.0f;
  engine::Vector3 start, end;
  bool shodow = false;
  int32_t _segmentCache = -1;
  std::vector<engine::Vector3> vertex;
  std::vector<engine::Color> colors;
  std::vector<engine::Vector2> uvs, uvs2;
  std::vector<int32_t> triangles1, triangles2;

  void Set(engine::Vector3 from, engine::Vector3 to) { SetInner(from, to); }
  void SetInner(engine::Vector3 from, engine::Vector3 to);
  void Update() override;

  static constexpr auto Fields() {
    using L = CB_ANVComponent_ActionLineLegacy;
    return record::FieldList{CLIENT_FIELD(L, meshFilter), CLIENT_FIELD(L, _tickness1), CLIENT_FIELD(L, _tickness2),
                      CLIENT_FIELD(L, _heightMultipler), CLIENT_FIELD(L, _offsetSpeed), CLIENT_FIELD(L, _flat),
                      CLIENT_FIELD(L, _facecamfraction), CLIENT_FIELD(L, start), CLIENT_FIELD(L, end),
                      CLIENT_FIELD(L, shodow)};
  }

 private:
  void BuildMesh();
};

class CB_ANVComponent_CircleActionAreaLegacy : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Renderer> meshRend;
  engine::Ref<CGeo2D_Cricle> m_circleMesh;
  engine::Ref<engine::Transform> m_faceCamera, m_lineParents;
  std::vector<engine::Ref<engine::Transform>> m_lines;
  std::string materialsFriendly, materialsEnemy;
  std::vector<engine::Ref<engine::GameObject>> FriendlyGO, EnemyGO;
  float _size = 0.1f;

  void SetSize(float size);
  void SetTeam(EB_Team team);
  void Start() override;
  void Update() override;

  static constexpr auto Fields() {
    using C = CB_ANVComponent_CircleActionAreaLegacy;
    return record::FieldList{CLIENT_FIELD(C, meshRend),         CLIENT_FIELD(C, m_circleMesh), CLIENT_FIELD(C, m_faceCamera),
                      CLIENT_FIELD(C, m_lineParents),    CLIENT_FIELD(C, m_lines),      CLIENT_FIELD(C, materialsFriendly),
                      CLIENT_FIELD(C, materialsEnemy),   CLIENT_FIELD(C, FriendlyGO),   CLIENT_FIELD(C, EnemyGO)};
  }

 private:
  void FaceCamera();
};

class CB_ANVComponent_MovementArrow : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::MeshFilter> meshFilter, meshFilterArrow, meshFilterLine;
  engine::Vector3 _start, _end;
  int32_t _segment = 10;
  float _height = 1.0f;
  float _tickness1 = 1.0f, _tickness2 = 1.0f;
  float _length = 0.0f;
  float _ShortWidth = 1.0f, _LongWidth = 1.0f, _LengthFactor = 1.0f;
  float ArrowWidthMax = 1.0f, ArrowWidthMin = 0.0f, ArrowLengthMax = 1.0f, ArrowLengthMin = 0.0f;
  engine::Color ColorStartFriendly, ColorEndFriendly, ColorStartEnemy, ColorEndEnemy;
  engine::Color ColorStart = engine::Color::white(), ColorEnd = engine::Color::white();
  float _smallLineWidth = 0.05f;

  void Set(engine::Vector3 start, engine::Vector3 end);
  // The half-width of the body at pair i of n.
  float getWidth(int32_t i, int32_t n) const;

  static constexpr auto Fields() {
    using A = CB_ANVComponent_MovementArrow;
    return record::FieldList{CLIENT_FIELD(A, meshFilter),     CLIENT_FIELD(A, meshFilterArrow), CLIENT_FIELD(A, meshFilterLine),
                      CLIENT_FIELD(A, _segment),       CLIENT_FIELD(A, _height),         CLIENT_FIELD(A, _tickness1),
                      CLIENT_FIELD(A, _tickness2),     CLIENT_FIELD(A, _ShortWidth),     CLIENT_FIELD(A, _LongWidth),
                      CLIENT_FIELD(A, _LengthFactor),  CLIENT_FIELD(A, ArrowWidthMax),   CLIENT_FIELD(A, ArrowWidthMin),
                      CLIENT_FIELD(A, ArrowLengthMax), CLIENT_FIELD(A, ArrowLengthMin),  CLIENT_FIELD(A, ColorStart),
                      CLIENT_FIELD(A, ColorEnd),       CLIENT_FIELD(A, _smallLineWidth)};
  }

 private:
  void BuildBody(float bodyLength, engine::Vector3 dir);
  void BuildLines(float bodyLength, engine::Vector3 dir, float cp);
  void BuildHead(float D, engine::Vector3 dir, engine::Vector3 E, float cp);
};
