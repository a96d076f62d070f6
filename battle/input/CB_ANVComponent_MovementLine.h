#pragma once
// The movement path of a planned move: an arched strip from the unit's position to where the move
// takes it, fading in and out at its ends, with a flat shadow strip on the ground; a set chooses
// their materials by team and rebuilds them only when the ends change; a wrap holds a normal and an
// error set.
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "player/EB_Team.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

class CB_ANVComponent_MovementLine : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::MeshFilter> meshFilter;
  engine::Ref<engine::Renderer> meshRenderer;
  int32_t _Segment = 10;
  float _MaxHeight = 1.0f;
  float _HalfTicknessAtStart = 1.0f;
  float _HalfTicknessAtEnd = 1.0f;
  float _DistancePerTextureTile = 1.0f;
  float _FadeoutDistanceAtStart = 0.5f;
  float _FadeoutDistanceAtEnd = 0.5f;
  float _TextureMoveSpeed = 1.0f;

  // The arch's height share at t in 0..1: 0 at the start, about 1.021 near 0.425.
  static float Arch(float t) { return 2.57309f * t * t * t - 7.83835f * t * t + 5.26988f * t; }
  void Set(engine::Vector3 start, engine::Vector3 end) { SetMesh(start, end); }
  void SetMesh(engine::Vector3 start, engine::Vector3 end);
  float getHeight(float x, float length) const { return Arch(x / length) * _MaxHeight; }
  float getWidth(float x, float length) const;
  void drawLine(engine::Mesh& mesh, int32_t submesh, engine::Vector3 start, engine::Vector3 end) const;
  engine::Renderer* Renderer();

  void Update() override;

  static constexpr auto Fields() {
    using M = CB_ANVComponent_MovementLine;
    return record::FieldList{CLIENT_FIELD(M, meshFilter), CLIENT_FIELD(M, meshRenderer), CLIENT_FIELD(M, _Segment),
                      CLIENT_FIELD(M, _MaxHeight), CLIENT_FIELD(M, _HalfTicknessAtStart),
                      CLIENT_FIELD(M, _HalfTicknessAtEnd), CLIENT_FIELD(M, _DistancePerTextureTile),
                      CLIENT_FIELD(M, _FadeoutDistanceAtStart), CLIENT_FIELD(M, _FadeoutDistanceAtEnd),
                      CLIENT_FIELD(M, _TextureMoveSpeed)};
  }
};

class CB_ANVComponent_MovementArrowSet : public engine::MonoBehaviour {
 public:
  engine::Ref<CB_ANVComponent_MovementLine> line, lineShadow;
  // Far from any field, so that the first Set always builds.
  engine::Vector3 _start{99999.0f, 99999.0f, 9999.0f}, _end{99999.0f, 99999.0f, 9999.0f};
  std::string FriendyMtl, FriendyShadowMtl, EnemyMtl, EnemyShadowMtl;
  EB_Team team = EB_Team::NotSet;

  void Set(engine::Vector3 start, engine::Vector3 end);
  void SetTeam(EB_Team value);
  void LateUpdate() override;

  static constexpr auto Fields() {
    using S = CB_ANVComponent_MovementArrowSet;
    return record::FieldList{CLIENT_FIELD(S, line), CLIENT_FIELD(S, lineShadow), CLIENT_FIELD(S, FriendyMtl),
                      CLIENT_FIELD(S, FriendyShadowMtl), CLIENT_FIELD(S, EnemyMtl), CLIENT_FIELD(S, EnemyShadowMtl)};
  }
};

class CB_ANVComponent_MovementArrowWrap : public engine::MonoBehaviour {
 public:
  engine::Ref<CB_ANVComponent_MovementArrowSet> m_movementLineNormal, m_movementLineError;

  void Show(bool show);
  void SetError(bool error);
  void SetPos(engine::Vector3 origin, engine::Vector3 target);
  // The normal set only: the error set keeps its template look.
  void SetTeam(EB_Team team);
  void Awake() override;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CB_ANVComponent_MovementArrowWrap, m_movementLineNormal),
                      CLIENT_FIELD(CB_ANVComponent_MovementArrowWrap, m_movementLineError)};
  }

 private:
  bool _error = false;
  std::optional<std::pair<engine::Vector3, engine::Vector3>> _posN, _posE;
};
