/*
 * Declares four components that work in layers: a wrap talks to its two sets, a set to its ribbons
 * and pointers. Settings flow down that path, while one value comes back up: ArrowLength, which
 * the pointer changes and the set reads to decide where the ribbon stops. Give a set its mode
 * before its points, since the mode decides how the points become a mesh. Sets and ribbons
 * remember their last points and rebuild from them in Update.
 */
#pragma once
// The action line of a planned action: a ribbon from where the acting unit will stand to the point
// it aims at, shaped by a height curve and turned partly toward the camera, with an arrow head
// (the pointer) at the aimed point and flat shadow copies of both on the ground. A set combines
// the four and fits the line's end to the pointer; a wrap holds a normal and an error set.
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "player/EB_Team.h"
#include "engine/base/EnumNames.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

class CB_ANVComponent_ActionLine : public engine::MonoBehaviour {
 public:
  // The values index the material table in SetTeam, and the enemy modes are the odd ones, which
  // ActionLineSet::SetTeam uses to colour the pointer. A new mode must keep that pattern and also
  // needs a wider range check in SetTeam.
  enum class EMode : int32_t { Friendly = 0, Enemy = 1, CastFriendly = 2, CastEnemy = 3, CastInFieldFriendly = 4, CastInFieldEnemy = 5 };

  engine::Ref<engine::MeshFilter> meshFilter;
  engine::Ref<engine::Renderer> meshRenderer;
  std::string materialFriendly, materialEnemy, materialCastFriendly, materialCastEnemy, materialCastInFieldFriendly,
      materialCastInFieldEnemy;
  float lineLightSpeed = 1.0f;
  // Positions are shares of the way from start to end, and heights are relative to a peak of 1.
  // This one must be above 0, because the climb divides by its square.
  float MaxHeightPosition = 0.35f;
  float StartHeight = 0.3f;
  // This and the next two describe where the pointer's tail sits. ActionLineSet::Set overwrites
  // them on the main ribbon whenever the line has a length, so values given here do not last
  // there.
  float EndHeight = 0.3f;
  float EndPosition = 0.3f;
  float EndSlope = -1.0f;
  // Share of the way that is drawn; 1 reaches the end point.
  float _fraction = 1.0f;
  // Half widths at the start and the end, so 1 makes a ribbon 2 units wide.
  float _tickness1 = 1.0f, _tickness2 = 1.0f;
  // Recomputed by SetInner from the length and height, as _height is from _heightMultipler; change
  // the multiplier to change the height.
  int32_t _segment = 10;
  float _height = 1.0f;
  float _heightMultipler = 1.0f;
  // Shares of the length where the first half of the texture ends and where its second half
  // begins.
  float _TextureLengthAtStart = 0.1f, _TextureLengthAtEnd = 0.1f;
  bool _flat = false;
  // 0 keeps the ribbon's sides level, 1 turns them fully to the camera; the build clamps values
  // outside that range.
  float _facecamfraction = 0.0f;
  engine::Vector3 start, end;
  // Piece count the arrays were last sized for. No build has -1 pieces, so the first one allocates
  // them.
  int32_t _segmentCache = -1;
  std::vector<engine::Vector3> vertex;
  std::vector<engine::Color> colors;
  std::vector<engine::Vector2> uvs, uvs2;
  std::vector<int32_t> triangles1;

  void Set(engine::Vector3 from, engine::Vector3 to) { SetInner(from, to); }
  void SetInner(engine::Vector3 from, engine::Vector3 to);
  // Gives the renderer the mode's material; a value outside the modes changes nothing.
  void SetTeam(EMode mode);
  float getHeight(float x, float length) const;
  float getSameArcLengthForXDir(float x, float length) const;
  engine::Renderer* Renderer();

  void Update() override;

  static constexpr auto Fields() {
    using L = CB_ANVComponent_ActionLine;
    // Leaves out what is worked out while running: _fraction, _segment, _height, the two end
    // points and the mesh arrays.
    return record::FieldList{CLIENT_FIELD(L, meshFilter),        CLIENT_FIELD(L, meshRenderer),
                      CLIENT_FIELD(L, materialFriendly),  CLIENT_FIELD(L, materialEnemy),
                      CLIENT_FIELD(L, materialCastFriendly), CLIENT_FIELD(L, materialCastEnemy),
                      CLIENT_FIELD(L, materialCastInFieldFriendly), CLIENT_FIELD(L, materialCastInFieldEnemy),
                      CLIENT_FIELD(L, lineLightSpeed),    CLIENT_FIELD(L, MaxHeightPosition),
                      CLIENT_FIELD(L, StartHeight),       CLIENT_FIELD(L, EndHeight),
                      CLIENT_FIELD(L, EndPosition),       CLIENT_FIELD(L, EndSlope),
                      CLIENT_FIELD(L, _tickness1),        CLIENT_FIELD(L, _tickness2),
                      CLIENT_FIELD(L, _heightMultipler),  CLIENT_FIELD(L, _TextureLengthAtStart),
                      CLIENT_FIELD(L, _TextureLengthAtEnd), CLIENT_FIELD(L, _flat),
                      CLIENT_FIELD(L, _facecamfraction)};
  }

 private:
  void BuildMesh();
};
CLIENT_ENUM(CB_ANVComponent_ActionLine::EMode, Friendly, Enemy, CastFriendly, CastEnemy, CastInFieldFriendly, CastInFieldEnemy);

class CB_ANVComponent_ActionLineArrow : public engine::MonoBehaviour {
 public:
  enum class ETeamMode : int32_t { Friendly = 0, Enemy = 1 };

  engine::Ref<engine::Transform> movementArrow;
  engine::Ref<engine::Renderer> ArrowMeshRenderer;
  float ArrowMeshLength = 0.5f;
  // Current length, stroke included; Update computes it from the resting length in
  // ArrowMeshLength.
  float ArrowLength = 0.5f;
  engine::Vector3 OriginLocalPos;
  engine::Vector3 MoveLength;
  float GlowSpeed = 0.1f;
  // On the main pointer, ActionLineSet::Set writes the line's length here and the pointer's share
  // of it into GlowPartitionLength. Update divides by this value, so it must not be 0.
  float GlowTotalLength = 0.1f;
  float GlowPartitionLength = 0.3f;
  float GlowLengthOffset = 0.0f;
  float NonGlowOffset = 0.7f;
  float moveSpeed = 7.5f;
  std::string FriendlyMtl, EnemyMtl;
  // Empty means not tested yet: Update fills it in and SetTeam empties it.
  std::optional<bool> materialHasGlowTex;
  // Empty until the first SetTeam, so that call assigns a material for either team.
  std::optional<ETeamMode> lastTeam;

  void SetTeam(ETeamMode team);
  void Update() override;

  static constexpr auto Fields() {
    using A = CB_ANVComponent_ActionLineArrow;
    return record::FieldList{CLIENT_FIELD(A, movementArrow),  CLIENT_FIELD(A, ArrowMeshRenderer),
                      CLIENT_FIELD(A, ArrowMeshLength), CLIENT_FIELD(A, ArrowLength),
                      CLIENT_FIELD(A, OriginLocalPos), CLIENT_FIELD(A, MoveLength),
                      CLIENT_FIELD(A, GlowSpeed),      CLIENT_FIELD(A, GlowTotalLength),
                      CLIENT_FIELD(A, GlowPartitionLength), CLIENT_FIELD(A, GlowLengthOffset),
                      CLIENT_FIELD(A, NonGlowOffset),  CLIENT_FIELD(A, moveSpeed),
                      CLIENT_FIELD(A, FriendlyMtl),    CLIENT_FIELD(A, EnemyMtl)};
  }
};

// Any of the four parts may be left empty; the methods test each one and fit the rest.
class CB_ANVComponent_ActionLineSet : public engine::MonoBehaviour {
 public:
  engine::Ref<CB_ANVComponent_ActionLine> m_ActionLine, m_ActionLineShadow;
  engine::Ref<CB_ANVComponent_ActionLineArrow> m_pointer, m_pointerShadow;
  float ArrowUpRate = 3.0f;
  // Height of the pointer above the target, and of the ribbon in flat mode, so the two meet.
  float FlatHeight = 0.4f;
  // Gap between the origin and the start of the ribbon, measured along the line.
  float NearPadding = 0.2f;
  engine::Vector3 originStart, originEnd;
  bool _flat = true;
  bool _single = true;

  void SetMode(bool flat, bool showPointer);
  void Set(engine::Vector3 origin, engine::Vector3 target);
  void SetTeam(EB_Team team, bool cast, bool inField);
  void Update() override;

  static constexpr auto Fields() {
    using S = CB_ANVComponent_ActionLineSet;
    return record::FieldList{CLIENT_FIELD(S, m_ActionLine), CLIENT_FIELD(S, m_ActionLineShadow), CLIENT_FIELD(S, m_pointer),
                      CLIENT_FIELD(S, m_pointerShadow), CLIENT_FIELD(S, ArrowUpRate), CLIENT_FIELD(S, FlatHeight),
                      CLIENT_FIELD(S, NearPadding)};
  }
};

// After SetError one twin at most is visible, and it alone receives calls directly.
class CB_ANVComponent_ActionLineWrap : public engine::MonoBehaviour {
 public:
  engine::Ref<CB_ANVComponent_ActionLineSet> m_actionLineNormal, m_actionLineError;

  void Show(bool show);
  void SetError(bool error);
  void SetMode(bool flat, bool showPointer);
  void SetPos(engine::Vector3 origin, engine::Vector3 target);
  void SetTeam(EB_Team team, bool cast, bool inField);
  void Awake() override;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CB_ANVComponent_ActionLineWrap, m_actionLineNormal),
                      CLIENT_FIELD(CB_ANVComponent_ActionLineWrap, m_actionLineError)};
  }

 private:
  // The last call of each kind that a twin missed while hidden; newer calls replace older ones. An
  // empty entry replays nothing, so the twin keeps what it had.
  struct Pending {
    std::optional<std::pair<bool, bool>> mode;
    std::optional<std::pair<engine::Vector3, engine::Vector3>> pos;
    std::optional<std::tuple<EB_Team, bool, bool>> team;
  };
  bool _error = false;
  Pending _pendingN, _pendingE;
};
